/*
 * Works out where a node stands in the world, and manages its children, its object and its place
 * in the scene. Property controls give the pose, the origins add an offset, and the world
 * transform multiplies the local ones up the chain of transform parents; placeAt solves the same
 * product for the pose. Invalidation runs the other way, down through the node children.
 * Duplication makes a bare node, then fills in its children, object and selection map, and
 * resolves the context last.
 */
#include "kycore/scene/KyNode.h"

#include "kycore/math/KyFastMath.h"
#include "kycore/math/KyMatrix4.h"
#include "kycore/properties/KyElementDuplicateContext.h"
#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"
#include "kycore/properties/KyPresentation.h"
#include "kycore/scene/KyNodeWeightHandler.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySelectionMap.h"
#include "kycore/scene/KyShape.h"

#include <Imath/ImathMatrixAlgo.h>
#include <QSet>

namespace {

KyVec3 valuesAt(const std::array<KyFloatProperty*, 3>& controls, KyTime time)
{
    return {static_cast<float>(controls[0]->getValue(time)), static_cast<float>(controls[1]->getValue(time)),
            static_cast<float>(controls[2]->getValue(time))};
}

/// About X, then Y, then Z. In double precision, so that right angles give a clean 0 and 1.
KyMatrix3 rotationByDegrees(const KyVec3& degrees)
{
    Imath::M44d m;
    m.setEulerAngles(Imath::V3d(degrees) * KY_RADIANS_PER_DEGREE);
    const auto row = [&](int i) { return KyVec3(Imath::V3f(Imath::V3d(m[i][0], m[i][1], m[i][2]))); };
    return {row(0), row(1), row(2)};
}

} // namespace

KyNode::KyNode()
{
    createControls();
}

// Children, object and selection map are not taken over here; duplicateElement adds them once the
// copy exists.
KyNode::KyNode(const KyNode* source, KyElementDuplicateContext* context)
    : KyElement(source, context), m_origin(source->m_origin), m_endPoint(source->m_endPoint),
      m_presentation(source->m_presentation ? source->m_presentation->duplicate() : nullptr),
      m_editorNode(source->m_editorNode)
{
    createControls();
}

KyNode::~KyNode()
{
    // A child's destructor removes it from this list, which is what ends the loop. Going from the
    // last one also avoids iterating over a list that shrinks.
    while (!m_nodeChildren.isEmpty())
        delete m_nodeChildren.last();
    m_object.reset();
    if (m_nodeParent)
        m_nodeParent->m_nodeChildren.removeOne(this);
    if (m_inScene)
        kyScene->forgetNode(this);
}

void KyNode::createControls()
{
    // Controls report a change of pose, while the switches below only report a change of what is
    // drawn, which leaves the transforms alone.
    const auto addControl = [this](const QString& name, float value) {
        auto* control = new KyFloatProperty(name, true, false, value);
        addProperty(control);
        connect(control, &KyProperty::currentValueChanged, this, &KyNode::poseChanged);
        return control;
    };
    const auto addSwitch = [this](const QString& name) {
        auto* control = new KyBoolProperty(name, false, false, true);
        addProperty(control);
        connect(control, &KyProperty::currentValueChanged, this, &KyNode::drawnDataChanged);
        return control;
    };

    for (int axis = 0; axis < 3; ++axis) {
        // Gives X, Y and Z in turn, so the first control is named XTranslate.
        const QString letter(QChar('X' + axis));
        m_position[axis] = addControl(letter + "Translate", 0);
        m_rotation[axis] = addControl(letter + "Rotate", 0);
        m_axisScale[axis] = addControl(letter + "Scale", 1);
    }
    m_scale = addControl("Scale", 1);
    m_visible = addSwitch("Visible");
    m_visibleInSimulation = addSwitch("Visible in Simulation");
    m_selectable = addSwitch("Selectable");
}

KyMatrix3 KyNode::getPose(KyTime time) const
{
    // The general scale multiplies the one of each axis: 2 with an X scale of 3 stretches X by 6.
    const KyVec3 scale = valuesAt(m_axisScale, time) * static_cast<float>(m_scale->getValue(time));
    // The leftmost matrix acts first, so scaling happens along the node's own axes before it is
    // turned and moved. placeAt depends on this order.
    return KyMatrix3::scaling(scale) * rotationByDegrees(valuesAt(m_rotation, time)) *
           KyMatrix3::translation(valuesAt(m_position, time));
}

KyMatrix3 KyNode::getLocalTransform(KyTime time) const
{
    const KyNode* parent = getTransformParent();
    // The parent's transform already holds its own origin, so only the difference is added. With
    // the parent's origin at height 10 and this one at 15, the offset is 5, and the chain adds up
    // to 15 again.
    return getPose(time) * KyMatrix3::translation(parent ? KyVec3(m_origin - parent->m_origin) : m_origin);
}

KyMatrix3 KyNode::getWSTransform() const
{
    return getWSTransform(KyNumericProperty::getCurrentTime());
}

KyMatrix3 KyNode::getWSTransform(KyTime time) const
{
    KyMatrix3 transform = getLocalTransform(time);
    // Follows transform parents, a link that dependsOn treats as separate from the node parent.
    // Each ancestor goes on the right, so it acts after the nodes below it.
    for (const KyNode* node = getTransformParent(); node; node = node->getTransformParent())
        transform = transform * node->getLocalTransform(time);
    return transform;
}

KyQuat KyNode::getWSRot() const
{
    Imath::M44f matrix = KyMatrix4(getWSTransform());
    // Fails without throwing when an axis is scaled to zero, as no rotation can be recovered then;
    // the caller gets a default quaternion.
    if (!Imath::removeScalingAndShear(matrix, false))
        return {};
    const Imath::Quatf rotation = Imath::extractQuat(matrix).normalized();
    return {rotation.v.x, rotation.v.y, rotation.v.z, rotation.r};
}

void KyNode::getWSTransform(KyVec3& position, KyQuat& rotation, KyMatrix3& scale) const
{
    const KyMatrix3 world = getWSTransform();
    position = world.getTrans();
    rotation = getWSRot();
    // What is left of the upper three rows once the rotation is taken off, so that scale *
    // rotation * translation gives the world matrix back. It can hold shear as well.
    scale = KyMatrix3(world.row(0), world.row(1), world.row(2)) * KyMatrix3::rotation(rotation).inverse();
}

void KyNode::placeAt(const KyMatrix3& world)
{
    const KyTime time = KyNumericProperty::getCurrentTime();
    const KyNode* parent = getTransformParent();
    // Where the node would stand with a neutral pose. As world = pose * rest, the pose is world *
    // rest.inverse().
    const KyMatrix3 rest = KyMatrix3::translation(parent ? KyVec3(m_origin - parent->m_origin) : m_origin) *
                           (parent ? parent->getWSTransform(time) : KyMatrix3());
    Imath::V3f scale, shear, radians, position;
    // The pose has no control for shear, so that part is not kept. If the matrix cannot be split,
    // because a scale is zero, the controls keep their old values.
    if (!Imath::extractSHRT(KyMatrix4(world * rest.inverse()), scale, shear, radians, position, false))
        return;
    // The extracted axis scales already hold the whole size, so any other general scale would be
    // counted twice.
    m_scale->setValue(1);
    for (int axis = 0; axis < 3; ++axis) {
        m_position[axis]->setValue(position[axis]);
        m_rotation[axis]->setValue(radians[axis] / KY_RADIANS_PER_DEGREE);
        m_axisScale[axis]->setValue(scale[axis]);
    }
}

void KyNode::setOrigin(const KyVec3& origin)
{
    if (!origin.isFinite())
        return;
    // Moving an origin shifts the pivot of this node, but with neutral poses its children stay
    // where they are, since their offsets shrink by the same amount.
    m_origin = origin;
    poseChanged();
}

// Drops the object's cached state before telling listeners, then does the same for the whole
// subtree, whose world transforms build on this one.
void KyNode::invalidateTransform()
{
    if (m_object)
        m_object->invalidateCache();
    emit transformChanged();
    for (KyNode* child : qAsConst(m_nodeChildren))
        child->invalidateTransform();
}

// Searches upwards along both kinds of parent and counts the node as depending on itself. The set
// of seen nodes stops repeated visits where the two links lead to the same ancestor.
bool KyNode::dependsOn(const KyNode* other) const
{
    QSet<const KyNode*> seen;
    for (QList<const KyNode*> open{this}; !open.isEmpty();) {
        const KyNode* node = open.takeLast();
        if (node == other)
            return true;
        if (!node || seen.contains(node))
            continue;
        seen.insert(node);
        open << node->m_nodeParent << node->getTransformParent();
    }
    return false;
}

// Does no checks itself: addNodeChild has to rule out cycles first. Both child lists and the scene
// are up to date before the signals go out, so listeners see the finished tree.
void KyNode::setNodeParent(KyNode* parent)
{
    KyNode* oldParent = std::exchange(m_nodeParent, parent);
    if (oldParent)
        oldParent->m_nodeChildren.removeOne(this);
    if (parent)
        parent->m_nodeChildren.append(this);
    if (parent && parent->m_inScene)
        kyScene->addNode(this);
    poseChanged();
    emit parentChanged(this, oldParent, parent);
}

KyError KyNode::addNodeChild(KyNode* child, bool inPlace)
{
    // Refuses the node itself and anything it hangs from, which would close a loop, and a scene
    // node under a parent that is outside the scene.
    if (!child || dependsOn(child) || (child->m_inScene && !m_inScene))
        return KY_ILLEGAL_ARGUMENT_ERROR;
    if (child->m_nodeParent == this)
        return KY_NO_ERROR;
    // Has to be read before the parent changes, because the world transform depends on it.
    const KyMatrix3 world = inPlace ? child->getWSTransform() : KyMatrix3();
    child->setNodeParent(this);
    if (inPlace)
        child->placeAt(world);
    return KY_NO_ERROR;
}

KyError KyNode::removeNodeChild(KyNode* child)
{
    if (!child || child->m_nodeParent != this)
        return KY_ILLEGAL_ARGUMENT_ERROR;
    child->setNodeParent(nullptr);
    return KY_NO_ERROR;
}

void KyNode::setObject(KyObject* object)
{
    // An object that already has a parent is refused and stays with its owner; otherwise the node
    // takes ownership. Null is accepted and leaves the node without an object.
    if (object == m_object.get() || (object && object->getElementParent()))
        return;
    // Held until the function returns, so that the listeners of objectChanged can still use the
    // old object; it is deleted after that.
    const std::unique_ptr<KyObject> old = std::exchange(m_object, std::unique_ptr<KyObject>(object));
    if (old)
        old->setElementParent(nullptr);
    if (object) {
        // The object gets its parent before its shapes are announced, so that those who are told
        // can find the node.
        object->setElementParent(this);
        object->invalidateCache();
        for (int i = 0; i < object->getNumShapes(); ++i)
            object->getShape(i)->announceToProviders();
    }
    // The modifiers of the nodes below may work on this node's geometry.
    for (KyNode* child : qAsConst(m_nodeChildren))
        child->invalidateTransform();
    emit objectChanged(this, old.get(), object);
}

void KyNode::update(bool)
{
    if (m_object)
        m_object->update();
}

void KyNode::finalize(bool rendering, bool allowResolutionChange)
{
    // A node without an object has nothing to finalize, and the call does nothing.
    if (m_object)
        m_object->finalize(rendering, allowResolutionChange);
}

bool KyNode::isVisible() const
{
    return m_visible->getBoolValue();
}

void KyNode::setVisible(bool visible)
{
    m_visible->setBoolValue(visible);
}

bool KyNode::isVisibleInSimulation() const
{
    return m_visibleInSimulation->getBoolValue();
}

void KyNode::setVisibleInSimulation(bool visible)
{
    m_visibleInSimulation->setBoolValue(visible);
}

bool KyNode::isSelectable() const
{
    return m_selectable->getBoolValue();
}

void KyNode::setSelectable(bool selectable)
{
    m_selectable->setBoolValue(selectable);
}

bool KyNode::isSelected() const
{
    // The list holds non-const pointers, hence the cast; the node is not changed. A node outside
    // the scene is not looked up.
    return m_inScene && kyScene->getSelectedNodeList().contains(const_cast<KyNode*>(this));
}

void KyNode::setPresentation(KyPresentation* presentation)
{
    // Resetting a smart pointer to the object it already holds would delete that object and leave
    // it dangling.
    if (presentation != m_presentation.get())
        m_presentation.reset(presentation);
}

KySelectionMap* KyNode::createSelectionMap()
{
    // Made on first use and owned by the node, so later calls return the same map.
    if (!m_selectionMap)
        m_selectionMap = std::make_unique<KySelectionMap>();
    return m_selectionMap.get();
}

KyNodeWeightHandler* KyNode::getWeightMapHandler() const
{
    return m_weightHandler;
}

void KyNode::setWeightMapHandler(KyNodeWeightHandler* handler)
{
    m_weightHandler = handler;
}

void KyNode::draw(const KyDrawStyle&) const {}

QIcon KyNode::getIcon() const
{
    return {};
}

QPixmap KyNode::getPixmap(QStyle::State) const
{
    return {};
}

KyNode* KyNode::duplicate() const
{
    KyElementDuplicateContext context;
    auto* copy = static_cast<KyNode*>(doDuplicateElement(&context));
    // The copy becomes a sibling of this node, or a top-level node with a label of its own. If
    // this node has no parent and is not in the scene, neither has the copy, and the caller has to
    // keep it.
    if (m_nodeParent) {
        m_nodeParent->addNodeChild(copy);
    } else if (m_inScene) {
        copy->setLabel(kyScene->getUniqueTopLevelLabel(getLabel()));
        kyScene->addNode(copy);
    }
    // Runs last, when the copied subtree is complete and in its place.
    context.doResolve();
    return copy;
}

KyElement* KyNode::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyNode(this, context);
}

void KyNode::duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const
{
    KyElement::duplicateElement(copy, context);
    auto* node = static_cast<KyNode*>(copy);

    // Children first: the skin binding and the selection map look for their copies.
    for (const KyNode* child : m_nodeChildren)
        node->addNodeChild(static_cast<KyNode*>(child->doDuplicateElement(context)));
    if (m_object)
        node->setObject(static_cast<KyObject*>(m_object->doDuplicateElement(context)));
    // The map is created inside the loop, so a source with no map or an empty one does not give
    // the copy one here.
    for (int i = 0; m_selectionMap && i < m_selectionMap->getNumPairs(); ++i) {
        node->createSelectionMap()->addPair(m_selectionMap->getPairGroup(i),
                                            context->copyOrSame(m_selectionMap->getPairNode(i)));
    }
}

// Overridden so that the copy is a camera too; the inherited version would make a plain node.
KyElement* KyCamera::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyCamera(this, context);
}

// Keeps the class of a group in its copy, while duplicateElement still brings the children along.
KyElement* KyGroupNode::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyGroupNode(this, context);
}
