// The yes/no dialog: a question in the window, an optional title in the title line, a default
// button and an optional right to cancel. Game code opens it with an answer callback and
// forgets it until the callback fires. Two instances exist (made by RoInit): the common dialog
// g_pRoWndYesno and the revive dialog g_pRoWndResYesno, which never accepts cancel. Their
// layouts have the yes button as button 1 and the no button as button 2.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class RoWndYesno : public CDuMenuPrimitive {
 public:
  // The answer callback: (the caller's user pointer, 1 yes / 0 no or cancelled).
  using Callback = void (*)(void* user, char answer);
  static constexpr int kIdSize = 20;

  // menuId: the layout's 16-character id (copied); cancelAllowed: whether this instance may
  // ever be cancelled.
  RoWndYesno(const char* menuId, char cancelAllowed);
  ~RoWndYesno() override;

  // Asks a question: 0 while one is pending (nothing changes) or when the window does not
  // open (the dialog is free again); else 1. The message and the title are not copied and
  // must live until the dialog closes. defaultYes 0 puts the cursor on no; cancel 0 refuses
  // the cancel key for this question.
  char Open(Callback callback, void* user, const char* message, char defaultYes, const char* title, char cancel);
  // Ends the question with `answer` (the callback fires once, when it is still pending) and
  // destroys the window.
  void Close(char answer);

  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;
  void OnDrawCalc(char isActive) override;

  // A question is pending (its callback has not fired yet).
  bool IsOpen() const { return m_callback != nullptr; }
  // The pending question's callback (null while none is pending) and message.
  Callback GetCallback() const { return m_callback; }
  const char* Text() const { return m_str; }
  const char* MenuId() const { return m_id; }

 private:
  // Fires the pending callback once and ends the question. The question stays pending while
  // the callback runs (an Open from it gets 0), and a Close from it does not fire it again.
  void answer(char value);

  Callback m_callback = nullptr;
  void* m_user = nullptr;
  const char* m_str = nullptr;
  char m_id[kIdSize] = {};
  const char* m_title = nullptr;
  char m_bcancel = 0;
  char m_bcancelnow = 0;
  char m_answering = 0;
};

extern RoWndYesno* g_pRoWndYesno;     // the common dialog ("menu    comyn   "), made by RoInit
extern RoWndYesno* g_pRoWndResYesno;  // the revive dialog, made by RoInit
