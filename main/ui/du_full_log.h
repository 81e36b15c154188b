// The full log viewer ("menu    fulllog "): 23 lines of the message ring at a time, scrolled
// back through the whole chat log and filtered by log mode; and the chat-mode window
// ("menu    chatctrl"): the chat mode of typed lines and the tell partner.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_sub_window.h"

class CShape;

class CDuFullLog : public CDuMenuPrimitive {
 public:
  static constexpr int kRows = 23;
  CDuFullLog();
  // Opening: a reload of log mode 0 starts at the first frame, the view at the newest line.
  void OnInitialUpdatePrimitive() override;
  // Closing: chat-log reading and the immediate page writes end, the main log window returns.
  void OnDestroyPrimitive() override;
  // Draws the rows that end m_backOffset lines above the newest ring line (22 rows while the
  // typed-text line is shown).
  void OnDrawPrimitive() override;
  // 2 up, 1 down, 4 page up, 3 page down, 8 next log mode, 6 close.
  void OnKeyDown(short code, short cursor) override;
  // Follows the input mode and events, steps the reload, follows new lines while the view is
  // at the newest one, and sets the scroll bar and the mode buttons.
  void OnDrawCalc(char full) override;
  // One line towards older (lineUp) or newer (lineDown) lines; 1 when the view moved.
  char lineUp();
  char lineDown();

  DURECT m_WindowRect;
  s32 m_backOffset = 0;  // ring lines between the bottom row and the newest ring line
  DURECT m_drawRect;
  char m_isLastHook = 1;  // the view is at the newest line and follows new lines
  char m_isBackHook = 0;  // a page up reached the oldest line
  s32 m_logMode = 0;      // 0 all, 1 party, 2 chat group, 3 say, 4 tell, 5 shout
  char m_isStoring = 0;   // a reload of the ring from the chat log is running
  s32 m_offsetStoring = 0;
  s16 m_drawRows = kRows;  // the rows the last drawing asked the log window for
};

class CDuChat : public CDuMenuPrimitive {
 public:
  // Buttons 1 to 7 of the layout: say, tell, party, chat group, shout and two place-holders
  // (6 stands for the yell header).
  static constexpr int kButtonSay = 1, kButtonTell = 2, kButtonParty = 3, kButtonChimeLink = 4,
                       kButtonShout = 5, kButtonYell = 6, kButtonSpare = 7;

  // The set-up, run when the window opens and again at its first frame: the cursor on the
  // button of the current default header, the sub window opened, the tell partners locked.
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  // The chat-group row and the tell row.
  void OnDrawPrimitive() override;
  // 6 closes, 4 on button 1 closes, 5 sets the header of the cursor button, opens the
  // typed-text line and closes; 2 and 1 on the tell button step through the tell partners.
  void OnKeyDown(short code, short cursor) override;
  void OnDrawCalc(char full) override;
  // The sub window's chat mode for a button (1 say, 2 shout, 3 yell, 4 tell, 5 party, 6 chat
  // group; any other button 1).
  void SetChatMode(short button);
  static void OpenChatCtrl();
  // The button of a default header's mode (any other mode: button 1).
  static short ButtonOfHeader(int cmdIndex);

  s16 m_cur = -1;   // tell partner offered in the tell row; -1: the current target's name
  s16 m_last = 0;   // cursor button at the previous key
  char m_init = 0;  // 1 once the first frame calculation has repeated the set-up
};


extern CDuFullLog* g_pDuFullLog;
extern CDuChat* g_pDuChat;

namespace du_chat_default {
inline int noComlink(const u8**, int*) { return 0; }
inline u16 noItem(int) { return 0; }
inline const char* noTarget() { return nullptr; }
inline bool noTypedLine() { return false; }
}  // namespace du_chat_default

// What the chat-mode window asks of the layers above the window framework: whether a
// chat-group item is equipped (gcGroupComlinkActiveGet of the game-state client: 1 with the
// item's 24 attribute bytes and its inventory slot, each written only when its pointer is
// given), the item number in an inventory slot (RoGetItemNo), and the name of the character
// that is the input control's main target (the zone session's character buffers; null
// without one). The slots start at their du_chat_default answers, as without the service: no
// chat-group item, item 0, no target name, no typed line; they are called without a test.
// Start-up installs them (VmInstallHooks), and its check names a slot still at its default.
struct DuChatHooks {
  int (*comlink_active)(const u8** item, int* slot) = du_chat_default::noComlink;
  u16 (*item_no)(int slot) = du_chat_default::noItem;
  const char* (*target_name)() = du_chat_default::noTarget;
  // The typed line's window (text entry) is shown: the log windows leave its line free.
  bool (*typed_line_shown)() = du_chat_default::noTypedLine;
};
void DuChatSetHooks(const DuChatHooks& hooks);
const DuChatHooks& DuChatGetHooks();
