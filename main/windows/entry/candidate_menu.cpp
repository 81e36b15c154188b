/*
 * Shows the text engine's candidates page by page and turns keys and picks into engine events.
 * Each OnDrawCalc refills the list, shows or hides the window, sets its width and moves it to the
 * field; OnUpdatePrimitive then applies the width and OnDrawPrimitive draws the page holding the
 * selection. The selection itself lives in the engine, so OnKeyDown only sends events and reads
 * the index back. OnRecvRequest closes the window and remembers in m_wasOpen whether to make it
 * again.
 */
#include "main/windows/entry/candidate_menu.h"

#include <cstdio>
#include <cstring>

#include "main/core/app.h"
#include "main/render/db.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/kvcode.h"
#include "main/text/nu_common.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_debug.h"

namespace {

constexpr int kInputDelay = 3;
constexpr int kDebugDictionary = 64;
constexpr char kPageMark[] = "\x81\xA3";  // the mark before the counter
constexpr int kSecondStep = 7;            // pixels per byte of the first text before the second

// The lead bytes of Shift-JIS pairs; 0xA0 to 0xDF stay outside because they are handled as single
// bytes.
bool twoByte(unsigned char c) { return (c >= 0x80 && c <= 0x9F) || c >= 0xE0; }

}  // namespace

NuCandidateMenu::NuCandidateMenu(NuTextInput* textInput, NuCandidateInputContext* inputDisplay)
    : m_textInputPtr(textInput), m_inputDisplay(inputDisplay) {}

bool NuCandidateMenu::japanese() const { return app.lang_kind == LANGUAGE_JAPANESE; }

int NuCandidateMenu::_getTextWidth(const char* text) {
  if (!text) return 0;
  int width = 0;
  for (int i = 0; text[i];) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x7F) {
      // A display code takes its argument byte along without width. When the terminator follows
      // directly, only one byte is skipped, so the index cannot run past the end.
      i += text[i + 1] ? 2 : 1;
    } else if (twoByte(c) && text[i + 1]) {
      width += 14;
      i += 2;
    } else {
      if (c != static_cast<unsigned char>(kSecondMark)) width += SjisFontWidthGet(c);
      i += 1;
    }
  }
  return width;
}

int NuCandidateMenu::_copyUpToMax(char* result, int resultLen, const char* string, int stringLen, int maxPixelLen) {
  if (!result || resultLen <= 0) return 0;
  int read = 0, written = 0, width = 0;
  // Once the width is used up nothing more is copied, not even codes without width. One byte of
  // result is held back for the terminator.
  while (read < stringLen && string[read] && width < maxPixelLen && written < resultLen - 1) {
    const auto c = static_cast<unsigned char>(string[read]);
    if ((c == 0x7F || twoByte(c)) && read + 1 < stringLen && string[read + 1]) {
      const int add = c == 0x7F ? 0 : 14;
      // A pair goes in whole or not at all. With 30 pixels allowed, two letters take 28 and the
      // third would reach 42, so four bytes are copied.
      if (width + add > maxPixelLen || written + 2 > resultLen - 1) break;
      result[written++] = string[read++];
      result[written++] = string[read++];
      width += add;
    } else if (c == static_cast<unsigned char>(kSecondMark)) {
      // The mark costs no width but must survive the copy, since the drawing splits the row at it.
      result[written++] = string[read++];
    } else {
      const int add = SjisFontWidthGet(c);
      if (width + add > maxPixelLen) break;
      result[written++] = string[read++];
      width += add;
    }
  }
  result[written] = '\0';
  return written;
}

void NuCandidateMenu::follow() {
  NuCandidateInputContext* c = context();
  if (!c || !m_pParentMCD) return;
  // The window sits at the field's left edge plus the current position in it, so it moves along as
  // that position changes.
  m_xCoord = c->getCandidateXCoord() + c->getCurrentPos();
  m_yCoord = c->getCandidateYCoord();
  m_pParentMCD->RePosition(tagPOINT{m_xCoord, m_yCoord});
}

void NuCandidateMenu::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) {
    NuTextInputGetHooks().report_error("NuCandidateMenu", __LINE__, "NuCandidateMenu::OnInitUpdatePrim):no parentMCD.\n");
    return;
  }
  it->m_MenuCtrlID = DU_MENUCTRL_NORMAL;
  it->m_InputDelay = kInputDelay;
  it->m_EnableSeCursol = 0;
  follow();
  it->SetCursol(kFirstRowButton, 0);
  // Hidden until candidates exist.
  g_DuMenuMng.CloseDrawMenu(it, 0, 0, 0, 0);
}

void NuCandidateMenu::OnDrawCalc(char) {
  if (!m_textInputPtr) return;
  // A failed read empties the list, so candidates of an earlier input do not stay on screen.
  if (m_textInputPtr->getCandidateList(&m_candidateList) < 0) m_candidateList.clearList();
  const int count = m_candidateList.getCandidateNum();
  if (count > 0 && !IsDrawWindow() && m_pParentMCD)
    g_DuMenuMng.OpenDrawMenu(m_pParentMCD);
  else if (count == 0 && IsDrawWindow())
    g_DuMenuMng.CloseDrawMenu(m_pParentMCD, 0, 0, 0, 0);
  if (count != m_LastCandidateNum) {
    int widest = 0;
    for (int i = 0; i < count; ++i)
      if (const NuCandidate* c = m_candidateList.getCandidateAt(i)) {
        const int w = _getTextWidth(c->getStringPtr());
        if (w > widest) widest = w;
      }
    const int limit = japanese() ? kJapaneseMax : kOtherMax;
    // A widest text of 60 pixels gives 90 + 8 = 98. One of 150 gives 158, which is cut to 140 in
    // Japanese and stays 158 otherwise.
    int width = (widest < kMinWidth ? kMinWidth : widest) + kPad;
    if (width > limit) width = limit;
    m_windowWidth = width;
    m_LastCandidateNum = count;
  }
  follow();
  // Allows the next mouse pick; key 9 sets it again after handling one.
  m_Rolled = 0;
  const int selected = m_textInputPtr->getCandidateListIndex();
  // The cast keeps "no selection" comparable: -1 is stored as 65535, and comparing the plain -1
  // with that would play the sound every frame.
  if (static_cast<unsigned short>(selected) != m_LastSelectNum) QeSePlayCursor();
  m_LastSelectNum = static_cast<unsigned short>(selected);
}

void NuCandidateMenu::OnUpdatePrimitive() {
  CDuMenuCtrlData* it = m_pParentMCD;
  if (!it) return;
  DURECT r;
  it->GetWindowLocate(r);
  int x = r.left;
  const int right = static_cast<int>(qedb.disp_width) - kEdgeGap;
  // On a display 512 wide the limit is 496, so a window 140 wide at x 400 moves left to 356.
  if (x + m_windowWidth > right) x = right - m_windowWidth;
  it->ResizeWindow(static_cast<short>(x), static_cast<short>(r.top), static_cast<short>(m_windowWidth),
                   static_cast<short>(r.bottom - r.top), 1, 1, 0);
}

void NuCandidateMenu::OnDrawPrimitive() {
  int ox = 100, oy = 100;
  int area = m_windowWidth - kPad;
  if (m_pParentMCD) {
    DURECT r;
    m_pParentMCD->GetWindowLocate(r);
    ox = r.left + 4;
    oy = r.top + 2;
    area = m_windowWidth - (japanese() ? 8 : 12);
  }
  const int count = m_candidateList.getCandidateNum();
  const int selected = m_textInputPtr ? m_textInputPtr->getCandidateListIndex() : -1;
  char counter[32];
  // The counter starts at 1: index 8 of 20 shows 9/20, and no selection (-1) shows 0/20.
  if (count > 0)
    std::snprintf(counter, sizeof counter, "%d/%d", selected + 1, count);
  else
    std::snprintf(counter, sizeof counter, "0/0");
  RoDrawString(static_cast<short>(ox + 35), static_cast<short>(oy), counter, kFirstColour);
  nuDrawString(ox + 5, oy, kPageMark, kFirstColour);
  if (count <= 0 || selected < 0) return;

  // Pages are whole groups of seven. Selection 9 of 12 gives rows 7 to 11 (13 cut to the last
  // index), with the cursor on button 9 % 7 + 2 = 4.
  const int first = selected / kRows * kRows;
  int last = first + kRows - 1;
  if (last > count - 1) last = count - 1;
  if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(selected % kRows + kFirstRowButton), 0);
  for (int i = first; i <= last; ++i) {
    const NuCandidate* c = m_candidateList.getCandidateAt(i);
    if (!c || !c->getStringPtr()) continue;
    const char* text = c->getStringPtr();
    // A candidate may hold two texts with a zero between them. For 2 + 1 + 2 bytes firstLen is 2,
    // and since 5 > 3 the second text is taken from offset 3.
    const int firstLen = static_cast<int>(strnlen(text, static_cast<size_t>(c->getStringLen())));
    char joined[2 * (kTextBytes + 1) + 2];
    if (c->getStringLen() > firstLen + 1)
      std::snprintf(joined, sizeof joined, "%.*s%c%.*s", kTextBytes, text, kSecondMark, kTextBytes, text + firstLen + 1);
    else
      std::snprintf(joined, sizeof joined, "%.*s", kTextBytes, text);
    char row[sizeof joined + 4];
    if (_getTextWidth(joined) > area) {
      // Japanese at full width has an area of 132, so 124 pixels remain for letters: eight
      // two-byte ones take 112 and a ninth would reach 126. At most 360 bytes are copied, which
      // leaves room in row for the dots and their terminator.
      const int n = _copyUpToMax(row, kTextBytes + 1, joined, static_cast<int>(std::strlen(joined)), area - 8);
      std::memcpy(row + n, "...", 4);
    } else {
      std::snprintf(row, sizeof row, "%s", joined);
    }
    const int y = oy + kRowHeight * (i - first + 1);
    // The mark becomes the terminator of the first text. If the cut fell before the mark, there is
    // no second text to draw.
    char* second = std::strchr(row, kSecondMark);
    if (second) *second++ = '\0';
    nuDrawString(ox, y, row, kFirstColour);
    // Seven pixels per byte matches 14 for a two-byte letter: a first text of four bytes puts the
    // second 28 pixels to the right.
    if (second && *second) nuDrawString(ox + kSecondStep * static_cast<int>(std::strlen(row)), y, second, kSecondColour);
  }
}

void NuCandidateMenu::OnKeyDown(short onKeys, short buttonNum) {
  // Keys are ignored until the start delay set in OnInitialUpdatePrimitive has run down.
  if (!m_textInputPtr || (m_pParentMCD && m_pParentMCD->m_InputDelay > 0)) return;
  NuTextInput& e = *m_textInputPtr;
  const unsigned int fepShift = GetKey(0x3E, KEY_FEPSHIFT, KEY, -1) ? 1 : 0;
  const auto ok = [&] { e.onCandidateListEvent(5, 0, static_cast<unsigned int>(buttonNum)); };
  switch (onKeys) {
    // Event 2 moves the selection forward and event 1 back; the walk for key 9 relies on the same
    // two.
    case 1: e.onCandidateListEvent(2, 0, 0); break;
    case 2: e.onCandidateListEvent(1, 0, 0); break;
    case 3: e.onCandidateListEvent(4, fepShift, 0); break;
    case 4: e.onCandidateListEvent(3, fepShift, 0); break;
    case 5: ok(); break;
    case 6: e.onCandidateListEvent(6, 0, 0); break;
    case 7:
      if (RoIsDebug(kDebugDictionary)) {
        if (const NU_ID* id = e.getCurrentCompletedID()) {
          char line[64];
          u8 word[NU_ID::kBytes];
          id->write(word);
          std::snprintf(line, sizeof line, "\xFD%c%c%c%c\xFD <t> <lastst>", word[0], word[1], word[2], word[3]);
          CommandCalc(line, 0);
        }
      }
      break;
    case 9: {
      // One pick a frame: the selection walks to the picked row, never past the last candidate.
      if (m_Rolled) break;
      const int before = e.getCandidateListIndex();
      const int count = m_candidateList.getCandidateNum();
      // The index is read again after each event, and seven steps bound the loop should the engine
      // not move. From index 8 (button 3) a pick of button 5 takes two steps to index 10.
      for (int step = 0; step < kRows; ++step) {
        const int sel = e.getCandidateListIndex();
        if (sel < 0) break;
        const int row = sel % kRows + kFirstRowButton;
        if (row == buttonNum) break;
        if (row < buttonNum && sel + 1 < count)
          e.onCandidateListEvent(2, 0, 0);
        else if (row > buttonNum)
          e.onCandidateListEvent(1, 0, 0);
        else
          break;
      }
      if (e.getCandidateListIndex() != before) QeSePlayCursor();
      m_Rolled = 1;
      break;
    }
    // In Japanese this key sends its own event 8; in other languages it accepts the candidate like
    // key 5.
    case 12:
      if (japanese())
        e.onCandidateListEvent(8, 0, 0);
      else
        ok();
      break;
    case 17:
      if (japanese()) ok();
      break;
    case 18: {
      const int before = e.getCandidateListIndex();
      // The sound depends on the index having moved, so an event without effect stays silent.
      e.onCandidateListEvent(7, 0, 0);
      if (e.getCandidateListIndex() != before) QeSePlayCursor();
      break;
    }
    default: break;
  }
}

void NuCandidateMenu::OnRecvRequest(unsigned int req) {
  const bool dialog = m_textInputPtr && m_textInputPtr->isDialog();
  switch (req) {
    case 8:
      if (IsDrawWindow()) {
        // Only a window on screen is remembered, and not in a dialog; request 4 makes it again
        // just when this flag is set.
        m_wasOpen = dialog ? 0 : 1;
        g_DuMenuMng.DestroyDrawMenu(NuTextInput::kCandidateWindow);
      }
      break;
    case 4:
      if (m_wasOpen) {
        g_DuMenuMng.CreateDrawMenu(NuTextInput::kCandidateWindow, 1, 0);
        m_wasOpen = 0;
      }
      break;
    case 0x400: m_wasOpen = 0; break;
    case 0x800:
      if (dialog) {
        m_wasOpen = 0;
        g_DuMenuMng.DestroyDrawMenu(NuTextInput::kCandidateWindow);
      }
      break;
    case 0x2000:
      VmTextInputHandTo(nullptr);
      m_wasOpen = 0;
      break;
    default: break;
  }
}
