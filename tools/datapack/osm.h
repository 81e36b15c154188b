// OSM skinned meshes (resource type 17): the container header, a part header and either a
// skinned part (attribute groups, element table, display lists of strips in the encoding of
// docs/vu1.md "OSM display lists") or a cloth part (docs/motion.md "Cloth parts").
// See docs/motion.md, "OSM".
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// One vertex of a skinned strip.
struct OsmVertex {
  std::uint8_t s = 0, t = 0;                  // texture coordinates in 1/256
  std::uint8_t mirror_e1 = 0, mirror_e2 = 0;  // half models: elements of the mirrored vertex
  std::int8_t nx = 0, ny = 0, nz = 127;       // normal in 1/127
  std::uint8_t weight = 127;                  // weight of the first element in 1/127
  std::int16_t x = 0, y = 0, z = 0;           // position in units of the part's scale
  std::uint8_t e1 = 0, e2 = 0;                // first and second element
};

// GS PRIM flags of the two output tags (type in bits 0-2 is the strip's).
inline constexpr std::uint32_t kOsmLitPrimFlags = 0x78;     // Gouraud, texture, fog, blend
inline constexpr std::uint32_t kOsmShadowPrimFlags = 0x200;  // drawing context 2

struct OsmStrip {
  std::uint8_t prim = 4;  // 3 triangle list, 4 triangle strip
  std::uint32_t lit_flags = kOsmLitPrimFlags;
  std::uint32_t shadow_flags = kOsmShadowPrimFlags;
  std::vector<OsmVertex> vtx;  // 1 to 32
};

struct OsmGroup {
  std::array<std::uint8_t, 4> col{128, 128, 128, 0};  // R G B A; A != 0: alpha-tested
  std::uint8_t is_hide = 0, is_envmap = 0, spec_light = 0, spec_extend = 0;
  std::uint8_t light_power = 127;
  std::int8_t hide_grpno = 0;
};

struct OsmList {
  std::int8_t grpno = 0;
  std::int8_t texno = -1;
  std::vector<OsmStrip> strips;
};

// ---- Cloth parts

struct ClothLink {
  std::uint8_t to = 0;
  std::uint8_t kind = 0;     // spring kind 0 or 1 (bits 0-3 of the flags)
  std::uint16_t rest = 0;    // rest length in 1/4096
};

struct ClothVertex {
  std::vector<ClothLink> links;  // at most 11
  std::int8_t isfix = 0, grpno = 0;
  std::array<float, 4> pos{0, 0, 0, 1}, posprev{0, 0, 0, 1};  // skin-local positions
};

struct ClothAsign1 {
  std::int16_t nbvtx = 0, eno = 0;
};
struct ClothAsign2 {
  std::int16_t nbvtx = 0;
  std::uint16_t weight = 4096;  // of the first element, in 1/4096
  std::array<std::int16_t, 2> eno{0, 0};
};
struct ClothSkin {
  std::vector<ClothAsign1> one;
  std::vector<ClothAsign2> two;
};

struct ClothStripVtx {
  std::uint8_t s = 0, t = 0;
  std::uint16_t index = 0;  // low 12 bits
};
struct ClothStrip {
  std::uint16_t flags = 0;  // bit 2: starting winding
  std::vector<ClothStripVtx> vtx;
};
struct ClothGroup {
  std::int16_t tno = -1;
  std::uint16_t gno = 0;
  std::vector<ClothStrip> tri_strip, tri, quad_strip, quad;
};

struct ClothPart {
  std::uint8_t nbfixvtx = 0;
  std::array<float, 2> spring{0.5f, 0.5f};
  float dumper = 0.9f, gravity = 0.0f, mass = 0.0f;
  std::vector<ClothVertex> vertices;
  bool has_attr = true;
  OsmGroup attr;
  std::vector<std::int8_t> cobj;  // collision-sphere numbers
  ClothSkin fix, free;
  // Written as GroupCount records (nbgroup x nbtex, or nbgroup): missing ones are empty.
  std::vector<ClothGroup> groups;
};

struct OsmFile {
  // Container header.
  std::uint8_t nbosmhd = 1, ishide = 0;
  std::uint16_t fog_dis = 0;
  std::array<std::int16_t, 3> lodz{0, 0, 0};
  // Part header. id "osm " for a skinned part; a cloth part is written as "clh ".
  std::uint8_t ishalf = 0;
  int nbgroup = -1;  // -1: the number of groups given
  int nbpoly = -1;   // -1: counted from the strips
  int nbvtx = -1;    // -1: counted (strip vertices, or cloth vertices)
  std::int8_t parts_no = 0, type_no = 0, conflict_parts_no = -1;
  std::uint8_t version_no = 0;
  std::array<float, 4> scale{1.0f, 1.0f, 1.0f, 1.0f};
  std::vector<std::string> textures;  // up to 4 names of 8 characters (blank-padded)
  // Skinned part.
  std::vector<OsmGroup> groups;
  std::vector<std::int8_t> elements;  // the element table
  std::vector<OsmList> lists;
  // Cloth part (written instead of the skinned tail when `is_cloth`).
  bool is_cloth = false;
  ClothPart cloth;
};

// The bytes of one strip (n + 5 quadwords) and of one whole display list (its return tag,
// then the strips).
std::vector<std::uint8_t> osmStripBytes(const OsmStrip& s);
std::vector<std::uint8_t> osmListBytes(const OsmList& l);

// The chunk payload (type 17), closed (offsets, texture names).
std::vector<std::uint8_t> osmChunk(const OsmFile& f);

// Offsets inside a written payload, for tests that corrupt one field.
struct OsmLayout {
  std::uint32_t header = 16;     // part header
  std::uint32_t attrs = 0;       // attribute table (skinned)
  std::uint32_t elem_tab = 0;    // element table (skinned)
  std::uint32_t disp_block = 0;  // display-list block (skinned)
  std::vector<std::uint32_t> lists;  // each display list (skinned)
  std::uint32_t cloth_vtx = 0, cloth_strips = 0;  // vertex records, first strip (cloth)
};
OsmLayout osmLayout(const OsmFile& f);

}  // namespace datapack
