// The area map as the event code sees it: the window hooks' map slots record each call (in
// order, as text) over whatever hooks are installed, and the map window object "exists".
// The slots are put back when the recorder goes.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "main/ui/window_hooks.h"

namespace evtest {

class MapCalls {
 public:
  MapCalls() : saved_(DuWindows()) {
    calls().clear();
    DuWindowHooks h = saved_;
    h.map_open = [](int mode, int zone, int floor) { add("open " + std::to_string(mode) + " " + std::to_string(zone) + " " + std::to_string(floor)); };
    h.map_is_open = [] { return true; };
    h.map_close = [] { add("close"); };
    h.map_add_mark = [](int page, int slot, float x, float z) {
      char line[64];
      std::snprintf(line, sizeof line, "mark %d %d %g %g", page, slot, x, z);
      add(line);
    };
    h.map_rename_mark = [](int page, int slot, const char* name) {
      add("name " + std::to_string(page) + " " + std::to_string(slot) + " " + std::string(name, 16).c_str());
    };
    h.map_show_mark = [](int page, int slot) { add("show " + std::to_string(page) + " " + std::to_string(slot)); };
    DuSetWindowHooks(h);
  }
  ~MapCalls() {
    DuSetWindowHooks(saved_);
    calls().clear();
  }
  MapCalls(const MapCalls&) = delete;
  MapCalls& operator=(const MapCalls&) = delete;

  // The calls since the last take.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(calls());
    return out;
  }

 private:
  static std::vector<std::string>& calls() {
    static std::vector<std::string> c;
    return c;
  }
  static void add(const std::string& s) { calls().push_back(s); }
  DuWindowHooks saved_;
};

}  // namespace evtest
