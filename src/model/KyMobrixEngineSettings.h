/*
 * Declares the element that holds the options of a run, each as a property that slots make
 * reachable from scripts. A setting usually has three slots: one for the property itself, one to
 * set its value and one to get it. Changes made in either way come together in settingsChanged,
 * and two private handlers hide the settings that the current choices make irrelevant.
 */
#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/properties/KyElement.h"

#include <vector>

class KyBoolProperty;
class KyEnumProperty;
class KyFloatProperty;
class KyInt2Property;
class KyIntProperty;
class KyProperty;

/// The settings of a simulation run as a whole. The engine has one such element, which the host saves with the scene.
/// Times are in seconds, frames are scene frames, and gravity is a multiple of the Earth's.
class KyMobrixEngineSettings : public KyElement
{
    Q_OBJECT

public:
    // Decides which of the stabilization time and the simulation range is shown. The numbers
    // follow the order of the texts offered to the user, so a new value belongs at the end of
    // both.
    enum FramesToSimulate : int { FsCurrentFrame, FsAnimatedPlayRange, FsAnimatedCustom };
    Q_ENUM(FramesToSimulate)

    enum CollisionMode : int { CCDCollisionFull, CCDCollisionVertFace, LineFaceCollision };
    Q_ENUM(CollisionMode)

    /// Scripts pass it as a plain number.
    enum CollisionResolution : int { ResolutionBase, ResolutionViewport };

    // Starts with the defaults of the property table. Copies are made through createElementCopy,
    // as the copying constructor is protected.
    KyMobrixEngineSettings();

public slots:
    // Clamped to -2..2, with 1 as the default; a negative value turns the pull around.
    KyFloatProperty* getGravityControl() const;
    void setGravity(float gravity);
    float getGravity() const;

    // Clamped to 0..1, with 0.15 as the default.
    KyFloatProperty* getAirResistanceControl() const;
    void setAirResistance(float resistance);
    float getAirResistance() const;

    // The property is hidden from the user, but the slots still reach it.
    KyFloatProperty* getVelocityLimitControl() const;
    void setVelocityLimit(float limit);
    float getVelocityLimit() const;

    // Clamped to 0..10 seconds; the default of 0 leaves no such phase.
    KyFloatProperty* getInitializationTimeControl() const;
    void setInitializationTime(float seconds);
    float getInitializationTime() const;

    // On by default. Switching it off also hides the pose transition time.
    KyBoolProperty* getStartFromMemorizedControl() const;
    void setStartFromMemorizedPose(bool onOff);
    bool getStartFromMemorizedPose() const;

    KyFloatProperty* getPoseTransitionTimeControl() const;
    void setPoseTransitionTime(float seconds);
    float getPoseTransitionTime() const;

    KyEnumProperty* getFramesToSimulateControl() const;
    void setFramesToSimulate(FramesToSimulate frames);
    FramesToSimulate getFramesToSimulate() const;

    // Shown for FsCurrentFrame only.
    KyFloatProperty* getStabilizationTimeControl() const;
    void setStabilizationTime(float seconds);
    float getStabilizationTime() const;

    // Shown for FsAnimatedCustom only; the default is 1 to 30.
    KyInt2Property* getSimulationRangeControl() const;
    void setSimulationRange(KyInt2 range);
    KyInt2 getSimulationRange() const;

    // The one setting whose change does not emit settingsChanged.
    KyInt2Property* getVisualizeCellFramesControl() const;
    void setVisualizeCellFrames(KyInt2 frames);
    KyInt2 getVisualizeCellFrames() const;

    KyIntProperty* getFramesPerSecondMultiplierControl() const;
    void setFramesPerSecondMultiplier(int fpsMultiply);
    int getFramesPerSecondMultiplier() const;

    KyIntProperty* getSubframesControl() const;
    void setSubframes(int subframes);
    int getSubframes() const;

    // Counted for each subframe: the defaults of 8 subframes and 32 iterations make 256 iterations
    // for one set of subframes.
    KyIntProperty* getIterationsControl() const;
    void setIterations(int iterations);
    int getIterations() const;

    KyEnumProperty* getCollisionMeshResolutionControl() const;
    void setCollisionMeshResolution(CollisionResolution resolution);
    CollisionResolution getCollisionMeshResolution() const;

    // The default is CCDCollisionVertFace, the middle one of the three modes.
    KyEnumProperty* getCollisionModeControl() const;
    void setCollisionMode(CollisionMode mode);
    CollisionMode getCollisionMode() const;

    // Also counted for each subframe, apart from the iterations above.
    KyIntProperty* getCollisionIterationsControl() const;
    void setCollisionIterations(int iterations);
    int getCollisionIterations() const;

    // This and the repulse stiffness are hidden and have no setter slot; a change has to go
    // through the property.
    KyFloatProperty* getRepulseDepthRatioControl() const;
    float getRepulseDepthRatio() const;

    KyFloatProperty* getRepulseStiffnessControl() const;
    float getRepulseStiffness() const;

signals:
    /// Any setting but the frames at which cells are visualized has changed.
    void settingsChanged();

protected:
    KyMobrixEngineSettings(const KyMobrixEngineSettings* source, KyElementDuplicateContext* context);

protected slots:
    void mergeElement(const KyElement* mergeElem, KyElementDuplicateContext* context) override;
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private slots:
    // Both handlers run on a change of their property and once during construction.
    void handleFramesToSimulateControlCurrentValueChanged();
    void handleStartFromMemorizedPoseControlChanged();

private:
    // Both arguments are null for a new element.
    void createEngineSettingsProperties(const KyMobrixEngineSettings* source, KyElementDuplicateContext* context);
    void expandSimulationGroup();

    // In the order of the Control enum in the source file, and not changed after construction.
    std::vector<KyProperty*> m_controls; ///< Owned by the element.
};
