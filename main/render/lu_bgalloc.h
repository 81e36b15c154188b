// Maps: the MLD map resource read in place (LU_MapLocation and its cells, chips, parts, part
// groups, environment grids, point lights and clip groups), the map manager with the place
// the camera stands in, the deferred-parts cache and the entrance fade. Offsets become EE
// addresses once at open; every table is checked against the chunk first. Layout and checks:
// docs/world-data.md.
#pragma once

#include "console/bytes/bytes.h"
#include "main/core/resource.h"
#include "main/core/task.h"
#include "main/render/colour.h"
#include "main/render/lu_vect_collision.h"
#include "main/render/lu_vum.h"
#include "main/render/math.h"
#include "main/render/sort_elem.h"

// One cell: counts, then chip_num ChipData and parts_num PartsData records.
class LU_LocationData {
 public:
  s32 chip_num() const { return le::loadS32(b_); }
  s32 parts_num() const { return le::loadS32(b_ + 4); }
  s32 bbx_ofs() const { return le::loadS32(b_ + 8); }
  u8 b_[16];
};
static_assert(sizeof(LU_LocationData) == 16 && alignof(LU_LocationData) == 1);

// The fields chips and parts share; the matrix and the part-only fields sit at other offsets.
class ChipData {
 public:
  static constexpr u32 kBytes = 96;
  s16 no() const { return le::loadS16(b_); }
  u8 flag() const { return b_[2]; }
  void setFlag(u8 v) { b_[2] = v; }
  u8 place_code() const { return b_[3]; }
  float lod(int i) const { return le::loadF32(b_ + 4 + 4 * i); }
  s16 clip_id() const { return le::loadS16(b_ + 12); }
  s16 env_no() const { return le::loadS16(b_ + 14); }
  float clip_dist() const { return le::loadF32(b_ + 16); }
  u8 light_no(int i) const { return b_[20 + i]; }
  float water_height() const { return le::loadF32(b_ + 24); }
  float mat(int r, int c) const { return le::loadF32(b_ + 32 + 16 * r + 4 * c); }
  void GetMatrix(float m[4][4]) const;
  u8 b_[kBytes];
};
static_assert(sizeof(ChipData) == 96 && alignof(ChipData) == 1);

class PartsData {
 public:
  static constexpr u32 kBytes = 96;
  static constexpr u8 kHidden = 0x80;
  s16 no() const { return le::loadS16(b_); }
  u8 flag() const { return b_[2]; }
  void setFlag(u8 v) { b_[2] = v; }
  u8 place_code() const { return b_[3]; }
  float lod(int i) const { return le::loadF32(b_ + 4 + 4 * i); }
  float scale() const { return le::loadF32(b_ + 12); }
  s16 clip_id() const { return le::loadS16(b_ + 16); }
  s16 env_no() const { return le::loadS16(b_ + 18); }
  float clip_dist() const { return le::loadF32(b_ + 20); }
  u8 light_no(int i) const { return b_[24 + i]; }
  float water_height() const { return le::loadF32(b_ + 28); }
  float mat(int r, int c) const { return le::loadF32(b_ + 32 + 16 * r + 4 * c); }
  void setMat(int r, int c, float v) { le::storeF32(b_ + 32 + 16 * r + 4 * c, v); }
  s32 hide_group() const { return le::loadS32(b_ + 32 + 16 * 2 + 12); }  // entry [2][3]
  void setHideGroup(s32 v) { le::store32(b_ + 32 + 16 * 2 + 12, static_cast<u32>(v)); }
  // A copy of the matrix with the data entries [0..2][3] cleared, in one shared static.
  float (*GetMatrixPtr())[4];
  // Morph state kept in the matrix's data entries: the cycle counter ([0][3], 0-300 ticks) and
  // the key-frame curve ([1][3], an EE address or 0).
  s32 mime_counter() const { return le::loadS32(b_ + 32 + 12); }
  void setMimeCounter(s32 v) { le::store32(b_ + 32 + 12, static_cast<u32>(v)); }
  u32 mime_curve() const { return le::load32(b_ + 32 + 16 + 12); }
  void setMimeCurve(u32 a) { le::store32(b_ + 32 + 16 + 12, a); }
  // Morph weights (para[0], 1 - para[0], 0, 0) of the part's cycle (lu_bg.cpp).
  void CalcMimePara(float* para);
  void SelectKeyFrame();
  u8 b_[kBytes];
};
static_assert(sizeof(PartsData) == 96 && alignof(PartsData) == 1);

// A part group: count, 4-byte key, then the parts' addresses.
class DoorData {
 public:
  s32 parts_num() const { return le::loadS32(b_); }
  u32 rect_id() const { return le::load32(b_ + 4); }
  PartsData* part(int i) const;
  u8 b_[8];
};
static_assert(sizeof(DoorData) == 8 && alignof(DoorData) == 1);

// The map body's 72-byte head; the model slots follow it.
class LU_MapLocation {
 public:
  static constexpr u32 kHeadBytes = 72;
  static constexpr u32 kSlotBytes = 32;

  s32 xsize() const { return le::loadS32(b_); }
  s32 zsize() const { return le::loadS32(b_ + 4); }
  s32 xgrid() const { return le::loadS32(b_ + 8); }
  s32 zgrid() const { return le::loadS32(b_ + 12); }
  u32 location() const { return le::load32(b_ + 16); }
  void setLocation(u32 a) { le::store32(b_ + 16, a); }
  u32 fnum() const { return le::load32(b_ + 20); }
  u32 group_ptr() const { return le::load32(b_ + 24); }
  s32 group_num() const { return le::loadS32(b_ + 28); }
  u32 door_data_ptr() const { return le::load32(b_ + 32); }
  s32 door_num() const { return le::loadS32(b_ + 36); }
  u32 env_location() const { return le::load32(b_ + 40); }
  s32 env_num() const { return le::loadS32(b_ + 44); }
  u32 main_location() const { return le::load32(b_ + 48); }
  u32 env_id_list() const { return le::load32(b_ + 52); }
  u32 light_list() const { return le::load32(b_ + 56); }
  s32 light_num() const { return le::loadS32(b_ + 60); }
  u32 path_data() const { return le::load32(b_ + 64); }
  u16 general_flag() const { return le::load16(b_ + 68); }
  s8 ship_flag() const { return static_cast<s8>(b_[70]); }
  s8 version() const { return static_cast<s8>(b_[71]); }
  // Slot i: 16-byte model name, then four 32-bit words (EE addresses of mesh resources).
  // (Fields past the head are reached from the object's address, not through the head's array.)
  u8* slot(u32 i) { return reinterpret_cast<u8*>(this) + kHeadBytes + kSlotBytes * i; }
  const u8* slot(u32 i) const { return reinterpret_cast<const u8*>(this) + kHeadBytes + kSlotBytes * i; }
  QeResource* SlotEntry(u32 i, int level) const;
  u32 EnvAreaId(int i) const;
  // The clip group of a clip id (count, then entries; bit 31 = a part), null when absent or
  // before version 1.
  const u8* ClipGroup(int clip_id) const;
  DoorData* Door(int i) const;

  int AreaCheck(int x, int z) const;
  LU_LocationData* GetLocationData(int x, int z) const;
  int GetChipNum(int x, int z) const;
  int GetPartsNum(int x, int z) const;
  ChipData* GetChipData(int c_no, int x, int z) const;
  PartsData* GetPartsData(int x, int z) const;
  void GetChipMatrix(int c_no, int x, int z, float mat[4][4]) const;
  const float* GetGridBBX(int x, int z) const;  // minimum x, y, z, w then maximum
  LU_Vum* GetModelFromNo(int no) const;
  LU_Vum* GetModelFromNo(int no, const float* lod, float dist, float clip_dist) const;
  LU_Vum* GetModel(int c_no, int x, int z) const;
  LU_Vum* GetModelLOD(int c_no, int x, int z, int nx, int nz) const;
  void SetModelData(LU_Vum* master, QeResource* res);
  void Mapping(QeResourceFile* resfile);
  DoorData* GetDoor(u32 rect_id) const;
  void HideIndoorParts(int map_no);
  void InitHideParts();
  u32 FindLightPtr(u32 id) const;
  // Writes `elem` into every light pair numbered `id` (0 clears the pairs holding `elem`).
  void SetLightPtr(u32 id, u32 elem);
  // Character collision: the chips or parts of one cell as candidate sources (lu_collision.h).
  void CheckChips(int x, int z, const float* A, const float M[4][4], const float* E);
  void CheckParts(int x, int z, const float* A, const float M[4][4], const float* E);
  // Line queries: the chips or parts of one cell as line jobs (lu_vect_collision.h).
  void CheckChips_LineByVu(int x, int z, float len, const float C[4][4]);
  void CheckParts_LineByVu(int x, int z, float len, const float C[4][4]);
  // The collision view: the groups the collision reads of the cell's chips or parts.
  void DrawChips_Collision(int x, int z);
  void DrawParts_Collision(int x, int z);

  // Background drawing of the pass that runs (main/render/lu_bg.cpp).
  void DrawChips(int x, int z);
  void DrawParts(int x, int z);
  void DrawCurrentArea(int env);
  void DrawDoorParts(int map_index, int pass, u32 env_id);
  void DrawShadowModel();
  void DrawTransparentModel();
  int VisibleCheck_Block(int x, int z);
  int VisibleCheck_Block2(float x, float z);
  // The model draw variants (C model to clip, W model to world, alt the culling sense).
  void DrawBGModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt);
  void DrawBGModelWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, const u8* light_no,
                                 float depth);
  void DrawBGModelMIME(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, const VECTOR& para, float depth);
  void DrawBGModelMIMEWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, const VECTOR& para,
                                     float depth, const u8* light_no);
  void DrawDoorModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, int ev, float depth);
  void DrawDoorModelWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int alt, const u8* light_no,
                                   int ev, float depth);
  void DrawBGModelWithSpec(LU_Vum* model, const MATRIX& C, const MATRIX& W);
  // The hand-over to the scissor renderer.
  void ScisDraw(int x, int z, int cx, int cz);
  void ScisDrawChips(int x, int z, int cx, int cz);
  void ScisDrawParts(int x, int z);
  void ScisDrawModel(LU_Vum* model, const MATRIX& C, const MATRIX& W, float depth, int alt);
  void ScisDrawWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int count, float depth, int alt);
  void ScisDrawMIME(LU_Vum* model, const MATRIX& C, const MATRIX& W, const VECTOR& para, float depth, int alt);
  void ScisDoorDraw(LU_Vum* model, const MATRIX& C, const MATRIX& W, float depth, int ev);
  void ScisDoorDrawWithPointLight(LU_Vum* model, const MATRIX& C, const MATRIX& W, int count, float depth, int ev);

  u8 b_[kHeadBytes];
};
static_assert(sizeof(LU_MapLocation) == 72 && alignof(LU_MapLocation) == 1);

// Null when a map body of `size` bytes is whole: every table, cell, record, group and list
// inside it, no offset word converted twice. Offsets as stored.
const char* LU_MldCheck(const u8* body, u32 size);

class LU_MapManager {
 public:
  static constexpr int kMaxRegistered = 5;
  s32 map_num = 0;
  LU_MapLocation* map[10] = {};  // registration stops at 5

  void InitMap() { map_num = 0; }
  int LookForClipID();
  int GetClipID() const;
  LU_MapLocation* GetCurrentMldPtr() const;
  int GetCurrentPlace() const;
  DoorData* GetDoor(u32 rect_id) const;
  void HideIndoorParts(int map_no);
  bool Register(LU_MapLocation* m);
  void Unregister(LU_MapLocation* m);
};
extern LU_MapManager MapManager;

// Current-place state (written by the manager only).
extern s32 current_clip_id;
extern LU_MapLocation* current_mld_ptr;
extern s32 current_place;
extern s32 indoor_clip_id;
extern LU_MapLocation* outdoor_mld_ptr;


// Start-up state of the world side, as a fresh program has it: no registered region boxes, no
// collision model, no current place (the renderer's start-up, with InitMap).
void LU_ResetWorldState();

// Deferred-parts cache of one environment pass.
void ClearShadowCache();
void AddShadowCache(void* p);
int GetShadowCachedNum();
void* GetShadowModel(int no);

// The entrance fade of a door's model element.
class LU_EntAnmTask : public QeSortElem {
 public:
  static const QeRuntimeClass classLU_EntAnmTask;
  const QeRuntimeClass* GetRuntimeClass() const override;
  int OnMove() override;
  s32 life = 0;
  s32 time = 0;
  s32 flag = 0;              // non-zero: fade in
  QeLargeRGB* ent = nullptr;  // the colour of the faded element
  // The element `ent` belongs to, when set: once it has left the element lists (deleted) the
  // fade stops writing, since the colour went with it.
  const QeSortElem* owner = nullptr;
};
void LU_ClearEntTask();

// Map resources.
class QeMldRes : public QeResource {
 public:
  static const QeRuntimeClass classQeMldRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeMldRes() override = default;
  void Open() override;
  void Close() override;
  void InitArea(QeResourceFile* file);
  LU_MapLocation* Map() { return static_cast<LU_MapLocation*>(GetData()); }
  // Opened and converted (a refused map is neither registered nor found).
  bool IsValid() { return GetDataSize() >= LU_MapLocation::kHeadBytes && Map()->main_location() != 0; }
};

// The ship path number the ship set-up chooses before a ship-route map loads.
extern int LU_ship_path_no;

