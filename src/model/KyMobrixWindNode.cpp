/*
 * Builds the wind node's properties from a static table and keeps them in m_controls, where the
 * Control enumerators serve as indices for the generated getters and setters. Both constructors go
 * through initialize(), which creates or copies the properties, names the node and sets its end
 * point. Changes to the properties that affect the drawing are passed on as drawnDataChanged, and
 * draw() then leaves the shapes themselves to the functions of WindNodeDrawing.h.
 */
#include "model/KyMobrixWindNode.h"

#include "kycore/base/KyUndoStack.h"
#include "kycore/math/KyQuat.h"
#include "kycore/scene/KyDrawStyle.h"
#include "kycore/scene/KyScene.h"
#include "kycore/ui/KyStyle.h"
#include "model/PropertySlots.h"
#include "model/PropertySpec.h"
#include "model/WindNodeDrawing.h"

#include <QApplication>

namespace {

constexpr auto windPixmap = QStyle::StandardPixmap(0xF00000DE);
// Used both for the node's end point and for getDirection(), so that the two agree.
constexpr KyVec3 localDirection(0, 0, -1);

// Each value is the position of a row in propertyTable(). DiameterFallOff is 2, for instance, and
// has to match the third row, "Diameter Falloff"; a row inserted or moved on one side alone would
// make the slots reach the wrong property.
enum Control {
    Strength,
    Diameter,
    DiameterFallOff,
    FallOffStart,
    FallOffLength,
    DisplayPersistence,
    OpacityScale,
    RayOpacity,
    ShowEdge,
    EdgeOpacity,
    FalloffOpacity
};

/// In the order of Control.
const std::vector<PropertySpec>& propertyTable()
{
    using Spec = PropertySpec;
    constexpr char wind[] = "/Wind";
    constexpr char cylinder[] = "Display/Scene View/Wind Cylinder";
    static const std::vector<PropertySpec> table{
        Spec::real("Strength", 5).labelled("Strength (mph)").clamped(0, 50).animatable().in(wind),
        Spec::real("Diameter", 35.8f).clamped(1, 200).sensitivity(0.5f).in(wind),
        Spec::real("Diameter Falloff", 15).clamped(1, 250).animatable().in(wind),
        Spec::real("Falloff Start", 1).labelled("Falloff Start (m)").clamped(0.001f, 10).animatable().in(wind),
        Spec::real("Falloff Length", 2).labelled("Falloff Length (m)").clamped(0.001f, 10).animatable().in(wind),
        Spec::boolean("Display Persistence", false).in("Display/Scene View/Misc"),
        Spec::real("Opacity Scale", 1).clamped(0, 2).percent().in(cylinder),
        Spec::real("Ray Opacity", 0.15f).clamped(0, 1).percent().in(cylinder),
        Spec::boolean("Show Edge", true).in(cylinder),
        Spec::real("Edge Opacity", 0.2f).clamped(0, 1).percent().in(cylinder),
        Spec::real("Falloff Opacity", 0.4f).clamped(0, 1).percent().in(cylinder),
    };
    return table;
}

} // namespace

KyMobrixWindNode::KyMobrixWindNode()
{
    initialize(nullptr, nullptr);
}

KyMobrixWindNode::KyMobrixWindNode(const KyMobrixWindNode* source, KyElementDuplicateContext* context)
    : KyNode(source, context)
{
    initialize(source, context);
}

void KyMobrixWindNode::initialize(const KyMobrixWindNode* source, KyElementDuplicateContext* context)
{
    const KyUndoStackLock lock;
    createWindNodeProperties(source, context);
    setName("Wind");
    // The name is set first because the label is derived from it. This runs for copies too, so a
    // copy gets a unique label of its own instead of keeping its source's.
    setLabel(kyScene->getUniqueTopLevelLabel(getName(), this));
    setEndPoint(localDirection);
}

void KyMobrixWindNode::createWindNodeProperties(const KyMobrixWindNode* source, KyElementDuplicateContext* context)
{
    m_controls = createProperties(*this, propertyTable(), source ? &source->m_controls : nullptr, context);
    for (KyProperty* control : m_controls) {
        // Strength is left out, so changing or animating it does not announce new drawing data.
        if (control != m_controls[Strength])
            connect(control, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged);
    }
    m_visibleAtCreation = getVisibilityControl()->getBoolValue();
}

KyElement* KyMobrixWindNode::createElementCopy(KyElementDuplicateContext* context) const
{
    if (metaObject() == &staticMetaObject)
        return new KyMobrixWindNode(this, context);
    return KyNode::createElementCopy(context);
}

void KyMobrixWindNode::draw(const KyDrawStyle& style) const
{
    if (style.drawObjectsOnly() || !isVisible())
        return;
    if (style.shadeStyle() == KyDrawStyle::Picking) {
        // The number drawn for picking is the node's index plus one: index 0 gives 1 and index 4
        // gives 5, which keeps 0 from standing for the first node. The cast is there because
        // draw() is const while getSelectionNode() is called on a non-const node.
        if (isSelectable() && style.pickMode() == KyDrawStyle::PickNodes)
            drawFanForPicking(*this,
                              kyScene->findNodeIndex(const_cast<KyMobrixWindNode*>(this)->getSelectionNode()) + 1);
        return;
    }
    drawFan(*this);
    if (m_visibleAtCreation && (isSelected() || getDisplayPersistence()))
        drawWindCylinder(*this);
}

QPixmap KyMobrixWindNode::getPixmap(QStyle::State state) const
{
    return KyStyle::findStandardPixmapForState(QApplication::style(), windPixmap, state);
}

QIcon KyMobrixWindNode::getIcon() const
{
    return KyStyle::icon(windPixmap);
}

KyVec3 KyMobrixWindNode::getDirection() const
{
    // Only the world rotation enters, so moving the node does not change the direction. Without
    // rotation the result is (0, 0, -1).
    return getWSRot().multVec(localDirection).normalized();
}

float KyMobrixWindNode::scaledOpacity(const KyFloatProperty* opacity) const
{
    return float(opacity->getValue() * double(getOpacityScale()));
}

float KyMobrixWindNode::getLineOpacity() const
{
    return getOpacityScale();
}

// clang-format off
#define KY_SETTING(Stem, Value, Kind) KY_PROPERTY_SLOTS(KyMobrixWindNode, Stem, Value, Kind, m_controls[Stem])
// The setter stores the plain value, while the getter multiplies it by the opacity scale. With a
// scale of 0.5, setting 0.4 reads back as 0.2, so writing a getter's result back would apply the
// scale twice; code that needs the stored value has to read the control.
#define KY_OPACITY(Stem)                                                \
    KY_CONTROL_SLOT(KyMobrixWindNode, Stem, Float, m_controls[Stem])    \
    KY_SETTER_SLOT(KyMobrixWindNode, Stem, float, Stem)                 \
    float KyMobrixWindNode::get##Stem() const { return scaledOpacity(get##Stem##Control()); }

// The stem names both the slots and the Control enumerator. DiameterFallOffLength needs the longer
// macro because its enumerator is DiameterFallOff.
KY_SETTING(Strength, float, Float)
KY_SETTING(Diameter, float, Float)
KY_PROPERTY_SLOTS_AS(KyMobrixWindNode, DiameterFallOffLength, DiameterFallOff, float, Float, m_controls[DiameterFallOff])
KY_SETTING(FallOffStart, float, Float)
KY_SETTING(FallOffLength, float, Float)
KY_SETTING(DisplayPersistence, bool, Bool)
KY_SETTING(OpacityScale, float, Float)
KY_SETTING(ShowEdge, bool, Bool)
KY_OPACITY(RayOpacity)
KY_OPACITY(EdgeOpacity)
KY_OPACITY(FalloffOpacity)
