// The two display read circuits and their merge into one RGBA picture.
//
// Each enabled circuit reads a (DW + 1) / (MAGH + 1) by (DH + 1) / (MAGV + 1) window of its
// frame buffer starting at (DBX, DBY) and shows it at (DX / (MAGH + 1), DY / (MAGV + 1)).
// The picture covers the union of the enabled circuits' windows. Circuit 1 is laid over
// circuit 2 (or over BGCOLOR when SLBG is set, or where circuit 2 shows nothing) with the
// weight ALP / 255 (MMOD 1) or its own pixel alpha, 0x80 meaning 1 (MMOD 0). In interlaced
// field mode (SMODE2 INT 1, FFMD 1) each buffer line fills two picture lines.
#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "console/gs/gs.h"

namespace console::gs {
namespace {

struct Circuit {
  bool on = false;
  DispFb fb;
  int x = 0, y = 0, w = 0, h = 0;  // window in picture pixels
  bool doubleLines = false;
};

Circuit circuit(bool enabled, u64 dispfb, u64 display, bool doubleLines) {
  Circuit c;
  const Display d = Display::decode(display);
  c.fb = DispFb::decode(dispfb);
  c.on = enabled && formatInfo(c.fb.psm) != nullptr;
  c.x = static_cast<int>(d.dx / (d.magh + 1));
  c.y = static_cast<int>(d.dy / (d.magv + 1));
  c.w = static_cast<int>((d.dw + 1) / (d.magh + 1));
  c.h = static_cast<int>((d.dh + 1) / (d.magv + 1));
  c.doubleLines = doubleLines;
  return c;
}

// RGBA8 of a stored pixel value of a format of `bits` bits; A as stored (0x80 for 24-bit and
// set 16-bit alpha).
template <u32 kBits>
inline u32 toRgba(u32 v) {
  if constexpr (kBits == 32) {
    return v;
  } else if constexpr (kBits == 24) {
    return v | 0x80000000u;
  } else if constexpr (kBits == 16) {
    auto five = [](u32 b) { return (b << 3) | (b >> 2); };
    return five(v & 0x1F) | five((v >> 5) & 0x1F) << 8 | five((v >> 10) & 0x1F) << 16 |
           ((v & 0x8000) ? 0x80u : 0u) << 24;
  } else {
    return (v & 0xFF) * 0x010101u;
  }
}

template <u32 kBits>
void readRowAs(const LocalMemory& mem, const FormatInfo& f, const Circuit& c, const RowAddress& ra, u32* out) {
  if constexpr (kBits >= 24) {
    // A row within the buffer's 2048 columns, read by block rows.
    if (c.fb.dbx + static_cast<u32>(c.w) <= 2048) {
      mem.readRow32(ra, c.fb.dbx, c.fb.dbx + static_cast<u32>(c.w), out);
      if constexpr (kBits == 24)
        for (int col = 0; col < c.w; ++col) out[col] = toRgba<24>(out[col] & 0xFFFFFF);
      return;
    }
  }
  const u32 unitShift = f.layout->unitShift;
  for (int col = 0; col < c.w; ++col) {
    const u32 a = ra.at((c.fb.dbx + static_cast<u32>(col)) & 2047);
    u32 unit;
    if constexpr (kBits >= 24)
      unit = mem.word(a);
    else if constexpr (kBits == 16)
      unit = mem.half(a);
    else
      unit = mem.readUnit(unitShift, a);
    out[col] = toRgba<kBits>((unit >> f.fieldShift) & f.fieldMask);
  }
}

// The displayed pixels of one picture row of a circuit (columns 0 .. w-1 of its window), the
// row's page arithmetic done once.
void readRow(const LocalMemory& mem, const Circuit& c, int row, u32* out) {
  const FormatInfo& f = *formatInfo(c.fb.psm);
  const u32 y = (c.fb.dby + static_cast<u32>(c.doubleLines ? row / 2 : row)) & 2047;
  const RowAddress ra = LocalMemory::rowAddress(*f.layout, c.fb.fbp * 32, c.fb.fbw, y);
  switch (f.bitsPerPixel) {
    case 32: readRowAs<32>(mem, f, c, ra, out); break;
    case 24: readRowAs<24>(mem, f, c, ra, out); break;
    case 16: readRowAs<16>(mem, f, c, ra, out); break;
    default: readRowAs<8>(mem, f, c, ra, out); break;
  }
}

// Circuit 1's pixels laid over what lies under them: each channel t·a + u·(255 − a) over
// 255, with a = ALP (MMOD 1) or twice the pixel's own alpha, at most 255 (MMOD 0).
inline u32 div255(u32 mix) { return (mix + 1 + (mix >> 8)) >> 8; }  // exact for mix <= 255 * 255

void mergeRow(const u32* top, u32* under, int n, bool mmod, u32 alp) {
  int i = 0;
  const __m128i zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255), one = _mm_set1_epi16(1);
  for (; i + 4 <= n; i += 4) {
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + i));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
    __m128i aLo, aHi;  // each pixel's weight in its four 16-bit lanes
    if (mmod) {
      aLo = aHi = _mm_set1_epi16(static_cast<short>(alp));
    } else {
      const __m128i a8 = _mm_adds_epu8(_mm_srli_epi32(t, 24), _mm_srli_epi32(t, 24));  // min(255, 2A)
      const __m128i a16 = _mm_packs_epi32(a8, a8);                                    // a0 a1 a2 a3 ...
      const __m128i pairs = _mm_unpacklo_epi16(a16, a16);                              // a0 a0 a1 a1 ...
      aLo = _mm_unpacklo_epi32(pairs, pairs);
      aHi = _mm_unpackhi_epi32(pairs, pairs);
    }
    auto mix = [&](__m128i t16, __m128i u16, __m128i a) {
      const __m128i m = _mm_add_epi16(_mm_mullo_epi16(t16, a), _mm_mullo_epi16(u16, _mm_sub_epi16(c255, a)));
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(m, one), _mm_srli_epi16(m, 8)), 8);
    };
    const __m128i lo = mix(_mm_unpacklo_epi8(t, zero), _mm_unpacklo_epi8(u, zero), aLo);
    const __m128i hi = mix(_mm_unpackhi_epi8(t, zero), _mm_unpackhi_epi8(u, zero), aHi);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(under + i), _mm_packus_epi16(lo, hi));
  }
  for (; i < n; ++i) {
    const u32 t = top[i], u = under[i];
    const u32 a = mmod ? alp : std::min<u32>(255, (t >> 24) * 2);
    u32 rgb = 0;
    for (int sh = 0; sh < 24; sh += 8)
      rgb |= div255(((t >> sh) & 0xFF) * a + ((u >> sh) & 0xFF) * (255 - a)) << sh;
    under[i] = rgb;
  }
}

}  // namespace

DisplayImage Gs::readDisplay() const {
  const Pmode pm = Pmode::decode(readPrivileged(PrivReg::PMODE));
  const Smode2 sm = Smode2::decode(readPrivileged(PrivReg::SMODE2));
  const BgColor bg = BgColor::decode(readPrivileged(PrivReg::BGCOLOR));
  const bool doubleLines = sm.interlace && sm.ffmd;
  const Circuit c1 = circuit(pm.en1, readPrivileged(PrivReg::DISPFB1),
                             readPrivileged(PrivReg::DISPLAY1), doubleLines);
  const Circuit c2 = circuit(pm.en2, readPrivileged(PrivReg::DISPFB2),
                             readPrivileged(PrivReg::DISPLAY2), doubleLines);
  DisplayImage img;
  if ((!c1.on || c1.w <= 0 || c1.h <= 0) && (!c2.on || c2.w <= 0 || c2.h <= 0)) return img;
  // What the circuits read once the primitives queued to draw into it are drawn; the
  // drawing threads go on with the rest (the next frame, drawn elsewhere).
  PageSet pages;
  for (const Circuit* c : {&c1, &c2}) {
    if (!c->on || c->w <= 0 || c->h <= 0) continue;
    const u32 rows = static_cast<u32>(c->doubleLines ? (c->h + 1) / 2 : c->h);
    pages.addRect(*formatInfo(c->fb.psm)->layout, c->fb.fbp * 32, c->fb.fbw, c->fb.dbx,
                  c->fb.dbx + static_cast<u32>(c->w) - 1, c->fb.dby, c->fb.dby + rows - 1);
  }
  flushIfPending(pages, false);
  // Nothing it reads written since the last read-out, with the same registers: the same
  // picture (every write stamps the pages it reaches, those of queued primitives when they
  // are queued, so that stamps after the last read-out's are writes after it).
  const std::array<u64, 7> regs = {
      readPrivileged(PrivReg::PMODE),    readPrivileged(PrivReg::SMODE2),   readPrivileged(PrivReg::BGCOLOR),
      readPrivileged(PrivReg::DISPFB1),  readPrivileged(PrivReg::DISPLAY1), readPrivileged(PrivReg::DISPFB2),
      readPrivileged(PrivReg::DISPLAY2)};
  auto unchanged = [&] {
    if (!shown_.valid || shown_.regs != regs) return false;
    for (u32 w = 0; w < PageSet::kPages / 64; ++w)
      for (u64 bits = pages.bits[w]; bits; bits &= bits - 1)
        if (mem_->pageStamp(w * 64 + static_cast<u32>(std::countr_zero(bits))) > shown_.stamp) return false;
    return true;
  };
  if (unchanged()) return shown_.image;
  shown_.valid = false;

  int x0 = 1 << 20, y0 = 1 << 20, x1 = 0, y1 = 0;
  for (const Circuit* c : {&c1, &c2}) {
    if (!c->on || c->w <= 0 || c->h <= 0) continue;
    x0 = std::min(x0, c->x);
    y0 = std::min(y0, c->y);
    x1 = std::max(x1, c->x + c->w);
    y1 = std::max(y1, c->y + c->h);
  }
  img.width = static_cast<u32>(x1 - x0);
  img.height = static_cast<u32>(y1 - y0);
  img.rgba.resize(static_cast<std::size_t>(img.width) * img.height * 4);

  const u32 bgRgb = bg.r | bg.g << 8 | bg.b << 16;
  u8* out = img.rgba.data();
  std::vector<u32> picture(img.width);  // one picture row, before the merge's output
  // The last two buffer rows read: circuits showing one buffer a line apart (a flicker
  // filter) read each row once.
  struct Held {
    const Circuit* c = nullptr;
    u32 y = ~0u;
    std::vector<u32> px;
  } held[2];
  int next = 0;
  auto rowOf = [&](const Circuit& c, int row) -> const u32* {
    const u32 y = (c.fb.dby + static_cast<u32>(c.doubleLines ? row / 2 : row)) & 2047;
    for (const Held& h : held)
      if (h.c && h.y == y && h.c->fb.fbp == c.fb.fbp && h.c->fb.fbw == c.fb.fbw && h.c->fb.psm == c.fb.psm &&
          h.c->fb.dbx == c.fb.dbx && h.c->w == c.w)
        return h.px.data();
    Held& h = held[next];
    next ^= 1;
    h.c = &c, h.y = y;
    h.px.resize(static_cast<std::size_t>(c.w));
    readRow(*mem_, c, row, h.px.data());
    return h.px.data();
  };
  const int width = static_cast<int>(img.width);
  for (int y = y0; y < y1; ++y) {
    const bool in1 = c1.on && y >= c1.y && y < c1.y + c1.h;
    const bool in2 = c2.on && !pm.slbg && y >= c2.y && y < c2.y + c2.h;
    // Circuit 1 is laid over circuit 2, or the background where circuit 2 does not cover
    // the row.
    if (!(in2 && c2.x == x0 && c2.w == width)) std::fill(picture.begin(), picture.end(), bgRgb);
    if (in2) {
      const u32* row = rowOf(c2, y - c2.y);
      std::copy_n(row, c2.w, picture.data() + (c2.x - x0));
    }
    if (in1) mergeRow(rowOf(c1, y - c1.y), picture.data() + (c1.x - x0), c1.w, pm.mmod, pm.alp);
    // R, G, B, 255 in memory order.
    int x = 0;
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; x + 4 <= width; x += 4, out += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                       _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(picture.data() + x)), opaque));
    for (; x < width; ++x, out += 4) {
      const u32 v = picture[static_cast<std::size_t>(x)] | 0xFF000000u;
      std::memcpy(out, &v, 4);
    }
  }
  shown_ = {true, regs, mem_->stamp(), img};
  return img;
}

}  // namespace console::gs
