/*
 * Checks the OBJ reader and writer against each other and against fixed texts. Files go into a
 * temporary folder, kyReadObj() turns them into a mesh, and the mesh is compared or written out
 * again with kyWriteObj(), so a fault on either side shows. Names and coordinates have to survive
 * the trip unchanged. Bad files go through the script calls instead, because there the failure has
 * to arrive as a script error that contains the file's name and the cause.
 */
#include "kycore/io/KyMeshBuilder.h"
#include "kycore/io/KyObjFile.h"
#include "kycore/scene/KyScene.h"
#include "support/Meshes.h"
#include "support/ScriptTest.h"

#include <QDir>

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using ObjFile = ScriptTest;

TEST_F(ObjFile, ReadsWhatModellersWriteAndWritesItBack)
{
    // The last corner counts from the end: with six vertices and two texture coordinates read so
    // far, -2/-2 is vertex 5 and coordinate 1, and comes out as 5/1. The backslash joins the next
    // line to the face, which makes it a pentagon. Vertex colours, normals and the material
    // library are dropped, and the final line has no line break.
    const QString path = writeFile("in.obj", "\xEF\xBB\xBFv 0 0 0\r\n"
                                             "# a comment \\\n"
                                             "mtllib absent.mtl\n"
                                             "v +1 0 0 0.5 0.5 0.5\n"
                                             "v\t1 1 0 # top\n"
                                             "v 0.5 2e0 0\nv 0 1 0\nv 9 9 9\n"
                                             "vt 0.25 0.75\nvt 1\nvn 0 0 1\n"
                                             "f 1//1 2//1 3//1\n"
                                             "usemtl Never used\nusemtl Red silk\ng hem\n"
                                             "f 1/1/1 2/2/1 3/1/1 \\\n 4/2/1 -2/-2/1\n"
                                             "usemtl Default\n"
                                             "l 5 4 1");
    const KyFacetMeshPtr mesh = kyReadObj(path);
    // "Never used" gets no group, because no element follows it before the next usemtl.
    EXPECT_THAT(mesh->getMaterialGroupNames(), ElementsAre("Default", "Red silk"));
    // The pentagon is held as 5 - 2 = 3 triangles, yet the writer below has to give it back as one
    // face of five corners.
    EXPECT_EQ(mesh->getMaterialGroup(1)->count(), 3);

    kyWriteObj(tempPath("out.obj"), *mesh);
    // The first face stands before any g line and is written in a group called Default. The
    // polyline stays in the group hem, so just its material is written anew.
    EXPECT_EQ(readFile(tempPath("out.obj")), "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0.5 2 0\nv 0 1 0\nv 9 9 9\n"
                                             "vt 0.25 0.75\nvt 1 0\n"
                                             "g Default\nusemtl Default\nf 1 2 3\n"
                                             "g hem\nusemtl Red silk\nf 1/1 2/2 3/1 4/2 5/1\n"
                                             "usemtl Default\nl 5 4 1\n");
}

TEST_F(ObjFile, NamesComeBackAsTheyWere)
{
    // Each name is one that the reader could have read: no line break, no blank at either end.
    const QString names[] = {"ends in a backslash\\",
                             "two\\\\",
                             "\\",
                             "back\\ slash",
                             "two  blanks",
                             "a\ttab",
                             "#not a comment",
                             "a \\ # b",
                             "R\u00f6d\u00e9",
                             "cr\rinside"};
    KyMeshBuilder builder;
    for (int vertex = 0; vertex < 3; ++vertex)
        builder.addVertex(vertex, vertex % 2, 0);
    KyMeshBuilder::Element face;
    face.vertices = {0, 1, 2};
    // The same triangle is added under each name, so every name must come back with a group of one
    // facet; names that ran together would change the counts. The group names end in a backslash,
    // which at the end of a line would otherwise join the next line to it.
    for (const QString& name : names) {
        builder.useMaterial(name);
        builder.useFaceGroup(name + " group\\");
        builder.addFace(face);
    }
    // A name that no file could give is written on one line, and loses nothing else.
    builder.useMaterial("two\nlines");
    // No new face group is set here, so this triangle joins the last one. That makes eleven
    // materials but ten face groups.
    builder.addFace(face);
    kyWriteObj(tempPath("names.obj"), *builder.finish());

    const KyFacetMeshPtr mesh = kyReadObj(tempPath("names.obj"));
    ASSERT_EQ(mesh->getNumMaterialGroups(), std::size(names) + 1);
    ASSERT_EQ(mesh->getNumFaceGroups(), std::size(names));
    for (int group = 0; group < int(std::size(names)); ++group) {
        EXPECT_EQ(mesh->getMaterialGroup(group)->getName(), names[group]);
        EXPECT_EQ(mesh->getMaterialGroup(group)->count(), 1);
        EXPECT_EQ(mesh->getFaceGroup(group)->getName(), names[group] + " group\\");
    }
    EXPECT_EQ(mesh->getMaterialGroup(int(std::size(names)))->getName(), "two lines");
    EXPECT_EQ(mesh->getNumFacets(), int(std::size(names)) + 1);
}

TEST_F(ObjFile, KeepsEveryBitOfTheVertices)
{
    const KyFacetMeshPtr mesh = Meshes::irregularSheet(20, 20, 1234.5f, 0.001f, KyVec3(0, 1 / 3.0f, 0));
    kyWriteObj(tempPath("sheet.obj"), *mesh);
    // Compares without a tolerance. A float can need nine significant digits in decimal text to
    // come back as the same bits, and six would already change 1 / 3.0f.
    EXPECT_EQ(kyReadObj(tempPath("sheet.obj"))->getVertices(), mesh->getVertices());
}

TEST_F(ObjFile, BadInputIsAScriptErrorThatNamesFileAndCause)
{
    const QByteArray triangle = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    const std::pair<QByteArray, const char*> cases[] = {
        {"", "no vertices"},
        {"v 1 2", "line 1: a number is missing"},
        {"v 1,5 2 3", "\"1,5\" is not a valid number"},
        {"v nan 0 0", "not a finite number"},
        {"v 1e39 0 0", "not a finite number"},
        {triangle + "f 1 2", "line 4: a face has fewer than three corners"},
        {triangle + "f 1 2 4", "index 4 is out of range"},
        {triangle + "f 0 1 2", "index 0 is out of range"},
        {triangle + "l 1 -2147483648", "out of range"},
        {triangle + "f 1/1 2/1 3/1", "index 1 is out of range"},
        {triangle + "f 1 2 99999999999", "not a valid number"},
    };
    for (const auto& [contents, cause] : cases) {
        writeFile("bad.obj", contents);
        EXPECT_THAT(errorOf("Scene.importObj(tempDir + '/bad.obj')"), AllOf(HasSubstr("bad.obj"), HasSubstr(cause)));
    }
    EXPECT_THAT(errorOf("Scene.importObj('absent.obj')"), AllOf(HasSubstr("absent.obj"), HasSubstr("No such file")));
    EXPECT_THAT(errorOf("Scene.importObj(tempDir)"), HasSubstr("directory"));
    // None of the failed imports may leave a node behind.
    EXPECT_EQ(kyScene->getNumNodes(), 0);
}

TEST_F(ObjFile, AFailedExportLeavesTheOldFile)
{
    const QString path = writeFile("old.obj", "old");
    const KyFacetMeshPtr mesh = Meshes::gridSheet(1, 1, 1, 1);
    mesh->editVertices()[3].x = std::nanf("");
    EXPECT_ANY_THROW(kyWriteObj(path, *mesh));
    EXPECT_EQ(readFile(path), "old");
    // The old file has to be the sole one listed, so a half-written file left beside it would be
    // noticed too.
    EXPECT_THAT(QDir(tempPath(".")).entryList(QDir::Files), ElementsAre("old.obj"));

    run("var box = Scene.createMesh('box', Meshes.box())");
    EXPECT_THAT(errorOf("Scene.exportObj(tempDir + '/a/b.obj', box)"), HasSubstr("a/b.obj\": No such file"));
}

} // namespace
