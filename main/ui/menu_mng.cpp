/*
 * Keeps the menu windows: which may exist, which is current, which is in front and which must give
 * way. A row of the primitive table supplies a window's rules and its window object, and the
 * instance made from it lives in m_DrawDatas, where the tail is the front. Create, activate and
 * destroy calls mostly leave marks and stamps on instances, and OnCalc acts on them once per frame
 * in a fixed order before OnDraw paints. OnPhaseCtrl compares phase, connection, battle and event
 * state with the last frame and sends each change through OnMenuSwitchCtrl to the whole table. The
 * hooks have to be installed before these run.
 */
#include "main/ui/menu_mng.h"

#include <cstring>
#include <string>
#include <vector>

#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/core/mouse.h"
#include "main/core/resource.h"
#include "main/render/db.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/settings.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_primitive.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/ob_window.h"
#include "main/ui/query_window.h"
#include "main/ui/ro_common.h"

namespace {

// Such a window becomes current only while m_isCarrigeActive is set; SearchCurMCD passes over it
// otherwise.
constexpr u32 kPropNoAutoCurrent = 0x1;
constexpr u32 kPropNoFrameAnim = 0x8;
// With such a window current, IsNoWindow lets keys through in hide mode 1, so key 7 can still ask
// for the main menu.
constexpr u32 kPropMainMenuWhileHidden = 0x40;
constexpr u32 kPropAnyInputMode = 0x80;  // also: created and shown when the zone set-up completes
// Spares a row's window from the zone-left request, which destroys the windows of rows without
// this bit.
constexpr u32 kPropKeptOutOfZone = 0x100;
constexpr u32 kPropGoneWithTarget = 0x200;
constexpr u32 kPropBattleWindow = 0x400;
constexpr u32 kPropGoneAfterBattle = 0x800;
constexpr u32 kPropChaseLog = 0x1000;
constexpr u32 kPropChaseParty = 0x2000;
constexpr u32 kPropChaseTarget = 0x4000;
constexpr u32 kPropWorking = 0x20000;
// Works as a pair with kPropWorking: opening a working window destroys the windows with this bit,
// and IsEnableCreateDrawMenu refuses new ones in the normal input mode while a working one is
// listed.
constexpr u32 kPropNotWhileWorking = 0x40000;
constexpr u32 kPropZoom = 0x100000;
constexpr u32 kPropDummyTitle = 0x200000;

constexpr u8 kExclZone = 0x01;
constexpr u8 kExclEvent = 0x04;
constexpr u8 kExclLobby = 0x08;
constexpr u8 kExclStatusMode = 0x10;
constexpr u8 kExclLogMode = 0x20;
constexpr u8 kExclJobChange = 0x40;
// Tested by equality in the phases between scenes, where one matching bit is not enough. Having
// all bits set, it also passes the single-bit tests of the other phases.
constexpr u8 kExclAlways = 0xFF;

constexpr s8 kFrontPriority = 4;
constexpr int kGameStatusBattle = 1;  // G_BTL_IDLE
// The transition masks.
constexpr int kReqSetupDone = 0x4;
constexpr int kReqZoneLeft = 0x8;
constexpr int kReqTargetLost = 0x10;
constexpr int kReqBattleStart = 0x20;
constexpr int kReqBattleEnd = 0x40;
constexpr int kReqWorld = 0x80;
constexpr int kReqLobbyIn = 0x200;
constexpr int kReqLobbyOut = 0x400;
constexpr int kReqEventStart = 0x800;
constexpr int kReqEventEnd = 0x1000;
constexpr int kReqJobChangeIn = 0x2000;
constexpr int kReqSceneLeft = 0x4000;
// Key levels and classes the manager reads keys with.
constexpr unsigned kKeyLevelAll = 0xFFFF;
constexpr unsigned kKeyClassMenus = 0x4;
constexpr unsigned kKeyQueryLevel = 63;
// The question of the platform key: string page 14, text 75.
constexpr int kOblQuestionPage = 14;
constexpr int kOblQuestionIndex = 75;
// Error message of the platform key while a working window is open.
constexpr int kErrMsgWorking = 3;
// The window frame sets are shape files 14 on.
constexpr int kFrameFileBase = 14;
constexpr char kMainMenuId[] = "menu    menuwind";

DuMenuMngHooks g_hooks;

const char* hooksGap() {
  // A slot still at its start value (menu_mng.h) was never installed.
  const DuMenuMngHooks start;
  return QeFirstEmptySlot({{"app_phase", g_hooks.app_phase != start.app_phase},
                           {"zone_connected", g_hooks.zone_connected != start.zone_connected},
                           {"is_event", g_hooks.is_event != start.is_event},
                           {"is_moving_livecam", g_hooks.is_moving_livecam != start.is_moving_livecam},
                           {"game_status", g_hooks.game_status != start.game_status},
                           {"gm_level", g_hooks.gm_level != start.gm_level},
                           {"myroom_mode", g_hooks.myroom_mode != start.myroom_mode},
                           {"yesno_open", g_hooks.yesno_open != start.yesno_open},
                           {"yesno_callback", g_hooks.yesno_callback != start.yesno_callback},
                           {"yesno_instance", g_hooks.yesno_instance != start.yesno_instance},
                           {"compass_draw", g_hooks.compass_draw != start.compass_draw},
                           {"magic_recast_update", g_hooks.magic_recast_update != start.magic_recast_update},
                           {"ability_recast_update", g_hooks.ability_recast_update != start.ability_recast_update},
                           {"item_containers_step", g_hooks.item_containers_step != start.item_containers_step},
                           {"event_cancel", g_hooks.event_cancel != start.event_cancel},
                           {"delivery_instance", g_hooks.delivery_instance != start.delivery_instance},
                           {"auto_offline", g_hooks.auto_offline != start.auto_offline}});
}
// The initialiser does the registering at program start; the value itself is not read.
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("DuMenuMngHooks", hooksGap);

int appPhase() { return DuAppPhase(); }
bool zoneConnected() { return g_hooks.zone_connected(); }
bool isEvent() { return g_hooks.is_event(); }
bool liveCameraMoving() { return g_hooks.is_moving_livecam(); }
int gmLevel() { return g_hooks.gm_level(); }
int myroomMode() { return g_hooks.myroom_mode(); }

// Compares at most kDuIdLen characters, so an id that fills its whole field needs no terminator.
bool sameId(const char* a, const char* b) { return std::strncmp(a, b, kDuIdLen) == 0; }

// Closed does not mean gone: the instance can stay in the list and be opened again, and goes only
// once m_WishDelete is set and OnCalc deletes it.
bool isClosed(const CDuMenuCtrlData* p) { return p->m_MenuCtrlID == DU_MENUCTRL_CLOSE; }

}  // namespace

void DuMenuMngSetHooks(const DuMenuMngHooks& hooks) { g_hooks = hooks; }
const DuMenuMngHooks& DuMenuMngGetHooks() { return g_hooks; }
int DuFrameNeck() { return qedb.neck; }
int DuAppPhase() { return g_hooks.app_phase(); }
int DuControlGameStatus() { return g_hooks.game_status(); }

CDuMenuMng g_DuMenuMng;
char disp_game_menu_disable = 0;

// The instance's pointer is cleared only if it still names this object, since the instance may
// have been linked to another one meanwhile.
void CDuMenuPrimitive::ReleaseInstance() {
  if (m_pParentMCD && m_pParentMCD->m_pMP == this) m_pParentMCD->m_pMP = nullptr;
  m_pParentMCD = nullptr;
}

bool CDuMenuPrimitive::IsDrawWindow() const {
  if (!m_pParentMCD || m_pParentMCD->m_MenuCtrlID == DU_MENUCTRL_CLOSE) return false;
  // GetDrawNext gives null for an instance waiting for deletion, so such a window counts as not
  // drawn. That null cannot match, because m_pParentMCD was checked above.
  for (__POSITION* pos = g_DuMenuMng.m_DrawDatas.GetHeadPosition(); pos;)
    if (g_DuMenuMng.GetDrawNext(pos) == m_pParentMCD) return true;
  return false;
}

CDuMenuMng::CDuMenuMng() { Init(); }

// At program exit the console's heaps, which hold the instances, the records and the list
// nodes, are gone: the lists let go of them without freeing. The running program deletes
// everything through DuEnd.
CDuMenuMng::~CDuMenuMng() {
  for (CDuObList* l : {&m_DrawDatas, &m_Records.m_ResourceDatas, &m_Records.m_HelpDatas}) {
    l->m_pTopNode = l->m_pLastNode = l->m_pTopFreeNode = l->m_pLastFreeNode = nullptr;
    l->m_num = l->m_nodeNum = l->m_freeNodeNum = 0;
  }
}

void CDuMenuMng::Init() {
  m_EnableSaveCursol = 1;
  m_lastIsEvent = 0;
  m_StopCreate = 0;
  m_ZurRect = DURECT{0, 0, 512, 448};
  // The reference is made from the address of the global, not its present value, and ChaseWindow
  // resolves it at each call, so the window need not exist yet.
  m_chasewnd[0] = DuPrimitiveOf(&g_pDrawMessageWindow);
  m_chasewnd[1] = DuPrimitiveRef{};  // g_pRoWndPartyList, set by the framework's start-up
  m_chasewnd[2] = DuPrimitiveOf(&g_pDuTarget);
  m_LoginZone = 1;
  m_MenuHideMode = 0;
  m_HideModeLock = 0;
  std::memset(m_id, ' ', 32);
  m_id[16] = '\0';
  ZoneInit();
}

// Brings a name to the 16-character, space-padded form of the table. Up to 8 characters get the
// "menu    " prefix, so "menuwind" becomes "menu    menuwind"; 9 or more are taken as a full id
// and cut at 16. Leading spaces are dropped, and null gives the bare prefix. The result sits in
// the shared m_id and lasts until the next call, so callers copy it.
char* CDuMenuMng::convertMenuID(const char* pID) {
  std::memset(m_id, ' ', 32);
  m_id[16] = '\0';
  const char* name = pID ? pID : "";
  while (*name == ' ') ++name;
  const std::size_t len = std::strlen(name);
  if (len >= 9) {
    std::memcpy(m_id, name, len < kDuIdLen ? len : kDuIdLen);
  } else {
    std::memcpy(m_id, "menu    ", 8);
    std::memcpy(m_id + 8, name, len);
  }
  return m_id;
}

// The table ends at a row with an empty ID. Without a table, or without a match, the result is
// null, and of several rows with one id the first is taken.
const PRIMITIVE_INFO* CDuMenuMng::findRow(const char* id16) const {
  if (!m_pPrimitiveTBL) return nullptr;
  for (const PRIMITIVE_INFO* row = m_pPrimitiveTBL; row->ID[0]; ++row)
    if (std::strncmp(row->ID, id16, sizeof row->ID) == 0) return row;
  return nullptr;
}

// Tells whether the present phase lets this window be created. An id may have several rows: a row
// that refuses does not end the search, and one that allows is enough. pID has to be in the padded
// 16-character form already.
char CDuMenuMng::IsEnableCreateDrawMenu(const char* pID) {
  if (!m_pPrimitiveTBL || !pID) return 0;
  const int phase = appPhase();
  for (const PRIMITIVE_INFO* row = m_pPrimitiveTBL; row->ID[0]; ++row) {
    if (!sameId(row->ID, pID)) continue;
    const u8 e = row->Exclusion;
    const u32 p = row->Property;
    bool allowed = false;
    switch (phase) {
      case kDuAppEnd:
      case kDuAppErr:
      case kDuAppPatch:
      case kDuAppWorld:
      case kDuAppZoneChg:
      case kDuAppZoneOut:
      case kDuAppOblIn:
      case kDuAppOblOut:
      case kDuAppJobChangeOut:
        allowed = e == kExclAlways;
        break;
      case kDuAppInstall:
        allowed = (e & kExclZone) != 0;
        break;
      case kDuAppInit:
      case kDuAppTitle:
      case kDuAppLobby:
        allowed = (e & kExclLobby) != 0;
        break;
      case kDuAppJobChangeIn:
        // While m_StopCreate is set only the rows marked for every phase pass; OnPhaseCtrl clears
        // it at each phase change.
        allowed = m_StopCreate ? e == kExclAlways : (e & kExclJobChange) != 0;
        break;
      case kDuAppZoneIn:
        // The order of these tests is the rule: no connection refuses everything, then
        // m_StopCreate, then a running event, which looks at its own bit and ignores the zone bit.
        if (!zoneConnected()) {
          allowed = false;
        } else if (m_StopCreate) {
          allowed = e == kExclAlways;
        } else if (isEvent()) {
          allowed = (e & kExclEvent) != 0;
        } else if (!(e & kExclZone)) {
          allowed = false;
        } else if (p & kPropAnyInputMode) {
          allowed = true;
        } else if (!g_pDuInputCtrl) {
          allowed = false;
        } else if (g_pDuInputCtrl->m_DefaultMode == 1) {
          allowed = (e & kExclLogMode) != 0;
        } else if (g_pDuInputCtrl->m_DefaultMode == 2) {
          allowed = (e & kExclStatusMode) != 0;
        } else {
          allowed = !((p & kPropNotWhileWorking) && [this] {
            // A working window counts as long as it is listed, even when it is closed.
            for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
              auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
              if (it && (it->m_MenuProperty & kPropWorking)) return true;
            }
            return false;
          }());
        }
        break;
      default:
        allowed = false;
        break;
    }
    if (allowed) return 1;
  }
  return 0;
}

// Copies the row's rules into the instance and ties instance and window object to each other.
// Without a row the instance keeps what it had. The rest of the manager reads these copies, so a
// changed row has no effect until the next link.
void CDuMenuMng::MenuPrimitiveLink(CDuMenuCtrlData* pMCD, const char* id16) {
  const PRIMITIVE_INFO* row = findRow(id16);
  if (!row) return;
  pMCD->m_MenuExclusion = row->Exclusion;
  pMCD->m_MenuProperty = row->Property;
  pMCD->m_Priority = row->Priority;
  pMCD->m_MenuExecluseArea = row->MenuExecluseArea;
  pMCD->m_isZoom = (row->Property & kPropZoom) ? 1 : 0;
  // A row whose global still holds null links nothing.
  CDuMenuPrimitive* mp = row->ppMP.Get();
  pMCD->m_pMP = mp;
  if (mp) mp->m_pParentMCD = pMCD;
}

// Reports each id once until DeleteMenuAll clears the list, so a window asked for every frame does
// not flood the log. id16 must have kDuIdLen readable characters, since the string is built by
// length and not by terminator.
void CDuMenuMng::logMissingLayout(const char* id16) {
  std::vector<std::string>& ids = m_reportedLayouts;
  const std::string id(id16, kDuIdLen);
  for (const std::string& s : ids)
    if (s == id) return;
  ids.push_back(id);
  LogPrintf("menu: no layout record for \"%s\"\n", id.c_str());
}

// Queues an activation for the next OnCalc. The numbers rise in call order: windows stamped 1 and
// 2 are brought forward in that order, so the second ends up in front. An instance stamped twice
// keeps only its later number.
void CDuMenuMng::stamp(CDuMenuCtrlData* pMCD, char isCarrige) {
  pMCD->m_ActiveRequestNo = m_ActiveRequestNo++;
  pMCD->m_isCarrigeActive = isCarrige;
}

// Returns the one instance of this id, reusing a listed one before making a new one. Null means
// that the phase rules refuse it, that there is no layout record, or that it could not be listed.
// A result other than null does not mean the window is open: withOpen may be 0, or with meahide
// set another open window may hold its area.
CDuMenuCtrlData* CDuMenuMng::CreateDrawMenu(const char* pID, char withOpen, char meahide) {
  char id[kDuIdLen + 1];
  // A local copy is needed because m_id is overwritten by the next conversion, which a window hook
  // called below could cause.
  std::memcpy(id, convertMenuID(pID), kDuIdLen);
  id[kDuIdLen] = '\0';
  if (!IsEnableCreateDrawMenu(id)) return nullptr;
  CDuMenuData* md = GetResourceMenu(id);
  if (!md) {
    logMissingLayout(id);
    return nullptr;
  }
  if (CDuMenuCtrlData* it = GetMenuCtrlData(id)) {
    MenuPrimitiveLink(it, id);
    it->LoadCursolInfo();
    // A closed or dying instance is brought back to life instead of being replaced.
    if (isClosed(it) || it->m_ReqestDestroy || it->m_WishDelete) {
      it->Reinit();
      if (it->m_pMP) it->m_pMP->OnInitialUpdatePrimitive();
      // Has to be cleared before OpenDrawMenu, which returns at once while a destroy is requested.
      it->m_ReqestDestroy = 0;
      bool show = withOpen != 0;
      // The area is taken by another open window, so this one stays closed. m_IsExecluseAuto is
      // one of the marks by which the area pass in OnCalc opens it later, and m_IsRepositionMCD
      // has OnCalc move it behind the window it waits for.
      if (meahide && IsAreaWindow(it->m_MenuExecluseArea, it, 0)) {
        it->m_IsExecluseAuto = 1;
        it->m_IsRepositionMCD = 1;
        show = false;
      }
      if (show) {
        OpenDrawMenu(it);
        stamp(it, 0);
      }
      return it;
    }
    // The window is open already: its object is refreshed and the stamp brings it to the front,
    // whatever withOpen says.
    if (it->m_pMP) {
      it->m_pMP->OnInitialUpdatePrimitive();
      it->m_pMP->OnUpdatePrimitive();
    }
    stamp(it, 0);
    return it;
  }
  auto* it = new CDuMenuCtrlData;
  if (!it) return nullptr;
  MenuPrimitiveLink(it, id);
  it->SetResourceData(md);
  // A new instance starts closed because OpenDrawMenu accepts no other state.
  it->m_MenuCtrlID = DU_MENUCTRL_CLOSE;
  if (it->m_MenuProperty & kPropDummyTitle) it->DummyTitleButton();
  it->LoadCursolInfo();
  if (it->m_pMP) it->m_pMP->OnInitialUpdatePrimitive();
  bool show = withOpen != 0;
  if (meahide && IsAreaWindow(it->m_MenuExecluseArea, it, 0)) {
    it->m_IsExecluseAuto = 1;
    show = false;
  }
  AddDrawMenu(it);
  if (!inDrawList(it)) {  // no list node could be had
    // The window object was linked before the listing failed, so its pointer has to go before the
    // instance does.
    if (it->m_pMP && it->m_pMP->m_pParentMCD == it) it->m_pMP->m_pParentMCD = nullptr;
    delete it;
    return nullptr;
  }
  if (show) {
    OpenDrawMenu(it);
    stamp(it, 0);
  }
  return it;
}

// Acts only on a closed instance that has a layout record and no destroy request; any other call
// does nothing, so asking twice is harmless.
void CDuMenuMng::OpenDrawMenu(CDuMenuCtrlData* pMCD) {
  if (!pMCD || pMCD->m_ReqestDestroy || !pMCD->m_pMD || !isClosed(pMCD)) return;
  KeyProcessed(KEY_OK);
  pMCD->Reinit();
  pMCD->m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  pMCD->m_ReqestDestroy = 0;
  const PRIMITIVE_INFO* row = findRow(pMCD->m_pMD->m_ID);
  // The row's global is read again, since the window object may have been made or replaced after
  // the instance was linked.
  CDuMenuPrimitive* mp = row ? row->ppMP.Get() : nullptr;
  pMCD->m_pMP = mp;
  if (mp) {
    pMCD->AddPrimitive(mp);
    pMCD->InitialSetMessage();
    mp->OnUpdatePrimitive();
    DuMouseRequestJumpWindow(pMCD);
    const u32 p = pMCD->m_MenuProperty;
    if (p & kPropChaseLog) ChaseWindow(m_chasewnd[0], pMCD);
    // A window that follows the target window falls back to the second anchor when the target
    // window has no instance to follow.
    if ((p & kPropChaseTarget) && !ChaseWindow(m_chasewnd[2], pMCD)) ChaseWindow(m_chasewnd[1], pMCD);
    if (p & kPropChaseParty) ChaseWindow(m_chasewnd[1], pMCD);
  }
  CDuDrawCtrlFrame* frame = pMCD->GetDrawCtrlFrame();
  if (pMCD->m_MenuProperty & kPropNoFrameAnim) {
    pMCD->m_EnableFrameAnim = 0;
    if (frame) frame->OffAnimFrame();
  } else {
    pMCD->m_EnableFrameAnim = 1;
    if (frame) frame->OnAnimFrame();
  }
  // The host log's note of every window opened and closed (this rebuild's own, for the
  // end-to-end tests; the console has no device for it).
  QeHostNote("window open: %.16s\n", pMCD->m_pMD->m_ID);
  if (pMCD->m_MenuProperty & kPropWorking) {
    for (__POSITION* pos = m_DrawDatas.GetTailPosition(); pos;) {
      auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetPrev(pos));
      // DestroyDrawMenu marks and closes but does not take the node out itself, and pos has
      // already moved on, so the walk can continue.
      if (it && (it->m_MenuProperty & kPropNotWhileWorking)) DestroyDrawMenu(it, 1);
    }
  }
}

// Takes back exactly the locks this instance added to the shared counter. With a counter of 3 and
// 2 of them its own, 1 is left; zeroing its count makes a second call subtract nothing, which
// matters because both closing and deleting come here.
void CDuMenuMng::giveBackTargetLocks(CDuMenuCtrlData* pMCD) {
  if (g_pDuInputCtrl)
    g_pDuInputCtrl->m_MenuTargetLock = static_cast<s16>(g_pDuInputCtrl->m_MenuTargetLock - pMCD->m_TargetLockIncCnt);
  pMCD->m_TargetLockIncCnt = 0;
}

// Asks an open window to close. isPopUp and isAuto together let the area pass in OnCalc open it
// again, and isLockCurMCD lets it keep its screen area and its target locks while closed. On a
// window that is already closed only the cursor and isAuto are stored, so a call with isAuto 0
// also cancels a pending return.
void CDuMenuMng::CloseDrawMenu(CDuMenuCtrlData* pMCD, char isWait, char isPopUp, char isLockCurMCD, char isAuto) {
  if (!pMCD) return;
  pMCD->SaveCursolInfo();
  if (isClosed(pMCD)) {
    pMCD->m_IsExecluseAuto = isAuto;
    return;
  }
  KeyProcessed(KEY_CANCEL);
  if (pMCD->m_pMD) QeHostNote("window close: %.16s\n", pMCD->m_pMD->m_ID);
  // Both flags are stored ahead of CloseCallback, so the callback can rely on them, and the lock
  // test below reads m_IsLockCurMCD.
  pMCD->m_IsLockCurMCD = isLockCurMCD;
  pMCD->m_IsPopUp = isPopUp;
  pMCD->CloseCallback();
  pMCD->ReqWindowClose(isWait);
  // A window that does not become current by itself keeps its target locks here; OnCalc gives them
  // back when it deletes the instance.
  if (!(pMCD->m_MenuProperty & kPropNoAutoCurrent) && !pMCD->m_IsLockCurMCD && g_pDuInputCtrl)
    giveBackTargetLocks(pMCD);
  if (m_pLastCurMCD == pMCD) m_pLastCurMCD = nullptr;
  pMCD->m_IsExecluseAuto = isAuto;
}

// Destroying takes several steps. The first call sets the request and runs DestroyPrimitive, which
// later calls do not repeat. A closed instance is then marked for OnCalc to delete, while an open
// one is only asked to close, so the pointer stays valid after this returns.
void CDuMenuMng::DestroyDrawMenu(CDuMenuCtrlData* pMCD, char isWait) {
  if (!pMCD) return;
  if (!pMCD->m_ReqestDestroy) {
    pMCD->m_ReqestDestroy = 1;
    pMCD->DestroyPrimitive();
  }
  if (isClosed(pMCD)) {
    pMCD->m_WishDelete = 1;
  } else {
    pMCD->m_IsLockCurMCD = 0;
    CloseDrawMenu(pMCD, isWait, 1, 0, 0);
  }
}

// Takes a short name or a full id. An id without an instance yields null, which the other overload
// ignores.
void CDuMenuMng::DestroyDrawMenu(const char* pID) {
  char id[kDuIdLen + 1];
  std::memcpy(id, convertMenuID(pID), kDuIdLen);
  id[kDuIdLen] = '\0';
  DestroyDrawMenu(GetMenuCtrlData(id), 1);
}

// Compares addresses only. CreateDrawMenu uses it to learn whether AddDrawMenu really got a node.
bool CDuMenuMng::inDrawList(CDuMenuCtrlData* pMCD) const {
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;)
    if (m_DrawDatas.GetNext(pos) == pMCD) return true;
  return false;
}

// Deletes at once, unlike DestroyDrawMenu, and only if the instance is in the list; any other
// pointer is left alone.
void CDuMenuMng::DeleteDrawMenu(CDuMenuCtrlData* pMCD) {
  if (!pMCD) return;
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    // GetNext moves pos on, so the node to remove has to be remembered first.
    __POSITION* at = pos;
    if (m_DrawDatas.GetNext(pos) != pMCD) continue;
    pMCD->RemoveResourceData();
    m_DrawDatas.RemoveAt(at);
    pMCD->RemovePrimitive();
    if (m_pLastCurMCD == pMCD) m_pLastCurMCD = nullptr;
    // Deleting the current window directly must not leave the manager pointing at it.
    if (m_pCurMCD == pMCD) m_pCurMCD = nullptr;
    delete pMCD;
    return;
  }
}

void CDuMenuMng::DeleteMenuAll() {
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (!it) continue;
    // No hooks run, but no window object may keep pointing at the deleted instance. The
    // objects are reached through the table's globals, not the instance: an owner may have
    // deleted its object already (and cleared its global).
    for (const PRIMITIVE_INFO* row = m_pPrimitiveTBL; row && row->ID[0]; ++row) {
      CDuMenuPrimitive* mp = row->ppMP.Get();
      if (mp && mp->m_pParentMCD == it) mp->m_pParentMCD = nullptr;
    }
    delete it;
  }
  // Until this call the nodes still hold the addresses of the instances deleted above.
  m_DrawDatas.RemoveAll();
  m_Records.DeleteAll();
  m_reportedLayouts.clear();  // the next records get their own reports
  delete g_pDuQueryWindow;
  g_pDuQueryWindow = nullptr;
  delete g_pDuGMTellWindow;
  g_pDuGMTellWindow = nullptr;
  // Set directly and not through SetCurMCD, which would call OnActive on an instance that no
  // longer exists.
  m_pCurMCD = nullptr;
  m_pLastCurMCD = nullptr;
}

void CDuMenuMng::ResourceStoreMbp(int lang) {
  // The instances point into the layout records through m_pMD, so they have to go before the
  // records are replaced.
  DeleteMenuAll();
  m_Records.ResourceStoreMbp(lang);
}

// Keeps every instance of priority 4 and up behind the others in list order, which means in front
// on the screen. Adding priority 3 to a list of 1, 2, 5 gives 1, 2, 3, 5; adding 4 gives 1, 2, 5,
// 4. Within each group the newest goes last whatever its exact priority, and if no lower one
// exists the new one becomes the head.
void CDuMenuMng::AddDrawMenu(CDuMenuCtrlData* pMCD) {
  if (!pMCD) return;
  if (pMCD->m_Priority >= kFrontPriority) {
    m_DrawDatas.AddTail(pMCD);
    return;
  }
  for (__POSITION* pos = m_DrawDatas.GetTailPosition(); pos;) {
    __POSITION* at = pos;
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetPrev(pos));
    if (it && it->m_Priority < kFrontPriority) {
      m_DrawDatas.InsertAfter(at, pMCD);
      return;
    }
  }
  m_DrawDatas.AddHead(pMCD);
}

// Only stamps the instance; its place in the list and the current window change in the next
// OnCalc.
void CDuMenuMng::ActiveDrawMenu(CDuMenuCtrlData* pMCD, char isCarrige) {
  if (pMCD) stamp(pMCD, isCarrige);
}

void CDuMenuMng::ActiveDrawMenu(CDuMenuPrimitive* pMP, char isCarrige) {
  if (pMP && pMP->m_pParentMCD) ActiveDrawMenu(pMP->m_pParentMCD, isCarrige);
}

// Moves the current role from one window to another and tells both. Setting the same window again
// calls no hooks, so OnCalc can do it every frame.
void CDuMenuMng::SetCurMCD(CDuMenuCtrlData* pMCD) {
  if (pMCD == m_pCurMCD) return;
  CDuMenuCtrlData* old = m_pCurMCD;
  if (old) {
    old->OnActive(0);
    // Without this, a window that must not become current by itself would be found again by
    // SearchCurMCD.
    old->m_isCarrigeActive = 0;
  }
  m_pLastCurMCD = old;
  m_pCurMCD = pMCD;
  if (pMCD) {
    pMCD->OnActive(1);
    DuMouseRequestJumpWindow(pMCD);
  }
}

// The argument is not used: whichever window SearchCurMCD finds gets the stamp, and with none
// found nothing happens.
void CDuMenuMng::ResetCurMCD(CDuMenuCtrlData*) { ActiveDrawMenu(SearchCurMCD(), 0); }

// Looks from the front for the window that should be current, skipping those being destroyed. It
// does not ask whether the window is open; IsCurrentWindow tests that separately.
CDuMenuCtrlData* CDuMenuMng::SearchCurMCD() {
  for (__POSITION* pos = m_DrawDatas.GetTailPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetPrev(pos));
    if (!it || it->m_ReqestDestroy || it->m_WishDelete) continue;
    if (!(it->m_MenuProperty & kPropNoAutoCurrent) || it->m_isCarrigeActive) return it;
  }
  return nullptr;
}

// The menu phase can only rise or stay unless IsCompulsion is set. At 3, a request for 2 returns 0
// and changes nothing, while 3 or 4 is accepted.
char CDuMenuMng::SetMenuPhase(u16 mph, char IsCompulsion) {
  if (!IsCompulsion && mph < m_CurMenuPhase) return 0;
  m_CurMenuPhase = mph;
  return 1;
}

// Also finds closed instances and those waiting for deletion, which CreateDrawMenu needs in order
// to reuse them. The id is not converted here, so a short name finds nothing.
CDuMenuCtrlData* CDuMenuMng::GetMenuCtrlData(const char* pID) {
  if (!pID) return nullptr;
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (it && it->m_pMD && sameId(it->m_pMD->m_ID, pID)) return it;
  }
  return nullptr;
}

char CDuMenuMng::IsDrawWindow(const char* pID) {
  if (!pID) return 0;
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (it && it->m_pMD && sameId(it->m_pMD->m_ID, pID) && !isClosed(it) && !it->m_WishDelete) return 1;
  }
  return 0;
}

// One shared bit is enough; property may combine several.
char CDuMenuMng::IsPropertyWindow(u32 property) {
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (it && !isClosed(it) && !it->m_WishDelete && (it->m_MenuProperty & property)) return 1;
  }
  return 0;
}

// Tells whether another window shares a bit of this area; 0x1 and 0x3 clash, 0x1 and 0x2 do not.
// own is left out of the search, and closed windows count only with checkhide.
char CDuMenuMng::IsAreaWindow(u16 area, CDuMenuCtrlData* own, char checkhide) {
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (!it || it == own || it->m_WishDelete || !(it->m_MenuExecluseArea & area)) continue;
    if (!isClosed(it) || checkhide) return 1;
  }
  return 0;
}

char CDuMenuMng::IsCurrentWindow(CDuMenuCtrlData* pMCD) {
  return pMCD && pMCD == m_pCurMCD && !isClosed(pMCD) && !pMCD->m_WishDelete ? 1 : 0;
}

char CDuMenuMng::HaveActiveWindow() { return IsCurrentWindow(m_pCurMCD); }

char CDuMenuMng::IsActiveBlink(CDuMenuCtrlData* pMCD) {
  // Property bit 0x4 wins even over m_IsBlink.
  if (!pMCD || (pMCD->m_MenuProperty & 0x4)) return 0;
  if (pMCD->m_IsBlink) return 1;
  return m_pCurMCD && pMCD == m_pCurMCD ? 1 : 0;
}

// Null stands for an instance waiting for deletion as well, so a loop has to end on pos and not on
// the result.
CDuMenuCtrlData* CDuMenuMng::GetDrawNext(__POSITION*& pos) {
  auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
  return it && it->m_WishDelete ? nullptr : it;
}


// The mouse object's pointer position is not kept yet: p stays as it is.

void CDuMenuMng::GetZurCoefficient(float& x, float& y) { x = y = 1.0f; }
void CDuMenuMng::GetZurCoefficient640(float& x, float& y) { x = y = 1.0f; }
void CDuMenuMng::GetZurCoefficient512to640(float& x, float& y) { x = y = 1.0f; }

// Puts the window just above its anchor and keeps its horizontal place. Returns 0 without moving
// it when the anchor has no instance, when the follower and its window object are not linked to
// each other, or when an event message forbids it.
char CDuMenuMng::ChaseWindow(const DuPrimitiveRef& anchor, CDuMenuCtrlData* pMCD) {
  CDuMenuPrimitive* anchorMP = anchor.Get();
  if (!anchorMP || !anchorMP->m_pParentMCD) return 0;
  if (!pMCD || !pMCD->m_pMP || pMCD->m_pMP->m_pParentMCD != pMCD) return 0;
  if (isEvent() && g_pDuEventMsg && g_pDuEventMsg->m_IsNoZur) return 0;
  CDuMenuCtrlData* a = anchorMP->m_pParentMCD;
  DURECT A, R;
  a->GetWindowLocate(A);
  pMCD->GetWindowLocate(R);
  const DURECT& T = pMCD->m_areaRect;
  const s32 height = R.bottom - R.top;
  const CDuDrawCtrlFrame* frame = a->GetDrawCtrlFrame();
  // An anchor that is hidden or fading out leaves its place to the follower.
  const bool anchorGone = frame && (frame->m_fadeMode == 1 || frame->m_fadeMode == 2);
  // With an anchor from 300 to 400 and a follower 50 high, y is 300 - 50 - 2 = 248, which leaves a
  // gap of 2. If the anchor is gone, y is 400 - 50 = 350 and the bottoms line up.
  s32 y = anchorGone ? A.bottom - height : A.top - height - 2;
  // An area rectangle with equal top and bottom sets no limit.
  if (T.top != T.bottom && y < T.top) y = T.top;
  tagPOINT p;
  p.x = R.left;
  p.y = y;
  pMCD->RePosition(p);
  // The scroll bar has its own coordinates and would stay behind. R was read before the move, but
  // its right edge still holds because only y changes.
  if (ObScrollBar* bar = pMCD->m_pObScrollBar) {
    bar->m_x = R.right - ObScrollBar::kWidth;
    bar->m_y = y;
  }
  return 1;
}

char CDuMenuMng::FlashChase(int wnd, CDuMenuCtrlData* pMCD) {
  // The index is checked against the size of the array, so a number out of range gives 0 and no
  // access.
  if (!pMCD || wnd < 0 || wnd >= static_cast<int>(sizeof m_chasewnd / sizeof m_chasewnd[0])) return 0;
  return ChaseWindow(m_chasewnd[wnd], pMCD);
}

// The frame step of all windows. The passes depend on their order: phase changes, deletion,
// repositioning, activation, choice of the current window, the windows' own step, and last the
// sharing of screen areas.
void CDuMenuMng::OnCalc() {
  InitDraw();
  if (GetKey(kKeyQueryLevel, KEY_MOUSEEXTRA, JUSTUP, -1) && CanIGetKey(kKeyClassMenus)) OnKeyDown(7);

  // Runs ahead of the passes below, so windows it creates, stamps or marks are handled in the same
  // frame.
  OnPhaseCtrl();

  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    // The current window is not deleted yet, even when marked. SetCurMCD further down first calls
    // OnActive(0) on it and moves on to another window, and the next frame deletes it.
    if (!it || !it->m_WishDelete || it == m_pCurMCD) continue;
    giveBackTargetLocks(it);
    DeleteDrawMenu(it);
  }

  // Hidden pop-ups waiting for their areas go behind the first window that shares one.
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    __POSITION* at = pos;
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (!it || it->m_ReqestDestroy || !it->m_IsExecluseAuto || !it->m_IsRepositionMCD) continue;
    m_DrawDatas.RemoveAt(at);
    __POSITION* before = nullptr;
    for (__POSITION* q = m_DrawDatas.GetHeadPosition(); q;) {
      __POSITION* here = q;
      auto* other = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(q));
      if (other && (other->m_MenuExecluseArea & it->m_MenuExecluseArea)) {
        before = here;
        break;
      }
    }
    if (before) {
      m_DrawDatas.InsertBefore(before, it);
    } else {
      m_DrawDatas.AddTail(it);
    }
    // If the instance was put further down the list, this walk meets it again; the cleared flag
    // keeps it from being moved twice.
    it->m_IsRepositionMCD = 0;
  }

  // Activation in stamp order. The mouse pointer would also be put on an activated window's
  // target button point; there is no mouse object yet.
  for (u8 n = 1; n < m_ActiveRequestNo; ++n) {
    for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
      __POSITION* at = pos;
      auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
      if (!it || it->m_ActiveRequestNo != n || it->m_ReqestDestroy) continue;
      m_DrawDatas.RemoveAt(at);
      // Taking it out and adding it again is what brings it to the front of its priority group.
      AddDrawMenu(it);
      it->m_ActiveRequestNo = 0;
      if (!(it->m_MenuProperty & kPropNoAutoCurrent) || it->m_isCarrigeActive) SetCurMCD(it);
      break;
    }
  }
  m_ActiveRequestNo = 1;

  // Settles the result after all activations, and also finds a successor when nothing was stamped
  // but the current window is being destroyed.
  SetCurMCD(SearchCurMCD());

  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
    if (!it || it->m_ReqestDestroy || it->m_WishDelete || !it->m_pMP) continue;
    // Closed windows get this call as well; only the current one is passed 1.
    it->m_pMP->OnDrawCalc(it == m_pCurMCD ? 1 : 0);
  }

  // Screen areas, from the front: a window sharing an area held by one in front of it closes
  // (and comes back when the area is free again, as a pop-up waiting for it).
  u16 held = 0;
  for (__POSITION* pos = m_DrawDatas.GetTailPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetPrev(pos));
    if (!it || it->m_WishDelete || !it->m_MenuExecluseArea) continue;
    if (it->m_MenuExecluseArea & held) {
      // The last argument, isAuto, together with isPopUp is what allows the branch below to reopen
      // the window; one closed without isAuto stays closed.
      if (!isClosed(it)) CloseDrawMenu(it, 1, 1, 0, 1);
    } else if (isClosed(it)) {
      if (!it->m_ReqestDestroy && it->m_IsPopUp == 1 && it->m_IsExecluseAuto) {
        OpenDrawMenu(it);
        held |= it->m_MenuExecluseArea;
      } else if (it->m_IsLockCurMCD == 1) {
        held |= it->m_MenuExecluseArea;
      }
    } else {
      held |= it->m_MenuExecluseArea;
    }
  }

  const int phase = appPhase();
  if (phase == kDuAppZoneIn || phase == kDuAppZoneOut) {
    g_hooks.compass_draw();
    g_hooks.item_containers_step();
    g_hooks.magic_recast_update();
    g_hooks.ability_recast_update();
  }
}

// Draws by priority level first and by list order within a level, so a later window covers an
// earlier one. An instance whose priority is outside 0 to 7 is not drawn.
void CDuMenuMng::OnDraw() {
  if (m_MenuHideMode != 1) {
    for (s8 level = 0; level < 8; ++level) {
      for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;) {
        auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos));
        if (!it || it->m_WishDelete || it->m_Priority != level) continue;
        it->OnDraw();
      }
    }
  }
  // Runs in hide mode too, because OnCalc has called InitDraw in any case.
  EndDraw();
}

char CDuMenuMng::IsNoWindow() {
  if (g_pDuEventMsg && g_pDuEventMsg->m_IsNoZur) return 1;
  return m_MenuHideMode == 1 && !(m_pCurMCD && (m_pCurMCD->m_MenuProperty & kPropMainMenuWhileHidden)) ? 1 : 0;
}

// Any mode but 1 shows the windows, so callers can toggle by passing the present mode plus 1: 0
// becomes 1, and 1 becomes 2, which is stored as 0. While m_HideModeLock is set neither direction
// works.
void CDuMenuMng::SetHideMode(char mode) {
  if (m_HideModeLock) return;
  m_MenuHideMode = mode == 1 ? 1 : 0;
}

// An open current window takes every key, 7 included; only without one does key 7 ask for the main
// menu.
const char* CDuMenuMng::OnKeyDown(short keyNum) {
  if (IsNoWindow()) return nullptr;
  CDuMenuCtrlData* cur = m_pCurMCD;
  if (cur && !isClosed(cur) && !cur->m_WishDelete && m_MenuHideMode != 1) return cur->OnKeyDown(keyNum);
  if (keyNum == 7) RequestOpenMainMenu();
  return nullptr;
}

// The main menu is asked for only in input mode 0, with no action callback pending and myroomMode
// at 0. A result of 1 says the request was made; CreateDrawMenu may still have refused the window.
char CDuMenuMng::RequestOpenMainMenu() {
  CDuInputCtrl* input = g_pDuInputCtrl;
  if (!input || input->m_DefaultMode != 0 || input->m_pActionCallBack || myroomMode() != 0) return 0;
  CreateDrawMenu(kMainMenuId, 1, 0);
  return 1;
}

// Finds changes by comparing with the values of the last frame, so a request goes out when
// something changes and not while it lasts. It then handles the hide mode and the platform key.
void CDuMenuMng::OnPhaseCtrl() {
  const int phase = appPhase();
  char show = 0;
  if (phase != m_lastPhase) {
    m_StopCreate = 0;
    switch (phase) {
      case kDuAppEnd:
      case kDuAppErr:
      case kDuAppTitle:
      case kDuAppPatch:
      case kDuAppInstall:
      case kDuAppInit:
        break;
      case kDuAppOblOut:
        g_hooks.auto_offline(DuAutoOfflineStep::Init);
        break;
      case kDuAppOblIn:
        g_hooks.auto_offline(DuAutoOfflineStep::End);
        break;
      case kDuAppZoneChg:
        OnMenuSwitchCtrl(kReqZoneLeft);
        break;
      case kDuAppZoneOut:
      case kDuAppJobChangeOut:
        OnMenuSwitchCtrl(kReqZoneLeft);
        SetKeyLevel(kKeyLevelAll);
        if (g_pMsgZurData) g_pMsgZurData->EventMessageRemoveALL();
        OnMenuSwitchCtrl(kReqSceneLeft);
        break;
      case kDuAppJobChangeIn:
        show = 1;
        OnMenuSwitchCtrl(kReqJobChangeIn);
        break;
      case kDuAppZoneIn:
        show = liveCameraMoving() ? 0 : 1;
        // Only notes that the set-up request is due; it is sent further down once the zone is
        // connected.
        m_Setup = 1;
        break;
      case kDuAppWorld:
        OnMenuSwitchCtrl(kReqWorld);
        break;
      case kDuAppLobby:
        show = 1;
        OnMenuSwitchCtrl(kReqLobbyIn);
        break;
      default:
        show = 1;
        break;
    }
    if (m_lastPhase == kDuAppLobby) {
      OnMenuSwitchCtrl(kReqLobbyOut);
    } else if (phase == kDuAppLobby) {
      OnMenuSwitchCtrl(kReqLobbyIn);
    }
  }

  const bool zone = zoneConnected();
  // The phase can begin before the connection stands, and until then IsEnableCreateDrawMenu
  // refuses every window. m_Setup holds the request back for that time and lets it go out once per
  // entry.
  if (m_Setup && phase == kDuAppZoneIn && zone) {
    OnMenuSwitchCtrl(kReqSetupDone);
    m_Setup = 0;
  }
  m_lastPhase = phase;

  // Catches a connection that drops without a phase change.
  if (m_lastZoneConnected && !zone) OnMenuSwitchCtrl(kReqZoneLeft);
  m_lastZoneConnected = zone ? 1 : 0;

  const int status = DuControlGameStatus();
  // No status is not treated as a change and does not replace the last value, so battle, none,
  // battle sends neither an end nor a second start.
  if (status != kDuNoGameStatus) {
    if (status != m_lastGameStatus) {
      if (status == kGameStatusBattle) {
        OnMenuSwitchCtrl(kReqBattleStart);
      } else if (m_lastGameStatus == kGameStatusBattle) {
        OnMenuSwitchCtrl(kReqBattleEnd);
      }
    }
    m_lastGameStatus = status;
  }

  const char event = isEvent() ? 1 : 0;
  if (event != m_lastIsEvent) {
    OnMenuSwitchCtrl(event ? kReqEventStart : kReqEventEnd);
    m_lastIsEvent = event;
  }

  if (phase != kDuAppInstall) {
    if (GetKey(kKeyQueryLevel, KEY_SCREENMODE, JUST, -1)) SetHideMode(static_cast<char>(GetHideMode() + 1));
    if (IsHideMode() && GetKey(kKeyQueryLevel, KEY_CANCEL, JUST, -1)) {
      SetHideMode(static_cast<char>(GetHideMode() + 1));
      KeyProcessed(KEY_CANCEL);
    }
  }

  // Tested in every frame of an event, not just at its start, so the windows cannot stay hidden
  // during one unless m_isAllwayMenuHide is set.
  if (event && !m_isAllwayMenuHide) show = 1;
  // Has the last word: outside the lobby a level other than 0 leaves the hide mode as the user set
  // it.
  if (phase != kDuAppLobby && gmLevel() != 0) show = 0;
  if (show) SetHideMode(0);

  if (phase == kDuAppZoneIn) {
    if (GetKey(kKeyQueryLevel, KEY_OBL, JUST, -1) && !(g_nuTextInput && g_nuTextInput->isInputOn()) &&
        !(g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack) && !IsHideMode() &&
        !IsGameStatus(kGameStatusBattle) && !event) {
      if (IsPropertyWindow(kPropWorking)) {
        if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(kErrMsgWorking);
      } else {
        g_hooks.yesno_open(OblCallBack, VmStrGet(kOblQuestionPage, kOblQuestionIndex));
      }
    }
  } else if (g_hooks.yesno_callback() == OblCallBack) {
    DestroyDrawMenu(g_hooks.yesno_instance(), 1);
  }
}

namespace {
// A row's window destroyed by a transition: its instance by the row's id; a row whose window
// object exists but is not linked to an instance has nothing to destroy.
void destroyRowWindow(CDuMenuMng& mng, const PRIMITIVE_INFO& row) {
  const CDuMenuPrimitive* mp = row.ppMP.Get();
  if (mp && !mp->m_pParentMCD) return;
  mng.DestroyDrawMenu(mng.GetMenuCtrlData(row.ID), 1);
}
}  // namespace

// Applies a transition to every row of the table. req is a mask whose bits are tested one by one,
// so several transitions can come in one call.
void CDuMenuMng::OnMenuSwitchCtrl(int req) {
  for (const PRIMITIVE_INFO* row = m_pPrimitiveTBL; row && row->ID[0]; ++row) {
    // The window object hears of the request before its window may be destroyed below.
    if (CDuMenuPrimitive* mp = row->ppMP.Get()) mp->OnRecvRequest(static_cast<unsigned int>(req));
    const u8 e = row->Exclusion;
    const u32 p = row->Property;
    char id[kDuIdLen + 1];
    // The copy adds the terminator that a full 16-character ID lacks and that convertMenuID needs
    // for its strlen.
    std::memcpy(id, row->ID, kDuIdLen);
    id[kDuIdLen] = '\0';
    if ((req & kReqEventStart) && !(e & kExclEvent)) destroyRowWindow(*this, *row);
    if ((req & kReqLobbyIn) && !(e & kExclLobby)) destroyRowWindow(*this, *row);
    if (req & kReqBattleStart) {
      if (g_pDuInputCtrl) g_pDuInputCtrl->OnIntoBattle();
      if (!(e & kExclEvent)) destroyRowWindow(*this, *row);
      // Follows the destroy test above, so a battle window it has just marked is brought back by
      // CreateDrawMenu. If its area is taken, it waits.
      if (p & kPropBattleWindow) CreateDrawMenu(id, 1, 1);
    }
    if ((req & kReqBattleEnd) && (p & kPropGoneAfterBattle)) destroyRowWindow(*this, *row);
    if ((req & kReqTargetLost) && (p & kPropGoneWithTarget)) destroyRowWindow(*this, *row);
    if ((req & kReqZoneLeft) && !(p & kPropKeptOutOfZone)) destroyRowWindow(*this, *row);
    if ((req & kReqSetupDone) && (p & kPropAnyInputMode)) CreateDrawMenu(id, 1, 0);
  }
  if (g_pDuInputCtrl) {
    if (req & (kReqEventStart | kReqLobbyIn | kReqBattleStart | kReqZoneLeft)) g_pDuInputCtrl->ResetCallBack();
    if ((req & kReqEventStart) && g_pDuInputCtrl->m_DefaultMode != 0) g_pDuInputCtrl->ResetAllFlg();
  }
  if (req & kReqLobbyIn) m_LoginZone = 1;
  // Start and Pause mirror each other: an event start pauses and its end starts again, and leaving
  // a zone pauses until the next set-up is done.
  if (req & (kReqEventEnd | kReqLobbyIn | kReqSetupDone)) g_hooks.auto_offline(DuAutoOfflineStep::Start);
  if (req & (kReqEventStart | kReqLobbyOut | kReqZoneLeft)) g_hooks.auto_offline(DuAutoOfflineStep::Pause);
}

// m_LoginZone is cleared only after the whole table has been told, so every window object sees the
// same value. The first entry after the lobby passes 1, later ones 0, and an exit leaves it
// unchanged.
void CDuMenuMng::OnZoneChange(char isExit) {
  for (const PRIMITIVE_INFO* row = m_pPrimitiveTBL; row && row->ID[0]; ++row)
    if (CDuMenuPrimitive* mp = row->ppMP.Get()) mp->OnZoneChange(isExit, m_LoginZone);
  if (!isExit) m_LoginZone = 0;
}

void CDuMenuMng::OnTargetLost() {
  for (__POSITION* pos = m_DrawDatas.GetHeadPosition(); pos;)
    if (auto* it = static_cast<CDuMenuCtrlData*>(m_DrawDatas.GetNext(pos))) it->OnTargetLost();
}

QeResourceFile* CDuMenuMng::FrameLoad(int frameNo) {
  // Released as RoLoadShape hands it over: its last release gives the menu resource file back
  // the reference the load took of it. Nothing else loads the frame sets.
  FrameFree();
  m_FrameShape = RoLoadShape(frameNo + kFrameFileBase, &m_FrameRes);
  // The load may leave no resource; then nothing is refreshed and the caller gets null.
  if (m_FrameRes) m_FrameRes->RefreshMenuShape();
  return m_FrameRes;
}

void CDuMenuMng::FrameFree() {
  if (m_FrameRes) m_FrameRes->Release();
  // Clearing the pointers lets FrameFree be called again, or before any load, without a second
  // release.
  m_FrameRes = nullptr;
  m_FrameShape = nullptr;
}

// Any answer but yes does nothing. The command text is a writable local array, not the literal
// itself.
void CDuMenuMng::OblCallBack(void*, char yes) {
  if (!yes) return;
  char line[] = "/obl";
  CommandCalc(line, 0);
}

// Returns 1 when the area is free. Closed windows still in the list count as holding it, just as
// in IsAreaWindow with checkhide set.
char DuCheckExecluseArea(u16 MenuExecluseArea) {
  for (__POSITION* pos = g_DuMenuMng.m_DrawDatas.GetHeadPosition(); pos;) {
    auto* it = static_cast<CDuMenuCtrlData*>(g_DuMenuMng.m_DrawDatas.GetNext(pos));
    if (it && !it->m_WishDelete && (it->m_MenuExecluseArea & MenuExecluseArea)) return 0;
  }
  return 1;
}

namespace {
u32 g_zoneEntries = 0;
}  // namespace

u32 DuZoneInCount() { return g_zoneEntries; }

// The manager's zone state is reset before the window objects hear of the entry, so their hooks
// find it fresh.
char DuZoneIn() {
  ++g_zoneEntries;
  g_DuMenuMng.ZoneInit();
  g_DuMenuMng.OnZoneChange(0);
  return 1;
}

// The packet arguments are not used; the call itself is the signal that the zone is being left.
char DuZoneOutCallBack(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  g_DuMenuMng.OnZoneChange(1);
  return 1;
}
