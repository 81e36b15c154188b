// Small helpers shared by the host tests: images, temporary directories, a recording sink.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "console/host/host.h"

namespace hosttest {

namespace host = console::host;

// An image whose every pixel differs from its neighbours, so scaling or row mix-ups show.
inline host::Image pattern(u32 w, u32 h, u8 alpha = 0xFF) {
  host::Image img;
  img.width = w;
  img.height = h;
  // Four bytes per pixel, rows packed without padding. Widening to size_t first keeps the product
  // out of 32-bit arithmetic.
  img.pixels.resize(std::size_t(w) * h * 4);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      u8* p = &img.pixels[(std::size_t(y) * w + x) * 4];
      // Byte 0 depends on x alone and byte 1 on y alone, so a shifted column or row shows up in
      // its own channel; pixel (1, 0) gets 48, 7, 130.
      p[0] = u8(x * 37 + 11);
      p[1] = u8(y * 53 + 7);
      p[2] = u8((x ^ y) * 29 + 101);
      p[3] = alpha;
    }
  return img;
}

inline host::Frame frameOf(const host::Image& img, u64 field) {
  host::Frame f;
  // Assigning through the base reference replaces just the Image part of the frame.
  static_cast<host::Image&>(f) = img;
  f.field = field;
  return f;
}

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
 public:
  TempDir() {
    static int n = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("host_test." + std::to_string(::getpid()) + "." + std::to_string(n++));
    // A directory left by an earlier process with the same id would otherwise bring its old files
    // into this test.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, as an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }
  std::vector<std::string> files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    // Directory iteration has no specified order, so sorting lets tests compare against a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path path_;
};

// Each kind of input has its own list: order within a kind is kept, order between kinds is not.
struct RecordingSink : host::InputSink {
  struct Pad {
    int port;
    host::PadInput pad;
  };
  std::vector<Pad> pads;
  std::vector<std::pair<u8, bool>> keys;
  std::vector<host::MouseInput> mice;

  void padState(int port, const host::PadInput& pad) override { pads.push_back({port, pad}); }
  void keyboardUsage(u8 usage, bool down) override { keys.emplace_back(usage, down); }
  void mouse(const host::MouseInput& m) override { mice.push_back(m); }
  void clear() {
    pads.clear();
    keys.clear();
    mice.clear();
  }
};

}  // namespace hosttest
