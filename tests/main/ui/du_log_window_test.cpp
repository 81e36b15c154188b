// The main log window: its settings and the window settings' listener; the window growing a
// line for each message and shrinking a line each line time down to the minimum, and what
// holds it; the line-drop key and requests; new lines scrolling in, fast or by a jump; lines
// handed on to the event window and the chat pop-up; the keys and requests it takes; and
// its drawing (control-code colours, the more-follows mark, the clip), decoded from the
// frame's 2D packet and as a picture (golden/log_window_*.png).
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "main/core/diag.h"
#include "main/core/mouse.h"
#include "main/core/pad.h"
#include "main/text/config.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/windows/entry/entry_windows.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/support/config_store.h"

namespace du_log_window_test {
namespace {

using uitest::DrawnQuad;

const std::string kLogId = "menu    logwindo";
const std::string kFollowerId = "menu    follower";
const std::string kEventId = "menu    rem4line";
const std::string kPopupId = "menu    spoolmsg";
const std::string kFullLogId = "menu    fulllog ";
const std::string kTextLineId = "menu    inline  ";
const std::string kCursorFile = "menu    logcurs ";
const std::string kIconFile = "font    usgaiji ";
const std::string kChatFile = "menu    chatmode";

// The log window's layout: 366 x 136 (eight lines) at (40, 280), one button.
constexpr int kLeft = 40;
constexpr int kTop = 280;
constexpr int kLayoutH = 136;
constexpr int kBottom = kTop + kLayoutH;

constexpr u32 kMarkColour = 0x8030A0E0u;  // the cursor shape, drawn as the more-follows mark
constexpr u32 kIconColour = 0x80E04080u;  // text icon 0 (internal code 0x2115)
constexpr u32 kChatColour = 0x80A0C040u;  // the sub window's chat-mode icon

// Cursor shapes: 0 an animation frame, 1 the 8 x 6 mark the layout names.
datapack::YshFile cursorShapes() {
  return uitest::plainShapes(kCursorFile, {{12, 12, 0x80808080u}, {8, 6, kMarkColour}});
}
datapack::YshFile iconShapes() { return uitest::plainShapes(kIconFile, {{12, 10, kIconColour}}); }
datapack::YshFile chatShapes() { return uitest::plainShapes(kChatFile, {{20, 12, kChatColour}}); }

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

// The layout of the other windows: a 100 x 40 frame at (200, 40).
datapack::MenuLayout smallLayout(const std::string& id) {
  datapack::MenuLayout l = uitest::columnLayout(id, 0);
  l.frame.x = 200;
  l.frame.y = 40;
  l.frame.h = 40;
  return l;
}

// The windows of a test besides the log window.
CDuMenuPrimitive* g_follower = nullptr;
CDuMenuPrimitive* g_fullLog = nullptr;

class LogWindowTest : public uitest::DrawTest {
 protected:
  ~LogWindowTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
  }

  struct Options {
    u32 followerProperty = 0x1001;  // a window placed above the log window, never current itself
    bool withFullLog = true;        // the full log viewer has a row
    bool open = true;               // the log window is created (and its opening zoom over)
  };

  // What a body works with: the message store, the log window and its instance, the other
  // windows' objects (their windows are created by the body) and the manager's fixture.
  struct Env {
    CDuMsgZurData& store;
    CDuDrawMessageWindow& log;
    CDuMenuCtrlData* mcd;
    CDuEventMsg& event;
    CDuSpoolMsg& popup;
    CDuSubWindow& sub;
    uitest::MenuFixture& fixture;
  };

  void withLog(const Options& o, const std::function<void(Env&)>& body) {
    run({uitest::frameShapes(), cursorShapes(), iconShapes(), chatShapes()}, [&] {
      g_DuMenuMng.m_FrameShape = shapeFile("menu    frames  ");
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      auto store = std::make_unique<CDuMsgZurData>();
      CDuDrawMessageWindow log;
      CDuEventMsg event;
      CDuSpoolMsg popup;
      CDuSubWindow sub;
      CDuMenuPrimitive follower, fullLog, textLine;
      CDuMsgZurData* const savedStore = g_pMsgZurData;
      CDuEventMsg* const savedEvent = g_pDuEventMsg;
      CDuSpoolMsg* const savedPopup = g_pDuSpoolMsg;
      CDuMenuPrimitive* const savedText = g_nuTextInputDisplay;
      g_pMsgZurData = store.get();
      g_pDrawMessageWindow = &log;
      g_pDuEventMsg = &event;
      g_pDuSpoolMsg = &popup;
      g_pDuSubWindow = &sub;
      g_nuTextInputDisplay = &textLine;
      const DuChatHooks savedChat = DuChatGetHooks();
      DuChatHooks chat = savedChat;
      chat.typed_line_shown = NuTypedLineShown;
      DuChatSetHooks(chat);
      g_follower = &follower;
      g_fullLog = &fullLog;
      g_pMojiShapes = nullptr;
      const u8 savedPlaying = is_playing;
      is_playing = 1;
      {
        std::vector<uitest::MenuRow> rows = {
            {kLogId, DuPrimitiveOf(&g_pDrawMessageWindow), 0x93, 0x01, 1, 0, 0, logLayout(), true},
            {kFollowerId, DuPrimitiveOf(&g_follower), o.followerProperty, 0x01, 1, 0, 0, smallLayout(kFollowerId), true},
            {kEventId, DuPrimitiveOf(&g_pDuEventMsg), 0x13, 0x01, 3, 0, 0, smallLayout(kEventId), true},
            {kPopupId, DuPrimitiveOf(&g_pDuSpoolMsg), 0x11, 0x01, 2, 0, 0, smallLayout(kPopupId), true},
            {kTextLineId, DuPrimitiveOf(&g_nuTextInputDisplay), 0x0B, 0x01, 5, 0, 0, smallLayout(kTextLineId), true},
        };
        if (o.withFullLog)
          rows.push_back({kFullLogId, DuPrimitiveOf(&g_fullLog), 0x20003, 0x01, 2, 0, 0, smallLayout(kFullLogId), true});
        uitest::MenuFixture f(rows);
        CDuMenuCtrlData* m = nullptr;
        if (o.open) {
          m = g_DuMenuMng.CreateDrawMenu(kLogId.c_str(), 1, 0);
          ASSERT_NE(m, nullptr);
          quiet(25);
        }
        Env env{*store, log, m, event, popup, sub, f};
        body(env);
      }
      is_playing = savedPlaying;
      g_pMojiShapes = nullptr;
      g_follower = g_fullLog = nullptr;
      DuChatSetHooks(savedChat);
      g_nuTextInputDisplay = savedText;
      g_pDuSubWindow = nullptr;
      g_pDuSpoolMsg = savedPopup;
      g_pDuEventMsg = savedEvent;
      g_pDrawMessageWindow = nullptr;
      g_pMsgZurData = savedStore;
    });
  }

  // Frames of both passes into the packet, not sent to the GS.
  static void quiet(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      ResetVirtualKey();  // the frame's key consumption ends
      ObPktOpenPacket();
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
      ObPktClosePacket();
    }
  }

  static CDuMenuCtrlData* open(const std::string& id) { return g_DuMenuMng.CreateDrawMenu(id.c_str(), 1, 0); }

  // The event window opened and shown (as the log window shows it once an event line reaches
  // its top) with a page of `lines` lines.
  static void showEvent(Env& e, int lines) {
    ASSERT_NE(open(kEventId), nullptr);
    e.event.m_LineCnt = static_cast<s16>(lines);
    e.event.EnableDraw();
  }
  // The chat pop-up opened with `lines` chat lines released, shown for the rest of the run.
  static void showChat(Env& e, int lines) {
    ASSERT_NE(open(kPopupId), nullptr);
    std::string text = "chat";
    for (int i = 1; i < lines; ++i) text += "\nchat";
    e.popup.StoreMsg(text.c_str(), DU_LOGDATAHEDDER{});
    for (__POSITION* pos = e.popup.m_SpoolMsgDatas.GetHeadPosition(); pos;)
      static_cast<CDuSpoolMsgData*>(e.popup.m_SpoolMsgDatas.GetNext(pos))->m_neckTime = 1 << 20;
    e.popup.EnableChatDraw(e.store.m_appendDrawLineno + lines);
    quiet();  // its first frame shows it
  }
};

// A display line of `kind` cut from Shift-JIS text, put in the ring as the store does (one
// more line number each), and the log window told.
DU_LOGDATAHEDDER* message(CDuMsgZurData& store, CDuDrawMessageWindow* log, const char* text, u8 kind = 121,
                          u8 spool = 0) {
  CDuMsgZurData::Slot* s = store.MallocLine(0);
  short codes[kKvLineEntries] = {};
  const char* p = text;
  const short n = std::min<short>(SetOneLineKvdata(codes, &p, 0, nullptr), CDuMsgZurData::kLineCodes);
  std::copy(codes, codes + n, s->codes);
  s->hdr.msghdr = DU_DATAHEDDER{kind, 3, 0};
  s->hdr.num = static_cast<u16>(n);
  s->hdr.spoolMsgType = spool;
  s->hdr.isTalk = 1;
  s->hdr.drawLineno = store.m_appendDrawLineno++;
  if (log) log->AddLine();
  return &s->hdr;
}
void messages(CDuMsgZurData& store, CDuDrawMessageWindow& log, int n) {
  for (int i = 0; i < n; ++i) message(store, &log, "line");
}

// The header of the line `back` lines before the newest.
DU_LOGDATAHEDDER* lineBack(CDuMsgZurData& store, int back) {
  short slot = store.GetTailBufferLineNo();
  DU_LOGDATAHEDDER* hdr = nullptr;
  for (int i = 0; i <= back; ++i)
    if (!store.GetPrevString(slot, &hdr)) return nullptr;
  return hdr;
}

int height(const CDuMenuCtrlData* m) { return m->m_ZurRect.bottom - m->m_ZurRect.top; }

// ---- Settings ----------------------------------------------------------------------------------

// Each setting keeps its value in range and ends with the line time at maximum x line frames.
TEST(LogWindowSettings, KeepTheirRangesAndFillTheLineTime) {
  struct Case {
    const char* what;
    std::function<void(CDuDrawMessageWindow&)> apply;
    s16 max, min, frames;
    char variable;
  } cases[] = {
      {"max 30 is out of range", [](CDuDrawMessageWindow& w) { w.SetDrawMaxLine(30); }, 24, 0, 20, 1},
      {"max 3 is out of range", [](CDuDrawMessageWindow& w) { w.SetDrawMaxLine(3); }, 24, 0, 20, 1},
      {"max 4", [](CDuDrawMessageWindow& w) { w.SetDrawMaxLine(4); }, 4, 0, 20, 1},
      {"max below the min pulls the min",
       [](CDuDrawMessageWindow& w) {
         w.SetDrawMinLine(7);
         w.SetDrawMaxLine(5);
       },
       5, 5, 20, 1},
      {"min while variable", [](CDuDrawMessageWindow& w) { w.SetDrawMinLine(3); }, 8, 3, 20, 1},
      {"fixed: min is the max", [](CDuDrawMessageWindow& w) { w.SetModeVARIABLE(0); }, 8, 8, 20, 0},
      {"fixed: a new max moves the min",
       [](CDuDrawMessageWindow& w) {
         w.SetModeVARIABLE(0);
         w.SetDrawMaxLine(6);
         w.SetDrawMinLine(2);
       },
       6, 6, 20, 0},
      {"variable again keeps min = max until set",
       [](CDuDrawMessageWindow& w) {
         w.SetModeVARIABLE(1);
         w.SetDrawMaxLine(7);
       },
       7, 7, 20, 1},
      {"1 second is at least 3", [](CDuDrawMessageWindow& w) { w.SetTimeForDECREMENTLINE(1.0f); }, 8, 0, 180, 1},
      {"5 seconds", [](CDuDrawMessageWindow& w) { w.SetTimeForDECREMENTLINE(5.0f); }, 8, 0, 300, 1},
      {"30 seconds", [](CDuDrawMessageWindow& w) { w.SetTimeForDECREMENTLINE(30.0f); }, 8, 0, 1800, 1},
      {"a time too long for the counter saturates",
       [](CDuDrawMessageWindow& w) { w.SetTimeForDECREMENTLINE(1.0e9f); }, 8, 0, 0x7FFF, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDuDrawMessageWindow w;
    c.apply(w);
    EXPECT_EQ(w.m_cfgDspLineMAX, c.max);
    EXPECT_EQ(w.m_cfgDspLineMIN, c.min);
    EXPECT_EQ(w.m_cfgEraseLineNeck, c.frames);
    EXPECT_EQ(w.m_cfgIsVariable, c.variable);
    EXPECT_EQ(w.m_drawStringNeckTime, c.max * c.frames);
  }
}

// The window settings' listener: the automatic target, the line counts, the line time and the
// variable mode (0 = variable), which takes the stored line counts again.
TEST(LogWindowSettings, TheListenerAppliesEachWindowSetting) {
  CDuDrawMessageWindow w;
  CDuInputCtrl input;
  CDuDrawMessageWindow* const savedLog = g_pDrawMessageWindow;
  CDuInputCtrl* const savedInput = g_pDuInputCtrl;
  g_pDrawMessageWindow = &w;
  g_pDuInputCtrl = &input;
  tzvmtest::ConfigStore config;

  EXPECT_EQ(NuMenuConfigCallback(NU_CONFIG_AUTOTARGET, 0, nullptr), 1);
  EXPECT_EQ(input.m_IsAutoNotice, 1);
  NuMenuConfigCallback(NU_CONFIG_AUTOTARGET, 1, nullptr);
  EXPECT_EQ(input.m_IsAutoNotice, 0);

  NuMenuConfigCallback(NU_CONFIG_LINEMAX, 6, nullptr);
  EXPECT_EQ(w.m_cfgDspLineMAX, 6);
  NuMenuConfigCallback(NU_CONFIG_LINEMIN, 2, nullptr);
  EXPECT_EQ(w.m_cfgDspLineMIN, 2);
  NuMenuConfigCallback(NU_CONFIG_RESIZETIME, 10, nullptr);
  EXPECT_EQ(w.m_cfgEraseLineNeck, 600);
  EXPECT_EQ(w.m_drawStringNeckTime, 6 * 600);

  // Fixed (1): min = max; the stored settings (defaults 8 and 0) are taken again.
  NuMenuConfigCallback(NU_CONFIG_REACTIVEWINDOW, 1, nullptr);
  EXPECT_EQ(w.m_cfgIsVariable, 0);
  EXPECT_EQ(w.m_cfgDspLineMAX, 8);
  EXPECT_EQ(w.m_cfgDspLineMIN, 8);
  SetConfig(NU_CONFIG_LINEMIN, 3);
  NuMenuConfigCallback(NU_CONFIG_REACTIVEWINDOW, 0, nullptr);
  EXPECT_EQ(w.m_cfgIsVariable, 1);
  EXPECT_EQ(w.m_cfgDspLineMAX, 8);
  EXPECT_EQ(w.m_cfgDspLineMIN, 3);

  // Other ids change nothing.
  EXPECT_EQ(NuMenuConfigCallback(NU_CONFIG_TVMODE, 1, nullptr), 1);
  EXPECT_EQ(w.m_cfgDspLineMAX, 8);
  EXPECT_EQ(w.m_cfgEraseLineNeck, 600);

  g_pDuInputCtrl = savedInput;
  g_pDrawMessageWindow = savedLog;
}

// ---- Growing and shrinking ---------------------------------------------------------------------

// With maximum 8 and 180 line frames, ten messages give 8 window lines; then one line goes
// every 180 frames down to the minimum, the height following at 8 pixels a frame (2 for the
// last 16) with the bottom edge kept, and the frame fades out once no line is left.
TEST_F(LogWindowTest, GrowsToTheMaximumAndShrinksALineEachLineTime) {
  for (const s16 minimum : {0, 3}) {
    SCOPED_TRACE(testing::Message() << "minimum " << minimum);
    withLog({}, [&](Env& e) {
      e.log.SetTimeForDECREMENTLINE(3.0f);
      e.log.SetDrawMinLine(minimum);
      e.log.m_drawStringNeckTime = 0;
      EXPECT_EQ(e.mcd->m_ZurRect.right - e.mcd->m_ZurRect.left, 366);
      messages(e.store, e.log, 3);
      quiet();
      EXPECT_EQ(e.log.m_drawWindowLineCnt, 3);
      messages(e.store, e.log, 7);
      quiet();
      EXPECT_EQ(e.log.m_drawWindowLineCnt, 8);
      EXPECT_EQ(e.log.m_drawStringLineCnt, 9) << "one more, scrolling in below";

      std::vector<int> dropsAt;  // the frame each line count was first seen
      int lines = 8;
      for (int frame = 1; frame <= 8 * 180 + 60; ++frame) {
        quiet();
        if (e.log.m_drawWindowLineCnt != lines) {
          lines = e.log.m_drawWindowLineCnt;
          dropsAt.push_back(frame);
        }
      }
      std::vector<int> expected;
      for (int n = 7; n >= minimum; --n) expected.push_back((8 - n) * 180 - 1);
      EXPECT_EQ(dropsAt, expected);
      EXPECT_EQ(lines, minimum);
      EXPECT_EQ(height(e.mcd), kLayoutH - (8 - minimum) * 16);
      EXPECT_EQ(e.mcd->m_ZurRect.bottom, kBottom);
      const u8 fade = e.mcd->GetDrawCtrlFrame()->m_fadeMode;
      EXPECT_EQ(fade, minimum == 0 ? 1 : 0) << "faded out without lines";
    });
  }
}

// The height moves 8 pixels a frame while 17 or more are left, then 2, never past the target;
// a pointer on a current window placed above the log window moves up with the top edge.
TEST_F(LogWindowTest, TheHeightGlidesAndCarriesThePointerOnAFollowingWindow) {
  withLog({.followerProperty = 0x1000}, [&](Env& e) {
    CDuMouse mouse;
    QeMouseListener* const saved = g_pDuMouse;
    g_pDuMouse = &mouse;
    e.log.SetTimeForDECREMENTLINE(3.0f);
    e.log.m_drawStringNeckTime = 0;
    quiet(30);  // the window shrinks to no line: 136 - 128
    ASSERT_EQ(height(e.mcd), 8);
    CDuMenuCtrlData* follower = open(kFollowerId);
    ASSERT_NE(follower, nullptr);
    quiet(25);
    ASSERT_TRUE(g_DuMenuMng.IsCurrentWindow(follower));
    // Near its bottom: the window follows the log window's top a little behind it.
    mouse.m_mousept = {follower->m_ZurRect.left + 5, follower->m_ZurRect.bottom - 2};
    const int y0 = mouse.m_mousept.y;

    messages(e.store, e.log, 2);  // 32 pixels to grow
    std::vector<int> heights, pointer;
    for (int i = 0; i < 6; ++i) {
      quiet();
      heights.push_back(height(e.mcd));
      pointer.push_back(y0 - mouse.m_mousept.y);
    }
    // Two lines (the open follower holds them): 40 pixels high.
    EXPECT_EQ(heights, (std::vector<int>{16, 24, 26, 28, 30, 32}));
    EXPECT_EQ(pointer, (std::vector<int>{8, 16, 18, 20, 22, 24}));
    EXPECT_EQ(e.mcd->m_ZurRect.bottom, kBottom);

    quiet(20);
    EXPECT_EQ(height(e.mcd), 40);
    EXPECT_EQ(y0 - mouse.m_mousept.y, 32);
    // Off the window the pointer stays.
    e.log.m_drawStringNeckTime = 4 * 180;
    mouse.m_mousept = {5, 5};
    quiet();
    EXPECT_EQ(height(e.mcd), 48);
    EXPECT_EQ(mouse.m_mousept.y, 5);
    g_pDuMouse = saved;
  });
}

// What holds the line count: a window placed above the log window, the event window drawing,
// the chat pop-up active, the pop-up holding the chat line at the window's top, and the typed
// text line (which holds two lines).
TEST_F(LogWindowTest, HoldsWhileAWindowDependsOnIt) {
  struct Case {
    const char* what;
    std::function<void(Env&)> set;
    int lines;  // window lines 600 frames later
  } cases[] = {
      {"nothing", [](Env&) {}, 0},
      {"a following window", [](Env&) { ASSERT_NE(open(kFollowerId), nullptr); }, 8},
      {"the event window drawing", [](Env& e) { showEvent(e, 1); }, 8},
      {"the event window not drawing yet", [](Env&) { ASSERT_NE(open(kEventId), nullptr); }, 0},
      {"the chat pop-up showing a line", [](Env& e) { showChat(e, 1); }, 8},
      {"the chat pop-up fading out",
       [](Env& e) {
         ASSERT_NE(open(kPopupId), nullptr);
         quiet(25);
         e.popup.m_pParentMCD->GetDrawCtrlFrame()->m_fadeMode = 1;
       },
       0},
      {"the pop-up holding the top chat line",
       [](Env& e) {
         lineBack(e.store, 7)->spoolMsgType = 2;
         e.popup.StoreMsg("chat", DU_LOGDATAHEDDER{});
       },
       8},
      {"the typed-text line", [](Env&) { ASSERT_NE(open(kTextLineId), nullptr); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withLog({}, [&](Env& e) {
      e.log.SetTimeForDECREMENTLINE(3.0f);
      messages(e.store, e.log, 10);
      quiet(120);  // scrolled in
      c.set(e);
      quiet(8 * 180 + 30);
      EXPECT_EQ(e.log.m_drawWindowLineCnt, c.lines);
    });
  }
}

// The line-drop key drops a line when nothing holds the window and no window is current; a
// window's request drops one while a window holds it, but not while the pop-up or the event
// window needs the lines. The request lasts one frame.
TEST_F(LogWindowTest, TheDropKeyAndRequestsTakeALine) {
  constexpr s32 kFull = 8 * 180;
  struct Case {
    const char* what;
    const char* window;  // opened first, or null
    bool key, request;
    s32 lineTime;  // after one frame
  } cases[] = {
      {"no drop", nullptr, false, false, kFull - 1},
      {"the key", nullptr, true, false, kFull - 180 - 1},
      {"a request, nothing holding", nullptr, false, true, kFull - 1},
      {"the key while a window holds", "follower", true, false, kFull},
      {"a request while a window holds", "follower", false, true, kFull - 180},
      {"a request while the pop-up is active", "popup", false, true, kFull},
      {"a request while the event window draws", "event", false, true, kFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withLog({}, [&](Env& e) {
      e.log.SetTimeForDECREMENTLINE(3.0f);
      messages(e.store, e.log, 10);
      if (c.window) {
        const std::string w = c.window;
        if (w == "follower") {
          ASSERT_NE(open(kFollowerId), nullptr);
        } else if (w == "popup") {
          showChat(e, 1);
        } else {
          showEvent(e, 1);
        }
      }
      quiet(120);  // the new lines scrolled in
      e.log.m_drawStringNeckTime = kFull;
      e.log.m_scrollNeckTime = 15;
      e.log.m_reqLineDecrement = c.request ? 1 : 0;
      pad.pad[0].just = c.key ? kKeyCancelButton : 0;
      quiet();
      pad.pad[0].just = 0;
      EXPECT_EQ(e.log.m_drawStringNeckTime, c.lineTime);
      EXPECT_EQ(e.log.m_reqLineDecrement, 0);
      const bool dropped = c.lineTime == kFull - 180 || c.lineTime == kFull - 181;
      EXPECT_EQ(e.log.m_scrollNeckTime, dropped ? 0 : 14) << "a drop also takes a line of scrolling";
    });
  }
}

// A drop never goes below the minimum, and keeps whole lines.
TEST_F(LogWindowTest, ADropStopsAtTheMinimum) {
  withLog({}, [&](Env& e) {
    e.log.SetTimeForDECREMENTLINE(3.0f);
    e.log.SetDrawMinLine(7);
    messages(e.store, e.log, 10);
    quiet();
    e.log.m_drawStringNeckTime = 7 * 180 + 50;
    pad.pad[0].just = kKeyCancelButton;
    quiet();
    pad.pad[0].just = 0;
    EXPECT_EQ(e.log.m_drawStringNeckTime, 7 * 180);
  });
}

// The lines are drawn in the window less 3 pixels at the top and 4 at the bottom, one line
// fewer and 16 pixels higher while a text entry is open below; the event window's and the
// chat pop-up's lines (the larger count, at most 4, while their windows draw) are taken from
// the top.
TEST_F(LogWindowTest, TheDrawingRectangleMakesRoomForEntriesAndThePopUps) {
  struct Case {
    const char* what;
    std::function<void(Env&)> set;
    int drawn, top, bottom, offset;  // top and bottom from the window's edges
  } cases[] = {
      {"plain", [](Env&) {}, 9, 3, -4, 0},
      {"a text entry below", [](Env& e) { e.log.m_editing = 1; }, 8, 3, -20, -16},
      {"the typed-text line", [](Env&) { ASSERT_NE(open(kTextLineId), nullptr); }, 8, 3, -20, -16},
      {"two event lines", [](Env& e) { showEvent(e, 2); }, 7, 35, -4, 0},
      {"event lines not drawn",
       [](Env& e) {
         ASSERT_NE(open(kEventId), nullptr);
         e.event.m_LineCnt = 2;
         e.event.m_pParentMCD->m_EnableWindowDraw = 0;
       },
       9, 3, -4, 0},
      {"the larger of both",
       [](Env& e) {
         showEvent(e, 2);
         showChat(e, 3);
       },
       6, 51, -4, 0},
      {"at most four", [](Env& e) { showEvent(e, 6); }, 5, 67, -4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withLog({}, [&](Env& e) {
      e.log.SetTimeForDECREMENTLINE(3.0f);
      messages(e.store, e.log, 12);
      quiet(120);  // scrolled in
      c.set(e);
      e.log.m_drawStringNeckTime = 8 * 180;
      quiet();
      ASSERT_EQ(e.log.m_drawWindowLineCnt, 8);
      EXPECT_EQ(e.log.m_drawStringLineCnt, c.drawn);
      EXPECT_EQ(e.log.m_drawRect.top, e.mcd->m_ZurRect.top + c.top);
      EXPECT_EQ(e.log.m_drawRect.bottom, e.mcd->m_ZurRect.bottom + c.bottom);
      EXPECT_EQ(e.log.m_drawStartOffsetY, c.offset);
    });
  }
}

// Made current in log-window input (as the input control and the full log viewer do), the
// log window shows all its lines while it stays current.
TEST_F(LogWindowTest, TheCurrentLogWindowShowsAllItsLines) {
  withLog({}, [&](Env& e) {
    e.log.SetTimeForDECREMENTLINE(3.0f);
    messages(e.store, e.log, 10);
    g_pDuInputCtrl->m_DefaultMode = 1;
    g_DuMenuMng.ActiveDrawMenu(e.mcd, 1);
    quiet(400);
    EXPECT_EQ(g_DuMenuMng.IsCurrentWindow(e.mcd), 1);
    EXPECT_EQ(e.log.m_drawWindowLineCnt, 8);
    g_pDuInputCtrl->m_DefaultMode = 0;
    g_DuMenuMng.SetCurMCD(nullptr);
    e.mcd->m_isCarrigeActive = 0;
    quiet(400);
    EXPECT_EQ(g_DuMenuMng.IsCurrentWindow(e.mcd), 0);
    EXPECT_EQ(e.log.m_drawWindowLineCnt, 6);
  });
}

// ---- Scrolling ---------------------------------------------------------------------------------

// New lines scroll in 16 pixels over 20 frames each: one line at speed 1, five and more at
// speed 20; 65 lines and more behind make the window jump to the newest at once.
TEST_F(LogWindowTest, NewLinesScrollInFastOrByAJump) {
  struct Case {
    int lines;
    float speed;
    bool jumps;
  } cases[] = {{1, 1.0f, false}, {4, 1.0f, false}, {5, 20.0f, false}, {10, 20.0f, false},
               {64, 20.0f, false}, {65, 20.0f, true}, {70, 20.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lines << " lines");
    withLog({}, [&](Env& e) {
      const short before = e.log.m_drawStartLineNo;
      messages(e.store, e.log, c.lines);
      EXPECT_EQ(e.log.m_scrollNeckTime, 20 * c.lines);
      quiet();
      EXPECT_EQ(e.log.m_scrollSpeedUp, c.speed);
      if (c.jumps) {
        EXPECT_EQ(e.log.m_drawStartLineNo, e.store.GetTailBufferLineNo());
        EXPECT_EQ(e.log.m_scrollNeckTime, 0);
        return;
      }
      EXPECT_EQ(e.log.m_drawStartLineNo, before) << "all lines still to scroll: the bottom slot waits";
      int frames = 1;
      while (e.log.m_drawStartLineNo != e.store.GetTailBufferLineNo() && frames < 2000) {
        quiet();
        ++frames;
      }
      EXPECT_LT(frames, 2000);
      quiet(25);
      EXPECT_EQ(e.log.m_scrollNeckTime, 0);
      EXPECT_EQ(e.log.m_drawStartOffsetY, 0);
    });
  }
}

// One line: the bottom slot steps to it in the second frame, drawn 15 pixels low, and rises a
// pixel or so each frame until it stands in place.
TEST_F(LogWindowTest, OneLineRisesIntoPlace) {
  withLog({}, [&](Env& e) {
    messages(e.store, e.log, 1);
    std::vector<int> offsets;
    for (int i = 0; i < 21; ++i) {
      quiet();
      offsets.push_back(e.log.m_drawStartOffsetY);
      EXPECT_EQ(e.log.m_drawStartLineNo == e.store.GetTailBufferLineNo(), i >= 1) << "frame " << i;
    }
    EXPECT_EQ(offsets, (std::vector<int>{0, 15, 14, 13, 12, 12, 11, 10, 9, 8, 8, 7, 6, 5, 4, 4, 3, 2, 1, 0, 0}));
  });
}

// ---- Lines handed on ---------------------------------------------------------------------------

// The event window is shown when the line the walk over the drawn lines (at most the
// maximum) reaches last is an event line, and only while the window shows all its lines.
TEST_F(LogWindowTest, AnEventLineReachedInAFullWindowShowsTheEventWindow) {
  struct Case {
    int windowLines;
    int back;  // lines back from the new line marked as an event line
    bool shown;
  } cases[] = {{8, 7, true}, {8, 6, false}, {8, 8, false}, {7, 6, false}, {7, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windowLines << " window lines, event line " << c.back << " back");
    withLog({}, [&](Env& e) {
      CDuMenuCtrlData* event = open(kEventId);
      ASSERT_NE(event, nullptr);
      e.log.SetTimeForDECREMENTLINE(3.0f);
      messages(e.store, e.log, 12);
      quiet(120);  // scrolled in
      e.log.m_drawStringNeckTime = c.windowLines * 180;
      quiet();
      ASSERT_EQ(e.log.m_drawWindowLineCnt, c.windowLines);
      ASSERT_EQ(e.log.m_drawStringLineCnt, c.windowLines + 1);
      ASSERT_EQ(event->m_EnablePrimitiveDraw, 0) << "opened hidden";
      lineBack(e.store, c.back - 1)->spoolMsgType = 1;
      message(e.store, &e.log, "line");
      EXPECT_EQ(event->m_EnablePrimitiveDraw, c.shown ? 1 : 0);
      EXPECT_EQ(event->m_EnableWindowDraw, c.shown ? 1 : 0);
    });
  }
}

// Chat lines scrolled above the pop-up's rows go to the pop-up once each, by line number, and
// lose their mark: from k = window lines - the pop-up's drawn lines back, k falling by one for
// each line handed while it is above maximum - 4; over at most maximum + 7 lines, and only
// while the window shows at least maximum - the pop-up's lines. The pop-up shows its waiting
// lines up to the newest line handed.
TEST_F(LogWindowTest, ChatLinesGoToThePopUpOnceTheyLeaveItsRows) {
  struct Case {
    const char* what;
    int windowLines, drawcnt, lineCnt;
    std::vector<int> chat;    // lines back marked as chat lines
    std::vector<int> handed;  // those handed on
  } cases[] = {
      {"inside the window", 8, 0, 0, {0, 3, 7}, {}},
      {"above the window", 8, 0, 0, {8, 12}, {8, 12}},
      {"each hand-off lets k fall", 8, 0, 0, {7, 8}, {7, 8}},
      {"above the pop-up's rows", 8, 4, 4, {3, 4, 6}, {4, 6}},
      {"beyond the walk", 8, 0, 0, {14, 15}, {14}},
      {"a small window", 5, 0, 0, {12}, {}},
      {"a small window under a full pop-up", 5, 0, 3, {12}, {12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withLog({}, [&](Env& e) {
      e.log.SetTimeForDECREMENTLINE(3.0f);
      messages(e.store, e.log, 30);
      quiet(120);  // scrolled in
      e.log.m_drawStringNeckTime = c.windowLines * 180;
      quiet();
      ASSERT_EQ(e.log.m_drawWindowLineCnt, c.windowLines);
      e.popup.m_drawcnt = c.drawcnt;
      e.popup.m_LineCnt = static_cast<s16>(c.lineCnt);
      message(e.store, nullptr, "line");
      for (int back : c.chat) lineBack(e.store, back)->spoolMsgType = 2;
      // The pop-up waits with a line of each chat line's number, oldest first.
      std::vector<int> chat = c.chat;
      std::sort(chat.rbegin(), chat.rend());
      for (int back : chat) {
        auto* line = new CDuSpoolMsgData;
        ASSERT_NE(line, nullptr);
        line->m_lh.drawLineno = lineBack(e.store, back)->drawLineno;
        e.popup.m_SpoolMsgDatas.AddTail(line);
      }
      const int newest = c.handed.empty() ? -1 : *std::min_element(c.handed.begin(), c.handed.end());
      auto released = [&] {
        std::vector<int> out;
        for (__POSITION* pos = e.popup.m_SpoolMsgDatas.GetHeadPosition(); pos;) {
          auto* line = static_cast<CDuSpoolMsgData*>(e.popup.m_SpoolMsgDatas.GetNext(pos));
          if (line->m_status == 1)
            for (int back : chat)
              if (lineBack(e.store, back)->drawLineno == line->m_lh.drawLineno) out.push_back(back);
        }
        return out;
      };
      std::vector<int> want;
      for (int back : chat)
        if (newest >= 0 && back >= newest) want.push_back(back);
      e.log.AddLine();
      EXPECT_EQ(released(), want);
      for (int back : c.chat) {
        const bool handed = std::find(c.handed.begin(), c.handed.end(), back) != c.handed.end();
        EXPECT_EQ(lineBack(e.store, back)->spoolMsgType, handed ? 0 : 2) << back << " back";
      }
      // Handed once: the same ring hands nothing more.
      e.log.AddLine();
      EXPECT_EQ(released(), want);
      for (int back : c.chat) {
        if (std::find(c.handed.begin(), c.handed.end(), back) == c.handed.end()) {
          EXPECT_EQ(lineBack(e.store, back)->spoolMsgType, 2) << back << " back";
        }
      }
    });
  }
}

// ---- Opening, keys and requests ----------------------------------------------------------------

// Opening: 366 wide at the layout's place and height, the bottom slot on the store's newest
// line, no scrolling left, and the text icons taken from their shape file.
TEST_F(LogWindowTest, OpeningTakesTheLayoutAndTheNewestLine) {
  withLog({.open = false}, [&](Env& e) {
    messages(e.store, e.log, 5);
    ASSERT_EQ(g_pMojiShapes, nullptr);
    CDuMenuCtrlData* m = open(kLogId);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->m_ZurRect.left, kLeft);
    EXPECT_EQ(m->m_ZurRect.top, kTop);
    EXPECT_EQ(m->m_ZurRect.right, kLeft + 366);
    EXPECT_EQ(m->m_ZurRect.bottom, kBottom);
    EXPECT_EQ(e.log.m_OrgRect.bottom - e.log.m_OrgRect.top, kLayoutH);
    EXPECT_EQ(e.log.m_drawStartLineNo, e.store.GetTailBufferLineNo());
    EXPECT_EQ(e.log.m_scrollNeckTime, 0);
    EXPECT_EQ(g_pMojiShapes, shapeFile(kIconFile));
  });
}

// Cancel gives the current window up; OK swaps the log window for the full log viewer (and
// closes the chat pop-up), locking the input mode; without a viewer nothing changes. The
// ring is cleared by request 512 only.
TEST_F(LogWindowTest, KeysOpenTheFullLogAndRequestsClearTheRing) {
  for (const bool viewer : {true, false}) {
    SCOPED_TRACE(viewer ? "with the viewer" : "without the viewer");
    withLog({.withFullLog = viewer}, [&](Env& e) {
      CDuMenuCtrlData* popup = open(kPopupId);
      ASSERT_NE(popup, nullptr);
      e.log.OnKeyDown(5, 1);
      EXPECT_EQ(g_pDuInputCtrl->m_ModeChangeLock, viewer ? 1 : 0);
      EXPECT_EQ(g_DuMenuMng.IsDrawWindow(kFullLogId.c_str()), viewer ? 1 : 0);
      EXPECT_EQ(e.log.m_pParentMCD->m_ReqestDestroy, viewer ? 1 : 0);
      EXPECT_EQ(popup->m_ReqestDestroy, 1);
      g_pDuInputCtrl->m_ModeChangeLock = 0;
    });
  }
  withLog({}, [&](Env& e) {
    messages(e.store, e.log, 5);
    for (unsigned req : {0x100u, 0x200u + 1, 0x400u}) e.log.OnRecvRequest(req);
    EXPECT_EQ(e.store.m_lineCnt, 5);
    e.log.OnRecvRequest(512);
    EXPECT_EQ(e.store.m_lineCnt, 0);
  });
}

// ---- Drawing -----------------------------------------------------------------------------------

// Glyphs of the decoded packet (sprites), in drawing order.
std::vector<DrawnQuad> glyphs(const std::vector<DrawnQuad>& d) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& q : d)
    if (q.prim == 6) out.push_back(q);
  return out;
}
std::vector<DrawnQuad> ofColour(const std::vector<DrawnQuad>& d, u32 rgba) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& q : d)
    if (q.prim != 6 && (q.rgba & 0xFFFFFF) == (rgba & 0xFFFFFF)) out.push_back(q);
  return out;
}

// Control pairs in a stored line: 0x1E 0x05 draws on in entry 5 (0x80802090) with the window's
// alpha 0x7F, 0x1E 0x01 goes back to the line's colour, 0x1F b takes kind b's colour; 0x7F
// pairs draw nothing. Lines stand from the bottom of the drawing rectangle up, clipped to it;
// the event line carries the more-follows mark after its text (and a text icon).
TEST_F(LogWindowTest, DrawsControlColoursAndTheMoreFollowsMark) {
  withLog({}, [&](Env& e) {
    e.log.SetTimeForDECREMENTLINE(3.0f);
    // System line (kind 121: 0x50808020, drawn 0x208080 with red in the low byte) with every
    // control pair; an event line (kind 152) ending in text icon 0; a plain system line.
    message(e.store, &e.log, "AB\x1E\x05" "CD\x1E\x01" "EF\x1F\x7B" "GH\x7F\x01" "I");
    message(e.store, &e.log, "Wait\xEF\x1F", 152, 1);
    message(e.store, &e.log, "Newest");
    quiet(120);  // scrolled in
    const std::vector<DrawnQuad> d = frame([&] {
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
    });
    // Each line's codes end in a terminator, drawn as a space.
    const std::vector<DrawnQuad> g = glyphs(d);
    ASSERT_EQ(g.size(), 7u + 5u + 10u);
    const u32 system = 0x7F208080u, entry5 = 0x7F802090u, kind123 = 0x7F303090u, event = 0x7F808080u;
    const u32 expected[] = {system, system, system, system, system, system, system,  // "Newest"
                            event,  event,  event,  event,  event,                   // "Wait"
                            system, system, entry5, entry5, system, system,          // "ABCDEF"
                            kind123, kind123, kind123, kind123};                     // "GHI"
    for (std::size_t i = 0; i < g.size(); ++i) EXPECT_EQ(g[i].rgba, expected[i]) << "glyph " << i;
    const int base = kBottom - 4;
    for (const auto& [first, line] : {std::pair{0, 0}, std::pair{7, 1}, std::pair{12, 2}}) {
      EXPECT_EQ(g[first].x, kLeft + 4) << "line " << line;
      EXPECT_EQ(g[first].y, base - 16 * (line + 1)) << "line " << line;
    }
    const DURECT& r = e.log.m_drawRect;
    EXPECT_EQ(r.top, kTop + 3);
    EXPECT_EQ(r.bottom, base);
    for (const DrawnQuad& q : g) EXPECT_EQ(q.scissor, ObPktScissorValue(r.left, r.right, r.top, r.bottom));

    // The icon at the pen after "Wait" (it has no width here), the mark 9 left of the pen
    // after the terminator and 4 down.
    const DrawnQuad& terminator = g[11];
    const std::vector<DrawnQuad> icon = ofColour(d, kIconColour);
    ASSERT_EQ(icon.size(), 1u);
    EXPECT_EQ(icon[0].x, terminator.x);
    EXPECT_EQ(icon[0].y, terminator.y);
    const std::vector<DrawnQuad> mark = ofColour(d, kMarkColour);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0].x, terminator.x + SjisFontWidthGet(' ') - 9);
    EXPECT_EQ(mark[0].y, terminator.y + 4);
    uitest::expectGolden("log_window_lines.png", picture(kLeft - 8, kTop - 8, 366 + 16, kLayoutH + 16));
  });
}

// The mark of a line reaching the clip's right edge stands at the edge - 12.
TEST_F(LogWindowTest, TheMarkKeepsInsideTheRectangle) {
  withLog({}, [&](Env&) {
    const DURECT rect{100, 100, 160, 140};
    std::vector<s16> codes(12, 33);  // twelve 'A'
    const std::vector<DrawnQuad> d = frame([&] {
      CDuDrawMessageWindow::DuDrawStringWithCtrl(codes.data(), static_cast<short>(codes.size()), 0x80808080, 100, 120,
                                                 0, 1, &rect);
    });
    const std::vector<DrawnQuad> mark = ofColour(d, kMarkColour);
    ASSERT_EQ(mark.size(), 1u);
    EXPECT_EQ(mark[0].x, 160 - 12);
    EXPECT_EQ(mark[0].y, 124);
    for (const DrawnQuad& q : glyphs(d)) EXPECT_EQ(q.rgba >> 24, 0x80u) << "alpha 0 draws at 0x80";
  });
}

// The chat-mode icon of the sub window's mode stands at the window's top-left (moved by the
// manager's area width beyond 512); none without a shape.
TEST_F(LogWindowTest, DrawsTheChatModeIcon) {
  withLog({}, [&](Env& e) {
    auto icons = [&] {
      return ofColour(frame([&] {
                        g_DuMenuMng.OnCalc();
                        g_DuMenuMng.OnDraw();
                      }),
                      kChatColour);
    };
    EXPECT_TRUE(icons().empty());
    // The default header "/say " selects chat mode 1.
    e.sub.m_title[1] = DuShapeOf(shapeFile(kChatFile), 0);
    for (const int area : {512, 640}) {
      SCOPED_TRACE(testing::Message() << "area " << area);
      g_DuMenuMng.m_ZurRect.right = g_DuMenuMng.m_ZurRect.left + area;
      const std::vector<DrawnQuad> q = icons();
      ASSERT_EQ(q.size(), 1u);
      EXPECT_EQ(q[0].x, e.mcd->m_ZurRect.left + area - 512);
      EXPECT_EQ(q[0].y, e.mcd->m_ZurRect.top);
    }
    g_DuMenuMng.m_ZurRect.right = g_DuMenuMng.m_ZurRect.left + 512;
  });
}

}  // namespace
}  // namespace du_log_window_test
