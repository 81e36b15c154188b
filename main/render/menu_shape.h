// Menu shapes: the Ysh shape files of the user interface (a named table of shapes, each a
// list of textured, Gouraud-shaded quadrilateral cells) and their drawing into the frame's 2D
// menu packet as GIF packets. Format and checks: docs/textures.md.
//
// A shape file is opened in place in its resource's payload: shape offsets become EE
// addresses, every cell is bound to a loaded texture by name and corner positions become
// 1/16 pixel. QeMenuShapeFile, QeMenuShape and QeMenuCell are byte views of that payload
// (little-endian accessors, no other members).
#pragma once

#include "console/bytes/bytes.h"
#include "console/ee/types.h"
#include "main/core/resource.h"

class QeMenuShape;
class QeTexInfoRes;

// A shape file (type Ysh). Opening converts its body in place, closing turns the shape
// addresses back into offsets. Its statics bind the menu-shape file whose textures the frame
// uploads and whose fonts the debug text takes.
class QeYshRes : public QeShapeFileRes {
 public:
  static const QeRuntimeClass classQeYshRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeYshRes() override = default;
  void Open() override;
  void Close() override;
  void RefreshTexture() override;  // binds every cell to its texture again

  static void SetFile(QeResourceFile* file);
  static void SendTexture();
  static QeResourceFile* file;
};

struct QeRect {
  s16 x = 0, y = 0, w = 0, h = 0;
};

// One 48-byte cell.
class QeMenuCell {
 public:
  static constexpr u32 kSize = 48;
  u32 TexInfoAddr() const { return le::load32(b_); }
  void SetTexInfoAddr(u32 a) { le::store32(b_, a); }
  QeTexInfoRes* TexInfo() const;  // null when unbound
  s16 Px(int k) const { return ld16(4 + 2 * k); }
  s16 Py(int k) const { return ld16(12 + 2 * k); }
  void SetPx(int k, s16 v) { st16(4 + 2 * k, v); }
  void SetPy(int k, s16 v) { st16(12 + 2 * k, v); }
  u32 Col(int k) const { return le::load32(b_ + 20 + 4 * k); }  // R in the low byte
  u32 U() const { return le::load32(b_ + 36) & 0x1FF; }
  u32 V() const { return le::load32(b_ + 36) >> 9 & 0x1FF; }
  u32 W() const { return le::load32(b_ + 36) >> 18 & 0x1FF; }
  u32 H() const { return le::load32(b_ + 40) & 0x1FF; }
  u32 TexNo() const { return le::load32(b_ + 40) >> 9 & 0x3F; }
  bool AlphaEnable() const { return le::load32(b_ + 40) >> 27 & 1; }
  u8 RegData() const { return b_[44]; }  // the ALPHA_1 low byte

 private:
  s16 ld16(int o) const { return le::loadS16(b_ + o); }
  void st16(int o, s16 v) { le::store16(b_ + o, static_cast<u16>(v)); }
  u8 b_[kSize];
};
static_assert(sizeof(QeMenuCell) == 48 && alignof(QeMenuCell) == 1);

// A shape: cell_num (signed 32-bit) followed by its cells.
class QeMenuShape {
 public:
  s32 CellNum() const { return le::loadS32(b_); }
  QeMenuCell* Cell(int i) { return reinterpret_cast<QeMenuCell*>(b_ + 4 + i * QeMenuCell::kSize); }
  const QeMenuCell* Cell(int i) const {
    return reinterpret_cast<const QeMenuCell*>(b_ + 4 + i * QeMenuCell::kSize);
  }
  // Binds every cell to the texture named by entry tex_no of the 16-byte name table;
  // an index at or past tex_num, or a name no loaded texture has, leaves the cell unbound.
  void AttachTexture(const u8* id_list, int tex_num);

  // Draws into the frame's 2D packet; (x, y) in display pixels from the top-left. argb:
  // A in bits 24-31, then R, G, B; 0x80 is full intensity. alpha_mode: 0 each cell's own
  // blend, else the ALPHA_1 value for every cell. Cells without a texture are skipped.
  void Draw(int x, int y, u32 argb, u32 alpha_mode, int idx);
  void NormalDraw(int x, int y, u32 alpha_mode, int idx);
  void ExtraDraw(int x, int y, float scaleX, float scaleY, u32 argb, char isScaleCenter, u32 alpha_mode,
                 int idx);
  void DrawMatrix(int x, int y, const float (*mtx)[4], u32 argb, u32 alpha_mode, float scale, char isScaleCenter);
  void DrawRotate(int x, int y, float rot, u32 argb, u32 alpha_mode, float scale, char isCenter);
  void DrawTile(int x, int y, int px, int py, u32 w, u32 h, float scaleX, float scaleY, u32 argb, u32 alpha_mode,
                char useUV);
  int GetWidth() const;   // of cell 0, whole pixels; 0 without cells
  int GetHeight() const;
  QeRect GetUVWH() const;

 private:
  u8 b_[4];
};
static_assert(sizeof(QeMenuShape) == 4 && alignof(QeMenuShape) == 1);

// The first 24 bytes of a shape file's body, followed by the shape table.
class QeMenuShapeFile {
 public:
  static constexpr u32 kHeadSize = 24;
  const u8* Name() const { return b_; }
  s16 ShapeNum() const { return le::loadS16(b_ + 16); }
  s16 TexIdAddr() const { return le::loadS16(b_ + 18); }
  u8 TexNum() const { return b_[20]; }
  u32 ShapeWord(int i) const { return le::load32(b_ + kHeadSize + 4 * i); }
  // shapes[i] when i < shape_num (unsigned comparison), else null.
  QeMenuShape* operator[](u32 i);

 private:
  friend void QeMenuShapeOpen(QeYshRes*);
  friend void QeMenuShapeClose(QeYshRes*);
  u8 b_[kHeadSize];
};
static_assert(sizeof(QeMenuShapeFile) == 24 && alignof(QeMenuShapeFile) == 1);

// The shape-file part of a Ysh resource (its payload).
QeMenuShapeFile* QeShapeFile(QeYshRes* res);
// r when it is a shape file, else null (the class is checked, not only the stored type).
QeYshRes* QeYshOf(QeResource* r);
// The first shape file in the global resource list whose 16-byte name equals name16.
QeYshRes* FindMenuShapeFile(const void* name16);
// The text icon shapes (shape file "font    usgaiji ", internal codes 0x2115-0x211F), set
// by the main log window when it first opens; null until then.
extern QeMenuShapeFile* g_pMojiShapes;

// The frame's 2D menu packet: the draws ask it for each cell's bytes (main memory); null
// means no room. Set by the window framework's packet chain (ObPktGetPacket); the slot starts
// at qe_menu_packet_default::noRoom, which start-up's check counts as not installed, and
// setting null puts that default back.
using QeMenuPacketFunc = void* (*)(u32 size);
namespace qe_menu_packet_default {
inline void* noRoom(u32) { return nullptr; }
}  // namespace qe_menu_packet_default
void QeSetMenuPacket(QeMenuPacketFunc get_packet);
// `size` bytes of the menu packet; null when the source is the default or has no room.
void* QeGetMenuPacket(u32 size);

// The textures glyph and debug text draw from (the display database's; SetFile hands them on).
extern QeTexInfoRes* moji_tex;
extern QeTexInfoRes* font_tex;
void QeSetMojiTex(QeTexInfoRes* tex);
void QeSetFontTex(QeTexInfoRes* tex);
// The sheets' GS places, held by locked areas of the sheet module while a sheet is in use:
// whether the texture is a sheet whose places are held (it is then never placed again), the
// texture's first placement (its places become held), its end (released), and a new area list
// (the held areas forgotten without unlinking).
bool QeSheetPlacesHeld(const QeTexInfoRes* tex);
void QeSheetPlaced(QeTexInfoRes* tex);
void QeSheetGone(const QeTexInfoRes* tex);
void QeSheetPlacesForget();

// Registers QeYshRes with the resource opener (QeGfxInstall does).
void QeMenuShapeInstall();
void QeMenuShapeOpen(QeYshRes* res);
void QeMenuShapeClose(QeYshRes* res);
