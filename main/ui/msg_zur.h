// The message store every subsystem reports to the player through, and the error
// dispositions (minimal until the log windows and the dialogs are built).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "main/core/diag.h"

// The message store keeps its lines (at most kLines, the oldest dropped first) until the
// log windows that show them exist.
class CDuMsgZurData {
 public:
  static constexpr std::size_t kLines = 64;
  struct Line {
    std::string text;
    DU_DATAHEDDER header;
  };
  // Adds a line; until the log windows exist each line is also noted in the host log with its
  // kind ("message [kind]: line"; a line longer than a note goes on in "message [kind]
  // (continued): ..." notes).
  void AddString(const char* line, DU_DATAHEDDER* header, char a, char b);
  void AddErrorString(const char* text);   // header kind 123
  void AddSystemString(const char* text);  // header kind 121
  // Posts text n of string page 9 as a system message; nothing while the page is not loaded.
  void AddMsg(int n);
  // Posts text n of string page 7 as an error line; nothing while the page is not loaded.
  void AddErr(int n);
  // Posts predefined error message n (0 to 28): its kind and its text of string page 7, from
  // 3. 1 when posted; 0 for a number out of range or while the page text is missing.
  char AddErrMsg(int n);
  // Removes all event text (the event text window's pages) and sets CliEventMessOpenFlag to 2
  // (main/actor/event/event_text.cpp, beside the event state). Minimal until the event text window is
  // built: the store's lines stay.
  void EventMessageRemoveALL();
  const std::vector<Line>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
};
extern CDuMsgZurData* g_pMsgZurData;
// The program's one message store, emptied (the message window's start-up hands it out;
// its lines live in host memory, so it is a static object rather than a heap block).
CDuMsgZurData* DuNewMsgZurData();

// Error disposition. A disposition that is in force is not raised again: the phase machine
// reports 4001 and 2001 every frame while their condition lasts, and that must not stack
// dialogs. The disposition ends when its dialog is closed (VmErrDisposeDone).
void EnableVmErr();
void DisableVmErr();
void VmErrDispose(int code);
void VmErrDisposeDone(int code);
// Forgets the dispositions in force and switches disposition on again (a new console).
void VmErrDisposeReset();
// True while the disposition is in force: raised (with disposition switched on) and its
// dialog not yet closed.
bool VmErrInForce(int code);
