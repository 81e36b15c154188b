// The password entry window. Minimal until the windows are built: Open keeps the result
// callback, and the entry is answered through Confirm (the player's confirmed text) or Cancel.
#pragma once

#include "main/ui/du_primitive.h"

class RoWndPasswd : public CDuMenuPrimitive {
 public:
  // Called with (user data, the entered text in the window's 20-byte buffer); null when the
  // entry was cancelled.
  using Callback = void (*)(void* user, char* text);
  static constexpr int kPassSize = 20;

  // Opens the entry; a pending entry is replaced.
  void Open(Callback callback, void* user);
  bool IsOpen() const { return m_callback != nullptr; }
  // The player confirms `text` (cut to 19 bytes): the callback receives the window's buffer,
  // which is wiped afterwards, and the window closes.
  void Confirm(const char* text);
  // The player leaves the entry: the callback receives null and the window closes.
  void Cancel();

 private:
  Callback m_callback = nullptr;
  void* m_user = nullptr;
  char m_pass[kPassSize] = {};
};

// The password window; it exists for the whole program.
extern RoWndPasswd* g_pRoWndPasswd;
