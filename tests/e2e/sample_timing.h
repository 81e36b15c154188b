// When the sample's run reaches its zone, on the stepped clock: the field in which the main
// flow's zone loop begins ("step: zone"), after the boot, the lobby (the patch question
// answered, the log-in, the lobby menu's "play", the selection through the platform), the
// lobby's end and the zone hand-over. Pictures of the zone and input that acts in it are timed
// from this field, so a change in how long the way into the zone takes is one change here
// (Sample.BootsIntoTheGameFlowDrawsItsFramesAndPowersOff checks it).
#pragma once

#include <cstdio>
#include <string>

namespace e2e {

constexpr int kZoneField = 861;

// What a user presses on the way through the lobby (docs/lobby-screens.md): the pad plugged in,
// OK (cross: the sample's language is English) on the patch question, whose cursor starts on
// "no" (the client code stays), and OK on the lobby menu, whose cursor starts on "play". Each
// is pressed twice, 20 fields apart, so that a boot a few fields longer (a test's damaged file)
// still finds its window up; the second press of each falls on a window that takes no keys.
// Then OK on the select screen, whose cursor starts on the first character, and OK on the
// handle-name confirmation (the character plays under the handle name it has).
constexpr int kPatchAnswerField = 90, kLobbyPlayField = 300, kSelectPlayField = 440, kHandleNameField = 580,
              kLobbyRepeat = 20;
// The presses alone, and with the pad plugged in at power-on.
// OK is circle in Japanese.
inline std::string lobbyTaps(bool japanese = false) {
  const std::string ok = japanese ? " tap circle\n" : " tap cross\n";
  std::string s;
  for (int at : {kPatchAnswerField, kLobbyPlayField, kSelectPlayField, kHandleNameField})
    s += "at " + std::to_string(at) + ok + "at " + std::to_string(at + kLobbyRepeat) + ok;
  return s;
}
inline std::string lobbyScript(bool japanese = false) { return "at 0 plug\n" + lobbyTaps(japanese); }

// The zone server's characters (peers/zone/scenarios/sample.zs), in a run that stays in the
// zone: the first reports arrive before the zone loop's first step ends; the character the
// client asked for comes with the answer to its next datagram, about 100 fields into the zone;
// the scripted removal (2.4 s after the log-in) reaches it about 170 fields into the zone. Fields
// well inside those spans: all of them reported, and one of them removed.
constexpr int kAllCharactersAfter = 130;
constexpr int kCharacterRemovedAfter = 250;

// A field `after` fields into the zone, as the input script's text.
inline std::string zoneAt(int after) { return std::to_string(kZoneField + after); }

// The program's screenshot file of a field.
inline std::string shotFile(int field) {
  char name[32];
  std::snprintf(name, sizeof name, "field-%08d.png", field);
  return name;
}

}  // namespace e2e
