// The input-method manager (docs/input-method.md).
#include "main/platform/sys/kv_imm.h"

#include <cstdio>
#include <cstring>

#include "main/platform/sys/kv_atok.h"
#include "main/platform/sys/kv_fep.h"
#include "main/platform/sys/kv_skb.h"
#include "main/platform/sys/kv_imm_internal.h"
#include "main/platform/sys/kv_platform.h"

// Set once kvAtokInit succeeds and cleared by kvImmUninit. A pause leaves it set, which is how
// kvImmRestart knows to reapply the open status.
s32 KvImmInitialized = 0;
kvImmCallback KvImmSendEventFunc = nullptr;
// The last state asked for, as 0 or 1. It is recorded even before the start, and started() hands
// it to the engine.
s32 KvImmLastOpenStatus = 0;
u8 KvImmInputMode = 1;
u8 KvImmInputStyle = 0;
s32 KvImmPreAnalyze = 0;
u8 KvImmNumPadWidth = 0, KvImmSpaceWidth = 0, KvImmLRKeyType = 0;
s32 KvImmNumPadPushed = 0;
s32 KvImmPageStart = 0, KvImmPageSize = 0;
u8* KvImmRegisterWordPtr = nullptr;
s32 KvImmRegisterWordSize = 0;
s32 KvImmRegisterWordLastError[2] = {};

namespace {

constexpr s32 kLearnSizes[5] = {28, 32792, 19252, 32768, 16384};

// The key calls taken, newest last.
constexpr int kTraceLines = 64;
char g_trace[kTraceLines][32] = {};
int g_traceCount = 0;

// When the table is full, the lines move down by one and the oldest is lost, so index 0 is the
// oldest line held. Formats that use fewer than three numbers leave the surplus arguments unread.
void trace(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  if (g_traceCount >= kTraceLines) {
    std::memmove(g_trace[0], g_trace[1], sizeof g_trace - sizeof g_trace[0]);
    g_traceCount = kTraceLines - 1;
  }
  std::snprintf(g_trace[g_traceCount++], sizeof g_trace[0], format, a, b, c);
}

// Runs after a successful start or restart: candidate paging goes back to zero and the engine is
// switched to the remembered open status.
void started() {
  KvImmPageStart = KvImmPageSize = 0;
  kvAtokSwitch(KvImmLastOpenStatus);
}

bool keyTogglesEngine(u8 code, u8 alt) {
  // No layout recorded: the console's own Japanese keyboard.
  const int layout = kvOblGetKeyboardNo();
  // Only layout 0 accepts its key without Alt. On the other layouts the same code passes as an
  // ordinary key unless alt is set.
  switch (layout < 0 ? 0 : layout) {
    case 0: return code == 25;
    case 1:
    case 3:
    case 5: return code == 220 && alt;
    case 2:
    case 6: return code == 192 && alt;
    case 4: return code == 222 && alt;
    default: return false;
  }
}

}  // namespace

int kvImmSendEvent(unsigned code, unsigned first, unsigned second) {
  if (!KvImmSendEventFunc) return 0;
  KvImmSendEventFunc(code, first, second);
  return 1;
}

// The callback is stored before the engine starts, so an event sent during the start already has a
// receiver. It stays stored if the start fails. A second call while running returns 0 and keeps
// the first callback.
int kvImmInit3(kvImmCallback callback, void* work) {
  if (KvImmInitialized) return 0;
  KvImmSendEventFunc = callback;
  const int r = kvAtokInit(work);
  if (r) {
    KvImmInitialized = 1;
    started();
  }
  return r;
}

int kvImmInit2(kvImmCallback callback, void* work) { return kvImmInit3(callback, work); }

void kvImmUninit() {
  // A running engine stops here too, so that a later start can mount its partition again and
  // the registered words are written back.
  kvAtokPause();
  // The callback is dropped only after the engine has paused, so events sent while it stops can
  // still be delivered. The input mode, style and open status survive for the next start.
  KvImmInitialized = 0;
  KvImmSendEventFunc = nullptr;
}

void kvImmPause() { kvAtokPause(); }

// The open status is reapplied only if the manager was initialized; otherwise the engine's result
// is simply returned.
int kvImmRestart() {
  const int r = kvAtokRestart();
  if (r && KvImmInitialized) started();
  return r;
}

unsigned kvImmGetContext() { return 1; }

int kvImmGetOpenStatus(unsigned) { return kvAtokIsActive(); }

int kvImmSetOpenStatus(unsigned, int on) {
  // Recorded ahead of the initialized test so that a request made too early takes effect in
  // started().
  KvImmLastOpenStatus = on ? 1 : 0;
  if (!KvImmInitialized) return 0;
  kvAtokSwitch(KvImmLastOpenStatus);
  return 1;
}

// Inverts the current open status for hot key 48 and ignores other keys with 0. It also returns 0
// while the manager is not started, though the inverted request is still recorded.
int kvImmSimulateHotKey(unsigned context, int hotKey) {
  if (hotKey != 48) return 0;
  return kvImmSetOpenStatus(context, kvImmGetOpenStatus(context) ? 0 : 1);
}

int kvImmGetConversionStatus(unsigned, unsigned* conversion, unsigned* sentence) {
  // Mode 0 gives 8 (full shape), mode 1 gives 9 (native added) and mode 2 gives 11 (katakana
  // added). Style 0 adds 0x10, so the default settings report 0x19.
  unsigned c = KvImmInputMode == 0 ? 8u : KvImmInputMode == 1 ? 9u : 11u;
  if (KvImmInputStyle == 0) c |= kvImmCmodeRoman;
  if (conversion) *conversion = c;
  if (sentence) *sentence = 8;
  return 1;
}

int kvImmSetConversionStatus(unsigned, unsigned conversion, unsigned) {
  // Katakana needs both low bits: 0x1B gives mode 2 with romaji input, while a low value of 2
  // alone falls to alphanumeric like 0.
  const unsigned mode = conversion & 3u;
  KvImmInputMode = mode == 1 ? 1 : mode == 3 ? 2 : 0;
  KvImmInputStyle = (conversion & kvImmCmodeRoman) ? 0 : 1;
  // The flush takes no arguments, so the new mode and style must be in the shared variables before
  // it is called.
  if (KvImmInitialized) kvAtokFlushConfig();
  return 1;
}

int kvImmNotifyIME(unsigned, unsigned action, unsigned index, unsigned value) {
  if (KvImmInitialized) trace("notify %u %u %u", action, index, value);
  switch (action) {
    case 18: return kvAtokSetCandidate(static_cast<int>(value));
    case 21:
      // With no input in progress the call succeeds without effect, even for an index the switch
      // below would refuse.
      if (!kvAtokIsInput()) return 1;
      switch (index) {
        case 1: kvAtokEditConv(0, 273); break;
        case 2: kvAtokEditConv(0, 263); break;
        case 3:
          // Reverting acts only during a conversion; at other times it still reports success.
          if (kvAtokIsConverting()) kvAtokEditConv(0, 280);
          break;
        case 4: kvAtokEditConv(0, 274); break;
        default: return 0;
      }
      return 1;
    case 22:
      // Stored before the event goes out, so a callback that reads the page start sees the new
      // value. The page size below follows the same order.
      KvImmPageStart = static_cast<s32>(value);
      kvImmSendEvent(5, 0, 447);
      return 1;
    case 23:
      KvImmPageSize = static_cast<s32>(value);
      kvImmSendEvent(5, 0, 447);
      return 1;
    default: return 0;
  }
}

// A toggle key is consumed here and reaches the engine neither as a push nor as a character. Ctrl,
// or Shift together with Alt, prevents the toggle. Any other key may cause both calls, the push
// first, and the engine's results are not passed back.
int kvImmNotifyKeyInput(u8 ascii, u8 kana, u8 code, u8 shift, u8 alt, u8 ctrl) {
  if (KvImmInitialized && !ctrl && !(shift && alt) && keyTogglesEngine(code, alt)) {
    kvImmSetOpenStatus(1, kvImmGetOpenStatus(1) ? 0 : 1);
    return 1;
  }
  if (code) kvImmKeyPushed(code, shift, alt, ctrl);
  if (ascii || kana) kvImmKeyTyped(ascii, kana);
  return 1;
}

int kvImmKeyPushed(u16 code, u8 shift, u8 alt, u8 ctrl) {
  trace("push %u", code);
  return kvAtokKeyPushed(code, shift, alt, ctrl);
}
int kvImmKeyTyped(u8 ascii, u8 kana) {
  trace("type %u %u", ascii, kana);
  return kvAtokKeyTyped(ascii, kana);
}
int kvImmInsertSJIS(u16 letter) { return kvImmInsertSJISDirect(letter); }
int kvImmInsertSJISDirect(u16 letter) {
  trace("insert %u", letter);
  return kvAtokInsertSJISDirect(letter);
}

int kvImmTraceCount() { return g_traceCount; }
// The pointer leads into the live table. Once 64 lines are held, the next traced call shifts the
// text beneath it, so copy a line that must last.
const char* kvImmTrace(int i) { return i >= 0 && i < g_traceCount ? g_trace[i] : ""; }
void kvImmTraceClear() { g_traceCount = 0; }
int kvImmIsInput() { return kvAtokIsInput(); }

int kvImmGetCompositionString(unsigned, unsigned request, void* buffer, int size) {
  if (!KvImmInitialized) return 0;
  int n = 0;
  switch (request) {
    case kvImmCompStr: n = kvAtokCopyText(static_cast<char*>(buffer), size); break;
    case kvImmCompAttr: n = kvAtokCopyAttr(static_cast<u8*>(buffer), size); break;
    case kvImmResultStr: n = kvAtokCopyResult(static_cast<char*>(buffer), size); break;
    // The cursor is returned directly, without the clamp below that turns negative copy results
    // into 0.
    case kvImmCursorPos: return kvAtokGetCursorPos();
    default: return 0;
  }
  return n < 0 ? 0 : n;
}

int kvImmSetCompositionString(unsigned, unsigned, const void*, int, const void*, int) { return 0; }

int kvImmGetCandidateList(unsigned, unsigned index, kvtagCANDIDATELIST* buffer, int size) {
  if (!KvImmInitialized) return 0;
  // A null buffer forces the size to 0, whatever the caller passed.
  return kvAtokGetCandidateList(buffer ? size : 0, static_cast<int>(index), buffer);
}

int kvImmGetCandidateListCount(unsigned, unsigned* size) {
  if (!KvImmInitialized) {
    if (size) *size = 0;
    return 0;
  }
  return kvAtokGetCandidateListCount(size);
}

int kvImmSetPreAnalyze(int on) {
  KvImmPreAnalyze = on ? 1 : 0;
  if (KvImmInitialized) kvAtokFlushConfig();
  return 1;
}

namespace {
// Values other than 0 and 1 are refused with 0, and the previous setting stays.
int option(u8* slot, int value) {
  if (value != 0 && value != 1) return 0;
  *slot = static_cast<u8>(value);
  return 1;
}
}  // namespace

int kvImmSetNumPadWidth(int half) { return option(&KvImmNumPadWidth, half); }
int kvImmSetSpaceWidth(int width) { return option(&KvImmSpaceWidth, width); }
int kvImmSetLRKeyType(int type) { return option(&KvImmLRKeyType, type); }
void kvImmSetNumPadPushed(int pushed) { KvImmNumPadPushed = pushed ? 1 : 0; }

int kvImmGetLearnSize(int i) { return i >= 0 && i < 5 ? kLearnSizes[i] : -1; }

int kvImmGetProperty(unsigned, int index) {
  if (index == 4) return 0x70000;
  if (index == 24) return 3;
  return 0;
}

// ---- word registration ----

int kvImmRegisterWordInit(void* area, int size) {
  // The smallest area accepted holds two records and the dictionary image.
  if (!area || size < 2 * kvAtokRecordBytes + kvAtokUserDicMax) return 0;
  KvImmRegisterWordPtr = static_cast<u8*>(area);
  // Rounds the record part down to whole records: with 96-byte records, 250 bytes left after the
  // image space give 192. The rest of the area is not cleared here.
  KvImmRegisterWordSize = (size - kvAtokUserDicMax) / kvAtokRecordBytes * kvAtokRecordBytes;
  std::memset(KvImmRegisterWordPtr, 0, static_cast<std::size_t>(KvImmRegisterWordSize));
  // Must follow the memset, which would otherwise wipe this mark at the head of the first record.
  std::memcpy(KvImmRegisterWordPtr, "ATOK", 4);
  return 1;
}

void kvImmRegisterWordUninit() {
  KvImmRegisterWordPtr = nullptr;
  KvImmRegisterWordSize = 0;
}

// The engine takes the word before the reading, the reverse of this call. Both are const char*, so
// the compiler would not notice a swap.
int kvImmRegisterWord(unsigned, const char* reading, int style, const char* word) {
  return kvAtokRegisterWord(word, reading, style);
}

int kvImmUnregisterWord(unsigned, const char* reading, int style, const char* word) {
  return kvAtokUnregisterWord(word, reading, style);
}

int kvImmGetRegisterWordStyle(unsigned, int count, void* styles) {
  return kvAtokGetRegisterWordStyle(static_cast<kvAtokWordStyle*>(styles), count);
}

int kvImmEnumRegisterWord(unsigned, int (*callback)(const char*, int, const char*, void*), const char* reading,
                          int style, const char* word, void* data) {
  // Here the order differs again: callback data second, the reading last.
  return kvAtokEnumRegisterWord(callback, data, word, style, reading);
}

int kvImmRegisterWordGetLastError(int i) { return i == 0 || i == 1 ? KvImmRegisterWordLastError[i] : 0; }

int kvImmRegisterWordSetLastError(int i, int code) {
  if (i != 0 && i != 1) return 0;
  KvImmRegisterWordLastError[i] = code;
  return 1;
}

// ---- fixed answers ----

int kvImmIsATOK() { return 1; }
int kvImmIsIME() { return 1; }
int kvImmInstallIME() { return 1; }
int kvImmGetDefaultIMEWnd() { return 1; }
int kvImmCalculateCheckSum() { return 1; }
unsigned kvImmCreateContext() { return 1; }
int kvImmDestroyContext(unsigned) { return 1; }
int kvImmReleaseContext(unsigned) { return 1; }
int kvImmAssociateContext(unsigned) { return 1; }
int kvImmAssociateContextEx(unsigned) { return 1; }
int kvImmGetDescription() { return 0; }
int kvImmGetIMEFileName() { return 0; }
int kvImmGetGuideLine() { return 0; }
int kvImmDisableIME() { return 0; }
void kvImmForgetPhrase() {}

// Goes further than kvImmUninit: the input settings, remembered open status, registration area and
// trace count return to their initial values too.
void kvImmResetForTest() {
  KvImmInitialized = 0;
  KvImmSendEventFunc = nullptr;
  KvImmLastOpenStatus = 0;
  KvImmInputMode = 1;
  KvImmInputStyle = 0;
  KvImmPreAnalyze = 0;
  KvImmNumPadWidth = KvImmSpaceWidth = KvImmLRKeyType = 0;
  KvImmNumPadPushed = 0;
  KvImmPageStart = KvImmPageSize = 0;
  KvImmRegisterWordPtr = nullptr;
  KvImmRegisterWordSize = 0;
  KvImmRegisterWordLastError[0] = KvImmRegisterWordLastError[1] = 0;
  g_traceCount = 0;
  kvAtokResetForTest();
  kvFepResetForTest();
  kvSkbResetForTest();
}
