// The full log viewer ("menu    fulllog "): 23 lines of the message ring at a time, scrolled
// back through the whole chat log and filtered by log mode; and the chat-mode window
// ("menu    chatctrl"): the chat mode of typed lines and the tell partner.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

class CDuFullLog : public CDuMenuPrimitive {
 public:
  static constexpr int kRows = 23;
  CDuFullLog();
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short code, short cursor) override;
  void OnDrawCalc(char full) override;
  char lineUp();
  char lineDown();

  DURECT m_WindowRect;
  s32 m_backOffset = 0;
  DURECT m_drawRect;
  char m_isLastHook = 1;
  char m_isBackHook = 0;
  s32 m_logMode = 0;
  char m_isStoring = 0;
  s32 m_offsetStoring = 0;
};

class CDuChat : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short code, short cursor) override;
  void OnDrawCalc(char full) override;
  void SetChatMode(short button);
  static void OpenChatCtrl();

  s16 m_cur = -1;
  s16 m_last = 0;
  char m_init = 0;
};

extern CDuFullLog* g_pDuFullLog;
extern CDuChat* g_pDuChat;
