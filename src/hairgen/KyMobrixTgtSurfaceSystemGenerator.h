#pragma once

#include "hairgen/KyMobrixMapSampler.h"
#include "hairgen/StyleCurves.h"

#include <memory>

struct HBMapValueSlots;
struct KyTriCorrespondence;

/// Grows the hair of one Target Surfaces group through a hair builder of its own:
///
///     setup:          guide roots -> target surface -> one style curve at each of its vertices
///     generate:       roots by density and at vertices -> one curve at each root
///     restyleCurves:  guides -> style curves -> blended curves -> two levels of clumps -> tweaks
///
/// A group that passes through, or whose guides cover nothing, has no builder and no roots.
class KyMobrixTgtSurfaceSystemGenerator
{
public:
    using Settings = KyMobrixHairGenerationSettings;

    KyMobrixTgtSurfaceSystemGenerator();
    KyMobrixTgtSurfaceSystemGenerator(KyMobrixTgtSurfaceSystemGenerator&&) noexcept;
    KyMobrixTgtSurfaceSystemGenerator& operator=(KyMobrixTgtSurfaceSystemGenerator&&) noexcept;
    ~KyMobrixTgtSurfaceSystemGenerator();

    /// Starts afresh for `records[index]`, keeping only the images of maps that have not changed.
    void setup(const std::vector<Settings>& records, std::size_t index, const hairgen::GuideCurves& restGuides,
               const hairgen::GuideRoots& guideRoots, const KyTriCorrespondence& correspondence);
    /// Grows the hairs and returns the number of their points. When that would clearly reach `pointBudget`, it grows
    /// none and returns the least number of points that the request asks for, which may be beyond any integer.
    double generate(const Settings& record, qint64 pointBudget);
    /// Takes over the style values of a record that equals the one the hair was generated from.
    void refreshValues(const Settings& record);
    /// Writes the points of all hairs, one after another. `locations` are the roots on the pose's surface.
    /// Only for a generator that has roots.
    void restyleCurves(const hairgen::HairPose& pose, const hairgen::GuideCurves& guides,
                       const KyTriCorrespondence& correspondence, const KyTriBaryPnt* locations, KyVec3* points);

    /// The material group of the hair mesh.
    const QString& name() const { return m_name; }
    /// The material groups of the growth mesh; empty for all.
    const QStringList& surfaceGroups() const { return m_surfaceGroups; }
    /// Null without a builder.
    const hairgen::StyleCurves* styleCurves() const;

    /// One for each hair, on the growth mesh.
    const QVector<KyTriBaryPnt>& roots() const { return m_roots; }
    int pointCount(int hair) const;
    /// That of the guide which shapes the hair most.
    quint16 faceGroup(int hair) const;
    /// The scale map's value at each root; null without a map.
    const float* scaleMapValues();

private:
    struct Growth;

    void distributeRoots(bool cornersUseMap);
    double leastPointCount() const;
    void assignMapValues(KyMobrixMapSampler::Points points, const QVector<KyTriBaryPnt>& locations,
                         HBMapValueSlots& mapSlots);
    bool isClumpLevelActive(int level) const;
    void resetClumpLevel(int level);
    void assignMapValuesToClumpRoots(int level);
    void updateClumpLevels(const KyTriCorrespondence& correspondence);
    void growClumpLevel(int level, const KyTriCorrespondence& correspondence);
    void clumpAndTweak(const hairgen::HairPose& pose);

    QString m_name;
    QStringList m_surfaceGroups;
    std::array<KyMobrixMapSampler, hairgen::mappedValueCount> m_mapSamplers;
    QVector<KyTriBaryPnt> m_roots;
    std::unique_ptr<Growth> m_growth;
};
