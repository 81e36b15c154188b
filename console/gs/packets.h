// GS packets as their writers build them: register addresses, the GIF tag's register
// descriptors, and the bit fields of the registers, each with its decoder and its packer.
//
// Every field's place is stated once (a `Field`), and both the GS's decoder and the packers
// read it, so what a packet writer puts is what the GS reads. A packer masks each field to its
// width, as the GS reads only those bits; `Tex0::check` says what the GS would refuse or clamp.
#pragma once

#include <initializer_list>

#include "console/ee/types.h"

namespace console::gs {

// Pixel storage modes (the PSM codes of FRAME, ZBUF, TEX0, BITBLTBUF and DISPFB).
enum Psm : u32 {
  PSMCT32 = 0x00,
  PSMCT24 = 0x01,
  PSMCT16 = 0x02,
  PSMCT16S = 0x0A,
  PSMT8 = 0x13,
  PSMT4 = 0x14,
  PSMT8H = 0x1B,
  PSMT4HL = 0x24,
  PSMT4HH = 0x2C,
  PSMZ32 = 0x30,
  PSMZ24 = 0x31,
  PSMZ16 = 0x32,
  PSMZ16S = 0x3A,
};

constexpr bool knownPsm(u32 psm) {
  switch (psm) {
    case PSMCT32: case PSMCT24: case PSMCT16: case PSMCT16S: case PSMT8: case PSMT4:
    case PSMT8H: case PSMT4HL: case PSMT4HH: case PSMZ32: case PSMZ24: case PSMZ16:
    case PSMZ16S: return true;
    default: return false;
  }
}
constexpr bool indexedPsm(u32 psm) {
  return psm == PSMT8 || psm == PSMT4 || psm == PSMT8H || psm == PSMT4HL || psm == PSMT4HH;
}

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

// The same addresses as the 64-bit words packets carry: the address half of an A+D pair and,
// for PRIM to XYZ3 (0x0 to 0xD), the GIF tag's packed register descriptor of the register.
namespace reg {
#define TZVM_GS_REG(name) inline constexpr u64 name = static_cast<u64>(Reg::name)
TZVM_GS_REG(PRIM); TZVM_GS_REG(RGBAQ); TZVM_GS_REG(ST); TZVM_GS_REG(UV);
TZVM_GS_REG(XYZF2); TZVM_GS_REG(XYZ2); TZVM_GS_REG(TEX0_1); TZVM_GS_REG(TEX0_2);
TZVM_GS_REG(CLAMP_1); TZVM_GS_REG(CLAMP_2); TZVM_GS_REG(FOG); TZVM_GS_REG(XYZF3);
TZVM_GS_REG(XYZ3); TZVM_GS_REG(TEX1_1); TZVM_GS_REG(TEX1_2); TZVM_GS_REG(TEX2_1);
TZVM_GS_REG(TEX2_2); TZVM_GS_REG(XYOFFSET_1); TZVM_GS_REG(XYOFFSET_2);
TZVM_GS_REG(PRMODECONT); TZVM_GS_REG(PRMODE); TZVM_GS_REG(TEXCLUT); TZVM_GS_REG(SCANMSK);
TZVM_GS_REG(MIPTBP1_1); TZVM_GS_REG(MIPTBP1_2); TZVM_GS_REG(MIPTBP2_1);
TZVM_GS_REG(MIPTBP2_2); TZVM_GS_REG(TEXA); TZVM_GS_REG(FOGCOL); TZVM_GS_REG(TEXFLUSH);
TZVM_GS_REG(SCISSOR_1); TZVM_GS_REG(SCISSOR_2); TZVM_GS_REG(ALPHA_1); TZVM_GS_REG(ALPHA_2);
TZVM_GS_REG(DIMX); TZVM_GS_REG(DTHE); TZVM_GS_REG(COLCLAMP); TZVM_GS_REG(TEST_1);
TZVM_GS_REG(TEST_2); TZVM_GS_REG(PABE); TZVM_GS_REG(FBA_1); TZVM_GS_REG(FBA_2);
TZVM_GS_REG(FRAME_1); TZVM_GS_REG(FRAME_2); TZVM_GS_REG(ZBUF_1); TZVM_GS_REG(ZBUF_2);
TZVM_GS_REG(BITBLTBUF); TZVM_GS_REG(TRXPOS); TZVM_GS_REG(TRXREG); TZVM_GS_REG(TRXDIR);
TZVM_GS_REG(HWREG); TZVM_GS_REG(SIGNAL); TZVM_GS_REG(FINISH); TZVM_GS_REG(LABEL);
#undef TZVM_GS_REG
}  // namespace reg

// The GIF tag's register descriptors beyond the registers' own: A+D (the quadword is a value
// and an address) and NOP.
namespace gif {
inline constexpr u64 AD = 0xE, NOP = 0xF;
// The REGS word of a GIF tag: descriptor i in bits 4i..4i+3.
constexpr u64 regList(std::initializer_list<u64> descriptors) {
  u64 v = 0;
  unsigned shift = 0;
  for (u64 d : descriptors) {
    v |= (d & 0xF) << shift;
    shift += 4;
  }
  return v;
}
}  // namespace gif

// One bit field of a register: `width` bits from bit `lo`.
struct Field {
  unsigned lo, width;
  constexpr u64 mask() const { return width >= 64 ? ~u64{0} : (u64{1} << width) - 1; }
  constexpr u32 get(u64 r) const { return static_cast<u32>((r >> lo) & mask()); }
  constexpr u64 put(u64 v) const { return (v & mask()) << lo; }
  constexpr u64 set(u64 r, u64 v) const { return (r & ~(mask() << lo)) | put(v); }
};

constexpr u32 bits(u64 v, unsigned lo, unsigned n) { return Field{lo, n}.get(v); }

struct Tex0 {
  static constexpr Field TBP0{0, 14}, TBW{14, 6}, PSM{20, 6}, TW{26, 4}, TH{30, 4}, TCC{34, 1},
      TFX{35, 2}, CBP{37, 14}, CPSM{51, 4}, CSM{55, 1}, CSA{56, 5}, CLD{61, 3};
  u32 tbp0 = 0, tbw = 0, psm = 0, tw = 0, th = 0, tcc = 0, tfx = 0;
  u32 cbp = 0, cpsm = 0, csm = 0, csa = 0, cld = 0;
  static constexpr Tex0 decode(u64 v) {
    return {TBP0.get(v), TBW.get(v), PSM.get(v), TW.get(v), TH.get(v), TCC.get(v), TFX.get(v),
            CBP.get(v),  CPSM.get(v), CSM.get(v), CSA.get(v), CLD.get(v)};
  }
  constexpr u64 pack() const {
    return TBP0.put(tbp0) | TBW.put(tbw) | PSM.put(psm) | TW.put(tw) | TH.put(th) | TCC.put(tcc) |
           TFX.put(tfx) | CBP.put(cbp) | CPSM.put(cpsm) | CSM.put(csm) | CSA.put(csa) | CLD.put(cld);
  }
  // What the GS would not read as written, or null: a field wider than its bits, a format it
  // does not know (it draws nothing), a size above 1024 (it clamps), and for an indexed format
  // a palette format other than the colour formats (read as 16-bit) or a load control above 5
  // (it loads no palette).
  constexpr const char* check() const {
    if (tbp0 > TBP0.mask() || tbw > TBW.mask() || psm > PSM.mask() || tw > TW.mask() ||
        th > TH.mask() || tcc > TCC.mask() || tfx > TFX.mask() || cbp > CBP.mask() ||
        cpsm > CPSM.mask() || csm > CSM.mask() || csa > CSA.mask() || cld > CLD.mask())
      return "TEX0 field wider than its bits";
    if (!knownPsm(psm)) return "TEX0 pixel format unknown";
    if (tw > 10 || th > 10) return "TEX0 size above 1024";
    if (!indexedPsm(psm)) return nullptr;
    if (cpsm != PSMCT32 && cpsm != PSMCT24 && cpsm != PSMCT16 && cpsm != PSMCT16S)
      return "TEX0 palette format unknown";
    if (cld > 5) return "TEX0 palette load control unknown";
    return nullptr;
  }
};
enum : u32 { TFX_MODULATE = 0, TFX_DECAL = 1, TFX_HIGHLIGHT = 2, TFX_HIGHLIGHT2 = 3 };

struct Clamp {
  static constexpr Field WMS{0, 2}, WMT{2, 2}, MINU{4, 10}, MAXU{14, 10}, MINV{24, 10}, MAXV{34, 10};
  u32 wms = 0, wmt = 0, minu = 0, maxu = 0, minv = 0, maxv = 0;
  static constexpr Clamp decode(u64 v) {
    return {WMS.get(v), WMT.get(v), MINU.get(v), MAXU.get(v), MINV.get(v), MAXV.get(v)};
  }
  constexpr u64 pack() const {
    return WMS.put(wms) | WMT.put(wmt) | MINU.put(minu) | MAXU.put(maxu) | MINV.put(minv) | MAXV.put(maxv);
  }
};
enum : u32 { WM_REPEAT = 0, WM_CLAMP = 1, WM_REGION_CLAMP = 2, WM_REGION_REPEAT = 3 };

struct Tex1 {
  static constexpr Field LCM{0, 1}, MXL{2, 3}, MMAG{5, 1}, MMIN{6, 3}, MTBA{9, 1}, L{19, 2}, K{32, 12};
  u32 lcm = 0, mxl = 0, mmag = 0, mmin = 0, mtba = 0, l = 0;
  s32 k = 0;  // signed 7.4 fixed point
  static constexpr Tex1 decode(u64 v) {
    return {LCM.get(v), MXL.get(v), MMAG.get(v), MMIN.get(v), MTBA.get(v), L.get(v),
            static_cast<s32>(K.get(v) << 20) >> 20};
  }
  constexpr u64 pack() const {
    return LCM.put(lcm) | MXL.put(mxl) | MMAG.put(mmag) | MMIN.put(mmin) | MTBA.put(mtba) | L.put(l) |
           K.put(static_cast<u32>(k));
  }
};

struct XyOffset {
  static constexpr Field OFX{0, 16}, OFY{32, 16};
  u32 ofx = 0, ofy = 0;  // 12.4 fixed point
  static constexpr XyOffset decode(u64 v) { return {OFX.get(v), OFY.get(v)}; }
  constexpr u64 pack() const { return OFX.put(ofx) | OFY.put(ofy); }
};

struct Scissor {
  static constexpr Field SCAX0{0, 11}, SCAX1{16, 11}, SCAY0{32, 11}, SCAY1{48, 11};
  u32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;  // inclusive window pixels
  static constexpr Scissor decode(u64 v) { return {SCAX0.get(v), SCAX1.get(v), SCAY0.get(v), SCAY1.get(v)}; }
  constexpr u64 pack() const { return SCAX0.put(x0) | SCAX1.put(x1) | SCAY0.put(y0) | SCAY1.put(y1); }
};

struct Alpha {
  static constexpr Field A{0, 2}, B{2, 2}, C{4, 2}, D{6, 2}, FIX{32, 8};
  u32 a = 0, b = 0, c = 0, d = 0, fix = 0;  // A, B, D: 0 Cs, 1 Cd, 2 zero; C: 0 As, 1 Ad, 2 FIX
  static constexpr Alpha decode(u64 v) { return {A.get(v), B.get(v), C.get(v), D.get(v), FIX.get(v)}; }
  constexpr u64 pack() const { return A.put(a) | B.put(b) | C.put(c) | D.put(d) | FIX.put(fix); }
};

struct Test {
  static constexpr Field ATE{0, 1}, ATST{1, 3}, AREF{4, 8}, AFAIL{12, 2}, DATE{14, 1}, DATM{15, 1},
      ZTE{16, 1}, ZTST{17, 2};
  u32 ate = 0, atst = 0, aref = 0, afail = 0, date = 0, datm = 0, zte = 0, ztst = 0;
  static constexpr Test decode(u64 v) {
    return {ATE.get(v), ATST.get(v), AREF.get(v), AFAIL.get(v), DATE.get(v), DATM.get(v), ZTE.get(v),
            ZTST.get(v)};
  }
  constexpr u64 pack() const {
    return ATE.put(ate) | ATST.put(atst) | AREF.put(aref) | AFAIL.put(afail) | DATE.put(date) |
           DATM.put(datm) | ZTE.put(zte) | ZTST.put(ztst);
  }
};
enum : u32 {
  ATST_NEVER = 0, ATST_ALWAYS, ATST_LESS, ATST_LEQUAL, ATST_EQUAL, ATST_GEQUAL, ATST_GREATER,
  ATST_NOTEQUAL
};
enum : u32 { AFAIL_KEEP = 0, AFAIL_FB_ONLY, AFAIL_ZB_ONLY, AFAIL_RGB_ONLY };
enum : u32 { ZTST_NEVER = 0, ZTST_ALWAYS, ZTST_GEQUAL, ZTST_GREATER };

struct Frame {
  static constexpr Field FBP{0, 9}, FBW{16, 6}, PSM{24, 6}, FBMSK{32, 32};
  u32 fbp = 0, fbw = 0, psm = 0, fbmsk = 0;  // fbp in pages (32 blocks)
  static constexpr Frame decode(u64 v) { return {FBP.get(v), FBW.get(v), PSM.get(v), FBMSK.get(v)}; }
  constexpr u64 pack() const { return FBP.put(fbp) | FBW.put(fbw) | PSM.put(psm) | FBMSK.put(fbmsk); }
};

struct Zbuf {
  static constexpr Field ZBP{0, 9}, PSM{24, 4}, ZMSK{32, 1};
  u32 zbp = 0, psm = 0, zmsk = 0;  // zbp in pages; psm is the full Z code (0x30 | field)
  static constexpr Zbuf decode(u64 v) { return {ZBP.get(v), 0x30u | PSM.get(v), ZMSK.get(v)}; }
  constexpr u64 pack() const { return ZBP.put(zbp) | PSM.put(psm) | ZMSK.put(zmsk); }
};

struct Texa {
  static constexpr Field TA0{0, 8}, AEM{15, 1}, TA1{32, 8};
  u32 ta0 = 0, aem = 0, ta1 = 0;
  static constexpr Texa decode(u64 v) { return {TA0.get(v), AEM.get(v), TA1.get(v)}; }
  constexpr u64 pack() const { return TA0.put(ta0) | AEM.put(aem) | TA1.put(ta1); }
};

struct BitBltBuf {
  static constexpr Field SBP{0, 14}, SBW{16, 6}, SPSM{24, 6}, DBP{32, 14}, DBW{48, 6}, DPSM{56, 6};
  u32 sbp = 0, sbw = 0, spsm = 0, dbp = 0, dbw = 0, dpsm = 0;
  static constexpr BitBltBuf decode(u64 v) {
    return {SBP.get(v), SBW.get(v), SPSM.get(v), DBP.get(v), DBW.get(v), DPSM.get(v)};
  }
  constexpr u64 pack() const {
    return SBP.put(sbp) | SBW.put(sbw) | SPSM.put(spsm) | DBP.put(dbp) | DBW.put(dbw) | DPSM.put(dpsm);
  }
};

}  // namespace console::gs
