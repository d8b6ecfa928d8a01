/*
 * Works out where each root sits on its mesh and how it is turned, from a mesh index and
 * barycentric weights. Both ways of filling the lists size them first and then compute each root
 * by itself. Later moves change the frame alone, and the random key reads only UVs and weights, so
 * a moved root keeps its key.
 */
#include "hairbuilder/HBRootSet.h"

#include "common/ParallelFor.h"
#include "hairbuilder/HBMath.h"

using namespace HB;

namespace {

void sizeAttributes(HBRootSet& roots)
{
    roots.positions.resize(roots.count());
    roots.frames.resize(roots.count());
    roots.uvs.resize(roots.count());
}

void computeAttributes(HBRootSet& roots, std::size_t root, const HBMesh& mesh)
{
    const BaryCoord& place = roots.baryCoords[root];
    const V3f normal = mesh.normalAt(place).normalized();
    const V3f tangent = mesh.tangentAt(place).normalized();
    roots.positions[root] = mesh.positionAt(place);
    roots.frames[root] = makeFrame(tangent, normal, normal.cross(tangent).normalized(), roots.positions[root]);
    roots.uvs[root] = mesh.uvAt(place);
}

/// Two numbers as 16-bit fixed point. The low one is not masked: 1 and beyond spill into the high half.
std::uint32_t packFixedPoint(float high, float low)
{
    // Adding 0.5 before the cut rounds to the nearest step: 0.5 becomes 32768 and 0.25 becomes
    // 16384, which pack to 0x80004000.
    const auto fixedPoint = [](float value) { return std::uint32_t(HB::truncate(value * 65536 + 0.5f)); };
    return fixedPoint(high) << 16 | fixedPoint(low);
}

} // namespace

void HBRootSet::computeMeshAttributes(const HBMeshList& meshes)
{
    // The lists get their full size before the tasks start, because each task writes its own
    // entries in place.
    sizeAttributes(*this);
    parallelFor(count(), defaultGrain,
                [&](std::size_t root) { computeAttributes(*this, root, *meshes[meshIndices[root]]); });
}

void HBRootSet::computeMeshAttributes(const HBMesh& mesh)
{
    sizeAttributes(*this);
    for (std::size_t root = 0; root < count(); ++root)
        computeAttributes(*this, root, mesh);
}

void HBRootSet::moveRoot(std::size_t root, const V3f& position, const V3f& normal)
{
    M44f& frame = frames[root];
    frame = makeFrame(frameRow(frame, TangentRow), normal, frameRow(frame, BinormalRow), position);
}

std::uint32_t HB::rootRandomKey(const HBRootSet& roots, std::size_t root)
{
    const BaryCoord& place = roots.baryCoords[root];
    return packFixedPoint(roots.uvs[root].x, roots.uvs[root].y) ^ packFixedPoint(place.b0, place.b1);
}
