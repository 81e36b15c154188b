#include "main/text/nu_common.h"

#include <cstring>

#include "console/ee/ee.h"
#include "main/core/mcb.h"

int NuGetLetterType(unsigned char c) {
  if (c == 0xFD) return 3;
  if (c == 0x7F) return 2;
  if (c == 0) return 0;
  if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) return 1;
  return 0;
}

int NuGetLetterByte(unsigned char c) {
  if (c == 0xFD) return 6;
  if (c == 0x7F) return 2;
  if (c == 0) return 0;
  if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) return 2;
  return 1;
}

int NuGetBeforeLetterByte(const char* buffer, int, int cursorPos) {
  if (!buffer || cursorPos <= 0) return 0;
  int pos = 0, last = 0;
  while (pos < cursorPos) {
    int n = NuGetLetterByte(static_cast<unsigned char>(buffer[pos]));
    if (n == 0) return 0;
    // A unit cut short by the end of the text ends there.
    for (int k = 1; k < n; ++k)
      if (buffer[pos + k] == '\0') {
        n = k;
        break;
      }
    last = n;
    pos += n;
  }
  return last;
}

int NuCopyString(const char* srcString, char* destBuffer, int destBufferLen) {
  if (!srcString || !destBuffer) return 0;
  int i = 0;
  while (i + 1 < destBufferLen) {
    const auto c = static_cast<unsigned char>(srcString[i]);
    if ((c >= 0x80 && c <= 0x9F) || c >= 0xE0) {
      if (i + 2 >= destBufferLen) break;
      destBuffer[i] = srcString[i];
      destBuffer[i + 1] = srcString[i + 1];
      i += 2;
    } else {
      destBuffer[i] = srcString[i];
      ++i;
    }
  }
  return i;
}

int NuMemcpy(char* destBuffer, const char* srcBuffer, int byteNum) {
  if (!destBuffer || !srcBuffer) return 1;
  if (byteNum < 0) return 2;
  std::memcpy(destBuffer, srcBuffer, static_cast<size_t>(byteNum));
  return 0;
}

namespace {

constexpr char kCode = 0x7F;
constexpr auto kCursor = static_cast<char>(0xFF);
constexpr auto kMarker = static_cast<char>(0xFE);
constexpr int kNormalColour = 100, kLastColour = 119;

// Units of a display string: a code and a 2-byte character take 2 bytes (never past len).
int unitAt(const char* t, int pos, int len) {
  const auto c = static_cast<unsigned char>(t[pos]);
  const int n = (c == 0x7F || (c >= 0x80 && c <= 0x9F) || c >= 0xE0) ? 2 : 1;
  return pos + n > len ? len - pos : n;
}
// The start of the unit in front of pos (0 at 0).
int unitBefore(const char* t, int pos, int len) {
  int p = 0, last = 0;
  while (p < pos && p < len) {
    last = p;
    p += unitAt(t, p, len);
  }
  return pos <= 0 ? 0 : last;
}
bool onBoundary(const char* t, int pos, int len) {
  int p = 0;
  while (p < pos) p += unitAt(t, p, len);
  return p == pos;
}
bool isCode(const char* t, int pos, int len, char code) {
  return pos + 1 < len && t[pos] == kCode && t[pos + 1] == code;
}
// The first cursor code (0x7F 0xFF, or 0x7F 0xFE with either) from byte `from` on; -1 for none.
int findCode(const char* t, int from, int len, bool markerToo) {
  for (int p = from; p < len; p += unitAt(t, p, len))
    if (isCode(t, p, len, kCursor) || (markerToo && isCode(t, p, len, kMarker))) return p;
  return -1;
}
int findMarker(const char* t, int len) {
  for (int p = 0; p < len; p += unitAt(t, p, len))
    if (isCode(t, p, len, kMarker)) return p;
  return -1;
}

}  // namespace

int NuDisplayStringDrawArea(const char* text, int textLen, char* buffer, int bufferLen, int fieldLength,
                            int* drawPointPtr) {
  if (!text || !buffer || !drawPointPtr || textLen < 0) return -1;
  int dp = *drawPointPtr;
  if (dp < 0 || dp >= textLen) dp = 0;
  if (static_cast<int>(strnlen(text, static_cast<size_t>(textLen) + 1)) != textLen) {
    *drawPointPtr = 0;
    return -1;
  }
  const int len = textLen;
  int first = findCode(text, 0, len, true);
  int second = -1;
  if (first < 0) {
    first = len;
    if (!(len + 2 < bufferLen - 1)) {
      *drawPointPtr = dp;
      return -1;
    }
  } else {
    second = findCode(text, first + 2, len, false);
  }
  const int marker = findMarker(text, len);
  const int candidate = marker >= 0 ? marker : first;

  if (first < dp)
    dp = 0;
  else if (!onBoundary(text, dp, len))
    dp -= 1;

  // The last cursor stays in view: drop units from the front of [dp, last cursor) + cursor
  // (the cursor appended for the measure is a code: it takes no room). A text without cursor
  // codes keeps its draw point and is only cut at the right edge.
  const bool withCursor = first < len;
  const int last = second >= 0 ? second : first;
  while (withCursor && dp < last && nuGetStringWidthN(text + dp, last - dp) > fieldLength)
    dp += unitAt(text, dp, len);
  if (withCursor && first < dp) {
    for (int i = 0; i < 5 && dp > 0; ++i) dp = unitBefore(text, dp, len);
    while (first < dp && dp > 0) dp = unitBefore(text, dp, len);
  }

  // The shown part: from the draw point, cut at the right edge on a unit.
  int end = len;
  while (end > dp && nuGetStringWidthN(text + dp, end - dp) > fieldLength) end = unitBefore(text, end, len);

  int colour = kNormalColour;
  for (int p = 0; p <= dp && p < len; p += unitAt(text, p, len))
    if (text[p] == kCode && p + 1 < len) {
      const auto c = static_cast<unsigned char>(text[p + 1]);
      if (c >= kNormalColour && c <= kLastColour) colour = c;
    }
  const bool withMarker = candidate < dp;
  const int shown = end - dp;
  const int total = 2 + (withMarker ? 2 : 0) + shown;
  if (total + 1 > bufferLen) {
    *drawPointPtr = dp;
    return -1;
  }
  int o = 0;
  buffer[o++] = kCode;
  buffer[o++] = static_cast<char>(colour);
  if (withMarker) {
    buffer[o++] = kCode;
    buffer[o++] = kMarker;
  }
  std::memcpy(buffer + o, text + dp, static_cast<size_t>(shown));
  o += shown;
  buffer[o] = '\0';
  *drawPointPtr = dp;
  return o;
}

void nuGetMem(char** ptr, int byteNum, const char* message) {
  if (!ptr) return;
  void* p = byteNum >= 0 ? QeGetMem(static_cast<u32>(byteNum), MEM_WORK, message) : nullptr;
  if (!p) {
    *ptr = nullptr;
    scePrintf("Memory ga nakatta... T_T\n");
    return;
  }
  std::memset(p, 0, static_cast<size_t>(byteNum));
  *ptr = static_cast<char*>(p);
}

void nuFree(void* ptr) {
  if (ptr) QeFreeMem(ptr);
}

void NuReport(const char* string) {
  if (string) scePrintf("%s", string);
}
