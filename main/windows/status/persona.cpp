/*
 * Draws the character status windows: a main panel, a command list, and the detail panels opened
 * from it. The main panel asks the server for the status, retrying for a while, and sets isReady
 * once status_data is filled; the other panels here test that through ready() before they draw
 * from status_data. The command list enables its skill buttons from the same data and keeps one
 * detail panel open at a time. CDuPersona also makes the other panels and deletes those it made,
 * so its lifetime bounds theirs.
 */
#include "main/windows/status/persona.h"

#include <cstdio>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/render/menu_shape.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/tzw_label.h"
#include "main/windows/status/designation.h"
#include "main/windows/status/persona_job.h"
#include "main/windows/status/status_windows.h"

namespace {

constexpr u32 kNormal = 0x80808080u, kHighlight = 0x802060A0u, kBonus = 0x80408040u, kMalus = 0x80804040u;
// A different bit from the one the quest and mission logs use for the same help line.
constexpr unsigned kLoadBit = 64;
constexpr short kKeyOk = 5, kKeyCancel = 6;
// Ranges of skill_base: 1-31 battle, 32-47 magic, 48-62 crafts. An empty entry is 0 in the first
// two ranges but 0xFFFF in the crafts.
constexpr int kBattleFirst = 1, kMagicFirst = 32, kCraftFirst = 48, kCraftLast = 62, kJobMask = 63;
constexpr int kProfileTitlePage = 14, kProfileTitleText = 78, kHomePage = 4;
// In the order of the command list's buttons: button 1 opens the first.
const char* const kDetailIds[5] = {kProfileMenuId, kJobLevelMenuId, kBattleSkillMenuId, kMagicSkillMenuId,
                                   kCraftSkillMenuId};

void loadMes(bool on) {
  if (!g_pDuHelp) return;
  if (on)
    g_pDuHelp->m_helpMes.SetLoadMes(kLoadBit);
  else
    g_pDuHelp->m_helpMes.ResetLoadMes(kLoadBit);
}

// False until the main panel exists and has seen the status arrive.
bool ready() { return g_pDuPersona && g_pDuPersona->isReady; }

// The window's top-left corner.
bool origin(const CDuMenuPrimitive& p, int& x, int& y) {
  if (!p.m_pParentMCD) return false;
  DURECT r{};
  p.m_pParentMCD->GetWindowLocate(r);
  x = r.left;
  y = r.top;
  return true;
}

void text(int x, int y, const char* s, u32 colour = kNormal) { RoDrawString(static_cast<short>(x), static_cast<short>(y), s, colour); }
void textRight(int x, int y, const char* s, u32 colour = kNormal) {
  char buf[64];
  // Copied into a local buffer, which cuts the text at 63 characters.
  std::snprintf(buf, sizeof buf, "%s", s);
  RoDrawStringReverse(static_cast<short>(x), static_cast<short>(y), buf, colour, 0);
}

// Shape n of a shared menu shape file; null when the file or the shape is missing.
CShape* shape(int file, int n) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f && n >= 0 ? static_cast<CShape*>((*f)[static_cast<u32>(n)]) : nullptr;
}
void drawShape(int file, int n, int x, int y, u32 colour = kNormal) {
  if (CShape* s = shape(file, n)) s->Draw(x, y, colour, 0, 0);
}
// Job icons exist for jobs 0-31 of the shared file; another number draws none.
void drawJob(int job, int x, int y, u32 colour = kNormal) {
  if (job >= 0 && job < 32) drawShape(1, 212 + job, x, y, colour);
}

void resizeHeight(CDuMenuPrimitive& p, int height) {
  CDuMenuCtrlData* w = p.m_pParentMCD;
  if (!w) return;
  DURECT r{};
  w->GetWindowLocate(r);
  // The skill panels call this on each OnDrawCalc, so an unchanged height returns before any
  // resizing.
  if (r.bottom - r.top == height) return;
  w->ResizeWindow(static_cast<short>(r.left), static_cast<short>(r.top), static_cast<short>(r.right - r.left),
                  static_cast<short>(height), 0, 0, 0);
}

template <class T, class G>
void makeOnce(G*& global, CDuMenuPrimitive*& made) {
  // A panel that already exists is kept, and made is left as it was, so the destructor deletes
  // just the panels this object created.
  if (global) return;
  T* object = new T();
  global = object;
  made = object;
}

}  // namespace

// ---- the main panel and the request ------------------------------------------------------------

CDuPersona::CDuPersona() {
  makeOnce<CDuPersonaMain>(g_pDuPersonaMain, m_made[0]);
  makeOnce<CDuPersonaLevel>(g_pDuPersonaLevel, m_made[1]);
  makeOnce<CDuPersonaProf>(g_pDuPersonaProf, m_made[2]);
  makeOnce<CDuPersonaJob>(g_pDuPersonaJob, m_made[3]);
  makeOnce<CDuPersonaBattle>(g_pDuPersonaBattle, m_made[4]);
  makeOnce<CDuPersonaMagic>(g_pDuPersonaMagic, m_made[5]);
  makeOnce<CDuPersonaCombine>(g_pDuPersonaCombine, m_made[6]);
}

CDuPersona::~CDuPersona() {
  ReleaseInstance();
  // Indexed like m_made. Slot 3 is null because the job panel's pointer is handled by a branch of
  // its own in the loop.
  CDuMenuPrimitive** globals[7] = {&g_pDuPersonaMain, &g_pDuPersonaLevel, &g_pDuPersonaProf, nullptr,
                                   &g_pDuPersonaBattle, &g_pDuPersonaMagic, &g_pDuPersonaCombine};
  for (int k = 0; k < 7; ++k) {
    if (!m_made[k]) continue;
    if (k == 3) {
      // A global is cleared when it still points at the panel about to be deleted, so a pointer to
      // some other panel survives.
      if (g_pDuPersonaJob == m_made[k]) g_pDuPersonaJob = nullptr;
    } else if (*globals[k] == m_made[k]) {
      *globals[k] = nullptr;
    }
    delete m_made[k];
  }
}

void CDuPersona::UpdateStatusInfo() {
  // Arms a new request: with waitCount at 0, the next OnDrawCalc counts down to -1 and asks at
  // once.
  isRequest = 0;
  waitCount = 0;
  retryCount = 0;
}

char CDuPersona::GetPersonaDataCallback() {
  loadMes(false);
  return 1;
}

void CDuPersona::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (w) {
    // In mode 1 the window sits higher and brings the level and command windows with it; otherwise
    // it stands alone.
    if (m_PersonaMode == 1) {
      w->RePosition({16, 16});
      w->m_MenuExecluseArea = static_cast<u16>(w->m_MenuExecluseArea | 32);
      g_DuMenuMng.CreateDrawMenu(kLevelMenuId, 1, 0);
      g_DuMenuMng.CreateDrawMenu(kStatComMenuId, 1, 0);
    } else {
      w->RePosition({16, 48});
      w->GetWindowLocate(m_rect);
    }
  }
  UpdateStatusInfo();
}

void CDuPersona::OnDestroyPrimitive() {
  g_DuMenuMng.DestroyDrawMenu(kLevelMenuId);
  // Marks the request as done so that OnDrawCalc stops asking.
  isRequest = 1;
  loadMes(false);
}

void CDuPersona::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuPersona::OnDrawCalc(char) {
  if (!isRequest) {
    --waitCount;
    if (waitCount < 0) {
      if (ReqCliStatus(GetPersonaDataCallback)) {
        isRequest = 1;
        loadMes(true);
      } else {
        // A refused request is tried again after a pause: waitCount 20 falls below 0 on the 21st
        // call. The old retryCount is tested, so failures 1 to 11 (values 0 to 10) wait again and
        // the 12th gives up by setting isRequest.
        const char before = retryCount++;
        if (before < 11)
          waitCount = 20;
        else
          isRequest = 1;
      }
    }
  }
  // Checked on every call, whether or not the request was accepted, so data that arrives by
  // another way also opens the panels.
  if (status_data.RdyFlag) isReady = 1;
}

void CDuPersona::OnDrawPrimitive() {
  int x = 0, y = 0;
  if (!origin(*this, x, y)) return;
  // The name and the present HP, MP and TP come from the group entry, while the maxima, jobs and
  // attributes come from status_data.
  GC_GROUP_MEMBER* me = gcGroupLookStart(0);
  if (!me) return;
  // One byte more than is copied and zeroed first, so a name that fills all 16 bytes still ends.
  char name[17] = {};
  std::memcpy(name, me->sName, 16);
  char cut[24];
  DURECT r{};
  m_pParentMCD->GetWindowLocate(r);
  // The name may use the window's width less 6; a narrower window gives 0, since a negative width
  // would turn into a huge u16.
  TzwNormalFont().TzwCutString(reinterpret_cast<const u8*>(name), reinterpret_cast<u8*>(cut),
                               static_cast<u16>(r.right - r.left > 6 ? r.right - r.left - 6 : 0), sizeof cut);
  text(x + 4, y + 7, cut);
  // The name is already shown while the rest is still on its way.
  if (!status_data.RdyFlag) return;
  char buf[48];
  if (status_data.mjob_no) {
    std::snprintf(buf, sizeof buf, "Lv%2d ", status_data.mjob_lv);
    // RoDrawString returns where the text ended, which places the icon right after levels of any
    // width.
    const int end = RoDrawString(static_cast<short>(x + 4), static_cast<short>(y + 24), buf, kNormal);
    drawJob(status_data.mjob_no, end + 2, y + 24);
  }
  if (status_data.sjob_no) {
    std::snprintf(buf, sizeof buf, "Lv%2d ", status_data.sjob_lv);
    const int end = RoDrawString(static_cast<short>(x + 4), static_cast<short>(y + 36), buf, kNormal);
    drawJob(status_data.sjob_no, end + 2, y + 36);
  }
  // The present value ends at x + 65 and the maximum starts at x + 67, so the slash stays in place
  // as the digits change.
  std::snprintf(buf, sizeof buf, "%4d", me->Hp);
  textRight(x + 65, y + 55, buf);
  std::snprintf(buf, sizeof buf, "/%d", status_data.hpmax);
  text(x + 67, y + 55, buf);
  std::snprintf(buf, sizeof buf, "%4d", me->Mp);
  textRight(x + 65, y + 67, buf);
  std::snprintf(buf, sizeof buf, "/%d", status_data.mpmax);
  text(x + 67, y + 67, buf);
  std::snprintf(buf, sizeof buf, "%3d%%", me->Tp);
  textRight(x + 75, y + 79, buf);
  for (int i = 0; i < 7; ++i) {
    const int py = y + 96 + 13 * i;
    std::snprintf(buf, sizeof buf, "%4d", status_data.bp_base[i]);
    const int end = RoDrawString(static_cast<short>(x + 50), static_cast<short>(py), buf, kNormal);
    const s16 adj = status_data.bp_adj[i];
    // A positive change needs its plus sign written out, while a negative one prints its own
    // minus; zero draws nothing.
    if (adj > 0) {
      std::snprintf(buf, sizeof buf, " +%d", adj);
      text(end, py, buf, kBonus);
    } else if (adj < 0) {
      std::snprintf(buf, sizeof buf, " %d", adj);
      text(end, py, buf, kMalus);
    }
  }
}

// ---- the command list ----------------------------------------------------------------------------

CDuPersonaMain::~CDuPersonaMain() { ReleaseInstance(); }

void CDuPersonaMain::OnInitialUpdatePrimitive() {
  // No detail panel is open (m_now -1), and the three skill buttons stay off until OnDrawCalc has
  // looked at the skills.
  m_check = 0;
  m_now = -1;
  if (CDuMenuCtrlData* w = m_pParentMCD)
    for (short b = 3; b <= 5; ++b) w->SetButtonStatus(DU_MENUCTRL_DISABLE, b);
}

void CDuPersonaMain::OnDestroyPrimitive() {
  // Closing the command list also closes the main panel and whichever detail panel is open.
  g_DuMenuMng.DestroyDrawMenu(kPersonaMenuId);
  for (const char* id : kDetailIds) g_DuMenuMng.DestroyDrawMenu(id);
}

void CDuPersonaMain::OnDrawCalc(char) {
  CDuMenuCtrlData* w = m_pParentMCD;
  // Runs once per opening: m_check is set at the end, after the first pass with the data ready.
  if (!w || m_check || !ready()) return;
  bool battle = false, magic = false, craft = false;
  for (int i = kBattleFirst; i < kMagicFirst; ++i) battle |= status_data.skill_base[i] != 0;
  for (int i = kMagicFirst; i < kCraftFirst; ++i) magic |= status_data.skill_base[i] != 0;
  // Crafts are tested against 0xFFFF, because a craft word of 0 is a real entry and is drawn.
  for (int i = kCraftFirst; i <= kCraftLast; ++i) craft |= status_data.skill_base[i] != 0xFFFF;
  if (battle) w->SetButtonStatus(DU_MENUCTRL_ENABLE, 3);
  if (magic) w->SetButtonStatus(DU_MENUCTRL_ENABLE, 4);
  if (craft) w->SetButtonStatus(DU_MENUCTRL_ENABLE, 5);
  m_check = 1;
}

void CDuPersonaMain::OnKeyDown(short key, short button) {
  // The button already open is ignored, so pressing it again does not rebuild its panel.
  if (key == kKeyOk && button >= 1 && button <= 5 && button != m_now) {
    for (const char* id : kDetailIds) g_DuMenuMng.DestroyDrawMenu(id);
    g_DuMenuMng.CreateDrawMenu(kDetailIds[button - 1], 1, 0);
    m_now = button;
  } else if (key == kKeyCancel) {
    // Cancel works in two steps: it first closes the open detail panel and sets m_now back to -1,
    // and the next one closes the list.
    if (m_now < 0) {
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    } else {
      for (const char* id : kDetailIds) g_DuMenuMng.DestroyDrawMenu(id);
      m_now = -1;
    }
  }
}

// ---- the level panel -----------------------------------------------------------------------------

CDuPersonaLevel::~CDuPersonaLevel() { ReleaseInstance(); }

float CDuPersonaLevel::ExpRatio(u16 now, u16 next) {
  // A next value of 0 would divide by zero, so the bar is empty then. Otherwise 300 of 1200 gives
  // 0.25, and anything above 1 is held at 1.
  if (next == 0) return 0.0f;
  const float r = static_cast<float>(now) / static_cast<float>(next);
  return r > 1.0f ? 1.0f : r;
}

void CDuPersonaLevel::OnDrawPrimitive() {
  int x = 0, y = 0;
  if (!ready() || !origin(*this, x, y)) return;
  char buf[32];
  std::snprintf(buf, sizeof buf, "Level %d", status_data.mjob_lv);
  text(x + 8, y + 10, buf);
  text(x + 15, y + 22, "EXP");
  textRight(x + 90, y + 34, RoGetMoneyString(status_data.exp_now, 0));
  text(x + 15, y + 46, "NEXTLevel");
  textRight(x + 90, y + 58, RoGetMoneyString(status_data.exp_next, 0));
  RoDrawHPBar(static_cast<short>(x + 22), static_cast<short>(y + 72), ExpRatio(status_data.exp_now, status_data.exp_next), 0);
}

// ---- the profile panel ---------------------------------------------------------------------------

CDuPersonaProf::~CDuPersonaProf() { ReleaseInstance(); }

void CDuPersonaProf::OnInitialUpdatePrimitive() {
  m_helped = 0;
  m_pdd = nullptr;
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}

void CDuPersonaProf::OnDestroyPrimitive() {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 2);
  m_pdd = nullptr;
}

void CDuPersonaProf::OnDrawPrimitive() {
  int x = 0, y = 0;
  if (!ready() || !origin(*this, x, y)) return;
  // Looked up once and kept. The record may still be loading, so each draw tests isLoad until the
  // title can be shown, and m_helped then keeps the help line from being set again.
  if (!m_pdd) m_pdd = GetDesignationData(status_data.designation);
  if (m_pdd && m_pdd->isLoad == 0xFF && !m_helped) {
    char title[64], line[128];
    DesignationText(m_pdd, title, sizeof title);
    const char* head = VmStrGet(kProfileTitlePage, kProfileTitleText);
    std::snprintf(line, sizeof line, "%s%s", head ? head : "", title);
    if (g_pDuHelp) g_pDuHelp->SetHelpString(line, 2);
    m_helped = 1;
  }
  static const int kFlags[3] = {74, 75, 76};
  static const int kRooms[7] = {73, 75, 74, 104, 114, 115, 116};
  // The comparisons here and below keep the server's values inside the two shape tables; a larger
  // value draws no shape.
  if (status_data.nation <= 2) drawShape(2, kFlags[status_data.nation], x + 55, y + 18);
  if (status_data.myroom < 7) drawShape(4, kRooms[status_data.myroom], x + 96, y + 36);
  // The texts start at zone 100, so zone 230 is text 130; lower numbers draw no name.
  if (status_data.BindZoneNo >= 100)
    if (const char* zone = VmStrGet(kHomePage, status_data.BindZoneNo - 100)) text(x + 94, y + 52, zone);
  if (VmActor* a = VmActor::control_actor; a && a->atel_work) text(x + 187, y + 21, TzWCaRacePrintName(0, a->atel_work->race));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d", status_data.rank);
  textRight(x + 64, y + 68, buf);
  // The bar's full scale is 4096, so a rankbar of 1024 fills a quarter.
  RoDrawBar(static_cast<short>(x + 92), static_cast<short>(y + 84), shape(4, 103), shape(4, 98),
            static_cast<float>(status_data.rankbar) * (1.0f / 4096.0f), 0.0f);
}

// ---- the skill panels ----------------------------------------------------------------------------

CDuPersonaSkill::~CDuPersonaSkill() { ReleaseInstance(); }

int CDuPersonaSkill::Listed(u16* out) const {
  int n = 0;
  // Stops below 63 whatever m_num says, so the callers' arrays of 64 are large enough.
  for (int i = m_idx; i < m_idx + m_num && i < kJobMask; ++i)
    if (status_data.skill_base[i] != 0) out[n++] = static_cast<u16>(i);
  return n;
}

void CDuPersonaSkill::OnDrawCalc(char) {
  u16 list[64];
  const int n = Listed(list);
  // Two skills share a row and an odd one takes a row of its own: five skills need three rows.
  resizeHeight(*this, DuPersonaPanelHeight((n + 1) / 2));
}

void CDuPersonaSkill::OnDrawPrimitive() {
  int x = 0, y = 0;
  if (!ready() || !origin(*this, x, y)) return;
  u16 list[64];
  const int n = Listed(list);
  // In English the battle panel's numbers stand 10 further right.
  const bool english = app.lang_kind == LANGUAGE_ENGLISH && m_idx == kBattleFirst;
  const int levelX[2] = {english ? 120 : 110, english ? 240 : 230};
  for (int k = 0; k < n; ++k) {
    // Filled left to right, then down: k = 3 is the right column of the second row, at y + 33.
    const int col = k % 2, py = y + 19 + 14 * (k / 2);
    // The top bit asks for the highlight colour and the low 15 bits are the number shown: 0x8064
    // is a highlighted 100.
    const u16 word = status_data.skill_base[list[k]];
    const u32 colour = word & 0x8000 ? kHighlight : kNormal;
    // The two ranges have icons that follow on: skill 1 is 209, 31 is 239 and 32 is 240.
    const int icon = list[k] < kMagicFirst ? 209 + (list[k] - 1) : 240 + (list[k] - kMagicFirst);
    drawShape(2, icon, x + (col ? 130 : 10), py, colour);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%d", word & 0x7FFF);
    textRight(x + levelX[col], py, buf, colour);
  }
}

// ---- the crafting panel --------------------------------------------------------------------------

CDuPersonaCombine::~CDuPersonaCombine() { ReleaseInstance(); }

void CDuPersonaCombine::OnDrawCalc(char) {
  int n = 0;
  // Counts with the same test as the drawing below, so the height fits the rows, one craft to
  // each.
  for (int i = kCraftFirst; i <= kCraftLast; ++i) n += status_data.skill_base[i] != 0xFFFF;
  resizeHeight(*this, DuPersonaPanelHeight(n));
}

void CDuPersonaCombine::OnDrawPrimitive() {
  int x = 0, y = 0;
  if (!ready() || !origin(*this, x, y)) return;
  int row = 0;
  for (int i = kCraftFirst; i <= kCraftLast; ++i) {
    const u16 word = status_data.skill_base[i];
    if (word == 0xFFFF) continue;
    // row grows for drawn crafts alone, so skipped ones leave no gap.
    const int py = y + 19 + 14 * row++;
    drawShape(2, 256 + (i - kCraftFirst), x + 10, py);
    // The word packs three values: bits 0-4 the rank, bits 5-14 the number in brackets, bit 15 the
    // highlight. 0x8143 is rank 3, "(10)", highlighted.
    const int rank = word & 0x1F;
    // The field can hold up to 31 but shapes are drawn for ranks 0-15; a higher rank leaves its
    // place empty.
    if (rank < 16) drawShape(2, 193 + rank, x + 95, py, word & 0x8000 ? kHighlight : kNormal);
    char buf[16];
    std::snprintf(buf, sizeof buf, "(%d)", (word >> 5) & 0x3FF);
    textRight(x + 235, py, buf);
  }
}
