// Little-endian accessors: byte order at any alignment, float bit patterns, the span checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "console/bytes/bytes.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(LittleEndian, LoadsReadLowByteFirstAtAnyAlignment) {
  // One byte of padding in front: every field below starts at an odd address.
  const Bytes b = {0xEE, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87, 0x88};
  const std::uint8_t* p = b.data() + 1;
  EXPECT_EQ(le::load8(p), 0x81u);
  EXPECT_EQ(le::loadS8(p), -127);
  EXPECT_EQ(le::load16(p), 0x8281u);
  EXPECT_EQ(le::loadS16(p), -0x7D7F);
  EXPECT_EQ(le::load32(p), 0x84838281u);
  EXPECT_EQ(le::loadS32(p), -0x7B7C7D7F);
  EXPECT_EQ(le::load64(p), 0x8887868584838281ull);
  // A char pointer (a file name, a text) works the same.
  EXPECT_EQ(le::load16(reinterpret_cast<const char*>(p) + 6), 0x8887u);
}

TEST(LittleEndian, StoresWriteLowByteFirstAndTouchNothingElse) {
  struct Case {
    const char* name;
    void (*store)(void*);
    Bytes want;
  } cases[] = {
      {"8", [](void* p) { le::store8(p, 0xA1); }, {0x55, 0xA1, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
      {"16", [](void* p) { le::store16(p, 0xA1B2); }, {0x55, 0xB2, 0xA1, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
      {"32", [](void* p) { le::store32(p, 0xA1B2C3D4); }, {0x55, 0xD4, 0xC3, 0xB2, 0xA1, 0x55, 0x55, 0x55, 0x55, 0x55}},
      {"64", [](void* p) { le::store64(p, 0x0102030405060708); }, {0x55, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0x55}},
      {"f32", [](void* p) { le::storeF32(p, 1.0f); }, {0x55, 0x00, 0x00, 0x80, 0x3F, 0x55, 0x55, 0x55, 0x55, 0x55}},
  };
  for (const Case& c : cases) {
    Bytes b(10, 0x55);
    c.store(b.data() + 1);
    EXPECT_EQ(b, c.want) << c.name;
  }
}

TEST(LittleEndian, FloatsKeepTheirBitPattern) {
  // -0, the smallest subnormal and a signalling NaN with a payload: a conversion through
  // arithmetic would lose or change each of them.
  for (std::uint32_t bits : {0x80000000u, 0x00000001u, 0x7F800001u, 0xFFC12345u, 0x3F800000u}) {
    std::uint8_t in[4];
    le::store32(in, bits);
    const float f = le::loadF32(in);
    std::uint8_t out[4];
    le::storeF32(out, f);
    EXPECT_EQ(le::load32(out), bits) << std::hex << bits;
  }
  EXPECT_EQ(le::loadF32(Bytes{0x00, 0x00, 0xC0, 0xBF}.data()), -1.5f);
}

TEST(LittleEndian, CheckedReadsAndWritesStayInsideTheSpan) {
  constexpr std::size_t kHuge = std::numeric_limits<std::size_t>::max();
  const Bytes b = {1, 2, 3, 4, 5, 6};
  const std::span<const std::uint8_t> s(b);
  struct Case {
    std::size_t off;
    bool in;
  } cases[] = {{0, true}, {2, true}, {3, false}, {6, false}, {7, false}, {kHuge - 1, false},
               {kHuge, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(le::read32(s, c.off).has_value(), c.in) << c.off;
    EXPECT_EQ(le::fits(s, c.off, 4), c.in) << c.off;
  }
  EXPECT_EQ(le::read32(s, 2), 0x06050403u);
  EXPECT_EQ(le::read16(s, 4), 0x0605u);
  EXPECT_EQ(le::read16(s, 5), std::nullopt);
  EXPECT_EQ(le::readS16(Bytes{0xFE, 0xFF}, 0), -2);
  EXPECT_EQ(le::read8(s, 6), std::nullopt);
  EXPECT_EQ(le::read64(std::span<const std::uint8_t>{}, 0), std::nullopt);
  EXPECT_TRUE(le::fits(s, 6, 0));

  Bytes w(6, 0);
  EXPECT_FALSE(le::write32(w, 3, 0xFFFFFFFF));
  EXPECT_FALSE(le::write16(w, kHuge, 0xFFFF));
  EXPECT_EQ(w, Bytes(6, 0)) << "a refused write changes nothing";
  EXPECT_TRUE(le::write16(w, 4, 0xBBAA));
  EXPECT_TRUE(le::writeF32(w, 0, -0.0f));
  EXPECT_EQ(w, (Bytes{0, 0, 0, 0x80, 0xAA, 0xBB}));
}

TEST(LittleEndian, AppendsGrowTheVector) {
  Bytes out = {0x99};
  le::append8(out, 0x01);
  le::append16(out, 0x0302);
  le::append32(out, 0x07060504);
  le::append64(out, 0x0F0E0D0C0B0A0908);
  le::appendF32(out, 2.0f);
  EXPECT_EQ(out, (Bytes{0x99, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
                        0x0C, 0x0D, 0x0E, 0x0F, 0x00, 0x00, 0x00, 0x40}));
}

}  // namespace

// A record read in order: each field the next bytes, low byte first; the first read that runs
// short answers 0 and every later read fails too, even one that would fit what is left.
TEST(LittleEndian, ReaderTakesFieldsInOrderAndStaysFailedOnceShort) {
  const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
  le::Reader r(bytes, 14);
  EXPECT_EQ(r.get8(), 0x01u);
  EXPECT_EQ(r.get16(), 0x0302u);
  EXPECT_EQ(r.get32(), 0x07060504u);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.get64(), 0u);  // 8 wanted, 7 left
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.get8(), 0u);  // 1 would fit, but the record is already short
  EXPECT_EQ(r.at, 7u);

  le::Reader whole(bytes + 7, 8);
  EXPECT_EQ(whole.get64(), 0x0F0E0D0C0B0A0908u);
  EXPECT_TRUE(whole.ok);
  EXPECT_FALSE(whole.need(1));
}
