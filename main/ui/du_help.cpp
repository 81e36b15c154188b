/*
 * Draws three small menu windows: a help line, a title line and the platform's active handle. Help
 * and title texts go into an ObHelpMes, which is advanced in the frame calculation and drawn in
 * the draw pass, at a position taken from the linked window instance. The help window takes that
 * position at each update call, the title and handle windows when they are set up. Handle texts
 * come through hooks that start-up replaces, asked again at each drawing.
 */
#include "main/ui/du_help.h"

#include <algorithm>
#include <cstring>

#include "main/core/hooks.h"
#include "main/text/kvcode.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"

CDuHelp* g_pDuHelp = nullptr;
CDuTitle* g_pDuTitle = nullptr;
CDuTitleHandle* g_pDuTitleHandle = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr int kHandleBuf = 16;       // the platform's handle texts, terminator included
constexpr std::size_t kTitleMax = 200;  // characters of a title that get upper-cased

DuHelpHooks g_hooks;

const char* hooksGap() {
  const DuHelpHooks start;
  return QeFirstEmptySlot({{"handle_name", g_hooks.handle_name != start.handle_name},
                           {"handle_id", g_hooks.handle_id != start.handle_id}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("DuHelpHooks", hooksGap);

// The linked instance's rectangle; false while the window is not linked.
bool windowRect(CDuMenuPrimitive& w, DURECT& r) {
  if (!w.m_pParentMCD) return false;
  w.m_pParentMCD->GetWindowLocate(r);
  return true;
}

// One of the platform's handle texts, terminated within its buffer; false for none.
bool handleText(int (*get)(char*), char (&out)[kHandleBuf]) {
  // Zeroing first means a hook that writes a short text without a terminator still yields one, and
  // nothing is left from the previous text in a reused buffer.
  std::memset(out, 0, sizeof out);
  if (get(out) < 0) return false;
  out[kHandleBuf - 1] = 0;
  return true;
}

}  // namespace

void DuHelpSetHooks(const DuHelpHooks& hooks) { g_hooks = hooks; }

void CDuHelp::OnInitialUpdatePrimitive() { m_label = DuShapeOf(GetMenuRes(1), kLabelShape); }

void CDuHelp::OnUpdatePrimitive() {
  // Without a linked window the point stays at the bare margin and the text keeps its earlier
  // position and clip.
  m_point = {6, 8};
  DURECT r;
  if (!windowRect(*this, r)) return;
  m_point = {r.left + 6, r.top + 8};
  m_helpMes.m_x = m_point.x;
  m_helpMes.m_y = m_point.y;
  m_helpMes.m_clipW = r.right - r.left - 12;
}

void CDuHelp::OnDrawCalc(char) { m_helpMes.Exec(); }

void CDuHelp::OnDrawPrimitive() {
  m_helpMes.Draw();
  DURECT r;
  if (m_label && windowRect(*this, r) && m_pParentMCD->IsShow()) m_label->Draw(r.right - 80, r.top, kNeutral, 0, 0);
}

void CDuHelp::OnZoneChange(char, char) { m_helpMes.ResetLoadMes(0xFFFFFFFFu); }

int CDuTitle::SetTitleString(const char* pText, int level) {
  // Null has to leave here, before strlen reads it.
  if (!pText || KvLanguage() == kDuLangJapanese) return m_helpMes.SetHelpMes(pText, level);
  char copy[kTitleMax + 1];
  const std::size_t n = std::min(std::strlen(pText), kTitleMax);
  std::memcpy(copy, pText, n);
  copy[n] = 0;
  // Only ASCII a to z change: "quest" becomes "Quest", while a digit or the terminator of an empty
  // text passes through.
  if (copy[0] >= 'a' && copy[0] <= 'z') copy[0] = static_cast<char>(copy[0] - 'a' + 'A');
  return m_helpMes.SetHelpMes(copy, level);
}

void CDuTitle::OnInitialUpdatePrimitive() {
  DURECT r;
  if (windowRect(*this, r)) {
    m_rect = r;
    m_point = {r.left + 4, r.top + 8};
    m_helpMes.m_x = m_point.x;
    m_helpMes.m_y = m_point.y;
    m_helpMes.m_clipW = r.right - r.left - 8;
  }
  m_drawmode = 0;
  m_emptyDilay = 180;
}

void CDuTitle::OnDrawCalc(char) { m_helpMes.Exec(); }

void CDuTitle::OnDrawPrimitive() {
  if (m_drawmode == 0) m_helpMes.Draw();
}

void CDuTitleHandle::OnInitialUpdatePrimitive() {
  DURECT r;
  if (!windowRect(*this, r)) return;
  m_rect = r;
  m_point = {r.left + 4, r.top + 8};
}

void CDuTitleHandle::OnDrawCalc(char) {}

void CDuTitleHandle::OnDrawPrimitive() {
  if (DuAppPhase() != kDuAppZoneIn) return;
  char text[kHandleBuf];
  if (handleText(g_hooks.handle_name, text)) {
    const int left = m_rect.left + 4;
    // The name is cut to the width that remains right of the inset: a window from 100 to 200 gives
    // left 104 and width 94.
    RoDrawStringLimited(static_cast<short>(m_rect.right - left - 2), static_cast<short>(left),
                        static_cast<short>(m_rect.top + 5), text, kNeutral);
  }
  if (handleText(g_hooks.handle_id, text))
    RoDrawString(static_cast<short>(m_rect.left + 20), static_cast<short>(m_rect.top + 17), text, kNeutral);
}
