// The platform message service in the running program, driven from the chat line's "//oblmsg"
// console: the three messages waiting for the sample account are fetched into the unread box
// (one listing, three receives, three deletes on the platform), scanned and read, and a message
// goes to the friend Sample02, whom the platform then holds it for.
#include <gtest/gtest.h>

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

TEST(Messages, TheConsoleListsReadsAndSendsThroughThePlatform) {
  const std::string typed = "developer-commands = on\ntyped-lines = " + e2e::zoneAt(420) + " //oblmsg level 3;" + e2e::zoneAt(440) +
                            " //oblmsg on;" + e2e::zoneAt(700) + " //oblmsg scan;" + e2e::zoneAt(760) +
                            " //oblmsg read 1;" + e2e::zoneAt(820) + " //oblmsg send Sample02 Hello Hi\n";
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

  std::size_t from = 0;
  // The scan's first id, its end, the read message's title.
  for (const std::string& l : {std::string("[1] <"), std::string("EndOfList"), std::string("T: ")}) {
    SCOPED_TRACE(l);
    from = r.log.find(l, from);
    ASSERT_NE(from, std::string::npos) << r.log.substr(r.log.find("typed line at field"), 3000);
  }
}

}  // namespace e2e_messages
