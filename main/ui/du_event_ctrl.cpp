// The event control: queued event texts, the page reader and the turning of pages.
#include "main/ui/du_event_ctrl.h"

#include <algorithm>
#include <cstring>

#include "main/sound/sound.h"
#include "main/text/kvcode.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/menu_mng.h"

CDuEventCtrl* g_pDuEventCtrl = nullptr;

namespace {

constexpr char kEventWindowId[] = "menu    rem4line";
constexpr u8 kCode = 0x7F;
constexpr int kPageLines = 4;       // a '1' page is cut after this many display lines
constexpr s64 kFramesPerSecond = 60;
constexpr u8 kTalkWithoutIndent = 151;  // the header kind whose cut pages get no two spaces

// The colour byte of a colour code as the line breaker keeps it (lg_currentcolor).
u8 colourByte(short code) { return code == 0 ? 0x01 : static_cast<u8>(-(code + 256)); }
short colourCode(u8 b) { return b == 0x01 || b == 0 ? 0 : static_cast<short>(-static_cast<s8>(b) - 256); }

// The control whose flags the reader sets; a reader without one sets them here.
CDuEventCtrl& flagsOwner() {
  static CDuEventCtrl nowhere;
  return g_pDuEventCtrl ? *g_pDuEventCtrl : nowhere;
}

void closeWindow() {
  g_DuMenuMng.DestroyDrawMenu(kEventWindowId);
  DuSetEventMessageFlag(0);
}

}  // namespace

char* GetNextLineOffset(char* text, char continuation, unsigned char* colour) {
  if (!text || !*text) return nullptr;
  short scratch[kKvLineEntries];
  const char* p = text;
  SetOneLineKvdata(scratch, &p, continuation, nullptr);
  if (colour) {
    colour[0] = 0x1E;
    colour[1] = colourByte(lg_currentcolor);
  }
  return const_cast<char*>(p);
}

// ---------------------------------------------------------------------------------------
// One text

CDuEventMenber::CDuEventMenber() { std::memset(m_EventData, 0, sizeof m_EventData); }

void CDuEventMenber::StoreEventData(const char* text, const DU_LOGDATAHEDDER* header, char, char buttonWait) {
  m_LH = header ? *header : DU_LOGDATAHEDDER{};
  std::memset(m_EventData, 0, sizeof m_EventData);
  m_EventData[0] = 0x1E;
  m_EventData[1] = 0x01;
  // The data always ends with a 0 byte behind the text: the reader relies on it.
  std::size_t n = 0;
  if (text)
    for (; n < static_cast<std::size_t>(kTextBytes) && text[n]; ++n) m_EventData[2 + n] = static_cast<u8>(text[n]);
  m_pInterpreter = m_EventData;
  m_color[0] = 0x1E;
  m_color[1] = 0x01;
  m_color[2] = 0;
  CDuEventCtrl& ctrl = flagsOwner();
  ctrl.m_EventCmd = 0;
  const char* page = GetNextEventMsg(&m_pInterpreter, m_color);
  const char wait = buttonWait || (ctrl.m_EventCmd & kDuEventWaitOk) ? 1 : 0;
  if (page && g_pDuEventMsg) g_pDuEventMsg->SpoolMsg(page, m_LH.msghdr.type == 151 ? 1 : 0, wait);
}

char* CDuEventMenber::GetNextEventMsg(unsigned char** readPos, unsigned char* colour) {
  static char page[kPageBytes];
  page[0] = '\0';
  if (!readPos) return nullptr;
  unsigned char* const start = *readPos;
  unsigned char* const end = m_EventData + kDataBytes - 1;  // the data's last byte, always 0
  if (!start || start < m_EventData || start >= end || *start == 0) return nullptr;
  CDuEventCtrl& ctrl = flagsOwner();
  ctrl.m_EventCmd = 0;
  ctrl.m_WaitTimer = 0;

  // The page: the bytes up to the first code, cut to the page buffer.
  unsigned char* q = start;
  while (q < end && *q && *q != kCode) ++q;
  const std::size_t len = std::min<std::size_t>(static_cast<std::size_t>(q - start), kPageBytes - 1);
  std::memcpy(page, start, len);
  page[len] = '\0';

  auto lastPage = [&] {
    ctrl.m_EventCmd = kDuEventWaitOk | kDuEventWaitTime;
    ctrl.m_WaitTimer = 0;
    *readPos = nullptr;
  };
  if (*q != kCode) {  // the end of the text: its last page
    lastPage();
    return page;
  }
  // q < end, so q[1] is inside the data; a code that needs a third byte has it inside too,
  // unless its second byte was the text's end.
  const u8 sub = q[1];
  switch (sub) {
    case '1': {
      // Measured in display lines: a fifth line is cut off and read again as the next page,
      // which starts with the colour control in force (and, unless the text is of kind 151,
      // two spaces before it).
      unsigned char col[2] = {0x1E, colour ? colour[1] : static_cast<u8>(0x01)};
      lg_currentcolor = colourCode(col[1]);
      char* line = page;
      int lines = 0;
      char* next = nullptr;
      while (lines < kPageLines && (next = GetNextLineOffset(line, lines > 0 ? 1 : 0, col)) != nullptr) {
        ++lines;
        line = next;
      }
      ctrl.m_EventCmd = kDuEventWaitOk;
      if (lines == kPageLines && *line) {
        const std::size_t at = static_cast<std::size_t>(line - page);
        page[at] = '\0';
        const int back = m_LH.msghdr.type == kTalkWithoutIndent ? 2 : 4;
        // Four lines took at least a byte each, so the rest never moves before the page's start.
        unsigned char* rest = start + at;
        if (rest - back >= start) {
          rest -= back;
          if (back == 4) {
            rest[0] = 0x20;
            rest[1] = 0x20;
          }
          rest[back - 2] = 0x1E;
          rest[back - 1] = col[1];
        }
        *readPos = rest;
        if (colour) {
          colour[0] = 0x1E;
          colour[1] = col[1];
        }
        lg_currentcolor = 0;  // ClearCurrentColor
        return page;
      }
      if (lines > 0 && colour) {
        colour[0] = 0x1E;
        colour[1] = col[1];
      }
      *q = 0;
      *readPos = q + 2;
      return page;
    }
    case '2':
      *q = 0;
      ctrl.m_EventCmd = kDuEventEmptyFirst | kDuEventWaitTime;
      *readPos = q + 2;
      return page;
    case '3': {
      *q = 0;
      ctrl.m_EventCmd = kDuEventEmptyFirst | kDuEventWaitOk;
      unsigned char* rest = q + 2;
      if (*rest == 0x07) ++rest;
      *readPos = rest;
      return page;
    }
    case '4':
    case '5':
    case '6': {
      const u8 seconds = q[2];
      if (seconds == 0) {  // the text ends inside the code
        lastPage();
        return page;
      }
      *q = 0;
      ctrl.m_EventCmd = sub == '5' ? kDuEventWaitOk | kDuEventWaitTime : kDuEventWaitTime;
      ctrl.m_WaitTimer = s64{seconds} * kFramesPerSecond;
      *readPos = q + 3;
      return page;
    }
    case '7':
      *q = 0;
      ctrl.m_EventCmd = kDuEventWaitOk;
      *readPos = q + 2;
      return page;
    default:  // any other code, or the text's end right after 0x7F: the text ends here
      lastPage();
      return page;
  }
}

// ---------------------------------------------------------------------------------------
// The queue

CDuEventCtrl::~CDuEventCtrl() { deleteAll(); }

void CDuEventCtrl::deleteAll() {
  for (__POSITION* pos = m_EventMenbers.GetHeadPosition(); pos;)
    delete static_cast<CDuEventMenber*>(m_EventMenbers.GetNext(pos));
  m_EventMenbers.RemoveAll();
  m_pCurEventMenber = nullptr;
}

void CDuEventCtrl::AddData(const char* text, const DU_LOGDATAHEDDER* header, char unused) {
  m_EventCmd = 0;
  CDuEventMenber* m = new CDuEventMenber;
  if (!m) return;
  if (!m_EventMenbers.AddTail(m)) {
    delete m;
    return;
  }
  m->StoreEventData(text, header, unused, 0);
  m_isFirstPage = 0;
  if (!m_pCurEventMenber) {
    m_pCurEventMenber = m;
    g_DuMenuMng.CreateDrawMenu(kEventWindowId, 1, 0);
  }
}

void CDuEventCtrl::OnKeyDown(short key) {
  if (!(m_EventCmd & kDuEventWaitOk) || key != 5) return;
  EndOneEventMenber();
  QeSePlayMessageFeed();
}

char CDuEventCtrl::IsTimeOut() {
  if (!(m_EventCmd & kDuEventWaitTime)) return 0;
  m_WaitTimer -= DuFrameNeck();
  if (m_WaitTimer > 0) return 0;
  EndOneEventMenber();
  return 1;
}

char CDuEventCtrl::IsDataEND() const {
  const CDuEventMenber* m = m_pCurEventMenber;
  return !m || !m->m_pInterpreter || *m->m_pInterpreter == 0 ? 1 : 0;
}

void CDuEventCtrl::EndOneEventMenber() {
  CDuEventMenber* m = m_pCurEventMenber;
  if (!m) return;
  if (g_pMsgZurData) g_pMsgZurData->RemoveEventFlg(m->m_LH.drawLineno);
  if ((m_EventCmd & kDuEventEmptyFirst) && g_pDuEventMsg) g_pDuEventMsg->RemoveAllMsg();
  const char* page = m->GetNextEventMsg(&m->m_pInterpreter, m->m_color);
  if (page && page[0]) {
    const char wait = (m_EventCmd & kDuEventWaitOk) ? 1 : 0;
    if (m->m_LH.msghdr.type == 151) m_isFirstPage = 1;
    if (g_pDuEventMsg) g_pDuEventMsg->SpoolMsg(page, m_isFirstPage, wait);
    return;
  }
  // Used up, or an empty page (two codes in a row): the text ends.
  RemoveData(m);
}

void CDuEventCtrl::RemoveData(CDuEventMenber* menber) {
  for (__POSITION* pos = m_EventMenbers.GetHeadPosition(); pos;) {
    __POSITION* at = pos;
    if (m_EventMenbers.GetNext(pos) != menber) continue;
    m_EventMenbers.RemoveAt(at);
    delete menber;
    break;
  }
  if (m_EventMenbers.GetCount() > 0) {
    m_pCurEventMenber = static_cast<CDuEventMenber*>(m_EventMenbers.GetAt(m_EventMenbers.GetHeadPosition()));
    return;
  }
  m_EventMenbers.RemoveAll();  // the freed nodes go back to the heap
  m_pCurEventMenber = nullptr;
  closeWindow();
}

void CDuEventCtrl::RemoveAllData() {
  if (m_pCurEventMenber && g_pMsgZurData) g_pMsgZurData->RemoveEventFlg(m_pCurEventMenber->m_LH.drawLineno);
  deleteAll();
  m_EventCmd = 0;
  m_WaitTimer = 0;
  m_isFirstPage = 1;
  closeWindow();
}
