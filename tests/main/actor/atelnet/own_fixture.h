// The own character's buffer in the table and a send queue without a server, for the tests of
// the own status, the scenario records, the knock-out block and fishing: a record builder and
// the requests queued since the last look.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"

namespace owntest {

namespace le = console::le;

constexpr u16 kOwnIndex = 0x2A5;
constexpr u32 kOwnUnique = 0x00012345;

// A server record of `size` bytes (header included), zeros elsewhere.
struct Rec {
  explicit Rec(unsigned size) : bytes(GP_GAME::kSizeMax, 0) { game()->SetSize2(size / 4); }
  GP_GAME* game() { return GP_GAME::at(bytes.data()); }
  u8* at(unsigned off) { return bytes.data() + off; }
  Rec& u8at(unsigned off, u8 v) { bytes[off] = v; return *this; }
  Rec& u16at(unsigned off, u16 v) { le::store16(at(off), v); return *this; }
  Rec& u32at(unsigned off, u32 v) { le::store32(at(off), v); return *this; }
  std::vector<u8> bytes;
};

// One request as it left: its command, its committed length and its bytes.
struct Sent {
  unsigned command;
  unsigned size;
  std::vector<u8> bytes;
  u32 u32at(unsigned off) const { return le::load32(bytes.data() + off); }
  u16 u16at(unsigned off) const { return le::load16(bytes.data() + off); }
};

// The own buffer at kOwnIndex with kOwnUnique (made with `new`, the table's way), the queue of
// `slots` slots; both gone afterwards. The network clock stands at 0 meanwhile (a request's
// interval starts only on a clock past 0) and is put back at the end.
struct OwnWorld {
  windowstest::WindowHooks windows;
  explicit OwnWorld(int slots = 8) {
    TimeSys = {};
    gtime = 0;
    gcZoneSendQueOpen(slots);
    own = new VmAtelBuff;
    own->id.GuideNo = kOwnIndex;
    own->id.UniqueNo = kOwnUnique;
    ActerBuffPtr[kOwnIndex] = own;
    LoginActIndex = kOwnIndex;
  }
  ~OwnWorld() {
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    LoginActIndex = 0;
    gcZoneSendQueClose();
    TimeSys = savedClock;
    gtime = savedOffset;
  }
  // The requests committed since the last call, oldest first.
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          static_cast<std::vector<Sent>*>(user)->push_back({g.ID(), g.Size(), {g.bytes(), g.bytes() + g.Size()}});
        },
        &out);
    return out;
  }
  // The command's one-second interval has just begun: a request with keys 0, 0 is refused.
  void throttle(unsigned command) { pGlobalNowZone->SendCommandTime[command] = ntTimeGet() + 1; }
  // Every slot of the queue handed out and committed (the rest of the test finds none free).
  void fillQueue() {
    for (unsigned key = 1;; ++key) {
      GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_DEBUG, key, key);
      if (!g) return;
      gcZoneSendQueSet(g, 4, 0);
    }
  }
  // The requests of `command` committed since the last look (the others are dropped).
  std::vector<Sent> sentOf(unsigned command) {
    std::vector<Sent> out;
    for (Sent& s : sent())
      if (s.command == command) out.push_back(std::move(s));
    return out;
  }
  VmAtelBuff* own = nullptr;
  const NT_TIME_SYS savedClock = TimeSys;
  const s32 savedOffset = gtime;
};

}  // namespace owntest
