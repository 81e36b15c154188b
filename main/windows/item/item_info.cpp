/*
 * Shows the description of one item in a window that grows with its text. The setters only record
 * the item's number, slot and category through take. OnDrawCalc then sizes the window, looks the
 * definition up by number and has SetupInfo build the extra line, and OnDrawPrimitive paints once
 * the definition is loaded. Sizing comes before the lookup, so a new item's layout is chosen on a
 * later pass than the one that finds its definition.
 */
#include "main/windows/item/item_info.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_item.h"
#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_debug.h"
#include "main/windows/item/money.h"

CDuItemInfo* g_pDuItemInfo = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kStackColour = 0x80909040u;
constexpr u32 kStackNameColour = 0x80409090u;
constexpr u32 kBrokenColour = 0x80505050u;
constexpr u32 kFollows = 0x1000;  // the layout property of a window that follows its parent
// The property marks: bits 15 and 14 draw shapes 294 and 295 of "menu    windowps" (shared shape file 1).
constexpr int kMarkShapes[2] = {294, 295};
constexpr u16 kMarkBits[2] = {0x8000, 0x4000};
constexpr int kLockBroken = 4;  // a chat-group item's lock flag drawn grey

const char* const kLayoutIds[CDuItemInfo::kLayouts] = {"menu    iteminfo", "menu    item4inf", "menu    item5inf",
                                                       "menu    item6inf", "menu    item7inf", "menu    item8inf",
                                                       "menu    item9inf"};

struct Place {
  s16 x, y;
  u16 area;
};
// Indexed by m_Side: side 1, for example, sits at 130, 240 with area 10.
constexpr Place kPlaces[3] = {{16, 240, 12}, {130, 240, 10}, {16, 48, 80}};

bool english() { return app.lang_kind == LANGUAGE_ENGLISH; }

}  // namespace

const char* CDuItemInfo::LayoutId(int lines) {
  if (lines < 0) lines = 0;
  return kLayoutIds[lines > kMaxLines ? kMaxLines : lines];
}

void CDuItemInfo::Clear() {
  m_ItemNo = 0;
  m_ItemIdx = 0;
  m_pIDM = nullptr;
  m_Color = kNeutral;
  m_Price = 0;
  m_Name[0] = '\0';
  m_Broken = 0;
}

void CDuItemInfo::take(u16 itemNo, u8 slot, SAVE_ITEM_CATEGORY category) {
  if (itemNo == 0) {
    Clear();
    return;
  }
  // Callers may repeat the same item freely: returning here keeps the definition already found and
  // the icon colour.
  if (itemNo == m_ItemNo && slot == m_ItemIdx) return;
  m_ItemNo = itemNo;
  m_ItemIdx = slot;
  m_Color = kNeutral;
  // Dropping the old definition stops drawing until OnDrawCalc has looked up the new one.
  m_pIDM = nullptr;
  m_cate = category;
}

void CDuItemInfo::Open(char side, char reset, char stack) {
  m_Side = static_cast<u8>(side);
  m_Stack = stack;
  if (reset) Clear();
  g_DuMenuMng.CreateDrawMenu(kItemInfoMenuId, 1, 0);
}

void CDuItemInfo::OpenInfo(char side, u16 itemNo, u8 slot, SAVE_ITEM_CATEGORY category) {
  m_Side = static_cast<u8>(side);
  take(itemNo, slot, category);
  g_DuMenuMng.CreateDrawMenu(kItemInfoMenuId, 1, 0);
}

void CDuItemInfo::SetItemInfo(u16 itemNo, u8 slot, SAVE_ITEM_CATEGORY category) { take(itemNo, slot, category); }

void CDuItemInfo::SetItemInfo(const GC_ITEM_DATA* item, SAVE_ITEM_CATEGORY category) {
  if (!item) {
    Clear();
    return;
  }
  take(item->Head.ItemNo, item->Head.ItemIndex, category);
}

void CDuItemInfo::ChaseMessage() {
  if (!IsDrawWindow() || m_Side != 0) return;
  // Once this property is set, place follows the chase slot and no longer uses the fixed
  // positions.
  m_pParentMCD->m_MenuProperty |= kFollows;
  g_DuMenuMng.FlashChase(0, m_pParentMCD);
}

void CDuItemInfo::place() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  if (w->m_MenuProperty & kFollows) {
    g_DuMenuMng.FlashChase(0, w);
    return;
  }
  // A side outside the table uses the first place; a negative one counts as large, since m_Side is
  // unsigned.
  const Place& p = kPlaces[m_Side < 3 ? m_Side : 0];
  tagPOINT at;
  at.x = p.x;
  at.y = p.y;
  w->RePosition(at);
  w->m_MenuExecluseArea = p.area;
}

void CDuItemInfo::SetLines(int count) {
  if (count > kMaxLines) count = kMaxLines;
  if (count < 0) count = 0;
  if (count == m_lines) return;
  if (m_pParentMCD) {
    char id[kDuIdLen + 1];
    // Copies a fixed kDuIdLen + 1 bytes whatever the text's length, so each layout id must fill
    // that size with its terminator.
    std::memcpy(id, LayoutId(count), sizeof id);
    m_pParentMCD->RestoreWindow(id);
    // The layout has just been restored, so the window is put back at its side's place or its
    // follow.
    place();
  }
  m_lines = count;
}

void CDuItemInfo::SetupInfo(SAVE_ITEM_CATEGORY category) {
  // Slot 0 has no extra line built, and nothing changes until the definition is loaded.
  if (!m_pIDM || !g_pDuItemData || !g_pDuItemData->IsLoaded(m_pIDM) || m_ItemIdx == 0) return;
  m_Broken = 0;
  const GC_ITEM_DATA* record = gcItemIndex(category, m_ItemIdx);
  switch (m_pIDM->Kind()) {
    case SAVE_ITEM_KIND_COMLINK: {
      char name[32] = {};
      unsigned long colour = kNeutral;
      if (!RoGetComlinkData2(category, m_ItemIdx, name, &colour)) {
        m_Color = kNeutral;
        m_Name[0] = '\0';
        break;
      }
      m_Color = static_cast<u32>(colour);
      m_Broken = record && record->Head.LockFlg == kLockBroken ? 1 : 0;
      name[sizeof name - 1] = '\0';
      // m_Name holds 27 characters and the terminator; snprintf cuts anything longer.
      std::snprintf(m_Name, sizeof m_Name, "<%s>", name);
      break;
    }
    case SAVE_ITEM_KIND_FISH: {
      // Two little-endian 16-bit values: bytes 0C 00 05 00 give "<12[Im]/5[Pz]>". A missing record
      // or a first value of 0 gives no line.
      const u16 first = record ? le::load16(record->Data) : 0;
      if (first) std::snprintf(m_Name, sizeof m_Name, "<%d[Im]/%d[Pz]>", first, le::load16(record->Data + 2));
      else m_Name[0] = '\0';
      break;
    }
    default:
      // Other kinds must empty the text, or the line of the item shown before would stay.
      m_Name[0] = '\0';
      break;
  }
}

void CDuItemInfo::OnInitialUpdatePrimitive() {
  QeMenuShapeFile* parts = GetMenuRes(1);
  for (int i = 0; i < 2; ++i) m_icon[i] = parts ? static_cast<CShape*>((*parts)[kMarkShapes[i]]) : nullptr;
  if (!m_pParentMCD) return;
  m_pParentMCD->m_areaRect = DURECT{0, 240, 0, 0};
  // No real count equals -1, so SetLines(0) cannot return early and the base layout is applied and
  // placed.
  m_lines = -1;
  SetLines(0);
  m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuItemInfo::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuItemInfo::OnDrawCalc(char) {
  int count = 0;
  if (m_pIDM && g_pDuItemData && g_pDuItemData->IsLoaded(m_pIDM)) {
    // The base layout has room for two help lines. Five lines, an English equipment race and an
    // extra line give 3 + 1 + 1 = 5, which selects "menu    item8inf". The clamp to 0 comes before
    // the extra line is added, so a short help text cannot swallow its row.
    count = m_pIDM->m_HelpLineNum - 2;
    if (english() && m_pIDM->EquipRace() != 0) ++count;
    if (count < 0) count = 0;
    if (m_Name[0]) ++count;
  }
  // Runs for an emptied item too: with no definition the count is 0 and the window shrinks back to
  // the base layout.
  SetLines(count);
  if (m_ItemNo == 0) {
    m_pIDM = nullptr;
    return;
  }
  m_pIDM = g_pDuItemData ? g_pDuItemData->GetItemDataMenber(m_ItemNo) : nullptr;
  SetupInfo(m_cate);
}

void CDuItemInfo::OnDrawPrimitive() {
  if (!m_pIDM || !g_pDuItemData || !g_pDuItemData->IsLoaded(m_pIDM)) return;
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
  CDuItemDataMenber& d = *m_pIDM;
  const int L = m_rect.left, T = m_rect.top, R = m_rect.right;
  const bool en = english();

  d.DrawIcon(static_cast<s16>(L + 7), static_cast<s16>(T + 14), 1.0f, static_cast<u32>(m_Color));
  char text[96];
  // The number is the definition's stack limit, not the amount held; a limit of 1 is not shown.
  if (m_Stack && d.StackMax() >= 2) {
    std::snprintf(text, sizeof text, "%d", d.StackMax());
    RoDrawStringReverse(static_cast<short>(L + 41), static_cast<short>(T + 36), text, kStackColour, 0);
  }
  if (const char* name = d.GetLongItemName()) {
    std::snprintf(text, 81, "%s", name);
    // toupper is undefined for negative values, hence the cast to unsigned char.
    if (en) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    mojishadow(L + 51, T + 4, text, m_Stack ? kStackNameColour : kNeutral);
  }

  int mx = R - 52, my = T + 4;
  if (RoIsDebug(1)) {
    mx = L + 4;
    my = T - 6;
  }
  for (int i = 0; i < 2; ++i) {
    if (!(d.Property() & kMarkBits[i]) || !m_icon[i]) continue;
    m_icon[i]->Draw(mx, my, kNeutral, 0, 0);
    // The second mark starts where the first ended, or takes its place when the first is not
    // drawn.
    mx += m_icon[i]->GetWidth();
  }

  // The equipment line: the skill or the slot, then the races.
  const char* first = nullptr;
  // A kind other than weapon or armor, or a zero skill or position, leaves first null and draws no
  // equipment line, not even the races.
  if (d.Kind() == SAVE_ITEM_KIND_WEAPON && d.UseSkill()) first = GetStrSKILL(d.UseSkill());
  else if (d.Kind() == SAVE_ITEM_KIND_ARMOR && d.EquipPos()) first = GetStrITEMBODYPOS(d.EquipPos());
  bool equipDrawn = false;
  if (first) {
    // English gives this line its own row under the name; other languages put it on the name's
    // row, further right.
    int ex = en ? L + 51 : L + 192;
    const int ey = en ? T + 20 : T + 4;
    auto put = [&](const char* s) {
      mojishadow(ex, ey, s, kNeutral);
      // English advances by measured width plus a space, the others by 9 pixels a byte, so 4 bytes
      // move 36.
      ex += en ? SjisFontWidthGetStr(s) + SjisFontWidthGetStr(" ") : 9 * static_cast<int>(std::strlen(s));
    };
    put(first);
    if (d.EquipRace()) put(GetStrITEMRACE(d.EquipRace()));
    equipDrawn = en;
  }

  // An English equipment line takes the first text row, so help starts one row lower, at T + 36,
  // and only one help line still fits beside the icon.
  int row = equipDrawn ? 1 : 0;
  const int beside = equipDrawn ? 1 : 2;
  for (int i = 0; i < d.m_HelpLineNum && i < du_item::kHelpLines; ++i) {
    const char* line = d.m_pHelpStr[i];
    if (!line) break;
    // The base layout has no rows below the icon, so further lines wait for a taller one.
    if (i >= beside && m_lines == 0) break;
    const int hx = i < beside ? L + 51 : (en ? L + 51 : L + 3);
    mojishadow(hx, T + 20 + 16 * row, line, kNeutral);
    ++row;
  }

  if (m_Name[0] && m_lines > 0) {
    // The extra line goes below the help text, no higher than row 2 if there is any: four help
    // lines put it at T + 84. Subtracting its width makes it end at L + 360.
    const int helpRow = d.m_HelpLineNum == 0 ? 0 : (d.m_HelpLineNum > 2 ? d.m_HelpLineNum : 2);
    const int w = SjisFontWidthGetStr(m_Name);
    mojishadow(L + 360 - w, T + 20 + 16 * helpRow, m_Name, m_Broken ? kBrokenColour : kNeutral);
  }

  if (m_ItemNo == du_item::kMoneyItem && m_Price > 0)
    CDuMoney::DrawMoneyStringRA(static_cast<u32>(m_Price), static_cast<s16>(R - 45), static_cast<s16>(T + 6), 1);
}
