// The UTF-7 and UTF-8 slots of the character-set tables, over the platform's conversions.
#include <cstring>

#include "main/platform/mail/mime/mime_internal.h"
#include "main/platform/mail/mime/mime_unicode.h"

namespace {

inline bool base64Letter(u8 c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

int giveOut(char** result, char* s) {
  R3MA_MIME_String_DisposeEx(result);
  *result = s;
  return s ? static_cast<int>(std::strlen(s)) : -1;
}

}  // namespace

int utf8tosjis(char** result, R3MA_MIME_DecodeState* state) {
  const char* t = state && state->text ? state->text : "";
  const int n = static_cast<int>(std::strlen(t));
  char* out = R3MA_MIME_String__Create0(n * 3 + 1);
  if (!out) return giveOut(result, nullptr), 0;
  const int used = r3ma::sjisFromUtf8(t, out);
  giveOut(result, out);
  return used < 0 ? 0 : used > n ? n : used;
}

int sjistoutf8(char** result, const char* text) {
  const char* t = text ? text : "";
  char* out = R3MA_MIME_String__Create0(static_cast<int>(std::strlen(t)) * 3 + 1);
  if (!out) return giveOut(result, nullptr);
  r3ma::utf8FromSjis(t, out);
  return giveOut(result, out);
}

// A line that ends inside a base64 run ("+" without its closing "-") is converted up to a
// multiple of eight letters after the "+" (whole 16-bit units); the rest waits, and the next
// line is given a leading "+" to go on with the run.
int utf7tosjis(char** result, R3MA_MIME_DecodeState* state) {
  const char* t = state && state->text ? state->text : "";
  const int n = static_cast<int>(std::strlen(t));
  const bool inRun = state && state->mode == 1;
  char* work = R3MA_MIME_String__Create0(n + 2);
  if (!work) return giveOut(result, nullptr), 0;
  int w = 0;
  if (inRun) work[w++] = '+';
  std::memcpy(work + w, t, static_cast<std::size_t>(n));
  work[w + n] = 0;
  // Where the last run starts, when the text ends inside it.
  int runStart = -1;
  for (int i = 0; i < w + n; ++i) {
    if (runStart < 0) {
      if (work[i] == '+' && work[i + 1] == '-')
        ++i;  // "+-" is a plus sign
      else if (work[i] == '+')
        runStart = i;
    } else if (!base64Letter(static_cast<u8>(work[i]))) {
      runStart = -1;  // the run ends (a "-" that ends it is the converter's to drop)
    }
  }
  int used = n;
  if (runStart >= 0) {
    const int letters = w + n - runStart - 1;
    const int keep = runStart + 1 + letters / 8 * 8;
    used = keep - w;
    if (used < 0) used = 0;
    work[keep] = 0;
  }
  if (state) state->mode = runStart >= 0 ? 1 : 0;
  char* out = R3MA_MIME_String__Create0((w + n) * 8 + 1);
  if (!out) {
    R3MA_MIME_String__Delete(work);
    return giveOut(result, nullptr), 0;
  }
  r3ma::sjisFromUtf7(work, out);
  R3MA_MIME_String__Delete(work);
  giveOut(result, out);
  return used;
}

int sjistoutf7(char** result, const char* text) {
  const char* t = text ? text : "";
  char* out = R3MA_MIME_String__Create0(static_cast<int>(std::strlen(t)) * 8 + 1);
  if (!out) return giveOut(result, nullptr);
  r3ma::utf7FromSjis(t, out);
  return giveOut(result, out);
}
