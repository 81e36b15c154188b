// The group, item, trade, loot, equipment and shop developer words on a zone record without a
// server: which lines fail before any request, what each prints, and the item hand-over's
// request as the send queue holds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/windows/social/party.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace command_group_items_test {
namespace {

using commandtest::CommandWorld;
using commandtest::DeveloperWords;
using commandtest::inWorld;
using commandtest::runWordCases;
using Case = commandtest::WordCase;

// A word that succeeds returns its command number, and one that fails returns the negated number.
// Rows with a sent of 0 go through runWordCases with its checks of traces, messages and requests;
// a row with -1 is run by hand and only its result is checked.
TEST(GroupWords, EachWordChecksItsWordsAndReports) {
  const std::vector<Case> cases = {
      {"//pchange 1", -COM_PARTY_CHANGE, {}, {}, 0},
      {"//achange x 1", -COM_ALLIANCE_CHANGE, {}, {}, 0},
      {"//pchange2 1x", -COM_PARTY_CHANGE2, {}, {}, 0},  // the number first: no name refusal
      {"//pchange2 1x 0", -COM_PARTY_CHANGE2, {}, {"157 T99 no such player"}, 0},
      {"//cchange2 Ann", -COM_COMLINK_CHANGE2, {}, {}, 0},
      {"//cin 3", -COM_COMLINK_IN, {"gcGroupComlinkActiveSet( 3 ) Err!\n"}, {}, 0},
      {"//pstrike x", COM_PARTY_STRIKE, {}, {}, 0},
      {"//astrike", COM_ALLIANCE_STRIKE, {}, {}, 0},
      {"//pstrike2 a", -COM_PARTY_STRIKE2, {}, {"157 T99 no such player"}, 0},
      {"//padd", -COM_PARTY_SOLICIT_REQ, {"no target for gcGroupSolicitReqSet(), Err!\n"}, {}, 0},
      {"//aadd", -COM_ALLIANCE_SOLICIT_REQ, {"no target for gcGroupSolicitReqSet(), Err!\n"}, {}, 0},
      {"//pok", COM_PARTY_SOLICIT_OK, {}, {}, -1},
      {"//ano", COM_ALLIANCE_SOLICIT_NO, {}, {}, -1},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    // Takes away what the set-up may have queued and moves the clock on, so the first row counts
    // only its own requests.
    w.sent();
    for (const Case& c : cases) {
      if (c.sent >= 0) {
        runWordCases(w, {c});
      } else {  // an answer without an invitation: the client may refuse it, the word succeeds
        SCOPED_TRACE(c.line);
        EXPECT_EQ(w.run(c.line), c.result);
        // The result is dropped but the call is needed: a request left here would count against
        // the next row.
        w.sent();
      }
    }
  });
}

// Each answer word takes the invitation off the party list, whether or not the client could
// queue the answer.
TEST(GroupWords, TheAnswersClearTheShownInvitation) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    RoWndPartyList list;
    RoWndPartyList* const saved = g_pRoWndPartyList;
    // The list lives on this frame, so the global must be put back before the body ends.
    g_pRoWndPartyList = &list;
    for (const char* line : {"//pok", "//pno", "//aok", "//ano"}) {
      SCOPED_TRACE(line);
      // Set again for each word, because the word before has just cleared it.
      RoPartyListBase::GetPartyInfo()->Invite = 1;
      EXPECT_GT(w.run(line), 0);
      EXPECT_EQ(RoPartyListBase::GetPartyInfo()->Invite, 0);
      w.sent();
    }
    g_pRoWndPartyList = saved;
  });
}

TEST(GroupWords, ThePartyRequestsAndTheLists) {
  inWorld([](CommandWorld& w) {
    DeveloperWords developer;
    EXPECT_TRUE(group_fixture::Set({{0x601, 0x405}}));  // a party of two
    w.sent();
    eetest::LogCapture log;
    EXPECT_EQ(w.run("//plist"), COM_PARTY_LIST);
    EXPECT_NE(log.lines().find("Party "), std::string::npos) << log.lines();
    EXPECT_EQ(w.run("//clist"), COM_COMLINK_LIST);
    EXPECT_EQ(w.run("//pleave"), COM_PARTY_LEAVE);
    EXPECT_NE(log.lines().find("Leave.\n"), std::string::npos) << log.lines();
    // Three words ran since the queue was last read, so a total of one means that the leave
    // request went out and the two listings queued nothing.
    EXPECT_EQ(w.sent().size(), 1u);
    w.target(w.add(0x401, 0x733, "Walkerone"));
    EXPECT_EQ(w.run("//padd"), COM_PARTY_SOLICIT_REQ);
    EXPECT_NE(log.lines().find("Solicit.\n"), std::string::npos) << log.lines();
    EXPECT_EQ(w.sent().size(), 1u);
    EXPECT_EQ(w.run("//gcls"), COM_GROUP_CLS);
    w.sent();
    log.lines();
  });
}

// "//clmsg": the board read, the rights, the public message; it answers 0 always.
TEST(GroupWords, TheMessageBoard) {
  // The result is 0 for each line, so only the request count separates a line that was sent from
  // one that was dropped: +12 and +123 queue one request each, +1 queues none.
  struct Board {
    const char* line;
    int sent;
  } cases[] = {
      {"//clmsg", 1},       {"//clmsg +12", 1}, {"//clmsg +123", 1}, {"//clmsg +1", 0},
      {"//clmsg ?", 1},     {"//clmsg @", 1},   {"//clmsg @hello", 1}, {"//clmsg hello board", 1},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    w.sent();
    for (const Board& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(w.run(c.line), 0);
      EXPECT_EQ(static_cast<int>(w.sent().size()), c.sent);
    }
  });
}

// Arguments are read as pairs of slot and count up to the first pair that is incomplete or not a
// number, and the request goes out with the pairs before it, even with none. In 3 300 4 5 6 the
// count 300 is cut to its low byte, 44, and the lone 6 is dropped; 3 x 4 5 gives no pair although
// 4 5 is valid; of nine pairs the ninth is lost.
TEST(ItemWords, TheHandOverFillsAtMostEightPairs) {
  struct Transfer {
    const char* line;
    std::vector<std::pair<int, int>> pairs;  // slot, count
  } cases[] = {
      {"//itemtransfer", {}},
      {"//itemtransfer 3", {}},
      {"//itemtransfer 3 x 4 5", {}},
      {"//itemtransfer 3 300 4 5 6", {{3, 44}, {4, 5}}},
      {"//itemtransfer 1 1 2 2 3 3 4 4 5 5 6 6 7 7 8 8 9 9", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}}},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    {
      eetest::LogCapture log;
      // Run before a target exists, so even the valid pair 1 1 fails.
      EXPECT_EQ(w.run("//itemtransfer 1 1"), -COM_ITEM_TRANSFER);
      EXPECT_NE(log.lines().find("ERR! NoTarget!!\n"), std::string::npos);
    }
    w.target(w.add(0x401, 0x01000733, "Merchant"));
    w.sent();
    for (const Transfer& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(w.run(c.line), COM_ITEM_TRANSFER);
      const std::vector<gctest::Sent> s = w.sent();
      // Ends the body on failure, since the lines below index s[0]. The target's unique number is
      // at byte 4 and its index at 58, the slots are single bytes from 48 and the counts 32-bit
      // values from 8, so the second pair is at 49 and 12.
      ASSERT_TRUE(gctest::oneRequest(s, GP_CLI_COMMAND_ITEM_TRANSFER, 64));
      EXPECT_EQ(s[0].u32at(4), 0x01000733u);
      EXPECT_EQ(s[0].u16at(58), 0x401u);
      ASSERT_EQ(s[0].u8at(60), c.pairs.size());
      for (std::size_t i = 0; i < c.pairs.size(); ++i) {
        EXPECT_EQ(static_cast<int>(s[0].u8at(48 + i)), c.pairs[i].first) << i;
        EXPECT_EQ(static_cast<int>(s[0].u32at(8 + 4 * i)), c.pairs[i].second) << i;
      }
    }
  });
}

// No target is set in this world, which is why //treq fails. The item number 0x7FFFFFF0 is read as
// hexadecimal, as the decimal 2147483632 in its trace shows.
TEST(ItemWords, TheOtherWordsReport) {
  const std::vector<Case> cases = {
      {"//equipset 1", -COM_EQUIP_SET, {"gcEquipChangeSet(), illigal param.\n"}, {}, 0},
      {"//equipset x 2", -COM_EQUIP_SET, {"gcEquipChangeSet(), illigal param.\n"}, {}, 0},
      {"//llist", COM_TLIST, {"LIST"}, {}, 0},
      {"//tlist 1", COM_ITEM_TRADE_LIST, {}, {}, 0},
      {"//itemmake 0x7FFFFFF0", -COM_ITEM_MAKE, {"IsArriveItemNo(ItemNo=2147483632)\n"}, {}, 0},
      {"//itemmake 12 3", COM_ITEM_MAKE, {}, {}, 1},
      {"//itemchimera", COM_ITEM_CHIMERA, {}, {}, 0},
      {"//itempresent", COM_ITEM_PRESENT, {}, {}, 0},
      {"//treq", -COM_ITEM_TRADE_REQ, {"no target for gcItemTradeReqSet(), ERR!\n"}, {}, 0},
      {"//equiplist", COM_EQUIP_LIST, {}, {}, 0},
      {"//itemlist", COM_ITEM_LIST, {"----- lock --- \n"}, {}, 0},
  };
  inWorld([&](CommandWorld& w) {
    DeveloperWords developer;
    w.sent();
    runWordCases(w, cases);
  });
}

}  // namespace
}  // namespace command_group_items_test
