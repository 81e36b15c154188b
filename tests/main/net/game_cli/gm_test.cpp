// The GM command module on a detached zone record: the GM, guide and volunteer command lines
// (the 150-character cut, the interval of one and not the other), the printed answers (the
// 149-character cut, the GM they go to, silent while fewer than 10 queue entries are free), a
// GM's message to the log, the GM commands the client runs (the word found anywhere, the first
// row first, the text after the word, the help for anything else, the copy of the command kept
// within its text) and the records a faulty server sends.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/game_cli/black_fixture.h"

namespace gm_test {

using Bytes = std::vector<u8>;
using namespace std::string_literals;

constexpr int kAppZoneIn = 96;  // the phase in which chat lines are kept
constexpr u32 kGm = 0x00C0FFEE;

// What the layers around the module saw: the chat lines ("type|line") and the event reports.
struct Seen {
  std::vector<std::string> lines;
  int eventInfo = 0;
};
Seen& seen() {
  static Seen s;
  return s;
}

// The requests committed since the last look, by kind.
struct Requests {
  std::vector<std::string> gm;       // GM request texts (from byte 4)
  std::vector<unsigned> gmSizes;     // their lengths
  std::vector<std::string> prints;   // printed answers (from byte 8)
  std::vector<u32> printTo;          // their GMUniqueNo
  std::vector<unsigned> printSizes;
  std::vector<Bytes> charReqs;       // CHARREQ2 records after the header
};
Requests requests() {
  Requests r;
  for (const gctest::Sent& s : gctest::requests()) {
    const char* b = reinterpret_cast<const char*>(s.bytes.data());
    if (s.command == GP_CLI_COMMAND_GM) {
      r.gm.emplace_back(b + 4, strnlen(b + 4, s.size - 4));
      r.gmSizes.push_back(s.size);
    } else if (s.command == GP_CLI_COMMAND_GMCOMMAND) {
      r.prints.emplace_back(b + 8, strnlen(b + 8, s.size - 8));
      r.printTo.push_back(le::load32(s.bytes.data() + 4));
      r.printSizes.push_back(s.size);
    } else if (s.command == GP_CLI_COMMAND_CHARREQ2) {
      r.charReqs.emplace_back(s.bytes.begin() + 4, s.bytes.end());
    } else {
      ADD_FAILURE() << "request " << s.command;
    }
  }
  return r;
}

// A server record with a text: `fixed` bytes of header and fields, the text and its end from
// `textAt`, the record as long as the server commits it (its fixed size plus the text's length,
// in whole words), in a 260-byte buffer whose bytes past the record are marks.
Bytes textRecord(unsigned command, unsigned textAt, unsigned fixed, const std::string& text) {
  Bytes b(GP_GAME::kSizeMax, 'Z');
  const std::size_t size = std::min<std::size_t>((fixed + text.size() + 3) & ~std::size_t{3}, GP_GAME::kSizeMax);
  std::fill(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(size), 0);
  std::memcpy(b.data() + textAt, text.data(), std::min(text.size(), size - textAt));
  le::store16(b.data(), static_cast<u16>(command | (size / 4) << 9));
  return b;
}
Bytes gmMessage(const std::string& text) { return textRecord(GP_SERV_COMMAND_GM, 4, 6, text); }
Bytes gmCommand(u32 gm, const std::string& text) {
  Bytes b = textRecord(GP_SERV_COMMAND_GMCOMMAND, 8, 12, text);
  le::store32(b.data() + 4, gm);
  return b;
}
// A record whose text fills it to its end, without a zero: `size` bytes.
Bytes fullRecord(unsigned command, unsigned size, char fill) {
  Bytes b(GP_GAME::kSizeMax, 'Z');
  std::fill(b.begin(), b.begin() + size, fill);
  le::store16(b.data(), static_cast<u16>(command | (size / 4) << 9));
  le::store16(b.data() + 2, 0);
  if (command == GP_SERV_COMMAND_GMCOMMAND) le::store32(b.data() + 4, kGm);
  return b;
}

// The record to the handler its command has in table 2; the handler's result.
char dispatch(Bytes& r) {
  const unsigned id = GP_GAME::at(r.data())->ID();
  GC_ZONE_RECV_FUNC f = pZoneSys->pCommandRunTbl2[id];
  EXPECT_NE(f, nullptr) << "no handler for " << id;
  GP_GAME_PACKET_HEAD head{};
  return f ? f(pGlobalNowZone, &head, GP_GAME::at(r.data())) : 0;
}

class Gm : public ::testing::Test {
 protected:
  void SetUp() override {
    seen() = Seen{};
    ntTimeSet(1000, 0);
    gcZoneSendQueOpen(16);
    ASSERT_EQ(gcGmInit(), 1);
    NtSysHooks h = savedNt_;
    h.service.appPhase = [] { return kAppZoneIn; };
    h.text.addChatLine = [](const char* line, u8 type) {
      seen().lines.push_back(std::to_string(type) + "|" + line);
      return true;
    };
    h.text.VulgarFilter = NtTextHooks{}.VulgarFilter;
    ntSetHooks(h);
    GcZoneHooks z = savedZone_;
    z.ReqEventInfo = [] {
      ++seen().eventInfo;
      gcGmPrintSend("EventInfo:%s\n", "report");
    };
    gcZoneSetHooks(z);
  }
  void TearDown() override {
    gcZoneSetHooks(savedZone_);
    ntSetHooks(savedNt_);
    gcZoneSendQueClose();
  }
  // The clock past the requests' one-second interval.
  static void later() { ntTimeSet(ntTimeGetSec() + 2, 0); }
  // Takes queue entries with requests nobody answers until `free` entries are left.
  static void fillQueueTo(int free) {
    while (enQueFreeNum(&pGlobalNowZone->SendQueSys) > free) ASSERT_EQ(gcGmCommandSend("filler"), 1);
  }

  NtSysHooks savedNt_ = ntGetHooks();
  GcZoneHooks savedZone_ = gcZoneGetHooks();
};

const std::string kHelpTitle = "-- GM Client Command Help -----";
const std::vector<std::string> kHelp = {kHelpTitle, "reqchar---\nIt is an inquiry to Searver about the UniqueNo.",
                                        "poslist---\nPos list get.", "eventinfo---\nEvent info get."};

// ---- the command lines ------------------------------------------------------------------------

// Each sends the line's first 150 characters with its end (6 bytes fixed, the length added, whole
// words); the GM line waits out a second between requests, the volunteer and guide lines do not,
// and neither takes over a request still queued.
TEST_F(Gm, CommandLinesCarryTheirFirst150Characters) {
  const std::string long200(200, 'g');
  ASSERT_EQ(gcGmCommandSet("!pos 1 2 3"), 1);
  EXPECT_EQ(gcGmCommandSet("!pos 4 5 6"), 0) << "within the second";
  later();
  ASSERT_EQ(gcGmCommandSet(long200.c_str()), 1);
  ASSERT_EQ(gcGmCommandSend("help me"), 1);
  ASSERT_EQ(gcGmCommandSend("help me again"), 1);
  ASSERT_EQ(gcGuideCommandSet("guide"), 1);
  ASSERT_EQ(gcGmCommandSet(""), 0) << "the interval again";
  later();
  ASSERT_EQ(gcGmCommandSet(""), 1);
  EXPECT_EQ(gcGmCommandSet(nullptr), 0);
  const Requests r = requests();
  EXPECT_EQ(r.gm, (std::vector<std::string>{"!pos 1 2 3", std::string(150, 'g'), "help me", "help me again", "guide", ""}));
  EXPECT_EQ(r.gmSizes, (std::vector<unsigned>{16, 156, 16, 20, 12, 8}));
}

// ---- the printed answers -----------------------------------------------------------------------

// A line of 200 characters goes out as its first 149 (12 bytes fixed, the length added), to the
// GM who last sent a command; shorter lines whole.
TEST_F(Gm, PrintsAreCutTo149CharactersAndGoToTheLastGm) {
  pGlobalNowZone->GMUniqueNo = kGm;
  const std::string long200(200, 'p');
  ASSERT_EQ(gcGmPrintSend("%s", long200.c_str()), 1);
  ASSERT_EQ(gcGmPrintSend("x=%d y=%s", 12, "ab"), 1);
  const Requests r = requests();
  EXPECT_EQ(r.prints, (std::vector<std::string>{std::string(149, 'p'), "x=12 y=ab"}));
  EXPECT_EQ(r.printSizes, (std::vector<unsigned>{164, 24}));
  EXPECT_EQ(r.printTo, (std::vector<u32>{kGm, kGm}));
}

// An answer is sent while 10 or more queue entries are free and dropped, unreported, below
// that; the entries it leaves stay for the other requests.
TEST_F(Gm, PrintsLeaveTheQueuesLastEntriesToOthers) {
  fillQueueTo(10);
  ASSERT_EQ(gcGmPrintSend("at ten"), 1);
  EXPECT_EQ(enQueFreeNum(&pGlobalNowZone->SendQueSys), 9);
  {
    eetest::LogCapture log;
    EXPECT_EQ(gcGmPrintSend("at nine"), 0);
    EXPECT_EQ(log.lines(), "") << "dropped silently";
  }
  EXPECT_EQ(gcGmCommandSend("still room"), 1);
  const Requests r = requests();
  EXPECT_EQ(r.prints, std::vector<std::string>{"at ten"});
  EXPECT_EQ(r.gm.back(), "still room");
  // Without a zone connection there is no queue: nothing is sent.
  gcZoneSendQueClose();
  EXPECT_EQ(gcGmPrintSend("no zone"), 0);
}

// ---- the server's records ----------------------------------------------------------------------

// A GM's message goes to the log as a chat line of kind 10 (the store's kind 201 for it) with
// its end of line; a text that runs to its record's end is read within the record less its
// 6 fixed bytes, and one longer than the 160-byte buffer is cut to 159 characters.
TEST_F(Gm, AGmsMessageGoesToTheLog) {
  struct Case {
    const char* what;
    Bytes record;
    std::string line;
  } cases[] = {
      {"a message", gmMessage("Server restart in 10 minutes."), "201|Server restart in 10 minutes.\n"},
      {"an empty one", gmMessage(""), "201|\n"},
      {"no end in its record", fullRecord(GP_SERV_COMMAND_GM, 20, 'm'), "201|" + std::string(14, 'm') + "\n"},
      {"longer than the buffer", gmMessage(std::string(250, 'L')), "201|" + std::string(159, 'L') + "\n"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen().lines.clear();
    EXPECT_EQ(dispatch(c.record), 1);
    EXPECT_EQ(seen().lines, std::vector<std::string>{c.line});
  }
  EXPECT_TRUE(requests().gm.empty());
}

// A GM command runs the first row of the table whose word the text holds anywhere, given the
// text after the word; anything else is answered with the help: its title and one line a row.
TEST_F(Gm, GmCommandsRunTheFirstRowFoundElseTheHelp) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> prints;
    std::vector<u16> uniques;  // the character requests' unique numbers
    int eventInfo;
    std::string comStr;  // the command kept (unchanged: "-")
  } cases[] = {
      {"reqchar", "reqchar 5", {"serv input[ 5]"}, {5}, 0, "reqchar 5"},
      {"the word inside the text", "//gm reqchar 1234 now", {"serv input[ 1234 now]"}, {1234}, 0, "reqchar 1234 now"},
      {"cut to 16 bits", "reqchar 70000", {"serv input[ 70000]"}, {4464}, 0, "reqchar 70000"},
      {"a negative number", "reqchar -1", {"serv input[ -1]"}, {0xFFFF}, 0, "reqchar -1"},
      {"no number", "reqchar", {"serv input[]"}, {0}, 0, "reqchar"},
      {"poslist and reqchar: the first row", "poslist reqchar 9", {"serv input[ 9]"}, {9}, 0, "reqchar 9"},
      {"poslist", "poslist all", {}, {}, 0, "poslist all"},
      {"eventinfo", "eventinfo", {"EventInfo:report\n"}, {}, 1, "eventinfo"},
      {"unknown", "teleport 1 2", kHelp, {}, 0, "-"},
      {"a word cut short", "reqcha 5", kHelp, {}, 0, "-"},
      {"empty", "", kHelp, {}, 0, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    later();  // the character request's interval
    seen().eventInfo = 0;
    std::strcpy(pGcGmSys->ComStr, "-");
    pGlobalNowZone->GMUniqueNo = 1;
    Bytes rec = gmCommand(kGm, c.text);
    EXPECT_EQ(dispatch(rec), 1);
    EXPECT_EQ(seen().eventInfo, c.eventInfo);
    EXPECT_STREQ(pGcGmSys->ComStr, c.comStr.c_str());
    const Requests r = requests();
    EXPECT_EQ(r.prints, c.prints);
    // The answers go to the GM who sent the command (an empty one names nobody new).
    for (u32 to : r.printTo) EXPECT_EQ(to, c.text.empty() ? 1u : kGm);
    ASSERT_EQ(r.charReqs.size(), c.uniques.size());
    for (std::size_t i = 0; i < c.uniques.size(); ++i) {
      Bytes want(16, 0);
      le::store16(want.data(), 512);  // ActIndex
      le::store32(want.data() + 4, c.uniques[i]);
      le::store32(want.data() + 8, 1000);
      EXPECT_EQ(r.charReqs[i], want);
    }
  }
}

// Texts that fill their records: the command is read within its record less its 12 fixed bytes
// and its 192-byte buffer, and the command kept is what is left of the text from the word on,
// never more (a word at the buffer's end keeps only itself).
TEST_F(Gm, LongCommandTextsAreReadWithinTheirRecordAndBuffer) {
  const std::string digits(180, '7');
  struct Case {
    const char* what;
    Bytes record;
    std::string comStr;
    std::string print;
  } cases[] = {
      {"a word at the buffer's end", gmCommand(kGm, std::string(184, 'x') + "reqchar" + "99999"), "reqchar",
       "serv input[]"},
      {"a long command", gmCommand(kGm, "reqchar " + digits), ("reqchar " + digits).substr(0, 99),
       ("serv input[ " + digits).substr(0, 149)},
      {"no end in its record", fullRecord(GP_SERV_COMMAND_GMCOMMAND, 28, 'q'), "-", kHelpTitle},
  };
  // The text of the last record is 'q's to the record's end: 16 of them, no command word.
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    later();
    std::memset(pGcGmSys->ComStr, '-', sizeof pGcGmSys->ComStr);
    pGcGmSys->ComStr[1] = 0;
    EXPECT_EQ(dispatch(c.record), 1);
    EXPECT_STREQ(pGcGmSys->ComStr, c.comStr.c_str());
    for (std::size_t i = std::strlen(pGcGmSys->ComStr); c.comStr != "-" && i < sizeof pGcGmSys->ComStr; ++i)
      EXPECT_EQ(pGcGmSys->ComStr[i], 0) << i;
    const Requests r = requests();
    ASSERT_FALSE(r.prints.empty());
    EXPECT_EQ(r.prints.front(), c.print);
  }
}

// Before the module is set up a GM command is not run: the help answers it. The NARAKU record
// is taken and ignored. The set-up clears the block.
TEST_F(Gm, TheBlockBeforeAndAfterItsSetUp) {
  pGcGmSys = nullptr;
  Bytes rec = gmCommand(kGm, "reqchar 5");
  EXPECT_EQ(dispatch(rec), 1);
  Requests r = requests();
  EXPECT_EQ(r.prints, kHelp);
  EXPECT_TRUE(r.charReqs.empty());

  GcGmSys.Flg = kGcGmFlgTradePrint;
  std::strcpy(GcGmSys.ComStr, "old");
  ASSERT_EQ(gcGmInit(), 1);
  EXPECT_EQ(pGcGmSys, &GcGmSys);
  EXPECT_EQ(GcGmSys.Flg, 0u);
  EXPECT_STREQ(GcGmSys.ComStr, "");
  Bytes naraku = textRecord(GP_SERV_COMMAND_NARAKU, 4, 20, "");
  EXPECT_EQ(dispatch(naraku), 1);
  EXPECT_TRUE(requests().prints.empty());
  EXPECT_TRUE(seen().lines.empty());

  gcZoneSendQueClose();
  EXPECT_EQ(gcGmInit(), 0) << "no zone connection to register with";
}

}  // namespace gm_test
