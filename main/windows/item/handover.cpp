/*
 * Collects an offer in ten entries plus a money amount and queues it as one request. HandOverStart
 * stores the character's id and opens the windows; the cursor's button picks the entry m_cur, an
 * OK in the inventory leads through the quantity window to HandoverCallBack, and SetItem writes
 * that entry. SendTheseHandOver packs the filled entries and then zeroes m_id.GuideNo, which marks
 * the hand-over as over. Cancelling, distance, a zone exit and certain requests all end in
 * HandOverCancel, and OnDestroyPrimitive takes the side windows down.
 */
#include "main/windows/item/handover.h"

#include <cstdio>
#include <cstring>

#include "main/net/game_cli/gc_gm.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/money.h"
#include "main/windows/item/trade.h"

CDuHandOver* g_pDuHandOver = nullptr;
RoWndItemCtrlHandover* g_pItemCtrlHandover = nullptr;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr u16 kMoneyItem = 0xFFFF;
constexpr u32 kNeutral = 0x80808080u;
constexpr unsigned kPhaseRequests = 0x838;
constexpr int kShapesMoney = 7, kShapesOther = 11;
constexpr int kTitlePage = 13, kTitleText = 10, kTitleLevel = 2;
constexpr u16 kComlinkItems[3] = {513, 514, 515};
constexpr u8 kGmTrace = 0x10;

// The hand-over of items to a server character (command 54).
class GP_CLI_ITEM_TRANSFER {
  // Offsets are bytes of the 64-byte request: ten 32-bit counts fill 8 to 47, so the slot table
  // starts at 48, right after them.
  GC_REC_VIEW(GP_CLI_ITEM_TRANSFER, 64)
  GC_REC_U32(UniqueNo, 4)
  void SetItemNumTbl(int i, std::uint32_t v) { le::store32(b_ + 8 + 4 * (i % 10), v); }
  GC_REC_U8N(PropertyItemIndexTbl, 48, 10)
  GC_REC_U16(ActIndex, 58)
  GC_REC_U8(ItemNum, 60)
};
static_assert(sizeof(GP_CLI_ITEM_TRANSFER) == 64);

void play(int (*sound)()) {
  if (sound) sound();
}

void focus(const char* id) {
  if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id)) g_DuMenuMng.ActiveDrawMenu(w, 1);
}

}  // namespace

CDuHandOver::CDuHandOver() {
  if (!g_pItemCtrlHandover) g_pItemCtrlHandover = m_ctrl = new RoWndItemCtrlHandover;
}

CDuHandOver::~CDuHandOver() {
  ReleaseInstance();
  if (g_pItemCtrlHandover == m_ctrl) g_pItemCtrlHandover = nullptr;
  delete m_ctrl;
}

void CDuHandOver::HandOverStart(const CHAR_ID& id) {
  // The id must be stored before the windows open: OnInitialUpdatePrimitive clears the offer but
  // leaves the id alone.
  m_id = id;
  if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlHandover);
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kHandOverMenuId, 1, 0);
}

void CDuHandOver::HandOverCancel() {
  m_id.GuideNo = 0;
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

// Index 0 means money. An item's old entry is emptied first, so a slot is not offered twice; if
// that entry is the current place the call stops there, which makes a second pick a removal. With
// slot 12 in place 2, picking it again on place 2 empties it, while picking it on place 5 moves it
// there.
void CDuHandOver::SetItem(u8 index, u16 itemNo, int count) {
  if (index == 0) {
    m_money = count;
    return;
  }
  for (int e = 0; e < kEntries; ++e) {
    if (m_item[e].index != index || m_item[e].itemNo != itemNo) continue;
    m_item[e] = Entry{};
    if (e == m_cur) return;
  }
  if (m_cur < kEntries) m_item[m_cur] = Entry{itemNo, index, static_cast<u8>(count & 0xFF)};
}

u8 CDuHandOver::IsItemSelected(u8 index) const {
  for (const Entry& e : m_item)
    if (e.index == index) return e.count;
  return 0;
}

void CDuHandOver::HoMoneyCallBack(int amount, void*) {
  // Zero passes, so the player can withdraw the money; a negative amount leaves the offer as it
  // was.
  if (amount >= 0 && g_pDuHandOver) g_pDuHandOver->SetItem(0, kMoneyItem, amount);
}

bool CDuHandOver::SendTheseHandOver() {
  bool offered = m_money != 0;
  for (int e = 1; e <= 8; ++e)
    if (m_item[e].count != 0 && m_item[e].itemNo != 0) offered = true;
  // Money takes entry 0 with count 1 only to get past the empty-entry test below; the amount sent
  // comes from m_money.
  if (m_money != 0) {
    m_item[0].itemNo = kMoneyItem;
    m_item[0].count = 1;
  } else if (m_item[0].itemNo == kMoneyItem) {
    m_item[0] = Entry{};  // a money entry of 0 clears the money offer
  }
  if (!offered || m_id.GuideNo == 0) return false;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ITEM_TRANSFER, 0, 0);
  if (!g) return false;
  GP_CLI_ITEM_TRANSFER* r = GP_CLI_ITEM_TRANSFER::at(g);
  char trace[160];
  int used = std::snprintf(trace, sizeof trace, "[DBG:HANDOVER] ");
  int n = 0;
  // Entry 9 never travels: at most the money and eight items.
  for (int e = 0; e <= 8; ++e) {
    const Entry& it = m_item[e];
    if (it.count == 0 || it.itemNo == 0) continue;
    const u32 count = it.itemNo == kMoneyItem ? static_cast<u32>(m_money) : it.count;
    // n counts filled entries, so the request has no gaps: 500 money and 4 pieces from slot 12 on
    // place 3 give slots 0 and 12, counts 500 and 4, and ItemNum 2.
    r->SetPropertyItemIndexTbl(n, it.index);
    r->SetItemNumTbl(n, count);
    // snprintf returns the length it wanted, so used can pass the buffer's end; the test then
    // stops further appends before the remaining size would wrap.
    if (used >= 0 && used < static_cast<int>(sizeof trace))
      used += std::snprintf(trace + used, sizeof trace - static_cast<size_t>(used), "(%d %d)", it.index,
                            static_cast<int>(count));
    ++n;
  }
  r->SetItemNum(static_cast<u8>(n));
  r->SetUniqueNo(m_id.UniqueNo);
  r->SetActIndex(static_cast<u16>(m_id.GuideNo));
  if (!gcZoneSendQueSet(g, GP_CLI_ITEM_TRANSFER::kSize, 0)) return false;
  if (pGcGmSys && (pGcGmSys->Flg & kGmTrace) && g_pMsgZurData) g_pMsgZurData->AddSystemString(trace);
  // Cleared only once the request is queued: a failed attempt can be repeated, while a second one
  // after success returns false.
  m_id.GuideNo = 0;
  return true;
}

void CDuHandOver::followCursorShape() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || w->m_CursolNum == m_lastcur) return;
  w->SetCursolShape(GetMenuRes(w->m_CursolNum == kButtonMoney ? kShapesMoney : kShapesOther), 0, 1);
  m_lastcur = w->m_CursolNum;
}

void CDuHandOver::OnKeyDown(short key, short button) {
  if (key == kKeyOk) {
    if (button == kButtonHand) {
      if (SendTheseHandOver()) {
        HandOverCancel();
        return;
      }
      play(DuGetMenuSounds().beep);
    } else if (button == kButtonQuit) {
      HandOverCancel();
      return;
    } else if (button == kButtonMoney) {
      if (g_pDuMoneyCtrl) g_pDuMoneyCtrl->Open(0, 0, HoMoneyCallBack, nullptr);
    } else {
      focus(kInventoryMenuId);
    }
  } else if (key == kKeyCancel) {
    // While the window is drawn, cancel only moves the cursor to quit; an OK there closes it.
    if (IsDrawWindow()) m_pParentMCD->SetCursol(kButtonQuit, 1);
    else HandOverCancel();
  }
  followCursorShape();
}

void CDuHandOver::OnDrawCalc(char isActive) {
  followCursorShape();
  // Checked before the isActive test, so walking away also ends the hand-over while the inventory
  // has the focus.
  if (m_id.UniqueNo != 0 && !CDuTrade::CheckTargetDist(m_id, 0)) {
    HandOverCancel();
    return;
  }
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!isActive || !w) return;
  const int button = w->m_CursolNum;
  // Money maps to entry 0, buttons 1 to 8 to their places, 9 and 10 to the unsent entry 9. m_cur
  // is not touched while the window is inactive, so the place chosen here still holds when the
  // quantity comes back from the inventory.
  m_cur = static_cast<u8>(button == kButtonMoney ? 0 : button >= 10 ? 9 : button < 0 ? 0 : button);
  if (!g_pDuItemInfo) return;
  const Entry& e = m_item[m_cur];
  if (e.itemNo != 0) g_pDuItemInfo->SetItemInfo(e.itemNo, e.index, SAVE_ITEM_CATEGORY_PROPERTY);
  else g_pDuItemInfo->SetItemInfo(static_cast<const GC_ITEM_DATA*>(nullptr), SAVE_ITEM_CATEGORY_PROPERTY);
}

void CDuHandOver::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT money;
  w->GetButtonLocate(money, kButtonMoney);
  CDuMoney::DrawMoneyStringRA(static_cast<u32>(m_money), static_cast<s16>(money.right + 8),
                              static_cast<s16>(money.top + 1), 1);
  if (!g_pDuItemData) return;
  for (int e = 1; e <= 8; ++e) {
    const Entry& it = m_item[e];
    if (it.itemNo == 0) continue;
    CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(it.itemNo);
    if (!def || !g_pDuItemData->IsLoaded(def)) continue;
    DURECT b;
    w->GetButtonLocate(b, e);
    if (def->StackMax() >= 2) g_pDuItemData->DrawIcon(it.itemNo, it.index, b.left, b.top, 1.0f, it.count, kNeutral);
    else g_pDuItemData->DrawIcon(it.itemNo, b.left, b.top, 1.0f, kNeutral);
  }
}

void CDuHandOver::OnInitialUpdatePrimitive() {
  for (Entry& e : m_item) e = Entry{};
  m_money = 0;
  m_lastcur = 1;
  m_cur = 1;
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleText), kTitleLevel);
  if (g_pRoWndItem && g_pItemCtrlHandover && !g_pRoWndItem->IsDrawWindow()) g_pRoWndItem->Open(g_pItemCtrlHandover);
  if (m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(m_pParentMCD, 1);
}

void CDuHandOver::OnDestroyPrimitive() {
  g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
  if (g_pRoWndItem && g_pRoWndItem->IsDrawWindow()) g_pRoWndItem->Close();
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTitleLevel);
  // The quantity and money inputs go too, so neither stays open to change an offer that has ended.
  g_DuMenuMng.DestroyDrawMenu(kItemCtrlMenuId);
  g_DuMenuMng.DestroyDrawMenu(kMoneyCtrlMenuId);
}

void CDuHandOver::OnZoneChange(char isExit, char) {
  if (isExit) HandOverCancel();
}

void CDuHandOver::OnRecvRequest(unsigned int req) {
  // Any one bit of the mask is enough, for example 0x20, but only while the window is drawn.
  if (IsDrawWindow() && (req & kPhaseRequests)) HandOverCancel();
}

u32 RoWndItemCtrlHandover::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber*) {
  if (!item) return kItemRowNormal;
  for (u16 no : kComlinkItems)
    if (item->Head.ItemNo == no) return kItemRowDisabled;
  const DuItemFamilyHooks& family = DuItemFamily();
  if (family.is_equipment && family.is_equipment(item->Head.ItemIndex)) return kItemRowDisabled;
  if (g_pDuHandOver && g_pDuHandOver->IsItemSelected(item->Head.ItemIndex)) return kItemRowPicked;
  return kItemRowNormal;
}

void RoWndItemCtrlHandover::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyCancel) {
    focus(kHandOverMenuId);
    return;
  }
  if (key != kKeyOk || !item) return;
  // The record's pointer travels as the callback's user value; slot and number are read when the
  // quantity is confirmed, not now.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), HandoverCallBack, item, nullptr);
  play(DuGetMenuSounds().click);
}

void RoWndItemCtrlHandover::HandoverCallBack(int count, void* user) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  // A count of 0 or less changes nothing, yet the focus returns to the hand-over window in either
  // case.
  if (count > 0 && item && g_pDuHandOver) g_pDuHandOver->SetItem(item->Head.ItemIndex, item->Head.ItemNo, count);
  focus(kHandOverMenuId);
}
