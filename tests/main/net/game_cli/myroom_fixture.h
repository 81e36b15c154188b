// The private room's state for tests of its users: the avatar record in a zone record without
// a server (as the log-in leaves it), and the job-change requests read back from the send queue
// by the protocol's offsets.
#pragma once

#include <utility>
#include <vector>

#include "main/net/game_cli/gc_zone.h"

namespace myroomtest {

// Gives the zone record the avatar record, opening a record without a server when none
// exists; null ends that record, so that there is no avatar record at all.
inline void setRozeva(const GP_MYROOM_ROZEVA* r) {
  if (!r) {
    gcZoneSendQueClose();
    return;
  }
  if (!pGlobalNowZone) gcZoneSendQueOpen(8);
  pGlobalNowZone->GcMyroom.Radoze = *r;
}

// The job-change requests (client command 256: main job at byte 4, support job at 5) queued
// since the last call, oldest first; the other requests are dropped with them.
inline std::vector<std::pair<u8, u8>> jobChanges() {
  std::vector<std::pair<u8, u8>> out;
  gcZoneSendQueFlush(
      [](const GP_GAME& g, void* user) {
        if (g.ID() != 256 || g.Size() < 6) return;
        static_cast<std::vector<std::pair<u8, u8>>*>(user)->emplace_back(g.bytes()[4], g.bytes()[5]);
      },
      &out);
  return out;
}

}  // namespace myroomtest
