// A stand-in for the IP stack's two servers (0x4D00 sockets, 0x4D01 the interface) that answers
// every call from the fuzz target's input, for the targets of what the game makes of the stack's
// replies. A reply is read as: a byte n (modulo 17), n words from word 0 (the result) on, a byte
// m and m payload bytes; past the input everything reads as zero. A target's `own` answer, where
// it gives one, replaces that (its set-up, or replies of a layout of its own). The replies are
// read on the IOP's server thread while the EE waits for them.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "tests/fuzz/fuzz.h"

namespace fuzz {

struct IpScript {
  explicit IpScript(Input& in) : in_(in) {}

  // The target's own answer: fills the reply `d` (zeros, as long as the call receives) from the
  // call's words `args` and true, or false for the script's.
  std::function<bool(u32 server, u32 function, const std::vector<u8>& args, std::vector<u8>& d)> own;
  // Every call in order: (server, function).
  std::vector<std::pair<u32, u32>> calls;

  // An IOP with the two servers up, for fuzz::runOnEe's `beside`.
  std::shared_ptr<void> start() {
    auto iop = std::make_shared<console::iop::Iop>();
    for (u32 server : {console::iop::kIpSocketServer, console::iop::kIpInterfaceServer})
      iop->registerServer(server, [this, server](const console::iop::CallPtr& c) { answer(server, *c); });
    return iop;
  }

 private:
  void answer(u32 server, console::iop::Call& c) {
    std::lock_guard lk(mu_);
    calls.push_back({server, c.function()});
    std::vector<u8>& d = c.data();
    const std::vector<u8> args = d;
    d.assign(std::max<u32>(c.receiveSize(), console::iop::kIpHeadSize), 0);
    if (own && own(server, c.function(), args, d)) return;
    const unsigned words = in_.byte() % 17;
    for (unsigned w = 0; w < words; ++w) console::le::store32(&d[4 * w], in_.u32le());
    const auto payload = in_.bytes(in_.byte());
    const std::size_t room = d.size() - console::iop::kIpHeadSize;
    if (!payload.empty()) std::memcpy(&d[console::iop::kIpHeadSize], payload.data(), std::min(room, payload.size()));
  }

  Input& in_;
  std::mutex mu_;
};

}  // namespace fuzz
