// What the settings menus' tests share: a fresh settings store whose listeners record every
// value it hands out for the ids a test names, the menu sounds counted, and a menu object put
// into its global for the case. Everything is put back when the case ends.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "main/text/config.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace settingstest {

using Sent = std::vector<std::pair<int, int>>;  // (setting, value) as the listeners heard them

inline Sent& sent() {
  static Sent s;
  return s;
}
inline int& beeps() {
  static int n = 0;
  return n;
}
inline int& cursorSounds() {
  static int n = 0;
  return n;
}

inline int record(NU_CONFIG id, int value, void*) {
  sent().push_back({id, value});
  return 1;
}

// Runs body on the element heap with a store holding `values`, listeners recording `recorded`
// from then on (what registration hands out is not kept) and the beep and cursor sounds
// counted.
inline void withStore(const std::vector<std::pair<NU_CONFIG, int>>& values, const std::vector<NU_CONFIG>& recorded,
                      const std::function<void()>& body) {
  uitest::onElementHeap([&] {
    NuConfig* const savedStore = g_pNuConfig;
    g_pNuConfig = new NuConfig;
    for (const auto& [id, v] : values) SetConfig(id, v);
    for (NU_CONFIG id : recorded) RegisterConfigCallback(id, record, nullptr);
    const DuMenuSounds savedSounds = DuGetMenuSounds();
    DuMenuSounds sounds;
    sounds.cursor = [] { return ++cursorSounds(); };
    sounds.beep = [] { return ++beeps(); };
    DuSetMenuSounds(sounds);
    sent().clear();
    beeps() = 0;
    cursorSounds() = 0;
    body();
    DuSetMenuSounds(savedSounds);
    delete g_pNuConfig;
    g_pNuConfig = savedStore;
    sent().clear();
    beeps() = 0;
    cursorSounds() = 0;
  });
}

// A menu object in its global for as long as this lives.
template <class Menu>
class Installed {
 public:
  explicit Installed(CDuMenuPrimitive*& global) : global_(global), saved_(global) { global = &menu; }
  ~Installed() { global_ = saved_; }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;
  Menu menu;

 private:
  CDuMenuPrimitive*& global_;
  CDuMenuPrimitive* saved_;
};

// A window table row for a menu global: a column of `buttons` buttons; property bit 2 when the
// window handles cancel itself.
inline uitest::MenuRow row(const char* id, CDuMenuPrimitive** global, int buttons, bool ownCancel) {
  uitest::MenuRow r;
  r.id = id;
  r.window = DuPrimitiveOf(global);
  r.property = ownCancel ? 0x20002u : 0x20000u;
  r.buttons = buttons;
  return r;
}

inline void key(short k) { g_DuMenuMng.OnKeyDown(k); }

// Opens the window and lets it finish opening.
inline CDuMenuCtrlData* open(const char* id, uitest::MenuFixture& f) {
  CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(id, 1, 0);
  for (int i = 0; i < 30; ++i) f.frame();
  return w;
}

// OK on button n.
inline void okOn(CDuMenuCtrlData* w, short n) {
  w->SetCursol(n, 0);
  key(5);
}

}  // namespace settingstest
