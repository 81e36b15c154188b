// The own character's nine part files (race 1, model 0 of every graphics slot): small
// textured boxes skinned to the figure's elements, each file with its own texture and, where
// the game takes traits from the slot, its model traits. Contents: docs/sample-installation.md.
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/datapack/cib.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"
#include "tools/mkdata/sample_character.h"

namespace mkdata {

namespace {

using datapack::resName;
using namespace own;

constexpr std::uint32_t kMtx = 8, kOsm = 17, kCib = 69;
constexpr float kUnit = 256.0f;  // the meshes' positions in 1/256

std::int16_t unit(float v) { return static_cast<std::int16_t>(v * kUnit); }

// ---- Textures ------------------------------------------------------------------------------

// 32 x 32, 32-bit (A B G R from the top byte, 0x80 opaque), from a texel function.
datapack::MtxTexture texture(const char* name8, const std::function<std::uint32_t(int, int)>& texel) {
  datapack::MtxTexture t;
  t.name = std::string("tim     ") + name8;
  t.bitmap_mode = 4;
  t.width = 32;
  t.height = 32;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) t.pixels.push_back(texel(x, y));
  return t;
}

constexpr std::uint32_t rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return 0x80000000u | b << 16 | g << 8 | r;
}

// ---- Meshes --------------------------------------------------------------------------------

// A box from (x0, y0, z0) to (x1, y1, z1) in model space at rest: six faces of four vertices,
// each showing the whole texture, normals outward. Vertices at the top (y0) go to element
// `top`, those at the bottom to `bottom` (the same element for a rigid box).
std::vector<datapack::OsmStrip> box(float x0, float x1, float y0, float y1, float z0, float z1, int top,
                                    int bottom) {
  struct P {
    float x, y, z;
  };
  auto face = [&](P a, P b, P c, P d, std::int8_t nx, std::int8_t ny, std::int8_t nz) {
    // a, b on the first row, c, d on the second; s runs a to b, t a to c.
    datapack::OsmStrip s;
    s.prim = 4;
    const P ps[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
      datapack::OsmVertex v;
      v.x = unit(ps[i].x);
      v.y = unit(ps[i].y);
      v.z = unit(ps[i].z);
      v.nx = nx;
      v.ny = ny;
      v.nz = nz;
      v.s = static_cast<std::uint8_t>(i & 1 ? 255 : 0);
      v.t = static_cast<std::uint8_t>(i & 2 ? 255 : 0);
      v.e1 = v.e2 = static_cast<std::uint8_t>(ps[i].y == y0 ? top : bottom);
      v.weight = 127;
      s.vtx.push_back(v);
    }
    return s;
  };
  return {
      face({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z1}, {x1, y1, z0}, 127, 0, 0),   // front
      face({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z0}, {x0, y1, z1}, -127, 0, 0),  // back
      face({x0, y0, z1}, {x1, y0, z1}, {x0, y1, z1}, {x1, y1, z1}, 0, 0, 127),   // left
      face({x1, y0, z0}, {x0, y0, z0}, {x1, y1, z0}, {x0, y1, z0}, 0, 0, -127),  // right
      face({x0, y0, z0}, {x1, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, 0, -127, 0),  // top
      face({x0, y1, z1}, {x1, y1, z1}, {x0, y1, z0}, {x1, y1, z0}, 0, 127, 0),   // bottom
  };
}

// The same box around a centre (x, z) with half sizes.
std::vector<datapack::OsmStrip> column(float x, float z, float hx, float hz, float y0, float y1, int top, int bottom) {
  return box(x - hx, x + hx, y0, y1, z - hz, z + hz, top, bottom);
}

void append(std::vector<datapack::OsmStrip>& to, const std::vector<datapack::OsmStrip>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// A mesh part of one textured group (and an optional untextured one), `slot` as its part
// number; its element table lists every element the strips use.
datapack::OsmFile mesh(int slot, const char* tex8, std::vector<datapack::OsmStrip> strips,
                       std::vector<datapack::OsmStrip> plain = {}, std::array<std::uint8_t, 4> plain_col = {}) {
  datapack::OsmFile f;
  f.scale = {1.0f / kUnit, 1.0f / kUnit, 1.0f / kUnit, 1.0f};
  f.parts_no = static_cast<std::int8_t>(slot);
  f.textures = {tex8};
  datapack::OsmGroup textured;
  f.groups = {textured};
  datapack::OsmList l;
  l.grpno = 0;
  l.texno = 0;
  l.strips = std::move(strips);
  f.lists = {l};
  if (!plain.empty()) {
    datapack::OsmGroup g;
    g.col = plain_col;
    f.groups.push_back(g);
    datapack::OsmList p;
    p.grpno = 1;
    p.texno = -1;
    p.strips = std::move(plain);
    f.lists.push_back(p);
  }
  std::vector<std::int8_t> used;
  for (const datapack::OsmList& list : f.lists)
    for (const datapack::OsmStrip& s : list.strips)
      for (const datapack::OsmVertex& v : s.vtx) used.push_back(static_cast<std::int8_t>(v.e1));
  std::sort(used.begin(), used.end());
  used.erase(std::unique(used.begin(), used.end()), used.end());
  f.elements = used;
  return f;
}

// A part file: directory `name`, the texture, the mesh `osm_id`, and traits when given.
Bytes partFile(const char* name, const datapack::MtxTexture& tex, const char* osm_id, const datapack::OsmFile& osm,
               const datapack::CibFile* traits = nullptr) {
  datapack::ResourceImage img;
  img.dir(resName(name));
  img.chunk(kMtx, resName(name), textureChunk(tex));
  img.chunk(kOsm, resName(osm_id), datapack::osmChunk(osm));
  if (traits) img.chunk(kCib, resName(name), datapack::cibChunk(*traits));
  img.end();
  return img.bytes();
}

// Joint positions at rest (model space).
float jy(int e) {
  float y = 0.0f;
  for (; e >= 0; e = kJoints[e].parent) y += static_cast<float>(kJoints[e].y) * 0.01f;
  return y;
}
float jz(int e) {
  float z = 0.0f;
  for (; e >= 0; e = kJoints[e].parent) z += static_cast<float>(kJoints[e].z) * 0.01f;
  return z;
}

// ---- The slots -----------------------------------------------------------------------------

// Slot 0: the face (head and neck in skin colour) and the eyes, which blink.
Bytes faceFile() {
  const auto skin = texture("pcface00", [](int x, int y) {
    return (y > 22 && y < 25 && x > 10 && x < 22) ? rgb(0xB0, 0x60, 0x50) : rgb(0xE0, 0xB0, 0x90);
  });
  std::vector<datapack::OsmStrip> s;
  const float head = jy(kHead);
  append(s, column(0.0f, 0.0f, 0.13f, 0.12f, head - 0.26f, head + 0.08f, kHead, kHead));
  append(s, column(0.0f, 0.0f, 0.06f, 0.06f, jy(kNeck) - 0.04f, jy(kChest) - 0.08f, kNeck, kNeck));
  std::vector<datapack::OsmStrip> eyes;
  const float ey = jy(kEyes);
  for (float z : {-0.05f, 0.05f}) append(eyes, box(0.125f, 0.14f, ey - 0.03f, ey + 0.02f, z - 0.025f, z + 0.025f, kEyes, kEyes));
  return partFile("f000", skin, "f000", mesh(0, "pcface00", s, eyes, {0x20, 0x20, 0x30, 0}));
}

// Slot 1: the hair, a cap over the top and back of the head.
Bytes headFile() {
  const auto hair = texture("pchair00", [](int x, int y) {
    return ((x + y / 4) % 4 == 0) ? rgb(0x50, 0x30, 0x18) : rgb(0x78, 0x48, 0x20);
  });
  std::vector<datapack::OsmStrip> s;
  const float head = jy(kHead);
  append(s, box(-0.15f, 0.12f, head - 0.29f, head - 0.16f, -0.14f, 0.14f, kHead, kHead));  // crown
  append(s, box(-0.15f, -0.11f, head - 0.17f, head + 0.06f, -0.14f, 0.14f, kHead, kHead));  // back
  return partFile("h000", hair, "h000", mesh(1, "pchair00", s));
}

// Slot 2: the tunic over chest, belly and hips, and the sleeves; its traits give the waist
// type 0 (no waist motions).
Bytes bodyFile() {
  const auto cloth = texture("pcbody00", [](int x, int y) {
    if (y >= 14 && y < 18) return rgb(0xC0, 0xA0, 0x40);  // the belt
    return ((x / 4 + y / 4) % 2) ? rgb(0x20, 0x40, 0x80) : rgb(0x30, 0x50, 0xA0);
  });
  std::vector<datapack::OsmStrip> s;
  append(s, column(0.0f, 0.0f, 0.14f, 0.2f, jy(kChest) - 0.13f, jy(kChest) + 0.2f, kChest, kChest));
  append(s, column(0.0f, 0.0f, 0.12f, 0.17f, jy(kSpine) - 0.07f, jy(kSpine) + 0.18f, kSpine, kSpine));
  append(s, column(0.0f, 0.0f, 0.13f, 0.18f, jy(kHips) - 0.09f, jy(kHips) + 0.07f, kHips, kHips));
  for (int e : {kRUpperArm, kLUpperArm})
    append(s, column(0.0f, jz(e), 0.06f, 0.06f, jy(e) - 0.05f, jy(e) + 0.26f, e, e));
  datapack::CibFile traits;
  traits.waist_type = 0;
  return partFile("b000", cloth, "b000", mesh(2, "pcbody00", s), &traits);
}

// Slot 3: gloves over forearms and hands.
Bytes handsFile() {
  const auto leather = texture("pchand00", [](int x, int y) {
    return (y % 8 == 0 || x % 16 == 0) ? rgb(0x60, 0x38, 0x18) : rgb(0x90, 0x60, 0x30);
  });
  std::vector<datapack::OsmStrip> s;
  for (int side = 0; side < 2; ++side) {
    const int fore = side ? kLForearm : kRForearm, hand = side ? kLHand : kRHand;
    append(s, column(0.0f, jz(fore), 0.05f, 0.05f, jy(fore) - 0.02f, jy(hand), fore, fore));
    append(s, column(0.01f, jz(hand), 0.045f, 0.035f, jy(hand), jy(hand) + 0.11f, hand, hand));
  }
  return partFile("g000", leather, "g000", mesh(3, "pchand00", s));
}

// Slot 4: trousers over thighs and shins.
Bytes legsFile() {
  const auto cloth = texture("pcleg000", [](int x, int) {
    return (x % 8 < 2) ? rgb(0x38, 0x30, 0x28) : rgb(0x50, 0x44, 0x38);
  });
  std::vector<datapack::OsmStrip> s;
  for (int side = 0; side < 2; ++side) {
    const int thigh = side ? kLThigh : kRThigh, shin = side ? kLShin : kRShin, foot = side ? kLFoot : kRFoot;
    append(s, column(0.0f, jz(thigh), 0.08f, 0.08f, jy(thigh) - 0.02f, jy(shin) + 0.02f, thigh, thigh));
    append(s, column(0.0f, jz(shin), 0.065f, 0.065f, jy(shin), jy(foot) - 0.06f, shin, shin));
  }
  return partFile("l000", cloth, "l000", mesh(4, "pcleg000", s));
}

// Slot 5: boots; their traits give the foot material and size of the footsteps.
Bytes feetFile() {
  const auto boot = texture("pcfoot00", [](int, int y) {
    return y >= 26 ? rgb(0x20, 0x18, 0x10) : rgb(0x48, 0x30, 0x20);
  });
  std::vector<datapack::OsmStrip> s;
  for (int foot : {kRFoot, kLFoot})
    append(s, box(-0.07f, 0.17f, jy(foot) - 0.09f, 0.0f, jz(foot) - 0.055f, jz(foot) + 0.055f, foot, foot));
  datapack::CibFile traits;
  traits.material_foot = 1;
  traits.size_foot = 1;
  return partFile("s000", boot, "s000", mesh(5, "pcfoot00", s), &traits);
}

// Slot 6: a sword in the right hand, blade down (the mesh part "wep0" that the game shows and
// hides as the main weapon), with the weapon traits.
Bytes weaponFile() {
  const auto metal = texture("pcwep000", [](int x, int y) {
    if (y < 6) return rgb(0x60, 0x40, 0x20);  // the grip's wrap
    return rgb(0xA0 + x * 2, 0xA8 + x * 2, 0xB8 + x * 2);
  });
  std::vector<datapack::OsmStrip> s;
  const float gy = jy(kRWeapon), gz = jz(kRWeapon);
  append(s, column(0.02f, gz, 0.018f, 0.018f, gy - 0.06f, gy + 0.05f, kRWeapon, kRWeapon));    // grip
  append(s, column(0.02f, gz, 0.08f, 0.022f, gy + 0.05f, gy + 0.08f, kRWeapon, kRWeapon));     // guard
  append(s, column(0.02f, gz, 0.035f, 0.008f, gy + 0.08f, gy + 0.78f, kRWeapon, kRWeapon));    // blade
  datapack::CibFile traits;
  traits.amot_wep0 = 0;
  traits.inout_wep0 = 0;
  return partFile("w000", metal, "wep0", mesh(6, "pcwep000", s), &traits);
}

// Slot 7, model 0: a small guard plate held in the left hand (the mesh part "wep1"); not a
// shield.
Bytes offHandFile() {
  const auto bronze = texture("pcwep100", [](int x, int y) {
    const int dx = x - 16, dy = y - 16;
    return dx * dx + dy * dy < 30 ? rgb(0xE0, 0xC0, 0x60) : rgb(0xA0, 0x70, 0x30);
  });
  std::vector<datapack::OsmStrip> s;
  const float y = jy(kLWeapon), z = jz(kLWeapon);
  append(s, box(-0.07f, 0.07f, y - 0.06f, y + 0.12f, z + 0.05f, z + 0.07f, kLWeapon, kLWeapon));
  datapack::CibFile traits;
  traits.is_shield = 0;
  traits.inout_wep0 = 0;
  return partFile("o000", bronze, "wep1", mesh(7, "pcwep100", s), &traits);
}

// Slot 8, model 0: no third weapon, an empty file.
Bytes thirdWeaponFile() {
  datapack::ResourceImage img;
  img.dir(resName("x000"));
  img.end();
  return img.bytes();
}

}  // namespace

void addOwnPartFiles(GameFileSet& files) {
  files.put(kOwnFaceFile, faceFile(), "race 1's face");
  files.put(kOwnHeadFile, headFile(), "race 1's hair");
  files.put(kOwnBodyFile, bodyFile(), "race 1's tunic");
  files.put(kOwnHandsFile, handsFile(), "race 1's gloves");
  files.put(kOwnLegsFile, legsFile(), "race 1's trousers");
  files.put(kOwnFeetFile, feetFile(), "race 1's boots");
  files.put(kOwnWeaponFile, weaponFile(), "race 1's main weapon");
  files.put(kOwnOffHandFile, offHandFile(), "race 1's off-hand");
  files.put(kOwnThirdWeaponFile, thirdWeaponFile(), "race 1's third weapon");
}

}  // namespace mkdata
