// A small module stand-in for tests: one RPC server whose functions exercise the framework.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "console/iop/iop.h"

namespace siftest {

constexpr u32 kEchoServer = 0x7E00;
constexpr const char* kEchoPath = "cdrom0:\\MODULES\\ECHO.IRX";

enum EchoFunction : u32 {
  kInvert = 0,      // reply: every byte sent, inverted
  kHold = 1,        // answered only by the next kRelease call (a standby-style request)
  kRelease = 2,     // answers the held call with its bytes + 1, then itself as kInvert
  kDelayed = 3,     // as kInvert, held back by data[0] fields by the server itself
};

class EchoModule : public console::iop::Module {
 public:
  explicit EchoModule(bool serveAtStart = true) : serveAtStart_(serveAtStart) {}

  int start(console::iop::Iop& iop, const std::vector<std::string>& args) override {
    iop_ = &iop;
    args_ = args;
    if (serveAtStart_) bringUp();
    // Refuses after its server is up: the loader must take the server down again.
    if (!args.empty() && args[0] == "refuse") return -1;
    return 0;
  }

  // Starts the server (a module whose server comes up after its start returned).
  bool bringUp() {
    return iop_->registerServer(kEchoServer, [this](const console::iop::CallPtr& c) { serve(c); });
  }

  std::vector<std::string> args_;
  std::atomic<std::thread::id> servedOn{};

 private:
  void serve(const console::iop::CallPtr& c) {
    servedOn = std::this_thread::get_id();
    auto& d = c->data();
    switch (c->function()) {
      case kHold:
        c->defer();
        held_ = c;
        return;
      case kRelease:
        if (held_) {
          for (auto& b : held_->data()) ++b;
          held_->finish();
          held_.reset();
        }
        break;
      case kDelayed:
        if (!d.empty()) c->delayReply(d[0]);
        break;
      default:
        break;
    }
    for (auto& b : d) b = static_cast<u8>(~b);
  }

  bool serveAtStart_;
  console::iop::Iop* iop_ = nullptr;
  console::iop::CallPtr held_;  // touched only on the server's thread
};

}  // namespace siftest
