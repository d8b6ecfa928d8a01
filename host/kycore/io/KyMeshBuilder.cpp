/*
 * Fills a mesh step by step and checks each face or line against the points added so far, so
 * points must come before the elements that use them. UV points gather in a set of their own,
 * which finish() attaches to the mesh, if it holds any, before it ends the edit.
 */
#include "kycore/io/KyMeshBuilder.h"

#include "kycore/io/KyIOError.h"

#include <cmath>

namespace {

float finiteFloat(double value)
{
    const auto narrowed = static_cast<float>(value);
    if (!std::isfinite(narrowed))
        throw KyIOError("a coordinate is not a finite number");
    return narrowed;
}

void requireGroup(int index)
{
    if (index < 0)
        throw KyIOError("there are too many groups");
}

const int* uvsOf(const KyMeshBuilder::Element& element)
{
    // An empty vector's data() need not be null, so null is passed explicitly for an element
    // without UVs.
    return element.uvs.empty() ? nullptr : element.uvs.data();
}

} // namespace

void KyMeshBuilder::addVertex(double x, double y, double z)
{
    m_mesh->addVertex(finiteFloat(x), finiteFloat(y), finiteFloat(z));
}

void KyMeshBuilder::addUV(double u, double v)
{
    m_uvs->appendPnt2Value(KyVec2(finiteFloat(u), finiteFloat(v)));
}

void KyMeshBuilder::useMaterial(const QString& name)
{
    requireGroup(m_mesh->activateMaterial(name));
}

void KyMeshBuilder::useFaceGroup(const QString& name)
{
    requireGroup(m_mesh->activateFaceGroup(name));
}

void KyMeshBuilder::addFace(const Element& face)
{
    if (face.vertices.size() < 3)
        throw KyIOError("a face has fewer than three corners");
    check(face);
    m_mesh->addPolygon(int(face.vertices.size()), face.vertices.data(), uvsOf(face), face.flags);
}

void KyMeshBuilder::addLine(const Element& line)
{
    check(line);
    m_mesh->addPolyline(int(line.vertices.size()), line.vertices.data(), uvsOf(line), line.flags);
}

void KyMeshBuilder::check(const Element& element) const
{
    for (const int vertex : element.vertices)
        if (vertex < 0 || vertex >= vertexCount())
            throw KyIOError("a vertex index is out of range");
    // Only the upper end is tested, since a negative index stands for no UV. With four UV points,
    // -1 and 3 pass and 4 is refused.
    for (const int uv : element.uvs)
        if (uv >= uvCount())
            throw KyIOError("a UV index is out of range");
}

KyFacetMeshPtr KyMeshBuilder::finish()
{
    if (uvCount() > 0)
        m_mesh->setUVList(m_uvs);
    m_mesh->finishEdit();
    return m_mesh;
}

int kyValidUVIndex(const KyFacetMesh& mesh, int index)
{
    return mesh.getUVs() && index >= 0 && index < mesh.getUVs()->getNumValues() ? index : -1;
}
