// Effects in the running program: start-up finds the battle-number schedules of file 27 and
// notes them; with file 27 damaged, it names each schedule it lacks and goes on. The zone
// file's scenery generators run from its opening and keep elements alive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "tests/e2e/peers.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_run.h"
#include "tests/temp_dir.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace e2e_effects {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Writes the sample installation, lets `edit` change it, runs the sample `fields` fields into its zone
// and returns the --log file.
template <typename Edit>
std::string runSample(const std::string& name, int fields, Edit edit) {
  const fs::path dir = testtemp::path("e2e_effects_" + name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  edit(root);
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(fields)});
  EXPECT_EQ(o.status, 0) << o.output;
  return e2e::readText(dir / "log.txt");
}

bool has(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// Puts `bytes` in place of file 27 in every medium (removes it when empty).
void replaceFile27(const fs::path& root, const Bytes& bytes) {
  // The sample's file 27 holds a slide's picture before the schedules.
  const Bytes sample = mkdata::gameFiles({}, nullptr).at(mkdata::kBattleSchedules);
  EXPECT_GT(e2e::replaceSampleFile(root, sample, bytes.empty() ? nullptr : &bytes), 0);
}

constexpr const char* kZoneOpen = "zone: map 1 open (file 101, 1 maps)";

// The whole sample's note is checked on the run of ZoneGeneratorsKeepElementsAlive.
TEST(SampleEffects, StartUpNotesTheBattleNumberSchedulesOfFile27) {
  // File 27 with "damv" alone.
  datapack::ResourceImage damv;
  damv.dir(datapack::resName("btnv"))
      .chunk(datapack::fx::kTypeScheduler, datapack::resName("damv"), datapack::writeScheduler(0, 30, 0, {}))
      .end();
  struct Case {
    const char* name;
    bool replace;
    Bytes file27;
    const char* note;
  } cases[] = {
      {"damaged", true, damv.bytes(), "QeLoadSysResousce: battle-number schedules damv found, curv missing, misv missing"},
      {"missing", true, {}, "QeLoadSysResousce: file 27 did not load: no battle-number schedules"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The zone's map opens before its loop's first field: a few fields into it are enough.
    const std::string log = runSample(c.name, 5, [&](const fs::path& root) {
      if (c.replace) replaceFile27(root, c.file27);
    });
    EXPECT_TRUE(has(log, c.note)) << log;
    // Start-up goes on either way: the game reaches the zone.
    EXPECT_TRUE(has(log, kZoneOpen)) << log;
  }
}

TEST(SampleEffects, ZoneGeneratorsKeepElementsAlive) {
  const std::string log = runSample("zone", 155, [](const fs::path&) {});
  // Start-up of the whole sample notes its three battle-number schedules and reaches the zone.
  EXPECT_TRUE(has(log, "QeLoadSysResousce: battle-number schedules damv found, curv found, misv found")) << log;
  EXPECT_TRUE(has(log, kZoneOpen)) << log;
  // The once-a-second "effects: R running, E elements" notes after the log-in.
  struct Note {
    int running, elements;
  };
  std::vector<Note> notes;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    Note n{};
    const std::size_t at = line.find("effects: ");
    if (at != std::string::npos &&
        std::sscanf(line.c_str() + at, "effects: %d running, %d elements", &n.running, &n.elements) == 2)
      notes.push_back(n);
  }
  ASSERT_GE(notes.size(), 2u) << log;
  // The sparks (two every 5 frames, living 50 to 59) and the ring (one every 30, living 60):
  // both generators run, and once the first lives are full some twenty elements live.
  const Note& last = notes.back();
  EXPECT_GE(last.running, 2) << log;
  EXPECT_GE(last.elements, 15) << log;
  EXPECT_LE(last.elements, 40) << log;
}

}  // namespace e2e_effects
