// The sample zone's exchanges with server characters from 40 s after the log-in (docs/zone-peer.md,
// "The sample"): when they begin on the stepped clock, and the typed line that targets one.
#pragma once

#include <string>

#include "tests/e2e/sample_timing.h"

namespace e2e {

// The courier, the clerk and the porter stand from 40 s after the log-in, which is about
// 2,430 fields into the zone; a field after that, the target.
inline constexpr int kExchanges = 2480;

// The typed line that targets a character by its unique number.
inline std::string targetLine(int field, unsigned uniqueNo) {
  return "typed-lines = " + zoneAt(field) + " /target " + std::to_string(uniqueNo) + "\n";
}

}  // namespace e2e
