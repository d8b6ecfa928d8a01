/*
 * Builds the scene that the hair generation tests share and reads the resulting hair back as plain
 * lists of points. grow() makes the meshes, publishes the nodes to the script engine, adds the
 * modifiers and then defines the script variables, in that order, since each step uses the ones
 * before it. Tests change settings through scripts, and the helpers evaluate the hair afterwards,
 * so a comparison sees the effect of the script.
 */
#include "HairGenerationTest.h"

#include "kycore/scene/KyFacetShape.h"
#include "kycore/scene/KyNode.h"
#include "kycore/scene/KyObject.h"
#include "kycore/scene/KyScene.h"

#include <QImage>

KyFacetMeshPtr HairGenerationTest::oneQuad()
{
    const KyFacetMeshPtr mesh(new KyFacetMesh);
    mesh->setUVList(new KyUVSet);
    // Counter-clockwise seen from above, so the facet's normal points up along Y.
    for (const KyVec3& corner : {KyVec3(0, 0, 0), KyVec3(0, 0, 10), KyVec3(10, 0, 10), KyVec3(10, 0, 0)}) {
        mesh->addVertex(corner);
        mesh->getUVs()->appendPnt2Value({corner.z > 0 ? 0.9f : 0.1f, corner.x > 0 ? 0.9f : 0.1f});
    }
    const int corners[] = {0, 1, 2, 3};
    // The same indices serve for vertices and UVs, which holds because the loop appends one of
    // each per corner.
    mesh->addFacet(corners, corners);
    mesh->finishEdit();
    return mesh;
}

void HairGenerationTest::grow(const Strands& guides, const QStringList& groups, const KyFacetMeshPtr& scalp)
{
    const KyFacetMeshPtr mesh(new KyFacetMesh);
    mesh->setUVList(new KyUVSet);
    for (std::size_t guide = 0; guide < guides.size(); ++guide) {
        std::vector<int> points;
        for (const KyVec3& point : guides[guide]) {
            // The returned index is also that of the UV value appended next, as both lists start
            // empty and grow together.
            points.push_back(mesh->addVertex(point));
            mesh->getUVs()->appendPnt2Value({0.25f, point.y / 8});
        }
        // Comes before addPolyline, so that the new line gets this group. value() falls back to
        // "Hair" for guides beyond the end of the list.
        mesh->activateMaterial(groups.value(int(guide), "Hair"));
        mesh->addPolyline(int(points.size()), points.data(), points.data());
    }
    mesh->finishEdit();

    KyNode* scalpNode = KyFacetShape::createMeshNode("scalp", scalp);
    KyNode* hair = KyFacetShape::createMeshNode("hair", mesh);
    scalpNode->addNodeChild(hair);
    kyScene->addNode(scalpNode);
    publish("scalp", scalpNode);
    publish("hair", hair);
    addTexture("white", qRgb(255, 255, 255), qRgb(255, 255, 255));
    addTexture("black", qRgb(0, 0, 0), qRgb(0, 0, 0));
    addTexture("leftHalf", qRgb(255, 255, 255), qRgb(0, 0, 0));
    // The sum of two result codes, 0 when both calls succeed. A failed ASSERT leaves grow() but
    // not the test that called it.
    ASSERT_EQ(number("engine.addHairModifiers(hair) + engine.addModifier(hair, 1)"), 0);
    // The generators can be found by name only now that the modifiers have been added. The
    // variables stay defined for later scripts of the test.
    run(R"(function provider(group) { return hair.getObject().getCurrentShape().findSimulationSettingsProvider(group); }
           var p = provider("Hair");
           var preSim = hair.getObject().findModifier("Mobrix Hair Generator");
           var preRender = hair.getObject().findModifier("Mobrix Render Hair Generator");
           Scene.setPrimarySelection(hair);)");
}

void HairGenerationTest::growDenseHair()
{
    grow({upright(0, 0), upright(0, 10), upright(10, 10), upright(10, 0)});
    run("p.setHairGenerationMode(1); p.setPreSimHairsDensityMap(white); p.setPreSimHairsDensity(2);");
}

void HairGenerationTest::addTexture(const QString& name, QRgb left, QRgb right)
{
    QImage image(64, 4, QImage::Format_RGB32);
    // Runs through the pixels row by row: pixel 70 is column 6 of row 1. Columns 0 to 31 get the
    // left colour, which puts the border at u = 0.5.
    for (int pixel = 0; pixel < image.width() * image.height(); ++pixel)
        image.setPixel(pixel % 64, pixel / 64, pixel % 64 < 32 ? left : right);
    ASSERT_TRUE(image.save(tempPath(name + ".png")));
    // arg() replaces both occurrences of %1, so the variable and the file share the name.
    run(QString("var %1 = App.loadTexture(tempDir + '/%1.png');").arg(name));
}

KyFacetMeshPtr HairGenerationTest::hairMesh()
{
    return qobject_cast<KyFacetMesh*>(hairNode()->getObject()->getCachedGeom());
}

HairGenerationTest::Strands HairGenerationTest::strands()
{
    const KyFacetMeshPtr mesh = hairMesh();
    EXPECT_TRUE(mesh->hasValidIndices());
    Strands all(mesh->getNumPolylines());
    for (int line = 0; line < mesh->getNumPolylines(); ++line) {
        // Copies the positions, so the result stays as it is when the hair is evaluated again. A
        // vertex used by two polylines appears in both strands.
        for (const int vertex : mesh->getPolylineVertexIndices(line))
            all[line].push_back(mesh->getVertex(vertex));
    }
    return all;
}

HairGenerationTest::Strands HairGenerationTest::strandsAfter(const QString& script)
{
    run(script);
    return strands();
}

bool HairGenerationTest::keepsPolylines(const QString& script)
{
    // Evaluates the hair and holds on to that mesh, so that it can still be compared once the
    // script has led to another one.
    const KyFacetMeshPtr before = hairMesh();
    run(script);
    return hairMesh()->sharesTopologyWith(*before);
}

testing::AssertionResult HairGenerationTest::areNear(const Strands& actual, const Strands& expected, float tolerance)
{
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " strands instead of " << expected.size();
    for (std::size_t line = 0; line < actual.size(); ++line) {
        const auto near = [&](const KyVec3& a, const KyVec3& b) { return a.equals(b, tolerance); };
        // Given both ends, std::equal also rejects strands with different numbers of points. A
        // tolerance of 0 asks for equal coordinates.
        if (!std::equal(actual[line].begin(), actual[line].end(), expected[line].begin(), expected[line].end(), near)) {
            return testing::AssertionFailure() << "strand " << line << " is " << testing::PrintToString(actual[line])
                                               << " instead of " << testing::PrintToString(expected[line]);
        }
    }
    return testing::AssertionSuccess();
}

HairGenerationTest::Strands HairGenerationTest::mapped(Strands strands, const std::function<KyVec3(const KyVec3&)>& map)
{
    for (Strand& strand : strands)
        std::transform(strand.begin(), strand.end(), strand.begin(), map);
    return strands;
}
