// A stream server of a test's own on the peer host, in lockstep with the console's IP stack, so
// that what it writes in answer to a poll's records is there at the next poll, run after run:
// the server cuts what a client writes into records by their size word (u32 little-endian, 8
// or more) and acts on each; the test base starts it on an ephemeral port beside the host's
// control port and points the stack at it. The lobby client's and the TCP record client's
// tests build their servers on it.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/sys_ps2/nt_tcp.h"
#include "peers/common/peer_host.h"
#include "tests/main/platform/online/online_fixture.h"

namespace streamtest {

using Bytes = std::vector<u8>;

class RecordServer : public peers::StreamService {
 public:
  void onOpen(peers::Connection&) override {
    std::lock_guard lk(mu_);
    ++opened_;
  }
  void onClose(peers::Connection& c) override {
    std::lock_guard lk(mu_);
    ++closed_;
    input_.erase(c.id());
  }
  void onData(peers::Connection& c, const u8* data, std::size_t size) override {
    std::lock_guard lk(mu_);
    Bytes& in = input_[c.id()];
    in.insert(in.end(), data, data + size);
    while (in.size() >= 8) {
      const u32 length = console::le::load32(in.data());
      if (length < 8 || in.size() < length) break;
      Bytes rec(in.begin(), in.begin() + length);
      in.erase(in.begin(), in.begin() + length);
      records_.push_back(rec);
      act(c, rec);
    }
  }

  // The records the clients wrote, in order.
  std::vector<Bytes> records() const {
    std::lock_guard lk(mu_);
    return records_;
  }
  int opened() const {
    std::lock_guard lk(mu_);
    return opened_;
  }
  int closed() const {
    std::lock_guard lk(mu_);
    return closed_;
  }

 protected:
  // What the server does with a record a client wrote (on the host's thread, the lock held).
  virtual void act(peers::Connection& c, const Bytes& rec) = 0;
  mutable std::mutex mu_;

 private:
  std::map<u64, Bytes> input_;
  std::vector<Bytes> records_;
  int opened_ = 0, closed_ = 0;
};

// The server of type Server listening as `name` on the peer host, in lockstep with the stack.
template <class Server>
struct StreamTest : onlinetest::OnlineTest {
  explicit StreamTest(const char* name) : name_(name) {}

  Server server;
  std::unique_ptr<peers::PeerHost> host;
  u16 port = 0;

  void SetUp() override {
    std::string error;
    host = std::make_unique<peers::PeerHost>(peers::HostOptions{2000});
    port = host->listenStream(name_, 0, &server, &error);
    ASSERT_NE(port, 0) << error;
    const u16 control = host->listenControl(0, &error);
    ASSERT_NE(control, 0) << error;
    host->start();
    stackOptions.lockstepHost = "127.0.0.1";
    stackOptions.lockstepPort = control;
    stackOptions.lockstepTimeoutMs = 3000;
  }
  void TearDown() override {
    ntTcpSetTrace(0);
    host.reset();
    OnlineTest::TearDown();
  }

 private:
  const char* name_;
};

// The descriptors queued in a link's ring.
inline u32 ringCount(const NT_TCPQUELIST& q) { return (q.pushix + NT_TCP_QUE_MAX - q.popix) % NT_TCP_QUE_MAX; }

}  // namespace streamtest
