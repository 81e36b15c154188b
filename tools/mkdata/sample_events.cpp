// The sample's opening event (event 1): the guide's script, its messages in both languages,
// the zone weather tables the scripts may read, and the compass and weather names of the
// message decoder (docs/event-scripts.md, docs/message-tables.md).
#include <string>
#include <vector>

#include "tools/datapack/eventasm.h"
#include "tools/datapack/message_table.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// The guide greets the player, lets the map's sparkle burst play on the player, walks three
// units along x and ends the event with its new x (in thousandths) as the result; asked again
// by the server (parameter 1), it turns to the player and says a word; with parameter 2 it
// tells three things, a page each, and ends the event once the player has read them; with
// parameter 3 it asks for the password (the password window) and ends the event once the server
// has taken it; with parameter 4 it marks its post on the area map of zone 101 (event mark 0,
// at world (18, -8), "Guide's post") and ends the event.
constexpr const char* kGuide = R"(
.entry 65535                ; the start code: nothing to prepare
        END
.entry 0                    ; the opening event (parameter 0)
        TURNTO player
        MESSAGE #0
        WAIT #90
        MAPSCHEDULOR player, player, 'flsh'
        MOVE #19000, #-4000, #0     ; x, z, y in thousandths
        GETPOS self, Z1, Z16, Z17   ; x into the event's result word
        EVENTEND
.entry 1                    ; the guide's word when the server asks for it (parameter 1)
        TURNTO player
        MESSAGE #1
        WAIT #30
        EVENTEND
.entry 2                    ; three pages that the player turns with OK (parameter 2)
        TURNTO player
        MESSAGE #2
        MESWAIT
        EVENTEND
.entry 3                    ; the password (parameter 3)
        TURNTO player
        MESSAGE #3
        OPENPASSWIN
        EVENTEND
.entry 4                    ; the guide's post on the area map (parameter 4)
        SETEVENTMARK #101, #0, #18000, #-8000, "Guide's post"
        EVENTEND
)";

// Message 0: "Welcome, <the player's name>!" (code 0x08 names the player); message 1 the
// guide's word; message 2 three pages, each waiting for OK (0x7F '7' ends a page, 0x7F '1' the
// last); message 3 the guide's question for the password.
const std::vector<std::string> kMessagesEnglish = {
    "Welcome, \x08!", "Mind the crabs on the bank.",
    "Three things to know.\x7F" "7The bank is slippery after rain.\x7F" "7The boat leaves at the bell.\x7F" "1",
    "The password?"};
// "ようこそ、<name>！", "岸のカニに気をつけて。", "みっつ おしえます。" / "きしは すべります。" /
// "ふねは かねで でます。", "あいことばは？"
const std::vector<std::string> kMessagesJapanese = {
    "\x82\xE6\x82\xA4\x82\xB1\x82\xBB\x81\x41\x08\x81\x49",
    "\x8A\xDD\x82\xCC\x83\x4A\x83\x6A\x82\xC9\x8B\x43\x82\xF0\x82\xC2\x82\xAF\x82\xC4\x81\x42",
    "\x82\xDD\x82\xC1\x82\xC2\x81\x40\x82\xA8\x82\xB5\x82\xA6\x82\xDC\x82\xB7\x81\x42\x7F" "7"
    "\x82\xAB\x82\xB5\x82\xCD\x81\x40\x82\xB7\x82\xD7\x82\xE8\x82\xDC\x82\xB7\x81\x42\x7F" "7"
    "\x82\xD3\x82\xCB\x82\xCD\x81\x40\x82\xA9\x82\xCB\x82\xC5\x81\x40\x82\xC5\x82\xDC\x82\xB7\x81\x42\x7F" "1",
    "\x82\xA0\x82\xA2\x82\xB1\x82\xC6\x82\xCE\x82\xCD\x81\x48"};

}  // namespace

Bytes sampleEventFile(std::string* error) {
  const datapack::EventAsmResult r = datapack::assembleEvent(kGuide, kSampleGuideId);
  if (!r.ok()) {
    if (error && error->empty()) *error = "event script guide:\n" + r.errorText();
    return {};
  }
  return datapack::writeEventFile({r.block});
}

// The English file is stored scrambled, the Japanese one plain: the event start reads both forms.
Bytes sampleEventMessages(bool english) {
  return english ? datapack::writeMessageTable(kMessagesEnglish, true) : datapack::writeMessageTable(kMessagesJapanese, false);
}

// Zone weather index (one byte a zone from zone 100 on: its record in the entry file) and the
// entry file (records of 2160 entries of three bytes). The sample has two records; zones 100 to
// 149 use record 0, the others record 1. Entry k of record r holds (r, k mod 256, k / 256).
Bytes sampleWeatherIndex() {
  Bytes b(156, 0);
  for (std::size_t z = 50; z < b.size(); ++z) b[z] = 1;
  return b;
}

Bytes sampleWeatherEntries() {
  constexpr std::size_t kEntries = 2160, kRecords = 2;
  Bytes b(kRecords * kEntries * 3);
  for (std::size_t r = 0; r < kRecords; ++r)
    for (std::size_t k = 0; k < kEntries; ++k) {
      std::uint8_t* e = &b[(r * kEntries + k) * 3];
      e[0] = static_cast<std::uint8_t>(r);
      e[1] = static_cast<std::uint8_t>(k & 0xFF);
      e[2] = static_cast<std::uint8_t>(k >> 8);
    }
  return b;
}

}  // namespace mkdata
