/*
 * Keeps a colour and three line widths in properties, so the accessors hold no state of their own
 * and read or write through to them. Duplication goes through createElementCopy, which makes a
 * fresh default material and gives it the source's name and label.
 */
#include "kycore/scene/KyMaterial.h"

#include "kycore/properties/KyFloatProperty.h"
#include "kycore/properties/KyIntProperty.h"

namespace {
constexpr int lightGrey = 0xC8C8C8;
constexpr float defaultLineWidth = 0.1f;
} // namespace

KyMaterial::KyMaterial(const QString& name)
    : KyElement(name), m_diffuseColor(new KyIntProperty("Diffuse Color", false, false, lightGrey)),
      m_lineUVWidth(new KyFloatProperty("Line UV Width", false, false, defaultLineWidth)),
      m_lineStartWidth(new KyFloatProperty("Line Start Width", false, false, defaultLineWidth)),
      m_lineEndWidth(new KyFloatProperty("Line End Width", false, false, defaultLineWidth))
{
    // The order of these calls is the order in which the properties are registered with the
    // element.
    addProperty(m_diffuseColor);
    for (KyFloatProperty* width : {m_lineUVWidth, m_lineStartWidth, m_lineEndWidth})
        addProperty(width);
}

KyMaterialPtr KyMaterial::duplicateOrDefaultMaterial(KyElementDuplicateContext* context) const
{
    // The cast relies on createElementCopy, and overrides of it, returning a KyMaterial.
    return static_cast<KyMaterial*>(doDuplicateElement(context));
}

QColor KyMaterial::getDiffuseColor() const
{
    // fromRgb ignores the alpha bits, so the colour is opaque although the stored value has none:
    // 0xC8C8C8 gives 200, 200, 200.
    return QColor::fromRgb(static_cast<QRgb>(m_diffuseColor->getValue()));
}

void KyMaterial::setDiffuseColor(const QColor& color)
{
    // rgb() sets the top byte to 0xFF, which would make the int negative. The mask drops it, so
    // 0xFFC8C8C8 is stored as 0xC8C8C8.
    m_diffuseColor->setValue(static_cast<int>(color.rgb() & RGB_MASK));
}

double KyMaterial::getLineUVWidth() const
{
    return m_lineUVWidth->getValue();
}

void KyMaterial::setLineUVWidth(double width)
{
    m_lineUVWidth->setValue(width);
}

double KyMaterial::getLineStartWidth() const
{
    return m_lineStartWidth->getValue();
}

void KyMaterial::setLineStartWidth(double width)
{
    m_lineStartWidth->setValue(width);
}

double KyMaterial::getLineEndWidth() const
{
    return m_lineEndWidth->getValue();
}

void KyMaterial::setLineEndWidth(double width)
{
    m_lineEndWidth->setValue(width);
}

KyElement* KyMaterial::createElementCopy(KyElementDuplicateContext*) const
{
    // KyMaterial has a protected constructor, so a subclass without its own override is copied as
    // a KyDefaultMaterial.
    auto* copy = new KyDefaultMaterial(getName());
    copy->setLabel(getLabel());
    return copy;
}

KyDefaultMaterial::KyDefaultMaterial(const QString& name) : KyMaterial(name) {}
