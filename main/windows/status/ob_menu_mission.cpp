/*
 * Runs the mission log window, whose m_sts moves from waiting (0) to the list (1) and on to one
 * mission's text (2). The list is built by turning MissionData's progress bits into m_rows, where
 * a value from 0 up is an entry of the shown line's text block and a negative one is a heading or
 * a notice. Drawing and key handling read the rows back through RowValue, so both tell the two
 * kinds apart by sign. ObMenuMissionInit has to run first, because it makes the window and fills
 * the block table.
 */
#include "main/windows/status/ob_menu_mission.h"

#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/status/ob_menu_quest.h"

ObMenuMission* g_pObMenuMission = nullptr;

namespace {

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyPointer = 9;
constexpr u32 kPlain = 0x80808080u;
constexpr int kItemPage = 12, kTitlePage = 13;
constexpr int kHeadingShift = 16;
constexpr u32 kNone = 0xFFFF;
constexpr RES_TYPE kMissionType = static_cast<RES_TYPE>(79);

const char* const kNamesJapanese[kObMissionLines + 1] = {"menu    vc_ms   ", "menu    kg_ms   ", "menu    fw_ms   ",
                                                          "menu    hx_ms   ", nullptr};
const char* const kNamesEnglish[kObMissionLines + 1] = {"menu    vc_ms_e ", "menu    kg_ms_e ", "menu    fw_ms_e ",
                                                         "menu    hx_ms_e ", nullptr};

ObQuestData l_MissionData[kObMissionLines];
const ObQuestData* l_ResDataTbl[kObMissionLines] = {};

// The window is built in this static store, so a rebuilt one keeps the same address.
alignas(ObMenuMission) unsigned char g_store[sizeof(ObMenuMission)];
ObMenuMission* g_window = nullptr;

}  // namespace

const ObQuestData* ObMenuMissionBlock(int line) {
  return line >= 0 && line < kObMissionLines ? l_ResDataTbl[line] : nullptr;
}

const ObQuestData* ObMenuMission::Block() const { return ObMenuMissionBlock(m_nationIdx); }

int ObMenuMission::GetOffer() const {
  u32 current;
  if (m_nationIdx == kObMissionLines - 1) {
    current = MissionData.ScCounter & 0xFFFF;
  } else {
    if (static_cast<u32>(m_nationIdx) != MissionData.Nation) return kMissionRowOtherNation;
    current = MissionData.QuestStart & 0xFFFF;
  }
  return current == kNone ? kMissionRowNoCurrent : static_cast<int>(current);
}

int ObMenuMission::CheckComplete(int i) const {
  const ObQuestData* b = Block();
  return b && b->IsFlagSet(i, m_nationIdx * kObMissionLineBits, MissionData.MissionComplete, kObMissionWords) ? 1 : 0;
}

void ObMenuMission::MakeListBox(int line) {
  if (line < 0 || line >= kObMissionLines) return;
  // The line is stored before the rows are made, because GetOffer, Block and CheckComplete work
  // from it.
  m_nationIdx = line;
  int n = 0;
  m_rows[n++] = kMissionRowCurrentHead;
  m_rows[n++] = GetOffer();
  m_rows[n++] = kMissionRowDoneHead;
  if (const ObQuestData* b = Block())
    for (int i = 0; i < b->Count() && n < kMaxRows; ++i)
      if (CheckComplete(i)) m_rows[n++] = i;
  // Still three rows means that no finished entry was added, which is also the case when the block
  // is missing.
  if (n == 3) m_rows[n++] = kMissionRowNoneDone;
  ObListBox::Create(DrawMissionList, 0, n, kPage);
  // Row 0 is a heading, so the cursor starts on the current mission's row.
  SetCursor(1);
}

void ObMenuMission::Create() {
  // An empty list stands in until the record arrives; the real rows come from MakeListBox.
  ObListBox::Create(DrawMissionList, 0, 0, kPage);
  if (!MissionData.RdyFlag) {
    ObMenuLogLoadMes(true);
    DisableDrawButton();
    m_sts = 0;
    return;
  }
  MakeListBox(static_cast<int>(MissionData.Nation));
  m_sts = 1;
}

void ObMenuMission::LBoxOnDrawCalc(char) {
  // Polled while waiting; setting m_sts to 1 makes this run once per wait, and it undoes both the
  // disabled buttons and the loading mark from Create.
  if (m_sts == 0 && MissionData.RdyFlag) {
    EnableDrawButton();
    MakeListBox(static_cast<int>(MissionData.Nation));
    m_sts = 1;
    ObMenuLogLoadMes(false);
  }
}

void ObMenuMission::LBoxOnDestroyPrimitive() {
  if (m_sts == 0) ObMenuLogLoadMes(false);
  m_sts = 0;
}

void ObMenuMission::OnDrawPrimitive() {
  int x = 0, y = 0;
  GetXY(&x, &y);
  if (m_sts == 0) {
    ObMenuQuestDrawReadyMessage(x, y);
    return;
  }
  if (m_sts == 1) {
    if (m_nationIdx >= 0 && m_nationIdx < kObMissionLines)
      if (const char* s = VmStrGet(kTitlePage, 21 + m_nationIdx)) mojishadow(x + 60, y + 10, s, kPlain);
    ObListBox::OnDrawPrimitive();
    return;
  }
  // The list cursor does not move while the text is shown, so m_idx still names the chosen row.
  const int entry = RowValue(m_idx);
  const ObQuestData* b = Block();
  if (!b || entry < 0) return;
  ObMenuLogBullet(x + 20, y + 25);
  b->DrawTitle(entry, x + 32, y + 20, 0);
  b->DrawMessage(entry, x + 40, y + 50, 18);
}

void ObMenuMission::step(int dir) {
  const int last = ObMenuLogExpansion() ? kObMissionLines - 1 : kObMissionLines - 2;
  int line = m_nationIdx + dir;
  if (line > last) line = 0;
  if (line < 0) line = last;
  MakeListBox(line);
  QeSePlayCursor();
}

// A key for the list box; the cursor then steps over the headings (a repeating key on the top
// heading goes back to the current mission's row).
void ObMenuMission::moveKey(short key, short button) {
  const s32 before = m_idx;
  // Taken before the list box gets the key, so the test below sees the state from before this
  // press.
  const s16 held = m_lastkey;
  auto apply = [&](short k) {
    // The list box is kept silent because one press may move the cursor twice; the sound is played
    // once at the end, if the row changed.
    m_stsFlag |= kFlagNoSound;
    ObListBox::OnKeyDown(k, button);
    m_stsFlag &= static_cast<u16>(~kFlagNoSound);
  };
  apply(key);
  if (key == kKeyDown || key == kKeyUp || key == kKeyPointer) {
    const short again = key == kKeyPointer ? kKeyDown : key;
    const int v = RowValue(m_idx);
    // Row 2 is passed in the direction of travel: down from row 1 goes on to 3, and up from row 3
    // goes on to 1. The pointer counts as down.
    if (v == kMissionRowDoneHead) {
      m_lastkey = 0;
      apply(again);
    } else if (v == kMissionRowCurrentHead) {
      if (held != 0) {
        apply(kKeyDown);
        m_lastkey = 2;
      } else {
        m_lastkey = 0;
        apply(again);
      }
    }
  }
  if (m_idx != before) QeSePlayCursor();
}

void ObMenuMission::OnKeyDown(short key, short button) {
  if (m_sts == 0) {
    if (key == kKeyCancel) {
      ObMenuLogLoadMes(false);
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    }
    return;
  }
  if (m_sts == 2) {
    if (key == kKeyOk || key == kKeyCancel) {
      EnableDrawButton();
      EnableDrawScroll();
      m_sts = 1;
    }
    return;
  }
  if (key == kKeyOk && button == kObLogButtonRight) key = kKeyRight;
  else if (key == kKeyOk && button == kObLogButtonLeft) key = kKeyLeft;
  switch (key) {
    case kKeyOk:
      // Headings and notices are negative, so OK opens a text for missions alone.
      if (RowValue(m_idx) >= 0) {
        DisableDrawScroll();
        DisableDrawButton();
        m_sts = 2;
      }
      return;
    case kKeyCancel:
      if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
      return;
    case kKeyRight:
      step(1);
      return;
    case kKeyLeft:
      step(-1);
      return;
    case kKeyPointer:
      // Over an arrow button the pointer hides the cursor and leaves the chosen row as it is.
      if (button == kObLogButtonLeft || button == kObLogButtonRight) {
        DisableDrawCursor();
        return;
      }
      EnableDrawCursor();
      moveKey(key, button);
      return;
    default:
      moveKey(key, button);
      return;
  }
}

void DrawMissionList(ObListBox* box, void*, int x, int y, int index, u32 colour) {
  auto* self = static_cast<ObMenuMission*>(box);
  if (!self || !self->m_pParentMCD) return;
  const int v = self->RowValue(index);
  if (v >= 0) {
    const ObQuestData* b = self->Block();
    ObMenuLogBullet(x + 6, y + 5);
    if (b) b->DrawTitle(v, x + 18, y, colour);
    return;
  }
  // Stops kMissionRowMissing (-6), which has no text of its own.
  if (v < kMissionRowNoneDone) return;
  const int dx = v == kMissionRowCurrentHead || v == kMissionRowDoneHead ? -kHeadingShift : 0;
  // The row values map straight to texts: -1 gives 53 and -5 gives 57.
  if (const char* s = VmStrGet(kItemPage, 52 - v)) mojishadow(x + dx, y, s, colour);
}

void ObMenuMissionInit() {
  // The old window must be destroyed before a new one is built in the same store.
  if (g_window) g_window->~ObMenuMission();
  g_window = new (g_store) ObMenuMission();
  g_pObMenuMission = g_window;
  ObMenuPrepareBlocks(app.lang_kind == LANGUAGE_JAPANESE ? kNamesJapanese : kNamesEnglish, l_MissionData,
                      l_ResDataTbl, kMissionType);
}
