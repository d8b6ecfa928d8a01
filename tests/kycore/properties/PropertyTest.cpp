/*
 * Checks what a property answers when keys, its own value, default, range and links compete, when
 * it signals a change, and which changes can be undone. Values pass from a source through links to
 * the properties that depend on it, and the time decides what the keys give.
 */
#include "kycore/base/KyUndoStack.h"
#include "kycore/properties/KyController.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "support/SceneTest.h"

using Property = SceneTest;

TEST_F(Property, ReadsKeysThenItsValueThenItsDefault)
{
    KyFloatProperty property("p", true, false, 5);
    property.setDefaultValue(6);
    EXPECT_EQ(property.getValue(), 6);
    property.setValue(7);
    property.setValue(std::nan(""));
    EXPECT_EQ(property.getValue(), 7);

    property.setValue(100, 10);
    property.setValue(200, 20);
    // Between keys the value runs in a straight line: at 125 it is 10 + 0.25 * 10 = 12.5. Outside
    // them the nearest key holds.
    for (const auto& [time, value] : {std::pair(-50, 10.0), {125, 12.5}, {999, 20.0}})
        EXPECT_EQ(property.getValue(time), value);

    // The 7 set before the keys does not return; the default 6 does.
    property.deleteAllKeys();
    property.setMinMax(0, 1);
    EXPECT_EQ(property.getValue(), 6) << "a range alone does not bound";
    property.setIsClamped(true);
    EXPECT_EQ(property.getValue(), 1);
}

TEST_F(Property, SignalsOnceForEachRealChange)
{
    KyFloatProperty keyed("keyed", true, false);
    keyed.setValue(0, 0);
    keyed.setValue(100, 1);
    KyInt2Property pair("pair", false, false, {1, 2});
    int signalCount = 0;
    for (KyProperty* property : std::initializer_list<KyProperty*>{&keyed, &pair})
        QObject::connect(property, &KyProperty::currentValueChanged, [&] { ++signalCount; });

    pair.setInt2Value({1, 2});
    // Before the first key its value 0 holds, so nothing changes.
    kyScene->setTime(-10);
    EXPECT_EQ(signalCount, 0);
    pair.setInt2Value({3, 4});
    pair.setInt2Value({3, 5});
    // The keyed value becomes 0.5, the third signal after two from pair.
    kyScene->setTime(50);
    EXPECT_EQ(signalCount, 3);
}

TEST_F(Property, LinksPassValuesOnButNeverInACircle)
{
    auto a = std::make_unique<KyFloatProperty>("a", false, false, 2);
    KyFloatProperty b("b", false, false, 1), c("c", false, false);
    ASSERT_EQ(b.linkTo(a.get(), KyERCLink::DeltaAdd, 0.5), KY_NO_ERROR);
    ASSERT_EQ(c.setFollowProperty(&b), KY_NO_ERROR);
    // b gives 1 + 0.5 * 2 = 2, which c passes on.
    EXPECT_EQ(c.getValue(), 2);

    EXPECT_NE(a->linkTo(&c, KyERCLink::Subtract, 1), KY_NO_ERROR);
    EXPECT_NE(a->setFollowProperty(&c), KY_NO_ERROR);
    // Destroying the source takes its share away and leaves b at its own 1.
    a.reset();
    EXPECT_EQ(c.getValue(), 1);
}

TEST_F(Property, ChangesInTheSceneCanBeUndoneUnlessLocked)
{
    auto* node = new KyNode;
    KyFloatProperty& x = *node->getXPosControl();
    x.setValue(1);
    kyScene->addNode(node);
    x.setValue(2);
    x.setValue(160, 3);
    {
        const KyUndoStackLock lock;
        node->getYPosControl()->setValue(4);
    }
    // The two changes of x count; the one before addNode() and the locked one do not.
    ASSERT_EQ(kyUndoStack->getNumItems(), 2);

    kyUndoStack->undo();
    EXPECT_EQ(x.getNumKeys(), 0);
    kyUndoStack->undo();
    EXPECT_EQ(x.getValue(), 1);
    kyUndoStack->redo();
    EXPECT_EQ(x.getValue(), 2);

    kyScene->removeNode(node);
    kyUndoStack->redo();
    EXPECT_FALSE(kyUndoStack->canRedo());
}
