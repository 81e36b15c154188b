// The developer account window over the window manager with a test layout of its nine buttons:
// the texts it starts from (the settings, each cut to 32 characters, and the console's network
// texts), the automatic decision, a line edited through the text-field manager (the cursor kept
// on it meanwhile), the decision and what it writes back.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/db_account.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace db_account_test {
namespace {

// The window in g_pDuDbAccount over its row, a text-field manager, the settings given and the
// network texts set; all put back.
class Account {
 public:
  explicit Account(const DuDbAccountSettings& settings) {
    savedWindow_ = g_pDuDbAccount;
    savedManager_ = g_vmTextInputManager;
    savedMain_ = pGcMainSys;
    std::memcpy(savedNet_, NtIP_ExIPaddress, sizeof savedNet_);
    std::memcpy(savedGateway_, NtIP_ExIPgateway, sizeof savedGateway_);
    pGcMainSys = nullptr;
    g_pDuDbAccount = &window;
    g_vmTextInputManager = &manager;
    std::snprintf(NtIP_ExIPaddress, sizeof NtIP_ExIPaddress, "%s", "192.168.0.20");
    std::snprintf(NtIP_ExIPgateway, sizeof NtIP_ExIPgateway, "%s", "192.168.0.1");
    DuSetDbAccountSettings(settings);
    fixture_.emplace(std::vector<uitest::MenuRow>{
        {kDuDbAccountMenuId, DuPrimitiveOf(&g_pDuDbAccount), 0x2, 0x1, 1, 0, 9, std::nullopt, true}});
  }
  ~Account() {
    fixture_.reset();
    DuSetDbAccountSettings({});
    std::memcpy(NtIP_ExIPaddress, savedNet_, sizeof savedNet_);
    std::memcpy(NtIP_ExIPgateway, savedGateway_, sizeof savedGateway_);
    pGcMainSys = savedMain_;
    g_vmTextInputManager = savedManager_;
    g_pDuDbAccount = savedWindow_;
  }
  Account(const Account&) = delete;
  Account& operator=(const Account&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) fixture_->frame();
  }
  void open() {
    g_DuMenuMng.CreateDrawMenu(kDuDbAccountMenuId, 1, 0);
    frame();
  }
  bool isOpen() { return g_DuMenuMng.IsDrawWindow(kDuDbAccountMenuId) != 0; }
  short cursor() {
    CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(kDuDbAccountMenuId);
    return w ? w->m_CursolNum : -1;
  }
  void key(short code) {
    frame();
    g_DuMenuMng.OnKeyDown(code);
  }
  void moveTo(short line) {
    if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(kDuDbAccountMenuId)) w->SetCursol(line, 0);
    frame();
  }

  VmTextInputManager manager{nullptr};  // no engine: the field's own text is what is typed
  CDuDbAccount window;

 private:
  std::optional<uitest::MenuFixture> fixture_;
  CDuDbAccount* savedWindow_ = nullptr;
  VmTextInputManager* savedManager_ = nullptr;
  GC_MAIN_SYS* savedMain_ = nullptr;
  char savedNet_[kNtIPTextMax] = {};
  char savedGateway_[kNtIPTextMax] = {};
};

DuDbAccountSettings settings(bool autoDecide) {
  DuDbAccountSettings s;
  std::snprintf(s.server, sizeof s.server, "%s", "127.0.0.1");
  std::snprintf(s.port, sizeof s.port, "%s", "54001");
  std::snprintf(s.account, sizeof s.account, "%s", "Sample01 -OBLCON");
  std::snprintf(s.password, sizeof s.password, "%s", "secret");
  s.autoDecide = autoDecide;
  return s;
}

// With dbaccount-auto the window takes the settings' texts and the network texts and decides
// as it opens; the network texts are written back as they were read.
TEST(DbAccount, AutomaticDecisionTakesTheSettingsAndKeepsTheNetworkTexts) {
  uitest::onElementHeap([] {
    Account a(settings(true));
    a.open();
    a.frame(2);
    EXPECT_EQ(a.window.m_IsEnd, 1);
    EXPECT_FALSE(a.isOpen());
    EXPECT_STREQ(a.window.m_Account, "Sample01 -OBLCON");
    EXPECT_STREQ(a.window.m_Password, "secret");
    EXPECT_STREQ(a.window.m_ServerIP, "127.0.0.1");
    EXPECT_STREQ(a.window.m_ServerPORT, "54001");
    EXPECT_STREQ(a.window.m_ExIP, "192.168.0.20");
    EXPECT_STREQ(NtIP_ExIPaddress, "192.168.0.20");
    EXPECT_STREQ(NtIP_ExIPgateway, "192.168.0.1") << "written back as read";
  });
}

// Without it the window waits; the line under the cursor (the account) starts empty. OK on a line gives the
// keyboard to its field and the direction keys keep the cursor on it; OK again ends the
// editing; deciding (button 9) ends the window with the texts as edited.
TEST(DbAccount, ThePlayerEditsALineAndDecides) {
  struct Case {
    const char* what;
    short line;
    const char* typed;
    const char* account;
    const char* password;
  } cases[] = {
      {"account", 1, "Other02", "Other02", "secret"},
      {"password", 2, "hunter2", "", "hunter2"},  // the account emptied as it opened
  };
  uitest::onElementHeap([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Account a(settings(false));
      a.open();
      a.frame(3);
      EXPECT_EQ(a.window.m_IsEnd, 0) << "waits for the player";
      EXPECT_TRUE(a.isOpen());
      EXPECT_STREQ(a.window.m_Account, "") << "the line under the cursor";
      EXPECT_STREQ(a.window.m_Password, "secret");
      a.moveTo(c.line);
      a.key(5);
      EXPECT_EQ(a.window.m_textInputOn, 1);
      // The player empties the line and types anew.
      VmTextInputContext* field = c.line == 1 ? a.window.m_accountCtx : a.window.m_passwordCtx;
      ASSERT_NE(field, nullptr);
      field->setString("");
      a.manager.textInputManagerOn(field);
      field->setString(c.typed);
      a.key(1);  // down: the cursor stays on the edited line
      EXPECT_EQ(a.cursor(), c.line);
      a.key(5);
      EXPECT_EQ(a.window.m_textInputOn, 0);
      a.moveTo(CDuDbAccount::kButtonDecide);
      a.key(5);
      a.frame(2);
      EXPECT_EQ(a.window.m_IsEnd, 1);
      EXPECT_FALSE(a.isOpen());
      EXPECT_STREQ(a.window.m_Account, c.account);
      EXPECT_STREQ(a.window.m_Password, c.password);
      EXPECT_STREQ(NtIP_ExIPgateway, "192.168.0.1");
    }
  });
}

// A setting longer than the window's 32 characters is cut to them.
TEST(DbAccount, LongTextsAreCutTo32Characters) {
  uitest::onElementHeap([] {
    DuDbAccountSettings s = settings(true);
    const std::string longName(32, 'a');
    std::memcpy(s.account, longName.data(), 32);
    s.account[32] = '\0';
    Account a(s);
    a.open();
    EXPECT_EQ(std::strlen(a.window.m_Account), 32u);
  });
}

}  // namespace
}  // namespace db_account_test
