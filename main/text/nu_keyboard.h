// The USB keyboard as the game sees it: polled once a frame through the platform library, it
// keeps three caches by virtual-key code (held, went down this frame, went down or repeating)
// and the keypad and cursor keys as analog axes.
#pragma once

#include "console/ee/types.h"

class NuPs2TextInput;

class NuKeyboard {
 public:
  explicit NuKeyboard(NuPs2TextInput* textInput);
  virtual ~NuKeyboard() = default;
  NuKeyboard(const NuKeyboard&) = delete;
  NuKeyboard& operator=(const NuKeyboard&) = delete;

  // The platform keyboard library's start and end.
  static void nuInitKeyboard();
  static void nuUninitKeyboard();
  // Opens the keyboard with the Japanese 106-key table; returns 1 (no thread is started).
  int startKeyboardThread();
  // Sets the library's repeat control again (after the platform had the keyboard); returns 1.
  int resetKeyboard();
  // The per-frame poll: rebuilds the three caches from the library's update.
  void onPs2Keyboard();

  // The caches of this frame (codes 0-254; any other code answers 0).
  char key(u32 code) const { return code < kCodes ? m_keyCache[code] : 0; }
  char just(u32 code) const { return code < kCodes ? m_justCache[code] : 0; }
  char rept(u32 code) const { return code < kCodes ? m_reptCache[code] : 0; }
  // The flag, which is then cleared for later readers of the frame.
  char justOff(u32 code);
  char reptOff(u32 code);
  // The modifiers now, asked of the library at the query (isAltDown: either Alt key).
  char isCtrlDown() const;
  char isAltDown() const;
  char isShiftDown() const;
  // -1.0, 0.0 or +1.0 for axis kind 1 to 6 from the keypad, the cursor and the page keys;
  // 0.0 while text input is open and for any other kind.
  float getAnalog(u32 kind) const;
  // Clears the just and repeat caches; the held cache stays.
  void keyboardTrgClear();

  static constexpr u32 kCodes = 255;
  // Frames a key stays reported before it repeats in every frame.
  static constexpr u32 kRepeatFrames = 16;

  NuPs2TextInput* m_textInput;
  u8 m_keyCache[kCodes];
  u8 m_reptCache[kCodes];
  u8 m_justCache[kCodes];
  u32 m_keyboardID = 0;
  u32 m_lastAscii = 0;
  u32 m_lastCode = 0;
  u32 m_keyRepeat = 0;
  bool m_firstTime = true;

 private:
  int id() const { return static_cast<int>(m_keyboardID); }
  void clearCaches();
};
extern NuKeyboard* g_nuKeyboard;

// The keyboard's start-up (the library, the object bound to g_nuTextInput, the open), its end
// and its per-frame poll.
void NuKeyboardInit();
void NuKeyboardUninit();
void NuKeyboardIdle();
