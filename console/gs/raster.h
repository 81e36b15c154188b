// Internal to the rasterizer: the state one primitive is drawn with, shared between the
// per-pixel pipeline (rasterizer.cpp) and the span pipeline (spans.cpp).
#pragma once

#include <emmintrin.h>

#include "console/gs/gs.h"

namespace console::gs {
namespace raster {

enum class TexKind : u8 { Direct32, Direct24, Direct16, Indexed };

inline int clampColour(int c) { return c < 0 ? 0 : (c > 255 ? 255 : c); }

inline u32 expand16(u32 c, const Texa& t) {
  const u32 rgb = ((c & 0x1F) << 3) | (((c >> 5) & 0x1F) << 11) | (((c >> 10) & 0x1F) << 19);
  const u32 a = (c & 0x8000) ? t.ta1 : ((t.aem && (c & 0x7FFF) == 0) ? 0 : t.ta0);
  return rgb | a << 24;
}

inline u32 expand24(u32 c, const Texa& t) {
  c &= 0xFFFFFF;
  return c | ((t.aem && c == 0) ? 0 : t.ta0) << 24;
}

inline int wrapCoord(int c, u32 mode, int size, int lo, int hi) {
  switch (mode) {
    case WM_REPEAT: return c & (size - 1);
    case WM_CLAMP: return c < 0 ? 0 : (c >= size ? size - 1 : c);
    case WM_REGION_CLAMP: return c < lo ? lo : (c > hi ? hi : c);
    default: return (c & lo) | hi;
  }
}

// 16-bit colour formats store 5 bits per channel and one alpha bit; FBMSK is given in
// 32-bit terms and keeps the matching top bits.
inline u32 mask32To16(u32 m) {
  return ((m >> 3) & 0x1F) | ((m >> 6) & 0x3E0) | ((m >> 9) & 0x7C00) | ((m >> 16) & 0x8000);
}

// ALPHA's operand choices as masks (all ones where chosen), so blending needs no branches.
struct BlendSelect {
  int aCs, aCd, bCs, bCd, dCs, dCd;
  int cAs, cAd, cFix;
  static BlendSelect of(const Alpha& a) {
    auto m = [](bool on) { return on ? -1 : 0; };
    return {m(a.a == 0), m(a.a == 1), m(a.b == 0), m(a.b == 1), m(a.d == 0), m(a.d == 1),
            m(a.c == 0), m(a.c == 1), a.c >= 2 ? static_cast<int>(a.fix) : 0};
  }
};

constexpr int kSpanMax = 256;

// A bilinear sprite row blends each texture row across first (per pixel and channel, 16-bit
// lanes), then the two results down. Every row of a sprite has the same U, so where each
// pixel's texels lie and its weight across are found once for a piece of a row (up to
// kSpanMax pixels); and the next row reads one or both of the texture rows this row read
// unless V steps by more than a texel, so the last two rows blended across are kept too.
// Kept only within one primitive's walk.
struct KeptAcross {
  s64 u = 0, du = 0;
  int n = -1;  // -1: nothing kept
  u32 left[kSpanMax], right[kSpanMax];  // each pixel's two texels
  bool neighbours[kSpanMax / 4];        // a group of four whose texels are right = left + 1
  bool inRow[kSpanMax / 4];             // neighbours whose left texels are four in a row
  alignas(16) u16 weight[kSpanMax * 4];  // fu on each pixel's four lanes
  const u32* rows[2] = {};  // the texture rows blended across into lanes (null: none)
  alignas(16) u16 lanes[2][kSpanMax * 4];
};

// A copy of the few texels a queued sprite reads in place, taken when it was handed over
// (Span::inPlaceRow reads its rows from here instead of local memory): texel (u, v) of
// `rect` at texels + ((v - rect.v0) << widthShift) + u - rect.u0.
struct TexelSnapshot {
  TexelRect rect{1, 0, 1, 0};
  u32 widthShift = 0;
  const u32* texels = nullptr;
};

struct Span;
// The span kernels chosen for one primitive. A span is up to kSpanMax pixels of one row:
// the primitive walker fills the fragment values, the kernels texture, fog, test, blend and
// write them. Each kernel is specialised on the features it handles, so per-pixel code has
// no per-primitive decisions left in it.
struct SpanPipeline {
  bool on = false;
  // Texels of a span from its per-pixel texture coordinates (triangles).
  void (*sample)(const Gs::DrawSetup&, Span&) = nullptr;
  // Texels of one sprite row: rows row0/row1 of the decoded texture, V weight fv, U from u
  // stepping by du (16.16 texels with 16 more bits of fraction). Bilinear rows keep what
  // they blended across in `kept` (when not null) for the rows after.
  void (*spriteRow)(const Gs::DrawSetup&, const u32* row0, const u32* row1, u32 fv, s64 u, s64 du,
                    int n, u32* texel, KeptAcross* kept) = nullptr;
  void (*textureFunction)(Span&) = nullptr;
  // Alpha, destination-alpha and depth tests, blending, frame and Z writes. They do not
  // stamp what they write: the Gs stamps the primitive's rectangle (stampBounds).
  void (*output)(const Gs::DrawSetup&, Span&) = nullptr;
  // The output kernel's per-primitive values, as lanes.
  __m128i failFrame{}, failZ{}, failAlpha{};  // what a pixel failing the alpha test still writes
  __m128i aref{}, datm{}, fbaBit{}, alphaKeep{}, fbMask{};
  bool date = false;  // destination-alpha test (never on 24-bit frames)
  // A frame group whose four pixels all pass takes the fragments whole (no blending, mask,
  // alpha test or destination-alpha test, a 32-bit frame): it needs no read.
  bool frameOverwrites = false;
};

}  // namespace raster

struct Gs::DrawSetup {
  LocalMemory* mem;
  bool reference;  // every pixel through the per-pixel pipeline
  PrimAttributes attr;
  int ofx, ofy;
  int sx0, sx1, sy0, sy1;

  // Frame.
  const PageLayout* fbLayout;
  u32 fbBlock, fbw;
  u32 fbBits;  // 32, 24 or 16
  u32 fbMask;  // in the frame format's own bits
  u32 fba;

  // Depth.
  bool zRead, zWriteEnabled;
  bool writesNothing;  // every frame bit masked and no depth write: no pixel can change
  u32 ztst;
  const PageLayout* zLayout;
  u32 zBlock;
  u32 zBits;
  u32 zMax;

  // Tests.
  bool ate;
  u32 atst, aref, afail;
  bool date;
  u32 datm;

  // Texture.
  bool tex;
  bool bilinear;
  raster::TexKind texKind;
  const PageLayout* texLayout;
  u32 tbp, tbw, texShift, texFieldMask;
  int tw, th;
  u32 tfx, tcc;
  Clamp clamp;
  Texa texa;
  const u32* clut;  // 256 RGBA entries for indexed formats
  const u32* cache;  // the texture decoded to RGBA8, rows of 1 << twShift texels
  u32 twShift;

  // Fog and blending.
  bool fog;
  int fogR, fogG, fogB;
  bool blend, pabe, colclamp, dither;
  raster::BlendSelect select;
  s8 dimx[4][4];

  // A sprite's 32-bit texels read from local memory as it samples them, not from the
  // texture cache: the texture lies in pages the primitive does not draw into (the caller
  // orders it after what draws them and before what draws them next).
  bool inPlace;
  u32 inPlaceHeight;  // rows of the cache it stands for (of 1 << twShift texels)

  // Pages known to hold alpha 0 (LocalMemory::markAlphaZero). writesAlphaZero: a flat
  // untextured sprite of alpha 0 leaves alpha 0 at every pixel it covers and writes no
  // depth. alphaGated: a texel of alpha 0 gives a fragment that fails the alpha test and
  // writes nothing (a PSMCT32 texture, its alpha passed through, AFAIL KEEP).
  bool writesAlphaZero, alphaGated;
  // A nearest sprite's texels outside alphaLive (empty when u0 > u1) lie in pages of alpha
  // 0: the sprite walker leaves out the pixels that sample them.
  bool alphaClip;
  TexelRect alphaLive;

  // The span kernels of this primitive (spans.cpp); off for the per-pixel path.
  raster::SpanPipeline spans;
};

namespace raster {

using Setup = Gs::DrawSetup;

// Pixels of one or more rows as the walkers hand them to the kernels. Each row takes the
// lanes base..end-1 of the arrays, lane base being pixel x0 of row y with x0 a multiple of
// 4 (so that the kernels work on aligned groups of four pixels) and base a multiple of 4;
// the pixels drawn are lanes first..end-1. The lanes between rows' pixels hold values of
// earlier spans: the kernels compute them too and write nothing for them.
struct Span {
  struct Row {
    int x0, y, base, first, end;
  };
  Row rows[kSpanMax / 4];
  int rowCount = 0;
  int n = 0;  // lanes 0..n-1 are in use
  int zInc = 1, fogInc = 1;  // 0: z[0] / fog[0] hold for every pixel (sprites)
  bool textured = false;     // colour holds the texture function's results already
  // Adds row y's pixels x..x + count - 1 (x0 <= x, x - x0 < 4): returns the first lane.
  int addRow(int x0, int y, int x, int count) {
    const int base = (n + 3) & ~3;
    rows[rowCount++] = {x0, y, base, base + x - x0, base + x - x0 + count};
    n = base + x - x0 + count;
    return base + x - x0;
  }
  // Lanes left for a row starting at x0 + lead.
  int room(int lead) const { return kSpanMax - ((n + 3) & ~3) - lead; }
  alignas(16) u32 colour[kSpanMax];  // RGBA8 fragment colour, then the source colour
  alignas(16) u32 texel[kSpanMax];
  alignas(16) u32 z[kSpanMax];  // within the depth format's range (Setup::zMax)
  u8 fog[kSpanMax];
  alignas(16) s32 u[kSpanMax];  // texture coordinates in texels, 16.16 (triangles)
  alignas(16) s32 v[kSpanMax];
  // A sprite's pieces of a row (the first kPieces of them).
  static constexpr int kPieces = 4;
  KeptAcross across[kPieces];
  KeptAcross* kept(int piece) { return piece < kPieces ? &across[piece] : nullptr; }
  void forgetAcross() {
    for (KeptAcross& k : across) k.n = -1, k.rows[0] = k.rows[1] = nullptr;
  }
  // A sprite's texels read in place (Setup::inPlace): each texture row is read from local
  // memory when the walker first samples it, into rows laid out as the texture cache's.
  const u32* inPlaceTexels(const Setup& s, u32 u0, u32 u1);
  const u32* inPlaceRow(const Setup& s, u32 row);
  // Where a queued sprite's in-place texels were copied when it was handed over (null:
  // read from local memory). Set by the drawing thread for one item's draw.
  const TexelSnapshot* snapshot = nullptr;

 private:
  std::unique_ptr<u32[]> ownTexels;
  std::size_t ownSize = 0;
  std::vector<u64> rowRead;  // inPlaceUse when each row was read
  u64 inPlaceUse = 0;
  u32 inPlaceU0 = 0, inPlaceU1 = 0;
};

// Picks the kernels for a prepared primitive; leaves s.spans off when the primitive needs
// the per-pixel path (16-bit frames, a buffer width of 0).
void chooseSpans(Setup& s);
// False when the frame and depth blocks under a rectangle of pixels can meet: there a
// span's writes, made stage by stage, could differ from writes made pixel by pixel.
bool spansSafe(const Setup& s, int x0, int x1, int y0, int y1);
// Runs the texture function, fog and output kernels over a span's rows (its texels
// already sampled) and empties it.
void runSpan(const Setup& s, Span& span);
// Whether every pixel x..x + count - 1 of row y fails the depth test at depth z (clamped to
// the format's range), so that nothing of them is written; the test must be GEQUAL or
// GREATER. A sprite's row pieces hidden behind the depth buffer are not sampled at all.
bool hiddenByDepth(const Setup& s, int x, int y, int count, u32 z);
// Asks for the frame and depth lines of pixels x0..x0 + count - 1 of row y, which the
// output kernel will read and write once the span's texels are done. A block's columns
// hold two rows each, so one call serves a pair of rows.
void prefetchRow(const Setup& s, int x0, int y, int count);

// The rows of the frame a walker draws: a band of them (a drawing thread's), or all.
struct Rows {
  int y0 = 0, y1 = 4095;
};
// Draws the primitive's pixels in rows (the parts of it outside them untouched). Where the
// walkers build their spans: a span kept for the drawer's life and zeroed once, so that the
// lanes of a span's first and last groups outside it always hold values (of earlier spans).
void draw(const Setup& s, const DrawnPrimitive& p, Span& span, const Rows& rows);

// Rows v0..v1 of texels u0..u1 of the set-up's texture (all in one page column of it) as
// RGBA (TEXA and the CLUT applied), texel (x, y) at rgba + ((y - first.v) << widthShift) +
// x - first.u; with shares above 1, only the rows of share `share` (rows dealt round the
// shares in fours).
struct TexelOrigin {
  u32 u = 0, v = 0;
};
void decodeTexels(const Setup& s, const TexelRect& r, u32* rgba, u32 widthShift, u32 share, u32 shares, TexelOrigin first = {});

// A rectangle of window pixels that holds every pixel the primitive can write (inclusive;
// empty when x0 > x1 or y0 > y1), within the scissor.
struct Bounds {
  int x0, x1, y0, y1;
  bool empty() const { return x0 > x1 || y0 > y1; }
};
Bounds bounds(const Setup& s, const DrawnPrimitive& p);
// Stamps the pages of the frame (and the depth buffer when written) under the bounds.
void stampBounds(const Setup& s, const Bounds& b);

// Bilinear blend of four RGBA8 texels with 8-bit weights (fu across, fv down): per channel
// ((c00 (256 - fu) + c10 fu) >> 8) across each row, then the same down. Channels are
// 16-bit lanes; no intermediate exceeds 255 * 256.
inline u32 bilinear(u32 c00, u32 c10, u32 c01, u32 c11, u32 fu, u32 fv) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i top = _mm_unpacklo_epi8(
      _mm_cvtsi64_si128(static_cast<long long>(c00 | static_cast<u64>(c10) << 32)), zero);
  const __m128i bottom = _mm_unpacklo_epi8(
      _mm_cvtsi64_si128(static_cast<long long>(c01 | static_cast<u64>(c11) << 32)), zero);
  const short a = static_cast<short>(256 - fu), b = static_cast<short>(fu);
  const __m128i wu = _mm_set_epi16(b, b, b, b, a, a, a, a);
  __m128i t = _mm_mullo_epi16(top, wu);
  __m128i d = _mm_mullo_epi16(bottom, wu);
  t = _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_si128(t, 8)), 8);
  d = _mm_srli_epi16(_mm_add_epi16(d, _mm_srli_si128(d, 8)), 8);
  __m128i v = _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(static_cast<short>(256 - fv))),
                            _mm_mullo_epi16(d, _mm_set1_epi16(static_cast<short>(fv))));
  v = _mm_srli_epi16(v, 8);
  return static_cast<u32>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
}

}  // namespace raster
}  // namespace console::gs
