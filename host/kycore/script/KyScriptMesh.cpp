/*
 * Builds a facet mesh from a script's plain objects and arrays. Vertices go into the builder
 * first, then UVs, then the faces and lines of the description itself and of its groups. That
 * order matters, since elements take UV indices only if the builder already holds UVs. Malformed
 * numbers are passed on as NaN or -1, while a wrong container type throws here.
 */
#include "kycore/script/KyScriptMesh.h"

#include "kycore/io/KyIOError.h"
#include "kycore/io/KyMeshBuilder.h"

#include <QScriptValue>

namespace {

/// Visits nothing for a value that is absent.
template <class Visitor>
void forEachItem(const QScriptValue& array, const Visitor& visit)
{
    if (!array.isValid() || array.isUndefined())
        return;
    // Null is not absent: it gets here and throws, as a number or a text does.
    if (!array.isArray())
        throw KyIOError(QString("\"%1\" is not an array").arg(array.toString()));
    const quint32 length = array.property("length").toUInt32();
    for (quint32 i = 0; i < length; ++i)
        visit(array.property(i));
}

double coordinate(const QScriptValue& point, quint32 axis)
{
    const QScriptValue value = point.property(axis);
    // A missing or non-numeric coordinate becomes NaN, so [1, 2] is not quietly taken for a point
    // with a third coordinate of 0.
    return value.isNumber() ? value.toNumber() : qQNaN();
}

KyMeshBuilder::Element readElement(const QScriptValue& indices, bool hasUVs)
{
    KyMeshBuilder::Element element;
    forEachItem(indices, [&](const QScriptValue& index) {
        // Only whole numbers in the int range pass: 3 stays 3, while 2.5 would be cut to 2,
        // differs from it and becomes -1. Text such as "3" becomes -1 too.
        element.vertices.push_back(index.isNumber() && index.toNumber() == index.toInt32() ? index.toInt32() : -1);
    });
    // There is one UV a vertex, so a corner at vertex 4 also uses UV 4.
    if (hasUVs)
        element.uvs = element.vertices;
    return element;
}

QString groupName(const QScriptValue& name)
{
    return name.isString() ? name.toString() : KyFacetMesh::defaultGroupName;
}

void addGroup(KyMeshBuilder& builder, const QScriptValue& group)
{
    const QScriptValue faces = group.property("faces");
    const QScriptValue lines = group.property("lines");
    // A part without elements selects no material or face group. A description that keeps its
    // geometry in `groups` thus does not select the defaults first.
    if (faces.property("length").toUInt32() > 0 || lines.property("length").toUInt32() > 0) {
        builder.useMaterial(groupName(group.property("material")));
        builder.useFaceGroup(groupName(group.property("faceGroup")));
    }
    const bool hasUVs = builder.uvCount() > 0;
    forEachItem(faces, [&](const QScriptValue& face) { builder.addFace(readElement(face, hasUVs)); });
    forEachItem(lines, [&](const QScriptValue& line) { builder.addLine(readElement(line, hasUVs)); });
}

} // namespace

KyFacetMeshPtr kyMeshFromScript(const QScriptValue& description)
{
    KyMeshBuilder builder;
    forEachItem(description.property("vertices"), [&](const QScriptValue& point) {
        builder.addVertex(coordinate(point, 0), coordinate(point, 1), coordinate(point, 2));
    });
    if (builder.vertexCount() == 0)
        throw KyIOError("it has no vertices");
    // Must run before the first addGroup(), which asks the builder for its UV count.
    forEachItem(description.property("uvs"),
                [&](const QScriptValue& point) { builder.addUV(coordinate(point, 0), coordinate(point, 1)); });

    // The description has the same fields as a group, so it is read as the first one. Groups
    // inside a group are not looked at.
    addGroup(builder, description);
    forEachItem(description.property("groups"), [&](const QScriptValue& group) { addGroup(builder, group); });
    return builder.finish();
}
