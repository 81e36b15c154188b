// The black list on a detached zone record: not ready until a complete list came, the
// once-a-minute re-ask (wrap-safe), lists in several records and records that overstate their
// count, the walk and the checks it blocks, edit requests and answers with their callback,
// removals anywhere in the list, the 101st entry, and the end.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace black_test {

using Entries = std::vector<std::pair<u32, std::string>>;

// The server's edit answer (command 66, 28 bytes): the entry at 4 (id, name), Mode at 24.
std::vector<u8> editAnswer(u32 id, const std::string& name, u8 mode) {
  std::vector<u8> b(GP_GAME::kSizeMax, 0);
  le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_BLACK_EDIT | (28 / 4) << 9));
  le::store32(b.data() + 4, id);
  std::memcpy(b.data() + 8, name.data(), std::min<std::size_t>(name.size(), 15));
  b[24] = mode;
  return b;
}
char answer(std::vector<u8> record) { return gcRecvBlackEdit(pGlobalNowZone, nullptr, GP_GAME::at(record.data())); }
char list(const Entries& entries, u8 stat, std::optional<int> num = std::nullopt) {
  std::vector<u8> r = blackfix::listRecord(entries, stat, num);
  return blackfix::feedList(r);
}

// The names as a walk gives them; "<2>" when the walk is refused.
std::vector<std::string> walk() {
  std::vector<std::string> out;
  SAVE_BLACK* e = nullptr;
  char r = gcGetBlackTop(&e);
  if (r == 2) return {"<2>"};
  while (r == 0) {
    out.emplace_back(e->Name, strnlen(e->Name, sizeof e->Name));
    r = gcGetBlackNext(&e);
  }
  return out;
}

const GC_BLACK& block() { return pGlobalNowZone->GcBlack; }

class Black : public ::testing::Test {
 protected:
  void SetUp() override { start(1000); }
  void TearDown() override {
    gcZoneSendQueClose();
    ntTimeSet(0, 0);
  }
  // A fresh detached record whose black list was set up at network second `sec`.
  void start(u32 sec) {
    gcZoneSendQueClose();
    ntTimeSet(sec, 0);
    gcZoneSendQueOpen(8);
    ASSERT_EQ(gcInitBlack(), 1);
  }
};

TEST_F(Black, InitRegistersInTable1AndEveryQueryWaitsForACompleteList) {
  EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_BLACK_LIST], &gcRecvBlackList);
  EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_BLACK_EDIT], &gcRecvBlackEdit);
  EXPECT_EQ(pZoneSys->pCommandRunTbl2[GP_SERV_COMMAND_BLACK_LIST], nullptr) << "held back with table 1";
  EXPECT_EQ(block().LastReqTime, 1000u);
  SAVE_BLACK entry{7, "Anna", 0};
  SAVE_BLACK* out = nullptr;
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  EXPECT_EQ(gcCheckBlackID(7), 2);
  EXPECT_EQ(gcGetBlackTop(&out), 2);
  EXPECT_EQ(gcGetBlackNext(&out), 2);
  EXPECT_EQ(gcEditBlack(&entry, 0, nullptr, nullptr), 2);
  EXPECT_EQ(out, nullptr);
  EXPECT_TRUE(gctest::requests().empty()) << "nothing asked within the minute";
  // A first record without its last bit is not yet a list.
  EXPECT_EQ(list({{7, "Anna"}}, 1), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  EXPECT_EQ(list({}, 2), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 1);
  EXPECT_EQ(gcCheckBlackID(7), 1);
  EXPECT_EQ(gcCheckBlackID(8), 0);
  EXPECT_EQ(gcCheckBlack("Bert"), 0);
  EXPECT_EQ(gcCheckBlack(nullptr), 0);
  // Without a zone record there is no list.
  gcZoneSendQueClose();
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  EXPECT_EQ(gcCheckBlackEdited(), 0);
  EXPECT_EQ(gcInitBlack(), 0);
}

// Queries while not ready ask for the list once more than 60 s have passed since the last
// request, across the clock's wrap too.
TEST_F(Black, NotReadyReasksOnceAMinute) {
  struct Check {
    u32 sec;
    int requests;
  };
  struct Case {
    const char* what;
    u32 initAt;
    char (*query)();
    std::vector<Check> checks;
  } cases[] = {
      {"by name", 1000, [] { return gcCheckBlack("Anna"); },
       {{1030, 0}, {1060, 0}, {1061, 1}, {1062, 0}, {1121, 0}, {1122, 1}}},
      {"by id", 1000, [] { return gcCheckBlackID(5); }, {{1061, 1}, {1100, 0}}},
      {"the walk", 1000, [] { return gcGetBlackTop(nullptr); }, {{1061, 1}}},
      {"an edit", 1000, [] { return gcEditBlack(nullptr, 0, nullptr, nullptr); }, {{1061, 1}}},
      {"across the wrap", 0xFFFFFFF0u, [] { return gcCheckBlack("Anna"); },
       {{0xFFFFFFF0u + 30, 0}, {0xFFFFFFF0u + 61, 1}, {0xFFFFFFF0u + 62, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start(c.initAt);
    for (const Check& k : c.checks) {
      ntTimeSet(k.sec, 0);
      EXPECT_EQ(c.query(), 2) << k.sec;
      const std::vector<gctest::Sent> s = gctest::requests();
      ASSERT_EQ(s.size(), static_cast<std::size_t>(k.requests)) << k.sec;
      for (const gctest::Sent& r : s) {
        EXPECT_EQ(r.command, GP_CLI_COMMAND_BLACK_LIST);
        EXPECT_EQ(r.size, 28u);
        EXPECT_EQ(std::vector<u8>(r.bytes.begin() + 4, r.bytes.end()), std::vector<u8>(24, 0)) << "all zero, mode 0";
      }
    }
  }
}

TEST_F(Black, AListInThreeRecordsIsUsableOnlyAfterTheThird) {
  EXPECT_EQ(list({{1, "Anna"}, {2, "Bert"}}, 1), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  EXPECT_EQ(list({{3, "Cora"}}, 0), 1);
  EXPECT_EQ(gcCheckBlack("Cora"), 2);
  EXPECT_EQ(list({{4, "Dirk"}}, 2), 1);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Anna", "Bert", "Cora", "Dirk"}));
  for (u32 id : {1u, 2u, 3u, 4u}) EXPECT_EQ(gcCheckBlackID(id), 1) << id;
  // A new first record starts the table over.
  EXPECT_EQ(list({{9, "Emil"}}, 3), 1);
  EXPECT_EQ(walk(), (std::vector<std::string>{"Emil"}));
  EXPECT_EQ(gcCheckBlack("Anna"), 0);
}

// Num counts the record's entries but is read as at most the twelve the record holds; a
// negative one adds nothing; a record shorter than its layout is not read.
TEST_F(Black, ARecordsCountNeverReachesPastItsTwelveEntries) {
  Entries twelve;
  for (u32 i = 0; i < 12; ++i) twelve.emplace_back(i + 1, "N" + std::to_string(i));
  struct Case {
    int num;
    std::size_t listed;
  } cases[] = {{12, 12}, {5, 5}, {13, 12}, {127, 12}, {-1, 0}, {-128, 0}, {0, 0}};
  for (const Case& c : cases) {
    start(1000);
    EXPECT_EQ(list(twelve, 3, c.num), 1);
    EXPECT_EQ(walk().size(), c.listed) << c.num;
    EXPECT_EQ(gcCheckBlack("N11"), c.listed == 12 ? 1 : 0) << c.num;
  }
  start(1000);
  std::vector<u8> r = blackfix::listRecord({{1, "Anna"}}, 3);
  GP_GAME::at(r.data())->SetSize2(240 / 4);
  EXPECT_EQ(blackfix::feedList(r), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 2) << "a short record changes nothing";
}

// Names fill their 15 bytes without an end: kept terminated, compared on 15 bytes.
TEST_F(Black, FullLengthNamesStayBoundedAndCompareOnFifteenBytes) {
  EXPECT_EQ(list({{1, "ABCDEFGHIJKLMNO"}, {2, "Short"}}, 3), 1);
  SAVE_BLACK* e = nullptr;
  ASSERT_EQ(gcGetBlackTop(&e), 0);
  EXPECT_EQ(std::string(e->Name, 15), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(e->Dammy, 0) << "the byte after the name ends it";
  EXPECT_EQ(e->ID, 1u);
  while (gcGetBlackNext(&e) == 0) {
  }
  EXPECT_EQ(gcCheckBlack("ABCDEFGHIJKLMNO"), 1);
  EXPECT_EQ(gcCheckBlack("ABCDEFGHIJKLMNOPQ"), 1) << "the first 15 bytes";
  EXPECT_EQ(gcCheckBlack("ABCDEFGHIJKLMN"), 0);
  EXPECT_EQ(gcCheckBlack("Shor"), 0);
  EXPECT_EQ(SearchName("Short"), 1);
  EXPECT_EQ(SearchName("Nobody"), -1);
}

// While a walk is under way every other query answers 2, until Next has answered 1.
TEST_F(Black, AWalkBlocksTheChecksUntilItEnds) {
  EXPECT_EQ(list({{1, "Anna"}, {2, "Bert"}}, 3), 1);
  SAVE_BLACK* e = nullptr;
  ASSERT_EQ(gcGetBlackTop(&e), 0);
  EXPECT_STREQ(e->Name, "Anna");
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  EXPECT_EQ(gcCheckBlackID(1), 2);
  EXPECT_EQ(gcGetBlackTop(&e), 2) << "no second walk";
  ASSERT_EQ(gcGetBlackNext(&e), 0);
  EXPECT_STREQ(e->Name, "Bert");
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  EXPECT_EQ(gcGetBlackNext(&e), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 1);
  EXPECT_EQ(gcGetBlackNext(&e), 2) << "no walk under way";
  EXPECT_TRUE(gctest::requests().empty()) << "a loaded list is never asked for again";
}

// Removals by name from anywhere in the list; the freed entry is the first taken again, linked
// at the tail.
TEST_F(Black, RemoveAnswersUnlinkTheNamedEntry) {
  struct Case {
    const char* removed;
    std::vector<std::string> left;
    std::vector<std::string> afterAdd;
    s8 root, tail;
  } cases[] = {
      {"Anna", {"Bert", "Cora"}, {"Bert", "Cora", "Dirk"}, 1, 0},
      {"Bert", {"Anna", "Cora"}, {"Anna", "Cora", "Dirk"}, 0, 1},
      {"Cora", {"Anna", "Bert"}, {"Anna", "Bert", "Dirk"}, 0, 2},
      {"Nobody", {"Anna", "Bert", "Cora"}, {"Anna", "Bert", "Cora", "Dirk"}, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    start(1000);
    EXPECT_EQ(list({{1, "Anna"}, {2, "Bert"}, {3, "Cora"}}, 3), 1);
    EXPECT_EQ(answer(editAnswer(0, c.removed, 1)), 1);
    EXPECT_EQ(walk(), c.left);
    EXPECT_EQ(answer(editAnswer(4, "Dirk", 0)), 1);
    EXPECT_EQ(walk(), c.afterAdd);
    EXPECT_EQ(block().Root, c.root);
    EXPECT_EQ(block().Tail, c.tail);
    EXPECT_EQ(block().List[block().Tail].next, -1);
    EXPECT_EQ(block().List[block().Root].before, -1);
  }
}

TEST_F(Black, RemovingTheOnlyEntryEmptiesTheList) {
  EXPECT_EQ(list({{1, "Anna"}}, 3), 1);
  EXPECT_EQ(answer(editAnswer(1, "Anna", 1)), 1);
  EXPECT_EQ(block().Root, -1);
  EXPECT_EQ(block().Tail, -1);
  EXPECT_EQ(block().List[0].count, -1);
  SAVE_BLACK* e = nullptr;
  EXPECT_EQ(gcGetBlackTop(&e), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 0);
  SAVE_BLACK anna{1, "Anna", 0};
  EXPECT_EQ(DelList(&anna), 0) << "no longer listed";
}

// 100 entries fill the table; a 101st, from a list record or an add answer, is dropped.
TEST_F(Black, TheHundredAndFirstEntryIsDropped) {
  Entries all;
  for (u32 i = 0; i < 101; ++i) all.emplace_back(i + 1, "P" + std::to_string(i));
  for (std::size_t i = 0; i < all.size(); i += 12) {
    const Entries part(all.begin() + i, all.begin() + std::min(all.size(), i + 12));
    EXPECT_EQ(list(part, static_cast<u8>((i == 0 ? 1 : 0) | (i + 12 >= all.size() ? 2 : 0))), 1);
  }
  EXPECT_EQ(walk().size(), 100u);
  EXPECT_EQ(gcCheckBlack("P99"), 1);
  EXPECT_EQ(gcCheckBlack("P100"), 0);
  EXPECT_EQ(answer(editAnswer(500, "Extra", 0)), 1);
  EXPECT_EQ(gcCheckBlack("Extra"), 0);
  EXPECT_EQ(gcCheckBlackEdited(), 1) << "an answer all the same";
  EXPECT_EQ(walk().size(), 100u);
  EXPECT_EQ(walk().back(), "P99");
}

// An edit request carries the entry and the mode; the answer calls the stored callback once.
TEST_F(Black, EditsQueueTheRequestAndTheAnswerCallsBackOnce) {
  ASSERT_TRUE(blackfix::clearNames());
  EXPECT_EQ(gcCheckBlackEdited(), 1) << "the complete list is a change";
  EXPECT_EQ(gcCheckBlackEdited(), 0) << "reported once";
  struct Seen {
    int calls = 0;
    void* user = nullptr;
    char mode = -1;
  };
  static Seen seen;
  seen = {};
  auto cb = [](void* user, char mode) {
    ++seen.calls;
    seen.user = user;
    seen.mode = mode;
  };
  int token = 0;
  SAVE_BLACK entry{0x01020304, "Anna", 0};
  EXPECT_EQ(gcEditBlack(&entry, 0, cb, &token), 0);
  SAVE_BLACK other{9, "Bert", 0};
  EXPECT_EQ(gcEditBlack(&other, 1, nullptr, nullptr), 1) << "within the command's second: no slot";
  const std::vector<gctest::Sent> s = gctest::requests();
  ASSERT_TRUE(gctest::oneRequest(s, GP_CLI_COMMAND_BLACK_EDIT, 28));
  std::vector<u8> want(28, 0);  // id, name, mode 0
  le::store32(&want[4], 0x01020304);
  std::memcpy(&want[8], "Anna", 4);
  EXPECT_EQ(std::vector<u8>(s[0].bytes.begin() + 4, s[0].bytes.end()), std::vector<u8>(want.begin() + 4, want.end()));

  EXPECT_EQ(gcCheckBlackEdited(), 0);
  EXPECT_EQ(answer(editAnswer(0x01020304, "Anna", 0)), 1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(seen.user, &token);
  EXPECT_EQ(seen.mode, 0);
  EXPECT_EQ(gcCheckBlack("Anna"), 1);
  EXPECT_EQ(gcCheckBlackID(0x01020304), 1);
  EXPECT_EQ(gcCheckBlackEdited(), 1);
  EXPECT_EQ(gcCheckBlackEdited(), 0) << "once";
  // A refusal changes nothing; the callback is gone.
  EXPECT_EQ(answer(editAnswer(0x01020304, "Anna", 2)), 1);
  EXPECT_EQ(seen.calls, 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 1);
  EXPECT_EQ(gcCheckBlackEdited(), 1);
}

TEST_F(Black, TheEndMakesTheListNotReady) {
  ASSERT_TRUE(blackfix::setNames({"Anna"}));
  EXPECT_EQ(gcEndBlack(), 1);
  EXPECT_EQ(gcCheckBlack("Anna"), 2);
  gcZoneSendQueClose();
  EXPECT_EQ(gcEndBlack(), 1) << "without a zone record too";
}

}  // namespace black_test
