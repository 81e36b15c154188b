/*
 * Checks a mesh or cloth payload, turns its offsets into addresses and its texture names into
 * texture pointers, and reverses both before the chunk moves. QeOsmRes drives this: the first Open
 * runs PaOSM::Check on the closed payload, and only a part that passes is ever relocated. Close
 * must run at the same address as the Open before it, because it subtracts the chunk's present
 * base. The 8-byte texture slots are shared storage, a name while closed and an address while
 * open. Clone copies a part in its closed form, and PaOsmWork gives up a model's hold on its part
 * and file.
 */
#include "main/motion/osm.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/motion/cloth.h"
#include "main/motion/skd.h"
#include "main/render/chain.h"
#include "main/render/texture.h"

namespace {

// "既にOpen処理をしてあります。"
constexpr char kMsgOpenTwice[] =
    "\x8a\xf9\x82\xc9Open\x8f\x88\x97\x9d\x82\xf0\x82\xb5\x82\xc4\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81"
    "B\n";
// "Openされてないか、既にCloseされています。"
constexpr char kMsgNotOpen[] =
    "Open\x82\xb3\x82\xea\x82\xc4\x82\xc8\x82\xa2\x82\xa9\x81"
    "A\x8a\xf9\x82\xc9"
    "Close\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B\n";
// "テクスチャID名が空白です。"
constexpr char kMsgBlankTexName[] =
    "\x83"
    "e\x83N\x83X\x83`\x83\x83ID\x96\xbc\x82\xaa\x8b\xf3\x94\x92\x82\xc5\x82\xb7\x81"
    "B\n";
// "キャラクタモデル(Osm)でのクローズ処理(Texture)に失敗しました。"
constexpr char kMsgCloseTexFailed[] =
    "\x83L\x83\x83\x83\x89\x83N\x83^\x83\x82\x83"
    "f\x83\x8b(Osm)\x82\xc5\x82\xcc\x83N\x83\x8d\x81[\x83Y\x8f\x88\x97\x9d(Texture)\x82\xc9\x8e\xb8\x94s\x82"
    "\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B\n";
// "スケルトンとモデルが一致していません。１度Updateをお願いします。"
constexpr char kMsgSkeletonMismatch[] =
    "\x83X\x83P\x83\x8b\x83g\x83\x93\x82\xc6\x83\x82\x83"
    "f\x83\x8b\x82\xaa\x88\xea\x92v\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81"
    "B\x82P\x93xUpdate\x82\xf0\x82\xa8\x8a\xe8\x82\xa2\x82\xb5\x82\xdc\x82\xb7\x81"
    "B\n";
// "もし、それでもダメならハドリンまで連絡ください。"
constexpr char kMsgContact[] =
    "\x82\xe0\x82\xb5\x81"
    "A\x82\xbb\x82\xea\x82\xc5\x82\xe0\x83_\x83\x81\x82\xc8\x82\xe7\x83n\x83h\x83\x8a\x83\x93\x82\xdc\x82"
    "\xc5\x98"
    "A\x97\x8d\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81"
    "B\n";

// In a texture slot, eight spaces stand for no name in a closed part, and eight zero bytes for no
// texture in an open one.
constexpr u8 kBlank8[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
constexpr u8 kZero8[8] = {};

void warnMismatch() {
  WarningPrintf(kMsgSkeletonMismatch);
  WarningPrintf(kMsgContact);
}

using u64w = std::uint64_t;

// Subtracting instead of adding keeps the test from wrapping: for size 100, offset 96 admits
// length 4 but not 5, and the subtraction is reached only when off does not exceed size.
bool inside(u64w off, u64w len, u32 size) { return off <= size && len <= size - off; }

// ---- Checks of a closed payload ------------------------------------------------------------

// One display list: the ret tag, then strips of our encoding up to exactly qwc quadwords.
const char* checkList(const u8* l, u32 qwc) {
  // The tag's count leaves out the tag itself, hence qwc - 1. The caller has already made sure
  // that qwc is at least 1.
  if (le::load32(l) != (0x60000000u | (qwc - 1)) || le::load32(l + 4) != 0 || le::load32(l + 8) != 0 ||
      le::load32(l + 12) != 0)
    return "a display list without its return tag";
  u32 pos = 1;
  while (pos < qwc) {
    // The shortest strip, one vertex, takes 6 quadwords, so the tag reads below stay inside the
    // list.
    if (qwc - pos < 6) return "a strip cut short";
    const u8* s = l + 16 * pos;
    if (le::load32(s) != 0x01000101u || le::load32(s + 4) != 0 || le::load32(s + 8) != 0 ||
        le::load32(s + 12) != 0x6C028000u)
      return "a strip without its tag unpack";
    const u64w t1 = le::load64(s + 16), r1 = le::load64(s + 24);
    const u32 n = static_cast<u32>(t1 & 0x7FFF);
    // The count is bounded before it is used in any offset or length.
    if (n < 1 || n > static_cast<u32>(PaOSM::kMaxStripVtx)) return "a strip of no or more than 32 vertices";
    const u32 prim = static_cast<u32>(t1 >> 47) & 7;
    if (!(t1 >> 15 & 1) || !(t1 >> 46 & 1) || (prim != 3 && prim != 4) || (t1 >> 58 & 3) != 0 ||
        (t1 >> 60) != 3 || r1 != 0x412)
      return "a strip whose drawing tag is not a packed list or strip of ST, RGBAQ, XYZF2";
    const u64w t2 = le::load64(s + 32), r2 = le::load64(s + 40);
    if ((t2 & 0x7FFF) != n || !(t2 >> 15 & 1) || (t2 >> 58 & 3) != 0 || (t2 >> 60) != 1 || r2 != 0x4)
      return "a strip whose shadow tag is not a packed XYZF2 of its vertices";
    // A strip takes n + 5 quadwords: one for the tag unpack, two for the tags, one for the four
    // unpack words, n of vertex data and one to continue. Four vertices take 9. This must pass
    // before the reads at offsets that depend on n.
    if (qwc - pos < n + 5) return "a strip runs past its list";
    // The unpack words are spread between the data: 4 bytes a vertex follow the second word, 4 the
    // third and 8 the fourth, which gives the offsets 56 + 4n, 60 + 8n and the end at 64 + 16n.
    if (le::load32(s + 48) != 0x01000103u || le::load32(s + 52) != (0x6E00C002u | n << 16) ||
        le::load32(s + 56 + 4 * n) != (0x6E008003u | n << 16) ||
        le::load32(s + 60 + 8 * n) != (0x6D008004u | n << 16))
      return "a strip whose vertex unpacks do not match its count";
    const u8* c = s + 64 + 16 * n;
    if (le::load32(c) != 0x17000000u || le::load32(c + 4) != 0 || le::load32(c + 8) != 0 || le::load32(c + 12) != 0)
      return "a strip that does not continue the program";
    pos += n + 5;
  }
  return nullptr;
}

// Follows the chain of a mesh part: header, attribute groups, element table, display-list block,
// lists. Each link is bounded before the next is read from it. The element numbers themselves are
// not judged here, since they depend on the skeleton; SetupActiveFlg tests them.
const char* checkOsm(const u8* p, u32 size, u32 hd) {
  const u8* h = p + hd;
  const u32 nbgroup = le::load8(h + 5), nbtex = le::load8(h + 6);
  const u64w et = u64w{hd} + PaModelHd::kSize + 16u * nbgroup;
  if (!inside(et, 4, size)) return "element table outside the chunk";
  const s32 off = le::loadS16(p + et), n = le::loadS16(p + et + 2);
  if (n < 0 || !inside(et + 4, static_cast<u32>(n), size)) return "element numbers outside the chunk";
  // The offset counts from the element table, whose head is 4 bytes followed by n element bytes.
  // The test also turns away negative offsets, so the cast below is sound.
  if (off < 4 + n) return "display-list block overlaps the element table";
  const u64w db = et + static_cast<u32>(off);
  if (!inside(db, 8, size)) return "display-list block outside the chunk";
  const s32 m = le::loadS32(p + db);
  if (m < 0 || !inside(db + 8, u64w{8} * static_cast<u32>(m), size)) return "display-list records outside the chunk";
  for (s32 i = 0; i < m; ++i) {
    const u8* r = p + db + 8 + 8 * static_cast<u32>(i);
    const s32 grpno = le::loadS8(r), texno = le::loadS8(r + 1);
    const u32 qwc = le::load16(r + 2), list = le::load32(r + 4);
    if (grpno < 0 || static_cast<u32>(grpno) >= nbgroup) return "a display list of no attribute group";
    // Texture number -1 means a list without a texture and is allowed.
    if (texno != -1 && (texno < 0 || static_cast<u32>(texno) >= nbtex)) return "a display list of no texture slot";
    if (qwc < 1 || list % 16 != 0 || !inside(list, u64w{16} * qwc, size)) return "a display list outside the chunk";
    // Opening rewrites the headers and the records: a list lies after them, so what was
    // checked is what the program reads.
    if (list < db + 8 + u64w{8} * static_cast<u32>(m)) return "a display list over the headers";
    if (const char* why = checkList(p + list, qwc)) return why;
  }
  return nullptr;
}

// Skin groups {nbvtx s16, ...} of one PaOSMasign at h + at: their vertex total into `total`.
const char* checkAsign(const u8* p, u32 size, const u8* h, u32 at, u64w* total) {
  // A group bound to one element is 4 bytes, count and element; one bound to two is 8 bytes, with
  // the elements at bytes 4 and 6. A zero offset is accepted only where the count is zero.
  const s32 nb1 = le::loadS16(h + at), nb2 = le::loadS16(h + at + 2);
  const u32 a1 = le::load32(h + at + 4), a2 = le::load32(h + at + 8);
  if (nb1 < 0 || nb2 < 0) return "a negative skin-group count";
  if (nb1 > 0 && (a1 == 0 || !inside(a1, u64w{PaClothLayout::kAsign1Size} * static_cast<u32>(nb1), size)))
    return "one-element skin groups outside the chunk";
  if (nb2 > 0 && (a2 == 0 || !inside(a2, u64w{PaClothLayout::kAsign2Size} * static_cast<u32>(nb2), size)))
    return "two-element skin groups outside the chunk";
  *total = 0;
  for (s32 i = 0; i < nb1; ++i) {
    const u8* g = p + a1 + 4 * static_cast<u32>(i);
    const s32 nv = le::loadS16(g), e = le::loadS16(g + 2);
    if (nv < 0 || e < 0 || e >= 128) return "a skin group of a negative count or no element";
    *total += static_cast<u32>(nv);
  }
  for (s32 i = 0; i < nb2; ++i) {
    const u8* g = p + a2 + 8 * static_cast<u32>(i);
    const s32 nv = le::loadS16(g), e0 = le::loadS16(g + 4), e1 = le::loadS16(g + 6);
    if (nv < 0 || e0 < 0 || e0 >= 128 || e1 < 0 || e1 >= 128) return "a skin group of a negative count or no element";
    *total += static_cast<u32>(nv);
  }
  return nullptr;
}

const char* checkCloth(const u8* p, u32 size, u32 hd) {
  const u8* h = p + hd;
  const u32 nbgroup = le::load8(h + 5), nbtex = le::load8(h + 6), nbvtx = le::load16(h + 10);
  // One record for each pair of attribute group and texture slot: 3 groups and 2 slots make 6.
  // Without textures there is one for each attribute group.
  const u32 groups = nbtex > 0 ? nbgroup * nbtex : nbgroup;
  if (!inside(u64w{hd} + PaClothLayout::kGroups, u64w{PaClothLayout::kGroupSize} * groups, size))
    return "cloth header outside the chunk";
  // Opening rewrites the offsets in the header and the group records: everything they point
  // at lies after them, so what was checked is what the cloth code reads.
  const u64w data = u64w{hd} + PaClothLayout::kGroups + u64w{PaClothLayout::kGroupSize} * groups;
  for (u32 at : {PaClothLayout::kVtx, PaClothLayout::kAttr, PaClothLayout::kCobjNoTab, PaClothLayout::kAsignHdFix + 4,
                 PaClothLayout::kAsignHdFix + 8, PaClothLayout::kAsignHd + 4, PaClothLayout::kAsignHd + 8}) {
    const u32 off = le::load32(h + at);
    // Zero stands for an absent table, which relocation leaves at zero, so it is let through here
    // and refused later only where a count needs the table.
    if (off != 0 && off < data) return "cloth records over the headers";
  }
  for (u32 g = 0; g < groups; ++g) {
    for (u32 k = 0; k < 4; ++k) {
      const u32 off = le::load32(h + PaClothLayout::kGroups + PaClothLayout::kGroupSize * g + 12 + 4 * k);
      if (off != 0 && off < data) return "cloth records over the headers";
    }
  }
  const u32 nbfix = le::load8(h + PaClothLayout::kNbFixVtx);
  if (nbfix > nbvtx) return "more fixed cloth vertices than vertices";
  const u32 vtx = le::load32(h + PaClothLayout::kVtx);
  // Covers two runs at once, the vertex records and the position entry of each vertex, so the
  // block is bounded for both.
  if (nbvtx > 0 && (vtx == 0 || vtx % 16 != 0 ||
                    !inside(vtx, u64w{PaClothLayout::kVertexSize + PaClothLayout::kVertexPosSize} * nbvtx, size)))
    return "cloth vertices outside the chunk";
  const u32 attr = le::load32(h + PaClothLayout::kAttr);
  if (attr != 0 && !inside(attr, 16, size)) return "cloth attribute record outside the chunk";
  const u32 nbcobj = le::load8(h + PaClothLayout::kNbCobj), cobj = le::load32(h + PaClothLayout::kCobjNoTab);
  if (nbcobj > 0) {
    if (cobj == 0 || !inside(cobj, nbcobj, size)) return "cloth collision numbers outside the chunk";
    for (u32 i = 0; i < nbcobj; ++i) {
      const s32 c = le::loadS8(p + cobj + i);
      if (c < 0 || c >= 32) return "a cloth collision number of no sphere";
    }
  }
  u64w fix = 0, free = 0;
  if (const char* why = checkAsign(p, size, h, PaClothLayout::kAsignHdFix, &fix)) return why;
  if (const char* why = checkAsign(p, size, h, PaClothLayout::kAsignHd, &free)) return why;
  // The fixed groups must add up to the fixed count exactly, while the free groups may leave
  // vertices over. With 20 vertices, 4 of them fixed, the free groups may hold up to 16.
  if (fix != nbfix || fix + free > nbvtx) return "cloth skin groups do not cover the fixed vertices";
  for (u32 v = 0; v < nbvtx; ++v) {
    const u8* r = p + vtx + PaClothLayout::kVertexSize * v;
    // The link count sits at byte 44, behind room for 11 links of 4 bytes. A link starts with its
    // vertex number, and the low four bits of its second byte give the kind, 0 or 1.
    const s32 links = le::loadS8(r + 44);
    if (links < 0 || links > static_cast<s32>(PaClothLayout::kMaxLinks)) return "a cloth vertex of more than 11 links";
    for (s32 k = 0; k < links; ++k) {
      if (le::load8(r + 4 * k) >= nbvtx) return "a cloth link to no vertex";
      if ((le::load8(r + 4 * k + 1) & 0x0F) > 1) return "a cloth link of no spring kind";
    }
  }
  for (u32 g = 0; g < groups; ++g) {
    // A group record holds the texture slot, the attribute group, four strip counts from byte 4
    // and the four matching offsets from byte 12.
    const u8* r = h + PaClothLayout::kGroups + PaClothLayout::kGroupSize * g;
    const s32 tno = le::loadS16(r);
    if (tno != -1 && (tno < 0 || static_cast<u32>(tno) >= nbtex)) return "a cloth group of no texture slot";
    if (le::load16(r + 2) >= nbgroup) return "a cloth group of no attribute group";
    for (int kind = 0; kind < 4; ++kind) {
      const s32 count = le::loadS16(r + 4 + 2 * kind);
      u32 at = le::load32(r + 12 + 4 * kind);
      if (count < 0) return "a negative cloth strip count";
      if (count > 0 && at == 0) return "cloth strips outside the chunk";
      for (s32 i = 0; i < count; ++i) {
        if (!inside(at, 4, size)) return "cloth strips outside the chunk";
        // Strips lie one behind the other, and a strip's length is known only from its head word,
        // whose upper half is the vertex count. The walk therefore bounds the head, then the
        // entries, before stepping on.
        const u32 n = le::load32(p + at) >> 16;
        if (n < 1 || n > static_cast<u32>(PaClothLayout::kMaxStripVtx)) return "a cloth strip of no or too many vertices";
        if (!inside(u64w{at} + 4, u64w{4} * n, size)) return "cloth strips outside the chunk";
        for (u32 k = 0; k < n; ++k) {
          // Only the low 12 bits of an entry's second half are the vertex number; the upper four
          // are masked off.
          if ((le::load16(p + at + 4 + 4 * k + 2) & 0xFFF) >= nbvtx) return "a cloth strip index of no vertex";
        }
        // A strip of 6 vertices is 28 bytes, head included.
        at += 4 + 4 * n;
      }
    }
  }
  return nullptr;
}

}  // namespace

// ---- PaModelHd ----------------------------------------------------------------------------------

void PaModelHd::GetTexResID(int i, u8 (&out)[16]) {
  // Builds the 16-byte resource id, the type \"tim\" padded to 8 characters and then the slot's
  // 8-byte name. It is all zero without textures or for a bad index. The slot must still hold a
  // name, so Open calls this before it writes the pointer.
  std::memset(out, 0, sizeof out);
  if (GetNbTex() == 0 || i < 0 || i >= kMaxTex) return;
  std::memcpy(out, "tim     ", 8);
  std::memcpy(out + 8, GetTexSlot(i), 8);
}

void PaModelHd::SetTexResID(int i, const u8* id16) {
  // Writes the name half of the id over the whole slot, replacing the address that was in its
  // first four bytes.
  if (i >= 0 && i < GetNbTex() && i < kMaxTex) std::memcpy(GetTexSlot(i), id16 + 8, 8);
}

QeTexInfoRes* PaModelHd::GetTexRes(int i) {
  if (i < 0 || i >= kMaxTex) return nullptr;
  // Meaningful only while the part is open; in a closed part these bytes are the start of the
  // name.
  const u32 a = le::load32(GetTexSlot(i));
  return a ? ee::ptr<QeTexInfoRes>(a) : nullptr;
}

void PaModelHd::SetTexRes(int i, QeTexInfoRes* t) {
  if (i >= 0 && i < kMaxTex) le::store32(GetTexSlot(i), t ? ee::addr(t) : 0);
}

void PaModelHd::SendTexture() {
  const int n = std::min(GetNbTex(), kMaxTex);
  for (int i = 0; i < n; ++i) {
    // A slot whose texture was not found reads as null and is passed over.
    if (QeTexInfoRes* t = GetTexRes(i)) LinkTexTag(t);
  }
}

PaOSMattr PaModelHd::GetAttr(int g) const {
  const u8* r = GetAttrBytes(g);
  PaOSMattr a;
  std::memcpy(a.col, r, 4);
  a.is_hide = r[4];
  a.is_envmap = r[5];
  a.spec_light = r[6];
  a.spec_extend = r[7];
  a.light_power = r[8];
  a.hide_grpno = le::loadS8(r + 9);
  return a;
}

// ---- Cloth relocation ---------------------------------------------------------------------------

void PaClothLayout::Relocate(u8* h, u32 base, bool open) {
  // Zero means no table and must stay zero in both directions; adding the base would make it look
  // like a valid address.
  auto fix = [&](u8* f) {
    if (const u32 v = le::load32(f)) le::store32(f, open ? v + base : v - base);
  };
  for (u32 at : {kVtx, kAttr, kCobjNoTab, kAsignHdFix + 4, kAsignHdFix + 8, kAsignHd + 4, kAsignHd + 8}) fix(h + at);
  // The counts behind this are plain numbers, not offsets, so they read the same before and after
  // relocation.
  const u32 groups = GroupCount(reinterpret_cast<const PaModelHd*>(h));
  for (u32 g = 0; g < groups; ++g) {
    for (u32 k = 0; k < 4; ++k) fix(h + kGroups + kGroupSize * g + 12 + 4 * k);
  }
}

// ---- PaOSM --------------------------------------------------------------------------------------

const char* PaOSM::Check(const u8* p, u32 size) {
  if (size < kHeaderSize) return "header cut short";
  // The halfword at byte 10 is the open flag. A payload that arrives with it set would have its
  // offsets taken for addresses, so it is refused.
  if (le::load16(p + 10) != 0) return "stored as open";
  const u32 hd = le::load32(p + 12);
  if (hd < kHeaderSize || hd % 16 != 0 || !inside(hd, PaModelHd::kSize, size)) return "part header outside the chunk";
  if (le::load8(p + hd + 6) > static_cast<u32>(PaModelHd::kMaxTex)) return "more than four texture slots";
  // A header without the Osm id is checked as cloth, the same two-way choice Open and Close make.
  return le::load32(p + hd) == PaModelHd::kIdOsm ? checkOsm(p, size, hd) : checkCloth(p, size, hd);
}

PaModelHd* PaOSM::GetModelHd() {
  // While the part is closed the word at byte 12 is an offset, not an address, so there is no
  // header to hand out.
  if (!GetIsMapping()) return nullptr;
  return ee::ptr<PaModelHd>(le::load32(bytes() + 12));
}

// Needs an open part: the result of GetModelHd is used without a test, as in the accessors built
// on this one.
u8* PaOSM::GetAsignElemHd() {
  PaModelHd* hd = GetModelHd();
  return reinterpret_cast<u8*>(hd) + PaModelHd::kSize + 16 * static_cast<u32>(hd->GetNbGroup());
}

int PaOSM::GetNbDispListHd() {
  u8* et = GetAsignElemHd();
  // The first halfword of the element table is the distance to the display-list block, and that
  // block starts with the record count.
  return le::loadS32(et + le::loadS16(et));
}

u8* PaOSM::GetDispListHd() {
  u8* et = GetAsignElemHd();
  return et + le::loadS16(et) + 8;
}

// Returns a copy of the 8-byte record, in which the list field is an address once the part is
// open. The index is not tested; it must be below GetNbDispListHd().
PaOsmDispListHd PaOSM::GetDispList(int i) {
  const u8* r = GetDispListHd() + 8 * static_cast<u32>(i);
  return PaOsmDispListHd{le::loadS8(r), le::loadS8(r + 1), le::load16(r + 2), le::load32(r + 4)};
}

void PaOSM::Open(QeResourceFile* resf) {
  if (GetIsMapping()) {
    WarningPrintf(kMsgOpenTwice);
    return;
  }
  // The flag goes up first, then the header offset becomes an address; GetModelHd, called next,
  // relies on both.
  le::store16(bytes() + 10, 1);
  const u32 base = ee::addr(bytes());
  le::store32(bytes() + 12, le::load32(bytes() + 12) + base);
  PaModelHd* hd = GetModelHd();
  if (hd->IsOsm()) {
    const int m = GetNbDispListHd();
    u8* r = GetDispListHd();
    for (int i = 0; i < m; ++i) le::store32(r + 8 * i + 4, le::load32(r + 8 * i + 4) + base);
  } else {
    reinterpret_cast<PaCloth*>(hd)->Open(base);
  }
  // Texture binding: a name that repeats the last missing one is not looked up again.
  u8 last[8];
  // Starting from blanks means that a leading blank slot counts as known to be missing and causes
  // no lookup.
  std::memcpy(last, kBlank8, 8);
  const int nbtex = std::min(hd->GetNbTex(), PaModelHd::kMaxTex);
  for (int i = 0; i < nbtex; ++i) {
    u8* slot = hd->GetTexSlot(i);
    u8 name[8];
    std::memcpy(name, slot, 8);
    QeTexInfoRes* t = nullptr;
    // Only the last failed name is remembered: slots A, A cost one lookup when A is absent, but A,
    // B, A cost three when both are. Without a file every slot ends up unbound.
    if (std::memcmp(name, last, 8) != 0 && resf) {
      u8 id[16];
      hd->GetTexResID(i, id);
      t = QeTexInfoOf(resf->FindTexture(id));
    }
    if (t) {
      hd->SetTexRes(i, t);
    } else {
      // Zero makes GetTexRes return null. The name is lost by this, and Close can only write
      // blanks in its place.
      std::memset(slot, 0, 8);
      std::memcpy(last, name, 8);
    }
  }
}

void PaOSM::Close() {
  if (!GetIsMapping()) {
    WarningPrintf(kMsgNotOpen);
    return;
  }
  // The header has to be fetched before the flag is cleared, after which GetModelHd returns null.
  PaModelHd* hd = GetModelHd();
  le::store16(bytes() + 10, 0);
  // Must equal the base used by Open, so the chunk may not have moved in between.
  const u32 base = ee::addr(bytes());
  const int nbtex = std::min(hd->GetNbTex(), PaModelHd::kMaxTex);
  for (int i = 0; i < nbtex; ++i) {
    u8* slot = hd->GetTexSlot(i);
    if (std::memcmp(slot, kBlank8, 8) == 0) {
      WarningPrintf(kMsgBlankTexName);
    } else if (std::memcmp(slot, kZero8, 8) == 0) {
      std::memcpy(slot, kBlank8, 8);
    } else if (QeTexInfoRes* t = hd->GetTexRes(i)) {
      // The name is taken from the texture itself, so the texture must still exist when the part
      // closes.
      hd->SetTexResID(i, t->name);
    } else {
      WarningPrintf(kMsgCloseTexFailed);
    }
  }
  if (hd->IsOsm()) {
    // The tables are located by hand because GetAsignElemHd goes through GetModelHd, which already
    // returns null here.
    u8* et = reinterpret_cast<u8*>(hd) + PaModelHd::kSize + 16 * static_cast<u32>(hd->GetNbGroup());
    u8* db = et + le::loadS16(et);
    const int m = le::loadS32(db);
    for (int i = 0; i < m; ++i) le::store32(db + 8 + 8 * i + 4, le::load32(db + 8 + 8 * i + 4) - base);
  } else {
    reinterpret_cast<PaCloth*>(hd)->Close(base);
  }
  le::store32(bytes() + 12, le::load32(bytes() + 12) - base);
}

// Marks e and its ancestors up to the root, element 0, or the first parent already marked. This
// relies on every marked element having its ancestors marked too. With the parents 5 -> 2 -> 0,
// marking 5 sets 5, 2 and 0.
void SetActiveFlg(u8* flags, PaSKD* skd, int e) {
  const int n = skd->GetNbElem();
  for (;;) {
    if (e < 0 || e >= n) {
      warnMismatch();
      return;
    }
    flags[e] = 1;
    if (e == 0) return;
    const int p = skd->GetParentNo(e);
    // Besides saving work, this ends the walk on a looped parent chain: each further pass marks an
    // element that was unmarked, so there are at most n of them.
    if (p >= 0 && p < n && flags[p]) return;
    e = p;
  }
}

// Marks in the skeleton's flags the elements this part needs, with their ancestors. Flags are only
// set here, never cleared, so several parts can add to one array.
void PaOSM::SetupActiveFlg(u8* flags, PaSKD* skd) {
  PaModelHd* hd = GetModelHd();
  if (!hd || !flags || !skd) return;
  if (!hd->IsOsm()) {
    reinterpret_cast<PaCloth*>(hd)->SetupActiveFlg(flags, skd);
    return;
  }
  const int n = skd->GetNbElem();
  const int count = GetNbAsignElem();
  const u8* tab = GetAsignElemTab();
  for (int i = 0; i < count; ++i) {
    const int e = le::loadS8(tab + i);
    if (e < 0 || e >= n) {
      warnMismatch();
      // An element the skeleton does not have is reported and passed over; the rest of the table
      // is still marked.
      continue;
    }
    flags[e] = 1;
    if (e == 0) continue;
    const int p = skd->GetParentNo(e);
    if (p >= 0 && p < n && flags[p]) continue;
    SetActiveFlg(flags, skd, p);
  }
}

void PaOSM::SendTexture() {
  if (PaModelHd* hd = GetModelHd()) hd->SendTexture();
}

// ---- QeOsmRes -----------------------------------------------------------------------------------

const QeRuntimeClass QeOsmRes::classQeOsmRes = {"QeOsmRes", sizeof(QeOsmRes),
                                                &QeHandleResource::classQeHandleResource};
const QeRuntimeClass* QeOsmRes::GetRuntimeClass() const { return &classQeOsmRes; }

QeOsmRes::~QeOsmRes() { GetHeader()->setExtracted(false); }

// An open part is full of absolute addresses, which a move would leave stale. Offset 0x40 in a
// chunk at 0x1000 reads 0x1040 while open, goes back to 0x40 here, and becomes 0x3040 once the
// chunk lies at 0x3000.
void QeOsmRes::OnBeginGarbageCollection(QeMcb*) { Close(); }
void QeOsmRes::OnEndGarbageCollection(QeMcb*) { Open(); }

void QeOsmRes::Open() {
  // The check runs once, on a payload still in its closed form. Reopening after a move skips it,
  // and a refused part stays refused.
  if (state_ == kUnchecked) {
    if (const char* why = PaOSM::Check(static_cast<const u8*>(GetData()), GetDataSize())) {
      WarningPrintf("mesh [%s] of %s refused: %s\n", GetNameStr(), GetFileName(), why);
      state_ = kRefused;
      return;
    }
    state_ = kClosed;
  }
  if (state_ == kRefused) return;
  reinterpret_cast<PaOSM*>(GetData())->Open(GetParent());
  state_ = kOpen;
}

void QeOsmRes::Close() {
  // Parts that were never checked or were refused hold plain file data, and subtracting a base
  // would ruin it.
  if (state_ != kOpen && state_ != kClosed) return;
  reinterpret_cast<PaOSM*>(GetData())->Close();
  state_ = kClosed;
}

PaOSM* QeOsmRes::GetOsm() { return state_ == kOpen ? reinterpret_cast<PaOSM*>(GetData()) : nullptr; }

QeResource* QeOsmRes::Clone() {
  QeResource* master = GetMaster();
  // An exact class match, not IsKindOf, so a derived class is not cloned.
  if (!master || master->GetRuntimeClass() != &classQeOsmRes) return nullptr;
  QeOsmRes* m = static_cast<QeOsmRes*>(master);
  if (m->IsRefused()) return nullptr;
  // The block count comes from the chunk's own header, so it is held to the chunk's real capacity
  // before it sizes the copy.
  const u32 n = std::min(m->GetBnum() * 16, m->GetChunkCapacity());
  // Closed first so that the copy receives offsets and texture names; addresses copied as they are
  // would lead back into the master's chunk.
  m->Close();
  QeOsmRes* c = QeNewResource<QeOsmRes>(n, true);
  if (!c) {
    // The master was closed for the copy and has to be usable again on this path as well.
    m->Open();
    return nullptr;
  }
  // The whole header comes along, so the fields that must differ are set again below: the id, the
  // shadow mark that PaOsmWork::Release looks for, the extracted flag and the link to the next
  // chunk.
  std::memcpy(c->GetHeader(), m->GetHeader(), n);
  QeResourceHeader* h = c->GetHeader();
  h->setId(QeResName("$$$$"));
  h->setShadow(true);
  h->setExtracted(false);
  h->setNextAddr(0);
  Link(c);
  m->Open();
  c->Open();
  if (c->IsRefused()) {  // cannot happen for a copy of a part that opened; nothing is connected
    // Where a handler stands in front of the copy, that is the object to delete, and on success
    // the one to return, since it is what callers hold for a movable resource.
    if (QeHandlerResource* hr = c->GetHandler()) {
      delete hr;
    } else {
      delete c;
    }
    return nullptr;
  }
  if (QeHandlerResource* hr = c->GetHandler()) return hr;
  return c;
}

// ---- PaOsmWork ----------------------------------------------------------------------------------

PaOsmWork::~PaOsmWork() { Release(); }

void PaOsmWork::Release() {
  // Makes a second call harmless: osm_res is cleared at the end, so the file is released once even
  // when the destructor follows an explicit Release.
  if (!osm_res) return;
  // Asked before the file goes: its last reference frees the mesh that lives in it. A private
  // copy lives apart and is deleted after.
  QeResource* m = osm_res->GetMaster();
  const bool privateCopy = m && m->IsShadow();
  if (resf) resf->Release();
  if (privateCopy) {
    delete osm_res;
    LogPrintf("Delete Cloth Clone Model.\n");
  }
  osm_res = nullptr;
}

PaOSM* PaOsmWork::GetOsmp_() {
  if (!osm_res) return nullptr;
  QeResource* m = osm_res->GetMaster();
  // Guards the cast; the null from GetOsm for a refused or closed part is passed on to the caller.
  if (!m || m->GetRuntimeClass() != &QeOsmRes::classQeOsmRes) return nullptr;
  return static_cast<QeOsmRes*>(m)->GetOsm();
}

u32 PaOsmWork::GetResId() { return osm_res ? osm_res->GetId() : 0; }
