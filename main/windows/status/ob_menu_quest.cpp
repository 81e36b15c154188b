/*
 * Runs the quest log as two list boxes and holds the helpers that the mission log shares with it.
 * The main list waits for MissionData, then offers two rows; OK hides it, opens the area list and
 * passes the row number on as the type of quests to show. The area list filters one area's text
 * block by the taken and finished bits into m_rows, and switches between that list and one quest's
 * text with m_sts. Closing it brings the hidden main list back, so the two windows' draw switches
 * have to stay paired. ObMenuQuestInit must have run before either window is used.
 */
#include "main/windows/status/ob_menu_quest.h"

#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_gra.h"

ObMenuQuest* g_pObMenuQuest = nullptr;
ObMenuQuestSub* g_pObMenuQuestSub = nullptr;

namespace {

constexpr short kKeyDown = 1, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyPointer = 9;
constexpr u32 kPlain = 0x80808080u;
constexpr int kMessPage = 9, kItemPage = 12, kTitlePage = 13;
constexpr RES_TYPE kQuestType = static_cast<RES_TYPE>(77);

const char* const kNamesJapanese[kObQuestAreas + 1] = {"menu    vc_qs   ", "menu    kg_qs   ", "menu    fw_qs   ",
                                                        "menu    cr_qs   ", "menu    ot_qs   ", "menu    fr_qs   ",
                                                        nullptr};
const char* const kNamesEnglish[kObQuestAreas + 1] = {"menu    vc_qs_e ", "menu    kg_qs_e ", "menu    fw_qs_e ",
                                                       "menu    cr_qs_e ", "menu    ot_qs_e ", "menu    fr_qs_e ",
                                                       nullptr};

ObQuestData l_QuestData[kObQuestAreas];
const ObQuestData* l_ResDataTbl[kObQuestAreas] = {};

// Both windows live in static stores and are rebuilt in place by ObMenuQuestInit.
alignas(ObMenuQuest) unsigned char g_questStore[sizeof(ObMenuQuest)];
alignas(ObMenuQuestSub) unsigned char g_subStore[sizeof(ObMenuQuestSub)];
ObMenuQuest* g_quest = nullptr;
ObMenuQuestSub* g_sub = nullptr;

void text(int x, int y, const char* s, u32 colour) {
  if (s) mojishadow(x, y, s, colour);
}

void listXY(ObListBox* box, int* x, int* y) {
  *x = 0;
  *y = 0;
  box->GetXY(x, y);
}

}  // namespace

int ObMenuPrepareBlocks(const char* const* names, ObQuestData* blocks, const ObQuestData** tbl, RES_TYPE type) {
  int n = 0;
  while (names[n]) ++n;
  void* data[16] = {};
  u32 sizes[16] = {};
  // At most 15 names are taken, so the last of the 16 list slots stays null and ends the list for
  // ObComGetResource.
  if (n > 15) n = 15;
  char* list[16] = {};
  for (int i = 0; i < n; ++i) list[i] = const_cast<char*>(names[i]);
  const int found = ObComGetResource(list, data, type, sizes);
  bool unpack = true;
  for (int i = 0; i < n; ++i) {
    // Whatever an earlier call left is dropped first, so a name that is not found now leaves a
    // reset block and a null table entry.
    blocks[i].Reset();
    tbl[i] = nullptr;
    if (!data[i]) {
      unpack = false;  // a missing block stops the unpacking of those after it
      continue;
    }
    blocks[i].SetPointer(static_cast<u8*>(data[i]), sizes[i]);
    tbl[i] = &blocks[i];
    if (unpack) blocks[i].UnpackAll();
  }
  return found;
}

void ObMenuQuestDrawReadyMessage(int x, int y) {
  text(x + 20, y + 20, VmStrGet(kMessPage, 95), kPlain);
  text(x + 20, y + 40, VmStrGet(kMessPage, 96), kPlain);
}

void ObMenuLogBullet(int x, int y) {
  if (CShape* s = ObGraGetShape(4, 35)) s->Draw(x, y, kPlain, 0, 0);
}

bool ObMenuLogExpansion() { return (app.exist_expansion_id & 2) && (app.exist_expansion_disk & 2); }

void ObMenuLogLoadMes(bool on) {
  // Without a help window there is no mark to set, and the call does nothing.
  if (!g_pDuHelp) return;
  if (on)
    g_pDuHelp->m_helpMes.SetLoadMes(kObLogLoadBit);
  else
    g_pDuHelp->m_helpMes.ResetLoadMes(kObLogLoadBit);
}

const ObQuestData* ObMenuQuestBlock(int area) {
  return area >= 0 && area < kObQuestAreas ? l_ResDataTbl[area] : nullptr;
}

// ---- The main list ----------------------------------------------------------------------

void ObMenuQuest::makeRows() {
  ObListBox::Create(DrawMainList, 0, 2, 2);
  m_sts = 1;
}

void ObMenuQuest::Create() {
  if (!MissionData.RdyFlag) {
    // No drawer and no rows while waiting; makeRows puts in the real ones.
    ObListBox::Create(nullptr, 0, 0, 2);
    ObMenuLogLoadMes(true);
    DisableDrawCursor();
    m_sts = 0;
    return;
  }
  makeRows();
}

void ObMenuQuest::LBoxOnDrawCalc(char) {
  // makeRows sets m_sts to 1, so this branch is passed once per wait.
  if (m_sts == 0 && MissionData.RdyFlag) {
    makeRows();
    ObMenuLogLoadMes(false);
  }
}

void ObMenuQuest::LBoxOnDestroyPrimitive() {
  // A log closed while it waits takes its loading mark with it.
  if (m_sts == 0) ObMenuLogLoadMes(false);
  m_sts = 0;
}

void ObMenuQuest::OnDrawPrimitive() {
  if (m_sts == 0) {
    int x, y;
    listXY(this, &x, &y);
    ObMenuQuestDrawReadyMessage(x, y);
    return;
  }
  ObListBox::OnDrawPrimitive();
}

void ObMenuQuest::OnKeyDown(short key, short button) {
  // While waiting, cancel closes the window and the other keys are dropped, as there are no rows
  // to act on.
  if (m_sts == 0) {
    if (key == kKeyCancel) {
      ObMenuLogLoadMes(false);
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    }
    return;
  }
  if (key == kKeyCancel) {
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  if (key == kKeyOk) {
    // The row doubles as the type for the area list: row 0 the current quests, row 1 the finished
    // ones.
    const int row = m_idx;
    // The main list stays open but hidden under the area list, whose cancel key turns both
    // switches on again.
    DisableDraw();
    DisableDrawScroll();
    if (g_DuMenuMng.CreateDrawMenu(kObMenuQuestSubId, 1, 0) && g_pObMenuQuestSub) g_pObMenuQuestSub->Create(row);
    return;
  }
  ObListBox::OnKeyDown(key, button);
}

void DrawMainList(ObListBox*, void*, int x, int y, int index, u32 colour) {
  if (index != 0 && index != 1) return;
  ObMenuLogBullet(x + 6, y + 5);
  text(x + 18, y, VmStrGet(kItemPage, index == 0 ? 58 : 59), colour);
}

// ---- The area list ----------------------------------------------------------------------

const ObQuestData* ObMenuQuestSub::Block() const { return ObMenuQuestBlock(m_nationIdx); }

int ObMenuQuestSub::CheckComplete(int i) const {
  const ObQuestData* b = Block();
  // Each area has 256 bits of its own, so area 3 starts at bit 768.
  return b && b->IsFlagSet(i, m_nationIdx * kObQuestAreaBits, MissionData.QuestComplete, kObQuestWords) ? 1 : 0;
}

int ObMenuQuestSub::CheckOffer(int i) const {
  const ObQuestData* b = Block();
  // A quest counts as current when its taken bit is set and its finished bit is not, so one with
  // both bits shows up among the finished ones alone.
  if (!b || !b->IsFlagSet(i, m_nationIdx * kObQuestAreaBits, MissionData.QuestOffer, kObQuestWords)) return 0;
  return CheckComplete(i) ? 0 : 1;
}

void ObMenuQuestSub::MakeListBox(int area) {
  // An area outside 0-5 leaves the shown area and its rows untouched.
  if (area < 0 || area >= kObQuestAreas) return;
  m_nationIdx = area;
  int n = 0;
  if (const ObQuestData* b = Block()) {
    // The type picks the filter for every row. Row numbers stop below kMaxRows (1024), the size of
    // m_rows.
    for (int i = 0; i < b->Count() && n < kMaxRows; ++i)
      if (m_type == 0 ? CheckOffer(i) : CheckComplete(i)) m_rows[n++] = static_cast<s16>(i);
  }
  ObListBox::Create(DrawQuestList, 0, n, kPage);
}

void ObMenuQuestSub::Create(int type) {
  // The type has to be set before MakeListBox, which filters by it.
  m_type = type;
  // Starts from an empty list, so that a nation MakeListBox refuses does not leave the rows of an
  // earlier opening on show.
  ObListBox::Create(DrawQuestList, 0, 0, kPage);
  MakeListBox(static_cast<int>(MissionData.Nation));
  m_sts = 0;
}

void ObMenuQuestSub::OnDrawPrimitive() {
  int x, y;
  listXY(this, &x, &y);
  if (m_sts == 0) {
    // The six titles of each type follow one another: area 2 is text 27 for current quests and 33
    // for finished ones.
    if (m_nationIdx >= 0 && m_nationIdx < kObQuestAreas)
      text(x + 60, y + 10, VmStrGet(kTitlePage, (m_type == 0 ? 25 : 31) + m_nationIdx), kPlain);
    // An empty area still draws its title, with a notice that depends on the type.
    if (m_listCnt <= 0) text(x + 20, y + 40, VmStrGet(kMessPage, m_type == 0 ? 97 : 98), kPlain);
    ObListBox::OnDrawPrimitive();
    return;
  }
  const int entry = RowEntry(m_idx);
  const ObQuestData* b = Block();
  if (!b || entry < 0) return;
  ObMenuLogBullet(x + 20, y + 25);
  b->DrawTitle(entry, x + 32, y + 20, 0);
  b->DrawMessage(entry, x + 40, y + 50, 18);
}

void ObMenuQuestSub::step(int dir) {
  // The last area is reached with the expansion alone. Without it the range is 0-4, so going left
  // from 0 gives 4 and going right from 4 gives 0.
  const int last = ObMenuLogExpansion() ? kObQuestAreas - 1 : kObQuestAreas - 2;
  int area = m_nationIdx + dir;
  if (area > last) area = 0;
  if (area < 0) area = last;
  MakeListBox(area);
  QeSePlayCursor();
}

void ObMenuQuestSub::OnKeyDown(short key, short button) {
  if (m_sts == 1) {
    // Either key returns to the list and undoes the two switches set when the text was opened;
    // other keys are dropped, so the quest on show cannot change.
    if (key == kKeyOk || key == kKeyCancel) {
      EnableDrawButton();
      EnableDrawScroll();
      m_sts = 0;
    }
    return;
  }
  // OK on an arrow button is turned into the matching direction key, so the mouse and the keys
  // share one path.
  if (key == kKeyOk && button == kObLogButtonRight) key = kKeyRight;
  else if (key == kKeyOk && button == kObLogButtonLeft) key = kKeyLeft;
  switch (key) {
    case kKeyPointer:
      if (button == kObLogButtonLeft || button == kObLogButtonRight)
        DisableDrawCursor();
      else
        EnableDrawCursor();
      ObListBox::OnKeyDown(key, button);
      return;
    case kKeyOk:
      // The rows here are all quests, with no headings, so a non-empty list is enough to open a
      // text.
      if (m_listCnt > 0) {
        DisableDrawScroll();
        DisableDrawButton();
        m_sts = 1;
      }
      return;
    case kKeyCancel:
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      // Brings back the main list that was hidden when this window was opened.
      if (g_pObMenuQuest) {
        g_pObMenuQuest->EnableDraw();
        g_pObMenuQuest->EnableDrawScroll();
      }
      return;
    case kKeyRight:
      step(1);
      return;
    case kKeyLeft:
      step(-1);
      return;
    default:
      ObListBox::OnKeyDown(key, button);
      return;
  }
}

void DrawQuestList(ObListBox* box, void*, int x, int y, int index, u32 colour) {
  auto* self = static_cast<ObMenuQuestSub*>(box);
  const ObQuestData* b = self ? self->Block() : nullptr;
  const int entry = self ? self->RowEntry(index) : -1;
  // Draws nothing for a missing block or for a row outside the list, which RowEntry gives as -1.
  if (!b || entry < 0) return;
  ObMenuLogBullet(x + 6, y + 5);
  b->DrawTitle(entry, x + 18, y, colour);
}

void ObMenuQuestInit() {
  // Old windows are destroyed before new ones take their stores; at the first call both pointers
  // are null.
  if (g_quest) g_quest->~ObMenuQuest();
  if (g_sub) g_sub->~ObMenuQuestSub();
  g_quest = new (g_questStore) ObMenuQuest();
  g_sub = new (g_subStore) ObMenuQuestSub();
  g_pObMenuQuest = g_quest;
  g_pObMenuQuestSub = g_sub;
  ObMenuPrepareBlocks(app.lang_kind == LANGUAGE_JAPANESE ? kNamesJapanese : kNamesEnglish, l_QuestData, l_ResDataTbl,
                      kQuestType);
}
