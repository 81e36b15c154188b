// Friends' left messages through their command callbacks, without a platform server: the
// window closing while a file is read or a search runs, a second search refused, the fixed
// text for a friend without a message, and a failed load leaving nothing behind. Each case puts
// the friend record, the runner and the zone hooks back as it found them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/core/mcb.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

// The log is shared by the window callback and the dispose hook, so its entries stand in the order
// the calls came. Cases compare it whole, so it must be empty before each check.
std::vector<std::string>& calls() {
  static std::vector<std::string> v;
  return v;
}
// Sender and body are joined with a bar: "A" and "hi" give "A|hi", and an empty sender leaves the
// bar as the first character.
void window(char* from, char* body) { calls().push_back(std::string(from) + "|" + body); }

class FriendMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = std::make_unique<tagFriendSysType>(*gcFriendSys());
    savedRunner_ = std::make_unique<tagOblSysType>(OblSys);
    savedHooks_ = gcZoneGetHooks();
    // Starting from the saved hooks leaves every hook but VmErrDispose as it was.
    GcZoneHooks h = savedHooks_;
    h.VmErrDispose = [](int code) { calls().push_back("dispose " + std::to_string(code)); };
    gcZoneSetHooks(h);
    calls().clear();
  }
  void TearDown() override {
    *gcFriendSys() = *saved_;
    OblSys = *savedRunner_;
    gcZoneSetHooks(savedHooks_);
    calls().clear();
  }
  // Runs the body inside a scenario with the heaps set up, which the bodies' QeGetMem calls need.
  // Both files start unloaded and without buffers, so a test may call this repeatedly, once per
  // table row.
  template <class F>
  void onHeaps(F body) {
    eetest::Scenario sc;
    sc.run([&] {
      QeInitHeaps();
      tagFriendSysType& s = *gcFriendSys();
      s.PibFileSeq = s.PfbFileSeq = DB_FILE_SEQ_NULL;
      s.PibFileInfo = {-1, nullptr, 0};
      s.PfbFileInfo = {-1, nullptr, 0};
      s.pOblDbTable = nullptr;
      s.pOblDbForm = nullptr;
      s.pRecord = nullptr;
      s.OblDbTableReleaseFlg = s.OblDbFormReleaseFlg = 0;
      OblSysInit();
      body(s);
    });
  }
  std::unique_ptr<tagFriendSysType> saved_;
  std::unique_ptr<tagOblSysType> savedRunner_;
  GcZoneHooks savedHooks_;
};

TEST_F(FriendMemoTest, ClosingWhileAFileIsReadReleasesItAndAFreshLoadMayStart) {
  onHeaps([&](tagFriendSysType& s) {
    s.PibFileSeq = DB_FILE_SEQ_LOADING;
    s.PibFileInfo.Size = 64;
    s.PibFileInfo.pBuffer = QeGetMem(64, MEM_WORK, "t");
    // The read size equals the file size, so the release seen below comes from the closed window
    // and not from a short read.
    s.PibReadSize = 64;
    gcFriendOblDbTableUseEnd();
    EXPECT_EQ(s.PibFileSeq, DB_FILE_SEQ_LOADING) << "released by its next callback";
    gcFriendPibFileReadCallBack(0, nullptr);
    EXPECT_EQ(s.PibFileSeq, DB_FILE_SEQ_NULL);
    EXPECT_EQ(s.PibFileInfo.pBuffer, nullptr);
    EXPECT_EQ(s.pOblDbTable, nullptr);
  });
}

TEST_F(FriendMemoTest, AShortReadOrAnUnmappableFileEndsTheLoadCleanly) {
  struct Case {
    const char* what;
    // Bytes reported as read out of 64: 10 ends the load before any mapping, while 64 gets as far
    // as the mapping, whose failure reports 2003.
    s32 read;
    std::vector<std::string> calls;
  };
  for (const Case& c : {Case{"short read", 10, {}}, Case{"not a form", 64, {"dispose 2003"}}}) {
    // SetUp runs once for the whole loop, so without this one row's entries would count in the
    // next.
    calls().clear();
    onHeaps([&](tagFriendSysType& s) {
      s.PfbFileSeq = DB_FILE_SEQ_LOADING;
      s.PfbFileInfo.Size = 64;
      s.PfbFileInfo.pBuffer = QeGetMem(64, MEM_WORK, "t");
      std::memset(s.PfbFileInfo.pBuffer, 0, 64);
      s.PfbReadSize = c.read;
      gcFriendPfbFileReadCallBack(0, nullptr);
      EXPECT_EQ(s.PfbFileSeq, DB_FILE_SEQ_NULL) << c.what << ": never stuck loading";
      EXPECT_EQ(s.PfbFileInfo.pBuffer, nullptr) << c.what;
      EXPECT_EQ(calls(), c.calls) << c.what;
    });
  }
}

TEST_F(FriendMemoTest, ASearchIsRefusedUnlessBothFilesAreThereAndIdle) {
  onHeaps([&](tagFriendSysType& s) {
    // One reference makes position 0 valid, and position 5 lies past the end.
    s.nRefNum = 1;
    s.arri16RefTbl[0] = 0;
    struct Case {
      tagDB_FILE_SEQ table, form;
      int result;
    };
    // In each row one file is on standby, so the other decides the result: absent or in use gives
    // -1, still loading gives 0.
    for (const Case& c : {Case{DB_FILE_SEQ_NULL, DB_FILE_SEQ_STANDBY, -1}, Case{DB_FILE_SEQ_STANDBY, DB_FILE_SEQ_USING, -1},
                          Case{DB_FILE_SEQ_LOADING, DB_FILE_SEQ_STANDBY, 0}}) {
      OblSysInit();
      s.PibFileSeq = c.table;
      s.PfbFileSeq = c.form;
      EXPECT_EQ(gcFriendConditionSearch(0, window), c.result) << c.table << "/" << c.form;
    }
    // With both files ready, only the position can cause the -1.
    s.PibFileSeq = s.PfbFileSeq = DB_FILE_SEQ_STANDBY;
    EXPECT_EQ(gcFriendConditionSearch(5, window), -1) << "no such view position";
  });
}

TEST_F(FriendMemoTest, NoLeftMessageGivesTheFixedTextAndAClosedWindowReleasesBothFiles) {
  onHeaps([&](tagFriendSysType& s) {
    s.SearchFriendNo = 0;
    std::strcpy(s.arrFriendInfoTbl[0].usr.HandleNamePrimitive.Name, "Sample02");
    s.arrFriendInfoTbl[0].usr.HandleNamePrimitive.bValid = 1;
    s.SearchConditionCallBack = window;
    s.PibFileSeq = s.PfbFileSeq = DB_FILE_SEQ_USING;
    gcFriendConditionSearchCallBack(-5324, nullptr);
    // A failed assertion leaves only the lambda, but that is enough to keep calls()[0] from being
    // read on an empty log.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].substr(0, 1), "|") << "no sender line";
    char want[256] = {};
    // The expected text comes from the same resource function and friend, so the case checks which
    // text is chosen, not its wording.
    kvOrbilaneGetFixedFormResourceString(3, want, 255, &s.arrFriendInfoTbl[0].usr);
    EXPECT_EQ(calls()[0].substr(1), want);
    EXPECT_EQ(s.PibFileSeq, DB_FILE_SEQ_STANDBY);
    EXPECT_EQ(s.PfbFileSeq, DB_FILE_SEQ_STANDBY);

    // The window closed during the search: the answer still comes, then both files go.
    calls().clear();
    // The callback above put both files on standby, so they are marked in use again. The window
    // callback set earlier still serves.
    s.PibFileSeq = s.PfbFileSeq = DB_FILE_SEQ_USING;
    gcFriendOblDbTableUseEnd();
    gcFriendOblDbFormUseEnd();
    EXPECT_EQ(s.PibFileSeq, DB_FILE_SEQ_USING) << "in use: released when the search ends";
    gcFriendConditionSearchCallBack(-5324, nullptr);
    EXPECT_EQ(calls().size(), 1u);
    EXPECT_EQ(s.PibFileSeq, DB_FILE_SEQ_NULL);
    EXPECT_EQ(s.PfbFileSeq, DB_FILE_SEQ_NULL);

    calls().clear();
    gcFriendConditionSearchCallBack(-5316, nullptr);
    EXPECT_EQ(calls(), std::vector<std::string>{}) << "another failure: no text";
  });
}

}  // namespace
