// The world renderer's resources under the fuzz targets: the classes installed, and each
// opened mesh, map, box table and path used the way the game does.
#pragma once

#include <cstdint>
#include <span>

class QeResource;

namespace fuzz {

// Installs the world renderer's resource classes (run after setUpResources).
void setUpWorld();
// Uses one resource of the world types: walks and decodes mesh streams, patches flags and
// textures, asks a map every look-up, tests boxes, measures paths. Other types are left.
void exerciseWorld(QeResource* r);
// The world targets' entry: the payload as one chunk of `type` beside the known textures.
void fuzzWorldChunk(std::uint32_t type, std::span<const std::uint8_t> payload);

}  // namespace fuzz
