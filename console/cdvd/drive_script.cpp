// The disc drive's lines of the input script: discs going in and out, the tray moving.
#include <algorithm>
#include <cctype>
#include <memory>
#include <sstream>

#include "console/cdvd/cdvd.h"
#include "console/ee/ee.h"

namespace console::cdvd {

namespace {

// Turns the script lines of the disc drive into events sorted by field and plays them on the
// kernel's v-sync. parseDriveScript splits each line into lower-case words, keeps the disc and
// tray lines and works out absolute field numbers. playDriveScript hands the list to a v-sync
// handler, which walks it once with a cursor and calls the matching drive function.
std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool fieldNumber(const std::string& w, u64* out) {
  // Eighteen digits are at most 10^18 - 1, which fits a u64, so the sum below cannot overflow.
  if (w.empty() || w.size() > 18) return false;
  u64 v = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<u64>(c - '0');
  }
  *out = v;
  return true;
}

}  // namespace

bool parseDriveScript(const std::string& text, std::vector<DriveScriptEvent>* out, std::string* error) {
  std::vector<DriveScriptEvent> events;
  std::istringstream in(text);
  std::string line;
  u64 previous = 0;
  for (int number = 1; std::getline(in, line); ++number) {
    auto fail = [&](const std::string& why) {
      if (error) *error = "input script line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(lowered(word));
    if (w.size() < 3 || w[0] != "at") continue;
    const bool relative = !w[1].empty() && w[1][0] == '+';
    u64 v = 0;
    const bool fieldOk = fieldNumber(relative ? w[1].substr(1) : w[1], &v);
    // Lines of other devices move previous too, since they are skipped after this: after "at 100
    // pad ...", "at +20 tray open" falls on field 120. A first "+N" counts from 0.
    if (fieldOk) previous = (relative ? previous : 0) + v;
    if (w[2] != "disc" && w[2] != "tray") continue;  // the pad, keyboard and mouse readers' lines
    if (!fieldOk) return fail("bad field");
    DriveScriptEvent e;
    e.field = previous;
    const std::string action = w.size() > 3 ? w[3] : "";
    if (w[2] == "tray") {
      if (action == "open") e.kind = DriveScriptEvent::trayOpen;
      else if (action == "close") e.kind = DriveScriptEvent::trayClose;
      else return fail("tray needs open or close");
      if (w.size() > 4) return fail("tray takes one word");
    } else if (action == "remove") {
      e.kind = DriveScriptEvent::remove;
      if (w.size() > 4) return fail("disc remove takes no more words");
    } else if (action == "insert") {
      e.kind = DriveScriptEvent::insert;
      const std::string type = w.size() > 4 ? w[4] : "dvd";
      if (type == "dvd") e.discType = SCECdPS2DVD;
      else if (type == "cd") e.discType = SCECdPS2CD;
      else return fail("disc insert takes dvd or cd");
      if (w.size() > 5) return fail("disc insert takes one kind");
    } else {
      return fail("disc needs insert or remove");
    }
    events.push_back(e);
  }
  // Events on one field keep their script order, so a remove and then an insert on field 50 play
  // that way round.
  std::stable_sort(events.begin(), events.end(),
                   [](const DriveScriptEvent& a, const DriveScriptEvent& b) { return a.field < b.field; });
  if (out) *out = std::move(events);
  return true;
}

int playDriveScript(std::vector<DriveScriptEvent> events) {
  ee::Kernel* kernel = ee::Kernel::current();
  if (!kernel) return -1;
  auto queue = std::make_shared<std::vector<DriveScriptEvent>>(std::move(events));
  // The list and the cursor are shared, so copies of the handler advance one position and no event
  // plays twice.
  auto next = std::make_shared<std::size_t>(0);
  return kernel->addVSyncHandler([queue, next](u64 field) {
    // The <= also plays events whose field passed before the handler was added.
    while (*next < queue->size() && (*queue)[*next].field <= field) {
      const DriveScriptEvent& e = (*queue)[(*next)++];
      switch (e.kind) {
        case DriveScriptEvent::insert: insertDisc(e.discType); break;
        case DriveScriptEvent::remove: removeDisc(); break;
        case DriveScriptEvent::trayOpen: setTrayOpen(true); break;
        case DriveScriptEvent::trayClose: setTrayOpen(false); break;
      }
    }
  });
}

}  // namespace console::cdvd
