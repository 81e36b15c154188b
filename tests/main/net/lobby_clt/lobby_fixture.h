// Lobby packets built from the layout tables, sealed as lobby_wire.h seals them, and a
// scripted lobby server on the peer host, in lockstep with the console's IP stack
// (tests/main/net/stream_fixture.h): each packet the client sends takes the next scripted
// answer, which lands before the next poll.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/mcb.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "peers/common/peer_host.h"
#include "tests/main/net/lobby_clt/lobby_wire.h"
#include "tests/main/net/stream_fixture.h"
#include "tests/main/platform/online/online_fixture.h"

namespace lobbytest {

namespace le = console::le;
using Bytes = std::vector<u8>;

using lobbywire::md5;

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
inline Bytes u32le(u32 v) { return {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)}; }
inline Bytes u16le(u16 v) { return {static_cast<u8>(v), static_cast<u8>(v >> 8)}; }
// A 16-byte text field.
inline Bytes text16(const std::string& s) {
  Bytes b(16, 0);
  std::copy_n(s.begin(), std::min<std::size_t>(s.size(), 15), b.begin());
  return b;
}

// A packet: size word (the real size unless given), "MVZT", the command, the identifier over
// the whole packet with the field as zeros, then the body.
inline Bytes packet(u32 command, const Bytes& body, u32 sizeWord = 0) {
  Bytes p = cat({u32le(sizeWord ? sizeWord : static_cast<u32>(28 + body.size())), {'M', 'V', 'Z', 'T'}, u32le(command),
                 Bytes(16, 0), body});
  lobbywire::seal(p);
  return p;
}

// Replies.
inline Bytes keyReply(u32 key, u32 excode = 0) { return packet(5, cat({u32le(key), u32le(excode)})); }
inline Bytes ack() { return packet(3, {}); }
inline Bytes errorReply(u32 code, u32 session = 0x51) { return packet(4, cat({u32le(session), u32le(code)})); }
// A character entry: ids, world, status, rename flag, names, then a make record whose byte i
// is seed + i.
inline Bytes chrEntry(u32 id, u16 idWorld, const std::string& name, u8 seed = 0x40) {
  Bytes make(96);
  for (u32 i = 0; i < 96; ++i) make[i] = static_cast<u8>(seed + i);
  return cat({u32le(id), u16le(idWorld), u16le(1), u16le(0), u16le(1), text16(name), text16("Sample"), make});
}
// The count is the number of entries unless given.
inline Bytes chrList(const std::vector<Bytes>& entries, std::optional<u32> count = {}) {
  Bytes body = u32le(count.value_or(static_cast<u32>(entries.size())));
  for (const Bytes& e : entries) body.insert(body.end(), e.begin(), e.end());
  return packet(32, body);
}
inline Bytes worldList(u32 n, std::optional<u32> count = {}) {
  Bytes body = u32le(count.value_or(n));
  for (u32 i = 0; i < n; ++i) body = cat({body, u32le(i + 1), text16("World" + std::to_string(i + 1))});
  return packet(35, body);
}
// Reply 11: the zone server 10.1.2.3:54230, the search server 10.1.2.4:54231.
inline Bytes nextLogin() {
  return packet(11, cat({u32le(0x01020304), u32le(0xBEEF), text16("Rin"), u32le(9), {10, 1, 2, 3}, u32le(54230),
                         {10, 1, 2, 4}, u32le(54231)}));
}

// The lobby server of a test: takes the client's packets and answers each with the next of
// its script (nothing when the script is empty).
class LobbyServer : public streamtest::RecordServer {
 public:
  struct Answer {
    std::vector<Bytes> replies;
    bool close = false;
  };
  void script(std::vector<Answer> answers) {
    std::lock_guard lk(mu_);
    for (Answer& a : answers) script_.push_back(std::move(a));
  }
  std::vector<Bytes> packets() const { return records(); }

 private:
  void act(peers::Connection& c, const Bytes&) override {
    if (script_.empty()) return;
    Answer a = std::move(script_.front());
    script_.pop_front();
    for (Bytes& r : a.replies) c.send(std::move(r));
    if (a.close) c.close();
  }
  std::deque<Answer> script_;
};

using streamtest::ringCount;

// Blocks in use on both heaps (to see the client give its memory back).
inline int usedBlocks() {
  int n = 0;
  for (QeMcbHeader* head : {QeDataMcb::head, QeElemMcb::head})
    for (QeMcbHeader* b = head; b && b->next(); b = b->next()) n += b->owner() ? 1 : 0;
  return n;
}

struct LobbyTest : streamtest::StreamTest<LobbyServer> {
  LobbyTest() : StreamTest("lobbytest") {}

  // Runs the body on a stepped console with the heaps and the interface up.
  void online(const std::function<void()>& body) {
    run([&] {
      QeInitHeaps();
      onlinetest::interfaceUp();
      body();
    });
  }

  // A new object for the lobby at 127.0.0.1:`lobbyPort` (the test's server by default), its
  // creation polled to its end.
  NT_TCP_OBJECT* create(u16 lobbyPort = 0, const char* account = "Sample01") {
    const std::string ip = "127.0.0.1";
    NT_TCP_OBJECT* o = LOBBY_CLT_Create(ip.c_str(), lobbyPort ? lobbyPort : port, account, "secret\0\0\0\0\0\0\0\0\0",
                                        "CLIENT01", "TZVM-1.00");
    EXPECT_NE(o, nullptr);
    EXPECT_EQ(poll(o), 0);
    return o;
  }
  // One status poll, then the next field (which, in lockstep, brings the server's answer).
  static int poll(void* o) {
    int stts = 99;
    EXPECT_EQ(ntTcpDLLStatus(o, &stts), 1);
    sceGsSyncV(0);
    return stts;
  }
  // Polls until the operation ends (at most max polls): its last status.
  static int finish(void* o, int max = 8) {
    int s = 1;
    for (int i = 0; i < max && s == 1; ++i) s = poll(o);
    return s;
  }
  // Created and connected.
  NT_TCP_OBJECT* connected() {
    NT_TCP_OBJECT* o = create();
    EXPECT_EQ(ntTcpDLLRequestConnection(o), 1);
    EXPECT_EQ(finish(o), 0);
    return o;
  }
  static void destroy(NT_TCP_OBJECT* o) {
    ASSERT_EQ(ntTcpDLLRequestDeleteObject(o), 1);
    int stts = 99;
    ntTcpDLLStatus(o, &stts);
    EXPECT_EQ(stts, 0);
  }
  static int error(void* o) {
    int code = -1;
    ntTcpDLLGetError(o, &code);
    return code;
  }
};

}  // namespace lobbytest
