// The server-kept preferences and the GM commands against the loopback zone server: the record
// the server holds read into the caller's buffer, saved back segment by segment and read again;
// a GM's message in the log, a GM command "reqchar 5" answered and its character asked for, an
// unknown one answered with the help, each as the server took it.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_modules.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_live_fixture.h"

namespace {

using zonetest::Bytes;

constexpr int kAppZoneIn = 96;  // the phase in which chat lines are kept

std::vector<std::string>& chatLines() {
  static std::vector<std::string> lines;
  return lines;
}

struct PrefGmLive : zonetest::ZoneLiveTest {
  bool connectAndLogIn() { return openConnection() && waitLogIn(); }
  // The first session's requests of a command the server took.
  std::vector<Bytes> taken(unsigned command) const {
    std::vector<Bytes> out;
    for (const peers::ZoneRequest& r : server->requests(1))
      if (r.command == command) out.push_back(r.bytes);
    return out;
  }
  // Frames until the server has taken n requests of the command.
  bool untilTaken(unsigned command, std::size_t n) {
    return until([&] { return taken(command).size() >= n; });
  }
  // The chat lines of the zone phase go to chatLines() ("kind|line").
  static void keepChatLines() {
    chatLines().clear();
    NtSysHooks h = ntGetHooks();
    h.service.appPhase = [] { return kAppZoneIn; };
    h.text.addChatLine = [](const char* line, u8 type) {
      chatLines().push_back(std::to_string(type) + "|" + line);
      return true;
    };
    ntSetHooks(h);
  }
};

Bytes bytesOf(const TZVM_PREFERENCE_DATA& d) { return Bytes(d.testMessage, d.testMessage + 64); }

// The server's record comes in two segments and fills the buffer; the client's two saves (a
// second apart, as the command's interval asks) replace it on the server, and a second read
// brings the saved record back.
TEST_F(PrefGmLive, PreferencesAreReadSavedAndReadAgain) {
  std::string hex;
  Bytes held;
  for (int i = 0; i < 64; ++i) {
    static const char* d = "0123456789abcdef";
    const u8 b = static_cast<u8>(0xC0 ^ i);
    held.push_back(b);
    hex += d[b >> 4];
    hex += d[b & 15];
  }
  serve("preferences " + hex + "\n");
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        TZVM_PREFERENCE_DATA buf{};
        ASSERT_EQ(gcPreferenceReadSend(&buf), 1);
        ASSERT_TRUE(until([] { return gcPreferenceReady() == 1; })) << dump();
        EXPECT_EQ(bytesOf(buf), held);

        TZVM_PREFERENCE_DATA mine;
        for (int i = 0; i < 64; ++i) mine.testMessage[i] = static_cast<u8>(i + 1);
        ASSERT_EQ(gcPreferenceSaveSend(&mine, 0), 1);
        frames(70);  // past the one-second interval
        ASSERT_EQ(gcPreferenceSaveSend(&mine, 1), 1);
        ASSERT_TRUE(untilTaken(GP_CLI_COMMAND_PREFERENCE_SAVE, 2)) << dump();
        const std::vector<Bytes> saves = taken(GP_CLI_COMMAND_PREFERENCE_SAVE);
        ASSERT_EQ(saves.size(), 2u);
        for (const Bytes& s : saves) ASSERT_EQ(s.size(), 64u);
        EXPECT_EQ(le::load32(saves[0].data() + 4), 50u);
        EXPECT_EQ(saves[0][62], 0);
        EXPECT_EQ(le::load32(saves[1].data() + 4), 14u);
        EXPECT_EQ(le::load32(saves[1].data() + 8), 1u);
        EXPECT_EQ(saves[1][62], 1);
        // The server keeps the record as it takes the save: by the datagram that answers it.
        const auto onServer = [&] {
          const std::array<u8, 64> a = server->peer().preferences(zonetest::kUnique);
          return Bytes(a.begin(), a.end());
        };
        EXPECT_TRUE(until([&] { return onServer() == bytesOf(mine); }, 10)) << dump();
        EXPECT_EQ(onServer(), bytesOf(mine));

        frames(70);
        TZVM_PREFERENCE_DATA again{};
        ASSERT_EQ(gcPreferenceReadSend(&again), 1);
        ASSERT_TRUE(untilTaken(GP_CLI_COMMAND_PREFERENCE_READ, 2)) << dump();
        ASSERT_TRUE(until([&] { return bytesOf(again) == bytesOf(mine); })) << dump();
      },
      false);
}

// Segments a faulty server sends unasked: one numbered 2 has no place and changes nothing, one
// numbered 1 that claims 50 bytes fills the record's last 14 alone, and its SendDone of 0 is
// what the ready flag becomes.
TEST_F(PrefGmLive, UnaskedSegmentsStayWithinTheRecord) {
  serve("at 1000 preference SegmentIndex=2 ContentLen=50 SendDone=1 PreferenceData=" + std::string(100, 'e') +
        "\n"
        "at 1100 preference SegmentIndex=1 ContentLen=50 SendDone=0 PreferenceData=" + std::string(100, '7') + "\n");
  struct {
    TZVM_PREFERENCE_DATA data{};
    std::array<u8, 64> after{};
  } buf;
  zone(
      [&] {
        ASSERT_TRUE(connectAndLogIn()) << dump();
        ASSERT_EQ(gcPreferenceReadSend(&buf.data), 1);
        ASSERT_TRUE(until([] { return gcPreferenceReady() == 1; })) << dump();
        EXPECT_EQ(bytesOf(buf.data), Bytes(64, 0)) << "the server's record: zeros";
        ASSERT_TRUE(until([&] { return buf.data.testMessage[50] == 0x77; })) << dump();
        frames(10);
        EXPECT_EQ(gcPreferenceReady(), 0);
        Bytes want(50, 0);
        want.resize(64, 0x77);
        EXPECT_EQ(bytesOf(buf.data), want);
        EXPECT_EQ(buf.after, (std::array<u8, 64>{})) << "nothing past the record";
        EXPECT_NE(dump().find("at 1000 -> PREFERENCE_DATA (64 bytes) SegmentIndex=2"), std::string::npos) << dump();
      },
      false);
}

// A GM's message reaches the log; the GM command "reqchar 5" is answered to its GM with the
// text after the word and asks the server for character 5 at index 512; an unknown command is
// answered to its GM with the four help lines.
TEST_F(PrefGmLive, GmMessagesAndCommandsAreAnswered) {
  serve("at 300 gm Mes=\"Maintenance at 12 noon.\"\n"
        "at 400 gmcommand GMUniqueNo=0x77 Mes=\"reqchar 5\"\n"
        "at 1600 gmcommand GMUniqueNo=0x78 Mes=\"teleport\"\n");
  zone(
      [&] {
        keepChatLines();
        ASSERT_TRUE(connectAndLogIn()) << dump();
        ASSERT_TRUE(untilTaken(GP_CLI_COMMAND_GMCOMMAND, 5)) << dump();
        ASSERT_TRUE(untilTaken(GP_CLI_COMMAND_CHARREQ2, 1)) << dump();
        EXPECT_NE(std::find(chatLines().begin(), chatLines().end(), "201|Maintenance at 12 noon.\n"), chatLines().end());
        struct Answer {
          u32 to;
          std::string text;
        };
        std::vector<Answer> answers;
        for (const Bytes& b : taken(GP_CLI_COMMAND_GMCOMMAND))
          answers.push_back({le::load32(b.data() + 4), std::string(reinterpret_cast<const char*>(b.data() + 8))});
        ASSERT_EQ(answers.size(), 5u);
        EXPECT_EQ(answers[0].to, 0x77u);
        EXPECT_EQ(answers[0].text, "serv input[ 5]");
        const std::vector<std::string> help = {"-- GM Client Command Help -----",
                                               "reqchar---\nIt is an inquiry to Searver about the UniqueNo.",
                                               "poslist---\nPos list get.", "eventinfo---\nEvent info get."};
        for (std::size_t i = 0; i < help.size(); ++i) {
          EXPECT_EQ(answers[1 + i].to, 0x78u);
          EXPECT_EQ(answers[1 + i].text, help[i]);
        }
        const Bytes req = taken(GP_CLI_COMMAND_CHARREQ2).front();
        ASSERT_EQ(req.size(), 20u);
        EXPECT_EQ(le::load16(req.data() + 4), 512);
        EXPECT_EQ(le::load32(req.data() + 8), 5u);
        EXPECT_EQ(le::load32(req.data() + 12), 1000u);
        EXPECT_EQ(le::load32(req.data() + 16), 0u);
        EXPECT_NE(dump().find("<- GMCOMMAND GMUniqueNo=0x77 Mes=\"serv input[ 5]\""), std::string::npos) << dump();
      },
      false);
}

}  // namespace
