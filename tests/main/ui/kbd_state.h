// Keyboard state for tests that run without the USB module: keyboard 0's state record written
// as the platform library's update leaves it (modifiers in bytes 0-1, held virtual keys from
// byte KVKBD_VK + 2, the lock lights), and a keyboard object over it whose caches the test
// sets. Needs a running kernel (the record lives in main memory).
#pragma once

#include <cstring>
#include <initializer_list>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_services.h"
#include "main/text/nu_keyboard.h"

namespace kbdtest {

// The library's modifier masks (both bytes of the state word).
inline constexpr u16 kCtrl = 0x1111;
inline constexpr u16 kShift = 0x2222;
inline constexpr u16 kLeftAlt = 0x0404;

inline u8* record() { return ee::ptr<u8>(kvKbdInfoAddr, kvKbdRecordSize); }

// Keyboard 0 holds these virtual keys (at most 14) and modifiers, nothing else.
inline void hold(std::initializer_list<u8> vks, u16 modifiers = 0) {
  u8* r = record();
  std::memset(r + KVKBD_VK, 0, 16);
  le::store16(r, modifiers);
  int i = KVKBD_VK + 2;
  for (u8 v : vks)
    if (i < KVKBD_VK + 16) r[i++] = v;
}
inline void setNumLock(bool on) { record()[KVKBD_LIGHTS] = on ? 1 : 0; }

// A keyboard object on keyboard 0 (not opened: the test feeds its caches), installed as
// g_nuKeyboard while it lives.
struct Keyboard {
  NuKeyboard kb{nullptr};
  NuKeyboard* saved = g_nuKeyboard;
  Keyboard() {
    g_nuKeyboard = &kb;
    hold({});
  }
  ~Keyboard() {
    hold({});
    g_nuKeyboard = saved;
  }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  // Key `vk` went down this frame: held (record and cache), just and repeat.
  void press(u8 vk, u16 modifiers = 0) {
    hold({vk}, modifiers);
    kb.m_keyCache[vk] = kb.m_justCache[vk] = kb.m_reptCache[vk] = 1;
  }
};

}  // namespace kbdtest
