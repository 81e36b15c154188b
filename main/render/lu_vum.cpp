/*
 * Opens mesh resources in place: a raw body is checked, its stored offsets become addresses, its
 * texture names are looked up, and the resulting TEX0 values and PRIM bits are written into the
 * drawing packets. The order is fixed, because the check reads raw offsets while the directory and
 * packet methods follow addresses. Byte 2 of the header records that the addresses are valid, and
 * the resource methods test it before they touch a mesh again. The three resource kinds share
 * these steps and differ in stream layout, in where texture addresses are kept and in whether
 * collision streams are patched.
 */
#include "main/render/lu_vum.h"

#include <cmath>
#include <cstring>

#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "main/core/diag.h"
#include "main/core/util.h"
#include "main/render/gs_packet.h"
#include "main/render/texture.h"

// Set by QeVumRes::Open only while it is null, so a second "coll" mesh does not replace the first.
// The owning mesh clears it when it closes or is destroyed.
LU_Vum* CollisionModel = nullptr;

namespace {

// PRIM bits as they sit in the second word of a GIF tag. PRIM starts at bit 47 of the tag, which
// is bit 15 of that word, so TME (PRIM bit 4) is 15 + 4 = 19.
constexpr u32 kTme = 1u << 19, kFge = 1u << 20, kAbe = 1u << 21, kAa1 = 1u << 22, kCtxt = 1u << 24;
// Header positions of the directory words, indexed by LU_Vum::Dir.
constexpr u32 kDirOffset[3] = {8, 12, 16};

// Takes an EE address, so a header or directory word may go through it only once Mapping has added
// the base.
u8* at(u32 a) { return ee::ptr<u8>(a); }

// "OpenされてないのにCloseされた"
constexpr char kMsgCloseUnopened[] =
    "Open\x82\xb3\x82\xea\x82\xc4\x82\xc8\x82\xa2\x82\xcc\x82\xc9" "Close\x82\xb3\x82\xea\x82\xbd\n";

// A 16-byte name as printable text (at most 16 characters).
struct Name16 {
  // The name may fill all 16 bytes without a terminator, hence the seventeenth byte that is set to
  // zero.
  explicit Name16(const u8* p) {
    std::memcpy(s, p, 16);
    s[16] = 0;
  }
  char s[17];
};

// The offset word at `off` of a body of `size` bytes names `bytes` bytes inside it.
bool inside(u32 size, u64 off, u64 bytes) { return off <= size && bytes <= size - off; }

}  // namespace

// ---- Header and directories ------------------------------------------------------------------

u8* LU_Vum::Directory(int dir) const {
  // Before version 2 the word at 16 is not treated as a directory. The null result makes GroupNum
  // return 0, so loops over all three directories skip it without a test of their own.
  if (dir < 0 || dir > 2 || (dir == kCollision && version() < 2)) return nullptr;
  return at(le::load32(b_ + kDirOffset[dir]));
}

u32 LU_Vum::GroupNum(int dir) const {
  const u8* d = Directory(dir);
  return d ? le::load32(d) : 0;
}

u8* LU_Vum::GroupBlock(int dir, u32 g) const {
  const u8* d = Directory(dir);
  if (!d || g >= le::load32(d)) return nullptr;
  // The count takes the first word and the block addresses follow it: group 2 is read at d + 12.
  return at(le::load32(d + 4 + 4 * g));
}

QeTexInfoRes* LU_Vum::Texture(int i, bool tex_info_list) const {
  if (i < 0 || i >= tex_num()) return nullptr;
  // The two tables have different strides: 4 bytes per entry in the separate table, 16 in TexList,
  // where the address has taken the place of the start of the name.
  const u32 a = tex_info_list ? le::load32(at(texInfo_list()) + 4 * i) : le::load32(at(TexList()) + 16 * i);
  return ee::ptr<QeTexInfoRes>(a);
}

// Adds the mesh's own address to each stored offset: with the mesh at 0x100000, offset 0x60
// becomes 0x100060. It must run once on a checked body, since a second run would add the base
// again.
void LU_Vum::Mapping() {
  const u32 base = ee::addr(this);
  auto add = [&](u32 off) { le::store32(b_ + off, le::load32(b_ + off) + base); };
  b_[2] = 1;
  add(8);
  add(12);
  if (version() >= 3) add(20);
  add(84);
  if (version() >= 4) add(28);
  // The header words come first because each directory is reached through its converted word. The
  // collision word is converted inside the loop, just before its directory is read.
  for (int dir = 0; dir < 3; ++dir) {
    if (dir == kCollision) {
      if (version() < 2) break;
      add(16);
    }
    u8* d = at(le::load32(b_ + kDirOffset[dir]));
    const u32 n = le::load32(d);
    for (u32 g = 0; g < n; ++g) le::store32(d + 4 + 4 * g, le::load32(d + 4 + 4 * g) + base);
  }
}

// Shifts every address by the distance of the move while the mesh still lies at its old place. The
// subtraction wraps, so a move downwards works too: from 0x2000 to 0x1800 the delta is 0xFFFFF800,
// and 0x2060 becomes 0x1860.
void LU_Vum::ReMapping(u32 new_adr) {
  const u32 delta = new_adr - ee::addr(this);
  auto move = [&](u8* p) { le::store32(p, le::load32(p) + delta); };
  b_[2] = 1;
  // Directory entries go before the header words, the reverse of Mapping: Directory() follows the
  // header words, and once shifted they would lead to the new place instead of the data being
  // edited.
  for (int dir = 0; dir < 3; ++dir) {
    u8* d = Directory(dir);
    if (!d) continue;
    const u32 n = le::load32(d);
    for (u32 g = 0; g < n; ++g) move(d + 4 + 4 * g);
  }
  if (version() >= 2) move(b_ + 16);
  move(b_ + 8);
  move(b_ + 12);
  if (version() >= 4) move(b_ + 28);
  if (version() >= 3) move(b_ + 20);
  move(b_ + 84);
}

// ---- Packet patches ---------------------------------------------------------------------------

namespace {

// Writes a GIF tag with NLOOP 2, EOP, PACKED mode and one register descriptor, 0xE (A+D). Two
// register writes follow it: data at 16 with its register number at 24, and data at 32 with its
// number at 40.
void patchChangeTag(u8* tc) {
  le::store32(tc, 0x00008002u);
  le::store32(tc + 4, 0x10000000u);
  le::store32(tc + 8, 0xEu);
  le::store32(tc + 12, 0);
}

// Fog and alpha are only ever switched on here; passing 0 leaves the bit as it was. The word at 12
// gets a variant of the new value with fog and the context bit off and texture and blending on:
// 0x01000000 with both arguments set gives 0x01300000 at 4 and 0x00280000 at 12.
void patchBlockTag(u8* tag, int alpha, int fog) {
  u32 w1 = le::load32(tag + 4);
  if (fog) w1 |= kFge;
  if (alpha) w1 |= kAbe;
  le::store32(tag + 4, w1);
  le::store32(tag + 12, (w1 & ~(kFge | kCtxt)) | kTme | kAbe);
}

// The stream of a group block: its bytes run to the end of the stream (checked at open).
u8* streamOf(u8* block) { return block + kGroupHeadBytes; }

}  // namespace

// The walk gets a practically unlimited size, as LU_VumCheck has already walked the stream against
// the real one when the mesh was opened.
void LU_Vum::_attach_texture(u8* packet, const u64* TexRegs, int alpha, int fog, const LU_StreamLayout& l) const {
  const s32 tn = tex_num();
  LU_WalkStream(packet, 0xFFFFFFF0u, l, [&](const LU_StreamBlock& blk) {
    if (u8* tc = blk.tex_change) {
      // The texture index shares its quadword with the register number but is never overwritten,
      // neither here nor by _reset_texture, so a mesh can be bound again as often as needed.
      const u32 index = le::load32(tc + 28);
      if (index < static_cast<u32>(tn)) {  // a change naming no texture of the mesh stays as it is
        patchChangeTag(tc);
        le::store64(tc + 16, TexRegs[index]);
        le::store32(tc + 24, lu_reg::TEX0_2);
        le::store32(tc + 40, lu_reg::TEXFLUSH);
        le::store32(tc + 44, 0);
      }
    }
    // Done for every block, whether or not it carries a texture change.
    patchBlockTag(blk.tag, alpha, fog);
  });
}

// Zeroes the data and register numbers of each texture change but leaves the index at 28, from
// which a later attach can restore the binding.
void LU_Vum::_reset_texture(u8* packet, int alpha, int fog, const LU_StreamLayout& l) const {
  LU_WalkStream(packet, 0xFFFFFFF0u, l, [&](const LU_StreamBlock& blk) {
    if (u8* tc = blk.tex_change) {
      patchChangeTag(tc);
      le::store64(tc + 16, 0);
      le::store32(tc + 24, 0);
      le::store32(tc + 40, 0);
      le::store32(tc + 44, 0);
    }
    patchBlockTag(blk.tag, alpha, fog);
  });
}

// Unlike patchBlockTag, this clears bits as well: fog and antialiasing follow their arguments both
// ways, while blending is removed only when `clear` is set. The variant word at 12 is not updated.
void LU_Vum::_set_flag(u8* packet, int alpha, int fog, int clear, int anti, const LU_StreamLayout& l) const {
  LU_WalkStream(packet, 0xFFFFFFF0u, l, [&](const LU_StreamBlock& blk) {
    u32 w1 = le::load32(blk.tag + 4);
    w1 = fog ? w1 | kFge : w1 & ~kFge;
    if (alpha) {
      w1 |= kAbe;
    } else if (clear) {
      w1 &= ~kAbe;
    }
    w1 = anti ? w1 | kAa1 : w1 & ~kAa1;
    le::store32(blk.tag + 4, w1);
  });
}

void LU_Vum::attachAll(const u64* TexRegs, int alpha, int fog, const LU_StreamLayout& l, bool collision) {
  for (int dir = 0; dir < 3; ++dir) {
    // Collision is the last directory, so leaving the loop here skips nothing else.
    if (dir == kCollision && !collision) break;
    for (u32 g = 0, n = GroupNum(dir); g < n; ++g) _attach_texture(streamOf(GroupBlock(dir, g)), TexRegs, alpha, fog, l);
  }
}

void LU_Vum::ResetTexture(int alpha, int fog) {
  for (int dir = 0; dir < 3; ++dir)
    for (u32 g = 0, n = GroupNum(dir); g < n; ++g) _reset_texture(streamOf(GroupBlock(dir, g)), alpha, fog, kLayoutPlain);
}

// Opaque groups may lose their blend bit, so they pass clear = 1. Transparent groups pass 0 and
// keep it when alpha is 0, and their antialiasing is always switched off.
void LU_Vum::SetFlag(int alpha, int fog, int anti) {
  for (u32 g = 0, n = GroupNum(kOpaque); g < n; ++g)
    _set_flag(streamOf(GroupBlock(kOpaque, g)), alpha, fog, 1, anti, kLayoutPlain);
  for (u32 g = 0, n = GroupNum(kTransparent); g < n; ++g)
    _set_flag(streamOf(GroupBlock(kTransparent, g)), alpha, fog, 0, 0, kLayoutPlain);
}

// Reads the four floats of each corner from the block head, minimum at 16 and maximum at 32.
// Without a directory Min and Max keep what they held; `no` has to be below GroupNum(dir).
void LU_Vum::boxOf(int dir, int no, float* Min, float* Max) const {
  const u8* d = Directory(dir);
  const u8* blk = d ? at(le::load32(d + 4 + 4 * static_cast<u32>(no))) : nullptr;
  if (!blk) return;
  for (int k = 0; k < 4; ++k) {
    Min[k] = le::loadF32(blk + 16 + 4 * k);
    Max[k] = le::loadF32(blk + 32 + 4 * k);
  }
}

float LU_Vum::GetModelSize() const {
  const float dx = BMax(0) - BMin(0), dy = BMax(1) - BMin(1), dz = BMax(2) - BMin(2);
  // Half the box diagonal, scaled by 16 to match stored positions: a box of 3 x 4 x 0 has diagonal
  // 5 and gives 40. This relies on ScaleBound having run.
  return 8.0f * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Divides both corners by 16 in place, so a stored 160 becomes 10. Each call divides again; Open
// therefore does it exactly once.
void LU_Vum::ScaleBound() {
  for (int corner = 0; corner < 2; ++corner) {
    u8* p = b_ + 32 + 16 * corner;
    for (int k = 0; k < 3; ++k) le::storeF32(p + 4 * k, le::loadF32(p + 4 * k) * 0.0625f);
    le::storeF32(p + 12, 1.0f);
  }
}

// ---- Checks -----------------------------------------------------------------------------------

const char* LU_VumCheck(const u8* body, u32 size, const LU_StreamLayout& l, bool has_collision_dir) {
  // Works on raw file offsets, so it has to run before Mapping. Each range is tested before
  // anything in it is read, and the first failure ends the check.
  if (!body || size < LU_Vum::kBytes) return "header cut short";
  const u8 version = body[0];
  LU_BodyRanges ranges;  // header, tables and streams: rewritten in place, so never shared
  ranges.Add(0, LU_Vum::kBytes);
  const s32 tex_num = le::loadS32(body + 80);
  if (tex_num < 0 || tex_num > static_cast<s32>(LU_Vum::kMaxTextures)) return "texture count out of range";
  // The product is formed in 64 bits, and `inside` subtracts instead of adding, so a huge offset
  // cannot wrap round and pass.
  if (!inside(size, le::load32(body + 84), 16ull * static_cast<u32>(tex_num))) return "texture list past the end";
  ranges.Add(le::load32(body + 84), 16ull * static_cast<u32>(tex_num));
  if (version >= 3) {
    if (!inside(size, le::load32(body + 20), 4ull * static_cast<u32>(tex_num))) return "texture table past the end";
    ranges.Add(le::load32(body + 20), 4ull * static_cast<u32>(tex_num));
  }
  if (version >= 4) {
    const s32 n = le::loadS32(body + 24);
    if (n < 0 || !inside(size, le::load32(body + 28), 4ull * static_cast<u32>(n))) return "texture-change list past the end";
    ranges.Add(le::load32(body + 28), 4ull * static_cast<u32>(n));
  }
  // Mapping converts the collision directory of every mesh from version 2 on; its streams are
  // walked only where the mesh's operations walk them.
  const int dirs = version >= 2 ? 3 : 2;
  for (int dir = 0; dir < dirs; ++dir) {
    const u32 off = le::load32(body + kDirOffset[dir]);
    // Only the count word is tested at first; the size of the entry table is not known until it
    // has been read.
    if (!inside(size, off, 4)) return "group directory past the end";
    const u32 n = le::load32(body + off);
    if (n > LU_Vum::kMaxGroups) return "more than 256 groups in a directory";
    if (!inside(size, off + 4ull, 4ull * n)) return "group directory past the end";
    ranges.Add(off, 4ull + 4ull * n);
    for (u32 g = 0; g < n; ++g) {
      const u32 blk = le::load32(body + off + 4 + 4 * g);
      if (!inside(size, blk, kGroupHeadBytes + 16ull)) return "group block past the end";
      if (dir == LU_Vum::kCollision && !has_collision_dir) continue;
      u8* s = const_cast<u8*>(body) + blk + kGroupHeadBytes;
      if (!LU_WalkStream(s, size - blk - kGroupHeadBytes, l, [](const LU_StreamBlock&) {}))
        return "packed stream runs past its end";
      // The low 16 bits of the stream's first word count the quadwords after it. A count of 0x20
      // makes the range the block head plus 16 plus 512 bytes.
      ranges.Add(blk, kGroupHeadBytes + 16ull + 16ull * (le::load32(s) & 0xFFFF), true);
    }
  }
  if (!ranges.Disjoint()) return "header, tables and groups overlap";
  return nullptr;
}

// A zero result stands for "no usable image" and is patched into packets like any other value.
u64 LU_MeshTex0(QeTexInfoRes* t, int tcc) {
  QeTexInfoRes::Gs* g = t ? t->GetGs() : nullptr;
  if (!g || !g->valid) return 0;
  const QeVMem& tex = g->tex;
  const QeVMem& clut = g->clut;
  const u32 tw = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.w))));
  const u32 th = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.h))));
  // The buffer width is in units of 64 pixels, so a 256-pixel texture gives 4. TBP0 and CBP count
  // 256-byte blocks, hence the doubled addresses.
  return console::gs::Tex0{.tbp0 = tex.addr * 2u, .tbw = tex.w / 64u, .psm = tex.mode, .tw = tw, .th = th,
                           .tcc = static_cast<u32>(tcc), .cbp = clut.addr * 2u, .cpsm = clut.mode, .csa = 16, .cld = 1}
      .pack();
}

LU_Vum* LU_MeshOf(QeResource* r) {
  QeResource* m = r ? r->GetMaster() : nullptr;
  if (!m) return nullptr;
  const RES_TYPE t = m->GetType();
  if (t != QeResource::Vum && t != QeResource::Bmd && t != QeResource::Mmd) return nullptr;
  // The type number alone is not enough for the cast below; the runtime class must also be one of
  // the three mesh classes.
  if (!m->IsKindOf(&QeVumRes::classQeVumRes) && !m->IsKindOf(&QeBmdRes::classQeBmdRes) &&
      !m->IsKindOf(&QeMmdRes::classQeMmdRes))
    return nullptr;
  auto* v = static_cast<LU_Vum*>(m->GetData());
  // A mesh refused at open has byte 2 cleared and is reported as null here.
  return v->mem_mapping() ? v : nullptr;
}

// ---- Resources --------------------------------------------------------------------------------

const QeRuntimeClass QeVumRes::classQeVumRes = {"QeVumRes", sizeof(QeVumRes), &QeHandleResource::classQeHandleResource};
const QeRuntimeClass* QeVumRes::GetRuntimeClass() const { return &classQeVumRes; }
const QeRuntimeClass QeBmdRes::classQeBmdRes = {"QeBmdRes", sizeof(QeBmdRes), &QeResource::classQeResource};
const QeRuntimeClass* QeBmdRes::GetRuntimeClass() const { return &classQeBmdRes; }
const QeRuntimeClass QeMmdRes::classQeMmdRes = {"QeMmdRes", sizeof(QeMmdRes), &QeResource::classQeResource};
const QeRuntimeClass* QeMmdRes::GetRuntimeClass() const { return &classQeMmdRes; }

namespace {

// Refuses a mesh whose body does not hold together: reported, left raw and unmapped.
bool checked(QeResource* r, const char* kind, const LU_StreamLayout& l, bool collision) {
  auto* body = static_cast<u8*>(r->GetData());
  if (const char* why = LU_VumCheck(body, r->GetDataSize(), l, collision)) {
    ErrPrintf("%s [%s]: refused: %s\n", kind, r->GetNameStr(), why);
    // The byte comes from the file and could be nonzero already. A body shorter than 3 bytes has
    // no such byte to clear.
    if (r->GetDataSize() >= 3) body[2] = 0;  // never seen as mapped
    return false;
  }
  return true;
}

// Looks each texture up in the mesh's file, then (with `root`) in its root file, stores what it
// found in the texture table (`tex_info_list`) or in TexList's low word, and builds the TEX0
// table. A texture found nowhere gets TEX0 0 and one warning.
void bindTextures(QeResource* r, LU_Vum* v, QeResourceFile* file, bool root, bool tex_info_list, u64* regs) {
  // The root file is a second choice, tried only when it differs from the mesh's own file. With no
  // file, every texture counts as missing.
  QeResourceFile* top = root && file ? file->GetRootParent() : nullptr;
  u8* list = ee::ptr<u8>(v->TexList());
  for (s32 i = 0; i < v->tex_num(); ++i) {
    u8 name[16];
    std::memcpy(name, list + 16 * i, 16);  // before version 3 the entry is overwritten below
    QeTexInfoRes* t = file ? QeTexInfoOf(file->FindTexture(name)) : nullptr;
    if (!t && top && top != file) t = QeTexInfoOf(top->FindTexture(name));
    if (tex_info_list) {
      le::store32(ee::ptr<u8>(v->texInfo_list()) + 4 * i, ee::addr(t));
    } else {
      // The name is lost here, which is why ReFindTexture refuses meshes older than version 3.
      std::memset(list + 16 * i, 0, 16);
      le::store32(list + 16 * i, ee::addr(t));
    }
    // Same index as the one stored in the packets' texture changes, so the table can be handed
    // straight to the attach walk.
    regs[i] = LU_MeshTex0(t);
    if (!t) WarningPrintf("mesh [%s]: texture [%s] not found\n", r->GetNameStr(), Name16(name).s);
  }
}

}  // namespace

QeVumRes::~QeVumRes() {
  if (CollisionModel == Vum()) CollisionModel = nullptr;
}

void QeVumRes::OnBeginGarbageCollection(QeMcb* new_location) {
  LU_Vum* v = Vum();
  // An unmapped mesh still holds relative offsets, which stay right wherever it is moved.
  if (!v->mem_mapping()) return;
  // The payload keeps its distance from the start of the resource: with the resource at 0x1000 and
  // the mesh at 0x1040, a move to 0x800 puts the mesh at 0x840.
  const u32 span = static_cast<u32>(reinterpret_cast<u8*>(v) - reinterpret_cast<u8*>(this));
  const u32 new_adr = ee::addr(new_location) + span;
  v->ReMapping(new_adr);
  // The collision model follows its mesh (the pointer would be left at the old place).
  if (CollisionModel == v) CollisionModel = ee::ptr<LU_Vum>(new_adr);
}

void QeVumRes::Open() {
  if (!checked(this, "QeVumRes", kLayoutPlain, true)) return;
  LU_Vum* v = Vum();
  v->Mapping();
  // LU_VumCheck has limited tex_num to kMaxTextures, so indexing by texture stays within this
  // table.
  u64 regs[LU_Vum::kMaxTextures] = {};
  bindTextures(this, v, GetParent(), true, v->version() >= 3, regs);
  v->AttachTexture2(regs, 1, 1);
  if (GetId() == QeResName("coll") && !CollisionModel) CollisionModel = v;
  // Clears bit 7 of the flag byte, the bit QeBmdRes::Open sets.
  v->setFlag(v->flag() & 0x7F);
  v->ScaleBound();
}

void QeVumRes::Close() {
  // Reports only a mesh that is whole yet unmapped. One that fails the check was already reported
  // when Open refused it.
  if (!Vum()->mem_mapping() && !LU_VumCheck(static_cast<u8*>(GetData()), GetDataSize(), kLayoutPlain, true))
    ErrPrintf(kMsgCloseUnopened);
  // The collision model is not left pointing at a mesh that goes (it was never cleared).
  if (CollisionModel == Vum()) CollisionModel = nullptr;
}

// Binds the textures again from another file, using the names that version 3 and later keep. There
// is no fallback to a root file and no warning: a texture not found gets TEX0 0.
void QeVumRes::ReFindTexture(QeResourceFile* resfile) {
  LU_Vum* v = Vum();
  if (!v->mem_mapping() || v->version() < 3) return;
  u64 regs[LU_Vum::kMaxTextures] = {};
  const u8* list = ee::ptr<u8>(v->TexList());
  for (s32 i = 0; i < v->tex_num(); ++i) {
    u8 name[16];
    std::memcpy(name, list + 16 * i, 16);
    QeTexInfoRes* t = resfile ? QeTexInfoOf(resfile->FindTexture(name)) : nullptr;
    le::store32(ee::ptr<u8>(v->texInfo_list()) + 4 * i, ee::addr(t));
    regs[i] = LU_MeshTex0(t);
  }
  v->AttachTexture2(regs, 1, 1);
}

void QeBmdRes::Open() {
  if (!checked(this, "QeBmdRes", kLayoutMorph, true)) return;
  LU_Bmd* v = Bmd();
  v->Mapping();
  u64 regs[LU_Vum::kMaxTextures] = {};
  // Texture addresses go into TexList whatever the version, so the names do not survive opening.
  bindTextures(this, v, GetParent(), true, false, regs);
  v->AttachTexture2(regs, 1, 1);
  v->ScaleBound();
  v->setFlag(v->flag() | 0x80);
}

void QeMmdRes::Open() {
  // The collision streams are not walked by this check, and Attach leaves them unpatched to match.
  if (!checked(this, "QeMmdRes", kLayoutMmd, false)) return;
  LU_Mmd* v = Mmd();
  v->Mapping();
  u64 regs[LU_Vum::kMaxTextures] = {};
  bindTextures(this, v, GetParent(), true, false, regs);
  v->Attach(regs);
  v->ScaleBound();
}

void LU_Mmd::SetTexture(int tcc) {
  if (!mem_mapping()) return;
  u64 regs[kMaxTextures] = {};
  for (s32 i = 0; i < tex_num(); ++i) {
    QeTexInfoRes* t = Texture(i, false);
    if (!t) continue;  // blocks of a missing texture keep what they held
    // TEX0 is built after Send, so it carries the image addresses in force at that point.
    t->Send(1);
    regs[i] = LU_MeshTex0(t, tcc);
  }
  // Only the textures found are patched: walk with a table where the missing ones keep their
  // current values.
  for (int dir = 0; dir < 2; ++dir) {
    for (u32 g = 0, n = GroupNum(dir); g < n; ++g) {
      u8* s = GroupBlock(dir, g) + kGroupHeadBytes;
      LU_WalkStream(s, 0xFFFFFFF0u, kLayoutMmd, [&](const LU_StreamBlock& blk) {
        if (u8* tc = blk.tex_change) {
          const u32 index = le::load32(tc + 28);
          // A zero in `regs` would be ambiguous, since a texture that exists but has no valid
          // image also gives 0. Asking Texture again tells the two apart: the missing one is
          // skipped, the other is patched with 0.
          if (index < static_cast<u32>(tex_num()) && Texture(static_cast<int>(index), false)) {
            patchChangeTag(tc);
            le::store64(tc + 16, regs[index]);
            le::store32(tc + 24, lu_reg::TEX0_2);
            le::store32(tc + 40, lu_reg::TEXFLUSH);
            le::store32(tc + 44, 0);
          }
        }
        patchBlockTag(blk.tag, 1, 1);
      });
    }
  }
}
