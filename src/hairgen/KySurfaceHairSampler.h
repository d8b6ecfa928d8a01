#pragma once

#include "kycore/base/KyTypes.h"
#include "kycore/geometry/KyTriBaryPnt.h"

#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class KyFacetMesh;
class KyShape;
class QImage;

namespace KyMobrixSimulation {
struct SamplerData;
}

/// Scatters hair roots over material groups of a mesh, in proportion to area and to the brightness of an optional
/// image. The roots do not depend on the number of threads. They are for display: generated hair gets its roots from
/// the hair builder, by another algorithm.
///
/// Copies share their data. After changing the mesh, the image or the names, call `prepare` again.
class KySurfaceHairSampler
{
public:
    KySurfaceHairSampler();

    /// Lies over the UV square. A null image gives an even density.
    void setDensityImage(const QImage& image);
    /// The mesh is not kept alive.
    void setMesh(KyFacetMesh* mesh);
    /// No names mean the whole mesh. The shapes are as for `resolveSurfaceGroups`.
    void setSurfaceNames(const QStringList& names, KyShape* shape, KyShape* assemblyShape);

    /// Measures the triangles. KY_ILLEGAL_ARGUMENT_ERROR without a mesh, UVs or facets to sample;
    /// KY_OPERATION_FAILED_ERROR when none of them has any weighted area.
    KyError prepare();
    /// Roots at `density` per square centimetre, or -1 when an int cannot hold that. Prepares if need be.
    int rootCount(float density);
    /// The roots, triangle by triangle. KY_ILLEGAL_ARGUMENT_ERROR when the mesh is gone, KY_OPERATION_FAILED_ERROR
    /// when there would be too many.
    KyError generateRoots(float density, std::uint64_t seed, std::uint64_t stream, std::vector<KyTriBaryPnt>& roots);

private:
    std::shared_ptr<KyMobrixSimulation::SamplerData> m_data;
};
