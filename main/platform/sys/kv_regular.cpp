// The regular task, the return value handed to the platform, the library version, the
// platform keyboard layout, the language code, the pad notice and the extended work area.
#include <cstdio>
#include <cstring>

#include "console/launcher/launcher.h"
#include "console/pad/pad.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_services.h"

namespace {

// The variables of this block hold their state between calls. kvOblRegularReset puts each one back
// to the value given here, so a variable added here needs a line there too.
s32 KvOblReturnValue = 0;
char KvOblReturnStr[kvOblReturnStrSize];
s32 KvOblLastContentsClassId = 0;
char KvOblVersionStr[16];
bool VersionSet = false;
int (*OblContentsRegularTaskFunc)() = nullptr;
// The number kvKbdOpen gave, or -1 while no keyboard is open. KvOblKeyboardNo is set and cleared
// together with it.
s32 KvOblKeyboardId = -1;
s32 KvOblKeyboardNo = -1;
s32 CurrentLanguage = 0;
KvPadNoticeFunc PadNotice = nullptr;
// Never null, so kvPadRead calls it without a check.
KvPadCalibrationFunc PadCalibration = kvPadCalibrationFuncDefault;
bool ExtendedWorkOut = false;

constexpr u32 kExtendedWorkAddress = 0x280000;
constexpr u32 kExtendedWorkMax = 0x580000;

}  // namespace

int kvOblConsoleCheckMessageService();  // kv_platform_dirs.cpp

// The message service runs before the contents' hook, and its result is the one returned; the
// hook's result is dropped.
int kvOblRegularTask() {
  int r = kvOblConsoleCheckMessageService();
  if (OblContentsRegularTaskFunc) OblContentsRegularTaskFunc();
  return r;
}

void kvOblSetContentsRegularTaskFunc(int (*function)()) { OblContentsRegularTaskFunc = function; }

void kvOblSetReturnValue(int code) { kvOblSetReturnValue2(code, nullptr); }

void kvOblSetReturnValue2(int code, const void* text) {
  KvOblReturnValue = code;
  // The text ends at its zero or after 1023 bytes, whichever comes first: nothing past the
  // caller's terminated text is read.
  std::size_t n = 0;
  if (text) {
    const char* t = static_cast<const char*>(text);
    while (n < kvOblReturnStrSize - 1 && t[n]) ++n;
    std::memcpy(KvOblReturnStr, t, n);
  }
  // Clearing the whole tail both terminates the text and wipes a longer earlier one. With null
  // text n is 0, so the entire buffer is cleared.
  std::memset(KvOblReturnStr + n, 0, kvOblReturnStrSize - n);
  console::launcher::setReturnValue(code, std::string(KvOblReturnStr, n));
}

int kvOblGetReturnValue() { return KvOblReturnValue; }
const char* kvOblGetReturnValue2() { return KvOblReturnStr; }

int kvOblSetVersion(const char* text) {
  // The first call wins until a reset, and later ones return 0. A null text also counts as that
  // call and stores an empty version.
  if (VersionSet) return 0;
  std::snprintf(KvOblVersionStr, sizeof KvOblVersionStr, "%s", text ? text : "");
  VersionSet = true;
  return 1;
}
const char* kvOblGetVersion() { return KvOblVersionStr; }

void kvOblSetLastContentsClassId(int id) { KvOblLastContentsClassId = id; }
int kvOblGetLastContentsClassId() { return KvOblLastContentsClassId; }

void kvOblSetKeyboardId(const kvKeyCodeTable* table, int layout) {
  if (KvOblKeyboardId >= 0) kvKbdClose(KvOblKeyboardId);
  KvOblKeyboardId = -1;
  KvOblKeyboardNo = -1;
  if (!table) return;
  static kvKeyCodeTable copy;
  // Decoding works in place, so it is done on a copy: the caller's table stays as stored and can
  // be passed again. Being static, the copy outlives this call.
  std::memcpy(&copy, table, sizeof copy);
  __kvKbdDecodeKeyCode(&copy);
  int number = kvKbdOpen(&copy);
  // The earlier keyboard is already closed by now, so a failed open leaves both values at -1.
  if (number < 0) return;
  KvOblKeyboardId = number;
  KvOblKeyboardNo = layout;
}
int kvOblGetKeyboardId() { return KvOblKeyboardId; }
int kvOblGetKeyboardNo() { return KvOblKeyboardNo; }

void kvLanguageSetCurrentCode(int code) { CurrentLanguage = code; }
int kvLanguageGetCurrentCode() { return CurrentLanguage; }

// ---- Pad notice ------------------------------------------------------------------------

void kvPadSetNoticeFunc(KvPadNoticeFunc function) { PadNotice = function; }
void kvPadSetCaribrationFunc(KvPadCalibrationFunc function) {
  PadCalibration = function ? function : kvPadCalibrationFuncDefault;
}

int kvPadCalibrationFuncDefault(const u8* sticks, const u8* pressure) {
  // A stick byte from 64 to 191 counts as centred: 128 is ignored, while 63 and 192 report
  // movement.
  for (int i = 0; i < 4; ++i)
    if (sticks[i] < 64 || sticks[i] >= 192) return 1;
  if (pressure)
    for (int i = 0; i < 12; ++i)
      if (pressure[i]) return 1;
  return 0;
}

int kvPadRead(int port, int slot, u8* data) {
  int r = scePadRead(port, slot, data);
  // The r <= 0 test comes before data[0], so the buffer is looked at only after a read that
  // returned bytes.
  if (!PadNotice || r <= 0 || data[0] != 0 || (port != 0 && port != 1) || slot != 0) return r;
  int mode = data[1] >> 4;
  if (mode != 4 && mode != 5 && mode != 7) return r;
  // Button bits are 0 while held, so two 0xFF bytes mean nothing is pressed.
  bool pressed = !(data[2] == 0xFF && data[3] == 0xFF);
  // Sticks are calibrated only when the record carries them (a digital record has none,
  // and its zero bytes would read as full deflection); pressure bytes follow them in the
  // pressure mode's 20-byte record.
  int moved = 0;
  if (r >= 8) moved = PadCalibration(data + 4, r >= 20 ? data + 8 : nullptr);
  if (pressed || moved) PadNotice(0);
  return r;
}

// ---- Extended work area ----------------------------------------------------------------

u32 kvObllnkGetExtendedWork(u32 size) {
  // There is one area and one holder at a time. The size is only checked against the maximum, and
  // 0 means refused.
  if (ExtendedWorkOut || size > kExtendedWorkMax) return 0;
  ExtendedWorkOut = true;
  return kExtendedWorkAddress;
}

int kvObllnkReleaseExtendedWork(u32 address) {
  if (!ExtendedWorkOut || address != kExtendedWorkAddress) return 0;
  ExtendedWorkOut = false;
  return 1;
}

void kvOblRegularReset() {
  KvOblReturnValue = 0;
  std::memset(KvOblReturnStr, 0, sizeof KvOblReturnStr);
  KvOblLastContentsClassId = 0;
  std::memset(KvOblVersionStr, 0, sizeof KvOblVersionStr);
  VersionSet = false;
  OblContentsRegularTaskFunc = nullptr;
  KvOblKeyboardId = -1;
  KvOblKeyboardNo = -1;
  CurrentLanguage = 0;
  PadNotice = nullptr;
  PadCalibration = kvPadCalibrationFuncDefault;
  // An area still held becomes available again, and its old holder's release is refused until the
  // next grant.
  ExtendedWorkOut = false;
}
