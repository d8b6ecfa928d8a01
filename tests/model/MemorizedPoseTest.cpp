/*
 * Drives properties from their defaults towards the values they had, and checks that the
 * controller's end gives the old values back without an undo item. A second test removes a node
 * while one of its properties is being driven.
 */
#include "ModelTest.h"

#include "model/KyFromMemorizedController.h"

namespace {

using MemorizedPose = ModelTest;

TEST_F(MemorizedPose, LeadsFromTheDefaultToThePoseAndLeavesNoTrace)
{
    KyFloatProperty* turn = cloth->getXRotControl();
    turn->setDefaultValue(10);
    turn->setValue(6);
    const int undoItems = kyUndoStack->getNumItems();
    {
        KyFromMemorizedController controller;
        // The Y rotation still has its default and is not taken, so one control remains.
        controller.addControlIfChanged(cloth->getYRotControl(), 0);
        controller.addControlIfChanged(turn, 0);
        EXPECT_EQ(controller.getNumControls(), 1);
        EXPECT_EQ(turn->getValue(), 10);

        SignalCount changes(turn, &KyProperty::currentValueChanged);
        controller.setTransition(0.25);
        controller.setTransition(0.25);
        EXPECT_EQ(changes.take(), 1);
        // A quarter of the way from the default 10 to the value 6 is 10 - 0.25 * 4 = 9. The
        // repeated call changes nothing and sends no signal.
        EXPECT_EQ(turn->getValue(), 9);
    }
    EXPECT_EQ(turn->getValue(), 6);
    EXPECT_EQ(turn->getNumControllers(), 0);
    EXPECT_EQ(kyUndoStack->getNumItems(), undoItems);
}

TEST_F(MemorizedPose, OutlivesADrivenProperty)
{
    KyNode* doomed = addNode("doomed", Meshes::gridSheet(1, 1, 1, 1));
    {
        KyFromMemorizedController controller;
        controller.addControl(doomed->getXPosControl(), 1, 0);
        controller.addControl(cloth->getXPosControl(), 2, 1);
        kyScene->removeNode(doomed);
        controller.setTransition(1);
        EXPECT_EQ(cloth->getXPosControl()->getValue(), 3);
    }
    EXPECT_EQ(cloth->getXPosControl()->getNumControllers(), 0);
}

} // namespace
