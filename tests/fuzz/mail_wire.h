// A mail server's side of one TCP connection, scripted from the fuzz input, under the mail
// library's socket layer: a stand-in for the IP stack's socket server (0x4D00) that connects at
// once, takes every send whole, and answers each receive with the next piece of the server's
// bytes. The server's bytes are pieces, each a length byte n (0 reads as 1) and n bytes; past
// the input the server has closed the connection (a receive of no bytes, and the status record
// says so), so every session ends instead of waiting out its time-out. What the client sent is
// kept for the targets' checks.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/sif/sif.h"
#include "main/platform/inet/inet.h"
#include "main/platform/mail/mail.h"
#include "tests/fuzz/fuzz.h"

namespace fuzz {

class MailWire {
 public:
  explicit MailWire(Input& in) : in_(in) {}

  // An IOP with the socket server up, for fuzz::runOnEe's `beside`.
  std::shared_ptr<void> start() {
    auto iop = std::make_shared<console::iop::Iop>();
    iop_ = iop.get();
    dmaBase_ = iop->memory().allocate(console::iop::kIpDmaBufferSize * console::iop::kIpChannels);
    iop->registerServer(console::iop::kIpSocketServer, [this](const console::iop::CallPtr& c) { answer(*c); });
    return iop;
  }

  // Runs `session` as the main thread of a fresh console over this wire, with the mail library
  // set up for the account alice with `password` and both servers at 127.0.0.1; the library
  // and the socket layer are forgotten after it.
  void run(const char* password, const std::function<void()>& session) {
    runOnEe(
        [&] {
          sceSifInitRpc(0);
          kvMailReset();
          kvInitMail();
          const kvInternetAddress server{1, 110, {127, 0, 0, 1}};
          kvMailSetServer(&server, &server);
          kvMailSetUserPass("alice", password);
          kvMailSetMailAddress("alice@tzvm.test", "console.tzvm.test");
          session();
          kvMailReset();
          kvinet::reset();
        },
        false, 6000, [&] { return start(); });
  }

  // Polls a Check once a field until it answers other than 0 (0 after `fields`).
  static int poll(const std::function<int()>& check, int fields = 400) {
    for (int i = 0; i < fields; ++i) {
      if (const int r = check()) return r;
      sceGsSyncV(0);
    }
    return 0;
  }

  // Everything the client sent, in order.
  std::string sent() {
    std::lock_guard lk(mu_);
    return sent_;
  }

 private:
  void answer(console::iop::Call& c) {
    namespace iop = console::iop;
    namespace le = console::le;
    std::lock_guard lk(mu_);
    std::vector<u8>& d = c.data();
    const std::vector<u8> in = d;
    auto arg = [&](int i) { return in.size() >= 4u * (i + 1) ? le::load32(&in[4 * i]) : 0u; };
    d.assign(std::max<u32>(c.receiveSize(), iop::kIpHeadSize), 0);
    auto reply = [&](s32 result) { le::store32(d.data(), static_cast<u32>(result)); };
    auto word = [&](int i, u32 v) { le::store32(&d[4 * i], v); };
    switch (c.function()) {
      case iop::kIpBuffers:
        word(1, dmaBase_);
        word(2, iop::kIpDmaBufferSize);
        word(3, iop::kIpChannels);
        reply(0);
        break;
      case iop::kIpTcpCreate:
        reply(kSocket);
        break;
      case iop::kIpTcpCreateCheck:
        reply(1);  // connected
        break;
      case iop::kIpClose:
      case iop::kIpControl:
        reply(0);
        break;
      case iop::kIpSendDma: {
        // The bytes are in the channel's DMA buffer.
        const u32 n = std::min<u32>(arg(1), iop::kIpDmaBufferSize);
        std::string bytes(n, '\0');
        if (n && iop_->memory().read(dmaBase_ + kSocket * iop::kIpDmaBufferSize, bytes.data(), n)) sent_ += bytes;
        sendCount_ = n;
        reply(1);
        break;
      }
      case iop::kIpSendDmaCheck:
        word(1, sendCount_);
        reply(1);
        break;
      case iop::kIpRecvDma:
        recvAt_ = arg(1);
        recvSize_ = static_cast<s32>(arg(2));
        recvRunning_ = true;
        reply(1);
        break;
      case iop::kIpRecvDmaCheck: {
        if (!recvRunning_) {
          word(1, 0);
          word(2, 0);
          reply(1);
          break;
        }
        recvRunning_ = false;
        std::vector<u8> piece;
        if (!in_.empty()) {
          const u8 n = in_.byte();
          const auto b = in_.bytes(n ? n : 1);
          piece.assign(b.begin(), b.end());
          if (piece.size() > static_cast<std::size_t>(std::max(recvSize_, 0))) {
            // What does not fit this receive waits for the next one.
            pending_.insert(pending_.begin(), piece.begin() + recvSize_, piece.end());
            piece.resize(static_cast<std::size_t>(recvSize_));
          }
        }
        if (piece.empty() && !pending_.empty()) {
          const std::size_t n = std::min(pending_.size(), static_cast<std::size_t>(std::max(recvSize_, 0)));
          piece.assign(pending_.begin(), pending_.begin() + static_cast<long>(n));
          pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(n));
        }
        if (!piece.empty()) iop_->writeEe(recvAt_, piece);
        word(1, static_cast<u32>(piece.size()));
        word(2, 1);
        reply(1);
        break;
      }
      case iop::kIpStat: {
        // State 3 (closed by the server) once the script has run out, with nothing unread.
        const bool closed = in_.empty() && pending_.empty();
        if (d.size() >= iop::kIpHeadSize + iop::kIpSocketStatSize) {
          le::store32(&d[iop::kIpHeadSize], closed ? 3 : 2);
          le::store32(&d[iop::kIpHeadSize + 8], static_cast<u32>(pending_.size()));
        }
        reply(0);
        break;
      }
      default:
        reply(iop::kIpErrArgument);
        break;
    }
  }

  static constexpr u32 kSocket = 0;
  Input& in_;
  std::mutex mu_;
  console::iop::Iop* iop_ = nullptr;
  u32 dmaBase_ = 0;
  u32 sendCount_ = 0;
  u32 recvAt_ = 0;
  s32 recvSize_ = 0;
  bool recvRunning_ = false;
  std::vector<u8> pending_;
  std::string sent_;
};

}  // namespace fuzz
