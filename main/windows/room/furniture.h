// The room's furniture: one object per laid-out furniture or pot item of the room storage
// container (zone container 1), shown as a model on the room's placement grid, and the grid
// itself. docs/room.md describes the grid, the room data file and the checks made on what the
// server sends.
#pragma once

#include <cstdint>
#include <vector>

#include "console/ee/types.h"
#include "main/core/mcb.h"

struct GC_ITEM_DATA;
class QeResourceFile;
class VmModelActor;

inline constexpr int kRoomGridX = 20;  // columns (x 0..19)
inline constexpr int kRoomGridZ = 24;  // rows (z 0..23)
inline constexpr int kRoomWallSlots = 5;
inline constexpr int kRoomSlots = 81;  // slot indices of container 1; 0 is never furniture
inline constexpr int kFurnitureChildren = 32;
inline constexpr float kRoomCell = 0.6f;
inline constexpr float kRoomHalfPi = 1.570796f;
// A plant step model number that shows nothing.
inline constexpr int kNoPlantModel = 999;
// Furniture and plant models are data file kFurnitureModelBase + model number.
inline constexpr int kFurnitureModelBase = 32907;

// Colours (alpha, blue, green, red from the top byte).
inline constexpr u32 kFurnitureNormal = 0x80808080u;
inline constexpr u32 kFurnitureDimmed = 0x80606060u;
inline constexpr u32 kFurnitureSeeThrough = 0x20202020u;
inline constexpr u32 kGridCurrent = 0x806060FFu;
inline constexpr u32 kGridFree = 0x80FF6060u;

// Cell attributes.
inline constexpr u8 kCellFreeFloor = 1;
inline constexpr u8 kCellFreeTop = 2;

// One record of the furniture table (8 bytes in the file, little-endian).
struct FurnitureProperty {
  static constexpr u16 kCanHang = 1, kCanBePut = 2, kCanPutOn = 4, kPot = 8;
  static constexpr u32 kBytes = 8;
  u16 info = 0;
  u16 model_no = 0;
  u8 x = 0;  // footprint width in cells at direction 0
  u8 z = 0;  // footprint depth in cells at direction 0
  u16 height = 0;  // top surface height in hundredths of a unit
};

// The room layout bytes of a room-container item record (the first 20 of its 24 data bytes).
struct GP_MYROOM_ITEMDATA {
  static constexpr u32 kBytes = 20;
  u8 Step = 0;    // growth step, 0: nothing planted
  u8 Flags = 0;   // bits 0-5 unused, bit 6 LayoutFlg, bit 7 StopFlg
  u16 xtal = 0;
  u8 seed_no = 0;
  u8 crop_flags = 0;  // flag_inspect bit 0, flag_harvest bit 1, rnd_harvest bits 2-4
  s8 x = 0, y = 0, z = 0, v = 0;
  u32 StartTime = 0;
  u32 NextStepTime = 0;

  bool LayoutFlg() const { return (Flags & 0x40) != 0; }
  bool StopFlg() const { return (Flags & 0x80) != 0; }
  static GP_MYROOM_ITEMDATA Read(const GC_ITEM_DATA& item);
  void Write(GC_ITEM_DATA& item) const;
};

// The room data file's two tables, read with bounds: `Fud` (the furniture table indexed by item
// number) and `Smt` (the plant model table by seed and growth step).
class RoRoomTables {
 public:
  // Copies the tables out of the resources' bytes (either may be null: that table is empty).
  void Set(const u8* fud, u32 fudSize, const u8* smt, u32 smtSize);
  void Clear();
  // The record of `item`, or null for an item past the end of the table or a record without
  // cells.
  const FurnitureProperty* Property(int item) const;
  // The plant model of growth step `step` of seed `seed`; kNoPlantModel for a seed, step or
  // offset outside the table.
  int PlantModel(int seed, int step) const;
  bool HasFurniture() const { return !fud_.empty(); }

 private:
  std::vector<FurnitureProperty> fud_;
  std::vector<u8> smt_;
};

class RoFurniture;

// Whether a stored position fits the grid for `fp`: direction 0..3, a wall slot 0..4 for a
// hanging item, else a footprint inside 20 x 24 at a height of 0 or more.
bool FurniturePositionValid(const FurnitureProperty& fp, int x, int y, int z, int v);

// The placement grid. Cells are addressed (x, z), x major; cell byte 0 the floor item's slot,
// byte 1 the slot of the item on top, byte 2 the attributes, byte 3 the surface height in
// hundredths.
class FurnitureLocatedInfo {
 public:
  // The room's object of a slot (null for 0 or a slot without one); the room controller's.
  using ObjectOf = RoFurniture* (*)(int slot);

  FurnitureLocatedInfo() { Init(); }
  // Every cell {0, 0, 1, 0}, the reserved block x 6..13, z 0..17 {0, 0, 0, 0}, the wall slots
  // free.
  void Init();
  void Locate(const RoFurniture* f);
  void Dislocate(const RoFurniture* f);
  char IsAvailable(const RoFurniture* f) const;
  char IsAvailable(int x, int z, int xsize, int zsize, int mask) const;
  void LinkFurnitures(ObjectOf objectOf);
  u8 GetGridFurniture(int x, int z, int layer) const;
  int GetGridHeight(int x, int z) const;
  u8 GetAttr(int x, int z) const { return Inside(x, z) ? info[x][z][2] : 0; }
  u8 WallItem(int slot) const { return slot >= 0 && slot < kRoomWallSlots ? wall_info[slot][0] : 0; }
  bool WallFree(int slot) const { return slot >= 0 && slot < kRoomWallSlots && wall_info[slot][1] != 0; }
  // The cells and wall slots the moved item could take, drawn through `draw` and `drawWall`.
  void DispAvailableGrid(const RoFurniture* f, void (*draw)(int x, int z, int height, u32 colour),
                         void (*drawWall)(int slot, u32 colour)) const;

  static bool Inside(int x, int z) { return x >= 0 && x < kRoomGridX && z >= 0 && z < kRoomGridZ; }

  u8 info[kRoomGridX][kRoomGridZ][4];
  u8 wall_info[kRoomWallSlots][4];

 private:
  bool FootprintFits(int ox, int oz, int xsize, int zsize, int mask) const;
};

// Wall slot tables: the slot's hanging position (room map 253 and the others), the direction a
// hanging item takes there, and the slot reached by each arrange direction.
extern const float wall_pos[kRoomWallSlots][4];
extern const float wall_pos2[kRoomWallSlots][4];
extern const u8 wall_dir_tbl[kRoomWallSlots];
extern const u8 wall_move_tbl[kRoomWallSlots][4];

class RoFurniture final : public QeObject {
 public:
  static const QeRuntimeClass classRoFurniture;
  const QeRuntimeClass* GetRuntimeClass() const override;

  // Made by the room controller only, for an item whose furniture record exists.
  RoFurniture(unsigned short item, unsigned char table);
  // Deletes the model and the plant model and lets their files go.
  ~RoFurniture();

  // The per-frame step; 0 when the room controller must remove the object.
  char OnMove();
  // 5 fixes the current position, 6 restores the one stored on the server.
  void SendPos(int mode);
  char Move(int dx, int dz);
  void MoveChild(int dx, int dz);
  void RotChild(RoFurniture* parent, int dir);
  void SetPosInt(int x, int y, int z);
  void SetDirInt(int v);
  void ChangeMode(int mode, int = 0);
  void Close();
  char HasPlant();
  void CheckStep();
  void TargettingColorAnm();
  void ResetColor();
  void SetColor(unsigned int c);
  void DeletedAllChildren() { child_num = 0; }
  // Adds a child; false when it is listed already or 32 are carried.
  bool AddChild(RoFurniture* c);

  int GetX() const { return x; }
  int GetY() const { return y; }
  int GetZ() const { return z; }
  int GetXSize() const;
  int GetZSize() const;
  char CanHang() const { return fp && (fp->info & FurnitureProperty::kCanHang) ? 1 : 0; }
  char CanBePut() const { return fp && (fp->info & FurnitureProperty::kCanBePut) ? 1 : 0; }
  char CanPutOn() const { return fp && (fp->info & FurnitureProperty::kCanPutOn) ? 1 : 0; }
  char IsPot() const { return fp && (fp->info & FurnitureProperty::kPot) ? 1 : 0; }
  // The item record of the slot, or null.
  GC_ITEM_DATA* Record() const;
  // The record is laid out on the server at a position that fits the grid.
  bool StoredLaidOut() const;

  s8 m_mode = 0;  // 0 normal, 1 selectable, 2 being moved
  u8 m_tbl = 0;
  u16 m_item = 0;
  s32 x = 0, y = 0, z = 0, v = 0;
  s16 m_color = 128, m_colv = -1;
  s16 m_plnt_step = 0;
  s8 m_packet_send_req = 0;
  s8 m_close_req = 0;
  s8 m_placed = 0;
  QeResourceFile* m_res = nullptr;
  VmModelActor* m_model = nullptr;
  QeResourceFile* m_plnt_res[2] = {};
  VmModelActor* m_plnt_model[2] = {};
  s8 m_falling = 0;
  s32 child_num = 0;
  RoFurniture* child[kFurnitureChildren] = {};
  const FurnitureProperty* fp = nullptr;

 private:
  void DeletePlant();
  void PlacePlant();
  void MoveOnWall(int d);
};
