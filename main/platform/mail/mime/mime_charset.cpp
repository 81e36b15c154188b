// The MIME library's character sets: the two tables by language, their converters between
// local text and ISO-2022-JP, ISO-8859-1, ISO-8859-15 and US-ASCII, the header-word splitters,
// the look-up and the guess, the set-up by language and the code conversions of JIS X 0208,
// Shift-JIS and EUC-JP.
#include <cstring>

#include "main/platform/mail/mime/mime_internal.h"
#include "main/platform/mail/mime/mime_unicode.h"
#include "main/platform/sys/kv_platform.h"

namespace {

// Converts mail text between local Shift-JIS text and the character sets of a table, and picks the
// table entry for a text. Set-up by language points charsets and gMailerConfig at one of two
// seven-entry tables; look-up and guess walk that table in order, and the entry they give supplies
// the converters and the splitter as function pointers. A converter to local text returns how many
// input bytes it used, one to mail text how many bytes it wrote. The tables are writable and
// shared, so set-up comes before the Unicode switch and pointers to entries see later changes.
constexpr u8 kEsc = 0x1B;

char* give(char** result, char* s) {
  R3MA_MIME_String_DisposeEx(result);
  *result = s;
  return s;
}

}  // namespace

// ---- the tables ----------------------------------------------------------------------------------

#define R3MA_EMPTY_SLOT(cls) {"", 0, nopex, nop, GuessNop, SplitNop, cls}
#define R3MA_ISO2022JP {"ISO-2022-JP", 'B', ISO2022JPtoLOCAL, LOCALtoISO2022JP, GuessISO2022JP, SplitISO2022JP, 0}
#define R3MA_ISO8859_1 {"ISO-8859-1", 'B', ISO8859_1toLOCAL, LOCALtoISO8859_1, GuessISO8859_1, SplitNop, 1}
#define R3MA_ISO8859_15 {"ISO-8859-15", 'B', ISO8859_15toLOCAL, LOCALtoISO8859_15, GuessISO8859_15, SplitNop, 1}
#define R3MA_US_ASCII {"US-ASCII", 0, nopex, nop, GuessNop, SplitNop, 1}
#define R3MA_LAST {nullptr, 0, nopex, nop, GuessNop, SplitNop, -1}

// Order is priority, as look-up and guess take the first match. Slots 1 and 2 are where
// kvorbilaneinnersetunicode writes UTF-7 and UTF-8, and the nameless last entry answers a search
// without a match.
R3MA_Charset charsets_JPN[7] = {R3MA_ISO2022JP, R3MA_EMPTY_SLOT(0), R3MA_EMPTY_SLOT(0), R3MA_ISO8859_1,
                                R3MA_ISO8859_15, R3MA_US_ASCII, R3MA_LAST};
R3MA_Charset charsets_USA[7] = {R3MA_ISO8859_1, R3MA_EMPTY_SLOT(0), R3MA_EMPTY_SLOT(0), R3MA_ISO8859_15,
                                R3MA_ISO2022JP, R3MA_US_ASCII, R3MA_LAST};
R3MA_Charset* charsets = nullptr;
const R3MA_Charset* defaultcharset = nullptr;

namespace {
const R3MA_Charset kUtf7 = {"utf-7", 'B', utf7tosjis, sjistoutf7, Guessutf7, SplitNop, 127};
const R3MA_Charset kUtf8 = {"utf-8", 'B', utf8tosjis, sjistoutf8, Guessutf8, splitutf8, 127};
// Slots switched off get class 1 where the starting tables give them 0; resetCharsets brings the 0
// back.
const R3MA_Charset kEmptyOff = R3MA_EMPTY_SLOT(1);
}  // namespace

// The changes are swaps, so the table undoes itself: 0xA4 gives 0x80 and 0x80 gives 0xA4. The
// exception is 0x00, whose value 0x05 also belongs to 0x05.
const u8 ISO8859_15table[256] = {
    // 0x00 gives 0x05; eight pairs trade places; every other byte is itself.
#define R3MA_ROW(b) b, b + 1, b + 2, b + 3, b + 4, b + 5, b + 6, b + 7, b + 8, b + 9, b + 10, b + 11, b + 12, b + 13, b + 14, b + 15
    0x05, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
    R3MA_ROW(0x10), R3MA_ROW(0x20), R3MA_ROW(0x30), R3MA_ROW(0x40), R3MA_ROW(0x50), R3MA_ROW(0x60), R3MA_ROW(0x70),
    0xA4, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88, 0x89, 0xA6, 0x8B, 0xBC, 0x8D, 0xB4, 0x8F,
    0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xA8, 0x9B, 0xBD, 0x9D, 0xB8, 0xBE,
    0xA0, 0xA1, 0xA2, 0xA3, 0x80, 0xA5, 0x8A, 0xA7, 0x9A, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF,
    0xB0, 0xB1, 0xB2, 0xB3, 0x8E, 0xB5, 0xB6, 0xB7, 0x9E, 0xB9, 0xBA, 0xBB, 0x8C, 0x9C, 0x9F, 0xBF,
    R3MA_ROW(0xC0), R3MA_ROW(0xD0), R3MA_ROW(0xE0), R3MA_ROW(0xF0),
#undef R3MA_ROW
};

// ---- set-up ------------------------------------------------------------------------------------------

R3MA_MailerConfig* __kvmimeinitMimeLib(int languageCode) {
  // Code 0 is Japanese and every other code takes the table that starts with ISO-8859-1.
  // defaultcharset is left as it was, so a default from the new table is set after this call.
  const bool japanese = languageCode == 0;
  charsets = japanese ? charsets_JPN : charsets_USA;
  gMailerConfig.defaultContentType = defaultcontentslist[japanese ? 0 : 1];
  gMailerConfig.charsetCount = 7;
  gMailerConfig.charsets = charsets;
  return &gMailerConfig;
}

R3MA_MailerConfig* kvmimeinitMimeLib() { return __kvmimeinitMimeLib(kvLanguageGetCurrentCode()); }

int kvmimelibsetdefaultcharsethandler(const char* name) {
  const R3MA_Charset* e = nullptr;
  R3MA_Config_Lookup_Charset(name ? name : "", &e);
  defaultcharset = e;
  return 0;
}

void kvorbilaneinnersetunicode(int on) {
  // Before set-up there is no table and the call does nothing. Later it writes into the language's
  // own array, so the choice outlasts another set-up.
  if (!charsets) return;
  charsets[1] = on ? kUtf7 : kEmptyOff;
  charsets[2] = on ? kUtf8 : kEmptyOff;
}

void r3ma::resetCharsets() {
  // The live arrays may have been changed by the Unicode switch, so their starting contents are
  // built afresh and copied over them; pointers into the tables stay valid.
  const R3MA_Charset jpn[7] = {R3MA_ISO2022JP, R3MA_EMPTY_SLOT(0), R3MA_EMPTY_SLOT(0), R3MA_ISO8859_1,
                               R3MA_ISO8859_15, R3MA_US_ASCII, R3MA_LAST};
  const R3MA_Charset usa[7] = {R3MA_ISO8859_1, R3MA_EMPTY_SLOT(0), R3MA_EMPTY_SLOT(0), R3MA_ISO8859_15,
                               R3MA_ISO2022JP, R3MA_US_ASCII, R3MA_LAST};
  std::memcpy(charsets_JPN, jpn, sizeof jpn);
  std::memcpy(charsets_USA, usa, sizeof usa);
  charsets = nullptr;
  defaultcharset = nullptr;
}

#undef R3MA_EMPTY_SLOT
#undef R3MA_ISO2022JP
#undef R3MA_ISO8859_1
#undef R3MA_ISO8859_15
#undef R3MA_US_ASCII
#undef R3MA_LAST

// ---- look-up and guess ----------------------------------------------------------------------------

namespace {
inline bool alnum(u8 c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
}  // namespace

namespace {

// The first of the entries 0 to count - 2 that `matches`, else the last; null with no table.
template <class Matches>
const R3MA_Charset* firstEntry(Matches matches) {
  const int count = gMailerConfig.charsetCount;
  R3MA_Charset* table = gMailerConfig.charsets;
  if (!table || count <= 0) return nullptr;
  for (int i = 0; i + 1 < count; ++i)
    if (matches(table[i])) return &table[i];
  return &table[count - 1];
}

}  // namespace

int R3MA_Config_Lookup_Charset(const char* name, const R3MA_Charset** entry) {
  const char* n = name ? name : "";
  // The entry's name may stand anywhere in the given text, but no letter or digit may follow it.
  // In the USA table this keeps "ISO-8859-15" from stopping at ISO-8859-1: a 5 follows the match,
  // so the search goes on to slot 3.
  const R3MA_Charset* found = firstEntry([n](const R3MA_Charset& e) {
    if (!e.name) return false;
    const char* at = wave_strstr_nocase(n, e.name);
    return at && !alnum(static_cast<u8>(at[std::strlen(e.name)]));
  });
  if (entry) *entry = found;
  return 0;
}

int R3MA_Config_Guess_Charset(const char* text, const R3MA_Charset** entry) {
  const char* t = text ? text : "";
  // The 8-bit tests are alike, so text with a byte from 0x80 up takes entry 0. Pure 7-bit text
  // takes the first entry with GuessNop: slot 1 while the Unicode slots are empty, US-ASCII once
  // they are filled.
  const R3MA_Charset* found = firstEntry([t](const R3MA_Charset& e) { return e.guess && e.guess(t); });
  if (entry) *entry = found;
  return 0;
}

int R3MA_MIME_charset_to_local(R3MA_MIME_Context* context, char** result, R3MA_MIME_DecodeState* state) {
  const R3MA_Charset* cs = context ? context->charset : nullptr;
  return cs && cs->toLocal ? cs->toLocal(result, state) : nopex(result, state);
}

int R3MA_MIME_charset_to_mime(R3MA_MIME_Context* context, char** result, const char* text) {
  const R3MA_Charset* cs = context ? context->charset : nullptr;
  return cs && cs->toMime ? cs->toMime(result, text) : nop(result, text);
}

// ---- no conversion ------------------------------------------------------------------------------------

int nopex(char** result, R3MA_MIME_DecodeState* state) {
  const char* t = state && state->text ? state->text : "";
  const int n = static_cast<int>(std::strlen(t));
  give(result, r3ma::bytes(t, n));
  // This counts input used, so it is n even if the copy failed; nop returns -1 then, as its number
  // is the output's length.
  return n;
}

int nop(char** result, const char* text) {
  const char* t = text ? text : "";
  const int n = static_cast<int>(std::strlen(t));
  return give(result, r3ma::bytes(t, n)) ? n : -1;
}

int GuessNop(const char*) { return 1; }

namespace {
int any8bit(const char* text) {
  for (const u8* p = reinterpret_cast<const u8*>(text); *p; ++p)
    if (*p >= 0x80) return 1;
  return 0;
}
}  // namespace

// ISO-2022-JP is itself a 7-bit code, so the test looks for local text that needs converting, not
// for text already in this code.
int GuessISO2022JP(const char* text) { return any8bit(text); }
int GuessISO8859_1(const char* text) { return any8bit(text); }
int GuessISO8859_15(const char* text) { return any8bit(text); }
int Guessutf7(const char*) { return 0; }
int Guessutf8(const char*) { return 0; }

// The sense is the reverse of the guess functions: 0 means plain 7-bit text, -1 that it needs a
// character set.
int guessusascii(const char* text) { return any8bit(text ? text : "") ? -1 : 0; }

int kv_checkheadertoken(const char* text, int length) {
  for (int i = 0; i < length; ++i)
    if (static_cast<u8>(text[i]) >= 0x80) return 0;
  return 1;
}

// Gives 0 for an empty range or blanks alone. CR and LF count as text, so R3MA_MIME_header_decode
// keeps a line end between two encoded words.
int _checknextstr(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (*p != ' ' && *p != '\t') return 1;
  return 0;
}

// ---- JIS X 0208, Shift-JIS, EUC-JP ------------------------------------------------------------------

int issjislead(u8 c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
int isx201kana(u8 c) { return c >= 0xA1 && c <= 0xDF; }
int iseuclead(u8 c) { return c == 0x8E || (c >= 0xA1 && c <= 0xFE); }

// Two JIS rows share one lead byte: odd rows take trail bytes up to 0x9E, even rows those from
// 0x9F. 0x2422 gives lead 0x12 + 0x70 = 0x82 and trail 0x22 + 0x7E = 0xA0. From row 0x5F the lead
// jumps to 0xE0, past the half-width katakana, and in odd rows the larger offset from 0x60 on
// skips trail byte 0x7F.
u16 jis2sjis(u16 jis) {
  const u32 j1 = jis >> 8, j2 = jis & 0xFF;
  const u32 s1 = ((j1 + 1) >> 1) + (j1 <= 0x5E ? 0x70 : 0xB0);
  const u32 s2 = j2 + ((j1 & 1) ? (j2 >= 0x60 ? 0x20 : 0x1F) : 0x7E);
  return static_cast<u16>((s1 << 8) | (s2 & 0xFF));
}

u16 sjis2jis(u16 sjis) {
  const u32 s1 = sjis >> 8, s2 = sjis & 0xFF;
  if (s1 >= 0xF0) return sjis;  // the user-defined rows have no JIS form
  // Reverses jis2sjis: 0x8140 gives 0x11 here, its trail below 0x9F picks the odd row 0x21, and
  // 0x40 - 0x1F = 0x21, so the result is 0x2121.
  const u32 row = s1 - (s1 >= 0xE0 ? 0xB0 : 0x70);
  if (s2 < 0x9F) return static_cast<u16>(((row * 2 - 1) << 8) | (s2 - (s2 >= 0x80 ? 0x20 : 0x1F)));
  return static_cast<u16>(((row * 2) << 8) | (s2 - 0x7E));
}

u16 jis2euc(u16 jis) { return static_cast<u16>(jis | 0x8080); }
u16 euc2jis(u16 euc) { return static_cast<u16>(euc & 0x7F7F); }

u16 sjis2euc(u16 sjis) {
  // Half-width katakana is one byte in Shift-JIS but needs the prefix 0x8E in EUC-JP: 0xB1 becomes
  // 0x8EB1.
  if (sjis < 0x100) return isx201kana(static_cast<u8>(sjis)) ? static_cast<u16>(0x8E00 | sjis) : sjis;
  return jis2euc(sjis2jis(sjis));
}

u16 euc2sjis(u16 euc) {
  if ((euc >> 8) == 0x8E) return euc & 0xFF;  // SS2: half-width katakana
  if (euc < 0x100) return euc;
  return jis2sjis(euc2jis(euc));
}

// ---- ISO-2022-JP -----------------------------------------------------------------------------------------

int ISO2022JPtoLOCAL(char** result, R3MA_MIME_DecodeState* state) {
  const u8* t = reinterpret_cast<const u8*>(state && state->text ? state->text : "");
  const int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(t)));
  // Mode 0 is ASCII, 1 the Roman set, 3 and 4 the two-byte sets. It comes from the state and is
  // stored back after the loop.
  int mode = state ? state->mode : 0;
  char* out = R3MA_MIME_String__Create0(n + 1);
  if (!out) {
    give(result, nullptr);
    return 0;
  }
  int o = 0, i = 0;
  while (i < n) {
    const u8 c = t[i];
    if (c == kEsc) {
      if (i + 2 >= n) break;  // cut off: waits for the next line
      const u8 a = t[i + 1], b = t[i + 2];
      if (a == '(' && b == 'B') {
        mode = 0;
      } else if (a == '(' && b == 'J') {
        mode = 1;
      } else if (a == '$' && b == '@') {
        mode = 3;
      } else if (a == '$' && b == 'B') {
        mode = 4;
      } else {
        out[o++] = static_cast<char>(c);
        ++i;
        continue;
      }
      i += 3;
      continue;
    }
    // Two-byte text: pairs of 0x21-0x7E; line ends and other controls stay single bytes, so a
    // line that ends in this state keeps its CR LF and the state goes on on the next line.
    if ((mode == 3 || mode == 4) && c >= 0x21 && c <= 0x7E) {
      if (i + 1 >= n) break;  // an odd last byte waits for the next line
      const u8 d = t[i + 1];
      // If the second byte is out of range, the first goes out alone and the second is looked at
      // afresh, so a line end or an escape is not taken as half a character.
      if (d >= 0x21 && d <= 0x7E) {
        const u16 s = jis2sjis(static_cast<u16>((c << 8) | d));
        out[o++] = static_cast<char>(s >> 8);
        out[o++] = static_cast<char>(s & 0xFF);
        i += 2;
        continue;
      }
    }
    out[o++] = static_cast<char>(c);
    ++i;
  }
  out[o] = 0;
  if (state) state->mode = mode;
  r3ma::replaceUnshowable(out);
  give(result, out);
  // This can be less than n: with an escape cut off at byte 8 of 10 it is 8, and the last two
  // bytes are still to be converted.
  return i;
}

int LOCALtoISO2022JP(char** result, const char* text) {
  const u8* t = reinterpret_cast<const u8*>(text ? text : "");
  const int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(t)));
  // At worst an escape before and after every character.
  char* out = R3MA_MIME_String__Create0(n * 4 + 4);
  if (!out) return give(result, nullptr), -1;
  int o = 0;
  bool two = false;
  auto esc = [&](char a, char b) {
    out[o++] = static_cast<char>(kEsc);
    out[o++] = a;
    out[o++] = b;
  };
  for (int i = 0; i < n; ++i) {
    const u8 c = t[i];
    if (issjislead(c) && i + 1 < n) {
      // Escapes are written where the width changes, not per character: 0x82 0xA0 0x41 becomes ESC
      // $ B, 0x24 0x22, ESC ( B, 0x41.
      if (!two) esc('$', 'B');
      two = true;
      const u16 j = sjis2jis(static_cast<u16>((c << 8) | t[i + 1]));
      out[o++] = static_cast<char>(j >> 8);
      out[o++] = static_cast<char>(j & 0xFF);
      ++i;
      continue;
    }
    if (two) esc('(', 'B');
    two = false;
    out[o++] = static_cast<char>(c);
  }
  // The text has to end in ASCII, because appendLocal starts each header word in mode 0.
  if (two) esc('(', 'B');
  out[o] = 0;
  give(result, out);
  return o;
}

// ---- ISO-8859-1 and ISO-8859-15 ------------------------------------------------------------------------------

namespace {

int latinToLocal(char** result, const u8* t, int n) {
  char* out = R3MA_MIME_String__Create0(n * 2 + 1);
  if (!out) return give(result, nullptr), 0;
  int o = 0;
  for (int i = 0; i < n; ++i) {
    const u8 c = t[i];
    if (c < 0x80) {
      out[o++] = static_cast<char>(c);
      continue;
    }
    // A byte from 0x80 up becomes a pair with lead 0x85. The trail is 0x40 to 0x7E for 0x80 to
    // 0xBE, 0x80 for 0xBF, which avoids 0x7F, and 0x9F to 0xDE for the rest, so 0xE9 becomes 0x85
    // 0xC8.
    out[o++] = static_cast<char>(0x85);
    out[o++] = static_cast<char>(c <= 0xBE ? c - 0x40 : c == 0xBF ? 0x80 : c - 0x21);
  }
  out[o] = 0;
  give(result, out);
  return n;
}

}  // namespace

int ISO8859_1toLOCAL(char** result, R3MA_MIME_DecodeState* state) {
  const char* t = state && state->text ? state->text : "";
  return latinToLocal(result, reinterpret_cast<const u8*>(t), static_cast<int>(std::strlen(t)));
}

int LOCALtoISO8859_1(char** result, const char* text) {
  const u8* t = reinterpret_cast<const u8*>(text ? text : "");
  const int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(t)));
  char* out = R3MA_MIME_String__Create0(n + 1);
  if (!out) return give(result, nullptr), -1;
  int o = 0;
  for (int i = 0; i < n; ++i) {
    const u8 c = t[i];
    if (c < 0x80) {
      out[o++] = static_cast<char>(c);
      continue;
    }
    if (i + 1 >= n) break;  // a lead byte without its trail byte
    const u8 b = t[++i];
    // Undoes latinToLocal from the trail byte alone, 0xC8 + 0x21 = 0xE9. The lead byte is not
    // examined, so the text should hold pairs with lead 0x85.
    out[o++] = static_cast<char>(b < 0x80 ? b + 0x40 : b == 0x80 ? 0xBF : b + 0x21);
  }
  out[o] = 0;
  give(result, out);
  return o;
}

int ISO8859_15toLOCAL(char** result, R3MA_MIME_DecodeState* state) {
  const char* t = state && state->text ? state->text : "";
  const int n = static_cast<int>(std::strlen(t));
  // Rewrites the state's own text in place, so that buffer must be writable. With no state or text
  // n is 0 and nothing is touched.
  for (int i = 0; i < n; ++i)
    state->text[i] = static_cast<char>(ISO8859_15table[static_cast<u8>(t[i])]);
  return latinToLocal(result, reinterpret_cast<const u8*>(t), n);
}

u8 getiso8859_15char(u8 c) {
  for (int i = 255; i >= 1; --i)
    if (ISO8859_15table[i] == c) return static_cast<u8>(i);
  return 0x05;
}

int LOCALtoISO8859_15(char** result, const char* text) {
  const int n = LOCALtoISO8859_1(result, text);
  if (n < 0 || !*result) return n;
  for (int i = 0; i < n; ++i) (*result)[i] = static_cast<char>(getiso8859_15char(static_cast<u8>((*result)[i])));
  return n;
}

// ---- splitters -------------------------------------------------------------------------------------------

namespace {

// Testing p[1] keeps a lead byte at the end of the text from carrying the walk past the
// terminating zero.
inline int charLength(const u8* p) { return issjislead(p[0]) && p[1] ? 2 : 1; }

}  // namespace

int SplitNop(const char* word, int width) {
  const u8* w = reinterpret_cast<const u8*>(word ? word : "");
  int taken = 0, at = 0, lastBlank = -1;
  while (w[at]) {
    const int len = charLength(w + at);
    if (w[at] == ' ' || w[at] == '\t') lastBlank = at;
    ++taken;
    at += len;
    // The width counts characters. With width 10 and single bytes the eleventh overflows: a blank
    // at 8 is near and gives the cut 8, a blank at 3 gives 11. Even at width 0 one character is
    // taken, so the caller moves on.
    if (taken > width) {
      // Before the last blank when it is near, else after the character that overflowed.
      if (lastBlank > 0 && at - lastBlank < 6) return lastBlank;
      return at;
    }
  }
  return 0;
}

int SplitISO2022JP(const char* word, int width) {
  const u8* w = reinterpret_cast<const u8*>(word ? word : "");
  constexpr int kFrame = 18;  // "=?ISO-2022-JP?B?" and "?="
  int raw = 0, at = 0, lastBlank = -1;
  bool two = false;
  while (w[at]) {
    const int len = charLength(w + at);
    const bool isTwo = len == 2;
    if (isTwo != two) raw += 3;  // an escape between one-byte and two-byte text
    two = isTwo;
    if (w[at] == ' ' || w[at] == '\t') lastBlank = at;
    raw += len;
    const int closing = two ? 3 : 0;
    // The size of the finished encoded word, closing escape included. At width 75, eighteen
    // two-byte characters need 3 + 36 + 3 = 42 bytes, so 18 + 56 = 74 columns; a nineteenth would
    // make it 78, and the cut falls at byte 36.
    const int encoded = kFrame + (raw + closing + 2) / 3 * 4;
    if (encoded > width && at > 0) {
      if (lastBlank > 0 && at - lastBlank < 11) return lastBlank;
      return at;
    }
    at += len;
  }
  return 0;
}

int splitutf7(const char* word, int width) { return r3ma::splitUnicode(false, word, width); }
// The width has no effect: the platform chooses the cut, and -1 stands for none, which the header
// encoder treats like 0.
int splitutf8(const char* word, int width) { return r3ma::splitUnicode(true, word, width); }
