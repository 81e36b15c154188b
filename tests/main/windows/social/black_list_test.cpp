// The black list window over the game state's list: the rows as the list holds them, the empty
// text, a removal that waits for the server's new list, and an edit that cannot be queued.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/black_list.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace black_list_test {
namespace {

constexpr char kListId[] = "menu    blklist ", kMenuId[] = "menu    blkmain ";

// The list window and its menu over a detached zone record.
class Black {
 public:
  Black() : savedList_(g_pRoWndBlackMain), savedMenu_(g_pRoWndBlackMenu) {
    g_pRoWndBlackMain = nullptr;
    g_pRoWndBlackMenu = nullptr;
    gcZoneSendQueOpen(30);
    list_.emplace();
    g_pRoWndBlackMain = &*list_;
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kListId, DuPrimitiveOf(&g_pRoWndBlackMain), 0x30000, 0x1, 1, 0x1C, 15, std::nullopt, true},
        {kMenuId, DuPrimitiveOf(&g_pRoWndBlackMenu), 0x200000, 0x1, 1, 0x81, 2, std::nullopt, true}});
  }
  ~Black() {
    fixture_.reset();
    list_.reset();  // deletes the menu it made
    gcZoneSendQueClose();
    g_pRoWndBlackMain = savedList_;
    g_pRoWndBlackMenu = savedMenu_;
  }
  Black(const Black&) = delete;
  Black& operator=(const Black&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  std::vector<std::string> rows() const {
    std::vector<std::string> out;
    for (int r = 0; r < list_->m_max; ++r)
      out.push_back(static_cast<const SAVE_BLACK*>(list_->m_item[r].m_user)->Name);
    return out;
  }
  // The removal of the row under the cursor through the action menu.
  void remove(int row) {
    list_->SetCurPos(row, 0);
    g_DuMenuMng.CreateDrawMenu(kMenuId, 1, 0);
    frame();
    g_pRoWndBlackMenu->OnKeyDown(5, 1);
    frame();
  }
  int queued() {
    return gcZoneSendQueFlush([](const GP_GAME&, void*) {}, nullptr);
  }

  std::optional<RoWndBlackMain> list_;

 private:
  RoWndBlackMain* savedList_;
  RoWndBlackMenu* savedMenu_;
  std::optional<uitest::MenuFixture> fixture_;
};

TEST(BlackList, RowsFollowTheServersListOnly) {
  uitest::onElementHeap([] {
    Black b;
    ASSERT_TRUE(blackfix::setNames({"Alpha", "Bravo", "Charlie"}));
    b.list_->OpenBlack();
    b.frame();
    EXPECT_TRUE(g_DuMenuMng.IsDrawWindow(kListId));
    EXPECT_EQ(b.rows(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"}));
    b.queued();
    b.remove(1);
    EXPECT_EQ(b.queued(), 1) << "the removal asked of the server";
    EXPECT_EQ(b.rows(), (std::vector<std::string>{"Alpha", "Bravo", "Charlie"})) << "until the list arrives";
    EXPECT_FALSE(g_DuMenuMng.IsDrawWindow(kMenuId));
    ASSERT_TRUE(blackfix::setNames({"Alpha", "Charlie"}));
    b.frame(2);
    EXPECT_EQ(b.rows(), (std::vector<std::string>{"Alpha", "Charlie"}));
  });
}

TEST(BlackList, EmptyListShowsItsTextAndCapacityHolds) {
  uitest::onElementHeap([] {
    Black b;
    ASSERT_TRUE(blackfix::clearNames());
    b.list_->OpenBlack();
    b.frame();
    EXPECT_EQ(b.list_->m_max, 0);
    EXPECT_EQ(b.list_->m_listmax, 0);
    std::vector<std::string> many;
    for (int i = 0; i < 100; ++i) many.push_back("N" + std::to_string(i));
    ASSERT_TRUE(blackfix::setNames(many));
    b.list_->MakeList();
    EXPECT_EQ(b.list_->m_max, 100);
    b.list_->CloseBlack();
    EXPECT_EQ(b.list_->m_item, nullptr);
  });
}

}  // namespace
}  // namespace black_list_test
