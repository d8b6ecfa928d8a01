#pragma once

namespace KyMobrixSimulation {

struct KyDynamicsSceneObjects;
struct KyDynamicsVolumeData;
struct VolumeLattice;

/// Appends a cell for each cell point of the object's lattice, with its links to the neighbouring cells, to the host
/// arrays of `cells`; sets the object's cell area, first cell and cell count, the sphere radius of each vertex nearest
/// a cell, and the lattice rest of the object's vertices: their places now, with the cell size.
void addLatticeCells(KyDynamicsVolumeData& cells, KyDynamicsSceneObjects& objects, int row,
                     const VolumeLattice& lattice);

} // namespace KyMobrixSimulation
