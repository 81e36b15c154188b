// The player's room controllers: RoMyroom runs the room while the character is in it (the room
// data file, the placement grid and one furniture object per laid-out piece, the modes normal,
// layout and garden, the door, the layout cursor and camera); RoMyroom2 the room's outside
// Pufkin in a zone that has one. docs/room.md.
#pragma once

#include "console/ee/types.h"
#include "main/core/mcb.h"
#include "main/ui/keys.h"
#include "main/windows/room/furniture.h"
#include "main/windows/room/myroom_exit.h"

class QeResource;
class QeResourceFile;
class QeMenuShape;
class VmActor;
class VmAtelBuff;
class VmDoorActor;
struct GC_ITEM_DATA;
using CDuVmActor = VmActor;

// The room's own room maps; any other room map is a rented room.
inline constexpr int kRoomMapSmall = 253;
inline constexpr int kRoomMapLarge = 254;
// The room data file.
inline constexpr int kRoomDataFile = 32902;
// Key levels of the room's modes and menus.
inline constexpr unsigned kKeyLevelPlay = 0xFFFF;
inline constexpr unsigned kKeyLevelLayout = 66;
inline constexpr unsigned kKeyLevelLayoutMenu = 62;
// Item kinds listed as furniture.
inline constexpr u16 kItemKindFurniture = 10;
inline constexpr u16 kItemKindPot = 12;

// The key queries of the room and its furniture (the key layer's GetKey unless a test replaces
// it).
struct RoRoomKeys {
  char (*get)(unsigned int level, KEYTYPE key, TRGTYPE trg, int column) = GetKey;
};
RoRoomKeys& RoRoomKeyReader();

// The client-status record the job-change menus read.
struct _GP_MYROOM_JOB {
  s8 job_lev[2] = {};
  u8 curjob[2] = {};
  u8 second = 0;
  u8 pad[19] = {};
};
static_assert(sizeof(_GP_MYROOM_JOB) == 24);

class RoMyroom final : public QeObject {
 public:
  static const QeRuntimeClass classRoMyroom;
  const QeRuntimeClass* GetRuntimeClass() const override;

  explicit RoMyroom(int mapno);
  ~RoMyroom();
  void SysMove();

  // ---- Room data ----------------------------------------------------------------------
  void LoadMyroomFile();
  void FreeMyroomFile();
  // The furniture record of `item`; null past the end of the table or without the file.
  const FurnitureProperty* GetFurnitureProperty(int item) const { return tables.Property(item); }
  int GetPlantModelNo(int seed, int step) const { return tables.PlantModel(seed, step); }

  // ---- Furniture ----------------------------------------------------------------------
  void LoadFurniture();
  // The slot's object, made when missing; null for a slot outside 1..80, an item without a
  // furniture record or a full heap.
  RoFurniture* OpenFurniture(unsigned short item, unsigned char slot);
  void CloseFurniture(unsigned char slot, char, char ask);
  void ClearFurniture(char, char ask);
  void FreeFurniture();
  static void PlantCancelYesnoCB(void* user, char yes);
  static void PlantCancelAllYesnoCB(void* user, char yes);
  void SetFurnitureInitedFlag(int slot);
  char IsFurnitureInited(int slot) const;
  void SetFurnitureColor(unsigned int c);
  CDuVmActor* GetAnyFurniture();
  RoFurniture* GetTargetFurniture(CDuVmActor* model);
  RoFurniture* Furniture(int slot) const { return slot > 0 && slot < kRoomSlots ? m_pFurniture[slot] : nullptr; }
  void Locate(RoFurniture* f);
  void Dislocate(RoFurniture* f);
  void LinkFurnitures();
  RoFurniture* GetGridFurniture(int x, int z, int layer);
  int GetGridHeight(int x, int z) const { return l_info ? l_info->GetGridHeight(x, z) : 0; }
  char IsAvailable(RoFurniture* f) const { return l_info ? l_info->IsAvailable(f) : 0; }
  void DispAvailableGrid(RoFurniture* f);

  // ---- Modes, target and view ---------------------------------------------------------
  void ChangeMode(int mode);
  void SetTarget(unsigned char slot);
  CDuVmActor* GetNextTarget(CDuVmActor* cur, int dx, int dz);
  CDuVmActor* GetNearestTarget(const float* pos);
  void TargetAction(CDuVmActor* target);
  void SetCamera(CDuVmActor* target);
  void LookAtFurniture(GC_ITEM_DATA* item);
  void HideOccluders(RoFurniture* f);
  void CreateCursor();
  void DestroyCursor() {}
  void DrawCursor(CDuVmActor* target);
  void PlaySE(int n);
  // 1 when a zone connection exists and its room flag is clear.
  char IsRent() const;
  // True while any object is being moved.
  bool AnyMoving() const;

  // ---- Door exit, job change and the rented room's Pufkin (myroom_exit.h) -------------
  // SysMove steps m_exit first and CheckPufTimer each frame; the door actor and the furniture
  // test go into it.
  RoMyroomExit m_exit;
  void SetJobChange(unsigned char main, unsigned char support) { m_exit.SetJobChange(main, support); }
  void StartPufAnm(int kind) { m_exit.StartPufAnm(kind, IsRent() != 0); }
  void CheckPufTimer();
  static void OutYesno(void* user, char yes) { RoMyroomExit::OutYesno(user, yes); }
  static void ExitMyroom() { RoMyroomExit::ExitMyroom(); }

  VmAtelBuff* atel_work = nullptr;
  QeResourceFile* resfile_myroom = nullptr;
  QeResource* fud_res = nullptr;
  QeResource* smt_res = nullptr;
  RoRoomTables tables;  // the checked copies of fud_res and smt_res
  FurnitureLocatedInfo* l_info = nullptr;
  s32 LoadCounter = 10;
  s16 m_mode = 0;
  s8 m_event = 0;
  s32 m_mapno = 0;
  VmDoorActor* m_door_actor = nullptr;
  s16 m_nFurniture = 0;
  RoFurniture* m_pFurniture[kRoomSlots] = {};
  s8 m_inited_flag[kRoomSlots] = {};
  s8 m_lock = 0;
  CDuVmActor* m_Target = nullptr;
  float m_projection_bak = 0.0f;
  _GP_MYROOM_JOB m_job;
  s8 m_jobread = 0, m_jobreq = 0;
  QeMenuShape* m_cur[16] = {};
  s8 m_curcnt = 0, m_frame = 0, m_maxframe = 0;

 private:
  void RemoveClosed();
  void LayoutKeys();
};

// The kind of an item's definition (0 without one).
u16 RoMyroomItemKind(u16 itemNo);
// Frees the door's buffer in the character table's last entry (a new controller replaces it;
// the log-out frees it).
void RoMyroomFreeDoorBuffer();

// The garden mode's entry into the gardening windows: whether a laid-out pot exists for the
// plant controller, and the inventory window opened on it.
char RoMyroomPlantInit();
void RoMyroomOpenPlantList();

extern RoMyroom* g_pRoMyroom;
