// The lines the program adds to its message log, captured while a graphics test runs.
#pragma once

#include <string>

#include "main/core/diag.h"

namespace rendertest {

inline std::string& warnings() {
  static std::string s;
  return s;
}

// Clears what was captured and sends the log's lines to warnings().
inline void captureWarnings() {
  warnings().clear();
  QeDiagHooks hooks;
  hooks.add_line = [](const char* line, const DU_DATAHEDDER&) { warnings() += line; };
  QeSetDiagHooks(hooks);
  enable_msglog_print = 1;
}

inline void releaseWarnings() {
  QeSetDiagHooks({});
  enable_msglog_print = 0;
}

}  // namespace rendertest
