// The platform command runner over commands of the test's own, the online status's held
// changes, and the friend view's sort; each case puts the runner, the status, the friend
// record, the network settings and the zone hooks back as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

// The fakes and the dispose hook are plain function pointers and cannot capture, so they report
// through this shared log. SetUp empties it, and a case that checks in stages clears it between
// them.
std::vector<std::string> g_log;
// What the fakes answer. A start of 0 lets the command go on to its end function; an end of 0
// keeps it running, so a case holds a command open with 0 and lets it finish with 1.
int g_startResult = 0, g_endResult = 1;

// The log tells the argument apart: a null one gives "start -9", a status command's gives its
// Stat, such as "start 1". The cast fits no other argument type, so generic commands here pass
// null.
int fakeStart(void* arg) {
  g_log.push_back("start " + std::to_string(arg ? static_cast<const tagOBL_STATUS_AllStoreArgType*>(arg)->Stat : -9));
  return g_startResult;
}
int fakeEnd(int, void*) {
  g_log.push_back("end");
  return g_endResult;
}

class RunnerTest : public ::testing::Test {
 protected:
  // Everything is saved before the first write, the objects as well as the pointers to them,
  // because the cases change both. The hooks are edited as a copy of the current ones, so only
  // VmErrDispose differs during a case.
  void SetUp() override {
    savedSys_ = std::make_unique<tagOblSysType>(OblSys);
    savedStat_ = OblstatSys;
    savedPOblSys_ = pOblSys;
    savedPStat_ = pOblstatSys;
    savedGame_ = pGame;
    savedHooks_ = gcZoneGetHooks();
    game_ = std::make_unique<NT_GAME>();
    game_->OBLCON = 1;
    pGame = game_.get();
    GcZoneHooks h = savedHooks_;
    h.VmErrDispose = [](int code) { g_log.push_back("dispose " + std::to_string(code)); };
    gcZoneSetHooks(h);
    OblSysInit();
    g_log.clear();
    g_startResult = 0;
    g_endResult = 1;
  }
  // pGame has to go back here: game_ is destroyed with the fixture, and the pointer would dangle
  // after that.
  void TearDown() override {
    OblSys = *savedSys_;
    OblstatSys = savedStat_;
    pOblSys = savedPOblSys_;
    pOblstatSys = savedPStat_;
    pGame = savedGame_;
    gcZoneSetHooks(savedHooks_);
    g_log.clear();
  }
  std::unique_ptr<tagOblSysType> savedSys_;
  tagOblstatSysType savedStat_{};
  tagOblSysType* savedPOblSys_ = nullptr;
  tagOblstatSysType* savedPStat_ = nullptr;
  NT_GAME* savedGame_ = nullptr;
  GcZoneHooks savedHooks_;
  std::unique_ptr<NT_GAME> game_;
};

TEST_F(RunnerTest, OneCommandOfATypeAtATime) {
  eetest::Scenario sc;
  sc.run([&] {
    tagOblComWorkType* a = OBL_ComCreateFunc(2, nullptr, fakeStart, fakeEnd);
    tagOblComWorkType* b = OBL_ComCreateFunc(2, nullptr, fakeStart, fakeEnd);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(OblSysComAllRepeat(), 0) << "created, not handed over";
    OBL_ComRepeatAuto(a, nullptr, nullptr, nullptr);
    OBL_ComRepeatAuto(b, nullptr, nullptr, nullptr);
    // With the end function answering 0, the first command stays open and keeps its type occupied
    // over the next pass. Both commands count as live, hence 2, though only one has started.
    g_endResult = 0;
    EXPECT_EQ(OblSysComAllRepeat(), 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start -9"})) << "the second waits for the type";
    EXPECT_EQ(OBL_PossibleCheck(2), 0);
    g_endResult = 1;
    // One pass ends the first command and starts the second, which is why "end" and the second
    // start appear together.
    OblSysComAllRepeat();
    EXPECT_EQ(g_log, (std::vector<std::string>{"start -9", "end", "start -9"}));
    OblSysComAllRepeat();
    EXPECT_EQ(OblSysComAllRepeat(), 0) << "both freed";

    // A running type 5 also blocks 4 and 12, while 10 stays free. This command is still open when
    // the case ends; TearDown puts the runner's old state back over it.
    tagOblComWorkType* four = OBL_ComCreateFunc(5, nullptr, fakeStart, fakeEnd);
    OBL_ComRepeatAuto(four, nullptr, nullptr, nullptr);
    g_endResult = 0;
    OblSysComAllRepeat();
    EXPECT_EQ(OBL_PossibleCheck(4), 0) << "types 4 and 5 share";
    EXPECT_EQ(OBL_PossibleCheck(10), 1);
    EXPECT_EQ(OBL_PossibleCheck(12), 0);
  });
}

TEST_F(RunnerTest, SoftFailuresRetryFiftyTimesThenDispose) {
  eetest::Scenario sc;
  sc.run([&] {
    g_startResult = -7;
    // Static so that the captureless callbacks can write it, and set again on the next line
    // because a static keeps its value if the case is repeated in one process.
    static int response = 0;
    response = 0;
    tagOblComWorkType* c = OBL_ComCreateFunc(3, nullptr, fakeStart, fakeEnd);
    OBL_ComRepeatAuto(c, nullptr, nullptr, [](int r, void*) -> char {
      response = r;
      return 0;
    });
    // Each pass makes one attempt: 50 passes log 50 starts, with no end and no callback. The 51st
    // pass gives up, hands -7 to the callback and calls the dispose hook.
    for (int i = 0; i < 50; ++i) OblSysComAllRepeat();
    EXPECT_EQ(response, 0);
    EXPECT_EQ(g_log.size(), 50u);
    OblSysComAllRepeat();
    EXPECT_EQ(response, -7);
    EXPECT_EQ(g_log.back(), "dispose -7");

    g_log.clear();
    g_startResult = -5324;
    c = OBL_ComCreateFunc(3, nullptr, fakeStart, fakeEnd);
    OBL_ComRepeatAuto(c, nullptr, nullptr, nullptr);
    OblSysComAllRepeat();
    EXPECT_EQ(g_log, (std::vector<std::string>{"start -9"})) << "-5324 ends silently";

    g_startResult = 0;
    game_->OBLCON = 0;
    c = OBL_ComCreateFunc(3, nullptr, fakeStart, fakeEnd);
    OBL_ComRepeatAuto(c, nullptr, nullptr, [](int r, void*) -> char {
      response = r;
      return 0;
    });
    OblSysComAllRepeat();
    EXPECT_EQ(response, -1) << "no platform connection";
    EXPECT_EQ(OBL_MyOblIdGet(), ~u64{0});
    // The text shows that the failing call leaves the caller's buffer alone.
    char name[16] = "untouched";
    EXPECT_EQ(OBL_ActiveHandleNameStrGet(name), -1);
    EXPECT_STREQ(name, "untouched");
  });
}

TEST_F(RunnerTest, ACallbackThatAnswersOneRunsTheCommandAgain) {
  eetest::Scenario sc;
  sc.run([&] {
    static int runs = 0;
    runs = 0;
    tagOblComWorkType* c = OBL_ComCreateFunc(1, nullptr, fakeStart, fakeEnd);
    OBL_ComRepeatAuto(c, nullptr, nullptr, [](int, void*) -> char { return ++runs < 2 ? 1 : 0; });
    OblSysComAllRepeat();
    OblSysComAllRepeat();
    OblSysComAllRepeat();
    OblSysComAllRepeat();
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(g_log, (std::vector<std::string>{"start -9", "end", "start -9", "end"}));
  });
}

// The status command's functions are the test's, so the sends are seen.
void statusWithFakes() {
  // StatCom is dereferenced just below, so a failed init must leave the helper here.
  ASSERT_EQ(OBLSTAT_Init(), 1);
  OblstatSys.StatCom->OblRepeatStartFunc = fakeStart;
  OblstatSys.StatCom->OblRepeatEndFunc = fakeEnd;
  // Both the current and the cached status start at 0, so that a first change to 1 differs from
  // them and is sent.
  OblstatSys.StatCache.Stat = OblstatSys.Stat.Stat = 0;
}

TEST_F(RunnerTest, StatusChangesMadeDuringASendAreHeldAndSentAfterIt) {
  eetest::Scenario sc;
  sc.run([&] {
    statusWithFakes();
    g_endResult = 0;
    // The first change fixes what the first send carries: "start 1" is logged although the status
    // already reads 2 by then. The 2 is held until that send has ended.
    OBLSTAT_OnlineStatSet(1);  // "/away"
    OBLSTAT_OnlineStatSet(2);  // "/busy" in the same frame
    EXPECT_EQ(OBLSTAT_OnlineStatGet(), 2);
    OblSysComAllRepeat();
    g_endResult = 1;
    OblSysComAllRepeat();
    OblSysComAllRepeat();
    OblSysComAllRepeat();
    EXPECT_EQ(g_log, (std::vector<std::string>{"start 1", "end", "start 2", "end"}));
    EXPECT_EQ(OblSysComAllRepeat(), 0) << "idle again, the slot kept";

    g_log.clear();
    g_endResult = 0;
    OBLSTAT_OnlineStatSet(1);
    OblSysComAllRepeat();
    OBLSTAT_OnlineStatSet(0);  // "/online" while the first send runs
    g_endResult = 1;
    for (int i = 0; i < 4; ++i) OblSysComAllRepeat();
    EXPECT_EQ(g_log, (std::vector<std::string>{"start 1", "end", "start 0", "end"}))
        << "sent again although it equals what the platform had";
    g_log.clear();
    OBLSTAT_OnlineStatSet(0);
    OblSysComAllRepeat();
    EXPECT_TRUE(g_log.empty()) << "the same status starts no send";
  });
}

class FriendSortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<tagFriendSysType>(*gcFriendSys());
    std::memset(gcFriendSys(), 0, sizeof(tagFriendSysType));
  }
  void TearDown() override { *gcFriendSys() = *saved_; }
  // Fills slot idx of the info table and appends idx to the reference table. The view follows the
  // reference table, so before a sort it shows the order of the add calls, whatever the slots are.
  void add(short idx, const char* name, int status, bool black = false, bool temporary = false) {
    tagFriendSysType& s = *gcFriendSys();
    tagFriendInfo& f = s.arrFriendInfoTbl[idx];
    f.usr.HandleNamePrimitive.bValid = 1;
    // The count of 15 leaves a longer name without a terminator from strncpy itself; the record
    // zeroed in SetUp matters there.
    std::strncpy(f.usr.HandleNamePrimitive.Name, name, 15);
    f.usr.Status = static_cast<u32>(status);
    f.usr.bTemporary = temporary;
    f.black_flg = black;
    s.arri16RefTbl[s.nRefNum++] = idx;
  }
  std::vector<std::string> view() {
    std::vector<std::string> out;
    for (short i = 0; i < gcFriendSys()->nRefNum; ++i) out.push_back(gcFriendHandleNameGet(gcFriendRefGet(i)));
    return out;
  }
  std::unique_ptr<tagFriendSysType> saved_;
};

TEST_F(FriendSortTest, OnlineFirstThenOfflineAutoReplyTemporaryAndIgnored) {
  add(0, "Zed", 1);
  gcFriendSortFunc(gcFriendCmpDefault, -1);
  EXPECT_EQ(view(), (std::vector<std::string>{"Zed"}));
  // Slot 200, online and first by name, yet expected last: the ignored flag outweighs both. Ann is
  // likewise online but sorts behind offline Mia because she is temporary.
  add(200, "Aaron", 1, true);
  add(1, "Mia", 0);
  add(2, "Bob", 2);
  add(3, "Kim", 4);
  add(4, "Ann", 1, false, true);
  gcFriendSortFunc(gcFriendCmpDefault, -1);
  EXPECT_EQ(view(), (std::vector<std::string>{"Bob", "Zed", "Mia", "Kim", "Ann", "Aaron"}));
  // By name alone the groups no longer count: Ann comes before Aaron only because "n" is above "a"
  // in the second letter.
  gcFriendSortFunc(gcFriendCmpFriendName, 1);
  EXPECT_EQ(view(), (std::vector<std::string>{"Zed", "Mia", "Kim", "Bob", "Ann", "Aaron"})) << "descending";
}

}  // namespace
