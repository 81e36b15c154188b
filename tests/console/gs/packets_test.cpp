// The register packers against the GS that reads them: what a packer puts, written at its
// register's address, is what the GS decodes; fields wider than their bits are cut as the GS
// cuts them; the TEX0 check names what the GS would refuse or clamp.
#include <gtest/gtest.h>

#include <string>

#include "console/gs/gs.h"
#include "console/gs/packets.h"

namespace {

using namespace console::gs;

// Packs register structs, writes the 64-bit values into a Gs at their register addresses and
// compares the fields it then holds with the expected ones. TEX0 is tested from tables of cases:
// sameTex0 compares two decoded values and show prints a mismatch. The other registers share one
// Gs, read through context references taken once, so each expectation has to follow its own write
// and come before the next write to that register. The last tests need no Gs and work on packed
// values alone.
bool sameTex0(const Tex0& a, const Tex0& b) {
  return a.tbp0 == b.tbp0 && a.tbw == b.tbw && a.psm == b.psm && a.tw == b.tw && a.th == b.th &&
         a.tcc == b.tcc && a.tfx == b.tfx && a.cbp == b.cbp && a.cpsm == b.cpsm && a.csm == b.csm &&
         a.csa == b.csa && a.cld == b.cld;
}

// Prints the fields in the order the case tables initialise them, so a failure can be held against
// its row; formats appear as plain numbers.
std::string show(const Tex0& t) {
  return std::to_string(t.tbp0) + " " + std::to_string(t.tbw) + " " + std::to_string(t.psm) + " " +
         std::to_string(t.tw) + " " + std::to_string(t.th) + " " + std::to_string(t.tcc) + " " +
         std::to_string(t.tfx) + " " + std::to_string(t.cbp) + " " + std::to_string(t.cpsm) + " " +
         std::to_string(t.csm) + " " + std::to_string(t.csa) + " " + std::to_string(t.cld);
}

TEST(GsPackets, Tex0ReachesTheContextItsAddressNamesFieldForField) {
  struct Case {
    const char* what;
    Tex0 in;
    Tex0 read;  // what the GS decodes
  };
  // The widths are 14, 6, 6, 4, 4, 1, 2, 14, 4, 1, 5 and 3 bits, 64 in all, so this value sets
  // every bit of the register.
  const Tex0 top{0x3FFF, 0x3F, 0x3F, 15, 15, 1, 3, 0x3FFF, 15, 1, 31, 7};
  // In the last row each result is the input modulo its field's range: 0x4001 in 14 bits gives 1,
  // 0x54 in 6 bits gives 0x14 (PSMT4), 33 in 5 bits gives 1, and 2 in one bit gives 0.
  const Case cases[] = {
      {"a resident texture", {100, 4, PSMT8, 8, 7, 1, TFX_DECAL, 2000, PSMCT32, 0, 0, 1},
       {100, 4, PSMT8, 8, 7, 1, TFX_DECAL, 2000, PSMCT32, 0, 0, 1}},
      {"every field at its top", top, top},
      // Each field one above its width: the GS reads the low bits only, and no field spills
      // into the next one.
      {"wider fields cut", {0x4001, 0x41, 0x54, 17, 18, 3, 6, 0x4002, 0x13, 2, 33, 9},
       {1, 1, PSMT4, 1, 2, 1, 2, 2, 3, 0, 1, 1}},
  };
  for (const u64 address : {reg::TEX0_1, reg::TEX0_2}) {
    for (const Case& c : cases) {
      // A new Gs for each case, because the check of the other context below expects it still to
      // hold a default Tex0.
      Gs gs(0);
      const u64 v = c.in.pack();
      gs.writeRegister(static_cast<u8>(address), v);
      const Context& cx = gs.context(address == reg::TEX0_2 ? 1 : 0);
      EXPECT_TRUE(sameTex0(cx.tex0, c.read)) << c.what << ": " << show(cx.tex0);
      EXPECT_EQ(cx.tex0Raw, v) << c.what;
      // Decoding without the Gs tells a wrong field layout from a write that went to the wrong
      // context.
      EXPECT_TRUE(sameTex0(Tex0::decode(v), c.read)) << c.what;
      EXPECT_TRUE(sameTex0(gs.context(address == reg::TEX0_2 ? 0 : 1).tex0, Tex0{})) << c.what;
    }
  }
}

TEST(GsPackets, Tex0CheckNamesWhatTheGsWouldNotReadAsWritten) {
  struct Case {
    const char* what;
    Tex0 t;
    const char* error;  // null: fine
  };
  // Sizes are exponents: 10 means 1024 and is accepted, 11 means 2048 and is refused. A load
  // control of 8 does not fit its 3 bits, while 6 fits but is refused by value. Fields left out of
  // a row keep their defaults.
  const Case cases[] = {
      {"direct colour", {0, 10, PSMCT32, 10, 10, 1, 0}, nullptr},
      {"indexed with a 16-bit palette", {0, 2, PSMT4, 7, 7, 1, 0, 300, PSMCT16S, 0, 0, 5}, nullptr},
      {"a depth buffer read as a texture", {0, 10, PSMZ24, 9, 9, 1, 0}, nullptr},
      {"palette fields of a direct texture are not read", {0, 1, PSMCT16, 6, 6, 0, 0, 0, 7, 0, 0, 7}, nullptr},
      {"base wider than its bits", {0x4000, 1, PSMCT32, 6, 6}, "TEX0 field wider than its bits"},
      {"load control wider than its bits", {0, 1, PSMT8, 6, 6, 0, 0, 0, PSMCT32, 0, 0, 8},
       "TEX0 field wider than its bits"},
      {"unknown format", {0, 1, 0x03, 6, 6}, "TEX0 pixel format unknown"},
      {"width above 1024", {0, 16, PSMCT32, 11, 6}, "TEX0 size above 1024"},
      {"height above 1024", {0, 16, PSMCT32, 6, 11}, "TEX0 size above 1024"},
      {"a palette format the GS has no palette of", {0, 2, PSMT8H, 8, 8, 0, 0, 0, 3, 0, 0, 1},
       "TEX0 palette format unknown"},
      {"reserved load control", {0, 2, PSMT4HL, 8, 8, 0, 0, 0, PSMCT32, 0, 0, 6},
       "TEX0 palette load control unknown"},
  };
  for (const Case& c : cases) {
    const char* got = c.t.check();
    // Null becomes "fine" on both sides, since a std::string cannot be built from a null pointer;
    // comparing strings also compares the text, not the addresses.
    EXPECT_EQ(std::string(got ? got : "fine"), std::string(c.error ? c.error : "fine")) << c.what;
  }
}

// The other packers, each with every field set to a value of its own and then with every
// field one above its width, through the register's A+D address.
TEST(GsPackets, OtherRegistersRoundTripAndCutWideFields) {
  Gs gs(0);
  // These references follow the Gs, so later writes show through them without fetching the context
  // again.
  const Context& c0 = gs.context(0);
  const Context& c1 = gs.context(1);

  gs.writeRegister(static_cast<u8>(reg::CLAMP_2), Clamp{WM_REGION_REPEAT, WM_CLAMP, 5, 1023, 600, 7}.pack());
  EXPECT_EQ(c1.clamp.wms, WM_REGION_REPEAT);
  EXPECT_EQ(c1.clamp.wmt, WM_CLAMP);
  EXPECT_EQ(c1.clamp.minu, 5u);
  EXPECT_EQ(c1.clamp.maxu, 1023u);
  EXPECT_EQ(c1.clamp.minv, 600u);
  EXPECT_EQ(c1.clamp.maxv, 7u);
  // Ten-bit fields keep 1024 to 1027 as 0 to 3, and the two-bit modes keep 4 and 5 as 0 and 1; the
  // differing results also show up swapped fields.
  gs.writeRegister(static_cast<u8>(reg::CLAMP_1), Clamp{4, 5, 1024, 1025, 1026, 1027}.pack());
  EXPECT_EQ(c0.clamp.wms, 0u);
  EXPECT_EQ(c0.clamp.wmt, 1u);
  EXPECT_EQ(c0.clamp.minu, 0u);
  EXPECT_EQ(c0.clamp.maxu, 1u);
  EXPECT_EQ(c0.clamp.minv, 2u);
  EXPECT_EQ(c0.clamp.maxv, 3u);

  // In 12 bits -37 is 4096 - 37 = 0xFDB, whose top bit is set, so reading it without sign
  // extension would give 4059.
  gs.writeRegister(static_cast<u8>(reg::TEX1_1), Tex1{1, 6, 1, 5, 1, 3, -37}.pack());
  EXPECT_EQ(c0.tex1.lcm, 1u);
  EXPECT_EQ(c0.tex1.mxl, 6u);
  EXPECT_EQ(c0.tex1.mmag, 1u);
  EXPECT_EQ(c0.tex1.mmin, 5u);
  EXPECT_EQ(c0.tex1.mtba, 1u);
  EXPECT_EQ(c0.tex1.l, 3u);
  EXPECT_EQ(c0.tex1.k, -37);  // K is signed: the packer keeps its 12 bits, the GS extends them
  // The largest positive K, 0x7FF, has its sign bit clear and must not turn negative.
  gs.writeRegister(static_cast<u8>(reg::TEX1_2), Tex1{.k = 2047}.pack());
  EXPECT_EQ(c1.tex1.k, 2047);

  // Bit 16 lies just above the 16-bit offset and is dropped, leaving 0x6A0.
  gs.writeRegister(static_cast<u8>(reg::XYOFFSET_1), XyOffset{0x7FF0, 0x10000 | 0x6A0}.pack());
  EXPECT_EQ(c0.xyoffset.ofx, 0x7FF0u);
  EXPECT_EQ(c0.xyoffset.ofy, 0x6A0u);

  // The coordinates have 11 bits: 2047 is the largest that survives whole, and 2048 + 3 comes back
  // as 3.
  gs.writeRegister(static_cast<u8>(reg::SCISSOR_2), Scissor{1, 2047, 2048 + 3, 447}.pack());
  EXPECT_EQ(c1.scissor.x0, 1u);
  EXPECT_EQ(c1.scissor.x1, 2047u);
  EXPECT_EQ(c1.scissor.y0, 3u);
  EXPECT_EQ(c1.scissor.y1, 447u);

  gs.writeRegister(static_cast<u8>(reg::ALPHA_1), Alpha{0, 1, 2, 1, 0x180}.pack());
  EXPECT_EQ(c0.alpha.a, 0u);
  EXPECT_EQ(c0.alpha.b, 1u);
  EXPECT_EQ(c0.alpha.c, 2u);
  EXPECT_EQ(c0.alpha.d, 1u);
  EXPECT_EQ(c0.alpha.fix, 0x80u);

  // Test needs its namespace here: inside a TEST body the plain name finds the gtest base class.
  gs.writeRegister(static_cast<u8>(reg::TEST_2),
                   console::gs::Test{1, ATST_NOTEQUAL, 0x1FF, AFAIL_RGB_ONLY, 1, 0, 1, ZTST_GREATER}.pack());
  EXPECT_EQ(c1.test.ate, 1u);
  EXPECT_EQ(c1.test.atst, ATST_NOTEQUAL);
  EXPECT_EQ(c1.test.aref, 0xFFu);
  EXPECT_EQ(c1.test.afail, AFAIL_RGB_ONLY);
  EXPECT_EQ(c1.test.date, 1u);
  EXPECT_EQ(c1.test.datm, 0u);
  EXPECT_EQ(c1.test.zte, 1u);
  EXPECT_EQ(c1.test.ztst, ZTST_GREATER);

  // 0x200 and 0x40 are the first bits above the 9-bit base and the 6-bit width, so 70 and 10
  // remain; the mask uses all of its 32 bits.
  gs.writeRegister(static_cast<u8>(reg::FRAME_1), Frame{0x200 | 70, 0x40 | 10, PSMCT16S, 0xFF00FF00u}.pack());
  EXPECT_EQ(c0.frame.fbp, 70u);
  EXPECT_EQ(c0.frame.fbw, 10u);
  EXPECT_EQ(c0.frame.psm, PSMCT16S);
  EXPECT_EQ(c0.frame.fbmsk, 0xFF00FF00u);

  gs.writeRegister(static_cast<u8>(reg::ZBUF_2), Zbuf{300, PSMZ16S, 1}.pack());
  EXPECT_EQ(c1.zbuf.zbp, 300u);
  EXPECT_EQ(c1.zbuf.psm, PSMZ16S);
  EXPECT_EQ(c1.zbuf.zmsk, 1u);

  gs.writeRegister(static_cast<u8>(reg::TEXA), Texa{0x80, 1, 0x17F}.pack());
  EXPECT_EQ(gs.texa().ta0, 0x80u);
  EXPECT_EQ(gs.texa().aem, 1u);
  EXPECT_EQ(gs.texa().ta1, 0x7Fu);

  // TEXA and BITBLTBUF belong to no context, so they are read from the Gs itself.
  gs.writeRegister(static_cast<u8>(reg::BITBLTBUF),
                   BitBltBuf{0x4000 | 12, 4, PSMCT32, 9000, 0x40 | 2, PSMT8H}.pack());
  EXPECT_EQ(gs.bitBltBuf().sbp, 12u);
  EXPECT_EQ(gs.bitBltBuf().sbw, 4u);
  EXPECT_EQ(gs.bitBltBuf().spsm, PSMCT32);
  EXPECT_EQ(gs.bitBltBuf().dbp, 9000u);
  EXPECT_EQ(gs.bitBltBuf().dbw, 2u);
  EXPECT_EQ(gs.bitBltBuf().dpsm, PSMT8H);
}

// A field's set() changes that field alone, as the writers that patch a recorded value use it.
TEST(GsPackets, FieldSetChangesOneFieldOnly) {
  const Tex0 t{500, 8, PSMT8, 9, 9, 1, 2, 0x3FFF, PSMCT16, 1, 3, 4};
  // CBP starts at its maximum, so a carry out of it would change the neighbouring CPSM, which the
  // comparison of all fields would catch.
  const Tex0 r = Tex0::decode(Tex0::CBP.set(t.pack(), Tex0::CBP.get(t.pack()) + 1));
  Tex0 want = t;
  want.cbp = 0;  // 0x3FFF + 1 wraps within the field's 14 bits
  EXPECT_TRUE(sameTex0(r, want)) << show(r);
}

TEST(GsPackets, RegisterListPutsTheFirstDescriptorLowest) {
  // Each descriptor takes four bits. Read from the lowest digit up, 0x531E6 is 6 for TEX0_1, E for
  // A+D, 1 for RGBAQ, 3 for UV and 5 for XYZ2.
  EXPECT_EQ(gif::regList({reg::TEX0_1, gif::AD, reg::RGBAQ, reg::UV, reg::XYZ2}), u64{0x531E6});
  EXPECT_EQ(gif::regList({reg::RGBAQ, reg::UV, reg::XYZF2}), u64{0x431});
  EXPECT_EQ(gif::regList({}), u64{0});
}

}  // namespace
