// The sample's window shapes: the window frame file (frame 0, file 14) and the shared shape
// files the windows find by id (fonts, window parts, key tops, status icons, cursors, text
// icons, scroll bar, ...). Placeholder art: plain plates in distinct colours, labels and digits
// spelled with the menu font. Which file holds which shapes: docs/menu-shapes.md.
#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

#include "console/font/debug_glyphs.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"
#include "tools/mkdata/sample_key_tops.h"

namespace mkdata {

namespace {

using datapack::MtxTexture;
using datapack::YshCell;
using datapack::YshFile;
using datapack::YshShape;
using u32 = std::uint32_t;

// Chunk types and the directory type of menu-shape files (docs/resources.md).
constexpr u32 kTypeMtx = 8, kTypeYsh = 52, kFileShape = 8;

// A draw colour: R in the low byte, alpha 0x80 opaque. The textures' texels are white at full
// strength, so a cell shows twice its colour (0x40 gives 0x80, 0x80 and above full).
constexpr u32 rgba(u32 r, u32 g, u32 b, u32 a = 0x80) { return r | g << 8 | b << 16 | a << 24; }

constexpr u32 kTexWhite = 0x80FFFFFFu, kTexShadow = 0x80101010u, kTexClear = 0;

// ---- Textures ----------------------------------------------------------------------------

// 8 x 8 opaque white: plates of any size, and tiles that repeat without a seam.
MtxTexture plainTexture(const char* name) {
  MtxTexture t;
  t.name = name;
  t.bitmap_mode = 4;
  t.width = t.height = 8;
  t.pixels.assign(64, kTexWhite);
  return t;
}

// A 4-bit texture with one CLUT: index 0 clear, 1 white, 2 a dark shadow.
MtxTexture indexedTexture(const char* name, int w, int h) {
  MtxTexture t;
  t.name = name;
  t.bitmap_mode = 1;
  t.clut_mode = 2;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w * h), 0);
  std::vector<u32> clut(16, kTexClear);
  clut[1] = kTexWhite;
  clut[2] = kTexShadow;
  t.cluts = {clut};
  return t;
}

// The menu font's letters: up to seven columns of seven rows, bit (cols - 1) the leftmost.
struct Letter {
  int cols = 5;
  std::array<std::uint8_t, 7> rows{};
};

// Byte b of the ASCII menu font (32..147): the program's 5 x 7 letters for 0x21-0x7E, an
// empty space, the ellipsis at 140 and an outline box for every other byte.
Letter letterOf(int b) {
  Letter l;
  if (b == 0x20) return l;
  if (b > 0x20 && b < 0x7F) {
    std::copy(std::begin(kDebugGlyphRows[b - 0x20]), std::end(kDebugGlyphRows[b - 0x20]), l.rows.begin());
    return l;
  }
  if (b == kMenuFontEllipsisByte) {
    l.cols = 7;
    l.rows[6] = 0x49;  // three dots, two columns apart
    return l;
  }
  l.rows = {0x1F, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1F};
  return l;
}

bool on(const Letter& l, int x, int y) { return (l.rows[static_cast<std::size_t>(y)] >> (l.cols - 1 - x)) & 1; }

// Where a glyph of the menu font lies in its texture: cells of 16 x 8 texels, eight a row;
// the letter starts at the cell's left edge, its shadow one texel right and down.
constexpr int kFontCellW = 16, kFontCellH = 8, kFontPerRow = 8;
struct GlyphPlace {
  u32 u = 0, v = 0;
  int first = 0;  // the letter's leftmost column
  int width = 0;  // the shape's width: letter, shadow column and the column shared with the next
};

GlyphPlace placeOf(int b) {
  const Letter l = letterOf(b);
  int lo = l.cols, hi = -1;
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < l.cols; ++x)
      if (on(l, x, y)) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  const int g = b - kMenuFontFirstByte;
  GlyphPlace p;
  p.u = static_cast<u32>(g % kFontPerRow * kFontCellW);
  p.v = static_cast<u32>(g / kFontPerRow * kFontCellH);
  p.first = hi < 0 ? 0 : lo;
  p.width = (hi < 0 ? 3 : hi - lo + 1) + 2;  // the space: three columns of nothing
  return p;
}

MtxTexture fontTexture() {
  MtxTexture t = indexedTexture(kMenuFontTexture, 128, 128);
  for (int b = kMenuFontFirstByte; b < kMenuFontFirstByte + kMenuFontGlyphs; ++b) {
    const Letter l = letterOf(b);
    const GlyphPlace p = placeOf(b);
    auto put = [&](int x, int y, u32 v) {
      std::size_t i = static_cast<std::size_t>((static_cast<int>(p.v) + y) * 128 + static_cast<int>(p.u) + x);
      if (v == 1 || t.pixels[i] == 0) t.pixels[i] = v;
    };
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < l.cols; ++x)
        if (on(l, x, y)) {
          put(x - p.first + 1, y + 1, 2);
          put(x - p.first, y, 1);
        }
  }
  return t;
}

// The pointer of the cursors: a triangle pointing up and left, white with a dark edge.
constexpr int kPointerSide = 24;
MtxTexture pointerTexture() {
  MtxTexture t = indexedTexture(kPointerTexture, 32, 32);
  for (int y = 0; y < kPointerSide; ++y)
    for (int x = 0; x <= y * 2 / 3; ++x) {
      const bool edge = x == 0 || x == y * 2 / 3 || y == kPointerSide - 1;
      t.pixels[static_cast<std::size_t>(y * 32 + x)] = edge ? 2 : 1;
    }
  return t;
}

// The frame's corners: four 24 x 24 quadrants of a 64 x 64 texture (top-left at 0, 0,
// top-right at 32, 0, bottom-left at 0, 32, bottom-right at 32, 32), each the two 5-pixel bands
// along its outer sides and a 4 x 4 mark 7 pixels in from its outer corner; clear elsewhere.
MtxTexture cornerTexture() {
  MtxTexture t = indexedTexture(kFrameCornerTexture, 64, 64);
  for (int q = 0; q < 4; ++q) {
    const bool right = q & 1, bottom = q & 2;
    for (int y = 0; y < kFrameCorner; ++y)
      for (int x = 0; x < kFrameCorner; ++x) {
        const int ox = right ? kFrameCorner - 1 - x : x, oy = bottom ? kFrameCorner - 1 - y : y;
        const bool band = ox < kFrameEdge || oy < kFrameEdge;
        const bool mark = ox >= 7 && ox <= 10 && oy >= 7 && oy <= 10;
        if (band || mark) t.pixels[static_cast<std::size_t>((y + 32 * bottom) * 64 + x + 32 * right)] = 1;
      }
  }
  return t;
}

// A gauge's base: an outline of (fill + 8) x (fill + 2) texels with 1-pixel lines along the
// top and bottom and 4-pixel caps at the ends, open where the fill lies (from 4, 1).
constexpr int kGaugeBaseW = kGaugeFillW + 8, kGaugeBaseH = kGaugeFillH + 2;
MtxTexture gaugeTexture() {
  MtxTexture t = indexedTexture(kGaugeTexture, 128, 8);
  for (int y = 0; y < kGaugeBaseH; ++y)
    for (int x = 0; x < kGaugeBaseW; ++x)
      if (y == 0 || y == kGaugeBaseH - 1 || x < 4 || x >= kGaugeBaseW - 4) t.pixels[static_cast<std::size_t>(y * 128 + x)] = 1;
  return t;
}

// The scroll bar's track: two rails at its outer columns, clear between them. The track is
// drawn after the thumb, which shows between the rails.
MtxTexture railTexture() {
  MtxTexture t = indexedTexture(kRailTexture, 8, 8);
  for (int y = 0; y < 8; ++y) t.pixels[static_cast<std::size_t>(y * 8)] = t.pixels[static_cast<std::size_t>(y * 8 + 7)] = 1;
  return t;
}

// ---- Cells ---------------------------------------------------------------------------------

void tint(YshCell& c, u32 colour) {
  for (u32& k : c.cols) k = colour;
}

// A plain w x h plate at (x, y) of texture tex_no (a plain white one).
YshCell plate(int tex_no, int x, int y, int w, int h, u32 colour) {
  YshCell c = datapack::yshRectCell(tex_no, x, y, w, h, 0, 0);
  c.w = c.h = 8;  // the whole plain texture, stretched
  tint(c, colour);
  return c;
}

// A translucent plate, blended over what lies below (ALPHA_1 0x44: source over destination).
YshCell glass(int tex_no, int x, int y, int w, int h, u32 colour) {
  YshCell c = plate(tex_no, x, y, w, h, colour);
  c.alpha_enable = true;
  c.alpha = 0x44;
  return c;
}

// A glyph of the menu font at (x, y) of texture tex_no (the font texture).
YshCell glyph(int tex_no, int x, int y, int b, u32 colour = rgba(0x80, 0x80, 0x80)) {
  const GlyphPlace p = placeOf(b);
  YshCell c = datapack::yshRectCell(tex_no, x, y, p.width, kFontCellH, p.u, p.v);
  tint(c, colour);
  return c;
}

// The pen advance of a text in the menu font: each glyph's width less the shared column.
int textWidth(const std::string& s) {
  int w = 0;
  for (unsigned char b : s) w += placeOf(b).width - 1;
  return w;
}

// Cells spelling s from (x, y), each glyph one advance after the previous.
void spell(std::vector<YshCell>& cells, int tex_no, int x, int y, const std::string& s,
           u32 colour = rgba(0x80, 0x80, 0x80)) {
  for (unsigned char b : s) {
    cells.push_back(glyph(tex_no, x, y, b, colour));
    x += placeOf(b).width - 1;
  }
}

// Textures of the shared files: 0 the plain white, 1 the menu font, 2 the pointer, 3 the gauge
// base, 4 the scroll bar's rails.
constexpr int kPlain = 0, kFont = 1, kPointer = 2, kGauge = 3, kRail = 4;

YshFile sharedFile(const char* id) {
  YshFile f;
  f.name = id;
  f.textures = {kPlainTexture, kMenuFontTexture, kPointerTexture, kGaugeTexture, kRailTexture};
  return f;
}

// A plate of w x h with a label centred on it.
YshShape labelled(int w, int h, u32 colour, const std::string& text, u32 text_colour = rgba(0x80, 0x80, 0x80)) {
  YshShape s;
  s.cells.push_back(plate(kPlain, 0, 0, w, h, colour));
  spell(s.cells, kFont, (w - textWidth(text)) / 2, (h - kFontCellH + 1) / 2, text, text_colour);
  return s;
}

// The shape at every index no window draws something of its own from: a small grey plate.
YshShape filler() { return {{plate(kPlain, 0, 0, 8, 8, rgba(0x40, 0x40, 0x40))}}; }

// A file of n shapes, fillers until set.
YshFile filled(const char* id, int n) {
  YshFile f = sharedFile(id);
  f.shapes.assign(static_cast<std::size_t>(n), filler());
  return f;
}

// Distinct hues for runs of icons.
u32 hue(int i) {
  static const u32 kHues[] = {rgba(0x70, 0x30, 0x30), rgba(0x30, 0x70, 0x30), rgba(0x30, 0x30, 0x70),
                              rgba(0x70, 0x70, 0x20), rgba(0x70, 0x30, 0x70), rgba(0x20, 0x70, 0x70),
                              rgba(0x78, 0x50, 0x20), rgba(0x50, 0x50, 0x50)};
  return kHues[static_cast<std::size_t>(i) % std::size(kHues)];
}

// The player search's shapes (docs/menu-shapes.md): in the window parts its cursor (75), head
// title (234), the tell button (131), the leader's invitation (88) and the comment-genre icons
// (496-499); in the key tops the knock button (92) and the status icons of a result row (65,
// 67-70, 156, 157, 352). Each file grows to hold them.
void searchShapes(YshFile& parts, YshFile& keys) {
  auto room = [](YshFile& f, std::size_t n) {
    if (f.shapes.size() < n) f.shapes.resize(n, filler());
  };
  room(parts, 500);
  room(keys, 353);
  parts.shapes[75] = {{plate(kPlain, 0, 4, 12, 8, rgba(0x80, 0x70, 0x20))}};
  parts.shapes[234] = labelled(16, 12, rgba(0x20, 0x40, 0x60), "S");
  parts.shapes[131] = labelled(72, 14, rgba(0x30, 0x50, 0x40), "TELL");
  parts.shapes[88] = labelled(72, 14, rgba(0x50, 0x30, 0x50), "JOIN");
  const char* const genres[4] = {"G1", "G2", "G3", "G4"};
  for (int i = 0; i < 4; ++i) parts.shapes[static_cast<std::size_t>(496 + i)] = labelled(14, 12, hue(i + 3), genres[i]);
  keys.shapes[92] = labelled(72, 14, rgba(0x50, 0x40, 0x30), "KNOCK");
  const std::pair<int, const char*> icons[] = {{68, "F"}, {69, "A"}, {352, "L"}, {70, "I"}, {65, "N"},
                                               {67, "G"}, {156, "P"}, {157, "Q"}};
  int k = 0;
  for (auto [n, label] : icons) keys.shapes[static_cast<std::size_t>(n)] = labelled(14, 12, hue(k++), label);
}

// The area map's shapes in the key tops (docs/menu-shapes.md): the placement cursor (151), the
// player's arrow (159, pointing up: the map turns it by the heading), the user and event marks
// (150, 152; 153 an event row left free), the party and alliance members (154, 155), the scan
// entries (326, 327), the tracked target (105) and the mark menu's place and delete labels (29,
// 35).
void mapShapes(YshFile& keys) {
  if (keys.shapes.size() < 328) keys.shapes.resize(328, filler());
  keys.shapes[151] = labelled(12, 12, rgba(0x80, 0x20, 0x20), "+");
  keys.shapes[159] = labelled(10, 12, rgba(0x80, 0x78, 0x10), "^", rgba(0x10, 0x10, 0x10));
  keys.shapes[150] = labelled(12, 12, rgba(0x20, 0x60, 0x80), "*");
  keys.shapes[152] = labelled(12, 12, rgba(0x80, 0x50, 0x10), "!");
  keys.shapes[153] = labelled(12, 12, rgba(0x30, 0x28, 0x18), "!", rgba(0x50, 0x50, 0x50));
  keys.shapes[154] = labelled(12, 12, rgba(0x20, 0x70, 0x30), "P");
  keys.shapes[155] = labelled(12, 12, rgba(0x60, 0x30, 0x70), "A");
  keys.shapes[326] = labelled(10, 10, rgba(0x60, 0x60, 0x60), "o");
  keys.shapes[327] = labelled(10, 10, rgba(0x40, 0x60, 0x80), "o");
  keys.shapes[105] = labelled(12, 12, rgba(0x80, 0x10, 0x40), "T");
  keys.shapes[29] = labelled(48, 14, rgba(0x30, 0x50, 0x30), "Place");
  keys.shapes[35] = labelled(48, 14, rgba(0x60, 0x30, 0x30), "Delete");
}

// ---- The shared files ------------------------------------------------------------------------

YshFile menuFont() {
  YshFile f = sharedFile(kMenuFontShapes);
  for (int b = kMenuFontFirstByte; b < kMenuFontFirstByte + kMenuFontGlyphs; ++b) f.shapes.push_back({{glyph(kFont, 0, 0, b)}});
  return f;
}

// The settings menus' part of the window parts: 488, the compact keyboard's note that the
// language menu shows beside its keyboard button.
void addSettingsMenuParts(YshFile& f) {
  if (f.shapes.size() < 489) f.shapes.resize(489, filler());
  f.shapes[488] = labelled(96, 14, rgba(0x30, 0x40, 0x60), "COMPACT KEYS");
}

// Window parts: the HP and MP gauges (bases 38, 39, fills 97, 98), the main menu's icons of
// its map button (23, the area map; 44, the residence), the action menu's trade (28) and party
// invitation (79), the target's lock mark (212), the item
// description's property marks (294 "R" for bit 15, 295 "E" for bit 14) and the help label
// (361).
YshFile windowParts() {
  YshFile f = filled(kWindowPartShapes, kHelpLabelShape + 1);
  // A gauge base is an outline drawn over its fill.
  auto base = [](u32 colour) {
    YshCell c = datapack::yshRectCell(kGauge, 0, 0, kGaugeBaseW, kGaugeBaseH, 0, 0);
    tint(c, colour);
    return YshShape{{c}};
  };
  f.shapes[kHpGaugeBase] = base(rgba(0x60, 0x58, 0x40));
  f.shapes[kMpGaugeBase] = base(rgba(0x40, 0x50, 0x60));
  f.shapes[kHpGaugeFill] = {{plate(kPlain, 0, 0, kGaugeFillW, kGaugeFillH, rgba(0x40, 0x70, 0x30))}};
  f.shapes[kMpGaugeFill] = {{plate(kPlain, 0, 0, kGaugeFillW, kGaugeFillH, rgba(0x30, 0x48, 0x78))}};
  f.shapes[kMapIconShape] = labelled(16, 16, rgba(0x20, 0x60, 0x30), "M");
  f.shapes[kResidenceIconShape] = labelled(16, 16, rgba(0x60, 0x40, 0x20), "H");
  f.shapes[kLockMarkShape] = labelled(12, 12, rgba(0x78, 0x40, 0x10), "L");
  f.shapes[kPropertyMarkShapes] = labelled(12, 12, rgba(0x70, 0x20, 0x20), "R");
  f.shapes[kPropertyMarkShapes + 1] = labelled(12, 12, rgba(0x20, 0x30, 0x70), "E");
  f.shapes[kHelpLabelShape] = labelled(64, 12, rgba(0x18, 0x50, 0x50), "HELP");
  // The action menu's icons of this file: the party invitation (79), the trade (28).
  f.shapes[79] = labelled(24, 20, rgba(0x30, 0x60, 0x50), "PT");
  f.shapes[28] = labelled(24, 20, rgba(0x60, 0x50, 0x30), "TR");
  // The sub window's chat modes 1 to 6 (say, shout, scream, tell, party, chat group): the log
  // window's titles (276-281; 282 for mode 0), the panel's frame (283) and icons (284, 289,
  // 290, 285, 286, 287).
  const char* const modes[7] = {"--", "SAY", "SHOUT", "SCREAM", "TELL", "PARTY", "GROUP"};
  const int titles[7] = {282, 276, 277, 278, 279, 280, 281};
  const int icons[7] = {283, 284, 289, 290, 285, 286, 287};
  for (int m = 0; m < 7; ++m) f.shapes[static_cast<std::size_t>(titles[m])] = labelled(44, 11, hue(m), modes[m]);
  f.shapes[283] = {{plate(kPlain, 0, 0, 100, 34, rgba(0x18, 0x20, 0x30))}};
  for (int m = 1; m < 7; ++m) f.shapes[static_cast<std::size_t>(icons[m])] = labelled(40, 12, hue(m), modes[m]);
  addSettingsMenuParts(f);
  return f;
}

// The compass: the dial (0, centred on the origin, drawn leant back and turning), the letters
// 1 to 4 (west, east, north, south, each centred on its point) and the dot (5).
YshFile compassShapes() {
  YshFile f = sharedFile(kCompassShapes);
  YshShape dial;
  dial.cells.push_back(glass(kPlain, -140, -140, 280, 280, rgba(0x18, 0x28, 0x38, 0x50)));
  dial.cells.push_back(plate(kPlain, -140, -6, 280, 12, rgba(0x40, 0x48, 0x50)));
  dial.cells.push_back(plate(kPlain, -6, -140, 12, 280, rgba(0x40, 0x48, 0x50)));
  f.shapes.push_back(dial);
  for (const char* letter : {"W", "E", "N", "S"}) {
    YshShape s;
    spell(s.cells, kFont, -3, -4, letter, std::string(letter) == "N" ? rgba(0x80, 0x40, 0x30) : rgba(0x80, 0x80, 0x80));
    f.shapes.push_back(s);
  }
  f.shapes.push_back({{plate(kPlain, -2, -2, 4, 4, rgba(0x80, 0x80, 0x80))}});
  return f;
}

// Key tops: the action menu's icons, the text-entry dialog's OK (53), Yes (56) and Cancel (59),
// the loading animation (165-169) and the auction animation (302-306): five squares, one lit in
// turn.
YshFile keyTops() {
  YshFile f = filled(kKeyTopShapes, kAuctionAnimFirst + kAnimFrames);
  f.shapes[53] = labelled(64, 18, rgba(0x30, 0x50, 0x30), "OK");
  f.shapes[56] = labelled(64, 18, rgba(0x30, 0x40, 0x60), "Yes");
  f.shapes[59] = labelled(64, 18, rgba(0x60, 0x30, 0x30), "Cancel");
  // The action menu's icons: chat (1), abilities (4), switch target (6), magic (7), items (10),
  // fish (13), attack (16), no action (17), check (19), disengage (22), call for help (23),
  // treasure pool (25), dig (38), dismount (39), attack riding (41).
  const std::pair<int, const char*> actions[] = {{1, "CH"},  {4, "AB"},  {6, "SW"},  {7, "MG"},  {10, "IT"},
                                                 {13, "FI"}, {16, "AT"}, {17, "--"}, {19, "CK"}, {22, "OF"},
                                                 {23, "HL"}, {25, "TP"}, {38, "DG"}, {39, "DM"}, {41, "RA"}};
  int k = 0;
  for (auto [n, label] : actions) f.shapes[static_cast<std::size_t>(n)] = labelled(24, 20, hue(k++), label);
  auto frames = [&](int first, u32 lit, u32 dim) {
    for (int k = 0; k < kAnimFrames; ++k) {
      YshShape s;
      for (int i = 0; i < kAnimFrames; ++i) s.cells.push_back(plate(kPlain, 8 * i, 5, 6, 6, i == k ? lit : dim));
      f.shapes[static_cast<std::size_t>(first + k)] = s;
    }
  };
  frames(kLoadingAnimFirst, rgba(0x40, 0x80, 0x80), rgba(0x10, 0x20, 0x20));
  frames(kAuctionAnimFirst, rgba(0x80, 0x68, 0x20), rgba(0x28, 0x20, 0x08));
  return f;
}

// The status line of a search result: the plate (0), job icons by job number (1-15), race
// icons (16-20), a divider (21), home emblems (22-24) and the digits 0-9 (25-34).
YshFile statusIcons() {
  YshFile f = sharedFile(kStatusShapes);
  f.shapes.push_back({{plate(kPlain, 0, 0, 140, 12, rgba(0x18, 0x20, 0x30))}});
  for (int job = 1; job < kStatusRaceFirst; ++job)
    f.shapes.push_back(labelled(22, 10, hue(job), "J" + std::to_string(job)));
  for (int r = 0; r < 5; ++r) f.shapes.push_back(labelled(22, 10, hue(r + 3), "R" + std::to_string(r + 1)));
  f.shapes.push_back({{plate(kPlain, 0, 0, 1, 10, rgba(0x60, 0x60, 0x60))}});
  for (int home = 0; home < 3; ++home) f.shapes.push_back(labelled(12, 12, hue(home), std::string(1, static_cast<char>('A' + home))));
  for (int d = 0; d < 10; ++d) f.shapes.push_back({{glyph(kFont, 0, 0, '0' + d)}});
  return f;
}

// The text icons of codes 0x2115-0x211F: eleven 14 x 14 plates, each with its number.
YshFile textIcons() {
  YshFile f = sharedFile(kTextIconShapes);
  for (int i = 0; i < kTextIcons; ++i) f.shapes.push_back(labelled(14, 14, hue(i), std::string(1, "0123456789A"[i])));
  return f;
}

// The scroll bar: top cap, track, bottom cap, thumb; each tiles to the length drawn.
YshFile scrollBar() {
  YshFile f = sharedFile(kScrollShapes);
  f.shapes.push_back({{plate(kPlain, 0, 0, 8, 4, rgba(0x50, 0x58, 0x68))}});
  YshCell rails = datapack::yshRectCell(kRail, 0, 0, 8, 8, 0, 0);
  tint(rails, rgba(0x38, 0x40, 0x50));
  f.shapes.push_back({{rails}});
  f.shapes.push_back({{plate(kPlain, 0, 0, 8, 4, rgba(0x50, 0x58, 0x68))}});
  f.shapes.push_back({{plate(kPlain, 0, 0, 6, 8, rgba(0x70, 0x78, 0x80))}});
  return f;
}

// A cursor file: frames of the pointer of that size and colour, bobbing right and back (four
// unless the steps say otherwise).
YshFile cursor(const char* id, int side, u32 colour, std::initializer_list<int> steps = {0, 1, 2, 1}) {
  YshFile f = sharedFile(id);
  for (int dx : steps) {
    YshCell c = datapack::yshRectCell(kPointer, dx, 0, side, side, 0, 0);
    c.w = c.h = kPointerSide;
    tint(c, colour);
    f.shapes.push_back({{c}});
  }
  return f;
}

// One labelled plate: a file whose shapes no window indexes here.
YshFile single(const char* id, int w, int h, u32 colour, const std::string& text) {
  YshFile f = sharedFile(id);
  f.shapes.push_back(labelled(w, h, colour, text));
  return f;
}

// The input-method file: the tag "IM" (0) and the chat-mode tags of the typed line, shapes 11 to
// 15 (elements 10 to 14): say, shout, tell, party, chat group.
YshFile inputModeShapes() {
  YshFile f = filled(kInputModeShapes, 15);
  f.shapes[0] = labelled(20, 12, rgba(0x50, 0x30, 0x60), "IM");
  const char* const tags[] = {"SAY", "SHOUT", "TELL", "PARTY", "GROUP"};
  for (int i = 0; i < 5; ++i) f.shapes[static_cast<std::size_t>(10 + i)] = labelled(36, 11, hue(i), tags[i]);
  return f;
}

// The software keyboards' key tops ("key1" and "key3" for the full keyboard, "key4" for the
// compact one): every shape number the keyboards draw, a plate with its label; the blank key
// (21) and the empty cell (19) plain plates.
YshFile softKeyTops(const char* id) {
  YshFile f = filled(id, kKeyTopShapeCount);
  for (int n = 0; n < kKeyTopShapeCount; ++n) {
    const std::string label = kKeyTopLabels[n];
    const bool function = n < 21 || n >= 428;
    f.shapes[static_cast<std::size_t>(n)] =
        labelled(kSoftKeyTopW, kSoftKeyTopH, function ? rgba(0x28, 0x40, 0x58) : rgba(0x30, 0x30, 0x38), label);
  }
  return f;
}

// The input-mode palette's marks ("fep "): 4 half-width, 5 full-width, 6 letters and digits,
// 7 hiragana, 15 katakana.
YshFile paletteMarks() {
  YshFile f = filled("menu    fep pale", 16);
  f.shapes[4] = labelled(16, 16, rgba(0x30, 0x50, 0x30), "h");
  f.shapes[5] = labelled(16, 16, rgba(0x50, 0x30, 0x30), "W");
  f.shapes[6] = labelled(16, 16, rgba(0x30, 0x30, 0x60), "A");
  f.shapes[7] = labelled(16, 16, rgba(0x60, 0x30, 0x50), "hi");
  f.shapes[15] = labelled(16, 16, rgba(0x60, 0x50, 0x20), "KA");
  return f;
}

// The magic icons: one per icon number the sample's spells and abilities use.
YshFile magicIcons() {
  YshFile f = sharedFile(kMagicIconShapes);
  for (int i = 0; i < 4; ++i) f.shapes.push_back(labelled(16, 16, hue(i), std::string(1, static_cast<char>('0' + i))));
  return f;
}

// A glyph of the menu font stretched to twice its size (the year notice's digits).
YshCell bigGlyph(int x, int y, int b, u32 colour) {
  const GlyphPlace p = placeOf(b);
  YshCell c = datapack::yshRectCell(kFont, x, y, 2 * p.width, 2 * kFontCellH, p.u, p.v);
  c.w = static_cast<u32>(p.width);
  c.h = kFontCellH;
  tint(c, colour);
  return c;
}

// The lobby's shapes (kLobbyShapes): fillers but where the lobby screens and the job-change
// scene draw something of their own.
YshFile lobbyShapes() {
  YshFile f = filled(kLobbyShapes, kLobbyShapeCount);
  auto at = [&](int n) -> YshShape& { return f.shapes[static_cast<std::size_t>(n)]; };
  at(kLobbyMenuPanel) = {{glass(kPlain, 0, 0, 160, 136, rgba(0x10, 0x18, 0x30, 0x50))}};
  {
    // The patch start's background: a dark screen with the sample's name.
    YshShape back{{plate(kPlain, 0, 0, 512, 448, rgba(0x06, 0x08, 0x14))}};
    spell(back.cells, kFont, 220, 72, "SAMPLE", rgba(0x50, 0x60, 0x80));
    at(kLobbyPatchBack) = back;
  }
  {
    YshShape title{{plate(kPlain, 0, 0, 512, 448, rgba(0x10, 0x18, 0x30))}};
    spell(title.cells, kFont, 208, 120, "SAMPLE TITLE", rgba(0x80, 0x78, 0x50));
    at(kLobbyTitlePicture) = title;
  }
  at(kLobbyBarRail) = {{glass(kPlain, 0, 0, 256, 16, rgba(0x10, 0x10, 0x18, 0x60))}};
  at(kLobbyPatchPage) = {{glass(kPlain, 0, 0, 384, 288, rgba(0x10, 0x18, 0x30, 0x50))}};
  {
    // The creation summary: a panel with the seven attributes' names down its left side.
    YshShape panel{{glass(kPlain, 0, 0, 112, 120, rgba(0x18, 0x20, 0x30, 0x60))}};
    const char* const rows[] = {"STR", "DEX", "VIT", "AGI", "INT", "MND", "CHR"};
    for (int k = 0; k < 7; ++k) spell(panel.cells, kFont, 4, 4 + 16 * k, rows[k], rgba(0x60, 0x70, 0x80));
    at(kLobbyCreatePanel) = panel;
  }
  for (int d = 0; d < 10; ++d) at(kLobbyGlyphFirst + d) = {{glyph(kFont, 0, 0, '0' + d)}};
  for (int c = 0; c < 26; ++c) at(kLobbyGlyphFirst + 10 + c) = {{glyph(kFont, 0, 0, 'A' + c)}};
  for (int c = 0; c < 26; ++c) at(kLobbyGlyphFirst + 36 + c) = {{glyph(kFont, 0, 0, 'a' + c)}};
  at(kLobbyBar) = {{plate(kPlain, 0, 0, 128, 16, rgba(0x30, 0x60, 0x78))}};
  // The lobby menu's items, available and not (leave has one picture).
  const char* const items[] = {"PLAY", "CREATE", "DELETE"};
  for (int i = 0; i < 3; ++i) {
    at(kLobbyItemFirst + 2 * i) = labelled(128, 24, rgba(0x28, 0x38, 0x60), items[i]);
    at(kLobbyItemFirst + 2 * i + 1) = labelled(128, 24, rgba(0x18, 0x18, 0x20), items[i], rgba(0x40, 0x40, 0x40));
  }
  at(kLobbyItemFirst + 6) = labelled(128, 24, rgba(0x40, 0x28, 0x28), "LEAVE");
  at(kLobbyJobChangeFrame) = {{glass(kPlain, 0, 0, 160, 200, rgba(0x10, 0x18, 0x30, 0x50))}};
  at(kLobbyMark) = labelled(24, 24, rgba(0x70, 0x58, 0x10), "EX");
  for (int d = 0; d < 10; ++d) at(kLobbyDigitFirst + d) = {{bigGlyph(0, 0, '0' + d, rgba(0x70, 0x70, 0x80))}};
  at(kLobbyDigitFirst + 10) = {{bigGlyph(0, 0, ',', rgba(0x70, 0x70, 0x80))}};
  at(kLobbyDigitFirst + 11) = {{bigGlyph(0, 0, '-', rgba(0x70, 0x70, 0x80))}};
  return f;
}

// The creation windows' shapes (kCreationShapes): the list buttons' labels and the race and
// nation pictures.
YshFile creationShapes() {
  YshFile f = filled(kCreationShapes, kCreationShapeCount);
  auto at = [&](int n) -> YshShape& { return f.shapes[static_cast<std::size_t>(n)]; };
  // The creation lists' buttons: the label on a plate of the button's size at rest, under the
  // cursor and disabled; back and next in a colour of their own.
  const std::vector<SampleButtonLabel> labels = sampleCreationLabels();
  for (std::size_t i = 0; i < labels.size() && i < static_cast<std::size_t>(kCreationLabels); ++i) {
    const SampleButtonLabel& l = labels[i];
    const bool step = i + 2 >= labels.size();
    const int n = 3 * static_cast<int>(i);
    at(n) = labelled(l.w, l.h, step ? rgba(0x30, 0x30, 0x48) : rgba(0x20, 0x30, 0x58), l.text);
    at(n + 1) = labelled(l.w, l.h, rgba(0x58, 0x48, 0x18), l.text, rgba(0x80, 0x80, 0x60));
    at(n + 2) = labelled(l.w, l.h, rgba(0x18, 0x18, 0x20), l.text, rgba(0x40, 0x40, 0x40));
  }
  // The race and nation pictures: a panel with a mark in the race's or nation's colour, its
  // name and its line wrapped beside the mark.
  auto picture = [&](int w, int h, int mark, u32 colour, const SamplePictureText& t) {
    YshShape p{{glass(kPlain, 0, 0, w, h, rgba(0x10, 0x18, 0x30, 0x60)), plate(kPlain, 8, 8, mark, mark, colour)}};
    const int x = 16 + mark;
    spell(p.cells, kFont, x, 8, t.name, rgba(0x80, 0x78, 0x50));
    int y = 8 + kFontCellH + 6;
    std::string line;
    std::size_t from = 0;
    while (from < t.line.size()) {
      std::size_t to = t.line.find(' ', from);
      if (to == std::string::npos) to = t.line.size();
      const std::string word = t.line.substr(from, to - from);
      if (!line.empty() && textWidth(line + " " + word) > w - x - 6) {
        spell(p.cells, kFont, x, y, line, rgba(0x70, 0x70, 0x78));
        y += kFontCellH + 2;
        line.clear();
      }
      line += (line.empty() ? "" : " ") + word;
      from = to + 1;
    }
    if (!line.empty()) spell(p.cells, kFont, x, y, line, rgba(0x70, 0x70, 0x78));
    return p;
  };
  const std::vector<SamplePictureText> races = sampleRacePictureTexts();
  for (std::size_t i = 0; i < races.size() && i < 8; ++i)
    at(kCreationRacePictureFirst + static_cast<int>(i)) = picture(200, 56, 40, hue(static_cast<int>(i)), races[i]);
  const u32 nationColours[] = {rgba(0x40, 0x60, 0x80), rgba(0x80, 0x68, 0x30), rgba(0x40, 0x80, 0x48)};
  const std::vector<SamplePictureText> nations = sampleNationPictureTexts();
  for (std::size_t i = 0; i < nations.size() && i < 3; ++i)
    at(kCreationNationPictureFirst + static_cast<int>(i)) = picture(200, 40, 24, nationColours[i], nations[i]);
  return f;
}

std::vector<YshFile> sharedFiles() {
  YshFile parts = windowParts(), keys = keyTops();
  searchShapes(parts, keys);
  mapShapes(keys);
  return {menuFont(),
          parts,
          keys,
          statusIcons(),
          single(kFriendListShapes, 16, 16, rgba(0x30, 0x60, 0x40), "F"),
          cursor(kLargeCursorShapes, 24, rgba(0x80, 0x70, 0x30)),
          // The help desk's anchor and the handle-name screens step through six shapes.
          cursor(kSmallCursorShapes, 16, rgba(0x80, 0x80, 0x80), {0, 1, 2, 3, 2, 1}),
          single(kPartyNumberShapes, 16, 12, rgba(0x40, 0x40, 0x60), "N"),
          cursor(kScanCursorShapes, 16, rgba(0x40, 0x80, 0x40)),
          cursor(kRegionCursorShapes, 16, rgba(0x80, 0x40, 0x40)),
          cursor(kEquipCursorShapes, 20, rgba(0x40, 0x78, 0x80)),
          cursor(kCompassCursorShapes, 16, rgba(0x78, 0x50, 0x80)),
          single(kPartyColourShapes, 16, 8, rgba(0x40, 0x70, 0x40), ""),
          textIcons(),
          inputModeShapes(),
          compassShapes(),
          scrollBar(),
          magicIcons(),
          lobbyShapes()};
}

void add(datapack::ResourceImage& img, const MtxTexture& t) {
  img.chunk(kTypeMtx, datapack::resName(t.name.c_str()), textureChunk(t));
}

}  // namespace

datapack::YshFile sampleLobbyShapes() { return lobbyShapes(); }
datapack::YshFile sampleCreationShapes() { return creationShapes(); }

// The option menus' marks, found by the chunk id "fram": the chat filter's rows mark a message
// kind shown (89), filtered (88) or pooled (83).
void addOptionMenuMarks(datapack::ResourceImage& img) {
  YshFile f = filled("menu    fram    ", 90);
  f.shapes[83] = labelled(28, 14, rgba(0x20, 0x30, 0x68), "Pool");
  f.shapes[88] = labelled(28, 14, rgba(0x68, 0x20, 0x20), "Off");
  f.shapes[89] = labelled(28, 14, rgba(0x20, 0x58, 0x28), "On");
  img.chunk(kTypeYsh, datapack::resName("fram"), datapack::yshChunk(f));
}

// The settings menus' marks and bars in the window shape file "wind" (whose texture 0 is the
// window texture): the plain white texture and the menu font are added to its textures, and
// its shapes run to 483 with 83 to 98 (98 the colour editor's bar), 384 the value bar, 387
// the select mark, 411 the tiny and 412 the small select mark and 483 the auto-offline
// choice's mark; the rest are fillers. The bars are white, so that the menus' colours show.
void addSettingsMenuShapes(datapack::YshFile& wind) {
  const int plain = static_cast<int>(wind.textures.size());
  const int font = plain + 1;
  wind.textures.push_back(kPlainTexture);
  wind.textures.push_back(kMenuFontTexture);
  auto flat = [&](int w, int h, u32 colour) { return YshShape{{plate(plain, 0, 0, w, h, colour)}}; };
  auto mark = [&](int w, int h, u32 colour, const std::string& text) {
    YshShape s = flat(w, h, colour);
    spell(s.cells, font, (w - textWidth(text)) / 2, (h - kFontCellH + 1) / 2, text);
    return s;
  };
  if (wind.shapes.size() < 484) wind.shapes.resize(484, flat(8, 8, rgba(0x40, 0x40, 0x40)));
  for (int n = 83; n < 98; ++n) wind.shapes[static_cast<std::size_t>(n)] = flat(8, 8, rgba(0x40, 0x40, 0x40));
  wind.shapes[98] = flat(100, 10, rgba(0xFF, 0xFF, 0xFF));
  wind.shapes[384] = flat(160, 10, rgba(0x80, 0x80, 0x80));
  wind.shapes[387] = mark(12, 10, rgba(0x80, 0x68, 0x10), "*");
  wind.shapes[411] = flat(5, 8, rgba(0x80, 0x68, 0x10));
  wind.shapes[412] = mark(10, 8, rgba(0x70, 0x58, 0x10), "*");
  wind.shapes[483] = flat(4, 16, rgba(0x80, 0x50, 0x10));
}

// The key layout picture's key tops, under the name of the file's language.
void addKeyLayoutTops(datapack::ResourceImage& img, bool japanese) {
  const char* name = japanese ? "menu    key1top " : "menu    key1topu";
  img.chunk(kTypeYsh, datapack::resName("klay"), datapack::yshChunk(softKeyTops(name)));
}

void addSharedShapes(datapack::ResourceImage& img, bool japanese) {
  add(img, plainTexture(kPlainTexture));
  add(img, fontTexture());
  add(img, pointerTexture());
  add(img, gaugeTexture());
  add(img, railTexture());
  int n = 0;
  for (const YshFile& f : sharedFiles()) {
    const std::string name = "S" + std::to_string(n++);
    img.chunk(kTypeYsh, datapack::resName(name.c_str()), datapack::yshChunk(f));
  }
  // The software keyboards' files, found by their chunk ids: the full keyboard's of the file's
  // language, the compact keyboard's and the palette's (start-up makes them in either).
  if (japanese)
    img.chunk(kTypeYsh, datapack::resName("key3"), datapack::yshChunk(softKeyTops("menu    key3    ")));
  else
    img.chunk(kTypeYsh, datapack::resName("key1"), datapack::yshChunk(softKeyTops("menu    key1    ")));
  img.chunk(kTypeYsh, datapack::resName("key4"), datapack::yshChunk(softKeyTops("menu    key4    ")));
  img.chunk(kTypeYsh, datapack::resName("fep "), datapack::yshChunk(paletteMarks()));
  addOptionMenuMarks(img);
  addKeyLayoutTops(img, japanese);
}

datapack::YshFile sampleFrameShapes() {
  YshFile f;
  f.name = kFrameShapeFileName;
  f.textures = {kFramePlainTexture, kFrameCornerTexture};
  constexpr int plain = 0, corners = 1;
  auto corner = [&](u32 u, u32 v) {
    YshCell c = datapack::yshRectCell(corners, 0, 0, kFrameCorner, kFrameCorner, u, v);
    tint(c, rgba(0x70, 0x60, 0x28));
    return YshShape{{c}};
  };
  const u32 edge = rgba(0x50, 0x58, 0x68);
  const YshShape across{{plate(plain, 0, 0, kFrameCorner, kFrameEdge, edge)}};
  const YshShape down{{plate(plain, 0, 0, kFrameEdge, kFrameCorner, edge)}};
  f.shapes = {
      {{glass(plain, 0, 0, 32, 32, rgba(0x08, 0x10, 0x28, 0x60))}},  // 0 background, inactive
      corner(0, 0),                                                   // 1 top-left
      across,                                                         // 2 top edge
      corner(32, 0),                                                  // 3 top-right
      down,                                                           // 4 left edge
      down,                                                           // 5 right edge
      corner(0, 32),                                                  // 6 bottom-left
      across,                                                         // 7 bottom edge
      corner(32, 32),                                                 // 8 bottom-right
      {{glass(plain, 0, 0, 32, 32, rgba(0x10, 0x20, 0x48, 0x70))}},  // 9 background, active
  };
  return f;
}

Bytes sampleFrameFile() {
  datapack::ResourceImage img;
  img.dir(datapack::resName("frm0"), kFileShape);
  add(img, plainTexture(kFramePlainTexture));
  add(img, cornerTexture());
  img.chunk(kTypeYsh, datapack::resName("frm0"), datapack::yshChunk(sampleFrameShapes()));
  img.end();
  return img.bytes();
}

}  // namespace mkdata
