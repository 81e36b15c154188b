/*
 * Holds a table of loaded region-box bodies and answers which box a point or a short move falls
 * in. QeRidRes::Open checks a body, normalises its boxes in place and appends it to DataTbl;
 * QeRidRes::Close takes it out again. The global queries walk DataTbl in opening order, a body
 * tries its boxes in stored order, and the first accepted box ends the search. Boxes are not
 * copied, so the pointers handed out lead into the resource's own data.
 */
#include "main/render/lu_rid.h"

#include <cmath>

#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"

// Slots 0 to DataNum - 1 are filled without gaps; the loops below dereference them with no null
// test.
LU_Rid* DataTbl[kRidMax] = {};
s32 DataNum = 0;
u8 RectDrawEnable = 0;

namespace {

// World to screen: the display database's screen x camera.
void worldToScreen(float out[4][4]) { sceVu0MulMatrix(out, qedb.screen.mat, qedb.camera.mat); }

}  // namespace

// ---- One box ---------------------------------------------------------------------------------

int LU_RectData::HitCheck(const float* p0, const float* p1, char ident) const {
  // The compare is case-sensitive and ident 0 accepts any kind. RotClamp has lowered the stored
  // ids on opening, so callers pass lower-case letters.
  if (ident != 0 && kind() != ident) return -1;
  alignas(16) float local[4][4];
  alignas(16) float unit[4][4];
  sceVu0UnitMatrix(unit);
  // Moving by minus the centre, turning by -ry and dividing by the size takes the box to a unit
  // cube about the origin. With sx = 4, a point 1.5 from the centre along x lands at 0.375.
  alignas(16) const float t[4] = {-x(), -y(), -z(), 0.0f};
  sceVu0TransMatrix(local, unit, t);
  sceVu0RotMatrixY(local, local, -ry());
  const float s[3] = {1.0f / sx(), 1.0f / sy(), 1.0f / sz()};
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 3; ++k) local[r][k] *= s[k];
  // Six samples of the move, t = 0, 0.2, ... 1.0: sampled, not swept.
  float step = 0.0f;
  // A move of 10 units is tested at points 2 apart; passing the same point twice makes this a
  // plain point test.
  for (int i = 0; i < 6; ++i, step += 0.2f) {
    alignas(16) const float p[4] = {p0[0] * (1.0f - step) + p1[0] * step, p0[1] * (1.0f - step) + p1[1] * step,
                                    p0[2] * (1.0f - step) + p1[2] * step, 1.0f};
    alignas(16) float q[4];
    sceVu0ApplyMatrix(q, local, p);
    // The limits are strict, so a point exactly on a face is outside.
    if (q[0] > -0.5f && q[0] < 0.5f && q[1] > -0.5f && q[1] < 0.5f && q[2] > -0.5f && q[2] < 0.5f) {
      if (RectDrawEnable) Draw(0xFF8080FFu);
      // The id is its four characters read little-endian: "z001" gives 0x3130307A. ASCII ids keep
      // the top bit clear and so cannot equal the -1 of a miss.
      return static_cast<int>(id());
    }
  }
  return -1;
}

void LU_RectData::RotClamp() {
  for (u32 off : {24u, 28u, 32u}) le::storeF32(b_ + off, std::fabs(le::loadF32(b_ + off)));
  float r = ry();
  // At most one turn is added or taken off: 4.0 becomes -2.283.
  if (r < -3.1415f) r += 6.283f;
  if (r > 3.1415f) r -= 6.283f;
  le::storeF32(b_ + 16, r);
  // FindRect compares the whole id, so a searched id must be in lower case too.
  for (int i = 0; i < 4; ++i)
    if (b_[36 + i] >= 'A' && b_[36 + i] <= 'Z') b_[36 + i] = static_cast<u8>(b_[36 + i] - 'A' + 'a');
  // The two lift heights are offsets from y in 1/256 units, and the lift starts midway. With y =
  // 10 and heights 0 and 512 the ends are 10 and 12, giving 11.
  const float h = (static_cast<float>(lift_height(0)) / 256.0f + y() + static_cast<float>(lift_height(1)) / 256.0f + y()) / 2.0f;
  le::storeF32(b_ + 56, h);
  if (is_playing && is_netconnected) le::store32(b_ + 60, 1);
}

void LU_RectData::Draw(u32 col) const {
  alignas(16) float model[4][4], m[4][4], screen[4][4];
  sceVu0UnitMatrix(model);
  // Scale, turn, then move: the reverse of HitCheck's transform, so the outline shows the volume
  // that is tested.
  for (int k = 0; k < 3; ++k) model[k][k] = k == 0 ? sx() : k == 1 ? sy() : sz();
  sceVu0RotMatrixY(model, model, ry());
  alignas(16) const float t[4] = {x(), y(), z(), 0.0f};
  sceVu0TransMatrix(model, model, t);
  worldToScreen(screen);
  sceVu0MulMatrix(m, screen, model);
  float c[8][4];
  for (int i = 0; i < 8; ++i) {
    // Corners run round the rectangle, so neighbours in the list share an edge. The loop below
    // then draws a lower, an upper and an upright edge per pass, 12 lines in all.
    const int corner = i & 3;
    c[i][0] = corner == 2 || corner == 3 ? 0.5f : -0.5f;
    c[i][1] = i < 4 ? -0.5f : 0.5f;
    c[i][2] = corner == 1 || corner == 2 ? 0.5f : -0.5f;
    c[i][3] = 1.0f;
  }
  for (int i = 0; i < 4; ++i) {
    LU_DrawLine(m, c[i], c[(i + 1) & 3], col);
    LU_DrawLine(m, c[4 + i], c[4 + ((i + 1) & 3)], col);
    LU_DrawLine(m, c[i], c[4 + i], col);
  }
}

// ---- One RID ---------------------------------------------------------------------------------

u32 LU_Rid::BoxNum() const { return le::load32(reinterpret_cast<const u8*>(this) + offset_tbl(0)); }

LU_RectData* LU_Rid::Box(u32 i) const {
  // The count's 16-byte header precedes the boxes, so box 2 starts 16 + 2 * 64 = 144 bytes into
  // the table.
  return i < BoxNum() ? reinterpret_cast<LU_RectData*>(reinterpret_cast<u8*>(const_cast<LU_Rid*>(this)) + offset_tbl(0) + 16 +
                                                    LU_RectData::kBytes * i)
                      : nullptr;
}

int LU_Rid::HitCheck(const float* p0, const float* p1, char ident, int mask_flag) const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i) {
    const LU_RectData* b = Box(i);
    int r = b->HitCheck(p0, p1, ident);
    // A rejected box does not end the search; a later box that overlaps it can still answer.
    if (mask_flag == 0 && b->target_id() == 0 && ident == 'z') r = -1;
    if (r != -1) return r;
  }
  return -1;
}

LU_RectData* LU_Rid::HitCheckAndReturnPtr(const float* p0, const float* p1, char ident) const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i) {
    LU_RectData* b = Box(i);
    int r = b->HitCheck(p0, p1, ident);
    // For 'm' this keeps boxes without a texture map number, while HitCheckTexRect keeps those
    // with one. The filter runs after the box test, so a rejected box may still be outlined.
    if ((ident == 'z' && b->target_id() == 0) || (ident == 'm' && b->tex_map_no() != 0)) r = -1;
    if (r != -1) return b;
  }
  return nullptr;
}

LU_RectData* LU_Rid::HitCheckTexRect(const float* p0, const float* p1, char ident) const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i) {
    LU_RectData* b = Box(i);
    int r = b->HitCheck(p0, p1, ident);
    if ((ident == 'z' && b->target_id() == 0) || b->tex_map_no() == 0) r = -1;
    if (r != -1) return b;
  }
  return nullptr;
}

LU_RectData* LU_Rid::FindRect(int id) const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i)
    if (Box(i)->id() == static_cast<u32>(id)) return Box(i);
  return nullptr;
}

LU_RectData* LU_Rid::FindByMapNo(int map_no) const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i)
    if (Box(i)->zone_no() == map_no) return Box(i);
  return nullptr;
}

void LU_Rid::Draw() const {
  for (u32 i = 0, n = BoxNum(); i < n; ++i) {
    const LU_RectData* b = Box(i);
    const char k = b->kind();
    const u32 col = k == '_' ? 0x80800000u : (k == 'e' || k == 'E') ? 0x80008000u : 0x80808080u;
    b->Draw(col);
  }
}

const char* LU_RidCheck(const u8* body, u32 size) {
  if (!body || size < LU_Rid::kHeadBytes) return "head cut short";
  const u32 table = le::load32(body + 16);
  // The first test must come first: it keeps the unsigned size - table from wrapping.
  if (table > size || size - table < 16) return "box table past the end";
  const u32 n = le::load32(body + table);
  // Dividing the space left avoids overflow from a huge count. With size 192 and the table at 48,
  // (192 - 48 - 16) / 64 allows 2 boxes.
  if (n > (size - table - 16) / LU_RectData::kBytes) return "boxes past the end";
  return nullptr;
}

// ---- Registry --------------------------------------------------------------------------------

int ZoneRectHitCk(const float* p0, const float* p1) {
  for (int i = 0; i < DataNum; ++i)
    if (int r = DataTbl[i]->HitCheck(p0, p1, 'z', 0); r != -1) return r;
  return -1;
}

int ZoneRectHitCk2(const float* p0, const float* p1) {
  for (int i = 0; i < DataNum; ++i)
    if (int r = DataTbl[i]->HitCheck(p0, p1, 'z', 1); r != -1) return r;
  return -1;
}

LU_RectData* MapRectHitCk2(const float* p0, const float* p1) {
  for (int i = 0; i < DataNum; ++i)
    if (LU_RectData* r = DataTbl[i]->HitCheckAndReturnPtr(p0, p1, 'm'); r && r->tex_map_no() == 0) return r;
  return nullptr;
}

LU_RectData* TextureRectHitCk2(const float* p0, const float* p1) {
  for (int i = 0; i < DataNum; ++i)
    if (LU_RectData* r = DataTbl[i]->HitCheckTexRect(p0, p1, 'm'); r && r->tex_map_no() != 0) return r;
  return nullptr;
}

LU_RectData* LiftRectHitCk(const float* p0, const float* p1) {
  for (int i = 0; i < DataNum; ++i)
    if (LU_RectData* r = DataTbl[i]->HitCheckAndReturnPtr(p0, p1, '@')) return r;
  return nullptr;
}

LU_RectData* SoundRectHitCk2(const float* p0, const float* p1) {
  for (int i = 0; i < DataNum; ++i)
    if (LU_RectData* r = DataTbl[i]->HitCheckAndReturnPtr(p0, p1, 's')) return r;
  return nullptr;
}

LU_RectData* FindRectData(int rect_id) {
  for (int i = 0; i < DataNum; ++i)
    if (LU_RectData* r = DataTbl[i]->FindRect(rect_id)) return r;
  return nullptr;
}

LU_RectData* TsFindRangeRect(int id) { return FindRectData(id); }

int TsRangeRectHitCk(const LU_RectData* pMR, const float* p0, const float* p1) {
  return pMR && pMR->HitCheck(p0, p1, 0) != -1 ? 1 : 0;
}

int GetIndoorPos(float* pos, int map_no) {
  for (int i = 0; i < DataNum; ++i) {
    // The first box with this zone number wins, whatever its kind; pos is left untouched when none
    // matches.
    if (const LU_RectData* r = DataTbl[i]->FindByMapNo(map_no)) {
      pos[0] = r->x();
      pos[1] = r->y();
      pos[2] = r->z();
      pos[3] = 1.0f;
      return 1;
    }
  }
  return 0;
}

void LU_DrawRID() {
  if (!RectDrawEnable) return;
  for (int i = 0; i < DataNum; ++i) DataTbl[i]->Draw();
  LU_WaitPath("lu_rid", 181);
}

// ---- Resource --------------------------------------------------------------------------------

const QeRuntimeClass QeRidRes::classQeRidRes = {"QeRidRes", sizeof(QeRidRes), &QeResource::classQeResource};
const QeRuntimeClass* QeRidRes::GetRuntimeClass() const { return &classQeRidRes; }

void QeRidRes::Open() {
  // BoxNum and Box do not know the body's size, so this check must pass before either is used.
  if (const char* why = LU_RidCheck(static_cast<const u8*>(GetData()), GetDataSize())) {
    ErrPrintf("QeRidRes [%s]: refused: %s\n", GetNameStr(), why);
    return;
  }
  LU_Rid* rid = Rid();
  for (u32 i = 0, n = rid->BoxNum(); i < n; ++i) rid->Box(i)->RotClamp();
  // With the table full the body stays unregistered, and its Close finds no match and changes
  // nothing.
  if (DataNum < kRidMax) DataTbl[DataNum++] = rid;
}

void QeRidRes::Close() {
  LU_Rid* rid = Rid();
  for (int i = 0; i < DataNum; ++i) {
    if (DataTbl[i] != rid) continue;
    // Shifting down rather than swapping keeps the opening order, which decides which of two
    // overlapping boxes is found.
    for (int k = i; k + 1 < DataNum; ++k) DataTbl[k] = DataTbl[k + 1];
    DataTbl[--DataNum] = nullptr;
    return;
  }
}
