// Bitstreams for the unit: a bit writer for hand-built streams, an input that feeds a byte
// vector, encoder sources and picture comparisons.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "console/ipu/ipu.h"
#include "tools/datapack/mpeg_intra.h"

namespace ipuTest {

class Bits {
 public:
  Bits& put(u32 v, int n) {
    for (int i = n - 1; i >= 0; --i) {
      cur_ = static_cast<u8>(cur_ << 1 | ((v >> i) & 1));
      if (++n_ == 8) flush();
    }
    return *this;
  }
  Bits& code(const std::string& s) {
    for (char c : s)
      if (c == '0' || c == '1') put(static_cast<u32>(c - '0'), 1);
    return *this;
  }
  std::vector<u8> bytes() {
    while (n_) put(0, 1);
    return out_;
  }

 private:
  void flush() {
    out_.push_back(cur_);
    cur_ = 0;
    n_ = 0;
  }
  std::vector<u8> out_;
  u8 cur_ = 0;
  int n_ = 0;
};

// Feeds a byte vector (padded with zeros to whole quadwords), then ends; `waitAt` quadwords in
// it answers "wait" until go() is called.
class VectorInput : public console::ipu::InputPort {
 public:
  explicit VectorInput(std::vector<u8> data, std::size_t waitAt = SIZE_MAX)
      : data_(std::move(data)), waitAt_(waitAt) {
    data_.resize((data_.size() + 15) & ~std::size_t{15}, 0);
  }
  console::ipu::Feed pull(u8* qw) override {
    if (at_ / 16 == waitAt_) return console::ipu::Feed::wait;
    if (at_ >= data_.size()) return console::ipu::Feed::ended;
    std::memcpy(qw, data_.data() + at_, 16);
    at_ += 16;
    return console::ipu::Feed::data;
  }
  void go() { waitAt_ = SIZE_MAX; }

 private:
  std::vector<u8> data_;
  std::size_t at_ = 0, waitAt_;
};

// A source picture with smooth gradients and some edges, as an encoder input.
inline datapack::RgbImage sourcePicture(int w, int h, int seed = 0) {
  datapack::RgbImage img{w, h, std::vector<u8>(std::size_t(w) * h * 3)};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      u8* p = &img.rgb[(std::size_t(y) * w + x) * 3];
      const double t = std::sin((x + seed * 7) * 0.11) * 0.5 + 0.5, s = std::cos(y * 0.09 + seed) * 0.5 + 0.5;
      p[0] = static_cast<u8>(40 + 170 * t);
      p[1] = static_cast<u8>(30 + 180 * s);
      p[2] = static_cast<u8>(((x / 8 + y / 8 + seed) & 1) ? 200 : 60);
    }
  return img;
}

// PSNR over R, G, B of decoded macroblocks (RGB32, macroblock order) against the source.
inline double psnr(const datapack::RgbImage& src, const u8* mbs) {
  const int across = src.w / 16, down = src.h / 16;
  double se = 0;
  for (int my = 0; my < down; ++my)
    for (int mx = 0; mx < across; ++mx)
      for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
          const u8* d = mbs + (std::size_t(my) * across + mx) * 1024 + (i * 16 + j) * 4;
          const u8* s = &src.rgb[((std::size_t(my) * 16 + i) * src.w + mx * 16 + j) * 3];
          for (int c = 0; c < 3; ++c) se += (d[c] - s[c]) * double(d[c] - s[c]);
        }
  const double mse = se / (double(across) * down * 256 * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace ipuTest
