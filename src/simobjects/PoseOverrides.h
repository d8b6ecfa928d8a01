#pragma once

#include "model/KyFromMemorizedController.h"

class KyMorph;
class KyNode;
class KySkeleton;

namespace KyMobrixSimulation {

/// Overrides properties of the scene to take the pose out of it. All of them read their own values again once this
/// object is gone.
class PoseOverrides
{
public:
    PoseOverrides() { m_controller.setTransition(1.0); }

    /// Turns the morph fully on, and sets the properties linked to it to what it then adds to them.
    void driveBaseMorph(const KyMorph& morph);
    /// Keeps the figure from taking the pose of the one it follows.
    void detachFromFollowedPose(const KySkeleton& skeleton);
    /// Zeroes the rotation and translation of every bone; scales stay.
    void zeroSkeletonPose(const KySkeleton& skeleton);
    /// Unposes the figure that carries a hair node, and all figures which that one follows.
    void zeroParentFigurePoses(const KyNode& node);

    /// Whether one of these overrides has the last word on the property.
    bool isDrivenByOwnController(const KyNumericProperty& property) const;

private:
    void hold(KyNumericProperty* property, double value) { m_controller.addControl(property, value, 0.0); }

    KyFromMemorizedController m_controller;
};

} // namespace KyMobrixSimulation
