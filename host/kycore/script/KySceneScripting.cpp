/*
 * Builds the script object for the scene: kyScene wrapped for the engine, with functions to
 * import, export, save, load, render and query. Arguments are converted by small helpers that
 * throw std::invalid_argument when a value does not fit. Both ways of adding a mesh end in
 * addMeshNode, while export and vertex queries read the evaluated mesh of a node's object. The
 * table at the end names each function and marks whether it changes the scene.
 */
#include "kycore/base/KyFileIO.h"
#include "kycore/io/KyFileAccess.h"
#include "kycore/io/KyIOError.h"
#include "kycore/io/KyObjFile.h"
#include "kycore/io/KySceneFile.h"
#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"
#include "kycore/script/KyScriptBinding.h"
#include "kycore/script/KyScriptFunctions.h"
#include "kycore/script/KyScriptMesh.h"
#include "kycore/ui/KyViewport.h"

#include <QImageWriter>

namespace {

KyNode& toNode(const QScriptValue& value)
{
    // A value that holds no object and an object of another class both end up as null here, so one
    // test covers them.
    auto* node = qobject_cast<KyNode*>(value.toQObject());
    if (!node)
        throw std::invalid_argument("a node is expected");
    return *node;
}

KyNode* toOptionalNode(const QScriptValue& value)
{
    // An omitted argument is undefined, and an absent property is invalid, so both tests are
    // needed. A script's null is neither, and toNode refuses it.
    return value.isValid() && !value.isUndefined() ? &toNode(value) : nullptr;
}

// Turns a null mesh into an error that names the node by its label, so callers can use the
// reference without a test.
template <class Mesh>
Mesh& requireMesh(Mesh* mesh, const KyNode& node)
{
    if (!mesh)
        throw std::invalid_argument(QString("\"%1\" has no mesh").arg(node.getLabel()).toStdString());
    return *mesh;
}

const KyFacetMesh& evaluatedMesh(const KyNode& node)
{
    KyObject* object = node.getObject();
    // A node without an object, an object without cached geometry and geometry of another class
    // all give the same "has no mesh" error.
    return requireMesh(qobject_cast<KyFacetMesh*>(object ? object->getCachedGeom() : nullptr), node);
}

/// Shows the mesh on `node`, or on a new one when that is null, and puts the node in the scene.
KyNode* addMeshNode(const QString& name, KyFacetMesh* mesh, KyNode* node)
{
    node = KyFacetShape::createMeshNode(name, mesh, node);
    node->setLabel(kyScene->getUniqueTopLevelLabel(name, node));
    // A target passed by the script may already be in the scene and must not be added a second
    // time.
    if (!node->isInScene())
        kyScene->addNode(node);
    return node;
}

QScriptValue importObj(QScriptContext& context, QScriptEngine& engine)
{
    const QString path = kyTextArgument(context, 0);
    // The target is converted before the file is read, so a wrong argument throws before anything
    // is loaded or changed.
    KyNode* target = toOptionalNode(context.argument(1));
    return kyWrapObject(&engine, addMeshNode(KyFileIO::getBaseFileName(path), kyReadObj(path), target));
}

QScriptValue createMesh(QScriptContext& context, QScriptEngine& engine)
{
    const QString name = kyTextArgument(context, 0);
    KyNode* target = toOptionalNode(context.argument(2));
    // The mesh is complete before addMeshNode runs, so faulty script data throws while the scene
    // is still unchanged.
    const KyFacetMeshPtr mesh =
        kyWithFile("make the mesh", name, [&] { return kyMeshFromScript(context.argument(1)); });
    return kyWrapObject(&engine, addMeshNode(name, mesh, target));
}

QScriptValue exportObj(QScriptContext& context, QScriptEngine&)
{
    kyWriteObj(kyTextArgument(context, 0), evaluatedMesh(toNode(context.argument(1))));
    return {};
}

QScriptValue save(QScriptContext& context, QScriptEngine&)
{
    kySaveScene(kyTextArgument(context, 0));
    return {};
}

QScriptValue load(QScriptContext& context, QScriptEngine&)
{
    kyLoadScene(kyTextArgument(context, 0));
    return {};
}

// Without an options argument the given value is undefined and has no properties, so each option
// keeps the default from KyViewportOptions.
KyViewportOptions toViewportOptions(const QScriptValue& given)
{
    const auto option = [&](const char* name, double fallback, double min, double max) {
        const double value = given.property(name).isValid() ? given.property(name).toNumber() : fallback;
        // Written as a negated range test so that NaN fails too. A width of "abc" becomes NaN and
        // is refused, as is 5000, while 800.9 passes and is later cut to 800.
        if (!(value >= min && value <= max))
            throw std::invalid_argument(std::string(name) + " is out of range");
        return value;
    };
    // Bounds the image to 4096 by 4096, or 16,777,216 pixels, whatever a script asks for.
    constexpr int maxSide = 4096;
    KyViewportOptions options;
    options.size = QSize(int(option("width", options.size.width(), 1, maxSide)),
                         int(option("height", options.size.height(), 1, maxSide)));
    options.yaw = float(option("yaw", options.yaw, -360, 360));
    options.pitch = float(option("pitch", options.pitch, -90, 90));
    options.focus = toOptionalNode(given.property("focus"));
    return options;
}

QScriptValue renderImage(QScriptContext& context, QScriptEngine&)
{
    const QString path = kyTextArgument(context, 0);
    // The options are checked before the file is touched, so a bad one leaves an existing image as
    // it was.
    const KyViewportOptions options = toViewportOptions(context.argument(1));
    kyWithFile("render", path, [&] {
        kyReplaceFile(path, [&](QIODevice& file) {
            // The format is named here, so the output is PNG whatever suffix the path has.
            if (QImageWriter writer(&file, "png"); !writer.write(kyRenderViewport(options)))
                throw KyIOError(writer.errorString());
        });
    });
    return {};
}

QScriptValue getVertices(QScriptContext& context, QScriptEngine& engine)
{
    // The script gets a new array filled from the mesh, so changing that array does not move
    // vertices.
    return qScriptValueFromSequence(&engine, evaluatedMesh(toNode(context.argument(0))).getVertices());
}

QScriptValue getSelectedVertices(QScriptContext& context, QScriptEngine& engine)
{
    const KyNode& node = toNode(context.argument(0));
    // The selection is read from the mesh that KyFacetShape returns for the node, not from the
    // cached geometry that getVertices uses.
    return engine.toScriptValue(requireMesh(KyFacetShape::getFacetMeshForNode(&node), node).getSelectedVertices());
}

QScriptValue getNodeList(QScriptContext&, QScriptEngine& engine)
{
    return engine.toScriptValue(kyScene->getNodeList());
}

QScriptValue getSelectedNodeList(QScriptContext&, QScriptEngine& engine)
{
    return engine.toScriptValue(kyScene->getSelectedNodeList());
}

QScriptValue getPlayRange(QScriptContext&, QScriptEngine& engine)
{
    return engine.toScriptValue(kyScene->getPlayRange());
}

/// Whether a function changes the scene, and is therefore refused while a job runs.
constexpr bool changes = true;
constexpr bool reads = false;

// The number leaves out optional arguments: importObj lists 1 but also accepts a target node, and
// renderImage lists 1 but accepts options. The functions that write files count as reads, because
// the flag concerns the scene and not the disk.
constexpr KyScriptFunction sceneFunctions[] = {
    {"importObj", 1, importObj, changes},
    {"createMesh", 2, createMesh, changes},
    {"exportObj", 2, exportObj, reads},
    {"save", 1, save, reads},
    {"load", 1, load, changes},
    {"renderImage", 1, renderImage, reads},
    {"getVertices", 1, getVertices, reads},
    {"getSelectedVertices", 1, getSelectedVertices, reads},
    {"getNodeList", 0, getNodeList, reads},
    {"getSelectedNodeList", 0, getSelectedNodeList, reads},
    {"getPlayRange", 0, getPlayRange, reads},
};

} // namespace

// Needs kyScene to exist already, since the functions are attached to its wrapper.
QScriptValue kyCreateSceneObject(QScriptEngine& engine)
{
    const QScriptValue scene = kyWrapObject(&engine, kyScene);
    for (const KyScriptFunction& function : sceneFunctions)
        kyDefineScriptFunction(scene, function);
    return scene;
}
