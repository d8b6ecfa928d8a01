#pragma once

#include "kycore/scene/KyNode.h"

#include <QIcon>
#include <QPixmap>

#include <memory>

class KyMobrixModifier;
class KyMobrixModifierWeightHandler;

/// Lets the host's weight brush paint the maps of the simulation modifiers on this node's parent.
///
///     weight node -> handler -> one group -> a context for each map that exists
class KyMobrixModifierWeightNode : public KyNode
{
    Q_OBJECT

public:
    KyMobrixModifierWeightNode();
    ~KyMobrixModifierWeightNode() override;

    /// The object of the parent node, or null.
    KyObject* getTargetObject() const;

public slots:
    QPixmap getPixmap(QStyle::State state = QStyle::State_None) const override;
    QIcon getIcon() const override;
    /// The simulation modifiers of the parent's object, in stack order.
    QList<KyMobrixModifier*> getModifiersList() const;

signals:
    void modifierListChanged();
    void targetObjectChanged();

protected:
    KyMobrixModifierWeightNode(const KyMobrixModifierWeightNode* source, KyElementDuplicateContext* context);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;
    void handleParentChanged();
    void handleObjectChanged();

private:
    void initialize();

    std::unique_ptr<KyMobrixModifierWeightHandler> m_handler;
    QMetaObject::Connection m_parentConnection;
    QMetaObject::Connection m_stackConnection;
};
