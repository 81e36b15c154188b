/*
 * Turns menu shapes, which are lists of textured four-cornered cells, into GIF packets, and opens,
 * closes and finds the resource files that hold them. Opening checks a body, then rewrites it in
 * place: shape offsets become addresses, cells receive texture addresses and corners become
 * sixteenths of a pixel. The draw methods rely on that state. Most of them differ only in how they
 * place a corner and share one loop, which fills in texture coordinates and colours and writes
 * each cell into room obtained from the installed packet function. Installing a file also sets the
 * character sheets, whose places in GS memory are held by locked areas.
 */
#include "main/render/menu_shape.h"

#include <utility>
#include "main/render/gs_packet.h"
#include "main/render/print.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/diag.h"
#include "main/render/colour.h"
#include "main/render/texture.h"

const QeRuntimeClass QeYshRes::classQeYshRes = {"QeYshRes", sizeof(QeYshRes), &QeShapeFileRes::classQeShapeFileRes};
const QeRuntimeClass* QeYshRes::GetRuntimeClass() const { return &classQeYshRes; }
static_assert(sizeof(QeYshRes) <= kResObjectSpan);

// The file last given to SetFile; while it is null, SendTexture does nothing.
QeResourceFile* QeYshRes::file = nullptr;
QeTexInfoRes* moji_tex = nullptr;
QeTexInfoRes* font_tex = nullptr;

namespace {
// The character sheets are drawn every frame from the GS places their register words name, so
// those places are held by locked areas of our own while the sheet is in use: no other texture
// may take them, as a free gap or as an old cache area (a sheet whose CLUT area another texture
// took shows two glyphs of a texel). The held areas live here, not in the sheet's resource: a
// resource can go with its heap, and the area list must never keep an area in freed memory.
struct SheetAreas {
  const QeTexInfoRes* owner = nullptr;  // compared only, never read through
  QeVMem tex, clut;
};
SheetAreas g_sheetAreas[2];  // the glyph sheet, the debug font

// Both areas are unlinked before they are reset. Clearing them first would lose the links while
// their neighbours in the list still pointed here.
void releaseSheet(SheetAreas& s) {
  s.tex.Remove();
  s.clut.Remove();
  s.tex = QeVMem{};
  s.clut = QeVMem{};
  s.owner = nullptr;
}

// Holds the places the sheet's areas record (once placed) with locked copies; its own areas
// leave the list so that none overlaps the copies.
void holdPlaces(SheetAreas& s, QeTexInfoRes* tex) {
  QeTexInfoRes::Gs* g = tex->GetGs();
  // Without GS data there is nothing to hold yet; QeSheetPlaced calls again once the sheet has a
  // place.
  if (!g) return;
  for (auto [own, held] : {std::pair{&g->tex, &s.tex}, std::pair{&g->clut, &s.clut}}) {
    // A size of 0 means this area has not been placed, and a linked copy means it is already held.
    // Repeated calls therefore add only what is missing, and texture and CLUT may arrive at
    // different times.
    if (own->size == 0 || held->IsLinked()) continue;
    own->Remove();
    QeVMem copy = *own;
    // The copy must not carry list pointers of its own, since AllocSamePlace is what links it. The
    // sheet's own area has already left the list, so the place is free to be taken.
    copy.next = copy.prev = nullptr;
    copy.locked = 1;
    *held = copy;
    held->AllocSamePlace();
  }
}

// A sheet set again may be a new resource at the old one's address: its places start afresh.
void useSheet(SheetAreas& s, QeTexInfoRes* tex) {
  // Released even when tex is the sheet already in use, because an equal address does not prove it
  // is the same resource. A null tex stops after this and leaves the slot empty.
  releaseSheet(s);
  if (!tex) return;
  s.owner = tex;
  holdPlaces(s, tex);
}
}  // namespace

void QeSetMojiTex(QeTexInfoRes* tex) {
  moji_tex = tex;
  useSheet(g_sheetAreas[0], tex);
}
void QeSetFontTex(QeTexInfoRes* tex) {
  font_tex = tex;
  useSheet(g_sheetAreas[1], tex);
}

// One held area is enough, either texture or CLUT. The test of tex keeps a null argument from
// matching an empty slot, whose owner is null as well.
bool QeSheetPlacesHeld(const QeTexInfoRes* tex) {
  for (const SheetAreas& s : g_sheetAreas)
    if (tex && s.owner == tex && (s.tex.IsLinked() || s.clut.IsLinked())) return true;
  return false;
}

void QeSheetPlaced(QeTexInfoRes* tex) {
  for (SheetAreas& s : g_sheetAreas)
    if (tex && s.owner == tex) holdPlaces(s, tex);
}

// Compares the address and touches nothing behind it, so it does not matter how much of the
// resource is left.
void QeSheetGone(const QeTexInfoRes* tex) {
  for (SheetAreas& s : g_sheetAreas)
    if (tex && s.owner == tex) releaseSheet(s);
}

// Differs from releaseSheet in not calling Remove. The owner is cleared too, so QeSheetPlaced
// holds nothing for a sheet until it is set again.
void QeSheetPlacesForget() {
  for (SheetAreas& s : g_sheetAreas) {
    // The list they were in is gone: nothing to unlink them from.
    s.tex = QeVMem{};
    s.clut = QeVMem{};
    s.owner = nullptr;
  }
}

namespace {

// Never null: the default that has no room stands in, so callers test the returned memory and not
// the function.
QeMenuPacketFunc g_get_packet = qe_menu_packet_default::noRoom;

constexpr u32 kNeutral = 0x80808080u;

// Corners are stored as 16 bits, and a saturated one stays on its own side of the screen where a
// wrapped one would jump across.
s16 sat16(int v) { return static_cast<s16>(std::clamp(v, -32768, 32767)); }


// One cell's corners as they go into the packet.
struct Corners {
  // Corners run top left, top right, bottom left, bottom right for an unmirrored cell; 0 and 2
  // share the left edge, 0 and 1 the top.
  s32 x[4], y[4];
  u32 u[4], v[4];
  u8 rgba[4][4];
};

// The standard texture coordinates of a cell (1/16 texel); w or h of 0 stands for 512.
void standardUV(const QeMenuCell& c, Corners& k) {
  const u32 w = c.W() ? c.W() : 512, h = c.H() ? c.H() : 512;
  // The start lies one sixteenth past the texel's centre, or one before it when the cell is
  // mirrored. An unmirrored cell at U 0 with width 32 runs from 9 to 32 * 16 + 8 = 520.
  const u32 u0 = c.U() * 16 + (c.Px(0) < c.Px(1) ? 9 : 7);
  const u32 v0 = c.V() * 16 + (c.Py(0) < c.Py(2) ? 9 : 7);
  const u32 u1 = (c.U() + w) * 16 + 8, v1 = (c.V() + h) * 16 + 8;
  k.u[0] = k.u[2] = u0;
  k.u[1] = k.u[3] = u1;
  k.v[0] = k.v[1] = v0;
  k.v[2] = k.v[3] = v1;
}

// The raw texture rectangle (DrawMatrix, DrawRotate): no half-texel offsets, 0 stays 0.
void rawUV(const QeMenuCell& c, Corners& k) {
  k.u[0] = k.u[2] = c.U() * 16;
  k.u[1] = k.u[3] = (c.U() + c.W()) * 16;
  k.v[0] = k.v[1] = c.V() * 16;
  k.v[2] = k.v[3] = (c.V() + c.H()) * 16;
}

void cornerColour(u32 col, u8 out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(col >> (8 * i));
}

// The colour rule: a neutral corner takes argb as it is, any other is modulated by it.
void ruledColour(u32 col, u32 argb, u8 out[4]) {
  // argb has blue in its low byte, while the cell colours and the packet have red first, so red
  // and blue change places here.
  const u8 a[4] = {static_cast<u8>(argb >> 16), static_cast<u8>(argb >> 8), static_cast<u8>(argb),
                   static_cast<u8>(argb >> 24)};
  // A shortcut with the same result: a corner byte of 128 is a factor of 1, which gives argb back.
  if (col == kNeutral) {
    std::memcpy(out, a, 4);
    return;
  }
  for (int i = 0; i < 4; ++i) {
    const float c = static_cast<float>(static_cast<u8>(col >> (8 * i)));
    // 128 counts as 1.0 on both sides. A corner byte of 64 with 255 gives 127.5, stored as 127;
    // 255 with 255 gives about 508 and is held at 255.
    const float m = (c / 128.0f) * (static_cast<float>(a[i]) / 128.0f) * 128.0f;
    out[i] = m >= 255.0f ? 255 : static_cast<u8>(m);
  }
}

void colours(const QeMenuCell& c, bool ruled, u32 argb, Corners& k) {
  for (int i = 0; i < 4; ++i) {
    if (ruled) {
      ruledColour(c.Col(i), argb, k.rgba[i]);
    } else {
      cornerColour(c.Col(i), k.rgba[i]);
    }
  }
}

// Writes one cell's packet; false when the packet buffer has no room.
bool emit(const QeMenuCell& c, QeTexInfoRes* tex, u32 alpha_mode, const Corners& k) {
  const bool blended = alpha_mode != 0 || c.AlphaEnable();
  // 16 bytes of tag, 16 for TEX0 and 48 for each of four corners make 224; setting the blend adds
  // 16.
  const u32 size = blended ? 240 : 224;
  u8* p = static_cast<u8*>(g_get_packet(size));
  if (!p) return false;
  if (blended) {
    le::store64(p, 0xE0AE400000008001ull);
    // The tag's top four bits give the number of registers, 14 here and 13 in the branch without
    // blending. A register added to or taken from a list needs the tag and the size changed with
    // it.
    le::store64(p + 8, lu_gif::regList({lu_gif::AD, lu_reg::TEX0_1, lu_reg::UV, lu_reg::RGBAQ, lu_reg::XYZ2,
                                        lu_reg::UV, lu_reg::RGBAQ, lu_reg::XYZ2, lu_reg::UV, lu_reg::RGBAQ,
                                        lu_reg::XYZ2, lu_reg::UV, lu_reg::RGBAQ, lu_reg::XYZ2}));
    // A nonzero alpha_mode from the caller overrides the cell's own blend value.
    le::store64(p + 16, alpha_mode ? u64{alpha_mode} : u64{c.RegData()});
    le::store64(p + 24, lu_reg::ALPHA_1);
    p += 32;
  } else {
    le::store64(p, 0xD08E400000008001ull);
    le::store64(p + 8, lu_gif::regList({lu_reg::TEX0_1, lu_reg::UV, lu_reg::RGBAQ, lu_reg::XYZ2, lu_reg::UV,
                                        lu_reg::RGBAQ, lu_reg::XYZ2, lu_reg::UV, lu_reg::RGBAQ, lu_reg::XYZ2,
                                        lu_reg::UV, lu_reg::RGBAQ, lu_reg::XYZ2}));
    p += 16;
  }
  QeTexInfoRes::Gs* g = tex->GetGs();
  le::store64(p, g ? g->tex_env.tex01 : 0);
  p += 16;
  // Each corner is three quadwords, UV, RGBAQ and XYZ2, in the order of the register list. Every
  // colour channel takes a 32-bit word of its own, and depth is 0.
  for (int i = 0; i < 4; ++i, p += 48) {
    le::store32(p, k.u[i]);
    le::store32(p + 4, k.v[i]);
    for (int j = 0; j < 4; ++j) le::store32(p + 16 + 4 * j, k.rgba[i][j]);
    le::store32(p + 32, static_cast<u32>(k.x[i]));
    le::store32(p + 36, static_cast<u32>(k.y[i]));
    le::store32(p + 40, 0);
    le::store32(p + 44, 0);
  }
  return true;
}

// The middle of the display lies at 2048 in GS coordinates, and positions count sixteenths of a
// pixel. With a width of 640, x = 0 becomes (2048 - 320) * 16 = 27648.
s32 originX(int x) { return (x + 2048 - QeGfxDisp().disp_width / 2) * 16; }
s32 originY(int y) { return (y + 2048 - QeGfxDisp().disp_height / 2) * 16; }

// The scaling origin: the shape's centre (over every cell) stays put when asked.
void scaledOrigin(const QeMenuShape& s, s32 x0, s32 y0, float sx, float sy, bool centre, s32& x1, s32& y1) {
  x1 = x0;
  y1 = y0;
  if (!centre) return;
  int left = 1000, top = 1000, right = -1000, bottom = -1000;
  for (int i = 0; i < s.CellNum(); ++i) {
    const QeMenuCell& c = *s.Cell(i);
    for (int k = 0; k < 4; ++k) {
      left = std::min<int>(left, c.Px(k));
      right = std::max<int>(right, c.Px(k));
      top = std::min<int>(top, c.Py(k));
      bottom = std::max<int>(bottom, c.Py(k));
    }
  }
  const int cx = (left + right) / 2, cy = (top + bottom) / 2;
  // Moves the origin back by as much as scaling pushes the centre out. With x0 = 27648, centre 160
  // and scale 2, x1 is 27488, and 27488 + 160 * 2 equals the unscaled 27648 + 160.
  x1 = static_cast<s32>(static_cast<float>(x0) - (sx - 1.0f) * static_cast<float>(cx));
  y1 = static_cast<s32>(static_cast<float>(y0) - (sy - 1.0f) * static_cast<float>(cy));
}

// Draws the cells from `first` that have a texture, each corner placed by place(cell, j, x, y)
// (screen position in 1/16 pixels), until the packet is full.
template <class Place>
void drawCells(const QeMenuShape& s, int first, bool rawUv, bool tinted, u32 argb, u32 alpha_mode, Place place) {
  // A negative first starts at cell 0; one past the last cell draws nothing.
  for (int i = std::max(first, 0); i < s.CellNum(); ++i) {
    const QeMenuCell& c = *s.Cell(i);
    QeTexInfoRes* tex = c.TexInfo();
    // AttachTexture leaves a cell without a texture when its name was not found, and emit needs
    // one.
    if (!tex) continue;
    Corners k;
    if (rawUv)
      rawUV(c, k);
    else
      standardUV(c, k);
    colours(c, tinted, argb, k);
    for (int j = 0; j < 4; ++j) place(c, j, k.x[j], k.y[j]);
    // Once the packet has no room, the remaining cells are dropped as well, even a smaller one
    // that might have fitted.
    if (!emit(c, tex, alpha_mode, k)) return;
  }
}

}  // namespace

void QeSetMenuPacket(QeMenuPacketFunc get_packet) {
  g_get_packet = get_packet ? get_packet : qe_menu_packet_default::noRoom;
}
void* QeGetMenuPacket(u32 size) { return g_get_packet(size); }

namespace {
const char* menuPacketGap() {
  return QeFirstEmptySlot({{"get_packet", g_get_packet != qe_menu_packet_default::noRoom}});
}
// Only the initialiser matters: it registers the check at start-up, which reports get_packet as
// empty while the default is in place.
[[maybe_unused]] const bool g_menuPacketListed = QeRegisterHookTable("QeMenuPacket", menuPacketGap);
}  // namespace

QeTexInfoRes* QeMenuCell::TexInfo() const {
  const u32 a = TexInfoAddr();
  return a ? ee::ptr<QeTexInfoRes>(a) : nullptr;
}

// ---- Drawing ---------------------------------------------------------------------------------

void QeMenuShape::NormalDraw(int x, int y, u32 alpha_mode, int idx) {
  const s32 x0 = originX(x), y0 = originY(y);
  drawCells(*this, idx, false, false, 0, alpha_mode, [&](const QeMenuCell& c, int j, s32& px, s32& py) {
    px = x0 + c.Px(j);
    py = y0 + c.Py(j);
  });
}

void QeMenuShape::Draw(int x, int y, u32 argb, u32 alpha_mode, int idx) {
  // Modulating by the neutral colour changes nothing, so the untinted path gives the same picture
  // with less work.
  if (argb == kNeutral) {
    NormalDraw(x, y, alpha_mode, idx);
    return;
  }
  const s32 x0 = originX(x), y0 = originY(y);
  drawCells(*this, idx, false, true, argb, alpha_mode, [&](const QeMenuCell& c, int j, s32& px, s32& py) {
    px = x0 + c.Px(j);
    py = y0 + c.Py(j);
  });
}

void QeMenuShape::ExtraDraw(int x, int y, float scaleX, float scaleY, u32 argb, char isScaleCenter,
                            u32 alpha_mode, int idx) {
  if (scaleX == 1.0f && scaleY == 1.0f) {
    Draw(x, y, argb, alpha_mode, idx);
    return;
  }
  s32 x1, y1;
  // Only the value 1 asks for scaling about the centre; any other keeps the shape's origin in
  // place.
  scaledOrigin(*this, originX(x), originY(y), scaleX, scaleY, isScaleCenter == 1, x1, y1);
  drawCells(*this, idx, false, argb != kNeutral, argb, alpha_mode,
            [&](const QeMenuCell& c, int j, s32& px, s32& py) {
              px = x1 + static_cast<s32>(static_cast<float>(c.Px(j)) * scaleX);
              py = y1 + static_cast<s32>(static_cast<float>(c.Py(j)) * scaleY);
            });
}

void QeMenuShape::DrawMatrix(int x, int y, const float (*mtx)[4], u32 argb, u32 alpha_mode, float scale,
                             char isScaleCenter) {
  if (!mtx) return;
  s32 x1, y1;
  scaledOrigin(*this, originX(x), originY(y), scale, scale, isScaleCenter == 1, x1, y1);
  drawCells(*this, 0, true, true, argb, alpha_mode, [&](const QeMenuCell& c, int j, s32& px, s32& py) {
    const float fx = static_cast<float>(c.Px(j)), fy = static_cast<float>(c.Py(j));
    // Corners are row vectors and row 3 is the translation. It is added to sixteenths of a pixel,
    // so a move of 10 pixels needs 160 there. The depth row and column are not used.
    const float tx = mtx[0][0] * fx + mtx[1][0] * fy + mtx[3][0];
    const float ty = mtx[0][1] * fx + mtx[1][1] * fy + mtx[3][1];
    // The transformed corner is cut to a whole sixteenth before scaling, so at scale 2 corners
    // move in steps of two sixteenths.
    const float sx = static_cast<float>(x1) + static_cast<float>(static_cast<s32>(tx)) * scale;
    const float sy = static_cast<float>(y1) + static_cast<float>(static_cast<s32>(ty)) * scale;
    px = static_cast<s32>(sx);
    py = static_cast<s32>(sy);
  });
}

// rot is in radians, and a positive angle turns +x towards +y, clockwise on a screen whose y grows
// downwards. The turn is about the shape's own origin; isCenter affects only the scaling, so at
// scale 1 it changes nothing.
void QeMenuShape::DrawRotate(int x, int y, float rot, u32 argb, u32 alpha_mode, float scale, char isCenter) {
  const float c = std::cos(rot), s = std::sin(rot);
  const float m[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  DrawMatrix(x, y, m, argb, alpha_mode, scale, isCenter);
}

// Takes texture, colours and blend from the first cell, but not its corners: the rectangle comes
// from px, py, w and h in whole pixels.
void QeMenuShape::DrawTile(int x, int y, int px, int py, u32 w, u32 h, float scaleX, float scaleY, u32 argb,
                           u32 alpha_mode, char useUV) {
  if (CellNum() < 1) return;
  const QeMenuCell& c = *Cell(0);
  QeTexInfoRes* tex = c.TexInfo();
  if (!tex) return;
  const s32 x0 = originX(x), y0 = originY(y);
  const int xs[4] = {px, px + static_cast<int>(w), px, px + static_cast<int>(w)};
  const int ys[4] = {py, py, py + static_cast<int>(h), py + static_cast<int>(h)};
  Corners k;
  for (int j = 0; j < 4; ++j) {
    // The scale applies to the offset as well as the size: px 10 at scale 2 starts 20 pixels, or
    // 320 sixteenths, from the origin.
    k.x[j] = x0 + static_cast<s32>(static_cast<float>(xs[j] * 16) * scaleX);
    k.y[j] = y0 + static_cast<s32>(static_cast<float>(ys[j] * 16) * scaleY);
  }
  // With useUV the cell's own texture rectangle is stretched over the tile. Without it the tile
  // reads w by h texels from the cell's corner, one texel to a pixel at scale 1.
  const u32 tw = useUV ? c.W() : w, th = useUV ? c.H() : h;
  k.u[0] = k.u[2] = c.U() * 16 + 9;
  k.v[0] = k.v[1] = c.V() * 16 + 9;
  k.u[1] = k.u[3] = (c.U() + tw) * 16 + 8;
  k.v[2] = k.v[3] = (c.V() + th) * 16 + 8;
  colours(c, true, argb, k);
  emit(c, tex, alpha_mode, k);
}

int QeMenuShape::GetWidth() const {
  if (CellNum() < 1) return 0;
  const QeMenuCell& c = *Cell(0);
  // The shift turns sixteenths back into pixels: corners at 0 and 512 give 32. A mirrored cell has
  // the same 15 taken from both corners, so it cancels out, and abs drops the sign.
  return std::abs((c.Px(1) - c.Px(0)) >> 4);
}

int QeMenuShape::GetHeight() const {
  if (CellNum() < 1) return 0;
  const QeMenuCell& c = *Cell(0);
  // Corner 3 shares the bottom edge with corner 2, so it serves equally well for the height.
  return std::abs((c.Py(0) - c.Py(3)) >> 4);
}

QeRect QeMenuShape::GetUVWH() const {
  if (CellNum() < 1) return {};
  const QeMenuCell& c = *Cell(0);
  // The fields as stored: a width or height of 0 is not turned into the 512 that drawing takes it
  // for.
  return {static_cast<s16>(c.U()), static_cast<s16>(c.V()), static_cast<s16>(c.W()), static_cast<s16>(c.H())};
}

// ---- Shape files ------------------------------------------------------------------------------

void QeMenuShape::AttachTexture(const u8* id_list, int tex_num) {
  for (int i = 0; i < CellNum(); ++i) {
    QeMenuCell& c = *Cell(i);
    QeTexInfoRes* t = nullptr;
    // Names are 16 bytes each. A number outside the list or a name that is not found stores 0, and
    // the draws then pass over the cell.
    if (id_list && static_cast<int>(c.TexNo()) < tex_num) t = FindTexture(id_list + c.TexNo() * 16);
    c.SetTexInfoAddr(t ? ee::addr(t) : 0);
  }
}

// Usable once the table word holds an address, which opening arranges entry by entry. An index out
// of range, an empty file and a word of 0 all give null.
QeMenuShape* QeMenuShapeFile::operator[](u32 i) {
  const s16 n = ShapeNum();
  if (n <= 0 || i >= static_cast<u32>(n)) return nullptr;
  const u32 a = ShapeWord(static_cast<int>(i));
  return a ? ee::ptr<QeMenuShape>(a) : nullptr;
}

QeMenuShapeFile* QeShapeFile(QeYshRes* res) {
  return res ? reinterpret_cast<QeMenuShapeFile*>(res->GetData()) : nullptr;
}

QeYshRes* QeYshOf(QeResource* r) {
  return r && r->IsKindOf(&QeYshRes::classQeYshRes) ? static_cast<QeYshRes*>(r) : nullptr;
}

QeMenuShapeFile* g_pMojiShapes = nullptr;

// The body's first 16 bytes are its name and all 16 are compared, so name16 must be padded just as
// the file is. The first match wins.
QeYshRes* FindMenuShapeFile(const void* name16) {
  if (!name16) return nullptr;
  for (QeResource* r = FindResourceNext(nullptr, QeResource::Ysh, 0); r;
       r = FindResourceNext(r, QeResource::Ysh, 0)) {
    QeYshRes* y = QeYshOf(r);
    if (y && y->GetDataSize() >= 16 && std::memcmp(y->GetData(), name16, 16) == 0) return y;
  }
  return nullptr;
}

namespace {

// Null when the body's tables and shapes lie inside its bytes, apart from one another, else
// the reason. Opening rewrites shapes in place (table entries, texture addresses, corners):
// a part overlying another would change after this check, e.g. a cell's texture word read as
// the next shape's count.
const char* checkBody(const u8* b, u32 size) {
  if (size < QeMenuShapeFile::kHeadSize) return "shorter than its head";
  const int n = le::loadS16(b + 16);
  const int tex_addr = le::loadS16(b + 18);
  const int tex_num = b[20];
  if (n < 0) return "negative shape count";
  if (QeMenuShapeFile::kHeadSize + 4u * static_cast<u32>(n) > size) return "shape table past the end";
  if (tex_num > 0 && (tex_addr < 0 || static_cast<u64>(tex_addr + tex_num) * 16 > size))
    return "texture-name table past the end";
  struct Span {
    u32 begin, end;
  };
  std::vector<Span> spans;
  spans.reserve(static_cast<std::size_t>(n) + 2);
  // Head and shape table count as one part, so no shape can lie over the table that opening
  // rewrites.
  spans.push_back({0, QeMenuShapeFile::kHeadSize + 4u * static_cast<u32>(n)});
  if (tex_num > 0) spans.push_back({static_cast<u32>(tex_addr) * 16, static_cast<u32>(tex_addr + tex_num) * 16});
  for (int i = 0; i < n; ++i) {
    const u32 off = le::load32(b + QeMenuShapeFile::kHeadSize + 4 * i);
    // Added in 64 bits, so an offset near the top of the 32-bit range cannot wrap round and pass
    // as a small one.
    if (u64{off} + 4 > size) return "shape past the end";
    const s32 cells = le::loadS32(b + off);
    const u64 end = u64{off} + 4 + u64{static_cast<u32>(cells)} * QeMenuCell::kSize;
    if (cells < 0 || end > size) return "cells past the end";
    spans.push_back({off, static_cast<u32>(end)});
  }
  // Sorted by start, any overlap shows between two neighbours, so one pass is enough. Two table
  // entries naming the same shape count as an overlap too, which keeps its corners from being
  // multiplied twice.
  std::sort(spans.begin(), spans.end(), [](const Span& x, const Span& y) { return x.begin < y.begin; });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].begin < spans[i - 1].end) return "shapes, tables or names overlap";
  }
  return nullptr;
}

}  // namespace

void QeMenuShapeOpen(QeYshRes* res) {
  u8* b = static_cast<u8*>(res->GetData());
  if (const char* why = checkBody(b, res->GetDataSize())) {
    WarningPrintf("shape file [%.16s]: %s; no shapes\n", reinterpret_cast<const char*>(b), why);
    // A count of 0 makes later loops over the shapes do nothing, including the one in closing, so
    // the untouched offsets are not reduced by a base they never received. The size test is there
    // because a shorter body may not have these bytes.
    if (res->GetDataSize() >= QeMenuShapeFile::kHeadSize) b[16] = b[17] = 0;
    return;
  }
  QeMenuShapeFile& f = *QeShapeFile(res);
  const u32 base = ee::addr(b);
  const u8* ids = f.TexNum() ? b + f.TexIdAddr() * 16 : nullptr;
  for (int i = 0; i < f.ShapeNum(); ++i) {
    u8* w = b + QeMenuShapeFile::kHeadSize + 4 * i;
    // The address must be stored before the next line, since indexing the file reads this word as
    // an address.
    le::store32(w, le::load32(w) + base);
    QeMenuShape& s = *f[static_cast<u32>(i)];
    s.AttachTexture(ids, f.TexNum());
    for (int j = 0; j < s.CellNum(); ++j) {
      QeMenuCell& c = *s.Cell(j);
      // Both directions are settled before the loop, which overwrites the corners they are read
      // from.
      const bool flip_x = c.Px(1) < c.Px(0), flip_y = c.Py(2) < c.Py(0);
      for (int k = 0; k < 4; ++k) {
        // A mirrored cell from 32 down to 0 becomes 497 and -15, both shifted by the same 15.
        // Large positions saturate: 2048 * 16 is 32768 and is stored as 32767.
        c.SetPx(k, sat16(c.Px(k) * 16 - (flip_x ? 15 : 0)));
        c.SetPy(k, sat16(c.Py(k) * 16 - (flip_y ? 15 : 0)));
      }
    }
  }
}

void QeMenuShapeClose(QeYshRes* res) {
  if (res->GetDataSize() < QeMenuShapeFile::kHeadSize) return;
  u8* b = static_cast<u8*>(res->GetData());
  const u32 base = ee::addr(b);
  QeMenuShapeFile& f = *QeShapeFile(res);
  for (int i = 0; i < f.ShapeNum(); ++i) {
    u8* w = b + QeMenuShapeFile::kHeadSize + 4 * i;
    // Takes out the base added in opening, so that the table holds offsets again and no address of
    // this body.
    le::store32(w, le::load32(w) - base);
  }
}

// Looks every texture name up again and stores the new addresses. Corners and table are left
// alone, so unlike opening it can be repeated.
void QeYshRes::RefreshTexture() {
  QeMenuShapeFile& f = *QeShapeFile(this);
  if (GetDataSize() < QeMenuShapeFile::kHeadSize) return;
  const u8* ids = f.TexNum() ? static_cast<const u8*>(GetData()) + f.TexIdAddr() * 16 : nullptr;
  for (int i = 0; i < f.ShapeNum(); ++i) {
    if (QeMenuShape* s = f[static_cast<u32>(i)]) s->AttachTexture(ids, f.TexNum());
  }
}

void QeYshRes::SetFile(QeResourceFile* f) {
  // Setting the same file again does not close it, but does fetch the sheets afresh. A null file
  // closes the old one and returns before the sheets are set.
  if (file && file != f) file->Close();
  file = f;
  if (!f) return;
  // The array type accepts only four-character names, the fifth element being the terminator.
  auto tex = [&](const char (&id)[5]) { return QeTexInfoOf(f->FindResource(TexInfo, QeResName(id))); };
  QeSetMojiTex(tex("moji"));
  QeSetFontTables(tex("dg_f"));  // the debug font and, from the same file, the name font
}

void QeYshRes::SendTexture() {
  if (file) QeSendAllTexture(file);
}

void QeYshRes::Open() { QeMenuShapeOpen(this); }

void QeYshRes::Close() {
  QeMenuShapeClose(this);
  QeResource::Close();
}

void QeMenuShapeInstall() { QeRegisterResClass(QeResource::Ysh, QeResMaker<QeYshRes>); }
