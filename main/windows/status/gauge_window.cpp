/*
 * Turns the player's own group record into three numbers and bars, in two stages per frame.
 * OnDrawCalc advances the TP pulse and packs its brightness and colour into m_tpcolor;
 * OnDrawPrimitive then reads that value, so the calculation has to run first for the pulse to be
 * current. Both fetch the record afresh and do nothing when it is null.
 */
#include "main/windows/status/gauge_window.h"

#include <cstdio>

#include "main/net/game_cli/gc_group.h"
#include "main/render/menu_shape.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"

namespace {

constexpr u32 kNeutral = 0x80808080u, kMpColour = 0x8080E080u;
// The top byte stays zero here because OnDrawCalc ORs the pulsing alpha into it.
constexpr u32 kTp300 = 0x2060D0u, kTp200 = 0x00B060u, kTp100 = 0x0060B0u;
constexpr u32 kOver200 = 0x802060D0u, kOver100 = 0x8000B060u, kUnder100 = 0x800060B0u;
constexpr int kFrameFile = 4, kFrameShape = 8, kBarFile = 1, kBarShape = 97;
constexpr short kNumberX = 123, kBarX = 25;

CShape* shapeOf(int file, int number) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f ? static_cast<CShape*>((*f)[static_cast<u32>(number)]) : nullptr;
}

GC_GROUP_MEMBER* ownRecord() { return gcGroupLookStart(0); }

}  // namespace

CDuGuageWindow::~CDuGuageWindow() { ReleaseInstance(); }

void CDuGuageWindow::OnInitialUpdatePrimitive() {
  m_frame = shapeOf(kFrameFile, kFrameShape);
  m_bar = shapeOf(kBarFile, kBarShape);
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_Rect);
  m_shine = 1.0f;
  m_up = 1;
  m_lasttp = 0;
  m_tpcolor = 0;
}

void CDuGuageWindow::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_Rect);
}

void CDuGuageWindow::OnDrawCalc(char) {
  const GC_GROUP_MEMBER* me = ownRecord();
  if (!me) return;
  const s32 tp = me->Tp;
  // Crossing 100 from below restarts the pulse at 1.0. After that it grows 1.25, 1.56, 1.95, 2.44,
  // turns round above 2.0, and shrinks 1.83, 1.37, 1.03, 0.77 before rising again.
  if (m_lasttp < 100 && tp >= 100) {
    m_shine = 1.0f;
    m_up = 1;
  } else if (tp >= 100) {
    if (m_up) {
      m_shine *= 1.25f;
      if (m_shine > 2.0f) m_up = 0;
    } else {
      m_shine *= 0.75f;
      if (m_shine < 1.0f) m_up = 1;
    }
  }
  m_lasttp = static_cast<s16>(tp);
  const u32 bits = tp >= 300 ? kTp300 : tp >= 200 ? kTp200 : kTp100;
  int alpha = static_cast<int>(m_shine * 127.0f);
  // The peak overshoots: 2.44 * 127 is about 310, which would spill out of the alpha byte without
  // this cap.
  if (alpha > 255) alpha = 255;
  m_tpcolor = bits | static_cast<u32>(alpha) << 24;
}

void CDuGuageWindow::OnDrawPrimitive() {
  const GC_GROUP_MEMBER* me = ownRecord();
  if (!me) return;
  const short x = m_Rect.left, y = m_Rect.top;
  char text[16];
  auto number = [&](short dy, const char* fmt, s32 value) {
    std::snprintf(text, sizeof text, fmt, value);
    RoDrawStringReverse(static_cast<short>(x + kNumberX), static_cast<short>(y + dy), text, kNeutral, 0);
  };
  auto bar = [&](short dy, float width, u32 colour) {
    if (m_bar) m_bar->ExtraDraw(x + kBarX, y + dy, width, 1.0f, colour, 0, 0, 0);
  };
  number(7, "%4d", me->Hp);
  bar(8, me->HpMax / 100.0f, kNeutral);
  number(17, "%4d", me->Mp);
  bar(18, me->MpMax / 100.0f, kMpColour);
  number(27, "%3d%%", me->Tp);
  const s32 t = me->Tp > 300 ? 300 : me->Tp;
  const u32 full = static_cast<u32>(m_tpcolor);
  if (t >= 300) {
    bar(28, 1.0f, full);
  } else if (t >= 100) {
    // The overlay's width is taken modulo 101: 100 shows a full overlay, 101 an empty one.
    bar(28, 1.0f, full);
    // At 150 TP the overlay is 150 % 101 = 49, so 0.49 wide over the full bar.
    bar(28, static_cast<float>(t % 101) / 100.0f, t >= 200 ? kOver200 : kOver100);
  } else {
    bar(28, static_cast<float>(t) / 100.0f, kUnder100);
  }
  if (m_frame) m_frame->Draw(x + 4, y + 8, kNeutral, 0, 0);
}
