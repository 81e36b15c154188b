// The help desk beside the zone session: a GM notice from the zone peer gathered from its
// fragments and written into the character's "gmNotice.fdt" over a few frames, and the run's
// error file started on the system disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_help_desk {

namespace fs = std::filesystem;

fs::path find(const fs::path& root, const std::string& name) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file() && e.path().filename() == name) return e.path();
  return {};
}

TEST(HelpDeskRun, AGmNoticeFromTheZoneIsWrittenAsTheCharactersNoticeFile) {
  const fs::path dir = testtemp::path("e2e_help_desk");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const std::string extra = "at 1500 gmnotice 7 \"Maintenance at 10:00. Please log out.\" fragments 2\n";
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(300)},
                                          dir / "transcript.txt", e2e::ZoneScript::stay, extra);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  EXPECT_NE(transcript.find("SET_GMMSG msgId=7 seqId=2"), std::string::npos) << transcript.substr(0, 4000);
  const fs::path notice = find(root, "gmNotice.fdt");
  ASSERT_FALSE(notice.empty()) << "no notice file below the root";
  const std::string text = e2e::readText(notice);
  EXPECT_EQ(text,
            "DEF DATASET 2003011701\nDEF SELECTNODE 0\nLABEL \"NOTICE\"\nHEADER \"Maintenance at 10:00. Please log "
            "out.\"\nEND NODE\nEND DATASET\n");
  const std::vector<std::uint8_t> size = e2e::readFileBytes(find(root, "gmNotice.siz"));
  ASSERT_EQ(size.size(), 2u);
  EXPECT_EQ(size[0] | size[1] << 8, static_cast<int>(text.size()));
  EXPECT_FALSE(find(root, "err000.bin").empty()) << "the run's error file";
}

}  // namespace e2e_help_desk
