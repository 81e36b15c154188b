// Runs the program on the sample installation with an input script and reads back its log,
// and parses the own character's once-a-second "own:" notes from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/peers.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e {

inline std::string readText(const std::filesystem::path& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

inline std::vector<std::uint8_t> readFileBytes(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

struct SampleRun {
  std::filesystem::path dir;
  std::string log;
};

// Writes the sample installation, the settings with `extra_settings` added and the input
// script (after the lobby's answers, lobbyScript), runs the program on the stepped clock for `frames` fields (screenshots of the
// fields `shots`, a comma-separated list, into dir/shots when not empty) and reads its log.
// With `again`, the run is one more on the installation an earlier run of `name` left (its
// settings as they were), so what the program wrote there stays. `zoneExtra` follows the
// staying zone scenario's lines.
inline SampleRun runSample(const char* name, const std::string& script, const std::string& extra_settings,
                           int frames, const std::string& shots, const std::vector<std::string>& peerArgs = {},
                           bool again = false, const mkdata::Options& options = {},
                           const std::string& zoneExtra = {}) {
  namespace fs = std::filesystem;
  SampleRun r;
  r.dir = testtemp::path(name);
  const fs::path root = r.dir / "root";
  if (!again) {
    fs::remove_all(r.dir);
    std::string error;
    EXPECT_TRUE(mkdata::writeInstallation(root, options, &error)) << error;
    std::ofstream settings(root / mkdata::kSettingsFile, std::ios::app);
    settings << extra_settings;
  }
  {
    std::ofstream input(r.dir / "input.txt");
    input << lobbyScript(extra_settings.find("language = japanese") != std::string::npos) << script;
  }
  std::vector<std::string> args = {"--log", (r.dir / "log.txt").string(), "--input", (r.dir / "input.txt").string()};
  args.insert(args.end(), {"--frames", std::to_string(frames)});
  if (!shots.empty()) args.insert(args.end(), {"--screenshots", (r.dir / "shots").string(), "--shots", shots});
  const Outcome o = runOnSample(root, args, r.dir / "transcript.txt", ZoneScript::stay, zoneExtra, peerArgs);
  EXPECT_EQ(o.status, 0) << o.output;
  r.log = readText(r.dir / "log.txt");
  return r;
}

// The same with one screenshot, of field `shot` when not 0.
inline SampleRun runSample(const char* name, const std::string& script, const std::string& extra_settings,
                           int frames, int shot) {
  return runSample(name, script, extra_settings, frames, shot ? std::to_string(shot) : std::string());
}

// Replaces every copy in the installation at `root` of the file whose bytes are `original`
// (a game data file stands in several devices' trees) by `bytes`, or removes it when `bytes` is
// null; how many copies there were.
inline int replaceSampleFile(const std::filesystem::path& root, const std::vector<std::uint8_t>& original,
                             const std::vector<std::uint8_t>* bytes) {
  namespace fs = std::filesystem;
  std::vector<fs::path> copies;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file() && entry.file_size() == original.size() && readFileBytes(entry.path()) == original)
      copies.push_back(entry.path());
  for (const fs::path& p : copies) {
    if (!bytes) {
      fs::remove(p);
    } else {
      std::ofstream(p, std::ios::binary | std::ios::trunc)
          .write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    }
  }
  return static_cast<int>(copies.size());
}

// One "own: X Y Z dir D touch T" note: the own character's feet, facing and floor contact.
struct OwnLine {
  float x, y, z, dir;
  int touch;
};

inline std::vector<OwnLine> ownLines(const std::string& log) {
  std::vector<OwnLine> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    OwnLine w{};
    const std::size_t at = line.find("own: ");
    if (at == std::string::npos) continue;
    if (std::sscanf(line.c_str() + at, "own: %f %f %f dir %f touch %d", &w.x, &w.y, &w.z, &w.dir, &w.touch) == 5)
      out.push_back(w);
  }
  return out;
}

}  // namespace e2e
