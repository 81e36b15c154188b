// When the sample's run reaches its zone, on the stepped clock: the field in which the main
// flow's zone loop begins ("step: zone"), after the boot, the lobby's log-in, list and
// selection through the platform, the lobby's end and the zone hand-over. Pictures of the zone
// and input that acts in it are timed from this field, so a change in how long the way into
// the zone takes is one change here (Sample.BootsIntoTheGameFlowDrawsItsFramesAndPowersOff
// checks it).
#pragma once

#include <cstdio>
#include <string>

namespace e2e {

constexpr int kZoneField = 317;

// A field `after` fields into the zone, as the input script's text.
inline std::string zoneAt(int after) { return std::to_string(kZoneField + after); }

// The program's screenshot file of a field.
inline std::string shotFile(int field) {
  char name[32];
  std::snprintf(name, sizeof name, "field-%08d.png", field);
  return name;
}

}  // namespace e2e
