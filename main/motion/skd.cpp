/*
 * Checks a skeleton payload once, then reads its records in place and hands out copies.
 * QeSkdRes::Open runs the check first, while the table word is still an offset, and then turns
 * that word into an EE address; Close reverses this so that the block can move. Getters of element
 * records replace a bad element number with 0, while the table getters return a default record for
 * a bad index or a skeleton without tables. The table getters need an open payload, since they use
 * the stored word as an address.
 */
#include "main/motion/skd.h"

#include <cstdint>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"

namespace {

// "指定されたスケルトン番号はありません。: %d"
constexpr char kMsgNoSkeleton[] =
    "\x8e\x77\x92\xe8\x82\xb3\x82\xea\x82\xbd\x83\x58\x83\x50\x83\x8b\x83\x67\x83\x93\x94\xd4"
    "\x8d\x86\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42: %d\n";

void unitWithTranslation(float m[4][4], float x, float y, float z) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = i == j ? 1.0f : 0.0f;
  m[3][0] = x;
  m[3][1] = y;
  m[3][2] = z;
}

}  // namespace

// Stored offsets are hundredths: trans[0] = 250 gives 2.5 in row 3.
void PaEid::GetMatrix(float m[4][4]) const {
  unitWithTranslation(m, trans[0] * 0.01f, trans[1] * 0.01f, trans[2] * 0.01f);
}

void PaColliObj::GetMatrix(float m[4][4]) const { unitWithTranslation(m, trans[0], trans[1], trans[2]); }

// ---- PaSKD ----------------------------------------------------------------------------------

const char* PaSKD::Check(const u8* p, u32 size) {
  if (size < kHeaderSize) return "header cut short";
  const s32 n = le::loadS32(p);
  if (n < 1 || n > kMaxElem) return "element count outside 1 to 128";
  // Computed in 64 bits so that the sum cannot wrap before the comparison. Two elements need 32 +
  // 2 * 20 = 72 bytes.
  const std::uint64_t records = kHeaderSize + std::uint64_t{kSkeletonSize} * static_cast<u32>(n);
  if (records > size) return "skeleton records run past the chunk";
  for (s32 i = 0; i < n; ++i) {
    const s8 parent = le::loadS8(p + kHeaderSize + kSkeletonSize * static_cast<u32>(i) + 14);
    // Element 0 with parent 0 fails here too, so element 0 must be a root. A single pass in index
    // order then meets each parent before its children.
    if (parent >= 0 && parent >= i) return "a parent that does not come before its element";
  }
  const u32 tab = le::load32(p + 16);
  if (tab == 0) return nullptr;
  // The rest-pose records are the last table, so their end bounds the tables before them as well.
  // With two elements the area takes 0x710 + 32 = 1840 bytes from tab.
  const std::uint64_t end = std::uint64_t{tab} + kGlobalOffset + std::uint64_t{kGlobalSize} * static_cast<u32>(n);
  if (end > size) return "table area runs past the chunk";
  const u8* t = p + tab;
  for (u32 i = 0; i < kEidNum; ++i) {
    // All 128 slots are tested, so even a slot nobody uses must name an element below n.
    if (le::load8(t + kEidOffset + kEidSize * i) >= static_cast<u32>(n)) return "an element point on no element";
  }
  for (u32 i = 0; i < kColliObjNum; ++i) {
    const s32 e = le::loadS32(t + kColliObjOffset + kColliObjSize * i + 16);
    if (e < 0 || e >= n) return "a collision sphere on no element";
  }
  return nullptr;
}

void PaSKD::Open() {
  // A second call in a row would add the address twice; QeSkdRes::state_ keeps the calls paired. A
  // word of 0 stays 0 and goes on meaning no table area.
  if (const u32 tab = GetEidTab()) le::store32(bytes() + 16, tab + ee::addr(bytes()));
}

void PaSKD::Close() {
  if (const u32 tab = GetEidTab()) le::store32(bytes() + 16, tab - ee::addr(bytes()));
}

u32 PaSKD::GetEidTab() const { return le::load32(bytes() + 16); }

bool PaSKD::checkElem(int no) {
  if (no >= 0 && no < GetNbElem()) return true;
  WarningPrintf(kMsgNoSkeleton, no);
  return false;
}

PaSkeleton PaSKD::GetSkeleton(int no) {
  // Check demands at least one element, so record 0 exists to fall back on.
  if (!checkElem(no)) no = 0;
  const u8* r = bytes() + kHeaderSize + kSkeletonSize * static_cast<u32>(no);
  PaSkeleton s;
  for (int i = 0; i < 4; ++i) s.qrot[i] = le::loadS16(r + 2 * i);
  for (int i = 0; i < 3; ++i) s.trans[i] = le::loadS16(r + 8 + 2 * i);
  s.parent = le::loadS8(r + 14);
  s.flip = le::load8(r + 15);
  s.flipaxis = le::load8(r + 16);
  for (int i = 0; i < 3; ++i) s.pad[i] = le::load8(r + 17 + i);
  return s;
}

int PaSKD::GetParentNo(int no) {
  if (!checkElem(no)) return 0;
  return le::loadS8(bytes() + kHeaderSize + kSkeletonSize * static_cast<u32>(no) + 14);
}

int PaSKD::GetFlipNo(int no) {
  if (!checkElem(no)) return 0;
  return le::load8(bytes() + kHeaderSize + kSkeletonSize * static_cast<u32>(no) + 15);
}

const u8* PaSKD::table(u32 offset) const {
  const u32 tab = GetEidTab();
  if (tab == 0) return nullptr;
  const u8* t = ee::ptr<const u8>(tab);
  return t ? t + offset : nullptr;
}

PaGlobalSkeleton PaSKD::GetGlobalSkeleton(int no) {
  // The default is the identity in stored units: w = 4096 becomes 1.0 in GetGlobalQRot.
  PaGlobalSkeleton g{{0, 0, 0, 4096}, {0, 0, 0}, 0};
  if (!checkElem(no)) no = 0;
  const u8* r = table(kGlobalOffset + kGlobalSize * static_cast<u32>(no));
  if (!r) return g;
  for (int i = 0; i < 4; ++i) g.qrot[i] = le::loadS16(r + 2 * i);
  for (int i = 0; i < 3; ++i) g.trans[i] = le::loadS16(r + 8 + 2 * i);
  g.pad = le::loadS16(r + 14);
  return g;
}

void PaSKD::GetGlobalQRot(int no, PaFQuat* q) {
  const PaGlobalSkeleton g = GetGlobalSkeleton(no);
  for (int i = 0; i < 4; ++i) q->fv[i] = g.qrot[i] * (1.0f / 4096);
}

void PaSKD::GetGlobalTrans(int no, float* v) {
  const PaGlobalSkeleton g = GetGlobalSkeleton(no);
  for (int i = 0; i < 3; ++i) v[i] = g.trans[i] * GetScale(i);
}

void PaSKD::GetGlobalMatrix(int no, float m[4][4]) {
  PaFQuat q;
  GetGlobalQRot(no, &q);
  q.GetMatrix(m);
  // Must follow GetMatrix, which writes row 3 as (0, 0, 0, 1) and would wipe the translation.
  GetGlobalTrans(no, m[3]);
  m[3][3] = 1.0f;
}

PaEid PaSKD::GetEid(int eid) {
  PaEid e{0, 0, {0, 0, 0}};
  // The sign is tested before the cast. A rejected index gives a zeroed record, which looks the
  // same as a real point at the origin of element 0.
  const u8* r = eid >= 0 && static_cast<u32>(eid) < kEidNum ? table(kEidOffset + kEidSize * static_cast<u32>(eid)) : nullptr;
  if (!r) return e;
  e.elemno = le::load8(r);
  e.eidno = le::load8(r + 1);
  for (int i = 0; i < 3; ++i) e.trans[i] = le::loadS16(r + 2 + 2 * i);
  return e;
}

PaBoundingBox PaSKD::GetBoundingBoxTab(int i) {
  PaBoundingBox b{};
  const u8* r = i >= 0 && static_cast<u32>(i) < kBoundingBoxNum
                    ? table(kBoundingBoxOffset + kBoundingBoxSize * static_cast<u32>(i))
                    : nullptr;
  if (!r) return b;
  float* f[7] = {&b.top, &b.bottom, &b.left, &b.right, &b.front, &b.back, &b.len};
  for (int k = 0; k < 7; ++k) *f[k] = le::loadF32(r + 4 * k);
  b.pad = le::load32(r + 28);
  return b;
}

PaElemLimit PaSKD::GetElemLimitTab(int i) {
  // The zeroed default has ra = rb = 0, which reads as a level that is turned off.
  PaElemLimit l{};
  const u8* r = i >= 0 && static_cast<u32>(i) < kElemLimitNum
                    ? table(kElemLimitOffset + kElemLimitSize * static_cast<u32>(i))
                    : nullptr;
  if (!r) return l;
  l.ra = le::loadF32(r);
  l.rb = le::loadF32(r + 4);
  l.dis = le::loadF32(r + 8);
  l.pad = le::load32(r + 12);
  return l;
}

PaColliObj PaSKD::GetColliObjTab(int i) {
  PaColliObj c{};
  const u8* r = i >= 0 && static_cast<u32>(i) < kColliObjNum
                    ? table(kColliObjOffset + kColliObjSize * static_cast<u32>(i))
                    : nullptr;
  if (!r) return c;
  for (int k = 0; k < 3; ++k) c.trans[k] = le::loadF32(r + 4 * k);
  c.r = le::loadF32(r + 12);
  c.elemno = le::loadS32(r + 16);
  return c;
}

// ---- QeSkdRes ---------------------------------------------------------------------------------

const QeRuntimeClass QeSkdRes::classQeSkdRes = {"QeSkdRes", sizeof(QeSkdRes),
                                                &QeHandleResource::classQeHandleResource};
const QeRuntimeClass* QeSkdRes::GetRuntimeClass() const { return &classQeSkdRes; }

// Close subtracts the block's present address, so it has to run before the bytes move. An offset
// of 0x60 in a payload at 0x1000 is stored as 0x1060, goes back to 0x60 here, and becomes 0x3060
// when Open runs at 0x3000.
void QeSkdRes::OnBeginGarbageCollection(QeMcb*) { Close(); }
void QeSkdRes::OnEndGarbageCollection(QeMcb*) { Open(); }

void QeSkdRes::Open() {
  // The check runs once, before any relocation, and a refusal is final: later calls stop at the
  // state test below.
  if (state_ == kUnchecked) {
    if (const char* why = PaSKD::Check(static_cast<const u8*>(GetData()), GetDataSize())) {
      WarningPrintf("skeleton [%s] of %s refused: %s\n", GetNameStr(), GetFileName(), why);
      state_ = kRefused;
      return;
    }
    state_ = kClosed;
  }
  if (state_ != kClosed) return;
  reinterpret_cast<PaSKD*>(GetData())->Open();
  state_ = kOpen;
}

void QeSkdRes::Close() {
  if (state_ != kOpen) return;
  reinterpret_cast<PaSKD*>(GetData())->Close();
  state_ = kClosed;
}

PaSKD* QeSkdRes::GetSkd() { return state_ == kOpen ? reinterpret_cast<PaSKD*>(GetData()) : nullptr; }
