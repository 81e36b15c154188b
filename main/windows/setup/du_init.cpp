#include <new>

#include "main/core/diag.h"
#include "main/core/mouse.h"
#include "main/core/resource.h"
#include "main/windows/jobchange/job_change.h"
#include "main/rozeva/rozeva.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_data.h"
#include "main/ui/query_window.h"
#include "main/ui/string_dlg.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_windows.h"
#include "main/windows/item/post.h"
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/title.h"
#include "main/windows/room/room_windows.h"
#include "main/windows/setup/du_setup.h"
#include "main/windows/social/party.h"
#include "main/windows/social/social_menu.h"
#include "main/windows/social/social_windows.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/status_windows.h"

namespace {

// What DuInit made, one slot per step of its list: DuEnd ends exactly these objects, whatever
// their globals hold by then (a global pointed elsewhere meanwhile is only set null), so it
// never deletes an object someone else made and never leaks one of its own.
struct Made {
  void* object = nullptr;
  void (*end)(void* object) = nullptr;
};
constexpr int kSteps = 51;
Made g_made[kSteps];

void endStep(int step) {
  Made& m = g_made[step];
  if (m.end) m.end(m.object);
  m = Made{};
}

// Step `step`: a new T into `Global` (null when the memory is not there).
template <class T, auto& Global>
T* make(int step) {
  endStep(step);
  T* object = new (std::nothrow) T;
  Global = object;
  if (object) {
    g_made[step] = {object, [](void* o) {
                      delete static_cast<T*>(o);
                      Global = nullptr;
                    }};
  }
  return object;
}

// Step `step` for an object whose owner deletes it later (the query windows: the manager's
// DeleteMenuAll, which sets the global null). One still there from an earlier start-up is kept:
// the manager may still hold it.
template <class T, auto& Global>
void makeKept(int step) {
  endStep(step);
  if (!Global) Global = new (std::nothrow) T;
}

// The job-change root and the overlay host have creation and deletion functions of their own;
// DuEnd calls the deletion only while the global still holds the object made here.
template <auto& Global, void (*Create)(), void (*Delete)()>
void makeBy(int step) {
  endStep(step);
  Create();
  g_made[step] = {Global, [](void* o) {
                    if (o && Global == o) Delete();
                    else Global = nullptr;
                  }};
}

// The chunk data of the last loaded resource of `type`, with its size; null when none.
void* lastResource(RES_TYPE type, u32* size) {
  QeResource* last = nullptr;
  for (QeResource* r = FindResourceNext(nullptr, type, 0); r; r = FindResourceNext(r, type, 0)) last = r;
  *size = last ? last->GetDataSize() : 0;
  return last ? last->GetData() : nullptr;
}

// A scrambled table of `entries` records of `entrySize` bytes from the last resource of `type`:
// its records turned back in place, or null when there is none or its chunk is too short for
// its records (file input: refused with a log line). A chunk the table already points at was
// turned back by an earlier start-up and is taken as it is.
void* takeTable(RES_TYPE type, const char* what, int entries, int entrySize, const void* current) {
  u32 size = 0;
  u8* data = static_cast<u8*>(lastResource(type, &size));
  if (!data) return nullptr;
  const u32 need = static_cast<u32>(entries) * static_cast<u32>(entrySize);
  if (size < need) {
    LogPrintf("%s table refused: %u bytes for %u\n", what, size, need);
    return nullptr;
  }
  if (data != current)
    for (int i = 0; i < entries; ++i) DecodeDUDATA(data + static_cast<long>(i) * entrySize, entrySize);
  return data;
}

}  // namespace

void DuInit() {
  g_DuMenuMng.m_pPrimitiveTBL = PrimitiveTBL;
  g_DuMenuMng.Init();
  // The party list belongs to the window sets above the manager, which cannot name it.
  g_DuMenuMng.m_chasewnd[1] = DuPrimitiveOf(&g_pRoWndPartyList);

  make<CDuTarget, g_pDuTarget>(0);
  make<CDuHelp, g_pDuHelp>(1);
  make<CDuTitle, g_pDuTitle>(2);
  make<CDuTitleHandle, g_pDuTitleHandle>(3);
  make<CDuMouse, g_pDuMouse>(4);
  make<CDuEquip, g_pDuEquip>(5);
  make<CDuInspect, g_pDuInspect>(6);
  make<CDuBattleMode, g_pDuBattleMode>(7);
  make<CDuInputCtrl, g_pDuInputCtrl>(8);
  make<CDuEventCtrl, g_pDuEventCtrl>(9);
  make<CDuEventMsg, g_pDuEventMsg>(10);
  make<CDuSpoolMsg, g_pDuSpoolMsg>(11);
  make<CDuFullLog, g_pDuFullLog>(12);
  make<CDuItemData, g_pDuItemData>(13);
  if (CDuItemInfo* info = make<CDuItemInfo, g_pDuItemInfo>(14)) info->Clear();
  make<CDuMenuWind, g_pDuMenuWind>(15);
  make<CDuPersona, g_pDuPersona>(16);
  make<CDuMoney, g_pDuMoney>(17);
  make<CDuTrade, g_pDuTrade>(18);
  if (CDuGift* gift = make<CDuGift, g_pDuGift>(19)) gift->CreateGiftMenber();
  make<CDuChat, g_pDuChat>(20);
  make<CDuSocial, g_pDuSocial>(21);
  make<CDuMyRoom, g_pDuMyRoom>(22);
  makeBy<g_pWoJobChangeRoot, WoJobChangeCreate, WoJobChangeDelete>(23);
  make<CDuDelivery, g_pDuDelivery>(24);
  make<CDuPost, g_pDuPost>(25);
  make<CDuStringDlg, g_pDuStringDlg>(26);
  make<CDuItemCtrl, g_pDuItemCtrl>(27);
  make<CDuMoneyCtrl, g_pDuMoneyCtrl>(28);
  makeKept<CDuQueryWindow, g_pDuQueryWindow>(29);
  makeKept<CDuGMTellWindow, g_pDuGMTellWindow>(30);
  make<CDuLoot, g_pDuLoot>(31);
  make<CDuLootMenu, g_pDuLootMenu>(32);
  make<CDuHandOver, g_pDuHandOver>(33);
  make<CDuDrawMessageWindow, g_pDrawMessageWindow>(34);
  make<CDuDbAccount, g_pDuDbAccount>(35);
  make<CDuMagicSelect, g_pDuMagicSelect>(36);
  make<CDuMagicSelect2, g_pDuMagicSelect2>(37);
  make<CDuAbiSelect, g_pDuAbiSelect>(38);
  make<CDuAbiSelect2, g_pDuAbiSelect2>(39);
  make<CDuGuageWindow, g_pDuGuageWindow>(40);
  make<CDuCastTime, g_pDuCastTime>(41);
  make<CDuDeadBind, g_pDuDeadBind>(42);
  make<CDuSubWindow, g_pDuSubWindow>(43);
  make<CDuPostCtrl, g_pDuPostCtrl>(44);
  make<UgItem, g_pUgItemProperty>(45);
  make<UgItem, g_pUgItemMyroom>(46);
  make<UgItem, g_pUgItemCloset>(47);
  make<CEfOkMenu, g_pEfOkMenu>(48);
  if (CEfOnePic* pic = make<CEfOnePic, g_pEfOnePic>(49)) pic->init(0);
  makeBy<g_pMhRozeva, MhRozevaCreate, MhRozevaDelete>(50);

  // The message window's start-up made the store; a start-up without it gets one here.
  if (!g_pMsgZurData) g_pMsgZurData = DuNewMsgZurData();

  g_DuMenuMng.SetMenuPhase(1, 1);

  g_pObDataMagic = static_cast<ObDataMagic*>(
      takeTable(QeResourceTypes::Mgb, "spell", kDuMagicEntries, kDuMagicEntrySize, g_pObDataMagic));
  g_ObDataMagicNum = g_pObDataMagic ? kDuMagicEntries : 0;
  g_pObDataAbility = static_cast<ObDataAbility*>(
      takeTable(QeResourceTypes::Acb, "ability", kDuAbilityEntries, kDuAbilityEntrySize, g_pObDataAbility));
  g_ObDataAbilityNum = g_pObDataAbility ? kDuAbilityEntries : 0;
}

void DuEnd() {
  for (int step = 0; step < kSteps; ++step) endStep(step);
  g_pMsgZurData = nullptr;
  g_DuMenuMng.FrameFree();
}
