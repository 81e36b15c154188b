// The pad library: two controller ports (slot 0 each), fed by an input script, by the host
// window or by a test through console::pad::Pads. The library's calls carry the console's names
// in the global namespace.
//
// A controller moves through connection states as video fields pass: "finding" for a couple
// of fields after it is plugged (or its port opened), then stable. Mode, motor-alignment and
// pressure-mode requests run for a couple of fields each (state "executing"), then report
// complete or failed. See docs/iop.md for the script format and the timing.
#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"

// Digital buttons as the game sees them: bits of the big-endian button word, 1 = pressed.
// (The read data carries them inverted: a pressed button reads 0.)
enum : u16 {
  SCE_PADL2 = 0x0001,
  SCE_PADR2 = 0x0002,
  SCE_PADL1 = 0x0004,
  SCE_PADR1 = 0x0008,
  SCE_PADRup = 0x0010,     // triangle
  SCE_PADRright = 0x0020,  // circle
  SCE_PADRdown = 0x0040,   // cross
  SCE_PADRleft = 0x0080,   // square
  SCE_PADselect = 0x0100,
  SCE_PADi = 0x0200,       // L3
  SCE_PADj = 0x0400,       // R3
  SCE_PADstart = 0x0800,
  SCE_PADLup = 0x1000,
  SCE_PADLright = 0x2000,
  SCE_PADLdown = 0x4000,
  SCE_PADLleft = 0x8000,
};

// scePadGetState.
enum : int {
  scePadStateDiscon = 0,
  scePadStateFindPad = 1,
  scePadStateFindCTP1 = 2,  // a controller without modes: readable as it is
  scePadStateExecCmd = 5,
  scePadStateStable = 6,
  scePadStateError = 7,
};

// scePadGetReqState.
enum : int { scePadReqStateComplete = 0, scePadReqStateFaild = 1, scePadReqStateBusy = 2 };

// scePadInfoMode queries.
enum : int { InfoModeCurID = 1, InfoModeCurExID = 2, InfoModeCurExOffs = 3, InfoModeIdTable = 4 };

// scePadInfoAct terms (with an actuator number; -1 asks for the count).
enum : int { InfoActFunc = 1, InfoActSub = 2, InfoActSize = 3, InfoActCurr = 4 };

// Controller type ids (scePadInfoMode).
constexpr int kPadIdDigital = 4;
constexpr int kPadIdAnalog = 7;

int scePadInit(int mode);  // 1
int scePadEnd();
int scePadPortOpen(int port, int slot, void* dmaBuffer);  // 1, or 0 (bad port or slot, null buffer)
int scePadPortClose(int port, int slot);
int scePadGetState(int port, int slot);
int scePadGetReqState(int port, int slot);
int scePadInfoMode(int port, int slot, int term, int offset);
int scePadSetMainMode(int port, int slot, int offset, int lock);  // 1 accepted; 0 refused
int scePadInfoAct(int port, int slot, int actuator, int term);
int scePadSetActAlign(int port, int slot, const unsigned char* data);  // 6 bytes
int scePadSetActDirect(int port, int slot, const unsigned char* data);  // 6 bytes
int scePadInfoPressMode(int port, int slot);  // 1 when the controller has pressure buttons
int scePadEnterPressMode(int port, int slot);
int scePadExitPressMode(int port, int slot);
// Fills 32 bytes: status (0 ok), mode (type << 4 | data halfwords), the button word
// big-endian and active-low, then in analog mode rx, ry, lx, ly, and in pressure mode twelve
// pressure bytes (right, left, up, down, triangle, circle, cross, square, L1, R1, L2, R2);
// the rest zero. Returns the bytes of data (4, 8 or 20), or 0 when nothing can be read.
int scePadRead(int port, int slot, unsigned char* data);

namespace console::pad {

constexpr int kPorts = 2;
constexpr u64 kFindFields = 2;     // fields a newly seen controller spends being identified
constexpr u64 kRequestFields = 2;  // fields a mode, motor or pressure request runs

enum class Controller {
  digital,     // sixteen buttons, no modes, no motors
  analog,      // digital and analog modes, two motors
  pressure,    // as analog, plus pressure-sensitive buttons
};

enum class Stick { right, left };

struct Motors {
  u8 small = 0;  // on/off
  u8 large = 0;  // 0-255
};

// One timed input action (a parsed script line).
struct ScriptEvent {
  enum Kind { plug, unplug, press, release, releaseAll, moveStick, setPressure, setError, failRequest };
  Kind kind = plug;
  u64 field = 0;
  int port = 0;
  u16 buttons = 0;
  Controller controller = Controller::pressure;
  Stick stick = Stick::left;
  u8 x = 128, y = 128;
  int pressureIndex = 0;
  int value = 0;  // pressure (-1 follows the button), error on/off
};

// Parses an input script; lines for other devices (key..., mouse...) are skipped. False with a
// message naming the line on the first error.
bool parseScript(std::string_view text, std::vector<ScriptEvent>* out, std::string* error);

// Index of a pressure byte for a button bit; -1 for buttons without one.
int pressureIndex(u16 button);

// The two ports' controllers and the library's state. Make one per console (the launcher, or
// a test); the pad calls act on the current one. The feed calls are thread-safe and act at the
// current video field.
class Pads {
 public:
  Pads();
  ~Pads();
  Pads(const Pads&) = delete;
  Pads& operator=(const Pads&) = delete;
  static Pads* current();

  // ---- the feed ----------------------------------------------------------------------
  void plug(int port, Controller controller = Controller::pressure);
  void unplug(int port);
  void setButtons(int port, u16 pressed);  // SCE_PAD* bits
  void press(int port, u16 buttons);
  void release(int port, u16 buttons);
  void setStick(int port, Stick stick, u8 x, u8 y);  // raw 0-255, 128 at rest
  void setPressure(int port, int index, int value);  // -1: 255 while pressed, else 0
  void setError(int port, bool on);                  // the port reports the error state
  void failNextRequest(int port);                    // the next request ends "failed"
  // Script events take effect when their field begins (or at once when it has passed).
  void addScript(std::vector<ScriptEvent> events);
  bool loadScript(std::string_view text, std::string* error);

  // What the game last asked of the motors (the host may turn it into rumble).
  Motors motors(int port) const;

  // Internal: the library's state, for the pad calls.
  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace console::pad
