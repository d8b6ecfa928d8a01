#pragma once

#include "hairgen/KyMobrixHairGenerationSettings.h"

namespace hairgen {

/// For each triangle of the target surface of `records[index]`, bit k says whether it grows the hair at its corner k.
///
/// A vertex belongs to its first triangle. On the border to a surface group of lower index on which another record
/// grows such hairs it belongs to none, so that the border does not get them twice. `surfaceGroups` are the material
/// groups of the growth mesh that the target surface was built on.
std::vector<quint8> computeVertexOwnership(const KyFacetMesh& targetSurface, const KyFacetMesh& growthMesh,
                                           const QStringList& surfaceGroups,
                                           const std::vector<KyMobrixHairGenerationSettings>& records,
                                           std::size_t index);

} // namespace hairgen
