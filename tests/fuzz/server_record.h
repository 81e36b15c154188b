// A zone server record a fuzz target hands to a handler: its command, a length of up to 65
// words read from the input (at least the dispatcher's least size for the command, as the
// dispatcher passes nothing shorter), and as much of the body as the input has, zeros after;
// and the check of what the handlers queued in answer.
#pragma once

#include <cstring>
#include <memory>

#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "tests/fuzz/fuzz.h"

namespace fuzz {

struct ServerRecord {
  std::unique_ptr<u8[]> bytes;
  GP_GAME* game = nullptr;
};

inline ServerRecord serverRecord(Input& in, unsigned command) {
  unsigned size2 = in.byte() % 66;
  const unsigned least = gpServCommandMinSize(command);
  if (4 * size2 < least) size2 = (least + 3) / 4;
  const unsigned len = 4 * size2;
  ServerRecord r;
  r.bytes = std::make_unique<u8[]>(len);
  std::memset(r.bytes.get(), 0, len);
  const auto body = in.bytes(len - GP_GAME::kHeadSize);
  if (!body.empty()) std::memcpy(r.bytes.get() + GP_GAME::kHeadSize, body.data(), body.size());
  r.game = GP_GAME::at(r.bytes.get());
  r.game->SetID(command);
  r.game->SetSize2(size2);
  return r;
}

// Sends what the zone send queue holds, failing on a request whose command the target does not
// expect (`requestSize` 0) or whose size is not its record's.
inline void checkQueuedRequests(unsigned (*requestSize)(unsigned command)) {
  gcZoneSendQueFlush(
      [](const GP_GAME& r, void* user) {
        const unsigned want = (*static_cast<unsigned (**)(unsigned)>(user))(r.ID());
        if (want == 0) fuzz::fail("a request of command %u", r.ID());
        if (r.Size() != want) fuzz::fail("command %u sent with %u bytes", r.ID(), r.Size());
      },
      &requestSize);
}

}  // namespace fuzz
