// The decoder's fast paths against their plain forms: the DCT code tables against a walk of
// the code lists, the vector IDCT against the scalar one (and that one against IEEE
// 1180-1990's accuracy), the vector colour conversion against the pixel-by-pixel one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <span>
#include <vector>

#include "console/ipu/colour.h"
#include "console/ipu/idct.h"
#include "console/ipu/vlc.h"

namespace {

using namespace console::ipu;

// ---- DCT codes -----------------------------------------------------------------------------

// The code of `codes` that begins the 16-bit window, found by comparing its bits one by one.
struct Walked {
  bool found = false;
  int len = 0, run = 0, level = 0;
};
Walked walk(std::span<const Code> codes, u32 window) {
  for (const Code& c : codes) {
    int len = 0;
    bool match = true;
    for (const char* p = c.bits; *p && match; ++p) {
      if (*p != '0' && *p != '1') continue;
      match = ((window >> (15 - len)) & 1) == static_cast<u32>(*p - '0');
      ++len;
    }
    if (match) return {true, len, c.a, c.b};
  }
  return {};
}

TEST(IpuKernels, DctTablesAgreeWithTheCodeListsOnEveryWindow) {
  struct Table {
    const char* name;
    bool one;
    std::span<const Code> codes;
  };
  const Table tables[] = {{"B-14", false, kDctZero}, {"B-15", true, kDctOne}};
  for (const Table& t : tables) {
    SCOPED_TRACE(t.name);
    const DctTable& table = dctTable(t.one);
    int fast = 0, slow = 0;
    for (u32 w = 0; w < 0x10000; ++w) {
      const Walked c = walk(t.codes, w);
      const DctTable::Entry& any = table.find(w);
      if (!c.found) {
        ASSERT_EQ(any.len, 0) << std::hex << w;
        ASSERT_EQ(table.withSign(w >> (16 - DctTable::kSignedBits)).len, 0) << std::hex << w;
        continue;
      }
      ASSERT_EQ(any.len, c.len) << std::hex << w;
      ASSERT_EQ(any.run, c.run) << std::hex << w;
      ASSERT_EQ(any.level, c.level) << std::hex << w;
      // With the sign bit that follows a coefficient's code: in the first look-up exactly
      // when code and sign fit in its bits.
      const bool hasSign = c.run >= 0;
      const int bits = c.len + (hasSign ? 1 : 0);
      const DctTable::Entry& s = table.withSign(w >> (16 - DctTable::kSignedBits));
      if (bits > DctTable::kSignedBits) {
        ASSERT_EQ(s.len, 0) << std::hex << w;
        ++slow;
        continue;
      }
      ++fast;
      const bool negative = hasSign && ((w >> (15 - c.len)) & 1);
      ASSERT_EQ(s.len, bits) << std::hex << w;
      ASSERT_EQ(s.run, c.run) << std::hex << w;
      ASSERT_EQ(s.level, negative ? -c.level : c.level) << std::hex << w;
    }
    EXPECT_GT(fast, slow);  // the common short codes take the one look-up
  }
}

// ---- IDCT ----------------------------------------------------------------------------------

u8 limit8(s32 v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : v); }

TEST(IpuKernels, VectorIdctGivesTheScalarSamplesLimitedToBytes) {
  std::mt19937 rng(1180);
  auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  struct Kind {
    const char* name;
    int blocks;
    std::function<void(s32*, int)> fill;  // block index
  };
  const Kind kinds[] = {
      {"each coefficient alone, at both ends of its range", 64 * 4,
       [](s32* F, int i) { F[i / 4] = (i % 4 == 0) ? 2047 : (i % 4 == 1) ? -2048 : (i % 4 == 2) ? 1 : -1; }},
      {"DC only", 512, [&](s32* F, int) { F[0] = uniform(-2048, 2047); }},
      {"a few coefficients", 2000,
       [&](s32* F, int) {
         F[0] = uniform(-200, 2047);
         for (int k = uniform(1, 6); k > 0; --k) F[uniform(1, 63)] = uniform(-300, 300);
       }},
      {"dense, any value", 2000, [&](s32* F, int) { for (int k = 0; k < 64; ++k) F[k] = uniform(-2048, 2047); }},
      {"dense, small", 2000, [&](s32* F, int) { for (int k = 0; k < 64; ++k) F[k] = uniform(-6, 6); }},
      {"whole rows only", 500,
       [&](s32* F, int i) { for (int k = 0; k < 8; ++k) F[(i % 8) * 8 + k] = uniform(-1000, 1000); }},
      {"whole columns only", 500,
       [&](s32* F, int i) { for (int k = 0; k < 8; ++k) F[k * 8 + i % 8] = uniform(-1000, 1000); }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.name);
    for (int b = 0; b < k.blocks; ++b) {
      s32 F[64] = {}, want[64];
      k.fill(F, b);
      idct8x8(F, want);
      // Rows 24 bytes apart in a buffer marked around them: only each row's 8 bytes change.
      u8 want8[8 * 24], got[8 * 24];
      std::memset(want8, 0xA5, sizeof want8);
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) want8[3 + y * 24 + x] = limit8(want[y * 8 + x]);
      std::memset(got, 0xA5, sizeof got);
      idct8x8Pixels(F, got + 3, 24);
      if (std::memcmp(got, want8, sizeof got) != 0) {
        for (std::size_t i = 0; i < sizeof got; ++i)
          ASSERT_EQ(got[i], want8[i]) << "block " << b << ", row " << (i - 3) / 24 << ", byte " << (i - 3) % 24;
      }
    }
  }
}

// IEEE 1180-1990's accuracy test: blocks of random samples in a range, their forward DCT in
// double precision rounded to integers, the transform under test against a double-precision
// inverse DCT (each rounded and limited to -256..255), 10,000 blocks a range and sign.
TEST(IpuKernels, IdctKeepsIeee1180Accuracy) {
  double basis[8][8];
  for (int k = 0; k < 8; ++k)
    for (int x = 0; x < 8; ++x)
      basis[k][x] = (k == 0 ? std::sqrt(0.125) : 0.5) * std::cos((2 * x + 1) * k * std::numbers::pi / 16.0);
  auto separable = [&](const double* in, double* out, bool forward) {
    double t[64];
    for (int i = 0; i < 8; ++i)
      for (int j = 0; j < 8; ++j) {
        double s = 0;
        for (int k = 0; k < 8; ++k) s += (forward ? basis[j][k] : basis[k][j]) * in[i * 8 + k];
        t[i * 8 + j] = s;
      }
    for (int j = 0; j < 8; ++j)
      for (int i = 0; i < 8; ++i) {
        double s = 0;
        for (int k = 0; k < 8; ++k) s += (forward ? basis[i][k] : basis[k][i]) * t[k * 8 + j];
        out[i * 8 + j] = s;
      }
  };
  struct Range {
    int low, high;
  };
  const Range ranges[] = {{-256, 255}, {-5, 5}, {-300, 300}};
  for (const Range& range : ranges)
    for (int sign : {1, -1}) {
      SCOPED_TRACE(::testing::Message() << "range " << range.low << ".." << range.high << " sign " << sign);
      std::mt19937 rng(static_cast<unsigned>(range.high * sign));
      std::uniform_int_distribution<int> sample(range.low, range.high);
      constexpr int kBlocks = 10000;
      double errSum[64] = {}, errSq[64] = {};
      int peak = 0;
      for (int b = 0; b < kBlocks; ++b) {
        double f[64], F[64], ref[64];
        for (double& v : f) v = sign * sample(rng);
        separable(f, F, true);
        s32 coeff[64], got[64];
        double rounded[64];
        for (int k = 0; k < 64; ++k) {
          coeff[k] = std::clamp(static_cast<s32>(std::lround(F[k])), -2048, 2047);
          rounded[k] = coeff[k];
        }
        separable(rounded, ref, false);
        idct8x8(coeff, got);
        for (int k = 0; k < 64; ++k) {
          const int want = std::clamp(static_cast<int>(std::lround(ref[k])), -256, 255);
          const int e = got[k] - want;
          peak = std::max(peak, std::abs(e));
          errSum[k] += e;
          errSq[k] += e * e;
        }
      }
      double allSum = 0, allSq = 0, worstMean = 0, worstSq = 0;
      for (int k = 0; k < 64; ++k) {
        allSum += errSum[k];
        allSq += errSq[k];
        worstMean = std::max(worstMean, std::abs(errSum[k]) / kBlocks);
        worstSq = std::max(worstSq, errSq[k] / kBlocks);
      }
      EXPECT_LE(peak, 1);
      EXPECT_LE(worstSq, 0.06);
      EXPECT_LE(allSq / (64.0 * kBlocks), 0.02);
      EXPECT_LE(worstMean, 0.015);
      EXPECT_LE(std::abs(allSum) / (64.0 * kBlocks), 0.0015);
    }
  s32 zero[64] = {}, out[64];
  idct8x8(zero, out);
  for (s32 v : out) ASSERT_EQ(v, 0);
}

// ---- Colour conversion ---------------------------------------------------------------------

void expectSameConversion(const u8* y, const u8* cb, const u8* cr, const char* what) {
  // The output in a buffer marked around it: exactly its 1,024 bytes change.
  u8 want[1024 + 32], got[1024 + 32];
  std::memset(want, 0xA5, sizeof want);
  convertMacroblockScalar(y, cb, cr, want + 16);
  std::memset(got, 0xA5, sizeof got);
  convertMacroblock(y, cb, cr, got + 16);
  if (std::memcmp(got, want, sizeof got) == 0) return;
  for (std::size_t i = 0; i < sizeof got; ++i)
    ASSERT_EQ(got[i], want[i]) << what << ": byte " << static_cast<long>(i) - 16;
}

TEST(IpuKernels, VectorColourConversionMatchesThePixelFormOnEveryValue) {
  // Every Y, Cb, Cr: each macroblock holds all 256 luminance values under one chroma pair.
  u8 y[256], cb[64], cr[64];
  for (int i = 0; i < 256; ++i) y[i] = static_cast<u8>(i * 7 + 3);  // a permutation of 0..255
  for (int u = 0; u < 256; ++u)
    for (int v = 0; v < 256; ++v) {
      std::memset(cb, u, 64);
      std::memset(cr, v, 64);
      expectSameConversion(y, cb, cr, "every value");
      if (::testing::Test::HasFatalFailure()) return;
    }
  // Samples that all differ, so each pixel must take its own chroma sample.
  std::mt19937 rng(601);
  for (int m = 0; m < 200; ++m) {
    for (u8& s : y) s = static_cast<u8>(rng());
    for (int i = 0; i < 64; ++i) {
      cb[i] = static_cast<u8>(rng());
      cr[i] = static_cast<u8>(rng());
    }
    expectSameConversion(y, cb, cr, "random samples");
    if (::testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace
