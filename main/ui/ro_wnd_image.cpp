/*
 * Shows a layered picture with items and a cursor over it, which the player can scroll and zoom.
 * m_zx and m_zy hold the scroll in picture pixels, m_cx and m_cy the cursor in screen pixels, and
 * m_scale links the two. SetPosAuto, SetScaleAuto and SetAlphaAuto store a target and set a bit in
 * m_stat; OnDrawCalc then advances the motion one step a call, and OnDrawPrimitive draws the
 * result. CloseImageSet has no effect before OnInitialUpdatePrimitive, since the constructor
 * leaves the window marked as closed.
 */
#include "main/ui/ro_wnd_image.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_target.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"

const u32 StrColorTbl[4] = {0x804040u, 0x806060u, 0x808080u, 0x606060u};

namespace {

constexpr u32 kLayerColour = 0x78404040u;
constexpr u32 kFilterColour = 0x80404040u;
constexpr float kFilterScale = 4.0f;
// Items nearer than this (squared, picture pixels) are not pulled to: the cursor already shows
// them. Also the half width of the box GetCurItem looks in.
constexpr int kNear = 5;
// A move shorter than this (squared) does nothing, or ends the automatic move.
constexpr float kStill = 0.8f;
constexpr int kFadeStep = 12;
constexpr int kItemAlphaMax = 128;
constexpr u8 kOpenFadeSpeed = 16;
constexpr u32 kCloseWait = 3;  // seconds

// Truncated towards zero; saturated outside the range, NaN gives 0. Screen positions handed to
// the drawers are further kept within 16 bits (toS16), which their sub-pixel units hold.
int toInt(float v) {
  if (!(v == v)) return 0;
  // As a float this constant is 2 to the power 31, so >= catches exactly the values an int cannot
  // hold; casting those would be undefined.
  if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}
// Saturates where a plain cast would wrap: 40000 gives 32767, not -25536, so a far point stays on
// its own side of the screen.
s16 toS16(long long v) {
  if (v > 0x7FFF) return 0x7FFF;
  if (v < -0x8000) return -0x8000;
  return static_cast<s16>(v);
}
s16 toS16(float v) { return toS16(static_cast<long long>(toInt(v))); }

// Half away from zero.
int roundAway(float v) { return toInt(v < 0.0f ? v - 0.5f : v + 0.5f); }

float clampf(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// The factor of the fixed screen positions: the displayed width over the 512 pixels the
// layouts are designed on.
float screenFactor() { return static_cast<float>(qedb.disp_width) / 512.0f; }

CDuMouse* duMouse() { return DuGetMouse(); }

// One axis of a cursor-mode move: the cursor point c moves by d inside the box [lo, hi] (whole
// pixels); outside it moves by d / scale (at least a pixel), and with a picture what passes the
// box's edge scrolls the picture instead.
void cursorAxis(s16& c, float d, float lo, float hi, float scale, bool picture, float& scroll) {
  const long long l = toInt(lo), h = toInt(hi);
  const long long n = toInt(static_cast<float>(c) + d);
  if (n >= l && n <= h) {
    c = toS16(n);
  } else {
    // Example: c = 360, hi = 362, d = 10 and scale = 2. 370 lies outside, so the step is 5 and c
    // becomes 365; with a picture the scroll then takes 3 and c returns to 362.
    long long step = roundAway(d / scale);
    if (step == 0 && d != 0.0f) step = d > 0.0f ? 1 : -1;
    c = toS16(c + step);
  }
  // Without a picture there is nothing to scroll, so the cursor may stay outside the box.
  if (!picture) return;
  if (c < l) {
    scroll += static_cast<float>(c - l);
    c = toS16(l);
  } else if (c > h) {
    scroll += static_cast<float>(c - h);
    c = toS16(h);
  }
}

}  // namespace

// The image array is kept by pointer and must outlive its use here. All scale limits start at sca,
// so the zoom cannot change until the limits are widened.
RoWndImage::RoWndImage(CShape** image, short count, short rx, short ry, float sca)
    : m_stat(kClosing | kClosed),
      m_rx(rx),
      m_ry(ry),
      m_zx(rx),
      m_zy(ry),
      m_tx(rx),
      m_ty(ry),
      m_maxx(512.0f),
      m_maxy(512.0f),
      m_scale(sca),
      m_tscale(sca),
      m_minscale(sca),
      m_maxscale(sca),
      m_defscale(sca),
      m_imagemax(count),
      m_image(image) {
  const float k = screenFactor();
  m_cx = toS16(200.0f * k);
  m_cy = toS16(160.0f * k);
}

// The first layer stands for the whole picture, because CalcLimit takes the size from it alone.
bool RoWndImage::hasPicture() const { return m_image && m_imagemax > 0 && m_image[0]; }

CShape* RoWndImage::iconAt(int index) const {
  if (!m_icon || index < 0 || index >= m_iconmax) return nullptr;
  return m_icon[index];
}

// From screen to picture: with m_cx = 200, m_scale = 2, m_zx = 50 and m_idiffx = 0 this is 150.5,
// which CursorItemX truncates to 150.
float RoWndImage::CursorPictureX() const { return static_cast<float>(m_cx) / m_scale + m_zx + m_idiffx + 0.5f; }
float RoWndImage::CursorPictureY() const { return static_cast<float>(m_cy) / m_scale + m_zy + m_idiffy + 0.5f; }
int RoWndImage::CursorItemX() const { return toInt(CursorPictureX()); }
int RoWndImage::CursorItemY() const { return toInt(CursorPictureY()); }

// The way back from picture to screen: with the same numbers, picture x 150 gives (150 - 50) * 2 +
// 0.5, truncated to 200.
int RoWndImage::screenX(float x) const { return toInt((x - m_idiffx - m_zx) * m_scale + 0.5f); }
int RoWndImage::screenY(float y) const { return toInt((y - m_idiffy - m_zy) * m_scale + 0.5f); }

void RoWndImage::clampScroll() {
  m_zx = clampf(m_zx, m_minx, m_maxx);
  m_zy = clampf(m_zy, m_miny, m_maxy);
}

// PrintItem places labels by GetStrWidth and GetStrHeight and draws them with this, so the three
// must stay with the same font.
void RoWndImage::DrawStr(short x, short y, char* str, unsigned long col) { RoDrawString(x, y, str, col); }
int RoWndImage::GetStrWidth(char* str) { return RoGetStringWidth(str); }
int RoWndImage::GetStrHeight() { return 12; }

// Depends on m_scale and the picture size, so it must run again when either changes. Does nothing
// without a picture, which leaves the old limits in force.
void RoWndImage::CalcLimit() {
  if (!hasPicture()) return;
  const float w = qedb.disp_width, h = qedb.disp_height;
  const float lw = static_cast<float>(m_image[0]->GetWidth()), lh = static_cast<float>(m_image[0]->GetHeight());
  m_minx = m_miny = 0.0f;
  // The last scroll at which the picture still fills the display: 1024 pixels at scale 2 on a 512
  // wide display give (2048 - 512) / 2 = 768. A picture smaller than the display gives a negative
  // value, which becomes 0 below.
  m_maxx = (lw * m_scale - w) / m_scale;
  m_maxy = (lh * m_scale - h) / m_scale;
  if (m_maxx < 0.0f) m_maxx = 0.0f;
  if (m_maxy < 0.0f) m_maxy = 0.0f;
  const float k = screenFactor();
  // The box in which the cursor moves freely, in screen pixels; on a 512 wide display it runs from
  // 40 to 362 across.
  m_mincx = 40.0f * k;
  m_mincy = 65.0f * k;
  m_maxcx = w - 150.0f;
  m_maxcy = h - 180.0f;
  m_minx += m_diffx;
  m_maxx += m_diffx;
  m_miny += m_diffy;
  m_maxy += m_diffy;
}

// Takes a distance in screen pixels. In cursor mode the cursor moves first and scrolls only at the
// box's edge; a zoom, an automatic move or the fast key scrolls the picture directly, the fast key
// at double distance.
void RoWndImage::MovePos(float dx, float dy, char zoom) {
  const bool picture = hasPicture();
  if (!zoom && (m_stat & kCursorMode) && !(m_stat & (kFast | kAutoPos))) {
    cursorAxis(m_cx, dx, m_mincx, m_maxcx, m_scale, picture, m_zx);
    cursorAxis(m_cy, dy, m_mincy, m_maxcy, m_scale, picture, m_zy);
  } else {
    const int times = (m_stat & kFast) ? 2 : 1;
    for (int i = 0; i < times; ++i) {
      m_zx += dx / m_scale;
      m_zy += dy / m_scale;
    }
  }
  if (picture) clampScroll();
}

// The target is in picture pixels. The cursor is hidden for the journey, and OnDrawCalc shows it
// again on arrival.
void RoWndImage::SetPosAuto(float tx, float ty) {
  const float dx = tx - CursorPictureX(), dy = ty - CursorPictureY();
  if (dx * dx + dy * dy < kStill) return;
  clampScroll();
  m_tx = tx;
  m_ty = ty;
  m_stat |= kAutoPos;
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 0;
}

void RoWndImage::SetScaleAuto(float ts) {
  m_tscale = ts;
  m_stat |= kAutoScale;
}

void RoWndImage::SetAlphaAuto(short a, unsigned char speed) {
  m_talpha = a;
  // A speed of 0 would never reach the target, and kAutoAlpha would stay set.
  m_aspeed = speed ? speed : 1;
  m_stat |= kAutoAlpha;
}

void RoWndImage::CheckMagnet(float pow) {
  if (!m_item) return;
  const int cx = CursorItemX(), cy = CursorItemY();
  // For pow = 8 the limit is 64, so only items from 5 up to just under 8 picture pixels away
  // attract the cursor. Of two equally near items the earlier one wins.
  const long long limit = toInt(pow * pow + 0.5f);
  _RO_WNDITEM* best = nullptr;
  long long bestD = 0;
  for (int i = 0; i < m_itemmax; ++i) {
    _RO_WNDITEM& it = m_item[i];
    if (!(it.stat & _RO_WNDITEM::kShown) || (it.stat & _RO_WNDITEM::kNoMagnet)) continue;
    const long long dx = static_cast<long long>(it.x) - cx, dy = static_cast<long long>(it.y) - cy;
    const long long d = dx * dx + dy * dy;
    if (d < kNear * kNear || d >= limit) continue;
    if (!best || d < bestD) {
      best = &it;
      bestD = d;
    }
  }
  if (best) SetPosAuto(best->x, best->y);
}

// Returns the first shown item in list order whose x and y both lie less than 5 picture pixels
// from the cursor, not the nearest one; null when there is none.
_RO_WNDITEM* RoWndImage::GetCurItem() {
  if (!m_item) return nullptr;
  const long long cx = CursorItemX(), cy = CursorItemY();
  for (int i = 0; i < m_itemmax; ++i) {
    _RO_WNDITEM& it = m_item[i];
    if (!(it.stat & _RO_WNDITEM::kShown)) continue;
    if (std::llabs(it.x - cx) < kNear && std::llabs(it.y - cy) < kNear) return &it;
  }
  return nullptr;
}

void RoWndImage::SetAnimeCursor(QeMenuShapeFile* cur) {
  if (!m_pParentMCD) {
    m_animecur = 0;
    return;
  }
  if (cur) {
    m_pParentMCD->SetCursolShape(cur, 0, 1);
    m_pParentMCD->m_EnableCursolDraw = 1;
    m_animecur = 1;
  } else {
    m_pParentMCD->m_EnableCursolDraw = 0;
    m_animecur = 0;
  }
}

void RoWndImage::CloseImageSet() {
  // A repeated call must not restart the fade or push the deadline back.
  if (m_stat & kClosing) return;
  m_stat |= kClosing;
  // The deadline makes OnDrawCalc close the window even if an automatic move has not ended by
  // then.
  m_closetime = vmGetTime() + kCloseWait;
  if (m_pParentMCD) {
    m_pParentMCD->m_EnableCursolDraw = 0;
    m_pParentMCD->m_EnableSeCancel = 0;
  }
  // m_alpha counts how far the picture is hidden: 0 is fully shown and 255 invisible. The closing
  // fade therefore starts at 0 and, at 16 a call, reaches 255 on the 16th.
  m_alpha = 0;
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 2);
  if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
  // OnDrawPrimitive sends these texts again on each draw while they are set, so they must go too
  // or the cleared lines would fill up again.
  m_help = nullptr;
  m_title = nullptr;
  SetAlphaAuto(255, kOpenFadeSpeed);
}

void RoWndImage::OnInitialUpdatePrimitive() {
  const float k = screenFactor();
  m_cx = toS16(200.0f * k);
  m_cy = toS16(160.0f * k);
  m_stat &= static_cast<s16>(~(kInput | kClosing | kClosed));
  m_closetime = 0xFFFFFFFFu;
  m_alpha = 255;
  SetAlphaAuto(0, kOpenFadeSpeed);
  if (m_pParentMCD) {
    m_pParentMCD->m_EnableWindowDraw = 0;
    m_pParentMCD->m_EnableCursolDraw = 0;
    m_pParentMCD->SetCursolLocate(-100, -100);
    m_pParentMCD->m_EnableSeCursol = 0;
  }
  SetKeyLevel(kKeyLevel);
  // Cursor mode reads the gap between pointer and cursor point as mouse movement, so both must
  // start at the same place.
  if (CDuMouse* m = duMouse()) {
    tagPOINT p;
    p.x = m_cx;
    p.y = m_cy;
    m->SetMousePoint(p, 0.0f);
  }
}

void RoWndImage::OnDestroyPrimitive() {
  SetAnimeCursor(nullptr);
  SetKeyLevel(0xFFFF);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 2);
  if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
  // Brings back the target window, which OnDrawCalc closes while this window is in use.
  if (g_pDuTarget && g_pDuTarget->m_pParentMCD) g_DuMenuMng.OpenDrawMenu(g_pDuTarget->m_pParentMCD);
}

// Drops the pointers and frees nothing. Each count goes to 0 with its list, so the loops over them
// find nothing to visit.
void RoWndImage::ForgetLists() {
  m_icon = nullptr;
  m_iconmax = 0;
  m_image = nullptr;
  m_imagemax = 0;
  m_filter = nullptr;
  m_filtermax = 0;
  m_item = nullptr;
  m_itemmax = 0;
}

// Moves the alpha by 12 a call between 0 and 128, so a full fade takes 11 calls. A blinking item
// flips its own kShown at either end; while it fades out, CheckMagnet and GetCurItem therefore
// pass over it.
void RoWndImage::CalcAlpha(_RO_WNDITEM* item) {
  if (!item) return;
  const bool blink = item->stat & _RO_WNDITEM::kBlink;
  if (item->stat & _RO_WNDITEM::kShown) {
    const int a = item->alpha + kFadeStep;
    if (a > kItemAlphaMax) {
      item->alpha = kItemAlphaMax;
      if (blink) item->stat &= ~_RO_WNDITEM::kShown;
    } else {
      item->alpha = static_cast<u8>(a);
    }
  } else {
    const int a = item->alpha - kFadeStep;
    if (a < 0) {
      item->alpha = 0;
      if (blink) item->stat |= _RO_WNDITEM::kShown;
    } else {
      item->alpha = static_cast<u8>(a);
    }
  }
}

void RoWndImage::OnDrawCalc(char isActive) {
  // 1. The close, once no automatic move runs (or its time is up).
  if (m_stat & kClosing) {
    // kClosed makes CloseImage run once only, although OnDrawCalc may still be called afterwards.
    if (!(m_stat & kClosed) && (!(m_stat & (kAutoPos | kAutoScale | kAutoAlpha)) || vmGetTime() >= m_closetime)) {
      m_stat |= kClosed;
      CloseImage();
    }
  } else if (g_pDuTarget && g_pDuTarget->IsDrawWindow()) {
    g_DuMenuMng.CloseDrawMenu(g_pDuTarget->m_pParentMCD, 1, 1, 0, 0);
  }

  // 2. The fade.
  if (m_stat & kAutoAlpha) {
    const int d = m_talpha - m_alpha;
    // Snaps when less than one step is left, so the alpha cannot swing around its target.
    if (std::abs(d) < m_aspeed) {
      m_alpha = m_talpha;
      m_stat &= ~kAutoAlpha;
    } else {
      m_alpha = static_cast<s16>(m_alpha + (d > 0 ? m_aspeed : -m_aspeed));
    }
  }

  // 3. The zoom, about the pivot.
  const float old = m_scale;
  bool zoomed = false;
  if (m_stat & kAutoScale) {
    // Covers a fifth of the remaining gap each call and snaps once the gap is below 0.015, since
    // the steps alone would never quite arrive.
    const float step = (m_tscale - m_scale) * 0.2f;
    if (std::fabs(step) < 0.003f) {
      m_scale = m_tscale;
      m_stat &= ~kAutoScale;
    } else {
      m_scale += step;
    }
    m_scale = clampf(m_scale, m_minscale, m_maxscale);
    zoomed = true;
  } else if (m_stat & kZoomKeys) {
    if (GetKey(kKeyLevel, KEY_MAPSCALERESET, JUST, -1) ||
        (GetKey(kKeyLevel, KEY_MAPZOOMIN, KEY, -1) && GetKey(kKeyLevel, KEY_MAPZOOMOUT, KEY, -1))) {
      // Only sets the target; the scale itself starts to move in the next call.
      SetScaleAuto(m_defscale);
    } else {
      m_scale -= GetAnalogKey(kKeyLevel, KEY_MAPSCALEVERTICAL) * 0.08f;
      m_scale = clampf(m_scale, m_minscale, m_maxscale);
      zoomed = true;
    }
  }
  // A zoom of 0 or less (limits that allow it, or a target there) would divide by zero.
  if (!(m_scale > 0.0f)) {
    // The negated test also catches NaN, which would fail a plain comparison with 0.
    m_scale = old;
    m_stat &= ~kAutoScale;
  }
  if (zoomed) {
    // The limits depend on the scale and must be renewed before MovePos clamps the scroll to them.
    CalcLimit();
    const float px = static_cast<float>(m_cx + m_curdx), py = static_cast<float>(m_cy + m_curdy);
    // Keeps the picture point under the pivot in place, as far as the limits allow. With the pivot
    // at 200 and the scale going from 1 to 2, the scroll gains 200 - 100 = 100 when kFast is
    // clear. The factor m_scale cancels the division in MovePos.
    MovePos((px / old - px / m_scale) * m_scale, (py / old - py / m_scale) * m_scale, 1);
  }

  // 4. The fast key.
  if (GetKey(kKeyLevel, KEY_USERFILE_C, KEY, -1)) m_stat |= kFast;
  else m_stat &= ~kFast;

  // 5. The automatic move, or the input.
  bool moved = false;
  if (m_stat & kAutoPos) {
    float dx = m_tx - CursorPictureX(), dy = m_ty - CursorPictureY();
    if (dx > 2.0f * m_scale || dy > 2.0f * m_scale) {
      dx *= 0.5f;
      dy *= 0.5f;
    }
    const float zx = m_zx, zy = m_zy;
    MovePos(dx, dy, 0);
    moved = dx != 0.0f || dy != 0.0f;
    const float mx = m_zx - zx, my = m_zy - zy;
    // Measures what the scroll really did, so the move also ends when the picture's edge stops it
    // short of the target.
    if (mx * mx + my * my < kStill) {
      MovePos((m_tx - CursorPictureX()) * m_scale, (m_ty - CursorPictureY()) * m_scale, 0);
      // The scroll may have been clamped, so the cursor itself goes to the target's place on the
      // screen.
      if (m_stat & kCursorMode) {
        m_cx = toS16(static_cast<long long>(screenX(m_tx)));
        m_cy = toS16(static_cast<long long>(screenY(m_ty)));
      }
      // Cleared only after the last MovePos, which in cursor mode would otherwise move the cursor
      // instead of scrolling.
      m_stat &= ~kAutoPos;
      if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 1;
    }
  } else if (m_stat & kInput) {
    float dx, dy;
    if (m_stat & kCursorMode) {
      dx = GetAnalogKey(kKeyLevel, KEY_MAPPOINTHIGH) * m_actcurspeed;
      dy = GetAnalogKey(kKeyLevel, KEY_MAPPOINTVERTICAL) * m_actcurspeed;
      CDuMouse* m = duMouse();
      // The stick has priority: the mouse counts only while both stick axes are below 2. Step 7
      // put the pointer on the cursor point, so any gap is movement made since.
      if (std::fabs(dx) < 2.0f && std::fabs(dy) < 2.0f && m && m->m_enableDraw && isActive) {
        dx = static_cast<float>(m->m_mousept.x - m_cx);
        dy = static_cast<float>(m->m_mousept.y - m_cy);
        if (std::fabs(dx) >= 2.0f || std::fabs(dy) >= 2.0f) {
          dx *= m_scale;
          dy *= m_scale;
        }
      }
    } else {
      dx = GetAnalogKey(kKeyLevel, KEY_MAPHIGH) * 15.0f;
      dy = GetAnalogKey(kKeyLevel, KEY_MAPVERTICAL) * 15.0f;
    }
    if (std::fabs(dx) < 2.0f) dx = 0.0f;
    if (std::fabs(dy) < 2.0f) dy = 0.0f;
    if (m_reverse) MovePos(dx, dy, 0);
    else MovePos(-dx, -dy, 0);
    moved = dx != 0.0f || dy != 0.0f;
    // Only slow or no movement is caught, so a quick sweep passes over items. The pull itself
    // starts in the next call.
    if ((m_stat & kMagnet) && std::fabs(dx) < 4.5f && std::fabs(dy) < 4.5f) CheckMagnet(8.0f);
    // Comes after the magnet so that the return to m_rx, m_ry replaces a target just set by it.
    if (GetKey(kKeyLevel, KEY_MAPNOTICE, JUST, -1)) SetPosAuto(m_rx, m_ry);
  }

  // 6. The items' fades, once the picture is shown.
  if (m_alpha == 0) {
    if (m_item)
      for (int i = 0; i < m_itemmax; ++i) CalcAlpha(&m_item[i]);
    // Only the first extra item fades here; the others are drawn with the alpha they already hold.
    if (m_extitem && m_extitemmax > 0) CalcAlpha(&m_extitem[0]);
  }

  // 7. In cursor mode the pointer stands on the cursor point.
  if ((m_stat & kCursorMode) && isActive) {
    if (CDuMouse* m = duMouse()) {
      tagPOINT p;
      p.x = m_cx;
      p.y = m_cy;
      m->SetMousePoint(p, 0.0f);
      if (moved) m->SetDrawStatus(0);
    }
  }
}

void RoWndImage::PrintItem(_RO_WNDITEM* item) {
  if (!item || item->alpha == 0) return;
  const u32 alpha = static_cast<u32>(item->alpha) << 24;
  // 64-bit so that no offset overflows a saturated screen point.
  long long x = screenX(item->x), y = screenY(item->y);
  long long iw = 0, ih = 0;
  // Read as signed, so a byte of 255 becomes -1 and the item has no icon, only its label.
  CShape* icon = iconAt(static_cast<signed char>(item->icon));
  if (icon) {
    iw = icon->GetWidth();
    ih = icon->GetHeight();
    // Item positions mean the icon's centre unless kTopLeft is set. From here on x and y are the
    // icon's top left corner, which the label places below build on.
    if (!(item->stat & _RO_WNDITEM::kTopLeft)) {
      x -= iw / 2;
      y -= ih / 2;
    }
    if (item->stat & _RO_WNDITEM::kRotate)
      icon->DrawRotate(toS16(x), toS16(y), item->dir, alpha | 0x808080u, kBlend, 1.0f, 1);
    else
      icon->ExtraDraw(toS16(x), toS16(y), 1.0f, 1.0f, alpha | 0x808080u, 0, kBlend, 0);
  }
  if ((item->stat & _RO_WNDITEM::kNoLabel) || !item->str) return;
  // Without an icon, or with a colour index outside the table, the label is neutral.
  const bool known = icon && item->anmmax >= 0 && item->anmmax < 4;
  const u32 colour = alpha | (known ? StrColorTbl[item->anmmax] : 0x808080u);
  // The item's own offsets apply only without kPlaced; each placement code replaces both
  // coordinates.
  long long lx = x + item->dx, ly = y + item->dy;
  if (item->stat & _RO_WNDITEM::kPlaced) {
    // anmcnt holds two placement codes, the low byte for Japanese and the next for other
    // languages: 0x0203 puts the label right in Japanese and left otherwise.
    const int code = KvLanguage() == kDuLangJapanese ? (item->anmcnt & 0xFF) : ((item->anmcnt >> 8) & 0xFF);
    const long long tw = GetStrWidth(item->str), th = GetStrHeight();
    const long long above = y - (th + 1), below = y + ih + 1;
    switch (code) {
      // Centres the label over the icon: with x = 92, iw = 16 and tw = 40 it starts at 80, so both
      // have their middle at 100. Codes 4 to 7 shift it by a quarter of its width instead.
      case 0: lx = x - (tw / 2 - iw / 2); ly = above; break;
      case 1: lx = x - (tw / 2 - iw / 2); ly = below; break;
      case 2: lx = x - (tw + 3); ly = y; break;
      case 4: lx = x - (3 * (tw / 4) - iw / 2); ly = above; break;
      case 5: lx = x - (tw / 4 - iw / 2); ly = above; break;
      case 6: lx = x - (3 * (tw / 4) - iw / 2); ly = below; break;
      case 7: lx = x - (tw / 4 - iw / 2); ly = below; break;
      default: lx = x + iw + 2; ly = y; break;  // 3 and 8 on: right
    }
  }
  DrawStr(toS16(lx), toS16(ly), item->str, colour);
}

void RoWndImage::OnDrawPrimitive() {
  if (m_image) {
    const int px = toS16(-m_zx * m_scale + 0.5f), py = toS16(-m_zy * m_scale + 0.5f);
    u32 colour = kLayerColour;
    if (m_alpha != 0) {
      const int shown = 255 - (m_alpha < 0 ? 0 : m_alpha > 255 ? 255 : m_alpha);
      // Halved because the GS takes 0x80 as full opacity: m_alpha = 55 gives 200 / 2 = 100.
      colour = static_cast<u32>(shown / 2) << 24 | 0x404040u;
    }
    for (int i = 0; i < m_imagemax; ++i)
      if (m_image[i]) m_image[i]->ExtraDraw(px, py, m_scale, m_scale, colour, 0, kBlend, 0);
  }
  if (m_alpha == 0) {
    if (m_item)
      for (int i = 0; i < m_itemmax; ++i) PrintItem(&m_item[i]);
    if (m_extitem)
      for (int i = 0; i < m_extitemmax; ++i) PrintItem(&m_extitem[i]);
  }
  // Filters ignore scroll, zoom and fade. Drawn at this point, they cover the items but not the
  // cursor.
  if (m_filter)
    for (int i = 0; i < m_filtermax; ++i)
      if (m_filter[i]) m_filter[i]->ExtraDraw(0, 0, kFilterScale, kFilterScale, kFilterColour, 0, kBlend, 0);
  if (m_alpha == 0) {
    if (CShape* cur = iconAt(m_cur)) {
      const int x = m_cx + m_curdx, y = m_cy + m_curdy;
      cur->Draw(x, y, kNeutral, 0, 0);
      // Reached only when m_cur names a loaded icon, so an animated cursor needs one as well to
      // follow the cursor point.
      if (m_animecur && m_pParentMCD) m_pParentMCD->SetCursolLocate(toS16(static_cast<long long>(x)),
                                                                    toS16(static_cast<long long>(y)));
    }
  }
  if (m_help && g_pDuHelp) g_pDuHelp->SetHelpString(m_help, 2);
  if (m_title && g_pDuTitle) g_pDuTitle->SetMessage(m_title, 2);
}
