// The query windows and the text-entry dialog for tests: their rows and layouts, the comment
// and the choices read back from the internal character code, and the keys a player presses
// through the window manager (the window must be the current one).
#pragma once

#include <string>
#include <vector>

#include "console/ee/types.h"
#include "main/text/kvcode.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"
#include "main/ui/string_dlg.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/menu_layout.h"

namespace uitest {

// The window table's rows of the choice and tell windows, each with a column of three choice
// buttons (down and up move, the ends stay).
inline MenuRow queryRow() { return {kDuQueryMenuId, DuPrimitiveOf(&g_pDuQueryWindow), 0x11012, 0x5, 1, 0xC, 3, {}, true}; }
inline MenuRow gmTellRow() { return {kDuGMTellMenuId, DuPrimitiveOf(&g_pDuGMTellWindow), 0x11012, 0xFF, 3, 0, 3, {}, true}; }

// The sample's text-entry dialog at (16, 144): the text line (down to the key tops), OK below
// it (right to cancel), cancel beside OK; up from every button leads to the line.
inline datapack::MenuLayout stringDlgLayout() {
  datapack::MenuLayout l;
  l.id = kDuStringDlgMenuId;
  l.frame.x = 16;
  l.frame.y = 144;
  l.frame.w = 160;
  l.frame.h = 58;
  auto button = [](std::int16_t x, std::int16_t y, std::int16_t w, int up, int down, int right, int left) {
    datapack::MenuButton b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.h = 18;
    b.jpUp = static_cast<std::uint8_t>(up);
    b.jpDown = static_cast<std::uint8_t>(down);
    b.jpRight = static_cast<std::uint8_t>(right);
    b.jpLeft = static_cast<std::uint8_t>(left);
    return b;
  };
  l.buttons = {button(8, 8, 144, 1, 2, 1, 1), button(8, 32, 64, 1, 2, 3, 2), button(88, 32, 64, 1, 3, 3, 2)};
  return l;
}

// A kept line of `count` entries as text (the terminator, when counted, left out): the codes
// of single bytes as those bytes, every other code as "[code]", control pairs as "<-N>".
inline std::string kvText(const s16* codes, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const s16 c = codes[i];
    if (c == 0 && i == count - 1) break;  // the terminator
    if (c < 0) out += "<" + std::to_string(c) + ">";
    else if (c < 96) out += static_cast<char>(c + 32);
    else out += "[" + std::to_string(c) + "]";
  }
  return out;
}

// A Shift-JIS text as kvText shows its characters' codes (characters without a glyph left
// out): what a line of it shows when nothing cuts it.
inline std::string kvShown(const char* text) {
  std::vector<s16> codes;
  for (unsigned char* p = reinterpret_cast<unsigned char*>(const_cast<char*>(text)); *p;) {
    const int c = GetKvcode(&p);
    if (c >= 0) codes.push_back(static_cast<s16>(c));
  }
  return kvText(codes.data(), static_cast<int>(codes.size()));
}

inline std::string queryComment(const CDuQueryControl& w) { return kvText(w.m_titleDatas, w.m_titleCnt); }

inline std::vector<std::string> queryLines(const CDuQueryControl& w) {
  std::vector<std::string> out;
  for (int i = 0; i < w.GetItemCount(); ++i) out.push_back(kvText(w.GetItem(i)->m_datas, w.GetItem(i)->m_cnt));
  return out;
}

inline std::vector<int> queryAnswers(const CDuQueryControl& w) {
  std::vector<int> out;
  for (int i = 0; i < w.GetItemCount(); ++i) out.push_back(w.GetItem(i)->m_returnNum);
  return out;
}

// A key as the menu key dispatcher hands it to the manager.
inline void pressKey(short code) { g_DuMenuMng.OnKeyDown(code); }

// Down or up until choice `index` is current, then OK (at most one press per choice).
inline void chooseByKeys(const CDuQueryControl& w, int index) {
  for (int n = w.GetItemCount(); n > 0 && w.m_cursolNo != index; --n) pressKey(w.m_cursolNo < index ? 1 : 2);
  pressKey(5);
}

}  // namespace uitest
