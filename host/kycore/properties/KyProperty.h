#pragma once

#include "kycore/base/KyBase.h"

#include <QList>

#include <memory>

class KyController;
class KyElement;
class KyPresentation;

/// What describes a property, apart from its value. The fields from `defaultValue` on apply to numeric ones.
struct KyPropertyAttributes {
    QString label;
    QString path;
    bool hidden = false;
    bool animatable = false;
    bool userProperty = false;

    double defaultValue = 0;
    double min = -10000;
    double max = 10000;
    bool clamped = false;
    bool displayAsPercent = false;
    float sensitivity = 1;
    bool mappable = false;
    bool mustHaveMap = false;
    int textureModifierFlags = 0;
    bool canAutoFollow = false;
};

/// A named value of an element. Changing the value of one in the scene can be undone.
class KyProperty : public KyBase
{
    Q_OBJECT

public:
    ~KyProperty() override;

    /// A copy of the same class with the same attributes and value, but without owner or controllers.
    virtual KyProperty* duplicate() const = 0;
    /// Takes the attributes, presentation and value of a property of the same class.
    virtual void copyFrom(const KyProperty* source);
    /// The copy when it has the source's class; otherwise it is deleted and the result is null.
    static KyProperty* ensurePropertyType(KyProperty* copy, const KyProperty* source);

    const KyPropertyAttributes& getAttributes() const { return m_attributes; }
    virtual void setAttributes(const KyPropertyAttributes& attributes);
    /// The attributes as their owner's class sets them up; a scene file need hold only what differs.
    const KyPropertyAttributes& getDefinition() const { return m_definition; }
    /// Makes the current value the default and the current attributes the definition.
    void setCurrentAttributesAsDefinition();

    /// Takes the presentation; null removes it.
    void setPresentation(KyPresentation* presentation);

    /// The controllers of other properties that read this one.
    const QList<KyController*>& getSlaveControllers() const { return m_slaveControllers; }

public slots:
    KyElement* getOwner() const { return m_owner; }
    bool isPrivate() const { return m_private; }
    KyPresentation* getPresentation() const { return m_presentation.get(); }
    /// Makes a presentation if there is none.
    void setPresentationType(const QString& type);

    QString getLabel() const;
    void setLabel(const QString& label) { m_attributes.label = label; }
    QString getPath() const { return m_attributes.path; }
    void setPath(const QString& path) { m_attributes.path = path; }
    bool isHidden() const { return m_attributes.hidden; }
    void setHidden(bool hidden) { m_attributes.hidden = hidden; }
    /// Hiding that follows from other values; it is not saved.
    bool isDynamicallyHidden() const { return m_dynamicallyHidden; }
    void setDynamicallyHidden(bool hidden) { m_dynamicallyHidden = hidden; }
    bool canAnimate() const { return m_attributes.animatable; }
    bool isUserProperty() const { return m_attributes.userProperty; }

    /// An edit spans many changes, as when a slider is dragged.
    void beginEdit() { m_editing = true; }
    void finishEdit();
    bool isEditing() const { return m_editing; }

    /// Drops the value and the keys, so that the property reads its default.
    virtual void deleteAllKeys() = 0;

signals:
    /// Once for each change of what the property reads at the scene's time, of its keys, or of its map.
    void currentValueChanged();
    void editFinished();
    void assetModified();
    void mapChanged();

protected:
    KyProperty(const QString& name, bool animatable, bool userProperty);

    KyPropertyAttributes& attributes() { return m_attributes; }
    virtual void makeValueDefault() = 0;
    /// Call before changing the value.
    void recordUndo();
    /// Takes only the value and keys of a property of the same class.
    virtual void copyValueFrom(const KyProperty* source) = 0;
    /// Implements `duplicate`: fills a new property from this one.
    KyProperty* fill(KyProperty* copy) const;

private:
    friend class KyElement;
    friend class KyERCLink;
    class ValueUndoItem;

    KyPropertyAttributes m_attributes;
    KyPropertyAttributes m_definition;
    std::unique_ptr<KyPresentation> m_presentation;
    QList<KyController*> m_slaveControllers;
    KyElement* m_owner = nullptr;
    bool m_private = false;
    bool m_dynamicallyHidden = false;
    bool m_editing = false;
};
