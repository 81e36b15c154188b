// The message store: adding messages and what the player gets of them in the chat log and the
// log window's ring, the call chime, the tables and colours, the counters and the chat-log
// record.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/menu_mng.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/text/strings_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace {

using uitest::ChatLine;
using uitest::ChatLog;
using uitest::ChatMessage;

const std::string kLogWindow = "menu    logwindo";
const std::string kEventWindow = "menu    rem4line";
const std::string kPopUp = "menu    spoolmsg";

// The chimes played, as the sound layer would get them.
struct Chime {
  u32 chime;
  bool force;
  bool operator==(const Chime&) const = default;
};
std::vector<Chime>& chimes() {
  static std::vector<Chime> v;
  return v;
}

// The actors the "<ncall>" chime looks at: a handle per name, the controlled one and positions.
struct Actor {
  std::string bufferName;  // empty: no character buffer
  float pos[3];
};
struct Actors {
  std::vector<std::pair<std::string, Actor*>> byName;
  Actor* controlled = nullptr;
};
Actors& actors() {
  static Actors a;
  return a;
}
s8& eventFlag() {
  static s8 f = 0;
  return f;
}

void installStoreHooks() {
  DuMsgZurHooks h;
  h.actor_by_name = [](const char* name) -> const void* {
    for (auto& [n, a] : actors().byName)
      if (n == name) return a;
    return nullptr;
  };
  h.control_actor = []() -> const void* { return actors().controlled; };
  h.actor_name = [](const void* a) -> const char* {
    const Actor* actor = static_cast<const Actor*>(a);
    return actor->bufferName.empty() ? nullptr : actor->bufferName.c_str();
  };
  h.actor_pos = [](const void* a, float xyz[3]) { std::memcpy(xyz, static_cast<const Actor*>(a)->pos, 12); };
  h.set_event_message_flag = [](int v) { eventFlag() = static_cast<s8>(v); };
  DuMsgZurSetHooks(h);
}

// A store, its chat log, the event control and the chat pop-up, the hooks and the chime
// recorder, on the console's heaps; withWindow also opens the main log window (so the ring
// fills) and makes the event text window and the chat pop-up openable.
void withStore(const std::function<void(CDuMsgZurData&, ChatLog&)>& body, bool withWindow = false) {
  uitest::onElementHeap([&] {
    chimes().clear();
    actors() = Actors{};
    eventFlag() = 0;
    installStoreHooks();
    const DuChimePlayer savedChime =
        DuMsgZurSetChimePlayer([](u32 chime, float strength, bool force) {
          EXPECT_EQ(strength, 1.0f);
          chimes().push_back({chime, force});
        });
    CDuMsgZurData* savedStore = g_pMsgZurData;
    CDuMsgZurData* store = DuNewMsgZurData();
    g_pMsgZurData = store;
    CDuEventCtrl events;
    CDuSpoolMsg popup;
    CDuDrawMessageWindow window;
    CDuEventMsg eventWindow;
    g_pDuEventCtrl = &events;
    g_pDuSpoolMsg = &popup;
    {
      ChatLog log;
      if (withWindow) {
        g_pDrawMessageWindow = &window;
        g_pDuEventMsg = &eventWindow;
        uitest::MenuFixture f({{kLogWindow, DuPrimitiveOf(&g_pDrawMessageWindow), 0, 0x01, 1, 0, 0, {}, true},
                               {kEventWindow, DuPrimitiveOf(&g_pDuEventMsg), 0, 0x01, 1, 0, 0, {}, true},
                               {kPopUp, DuPrimitiveOf(&g_pDuSpoolMsg), 0x1, 0x01, 1, 0, 0, {}, true}});
        EXPECT_NE(g_DuMenuMng.CreateDrawMenu(kLogWindow.c_str(), 1, 0), nullptr);
        EXPECT_TRUE(window.IsDrawWindow());
        body(*store, log);
      } else {
        body(*store, log);
      }
    }
    g_pDrawMessageWindow = nullptr;
    g_pDuEventMsg = nullptr;
    g_pDuEventCtrl = nullptr;
    g_pDuSpoolMsg = nullptr;
    g_pMsgZurData = savedStore;
    DuMsgZurSetChimePlayer(savedChime);
    DuMsgZurSetHooks({});
  });
}

int add(CDuMsgZurData& store, const std::string& text, u8 kind, char indentRest = 0) {
  DU_DATAHEDDER h{kind, 0, 0};
  return store.AddString(text.c_str(), &h, indentRest, 1);
}

// The ring's lines from the oldest, as their slots' headers.
std::vector<DU_LOGDATAHEDDER> ring(CDuMsgZurData& store) {
  std::vector<DU_LOGDATAHEDDER> out;
  if (store.m_lineCnt <= 0) return out;
  short slot = store.GetTailBufferLineNo();
  DU_LOGDATAHEDDER* hdr = nullptr;
  while (slot >= 0 && out.size() < 200) {
    if (!store.GetPrevString(slot, &hdr)) break;
    out.insert(out.begin(), *hdr);
  }
  return out;
}

// ---------------------------------------------------------------------------------------
// Host-log notes and the string-page forms

// The message store's host-log notes: a line longer than one note goes on in continued notes,
// which together carry the whole line, and a two-byte character is never cut between notes.
TEST(MsgZurNotes, ALongLineIsNotedWholeInPiecesThatKeepTwoByteCharactersWhole) {
  withStore([](CDuMsgZurData& store, ChatLog& log) {
    std::vector<std::string> notes;
    ee::setLogSink([&](ee::LogEntry, const char* text) { notes.emplace_back(text); });
    // 191 single bytes put a two-byte character across the first note's end.
    std::string line(191, 'a');
    line += "\x82\xA0";
    line += std::string(300, 'b');
    DU_DATAHEDDER h{200, 0, 0};
    store.AddString(line.c_str(), &h, 0, 1);
    ee::setLogSink({});
    ASSERT_GE(notes.size(), 3u);
    std::string whole;
    for (std::size_t i = 0; i < notes.size(); ++i) {
      const std::string head = i == 0 ? "message [200]: " : "message [200] (continued): ";
      ASSERT_EQ(notes[i].rfind(head, 0), 0u) << notes[i];
      std::string part = notes[i].substr(head.size());
      if (!part.empty() && part.back() == '\n') part.pop_back();
      if (i == 0) {
        EXPECT_EQ(part, std::string(191, 'a')) << "the character goes to the next note";
      }
      whole += part;
    }
    EXPECT_EQ(whole, line);
    EXPECT_EQ(log.texts(), std::vector<std::string>{line});
  });
}

// A predefined error message posts its kind and its text of string page 7, from 3; a number
// out of range or a missing text posts nothing.
TEST(MsgZurErrors, PredefinedErrorMessagesTakeTheirKindAndPageText) {
  uitest::runStrings([] {
    ASSERT_TRUE(uitest::loadSource(7,
                                   "66: first\n"
                                   "76: eleventh\n78: twelfth\n"
                                   "81: sixteenth\n82: seventeenth\n85: eighteenth\n"
                                   "94: twenty-seventh\n96: twenty-eighth\n97: last\n159: fifteenth\n"));
    CDuMsgZurData* store = DuNewMsgZurData();
    ChatLog log;
    struct Case {
      int n;
      const char* text;  // null: nothing posted
      u8 kind;
    } cases[] = {{0, "first", 123},   {10, "eleventh", 123},       {11, "twelfth", 123},
                 {14, "fifteenth", 123}, {15, "sixteenth", 123},    {16, "seventeenth", 123},
                 {17, "eighteenth", 122}, {26, "twenty-seventh", 122}, {27, "twenty-eighth", 123},
                 {28, "last", 123},   {-1, nullptr, 0},            {29, nullptr, 0}};
    for (const Case& c : cases) {
      log.clear();
      EXPECT_EQ(store->AddErrMsg(c.n), c.text ? 1 : 0) << c.n;
      const std::vector<ChatMessage> got = log.messages();
      if (!c.text) {
        EXPECT_TRUE(got.empty()) << c.n;
        continue;
      }
      ASSERT_EQ(got.size(), 1u) << c.n;
      EXPECT_EQ(got[0].text, c.text) << c.n;
      EXPECT_EQ(got[0].msghdr.type, c.kind) << c.n;
      EXPECT_EQ(got[0].msghdr.from, 3) << c.n;
      EXPECT_EQ(got[0].msghdr.to, 0) << c.n;
    }
    log.clear();
    ASSERT_EQ(StringPageDestroy(7), 1);
    EXPECT_EQ(store->AddErrMsg(0), 0) << "the page is not loaded";
    EXPECT_TRUE(log.records().empty());
  });
}

// The numbered forms take texts of pages 9 and 7 within their ranges; the plain forms give
// their kinds from 3; a null text adds nothing.
TEST(MsgZurErrors, NumberedAndPlainFormsTakeTheirKindFromThree) {
  uitest::runStrings([] {
    ASSERT_TRUE(uitest::loadSource(9, "0: m0\n191: m191\n192: m192\n"));
    ASSERT_TRUE(uitest::loadSource(7, "0: e0\n164: e164\n165: e165\n"));
    CDuMsgZurData* store = DuNewMsgZurData();
    ChatLog log;
    struct Case {
      const char* what;
      std::function<int()> call;
      const char* text;  // null: refused
      u8 kind;
    } cases[] = {
        {"AddMsg 0", [&] { return store->AddMsg(0); }, "m0", 121},
        {"AddMsg 191", [&] { return store->AddMsg(191); }, "m191", 121},
        {"AddMsg 192", [&] { return store->AddMsg(192); }, nullptr, 0},
        {"AddMsg -1", [&] { return store->AddMsg(-1); }, nullptr, 0},
        {"AddErr 164", [&] { return store->AddErr(164); }, "e164", 123},
        {"AddErr 165", [&] { return store->AddErr(165); }, nullptr, 0},
        {"AddSystemString", [&] { return store->AddSystemString("sys"); }, "sys", 121},
        {"AddErrorString", [&] { return store->AddErrorString("err"); }, "err", 123},
        {"a null text", [&] { return store->AddSystemString(nullptr); }, nullptr, 0},
    };
    for (const Case& c : cases) {
      log.clear();
      EXPECT_EQ(c.call(), c.text ? 1 : 0) << c.what;
      const std::vector<ChatMessage> got = log.messages();
      if (!c.text) {
        EXPECT_TRUE(got.empty()) << c.what;
        continue;
      }
      ASSERT_EQ(got.size(), 1u) << c.what;
      EXPECT_EQ(got[0].text, c.text) << c.what;
      EXPECT_EQ(got[0].msghdr.type, c.kind) << c.what;
      EXPECT_EQ(got[0].msghdr.from, 3) << c.what;
    }
  });
}

// ---------------------------------------------------------------------------------------
// The call chime

TEST(MsgZurChime, PartyLinesPlayTheChimeTheirWordNames) {
  constexpr u32 kCall3 = 0x30303230;  // "0020"
  struct Case {
    const char* what;
    u8 kind;
    std::string text;
    int sender;  // 0 not known, 1 the player, 2 near (3 units), 3 far (4 units), 4 no buffer
    std::vector<Chime> want;
  } cases[] = {
      {"call, any case", 5, "(Bob) hi <Call3>\n", 0, {{kCall3, true}}},
      {"received party line", 13, "(Bob) <CALL3>", 0, {{kCall3, true}}},
      {"the bare word and the last", 5, "(Bob) <call> <call21>", 0, {{0x30303137, true}}},
      {"the last word", 5, "(Bob) <call21>", 0, {{0x30303338, true}}},
      {"ncall from the player", 5, "(Me) <ncall3>", 1, {{kCall3, true}}},
      {"ncall from near", 5, "(Bob) <ncall3>", 2, {{kCall3, true}}},
      {"ncall from 4 units", 5, "(Bob) <ncall3>", 3, {{kCall3, false}}},
      {"ncall from an unknown sender", 5, "(Bob) <ncall3>", 0, {{kCall3, false}}},
      {"ncall from an actor without its buffer", 5, "(Bob) <ncall3>", 4, {{kCall3, false}}},
      {"scall", 5, "(Bob) <scall3>", 1, {{kCall3, false}}},
      {"quoted", 5, "(Bob) \"<call3>\"", 0, {}},
      {"quoted, then a word", 5, "(Bob) \"<call3>\" <call2>", 0, {{0x30303139, true}}},
      {"another word first", 5, "(Bob) <hello> <call1>", 0, {{0x30303138, true}}},
      {"no closing bracket", 5, "(Bob) <call3", 0, {}},
      {"a say line", 1, "(Bob) <call3>", 0, {}},
      {"a tell line", 12, "(Bob) <call3>", 0, {}},
  };
  withStore([&](CDuMsgZurData& store, ChatLog&) {
    Actor me{"Me", {10.9f, 0.0f, 10.9f}};
    Actor near{"Bob", {13.9f, 5.0f, 10.0f}};   // dx 3 after truncation: 9 < 16
    Actor far{"Bob", {14.0f, 0.0f, 10.0f}};    // dx 4: 16
    Actor noBuffer{"", {10.0f, 0.0f, 10.0f}};
    for (const Case& c : cases) {
      chimes().clear();
      actors() = Actors{};
      actors().controlled = &me;
      actors().byName.push_back({"Me", &me});
      Actor* senders[] = {nullptr, &me, &near, &far, &noBuffer};
      if (senders[c.sender] && c.sender != 1) actors().byName.push_back({"Bob", senders[c.sender]});
      EXPECT_EQ(add(store, c.text, c.kind), 1) << c.what;
      EXPECT_EQ(chimes(), c.want) << c.what;
    }
  });
}

// The sender is the text from its second byte to the first ")": none, an empty one or one of 32
// bytes and more is no sender; with no controlled actor there is none to be near.
TEST(MsgZurChime, NearnessNeedsASenderTheControlledActorAndTheBufferName) {
  withStore([](CDuMsgZurData&, ChatLog&) {
    Actor me{"Me", {0, 0, 0}};
    Actor other{"Bobby", {1, 0, 1}};
    const std::string longName(32, 'n');
    Actor longOne{longName, {1, 0, 1}};
    actors().byName = {{"Me", &me}, {"Bob", &other}, {longName.substr(0, 31), &longOne}, {longName, &longOne}};
    actors().controlled = &me;
    struct Case {
      std::string text;
      int want;
    } cases[] = {
        {"(Bob) x", 1},                    // the buffer's name begins with the sender's
        {"(Me) x", 1},                     // the player
        {"(Nobody) x", 0},
        {"() x", 0},
        {"(Bob x", 0},
        {"(" + longName.substr(0, 31) + ") x", 1},
        {"(" + longName + ") x", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(CDuMsgZurData::IsNCallForce(c.text.c_str()), c.want) << c.text;
    other.bufferName = "Robert";
    EXPECT_EQ(CDuMsgZurData::IsNCallForce("(Bob) x"), 0) << "another character's buffer";
    actors().controlled = nullptr;
    EXPECT_EQ(CDuMsgZurData::IsNCallForce("(Me) x"), 0) << "no controlled actor";
    EXPECT_EQ(CDuMsgZurData::IsNCallForce(nullptr), 0);
  });
}

// ---------------------------------------------------------------------------------------
// Pieces, lines and records

// A message of three lines separated by line ends gives three pieces with one message number
// and consecutive line numbers; the next message takes the next number.
TEST(MsgZurAdd, PiecesShareTheMessageNumberAndTakeConsecutiveLineNumbers) {
  withStore([](CDuMsgZurData& store, ChatLog& log) {
    ASSERT_EQ(add(store, "one\ntwo\r\athree", 121), 1);
    ASSERT_EQ(add(store, "four\n", 121), 1);
    const std::vector<ChatLine> lines = log.lines();
    struct Want {
      const char* text;
      s32 strage, draw;
    } want[] = {{"one", 0, 0}, {"two", 0, 1}, {"", 0, 2}, {"three", 0, 3}, {"four", 1, 4}};
    ASSERT_EQ(lines.size(), std::size(want)) << "a CR and a BEL in a row leave a blank line between";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, want[i].text) << i;
      EXPECT_EQ(lines[i].hdr.strageLineno, want[i].strage) << i;
      EXPECT_EQ(lines[i].hdr.drawLineno, want[i].draw) << i;
      EXPECT_EQ(lines[i].hdr.msghdr.type, 121) << i;
      EXPECT_EQ(lines[i].hdr.isTalk, 1) << i;
      EXPECT_EQ(lines[i].hdr.spoolMsgType, 0) << i;
      EXPECT_EQ(static_cast<u32>(lines[i].hdr.color), 0x50808020u) << "kind 121's colour, id 106";
      EXPECT_EQ(lines[i].hdr.filterType, 2) << i;
    }
    EXPECT_EQ(lines[0].hdr.num, 4) << "three codes and the terminator";
    EXPECT_EQ(store.m_appendStrageLineno, 2);
    EXPECT_EQ(store.m_appendDrawLineno, 5);
    EXPECT_EQ(store.m_lineCnt, 0) << "the log window is closed: nothing enters the ring";
  });
}

// indentRest begins every piece after the first with a full-width space; a chat kind's lines
// after its first are indented (the indent flag of the record), any other kind's keep the
// flag they were given.
TEST(MsgZurAdd, LaterPiecesAndChatContinuationsAreIndented) {
  const std::string ideo = "\x81\x40";
  const std::string longWord(58, 'm');  // 12 pixels each: 29 a line, 28 after an indent
  struct Case {
    const char* what;
    u8 kind;
    char indentRest;
    std::string text;
    std::vector<std::pair<std::string, char>> lines;  // text and indent flag
  } cases[] = {
      {"system, no indent", 121, 0, "a\nb", {{"a", 0}, {"b", 0}}},
      {"system, indentRest", 121, 1, "a\nb", {{"a", 1}, {ideo + "b", 1}}},
      {"say: later pieces", 1, 0, "a\nb", {{"a", 0}, {"b", 1}}},
      {"say: wrapped line", 1, 0, longWord, {{longWord.substr(0, 29), 0}, {longWord.substr(0, 28), 1}, {"m", 1}}},
      {"system: wrapped line", 121, 0, longWord, {{longWord.substr(0, 29), 0}, {longWord.substr(29), 0}}},
  };
  withStore([&](CDuMsgZurData& store, ChatLog& log) {
    for (const Case& c : cases) {
      log.clear();
      add(store, c.text, c.kind, c.indentRest);
      std::vector<std::pair<std::string, char>> got;
      for (const ChatLine& l : log.lines()) got.push_back({l.text, l.indent});
      EXPECT_EQ(got, c.lines) << c.what;
    }
  });
}

// A colour set in a line runs on into the next line of its piece: that record begins with the
// colour pair in force; the next message starts from the line's own colour again.
TEST(MsgZurAdd, AColourRunsOnIntoTheNextRecordOfItsMessageOnly) {
  withStore([](CDuMsgZurData& store, ChatLog& log) {
    const std::string text = "a\x1E\x05" + std::string(50, 'm');  // two display lines
    add(store, text, 121);
    add(store, "next", 121);
    const std::vector<ChatLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].colour, 0x01);
    EXPECT_EQ(lines[0].text.substr(0, 3), "a\x1E\x05");
    EXPECT_EQ(lines[1].colour, 0x05) << "the second line's record begins with 0x1E 0x05";
    EXPECT_EQ(lines[2].colour, 0x01) << "a new message";
    EXPECT_EQ(lg_currentcolor, 0);
  });
}

// What a slot or a piece cannot hold: a display line of more than 244 codes (zero-width
// control pairs) is cut to its slot with its terminator, its record keeping the text; a piece
// of more than 20 display lines keeps its first 20.
TEST(MsgZurAdd, ALineIsCutToItsSlotAndAPieceToTwentyLines) {
  withStore(
      [](CDuMsgZurData& store, ChatLog& log) {
        std::string pairs;
        for (int i = 0; i < 250; ++i) pairs += "\x7F\x01";
        add(store, pairs, 121);
        ASSERT_EQ(store.m_lineCnt, 1);
        const CDuMsgZurData::Slot& s = store.m_MessageBuff[store.GetTailBufferLineNo()];
        EXPECT_EQ(s.hdr.num, CDuMsgZurData::kLineCodes);
        EXPECT_EQ(s.codes[CDuMsgZurData::kLineCodes - 1], 0);
        EXPECT_EQ(s.codes[0], -1);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].text, pairs);

        // A piece of 25 display lines (given straight to AddLogString: a message's text holds
        // 511 bytes) keeps its first 20; digits are 9 pixels wide, 39 a line.
        log.clear();
        std::string many;
        for (int i = 0; i < 25; ++i) many += std::string(39, static_cast<char>('0' + i % 10));
        DU_LOGDATAHEDDER say;
        say.msghdr = {1, 0, 0};
        store.m_stackCnt_SAY = 0;
        EXPECT_EQ(store.AddLogString(many.c_str(), &say, 0), 1);
        const std::vector<ChatLine> lines = log.lines();
        ASSERT_EQ(lines.size(), 20u);
        EXPECT_EQ(lines.back().text, std::string(39, '9'));
        EXPECT_EQ(store.m_stackCnt_SAY, 20) << "the counter counts the lines kept";
      },
      true);
}

// Kinds 150 and 151 go to the event control with their header, noted in the host log, never
// into the ring or the chat log as they are: the event text window writes each page there as
// kind 152 (190 for kind 151), of spool type 1. Chat lines under the pool flags go to the chat
// pop-up too.
TEST(MsgZurAdd, EventTextsGoToTheEventControlAndPooledChatToThePopUp) {
  withStore(
      [](CDuMsgZurData& store, ChatLog& log) {
        std::vector<std::string> notes;
        ee::setLogSink([&](ee::LogEntry, const char* t) {
          if (std::strncmp(t, "message [", 9) == 0) notes.emplace_back(t);
        });
        for (u8 kind : {150, 151}) {
          g_pDuEventCtrl->RemoveAllData();
          EXPECT_EQ(add(store, "event text\nsecond", kind, 1), 1);
          ASSERT_EQ(g_pDuEventCtrl->m_EventMenbers.GetCount(), 1) << int{kind};
          const CDuEventMenber* text = g_pDuEventCtrl->m_pCurEventMenber;
          ASSERT_NE(text, nullptr);
          EXPECT_EQ(uitest::EventTexts::text(*text), "event text\nsecond");
          EXPECT_EQ(text->m_LH.msghdr.type, kind);
        }
        ee::setLogSink({});
        ASSERT_EQ(notes.size(), 4u);
        EXPECT_EQ(notes[0], "message [150]: event text\nsecond\n");
        EXPECT_EQ(notes[1], "message [152]: \x1E\x01" "event text\nsecond\n");
        EXPECT_EQ(notes[3], "message [190]: \x1E\x01" "event text\nsecond\n");
        // Removing the first text cleared the event marks from its line number on: the store
        // hands texts over with line number 0, so every line's.
        std::vector<int> kinds, spools;
        for (const DU_LOGDATAHEDDER& h : ring(store)) {
          kinds.push_back(h.msghdr.type);
          spools.push_back(h.spoolMsgType);
        }
        EXPECT_EQ(kinds, (std::vector<int>{152, 152, 190, 190}));
        EXPECT_EQ(spools, (std::vector<int>{0, 0, 1, 1}));
        std::vector<int> logged;
        for (const ChatLine& l : log.lines()) logged.push_back(l.hdr.msghdr.type);
        EXPECT_EQ(logged, kinds);
        // Every text queues behind the current one.
        g_pDuEventCtrl->RemoveAllData();
        for (int i = 0; i < 9; ++i) add(store, "page " + std::to_string(i), 150);
        ASSERT_EQ(g_pDuEventCtrl->m_EventMenbers.GetCount(), 9);
        EXPECT_EQ(uitest::EventTexts::text(*g_pDuEventCtrl->m_pCurEventMenber), "page 0");
        g_pDuEventCtrl->RemoveAllData();
        store.Init();

        struct Case {
          u8 kind;
          s32 flags;
          u8 spool;
        } cases[] = {{1, 0x01, 2}, {9, 0x01, 2}, {1, 0x3E, 0}, {10, 0x02, 2}, {12, 0x04, 2}, {13, 0x08, 2},
                     {6, 0x10, 2}, {15, 0x20, 2}, {3, 0x3F, 0}, {152, 0, 1}, {190, 0x3F, 1}, {121, 0x3F, 0}};
        for (const Case& c : cases) {
          const int before = g_pDuSpoolMsg->m_SpoolMsgDatas.GetCount();
          NuChatPoolConfigCallback(NU_CONFIG(51), c.flags, nullptr);
          EXPECT_EQ(store.m_cfgSpool, c.flags);
          add(store, "line", c.kind);
          EXPECT_EQ(store.m_MessageBuff[store.GetTailBufferLineNo()].hdr.spoolMsgType, c.spool) << int{c.kind};
          EXPECT_EQ(g_pDuSpoolMsg->m_SpoolMsgDatas.GetCount() - before, c.spool == 2 ? 1 : 0) << int{c.kind};
        }
        EXPECT_TRUE(g_pDuSpoolMsg->IsDrawWindow()) << "the first pooled line opened the pop-up";
        for (const ChatLine& l : log.lines()) EXPECT_EQ(l.hdr.spoolMsgType, 0) << "a record always writes 00";
        // Clearing the spool type from a line on: kind 152's line (the tenth) and those after it.
        const std::vector<DU_LOGDATAHEDDER> before = ring(store);
        ASSERT_EQ(before.size(), std::size(cases));
        store.RemoveEventFlg(before[9].drawLineno);
        const std::vector<DU_LOGDATAHEDDER> after = ring(store);
        EXPECT_EQ(after[0].spoolMsgType, 2) << "an older line keeps it";
        EXPECT_EQ(after[9].spoolMsgType, 0);
        EXPECT_EQ(after[10].spoolMsgType, 0);
      },
      true);
}

// A pooled chat line goes to the chat pop-up only when the pop-up can be opened (a closed one
// would keep its lines for ever); cutting it into the pop-up's lines leaves the store's own
// cutting as it would be without the pop-up: the line's colour does not run back to its start.
TEST(MsgZurAdd, PooledLinesNeedAnOpenPopUpAndLeaveTheStoresLinesAsTheyAre) {
  withStore([](CDuMsgZurData& store, ChatLog&) {
    NuChatPoolConfigCallback(NU_CONFIG(51), 0x01, nullptr);
    // The listener takes its own setting only.
    NuChatPoolConfigCallback(NU_CONFIG_CHATFILTERFLAGS, 0x7F, nullptr);
    EXPECT_EQ(store.m_cfgSpool, 0x01);
    add(store, "line", 9);
    EXPECT_FALSE(g_pDuSpoolMsg->IsDrawWindow()) << "no row in the window table";
    EXPECT_EQ(g_pDuSpoolMsg->m_SpoolMsgDatas.GetCount(), 0);
  });
  withStore(
      [](CDuMsgZurData& store, ChatLog&) {
        NuChatPoolConfigCallback(NU_CONFIG(51), 0x01, nullptr);
        add(store, "A\x1E\x05" "B\nC", 9);
        EXPECT_EQ(g_pDuSpoolMsg->m_SpoolMsgDatas.GetCount(), 2);
        const std::vector<DU_LOGDATAHEDDER> lines = ring(store);
        ASSERT_EQ(lines.size(), 2u);
        const short first = store.m_MessageBuff[(store.GetTailBufferLineNo() + CDuMsgZurData::kRingLines - 1) %
                                                CDuMsgZurData::kRingLines].codes[0];
        EXPECT_EQ(first, 'A' - 0x20) << "the first line starts with its text, not with the colour it sets";
      },
      true);
}

// Removing every event text empties the event control, sets the event flag to 2 and closes
// the event text window, which the first text opened.
TEST(MsgZurAdd, RemovingTheEventTextsClosesTheirWindow) {
  withStore(
      [](CDuMsgZurData& store, ChatLog&) {
        add(store, "text", 150);
        ASSERT_TRUE(g_pDuEventMsg->IsDrawWindow());
        EXPECT_EQ(store.EventMessageRemoveALL(), 1);
        EXPECT_EQ(g_pDuEventCtrl->m_EventMenbers.GetCount(), 0);
        EXPECT_EQ(eventFlag(), 2);
        EXPECT_FALSE(g_pDuEventMsg->IsDrawWindow());
      },
      true);
}

// ---------------------------------------------------------------------------------------
// The ring

// The 101st line of a full ring of freshly added lines removes only the oldest.
TEST(MsgZurRing, TheHundredAndFirstFreshLineRemovesOnlyTheOldest) {
  withStore(
      [](CDuMsgZurData& store, ChatLog& log) {
        for (int i = 0; i < 100; ++i) add(store, "line " + std::to_string(i), 121);
        EXPECT_EQ(store.m_lineCnt, 100);
        EXPECT_EQ(store.m_topDrawLineno, 0);
        add(store, "line 100", 121);
        const std::vector<DU_LOGDATAHEDDER> lines = ring(store);
        ASSERT_EQ(lines.size(), 100u);
        EXPECT_EQ(lines.front().drawLineno, 1);
        EXPECT_EQ(lines.back().drawLineno, 100);
        EXPECT_EQ(store.m_topDrawLineno, 1);
        EXPECT_EQ(store.m_lastDrawLineno, 100);
        // The chat log took every line (without a file manager only its writing page reads back).
        EXPECT_EQ(log.log().m_writingLineIndex, 101);
        ASSERT_FALSE(log.lines().empty());
        EXPECT_EQ(log.lines().back().text, "line 100");
      },
      true);
}

// Lines cut from one chat-log record share its line number and leave the ring together, at
// either end; the scan stops at the first line of another record.
TEST(MsgZurRing, LinesOfOneRecordLeaveTogetherAtEitherEnd) {
  withStore([](CDuMsgZurData& store, ChatLog&) {
    const std::string threeLines(87, 'm');  // 29 letters a line
    DU_LOGDATAHEDDER h;
    h.drawLineno = 7;
    ASSERT_EQ(store.storeBuffKvdata(0, threeLines.c_str(), &h, 0), 3);
    for (int i = 0; i < 97; ++i) {
      h.drawLineno = 8 + i;
      ASSERT_EQ(store.storeBuffKvdata(0, "x", &h, 0), 1);
    }
    ASSERT_EQ(store.m_lineCnt, 100);
    h.drawLineno = 200;
    store.storeBuffKvdata(0, "new", &h, 0);
    std::vector<DU_LOGDATAHEDDER> lines = ring(store);
    EXPECT_EQ(store.m_lineCnt, 98) << "the three lines of record 7 went, the new one came";
    ASSERT_EQ(lines.size(), 98u);
    EXPECT_EQ(lines.front().drawLineno, 8);
    EXPECT_EQ(store.m_topDrawLineno, 8);

    // Fill to 100 again and take at the oldest end: the newest record's lines go.
    for (int i = 0; i < 2; ++i) {
      h.drawLineno = 300;
      store.storeBuffKvdata(0, "y", &h, 0);
    }
    ASSERT_EQ(store.m_lineCnt, 100);
    h.drawLineno = 1;
    store.storeBuffKvdata(1, "old", &h, 0);
    lines = ring(store);
    EXPECT_EQ(store.m_lineCnt, 99) << "both lines of record 300 went";
    EXPECT_EQ(lines.front().drawLineno, 1);
    EXPECT_EQ(lines.back().drawLineno, 200);
    EXPECT_EQ(store.m_lastDrawLineno, 200);
  });
}

// Reading the ring from its newest slot back; a cleared slot; the next slot.
TEST(MsgZurRing, SlotsAreReadNewestFirstAndStepWithTheRing) {
  withStore([](CDuMsgZurData& store, ChatLog&) {
    short none = -1;
    DU_LOGDATAHEDDER* hdr = nullptr;
    EXPECT_EQ(store.GetPrevString(none, &hdr), nullptr);
    EXPECT_EQ(none, -1);
    DU_LOGDATAHEDDER h;
    h.drawLineno = 3;
    store.storeBuffKvdata(0, "A", &h, 0);
    h.drawLineno = 4;
    store.storeBuffKvdata(0, "B", &h, 0);
    short slot = store.GetTailBufferLineNo();
    const s16* codes = store.GetPrevString(slot, &hdr);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes[0], 'B' - 32);
    EXPECT_EQ(hdr->drawLineno, 4);
    codes = store.GetPrevString(slot, &hdr);
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes[0], 'A' - 32);
    EXPECT_EQ(slot, -1) << "past the oldest";
    EXPECT_EQ(store.GetNextLineNo(99, nullptr), 0);
    EXPECT_EQ(store.GetNextLineNo(5, nullptr), 6);
    EXPECT_EQ(store.GetNextLineNo(-1, nullptr), -1);
    store.Init();
    EXPECT_EQ(store.m_lineCnt, 0);
    EXPECT_EQ(store.m_lineSuu, 8);
    EXPECT_EQ(store.m_MessageBuff[1].hdr.drawLineno, 0);
  });
}

// ---------------------------------------------------------------------------------------
// Tables, colours and counters

TEST(MsgZurTables, KindsGiveTheirColourAndFilterAndTheDrawersTheSwappedOrder) {
  CDuMsgZurData store;
  struct Case {
    short kind;
    u32 colour;
    u32 abgr;
    int chat;
  } cases[] = {
      {1, 0x60808080, 0x60808080, 1},  {2, 0x60906050, 0x60506090, 1},  {13, 0x50109080, 0x50809010, 1},
      {150, 0x60808080, 0x60808080, 1}, {123, 0x60903030, 0x60303090, 0}, {121, 0x50808020, 0x50208080, 0},
      {20, 0x58906060, 0x58606090, 0}, {206, 0x50808020, 0x50208080, 0}, {0, 0x80808080, 0x80808080, 0},
      {19, 0x80808080, 0x80808080, 0}, {208, 0x80808080, 0x80808080, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(store.GetLineColorData(c.kind), c.colour) << c.kind;
    EXPECT_EQ(store.GetLineColorDataABGR(c.kind), c.abgr) << c.kind;
    EXPECT_EQ(CDuMsgZurData::isMsgChat(static_cast<unsigned char>(c.kind)), c.chat) << c.kind;
  }
  EXPECT_EQ(CDuMsgZurData::GetLineKindData(19), nullptr);
  ASSERT_NE(CDuMsgZurData::GetLineKindData(121), nullptr);
  EXPECT_EQ(CDuMsgZurData::GetLineKindData(121)->filterType, 2);
  EXPECT_EQ(store.GetColorData(65), 0xFF101010u);
  EXPECT_EQ(store.GetColorData(111), 0x80802060u);
  EXPECT_EQ(store.GetColorData(108), 0x80808080u) << "no such id";
}

// The colour settings map onto ids 84-106 and their listener re-colours the kinds; the debug
// colour command makes kind 1 use id 111 with the colour it reads.
TEST(MsgZurTables, ColourSettingsAndTheTestColourReColourKinds) {
  CDuMsgZurData store;
  struct Case {
    int setting;
    int id;
  } ids[] = {{26, 1}, {27, 84}, {31, 88}, {49, 106}, {50, 1}};
  for (const Case& c : ids) EXPECT_EQ(CDuMsgZurData::GetTextColorNo(NU_CONFIG(c.setting)), c.id) << c.setting;
  const u32 shout = store.GetLineColorData(2);
  EXPECT_EQ(CDuMsgZurData::TextColorCallback(NU_CONFIG(28), 0x11223344, nullptr), 1);
  EXPECT_EQ(store.GetLineColorData(2), 0x11223344u);
  EXPECT_EQ(store.GetLineColorData(10), 0x11223344u);
  CDuMsgZurData::TextColorCallback(NU_CONFIG(28), static_cast<int>(shout), nullptr);

  const u32 say = store.GetLineColorData(1);
  const u32 test = store.GetColorData(111);
  CDuMsgZurData::SetTestColor("zz");  // not a number: nothing changes
  EXPECT_EQ(store.GetLineColorData(1), say);
  CDuMsgZurData::SetTestColor("40506070");
  EXPECT_EQ(store.GetLineColorData(1), 0x40506070u);
  EXPECT_EQ(store.GetLineColorData(9), say) << "only kind 1";
  // Put the tables back for the tests after this one.
  CDuMsgZurData::SetTestColor("80802060");
  EXPECT_EQ(store.GetColorData(111), test);
  const_cast<DU_MSGKIND*>(CDuMsgZurData::GetLineKindData(1))->colorId = 84;
  EXPECT_EQ(store.GetLineColorData(1), say);
}

// Channel counters by kind, capped at 100, and the update counts per log mode that asking
// clears.
TEST(MsgZurCounters, LinesAreCountedPerChannelAndUpdatesUntilAsked) {
  CDuMsgZurData store;
  struct Case {
    u8 kind;
    int mode;
  } cases[] = {{1, 3}, {9, 3}, {2, 5}, {10, 5}, {4, 4}, {12, 4}, {5, 1}, {13, 1}, {6, 2}, {14, 2}};
  for (const Case& c : cases) {
    store.InitALL();
    store.AddLogModeCnt(c.kind, 3);
    EXPECT_EQ(store.GetLogModeCnt(c.mode), 3) << int{c.kind};
    store.AddLogModeCnt(c.kind, 98);
    EXPECT_EQ(store.GetLogModeCnt(c.mode), 100) << "capped";
    EXPECT_EQ(store.GetUpdateCnt(c.mode), 101) << int{c.kind};
    EXPECT_EQ(store.GetUpdateCnt(c.mode), 0) << "asking clears";
    for (int other = 1; other <= 5; ++other)
      if (other != c.mode) {
        EXPECT_EQ(store.GetLogModeCnt(other), 0) << int{c.kind} << " " << other;
      }
  }
  store.InitALL();
  store.AddLogModeCnt(121, 5);
  store.AddLogModeCnt(7, 5);
  for (int mode = 1; mode <= 5; ++mode) EXPECT_EQ(store.GetLogModeCnt(mode), 0);
  EXPECT_EQ(store.GetLogModeCnt(0), 100);
  EXPECT_EQ(store.GetLogModeCnt(6), 0);
  store.AddLogModeCnt(1, 2);
  store.AddLogModeCnt(5, 1);
  EXPECT_EQ(store.GetUpdateCnt(1), 1);
  EXPECT_EQ(store.GetUpdateCnt(3), 0) << "asking for one mode cleared all six";
  store.SetLogModeCnt(4, 42);
  EXPECT_EQ(store.GetLogModeCnt(4), 42);
  store.SetLogModeCnt(0, 42);
  EXPECT_EQ(store.GetLogModeCnt(0), 100);
}

// ---------------------------------------------------------------------------------------
// The chat-log record

TEST(MsgZurRecord, ARecordReadsBackAsItWasWritten) {
  DU_LOGDATAHEDDER h;
  h.msghdr = {13, 3, 0};
  h.color = static_cast<s32>(0xFF101010u);
  h.strageLineno = 0x12345678;
  h.drawLineno = 0x7FFFFFFE;
  h.num = 0xABCD;
  h.spoolMsgType = 2;
  h.isTalk = 1;
  h.filterType = 1;
  char record[128];
  const char text[] = "(Bob) \x82\xA0hi\x1E\x05!";
  const int n = encodeLogDataHedder(record, sizeof record, h, 1, 0x05, text, sizeof text - 1);
  EXPECT_EQ(n, 53 + 2 + static_cast<int>(sizeof text - 1));
  EXPECT_EQ(std::string(record, 53), "0d,03,00,ff101010,12345678,7ffffffe,abcd,00,01,01,01,");
  DU_LOGDATAHEDDER back;
  char indent = 0;
  const char* rest = decodeLogDataHedder(&back, &indent, record);
  ASSERT_EQ(rest, record + 53);
  EXPECT_EQ(std::string(rest), std::string("\x1E\x05") + text);
  EXPECT_EQ(back.msghdr.type, 13);
  EXPECT_EQ(back.msghdr.from, 3);
  EXPECT_EQ(back.color, h.color);
  EXPECT_EQ(back.strageLineno, h.strageLineno);
  EXPECT_EQ(back.drawLineno, h.drawLineno);
  EXPECT_EQ(back.num, h.num);
  EXPECT_EQ(back.spoolMsgType, 0);
  EXPECT_EQ(back.isTalk, 1);
  EXPECT_EQ(back.filterType, 1);
  EXPECT_EQ(indent, 1);

  // A buffer too small for the whole text keeps what fits, terminated.
  char small[60];
  EXPECT_EQ(encodeLogDataHedder(small, sizeof small, h, 0, 0, "abcdefgh", 8), 59);
  EXPECT_EQ(std::string(small + 53), "\x1E\x01" "abcd");
  EXPECT_EQ(encodeLogDataHedder(small, 55, h, 0, 0, "x", 1), 0) << "no room for the header";
}

TEST(MsgZurRecord, ShortAndMalformedRecordsAreRefused) {
  const std::string good = "0d,03,00,ff101010,12345678,00000010,0004,00,01,01,00,\x1E\x01hey";
  struct Case {
    const char* what;
    std::string record;
    bool read;
  } cases[] = {
      {"good", good, true},
      {"just the header", good.substr(0, 53), true},
      {"52 characters", good.substr(0, 52), false},
      {"empty", "", false},
      {"a digit that is no hex digit", "0g" + good.substr(2), false},
      {"upper-case hex", "0D" + good.substr(2), false},
      {"a comma missing", good.substr(0, 2) + ";" + good.substr(3), false},
      {"a field one digit short", "0d,03,00,ff10101,012345678,00000010,0004,00,01,01,00," + good.substr(53), false},
      {"a NUL inside the header", good.substr(0, 20) + std::string(1, '\0') + good.substr(21), false},
  };
  for (const Case& c : cases) {
    DU_LOGDATAHEDDER h;
    char indent = 9;
    const char* rest = decodeLogDataHedder(&h, &indent, c.record.c_str());
    EXPECT_EQ(rest != nullptr, c.read) << c.what;
  }
  EXPECT_EQ(decodeLogDataHedder(nullptr, nullptr, nullptr), nullptr);
}

}  // namespace
