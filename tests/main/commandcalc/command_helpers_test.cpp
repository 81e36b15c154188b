// The command helpers: numbers in their four forms, the rest of a line after an argument, the
// player-name check with its case rule, a formatted line cut to its buffer, the action request
// that a newer one replaces, the search reply printers and the per-frame step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_send.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace command_helpers_test {
namespace {

using commandtest::CommandWorld;
using commandtest::inWorld;

// Binary follows %, hexadecimal follows $ or a lower-case 0x, and the rest is decimal: %101 is 5
// and $1f is 31. A space or newline ends the number, so 12 34 gives 12, but a stray letter spoils
// it all, as in 12a. Failure is -1, and since a minus sign is refused, -3 gives -1 too.
TEST(Helpers, AtonNReadsFourFormsAndNothingElse) {
  struct Case {
    const char* text;
    int value;
  } cases[] = {
      {"%101", 5},   {"$1f", 31},  {"0x1F", 31}, {"0X1F", -1}, {"12 34", 12}, {"12\n", 12}, {"007", 7},
      {"", -1},      {"-3", -1},   {"%102", -1}, {"$1G", -1},  {"12a", -1},   {"4294967295", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(atonN(c.text), c.value) << c.text;
  EXPECT_EQ(atonN(nullptr), -1);
}

// Argument 0 is the command word itself. Just one separating space is skipped, so a second one
// stays in the rest, and a quote that follows the argument directly begins the rest.
TEST(Helpers, SearchAFTargGivesTheRestOfTheLineAfterAnArgument) {
  struct Case {
    const char* line;
    int number;
    const char* rest;  // null: none
  } cases[] = {
      {"/say", 0, nullptr},
      {"/say hi there", 0, "hi there"},
      {"/say  hi", 0, " hi"},
      {"/tell \"Ann\" hi there", 1, "hi there"},
      {"/tell \"Ann B\"  x", 1, " x"},
      {"/tell Ann", 1, nullptr},
      {"/tell Ann\"hi\"", 1, "\"hi\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    char line[512];
    std::strcpy(line, c.line);
    char tokens[512];
    char* args[18] = {};
    char* orgs[18] = {};
    splitArg(line, tokens, args, orgs, 17);
    const char* rest = searchAFTarg(c.number, line, args, orgs);
    EXPECT_EQ(rest ? std::string(rest) : "<null>", c.rest ? c.rest : "<null>");
  }
  char* none[18] = {};
  EXPECT_EQ(searchAFTarg(0, nullptr, none, none), nullptr);
  EXPECT_EQ(searchAFTarg(17, const_cast<char*>("x"), none, none), nullptr);
}

// The name is rewritten in place, even when it is refused: ab becomes Ab and still returns 0
// because it has two letters, and the row of sixteen letters is one over the limit.
TEST(Helpers, GetLegalPCnameNormalisesTheCaseOfThreeToFifteenLetters) {
  struct Case {
    const char* name;
    int legal;
    const char* after;
  } cases[] = {
      {"aBCdef", 1, "Abcdef"},
      {"ann", 1, "Ann"},
      {"Abcdefghijklmno", 1, "Abcdefghijklmno"},
      {"ab", 0, "Ab"},
      {"abcdefghijklmnop", 0, "Abcdefghijklmnop"},
      {"aB1c", 0, "Ab1c"},
      {"1abc", 0, "1abc"},
      {"\x82\xA0" "abc", 0, "\x82\xA0" "abc"},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    char name[32];
    std::strcpy(name, c.name);
    EXPECT_EQ(getLegalPCname(name), c.legal) << c.name;
    EXPECT_STREQ(name, c.after);
  }
  EXPECT_EQ(getLegalPCname(nullptr), 0);
}

TEST(Helpers, LogPrintPostsAFormattedLineCutToItsBuffer) {
  inWorld([](CommandWorld& w) {
    EXPECT_EQ(log_print("%s has %d", "Ann", 3), 9);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"157 Ann has 3"});
    const std::string big(2000, 'x');
    // Two thousand characters come back as 1023, the length after the cut and not the length asked
    // for.
    EXPECT_EQ(log_print("%s", big.c_str()), 1023);
    const std::vector<std::string> shown = w.shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].substr(0, 8), "157 xxxx");
  });
}

// The action request takes its slot with keys 0, 0, which the send queue never reuses: within
// the command's interval a second request is refused (-1), after it both go out.
TEST(Helpers, TheActionRequestKeepsTheSendQueuesRules) {
  inWorld([](CommandWorld& w) {
    w.sent();
    EXPECT_EQ(makeActionPacket(0x401, 0x1001, 13, 1), 0);
    EXPECT_EQ(makeActionPacket(0x402, 0x1002, 20, 0), -1) << "within the interval";
    // The clock is moved by hand because sent() would also take the first request out of the count
    // below.
    TimeSys.TimeSec += 2;
    EXPECT_EQ(makeActionPacket(0x402, 0x1002, 20, 0), 0);
    const std::vector<gctest::Sent> s = w.sent();
    ASSERT_EQ(s.size(), 2u);
    for (const gctest::Sent& r : s) {
      EXPECT_EQ(r.command, 26u);
      EXPECT_EQ(r.size, 16u);
    }
    EXPECT_EQ(s[0].u32at(4), 0x1001u);
    EXPECT_EQ(s[0].u16at(8), 0x401u);
    EXPECT_EQ(s[0].u16at(10), 13u);
    EXPECT_EQ(s[0].u32at(12), 1u);
    EXPECT_EQ(s[1].u32at(4), 0x1002u);
    EXPECT_EQ(s[1].u16at(10), 20u);
    // Each pass claims a slot under a new key, and the loop ends when the search returns null for
    // want of room.
    for (unsigned key = 1; gcZoneSendQueSearch(GP_CLI_COMMAND_DEBUG, key, key); ++key) {
    }
    // The clock already moved on in sent(), so this -1 cannot come from the interval.
    EXPECT_EQ(makeActionPacket(0x401, 0x1001, 13, 1), -1) << "a full queue";
  });
}

TEST(Helpers, TheSearchRepliesArePrintedAndAnEmptyOneSaysSo) {
  inWorld([](CommandWorld& w) {
    std::uint32_t count = 0;
    GcCacheCallbackDesc text{GCCACHE_REPLYSTRING, 0, "Walker01 in the village"};
    CacheReplyCallback(&count, &text);
    // A null descriptor marks the end of the replies; the counter is 1 by now, so no closing line
    // is added.
    CacheReplyCallback(&count, nullptr);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"191 Walker01 in the village"});
    count = 0;
    CacheReplyCallback(&count, nullptr);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"191 T100 no result"});
    CacheReplyCallback(nullptr, nullptr);
    EXPECT_TRUE(w.shown().empty()) << "no counter, no no-result line";

    TzWCaReplyItemHistInfo hist{};
    // The printer reports 300 as the count but must stop at the array's ten entries, which gives 1
    // + 10 = 11 lines.
    hist.nelem = 300;  // more than the record holds
    hist.itemNo = 17;
    for (auto& e : hist.hist) {
      e.price = 50;
      std::memcpy(e.seller, "Seller", 7);
      // Sixteen B characters fill the field, so the printer has to bound its read by the field's
      // size or it would run on past the end.
      std::memset(e.buyer, 'B', sizeof e.buyer);  // a full field, no terminator
    }
    count = 0;
    GcCacheCallbackDesc rec{GCCACHE_REPLYSTRUCT, 0, &hist};
    CacheReplyItemHistCallback(&count, &rec);
    std::vector<std::string> shown = w.shown();
    ASSERT_EQ(shown.size(), 11u) << "the count and the ten sales the record holds";
    EXPECT_EQ(shown[0].substr(0, 25), "191 COUNT: 300 (ItemNo:17");
    EXPECT_EQ(shown[1].substr(0, 45), "191   (Seller) => (BBBBBBBBBBBBBBBB) 50");
    // For a count reply the pointer field carries the number 5 itself and must not be followed as
    // an address.
    GcCacheCallbackDesc hits{GCCACHE_REPLYCOUNT, 0, reinterpret_cast<const void*>(std::uintptr_t{5})};
    CacheReplyItemHistCallback(nullptr, &hits);
    EXPECT_EQ(w.shown()[0].substr(0, 10), "191 HIT: 5");
    count = 0;
    // The history's no-result line has kind 123, where CacheReplyCallback uses 191.
    CacheReplyItemHistCallback(&count, nullptr);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"123 T100 no result"});

    eetest::LogCapture log;
    char version[16] = "\x01\x02\x03\x04v1.2";
    GcCacheCallbackDesc v{GCCACHE_REPLYSTRUCT, 0, version};
    CacheVersionCheckCallback(nullptr, &v);
    EXPECT_NE(log.lines().find("WCaVERSION: v1.2"), std::string::npos) << log.lines();
  });
}

TEST(Helpers, TheStepHandsTheOwnPositionToTheZone) {
  inWorld([](CommandWorld& w) {
    VmAtelBuff* own = w.addOwn();
    own->pos[0] = 16.0f;
    own->pos[1] = 1.5f;
    own->pos[2] = -24.0f;
    own->dir[1] = 0.75f;
    CommandMainLoop();
    EXPECT_EQ(pGlobalNowZone->vPos[0], 16.0f);
    EXPECT_EQ(pGlobalNowZone->vPos[1], 1.5f);
    EXPECT_EQ(pGlobalNowZone->vPos[2], -24.0f);
    EXPECT_EQ(pGlobalNowZone->vPos[3], 0.75f);
    // The actor pointer is cleared before the delete because it points at a plain char in the
    // world. The table slot is emptied afterwards, or the next step could read a freed buffer and
    // the world's destructor would delete it a second time.
    own->actp = nullptr;  // a stand-in actor
    own->ResFlag = 0;
    delete own;
    ActerBuffPtr[commandtest::kOwnIndex] = nullptr;
    // Overwrites the 16 left by the first step, so that a write by the second would show.
    pGlobalNowZone->vPos[0] = 0.0f;
    CommandMainLoop();
    EXPECT_EQ(pGlobalNowZone->vPos[0], 0.0f) << "no buffer, no position";
  });
}

}  // namespace
}  // namespace command_helpers_test
