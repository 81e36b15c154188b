// The help desk beside the zone session: a GM notice from the zone peer gathered from its
// fragments and written into the character's "gmNotice.fdt" over a few frames, and the run's
// error file started on the system disk.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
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

namespace e2e_help_desk {

// The lines of `text` that hold `what`, in order.
std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
  std::vector<std::string> out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    if (line.find(what) != std::string::npos) out.push_back(line);
    from = end + 1;
  }
  return out;
}

// A run whose platform link drops in the lobby records the error's disposition in "err000.bin";
// the next run on the same installation replays that file into the help desk, and in the zone
// "/helpdesk" opens the help desk: OK on "Report a problem" shows the question page, whose back
// item returns to the first page; then down to "Call a GM", OK, OK on "Call a GM now", and on
// the request's question page OK opens the answer field, the keyboard types the request, OK
// decides it (the cursor moves to the send item) and OK sends. The zone server hears the GM
// parameter request, then the GM call (report type 2, its last record with eos) carrying the
// replayed error and the typed request, and the log shows the player's place in the GM call
// queue. The question page, the GM call's page and the answered request are golden pictures.
TEST(HelpDeskRun, AFaultsErrorIsReplayedAndTheReportWindowSendsAGmCall) {
  const char* name = "e2e_help_desk_report";
  const int open = 420;
  // The settings stay for the second run (the first ends in the lobby).
  const std::string typed = "typed-lines = " + e2e::zoneAt(open) + " /helpdesk\n";
  const e2e::SampleRun faulty =
      e2e::runSample(name, "", typed, e2e::kZoneField + 20, "", {"--fault", "platform:change-status:drop"});
  ASSERT_NE(faulty.log.find("error disposition: 2001\n"), std::string::npos) << faulty.log.substr(0, 4000);
  const fs::path errors = find(faulty.dir / "root", "err000.bin");
  ASSERT_FALSE(errors.empty()) << "no error file after the fault";
  const std::vector<std::uint8_t> bytes = e2e::readFileBytes(errors);
  ASSERT_GE(bytes.size(), 72u);
  bool recorded = false;
  for (std::size_t at = 0; at + 72 <= bytes.size(); at += 72) recorded = recorded || (bytes[at + 4] | bytes[at + 5] << 8) == 2001;
  EXPECT_TRUE(recorded) << "the disposition's code in a 72-byte record";

  constexpr int kQuestion = 100, kPage = 230;  // the two pages' pictures, before their anchors show
  constexpr int kAnswered = 400;                // the request decided, the anchor on send
  std::string keys;
  const auto at = [&](int after, const char* what) { keys += "at " + e2e::zoneAt(open + after) + " tap " + what + "\n"; };
  at(60, "down");    // the first key shows the anchor on the first topic
  at(70, "cross");   // "Report a problem": the question page
  at(110, "up");     // shows the anchor
  at(120, "up");     // exit
  at(130, "up");     // back
  at(140, "cross");  // to the first page again
  at(170, "down");
  at(180, "down");
  at(190, "down");   // "Call a GM"
  at(200, "cross");
  at(240, "cross");  // shows the anchor on "Call a GM now"
  at(250, "cross");  // the request's question page
  at(290, "cross");  // shows the anchor on its answer
  at(300, "cross");  // opens the answer field
  keys += "at " + e2e::zoneAt(open + 305) + " key text \"lost my sword\"\n";
  keys += "at " + e2e::zoneAt(open + 390) + " key press enter\n";  // decides it: the cursor moves to send
  at(410, "cross");  // sends
  const e2e::SampleRun r = e2e::runSample(
      name, keys, "", e2e::kZoneField + open + 460,
      e2e::zoneAt(open + kQuestion) + "," + e2e::zoneAt(open + kPage) + "," + e2e::zoneAt(open + kAnswered), {}, true);
  std::string notes;
  for (const char* what : {"help desk", "typed line", "faqmain", "error disposition", "step: zone"})
    for (const std::string& l : linesWith(r.log, what)) notes += l + "\n";
  EXPECT_NE(r.log.find(" errors of the last run replayed from err000.bin"), std::string::npos) << notes;
  EXPECT_NE(r.log.find("window open: menu    faqmain "), std::string::npos) << notes;
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::vector<std::string> params = linesWith(transcript, "<- FAQ_GMPARAM");
  const std::vector<std::string> calls = linesWith(transcript, "<- FAQ_GMCALL");
  ASSERT_FALSE(params.empty()) << transcript.substr(0, 4000);
  ASSERT_FALSE(calls.empty()) << transcript.substr(0, 4000);
  EXPECT_LT(transcript.find(params.front()), transcript.find(calls.front())) << "the request comes first";
  for (const std::string& c : calls) EXPECT_NE(c.find(" type=2 "), std::string::npos) << c;
  EXPECT_NE(calls.back().find(" eos=1 "), std::string::npos) << calls.back();
  std::string all;
  for (const std::string& c : calls) all += c + "\n";
  EXPECT_NE(all.find("[errors 2001x"), std::string::npos) << "the replayed error goes with the call\n" << all;
  EXPECT_NE(all.find("[attr \"GMREPORT.REQUEST:lost my sword\"]"), std::string::npos) << "the typed request goes with the call\n" << all;
  EXPECT_NE(r.log.find("You are number 1 in the GM call queue."), std::string::npos) << r.log.substr(r.log.size() > 6000 ? r.log.size() - 6000 : 0);
  EXPECT_NE(r.log.find("window close: menu    faqmain "), std::string::npos);
  e2e::expectGolden(e2e::readShot(r.dir / "shots", e2e::kZoneField + open + kQuestion, ""), "help_desk_question.png");
  e2e::expectGolden(e2e::readShot(r.dir / "shots", e2e::kZoneField + open + kPage, ""), "help_desk_gm_call.png");
  e2e::expectGolden(e2e::readShot(r.dir / "shots", e2e::kZoneField + open + kAnswered, ""), "help_desk_gm_request.png");
}

}  // namespace e2e_help_desk

namespace e2e_help_desk {

// With a GM notice from the zone server waiting, "/helpdesk" shows the notice instead of the
// questionnaire: its page has the confirm item, whose OK discards the notice with the
// acknowledgement (its ids left 0) and sends an ordinary report. The notice's page is a golden
// picture.
TEST(HelpDeskRun, AWaitingNoticeIsShownAndItsConfirmAcknowledgesIt) {
  const fs::path dir = testtemp::path("e2e_help_desk_notice");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const int open = 420;
  std::ofstream(root / mkdata::kSettingsFile, std::ios::app) << "typed-lines = " << e2e::zoneAt(open) << " /helpdesk\n";
  std::ofstream(dir / "input.txt") << e2e::lobbyScript() << "at " << e2e::zoneAt(open + 60) << " tap cross\nat "
                                   << e2e::zoneAt(open + 70) << " tap cross\n";
  const std::string extra = "at 1500 gmnotice 7 \"Maintenance at 10:00.\"\n";
  const int shot = e2e::kZoneField + open + 50;
  const e2e::Outcome o = e2e::runOnSample(
      root,
      {"--log", (dir / "log.txt").string(), "--input", (dir / "input.txt").string(), "--frames",
       e2e::zoneAt(open + 100), "--screenshots", (dir / "shots").string(), "--shots", std::to_string(shot)},
      dir / "transcript.txt", e2e::ZoneScript::stay, extra);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  const std::vector<std::string> acks = linesWith(transcript, "<- ACK_GMMSG");
  ASSERT_EQ(acks.size(), 1u) << transcript.substr(0, 4000);
  EXPECT_NE(acks[0].find("msgId=0 seqId=0 seqNum=0"), std::string::npos) << acks[0];
  const std::vector<std::string> calls = linesWith(transcript, "<- FAQ_GMCALL");
  ASSERT_FALSE(calls.empty());
  EXPECT_NE(calls.front().find(" type=1 "), std::string::npos) << calls.front();
  const std::string log = e2e::readText(dir / "log.txt");
  EXPECT_NE(log.find("window close: menu    faqmain "), std::string::npos);
  e2e::expectGolden(e2e::readShot(dir / "shots", shot, ""), "help_desk_notice.png");
}

}  // namespace e2e_help_desk
