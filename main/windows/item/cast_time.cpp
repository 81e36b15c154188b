/*
 * Counts a cast time down in frame steps and draws its progress as a bar with a percentage.
 * OpenCastTime() sets the total and the remainder, OnDrawCalc() lowers the remainder and derives
 * m_percent from it, and OnDrawPrimitive() just reads m_percent.
 */
#include "main/windows/item/cast_time.h"

#include <cstdio>

#include "main/render/menu_shape.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"

CDuCastTime* g_pDuCastTime = nullptr;

namespace {

constexpr u32 kNeutral = 0x80808080u;
constexpr s16 kLeft = 16, kTopUnderGauge = 94, kTop = 47;
constexpr int kPercentShape = 5;  // of shared menu shape file 0

}  // namespace

void CDuCastTime::OpenCastTime(u8 t) {
  m_casttime = m_curtime = kStepsPerUnit * static_cast<float>(t);
  g_DuMenuMng.CreateDrawMenu(kCastTimeMenuId, 1, 0);
}

void CDuCastTime::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->DisableDrawButton(1, 0);
}

void CDuCastTime::OnDrawCalc(char) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  const s16 top = g_DuMenuMng.IsDrawWindow(kGaugeMenuId) ? kTopUnderGauge : kTop;
  if (w->m_LocX != kLeft || w->m_LocY != top) {
    tagPOINT at;
    at.x = kLeft;
    at.y = top;
    w->RePosition(at);
  }
  // Returning here also keeps a cast time of 0 from reaching the division below.
  if (m_curtime <= 0.0f) {
    g_DuMenuMng.DestroyDrawMenu(w, 1);
    return;
  }
  m_curtime -= static_cast<float>(DuFrameNeck());
  if (m_curtime < 0.0f) m_curtime = 0.0f;
  // A cast time of 3 is 60 steps; with 45 left this gives 0.25, drawn as 25. The clamp above makes
  // the last value exactly 1.
  m_percent = (m_casttime - m_curtime) / m_casttime;
}

void CDuCastTime::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r;
  w->GetWindowLocate(r);
  const short x = r.left, y = r.top;
  RoDrawHPBar(static_cast<short>(x + 8), static_cast<short>(y + 9), m_percent, 0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(m_percent * 100.0f));
  RoDrawStringReverse(static_cast<short>(x + 106), static_cast<short>(y + 7), text, kNeutral, 0);
  if (QeMenuShapeFile* f = GetMenuRes(0))
    if (QeMenuShape* mark = (*f)[kPercentShape]) mark->Draw(static_cast<short>(x + 112), static_cast<short>(y + 7), kNeutral, 0, 0);
}
