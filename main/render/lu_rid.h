// Region boxes: the RID resource's oriented boxes (position, rotation about y, size, a 4-
// character id whose first character is the kind), the registry of opened RIDs, the box
// tests by kind, the look-ups and the debug drawing. Layout: docs/world-data.md.
#pragma once

#include "console/bytes/bytes.h"
#include "main/core/resource.h"

// One box (64 bytes, read in place).
class LU_RectData {
 public:
  static constexpr u32 kBytes = 64;
  float x() const { return f(0); }
  float y() const { return f(4); }
  float z() const { return f(8); }
  u32 tex_map_no() const { return le::load32(b_ + 12); }
  float ry() const { return f(16); }
  float sx() const { return f(24); }
  float sy() const { return f(28); }
  float sz() const { return f(32); }
  u32 id() const { return le::load32(b_ + 36); }
  char kind() const { return static_cast<char>(b_[36]); }
  s32 target_id() const { return le::loadS32(b_ + 40); }
  s32 zone_no() const { return le::loadS32(b_ + 44); }
  u32 arrow_flag() const { return le::load32(b_ + 48); }
  s16 lift_height(int i) const { return le::loadS16(b_ + 52 + 2 * i); }
  float lift_current_height() const { return f(56); }
  void setLiftCurrentHeight(float v) { le::storeF32(b_ + 56, v); }
  u32 flag() const { return le::load32(b_ + 60); }
  void setFlag(u32 v) { le::store32(b_ + 60, v); }

  int HitCheck(const float* p0, const float* p1, char ident) const;
  void RotClamp();
  void Draw(u32 col) const;

  u8 b_[kBytes];

 private:
  float f(u32 off) const { return le::loadF32(b_ + off); }
};
static_assert(sizeof(LU_RectData) == 64 && alignof(LU_RectData) == 1);

// The RID body's 48-byte head; the box table lies at offset_tbl[0].
class LU_Rid {
 public:
  static constexpr u32 kHeadBytes = 48;
  u32 file_id() const { return le::load32(b_); }
  u32 version() const { return le::load32(b_ + 4); }
  u32 offset_tbl(int i) const { return le::load32(b_ + 16 + 4 * i); }
  u32 BoxNum() const;
  LU_RectData* Box(u32 i) const;

  int HitCheck(const float* p0, const float* p1, char ident, int mask_flag) const;
  LU_RectData* HitCheckAndReturnPtr(const float* p0, const float* p1, char ident) const;
  LU_RectData* HitCheckTexRect(const float* p0, const float* p1, char ident) const;
  LU_RectData* FindRect(int id) const;
  LU_RectData* FindByMapNo(int map_no) const;
  void Draw() const;
  // Character collision: the boxes of id '_' with flag bit 0 as candidate sources.
  void CollisionDetect(const float* A, const float M[4][4], const float* E) const;
  // Line queries: the same boxes as line jobs (those with arrow_flag bit 8 not for the camera).
  void CollisionDetectLineVu(const float C[4][4], float len) const;

  u8 b_[kHeadBytes];
};
static_assert(sizeof(LU_Rid) == 48 && alignof(LU_Rid) == 1);

// Null when a RID body of `size` bytes holds its box table whole.
const char* LU_RidCheck(const u8* body, u32 size);

// The registry, in order of opening (12 at most).
inline constexpr int kRidMax = 12;
extern LU_Rid* DataTbl[kRidMax];
extern s32 DataNum;
extern u8 RectDrawEnable;

int ZoneRectHitCk(const float* p0, const float* p1);
int ZoneRectHitCk2(const float* p0, const float* p1);
LU_RectData* MapRectHitCk2(const float* p0, const float* p1);
LU_RectData* TextureRectHitCk2(const float* p0, const float* p1);
LU_RectData* LiftRectHitCk(const float* p0, const float* p1);
LU_RectData* SoundRectHitCk2(const float* p0, const float* p1);
LU_RectData* FindRectData(int rect_id);
LU_RectData* TsFindRangeRect(int id);
int TsRangeRectHitCk(const LU_RectData* pMR, const float* p0, const float* p1);
int GetIndoorPos(float* pos, int map_no);
void LU_DrawRID();

class QeRidRes : public QeResource {
 public:
  static const QeRuntimeClass classQeRidRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeRidRes() override = default;
  void Open() override;
  void Close() override;
  LU_Rid* Rid() { return static_cast<LU_Rid*>(GetData()); }
};
