// Messages and questions: the choice window built from the decoded question (the last question
// line as its comment, shown and hidden choices, the cursor, control codes dropped, lines
// bounded), the answers and cancels of both waits given with the window's keys, the message
// wait's three states.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/text/msg_zur.h"
#include "main/ui/menu_mng.h"
#include "main/ui/query_window.h"
#include "tests/main/actor/event/event_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/query_fixture.h"
#include "tools/datapack/eventasm.h"
#include "tools/datapack/message_table.h"

namespace event_query {

using namespace evtest;

constexpr u16 kIndex = 0x10;

using uitest::queryRow;
constexpr u32 kUnique = 0x01000010;

// One character running `body` as its entry for event 7, the question state cleared.
struct QueryWorld {
  World w;
  VmAtelBuff* b = nullptr;
  VmEvent* e = nullptr;
  explicit QueryWorld(const std::string& body) {
    reset();
    EvecEventPara = 7;
    b = w.put(kIndex, kUnique);
    b->SetName("Guide");
    const datapack::EventAsmResult r = datapack::assembleEvent(".entry 0\n END\n.entry 7\n" + body, kUnique);
    EXPECT_TRUE(r.ok()) << r.errorText();
    e = w.script(kIndex, kUnique, r.block);
    e->VmEventInit();
  }
  ~QueryWorld() { reset(); }
  static void reset() {
    if (TalkpQW) CDuMenuMng::DestroyQueryWindow(TalkpQW);
    TalkpQW = nullptr;
    TalkZurFlag = 0;
    QueryEndFlag = 0;
    QueryReqFlag = 0;
    CliEventMessOpenFlag = 0;
    std::memset(QueryBuf, 0, sizeof QueryBuf);
  }
  // What the message element leaves when it has decoded the question.
  static void decoded(const std::string& text) {
    std::memset(QueryBuf, 0, sizeof QueryBuf);
    std::memcpy(QueryBuf, text.data(), std::min(text.size(), sizeof QueryBuf));
    QueryReqFlag = 1;
    QueryEndFlag = 1;
  }
  void step() { e->EventIdle(); }
};

// Two question lines (control codes dropped; the window keeps the last as its comment), then
// three choices.
const std::string kQuestion =
    "Wh\x7F\x31"
    "ere\x7F\x80\x01 to?\x07"
    "\x82\xA0\x07\x0B"
    "one\x07two\x07three";

TEST(EventQuery, TheChoiceWindowShowsTheQuestionAndTheChoicesNotHidden) {
  const struct {
    const char* name;
    int def, mask;
    std::vector<std::string> lines;
    std::vector<int> numbers;
    int cursor;
    int choose;  // a shown choice
    int stored;
  } cases[] = {
      {"second hidden, cursor on the third", 2, 2, {"one", "three"}, {1, 3}, 1, 1, 2},
      {"default hidden: the cursor stays on the first", 1, 2, {"one", "three"}, {1, 3}, 0, 0, 0},
      {"none hidden", 0, 0, {"one", "two", "three"}, {1, 2, 3}, 0, 1, 1},
  };
  restest::run([&] {
  uitest::MenuFixture menus{{queryRow()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QueryWorld q("QUERY #0, #" + std::to_string(c.def) + ", #" + std::to_string(c.mask) +
                 "\n QUERYWAIT\n SET L0, #1\n END\n");
    QueryWorld::decoded(kQuestion);
    q.step();
    ASSERT_EQ(TalkZurFlag, 1);
    ASSERT_NE(TalkpQW, nullptr);
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId));
    EXPECT_EQ(uitest::queryComment(*TalkpQW), uitest::kvShown("\x82\xA0"));
    EXPECT_EQ(uitest::queryLines(*TalkpQW), c.lines);
    EXPECT_EQ(uitest::queryAnswers(*TalkpQW), c.numbers);
    EXPECT_EQ(TalkpQW->m_cursolNo, c.cursor);
    q.step();  // undecided: the wait holds
    EXPECT_EQ(q.e->Work_Local[0], 0);
    g_DuMenuMng.OnCalc();  // the manager's pass makes the window current
    uitest::chooseByKeys(*TalkpQW, c.choose);
    q.step();
    EXPECT_EQ(Work_Zone[0], c.stored);
    EXPECT_EQ(TalkZurFlag, 0);
    EXPECT_EQ(TalkpQW, nullptr);
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId)) << "the window is destroyed";
    EXPECT_EQ(QueryEndFlag | QueryReqFlag, 0);
    q.step();
    EXPECT_EQ(q.e->Work_Local[0], 1) << "the script goes on";
  }
  });
}

TEST(EventQuery, ACancelledQuestionEndsTheEventUnderTheFirstWaitOnly) {
  const struct {
    const char* wait;
    int stored;
    u8 ended;
  } cases[] = {{"QUERYWAIT", 254, 1}, {"QUERYWAIT2", 255, 0}};
  restest::run([&] {
  uitest::MenuFixture menus{{queryRow()}};
  menus.eventCancel = true;  // the event lets the player cancel
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wait);
    QueryWorld q(std::string("QUERY #0, #0, #0\n ") + c.wait + "\n SET L0, #1\n END\n");
    EventExecEnd = 0;
    CancelEvent = 0;
    QueryWorld::decoded("Go?\x07\x0Byes\x07no");
    q.step();
    ASSERT_NE(TalkpQW, nullptr);
    g_DuMenuMng.OnCalc();
    uitest::pressKey(6);
    q.step();
    EXPECT_EQ(Work_Zone[0], c.stored);
    EXPECT_EQ(EventExecEnd, c.ended);
    EXPECT_EQ(CancelEvent, c.ended);
    EXPECT_EQ(TalkZurFlag, 0);
    q.step();
    EXPECT_EQ(q.e->Work_Local[0], c.ended ? 0 : 1);
    EventExecEnd = 0;
    CancelEvent = 0;
  }
  });
}

TEST(EventQuery, AMessageWaitRightAfterAQuestionEndsTheEvent) {
  restest::run([] {
  uitest::MenuFixture menus{{queryRow()}};
  QueryWorld q("QUERY #0, #0, #0\n QUERYWAIT\n MESWAIT\n SET L0, #1\n END\n");
  EventExecEnd = 0;
  CancelEvent = 0;
  QueryWorld::decoded("Go?\x07\x0Byes\x07no");
  q.step();
  ASSERT_NE(TalkpQW, nullptr);
  g_DuMenuMng.OnCalc();
  uitest::pressKey(5);
  q.step();
  EXPECT_EQ(Work_Zone[0], 0);
  EXPECT_EQ(CliEventMessOpenFlag, 2) << "the question removed all event text";
  q.step();
  EXPECT_EQ(EventExecEnd, 1);
  EXPECT_EQ(CancelEvent, 1);
  EXPECT_EQ(q.e->Work_Local[0], 0);
  EventExecEnd = 0;
  CancelEvent = 0;
  });
}

TEST(EventQuery, AQuestionWaitsForItsTextAndAsksAgainWithoutAMessageList) {
  ASSERT_EQ(MessStart, nullptr);
  restest::run([] {
  uitest::MenuFixture menus{{queryRow()}};
  QueryWorld q("QUERY #0, #0, #0\n SET L0, #1\n END\n");
  CliEventMessOpenFlag = 1;
  q.step();
  EXPECT_EQ(CliEventMessOpenFlag, 2) << "the question first removes all event text";
  EXPECT_EQ(QueryReqFlag, 0) << "no element could be made: asked again next frame";
  q.step();
  EXPECT_EQ(q.e->Work_Local[0], 0);
  // The element is decoding: the question holds.
  QueryReqFlag = 1;
  q.step();
  EXPECT_EQ(TalkpQW, nullptr);
  QueryWorld::decoded("Go?\x07\x0Byes\x07no");
  q.step();
  EXPECT_EQ(q.e->Work_Local[0], 1) << "once the window is up the script runs on";
  EXPECT_EQ(TalkZurFlag, 1);
  });
}

TEST(EventQuery, ADecodedTextWithoutItsEndStaysInsideTheBuffer) {
  // 767 bytes of one line and a code at the very end (the comment keeps what one line holds),
  // then a text whose last two-byte character and code are cut by its NUL.
  const struct {
    const char* name;
    std::string text;
    std::string comment;  // "" for a run of 'a'
    std::vector<std::string> lines;
  } cases[] = {
      {"no NUL", std::string(sizeof QueryBuf - 1, 'a') + "\x7F", "", {}},
      {"cut codes", std::string("ab\x07\x0B" "c\x82", 6), "ab", {"c"}},
      {"cut extended code", std::string("ab\x07\x0B" "c\x7F\x80", 7), "ab", {"c"}},
  };
  restest::run([&] {
  uitest::MenuFixture menus{{queryRow()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QueryWorld q("QUERY #0, #0, #0\n END\n");
    QueryWorld::decoded(c.text);
    if (c.text.size() == sizeof QueryBuf) std::memcpy(QueryBuf, c.text.data(), sizeof QueryBuf);
    q.step();
    ASSERT_NE(TalkpQW, nullptr);
    const std::string comment = uitest::queryComment(*TalkpQW);
    if (c.comment.empty()) {
      EXPECT_FALSE(comment.empty());
      EXPECT_EQ(comment, std::string(comment.size(), 'a'));
    } else {
      EXPECT_EQ(comment, c.comment);
    }
    EXPECT_EQ(uitest::queryLines(*TalkpQW), c.lines);
  }
  });
}

TEST(EventMessage, WithoutAMessageListTheTextStateOpensAndTheScriptRunsOn) {
  ASSERT_EQ(MessStart, nullptr);
  QueryWorld q("MESSAGE #0\n SET L0, #5\n MESWAIT\n SET L0, #6\n MESSAGEBY 0x01000099, #0\n MESSAGEOTHER self, #0\n"
               " SYSMESSAGE #1\n MESWAIT\n SET L0, #7\n END\n");
  q.step();
  EXPECT_EQ(CliEventMessOpenFlag, 1);
  EXPECT_EQ(q.e->Work_Local[0], 5);
  EXPECT_EQ(q.e->MouthIndex, kIndex) << "the speaker's mouth moves";
  q.step();
  EXPECT_EQ(q.e->Work_Local[0], 5) << "the text is up: the wait holds";
  q.b->MouthCounter = 40;
  CliEventMessOpenFlag = 0;  // the player closed the text
  q.step();
  EXPECT_EQ(q.b->MouthCounter, 0);
  EXPECT_EQ(q.e->Work_Local[0], 6);
  // MESSAGEBY naming nobody leaves the text state as it was (0); MESSAGEOTHER and SYSMESSAGE
  // open it again.
  EXPECT_EQ(CliEventMessOpenFlag, 1);
  EXPECT_EQ(q.e->MouthIndex, 0);
  CliEventMessOpenFlag = 0;
  q.step();
  EXPECT_EQ(q.e->Work_Local[0], 7);
}

// The event message file: a name table block of the texts.
TEST(EventMessage, MessagesAndQuestionsGoThroughTheMessageQueue) {
  restest::run([] {
    std::vector<u8> file = datapack::writeMessageTable({"Welcome!", "Stay?\x07\x0Byes\x07no"});
    EventMess = file.data();
    LastEventMessSize = static_cast<s32>(file.size());
    eventmess_read_done = 1;
    CDuMsgZurData* saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    uitest::ChatLog chat;  // what the player gets: the chat log and the event texts
    uitest::EventTexts events;
    uitest::MenuFixture menus{{queryRow()}};
    ASSERT_TRUE(EventMessQueueOpen());
    {
      QueryWorld q("MESSAGE #0\n SYSMESSAGE #0\n MESSAGE #9\n QUERY #1, #1, #0\n QUERYWAIT\n END\n");
      q.step();  // the messages, then the question's text goes to the queue
      EXPECT_EQ(QueryReqFlag, 1);
      EXPECT_EQ(TalkpQW, nullptr);
      std::vector<uitest::ChatMessage> lines;
      for (int f = 0; f < 3; ++f) {
        EventMessQueueIdle();
        for (const uitest::ChatMessage& m : uitest::takeMessages(chat, events)) lines.push_back(m);
      }
      ASSERT_EQ(lines.size(), 2u) << "message 9 does not exist: nothing is shown for it";
      EXPECT_EQ(lines[0].text, "Guide : Welcome!");
      EXPECT_EQ(lines[0].msghdr.type, 150);
      EXPECT_EQ(lines[1].text, "Welcome!");
      EXPECT_EQ(lines[1].msghdr.type, 151);
      EXPECT_EQ(QueryEndFlag, 1);
      q.step();
      ASSERT_NE(TalkpQW, nullptr);
      EXPECT_EQ(uitest::queryComment(*TalkpQW), "Stay?");
      EXPECT_EQ(uitest::queryLines(*TalkpQW), (std::vector<std::string>{"yes", "no"}));
      EXPECT_EQ(TalkpQW->m_cursolNo, 1);
    }
    EventMessQueueClose();
    g_pMsgZurData = saved;
    EventMess = nullptr;
    LastEventMessSize = 0;
    eventmess_read_done = 0;
  });
}

// The last text of the file ends inside a code (0x7F 0x81 takes the text's own end as its
// argument): the message reads nothing beyond the file, even where memory goes on.
TEST(EventMessage, ATextEndingInsideACodeReadsNothingBeyondTheFile) {
  restest::run([] {
    std::vector<u8> file = datapack::writeMessageTable({"Hi\x7F\x81"});
    const std::size_t size = file.size();
    const std::string beyond = "LEAK]";
    file.insert(file.end(), beyond.begin(), beyond.end());
    file.push_back(0);
    EventMess = file.data();
    LastEventMessSize = static_cast<s32>(size);
    eventmess_read_done = 1;
    CDuMsgZurData* saved = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    uitest::ChatLog chat;  // what the player gets: the chat log and the event texts
    uitest::EventTexts events;
    ASSERT_TRUE(EventMessQueueOpen());
    {
      QueryWorld q("MESSAGE #0\n END\n");
      q.step();
      std::vector<uitest::ChatMessage> lines;
      for (int f = 0; f < 3; ++f) {
        EventMessQueueIdle();
        for (const uitest::ChatMessage& m : uitest::takeMessages(chat, events)) lines.push_back(m);
      }
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].text, "Guide : Hi");
    }
    EventMessQueueClose();
    g_pMsgZurData = saved;
    EventMess = nullptr;
    LastEventMessSize = 0;
    eventmess_read_done = 0;
  });
}

}  // namespace event_query
