/*
 * Marks the chosen button of a setting and runs its value bar. Begin starts adjusting, Key changes
 * and sends the working value, and Key on OK or cancel, or Leave, ends it. The state lives in the
 * menu's own fields, reached through the references in Bar.
 */
#include "main/windows/settings/option_controls.h"

#include "main/ui/du_menu_ctrl.h"
#include "main/ui/ob_gra.h"

namespace nu_option_controls {

// With first 4 and count 3, value 2 gives button 6 and value 3 gives 0, which DrawMark skips.
int ChoiceButton(int first, int count, int value) {
  return value >= 0 && value < count ? first + value : 0;
}

void DrawMark(CDuMenuCtrlData* w, CShape* mark, int button, int dx, int dy) {
  if (!w || !mark || button <= 0) return;
  DURECT r{};
  w->GetButtonLocate(r, button);
  mark->Draw(r.left + dx, r.top + dy, kMarkColour, 0, 0);
}

void Pin(CDuMenuCtrlData* w, s32 kept) {
  if (!w) return;
  w->SetCursol(static_cast<short>(kept), 0);
  w->SetButtonHelp();
}

namespace {

void cursorOn(CDuMenuCtrlData* w, bool on) {
  if (!w) return;
  w->m_EnableCursolDraw = on ? 1 : 0;
  w->m_EnableSeCursol = on ? 1 : 0;
}

void send(const Bar& bar) { SetConfig(bar.id, bar.working + bar.offset); }

}  // namespace

void Begin(CDuMenuCtrlData* w, const Bar& bar, int current, short cursor) {
  // The Bar is const, but its members are references, so this writes to the menu's fields.
  bar.adjusting = 1;
  bar.working = current;
  bar.kept = cursor;
  cursorOn(w, false);
}

void Key(CDuMenuCtrlData* w, const Bar& bar, short key) {
  switch (key) {
    case 3:  // right
      if (bar.working < bar.max) {
        ++bar.working;
        send(bar);
      }
      Pin(w, bar.kept);
      break;
    case 4:  // left
      if (bar.working > 0) {
        --bar.working;
        send(bar);
      }
      Pin(w, bar.kept);
      break;
    case 1:  // down
    case 2:  // up
      Pin(w, bar.kept);
      break;
    case 5:  // OK
    case 6:  // cancel
      // Cancel does not restore the starting value.
      send(bar);
      bar.adjusting = 0;
      cursorOn(w, true);
      break;
    default: break;
  }
}

void Leave(CDuMenuCtrlData* w, char& adjusting) {
  if (!adjusting) return;
  adjusting = 0;
  cursorOn(w, true);
}

void Draw(CShape* bar, int y, int value, int max, u32 colour) {
  if (!bar || value <= 0 || max <= 0) return;
  // The division is done in double, so 25 of 100 scales to 0.25 and not to an integer 0.
  bar->ExtraDraw(kBarX, y, static_cast<float>(value / static_cast<double>(max)), 1.0f, colour, 0, 0, 0);
}

}  // namespace nu_option_controls
