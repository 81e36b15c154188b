/*
 * Checks PNG reading and writing, image validity and image comparison against generated patterns,
 * files made with libpng directly and files assembled byte by byte. The operator new defined here
 * replaces the program's own, and two atomics let one test learn the largest request made while it
 * decodes. Helpers move bytes to and from a temporary directory, or build PNGs through libpng's
 * row calls or chunk by chunk with a computed CRC. The allocation record has to be zeroed before
 * the watch is switched on, and the watch covers only the calls under test.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "host_test_util.h"

// The largest single request to operator new while `g_watchAllocations` is set, so a test can
// tell that a reader did not size a buffer from a header it has not checked against data.
namespace {
std::atomic<bool> g_watchAllocations{false};
std::atomic<std::size_t> g_largestAllocation{0};
}  // namespace

// Replaces the global operator new for the whole test program, so the buffers of vectors and
// strings pass through here too. Memory that a library takes straight from malloc is not counted.
void* operator new(std::size_t n) {
  if (g_watchAllocations.load(std::memory_order_relaxed)) {
    std::size_t seen = g_largestAllocation.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop goes on only while this request is still the
    // larger. With 100 stored and two threads asking for 200 and 300, the 200 is either stored
    // first and then replaced, or finds 300 and stops.
    while (n > seen && !g_largestAllocation.compare_exchange_weak(seen, n)) {
    }
  }
  // malloc(0) may return null, which would be taken here for exhausted memory. Asking for one byte
  // instead keeps the promise that new returns a non-null pointer.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// These pair with the operator new above, which takes its memory from malloc; the compiler
// warns about any free of what an operator new returned.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this sized form in place of the plain one, so both must release to
// malloc's heap. The size is not needed, because free finds it from the block.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

using namespace hosttest;
namespace fs = std::filesystem;

// A file that cannot be opened gives an empty vector, the same as an empty file, so a comparison
// against known bytes is what shows that the file was there.
std::vector<u8> slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

// Replaces any earlier contents. The stream closes as the function returns, so a reader called
// next sees all the bytes.
void spit(const std::string& path, const std::vector<u8>& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST(Png, FileAndMemoryRoundTripsKeepEveryByte) {
  TempDir dir;
  // Alpha 0 with non-zero colour is the case a premultiplying path would lose.
  host::Image img = pattern(7, 5, 0);
  // Bytes 3 and 7 are the alphas of the first two pixels, so the image mixes half-transparent,
  // opaque and fully transparent pixels.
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
  // The last argument, false, leaves alpha out of the file. The 0x40 is lost and the reader fills
  // in 0xFF, so the result must equal the same pattern made opaque.
  ASSERT_TRUE(host::writePng(dir / "rgb.png", img, err, false)) << err;
  auto back = host::readPng(dir / "rgb.png", err);
  ASSERT_TRUE(back) << err;
  host::Image opaque = pattern(3, 2, 0xFF);
  EXPECT_EQ(back->pixels, opaque.pixels);
}

TEST(Png, ReadsGreyFilesAsRgba) {
  // A grey PNG made with libpng directly, not with our writer.
  png_image pi;
  // libpng's simplified interface wants the structure zeroed and its version set before the first
  // call.
  std::memset(&pi, 0, sizeof pi);
  pi.version = PNG_IMAGE_VERSION;
  pi.width = 2;
  pi.height = 1;
  pi.format = PNG_FORMAT_GRAY;
  const u8 grey[2] = {0x00, 0xFF};
  std::vector<u8> bytes(256);
  // Carries the buffer's capacity into the call and the number of bytes written out of it. If 256
  // bytes were too few, the call would fail and the test would stop there.
  png_alloc_size_t size = bytes.size();
  ASSERT_TRUE(png_image_write_to_memory(&pi, bytes.data(), &size, 0, grey, 0, nullptr));
  bytes.resize(size);
  std::string err;
  auto img = host::decodePng(bytes.data(), bytes.size(), err);
  ASSERT_TRUE(img) << err;
  // Each grey sample is repeated into red, green and blue, and alpha becomes 0xFF: 0x00 gives 0,
  // 0, 0, 0xFF.
  EXPECT_EQ(img->pixels, (std::vector<u8>{0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// A PNG written through libpng's row interface, in layouts the project's own writer never
// makes (palettes, grey, 16-bit samples, interlacing).
struct Layout {
  u32 width, height;
  int type, depth;
  bool interlaced;
  std::vector<u8> rows;  // packed rows as the file holds them (16-bit samples big-endian)
  std::vector<png_color> palette;
  // May be shorter than the palette. Colours without an entry are opaque, as the third one is in
  // the palette case below.
  std::vector<u8> transparency;  // palette alphas
  std::vector<u8> rgba;          // what reading must give
};

// libpng calls this for each piece of output. The io pointer is the vector that writeLayout
// registered, and it must live until the writing ends.
void appendTo(png_structp png, png_bytep data, std::size_t n) {
  auto* out = static_cast<std::vector<u8>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

bool writeLayout(const Layout& l, std::vector<u8>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here, where setjmp then returns non-zero. Both
  // pointers are set before this point and not reassigned, so they can still be used for the
  // cleanup after a jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, appendTo, nullptr);
  png_set_IHDR(png, info, l.width, l.height, l.depth, l.type,
               l.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!l.palette.empty()) png_set_PLTE(png, info, l.palette.data(), int(l.palette.size()));
  if (!l.transparency.empty())
    png_set_tRNS(png, info, l.transparency.data(), int(l.transparency.size()), nullptr);
  png_write_info(png, info);
  // Bytes per packed row, with every row the same length: the interlaced case has 270 bytes in 9
  // rows, so 30 each.
  const std::size_t stride = l.rows.size() / l.height;
  // Gives 7 for Adam7 and 1 without interlacing. The full set of rows is passed in each pass, and
  // libpng picks out the pixels that belong to it.
  const int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (u32 y = 0; y < l.height; ++y) png_write_row(png, l.rows.data() + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

TEST(Png, ReadsEveryPixelLayoutAsRgba) {
  std::vector<u8> interlacedRows, interlacedRgba;
  for (u32 y = 0; y < 9; ++y)
    for (u32 x = 0; x < 10; ++x) {
      // With x up to 9 and y up to 8 the products reach 225 and 224, so nothing wraps in a byte.
      // At 10 x 9 the image has pixels in all seven Adam7 passes.
      const u8 px[3] = {u8(x * 25), u8(y * 28), u8(x ^ y)};
      interlacedRows.insert(interlacedRows.end(), px, px + 3);
      interlacedRgba.insert(interlacedRgba.end(), {px[0], px[1], px[2], 0xFF});
    }
  // Samples under 8 bits are packed from the high bit down. 0b00011000 at 2 bits holds palette
  // indices 0, 1, 2 and two padding bits; 0b10110000 at 1 bit holds white, black, white, white.
  // The 16-bit sample 0x8080 must come back as 0x80.
  const Layout cases[] = {
      {10, 9, PNG_COLOR_TYPE_RGB, 8, true, interlacedRows, {}, {}, interlacedRgba},
      {3, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {0b00011000}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {0x00, 0x80},
       {1, 2, 3, 0x00, 4, 5, 6, 0x80, 7, 8, 9, 0xFF}},
      {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {0x80, 0x80, 0xFF, 0xFF, 0, 0, 0, 0},
       {}, {}, {0x80, 0x80, 0x80, 0xFF, 0, 0, 0, 0}},
      {4, 1, PNG_COLOR_TYPE_GRAY, 1, false, {0b10110000}, {}, {},
       {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255}},
  };
  for (const Layout& c : cases) {
    SCOPED_TRACE("colour type " + std::to_string(c.type) + ", depth " + std::to_string(c.depth));
    std::vector<u8> bytes;
    ASSERT_TRUE(writeLayout(c, &bytes));
    std::string err;
    auto img = host::decodePng(bytes.data(), bytes.size(), err);
    ASSERT_TRUE(img) << err;
    EXPECT_EQ(img->width, c.width);
    EXPECT_EQ(img->height, c.height);
    EXPECT_EQ(img->pixels, c.rgba);
  }
}

// The CRC-32 that PNG chunks carry, computed bit by bit without a table. 0u - (c & 1) is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied only when a 1 is
// shifted out.
u32 crc32(const u8* p, std::size_t n) {
  u32 c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// Appends one chunk: big-endian data length, four type letters, data, CRC. The length counts the
// data alone, while the CRC covers type and data, so 13 data bytes make a chunk of 25. type must
// have at least four characters.
void chunk(std::vector<u8>& out, const char* type, std::initializer_list<u8> data) {
  const u32 n = u32(data.size());
  out.insert(out.end(), {u8(n >> 24), u8(n >> 16), u8(n >> 8), u8(n)});
  // Kept as an index because the inserts that follow may move the vector's storage.
  const std::size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data);
  const u32 c = crc32(out.data() + start, out.size() - start);
  out.insert(out.end(), {u8(c >> 24), u8(c >> 16), u8(c >> 8), u8(c)});
}

// 68 bytes whose header claims an 8192 x 4096 RGBA image (128 MiB of pixels) followed by four
// bytes of image data: refused at the first row, with nothing near the claimed size allocated.
TEST(Png, AShortFileClaimingALargeImageIsRefusedWithoutItsAllocation) {
  std::vector<u8> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  chunk(bytes, "IHDR", {0, 0, 0x20, 0, 0, 0, 0x10, 0, 8, 6, 0, 0, 0});
  // Four image bytes stand where the first row alone needs a filter byte and 8192 * 4 colour
  // bytes, 32769 in all.
  chunk(bytes, "IDAT", {0x78, 0x01, 0x00, 0x04, 0x00, 0xFB, 0xFF, 0, 0, 0, 0});
  chunk(bytes, "IEND", {});
  ASSERT_EQ(bytes.size(), 68u);
  TempDir dir;
  spit(dir / "short.png", bytes);

  std::string memError, fileError;
  // Zeroed before the watch starts, since earlier use would otherwise count. The two decodes are
  // the only calls between switching it on and off.
  g_largestAllocation = 0;
  g_watchAllocations = true;
  auto fromMemory = host::decodePng(bytes.data(), bytes.size(), memError);
  auto fromFile = host::readPng(dir / "short.png", fileError);
  g_watchAllocations = false;
  EXPECT_FALSE(fromMemory);
  EXPECT_FALSE(fromFile);
  EXPECT_NE(memError.find("PNG data: "), std::string::npos) << memError;
  EXPECT_NE(fileError.find("short.png: "), std::string::npos) << fileError;
  // The bound of 1 MiB leaves room for buffers of a few 32 KiB rows but not for the 128 MiB the
  // header claims.
  EXPECT_LT(g_largestAllocation.load(), std::size_t{1} << 20);
}

TEST(Png, BadFilesAreRefusedWithTheReason) {
  TempDir dir;
  std::string err;
  std::vector<u8> good;
  ASSERT_TRUE(host::encodePng(pattern(16, 16), good, err)) << err;
  std::vector<u8> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<u8> wide;
  // One pixel over the limit. The encoder accepts it, so the refusal expected below is the
  // reader's own.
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
    // Without this, text left by the previous case could satisfy the search.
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
  // Leaves 63 bytes where 4 x 4 RGBA needs 64.
  bad.pixels.pop_back();
  EXPECT_FALSE(host::writePng(target, bad, err));
  EXPECT_NE(err.find("bad image"), std::string::npos) << err;
  EXPECT_EQ(slurp(target), before);

  // Replacing succeeds and leaves no temporary file.
  ASSERT_TRUE(host::writePng(target, pattern(8, 2), err)) << err;
  // Comparing the whole listing would show a leftover temporary file under any name.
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
  // With no pixels stored, a 32-bit product of 0 would match the empty buffer, so the check has to
  // use wider arithmetic or test the ranges first.
  img.width = 0x80000000u;  // width * height * 4 wraps to 0 in 32 bits
  img.height = 2;
  EXPECT_FALSE(img.valid());
  EXPECT_TRUE(pattern(3, 3).valid());
}

// Pixels are compared in row order, and a channel counts as different only when it is off by more
// than the tolerance. (2,1) therefore comes before (0,2), a tolerance of 1 leaves just the green
// change, and a tolerance of 3 accepts both.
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
  // The fourth argument, false, leaves alpha out of the comparison.
  EXPECT_TRUE(host::compareImages(a, c, 0, false).same);

  auto sized = host::compareImages(a, pattern(4, 4));
  EXPECT_FALSE(sized.same);
  EXPECT_NE(sized.message.find("4x3"), std::string::npos) << sized.message;
}

}  // namespace
