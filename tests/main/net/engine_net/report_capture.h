// Installs the codec's hooks for a test: reports are kept as "source(line):text" (errors) and
// plain text (warnings), the network clock reads what the test sets, and the packer's largest
// datagram is the test's. The previous hooks come back at the end.
#pragma once

#include <string>
#include <vector>

#include "main/net/engine_net/engine_net.h"

class ReportCapture {
 public:
  ReportCapture() : saved_(enGetHooks()) {
    current() = this;
    EnNetHooks h;
    h.errNoSet = [](const char* source, int line) {
      current()->place_ = std::string(source) + "(" + std::to_string(line) + "):";
    };
    h.errPrint = [](const char* text) { current()->errors.push_back(current()->place_ + text); };
    h.wngPrint = [](const char* text) { current()->warnings.push_back(text); };
    h.timeNowGetSec = [] { return current()->sec; };
    h.timeNowGetMSec = [] { return current()->msec; };
    h.gamePacketMaxSize = [] { return current()->maxSize; };
    enSetHooks(h);
  }
  ~ReportCapture() {
    enSetHooks(saved_);
    current() = nullptr;
  }
  ReportCapture(const ReportCapture&) = delete;
  ReportCapture& operator=(const ReportCapture&) = delete;

  std::vector<std::string> errors;
  std::vector<std::string> warnings;
  unsigned int sec = 0;
  unsigned int msec = 0;
  unsigned int maxSize = 0;

 private:
  static ReportCapture*& current() {
    static ReportCapture* c = nullptr;
    return c;
  }
  EnNetHooks saved_;
  std::string place_;
};
