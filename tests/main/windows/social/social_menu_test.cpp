// The social menu over the window manager with test layouts: each entry's text command or
// window, the platform's and the log-out's questions through the shared yes/no dialog, the way
// back to the main menu at the same row, cancel, and OK without a zone connection.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone.h"
#include "main/text/command.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/yesno.h"
#include "main/windows/social/social_family.h"
#include "main/windows/social/social_menu.h"
#include "tests/main/ui/dialog_fixture.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace social_menu_test {
namespace {

constexpr char kMainMenuId[] = "menu    menuwind";
constexpr char kBazaarId[] = "menu    bazaar  ";
constexpr char kConfigId[] = "menu    config  ";

// What the family hooks were asked for.
std::string& opened() {
  static std::string s;
  return s;
}
// The text commands issued, in order.
std::vector<std::string>& issued() {
  static std::vector<std::string> lines;
  return lines;
}

// The social menu (15 buttons in a column), a main menu of 15 rows, the bazaar's and the
// settings' windows (no objects), the shared yes/no dialog; a zone connection while `zone`; the
// family hooks recording.
class Social {
 public:
  explicit Social(bool zone = true) {
    saved_ = {g_pDuSocial, g_pRoWndYesno};
    savedZone_ = pGlobalNowZone;
    savedFamily_ = DuSocialFamily();
    g_pDuSocial = &social;
    g_pRoWndYesno = &yesno;
    if (zone) pGlobalNowZone = zone_.get();
    DuSocialFamilyHooks h;
    h.open_help_desk = [] { opened() += "faq "; };
    h.open_macro_select = [] { opened() += "macro "; };
    DuSocialFamilySetHooks(h);
    opened().clear();
    issued().clear();
    savedCommands_ = CommandGetHooks();
    CommandHooks commands = savedCommands_;
    commands.calc = [](char* line, unsigned char) {
      issued().emplace_back(line);
      return 0;
    };
    CommandSetHooks(commands);
    std::vector<uitest::MenuRow> rows = wintest::dialogRows();
    rows.push_back({kDuSocialMenuId, DuPrimitiveOf(&g_pDuSocial), 0x2, 0x1, 1, 0x81, 15, std::nullopt, true});
    rows.push_back({kMainMenuId, DuPrimitiveRef{}, 0x2, 0x1, 1, 0x81, 15, std::nullopt, true});
    rows.push_back({kBazaarId, DuPrimitiveRef{}, 0x20000, 0x1, 1, 0x81, 1, std::nullopt, true});
    rows.push_back({kConfigId, DuPrimitiveRef{}, 0x220000, 0x1, 1, 0x81, 1, std::nullopt, true});
    fixture_.emplace(rows);
  }
  ~Social() {
    fixture_.reset();
    CommandSetHooks(savedCommands_);
    issued().clear();
    DuSocialFamilySetHooks(savedFamily_);
    pGlobalNowZone = savedZone_;
    g_pDuSocial = static_cast<CDuSocial*>(saved_[0]);
    g_pRoWndYesno = static_cast<RoWndYesno*>(saved_[1]);
    opened().clear();
  }
  Social(const Social&) = delete;
  Social& operator=(const Social&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  bool open(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  // Opens the menu with its cursor on a row.
  void openAt(short row) {
    g_DuMenuMng.CreateDrawMenu(kDuSocialMenuId, 1, 0);
    frame();
    CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(kDuSocialMenuId);
    ASSERT_NE(w, nullptr);
    w->SetCursol(row, 0);
    frame();
  }
  // The last command issued ("" for none).
  std::string command() const { return issued().empty() ? "" : issued().back(); }

  CDuSocial social;
  RoWndYesno yesno{"menu    comyn   ", 1};

 private:
  std::unique_ptr<GC_ZONE> zone_ = std::make_unique<GC_ZONE>();
  std::optional<uitest::MenuFixture> fixture_;
  std::vector<void*> saved_;
  GC_ZONE* savedZone_ = nullptr;
  DuSocialFamilyHooks savedFamily_;
  CommandHooks savedCommands_;
};

// OK on each entry: its text command, its window or its family's window; the two entries that
// leave the game ask first and issue their command only on yes; rows 13 and 14 go back to the
// main menu.
TEST(SocialMenu, EachEntryIssuesItsCommandOrOpensItsWindow) {
  struct Case {
    short row;
    int answer;  // -1: no question; 1 yes, 0 no
    const char* command;
    const char* window;  // a window that opens, or null
    const char* family;
  } cases[] = {
      {1, -1, "/mission", nullptr, ""},   {2, -1, "/quest", nullptr, ""},   {3, -1, "/keyitem", nullptr, ""},
      {4, -1, "/bank", nullptr, ""},      {5, -1, "", kBazaarId, ""},       {6, -1, "", nullptr, "macro "},
      {7, -1, "", kConfigId, ""},         {8, -1, "", nullptr, "faq "},     {9, -1, "/playtime", nullptr, ""},
      {10, -1, "/clock", nullptr, ""},    {11, 1, "/obl", nullptr, ""},     {11, 0, "", nullptr, ""},
      {12, 1, "/logout", nullptr, ""},    {12, 0, "", nullptr, ""},         {13, -1, "", kMainMenuId, ""},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.row) + " " + std::to_string(c.answer));
      Social s;
      s.openAt(c.row);
      g_DuMenuMng.OnKeyDown(5);
      s.frame();
      EXPECT_EQ(s.yesno.IsDrawWindow() != 0, c.answer >= 0) << "asked first";
      if (c.answer >= 0) {
        EXPECT_EQ(s.command(), "") << "nothing before the answer";
        ASSERT_TRUE(wintest::answer(s.yesno, c.answer == 1));
        s.frame();
      }
      EXPECT_EQ(s.command(), c.command);
      if (c.window) {
        EXPECT_TRUE(s.open(c.window));
      }
      EXPECT_EQ(opened(), c.family);
    }
  });
}

// Left, right and the main-menu key close the social menu and open the main menu on the same
// row; up and down stay in the menu; cancel closes it without the main menu; without a zone
// connection OK does nothing.
TEST(SocialMenu, SidewaysBackToTheMainMenuAtTheSameRowCancelAndNoZone) {
  struct Case {
    const char* what;
    short key;
    bool social, mainMenu;
  } cases[] = {
      {"left", 4, false, true},  {"right", 3, false, true}, {"main-menu key", 7, false, true},
      {"down", 1, true, false},  {"cancel", 6, false, false},
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Social s;
      s.openAt(4);
      g_DuMenuMng.OnKeyDown(c.key);
      s.frame(2);
      EXPECT_EQ(s.open(kDuSocialMenuId), c.social);
      EXPECT_EQ(s.open(kMainMenuId), c.mainMenu);
      if (c.mainMenu) {
        CDuMenuCtrlData* main = g_DuMenuMng.GetMenuCtrlData(kMainMenuId);
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main->m_CursolNum, 4) << "the same row";
      }
    }
    Social offline(false);
    offline.openAt(1);
    g_DuMenuMng.OnKeyDown(5);
    offline.frame();
    EXPECT_EQ(offline.command(), "");
    EXPECT_TRUE(offline.open(kDuSocialMenuId));
  });
}

}  // namespace
}  // namespace social_menu_test
