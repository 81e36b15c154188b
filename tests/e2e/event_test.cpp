// Event scripts in the running program: ten seconds after the log-in the sample's event starts
// with the scripts of event data file 5821; the zone session's step runs them once a frame.
// The walker's script walks between its two points and asks the keeper's script to count in
// zone work 20, which the once-a-second "event:" notes show. A damaged or missing event data
// file is named in the log and makes no scripts; the game goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"

namespace e2e_event {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// One "event: Walker at X Y Z, zone work 20 = N, warnings W" note.
struct Note {
  float x, y, z;
  int work;
  unsigned warnings;
};

std::vector<Note> notesOf(const std::string& log) {
  std::vector<Note> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    Note n{};
    const std::size_t at = line.find("event: Walker at ");
    if (at == std::string::npos) continue;
    if (std::sscanf(line.c_str() + at, "event: Walker at %f %f %f, zone work 20 = %d, warnings %u", &n.x, &n.y, &n.z,
                    &n.work, &n.warnings) == 5)
      out.push_back(n);
  }
  return out;
}

// How many "own:" notes (one a second from the log-in) come before `text` in the log.
int ownNotesBefore(const std::string& log, const std::string& text) {
  const std::size_t end = log.find(text);
  int n = 0;
  for (std::size_t at = log.find("own: "); at != std::string::npos && at < end; at = log.find("own: ", at + 1)) ++n;
  return n;
}

TEST(SampleEvent, TheWalkersScriptMovesBetweenItsPointsAndItsRequestsCount) {
  const e2e::SampleRun r = e2e::runSample("e2e_event", "", "", 1500, 0);
  ASSERT_NE(r.log.find("sample event: file 5821, 2 blocks, 2 scripts"), std::string::npos) << r.log.substr(0, 4000);
  // Nothing of the event before ten seconds after the log-in (the pictures of fields 250 to
  // 600 are those of the sample without it).
  EXPECT_GE(ownNotesBefore(r.log, "sample event:"), 9);

  const std::vector<Note> notes = notesOf(r.log);
  ASSERT_GE(notes.size(), 8u) << r.log.substr(r.log.find("sample event:"));
  float lo = notes[0].x, hi = notes[0].x;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    SCOPED_TRACE(i);
    const Note& n = notes[i];
    lo = std::min(lo, n.x);
    hi = std::max(hi, n.x);
    // Along the line z = -8 between x 10 and 22, on the ground.
    EXPECT_GE(n.x, 10.0f - 0.01f);
    EXPECT_LE(n.x, 22.0f + 0.01f);
    EXPECT_NEAR(n.z, -8.0f, 0.01f);
    EXPECT_NEAR(n.y, 0.0f, 0.5f);
    EXPECT_EQ(n.warnings, 0u) << "a script gave a warning";
    if (i) {
      EXPECT_GE(n.work, notes[i - 1].work);
    }
  }
  // It reached both ends and turned back (x rose, then fell).
  EXPECT_LT(lo, 12.0f);
  EXPECT_GT(hi, 20.0f);
  bool turned = false;
  for (std::size_t i = 2; i < notes.size(); ++i)
    turned = turned || (notes[i - 1].x > notes[i - 2].x && notes[i].x < notes[i - 1].x);
  EXPECT_TRUE(turned);
  // Each arrival asks the keeper once: two counts by the walk back to the start.
  EXPECT_GE(notes.back().work, 2);
  EXPECT_LE(notes.back().work, 4);

  // The player's character is not moved by the scripts: it stands where it started.
  const std::vector<e2e::OwnLine> own = e2e::ownLines(r.log);
  ASSERT_FALSE(own.empty());
  for (const e2e::OwnLine& o : own) {
    EXPECT_FLOAT_EQ(o.x, own.front().x);
    EXPECT_FLOAT_EQ(o.z, own.front().z);
  }
}

Bytes readBytes(const fs::path& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Writes the sample installation with every copy of the event data file replaced by `bytes`
// (removed when `remove`), runs 900 stepped fields and returns the log.
std::string runWithEventFile(const std::string& name, const Bytes& bytes, bool remove) {
  const fs::path dir = testtemp::path("e2e_event_" + name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const Bytes whole = mkdata::sampleEventFile();
  std::vector<fs::path> copies;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.file_size() == whole.size() && readBytes(entry.path()) == whole)
      copies.push_back(entry.path());
  EXPECT_FALSE(copies.empty());
  for (const fs::path& p : copies) {
    if (remove)
      fs::remove(p);
    else
      std::ofstream(p, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const e2e::Outcome o = e2e::runProgram({"--root", root.string(), "--clock", "stepped", "--headless", "--settings",
                                          (root / mkdata::kSettingsFile).string(), "--log", (dir / "log.txt").string(),
                                          "--frames", "900"});
  EXPECT_EQ(o.status, 0) << o.output;
  std::ifstream f(dir / "log.txt");
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(SampleEvent, ABadEventFileIsNamedAndMakesNoScripts) {
  Bytes truncated = mkdata::sampleEventFile();
  ASSERT_GT(truncated.size(), 40u);
  truncated.resize(40);  // the size table promises more than the file holds
  const struct {
    const char* name;
    Bytes bytes;
    bool remove;
    const char* note;
  } cases[] = {
      {"truncated", truncated, false, "sample event: file 5821 (40 bytes) is not an event data file: no scripts"},
      {"missing", {}, true, "sample event: file 5821 is missing or empty: no scripts"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runWithEventFile(c.name, c.bytes, c.remove);
    EXPECT_NE(log.find(c.note), std::string::npos) << log.substr(log.find("zone:"));
    EXPECT_EQ(log.find("event: Walker"), std::string::npos);
    // The game goes on: the own character's notes continue after the refusal.
    EXPECT_NE(log.find("own: ", log.find("sample event:")), std::string::npos);
  }
}

}  // namespace e2e_event
