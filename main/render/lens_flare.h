// Lens flares: the chain of glow sprites a bright light throws along the line from the light
// through the screen centre to its mirror point, and a tint of the whole screen that grows as
// the light nears the centre. How much shows is the fraction of the light's screen area not
// hidden in the depth buffer (LU_CalcFlarePower); it scales the sprites' alpha, the size of
// the elements that ask for it, and the tint. Drawn after the scene, at once from the
// scratchpad, over everything without writing depth.
//
// Body of an Lfd resource (little-endian, offsets from the body's start; docs/lens-flares.md):
//   0 Tex[16]   texture name; after opening: word 0 the EE address of the texture (0 if none)
//   16 tex0     GS TEX0 (computed at opening when the texture is found)
//   24 shape_num
//   28 offset_tbl[shape_num]  offsets of the elements; after opening their EE addresses
// Element: cell_num, trans (1/256 of the way to the mirror point), rot, scale, alpha (not
// read), is_scale, then cell_num cells of 52 bytes: four corners {s32 x, s32 y (pixels at
// size 1.0), u16 u, u16 v (texels)} drawn as a fan, then the colour R, G, B, A.
#pragma once

#include "console/ee/types.h"
#include "main/core/resource.h"
#include "main/render/shape_anm.h"

class QeTexInfoRes;

// One flare element, used in place (bytes: what the body holds from its start).
class LU_Flare {
 public:
  static constexpr u32 kHeadBytes = 24;
  static constexpr u32 kCellBytes = 52;
  // The scratchpad holds 5 + 11 n + 3 quadwords: at most 92 cells in one element.
  static constexpr int kMaxCells = 92;

  explicit LU_Flare(u8* p) : p_(p) {}

  int cell_num() const;
  int trans() const;
  int is_scale() const;

  // Draws the element centred on (x, y) (GS pixels) with horizontal and vertical size factors
  // w, h (65536 is size 1.0), its cells' alpha scaled by power and their colours modulated by
  // `color` (bytes R, G, B, A from bit 0; 0x80 = 1.0). One packet from the scratchpad's start,
  // sent and waited for.
  void Draw2D_WH(int x, int y, int w, int h, float power, u32 color) const;

 private:
  u8* p_;
};

// The flare as a whole, used in place.
class LU_LensFlare : public QeShapeTable {
 public:
  LU_LensFlare(void* body, u32 bytes) : QeShapeTable(body, bytes, kLayout) {}

  // The table's addresses (MapTable: an element with more cells than one packet holds is
  // left out too) and texture (OpenTable).
  int Mapping() { return MapTable(); }
  void Open(QeResource* owner) { OpenTable(owner); }

  // Once a frame for a light at world position pos: size r, strength rate, sprite colour
  // `color`, screen tint sc_col (bytes R, G, B, A from bit 0). Nothing when the light is at or
  // behind the camera's 0.1.
  void Draw3D(const float* pos, float r, float rate, u32 color, u32 sc_col) const;
  // The light at (x, y) (GS pixels), its region r pixels square, depth dist. Nothing when the
  // light is off the frame, the power is below 0.01 or the flare has no texture.
  void Draw(int x, int y, int r, u32 dist, float rate, u32 color, u32 sc_col) const;

  // Element i after opening, or null for an index outside the list or an empty entry.
  const u8* Element(int i) const;

 private:
  static const Layout kLayout;
};

// A lens-flare resource (type Lfd): the body is the flare. Registered with the resource opener
// by the graphics foundation's installer.
class QeLfdRes : public QeResource {
 public:
  static const QeRuntimeClass classQeLfdRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeLfdRes() override = default;
  void Open() override;
  LU_LensFlare Flare() { return LU_LensFlare(GetData(), GetDataSize()); }
};

// Registers QeLfdRes for the type Lfd.
void QeLensFlareInstall();
