/*
 * Builds the mesh of hair that grows from a set of guides. generateHairPolylines checks its input
 * and runs one Generation, which counts polylines, points and vertices, has a HairMeshWriter lay
 * out exactly that many, and then gives the vertices their rest positions. Counting and writing go
 * through the records in the same order and share the usableGuides filter, so a change to one
 * needs the same change in the other. The output ranges stored in the records tell later position
 * updates which polylines belong to which group.
 */
#include "hairgen/HairGeneration.h"

#include "common/Log.h"
#include "hairgen/GuideCurves.h"
#include "hairgen/HairMeshWriter.h"
#include "hairgen/HairPositions.h"
#include "hairgen/RootLocations.h"
#include "hairgen/SurfacePoints.h"
#include "kycore/scene/KyApp.h"

#include <algorithm>
#include <limits>
#include <random>

namespace hairgen {

namespace {

using Settings = KyMobrixHairGenerationSettings;
using Generator = KyMobrixTgtSurfaceSystemGenerator;

// The distance between the seed keys of neighbouring cages. Keys stay apart as long as a cage has
// no more than 1024 guides that ask for one.
constexpr quint32 seedsPerCage = 1024;

/// Adds two counts, stopping at the largest number.
void addCount(qint64& total, qint64 count)
{
    // The count must not be negative. The room left is found by subtraction, so the sum itself
    // cannot overflow.
    total += std::min(count, std::numeric_limits<qint64>::max() - total);
}

/// A count of points that may be beyond any integer, held at a number that is still far from overflowing.
qint64 toCount(double points)
{
    constexpr double largest = 0x1p62;
    // An infinite or NaN input fails the comparison too and gives 2^62, so it does not reach the
    // cast of the value itself.
    return points < largest ? qint64(points) : qint64(largest);
}

/// A number from -1 to 1. Scaled by hand, because the standard distributions differ between libraries.
float drawOffset(std::mt19937& random)
{
    // The 32 random bits are taken as a fraction of 2^32: a draw of 2^30 gives 0.25 and so -0.5.
    // Rounding to float can lift the largest draws to exactly 1.
    return 2 * float(double(random()) * 0x1p-32) - 1;
}

/// One generation: a pass that counts, and so can refuse before anything large exists, then a pass that writes.
class Generation
{
public:
    Generation(HairGenerationState& state, const GuideHair& guides)
        : m_state(state), m_guides(guides), m_curves(guides.mesh), m_growthMesh(*state.correspondence.baseMesh)
    {
        // The output keeps every guide vertex, even those of guides that no group uses, so the
        // count starts from them and not from 0.
        m_size.vertices = guides.mesh.getNumVertices();
        m_askedVertices = double(m_size.vertices);
    }

    KyError run()
    {
        try {
            count();
            // Without a refused group, no polylines means that there is nothing to grow, which
            // fails without a log line. With one, the size test below does the refusing.
            if (m_size.polylines == 0 && !m_refusedAGroup)
                return KY_OPERATION_FAILED_ERROR;
            if (m_size.vertices >= generatedPointLimit)
                return refuse();
            write();
            poseAtRest();
            return KY_NO_ERROR;
        } catch (const std::bad_alloc&) {
            return refuse();
        }
    }

private:
    KyError refuse() const
    {
        KY_LOG(QStringLiteral("KyMobrixHairGenerationModifier failed, cannot generate mesh with: %1 points")
                   .arg(QString::number(m_askedVertices, 'f', 0)));
        return KY_OPERATION_FAILED_ERROR;
    }

    /// The group's guides that have a root on the surface and at least one segment.
    std::vector<int> usableGuides(const Settings& record) const
    {
        std::vector<int> guides;
        if (const KyFaceGroup* group = m_guides.mesh.getMaterialGroup(record.groupIndex)) {
            for (const int guide : *group->getPolylineMembers()) {
                if (m_guides.roots.locations[guide].isBound() && m_curves.pointCount(guide) >= 2)
                    guides.push_back(guide);
            }
        }
        return guides;
    }

    void count()
    {
        for (const Settings& record : m_state.records.rootRadius)
            countRootRadius(record);
        // The generators must be set up before they can count. The loop may end early at the
        // limit, because run() then refuses the whole generation.
        rebuildGenerators();
        for (std::size_t i = 0; i < m_state.generators.size() && m_size.vertices < generatedPointLimit; ++i)
            countTargetSurfaces(m_state.records.targetSurfaces[i], m_state.generators[i]);
    }

    void countRootRadius(const Settings& record)
    {
        // With 8 points a hair and 3 hairs a guide, a guide of 5 points gives 4 polylines, 8 + 24
        // = 32 points and 3 + 24 = 27 new vertices. A guide of more than 8 points is thinned, so
        // it inserts none and adds 24.
        const qint64 hairPoints = record.pointsPerHair * record.hairsPerGuide;
        for (const int guide : usableGuides(record)) {
            const qint64 insertedPoints = std::max<qint64>(record.pointsPerHair - m_curves.pointCount(guide), 0);
            addCount(m_size.polylines, 1 + qint64(record.hairsPerGuide));
            addCount(m_size.points, record.pointsPerHair + hairPoints);
            addCount(m_size.vertices, insertedPoints + hairPoints);
            m_askedVertices += double(insertedPoints + hairPoints);
        }
    }

    void countTargetSurfaces(const Settings& record, Generator& generator)
    {
        if (record.passThrough) {
            for (const int guide : usableGuides(record)) {
                addCount(m_size.polylines, 1);
                // A guide that is passed through keeps its own vertices, so it adds points but no
                // vertices.
                addCount(m_size.points, m_curves.pointCount(guide));
            }
            return;
        }
        const qint64 budget = generatedPointLimit - m_size.vertices;
        const double points = generator.generate(record, budget);
        // A group refused for its size places no roots, although it would have grown hair.
        m_refusedAGroup = m_refusedAGroup || !(points < double(budget));
        addCount(m_size.polylines, generator.roots().size());
        addCount(m_size.points, toCount(points));
        addCount(m_size.vertices, toCount(points));
        m_askedVertices += points;
    }

    /// A generator whose group is still there is reused, which saves reading its maps again.
    void rebuildGenerators()
    {
        const std::vector<Settings>& records = m_state.records.targetSurfaces;
        std::vector<Generator> generators(records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto old = std::find_if(m_state.generators.begin(), m_state.generators.end(),
                                          [&](const Generator& g) { return g.name() == records[i].groupName; });
            if (old != m_state.generators.end())
                generators[i] = std::move(*old);
            // A reused generator is set up again too, since guides, records and correspondence may
            // have changed. The new list follows the order of the records, which the shared index
            // in count() and write() relies on.
            generators[i].setup(records, i, m_curves, m_guides.roots, m_state.correspondence);
        }
        m_state.generators = std::move(generators);
    }

    void write()
    {
        HairMeshWriter writer(m_guides.mesh, m_growthMesh, m_size);
        const auto writeGroup = [&](Settings& record, const auto& writeHair) {
            record.firstOutputPolyline = writer.polylineCount();
            writeHair();
            record.outputPolylineCount = writer.polylineCount() - record.firstOutputPolyline;
        };
        for (Settings& record : m_state.records.rootRadius)
            writeGroup(record, [&] { writeRootRadius(writer, record); });
        for (std::size_t i = 0; i < m_state.generators.size(); ++i) {
            Settings& record = m_state.records.targetSurfaces[i];
            writeGroup(record, [&] { writeTargetSurfaces(writer, record, m_state.generators[i]); });
        }
        m_state.hair = writer.finish();
        m_state.hair.guideCount = m_state.records.targetSurfaces.empty() ? 0 : m_guides.mesh.getNumPolylines();
        m_state.hair.evaluatedRoots = carryToEvaluatedMesh(m_state.hair.roots, m_state.correspondence);
    }

    void writeRootRadius(HairMeshWriter& writer, const Settings& record)
    {
        for (const int guide : usableGuides(record)) {
            writer.addGuide(record, guide, m_guides.roots.locations[guide], int(record.pointsPerHair));
            if (record.hairsPerGuide == 0)
                continue;
            // Seeding for each guide makes its hairs independent of how many numbers were drawn
            // for the guides before it.
            std::mt19937 random(quint32(record.hairSeed) ^ nextSeedKey(guide));
            for (int hair = 0; hair < record.hairsPerGuide; ++hair) {
                const float first = drawOffset(random);
                writer.addRootRadiusHair({first, drawOffset(random)});
            }
        }
    }

    // Call it once per guide in output order, as the ordinal counts successive calls with the same
    // cage. Guides of one cage are expected to follow one another: cages 7, 7 and 9 give the keys
    // 7168, 7169 and 9216.
    quint32 nextSeedKey(int guide)
    {
        if (!m_guides.isGenerated)
            return guide;
        const int cage = m_guides.mesh.getConstPolylineCageIndices()[guide];
        m_ordinalInCage = cage == m_lastCage ? m_ordinalInCage + 1 : 0;
        m_lastCage = cage;
        return quint32(cage) * seedsPerCage + m_ordinalInCage;
    }

    void writeTargetSurfaces(HairMeshWriter& writer, const Settings& record, const Generator& generator) const
    {
        if (record.passThrough) {
            for (const int guide : usableGuides(record))
                writer.addGuide(record, guide, m_guides.roots.locations[guide], m_curves.pointCount(guide));
            return;
        }
        for (int hair = 0; hair < generator.roots().size(); ++hair) {
            writer.addTargetSurfacesHair(record, generator.roots()[hair], generator.pointCount(hair),
                                         generator.faceGroup(hair), m_guides.nodeGuideCount);
        }
    }

    void poseAtRest()
    {
        // Needs the hair that write() stored. The copy is taken before an evaluation can move the
        // points, so baseMesh stays at rest.
        updateGeneratedPositions(m_state, m_guides.mesh, {m_growthMesh, KyMatrix3(), true});
        m_state.hair.baseMesh = m_state.hair.outputMesh->makeCopy();
    }

    HairGenerationState& m_state;
    const GuideHair& m_guides;
    const GuideCurves m_curves;
    const KyFacetMesh& m_growthMesh;
    HairMeshSize m_size;
    /// The base vertices and the points that the settings ask for, which the log reports when they are too many.
    double m_askedVertices = 0;
    bool m_refusedAGroup = false;
    // Empty until the first key is asked for, so that the first guide gets ordinal 0 whatever its
    // cage is.
    std::optional<int> m_lastCage;
    quint32 m_ordinalInCage = 0;
};

} // namespace

KyError generateHairPolylines(HairGenerationState& state, const GuideHair& guides)
{
    // Roots are looked up by polyline index, so there must be one for each polyline. The base mesh
    // is dereferenced as soon as a Generation is constructed.
    if (!hasUVs(guides.mesh) || guides.roots.locations.size() != guides.mesh.getNumPolylines() ||
        !state.correspondence.baseMesh)
        return KY_OPERATION_FAILED_ERROR;
    const KyBusyCursorGuard busy;
    return Generation(state, guides).run();
}

} // namespace hairgen
