/*
 * Subdivides a mesh uniformly with OpenSubdiv and keeps the tables, so that new vertex positions
 * can be refined without building them again. `findOrCreate` looks for a level in the topology's
 * cache and constructs it when it is absent or out of date. The constructor collects the polygons
 * in `BaseFaces`, refines them, and turns the finest level into facets and UVs once.
 * `refineVertices` then carries any set of base positions through the kept refiner, level by
 * level.
 */
#include "kycore/geometry/KyOpenSubDivCalc.h"

#include "kycore/geometry/KyMeshTopology.h"

#include <opensubdiv/far/primvarRefiner.h>
#include <opensubdiv/far/topologyDescriptor.h>

#include <cmath>
#include <limits>

namespace Far = OpenSubdiv::Far;
namespace Sdc = OpenSubdiv::Sdc;

// Defined here to keep the OpenSubdiv types out of the header.
struct KyOpenSubDivCalc::Refiner {
    std::unique_ptr<Far::TopologyRefiner> levels;
};

namespace {

/// The faces of a mesh with its polygons put together again.
struct BaseFaces {
    explicit BaseFaces(const KyFacetMesh& mesh)
    {
        const KyMap* map = mesh.getUVs();
        hasUVs = map && map->getType() == KyMap::FLOAT2_MAP;
        for (int uv = 0; hasUVs && uv < map->getNumValues(); ++uv)
            uvValues.push_back(map->getPnt2Value(uv));
        // One spare value follows the real ones, so that every corner has a valid index to hand to
        // OpenSubdiv. With 10 UVs the spare is number 10, and a corner with UV -1 or 12 gets it.
        const int missingUV = int(uvValues.size());
        uvValues.emplace_back();

        std::vector<int> faceVertices;
        std::vector<int> faceUVs;
        for (int facet = 0; facet < mesh.getNumFacets();) {
            const int span = mesh.getPolygon(facet, faceVertices, faceUVs);
            // Has to run before the face's corners are added, as it records the number of corners
            // so far. Where each corner makes one child, that is the face's first child. A quad in
            // one facet, then a pentagon in three, give 0, 4, 4, 4, and the next face starts at 9.
            firstChildren.insert(firstChildren.size(), span, int(vertices.size()));
            firstFacets.push_back(facet);
            sizes.push_back(int(faceVertices.size()));
            vertices.insert(vertices.end(), faceVertices.begin(), faceVertices.end());
            for (const int uv : faceUVs)
                uvs.push_back(uv >= 0 && uv < missingUV ? uv : missingUV);
            facet += span;
        }
    }

    // Relies on faces having at least three corners: one quad among ten triangles makes 34 corners
    // against 33.
    bool allTriangles() const { return vertices.size() == 3 * sizes.size(); }

    std::vector<int> sizes;
    std::vector<int> firstFacets;
    std::vector<int> vertices;
    std::vector<int> uvs;
    QVector<int> firstChildren; ///< One a facet.
    std::vector<KyVec2> uvValues;
    bool hasUVs;
};

/// Gives a plain vector the interface that OpenSubdiv interpolates through.
template <class Vector>
struct PrimvarRef {
    // OpenSubdiv clears a target first and then adds up its weighted sources, so a value left from
    // before would end up in the sum.
    void Clear() { value = Vector(); }
    void AddWithWeight(const Vector& source, float weight) { value += source * weight; }
    void AddWithWeight(const PrimvarRef& source, float weight) { value += source.value * weight; }

    Vector& value;
};

// Indexing returns a wrapper by value that refers to the element, so OpenSubdiv writes straight
// into the caller's array.
template <class Vector>
struct PrimvarArray {
    PrimvarRef<Vector> operator[](int index) const { return {values[index]}; }

    Vector* values;
};

std::unique_ptr<Far::TopologyRefiner> refineTopology(const BaseFaces& faces, int vertexCount,
                                                     KyFacetMesh::SubDAlgorithm algorithm, int level)
{
    Far::TopologyDescriptor::FVarChannel uvChannel;
    uvChannel.numValues = int(faces.uvValues.size());
    uvChannel.valueIndices = faces.uvs.data();

    // The descriptor holds only pointers, so `faces` and `uvChannel` have to outlive the `Create`
    // call below.
    Far::TopologyDescriptor descriptor;
    descriptor.numVertices = vertexCount;
    descriptor.numFaces = int(faces.sizes.size());
    descriptor.numVertsPerFace = faces.sizes.data();
    descriptor.vertIndicesPerFace = faces.vertices.data();
    descriptor.numFVarChannels = faces.hasUVs ? 1 : 0;
    descriptor.fvarChannels = &uvChannel;

    Sdc::SchemeType scheme = algorithm == KyFacetMesh::Bilinear ? Sdc::SCHEME_BILINEAR : Sdc::SCHEME_CATMARK;
    if (algorithm == KyFacetMesh::Loop && faces.allTriangles())
        scheme = Sdc::SCHEME_LOOP;
    Sdc::Options rules;
    // Edge-only smooths an open border through its corners, while edge-and-corner pins a border
    // vertex that belongs to a single face.
    rules.SetVtxBoundaryInterpolation(algorithm == KyFacetMesh::CatmullClarkLegacy
                                          ? Sdc::Options::VTX_BOUNDARY_EDGE_ONLY
                                          : Sdc::Options::VTX_BOUNDARY_EDGE_AND_CORNER);
    rules.SetFVarLinearInterpolation(Sdc::Options::FVAR_LINEAR_ALL);

    using Factory = Far::TopologyRefinerFactory<Far::TopologyDescriptor>;
    std::unique_ptr<Far::TopologyRefiner> levels(Factory::Create(descriptor, Factory::Options(scheme, rules)));
    if (levels) {
        Far::TopologyRefiner::UniformOptions options(level);
        // Face-varying values in the last level need its full topology, which OpenSubdiv leaves
        // out by default.
        options.fullTopologyInLastLevel = faces.hasUVs;
        levels->RefineUniform(options);
    }
    return levels;
}

/// The UVs of the finest level, followed by the base values, which the polylines still use.
KyMapPtr refineUVs(const Far::TopologyRefiner& levels, const std::vector<KyVec2>& baseValues)
{
    std::vector<KyVec2> values = baseValues;
    for (int level = 1; level <= levels.GetMaxLevel(); ++level) {
        std::vector<KyVec2> finer(levels.GetLevel(level).GetNumFVarValues());
        PrimvarArray<KyVec2> target{finer.data()};
        Far::PrimvarRefiner(levels).InterpolateFaceVarying(level, values, target);
        values = std::move(finer);
    }
    values.insert(values.end(), baseValues.begin(), baseValues.end());

    KyMapPtr uvs = new KyUVSet;
    uvs->preSize(int(values.size()));
    for (const KyVec2& value : values)
        uvs->appendPnt2Value(value);
    return uvs;
}

// Climbs one level at a time. In a mesh of quads, face 37 of level 2 comes from face 9 of level 1
// and so from base face 2.
int baseFaceOf(const Far::TopologyRefiner& levels, int face)
{
    for (int level = levels.GetMaxLevel(); level > 0; --level)
        face = levels.GetLevel(level).GetFaceParentFace(face);
    return face;
}

std::shared_ptr<KyMeshTopology> finestTopology(const Far::TopologyRefiner& levels, const BaseFaces& faces,
                                               const KyMeshTopology& base)
{
    const Far::TopologyLevel& finest = levels.GetLevel(levels.GetMaxLevel());
    // Starting from a copy carries over the polylines and both group tables; only the facets and
    // what is derived from them are replaced.
    auto topology = std::make_shared<KyMeshTopology>(base);
    topology->facets.assign(finest.GetNumFaces(), KyFacet());
    topology->facetFlags.resize(finest.GetNumFaces());
    for (int face = 0; face < finest.GetNumFaces(); ++face) {
        // A face index counts whole polygons, so it is turned into the polygon's first facet
        // before the base arrays are read.
        const int parent = faces.firstFacets[baseFaceOf(levels, face)];
        KyFacet& facet = topology->facets[face];
        facet.m_materialIdx = base.facets[parent].m_materialIdx;
        facet.m_faceGroupIdx = base.facets[parent].m_faceGroupIdx;
        facet.m_cageIdx = parent;
        topology->facetFlags[face] = base.facetFlags[parent];
        const Far::ConstIndexArray vertices = finest.GetFaceVertices(face);
        // Loop faces have three corners, and their fourth index keeps the default of `KyFacet`.
        std::copy(vertices.begin(), vertices.end(), facet.m_vertIdx);
        if (faces.hasUVs)
            std::copy_n(finest.GetFaceFVarValues(face).begin(), vertices.size(), facet.m_uvwIdx);
    }
    // Polylines keep their base UVs, which `refineUVs` puts behind the finest ones. With 400
    // finest values, UV 7 becomes 407.
    for (int& uv : topology->pointUVs)
        uv = faces.hasUVs && uv >= 0 ? uv + finest.GetNumFVarValues() : -1;
    topology->finish(finest.GetNumVertices());
    return topology;
}

} // namespace

KyOpenSubDivCalc::KyOpenSubDivCalc(const KyFacetMesh& base, const KyMeshTopology& topology, int level)
    : m_level(level), m_algorithm(base.getSubDAlgorithm()), m_baseUVs(base.getUVs()), m_refiner(new Refiner)
{
    const BaseFaces faces(base);
    // Each level quadruples the corners, and a double holds the product without overflow. 10,000
    // quads have 40,000 corners: level 7 makes about 655 million and fits, level 8 about 2.6
    // billion and is refused.
    const double finestCorners = double(faces.vertices.size()) * std::pow(4.0, level);
    if (finestCorners < std::numeric_limits<int>::max())
        m_refiner->levels = refineTopology(faces, base.getNumVertices(), m_algorithm, level);
    if (!m_refiner->levels)
        return;
    m_firstLevelOffsets = faces.firstChildren;
    m_topology = finestTopology(*m_refiner->levels, faces, topology);
    if (faces.hasUVs)
        m_uvs = refineUVs(*m_refiner->levels, faces.uvValues);
}

// The `unique_ptr` needs the complete `Refiner` to delete it, and only this file has it.
KyOpenSubDivCalc::~KyOpenSubDivCalc() = default;

std::shared_ptr<const KyOpenSubDivCalc> KyOpenSubDivCalc::findOrCreate(const KyFacetMesh& base,
                                                                       KyMeshTopology& topology, int level)
{
    // Held during construction as well, so a second thread that wants the same level waits and
    // then finds it finished.
    const std::lock_guard lock(topology.subdivisions.mutex);
    auto& entries = topology.subdivisions.entries;
    if (int(entries.size()) <= level)
        entries.resize(level + 1);
    auto& entry = entries[level];
    // The UV map is compared by address. Replacing an entry drops only the cache's share, so
    // meshes that still use the old tables keep them.
    if (!entry || entry->m_algorithm != base.getSubDAlgorithm() || entry->m_baseUVs.get() != base.getUVs())
        entry.reset(new KyOpenSubDivCalc(base, topology, level));
    // A failed entry stays in the cache without a topology, so the same request does not try
    // again.
    return entry->m_topology ? entry : nullptr;
}

// Only for tables from `findOrCreate`, which have a refiner, with a level of at least 1 and one
// position for each base vertex. Each pass reads the result of the one before.
std::vector<KyVec3> KyOpenSubDivCalc::refineVertices(const std::vector<KyVec3>& baseVertices) const
{
    const Far::TopologyRefiner& levels = *m_refiner->levels;
    std::vector<KyVec3> vertices;
    for (int level = 1; level <= m_level; ++level) {
        std::vector<KyVec3> finer(levels.GetLevel(level).GetNumVertices());
        PrimvarArray<KyVec3> target{finer.data()};
        Far::PrimvarRefiner(levels).Interpolate(level, level == 1 ? baseVertices : vertices, target);
        vertices = std::move(finer);
    }
    return vertices;
}
