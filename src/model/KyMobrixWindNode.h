#pragma once

#include "kycore/math/KyVec3.h"
#include "kycore/scene/KyNode.h"

#include <vector>

class KyBoolProperty;
class KyFloatProperty;
class KyProperty;

/// A fan that blows along its local -Z axis.
///
///            fan        falloff start     + falloff length
///     - - -   .- - - - - - - - + - - - - - - - - .   diameter falloff
///             +----------------+                 :
///     diameter|  full strength |      fading     :  ---> -Z
///             +----------------+                 :
///     - - -   '- - - - - - - - + - - - - - - - - '
class KyMobrixWindNode : public KyNode
{
    Q_OBJECT

public:
    KyMobrixWindNode();

    void draw(const KyDrawStyle& style) const override;
    QPixmap getPixmap(QStyle::State state) const override;
    QIcon getIcon() const override;

public slots:
    KyFloatProperty* getStrengthControl() const;
    KyFloatProperty* getDiameterControl() const;
    KyFloatProperty* getDiameterFallOffControl() const;
    KyFloatProperty* getFallOffStartControl() const;
    KyFloatProperty* getFallOffLengthControl() const;
    KyBoolProperty* getDisplayPersistenceControl() const;
    KyFloatProperty* getOpacityScaleControl() const;
    KyFloatProperty* getRayOpacityControl() const;
    KyBoolProperty* getShowEdgeControl() const;
    KyFloatProperty* getEdgeOpacityControl() const;
    KyFloatProperty* getFalloffOpacityControl() const;

    /// Miles per hour.
    void setStrength(float strength);
    float getStrength() const;

    /// Centimetres.
    void setDiameter(float diameter);
    float getDiameter() const;
    void setDiameterFallOffLength(float length);
    float getDiameterFallOffLength() const;

    /// Metres.
    void setFallOffStart(float start);
    float getFallOffStart() const;
    void setFallOffLength(float length);
    float getFallOffLength() const;

    /// Whether the wind cylinder is drawn also while the node is not selected.
    void setDisplayPersistence(bool persistence);
    bool getDisplayPersistence() const;
    void setOpacityScale(float scale);
    float getOpacityScale() const;

    /// The opacity getters give what is drawn: the value set, times the opacity scale.
    void setRayOpacity(float opacity);
    float getRayOpacity() const;
    void setShowEdge(bool yesNo);
    bool getShowEdge() const;
    void setEdgeOpacity(float opacity);
    float getEdgeOpacity() const;
    void setFalloffOpacity(float opacity);
    float getFalloffOpacity() const;
    float getLineOpacity() const;

    /// Where the wind blows: a unit vector in world space.
    KyVec3 getDirection() const;

protected:
    KyMobrixWindNode(const KyMobrixWindNode* source, KyElementDuplicateContext* context);

protected slots:
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    void initialize(const KyMobrixWindNode* source, KyElementDuplicateContext* context);
    void createWindNodeProperties(const KyMobrixWindNode* source, KyElementDuplicateContext* context);
    float scaledOpacity(const KyFloatProperty* opacity) const;

    std::vector<KyProperty*> m_controls; ///< Owned by the element.
    bool m_visibleAtCreation = false;
};
