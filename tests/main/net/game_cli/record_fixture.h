// A server record for the game-state modules' handlers, built field by field: exactly `size`
// bytes (a multiple of 4), so that a read past its end is seen by the address sanitizer.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/game_prot.h"

namespace gctest {

struct Rec {
  Rec(unsigned id, unsigned size) : bytes(size, 0) {
    le::store16(bytes.data(), static_cast<u16>((id & 0x1FF) | ((size / 4) << 9)));
  }
  Rec& u8at(unsigned off, u8 v) {
    bytes.at(off) = v;
    return *this;
  }
  Rec& u16at(unsigned off, u16 v) {
    (void)bytes.at(off + 1);
    le::store16(bytes.data() + off, v);
    return *this;
  }
  Rec& u32at(unsigned off, u32 v) {
    (void)bytes.at(off + 3);
    le::store32(bytes.data() + off, v);
    return *this;
  }
  Rec& f32at(unsigned off, float v) {
    (void)bytes.at(off + 3);
    le::storeF32(bytes.data() + off, v);
    return *this;
  }
  // The text's bytes from `off`, without a terminator.
  Rec& text(unsigned off, const std::string& s) {
    if (s.empty()) return *this;
    (void)bytes.at(off + s.size() - 1);
    std::memcpy(bytes.data() + off, s.data(), s.size());
    return *this;
  }
  // The record cut to its first `size` bytes (whole words), its header saying so.
  Rec& cut(unsigned size) {
    bytes.resize(size);
    le::store16(bytes.data(), static_cast<u16>((le::load16(bytes.data()) & 0x1FF) | ((size / 4) << 9)));
    return *this;
  }
  GP_GAME* game() { return GP_GAME::at(bytes.data()); }
  std::vector<u8> bytes;
};

}  // namespace gctest
