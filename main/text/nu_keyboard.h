// The USB keyboard as the game sees it: polled once a frame through the platform library, it
// keeps three caches by virtual-key code (held, went down this frame, went down or repeating),
// hands each new press and each repeat to the text-input driver, and gives the keypad and cursor
// keys as analog axes. A debug mode (window debug bit 8) types random Japanese by itself; the
// letter q ends it (and clears every debug bit).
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
  // justOff consumes the held flag (true in every frame the key is held, once); reptOff the
  // repeat flag.
  char justOff(u32 code);
  char reptOff(u32 code);
  // The same while either Alt key, or a Ctrl key, is down (the Off forms consume the pressed or
  // repeat flag).
  char altJust(u32 code) const { return just(code) && isAltDown() ? 1 : 0; }
  char altRept(u32 code) const { return rept(code) && isAltDown() ? 1 : 0; }
  char altKey(u32 code) const { return key(code) && isAltDown() ? 1 : 0; }
  char altJustOff(u32 code);
  char altReptOff(u32 code);
  char ctrlJust(u32 code) const { return just(code) && isCtrlDown() ? 1 : 0; }
  char ctrlRept(u32 code) const { return rept(code) && isCtrlDown() ? 1 : 0; }
  char ctrlKey(u32 code) const { return key(code) && isCtrlDown() ? 1 : 0; }
  char ctrlJustOff(u32 code);
  char ctrlReptOff(u32 code);
  // The modifiers now, asked of the library at the query (isAltDown: either Alt key).
  char isCtrlDown() const;
  char isAltDown() const;
  char isShiftDown() const;
  // -1.0, 0.0 or +1.0 for axis kind 1 to 6 from the keypad, the cursor and the page keys;
  // while text input is open only kinds 1, 2, 5 and 6 and only with Num Lock off; 0.0 for any
  // other kind.
  float getAnalog(u32 kind) const;
  // Clears the just and repeat caches; the held cache stays.
  void keyboardTrgClear();
  // A press or a repeat for the text-input driver (nothing without one).
  void _onKeyDown(u32 keyCode, u32 ascii, u32 kana, char shift, char alt);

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

  // The random typing's state: the key code of its previous frame, and whether its last letter
  // was a consonant.
  static u32 s_lastcode;
  static bool s_siin;

 private:
  // The debug mode's key of this frame in place of the keyboard's.
  static void randomTyping(u32* code, u32* ascii, u32* kana);
  int id() const { return static_cast<int>(m_keyboardID); }
  void clearCaches();
};
extern NuKeyboard* g_nuKeyboard;

// The keyboard's start-up (the library, the object bound to g_nuTextInput, the open), its end
// and its per-frame poll.
void NuKeyboardInit();
void NuKeyboardUninit();
void NuKeyboardIdle();
