// Rail and sound paths (RAB and SPH resources: nodes with a radius joined by rails), the water
// resource (PSW: converted and prepared, not simulated) and the follow camera's position
// history. Layouts: docs/world-data.md.
#pragma once

#include "console/bytes/bytes.h"
#include "main/core/resource.h"

class NodeData {
 public:
  static constexpr u32 kBytes = 32;
  float pos(int k) const { return le::loadF32(b_ + 4 * k); }  // x, y, z, radius
  s32 node_id() const { return le::loadS32(b_ + 16); }
  s32 zone_no() const { return le::loadS32(b_ + 20); }
  u8 b_[kBytes];
};
static_assert(sizeof(NodeData) == 32 && alignof(NodeData) == 1);

class RailData {
 public:
  static constexpr u32 kBytes = 8;
  u32 node0() const { return le::load32(b_) & 0xFFFFFF; }
  u32 node1() const { return le::load32(b_ + 4) & 0xFFFFFF; }
  float GetDirection(const NodeData* first, const NodeData* second, float* vec, const float* pos) const;
  void Draw(const NodeData* first, const NodeData* second, float (*mat)[4], u32 col) const;
  u8 b_[kBytes];
};
static_assert(sizeof(RailData) == 8 && alignof(RailData) == 1);

// The path body's 32-byte head; the four table offsets become EE addresses at open.
class LU_Path {
 public:
  static constexpr u32 kHeadBytes = 32;
  static constexpr float kFar = 1000000000.0f;
  u32 file_id() const { return le::load32(b_); }
  u32 version() const { return le::load32(b_ + 4); }
  u32 node_ptr() const { return le::load32(b_ + 16); }
  u32 rail_ptr() const { return le::load32(b_ + 20); }
  u32 NodeNum() const;
  u32 RailNum() const;
  const NodeData* Node(u32 i) const;  // null past the count
  const RailData* Rail(u32 i) const;
  float GetDirection(float* vec, const float* pos) const;
  void Draw(u32 col) const;
  u8 b_[kHeadBytes];
};
static_assert(sizeof(LU_Path) == 32 && alignof(LU_Path) == 1);

// Null when a path body of `size` bytes holds its node and rail tables whole.
const char* LU_PathCheck(const u8* body, u32 size);

extern u8 RailPathDrawEnable, SoundPathDrawEnable, RailPathZBufferEnable, SoundPathZBufferEnable;
void LU_DrawRailPath();
void LU_DrawSoundPath();

class QeRabRes : public QeResource {
 public:
  static const QeRuntimeClass classQeRabRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeRabRes() override = default;
  void Open() override;
  void Close() override {}
  LU_Path* Path() { return static_cast<LU_Path*>(GetData()); }
};

class QeSphRes : public QeResource {
 public:
  static const QeRuntimeClass classQeSphRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeSphRes() override = default;
  void Open() override;
  void Close() override {}
  LU_Path* Path() { return static_cast<LU_Path*>(GetData()); }
};

// The opened path of a RAB or SPH resource, null when it was refused.
LU_Path* LU_PathOf(QeResource* r);

// ---- Water -----------------------------------------------------------------------------------

class LU_Water {
 public:
  static constexpr u32 kBytes = 36;
  static constexpr u32 kGeneratorBytes = 10;
  s16 Width() const { return le::loadS16(b_); }
  s16 Height() const { return le::loadS16(b_ + 2); }
  float GridSize() const { return le::loadF32(b_ + 4); }
  s16 GeneratorNum() const { return le::loadS16(b_ + 14); }
  u32 Generators() const { return le::load32(b_ + 20); }
  u32 now_buff() const { return le::load32(b_ + 24); }
  u32 v_buff() const { return le::load32(b_ + 28); }
  u32 mask() const { return le::load32(b_ + 32); }
  u8 b_[kBytes];
};
static_assert(sizeof(LU_Water) == 36 && alignof(LU_Water) == 1);

const char* LU_WaterCheck(const u8* body, u32 size);

class QePswRes : public QeResource {
 public:
  static const QeRuntimeClass classQePswRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QePswRes() override = default;
  void Open() override;
  void Close() override {}
  LU_Water* Water() { return static_cast<LU_Water*>(GetData()); }
};

// ---- Position history ------------------------------------------------------------------------

struct ActorPosHistory {
  float pos[4][4] = {};
  s32 flag[4] = {};
  s32 num = 0;
  void Add(const float* npos, int);
  void GetOldestPos(float* npos) const;
};

// Registers the world renderer's resource classes with the resource layer (Vum, Bmd, Mmd, Mld,
// Rid, Rab, Sph, Psw chunks open as them) and installs the map and texture calls into the zone.
void LU_WorldInstall();
