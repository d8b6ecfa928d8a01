/*
 * Writes the live scene as one JSON object that the scene reader can build again. The constructor
 * picks the nodes to write and numbers them up front, so that any record can refer to a node
 * written later. Each element gets an id when its state is written, and links are written last,
 * when both of their ends have had the chance to get one. References to nodes that were left out
 * are dropped or become -1. Errors of the JSON writer and of plug-in IOs are thrown as exceptions.
 */
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyJsonRecord.h"
#include "kycore/io/KyJsonWriter.h"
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

#include <numeric>

namespace {

// Gives 0, 1, 2 for a count of 3 and nothing for 0. It lets kyWriteRecords go over things that can
// be reached just by index, such as shapes and materials. The count must not be negative.
std::vector<int> indicesUpTo(int count)
{
    std::vector<int> indices(count);
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

// Null for an element without an IO class, which callers have to test for.
KyAssetExtraObjectIOPtr createIOFor(const KyElement& element)
{
    return KyIORegistry::createIO(KyIORegistry::findKey(element));
}

// An element without an IO is written; one with an IO is written if the IO agrees.
bool shouldWrite(KyElement* element)
{
    const KyAssetExtraObjectIOPtr io = createIOFor(*element);
    return !io || io->shouldWrite(element);
}

// Works on its own copy of the list and keeps the order of what remains, which decides the nodes'
// indices.
template <class Element>
QList<Element*> keepWritable(QList<Element*> elements)
{
    elements.erase(std::remove_if(elements.begin(), elements.end(), std::not_fn(shouldWrite)), elements.end());
    return elements;
}

/// Nodes refer to each other by their place in the file, and links name their two elements by "id".
class SceneWriter
{
public:
    explicit SceneWriter(QIODevice& target) : m_json(target), m_nodes(keepWritable(kyScene->getNodeList()))
    {
        // Numbers the kept nodes without gaps: if B of A, B, C is left out, C gets 1. This has to
        // match the order in which write puts out the "nodes" records.
        for (int index = 0; index < m_nodes.size(); ++index)
            m_nodeIndices.insert(m_nodes[index], index);
    }

    void write()
    {
        m_json.startObject();
        m_json.addMember("format", KY_SCENE_FILE_FORMAT);
        m_json.addMember("version", KY_SCENE_FILE_VERSION);
        writeTimeline();
        kyWriteRecords(m_json, "nodes", m_nodes, [this](KyNode* node) { writeNode(*node); });
        writeNodeIndices("selection", kyScene->getSelectedNodeList());
        kyWriteRecords(m_json, "engines", kyApp->getSimulationMgr()->getSimulationEngines(),
                       [this](KySimulationEngine* engine) { writeEngine(*engine); });
        // Comes after the nodes, since it goes over the elements that writing them has collected.
        writeLinks();
        m_json.finishObject();
        // The JSON writer keeps its error until asked, so this catches a failure in any member
        // written outside writeBlock.
        throwIfFailed();
    }

private:
    void throwIfFailed() const
    {
        if (m_json.hasError())
            throw KyIOError(m_json.getError());
    }

    void writeTimeline()
    {
        m_json.addMember("time", kyScene->getTime());
        m_json.addMember("time_step", kyScene->getTimeStep());
        m_json.addMember("play_start", kyScene->getPlayRange().getStart());
        m_json.addMember("play_end", kyScene->getPlayRange().getEnd());
    }

    // Gives -1 for a null node and for one that was left out, which the reader takes as no node.
    int indexOf(const KyNode* node) const { return m_nodeIndices.value(node, -1); }

    void writeNodeIndices(const QString& name, const QList<KyNode*>& nodes)
    {
        // Nodes that were left out are skipped. A written node whose parent was left out is thus
        // in no "children" list and loads without a parent.
        std::vector<int> indices;
        for (const KyNode* node : nodes)
            if (indexOf(node) >= 0)
                indices.push_back(indexOf(node));
        kyWriteArray(m_json, name, indices);
    }

    void writeVector(const QString& name, const KyVec3& vector)
    {
        kyWriteArray(m_json, name, std::array{vector.x, vector.y, vector.z});
    }

    /// An element that loading has to make: by its IO class if it has one, otherwise by its class factory.
    void writeElement(KyElement& element)
    {
        m_json.addMember("class", element.className());
        const KyAssetExtraObjectIOPtr io = createIOFor(element);
        const auto* providerIO = qobject_cast<KyExtraSimulationSettingsProviderIO*>(io.get());
        // A provider's IO can disown an element as foreign. That element is then treated as if it
        // had no IO, and needs a class factory.
        if (io && !(providerIO && providerIO->isForeignElement(&element))) {
            m_json.addMember("type", KyIORegistry::findKey(element));
            writeBlock("definition", element, [&] { return io->writeDefinition(&element, &m_json); });
            writeBlock("instance", element, [&] { return io->writeInstance(&element, &m_json); });
        } else if (!kyApp->findClassFactory(element.className())) {
            // Fails while saving, as otherwise the fault would show up first when the file is
            // loaded.
            throw KyIOError(QString("\"%1\" is a %2, which could not be loaded again")
                                .arg(element.getLabel(), element.className()));
        }
        writeState(element);
    }

    // Runs one IO pass inside an object of its own, so the names that the IO picks cannot clash
    // with the members written here.
    template <class Pass>
    void writeBlock(const QString& name, const KyElement& element, const Pass& pass)
    {
        m_json.startMemberObject(name);
        const KyError result = pass();
        m_json.finishObject();
        // The writer's own error is reported before the result of the pass, which may be no more
        // than its consequence.
        throwIfFailed();
        if (result != KY_NO_ERROR)
            throw KyIOError(QString("writing \"%1\": %2").arg(element.getLabel(), getErrorMessage(result)));
    }

    void writeState(const KyElement& element)
    {
        // The id is the element's place in m_written, so the three lines belong together and the
        // size must be taken before the append. A first node gets 0, its object 1 and that
        // object's first shape 2.
        m_json.addMember("id", m_written.size());
        m_ids.insert(&element, m_written.size());
        m_written += &element;

        m_json.addMember("name", element.getName());
        // The reader falls back to the name when there is no label.
        if (element.getLabel() != element.getName())
            m_json.addMember("label", element.getLabel());
        if (const QString uri = element.getAssetUri().getFilePath(); !uri.isEmpty()) {
            // Both members are written or neither, as the reader asks for the second whenever it
            // finds the first.
            m_json.addMember("asset", uri);
            m_json.addMember("asset_encrypted", element.isFromCloudEncryptedFile());
        }
        kyWriteProperties(m_json, element);
    }

    void writeNode(KyNode& node)
    {
        writeElement(node);
        writeVector("origin", node.getOrigin());
        writeVector("end_point", node.getEndPoint());
        // Children are listed by index and not nested, so each node has one record in the flat
        // "nodes" list.
        writeNodeIndices("children", node.getNodeChildren());
        kyWritePresentation(m_json, node.getPresentation());
        if (auto* skeleton = qobject_cast<KySkeleton*>(&node)) {
            m_json.addMember("follow_target", indexOf(skeleton->getFollowTarget()));
            m_json.addMember(
                "disable_morph_projection",
                skeleton->getFollowingProjectionOptionsObject()->property("disableMorphProjection").toBool());
        }
        // A pair whose node was left out keeps its face group, with -1 as the node.
        if (const KySelectionMap* map = node.getSelectionMap())
            kyWriteRecords(m_json, "selection_map", indicesUpTo(map->getNumPairs()), [&](int pair) {
                m_json.addMember("face_group", map->getPairGroup(pair));
                m_json.addMember("node", indexOf(map->getPairNode(pair)));
            });
        if (KyObject* object = node.getObject()) {
            m_json.startMemberObject("object");
            writeObject(*object);
            m_json.finishObject();
        }
    }

    void writeObject(KyObject& object)
    {
        writeElement(object);
        kyWriteRecords(m_json, "shapes", indicesUpTo(object.getNumShapes()), [&](int index) {
            // The reader adds the shape marked here first, so that it becomes the current one
            // again.
            m_json.addMember("current", object.getShape(index) == object.getCurrentShape());
            writeShape(*object.getShape(index));
        });
        kyWriteRecords(m_json, "modifiers", keepWritable(object.getModifierList()),
                       [this](KyModifier* modifier) { writeModifier(*modifier); });
    }

    void writeShape(KyShape& shape)
    {
        writeElement(shape);
        // A shape whose geometry is not a facet mesh gets no "mesh" member.
        if (const auto* mesh = qobject_cast<const KyFacetMesh*>(shape.getGeometry())) {
            m_json.startMemberObject("mesh");
            kyWriteMesh(m_json, *mesh);
            m_json.finishObject();
        }
        kyWriteRecords(m_json, "materials", indicesUpTo(shape.getNumMaterials()),
                       [&](int index) { writeElement(*shape.getMaterial(index)); });

        // The groups are filtered before the records are started, because a record that has been
        // begun could not be taken back.
        QStringList groups;
        for (const QString& group : shape.getSimulationProviderNames())
            if (shouldWrite(shape.findSimulationSettingsProvider(group)))
                groups += group;
        kyWriteRecords(m_json, "providers", groups, [&](const QString& group) {
            // The group is stored beside the provider's own name, since it is the key under which
            // the reader inserts the provider again.
            m_json.addMember("group", group);
            writeElement(*shape.findSimulationSettingsProvider(group));
        });
    }

    void writeModifier(KyModifier& modifier)
    {
        writeElement(modifier);
        m_json.addMember("section", modifier.getPreferredModifierStackSectionID());
        if (const auto* morph = qobject_cast<const KyMorph*>(&modifier))
            writeDeltas(morph->getDeltas());
        if (const auto* skin = qobject_cast<const KySkinBinding*>(&modifier))
            writeSkin(*skin);
    }

    // Four numbers a delta, in one flat array: the vertex index and the offset on three axes. Two
    // deltas give eight numbers, which readDeltas takes apart in the same steps.
    void writeDeltas(const KyMorphDeltas& deltas)
    {
        m_json.addMember("vertex_count", deltas.getTargetVertexCount());
        m_json.startMemberArray("deltas");
        for (const KyMorphDelta& delta : deltas.getDeltas()) {
            m_json.addItem(delta.index);
            for (int axis = 0; axis < 3; ++axis)
                m_json.addItem(delta.delta[axis]);
        }
        m_json.finishArray();
    }

    void writeSkin(const KySkinBinding& skin)
    {
        // A binding is of no use without its bone, so those whose bone was left out are skipped.
        // The list holds the skin's own binding numbers, such as 0 and 2 when the bone of 1 is
        // missing.
        std::vector<int> bindings;
        for (int binding = 0; binding < skin.getNumBoneBindings(); ++binding)
            if (indexOf(skin.getBone(binding)) >= 0)
                bindings.push_back(binding);

        m_json.addMember("vertex_count", skin.getTargetVertexCount());
        kyWriteRecords(m_json, "bindings", bindings, [&](int binding) {
            const KyWeightMap& map = *skin.getWeights(binding);
            m_json.addMember("bone", indexOf(skin.getBone(binding)));
            m_json.startMemberArray("weights");
            // Just the affected vertices are written, as pairs of index and weight, which keeps
            // the array short for a bone that moves few of them.
            for (int i = 0, count = map.getNumAffected(); i < count; ++i) {
                m_json.addItem(map.getAffectedIndices()[i]);
                m_json.addItem(int(map.getAffectedWeights()[i]));
            }
            m_json.finishArray();
        });
    }

    // The elements belong to the engine and are not made on loading, so they get no id or class,
    // just their properties. The reader pairs them by position, which is why their order matters
    // and none is filtered out.
    void writeEngine(KySimulationEngine& engine)
    {
        KyElementList elements;
        m_json.addMember("class", engine.className());
        kyWriteRecords(m_json, "elements", engine.getSimulationElements(elements),
                       [this](const KyElement* element) { kyWriteProperties(m_json, *element); });
    }

    /// Controllers other than links override a value only for the time being, and are left out.
    void writeLinks()
    {
        m_json.startMemberArray("links", true);
        for (const KyElement* element : m_written)
            for (const KyProperty* property : element->getPropertyList())
                if (const auto* number = qobject_cast<const KyNumericProperty*>(property))
                    writeLinksOf(*number);
        m_json.finishArray();
    }

    void writeLinksOf(const KyNumericProperty& property)
    {
        // A null controller marks plain following. A property that follows a source and also has
        // two links gives three records, with the followed one first.
        writeLink(property, property.getFollowProperty(), nullptr);
        for (int i = 0; i < property.getNumControllers(); ++i)
            if (const auto* link = qobject_cast<const KyERCLink*>(property.getController(i)))
                writeLink(property, link->getSource(), link);
    }

    /// Without a controller, the property follows the source.
    void writeLink(const KyProperty& property, const KyProperty* source, const KyERCLink* controller)
    {
        // Nothing is followed, or the source's owner has no id because it was not written, as with
        // an engine's elements. Such a link could not be found again on loading.
        if (!source || !m_ids.contains(source->getOwner()))
            return;
        m_json.startObject();
        m_json.addMember("element", m_ids.value(property.getOwner()));
        m_json.addMember("property", property.getName());
        m_json.addMember("source_element", m_ids.value(source->getOwner()));
        m_json.addMember("source_property", source->getName());
        // The reader tells a link from plain following by the presence of "operation", so it must
        // stay out in the other case.
        if (controller) {
            m_json.addMember("operation", controller->getType());
            m_json.addMember("scalar", controller->getScalar());
        }
        m_json.finishObject();
    }

    KyJsonWriter m_json;
    QList<KyNode*> m_nodes;
    // Each kept node's place in m_nodes, which is how the file names it.
    QHash<const KyNode*, int> m_nodeIndices;
    // In the order of writing, so that the place of an element is its id.
    QList<const KyElement*> m_written;
    QHash<const KyElement*, int> m_ids;
};

} // namespace

void kySaveScene(const QString& path)
{
    // Each save uses a fresh writer, because the ids and node numbers hold for a single pass.
    kyWithFile("save", path, [&] { kyReplaceFile(path, [](QIODevice& file) { SceneWriter(file).write(); }); });
    kyScene->markSaved();
}
