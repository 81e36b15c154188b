// The menus' shared questions over the window manager with test layouts: the yes/no window's
// opening (a null callback, the default button, a second question), its answers by button and
// cancel, a callback that runs once, the help text put back by other keys and the title slot;
// the two-row list question's rows, answers, other keys and the window's end.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_menu_yn.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/string_page.h"

namespace ob_menu_yn_test {
namespace {

constexpr char kTitleId[] = "menu    titlewin";
constexpr char kHelpId[] = "menu    helpwind";
constexpr char kListId[] = "menu    ynlist  ";

// The answers as (user, answer); the list question's have no user.
std::vector<std::pair<void*, int>>& answers() {
  static std::vector<std::pair<void*, int>> a;
  return a;
}
void record(void* user, char answer) { answers().emplace_back(user, answer); }
void other(void* user, char answer) { answers().emplace_back(user, 10 + answer); }
void listAnswer(int answer) { answers().emplace_back(nullptr, answer); }

int g_user = 0;

// The yes/no window, a list question and the help and title windows in their globals, over
// their rows (two buttons each); string page 12 with the list's yes and no texts.
class Questions {
 public:
  Questions() {
    saved_ = {g_pObMenuMenuYN, g_pDuHelp, g_pDuTitle};
    g_pObMenuMenuYN = &yesNo;
    g_pDuHelp = &help;
    g_pDuTitle = &title;
    list_ = &list;
    answers().clear();
    std::vector<uitest::MenuRow> rows = {
        {kObMenuYesNoMenuId, DuPrimitiveOf(&g_pObMenuMenuYN), 0x200002, 0x1, 1, 0, 2, std::nullopt, true},
        {kListId, DuPrimitiveOf(&list_), 0x2, 0x1, 1, 0, 2, std::nullopt, true},
        {kTitleId, DuPrimitiveOf(&g_pDuTitle), 0x8B, 0xFF, 7, 0, 0, std::nullopt, true},
        {kHelpId, DuPrimitiveOf(&g_pDuHelp), 0x8B, 0xFF, 7, 0, 0, std::nullopt, true},
    };
    fixture_.emplace(rows);
    std::vector<std::uint8_t> page;
    std::string error;
    EXPECT_TRUE(datapack::buildStringPage(".version 2\n.date 1\n42: Yes\n43: No\n", &page, &error)) << error;
    EXPECT_EQ(StringPageLoadImage(12, page.data(), static_cast<u32>(page.size())), 1);
  }
  ~Questions() {
    StringPageDestroy(12);
    fixture_.reset();
    g_pObMenuMenuYN = static_cast<ObMenuYesNo*>(saved_[0]);
    g_pDuHelp = static_cast<CDuHelp*>(saved_[1]);
    g_pDuTitle = static_cast<CDuTitle*>(saved_[2]);
  }
  Questions(const Questions&) = delete;
  Questions& operator=(const Questions&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  // A window key as the menu key dispatcher hands it on, after a frame.
  void key(short code) {
    frame();
    g_DuMenuMng.OnKeyDown(code);
  }
  bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  short cursor(const char* id) {
    CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id);
    return w ? w->m_CursolNum : -1;
  }
  std::string helpLine() const { return help.m_helpMes.m_mesBuf[1]; }
  std::string titleLine() const { return title.m_helpMes.m_mesBuf[2]; }

  ObMenuYesNo yesNo;
  ObMenuYN list;
  CDuHelp help;
  CDuTitle title;

 private:
  ObMenuYN* list_ = nullptr;
  std::optional<uitest::MenuFixture> fixture_;
  std::vector<void*> saved_;
};

using Answers = std::vector<std::pair<void*, int>>;

// The default button, the answer by button and by cancel; the title stands in slot 2 while the
// window is open.
TEST(ObMenuYesNo, AnswersByTheButtonAndCancelsAsNo) {
  struct Case {
    const char* what;
    char yes;                 // the default
    std::vector<short> keys;  // window keys
    short start;              // the cursor when it opened
    int answer;
  } cases[] = {
      {"no by default", 0, {5}, 2, 0},
      {"yes by default", 1, {5}, 1, 1},
      {"up onto yes", 0, {2, 5}, 2, 1},
      {"cancel", 1, {6}, 1, 0},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Questions q;
      ASSERT_EQ(q.yesNo.Open(record, &g_user, "Sort now?", "Items", c.yes), 1);
      q.frame();
      EXPECT_TRUE(q.open(kObMenuYesNoMenuId));
      EXPECT_EQ(q.cursor(kObMenuYesNoMenuId), c.start);
      EXPECT_EQ(q.titleLine(), "Items");
      for (short k : c.keys) q.key(k);
      EXPECT_EQ(answers(), (Answers{{&g_user, c.answer}}));
      q.frame(3);
      EXPECT_FALSE(q.open(kObMenuYesNoMenuId));
      EXPECT_EQ(q.titleLine(), "") << "the title leaves with the window";
    }
  });
}

// A null callback opens nothing; OK on a button other than yes and no does nothing; the
// callback runs once however many OKs arrive before the window has gone; a second question
// replaces the first one's callback.
TEST(ObMenuYesNo, OneCallbackOnceAndASecondQuestionReplacesTheFirst) {
  uitest::onElementHeap([] {
    Questions q;
    EXPECT_EQ(q.yesNo.Open(nullptr, &g_user, "?", nullptr, 1), 0);
    q.frame();
    EXPECT_FALSE(q.open(kObMenuYesNoMenuId));

    ASSERT_EQ(q.yesNo.Open(record, &g_user, "?", nullptr, 1), 1);
    ASSERT_EQ(q.yesNo.Open(other, nullptr, "?", nullptr, 1), 1);
    q.frame();
    q.yesNo.OnKeyDown(5, 3);
    EXPECT_TRUE(answers().empty()) << "no third button";
    q.yesNo.OnKeyDown(5, 1);
    q.yesNo.OnKeyDown(5, 2);
    q.yesNo.OnKeyDown(6, 0);
    EXPECT_EQ(answers(), (Answers{{nullptr, 11}})) << "the second question's callback, once";
  });
}

// Keys other than OK and cancel put the help text back on help slot 1 and keep the window; an
// empty help line gets it every frame.
TEST(ObMenuYesNo, OtherKeysPutTheHelpBack) {
  uitest::onElementHeap([] {
    Questions q;
    ASSERT_EQ(q.yesNo.Open(record, &g_user, "Throw it away?", nullptr, 0), 1);
    q.frame(2);
    EXPECT_EQ(q.helpLine(), "Throw it away?") << "the empty help line takes it";
    q.help.SetHelpString("something else", 1);
    q.yesNo.OnKeyDown(1, 1);
    EXPECT_EQ(q.helpLine(), "Throw it away?");
    EXPECT_TRUE(q.open(kObMenuYesNoMenuId));
    EXPECT_TRUE(answers().empty());
  });
}

// The list question: yes and no in rows 0 and 1 of page 12, the caption in row object 2, room
// for `extra` more; OK answers by the row, cancel no, other keys move the cursor; an answer ends
// the window.
TEST(ObMenuYN, AnswersByTheRowAndEndsItsWindow) {
  struct Case {
    const char* what;
    std::vector<short> keys;
    int answer;
  } cases[] = {{"OK on yes", {5}, 1}, {"down and OK", {1, 5}, 0}, {"cancel", {6}, 0}};
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Questions q;
      q.list.Create(listAnswer, 7, "Look at it?", 4, -16, 2);
      EXPECT_EQ(q.list.m_itemCnt, 5);
      EXPECT_EQ(q.list.m_listCnt, 2);
      EXPECT_STREQ(reinterpret_cast<const char*>(q.list.GetItem(0)->m_pDat), "Yes");
      EXPECT_STREQ(reinterpret_cast<const char*>(q.list.GetItem(1)->m_pDat), "No");
      EXPECT_STREQ(reinterpret_cast<const char*>(q.list.GetItem(2)->m_pDat), "Look at it?");
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kListId, 1, 0), nullptr);
      for (short k : c.keys) {
        EXPECT_TRUE(answers().empty());
        q.key(k);
      }
      EXPECT_EQ(answers(), (Answers{{nullptr, c.answer}}));
      q.frame(3);
      EXPECT_FALSE(q.open(kListId));
    }
  });
}

}  // namespace
}  // namespace ob_menu_yn_test
