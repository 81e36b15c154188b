// The sample's room: the room data file (32902) with five pieces of furniture and the plant
// table, their box models and the plant step models (data file 32907 + model number), and the
// room maps 253 and 254 (zone files 353 and 354). Contents: docs/sample-installation.md, "Room".
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/datapack/resource_image.h"
#include "tools/datapack/room_data.h"
#include "tools/datapack/world.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::resName;

constexpr std::uint32_t kVum = 11;
constexpr float kWorldPerModel = 16.0f;  // actor meshes are drawn at 16 times their units

// A block standing on the ground (y points down): width x height x depth in world units.
datapack::Mesh block(const char* name, float w, float h, float d, std::array<std::uint8_t, 4> rgba) {
  datapack::Mesh m;
  m.name = name;
  const datapack::MeshGroup unit = datapack::boxMesh(name, 1.0f, {}).opaque[0];
  datapack::MeshGroup g;
  g.kind = 0;
  const std::array<float, 3> size = {w, h, d}, centre = {0.0f, -h / 2, 0.0f};
  std::array<float, 3> lo{}, hi{};
  for (int k = 0; k < 3; ++k) {
    lo[k] = (centre[k] - size[k] / 2) / kWorldPerModel;
    hi[k] = (centre[k] + size[k] / 2) / kWorldPerModel;
  }
  for (datapack::MeshRun r : unit.runs) {
    for (datapack::MeshVertex& v : r.v) {
      v.rgba = rgba;
      for (int k = 0; k < 3; ++k) {
        const float corner = static_cast<float>(v.pos[0][k]) / 4096.0f;  // +-0.5
        v.pos[0][k] = static_cast<std::int16_t>((centre[k] + corner * size[k]) / kWorldPerModel * 4096.0f);
      }
      for (int p = 1; p < 5; ++p) v.pos[p] = v.pos[0];
    }
    g.runs.push_back(r);
  }
  float radius = 0.0f;
  for (int k = 0; k < 3; ++k) {
    g.min[k] = lo[k];
    g.max[k] = hi[k];
    g.sphere[k] = (lo[k] + hi[k]) / 2;
    radius += (hi[k] - lo[k]) * (hi[k] - lo[k]) / 4;
  }
  g.min[3] = g.max[3] = 1.0f;
  g.sphere[3] = std::sqrt(radius);
  m.bmin = lo;
  m.bmax = hi;
  m.opaque.push_back(g);
  return m;
}

std::vector<std::uint8_t> modelFile(const char* name, float w, float h, float d, std::array<std::uint8_t, 4> rgba) {
  datapack::ResourceImage img;
  img.dir(resName(name));
  img.chunk(kVum, resName(name), datapack::meshBody(block(name, w, h, d, rgba)));
  img.end();
  return img.bytes();
}

struct Piece {
  std::uint16_t item, info, model;
  std::uint8_t x, z;
  std::uint16_t height;
  const char* name;
  std::array<std::uint8_t, 4> rgba;
  const char* what;
};

// Models 1 to 5 the furniture (sizes from the footprint and the height), 10 to 13 the plant's
// growth steps 1 to 4 of seed 1.
constexpr Piece kPieces[] = {
    {kSampleTable, 2, 1, 2, 3, 75, "tabl", {0x70, 0x48, 0x28, 0x80}, "the table"},
    {kSampleCup, 4, 2, 1, 1, 15, "cup ", {0x78, 0x78, 0x80, 0x80}, "the cup"},
    {kSampleHanging, 1, 3, 2, 1, 120, "hang", {0x30, 0x50, 0x70, 0x80}, "the wall hanging"},
    {kSamplePot, 8 | 4, 4, 1, 1, 30, "pot ", {0x70, 0x40, 0x30, 0x80}, "the pot"},
    {kSampleChest, 0, 5, 2, 2, 60, "ches", {0x50, 0x30, 0x18, 0x80}, "the chest"},
};

}  // namespace

std::vector<std::uint8_t> sampleRoomDataFile() {
  std::vector<datapack::FurnitureRecord> records;
  for (const Piece& p : kPieces) records.push_back({p.item, p.info, p.model, p.x, p.z, p.height});
  return datapack::roomDataFile(records, {{10, 11, 12, 13}});
}

void addRoomFiles(GameFileSet& files) {
  files.put(kRoomDataFile, sampleRoomDataFile(), "the room data file");
  for (const Piece& p : kPieces) {
    const float w = p.x * 0.6f, d = p.z * 0.6f;
    // A hanging piece is a flat panel on the wall: its depth across the wall is thin.
    const bool hangs = (p.info & 1) != 0;
    files.put(kFurnitureModelBase + p.model,
              modelFile(p.name, hangs ? 0.1f : w * 0.9f, p.height * 0.01f, hangs ? w : d * 0.9f, p.rgba), p.what);
  }
  for (int step = 1; step <= 4; ++step) {
    const float h = 0.1f + 0.1f * static_cast<float>(step);
    files.put(kFurnitureModelBase + 9 + step, modelFile("plnt", 0.1f * static_cast<float>(step), h, 0.1f * static_cast<float>(step), {0x20, 0x70, 0x20, 0x80}),
              "a plant's growth step");
  }
  files.put(kRoomMapFileSmall, sampleStageFile("z253", 0x80506070u), "map 253, the small room");
  files.put(kRoomMapFileLarge, sampleStageFile("z254", 0x80605040u), "map 254, the large room");
  files.put(kRentedRoomMapFile, sampleStageFile("z010", 0x80406050u), "map 10, the rented room");
}

}  // namespace mkdata
