// The message of the day: the query by language, the fragment requests and the assembly (in
// order, out of order, past byte 1024, more text claimed than carried), the welcome line and
// the message's lines, and the retry task's two re-queries and the silent third stall.
// ("/servmes" through the interpreter is the text commands' test.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/actor/atelnet/atel_fragments.h"
#include "main/core/task.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/db.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/string_page.h"

namespace atel_fragments_test {

using namespace owntest;
using namespace fragments_rec;

constexpr const char* kWelcome = "Welcome to Lakeside.";
constexpr u32 kSig = kMotdSigOther;
constexpr s32 kStamp = 0x5E000001;

// A request as it left: the fields the server reads.
struct Req {
  u8 command, no, total;
  u32 signature;
  s32 timestamp;
  bool operator==(const Req&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Req& r) {
  return os << "{cmd " << int(r.command) << " no " << int(r.no) << "/" << int(r.total) << " sig " << std::hex
            << r.signature << " ts " << r.timestamp << std::dec << "}";
}

// An answer of the server. `carried` is how many text bytes the sub-packet holds (by default
// all of `text`); the record's Size2 covers just those.
struct Answer {
  u8 command = kFragmentsFragment;
  s8 result = 0;
  u8 no = 0, total = 0;
  s32 timestamp = kStamp;
  s32 offset = 0;
  s32 size = 0;
  std::string text;
  int carried = -1;
};

Answer query(s32 size, u8 total, s8 result = 0) {
  Answer a;
  a.command = kFragmentsQueryAnswer;
  a.result = result;
  a.total = total;
  a.size = size;
  return a;
}
Answer fragment(u8 no, u8 total, s32 offset, std::string text) {
  Answer a;
  a.no = no;
  a.total = total;
  a.offset = offset;
  a.size = static_cast<s32>(text.size());
  a.text = std::move(text);
  return a;
}

// The world of a fetch: the send queue, the message store, string page 10 with the welcome
// line, the network object with its world name, one field a frame.
struct Motd : OwnWorld {
  Motd() : OwnWorld(4) {
    std::vector<u8> page;
    std::string error;
    EXPECT_TRUE(datapack::buildStringPage("34: Welcome to {str 0}.\n", &page, &error)) << error;
    EXPECT_EQ(StringPageLoadImage(10, page.data(), static_cast<u32>(page.size())), 1);
    savedStore = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    savedHooks = ntGetHooks();
    NtSysHooks h = savedHooks;
    h.lobby.gcLoginGetWorldName = [](u32 chr) -> char* {
      static char name[] = "Lakeside";
      return chr == 0 ? name : nullptr;
    };
    ntSetHooks(h);
    static NT_SYS sys;  // outlives the kernel: its end runs only with a kernel
    sys.m_select = 0;
    savedSys = g_pNtSys;
    g_pNtSys = &sys;
    qedb.neck = 1;
    prepFragmentWork(0);
  }
  ~Motd() {
    prepFragmentWork(0);
    QeTask::SysIdle();  // a retry task left ends itself
    g_pNtSys = savedSys;
    ntSetHooks(savedHooks);
    g_pMsgZurData = savedStore;
    StringPageDestroy(10);
  }
  // Hands the answer to the handler and returns the requests it queued.
  std::vector<Req> receive(const Answer& a) {
    const int carried = a.carried < 0 ? static_cast<int>(a.text.size()) : a.carried;
    Rec r(kRecSize + ((static_cast<unsigned>(carried) + 3) & ~3u));
    r.game()->SetID(GP_SERV_COMMAND_FRAGMENTS);
    r.u8at(kCommand, a.command).u8at(kResult, static_cast<u8>(a.result)).u8at(kFragmentsNo, a.no);
    r.u8at(kFragmentsTotal, a.total).u32at(kSignature, kSig).u32at(kTimestamp, static_cast<u32>(a.timestamp));
    r.u32at(kOffset, static_cast<u32>(a.offset)).u32at(kSize, static_cast<u32>(a.size));
    // Bytes past what the sub-packet carries are filled, so that reading them would show.
    for (unsigned i = 0; i < GP_GAME::kSizeMax - kRecSize; ++i)
      r.bytes[kText + i] = static_cast<int>(i) < carried && i < a.text.size() ? static_cast<u8>(a.text[i]) : '#';
    EXPECT_EQ(RecvFragments(nullptr, nullptr, r.game()), 1);
    return requests();
  }
  std::vector<Req> requests() {
    std::vector<Req> out;
    for (const Sent& s : sentOf(GP_CLI_COMMAND_FRAGMENTS)) {
      EXPECT_EQ(s.size, kRecSize);
      EXPECT_EQ(s.u32at(kOffset), 0u);
      EXPECT_EQ(s.u32at(kSize), 0u);
      EXPECT_EQ(s.bytes[kResult], 0);
      out.push_back({s.bytes[kCommand], s.bytes[kFragmentsNo], s.bytes[kFragmentsTotal], s.u32at(kSignature),
                     static_cast<s32>(s.u32at(kTimestamp))});
    }
    return out;
  }
  // The messages the player got, as the chat log holds them (line ends are not kept; the store
  // takes 511 bytes of a message).
  std::vector<std::string> lines() {
    std::vector<std::string> out;
    for (const uitest::ChatMessage& m : chat.messages()) {
      EXPECT_EQ(m.msghdr.type, 200);
      out.push_back(m.text);
    }
    chat.clear();
    return out;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) QeTask::SysIdle();
  }
  CDuMsgZurData* savedStore = nullptr;
  uitest::ChatLog chat;
  NtSysHooks savedHooks;
  NT_SYS* savedSys = nullptr;
};

Req queryReq(u32 sig = kSig) { return {kFragmentsQuery, 0, 0, sig, 0}; }
Req fragReq(u8 no, u8 total) { return {kFragmentsRequest, no, total, kSig, kStamp}; }

TEST(Motd, TheQueryCarriesTheLanguagesSignatureAndAFetchIsNotStartedTwice) {
  restest::run([] {
    Motd m;
    struct Case {
      LANGUAGE lang;
      u32 sig;
    };
    for (Case c : {Case{LANGUAGE_ENGLISH, 0x736D454E}, Case{LANGUAGE_JAPANESE, 0x736D4A50},
                   Case{LANGUAGE_ALL, 0x736D4A50}}) {
      SCOPED_TRACE(c.lang);
      prepFragmentWork(0);
      EXPECT_EQ(KickMOTDfragmentsReq(c.lang), 1);
      EXPECT_EQ(KickMOTDfragmentsReq(LANGUAGE_ENGLISH), 0) << "a fetch runs";
      EXPECT_EQ(m.requests(), std::vector<Req>{queryReq(c.sig)});
      EXPECT_EQ(FragmentWork.notFinished_flag, 1);
    }
    EXPECT_TRUE(m.lines().empty());
  });
}

// A fetch from its query to its end: the answers in turn, the requests they draw, the lines
// printed at the end.
TEST(Motd, FetchesAssembleTheFragmentsAndPrintTheWelcomeLineThenTheMessage) {
  const std::string a200(200, 'a');
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    std::vector<Req> requests;  // after the query
    std::vector<std::string> lines;
  };
  Answer claimsMore = fragment(2, 3, 6, "abcdefgh");
  claimsMore.size = 200;
  claimsMore.carried = 8;
  const std::vector<Case> cases = {
      {"refused", {query(30, 3, -1)}, {}, {kWelcome}},
      {"no message", {query(0, 3)}, {}, {kWelcome}},
      {"in order",
       {query(18, 3), fragment(1, 3, 0, "Hello "), fragment(2, 3, 6, "there,\n"), fragment(3, 3, 13, "world")},
       {fragReq(1, 3), fragReq(2, 3), fragReq(3, 3)},
       {kWelcome, "Hello there,", "world"}},
      {"out of order and a repeat",
       {query(18, 3), fragment(1, 3, 0, "Hello "), fragment(3, 3, 13, "world"), fragment(1, 3, 0, "XXXXXX"),
        fragment(2, 3, 6, "there,\n"), fragment(3, 3, 13, "world")},
       {fragReq(1, 3), fragReq(2, 3), fragReq(2, 3), fragReq(2, 3), fragReq(3, 3)},
       {kWelcome, "Hello there,", "world"}},
      {"past byte 1024",
       {query(1024, 6), fragment(1, 6, 0, a200), fragment(2, 6, 200, a200), fragment(3, 6, 400, a200),
        fragment(4, 6, 600, a200), fragment(5, 6, 800, a200), fragment(6, 6, 1000, std::string(100, 'b'))},
       {fragReq(1, 6), fragReq(2, 6), fragReq(3, 6), fragReq(4, 6), fragReq(5, 6), fragReq(6, 6)},
       {kWelcome, std::string(511, 'a'), std::string(488, 'a') + std::string(23, 'b')}},
      {"a fragment claiming more text than it carries",
       {query(30, 3), fragment(1, 3, 0, "Hello "), claimsMore},
       {fragReq(1, 3), fragReq(2, 3)},
       {kWelcome, "Hello abcdefgh"}},
      {"a fragment past the total ends with what came",
       {query(30, 3), fragment(1, 3, 0, "Hello "), fragment(4, 3, 6, "x")},
       {fragReq(1, 3), fragReq(2, 3)},
       {kWelcome, "Hello "}},
  };
  restest::run([&] {
    Motd m;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      prepFragmentWork(0);
      ASSERT_EQ(KickMOTDfragmentsReq(LANGUAGE_JAPANESE), 1);
      ASSERT_EQ(m.requests(), std::vector<Req>{queryReq()});
      std::vector<Req> requests;
      for (const Answer& a : c.answers)
        for (const Req& r : m.receive(a)) requests.push_back(r);
      EXPECT_EQ(requests, c.requests);
      EXPECT_EQ(m.lines(), c.lines);
      EXPECT_EQ(FragmentWork.notFinished_flag, 0) << "the fetch ended";
    }
  });
}

TEST(Motd, WithoutASlotTheFetchEndsAndPrintsWhatItHas) {
  restest::run([] {
    Motd m;
    m.fillQueue();
    EXPECT_EQ(KickMOTDfragmentsReq(LANGUAGE_ENGLISH), 0);
    EXPECT_EQ(m.lines(), std::vector<std::string>{kWelcome}) << "no slot for the query";
    m.sent();
    ASSERT_EQ(KickMOTDfragmentsReq(LANGUAGE_JAPANESE), 1);
    m.receive(query(13, 3));
    EXPECT_EQ(m.receive(fragment(1, 3, 0, "first ")), std::vector<Req>{fragReq(2, 3)});
    m.fillQueue();
    EXPECT_TRUE(m.receive(fragment(2, 3, 6, "second")).empty()) << "no slot for fragment 3";
    EXPECT_EQ(m.lines(), (std::vector<std::string>{kWelcome, "first second"}));
    EXPECT_EQ(FragmentWork.notFinished_flag, 0);
  });
}

TEST(Motd, AStalledFetchIsAskedForTwiceMoreThenDroppedSilently) {
  restest::run([] {
    Motd m;
    const int blocks = QeCheckHeap(QeElemMcb::head);
    ASSERT_EQ(KickMOTDfragmentsReq(LANGUAGE_JAPANESE), 1);
    m.requests();
    for (int stall = 0; stall < 2; ++stall) {
      SCOPED_TRACE(stall);
      m.frames(kMotdStallFrames - 1);
      EXPECT_TRUE(m.requests().empty());
      m.frames(1);
      EXPECT_EQ(m.requests(), std::vector<Req>{queryReq()});
      EXPECT_EQ(FragmentWork.notFinished_flag, 1);
    }
    m.frames(kMotdStallFrames);
    EXPECT_TRUE(m.requests().empty());
    EXPECT_EQ(FragmentWork.notFinished_flag, 0);
    EXPECT_TRUE(m.lines().empty()) << "the third stall prints nothing";
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "the retry task is gone";
    // A fetch that ends well ends its task at the next step; one that progresses is not
    // re-queried while answers come.
    ASSERT_EQ(KickMOTDfragmentsReq(LANGUAGE_JAPANESE), 1);
    m.receive(query(4, 1));
    m.receive(fragment(1, 1, 0, "done"));
    m.frames(1);
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
    EXPECT_EQ(m.lines(), (std::vector<std::string>{kWelcome, "done"}));
  });
}

// Lines are cut at BEL, CR and LF (kept at their line's end), at 512 bytes, and before a
// two-byte character that would not fit; a lone lead byte at the end is dropped.
TEST(Motd, MessagesAreCutIntoLinesWithoutSplittingATwoByteCharacter) {
  const std::string kanji = "\x82\xA0";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"breaks", "one\ntwo\rthree\afour", {"one", "two", "three", "four"}},
      {"blank lines", "\n\nend", {"", "", "end"}},
      {"long", std::string(600, 'x'), {std::string(511, 'x'), std::string(88, 'x')}},
      {"two-byte at the edge", std::string(509, 'x') + kanji + kanji,
       {std::string(509, 'x') + kanji, kanji}},
      {"no room for a two-byte", std::string(510, 'x') + kanji, {std::string(510, 'x'), kanji}},
      {"lone lead byte", "ab\x82", {"ab"}},
  };
  restest::run([&] {
    Motd m;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<char> buf(c.text.begin(), c.text.end());
      buf.push_back('\0');
      splitPrintMessage(buf.data());
      EXPECT_EQ(m.lines(), c.lines);
    }
  });
}

}  // namespace atel_fragments_test
