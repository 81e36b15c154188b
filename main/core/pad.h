// The pad front end: one QePad per controller port, read once a frame through the console's
// pad library. It brings a newly plugged controller into analog mode with motors and
// pressure-sensitive buttons, and keeps the buttons held, pressed, released and auto-repeated
// as 64-bit masks, the four axes with a dead zone, the pressure bytes and the two motors.
#pragma once

#include "console/ee/types.h"

// Stick direction bits of QePad::key, in analog mode.
enum : u64 {
  QE_PAD_RSTICK_RIGHT = 1ull << 17,
  QE_PAD_RSTICK_LEFT = 1ull << 18,
  QE_PAD_RSTICK_UP = 1ull << 19,
  QE_PAD_RSTICK_DOWN = 1ull << 20,
  QE_PAD_LSTICK_RIGHT = 1ull << 21,
  QE_PAD_LSTICK_LEFT = 1ull << 22,
  QE_PAD_LSTICK_UP = 1ull << 23,
  QE_PAD_LSTICK_DOWN = 1ull << 24,
};

class QePad {
 public:
  alignas(64) u8 pad_dma_buf[256];
  u8 press[12];
  u8 act_direct[6];
  u8 act_align[6];
  s16 port;
  s16 slot;
  s32 g_error_count;
  s32 phase;
  char is_connecting;
  char is_anacon;
  char is_press_mode;
  char has_act;
  char small_act;
  u8 big_act;
  u64 key;
  u64 just;
  u64 just_up;
  u64 rept;
  u64 nama;
  float repeat_cnt;
  u32 when;
  u16 rx, ry, lx, ly;

  static float vibrate_ratio;  // the vibration strength setting (1.0 at start)
  static s32 repeat_start;     // frame steps before held buttons repeat (16)

  void Init(int port, int slot);
  void Open();
  void Update();
  void Install(const u8* data);
  void Off(u64 bits);
  void Clear();
  void OnConnecting();
  void OnDisconnecting();
};

// Port 0 and port 1, slot 0 each.
struct QePadPair {
  QePad pad[2];
};
extern QePadPair pad;

void QeInitPad();
void QeReadPad();

// The axis value after the dead zone (0-256, 128 at rest) of a raw value 0-255.
u16 QePadDeadZone(u8 v);

// What the pad front end answers without its neighbours (a test, a tool): a step of 1.0 a
// frame, no emulated buttons.
namespace qe_pad_default {
inline float oneFrame() { return 1.0f; }
inline u64 noEmuKeys() { return 0; }
}  // namespace qe_pad_default

// What the pad front end takes from neighbours, installed by start-up: the last frame's
// length (the display database's sys_neck, the repeat's step) and the keyboard's emulated
// pad buttons, merged into port 0. Both slots start at their qe_pad_default answers and are
// called without a test; start-up's check names a slot still at its default. The time stamp
// `when` is the core's sys_when, which the frame swap advances.
struct QePadHooks {
  float (*sysNeck)() = qe_pad_default::oneFrame;
  u64 (*getEmuKeydata)() = qe_pad_default::noEmuKeys;
};
extern QePadHooks qe_pad_hooks;
