#pragma once

#include "kycore/geometry/KyFacetMesh.h"
#include "model/KyMobrixHairGeneratorBase.h"

#include <memory>

class KyBoolProperty;
class KyObject;

namespace hairgen {
struct HairGenerationState;
}

/// Grows hair from the guide polylines of a hair node, as the settings providers of its material groups say.
///
/// A hair node has two. The Pre Sim generator makes the hair that is simulated, from guides that the follow modifier
/// has bound to the surface below; the Pre Render generator makes denser hair from the simulated one, for renders and
/// previews only.
///
///     follow -> Pre Sim generator -> simulation -> Pre Render generator
///
/// Hair is generated anew only when the guides' topology, their binding or a setting that decides the number of hairs
/// or points changes. Every other evaluation just moves its points.
class KyMobrixHairGenerationModifier : public KyMobrixHairGeneratorBase
{
    Q_OBJECT

public:
    explicit KyMobrixHairGenerationModifier(bool generatesForRender = false);
    ~KyMobrixHairGenerationModifier() override;

    /// The object's Pre Sim generator, or null.
    static KyMobrixHairGenerationModifier* findPreSimGenerator(const KyObject* object);

    /// Refuses an empty name.
    void setName(const QString& name) override;
    /// Replaces the mesh by the generated hair, with its roots attached as a KyLineTriBaryList whose source is this
    /// modifier. The mesh stays as it came when the generator is off, and on failure.
    KyError apply(KyVertexMesh& mesh, KyNode& node) override;
    KyError applyInverse(KyVertexMesh& mesh, KyNode& node) override;
    bool canLoadFromAutoLocation() const override { return false; }

    /// The triangles over which the material group would grow Target Surfaces hair, with its guide roots among their
    /// vertices. Null for a Pre Render generator, and when the guides are unbound or cover nothing.
    KyFacetMeshPtr buildGuideTriangulatedSurface(const QString& surfaceName) const;

    /// As of the last evaluation.
    const hairgen::HairGenerationState& generationState() const;

public slots:
    KyBoolProperty* getGenerateHairsControl() const;
    /// Null for a Pre Sim generator.
    KyBoolProperty* getPreviewRenderHairsControl() const;
    bool getShouldGenerateHairs() const;
    void setGenerateHairs(bool onOff);
    bool getShouldPreviewRenderHairs() const;
    void setPreviewRenderHairs(bool onOff);
    bool getGeneratesForRender() const;
    /// The mesh that the hair grows on; null until the guides have been bound to one.
    KyFacetMesh* getBaseCorrespondenceMesh() const;

    void handleHairGrowthGroupIDChanged() override;
    void handleHairGenerationSettingsChanged() override;
    void handleRenderStartingAndFinished();

signals:
    void shouldGenerateHairsChanged();

protected:
    /// Nothing generated is copied.
    KyMobrixHairGenerationModifier(const KyMobrixHairGenerationModifier* source, KyElementDuplicateContext* context);

protected slots:
    void remapForTopologyChangeSlot(KyShape* shape, const KyIndexChangeSet* changeSet);
    KyElement* createElementCopy(KyElementDuplicateContext* context) const override;

private:
    struct Data;
    struct GuideBinding;

    void createProperties(const KyMobrixHairGenerationModifier* source, KyElementDuplicateContext* context);
    void connectToApplication();
    bool isActive() const;
    static GuideBinding fetchGuideAttachment(const KyFacetMesh& mesh);
    KyError update(const KyFacetMesh& mesh, const KyShape& shape, const GuideBinding& binding);

    std::unique_ptr<Data> m_data;
};

/// What a generator leaves on its output for a later one: its hair at rest, and numbers that change when that does.
struct KyMobrixGenerateHairBaseMeshData {
    static constexpr char attributeKey[] = "ky__generated_base_data";

    qint64 baseMeshId = 0; ///< The unique id of the node's own mesh.
    KyFacetMeshPtr baseMesh;
    qint64 outputStamp = 0;
};
Q_DECLARE_METATYPE(KyMobrixGenerateHairBaseMeshData)

/// The seed that a hair mesh starts with, so that different hair looks different; 0 for null.
inline int defaultHairSeed(const KyFacetMesh* mesh)
{
    return mesh ? mesh->getNumVertices() ^ mesh->getNumPolylines() : 0;
}
