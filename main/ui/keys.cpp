#include "main/ui/keys.h"

#include "main/core/pad.h"

namespace {

// The keyboard emulation's zoom bits (bits 27 and 28 of the pad words) also answer the zoom
// keys, as they will once the key layer merges the keyboard into the pad.
constexpr u64 kZoomInEmuBit = 1ull << 27;
constexpr u64 kZoomOutEmuBit = 1ull << 28;

// The pad bits that answer a key; 0 for a key without a button.
u64 KeyBits(KEYTYPE key) {
  switch (key) {
    case KEY_UP: return 0x1000;
    case KEY_DOWN: return 0x4000;
    case KEY_RIGHT: return 0x2000;
    case KEY_LEFT: return 0x8000;
    case KEY_MOVEHIGH: return QE_PAD_LSTICK_UP | QE_PAD_LSTICK_DOWN;
    case KEY_MOVEVERTICAL: return QE_PAD_LSTICK_RIGHT | QE_PAD_LSTICK_LEFT;
    case KEY_VIEWSELECT: return kKeyViewSelectButton;
    case KEY_AUTORUNLOCK: return kKeyAutoRunButton;
    case KEY_NOTICE: return kKeyNoticeButton;
    case KEY_MOVESHIFT: return kKeyMoveShiftButton;
    case KEY_ZOOMIN: return kKeyZoomInButton | kZoomInEmuBit;
    case KEY_ZOOMOUT: return kKeyZoomOutButton | kZoomOutEmuBit;
    case KEY_CAMCENTER: return kKeyCamCenterButton;
    case KEY_OK: return kKeyOkButton;
    case KEY_CANCEL: return kKeyCancelButton;
    case KEY_MSGLINESUB: return kKeyCancelButton;
    case KEY_OBL: return kKeyOblButton;
    case KEY_SCREENMODE: return kKeyScreenModeButton;
    default: return 0;
  }
}

float Axis(u16 v) {
  float f = (static_cast<float>(v) - 128.0f) / 128.0f;
  return f > 1.0f ? 1.0f : (f < -1.0f ? -1.0f : f);
}

}  // namespace

char GetKey(unsigned int, KEYTYPE key, TRGTYPE trg, int) {
  u64 bits = KeyBits(key);
  if (!bits) return 0;
  QePad& p = pad.pad[0];
  u64 hit = 0;
  switch (trg) {
    case REPT: hit = p.rept & bits; break;
    case JUST: hit = p.just & bits; break;
    case REPTOFF: hit = p.rept & bits; break;
    case JUSTOFF: hit = p.just & bits; break;
    case KEY: hit = p.key & bits; break;
    case JUSTUP: hit = p.just_up & bits; break;
    default: return 0;
  }
  if (hit && (trg == REPTOFF || trg == JUSTOFF)) p.Off(hit);
  return hit ? 1 : 0;
}

float GetAnalogKey(unsigned int, KEYTYPE key) {
  const QePad& p = pad.pad[0];
  switch (key) {
    case KEY_MOVEHIGH: return Axis(p.lx);
    case KEY_MOVEVERTICAL: return Axis(p.ly);
    case KEY_CAMERAHIGH: return Axis(p.rx);
    case KEY_CAMERAVERTICAL: return Axis(p.ry);
    case KEY_MOVESHIFT:
    case KEY_VIEWSELECT:
    case KEY_AUTORUNLOCK:
    case KEY_NOTICE: return (p.key & KeyBits(key)) ? 1.0f : 0.0f;
    default: return 0.0f;
  }
}

namespace {
int g_keyProcessed[KEY_MAX] = {};
}  // namespace

void KeyProcessed(KEYTYPE key) {
  if (key >= 0 && key < KEY_MAX) ++g_keyProcessed[key];
}

int KeyProcessedCount(KEYTYPE key) { return key >= 0 && key < KEY_MAX ? g_keyProcessed[key] : 0; }

namespace {
int g_keyClears = 0;
}  // namespace

void KeyClear() { ++g_keyClears; }
int KeyClearCount() { return g_keyClears; }

namespace {
unsigned int g_keyLevel = 0xFFFF;
}  // namespace

void SetKeyLevel(unsigned int level) { g_keyLevel = level; }
unsigned int GetKeyLevel() { return g_keyLevel; }
char CanIGetKey(unsigned int classes) { return (classes & g_keyLevel) != 0 ? 1 : 0; }

void ResetVirtualKey() {}

namespace {
int g_eventLock = 0;
}  // namespace

void EventLock(int on) { g_eventLock = on ? 1 : 0; }
int EventLocked() { return g_eventLock; }
