// Lens flares: opening an Lfd body, the screen and depth tests of the light, the elements'
// scratchpad packets and the screen tint.
#include "main/render/lens_flare.h"

#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/vu0/vu0.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_occlusion.h"
#include "main/render/math.h"
#include "main/render/prim_packet.h"
#include "main/render/shape_anm.h"
#include "main/render/texture.h"
#include "main/render/vmem.h"

namespace {

constexpr const char* kSource = "lu_flare";

constexpr u64 kRgbaqNeutral = 0x808080;                  // R, G, B 0x80, A 0, Q 0
constexpr u64 kAlphaAdditive = 0x0000008000000048ull;    // Cs x As + Cd, FIX 0x80
constexpr u64 kTestOver = 0x51001;                       // alpha NEVER / FB_ONLY, depth GEQUAL
constexpr u64 kAlphaNormal = 0x44;                       // Cs x As + Cd x (1 - As)
constexpr u64 kTestNormal = 0x51000;                     // alpha test off, depth GEQUAL
constexpr u32 kPrimFan = 0x155;                          // fan, textured, blended, UV
constexpr u32 kFarthestZ = 0xFFFFFFFFu;

// A float to an unsigned integer, truncating; negative (and NaN) give 0, too large the most.
u32 toU32(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 4294967040.0f) return 0xFFFFFFFFu;
  return static_cast<u32>(v);
}

// A float to a signed integer, truncating and saturating.
int toS32(float v) {
  if (v != v) return 0;
  if (v >= 2147483520.0f) return 0x7FFFFFFF;
  if (v <= -2147483648.0f) return static_cast<int>(0x80000000u);
  return static_cast<int>(v);
}

// A corner offset times a size factor, >> 12. The product is kept within 32 bits: an offset
// too large for the factor is taken at the largest that fits.
int scaleOffset(s32 v, int factor) {
  s64 prod = static_cast<s64>(v) * factor;
  if (prod > 0x7FFFFFFF) prod = 0x7FFFFFFF;
  if (prod < -0x7FFFFFFFll - 1) prod = -0x7FFFFFFFll - 1;
  return static_cast<int>(prod) >> 12;
}

u32 mulByte(u32 a, u32 b) {
  const u32 v = ((a & 0xFF) * (b & 0xFF)) >> 7;
  return v > 0xFF ? 0xFF : v;
}

}  // namespace

// ---- Elements --------------------------------------------------------------------------------

int LU_Flare::cell_num() const { return le::loadS32(p_); }
int LU_Flare::trans() const { return le::loadS32(p_ + 4); }
int LU_Flare::is_scale() const { return le::loadS32(p_ + 20); }

void LU_Flare::Draw2D_WH(int x, int y, int w, int h, float power, u32 color) const {
  const int cells = cell_num();
  if (cells < 0 || cells > kMaxCells) return;
  LU_PrimPacket p(0, 0x4000 / 16);
  p.Tag(sceGifTag::make(3, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::RGBAQ, kRgbaqNeutral);
  p.AD(lu_reg::ALPHA_1, kAlphaAdditive);
  p.AD(lu_reg::TEST_1, kTestOver);
  for (int k = 0; k < cells; ++k) {
    const u8* c = p_ + kHeadBytes + static_cast<u32>(k) * kCellBytes;
    const u32 col = le::load32(c + 48);
    const u32 a = toU32(power * static_cast<float>(((col >> 24) * (color >> 24)) >> 7));
    const u64 rgbaq = u64{mulByte(col, color)} | u64{mulByte(col >> 8, color >> 8)} << 8 |
                      u64{mulByte(col >> 16, color >> 16)} << 16 | u64{a > 0xFF ? 0xFF : a} << 24;
    p.Tag(sceGifTag::make(1, false, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
    p.AD(lu_reg::RGBAQ, rgbaq);
    p.Tag(sceGifTag::make(4, true, true, kPrimFan, SCE_GIF_PACKED, 2,
                          lu_gif::regList({lu_reg::UV, lu_reg::XYZF2})));
    for (int j = 0; j < 4; ++j) {
      const u8* v = c + 12 * static_cast<u32>(j);
      const u32 uv = le::load32(v + 8);
      p.Put((uv & 0xFFFF) * 16, (uv >> 16) * 16, 0u, 0u);
      // Coordinates wrap as 32-bit words (the GS takes their low 16 bits).
      const u32 px = static_cast<u32>(x) * 16u + static_cast<u32>(scaleOffset(le::loadS32(v), w));
      const u32 py = static_cast<u32>(y) * 16u + static_cast<u32>(scaleOffset(le::loadS32(v + 4), h));
      p.Put(px, py, kFarthestZ, 0u);
    }
  }
  p.Tag(sceGifTag::make(2, true, false, 0, SCE_GIF_PACKED, 1, lu_gif::AD));
  p.AD(lu_reg::ALPHA_1, kAlphaNormal);
  p.AD(lu_reg::TEST_1, kTestNormal);
  p.Close(SCE_DMA_ID_END);
  LU_SendPrimPacket(p);
  LU_WaitPath(kSource, __LINE__);
}

// ---- The flare -------------------------------------------------------------------------------

const QeShapeTable::Layout LU_LensFlare::kLayout = {"LU_LensFlare", "element", LU_Flare::kHeadBytes, LU_Flare::kMaxCells};

const u8* LU_LensFlare::Element(int i) const {
  int cells = 0;
  return Entry(i, &cells);
}


void LU_LensFlare::Draw3D(const float* pos, float r, float rate, u32 color, u32 sc_col) const {
  sceVu0FVECTOR world, p, q;
  std::memcpy(world, pos, sizeof world);
  sceVu0ApplyMatrix(p, qedb.camera.mat, world);
  q[0] = p[0] + r;
  q[1] = p[1];
  q[2] = p[2];
  q[3] = p[3] + 1.0f;
  sceVu0IVECTOR ps, qs;
  sceVu0RotTransPers(ps, qedb.screen.mat, p, 1);
  sceVu0RotTransPers(qs, qedb.screen.mat, q, 1);
  if (p[2] <= 0.1f) return;
  const int r16 = static_cast<int>(static_cast<u32>(qs[0]) - static_cast<u32>(ps[0]));  // wraps
  Draw(ps[0] >> 4, ps[1] >> 4, r16 >> 4, static_cast<u32>(ps[2]), rate, color, sc_col);
}

void LU_LensFlare::Draw(int x, int y, int r, u32 dist, float rate, u32 color, u32 sc_col) const {
  const int w2 = static_cast<int>(QeVMem::frame_0.w) / 2, h2 = static_cast<int>(QeVMem::frame_0.h) / 2;
  if (x < 2048 - w2 || x > 2048 + w2 || y < 2048 - h2 || y > 2048 + h2) return;
  // Drawing needs the texture: a flare whose texture was not found at opening draws nothing.
  QeTexInfoRes* tex = Texture();
  if (!tex) return;
  const float power = LU_CalcFlarePower(x, y, r, dist);
  if (power < 0.01f) return;
  tex->Send(1);

  const int x2 = 4096 - x, y2 = 4096 - y;
  const int n = ShapeNum();
  for (int i = 0; i < n; ++i) {
    const u8* e = Element(i);
    if (!e) continue;
    const LU_Flare f(const_cast<u8*>(e));
    const float t = static_cast<float>(f.trans()) / 256.0f;
    const int ex = toS32(static_cast<float>(x) * (1.0f - t) + static_cast<float>(x2) * t);
    const int ey = toS32(static_cast<float>(y) * (1.0f - t) + static_cast<float>(y2) * t);
    int fw = 65536;
    int fh = toS32(65536.0f * qedb.aspect_y);
    if (f.is_scale() != 0) {
      fw = toS32(static_cast<float>(fw) * power);
      fh = toS32(static_cast<float>(fh) * power);
    }
    f.Draw2D_WH(ex, ey, fw, fh, power, color);
  }

  // The screen tint: strongest with the light at the centre, none from 295 pixels out.
  const int dx = 2048 - x, dy = 2048 - y;
  const float l = LU_Sqrt(static_cast<float>(dx * dx + dy * dy));
  float f = 1.0f - l * (1.0f / 295.0f);
  if (f < 0.0f) f = 0.0f;
  const u32 s = toU32(128.0f * f);
  const u32 k = toU32(power * (static_cast<float>(s) * rate));
  const float scale = static_cast<float>(k) / 128.0f;
  u8 add[4];
  for (int b = 0; b < 4; ++b) {
    const float v = static_cast<float>((sc_col >> (8 * b)) & 0xFF) * scale;
    add[b] = static_cast<u8>(v >= 255.0f ? 255u : toU32(v));
  }
  qedb.AddFlareCol(add);
}

// ---- The resource ----------------------------------------------------------------------------

const QeRuntimeClass QeLfdRes::classQeLfdRes = {"QeLfdRes", sizeof(QeLfdRes), &QeResource::classQeResource};
const QeRuntimeClass* QeLfdRes::GetRuntimeClass() const { return &classQeLfdRes; }
static_assert(sizeof(QeLfdRes) <= kResObjectSpan);

void QeLfdRes::Open() { Flare().Open(this); }

void QeLensFlareInstall() { QeRegisterResClass(QeResource::Lfd, QeResMaker<QeLfdRes>); }
