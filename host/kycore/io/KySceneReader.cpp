/*
 * Rebuilds a scene from its JSON records in two phases, build and commit. Building makes a
 * detached node for each node record, joins parents to children, then fills in objects, shapes,
 * modifiers and other contents, since these name nodes by their place in the file. Links come
 * later still, because they find elements by ids that are collected while the contents are read.
 * Faults are thrown as exceptions, and the reader's destructor then deletes what has no other
 * owner. Committing swaps the nodes into the live scene and applies the timeline, selection and
 * engine properties held back until then.
 */
#include "kycore/base/KyUndoStack.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyJsonRecord.h"
#include "kycore/io/KyMeshBuilder.h"
#include "kycore/io/KyMeshIO.h"
#include "kycore/io/KyPropertyIO.h"
#include "kycore/io/KySceneFile.h"
#include "kycore/properties/KyController.h"
#include "kycore/properties/KyNumericProperty.h"
#include "kycore/scene/KyApp.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyMorph.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/scene/KySelectionMap.h"
#include "kycore/scene/KySimulationEngine.h"
#include "kycore/scene/KySimulationMgr.h"
#include "kycore/scene/KySkeleton.h"
#include "kycore/scene/KySkinBinding.h"
#include "kycore/script/KyClassFactory.h"

#include <QFileInfo>

namespace {

/// `what` says what the member is and should be, as in "0, but should be above 0".
void require(bool valid, const KyJsonRecord& record, const QString& member, const QString& what = {})
{
    // Callers index or dereference right after this check, so they count on refuse to leave by an
    // exception.
    if (!valid)
        record.refuse(member, what);
}

// Turns an error code into an exception that names the element by its label, so that a failing
// step ends the whole load.
void requireSuccess(KyError result, const KyElement& element)
{
    if (result != KY_NO_ERROR)
        throw KyIOError(QString("reading \"%1\": %2").arg(element.getLabel(), getErrorMessage(result)));
}

// The new element comes back as a raw pointer that nothing else holds yet, so each caller has to
// hand it to an owner before the next step that can throw.
template <class Element>
Element* createByClass(const KyJsonRecord& record)
{
    const auto className = record.get<QString>("class");
    auto* element = kyCreateInstance<Element>(className);
    if (!element)
        throw KyIOError(
            QString("\"%1\" is not a known class of %2").arg(className, Element::staticMetaObject.className()));
    return element;
}

/// Null for a record that is made by its class.
template <class IO>
IO* ioOf(const KyJsonRecord& record)
{
    // Two cases give null here. Without an IO the check passes and the caller falls back to the
    // class name; with an IO of the wrong kind, such as a modifier's type on a node record, the
    // record is refused.
    auto* io = qobject_cast<IO*>(record.io());
    require(io || !record.io(), record, "type", "a type of another kind of element");
    return io;
}

// Morphs and skin bindings both take their size from here, so the range is checked before anything
// is allocated by it. Both limits are allowed.
int readVertexCount(const KyJsonRecord& record)
{
    const int count = record.get<int>("vertex_count");
    require(
        count >= 0 && count <= KY_MAX_VERTEX_COUNT, record, "vertex_count",
        QString("%1, but should be from 0 to %2").arg(QString::number(count), QString::number(KY_MAX_VERTEX_COUNT)));
    return count;
}

// The array is flat, with four numbers a delta: a vertex index and then the offset on three axes.
// For example, [7, 0, 0.5, 0] moves vertex 7 by 0.5 along the second axis.
KyMorphDeltas readDeltas(const KyJsonRecord& record)
{
    const std::vector<double>& numbers = record.numbers("deltas", 4);
    QVector<KyMorphDelta> list;
    // Reads up to i + 3 without a test of its own, so it relies on the group size of 4 passed to
    // numbers.
    for (std::size_t i = 0; i < numbers.size(); i += 4) {
        KyMorphDelta delta{record.toInt(numbers[i], "deltas"), {}};
        for (int axis = 0; axis < 3; ++axis)
            delta.delta[axis] = record.toFloat(numbers[i + 1 + axis], "deltas");
        list += delta;
    }
    KyMorphDeltas deltas;
    deltas.setTargetVertexCount(readVertexCount(record));
    deltas.addDeltas(list);
    return deltas;
}

// Takes pairs of a vertex and its weight, so the file needs to list just the affected vertices.
// When a vertex is listed twice the later weight stays: [3, 100, 3, 200] leaves vertex 3 at 200.
KyWeightMapPtr readSkinWeights(const KyJsonRecord& binding, int vertexCount)
{
    const KyWeightMapPtr map = new KyWeightMap(vertexCount);
    const std::vector<double>& pairs = binding.numbers("weights", 2);
    for (std::size_t i = 0; i < pairs.size(); i += 2) {
        // Tested as doubles, before the casts below, because converting an out-of-range double to
        // an integer is undefined. A NaN fails the comparisons and is refused too.
        require(pairs[i] >= 0 && pairs[i] < vertexCount && pairs[i + 1] >= 0 && pairs[i + 1] <= KyWeightMap::fullWeight,
                binding, "weights",
                QString("an array with the pair [%1, %2], but should pair a vertex below %3 with a weight from 0 to %4")
                    .arg(KyAssetFile::numberText(pairs[i]), KyAssetFile::numberText(pairs[i + 1]),
                         QString::number(vertexCount), QString::number(KyWeightMap::fullWeight)));
        map->getWeights()[int(pairs[i])] = std::uint16_t(pairs[i + 1]);
    }
    return map;
}

/// Builds the file's nodes outside the scene, where a fault in the file can do no harm, and then swaps them in.
class SceneReader
{
public:
    /// `folder` is the scene file's, against which relative paths are resolved.
    SceneReader(const KyJsonRecord& root, QString folder) : m_root(root), m_folder(std::move(folder)) {}
    /// Deletes the nodes that have not reached the scene.
    ~SceneReader()
    {
        // A node with a parent is left to that parent. The QPointer is null for a node that was
        // deleted in the meantime, for instance along with another one earlier in this loop.
        for (const QPointer<KyNode>& node : m_nodes)
            if (node && !node->isInScene() && !node->getNodeParent())
                delete node;
    }
    Q_DISABLE_COPY(SceneReader)

    void build()
    {
        // The format and timeline are checked before any node is made, so an unsuitable file is
        // refused early.
        checkFormat();
        readTimeline();
        // readNode appends one node a record or throws, so m_nodes[i] belongs to nodes[i] in the
        // loops below.
        const std::vector<KyJsonRecord>& nodes = m_root.records("nodes");
        for (const KyJsonRecord& record : nodes)
            readNode(record);
        // Needs all nodes to exist, as a child may stand later in the file than its parent.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            readChildren(nodes[i], *m_nodes[i]);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            readNodeContents(nodes[i], *m_nodes[i]);
        // Goes through nodeAt, so -1 is refused here, unlike in the references that may be null.
        for (const int index : m_root.integers("selection"))
            m_selection += &nodeAt(index, m_root, "selection");
        rehearseEngines();
        // Has to follow the contents: readElement registers objects, shapes, materials, providers
        // and modifiers as well as nodes, and a link may name any of them.
        readLinks();
        // Runs one pass over all elements before the next begins. With elements A and B the order
        // is resolve A, resolve B, finalize A, finalize B, so finalizing can count on resolved
        // neighbours.
        for (const auto pass : {&KyAssetExtraObjectIO::resolveInstance, &KyAssetExtraObjectIO::finalizeInstance})
            for (const auto& [io, element] : m_pluginElements)
                requireSuccess((io->*pass)(element), *element);
    }

    /// Cannot fail after `build`.
    void commit()
    {
        // Once the nodes are in the scene, the destructor leaves them alone. The selection below
        // has to wait for this step.
        kyScene->replaceNodes(QList<KyNode*>(m_nodes.begin(), m_nodes.end()));
        kyScene->setTimeStep(m_timeStep);
        kyScene->setPlayRange(m_playRange.getStart(), m_playRange.getEnd());
        kyScene->setTime(m_time);
        for (KyNode* node : m_selection)
            kyScene->selectNode(node);
        // Applies to the live elements the same records that rehearseEngines has already read once
        // without an error.
        for (const auto& [record, element] : m_engineElements)
            kyReadProperties(*record, *element, m_folder);
        // Comes last, so that the changes made above do not count as unsaved ones.
        kyScene->markSaved();
    }

private:
    void checkFormat() const
    {
        // Tested before the version, since a "version" member in some other kind of JSON file
        // would mean nothing here.
        if (m_root.values().value("format") != KY_SCENE_FILE_FORMAT)
            throw KyIOError("it is not a scene file");
        // An equal or older version passes, and no later step looks at the version again.
        if (m_root.get<int>("version") > KY_SCENE_FILE_VERSION)
            throw KyIOError("it was written by a newer version");
    }

    void readTimeline()
    {
        // The values are kept in members, so the live timeline stays as it is if a later record is
        // refused.
        m_time = m_root.get<KyTime>("time");
        m_timeStep = m_root.get<KyTime>("time_step");
        m_playRange = {m_root.get<KyTime>("play_start"), m_root.get<KyTime>("play_end")};
        require(m_timeStep > 0, m_root, "time_step", QString("%1, but should be above 0").arg(m_timeStep));
        // Equal ends pass and give a range of a single time.
        require(m_playRange.getStart() <= m_playRange.getEnd(), m_root, "play_end",
                QString("%1, but should not be before \"play_start\", %2")
                    .arg(QString::number(m_playRange.getEnd()), QString::number(m_playRange.getStart())));
    }

    // With three nodes, 0 to 2 are valid. The record and member serve just to say in the message
    // where the bad index stands.
    KyNode& nodeAt(int index, const KyJsonRecord& record, const QString& member) const
    {
        require(index >= 0 && std::size_t(index) < m_nodes.size(), record, member,
                QString("%1, but should name one of the %2 nodes from 0").arg(index).arg(m_nodes.size()));
        return *m_nodes[index];
    }

    /// Null for -1 and for an absent member.
    template <class Node>
    Node* readNodeReference(const KyJsonRecord& record, const QString& member) const
    {
        // The writer gives -1 for a null node and for one it left out. Any other negative number
        // goes on to nodeAt and is refused.
        const int index = record.get<int>(member, -1);
        if (index == -1)
            return nullptr;
        auto* node = qobject_cast<Node*>(&nodeAt(index, record, member));
        require(node, record, member,
                QString("%1, but should name a %2").arg(QString::number(index), Node::staticMetaObject.className()));
        return node;
    }

    // The common part of nodes, objects, shapes, materials, providers and modifiers. The element
    // must already exist, and it must outlive build, because its plain pointer is queued for the
    // plug-in passes.
    void readElement(const KyJsonRecord& record, KyElement& element)
    {
        const auto name = record.get<QString>("name");
        element.setName(name);
        // The writer leaves the label out when it equals the name, so the name is the fallback.
        if (const auto label = record.get<QString>("label", name); label != element.getLabel())
            element.setLabel(label);
        kyReadProperties(record, element, m_folder);
        if (KyAssetExtraObjectIO* io = record.io()) {
            // The IO is applied after the properties are read, and the element is then queued for
            // the resolve and finalize passes at the end of build.
            requireSuccess(io->applyRead(&element), element);
            m_pluginElements.emplace_back(io, &element);
        }
        if (record.has("asset"))
            element.setAssetUri(KyUri(record.get<QString>("asset")), record.get<bool>("asset_encrypted"));
        // Inserting replaces an earlier entry with the same id, so links find the element that was
        // read last.
        m_elements.insert(record.get<int>("id", -1), &element);
    }

    void readNode(const KyJsonRecord& record)
    {
        auto* io = ioOf<KyExtraNodeIO>(record);
        KyNode* node = io ? io->createInstance() : createByClass<KyNode>(record);
        require(node, record, "type", "a type of another kind of element");
        // Stored before the rest is read, so that the destructor can delete the node if a member
        // below is refused.
        m_nodes.emplace_back(node);
        readElement(record, *node);
        node->setOrigin(record.get<KyVec3>("origin"));
        node->setEndPoint(record.get<KyVec3>("end_point"));
        node->setPresentation(kyReadPresentation(record));
    }

    void readChildren(const KyJsonRecord& record, KyNode& node) const
    {
        for (const int index : record.integers("children")) {
            KyNode& child = nodeAt(index, record, "children");
            // A child listed twice by one parent ends here too: for [4, 4], node 4 already has a
            // parent at the second entry. Cycles show up as an error from addNodeChild.
            if (child.getNodeParent() || node.addNodeChild(&child) != KY_NO_ERROR)
                throw KyIOError(QString("\"%1\" has two parents or is part of a parent cycle").arg(child.getLabel()));
        }
    }

    void readNodeContents(const KyJsonRecord& record, KyNode& node)
    {
        if (auto* skeleton = qobject_cast<KySkeleton*>(&node)) {
            // A null target is passed on as well, for a skeleton that follows nothing.
            if (skeleton->setFollowTarget(readNodeReference<KySkeleton>(record, "follow_target")) != KY_NO_ERROR)
                throw KyIOError(QString("\"%1\" is part of a follow cycle").arg(node.getLabel()));
            skeleton->getFollowingProjectionOptionsObject()->setProperty("disableMorphProjection",
                                                                         record.get<bool>("disable_morph_projection"));
        }
        // The map is asked for inside the loop, so a node without pairs does not get one. A pair
        // may have a null node, written as -1.
        for (const KyJsonRecord& pair : record.records("selection_map"))
            node.createSelectionMap()->addPair(pair.get<QString>("face_group"),
                                               readNodeReference<KyNode>(pair, "node"));
        if (const KyJsonRecord* object = record.record("object")) {
            // Attached to the node before its contents are read, as a bare pointer would be lost
            // if readObject threw.
            node.setObject(createByClass<KyObject>(*object));
            readObject(*object, *node.getObject());
        }
    }

    void readObject(const KyJsonRecord& record, KyObject& object)
    {
        readElement(record, object);

        // The shape that is added first becomes the current one; the others are put around it.
        const std::vector<KyJsonRecord>& shapes = record.records("shapes");
        // Each index is capped by the number of shapes already there. For shapes A, B, C with B
        // current, B goes in at min(1, 0) = 0, then A at 0, then C at min(2, 2) = 2, which
        // restores the file's order.
        for (const bool current : {true, false})
            for (std::size_t index = 0; index < shapes.size(); ++index)
                if (shapes[index].get<bool>("current") == current)
                    readShape(shapes[index], object, std::min(int(index), object.getNumShapes()));

        // Modifiers come after the shapes because a skin binding's vertex count is checked against
        // the current shape's mesh.
        for (const KyJsonRecord& modifier : record.records("modifiers"))
            readModifier(modifier, object);
    }

    void readShape(const KyJsonRecord& record, KyObject& object, int index)
    {
        auto* shape = createByClass<KyFacetShape>(record);
        object.addShape(shape, index);
        readElement(record, *shape);
        for (const KyJsonRecord& materialRecord : record.records("materials")) {
            // The pointer type owns the material until the shape has it, so a refused record
            // leaves nothing behind.
            const KyMaterialPtr material = createByClass<KyMaterial>(materialRecord);
            readElement(materialRecord, *material);
            // Can be tested just now, because the material gets its name in readElement.
            require(!shape->findMaterial(material->getName()), materialRecord, "name",
                    QString("\"%1\", which an earlier material of the shape has").arg(material->getName()));
            requireSuccess(shape->addMaterial(material), *material);
        }
        if (const KyJsonRecord* mesh = record.record("mesh"))
            shape->setFacetMesh(kyReadMesh(*mesh));
        for (const KyJsonRecord& provider : record.records("providers"))
            readProvider(provider, *shape);
    }

    void readProvider(const KyJsonRecord& record, KyShape& shape)
    {
        auto* io = ioOf<KyExtraSimulationSettingsProviderIO>(record);
        const KySimulationSettingsProviderPtr provider =
            io ? io->createProvider(record.get<QString>("name"))
               : KySimulationSettingsProviderPtr(createByClass<KySimulationSettingsProvider>(record));
        const auto group = record.get<QString>("group");
        require(provider, record, "type", "a type of another kind of element");
        // The group is the key by which the shape finds a provider, so a second one under it could
        // not be told from the first.
        require(!shape.findSimulationSettingsProvider(group), record, "group",
                QString("\"%1\", which an earlier provider of the shape has").arg(group));
        // The provider gets its state before the shape does, so the shape never holds one that was
        // half read.
        readElement(record, *provider);
        requireSuccess(shape.insertSimulationSettingsProvider(group, provider), *provider);
    }

    /// A skin binding's maps have one weight a vertex of its object's mesh, so that mesh bounds its count.
    static int readSkinVertexCount(const KyJsonRecord& record, const KyObject& object)
    {
        const int count = readVertexCount(record);
        const auto* shape = qobject_cast<const KyFacetShape*>(object.getCurrentShape());
        // Without a mesh the limit is 0, so just an empty binding passes. With a mesh of 100
        // vertices, counts of 80 and 100 pass and 101 is refused.
        const int meshVertices = shape && shape->getFacetMesh() ? shape->getFacetMesh()->getNumVertices() : 0;
        if (count > meshVertices)
            throw KyIOError(
                QString("the skin binding \"%1\" has a \"vertex_count\" of %2 for a mesh of %3 vertices")
                    .arg(record.get<QString>("name"), QString::number(count), QString::number(meshVertices)));
        return count;
    }

    static KyModifier* addHostModifier(const KyJsonRecord& record, KyObject& object)
    {
        // A skin binding needs its vertex count when it is constructed, so it cannot be made by
        // class name like the others.
        const bool isSkin = record.get<QString>("class") == KySkinBinding::staticMetaObject.className();
        std::unique_ptr<KyModifier> modifier(isSkin ? new KySkinBinding(readSkinVertexCount(record, object))
                                                    : createByClass<KyModifier>(record));
        // Set before the modifier is added, so that the object sees the section when it takes it.
        // Without the member the modifier keeps its own.
        modifier->setPreferredModifierStackSectionID(
            record.get<int>("section", modifier->getPreferredModifierStackSectionID()));
        // The unique_ptr keeps ownership until the object has accepted the modifier; if it is
        // refused, the exception deletes it.
        requireSuccess(object.addModifier(modifier.get()), *modifier);
        return modifier.release();
    }

    void readModifier(const KyJsonRecord& record, KyObject& object)
    {
        auto* io = ioOf<KyExtraModifierIO>(record);
        KyModifier* modifier =
            io ? io->createInstance(record.get<QString>("name"), &object) : addHostModifier(record, object);
        require(modifier, record, "type", "a type of another kind of element");
        readElement(record, *modifier);

        if (auto* morph = qobject_cast<KyMorph*>(modifier))
            morph->setDeltas(readDeltas(record));
        // The skin's own vertex count sizes each weight map and bounds the vertices that the pairs
        // may name.
        if (auto* skin = qobject_cast<KySkinBinding*>(modifier))
            for (const KyJsonRecord& binding : record.records("bindings"))
                requireSuccess(skin->addBoneBinding(readNodeReference<KyBone>(binding, "bone"),
                                                    readSkinWeights(binding, skin->getTargetVertexCount())),
                               *skin);
    }

    /// The engines' elements are the live ones, so their records are first tried on stand-ins.
    void rehearseEngines()
    {
        for (const KyJsonRecord& engineRecord : m_root.records("engines")) {
            KySimulationEngine* engine =
                kyApp->getSimulationMgr()->findSimulationEngine(engineRecord.get<QString>("class"));
            // A scene may name an engine that is not present here; its records are passed over and
            // the rest still loads.
            if (!engine)
                continue;
            KyElementList list;
            const KyElementList elements = engine->getSimulationElements(list);
            const std::vector<KyJsonRecord>& records = engineRecord.records("elements");
            // Records and elements are paired by position, as they have no ids. With five records
            // and three elements, the last two records are ignored.
            for (int i = 0; i < std::min(elements.size(), int(records.size())); ++i) {
                KyElement standIn;
                for (const KyProperty* property : elements[i]->getPropertyList())
                    standIn.addProperty(property->duplicate());
                kyReadProperties(records[i], standIn, m_folder);
                // Points into the records held by m_root, which therefore must stay in place until
                // commit has used them.
                m_engineElements.emplace_back(&records[i], elements[i]);
            }
        }
    }

    // The prefix picks the end of the link: an empty one reads "element" and "property", while
    // "source_" reads "source_element" and "source_property".
    KyNumericProperty& linkedProperty(const KyJsonRecord& link, const QString& prefix) const
    {
        const int id = link.get<int>(prefix + "element");
        // An unknown id gives a null pointer, which the next line refuses.
        const KyElement* element = m_elements.value(id);
        require(element, link, prefix + "element", QString("%1, but should be the \"id\" of an element").arg(id));
        const auto name = link.get<QString>(prefix + "property");
        auto* property = qobject_cast<KyNumericProperty*>(element->findProperty(name));
        require(property, link, prefix + "property",
                QString("\"%1\", but should name a numeric property of the element").arg(name));
        return *property;
    }

    void readLinks() const
    {
        for (const KyJsonRecord& link : m_root.records("links")) {
            KyNumericProperty& property = linkedProperty(link, {});
            KyNumericProperty& source = linkedProperty(link, "source_");
            // The presence of "operation" tells the two kinds of link apart. Without it the
            // property simply follows its source; with it a missing scalar counts as 1.
            const KyError result = link.has("operation")
                                       ? property.linkTo(&source, link.get<int>("operation"), link.get("scalar", 1.0))
                                       : property.setFollowProperty(&source);
            if (result != KY_NO_ERROR)
                throw KyIOError(QString("the link of \"%1\" is part of a cycle or not valid").arg(property.getName()));
        }
    }

    // Held by reference, so the root record must outlive the reader.
    const KyJsonRecord& m_root;
    QString m_folder;
    KyTime m_time = 0;
    KyTime m_timeStep = 0;
    KyTimeRange m_playRange;
    // In the order of the "nodes" records, so a place in this list is the index that the file
    // uses.
    std::vector<QPointer<KyNode>> m_nodes;
    QList<KyNode*> m_selection;
    // By the file's "id", for the links.
    QHash<int, QPointer<KyElement>> m_elements;
    std::vector<std::pair<KyAssetExtraObjectIO*, KyElement*>> m_pluginElements;
    // Filled by the rehearsal, applied by commit.
    std::vector<std::pair<const KyJsonRecord*, KyElement*>> m_engineElements;
};

} // namespace

void kyLoadScene(const QString& path)
{
    kyWithFile("load", path, [&] {
        // Declared first and so released last: it covers the build, the swap and the reader's
        // cleanup.
        const KyUndoStackLock lock;
        const KyJsonRecord root = KyJsonRecord::readFile(path);
        // Made absolute, so that relative paths in the file do not depend on the working
        // directory.
        SceneReader reader(root, QFileInfo(path).absolutePath());
        reader.build();
        reader.commit();
    });
}
