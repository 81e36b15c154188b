// The bazaar, room, garden, synthesis, delivery-box and auction developer words on a zone
// record without a server: their checks before any request, their texts, and the room view
// "//furniture" makes and removes in the own room only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/net/game_cli/gc_combine.h"
#include "main/windows/room/myroom.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace command_room_post_test {
namespace {

using commandtest::CommandWorld;
using commandtest::DeveloperWords;
using commandtest::inWorld;
using commandtest::runWordCases;
using Case = commandtest::WordCase;

TEST(RoomWords, TheChecksBeforeAnyRequest) {
  const std::vector<Case> cases = {
      {"//plantadd 1", -COM_PLANT_ADD, {}, {}},
      {"//breq", -COM_BAZAAR_REQ, {"no target for gcBazaarListReq(), Err!\n"}, {}},
      {"//blist", COM_BAZAAR_LIST, {"\n\n"}, {}},
      {"//blist own", COM_BAZAAR_LIST, {"\n\n"}, {}},
      {"//cmb", COM_COMBINE, {}, {}},
      {"//furniture", COM_FURNITURE, {}, {}},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    w.sent();
    runWordCases(w, cases);
    EXPECT_EQ(g_pRoMyroom, nullptr) << "outside the own room no room view";
  });
}

// In the own room (zone flag 0x100) "//furniture" makes the room view and then removes it.
TEST(RoomWords, TheRoomViewInTheOwnRoom) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    RoMyroom* const saved = g_pRoMyroom;
    g_pRoMyroom = nullptr;
    const u32 flags = pGlobalNowZone->Flg;
    pGlobalNowZone->Flg |= 0x100;
    eetest::LogCapture log;
    EXPECT_EQ(w.run("//furniture"), COM_FURNITURE);
    EXPECT_NE(g_pRoMyroom, nullptr);
    EXPECT_NE(log.lines().find("RoMyroom(254)"), std::string::npos) << log.lines();
    EXPECT_EQ(w.run("//furniture"), COM_FURNITURE);
    EXPECT_EQ(g_pRoMyroom, nullptr);
    RoMyroomFreeDoorBuffer();  // the room's door buffer stays until the next room or the log-out
    pGlobalNowZone->Flg = flags;
    g_pRoMyroom = saved;
  });
}

TEST(PostWords, TheWordCountsAndTheNames) {
  const std::vector<Case> cases = {
      {"//postw out", COM_PBX_WORK, {}, {}},
      {"//postw", COM_PBX_WORK, {"post param error."}, {}},
      {"//postget out 1", COM_PBX_GET, {"post param error."}, {}},
      {"//postset 1 2 x1", -COM_PBX_SET, {}, {"157 T99 no such player"}},
      {"//postset 1 2 x1 3 4 5", -COM_PBX_SET, {}, {"157 T99 no such player"}},
      {"//postset 1 2", -COM_PBX_SET, {}, {"157 T99 no such player"}},
      {"//postq ab", -COM_PBX_QUERY, {}, {"157 T99 no such player"}},
      {"//postq Ann Bob", COM_PBX_QUERY, {"post param error."}, {}},
      {"//postsend", COM_PBX_SEND, {"post param error."}, {}},
      {"//postclear inc", COM_PBX_CLEAR, {"post param error."}, {}},
      {"//postcheck 1 2 3", COM_PBX_CHECK, {}, {}},
      {"//postconfirm", COM_PBX_CONFIRM, {}, {}},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    w.sent();
    runWordCases(w, cases);
  });
}

TEST(PostWords, TheAuctionKeywords) {
  const std::vector<Case> cases = {
      {"//auc", COM_AUCTEST, {"cmdf_COM_AUCTEST()\n"}, {}},
      {"//auc nothing", COM_AUCTEST, {"cmdf_COM_AUCTEST()\n"}, {}},
      {"//auc OPEN", COM_AUCTEST, {"cmdf_COM_AUCTEST()\n"}, {}},
      {"//auc local 2", COM_AUCTEST, {"cmdf_COM_AUCTEST()\n"}, {}},
      {"//auc local", COM_AUCTEST, {"cmdf_COM_AUCTEST()\n"}, {}},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    w.sent();
    runWordCases(w, cases);
    // The menu controls: "open" 2, "close" 3, in the auction request's command byte.
    for (const auto& [line, command] : {std::pair{"//auc open", 2u}, std::pair{"//auc close", 3u}}) {
      SCOPED_TRACE(line);
      EXPECT_EQ(w.run(line), COM_AUCTEST);
      const std::vector<gctest::Sent> s = w.sent();
      ASSERT_EQ(s.size(), 1u);
      EXPECT_EQ(s[0].command, static_cast<unsigned>(GP_CLI_COMMAND_AUC));
      EXPECT_EQ(s[0].u8at(4), command);
    }
  });
}

}  // namespace
}  // namespace command_room_post_test
