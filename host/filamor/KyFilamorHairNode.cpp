/*
 * Fills the hair builder's parameter set with growth meshes and guide curves, and shows the guides
 * as polylines. growOn makes straight guides along the normals, while buildFromGuideMesh takes
 * them from given polylines. Both stop the builder's blocks, replace the meshes, set up the guide
 * roots and then write one strand per root in root order, so that one guide index serves for the
 * strand, its mesh, its vertex and its enabled flag. The builder works on the same parameter set
 * through a plain pointer, so a change to it is followed by markBuilderDirty.
 */
#include "filamor/KyFilamorHairNode.h"

#include "hairbuilder/CoreHairBuilder.h"
#include "kycore/geometry/KyFacetMesh.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyObject.h"

#include <QHash>

namespace {

// Pairs a script name with a pointer to the member it stands for, so getValues and setValue walk
// the same table and cannot disagree about a name.
struct FloatValue {
    const char* name;
    float HBParameters::*field;
};
// Needs a table of its own because the member pointer's type fixes the field type; setValue also
// converts differently for it.
struct IntValue {
    const char* name;
    int HBParameters::*field;
};

// The values that scripts read and set by name.
constexpr FloatValue floatValues[] = {
    {"hairsDensity", &HBParameters::hairsDensity},
    {"rootWidth", &HBParameters::rootWidth},
    {"tipWidth", &HBParameters::tipWidth},
    {"styleCurveSegmentLength", &HBParameters::styleCurveSegmentLength},
    {"interpolationSegmentLength", &HBParameters::interpolationSegmentLength},
    {"partingAngle", &HBParameters::partingAngle},
    {"singleGuideBase", &HBParameters::singleGuideBase},
    {"singleGuideTip", &HBParameters::singleGuideTip},
    {"singleGuideBias", &HBParameters::singleGuideBias},
    {"clumpiness1", &HBParameters::clumpiness1},
    {"clumping1Bias", &HBParameters::clumping1Bias},
    {"clumping1CurvesDensity", &HBParameters::clumping1CurvesDensity},
    {"clumpiness2", &HBParameters::clumpiness2},
    {"clumping2Bias", &HBParameters::clumping2Bias},
    {"clumping2CurvesDensity", &HBParameters::clumping2CurvesDensity},
    {"reduceLengthAmount", &HBParameters::reduceLengthAmount},
    {"randomLengthAmount", &HBParameters::randomLengthAmount},
    {"randomPitchAngle", &HBParameters::randomPitchAngle},
    {"randomRollAngle", &HBParameters::randomRollAngle},
    {"randomYawAngle", &HBParameters::randomYawAngle},
    {"scraggliness1", &HBParameters::scraggliness1},
    {"scraggle1Frequency", &HBParameters::scraggle1Frequency},
    {"scraggle1FreqRatio", &HBParameters::scraggle1FreqRatio},
    {"scraggle1FreqMult", &HBParameters::scraggle1FreqMult},
    {"scraggle1FreqDepth", &HBParameters::scraggle1FreqDepth},
    {"scraggliness2", &HBParameters::scraggliness2},
    {"scraggle2Frequency", &HBParameters::scraggle2Frequency},
    {"scraggle2FreqRatio", &HBParameters::scraggle2FreqRatio},
    {"scraggle2FreqMult", &HBParameters::scraggle2FreqMult},
    {"scraggle2FreqDepth", &HBParameters::scraggle2FreqDepth},
    {"frizzBaseAmount", &HBParameters::frizzBaseAmount},
    {"frizzTipAmount", &HBParameters::frizzTipAmount},
};
// A name should stand in just one of the two tables: setValue writes every match, and getValues
// would let the later entry replace the earlier one.
constexpr IntValue intValues[] = {
    {"hairSeed", &HBParameters::hairSeed},
    {"interpolationMode", &HBParameters::interpolationMode},
    {"clumping1Seed", &HBParameters::clumping1Seed},
    {"clumping2Seed", &HBParameters::clumping2Seed},
    {"randomLengthSeed", &HBParameters::randomLengthSeed},
    {"randomAngleSeed", &HBParameters::randomAngleSeed},
    {"scraggle1Mode", &HBParameters::scraggle1Mode},
    {"scraggle2Mode", &HBParameters::scraggle2Mode},
    {"frizzSeed", &HBParameters::frizzSeed},
};

KyVec3 toVec(const V3f& point)
{
    return {point.x, point.y, point.z};
}

} // namespace

// The builder keeps the raw pointer to the parameter set. m_parameters is declared before
// m_builder, so it is built first and destroyed last; swapping the two declarations would break
// both.
KyFilamorHairNode::KyFilamorHairNode()
    : m_parameters(std::make_unique<HBParameters>()), m_builder(std::make_unique<CoreHairBuilder>(m_parameters.get()))
{
    setName("Filamor Hair");
}

// Releases the builder while both it and the parameter set still exist; the members are destroyed
// only after this body.
KyFilamorHairNode::~KyFilamorHairNode()
{
    m_builder->release();
}

int KyFilamorHairNode::growOn(KyNode* node, double length, int points)
{
    m_builder->cancelAndDrainBlocks();
    // A copy, so that the former meshes can be put back if the node yields none.
    const HBMeshList oldMeshes = m_parameters->meshes;
    m_parameters->meshes.clear();
    m_builder->setMeshesFromNode(node);
    if (m_parameters->meshes.empty()) {
        m_parameters->setMeshes(oldMeshes);
        return 0;
    }
    m_parameters->meshEnabled.assign(m_parameters->meshes.size(), true);
    // The length is shared out over the gaps between points: length 20 with 5 points gives
    // segments of 5 and points at 0, 5, 10, 15 and 20. With points at 1 or less the divisor stays
    // 1 and each guide is a single point at its root.
    m_parameters->styleCurveSegmentLength = float(length) / float(std::max(1, points - 1));
    // Has to follow the change of meshes, since the loop below looks up its roots by the mesh and
    // vertex indices in the guide set.
    m_builder->rebuildGuideSet();

    // Straight guides of the asked-for point count along each root normal.
    HBGuideSet& guides = m_parameters->guides;
    HBCurveSet curves;
    // Strand n covers the vertices from offset n up to, but not including, offset n + 1, so the
    // list starts with 0. Two strands of 5 points give 0, 5, 10.
    curves.vertexOffsets.push_back(0);
    for (std::size_t guide = 0; guide < guides.guideMeshIndex.size(); ++guide) {
        const HBMesh& mesh = *m_parameters->meshes[guides.guideMeshIndex[guide]];
        const HBVertex& root = mesh.vertices[guides.guideVertexIndex[guide]];
        for (int point = 0; point < std::max(1, points); ++point)
            curves.vertices.push_back(root.position + root.normal * (m_parameters->styleCurveSegmentLength * point));
        curves.finishStrand();
    }
    guides.guides = std::move(curves);
    guides.guides.buildLineIndices();
    guides.guides.updateLengths();
    // An empty flag list means that every guide is active; getNumActiveGuides and showGuides both
    // read it that way.
    guides.enabled.clear();
    // Held by a QPointer, which turns null by itself once the node is deleted.
    m_fitTo = node;
    markBuilderDirty();
    showGuides();
    return int(guides.guideMeshIndex.size());
}

bool KyFilamorHairNode::buildFromGuideMesh(KyNode* fitTo, KyNode* hairNode, KyFacetMesh* guideMesh,
                                           const QVector<int>& rootVertices, const QSet<QString>& surfaces)
{
    // Each polyline needs its own entry in rootVertices, since the position in that list is the
    // polyline's index. This is checked before anything is changed.
    if (!fitTo || !guideMesh || rootVertices.size() != guideMesh->getNumPolylines())
        return false;
    m_builder->cancelAndDrainBlocks();
    m_parameters->meshes.clear();
    m_builder->setMeshesFromNode(fitTo);
    if (m_parameters->meshes.empty())
        return false;
    HBParameters& parameters = *m_parameters;
    // Only meshes whose name is among the chosen surfaces are enabled. The others stay in the
    // list, so mesh indices remain valid, but their guides are left inactive.
    parameters.meshEnabled.assign(parameters.meshes.size(), false);
    for (std::size_t mesh = 0; mesh < parameters.meshes.size(); ++mesh)
        parameters.meshEnabled[mesh] = surfaces.contains(QString::fromStdString(parameters.meshes[mesh]->name));
    parameters.initGuides(parameters.guides);
    m_fitTo = fitTo;

    // The guide points move from the hair's space into the fit node's.
    const KyMatrix3 toFitSpace =
        (hairNode ? hairNode->getWSTransform() : KyMatrix3()) * fitTo->getWSTransform().inverse();
    QHash<int, int> lineOfVertex;
    for (int line = 0; line < rootVertices.size(); ++line) {
        if (rootVertices[line] >= 0 && !lineOfVertex.contains(rootVertices[line]))
            lineOfVertex.insert(rootVertices[line], line);
    }

    HBGuideSet& guides = parameters.guides;
    HBCurveSet curves;
    curves.vertexOffsets.push_back(0);
    guides.enabled.assign(guides.guideMeshIndex.size(), false);
    for (std::size_t guide = 0; guide < guides.guideMeshIndex.size(); ++guide) {
        const std::uint32_t meshIndex = guides.guideMeshIndex[guide];
        const HBMesh& mesh = *parameters.meshes[meshIndex];
        const std::uint32_t vertex = guides.guideVertexIndex[guide];
        // The polylines are keyed by vertices of the fit node's own mesh, so the growth mesh's
        // vertex is first translated through sourceVertices. Guides whose vertices share a source
        // vertex get the same polyline.
        const auto line = lineOfVertex.constFind(int(mesh.sourceVertices[vertex]));
        if (line == lineOfVertex.constEnd() || !parameters.meshEnabled[meshIndex]) {
            // A guide without a polyline still gets a strand, of just its root point. Leaving it
            // out would shift the later strands against guideMeshIndex, guideVertexIndex and
            // enabled.
            curves.vertices.push_back(mesh.vertices[vertex].position);
        } else {
            for (const int point : guideMesh->getPolylineVertexIndices(*line))
                curves.vertices.push_back(toFitSpace.multVec(guideMesh->getVertex(point)));
            guides.enabled[guide] = true;
        }
        curves.finishStrand();
    }
    guides.guides = std::move(curves);
    guides.guides.buildLineIndices();
    guides.guides.updateLengths();
    guides.storeRestShape();
    markBuilderDirty();

    // The node shows the guide polylines with the materials of the guide mesh.
    const KyFacetMeshPtr shown = guideMesh->makeCopy();
    // An existing object keeps its shape and only gets the new mesh; if its current shape is no
    // KyFacetShape, the display stays as it is. Without an object, a mesh node is made around this
    // node.
    if (getObject()) {
        if (auto* shape = qobject_cast<KyFacetShape*>(getObject()->getCurrentShape()))
            shape->setFacetMesh(shown.get());
    } else {
        KyFacetShape::createMeshNode(getName(), shown.get(), this);
    }
    return true;
}

int KyFilamorHairNode::getNumGuides() const
{
    return int(m_parameters->guides.guides.strandCount());
}

int KyFilamorHairNode::getNumActiveGuides() const
{
    const HBGuideSet& guides = m_parameters->guides;
    if (guides.enabled.empty())
        return getNumGuides();
    return int(std::count(guides.enabled.begin(), guides.enabled.end(), true));
}

QStringList KyFilamorHairNode::getGrowthMeshNames() const
{
    QStringList names;
    // A null mesh gives an empty name, so that positions in the result match the mesh indices.
    for (const auto& mesh : m_parameters->meshes)
        names.append(mesh ? QString::fromStdString(mesh->name) : QString());
    return names;
}

QVariantList KyFilamorHairNode::getGuidePoints(int guide) const
{
    const HBCurveSet& curves = m_parameters->guides.guides;
    QVariantList points;
    // An index out of range gives an empty list. The check also guarantees that the offset at
    // guide + 1, read below, exists.
    if (guide < 0 || std::size_t(guide) >= curves.strandCount())
        return points;
    for (std::uint32_t vertex = curves.vertexOffsets[guide]; vertex < curves.vertexOffsets[guide + 1]; ++vertex) {
        const V3f& point = curves.vertices[vertex];
        points.append(QVariantList{point.x, point.y, point.z});
    }
    return points;
}

QVariantMap KyFilamorHairNode::getValues() const
{
    QVariantMap values;
    for (const auto& [name, field] : floatValues)
        values.insert(name, double(m_parameters.get()->*field));
    for (const auto& [name, field] : intValues)
        values.insert(name, m_parameters.get()->*field);
    return values;
}

// Whole-number fields drop the fraction, so 2.9 is stored as 2. An unknown name changes no field,
// but the builder is marked dirty all the same.
void KyFilamorHairNode::setValue(const QString& name, double value)
{
    for (const auto& [valueName, field] : floatValues) {
        if (name == valueName)
            m_parameters.get()->*field = float(value);
    }
    for (const auto& [valueName, field] : intValues) {
        if (name == valueName)
            m_parameters.get()->*field = int(value);
    }
    markBuilderDirty();
}

void KyFilamorHairNode::parametersChanged()
{
    // Counts only calls of this method; setValue marks the builder dirty without raising the
    // count.
    ++m_changes;
    markBuilderDirty();
}

// Blocks are stopped before the caches are emptied, so that none of them is still working from old
// data when the flags go up. All flags are raised because the callers do not say which part
// changed.
void KyFilamorHairNode::markBuilderDirty()
{
    m_builder->cancelAndDrainBlocks();
    m_builder->clearCaches();
    for (std::atomic<bool>* flag : {&m_builder->chunkPlanDirty, &m_builder->rootsDirty, &m_builder->previewCurvesDirty,
                                    &m_builder->curveMeshesDirty, &m_builder->styleDirty, &m_builder->mapsDirty,
                                    &m_builder->clump1Dirty, &m_builder->clump2Dirty, &m_builder->tweakDirty})
        *flag = true;
}

void KyFilamorHairNode::showGuides()
{
    const HBGuideSet& guides = m_parameters->guides;
    const HBCurveSet& curves = guides.guides;
    const KyFacetMeshPtr mesh(new KyFacetMesh);
    mesh->setUVList(new KyUVSet);
    for (std::size_t guide = 0; guide < curves.strandCount(); ++guide) {
        // The flags are consulted only when there are any, since an empty list means all guides
        // are shown.
        if (!guides.enabled.empty() && !HB::isSet(guides.enabled, guide))
            continue;
        std::vector<int> points;
        for (std::uint32_t vertex = curves.vertexOffsets[guide]; vertex < curves.vertexOffsets[guide + 1]; ++vertex) {
            // Each vertex is added together with one UV, so both lists share their indices and
            // addPolyline can take the same array for points and UVs.
            points.push_back(mesh->addVertex(toVec(curves.vertices[vertex])));
            mesh->getUVs()->appendPnt2Value({0, 0});
        }
        // A single point makes no line, as with guides grown with one point.
        if (points.size() < 2)
            continue;
        // Set anew for each guide, so its polyline lands in the material group named after its
        // growth mesh.
        mesh->activateMaterial(QString::fromStdString(m_parameters->meshes[guides.guideMeshIndex[guide]]->name));
        mesh->addPolyline(int(points.size()), points.data(), points.data());
    }
    mesh->finishEdit();
    if (getObject()) {
        if (auto* shape = qobject_cast<KyFacetShape*>(getObject()->getCurrentShape()))
            shape->setFacetMesh(mesh.get());
    } else {
        KyFacetShape::createMeshNode(getName(), mesh.get(), this);
    }
}
