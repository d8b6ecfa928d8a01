/*
 * Joins a figure's mesh and those of the figures grafted to it, at any depth, into one mesh to
 * draw or render. The graft lists live in properties, whose handlers parse them into m_graft.
 * currentWeld gathers the shapes that take part, keeps the weld of their base meshes in m_weld and
 * rebuilds it when m_members no longer matches. doAssemblyFinalize puts the current poses into a
 * copy of that weld and subdivides it. Material and facet queries go through the same weld, so
 * that their numbers agree with it.
 */
#include "kycore/scene/KyGraftingFigureShape.h"

#include "kycore/properties/KyStringProperty.h"
#include "kycore/scene/KyFigure.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyRenderMgr.h"

namespace {

/// A graft is kept in private properties, so that it is saved, duplicated and undone like any other setting.
constexpr struct {
    const char* name;
    QVector<int> KyGraft::*indices;
} graftLists[] = {
    {"Graft Vertices", &KyGraft::ownVertices},
    {"Graft Target Vertices", &KyGraft::targetVertices},
    {"Graft Hidden Facets", &KyGraft::hiddenFacets},
};

QString joinIndices(const QVector<int>& indices)
{
    QStringList words;
    for (const int index : indices)
        words.append(QString::number(index));
    return words.join(' ');
}

/// What is no number gives -1, which fits no mesh.
QVector<int> splitIndices(const QString& text)
{
    QVector<int> indices;
    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) {
        bool isNumber = false;
        const int index = word.toInt(&isNumber);
        // A bad word keeps its place, so the pairs after it still line up with the other list: "3
        // x 7" gives 3, -1, 7.
        indices.append(isNumber ? index : -1);
    }
    return indices;
}

/// In world space. A graft whose modifiers change its topology can only be placed, not deformed.
KyVertexMeshPtr poseOf(const KyFacetShape& graft)
{
    const KyNode& node = *graft.getNode();
    KyVertexMeshPtr pose = node.getObject()->getDeformedGeom();
    // The weld is built from the base mesh, so a pose with another number of vertices could not be
    // matched to it by index.
    if (!pose || pose->getNumVertices() != graft.getFacetMesh()->getNumVertices()) {
        pose = graft.getModifiableGeom();
        pose->transform(KyMatrix3::translation(-node.getOrigin()) * node.getWSTransform());
    }
    return pose;
}

} // namespace

bool KyGraftingFigureShape::Member::operator==(const Member& other) const
{
    // The mesh is compared by its id, so a new mesh that happens to reuse an old address still
    // counts as a change.
    return shape == other.shape && meshId == other.meshId && part.target == other.part.target &&
           part.graft == other.part.graft;
}

KyGraftingFigureShape::KyGraftingFigureShape()
{
    createGraftProperties();
}

KyGraftingFigureShape::KyGraftingFigureShape(const KyGraftingFigureShape* source, KyElementDuplicateContext* context)
    : KyFacetShape(source, context)
{
    createGraftProperties();
}

KyElement* KyGraftingFigureShape::createElementCopy(KyElementDuplicateContext* context) const
{
    return new KyGraftingFigureShape(this, context);
}

KyGraftingFigureShape* KyGraftingFigureShape::of(const KyNode* node)
{
    return qobject_cast<KyGraftingFigureShape*>(getCurrentShapeForNode(node));
}

void KyGraftingFigureShape::createGraftProperties()
{
    for (const auto& list : graftLists) {
        // Created in the order of graftLists, because setGraft finds each property by its index in
        // that table.
        auto* property = m_graftProperties.emplace_back(new KyStringProperty(list.name, false));
        addPrivateProperty(property);
        connect(property, &KyProperty::currentValueChanged, this, [this, property, indices = list.indices] {
            // The property holds the setting and m_graft is only its parsed form, so a change must
            // go through the property or the two drift apart.
            m_graft.*indices = splitIndices(property->getValue());
            emit geometryChanged();
        });
    }
    // The object passes a change on only while its cache is fresh, which that of a graft-to-be need not be.
    connect(this, &KyShape::geometryChanged, this, [this] {
        if (auto* figure = qobject_cast<KyFigure*>(getNode()))
            figure->invalidateWeldPartners();
    });
}

KyError KyGraftingFigureShape::setGraft(const QVector<int>& ownVertices, const QVector<int>& targetVertices,
                                        const QVector<int>& hiddenTargetFacets)
{
    // Checked before any property is touched, so a mismatch leaves the old graft whole. The two
    // lists are pairs: entry i of one belongs to entry i of the other.
    if (ownVertices.size() != targetVertices.size())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    const KyGraft graft{ownVertices, targetVertices, hiddenTargetFacets};
    // Each property announces its own change, so receivers can run while only some of the three
    // lists are new.
    for (std::size_t list = 0; list < std::size(graftLists); ++list)
        m_graftProperties[list]->setValue(joinIndices(graft.*graftLists[list].indices));
    return KY_NO_ERROR;
}

QList<const KyGraftingFigureShape*> KyGraftingFigureShape::directGrafts() const
{
    const auto* figure = qobject_cast<KyFigure*>(getNode());
    // A shape that is not the current one of its figure takes no grafts.
    if (of(figure) != this)
        return {};
    QList<const KyGraftingFigureShape*> grafts;
    for (const KySkeleton* follower : figure->getFollowers()) {
        const auto* graft = qobject_cast<const KyFigure*>(follower);
        // The answer depends on whether a render is running, so the same figure can have other
        // members in a render than in the viewport.
        if (graft && (kyIsRendering() ? graft->willGraftInRender() : graft->willGraftInDraw()))
            grafts.append(of(graft));
    }
    return grafts;
}

void KyGraftingFigureShape::collectMembers(int target, std::vector<Member>& members) const
{
    // The index is taken before the push, so it is this shape's own place and the target number
    // for its grafts. If T has grafts A and B, and A has graft C, the list is T (target -1), A
    // (0), C (1), B (0); a target thus comes before its grafts.
    const int index = int(members.size());
    members.push_back({this, getFacetMesh()->getUniqueId(), {getFacetMesh(), target, m_graft}});
    for (const KyGraftingFigureShape* graft : directGrafts())
        graft->collectMembers(index, members);
}

const KyMeshWeld* KyGraftingFigureShape::currentWeld() const
{
    if (!hasAssemblyGeometry())
        return nullptr;
    std::vector<Member> members;
    collectMembers(-1, members);
    // The members are gathered on every call, but the costly weld is made anew only if a shape,
    // mesh, target or graft differs. A change of pose alone keeps it. With a graft there are at
    // least two members, so the first call finds the empty m_members different and fills m_weld.
    if (members != m_members) {
        m_members = std::move(members);
        std::vector<KyMeshWeld::Part> parts;
        for (const Member& member : m_members)
            parts.push_back(member.part);
        m_weld.emplace(parts);
    }
    // Set on each call, because the algorithm is not part of the comparison above and can change
    // while the weld stays.
    m_weld->getMesh()->setSubDAlgorithm(getFacetMesh()->getSubDAlgorithm());
    return &*m_weld;
}

bool KyGraftingFigureShape::hasAssemblyGeometry() const
{
    return !directGrafts().isEmpty();
}

KyVertexMesh* KyGraftingFigureShape::getAssemblyGeometry() const
{
    const KyMeshWeld* weld = currentWeld();
    return weld ? weld->getMesh() : nullptr;
}

void KyGraftingFigureShape::doAssemblyFinalize(KyNode& node, KyVertexMesh& geometry, KyVertexMesh& assembly,
                                               bool allowResolutionChange, bool rendering)
{
    auto* welded = qobject_cast<KyFacetMesh*>(&assembly);
    const auto* own = qobject_cast<KyFacetMesh*>(&geometry);
    if (!welded || !own)
        return;
    const KyMeshWeld* weld = currentWeld();
    // If this figure's modifiers changed the counts of its mesh, the weld's indices no longer
    // apply to it, and the figure is given without its grafts.
    if (weld && own->hasSameCounts(*getFacetMesh())) {
        welded->copyFrom(*weld->getMesh());
        weld->setPose(0, *own, *welded);
        // Part 0 is this figure, whose built geometry was passed in. The poses of the others are
        // fetched here and go into the copy, so the cached weld keeps its base pose.
        for (int part = 1; part < int(m_members.size()); ++part)
            weld->setPose(part, *poseOf(*m_members[part].shape), *welded);
    } else {
        welded->copyFrom(*own);
    }
    // Subdivided after welding, so that the seams are treated as one surface, at this figure's
    // levels and not those of its grafts.
    doFinalize(node, *welded, allowResolutionChange, rendering);
}

int KyGraftingFigureShape::findAssemblyMaterialIndex(const KyMaterial* material) const
{
    const KyMeshWeld* weld = currentWeld();
    if (!weld)
        return KyFacetShape::findAssemblyMaterialIndex(material);
    // A null material matches nothing and gives -1. Where several groups share a material, the
    // first one is returned.
    for (int group = 0; material && group < weld->getMesh()->getNumMaterialGroups(); ++group) {
        if (getAssemblyMaterial(group) == material)
            return group;
    }
    return -1;
}

KyMaterial* KyGraftingFigureShape::getAssemblyMaterial(int group) const
{
    const KyMeshWeld* weld = currentWeld();
    // Goes from the last part down and relies on offsets that grow with the part number, so the
    // first offset not above the group marks its owner. With offsets 0, 4 and 6, group 5 is group
    // 1 of part 1. Groups below the offset of part 1 are this shape's own, as are all when there
    // is no weld.
    for (int part = weld ? int(m_members.size()) - 1 : 0; part > 0; --part) {
        if (group >= weld->getMaterialOffset(part))
            return m_members[part].shape->getMaterial(group - weld->getMaterialOffset(part));
    }
    return getMaterial(group);
}

bool KyGraftingFigureShape::findFacetMapForGraft(const KyNode* member, int& facetOffset) const
{
    const KyMeshWeld* weld = currentWeld();
    for (int part = 0; weld && part < int(m_members.size()); ++part) {
        // facetOffset is written only on a match; otherwise the caller's value stays.
        if (m_members[part].shape == of(member)) {
            facetOffset = weld->getFacetOffset(part);
            return true;
        }
    }
    return false;
}

QVector<int> KyGraftingFigureShape::getOrignalToWeldMeshMap() const
{
    // Only direct grafts count, because a graft's hidden facets are numbered in the mesh of its
    // own target; those of a graft on a graft refer to another mesh.
    QVector<int> hiddenFacets;
    for (const KyGraftingFigureShape* graft : directGrafts())
        hiddenFacets += graft->m_graft.hiddenFacets;
    return KyMeshWeld::mapKeptFacets(getFacetMesh() ? getFacetMesh()->getNumFacets() : 0, hiddenFacets);
}
