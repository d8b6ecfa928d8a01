// The hair manager's operations that turn strand assets and collision-mesh text into host shapes.

#include "hairsim/CollisionMeshText.h"
#include "hairsim/HairAssetFiles.h"
#include "hairsim/HairAssetHandles.h"
#include "hairsim/KyDynamicsStrandMgr.h"
#include "kycore/scene/KyFacetShape.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>

namespace KyMobrixSimulation {
namespace {

using ShapePtr = KyDynamicsStrandMgr::ShapePtr;
using ShapeReader = KyError(QIODevice&, ShapePtr&);

/// Shape and mesh get the name, and so does the material of a mesh without material groups.
ShapePtr makeShape(const QString& name, KyFacetMesh& mesh)
{
    auto shape = std::make_unique<KyFacetShape>();
    mesh.setName(name);
    shape->setName(name);
    shape->setFacetMesh(&mesh);
    // The materials are counted after the mesh is set, since its material groups decide whether a
    // default one is needed.
    if (shape->getNumMaterials() == 0)
        shape->addMaterial(new KyDefaultMaterial(name));
    return shape;
}

// Makes one polyline of each strand, using the asset's total counts rather than its real ones, so
// padding strands and vertices are included.
KyFacetMeshPtr buildStrandMesh(const KyHairStrandAsset& asset)
{
    const KyFacetMeshPtr mesh(new KyFacetMesh);
    mesh->beginEdit();
    mesh->activateMaterial(QStringLiteral("hair"));
    const KyUVSetPtr uvs(new KyUVSet);
    uvs->preSize(asset.numTotalVertices);
    mesh->setUVList(uvs);
    mesh->preSizeVertexArray(asset.numTotalVertices);
    // The second number is that of the segments: 2 strands of 4 vertices have 8 - 2 = 6.
    mesh->preSizePolylines(asset.numTotalStrands, asset.numTotalVertices - asset.numTotalStrands);

    std::vector<int> line(asset.numVerticesPerStrand);
    for (int strand = 0; strand < asset.numTotalStrands; ++strand) {
        // A strand has a single texture coordinate, which all its vertices repeat; without
        // coordinates they get (0, 0).
        const float2 uv = asset.strandUV ? asset.strandUV[strand] : float2{};
        for (int k = 0; k < asset.numVerticesPerStrand; ++k) {
            line[k] = mesh->addVertex(StrandFunctions::toVec3(xyz(asset.strand(strand)[k])));
            uvs->appendPnt2Value({uv.x, uv.y});
        }
        // Vertices and texture coordinates are appended in step, so the same indices serve for
        // both. Adding one without the other would shift the coordinates of all later strands.
        mesh->addPolyline(asset.numVerticesPerStrand, line.data(), line.data());
    }
    mesh->finishEdit();
    return mesh;
}

// Clears the shape before the first check, so a failure here cannot leave the caller with an
// earlier one. A missing path has its own error, while a directory or an unreadable file counts as
// a bad file.
KyError readFile(ShapeReader* read, const QString& path, ShapePtr& shape)
{
    shape.reset();
    QFile file(path);
    if (!file.exists())
        return KY_FILE_NOT_FOUND_ERROR;
    // A pipe or a device could block the read or never end.
    if (!QFileInfo(file).isFile())
        return KY_BAD_FILE_ERROR;
    return file.open(QIODevice::ReadOnly) ? read(file, shape) : KY_BAD_FILE_ERROR;
}

KyError readBytes(ShapeReader* read, const QByteArray& bytes, ShapePtr& shape)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A buffer can seek like a file, as the hair reader requires, so both sources share one reader
    // function.
    return read(buffer, shape);
}

} // namespace

KyError KyDynamicsStrandMgr::createHairMeshShape(ShapePtr& shape, KyDynamicsHairAssetData& asset)
{
    shape.reset();
    // Checked before the asset is taken, so a refused handle keeps what it holds. After a success
    // the handle is empty, and a second call with it fails here.
    if (!asset.hasPositions())
        return KY_ILLEGAL_ARGUMENT_ERROR;
    // The asset taken out and the temporary mesh pointer both live until the end of this
    // statement, long enough for the mesh to be built and handed to the shape.
    shape = makeShape("hairmesh", *buildStrandMesh(*asset.take()));
    return KY_NO_ERROR;
}

KyError KyDynamicsStrandMgr::loadStrandShape(QIODevice& stream, ShapePtr& shape)
{
    shape.reset();
    KyDynamicsHairAssetData asset;
    // The new handle already owns an empty asset for the reader to fill. On an error it is
    // released with the handle.
    if (const KyError error = loadStrandAssetFromStream(stream, *asset.asset()))
        return error;
    return createHairMeshShape(shape, asset);
}

KyError KyDynamicsStrandMgr::loadStrandShapeFromFile(const QString& path, ShapePtr& shape)
{
    // The reader is passed as a plain function pointer, so it has to remain a static member with
    // this signature.
    return readFile(loadStrandShape, path, shape);
}

KyError KyDynamicsStrandMgr::loadStrandShapeFromBytes(const QByteArray& bytes, ShapePtr& shape)
{
    return readBytes(loadStrandShape, bytes, shape);
}

KyError KyDynamicsStrandMgr::importCollisionMeshText(QIODevice& stream, ShapePtr& shape)
{
    const KyFacetMeshPtr mesh = readCollisionMeshText(stream);
    // Assigned in both cases, so unreadable text also replaces an earlier shape by null, and the
    // null is what yields the error below.
    shape = mesh ? makeShape("collisionmesh", *mesh) : nullptr;
    return shape ? KY_NO_ERROR : KY_BAD_FILE_ERROR;
}

KyError KyDynamicsStrandMgr::loadCollisionMeshFromFile(const QString& path, ShapePtr& shape)
{
    return readFile(importCollisionMeshText, path, shape);
}

KyError KyDynamicsStrandMgr::loadCollisionMeshFromBytes(const QByteArray& bytes, ShapePtr& shape)
{
    return readBytes(importCollisionMeshText, bytes, shape);
}

} // namespace KyMobrixSimulation
