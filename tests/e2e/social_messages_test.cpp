// Platform messages in the running zone, with the sample account's playing friends: the three
// messages waiting at sign-in arrive once the network status window has woken the message
// service, each requests the message sound, and the window alternates its network and notice
// pictures (both golden); the main menu's friend menu opens the message list (golden), OK on
// its first message reads it into the log window ("From:", "Title:", "Message:"), and the reply
// typed in the answer's compose line reaches the platform, which holds it for the sender; a reply
// the platform refuses writes the failure line.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/e2e/window_notes.h"

namespace e2e_social_messages {

// The fields of the network status window's notes "netstat: WHAT at field N".
std::vector<long> notedFields(const std::string& log, const std::string& what) {
  std::vector<long> out;
  std::istringstream in(log);
  const std::string head = "netstat: " + what + " at field ";
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(head);
    if (at != std::string::npos) out.push_back(std::stol(line.substr(at + head.size())));
  }
  return out;
}

// The picture the window shows at `field`: the last switch noted before it (network at first).
std::string pictureAt(const std::string& log, long field) {
  std::string shown = "network";
  long last = -1;
  for (const char* what : {"notice picture", "network picture"})
    for (long f : notedFields(log, what))
      if (f <= field && f > last) {
        last = f;
        shown = std::string(what).substr(0, std::string(what).find(' '));
      }
  return shown;
}

// The pad's way from the zone to a typed reply: opens the main menu at `menu` fields into the
// zone, goes to its top and down to the friend button, OK; down to the message list, OK; down to
// the first message (below the icon row), OK reads it and opens its answer window, whose first
// button (reply) opens the compose line; the reply is typed and decided.
std::string replyScript(int menu) {
  std::string script = "at " + e2e::zoneAt(menu) + " tap square\n";
  for (int i = 0; i < 3; ++i) script += "at +20 tap up\n";
  for (int i = 0; i < 9; ++i) script += "at +20 tap down\n";
  script += "at +20 tap cross\n"   // the friend menu
            "at +40 tap down\n"
            "at +30 tap cross\n"   // the message list
            "at +60 tap down\n"
            "at +30 tap cross\n"   // read the first message
            "at +60 tap cross\n"   // reply
            "at +40 key text \"See you there\"\n"
            "at +40 key press enter\n";
  return script;
}

TEST(SocialMessages, ArrivalSoundPicturesListReadAndReply) {
  // Before the menu: a notice picture and a network picture of the alternation; the message
  // list's picture with its cursor on the first message.
  const int network = 365, notice = 273, menu = 400, list = 789;
  mkdata::Options friends;
  friends.playingFriends = true;
  const std::string shots = e2e::zoneAt(notice) + "," + e2e::zoneAt(network) + "," + e2e::zoneAt(list);
  const e2e::SampleRun r =
      e2e::runSample("e2e_social_messages", replyScript(menu), "", e2e::kZoneField + 1200, shots, {}, false, friends);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::size_t zone = r.log.find("step: zone");
  ASSERT_NE(zone, std::string::npos) << r.log.substr(0, 4000);

  // The three messages arrive in the zone, each raising the unread count with the sound (the
  // message ring is on in the sample settings); the mail waiting at sign-in sounds too.
  for (const char* sound : {"message sound (mail 1)", "message sound (messages 1)", "message sound (messages 2)",
                            "message sound (messages 3)"})
    EXPECT_NE(r.log.find(std::string("netstat: ") + sound, zone), std::string::npos) << sound;
  EXPECT_EQ(r.log.find("netstat: message sound (messages 4)"), std::string::npos) << "one sound a rise";
  // The pictures alternate: 60 fields of notices after 120 of the network.
  const std::vector<long> notices = notedFields(r.log, "notice picture"), networks = notedFields(r.log, "network picture");
  ASSERT_GE(notices.size(), 2u) << e2e::windowNotes(r.log);
  ASSERT_GE(networks.size(), 2u);
  EXPECT_EQ(networks[0] - notices[0], 62) << "the notice picture's 60 fields";
  EXPECT_EQ(notices[1] - networks[0], 122) << "the network picture's 120 fields";
  ASSERT_EQ(pictureAt(r.log, std::stol(e2e::zoneAt(notice))), "notice") << "the notice shot's field";
  ASSERT_EQ(pictureAt(r.log, std::stol(e2e::zoneAt(network))), "network") << "the network shot's field";
  const e2e::Shot noticeShot = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(notice)), r.log);
  const e2e::Shot networkShot = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(network)), r.log);
  ASSERT_TRUE(noticeShot.image.valid());
  ASSERT_TRUE(networkShot.image.valid());
  e2e::expectGolden(noticeShot, "netstat_notice.png");
  e2e::expectGolden(networkShot, "netstat_network.png");

  // The main menu's friend menu opens the message list: the icon row, then the three oldest first.
  const std::size_t listOpen = r.log.find("window open: menu    msglist ", zone);
  ASSERT_NE(listOpen, std::string::npos) << e2e::windowNotes(r.log);
  EXPECT_LT(r.log.find("window open: menu    flistmai", zone), listOpen);
  const e2e::Shot listShot = e2e::readShot(r.dir / "shots", std::stoi(e2e::zoneAt(list)), r.log);
  ASSERT_TRUE(listShot.image.valid());
  e2e::expectGolden(listShot, "message_list.png");

  // Reading the first one writes its three lines to the log window, then its answer window opens.
  std::size_t at = listOpen;
  for (const char* line : {"message [18]: From: Sample02", "message [18]: Title: Hello",
                           "message [18]: Message: Shall we meet at the fountain?", "window open: menu    mes1rcv ",
                           "window open: menu    msgline "}) {
    SCOPED_TRACE(line);
    at = r.log.find(line, at);
    ASSERT_NE(at, std::string::npos) << e2e::windowNotes(r.log.substr(listOpen));
  }
  // The reply reaches the platform, which holds it for Sample02.
  const std::size_t send = transcript.find("message-send");
  ASSERT_NE(send, std::string::npos) << transcript.substr(0, 4000);
  EXPECT_NE(transcript.find("status=0", send), std::string::npos);
  EXPECT_NE(transcript.find("   held for Sample02 (1)", send), std::string::npos) << transcript.substr(send, 2000);
  EXPECT_NE(r.log.find("message [121]: ", at), std::string::npos) << "the reply's result line";
}

// The platform refuses the reply (the peer's fault form, which only replaces the answer): the log
// window gets the reply-failure line with the status instead of the success line.
TEST(SocialMessages, ARefusedReplyWritesTheFailureLine) {
  mkdata::Options friends;
  friends.playingFriends = true;
  const e2e::SampleRun r = e2e::runSample("e2e_social_messages_refused", replyScript(400), "", e2e::kZoneField + 1200, "",
                                          {"--fault", "platform:message-send:code:-5343"}, false, friends);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  const std::size_t send = transcript.find("message-send ticket=");
  ASSERT_NE(send, std::string::npos) << "the reply went out";
  EXPECT_NE(transcript.find("status=-5343 (fault)", send), std::string::npos) << transcript.substr(send, 1000);
  const std::size_t read = r.log.find("message [18]: Message: Shall we meet at the fountain?");
  ASSERT_NE(read, std::string::npos) << e2e::windowNotes(r.log);
  // "The reply failed. (N)" in Shift-JIS.
  EXPECT_NE(r.log.find("\x95\xd4\x90M\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B(", read),
            std::string::npos)
      << r.log.substr(read, 3000);
  EXPECT_EQ(r.log.find("message [121]: ", read), std::string::npos) << "no success line";
}

}  // namespace e2e_social_messages
