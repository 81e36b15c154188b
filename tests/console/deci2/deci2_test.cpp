// The DECI2 transport: sockets, the framing of the tool's bytes, the read and write events on
// the core, and the tool's Unix-domain socket.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/deci2/deci2.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/console/ee/log_capture.h"
#include "tests/temp_dir.h"

namespace deci2_test {

namespace cd = console::deci2;
using Bytes = std::vector<u8>;

// The length in the first two bytes counts the 8-byte header as well as the body: a 9000-byte body
// gives 9008. It is cast to 16 bits, so a body over 65527 bytes would wrap.
Bytes packet(u16 protocol, u8 dest, const Bytes& body) {
  Bytes p;
  le::append16(p, static_cast<u16>(8 + body.size()));
  le::append16(p, 0);
  le::append16(p, protocol);
  p.push_back(cd::kHostNode);
  p.push_back(dest);
  p.insert(p.end(), body.begin(), body.end());
  return p;
}

// Counts up from first and wraps at 256, so with first 1 the byte at index 255 is 0.
Bytes body(std::size_t n, u8 first = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<u8>(first + i);
  return b;
}

// What a socket's handler saw: its events, and the packets it read whole.
struct Listener {
  int socket = 0;
  std::vector<std::string> events;
  Bytes reading;
  std::vector<Bytes> read;
  // The packet it hands over when asked to write, and how much of it at most each time.
  Bytes sending;
  // sent is the offset into sending of the next byte to hand over; a test that sends again must
  // set it back to 0. The default for most is the largest count the 16-bit size argument can
  // carry.
  std::size_t sent = 0, most = 0xFFFF;
  int sendErrors = 0;
  bool takeEverything = true;

  // opt is the Listener passed to sceDeci2Open. Each event is logged as "event:param" before it is
  // acted on, so the log also holds events the handler ignores: 1 is a read, 2 the end of a
  // packet, 3 a write.
  static void handler(int event, int param, void* opt) {
    auto* l = static_cast<Listener*>(opt);
    l->events.push_back(std::to_string(event) + ":" + std::to_string(param));
    if (event == DECI2_READ && l->takeEverything) {
      Bytes piece(static_cast<std::size_t>(param));
      // May return fewer bytes than asked for; just the n bytes received are kept, and an error
      // adds nothing.
      const int n = sceDeci2ExRecv(l->socket, piece.data(), static_cast<u16>(param));
      if (n > 0) l->reading.insert(l->reading.end(), piece.begin(), piece.begin() + n);
    } else if (event == DECI2_READDONE) {
      // The exchange also empties reading, so the next packet starts from nothing.
      l->read.push_back(std::exchange(l->reading, {}));
    } else if (event == DECI2_WRITE) {
      // param is not used here: the send may accept less than n, and its result moves the offset.
      const std::size_t n = std::min(l->sending.size() - l->sent, l->most);
      const int r = sceDeci2ExSend(l->socket, l->sending.data() + l->sent, static_cast<u16>(n));
      if (r < 0) {
        ++l->sendErrors;
      } else {
        l->sent += static_cast<std::size_t>(r);
      }
    }
  }
};

// Lets posted events run: a few fields on the core.
void settle(int fields = 3) {
  for (int i = 0; i < fields; ++i) sceGsSyncV(0);
}

// A console with the transport, a test's feed as the tool and the listener's socket open.
class Deci2 : public ::testing::Test {
 protected:
  // A failed ASSERT leaves just the inner lambda, so body is skipped when the socket did not open.
  void run(const std::function<void()>& body) {
    s.run([&] {
      l.socket = sceDeci2Open(0xE000, &l, Listener::handler);
      ASSERT_GE(l.socket, 1);
      body();
    });
  }
  // Members are destroyed in reverse order, so the feed goes before the transport it refers to,
  // and the scenario goes last.
  eetest::Scenario s;
  cd::Transport t;
  cd::Feed feed{t};
  Listener l;
};

TEST(Deci2Absent, NoTransportNoSocket) {
  eetest::Scenario s;
  s.run([] {
    Listener l;
    EXPECT_EQ(sceDeci2Open(0xE000, &l, Listener::handler), DECI2_ERR_NOTRANSPORT);
    EXPECT_EQ(sceDeci2ReqSend(1, 'H'), DECI2_ERR_NOTRANSPORT);
  });
}

TEST_F(Deci2, PacketsArriveInPiecesAndWhole) {
  run([&] {
    EXPECT_EQ(sceDeci2Open(0xE000, &l, Listener::handler), DECI2_ERR_NOTRANSPORT) << "one socket a protocol";
    // With the header it is 9008 bytes, read as 4096 + 4096 + 816.
    const Bytes big = packet(0xE000, cd::kConsoleNode, body(9000));
    const Bytes small = packet(0xE000, cd::kConsoleNode, body(8, 50));
    Bytes both = big;
    both.insert(both.end(), small.begin(), small.end());
    // In odd pieces: a packet is delivered only once it is whole.
    feed.push(std::span(both).subspan(0, 7));
    settle();
    EXPECT_TRUE(l.read.empty());
    // The first 7 bytes ended inside the header. This push completes the big packet and carries
    // the whole small one, so the transport has to split the stream by the length fields.
    feed.push(std::span(both).subspan(7));
    settle();
    ASSERT_EQ(l.read.size(), 2u);
    EXPECT_EQ(l.read[0], big);
    EXPECT_EQ(l.read[1], small);
  });
  // A big packet comes in pieces of at most 4096 bytes.
  EXPECT_EQ(l.events, (std::vector<std::string>{"1:4096", "1:4096", "1:816", "2:0", "1:16", "2:0"}));
}

TEST_F(Deci2, PacketsForNobodyAreDroppedWithALine) {
  eetest::LogCapture log;
  run([&] {
    // In turn: a protocol no socket has opened, a destination other than the console, a total of
    // 15 bytes, and a good packet that must still get through.
    for (const Bytes& p : {packet(0xE001, cd::kConsoleNode, body(8)), packet(0xE000, 0x49, body(8)),
                           packet(0xE000, cd::kConsoleNode, body(7)), packet(0xE000, cd::kConsoleNode, body(8))})
      feed.push(p);
    settle();
  });
  EXPECT_EQ(t.dropped(), 3);
  ASSERT_EQ(l.read.size(), 1u) << "the good one after them";
  EXPECT_NE(log.lines().find("deci2: dropped a packet of 16 bytes (protocol 0xE001, destination 0x45)\n"),
            std::string::npos)
      << log.lines();
  EXPECT_NE(log.lines().find("destination 0x49"), std::string::npos);
  EXPECT_NE(log.lines().find("of 15 bytes"), std::string::npos);
}

TEST_F(Deci2, AHandlerThatTakesNothingEndsThePacket) {
  l.takeEverything = false;
  run([&] {
    feed.push(packet(0xE000, cd::kConsoleNode, body(9000)));
    settle();
  });
  // With nothing received from the first piece, the other 4912 bytes are never offered; the packet
  // just ends.
  EXPECT_EQ(l.events, (std::vector<std::string>{"1:4096", "2:0"}));
}

TEST_F(Deci2, SendsGoOutWholeInPieces) {
  l.sending = packet(0xE000, cd::kHostNode, body(9000));
  l.most = 3000;
  int busy = 0;
  run([&] {
    ASSERT_EQ(sceDeci2ReqSend(l.socket, 'H'), 0);
    // No field has passed since the first request, so that send is still pending and this one is
    // refused.
    busy = sceDeci2ReqSend(l.socket, 'H');
    settle(6);
  });
  EXPECT_EQ(busy, DECI2_ERR_BUSY);
  const auto sent = feed.take();
  // The handler's four pieces, 3000 + 3000 + 3000 + 8, reach the tool as one packet.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], l.sending);
  EXPECT_EQ(l.sent, l.sending.size());
  EXPECT_EQ(l.events.back(), "4:0");
  EXPECT_EQ(std::count(l.events.begin(), l.events.end(), "3:4096"), 4) << "3000 bytes a time, 9008 in all";
}

TEST_F(Deci2, AStalledToolHoldsTheSendAndAGoneOneFailsIt) {
  l.sending = packet(0xE000, cd::kHostNode, body(100));
  std::vector<std::string> stalled, resumed;
  std::vector<Bytes> sent;
  int afterwards = 0;
  run([&] {
    feed.setRoom(0);
    // The request is accepted even with no room; it is the write event that waits.
    ASSERT_EQ(sceDeci2ReqSend(l.socket, 'H'), 0);
    settle();
    stalled = std::exchange(l.events, {});
    feed.setRoom(50);  // room again, 50 bytes an event
    settle();
    resumed = std::exchange(l.events, {});
    // Taken before the second send, so it can hold the first packet alone.
    sent = feed.take();
    // The next send stalls, and the tool goes.
    l.sent = 0;
    feed.setRoom(0);
    ASSERT_EQ(sceDeci2ReqSend(l.socket, 'H'), 0);
    settle();
    feed.breakLink();
    settle();
    afterwards = sceDeci2ReqSend(l.socket, 'H');
  });
  EXPECT_TRUE(stalled.empty()) << "nothing while the tool has no room";
  // The packet is 108 bytes, so it goes as 50 + 50 + 8, though the last event still offers 50.
  EXPECT_EQ(resumed, (std::vector<std::string>{"3:50", "3:50", "3:50", "4:0"}));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], l.sending);
  // Breaking the link wakes the stalled send with a write of no room, then ends it, then reports
  // the change with event 5.
  EXPECT_EQ(l.events, (std::vector<std::string>{"3:0", "4:0", "5:0"}));
  EXPECT_EQ(l.sendErrors, 1) << "the handler's hand-over fails once the link is gone";
  EXPECT_EQ(afterwards, DECI2_ERR_NOHOST);
}

// ---- The tool's socket ------------------------------------------------------------------------

std::string socketPath(const char* name) {
  const std::string p = (testtemp::programDir() / name).string();
  // listen() refuses a path that exists, so a socket left by an interrupted run would fail the
  // test. Removing a missing file is no error.
  std::filesystem::remove(p);
  return p;
}

TEST(Deci2Socket, MadeForThisUserOnlyAndRemovedAtTheEnd) {
  const std::string path = socketPath("link.sock");
  {
    cd::Transport t;
    cd::SocketLink link(t);
    std::string error;
    ASSERT_TRUE(link.listen(path, &error)) << error;
    struct stat st;
    // lstat does not follow a symbolic link, so the path itself must be the socket.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // The inner scope has destroyed the link, which is what removes the socket file.
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Deci2Socket, RefusesAPathThatExistsOrDoesNotFit) {
  const std::string path = socketPath("taken");
  { std::ofstream(path) << "x"; }
  cd::Transport t;
  cd::SocketLink link(t);
  std::string error;
  EXPECT_FALSE(link.listen(path, &error));
  EXPECT_NE(error.find("the path exists"), std::string::npos) << error;
  cd::SocketLink longer(t);
  // 205 characters, more than sun_path holds.
  EXPECT_FALSE(longer.listen("/tmp/" + std::string(200, 'x'), &error));
  EXPECT_NE(error.find("too long"), std::string::npos) << error;
  EXPECT_TRUE(std::filesystem::exists(path)) << "what was there stays";
}

TEST(Deci2Socket, AToolsPacketAndTheAnswer) {
  const std::string path = socketPath("round.sock");
  eetest::Scenario s;
  cd::Transport t;
  cd::SocketLink link(t);
  std::string error;
  ASSERT_TRUE(link.listen(path, &error)) << error;
  const Bytes in = packet(0xE000, cd::kConsoleNode, body(40));
  Listener l;
  l.sending = packet(0xE000, cd::kHostNode, body(24, 9));
  int tool = -1;
  s.run([&] {
    l.socket = sceDeci2Open(0xE000, &l, Listener::handler);
    tool = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    // listen() has already accepted this same path, so it fits in sun_path.
    std::strcpy(a.sun_path, path.c_str());
    ASSERT_EQ(::connect(tool, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(::send(tool, in.data(), in.size(), 0), static_cast<ssize_t>(in.size()));
    // The link's thread reads on its own time: the stepped clock goes on meanwhile.
    for (int i = 0; i < 20000 && l.read.empty(); ++i) sceGsSyncV(0);
    // Starts as the one result that is retried, so the loop runs at least once and stops at
    // success or any other error.
    int r = DECI2_ERR_NOHOST;
    for (int i = 0; i < 20000 && r == DECI2_ERR_NOHOST; ++i) {
      r = sceDeci2ReqSend(l.socket, 'H');
      sceGsSyncV(0);
    }
    EXPECT_EQ(r, 0);
    settle();
  });
  ASSERT_EQ(l.read.size(), 1u);
  EXPECT_EQ(l.read[0], in);
  Bytes answer(l.sending.size());
  std::size_t got = 0;
  // A stream socket may return the answer in parts. If it closes early, the rest of answer stays
  // zero and the comparison fails.
  while (got < answer.size()) {
    const ssize_t n = ::recv(tool, answer.data() + got, answer.size() - got, 0);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  EXPECT_EQ(answer, l.sending);
  ::close(tool);
}

}  // namespace deci2_test
