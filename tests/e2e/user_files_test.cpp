// The character's user files in the running program against the peers playing the whole sample
// scenario: leaving the world writes every registered file and the item containers' tables with
// valid digests in the selected character's directory; the next run on the same root loads
// them (a file it loads it saves back unchanged), and a hand-altered "acq.dat" is refused with
// the checksum warning and saved back cleared. The directory then packs into a backup archive
// and restores byte for byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "main/text/ro_zip.h"
#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/datapack/user_files.h"
#include "tools/mkdata/sample.h"

namespace e2e_user_files {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Owner {
  const char* name;
  std::uint32_t version;
  std::size_t body;
};
const Owner kOwners[] = {{"acq.dat", 1, 128}, {"is.dat", 0x237C0208, 9084}, {"bs.dat", 0x237C0208, 9084}};

// The one directory holding "acq.dat" below the root.
fs::path userDirectory(const fs::path& root) {
  fs::path found;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == "acq.dat") {
      EXPECT_TRUE(found.empty()) << "two user directories: " << found << " and " << e.path().parent_path();
      found = e.path().parent_path();
    }
  return found;
}

void write(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A user file's body when the file is as the format says (its version, zero reserved bytes, the
// digest of the body); empty otherwise.
Bytes validBody(const Bytes& file, const Owner& o) {
  if (file.size() != 24 + o.body) return {};
  Bytes body(file.begin() + 24, file.end());
  return datapack::userFile(o.version, body) == file ? body : Bytes{};
}

e2e::Outcome runWhole(const fs::path& dir, const fs::path& root, const char* log) {
  return e2e::runOnSample(root, {"--log", (dir / log).string(), "--frames", e2e::zoneAt(760)}, dir / "transcript.txt",
                          e2e::ZoneScript::whole);
}

TEST(UserFiles, LeavingTheWorldSavesThemAndTheNextRunLoadsThem) {
  const fs::path dir = testtemp::path("e2e_user_files");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;

  // The first run: nothing to load, every file written on the way out.
  e2e::Outcome o = runWhole(dir, root, "log1.txt");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log1 = e2e::readText(dir / "log1.txt");
  ASSERT_NE(log1.find("step: zone end"), std::string::npos) << log1.substr(0, 4000);
  const fs::path user = userDirectory(root);
  ASSERT_FALSE(user.empty()) << "no acq.dat below the root";
  EXPECT_NE(user.filename().string().find_first_not_of("0123456789abcdef"), 0u) << user;
  for (const Owner& w : kOwners) {
    SCOPED_TRACE(w.name);
    const Bytes body = validBody(e2e::readFileBytes(user / w.name), w);
    ASSERT_EQ(body.size(), w.body) << "written with a valid digest";
    // The sample's tell partners were loaded and are saved back; the containers hold their lists.
    if (std::string(w.name) == "acq.dat") {
      EXPECT_EQ(body, mkdata::sampleTellPartners());
    } else {
      EXPECT_NE(body, Bytes(w.body, 0));
    }
  }
  EXPECT_EQ(log1.find("Checksum does not match"), std::string::npos);

  // The second run: the inventory's table of the first loads and, the items unchanged, is saved
  // back as it was; an acq.dat altered by hand is refused, cleared and saved back empty.
  const Bytes table = validBody(e2e::readFileBytes(user / "is.dat"), kOwners[1]);
  Bytes names(128, 0);
  std::memcpy(names.data(), "Walker01", 8);
  Bytes altered = datapack::userFile(1, names);
  altered[24 + 3] ^= 0x20;
  write(user / "acq.dat", altered);
  o = runWhole(dir, root, "log2.txt");
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log2 = e2e::readText(dir / "log2.txt");
  const std::size_t warning = log2.find("Checksum does not match. Clearing.");
  EXPECT_NE(warning, std::string::npos) << log2.substr(0, 6000);
  EXPECT_EQ(validBody(e2e::readFileBytes(user / "is.dat"), kOwners[1]), table) << "loaded and saved back";
  EXPECT_EQ(validBody(e2e::readFileBytes(user / "acq.dat"), kOwners[0]), Bytes(128, 0)) << "cleared and saved";

  // The directory into a backup archive and back, byte for byte.
  std::map<std::string, Bytes> files;
  for (const auto& e : fs::directory_iterator(user))
    if (e.is_regular_file()) files[e.path().filename().string()] = e2e::readFileBytes(e.path());
  ASSERT_GE(files.size(), 3u);
  std::vector<char> mem(256 * 1024);
  RoZip zip;
  zip.Open(mem.data(), static_cast<int>(mem.size()));
  for (const auto& [name, bytes] : files)
    EXPECT_EQ(zip.Set(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()), 1021550403, name.c_str()),
              static_cast<int>(bytes.size()));
  zip.Close();
  const fs::path restored = dir / "restored";
  fs::create_directories(restored);
  RoZip back;
  back.Open(mem.data(), static_cast<int>(mem.size()), zip.m_size);
  ASSERT_EQ(back.m_count, static_cast<int>(files.size()));
  for (int i = 0; i < back.m_count; ++i) {
    char name[128];
    const int size = back.Get(nullptr, 0, i, name, sizeof name);
    Bytes data(static_cast<std::size_t>(size) + 1);
    ASSERT_EQ(back.Get(reinterpret_cast<char*>(data.data()), size, i, name, sizeof name), size) << name;
    data.resize(static_cast<std::size_t>(size));
    write(restored / name, data);
  }
  for (const auto& [name, bytes] : files) EXPECT_TRUE(e2e::readFileBytes(restored / name) == bytes) << name;
}

}  // namespace e2e_user_files
