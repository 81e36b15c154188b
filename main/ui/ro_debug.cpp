/*
 * Keeps the mode word and the parameter text as globals that the functions here change and read. A
 * keyword goes through kKeywords to its bit and on to RoChangeDebug, while RoSetDebugModes
 * replaces the whole word.
 */
#include "main/ui/ro_debug.h"

#include <cstring>

u32 rodbmode = kRoDebugQa;
char rodbparam[kRoDebugParamSize] = "";

namespace {

struct Keyword {
  const char* word;
  u32 bit;
};
constexpr Keyword kKeywords[] = {
    {"normal", kRoDebugNormal},       {"userfile", kRoDebugUserFile},   {"language", kRoDebugLanguage},
    {"atok", kRoDebugAtok},           {"userfill", kRoDebugUserFill},   {"itemcheck", kRoDebugItemCheck},
    {"dictionary", kRoDebugDictionary}, {"qa", kRoDebugQa},            {"localtime", kRoDebugLocalTime},
};

}  // namespace

void RoChangeDebug(int bits) {
  const u32 b = static_cast<u32>(bits);
  if (b == 0) {
    rodbmode = 0;
  } else if (rodbmode & b) {
    // A mixed set is cleared first: with 0x80 set, bits 0x81 leave 0, and the same call again sets
    // both.
    rodbmode &= ~b;
  } else {
    rodbmode |= b;
  }
}

char RoChangeDebugByStr(const char* word) {
  if (!word) return 0;
  for (const Keyword& k : kKeywords) {
    if (std::strcmp(word, k.word) != 0) continue;
    RoChangeDebug(static_cast<int>(k.bit));
    // A parameter must therefore be set after its keyword, not before.
    rodbparam[0] = '\0';
    return 1;
  }
  return 0;
}

void RoChangeDebugParam(const char* text) {
  if (!text) return;
  std::size_t n = 0;
  while (n < kRoDebugParamSize - 1 && text[n]) ++n;
  std::memcpy(rodbparam, text, n);
  rodbparam[n] = '\0';
}

char RoIsDebug(int bits) { return (rodbmode & static_cast<u32>(bits)) != 0 ? 1 : 0; }
int RoGetDebug() { return static_cast<int>(rodbmode); }
char* RoGetDebugParam() { return rodbparam; }
void RoSetDebugModes(u32 modes) { rodbmode = modes; }
