/*
 * Gives the weight brush access to the simulation maps on the parent node's object. The node owns
 * the handler and keeps two connections, one to the parent and one to the parent's object, which
 * it replaces as either changes. Both changes end in handleObjectChanged, whose signals make the
 * handler and its group look at the modifiers again.
 */
#include "model/KyMobrixModifierWeightNode.h"

#include "kycore/scene/KyObject.h"
#include "kycore/ui/KyStyle.h"
#include "model/KyMobrixModifier.h"
#include "model/KyMobrixModifierWeightHandler.h"

#include <QApplication>

namespace {

constexpr auto weightNodePixmap = QStyle::StandardPixmap(0xF00000DF);

using Self = KyMobrixModifierWeightNode;

} // namespace

KyMobrixModifierWeightNode::KyMobrixModifierWeightNode()
{
    initialize();
    setEndPoint({0, 1, 0});
}

KyMobrixModifierWeightNode::KyMobrixModifierWeightNode(const KyMobrixModifierWeightNode* source,
                                                       KyElementDuplicateContext* context)
    : KyNode(source, context)
{
    initialize();
}

KyMobrixModifierWeightNode::~KyMobrixModifierWeightNode()
{
    // KyNode leaves its parent after this class is gone.
    disconnect(this, nullptr, this, nullptr);
    // Cut by handle, because the senders are the parent and its object, which the call above does
    // not cover.
    disconnect(m_parentConnection);
    disconnect(m_stackConnection);
}

void KyMobrixModifierWeightNode::initialize()
{
    setEditorNode(true);
    connect(this, &KyNode::parentChanged, this, &Self::handleParentChanged);
    m_handler = std::make_unique<KyMobrixModifierWeightHandler>(this);
    setWeightMapHandler(m_handler.get());
}

void KyMobrixModifierWeightNode::handleParentChanged()
{
    // The stored handle works without knowing the former parent. If it stayed connected, object
    // changes there would still reach this node.
    disconnect(m_parentConnection);
    if (const KyNode* parent = getNodeParent())
        m_parentConnection = connect(parent, &KyNode::objectChanged, this, &Self::handleObjectChanged);
    handleObjectChanged();
}

void KyMobrixModifierWeightNode::handleObjectChanged()
{
    disconnect(m_stackConnection);
    if (const KyObject* object = getTargetObject())
        m_stackConnection = connect(object, &KyObject::modifierStackChanged, this, &Self::modifierListChanged);
    // Sent even when there is no object now, so that the group drops the contexts of the former
    // one.
    emit modifierListChanged();
    emit targetObjectChanged();
}

KyObject* KyMobrixModifierWeightNode::getTargetObject() const
{
    return getNodeParent() ? getNodeParent()->getObject() : nullptr;
}

QList<KyMobrixModifier*> KyMobrixModifierWeightNode::getModifiersList() const
{
    QList<KyMobrixModifier*> found;
    if (const KyObject* object = getTargetObject()) {
        // Keeps the order of the stack, which decides the order of the contexts and which of two
        // modifiers with one name is found first.
        for (KyModifier* modifier : object->getModifierList()) {
            if (auto* simulation = qobject_cast<KyMobrixModifier*>(modifier))
                found.append(simulation);
        }
    }
    return found;
}

QPixmap KyMobrixModifierWeightNode::getPixmap(QStyle::State state) const
{
    return KyStyle::findStandardPixmapForState(QApplication::style(), weightNodePixmap, state);
}

QIcon KyMobrixModifierWeightNode::getIcon() const
{
    return KyStyle::icon(weightNodePixmap);
}

KyElement* KyMobrixModifierWeightNode::createElementCopy(KyElementDuplicateContext* context) const
{
    // Only this exact class is copied here; a subclass with its own meta object is left to the
    // base method.
    if (metaObject() == &staticMetaObject)
        return new KyMobrixModifierWeightNode(this, context);
    return KyNode::createElementCopy(context);
}
