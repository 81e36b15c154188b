// The host log's notes of the window manager and the help line ("window open: ...",
// "window close: ...", "help [level]: ..."), for the tests that drive windows.
#pragma once

#include <string>

namespace e2e {

// Those lines of the log, in order (what a failing window test shows).
inline std::string windowNotes(const std::string& log) {
  std::string out;
  for (std::size_t at = 0; at < log.size();) {
    std::size_t end = log.find('\n', at);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(at, end - at);
    if (line.rfind("window ", 0) == 0 || line.rfind("help [", 0) == 0) out += line + "\n";
    at = end + 1;
  }
  return out;
}

}  // namespace e2e
