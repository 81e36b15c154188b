// The knocked-out window ("menu    dead    "): the time left before the character is sent back
// to its home point, counted down in frame steps, and the return offered at once through the
// yes/no question. The zone session opens and closes it and sends the return request once
// m_IsBindOK is 1 (the player agreed, or the time ran out). While it is open the text commands
// are filtered for the knocked-out state.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"

inline constexpr char kDeadBindMenuId[] = "menu    dead    ";

class CDuDeadBind : public CDuMenuPrimitive {
 public:
  static constexpr int kStepsPerSecond = 60;

  ~CDuDeadBind() override;

  // Closes the windows the manager's switch 0x800 removes, opens the window and counts from
  // `seconds`.
  void OpenDeadBind(u16 seconds);
  void CloseDeadBind();
  // The answer of the return question: yes sets m_IsBindOK.
  static void DeadBindCallBack(void* user, char yes);

  // The English frame, the rectangle, m_IsBindOK 0, the commands' knocked-out filter on.
  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  // The return question's window goes with this one; the filter comes off.
  void OnDestroyPrimitive() override;
  // "MM:SS" of the time left.
  void OnDrawPrimitive() override;
  // OK asks the return question; cancel has the log window give up a line.
  void OnKeyDown(short key, short button) override;
  // Counts down; below 0 the time has run out: m_IsBindOK 1, the window closes.
  void OnDrawCalc(char isActive) override;

  DURECT m_Rect{};
  int m_time = 0;       // frame steps left
  char m_IsBindOK = 0;  // 1 once the player agreed or the time ran out
};
extern CDuDeadBind* g_pDuDeadBind;  // made by DuInit
