// The VIF: UNPACK formats, cycles, masks and modes, double buffering, program uploads and
// starts, and refused codes.
#include <array>
#include <cstring>

#include "console/vu0/vu0.h"
#include "tests/console/dma/dma_test_util.h"

namespace dmatest {
namespace {

using Q = std::array<u32, 4>;

class VifTest : public DmaTest {
 protected:
  // Sends the words (padded with NOPs to whole quadwords) to VIF`unit` as a normal transfer.
  int run(int unit, std::vector<u32> words) {
    while (words.size() % 4) words.push_back(0);
    const u32 a = alloc(static_cast<u32>(words.size() * 4));
    std::memcpy(ee::ptr<u8>(a, words.size() * 4), words.data(), words.size() * 4);
    return sceDmaSendN(sceDmaGetChan(unit), ee::ptr<u8>(a), static_cast<int>(words.size() / 4));
  }
  Q at(int unit, u32 qw) {
    Q q;
    std::memcpy(q.data(), dmac.vu(unit).qword(qw), 16);
    return q;
  }
  void fill(int unit, u32 qw, u32 v) {
    for (int i = 0; i < 4; ++i) std::memcpy(dmac.vu(unit).qword(qw) + 4 * i, &v, 4);
  }
};

struct UnpackCase {
  const char* name;
  u32 cmd;  // 0x60 | vn << 2 | vl
  bool usn;
  std::vector<u32> data;
  Q expected;
};

TEST_F(VifTest, UnpackFormats) {
  const UnpackCase cases[] = {
      {"S-32", 0x60, false, {0x12345678}, {0x12345678, 0x12345678, 0x12345678, 0x12345678}},
      {"S-16 signed", 0x61, false, {0x8001}, {0xFFFF8001, 0xFFFF8001, 0xFFFF8001, 0xFFFF8001}},
      {"S-16 unsigned", 0x61, true, {0x8001}, {0x8001, 0x8001, 0x8001, 0x8001}},
      {"S-8 signed", 0x62, false, {0x80}, {0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80, 0xFFFFFF80}},
      {"S-8 unsigned", 0x62, true, {0x80}, {0x80, 0x80, 0x80, 0x80}},
      {"V2-32", 0x64, false, {1, 2}, {1, 2, 0, 0}},
      {"V2-16 signed", 0x65, false, {0x0003FFFF}, {0xFFFFFFFF, 3, 0, 0}},
      {"V2-8 signed", 0x66, false, {0x817F}, {0x7F, 0xFFFFFF81, 0, 0}},
      {"V3-32", 0x68, false, {1, 2, 3}, {1, 2, 3, 0}},
      {"V3-16 unsigned", 0x69, true, {0x00018000, 0x0002}, {0x8000, 1, 2, 0}},
      {"V3-8", 0x6A, false, {0x030201}, {1, 2, 3, 0}},
      {"V4-32", 0x6C, false, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"V4-16 signed", 0x6D, false, {0x0002FFFF, 0x0004FFFD}, {0xFFFFFFFF, 2, 0xFFFFFFFD, 4}},
      {"V4-8 unsigned", 0x6E, true, {0x030201FF}, {0xFF, 1, 2, 3}},
      {"V4-5", 0x6F, false, {0x8000u | 31u << 10 | 1u << 5 | 2u}, {16, 8, 248, 0x80}},
  };
  for (const UnpackCase& c : cases) {
    SCOPED_TRACE(c.name);
    fill(1, 7, 0xAAAAAAAA);
    std::vector<u32> words = {vif(0x01, 0, 0x0101), vif(c.cmd, 1, 7 | (c.usn ? 0x4000 : 0))};
    words.insert(words.end(), c.data.begin(), c.data.end());
    ASSERT_EQ(run(1, words), 0) << dmac.lastError();
    EXPECT_EQ(at(1, 7), c.expected);
  }
}

// Vectors written as they come (CL >= WL, no mask, plain mode) land as the same words do
// through the offset mode with a zero ROW, for every format and for cycles that write one
// quadword after another or skip some: three vectors of words with sign bits in every byte
// and half, so a wrong stride, skip or extension shows.
TEST_F(VifTest, PlainUnpackAgreesWithTheOffsetModeOverAZeroRow) {
  std::vector<u32> data;
  for (u32 i = 0; i < 12; ++i) data.push_back((0x8091A2B3u * (i + 1)) ^ 0x80808080u);
  const struct {
    u32 cl, wl;
  } cycles[] = {{1, 1}, {4, 4}, {3, 1}, {4, 2}};
  for (const auto [cl, wl] : cycles)
    for (u32 vn = 0; vn < 4; ++vn)
      for (u32 vl = 0; vl < 3; ++vl)
        for (u32 usn = 0; usn < 2; ++usn) {
          SCOPED_TRACE(testing::Message() << "cl " << cl << " wl " << wl << " vn " << vn << " vl " << vl << " usn " << usn);
          const u32 cmd = 0x60 | vn << 2 | vl, words = (3 * (vn + 1) * (32u >> vl) + 31) / 32;
          const u32 stcycl = vif(0x01, 0, wl << 8 | cl);
          for (u32 q = 40; q < 80; ++q) fill(1, q, 0xAAAAAAAA);
          std::vector<u32> plain = {stcycl, vif(0x05, 0, 0), vif(cmd, 3, 40 | usn << 14)};
          plain.insert(plain.end(), data.begin(), data.begin() + words);
          ASSERT_EQ(run(1, plain), 0) << dmac.lastError();
          std::vector<u32> offset = {stcycl, vif(0x30), 0, 0, 0, 0, vif(0x05, 0, 1), vif(cmd, 3, 60 | usn << 14)};
          offset.insert(offset.end(), data.begin(), data.begin() + words);
          offset.push_back(vif(0x05, 0, 0));
          ASSERT_EQ(run(1, offset), 0) << dmac.lastError();
          for (u32 i = 0; i < 20; ++i) EXPECT_EQ(at(1, 40 + i), at(1, 60 + i)) << "quadword " << i;
        }
}

// CL > WL skips quadwords; WL > CL fills them from the mask (ROW, COL, protect).
TEST_F(VifTest, WriteCyclesMasksAndModes) {
  for (u32 q = 10; q < 16; ++q) fill(1, q, 0xEE);
  ASSERT_EQ(run(1, {vif(0x01, 0, 0x0204), vif(0x6C, 4, 10), 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4,
                    4, 4, 4}),
            0);
  EXPECT_EQ(at(1, 10), (Q{1, 1, 1, 1}));
  EXPECT_EQ(at(1, 11), (Q{2, 2, 2, 2}));
  EXPECT_EQ(at(1, 12), (Q{0xEE, 0xEE, 0xEE, 0xEE}));
  EXPECT_EQ(at(1, 14), (Q{3, 3, 3, 3}));
  EXPECT_EQ(at(1, 15), (Q{4, 4, 4, 4}));

  // Filling: CL 1, WL 3. Mask row 1: x ROW, y COL, z protected, w data (none: unchanged);
  // row 2: everything from ROW.
  for (u32 q = 20; q < 23; ++q) fill(1, q, 0xEE);
  const u32 mask = (1u | 2u << 2 | 3u << 4 | 0u << 6) << 8 | 0x55u << 16;
  ASSERT_EQ(run(1, {vif(0x01, 0, 0x0301), vif(0x20), mask, vif(0x30), 100, 101, 102, 103, vif(0x31),
                    200, 201, 202, 203, vif(0x7C, 3, 20), 5, 6, 7, 8}),
            0)
      << dmac.lastError();
  EXPECT_EQ(at(1, 20), (Q{5, 6, 7, 8}));
  EXPECT_EQ(at(1, 21), (Q{100, 201, 0xEE, 0xEE}));
  EXPECT_EQ(at(1, 22), (Q{100, 101, 102, 103}));

  // Offset mode adds ROW; difference mode accumulates into ROW.
  ASSERT_EQ(run(1, {vif(0x01, 0, 0x0101), vif(0x30), 10, 20, 30, 40, vif(0x05, 0, 1),
                    vif(0x6E, 1, 30 | 0x4000), 0x04030201}),
            0);
  EXPECT_EQ(at(1, 30), (Q{11, 22, 33, 44}));
  ASSERT_EQ(
      run(1, {vif(0x05, 0, 2), vif(0x6E, 2, 31 | 0x4000), 0x01010101, 0x02020202, vif(0x05, 0, 0)}),
      0);
  EXPECT_EQ(at(1, 31), (Q{11, 21, 31, 41}));
  EXPECT_EQ(at(1, 32), (Q{13, 23, 33, 43}));
}

// BASE/OFFSET double buffering: UNPACK with FLG lands at TOPS, which flips at each start.
TEST_F(VifTest, DoubleBufferFollowsProgramStarts) {
  const std::vector<u8> ph = console::dma::programPlaceholder("P");
  std::vector<u32> words = {vif(0), vif(0x4A, static_cast<u32>(ph.size() / 8), 0)};
  for (std::size_t i = 0; i < ph.size(); i += 4) {
    u32 w;
    std::memcpy(&w, ph.data() + i, 4);
    words.push_back(w);
  }
  std::vector<u32> tops;
  dmac.registerProgram(1, "P", 4, [&](console::dma::VuRun& r) {
    tops.push_back(r.top);
    r.continueAt = 6;
  });
  std::vector<u32> entries6;
  dmac.registerProgram(1, "P", 6, [&](console::dma::VuRun& r) { entries6.push_back(r.top); });
  const std::vector<u32> rest = {vif(0x01, 0, 0x0404),
                                 vif(0x03, 0, 0x10),
                                 vif(0x02, 0, 0x20),
                                 vif(0x6C, 1, 0x8000),
                                 1,
                                 1,
                                 1,
                                 1,
                                 vif(0x14, 0, 4),
                                 vif(0x6C, 1, 0x8000),
                                 2,
                                 2,
                                 2,
                                 2,
                                 vif(0x17),
                                 vif(0x6C, 1, 0x8000),
                                 3,
                                 3,
                                 3,
                                 3};
  words.insert(words.end(), rest.begin(), rest.end());
  ASSERT_EQ(run(1, words), 0) << dmac.lastError();
  EXPECT_EQ(dmac.errorCount(), 0u) << dmac.lastError();
  EXPECT_EQ(tops, std::vector<u32>{0x10});
  EXPECT_EQ(entries6, std::vector<u32>{0x30});  // MSCNT resumed at entry 6 on the other buffer
  EXPECT_EQ(at(1, 0x30), (Q{2, 2, 2, 2}));
  EXPECT_EQ(at(1, 0x10), (Q{3, 3, 3, 3}));  // and TOPS came back to BASE
}

// A start runs whatever program was uploaded last at its address, also when the address was
// started before; uploading the same program again changes nothing; an entry registered after
// a start found none runs at the next start.
TEST_F(VifTest, ProgramStartsFollowUploads) {
  std::string ran;
  dmac.registerProgram(1, "P", 0, [&](console::dma::VuRun&) { ran += 'P'; });
  dmac.registerProgram(1, "Q", 0, [&](console::dma::VuRun&) { ran += 'Q'; });
  auto upload = [](std::vector<u32>& words, const char* name) {
    const std::vector<u8> ph = console::dma::programPlaceholder(name);
    if (words.size() % 2 == 0) words.push_back(vif(0));  // instructions start on 64 bits
    words.push_back(vif(0x4A, static_cast<u32>(ph.size() / 8), 0));
    for (std::size_t i = 0; i < ph.size(); i += 4) {
      u32 w;
      std::memcpy(&w, ph.data() + i, 4);
      words.push_back(w);
    }
  };
  const u32 mscal0 = vif(0x14, 0, 0), mscal2 = vif(0x14, 0, 2);
  std::vector<u32> words;
  upload(words, "P");
  words.insert(words.end(), {mscal0, mscal0});
  upload(words, "Q");
  words.push_back(mscal0);
  upload(words, "Q");
  words.insert(words.end(), {mscal0, mscal2});
  ASSERT_EQ(run(1, words), 0) << dmac.lastError();
  EXPECT_EQ(ran, "PPQQ");
  EXPECT_NE(dmac.lastError().find("no native program for Q entry 2"), std::string::npos)
      << dmac.lastError();
  dmac.registerProgram(1, "Q", 2, [&](console::dma::VuRun&) { ran += '2'; });
  ASSERT_EQ(run(1, {mscal2, mscal0}), 0) << dmac.lastError();
  EXPECT_EQ(ran, "PPQQ2Q");
}

// An UNPACK whose data arrives in two referenced blocks, and a program start with no
// program loaded.
TEST_F(VifTest, UnpackDataAcrossTagsAndMissingPrograms) {
  sceDmaGetChan(SCE_DMA_VIF1)->chcr.TTE = 0;
  Writer d1 = writer(), d2 = writer();
  d1.words({vif(0x01, 0, 0x0101), vif(0), vif(0), vif(0x6C, 2, 40)})
      .qw(0x0000000100000001ull, 0x0000000100000001ull);
  d2.qw(0x0000000200000002ull, 0x0000000200000002ull)
      .words({vif(0x14, 0, 8), vif(0x07, 0, 0x77), 0, 0});
  Writer head = writer();
  head.tag(2, SCE_DMA_ID_REF, d1.start())
      .tag(2, SCE_DMA_ID_REF, d2.start())
      .tag(0, SCE_DMA_ID_END, 0);
  ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_VIF1), ee::ptr<u8>(head.start())), 0)
      << dmac.lastError();
  EXPECT_EQ(at(1, 40), (Q{1, 1, 1, 1}));
  EXPECT_EQ(at(1, 41), (Q{2, 2, 2, 2}));
  // No program was loaded: the start is reported and the codes after it still run.
  EXPECT_NE(dmac.lastError().find("no native program"), std::string::npos);
  ASSERT_GE(trace.vifCodes.size(), 3u);
  EXPECT_EQ(trace.vifCodes[trace.vifCodes.size() - 3].code, vif(0x07, 0, 0x77));
}

TEST_F(VifTest, RefusedCodesStopTheTransfer) {
  struct Bad {
    const char* name;
    int unit;
    u32 code;
    const char* error;
  };
  const Bad cases[] = {
      {"unknown", 1, vif(0x08), "unknown VIF code"},
      {"S-5", 1, vif(0x63, 1, 0), "does not exist"},
      {"DIRECT on VIF0", 0, vif(0x50, 0, 1), "DIRECT on VIF0"},
  };
  for (const Bad& b : cases) {
    SCOPED_TRACE(b.name);
    ASSERT_EQ(run(b.unit, {vif(0x01, 0, 0x0101), b.code, 0, 0, 0, vif(0x07, 0, 5)}), -1);
    EXPECT_NE(dmac.lastError().find(b.error), std::string::npos) << dmac.lastError();
    sceDmaReset(1);
  }
  // A reset through FBRST drops a code whose data had not all arrived: the next word is a
  // code again. A force break alone, or a reset of the other VIF, keeps it.
  ASSERT_EQ(run(1, {vif(0), vif(0), vif(0), vif(0x30)}), 0);  // STROW, no data yet
  DPUT_VIF1_FBRST(2);
  DPUT_VIF0_FBRST(1);
  trace.clear();
  ASSERT_EQ(run(1, {vif(0x07, 0, 9), 0, 0, 0}), 0);
  EXPECT_TRUE(trace.vifCodes.empty());  // taken as the row's data
  ASSERT_EQ(run(1, {vif(0), vif(0), vif(0), vif(0x30)}), 0);
  DPUT_VIF1_FBRST(1);
  trace.clear();
  ASSERT_EQ(run(1, {vif(0x07, 0, 9)}), 0);
  ASSERT_FALSE(trace.vifCodes.empty());
  EXPECT_EQ(trace.vifCodes.front().code, vif(0x07, 0, 9));

  // Write cycle length 0 (the state after a reset) cannot unpack.
  ASSERT_EQ(run(1, {vif(0x6C, 1, 0), 1, 2, 3, 4}), -1);
  EXPECT_NE(dmac.lastError().find("cycle length 0"), std::string::npos);
}

// VU0 has 256 data quadwords: addresses wrap instead of leaving the memory.
// The EE reads the units' data memories through the VU0 library's map: what VIF unpacked is
// there, the map wraps as the bus does, and a nested controller lends its own memories until
// it goes.
TEST_F(VifTest, TheEesMapOfTheDataMemoriesIsTheCurrentControllers) {
  ASSERT_EQ(console::vu0::dataMemory(0).size(), 4096u);
  ASSERT_EQ(console::vu0::dataMemory(1).size(), 16384u);
  fill(0, 5, 0x11223344u);
  fill(1, 1000, 0x55667788u);
  u32 w = 0;
  std::memcpy(&w, console::vu0::dataQword(0, 5), 4);
  EXPECT_EQ(w, 0x11223344u);
  std::memcpy(&w, console::vu0::dataQword(0, 5 + 256), 4);
  EXPECT_EQ(w, 0x11223344u) << "VU0's 256 quadwords wrap";
  std::memcpy(&w, console::vu0::dataQword(1, 1000), 4);
  EXPECT_EQ(w, 0x55667788u);
  EXPECT_EQ(console::vu0::dataQword(2, 0), nullptr) << "there is no third unit";
  {
    console::gs::Gs gs;
    console::dma::Controller inner(&gs);
    EXPECT_EQ(console::vu0::dataQword(0, 5), inner.vu(0).qword(5));
  }
  EXPECT_EQ(console::vu0::dataQword(0, 5), dmac.vu(0).qword(5)) << "the outer one's again";
}

TEST_F(VifTest, Vu0AddressesWrap) {
  ASSERT_EQ(run(0, {vif(0x01, 0, 0x0101), vif(0x6C, 2, 0x3FF), 1, 2, 3, 4, 5, 6, 7, 8}), 0);
  EXPECT_EQ(at(0, 0xFF), (Q{1, 2, 3, 4}));
  EXPECT_EQ(at(0, 0), (Q{5, 6, 7, 8}));
}

}  // namespace
}  // namespace dmatest
