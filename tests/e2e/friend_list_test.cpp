// The friend list in the running program: with the sample account's 45 friends playing, a typed
// "/friendlist" opens the list of the online group (its picture); the network status window opened
// on the switch to play.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_friend {

TEST(FriendList, TypedFriendOpensTheListOfThePlayingFriends) {
  const int open = 420, shot = open + 60;
  const std::string typed = "typed-lines = " + e2e::zoneAt(open) + " /friendlist\n";
  mkdata::Options friends;
  friends.playingFriends = true;
  const e2e::SampleRun r = e2e::runSample("e2e_friend_list", "", typed, e2e::kZoneField + shot + 10,
                                          std::to_string(e2e::kZoneField + shot), {}, false, friends);
  EXPECT_NE(r.log.find("window open: menu    netstat "), std::string::npos) << r.log.substr(0, 4000);
  EXPECT_NE(r.log.find("window open: menu    friend  "), std::string::npos) << [&] {
    std::string out;
    std::size_t from = 0;
    while (from < r.log.size()) {
      std::size_t end = r.log.find('\n', from);
      if (end == std::string::npos) end = r.log.size();
      const std::string line = r.log.substr(from, end - from);
      if ((line.find("friend") != std::string::npos || line.find("window") != std::string::npos) && line.find("step:") == std::string::npos) out += line + "\n";
      from = end + 1;
    }
    return out.substr(0, 6000);
  }();
  const e2e::Shot picture = e2e::readShot(r.dir / "shots", e2e::kZoneField + shot, r.log);
  ASSERT_TRUE(picture.image.valid());
  e2e::expectGolden(picture, "friend_list.png");
}

}  // namespace e2e_friend
