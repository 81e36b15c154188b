/*
 * Runs the guild shop on the client: three lists shown in the shared shop window, the menu that
 * opens them, and the packets that open or close the guild and report trades. Rows hold pointers
 * to the guild entries that entryOf fetches from the game state. A purchase or sale goes from OnOK
 * to the quantity window, then to a yes/no question, and gcGuildTrade is called after a yes.
 * Selling has two levels: the list of goods sets m_itemno and opens the inventory list, and
 * cancelling there returns to the goods.
 */
#include "main/windows/shop/guild.h"

#include <cstdio>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/game_status.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_info.h"
#include "main/windows/shop/shop_util.h"

RoWndGuildMain* g_pRoWndGuildMain = nullptr;
RoWndGuildBuyCtrl* g_pGuildBuyCtrl = nullptr;
RoWndGuildSellListCtrl* g_pGuildSellListCtrl = nullptr;
RoWndGuildSellCtrl* g_pGuildSellCtrl = nullptr;
// The quantity callback stores the amount here because the yes/no callback receives just the user
// pointer. -1 means that no amount is pending.
s32 g_buynum = -1;
s32 g_sellnum = -1;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr int kTitlePage = 13, kHelpPage = 14, kTitleGuild = 13;
constexpr int kHelpBuy = 47, kHelpSellList = 51, kHelpSell = 48;
constexpr int kAllGoodsPage = 9, kAllGoodsText = 44;
constexpr int kNoticePage = 10, kHoursText = 25, kDayText = 26, kDayPage = 17;
// A flag in the high bit of both an entry's Price and the open packet's time; it has to be masked
// off before either is used as a number.
constexpr u32 kTopBit = 0x80000000u;
constexpr float kWalkAway = 36.0f;
// These numbers select the list in the gcGuild queries and also tell gcGuildTrade which way the
// trade goes.
constexpr int kBuyList = 0, kSellList = 1;
// GP_GUILD_OPEN: Stat at 4, Time at 8; GP_GUILD_TRADE: ItemNo at 4, Count at 6, Trade at 7.
constexpr unsigned kOpenStat = 4, kOpenTime = 8, kOpenSize = 12;
constexpr unsigned kTradeItem = 4, kTradeTrade = 7, kTradeSize = 8;

// Packs a plain number into the pointer-sized word of a row cell. The result is not an address and
// must not be dereferenced.
void* data(u32 v) { return reinterpret_cast<void*>(static_cast<uintptr_t>(v)); }

bool carried(u16 itemNo) { return RoIsHaveItem(SAVE_ITEM_CATEGORY_PROPERTY, itemNo) != 0; }

void listToFront() {
  if (g_pRoWndShop && g_pRoWndShop->m_pParentMCD && g_pRoWndShop->IsDrawWindow())
    g_DuMenuMng.ActiveDrawMenu(static_cast<CDuMenuPrimitive*>(g_pRoWndShop), 0);
}

// Called from OnCalc while the cursor rests on a row, so the window is opened just when it is not
// drawn yet; the item is set each time.
void showNumber(u16 itemNo) {
  CDuItemInfo* info = g_pDuItemInfo;
  if (!info) return;
  if (!info->IsDrawWindow()) info->Open(1, 1, 0);
  info->SetItemInfo(itemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
}

// Last step of a purchase. A no, or a missing entry, sends nothing, but the row is released and
// the list comes back to the front in either case.
void GBuyYnCallBack(void* user, char yes) {
  const auto* e = static_cast<const GP_GUILD_ITEM*>(user);
  if (yes && e && g_buynum >= 0) gcGuildTrade(kBuyList, e->ItemNo, 0, static_cast<u8>(g_buynum));
  if (g_pGuildBuyCtrl) g_pGuildBuyCtrl->m_select = 0;
  listToFront();
}

// While the yes/no question is open m_select stays set, which keeps the row in the picked colour.
// A quantity of 0 or less, or a missing question window, drops the purchase and releases the row
// at once.
void GBuyCallBack(int quantity, void* user) {
  if (quantity > 0 && g_pRoWndShopBuyYn) {
    g_buynum = quantity;
    g_pRoWndShopBuyYn->Open(GBuyYnCallBack, user, nullptr, 0, nullptr, 1);
    return;
  }
  g_buynum = -1;
  if (g_pGuildBuyCtrl) g_pGuildBuyCtrl->m_select = 0;
}

void GSellYnCallBack(void* user, char yes) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  // The stack is checked again because it may have shrunk while the question was open: with 12
  // chosen and 5 left, nothing is sent.
  if (yes && item && g_sellnum >= 0 && g_sellnum <= static_cast<s32>(item->Head.stack))
    gcGuildTrade(kSellList, item->Head.ItemNo, item->Head.ItemIndex, static_cast<u8>(g_sellnum));
  if (g_pGuildSellCtrl) g_pGuildSellCtrl->m_select = 0;
  listToFront();
}

void GSellCallBack(int quantity, void* user) {
  if (quantity > 0 && g_pRoWndShopSellYn) {
    g_sellnum = quantity;
    g_pRoWndShopSellYn->Open(GSellYnCallBack, user, nullptr, 0, nullptr, 1);
    return;
  }
  g_sellnum = -1;
  if (g_pGuildSellCtrl) g_pGuildSellCtrl->m_select = 0;
}

// Returns null when the game state reports a nonzero result for that index, so callers have to
// skip such entries.
GP_GUILD_ITEM* entryOf(int list, int index) {
  GP_GUILD_ITEM* e = nullptr;
  return gcGuildGetList(list, index, &e) == 0 ? e : nullptr;
}

// Goes through the cancel key so that the shop window and the menu are taken down in the same
// order as when the player leaves.
void closeGuild() {
  if (g_pRoWndGuildMain && g_pRoWndGuildMain->IsDrawWindow()) g_pRoWndGuildMain->OnKeyDown(kKeyCancel, 0);
}

void addSystemLine(const char* line) {
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(line);
}

// A trade's result: refusals as error texts, else the count's message.
char tradeResult(GP_GAME* packet, bool purchase) {
  if (!packet || packet->Size() < kTradeSize) return 1;
  const u8* b = packet->bytes();
  const u16 itemNo = le::load16(b + kTradeItem);
  // The count is a signed byte whose sign carries a second meaning: 0xFD reads as -3, a count of 3
  // with an extra error text at the end.
  const auto trade = static_cast<s8>(b[kTradeTrade]);
  const int count = trade < 0 ? -trade : trade;
  auto err = [](int n) {
    if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
  };
  // Without an item number the trade was refused, and for a purchase the negative value picks the
  // reason: -5 gives text 162, -3 gives 153, anything else 154. A refused sale gives 154 whatever
  // the value.
  if (itemNo == 0) {
    err(!purchase ? 154 : trade == -5 ? 162 : trade == -3 ? 153 : 154);
    return 1;
  }
  if (trade == 0) {
    err(purchase ? 128 : 129);
    return 1;
  }
  SYSMES m{};
  // Separate messages serve one item and several, and the count is passed just for several: a
  // purchase of 3 uses 165 with Para[1] set to 3, a purchase of 1 uses 166.
  m.MesNo = static_cast<u16>(purchase ? (count >= 2 ? 165 : 166) : (count >= 2 ? 167 : 168));
  m.Para[0] = itemNo;
  if (count >= 2) m.Para[1] = count;
  PutSystemMessage(&m);
  if (trade < 0) err(purchase ? 130 : 131);
  return 1;
}

}  // namespace

// ---- buying --------------------------------------------------------------------------------------

const char* RoWndGuildBuyCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleGuild); }
const char* RoWndGuildBuyCtrl::GetHelp() { return VmStrGet(kHelpPage, kHelpBuy); }

void RoWndGuildBuyCtrl::OnCalc(char active, unsigned char cursor) {
  if (!active || !m_item || cursor >= m_idx) return;
  if (const auto* e = static_cast<const GP_GUILD_ITEM*>(m_item[cursor].m_user)) showNumber(e->ItemNo);
}

void RoWndGuildBuyCtrl::MakeList(RoWndList* list, int money) {
  Clear();
  m_idx = 0;
  // m_max is the number of rows to allocate, while m_idx counts the rows really filled. Entries
  // that can't be fetched are skipped, so m_idx can end up smaller, and cursor checks use m_idx.
  m_max = static_cast<s16>(gcGuildMaxList(kBuyList));
  if (m_max <= 0) {
    m_max = 0;
    list->SetItem(nullptr, 0);
    return;
  }
  Allocate(m_max);
  if (!m_item) {
    list->SetItem(nullptr, 0);
    return;
  }
  for (int i = 0; i < m_max; ++i) {
    GP_GUILD_ITEM* e = entryOf(kBuyList, i);
    if (!e) continue;
    const s32 price = static_cast<s32>(static_cast<u32>(e->Price) & ~kTopBit);
    RoWndListItem& row = m_item[m_idx];
    row.Set(0, kShopCellIconOfNumber, data(e->ItemNo), kShopNormal);
    // One is added so that a price of 0 still gives a nonzero cell word.
    row.Set(2, kShopCellMoney, data(static_cast<u32>(price) + 1), carried(e->ItemNo) ? kShopCarried : kShopNormal);
    row.m_user = e;
    if (CDuItemDataMenber* def = ShopLoadedDef(e->ItemNo)) {
      // DispFilter reads nothing but the item number, so a temporary item with that one field is
      // enough.
      GC_ITEM_DATA only{};
      only.Head.ItemNo = e->ItemNo;
      u32 colour = DispFilter(&only, def);
      if (m_select && m_selectidx == m_idx) colour = kShopPicked;
      // Tested last so that grey wins over the picked colour: an entry that is sold out or too
      // dear shows grey even while it is selected.
      if (money < price || e->Count == 0) colour = kShopGrey;
      row.Set(1, kShopCellText, const_cast<char*>(def->Name()), colour);
    }
    ++m_idx;
  }
  list->SetItem(m_item, m_idx);
}

u32 RoWndGuildBuyCtrl::DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  return ShopBuyColour(item ? item->Head.ItemNo : 0, def);
}

// Repeats the money and stock tests of MakeList, since a grey row can still be under the cursor. A
// row whose item definition isn't loaded is refused too.
int RoWndGuildBuyCtrl::OnOK(unsigned char cursor, int money) {
  if (!m_item || cursor >= m_idx) return 0;
  auto* e = static_cast<GP_GUILD_ITEM*>(m_item[cursor].m_user);
  if (!e) return 0;
  const s32 price = static_cast<s32>(static_cast<u32>(e->Price) & ~kTopBit);
  if (money < price || e->Count == 0) return 0;
  CDuItemDataMenber* def = ShopLoadedDef(e->ItemNo);
  if (!def) return 0;
  m_select = 1;
  m_selectidx = cursor;
  // The limit is the smallest of stack size, affordable amount and guild stock. With a stack of
  // 12, 1000 money, a price of 300 and 5 in stock, 1000 / 300 gives 3, so 3 is the most. A price
  // of 0 skips the division.
  int max = def->StackMax();
  if (price != 0 && money / price < max) max = money / price;
  if (e->Count < max) max = e->Count;
  if (max <= 0) return 0;
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, max, GBuyCallBack, e, nullptr);
  return 1;
}

// ---- the sell list -------------------------------------------------------------------------------

void RoWndGuildSellListCtrl::OnCreate() {
  // Puts the cursor back on the good chosen before when the player returns from the inventory
  // list; OnOK set m_select and OnCancel clears it.
  if (m_select && g_pRoWndShop) g_pRoWndShop->SetCurPos(m_selectidx, 0);
}

const char* RoWndGuildSellListCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleGuild); }
const char* RoWndGuildSellListCtrl::GetHelp() { return VmStrGet(kHelpPage, kHelpSellList); }

void RoWndGuildSellListCtrl::OnCalc(char active, unsigned char cursor) {
  if (!active || !m_item || cursor >= m_idx) return;
  const void* user = m_item[cursor].m_user;
  // Row 0 must be told apart by its position, because its user word is a marker and not an entry.
  // It shows the info window with no item.
  if (cursor == 0) {
    if (g_pDuItemInfo && !g_pDuItemInfo->IsDrawWindow()) g_pDuItemInfo->Open(1, 1, 0);
    if (g_pDuItemInfo) g_pDuItemInfo->SetItemInfo(nullptr, SAVE_ITEM_CATEGORY_PROPERTY);
  } else if (user) {
    showNumber(static_cast<const GP_GUILD_ITEM*>(user)->ItemNo);
  }
}

void RoWndGuildSellListCtrl::MakeList(RoWndList* list, int) {
  Clear();
  m_idx = 0;
  // One more than the guild's entries, to make room for the extra first row; the loop below
  // therefore runs to m_max - 1.
  m_max = static_cast<s16>(gcGuildMaxList(kSellList) + 1);
  if (m_max <= 0) {
    m_max = 0;
    list->SetItem(nullptr, 0);
    return;
  }
  Allocate(m_max);
  if (!m_item) {
    list->SetItem(nullptr, 0);
    return;
  }
  // The first row stands for every item the guild takes.
  RoWndListItem& all = m_item[m_idx++];
  all.Set(1, kShopCellText, const_cast<char*>(VmStrGet(kAllGoodsPage, kAllGoodsText)), kShopNormal);
  // A nonzero marker, so that the null test in OnOK lets the row through. It must never be cast to
  // an entry.
  all.m_user = data(1);
  for (int i = 0; i + 1 < m_max; ++i) {
    GP_GUILD_ITEM* e = entryOf(kSellList, i);
    // Entries with the flag bit in their price are left out, so the price below needs no masking.
    if (!e || (static_cast<u32>(e->Price) & kTopBit)) continue;
    u32 colour = carried(e->ItemNo) ? kShopNormal : kShopGrey;
    // The guild already holds its maximum of this good. OnOK refuses such a row, as it does a good
    // the player isn't carrying.
    if (e->Count >= e->Max) colour = kShopGrey;
    RoWndListItem& row = m_item[m_idx++];
    row.Set(1, kShopCellNameOfNumber, data(e->ItemNo), colour);
    row.Set(0, kShopCellIconOfNumber, data(e->ItemNo), kShopNormal);
    row.Set(2, kShopCellMoney, data(static_cast<u32>(e->Price) + 1), kShopNormal);
    row.m_user = e;
  }
  list->SetItem(m_item, m_idx);
}

int RoWndGuildSellListCtrl::OnOK(unsigned char cursor, int) {
  if (!m_item || cursor >= m_idx || !m_item[cursor].m_user || !g_pGuildSellCtrl || !g_pRoWndShop) return 0;
  u16 only = 0;
  if (cursor != 0) {
    const auto* e = static_cast<const GP_GUILD_ITEM*>(m_item[cursor].m_user);
    if (!carried(e->ItemNo) || e->Count >= e->Max) return 0;
    only = e->ItemNo;
  }
  m_select = 1;
  m_selectidx = cursor;
  // The filter has to be set before the inventory list opens. 0 stands for the first row and lets
  // every item number pass.
  g_pGuildSellCtrl->m_itemno = only;
  g_pRoWndShop->Open(g_pGuildSellCtrl);
  return 1;
}

int RoWndGuildSellListCtrl::OnCancel() {
  m_select = 0;
  return 1;
}

// ---- selling -------------------------------------------------------------------------------------

const char* RoWndGuildSellCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleGuild); }
const char* RoWndGuildSellCtrl::GetHelp() { return VmStrGet(kHelpPage, kHelpSell); }

// Linear search for the guild's entry of an item number; null means the guild has no entry for it.
// It runs again for each inventory row, both for the colour and for the price.
GP_GUILD_ITEM* RoWndGuildSellCtrl::SearchSell(u16 itemNo) {
  const int max = gcGuildMaxList(kSellList);
  for (int i = 0; i < max; ++i)
    if (GP_GUILD_ITEM* e = entryOf(kSellList, i); e && e->ItemNo == itemNo) return e;
  return nullptr;
}

// 0 marks an item that the m_itemno filter excludes, grey one that can't be sold here; OnOK
// refuses both.
u32 RoWndGuildSellCtrl::DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return 0;
  if (m_itemno != 0 && m_itemno != item->Head.ItemNo) return 0;
  if (ShopSellBaseColour(item, def) == kShopGrey || !SearchSell(item->Head.ItemNo)) return kShopGrey;
  // Compares the inventory slot and not the item number, so of two stacks of the same item just
  // the chosen one is shown as picked.
  if (m_select && m_selectidx == item->Head.ItemIndex) return kShopPicked;
  return kShopNormal;
}

void RoWndGuildSellCtrl::MakeList(RoWndList* list, int) {
  MakeCarriedList(list, [this](RoWndListItem& row, GC_ITEM_DATA* item, CDuItemDataMenber*, u32) {
    if (const GP_GUILD_ITEM* e = SearchSell(item->Head.ItemNo))
      row.Set(2, kShopCellMoney, data((static_cast<u32>(e->Price) & ~kTopBit) + 1), kShopNormal);
  });
}

int RoWndGuildSellCtrl::OnOK(unsigned char cursor, int) {
  if (!m_item || cursor >= m_idx) return 0;
  auto* item = static_cast<GC_ITEM_DATA*>(m_item[cursor].m_user);
  if (!item) return 0;
  CDuItemDataMenber* def = ShopLoadedDef(item->Head.ItemNo);
  if (!def) return 0;
  const u32 colour = DispFilter(item, def);
  if (colour == 0 || colour == kShopGrey) return 0;
  m_select = 1;
  m_selectidx = item->Head.ItemIndex;
  // The whole stack is the upper limit. The item pointer travels through both callbacks, so it has
  // to stay valid until the question is answered.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), GSellCallBack, item, nullptr);
  return 1;
}

int RoWndGuildSellCtrl::OnCancel() {
  if (g_pRoWndShop) g_pRoWndShop->Open(g_pGuildSellListCtrl);
  return 0;
}

// ---- the guild menu ------------------------------------------------------------------------------

RoWndGuildMain::RoWndGuildMain() {
  // Creates a controller just where none exists, and remembers it in the matching m_made member,
  // which marks it as owned by this menu.
  if (!g_pGuildBuyCtrl) g_pGuildBuyCtrl = m_made_buy = new RoWndGuildBuyCtrl;
  if (!g_pGuildSellListCtrl) g_pGuildSellListCtrl = m_made_list = new RoWndGuildSellListCtrl;
  if (!g_pGuildSellCtrl) g_pGuildSellCtrl = m_made_sell = new RoWndGuildSellCtrl;
}

RoWndGuildMain::~RoWndGuildMain() {
  // The global is cleared before the delete, and just when it still points at this menu's own
  // controller, so that one made elsewhere is left alone.
  if (m_made_buy && g_pGuildBuyCtrl == m_made_buy) g_pGuildBuyCtrl = nullptr;
  if (m_made_list && g_pGuildSellListCtrl == m_made_list) g_pGuildSellListCtrl = nullptr;
  if (m_made_sell && g_pGuildSellCtrl == m_made_sell) g_pGuildSellCtrl = nullptr;
  delete m_made_buy;
  delete m_made_list;
  delete m_made_sell;
}

void RoWndGuildMain::OnKeyDown(short key, short button) {
  if (key == kKeyOk && (button == 1 || button == 2)) {
    const int list = button == 1 ? kBuyList : kSellList;
    // The cast gives both branches a common type; the two controller pointers would not convert to
    // each other.
    RoWndShopCtrl* ctrl = button == 1 ? static_cast<RoWndShopCtrl*>(g_pGuildBuyCtrl) : g_pGuildSellListCtrl;
    if (!g_pRoWndShop || !ctrl) return;
    // An empty list is asked for and the window opens at once: it fills when the list arrives.
    if (gcGuildMaxList(list) > 0 || gcGuildNewList(list) == 0) {
      g_pRoWndShop->Open(ctrl);
    } else {
      ShopPlayAnswer(0);
    }
  } else if (key == kKeyCancel) {
    // The shop window goes first, then the menu itself. The walk-away check and the server's
    // closing packets take this path as well.
    if (g_pRoWndShop) g_pRoWndShop->Close();
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  }
}

void RoWndGuildMain::OnDrawCalc(char) {
  // Measures from m_pos, the position stored when the guild opened, and closes the guild as if
  // cancel had been pressed.
  if (ShopWalkedAway(m_pos, kWalkAway)) OnKeyDown(kKeyCancel, 0);
}

// Finds the first run of set bits among bits 0 to 23, one bit per hour. Bits 8 to 21 give open 8
// and close 22, the first clear hour. With no bit set both stay -1, and a run that reaches bit 23
// leaves close at -1. The flag in the top bit is never looked at.
void GuildHours(u32 time, int* open, int* close) {
  *open = -1;
  *close = -1;
  for (int h = 0; h < 24; ++h)
    if (time & (1u << h)) {
      *open = h;
      break;
    }
  if (*open < 0) return;
  for (int h = *open; h < 24; ++h)
    if (!(time & (1u << h))) {
      *close = h;
      return;
    }
}

char RoWndGuildMain::RecvGuildOpen(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  // The time field ends at byte 12, so a shorter packet can't be read.
  if (!packet || packet->Size() < kOpenSize) return 0;
  const u8* b = packet->bytes();
  const u8 stat = b[kOpenStat];
  const u32 time = le::load32(b + kOpenTime);
  const bool open = g_pRoWndGuildMain && g_pRoWndGuildMain->IsDrawWindow();
  switch (stat) {
    case 0:
      if (ShopOpenRefused()) return 0;
      // The position must be stored before the menu is created, since the walk-away check compares
      // against it. If it can't be obtained, the menu isn't opened.
      if (g_pRoWndGuildMain && ShopOwnPosition(g_pRoWndGuildMain->m_pos))
        g_DuMenuMng.CreateDrawMenu(kGuildMenuId, 1, 0);
      return 1;
    case 1: {
      // With the flag set, the notice is shown just to a player who has the guild open; for others
      // the packet counts as handled.
      if (!open && (time & kTopBit)) return 1;
      int from = 0, to = 0;
      GuildHours(time, &from, &to);
      char a[12] = {}, z[12] = {};
      // Without valid hours the line is shown without them.
      if (from >= 0) std::snprintf(a, sizeof a, "%d", from);
      if (to >= 0) std::snprintf(z, sizeof z, "%d", to);
      char line[256] = {};
      VmStrSnprintfStr(line, sizeof line, kNoticePage, kHoursText, 2, static_cast<const char*>(a),
                       static_cast<const char*>(z));
      addSystemLine(line);
      closeGuild();
      return 1;
    }
    case 2: {
      if (!open && (time & kTopBit)) return 1;
      // Without the flag the value is a day number: 0x80000003 gives 3. Values of 8 and above
      // print no line, but the guild still closes.
      const u32 day = time & ~kTopBit;
      if (day < 8) {
        char line[256] = {};
        VmStrSnprintfStr(line, sizeof line, kNoticePage, kDayText, 1, VmStrGet(kDayPage, static_cast<int>(day)));
        addSystemLine(line);
      }
      closeGuild();
      return 1;
    }
    default:
      closeGuild();
      return 0;
  }
}

char RecvGuildBuy(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) { return tradeResult(packet, true); }
char RecvGuildSell(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) { return tradeResult(packet, false); }
