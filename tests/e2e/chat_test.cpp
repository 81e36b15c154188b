// Lines decided in the chat line of the running program (the developer setting `typed-lines`
// hands them to the chat line's callback as Enter does; TextEntry types one on the keyboard)
// go through the pre-parser, the tokens, the command table, the filter and the chat
// handlers to the zone server: a say, a tell, a party line alone and an emote. The server's
// transcript has each request the client sent; the log has the own echoes, the walker's echo of
// the say, the tell's answer and the refusal of the party line; the log window shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/capture.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"

namespace e2e_chat {

// Where `what` is found in `text` at or after `from` (npos when not, or when from is npos).
std::size_t at(const std::string& text, const std::string& what, std::size_t from = 0) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

TEST(Chat, TypedLinesReachTheZoneServerAndItsAnswersTheLogWindow) {
  constexpr int kShot = e2e::kZoneField + 420;
  const std::string typed = "typed-lines = " + e2e::zoneAt(150) + " hello;" + e2e::zoneAt(220) + " /tell Ayame hi;" +
                            e2e::zoneAt(290) + " /p hi;" + e2e::zoneAt(360) + " /em waves\n";
  const e2e::SampleRun r = e2e::runSample("e2e_chat", "", typed, kShot + 10, kShot);
  const std::string transcript = e2e::readText(r.dir / "transcript.txt");

  // What left the client, as the server took it, in order.
  const std::size_t say = at(transcript, "<- CHAT_STD Kind=0 Str=\"hello\"");
  const std::size_t tell = at(transcript, "<- CHAT_NAME sName=\"Ayame\" Mes=\"hi\"", say);
  const std::size_t emote = at(transcript, "<- CHAT_STD Kind=8 Str=\"waves\"", tell);
  EXPECT_NE(say, std::string::npos) << transcript.substr(0, 4000);
  EXPECT_NE(tell, std::string::npos);
  EXPECT_NE(emote, std::string::npos);
  EXPECT_EQ(at(transcript, "<- CHAT_STD Kind=4"), std::string::npos) << "a party line alone is not sent";

  // What the player read: each line after the one before.
  const std::vector<std::string> lines = {
      "message [1]: Sample01 : hello",        // the own echo of the say
      "Walker01 : hello",                      // the walker says it back
      "message [4]: >>Ayame : hi",             // the own echo of the tell
      "Ayame>> hi",                            // the tell's answer
      "message [5]: (Sample01) hi",            // the party line's echo all the same
      "You are not in a party.",               // and system message 36 (the decoder's, later)
      "message [7]: Sample01 waves",           // the emote
      "Walker01 waves",
  };
  std::size_t from = 0;
  for (const std::string& l : lines) {
    SCOPED_TRACE(l);
    from = at(r.log, l, from);
    ASSERT_NE(from, std::string::npos) << r.log.substr(r.log.find("typed line at field"), 6000);
  }
  EXPECT_EQ(at(r.log, "Checksum does not match"), std::string::npos);

  const e2e::Shot shot = e2e::readShot(r.dir / "shots", kShot, r.log);
  ASSERT_TRUE(shot.image.valid());
  e2e::expectGolden(shot, "chat_lines.png");
}

}  // namespace e2e_chat
