// The standard module stand-ins: the memory and module server "KVIOPMEM.IRX" (server 0x800),
// the USB human-interface module "HID000.ERX" with its keyboard (0x1F10) and mouse (0x1F00)
// servers, and the IP stack's modules "SCE000.ERX" and "SCE001.ERX" (console/iop/ipstack.h).
//
// Keyboards and mice are host devices fed through UsbDevices (the host window through
// HostInput, an input script, or a test). See docs/input.md for the wire records.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"
#include "console/host/host.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"

namespace console::pad {
class Pads;
}

namespace console::iop {


constexpr u32 kMemoryServer = 0x800;
constexpr u32 kKeyboardServer = 0x1F10;
constexpr u32 kMouseServer = 0x1F00;

inline constexpr const char* kMemoryServerPath = "cdrom0:\\MODULES\\KVIOPMEM.IRX";
inline constexpr const char* kHidPath = "cdrom0:\\MODULES\\HID000.ERX";
inline constexpr const char* kNetwork0Path = kIpSocketModulePath;
inline constexpr const char* kNetwork1Path = kIpInterfaceModulePath;

// ---- memory and module server wire format -------------------------------------------
constexpr u32 kMemBufferSize = 208;
constexpr u32 kMemPathOffset = 4, kMemPathSize = 64;
constexpr u32 kMemArgsOffset = 68, kMemArgsSize = 128;
constexpr u32 kMemWord196 = 196, kMemWord200 = 200, kMemWord204 = 204;
constexpr int kReadinessFlags = 64;

enum MemFunction : u32 {
  kMemGetFlag = 0,
  kMemLoadErx = 1,
  kMemGetClock = 2,
  kMemPop = 3,
  kMemIopStatus = 4,
  kMemPushErx = 5,
  kMemPushIrx = 6,
  kMemTransferLoadErx = 8,
  kMemTransferPushErx = 9,
  kMemSetFlag = 10,
};

// Readiness flags raised when a module is loaded through the server.
constexpr int kFlagNetwork = 0;      // SCE000.ERX
constexpr int kFlagEthernet = 3;     // SCE001.ERX
constexpr int kFlagKeyboard = 18;    // HID000.ERX
constexpr int kFlagMouse = 19;       // HID000.ERX

// ---- USB keyboard and mouse wire format -----------------------------------------------
constexpr u32 kUsbRecordSize = 64;
constexpr int kKeyboards = 2;
constexpr int kMice = 2;
constexpr int kReportKeys = 6;        // key slots of a boot-protocol report
constexpr int kReportBytes = 2 + kReportKeys;

// Lock lights (report byte 42 and the lights request).
enum : u8 { kLightNum = 1, kLightCaps = 2, kLightScroll = 4 };

// USB usages the stand-in treats specially.
enum : u8 {
  kUsageCapsLock = 57,
  kUsageScrollLock = 71,
  kUsageNumLock = 83,
  kUsageLeftCtrl = 0xE0,  // 0xE0..0xE7: modifiers, bit (usage - 0xE0) of the modifier byte
  kUsageRightGui = 0xE7,
};

// The host's USB keyboards and mice as the HID module sees them. Every call is thread-safe;
// the feed calls never block for long. Keyboards and mice start unplugged.
class UsbDevices {
 public:
  // ---- the feed ------------------------------------------------------------------------
  void plugKeyboard(int n, bool plugged);
  // A usage went down or up; modifiers are usages 0xE0..0xE7. Lock keys toggle their light
  // as they go down. Each change queues one report.
  void key(int n, u8 usage, bool down);
  // Several changes at once, reported together in one report.
  void keys(int n, const std::vector<std::pair<u8, bool>>& changes);
  void releaseAllKeys(int n);
  void plugMouse(int n, bool plugged);
  // Movement and wheel steps add up until the next read; `presses` counts clicks.
  void mouseMove(int n, s32 dx, s32 dy, s32 wheel = 0);
  void mouseButtons(int n, u16 held, u32 presses = 0);

  // ---- what the servers use --------------------------------------------------------------
  // The next 64-byte keyboard reply: the oldest queued report (marked changed), or the
  // current state when none is queued (not changed). Byte 61 is 0 when unplugged; a keyboard
  // pulled out with keys down first reports them released, so no key stays held.
  std::array<u8, kUsbRecordSize> keyboardReply(int n);
  void flushKeyboard(int n);
  void setLights(int n, u8 lights);
  u8 lights(int n) const;
  // The next 64-byte mouse reply: what accumulated since the last one.
  std::array<u8, kUsbRecordSize> mouseReply(int n);

  // Reports kept queued per keyboard; further changes overwrite the newest queued report.
  static constexpr std::size_t kQueueLimit = 64;

 private:
  struct Keyboard {
    bool plugged = false;
    u8 modifiers = 0;
    std::vector<u8> keys;  // in press order, at most kReportKeys
    u8 lights = 0;
    std::deque<std::array<u8, kReportBytes>> queue;
    bool releasePending = false;  // unplugged with keys down: one empty report still to go
  };
  struct Mouse {
    bool plugged = false;
    s32 dx = 0, dy = 0, wheel = 0;
    u32 clicks = 0;
    u16 buttons = 0;
    bool changed = false;
  };
  std::array<u8, kReportBytes> reportLocked(const Keyboard& k) const;
  bool changeLocked(Keyboard& k, u8 usage, bool down);
  void queueLocked(Keyboard& k);

  mutable std::mutex mu_;
  std::array<Keyboard, kKeyboards> keyboards_{};
  std::array<Mouse, kMice> mice_{};
};

struct StandardModuleOptions {
  // Universal time in seconds since 1970 for the battery clock (function 2 of server 0x800).
  // Default: the host's clock.
  std::function<s64()> clock;
  IpStackOptions ipstack;  // the IP stack's ports, servers, scripts and lockstep
};

// Registers KVIOPMEM.IRX, HID000.ERX and the IP stack's two modules with the IOP. `devices`
// must outlive the Iop. The stack is returned for whoever wants to watch it.
std::shared_ptr<IpStack> registerStandardModules(Iop& iop, UsbDevices& devices,
                                                 StandardModuleOptions options = {});

// The HID module alone (keyboard and mouse servers over `devices`), and its two servers'
// call handlers.
std::unique_ptr<Module> makeHidModule(UsbDevices& devices);
void serveKeyboard(UsbDevices& devices, const CallPtr& call);
void serveMouse(UsbDevices& devices, const CallPtr& call);

// Turns the host window's input into the pad feed (the current console::pad::Pads, when there
// is one) and keyboard 0 and mouse 0 of `devices`, which it plugs in.
class HostInput : public console::host::InputSink {
 public:
  explicit HostInput(UsbDevices& devices);
  void padState(int port, const console::host::PadInput& pad) override;
  void keyboardUsage(u8 usage, bool down) override;
  void mouse(const console::host::MouseInput& m) override;

 private:
  UsbDevices& devices_;
  std::array<bool, 2> padPlugged_{};
};

// Battery-clock record of a universal time, in Japan standard time: status 0, then BCD
// seconds, minutes, hours, a pad byte, day, month, year of the century.
std::array<u8, 8> japanClockRecord(s64 utcSeconds);

// Parses the keyboard and mouse lines of an input script (the pad reader skips them):
//   at FIELD key down|up|tap USAGE...     (USAGE: decimal or 0x hex; tap: up 6 fields later)
//   at FIELD key text WORD                (taps a-z, 0-9 and '_' for space, one per 2 fields)
//   at FIELD key text "TEXT"              (any printable ASCII on the 106-key layout, Shift held
//                                          as needed; \" and \\ inside; one per 2 fields)
//   at FIELD key press NAME...            (enter, escape, tab, backspace, space, left, right, up,
//                                          down, convert, kanji; one per 2 fields)
//   at FIELD mouse move DX DY [WHEEL]
//   at FIELD mouse buttons MASK           (held buttons; a rise counts a click)
// FIELD is a field number or +N. Other lines are skipped. False with "input script line N:
// ..." on the first bad keyboard or mouse line.
struct UsbScriptEvent {
  enum Kind { keyDown, keyUp, mouseMove, mouseButtons } kind = keyDown;
  u64 field = 0;
  u8 usage = 0;
  s32 dx = 0, dy = 0, wheel = 0;
  u16 buttons = 0;
};
bool parseUsbScript(std::string_view text, std::vector<UsbScriptEvent>* out, std::string* error);
// Applies the events as their fields begin, from v-sync handlers of the current EE kernel.
// Returns the v-sync handler id (or -1 when there is no kernel).
int playUsbScript(UsbDevices& devices, std::vector<UsbScriptEvent> events);

}  // namespace console::iop
