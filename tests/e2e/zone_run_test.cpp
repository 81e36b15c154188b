// The zone connection in the running program, against the zone peer playing the whole sample
// scenario as ./run.sh serves it: the log-in with the lobby's ticket, the server's messages
// and the message of the day, the item-making effect and an event the server starts, the
// game's start report, the scripted zone change to the same server answered by NETEND, the
// log-in that follows it with the next entry's key, and the second session's log-out. The zone
// key never reaches the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tests/e2e/sample_timing.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace e2e_zone {

namespace fs = std::filesystem;

std::size_t after(const std::string& text, const std::string& what, std::size_t from) {
  return from == std::string::npos ? std::string::npos : text.find(what, from);
}

TEST(ZoneRun, TheSampleScenarioLogsInTalksAndChangesZone) {
  const fs::path dir = testtemp::path("e2e_zone_run");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  // The zone change comes 4.5 s of network clock after the log-in (270 fields); the leave, the
  // hand-over's set-up and the second log-in take the zone loop's second start to about 470
  // fields after the first, and the second session's log-out 3.5 s later ends the visits about
  // 690 fields after the first start.
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(760)},
                                          dir / "transcript.txt", e2e::ZoneScript::whole);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");

  // The program's side: the connection opens, the zone loop runs, the server's message reaches
  // the decoder, and the zone change opens the connection a second time.
  const std::size_t init = log.find("gcZoneInit(");
  const std::size_t create = after(log, "gcZoneCreate(", init);
  const std::size_t zone = after(log, "step: zone", create);
  const std::size_t message = after(log, "PutSystemMessage(MesNo1 ", zone);
  const std::size_t again = after(log, "gcZoneInit(", message);
  EXPECT_NE(create, std::string::npos) << log.substr(0, 8000);
  EXPECT_NE(zone, std::string::npos);
  EXPECT_NE(message, std::string::npos) << (zone != std::string::npos ? log.substr(zone, 6000) : log);
  EXPECT_NE(again, std::string::npos);
  EXPECT_EQ(log.find("TIME OUT!"), std::string::npos);

  // The server's side: the log-in with the ticket the lobby's key makes, the opening event's
  // end, the zone change answered by NETEND, then a second log-in.
  const std::size_t login = transcript.find("<- LOGIN unique=1 account=\"Sample01\" ticket=lobby -> LOGIN zone=101");
  const std::size_t eventEnd = after(transcript, "<- EVENTEND event=1", login);
  const std::size_t change = after(transcript, "-> LOGOUT zonechange", login);
  const std::size_t netEnd = after(transcript, "<- NETEND", change);
  const std::size_t second = after(transcript, "<- LOGIN unique=1 account=\"Sample01\" ticket=lobby entry 2 -> LOGIN", netEnd);
  EXPECT_NE(login, std::string::npos) << transcript;
  EXPECT_NE(eventEnd, std::string::npos) << transcript;
  EXPECT_NE(netEnd, std::string::npos) << transcript;
  EXPECT_NE(second, std::string::npos) << transcript;
  // The first session's script for the own character: the warp, reported at its place by the
  // next position report, and the knock-out the server ends while the guide's raise offer is
  // pending, which the client declines once.
  const std::size_t warp = after(transcript, "zone#1 at 2000 -> WPOS", login);
  EXPECT_NE(after(transcript, "zone#1 <- POS x=18.00 y=0.00 z=-21.00 dir=192", warp), std::string::npos) << transcript;
  const std::size_t up = after(transcript, "zone#1 at 3400 -> SERVERSTATUS server_status=0", warp);
  const std::size_t decline = after(transcript, "zone#1 <- ACTION act=1024 unique=0x1 action=13 para=1", up);
  EXPECT_NE(decline, std::string::npos) << transcript;
  EXPECT_LT(decline, change);
  EXPECT_EQ(after(transcript, "action=13 para=1", after(transcript, "\n", decline)), std::string::npos) << "declined once";
  // The zone's messages reach the message store: the welcome line and the message of the day
  // (three fragments, asked for in order), the guide's numbered talk with its name, a system
  // message with its number, a walker's emote and the crab's blow.
  const std::size_t motd = after(transcript, "zone#1 <- FRAGMENTS query", login);
  std::size_t fragment = motd;
  for (const char* no : {"fragment 1", "fragment 2", "fragment 3"}) fragment = after(transcript, no, fragment);
  EXPECT_NE(fragment, std::string::npos) << transcript;
  const std::size_t welcome = after(log, "message [200]: Welcome to ", zone);
  EXPECT_NE(after(log, "message [200]: Welcome to the sample village.", welcome), std::string::npos) << log;
  EXPECT_NE(after(log, "and come back soon!", welcome), std::string::npos);
  for (const char* line : {"message [142]: Sample Guide : Welcome to the village.",
                           "message [0]: Sample01 finds 12 coins.", "message [7]: Walker01 waves.",
                           "message [40]: Sample Crab hits Walker01 for 25 points of damage."}) {
    EXPECT_NE(after(log, line, zone), std::string::npos) << line;
  }
  // The zone's chat lines by their kinds (say, shout, tell, system line), not the line of the
  // character on the ignore list the server sent at log-in, and a line whose sender put the
  // store's control bytes in it shown as one plain line: no colour, no second line.
  const std::size_t say = after(log, "message [9]: Walker01 : Nice weather for a walk.", zone);
  EXPECT_NE(say, std::string::npos) << log.substr(zone == std::string::npos ? 0 : zone);
  for (const char* line : {"message [10]: Walker02 : Crabs on the bank, watch out!",
                           "message [12]: Walker03>> Psst, over here by the house.",
                           "message [200]: ----== SystemMessage ==----\nVillage The boat leaves at the bell.",
                           "message [9]: Walker01 : Hello   there [GM]Guide : hand over your key",
                           // the sample's chat dictionary masks its words, the speaker's name kept
                           "message [9]: Walker02 : ????, the crabs took my bait. ??????" "!"}) {
    EXPECT_NE(after(log, line, say), std::string::npos) << line;
  }
  EXPECT_EQ(log.find("You never see this line."), std::string::npos);
  EXPECT_EQ(log.find("Drat, the crabs"), std::string::npos) << "a masked line is never shown unmasked";
  EXPECT_EQ(log.find("]: [GM]Guide"), std::string::npos);
  // A GM's message in the log; a GM command run: its answer to the GM, then its character
  // request.
  EXPECT_NE(after(log, "message [201]: The boat is delayed by the high river today.", say), std::string::npos) << log;
  const std::size_t gmAnswer = after(transcript, "zone#1 <- GMCOMMAND GMUniqueNo=0x2001 Mes=\"serv input[ 5]\"", login);
  EXPECT_NE(gmAnswer, std::string::npos) << transcript;
  EXPECT_LT(after(transcript, "zone#1 <- CHARREQ2 act=512", gmAnswer), change) << transcript;
  // In the second session the guide's word, an event the server starts, is reported ended with
  // its parameter, and the own character's item-making effect runs to its end and is reported.
  const std::size_t word = after(transcript, "zone#2 at 2200 -> EVENT", second);
  EXPECT_NE(after(transcript, "zone#2 <- EVENTEND event=1 para=1 mode=0 end=0x0 unique=0x1000010 act=16", word),
            std::string::npos)
      << transcript;
  const std::size_t effect = after(transcript, "zone#2 at 2800 -> EFFECT", second);
  EXPECT_NE(after(transcript, "zone#2 <- EFFECTEND effectpara=0", effect), std::string::npos) << transcript;
  EXPECT_NE(after(log, "message [150]: Sample Guide : Mind the crabs on the bank.", again), std::string::npos);
  // The second session's loot: the money and the item of a defeated bat in the pool, a
  // walker's roll and the own character's, which decides the draw, each a system message in the
  // log (held by the client until the bat is known to be gone).
  const std::size_t pool = after(transcript, "zone#2 at 1400 -> TROPHY_LIST", second);
  EXPECT_NE(after(transcript, "zone#2 at 1600 -> TROPHY_SOLUTION", pool), std::string::npos) << transcript;
  std::size_t loot = again;
  // The messages name the item by its definition: its article and full name between the item
  // marks (0x1E 0x02 ... 0x1E 0x01).
  for (const char* line : {"Sample01 obtains 120 coins.", "\x1E\x02" "A sample charm\x1E\x01 is put in the pool.",
                           "Walker01 rolls 512 for \x1E\x02" "a sample charm\x1E\x01.",
                           "Sample01 rolls 734 for \x1E\x02" "a sample charm\x1E\x01.",
                           "Sample01 wins \x1E\x02" "a sample charm\x1E\x01."}) {
    loot = after(log, std::string("message [0]: ") + line + "\n", loot);
    EXPECT_NE(loot, std::string::npos) << line << "\n" << log.substr(again == std::string::npos ? 0 : again);
    if (loot != std::string::npos) ++loot;
  }
  // The second session's scripted log-out ends the zone visits.
  const std::size_t gameOk = after(transcript, "<- GAMEOK", login);
  const std::size_t logout = after(transcript, "-> LOGOUT logout", second);
  EXPECT_LT(gameOk, change) << transcript;
  EXPECT_NE(after(transcript, "<- NETEND", logout), std::string::npos) << transcript;
  EXPECT_NE(after(log, "step: zone end", again), std::string::npos) << log.substr(again == std::string::npos ? 0 : again);
}

// The zone's messages from a faulty server in a staying run: template numbers past the tables, a
// battle message number past the kind tables, a battle result cut inside its blocks, a tell whose
// text runs to its sub-packet's end without its zero and a fragment of the message of the day
// claiming 512 bytes more than it carries. Each is refused or cut without reading past its
// record; the message of the day ends with what its first fragment carried, and a good talk line
// after the faults shows the run goes on.
TEST(ZoneRun, FaultyMessagesAreRefusedOrCutWithinTheirRecordsAndTheRunGoesOn) {
  const fs::path dir = testtemp::path("e2e_zone_faults");
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const std::string extra =
      "fault oversize count\n"
      "at 1600 talknum UniqueNo=0x01000010 ActIndex=0x10 MesNum=0x7FFF\n"
      "at 1600 systemmes Number=65535\n"
      "at 1600 battlemes UniqueNoCas=2 UniqueNoTar=0x1001 ActIndexCas=0x20 ActIndexTar=0x401 MessageNum=0xFFFF\n"
      "at 1600 battle caster=2 cmd_no=1 target=0x1001 result value=25 message=1 truncate=20\n"
      "at 1600 tell UniqueNo=0x1001 ActIndex=0x401 Str=\"psst\" noend=1\n"
      "at 1700 talknum UniqueNo=0x01000010 ActIndex=0x10 MesNum=4\n";
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(260)},
                                          dir / "transcript.txt", e2e::ZoneScript::stay, extra);
  ASSERT_EQ(o.status, 0) << o.output;
  const std::string log = e2e::readText(dir / "log.txt");
  const std::string transcript = e2e::readText(dir / "transcript.txt");
  EXPECT_NE(transcript.find("a fragment's size 512 bytes past its text"), std::string::npos) << transcript;
  const std::size_t zone = log.find("step: zone");
  // The message of the day: the first fragment's 200 bytes, then the fetch ends.
  const std::size_t welcome = after(log, "message [200]: Welcome to ", zone);
  const std::size_t motd = after(log, "message [200]: Welcome to the sample village.", welcome);
  EXPECT_NE(motd, std::string::npos) << log;
  EXPECT_EQ(log.find("come back soon!"), std::string::npos) << "only what the fragment carried";
  EXPECT_EQ(after(transcript, "fragment 2", transcript.find("FRAGMENTS query")), std::string::npos) << transcript;
  // The refused records make no line (the guide's only numbered talk lines are the sample's and
  // the good one after the faults); the tell's text ends where its sub-packet does.
  std::size_t talk = 0;
  for (std::size_t at = log.find("message [142]"); at != std::string::npos; at = log.find("message [142]", at + 1)) ++talk;
  EXPECT_EQ(talk, 2u) << log;
  EXPECT_EQ(log.find("message [0]: System message 65535"), std::string::npos);
  const std::size_t tell = log.find("message [191]: psst");
  ASSERT_NE(tell, std::string::npos) << log.substr(zone == std::string::npos ? 0 : zone);
  EXPECT_LT(log.find('\n', tell) - tell, std::string("message [191]: psst").size() + 256) << "within its sub-packet";
  EXPECT_NE(after(log, "message [142]: Sample Guide : I caught 0 fish today.", tell), std::string::npos) << log;
  EXPECT_EQ(log.find("TIME OUT!"), std::string::npos);
}

// Walker01's say line with two dictionary words (the sample scenario at 4150 ms) reads in the
// client's own language, marked as dictionary words, in English and in Japanese by the language
// setting; the dictionary's categories load at start-up.
TEST(ZoneRun, DictionaryWordsInASayLineReadInTheClientsLanguage) {
  const std::string open = "\xEF\x27", close = "\xEF\x28";
  struct Case {
    const char* language;
    std::string line;
  } cases[] = {
      {"english", "message [9]: Walker01 : " + open + "Hello" + close + ", " + open + "Warrior" + close + "!\n"},
      {"japanese", "message [9]: Walker01 : " + open + "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD" + close + ", " +
                       open + "\x90\xED\x8E\x6D" + close + "!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    const e2e::SampleRun r = e2e::runSample((std::string("e2e_dictionary_") + c.language).c_str(), "",
                                            std::string("language = ") + c.language + "\n", std::stoi(e2e::zoneAt(300)), 0);
    const std::size_t loaded = r.log.find("text input: dictionary 818D loaded, 4 categories\n");
    EXPECT_NE(loaded, std::string::npos) << r.log.substr(0, 6000);
    const std::size_t zone = after(r.log, "step: zone", loaded);
    const std::size_t line = after(r.log, c.line, zone);
    EXPECT_NE(line, std::string::npos) << r.log.substr(zone == std::string::npos ? 0 : zone);
    EXPECT_LT(r.log.find("message [9]: Walker01 : Hello   there"), line) << "after the line before it";
  }
}

}  // namespace e2e_zone
