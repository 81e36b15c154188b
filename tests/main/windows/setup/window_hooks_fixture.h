// What the actors, the zone session and the event machine ask of the window families,
// installed as start-up installs it (DuInstallWindowHooks) for the object's lifetime.
#pragma once

#include "main/ui/window_hooks.h"
#include "main/windows/setup/window_hooks.h"

namespace windowstest {

class WindowHooks {
 public:
  WindowHooks() : saved_(DuWindows()) { DuInstallWindowHooks(); }
  ~WindowHooks() { DuSetWindowHooks(saved_); }
  WindowHooks(const WindowHooks&) = delete;
  WindowHooks& operator=(const WindowHooks&) = delete;

 private:
  DuWindowHooks saved_;
};

}  // namespace windowstest
