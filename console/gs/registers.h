// The graphics synthesizer's registers, decoded from their 64-bit values (those packet
// writers pack are in packets.h).
#pragma once

#include <bit>
#include <cstring>

#include "console/ee/types.h"
#include "console/gs/packets.h"

namespace console::gs {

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

struct TexClut {
  u32 cbw = 0, cou = 0, cov = 0;
  static TexClut decode(u64 v) { return {bits(v, 0, 6), bits(v, 6, 6), bits(v, 12, 10)}; }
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
