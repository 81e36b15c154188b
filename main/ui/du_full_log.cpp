#include "main/ui/du_full_log.h"

#include <cstdio>

#include "main/core/diag.h"  // is_playing
#include "main/core/hooks.h"
#include "main/core/mouse.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/ro_codec.h"
#include "main/text/text_input.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/ui/ro_common.h"

CDuFullLog* g_pDuFullLog = nullptr;
CDuChat* g_pDuChat = nullptr;

namespace {

const char kLogWindowId[] = "menu    logwindo";
const char kFullLogId[] = "menu    fulllog ";
const char kChatCtrlId[] = "menu    chatctrl";
const char kSubWindowId[] = "menu    subwindo";

DuChatHooks g_chatHooks;
const char* chatHooksGap() {
  const DuChatHooks start;
  return QeFirstEmptySlot({{"comlink_active", g_chatHooks.comlink_active != start.comlink_active},
                           {"item_no", g_chatHooks.item_no != start.item_no},
                           {"target_name", g_chatHooks.target_name != start.target_name},
                           {"typed_line_shown", g_chatHooks.typed_line_shown != start.typed_line_shown}});
}
[[maybe_unused]] const bool g_chatHooksListed = QeRegisterHookTable("DuChatHooks", chatHooksGap);

int comlinkActive(const u8** item, int* slot) { return g_chatHooks.comlink_active(item, slot); }
const char* targetName() { return g_chatHooks.target_name(); }

void play(int (*sound)()) {
  if (sound) sound();
}

// Ring offsets live in 0 to 99: what a step's slot arithmetic pushed past either end comes back.
void wrapOffset(s32& offset) {
  if (offset < 0)
    offset += CDuMsgZurData::kRingLines;
  else if (offset >= CDuMsgZurData::kRingLines)
    offset -= CDuMsgZurData::kRingLines;
}

bool typedLineShown() { return g_chatHooks.typed_line_shown(); }

// The log mode after `mode` in the option key's order: all, say, tell, party, chat group, shout.
s32 nextLogMode(s32 mode) {
  switch (mode) {
    case kDuLogAll: return kDuLogSay;
    case kDuLogSay: return kDuLogTell;
    case kDuLogTell: return kDuLogParty;
    case kDuLogParty: return kDuLogChimeLink;
    case kDuLogChimeLink: return kDuLogShout;
    default: return kDuLogAll;
  }
}

// The filter button of a channel mode (the buttons are in the option key's order).
short buttonOfLogMode(s32 mode) {
  switch (mode) {
    case kDuLogSay: return 1;
    case kDuLogTell: return 2;
    case kDuLogParty: return 3;
    case kDuLogChimeLink: return 4;
    default: return 5;
  }
}

// Copies a text for the drawers, which take a writable string, cut to the buffer.
void copyText(char* out, std::size_t size, const char* text) {
  std::snprintf(out, size, "%s", text ? text : "");
}

// The chat group's colour from the 4-bit r, g and b fields (bits 0-3, 4-7, 8-11) of the item's
// colour word: each channel 13 x field + 56 (0 gives 56, 15 gives 251), full alpha.
u32 comlinkColour(const u8* item) {
  const u32 word = static_cast<u32>(item[6]) | static_cast<u32>(item[7]) << 8;
  const u32 r = 13 * (word & 0xF) + 56, g = 13 * (word >> 4 & 0xF) + 56, b = 13 * (word >> 8 & 0xF) + 56;
  return 0x80000000u | r << 16 | g << 8 | b;
}

// The chat-group item's attribute bytes: the packed group name (15 bytes) at 9.
constexpr int kComlinkNameAt = 9;

}  // namespace

void DuChatSetHooks(const DuChatHooks& hooks) { g_chatHooks = hooks; }
const DuChatHooks& DuChatGetHooks() { return g_chatHooks; }

// ---------------------------------------------------------------------------------------
// The full log viewer

CDuFullLog::CDuFullLog() = default;

void CDuFullLog::OnInitialUpdatePrimitive() {
  m_isStoring = 1;
  m_offsetStoring = 0;
  m_backOffset = 0;
  m_isLastHook = 1;
  m_isBackHook = 0;
  m_logMode = kDuLogAll;
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd) return;
  mcd->GetWindowLocate(m_WindowRect);
  mcd->CreateScrollBar(static_cast<short>(g_pMsgZurData ? g_pMsgZurData->m_appendStrageLineno : 0), kRows);
  DURECT o;
  mcd->GetOrignalRect(o);
  mcd->ResizeWindow(static_cast<short>(o.left), static_cast<short>(o.top), 366, static_cast<short>(o.bottom - o.top), 1,
                    0, 0);
  // The viewer scrolls itself: no mouse control, no cursor or OK sounds from the framework.
  mcd->m_HaveMouseCtrl = 0;
  mcd->m_EnableSeCursol = 0;
  mcd->m_EnableSeOk = 0;
}

void CDuFullLog::OnDrawCalc(char) {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd) return;
  // The chat log writes its pages at once while the viewer reads them.
  if (g_pNuBufferedLog) g_pNuBufferedLog->setBlockMode(1);
  // The input mode left the log window: the main log window takes the viewer's place.
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_DefaultMode != 1) {
    if (g_DuMenuMng.CreateDrawMenu(kLogWindowId, 1, 0)) {
      g_DuMenuMng.DestroyDrawMenu(mcd, 1);
      return;
    }
  }
  CDuMsgZurData* store = g_pMsgZurData;
  if (!store) return;
  if (m_isStoring) {
    m_offsetStoring = store->StoreLogString(m_logMode, m_offsetStoring);
    if (m_offsetStoring == 0) m_isStoring = 0;
  }
  const int n = store->GetUpdateCnt(m_logMode);
  ObScrollBar* bar = mcd->m_pObScrollBar;
  // Following new lines steps one line at a time; each step either lowers the offset (at most
  // 99) or brings one newer chat-log record, so the log's record count and the ring bound it.
  const s32 records = g_pNuBufferedLog ? g_pNuBufferedLog->m_writingLineIndex : 0;
  auto followToNewest = [&] {
    m_isLastHook = 0;
    for (s32 guard = records + CDuMsgZurData::kRingLines + 1; !m_isLastHook && guard > 0; --guard) lineDown();
  };
  if (m_logMode == kDuLogAll) {
    DU_LOGDATAHEDDER* h = nullptr;
    short slot = store->GetTailBufferLineNo();
    store->GetPrevString(slot, &h);
    for (s32 i = 0; i < m_backOffset && slot >= 0; ++i) store->GetPrevString(slot, &h);
    s32 top = 0;
    if (h) {
      const s32 d = records - (store->m_appendDrawLineno - 1);
      top = h->drawLineno - kRows + d;
      // Lines newer than the ring's newest stand in the chat log: scroll forward to them.
      if (m_isLastHook && h->drawLineno + 1 < store->m_appendDrawLineno) followToNewest();
    }
    if (bar) {
      bar->m_item = kRows;
      bar->m_itemMax = records;
      bar->m_idx = top < 0 ? 0 : top;
    }
  } else {
    DU_LOGDATAHEDDER* h = nullptr;
    short slot = store->GetTailBufferLineNo();
    store->GetPrevString(slot, &h);
    if (m_isLastHook && n != 0) {
      m_backOffset += n;
      if (h) followToNewest();
    }
    const s32 c = static_cast<u8>(store->GetLogModeCnt(m_logMode));
    if (bar) {
      bar->m_itemMax = c;
      bar->m_item = kRows;
      bar->m_idx = c - m_backOffset - kRows;
    }
  }
  mcd->GetWindowLocate(m_drawRect);
  m_drawRect.bottom -= 4;
  m_drawRect.top += 3;
  if (typedLineShown()) m_drawRect.bottom -= 16;
  if (DuMenuMngGetHooks().is_event() && IsDrawWindow()) {
    g_DuMenuMng.CreateDrawMenu(kLogWindowId, 1, 0);
    g_DuMenuMng.DestroyDrawMenu(kFullLogId);
  }
  if (m_logMode == kDuLogAll) {
    mcd->DisableDrawButtonALL();
  } else {
    mcd->EnableButtonALL();
    mcd->EnableDrawButtonALL();
    mcd->SetCursol(buttonOfLogMode(m_logMode), 0);
  }
}

char CDuFullLog::lineUp() {
  char result = 1;
  m_isLastHook = 0;
  CDuMsgZurData* store = g_pMsgZurData;
  if (!store) return 0;
  if (m_backOffset < store->m_lineCnt - kRows) {
    ++m_backOffset;
  } else if (m_logMode == kDuLogAll) {
    const short t0 = store->GetTailBufferLineNo();
    if (store->StoreStragePrevData(kDuLogAll))
      ++m_backOffset;
    else
      result = 0;
    // Lines put at the oldest end may have pushed newer ones out of the ring.
    m_backOffset -= t0 - store->GetTailBufferLineNo();
  } else {
    result = 0;
  }
  wrapOffset(m_backOffset);
  return result;
}

char CDuFullLog::lineDown() {
  char result = 1;
  CDuMsgZurData* store = g_pMsgZurData;
  if (!store) {
    m_isLastHook = 1;
    return 0;
  }
  if (m_backOffset > 0) {
    --m_backOffset;
  } else {
    const short t0 = store->GetTailBufferLineNo();
    if (store->StoreStrageNextData(m_logMode)) {
      --m_backOffset;
    } else {
      m_isLastHook = 1;
      result = 0;
    }
    // The record's lines entered at the newest end: the view keeps its place above them.
    m_backOffset -= t0 - store->GetTailBufferLineNo();
  }
  wrapOffset(m_backOffset);
  return result;
}

void CDuFullLog::OnDrawPrimitive() {
  CDuMsgZurData* store = g_pMsgZurData;
  if (!store) return;
  // The slot of the bottom row: m_backOffset lines above the newest, or the oldest there is.
  short slot = store->GetTailBufferLineNo();
  s32 taken = 0;
  while (taken < m_backOffset && store->m_lineCnt > 0) {
    short older = slot;
    store->GetPrevString(older, nullptr);
    if (older < 0) break;
    slot = older;
    ++taken;
  }
  const s32 owed = m_backOffset - taken;
  const bool typed = typedLineShown();
  const short rows = typed ? kRows - 1 : kRows;
  const short offset = typed ? -16 : 0;
  m_drawRows = rows;
  // The ring holds fewer lines than the offset asks for: the view comes down a line a frame.
  if (owed > 0 && taken < rows) lineDown();
  if (is_playing && g_pDrawMessageWindow) {
    g_pDrawMessageWindow->DuDrawStringInit();
    g_pDrawMessageWindow->LogDraw(m_drawRect, slot, rows, offset);
  }
}

void CDuFullLog::OnKeyDown(short code, short) {
  // While the ring is reloaded only the mode change and cancel are taken.
  if (m_isStoring && code != 8 && code != 6) return;
  bool moved = false;
  switch (code) {
    case 2:
      m_isLastHook = 0;
      if (!m_isBackHook) moved = lineUp() != 0;
      break;
    case 1:
      m_isBackHook = 0;
      if (!m_isLastHook) moved = lineDown() != 0;
      break;
    case 4:
      m_isLastHook = 0;
      if (!m_isBackHook)
        for (int i = 0; i < kRows; ++i) {
          if (!lineUp()) {
            m_isBackHook = 1;
            break;
          }
          moved = true;
        }
      break;
    case 3:
      m_isBackHook = 0;
      if (!m_isLastHook)
        for (int i = 0; i < kRows; ++i) {
          if (!lineDown()) break;
          moved = true;
        }
      break;
    case 8:
      m_logMode = nextLogMode(m_logMode);
      m_isStoring = 1;
      m_offsetStoring = g_pMsgZurData ? g_pMsgZurData->StoreLogString(m_logMode, 0) : 0;
      if (m_offsetStoring == 0) m_isStoring = 0;
      m_isLastHook = 1;
      m_isBackHook = 0;
      m_backOffset = 0;
      play(DuGetMenuSounds().click);
      break;
    case 6:
      g_DuMenuMng.DestroyDrawMenu(kFullLogId);
      g_DuMenuMng.ActiveDrawMenu(g_pDrawMessageWindow, 1);
      KeyProcessed(KEY_CANCEL);
      break;
    default:
      break;
  }
  if (moved) play(DuGetMenuSounds().cursor);
}

void CDuFullLog::OnDestroyPrimitive() {
  if (g_pNuBufferedLog) g_pNuBufferedLog->close();
  g_DuMenuMng.CreateDrawMenu(kLogWindowId, 1, 0);
  if (g_pDuInputCtrl) {
    g_pDuInputCtrl->m_ModeChangeLock = 0;
    if (g_pDuInputCtrl->m_DefaultMode == 1) g_DuMenuMng.ActiveDrawMenu(g_pDrawMessageWindow, 1);
  }
  if (g_pNuBufferedLog) g_pNuBufferedLog->setBlockMode(0);
}

// ---------------------------------------------------------------------------------------
// The chat-mode window

void CDuChat::OpenChatCtrl() { g_DuMenuMng.CreateDrawMenu(kChatCtrlId, 1, 0); }

short CDuChat::ButtonOfHeader(int cmdIndex) {
  switch (cmdIndex) {
    case NU_CMD_TALK: return kButtonTell;
    case NU_CMD_PARTY: return kButtonParty;
    case NU_CMD_CHIMELINK: return kButtonChimeLink;
    case NU_CMD_LOUD: return kButtonShout;
    case NU_CMD_YELL: return kButtonYell;
    default: return kButtonSay;
  }
}

void CDuChat::SetChatMode(short button) {
  if (!g_pDuSubWindow) return;
  s32 mode = 1;
  switch (button) {
    case kButtonTell: mode = 4; break;
    case kButtonParty: mode = 5; break;
    case kButtonChimeLink: mode = 6; break;
    case kButtonShout: mode = 2; break;
    case kButtonYell: mode = 3; break;
    default: break;
  }
  g_pDuSubWindow->m_chat = mode;
}

void CDuChat::OnInitialUpdatePrimitive() {
  NuAcquaintanceContainer* acq = g_pNuAcqContainer;
  m_cur = static_cast<s16>(acq && acq->m_tellPersonBackupNum > 0 ? acq->getCurrentTellPersonIndex() : -1);
  m_last = ButtonOfHeader(g_nuPreParser ? g_nuPreParser->getCommandIndex() : NU_CMD_SAY);
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (mcd) {
    mcd->SetCursol(m_last, 0);
    mcd->SetButtonHelp();
  }
  if (CDuSubWindow* sub = g_pDuSubWindow) {
    sub->m_mp = sub->m_sec = sub->m_mode = 0;
    sub->m_hp = 0;
    sub->m_target = 0;
  }
  g_DuMenuMng.CreateDrawMenu(kSubWindowId, 1, 0);
  if (mcd && !comlinkActive(nullptr, nullptr)) mcd->SetButtonStatus(DU_MENUCTRL_DISABLE, kButtonChimeLink);
  if (acq) acq->m_locked = 1;
  SetChatMode(m_last);
  // The place-holders take no keys. The one the cursor opened on (the yell header's) is left
  // out: an instance drops every key while its cursor rests on a place-holder, and the window
  // could then not even be cancelled.
  if (mcd)
    for (short n : {kButtonYell, kButtonSpare})
      if (n != mcd->m_CursolNum) mcd->SetButtonStatus(DU_MENUCTRL_DUMMY, n);
  m_init = 0;
}

void CDuChat::OnDrawCalc(char) {
  if (!m_init) {
    OnInitialUpdatePrimitive();
    m_init = 1;
  }
  if (m_pParentMCD) SetChatMode(m_pParentMCD->m_CursolNum);
}

void CDuChat::OnDrawPrimitive() {
  CDuMenuCtrlData* mcd = m_pParentMCD;
  if (!mcd) return;
  DURECT r;
  mcd->GetWindowLocate(r);
  const short nameX = static_cast<short>(r.left + 143), nameY = static_cast<short>(r.top + 38);
  const u8* item = nullptr;
  int slot = 0;
  char text[32];
  if (comlinkActive(&item, &slot) && item) {
    if (g_pDuItemData) {
      const u16 number = g_chatHooks.item_no(slot);
      g_pDuItemData->DrawIcon(number, static_cast<short>(r.left + 125), static_cast<short>(r.top + 35), 0.5f,
                              comlinkColour(item));
    }
    copyText(text, sizeof text, FromCompressStr(reinterpret_cast<const char*>(item + kComlinkNameAt)));
    RoDrawStringLimited(110, nameX, nameY, text, 0x80808080);
  } else {
    copyText(text, sizeof text, "No Chimelink");
    RoDrawStringLimited(110, nameX, nameY, text, 0x80806060);
  }
  const short tellX = static_cast<short>(r.left + 140), tellY = static_cast<short>(r.top + 67);
  if (m_cur >= 0) {
    copyText(text, sizeof text, g_pNuAcqContainer ? g_pNuAcqContainer->getTellPerson(m_cur) : nullptr);
    RoDrawStringLimited(110, tellX, tellY, text, 0x80808080);
  } else if (const char* target = targetName()) {
    copyText(text, sizeof text, target);
    RoDrawStringLimited(110, tellX, tellY, text, 0x80806060);
  }
}

void CDuChat::OnKeyDown(short code, short cursor) {
  NuAcquaintanceContainer* acq = g_pNuAcqContainer;
  const s16 atDisable = m_pParentMCD ? m_pParentMCD->m_OnKey_AtDisableMove : 0;
  switch (code) {
    case 6:
      g_DuMenuMng.DestroyDrawMenu(kChatCtrlId);
      break;
    case 4:
      // Left on the first button leaves the window.
      if (m_last == kButtonSay) g_DuMenuMng.DestroyDrawMenu(kChatCtrlId);
      break;
    case 5: {
      NuPreParser* pp = g_nuPreParser;
      switch (cursor) {
        case kButtonSay:
          if (pp) pp->setDefaultHeader(NU_CMD_SAY, nullptr);
          break;
        case kButtonTell: {
          const char* name = nullptr;
          if (m_cur >= 0)
            name = acq ? acq->getTellPerson(m_cur) : nullptr;
          else
            name = targetName();
          char buffer[32];
          copyText(buffer, sizeof buffer, name ? name : " ");
          if (pp) pp->setDefaultHeader(NU_CMD_TALK, buffer);
          break;
        }
        case kButtonParty:
          if (pp) pp->setDefaultHeader(NU_CMD_PARTY, nullptr);
          break;
        case kButtonChimeLink:
          // Without an equipped chat-group item the header stays as it was.
          if (pp && comlinkActive(nullptr, nullptr)) pp->setDefaultHeader(NU_CMD_CHIMELINK, nullptr);
          break;
        case kButtonShout:
          if (pp) pp->setDefaultHeader(NU_CMD_LOUD, nullptr);
          break;
        case kButtonYell:
          // The place-holder the yell header opens on keeps that header: yell, the mode it maps to.
          if (pp) pp->setDefaultHeader(NU_CMD_YELL, nullptr);
          break;
        default:
          break;
      }
      if (g_nuTextInput) g_nuTextInput->openCommandline("");
      g_DuMenuMng.DestroyDrawMenu(kChatCtrlId);
      break;
    }
    case 2:
      // Up with no button above the tell button: the next partner, up to the last one.
      if (atDisable == 2 && cursor == kButtonTell && acq && m_cur + 1 < acq->m_tellPersonBackupNum) ++m_cur;
      break;
    case 1:
      // Down with no button below: back towards the first partner, then the target's name.
      if (atDisable == 1 && cursor == kButtonTell) {
        if (m_cur > 0)
          --m_cur;
        else if (m_cur == 0 && g_pDuInputCtrl && g_pDuInputCtrl->HaveTarget())
          m_cur = -1;
      }
      break;
    default:
      break;
  }
  m_last = cursor;
}

void CDuChat::OnDestroyPrimitive() {
  if (g_pDuSubWindow && g_pDuSubWindow->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(g_pDuSubWindow->m_pParentMCD, 1);
  if (g_pNuAcqContainer) g_pNuAcqContainer->m_locked = 0;
}
