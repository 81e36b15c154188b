// The file of a recorded stretch of GS input (`TZVM_GS_RECORD`, program/tzvm_t10k.cpp;
// replayed by bench/zone_frame):
// "TZGSREC1", the GS's state when the recording began (Gs::saveState, its length first as
// 8 bytes), then each input as its kind (1 byte), address (4), value (8), data words (4)
// and the words (8 each), all little-endian.
#pragma once

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/gs/gs.h"

namespace console::gs::recording {

struct Input {
  Gs::Input kind;
  u32 address;
  u64 value;
  std::vector<u64> data;
};

struct Recording {
  std::vector<u8> state;
  std::vector<Input> inputs;
};

inline constexpr char kMagic[8] = {'T', 'Z', 'G', 'S', 'R', 'E', 'C', '1'};

// False (with why) for a file that is not a whole recording.
inline bool read(const std::string& path, Recording& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t at = 0;
  auto take = [&](void* to, std::size_t n) {
    if (bytes.size() - at < n) return false;
    if (n) std::memcpy(to, bytes.data() + at, n);
    at += n;
    return true;
  };
  char magic[8];
  u64 stateSize = 0;
  if (!take(magic, 8) || std::memcmp(magic, kMagic, 8) != 0 || !take(&stateSize, 8) || bytes.size() - at < stateSize) {
    why = path + " is not a GS recording";
    return false;
  }
  out.state.assign(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + stateSize));
  at += stateSize;
  while (at < bytes.size()) {
    Input i;
    u8 kind = 0;
    u32 words = 0;
    if (!take(&kind, 1) || kind > 3 || !take(&i.address, 4) || !take(&i.value, 8) || !take(&words, 4) ||
        (bytes.size() - at) / 8 < words) {
      why = path + " ends inside an input";
      return false;
    }
    i.kind = static_cast<Gs::Input>(kind);
    i.data.resize(words);
    take(i.data.data(), std::size_t{words} * 8);
    out.inputs.push_back(std::move(i));
  }
  return true;
}

inline void append(std::vector<u8>& out, Gs::Input kind, u32 address, u64 value, const u64* data, u32 words) {
  const std::size_t at = out.size();
  out.resize(at + 1 + 4 + 8 + 4 + std::size_t{words} * 8);
  u8* p = out.data() + at;
  *p++ = static_cast<u8>(kind);
  std::memcpy(p, &address, 4);
  std::memcpy(p + 4, &value, 8);
  std::memcpy(p + 12, &words, 4);
  if (words) std::memcpy(p + 16, data, std::size_t{words} * 8);
}

}  // namespace console::gs::recording
