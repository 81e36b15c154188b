// The shared dialogs' windows for tests: the window table's rows of the yes/no dialogs and the
// password window (with the table's bits) over layouts laid out as the sample's: a 192 x 72
// yes/no window at (160, 176) with yes (button 1) and no (button 2) side by side at (24, 48) and
// (104, 48), left and right moving between them; a 296 x 28 password window at (108, 200) with
// one field button. The rows name the dialogs' globals; what they point at is the test's. A
// PasswordEntry is a password window of the test's own with its text-field manager.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/passwd.h"
#include "main/ui/yesno.h"
#include "tests/main/text/bare_engine.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/menu_layout.h"

namespace wintest {

inline const std::string kCommonYesno = "menu    comyn   ";
inline const std::string kReviveYesno = "menu    resyn   ";
inline const std::string kReviveYesnoEnglish = "menu    resynus ";
inline const std::string kPasswd = "menu    passinpu";
inline const std::string kTitle = "menu    titlewin";

inline datapack::MenuLayout yesnoLayout(const std::string& id) {
  datapack::MenuLayout l;
  l.id = id;
  l.frame.x = 160;
  l.frame.y = 176;
  l.frame.w = 192;
  l.frame.h = 72;
  for (int i = 0; i < 2; ++i) {
    datapack::MenuButton b;
    b.x = static_cast<std::int16_t>(24 + 80 * i);
    b.y = 48;
    b.w = 64;
    b.h = 18;
    b.cursolX = -18;
    b.cursolY = 1;
    const auto own = static_cast<std::uint8_t>(i + 1);
    b.jpUp = b.jpDown = own;
    b.jpLeft = 1;
    b.jpRight = 2;
    b.title = i == 0 ? "Yes" : "No";
    b.help = i == 0 ? "Agree." : "Decline.";
    l.buttons.push_back(b);
  }
  return l;
}

inline datapack::MenuLayout passwdLayout() {
  datapack::MenuLayout l;
  l.id = kPasswd;
  l.frame.x = 108;
  l.frame.y = 200;
  l.frame.w = 296;
  l.frame.h = 28;
  datapack::MenuButton b;
  b.x = 80;
  b.y = 4;
  b.w = 200;
  b.h = 18;
  b.jpUp = b.jpDown = b.jpLeft = b.jpRight = 1;
  l.buttons.push_back(b);
  return l;
}

inline uitest::MenuRow passwdRow(bool withLayout = true) {
  return {kPasswd, DuPrimitiveOf(&g_pRoWndPasswd), 0x12, 0x5, 2, 0x0, 0, passwdLayout(), withLayout};
}

// The dialogs' rows, each with its layout unless named in `withoutLayout`.
inline std::vector<uitest::MenuRow> dialogRows(const std::vector<std::string>& withoutLayout = {}) {
  auto has = [&](const std::string& id) {
    for (const std::string& w : withoutLayout)
      if (w == id) return false;
    return true;
  };
  std::vector<uitest::MenuRow> rows = {
      {kCommonYesno, DuPrimitiveOf(&g_pRoWndYesno), 0x31002, 0x41, 2, 0x0, 0, yesnoLayout(kCommonYesno), has(kCommonYesno)},
      {kReviveYesno, DuPrimitiveOf(&g_pRoWndResYesno), 0x11002, 0x1, 1, 0x0, 0, yesnoLayout(kReviveYesno), has(kReviveYesno)},
      {kReviveYesnoEnglish, DuPrimitiveOf(&g_pRoWndResYesno), 0x11002, 0x1, 1, 0x0, 0, yesnoLayout(kReviveYesnoEnglish),
       has(kReviveYesnoEnglish)},
  };
  return rows;
}

// The player answers the dialog's question through its open window: the cursor onto yes
// (button 1) or no (button 2), then OK. False when the dialog has no open window.
inline bool answer(RoWndYesno& dialog, bool yes) {
  CDuMenuCtrlData* window = dialog.m_pParentMCD;
  if (!window || !dialog.IsDrawWindow()) return false;
  window->SetCursolNoSelect(yes ? 1 : 2);
  window->OnKeyDown(5);
  return true;
}

// A password window of the test's own in g_pRoWndPasswd over its row (with or without its
// layout), a text-input engine without a dictionary in g_nuTextInput and a text-field manager
// bound to it in g_vmTextInputManager, while it lives. Runs on the console's heaps.
class PasswordEntry {
 public:
  explicit PasswordEntry(bool withLayout = true, std::vector<uitest::MenuRow> more = {})
      : manager(engine.get()), savedWindow_(g_pRoWndPasswd), savedManager_(g_vmTextInputManager) {
    g_pRoWndPasswd = &window;
    g_vmTextInputManager = &manager;
    more.push_back(passwdRow(withLayout));
    fixture.emplace(more);
  }
  ~PasswordEntry() {
    window.Close();
    fixture.reset();
    g_pRoWndPasswd = savedWindow_;
    g_vmTextInputManager = savedManager_;
  }
  PasswordEntry(const PasswordEntry&) = delete;
  PasswordEntry& operator=(const PasswordEntry&) = delete;

  // The player types on the USB keyboard into the field that holds it; Enter decides the field
  // and Escape leaves it (the engine answers the field's owner).
  void type(const char* text) { engine.type(text); }
  void decide() { engine.enter(); }
  void leave() { engine.escape(); }
  // A window key code as the menu key dispatcher hands it on, after a frame has made the newest
  // window current.
  void key(short code) {
    fixture->frame();
    g_DuMenuMng.OnKeyDown(code);
  }

  textest::BareEngine engine;
  VmTextInputManager manager;
  RoWndPasswd window;
  std::optional<uitest::MenuFixture> fixture;

 private:
  RoWndPasswd* savedWindow_;
  VmTextInputManager* savedManager_;
};

}  // namespace wintest
