// Shape animations: a sprite resource (type Anm) holding a texture name and a numbered list of
// shapes, each a few textured quadrilaterals ("cells") with their own colours. An effect shows
// one shape at a time: it loads its local-to-screen matrix with SetMatrix and calls Draw, which
// transforms the cells and sends them at once on the GIF channel from the scratchpad.
//
// Payload (little-endian, from the end of the chunk header; docs/primitives.md):
//   0 Tex[16]   texture name; after opening: word 0 the EE address of the texture (0 if none)
//   16 tex0     GS TEX0 value (used as stored when the texture is not found)
//   24 shape_num
//   28 offset_tbl[shape_num]  byte offsets of the shapes; after opening their EE addresses
// Shape: s32 count, then count cells of 52 bytes: four corners {s32 x, s32 y (1/16 units of
// the sprite plane), u16 u, u16 v (texels)} in fan order, then the colour R, G, B, A.
#pragma once

#include "console/ee/types.h"
#include "main/core/resource.h"

class QeTexInfoRes;
struct VuParticleInfo;

class ShapeAnm {
 public:
  static constexpr u32 kTexOffset = 0;
  static constexpr u32 kTex0Offset = 16;
  static constexpr u32 kShapeNumOffset = 24;
  static constexpr u32 kTableOffset = 28;
  static constexpr u32 kCornerBytes = 12;
  static constexpr u32 kCellBytes = 52;
  // One packet fills at most one 8 KiB scratchpad half: 13 + 11 x cells quadwords.
  static constexpr int kCellsPerPacket = 45;

  // The loaded payload, used in place (bytes: the payload's size).
  ShapeAnm(void* payload, u32 bytes) : p_(static_cast<u8*>(payload)), bytes_(bytes) {}

  // Turns the offset table into addresses. Shapes whose offset, count or cells do not lie
  // inside the payload become empty entries (0), and a table that does not fit leaves no
  // shapes; either is reported. Returns the number of usable shapes.
  int Mapping();
  // Mapping, then the texture by name in the owner's directory and then in the root of its
  // tree; TEX0 from the texture when found. The name is replaced by the texture's address.
  void Open(QeResource* owner);

  // The matrix the next Draw maps the sprite plane (x, y, 0, 1) with (before the division).
  static void SetMatrix(const float m[4][4]);
  // Draws shape `index` modulated by rgba (0x80 = 1.0 per channel), blended with `alpha`
  // (GS ALPHA), each cell k raised by (k + 1) x zoff along the matrix's z. An index outside
  // the list draws nothing. A shape of more cells than one packet holds goes out in several.
  void Draw(int index, u32 rgba, u64 alpha, float zoff);

  // Particles of shape `no` (vu_particle.h): each a copy of the shape's cells, coloured by
  // color (0x80 = 1.0), blended by alpha (ALPHA_1), w_offset added to screen z before the
  // division. Nothing for no outside the list or an animation without texture.
  void DrawVuParticle(u32 flag, float mat[4][4], float ref_mat[4][4], VuParticleInfo& info, int no,
                      unsigned int color, u64 alpha, float w_offset);

  int ShapeNum() const;
  u64 Tex0() const;
  QeTexInfoRes* Texture() const;
  // The cells of an opened shape (count in *count), or null for an index outside the list
  // or an empty entry.
  const u8* Cells(int index, int* count) const;

  // Chooses the scratchpad half of the next packet; one more for every packet sent.
  static u32 now_id;

 private:
  u8* p_;
  u32 bytes_;
};

// A shape-animation resource (type Anm): opening prepares its payload (QeAnmOpen). The
// graphics foundation registers it with the resource opener (QeGfxInstall).
class QeAnmRes : public QeResource {
 public:
  static const QeRuntimeClass classQeAnmRes;
  const QeRuntimeClass* GetRuntimeClass() const override;
  ~QeAnmRes() override = default;
  void Open() override;
};

// What QeAnmRes does on Open: prepares the payload (ShapeAnm::Open).
void QeAnmOpen(QeResource* res);
// The shape animation of an Anm resource's payload.
ShapeAnm QeAnmShape(QeResource* res);

// TEX0 of a resident texture as the sprites use it: TCC 1, modulate, CLD 1; 0 when the
// texture has no valid GS areas.
u64 QeAnmTex0(QeTexInfoRes* t);
