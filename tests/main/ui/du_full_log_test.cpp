// The full log viewer and the chat-mode window over the window manager with test layouts: the
// viewer's log modes, scrolling and its hooks at the ends, the rows it draws, its ways out;
// the chat-mode window's set-up, headers, tell partners, chat-group row and closing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/core/diag.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"
#include "main/text/text_input.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_primitive.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/windows/entry/entry_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/target_fixture.h"
#include "tests/main/ui/item_records.h"

namespace du_full_log_test {

using uitest::MenuFixture;
using uitest::MenuRow;

const char kFullLogId[] = "menu    fulllog ";
const char kLogWindowId[] = "menu    logwindo";
const char kChatId[] = "menu    chatctrl";
const char kSubId[] = "menu    subwindo";
const char kTypedLineId[] = "menu    inline  ";

// The chat-mode window's buttons side by side: left and right move between the five modes
// (the first's left and the fifth's right stay), up and down always stay, so that they step
// through the tell partners; 6 leads left to 5 and 7 goes nowhere.
datapack::MenuLayout chatLayout() {
  datapack::MenuLayout l;
  l.id = kChatId;
  l.frame.x = 240;
  l.frame.y = 176;
  l.frame.w = 264;
  l.frame.h = 92;
  for (int n = 1; n <= 7; ++n) {
    datapack::MenuButton b;
    b.x = static_cast<std::int16_t>(24 + 32 * (n - 1));
    b.y = 8;
    b.w = 28;
    b.h = 18;
    const auto self = static_cast<std::uint8_t>(n);
    b.jpUp = b.jpDown = self;
    b.jpLeft = static_cast<std::uint8_t>(n == 1 || n == 7 ? n : n - 1);
    b.jpRight = static_cast<std::uint8_t>(n < 5 ? n + 1 : n);
    l.buttons.push_back(b);
  }
  return l;
}

// The window table's rows of these windows (their properties, exclusions, priorities and
// areas), with layouts: the viewer with its five filter buttons.
std::vector<MenuRow> rows() {
  std::vector<MenuRow> r;
  r.push_back({kFullLogId, DuPrimitiveOf(&g_pDuFullLog), 0x20002, 0x21, 2, 0x1C, 5, {}, true});
  r.push_back({kLogWindowId, DuPrimitiveOf(&g_pDrawMessageWindow), 0x93, 0x25, 1, 0x0, 1, {}, true});
  r.push_back({kChatId, DuPrimitiveOf(&g_pDuChat), 0x21202, 0x1, 1, 0x8, 0, chatLayout(), true});
  r.push_back({kSubId, DuPrimitiveOf(&g_pDuSubWindow), 0x4001, 0x1, 1, 0x80, 0, {}, true});
  r.push_back({kTypedLineId, DuPrimitiveOf(&g_nuTextInputDisplay), 0xA, 0x35, 5, 0x0, 0, {}, true});
  return r;
}

// The windows and the services they use, each in a global for the body and put back after.
struct World {
  CDuFullLog fullLog;
  CDuChat chat;
  CDuDrawMessageWindow logWindow;
  CDuSubWindow sub;
  CDuMenuPrimitive typedLine;
  CDuInputCtrl input;
  NuPs2TextInput textInput;
  NuPreParser preParser;
  NuAcquaintanceContainer partners;
  CDuItemData items;
  CDuMsgZurData* store = nullptr;
  NuBufferedLog chatLog;

  // What the chat hooks answer.
  bool comlink = false;
  u8 comlinkItem[24] = {};
  int comlinkSlot = 0;
  const char* target = nullptr;
  std::string sounds;  // c cursor, k click, x cancel, b beep

  static World*& current() {
    static World* w = nullptr;
    return w;
  }
};

void withWorld(const std::function<void(World&, MenuFixture&)>& body) {
  uitest::onElementHeap([&] {
    auto* w = new World;
    World::current() = w;
    w->store = DuNewMsgZurData();
    w->chatLog.init();
    w->input.m_DefaultMode = 1;  // the log window's input mode
    w->textInput.m_inputMode = NU_INPUTMODE_INLINESTANDBY;  // the chat line closed, ready to open
    CDuFullLog* savedFullLog = g_pDuFullLog;
    CDuChat* savedChat = g_pDuChat;
    CDuDrawMessageWindow* savedLog = g_pDrawMessageWindow;
    CDuSubWindow* savedSub = g_pDuSubWindow;
    CDuMenuPrimitive* savedTyped = g_nuTextInputDisplay;
    CDuInputCtrl* savedInput = g_pDuInputCtrl;
    NuPs2TextInput* savedText = g_nuTextInput;
    NuPreParser* savedPre = g_nuPreParser;
    NuAcquaintanceContainer* savedAcq = g_pNuAcqContainer;
    CDuItemData* savedItems = g_pDuItemData;
    const ITEMDATARESOURCE_OFFSETTABLE* savedItemTable = g_pItemDataSourceOffsetTable;
    CDuMsgZurData* savedStore = g_pMsgZurData;
    NuBufferedLog* savedChatLog = g_pNuBufferedLog;
    const DuChatHooks savedHooks = DuChatGetHooks();
    const DuMenuSounds savedSounds = DuGetMenuSounds();
    g_pDuFullLog = &w->fullLog;
    g_pDuChat = &w->chat;
    g_pDrawMessageWindow = &w->logWindow;
    g_pDuSubWindow = &w->sub;
    g_nuTextInputDisplay = &w->typedLine;
    g_pDuInputCtrl = &w->input;
    g_nuTextInput = &w->textInput;
    g_nuPreParser = &w->preParser;
    g_pNuAcqContainer = &w->partners;
    g_pDuItemData = &w->items;
    g_pMsgZurData = w->store;
    g_pNuBufferedLog = &w->chatLog;
    DuChatHooks h;
    h.comlink_active = [](const u8** item, int* slot) {
      World* c = World::current();
      if (!c->comlink) return 0;
      if (item) *item = c->comlinkItem;
      if (slot) *slot = c->comlinkSlot;
      return 1;
    };
    h.item_no = [](int slot) { return static_cast<u16>(1000 + slot); };
    h.target_name = [] { return World::current()->target; };
    h.typed_line_shown = NuTypedLineShown;
    DuChatSetHooks(h);
    DuMenuSounds s;
    s.cursor = [] { World::current()->sounds += "c"; return 1; };
    s.click = [] { World::current()->sounds += "k"; return 1; };
    s.cancel = [] { World::current()->sounds += "x"; return 1; };
    s.beep = [] { World::current()->sounds += "b"; return 1; };
    DuSetMenuSounds(s);
    {
      MenuFixture f(rows());
      body(*w, f);
    }
    DuSetMenuSounds(savedSounds);
    DuChatSetHooks(savedHooks);
    g_pDuFullLog = savedFullLog;
    g_pDuChat = savedChat;
    g_pDrawMessageWindow = savedLog;
    g_pDuSubWindow = savedSub;
    g_nuTextInputDisplay = savedTyped;
    g_pDuInputCtrl = savedInput;
    g_nuTextInput = savedText;
    g_nuPreParser = savedPre;
    g_pNuAcqContainer = savedAcq;
    g_pDuItemData = savedItems;
    g_pItemDataSourceOffsetTable = savedItemTable;
    g_pMsgZurData = savedStore;
    g_pNuBufferedLog = savedChatLog;
    World::current() = nullptr;
    delete w;
  });
}

// The chat-mode window belongs to the field's input mode (the action menu opens it).
void withChat(const std::function<void(World&, MenuFixture&)>& body) {
  withWorld([&](World& w, MenuFixture& f) {
    w.input.m_DefaultMode = 0;
    body(w, f);
  });
}

// Opens a window and runs frames until it is the current window and takes keys.
CDuMenuCtrlData* openCurrent(MenuFixture& f, const char* id) {
  CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(id, 1, 0);
  EXPECT_NE(m, nullptr) << id;
  if (!m) return nullptr;
  for (int i = 0; i < 40 && (g_DuMenuMng.m_pCurMCD != m || m->m_InputDelay > 0); ++i) f.frame();
  EXPECT_EQ(g_DuMenuMng.m_pCurMCD, m) << id << " is not the current window";
  return m;
}

// Puts `lines` display lines of message kind `kind` at the newest end of the ring, numbered
// on from the store's line count, the newest being the newest line there is.
void addRingLines(CDuMsgZurData& store, int lines, u8 kind = 1) {
  for (int i = 0; i < lines; ++i) {
    CDuMsgZurData::Slot* s = store.MallocLine(0);
    s->hdr.msghdr.type = kind;
    s->hdr.drawLineno = store.m_appendDrawLineno++;
    s->hdr.strageLineno = store.m_appendStrageLineno++;
    s->hdr.num = 1;
  }
  store.m_lastDrawLineno = store.m_appendDrawLineno - 1;
}

// ---------------------------------------------------------------------------------------
// The full log viewer

TEST(DuFullLog, OptionKeyCyclesTheModesAndPutsTheViewAtTheNewestLine) {
  withWorld([](World& w, MenuFixture& f) {
    CDuMenuCtrlData* m = openCurrent(f, kFullLogId);
    ASSERT_NE(m, nullptr);
    f.frame();
    addRingLines(*w.store, 60);
    // The filter button each channel mode puts the cursor on; mode 0 hides the buttons.
    struct Step {
      s32 mode;
      short button;
    } steps[] = {{kDuLogSay, 1}, {kDuLogTell, 2}, {kDuLogParty, 3}, {kDuLogChimeLink, 4}, {kDuLogShout, 5},
                 {kDuLogAll, 0}};
    for (const Step& s : steps) {
      SCOPED_TRACE(s.mode);
      w.fullLog.m_backOffset = 7;
      w.fullLog.m_isLastHook = 0;
      w.fullLog.m_isBackHook = 1;
      w.sounds.clear();
      g_DuMenuMng.OnKeyDown(8);
      EXPECT_EQ(w.fullLog.m_logMode, s.mode);
      EXPECT_EQ(w.fullLog.m_backOffset, 0);
      EXPECT_EQ(w.fullLog.m_isLastHook, 1);
      EXPECT_EQ(w.fullLog.m_isBackHook, 0);
      EXPECT_EQ(w.sounds, "k");
      f.frame();
      if (s.button) {
        EXPECT_EQ(m->m_CursolNum, s.button);
      }
      for (short n = 1; n <= 5; ++n) EXPECT_EQ(m->GetDrawCtrlButton(n)->m_ButtonDrawStatus, s.button ? 1 : 0) << n;
    }
  });
}

// A one-line say record of the chat log as the store writes it: header, colour pair, text.
std::string sayRecord(s32 drawLineno) {
  const std::string text = "line " + std::to_string(drawLineno);
  DU_LOGDATAHEDDER h;
  h.msghdr = {1, 0, 0};
  h.strageLineno = h.drawLineno = drawLineno;
  h.num = static_cast<u16>(text.size() + 1);
  h.isTalk = 1;
  char out[256];
  encodeLogDataHedder(out, sizeof out, h, 0, 0x01, text.data(), static_cast<int>(text.size()));
  return out;
}

s32 newestLineno(CDuMsgZurData& store) {
  DU_LOGDATAHEDDER* h = nullptr;
  short slot = store.GetTailBufferLineNo();
  return store.GetPrevString(slot, &h) && h ? h->drawLineno : -1;
}

// The chat log holds lines newer than the ring's newest: in mode 0 the viewer brings them in
// by itself until it stands at the newest line, but not while the player has scrolled back.
TEST(DuFullLog, ModeZeroFollowsTheChatLogToItsNewestLine) {
  withWorld([](World& w, MenuFixture& f) {
    for (s32 i = 0; i < 30; ++i) w.chatLog.addString(sayRecord(i).c_str());
    w.store->m_appendDrawLineno = 30;
    ASSERT_NE(openCurrent(f, kFullLogId), nullptr);  // its first frame reloads the ring
    ASSERT_EQ(w.fullLog.m_isStoring, 0);
    ASSERT_EQ(newestLineno(*w.store), 29);
    for (s32 i = 30; i < 36; ++i) w.chatLog.addString(sayRecord(i).c_str());
    w.store->m_appendDrawLineno = 36;
    f.frame();
    EXPECT_EQ(newestLineno(*w.store), 35);
    EXPECT_EQ(w.fullLog.m_backOffset, 0);
    EXPECT_EQ(w.fullLog.m_isLastHook, 1);

    g_DuMenuMng.OnKeyDown(2);  // scrolled back a line
    for (s32 i = 36; i < 40; ++i) w.chatLog.addString(sayRecord(i).c_str());
    w.store->m_appendDrawLineno = 40;
    f.frame();
    EXPECT_EQ(newestLineno(*w.store), 35);
    EXPECT_EQ(w.fullLog.m_isLastHook, 0);
  });
}

TEST(DuFullLog, PageUpAtTheOldestLineHoldsUpKeysUntilADownKey) {
  for (short clearing : {1, 3}) {
    SCOPED_TRACE(clearing);
    withWorld([&](World& w, MenuFixture& f) {
      ASSERT_NE(openCurrent(f, kFullLogId), nullptr);
      f.frame();  // the first frame's reload of mode 0
      ASSERT_EQ(w.fullLog.m_isStoring, 0);
      // 30 ring lines: the bottom row can go 7 lines up before the top row is the oldest line;
      // the chat log holds nothing older.
      addRingLines(*w.store, 30);
      f.frame();
      w.sounds.clear();
      g_DuMenuMng.OnKeyDown(4);
      EXPECT_EQ(w.fullLog.m_backOffset, 7);
      EXPECT_EQ(w.fullLog.m_isBackHook, 1);
      EXPECT_EQ(w.sounds, "c") << "one cursor sound for the page";
      w.sounds.clear();
      w.fullLog.m_backOffset = 3;  // as though newer lines had come in: the hook still holds
      g_DuMenuMng.OnKeyDown(2);
      g_DuMenuMng.OnKeyDown(4);
      EXPECT_EQ(w.fullLog.m_backOffset, 3);
      EXPECT_EQ(w.sounds, "");
      g_DuMenuMng.OnKeyDown(clearing);
      EXPECT_EQ(w.fullLog.m_isBackHook, 0);
      EXPECT_LT(w.fullLog.m_backOffset, 3);
      const s32 after = w.fullLog.m_backOffset;
      g_DuMenuMng.OnKeyDown(2);
      EXPECT_EQ(w.fullLog.m_backOffset, after + 1) << "up moves again";
    });
  }
}

TEST(DuFullLog, ScrollingStopsAtTheNewestLineAndPlaysOnlyWhenItMoved) {
  withWorld([](World& w, MenuFixture& f) {
    ASSERT_NE(openCurrent(f, kFullLogId), nullptr);
    f.frame();
    addRingLines(*w.store, 40);
    f.frame();
    w.sounds.clear();
    g_DuMenuMng.OnKeyDown(1);
    EXPECT_EQ(w.sounds, "") << "at the newest line down does nothing";
    g_DuMenuMng.OnKeyDown(2);
    g_DuMenuMng.OnKeyDown(2);
    EXPECT_EQ(w.fullLog.m_backOffset, 2);
    EXPECT_EQ(w.fullLog.m_isLastHook, 0);
    w.sounds.clear();
    g_DuMenuMng.OnKeyDown(3);
    EXPECT_EQ(w.fullLog.m_backOffset, 0);
    EXPECT_EQ(w.fullLog.m_isLastHook, 1) << "a page down that found nothing newer follows new lines again";
    EXPECT_EQ(w.sounds, "c");
    w.sounds.clear();
    g_DuMenuMng.OnKeyDown(3);
    EXPECT_EQ(w.sounds, "");
  });
}

TEST(DuFullLog, DirectionKeysWaitForTheReloadButModeAndCancelDoNot) {
  withWorld([](World& w, MenuFixture& f) {
    ASSERT_NE(openCurrent(f, kFullLogId), nullptr);
    f.frame();
    addRingLines(*w.store, 40);
    w.fullLog.m_isStoring = 1;
    for (short code : {1, 2, 3, 4}) g_DuMenuMng.OnKeyDown(code);
    EXPECT_EQ(w.fullLog.m_backOffset, 0);
    EXPECT_EQ(w.fullLog.m_isLastHook, 1);
    w.fullLog.m_isStoring = 1;
    g_DuMenuMng.OnKeyDown(8);
    EXPECT_EQ(w.fullLog.m_logMode, kDuLogSay);
    w.fullLog.m_isStoring = 1;
    g_DuMenuMng.OnKeyDown(6);
    EXPECT_FALSE(w.fullLog.IsDrawWindow());
  });
}

TEST(DuFullLog, TheTypedTextLineTakesTheBottomRow) {
  struct Case {
    bool typed;
    short rows;
    int bottomLift;  // pixels between the window's bottom and the drawing rectangle's
  } cases[] = {{false, 23, 4}, {true, 22, 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    withWorld([&](World& w, MenuFixture& f) {
      CDuMenuCtrlData* m = openCurrent(f, kFullLogId);
      ASSERT_NE(m, nullptr);
      if (c.typed) {
        ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kTypedLineId, 1, 0), nullptr);
      }
      addRingLines(*w.store, 40);
      for (int i = 0; i < 30; ++i) f.frame();  // past the opening zoom
      DURECT r;
      m->GetWindowLocate(r);
      EXPECT_EQ(w.fullLog.m_drawRows, c.rows);
      EXPECT_EQ(r.bottom - w.fullLog.m_drawRect.bottom, c.bottomLift);
      EXPECT_EQ(w.fullLog.m_drawRect.top - r.top, 3);
    });
  }
}

TEST(DuFullLog, ChannelModesCountTheScrollBarFromTheModesLines) {
  withWorld([](World& w, MenuFixture& f) {
    CDuMenuCtrlData* m = openCurrent(f, kFullLogId);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(m->m_pObScrollBar, nullptr);
    f.frame();
    g_DuMenuMng.OnKeyDown(8);  // say
    for (int i = 0; i < 40 && w.fullLog.m_isStoring; ++i) f.frame();
    ASSERT_EQ(w.fullLog.m_isStoring, 0);
    addRingLines(*w.store, 40, 1);
    w.store->m_stackCnt_SAY = 40;
    w.fullLog.m_backOffset = 5;
    w.fullLog.m_isLastHook = 0;
    f.frame();
    EXPECT_EQ(m->m_pObScrollBar->m_item, 23);
    EXPECT_EQ(m->m_pObScrollBar->m_itemMax, 40);
    EXPECT_EQ(m->m_pObScrollBar->m_idx, 40 - 5 - 23);
  });
}

// Every way out closes the viewer, reopens the main log window, gives back the input mode's
// lock and ends the chat log's immediate page writes.
TEST(DuFullLog, EveryWayOutReopensTheLogWindowAndEndsTheBlockMode) {
  enum Way { kCancel, kInputMode, kEvent };
  for (Way way : {kCancel, kInputMode, kEvent}) {
    SCOPED_TRACE(way);
    withWorld([&](World& w, MenuFixture& f) {
      ASSERT_NE(openCurrent(f, kFullLogId), nullptr);
      w.input.m_ModeChangeLock = 1;  // as the log window sets it when it opens the viewer
      f.frame();
      ASSERT_NE(w.chatLog.m_writingPage, nullptr);
      EXPECT_EQ(w.chatLog.m_writingPage->m_blockMode, 1) << "pages written at once while the viewer reads";
      ASSERT_FALSE(g_DuMenuMng.IsDrawWindow(kLogWindowId));
      const int cancels = KeyProcessedCount(KEY_CANCEL);
      switch (way) {
        case kCancel: g_DuMenuMng.OnKeyDown(6); break;
        case kInputMode: w.input.m_DefaultMode = 0; break;
        case kEvent: f.event = true; break;
      }
      for (int i = 0; i < 40 && g_DuMenuMng.GetMenuCtrlData(kFullLogId); ++i) f.frame();
      EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData(kFullLogId), nullptr);
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kLogWindowId));
      EXPECT_EQ(w.input.m_ModeChangeLock, 0);
      EXPECT_EQ(w.chatLog.m_writingPage->m_blockMode, 0);
      if (way == kCancel) {
        EXPECT_GT(KeyProcessedCount(KEY_CANCEL), cancels) << "the cancel key is consumed";
        EXPECT_EQ(g_DuMenuMng.m_pCurMCD, w.logWindow.m_pParentMCD) << "the log window in front";
      }
    });
  }
}

TEST(DuFullLog, AnInputModeChangeKeepsTheViewerWhenTheLogWindowCannotOpen) {
  withWorld([](World& w, MenuFixture& f) {
    ASSERT_NE(openCurrent(f, kFullLogId), nullptr);
    f.frame();
    g_DuMenuMng.m_StopCreate = 1;  // no window but those of every situation may be created
    w.input.m_DefaultMode = 0;
    f.frame();
    f.frame();
    EXPECT_TRUE(w.fullLog.IsDrawWindow());
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kLogWindowId));
    g_DuMenuMng.m_StopCreate = 0;
  });
}

// ---------------------------------------------------------------------------------------
// The chat-mode window

TEST(DuChat, OpensOnTheButtonOfTheDefaultHeader) {
  struct Case {
    NU_CMD_INDEX header;
    short button;
    s32 subMode;  // the chat mode the sub window shows for it
  } cases[] = {{NU_CMD_SAY, 1, 1},       {NU_CMD_TALK, 2, 4},   {NU_CMD_PARTY, 3, 5},
               {NU_CMD_CHIMELINK, 4, 6}, {NU_CMD_LOUD, 5, 2},   {NU_CMD_YELL, 6, 3},
               {NU_CMD_OTHER, 1, 1},     {NU_CMD_FEELING, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    withChat([&](World& w, MenuFixture& f) {
      w.comlink = true;
      w.preParser.setDefaultHeader(c.header, nullptr);
      w.sub.m_hp = 9;
      w.sub.m_target = 9;
      CDuChat::OpenChatCtrl();
      CDuMenuCtrlData* m = g_DuMenuMng.GetMenuCtrlData(kChatId);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->m_CursolNum, c.button);
      f.frame();
      EXPECT_EQ(m->m_CursolNum, c.button);
      EXPECT_EQ(w.chat.m_init, 1);
      EXPECT_EQ(w.sub.m_chat, c.subMode);
      EXPECT_EQ(w.sub.m_hp, 0);
      EXPECT_EQ(w.sub.m_target, 0u);
      EXPECT_TRUE(w.sub.IsDrawWindow());
      EXPECT_EQ(w.partners.m_locked, 1);
    });
  }
}

TEST(DuChat, TheYellHeaderOpensOnAPlaceHolderThatStillTakesKeys) {
  for (short key : {5, 6}) {
    SCOPED_TRACE(key);
    withChat([&](World& w, MenuFixture& f) {
      w.preParser.setDefaultHeader(NU_CMD_YELL, nullptr);
      CDuMenuCtrlData* m = openCurrent(f, kChatId);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->m_CursolNum, 6);
      EXPECT_NE(m->GetButtonStatus(6), DU_MENUCTRL_DUMMY);
      EXPECT_EQ(m->GetButtonStatus(7), DU_MENUCTRL_DUMMY);
      g_DuMenuMng.OnKeyDown(key);
      EXPECT_EQ(w.preParser.getCommandIndex(), NU_CMD_YELL);
      EXPECT_EQ(w.textInput.isInputLineOn() != 0, key == 5);
      EXPECT_FALSE(w.chat.IsDrawWindow());
    });
  }
}

TEST(DuChat, TheChatGroupButtonIsDisabledWithoutAChatGroupItem) {
  for (bool equipped : {false, true}) {
    SCOPED_TRACE(equipped);
    withChat([&](World& w, MenuFixture& f) {
      w.comlink = equipped;
      CDuMenuCtrlData* m = openCurrent(f, kChatId);
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(m->GetButtonStatus(4) == DU_MENUCTRL_DISABLE, !equipped);
      EXPECT_EQ(m->GetButtonStatus(6), DU_MENUCTRL_DUMMY);
      EXPECT_EQ(m->GetButtonStatus(7), DU_MENUCTRL_DUMMY);
    });
  }
}

// OK sets the header of the button it is pressed on, opens the typed-text line with no text
// and closes the window, even where it sets no header.
TEST(DuChat, OkSetsTheHeaderOfTheButtonOpensTheTypedLineAndCloses) {
  struct Case {
    const char* what;
    short button;
    bool comlink;
    const char* target;
    int partners;
    NU_CMD_INDEX header;
    const char* headerText;
  } cases[] = {
      {"say", 1, false, nullptr, 0, NU_CMD_SAY, "/say "},
      {"tell, no partner, no target", 2, false, nullptr, 0, NU_CMD_TALK, "/tell   "},
      {"tell, the target", 2, false, "Ayame", 0, NU_CMD_TALK, "/tell Ayame "},
      {"tell, the current partner", 2, false, "Ayame", 2, NU_CMD_TALK, "/tell Kuro "},
      {"party", 3, false, nullptr, 0, NU_CMD_PARTY, "/party "},
      {"chat group, none equipped", 4, false, nullptr, 0, NU_CMD_FEELING, "/emote "},
      {"chat group", 4, true, nullptr, 0, NU_CMD_CHIMELINK, "/chimelink "},
      {"shout", 5, false, nullptr, 0, NU_CMD_LOUD, "/shout "},
      {"the spare place-holder", 7, false, nullptr, 0, NU_CMD_FEELING, "/emote "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withChat([&](World& w, MenuFixture& f) {
      w.comlink = c.comlink;
      w.target = c.target;
      targettest::World chars;  // the target's character buffer and actor
      chars.add(5, 0x1005, "Target");
      if (c.target) {
        ASSERT_EQ(w.input.SetTarget(CHAR_ID{5, 0x1005}, 0), 1);
      }
      std::strcpy(w.partners.m_tellPersonBackup[0], "Shiro");
      std::strcpy(w.partners.m_tellPersonBackup[1], "Kuro");
      w.preParser.setDefaultHeader(NU_CMD_FEELING, nullptr);  // a header no button stands for
      w.partners.m_tellPersonBackupNum = c.partners;
      w.partners.m_currentDefaultTellPerson = 1;  // (any header but a tell leaves no partner)
      ASSERT_NE(openCurrent(f, kChatId), nullptr);
      w.chat.OnKeyDown(5, c.button);
      EXPECT_EQ(w.preParser.getCommandIndex(), c.header);
      EXPECT_STREQ(w.preParser.getDefaultHeader(), c.headerText);
      EXPECT_TRUE(w.textInput.isInputLineOn());
      EXPECT_FALSE(w.textInput.m_phraseConstructor.hasLetters()) << "the line opens empty";
      f.frame();
      EXPECT_FALSE(w.chat.IsDrawWindow());
    });
  }
}

TEST(DuChat, OkOnTheTellButtonThroughTheManager) {
  withChat([](World& w, MenuFixture& f) {
    ASSERT_NE(openCurrent(f, kChatId), nullptr);
    g_DuMenuMng.OnKeyDown(3);  // right: say -> tell
    g_DuMenuMng.OnKeyDown(5);
    EXPECT_EQ(w.preParser.getCommandIndex(), NU_CMD_TALK);
    EXPECT_STREQ(w.preParser.getDefaultHeader(), "/tell   ");
    EXPECT_TRUE(w.textInput.isInputLineOn());
  });
}

TEST(DuChat, UpAndDownOnTheTellButtonStepThroughThePartners) {
  struct Case {
    bool target;
    std::vector<short> keys;
    std::vector<s16> curs;  // m_cur after each key
  } cases[] = {
      {true, {2, 2, 2, 1, 1, 1, 1, 2}, {1, 2, 2, 1, 0, -1, -1, 0}},
      {false, {1, 2, 1, 1}, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    withChat([&](World& w, MenuFixture& f) {
      for (int i = 0; i < 3; ++i) std::strcpy(w.partners.m_tellPersonBackup[i], i == 0 ? "Aki" : i == 1 ? "Ban" : "Chi");
      w.partners.m_tellPersonBackupNum = 3;
      w.partners.m_currentDefaultTellPerson = 0;
      targettest::World chars;  // the target's character buffer and actor
      chars.add(5, 0x1005, "Target");
      if (c.target) {
        ASSERT_EQ(w.input.SetTarget(CHAR_ID{5, 0x1005}, 0), 1);
      }
      w.preParser.setDefaultHeader(NU_CMD_TALK, "Aki");
      ASSERT_NE(openCurrent(f, kChatId), nullptr);
      ASSERT_EQ(w.chat.m_cur, 0);
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        g_DuMenuMng.OnKeyDown(c.keys[i]);
        EXPECT_EQ(w.chat.m_cur, c.curs[i]) << "after key " << i;
      }
      // Up on another button moves nothing through the partners.
      const s16 before = w.chat.m_cur;
      g_DuMenuMng.OnKeyDown(3);
      g_DuMenuMng.OnKeyDown(2);
      EXPECT_EQ(w.chat.m_cur, before);
    });
  }
}

TEST(DuChat, WithoutPartnersTheTellRowOffersTheTarget) {
  withChat([](World& w, MenuFixture& f) {
    w.partners.m_currentDefaultTellPerson = 0;  // a current partner, but the list is empty
    ASSERT_NE(openCurrent(f, kChatId), nullptr);
    EXPECT_EQ(w.chat.m_cur, -1);
  });
}

TEST(DuChat, LeftClosesOnlyFromTheFirstButton) {
  withChat([](World& w, MenuFixture& f) {
    w.preParser.setDefaultHeader(NU_CMD_PARTY, nullptr);
    ASSERT_NE(openCurrent(f, kChatId), nullptr);
    g_DuMenuMng.OnKeyDown(4);  // party -> tell
    g_DuMenuMng.OnKeyDown(4);  // tell -> say
    EXPECT_TRUE(w.chat.IsDrawWindow());
    g_DuMenuMng.OnKeyDown(4);  // left on say
    EXPECT_FALSE(w.chat.IsDrawWindow());
  });
}

TEST(DuChat, ClosingClosesTheSubWindowAndUnlocksThePartners) {
  withChat([](World& w, MenuFixture& f) {
    ASSERT_NE(openCurrent(f, kChatId), nullptr);
    ASSERT_TRUE(w.sub.IsDrawWindow());
    g_DuMenuMng.OnKeyDown(6);
    for (int i = 0; i < 40 && g_DuMenuMng.GetMenuCtrlData(kSubId); ++i) f.frame();
    EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData(kSubId), nullptr);
    EXPECT_EQ(w.partners.m_locked, 0);
  });
}

TEST(DuChat, TheSubWindowShowsTheModeUnderTheCursor) {
  withChat([](World& w, MenuFixture& f) {
    w.comlink = true;
    ASSERT_NE(openCurrent(f, kChatId), nullptr);
    const s32 modes[] = {1, 4, 5, 6, 2};  // buttons 1 to 5
    for (int b = 0; b < 5; ++b) {
      f.frame();
      EXPECT_EQ(w.sub.m_chat, modes[b]) << "button " << b + 1;
      g_DuMenuMng.OnKeyDown(3);
    }
  });
}

// The chat-group row asks the item cache for the item of the equipped slot (the hook's number)
// and draws its icon once the definition has landed.
TEST(DuChat, TheChatGroupRowDrawsTheEquippedItemsIcon) {
  withChat([](World& w, MenuFixture& f) {
    w.comlink = true;
    w.comlinkSlot = 12;
    w.comlinkItem[6] = 0x0F;
    w.comlinkItem[7] = 0x08;
    w.comlinkItem[8] = 1;
    CDuMenuCtrlData* m = openCurrent(f, kChatId);
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < 30; ++i) f.frame();  // past the opening zoom
    auto* asked = static_cast<CDuItemDataMenber*>(w.items.m_ItemDatas.GetAt(w.items.m_ItemDatas.GetHeadPosition()));
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->m_ReqItemNo, 1012u) << "the item of the equipped chat-group slot";
    EXPECT_EQ(w.items.IsLoaded(asked), 0) << "no read has landed";
    datapack::ItemRecord r;
    r.itemNo = 1012;
    r.kind = 6;
    r.name = "Linkpearl";
    itemtest::land(w.items, r);
    f.frame();
    EXPECT_EQ(w.items.IsLoaded(asked), 1);
    EXPECT_EQ(w.items.m_ItemDatas.GetCount(), 1) << "asked again, not requested twice";
  });
}

}  // namespace du_full_log_test
