// The query windows over the window manager with the choice and tell windows' rows (three
// choice buttons in a column): the choice window's keys, paging and scrolling over five
// choices, OK, the pointer, cancel with and without the event's leave, the input delay, the
// scroll bar following and dragged, the cursor placed by the owner, the comment clearing the
// choices, lines cut to their entries, choices refused without memory, the lines placed on
// their buttons; the tell window's keys.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "main/core/core.h"
#include "main/text/kvcode.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_window.h"
#include "main/ui/query_window.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/query_fixture.h"

namespace query_window_test {

using uitest::pressKey;

// Sounds in play order: c cursor, k click, x cancel, b beep.
std::string g_sounds;
const DuMenuSounds kRecorded{[] { return g_sounds += "c", 1; }, [] { return g_sounds += "k", 1; },
                             [] { return g_sounds += "x", 1; }, [] { return g_sounds += "b", 1; }};

// The two windows' rows, the sounds recorded and a mouse object whose pointer is not in use.
struct World {
  uitest::MenuFixture menus{{uitest::queryRow(), uitest::gmTellRow()}};
  CDuMouse mouse;
  QeMouseListener* savedMouse = g_pDuMouse;
  DuMenuSounds savedSounds = DuGetMenuSounds();
  World() {
    g_pDuMouse = &mouse;
    DuSetMenuSounds(kRecorded);
    g_sounds.clear();
  }
  ~World() {
    DuSetMenuSounds(savedSounds);
    g_pDuMouse = savedMouse;
  }
  void pointer(bool inUse) {
    mouse.m_enableDraw = inUse ? 1 : 0;
    mouse.m_chaseCursolNeck = 0.0f;
  }
};

template <class Body>
void withWorld(Body body) {
  uitest::onElementHeap([&] {
    World w;
    body(w);
  });
}

// A comment and n choices "c0", "c1", ... answering 11, 12, ...; the window made current.
template <class W>
W* fill(W* q, int n) {
  EXPECT_NE(q, nullptr);
  if (!q) return nullptr;
  q->AddComment("Which?");
  for (int i = 0; i < n; ++i) q->AddItem(("c" + std::to_string(i)).c_str(), static_cast<short>(11 + i));
  g_DuMenuMng.OnCalc();
  EXPECT_EQ(g_DuMenuMng.m_pCurMCD, q->m_pParentMCD);
  g_sounds.clear();
  return q;
}
CDuQueryWindow* openQuery(int n) { return fill(CDuMenuMng::CreateQueryWindow(), n); }
CDuGMTellWindow* openTell(int n) { return fill(CDuMenuMng::CreateGMTellWindow(), n); }

// Current choice, page top and the window's cursor button.
struct Place {
  int cur, top, button;
  bool operator==(const Place&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Place& p) {
  return os << "{cur " << p.cur << ", top " << p.top << ", button " << p.button << "}";
}
Place placeOf(const CDuQueryControl& q) { return {q.m_cursolNo, q.m_dspTopNo, q.m_pParentMCD->m_CursolNum}; }

TEST(QueryWindow, KeysMoveTheCurrentChoiceAndPageThroughFiveChoices) {
  struct Case {
    const char* what;
    std::vector<short> keys;
    Place after;
    const char* sounds;
  } cases[] = {
      {"down twice stays on the page", {1, 1}, {2, 0, 3}, "cc"},
      {"down from choice 2 to 3 scrolls by one", {1, 1, 1}, {3, 1, 3}, "ccc"},
      {"down past the last choice", {1, 1, 1, 1, 1}, {4, 2, 3}, "cccc"},
      {"up at the first choice", {2}, {0, 0, 1}, ""},
      {"up above the page scrolls back", {1, 1, 1, 2, 2, 2}, {0, 0, 1}, "cccccc"},
      {"right pages down by three", {3}, {3, 2, 2}, "c"},
      {"right again stops at the last choice", {3, 3}, {4, 2, 3}, "cc"},
      {"right at the last choice", {3, 3, 3}, {4, 2, 3}, "cc"},
      {"left pages up by three", {3, 3, 4}, {1, 0, 2}, "ccc"},
      {"keys without a meaning here", {7, 8, 17}, {0, 0, 1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World&) {
      CDuQueryWindow* q = openQuery(5);
      ASSERT_NE(q, nullptr);
      for (short k : c.keys) pressKey(k);
      EXPECT_EQ(placeOf(*q), c.after);
      EXPECT_EQ(g_sounds, c.sounds);
      EXPECT_EQ(q->IsOK(), CDuQueryWindow::kUndecided);
    });
  }
}

// OK answers the choice under the cursor button; a cursor button past the last choice gives
// no answer and the cursor goes back to the last choice. The pointer choosing a button makes
// its choice current without a sound of the window's own.
TEST(QueryWindow, OkAnswersTheChoiceOnTheCursorButton) {
  struct Case {
    const char* what;
    int choices;
    std::vector<short> keys;
    short pointerButton;  // 0: the pointer is not used
    short silentButton;   // the cursor put there without the pointer (0: none)
    int answer;
    Place after;
  } cases[] = {
      {"the first", 5, {5}, 0, 0, 11, {0, 0, 1}},
      {"after a page down", 5, {3, 5}, 0, 0, 14, {3, 2, 2}},
      {"the pointer on button 2", 5, {5}, 2, 0, 12, {1, 0, 2}},
      {"the pointer on button 3 after a page down", 5, {3, 5}, 3, 0, 15, {4, 2, 3}},
      {"past the last of two choices", 2, {5}, 0, 3, 0, {1, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      CDuQueryWindow* q = openQuery(c.choices);
      ASSERT_NE(q, nullptr);
      CDuMenuCtrlData* it = q->m_pParentMCD;
      for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) pressKey(c.keys[i]);
      if (c.pointerButton) {
        w.pointer(true);
        it->SetCursol(c.pointerButton, 0);
        EXPECT_EQ(q->m_cursolNo, q->m_dspTopNo + c.pointerButton - 1) << "the pointer's choice is current";
      }
      if (c.silentButton) it->SetCursol(c.silentButton, 0);
      g_sounds.clear();
      pressKey(c.keys.back());
      EXPECT_EQ(q->IsOK(), c.answer);
      EXPECT_EQ(placeOf(*q), c.after);
      EXPECT_EQ(g_sounds, "k") << "only the window instance's click";
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId)) << "the window stays open for its owner";
    });
  }
}

// Cancel answers 255 only while the event lets the player cancel; otherwise it beeps. The
// window instance plays its own cancel sound first either way.
TEST(QueryWindow, CancelIsRefusedWithABeepUnlessTheEventAllowsIt) {
  struct Case {
    bool allowed;
    int answer;
    const char* sounds;
  } cases[] = {{true, 255, "xx"}, {false, 0, "xb"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowed ? "allowed" : "refused");
    withWorld([&](World& w) {
      w.menus.eventCancel = c.allowed;
      CDuQueryWindow* q = openQuery(3);
      ASSERT_NE(q, nullptr);
      pressKey(6);
      EXPECT_EQ(q->IsOK(), c.answer);
      EXPECT_EQ(g_sounds, c.sounds);
      EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kDuQueryMenuId));
    });
  }
}

// While the window instance's input delay runs, neither window takes a key, also when the key
// comes to the window directly; once the frames have counted it down, keys work.
TEST(QueryWindow, TheInputDelayBlocksEveryKey) {
  for (const bool tell : {false, true}) {
    for (const short key : {1, 2, 3, 4, 5, 6, 9}) {
      SCOPED_TRACE(testing::Message() << (tell ? "tell window, key " : "choice window, key ") << key);
      withWorld([&](World& w) {
        w.menus.eventCancel = true;
        CDuQueryControl* win = tell ? static_cast<CDuQueryControl*>(openTell(5)) : openQuery(5);
        ASSERT_NE(win, nullptr);
        win->m_pParentMCD->m_InputDelay = 2;
        win->OnKeyDown(key, 2);
        pressKey(key);
        EXPECT_EQ(placeOf(*win), (Place{0, 0, 1}));
        EXPECT_EQ(win->IsOK(), 0);
        EXPECT_EQ(g_sounds, "");
        w.menus.frame();
        w.menus.frame();
        win->OnKeyDown(1, 1);
        EXPECT_EQ(win->m_cursolNo, 1) << "the delay has run out";
      });
    }
  }
}

// The scroll bar holds the choices with the top as its index; moving the bar's index (a drag)
// moves the page there and the current choice by as many lines as the page moved, both held
// in the list.
TEST(QueryWindow, TheScrollBarFollowsThePageAndADragMovesTheCurrentChoice) {
  struct Case {
    const char* what;
    std::vector<short> keys;  // before the drag
    int dragTo;
    Place after;
  } cases[] = {
      {"by two from the second choice", {1}, 2, {3, 2, 2}},
      {"by two from the third choice", {1, 1}, 2, {4, 2, 3}},
      {"past the end", {}, 9, {2, 2, 1}},
      {"back before the start", {3, 3}, -3, {2, 0, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      CDuQueryWindow* q = openQuery(5);
      ASSERT_NE(q, nullptr);
      ObScrollBar* bar = q->m_pParentMCD->m_pObScrollBar;
      ASSERT_NE(bar, nullptr);
      for (short k : c.keys) pressKey(k);
      w.menus.frame();
      EXPECT_EQ(bar->m_itemMax, 5);
      EXPECT_EQ(bar->m_item, 3);
      EXPECT_EQ(bar->m_idx, q->m_dspTopNo);
      bar->m_idx = c.dragTo;
      w.menus.frame();
      EXPECT_EQ(placeOf(*q), c.after);
      EXPECT_EQ(bar->m_idx, c.after.top);
      w.menus.frame();
      EXPECT_EQ(placeOf(*q), c.after) << "a bar at the page's top is no drag";
    });
  }
}

// The owner's cursor: the choice becomes current, the page scrolls it into view.
TEST(QueryWindow, SetCursolScrollsTheChoiceIntoThePage) {
  struct Case {
    std::vector<short> indices;
    Place after;
  } cases[] = {
      {{0}, {0, 0, 1}}, {{2}, {2, 0, 3}}, {{4}, {4, 2, 3}}, {{3}, {3, 1, 3}},
      // Back above a scrolled page: the page comes back to the choice.
      {{4, 1}, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    withWorld([&](World&) {
      CDuQueryWindow* q = openQuery(5);
      ASSERT_NE(q, nullptr);
      for (short i : c.indices) EXPECT_EQ(q->SetCursol(i), 1);
      EXPECT_EQ(placeOf(*q), c.after) << c.indices.back();
      pressKey(5);
      EXPECT_EQ(q->IsOK(), 11 + c.after.cur);
    });
  }
}

TEST(QueryWindow, TheCommentReplacesTheChoicesAddedBefore) {
  withWorld([](World&) {
    CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->AddItem("early", 7), 7);
    EXPECT_EQ(q->AddItem("\x82\xA0", 8), 8);
    q->AddComment("Go?");
    EXPECT_EQ(q->GetItemCount(), 0);
    EXPECT_EQ(uitest::queryComment(*q), "Go?");
    EXPECT_EQ(q->AddItem("yes", 1), 1);
    EXPECT_EQ(uitest::queryLines(*q), std::vector<std::string>{"yes"});
    q->AddComment("Again?");
    EXPECT_EQ(q->GetItemCount(), 0);
    EXPECT_EQ(uitest::queryComment(*q), "Again?");
  });
}

// Control pairs take no width, so one display line of them holds far more entries than a kept
// line: the comment and a choice keep their first entries and end terminated.
TEST(QueryWindow, LinesAreCutToTheirEntries) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "\x1E\x02";
  text += "tail";
  withWorld([&](World&) {
    CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
    ASSERT_NE(q, nullptr);
    q->AddComment(text.c_str());
    ASSERT_EQ(q->AddItem(text.c_str(), 1), 1);
    const CDuQueryItem* item = q->GetItem(0);
    using Line = std::pair<const s16*, s16>;
    for (const auto& [codes, count] : {Line{q->m_titleDatas, q->m_titleCnt}, Line{item->m_datas, item->m_cnt}}) {
      EXPECT_EQ(count, kQueryLineCodes);
      EXPECT_EQ(codes[kQueryLineCodes - 1], 0);
      EXPECT_EQ(codes[0], codes[kQueryLineCodes - 2]) << "the same control pair throughout";
      EXPECT_LT(codes[0], 0);
    }
    q->AddComment(nullptr);
    EXPECT_EQ(q->m_titleCnt, 0);
  });
}

// A colour left set by an earlier text (a message whose last colour pair was never closed, or
// an earlier query line) does not colour the next window's comment or choices, and converting
// them leaves that colour where it was for the text that set it.
TEST(QueryWindow, ATextsOpenColourDoesNotCarryIntoTheNextWindow) {
  withWorld([](World&) {
    const short saved = lg_currentcolor;
    for (const char* earlier : {"\x1E\x02open", "\x1E\x05"}) {
      SCOPED_TRACE(earlier);
      CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
      ASSERT_NE(q, nullptr);
      // An earlier query's line whose colour is never closed.
      q->AddComment(earlier);
      ASSERT_EQ(q->AddItem(earlier, 2), 2);
      q->AddComment("Go?");
      ASSERT_EQ(q->AddItem("yes", 1), 1);
      EXPECT_EQ(uitest::queryComment(*q), "Go?");
      EXPECT_EQ(uitest::queryLines(*q), std::vector<std::string>{"yes"});
      // Another text of the game left open: its colour stays its own.
      short codes[kKvLineEntries];
      const char* p = earlier;
      SetOneLineKvdata(codes, &p, 0, nullptr);
      const short open = lg_currentcolor;
      ASSERT_LT(open, 0) << "the earlier text leaves a colour set";
      q->AddComment("Again?");
      EXPECT_EQ(uitest::queryComment(*q), "Again?");
      EXPECT_EQ(lg_currentcolor, open);
      lg_currentcolor = saved;
    }
  });
}

// Without room for the choice or for its list node nothing is added and 0 comes back; the heap
// keeps no block of it.
TEST(QueryWindow, AChoiceWithoutMemoryIsNotAdded) {
  withWorld([](World&) {
    CDuQueryWindow* q = CDuMenuMng::CreateQueryWindow();
    ASSERT_NE(q, nullptr);
    std::string answers;
    for (u32 room = 0; room <= 512; room += 16) {
      SCOPED_TRACE(room);
      q->AddComment("Q");
      const int blocks = QeCheckHeap(QeElemMcb::head);
      void* hole = room ? QeGetMem(room, MEM_WORK) : nullptr;
      std::vector<void*> fill;
      for (int n; (n = QeElemMcb::GetMaxFreeSize(QeElemMcb::head)) > 0;) {
        void* p = QeGetMem(static_cast<u32>(n), MEM_WORK);
        if (!p) break;
        fill.push_back(p);
      }
      QeFreeMem(hole);
      const short r = q->AddItem("yes", 9);
      EXPECT_EQ(q->GetItemCount(), r == 9 ? 1 : 0);
      EXPECT_TRUE(r == 0 || r == 9);
      if (answers.empty() || answers.back() != "01"[r == 9]) answers += "01"[r == 9];
      for (void* p : fill) QeFreeMem(p);
      q->AddComment("Q");
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks);
    }
    EXPECT_EQ(answers, "01") << "refused while the room is short, then added";
  });
}

// Each frame the lines take the places of their buttons, the comment the window's corner.
TEST(QueryWindow, TheShownLinesSitOnTheirButtons) {
  withWorld([](World& w) {
    CDuQueryWindow* q = openQuery(5);
    ASSERT_NE(q, nullptr);
    pressKey(1);
    pressKey(1);
    pressKey(1);  // top 1
    w.menus.frame();
    CDuMenuCtrlData* it = q->m_pParentMCD;
    DURECT win;
    it->GetWindowLocate(win);
    EXPECT_EQ(q->m_commentX, win.left + 4);
    EXPECT_EQ(q->m_commentY, win.top + 7);
    for (int i = 1; i <= 3; ++i) {
      DURECT r;
      it->GetButtonLocate(r, i);
      EXPECT_EQ(q->GetItem(i)->m_x, r.left) << i;
      EXPECT_EQ(q->GetItem(i)->m_y, r.top) << i;
    }
    EXPECT_EQ(q->m_dspPos, q->m_QueryItems.FindIndex(1));
  });
}

// The tell window: cancel answers 255 at once (whatever the event says), OK answers the
// current choice even where the pointer put the cursor button, and a cursor button past the
// choices comes back to the last one without a sound.
TEST(GMTellWindow, KeysAnswerByTheCurrentChoice) {
  struct Case {
    const char* what;
    int choices;
    std::vector<short> keys;
    short pointerButton;  // put by the pointer before the last key (0: none)
    int answer;
    Place after;
    const char* sounds;  // of the last key
  } cases[] = {
      {"cancel", 3, {6}, 0, 255, {0, 0, 1}, "xx"},
      {"OK on the first", 3, {5}, 0, 11, {0, 0, 1}, "k"},
      {"OK after the pointer moved the cursor", 3, {5}, 3, 11, {0, 0, 3}, "k"},
      {"down through eight choices scrolls", 8, {1, 1, 1, 1, 5}, 0, 15, {4, 2, 3}, "k"},
      {"down past the last of two", 2, {1, 1}, 0, 0, {1, 0, 2}, ""},
      {"down to the second of two", 2, {1}, 0, 0, {1, 0, 2}, "c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      CDuGMTellWindow* t = openTell(c.choices);
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->IsOK(), 0) << "the opening sets the answer to none";
      for (std::size_t i = 0; i + 1 < c.keys.size(); ++i) pressKey(c.keys[i]);
      if (c.pointerButton) {
        w.pointer(true);
        t->m_pParentMCD->SetCursol(c.pointerButton, 0);
      }
      g_sounds.clear();
      pressKey(c.keys.back());
      EXPECT_EQ(t->IsOK(), c.answer);
      EXPECT_EQ(placeOf(*t), c.after);
      EXPECT_EQ(g_sounds, c.sounds);
    });
  }
}

TEST(GMTellWindow, EachCreationStartsWithoutChoices) {
  withWorld([](World&) {
    CDuGMTellWindow* t = openTell(3);
    ASSERT_NE(t, nullptr);
    pressKey(5);
    ASSERT_EQ(t->IsOK(), 11);
    CDuMenuMng::DestroyGMTellWindow(t);
    EXPECT_EQ(CDuMenuMng::CreateGMTellWindow(), t);
    EXPECT_EQ(t->GetItemCount(), 0);
    EXPECT_EQ(t->IsOK(), 0);
  });
}

}  // namespace query_window_test
