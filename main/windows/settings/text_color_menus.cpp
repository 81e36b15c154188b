/*
 * Lets the player pick a category, then a subject, then mix its colour from red, green and blue.
 * The category choice writes its number into the subject list, the sample and the editor before
 * windows open, because each looks up its subject table from that number. The editor changes a
 * copy of the colour and passes it to SetConfig only when confirmed. TextColorConfigMenuCallback
 * carries setting values into the static tables, which the sample window reads at each draw.
 */
#include "main/windows/settings/text_color_menus.h"

#include "main/core/app.h"
#include "main/core/resource.h"
#include "main/text/nu_common.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/settings/option_controls.h"
#include "main/windows/settings/option_list.h"
#include "main/windows/settings/settings_windows.h"

namespace nu_text_color_menus {

constexpr char kCategoryId[] = "menu    textcol1";
constexpr char kSampleId[] = "menu    textcol2";
constexpr char kEditorId[] = "menu    textcol3";
constexpr char kConfirmId[] = "menu    confyn  ";

constexpr int kPage = 11;  // the subjects' names and samples
constexpr u32 kPlain = 0x80808080u;
constexpr int kSubjectButtons = 11;
constexpr int kNameX = 30;
constexpr int kSampleY = 20, kSampleWidth = 150;
constexpr int kStep = 4;

// A sample sentence stands 23 strings after its name: used(31, ...) has name 31 and sample 54. The
// colour is kPlain until the callback brings the setting's value.
constexpr NU_TEXTCOL_SUBJECT used(s32 name, NU_CONFIG key) { return {name, name + 23, kPlain, key}; }
// The name number -1 is what marks the entry as unused; key 0 alone would not, since it is an
// ordinary NU_CONFIG value to a comparison.
constexpr NU_TEXTCOL_SUBJECT unused() { return {-1, -1, 0, static_cast<NU_CONFIG>(0)}; }

void cursorSound() {
  if (int (*play)() = DuGetMenuSounds().cursor) play();
}

// Button numbers start at 1, so callers holding a subject index add 1. A null window is ignored,
// which lets them pass m_pParentMCD unchecked.
void setCursor(CDuMenuCtrlData* w, int n) {
  if (!w) return;
  w->SetCursol(static_cast<short>(n), 0);
  w->SetButtonHelp();
}

}  // namespace nu_text_color_menus
using namespace nu_text_color_menus;

NU_TEXTCOL_SUBJECT s_chatSubject[11] = {
    used(31, NU_CONFIG_SAYCOLOR),   used(32, NU_CONFIG_SHOUTCOLOR),     used(33, NU_CONFIG_TELLCOLOR),
    used(34, NU_CONFIG_PARTYCOLOR), used(35, NU_CONFIG_CHIMELINKCOLOR), used(36, NU_CONFIG_EMOTECOLOR),
    used(37, NU_CONFIG_OBLCOLOR),   used(38, NU_CONFIG_NPCCOLOR),       unused(),
    unused(),                       unused()};
NU_TEXTCOL_SUBJECT s_selfSubject[10] = {
    used(39, NU_CONFIG_SELF_PLUSCOLOR),         used(40, NU_CONFIG_SELF_MINUSCOLOR),
    used(41, NU_CONFIG_SELF_PLUSEFFECTCOLOR),   used(42, NU_CONFIG_SELF_MINUSEFFECTCOLOR),
    used(43, NU_CONFIG_SELF_EFFECTGUARDCOLOR), used(44, NU_CONFIG_SELF_MISSCOLOR),
    unused(), unused(), unused(), unused()};
NU_TEXTCOL_SUBJECT s_othersSubject[11] = {
    used(45, NU_CONFIG_OTHERS_PLUSCOLOR),         used(46, NU_CONFIG_OTHERS_MINUSCOLOR),
    used(47, NU_CONFIG_OTHERS_PLUSEFFECTCOLOR),   used(48, NU_CONFIG_OTHERS_MINUSEFFECTCOLOR),
    used(49, NU_CONFIG_OTHERS_EFFECTGUARDCOLOR), used(50, NU_CONFIG_OTHERS_MISSCOLOR),
    unused(), unused(), unused(), unused(), unused()};
NU_TEXTCOL_SUBJECT s_miscSubject[11] = {
    used(51, NU_CONFIG_BATTLEDEFAULTCOLOR), used(52, NU_CONFIG_HELPREQUESTCOLOR), used(53, NU_CONFIG_SYSTEMCOLOR),
    unused(), unused(), unused(), unused(), unused(), unused(), unused(), unused()};

NU_TEXTCOL_SUBJECT* NuTextColorSubjects(NU_TEXTCOL category, int* count) {
  NU_TEXTCOL_SUBJECT* t = nullptr;
  int n = 0;
  switch (category) {
    case NU_TEXTCOL_CHAT: t = s_chatSubject, n = 11; break;
    case NU_TEXTCOL_SELF: t = s_selfSubject, n = 10; break;
    case NU_TEXTCOL_OTHERS: t = s_othersSubject, n = 11; break;
    case NU_TEXTCOL_MISC: t = s_miscSubject, n = 11; break;
    default: break;
  }
  if (count) *count = n;
  return t;
}

int TextColorConfigMenuCallback(NU_CONFIG id, int value, void*) {
  for (int c = NU_TEXTCOL_CHAT; c <= NU_TEXTCOL_MISC; ++c) {
    int n = 0;
    NU_TEXTCOL_SUBJECT* t = NuTextColorSubjects(static_cast<NU_TEXTCOL>(c), &n);
    // Entries without a name are passed over, or a callback for id 0 would colour them through
    // their filler key.
    for (int i = 0; i < n; ++i)
      if (t[i].m_subjectNameNo >= 0 && t[i].m_configKey == id) t[i].m_color = static_cast<u32>(value);
  }
  return 1;
}

// ---- Category choice -------------------------------------------------------------------

NuTextColorConfigMenu::~NuTextColorConfigMenu() { ReleaseInstance(); }

void NuTextColorConfigMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  if (cursor >= 1 && cursor <= 4) {
    // Buttons 1 to 4 stand for categories 0 to 3, so button 2 gives NU_TEXTCOL_SELF.
    const auto category = static_cast<NU_TEXTCOL>(cursor - 1);
    // The number must be in place before the windows initialise, as they fetch their table then.
    // The editor gets it here too, although it opens later, from the subject list.
    if (auto* m = static_cast<NuTextColorCategoryMenu*>(g_pNuTextColorCategoryMenu)) m->m_categoryNum = category;
    if (auto* m = static_cast<NuTextColorSampleMenu*>(g_pNuTextColorSampleMenu)) m->m_categoryNum = category;
    if (auto* m = static_cast<NuTextColorColorMenu*>(g_pNuTextColorColorMenu)) m->m_categoryNum = category;
    g_DuMenuMng.CreateDrawMenu(kSampleId, 1, 0);
    g_DuMenuMng.CreateDrawMenu(kCategoryId, 1, 0);
  } else if (cursor == 5) {
    // The question opens on "no".
    if (CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(kConfirmId, 1, 0)) w->SetCursolNoSelect(2);
  }
}

// ---- Subject list ----------------------------------------------------------------------

NuTextColorCategoryMenu::~NuTextColorCategoryMenu() { ReleaseInstance(); }

// Takes indexes unchecked from the callers: cursor 0 arrives as -1 and the step past the last
// entry as m_subjectCount, and both give false.
bool NuTextColorCategoryMenu::hasName(int n) const {
  return m_category && n >= 0 && n < m_subjectCount && m_category[n].m_subjectNameNo >= 0;
}

namespace nu_text_color_menus {
NuTextColorSampleMenu* sampleMenu() { return static_cast<NuTextColorSampleMenu*>(g_pNuTextColorSampleMenu); }
void showSample(int subject) {
  if (NuTextColorSampleMenu* s = sampleMenu()) s->m_subjectNum = subject;
}
}  // namespace nu_text_color_menus

// Starts at the first subject: the cursor (button 1), m_currentSubject (0) and the sample's
// m_subjectNum (0) have to name the same subject, so they are set together.
void NuTextColorCategoryMenu::OnInitialUpdatePrimitive() {
  m_category = NuTextColorSubjects(m_categoryNum, &m_subjectCount);
  m_currentSubject = 0;
  CDuMenuCtrlData* w = m_pParentMCD;
  setCursor(w, 1);
  showSample(0);
  if (!w) return;
  w->GetWindowLocate(m_menuRect);
  // With this flag at 0 the list plays the sound itself, through cursorSound, and only when the
  // subject changes.
  w->m_EnableSeCursol = 0;
  // The window has 11 buttons whatever the category. NU_TEXTCOL_SELF has 10 entries, 6 of them
  // named, so buttons 1 to 6 are enabled and 7 to 11 cannot take the focus.
  for (int b = 1; b <= kSubjectButtons; ++b)
    w->SetButtonStatus(hasName(b - 1) ? DU_MENUCTRL_ENABLE : DU_MENUCTRL_NOFORCUS, b);
}

void NuTextColorCategoryMenu::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  // Drawing ends at the first entry without a name, so used entries must come first in each table.
  for (int i = 0; i < kSubjectButtons && hasName(i); ++i) {
    DURECT r{};
    w->GetButtonLocate(r, i + 1);
    if (const char* name = VmStrGet(kPage, m_category[i].m_subjectNameNo)) nuDrawString(r.left + kNameX, r.top, name, kPlain);
  }
}

void NuTextColorCategoryMenu::OnKeyDown(short key, short cursor) {
  CDuMenuCtrlData* w = m_pParentMCD;
  switch (key) {
    case 5:
      if (!hasName(cursor - 1)) return;
      // Set before the editor opens, because its initialisation loads the colour of this subject.
      if (auto* e = static_cast<NuTextColorColorMenu*>(g_pNuTextColorColorMenu)) e->m_subjectNum = cursor - 1;
      g_DuMenuMng.CreateDrawMenu(kEditorId, 1, 0);
      m_currentSubject = cursor - 1;
      return;
    case 1:  // down
      // The test uses m_currentSubject, not the cursor. In NU_TEXTCOL_MISC the last subject is 2:
      // hasName(3) is false, and a cursor on button 4 is put back to 3, never below 1.
      if (hasName(m_currentSubject + 1)) {
        cursorSound();
        showSample(++m_currentSubject);
      } else {
        setCursor(w, cursor - 1 < 1 ? 1 : cursor - 1);
      }
      return;
    case 2:  // up
      if (m_currentSubject > 0) {
        cursorSound();
        showSample(--m_currentSubject);
      }
      return;
    case 9:  // the pointer put the cursor on a button
      // A button without a name sends the cursor back to the current subject's button, so cursor
      // and sample stay together.
      if (hasName(cursor - 1)) {
        if (cursor - 1 != m_currentSubject) cursorSound();
        m_currentSubject = cursor - 1;
        showSample(m_currentSubject);
      } else {
        setCursor(w, m_currentSubject + 1);
      }
      return;
    case 6:
      g_DuMenuMng.DestroyDrawMenu(kSampleId);
      g_DuMenuMng.DestroyDrawMenu(kCategoryId);
      return;
    default: return;
  }
}

// ---- Sample ----------------------------------------------------------------------------

NuTextColorSampleMenu::~NuTextColorSampleMenu() { ReleaseInstance(); }

void NuTextColorSampleMenu::OnInitialUpdatePrimitive() {
  m_category = NuTextColorSubjects(m_categoryNum);
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void NuTextColorSampleMenu::OnDrawPrimitive() {
  int n = 0;
  // The table is looked up again at each draw, so a new category or colour shows at once. The
  // length check matters when the category changes: index 10 exists in the chat table but not in
  // NU_TEXTCOL_SELF.
  NU_TEXTCOL_SUBJECT* t = NuTextColorSubjects(m_categoryNum, &n);
  if (!t || m_subjectNum < 0 || m_subjectNum >= n || t[m_subjectNum].m_sampleTextNo < 0) return;
  const NU_TEXTCOL_SUBJECT& s = t[m_subjectNum];
  const int dx = app.lang_kind == LANGUAGE_ENGLISH ? 16 : 30;
  if (const char* text = VmStrGet(kPage, s.m_sampleTextNo)) nuDrawString(m_rect.left + dx, m_rect.top + kSampleY, text, s.m_color);
}

// ---- Colour editor ---------------------------------------------------------------------

NuTextColorColorMenu::NuTextColorColorMenu() { m_bar = NuGetShape(QeResName("wind"), 98); }

NuTextColorColorMenu::~NuTextColorColorMenu() { ReleaseInstance(); }

// Red 255, green 128, blue 0 give 0x80FF8000.
u32 NuTextColorColorMenu::_getColor(const u8 c[3]) {
  return 0x80000000u | static_cast<u32>(c[0]) << 16 | static_cast<u32>(c[1]) << 8 | c[2];
}

// Null for an unused entry as well as a bad index, so the confirm button cannot write a colour to
// the filler key.
NU_TEXTCOL_SUBJECT* NuTextColorColorMenu::subject() const {
  if (!m_category || m_subjectNum < 0 || m_subjectNum >= m_subjectCount) return nullptr;
  NU_TEXTCOL_SUBJECT* s = &m_category[m_subjectNum];
  return s->m_subjectNameNo >= 0 ? s : nullptr;
}

void NuTextColorColorMenu::OnInitialUpdatePrimitive() {
  m_mode = NU_MODE_NORMAL;
  m_category = NuTextColorSubjects(m_categoryNum, &m_subjectCount);
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
  const NU_TEXTCOL_SUBJECT* s = subject();
  m_totalColor = s ? s->m_color : kPlain;
  m_color[0] = static_cast<u8>(m_totalColor >> 16);
  m_color[1] = static_cast<u8>(m_totalColor >> 8);
  m_color[2] = static_cast<u8>(m_totalColor);
  // Rebuilt from the components so that the preview has the alpha that will be stored: a setting
  // of 0x40FF8000 is shown as 0x80FF8000.
  m_totalColor = _getColor(m_color);
}

void NuTextColorColorMenu::OnDrawPrimitive() {
  // Drawn in m_totalColor, not the table's colour, so the edit is previewed here while the sample
  // window keeps the stored one.
  if (const NU_TEXTCOL_SUBJECT* s = subject())
    if (const char* text = VmStrGet(kPage, s->m_sampleTextNo))
      NuDrawStringClipped(m_rect.left + kNameX, m_rect.top + kSampleY, text, m_totalColor, kSampleWidth);
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !m_bar) return;
  // Component k belongs to button k + 1. A value of 128 scales the bar to 1.3 * 128 / 255, about
  // 0.65.
  for (int k = 0; k < 3; ++k) {
    DURECT r{};
    w->GetButtonLocate(r, k + 1);
    // A full component draws the bar at 1.3 times its width; blend 9.
    m_bar->ExtraDraw(r.left + 13, r.top + 2, static_cast<float>(1.3 * m_color[k] / 255.0), 1.0f, m_barColor[k], 0, 9, 0);
  }
}

namespace nu_text_color_menus {
void cursorShown(CDuMenuCtrlData* w, bool on) {
  if (!w) return;
  w->m_EnableCursolDraw = on ? 1 : 0;
  w->m_EnableSeCursol = on ? 1 : 0;
}
}  // namespace nu_text_color_menus

void NuTextColorColorMenu::_handleNormal(short key, short cursor) {
  if (key == 6) {
    g_DuMenuMng.DestroyDrawMenu(kEditorId);
    return;
  }
  if (key != 5) return;
  if (cursor >= 1 && cursor <= 3) {
    // Buttons 1 to 3 have the same numbers as NU_MODE_RED to NU_MODE_BLUE, hence the plain cast.
    m_mode = static_cast<NU_MODE>(cursor);
    m_currentCursor = cursor;
    cursorShown(m_pParentMCD, false);
  } else if (cursor == 4) {
    // The only place where the edit is stored; button 5 and key 6 close the editor without it, and
    // the next opening reloads the table's colour.
    if (const NU_TEXTCOL_SUBJECT* s = subject()) SetConfig(s->m_configKey, static_cast<int>(m_totalColor));
    g_DuMenuMng.DestroyDrawMenu(kEditorId);
  } else if (cursor == 5) {
    g_DuMenuMng.DestroyDrawMenu(kEditorId);
  }
}

void NuTextColorColorMenu::_handleColorAdjust(short key) {
  // Needs a mode of 1 to 3, since NU_MODE_NORMAL would index -1; OnKeyDown calls this only outside
  // normal mode.
  u8& c = m_color[m_mode - 1];
  switch (key) {
    case 3:  // right
      // The last step is shortened so the byte cannot wrap: 250 goes to 254, then 255. Going left,
      // 255 gives 251, and 3 gives 0.
      if (c < 251) c = static_cast<u8>(c + kStep);
      else if (c < 255) c = 255;
      m_totalColor = _getColor(m_color);
      break;
    case 4:  // left
      if (c >= kStep) c = static_cast<u8>(c - kStep);
      else if (c > 0) c = 0;
      m_totalColor = _getColor(m_color);
      break;
    case 5:
    case 6:
      // Both keys keep the adjusted value and only return to choosing a button; nothing is stored
      // yet.
      m_mode = NU_MODE_NORMAL;
      cursorShown(m_pParentMCD, true);
      break;
    default: break;
  }
}

void NuTextColorColorMenu::OnKeyDown(short key, short cursor) {
  if (m_mode == NU_MODE_NORMAL) {
    _handleNormal(key, cursor);
    return;
  }
  _handleColorAdjust(key);
  // Runs even when the key has just ended the adjustment, so the cursor is back on the bar that
  // was edited.
  setCursor(m_pParentMCD, m_currentCursor);
}

void NuTextColorColorMenu::OnDrawCalc(char) {
  // Holds the cursor on the edited bar between key presses too, should something else have moved
  // it.
  if (m_mode != NU_MODE_NORMAL) setCursor(m_pParentMCD, m_currentCursor);
}

void NuTextColorColorMenu::OnRecvRequest(unsigned int req) {
  if (req == nu_option_controls::kLeaveZoneRequest) m_mode = NU_MODE_NORMAL;
}

// ---- Confirmation ----------------------------------------------------------------------

NuColorConfirmMenu::~NuColorConfirmMenu() { ReleaseInstance(); }

void NuColorConfirmMenu::OnKeyDown(short key, short cursor) {
  if (key != 5) return;
  // Button 2, where the question opens, closes the window without touching the settings; key 5
  // closes it on whichever button it is pressed.
  if (cursor == 1) SetConfigDefault(NU_CONFIGGROUP_TEXTCOLOR);
  g_DuMenuMng.DestroyDrawMenu(kConfirmId);
}
