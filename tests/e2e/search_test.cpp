// The search service in the running program: at the zone log-in the friend list asks the search
// server for its 45 friends' characters 20, 20 and 5 at a time; a typed "/search LEVEL 1-99 WAR"
// sends a zone search (the current zone: its three warriors); "/away" reaches the platform
// server as the own status. A second run sends and hears the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_search {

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

// What the search and platform servers heard, without the connection numbers' prefixes.
std::vector<std::string> heard(const std::string& transcript) {
  std::vector<std::string> out;
  for (const char* peer : {"search#", "platform#"})
    for (const std::string& l : linesWith(transcript, peer)) out.push_back(l.substr(l.find(' ') + 1));
  return out;
}

std::vector<std::string> runOnce(const char* name) {
  // After the opening event, which the search command waits for.
  const std::string typed = "typed-lines = " + e2e::zoneAt(420) + " /search LEVEL 1-99 WAR;" + e2e::zoneAt(520) +
                            " /away\n";
  mkdata::Options friends;
  friends.playingFriends = true;
  const e2e::SampleRun r = e2e::runSample(name, "", typed, e2e::kZoneField + 600, "", {}, false, friends);
  EXPECT_NE(r.log.find("message [0]: You are away."), std::string::npos);
  return heard(e2e::readText(r.dir / "transcript.txt"));
}

TEST(Search, FriendSweepTypedSearchAndStatusReachTheStandIns) {
  const std::vector<std::string> first = runOnce("e2e_search");
  std::string all;
  for (const std::string& l : first) all += l + "\n";

  std::vector<std::string> queries;
  for (const std::string& l : first)
    if (l.find(" -> hits=") != std::string::npos) queries.push_back(l);
  const std::vector<std::string> want = {
      "id ids=20 -> hits=20", "id ids=20 -> hits=20", "id ids=5 -> hits=5",  // the log-in's friend sweep
      "zone-search name=\"\" zones=1 -> hits=3",                              // the typed search
  };
  EXPECT_EQ(queries, want) << all;

  std::vector<std::string> statuses;
  for (const std::string& l : first)
    if (l.rfind("own status ", 0) == 0) statuses.push_back(l);
  ASSERT_GE(statuses.size(), 2u) << all;
  EXPECT_EQ(statuses[statuses.size() - 2], "own status handle=0 character=0 open=0 online-message=0")
      << "the zone log-in's online after the platform's 1";
  EXPECT_EQ(statuses.back(), "own status handle=0 character=0 open=1 online-message=0") << "\"/away\"";

  EXPECT_EQ(runOnce("e2e_search_again"), first) << "the same run again";
}

}  // namespace e2e_search

namespace e2e_search_windows {

// The search windows in the running program: "/blacklist" opens the (empty) black list; cancel
// closes it; "/search" lists the search server's players of the zone; OK on the first player
// opens the row's option menu, and its tell button puts "/tell NAME " on the chat line.
TEST(SearchWindows, ResultsOptionMenuTellAndBlackList) {
  const int black = 420, search = 520, results = search + 60, option = results + 50, tell = option + 40;
  const std::string typed = "typed-lines = " + e2e::zoneAt(black) + " /blacklist;" + e2e::zoneAt(search) + " /search\n";
  const std::string input = "at " + e2e::zoneAt(black + 60) + " tap circle\n"
                            "at " + e2e::zoneAt(results - 10) + " tap down\n"
                            "at " + e2e::zoneAt(results + 20) + " tap cross\n"
                            "at " + e2e::zoneAt(option + 10) + " tap cross\n";
  const std::vector<int> fields = {e2e::kZoneField + black + 40, e2e::kZoneField + results,
                                   e2e::kZoneField + option, e2e::kZoneField + tell};
  std::string shots;
  for (int f : fields) shots += (shots.empty() ? "" : ",") + std::to_string(f);
  const e2e::SampleRun r = e2e::runSample("e2e_search_windows", input, typed, fields.back() + 10, shots);
  EXPECT_NE(r.log.find("window open: menu    blklist "), std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(r.log.find("window open: menu    scresult"), std::string::npos);
  EXPECT_NE(r.log.find("window open: menu    scoption"), std::string::npos);
  const char* const goldens[] = {"black_list.png", "search_results.png", "search_option.png", "search_tell.png"};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(goldens[i]);
    const e2e::Shot shot = e2e::readShot(r.dir / "shots", fields[i], r.log);
    ASSERT_TRUE(shot.image.valid());
    e2e::expectGolden(shot, goldens[i]);
  }
}

// The main menu's search entry opens the search menu (its picture); its job button opens the job
// menu, whose first button sends a zone search for job 1: the search server hears it.
TEST(SearchWindows, MainMenuSearchByJobReachesTheServer) {
  const int open = 420, shot = open + 200;
  std::string input = "at " + e2e::zoneAt(open) + " tap square\n";
  for (int i = 0; i < 7; ++i) input += "at +20 tap down\n";
  input += "at +20 tap cross\n";  // search: button 8
  input += "at " + e2e::zoneAt(shot + 10) + " tap down\nat +20 tap down\nat +20 tap cross\n";  // job
  input += "at +30 tap cross\n";  // job 1
  const int end = shot + 160;
  const e2e::SampleRun r = e2e::runSample("e2e_search_menu", input, "", e2e::kZoneField + end,
                                          std::to_string(e2e::kZoneField + shot));
  EXPECT_NE(r.log.find("window open: menu    searchma"), std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(r.log.find("window open: menu    searchjo"), std::string::npos);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  EXPECT_NE(transcript.find("zone-search name=\"\" zones=1 -> hits=3"), std::string::npos) << transcript;
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "search_menu.png");
}

}  // namespace e2e_search_windows
