// PEX pictures and the fatal file-error screen.
#include <cstring>
#include <random>
#include <vector>

#include "tests/main/platform/sys/sys_fixture.h"
#include "tools/datapack/datapack.h"

namespace {

using systest::SysFixture;

std::vector<u8> decodeAll(const std::vector<u8>& pex, std::size_t chunk) {
  KvPexDecoder d;
  EXPECT_TRUE(d.begin(pex.data(), pex.size()));
  std::vector<u8> out;
  std::vector<u8> buf(chunk);
  for (;;) {
    std::size_t n = d.read(buf.data(), chunk);
    out.insert(out.end(), buf.begin(), buf.begin() + n);
    if (n < chunk) break;
  }
  return out;
}

TEST(Pex, DecodesAHandWorkedStream) {
  // Literal 'A'; copy of 3 from position 4095 (one back); copy of 2 from position 0
  // (4096 back: the window's initial zeros).
  const std::vector<u8> pex = {'P', 'E', 'X', 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                               0x82, 0xFE, 0x7F, 0x04, 0x00, 0x00};
  EXPECT_EQ(decodeAll(pex, 4), (std::vector<u8>{'A', 'A', 'A', 'A', 0, 0}));
}

TEST(Pex, ReadsWhatDatapackWrites) {
  std::mt19937 rng(7);
  std::vector<u8> noise(5000);
  for (auto& b : noise) b = static_cast<u8>(rng());
  std::vector<u8> runs;
  for (int i = 0; i < 9000; ++i) runs.push_back(static_cast<u8>((i / 37) % 5));
  const std::vector<std::vector<u8>> inputs = {
      {}, {0}, std::vector<u8>(10000, 0), std::vector<u8>(300, 0xAB), noise, runs,
      datapack::ioErrorPicture().pixels};
  for (const auto& in : inputs) {
    auto pex = datapack::pexCompress(in);
    for (std::size_t chunk : {std::size_t{1}, std::size_t{288}, std::size_t{7000}})
      EXPECT_EQ(decodeAll(pex, chunk), in) << in.size() << " by " << chunk;
  }
  // Pictures compress: the I/O-error picture is far below its 36864 bytes.
  EXPECT_LT(datapack::pexCompress(datapack::ioErrorPicture().pixels).size(), 8000u);
}

TEST(Pex, StopsAtTheEndOfShortOrBadData) {
  auto pex = datapack::pexCompress(std::vector<u8>(100, 0x11));
  pex[4] = 200;  // claims more than the stream holds
  std::vector<u8> buf(300, 0xEE);
  KvPexDecoder d;
  ASSERT_TRUE(d.begin(pex.data(), pex.size()));
  std::size_t n = d.read(buf.data(), buf.size());
  EXPECT_GE(n, 100u);
  EXPECT_LT(n, 200u);
  EXPECT_EQ(buf[n], 0xEE);  // nothing written past what was decoded
  const u8 notPex[16] = {'P', 'E', 'Y', 0};
  EXPECT_FALSE(d.begin(notPex, sizeof notPex));
  EXPECT_FALSE(d.begin(pex.data(), 10));
  EXPECT_EQ(d.read(buf.data(), 10), 0u);
}

TEST(Pex, BuiltInPicturesAreWhatDatapackDraws) {
  const auto io = datapack::ioErrorPicture();
  const auto fatal = datapack::fatalErrorPicture();
  const auto digits = datapack::errorNumberGlyphs();
  auto ioPex = datapack::pexCompress(io.pixels);
  auto fatalPex = datapack::pexCompress(fatal.pixels);
  ASSERT_EQ(KvFileTexture_IOErrorSize, ioPex.size());
  EXPECT_EQ(std::memcmp(KvFileTexture_IOError, ioPex.data(), ioPex.size()), 0);
  ASSERT_EQ(KvFileTexture_FatalErrorSize, fatalPex.size());
  EXPECT_EQ(std::memcmp(KvFileTexture_FatalError, fatalPex.data(), fatalPex.size()), 0);
  ASSERT_EQ(digits.pixels.size(), sizeof KvFileTexture_ErrorNumber);
  EXPECT_EQ(std::memcmp(KvFileTexture_ErrorNumber, digits.pixels.data(), digits.pixels.size()), 0);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(KvFileTexture_IOErrorPalette[i], io.palette[i]);
    EXPECT_EQ(KvFileTexture_FatalErrorPalette[i], fatal.palette[i]);
    EXPECT_EQ(KvFileTexture_ErrorNumberPalette[i], digits.palette[i]);
  }
  // Decoded sizes: 128 rows of 288 and of 256 bytes.
  EXPECT_EQ(decodeAll(ioPex, 288).size(), 36864u);
  EXPECT_EQ(decodeAll(fatalPex, 256).size(), 32768u);
}

class FatalScreen : public SysFixture {};

u32 px(int x, int y) { return kvFileErrorFrame().pixels[y * 640 + x]; }

TEST_F(FatalScreen, DrawsTheCodeAsFiveDigitsLeadingZerosIncluded) {
  auto r = run([] { kvFileFatalError(123); }, 20);
  EXPECT_EQ(r.reason, ee::RunResult::fieldLimit);  // it never returns
  const auto& f = kvFileErrorFrame();
  ASSERT_EQ(f.height, 448);
  ASSERT_EQ(f.swaps, 1);
  EXPECT_EQ(f.code, 123);
  // Column 7 of each glyph belongs to that digit alone; rows 3, 22 and 41 of a glyph are
  // its top, middle and bottom bars. Digits from the right: 3, 2, 1, 0, 0.
  const int top = 224 - 63;
  const struct {
    int digit;
    bool a, g, d;
  } expect[5] = {{3, 1, 1, 1}, {2, 1, 1, 1}, {1, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 0, 1}};
  for (int i = 0; i < 5; ++i) {
    const int x = 212 - 11 * i + 7;
    auto lit = [&](int row) { return (px(x, top + row) & 0xFF) > 200; };
    EXPECT_EQ(lit(3), expect[i].a) << "digit " << i;
    EXPECT_EQ(lit(22), expect[i].g) << "digit " << i;
    EXPECT_EQ(lit(41), expect[i].d) << "digit " << i;
  }
  // The picture is centred: its 512 pixels start at x = 64, rows 160 to 287.
  const auto fatal = datapack::fatalErrorPicture();
  auto picturePixel = [&](int x, int y) {
    u8 b = fatal.pixels[y * 256 + x / 2];
    return fatal.palette[(x & 1) ? b >> 4 : b & 15];
  };
  for (int y : {0, 50, 100, 127})
    for (int x : {0, 200, 256, 300, 511}) EXPECT_EQ(px(64 + x, 160 + y), picturePixel(x, y));
  EXPECT_EQ(px(320, 159), 0u);
  EXPECT_EQ(px(320, 288), 0u);
}

TEST_F(FatalScreen, PalModeAndACallerPicture) {
  // A caller picture at an EE address: 8-bit pixels 640 a row from byte 10304, palette
  // from byte 307264 in the graphics synthesizer's order (entries 8-15 and 16-23 swapped).
  static constexpr u32 kAt = 0x800000;
  bool placed = false;
  run([&] {
    u8* image = ee::ptr<u8>(kAt, 307264 + 1024);
    if (!image) return;
    std::memset(image, 0, 307264 + 1024);
    image[10304 + 5 * 640 + 10] = 9;
    u8* entry17 = image + 307264 + 17 * 4;
    entry17[0] = 10;
    entry17[1] = 20;
    entry17[2] = 30;
    placed = true;
    KvFileErrorVideoMode = 1;
    kvFileFatalError(kAt);
  }, 20);
  ASSERT_TRUE(placed);
  const auto& f = kvFileErrorFrame();
  EXPECT_EQ(f.height, 512);
  EXPECT_EQ(f.swaps, 1);
  EXPECT_EQ(px(10, 5) & 0xFFFFFF, 0x1E140Au);
  EXPECT_EQ(px(11, 5) & 0xFFFFFF, 0u);
}

TEST_F(FatalScreen, ACallerPictureOutsideMemoryDrawsBlack) {
  run([] { kvFileFatalError(0xFFFF0000u); }, 20);
  const auto& f = kvFileErrorFrame();
  EXPECT_EQ(f.swaps, 1);
  for (int y = 0; y < f.height; y += 37)
    for (int x = 0; x < 640; x += 41) ASSERT_EQ(px(x, y), 0u);
}

}  // namespace
