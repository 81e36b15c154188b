/*
 * Serialises a model or a cloth into one growing byte buffer. build writes a 16-byte file header
 * and a 64-byte part header, then branches: a model gets group attributes, the element table and
 * DMA lists of VIF-packed strips, a cloth gets its vertices, skin assignments and strip records.
 * Sections are appended in order, and their 32-bit offsets, counted from the start of the buffer,
 * are stored once the position is known. OsmLayout receives section positions on the way, so
 * osmChunk and osmLayout both run build and differ in which result they keep.
 */
#include "tools/datapack/osm.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v) {
  // The offset is taken before the resize and the pointer after it, as growing may move the
  // storage.
  const std::size_t at = b.size();
  b.resize(at + 4);
  le::store32(b.data() + at, v);
}
void put64(Bytes& b, std::uint64_t v) {
  const std::size_t at = b.size();
  b.resize(at + 8);
  le::store64(b.data() + at, v);
}
void putF(Bytes& b, float v) {
  const std::size_t at = b.size();
  b.resize(at + 4);
  le::storeF32(b.data() + at, v);
}
// Rounds the size up with zeros: for a step of 4, 21 bytes become 24, and 24 stay 24.
void align(Bytes& b, std::size_t to) { b.resize((b.size() + to - 1) / to * to, 0); }

// GIF tag: NLOOP n, EOP, PRE with PRIM, packed, `nreg` registers `regs`.
void gifTag(Bytes& b, std::uint32_t n, std::uint32_t prim, std::uint32_t nreg, std::uint64_t regs) {
  put64(b, std::uint64_t{n & 0x7FFF} | std::uint64_t{1} << 15 | std::uint64_t{1} << 46 |
               std::uint64_t{prim & 0x7FF} << 47 | std::uint64_t{nreg} << 60);
  put64(b, regs);
}

// Prim 3 is a list of separate triangles, any other value counts as a strip: 7 vertices give 2 or
// 5.
std::uint32_t stripPolys(const OsmStrip& s) {
  const std::uint32_t n = static_cast<std::uint32_t>(s.vtx.size());
  return s.prim == 3 ? n / 3 : (n >= 2 ? n - 2 : 0);
}

// Fills 10 bytes of a 16-byte record; the callers append it as zeros, so the rest stays 0.
void writeAttr(std::uint8_t* r, const OsmGroup& g) {
  std::memcpy(r, g.col.data(), 4);
  r[4] = g.is_hide;
  r[5] = g.is_envmap;
  r[6] = g.spec_light;
  r[7] = g.spec_extend;
  r[8] = g.light_power;
  r[9] = static_cast<std::uint8_t>(g.hide_grpno);
}

// hd_field is an offset, not a pointer, because the appends below can move b. The 12-byte field
// holds two counts and then two offsets; an empty list leaves its offset 0.
void writeSkin(Bytes& b, std::uint32_t hd_field, const ClothSkin& s) {
  le::store16(b.data() + hd_field, static_cast<std::uint16_t>(s.one.size()));
  le::store16(b.data() + hd_field + 2, static_cast<std::uint16_t>(s.two.size()));
  align(b, 4);
  if (!s.one.empty()) {
    le::store32(b.data() + hd_field + 4, static_cast<std::uint32_t>(b.size()));
    for (const ClothAsign1& a : s.one) {
      put32(b, static_cast<std::uint16_t>(a.nbvtx) | std::uint32_t{static_cast<std::uint16_t>(a.eno)} << 16);
    }
  }
  if (!s.two.empty()) {
    le::store32(b.data() + hd_field + 8, static_cast<std::uint32_t>(b.size()));
    for (const ClothAsign2& a : s.two) {
      put32(b, static_cast<std::uint16_t>(a.nbvtx) | std::uint32_t{a.weight} << 16);
      put32(b, static_cast<std::uint16_t>(a.eno[0]) | std::uint32_t{static_cast<std::uint16_t>(a.eno[1])} << 16);
    }
  }
}

Bytes build(const OsmFile& f, OsmLayout* lay) {
  Bytes b(16 + 64, 0);
  const std::uint32_t hd = 16;
  lay->header = hd;
  b[0] = f.nbosmhd;
  b[1] = f.ishide;
  le::store16(b.data() + 2, f.fog_dis);
  for (int i = 0; i < 3; ++i) le::store16(b.data() + 4 + 2 * i, static_cast<std::uint16_t>(f.lodz[i]));
  le::store32(b.data() + 12, hd);

  const std::size_t nbtex = std::min<std::size_t>(f.textures.size(), 4);
  // A negative nbgroup means the number of groups given; nbpoly and nbvtx below follow the same
  // rule with the counted totals.
  const int nbgroup = f.nbgroup >= 0 ? f.nbgroup : static_cast<int>(f.groups.size());
  std::uint32_t polys = 0, verts = 0;
  for (const OsmList& l : f.lists) {
    for (const OsmStrip& s : l.strips) {
      polys += stripPolys(s);
      verts += static_cast<std::uint32_t>(s.vtx.size());
    }
  }
  if (f.is_cloth) {
    verts = static_cast<std::uint32_t>(f.cloth.vertices.size());
    polys = 0;
    for (const ClothGroup& g : f.cloth.groups) {
      for (const auto* list : {&g.tri_strip, &g.quad_strip})
        for (const ClothStrip& s : *list) polys += s.vtx.size() >= 2 ? static_cast<std::uint32_t>(s.vtx.size() - 2) : 0;
      for (const ClothStrip& s : g.tri) polys += static_cast<std::uint32_t>(s.vtx.size() / 3);
      // A quad counts as two triangles, so 8 vertices add 4.
      for (const ClothStrip& s : g.quad) polys += static_cast<std::uint32_t>(s.vtx.size() / 2);
    }
  }
  std::uint8_t* h = b.data() + hd;
  std::memcpy(h, f.is_cloth ? "clh " : "osm ", 4);
  h[4] = f.ishalf;
  h[5] = static_cast<std::uint8_t>(nbgroup);
  h[6] = static_cast<std::uint8_t>(nbtex);
  le::store16(h + 8, static_cast<std::uint16_t>(f.nbpoly >= 0 ? static_cast<std::uint32_t>(f.nbpoly) : polys));
  le::store16(h + 10, static_cast<std::uint16_t>(f.nbvtx >= 0 ? static_cast<std::uint32_t>(f.nbvtx) : verts));
  h[12] = static_cast<std::uint8_t>(f.parts_no);
  h[13] = static_cast<std::uint8_t>(f.type_no);
  h[14] = static_cast<std::uint8_t>(f.conflict_parts_no);
  h[15] = f.version_no;
  for (int i = 0; i < 4; ++i) le::storeF32(h + 16 + 4 * i, f.scale[i]);
  for (int i = 0; i < 4; ++i) {
    // Slots are filled with spaces first, so short names and unused slots are padded with spaces,
    // not zeros; a name is cut at 8 bytes.
    std::memset(h + 32 + 8 * i, ' ', 8);
    if (static_cast<std::size_t>(i) < nbtex) {
      const std::string& n = f.textures[static_cast<std::size_t>(i)];
      std::memcpy(h + 32 + 8 * i, n.data(), std::min<std::size_t>(n.size(), 8));
    }
  }

  if (!f.is_cloth) {
    lay->attrs = static_cast<std::uint32_t>(b.size());
    // nbgroup alone sets the table size: 5 with 3 groups given leaves two zero records, while 2
    // drops the third group.
    b.resize(b.size() + 16 * static_cast<std::size_t>(nbgroup), 0);
    for (std::size_t g = 0; g < f.groups.size() && g < static_cast<std::size_t>(nbgroup); ++g)
      writeAttr(b.data() + lay->attrs + 16 * g, f.groups[g]);
    const std::uint32_t et = static_cast<std::uint32_t>(b.size());
    lay->elem_tab = et;
    const std::uint32_t n = static_cast<std::uint32_t>(f.elements.size());
    // The 4-byte head and the n bytes round up to 16: 12 elements take 16 bytes, 13 take 32.
    const std::uint32_t off = (4 + n + 15) / 16 * 16;
    b.resize(et + off, 0);
    le::store16(b.data() + et, static_cast<std::uint16_t>(off));
    le::store16(b.data() + et + 2, static_cast<std::uint16_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) b[et + 4 + i] = static_cast<std::uint8_t>(f.elements[i]);
    const std::uint32_t db = et + off;
    lay->disp_block = db;
    b.resize(db + 8 + 8 * f.lists.size(), 0);
    le::store32(b.data() + db, static_cast<std::uint32_t>(f.lists.size()));
    align(b, 16);
    for (std::size_t i = 0; i < f.lists.size(); ++i) {
      const Bytes l = osmListBytes(f.lists[i]);
      const std::uint32_t at = static_cast<std::uint32_t>(b.size());
      lay->lists.push_back(at);
      // r is taken anew on each pass, since the insert below can move b. The stored length is in
      // quadwords and includes the list's own tag.
      std::uint8_t* r = b.data() + db + 8 + 8 * i;
      r[0] = static_cast<std::uint8_t>(f.lists[i].grpno);
      r[1] = static_cast<std::uint8_t>(f.lists[i].texno);
      le::store16(r + 2, static_cast<std::uint16_t>(l.size() / 16));
      le::store32(r + 4, at);
      b.insert(b.end(), l.begin(), l.end());
    }
    return b;
  }

  // Cloth part.
  const ClothPart& c = f.cloth;
  const std::uint32_t groups = nbtex > 0 ? static_cast<std::uint32_t>(nbgroup) * static_cast<std::uint32_t>(nbtex)
                                         : static_cast<std::uint32_t>(nbgroup);
  b.resize(hd + 124 + 28 * groups, 0);
  // The resize may have moved the buffer, so h is taken again.
  h = b.data() + hd;
  h[64] = c.nbfixvtx;
  h[66] = static_cast<std::uint8_t>(c.cobj.size());
  le::storeF32(h + 68, c.spring[0]);
  le::storeF32(h + 72, c.spring[1]);
  le::storeF32(h + 76, c.dumper);
  le::storeF32(h + 80, c.gravity);
  le::storeF32(h + 84, c.mass);
  align(b, 16);
  const std::uint32_t vtx = static_cast<std::uint32_t>(b.size());
  lay->cloth_vtx = vtx;
  if (!c.vertices.empty()) le::store32(b.data() + hd + 88, vtx);
  for (const ClothVertex& v : c.vertices) {
    // A record is 11 links of 4 bytes, then the link count, isfix and grpno at 44 to 46. Further
    // links are dropped and the count stops at 11.
    Bytes r(48, 0);
    for (std::size_t k = 0; k < v.links.size() && k < 11; ++k) {
      r[4 * k] = v.links[k].to;
      r[4 * k + 1] = v.links[k].kind & 0x0F;
      le::store16(r.data() + 4 * k + 2, v.links[k].rest);
    }
    r[44] = static_cast<std::uint8_t>(std::min<std::size_t>(v.links.size(), 11));
    r[45] = static_cast<std::uint8_t>(v.isfix);
    r[46] = static_cast<std::uint8_t>(v.grpno);
    b.insert(b.end(), r.begin(), r.end());
  }
  for (const ClothVertex& v : c.vertices) {
    for (float x : v.pos) putF(b, x);
    for (float x : v.posprev) putF(b, x);
  }
  if (c.has_attr) {
    le::store32(b.data() + hd + 92, static_cast<std::uint32_t>(b.size()));
    b.resize(b.size() + 16, 0);
    writeAttr(b.data() + b.size() - 16, c.attr);
  }
  if (!c.cobj.empty()) {
    le::store32(b.data() + hd + 96, static_cast<std::uint32_t>(b.size()));
    for (std::int8_t n : c.cobj) b.push_back(static_cast<std::uint8_t>(n));
  }
  // The cobj bytes can end at any offset; writeSkin aligns before it records its own.
  writeSkin(b, hd + 100, c.fix);
  writeSkin(b, hd + 112, c.free);
  align(b, 4);
  lay->cloth_strips = static_cast<std::uint32_t>(b.size());
  for (std::uint32_t g = 0; g < groups; ++g) {
    const std::uint32_t rec = hd + 124 + 28 * g;
    const ClothGroup empty;
    const ClothGroup& cg = g < c.groups.size() ? c.groups[g] : empty;
    le::store16(b.data() + rec, static_cast<std::uint16_t>(cg.tno));
    le::store16(b.data() + rec + 2, cg.gno);
    // This order fixes which slots a kind gets: its count at 4 + 2k and its offset at 12 + 4k in
    // the record.
    const std::vector<ClothStrip>* kinds[4] = {&cg.tri_strip, &cg.tri, &cg.quad_strip, &cg.quad};
    for (int k = 0; k < 4; ++k) {
      le::store16(b.data() + rec + 4 + 2 * k, static_cast<std::uint16_t>(kinds[k]->size()));
      if (kinds[k]->empty()) continue;
      le::store32(b.data() + rec + 12 + 4 * k, static_cast<std::uint32_t>(b.size()));
      for (const ClothStrip& s : *kinds[k]) {
        put32(b, s.flags | static_cast<std::uint32_t>(s.vtx.size()) << 16);
        for (const ClothStripVtx& v : s.vtx) put32(b, v.s | std::uint32_t{v.t} << 8 | std::uint32_t{v.index} << 16);
      }
    }
  }
  align(b, 16);
  return b;
}

}  // namespace

// The result is always 5 + n quadwords, 144 bytes for 4 vertices; the tag count in osmListBytes
// relies on whole quadwords.
std::vector<std::uint8_t> osmStripBytes(const OsmStrip& s) {
  const std::uint32_t n = static_cast<std::uint32_t>(s.vtx.size());
  Bytes b;
  put32(b, 0x01000101);  // STCYCL 1/1
  put32(b, 0);
  put32(b, 0);
  put32(b, 0x6C028000);  // UNPACK V4-32, 2 quadwords to 0, FLG
  // The first tag takes ST, RGBAQ and XYZF2 for each vertex, the second XYZF2 alone with the
  // shadow flags.
  gifTag(b, n, s.prim | s.lit_flags, 3, 0x412);
  gifTag(b, n, s.prim | s.shadow_flags, 1, 0x4);
  // With a 3/1 cycle an unpack writes every third quadword, so the three below interleave: vertex
  // 0 fills 2, 3 and 4, vertex 1 fills 5, 6 and 7.
  put32(b, 0x01000103);               // STCYCL 3/1
  put32(b, 0x6E00C002 | n << 16);     // UNPACK V4-8 unsigned, n to 2, FLG
  for (const OsmVertex& v : s.vtx) put32(b, v.s | std::uint32_t{v.t} << 8 | std::uint32_t{v.mirror_e1} << 16 | std::uint32_t{v.mirror_e2} << 24);
  put32(b, 0x6E008003 | n << 16);     // UNPACK V4-8, n to 3, FLG
  for (const OsmVertex& v : s.vtx)
    put32(b, static_cast<std::uint8_t>(v.nx) | std::uint32_t{static_cast<std::uint8_t>(v.ny)} << 8 |
                 std::uint32_t{static_cast<std::uint8_t>(v.nz)} << 16 | std::uint32_t{v.weight} << 24);
  put32(b, 0x6D008004 | n << 16);     // UNPACK V4-16, n to 4, FLG
  for (const OsmVertex& v : s.vtx) {
    put32(b, static_cast<std::uint16_t>(v.x) | std::uint32_t{static_cast<std::uint16_t>(v.y)} << 16);
    put32(b, static_cast<std::uint16_t>(v.z) | (std::uint32_t{v.e1} | std::uint32_t{v.e2} << 8) << 16);
  }
  // MSCNT comes after the unpacks, so the micro program continues with the strip's data in place;
  // three NOP words fill the quadword.
  put32(b, 0x17000000);  // MSCNT
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  return b;
}

std::vector<std::uint8_t> osmListBytes(const OsmList& l) {
  Bytes body;
  for (const OsmStrip& s : l.strips) {
    const Bytes sb = osmStripBytes(s);
    body.insert(body.end(), sb.begin(), sb.end());
  }
  Bytes b;
  // The count leaves out the tag itself: one strip of 4 vertices gives 9 here, while the table in
  // build stores 10.
  put32(b, 0x60000000 | static_cast<std::uint32_t>(body.size() / 16));  // ret, the strips
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

std::vector<std::uint8_t> osmChunk(const OsmFile& f) {
  OsmLayout lay;
  return build(f, &lay);
}

OsmLayout osmLayout(const OsmFile& f) {
  OsmLayout lay;
  // A full build whose bytes are dropped, so the positions match those in osmChunk's output.
  build(f, &lay);
  return lay;
}

}  // namespace datapack
