// The password entry window ("menu    passinpu") that event scripts open: one text field of up
// to 16 characters; when the field ends, its text goes to the callback. The text is a secret:
// it is never logged, and the window keeps nothing of it once the callback has had it.
#pragma once

#include "main/text/vm_text_field.h"
#include "main/ui/du_primitive.h"

class RoWndPasswd : public CDuMenuPrimitive {
 public:
  // Called with (the caller's user pointer, the text in the window's buffer, at most 19 bytes
  // and terminated); the buffer is wiped when the callback returns.
  using Callback = void (*)(void* user, char* text);
  static constexpr int kPassSize = 20;
  static constexpr int kFieldLength = 16;

  RoWndPasswd() = default;
  // Closes the window first.
  ~RoWndPasswd() override;

  // Opens the window: 0 while it is in use (nothing changes) or when it does not open (free
  // again); else 1.
  char Open(Callback callback, void* user);
  // Destroys the window without calling the callback.
  void Close();
  // No callback, no user, no text.
  void Clear();
  // The text field's result callback: whatever the result, the window (user) gets key 17.
  static void PassEditCallBack(NU_TEXTINPUT result, char* text, void* user);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short onKey, short buttonNo) override;

  // The window is in use (opened, its callback not called yet).
  bool IsOpen() const { return m_callback != nullptr; }
  // The text field while the window is open (null otherwise).
  VmTextInputContext* Field() const { return m_edit; }

 private:
  void wipe();
  void decide();
  void endField();

  Callback m_callback = nullptr;
  void* m_user = nullptr;
  char m_pass[kPassSize] = {};
  VmTextInputContext* m_edit = nullptr;
};

extern RoWndPasswd* g_pRoWndPasswd;  // made by RoInit
