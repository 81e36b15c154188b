#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>

#include "host_test_util.h"

namespace {

using namespace hosttest;
namespace fs = std::filesystem;

std::vector<u8> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

void spit(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(Png, FileAndMemoryRoundTripsKeepEveryByte) {
  TempDir dir;
  // Alpha 0 with non-zero colour is the case a premultiplying path would lose.
  host::Image img = pattern(7, 5, 0);
  img.pixels[3] = 0x80;
  img.pixels[7] = 0xFF;
  std::string err;
  ASSERT_TRUE(host::writePng(dir / "a.png", img, err)) << err;
  auto back = host::readPng(dir / "a.png", err);
  ASSERT_TRUE(back) << err;
  EXPECT_EQ(back->width, 7u);
  EXPECT_EQ(back->height, 5u);
  EXPECT_EQ(back->pixels, img.pixels);

  std::vector<u8> bytes;
  ASSERT_TRUE(host::encodePng(img, bytes, err)) << err;
  auto mem = host::decodePng(bytes.data(), bytes.size(), err);
  ASSERT_TRUE(mem) << err;
  EXPECT_EQ(mem->pixels, img.pixels);
}

TEST(Png, RgbFilesDropAlphaAndReadBackOpaque) {
  TempDir dir;
  host::Image img = pattern(3, 2, 0x40);
  std::string err;
  ASSERT_TRUE(host::writePng(dir / "rgb.png", img, err, false)) << err;
  auto back = host::readPng(dir / "rgb.png", err);
  ASSERT_TRUE(back) << err;
  host::Image opaque = pattern(3, 2, 0xFF);
  EXPECT_EQ(back->pixels, opaque.pixels);
}

TEST(Png, ReadsGreyFilesAsRgba) {
  // A grey PNG made with libpng directly, not with our writer.
  png_image pi;
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  pi.width = 2;
  pi.height = 1;
  pi.format = PNG_FORMAT_GRAY;
  const u8 grey[2] = {0x00, 0xFF};
  std::vector<u8> bytes(256);
  png_alloc_size_t size = bytes.size();
  ASSERT_TRUE(png_image_write_to_memory(&pi, bytes.data(), &size, 0, grey, 0, nullptr));
  bytes.resize(size);
  std::string err;
  auto img = host::decodePng(bytes.data(), bytes.size(), err);
  ASSERT_TRUE(img) << err;
  EXPECT_EQ(img->pixels, (std::vector<u8>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(Png, BadFilesAreRefusedWithTheReason) {
  TempDir dir;
  std::string err;
  std::vector<u8> good;
  ASSERT_TRUE(host::encodePng(pattern(16, 16), good, err)) << err;
  std::vector<u8> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<u8> wide;
  ASSERT_TRUE(host::encodePng(pattern(host::kMaxImageSide + 1, 1), wide, err)) << err;
  spit(dir / "text.png", {'h', 'e', 'l', 'l', 'o'});
  spit(dir / "half.png", truncated);
  spit(dir / "wide.png", wide);

  struct Case {
    std::string file;
    std::string expect;  // part of the error text
  } cases[] = {
      {"missing.png", "cannot open"},
      {"text.png", "text.png"},
      {"half.png", "half.png"},
      {"wide.png", "out of range"},
  };
  for (const auto& c : cases) {
    err.clear();
    EXPECT_FALSE(host::readPng(dir / c.file, err)) << c.file;
    EXPECT_NE(err.find(c.expect), std::string::npos) << c.file << ": " << err;
  }
  EXPECT_FALSE(host::decodePng(truncated.data(), truncated.size(), err));
  EXPECT_FALSE(host::decodePng(nullptr, 0, err));
}

TEST(Png, WritesAreAtomicAndFailuresLeaveNothingBehind) {
  TempDir dir;
  std::string err;
  std::string target = dir / "shot.png";
  ASSERT_TRUE(host::writePng(target, pattern(4, 4), err)) << err;
  auto before = slurp(target);

  // A malformed image is refused before anything is written.
  host::Image bad = pattern(4, 4);
  bad.pixels.pop_back();
  EXPECT_FALSE(host::writePng(target, bad, err));
  EXPECT_NE(err.find("bad image"), std::string::npos) << err;
  EXPECT_EQ(slurp(target), before);

  // Replacing succeeds and leaves no temporary file.
  ASSERT_TRUE(host::writePng(target, pattern(8, 2), err)) << err;
  EXPECT_EQ(dir.files(), std::vector<std::string>{"shot.png"});
  EXPECT_EQ(host::readPng(target, err)->width, 8u);

  // A directory that does not exist: an error naming the path.
  std::string nowhere = dir / "no/such/dir/x.png";
  EXPECT_FALSE(host::writePng(nowhere, pattern(1, 1), err));
  EXPECT_NE(err.find(nowhere), std::string::npos) << err;
}

TEST(Png, ImageValidityGuardsAgainstOverflowingSizes) {
  host::Image img;
  EXPECT_FALSE(img.valid());
  img.width = 0x80000000u;  // width * height * 4 wraps to 0 in 32 bits
  img.height = 2;
  EXPECT_FALSE(img.valid());
  EXPECT_TRUE(pattern(3, 3).valid());
}

TEST(CompareImages, ReportsTheFirstDifferenceBeyondTheTolerance) {
  host::Image a = pattern(4, 3);
  host::Image b = a;
  EXPECT_TRUE(host::compareImages(a, b).same);

  b.pixels[(1 * 4 + 2) * 4 + 1] += 3;  // (2,1) green +3
  b.pixels[(2 * 4 + 0) * 4 + 0] += 1;  // (0,2) red +1
  auto strict = host::compareImages(a, b);
  EXPECT_FALSE(strict.same);
  EXPECT_EQ(strict.differing, 2u);
  EXPECT_EQ(strict.x, 2u);
  EXPECT_EQ(strict.y, 1u);
  EXPECT_NE(strict.message.find("(2,1)"), std::string::npos) << strict.message;

  auto loose = host::compareImages(a, b, 1);
  EXPECT_EQ(loose.differing, 1u);
  EXPECT_TRUE(host::compareImages(a, b, 3).same);

  host::Image c = a;
  c.pixels[3] = 0;  // alpha only
  EXPECT_FALSE(host::compareImages(a, c).same);
  EXPECT_TRUE(host::compareImages(a, c, 0, false).same);

  auto sized = host::compareImages(a, pattern(4, 4));
  EXPECT_FALSE(sized.same);
  EXPECT_NE(sized.message.find("4x3"), std::string::npos) << sized.message;
}

}  // namespace
