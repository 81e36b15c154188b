// The platform message service in the running program, driven from the chat line's "//oblmsg"
// console: the three messages waiting for the sample account are fetched into the unread box
// (one listing, three receives, three deletes on the platform), scanned, read and the first
// marked read, and a message goes to the friend Sample02, whom the platform then holds it for.
// On disk afterwards: the unread box's directory file lists the three, the marked one moved to
// the read box, the sent box holds the send and the box before sending is empty again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_messages {

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

namespace fs = std::filesystem;

// The names of the message files of a box directory (its TzVmDIR left out), sorted.
std::vector<std::string> messageFiles(const fs::path& box) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(box, ec))
    if (e.is_regular_file() && e.path().filename() != "TzVmDIR") out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The first directory named "msg" below `root`: the message boxes of the playing handle.
fs::path messageBoxes(const fs::path& root) {
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_directory() && it->path().filename() == "msg") return it->path();
  return {};
}

TEST(Messages, TheConsoleListsReadsAndSendsThroughThePlatform) {
  const std::string typed = "developer-commands = on\ntyped-lines = " + e2e::zoneAt(420) + " //oblmsg level 3;" + e2e::zoneAt(440) +
                            " //oblmsg on;" + e2e::zoneAt(700) + " //oblmsg scan;" + e2e::zoneAt(760) +
                            " //oblmsg read 1;" + e2e::zoneAt(800) + " //oblmsg mark 1;" + e2e::zoneAt(840) +
                            " //oblmsg send Sample02 Hello Hi\n";
  mkdata::Options friends;
  friends.playingFriends = true;
  const e2e::SampleRun r = e2e::runSample("e2e_messages", "", typed, e2e::kZoneField + 1000, "", {}, false, friends);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");

  EXPECT_GE(count(transcript, "message-list"), 1) ;
  EXPECT_EQ(count(transcript, "message-receive"), 3);
  EXPECT_EQ(count(transcript, "message-delete"), 3);
  EXPECT_EQ(count(transcript, "message-send"), 1);
  const std::size_t send = transcript.find("message-send");
  ASSERT_NE(send, std::string::npos);
  EXPECT_EQ(transcript.substr(send, transcript.find('\n', send) - send).find("status=0") != std::string::npos, true)
      << "Sample02 took it";

  // The platform holds the send for Sample02.
  EXPECT_NE(transcript.find("   held for Sample02 (1): \"Hello\""), std::string::npos) << transcript.substr(send, 2000);

  // The boxes: r/b unread, r/a read, s/b before sending, s/a sent.
  const fs::path boxes = messageBoxes(r.dir / "root");
  ASSERT_FALSE(boxes.empty());
  const fs::path unreadDir = boxes / "r" / "b" / "TzVmDIR";
  std::error_code ec;
  EXPECT_EQ(fs::file_size(unreadDir, ec), 3u * 512u) << "one record for each message received";
  const std::string records = e2e::readText(unreadDir);
  const std::vector<std::string> unread = messageFiles(boxes / "r" / "b"), read = messageFiles(boxes / "r" / "a");
  EXPECT_EQ(unread.size(), 2u);
  ASSERT_EQ(read.size(), 1u) << "the marked message";
  for (const std::vector<std::string>* box : {&unread, &read})
    for (const std::string& name : *box) EXPECT_NE(records.find(name), std::string::npos) << name << " was received";
  EXPECT_EQ(std::find(unread.begin(), unread.end(), read[0]), unread.end()) << "its unread copy is gone";
  EXPECT_EQ(messageFiles(boxes / "s" / "a").size(), 1u) << "the sent copy";
  EXPECT_TRUE(messageFiles(boxes / "s" / "b").empty()) << "the copy before sending is removed";

  std::size_t from = 0;
  // The scan's first id, its end, the read message's title, the mark.
  for (const std::string& l : {std::string("[1] <"), std::string("EndOfList"), std::string("T: "), std::string("MARK (")}) {
    SCOPED_TRACE(l);
    from = r.log.find(l, from);
    ASSERT_NE(from, std::string::npos) << r.log.substr(r.log.find("typed line at field"), 3000);
  }
}

// A send the platform refuses for the friend list (-5343, the peer's fault form, which only
// replaces the answer): the console says so, and the sent box gets no copy (the operation ends
// at the send).
TEST(Messages, ASendRefusedForTheFriendListLeavesNoSentCopy) {
  const std::string typed = "developer-commands = on\ntyped-lines = " + e2e::zoneAt(420) + " //oblmsg level 3;" + e2e::zoneAt(440) +
                            " //oblmsg on;" + e2e::zoneAt(700) + " //oblmsg send Sample02 Hello Hi\n";
  mkdata::Options friends;
  friends.playingFriends = true;
  const e2e::SampleRun r = e2e::runSample("e2e_messages_refused", "", typed, e2e::kZoneField + 900, "",
                                          {"--fault", "platform:message-send:code:-5343"}, false, friends);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");
  EXPECT_NE(transcript.find("message-send ticket="), std::string::npos) << "the send went out";
  EXPECT_NE(transcript.find("status=-5343 (fault)"), std::string::npos);
  // The console's line for a friend-list refusal (TZOBLMSG_ST_FRIEND).
  EXPECT_NE(r.log.find("\x82\xC6\x82\xE0\x82\xBE\x82\xBF\x82\xBE\x82\xE6"), std::string::npos)
      << r.log.substr(r.log.find("typed line at field"), 3000);
  const fs::path boxes = messageBoxes(r.dir / "root");
  ASSERT_FALSE(boxes.empty());
  EXPECT_TRUE(messageFiles(boxes / "s" / "a").empty()) << "no sent copy";
}

}  // namespace e2e_messages
