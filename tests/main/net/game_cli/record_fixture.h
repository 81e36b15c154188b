// A server record for the game-state modules' handlers, built field by field: exactly `size`
// bytes (a multiple of 4), so that a read past its end is seen by the address sanitizer; its
// hand-over to the handler a module registered, and the requests the modules queued.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include <gtest/gtest.h>

#include "main/net/game_cli/gc_zone.h"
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

// Hands a record to the handler the module registered for its command in table 2.
inline char feed(Rec r) {
  const unsigned id = r.game()->ID();
  GC_ZONE_RECV_FUNC f = pZoneSys ? pZoneSys->pCommandRunTbl2[id] : nullptr;
  EXPECT_NE(f, nullptr) << "command " << id;
  return f ? f(pGlobalNowZone, nullptr, r.game()) : 0;
}

// The requests queued since the last call, each as the bytes of its length.
inline std::vector<std::vector<u8>> sent() {
  std::vector<std::vector<u8>> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& g, void* user) {
        static_cast<std::vector<std::vector<u8>>*>(user)->emplace_back(g.bytes(), g.bytes() + g.Size());
      },
      &out);
  return out;
}

}  // namespace gctest
