#include "main/platform/sys/kv_fep.h"

#include "main/platform/sys/kv_imm.h"

int kvFepKatakanaToFullshape(const char* source, char* destination, int size) {
  if (!destination || size <= 0) return 0;
  int o = 0, converted = 0;
  for (const char* p = source; p && *p; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (o + 1 > size - 1) break;
      destination[o++] = static_cast<char>(c);
      continue;
    }
    if (o + 2 > size - 1) break;
    destination[o++] = static_cast<char>(0x85);
    destination[o++] = static_cast<char>(c < 0xC0 ? (c == 0xBF ? 0x80 : c - 0x40) : c - 0x21);
    ++converted;
  }
  destination[o] = '\0';
  return converted;
}

namespace {

int g_convertShortCut = 28;

// Domain names of ours for the service's mail addresses.
constexpr const char* kAddressStrings[32] = {
    "tzvm.test",         "mail.tzvm.test",    "ml.tzvm.test",       "support.tzvm.test",
    "play.tzvm.test",    "lobby.tzvm.test",   "world.tzvm.test",    "news.tzvm.test",
    "tzvm.example",      "mail.tzvm.example", "users.tzvm.example", "help.tzvm.example",
    "example.com",       "example.net",       "example.org",        "mail.example.com",
    "mail.example.net",  "mail.example.org",  "mobile.example.com", "mobile.example.net",
    "home.example.com",  "home.example.net",  "box.example.com",    "box.example.net",
    "post.example.org",  "web.example.org",   "net.example.jp",     "mail.example.jp",
    "mobile.example.jp", "home.example.jp",   "box.example.jp",     "post.example.jp",
};

}  // namespace

int kvFepGetConversionStatus(unsigned context) {
  if (!kvImmGetOpenStatus(context)) return 3;
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(context, &conversion, &sentence);
  if ((conversion & 3u) == 3u) return 1;
  return (conversion & 1u) ? 0 : 2;
}

int kvFepSetConversionStatus(unsigned context, int kind) {
  unsigned conversion = 0, sentence = 0;
  kvImmGetConversionStatus(context, &conversion, &sentence);
  const unsigned roman = conversion & kvImmCmodeRoman;
  switch (kind) {
    case 0: kvImmSetConversionStatus(context, 9u | roman, sentence); break;
    case 1: kvImmSetConversionStatus(context, 11u | roman, sentence); break;
    case 2: kvImmSetConversionStatus(context, 8u | roman, sentence); break;
    default: kvImmSetOpenStatus(context, 0); return 1;
  }
  kvImmSetOpenStatus(context, 1);
  return 1;
}

int kvFepSetOptionValue(unsigned context, int option, int value) {
  if (value != 0 && value != 1 && option != 2) return 0;
  switch (option) {
    case 0: return kvImmSetNumPadWidth(value);
    case 1: {
      unsigned conversion = 0, sentence = 0;
      kvImmGetConversionStatus(context, &conversion, &sentence);
      conversion = value == 0 ? conversion | kvImmCmodeRoman : conversion & ~kvImmCmodeRoman;
      return kvImmSetConversionStatus(context, conversion, sentence);
    }
    case 2:
      if (value < 0 || value > 3) return 0;
      return kvFepSetConversionStatus(context, value);
    case 3: return kvImmSetSpaceWidth(value);
    case 4: return kvImmSetLRKeyType(value);
    case 5: g_convertShortCut = value == 0 ? 28 : 116; return 1;
    case 6: return kvImmSetPreAnalyze(value == 0 ? 1 : 0);
    default: return 0;
  }
}

int kvFepGetConvertShortCut() { return g_convertShortCut; }

u16 kvFepSjisCountUp(u16 code) {
  if (code == 0x9FFC) return 0xE040;
  if (code == 0x9872) return 0x989F;
  const u8 lead = static_cast<u8>(code >> 8), trail = static_cast<u8>(code & 0xFF);
  if (trail == 0xFC) return static_cast<u16>((lead + 1) << 8 | 0x40);
  if (trail == 0x7E) return static_cast<u16>(lead << 8 | 0x80);
  return static_cast<u16>(code + 1);
}

int kvFepGetAddressStringsCount() { return 32; }

const char* kvFepGetAddressStringsPointer(int i) { return i >= 0 && i < 32 ? kAddressStrings[i] : nullptr; }

void kvFepResetForTest() { g_convertShortCut = 28; }
