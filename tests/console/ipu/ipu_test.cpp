// The unit on its own: the picture decoder against hand-worked and encoded pictures, the
// commands and the refused modes.
#include <gtest/gtest.h>

#include "console/ipu/ipu.h"
#include "tests/console/ipu/ipu_fixture.h"
#include "tools/datapack/mpeg_intra.h"

namespace {

using console::ipu::Unit;
using ipuTest::Bits;
using ipuTest::VectorInput;

// Output collected as the unit finishes a command.
struct Sink : console::ipu::OutputPort {
  // Rig points this at its own unit before connecting the sink. outputReady uses it without a null
  // check, so a Sink connected by hand needs it set first.
  Unit* unit = nullptr;
  std::vector<u8> bytes;
  // Counts calls to outputReady, which lets a test tell a command that is still waiting from one
  // that has handed over output.
  int ends = 0;
  // Sizes the buffer from what the unit holds, takes it in one call and appends it, so output from
  // successive commands piles up in bytes.
  void outputReady() override {
    ++ends;
    std::vector<u8> b(unit->outputBytes());
    unit->takeOutput(b.data(), b.size());
    bytes.insert(bytes.end(), b.begin(), b.end());
  }
};

// The unit is given pointers to the input and sink, and the sink points back at the unit, so a
// copied or moved Rig would still refer to the old one's members.
struct Rig {
  explicit Rig(std::vector<u8> stream, std::size_t waitAt = SIZE_MAX) : input(std::move(stream), waitAt) {
    sink.unit = &unit;
    unit.connect(&input, &sink);
  }
  void ctrl(u32 v) { unit.writeCtrl(v); }
  // Packs the command word without masking, so an argument too wide for its field runs into the
  // next one. With the defaults, the part below the command code is 0x00010000.
  void idec(u32 ofm = 0, u32 qsc = 1, u32 fb = 0, u32 sgn = 0, u32 dtd = 0) {
    unit.writeCmd(IPU_CMD_IDEC << 28 | ofm << 27 | sgn << 25 | dtd << 24 | qsc << 16 | fb);
  }
  void fdec(u32 fb) { unit.writeCmd(IPU_CMD_FDEC << 28 | fb); }
  Unit unit;
  VectorInput input;
  Sink sink;
};

// One slice of one macroblock whose six blocks carry only DC differences: luminance +32 in
// its first block (160 in all four), Cb 0 (128), Cr -16 (112).
std::vector<u8> dcOnlyMacroblock(bool pictureStart) {
  Bits b;
  if (pictureStart) b.put(0x00000100, 32);
  b.put(0x00000101, 32).put(1, 5).put(0, 1);  // slice 1, quantiser scale code 1, no extra
  b.code("1").code("1");                      // address increment 1, intra
  // The DC predictor starts at 128, so +32 gives 160. A difference whose first bit is 1 stands for
  // itself: 100000 is 32.
  b.code("11110").code("100000").code("10");  // Y0: size 6, +32, end of block
  for (int i = 0; i < 3; ++i) b.code("100").code("10");  // Y1-Y3: size 0
  b.code("00").code("10");                               // Cb: size 0
  // The prefix 11110 means size 5 here and size 6 for Y0, because chrominance has its own size
  // table. A first bit of 0 marks a negative difference: 01111 is 15, and 15 - 31 = -16.
  b.code("11110").code("01111").code("10");              // Cr: size 5, -16
  return b.bytes();
}

TEST(IpuDecode, DcOnlyMacroblockIsItsFlatColourWithOrWithoutPictureStart) {
  for (bool start : {false, true}) {
    SCOPED_TRACE(start ? "picture start code" : "slice only");
    Rig r(dcOnlyMacroblock(start));
    r.idec();
    ASSERT_EQ(r.sink.bytes.size(), 1024u);
    EXPECT_FALSE(r.unit.ctrl() & IPU_CTRL_ECD);
    // Y 160, Cb 128, Cr 112 by BT.601 studio range: R 142, G 181, B 168.
    for (std::size_t p = 0; p < 256; ++p) {
      // Luminance gives 1.164 * (160 - 16) = 167.6. Cr takes 1.596 * 16 = 25.5 from red and adds
      // 0.813 * 16 = 13 to green; Cb at 128 leaves blue at 168.
      ASSERT_EQ(r.sink.bytes[p * 4 + 0], 142) << p;
      ASSERT_EQ(r.sink.bytes[p * 4 + 1], 181) << p;
      ASSERT_EQ(r.sink.bytes[p * 4 + 2], 168) << p;
      ASSERT_EQ(r.sink.bytes[p * 4 + 3], 0x80) << p;
    }
  }
}

struct CodingCase {
  const char* name;
  datapack::IntraOptions options;
};

TEST(IpuDecode, EncodedPicturesDecodeCloseToTheirSource) {
  // The options are filled by position, so reordering the fields of IntraOptions would silently
  // change what these cases encode.
  const CodingCase cases[] = {
      {"B-14 zig-zag linear", {3, false, false, false, 0}},
      {"B-15 zig-zag linear", {3, false, true, false, 0}},
      {"B-14 alternate linear", {3, true, false, false, 0}},
      {"B-15 alternate non-linear", {5, true, true, true, 0}},
      {"B-14 zig-zag non-linear, DC 10 bits", {6, false, false, true, 2}},
      {"B-15, coarse with escapes", {1, false, true, false, 3}},
  };
  const datapack::RgbImage src = ipuTest::sourcePicture(64, 48);
  for (const CodingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r(datapack::encodeIntraPicture(src, c.options));
    r.ctrl(datapack::intraCtrl(c.options) | 1u << IPU_CTRL_PCT_O);
    r.idec();
    // 64x48 is 4 by 3 macroblocks of 1024 bytes. This has to be an ASSERT, because psnr below gets
    // a bare pointer and no length.
    ASSERT_EQ(r.sink.bytes.size(), 12u * 1024);
    EXPECT_FALSE(r.unit.ctrl() & IPU_CTRL_ECD);
    EXPECT_GE(ipuTest::psnr(src, r.sink.bytes.data()), 30.0);
  }
}

// Macroblocks whose luminance blocks carry one AC coefficient (run 0, level +1) after a DC
// difference of 0: the first with the slice's quantiser scale code, each later one changing it
// by macroblock_quant to its code in `later`.
std::vector<u8> oneCoefficientSlice(u32 sliceCode, std::initializer_list<u32> later) {
  Bits b;
  b.put(0x00000101, 32).put(sliceCode, 5).put(0, 1);
  auto blocks = [&] {
    for (int i = 0; i < 4; ++i) b.code("100").code("11 0").code("10");  // size 0, run 0 level +1, EOB
    b.code("00").code("10").code("00").code("10");                       // Cb, Cr: size 0, EOB
  };
  b.code("1").code("1");  // address increment 1, intra
  blocks();
  for (u32 code : later) {
    // Type code 01 is intra with a new scale, and its 5-bit code comes straight after it. Plain
    // intra, code 1, keeps the scale in force.
    b.code("1").code("01").put(code, 5);  // intra with macroblock_quant
    blocks();
  }
  return b.bytes();
}

TEST(IpuDecode, MacroblockQuantChangesTheScaleOfTheCoefficientsAfterIt) {
  auto decode = [](const std::vector<u8>& stream) {
    Rig r(stream);
    r.idec();
    EXPECT_FALSE(r.unit.ctrl() & IPU_CTRL_ECD);
    return r.sink.bytes;
  };
  const std::vector<u8> fine = decode(oneCoefficientSlice(1, {})), coarse = decode(oneCoefficientSlice(8, {}));
  ASSERT_EQ(fine.size(), 1024u);
  ASSERT_EQ(coarse.size(), 1024u);
  // If the two scales gave the same pixels, the comparison below would pass whatever the unit did
  // with macroblock_quant.
  ASSERT_NE(fine, coarse);
  // The scale goes 1, 8, 1, 1, so it must rise, fall back and survive being set to the same value.
  // With DC differences of 0, the macroblocks can be compared with ones decoded alone.
  const std::vector<u8> changed = decode(oneCoefficientSlice(1, {8, 1, 1}));
  ASSERT_EQ(changed.size(), 4096u);
  const std::vector<u8>* want[] = {&fine, &coarse, &fine, &fine};
  for (int m = 0; m < 4; ++m)
    EXPECT_TRUE(std::equal(want[m]->begin(), want[m]->end(), changed.begin() + m * 1024)) << "macroblock " << m;
}

TEST(IpuDecode, NextPictureStartCodeEndsIdecAndFdecSkipsIt) {
  const datapack::IntraOptions o;
  const datapack::RgbImage a = ipuTest::sourcePicture(32, 16, 0), b = ipuTest::sourcePicture(32, 16, 3);
  std::vector<u8> stream = datapack::encodeIntraPicture(a, o);
  const std::vector<u8> second = datapack::encodeIntraPicture(b, o);
  stream.insert(stream.end(), second.begin(), second.end());
  Rig r(stream);
  r.ctrl(datapack::intraCtrl(o));
  r.idec();
  ASSERT_EQ(r.sink.bytes.size(), 2048u);
  EXPECT_TRUE(r.unit.ctrl() & IPU_CTRL_SCD);
  EXPECT_EQ(r.unit.top(), 0x00000100u);  // left at the start code that stopped it
  // Skips the 32 bits of the picture start code, which leaves the input at the slice where the
  // next idec begins.
  r.fdec(32);
  EXPECT_EQ(r.unit.cmd(), 0x00000101u);  // the first slice's start code, not taken
  r.idec();
  ASSERT_EQ(r.sink.bytes.size(), 4096u);
  EXPECT_GE(ipuTest::psnr(a, r.sink.bytes.data()), 30.0);
  EXPECT_GE(ipuTest::psnr(b, r.sink.bytes.data() + 2048), 30.0);
  EXPECT_FALSE(r.unit.ctrl() & IPU_CTRL_ECD);
}

TEST(IpuDecode, RefusedModesAndMalformedStreamsSetTheErrorBit) {
  struct Case {
    const char* name;
    u32 ctrl;
    u32 ofm, sgn, dtd;
    std::vector<u8> stream;
    std::size_t bytes;  // output before the error
  };
  // Ten bytes are the two start codes and 16 more bits: 8 of slice and macroblock header, the
  // 5-bit size code of Y0 and 3 of its 6 difference bits.
  std::vector<u8> truncated = dcOnlyMacroblock(true);
  truncated.resize(10);
  // The 30 zero bits keep the stream going past the bad type code, so the error comes from the
  // code and not from running out of input.
  std::vector<u8> badType = Bits().put(0x101, 32).put(1, 5).put(0, 1).code("1").code("00").put(0, 30).bytes();
  std::vector<u8> zeroScale = Bits().put(0x101, 32).put(0, 5).put(0, 1).code("11").bytes();
  std::vector<u8> noSlice = Bits().put(0x1B3, 32).put(0xFFFF, 16).bytes();
  const std::vector<u8> good = dcOnlyMacroblock(true);
  const Case cases[] = {
      {"16-bit output", 0, 1, 0, 0, good, 0},
      {"signed output", 0, 0, 1, 0, good, 0},
      {"MPEG-1 flag", IPU_CTRL_MP1, 0, 0, 0, good, 0},
      {"stream ends inside a macroblock", 0, 0, 0, 0, truncated, 0},
      {"not an intra macroblock type", 0, 0, 0, 0, badType, 0},
      {"quantiser scale code 0", 0, 0, 0, 0, zeroScale, 0},
      {"a sequence header, no slice", 0, 0, 0, 0, noSlice, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r(c.stream);
    r.ctrl(c.ctrl);
    // The command's own scale code is a valid 1, so in the zero scale case the fault lies in the
    // slice header.
    r.unit.writeCmd(IPU_CMD_IDEC << 28 | c.ofm << 27 | c.sgn << 25 | c.dtd << 24 | 1u << 16);
    EXPECT_TRUE(r.unit.ctrl() & IPU_CTRL_ECD);
    EXPECT_TRUE(r.unit.failed());
    EXPECT_TRUE(r.unit.complete());
    EXPECT_EQ(r.sink.bytes.size(), c.bytes);
    EXPECT_FALSE(r.unit.busy());
  }
}

TEST(IpuDecode, DctTypeBitsAreReadOnlyUnderDtd) {
  const datapack::RgbImage src = ipuTest::sourcePicture(64, 48, 2);
  struct Case {
    const char* name;
    int dctType;  // as encoded; -1 no bits
    u32 dtd;
    bool picture;  // decodes to the source
  };
  const Case cases[] = {
      {"frame DCT, no bits", -1, 0, true},
      {"frame DCT by its bit", 0, 1, true},
      {"field DCT by its bit", 1, 1, true},
      {"bits present, DTD off", 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    datapack::IntraOptions o;
    o.dctType = c.dctType;
    Rig r(datapack::encodeIntraPicture(src, o));
    r.idec(0, 1, 0, 0, c.dtd);
    if (c.picture) {
      EXPECT_FALSE(r.unit.ctrl() & IPU_CTRL_ECD);
      ASSERT_EQ(r.sink.bytes.size(), 12u * 1024);
      EXPECT_GE(ipuTest::psnr(src, r.sink.bytes.data()), 30.0);
    } else {
      // The unread bit is taken as the start of the next code and shifts what follows, so decoding
      // may stop early or give a wrong picture. The size is tested first, which keeps psnr from
      // reading past a short output.
      EXPECT_TRUE(r.sink.bytes.size() < 12u * 1024 || ipuTest::psnr(src, r.sink.bytes.data()) < 20.0);
    }
  }
}

TEST(IpuDecode, CommandWaitingForInputRunsAgainWhenTheInputGoesOn) {
  const datapack::RgbImage src = ipuTest::sourcePicture(48, 32);
  Rig r(datapack::encodeIntraPicture(src, {}), 3);
  r.idec();
  EXPECT_TRUE(r.unit.busy());
  EXPECT_TRUE(DGET_IPU_CTRL() & IPU_CTRL_BUSY);
  EXPECT_EQ(sceIpuSync(1, 0), 1);
  EXPECT_EQ(r.sink.ends, 0);
  // Letting the input go on does not run the unit by itself; resume then picks up the waiting
  // command.
  r.input.go();
  r.unit.resume();
  EXPECT_FALSE(r.unit.busy());
  ASSERT_EQ(r.sink.bytes.size(), 6u * 1024);
  EXPECT_GE(ipuTest::psnr(src, r.sink.bytes.data()), 30.0);
}

TEST(IpuRegisters, ResetClearsFlagsAndInputAndBclrStartsAtItsBit) {
  Rig r(Bits().put(0xABCD1234, 32).put(0x5678, 16).bytes());
  r.ctrl(IPU_CTRL_AS | IPU_CTRL_IVF | 2u << IPU_CTRL_IDP_O);
  EXPECT_EQ(r.unit.ctrl() & (IPU_CTRL_AS | IPU_CTRL_IVF | 3u << IPU_CTRL_IDP_O),
            IPU_CTRL_AS | IPU_CTRL_IVF | 2u << IPU_CTRL_IDP_O);
  r.unit.writeCmd(IPU_CMD_BCLR << 28 | 8);
  // The stream is AB CD 12 34 56 78; starting at bit 8 drops AB.
  EXPECT_EQ(r.unit.top(), 0xCD123456u);
  EXPECT_EQ(r.unit.bp(), 8u);
  r.ctrl(IPU_CTRL_RST | IPU_CTRL_QST);  // reset keeps the fields written with it
  EXPECT_EQ(r.unit.ctrl() & (IPU_CTRL_QST | IPU_CTRL_AS | IPU_CTRL_ECD), IPU_CTRL_QST);
  EXPECT_EQ(r.unit.bp(), 0u);
  r.unit.init();
  EXPECT_EQ(r.unit.ctrl(), 0u);
}

}  // namespace
