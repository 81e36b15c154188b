// The whole game on the sample installation with a scripted network (tests/main/boot): the lobby
// runs its real screens over the installation's layouts, texts and shapes, and each frame the
// test may press keys on its windows, or let the console answer them as a user passing by.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/core/app.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/lobby_windows.h"
#include "main/windows/lobby/select_menu.h"
#include "main/zone/date_time.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/boot/boot_fixture.h"
#include "tools/mkdata/sample.h"

namespace lobbytest {

using boottest::Console;
using boottest::ScriptNt;

inline console::launcher::LaunchOptions gameBoot() {
  console::launcher::LaunchOptions o;
  o.boot = console::launcher::BootMode::game;
  // The sample's keys of the platform's word dictionaries, as its settings file gives them:
  // the creation screens check names against the installation's name set.
  std::map<std::string, std::string> sample;
  std::string error;
  EXPECT_TRUE(console::launcher::parseSettings(mkdata::sampleSettings(), sample, error)) << error;
  for (const char* key : {"vulgar-dic-key", "vulgar-nw-dic-key"}) o.settings[key] = sample[key];
  o.settings["login"] = "-name Tester01 -accunt 0123abcd";
  return o;
}

// Whether the dialog or menu is open and waits for its user (its end flag still 0).
template <class Window>
bool waits(Window* w) {
  return w && w->m_IsEnd == 0 && w->IsDrawWindow() && w->m_pParentMCD;
}

// The key on the window through its own key hook, with the button under the cursor (or `button`),
// as the window framework hands it on.
inline void press(CDuMenuPrimitive* w, short key, short button = -1) {
  w->OnKeyDown(key, button >= 0 ? button : w->m_pParentMCD->m_CursolNum);
}

// One run of the game: boots, runs the lobby and (when the lobby plays) one zone visit that
// leaves for the platform. `frame(n)` runs at the start of every frame before the lobby's
// answers; with `answered` false nothing answers the lobby but the test (the error dialog of
// the visit's end is still answered). A run that has not ended by kFrameLimit fails and is
// powered off.
struct LobbyGame {
  static constexpr int kFrameLimit = 20000;
  explicit LobbyGame(const char* name, bool answered = true)
      : c(boottest::makeRoot(boottest::rootDir(name)), gameBoot()) {
    boottest::frames() = 0;
    boottest::gameTrace() = boottest::recordStepsAndFrames;
    boottest::lobbyAnswered() = answered;
    nt.answer = boottest::visits({21});
    nt.onFrame = [this](int n) {
      if (n == kFrameLimit) {
        ADD_FAILURE() << "the run did not end in " << kFrameLimit << " frames";
        VmForcePowerOff();
      }
      if (frame) frame(n);
      if (app.app_phase == APP_ERR) boottest::answerLobby();
      // The select screen plays the entry under its cursor, under the handle name it has.
      if (passSelect) {
        if (waits(g_pEfSelectMenu)) press(g_pEfSelectMenu, kEfKeyOk);
        if (waits(g_pEfHnYesNo)) press(g_pEfHnYesNo, kEfKeyOk);
      }
    };
  }
  ee::RunResult run() {
    return c.run([] { boottest::runMain(); });
  }
  bool logged(const std::string& text) const { return log.lines().find(text) != std::string::npos; }
  int zones() const { return boottest::count(boottest::trace(), "zone"); }

  Console c;
  ScriptNt nt;
  eetest::LogCapture log;
  std::function<void(int)> frame;
  bool passSelect = true;  // false: the test answers the select and handle-name windows itself
};

// The hour of the game clock.
inline int clockHour() { return VmDateTime::GetCurrentDateTime().GetHour(); }

// The OK dialog's texts as the lobby shows them, one a dialog, confirmed as each opens.
struct OkTexts {
  std::vector<std::string> texts;
  void operator()() {
    if (!waits(g_pEfOkMenu)) return;
    texts.emplace_back(g_pEfOkMenu->m_msg ? g_pEfOkMenu->m_msg : "");
    press(g_pEfOkMenu, kEfKeyOk);
  }
};

}  // namespace lobbytest
