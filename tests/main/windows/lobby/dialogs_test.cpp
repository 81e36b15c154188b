// The lobby's dialogs on their own: the keys of the world list, the slot chooser, the
// questions and the two menus, the backup comment's parse, the OK dialog's text and the lobby
// codes' texts.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/sys_ps2/nt_sys.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/title.h"
#include "main/windows/lobby/vm_err.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/text/strings_fixture.h"

namespace lobbydialogs {
namespace {

// The sounds the windows play, counted while a case runs; the framework's are put back after.
struct Sounds {
  static int& cursors() {
    static int n = 0;
    return n;
  }
  static int& clicks() {
    static int n = 0;
    return n;
  }
  static int& beeps() {
    static int n = 0;
    return n;
  }
  Sounds() : saved(DuGetMenuSounds()) {
    cursors() = clicks() = beeps() = 0;
    DuMenuSounds s;
    s.cursor = [] { return ++cursors(); };
    s.click = [] { return ++clicks(); };
    s.beep = [] { return ++beeps(); };
    DuSetMenuSounds(s);
  }
  ~Sounds() { DuSetMenuSounds(saved); }
  DuMenuSounds saved;
};

// A world list of `count` worlds numbered from 1.
void worlds(CEfYesNoMenu& d, int count) {
  d.m_mode = 2;
  d.m_totalworldcnt = count;
  for (int i = 0; i < count; ++i) {
    d.m_worldlist[i].no = i + 1;
    std::snprintf(d.m_worldlist[i].name, sizeof d.m_worldlist[i].name, "W%d", i + 1);
  }
}

TEST(EfWorldList, TheCursorStaysOnTheListAndTheNinthRowScrolls) {
  struct Case {
    const char* name;
    int count, page, row;
    short key;
    int wantPage, wantRow;
  };
  const Case cases[] = {
      {"down within the page", 12, 0, 3, kEfKeyDown, 0, 4},
      {"down on row 8 scrolls", 12, 0, 8, kEfKeyDown, 1, 8},
      {"down on the last entry", 12, 3, 8, kEfKeyDown, 3, 8},
      {"down on the last of a short list", 3, 0, 2, kEfKeyDown, 0, 2},
      {"down on an empty list", 0, 0, 0, kEfKeyDown, 0, 0},
      {"up within the page", 12, 2, 4, kEfKeyUp, 2, 3},
      {"up on row 0 scrolls back", 12, 2, 0, kEfKeyUp, 1, 0},
      {"up on row 0 of the first page", 12, 0, 0, kEfKeyUp, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sounds sounds;
    CEfYesNoMenu d;
    worlds(d, c.count);
    d.m_pageix = c.page;
    d.m_cursorix = c.row;
    d.OnKeyDown(c.key, 1);
    EXPECT_EQ(d.m_pageix, c.wantPage);
    EXPECT_EQ(d.m_cursorix, c.wantRow);
    EXPECT_EQ(Sounds::cursors(), 0) << "the world list moves silently";
    EXPECT_EQ(d.m_IsEnd, 0);
  }
}

// The lobby client's world names for init2.
std::vector<const char*>& worldNames() {
  static std::vector<const char*> names;
  return names;
}

TEST(EfWorldList, InitSkipsUnknownAndExcludedWorldsAndOkOnAnEmptyListAnswersTheSecondButton) {
  const NtSysHooks saved = ntGetHooks();
  NT_SYS* savedNt = g_pNtSys;
  NtSysHooks h = saved;
  h.lobby.gcLoginGetWorldNameByNo = [](int no) -> char* {
    const auto& n = worldNames();
    return no >= 1 && no <= static_cast<int>(n.size()) ? const_cast<char*>(n[no - 1]) : nullptr;
  };
  ntSetHooks(h);
  g_pNtSys = &NtSys;
  const s32 savedMode = NtSys.m_climode;
  NtSys.m_climode = 3;  // the lobby client: only it has a world list
  {
    worldNames() = {"Alpha", "unknown", "Gamma", "Home", "AVeryLongWorldNameIndeed"};
    CEfYesNoMenu d;
    char home[] = "Home";
    d.init2(home);
    EXPECT_EQ(d.m_mode, 2);
    ASSERT_EQ(d.m_totalworldcnt, 3);
    EXPECT_EQ(d.m_worldlist[0].no, 1);
    EXPECT_STREQ(d.m_worldlist[0].name, "Alpha");
    EXPECT_EQ(d.m_worldlist[1].no, 3);
    EXPECT_EQ(d.m_worldlist[2].no, 5);
    EXPECT_STREQ(d.m_worldlist[2].name, "AVeryLongWorldN") << "cut to 15 characters";
  }
  {
    worldNames() = {"unknown", "unknown"};
    Sounds sounds;
    CEfYesNoMenu d;
    d.init2(nullptr);
    EXPECT_EQ(d.m_totalworldcnt, 0);
    d.OnKeyDown(kEfKeyOk, 1);
    EXPECT_EQ(d.m_IsEnd, 1);
    EXPECT_EQ(d.m_select, 1) << "no entry to answer with";
    EXPECT_EQ(Sounds::clicks(), 1);
  }
  worldNames().clear();
  NtSys.m_climode = savedMode;
  g_pNtSys = savedNt;
  ntSetHooks(saved);
}

TEST(EfSlotChooser, TheCursorKeepsToSlotsAToDAndASlotIsReadOnlyWhenItChanges) {
  Sounds sounds;
  CEfYesNoMenu d;
  d.m_mode = 1;
  d.m_msg = 11;
  d.m_cursorix = 0;
  d.m_loadidx = -1;
  d.OnDrawCalc(1);  // no file manager: every slot reads as empty
  EXPECT_EQ(d.m_loadidx, 0);
  EXPECT_STREQ(d.m_loadname, "NO DATA!");
  d.OnKeyDown(kEfKeyUp, 1);
  EXPECT_EQ(d.m_cursorix, 0);
  EXPECT_EQ(Sounds::cursors(), 0) << "no move, no sound";
  for (int i = 0; i < 5; ++i) d.OnKeyDown(kEfKeyDown, 1);
  EXPECT_EQ(d.m_cursorix, 3);
  EXPECT_EQ(Sounds::cursors(), 3) << "one sound for each move";
  std::strcpy(d.m_loadname, "kept");
  d.m_loadidx = 3;
  d.OnDrawCalc(1);
  EXPECT_STREQ(d.m_loadname, "kept") << "the slot did not change";
  d.OnKeyDown(kEfKeyUp, 1);
  d.OnDrawCalc(1);
  EXPECT_EQ(d.m_loadidx, 2);
  EXPECT_STREQ(d.m_loadname, "NO DATA!");
  d.OnKeyDown(kEfKeyOk, 2);
  EXPECT_EQ(d.m_select, 1);
  d.OnKeyDown(kEfKeyDown, 1);
  EXPECT_EQ(d.m_cursorix, 2) << "keys end with the choice";
}

TEST(EfQuestions, OkAnswersTheButtonUnderTheCursorAndMovesDoNotMoveAQuestion) {
  Sounds sounds;
  CEfYesNoMenu q;
  q.m_mode = 0;
  q.m_cursorix = 0;
  q.OnKeyDown(kEfKeyDown, 2);
  q.OnKeyDown(kEfKeyUp, 2);
  EXPECT_EQ(q.m_cursorix, 0);
  q.OnKeyDown(kEfKeyLeft, 1);
  EXPECT_EQ(Sounds::cursors(), 1);
  q.OnKeyDown(kEfKeyOk, 2);
  EXPECT_EQ(q.m_IsEnd, 1);
  EXPECT_EQ(q.m_select, 1);
  CEfConfirm c;
  c.OnKeyDown(kEfKeyCancel, 1);
  EXPECT_EQ(c.m_IsEnd, 0) << "only OK answers";
  c.OnKeyDown(kEfKeyOk, 1);
  EXPECT_EQ(c.m_IsEnd, 1);
  EXPECT_EQ(c.m_select, 0);
  EXPECT_EQ(Sounds::clicks(), 2);
}

// The lobby menu (play, create, delete, leave; help 12 to 15) and the title menu (three items;
// help 7 to 9) by their keys: moves set the item and its help, OK chooses an item whose flag is
// nonzero (and "create" whatever its flag) or beeps, cancel only puts the cursor on the last item,
// and nothing answers once an item was chosen.
TEST(EfMenus, KeysMoveChooseOrBeepAndCancelOnlyMovesToTheLastItem) {
  struct Case {
    const char* name;
    bool title;  // the title menu; else the lobby menu
    std::array<int, 4> button;
    int select, end;
    short key, buttonNo;
    int wantSelect, wantEnd, wantHelp;  // the help line's number (99: untouched)
    int cursors, clicks, beeps;
  };
  const std::array<int, 4> lobby = {1, 0, 2, 1};  // create not available, delete flagged 2
  const Case cases[] = {
      {"down to create", false, lobby, 0, 0, kEfKeyDown, 2, 1, 0, 13, 1, 0, 0},
      {"the pointer on leave", false, lobby, 0, 0, kEfKeyPlaced, 4, 3, 0, 15, 1, 0, 0},
      {"OK on play", false, lobby, 0, 0, kEfKeyOk, 1, 0, 1, 99, 0, 1, 0},
      {"OK on create, flagged 0: always allowed", false, lobby, 1, 0, kEfKeyOk, 2, 1, 1, 99, 0, 1, 0},
      {"OK on delete, flagged 2", false, lobby, 2, 0, kEfKeyOk, 3, 2, 1, 99, 0, 1, 0},
      {"OK on an item flagged 0 beeps", false, {0, 0, 0, 1}, 0, 0, kEfKeyOk, 1, 0, 0, 99, 0, 0, 1},
      {"cancel moves to leave and chooses nothing", false, lobby, 0, 0, kEfKeyCancel, 1, 3, 0, 15, 1, 0, 0},
      {"keys after the choice", false, lobby, 0, 1, kEfKeyDown, 2, 0, 1, 99, 0, 0, 0},
      {"title: down", true, {1, 1, 1, 1}, 0, 0, kEfKeyDown, 2, 1, 0, 8, 1, 0, 0},
      {"title: cancel moves to the third item", true, {1, 1, 1, 1}, 0, 0, kEfKeyCancel, 1, 2, 0, 9, 1, 0, 0},
      {"title: OK on its second item, flagged 0, beeps", true, {1, 0, 1, 1}, 1, 0, kEfKeyOk, 2, 1, 0, 99, 0, 0, 1},
      {"title: OK on its first item", true, {1, 1, 1, 1}, 0, 0, kEfKeyOk, 1, 0, 1, 99, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Sounds sounds;
    CEfPatchSub4 help;
    help.m_helpno = 99;
    CEfPatchSub4* const saved = g_pEfPatchSub4;
    g_pEfPatchSub4 = &help;
    int select = -1, end = -1;
    auto press = [&](auto& menu) {
      for (int i = 0; i < 4; ++i) menu.m_button[i] = c.button[static_cast<std::size_t>(i)];
      menu.m_select = c.select;
      menu.m_IsEnd = c.end;
      menu.OnKeyDown(c.key, c.buttonNo);
      select = menu.m_select;
      end = menu.m_IsEnd;
    };
    if (c.title) {
      CEfTopMenu menu;
      press(menu);
    } else {
      CEfLobbyMenu menu;
      press(menu);
    }
    g_pEfPatchSub4 = saved;
    EXPECT_EQ(select, c.wantSelect);
    EXPECT_EQ(end, c.wantEnd);
    EXPECT_EQ(help.m_helpno, c.wantHelp);
    EXPECT_EQ(Sounds::cursors(), c.cursors);
    EXPECT_EQ(Sounds::clicks(), c.clicks);
    EXPECT_EQ(Sounds::beeps(), c.beeps);
  }
}

TEST(EfSaveComment, NameUpToTheDashAndDecimalSeconds) {
  struct Case {
    const char* comment;
    bool dash;
    const char* name;
    int seconds;
  };
  const Case cases[] = {
      {"Alto-3600", true, "Alto", 3600},
      {"NO DATA!-0", true, "NO DATA!", 0},
      {"Alto-", true, "Alto", 0},
      {"Alto-12x", true, "Alto", 0},
      {"Alto--5", true, "Alto", -5},
      {"Alto-99999999999", true, "Alto", 0},
      {"Alto-2147483647", true, "Alto", INT_MAX},
      {"Alto--2147483648", true, "Alto", INT_MIN},
      {"SixteenCharsLong-7", true, "SixteenCharsLon", 7},
      {"no dash", false, "no dash", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    char name[16];
    int seconds = -1;
    EXPECT_EQ(EfParseSaveComment(c.comment, name, &seconds), c.dash);
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(seconds, c.seconds);
  }
  // A comment without a terminator is read within its 255 bytes.
  std::vector<char> unterminated(300, '7');
  std::memcpy(unterminated.data(), "Alto-", 5);
  char name[16];
  int seconds = -1;
  EXPECT_TRUE(EfParseSaveComment(unterminated.data(), name, &seconds));
  EXPECT_EQ(seconds, 0) << "250 digits do not fit an int";
}

TEST(EfOkMenu, ATextIsCutAt559AndANewOneWaitsWhileACallbackIsPending) {
  CEfOkMenu ok;
  CEfOkMenu* saved = g_pEfOkMenu;
  g_pEfOkMenu = &ok;
  const std::string long560(560, 'x');
  ok.SetErrorString(long560.c_str());
  EXPECT_EQ(std::strlen(g_ErrMsg), 559u);
  EXPECT_EQ(std::string(g_ErrMsg), long560.substr(0, 559));
  ok.SetErrorString("first");
  ok.m_call = [](void*) {};
  ok.SetErrorString("second");
  EXPECT_STREQ(g_ErrMsg, "first");
  ok.m_IsEnd = 1;
  EfOkMenuPrepare(0);
  EXPECT_EQ(ok.m_IsEnd, 1) << "the pending dialog keeps its end flag";
  EXPECT_NE(ok.m_call, nullptr);
  ok.OnDestroyPrimitive();
  EXPECT_EQ(ok.m_call, nullptr);
  EfOkMenuPrepare(0);
  EXPECT_EQ(ok.m_IsEnd, 0);
  ok.SetErrorString("third");
  EXPECT_STREQ(g_ErrMsg, "third");
  g_pEfOkMenu = saved;
}

// The lobby's codes and the page texts they name, ranges mapped in order.
struct Range {
  int first, last, page, index;
};
constexpr Range kLobbyTexts[] = {
    {100, 103, 7, 2},  {109, 116, 7, 6},  {117, 117, 23, 0}, {118, 120, 7, 14}, {201, 205, 7, 17},
    {206, 206, 7, 23}, {207, 207, 7, 19}, {208, 208, 7, 22}, {214, 215, 7, 24}, {300, 322, 7, 26},
    {324, 327, 7, 49}, {329, 332, 7, 53}, {334, 338, 7, 57},
};

const tagVmErrCodeBind* rowOf(int code) {
  for (const tagVmErrCodeBind* r = VmErrCodeBindTbl; r->ErrCode != kVmErrCodeBindEnd; ++r)
    if (r->ErrCode == code) return r;
  return nullptr;
}

TEST(EfErrorTexts, EveryLobbyCodeNamesItsPageTextAndTheOthersHaveNoRow) {
  for (int code = 100; code <= 338; ++code) {
    SCOPED_TRACE(code);
    const Range* range = nullptr;
    for (const Range& r : kLobbyTexts)
      if (code >= r.first && code <= r.last) range = &r;
    const tagVmErrCodeBind* row = rowOf(code + 3000);
    if (!range) {
      EXPECT_EQ(row, nullptr);
      continue;
    }
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->DisposeType, VMERR_DISPOSE_DIALOG);
    EXPECT_EQ(row->StrPage, range->page);
    EXPECT_EQ(row->StrNo, range->index + (code - range->first));
  }
}

// What EfSetErrorStringMain puts in the OK dialog, over pages of our own: the platform way's
// plain text for 108 and negative codes while the platform holds the connection, the page
// text of a lobby code's row, and the number line for a code without one.
TEST(EfErrorTexts, CodesBecomeTheirDialogTexts) {
  constexpr char kPage7[] =
      "0: P{num $1}\n"
      "1: E{num $1}\n"
      "19: no expansion\n"
      "62: see the platform\n";
  constexpr char kPage23[] = "0: reserved name\n";
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {108, "P108\nsee the platform"},
      {-5, "P5\nsee the platform"},
      {INT_MIN, "P2147483648\nsee the platform"},
      {117, "E3117\nreserved name"},
      {207, "E3207\nno expansion"},
      {323, "E3323"},
  };
  uitest::runStrings([&] {
    ASSERT_TRUE(uitest::loadSource(kVmErrStrPage, kPage7));
    ASSERT_TRUE(uitest::loadSource(23, kPage23));
    CEfOkMenu ok;
    CEfOkMenu* savedOk = g_pEfOkMenu;
    g_pEfOkMenu = &ok;
    NT_SYS* savedNt = g_pNtSys;
    g_pNtSys = &NtSys;
    const s32 savedOblcon = NtSys.m_oblcon;
    NtSys.m_oblcon = 1;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.code);
      ok.SetErrorString("before");
      EfSetErrorStringMain(c.code, 0);
      EXPECT_STREQ(g_ErrMsg, c.text);
    }
    NtSys.m_oblcon = savedOblcon;
    g_pNtSys = savedNt;
    g_pEfOkMenu = savedOk;
  });
}

// The flow raises an error every frame while it lasts: the log notes the first of a run of one
// code, and the code again once another came between.
TEST(EfErrorTexts, TheLogNotesEachRunOfOneCodeOnce) {
  eetest::LogCapture log;
  uitest::runStrings([] {
    for (int code : {9991, 9991, 9991, 9992, 9991}) VmErrDispose(code);
  });
  EXPECT_EQ(log.lines(), "error disposition: 9991\nerror disposition: 9992\nerror disposition: 9991\n");
}

}  // namespace
}  // namespace lobbydialogs
