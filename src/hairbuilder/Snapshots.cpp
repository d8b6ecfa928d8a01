// The byte records of curve sets, mesh snapshots and guide sets.

#include "hairbuilder/HBGuideSet.h"
#include "hairbuilder/RecordIO.h"

using namespace HB;

namespace {

// Leads a record in the Current layout; a Legacy record has no version word.
constexpr std::uint32_t guideSetVersion = 2;
// The word before a mesh snapshot that is there. After another value the reader takes no snapshot
// bytes and leaves the place empty.
constexpr std::uint32_t present = 1;

// Current starts with a version word and omits the root frames. Legacy has no version and stores
// the root frames between the guides and the entries.
enum class Layout { Current, Legacy };

/// In the order of the record.
constexpr std::vector<std::uint32_t> HBGuideSetData::*guideTables[] = {
    &HBGuideSetData::indexBases,     &HBGuideSetData::vertexBases,      &HBGuideSetData::meshOrdinals,
    &HBGuideSetData::guideMeshIndex, &HBGuideSetData::guideVertexIndex, &HBGuideSetData::lineIndices};

// Serves both for measuring, with a writer that has no destination, and for writing, so the
// announced size and the bytes written cannot drift apart.
std::uint64_t writeCurves(const HBCurveSet& curves, RecordWriter writer)
{
    writer.list(curves.vertexOffsets);
    writer.list(curves.vertices);
    writer.list(curves.colours);
    return writer.size();
}

bool isConsistent(const HBCurveSet& curves)
{
    const std::vector<std::uint32_t>& offsets = curves.vertexOffsets;
    if (!curves.colours.empty() && !curves.hasColours())
        return false;
    // Has to come before the last test, since front() and back() need at least one offset.
    if (offsets.empty())
        return curves.vertices.empty();
    // Offsets 0, 3, 7 describe strands of 3 and 4 vertices and need exactly 7 vertices. A
    // descending offset would give a strand a negative length.
    return offsets.front() == 0 && std::is_sorted(offsets.begin(), offsets.end()) &&
           offsets.back() == curves.vertices.size();
}

std::uint64_t writeMesh(const HBMeshSnapshot& mesh, RecordWriter writer)
{
    writer.list(mesh.meshIndices);
    writer.list(mesh.positions);
    writer.list(mesh.triangleIndices);
    return writer.size();
}

void writeEntries(const HBGuideSet& guideSet, RecordWriter& writer)
{
    writer.word(checkedCount(guideSet.entries.size()));
    for (const auto& [key, entry] : guideSet.entries) {
        writer.text(key);
        // A key without a value is written too, with a zero word after it, so that it is still
        // there after reading.
        writer.word(entry.has_value());
        if (entry) {
            writer.text(entry->firstText);
            writer.text(entry->secondText);
            writer.list(entry->values);
        }
    }
}

void readEntries(RecordReader& reader, HBGuideSet& guideSet)
{
    // Testing the reader before each entry ends the loop after a failed read, however large the
    // stored count is.
    for (std::uint32_t left = reader.word(); left > 0 && reader.ok(); --left) {
        std::optional<HBGuideSetEntry>& entry = guideSet.entries[reader.text()];
        // A key that occurs twice finds its earlier entry here; clearing it makes the last
        // occurrence count, even if that one has no value.
        entry.reset();
        if (reader.word() != 0) {
            entry.emplace();
            entry->firstText = reader.text();
            entry->secondText = reader.text();
            entry->values = reader.list<std::uint32_t>();
        }
    }
}

// Nothing in the record names its fields, so the order of these steps must match readGuideSet
// exactly.
std::uint64_t writeGuideSet(const HBGuideSet& guideSet, Layout layout, RecordWriter writer)
{
    if (layout == Layout::Current)
        writer.word(guideSetVersion);
    writer.word(checkedCount(guideSet.meshSnapshots.size()));
    for (const auto& snapshot : guideSet.meshSnapshots) {
        writer.word(snapshot.has_value());
        if (snapshot)
            writer.record(*snapshot);
    }
    for (const auto table : guideTables)
        writer.list(guideSet.*table);
    writer.record(guideSet.guides);
    if (layout == Layout::Legacy)
        writer.list(guideSet.rootFrames);
    writeEntries(guideSet, writer);
    return writer.size();
}

/// The colours are not stored, and are made anew afterwards.
std::uint64_t writeWithoutColours(HBGuideSet& guideSet, RecordWriter writer)
{
    // writeGuideSet stores whatever colours the guides hold, so they are emptied first. Measuring
    // and writing both come through here; if one of them kept the colours, the size would not fit
    // the bytes.
    guideSet.guides.clearColours();
    const std::uint64_t size = writeGuideSet(guideSet, Layout::Current, writer);
    guideSet.updateColours();
    return size;
}

// Relies on checks made earlier in isConsistent: the two guide tables are equally long, and each
// ordinal is below the snapshot count, or 0 when there are no snapshots.
bool guidesLieOnTheirMeshes(const HBGuideSet& guideSet)
{
    for (std::size_t guide = 0; guide < guideSet.guideMeshIndex.size(); ++guide) {
        const std::uint32_t mesh = guideSet.guideMeshIndex[guide];
        // Without snapshots an ordinal of 0 is still accepted, so the empty list must be caught
        // here before it is indexed.
        if (mesh >= guideSet.meshOrdinals.size() || guideSet.meshSnapshots.empty())
            return false;
        const auto& snapshot = guideSet.meshSnapshots[guideSet.meshOrdinals[mesh]];
        // With 100 positions, vertex 99 passes and 100 fails. A mesh without a stored snapshot has
        // nothing to compare with, so its guides pass.
        if (snapshot && guideSet.guideVertexIndex[guide] >= snapshot->positions.size())
            return false;
    }
    return true;
}

// The order of the tests matters: guidesLieOnTheirMeshes indexes by values that the tests before
// it have checked.
bool isConsistent(const HBGuideSet& guideSet)
{
    const std::size_t snapshotCount = guideSet.meshSnapshots.size();
    // A null mesh has ordinal 0, even when there is no snapshot at all.
    return guideSet.indexBases.size() == snapshotCount && guideSet.vertexBases.size() == snapshotCount &&
           allBelow(guideSet.meshOrdinals, std::max<std::size_t>(snapshotCount, 1)) &&
           guideSet.guideVertexIndex.size() == guideSet.guideMeshIndex.size() && guidesLieOnTheirMeshes(guideSet) &&
           allBelow(guideSet.lineIndices, guideSet.guides.vertices.size());
}

/// Replaces the fields that the layout holds, and keeps the others.
bool readGuideSet(RecordReader& reader, Layout layout, HBGuideSet& guideSet)
{
    // Everything is read into a separate set, so a broken record leaves the caller's guide set as
    // it was.
    HBGuideSet read;
    if (layout == Layout::Current)
        reader.word();
    for (std::uint32_t left = reader.word(); left > 0 && reader.ok(); --left) {
        // A missing snapshot still takes a place, because the mesh ordinals count the empty places
        // too.
        read.meshSnapshots.emplace_back();
        if (reader.word() == present)
            read.meshSnapshots.back() = reader.record<HBMeshSnapshot>();
    }
    for (const auto table : guideTables)
        read.*table = reader.list<std::uint32_t>();
    read.guides = reader.record<HBCurveSet>();
    if (layout == Layout::Legacy)
        read.rootFrames = reader.list<M44f>();
    readEntries(reader, read);
    if (!reader.ok() || !isConsistent(read))
        return false;

    // Moved field by field, since assigning the whole set would wipe what the record does not
    // hold, such as the enabled guides and, in the Current layout, the root frames.
    guideSet.meshSnapshots = std::move(read.meshSnapshots);
    for (const auto table : guideTables)
        guideSet.*table = std::move(read.*table);
    guideSet.guides = std::move(read.guides);
    if (layout == Layout::Legacy)
        guideSet.rootFrames = std::move(read.rootFrames);
    guideSet.entries = std::move(read.entries);
    // The box is not part of the record and has to follow the new guides.
    guideSet.updateBoundingBox();
    return true;
}

} // namespace

void HBCurveSet::serializedSize(std::uint64_t& total) const
{
    // Adds to the total instead of setting it, so one total can run over several objects.
    total += writeCurves(*this, RecordWriter());
}

void HBCurveSet::serialize(std::uint8_t* destination) const
{
    writeCurves(*this, RecordWriter(destination));
}

bool HBCurveSet::deserialize(const std::uint8_t* source, const std::uint8_t* end)
{
    RecordReader reader(source, end);
    HBCurveSet read;
    read.vertexOffsets = reader.list<std::uint32_t>();
    read.vertices = reader.list<V3f>();
    read.colours = reader.list<V3f>();
    if (!reader.ok() || !isConsistent(read))
        return false;
    // Line indices and lengths are not stored. They are rebuilt once the offsets have been
    // checked, and before the old curves are replaced.
    read.buildLineIndices();
    read.updateLengths();
    *this = std::move(read);
    return true;
}

void HBMeshSnapshot::serializedSize(std::uint64_t& total) const
{
    total += writeMesh(*this, RecordWriter());
}

void HBMeshSnapshot::serialize(std::uint8_t* destination) const
{
    writeMesh(*this, RecordWriter(destination));
}

bool HBMeshSnapshot::deserialize(const std::uint8_t* source, const std::uint8_t* end)
{
    RecordReader reader(source, end);
    HBMeshSnapshot read;
    read.meshIndices = reader.list<std::uint32_t>();
    read.positions = reader.list<V3f>();
    read.triangleIndices = reader.list<std::uint32_t>();
    // Three indices make a triangle, so 7 indices are refused; with 4 positions, 3 is the highest
    // index allowed.
    if (!reader.ok() || read.triangleIndices.size() % 3 != 0 || !allBelow(read.triangleIndices, read.positions.size()))
        return false;
    *this = std::move(read);
    return true;
}

void HBGuideSet::serializedSize(std::uint64_t& total)
{
    total += writeWithoutColours(*this, RecordWriter());
}

void HBGuideSet::serialize(std::uint8_t* position)
{
    writeWithoutColours(*this, RecordWriter(position));
}

bool HBGuideSet::deserialize(const std::uint8_t*& position, const std::uint8_t* end)
{
    RecordReader reader(position, end);
    if (!readGuideSet(reader, Layout::Current, *this))
        return false;
    // The caller's position moves past the record on success alone, ready for whatever follows it;
    // after a failure it still points at the start.
    position = reader.position();
    return true;
}

void HBGuideSet::legacySerializedSize(std::uint64_t& total) const
{
    // Colours go into this layout as they are, which is why this method can be const while
    // serializedSize cannot.
    total += writeGuideSet(*this, Layout::Legacy, RecordWriter());
}

bool HBGuideSet::deserializeLegacy(const std::uint8_t* position, const std::uint8_t* end)
{
    RecordReader reader(position, end);
    return readGuideSet(reader, Layout::Legacy, *this);
}
