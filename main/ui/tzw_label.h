// Small drawing pieces for placing numbers and texts in rectangles of a window: two fonts
// behind one interface, a rectangle with a parent, a text label with an alignment and a number
// label that clamps its value. The equipment window shows its status values with them; the
// inspection and search windows cut names to a width with TzwNormalFont::TzwCutString.
#pragma once

#include "console/ee/types.h"

class TzwFont {
 public:
  virtual ~TzwFont() = default;
  virtual void DrawString(s16 x, s16 y, const u8* text, u32 colour) const = 0;
  virtual u16 GetStringWidth(const u8* text) const = 0;
};

// The outlined message font; it always draws in 0x80808080, whatever colour it is given.
class TzwNormalFont : public TzwFont {
 public:
  void DrawString(s16 x, s16 y, const u8* text, u32 colour) const override;
  // The sum of the character advances; reading stops at the terminator (a lead byte just
  // before it counts as one byte without width).
  u16 GetStringWidth(const u8* text) const override;
  // Copies src into dst (dstSize bytes, at least 1), cut with "..." where it would pass
  // `width` pixels: the cut goes after the newest of the last three characters whose end
  // leaves room for the ellipsis. dst is always terminated; it may be src itself. dst.
  u8* TzwCutString(const u8* src, u8* dst, u16 width, u32 dstSize) const;
};

// The small menu font (RoDrawString, RoGetStringWidth).
class TzwSmallFont : public TzwFont {
 public:
  void DrawString(s16 x, s16 y, const u8* text, u32 colour) const override;
  u16 GetStringWidth(const u8* text) const override;
};

// A rectangle placed relative to a parent; the roots are the screen position, set by Locate.
struct TzwDrawArea {
  TzwDrawArea* _pParent = nullptr;
  s16 _rootX = 0;
  s16 _rootY = 0;
  s16 _x = 0;
  s16 _y = 0;
  u16 _width = 0;
  u16 _height = 0;
  // The roots from the parent's roots (already placed) plus _x, _y, or _x, _y alone.
  void Locate();
};

enum TextAlignment : s32 { TXTALIGN_LEFT = 0, TXTALIGN_CENTER = 1, TXTALIGN_RIGHT = 2 };

struct TzwTextLabel : TzwDrawArea {
  TextAlignment _align = TXTALIGN_LEFT;
  const TzwFont* _pFont = nullptr;  // null: the normal font
  // Left at the root; right ending at root + width; centred in the width. Another alignment
  // draws nothing.
  void DrawString(const u8* text, u32 colour) const;
};

struct TzwNumLabel : TzwTextLabel {
  struct Range {
    s16 minimum = 0;
    s16 maximum = 0;
  } _range;
  u8 _col = 0;   // characters shown (at most 31)
  s16 _num = 0;  // the value the owner last set
  // The text DrawNumber shows for a value: clamped to the range, at most _col characters,
  // digits that do not fit dropped from the left. out holds 32 bytes.
  void FormatNumber(s16 value, char* out) const;
  void DrawNumber(s16 value, u32 colour) const;
};
