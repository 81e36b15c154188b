// The resets of the game's globals between cases. Tests boot many consoles in one process, and
// what one case left in a component's globals (pointers into heaps that are gone, flags, records
// of a previous run) would reach the next. Each component whose globals the tests disturb has one
// reset function in its test directory (tests/<component>/<name>_reset.cpp) that registers
// itself with a ResetRegistrar; a test program lists the reset files of the components it links
// among its sources, and a fixture that stages the game calls resetAll().
//
// A reset only forgets: it puts the globals back to what the program starts with and never stops
// anything through the console (the console that owned it is gone). The resets run from the
// lowest component up, as start-up initialises them, so an upper component's forgetting that
// calls a lower one finds it already clean.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace tzvmtest {

struct Reset {
  const char* name;  // the component, as its directory reads: "main/core"
  int rank;          // the component's layer rank (cmake/tzvm.cmake)
  void (*fn)();
};

inline std::vector<Reset>& resets() {
  static std::vector<Reset> list;
  return list;
}

// One static object a reset file: registers fn as the reset of the component `name`.
struct ResetRegistrar {
  ResetRegistrar(const char* name, int rank, void (*fn)()) {
    for (const Reset& r : resets()) {
      if (std::string_view(r.name) == name) {
        std::fprintf(stderr, "reset.h: the reset of %s is registered twice\n", name);
        std::abort();
      }
    }
    resets().push_back({name, rank, fn});
  }
};

// Runs every registered reset, the lowest rank first (by name within a rank). `required` names
// the components the caller relies on: one whose reset file the program does not link stops the
// program, rather than leave its globals as a previous case did.
inline void resetAll(std::initializer_list<std::string_view> required = {}) {
  std::vector<Reset> list = resets();
  for (std::string_view want : required) {
    if (std::none_of(list.begin(), list.end(), [&](const Reset& r) { return r.name == want; })) {
      std::fprintf(stderr, "reset.h: no reset of %.*s is linked (add its _reset.cpp to the program)\n",
                   static_cast<int>(want.size()), want.data());
      std::abort();
    }
  }
  std::stable_sort(list.begin(), list.end(), [](const Reset& a, const Reset& b) {
    return a.rank != b.rank ? a.rank < b.rank : std::string_view(a.name) < b.name;
  });
  for (const Reset& r : list) r.fn();
}

}  // namespace tzvmtest
