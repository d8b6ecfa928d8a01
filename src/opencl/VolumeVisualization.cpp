/*
 * Draws the cells of the simulated volumes as scene geometry. Cell positions are read back from
 * the device once, then a pass over the cells for each kind of surface builds a mesh with a small
 * cube per cell and a flat strip per link. Meshes that received vertices become coloured props
 * below one new parent node.
 */
#include "opencl/VolumeVisualization.h"

#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyScene.h"
#include "opencl/DebugPropNode.h"
#include "opencl/KyDynamicsSceneObjects.h"
#include "opencl/KyDynamicsVolumeData.h"

namespace KyMobrixSimulation {

namespace {

// `surfaceType` picks the cells that go into the prop; `name` also names its mesh and material.
struct CellProp {
    const char* name;
    SurfaceType surfaceType;
    Qt::GlobalColor color;
};

constexpr CellProp cellProps[] = {
    {"Skin", SkinSurface, Qt::red},
    {"Volumes", PlainSurface, Qt::blue},
    {"Bones", BoneSurface, Qt::green},
};

using Quad = std::array<int, 4>;

constexpr float cubeHalfSize = 0.2f;
constexpr float4 cubeCorners[] = {{-1, 1, 1},  {1, 1, 1},  {-1, -1, 1},  {1, -1, 1},
                                  {-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}};
constexpr Quad cubeSides[] = {{0, 1, 3, 2}, {1, 5, 7, 3}, {5, 4, 6, 7}, {4, 0, 2, 6}, {2, 3, 7, 6}, {4, 5, 1, 0}};
constexpr float4 linkHalfWidth{0.05f, 0.05f, 0.05f};
// Corners 0 and 1 lie at one end, 2 and 3 at the other. Naming 3 before 2 keeps the outline from
// crossing itself.
constexpr Quad linkQuad{0, 1, 3, 2};

void addVertex(KyFacetMesh& mesh, float4 position)
{
    mesh.addVertex(position.x, position.y, position.z);
}

void addQuad(KyFacetMesh& mesh, int firstVertex, Quad corners)
{
    for (int& corner : corners)
        corner += firstVertex;
    mesh.addFacet(corners.data(), corners.data());
}

void addCube(KyFacetMesh& mesh, float4 centre)
{
    // Must be read before the corners are added, as it shifts the sides' indices: with 16 vertices
    // present, side {1, 5, 7, 3} becomes {17, 21, 23, 19}.
    const int first = mesh.getNumVertices();
    for (const float4 corner : cubeCorners)
        addVertex(mesh, centre + corner * cubeHalfSize);
    for (const Quad& side : cubeSides)
        addQuad(mesh, first, side);
}

void addLink(KyFacetMesh& mesh, float4 from, float4 to)
{
    const int first = mesh.getNumVertices();
    for (const float4 corner : {from - linkHalfWidth, from + linkHalfWidth, to - linkHalfWidth, to + linkHalfWidth})
        addVertex(mesh, corner);
    addQuad(mesh, first, linkQuad);
}

KyFacetMeshPtr drawCells(const KyDynamicsVolumeData& cells, const std::vector<float4>& positions, const CellProp& prop)
{
    KyFacetMeshPtr mesh = new KyFacetMesh;
    mesh->setName(prop.name);
    mesh->beginEdit();
    mesh->activateMaterial(prop.name);
    for (int cell = 0; cell < cells.cellCount; ++cell) {
        const int type = cells.surfaceType[cell];
        // Types other than skin and bone count as plain, so each cell lands in exactly one prop.
        if ((type == SkinSurface || type == BoneSurface ? type : PlainSurface) != prop.surfaceType)
            continue;
        addCube(*mesh, positions[cell]);
        // The neighbour's own type is not checked, so a link may end at a cell drawn in another
        // prop.
        for (int link = 0; link < cells.neighborCount[cell]; ++link)
            addLink(*mesh, positions[cell], positions[cells.neighborIndex[cells.neighborStart[cell] + link]]);
    }
    mesh->finishEdit();
    return mesh;
}

} // namespace

void visualizeVolumeCells(const KyDynamicsSceneObjects& objects, const cl::CommandQueue& queue, const QString& label)
{
    const KyDynamicsVolumeData& cells = *objects.volumeData;
    const std::vector<float4> positions = readBuffer<float4>(queue, cells.cellPosition.device);

    auto* parent = new KyNode;
    parent->setName(label + "Cells");
    parent->setLabel(kyScene->getUniqueTopLevelLabel(parent->getName(), parent));
    parent->setEndPoint(KyVec3(0, 0, 0));
    kyScene->addNode(parent);

    for (const CellProp& prop : cellProps) {
        const KyFacetMeshPtr mesh = drawCells(cells, positions, prop);
        if (mesh->getNumVertices() > 0)
            createDebugPropNode(mesh, prop.name, prop.color, parent);
    }
}

} // namespace KyMobrixSimulation
