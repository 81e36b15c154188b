// The MIME library's transfer encodings (base64, quoted-printable, uuencode) and the encoded
// words of header lines (RFC 2047), in both directions.
#include <cstring>

#include "main/platform/mail/mime/mime_internal.h"

namespace {

// Codes lines of mail text and the encoded words of headers, in both directions. Decoding a header
// finds each encoded word, undoes its base64 or quoted-printable and converts the bytes with the
// table entry its name selects. Encoding one cuts the line into words and hands them to Encoder,
// which tracks the column, folds and picks the entry. The transfer coders replace *result and
// return its length, or return -1 and leave it untouched. Header work reads gMailerConfig's table
// and defaultcharset, so the library's set-up comes first.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The reverse alphabet over "+" to "z": characters of that range outside the alphabet count 0.
struct Reverse {
  u8 v[256] = {};
  Reverse() {
    for (int i = 0; i < 64; ++i) v[static_cast<u8>(kAlphabet[i])] = static_cast<u8>(i);
  }
};
const Reverse kReverse;

// The range holds the whole alphabet and "=" but no blank or line end, so decoding stops at the
// end of a line and padding stays in its group as 0.
inline bool inRange(u8 c) { return c >= 0x2B && c <= 0x7A; }

// A quoted-printable digit: 0-9, and any letter as (letter - 'A' + 10) mod 16.
inline int qpDigit(u8 c) {
  if (c >= '0' && c <= '9') return c - '0';
  // The modulo makes letters past F wrap: G counts 0 and Z counts 3, so "=G1" decodes to 0x01.
  if (c >= 'A' && c <= 'Z') return (c - 'A' + 10) % 16;
  if (c >= 'a' && c <= 'z') return (c - 'a' + 10) % 16;
  return -1;
}

// Of the digits, 0 alone is kept; 1 goes out as "=31", which decodes to the same. "=", "?" and "_"
// are escaped, as they have a meaning inside an encoded word.
inline bool qpKept(u8 c) { return c == '\t' || c == ' ' || c == '0' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Takes the result of a decoder into *result (which it replaces); the length or -1.
int give(char** result, char* s, int length) {
  if (!s) return -1;
  s[length] = 0;
  R3MA_MIME_String_DisposeEx(result);
  *result = s;
  return length;
}

}  // namespace

// ---- base64 -----------------------------------------------------------------------------------

int R3MA_MIME_b64_decode(char** result, const char* text) {
  const u8* t = reinterpret_cast<const u8*>(text ? text : "");
  int n = 0;
  while (inRange(t[n])) ++n;
  // Every four characters give three bytes; a last group of two or three gives one or two.
  char* out = R3MA_MIME_String__Create0(n / 4 * 3 + 3 + 1);
  if (!out) return -1;
  int o = 0, i = 0;
  for (; i + 4 <= n; i += 4) {
    const u32 v = (u32{kReverse.v[t[i]]} << 18) | (u32{kReverse.v[t[i + 1]]} << 12) | (u32{kReverse.v[t[i + 2]]} << 6) |
                  kReverse.v[t[i + 3]];
    out[o++] = static_cast<char>(v >> 16);
    out[o++] = static_cast<char>(v >> 8);
    out[o++] = static_cast<char>(v);
  }
  // A last group without padding: two characters carry 12 bits, whose top 8 are a byte; three
  // carry 18, whose top 16 are two bytes. A single left-over character is dropped.
  if (n - i >= 2) {
    u32 v = 0;
    for (int k = i; k < n; ++k) v = (v << 6) | kReverse.v[t[k]];
    if (n - i == 2) {
      out[o++] = static_cast<char>(v >> 4);
    } else {
      out[o++] = static_cast<char>(v >> 10);
      out[o++] = static_cast<char>(v >> 2);
    }
  }
  // Padding was decoded as zero bits, so its bytes come off again: "TQ==" first gives 0x4D 0x00
  // 0x00, then loses two, which leaves "M".
  if (n >= 1 && t[n - 1] == '=') {
    --o;
    if (n >= 2 && t[n - 2] == '=') --o;
  } else if (n >= 2 && t[n - 2] == '=') {
    --o;
  }
  // Padding with no bytes before it, such as a lone "=", would bring the length to -1.
  if (o < 0) o = 0;
  return give(result, out, o);
}

int R3MA_MIME_b64_encode(char** result, int length, const u8* bytes) {
  if (length < 0) length = 0;
  char* out = R3MA_MIME_String__Create0((length + 2) / 3 * 4 + 1);
  if (!out) return -1;
  int o = 0, i = 0;
  for (; i + 3 <= length; i += 3) {
    const u32 v = (u32{bytes[i]} << 16) | (u32{bytes[i + 1]} << 8) | bytes[i + 2];
    out[o++] = kAlphabet[v >> 18];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = kAlphabet[v & 63];
  }
  // One byte left gives two characters and two "=", so "M" becomes "TQ=="; two left give three and
  // one, so "Ma" becomes "TWE=".
  if (length - i == 1) {
    const u32 v = u32{bytes[i]} << 16;
    out[o++] = kAlphabet[v >> 18];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = '=';
    out[o++] = '=';
  } else if (length - i == 2) {
    const u32 v = (u32{bytes[i]} << 16) | (u32{bytes[i + 1]} << 8);
    out[o++] = kAlphabet[v >> 18];
    out[o++] = kAlphabet[(v >> 12) & 63];
    out[o++] = kAlphabet[(v >> 6) & 63];
    out[o++] = '=';
  }
  return give(result, out, o);
}

// ---- quoted-printable -----------------------------------------------------------------------------

int R3MA_MIME_qp_decode(char** result, const char* text, int* softBreak) {
  const u8* t = reinterpret_cast<const u8*>(text ? text : "");
  const int n = static_cast<int>(std::strlen(reinterpret_cast<const char*>(t)));
  if (softBreak) *softBreak = 0;
  char* out = R3MA_MIME_String__Create0(n + 1);
  if (!out) return -1;
  int o = 0;
  for (int i = 0; i < n; ++i) {
    if (t[i] != '=') {
      out[o++] = static_cast<char>(t[i]);
      continue;
    }
    if (i + 1 >= n) break;  // a "=" at the very end is dropped
    // A soft break ends the decoding and anything after it is not read, so the text should be one
    // line; the flag tells the caller that the line goes on in the next.
    if (t[i + 1] == '\r' && i + 2 < n && t[i + 2] == '\n') {
      if (softBreak) *softBreak = 1;
      break;
    }
    const int h = qpDigit(t[i + 1]);
    if (h < 0) {
      out[o++] = '=';
      out[o++] = static_cast<char>(t[i + 1]);
      ++i;
      continue;
    }
    if (i + 2 >= n) break;  // "=" and one digit at the very end are dropped
    const int l = qpDigit(t[i + 2]);
    if (l < 0) {
      // The second digit is bad, so the three characters stay, but a small first letter becomes a
      // capital: "=a?" gives "=A?".
      out[o++] = '=';
      out[o++] = static_cast<char>(t[i + 1] >= 'a' && t[i + 1] <= 'z' ? t[i + 1] - 32 : t[i + 1]);
      out[o++] = static_cast<char>(t[i + 2]);
    } else {
      out[o++] = static_cast<char>(h * 16 + l);
    }
    i += 2;
  }
  return give(result, out, o);
}

int R3MA_MIME_qp_encode(char** result, int length, const u8* bytes) {
  if (length < 0) length = 0;
  char* out = R3MA_MIME_String__Create0(length * 3 + 1);
  if (!out) return -1;
  static const char kHex[] = "0123456789ABCDEF";
  int o = 0;
  for (int i = 0; i < length; ++i) {
    const u8 c = bytes[i];
    // A CR LF pair is a line end and stays; a CR or LF on its own is data and becomes "=0D" or
    // "=0A".
    if (c == '\r' && i + 1 < length && bytes[i + 1] == '\n') {
      out[o++] = '\r';
      out[o++] = '\n';
      ++i;
    } else if (qpKept(c)) {
      out[o++] = static_cast<char>(c);
    } else {
      out[o++] = '=';
      out[o++] = kHex[c >> 4];
      out[o++] = kHex[c & 15];
    }
  }
  return give(result, out, o);
}

// ---- uuencode ---------------------------------------------------------------------------------------

int R3MA_MIME_uuencode_decode(char** result, const char* line) {
  const u8* t = reinterpret_cast<const u8*>(line ? line : "");
  char* out = nullptr;
  // The first character minus 32 is the line's byte count. From 0x60 up the result is empty, which
  // also covers "begin 644 name", as "b" is 0x62.
  if (std::strncmp(reinterpret_cast<const char*>(t), "begin\r\n", 7) == 0 ||
      std::strncmp(reinterpret_cast<const char*>(t), "end\r\n", 5) == 0 || t[0] < 32 || t[0] - 32 >= 64) {
    out = R3MA_MIME_String__Create0(1);
    return give(result, out, 0);
  }
  const int count = t[0] - 32;
  // The characters of the line bound the count: a short line gives what it holds.
  int chars = 0;
  while (t[1 + chars] && t[1 + chars] != '\r' && t[1 + chars] != '\n') ++chars;
  out = R3MA_MIME_String__Create0(count + 1);
  if (!out) return -1;
  int o = 0;
  for (int i = 0; i < chars && o < count; i += 4) {
    // A group of k characters gives k - 1 bytes. In "#0V%T" the count is 3, and the values 16, 54,
    // 5 and 52 join to 0x43 0x61 0x74, "Cat".
    const int have = chars - i < 4 ? chars - i : 4;
    if (have < 2) break;
    u32 v = 0;
    for (int k = 0; k < 4; ++k) v = (v << 6) | (k < have ? (t[1 + i + k] - 32u) & 63u : 0u);
    const u8 b[3] = {static_cast<u8>(v >> 16), static_cast<u8>(v >> 8), static_cast<u8>(v)};
    for (int k = 0; k < have - 1 && o < count; ++k) out[o++] = static_cast<char>(b[k]);
  }
  return give(result, out, o);
}

// ---- encoded words ------------------------------------------------------------------------------------

namespace {

// Converts bytes of a charset to local text and appends them.
bool appendLocal(char** out, const R3MA_Charset* cs, const char* bytes, int length) {
  // The zeroed state starts each word in ASCII mode. The bytes are copied because the ISO-8859-15
  // converter rewrites the text it is given.
  R3MA_MIME_DecodeState st{};
  st.text = r3ma::bytes(bytes, length);
  if (!st.text) return false;
  char* local = nullptr;
  if (cs && cs->toLocal)
    cs->toLocal(&local, &st);
  else
    nopex(&local, &st);
  bool ok = local ? r3ma::append(out, local, static_cast<int>(std::strlen(local))) : false;
  R3MA_MIME_String_DisposeEx(&local);
  R3MA_MIME_String_DisposeEx(&st.text);
  return ok;
}

const char* findText(const char* from, const char* end, const char* key) {
  const std::size_t n = std::strlen(key);
  for (const char* p = from; p + n <= end; ++p)
    if (std::memcmp(p, key, n) == 0) return p;
  return nullptr;
}

}  // namespace

int R3MA_MIME_header_decode(char** result, const char* line) {
  if (!line) line = "";
  const char* end = line + std::strlen(line);
  // The class stays 1 unless the line names a character set; each encoded word overwrites it, so
  // the last one decides.
  int cls = 1;
  // A Content-Type line's charset parameter names the line's class.
  if (wave_strncmp_nocase(line, "content-type:", 13) == 0) {
    if (const char* c = wave_strstr_nocase(line, "charset=")) {
      c += 8;
      if (*c == '"') ++c;
      int n = 0;
      while (c + n < end && c[n] != '"' && c[n] != ';' && c[n] != ' ' && c[n] != '\t' && c[n] != '\r' && c[n] != '\n') ++n;
      char* name = r3ma::bytes(c, n);
      const R3MA_Charset* e = nullptr;
      if (name && R3MA_Config_Lookup_Charset(name, &e) == 0 && e) cls = e->cls;
      R3MA_MIME_String_DisposeEx(&name);
    }
  }
  char* out = R3MA_MIME_String_Create1(nullptr, 0);
  if (!out) return cls;
  // The last "?=" of the line: an encoded word that opens after it cannot close.
  const char* lastClose = nullptr;
  for (const char* p = end - 2; p >= line; --p)
    if (p[0] == '?' && p[1] == '=') {
      lastClose = p;
      break;
    }
  bool anyWord = false, afterWord = false;
  const char* copied = line;  // text from here on is not yet written
  const char* p = line;
  while (p < end) {
    const char* open = lastClose ? findText(p, lastClose, "=?") : nullptr;
    if (!open) break;
    const char* q1 = static_cast<const char*>(std::memchr(open + 2, '?', static_cast<std::size_t>(end - open - 2)));
    // The letter has to be a capital B or Q between question marks. On a mismatch p moves on but
    // copied does not, so the skipped characters are still written later.
    if (!q1 || q1 + 2 >= end || q1[2] != '?' || (q1[1] != 'B' && q1[1] != 'Q')) {
      p = open + 2;  // not an encoded word: its characters stay as they are
      continue;
    }
    const char* text = q1 + 3;
    // The close must start at or after the text: in "=?x?Q?=" the last "?" belongs to the letter,
    // so no word is found.
    const char* close = text <= lastClose ? findText(text, end, "?=") : nullptr;
    if (!close) break;
    // Text before the word; only blanks between two words are dropped.
    if (!(afterWord && _checknextstr(copied, open) == 0)) r3ma::append(&out, copied, static_cast<int>(open - copied));
    char* charsetName = r3ma::bytes(open + 2, static_cast<int>(q1 - open - 2));
    const R3MA_Charset* cs = nullptr;
    if (charsetName) R3MA_Config_Lookup_Charset(charsetName, &cs);
    R3MA_MIME_String_DisposeEx(&charsetName);
    if (cs) cls = cs->cls;
    char* encoded = r3ma::bytes(text, static_cast<int>(close - text));
    char* decoded = nullptr;
    int n = -1;
    if (encoded && q1[1] == 'B') {
      n = R3MA_MIME_b64_decode(&decoded, encoded);
    } else if (encoded) {
      // This comes before the decoding, so an underscore written as "=5F" survives.
      for (char* c = encoded; *c; ++c)
        if (*c == '_') *c = ' ';  // RFC 2047: an underscore stands for a space
      int soft = 0;
      n = R3MA_MIME_qp_decode(&decoded, encoded, &soft);
    }
    if (n >= 0) appendLocal(&out, cs, decoded, n);
    R3MA_MIME_String_DisposeEx(&decoded);
    R3MA_MIME_String_DisposeEx(&encoded);
    anyWord = afterWord = true;
    p = copied = close + 2;
  }
  if (anyWord) {
    r3ma::append(&out, copied, static_cast<int>(end - copied));
  } else {
    // No encoded word: the whole line through the first entry's converter (a raw ISO-2022-JP
    // header of the Japanese table becomes local text).
    appendLocal(&out, gMailerConfig.charsets && gMailerConfig.charsetCount > 0 ? &gMailerConfig.charsets[0] : nullptr,
                line, static_cast<int>(end - line));
  }
  // The old string is released last, so line may be that same string.
  R3MA_MIME_String_DisposeEx(result);
  *result = out;
  return cls;
}

int R3MA_MIME_header_encode_sub(char** out, const char* word, const R3MA_Charset* charset) {
  const int before = R3MA_MIME_FString_GetLength(*out);
  char* converted = nullptr;
  int n = charset && charset->toMime ? charset->toMime(&converted, word) : nop(&converted, word);
  if (n < 0 || !converted) {
    R3MA_MIME_String_DisposeEx(&converted);
    return 0;
  }
  // An entry with letter 0, such as US-ASCII, adds its text bare. "Hi" with ISO-8859-1 adds
  // "=?ISO-8859-1?B?SGk=?=", and the 21 returned is what Encoder adds to its column.
  if (charset && (charset->letter == 'B' || charset->letter == 'Q')) {
    char* encoded = nullptr;
    const int e = charset->letter == 'B'
                      ? R3MA_MIME_b64_encode(&encoded, n, reinterpret_cast<const u8*>(converted))
                      : R3MA_MIME_qp_encode(&encoded, n, reinterpret_cast<const u8*>(converted));
    if (e >= 0) {
      R3MA_MIME_FString_Add(out, "=?");
      R3MA_MIME_FString_Add(out, charset->name);
      R3MA_MIME_FString_Add(out, charset->letter == 'B' ? "?B?" : "?Q?");
      R3MA_MIME_FString_Add(out, encoded);
      R3MA_MIME_FString_Add(out, "?=");
    }
    R3MA_MIME_String_DisposeEx(&encoded);
  } else {
    r3ma::append(out, converted, n);
  }
  R3MA_MIME_String_DisposeEx(&converted);
  return R3MA_MIME_FString_GetLength(*out) - before;
}

namespace {

constexpr int kLineColumns = 76;
// Words of fewer bytes go out in one piece, even where that makes the line longer than
// kLineColumns.
constexpr int kWholeWord = 259;

const R3MA_Charset* usAscii() {
  const R3MA_Charset* e = nullptr;
  R3MA_Config_Lookup_Charset("US-ASCII", &e);
  return e;
}

struct Encoder {
  char** out;
  int column = 0;

  void put(const char* s, int n) {
    r3ma::append(out, s, n);
    for (int i = 0; i < n; ++i) column = s[i] == '\n' ? 0 : column + 1;
  }
  void fold() {
    r3ma::append(out, "\r\n\t", 3);
    column = 1;
  }
  // Keeps word from folding right after a quotation mark, where the tab would become part of the
  // quoted text.
  bool endsInQuote() const {
    const int n = R3MA_MIME_FString_GetLength(*out);
    return n > 0 && (*out)[n - 1] == '"';
  }
  void sub(const char* word, const R3MA_Charset* cs) { column += R3MA_MIME_header_encode_sub(out, word, cs); }

  void word(const char* w, int n) {
    if (n <= 0) return;
    char* text = r3ma::bytes(w, n);
    if (!text) return;
    // Plain 7-bit words stay unencoded whatever the default is; words with 8-bit bytes take
    // defaultcharset if it is set.
    const R3MA_Charset* cs = guessusascii(text) == 0 ? usAscii() : (defaultcharset ? defaultcharset : usAscii());
    // This looks at the room left, not at the word's length: at column 71 five columns remain and
    // the word stays, at 72 it goes to a new line.
    if (kLineColumns - column < 5 && !endsInQuote()) fold();
    if (n < kWholeWord || !cs || !cs->split) {
      sub(text, cs);
    } else {
      const char* rest = text;
      for (;;) {
        int cut = cs->split(rest, kLineColumns - column);
        // 0 or -1 means no cut, and a cut at the very end would leave an empty rest; the loop then
        // ends and the rest goes out as the last piece.
        if (cut <= 0 || cut >= static_cast<int>(std::strlen(rest))) break;
        char* piece = r3ma::bytes(rest, cut);
        if (!piece) break;
        // Each piece is encoded on its own, and the fold puts the next at column 1, so the
        // splitter then gets a width of 75.
        sub(piece, cs);
        R3MA_MIME_String_DisposeEx(&piece);
        fold();
        rest += cut;
      }
      sub(rest, cs);
    }
    R3MA_MIME_String_DisposeEx(&text);
  }
};

}  // namespace

int R3MA_MIME_header_encode(char** result, const char* line) {
  char* out = R3MA_MIME_String_Create1(nullptr, 0);
  if (!out) return 0;
  Encoder e{&out};
  const char* s = line ? line : "";
  const int n = static_cast<int>(std::strlen(s));
  int start = -1;  // the word being read
  bool quoted = false;
  // Ends the open word at endAt and marks that none is open; with no word open it does nothing, so
  // it can be called at any boundary.
  auto flush = [&](int endAt) {
    if (start >= 0) e.word(s + start, endAt - start);
    start = -1;
  };
  for (int i = 0; i < n; ++i) {
    const char c = s[i];
    if (c == '"' && (i == 0 || s[i - 1] != '\\')) {
      if (!quoted) {
        if (start < 0) start = i;
        flush(i + 1);  // the opening mark ends the word it belongs to
        quoted = true;
      } else {
        // The closing mark is written bare after the quoted words, so it stays outside their
        // encoded words.
        flush(i);
        e.put("\"", 1);
        quoted = false;
      }
      continue;
    }
    if (c == '\r' || c == '\n') {
      flush(i);
      e.put(&s[i], 1);
      continue;
    }
    if (start < 0) {
      if (c == ' ' || c == '\t') {
        e.put(&s[i], 1);
        continue;
      }
      start = i;
    }
    // Blanks inside a word do not end it, except one after a colon outside quotes: "Subject: Hello
    // World" gives "Subject:" and "Hello World". An encoded word thus carries its inner blanks,
    // which the decoder would drop between two words.
    if (c == ';' || c == ',') {
      flush(i + 1);
    } else if (c == ' ' && !quoted && i > 0 && s[i - 1] == ':') {
      flush(i);
      e.put(&s[i], 1);
    }
  }
  flush(n);
  R3MA_MIME_String_DisposeEx(result);
  *result = out;
  return R3MA_MIME_FString_GetLength(out);
}
