// MLD maps, RID region boxes, RAB/SPH paths and PSW water (docs/world-data.md).
#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"
#include "tools/datapack/world.h"

namespace datapack {

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace le = console::le;

std::uint32_t here(const Bytes& b) { return static_cast<std::uint32_t>(b.size()); }
// Overwrites four bytes that must already exist in the buffer. Positions are kept as offsets
// rather than pointers because the buffer may move each time it grows.
void put32(Bytes& b, std::size_t off, std::uint32_t v) { le::store32(b.data() + off, v); }
// Pads with zeros to the next multiple of 16 and adds nothing when already there: 20 becomes 32,
// 32 stays 32.
void align16(Bytes& b) { b.resize((b.size() + 15) & ~std::size_t{15}, 0); }

void placement(Bytes& b, const MldPlacement& p) {
  // The record is reserved first and its pointer taken afterwards, as the resize may reallocate
  // the buffer. Every placement is 96 bytes, chip or part, which is what lets references be
  // computed by multiplication.
  const std::size_t at = b.size();
  b.resize(at + 96, 0);
  std::uint8_t* r = b.data() + at;
  le::store16(r, static_cast<std::uint16_t>(p.no));
  r[2] = p.flag;
  r[3] = p.place_code;
  le::storeF32(r + 4, p.lod[0]);
  le::storeF32(r + 8, p.lod[1]);
  // Chips: clip_id 12, env_no 14, clip_dist 16, light_no 20, water 24. Parts: scale 12 and
  // everything after it four bytes later.
  const std::size_t o = p.part ? 4 : 0;
  if (p.part) le::storeF32(r + 12, p.scale);
  le::store16(r + 12 + o, static_cast<std::uint16_t>(p.clip_id));
  le::store16(r + 14 + o, static_cast<std::uint16_t>(p.env_no));
  le::storeF32(r + 16 + o, p.clip_dist);
  std::memcpy(r + 20 + o, p.light_no.data(), 4);
  le::storeF32(r + 24 + o, p.water_height);
  // The matrix starts at byte 32 for both kinds. In a part the shifted water height ends exactly
  // there (28 + 4); in a chip bytes 28 to 31 stay zero. Row i, column k is at 32 + 16i + 4k.
  for (int i = 0; i < 4; ++i)
    for (int k = 0; k < 4; ++k) le::storeF32(r + 32 + 16 * i + 4 * k, p.mat[i][k]);
}

// A grid: its table of cell offsets, then each cell (head, chips, parts, box). Returns the
// table's offset; `where` receives each cell's offset.
std::uint32_t grid(Bytes& b, const std::vector<MldCell>& cells, std::vector<std::uint32_t>* where) {
  align16(b);
  const std::uint32_t table = here(b);
  // The table is reserved before any cell is written, and each entry is patched once its cell's
  // offset is known.
  b.resize(b.size() + 4 * cells.size(), 0);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const MldCell& c = cells[i];
    // Only the start of a cell needs aligning: the 16-byte head, the 96-byte placements and the
    // 32-byte box all keep the 16-byte alignment.
    align16(b);
    const std::uint32_t cell = here(b);
    put32(b, table + 4 * i, cell);
    if (where) where->push_back(cell);
    // The head holds the chip count, the part count, the offset of the box and a zero word. The
    // box offset is patched after the placements, whose number decides it.
    b.resize(b.size() + 16, 0);
    put32(b, cell, static_cast<std::uint32_t>(c.chips.size()));
    put32(b, cell + 4, static_cast<std::uint32_t>(c.parts.size()));
    // Chips must come before parts, because references to parts in mldBody skip the cell's chips.
    for (const MldPlacement& p : c.chips) placement(b, p);
    for (const MldPlacement& p : c.parts) placement(b, p);
    const std::uint32_t box = here(b);
    put32(b, cell + 8, box);
    for (float v : c.box) le::appendF32(b, v);
  }
  return table;
}

}  // namespace

// Sections are appended one after another while their offsets are held in locals; the 72-byte
// header, zero until then, is filled in at the end.
std::vector<std::uint8_t> mldBody(const Mld& m) {
  Bytes b(72 + 32 * m.slots.size(), 0);
  // Each slot takes 32 bytes. At most 16 characters of the name are copied and the rest of the
  // slot stays zero.
  for (std::size_t i = 0; i < m.slots.size(); ++i)
    std::memcpy(b.data() + 72 + 32 * i, m.slots[i].data(), std::min<std::size_t>(16, m.slots[i].size()));
  std::vector<std::uint32_t> cells;
  // The main grid has to be written before the groups, since their references are built from the
  // cell offsets collected here.
  const std::uint32_t location = grid(b, m.cells, &cells);
  // Turns a reference into the payload offset of its placement. With a cell at 512 holding 3
  // chips, part 1 is record 4, so 512 + 16 + 96 * 4 = 912. A cell number outside the grid throws
  // from at(); the index must be valid for the list that r.part selects.
  auto ref = [&](const MldRef& r) {
    const MldCell& c = m.cells.at(static_cast<std::size_t>(r.cell));
    const std::size_t index = r.part ? c.chips.size() + static_cast<std::size_t>(r.index) : static_cast<std::size_t>(r.index);
    return cells.at(static_cast<std::size_t>(r.cell)) + 16 + 96 * static_cast<std::uint32_t>(index);
  };
  align16(b);
  const std::uint32_t doors = here(b);
  b.resize(b.size() + 4 * m.groups.size(), 0);
  // Each record is a part count, the four key bytes and one offset per part, so groups vary in
  // length and are reached through the table.
  for (std::size_t g = 0; g < m.groups.size(); ++g) {
    put32(b, doors + 4 * g, here(b));
    le::append32(b, static_cast<std::uint32_t>(m.groups[g].parts.size()));
    b.insert(b.end(), m.groups[g].key.begin(), m.groups[g].key.end());
    for (const MldRef& r : m.groups[g].parts) le::append32(b, ref(r));
  }
  align16(b);
  const std::uint32_t envs = here(b);
  b.resize(b.size() + 4 * m.envs.size(), 0);
  for (std::size_t e = 0; e < m.envs.size(); ++e) {
    // No offsets are collected for environment grids: references resolve to cells of the main grid
    // only.
    const std::uint32_t t = grid(b, m.envs[e], nullptr);
    put32(b, envs + 4 * e, t);
  }
  align16(b);
  const std::uint32_t env_ids = here(b);
  // Writes one id per environment grid, whatever the length of env_ids: three grids with the ids
  // {5} give 5, 0, 0, and surplus ids are dropped.
  for (std::size_t e = 0; e < m.envs.size(); ++e) le::append32(b, e < m.env_ids.size() ? m.env_ids[e] : 0);
  align16(b);
  const std::uint32_t lights = here(b);
  // A light takes eight bytes, its number and a zero word.
  for (std::uint32_t l : m.lights) {
    le::append32(b, l);
    le::append32(b, 0);
  }
  // Stays 0 for version 0, whose payload has no clip group table.
  std::uint32_t groups = 0;
  if (m.version != 0) {
    align16(b);
    groups = here(b);
    b.resize(b.size() + 4 * m.clip_groups.size(), 0);
    for (std::size_t g = 0; g < m.clip_groups.size(); ++g) {
      put32(b, groups + 4 * g, here(b));
      le::append32(b, static_cast<std::uint32_t>(m.clip_groups[g].size()));
      // Unlike the part groups, clip groups mix chips and parts, so bit 31 marks a part: offset
      // 912 is stored as 0x390 for a chip and 0x80000390 for a part.
      for (const MldRef& r : m.clip_groups[g]) le::append32(b, ref(r) | (r.part ? 0x80000000u : 0));
    }
  }
  align16(b);
  // All sections are in place, so the header can be filled. Bytes 48 to 51 and 64 to 69 are left
  // zero.
  put32(b, 0, static_cast<std::uint32_t>(m.xsize));
  put32(b, 4, static_cast<std::uint32_t>(m.zsize));
  put32(b, 8, static_cast<std::uint32_t>(m.xgrid));
  put32(b, 12, static_cast<std::uint32_t>(m.zgrid));
  put32(b, 16, location);
  put32(b, 20, static_cast<std::uint32_t>(m.slots.size()));
  put32(b, 24, groups);
  put32(b, 28, static_cast<std::uint32_t>(m.clip_groups.size()));
  put32(b, 32, doors);
  put32(b, 36, static_cast<std::uint32_t>(m.groups.size()));
  put32(b, 40, envs);
  put32(b, 44, static_cast<std::uint32_t>(m.envs.size()));
  put32(b, 52, env_ids);
  put32(b, 56, lights);
  put32(b, 60, static_cast<std::uint32_t>(m.lights.size()));
  b[70] = static_cast<std::uint8_t>(m.ship_flag);
  b[71] = static_cast<std::uint8_t>(m.version);
  return b;
}

// A 48-byte head points to a table made of a 16-byte count block and 64-byte boxes, so box i
// starts at 64 + 64i. The order and width of the appends below define the record; the zero words
// keep later fields in place.
std::vector<std::uint8_t> ridBody(const std::vector<RidBox>& boxes, std::uint32_t file_id) {
  Bytes b(48, 0);
  put32(b, 0, file_id);
  put32(b, 16, 48);
  le::append32(b, static_cast<std::uint32_t>(boxes.size()));
  b.resize(b.size() + 12, 0);
  for (const RidBox& r : boxes) {
    for (float v : {r.x, r.y, r.z}) le::appendF32(b, v);
    le::append32(b, r.tex_map_no);
    le::appendF32(b, r.ry);
    le::append32(b, 0);
    for (float v : {r.sx, r.sy, r.sz}) le::appendF32(b, v);
    // Exactly four bytes are written: a shorter id is filled up with zeros, a longer one is cut.
    for (int i = 0; i < 4; ++i) b.push_back(i < static_cast<int>(r.id.size()) ? static_cast<std::uint8_t>(r.id[static_cast<std::size_t>(i)]) : 0);
    le::append32(b, static_cast<std::uint32_t>(r.target_id));
    le::append32(b, static_cast<std::uint32_t>(r.zone_no));
    le::append32(b, r.arrow_flag);
    le::append16(b, static_cast<std::uint16_t>(r.lift_height[0]));
    le::append16(b, static_cast<std::uint16_t>(r.lift_height[1]));
    le::appendF32(b, 0.0f);
    le::append32(b, r.flag);
  }
  return b;
}

// The head keeps four table offsets at bytes 16 to 28. Nodes are 32 bytes each from offset 48, so
// with 3 nodes the rail table starts at 48 + 96 = 144.
std::vector<std::uint8_t> pathBody(const std::vector<PathNode>& nodes,
                                   const std::vector<std::array<std::uint32_t, 2>>& rails) {
  Bytes b(32, 0);
  put32(b, 16, here(b));
  le::append32(b, static_cast<std::uint32_t>(nodes.size()));
  b.resize(b.size() + 12, 0);
  for (const PathNode& n : nodes) {
    for (float v : {n.x, n.y, n.z, n.r}) le::appendF32(b, v);
    le::append32(b, static_cast<std::uint32_t>(n.node_id));
    le::append32(b, static_cast<std::uint32_t>(n.zone_no));
    b.resize(b.size() + 8, 0);
  }
  put32(b, 20, here(b));
  le::append32(b, static_cast<std::uint32_t>(rails.size()));
  b.resize(b.size() + 12, 0);
  for (const auto& r : rails) {
    le::append32(b, r[0]);
    le::append32(b, r[1]);
  }
  // Rails are 8 bytes each, so an odd number of them leaves the buffer off a 16-byte boundary.
  align16(b);
  put32(b, 24, here(b));  // empty group tables
  b.resize(b.size() + 16, 0);
  put32(b, 28, here(b));
  b.resize(b.size() + 16, 0);
  return b;
}

// Writes a head followed by the generators and three per-cell arrays. For a 4 by 3 surface without
// generators the offsets are 48, 48, 80 and 112, and the payload ends at 128.
std::vector<std::uint8_t> waterBody(const Water& w) {
  Bytes b(36, 0);
  le::store16(b.data(), static_cast<std::uint16_t>(w.width));
  le::store16(b.data() + 2, static_cast<std::uint16_t>(w.height));
  le::storeF32(b.data() + 4, w.grid_size);
  le::storeF32(b.data() + 8, w.durability);
  le::store16(b.data() + 12, static_cast<std::uint16_t>(w.calc_num));
  le::store16(b.data() + 14, static_cast<std::uint16_t>(w.generators.size()));
  le::storeF32(b.data() + 16, w.wave_height);
  align16(b);
  put32(b, 20, here(b));
  // A generator takes 10 bytes: three signed bytes, a zero byte and three 16-bit values.
  for (const Water::Generator& g : w.generators) {
    b.push_back(static_cast<std::uint8_t>(g.x));
    b.push_back(static_cast<std::uint8_t>(g.z));
    b.push_back(static_cast<std::uint8_t>(g.range));
    b.push_back(0);
    le::append16(b, static_cast<std::uint16_t>(g.height));
    le::append16(b, static_cast<std::uint16_t>(g.interval));
    le::append16(b, static_cast<std::uint16_t>(g.timer));
  }
  // Negative sizes count as zero; cast directly to std::size_t they would become huge.
  const std::size_t cells = static_cast<std::size_t>(std::max<int>(0, w.width)) * static_cast<std::size_t>(std::max<int>(0, w.height));
  align16(b);
  put32(b, 24, here(b));
  b.resize(b.size() + 2 * cells, 0);
  align16(b);
  put32(b, 28, here(b));
  for (std::size_t i = 0; i < cells; ++i) le::append16(b, 0x1234);  // cleared at load
  align16(b);
  put32(b, 32, here(b));
  b.resize(b.size() + cells, 1);
  align16(b);
  return b;
}

}  // namespace datapack
