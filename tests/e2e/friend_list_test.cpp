// The friend list in the running program: with the sample account's 45 friends playing, a typed
// "/friendlist" opens the list of the online group (its picture: a friend on the second world
// first, with the world's name); OK on the online group's head hides its friends, which shows the
// other groups (offline, automatic reply, not confirmed, blocked; their picture). The network
// status window opened on the switch to play.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_friend {

TEST(FriendList, TypedFriendOpensTheListOfThePlayingFriends) {
  const int open = 420, shot = open + 60, hide = shot + 20, groups = hide + 40;
  const std::string typed = "typed-lines = " + e2e::zoneAt(open) + " /friendlist\n";
  mkdata::Options friends;
  friends.playingFriends = true;
  const e2e::SampleRun r = e2e::runSample("e2e_friend_list", "at " + e2e::zoneAt(hide) + " tap cross\n", typed,
                                          e2e::kZoneField + groups + 10, e2e::zoneAt(shot) + "," + e2e::zoneAt(groups), {},
                                          false, friends);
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
  const e2e::Shot hidden = e2e::readShot(r.dir / "shots", e2e::kZoneField + groups, r.log);
  ASSERT_TRUE(hidden.image.valid());
  e2e::expectGolden(hidden, "friend_list_groups.png");
}

}  // namespace e2e_friend
