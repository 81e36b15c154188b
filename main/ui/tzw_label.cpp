#include "main/ui/tzw_label.h"

#include <cstring>

#include "main/text/kvcode.h"
#include "main/text/rect.h"
#include "main/ui/ro_common.h"

namespace {

constexpr u32 kNormalColour = 0x80808080;

// One character at p: its advance and its byte count (0 at the terminator; a count of 3 or
// more never comes from GetKvcode but ends a text as it would).
struct Char {
  int advance = 0;
  int bytes = 0;
};
Char readChar(const u8* p) {
  Char c;
  if (!p || *p == 0) return c;
  unsigned char* q = const_cast<unsigned char*>(p);
  const int code = GetKvcode(&q);
  c.bytes = static_cast<int>(q - p);
  tagPOINT pen;
  SetIndent(static_cast<short>(code), pen);
  c.advance = pen.x;
  return c;
}

}  // namespace

void TzwNormalFont::DrawString(s16 x, s16 y, const u8* text, u32) const {
  if (text) mojishadow(x, y, reinterpret_cast<const char*>(text), kNormalColour);
}

u16 TzwNormalFont::GetStringWidth(const u8* text) const {
  int width = 0;
  for (const u8* p = text; p && *p;) {
    const Char c = readChar(p);
    if (c.bytes == 0 || c.bytes >= 3) break;
    width += c.advance;
    p += c.bytes;
  }
  return static_cast<u16>(width);
}

u8* TzwNormalFont::TzwCutString(const u8* src, u8* dst, u16 width, u32 dstSize) const {
  if (!dst || dstSize == 0) return dst;
  if (!src) {
    dst[0] = 0;
    return dst;
  }
  static const u8 kDot[] = {'.', 0};
  const int d = 3 * readChar(kDot).advance;
  struct Point {
    u32 pos = 0;
    int x = 0;
  } pts[3];  // oldest, middle, newest
  u32 out = 0;
  int pen = 0;
  // The newest end whose ellipsis and terminator still fit in dst.
  Point lastFit;
  const u8* p = src;
  while (*p) {
    const Char c = readChar(p);
    if (c.bytes == 0 || c.bytes >= 3) break;
    // A text that would not fit in dst is cut as one that would pass the width.
    const bool overWidth = pen + c.advance > width;
    const bool overSize = out + static_cast<u32>(c.bytes) + 1 > dstSize;
    if (overWidth || overSize) {
      auto usable = [&](const Point& q) { return q.x + d <= width && q.pos + 4 <= dstSize; };
      const Point& cut = usable(pts[2]) ? pts[2] : usable(pts[1]) ? pts[1] : pts[0].pos + 4 <= dstSize ? pts[0] : lastFit;
      u32 at = cut.pos;
      for (int i = 0; i < 3 && at + 1 < dstSize; ++i) dst[at++] = '.';
      dst[at] = 0;
      return dst;
    }
    // Copying forward is safe when dst is src: out never passes the read position.
    for (int i = 0; i < c.bytes; ++i) dst[out++] = p[i];
    p += c.bytes;
    pen += c.advance;
    if (c.bytes == 1) {
      pts[0] = pts[1];
      pts[1] = pts[2];
      pts[2] = {out, pen};
    } else {
      // A pair moves the points down by two: its middle is no place to cut.
      pts[0] = pts[2];
      pts[1] = pts[2] = {out, pen};
    }
    if (out + 4 <= dstSize) lastFit = {out, pen};
  }
  dst[out] = 0;
  return dst;
}

void TzwSmallFont::DrawString(s16 x, s16 y, const u8* text, u32 colour) const {
  if (text) RoDrawString(x, y, reinterpret_cast<const char*>(text), colour);
}

u16 TzwSmallFont::GetStringWidth(const u8* text) const {
  if (!text) return 0;
  return static_cast<u16>(RoGetStringWidth(const_cast<char*>(reinterpret_cast<const char*>(text))));
}

void TzwDrawArea::Locate() {
  _rootX = static_cast<s16>(_pParent ? _pParent->_rootX + _x : _x);
  _rootY = static_cast<s16>(_pParent ? _pParent->_rootY + _y : _y);
}

void TzwTextLabel::DrawString(const u8* text, u32 colour) const {
  static const TzwNormalFont normal;
  const TzwFont& font = _pFont ? *_pFont : normal;
  switch (_align) {
    case TXTALIGN_LEFT:
      font.DrawString(_rootX, _rootY, text, colour);
      break;
    case TXTALIGN_RIGHT:
      font.DrawString(static_cast<s16>(_rootX + _width - font.GetStringWidth(text)), _rootY, text, colour);
      break;
    case TXTALIGN_CENTER: {
      const int w = font.GetStringWidth(text);
      font.DrawString(static_cast<s16>((_rootX + (_rootX + _width) - w) >> 1), _rootY, text, colour);
      break;
    }
    default:
      break;
  }
}

void TzwNumLabel::FormatNumber(s16 value, char* out) const {
  int v = value > _range.minimum ? (value < _range.maximum ? value : _range.maximum) : _range.minimum;
  int n = _col > 31 ? 31 : _col;
  if (n < 1) n = 1;
  char buf[32];
  int at = 32;
  buf[--at] = 0;
  const bool negative = v < 0;
  unsigned rest = static_cast<unsigned>(negative ? -v : v);
  int places = n;
  do {
    buf[--at] = static_cast<char>('0' + rest % 10);
    rest /= 10;
    --places;
  } while (places > 0 && rest != 0);
  if (negative && places > 0) buf[--at] = '-';
  std::memcpy(out, buf + at, static_cast<std::size_t>(32 - at));
}

void TzwNumLabel::DrawNumber(s16 value, u32 colour) const {
  char text[32];
  FormatNumber(value, text);
  DrawString(reinterpret_cast<const u8*>(text), colour);
}
