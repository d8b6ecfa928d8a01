/*
 * Declares a reference-counted scene element whose look is held in properties, with a base class
 * that cannot be created directly and a plain concrete class that can.
 */
#pragma once

#include "kycore/base/KyRefCountedItem.h"
#include "kycore/properties/KyElement.h"

#include <QColor>

class KyFloatProperty;
class KyIntProperty;

/// The look of the material group that has the same name. All its values are properties.
class KyMaterial : public KyElement, public KyRefCountedItem
{
    Q_OBJECT

public:
    // The pointer type is spelled out because the alias KyMaterialPtr comes after the class.
    KyTSharedPointer<KyMaterial> duplicateOrDefaultMaterial(KyElementDuplicateContext* context) const;

public slots:
    QColor getDiffuseColor() const;
    void setDiffuseColor(const QColor& color);

    /// Widths of rendered polylines.
    double getLineUVWidth() const;
    void setLineUVWidth(double width);
    double getLineStartWidth() const;
    void setLineStartWidth(double width);
    double getLineEndWidth() const;
    void setLineEndWidth(double width);

protected:
    // Protected, so that a material is created through a subclass.
    explicit KyMaterial(const QString& name);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    // The constructor creates these four and registers them with addProperty, so the accessors use
    // them without a null check.
    KyIntProperty* m_diffuseColor;
    KyFloatProperty* m_lineUVWidth;
    KyFloatProperty* m_lineStartWidth;
    KyFloatProperty* m_lineEndWidth;
};

class KyDefaultMaterial : public KyMaterial
{
    Q_OBJECT

public:
    explicit KyDefaultMaterial(const QString& name = {});
};

using KyMaterialPtr = KyTSharedPointer<KyMaterial>;
