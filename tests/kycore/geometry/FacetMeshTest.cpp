/*
 * Builds small meshes, edits or copies them, and compares what the mesh derives from its arrays
 * (edges, adjacency, normals, bounds, group members) with indices worked out by hand. Edits that
 * drop vertices or facets renumber the rest and can record this in a change set, which later edits
 * extend. Copies share data with their source, so several tests change one mesh and then check
 * that the other stayed as it was.
 */
#include "kycore/geometry/KyIndexChangeSet.h"
#include "kycore/geometry/KyLineTriBaryList.h"
#include "kycore/math/KyFastMath.h"
#include "kycore/math/KyMatrix3.h"
#include "support/Meshes.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

std::vector<int> members(const KyIndexList& list)
{
    return {list.begin(), list.end()};
}

// The map is indexed by old number and holds the new one, or -1 for what was removed. It must not
// be null, so a missing map is compared with nullptr directly.
std::vector<int> entries(const KyIndexChangeMap* map)
{
    return {map->getMap(), map->getMap() + map->getMapSize()};
}

// Adds the signed volumes of the tetrahedra between the origin and each triangle. The result is
// positive if the triangles of a closed mesh wind outwards, wherever the origin lies; one inverted
// facet would lower it.
float enclosedVolume(const KyFacetMesh& mesh)
{
    float volume = 0;
    for (int index = 0; index < mesh.getNumFacets(); ++index) {
        const KyFacet& facet = mesh.getFacetsPtr()[index];
        for (int half = 0; half < facet.triangleCount(); ++half) {
            const auto corner = [&](int k) { return mesh.getVertex(facet.triangleVertex(half, k)); };
            volume += corner(0).dot(corner(1).cross(corner(2))) / 6;
        }
    }
    return volume;
}

/// A triangle, then two pentagons side by side.
KyFacetMeshPtr triangleAndPentagons()
{
    // A pentagon is stored as a fan of three triangles, so the facets are 0 for the triangle, 1 to
    // 3 and 4 to 6. Vertices 9 and 10 belong to no face.
    return Meshes::polygons(std::vector<KyVec3>(11), {{0, 1, 2}, {1, 3, 4, 5, 2}, {5, 4, 6, 7, 8}});
}

} // namespace

TEST(FacetMesh, EdgesKnowTheirFacetsAndSlots)
{
    struct Case {
        KyFacetMeshPtr mesh;
        int edges;
        int boundaryEdges;
    };
    // A grid of 3 by 2 quads has 3 * 3 + 4 * 2 = 17 edges, 10 of them on the rim; the irregular
    // sheet adds a diagonal in each of its 6 cells. The 15 edges of the last mesh include the two
    // inner diagonals of each pentagon.
    const Case cases[] = {{Meshes::gridSheet(3, 2, 3, 2), 17, 10},
                          {Meshes::irregularSheet(3, 2, 3, 2), 23, 10},
                          {Meshes::box({1, 2, 3}, {}, 2), 48, 0},
                          {Meshes::ball(1, {}, 8), 56, 0},
                          {triangleAndPentagons(), 15, 9}};
    for (const auto& [mesh, edges, boundaryEdges] : cases) {
        ASSERT_EQ(mesh->getNumEdges(), edges);
        int boundary = 0;
        for (int index = 0; index < edges; ++index) {
            const KyEdge& edge = mesh->getEdgesPtr()[index];
            boundary += edge.isBoundary();
            // A boundary edge has one facet, so its second side is not looked up.
            for (int side = 0; side < (edge.isBoundary() ? 1 : 2); ++side) {
                const KyFacet& facet = mesh->getFacetsPtr()[edge.m_facetIdx[side]];
                EXPECT_EQ(facet.m_edges[edge.m_slot[side]], index);
                // The slot is the corner where the facet's own winding enters the edge, so two
                // neighbours that wind alike start it from opposite ends.
                EXPECT_EQ(facet.m_vertIdx[edge.m_slot[side]], edge.m_vertIdx[side]);
            }
        }
        EXPECT_EQ(boundary, boundaryEdges);
    }
}

/// Two vertices that few or many facets share before an edge joins them, and a facet that names one pair twice.
TEST(FacetMesh, AnEdgeBelongsToTheFirstFacetsThatHaveIt)
{
    for (const int copies : {2, 40}) {
        SCOPED_TRACE(copies);
        std::vector<std::vector<int>> faces(copies, {0, 2, 3});
        faces.insert(faces.end(), copies, {1, 4, 5});
        faces.insert(faces.end(), {{0, 1, 6}, {0, 1, 6}, {0, 1, 0, 2}});
        const int joined = 2 * copies;
        const KyFacetMeshPtr mesh = Meshes::polygons(std::vector<KyVec3>(7), faces);
        // The triangles 0-2-3, 1-4-5 and 0-1-6 bring three edges each. Their repeats and the last
        // quad add none: the quad runs 0-1, 1-0, 0-2, 2-0, which are edges 6, 6, 0 and 0.
        ASSERT_EQ(mesh->getNumEdges(), 9);
        const auto edgesOf = [&](int facet) {
            const KyFacet& found = mesh->getFacetsPtr()[facet];
            return std::vector<int>(found.m_edges, found.m_edges + found.cornerCount());
        };
        EXPECT_THAT(edgesOf(copies - 1), ElementsAre(0, 1, 2));
        EXPECT_THAT(edgesOf(joined + 1), ElementsAre(6, 7, 8));
        EXPECT_THAT(edgesOf(joined + 2), ElementsAre(6, 6, 0, 0));
        const auto facetsOf = [&](int edge) {
            const KyEdge& found = mesh->getEdgesPtr()[edge];
            return std::vector<int>{found.m_facetIdx[0], found.m_slot[0], found.m_facetIdx[1], found.m_slot[1]};
        };
        // An edge has room for two facets. The first two in facet order take it; later ones still
        // refer to the edge but are not listed in it.
        EXPECT_THAT(facetsOf(0), ElementsAre(0, 0, 1, 0));
        EXPECT_THAT(facetsOf(6), ElementsAre(joined, 0, joined + 1, 0));
        EXPECT_THAT(facetsOf(3), ElementsAre(copies, 0, copies + 1, 0));
    }
}

TEST(FacetMesh, AdjacencyAscendsAndWaitsForTheEndOfAnEdit)
{
    const KyFacetMeshPtr mesh = Meshes::gridSheet(2, 2, 2, 2);
    const int* offsets = nullptr;
    const int* facets = nullptr;
    ASSERT_EQ(mesh->getVertexOffsetsToFacetIndices(offsets, facets), 9);
    // The facets of vertex v lie from offsets[v] up to offsets[v + 1]. Vertex 4 is the centre of
    // the 2 by 2 grid and touches all four quads, while vertex 8 is a corner.
    EXPECT_THAT(std::vector<int>(facets + offsets[4], facets + offsets[5]), ElementsAre(0, 1, 2, 3));
    EXPECT_THAT(std::vector<int>(facets + offsets[8], facets + offsets[9]), ElementsAre(3));
    mesh->addVertex(0, 0, 0);
    // The added vertex leaves an edit open. Until it is finished the call returns a value below -1
    // instead of the vertex count, so callers must check the result before they use the pointers.
    EXPECT_LT(mesh->getVertexOffsetsToFacetIndices(offsets, facets), -1);
}

TEST(FacetMesh, ClosedTestMeshesFaceOutwards)
{
    EXPECT_NEAR(enclosedVolume(*Meshes::box({1, 2, 3}, {5, 0, 0}, 3)), 6, 1e-3);
    EXPECT_NEAR(enclosedVolume(*Meshes::ball(1, {}, 64)), 4 * KY_PI / 3, 0.03);
}

TEST(FacetMesh, NormalsAndBoxFollowTheVertices)
{
    const KyFacetMeshPtr mesh = Meshes::irregularSheet(3, 3, 6, 4);
    EXPECT_TRUE(KyVec3(mesh->getNormalsPtr()[5]).equals({0, 1, 0}, 1e-6f));
    // The rows are the images of x, y and z, then the offset: (x, y, z) becomes (1 - y, x, z). The
    // 6 by 4 sheet therefore reaches (1, 3, 2).
    mesh->transform(KyMatrix3({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {1, 0, 0}));
    EXPECT_TRUE(KyVec3(mesh->getNormalsPtr()[5]).equals({-1, 0, 0}, 1e-6f));
    EXPECT_EQ(mesh->getBoundingBox().getMax(), KyVec3(1, 3, 2));

    KyPnt3* vertices = mesh->getVerticesPtr();
    // Mirroring z reverses the winding, so the normal flips, and doubling it moves the limit from
    // 2 to 4. No finishEdit() follows: normals and box have to notice a write through the pointer
    // by themselves.
    for (int vertex = 0; vertex < mesh->getNumVertices(); ++vertex)
        vertices[vertex][2] *= -2;
    EXPECT_TRUE(KyVec3(mesh->getNormalsPtr()[5]).equals({1, 0, 0}, 1e-6f));
    EXPECT_EQ(mesh->getBoundingBox().getMax(), KyVec3(1, 3, 4));
}

TEST(FacetMesh, CopySharesTopologyUntilEitherChanges)
{
    const KyFacetMeshPtr original = Meshes::gridSheet(2, 1, 2, 1);
    const KyFacetMeshPtr copy = original->makeCopy();
    copy->beginEdit();
    copy->translate({0, 1, 0});
    copy->finishEdit();
    EXPECT_EQ(copy->getFacetsPtr(), original->getFacetsPtr());
    EXPECT_EQ(original->getVertex(0).y, 0);

    // Moving vertices left the facet array shared; these calls change facets, lines and groups, so
    // the copy has to part from the original first.
    copy->activateMaterial("Trim");
    copy->addPolylineRootSegment(0, 1, 0, 1);
    copy->removeAllFacets();
    copy->finishEdit();
    EXPECT_EQ(original->getNumFacets(), 2);
    EXPECT_EQ(original->getNumPolylines(), 0);
    EXPECT_EQ(original->getMaterialGroupNames(), QStringList{"Default"});
}

TEST(FacetMesh, CopyIdIsStableAcrossRebuildsAndChangesWithTheSource)
{
    const KyFacetMeshPtr base = Meshes::strands({{0, 0, 0}}, {0, 1, 0}, 3);
    const qint64 baseId = base->getUniqueId();
    KyFacetMesh working;
    // The same steps on an unchanged source must give the same copy ID, although the working mesh
    // is overwritten each time.
    const auto rebuild = [&] {
        working.copyFrom(*base);
        working.translate({1, 0, 0});
        working.finishEdit();
        return working.getCopyID();
    };
    const qint64 first = rebuild();
    EXPECT_EQ(rebuild(), first);
    EXPECT_EQ(working.makeCopy()->getCopyID(), first);
    EXPECT_EQ(base->getUniqueId(), baseId);

    base->beginEdit();
    base->editVertices()[0].x = 2;
    base->finishEdit();
    EXPECT_NE(base->getUniqueId(), baseId);
    EXPECT_NE(rebuild(), first);
}

TEST(FacetMesh, RootListTravelsWithCopiesAsASnapshotButNotIntoTheNextRebuild)
{
    const KyFacetMeshPtr base = Meshes::strands({{0, 0, 0}}, {0, 1, 0}, 3);
    const KyFacetMeshPtr working = base->makeCopy();
    KyLineTriBaryList list;
    list.setPoints({{3, 0.5f, 0.25f}});
    list.setTriMesh(Meshes::gridSheet(2, 1, 2, 1));
    list.addToMesh(*working);
    // The mesh took a snapshot when the list was added, so this later write must not reach it and
    // triangle 3 is read back.
    list.getTriBaryArray()[0].triangle = 0;

    const KyLineTriBaryList attached = KyLineTriBaryList::getLineTriBaryList(working->makeCopy());
    ASSERT_TRUE(attached.isValid());
    EXPECT_EQ(attached.getConstTriBaryArray()[0].triangle, 3);
    working->copyFrom(*base);
    EXPECT_FALSE(KyLineTriBaryList::getLineTriBaryList(working).isValid());
}

TEST(FacetMesh, FinishingRebuildsMembersFromArraysWrittenDirectly)
{
    const KyFacetMeshPtr mesh = Meshes::gridSheet(2, 1, 2, 1);
    mesh->activateMaterial("Hair");
    mesh->editFacets()[0].m_materialIdx = 1;
    mesh->setNumPolylines(3, 0);
    const KyFacetMesh::PolylineArrays lines = mesh->editPolylines();
    lines.indexOffsets[1] = lines.indexOffsets[2] = 2;
    lines.materialIndices[0] = lines.materialIndices[2] = 1;
    // The sheet has 3 * 2 = 6 vertices, so 5 is the last valid index.
    lines.vertexIndices[2] = 6;
    EXPECT_FALSE(mesh->hasValidIndices());
    lines.vertexIndices[2] = 5;
    ASSERT_TRUE(mesh->hasValidIndices());
    mesh->finishEdit();

    const KyFaceGroup* hair = mesh->findMaterialGroup("Hair");
    EXPECT_THAT(members(*hair), ElementsAre(0));
    EXPECT_THAT(members(*hair->getPolylineMembers()), ElementsAre(0, 2));
    EXPECT_TRUE(mesh->getPolylineVertexIndices(1).isEmpty());
    EXPECT_EQ(mesh->getPolylineVertexIndices(2), QVector<int>{5});
    EXPECT_EQ(mesh->getConstPolylineCageIndices()[2], 2);
}

TEST(FacetMesh, RemovingFacetsKeepsWholePolygonsLinesAndSelection)
{
    const KyFacetMeshPtr mesh = triangleAndPentagons();
    mesh->addPolylineRootSegment(8, 10, 0, 0);
    mesh->selectVerticesByIndexList(KyIndexList({0, 10}));
    KyIndexChangeSet changes;
    const int removed[] = {0, 1};
    mesh->removeFacetList(2, removed, &changes);

    // Facet 1 is the fan triangle 1-3-4, so vertex 3 goes with it and vertex 0 with facet 0, even
    // though 0 was selected. Vertex 9 was unused, while 10 survives because the line ends there.
    EXPECT_THAT(entries(changes.getChangeMap(KyIndexChangeSet::Vertices)),
                ElementsAre(-1, 0, 1, -1, 2, 3, 4, 5, 6, -1, 7));
    EXPECT_EQ(mesh->getPolylineVertexIndices(0), (QVector<int>{6, 7}));
    EXPECT_EQ(mesh->getSelectedVertices(), QVector<int>{7});
    EXPECT_THAT(members(*mesh->getMaterialGroup(0)), ElementsAre(0, 1, 2, 3, 4));
    std::vector<int> vertices, uvs;
    // The first pentagon has lost a triangle, so its other two become separate polygons of one
    // facet. The second is still whole and spans facets 2 to 4.
    EXPECT_EQ(mesh->getPolygon(0, vertices, uvs), 1);
    EXPECT_FALSE(mesh->getFacetsPtr()[1].isPolygonFan());
    EXPECT_EQ(mesh->getPolygon(2, vertices, uvs), 3);
    EXPECT_THAT(vertices, ElementsAre(3, 2, 4, 5, 6));
}

TEST(FacetMesh, SuccessiveRemovalsComposeAndLeaveTheSourceAlone)
{
    const KyFacetMeshPtr source = Meshes::polygons(std::vector<KyVec3>(6), {{1, 2, 3}, {3, 4, 5}});
    KyIndexChangeSet changes;
    const KyFacetMeshPtr compact = source->removeUnusedVertices(&changes);
    EXPECT_EQ(source->getFacetVertexIndices(0), (QVector<int>{1, 2, 3}));
    // Nothing is left to remove, so no mesh is returned and the recorded changes must stay as they
    // are.
    EXPECT_FALSE(compact->removeUnusedVertices(&changes));
    const int first = 0;
    compact->removeFacetList(1, &first, &changes);
    // The first step drops vertex 0 and shifts the others down by one; the second drops the new 0
    // and 1. Old vertex 3 thus goes to 2 and then to 0, and the map still starts from the source's
    // numbering.
    EXPECT_THAT(entries(changes.getChangeMap(KyIndexChangeSet::Vertices)), ElementsAre(-1, -1, -1, 0, 1, 2));
    EXPECT_EQ(changes.getChangeMap(KyIndexChangeSet::Polylines), nullptr);
}

TEST(FacetMesh, RemovedFaceGroupLeavesItsMembersToTheHeir)
{
    const KyFacetMeshPtr mesh = Meshes::gridSheet(2, 1, 2, 1);
    mesh->activateFaceGroup("Lines");
    mesh->addPolylineRootSegment(0, 1, 0, 1);
    // The group still holds both facets, so it cannot go without an heir.
    EXPECT_NE(mesh->removeFaceGroup("Default"), KY_NO_ERROR);
    ASSERT_EQ(mesh->removeFaceGroup("Default", "Lines"), KY_NO_ERROR);
    ASSERT_EQ(mesh->getNumFaceGroups(), 1);
    EXPECT_EQ(mesh->findFaceGroupIndex("Lines"), 0);
    EXPECT_EQ(mesh->findFaceGroupIndex("Default"), -1);
    EXPECT_THAT(members(*mesh->getFaceGroup(0)), ElementsAre(0, 1));
    EXPECT_THAT(members(*mesh->getFaceGroup(0)->getPolylineMembers()), ElementsAre(0));
}
