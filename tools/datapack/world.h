// World data: meshes (VUM, BMD, MMD) with their packed primitive streams, MLD maps, RID region
// boxes, RAB/SPH paths and PSW water. Layouts and the stream's VIF codes: docs/world-data.md
// and docs/vu1.md "Mesh streams". Every writer returns the chunk payload (offsets from its first
// byte); positions are 4.12 fixed point, bound boxes are given in model units and stored x 16.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// ---- Meshes ----------------------------------------------------------------------------------

enum class MeshKind { vum, bmd, mmd };

struct MeshVertex {
  std::uint16_t s = 0, t = 0;               // 4.12 texture coordinates
  std::array<std::uint8_t, 4> rgba{128, 128, 128, 128};
  // Positions: [0] the plain one (BMD: target A, [1] target B; MMD: key shapes 0-4), x, y, z and
  // the fourth half-word (the collision attribute).
  std::array<std::array<std::int16_t, 4>, 5> pos{};
  std::array<std::int8_t, 4> nrm{};
};

// A run of vertices drawn as a list (3) or a strip (4) or anything else (skipped by the
// main-processor path); runs are split into blocks of at most 42 vertices (lists at a
// multiple of 3, strips repeating their last two vertices).
struct MeshRun {
  int type = 4;
  bool textured = true;
  int texture = -1;  // >= 0: a texture change to this index of the mesh's list before the run
  std::vector<MeshVertex> v;
};

struct MeshGroup {
  std::array<float, 4> sphere{};  // centre and radius
  std::array<float, 4> min{}, max{};
  std::uint32_t kind = 0;
  std::vector<MeshRun> runs;
};

struct Mesh {
  MeshKind kind = MeshKind::vum;
  int version = 4;            // 1 to 4
  std::uint8_t flag = 0;
  std::string name;           // selfID, up to 16 characters
  std::vector<std::string> textures;
  std::vector<MeshGroup> opaque, transparent, collision;
  std::array<float, 3> bmin{}, bmax{};  // model units
};

std::vector<std::uint8_t> meshBody(const Mesh& m);

// A block's stream as the group writer makes it (DMA tag RET, the blocks, padding), for tests
// of the walker; `layout` as MeshKind.
std::vector<std::uint8_t> meshStream(const std::vector<MeshRun>& runs, MeshKind kind);

// A unit cube in model units (-0.5 to 0.5 scaled by `size`): one opaque group of one strip per
// face, textured with texture 0 when `textures` is not empty.
Mesh boxMesh(const std::string& name, float size, const std::vector<std::string>& textures, std::uint32_t kind = 0);

// ---- Maps ------------------------------------------------------------------------------------

struct MldPlacement {
  bool part = false;
  std::int16_t no = 0;
  std::uint8_t flag = 0, place_code = 0;
  std::array<float, 2> lod{};
  float scale = 1.0f;          // parts only
  std::int16_t clip_id = 0, env_no = -1;
  float clip_dist = 0.0f;
  std::array<std::uint8_t, 4> light_no{0xFF, 0xFF, 0xFF, 0xFF};
  float water_height = 0.0f;
  std::array<std::array<float, 4>, 4> mat{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
};

struct MldCell {
  std::vector<MldPlacement> chips, parts;
  std::array<float, 8> box{};  // minimum x, y, z, w, maximum x, y, z, w
};

// A placement by cell index (x' * zsize + z') and its index among the cell's chips or parts.
struct MldRef {
  int cell = 0;
  bool part = false;
  int index = 0;
};

struct MldGroup {
  std::array<std::uint8_t, 4> key{};
  std::vector<MldRef> parts;  // parts only
};

struct Mld {
  std::int32_t xsize = 0, zsize = 0, xgrid = 0, zgrid = 0;
  std::vector<std::string> slots;   // model names
  std::vector<MldCell> cells;       // xsize * zsize, x-major
  std::vector<MldGroup> groups;     // part groups (doors, hide groups)
  std::vector<std::vector<MldCell>> envs;  // each xsize * zsize
  std::vector<std::uint32_t> env_ids;
  std::vector<std::uint32_t> lights;  // light numbers
  std::vector<std::vector<MldRef>> clip_groups;  // version >= 1
  std::int8_t ship_flag = 0, version = 4;
};

std::vector<std::uint8_t> mldBody(const Mld& m);

// ---- Region boxes ----------------------------------------------------------------------------

struct RidBox {
  float x = 0, y = 0, z = 0;
  std::uint32_t tex_map_no = 0;
  float ry = 0;
  float sx = 1, sy = 1, sz = 1;
  std::string id;  // 4 characters, first the kind
  std::int32_t target_id = 0, zone_no = 0;
  std::uint32_t arrow_flag = 0;
  std::array<std::int16_t, 2> lift_height{};
  std::uint32_t flag = 0;
};

std::vector<std::uint8_t> ridBody(const std::vector<RidBox>& boxes, std::uint32_t file_id = 0);

// ---- Paths and water -------------------------------------------------------------------------

struct PathNode {
  float x = 0, y = 0, z = 0, r = 0;
  std::int32_t node_id = 0, zone_no = 0;
};
// RAB and SPH share the layout; rails name nodes by index (low 24 bits).
std::vector<std::uint8_t> pathBody(const std::vector<PathNode>& nodes,
                                   const std::vector<std::array<std::uint32_t, 2>>& rails);

struct Water {
  std::int16_t width = 0, height = 0;
  float grid_size = 1, durability = 0.9f;
  std::int16_t calc_num = 1;
  float wave_height = 1;
  struct Generator {
    std::int8_t x = 0, z = 0, range = 1;
    std::int16_t height = 0, interval = 0, timer = 0;
  };
  std::vector<Generator> generators;
};
std::vector<std::uint8_t> waterBody(const Water& w);

}  // namespace datapack
