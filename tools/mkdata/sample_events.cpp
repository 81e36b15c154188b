// The sample's event data file: the scripts of event 1 for the two characters without actors
// that the zone-session stand-in adds ten seconds after the log-in (docs/event-scripts.md).
#include <string>
#include <vector>

#include "tools/datapack/eventasm.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// The walker: from its place (10, -8) it walks to (22, -8) and back for ever; at each end it
// asks the keeper to count and rests half a second.
constexpr const char* kWalker = R"(
.entry 0                    ; the start: nothing to prepare
        END
.entry 1                    ; the sample's event
walk:   MOVE #22000, #-8000, #0     ; x, z, y in thousandths
        REQ 32, 0x01000101, 2       ; the keeper's entry 2
        WAIT #30
        MOVE #10000, #-8000, #0
        REQ 32, 0x01000101, 2
        WAIT #30
        JUMP walk
)";

// The keeper: no work of its own; its entry 2, run when the walker asks, counts in zone work 20.
constexpr const char* kKeeper = R"(
.entry 0
        END
.entry default              ; every event: its slots wait for requests
        END
.entry 65535                ; never started, only requested
        INC Z20
        WAIT #10
        END
)";

}  // namespace

Bytes sampleEventFile(std::string* error) {
  const struct {
    const char* name;
    const char* source;
    std::uint32_t owner;
  } scripts[] = {{"walker", kWalker, kSampleWalkerId}, {"keeper", kKeeper, kSampleKeeperId}};
  std::vector<Bytes> blocks;
  for (const auto& s : scripts) {
    const datapack::EventAsmResult r = datapack::assembleEvent(s.source, s.owner);
    if (!r.ok()) {
      if (error && error->empty()) *error = std::string("event script ") + s.name + ":\n" + r.errorText();
      return {};
    }
    blocks.push_back(r.block);
  }
  return datapack::writeEventFile(blocks);
}

}  // namespace mkdata
