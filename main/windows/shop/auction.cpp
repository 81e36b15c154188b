/*
 * Runs the auction house windows: the category menus start a market search, the list leads to a
 * row menu with history, bid and refined search, and a second list mode shows the own listings.
 * RoWndAuctionMain's constructor makes the other windows, and its closing takes their menus down.
 * Bids, listings and fee questions go out through the SendAuction functions, and RecvAuctionFee
 * and RecvAuctionResult take the answers later. What has to last between those steps lives in
 * globals: the g_Bet values for one bid, g_price and g_count for one listing, and g_pAuctionFee
 * for the quoted fees.
 */
#include "main/windows/shop/auction.h"

#include <cstring>
#include <new>
#include <type_traits>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_auction.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/money.h"
#include "main/windows/shop/shop.h"
#include "main/windows/shop/shop_util.h"
#include "main/windows/social/bazar_message.h"

RoWndAuctionMain* g_pRoWndAuctionMain = nullptr;
RoWndAuctionSub* g_pRoWndAuctionSub = nullptr;
RoWndAuctionMenuWep* g_pRoWndAuctionMenuWep = nullptr;
RoWndAuctionMenuBullet* g_pRoWndAuctionMenuBullet = nullptr;
RoWndAuctionMenuArm* g_pRoWndAuctionMenuArm = nullptr;
RoWndAuctionMenuMgc* g_pRoWndAuctionMenuMgc = nullptr;
RoWndAuctionMenuMat* g_pRoWndAuctionMenuMat = nullptr;
RoWndAuctionMenuFood* g_pRoWndAuctionMenuFood = nullptr;
RoWndAuctionMenuDish* g_pRoWndAuctionMenuDish = nullptr;
RoWndAuctionMenuEtc* g_pRoWndAuctionMenuEtc = nullptr;
RoWndAuctionItem* g_pRoWndAuctionItem = nullptr;
RoWndAuctionHistory* g_pRoWndAuctionHistory = nullptr;
RoWndAuctionMarket* g_pRoWndAuctionMarket = nullptr;
RoWndAuctionOwn* g_pRoWndAuctionOwn = nullptr;
RoWndAuctionWepSort* g_pRoWndAuctionWepSort = nullptr;
RoWndAuctionArmSort* g_pRoWndAuctionArmSort = nullptr;
RoWndItemCtrlAuction* g_pItemCtrlAuction = nullptr;
RoAuctionFee* g_pAuctionFee = nullptr;

// 1 from the moment a bid is sent until its result arrives or the main window is opened anew.
// Meanwhile the item list refuses the OK key.
char g_Betted = 0;
// 1 while a received result waits to be shown; PrintAuctionResult clears it, so a result is
// reported once.
char g_BetPrint = 0;
// What PrintAuctionResult reports: 1 a bid won, 2 a bid lost, 3 a bid refused. 0 prints nothing.
char g_BetResult = 0;
// Time left before the result is shown, lowered by qedb.neck at each call of PrintAuctionResult.
s16 g_BetResTime = 0;
u16 g_BetResItem = 0;
s32 g_BetResPrice = 0;
// The price waits here for the yes or no, because the dialog's user pointer already carries the
// item number.
s32 g_BetPrice = 0;
// 1 for a single item and 0 for a stack, the same code that g_count uses for a listing.
s32 g_BetCount = 0;
// Static storage, so the text outlives BetCallBack and stays valid while the dialog shows it.
char betstr1[64] = {};
s32 g_price = -1;
s32 g_count = 0;

// Column offsets with one entry more than the list has columns, 7 for 6 here and 6 for 5 below.
// Column 1 thus lies between 18 and 140. A changed column count needs a matching table.
s16 roauctionitemoffset[7] = {0, 18, 140, 172, 277, 287, 330};
s16 roauctionhisoffset[6] = {0, 65, 145, 165, 250, 350};

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kPageErr = 7, kPageMsg = 9, kPageFmt = 10, kPageTitle = 13, kPageHelp = 14;
constexpr int kLineSlot = 1;
constexpr int kTitleAuction = 18;
constexpr int kErrBetWaiting = 109, kErrNoBidSlot = 107, kErrNoLotSlot = 108, kErrBidRefused = 111;
constexpr int kMesFeeAsked = 60, kMesNoMoney = 61;
constexpr int kSysSold = 173, kSysBack = 174, kSysBidWon = 177, kSysBidLost = 178;
constexpr unsigned kAnimationBit = 0x80000000u;
constexpr float kWalkAway = 36.0f;
constexpr int kListingSlots = 7;  // the eighth slot is kept for bids
constexpr int kPriceMax = 999999999;
constexpr u32 kNoListProperty = 0x40;
constexpr u16 kKindWeapon = 4, kKindArmor = 5, kSkillNoRefine = 48;
constexpr int kFoodSortKey = 9;
// Own-list states.
constexpr u32 kNormal = 0x80808080u, kGrey = 0x80505050u, kPicked = 0x80204080u, kUsable = 0x80409090u,
              kEquipped = 0x80509050u, kStackName = 0x80505090u;
// Column kinds of the list rows.
constexpr char kCellText = 2, kCellTime = 3, kCellCount = 5, kCellMoney = 6, kCellShape = 10, kCellIcon = 12,
               kCellName = 14, kCellNameEquip = 15, kCellStack = 16, kCellPlayer = 19;
// Answer records: GP_SERV_AUC.
constexpr unsigned kAucResult = 6, kAucParam = 8, kAucSize = 20;

uintptr_t word(u32 v) { return static_cast<uintptr_t>(v); }
// List cells take their content as a pointer; for numbers the value itself is packed into it. Such
// a pointer must never be followed, and the cell kind tells which sort it is.
void* data(u32 v) { return reinterpret_cast<void*>(word(v)); }

void beep() {
  if (auto f = DuGetMenuSounds().beep) f();
}
void click() {
  if (auto f = DuGetMenuSounds().click) f();
}
void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}
void addMsg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddMsg(n);
}
void help(const char* text) {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(text, kLineSlot);
}
void title(const char* text) {
  if (g_pDuTitle) g_pDuTitle->SetMessage(text, kLineSlot);
}
ObHelpMes* helpMes() { return g_pDuHelp ? &g_pDuHelp->m_helpMes : nullptr; }

bool mainLive() { return g_pRoWndAuctionMain && g_pRoWndAuctionMain->IsLive(); }

// Gives null without a zone and for a slot outside the table, so the -1 of OwnSlotAtCursor can be
// passed straight in.
GP_AUC_BOX* boxSlot(int slot) {
  if (!pGlobalNowZone || slot < 0 || slot >= kGcAucBoxNum) return nullptr;
  return &pGlobalNowZone->AucSys.AucBoxCli[slot];
}

// The system message of an auction event: the item number and, when given, the money text.
void sysMessage(int number, u16 itemNo, const char* money) {
  SYSMES m;
  // Zeroed first, so the fields that are not set here are 0 and String3 is empty when no money
  // text is given.
  std::memset(&m, 0, sizeof m);
  m.MesNo = static_cast<u16>(number);
  m.Para[0] = itemNo;
  if (money) {
    std::strncpy(m.String3, money, sizeof m.String3 - 1);
    // strncpy writes no end mark when the text fills the space it was given, so the last byte is
    // set by hand.
    m.String3[sizeof m.String3 - 1] = '\0';
  }
  DuItemPutSystemMessage(&m);
}

void reopenInfo() {
  if (g_pDuItemInfo) g_pDuItemInfo->Open(0, 1, 0);
}

// The item under the market list's cursor.
_RO_SEARCH_DATA* marketRow() {
  if (!g_pRoWndAuctionItem) return nullptr;
  _RO_SEARCH_DATA* d = g_pRoWndAuctionItem->GetCurData();
  // Types 2 and 3 are the item rows, a single item and a stack. Another type, or an empty list,
  // reads as no item.
  return d && (d->type == 2 || d->type == 3) ? d : nullptr;
}

// Starts the history of `itemNo` (stacks or single items) and returns to the list in `mode`.
bool startHistory(u16 itemNo, bool stacks, int mode) {
  if (IsSearchBusy()) {
    beep();
    return false;
  }
  // The item list is closed before the history search starts. The m_retmode set below lets the
  // history's CloseWindow bring it back: 0 for the market, 1 for the own listings.
  if (g_pRoWndAuctionItem) g_pRoWndAuctionItem->CloseSearch();
  if (!g_pRoWndAuctionHistory) return false;
  g_pRoWndAuctionHistory->m_itemno = itemNo;
  g_pRoWndAuctionHistory->m_retmode = static_cast<s16>(mode);
  // Search kind 6 asks for stacks and 5 for single items; the item number travels inside the
  // pointer argument.
  g_pRoWndAuctionHistory->OpenSearch(stacks ? 6 : 5, reinterpret_cast<void*>(static_cast<uintptr_t>(itemNo)), 0, 0);
  return true;
}

// A name of the search service, made fit to draw: ended within its field, markup bytes blanked.
void scrubName(char (&name)[16]) {
  // The last byte is given up for the end mark: a name that fills all 16 bytes loses its final
  // character.
  name[sizeof name - 1] = '\0';
  gcChatScrub(name);
}

template <class T>
void drop(T*& global) {
  if (!global) return;
  // The menu goes while its window object is still alive; the other way round it would be left
  // with a deleted window.
  if (global->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(global->m_pParentMCD, 0);
  delete global;
  global = nullptr;
}

}  // namespace

// ---- markets ------------------------------------------------------------------------------------

int AuctionMarketOfZone(int zone) { return GetAuctionNum(zone); }

int AuctionCurrentMarket() { return pGlobalNowZone ? AuctionMarketOfZone(static_cast<int>(pGlobalNowZone->ZoneNo)) : 0; }

// ---- the main window ----------------------------------------------------------------------------

RoWndAuctionMain::RoWndAuctionMain() {
  // The generic lambda takes the class from the pointer's own type, so one line per global is
  // enough. A window that already exists is kept, and a failed allocation leaves null.
  auto make = [](auto*& global) {
    using T = std::remove_reference_t<decltype(*global)>;
    if (!global) global = new (std::nothrow) T;
  };
  make(g_pRoWndAuctionSub);
  make(g_pRoWndAuctionMenuWep);
  make(g_pRoWndAuctionMenuBullet);
  make(g_pRoWndAuctionMenuArm);
  make(g_pRoWndAuctionMenuMgc);
  make(g_pRoWndAuctionMenuMat);
  make(g_pRoWndAuctionMenuFood);
  make(g_pRoWndAuctionMenuDish);
  make(g_pRoWndAuctionMenuEtc);
  make(g_pRoWndAuctionItem);
  make(g_pRoWndAuctionHistory);
  make(g_pRoWndAuctionMarket);
  make(g_pRoWndAuctionOwn);
  make(g_pRoWndAuctionWepSort);
  make(g_pRoWndAuctionArmSort);
  make(g_pItemCtrlAuction);
}

RoWndAuctionMain::~RoWndAuctionMain() {
  // The main menu goes first, because OnDestroyPrimitive reaches into the child windows that are
  // freed just below.
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 0);
  drop(g_pRoWndAuctionSub);
  drop(g_pRoWndAuctionMenuWep);
  drop(g_pRoWndAuctionMenuBullet);
  drop(g_pRoWndAuctionMenuArm);
  drop(g_pRoWndAuctionMenuMgc);
  drop(g_pRoWndAuctionMenuMat);
  drop(g_pRoWndAuctionMenuFood);
  drop(g_pRoWndAuctionMenuDish);
  drop(g_pRoWndAuctionMenuEtc);
  drop(g_pRoWndAuctionItem);
  drop(g_pRoWndAuctionHistory);
  drop(g_pRoWndAuctionMarket);
  drop(g_pRoWndAuctionOwn);
  drop(g_pRoWndAuctionWepSort);
  drop(g_pRoWndAuctionArmSort);
  // These two are not menu windows, so they are deleted directly and not through drop.
  delete g_pItemCtrlAuction;
  g_pItemCtrlAuction = nullptr;
  delete g_pAuctionFee;
  g_pAuctionFee = nullptr;
  // Cleared only when it points at this object, so the end of another instance leaves the
  // registered one alone.
  if (g_pRoWndAuctionMain == this) g_pRoWndAuctionMain = nullptr;
  ReleaseInstance();
}

int RoWndAuctionMain::Open() {
  if (ShopOpenRefused()) return 0;
  // The position is kept because OnDrawCalc measures from it how far the player has walked. If it
  // cannot be read, the window does not open and the result is 0.
  if (!ShopOwnPosition(m_pos)) return 0;
  g_DuMenuMng.CreateDrawMenu(kAuctionMainMenuId, 1, 0);
  return 1;
}

void RoWndAuctionMain::Close() { g_DuMenuMng.DestroyDrawMenu(kAuctionMainMenuId); }

void RoWndAuctionMain::OnInitialUpdatePrimitive() {
  m_closing = false;
  // Wiped at each opening, since a bid flag left over from an earlier visit would keep the list
  // from taking the OK key.
  g_Betted = 0;
  g_BetPrint = 0;
  SendAuction_work(-1);
  // Made on opening and freed on closing, so quoted fees last for one visit.
  if (!g_pAuctionFee) g_pAuctionFee = new (std::nothrow) RoAuctionFee;
}

void RoWndAuctionMain::OnDrawCalc(char) {
  // Walking too far from the stored position closes the whole set. The return matters, as the menu
  // has just been destroyed; OnDestroyPrimitive prints a waiting result itself.
  if (ShopWalkedAway(m_pos, kWalkAway) && m_pParentMCD) {
    g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  PrintAuctionResult(0);
}

// Button 1 opens the categories, button 2 opens the inventory with the auction controller, where
// an item is picked for sale, and button 3 requests the auction information. No window opens here
// for button 3; a request that cannot go out beeps.
void RoWndAuctionMain::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  switch (button) {
    case 1:
      g_DuMenuMng.CreateDrawMenu(kAuctionSubMenuId, 1, 0);
      break;
    case 2:
      title(VmStrGet(kPageTitle, kTitleAuction));
      if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlAuction);
      break;
    case 3:
      if (!SendAuction_Info()) beep();
      break;
    default:
      break;
  }
}

void RoWndAuctionMain::OnDestroyPrimitive() {
  m_closing = true;
  // Forced, because the main window's draws count the delay down and they end here; a waiting
  // result would otherwise go unreported.
  PrintAuctionResult(1);
  if (ObHelpMes* h = helpMes()) h->ResetLoadMes(kAnimationBit);
  if (g_pDuMoneyCtrl && g_pDuMoneyCtrl->IsDrawWindow()) g_pDuMoneyCtrl->Close(-1);
  g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
  g_DuMenuMng.DestroyDrawMenu(kShopSellYnMenuId);
  if (g_pRoWndYesno && g_pRoWndYesno->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(g_pRoWndYesno->m_pParentMCD, 0);
  if (g_pRoWndItem) g_pRoWndItem->Close();
  // Must come before the history menu is destroyed in the loop below: with 0 or 1 still set, the
  // history's CloseWindow would open the item list again in the middle of closing.
  if (g_pRoWndAuctionHistory) g_pRoWndAuctionHistory->m_retmode = -1;
  if (g_pRoWndAuctionItem) g_pRoWndAuctionItem->ClearAllCache();
  for (const char* id : {kAuctionSubMenuId, kAuctionWepMenuId, kAuctionBulletMenuId, kAuctionArmMenuId,
                         kAuctionMgcMenuId, kAuctionMatMenuId, kAuctionFoodMenuId, kAuctionDishMenuId,
                         kAuctionEtcMenuId, kAuctionItemMenuId, kAuctionHistoryMenuId, kAuctionMarketMenuId,
                         kAuctionOwnMenuId, kAuctionWepSortMenuId, kAuctionArmSortMenuId})
    g_DuMenuMng.DestroyDrawMenu(id);
  delete g_pAuctionFee;
  // RecvAuctionFee tests this pointer, so a fee answer that arrives after closing is dropped.
  g_pAuctionFee = nullptr;
  m_closing = false;
}

// ---- the category menus ---------------------------------------------------------------------

void RoWndAuctionMenuEq::OnActive(unsigned char active) {
  // Returning to a category menu forgets the remembered row, so the next list does not pick up the
  // place of the last one.
  if (active && g_pRoWndAuctionItem) g_pRoWndAuctionItem->m_lastcur = 0;
}

// The common gate of the category menus: only the OK key passes, and a running search turns it
// away with a beep. The OnOK of each menu can therefore count on an existing list and a free
// search.
void RoWndAuctionMenuEq::OnKeyDown(short key, short button) {
  if (!g_pRoWndAuctionItem || key != kKeyOk) return;
  if (IsSearchBusy()) {
    beep();
    return;
  }
  OnOK(button);
}

void AuctionCategoryQuery(u8 category, bool foodSort) {
  RoWndAuctionItem* list = g_pRoWndAuctionItem;
  if (!list) return;
  TzWCaAuctionQInfo* q = &list->m_aucinfo;
  if (pGlobalNowZone) {
    // The reset has to come first, so conditions from an earlier refinement do not carry over; the
    // market, category and sort order are then written into the fresh query.
    list->InitAucInfo();
    TzWCaSetAuctionMarket(q, static_cast<u8>(AuctionCurrentMarket()));
  }
  TzWCaSetAuctionCategory(q, category);
  if (foodSort) TzWCaSetItemQuerySort(q, kFoodSortKey, 0);
  list->Open(0, 0);
}

void RoWndAuctionSub::OnOK(short button) {
  // Buttons 4, 5 and 8 have no menu of their own and query at once; the others from 1 to 9 open a
  // further menu.
  switch (button) {
    case 1: g_DuMenuMng.CreateDrawMenu(kAuctionWepMenuId, 1, 0); break;
    case 2: g_DuMenuMng.CreateDrawMenu(kAuctionArmMenuId, 1, 0); break;
    case 3: g_DuMenuMng.CreateDrawMenu(kAuctionMgcMenuId, 1, 0); break;
    case 4: AuctionCategoryQuery(33, false); break;
    case 5: AuctionCategoryQuery(34, false); break;
    case 6: g_DuMenuMng.CreateDrawMenu(kAuctionMatMenuId, 1, 0); break;
    case 7: g_DuMenuMng.CreateDrawMenu(kAuctionFoodMenuId, 1, 0); break;
    case 8: AuctionCategoryQuery(35, false); break;
    case 9: g_DuMenuMng.CreateDrawMenu(kAuctionEtcMenuId, 1, 0); break;
    default: break;
  }
}

// Turns button numbers, which start at 1, into table entries, which start at 0: button 3 reads
// Table[2]. When More is not 0, that button opens the menu MoreId and its table entry is skipped.
// For weapons More is 15, so buttons 1 to 14 query and 15 opens the bullets; for food, button 1
// opens the dishes and buttons 2 and 3 query. The range test keeps other buttons away from the
// table.
template <const u8* Table, int Size, int More, const char* MoreId, bool FoodSort>
void RoWndAuctionLeafMenu<Table, Size, More, MoreId, FoodSort>::OnOK(short button) {
  if constexpr (More != 0) {
    if (button == More) {
      g_DuMenuMng.CreateDrawMenu(MoreId, 1, 0);
      return;
    }
  }
  if (button < 1 || button > Size) return;
  AuctionCategoryQuery(Table[button - 1], FoodSort);
}

// OnOK is defined in this source file, so each menu type needs its explicit instantiation here for
// other files to link against it. Size must not exceed the length of the table.
template class RoWndAuctionLeafMenu<AucWepCateTbl, 15, 15, kAuctionBulletMenuId, false>;
template class RoWndAuctionLeafMenu<AucBulletCateTbl, 3, 0, nullptr, false>;
template class RoWndAuctionLeafMenu<AucArmCateTbl, 11, 0, nullptr, false>;
template class RoWndAuctionLeafMenu<AucMgcCateTbl, 5, 0, nullptr, false>;
template class RoWndAuctionLeafMenu<AucMatCateTbl, 7, 0, nullptr, false>;
template class RoWndAuctionLeafMenu<AucFoodCateTbl, 3, 1, kAuctionDishMenuId, true>;
template class RoWndAuctionLeafMenu<AucDishCateTbl, 7, 0, nullptr, true>;
template class RoWndAuctionLeafMenu<AucEtcCateTbl, 5, 0, nullptr, false>;

namespace {

// One refining condition by button (2 to 6); the menu closes only when the query went out.
void refine(short button, u32 key2, int order2, u32 key3, int order3, const char* menuId) {
  RoWndAuctionItem* list = g_pRoWndAuctionItem;
  if (!list) return;
  // Works on the query the list last used, so the category and market stay and only one condition
  // is added or replaced.
  TzWCaAuctionQInfo* q = &list->m_aucinfo;
  switch (button) {
    case 2: TzWCaSetItemQuerySort(q, key2, order2); break;
    case 3: TzWCaSetItemQuerySort(q, key3, order3); break;
    case 4: TzWCaSetItemQuerySort(q, 2, -1); break;
    case 5:
      // The main job is known only once the status data is ready. Until then the beep and the
      // return leave both the query and the menu as they were.
      if (!status_data.RdyFlag) {
        beep();
        return;
      }
      TzWCaSetItemQueryValueWithSort(q, 4, status_data.mjob_no, 0, 0);
      break;
    case 6: {
      const VmAtelBuff* own = pGlobalNowZone ? AtelBuffAt(pGlobalNowZone->ActIndex) : nullptr;
      if (!own) {
        beep();
        return;
      }
      TzWCaSetItemQueryValueWithSort(q, 3, own->race, 0, 0);
      break;
    }
    default:
      break;
  }
  // Reached by an unlisted button too, which then searches again with the query unchanged. Only
  // the two beeping paths skip it.
  list->Open(0, 0);
  g_DuMenuMng.DestroyDrawMenu(menuId);
}

}  // namespace

// The two sort menus differ only in the keys and orders behind buttons 2 and 3; buttons 4 to 6 act
// the same in both.
void RoWndAuctionWepSort::OnOK(short button) { refine(button, 5, -1, 6, 0, kAuctionWepSortMenuId); }
void RoWndAuctionArmSort::OnOK(short button) { refine(button, 7, -1, 8, -1, kAuctionArmSortMenuId); }

// ---- the item list --------------------------------------------------------------------------------

RoWndAuctionItem::RoWndAuctionItem() : RoWndSearchList(0) {}

RoWndAuctionItem::~RoWndAuctionItem() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 0);
  // Detaches the list from m_ownitem before the array is freed, so the base class is not left
  // pointing at deleted rows.
  SetItem(nullptr, 0);
  delete[] m_ownitem;
  delete[] m_ownuser;
  ReleaseInstance();
}

// Mode 0 only starts the search, fresh (kind 4) or repeated (kind 7). Mode 1 needs no search: it
// builds the own listings from the zone's slots and opens the window at once, provided the main
// window is live. Other modes do nothing more than store the mode.
void RoWndAuctionItem::Open(int mode, char again) {
  m_mode = static_cast<char>(mode);
  if (mode == 0) {
    OpenSearch(again ? 7 : 4, &m_aucinfo, 0, 1);
    return;
  }
  if (mode != 1 || !mainLive()) return;
  // Cleared at each opening, so MakeListOwn asks once more about every slot that needs a check.
  std::memset(m_owncheck, 0, sizeof m_owncheck);
  QeMenuShapeFile* res = GetMenuRes(4);
  // Entry 0 is a filler because market numbers start at 1: market 2 takes shape 75.
  static constexpr int kShapes[5] = {0, 73, 75, 74, 104};
  for (int i = 1; i <= 4; ++i) m_market[i] = res ? DuShapeOf(res, kShapes[i]) : nullptr;
  title(VmStrGet(kPageTitle, kTitleAuction));
  MakeListOwn();
  OpenWindow();
}

void RoWndAuctionItem::OpenWindow() {
  SetLine(10);
  m_column = 6;
  m_offset = roauctionitemoffset;
  m_h = 18;
  m_dx = 0;
  m_dy = 4;
  if (g_pDuItemInfo) g_pDuItemInfo->Open(0, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kAuctionItemMenuId, 1, 0);
  // Holds the OK key off until the rows are complete: EndLine sets it after a search, and
  // MakeListOwn, run from OnCalc, sets it for the own listings.
  m_lastcurok = 0;
}

void RoWndAuctionItem::CloseWindow() {
  // Remembers both the row and its item, since EndLine needs the pair to decide whether the cursor
  // may return. The own listings are not remembered.
  if (m_mode == 0 && m_listmax > 0) {
    if (_RO_SEARCH_DATA* d = marketRow()) m_lastitem = static_cast<s16>(d->item.itemNo);
    m_lastcur = static_cast<s16>(GetCurPos());
  }
  g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
  for (const char* id : {kAuctionItemMenuId, kAuctionMarketMenuId, kAuctionOwnMenuId, kAuctionWepSortMenuId,
                         kAuctionArmSortMenuId})
    g_DuMenuMng.DestroyDrawMenu(id);
  // Detached only when the own rows are the ones on display, and before they are freed; otherwise
  // the list would go on using deleted memory.
  if (m_list == m_ownitem) SetItem(nullptr, 0);
  delete[] m_ownitem;
  m_ownitem = nullptr;
  delete[] m_ownuser;
  m_ownuser = nullptr;
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kLineSlot);
}

// A single item shows `count`; a stack shows `countStack` together with the stack cell and its own
// name colour. Rows of another type get the icon alone.
int RoWndAuctionItem::EditLine(RoWndListItem* row, _RO_SEARCH_DATA* d) {
  if (d->type == 2) {
    row->Set(3, kCellCount, data(static_cast<u32>(d->item.count)), kNormal);
    row->Set(1, kCellNameEquip, data(d->item.itemNo), kNormal);
  } else if (d->type == 3) {
    row->Set(3, kCellCount, data(static_cast<u32>(d->item.countStack)), kNormal);
    row->Set(2, kCellStack, data(d->item.itemNo), kNormal);
    row->Set(1, kCellName, data(d->item.itemNo), kStackName);
  }
  row->Set(0, kCellIcon, data(d->item.itemNo), kNormal);
  return 1;
}

void RoWndAuctionItem::EndLine() {
  // The cursor returns only if the remembered row still holds the remembered item: with row 4 and
  // item 100 saved, a list whose row 4 now shows item 200 is left alone. The range test covers a
  // list that has become shorter. The item is saved signed, so it is cast back before comparing;
  // 40000 is stored as -25536.
  if (m_mode == 0 && m_lastcur >= 0 && m_lastcur < m_listmax && m_list) {
    const auto* d = static_cast<const _RO_SEARCH_DATA*>(m_list[m_lastcur].m_user);
    if (d && (d->type == 2 || d->type == 3) && d->item.itemNo == static_cast<u16>(m_lastitem)) SetCurPos(m_lastcur, 0);
  }
  m_lastcurok = 1;
}

// Row and slot differ, because empty slots and bids get no row: if only slots 0 and 3 are
// listings, row 1 gives slot 3. The slot is unpacked from m_user, where MakeListOwn put it. In
// market mode, without rows or with the cursor outside them, the answer is -1.
int RoWndAuctionItem::OwnSlotAtCursor() {
  if (m_mode != 1 || !m_ownitem) return -1;
  const int pos = GetCurPos();
  if (pos < 0 || pos >= m_ownmax) return -1;
  return static_cast<int>(reinterpret_cast<uintptr_t>(m_ownitem[pos].m_user));
}

void RoWndAuctionItem::showCursorItem(char active) {
  CDuItemInfo* info = g_pDuItemInfo;
  if (!info) return;
  if (!info->IsDrawWindow()) info->Open(0, 1, 0);
  // An inactive list still keeps the info window open, but leaves the item shown in it alone. Once
  // active, a cursor on nothing sets item 0.
  if (!active) return;
  u16 itemNo = 0;
  if (m_mode == 1) {
    if (const GP_AUC_BOX* b = boxSlot(OwnSlotAtCursor())) itemNo = b->ItemNo;
  } else if (m_listmax > 0) {
    if (const _RO_SEARCH_DATA* d = marketRow()) itemNo = d->item.itemNo;
  }
  info->SetItemInfo(itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
}

void RoWndAuctionItem::OnCalc(char active) {
  // Rebuilt at each pass, because the slots in the zone data change as answers arrive. The market
  // rows stay as the search delivered them.
  if (m_mode == 1) MakeListOwn();
  showCursorItem(active);
}

char RoWndAuctionItem::OnKeyOK(short) {
  if (!m_lastcurok) {
    beep();
    return 1;
  }
  showCursorItem(1);
  // One bid at a time: there is a single set of globals for a bid and its result, so a second one
  // would overwrite the first.
  if (g_Betted) {
    addErr(kErrBetWaiting);
    return 0;
  }
  if (m_mode == 0) {
    if (marketRow()) g_DuMenuMng.CreateDrawMenu(kAuctionMarketMenuId, 1, 0);
    return 1;
  }
  const int slot = OwnSlotAtCursor();
  const GP_AUC_BOX* b = boxSlot(slot);
  if (!b) {
    beep();
    return 1;
  }
  // A running listing opens its menu. A sold or returned one is announced and its slot is then
  // cleared for new use, while the states still pending do nothing.
  switch (b->Stat) {
    case auc_stat::LOTIN_DONE:
      g_DuMenuMng.CreateDrawMenu(kAuctionOwnMenuId, 1, 0);
      break;
    case auc_stat::SOLDOUT:
    case auc_stat::SOLD_POST:
    case auc_stat::SOLD_POST_CHKED:
      sysMessage(kSysSold, b->ItemNo, nullptr);
      SendAuction_Clear(slot);
      break;
    case auc_stat::SENDBACK:
    case auc_stat::BACK_POST:
    case auc_stat::BACK_POST_CHKED:
      sysMessage(kSysBack, b->ItemNo, nullptr);
      SendAuction_Clear(slot);
      break;
    default:
      break;
  }
  return 1;
}

void RoWndAuctionItem::DrawStr(short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

void RoWndAuctionItem::DrawStrLimited(short, short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

void RoWndAuctionItem::MakeListOwn() {
  if (!pGlobalNowZone) return;
  // Allocated once and reused until CloseWindow frees it. Each slot can add a row, so kOwnRows
  // must not be smaller than kGcAucBoxNum.
  if (!m_ownitem) m_ownitem = new (std::nothrow) RoWndListItem[kOwnRows];
  if (!m_ownitem) return;
  const char* frameHelp = nullptr;
  if (m_pParentMCD && IsDrawWindow())
    if (CDuDrawCtrlFrame* f = m_pParentMCD->GetDrawCtrlFrame())
      frameHelp = f->m_pUserHelpMsg ? f->m_pUserHelpMsg : f->m_pHelpMsg;
  const int market = AuctionCurrentMarket();
  m_ownmax = 0;
  for (int slot = 0; slot < kGcAucBoxNum; ++slot) {
    const GP_AUC_BOX& b = pGlobalNowZone->AucSys.AucBoxCli[slot];
    // Empty slots and slots that hold a bid are not listings and get no row.
    if (b.Stat == auc_stat::NONE || b.Stat == auc_stat::BID_SET || b.Stat == auc_stat::BID_GOING) continue;
    const bool check = b.Stat == auc_stat::BACK_POST || b.Stat == auc_stat::SOLD_POST ||
                       b.Stat == auc_stat::SOLDOUT_PEND || b.Stat == auc_stat::SENDBACK_PEND ||
                       b.Stat == auc_stat::LOTIN_DONE;
    // The mark is set only when the request was accepted, so a refused one is tried again at the
    // next pass, while an accepted one is not repeated in each pass.
    if (!m_owncheck[slot] && check && SendAuction_LotCheck(slot)) m_owncheck[slot] = 1;
    u32 colour = kGrey;
    const char* rowHelp = frameHelp;
    switch (b.Stat) {
      case auc_stat::BACK_POST_CHKED:
      case auc_stat::BACK_POST: colour = kPicked; rowHelp = VmStrGet(kPageHelp, 65); break;
      case auc_stat::SENDBACK_PEND: colour = kGrey; rowHelp = VmStrGet(kPageHelp, 61); break;
      case auc_stat::SENDBACK: colour = kPicked; rowHelp = VmStrGet(kPageHelp, 63); break;
      case auc_stat::SOLD_POST_CHKED:
      case auc_stat::SOLD_POST: colour = kUsable; rowHelp = VmStrGet(kPageHelp, 64); break;
      case auc_stat::SOLDOUT_PEND: colour = kGrey; rowHelp = VmStrGet(kPageHelp, 60); break;
      case auc_stat::SOLDOUT: colour = kUsable; rowHelp = VmStrGet(kPageHelp, 62); break;
      // A listing in another market stays grey, in line with RoWndAuctionOwn, which disables its
      // buttons there.
      case auc_stat::LOTIN_DONE: colour = static_cast<int>(b.MarketNo) == market ? kEquipped : kGrey; break;
      default: break;
    }
    RoWndListItem& row = m_ownitem[m_ownmax];
    // The row still holds the cells of the last pass; without the reset a stack mark or market
    // icon could stay behind from another listing.
    row = RoWndListItem();
    row.Set(0, kCellIcon, data(b.ItemNo), kNormal);
    // The money cell takes the price plus one, as in the price history: 1000 is passed as 1001. A
    // price of 0 thus becomes 1 and not a null pointer.
    row.Set(3, kCellMoney, data(b.Price + 1), kNormal);
    row.Set(1, kCellName, data(b.ItemNo), colour);
    if (b.ItemQuantity != 1) row.Set(2, kCellStack, data(b.ItemNo), kNormal);
    // The icons cover the markets 1 to 4; a market outside them draws no icon.
    if (b.MarketNo >= 1 && b.MarketNo <= 4 && m_market[b.MarketNo])
      row.Set(5, kCellShape, m_market[b.MarketNo], kNormal);
    row.m_help = const_cast<char*>(rowHelp);
    // Keeps the slot number for OwnSlotAtCursor, since the row number alone does not give it.
    row.m_user = reinterpret_cast<void*>(static_cast<uintptr_t>(slot));
    ++m_ownmax;
  }
  // Set again in each pass because the number of rows may have changed. When it is 0, the list
  // shows a text in place of rows.
  SetItem(m_ownitem, m_ownmax);
  if (m_ownmax == 0) {
    m_defstr = const_cast<char*>(VmStrGet(kPageErr, 105));
    m_defx = 32;
    m_defy = 24;
  } else {
    m_defstr = nullptr;
  }
  m_lastcurok = 1;
  m_reload = 0;
}

// ---- the price history ----------------------------------------------------------------------------

void RoWndAuctionHistory::OpenWindow() {
  SetLine(10);
  m_column = 5;
  m_offset = roauctionhisoffset;
  m_h = 18;
  m_dx = 0;
  m_dy = 4;
  if (g_pDuItemInfo) g_pDuItemInfo->Open(0, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kAuctionHistoryMenuId, 1, 0);
}

void RoWndAuctionHistory::CloseWindow() {
  g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
  g_DuMenuMng.DestroyDrawMenu(kAuctionHistoryMenuId);
  g_DuMenuMng.DestroyDrawMenu(kAuctionMarketMenuId);
  // A history opened from the item list goes back to it. The second argument 1 makes a market list
  // repeat its search (kind 7) instead of starting a fresh one.
  if (m_retmode >= 0 && g_pRoWndAuctionItem) {
    const int mode = m_retmode;
    m_retmode = -1;  // the list reopens once, not again from its own closing
    g_pRoWndAuctionItem->Open(mode, 1);
  }
}

void RoWndAuctionHistory::OnCalc(char active) {
  CDuItemInfo* info = g_pDuItemInfo;
  if (!info) return;
  if (!info->IsDrawWindow()) info->Open(0, 1, 0);
  // The item comes from the window and not from the row, because all rows are sales of the one
  // item the history was started for.
  if (active) info->SetItemInfo(m_itemno, 0, SAVE_ITEM_CATEGORY_PROPERTY);
}

int RoWndAuctionHistory::EditLine(RoWndListItem* row, _RO_SEARCH_DATA* d) {
  // Other players' names: bounded and without markup before they are drawn.
  scrubName(d->his.his.seller);
  scrubName(d->his.his.buyer);
  // The two player cells below are given pointers into `d` itself, so the search data has to stay
  // valid as long as the row is drawn.
  row->Set(0, kCellTime, data(d->his.his.sTime), kNormal);
  row->Set(1, kCellPlayer, d->his.his.seller, kNormal);
  row->Set(2, kCellText, const_cast<char*>(VmStrGet(kPageMsg, 59)), kNormal);
  row->Set(3, kCellPlayer, d->his.his.buyer, kNormal);
  row->Set(4, kCellMoney, data(d->his.his.price + 1), kNormal);
  return 1;
}

// ---- the row menu and bids ------------------------------------------------------------------------

void RoWndAuctionMarket::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  const _RO_SEARCH_DATA* d = marketRow();
  // The refine button, 3, is for armour and for weapons whose skill is not kSkillNoRefine. It also
  // stays off when the item's data cannot be loaded.
  bool refinable = false;
  if (d) {
    if (const DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(d->item.itemNo) : nullptr)
      refinable = bin->m_Kind == kKindArmor || (bin->m_Kind == kKindWeapon && bin->m_UseSkill != kSkillNoRefine);
  }
  if (c && !refinable) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 3);
  // Notes whether anything is on sale in this row. OnDrawCalc needs it, so that it does not switch
  // the bid button back on for a row with a count of 0.
  m_bet = d && ((d->type == 2 && d->item.count != 0) || (d->type == 3 && d->item.countStack != 0)) ? 1 : 0;
  if (c && !m_bet) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
}

void RoWndAuctionMarket::OnDrawCalc(char) {
  CDuMenuCtrlData* c = m_pParentMCD;
  if (!c) return;
  // Bidding is blocked while a result waits to be shown and comes back afterwards, but only for a
  // row that had something on sale.
  if (g_BetPrint) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
  else if (m_bet && c->GetButtonStatus(2) == DU_MENUCTRL_DISABLE) c->SetButtonStatus(DU_MENUCTRL_ENABLE, 2);
}

void RoWndAuctionMarket::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  _RO_SEARCH_DATA* d = marketRow();
  if (!d) return;
  // Copied now, because startHistory closes the list that `d` belongs to.
  const u16 itemNo = d->item.itemNo;
  switch (button) {
    case 1:
      // When the history cannot start, the return leaves this menu open for another choice.
      if (!startHistory(itemNo, d->type == 3, 0)) return;
      break;
    case 2:
      // The row goes along as the user pointer and is read in BetCallBack, so it must still be
      // loaded when the price has been entered.
      if (g_pDuMoneyCtrl) g_pDuMoneyCtrl->Open(0, 0, BetCallBack, d);
      g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
      if (g_pDuItemInfo) g_pDuItemInfo->Open(2, 0, d->type == 3 ? 1 : 0);
      break;
    case 3: {
      CDuItemDataMenber* def = ShopLoadedDef(itemNo);
      if (!def) return;
      if (def->Kind() == kKindArmor) g_DuMenuMng.CreateDrawMenu(kAuctionArmSortMenuId, 1, 0);
      else if (def->Kind() == kKindWeapon) g_DuMenuMng.CreateDrawMenu(kAuctionWepSortMenuId, 1, 0);
      break;
    }
    default:
      break;
  }
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

// Takes the price from the money window. Zero or less, or no row, means that there is no bid: the
// info window is put back and the money window closed. Otherwise the bid is stored in globals and
// the yes/no dialog opens; the money window then stays until BetYnCallBack closes it.
void BetCallBack(int price, void* row) {
  auto* d = static_cast<_RO_SEARCH_DATA*>(row);
  if (price <= 0 || !d) {
    reopenInfo();
    g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
    return;
  }
  g_BetPrice = price;
  g_BetCount = d->type == 3 ? 0 : 1;
  const u16 itemNo = d->item.itemNo;
  const char* money = RoGetMoneyString(price, 0);
  if (CDuItemDataMenber* def = ShopLoadedDef(itemNo)) {
    // The plural name needs both an item that can stack and a row that sells a stack; a single
    // piece of a stackable item keeps the singular name.
    const char* name = def->StackMax() >= 2 && d->type == 3 ? def->GetLongItemsName() : def->GetLongItemName();
    VmStrSnprintfStr(betstr1, sizeof betstr1, kPageFmt, 30, 2, name, money);
  } else {
    // Without the item's data there is no name to show, so another format asks with the price
    // alone.
    VmStrSnprintfStr(betstr1, sizeof betstr1, kPageFmt, 44, 1, money);
  }
  if (g_pRoWndYesno)
    g_pRoWndYesno->Open(BetYnCallBack, reinterpret_cast<void*>(static_cast<uintptr_t>(itemNo)), betstr1, 0,
                        VmStrGet(kPageTitle, kTitleAuction), 1);
}

void BetYnCallBack(void* itemNo, char yes) {
  if (yes) {
    int slot = -1;
    // The test on `slot` ends the loop at the first empty slot: with 0 and 1 taken it stops at 2.
    // A bid may use any slot, whereas a listing is limited to the first seven.
    for (int i = 0; i < kGcAucBoxNum && slot < 0; ++i)
      if (const GP_AUC_BOX* b = boxSlot(i); b && b->Stat == auc_stat::NONE) slot = i;
    if (slot < 0) {
      addErr(kErrNoBidSlot);
    } else {
      SendAuction_Bid(slot, static_cast<int>(reinterpret_cast<uintptr_t>(itemNo)), g_BetPrice, g_BetCount);
      // Set together with the loading sign: the flag ends when the result arrives, the sign only
      // when PrintAuctionResult runs.
      g_Betted = 1;
      if (ObHelpMes* h = helpMes()) h->SetLoadMes(kAnimationBit);
    }
  }
  reopenInfo();
  g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
}

void RecvAuctionResult(GP_GAME* answer) {
  // Everything below is read from fixed offsets, the result at byte 6, the price at 8 and the item
  // at 12, so a shorter record is dropped before any of them is touched.
  if (!answer || answer->Size() < kAucSize) return;
  const u8* b = answer->bytes();
  // Signed on purpose: the refusals are negative, and -27 arrives as the byte 229.
  const auto result = static_cast<s8>(b[kAucResult]);
  const u32 price = le::load32(b + kAucParam);
  const u16 itemNo = le::load16(b + kAucParam + 4);
  // 1 is a win, -27 and -28 are refusals, and 2 becomes 0, which ends the waiting without a
  // message. Every other value counts as lost.
  g_BetResult = result == -27 || result == -28 ? 3 : result == 2 ? 0 : result == 1 ? 1 : 2;
  g_Betted = 0;
  g_BetPrint = 1;
  g_BetResItem = itemNo;
  g_BetResPrice = static_cast<s32>(price);
  // The delay varies with the bid: the 32-bit product, 180 to 299 ticks.
  g_BetResTime = static_cast<s16>(static_cast<u32>(itemNo) * price % 120u + 180u);
  // A live main window counts the delay down in its OnDrawCalc. Without one nothing would, so the
  // result is printed at once.
  if (mainLive()) return;
  PrintAuctionResult(1);
}

void PrintAuctionResult(char force) {
  if (!g_BetPrint) return;
  g_BetResTime = static_cast<s16>(g_BetResTime - qedb.neck);
  // Prints when the time falls below zero: with a step of 1, a delay of 180 is over at the 181st
  // call. Force skips the waiting.
  if (!force && g_BetResTime >= 0) return;
  switch (g_BetResult) {
    case 1: sysMessage(kSysBidWon, g_BetResItem, RoGetMoneyString(g_BetResPrice, 0)); break;
    case 2: sysMessage(kSysBidLost, g_BetResItem, RoGetMoneyString(g_BetResPrice, 0)); break;
    case 3: addErr(kErrBidRefused); break;
    default: break;
  }
  if (ObHelpMes* h = helpMes()) h->ResetLoadMes(kAnimationBit);
  g_BetPrint = 0;
}

// ---- the fee table and listing an item -----------------------------------------------------------

RoAuctionFee::RoAuctionFee() {
  // -1 means that no fee has been asked for, -2 that the question is out, and 0 or more is the fee
  // itself. The entries are indexed by ItemIndex, not by the position in the list.
  for (s32& f : m_fee) f = -1;
}

// Gives the quote to each inventory entry it fits: single items when `single` is 1, full stacks
// when it is 0. With a maximum of 12 and entries of 12, 5 and 1, a quote for stacks reaches only
// the 12. Item 0 is ignored.
void RoAuctionFee::SetFee(unsigned short itemNo, int fee, int single) {
  if (itemNo == 0 || !g_pUgItemProperty) return;
  for (int p = 0; p < kSlots; ++p) {
    const GC_ITEM_DATA* item = g_pUgItemProperty->ItemGet(p);
    if (!item || item->Head.ItemNo != itemNo || item->Head.ItemIndex >= kSlots) continue;
    const DUITEM_BINDATA* bin = g_pDuItemData ? g_pDuItemData->LoadItemDataNow_NOICON(itemNo) : nullptr;
    if (!bin) continue;
    if ((single == 1 && item->Head.stack == 1) || (single == 0 && item->Head.stack == bin->m_StackMax))
      m_fee[item->Head.ItemIndex] = fee;
  }
}

void RecvAuctionFee(GP_GAME* answer) {
  if (!g_pAuctionFee || !answer || answer->Size() < kAucSize + 4) return;
  const u8* b = answer->bytes();
  const auto result = static_cast<s8>(b[kAucResult]);
  const u32 commission = le::load32(b + kAucParam);
  // The item number stands at byte 14 here, not at 12 as in a bid's result.
  const u16 itemNo = le::load16(b + kAucParam + 6);
  const u32 stacks = le::load32(b + kAucParam + 8);
  if (result == 1) {
    // The last value serves as `single`: 1 for one item, 0 for a full stack, the same code that
    // OnKey sends with the question.
    g_pAuctionFee->SetFee(itemNo, static_cast<int>(commission), static_cast<int>(stacks));
    return;
  }
  if (result == -13) addErr(kErrNoLotSlot);
  // After a failure all entries of the item go back to -1, so the next OK asks again; left at -2
  // they would go on waiting for an answer.
  if (itemNo == 0 || !g_pUgItemProperty) return;
  for (int p = 0; p < RoAuctionFee::kSlots; ++p) {
    const GC_ITEM_DATA* item = g_pUgItemProperty->ItemGet(p);
    if (item && item->Head.ItemNo == itemNo && item->Head.ItemIndex < RoAuctionFee::kSlots)
      g_pAuctionFee->m_fee[item->Head.ItemIndex] = -1;
  }
}

void RoWndItemCtrlAuction::OnCreate(CDuMenuCtrlData*) {
  m_select = 0;
  help(VmStrGet(kPageHelp, 54));
}

void RoWndItemCtrlAuction::OnDestroy(CDuMenuCtrlData*) { help(nullptr); }

u32 RoWndItemCtrlAuction::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return 0;
  // The order decides: what cannot be listed is grey even if it was picked, then comes the picked
  // item, and then an item whose fee is known. Without a fee table the rest look normal.
  if (ShopIsChatGroupItem(item->Head.ItemNo) || item->Head.LockFlg == kItemLockOnSale ||
      ShopIsEquipped(item->Head.ItemIndex) || (def && (def->Property() & kNoListProperty)))
    return kGrey;
  if (m_select && m_selectidx == item->Head.ItemIndex) return kPicked;
  if (!g_pAuctionFee) return kNormal;
  if (item->Head.ItemIndex < RoAuctionFee::kSlots && g_pAuctionFee->m_fee[item->Head.ItemIndex] >= 0) return kUsable;
  return kNormal;
}

// Listing takes two presses of OK. The first finds -1, asks for the fee and stores -2; once
// RecvAuctionFee has put, say, 500 there, the next press shows it and opens the price entry.
// Cancel closes the inventory.
void RoWndItemCtrlAuction::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyCancel) {
    if (g_pRoWndItem) g_pRoWndItem->Close();
    return;
  }
  if (key != kKeyOk || !item) return;
  CDuItemDataMenber* def = ShopLoadedDef(item->Head.ItemNo);
  if (!def) return;
  const u32 max = def->StackMax();
  const u32 stack = item->Head.stack;
  // Only one piece or a full stack can be listed: with a maximum of 12, stacks of 1 and 12 pass
  // and 5 is refused with a message.
  if (max >= 2 && stack != max && stack != 1) {
    char line[128];
    VmStrSnprintf(line, sizeof line, kPageFmt, 27, static_cast<int>(max));
    if (g_pMsgZurData) g_pMsgZurData->AddErrorString(line);
    beep();
    return;
  }
  const u8 index = item->Head.ItemIndex;
  s32 fee = -1;
  if (index < RoAuctionFee::kSlots && g_pAuctionFee) {
    fee = g_pAuctionFee->m_fee[index];
    if (fee == -1) {
      if (gcItemIndex(0, index)) {
        SendAuction_AskCommit(0, 0, item->Head.ItemNo, stack == 1 ? 1 : 0);
        // Marks the question as sent, so further presses only repeat the notice until the answer
        // replaces the mark.
        g_pAuctionFee->m_fee[index] = -2;
      }
      fee = -2;
    }
  }
  const s32 money = ShopMoney();
  if (fee == -2) {
    addMsg(kMesFeeAsked);
    click();
    return;
  }
  // Reached with -1 when there is no fee table or the index lies outside it.
  if (fee < 0) {
    beep();
    return;
  }
  char line[128];
  if (stack >= 2) VmStrSnprintf(line, sizeof line, kPageFmt, 29, static_cast<int>(stack), fee);
  else VmStrSnprintf(line, sizeof line, kPageFmt, 28, fee);
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(line);
  // Tested after the fee has been printed, so a player who cannot pay still sees the amount.
  if (money < fee) {
    addMsg(kMesNoMoney);
    beep();
    return;
  }
  // Marks the item for DispFilter; PriceCallBack clears it on a cancelled price and
  // PriceYnCallBack after the question.
  m_select = 1;
  m_selectidx = index;
  help(VmStrGet(kPageHelp, 55));
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  // Kept for PriceYnCallBack. The check above let only 1 or a full stack through, so 0 means a
  // whole stack.
  g_count = stack == 1 ? 1 : 0;
  if (g_pDuMoneyCtrl) g_pDuMoneyCtrl->Open(0, kPriceMax, PriceCallBack, item);
  click();
}

void PriceCallBack(int price, void* item) {
  // A price above 0 is stored and leads to the question; the item stays picked meanwhile. Zero or
  // less cancels, resets the price to -1 and releases the item. The money window closes on both
  // paths.
  if (price > 0) {
    g_price = price;
    if (g_pRoWndShopSellYn) g_pRoWndShopSellYn->Open(PriceYnCallBack, item, nullptr, 0, nullptr, 1);
    help(VmStrGet(kPageHelp, 56));
  } else {
    g_price = -1;
    help(nullptr);
    if (g_pItemCtrlAuction) g_pItemCtrlAuction->m_select = 0;
  }
  g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
}

void PriceYnCallBack(void* user, char yes) {
  auto* item = static_cast<GC_ITEM_DATA*>(user);
  int slot = -1;
  // Looks at slots 0 to 6 only and stops at the first empty one, unlike the search for a bid,
  // which covers the whole table.
  for (int i = 0; i < kListingSlots && slot < 0; ++i)
    if (const GP_AUC_BOX* b = boxSlot(i); b && b->Stat == auc_stat::NONE) slot = i;
  if (yes && slot >= 0 && item) {
    SendAuction_LotIn(slot, item->Head.ItemIndex, g_price, g_count);
    // The quote is used up with the listing, so whatever lies at this index later needs a new one.
    if (g_pAuctionFee && item->Head.ItemIndex < RoAuctionFee::kSlots) g_pAuctionFee->m_fee[item->Head.ItemIndex] = -1;
    if (g_pRoWndItem) g_pRoWndItem->Close();
  } else {
    if (slot < 0) addErr(kErrNoLotSlot);
    if (g_pRoWndItem && g_pRoWndItem->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(g_pRoWndItem, 0);
  }
  if (g_pItemCtrlAuction) g_pItemCtrlAuction->m_select = 0;
  help(nullptr);
}

// ---- the own-listing menu -------------------------------------------------------------------------

void RoWndAuctionOwn::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  const GP_AUC_BOX* b = g_pRoWndAuctionItem ? boxSlot(g_pRoWndAuctionItem->OwnSlotAtCursor()) : nullptr;
  // The cursor may stand on no listing, in which case the buttons stay as the menu set them.
  if (!c || !b) return;
  if (b->Stat != auc_stat::LOTIN_DONE) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
  // In another market neither the history nor the cancel button works, and the help text of button
  // 2 changes to match.
  if (static_cast<int>(b->MarketNo) != AuctionCurrentMarket()) {
    c->SetButtonStatus(DU_MENUCTRL_DISABLE, 1);
    c->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
    c->SetButtonHelpString(2, VmStrGet(kPageHelp, 68));
  } else {
    c->SetButtonHelpString(2, VmStrGet(kPageHelp, 67));
  }
}

void RoWndAuctionOwn::OnKeyDown(short key, short button) {
  if (key != kKeyOk || !g_pRoWndAuctionItem) return;
  const int slot = g_pRoWndAuctionItem->OwnSlotAtCursor();
  const GP_AUC_BOX* b = boxSlot(slot);
  if (!b) return;
  if (button == 1) {
    // Mode 1 brings the own listings back when the history closes; a quantity other than 1 asks
    // for the sales of stacks.
    startHistory(b->ItemNo, b->ItemQuantity != 1, 1);
  } else if (button == 2) {
    // The state is read again at the key press, because the slot may have changed since the menu
    // opened.
    if (b->Stat != auc_stat::LOTIN_DONE) beep();
    else if (g_pRoWndYesno)
      g_pRoWndYesno->Open(CancelYnCallBack, reinterpret_cast<void*>(static_cast<uintptr_t>(slot)),
                          VmStrGet(kPageMsg, 58), 0, nullptr, 1);
  }
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void CancelYnCallBack(void* slot, char yes) {
  if (!yes) return;
  SendAuction_LotCancel(static_cast<int>(reinterpret_cast<uintptr_t>(slot)));
  // Marks the own list as out of date; MakeListOwn clears the mark when it has rebuilt the rows.
  if (g_pRoWndAuctionItem) g_pRoWndAuctionItem->m_reload = 1;
}
