// USB keyboard client: once a frame kvKbdUpdate sends the keyboard's state record to server
// 0x1F10, takes the reply of the previous request and turns it into key events (the newest
// key, its character and kana, repeats, Alt codes typed on the keypad, dead keys).
#include <cstdint>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/platform/sys/kv_services.h"

namespace {

// Keeps two keyboard slots, each with a 64-byte state record and a 64-byte reply buffer at fixed
// console addresses. kvKbdInitAPI binds the client, kvKbdOpen claims a slot with a key table and
// flushes it, and kvKbdUpdate then does the decoding: it compares the reply with the stored
// record, writes the newest key into that record and sends the next request. The getters at the
// end read what the last update left. One client serves both slots, so a request in flight for one
// also makes an update of the other return early.
constexpr int kKeyboards = 2;

sceSifClientData kvKbdClient{};
kvLockObject_t kvKbdLock{};
int kvKbdInitDone = 0;
// A non-null entry marks the slot as open. The table itself is not copied, so it must stay alive
// while the slot is in use.
const kvKeyCodeTable* kvKbdUserKeyCodeTable[kKeyboards] = {};
// Set before a flush request goes out and cleared by flushEnd when the request completes, outside
// the caller's flow, hence volatile. kvKbdUpdate leaves the slot alone in between.
volatile int kvKbdFlushPending[kKeyboards] = {};
u32 kvKbdTenKeyInfo[kKeyboards] = {};
u32 kvKbdCursorInfo[kKeyboards] = {};
u16 kvKbdUseAltKeyVkReturnMask = 0x4444;
kvKbdNoticeFunc kvKbdNotice = nullptr;

// The report has two modifier bytes, and each mask repeats the same USB modifier bits in both, so
// a test with & succeeds if either byte has the bit. kCtrl is 0x11 twice: bit 0 for the left key,
// bit 4 for the right one.
enum : u16 {
  kCtrl = 0x1111,
  kShift = 0x2222,
  kAlt = 0x4444,
  kLogo = 0x8888,
  kLeftCtrl = 0x0101,
  kLeftAlt = 0x0404,
  kRightAlt = 0x4040,
};

u8* info(int n) { return ee::ptr<u8>(kvKbdInfoAddr + 64u * static_cast<u32>(n), 64); }
u8* recv(int n) { return ee::ptr<u8>(kvKbdRecvAddr + 64u * static_cast<u32>(n), 64); }
bool valid(int n) { return n >= 0 && n < kKeyboards; }
u16 modifiers(const u8* r) { return le::load16(r); }

struct Held {
  Held() { kvLockObject(&kvKbdLock); }
  ~Held() { kvUnLockObject(&kvKbdLock); }
};

void flushEnd(void* arg) {
  kvKbdFlushPending[static_cast<int>(reinterpret_cast<std::intptr_t>(arg))] = 0;
}

// Character and kana of a usage in the current modifier and lock state.
void SetTransformed(const kvKeyCodeTable* t, u8 usage, u16 mod, u8 lights, u8* ch, u8* kana) {
  *ch = 0;
  *kana = 0;
  if ((mod & kLeftCtrl) && (mod & kLeftAlt))  // Ctrl + left Alt stands for AltGr
    mod = static_cast<u16>((mod & ~(kLeftCtrl | kLeftAlt)) | kRightAlt);
  // Ctrl and logo combinations type nothing. The rewrite to right Alt has to come first, or Ctrl +
  // left Alt would end here too.
  if (mod & (kCtrl | kLogo)) return;
  bool shift = (mod & kShift) != 0;
  bool flipped = false;
  int column;
  // Keypad usages take column 1 only with Num Lock on and neither Alt nor Shift held; otherwise
  // column 0, the meaning without Num Lock.
  if (usage >= 84 && usage <= 99) {
    column = (lights & 1) && !(mod & kAlt) && !shift ? 1 : 0;
  } else if (mod & kRightAlt) {
    column = 3;
  } else if (mod & kLeftAlt) {
    column = 2;
  } else {
    // Caps Lock selects column 1 for the letter usages 4 to 29 only, and Shift inverts the choice.
    // With Caps Lock and Shift together usage 4 goes 1, then 0, and gives the unshifted character.
    column = usage >= 4 && usage <= 29 && (lights & 2) ? 1 : 0;
    if (shift) {
      column ^= 1;
      flipped = true;
    }
  }
  *ch = t->AsciiTable[usage * 4 + column];
  // Kana follow Shift alone, not Caps Lock, which is why flipped is used here instead of column.
  // The two Alt columns have no kana.
  if (column <= 1) *kana = t->Extension[usage * 2 + (flipped ? 1 : 0)];
}

void endAltEntry(u8* s) {
  s[KVKBD_ALT_DIGITS] = 0;
  s[KVKBD_ALT_STATE] = 0;
  s[KVKBD_ALT_STATE + 1] = 0;
}

bool altEntryActive(const u8* s) { return s[KVKBD_ALT_STATE] || s[KVKBD_ALT_STATE + 1]; }

// Sends a no-wait request, retrying until the client takes it.
void sendUntilAccepted(u32 function, sceSifEndFunc end, void* arg) {
  while (kvSceSifCallRpc(&kvKbdClient, function, SIF_RPCM_NOWAIT, nullptr, 0, nullptr, 0, end,
                         arg) < 0)
    kvDelayThread(600);
}

}  // namespace

void kvKbdInitAPI() {
  if (kvKbdInitDone) return;
  while (kvSysMemGetFlagBlock(18) == 0) kvDelayThread(600);
  kvKbdClient = sceSifClientData{};
  // A bind can succeed before the server exists, so it is repeated until the server pointer is
  // filled in. A negative result ends the wait with kvKbdInitDone still 0, and a later call can
  // try again.
  while (sceSifBindRpc(&kvKbdClient, kvKbdServer, 0) >= 0 && kvKbdClient.server == nullptr)
    kvDelayThread(600);
  if (kvKbdClient.server == nullptr) return;
  kvInitLockObject(&kvKbdLock);
  for (int n = 0; n < kKeyboards; ++n) {
    kvKbdUserKeyCodeTable[n] = nullptr;
    kvKbdFlushPending[n] = 0;
  }
  kvKbdInitDone = 1;
}

void kvKbdUninitAPI() {
  if (!kvKbdInitDone) return;
  kvUnInitLockObject(&kvKbdLock);
  for (auto& t : kvKbdUserKeyCodeTable) t = nullptr;
  kvKbdInitDone = 0;
}

int kvKbdOpen(const kvKeyCodeTable* table) {
  if (!table || !kvKbdInitDone) return -1;
  int n = -1;
  {
    // The inner block ends the lock's life before kvKbdFlush, which takes the same lock itself.
    Held h;
    for (int i = 0; i < kKeyboards && n < 0; ++i)
      if (!kvKbdUserKeyCodeTable[i]) n = i;
    if (n < 0) return -1;
    kvKbdTenKeyInfo[n] = 0;
    kvKbdCursorInfo[n] = 0;
    kvKbdUserKeyCodeTable[n] = table;
    u8* s = info(n);
    std::memset(s, 0, 64);
    std::memset(recv(n), 0, 64);
    // The table's key for usage 53 decides the type sent to the server: 25, as in the 106-key
    // table, gives 1, and other values give 2.
    s[KVKBD_TYPE] = table->VKTable[53] == 25 ? 1 : 2;
    while (sceSifCheckStatRpc(&kvKbdClient)) kvDelayThread(600);
    u8* r = ee::ptr<u8>(kvKbdOpenRecvAddr + 16u * static_cast<u32>(n), 16);
    if (kvSceSifCallRpc(&kvKbdClient, 0x100u + static_cast<u32>(n), 0, s, 64, r, 16, nullptr,
                        nullptr) < 0) {
      // The slot was claimed before the request, so a failed open has to give it back.
      kvKbdUserKeyCodeTable[n] = nullptr;
      return -1;
    }
    bool rightAlt = false;
    // A single character in column 3 means that right Alt is used for typing. Then only left Alt
    // is reported as the Alt key; otherwise both are.
    for (int u = 0; u < 256 && !rightAlt; ++u) rightAlt = table->AsciiTable[u * 4 + 3] != 0;
    kvKbdUseAltKeyVkReturnMask = rightAlt ? kLeftAlt : kAlt;
  }
  kvKbdFlush(n);
  return n;
}

void kvKbdClose(int number) {
  if (!valid(number)) return;
  // Closing only frees the slot. No request is sent, and kvKbdUpdate returns at its table check
  // from then on.
  kvKbdUserKeyCodeTable[number] = nullptr;
}

int kvKbdControl(int number, int, int value) {
  if (!valid(number) || !kvKbdInitDone) return -1;
  Held h;
  // The delay is counted in updates and kept as a signed byte; a negative one turns repeating off.
  info(number)[KVKBD_REPEAT_DELAY] = static_cast<u8>(static_cast<s8>(value));
  return 0;
}

void kvKbdFlush(int number) {
  if (!valid(number) || !kvKbdInitDone) return;
  Held h;
  u8* s = info(number);
  // Type, lights and delay are saved across the clearing; the held keys, Alt entry and dead-key
  // state are dropped.
  u8 type = s[KVKBD_TYPE], lights = s[KVKBD_LIGHTS], delay = s[KVKBD_REPEAT_DELAY];
  std::memset(s, 0, 64);
  s[KVKBD_TYPE] = type;
  s[KVKBD_LIGHTS] = lights;
  s[KVKBD_REPEAT_DELAY] = delay;  // a setting, not input
  std::memset(recv(number), 0, 64);
  kvKbdTenKeyInfo[number] = 0;
  kvKbdCursorInfo[number] = 0;
  // Must be set before sending, because the request may complete, and flushEnd clear the flag,
  // before the send call returns.
  kvKbdFlushPending[number] = 1;
  sendUntilAccepted(0x200u + static_cast<u32>(number), flushEnd,
                    reinterpret_cast<void*>(static_cast<std::intptr_t>(number)));
}

void kvKbdLedControl(int number, int lights) {
  if (!valid(number) || !kvKbdInitDone) return;
  Held h;
  // The lights travel in the function number, from bit 16 up: keyboard 1 with lights 3 sends
  // 0x30301.
  sendUntilAccepted(0x300u + static_cast<u32>(number) + (static_cast<u32>(lights & 7) << 16),
                    nullptr, nullptr);
}

void kvKbdSetNoticeFunc(kvKbdNoticeFunc function) { kvKbdNotice = function; }

// Returns 0 for a bad number and 1 when the update cannot run yet (not initialised, request in
// flight, slot closed or flush pending). Otherwise the result is the reply's event flag.
int kvKbdUpdate(int number) {
  if (!valid(number)) return 0;
  if (!kvKbdInitDone) return 1;
  Held h;
  if (sceSifCheckStatRpc(&kvKbdClient)) return 1;
  const kvKeyCodeTable* t = kvKbdUserKeyCodeTable[number];
  if (!t || kvKbdFlushPending[number]) return 1;
  u8* s = info(number);
  const u8* r = recv(number);
  const s8 delay = static_cast<s8>(s[KVKBD_REPEAT_DELAY]);
  // An Alt code lasts for one update only.
  s[KVKBD_ALT_CODE] = 0;
  const u8 prevCounter = s[KVKBD_REPEAT_COUNT];
  bool held = false;
  bool newKey = false, modChange = false;
  u8 newUsage = 0, newVk = 0;
  u16 mod = modifiers(r);
  const u8 lights = r[42] & 7;

  // A nonzero byte 61 marks a reply with a fresh report. Without one the stored keys stay as they
  // are and the newest key counts as still held, so repeating goes on.
  if (r[61] != 0) {
    // Alt-code entry: begins with exactly one Alt held, completes when every modifier is up.
    if (mod == kLeftAlt || mod == kRightAlt) {
      if (!altEntryActive(s)) {
        s[KVKBD_ALT_DIGITS] = 0;
        le::store16(s + KVKBD_ALT_STATE, mod);
      }
    } else if (mod == 0 && altEntryActive(s)) {
      u32 code = 0;
      // The digits are stored as virtual keys 96 to 105. Typing 0, 1, 6, 5 gives 165; the result
      // is cut to one byte, so 300 would become 44.
      for (int i = 0; i < s[KVKBD_ALT_DIGITS] && i < 8; ++i)
        code = code * 10 + static_cast<u32>(s[KVKBD_ALT_BUF + i] - 96);
      s[KVKBD_ALT_CODE] = static_cast<u8>(code);
      endAltEntry(s);
    }

    // The previous report's key bytes, to find the new one.
    u8 previous[16];
    // A copy is needed because the loop below overwrites the stored usages while it still compares
    // against them.
    std::memcpy(previous, s + KVKBD_USAGE, 16);
    const int prevCount = s[KVKBD_COUNT] > 16 ? 16 : s[KVKBD_COUNT];
    const int count = r[41] > 16 ? 16 : r[41];  // the record keeps 16 bytes
    const bool shift = (mod & kShift) != 0;
    kvKbdTenKeyInfo[number] = 0;
    kvKbdCursorInfo[number] = 0;
    for (int i = 0; i < count; ++i) {
      u8 u = r[i];
      u8 v = t->VKTable[u];
      if (i >= 2) {
        // Bit 0 is usage 83 and bit 16 is usage 99; the cursor block below does the same from
        // usage 73. Both masks are rebuilt from each fresh report.
        if (u >= 83 && u <= 99) kvKbdTenKeyInfo[number] |= 1u << (u - 83);
        if (u >= 73 && u <= 82) kvKbdCursorInfo[number] |= 1u << (u - 73);
        // With Num Lock off or Shift held, a keypad key turns into its navigation key: in the
        // 106-key table usage 89 has virtual key 97, and NumPad[1] makes it 0x23, End.
        if (v >= 96 && v <= 111 && (!(lights & 1) || shift)) v = t->NumPad[v - 96];
        // Empty slots are skipped before the held test. Otherwise their virtual key, if 0, would
        // match a cleared newest key and look like a key being held.
        if (u == 0) {
          s[KVKBD_USAGE + i] = 0;
          s[KVKBD_VK + i] = 0;
          continue;
        }
        if (v == s[KVKBD_NEW_VK]) held = true;
        bool seen = false;
        for (int j = 2; j < prevCount && !seen; ++j) seen = previous[j] == u;
        if (!seen && !newKey) {
          newKey = true;
          newUsage = u;
          newVk = v;
        }
      } else if (u > previous[i]) {
        modChange = true;
      }
      s[KVKBD_USAGE + i] = u;
      s[KVKBD_VK + i] = v;
    }
    for (int i = count; i < 16; ++i) s[KVKBD_USAGE + i] = s[KVKBD_VK + i] = 0;
    s[KVKBD_COUNT] = static_cast<u8>(count);
    s[KVKBD_LIGHTS] = lights;
    // A new key wins over a modifier change reported with it, so that no key is lost.
    if (newKey) modChange = false;
  } else {
    held = true;
  }

  const bool event = newKey || modChange;
  bool emitted = false;
  if (event) {
    // The callback runs with kvKbdLock held.
    if (r[60] && kvKbdNotice) kvKbdNotice(0, r[41]);
    if (modChange) {
      u8 vk = 0;
      if (mod & kvKbdUseAltKeyVkReturnMask) vk = 18;
      else if (mod & kShift) vk = 16;
      else if (mod & kCtrl) vk = 17;
      s[KVKBD_NEW_USAGE] = 0;
      s[KVKBD_NEW_VK] = vk;
    } else {
      s[KVKBD_NEW_USAGE] = newUsage;
      s[KVKBD_NEW_VK] = newVk;
      if (altEntryActive(s) && (lights & 1)) {
        // With Num Lock on, a key other than a keypad digit, or a ninth digit, ends the entry. If
        // Alt is still down alone, the next fresh report starts an empty one.
        if (newVk >= 96 && newVk <= 105 && s[KVKBD_ALT_DIGITS] < 8)
          s[KVKBD_ALT_BUF + s[KVKBD_ALT_DIGITS]++] = newVk;
        else
          endAltEntry(s);
      }
    }
    SetTransformed(t, s[KVKBD_NEW_USAGE], mod, lights, &s[KVKBD_NEW_CHAR], &s[KVKBD_NEW_KANA]);
    const bool stillCounting = delay > 1 && prevCounter >= 1 && prevCounter <= delay - 1;
    if (!stillCounting) {
      // dead[2] is the state: 0 idle, 1 waiting for the key after a dead key, 2 two characters
      // queued. dead[0] holds the dead key's index, or in state 2 its character; dead[1] is the
      // second character and dead[3] tells that the first was delivered.
      u8* dead = s + KVKBD_DEAD;
      u8 c = s[KVKBD_NEW_CHAR];
      if (dead[2] == 1) {
        u8 k = dead[0] & 3;
        u8 composed = c < 128 ? t->Extension[k * 128 + c] : 0;
        if (composed) {
          s[KVKBD_NEW_CHAR] = composed;
          dead[2] = 0;
        } else {
          dead[0] = t->StrokeTable[k];
          dead[1] = c;
          dead[2] = 2;
          dead[3] = 0;
        }
      } else if (dead[2] == 0 && c != 0) {
        for (u8 k = 0; k < 4; ++k) {
          if (t->StrokeTable[k] == c) {
            s[KVKBD_NEW_CHAR] = 0;
            dead[0] = k;
            dead[2] = 1;
            break;
          }
        }
      }
    }
  }

  // Repeat.
  if (event) {
    s[KVKBD_REPEAT_COUNT] = 0;
  } else if (delay < 0 || !held) {
    std::memset(s + KVKBD_NEW_USAGE, 0, 4);
    s[KVKBD_REPEAT_COUNT] = 0;
  } else {
    // The counter stops at the delay. With a delay of 30 the key is reported at 0, is silent from
    // 1 to 29, and is reported on each update from 30 on.
    if (static_cast<s8>(s[KVKBD_REPEAT_COUNT]) < delay) ++s[KVKBD_REPEAT_COUNT];
    // Translated again because modifiers can change during a hold: releasing Shift while a letter
    // repeats turns "A" into "a".
    SetTransformed(t, s[KVKBD_NEW_USAGE], mod, lights, &s[KVKBD_NEW_CHAR], &s[KVKBD_NEW_KANA]);
  }

  // Two queued characters of an uncomposed dead key, one per update.
  u8* dead = s + KVKBD_DEAD;
  if (dead[2] == 2) {
    if (dead[3] == 0) {
      s[KVKBD_NEW_CHAR] = dead[0];
      dead[3] = 1;
    } else {
      s[KVKBD_NEW_CHAR] = dead[1];
      dead[2] = 0;
      dead[3] = 0;
    }
    emitted = true;
  }

  s[KVKBD_EVENT] = r[60];
  const u8 counter = s[KVKBD_REPEAT_COUNT];
  // A queued dead-key character counts as a key event of its own update.
  if (counter == 0 || static_cast<s8>(counter) == delay || emitted)
    std::memcpy(s + KVKBD_LAST_UPDATED, s + KVKBD_NEW_USAGE, 4);
  else
    std::memset(s + KVKBD_LAST_UPDATED, 0, 4);

  // The function number is the slot itself. The reply is read by a later kvKbdUpdate call, which
  // waits its turn through the check of the client's state.
  kvSceSifCallRpc(&kvKbdClient, static_cast<u32>(number), SIF_RPCM_NOWAIT, s, 64, recv(number),
                  64, nullptr, nullptr);
  return r[60] ? 1 : 0;
}

const u8* kvKbdInfoRecord(int number) { return valid(number) ? info(number) : nullptr; }

int kvKbdGetKeyCodeLastUpdated(int n) { return valid(n) ? info(n)[37] : 0; }
int kvKbdGetAsciiCodeLastUpdated(int n) {
  if (!valid(n)) return 0;
  const u8* s = info(n);
  // A finished Alt code takes precedence over the key's own character.
  return s[KVKBD_ALT_CODE] ? s[KVKBD_ALT_CODE] : s[38];
}
int kvKbdGetKanaCodeLastUpdated(int n) { return valid(n) ? info(n)[39] : 0; }
int kvKbdGetAltInputCode(int n) { return valid(n) ? info(n)[KVKBD_ALT_CODE] : 0; }
int kvKbdGetSubKeyStatus(int n) { return valid(n) ? modifiers(info(n)) : 0; }
int kvKbdTestShiftKeyDown(int n) { return (kvKbdGetSubKeyStatus(n) & kShift) ? 1 : 0; }
int kvKbdTestCtrlKeyDown(int n) { return (kvKbdGetSubKeyStatus(n) & kCtrl) ? 1 : 0; }
int kvKbdTestAltKeyDown(int n) {
  return (kvKbdGetSubKeyStatus(n) & kvKbdUseAltKeyVkReturnMask) ? 1 : 0;
}
int kvKbdTestLeftAltKeyDown(int n) { return (kvKbdGetSubKeyStatus(n) & kLeftAlt) ? 1 : 0; }
int kvKbdTestRightAltKeyDown(int n) { return (kvKbdGetSubKeyStatus(n) & kRightAlt) ? 1 : 0; }
int kvKbdTestNumLocked(int n) { return valid(n) && (info(n)[KVKBD_LIGHTS] & 1) ? 1 : 0; }
int kvKbdTestCapsLocked(int n) { return valid(n) && (info(n)[KVKBD_LIGHTS] & 2) ? 1 : 0; }
int kvKbdTestScrollLocked(int n) { return valid(n) && (info(n)[KVKBD_LIGHTS] & 4) ? 1 : 0; }
u32 kvKbdGetTenKeyInfo(int n) { return valid(n) ? kvKbdTenKeyInfo[n] : 0; }
u32 kvKbdGetExtraKeyInfo(int n) { return valid(n) ? kvKbdCursorInfo[n] : 0; }

int kvKbdTestCommonKeyDown(int n, int virtualKey) {
  // Empty slots hold 0, so a search for virtual key 0 would succeed whenever fewer keys than slots
  // are down.
  if (!valid(n) || virtualKey == 0) return 0;
  const u8* s = info(n);
  for (int i = 18; i < 32; ++i)
    if (s[i] == virtualKey) return 1;
  return 0;
}

// The stored platform tables are scrambled with a byte stream of a linear congruential
// generator; applying it twice restores the table.
void __kvKbdDecodeKeyCode(kvKeyCodeTable* table) {
  if (!table) return;
  u8* p = reinterpret_cast<u8*>(table);
  // Each call starts from the same state and steps once per byte, so a position meets the same
  // mask both times.
  u32 state = 0x2F6Bu;
  for (std::size_t i = 0; i < sizeof(kvKeyCodeTable); ++i) {
    state = state * 1103515245u + 12345u;
    p[i] ^= static_cast<u8>(state >> 16);
  }
}
