// The event control g_pDuEventCtrl: the queue of event texts (message kinds 150 and 151, which
// the message store hands over instead of keeping them), the page reader that cuts the current
// text into pages at the control codes 0x7F '1' to '7' embedded in it, and the turning of
// pages by OK or by time. Each page goes to the event text window (g_pDuEventMsg), which also
// writes it to the message store; the window ("menu    rem4line") is open while a text is
// queued (docs/event-windows.md).
#pragma once

#include "console/ee/types.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_menu_data.h"  // CDuHeapBlock
#include "main/ui/du_object.h"

// Page flags of the control (m_EventCmd).
inline constexpr s32 kDuEventWaitOk = 0x0001;     // the page waits for OK
inline constexpr s32 kDuEventWaitTime = 0x0002;   // the page turns once the wait time is over
inline constexpr s32 kDuEventEmptyFirst = 0x4000; // the window is emptied before the next page

// One queued event text. Pages are cut in place: the reader overwrites the 0x7F of a code it
// has passed with 0, and a page cut after four lines writes the colour control in force (and
// two spaces) just before the rest.
class CDuEventMenber : public CDuObject, public CDuHeapBlock {
 public:
  static constexpr int kDataBytes = 2024;
  static constexpr int kTextBytes = 2021;  // the text after the leading colour control
  static constexpr int kPageBytes = 1024;  // the page buffer, terminator included

  CDuEventMenber();

  // Copies the header and the text (cut to kTextBytes) behind the colour control 0x1E 0x01,
  // reads the first page and hands it to the event text window (kind 190 for a text of kind
  // 151). The page shows the wait marker when buttonWait is set or the page waits for OK.
  void StoreEventData(const char* text, const DU_LOGDATAHEDDER* header, char unused, char buttonWait);
  // Reads the page at *readPos into a static buffer (the next call overwrites it) and moves
  // *readPos on (null once the text is used up); sets the control's flags and wait time and
  // the colour control in force (2 bytes). Null when the text is used up.
  char* GetNextEventMsg(unsigned char** readPos, unsigned char* colour);

  DU_LOGDATAHEDDER m_LH;
  unsigned char m_EventData[kDataBytes];
  unsigned char* m_pInterpreter = nullptr;  // inside m_EventData; null or at a 0 byte when used up
  unsigned char m_color[3] = {0x1E, 0x01, 0};
};

class CDuEventCtrl {
 public:
  CDuEventCtrl() = default;
  ~CDuEventCtrl();
  CDuEventCtrl(const CDuEventCtrl&) = delete;
  CDuEventCtrl& operator=(const CDuEventCtrl&) = delete;

  // Queues a text (the message store's kinds 150 and 151). Its first page goes to the window at
  // once; the first text queued becomes current and opens the window. Without memory the text
  // is dropped.
  void AddData(const char* text, const DU_LOGDATAHEDDER* header, char unused);
  // OK (window key 5) on a page that waits for OK turns it.
  void OnKeyDown(short key);
  // Once a frame (the event text window calls it): a page that turns by time counts its wait
  // down by the frame's ticks and turns at 0; 1 when it turned.
  char IsTimeOut();
  // 1 when no text is current or its read position is at its end.
  char IsDataEND() const;
  // Ends the current page: the next page goes to the window, or the text is removed.
  void EndOneEventMenber();
  // Removes and deletes a text; the head of the queue becomes current; with none left the
  // window closes and CliEventMessOpenFlag becomes 0.
  void RemoveData(CDuEventMenber* menber);
  // Removes every text, resets the control, closes the window; CliEventMessOpenFlag 0.
  void RemoveAllData();

  CDuObList m_EventMenbers;                     // CDuEventMenber, owned, in arrival order
  CDuEventMenber* m_pCurEventMenber = nullptr;  // the head of the queue while one is shown
  s32 m_EventCmd = 0;
  s64 m_WaitTimer = 0;  // frames
  s8 m_isFirstPage = 1;

 private:
  void deleteAll();
};
extern CDuEventCtrl* g_pDuEventCtrl;  // made by DuInit

// Converts one display line of text into the internal code (into a scratch buffer) and returns
// where the next line begins; null for an empty text. The colour control in force at the end
// of the line is written to colour (2 bytes: 0x1E and the colour byte, 0x01 for the line's own).
char* GetNextLineOffset(char* text, char continuation, unsigned char* colour);
