/*
 * Runs the ways out of the room, the job change and the rented room's Pufkin sequence. Targeting
 * the door asks a question or opens the exit menu; both lead to RoMyroomLeave, which opens the
 * door and hands over a callback that sends MyroomOut with the chosen place. The job change and
 * the Pufkin sequence are started once and then advanced by the room controller's frame. They find
 * the room through g_pRoMyroomExit, and the exit menu needs m_city set before its window is
 * created.
 */
#include "main/windows/room/myroom_exit.h"

#include <cstdio>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/effect/scheduler.h"
#include "main/net/game_cli/gc_myroom.h"
#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item_window.h"
#include "main/windows/room/item_ctrl.h"

// Once RoMyroomLeave sets this, targeting the door does nothing more, so a second question or menu
// cannot open during the exit.
char g_exit = 0;
RoWndPufOut* g_pRoWndPufOut = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;
RoMyroomExit* g_pRoMyroomExit = nullptr;

namespace {

// The windows' system sounds (recorded by the tests).
void menuSound(int (*sound)()) {
  if (sound) sound();
}

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyOk = 5, kKeyCancel = 6, kKeyPointer = 9;
constexpr int kGateLeave = 4;
// Texts: page 12 the door questions (45 own room, 46 another), page 9 the exit menu (69 title,
// 182, 70, 183 the main list), page 21 the zone names (zone - 100).
constexpr int kQuestionPage = 12, kQuestionOwn = 45, kQuestionOther = 46;
constexpr int kMenuPage = 9, kMenuTitle = 69, kZonePage = 21;
constexpr int kMainText[3] = {182, 70, 183};
constexpr int kMainEntries = 3;
constexpr short kButtonClose = 1, kButtonExit = 2, kButtonList = 3;
// The Pufkin's messages of the rented-room sequence.
constexpr u16 kPufGoing = 80, kPufGone = 81, kPufBack = 82;
// "main" as a little-endian u32, the schedules' id.
constexpr u32 kMainId = 'm' | ('a' << 8) | ('i' << 16) | (static_cast<u32>('n') << 24);

// The position in a list matters as well as the value: entry n belongs to button n, and n is the
// place sent when leaving. The closing 0 is what the menu counts up to.
const u8 kKind1[] = {230, 231, 232, 0};
const u8 kKind2[] = {234, 235, 236, 0};
const u8 kKind3[] = {238, 239, 240, 241, 0};
const u8 kKind4[] = {243, 244, 245, 246, 0};

// Null when there is no Pufkin index, no buffer or no actor yet, so callers test the result before
// using it.
VmActor* pufActor() {
  const s16 index = GetPufIndex();
  if (index == 0) return nullptr;
  VmAtelBuff* b = AtelBuffAt(index);
  return b ? b->actp : nullptr;
}

// A LoginActIndex of 0 means there is no own character, and then nothing is sent.
void ownMyroomOut(char place) {
  VmAtelBuff* own = LoginActIndex ? AtelBuffAt(LoginActIndex) : nullptr;
  if (own) own->MyroomOut(place);
}

}  // namespace

// Entry 0 is null because exit kind 0 gets the yes/no question and no menu.
const u8* const RoWndPufOut::PufTbl[kKinds] = {nullptr, kKind1, kKind2, kKind3, kKind4};

// ---- leaving -----------------------------------------------------------------------------------

void RoMyroomLeave(void (*callback)()) {
  // The callback is stored before the door opens, and SchTotalTime is read only after OpenDoor.
  VmDoorActor* door = g_pRoMyroomExit ? g_pRoMyroomExit->m_door : nullptr;
  if (door) {
    door->callback_func = callback;
    door->OpenDoor(0);
  }
  g_exit = 1;
  g_DuMenuMng.m_StopCreate = 1;
  CliEventUcFlag = 1;
  // The door calls back when its opening schedule ends. Without a door, or in a room map
  // without the schedule, nothing ever would, and the player would stand at the door with the
  // menus blocked: leave at once.
  if (!door || door->SchTotalTime <= 0) {
    // Taking the callback off the door first keeps it from running a second time should the door
    // still finish an opening.
    if (door) door->callback_func = nullptr;
    if (callback) callback();
  }
}

void RoMyroomExit::OutYesno(void*, char yes) {
  // The status is checked when the answer arrives, since it may have changed while the question
  // stood open.
  if (!yes || !CheckGameStatus(kGateLeave)) return;
  RoMyroomLeave(ExitMyroom);
}

void RoMyroomExit::ExitMyroom() { ownMyroomOut(0); }

char TargetActionDu(VmActor* target) {
  RoMyroomExit* room = g_pRoMyroomExit;
  if (!room) return 0;
  // The door is tested before the furniture, and each of its outcomes returns 0, so the normal
  // target action never runs on it.
  if (target && room->m_door && target == static_cast<VmActor*>(room->m_door)) {
    if (g_exit) return 0;
    const u8 kind = GetExitMyroomType();
    if (kind == 0) {
      if (g_pRoWndYesno)
        g_pRoWndYesno->Open(RoMyroomExit::OutYesno, nullptr,
                            VmStrGet(kQuestionPage, PufCheck() ? kQuestionOwn : kQuestionOther), 0, nullptr, 1);
    } else if (g_pRoWndPufOut) {
      // Set before the window is created, because OnInitialUpdatePrimitive picks the destination
      // list from it.
      g_pRoWndPufOut->m_city = static_cast<s8>(kind);
      g_DuMenuMng.CreateDrawMenu(kPufDoorMenuId, 1, 0);
    }
    return 0;
  }
  if (target && room->m_isFurniture && room->m_isFurniture(target)) return 0;
  return 1;
}

// ---- the exit menu -----------------------------------------------------------------------------

void RoWndPufOut::OnInitialUpdatePrimitive() {
  // The object outlives its window, so a place left from an earlier opening must go: OnKeyDown
  // leaves the room for any m_place of 0 or more.
  m_place = -1;
  // Closing here keeps a kind outside 1 to 4 from indexing PufTbl or reading its null entry.
  if (m_city < 1 || m_city >= kKinds) {
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  m_tbl = PufTbl[m_city];
  // Counts up to the closing 0: kind 3 gives 4 destinations, kind 1 gives 3.
  m_max = 0;
  while (m_tbl[m_max]) ++m_max;
  m_select = 0;
}

void RoWndPufOut::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r{};
  w->GetWindowLocate(r);
  if (const char* title = VmStrGet(kMenuPage, kMenuTitle)) mojishadow(r.left + 3, r.top + 3, title, 0x80808080u);
  auto put = [&](int button, const char* text) {
    if (!text) return;
    DURECT b{};
    w->GetButtonLocate(b, button);
    mojishadow(b.left + 20, b.top, text, 0x80808080u);
  };
  if (!m_select) {
    for (int i = 0; i < kMainEntries; ++i) put(i + 1, VmStrGet(kMenuPage, kMainText[i]));
    return;
  }
  for (int i = 0; i < m_max && m_tbl; ++i) {
    // Zone 230 takes string 130 of the page.
    const char* name = VmStrGet(kZonePage, m_tbl[i] - 100);
    if (!name) continue;  // the button stays blank
    if (app.lang_kind == LANGUAGE_JAPANESE) {
      put(i + 1, name);
    } else {
      char line[128];
      std::snprintf(line, sizeof line, "%s.", name);
      put(i + 1, line);
    }
  }
}

void RoWndPufOut::OnKeyDown(short key, short button) {
  CDuMenuCtrlData* w = m_pParentMCD;
  // The window can hold more buttons than the current list has entries, so cursor moves are
  // checked against this count.
  const int entries = m_select ? m_max : kMainEntries;
  switch (key) {
    case kKeyDown:
      // Moving down past the last entry wraps to the first: with three entries, reaching button 4
      // puts the cursor on 1.
      if (button > entries && w) w->SetCursol(1, 0);
      return;
    case kKeyUp:
    case kKeyPointer:
      // Moving up from the top or pointing at a blank button can land past the list; the cursor is
      // pulled back to the last entry.
      if (button > entries) {
        if (w) w->SetCursol(static_cast<short>(entries), 0);
        if (CDuMouse* mouse = DuGetMouse()) mouse->m_drawID = 0;
      }
      return;
    case kKeyCancel:
      if (m_select) {
        // Cancel goes back one level at a time: from the destinations to the main list, with the
        // cursor on the entry that opened them, and from there it closes the window.
        m_select = 0;
        if (w) w->SetCursol(kButtonList, 0);
      } else if (w) {
        g_DuMenuMng.DestroyDrawMenu(w, 1);
      }
      return;
    case kKeyOk:
      break;
    default:
      return;
  }
  if (!CheckGameStatus(kGateLeave)) return;
  if (m_select) {
    if (button < 1 || button > m_max) return;  // a button past the list names no place
    // The place is the button's position, not the zone number: the second entry of kind 1 is sent
    // as 2, not 231.
    m_place = static_cast<s8>(button);
  } else if (button == kButtonClose) {
    m_place = -1;
    if (w) g_DuMenuMng.DestroyDrawMenu(w, 1);
  } else if (button == kButtonExit) {
    m_place = 0;
  } else if (button == kButtonList) {
    m_place = -1;
    // The same window switches to the destinations. m_place stays -1, so the test at the end does
    // not leave yet.
    m_select = 1;
    if (w) w->SetCursol(1, 0);
  }
  if (m_place >= 0) RoMyroomLeave(ExitMyroom2);
}

// Runs after the door has opened and reads the place from the menu object, which must therefore
// still exist then; without it nothing is sent.
void RoWndPufOut::ExitMyroom2() {
  if (g_pRoWndPufOut) ownMyroomOut(g_pRoWndPufOut->m_place);
}

// ---- the job change ----------------------------------------------------------------------------

void RoJobChange::SetJobChange(unsigned char main, unsigned char support) {
  // The comparison is with the last request, not the character's present jobs, and the pair is
  // kept after sending. Both start at 0, so a first request for 0 and 0 beeps too.
  if (m_jobchanging || (main == m_mjob && support == m_sjob)) {
    menuSound(DuGetMenuSounds().beep);
    return;
  }
  VmActor* puf = pufActor();
  VmActor* self = VmActor::control_actor;
  // Without both actors no schedule starts, and the next StepJobChange sends the request.
  if (puf && self) LoadStartScheduler(kScheduleFile, kMainId, self, puf, 0);
  m_mjob = main;
  m_sjob = support;
  m_jobchanging = 1;
}

void RoJobChange::StepJobChange() {
  if (!m_jobchanging) return;
  VmActor* puf = pufActor();
  VmActor* self = VmActor::control_actor;
  if (puf && self && IsMovingScheduler(kScheduleFile, kMainId, self, puf)) return;
  gcMyroomJobChangeSet(m_mjob, m_sjob);  // a full send queue drops it: the change still ends
  m_jobchanging = 0;
}

// ---- the room controller's part ----------------------------------------------------------------

RoMyroomExit::RoMyroomExit() {
  g_exit = 0;
  // m_madeMenu is set only when the menu is made here, so the destructor never deletes one that
  // existed before.
  if (!g_pRoWndPufOut) g_pRoWndPufOut = m_madeMenu = new RoWndPufOut;
  g_pRoMyroomExit = this;
  if (g_pDuInputCtrl) g_pDuInputCtrl->SetTargetMyroomCallBack(TargetActionDu);
}

RoMyroomExit::~RoMyroomExit() {
  if (g_pRoMyroomExit == this) g_pRoMyroomExit = nullptr;
  // The callback is removed only while it is still this one, so another registered since stays in
  // place.
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_pMyroomCallBack == TargetActionDu) g_pDuInputCtrl->SetTargetMyroomCallBack(nullptr);
  if (m_madeMenu) {
    // The window goes before the menu object it draws with is deleted.
    if (m_madeMenu->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_madeMenu->m_pParentMCD, 0);
    if (g_pRoWndPufOut == m_madeMenu) g_pRoWndPufOut = nullptr;
    delete m_madeMenu;
  }
}

void RoMyroomExit::StartPufAnm(int kind, bool rented) {
  if (!rented) return;
  if (kind == 0) {
    // The full value also marks the first frame for CheckPufTimer, which opens the pot list on it.
    puf_timer = kPufFrames;
    puf_stat = 1;
    PutPufMessage(kPufGoing);
    // Takes control from the player; CheckPufTimer gives it back when the timer runs out.
    CliEventUcFlag = 1;
    VmActor* puf = pufActor();
    if (puf && VmActor::control_actor) LoadStartScheduler(kPufOutSchedule, kMainId, puf, puf, 0);
  } else if (kind == 1) {
    puf_stat = 2;
    puf_timer = kPufFrames;
    CliEventUcFlag = 1;
    // The Pufkin is shown again at the start of the count, as CheckPufTimer then fades it in.
    SetPufHide(0);
  }
}

void RoMyroomExit::CheckPufTimer(bool rented, s32 frames) {
  if (!rented) return;
  switch (puf_stat) {
    case 0:
      return;
    case 1:
      // True only until the first frames are taken off, so the target is cleared and the pot list
      // opened at the start of the sequence.
      if (puf_timer == kPufFrames) {
        if (g_pDuInputCtrl) g_pDuInputCtrl->ClearTarget();
        if (g_pRoWndItem && g_pItemCtrlPlnt) g_pRoWndItem->Open(g_pItemCtrlPlnt);
      }
      if (puf_timer >= 0) {
        puf_timer -= frames;
        // The sequence ends below 0, not at 0: at one frame per call, 180 takes 181 calls.
        if (puf_timer < 0) {
          SetPufHide(1);
          CliEventUcFlag = 0;
          PutPufMessage(kPufGone);
          puf_stat = 0;
        }
      }
      return;
    case 2:
      if (puf_timer >= 0) {
        if (VmActor* puf = pufActor()) {
          // Alpha rises from 0 to 128 as the timer falls: 180 gives 0, 90 gives 64 and 0 gives
          // 128. The lower 24 bits of the colour are kept.
          const u32 alpha = static_cast<u32>((kPufFrames - puf_timer) * 128 / kPufFrames);
          puf->SetColor((puf->GetColor() & 0x00FFFFFFu) | (alpha << 24));
        }
        puf_timer -= frames;
        if (puf_timer < 0) {
          PutPufMessage(kPufBack);
          CliEventUcFlag = 0;
          puf_stat = 0;
        }
      }
      return;
    default:
      puf_stat = 0;
      return;
  }
}
