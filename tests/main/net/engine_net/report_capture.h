// A codec context for a test: reports are kept as "source(line):text" (errors) and plain text
// (warnings), the network clock reads what the test sets, and the packer's largest datagram is
// the test's. Hand `hooks()` to the codec calls.
#pragma once

#include <string>
#include <vector>

#include "main/net/engine_net/en_hooks.h"

class ReportCapture {
 public:
  ReportCapture() {
    hooks_.user = this;
    hooks_.errNoSet = [](void* u, const char* source, int line) {
      self(u).place_ = std::string(source) + "(" + std::to_string(line) + "):";
    };
    hooks_.errPrint = [](void* u, const char* text) { self(u).errors.push_back(self(u).place_ + text); };
    hooks_.wngPrint = [](void* u, const char* text) { self(u).warnings.push_back(text); };
    hooks_.timeNowGetSec = [](void* u) { return self(u).sec; };
    hooks_.timeNowGetMSec = [](void* u) { return self(u).msec; };
    hooks_.gamePacketMaxSize = [](void* u) { return self(u).maxSize; };
  }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  const EnNetHooks& hooks() const { return hooks_; }

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  unsigned int sec = 0;
  unsigned int msec = 0;
  unsigned int maxSize = 0;

 private:
  static ReportCapture& self(void* user) { return *static_cast<ReportCapture*>(user); }
  EnNetHooks hooks_;
  std::string place_;
};
