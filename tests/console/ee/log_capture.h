// Captures the console's host log while it lives and detaches at the end, so no test leaves
// its sink behind: the TTY's text, the log lines and the steps, each kind apart.
#pragma once

#include <string>
#include <vector>

#include "console/ee/ee.h"

namespace eetest {

class LogCapture {
 public:
  LogCapture() {
    ee::setLogSink([this](ee::LogEntry kind, const char* text) {
      switch (kind) {
        case ee::LogEntry::tty: tty_ += text; break;
        case ee::LogEntry::line: lines_ += text; break;
        case ee::LogEntry::step: steps_.push_back(text); break;
      }
    });
  }
  ~LogCapture() { ee::setLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::string& tty() const { return tty_; }
  const std::string& lines() const { return lines_; }
  const std::vector<std::string>& steps() const { return steps_; }

 private:
  std::string tty_, lines_;
  std::vector<std::string> steps_;
};

}  // namespace eetest
