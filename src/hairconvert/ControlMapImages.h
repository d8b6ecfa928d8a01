#pragma once

#include "hairconvert/FilamorSettings.h"

class HBMesh;

/// The part of a control-map file name that comes from scene or user text: "/", "\", "%" and control characters become
/// "%" and two hexadecimal digits, so that no name can reach outside the texture folder and different texts give
/// different names. Blanks stay.
QString controlMapNamePart(const QString& text);

/// Writes the maps of one growth mesh, whose open images are entry `surfaceIndex` of each map, as PNG files
/// "<folder>/<surface> <imageMenuId> [<label>].png", and records each file in `usedMaps`, whose paths it first clears.
/// A map without an image for the surface gets no file; problems are logged and skip only their map.
void writeControlMapImages(const QString& textureFolder, const QString& imageMenuId, UsedMapTable& usedMaps,
                           std::size_t surfaceIndex, const HBParameters& parameters, const HBMesh& surface,
                           const TextureNameTable& textureNames);
