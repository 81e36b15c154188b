// The pad front end: the connection phases, the read, the button and axis install, the
// repeat and the motors.
#include "main/core/pad.h"

#include <cstring>

#include "console/ee/ee.h"
#include "console/pad/pad.h"
#include "main/core/hooks.h"
#include "main/core/kernel_config.h"

// Runs a small state machine per port that sets up a newly found controller over several frames,
// then reads it and turns the raw bytes into button masks and axes. QeInitPad must run first;
// after that QeReadPad calls Update on both ports, and Update passes good reads to Install. Motor
// requests go the other way, from small_act and big_act to the controller after a read.
QePadPair pad;
QePadHooks qe_pad_hooks;
float QePad::vibrate_ratio = 1.0f;
s32 QePad::repeat_start = 16;

namespace {

// Sharing works because Update hands the bytes to Install before the other port is read.
u8 rdata[32];  // one read buffer for both ports

float sysNeck() { return qe_pad_hooks.sysNeck(); }

// A slot still at its default (pad.h) was never installed.
const char* padHooksGap() {
  const QePadHooks start;
  return QeFirstEmptySlot({{"sysNeck", qe_pad_hooks.sysNeck != start.sysNeck},
                           {"getEmuKeydata", qe_pad_hooks.getEmuKeydata != start.getEmuKeydata}});
}
[[maybe_unused]] const bool g_padHooksListed = QeRegisterHookTable("QePadHooks", padHooksGap);

void setBit(u64& bits, u64 bit, bool on) {
  if (on) bits |= bit;
  else bits &= ~bit;
}

}  // namespace

// Raw 81-175 gives 128, and the rest is stretched so that both ends are reached: 0 gives 0, 80
// gives 128, 176 gives 129 and 255 gives 256, which is why the result needs more than a u8.
u16 QePadDeadZone(u8 v) {
  if (v >= 81 && v < 176) return 128;
  if (v < 81) return static_cast<u16>((v - 80) * 128 / 80 + 128);
  return static_cast<u16>((v - 175) * 128 / 80 + 128);
}

void QeInitPad() {
  scePadInit(0);
  pad.pad[0].Init(0, 0);
  pad.pad[1].Init(1, 0);
  // Waits at most 100 vertical syncs for port 0 to deliver its first read; port 1 is updated too
  // but not waited for.
  for (int i = 0; i < 100; ++i) {
    sceGsSyncV(0);
    pad.pad[0].Update();
    pad.pad[1].Update();
    if (pad.pad[0].is_connecting) break;
  }
}

void QeReadPad() {
  pad.pad[0].Update();
  pad.pad[1].Update();
}

void QePad::Init(int p, int s) {
  port = static_cast<s16>(p);
  slot = static_cast<s16>(s);
  g_error_count = 0;
  phase = 0;
  is_connecting = is_anacon = is_press_mode = has_act = 0;
  small_act = 0;
  big_act = 0;
  std::memset(act_direct, 0, sizeof act_direct);
  when = 0;
  repeat_cnt = 0;
  just = just_up = rept = 0;
  rx = ry = lx = ly = 128;
  Open();
}

// The library keeps using pad_dma_buf while the port is open, so the object must stay where it is.
void QePad::Open() { scePadPortOpen(port, slot, pad_dma_buf); }

// Swallows events until the next Install rebuilds these masks; key is untouched, so a button still
// held does not count as newly pressed.
void QePad::Off(u64 bits) {
  just &= ~bits;
  just_up &= ~bits;
  rept &= ~bits;
}

void QePad::Clear() {
  rx = ry = lx = ly = 128;
  when = 0;
  repeat_cnt = 0;
  just = just_up = rept = 0;
}

void QePad::OnConnecting() {}
void QePad::OnDisconnecting() { Clear(); }

void QePad::Update() {
  const bool wasConnecting = is_connecting != 0;
  const int s = scePadGetState(port, slot);
  if (s == scePadStateDiscon) {
    is_connecting = 0;
    g_error_count = 0;
    phase = 0;
  }
  bool read = false;
  switch (phase) {
    case 0: {
      if (s != scePadStateFindCTP1 && s != scePadStateStable) {
        is_connecting = 0;
        break;
      }
      int id = scePadInfoMode(port, slot, InfoModeCurID, 0);
      if (id == 0) {
        is_connecting = 0;
        break;
      }
      int ex = scePadInfoMode(port, slot, InfoModeCurExID, 0);
      // An extended id, when there is one, takes precedence over the plain id.
      if (ex > 0) id = ex;
      phase = id == kPadIdAnalog ? 70 : id == kPadIdDigital ? 40 : 99;
      break;
    }
    case 40:
      if (scePadInfoMode(port, slot, InfoModeIdTable, -1) == 0) {
        phase = 99;
        break;
      }
      phase = 41;
      [[fallthrough]];
    case 41:
      // A return of 1 only means the request was accepted; phase 42 polls for its outcome.
      if (scePadSetMainMode(port, slot, 1, 3) == 1) phase = 42;
      break;
    case 42: {
      int r = scePadGetReqState(port, slot);
      if (r == scePadReqStateFaild) phase = 41;
      else if (r == scePadReqStateComplete) phase = 0;
      break;
    }
    case 70:
      if (scePadInfoAct(port, slot, -1, 0) == 0) phase = 99;
      has_act = 0;
      // Byte 0 of act_direct drives the small motor and byte 1 the big one; 0xFF marks the unused
      // places.
      act_align[0] = 0;
      act_align[1] = 1;
      std::memset(act_align + 2, 0xFF, 4);
      if (scePadSetActAlign(port, slot, act_align) == 1) ++phase;
      break;
    case 71: {
      int r = scePadGetReqState(port, slot);
      if (r == scePadReqStateFaild) {
        phase = 70;
        has_act = 1;
      } else if (r == scePadReqStateComplete) {
        phase = 75;
        has_act = 1;
      }
      break;
    }
    case 75:
      is_press_mode = 0;
      phase = scePadInfoPressMode(port, slot) == 1 ? 76 : 99;
      break;
    case 76:
      if (scePadEnterPressMode(port, slot) == 1) {
        is_press_mode = 1;
        phase = 77;
      }
      break;
    case 77: {
      int r = scePadGetReqState(port, slot);
      if (r == scePadReqStateFaild) phase = 76;
      else if (r == scePadReqStateComplete) phase = 99;
      break;
    }
    default:
      read = true;
      break;
  }
  if (read) {
    if (s == scePadStateError) ++g_error_count;
    if (s == scePadStateStable || s == scePadStateFindCTP1) {
      if (scePadRead(port, slot, rdata) == 0) {
        Clear();
      } else {
        // The pad counts as connected from its first successful read, not from the end of the
        // set-up phases.
        if (!is_connecting) {
          is_connecting = 1;
          OnConnecting();
        }
        Install(rdata);
        if (has_act) {
          act_direct[0] = small_act ? 1 : 0;
          const float strength = static_cast<float>(big_act) * vibrate_ratio;
          // A big motor at rest first gets 200, then the scaled strength: with big_act at 100 and
          // a ratio of 1.0 it is sent 200, then 100.
          if (act_direct[1] == 0) {
            act_direct[1] = strength > 30.0f ? 200 : 0;
          } else {
            act_direct[1] = big_act >= 31 ? static_cast<u8>(strength) : 0;
          }
          // Requests last for one read, so a lasting vibration has to be asked for again each
          // frame.
          big_act = 0;
          small_act = 0;
          scePadSetActDirect(port, slot, act_direct);
        }
      }
    }
  }
  // Tested after the switch, so that a loss noticed in phase 0 is caught as well as a plain
  // disconnect.
  if (wasConnecting && !is_connecting) OnDisconnecting();
}

void QePad::Install(const u8* data) {
  if (data[0] != 0) {
    Clear();
    return;
  }
  // The controller sends 0 for a pressed button: bytes 0xFF and 0xBF become 0x0040. The u16 cast
  // keeps the stick bits above clear.
  u64 b = static_cast<u16>(~(data[2] << 8 | data[3]));
  nama = b;
  if ((data[1] >> 4) == 7) {
    is_anacon = 1;
    rx = QePadDeadZone(data[4]);
    ry = QePadDeadZone(data[5]);
    lx = QePadDeadZone(data[6]);
    ly = QePadDeadZone(data[7]);
    // A stick counts as a direction from raw 216 up (193 after the dead zone) or from raw 39 down
    // (63).
    setBit(b, QE_PAD_RSTICK_RIGHT, rx >= 193);
    setBit(b, QE_PAD_RSTICK_LEFT, rx < 64);
    setBit(b, QE_PAD_RSTICK_UP, ry < 64);
    setBit(b, QE_PAD_RSTICK_DOWN, ry >= 193);
    setBit(b, QE_PAD_LSTICK_RIGHT, lx >= 193);
    setBit(b, QE_PAD_LSTICK_LEFT, lx < 64);
    setBit(b, QE_PAD_LSTICK_UP, ly < 64);
    setBit(b, QE_PAD_LSTICK_DOWN, ly >= 193);
  } else {
    is_anacon = 0;
  }
  if (port == 0) b |= qe_pad_hooks.getEmuKeydata();
  if (is_press_mode) std::memcpy(press, data + 8, 12);
  // Edges need the previous key, so key is replaced only afterwards. With key 0x40 and b 0x60,
  // just is 0x20 and just_up is 0.
  just = rept = b & ~key;
  just_up = key & ~b;
  key = b;
  when = static_cast<u32>(sys_when);
  if (just || just_up) repeat_cnt = 0;
  else repeat_cnt += sysNeck();
  // Any press or release restarts the count. With steps of 1.0 and a start of 16, the 17th
  // unchanged frame is the first to repeat, and rept then equals key every frame until a button
  // changes.
  if (repeat_cnt > static_cast<float>(repeat_start)) rept = key;
}
