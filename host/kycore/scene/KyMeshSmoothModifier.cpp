/*
 * Smooths a facet mesh in two passes: the first walks the edges and sums, for each vertex, the
 * offsets to its neighbours, and the second moves the vertices. A change of the enabling switch is
 * passed on as a change of the modifier's result.
 */
#include "kycore/scene/KyMeshSmoothModifier.h"

#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/properties/KyIntProperty.h"

namespace {
constexpr int smoothingSection = 1500000000;
}

KyMeshSmoothModifier::KyMeshSmoothModifier()
    : KyMeshModifier("Mesh Smoothing"), m_enabled(new KyBoolProperty("Enable Smoothing", false, false, true))
{
    setPreferredModifierStackSectionID(smoothingSection);
    addProperty(m_enabled);
    connect(m_enabled, &KyProperty::currentValueChanged, this, &KyModifier::currentValueChanged);
}

KyError KyMeshSmoothModifier::apply(KyVertexMesh& mesh, KyNode&)
{
    const auto* facetMesh = qobject_cast<KyFacetMesh*>(&mesh);
    // Meshes without facets, such as polylines, pass through and still count as success.
    if (!facetMesh || !m_enabled->getBoolValue())
        return KY_NO_ERROR;

    KyVec3* vertices = mesh.editVertices();
    std::vector<KyVec3> pull(mesh.getNumVertices());
    std::vector<float> neighbours(pull.size());
    const KyEdge* edges = facetMesh->getEdgesPtr();
    for (int i = 0, count = facetMesh->getNumEdges(); i < count; ++i) {
        const auto [a, b] = edges[i].m_vertIdx;
        // Positions are only read in this pass, so the result does not depend on the order of the
        // edges.
        pull[a] += vertices[b] - vertices[a];
        pull[b] += vertices[a] - vertices[b];
        ++neighbours[a];
        ++neighbours[b];
    }
    // Twice the neighbour count gives half of the mean offset: a vertex at 0 with neighbours at 2
    // and 4 has a pull of 6 and moves by 6 / 4 = 1.5, half way to 3. The lower limit of 1 avoids 0
    // / 0 for a vertex without edges, which stays put.
    for (size_t vertex = 0; vertex < pull.size(); ++vertex)
        vertices[vertex] += pull[vertex] / (2 * std::max(neighbours[vertex], 1.0f));
    return KY_NO_ERROR;
}

KyElement* KyMeshSmoothModifier::createElementCopy(KyElementDuplicateContext*) const
{
    auto* copy = new KyMeshSmoothModifier;
    copy->setName(getName());
    return copy;
}
