/*
 * Runs the game, window, miscellany and global option menus. Key 5 on a choice button usually
 * stores the value with SetConfig, and each menu's static callback copies a reported setting into
 * the field that the draw method marks. Sliders go through nu_option_controls, with a temporary
 * value drawn while a bar is being adjusted. Two choices take other paths: the anonymity flag is
 * read from the server-kept settings on opening and sent back on closing, and the idle disconnect
 * time goes through SetAutoOffline.
 */
#include "main/windows/settings/game_menus.h"

#include "main/core/resource.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/settings/auto_offline.h"
#include "main/windows/settings/option_controls.h"
#include "main/windows/settings/option_list.h"

namespace oc = nu_option_controls;

namespace nu_game_menus {

constexpr char kGameId[] = "menu    conf2   ";
constexpr char kWindowId[] = "menu    conf5   ";
constexpr char kMiscId[] = "menu    conf3   ";

constexpr u32 kDimBarColour = 0x80507070u;
constexpr int kResizeOffset = 3;   // the resize bar's 0..27 stand for 3..30
constexpr int kAnonymity = 0;      // the server-kept flag kind the misc menu edits

CShape* windShape(int n) { return NuGetShape(QeResName("wind"), n); }

// The sound function may be unset, in which case a refused choice is silent.
void beep() {
  if (int (*play)() = DuGetMenuSounds().beep) play();
}

bool platformOwnsConnection() { return g_pNtSys && g_pNtSys->getOBLCON() != 0; }

}  // namespace nu_game_menus
using namespace nu_game_menus;

// ---- Game ------------------------------------------------------------------------------

NuGameConfigMenu::NuGameConfigMenu() {
  m_pSelect = windShape(387);
  m_pSmallSelect = windShape(412);
  m_pBar = windShape(384);
}

NuGameConfigMenu::~NuGameConfigMenu() { ReleaseInstance(); }

// The menu arrives through user. OnKeyDown's choice buttons leave these fields alone, so a new
// value shows up in the menu only when it is reported here. A null menu is accepted and still
// answers 1.
int NuGameConfigMenu::GameConfigCallback(NU_CONFIG id, int value, void* user) {
  auto* m = static_cast<NuGameConfigMenu*>(user);
  if (!m) return 1;
  switch (id) {
    case NU_CONFIG_AUTOTARGET: m->m_autoTarget = value; break;
    case NU_CONFIG_CHANNEL: m->m_channel = value; break;
    case NU_CONFIG_SEVOLUME: m->m_sevolume = value; break;
    case NU_CONFIG_BGMVOLUME: m->m_bgmvolume = value; break;
    case NU_CONFIG_FLICKERREDUX: m->m_flickerRedux = value; break;
    default: break;
  }
  return 1;
}

namespace nu_game_menus {
constexpr int kSeY = 182, kBgmY = 214, kFlickerY = 261;
constexpr int kVolumeMax = 100, kFlickerMax = 127;
}  // namespace nu_game_menus

void NuGameConfigMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  oc::DrawMark(w, m_pSelect, oc::ChoiceButton(1, 2, m_autoTarget));
  oc::DrawMark(w, m_pSelect, oc::ChoiceButton(3, 2, m_channel));
  // While a bar is being adjusted the temporary gauge is drawn in its place in another colour; the
  // field keeps the stored setting meanwhile.
  auto bar = [&](char adjusting, int value, int y, int max) {
    if (adjusting) oc::Draw(m_pBar, y, m_tempGauge, max, oc::kAdjustingColour);
    else oc::Draw(m_pBar, y, value, max, oc::kBarColour);
  };
  bar(m_sevolumeAdjusting, m_sevolume, kSeY, kVolumeMax);
  bar(m_bgmvolumeAdjusting, m_bgmvolume, kBgmY, kVolumeMax);
  bar(m_flickerReduxAdjusting, m_flickerRedux, kFlickerY, kFlickerMax);
}

void NuGameConfigMenu::OnKeyDown(short key, short cursor) {
  CDuMenuCtrlData* w = m_pParentMCD;
  // The three bars share m_tempGauge and m_currentCursor. That works because the returns below
  // keep a second bar from being begun while one is still being adjusted.
  const oc::Bar se{m_sevolumeAdjusting, m_tempGauge, m_currentCursor, NU_CONFIG_SEVOLUME, kVolumeMax};
  const oc::Bar bgm{m_bgmvolumeAdjusting, m_tempGauge, m_currentCursor, NU_CONFIG_BGMVOLUME, kVolumeMax};
  const oc::Bar flicker{m_flickerReduxAdjusting, m_tempGauge, m_currentCursor, NU_CONFIG_FLICKERREDUX,
                        kFlickerMax};
  // An adjusting bar takes the key before anything else, so key 6 does not close the menu and key
  // 5 does not press a button until the adjusting flag is cleared.
  if (m_sevolumeAdjusting) return oc::Key(w, se, key);
  if (m_bgmvolumeAdjusting) return oc::Key(w, bgm, key);
  if (m_flickerReduxAdjusting) return oc::Key(w, flicker, key);
  if (key == 6) {
    g_DuMenuMng.DestroyDrawMenu(kGameId);
    return;
  }
  if (key != 5) return;
  switch (cursor) {
    case 1: SetConfig(NU_CONFIG_AUTOTARGET, 0); break;
    case 2: SetConfig(NU_CONFIG_AUTOTARGET, 1); break;
    case 3: SetConfig(NU_CONFIG_CHANNEL, 0); break;
    case 4: SetConfig(NU_CONFIG_CHANNEL, 1); break;
    // The bar begins from the current setting. Nothing is stored at this point; later keys reach
    // the bar through the returns above.
    case 5: oc::Begin(w, se, m_sevolume, cursor); break;
    case 6: oc::Begin(w, bgm, m_bgmvolume, cursor); break;
    case 7: oc::Begin(w, flicker, m_flickerRedux, cursor); break;
    default: break;
  }
}

void NuGameConfigMenu::OnDrawCalc(char) {
  if (m_sevolumeAdjusting || m_bgmvolumeAdjusting || m_flickerReduxAdjusting) oc::Pin(m_pParentMCD, m_currentCursor);
}

void NuGameConfigMenu::OnRecvRequest(unsigned int req) {
  if (req != nu_option_controls::kLeaveZoneRequest) return;
  // Leave is called for all three flags without testing which bar, if any, is being adjusted.
  oc::Leave(m_pParentMCD, m_sevolumeAdjusting);
  oc::Leave(m_pParentMCD, m_bgmvolumeAdjusting);
  oc::Leave(m_pParentMCD, m_flickerReduxAdjusting);
}

// ---- Window ----------------------------------------------------------------------------

NuWindowConfigMenu::NuWindowConfigMenu() {
  m_pSelect = windShape(387);
  m_pTinySelect = windShape(411);
  m_pBar = windShape(384);
}

NuWindowConfigMenu::~NuWindowConfigMenu() { ReleaseInstance(); }

int NuWindowConfigMenu::WindowConfigMenuCallback(NU_CONFIG id, int value, void* user) {
  auto* m = static_cast<NuWindowConfigMenu*>(user);
  if (!m) return 1;
  switch (id) {
    case NU_CONFIG_REACTIVEWINDOW: m->m_reactiveWindow = value; break;
    case NU_CONFIG_LINEMAX: m->m_maxLine = value; break;
    case NU_CONFIG_LINEMIN: m->m_minLine = value; break;
    // The setting is kept as 3..30 but the bar counts from 0, so a stored 10 becomes 7 here. The
    // Bar in OnKeyDown carries the same offset; the two must stay equal or the drawn and stored
    // values drift apart.
    case NU_CONFIG_RESIZETIME: m->m_resizeTime = value - kResizeOffset; break;
    case NU_CONFIG_WINDOWTYPE: m->m_windowType = value; break;
    default: break;
  }
  return 1;
}

namespace nu_game_menus {
constexpr int kResizeY = 206, kResizeMax = 27;
constexpr int kResizeButton = 14, kFirstTypeButton = 15, kTypes = 8;
}  // namespace nu_game_menus

void NuWindowConfigMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  oc::DrawMark(w, m_pSelect, oc::ChoiceButton(1, 2, m_reactiveWindow));
  // The line counts and the window type: the tiny mark at the button's left edge. A maximum
  // of 8, 7, 6 marks buttons 3, 4, 5; a minimum of 7 .. 0 marks buttons 6 .. 13.
  oc::DrawMark(w, m_pTinySelect, m_maxLine >= 6 && m_maxLine <= 8 ? 11 - m_maxLine : 0, 0, oc::kMarkY);
  // A value outside the range passes 0 in place of a button number. The mapping is the reverse of
  // the one in OnKeyDown: a minimum of 5 marks button 8, and button 8 stores 13 - 8 = 5.
  oc::DrawMark(w, m_pTinySelect, m_minLine >= 0 && m_minLine <= 7 ? 13 - m_minLine : 0, 0, oc::kMarkY);
  oc::DrawMark(w, m_pTinySelect, oc::ChoiceButton(kFirstTypeButton, kTypes, m_windowType), 0, oc::kMarkY);
  if (m_barAdjusting) oc::Draw(m_pBar, kResizeY, m_tempGauge, kResizeMax, oc::kAdjustingColour);
  else oc::Draw(m_pBar, kResizeY, m_resizeTime, kResizeMax, kDimBarColour);
}

void NuWindowConfigMenu::OnKeyDown(short key, short cursor) {
  CDuMenuCtrlData* w = m_pParentMCD;
  const oc::Bar resize{m_barAdjusting, m_tempGauge, m_currentCursor, NU_CONFIG_RESIZETIME, kResizeMax,
                       kResizeOffset};
  if (m_barAdjusting) return oc::Key(w, resize, key);
  if (key == 6) {
    g_DuMenuMng.DestroyDrawMenu(kWindowId);
    return;
  }
  if (key != 5) return;
  // The minimum always stays below the maximum: a choice that would break that only beeps.
  auto maxLine = [&](int n) {
    // With a minimum of 6, button 5 asks for a maximum of 6 and is refused, while button 4 asks
    // for 7 and is stored.
    if (m_minLine < n) SetConfig(NU_CONFIG_LINEMAX, n);
    else beep();
  };
  if (cursor == 1 || cursor == 2) {
    SetConfig(NU_CONFIG_REACTIVEWINDOW, cursor - 1);
  } else if (cursor >= 3 && cursor <= 5) {
    // Buttons 3, 4 and 5 stand for 8, 7 and 6 lines.
    maxLine(11 - cursor);
  } else if (cursor == 6) {
    // A minimum of 7 fits only under 8, the largest maximum offered; the next button's 6 needs a
    // maximum of at least 7.
    if (m_maxLine == 8) SetConfig(NU_CONFIG_LINEMIN, 7);
    else beep();
  } else if (cursor == 7) {
    if (m_maxLine >= 7) SetConfig(NU_CONFIG_LINEMIN, 6);
    else beep();
  } else if (cursor >= 8 && cursor <= 13) {
    // These buttons store 5 down to 0 and need no test, because the smallest maximum offered is 6.
    SetConfig(NU_CONFIG_LINEMIN, 13 - cursor);
  } else if (cursor == kResizeButton) {
    oc::Begin(w, resize, m_resizeTime, cursor);
  } else if (cursor >= kFirstTypeButton && cursor < kFirstTypeButton + kTypes) {
    // Types count from 0: button 15 stores 0 and button 22 stores 7.
    SetConfig(NU_CONFIG_WINDOWTYPE, cursor - kFirstTypeButton);
  }
}

void NuWindowConfigMenu::OnDrawCalc(char) {
  if (m_barAdjusting) oc::Pin(m_pParentMCD, m_currentCursor);
}

void NuWindowConfigMenu::OnRecvRequest(unsigned int req) {
  if (req == nu_option_controls::kLeaveZoneRequest) oc::Leave(m_pParentMCD, m_barAdjusting);
}

// ---- Miscellany ------------------------------------------------------------------------

NuMiscConfigMenu::NuMiscConfigMenu() {
  m_pSelect = windShape(387);
  m_pSmallSelect = windShape(412);
  m_pBar = windShape(384);
}

NuMiscConfigMenu::~NuMiscConfigMenu() { ReleaseInstance(); }

int NuMiscConfigMenu::MiscConfigCallback(NU_CONFIG id, int value, void* user) {
  auto* m = static_cast<NuMiscConfigMenu*>(user);
  if (!m) return 1;
  switch (id) {
    case NU_CONFIG_DAMAGEDISPLAY: m->m_damageDisplay = value; break;
    case NU_CONFIG_CHARACTERINFO: m->m_characterInfo = value; break;
    case NU_CONFIG_VIBRATION: m->m_vibration = value; break;
    case NU_CONFIG_VIBRATIONLEVEL: m->m_vibrationLevel = value; break;
    case NU_CONFIG_TVMODE: m->m_tvMode = value; break;
    case NU_CONFIG_BRIGHTNESS: m->m_brightness = value; break;
    default: break;
  }
  return 1;
}

namespace nu_game_menus {
constexpr int kVibrationY = 200, kBrightnessY = 271;
constexpr int kVibrationMax = 100, kBrightnessMax = 255;
// Indexed by the setting's value. The third choice sits on button 10, apart from the first two,
// and OnKeyDown's cases 1, 2 and 10 must match this table.
constexpr int kDamageButtons[3] = {1, 2, 10};
}  // namespace nu_game_menus

void NuMiscConfigMenu::OnInitialUpdatePrimitive() {
  // The flag is fetched anew at each opening, replacing whatever the field held, and cut to one
  // byte as it is when sent. Clearing the changed mark means that merely opening and closing the
  // menu sends nothing.
  m_characterInfo = gcConfGet2(kAnonymity) & 0xFF;
  m_characterInfoChanged = 0;
}

void NuMiscConfigMenu::OnDestroyPrimitive() {
  // The anonymity choice goes to the server once per visit, and only when it was touched.
  if (m_characterInfoChanged == 1) gcConfSet2(kAnonymity, static_cast<u8>(m_characterInfo & 0xFF));
  m_characterInfoChanged = 0;
}

void NuMiscConfigMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  // The range test also protects the table index, since the setting could hold a value with no
  // button.
  if (m_damageDisplay >= 0 && m_damageDisplay <= 2) oc::DrawMark(w, m_pSmallSelect, kDamageButtons[m_damageDisplay]);
  oc::DrawMark(w, m_pSelect, oc::ChoiceButton(3, 2, m_characterInfo));
  oc::DrawMark(w, m_pSelect, oc::ChoiceButton(5, 2, m_vibration));
  oc::DrawMark(w, m_pSelect, oc::ChoiceButton(8, 2, m_tvMode));
  // The level shows dim while vibration is switched off (1).
  if (m_barAdjusting) oc::Draw(m_pBar, kVibrationY, m_tempGauge, kVibrationMax, oc::kAdjustingColour);
  else oc::Draw(m_pBar, kVibrationY, m_vibrationLevel, kVibrationMax, m_vibration == 0 ? oc::kBarColour : kDimBarColour);
  if (m_brightnessAdjusting) oc::Draw(m_pBar, kBrightnessY, m_tempBrightness, kBrightnessMax, oc::kAdjustingColour);
  else oc::Draw(m_pBar, kBrightnessY, m_brightness, kBrightnessMax, oc::kBarColour);
}

void NuMiscConfigMenu::OnKeyDown(short key, short cursor) {
  CDuMenuCtrlData* w = m_pParentMCD;
  const oc::Bar level{m_barAdjusting, m_tempGauge, m_currentCursor, NU_CONFIG_VIBRATIONLEVEL, kVibrationMax};
  // Brightness has a temporary value of its own, but both bars share m_currentCursor, so here too
  // only one may be adjusted at a time.
  const oc::Bar brightness{m_brightnessAdjusting, m_tempBrightness, m_currentCursor, NU_CONFIG_BRIGHTNESS,
                           kBrightnessMax};
  if (m_barAdjusting) return oc::Key(w, level, key);
  if (m_brightnessAdjusting) return oc::Key(w, brightness, key);
  if (key == 6) {
    g_DuMenuMng.DestroyDrawMenu(kMiscId);
    return;
  }
  if (key != 5) return;
  switch (cursor) {
    case 1: SetConfig(NU_CONFIG_DAMAGEDISPLAY, 0); break;
    case 2: SetConfig(NU_CONFIG_DAMAGEDISPLAY, 1); break;
    case 10: SetConfig(NU_CONFIG_DAMAGEDISPLAY, 2); break;
    case 3:
    case 4:
      // Button 3 gives 0 and button 4 gives 1. Only the field changes, so the mark moves at once
      // while the server hears of it when the menu is destroyed.
      m_characterInfo = cursor - 3;
      m_characterInfoChanged = 1;
      break;
    case 5: SetConfig(NU_CONFIG_VIBRATION, 0); break;
    case 6: SetConfig(NU_CONFIG_VIBRATION, 1); break;
    // The level can be adjusted even while vibration is off; the dim bar is only a visual hint.
    case 7: oc::Begin(w, level, m_vibrationLevel, cursor); break;
    case 8: SetConfig(NU_CONFIG_TVMODE, 0); break;
    case 9: SetConfig(NU_CONFIG_TVMODE, 1); break;
    case 11: oc::Begin(w, brightness, m_brightness, cursor); break;
    default: break;
  }
}

void NuMiscConfigMenu::OnDrawCalc(char) {
  if (m_barAdjusting || m_brightnessAdjusting) oc::Pin(m_pParentMCD, m_currentCursor);
}

void NuMiscConfigMenu::OnRecvRequest(unsigned int req) {
  if (req != nu_option_controls::kLeaveZoneRequest) return;
  oc::Leave(m_pParentMCD, m_barAdjusting);
  oc::Leave(m_pParentMCD, m_brightnessAdjusting);
}

// ---- Global ----------------------------------------------------------------------------

NuGlobalConfigMenu::NuGlobalConfigMenu() {
  m_pStar = windShape(387);
  m_pCur = windShape(483);
}

NuGlobalConfigMenu::~NuGlobalConfigMenu() { ReleaseInstance(); }

// Only the chat filter is followed here. The idle disconnect time is read when the menu opens, and
// OnKeyDown moves its mark itself.
int NuGlobalConfigMenu::GlobalConfigCallback(NU_CONFIG id, int value, void* user) {
  auto* m = static_cast<NuGlobalConfigMenu*>(user);
  if (m && id == NU_CONFIG_CHATFILTER) m->m_filtering = value;
  return 1;
}

namespace nu_game_menus {
constexpr s16 kAutoOffButton = 9;  // off, or a time no button stands for
}  // namespace nu_game_menus

void NuGlobalConfigMenu::OnInitialUpdatePrimitive() {
  // Without an owned connection the time counts as 0, which marks button 9 just as a stored -1
  // does.
  m_autooff = static_cast<s16>(platformOwnsConnection() ? GetConfig(NU_CONFIG_AUTOOFFLINE) : 0);
  // 10 .. 60 minutes mark buttons 3 .. 8; off, or less than 10 minutes, marks button 9.
  int cur = m_autooff > 0 ? m_autooff / 10 + 2 : kAutoOffButton;
  // The division rounds down, so 25 minutes give 25 / 10 + 2 = 4, the 20-minute button. 5 minutes
  // give 2 and 80 give 10; both fall outside the buttons and become 9.
  if (cur < 3 || cur > 9) cur = kAutoOffButton;
  m_autocur = static_cast<s16>(cur);
}

void NuGlobalConfigMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  oc::DrawMark(w, m_pStar, oc::ChoiceButton(1, 2, m_filtering));
  oc::DrawMark(w, m_pCur, m_autocur >= 3 && m_autocur <= 9 ? m_autocur : 0, 0, 0);
}

void NuGlobalConfigMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  if (cursor == 1 || cursor == 2) {
    SetConfig(NU_CONFIG_CHATFILTER, cursor - 1);
  } else if (cursor >= 3 && cursor <= 9) {
    // SetAutoOffline would do nothing in this case, so leaving first keeps the mark from moving to
    // a time that was not stored.
    if (!platformOwnsConnection()) return;
    // Each button adds 600 seconds: button 3 passes 600 (10 minutes) and button 8 passes 3600. The
    // latter is stored as 60 minutes, which OnInitialUpdatePrimitive turns back into 60 / 10 + 2 =
    // 8. Button 9 passes 0, which switches the timer off.
    SetAutoOffline(cursor == 9 ? 0 : 600 * (cursor - 2));
    m_autocur = cursor;
  }
}
