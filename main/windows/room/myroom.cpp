/*
 * Runs the player's room: it turns stored item records into furniture objects, switches between
 * play (0), layout (1) and garden (2) modes, and drives the layout keys, camera and cursor.
 * SysMove is the per-frame path: it creates pieces from new records, handles the current mode, and
 * deletes closed pieces last. The m_pFurniture table, indexed by the item's container index, is
 * shared by nearly all of it, and l_info holds the matching grid, so a piece must enter or leave
 * both. m_Target refers to a piece's model and has to be replaced when that piece goes. Callbacks
 * without a context reach the room through g_pRoMyroom.
 */
#include "main/windows/room/myroom.h"

#include <cmath>
#include <cstdlib>

#include "main/core/util.h"
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/camera_manager.h"
#include "main/actor/door_actor.h"
#include "main/actor/model_actor.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "console/vu0/vu0.h"
#include "main/render/db.h"
#include "main/render/debug_prims.h"
#include "main/render/lu_bgalloc.h"
#include "main/render/lu_rid.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item_window.h"
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/room_windows.h"

RoMyroom* g_pRoMyroom = nullptr;

RoRoomKeys& RoRoomKeyReader() {
  static RoRoomKeys keys;
  return keys;
}

namespace {

// Four characters packed with the first in the lowest byte, giving 0x3032375F.
constexpr u32 kDoorId = static_cast<u32>('_') | static_cast<u32>('7') << 8 | static_cast<u32>('2') << 16 |
                        static_cast<u32>('0') << 24;
constexpr u32 kDoorBufferId = 0x1000000;
const char kDoorName[] = "Door: Back to Town";
constexpr int kTextPlantQuestionPage = 12, kTextPlantQuestion = 52;
constexpr int kTextLayoutTitlePage = 13, kTextLayoutTitle = 4;
constexpr int kTextLayoutHelpPage = 14, kTextLayoutHelp = 14;
constexpr u16 kPufNoPot = 59;
constexpr float kLayoutProjection = 250.0f, kGardenProjection = 350.0f;
// One bit of m_TargetLock, set on entering layout mode and cleared on return to play; the other
// bits are left as they are.
constexpr u8 kTargetLockRoom = 0x10;

bool key(KEYTYPE k, TRGTYPE t) { return RoRoomKeyReader().get(0, k, t, 0) != 0; }

// A plain function, so that it can be passed to LinkFurnitures to turn grid slots back into
// objects. It looks in g_pRoMyroom and not in the calling object.
RoFurniture* objectOf(int slot) { return g_pRoMyroom ? g_pRoMyroom->Furniture(slot) : nullptr; }

// A controlled actor is moved through SetPos; any other has its position overwritten in place.
// Four floats are copied, so p must include the w component.
void setActorPos(VmActor* a, const float* p) {
  if (a->IsKindOf(&VmControlActor::classVmControlActor)) {
    static_cast<VmControlActor*>(a)->SetPos(const_cast<float*>(p));
  } else if (float* q = a->GetPos()) {
    std::memcpy(q, p, 4 * sizeof(float));
  }
}

void setTitle(const char* title, const char* help) {
  if (g_pDuTitle) g_pDuTitle->SetMessage(title, 0);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(help, 0);
}

// The grid drawers: the outline of a cell at its surface height and the upright rectangle of
// a wall slot, through the view's screen and camera matrices.
void gridMatrix(float m[4][4]) { sceVu0MulMatrix(m, qedb.screen.mat, qedb.camera.mat); }

void drawGrid(int x, int z, int height, u32 colour) {
  float m[4][4];
  gridMatrix(m);
  // Cell (10, 12) has its corner at the world origin. Up is negative y and height is in
  // hundredths: a height of 80 gives y = -0.85, of which 0.05 lifts the outline clear of the
  // surface.
  const float x0 = (x - 10) * kRoomCell, z0 = (z - 12) * kRoomCell, y = -height * 0.01f - 0.05f;
  float p[5][4] = {{x0, y, z0, 1.0f}, {x0 + kRoomCell, y, z0, 1.0f}, {x0 + kRoomCell, y, z0 + kRoomCell, 1.0f},
                   {x0, y, z0 + kRoomCell, 1.0f}, {}};
  LU_DrawQuadLine(m, p, colour);
}

void drawGridWall(int slot, u32 colour) {
  if (slot < 0 || slot >= kRoomWallSlots) return;
  float m[4][4];
  gridMatrix(m);
  // The small map has its own table of wall positions; with no room the ordinary table is used.
  // The rectangle lies in a plane of constant x, 4 high and 3.3 wide along z.
  const float* w = g_pRoMyroom && g_pRoMyroom->m_mapno == kRoomMapSmall ? wall_pos2[slot] : wall_pos[slot];
  float p[5][4] = {{w[0], w[1] - 2.0f, w[2] + 1.65f, 1.0f}, {w[0], w[1] - 2.0f, w[2] - 1.65f, 1.0f},
                   {w[0], w[1] + 2.0f, w[2] - 1.65f, 1.0f}, {w[0], w[1] + 2.0f, w[2] + 1.65f, 1.0f}, {}};
  LU_DrawQuadLine(m, p, colour);
}

// One step of the camera 0.3 of the way toward the wanted look-at point and eye.
void easeCamera(const float* at, const float* eye) {
  // The step is a fraction of the remaining gap, so the motion slows as it nears: a gap of 10
  // becomes 7, then 4.9. It is taken once per call, without regard to elapsed time.
  QeCameraManager* cam = qedb.camera_man;
  if (!cam) return;
  float a[4], e[4];
  for (int i = 0; i < 3; ++i) {
    a[i] = cam->at.data()[i] + (at[i] - cam->at.data()[i]) * 0.3f;
    e[i] = cam->eye.data()[i] + (eye[i] - cam->eye.data()[i]) * 0.3f;
  }
  a[3] = e[3] = 1.0f;
  cam->SetAt(a);
  cam->SetEye(e);
}

}  // namespace

// Answers 0 when the item table is not there or has no entry for the item, which callers treat as
// not being furniture.
u16 RoMyroomItemKind(u16 itemNo) {
  const DUITEM_BINDATA* def = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(itemNo) : nullptr;
  return def ? def->m_Kind : 0;
}

const QeRuntimeClass RoMyroom::classRoMyroom = {"RoMyroom", sizeof(RoMyroom), &QeObject::classQeObject};
const QeRuntimeClass* RoMyroom::GetRuntimeClass() const { return &classRoMyroom; }

// ---- Lifecycle -------------------------------------------------------------------------------

RoMyroom::RoMyroom(int mapno) : m_mapno(mapno) {
  QeHostNote("RoMyroom(%d)\n", mapno);
  // The door's buffer lives in the table's last entry; the previous controller's goes now.
  RoMyroomFreeDoorBuffer();
  // This buffer outlives the controller: the destructor leaves it in the table, and
  // RoMyroomFreeDoorBuffer deletes it, at the latest when the next room is made.
  atel_work = new VmAtelBuff(kDoorBufferId);
  if (atel_work) {
    atel_work->type = 3;
    atel_work->SetName(kDoorName);
    ActerBuffPtr[kMyroomDoorIndex] = atel_work;
  }
  LoadMyroomFile();
  l_info = new FurnitureLocatedInfo;
  g_exit = 0;
  m_projection_bak = qedb.scrz;
  m_door_actor = new VmDoorActor();
  QeElemCore::extend_mem_size = 0;
  if (m_door_actor) {
    m_door_actor->SetDoor(kDoorId);
    // The door stands where its rectangle is, and the rectangle is read only after SetDoor has
    // been given the id.
    if (LU_RectData* r = m_door_actor->rect) {
      const float p[4] = {r->x(), r->y(), r->z(), 1.0f};
      m_door_actor->SetPos(const_cast<float*>(p));
    }
    m_door_actor->name_col = VmActor::GetStatusNameColor(NAMECOL_AMICABLE_NPC);
    m_door_actor->target_flag = 1;
    // Buffer and actor point at each other. Since the actor goes first, the destructor has to
    // clear the buffer's side.
    m_door_actor->atel_work = atel_work;
    if (atel_work) atel_work->actp = m_door_actor;
  }
  // The exit part (made before this body) registered the room's target callback and the exit
  // menu; it answers for the door and leaves furniture models alone.
  m_exit.m_door = m_door_actor;
  // The lambda captures nothing, so it finds the room through the global and answers false while
  // there is none.
  m_exit.m_isFurniture = [](VmActor* a) { return g_pRoMyroom && g_pRoMyroom->GetTargetFurniture(a) != nullptr; };
  LoadCounter = 10;
}

RoMyroom::~RoMyroom() {
  // Furniture goes first, while the door, the grid and the room tables still exist.
  FreeFurniture();
  m_exit.m_door = nullptr;
  delete m_door_actor;
  m_door_actor = nullptr;
  // The table is compared before the buffer is touched. If the entry holds another buffer or none,
  // this one may already be deleted, and only its address is used.
  if (atel_work && ActerBuffPtr[kMyroomDoorIndex] == atel_work) atel_work->actp = nullptr;
  delete l_info;
  l_info = nullptr;
  FreeMyroomFile();
  setTitle(nullptr, nullptr);
}

void RoMyroomFreeDoorBuffer() {
  VmAtelBuff* b = ActerBuffPtr[kMyroomDoorIndex];
  if (!b) return;
  // The table entry and the room's own pointer are cleared before the delete, so neither is left
  // pointing at freed memory.
  ActerBuffPtr[kMyroomDoorIndex] = nullptr;
  if (g_pRoMyroom && g_pRoMyroom->atel_work == b) g_pRoMyroom->atel_work = nullptr;
  delete b;
}

void RoMyroom::LoadMyroomFile() {
  // Paired with the Release in FreeMyroomFile. When the file can't be loaded the tables stay
  // empty; when just one section is missing, it is passed as null with size 0.
  resfile_myroom = QeResourceFile::ReferenceLoad(kRoomDataFile, nullptr);
  fud_res = smt_res = nullptr;
  tables.Clear();
  if (!resfile_myroom) return;
  fud_res = resfile_myroom->FindResource(QeResource::Fud, 0);
  smt_res = resfile_myroom->FindResource(QeResource::Smt, 0);
  tables.Set(fud_res ? static_cast<const u8*>(fud_res->GetData()) : nullptr, fud_res ? fud_res->GetDataSize() : 0,
             smt_res ? static_cast<const u8*>(smt_res->GetData()) : nullptr, smt_res ? smt_res->GetDataSize() : 0);
}

void RoMyroom::FreeMyroomFile() {
  if (resfile_myroom) resfile_myroom->Release();
  resfile_myroom = nullptr;
  // Both resources were found inside the file just released, so their pointers are dropped along
  // with it.
  fud_res = smt_res = nullptr;
  tables.Clear();
}

// ---- Per frame -------------------------------------------------------------------------------

void RoMyroom::SysMove() {
  m_exit.SysMove();
  if (LoadCounter > 0) --LoadCounter;
  // The status request is repeated each frame until ReqCliStatus accepts it.
  if (m_jobreq != 1) {
    // Cleared before the request and not after it, so that an answer delivered during the call is
    // not wiped out.
    m_jobread = 0;
    if (ReqCliStatus([]() -> char {
          if (RoMyroom* r = g_pRoMyroom) {
            r->m_job.job_lev[0] = static_cast<s8>(status_data.mjob_lv);
            r->m_job.job_lev[1] = static_cast<s8>(status_data.sjob_lv);
            r->m_job.curjob[0] = status_data.mjob_no;
            r->m_job.curjob[1] = status_data.sjob_no;
            r->m_job.second = status_data.sjob_no != 0 ? 1 : 0;
            r->m_jobread = 1;
          }
          return 1;
        }))
      m_jobreq = 1;
  }
  // Run each frame, so records that arrive after the room was made still get their objects; slots
  // already filled are skipped.
  LoadFurniture();
  const s8 ev = IsEvent(0) ? 1 : 0;
  // Either change, an event starting or one ending, drops the room back to play. The old value is
  // needed for the comparison, so m_event is stored afterwards.
  if (ev != m_event && m_mode != 0) ChangeMode(0);
  m_event = ev;
  CheckPufTimer();
  // In a rented room the modes have no camera, keys or cursor of their own here.
  if (!IsRent()) {
    if (m_mode == 2) {
      // The plant controller's chosen pot.
      if (g_pItemCtrlPlnt) LookAtFurniture(g_pItemCtrlPlnt->SelectedItem);
    } else if (m_mode == 1) {
      // Keys come first, so the camera and cursor follow the target chosen in this frame. Cancel
      // may have cleared m_Target by then; both calls accept null.
      LayoutKeys();
      SetCamera(m_Target);
      DrawCursor(m_Target);
    }
  }
  // Deleting is left to the end, after the camera and cursor code has finished with the models.
  RemoveClosed();
}

bool RoMyroom::AnyMoving() const {
  for (RoFurniture* f : m_pFurniture)
    if (f && f->m_mode == 2) return true;
  return false;
}

void RoMyroom::LayoutKeys() {
  // While a piece is being moved or a menu is active, the layout keys are not read here.
  if (AnyMoving() || g_DuMenuMng.HaveActiveWindow()) return;
  int dx = 0, dz = 0;
  bool any = false;
  // The axes combine, so left with up looks diagonally. Opposite keys on one axis do not cancel
  // out: the one tested later wins, for example right over left.
  if (key(KEY_ARRANGE_LEFT, REPT)) dx = -1, any = true;
  if (key(KEY_ARRANGE_RIGHT, REPT)) dx = 1, any = true;
  if (key(KEY_ARRANGE_UP, REPT)) dz = 1, any = true;
  if (key(KEY_ARRANGE_DOWN, REPT)) dz = -1, any = true;
  if (any) {
    QeSePlayCursor();
    CDuVmActor* next = GetNextTarget(m_Target, dx, dz);
    // GetNextTarget returns the current target when nothing lies that way, and then the colours
    // are left alone.
    if (next != m_Target) {
      m_Target = next;
      SetFurnitureColor(kFurnitureNormal);
      for (RoFurniture* f : m_pFurniture)
        if (f) f->ResetColor();
    }
  }
  if (key(KEY_ARRANGE_OK, JUST) || key(KEY_MOUSEOK, JUST)) {
    QeSePlayClick();
    TargetAction(m_Target);
  }
  if (key(KEY_CANCEL, JUST) && !AnyMoving()) {
    QeSePlayCancel();
    ChangeMode(0);
  }
}

void RoMyroom::RemoveClosed() {
  for (int i = 0; i < kRoomSlots; ++i) {
    RoFurniture* f = m_pFurniture[i];
    // OnMove is each piece's per-frame update as well as the test: a false result means that it
    // has finished closing and can be deleted.
    if (!f || f->OnMove()) continue;
    // The piece leaves the grid before the relinking below, so that no survivor is linked to it.
    // The child lists are then emptied and rebuilt from the grid that remains.
    Dislocate(f);
    for (RoFurniture* o : m_pFurniture)
      if (o) o->DeletedAllChildren();
    LinkFurnitures();
    // The target's position is copied while its model still exists, because the search for the
    // nearest piece runs after the delete. Without a target the search starts at the room's
    // centre.
    float pos[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_Target)
      if (const float* p = m_Target->GetPos()) std::memcpy(pos, p, sizeof pos);
    // Worked out before the delete, since it reads the piece's model pointer.
    const bool wasTarget = f->m_model && m_Target == f->m_model;
    delete f;
    m_pFurniture[i] = nullptr;
    --m_nFurniture;
    if (wasTarget) m_Target = nullptr;
    CDuVmActor* t = GetNearestTarget(pos);
    m_Target = t != m_Target ? t : nullptr;
  }
}

// ---- Furniture -------------------------------------------------------------------------------

void RoMyroom::LoadFurniture() {
  if (!pGlobalNowZone) return;
  const int max = gcItemMaxSpaceGet(1);
  for (int i = 0; i < max && i < kGcItemSlots; ++i) {
    GC_ITEM_DATA* d = gcItemIndex(1, i);
    if (!d || d->Head.ItemNo == 0) continue;
    const int slot = d->Head.ItemIndex;
    // Slot 0 is not used for furniture. A slot with an object needs nothing more, and one flagged
    // as inited is not to be created from its record again.
    if (slot == 0 || slot >= kRoomSlots || m_pFurniture[slot] || m_inited_flag[slot]) continue;
    const u16 kind = RoMyroomItemKind(d->Head.ItemNo);
    if (kind != kItemKindFurniture && kind != kItemKindPot) continue;
    const GP_MYROOM_ITEMDATA r = GP_MYROOM_ITEMDATA::Read(*d);
    if (!r.LayoutFlg()) continue;
    const FurnitureProperty* fp = GetFurnitureProperty(d->Head.ItemNo);
    if (!fp || !FurniturePositionValid(*fp, r.x, r.y, r.z, r.v)) {
      // Shown as put away; made again only when the player picks it from the list.
      WarningPrintf("room: slot %d item %u not placed (%s x %d y %d z %d v %d)\n", slot, d->Head.ItemNo,
                    fp ? "position" : "no furniture record", r.x, r.y, r.z, r.v);
      // Without the flag this record would be tried, and the warning printed, again on each frame.
      SetFurnitureInitedFlag(slot);
      continue;
    }
    OpenFurniture(d->Head.ItemNo, static_cast<u8>(slot));
  }
}

// Gives the slot's object, making it if needed. Null means a slot outside 1 to kRoomSlots - 1 or
// an item without a furniture record.
RoFurniture* RoMyroom::OpenFurniture(unsigned short item, unsigned char slot) {
  if (slot == 0 || slot >= kRoomSlots) return nullptr;
  if (m_pFurniture[slot]) return m_pFurniture[slot];
  if (!GetFurnitureProperty(item)) {
    WarningPrintf("room: item %u has no furniture record\n", item);
    return nullptr;
  }
  RoFurniture* f = new RoFurniture(item, slot);
  if (!f) return nullptr;
  // The table entry must be in place before Locate, whose linking step looks objects up by slot.
  m_pFurniture[slot] = f;
  ++m_nFurniture;
  // A piece picked from the list for placing isn't marked as laid out yet, so it takes no grid
  // cells at this point.
  if (f->StoredLaidOut()) Locate(f);
  return f;
}

void RoMyroom::CloseFurniture(unsigned char slot, char, char ask) {
  RoFurniture* f = Furniture(slot);
  if (!f) return;
  // With ask set, a planted pot is closed only from the answer callback. With ask 0, or when there
  // is no question window, it closes at once.
  if (f->HasPlant() && ask && g_pRoWndYesno) {
    g_pRoWndYesno->Open(PlantCancelYesnoCB, f, VmStrGet(kTextPlantQuestionPage, kTextPlantQuestion), 0, nullptr, 1);
    return;
  }
  // Close only starts the removal; RemoveClosed deletes the object once its OnMove returns false.
  f->Close();
}

void RoMyroom::PlantCancelYesnoCB(void* user, char yes) {
  if (!yes || !g_pRoMyroom) return;
  // The object may have gone while the question was open.
  for (RoFurniture* f : g_pRoMyroom->m_pFurniture)
    if (f && f == user) f->Close();
}

void RoMyroom::ClearFurniture(char, char ask) {
  // One question covers the whole room: the first record with a step above 0 opens it and ends the
  // call. A yes comes back here with ask 0, which skips this test and closes everything.
  if (ask && g_pRoWndYesno) {
    for (RoFurniture* f : m_pFurniture) {
      GC_ITEM_DATA* d = f ? f->Record() : nullptr;
      if (d && GP_MYROOM_ITEMDATA::Read(*d).Step > 0) {
        g_pRoWndYesno->Open(PlantCancelAllYesnoCB, nullptr, VmStrGet(kTextPlantQuestionPage, kTextPlantQuestion), 0,
                            nullptr, 1);
        return;
      }
    }
  }
  for (RoFurniture* f : m_pFurniture)
    if (f) f->Close();
  // The grid is reset at once, although the objects stay in the table until RemoveClosed takes
  // them out.
  if (l_info) l_info->Init();
}

void RoMyroom::PlantCancelAllYesnoCB(void*, char yes) {
  if (yes && g_pRoMyroom) g_pRoMyroom->ClearFurniture(0, 0);
}

void RoMyroom::FreeFurniture() {
  // Deletes at once, without Close or any grid update, so it suits tearing down the whole room.
  // The loop variable is a reference so that the table entries themselves become null.
  for (RoFurniture*& f : m_pFurniture) {
    delete f;
    f = nullptr;
  }
  m_nFurniture = 0;
  m_Target = nullptr;
}

void RoMyroom::SetFurnitureInitedFlag(int slot) {
  // Only LoadFurniture heeds this flag within the room's own code; OpenFurniture ignores it, so a
  // flagged piece can still be picked from the list.
  if (slot >= 0 && slot < kRoomSlots) m_inited_flag[slot] = 1;
}
char RoMyroom::IsFurnitureInited(int slot) const { return slot >= 0 && slot < kRoomSlots ? m_inited_flag[slot] : 0; }

void RoMyroom::SetFurnitureColor(unsigned int c) {
  for (RoFurniture* f : m_pFurniture)
    if (f) f->SetColor(c);
}

// Takes the first model in slot order, which serves as the starting target of layout mode.
CDuVmActor* RoMyroom::GetAnyFurniture() {
  for (RoFurniture* f : m_pFurniture)
    if (f && f->m_model) return f->m_model;
  return nullptr;
}

RoFurniture* RoMyroom::GetTargetFurniture(CDuVmActor* model) {
  // Null also results for a model that belongs to no piece, such as the door; that is how m_exit
  // tells furniture from other actors.
  if (!model) return nullptr;
  for (RoFurniture* f : m_pFurniture)
    if (f && f->m_model == model) return f;
  return nullptr;
}

void RoMyroom::Locate(RoFurniture* f) {
  if (!l_info || !f) return;
  // The grid is updated first, then all child lists are emptied and rebuilt from it, so links from
  // the earlier arrangement do not remain.
  l_info->Locate(f);
  for (RoFurniture* o : m_pFurniture)
    if (o) o->DeletedAllChildren();
  l_info->LinkFurnitures(objectOf);
}

void RoMyroom::Dislocate(RoFurniture* f) {
  if (!l_info || !f) return;
  l_info->Dislocate(f);
  // Relinks without emptying the child lists; RemoveClosed does that itself and then links once
  // more.
  l_info->LinkFurnitures(objectOf);
}

void RoMyroom::LinkFurnitures() {
  if (l_info) l_info->LinkFurnitures(objectOf);
}

RoFurniture* RoMyroom::GetGridFurniture(int x, int z, int layer) {
  // The grid stores slot numbers, not pointers, so the result is looked up in the table.
  return l_info ? Furniture(l_info->GetGridFurniture(x, z, layer)) : nullptr;
}

void RoMyroom::DispAvailableGrid(RoFurniture* f) {
  if (l_info) l_info->DispAvailableGrid(f, drawGrid, drawGridWall);
}

// ---- Modes -----------------------------------------------------------------------------------

char RoMyroom::IsRent() const { return pGlobalNowZone && !pGlobalNowZone->MyRoomFlag ? 1 : 0; }

void RoMyroom::ChangeMode(int mode) {
  if (mode < 0 || mode > 2) return;
  // These two checks apply only to entering a mode, so a return to play is possible during an
  // event. Each early return leaves m_mode as it was.
  if (mode != 0 && !PufCheck()) return;
  if (mode != 0 && IsEvent(0)) return;
  VmActor* me = VmActor::control_actor;
  if (!me) return;
  static const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  const bool rent = IsRent();
  switch (mode) {
    case 0:
      if (rent) {
        // In a rented room there is no camera, menu or player state to restore; only the animation
        // is started, and only when some mode was active.
        if (m_mode != 0) StartPufAnm(1);
        break;
      }
      m_Target = nullptr;
      SetFurnitureColor(kFurnitureNormal);
      MapManager.HideIndoorParts(0);
      for (RoFurniture* f : m_pFurniture)
        if (f) f->ChangeMode(0);
      if (m_door_actor) m_door_actor->target_flag = 1;
      DestroyCursor();
      VmActor::EnableUserControlCamera();
      // The player is put at the room's centre both on entering a mode and on leaving it.
      setActorPos(me, kOrigin);
      me->Show();
      SetKeyLevel(kKeyLevelPlay);
      if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~kTargetLockRoom);
      // Undoes the projection of layout or garden mode. The constructor also saves a value, so
      // there is one to restore even before any mode was entered.
      qedb.SetProjection(m_projection_bak);
      setTitle(nullptr, nullptr);
      if (!g_DuMenuMng.IsDrawWindow("menu    myroom  ")) g_DuMenuMng.CreateDrawMenu("menu    myroom  ", 1, 0);
      break;
    case 1:
      if (rent) break;
      MapManager.HideIndoorParts(999);
      for (RoFurniture* f : m_pFurniture)
        if (f) f->ChangeMode(1);
      if (m_door_actor) m_door_actor->target_flag = 2;
      CreateCursor();
      VmActor::DisableUserControlCamera();
      me->Hide();
      setActorPos(me, kOrigin);
      SetKeyLevel(kKeyLevelLayout);
      // Must be read before SetProjection, or the layout value would be saved as the one to return
      // to.
      m_projection_bak = qedb.scrz;
      qedb.SetProjection(kLayoutProjection);
      for (const char* id : {"menu    playermo", "menu    targetwi", "menu    menuwind", "menu    myroom  "})
        g_DuMenuMng.DestroyDrawMenu(id);
      if (g_pDuInputCtrl) g_pDuInputCtrl->m_TargetLock |= kTargetLockRoom;
      setTitle(VmStrGet(kTextLayoutTitlePage, kTextLayoutTitle), VmStrGet(kTextLayoutHelpPage, kTextLayoutHelp));
      m_Target = GetAnyFurniture();
      // With no pieces there is nothing to target, so the menu for an empty selection opens
      // straight away.
      if (m_nFurniture == 0) g_DuMenuMng.CreateDrawMenu("menu    rmlo1   ", 1, 0);
      break;
    case 2:
      if (!RoMyroomPlantInit()) {
        PutPufMessage(kPufNoPot);
        // Returns instead of breaking, so that m_mode does not change when there is no pot to
        // tend.
        return;
      }
      if (!rent) {
        VmActor::DisableUserControlCamera();
        me->Hide();
        setActorPos(me, kOrigin);
        SetKeyLevel(kKeyLevelLayout);
        m_projection_bak = qedb.scrz;
        qedb.SetProjection(kGardenProjection);
        RoMyroomOpenPlantList();
      } else {
        StartPufAnm(0);
      }
      for (const char* id : {"menu    targetwi", "menu    menuwind", "menu    roommenu"}) g_DuMenuMng.DestroyDrawMenu(id);
      break;
  }
  // Stored last, because the cases above still test the mode being left.
  m_mode = static_cast<s16>(mode);
}

void RoMyroom::SetTarget(unsigned char slot) {
  // All pieces go back to mode 1 first, so at most one is in mode 2. The others are dimmed and the
  // chosen one gets its own colour back.
  for (RoFurniture* f : m_pFurniture)
    if (f) f->ChangeMode(1);
  SetFurnitureColor(kFurnitureDimmed);
  if (RoFurniture* f = Furniture(slot)) {
    f->ChangeMode(2);
    f->ResetColor();
    m_Target = f->m_model;
  }
}

CDuVmActor* RoMyroom::GetNextTarget(CDuVmActor* cur, int dx, int dz) {
  if (dx == 0 && dz == 0) return cur;
  // Distances are measured from the current target, or from the room's centre when there is none.
  float ox = 0.0f, oz = 0.0f;
  if (cur)
    if (const float* p = cur->GetPos()) ox = p[0], oz = p[2];
  float best = 1.0e9f;
  CDuVmActor* answer = cur;
  for (RoFurniture* f : m_pFurniture) {
    if (!f || !f->m_model || f->m_model == cur) continue;
    // Adds 0 to 0.0099 at random to each offset. Pieces at the same x and z, such as one standing
    // on another, would otherwise have offsets of exactly 0 and fail every direction test.
    float ex = f->m_model->pos[0] - ox + static_cast<float>(qe::rand() % 100) / 10000.0f;
    float ez = f->m_model->pos[2] - oz + static_cast<float>(qe::rand() % 100) / 10000.0f;
    if (dx < 0 && !(ex < 0)) continue;
    if (dx > 0 && !(ex > 0)) continue;
    // Distance across the pressed direction counts tenfold, so a piece straight ahead beats a
    // nearer one off to the side. Pressing right, a piece at offset (3, 0) scores about 3, while
    // one at (1, 1) scores about 10.
    if (dx != 0) ez *= 10.0f;
    if (dz < 0 && !(ez < 0)) continue;
    if (dz > 0 && !(ez > 0)) continue;
    if (dz != 0) ex *= 10.0f;
    const float d = std::sqrt(ex * ex + ez * ez);
    if (d < best) {
      best = d;
      answer = f->m_model;
    }
  }
  return answer;
}

CDuVmActor* RoMyroom::GetNearestTarget(const float* pos) {
  // Height is ignored, and on a tie the lower slot wins. The result is null only when no piece has
  // a model.
  float best = 1.0e9f;
  CDuVmActor* answer = nullptr;
  for (RoFurniture* f : m_pFurniture) {
    if (!f || !f->m_model) continue;
    const float ex = f->m_model->pos[0] - pos[0], ez = f->m_model->pos[2] - pos[2];
    const float d = std::sqrt(ex * ex + ez * ez);
    if (d < best) {
      best = d;
      answer = f->m_model;
    }
  }
  return answer;
}

void RoMyroom::TargetAction(CDuVmActor* target) {
  // Key state is cleared before a menu opens, so that the press that chose the target isn't taken
  // again by the menu.
  KeyClear();
  if (!target) {
    g_DuMenuMng.CreateDrawMenu("menu    rmlo1   ", 1, 0);
  } else if (GetTargetFurniture(target)) {
    g_DuMenuMng.CreateDrawMenu("menu    rmlo2   ", 1, 0);
  }
}

void RoMyroom::SetCamera(CDuVmActor* target) {
  float p[4] = {0.0f, -0.3f, 0.0f, 1.0f};
  if (target)
    if (const float* q = target->GetPos()) p[0] = q[0], p[2] = q[2];
  // The look-at point is kept within 4.0 in x and 5.2 in z of the centre, so a piece at x = 4.6 is
  // viewed from x = 4.0.
  p[0] = p[0] < -4.0f ? -4.0f : p[0] > 4.0f ? 4.0f : p[0];
  p[2] = p[2] < -5.2f ? -5.2f : p[2] > 5.2f ? 5.2f : p[2];
  // The eye is almost straight above the point; the 0.1 in z keeps the view off the exact
  // vertical, where its up direction would be undefined.
  const float eye[4] = {p[0], -5.0f, p[2] - 0.1f, 1.0f};
  easeCamera(p, eye);
  if (qedb.camera_man) qedb.camera_man->CloseUp(7.0f);
}

void RoMyroom::LookAtFurniture(GC_ITEM_DATA* item) {
  if (!item) return;
  RoFurniture* f = Furniture(item->Head.ItemIndex);
  if (!f || !f->m_model) return;
  const float a[4] = {f->m_model->pos[0], f->m_model->pos[1] - 0.5f, f->m_model->pos[2], 1.0f};
  const float len = std::sqrt(a[0] * a[0] + a[2] * a[2]);
  // A piece exactly at the centre gives no direction to step back in, and the divisions below
  // would be by zero.
  if (len == 0.0f) return;
  // The eye sits 1.5 from the piece toward the room's centre. For a piece at x = 3, z = 4 the
  // length is 5, which puts the eye at x = 2.1, z = 2.8.
  const float eye[4] = {a[0] - 1.5f * a[0] / len, a[1], a[2] - 1.5f * a[2] / len, 1.0f};
  easeCamera(a, eye);
  HideOccluders(f);
}

void RoMyroom::HideOccluders(RoFurniture* f) {
  if (!f || !l_info) return;
  // Walks a grid line from the piece to the centre cell (10, 12), stepping the longer axis each
  // time and the shorter one when the error exceeds the longer length. From (4, 9) the lengths are
  // 6 and 3: x moves on all six steps, z on the third and fifth.
  int x = f->x, z = f->z;
  const int dx = 10 - x, dz = 12 - z;
  const int sx = dx > 0 ? 1 : dx < 0 ? -1 : 0, sz = dz > 0 ? 1 : dz < 0 ? -1 : 0;
  const int ax = std::abs(dx), az = std::abs(dz);
  const bool alongX = az < ax;
  const int longer = alongX ? ax : az, shorter = alongX ? az : ax;
  int err = 0;
  for (int i = 0; i < longer; ++i) {
    if (alongX) x += sx; else z += sz;
    err += shorter;
    if (err > longer) {
      err -= longer;
      if (alongX) z += sz; else x += sx;
    }
    // Both layers are made see-through, so a table and what stands on it fade together.
    for (int layer = 0; layer < 2; ++layer)
      if (RoFurniture* o = GetGridFurniture(x, z, layer)) o->SetColor(kFurnitureSeeThrough);
  }
  // A piece can cover several cells, so the walk may have faded the table under this one, or the
  // piece itself. Both are set back to normal after the loop.
  if (f->y != 0)
    if (RoFurniture* table = GetGridFurniture(f->x, f->z, 0)) table->SetColor(kFurnitureNormal);
  f->SetColor(kFurnitureNormal);
}

void RoMyroom::CreateCursor() {
  std::memset(m_cur, 0, sizeof m_cur);
  m_maxframe = 0;
  m_frame = 0;
  QeMenuShapeFile* file = GetMenuRes(6);
  if (!file) return;
  // Loading stops at the first missing shape, so frames 0 to m_maxframe - 1 have no gaps. If none
  // load, m_maxframe stays 0 and DrawCursor draws nothing.
  for (int i = 0; i < 15; ++i) {
    QeMenuShape* s = (*file)[static_cast<u32>(i)];
    if (!s) break;
    m_cur[i] = s;
    ++m_maxframe;
  }
}

void RoMyroom::DrawCursor(CDuVmActor* target) {
  // The frame count is tested here because it is the divisor of the modulo below.
  if (!target || m_maxframe <= 0) return;
  float p[4];
  std::memcpy(p, target->GetPos(), sizeof p);
  short sx = 0, sy = 0;
  ConvPos3Dto2D(p, &sx, &sy);
  // A projected coordinate outside 0 to 500 is replaced by 100, so the cursor is still drawn when
  // the target is out of view.
  if (sx < 0 || sx > 500) sx = 100;
  if (sy < 0 || sy > 500) sy = 100;
  m_curcnt = static_cast<s8>(m_curcnt + qedb.neck);
  // One shape lasts 3 units of qedb.neck, and the remainder carries over: a count of 2 plus 2
  // makes 4, which advances one shape and leaves 1.
  while (m_curcnt >= 3) {
    m_curcnt = static_cast<s8>(m_curcnt - 3);
    m_frame = static_cast<s8>((m_frame + 1) % m_maxframe);
  }
  if (m_frame < 0 || m_frame >= m_maxframe) m_frame = 0;
  if (QeMenuShape* s = m_cur[m_frame]) s->Draw(sx, sy, kFurnitureNormal, 0, 0);
}

void RoMyroom::PlaySE(int n) {
  static const char* const kNames[3] = {"8058", "8059", "8060"};
  if (n < 0 || n > 2 || !resfile_myroom) return;
  u32 id = 0;
  // The four characters themselves form the resource id; the terminating zero is not copied.
  std::memcpy(&id, kNames[n], 4);
  QeResource* res = resfile_myroom->FindResource(QeResource::Sep, id);
  // The resource's class is checked before the cast, so a missing or differently typed entry plays
  // nothing.
  if (res && res->IsKindOf(&QeSepRes::classQeSepRes))
    QeSepSound::Play(static_cast<QeSepRes*>(res), 64, static_cast<int>(QeSoundElem::system_volume * 127.0f));
}

void RoMyroom::CheckPufTimer() { m_exit.CheckPufTimer(IsRent() != 0, qedb.neck); }

// Also answers 0 when the plant controller has not been made, so ChangeMode refuses garden mode in
// that case too.
char RoMyroomPlantInit() { return g_pItemCtrlPlnt && g_pItemCtrlPlnt->Init() ? 1 : 0; }

void RoMyroomOpenPlantList() {
  if (!g_pRoWndItem || !g_pItemCtrlPlnt) return;
  g_pRoWndItem->Open(g_pItemCtrlPlnt);
  // Set after Open, to bring the list back to the position at which it was last left.
  g_pRoWndItem->SetCurPos(g_pItemCtrlPlnt->lastcur, 0);
}
