// The mail address check: the addr-spec of RFC 822 (words or quoted strings joined by dots, the
// at sign, atoms or domain literals joined by dots). It only reads the text.
#include <cstring>

#include "main/platform/mail/mail.h"

namespace {

const char specials_table[] = "()<>@,;:\\\".[]";
const char qtext_excepts_table[] = "\"\\\r";
const char dtext_excepts_table[] = "[]\\\r";

// The library's own search: signed comparison, so a byte with the top bit set never matches
// one of the 7-bit tables.
const char* memchr(const char* bytes, int c, int count) {
  for (int i = 0; i < count; ++i)
    if (static_cast<signed char>(bytes[i]) == static_cast<signed char>(c)) return bytes + i;
  return nullptr;
}

inline bool sevenBit(char c) { return (static_cast<u8>(c) & 0x80) == 0; }
inline bool special(char c) { return sevenBit(c) && memchr(specials_table, c, sizeof specials_table - 1); }
inline bool atomChar(char c) {
  const u8 u = static_cast<u8>(c);
  return u > 32 && u < 127 && !special(c);
}

int ReadAtom(const char* t, int n) {
  if (n <= 0 || !atomChar(t[0])) return 0;  // a leading special, blank or control reads nothing
  int i = 1;
  while (i < n && atomChar(t[i])) ++i;
  return i;
}

// One unit of a quoted string or a domain literal: 2 for a quoted pair, 1 for an allowed
// character, 0 otherwise (called with a positive length).
int readUnit(const char* t, int n, const char* excepts, int exceptCount) {
  if (t[0] == '\\' && n >= 2 && sevenBit(t[1])) return 2;
  if (sevenBit(t[0]) && !memchr(excepts, t[0], exceptCount)) return 1;
  return 0;
}

int ReadQuotedString0(const char* t, int n) { return readUnit(t, n, qtext_excepts_table, 3); }
int ReadDomainLiteral0(const char* t, int n) { return readUnit(t, n, dtext_excepts_table, 4); }

int readEnclosed(const char* t, int n, char open, char close, int (*unit)(const char*, int)) {
  if (n < 2 || t[0] != open || t[1] == 8) return 0;
  int i = 1;
  for (;;) {
    if (i >= n) return 0;  // ran out before the closing mark
    const int u = unit(t + i, n - i);
    if (u == 0) break;
    i += u;
  }
  return t[i] == close ? i + 1 : 0;
}

int ReadQuotedString(const char* t, int n) { return readEnclosed(t, n, '"', '"', ReadQuotedString0); }
int ReadDomainLiteral(const char* t, int n) { return readEnclosed(t, n, '[', ']', ReadDomainLiteral0); }

int ReadWord(const char* t, int n) {
  if (n <= 0) return 0;
  return t[0] == '"' ? ReadQuotedString(t, n) : ReadAtom(t, n);
}

int ReadSubDomain(const char* t, int n) {
  if (n <= 0) return 0;
  return t[0] == '[' ? ReadDomainLiteral(t, n) : ReadAtom(t, n);
}

int ReadLocalPart(const char* t, int n) {
  if (n <= 0) return 0;
  int i = ReadWord(t, n);
  while (i < n && t[i] == '.') {
    ++i;  // an empty word still moves over its dot
    i += ReadWord(t + i, n - i);
  }
  return i;
}

int ReadDomain(const char* t, int n) {
  if (n <= 0) return 0;
  int i = ReadSubDomain(t, n);
  if (i == 0) return 0;
  while (n - i >= 2 && t[i] == '.') {
    const int k = ReadSubDomain(t + i + 1, n - i - 1);
    if (k == 0) break;  // the dot is not counted
    i += 1 + k;
  }
  return i;
}

}  // namespace

int __kvOrbilaneIsValidMailAddress(const char* text, int length) {
  if (!text || length < 0) return 0;
  const int n = length ? length : static_cast<int>(std::strlen(text));
  const int local = ReadLocalPart(text, n);
  if (local == 0 || local >= n || text[local] != '@') return 0;
  const int rest = n - local - 1;
  return rest > 0 && ReadDomain(text + local + 1, rest) == rest ? 1 : 0;
}
