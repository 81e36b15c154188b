/*
 * Lets the player browse another character's bazaar and buy from it, price items of their own for
 * sale, and see notices from the zone's bazaar packets. Both lists run inside the shared shop
 * window: a controller fills the rows in MakeList, OnOK picks a row, and a chain of dialog
 * callbacks ends in a request to the server. The picked row is kept in the controller's m_select,
 * m_selectidx and m_curidx while the dialogs are open, and each way out of the chain clears
 * m_select and brings the list back to the front. The menu object creates and deletes both
 * controllers, so the callbacks test the global pointers before use.
 */
#include "main/windows/shop/bazaar.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_bazaar.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/windows/shop/shop.h"
#include "main/windows/shop/shop_util.h"
#include "main/windows/status/equip.h"
#include "main/windows/status/status_windows.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/text/ro_codec.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/money.h"
#include "main/windows/social/bazar_message.h"

// Visitors now in the own bazaar, counted by RecvBazarShop and set to 0 when the menu object is
// made.
s32 g_BazarCnt = 0;
// Holds a quantity, not a price: BuyCallBack stores the chosen number here and BuyYnCallBack sends
// it once the player confirms.
s32 BazarBuyPrice = 0;
RoWndBazarMenu* g_pRoWndBazarMenu = nullptr;
RoWndBazarBuyCtrl* g_pBazarBuyCtrl = nullptr;
RoWndBazarSellCtrl* g_pBazarSellCtrl = nullptr;

namespace {

constexpr int kMessagePage = 9, kNoticePage = 10;
constexpr int kTextBought = 40, kTextClosed = 41, kTextEnters = 14, kTextLeaves = 15;
constexpr int kErrRefused = 123;
constexpr unsigned kNameSize = 16;
// Each size is the offset of the name plus its 16 bytes, the least a packet needs before it is
// read: 8 + 16 = 24 here, 4 + 16 = 20 and 16 + 16 = 32 below.
constexpr unsigned kBuyState = 4, kBuyName = 8, kBuySize = 24;
constexpr unsigned kCloseName = 4, kCloseSize = 20;
constexpr unsigned kShopState = 8, kShopHide = 12, kShopName = 16, kShopSize = 32;

// Another player's name from a record: bounded, terminated, control bytes as blanks.
void nameAt(const u8* b, unsigned at, char (&out)[kNameSize + 1]) {
  // Copies 16 bytes whatever the name's length, so the caller must have checked the packet size
  // first. The 17th byte of `out` takes the terminator.
  std::memcpy(out, b + at, kNameSize);
  out[kNameSize] = '\0';
  gcChatScrub(out);
}

// Filter levels 0 and 1 show the bazaar lines; 2 and above hide them.
bool messagesShown() { return gcConfSysMesFilterLevelGet() < 2; }

void addLine(int page, int text, const char* name) {
  if (!g_pMsgZurData) return;
  char line[256] = {};
  VmStrSnprintfStr(line, sizeof line, page, text, 1, name);
  g_pMsgZurData->AddSystemString(line);
}

constexpr short kKeyOk = 5;
constexpr int kTitlePage = 13, kHelpPage = 14, kTitleBuy = 14, kTitleSell = 15, kHelpNoTax = 47, kHelpSell = 49;
constexpr int kTaxPage = 10, kTaxHelp = 19;
constexpr u8 kLockOnSale = 25;
constexpr u32 kNoSaleProperty = 0x4000;
constexpr char kCellTax = 8, kCellNumber = 4;

// Packs a plain number into the pointer-sized user value of rows, cells and dialogs. The result is
// never an address and must not be dereferenced; userOf turns a row's value back into a number.
void* word(u32 v) { return reinterpret_cast<void*>(static_cast<uintptr_t>(v)); }
uintptr_t userOf(const RoWndListItem& row) { return reinterpret_cast<uintptr_t>(row.m_user); }

void listToFront() {
  if (g_pRoWndShop && g_pRoWndShop->m_pParentMCD && g_pRoWndShop->IsDrawWindow())
    g_DuMenuMng.ActiveDrawMenu(static_cast<CDuMenuPrimitive*>(g_pRoWndShop), 0);
}

// Lets a bazaar entry go through code written for carried items, which holds only while both
// records agree on the Head fields that are read, such as ItemNo and ItemIndex.
GC_ITEM_DATA* asItem(GC_BAZAAR_YOULIST* e) { return reinterpret_cast<GC_ITEM_DATA*>(e); }

// The price of a single unit with tax; the quantity passed is fixed at 1.
u32 priceWithTax(const GC_BAZAAR_YOULIST& e) { return gpBazaarGetPriceIncludingTax(e.Head.Price, 1, e.TaxRate); }

// ---- buying ----

void BuyYnCallBack(void* user, char yes) {
  RoWndBazarBuyCtrl* c = g_pBazarBuyCtrl;
  if (!c) return;
  if (yes && c->m_item && c->m_select && c->m_curidx >= 0 && c->m_curidx < c->m_idx) {
    // The list is rebuilt every frame: the row must still be the entry the dialog was about.
    const uintptr_t now = userOf(c->m_item[c->m_curidx]);
    // `user` is the list index stored in the row when it was picked. If entries 1, 3, 5 and 6 fill
    // rows 0 to 3 and row 2 was picked, the loss of entry 3 moves index 6 into row 2; 6 is not 5,
    // so nothing is bought.
    if (now == reinterpret_cast<uintptr_t>(user))
      gcBazaarBuyReq(static_cast<u8>(now), static_cast<u32>(BazarBuyPrice));
    else
      ShopPlayAnswer(0);
  }
  c->m_select = 0;
  listToFront();
}

void BuyCallBack(int quantity, void* user) {
  if (quantity > 0 && g_pRoWndShopBuyYn) {
    // m_select stays set from here until the yes/no answer, so the row keeps its picked colour and
    // BuyYnCallBack accepts the answer.
    BazarBuyPrice = quantity;
    g_pRoWndShopBuyYn->Open(BuyYnCallBack, user, nullptr, 0, nullptr, 1);
    return;
  }
  if (g_pBazarBuyCtrl) g_pBazarBuyCtrl->m_select = 0;
  listToFront();
}

// ---- pricing ----

GC_ITEM_DATA* pricedItem() {
  // Looks the item up again through the current rows, because the list may have been rebuilt while
  // a dialog was open. Null when the picked row is past the end of the list.
  RoWndBazarSellCtrl* c = g_pBazarSellCtrl;
  if (!c || !c->m_item || c->m_curidx >= c->m_idx) return nullptr;
  return static_cast<GC_ITEM_DATA*>(c->m_item[c->m_curidx].m_user);
}

void PriceYnCallBack(void* user, char yes) {
  if (yes) {
    // Here `user` carries the price itself, packed by PriceCallBack; the item comes from the
    // picked row.
    if (GC_ITEM_DATA* item = pricedItem())
      gcBazaarItemSet(item->Head.ItemIndex, static_cast<u32>(reinterpret_cast<uintptr_t>(user)));
  }
  if (g_pBazarSellCtrl) g_pBazarSellCtrl->m_select = 0;
  listToFront();
}

void PriceCallBack(int price, void*) {
  if (price > 0 && g_pRoWndShopSellYn) {
    g_pRoWndShopSellYn->Open(PriceYnCallBack, word(static_cast<u32>(price)), nullptr, 0, nullptr, 1);
    return;
  }
  // 0 takes the item off sale; a cancelled entry sends nothing.
  if (price == 0) {
    if (GC_ITEM_DATA* item = pricedItem()) gcBazaarItemSet(item->Head.ItemIndex, 0);
  }
  if (g_pBazarSellCtrl) g_pBazarSellCtrl->m_select = 0;
  listToFront();
}

}  // namespace

// ---- the bazaar menu -----------------------------------------------------------------------------

RoWndBazarMenu::RoWndBazarMenu() {
  if (!g_pRoWndBazarMessage) g_pRoWndBazarMessage = new RoWndBazarMessage;
  if (!g_pBazarBuyCtrl) g_pBazarBuyCtrl = new RoWndBazarBuyCtrl;
  if (!g_pBazarSellCtrl) g_pBazarSellCtrl = new RoWndBazarSellCtrl;
  g_BazarCnt = 0;
}

RoWndBazarMenu::~RoWndBazarMenu() {
  // The shop window must let go of a controller before it is deleted below, or its m_ctrl would
  // point to freed memory.
  if (g_pRoWndShop && (g_pRoWndShop->m_ctrl == g_pBazarBuyCtrl || g_pRoWndShop->m_ctrl == g_pBazarSellCtrl))
    g_pRoWndShop->m_ctrl = nullptr;
  // The message window's menu has to be taken down while the object still exists, so this comes
  // before the delete.
  if (g_pRoWndBazarMessage && g_pRoWndBazarMessage->m_pParentMCD)
    g_DuMenuMng.DestroyDrawMenu(g_pRoWndBazarMessage->m_pParentMCD, 0);
  delete g_pRoWndBazarMessage;
  g_pRoWndBazarMessage = nullptr;
  delete g_pBazarBuyCtrl;
  g_pBazarBuyCtrl = nullptr;
  delete g_pBazarSellCtrl;
  g_pBazarSellCtrl = nullptr;
  ReleaseInstance();
}

void RoWndBazarMenu::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DUMMY, 3);
}

void RoWndBazarMenu::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  if (button == 1) {
    if (g_pRoWndShop && g_pBazarSellCtrl) g_pRoWndShop->Open(g_pBazarSellCtrl);
  } else if (button == 2) {
    RoWndBazarMessage* m = g_pRoWndBazarMessage;
    // The message window opens only once its text is loaded; until then the button just gives the
    // refusal answer.
    if (!m || m->m_loaded != 1) {
      ShopPlayAnswer(0);
      return;
    }
    // Both modes are set before the menu is created, so they are already in place when the window
    // starts up.
    m->m_mode = RoWndBazarMessage::kOwnBazaar;
    m->m_submode = 3;
    g_DuMenuMng.CreateDrawMenu(kBazarMessageMenuId, 1, 0);
  }
}

// ---- browsing ------------------------------------------------------------------------------------

void RoWndBazarBuyCtrl::OnCreate() {
  m_select = 0;
  m_wide = 0;
  // Asks for the list of the character being inspected, so that inspection must be current when
  // the window opens.
  SetBazarChar(gcEquipInspectedUniqNo(), gcEquipInspectedActIndex());
}

void RoWndBazarBuyCtrl::OnDestroy() {
  gcBazaarExitSet();
  Clear();
}

void RoWndBazarBuyCtrl::SetBazarChar(unsigned int uniqueNo, unsigned short actIndex) {
  // Kept for OnCalc, which uses it to find the seller and measure the distance each frame.
  m_shopact = actIndex;
  gcBazaarListReq(uniqueNo, actIndex);
}

const char* RoWndBazarBuyCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleBuy); }

const char* RoWndBazarBuyCtrl::GetHelp() {
  // The rate is in hundredths of a percent and the division drops the rest: 550 shows as 5, while
  // 99 gives 0 and so the help text without tax.
  const int percent = pGlobalNowZone ? gcBazaarZoneTaxRate() / 100 : 0;
  if (percent == 0) return VmStrGet(kHelpPage, kHelpNoTax);
  VmStrSnprintf(m_helpstr, sizeof m_helpstr, kTaxPage, kTaxHelp, percent);
  return m_helpstr;
}

// Rebuilds all rows from the received list. A row's position can change between calls, so the list
// index in m_user, not the row number, identifies an entry.
void RoWndBazarBuyCtrl::MakeList(RoWndList* list, int money) {
  Clear();
  m_max = kRows;
  Allocate(m_max);
  m_idx = 0;
  if (!m_item || !pGlobalNowZone) {
    list->SetItem(nullptr, 0);
    return;
  }
  int widest = 0;
  // Index 0 is not used. The loop does not compare m_idx with m_max, so kRows must cover all the
  // entries from 1 to kGcBazaarListNum - 1.
  for (int i = 1; i < kGcBazaarListNum; ++i) {
    GC_BAZAAR_YOULIST* e = pgcBazaarYouList(static_cast<u8>(i));
    if (!e) continue;
    RoWndListItem& row = m_item[m_idx];
    const u16 no = e->Head.ItemNo;
    row.Set(0, kShopCellIconOfRecord, asItem(e), kShopNormal);
    // Money and tax cells take the amount plus one, so an amount of 0 is passed as 1 and not as a
    // null pointer.
    row.Set(2, kShopCellMoney, word(e->Head.Price + 1),
            RoIsHaveItem(SAVE_ITEM_CATEGORY_PROPERTY, no) ? kShopCarried : kShopNormal);
    if (e->TaxRate != 0) {
      const u32 tax = gpBazaarGetTax(e->Head.Price, 1, e->TaxRate);
      row.Set(3, kCellTax, word(tax + 1), kShopUsable);
      char text[48];
      std::snprintf(text, sizeof text, "(+%s)", RoGetMoneyString(static_cast<int>(tax), 1));
      const int w = RoGetStringWidth(text);
      if (w > widest) widest = w;
    }
    row.m_user = word(static_cast<u32>(i));
    if (CDuItemDataMenber* def = ShopLoadedDef(no)) {
      // Grey means the money does not cover one unit with tax, and it takes precedence over the
      // equipment colours. A row whose definition is not loaded yet gets no name, but keeps its
      // place in the list.
      const u32 colour = static_cast<u32>(money) < priceWithTax(*e) ? kShopGrey : DispFilter(asItem(e), def);
      row.Set(1, kShopCellText, const_cast<char*>(def->Name()), colour);
    }
    ++m_idx;
  }
  list->SetItem(m_item, m_idx);
  // m_wide is set here and cleared only in OnCreate, so a window that has been widened stays wide
  // until it is opened again.
  if (widest != 0) {
    m_wide = 1;
    m_widesize = static_cast<s16>(widest);
  }
}

u32 RoWndBazarBuyCtrl::DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return 0;
  // The order matters: the picked colour comes first, then equipped, then usable. Items without an
  // equipment level stay normal.
  if (m_select && item->Head.ItemIndex == m_selectidx) return kShopPicked;
  if (!def || def->EquipLv() == 0 || !g_pDuEquip) return kShopNormal;
  if (g_pDuEquip->IsEquipmentNo(item->Head.ItemNo)) return kShopEquipped;
  if (g_pDuEquip->CanEquipment(def)) return kShopUsable;
  return kShopNormal;
}

void RoWndBazarBuyCtrl::OnCalc(char active, unsigned char cursor) {
  if (active && g_pDuItemInfo && m_item && cursor < m_idx) {
    GC_BAZAAR_YOULIST* e = pgcBazaarYouList(static_cast<u8>(userOf(m_item[cursor])));
    // The entry may have gone since the rows were built; the info window is then given a null item
    // in place of the old one.
    if (e) g_pDuItemInfo->SetItemInfo(e->Head.ItemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    else g_pDuItemInfo->SetItemInfo(static_cast<const GC_ITEM_DATA*>(nullptr), SAVE_ITEM_CATEGORY_PROPERTY);
  }
  float own[3];
  VmAtelBuff* seller = m_shopact != 0 ? AtelBuffAt(m_shopact) : nullptr;
  // Without an own position or a seller the distance cannot be measured, so the window closes.
  if (!ShopOwnPosition(own) || !seller) {
    if (g_pRoWndShop) g_pRoWndShop->Close();
    return;
  }
  const float dx = own[0] - seller->pos[0], dz = own[2] - seller->pos[2];
  // Compares squared distances on x and z only, which avoids a square root and ignores height.
  // Offsets of 3 and 4 give 25.
  if (dx * dx + dz * dz > kWalkAwaySquared && g_pRoWndShop) g_pRoWndShop->Close();
}

int RoWndBazarBuyCtrl::OnOK(unsigned char cursor, int money) {
  if (!m_item || cursor >= m_idx) return 0;
  const uintptr_t index = userOf(m_item[cursor]);
  GC_BAZAAR_YOULIST* e = pgcBazaarYouList(static_cast<u8>(index));
  if (!e) return 0;
  const u32 price = priceWithTax(*e);
  // The money must cover at least one unit with tax, which also keeps the quotient below from
  // being 0 for a priced item.
  if (static_cast<u32>(money) < price) return 0;
  CDuItemDataMenber* def = ShopLoadedDef(e->Head.ItemNo);
  if (!def) return 0;
  const u32 colour = DispFilter(asItem(e), def);
  if (colour == 0 || colour == kShopGrey) return 0;
  u32 max = e->Head.stack;
  // Caps the quantity at what the money buys: with 1000 money, a unit price of 300 and a stack of
  // 12, the limit is 3. A price of 0 skips the division and leaves the stack as the limit.
  if (price != 0 && static_cast<u32>(money) / price < max) max = static_cast<u32>(money) / price;
  if (max == 0) return 0;
  // The selection is recorded before any callback can run, because BuyCallBack may be called
  // directly below and may clear it again.
  m_select = 1;
  m_selectidx = e->Head.ItemIndex;
  m_curidx = static_cast<s16>(cursor);
  // A single unit needs no quantity dialog and goes straight to the confirmation.
  if (max == 1) BuyCallBack(1, word(static_cast<u32>(index)));
  else if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(max), BuyCallBack, word(static_cast<u32>(index)), nullptr);
  return 1;
}

// ---- pricing -------------------------------------------------------------------------------------

void RoWndBazarSellCtrl::OnCreate() {
  m_select = 0;
  m_count = 0;
  gcBazaarCloseSet(0);
}

void RoWndBazarSellCtrl::OnDestroy() {
  // Undoes the closing done in OnCreate, but only if the last MakeList found at least one item on
  // sale.
  if (m_count != 0) gcBazaarOpenSet();
  Clear();
}

const char* RoWndBazarSellCtrl::GetTitle() { return VmStrGet(kTitlePage, kTitleSell); }
const char* RoWndBazarSellCtrl::GetHelp() { return VmStrGet(kHelpPage, kHelpSell); }

void RoWndBazarSellCtrl::MakeList(RoWndList* list, int) {
  // Counted afresh on each rebuild, so the value OnDestroy reads matches the latest rows.
  m_count = 0;
  MakeCarriedList(list, [this](RoWndListItem& row, GC_ITEM_DATA* item, CDuItemDataMenber* def, u32 colour) {
    if (item->Head.LockFlg == kLockOnSale) {
      row.Set(2, kShopCellMoney, word(item->Head.Price + 1), colour);
      // Stops at 255; OnDestroy only asks whether the count is zero.
      if (m_count < 0xFF) ++m_count;
    } else if (def->StackMax() >= 2) {
      row.Set(2, kCellNumber, word(item->Head.stack), kShopNormal);
    }
  });
}

u32 RoWndBazarSellCtrl::DispFilter(GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return 0;
  // Equipped items, chat group items and items with the no-sale property are grey, and OnOK
  // refuses grey rows. This test comes before the picked colour, so an item equipped while its
  // dialog is open turns grey.
  if (ShopIsEquipped(item->Head.ItemIndex) || ShopIsChatGroupItem(item->Head.ItemNo) ||
      (def && (def->Property() & kNoSaleProperty)))
    return kShopGrey;
  if (m_select && m_selectidx == item->Head.ItemIndex) return kShopPicked;
  return kShopNormal;
}

int RoWndBazarSellCtrl::OnOK(unsigned char cursor, int) {
  if (!m_item || cursor >= m_idx) return 0;
  auto* item = static_cast<GC_ITEM_DATA*>(m_item[cursor].m_user);
  if (!item) return 0;
  CDuItemDataMenber* def = ShopLoadedDef(item->Head.ItemNo);
  if (!def) return 0;
  const u32 colour = DispFilter(item, def);
  if (colour == 0 || colour == kShopGrey) return 0;
  m_select = 1;
  m_selectidx = item->Head.ItemIndex;
  m_curidx = cursor;
  // The price entry starts from the present price if the item is on sale, otherwise from 0.
  // Confirming 0 there takes the item off sale.
  const u32 current = item->Head.LockFlg == kLockOnSale ? item->Head.Price : 0;
  // The price is limited to kPriceMax while still unsigned, before the cast to int.
  if (g_pDuMoneyCtrl)
    g_pDuMoneyCtrl->Open(static_cast<int>(current > kPriceMax ? kPriceMax : current), static_cast<int>(kPriceMax),
                         PriceCallBack, item);
  return 1;
}

// ---- the zone's bazaar packets -------------------------------------------------------------------

char RecvBazarBuy(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kBuySize || !messagesShown()) return 1;
  const u8* b = packet->bytes();
  // State 0 means the purchase went through and the packet names the other player; other values
  // show the refusal error.
  if (le::load32(b + kBuyState) == 0) {
    char name[kNameSize + 1];
    nameAt(b, kBuyName, name);
    addLine(kMessagePage, kTextBought, name);
  } else if (g_pMsgZurData) {
    g_pMsgZurData->AddErr(kErrRefused);
  }
  return 1;
}

char RecvBazarSell(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }

char RecvBazarClose(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kCloseSize) return 1;
  // Closes the shop window only if it is showing the browsing list; a shop or the pricing list
  // stays open. This and StopBazar come before the message filter, so hiding messages does not
  // keep a closed bazaar on screen.
  if (g_pRoWndShop && g_pBazarBuyCtrl && g_pRoWndShop->m_ctrl == g_pBazarBuyCtrl && g_pRoWndShop->IsDrawWindow())
    g_pRoWndShop->Close();
  CDuInspect::StopBazar();
  if (!messagesShown()) return 1;
  char name[kNameSize + 1];
  nameAt(packet->bytes(), kCloseName, name);
  addLine(kMessagePage, kTextClosed, name);
  return 1;
}

char RecvBazarShop(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kShopSize) return 1;
  const u8* b = packet->bytes();
  const bool enters = le::load32(b + kShopState) == GP_BAZAAR_SHOPPING_STATE_ENTER;
  // The count is updated before the filter and the hide flag are tested, so visitors without a
  // notice are counted too. It does not drop below 0 when a leave arrives with no matching enter.
  if (enters) ++g_BazarCnt;
  else if (g_BazarCnt > 0) --g_BazarCnt;
  if (!messagesShown() || b[kShopHide] != 0) return 1;
  char name[kNameSize + 1];
  nameAt(b, kShopName, name);
  addLine(kNoticePage, enters ? kTextEnters : kTextLeaves, name);
  return 1;
}
