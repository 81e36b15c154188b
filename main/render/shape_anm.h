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

// The head both sprite formats share, Anm shapes and Lfd flares: the texture's name (after
// opening its EE address), TEX0, the number of entries and their offset table; each entry a
// cell count, its own head and then its cells of 52 bytes. Used in place.
class QeShapeTable {
 public:
  static constexpr u32 kTexOffset = 0;
  static constexpr u32 kTex0Offset = 16;
  static constexpr u32 kShapeNumOffset = 24;
  static constexpr u32 kTableOffset = 28;
  static constexpr u32 kCellBytes = 52;

  // What an entry looks like and how the warnings name the format and its entries.
  struct Layout {
    const char* format;  // "ShapeAnm"
    const char* entry;   // "shape"
    u32 head_bytes;      // from the entry's start to its first cell (the count included)
    s32 max_cells;       // more are refused; -1: any number
  };

  int ShapeNum() const;
  u64 Tex0() const;
  QeTexInfoRes* Texture() const;

 protected:
  QeShapeTable(void* body, u32 bytes, const Layout& layout)
      : p_(static_cast<u8*>(body)), bytes_(bytes), layout_(&layout) {}
  // Turns the offset table into addresses. An entry whose head or cells do not lie inside the
  // body after the table, or that has too many cells, becomes an empty entry (0); a table that
  // does not fit leaves no entries. Either is reported. Returns the usable ones.
  int MapTable();
  // MapTable, then the texture by name in the owner's directory and then in the root of its
  // tree, TEX0 from it when found; the name is replaced by the texture's address (0: none).
  void OpenTable(QeResource* owner);
  // Entry i after opening (its count word) with its cell count in *cells, or null for an index
  // outside the list or an empty entry.
  const u8* Entry(int i, int* cells) const;

  u8* p_;
  u32 bytes_;
  const Layout* layout_;
};

class ShapeAnm : public QeShapeTable {
 public:
  static constexpr u32 kCornerBytes = 12;
  // One packet fills at most one 8 KiB scratchpad half: 13 + 11 x cells quadwords.
  static constexpr int kCellsPerPacket = 45;

  // The loaded payload, used in place (bytes: the payload's size).
  ShapeAnm(void* payload, u32 bytes) : QeShapeTable(payload, bytes, kLayout) {}

  // The table's addresses (MapTable) and texture (OpenTable).
  int Mapping() { return MapTable(); }
  void Open(QeResource* owner) { OpenTable(owner); }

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

  // The cells of an opened shape (count in *count), or null for an index outside the list
  // or an empty entry.
  const u8* Cells(int index, int* count) const;

  // Chooses the scratchpad half of the next packet; one more for every packet sent.
  static u32 now_id;

 private:
  static const Layout kLayout;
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
