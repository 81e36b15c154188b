// The sample zone file: map 1's resource file (number 101) with its textures, meshes, map,
// region boxes, paths and water. Contents: docs/sample-installation.md.
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/world.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

using datapack::resName;

constexpr std::uint32_t kMtx = 8, kVum = 11, kMld = 20, kMmd = 29, kPsw = 44, kRid = 54, kRab = 66, kSph = 74,
                        kBmd = 75;

std::vector<std::uint8_t> solid(const char* name, int w, int h, std::uint32_t rgba) {
  datapack::MtxTexture t;
  t.name = name;
  t.bitmap_mode = 4;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w * h), rgba);
  // A checker of a darker shade so that the texture shows.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (((x / 8) ^ (y / 8)) & 1) t.pixels[static_cast<std::size_t>(y * w + x)] = (rgba >> 1) & 0x7F7F7F7Fu;
  return textureChunk(t);
}

// The collision's coarse test takes a chip's group spheres as stored (a chip's matrix does not
// scale them), so a mesh placed at a scale carries spheres of its placed size.
void sphereForScale(datapack::Mesh& m, float scale) {
  for (auto* groups : {&m.opaque, &m.transparent, &m.collision})
    for (datapack::MeshGroup& g : *groups) g.sphere[3] *= scale;
}

// The house (placed at 8): walls (kind 2) and a roof (kind 0).
datapack::Mesh house(const char* name, const char* texture) {
  datapack::Mesh m = datapack::boxMesh(name, 1.0f, {texture}, 2);
  datapack::MeshGroup roof = datapack::boxMesh("roof", 0.5f, {texture}, 0).opaque[0];
  m.opaque.push_back(roof);
  sphereForScale(m, 8);
  return m;
}

// A ground tile (placed at 32): one unit square at height 0 facing up (world y points down),
// one strip; its vertices carry the ground material `material` as their attribute.
datapack::Mesh groundTile(const char* name, std::int16_t material = 0) {
  datapack::Mesh m;
  m.name = name;
  m.textures = {"ground"};
  m.bmin = {-0.5f, -0.01f, -0.5f};
  m.bmax = {0.5f, 0.01f, 0.5f};
  datapack::MeshGroup g;
  g.kind = 0;
  g.sphere = {0, 0, 0, 0.71f};
  g.min = {-0.5f, -0.01f, -0.5f, 1};
  g.max = {0.5f, 0.01f, 0.5f, 1};
  datapack::MeshRun r;
  r.type = 4;
  r.texture = 0;
  for (int i = 0; i < 4; ++i) {
    datapack::MeshVertex v;
    v.s = static_cast<std::uint16_t>((i & 1) * 4096);
    v.t = static_cast<std::uint16_t>((i >> 1) * 4096);
    v.pos[0] = {static_cast<std::int16_t>((i & 1) ? 2048 : -2048), 0, static_cast<std::int16_t>((i >> 1) ? 2048 : -2048),
                material};
    for (int p = 1; p < 5; ++p) v.pos[p] = v.pos[0];
    v.nrm = {0, -127, 0, 0};
    r.v.push_back(v);
  }
  g.runs.push_back(r);
  m.opaque.push_back(g);
  sphereForScale(m, 32);
  return m;
}

// The pillar (placed at 2, collision source 1): a stone box whose drawn group is of kind 1,
// which collides only as a collision group; its collision group is the same box.
datapack::Mesh pillar() {
  datapack::Mesh m = datapack::boxMesh("pillarh", 1.0f, {"stone"}, 1);
  m.collision = datapack::boxMesh("pillarh", 1.0f, {}, 1).opaque;
  sphereForScale(m, 2);
  return m;
}

datapack::MldPlacement placed(bool part, std::int16_t slot, float x, float z, float scale) {
  datapack::MldPlacement p;
  p.part = part;
  p.no = slot;
  p.lod = {64, 128};
  p.mat = {{{scale, 0, 0, 0}, {0, scale, 0, 0}, {0, 0, scale, 0}, {x, 0, z, 1}}};
  p.clip_id = -1;  // in no clip group: the grid walk draws it
  return p;
}

// A house standing on the ground at x, z (its cube from height 0 up to 8).
datapack::MldPlacement housePlaced(float x, float z) {
  datapack::MldPlacement p = placed(false, 1, x, z, 8);
  p.mat[3][1] = -4;
  return p;
}

}  // namespace

std::vector<std::uint8_t> sampleZoneFile() {
  datapack::ResourceImage img;
  img.dir(resName("z001"), 4);  // a map file: its textures stay resident
  addZoneWeather(img);  // first, for the order of the root's resource list (sample_weather.cpp)
  img.chunk(kMtx, resName("grnd"), solid("ground", 64, 64, 0x80306040u));
  img.chunk(kMtx, resName("ston"), solid("stone", 64, 64, 0x80707070u));
  img.chunk(kMtx, resName("glas"), solid("glass", 64, 32, 0x40806040u));
  img.chunk(kMtx, resName("brik"), solid("brick", 64, 64, 0x80304080u));
  img.chunk(kMtx, resName("bgsp"), solid("zone0001bg_spec ", 64, 32, 0x80808080u));

  // The collision model: the unit box at 1/16 (region boxes and furniture scale it by 16 times
  // their sizes, docs/collision.md).
  img.chunk(kVum, resName("coll"), datapack::meshBody(datapack::boxMesh("coll", 1.0f / 16, {})));
  img.chunk(kVum, resName("grnd"), datapack::meshBody(groundTile("groundh", 1)));
  img.chunk(kVum, resName("grn9"), datapack::meshBody(groundTile("bankh", 9)));
  img.chunk(kVum, resName("grn4"), datapack::meshBody(groundTile("sandh", 4)));
  img.chunk(kVum, resName("pilr"), datapack::meshBody(pillar()));
  img.chunk(kVum, resName("hsh0"), datapack::meshBody(house("househ", "stone")));
  img.chunk(kVum, resName("hsl0"), datapack::meshBody(house("housel", "brick")));
  datapack::Mesh pane = datapack::boxMesh("paneh", 1.0f, {"glass"});
  pane.transparent = pane.opaque;
  pane.opaque.clear();
  img.chunk(kVum, resName("pnh0"), datapack::meshBody(pane));
  img.chunk(kVum, resName("blob"), datapack::meshBody(datapack::boxMesh("#blob", 1.0f, {})));
  datapack::Mesh flag = datapack::boxMesh("flagh", 1.0f, {"glass"});
  flag.kind = datapack::MeshKind::bmd;
  img.chunk(kBmd, resName("flag"), datapack::meshBody(flag));
  datapack::Mesh blob = datapack::boxMesh("#blob", 1.0f, {});
  blob.kind = datapack::MeshKind::mmd;
  img.chunk(kMmd, resName("mblb"), datapack::meshBody(blob));

  // The map: 8 x 8 cells of 32 (world -128 to 128), a ground tile in every cell; the house in
  // the cell at the origin with its door pane (group "_dr0") and a flag in hide group 0,0,0,1,
  // one light; a second house far off (in view from the sample camera, beyond the first
  // level-of-detail distance: its lower-detail mesh, textured brick, is drawn).
  datapack::Mld m;
  m.xsize = m.zsize = 8;
  m.xgrid = m.zgrid = 32;
  m.version = 4;
  m.slots = {"ground", "house", "pane", "flag", "#blob", "bank", "sand", "pillar"};
  m.cells.resize(64);
  auto cellIndex = [](int x, int z) { return (x + 4) * 8 + (z + 4); };
  for (int i = 0; i < 64; ++i) {
    const float x = static_cast<float>((i / 8 - 4) * 32 + 16), z = static_cast<float>((i % 8 - 4) * 32 + 16);
    datapack::MldCell& c = m.cells[static_cast<std::size_t>(i)];
    c.chips.push_back(placed(false, 0, x, z, 32));
    c.box = {x - 16, -1, z - 16, 1, x + 16, 1, z + 16, 1};
  }
  // Ground patches drawn as the rest but of other materials: a fishable bank (9) in the
  // camera's cell, sand (4, diggable) west of the house.
  m.cells[static_cast<std::size_t>(cellIndex(0, -1))].chips[0].no = 5;
  m.cells[static_cast<std::size_t>(cellIndex(-1, 0))].chips[0].no = 6;
  // The pillar behind the camera (a cube of 2 standing on the ground at (16, -30)), colliding
  // through its collision group only (placement source 1).
  datapack::MldCell& back = m.cells[static_cast<std::size_t>(cellIndex(0, -1))];
  back.chips.push_back(placed(false, 7, 16, -30, 2));
  back.chips.back().mat[3][1] = -1;
  back.chips.back().flag = 1u << 1;
  back.box[1] = -3;
  const int home = cellIndex(0, 0);
  datapack::MldCell& origin = m.cells[static_cast<std::size_t>(home)];
  origin.chips.push_back(housePlaced(16, 16));
  origin.chips.back().light_no = {1, 0xFF, 0xFF, 0xFF};
  origin.chips.back().flag = 1u << 6;
  origin.parts.push_back(placed(true, 2, 16, 20, 2));
  origin.parts.push_back(placed(true, 3, 12, 12, 1));
  origin.box = {0, -9, 0, 1, 32, 1, 32, 1};
  datapack::MldCell& far = m.cells[static_cast<std::size_t>(cellIndex(-2, 3))];
  far.chips.push_back(housePlaced(-48, 112));
  far.box[1] = -9;
  m.groups.push_back({{'_', 'd', 'r', '0'}, {{home, true, 0}}});
  m.groups.push_back({{0, 0, 0, 1}, {{home, true, 1}}});
  m.lights = {1};
  m.clip_groups = {{{home, false, 0}, {home, true, 0}}};
  // Environment 1: area 1 of the sound box "s001", with no placement of its own.
  m.envs = {std::vector<datapack::MldCell>(64)};
  m.env_ids = {kSampleWeatherArea};
  img.chunk(kMld, resName("map0"), datapack::mldBody(m));

  // Region boxes.
  auto box = [](const char* id, float x, float z, float size) {
    datapack::RidBox b;
    b.id = id;
    b.x = x;
    b.z = z;
    b.sx = b.sy = b.sz = size;
    return b;
  };
  std::vector<datapack::RidBox> boxes;
  boxes.push_back(box("z001", -60, -60, 4));  // a zone line with no destination: inactive
  boxes.push_back(box("m001", 16, 16, 8));    // the house's indoor sub-map 1
  boxes.back().zone_no = 1;
  boxes.push_back(box("s001", 48, 48, 16));   // a sound box selecting area 1
  boxes.back().target_id = 1;
  boxes.push_back(box("m002", -48, 48, 16));  // extra texture set 2
  boxes.back().tex_map_no = 2;
  boxes.push_back(box("@lf0", 48, -48, 4));   // a lift between heights 1 and 3
  boxes.back().lift_height = {256, 768};
  boxes.push_back(box("_ev0", -16, -16, 4));  // a plain marked box
  boxes.back().flag = 1;
  img.chunk(kRid, resName("rid0"), datapack::ridBody(boxes));

  const std::vector<datapack::PathNode> nodes = {{-40, 0, -40, 4}, {40, 0, -40, 4}, {40, 0, 40, 8}};
  img.chunk(kRab, resName("rab0"), datapack::pathBody(nodes, {{0, 1}, {1, 2}}));
  img.chunk(kSph, resName("sph0"), datapack::pathBody(nodes, {{0, 2}}));
  datapack::Water w;
  w.width = w.height = 4;
  w.grid_size = 8;
  w.generators = {{1, 1, 2, 64, 30, 0}};
  img.chunk(kPsw, resName("psw0"), datapack::waterBody(w));
  img.end();
  return img.bytes();
}

// A lobby stage (the character select ring's, the creation's): a ground of 2 x 2 cells of 16
// around the origin, wider than the figure ring (radius 4, the far eye points 6.8 from the
// centre), under the zone's weather.
std::vector<std::uint8_t> sampleStageFile(const char* name, std::uint32_t colour) {
  datapack::ResourceImage img;
  img.dir(resName(name), 4);
  addZoneWeather(img);
  img.chunk(kMtx, resName("grnd"), solid("ground", 64, 64, colour));
  img.chunk(kVum, resName("grnd"), datapack::meshBody(groundTile("groundh", 1)));
  datapack::Mld m;
  m.xsize = m.zsize = 2;
  m.xgrid = m.zgrid = 16;
  m.version = 4;
  m.slots = {"ground"};
  m.cells.resize(4);
  for (int i = 0; i < 4; ++i) {
    const float x = static_cast<float>((i / 2 - 1) * 16 + 8), z = static_cast<float>((i % 2 - 1) * 16 + 8);
    datapack::MldCell& c = m.cells[static_cast<std::size_t>(i)];
    c.chips.push_back(placed(false, 0, x, z, 16));
    c.box = {x - 8, -1, z - 8, 1, x + 8, 1, z + 8, 1};
  }
  m.envs = {std::vector<datapack::MldCell>(4)};
  m.env_ids = {kSampleWeatherArea};
  img.chunk(kMld, resName("map0"), datapack::mldBody(m));
  img.end();
  return img.bytes();
}

}  // namespace mkdata
