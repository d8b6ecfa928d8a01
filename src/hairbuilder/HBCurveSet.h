#pragma once

#include "hairbuilder/HBTypes.h"

#include <memory>

/// How hair is coloured from root to tip, and how single strands stand out.
struct HBColourVariation {
    float rootDarkening = 0.5f;
    float colourBias = 0.1f; ///< Below 0.5 the tip colour takes over early.
    float lightenBase = 0.3f;
    float lightenSpread = 0.9f;
    float lightenProbability = 0.1f;
    float darkenBase = 0.3f;
    float darkenSpread = 0.6f;
    float darkenProbability = 0.1f;
};

/// Polylines: guides, clump curves or hairs. Whoever moves vertices or changes counts refreshes what derives from them.
struct HBCurveSet {
    /// Strand s owns the vertices from `vertexOffsets[s]`, its root, up to `vertexOffsets[s + 1]`.
    std::vector<std::uint32_t> vertexOffsets;
    std::vector<V3f> vertices;
    std::vector<std::uint32_t> lineIndices; ///< Two vertices a segment.
    std::vector<V3f> colours;               ///< One a vertex, or none.
    std::vector<float> segmentLengths;      ///< From each vertex to the next; 0 at a tip.
    std::vector<float> strandLengths;
    std::vector<float> uncutLengths; ///< Each strand's length before it was cut; empty when no cut was asked for.
    /// Whether each strand lies beside a parting. Bytes, because neighbours are written from different threads.
    std::vector<std::uint8_t> partedStrands;
    std::vector<V3f> partingNormals; ///< For a parted strand, points to its own side of the parting.

    std::size_t strandCount() const { return vertexOffsets.empty() ? 0 : vertexOffsets.size() - 1; }
    std::uint32_t vertexCount(std::size_t strand) const { return vertexOffsets[strand + 1] - vertexOffsets[strand]; }
    /// Whether the two length lists fit the strands and vertices. They may still be stale.
    bool hasLengths() const
    {
        return segmentLengths.size() == vertices.size() && strandLengths.size() == strandCount();
    }
    bool hasColours() const { return !colours.empty() && colours.size() == vertices.size(); }

    /// Makes the vertices added since the last strand a strand of their own.
    void finishStrand();
    /// Adds the vertices of a strand of another set as a new strand.
    void appendStrand(const HBCurveSet& source, std::size_t strand);

    void updateLengths() { updateLengthsWithDelta(nullptr); }
    /// Also adds each strand's change of length to its entry of `delta`, which may be null.
    void updateLengthsWithDelta(float* delta);
    void buildLineIndices();
    /// Adds the two vertices of each segment of one strand to the list.
    void appendSegments(std::size_t strand, std::vector<std::uint32_t>& indices) const;

    void clearColours() { colours.clear(); }
    /// A gradient, each strand a little lighter or darker.
    void computeSimpleColours(const V3f& root, const V3f& tip);
    /// The value lists hold one colour a strand in place of the fixed one, or are empty.
    void computeColours(const V3f& rootColour, const std::vector<V3f>& rootValues, const V3f& tipColour,
                        const std::vector<V3f>& tipValues, const HBColourVariation& variation);

    // Drawing, in the current OpenGL context. Needs `lineIndices` and leaves lighting off.
    void drawLines(float lineWidth, bool useColours) const;
    void drawSmoothLines(float lineWidth) const;

    /// Adds the size of the snapshot, which holds offsets, vertices and colours, to `total`.
    void serializedSize(std::uint64_t& total) const;
    void serialize(std::uint8_t* destination) const;
    /// Becomes the snapshot, with line indices and lengths. False, with nothing changed, for a cut-off or corrupt one.
    bool deserialize(const std::uint8_t* source, const std::uint8_t* end);
};

/// One curve set for each root set. Entries may be null.
using HBCurveSetList = std::vector<std::unique_ptr<HBCurveSet>>;

/// For each strand that was cut, its last segment as a share of a full one. Empty for uncut hair.
using HBFractions = std::vector<float>;
