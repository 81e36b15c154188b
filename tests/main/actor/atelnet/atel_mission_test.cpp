// The scenario, mission and region-control records: the merge of the items not yet looked at,
// the report of them, the mission parts by port, the region-control request and reply, and a
// game master's item list with a name that fills its field.
#include <gtest/gtest.h>

#include <string>

#include "main/actor/atelnet/atel_mission.h"
#include "main/text/msg_zur.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"

namespace atel_mission_test {

using namespace owntest;

// The scenario and mission tests both point their CallPtr at countCall, so this counter is shared.
// It outlives a single record, and a test that checks it has to zero it first.
int g_calls = 0;
void countCall() { ++g_calls; }

CONQUESTDATA g_conquest{};
int g_conquestCalls = 0;
// Copies the whole record instead of keeping the pointer, so the test can check the fields after
// RecvConquest has returned.
char takeConquest(CONQUESTDATA* d) {
  g_conquest = *d;
  ++g_conquestCalls;
  return 1;
}

// Replacing the whole structure also clears the server words kept from earlier records, without
// which a bit could count as already known. CallPtr has to be set after that assignment, which
// would otherwise overwrite it.
void resetScenario() {
  ScenarioData = SCENARIO_DATA{};
  ScenarioData.CallPtr = countCall;
  g_calls = 0;
}

// Each flag word covers 32 items and takes 4 bytes, so item n is bit n % 32 of word n / 32. Word 3
// starts at item 96, which makes bits 5 and 6 items 101 and 102. Bit 31 of word 15 is item 511,
// the highest one, and is set in each record built here.
Rec scenario(u32 get3, u32 look3) {
  using namespace scenario_item_rec;
  Rec r(kSize);
  r.u32at(kGetItemFlag + 4 * 3, get3).u32at(kLookItemFlag + 4 * 3, look3);
  r.u32at(kLookItemFlag + 4 * 15, 0x80000000u);
  return r;
}

TEST(ScenarioRecords, LaterRecordsAddOnlyTheBitsTheServerNewlySet) {
  restest::run([] {
    resetScenario();
    Rec first = scenario(0x11, 1u << 5 | 1u << 6);
    EXPECT_EQ(RecvScenarioItem(nullptr, nullptr, first.game()), 1);
    EXPECT_EQ(ScenarioData.RdyFlag, 1);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(ScenarioData.GetItemFlag[3], 0x11u);
    EXPECT_EQ(ScenarioData.LookItemFlag[3], 1u << 5 | 1u << 6);
    EXPECT_EQ(ScenarioData.LookItemFlag[15], 0x80000000u);

    // Clears the client's copy alone. LookItemFlagServer[3] still holds 0x60, and the next record
    // is compared with that word.
    ScenarioData.LookItemFlag[3] &= ~(1u << 5 | 1u << 6);  // the player looked at items 101 and 102
    struct Step {
      const char* what;
      u32 look3;  // the server's word 3
      u32 client3;
    } steps[] = {
        {"bits the client cleared stay clear while the server repeats them", 1u << 5 | 1u << 6 | 1u << 7, 1u << 7},
        {"the server drops bit 6", 1u << 5 | 1u << 7, 1u << 7},
        {"and sets it again: it is new once more", 1u << 5 | 1u << 6 | 1u << 7, 1u << 6 | 1u << 7},
    };
    // The steps must run in this order, since each is compared with the server word the previous
    // one left. From 0x60 to 0xE0 only 0x80 is new, so the client gets 0x80. From 0xE0 to 0xA0
    // nothing is new. From 0xA0 back to 0xE0 bit 6 is new, and the client ends with 0xC0.
    for (const Step& s : steps) {
      SCOPED_TRACE(s.what);
      Rec r = scenario(0x13, s.look3);
      EXPECT_EQ(RecvScenarioItem(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(ScenarioData.LookItemFlag[3], s.client3);
      EXPECT_EQ(ScenarioData.LookItemFlagServer[3], s.look3);
      EXPECT_EQ(ScenarioData.GetItemFlag[3], 0x13u);
    }
    EXPECT_EQ(g_calls, 4) << "the window is told of every record";
  });
}

TEST(ScenarioRecords, TheReportCarriesTheClientsWordsAndTheOwnIdentity) {
  restest::run([] {
    OwnWorld w;
    w.own->id.GuideNo = 0x000A02A5;  // only its low 16 bits are sent
    // Gives each word its own value, 0x01010101 for word 0 and 0x04040404 for word 3, so a word
    // sent in the wrong place shows up.
    for (int i = 0; i < kScenarioWords; ++i) ScenarioData.LookItemFlag[i] = 0x01010101u * static_cast<u32>(i + 1);
    EXPECT_EQ(SendScenarioItem(), 1);
    std::vector<Sent> out = w.sent();
    ASSERT_EQ(out.size(), 1u);
    using namespace cli_scenario_item_rec;
    const Sent& s = out[0];
    EXPECT_EQ(s.command, static_cast<unsigned>(GP_CLI_COMMAND_SCENARIOITEM));
    EXPECT_EQ(s.size, kSize);
    EXPECT_EQ(s.u32at(kUniqueNo), kOwnUnique);
    for (int i = 0; i < kScenarioWords; ++i) EXPECT_EQ(s.u32at(kLookItemFlag + 4 * i), ScenarioData.LookItemFlag[i]);
    EXPECT_EQ(s.u16at(kActIndex), 0x02A5);
    EXPECT_EQ(s.u16at(kDammy), 0);

    w.throttle(GP_CLI_COMMAND_SCENARIOITEM);
    EXPECT_EQ(SendScenarioItem(), 0) << "no slot within the command's interval";
    // The throttle has not been lifted here, so the 1 shows that a missing own buffer is noticed
    // before a send slot matters.
    ActerBuffPtr[kOwnIndex] = nullptr;
    EXPECT_EQ(SendScenarioItem(), 1) << "nothing to report without an own buffer";
    ActerBuffPtr[kOwnIndex] = w.own;
    // The first sent() call took the one report out of the list, so an empty list now means that
    // neither of the two later calls sent anything.
    EXPECT_TRUE(w.sent().empty());
  });
}

// Fills the eight data words with consecutive values from base, so a stored word tells both its
// port and its place in the record.
Rec mission(u16 port, u32 base) {
  using namespace mission_rec;
  Rec r(kSize);
  for (int i = 0; i < 8; ++i) r.u32at(kData + 4 * i, base + static_cast<u32>(i));
  r.u16at(kPort, port);
  return r;
}

TEST(MissionRecords, TheQuestPartsAndTheHeaderCompleteTheDataOnTheLastOfThem) {
  restest::run([] {
    MissionInit();
    g_calls = 0;
    MissionData.CallPtr = countCall;
    std::vector<u16> ports;
    // Ports step by 8 because each part carries eight words. The eight ports 80 to 136 fill the 64
    // words of QuestOffer, and 144 to 200 those of QuestComplete. With base p * 100, port 136
    // stores 13600 to 13607 at indices 56 to 63.
    for (u16 p = 80; p <= 136; p = static_cast<u16>(p + 8)) ports.push_back(p);
    for (u16 p = 144; p <= 200; p = static_cast<u16>(p + 8)) ports.push_back(p);
    for (u16 p : ports) {
      SCOPED_TRACE(p);
      Rec r = mission(p, p * 100u);
      EXPECT_EQ(RecvMissionItem(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(MissionData.RdyFlag, 0u);
    }
    // Sixteen parts have set bits 0 to 15, yet RdyFlag was 0 after each of them: the header is
    // still to come.
    EXPECT_EQ(MissionData.RecBitFlag, 0xFFFFu);
    EXPECT_EQ(MissionData.QuestOffer[8], 8800u) << "port 88 fills from index 8";
    EXPECT_EQ(MissionData.QuestOffer[63], 13607u);
    EXPECT_EQ(MissionData.QuestComplete[0], 14400u);
    EXPECT_EQ(MissionData.QuestComplete[63], 20007u);
    EXPECT_EQ(g_calls, 0);

    Rec head(mission_rec::kSize);
    // The header's words are wider than two of their fields. Nation keeps the low byte, 0x1234502
    // giving 0x02, and QuestStart the low 16 bits, 0xABCD0077 giving 0x0077.
    head.u32at(mission_rec::kData, 0x1234502).u32at(mission_rec::kData + 4, 0xABCD0077).u32at(mission_rec::kData + 8, 99);
    head.u16at(mission_rec::kPort, mission_rec::kPortHeader);
    EXPECT_EQ(RecvMissionItem(nullptr, nullptr, head.game()), 1);
    // The data is ready although ports 208 and 216 have not come, so the completed missions are no
    // condition for the callback.
    EXPECT_EQ(MissionData.RecBitFlag, kMissionAllParts);
    EXPECT_EQ(MissionData.RdyFlag, 1u);
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(MissionData.Nation, 0x02u);
    EXPECT_EQ(MissionData.QuestStart, 0x0077u);
    EXPECT_EQ(MissionData.ScCounter, 99u);
  });
}

TEST(MissionRecords, PortsBetweenThePartsAreRejectedAndStoreNothing) {
  restest::run([] {
    // Most of these lie right beside a valid port: 79 below 80, 137 above 136, 143 below 144, 207
    // below 208, 217 above 216.
    for (u16 port : {u16{0}, u16{79}, u16{137}, u16{143}, u16{201}, u16{207}, u16{217}, u16{0xFFFE}}) {
      SCOPED_TRACE(port);
      MissionInit();
      Rec r = mission(port, 5);
      EXPECT_EQ(RecvMissionItem(nullptr, nullptr, r.game()), 0);
      EXPECT_EQ(MissionData.RecBitFlag, 0u);
      // These are words a rounded port would hit: 137 taken as 136 would write QuestOffer[56], 143
      // taken as 144 QuestComplete[0], and 207 taken as 208 MissionComplete[0]. The base of 5
      // makes such a write nonzero.
      EXPECT_EQ(MissionData.QuestOffer[56] | MissionData.QuestComplete[0] | MissionData.MissionComplete[0], 0u);
    }
    // The missions completed: 208 and 216 are their two parts (bits 16 and 17).
    MissionInit();
    Rec a = mission(208, 1), b = mission(216, 100);
    EXPECT_EQ(RecvMissionItem(nullptr, nullptr, a.game()), 1);
    EXPECT_EQ(RecvMissionItem(nullptr, nullptr, b.game()), 1);
    EXPECT_EQ(MissionData.MissionComplete[0], 1u);
    EXPECT_EQ(MissionData.MissionComplete[15], 107u);
    EXPECT_EQ(MissionData.RecBitFlag, 3u << 16);
  });
}

TEST(ConquestRecords, TheRequestArmsTheCallbackThatTakesEveryReply) {
  restest::run([] {
    OwnWorld w;
    ConquestReqFlag = 0;
    ConquestCallPtr = nullptr;
    g_conquestCalls = 0;
    EXPECT_EQ(ReqConquest(takeConquest), 1);
    std::vector<Sent> out = w.sent();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].command, static_cast<unsigned>(GP_CLI_COMMAND_REQCONQUEST));
    EXPECT_EQ(out[0].size, kReqConquestSize);

    using namespace conquest_rec;
    Rec r(kSize);
    r.u8at(kData, 0xFF).u8at(kData + 1, 2);                       // world rank -1, alliance 2
    // A region takes four bytes with the dictator in the fourth, so region 31 has it at 4 * 31 + 3
    // = 127. The byte 0x85 reads as -123 because the field is signed.
    r.u8at(kData + kLocalInfos + 4 * 31 + 3, 0x85);                // last region's dictator
    r.u8at(kData + kOwnInfo + 2, 7).u8at(kData + kOwnInfo + 5, 0xFE).u8at(kData + kOwnInfo + 6, 9);
    r.u32at(kData + kPrPoint, 0x01020304).u32at(kData + kAreaPoint, 0xA0B0C0D0).u8at(kData + kIsCalcing, 1);
    // Set by hand so that the reply can be seen to clear it.
    ConquestReqFlag = 1;
    EXPECT_EQ(RecvConquest(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(ConquestReqFlag, 0);
    ASSERT_EQ(g_conquestCalls, 1);
    EXPECT_EQ(g_conquest.world_info.rank, -1);
    EXPECT_EQ(g_conquest.world_info.alliance, 2);
    EXPECT_EQ(g_conquest.local_infos[31].dictator, static_cast<s8>(0x85));
    EXPECT_EQ(g_conquest.own_info.point[2], 7);
    EXPECT_EQ(g_conquest.own_info.ratio[2], -2);
    EXPECT_EQ(g_conquest.own_info.death_rate, 9);
    EXPECT_EQ(g_conquest.prPoint, 0x01020304u);
    EXPECT_EQ(g_conquest.areapoint_ajin, 0xA0B0C0D0u);
    EXPECT_EQ(g_conquest.isCalcing, 1);
    EXPECT_EQ(RecvConquest(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(g_conquestCalls, 2) << "the callback stays set";

    ConquestReqFlag = 1;
    // The refusal has to come before the callback is stored; otherwise this null would replace
    // takeConquest.
    EXPECT_EQ(ReqConquest(nullptr), 0) << "refused while a request is marked pending";
    EXPECT_EQ(ConquestCallPtr, takeConquest);
    // With the pending mark gone, the next refusal can come only from the throttle.
    ConquestReqFlag = 0;
    w.throttle(GP_CLI_COMMAND_REQCONQUEST);
    EXPECT_EQ(ReqConquest(takeConquest), 0);
    EXPECT_TRUE(w.sent().empty());
    ConquestCallPtr = nullptr;
  });
}

TEST(GmScenarioList, TheNameIsReadWithinItsFieldAndTheItemsInOrder) {
  restest::run([] {
    CDuMsgZurData* store = DuNewMsgZurData();
    CDuMsgZurData* saved = g_pMsgZurData;
    // The case works on a message store of its own, and the previous pointer goes back at the end.
    g_pMsgZurData = store;
    using namespace gm_scitem_rec;
    Rec r(kSize);
    // Bits 0 and 2 of word 1 are items 32 and 34, and bit 31 of word 15 is item 511. With the line
    // for the name that makes four chat lines.
    r.u32at(kItemFlag + 4, 0x5).u32at(kItemFlag + 4 * 15, 1u << 31).u32at(kUniqueNo, 4660);
    std::memcpy(r.at(kName), "SixteenLetterNam", kNameSize);  // no terminator in the field
    std::memset(r.at(kSize), 'X', 16);                         // and bytes beyond the record
    uitest::ChatLog chat;
    EXPECT_EQ(RecvGmScitem(nullptr, nullptr, r.game()), 1);
    const std::vector<uitest::ChatMessage> lines = chat.messages();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "UserName:SixteenLetterNam UniqueNo:4660");
    // rfind with position 0 matches at the start of the text only, so this checks the prefix and
    // leaves the rest of the line open.
    EXPECT_EQ(lines[1].text.rfind("Num032:", 0), 0u) << lines[1].text;
    EXPECT_EQ(lines[2].text.rfind("Num034:", 0), 0u) << lines[2].text;
    EXPECT_EQ(lines[3].text.rfind("Num511:", 0), 0u) << lines[3].text;
    for (const auto& l : lines) EXPECT_EQ(l.msghdr.type, 191);
    g_pMsgZurData = saved;
  });
}

}  // namespace atel_mission_test
