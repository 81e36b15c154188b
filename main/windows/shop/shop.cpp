/*
 * Runs the shop of a server character, from the packet that opens it to the confirmed purchase or
 * sale. RecvShopOpen brings up the menu, whose buttons hand RoWndShop a buy or a sell controller;
 * the window rebuilds its rows through that controller on each OnCalc and passes it OK and cancel.
 * An accepted OK opens the quantity window, whose callback opens a yes/no window, whose callback
 * sends the request. What has to survive between those steps lives in the controllers' m_select
 * and m_selectidx, in sellnum and in the callbacks' user pointer. A sale first needs a price,
 * which RecvShopSell files in the sell controller's table and closing the menu discards.
 */
#include "main/windows/shop/shop.h"

#include <new>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_shop.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_window.h"
#include "main/windows/item/money.h"
#include "main/windows/shop/bazaar.h"
#include "main/windows/shop/guild.h"
#include "main/windows/shop/shop_util.h"
#include "main/windows/status/equip.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/status_windows.h"

RoWndShop* g_pRoWndShop = nullptr;
RoWndShopMain* g_pRoWndShopMain = nullptr;
RoWndYesno* g_pRoWndShopBuyYn = nullptr;
RoWndYesno* g_pRoWndShopSellYn = nullptr;
RoWndShopBuyCtrl* g_pShopBuyCtrl = nullptr;
RoWndShopSellCtrl* g_pShopSellCtrl = nullptr;

s32 g_defwidth = -1;
// The last two offsets are starting values: OnCalc derives them again from the third one, the
// language and the width of the fourth column.
s16 roshop_offset[5] = {0, 18, 180, 240, 355};
s32 sellnum = -1;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kTitlePage = 13, kHelpPage = 14, kTitleShop = 12, kHelpBuy = 47, kHelpSell = 48;
constexpr int kLineSlot = 2;
constexpr int kErrFull = 127, kErrMsgRefused = 3;
constexpr u32 kRefusingProperty = 0x20000;
constexpr u32 kNoSaleProperty = 0x1000;
constexpr u16 kUseItemKind = 7;
// A squared distance, as ShopWalkedAway compares it without taking a root: 6 units.
constexpr float kWalkAway = 36.0f;
constexpr int kJapaneseExtra = 60, kOtherExtra = 78, kOtherWidth = 18;
// Record offsets: GP_SERV_SHOP_OPEN ShopListNum; GP_SERV_SHOP_SELL Price and the slot.
constexpr unsigned kOpenListNum = 4, kOpenSize = 6, kSellPrice = 4, kSellSlot = 8, kSellSize = 12;

uintptr_t word(u32 v) { return static_cast<uintptr_t>(v); }
// Carries a plain number in a row cell, whose value is a pointer; the result is not an address and
// must not be dereferenced.
void* data(u32 v) { return reinterpret_cast<void*>(word(v)); }

// The yes/no answer brings the list window to the front again, while it is open.
void listToFront() {
  if (g_pRoWndShop && g_pRoWndShop->m_pParentMCD && g_pRoWndShop->IsDrawWindow())
    g_DuMenuMng.ActiveDrawMenu(static_cast<CDuMenuPrimitive*>(g_pRoWndShop), 0);
}

// The user pointer holds the quantity itself, and the goods are named by the index OnOK left in
// m_selectidx, so that index has to stay as it is until the answer arrives. Either answer ends the
// choice.
void BuyYnCallBack(void* user, char yes) {
  const auto quantity = static_cast<u32>(reinterpret_cast<uintptr_t>(user));
  if (g_pShopBuyCtrl) {
    if (yes) gcShopBuyReqSet(g_pShopBuyCtrl->m_selectidx, quantity, 0);
    g_pShopBuyCtrl->m_select = 0;
  }
  listToFront();
}

// Second step of a purchase: a positive quantity moves on to the confirmation with m_select still
// set. Zero, a negative value or a missing confirmation window drops the choice.
void BuyCallBack(int quantity, void*) {
  if (quantity > 0 && g_pRoWndShopBuyYn) {
    g_pRoWndShopBuyYn->Open(BuyYnCallBack, reinterpret_cast<void*>(static_cast<uintptr_t>(quantity)), nullptr, 0,
                            nullptr, 1);
    return;
  }
  if (g_pShopBuyCtrl) g_pShopBuyCtrl->m_select = 0;
}

// The user pointer is occupied by the inventory record here, which is why the quantity travels in
// sellnum. The stack is read again at this moment, not taken from the time of the choice.
void SellYnCallBack(void* user, char yes) {
  auto* item = static_cast<GC_ITEM_DATA*>(user);
  // The stack may have shrunk since the quantity was chosen: then nothing is sent.
  if (yes && item && sellnum >= 0 && static_cast<u32>(sellnum) <= item->Head.stack) {
    // The request states slot and quantity; gcShopSellSet follows when the request was accepted,
    // so a failed one is not confirmed.
    if (gcShopSellReq(item->Head.ItemIndex, static_cast<u32>(sellnum))) gcShopSellSet();
  }
  if (g_pShopSellCtrl) g_pShopSellCtrl->m_select = 0;
  listToFront();
}

void SellCallBack(int quantity, void* user) {
  if (quantity > 0 && g_pRoWndShopSellYn) {
    // Stored before the confirmation opens, because SellYnCallBack reads it; the cancelled path
    // below puts it back to -1, which that callback rejects.
    sellnum = quantity;
    g_pRoWndShopSellYn->Open(SellYnCallBack, user, nullptr, 0, nullptr, 1);
    return;
  }
  sellnum = -1;
  if (g_pShopSellCtrl) g_pShopSellCtrl->m_select = 0;
}

void showInfo(const GC_ITEM_DATA* item) {
  CDuItemInfo* info = g_pDuItemInfo;
  if (!info) return;
  // An open window is also given a null item, so moving to a row without one reaches it; a closed
  // window is opened just for a real item.
  if (info->IsDrawWindow()) info->SetItemInfo(item, SAVE_ITEM_CATEGORY_PROPERTY);
  else if (item) info->OpenInfo(1, item->Head.ItemNo, item->Head.ItemIndex, SAVE_ITEM_CATEGORY_PROPERTY);
}

}  // namespace

// ---- shared pieces -------------------------------------------------------------------------------

bool ShopIsChatGroupItem(u16 itemNo) { return itemNo >= 513 && itemNo <= 515; }

// Null both for an unknown item and for one whose data is not loaded yet. As the lists are rebuilt
// continually, a name missing for that reason turns up in a later pass without further work.
CDuItemDataMenber* ShopLoadedDef(u16 itemNo) {
  if (!g_pDuItemData) return nullptr;
  CDuItemDataMenber* m = g_pDuItemData->GetItemDataMenber(itemNo);
  return m && g_pDuItemData->IsLoaded(m) ? m : nullptr;
}

// The test goes through a hook that may be unset; nothing counts as equipped then.
bool ShopIsEquipped(u8 slot) { return DuItemFamily().is_equipment && DuItemFamily().is_equipment(slot); }

// The order of the tests decides the colour: an item already worn is reported as such before the
// wearable test is reached. Equipment that is neither goes on to the kind test and normally ends
// as kShopNormal. A null definition is allowed.
u32 ShopBuyColour(u16 itemNo, CDuItemDataMenber* def) {
  if (!def) return kShopNormal;
  if (def->EquipLv() != 0 && g_pDuEquip) {
    if (g_pDuEquip->IsEquipmentNo(itemNo)) return kShopEquipped;
    if (g_pDuEquip->CanEquipment(def)) return kShopUsable;
  }
  if (def->Kind() != kUseItemKind) return kShopNormal;
  if (ObMenuMagicCheckHave(def->Name())) return kShopEquipped;
  if (!ObMenuMagicCheckUse(def->Name())) return kShopNormal;
  return kShopUsable;
}

// The item must not be null, but the definition may be: the property test is then skipped and the
// other three reasons for grey still apply.
u32 ShopSellBaseColour(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (ShopIsChatGroupItem(item->Head.ItemNo) || item->Head.LockFlg == kItemLockOnSale ||
      ShopIsEquipped(item->Head.ItemIndex) || (def && (def->Property() & kNoSaleProperty)))
    return kShopGrey;
  return kShopNormal;
}

void ShopPlayAnswer(int accepted) {
  const DuMenuSounds& se = DuGetMenuSounds();
  auto play = accepted ? se.click : se.beep;
  if (play) play();
}

// Reads 0 while there is no zone, so callers need no check of their own.
s32 ShopMoney() {
  const GC_ITEM_DATA* money = pGlobalNowZone ? gcItemIndex(0, 0) : nullptr;
  return money ? static_cast<s32>(money->Head.stack) : 0;
}

bool ShopOpenRefused() {
  const bool picking = g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack;
  if (!g_DuMenuMng.IsPropertyWindow(kRefusingProperty) && !picking) return false;
  if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(kErrMsgRefused);
  return true;
}

// Writes pos when it returns true and leaves it untouched otherwise. An actor index of 0 means
// that there is no own character to look up.
bool ShopOwnPosition(float (&pos)[3]) {
  const u16 act = pGlobalNowZone ? gcZoneActIndex() : 0;
  if (act == 0) return false;
  VmAtelBuff* own = AtelBuffAt(act);
  if (!own) return false;
  for (int i = 0; i < 3; ++i) pos[i] = own->pos[i];
  return true;
}

// Height is left out: x and z alone count. With a limit of 36, dx 4 and dz 5 give 41 and count as
// away, while exactly 6 units give 36 and do not. An unknown position reports false, so a shop is
// not closed for lack of one.
bool ShopWalkedAway(const float (&from)[3], float limitSquared) {
  float now[3];
  if (!ShopOwnPosition(now)) return false;
  const float dx = now[0] - from[0], dz = now[2] - from[2];
  return dx * dx + dz * dz > limitSquared;
}

// ---- the controller interface -------------------------------------------------------------------

RoWndShopCtrl::~RoWndShopCtrl() { delete[] m_item; }

// The pointer must become null as well, since Allocate does nothing while rows exist.
void RoWndShopCtrl::Clear() {
  delete[] m_item;
  m_item = nullptr;
}

// Keeps existing rows whatever their number, so a caller that wants a new size calls Clear first.
// Running out of memory leaves m_item null instead of throwing, and the list makers test for that.
void RoWndShopCtrl::Allocate(int count) {
  if (m_item || count <= 0) return;
  m_item = new (std::nothrow) RoWndListItem[static_cast<std::size_t>(count)];
}

// Takes m_user of the row as an inventory record. A controller that stores something else there
// has to override this, as the buy controller does with its index. A cursor past the last row
// shows a null item.
void RoWndShopCtrl::OnCalc(char, unsigned char cursor) {
  if (!g_pDuItemInfo) return;
  const GC_ITEM_DATA* item = nullptr;
  if (m_item && cursor < m_idx) item = static_cast<const GC_ITEM_DATA*>(m_item[cursor].m_user);
  showInfo(item);
}

// Needed after construction too: the member initialisers leave prices at 0, and RecvShopSell fills
// an entry only while its price is negative.
void RoShopSellData::Clear() {
  for (int i = 0; i < kEntries; ++i) {
    m_itemno[i] = 0;
    m_price[i] = -1;
  }
}

int RoShopSellData::SearchFree() const {
  for (int i = 0; i < kEntries; ++i)
    if (m_itemno[i] == 0) return i;
  return -1;
}

// Number 0 marks free entries and is therefore excluded from the match; asking for it gives -1.
// The price belongs to the item number, so several stacks of one item share it.
s32 RoShopSellData::PriceOf(u16 itemNo) const {
  for (int i = 0; i < kEntries; ++i)
    if (m_itemno[i] == itemNo && itemNo != 0) return m_price[i];
  return -1;
}

// ---- buying --------------------------------------------------------------------------------------

const char* RoWndShopBuyCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleShop); }
const char* RoWndShopBuyCtrl::GetHelp() { return VmStrGet(kHelpPage, kHelpBuy); }

// The row holds a shop table index, which is looked up afresh here; if that entry has gone, the
// description is left as it was.
void RoWndShopBuyCtrl::OnCalc(char, unsigned char cursor) {
  if (!g_pDuItemInfo || !m_item || cursor >= m_idx) return;
  GC_SHOP_ITEM* entry = nullptr;
  const auto index = static_cast<int>(reinterpret_cast<uintptr_t>(m_item[cursor].m_user));
  if (!gcShopItemList(&entry, index)) return;
  showInfo(&entry->Item);
}

void RoWndShopBuyCtrl::MakeList(RoWndList* list, int money) {
  // This frees rows the list may still hold, so each way out of the function hands the list new
  // rows or null through SetItem.
  Clear();
  m_idx = 0;
  m_max = m_buymax;
  if (m_max == 0) {
    list->SetItem(nullptr, 0);
    return;
  }
  Allocate(m_max);
  if (!m_item) {
    list->SetItem(nullptr, 0);
    return;
  }
  // However many goods the shop announced, the table has 16 entries.
  for (int i = 0; i < kGcShopItemNum && m_idx < m_max; ++i) {
    GC_SHOP_ITEM* e = nullptr;
    // Gaps in the shop table are skipped without using up a row, so row and table index can
    // differ: with entries 0 and 2 filled, row 1 stands for index 2.
    if (!gcShopItemList(&e, i)) continue;
    RoWndListItem& row = m_item[m_idx++];
    const u16 no = e->Item.Head.ItemNo;
    row.Set(0, kShopCellIconOfRecord, &e->Item, kShopNormal);
    // The cell takes the price plus one, as in the sell list, where a cell value of 0 stands for
    // an unknown price. A price of 100 goes in as 101.
    row.Set(2, kShopCellMoney, data(e->ItemPrice + 1),
            RoIsHaveItem(SAVE_ITEM_CATEGORY_PROPERTY, no) ? kShopCarried : kShopNormal);
    // The table index, not the row number; OnCalc and OnOK read it back.
    row.m_user = reinterpret_cast<void*>(static_cast<uintptr_t>(i));
    // Goods whose definition is still loading keep their row with icon and price but no name, and
    // OnOK refuses them.
    if (CDuItemDataMenber* def = ShopLoadedDef(no)) {
      const u32 colour = static_cast<u32>(money) < e->ItemPrice ? kShopGrey : DispFilter(&e->Item, def);
      row.Set(1, kShopCellText, const_cast<char*>(def->Name()), colour);
    }
  }
  list->SetItem(m_item, m_idx);
}

u32 RoWndShopBuyCtrl::DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  return ShopBuyColour(item ? item->Head.ItemNo : 0, def);
}

// Checks everything again instead of relying on the drawn row, as the table and the money can
// change between frames. The result chooses the answer sound in OnKey.
int RoWndShopBuyCtrl::OnOK(unsigned char cursor, int money) {
  if (!m_item || cursor >= m_idx) return 0;
  const auto index = static_cast<int>(reinterpret_cast<uintptr_t>(m_item[cursor].m_user));
  GC_SHOP_ITEM* e = nullptr;
  if (!gcShopItemList(&e, index)) return 0;
  const u32 price = e->ItemPrice;
  if (static_cast<u32>(money) < price) return 0;
  CDuItemDataMenber* def = ShopLoadedDef(e->Item.Head.ItemNo);
  if (!def) return 0;
  const u32 colour = DispFilter(&e->Item, def);
  if (colour == 0 || colour == kShopGrey) return 0;
  u8 slot = 0;
  // Asks whether the inventory has a free slot; the slot number it returns is not used.
  if (!gcItemOneSpeaceGet(&slot)) {
    if (g_pMsgZurData) g_pMsgZurData->AddErr(kErrFull);
    return 0;
  }
  m_select = 1;
  m_selectidx = static_cast<u8>(index);
  u32 max = def->StackMax();
  // The quantity is limited by the stack size and by the money: 1000 money at a price of 300 gives
  // 3, even if 12 would stack. The test for price 0 keeps the division valid, and goods without a
  // price are limited by the stack alone.
  if (price != 0 && static_cast<u32>(money) / price < max) max = static_cast<u32>(money) / price;
  if (max == 0) return 0;
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(max), BuyCallBack, nullptr, nullptr);
  return 1;
}

// ---- selling -------------------------------------------------------------------------------------

RoWndShopSellCtrl::~RoWndShopSellCtrl() { delete m_user; }

// Both the list and the price handler come here, so whichever is first makes the table. Null when
// there is no memory for it; both callers handle that.
RoShopSellData* RoWndShopSellCtrl::Appraisals() {
  if (!m_user) {
    m_user = new (std::nothrow) RoShopSellData;
    if (m_user) m_user->Clear();
  }
  return m_user;
}

// Null afterwards, so the next call of Appraisals makes an empty table and prices of one shop do
// not show up in another.
void RoWndShopSellCtrl::DeleteAppraisals() {
  delete m_user;
  m_user = nullptr;
}

const char* RoWndShopSellCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleShop); }
const char* RoWndShopSellCtrl::GetHelp() { return VmStrGet(kHelpPage, kHelpSell); }

// m_max is the number of carried items and bounds the rows; m_idx counts those that passed the
// filter and can be smaller. The two callbacks run before this returns, so they may capture the
// caller's locals by reference.
void RoWndShopCtrl::MakeCarriedList(RoWndList* list, const CarriedColumns& third, const std::function<void()>& prepare) {
  Clear();
  m_idx = 0;
  m_max = 0;
  UgItem* items = g_pUgItemProperty;
  // Only once the server's item tables are complete and taken over.
  if (pGlobalNowZone && items && (gcZoneFlg() & (GC_ZONE_FLG_ITEM | GC_ZONE_FLG_ITEMWIN)))
    m_max = static_cast<s16>(items->Count());
  if (m_max <= 0) {
    list->SetItem(nullptr, 0);
    return;
  }
  if (prepare) prepare();
  Allocate(m_max);
  if (!m_item) {
    list->SetItem(nullptr, 0);
    return;
  }
  for (int p = 0; p < m_max; ++p) {
    GC_ITEM_DATA* item = items->ItemGet(p);
    // Slot 0 is the money and cannot be a row.
    if (!item || item->Head.ItemIndex == 0) continue;
    CDuItemDataMenber* def = ShopLoadedDef(item->Head.ItemNo);
    if (!def) continue;
    const u32 colour = DispFilter(item, def);
    if (colour == 0) continue;
    RoWndListItem& row = m_item[m_idx++];
    // Points at the inventory's record, not at a copy, so OnOK sees the current stack and lock
    // state.
    row.m_user = item;
    row.Set(0, kShopCellIconOfRecord, item, kShopNormal);
    row.Set(1, kShopCellText, const_cast<char*>(def->Name()), colour);
    third(row, item, def, colour);
  }
  list->SetItem(m_item, m_idx);
}

void RoWndShopSellCtrl::MakeList(RoWndList* list, int) {
  RoShopSellData* prices = nullptr;
  MakeCarriedList(
      list,
      [&prices](RoWndListItem& row, GC_ITEM_DATA* item, CDuItemDataMenber*, u32) {
        // An item without an answer has price -1, which the cell below turns into 0, its value for
        // unknown; a price of 0 becomes 1 and stays distinct from that.
        const s32 price = prices ? prices->PriceOf(item->Head.ItemNo) : -1;
        row.Set(2, kShopCellMoneyOrUnknown, data(static_cast<u32>(price) + 1), kShopNormal);
      },
      [&] { prices = Appraisals(); });
}

// Grey is tested before the choice, so an item that becomes locked or equipped while its sale is
// being confirmed is shown grey and not as picked.
u32 RoWndShopSellCtrl::DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return 0;
  if (ShopSellBaseColour(item, def) == kShopGrey) return kShopGrey;
  if (m_select && m_selectidx == item->Head.ItemIndex) return kShopPicked;
  return kShopNormal;
}

// Selling takes two presses of OK: while the table has no price for the item, the first just asks
// for it, and a later one opens the quantity window. Both count as accepted for the sound.
int RoWndShopSellCtrl::OnOK(unsigned char cursor, int) {
  if (!m_item || cursor >= m_idx) return 0;
  auto* item = static_cast<GC_ITEM_DATA*>(m_item[cursor].m_user);
  if (!item) return 0;
  CDuItemDataMenber* def = ShopLoadedDef(item->Head.ItemNo);
  if (!def) return 0;
  const u32 colour = DispFilter(item, def);
  if (colour == 0 || colour == kShopGrey) return 0;
  // The first OK asks the shop what one would fetch; the row shows "? G" until it answers.
  if (m_user && m_user->PriceOf(item->Head.ItemNo) < 0) {
    // Quantity 1 without a following gcShopSellSet is an enquiry; SellYnCallBack calls both for a
    // real sale.
    gcShopSellReq(item->Head.ItemIndex, 1);
    return 1;
  }
  m_select = 1;
  m_selectidx = item->Head.ItemIndex;
  // The whole stack is the upper limit. The record passed here reaches SellYnCallBack through
  // SellCallBack.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), SellCallBack, item, nullptr);
  return 1;
}

// ---- the shop menu -------------------------------------------------------------------------------

void ShopCloseMenu() {
  // Uses the menu's own cancel key, so the list, the prices and the zone's shop state are wound up
  // together.
  if (g_pRoWndShopMain && g_pRoWndShopMain->IsDrawWindow()) g_pRoWndShopMain->OnKeyDown(kKeyCancel, 0);
}

void RoWndShopMain::OnKeyDown(short key, short button) {
  if (key == kKeyOk) {
    if (!g_pRoWndShop) return;
    if (button == 1) g_pRoWndShop->Open(g_pShopBuyCtrl);
    else if (button == 2) g_pRoWndShop->Open(g_pShopSellCtrl);
  } else if (key == kKeyCancel) {
    // Cancel takes down the list first, then the prices, then the zone's shop, and the menu itself
    // last. ShopCloseMenu and walking away end here too, so anything added to closing a shop
    // belongs in this branch.
    if (g_pRoWndShop) g_pRoWndShop->Close();
    if (g_pShopSellCtrl) g_pShopSellCtrl->DeleteAppraisals();
    if (pGlobalNowZone) gcShopCloseSet();
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  }
}

void RoWndShopMain::OnDrawCalc(char) {
  if (ShopWalkedAway(m_pos, kWalkAway)) OnKeyDown(kKeyCancel, 0);
}

char RoWndShopMain::RecvShopOpen(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (ShopOpenRefused()) return 0;
  // The position is stored before the menu exists, because OnDrawCalc measures from it. If it
  // cannot be had, the packet counts as handled but no menu opens.
  if (!g_pRoWndShopMain || !ShopOwnPosition(g_pRoWndShopMain->m_pos)) return 1;
  // A packet too short to hold the count gives 0 goods, and the buy list is then empty.
  const u32 goods = packet && packet->Size() >= kOpenSize ? packet->bytes()[kOpenListNum] : 0;
  if (g_pShopBuyCtrl) g_pShopBuyCtrl->m_buymax = static_cast<u8>(goods);
  g_DuMenuMng.CreateDrawMenu(kShopMainMenuId, 1, 0);
  if (g_pUgItemProperty) g_pUgItemProperty->SortSet(0, UG_ITEM_SORT_KIND);
  return 1;
}

// ---- the list window -----------------------------------------------------------------------------

RoWndShop::RoWndShop() : RoWndList(0) {
  // Each object is made only if its global is null, and the m_made_ member remembers that this
  // window owns it. The destructor deletes by those members, so an object supplied from elsewhere
  // is left alone.
  if (!g_pRoWndShopMain) g_pRoWndShopMain = m_made_main = new RoWndShopMain;
  if (!g_pShopBuyCtrl) g_pShopBuyCtrl = m_made_buy = new RoWndShopBuyCtrl;
  if (!g_pShopSellCtrl) g_pShopSellCtrl = m_made_sell = new RoWndShopSellCtrl;
  if (!g_pRoWndShopBuyYn) g_pRoWndShopBuyYn = m_made_buyyn = new RoWndYesno(kShopBuyYnMenuId, 1);
  if (!g_pRoWndShopSellYn) g_pRoWndShopSellYn = m_made_sellyn = new RoWndYesno(kShopSellYnMenuId, 1);
  m_h = kRowHeight;
}

RoWndShop::~RoWndShop() {
  // The menu goes before the object it refers to. The global is cleared only if it still names
  // this object, so a replacement put there meanwhile survives.
  auto drop = [](auto*& global, auto* made) {
    if (!made) return;
    if (made->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(made->m_pParentMCD, 0);
    if (global == made) global = nullptr;
    delete made;
  };
  drop(g_pRoWndShopMain, m_made_main);
  drop(g_pRoWndShopBuyYn, m_made_buyyn);
  drop(g_pRoWndShopSellYn, m_made_sellyn);
  // The controllers have no menu of their own, so they do not go through drop; deleting them frees
  // their rows as well.
  if (m_made_buy) {
    if (g_pShopBuyCtrl == m_made_buy) g_pShopBuyCtrl = nullptr;
    delete m_made_buy;
  }
  if (m_made_sell) {
    if (g_pShopSellCtrl == m_made_sell) g_pShopSellCtrl = nullptr;
    delete m_made_sell;
  }
  // The rows died with their controllers, so the list has to let go of them before its base part
  // is destroyed.
  SetItem(nullptr, 0);
}

void RoWndShop::Open(RoWndShopCtrl* ctrl) {
  m_ctrl = ctrl ? ctrl : g_pShopBuyCtrl;
  if (!m_ctrl) return;
  SetLine(kPage);
  m_column = 4;
  m_offset = roshop_offset;
  m_h = kRowHeight;
  // The money is read before the rows are made, since MakeList greys what it does not cover.
  m_money = ShopMoney();
  m_ctrl->MakeList(this, m_money);
  g_DuMenuMng.CreateDrawMenu(kShopMenuId, 1, 0);
}

void RoWndShop::Close() {
  m_cur = nullptr;
  // The list drops its rows here, ahead of OnDestroy, where the controller frees them.
  SetItem(nullptr, 0);
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndShop::OnCreate() {
  if (!m_ctrl) m_ctrl = g_pShopBuyCtrl;
  // Taken once, from the original rectangle. OnCalc adds its extra width to this value, so
  // repeated widening does not add up.
  if (g_defwidth < 0 && m_pParentMCD)
    g_defwidth = m_pParentMCD->m_OrgZurRect.right - m_pParentMCD->m_OrgZurRect.left;
  if (g_pDuItemInfo) g_pDuItemInfo->Open(1, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  if (m_ctrl) m_ctrl->OnCreate();
  if (m_ctrl && g_pDuTitle) g_pDuTitle->SetMessage(m_ctrl->GetTitle(), kLineSlot);
  if (m_ctrl && g_pDuHelp) g_pDuHelp->SetHelpString(m_ctrl->GetHelp(), kLineSlot);
  // Done last, as the description and money windows were opened just above and the list should be
  // in front of them.
  if (m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(m_pParentMCD, 0);
}

void RoWndShop::OnDestroy() {
  if (m_ctrl) m_ctrl->OnDestroy();
  // A pending quantity question is answered as cancelled, so the controller drops its choice.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Close(-1);
  g_DuMenuMng.DestroyDrawMenu(kItemInfoMenuId);
  g_DuMenuMng.DestroyDrawMenu(kShopBuyYnMenuId);
  g_DuMenuMng.DestroyDrawMenu(kShopSellYnMenuId);
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kLineSlot);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kLineSlot);
  g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
}

void RoWndShop::OnCalc(char active) {
  m_money = ShopMoney();
  if (!m_ctrl) return;
  if (g_pDuHelp) g_pDuHelp->SetHelpString(m_ctrl->GetHelp(), kLineSlot);
  // Rebuilt on each call, so stacks, prices and newly loaded names show up by themselves. Row
  // pointers from before this call are invalid afterwards.
  m_ctrl->MakeList(this, m_money);
  const int cur = GetCurPos();
  m_ctrl->OnCalc(active, static_cast<unsigned char>(cur & 0xFF));
  // The fourth column, and in English the wider price column, widen the layout.
  const int extra = m_ctrl->m_wide == 1 && m_ctrl->m_widesize != 0 ? m_ctrl->m_widesize + 15 : 0;
  int w = extra;
  // With a fourth column of 60, extra is 75. Japanese puts that column at 180 + 60 = 240 and
  // widens by 75; other languages put it at 180 + 78 = 258 and widen by 75 + 18 = 93.
  if (app.lang_kind == LANGUAGE_JAPANESE) {
    roshop_offset[3] = static_cast<s16>(roshop_offset[2] + kJapaneseExtra);
  } else {
    roshop_offset[3] = static_cast<s16>(roshop_offset[2] + kOtherExtra);
    w += kOtherWidth;
  }
  CDuMenuCtrlData* win = m_pParentMCD;
  if (!win || !IsDrawWindow() || w == 0) return;
  const DURECT r = win->m_ZurRect;
  // A window that already has the wanted width is left alone, which avoids a resize on each call.
  if (r.right - r.left == g_defwidth + w) return;
  // The end of the layout follows the fourth column: 258 + 75 - 8 = 325 in the example with 60
  // pixels outside Japanese.
  roshop_offset[4] = static_cast<s16>(roshop_offset[3] + extra - 8);
  win->ResizeWindow(static_cast<short>(r.left), static_cast<short>(r.top), static_cast<short>(g_defwidth + w),
                    static_cast<short>(r.bottom - r.top), 1, 1, 0);
  m_column = 4;
  m_offset = roshop_offset;
}

// OK uses the money of the last OnCalc, the amount the visible colours were based on. Cancel asks
// the controller first, which can return 0 to keep the window open, for instance to step back
// within its own lists.
char RoWndShop::OnKey(short key, short cursor) {
  (void)cursor;
  if (!m_ctrl) return 1;
  if (key == kKeyOk) {
    const int cur = GetCurPos();
    ShopPlayAnswer(m_ctrl->OnOK(static_cast<unsigned char>(cur & 0xFF), m_money));
  } else if (key == kKeyCancel) {
    if (m_ctrl->OnCancel()) Close();
  }
  return 1;
}

void RoWndShop::DrawStr(short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

// The width limit is not applied: the name column is wide enough for every name.
void RoWndShop::DrawStrLimited(short, short x, short y, char* text, unsigned long colour) {
  mojishadow(x, y + 2, text, static_cast<u32>(colour));
}

// Returns 1 on each path, even when the answer is dropped. The length test covers the price at
// bytes 4 to 7 and the slot at byte 8.
char RoWndShop::RecvShopSell(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kSellSize || !g_pShopSellCtrl) return 1;
  const u8* b = packet->bytes();
  const u32 price = le::load32(b + kSellPrice);
  // The slot goes through the checked getter: a slot past the inventory's 81 is empty.
  const GC_ITEM_DATA* item = gcItemIndex(0, b[kSellSlot]);
  if (!item || item->Head.ItemNo == 0) return 1;
  RoShopSellData* table = g_pShopSellCtrl->Appraisals();
  if (!table) return 1;
  // Not searched for the same number: a second answer makes a second entry (the first is used).
  const int free = table->SearchFree();
  if (free >= 0 && table->m_price[free] < 0) {
    // The answer names a slot, but the price is filed under the item number found there now. With
    // all 81 entries taken, the answer is dropped and the price stays unknown.
    table->m_itemno[free] = item->Head.ItemNo;
    table->m_price[free] = static_cast<s32>(price);
  }
  return 1;
}

// ---- the zone's handlers -------------------------------------------------------------------------

char ShopCallBackInit() { return ShopCallBackInit(gcZoneRecvCallBack); }

char ShopCallBackInit(char (*registrar)(unsigned int command, GC_ZONE_RECV_FUNC func)) {
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
  };
  static constexpr Handler kShops[] = {
      {GP_SERV_COMMAND_SHOP_OPEN, RoWndShopMain::RecvShopOpen}, {GP_SERV_COMMAND_SHOP_SELL, RoWndShop::RecvShopSell},
      {GP_SERV_COMMAND_GUILD_OPEN, RoWndGuildMain::RecvGuildOpen}, {GP_SERV_COMMAND_GUILD_BUY, RecvGuildBuy},
      {GP_SERV_COMMAND_GUILD_SELL, RecvGuildSell}};
  static constexpr Handler kBazaars[] = {{GP_SERV_COMMAND_BAZAAR_BUY, RecvBazarBuy},
                                         {GP_SERV_COMMAND_BAZAAR_SELL, RecvBazarSell},
                                         {GP_SERV_COMMAND_BAZAAR_CLOSE, RecvBazarClose},
                                         {GP_SERV_COMMAND_BAZAAR_SHOPPING, RecvBazarShop}};
  for (const Handler& h : kShops)
    if (!registrar(h.command, h.func)) return 0;
  // Reached once the shop and guild handlers are in; if one of those fails, the count keeps its
  // value.
  g_BazarCnt = 0;
  for (const Handler& h : kBazaars)
    if (!registrar(h.command, h.func)) return 0;
  return 1;
}

