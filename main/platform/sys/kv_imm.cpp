// The input method's calls (minimal until the input-method manager is built: no engine; typed
// characters are decided as they come).
#include "main/platform/sys/kv_imm.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kTextBytes = 450;
constexpr int kListBytes = 8192;
constexpr int kCalls = 64;
constexpr unsigned kDefaultStatus = kvImmCmodeNative | kvImmCmodeFullShape | kvImmCmodeRoman;
constexpr u8 kKanjiKey = 25;
constexpr u16 kEnter = 0x0D, kEscape = 0x1B, kBackspace = 0x08;

struct ImmState {
  bool running = false;
  kvImmCallback callback = nullptr;
  bool open = false;
  unsigned conversion = kDefaultStatus;
  char result[kTextBytes] = {};
  int resultLen = 0;
  char composition[kTextBytes] = {};
  u8 attributes[kTextBytes] = {};
  int compositionLen = 0;
  int cursor = 0;
  u8 list[kListBytes] = {};
  int listLen = 0;
  unsigned pageStart = 0, pageSize = 0;
  char calls[kCalls][32] = {};
  int callCount = 0;
};
ImmState s_imm;

void note(const char* format, unsigned a, unsigned b = 0, unsigned c = 0) {
  if (s_imm.callCount >= kCalls) {
    std::memmove(s_imm.calls[0], s_imm.calls[1], sizeof s_imm.calls - sizeof s_imm.calls[0]);
    s_imm.callCount = kCalls - 1;
  }
  std::snprintf(s_imm.calls[s_imm.callCount++], sizeof s_imm.calls[0], format, a, b, c);
}

void tell(unsigned lparam) {
  if (s_imm.callback) s_imm.callback(5, 0, lparam);
}

// The composition becomes the decided text.
void commit() {
  std::memcpy(s_imm.result, s_imm.composition, static_cast<size_t>(s_imm.compositionLen));
  s_imm.resultLen = s_imm.compositionLen;
  s_imm.compositionLen = 0;
  s_imm.cursor = 0;
  tell(kvImmResultStr);
}

int copyOut(const void* from, int len, void* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int n = len < size ? len : size;
  if (n > 0) std::memcpy(buffer, from, static_cast<size_t>(n));
  return n;
}

}  // namespace

int kvImmInit3(kvImmCallback callback, void*) {
  if (s_imm.running) return 0;
  s_imm.running = true;
  s_imm.callback = callback;
  s_imm.pageStart = s_imm.pageSize = 0;
  return 1;
}

void kvImmUninit() {
  s_imm.running = false;
  s_imm.callback = nullptr;
}

unsigned kvImmGetContext() { return 1; }

int kvImmGetOpenStatus(unsigned) { return s_imm.running && s_imm.open ? 1 : 0; }

int kvImmSetOpenStatus(unsigned, int on) {
  s_imm.open = on != 0;
  if (!s_imm.open) s_imm.compositionLen = 0;
  return s_imm.running ? 1 : 0;
}

int kvImmGetConversionStatus(unsigned, unsigned* conversion, unsigned* sentence) {
  if (conversion) *conversion = s_imm.conversion;
  if (sentence) *sentence = 8;
  return 1;
}

int kvImmSetConversionStatus(unsigned, unsigned conversion, unsigned) {
  s_imm.conversion = (s_imm.conversion & ~(0x03u | kvImmCmodeRoman)) | (conversion & (0x03u | kvImmCmodeRoman));
  return 1;
}

int kvImmNotifyIME(unsigned, unsigned action, unsigned index, unsigned value) {
  if (!s_imm.running || action < 16 || action > 24) return 0;
  note("notify %u %u %u", action, index, value);
  switch (action) {
    case 21:
      if (index == 1 && s_imm.compositionLen > 0) commit();
      if (index == 4) s_imm.compositionLen = 0;
      return 1;
    case 22:
      s_imm.pageStart = value;
      tell(447);
      return 1;
    case 23:
      s_imm.pageSize = value;
      tell(447);
      return 1;
    default: return 0;
  }
}

int kvImmNotifyKeyInput(u8 ascii, u8 kana, u8 code, u8 shift, u8 alt, u8 ctrl) {
  if (s_imm.running && code == kKanjiKey && !shift && !alt && !ctrl) {
    kvImmSetOpenStatus(1, s_imm.open ? 0 : 1);
    return 1;
  }
  if (code) kvImmKeyPushed(code, shift, alt, ctrl);
  if (ascii || kana) kvImmKeyTyped(ascii, kana);
  return 1;
}

int kvImmKeyPushed(u16 code, u8, u8, u8) {
  note("push %u", code);
  if (!s_imm.running || !s_imm.open || s_imm.compositionLen == 0) return 1;
  if (code == kEnter) {
    commit();
  } else if (code == kEscape) {
    s_imm.compositionLen = 0;
    tell(kvImmCompStr | kvImmCompAttr);
  } else if (code == kBackspace) {
    --s_imm.compositionLen;
    if (s_imm.cursor > s_imm.compositionLen) s_imm.cursor = s_imm.compositionLen;
    tell(kvImmCompStr | kvImmCompAttr);
  }
  return 1;
}

int kvImmKeyTyped(u8 ascii, u8 kana) {
  note("type %u %u", ascii, kana);
  if (!s_imm.running || !s_imm.open) return 1;
  const u8 c = (s_imm.conversion & kvImmCmodeRoman) || !kana ? ascii : kana;
  if (!c) return 1;
  if (s_imm.compositionLen > 0) {
    // A composition handed in takes the character.
    if (s_imm.compositionLen + 1 > kTextBytes) return 1;
    s_imm.attributes[s_imm.compositionLen] = 0;
    s_imm.composition[s_imm.compositionLen++] = static_cast<char>(c);
    s_imm.cursor = s_imm.compositionLen;
    tell(kvImmCompStr | kvImmCompAttr);
    return 1;
  }
  s_imm.result[0] = static_cast<char>(c);
  s_imm.resultLen = 1;
  tell(kvImmResultStr);
  return 1;
}

int kvImmGetCompositionString(unsigned, unsigned request, void* buffer, int size) {
  if (!s_imm.running) return 0;
  switch (request) {
    case kvImmCompStr: return copyOut(s_imm.composition, s_imm.compositionLen, buffer, size);
    case kvImmCompAttr: return copyOut(s_imm.attributes, s_imm.compositionLen, buffer, size);
    case kvImmResultStr: return copyOut(s_imm.result, s_imm.resultLen, buffer, size);
    case kvImmCursorPos: return s_imm.cursor;
    default: return 0;
  }
}

int kvImmSetCompositionString(unsigned, unsigned, const void*, int, const void*, int) { return 0; }

int kvImmGetCandidateList(unsigned, unsigned, kvtagCANDIDATELIST* buffer, int size) {
  if (!s_imm.running || s_imm.listLen == 0) return 0;
  if (!buffer && size == 0) return s_imm.listLen;
  return copyOut(s_imm.list, s_imm.listLen, buffer, size);
}

int kvImmGetCandidateListCount(unsigned, unsigned* count) {
  unsigned n = 0;
  if (s_imm.listLen >= kvImmCandidateHeadBytes) std::memcpy(&n, s_imm.list + 8, 4);
  if (count) *count = n;
  return 1;
}

int kvImmInsertSJISDirect(u16 letter) {
  note("insert %u", letter);
  if (!s_imm.running || s_imm.compositionLen + 2 > kTextBytes) return 0;
  s_imm.composition[s_imm.compositionLen] = static_cast<char>(letter & 0xFF);
  s_imm.composition[s_imm.compositionLen + 1] = static_cast<char>(letter >> 8);
  s_imm.attributes[s_imm.compositionLen] = s_imm.attributes[s_imm.compositionLen + 1] = 0;
  s_imm.compositionLen += 2;
  s_imm.cursor = s_imm.compositionLen;
  tell(kvImmCompStr | kvImmCompAttr);
  return 1;
}

void kvImmStandinFeedComposition(const char* text, const u8* attributes, int cursor) {
  const int n = text ? static_cast<int>(strnlen(text, kTextBytes)) : 0;
  if (n > 0) std::memcpy(s_imm.composition, text, static_cast<size_t>(n));
  std::memset(s_imm.attributes, 0, sizeof s_imm.attributes);
  if (attributes && n > 0) std::memcpy(s_imm.attributes, attributes, static_cast<size_t>(n));
  s_imm.compositionLen = n;
  s_imm.cursor = cursor < 0 ? 0 : cursor > n ? n : cursor;
  tell(kvImmCompStr | kvImmCompAttr);
}

void kvImmStandinFeedCandidates(const void* record, int size) {
  s_imm.listLen = record && size > 0 ? (size < kListBytes ? size : kListBytes) : 0;
  if (s_imm.listLen) std::memcpy(s_imm.list, record, static_cast<size_t>(s_imm.listLen));
}

int kvImmStandinCallCount() { return s_imm.callCount; }
const char* kvImmStandinCall(int i) { return i >= 0 && i < s_imm.callCount ? s_imm.calls[i] : ""; }

void kvImmStandinClearCalls() { s_imm.callCount = 0; }

void kvImmStandinReset() { s_imm = ImmState{}; }
