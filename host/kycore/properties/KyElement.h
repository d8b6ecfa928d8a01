#pragma once

#include "kycore/base/KyBase.h"
#include "kycore/properties/KySceneAsset.h"

#include <QList>

#include <utility>

class KyElement;
class KyElementDuplicateContext;
class KyIndexChangeSet;
class KyProperty;
class KyShape;
class KySimpleElementData;

using KyElementList = QList<KyElement*>;
using KyPropertyList = QList<KyProperty*>;

/// A part of the scene with a label, properties and data items. It owns those; whoever makes an element the child of
/// another (`setElementParent`) decides who owns the child.
class KyElement : public KyBase, public KySceneAsset
{
    Q_OBJECT

public:
    explicit KyElement(const QString& name = {});
    /// Takes the source's name and label; `duplicateElement` brings the rest.
    KyElement(const KyElement* source, KyElementDuplicateContext* context);
    ~KyElement() override;

    void setElementParent(KyElement* parent);
    const KyElementList& getElementChildren() const { return m_children; }
    /// Whether the element, or one above it, is a node of the scene.
    virtual bool isInScene() const;
    /// The widest range, as {min, max}, that a scene file may give one of the element's properties whose definition
    /// clamps it: that definition's range, unless the class widens it for some of its uses, and so here as well.
    virtual std::pair<double, double> widestReadRange(const KyProperty& property) const;

    /// In the order of adding, private ones included.
    const KyPropertyList& getPropertyList() const { return m_properties; }
    /// A private property is kept from the user, but saved and duplicated.
    KyError addPrivateProperty(KyProperty* property);

    /// Refuses a second item of the same name; the caller then still owns it.
    KyError addDataItem(KySimpleElementData* item);
    KySimpleElementData* findDataItem(const QString& name) const;
    const QList<KySimpleElementData*>& getDataItems() const { return m_dataItems; }

    /// A deep copy, which the caller owns. The context's `doResolve` finishes it.
    KyElement* doDuplicateElement(KyElementDuplicateContext* context) const;
    void doMergeElement(const KyElement* other, KyElementDuplicateContext* context);

public slots:
    /// The name, until a label is set.
    QString getLabel() const;
    void setLabel(const QString& label);
    KyElement* getElementParent() const { return m_parent; }

    /// Refuses a property that has an owner already.
    KyError addProperty(KyProperty* property);
    int getNumProperties() const { return m_properties.size(); }
    KyProperty* getProperty(int index) const { return m_properties.value(index); }
    KyProperty* findProperty(const QString& name) const;

    void modifyAsset() { markAssetModified(); }

signals:
    /// The base mesh of the shape that this element belongs to was replaced by one of another topology.
    void remapForTopologyChange(KyShape* shape, const KyIndexChangeSet* changes);

protected slots:
    /// A new element of the same class, made by its duplicating constructor.
    virtual KyElement* createElementCopy(KyElementDuplicateContext* context) const;
    /// Gives the copy the data items and each property that the context has no duplicate of yet.
    virtual void duplicateElement(KyElement* copy, KyElementDuplicateContext* context) const;
    /// Takes over the state of the other element's properties of the same names.
    virtual void mergeElement(const KyElement* other, KyElementDuplicateContext* context);

private:
    QString m_label;
    KyElement* m_parent = nullptr;
    KyElementList m_children;
    KyPropertyList m_properties;
    QList<KySimpleElementData*> m_dataItems;
};
