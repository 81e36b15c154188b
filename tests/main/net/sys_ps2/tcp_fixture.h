// The TCP record client against a server of the test's own: a stream service on the peer host,
// in lockstep with the console's IP stack (tests/main/net/stream_fixture.h), so that what the
// server writes in answer to a poll's records is there at the next poll, run after run.
//
// The server reads the client's records and acts on the payload's first byte:
//   'E' echo the record;   'R' write the rest of the payload as it stands;
//   'G' size, count (u32 each), good (u8), seed (u8): write the first `count` bytes of a record
//       whose size word is `size` (checkcode "MVZT" when good, else "XXXX");
//   'C' write the rest of the payload, then close;   'S' keep it, no answer.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/sys_ps2/nt_tcp.h"
#include "peers/common/peer_host.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/net/stream_fixture.h"
#include "tests/main/platform/online/online_fixture.h"

namespace tcptest {

namespace le = console::le;
using Bytes = std::vector<u8>;

// A record's bytes (the header at least, whatever its size word), or its first `count`: the
// size word, the checkcode, then a pattern from the seed.
inline u8 patternByte(u8 seed, u32 offset) { return static_cast<u8>(seed + offset * 7); }
inline Bytes record(u32 size, bool good = true, u8 seed = 1, u32 count = ~0u) {
  Bytes b(std::min(std::max(size, NT_TCP_HEAD_SIZE), count));
  for (u32 i = 0; i < b.size(); ++i) {
    if (i < 4) b[i] = static_cast<u8>(size >> (8 * i));
    else if (i < 8) b[i] = static_cast<u8>((good ? "MVZT" : "XXXX")[i - 4]);
    else b[i] = patternByte(seed, i);
  }
  return b;
}
// A record carrying the payload.
inline Bytes framed(const Bytes& payload) {
  Bytes b(8 + payload.size());
  le::store32(b.data(), static_cast<u32>(b.size()));
  std::copy_n("MVZT", 4, b.begin() + 4);
  std::copy(payload.begin(), payload.end(), b.begin() + 8);
  return b;
}
inline Bytes command(char op, const Bytes& rest) {
  Bytes p{static_cast<u8>(op)};
  p.insert(p.end(), rest.begin(), rest.end());
  return framed(p);
}
inline Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes echo(const std::string& s) { return command('E', text(s)); }
inline Bytes raw(const Bytes& bytes) { return command('R', bytes); }
inline Bytes sink(const std::string& s) { return command('S', text(s)); }
inline Bytes closeAfter(const Bytes& bytes) { return command('C', bytes); }
inline Bytes generate(u32 size, u32 count, bool good = true, u8 seed = 1) {
  Bytes p(10);
  le::store32(p.data(), size);
  le::store32(p.data() + 4, count);
  p[8] = good ? 1 : 0;
  p[9] = seed;
  return command('G', p);
}

class ScriptServer : public streamtest::RecordServer {
 private:
  void act(peers::Connection& c, const Bytes& rec) override {
    if (rec.size() < 9) return;
    const Bytes rest(rec.begin() + 9, rec.end());
    switch (rec[8]) {
      case 'E': c.send(rec); break;
      case 'R': c.send(rest); break;
      case 'C':
        if (!rest.empty()) c.send(rest);
        c.close();
        break;
      case 'G':
        if (rest.size() >= 10) c.send(record(le::load32(rest.data()), rest[8] != 0, rest[9], le::load32(rest.data() + 4)));
        break;
      default: break;
    }
  }
};

using streamtest::ringCount;

// One client object with one link, as the lobby and search clients set it up.
struct Client {
  Client(int blocksz, int recvblocks, int sendblocks, u8 fill = 0)
      : buffer(static_cast<std::size_t>(blocksz) * static_cast<std::size_t>(recvblocks + sendblocks), fill),
        link(std::make_unique<NT_TCP_LIST>()),
        sys(std::make_unique<NT_TCP_SYS>()) {
    sys->ptcpList = link.get();
    sys->tcpNum = 1;
    sys->use = &use;
    sys->endf = 0;
    NT_TCP_ADDRESSLIST none{"", 0};
    ntTcpClientInit_(link.get(), &none, reinterpret_cast<char*>(buffer.data()), 1, blocksz, recvblocks, sendblocks);
    ntTcpCreateAsClient_(sys.get());
  }

  // One poll, then the next field (which, in lockstep, brings the server's answer).
  int poll() {
    int r = ntTcpProcClient_(sys.get());
    sceGsSyncV(0);
    return r;
  }
  // Polls until the link's status is `status` (at most max polls); whether it got there.
  bool pollUntil(u32 status, int max = 8) {
    for (int i = 0; i < max && link->status != status; ++i) poll();
    return link->status == status;
  }
  int connect(u16 port) { return ntTcpSetAdr(link.get(), "127.0.0.1", port); }
  // Connects and polls until ACTIVE (the first poll takes the request).
  bool open(u16 port) {
    if (connect(port) != 0) return false;
    poll();
    return pollUntil(TCPLISTACTIVE);
  }

  // Queues a record to send; false when no free descriptor or it does not fit.
  bool queue(const Bytes& bytes) {
    NT_TCP_QUE q;
    if (ntTcpCanSendGet(link.get()) == -1 || ntTcpSendGet(link.get(), &q) != 0) return false;
    if (bytes.size() > q.bufsize) return false;
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<u8*>(q.bufptr));
    return ntTcpSendLose(link.get(), &q) == 0;
  }
  // Takes every received record (its size word's bytes) and gives the descriptors back.
  std::vector<Bytes> takeAll() {
    std::vector<Bytes> out;
    NT_TCP_QUE q;
    while (ntTcpCanRecvGet(link.get()) != -1 && ntTcpRecvGet(link.get(), &q) == 0) {
      const u8* p = reinterpret_cast<const u8*>(q.bufptr);
      out.emplace_back(p, p + std::min<u32>(le::load32(p), q.bufsize));
      ntTcpRecvLose(link.get(), &q);
    }
    return out;
  }
  const NT_TCP_QUE& receiving() const { return link->recvQ.que[link->recvQ.popix]; }

  Bytes buffer;
  std::unique_ptr<NT_TCP_LIST> link;
  std::unique_ptr<NT_TCP_SYS> sys;
  u8 use = 2;
};

struct TcpTest : streamtest::StreamTest<ScriptServer> {
  TcpTest() : StreamTest("tcptest") {}

  // Runs the body on a stepped console whose interface is up.
  void online(const std::function<void()>& body) {
    run([&] {
      onlinetest::interfaceUp();
      body();
    });
  }
};

}  // namespace tcptest
