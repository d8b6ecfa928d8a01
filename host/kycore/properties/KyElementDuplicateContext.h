#pragma once

#include <QHash>
#include <QObject>

class KyElement;
class KyProperty;

/// Remembers which copy belongs to which original during one duplication, so that links between the originals can
/// be made again between the copies.
class KyElementDuplicateContext : public QObject
{
    Q_OBJECT

public:
    explicit KyElementDuplicateContext(QObject* parent = nullptr);

    void insertDuplicateProperty(const KyProperty* source, KyProperty* copy);
    void insertDuplicateElement(const KyElement* source, KyElement* copy);
    /// Null when there is no copy.
    KyProperty* findDuplicateProperty(const KyProperty* source) const { return m_properties.value(source); }
    KyElement* findDuplicateElement(const KyElement* source) const { return m_elements.value(source); }
    /// The element's copy, or the element itself when it lies outside what is being duplicated.
    template <class Element>
    Element* copyOrSame(Element* source) const
    {
        KyElement* copy = findDuplicateElement(source);
        return copy ? static_cast<Element*>(copy) : source;
    }

    /// Ends the duplication: links the copied properties as their originals are linked, then emits `resolve`.
    void doResolve();

signals:
    void resolve(KyElementDuplicateContext* context);

private:
    QHash<const KyProperty*, KyProperty*> m_properties;
    QHash<const KyElement*, KyElement*> m_elements;
};
