// The text-input thread and its key-command ring: while the platform driver works through the
// thread (g_atok), every key press, typed character and key notice it would hand the input
// method is written into the ring instead, and the thread, at priority 1 above the main thread,
// runs them every 32 ms. One producer (the main thread) and one consumer (the thread); a slot is
// free exactly when its mode is 0, the producer writes mode last and the consumer clears it last
// (on the one EE core that order is the hand-over: docs/text-entry.md).
#pragma once

#include "console/ee/types.h"

// A slot's data: a key (modes 1, 2 and 4) or a typed character (mode 3, over the key's code).
struct _IMMPUSHDATA {
  u16 code;
  u8 shift;
  u8 alt;
  u8 ctrl;
  unsigned int* himc;  // the engine's input-method context, read when the command runs
};
struct _IMMTYPEDATA {
  u8 ascii;
  u8 kana;
};
enum : u8 {
  kImmSlotFree = 0,
  kImmSlotPushed = 1,     // kvImmKeyPushed
  kImmSlotConvert = 2,    // the conversion's start: convert, the key, page size 32, page start 0
  kImmSlotTyped = 3,      // kvImmKeyTyped
  kImmSlotNotice = 4,     // kvImmNotifyKeyInput (a switch of the input method clears the working string)
};
struct _IMMPUSHTYPEDATA {
  u8 mode;
  union {
    _IMMPUSHDATA push;
    _IMMTYPEDATA type;
  };
};

struct PushAndType {
  static constexpr int kSlots = 40;
  // Empties the ring (m_stat 0).
  void Init();
  // Claims the slot at m_end (the index advances) and returns it; null when it is not free
  // (the ring is full). The caller fills it and writes its mode last.
  _IMMPUSHTYPEDATA* Search();
  // Claims a slot as a conversion's start (mode 2); 1, or 0 when the ring is full.
  char PushAndInit(u16 code, u8 shift, u8 alt, u8 ctrl, unsigned int* himc);

  s16 m_start;  // the next slot the thread takes
  s16 m_end;    // the next slot the producer claims
  _IMMPUSHTYPEDATA m_cache[kSlots];
  char m_stat;  // 0 not started, 1 running, 2 stop requested
};
extern PushAndType TextInputCache;

// The thread's entry (arg: the ring). Each pass takes at most 40 commands, reports a change of
// the stack guard's count and a pass that took 40, then sleeps 32 ms; a stop request ends it
// with a signal.
void* TextInputLoop(void* arg);

// The thread's objects as this console's tests see them.
inline constexpr int kTextInputStackBytes = 32768;
inline constexpr int kTextInputGuardBytes = 128;
inline constexpr int kTextInputPriority = 1;
inline constexpr int kTextInputWakeMs = 32;
bool TextInputThreadExists();
// The recorded stack area the guard watches (its lowest 128 bytes).
u8* TextInputStackArea();
// Forgets the thread's objects of a console that is gone (tests).
void NuTextInputThreadForget();
