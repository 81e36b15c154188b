// The event texts and the two windows over the log window: the event control's pages (cut at
// the control codes, turned by OK or by time, cut after four lines with the colour carried,
// texts queued behind each other, over-long texts and codes cut by the text's end), the event
// text window's view of a long page, its cancel, and its picture; the chat pop-up's lines
// (twelve released at once, a line that expires while waiting, the fade after the last).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_event_test {
namespace {

using uitest::DrawnQuad;
using namespace std::string_literals;

const std::string kLogId = "menu    logwindo";
const std::string kEventId = "menu    rem4line";
const std::string kPopupId = "menu    spoolmsg";
const std::string kCursorFile = "menu    logcurs ";

// The log window: 366 x 136 (eight lines) at (40, 280); the two windows 366 x 68 at (40, 344)
// with their one button at the right edge.
constexpr int kLeft = 40;
constexpr int kTop = 280;
constexpr int kLayoutH = 136;
constexpr u32 kMarkColour = 0x8030A0E0u;  // the log window's cursor shape: the wait marker

datapack::YshFile cursorShapes() {
  return uitest::plainShapes(kCursorFile, {{12, 12, 0x80808080u}, {8, 6, kMarkColour}});
}

datapack::MenuLayout logLayout() {
  datapack::MenuLayout l;
  l.id = kLogId;
  l.frame.x = kLeft;
  l.frame.y = kTop;
  l.frame.w = 366;
  l.frame.h = kLayoutH;
  l.frame.shapes = {{6, 1, kCursorFile}};
  l.buttons = datapack::buttonColumn(1, 0, 0, 16, 16, 16);
  return l;
}

datapack::MenuLayout smallLayout(const std::string& id) {
  datapack::MenuLayout l;
  l.id = id;
  l.frame.x = kLeft;
  l.frame.y = 344;
  l.frame.w = 366;
  l.frame.h = 68;
  l.buttons = datapack::buttonColumn(1, 338, 48, 16, 24, 16);
  return l;
}

// The event machine's message flag as the hooks set it.
s8& openFlag() {
  static s8 f = 0;
  return f;
}
int& cancelSounds() {
  static int n = 0;
  return n;
}

// A stored line as text: characters as they are, colour pairs as <b>, the full-width space
// of a continued line as "_", the terminator left out.
std::string lineText(const s16* codes, int count) {
  std::string out;
  for (int i = 0; i + 1 < count; ++i) {
    const s16 c = codes[i];
    if (c >= 0 && c < 96) out += static_cast<char>(c + 0x20);
    else if (c == 96) out += "_";
    else if (c <= -256 && c > -512) out += "<" + std::to_string(-(c + 256)) + ">";
    else out += "?";
  }
  return out;
}

class EventWindowTest : public uitest::DrawTest {
 protected:
  ~EventWindowTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  }

  // What a body works with.
  struct Env {
    CDuMsgZurData& store;
    CDuDrawMessageWindow& log;
    CDuEventCtrl& ctrl;
    CDuEventMsg& event;
    CDuSpoolMsg& popup;
    std::vector<std::string>& pages;  // the pages the event window wrote to the store, in order
    uitest::MenuFixture& fixture;     // its eventCancel tells whether the event allows cancelling
  };

  // The store, the log window (open, its opening over), the event control and both windows
  // with their rows; the message flag and the cancel sound recorded.
  void withWindows(const std::function<void(Env&)>& body) {
    run({uitest::frameShapes(), cursorShapes()}, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      auto store = std::make_unique<CDuMsgZurData>();
      CDuDrawMessageWindow log;
      CDuEventCtrl ctrl;
      CDuEventMsg event;
      CDuSpoolMsg popup;
      g_pMsgZurData = store.get();
      g_pDrawMessageWindow = &log;
      g_pDuEventCtrl = &ctrl;
      g_pDuEventMsg = &event;
      g_pDuSpoolMsg = &popup;
      openFlag() = 1;
      cancelSounds() = 0;
      DuMsgZurHooks h;
      h.set_event_message_flag = [](int v) { openFlag() = static_cast<s8>(v); };
      DuMsgZurSetHooks(h);
      uitest::MsgZurWindows windows;
      const DuMenuSounds savedSounds = DuGetMenuSounds();
      DuMenuSounds sounds;
      sounds.cancel = [] { return ++cancelSounds(); };
      DuSetMenuSounds(sounds);
      std::vector<std::string> pages;
      ee::setLogSink([&](ee::LogEntry, const char* t) {
        for (const char* head : {"message [152]: ", "message [190]: "}) {
          if (std::strncmp(t, head, std::strlen(head)) != 0) continue;
          std::string p = t + std::strlen(head);
          if (!p.empty() && p.back() == '\n') p.pop_back();
          pages.push_back(p);
        }
      });
      const u8 savedPlaying = is_playing;
      is_playing = 1;
      {
        uitest::MenuFixture f({
            {kLogId, DuPrimitiveOf(&g_pDrawMessageWindow), 0x93, 0x01, 1, 0, 0, logLayout(), true},
            {kEventId, DuPrimitiveOf(&g_pDuEventMsg), 0x12, 0x01, 3, 0, 0, smallLayout(kEventId), true},
            {kPopupId, DuPrimitiveOf(&g_pDuSpoolMsg), 0x11, 0x01, 2, 0, 0, smallLayout(kPopupId), true},
        });
        ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kLogId.c_str(), 1, 0), nullptr);
        log.SetTimeForDECREMENTLINE(3.0f);
        quiet(25);
        Env env{*store, log, ctrl, event, popup, pages, f};
        body(env);
        ctrl.RemoveAllData();
      }
      is_playing = savedPlaying;
      ee::setLogSink({});
      DuSetMenuSounds(savedSounds);
      DuMsgZurSetHooks({});
      g_pDuSpoolMsg = nullptr;
      g_pDuEventMsg = nullptr;
      g_pDuEventCtrl = nullptr;
      g_pDrawMessageWindow = nullptr;
      g_pMsgZurData = nullptr;
    });
  }

  // Frames of both passes into the packet, not sent to the GS.
  static void quiet(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ObPktOpenPacket();
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
      ObPktClosePacket();
    }
  }

  // An event text as the message store hands it over.
  static void say(Env& e, const std::string& text, u8 kind = 150) {
    DU_DATAHEDDER h{kind, 2, 0};
    ASSERT_EQ(e.store.AddString(text.c_str(), &h, 0, 1), 1);
  }

  static bool open(const CDuMenuPrimitive& w) { return w.IsDrawWindow(); }

  // The event window's lines, oldest first.
  static std::vector<std::string> lines(const CDuEventMsg& w) {
    std::vector<std::string> out;
    for (__POSITION* pos = w.m_SpoolMsgDatas.GetHeadPosition(); pos;) {
      const auto* l = static_cast<const CDuEventMsgData*>(w.m_SpoolMsgDatas.GetNext(pos));
      out.push_back(lineText(l->m_kvString, l->m_chCnt));
    }
    return out;
  }
  // The chat pop-up's lines, oldest first, with their status.
  static std::vector<std::string> chat(const CDuSpoolMsg& w) {
    std::vector<std::string> out;
    for (__POSITION* pos = w.m_SpoolMsgDatas.GetHeadPosition(); pos;) {
      const auto* l = static_cast<const CDuSpoolMsgData*>(w.m_SpoolMsgDatas.GetNext(pos));
      out.push_back(lineText(l->m_KvCode, l->m_lh.num) + "/" + std::to_string(l->m_status));
    }
    return out;
  }
};

// ---- Paging --------------------------------------------------------------------------------

// What one step does before its checks: frames run, then a key given to the window manager.
struct Step {
  int frames = 0;
  short key = 0;                   // 5 OK, 0 none
  std::vector<std::string> pages;  // every page the window has been handed so far
  bool open = true;                // the event window after the step
};

// Pages end at the codes: '7' and '1' wait for OK, '4' n turns after n seconds (OK does
// nothing), '5' n at OK or after n seconds, '2' turns at once emptying the window, '3' waits
// for OK and empties it (a bell after it is skipped), '1' cuts a page after four lines and the
// rest goes on with the colour in force (and two spaces unless kind 151); the last page turns
// at the next frame unless its text ends with a code that waits; an empty page ends the text.
TEST_F(EventWindowTest, TextsArePagedAtTheirCodes) {
  struct Case {
    const char* what;
    std::string text;
    u8 kind;
    std::vector<Step> steps;
  } cases[] = {
      {"a page waiting for OK, then the last page",
       "A\x7F" "7B",
       150,
       {{1, 0, {"\x1E\x01" "A"}},
        {100, 5, {"\x1E\x01" "A", "B"}},
        {1, 0, {"\x1E\x01" "A", "B"}, false}}},
      {"a text ending with 7 keeps its page until OK",
       "A\x7F" "7",
       150,
       {{300, 0, {"\x1E\x01" "A"}}, {1, 5, {"\x1E\x01" "A"}, false}}},
      {"a text ending with 1 keeps its page until OK",
       "A\x7F" "1",
       150,
       {{300, 0, {"\x1E\x01" "A"}}, {1, 5, {"\x1E\x01" "A"}, false}}},
      {"three seconds, OK doing nothing",
       "A\x7F" "4\x03" "B",
       150,
       {{100, 5, {"\x1E\x01" "A"}},
        {79, 0, {"\x1E\x01" "A"}},
        {1, 0, {"\x1E\x01" "A", "B"}},
        {1, 0, {"\x1E\x01" "A", "B"}, false}}},
      {"3 waits for OK, empties the window and skips a bell",
       "A\x7F" "3\x07" "B\x7F" "7",
       150,
       {{60, 5, {"\x1E\x01" "A", "B"}}, {1, 5, {"\x1E\x01" "A", "B"}, false}}},
      {"5 turns at OK before its time",
       "A\x7F" "5\x02" "B\x7F" "7",
       150,
       {{10, 5, {"\x1E\x01" "A", "B"}}, {200, 0, {"\x1E\x01" "A", "B"}}}},
      {"5 turns after its time without OK",
       "A\x7F" "5\x02" "B\x7F" "7",
       150,
       {{119, 0, {"\x1E\x01" "A"}}, {1, 0, {"\x1E\x01" "A", "B"}}}},
      {"seven lines before 1: four, then three with the colour and two spaces",
       "L1\nL2\x1E\x05x\nL3\nL4\nL5\nL6\nL7\x7F" "1",
       150,
       {{60, 0, {"\x1E\x01" "L1\nL2\x1E\x05x\nL3\nL4\n"}},
        {1, 5, {"\x1E\x01" "L1\nL2\x1E\x05x\nL3\nL4\n", "  \x1E\x05L5\nL6\nL7"}},
        {60, 5, {"\x1E\x01" "L1\nL2\x1E\x05x\nL3\nL4\n", "  \x1E\x05L5\nL6\nL7"}, false}}},
      {"kind 151: no spaces",
       "L1\nL2\x1E\x05x\nL3\nL4\nL5\x7F" "1",
       151,
       {{1, 5, {"\x1E\x01" "L1\nL2\x1E\x05x\nL3\nL4\n", "\x1E\x05L5"}},
        {1, 5, {"\x1E\x01" "L1\nL2\x1E\x05x\nL3\nL4\n", "\x1E\x05L5"}, false}}},
      {"2 empties the window and turns a frame later",
       "A\x7F" "2B\x7F" "7",
       150,
       {{0, 0, {"\x1E\x01" "A"}}, {1, 0, {"\x1E\x01" "A", "B"}}, {5, 0, {"\x1E\x01" "A", "B"}}}},
      {"an empty page ends the text",
       "A\x7F" "7\x7F" "7B",
       150,
       {{1, 5, {"\x1E\x01" "A"}, false}, {5, 0, {"\x1E\x01" "A"}, false}}},
      {"a code at the very end ends the text",
       "A\x7F",
       150,
       {{0, 0, {"\x1E\x01" "A"}}, {1, 0, {"\x1E\x01" "A"}, false}}},
      {"a code whose third byte is the end ends the text",
       "A\x7F" "4",
       150,
       {{0, 0, {"\x1E\x01" "A"}}, {1, 0, {"\x1E\x01" "A"}, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWindows([&](Env& e) {
      say(e, c.text, c.kind);
      ASSERT_TRUE(open(e.event));
      EXPECT_EQ(openFlag(), 1);
      for (std::size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        quiet(s.frames);
        if (s.key) g_DuMenuMng.OnKeyDown(s.key);
        EXPECT_EQ(e.pages, s.pages);
        EXPECT_EQ(open(e.event), s.open);
        if (!s.open) {
          EXPECT_EQ(openFlag(), 0) << "closed normally";
          EXPECT_EQ(e.ctrl.m_EventMenbers.GetCount(), 0);
        }
      }
    });
  }
}

// The window's lines follow the pages: '2' and '3' leave only the next page's, the first page
// starts with the data's colour control, a continued line of a chat kind with the full-width
// space.
TEST_F(EventWindowTest, TheWindowHoldsThePagesLines) {
  withWindows([&](Env& e) {
    say(e, "A\x7F" "2B\x7F" "7");
    EXPECT_EQ(lines(e.event), (std::vector<std::string>{"<1>A"}));
    quiet();
    EXPECT_EQ(lines(e.event), (std::vector<std::string>{"B"}));
    EXPECT_EQ(e.event.m_LineCnt, 1);
    EXPECT_EQ(e.event.m_isButtonWait, 1);
    g_DuMenuMng.OnKeyDown(5);
    EXPECT_FALSE(open(e.event));
    EXPECT_TRUE(lines(e.event).empty()) << "closing deletes the lines";
  });
  withWindows([&](Env& e) {
    say(e, "A\x7F" "3B\x7F" "7");
    quiet(10);
    EXPECT_EQ(lines(e.event), (std::vector<std::string>{"<1>A"})) << "3 waits";
    g_DuMenuMng.OnKeyDown(5);
    EXPECT_EQ(lines(e.event), (std::vector<std::string>{"B"})) << "and empties the window";
  });
  withWindows([&](Env& e) {
    say(e, "first\nsecond\x7F" "7");
    EXPECT_EQ(lines(e.event), (std::vector<std::string>{"<1>first", "_second"}));
  });
}

// A second text queues behind the first: its first page goes to the window at once, and it
// becomes current when the first ends; the window closes after the last.
TEST_F(EventWindowTest, ASecondTextQueuesAndBecomesCurrent) {
  withWindows([&](Env& e) {
    say(e, "A\x7F" "7");
    say(e, "C\x7F" "7D\x7F" "7");
    EXPECT_EQ(e.pages, (std::vector<std::string>{"\x1E\x01" "A", "\x1E\x01" "C"}));
    ASSERT_EQ(e.ctrl.m_EventMenbers.GetCount(), 2);
    const CDuEventMenber* first = e.ctrl.m_pCurEventMenber;
    EXPECT_EQ(uitest::EventTexts::text(*first), "A\x7F" "7");
    quiet(30);
    g_DuMenuMng.OnKeyDown(5);
    ASSERT_EQ(e.ctrl.m_EventMenbers.GetCount(), 1);
    EXPECT_NE(e.ctrl.m_pCurEventMenber, nullptr);
    EXPECT_TRUE(open(e.event));
    EXPECT_EQ(e.pages.size(), 2u) << "the second text's first page was handed already";
    g_DuMenuMng.OnKeyDown(5);
    EXPECT_EQ(e.pages.back(), "D");
    g_DuMenuMng.OnKeyDown(5);
    EXPECT_FALSE(open(e.event));
    EXPECT_EQ(e.ctrl.m_pCurEventMenber, nullptr);
  });
}

// Texts from scripts and packets are bounded: a text is cut to 2,021 bytes behind its colour
// control and a page to 1,023 bytes; a '1' measure over lines of a single byte each moves the
// read position back within the text and still ends.
TEST_F(EventWindowTest, OverLongTextsAndPagesAreCut) {
  withWindows([&](Env& e) {
    DU_LOGDATAHEDDER h;
    h.msghdr.type = 150;
    const std::string text = std::string(2600, 'x');
    e.ctrl.AddData(text.c_str(), &h, 0);
    const CDuEventMenber* m = e.ctrl.m_pCurEventMenber;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(uitest::EventTexts::text(*m), std::string(CDuEventMenber::kTextBytes, 'x'));
    std::string shown;
    for (const std::string& l : lines(e.event)) shown += l;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 'x'), CDuEventMenber::kPageBytes - 3) << "the page";
    EXPECT_EQ(m->m_pInterpreter, nullptr) << "its only page";
    quiet();
    EXPECT_FALSE(open(e.event)) << "the rest of the page is lost, the text ends";
  });
  withWindows([&](Env& e) {
    // A text filling the data to its last byte, ending in a code that wants a third byte.
    DU_LOGDATAHEDDER h;
    h.msghdr.type = 150;
    const std::string text = std::string(CDuEventMenber::kTextBytes - 2, '\n') + "\x7F" "4";
    e.ctrl.AddData(text.c_str(), &h, 0);
    int presses = 0;
    while (open(e.event) && presses < 2000) {
      g_DuMenuMng.OnKeyDown(5);
      quiet();
      ++presses;
    }
    EXPECT_FALSE(open(e.event));
    EXPECT_LT(presses, 2000);
  });
  withWindows([&](Env& e) {
    DU_LOGDATAHEDDER h;
    h.msghdr.type = 150;
    const std::string text = std::string(40, '\n') + "\x7F" "1";
    e.ctrl.AddData(text.c_str(), &h, 0);
    int presses = 0;
    while (open(e.event) && presses < 100) {
      quiet();
      g_DuMenuMng.OnKeyDown(5);
      ++presses;
    }
    EXPECT_FALSE(open(e.event));
    EXPECT_GT(e.pages.size(), 5u) << "four lines a page";
  });
}

// ---- The event text window ------------------------------------------------------------------

// A page of six lines: four are shown; the next key moves the view to the last two (and OK on
// a waiting page also turns it); the window is as high as the lines it shows, at the log
// window's top-left corner.
TEST_F(EventWindowTest, ASixLinePageShowsFourThenTheLastTwo) {
  struct Case {
    short key;
    std::size_t pages;  // pages handed after the key
  } cases[] = {{1, 1}, {5, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    withWindows([&](Env& e) {
      say(e, "L1\nL2\nL3\nL4\nL5\nL6\x7F" "7N\x7F" "7");
      ASSERT_EQ(e.event.m_LineCnt, 6);
      quiet();
      e.event.EnableDraw();
      quiet();
      CDuMenuCtrlData* m = e.event.m_pParentMCD;
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->m_EnablePrimitiveDraw, 1);
      EXPECT_EQ(m->m_ZurRect.left, kLeft);
      EXPECT_EQ(m->m_ZurRect.bottom - m->m_ZurRect.top, 4 * 16 + 4);
      EXPECT_EQ(m->m_ZurRect.top, e.log.m_OrgRect.bottom - (kLayoutH - (8 - e.log.m_drawWindowLineCnt) * 16));
      auto first = [&] {
        auto* l = static_cast<CDuEventMsgData*>(e.event.m_SpoolMsgDatas.GetAt(e.event.m_drawpos));
        return l ? lineText(l->m_kvString, l->m_chCnt) : std::string("none");
      };
      EXPECT_EQ(first(), "<1>L1");
      g_DuMenuMng.OnKeyDown(c.key);
      EXPECT_EQ(first(), "_L5");
      EXPECT_EQ(e.pages.size(), c.pages);
      quiet();
      EXPECT_EQ(m->m_ZurRect.bottom - m->m_ZurRect.top, (c.key == 5 ? 3 : 2) * 16 + 4);
      // The shown lines are drawn 16 pixels apart from the window's top-left corner.
      g_DuMenuMng.OnKeyDown(1);
      EXPECT_EQ(first(), "_L5") << "no more than four left";
    });
  }
}

// Cancel drops every queued event text, sets the message flag to 2 and closes the window when
// the event allows it; otherwise it does nothing, and the window's cancel sound is off.
TEST_F(EventWindowTest, CancelDropsEveryTextOnlyWhenTheEventAllowsIt) {
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed);
    withWindows([&](Env& e) {
      e.fixture.eventCancel = allowed;
      say(e, "A\x7F" "7");
      say(e, "B\x7F" "7");
      quiet(30);
      EXPECT_EQ(e.event.m_pParentMCD->m_EnableSeCancel, allowed ? 1 : 0);
      g_DuMenuMng.OnKeyDown(6);
      EXPECT_EQ(e.ctrl.m_EventMenbers.GetCount(), allowed ? 0 : 2);
      EXPECT_EQ(open(e.event), !allowed);
      EXPECT_EQ(openFlag(), allowed ? 2 : 1);
      EXPECT_EQ(cancelSounds() > 0, allowed);
    });
  }
}

// A waiting page over the log window: hidden while its lines are among the log's, shown over
// the log window's top once they reach it; its lines in the event kind's colour from the
// window's top-left corner, the wait marker after the last line.
TEST_F(EventWindowTest, APageIsDrawnOverTheLogWindowWithItsWaitMarker) {
  withWindows([&](Env& e) {
    for (int i = 0; i < 8; ++i) e.store.AddSystemString(("Log line " + std::to_string(i)).c_str());
    quiet(200);
    say(e, "Sample Guide : Three things.\nThe bank is slippery.\nThe boat leaves at the bell.\x7F" "7");
    for (int i = 8; i < 12; ++i) {
      e.store.AddSystemString(("Log line " + std::to_string(i)).c_str());
      quiet(30);
      EXPECT_EQ(e.event.m_pParentMCD->m_EnablePrimitiveDraw, 0) << "not at the log's top yet";
    }
    e.store.AddSystemString("Log line 12");
    EXPECT_EQ(e.event.m_pParentMCD->m_EnablePrimitiveDraw, 1) << "the page's first line at the log's top";
    quiet(60);
    const std::vector<DrawnQuad> d = frame([&] {
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
    });
    const DURECT& r = e.event.m_WindowRect;
    const DURECT& lr = e.log.m_drawRect;
    const u64 logClip = ObPktScissorValue(lr.left, lr.right, lr.top, lr.bottom);
    std::vector<DrawnQuad> glyphs, marks;
    for (const DrawnQuad& q : d) {
      if (q.prim == 6 && q.scissor != logClip) glyphs.push_back(q);
      if (q.prim != 6 && (q.rgba & 0xFFFFFF) == (kMarkColour & 0xFFFFFF)) marks.push_back(q);
    }
    ASSERT_FALSE(glyphs.empty());
    EXPECT_EQ(glyphs.front().x, r.left + 4);
    EXPECT_EQ(glyphs.front().y, r.top + 2);
    EXPECT_EQ(glyphs.back().y, r.top + 2 + 2 * 16);
    EXPECT_EQ(glyphs.front().rgba & 0xFFFFFF, e.store.GetLineColorDataABGR(152) & 0xFFFFFF);
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(marks[0].y, r.top + 2 + 2 * 16 + 4);
    uitest::expectGolden("event_window_page.png", picture(kLeft - 8, kTop - 8, 366 + 16, kLayoutH + 16));
  });
}

// ---- The chat pop-up ------------------------------------------------------------------------

// Twelve lines released at once: the newest eight stay (the oldest four go in the first
// frame), the pop-up grows to four lines and shows the newest four with the fifth above them,
// newest at the bottom; a new line slides them up by 8 pixels over two frames.
TEST_F(EventWindowTest, TwelveChatLinesKeepTheNewestEightAndShowFour) {
  withWindows([&](Env& e) {
    std::string text = "c1";
    for (int i = 2; i <= 12; ++i) text += "\nc" + std::to_string(i);
    const s32 first = e.store.m_appendDrawLineno;
    CDuSpoolMsg::CreateSpoolMsg(text.c_str(), DU_LOGDATAHEDDER{});
    ASSERT_TRUE(open(e.popup));
    ASSERT_EQ(e.popup.m_SpoolMsgDatas.GetCount(), 12);
    e.popup.EnableChatDraw(first + 11);
    EXPECT_EQ(e.popup.m_LineCnt, 4);
    quiet();
    std::vector<std::string> kept;
    for (int i = 5; i <= 12; ++i) kept.push_back("_c" + std::to_string(i) + "/1");  // continued lines
    EXPECT_EQ(chat(e.popup), kept);
    quiet(30);  // the opening zoom and the growth are over
    CDuMenuCtrlData* m = e.popup.m_pParentMCD;
    EXPECT_EQ(m->m_ZurRect.bottom - m->m_ZurRect.top, 4 * 16 + 4);
    EXPECT_EQ(m->m_ZurRect.left, kLeft);

    // The rows of glyphs the pop-up draws (clipped to its window), from the bottom up.
    auto rows = [&] {
      const std::vector<DrawnQuad> d = frame([&] {
        g_DuMenuMng.OnCalc();
        g_DuMenuMng.OnDraw();
      });
      const DURECT& r = e.popup.m_WindowRect;
      const u64 clip = ObPktScissorValue(r.left, r.right, r.top, r.bottom);
      std::vector<int> ys;
      for (const DrawnQuad& q : d)
        if (q.prim == 6 && q.scissor == clip && (ys.empty() || ys.back() != q.y)) ys.push_back(q.y);
      return ys;
    };
    const int bottom = m->m_ZurRect.bottom - 18;
    EXPECT_EQ(rows(), (std::vector<int>{bottom, bottom - 16, bottom - 32, bottom - 48, bottom - 64}));
    // One more line: the lines stand 4 lower, then in place again.
    CDuSpoolMsg::CreateSpoolMsg("c13", DU_LOGDATAHEDDER{});
    e.popup.EnableChatDraw(first + 12);
    EXPECT_EQ(rows(), (std::vector<int>{bottom + 4, bottom - 12, bottom - 28, bottom - 44, bottom - 60}));
    EXPECT_EQ(rows(), (std::vector<int>{bottom, bottom - 16, bottom - 32, bottom - 48, bottom - 64}));
    EXPECT_EQ(chat(e.popup).back(), "c13/1");
    EXPECT_EQ(e.popup.m_SpoolMsgDatas.GetCount(), 8);
  });
}

// A line whose time runs out while it waits for the log window is never shown and goes at the
// next frame; when the last shown line runs out the frame fades out over 20 frames, and
// nothing is drawn from then on.
TEST_F(EventWindowTest, ExpiredChatLinesGoAndTheLastFadesThePopUpOut) {
  withWindows([&](Env& e) {
    const int life = e.log.m_cfgEraseLineNeck;
    const s32 first = e.store.m_appendDrawLineno;
    CDuSpoolMsg::CreateSpoolMsg("waiting", DU_LOGDATAHEDDER{});
    quiet(life);
    EXPECT_EQ(chat(e.popup), (std::vector<std::string>{"waiting/2"}));
    e.popup.EnableChatDraw(first);
    EXPECT_EQ(chat(e.popup), (std::vector<std::string>{"waiting/2"})) << "an expired line is not shown";
    quiet();
    EXPECT_TRUE(chat(e.popup).empty());
    EXPECT_EQ(e.popup.m_LineCnt, 0);
  });
  withWindows([&](Env& e) {
    const int life = e.log.m_cfgEraseLineNeck;
    CDuSpoolMsg::CreateSpoolMsg("shown", DU_LOGDATAHEDDER{});
    e.popup.EnableChatDraw(e.store.m_appendDrawLineno);
    CDuDrawCtrlFrame* f = e.popup.m_pParentMCD->GetDrawCtrlFrame();
    ASSERT_NE(f, nullptr);
    quiet();
    EXPECT_EQ(f->m_fadeMode, 3) << "fading in";
    auto glyphs = [&] {
      int n = 0;
      for (const DrawnQuad& q : frame([&] {
             g_DuMenuMng.OnCalc();
             g_DuMenuMng.OnDraw();
           }))
        if (q.prim == 6) ++n;
      return n;
    };
    quiet(29);  // the opening zoom is over
    EXPECT_TRUE(e.popup.IsActive());
    quiet(life - 32);
    EXPECT_GT(glyphs(), 0) << "the last frame of its time";
    EXPECT_EQ(glyphs(), 0) << "its time ran out";
    EXPECT_EQ(f->m_fadeMode, 2);
    EXPECT_FALSE(e.popup.IsActive());
    for (int i = 0; i < 25; ++i) EXPECT_EQ(glyphs(), 0);
    EXPECT_EQ(f->m_fadeMode, 1) << "hidden after the fade";
    EXPECT_TRUE(chat(e.popup).empty());
    EXPECT_TRUE(open(e.popup)) << "the pop-up stays open";
  });
}

}  // namespace
}  // namespace du_event_test
