// The graphics synthesizer's registers, decoded from their 64-bit values.
#pragma once

#include <bit>
#include <cstring>

#include "console/ee/types.h"

namespace console::gs {

// General-purpose register addresses (the A+D address byte).
enum class Reg : u8 {
  PRIM = 0x00,
  RGBAQ = 0x01,
  ST = 0x02,
  UV = 0x03,
  XYZF2 = 0x04,
  XYZ2 = 0x05,
  TEX0_1 = 0x06,
  TEX0_2 = 0x07,
  CLAMP_1 = 0x08,
  CLAMP_2 = 0x09,
  FOG = 0x0A,
  XYZF3 = 0x0C,
  XYZ3 = 0x0D,
  TEX1_1 = 0x14,
  TEX1_2 = 0x15,
  TEX2_1 = 0x16,
  TEX2_2 = 0x17,
  XYOFFSET_1 = 0x18,
  XYOFFSET_2 = 0x19,
  PRMODECONT = 0x1A,
  PRMODE = 0x1B,
  TEXCLUT = 0x1C,
  SCANMSK = 0x22,
  MIPTBP1_1 = 0x34,
  MIPTBP1_2 = 0x35,
  MIPTBP2_1 = 0x36,
  MIPTBP2_2 = 0x37,
  TEXA = 0x3B,
  FOGCOL = 0x3D,
  TEXFLUSH = 0x3F,
  SCISSOR_1 = 0x40,
  SCISSOR_2 = 0x41,
  ALPHA_1 = 0x42,
  ALPHA_2 = 0x43,
  DIMX = 0x44,
  DTHE = 0x45,
  COLCLAMP = 0x46,
  TEST_1 = 0x47,
  TEST_2 = 0x48,
  PABE = 0x49,
  FBA_1 = 0x4A,
  FBA_2 = 0x4B,
  FRAME_1 = 0x4C,
  FRAME_2 = 0x4D,
  ZBUF_1 = 0x4E,
  ZBUF_2 = 0x4F,
  BITBLTBUF = 0x50,
  TRXPOS = 0x51,
  TRXREG = 0x52,
  TRXDIR = 0x53,
  HWREG = 0x54,
  SIGNAL = 0x60,
  FINISH = 0x61,
  LABEL = 0x62,
};

// Privileged registers, as byte offsets from the start of their window (0x12000000).
enum class PrivReg : u32 {
  PMODE = 0x0000,
  SMODE1 = 0x0010,
  SMODE2 = 0x0020,
  SRFSH = 0x0030,
  SYNCH1 = 0x0040,
  SYNCH2 = 0x0050,
  SYNCV = 0x0060,
  DISPFB1 = 0x0070,
  DISPLAY1 = 0x0080,
  DISPFB2 = 0x0090,
  DISPLAY2 = 0x00A0,
  EXTBUF = 0x00B0,
  EXTDATA = 0x00C0,
  EXTWRITE = 0x00D0,
  BGCOLOR = 0x00E0,
  CSR = 0x1000,
  IMR = 0x1010,
  BUSDIR = 0x1040,
  SIGLBLID = 0x1080,
};

constexpr u32 bits(u64 v, unsigned lo, unsigned n) {
  return static_cast<u32>((v >> lo) & ((u64{1} << n) - 1));
}

inline float floatBits(u32 v) { return std::bit_cast<float>(v); }

enum class PrimType : u8 { Point, Line, LineStrip, Triangle, TriangleStrip, TriangleFan, Sprite, Reserved };

// Drawing attributes of PRIM (bits 3..10) or PRMODE.
struct PrimAttributes {
  bool iip = false;   // Gouraud
  bool tme = false;   // textured
  bool fge = false;   // fog
  bool abe = false;   // alpha blending
  bool aa1 = false;   // anti-aliasing (not modelled)
  bool fst = false;   // UV (true) or STQ coordinates
  u8 ctxt = 0;        // drawing context 0 or 1
  bool fix = false;   // fragment value control
  static PrimAttributes decode(u64 v) {
    return {bits(v, 3, 1) != 0, bits(v, 4, 1) != 0, bits(v, 5, 1) != 0, bits(v, 6, 1) != 0,
            bits(v, 7, 1) != 0, bits(v, 8, 1) != 0, static_cast<u8>(bits(v, 9, 1)),
            bits(v, 10, 1) != 0};
  }
};

struct Tex0 {
  u32 tbp0 = 0, tbw = 0, psm = 0, tw = 0, th = 0, tcc = 0, tfx = 0;
  u32 cbp = 0, cpsm = 0, csm = 0, csa = 0, cld = 0;
  static Tex0 decode(u64 v) {
    return {bits(v, 0, 14), bits(v, 14, 6), bits(v, 20, 6), bits(v, 26, 4), bits(v, 30, 4),
            bits(v, 34, 1), bits(v, 35, 2), bits(v, 37, 14), bits(v, 51, 4), bits(v, 55, 1),
            bits(v, 56, 5), bits(v, 61, 3)};
  }
};
enum : u32 { TFX_MODULATE = 0, TFX_DECAL = 1, TFX_HIGHLIGHT = 2, TFX_HIGHLIGHT2 = 3 };

struct Clamp {
  u32 wms = 0, wmt = 0, minu = 0, maxu = 0, minv = 0, maxv = 0;
  static Clamp decode(u64 v) {
    return {bits(v, 0, 2), bits(v, 2, 2), bits(v, 4, 10), bits(v, 14, 10), bits(v, 24, 10),
            bits(v, 34, 10)};
  }
};
enum : u32 { WM_REPEAT = 0, WM_CLAMP = 1, WM_REGION_CLAMP = 2, WM_REGION_REPEAT = 3 };

struct Tex1 {
  u32 lcm = 0, mxl = 0, mmag = 0, mmin = 0, mtba = 0, l = 0;
  s32 k = 0;  // signed 7.4 fixed point
  static Tex1 decode(u64 v) {
    const u32 k = bits(v, 32, 12);
    return {bits(v, 0, 1), bits(v, 2, 3), bits(v, 5, 1), bits(v, 6, 3), bits(v, 9, 1),
            bits(v, 19, 2), static_cast<s32>(k << 20) >> 20};
  }
};

struct XyOffset {
  u32 ofx = 0, ofy = 0;  // 12.4 fixed point
  static XyOffset decode(u64 v) { return {bits(v, 0, 16), bits(v, 32, 16)}; }
};

struct Scissor {
  u32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // inclusive window pixels
  static Scissor decode(u64 v) {
    return {bits(v, 0, 11), bits(v, 16, 11), bits(v, 32, 11), bits(v, 48, 11)};
  }
};

struct Alpha {
  u32 a = 0, b = 0, c = 0, d = 0, fix = 0;  // A, B, D: 0 Cs, 1 Cd, 2 zero; C: 0 As, 1 Ad, 2 FIX
  static Alpha decode(u64 v) {
    return {bits(v, 0, 2), bits(v, 2, 2), bits(v, 4, 2), bits(v, 6, 2), bits(v, 32, 8)};
  }
};

struct Test {
  u32 ate = 0, atst = 0, aref = 0, afail = 0, date = 0, datm = 0, zte = 0, ztst = 0;
  static Test decode(u64 v) {
    return {bits(v, 0, 1),  bits(v, 1, 3),  bits(v, 4, 8),  bits(v, 12, 2),
            bits(v, 14, 1), bits(v, 15, 1), bits(v, 16, 1), bits(v, 17, 2)};
  }
};
enum : u32 {
  ATST_NEVER = 0, ATST_ALWAYS, ATST_LESS, ATST_LEQUAL, ATST_EQUAL, ATST_GEQUAL, ATST_GREATER,
  ATST_NOTEQUAL
};
enum : u32 { AFAIL_KEEP = 0, AFAIL_FB_ONLY, AFAIL_ZB_ONLY, AFAIL_RGB_ONLY };
enum : u32 { ZTST_NEVER = 0, ZTST_ALWAYS, ZTST_GEQUAL, ZTST_GREATER };

struct Frame {
  u32 fbp = 0, fbw = 0, psm = 0, fbmsk = 0;  // fbp in pages (32 blocks)
  static Frame decode(u64 v) { return {bits(v, 0, 9), bits(v, 16, 6), bits(v, 24, 6), bits(v, 32, 32)}; }
};

struct Zbuf {
  u32 zbp = 0, psm = 0, zmsk = 0;  // zbp in pages; psm is the full Z code (0x30 | field)
  static Zbuf decode(u64 v) { return {bits(v, 0, 9), 0x30u | bits(v, 24, 4), bits(v, 32, 1)}; }
};

struct Texa {
  u32 ta0 = 0, aem = 0, ta1 = 0;
  static Texa decode(u64 v) { return {bits(v, 0, 8), bits(v, 15, 1), bits(v, 32, 8)}; }
};

struct TexClut {
  u32 cbw = 0, cou = 0, cov = 0;
  static TexClut decode(u64 v) { return {bits(v, 0, 6), bits(v, 6, 6), bits(v, 12, 10)}; }
};

struct BitBltBuf {
  u32 sbp = 0, sbw = 0, spsm = 0, dbp = 0, dbw = 0, dpsm = 0;
  static BitBltBuf decode(u64 v) {
    return {bits(v, 0, 14), bits(v, 16, 6), bits(v, 24, 6), bits(v, 32, 14), bits(v, 48, 6),
            bits(v, 56, 6)};
  }
};

struct TrxPos {
  u32 ssax = 0, ssay = 0, dsax = 0, dsay = 0, dir = 0;
  static TrxPos decode(u64 v) {
    return {bits(v, 0, 11), bits(v, 16, 11), bits(v, 32, 11), bits(v, 48, 11), bits(v, 59, 2)};
  }
};

struct TrxReg {
  u32 rrw = 0, rrh = 0;
  static TrxReg decode(u64 v) { return {bits(v, 0, 12), bits(v, 32, 12)}; }
};

// Privileged registers.
struct Pmode {
  u32 en1 = 0, en2 = 0, crtmd = 0, mmod = 0, amod = 0, slbg = 0, alp = 0;
  static Pmode decode(u64 v) {
    return {bits(v, 0, 1), bits(v, 1, 1), bits(v, 2, 3), bits(v, 5, 1), bits(v, 6, 1),
            bits(v, 7, 1), bits(v, 8, 8)};
  }
};

struct Smode2 {
  u32 interlace = 0, ffmd = 0, dpms = 0;
  static Smode2 decode(u64 v) { return {bits(v, 0, 1), bits(v, 1, 1), bits(v, 2, 2)}; }
};

struct DispFb {
  u32 fbp = 0, fbw = 0, psm = 0, dbx = 0, dby = 0;  // fbp in pages
  static DispFb decode(u64 v) {
    return {bits(v, 0, 9), bits(v, 9, 6), bits(v, 15, 5), bits(v, 32, 11), bits(v, 43, 11)};
  }
};

struct Display {
  u32 dx = 0, dy = 0, magh = 0, magv = 0, dw = 0, dh = 0;
  static Display decode(u64 v) {
    return {bits(v, 0, 12), bits(v, 12, 11), bits(v, 23, 4), bits(v, 27, 2), bits(v, 32, 12),
            bits(v, 44, 11)};
  }
};

struct BgColor {
  u32 r = 0, g = 0, b = 0;
  static BgColor decode(u64 v) { return {bits(v, 0, 8), bits(v, 8, 8), bits(v, 16, 8)}; }
};

}  // namespace console::gs
