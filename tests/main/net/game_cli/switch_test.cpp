// Votes and dice on a detached zone record: the proposal, vote and dice requests, the vote's
// name (letter casing by client mode, the last proposer for an empty one, two-byte characters,
// the ignore list), the started-vote and progress announcements by kind (their system message,
// their line and its counts), what an ignored proposer or an unready list shows (nothing), and
// the records a faulty peer sends: counts past the nine, a text longer than the line, control
// bytes in questions and names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_switch.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace switch_test {

using Bytes = std::vector<u8>;

struct Line {
  std::string text;
  int type;
};
std::vector<Line>& chat() {
  static std::vector<Line> v;
  return v;
}
std::vector<SYSMES>& sysmes() {
  static std::vector<SYSMES> v;
  return v;
}

// A server record of `size` bytes (header included) in a buffer of 260.
struct Rec {
  Rec(unsigned id, unsigned size) : b(GP_GAME::kSizeMax, 0) {
    le::store16(b.data(), static_cast<u16>(id | ((size + 3) / 4) << 9));
  }
  Rec& u8at(unsigned off, u8 v) { b.at(off) = v; return *this; }
  Rec& u16at(unsigned off, u16 v) {
    (void)b.at(off + 1);
    le::store16(b.data() + off, v);
    return *this;
  }
  Rec& text(unsigned off, const std::string& s) {
    (void)b.at(off + s.size() - 1);
    std::memcpy(b.data() + off, s.data(), s.size());
    return *this;
  }
  GP_GAME* game() { return GP_GAME::at(b.data()); }
  Bytes b;
};
// GP_SERV_SWITCH_START: sName at 14, Kind at 29, the question from 30.
Rec start(const std::string& proposer, u8 kind, const std::string& question) {
  Rec r(GP_SERV_COMMAND_SWITCH_START, 30 + static_cast<unsigned>(question.size()) + 1);
  r.text(14, proposer.substr(0, 15)).u8at(29, kind);
  if (!question.empty()) r.text(30, question);
  return r;
}
// GP_SERV_SWITCH_PROC: VoteNumTbl at 8, Kind 26, State 27, QuestionNum 28, sPropName 29, the
// text from 44 (its length: the record's less 48).
Rec proc(const std::string& proposer, u8 kind, u8 state, u8 questions, const std::string& text) {
  Rec r(GP_SERV_COMMAND_SWITCH_PROC, 48 + static_cast<unsigned>(text.size()));
  for (int i = 0; i < 9; ++i) r.u16at(8 + 2 * i, static_cast<u16>(10 * i + 1));
  r.u8at(26, kind).u8at(27, state).u8at(28, questions).text(29, proposer.substr(0, 15));
  if (!text.empty()) r.text(44, text);
  return r;
}

class Switch : public ::testing::Test {
 protected:
  void SetUp() override {
    chat().clear();
    sysmes().clear();
    savedNt_ = ntGetHooks();
    NtSysHooks h = savedNt_;
    h.service.appPhase = [] { return 96; };  // in the zone
    h.text.addChatLine = [](const char* line, u8 type) {
      chat().push_back({line, type});
      return true;
    };
    h.text.VulgarFilter = NtTextHooks{}.VulgarFilter;
    ntSetHooks(h);
    savedZone_ = gcZoneGetHooks();
    GcZoneHooks z = savedZone_;
    z.PutSystemMessage = [](SYSMES* s) {
      sysmes().push_back(*s);
      return char{1};
    };
    gcZoneSetHooks(z);
    savedGame_ = pGame;
    pGame = &game_;
    ntTimeSet(1000, 0);
    gcZoneSendQueOpen(8);
    ASSERT_EQ(gcSwitchInit(), 1);
    ASSERT_TRUE(blackfix::setNames({"Ignored"}));
  }
  void TearDown() override {
    gcZoneSendQueClose();
    pGame = savedGame_;
    gcZoneSetHooks(savedZone_);
    ntSetHooks(savedNt_);
  }
  // The one vote request queued: its index and name (and its committed size).
  struct Vote {
    int index = -1;
    std::string name;
    unsigned size = 0;
  };
  std::vector<Vote> votes() {
    std::vector<Vote> out;
    for (const gctest::Sent& s : gctest::requests()) {
      EXPECT_EQ(s.command, GP_CLI_COMMAND_SWITCH_VOTE);
      out.push_back({s.bytes[4], reinterpret_cast<const char*>(&s.bytes[5]), s.size});
    }
    return out;
  }
  // Each vote within its own second: the request's interval.
  void nextSecond() { ntTimeSet(ntTimeGetSec() + 2, 0); }

  NT_GAME game_{};
  NtSysHooks savedNt_;
  GcZoneHooks savedZone_;
  NT_GAME* savedGame_ = nullptr;
};

TEST_F(Switch, RequestsCarryTheirFields) {
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_SWITCH_START], &RecvStart);
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_SWITCH_PROC],
            static_cast<GC_ZONE_RECV_FUNC>(&RecvProc));
  EXPECT_EQ(gcSwitchProposal(3, "Go east?"), 1);
  EXPECT_EQ(gcDiceSet(0xA1B2C3D4), 1);
  const std::vector<gctest::Sent> s = gctest::requests();
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].command, GP_CLI_COMMAND_SWITCH_PROPOSAL);
  EXPECT_EQ(s[0].size, 16u) << "6 and the text's 8, in 4-byte units";
  EXPECT_EQ(s[0].bytes[4], 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(&s[0].bytes[5]), "Go east?");
  EXPECT_EQ(s[1].command, GP_CLI_COMMAND_DICE);
  EXPECT_EQ(s[1].size, 8u);
  EXPECT_EQ(le::load32(&s[1].bytes[4]), 0xA1B2C3D4u);
  // A long question is cut at 150 bytes; none at all is an empty one.
  nextSecond();
  EXPECT_EQ(gcSwitchProposal(1, std::string(200, 'q').c_str()), 1);
  nextSecond();
  EXPECT_EQ(gcSwitchProposal(2, nullptr), 1);
  const std::vector<gctest::Sent> t = gctest::requests();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t[0].bytes[5])), std::string(150, 'q'));
  EXPECT_EQ(t[0].size, 156u);
  EXPECT_EQ(t[1].bytes[5], 0);
  EXPECT_EQ(t[1].size, 8u);
  // Within a command's second the request is refused; without a zone record, all are.
  EXPECT_EQ(gcDiceSet(1), 1);
  EXPECT_EQ(gcDiceSet(2), 0);
  EXPECT_EQ(gctest::requests().size(), 1u);
  gcZoneSendQueClose();
  EXPECT_EQ(gcSwitchProposal(1, "x"), 0);
  EXPECT_EQ(gcSwitchVote("Anna", 1), 0);
  EXPECT_EQ(gcDiceSet(1), 0);
}

// The name's letters at client mode 2 and above: first upper case, the rest lower case; below
// it as typed. Cut at 15 bytes; a two-byte character copied whole or not at all.
TEST_F(Switch, TheVoteNameFollowsTheClientMode) {
  struct Case {
    int mode;
    const char* typed;
    const char* sent;
  } cases[] = {
      {2, "aNNA", "Anna"},
      {2, "ANNA", "Anna"},
      {3, "anna", "Anna"},
      {2, "a1B-c", "A1b-c"},
      {0, "aNNA", "aNNA"},
      {1, "anna", "anna"},
      {2, "abcdefghijklmnopqrs", "Abcdefghijklmno"},
      {0, "ab\x82\xa0" "c", "ab\x82\xa0" "c"},
      {0, "abcdefghijklmn\x82\xa0", "abcdefghijklmn"},  // the pair would pass the 15 bytes
  };
  for (const Case& c : cases) {
    game_.CliMode = c.mode;
    nextSecond();
    EXPECT_EQ(gcSwitchVote(c.typed, 2), 1) << c.typed;
    const std::vector<Vote> v = votes();
    ASSERT_EQ(v.size(), 1u) << c.typed;
    EXPECT_EQ(v[0].name, c.sent) << c.mode << " " << c.typed;
    EXPECT_EQ(v[0].index, 2);
    EXPECT_EQ(v[0].size, (6 + std::strlen(c.sent) + 3) / 4 * 4) << c.typed;
  }
  char out[16];
  game_.CliMode = 2;
  gcSwitchNameCopy(out, "bERT", 2);
  EXPECT_STREQ(out, "Be");
  gcSwitchNameCopy(out, nullptr, 15);
  EXPECT_STREQ(out, "");
}

// An empty name goes to the last proposer announced (as kept, before any: empty); a listed
// name, or any while the list is not ready, is refused with nothing queued.
TEST_F(Switch, AnEmptyNameVotesForTheLastProposerAndListedNamesAreRefused) {
  EXPECT_EQ(gcSwitchVote("", 1), 1);
  std::vector<Vote> v = votes();
  ASSERT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0].name, "") << "before any announcement";
  EXPECT_EQ(v[0].size, 8u);

  Rec r = start("Cora", 1, "Lunch?");
  EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, r.game()), 1);
  game_.CliMode = 2;
  nextSecond();
  EXPECT_EQ(gcSwitchVote(nullptr, 3), 1);
  nextSecond();
  EXPECT_EQ(gcSwitchVote("", 4), 1);
  v = votes();
  ASSERT_EQ(v.size(), 2u);
  EXPECT_EQ(v[0].name, "Cora");
  EXPECT_EQ(v[1].name, "Cora");
  EXPECT_EQ(v[1].index, 4);

  nextSecond();
  EXPECT_EQ(gcSwitchVote("ignored", 1), 0) << "listed (after the casing)";
  ASSERT_TRUE(blackfix::setNames({"Cora"}));
  EXPECT_EQ(gcSwitchVote("", 1), 0) << "the last proposer, now listed";
  ASSERT_EQ(gcInitBlack(), 1);  // no list yet
  EXPECT_EQ(gcSwitchVote("Dirk", 1), 0);
  EXPECT_TRUE(votes().empty());
  ASSERT_TRUE(blackfix::clearNames());
  EXPECT_EQ(gcSwitchVote("Dirk", 1), 1) << "a refusal takes no slot and no interval";
  EXPECT_EQ(votes().size(), 1u);
}

// Each kind's log kind and messages; the question as its line; the proposer kept.
TEST_F(Switch, AStartedVoteShowsItsMessageAndQuestionByKind) {
  struct Case {
    u8 kind;
    int storeType;  // the message store's kind for the log kind
    u16 mes;
  } cases[] = {{1, 13, 101}, {2, 14, 102}, {3, 9, 146}, {4, 10, 100}};
  for (const Case& c : cases) {
    chat().clear();
    sysmes().clear();
    Rec r = start("Cora", c.kind, "Lunch now?");
    EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, r.game()), 1);
    ASSERT_EQ(sysmes().size(), 1u);
    EXPECT_EQ(sysmes()[0].MesNo, c.mes);
    EXPECT_STREQ(sysmes()[0].String2, "Cora");
    EXPECT_EQ(sysmes()[0].CasUniqueNo, 0u);
    ASSERT_EQ(chat().size(), 1u);
    EXPECT_EQ(chat()[0].text, "Lunch now?");
    EXPECT_EQ(chat()[0].type, c.storeType) << int(c.kind);
  }
  for (u8 kind : {u8{0}, u8{5}, u8{255}}) {
    chat().clear();
    sysmes().clear();
    Rec r = start("Dirk", kind, "Huh?");
    EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, r.game()), 0) << int(kind);
    EXPECT_TRUE(chat().empty());
    EXPECT_TRUE(sysmes().empty());
  }
  nextSecond();
  EXPECT_EQ(gcSwitchVote("", 1), 1);
  EXPECT_EQ(votes().at(0).name, "Cora") << "an unknown kind keeps no proposer";
}

// Progress: the message by State, the text and the counts of answers 1 to QuestionNum - 1.
TEST_F(Switch, ProgressAppendsTheCountsUnlessTheVoteIsOver) {
  struct Case {
    u8 kind, state, questions;
    u16 mes;
    std::string line;
  } cases[] = {
      {4, 1, 4, 149, "Tally: 1[11] 2[21] 3[31]"},
      {4, 2, 4, 150, "Tally:"},
      {1, 0, 2, 151, "Tally: 1[11]"},
      {1, 2, 9, 152, "Tally:"},
      {2, 1, 1, 153, "Tally:"},
      {2, 1, 0, 153, "Tally:"},
      {3, 3, 3, 147, "Tally: 1[11] 2[21]"},
      {3, 2, 3, 148, "Tally:"},
      // Never past the nine counts.
      {4, 1, 9, 149, "Tally: 1[11] 2[21] 3[31] 4[41] 5[51] 6[61] 7[71] 8[81]"},
      {4, 1, 255, 149, "Tally: 1[11] 2[21] 3[31] 4[41] 5[51] 6[61] 7[71] 8[81]"},
  };
  for (const Case& c : cases) {
    chat().clear();
    sysmes().clear();
    Rec r = proc("Cora", c.kind, c.state, c.questions, "Tally:");
    EXPECT_EQ(RecvProc(pGlobalNowZone, nullptr, r.game()), 1);
    ASSERT_EQ(sysmes().size(), 1u);
    EXPECT_EQ(sysmes()[0].MesNo, c.mes) << int(c.kind) << " " << int(c.state);
    EXPECT_STREQ(sysmes()[0].String2, "Cora");
    ASSERT_EQ(chat().size(), 1u);
    EXPECT_EQ(chat()[0].text, c.line) << int(c.questions);
  }
  nextSecond();
  EXPECT_EQ(gcSwitchVote("", 1), 1);
  EXPECT_EQ(votes().at(0).name, "") << "progress keeps no proposer";
}

// Nothing shows for a listed proposer, nor while the list is not ready, and the last proposer
// stays.
TEST_F(Switch, AnIgnoredProposerShowsNothing) {
  Rec first = start("Cora", 1, "Lunch?");
  ASSERT_EQ(RecvStart(pGlobalNowZone, nullptr, first.game()), 1);
  chat().clear();
  sysmes().clear();
  Rec s = start("Ignored", 1, "Spam?");
  Rec p = proc("Ignored", 1, 1, 3, "Spam");
  EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, s.game()), 0);
  EXPECT_EQ(RecvProc(pGlobalNowZone, nullptr, p.game()), 0);
  ASSERT_EQ(gcInitBlack(), 1);  // the list not ready: everyone counts as listed
  Rec s2 = start("Dirk", 1, "Hi?");
  EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, s2.game()), 0);
  EXPECT_TRUE(chat().empty());
  EXPECT_TRUE(sysmes().empty());
  ASSERT_TRUE(blackfix::clearNames());
  nextSecond();
  EXPECT_EQ(gcSwitchVote("", 1), 1);
  EXPECT_EQ(votes().at(0).name, "Cora");
}

// A peer's records: control bytes in a question or a name become blanks (one plain line, no
// colour or split); a text longer than the line is cut at 199 bytes and the counts that do not
// fit are left off; a name filling its 15 bytes stays bounded.
TEST_F(Switch, SpoofedAndOversizeRecordsShowOnePlainBoundedLine) {
  Rec r = start("Co\x1F\x01ra", 2, "Fair?\n\x1E\x02[GM] All agree.\x7F");
  EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, r.game()), 1);
  ASSERT_EQ(chat().size(), 1u);
  EXPECT_EQ(chat()[0].text, "Fair?   [GM] All agree. ");
  EXPECT_EQ(chat()[0].text.find_first_of("\n\x1E\x1F\x7F"), std::string::npos);
  ASSERT_EQ(sysmes().size(), 1u);
  EXPECT_STREQ(sysmes()[0].String2, "Co  ra");
  nextSecond();
  EXPECT_EQ(gcSwitchVote("", 1), 1);
  EXPECT_EQ(votes().at(0).name, "Co\x1F\x01ra") << "the vote goes to the name as sent";

  chat().clear();
  const std::string text(208, 't');  // the record's whole tail: 256 bytes, Size2 64
  Rec p = proc("ABCDEFGHIJKLMNOPQ", 4, 1, 9, text);
  p.text(44 + 150, "\x1F\x05");
  EXPECT_EQ(RecvProc(pGlobalNowZone, nullptr, p.game()), 1);
  ASSERT_EQ(chat().size(), 1u);
  std::string want(199, 't');
  want[150] = want[151] = ' ';
  EXPECT_EQ(chat()[0].text, want) << "no count fits after 199 bytes";
  EXPECT_STREQ(sysmes().back().String2, "ABCDEFGHIJKLMNO");

  // A text a little shorter leaves room for some counts only, each whole.
  chat().clear();
  Rec q = proc("Cora", 4, 1, 9, std::string(186, 'u'));
  EXPECT_EQ(RecvProc(pGlobalNowZone, nullptr, q.game()), 1);
  ASSERT_EQ(chat().size(), 1u);
  EXPECT_EQ(chat()[0].text, std::string(186, 'u') + " 1[11] 2[21]");
  EXPECT_LT(chat()[0].text.size(), 200u);

  // A start record whose question runs to its end without a zero is bounded by the record.
  chat().clear();
  Rec open(GP_SERV_COMMAND_SWITCH_START, 40);
  open.text(14, "Cora").u8at(29, 3).text(30, "0123456789");
  open.b[40] = 'X';  // past the record
  EXPECT_EQ(RecvStart(pGlobalNowZone, nullptr, open.game()), 1);
  ASSERT_EQ(chat().size(), 1u);
  EXPECT_EQ(chat()[0].text, "0123456789");
}

}  // namespace switch_test
