/*
 * Turns the guides of a hair description into a mesh of polylines, in two steps. chooseGuides
 * marks the usable guides, at most one for each source vertex, and counts their points;
 * buildGuideMesh then sizes its arrays from those counts and fills them. Both must see the same
 * unchanged parameters, because the second step relies on the checks of the first.
 */
#include "hairconvert/FilamorGuides.h"

#include "hairbuilder/HBParameters.h"

#include <QString>

#include <algorithm>

namespace {

/// Centimetres along the root normal of the second point given to a guide of one point.
constexpr float secondPointStep = 0.0048828125f;

/// Rounds to 7 significant digits, as the guide mesh's coordinates are stored.
float rounded(float value)
{
    for (int pass = 0; pass < 2; ++pass)
        value = float(QString::number(double(value), 'g', 7).toDouble());
    return value;
}

KyVec3 rounded(const V3f& point)
{
    return {rounded(point.x), rounded(point.y), rounded(point.z)};
}

/// The guide's mesh and vertex when every index that leads there is in range; the indices come from another plug-in.
const HBMesh* guideRoot(const HBParameters& parameters, std::size_t guide, std::uint32_t& vertex)
{
    const HBGuideSet& guides = parameters.guides;
    // Here vertex is still untouched, so callers may use it only when a mesh is returned.
    if (guide >= guides.guideMeshIndex.size() || guide >= guides.guideVertexIndex.size())
        return nullptr;
    const std::uint32_t mesh = guides.guideMeshIndex[guide];
    vertex = guides.guideVertexIndex[guide];
    const HBMesh* root = mesh < parameters.meshes.size() ? parameters.meshes[mesh].get() : nullptr;
    // Both lists are checked because chooseGuides reads the source vertex and buildGuideMesh the
    // normal.
    if (!root || vertex >= root->vertices.size() || vertex >= root->sourceVertices.size())
        return nullptr;
    return root;
}

} // namespace

GuideChoice chooseGuides(const HBParameters& parameters)
{
    const HBCurveSet& curves = parameters.guides.guides;
    const std::size_t guideCount = curves.strandCount();
    std::uint32_t largestSource = 0;
    bool anySource = false;
    for (const auto& mesh : parameters.meshes) {
        if (mesh && !mesh->sourceVertices.empty()) {
            largestSource =
                std::max(largestSource, *std::max_element(mesh->sourceVertices.begin(), mesh->sourceVertices.end()));
            anySource = true;
        }
    }
    // A largest source vertex of 41 needs 42 flags. Without source vertices the table is empty,
    // but then guideRoot finds no mesh and the table is not indexed.
    std::vector<bool> takenVertices(anySource ? std::size_t(largestSource) + 1 : 0);
    GuideChoice choice{std::vector<bool>(guideCount), std::vector<bool>(parameters.meshes.size())};
    const HBBitList& active = parameters.guides.enabled;
    for (std::size_t guide = 0; guide < guideCount; ++guide) {
        // An empty list means that every guide is enabled.
        if (!active.empty() && !HB::isSet(active, guide))
            continue;
        const std::uint32_t first = curves.vertexOffsets[guide], end = curves.vertexOffsets[guide + 1];
        if (end <= first || end > curves.vertices.size())
            continue;
        std::uint32_t vertex = 0;
        const HBMesh* mesh = guideRoot(parameters, guide, vertex);
        if (!mesh)
            continue;
        const std::uint32_t source = mesh->sourceVertices[vertex];
        // The first usable guide on a source vertex wins. The table spans all meshes, so the same
        // source number in two meshes counts as one place.
        if (takenVertices[source])
            continue;
        takenVertices[source] = true;
        choice.guides[guide] = true;
        choice.usedMeshes[parameters.guides.guideMeshIndex[guide]] = true;
        // A guide of one point counts as two, since buildGuideMesh adds a second point to it; the
        // two rules must change together, or the vertex array gets the wrong size.
        choice.pointCount += int(std::max<std::uint32_t>(end - first, 2));
        ++choice.guideCount;
    }
    return choice;
}

KyFacetMeshPtr buildGuideMesh(const HBParameters& parameters, const GuideChoice& choice)
{
    const HBCurveSet& curves = parameters.guides.guides;
    const KyFacetMeshPtr mesh(new KyFacetMesh);
    mesh->beginEdit();
    KyPnt3* vertices = mesh->setVertexArray(choice.pointCount);
    const KyTSharedPointer<KyUVSet> uvs(new KyUVSet);
    uvs->setDefaultPnt2Value(KyVec2(0, 0));
    uvs->setNumValues(choice.pointCount);
    mesh->setUVList(uvs.get());
    // A line has one segment fewer than points: guides of 2, 5 and 4 points make 11 points and 8
    // segments.
    mesh->preSizePolylines(choice.guideCount, choice.pointCount - choice.guideCount);

    int written = 0;
    // Wider than the mesh index, so that -1 equals no index and the first guide activates its
    // material.
    std::int64_t previousMesh = -1;
    const auto write = [&](const V3f& point) { rounded(point).copyTo(vertices[written++]); };
    for (std::size_t guide = 0; guide < choice.guides.size(); ++guide) {
        if (!choice.guides[guide])
            continue;
        std::uint32_t vertex = 0;
        // Can be dereferenced because chooseGuides marks a guide only after guideRoot has found
        // its mesh.
        const HBMesh& root = *guideRoot(parameters, guide, vertex);
        const std::uint32_t meshIndex = parameters.guides.guideMeshIndex[guide];
        if (meshIndex != previousMesh)
            mesh->activateMaterial(QString::fromStdString(root.name));
        previousMesh = meshIndex;

        const std::uint32_t first = curves.vertexOffsets[guide], count = curves.vertexCount(guide);
        // Uses the numbers that the next two points will get, so it must precede the writes. With
        // 4 points written, the segment runs from 4 to 5, and the third point of the guide becomes
        // 6.
        mesh->addPolylineRootSegment(written, written + 1, written, written + 1, 0);
        write(curves.vertices[first]);
        write(count >= 2 ? curves.vertices[first + 1]
                         : curves.vertices[first] + root.vertices[vertex].normal * secondPointStep);
        for (std::uint32_t point = 2; point < count; ++point) {
            mesh->addSegmentToLastPolyline(written, written);
            write(curves.vertices[first + point]);
        }
    }
    mesh->finishEdit();
    return mesh;
}
