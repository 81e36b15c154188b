/*
 * Keeps text in a counted record that several strings can point to, with the bytes in a separate
 * pool buffer that is replaced when it gets too small. Sharing only raises the count. Code that
 * changes text first makes sure the record has one holder: appending, argument splitting and
 * decoding go through _makePrivate, while copying starts with Empty. Room then comes from _expand,
 * which asks the record for a buffer. A string without a record has no text, which Compare tells
 * apart from an empty one.
 */
#include "main/faq/libgn/gn_string.h"

#include <cstring>

namespace {

constexpr unsigned short kWorld0 = 0;

inline unsigned char* bytesOf(GNString::StringBuffer* b) { return reinterpret_cast<unsigned char*>(b); }

inline bool isSpace(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
inline bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

u32 textLength(const unsigned char* t) { return t ? static_cast<u32>(std::strlen(reinterpret_cast<const char*>(t))) : 0; }

}  // namespace

// ---- The record ----------------------------------------------------------------------------

GNString::StringBuffer* GNString::StringRec::expand(u32 extSize, const unsigned char* copyData, u32 copySize) {
  // The buffer never shrinks, so a shorter text reuses it and pointers into it stay valid.
  if (buffer && extSize <= size) return buffer;
  // The limit is an unsigned short, so the narrowing of extSize to 16 bits below loses nothing.
  if (extSize > CGnMemBuf::MaxMemBufSize(kWorld0)) return nullptr;
  auto* nb = new (extSize, kWorld0) StringBuffer;
  if (!nb) return nullptr;
  unsigned char* d = bytesOf(nb);
  if (copyData && copySize > 0) std::memcpy(d, copyData, copySize);
  // Callers ask for at least copySize + 1 bytes, which leaves room for this terminator.
  d[copySize] = 0;
  size = static_cast<u16>(extSize);
  // Freed only after the copy, because copyData normally points into this old buffer.
  delete buffer;
  buffer = nb;
  return nb;
}

// ---- Construction and assignment --------------------------------------------------------

GNString::~GNString() { _release(); }

void GNString::_release() {
  if (!_rec) return;
  GN_ASSERT(_rec->refCount > 0);
  if (--_rec->refCount == 0) {
    delete _rec->buffer;
    delete _rec;
  }
  _rec = nullptr;
}

GNString& GNString::_shareData(const GNString& src) {
  // Two strings on the same record are already equal; releasing and counting again would change
  // nothing.
  if (&src == this || src._rec == _rec) return *this;
  StringRec* r = src._rec;
  if (r && r->refCount == 0xFFFF) {
    // The counter is full: a copy of its own keeps it from wrapping.
    return _copyData(src.GetText());
  }
  // The record r survives this, since src still holds its own reference.
  _release();
  if (r) {
    ++r->refCount;
    _rec = r;
  }
  return *this;
}

GNString& GNString::_copyData(const unsigned char* str) {
  const unsigned char* own = GetText();
  if (str && own && _rec->refCount == 1 && str >= own && str < own + _rec->size) {
    // The text's own tail: moved to the front in place.
    if (str != own) std::memmove(bytesOf(_rec->buffer), str, textLength(str) + 1);
    return *this;
  }
  // If str points into a shared record, this only drops one reference and the other holders keep
  // the bytes alive for the copy below.
  Empty(false);
  if (!str) {
    _release();
    return *this;
  }
  const u32 len = textLength(str);
  // A longer text is refused, as the cast to 16 bits would cut its length.
  if (len > 0xFFFF) return *this;
  unsigned char* p = _expand(static_cast<unsigned short>(len));
  if (p) {
    std::memcpy(p, str, len);
    p[len] = 0;
  }
  return *this;
}

// ---- Reading ------------------------------------------------------------------------------

unsigned short GNString::Length() const { return static_cast<unsigned short>(textLength(GetText())); }

unsigned char GNString::GetAt(unsigned short pos) const { return pos < Length() ? GetText()[pos] : 0; }

// Orders by unsigned byte value, so 0x80 and up sort after ASCII. No text sorts before any text,
// even an empty one.
int GNString::Compare(const unsigned char* str) const {
  const unsigned char* a = GetText();
  const unsigned char* b = str;
  if (a == b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  for (;; ++a, ++b) {
    if (*a != *b) return *a > *b ? 1 : -1;
    if (*a == 0) return 0;
  }
}

int GNString::Compare(const GNString& src) const { return &src == this ? 0 : Compare(src.GetText()); }

short GNString::Find(unsigned char ch) const {
  const unsigned char* t = GetText();
  if (!t) return -1;
  for (u32 i = 0; t[i];) {
    if (t[i] == ch) return static_cast<short>(i);
    // Steps over two-byte characters whole, so a second byte equal to ch is no match. A lead byte
    // right before the terminator counts as one, which keeps the scan inside the text.
    i += (t[i] & 0x80) && t[i + 1] ? 2 : 1;
  }
  return -1;
}

// Positions and lengths are bytes, not characters. A negative leng takes everything from pos on:
// "abcdef" with pos 2 gives "cde" for leng 3 and "cdef" for -1.
GNString GNString::SubString(unsigned short pos, short leng) const {
  GNString result;
  const unsigned char* p = GetText();
  if (!p || leng == 0) return result;
  for (unsigned short i = 0; i < pos && *p; ++i) ++p;
  if (leng > 0) {
    u32 n = 0;
    while (n < static_cast<u32>(leng) && p[n]) ++n;
    if (n > 0) result.Append(p, static_cast<unsigned short>(n));
  } else {
    result._copyData(p);
  }
  return result;
}

// ---- Changing ------------------------------------------------------------------------------

bool GNString::_makePrivate(u32 more) {
  if (!_rec || _rec->refCount == 1) return true;
  const unsigned char* t = GetText();
  const u32 len = textLength(t);
  auto* r = new (kWorld0) StringRec;
  if (!r) return false;
  if (t && !r->expand(len + more + 1, t, len)) {
    delete r;
    return false;
  }
  // The private copy exists: only now does the string leave the shared record.
  _release();
  _rec = r;
  return true;
}

// Returns the place where new bytes go, the end of the present text: for "abc" and more = 2 it
// secures 6 bytes and returns offset 3. The record must not be shared, or the other holders would
// see the change.
unsigned char* GNString::_expand(unsigned short more) {
  if (!_rec) {
    _rec = new (kWorld0) StringRec;
    if (!_rec) return nullptr;
  }
  const unsigned char* t = GetText();
  const u32 len = textLength(t);
  StringBuffer* b = _rec->expand(len + more + 1u, t, len);
  return b ? bytesOf(b) + len : nullptr;
}

bool GNString::_append(const unsigned char* str, u32 size) {
  if (!str || size == 0) return true;
  if (size > 0xFFFF || !_makePrivate(size)) return false;
  // Bytes of the own text stay readable across a new buffer: taken again from there.
  const unsigned char* own = GetText();
  // Tested after _makePrivate: if the record was shared, str still points into the old one, which
  // its other holders keep alive.
  const bool inside = own && str >= own && str < own + _rec->size;
  const std::size_t at = inside ? static_cast<std::size_t>(str - own) : 0;
  unsigned char* p = _expand(static_cast<unsigned short>(size));
  if (!p) return false;
  const unsigned char* src = inside ? GetText() + at : str;
  std::memmove(p, src, size);
  p[size] = 0;
  return true;
}

GNString& GNString::Append(const unsigned char* str, unsigned short size) {
  _append(str, size);
  return *this;
}

GNString& GNString::Append(const unsigned char* str) {
  const u32 len = textLength(str);
  if (len == 0 || len > 0xFFFF) return *this;
  return Append(str, static_cast<unsigned short>(len));
}

void GNString::Empty(unsigned char removeBuffer) {
  if (!_rec) return;
  // Other holders keep their text; this string just lets go.
  if (_rec->refCount > 1) {
    _release();
  } else if (removeBuffer) {
    _release();
  } else if (_rec->buffer) {
    bytesOf(_rec->buffer)[0] = 0;
  }
}

// Splits the text in place, so the av pointers last only until the string is next changed or
// destroyed. Escapes stay undecoded.
unsigned short GNString::GetArgs(const unsigned char** av, unsigned short maxArgs, unsigned char commentCH) {
  unsigned short n = 0;
  unsigned char* p = _makePrivate(0) && GetText() ? bytesOf(_rec->buffer) : nullptr;
  // A two-byte character or a backslash pair is stepped over whole.
  auto pairAt = [](const unsigned char* q) { return (q[0] & 0x80 || q[0] == '\\') && q[1] != 0; };
  while (p && *p && n < maxArgs) {
    if (isSpace(*p)) {
      ++p;
      continue;
    }
    if (*p == '"') {
      *p++ = 0;
      av[n++] = p;
      while (*p && *p != '"') p += pairAt(p) ? 2 : 1;
      if (*p) *p++ = 0;
      continue;
    }
    if (commentCH && *p == commentCH) break;
    // A quote also ends a bare word and is left for the next round, which overwrites it with the
    // terminator: ab"c d" yields ab and c d.
    av[n++] = p;
    while (*p && !isSpace(*p) && *p != '"' && !(commentCH && *p == commentCH)) p += pairAt(p) ? 2 : 1;
    if (commentCH && *p == commentCH) {
      *p = 0;
      p = nullptr;
    } else if (isSpace(*p)) {
      *p++ = 0;
    }
  }
  // With maxArgs reached there is no next round to cut the last word at its quote.
  if (p && *p == '"') *p = 0;
  // The closing null is written only when a slot is left.
  if (n < maxArgs) av[n] = nullptr;
  return n;
}

// ---- Escape coding ---------------------------------------------------------------------

void GNString::Decorder(unsigned char* top) {
  if (!top) return;
  const unsigned char* r = top;
  unsigned char* w = top;
  while (*r) {
    if (r[0] == '\\' && r[1] == '"') {
      *w++ = '"';
      r += 2;
    } else if (r[0] == '\\' && r[1] == 'n') {
      *w++ = '\n';
      r += 2;
    } else if (r[0] == '\\' && isDigit(r[1]) && isDigit(r[2]) && isDigit(r[3])) {
      // \101 gives 1*64 + 0*8 + 1 = 65, the letter A.
      const unsigned v = ((r[1] - '0') * 64u + (r[2] - '0') * 8u + (r[3] - '0')) & 0xFFu;
      *w++ = static_cast<unsigned char>(v);
      r += 4;
      // A zero byte ends the text, so the rest is dropped.
      if (v == 0) break;
    } else if ((r[0] & 0x80) && r[1]) {
      *w++ = r[0];
      *w++ = r[1];
      r += 2;
    } else {
      *w++ = *r++;
    }
  }
  *w = 0;
}

void GNString::Encorder(const unsigned char* top, GNString& resultStr) {
  const unsigned char* own = resultStr.GetText();
  if (top && own && top >= own && top < own + resultStr._rec->size) {
    // The result's own text: encoded from a copy.
    GNString copy(top);
    Encorder(copy.GetText(), resultStr);
    return;
  }
  resultStr.Empty(false);
  if (!top) return;
  // A refused append leaves the result empty.
  auto put = [&](const unsigned char* s, u32 n) { return resultStr._append(s, n); };
  // Start of the plain bytes not yet written; they are appended in one piece before each escape.
  const unsigned char* run = top;
  const unsigned char* p = top;
  bool ok = true;
  while (ok && *p) {
    const unsigned char c = *p;
    if (c == '"' || c == '\n' || c < 0x20 || c == 0x7F) {
      unsigned char esc[4] = {'\\', 0, 0, 0};
      u32 n = 2;
      if (c == '"') {
        esc[1] = '"';
      } else if (c == '\n') {
        esc[1] = 'n';
      } else {
        // Three octal digits: a tab, 9, becomes \011.
        esc[1] = static_cast<unsigned char>('0' + ((c >> 6) & 7));
        esc[2] = static_cast<unsigned char>('0' + ((c >> 3) & 7));
        esc[3] = static_cast<unsigned char>('0' + (c & 7));
        n = 4;
      }
      ok = put(run, static_cast<u32>(p - run)) && put(esc, n);
      run = ++p;
    } else {
      p += (c & 0x80) && p[1] ? 2 : 1;
    }
  }
  if (ok) ok = put(run, static_cast<u32>(p - run));
  if (!ok) resultStr.Empty(false);
}

GNString& GNString::Decode(Decoder decorder) {
  // The decoder gets only a pointer, so its result must fit the bytes of the present text.
  if (!GetText() || !_makePrivate(0)) return *this;
  (decorder ? decorder : Decorder)(bytesOf(_rec->buffer));
  return *this;
}

GNString& GNString::Encode(GNString& encodeBuf, Encoder encorder) const {
  encodeBuf._copyData(GetText());
  if (!encodeBuf.GetText()) return encodeBuf;
  // Encoding goes into a separate string because the encoder is still reading encodeBuf's text;
  // encodeBuf then takes over that record.
  GNString temp(encodeBuf.GetText());
  (encorder ? encorder : Encorder)(encodeBuf.GetText(), temp);
  encodeBuf._shareData(temp);
  return encodeBuf;
}
