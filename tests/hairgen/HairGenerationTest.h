#pragma once

#include "hairgen/KyMobrixHairGenerationModifier.h"
#include "kycore/scene/KyNode.h"
#include "support/ScriptTest.h"

#include <QRgb>

#include <functional>

/// Hair on a level scalp from (0, 0, 0) to (10, 0, 10), whose UVs run from 0.1 to 0.9: u along Z and v along X.
///
/// Scripts find the nodes `scalp` and `hair`, the provider `p` of the hair's group "Hair", the generators `preSim` and
/// `preRender`, and the textures `white`, `black` and `leftHalf`, which is white where u is below 0.5.
class HairGenerationTest : public ScriptTest
{
protected:
    using Strand = std::vector<KyVec3>;
    using Strands = std::vector<Strand>;

    /// Sets the scene up. Guide i is in the material group `groups[i]`, or else "Hair".
    void grow(const Strands& guides, const QStringList& groups = {}, const KyFacetMeshPtr& scalp = oneQuad());
    /// Guides 5 cm long on the scalp's corners, with Target Surfaces hair at two a square centimetre between them.
    void growDenseHair();

    static KyFacetMeshPtr oneQuad();
    static Strand upright(float x, float z, float length = 5) { return {{x, 0, z}, {x, length, z}}; }

    KyNode* hairNode() { return object<KyNode>("hair"); }
    /// The evaluated hair in world space.
    KyFacetMeshPtr hairMesh();
    Strands strands();
    /// The script's effect on the hair.
    Strands strandsAfter(const QString& script);
    /// Whether the hair keeps the polylines it has when the script runs, as opposed to getting new ones.
    bool keepsPolylines(const QString& script);

    static testing::AssertionResult areNear(const Strands& actual, const Strands& expected, float tolerance = 1e-4f);
    static Strands mapped(Strands strands, const std::function<KyVec3(const KyVec3&)>& map);

private:
    void addTexture(const QString& name, QRgb left, QRgb right);
};
