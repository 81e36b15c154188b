// A server record for the game-state modules' handlers, built field by field: exactly `size`
// bytes (a multiple of 4), so that a read past its end is seen by the address sanitizer; its
// hand-over to the handler a module registered, and the requests the modules queued with the
// checks the module tests make of them.
#pragma once

#include <algorithm>
#include <cstring>
#include <sstream>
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

// A request as the queue handed it out: its command, its length in bytes (4 x Size2) and its
// bytes, header included.
struct Sent {
  unsigned command = 0;
  unsigned size = 0;
  std::vector<u8> bytes;
  unsigned u8at(unsigned off) const { return bytes.at(off); }
  unsigned u16at(unsigned off) const {
    (void)bytes.at(off + 1);
    return le::load16(bytes.data() + off);
  }
  u32 u32at(unsigned off) const {
    (void)bytes.at(off + 3);
    return le::load32(bytes.data() + off);
  }
  // The text at `off`: up to its NUL, at most `max` bytes, never past the record.
  std::string text(unsigned off, unsigned max) const {
    const char* b = reinterpret_cast<const char*>(bytes.data()) + off;
    return std::string(b, strnlen(b, std::min<std::size_t>(max, bytes.size() - std::min<std::size_t>(off, bytes.size()))));
  }
  // The bytes after the header.
  std::vector<u8> data() const { return std::vector<u8>(bytes.begin() + std::min<std::size_t>(4, bytes.size()), bytes.end()); }
};

// The requests committed since the last call, oldest first, with their commands and lengths.
inline std::vector<Sent> requests() {
  std::vector<Sent> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& g, void* user) {
        static_cast<std::vector<Sent>*>(user)->push_back({g.ID(), g.Size(), std::vector<u8>(g.bytes(), g.bytes() + g.Size())});
      },
      &out);
  return out;
}

// Exactly one request, of `command` and `size` bytes.
inline ::testing::AssertionResult oneRequest(const std::vector<Sent>& s, unsigned command, unsigned size) {
  if (s.size() != 1) return ::testing::AssertionFailure() << s.size() << " requests, not one";
  if (s[0].command != command) return ::testing::AssertionFailure() << "command " << s[0].command << ", not " << command;
  if (s[0].size != size) return ::testing::AssertionFailure() << s[0].size << " bytes, not " << size;
  return ::testing::AssertionSuccess();
}

// The requests in order, each of its command and carrying its data after the header.
struct Want {
  unsigned command;
  std::vector<u8> data;
};
inline ::testing::AssertionResult requestsCarry(const std::vector<Sent>& s, const std::vector<Want>& want) {
  if (s.size() != want.size()) return ::testing::AssertionFailure() << s.size() << " requests, not " << want.size();
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i].command != want[i].command)
      return ::testing::AssertionFailure() << "request " << i << ": command " << s[i].command << ", not " << want[i].command;
    if (s[i].data() != want[i].data) {
      std::ostringstream o;
      for (u8 b : s[i].data()) o << ' ' << static_cast<int>(b);
      return ::testing::AssertionFailure() << "request " << i << " (command " << s[i].command << ") carries" << o.str();
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace gctest
