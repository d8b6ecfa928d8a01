#pragma once

#include <vector>

namespace KyMobrixSimulation {

struct KyDynamicsVolumeData;
struct KyDynamicsSceneObjects;

/// For each cell the lowest cell that its links join it to, through any number of others: the cells of one part of
/// the lattice share it. Without `throughTies` the links of `KyDynamicsVolumeData::ties` join nothing.
std::vector<int> partsOfLattice(const KyDynamicsVolumeData& cells, bool throughTies);

/// Links the parts of an object's lattice that only skin too thin for cells joins, such as a hand that holds cells on
/// an arm that holds none: unlinked, such a part falls on its own, and the thin skin between it and the rest tears.
/// Where skin further than `farSkinSpacings` from every cell, joined by its faces, lies nearest to cells of more than
/// one part, the cells of each part within `tieReach` spacings of the one nearest that skin are linked to those of
/// the others, at a share of the mean stiffness and damping of the object's links, and listed in `ties`; all the cells
/// of the parts that one set of such skin joins make one joint (`jointStart`). The object's cells are the last of
/// `cells`, and its links the last of their lists; which cells are exterior does not change.
void tieThinParts(KyDynamicsVolumeData& cells, const KyDynamicsSceneObjects& objects, int row);

/// For each cell the number of its links along the lattice, its ties apart.
std::vector<int> latticeLinkCounts(const KyDynamicsVolumeData& cells);

/// How far, in spacings of the lattice, the cells of one part that one tie links to those of another lie from the
/// part's cell nearest the skin between them.
constexpr float tieReach = 3.0f;

} // namespace KyMobrixSimulation
