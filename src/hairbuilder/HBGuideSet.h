#pragma once

#include "hairbuilder/HBCurveSet.h"
#include "hairbuilder/HBMesh.h"
#include "hairbuilder/HBMeshSnapshot.h"

#include <map>
#include <optional>

/// An editor's named record. The builder only keeps and stores it.
struct HBGuideSetEntry {
    std::string firstText;
    std::string secondText;
    std::vector<std::uint32_t> values;
};

/// Everything of a guide set that a copy shares.
struct HBGuideSetData {
    /// One for each growth mesh that is not null. Only a stored set can have gaps.
    std::vector<std::optional<HBMeshSnapshot>> meshSnapshots;
    std::vector<std::uint32_t> indexBases;   ///< For each snapshot, the triangle indices of those before it.
    std::vector<std::uint32_t> vertexBases;  ///< For each snapshot, the guide of its first vertex.
    std::vector<std::uint32_t> meshOrdinals; ///< For each growth mesh, its snapshot; 0 for a null mesh.
    V3f bboxMin{HB::emptyBound};             ///< Around the enabled guides.
    V3f bboxMax{-HB::emptyBound};
    std::vector<std::uint32_t> guideMeshIndex;
    std::vector<std::uint32_t> guideVertexIndex;
    HBCurveSet guides;            ///< Strand g is guide g.
    std::vector<M44f> rootFrames; ///< One a guide, as `HBMesh::vertexFrame` gives it.

    // For display and editing only: hair grows from every guide.
    HBBitList enabled;
    std::vector<std::uint32_t> lineIndices; ///< The segments of the enabled guides.
    std::vector<std::uint32_t> lineStarts;  ///< Where each enabled guide begins in `lineIndices`, and the total.
    std::vector<std::uint32_t> selectedGuides;
    HBBitList selectedFlags;
    std::vector<std::uint32_t> selectedVertices;
};

/// The curves that hair follows: one guide at each vertex of each growth mesh.
class HBGuideSet : public HBGuideSetData
{
public:
    HBGuideSet() = default;
    /// A copy has no entries and no rest shape.
    HBGuideSet(const HBGuideSet& other) : HBGuideSetData(other) {}
    HBGuideSet& operator=(const HBGuideSet& other);
    HBGuideSet(HBGuideSet&&) = default;
    HBGuideSet& operator=(HBGuideSet&&) = default;

    /// Takes the snapshots and builds the tables that lead from a root to its guides. Returns the number of guides.
    std::uint64_t setMeshes(const HBMeshList& meshes);
    /// Whether every mesh vertex has its strand, with lengths, so that hair can be grown.
    bool hasStrandPerGuide() const;

    void storeRestShape();
    /// Does nothing when the guides have gained or lost vertices since.
    void restoreRestShape();
    void clearRestShape();

    void updateBoundingBox();
    void updateRootFrames(const HBMeshList& meshes);
    /// Makes the selected guides, or all, five points `step` apart along the normal. Selection bits that do not fit
    /// the guides select all. The caller refreshes lengths, line indices, colours and the box.
    void resetGuides(float step, bool all);
    /// Colours the enabled guides, or all when the colours do not fit the vertices.
    void updateColours();

    // Drawing, in the current OpenGL context. Leaves lighting off.
    void drawLines() const;
    void drawPoints() const;

    // Snapshots hold the meshes, tables, curves and entries; the older form also holds colours and root frames.
    // A reader returns false for a cut-off or corrupt snapshot and changes nothing.

    /// Adds the size to `total`. Recolours the guides, as does `serialize`.
    void serializedSize(std::uint64_t& total);
    void serialize(std::uint8_t* position);
    /// Advances the position.
    bool deserialize(const std::uint8_t*& position, const std::uint8_t* end);
    void legacySerializedSize(std::uint64_t& total) const;
    bool deserializeLegacy(const std::uint8_t* position, const std::uint8_t* end);

    std::map<std::string, std::optional<HBGuideSetEntry>> entries;
    std::vector<V3f> restVertices;
    std::vector<float> restSegmentLengths;
    std::vector<float> restStrandLengths;
};
