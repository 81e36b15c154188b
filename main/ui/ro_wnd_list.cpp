#include "main/ui/ro_wnd_list.h"

#include <cstdio>
#include <cstring>

#include "main/net/game_cli/gc_item.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/text/kvcode.h"
#include "main/text/ro_codec.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/ui/ro_common.h"

namespace {

constexpr u32 kNeutral = RoWndList::kNeutral;
// Entries of the name-colour list (NAMECOL order): a party member, a hostile character.
constexpr int kNameColPartied = 1;
constexpr int kNameColHostile = 5;
// Status bits of a search result that colour its name.
constexpr u16 kStatusHostile = 0x0008;
constexpr u16 kStatusPartied = 0x2000;
// Room for a formatted cell text; longer texts are cut.
constexpr std::size_t kCellText = 256;

void play(int (*sound)()) {
  if (sound) sound();
}

u32 low(unsigned long colour) { return static_cast<u32>(colour); }

// Right-aligned text ending 2 pixels inside the cell's right edge.
void drawRight(short x, short y, short w, char* text, unsigned long colour) {
  RoDrawStringReverse(static_cast<short>(x + w - 2), static_cast<short>(y + 4), text, colour, 1);
}

// A money cell holds the amount + 1; v < 0 means no amount. 64-bit so no value overflows.
long long moneyOf(uintptr_t value) { return static_cast<long long>(static_cast<s32>(value)) - 1; }

// An entry of the name-colour list (red in bits 16-23, blue in bits 0-7) as a drawing colour;
// neutral when the list has no such entry.
u32 nameColour(int entry) {
  if (!name_col_list || entry < 0 || entry >= name_col_num) return kNeutral;
  const u32 c = name_col_list[entry];
  return (c & 0xFF00FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
}

// The cached definition of an item number once it has loaded, else null.
CDuItemDataMenber* loadedItem(uintptr_t value) {
  if (!g_pDuItemData) return nullptr;
  CDuItemDataMenber* m = g_pDuItemData->GetItemDataMenber(static_cast<u32>(value));
  return m && g_pDuItemData->IsLoaded(m) ? m : nullptr;
}

// An item's name copied for the drawers (which take writable texts), cut to the buffer.
void copyName(const CDuItemDataMenber& m, char (&out)[kCellText]) {
  std::snprintf(out, sizeof out, "%s", m.Name());
}

// The colour of an item's name in a type-15 cell. Equipment the player wears or may wear and
// spell scrolls the player knows or may use are coloured by the equipment and spell windows'
// tests, which stand above the framework and are not built yet: every name is drawn neutral.
u32 itemNameColour(const CDuItemDataMenber&) { return kNeutral; }

}  // namespace

// ---- RoWndListItem -------------------------------------------------------------------------

RoWndListItem::RoWndListItem() {
  for (int c = 0; c < kColumns; ++c) {
    m_type[c] = 0;
    m_color[c] = kNeutral;
    m_data[c] = 0;
  }
}

void RoWndListItem::Set(int column, char type, void* data, unsigned long colour) {
  if (column < 0 || column >= kColumns || type < 0 || type >= kTypes) return;
  m_type[column] = static_cast<u8>(type);
  m_data[column] = reinterpret_cast<uintptr_t>(data);
  m_color[column] = colour;
}

void RoWndListItem::DrawColor(void* window, int column, short x, short y, short w, unsigned long colour) {
  if (column < 0 || column >= kColumns) return;
  const uintptr_t value = m_data[column];
  // A value of 0 draws nothing, except for the unknown amounts ("? G").
  if (value == 0 && m_type[column] != 7 && m_type[column] != 8) return;
  auto* list = static_cast<RoWndList*>(window);
  char* text = reinterpret_cast<char*>(value);
  auto* shape = reinterpret_cast<QeMenuShape*>(value);
  auto* result = reinterpret_cast<TzWCaReplyInfo*>(value);
  char buf[kCellText];
  auto at = [](short base, int d) { return static_cast<short>(base + d); };
  switch (m_type[column]) {
    case 1:
      if (list) list->DrawStr(x, y, text, colour);
      else RoDrawString(x, y, text, colour);
      break;
    case 2:
      mojishadow(x, y, text, low(colour));
      break;
    case 3:
      RoDrawTime(x, at(y, 4), static_cast<unsigned long>(static_cast<u32>(value)), colour, 0);
      break;
    case 4:
    case 5:
      std::snprintf(buf, sizeof buf, m_type[column] == 4 ? "%d" : "[%d]", static_cast<s32>(value));
      drawRight(x, y, w, buf, colour);
      break;
    case 6:
    case 7:
    case 8: {
      const long long v = moneyOf(value);
      const int type = m_type[column];
      if (v < 0) {
        if (type == 6) break;
        std::snprintf(buf, sizeof buf, "%s", type == 7 ? "? G" : "(+? G)");
      } else {
        const char* money = RoGetMoneyString(static_cast<int>(v), 1);
        std::snprintf(buf, sizeof buf, type == 8 ? "(+%s)" : "%s", money);
      }
      drawRight(x, y, w, buf, colour);
      break;
    }
    case 10:
      shape->ExtraDraw(x, y + 2, 1.0f, 1.0f, low(colour), 0, 0, 0);
      break;
    case 11:
      RoDrawStatus(x, at(y, 2), result);
      break;
    case 12:
      if (g_pDuItemData) g_pDuItemData->DrawIcon(static_cast<unsigned short>(value & 0xFFFF), x, y, 0.5f, low(colour));
      break;
    case 13:
      // A container item's icon (a chat-group item in its group's colour); the rows show the
      // count in a column of their own.
      if (g_pDuItemData)
        g_pDuItemData->DrawIcon(reinterpret_cast<const GC_ITEM_DATA*>(value), x, y, 0.5f, s16{0}, kNeutral);
      break;
    case 14:
      if (CDuItemDataMenber* m = loadedItem(value)) {
        copyName(*m, buf);
        if (list) list->DrawStrLimited(at(w, -8), x, y, buf, colour);
        else RoDrawStringLimited(at(w, -8), x, y, buf, colour);
      }
      break;
    case 15:
      if (CDuItemDataMenber* m = loadedItem(value)) {
        copyName(*m, buf);
        const u32 c = itemNameColour(*m);
        if (list) list->DrawStr(x, y, buf, c);
        else RoDrawString(x, y, buf, c);
      }
      break;
    case 16:
      // The stack maximum, when 2 or more.
      if (CDuItemDataMenber* m = loadedItem(value); m && m->StackMax() >= 2) {
        std::snprintf(buf, sizeof buf, "%d", m->StackMax());
        drawRight(x, y, w, buf, colour);
      }
      break;
    case 17:
      shape->ExtraDraw(x - 3, y, 1.0f, 1.0f, low(colour), 0, 0, 0);
      break;
    case 18:
    case 20:
      std::snprintf(buf, sizeof buf, m_type[column] == 18 ? "(%s)" : "%s", text);
      RoDrawString(x, at(y, 2), buf, colour);
      break;
    case 19:
      RoDrawStringName(x, at(y, 2), text, colour);
      break;
    case 21:
    case 23: {
      const bool angle = m_type[column] == 21;
      const short ty = at(y, angle ? 2 : 4);
      std::snprintf(buf, sizeof buf, angle ? "<%s" : "(%s", text);
      const int end = RoDrawStringLimited(at(w, -14), x, ty, buf, colour);
      char close[2] = {angle ? '>' : ')', '\0'};
      RoDrawString(static_cast<short>(end), ty, close, colour);
      break;
    }
    case 22:
      RoDrawStringLimited(at(w, -8), x, at(y, 2), text, colour);
      break;
    case 24:
      RoDrawStringLimited16(at(w, -8), x, at(y, 2), text, colour, 0);
      break;
    case 25:
      RoDrawStringSplit(at(w, -8), x, at(y, 2), text, colour, 1, 0);
      break;
    case 26: {
      // The name field need not be terminated.
      char name[sizeof result->name + 1] = {};
      std::memcpy(name, result->name, sizeof result->name);
      u32 c = kNeutral;
      if (result->status & kStatusHostile) c = nameColour(kNameColHostile);
      else if (result->status & kStatusPartied) c = nameColour(kNameColPartied);
      RoDrawStringLimited(at(w, -8), x, at(y, 2), name, c);
      break;
    }
    default:  // 0 and 9 draw nothing
      break;
  }
}

// ---- RoWndList -----------------------------------------------------------------------------

RoWndList::RoWndList(char rows) : m_pagemax(rows) {}

RoWndList::~RoWndList() = default;

bool RoWndList::isOpen() const { return IsDrawWindow(); }

short RoWndList::cursorButton() const { return m_pParentMCD ? m_pParentMCD->m_CursolNum : 0; }

void RoWndList::putCursor(short button) {
  if (m_pParentMCD) m_pParentMCD->SetCursolNoSelect(button);
}

void RoWndList::range() {
  const int end = m_listcur + m_pagemax;
  if (end > m_listmax) {
    m_end = m_listmax;
    const int start = m_listcur - m_pagemax;
    m_start = static_cast<s16>(start < 0 ? 0 : start);
  } else {
    m_end = static_cast<s16>(end);
    m_start = m_listcur;
  }
  if (m_listscr < 0) m_listscr = 0;
}

void RoWndList::DrawStr(short x, short y, char* text, unsigned long colour) { RoDrawString(x, y, text, colour); }

void RoWndList::DrawStrLimited(short width, short x, short y, char* text, unsigned long colour) {
  RoDrawStringLimited(width, x, y, text, colour);
}

void RoWndList::SetItem(RoWndListItem* rows, short count) {
  if (!rows || count < 0) count = 0;
  m_list = rows;
  m_listmax = count;
  const int scr = m_listmax - m_pagemax;
  m_listscr = static_cast<s16>(scr < 0 ? 0 : scr);
  if (m_listcur > m_listscr) m_listcur = m_listscr;
  if (m_listcur < 0) m_listcur = 0;
  range();
  if (isOpen()) m_lastcur = cursorButton();
  PrintHelp(count == 0 ? 1 : 0);
}

void RoWndList::SetLine(short rows) {
  m_pagemax = rows;
  const int scr = m_listmax - m_pagemax;
  m_listscr = static_cast<s16>(scr < 0 ? 0 : scr);
}

void RoWndList::SetCurPos(int top, int cursor) {
  bool cut = false;
  if (top >= 0) {
    if (top > m_listscr) {
      m_listcur = m_listscr;
      cut = true;
    } else {
      m_listcur = static_cast<s16>(top);
    }
    range();
  }
  if (!isOpen()) return;
  if (cursor >= 1 && cursor <= m_pagemax) {
    m_pParentMCD->SetCursol(static_cast<short>(cursor), 0);
  } else if (cursor <= 0) {
    // The button of row `top` on the last page; past the page it lands on the last button.
    long long button = cut ? static_cast<long long>(top) - m_listscr + 1 : 1;
    if (button > 0x7FFF) button = 0x7FFF;
    m_pParentMCD->SetCursol(static_cast<short>(button), 0);
  }
  m_lastcur = cursorButton();
}

int RoWndList::GetCurPos() {
  if (!isOpen()) return -1;
  return m_listcur + cursorButton() - 1;
}

void RoWndList::ClipCursor() { range(); }

void RoWndList::PrintHelp(char clear) {
  if (!isOpen() || !g_DuMenuMng.IsActiveBlink(m_pParentMCD)) return;
  const int row = m_listcur + cursorButton() - 1;
  const char* help = nullptr;
  if (m_list && row >= 0 && row < m_listmax && m_list[row].m_help && m_list[row].m_help[0]) help = m_list[row].m_help;
  else if (m_listmax == 0 && m_defstr) help = m_defstr;
  if (help) {
    if (g_pDuHelp) g_pDuHelp->SetHelpString(help, 1);
  } else if (clear) {
    if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 1);
  }
}

void RoWndList::OnInitialUpdatePrimitive() {
  OnCreate();
  if (!m_pParentMCD) return;
  m_pParentMCD->CreateScrollBar(m_listmax, m_pagemax);
  // The list plays its own cursor and OK sounds.
  m_pParentMCD->m_EnableSeCursol = 0;
  m_pParentMCD->m_EnableSeOk = 0;
}

void RoWndList::OnDestroyPrimitive() {
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  m_cur = nullptr;
  SetItem(nullptr, 0);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 1);
  OnDestroy();
}

void RoWndList::OnUpdatePrimitive() {
  if (m_pParentMCD) {
    DURECT r;
    m_pParentMCD->GetWindowLocate(r);
    m_x = static_cast<s16>(r.left);
    m_y = static_cast<s16>(r.top);
  }
  m_dx = 3;
  m_dy = 4;
  PrintHelp(0);
}

void RoWndList::OnActive(unsigned char flag) {
  if (flag == 1) PrintHelp(0);
  else if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 1);
}

void RoWndList::OnDrawCalc(char active) {
  OnCalc(active);
  m_active = active;
  if (!isOpen()) return;
  // Rows taken away under the cursor: the cursor goes to the last row.
  if (m_listcur + cursorButton() - 1 >= m_listmax) {
    putCursor(static_cast<short>(m_listmax - m_listcur));
    m_lastcur = cursorButton();
  }
  if (ObScrollBar* bar = m_pParentMCD->m_pObScrollBar) {
    bar->m_itemMax = m_listmax;
    bar->m_idx = m_listcur;
  }
}

void RoWndList::OnDrawPrimitive() {
  OnDraw(m_active);
  if (m_listmax <= 0 || !m_list) {
    if (m_defstr) mojishadow(m_x + m_dx + m_defx, m_y + m_dy + m_defy, m_defstr, kDefStrColour);
    return;
  }
  const int x0 = m_x + m_dx;
  int y = m_y + m_dy;
  // Columns drawn: at most the row's eight, and only with the subclass's offsets.
  const int columns = !m_offset ? 0 : m_column > RoWndListItem::kColumns ? RoWndListItem::kColumns : m_column;
  for (int r = m_start; r < m_end && r < m_listmax; ++r, y += m_h) {
    if (r < 0) continue;
    RoWndListItem& row = m_list[r];
    for (int c = 0; c < columns; ++c)
      row.DrawColor(this, c, static_cast<short>(x0 + m_offset[c]), static_cast<short>(y),
                    static_cast<short>(m_offset[c + 1] - m_offset[c]), static_cast<unsigned long>(row.m_color[c]));
  }
  if (m_cur) m_cur->Draw(x0, m_y + m_dy + m_h * (cursorButton() - 1), kNeutral, 0, 0);
}

void RoWndList::pageUp() {
  const DuMenuSounds& se = DuGetMenuSounds();
  if (m_listcur != 0) {
    play(se.cursor);
  } else if (cursorButton() != 1) {
    putCursor(1);
    play(se.cursor);
  }
  const int top = m_listcur - m_pagemax;
  m_listcur = static_cast<s16>(top < 0 ? 0 : top);
  range();
  PrintHelp(0);
  m_lastcur = cursorButton();
}

// On the last page the first press puts the cursor on the page's last button; later presses
// keep the top where it is.
void RoWndList::pageDown() {
  const DuMenuSounds& se = DuGetMenuSounds();
  if (m_listcur != m_listscr) {
    play(se.cursor);
  } else if (m_listmax != 0 && m_lastcur != m_listmax && m_lastcur != m_pagemax) {
    putCursor(m_pagemax);
    play(se.cursor);
  }
  const int top = m_listcur + m_pagemax;
  m_listcur = static_cast<s16>(top > m_listscr ? m_listscr : top);
  range();
  PrintHelp(0);
  m_lastcur = cursorButton();
}

void RoWndList::OnKeyDown(short key, short cursor) {
  const char refused = OnKey(key, cursor);
  if (!isOpen()) return;
  const DuMenuSounds& se = DuGetMenuSounds();
  switch (key) {
    case 1:
      if (cursor == m_pagemax && m_lastcur == cursor) {
        if (m_listcur + 1 > m_listscr) {
          m_listcur = m_listscr;
        } else {
          ++m_listcur;
          play(se.cursor);
        }
        range();
      } else if (cursor > m_listmax) {
        putCursor(m_listmax);
      } else {
        play(se.cursor);
      }
      PrintHelp(0);
      m_lastcur = cursorButton();
      break;
    case 2:
      if (cursor == 1 && m_lastcur == cursor) {
        if (m_listcur - 1 < 0) {
          m_listcur = 0;
        } else {
          --m_listcur;
          play(se.cursor);
        }
        range();
      } else {
        play(se.cursor);
      }
      PrintHelp(0);
      m_lastcur = cursorButton();
      break;
    case 3:
      if (m_pager) pageDown();
      break;
    case 4:
      if (m_pager) pageUp();
      break;
    case 5:
      if (refused) break;
      if (m_list && m_listmax > 0) {
        const int row = m_listcur + cursorButton() - 1;
        if (row >= 0 && row < m_listmax) play(OnKeyOK(static_cast<short>(row)) ? se.click : se.beep);
      }
      break;
    case 24:
      pageUp();
      break;
    case 25:
      pageDown();
      break;
    default:  // cancel and the rest: the window instance or the subclass
      break;
  }
}
