/*
 * Opens sprite tables in place and draws their shapes as textured quadrilaterals over the GIF
 * channel. Opening turns the offsets into EE addresses and replaces the texture's name by its
 * address, so it may run just once per payload: a second run would take the addresses for offsets.
 * Entry turns an address back into an offset and repeats the bounds check at each lookup. Draw
 * takes the matrix that SetMatrix left in g_matrix and builds its packets in alternate scratchpad
 * halves, picked by now_id.
 */
#include "main/render/shape_anm.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/gs/packets.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/core/resource.h"
#include "main/core/util.h"
#include "main/render/chain.h"
#include "main/render/math.h"
#include "main/render/prim_packet.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"

namespace vu = console::vu0;

u32 ShapeAnm::now_id = 0;

namespace {

MATRIX g_matrix;  // SetMatrix's matrix, as vector unit 0 holds it for Draw


// ZBUF counts its base in units of 32 blocks, hence the division. Bit 32 is ZMSK: 1 stops depth
// writes, 0 allows them again.
u64 zbuf(int zmsk) {
  const QeVMem& z = QeVMem::z_buff;
  return static_cast<u64>(z.BlockAddr() / 32) | static_cast<u64>(z.mode & 0xF) << 24 |
         static_cast<u64>(zmsk & 1) << 32;
}

constexpr u64 kTexa = 0x0000008000008080ull;  // TA0 0x80, AEM 1, TA1 0x80
constexpr u64 kTestDepthGreater = 0x7060A;    // alpha test off, depth test GREATER
constexpr u64 kTex1Bilinear = 0x60;
constexpr u64 kAlphaAdditive = 0x48;          // Cs x As / 128 + Cd
constexpr u32 kPrimSprite = 0x155;            // fan, textured, blended, flat, UV

}  // namespace

// Both callers here store the result just when it is not 0, so a texture without valid areas
// leaves the payload's own TEX0 in use.
u64 QeAnmTex0(QeTexInfoRes* t) {
  QeTexInfoRes::Gs* g = t ? t->GetGs() : nullptr;
  if (!g || !g->valid) return 0;
  const QeVMem& tex = g->tex;
  const QeVMem& clut = g->clut;
  const u32 tw = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.w))));
  const u32 th = static_cast<u32>(num2beki(max2beki(static_cast<int>(tex.h))));
  return console::gs::Tex0{.tbp0 = static_cast<u32>(tex.BlockAddr()), .tbw = tex.w / 64u, .psm = tex.mode, .tw = tw,
                           .th = th, .tcc = 1, .cbp = static_cast<u32>(clut.BlockAddr()), .cpsm = clut.mode, .cld = 1}
      .pack();
}

// ---- The shared head -----------------------------------------------------------------------

int QeShapeTable::ShapeNum() const {
  if (bytes_ < kTableOffset) return 0;
  const s32 n = le::loadS32(p_ + kShapeNumOffset);
  return n < 0 ? 0 : n;
}

u64 QeShapeTable::Tex0() const { return bytes_ < kTableOffset ? 0 : le::load64(p_ + kTex0Offset); }

QeTexInfoRes* QeShapeTable::Texture() const {
  if (bytes_ < kTableOffset) return nullptr;
  // This word is an address only after OpenTable; before that it holds the first four characters
  // of the name.
  const u32 a = le::load32(p_ + kTexOffset);
  return a ? reinterpret_cast<QeTexInfoRes*>(ee::ptr<u8>(a, sizeof(void*))) : nullptr;
}

// Cells that fit the body after an entry's head at `off`: the count, or -1.
static s32 cellsAt(const u8* p, u32 bytes, u32 off, u32 head_bytes) {
  // The sums are made in 64 bits so that a huge offset or count cannot wrap round and pass. An
  // entry at 40 with a 4-byte head and 3 cells needs 40 + 4 + 156 = 200 bytes.
  if (u64{off} + head_bytes > bytes) return -1;
  const s32 n = le::loadS32(p + off);
  if (n < 0 || u64{off} + head_bytes + u64{static_cast<u32>(n)} * QeShapeTable::kCellBytes > bytes) return -1;
  return n;
}

int QeShapeTable::MapTable() {
  const Layout& l = *layout_;
  if (bytes_ < kTableOffset) {
    WarningPrintf("%s: %u bytes, shorter than its header\n", l.format, bytes_);
    return 0;
  }
  const u32 base = ee::addr(p_);
  const s32 n = le::loadS32(p_ + kShapeNumOffset);
  // With 3 entries the table ends at 28 + 12 = 40, the lowest offset an entry may have.
  const u64 table_end = kTableOffset + 4 * static_cast<u64>(n < 0 ? 0 : n);
  if (n < 0 || table_end > bytes_ || base == 0 || base == ee::kBadAddress) {
    WarningPrintf("%s: %s table of %d entries does not fit %u bytes\n", l.format, l.entry, n, bytes_);
    // A stored count of 0 makes ShapeNum, and through it Entry, refuse every index from now on.
    le::store32(p_ + kShapeNumOffset, 0);
    return 0;
  }
  int usable = 0, bad = 0, big = 0;
  for (s32 i = 0; i < n; ++i) {
    u8* entry = p_ + kTableOffset + 4 * static_cast<u32>(i);
    const u32 off = le::load32(entry);
    // Entries lie after the table (which this rewrites) and inside the body.
    const s32 cells = off >= table_end && off % 4 == 0 ? cellsAt(p_, bytes_, off, l.head_bytes) : -1;
    bool ok = cells >= 0;
    // An oversized entry is counted in both big and bad, so the last warning subtracts: 5 bad with
    // 2 big reports 3 outside the resource.
    if (ok && l.max_cells >= 0 && cells > l.max_cells) {
      ok = false;
      ++big;
    }
    le::store32(entry, ok ? base + off : 0);
    ok ? ++usable : ++bad;
  }
  if (big) WarningPrintf("%s: %d %ss of more than %d cells are left out\n", l.format, big, l.entry, l.max_cells);
  if (bad > big) WarningPrintf("%s: %d of %d %ss lie outside the resource\n", l.format, bad - big, n, l.entry);
  return usable;
}

const u8* QeShapeTable::Entry(int i, int* cells) const {
  *cells = 0;
  if (i < 0 || i >= ShapeNum()) return nullptr;
  const u32 a = le::load32(p_ + kTableOffset + 4 * static_cast<u32>(i));
  const u32 base = ee::addr(p_);
  // Only addresses inside this body are followed (MapTable wrote them).
  if (a == 0 || a < base) return nullptr;
  // The count is read from the payload again, so it is held to the same limits as in MapTable
  // before a caller walks the cells.
  const s32 n = cellsAt(p_, bytes_, a - base, layout_->head_bytes);
  if (n < 0 || (layout_->max_cells >= 0 && n > layout_->max_cells)) return nullptr;
  *cells = n;
  return p_ + (a - base);
}

void QeShapeTable::OpenTable(QeResource* owner) {
  MapTable();
  if (bytes_ < kTableOffset) return;
  u8 name[16];
  std::memcpy(name, p_ + kTexOffset, sizeof name);
  QeTexInfoRes* t = nullptr;
  // A texture in the owner's own directory wins over one of the same name in the root.
  if (QeResourceFile* dir = owner ? owner->GetParent() : nullptr) t = QeTexInfoOf(dir->FindTexture(name));
  if (!t && owner) {
    if (QeResourceFile* root = owner->GetRootParent()) t = QeTexInfoOf(root->FindTexture(name));
  }
  if (t) {
    if (const u64 tex0 = QeAnmTex0(t)) le::store64(p_ + kTex0Offset, tex0);
  }
  // The name is lost here. Texture() reads the word written next, and 0 there means no texture was
  // found.
  std::memset(p_ + kTexOffset, 0, 16);
  le::store32(p_ + kTexOffset, t ? ee::addr(t) : 0);
}

// ---- Shape animations ------------------------------------------------------------------------

const QeShapeTable::Layout ShapeAnm::kLayout = {"ShapeAnm", "shape", 4, -1};

const u8* ShapeAnm::Cells(int index, int* count) const {
  const u8* e = Entry(index, count);
  return e ? e + 4 : nullptr;
}


// The matrix is shared by all shape animations and stays in force until the next call.
void ShapeAnm::SetMatrix(const float m[4][4]) { std::memcpy(g_matrix.mat, m, sizeof g_matrix.mat); }

void ShapeAnm::Draw(int index, u32 rgba, u64 alpha, float zoff) {
  static const float kLo[4] = {0.0f, 0.0f, 0.0f, 0.01f};
  static const float kHi[4] = {4095.0f, 4095.0f, 0.0f, 4095.0f};
  Vu0SetViewVolume(kLo, kHi);
  int count = 0;
  const u8* cells = Cells(index, &count);
  if (!cells) return;
  // SendTexture may place the texture somewhere new, so TEX0 is rebuilt after it and before Tex0()
  // is read for the packets.
  if (QeTexInfoRes* t = Texture()) {
    t->SendTexture();
    if (const u64 tex0 = QeAnmTex0(t)) le::store64(p_ + kTex0Offset, tex0);
  }
  const u64 tex0 = Tex0();
  float m[4][4];
  // Draw adds zoff to this copy; adding it to g_matrix would carry the offset into the next Draw.
  std::memcpy(m, g_matrix.mat, sizeof m);

  int done = 0;
  // The body runs at least once, so a shape with no cells still sends a packet of register
  // settings. 100 cells go out as 45, 45 and 10.
  do {
    const int n = count - done < kCellsPerPacket ? count - done : kCellsPerPacket;
    // A full packet takes 13 + 11 x 45 = 508 of the half's 512 quadwords.
    LU_PrimPacket p((now_id & 1) * 0x2000u, 0x2000 / 16);
    p.Tag(sceGifTag::make(8, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
    p.AD(lu_reg::RGBAQ, rgba);
    p.AD(lu_reg::ALPHA_1, alpha);
    p.AD(lu_reg::ZBUF_1, zbuf(1));
    p.AD(lu_reg::TEXA, kTexa);
    p.AD(lu_reg::TEST_1, kTestDepthGreater);
    p.AD(lu_reg::TEX0_1, tex0);
    p.AD(lu_reg::TEX1_1, kTex1Bilinear);
    p.AD(lu_reg::CLAMP_1, 0);
    for (int k = 0; k < n; ++k) {
      const u8* c = cells + static_cast<std::size_t>(done + k) * kCellBytes;
      const u32 col = le::load32(c + 48);
      const u64 rgbaq = u64{LU_MulColour(col, rgba)} | u64{LU_MulColour(col >> 8, rgba >> 8)} << 8 |
                        u64{LU_MulColour(col >> 16, rgba >> 16)} << 16 |
                        u64{LU_MulColour(col >> 24, rgba >> 24)} << 24;
      p.Tag(sceGifTag::make(1, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
      p.AD(lu_reg::RGBAQ, rgbaq);
      // The offset adds up from cell to cell, and m outlives the packet, so the sum runs on across
      // packets: cell 45, the first of the second packet, is raised by 46 x zoff.
      m[3][2] = vu::add(m[3][2], zoff);
      p.Tag(sceGifTag::make(4, true, true, kPrimSprite, SCE_GIF_PACKED, 2,
                            lu_gif::regList({lu_reg::UV, lu_reg::XYZF2})));
      bool out = false;
      for (int j = 0; j < 4; ++j) {
        const u8* v = c + j * kCornerBytes;
        // Corners are stored in sixteenths: 24 becomes 1.5.
        const float pt[4] = {static_cast<float>(le::loadS32(v)) / 16.0f,
                             static_cast<float>(le::loadS32(v + 4)) / 16.0f, 0.0f, 1.0f};
        const LU_ScreenPoint s = LU_TransformPoint(m, pt, 0.0f);
        out = out || s.outside;  // once a corner is out, the rest of the cell does not kick
        const u32 u = le::load32(v + 8);
        // The GS takes UV in sixteenths of a texel, so texel 10 is sent as 160.
        p.Put((u & 0xFFFF) * 16, (u >> 16) * 16, 0u, 0u);
        LU_PutXYZF2(p, s, out);
      }
    }
    // Depth writes come back on and blending returns to additive for whatever is drawn next; the
    // other registers set above keep this shape's values.
    p.Tag(sceGifTag::make(2, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
    p.AD(lu_reg::ZBUF_1, zbuf(0));
    p.AD(lu_reg::ALPHA_1, kAlphaAdditive);
    p.Close(SCE_DMA_ID_END);
    // The wait comes after the building, so the previous packet may still be read from its half of
    // the scratchpad while this one is filled.
    LU_WaitPath("lu_shape", __LINE__);
    LU_SendPrimPacket(p);
    ++now_id;
    done += n;
  } while (done < count);
}

void QeAnmOpen(QeResource* res) {
  // The temporary ShapeAnm is only a view: opening writes its results into the payload, where
  // later views find them.
  if (res) QeAnmShape(res).Open(res);
}

const QeRuntimeClass QeAnmRes::classQeAnmRes = {"QeAnmRes", sizeof(QeAnmRes), &QeResource::classQeResource};
const QeRuntimeClass* QeAnmRes::GetRuntimeClass() const { return &classQeAnmRes; }
static_assert(sizeof(QeAnmRes) <= kResObjectSpan);

void QeAnmRes::Open() { QeAnmOpen(this); }

ShapeAnm QeAnmShape(QeResource* res) { return ShapeAnm(res->GetData(), res->GetDataSize()); }
