// The UDP transport on a console with the IP stack: the system's own address, socket records,
// the ring discipline on both sides, and datagrams to a test socket of the platform library and
// back.
#include <cstring>
#include <string>
#include <vector>

#include "main/net/sys_ps2/nt_udp.h"
#include "tests/main/net/sys_ps2/net_fixture.h"

namespace {

using nettest::NetFixture;

std::vector<int> bytesOf(u32 network) {
  u8 b[4];
  std::memcpy(b, &network, 4);
  return {b[0], b[1], b[2], b[3]};
}

class Udp : public NetFixture {
 protected:
  void TearDown() override {
    pUdpSys = nullptr;  // a failed case may leave it behind its console
    NetFixture::TearDown();
  }

  // The own name and the hosts table as the IP service leaves them, without the files.
  void configure(const std::string& ownName, const std::vector<datapack::HostsEntry>& hosts) {
    config_ = NT_IP_CONFIG{};
    datapack::NetconfigFields f;
    f.clientName = ownName;
    const std::string netconfig = datapack::netconfigText(f);
    _PrepRead(netconfig.data(), static_cast<int>(netconfig.size()));
    configureLinesRead(&config_);
    pNtIP_configure = &config_;
    __initHostList(&hosts_);
    const std::string text = datapack::hostsText(hosts);
    _PrepRead(text.data(), static_cast<int>(text.size()));
    hostsLinesRead(&hosts_);
    pNtIP_hostlist = &hosts_;
  }

  // Runs body with the interface up, the own name "tzvm-client" at 127.0.0.1 and the system
  // initialised.
  void runUdp(const std::function<void()>& body) {
    configure("tzvm-client", {{"tzvm-client", "127.0.0.1"}, {"localhost", "127.0.0.1"}});
    runNet(
        [&] {
          interfaceUp();
          ASSERT_EQ(ntUdpInit(), 1);
          body();
          EXPECT_EQ(ntUdpEnd(), 1);
        },
        false);
  }

  // Frames of ntUdpProc until done() holds (at most `frames`); whether it did.
  static bool frames(const std::function<bool()>& done, int frames = 600) {
    for (int i = 0; i < frames; ++i) {
      ntUdpProc();
      if (done()) return true;
      sceGsSyncV(0);
    }
    return false;
  }

  // A test socket of the platform library on its own port, with a receive buffer in main memory.
  struct TestSocket {
    int s = -1;
    u16 port = 0;  // console port = host port (bound to 0)
    u8* buf = nullptr;
    bool pending = false;
    TestSocket() {
      s = kvCreateDatagramSocket(0, nullptr);
      EXPECT_GE(s, 0);
      kvInternetAddress me{};
      EXPECT_EQ(kvGetSockName(s, &me), 0);
      port = me.Port;
      buf = static_cast<u8*>(QeGetMem(2048, MEM_WORK, "test socket"));
    }
    ~TestSocket() {
      kvCloseDatagramSocket(s);
      QeFreeMem(buf);
    }
    void send(u16 toHostPort, const std::vector<u8>& bytes) {
      kvInternetAddress to{1, toHostPort, {}};
      const u32 ip = 0x7F000001u;
      std::memcpy(to.Addr, &ip, 4);
      ASSERT_EQ(kvDatagramSocketSendAsyncDma(s, &to, bytes.data(), static_cast<int>(bytes.size())),
                static_cast<int>(bytes.size()));
      for (int i = 0; i < 100 && kvDatagramSocketSendAsyncDmaCheck(s) == 0; ++i) sceGsSyncV(0);
    }
    // One received datagram's length, or -1 while none has come.
    int poll() {
      if (!pending) {
        EXPECT_EQ(kvDatagramSocketRecvAsyncDma(s, buf, 2048), 1);
        pending = true;
      }
      int len = -1;
      kvInternetAddress from{};
      if (kvDatagramSocketRecvAsyncDmaCheck(s, &from, &len) == 0) return -1;
      pending = false;
      return len;
    }
  };

  // Commits a datagram of `size` bytes (pattern from `seed`) to the test socket.
  static void commit(NT_UDP* u, const TestSocket& to, int size, u8 seed) {
    NT_UDP_PACKET* slot = ntUdpSendGet(u);
    ASSERT_NE(slot, nullptr);
    slot->YouSockAddr = sockaddr_in{2, htons(to.port), htonl(0x7F000001u), {}};
    for (int i = 0; i < size && i < kNtUdpBufSize; ++i) slot->Buf[i] = static_cast<u8>(seed + i);
    slot->Size = size;
    ASSERT_EQ(ntUdpSendLose(u), 1);
  }
  static std::vector<u8> pattern(int size, u8 seed) {
    std::vector<u8> v(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i) v[static_cast<std::size_t>(i)] = static_cast<u8>(seed + i);
    return v;
  }
  // The host port that a socket of the transport receives on.
  u16 hostPortOf(const NT_UDP* u) { return stack_->channel(u->Socket).hostPort; }

  NT_IP_CONFIG config_{};
  NT_IP_HOSTLIST hosts_{};
};

TEST_F(Udp, InitFindsTheOwnAddressInTheHostsTable) {
  struct Case {
    const char* ownName;  // empty: none configured, "localhost" is looked up
    std::vector<datapack::HostsEntry> hosts;
    int result;
    std::vector<int> bytes;
  } cases[] = {
      {"tzvm-client", {{"tzvm-client", "192.168.0.5"}}, 1, {192, 168, 0, 5}},
      {"", {{"localhost", "127.0.0.1"}}, 1, {127, 0, 0, 1}},
      {"", {{"tzvm-client", "192.168.0.5"}}, 0, {}},
      {"tzvm-client", {{"localhost", "127.0.0.1"}}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ownName);
    log_.clear();
    configure(c.ownName, c.hosts);
    runNet(
        [&] {
          EXPECT_EQ(ntUdpInit(), c.result);
          if (c.result) {
            ASSERT_NE(pUdpSys, nullptr);
            EXPECT_EQ(bytesOf(ntUdpMyIP()), c.bytes);
            EXPECT_EQ(pUdpSys->UdpSysSockAddr.sin_family, 2);
            EXPECT_EQ(pUdpSys->UdpSysSockAddr.sin_port, 0);
            EXPECT_EQ(pUdpSys->iUdp, -1);
            EXPECT_EQ(pUdpSys->MibPrintFlag, 34u);
            EXPECT_EQ(std::memcmp(&pUdpSys->sentry_fw, "TZVM", 4), 0);
            EXPECT_EQ(ntUdpInit(), 1) << "a second start ends the first";
            EXPECT_EQ(ntUdpEnd(), 1);
          } else {
            EXPECT_EQ(pUdpSys, nullptr) << "no system is left";
            EXPECT_EQ(logged("Error in ntUdpInit"), 1);
          }
          EXPECT_EQ(ntUdpMyIP(), 0u);
          EXPECT_EQ(ntUdpEnd(), 0);
          EXPECT_EQ(ntUdpProc(), 0);
          EXPECT_EQ(ntUdpClose(nullptr), 0);
        },
        false);
  }
}

TEST_F(Udp, SocketRecordsTwoAtMostAndCloseOfAFreeOne) {
  runUdp([&] {
    u16 port1 = 0, port2 = 0, port3 = 0x1234;
    NT_UDP* a = ntUdpCreate(&port1);
    NT_UDP* b = ntUdpCreate(&port2);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(ntohs(port1), 54090) << "the platform's game port, network order";
    EXPECT_EQ(a->Use, 2);
    EXPECT_EQ(ntohs(a->UdpSockAddr.sin_port), 54090);
    EXPECT_EQ(bytesOf(a->UdpSockAddr.sin_addr), (std::vector<int>{10, 0, 0, 5})) << "the interface's address";
    EXPECT_EQ(pUdpSys->iUdp, 1);
    EXPECT_EQ(pUdpSys->countInUse, 2);
    EXPECT_EQ(std::memcmp(&a->UdpCueRecv.UdpPacket[3].sentry_backs, "TZVM", 4), 0);

    log_.clear();
    EXPECT_EQ(ntUdpCreate(&port3), nullptr);
    EXPECT_EQ(port3, 0x1234);
    EXPECT_EQ(logged("NO ROOM FOR new UDP socket!!!"), 1);
    EXPECT_EQ(logged("udpCreate() ERR"), 1);
    EXPECT_EQ(pUdpSys->countInUse, 2);
    EXPECT_EQ(a->Use, 2);
    EXPECT_EQ(b->Use, 2);

    EXPECT_EQ(ntUdpClose(a), 1);
    EXPECT_EQ(a->Use, 0);
    EXPECT_EQ(a->Socket, -1);
    EXPECT_EQ(pUdpSys->countInUse, 1);
    log_.clear();
    EXPECT_EQ(ntUdpClose(a), 1) << "a free record";
    EXPECT_EQ(logged("ntUdpClose(),warning. attempt to close that NOT using one."), 1);
    EXPECT_EQ(pUdpSys->countInUse, 1);
    EXPECT_EQ(ntUdpCreate(&port1), a) << "the free record is taken again";
    EXPECT_EQ(pUdpSys->iUdp, 0);
  });
}

TEST_F(Udp, ARefusedSocketLeavesTheRecordFree) {
  configure("tzvm-client", {{"tzvm-client", "127.0.0.1"}});
  runNet(
      [&] {
        ASSERT_EQ(ntUdpInit(), 1);
        u16 port = 0;
        EXPECT_EQ(ntUdpCreate(&port), nullptr) << "the interface is down";
        EXPECT_EQ(logged("cannot get socket for port=54090"), 1);
        EXPECT_EQ(logged(" Try to close (wether success or fail) one..."), 1);
        EXPECT_EQ(pUdpSys->countInUse, 0);
        EXPECT_EQ(pUdpSys->Udp[0].Use, 0);
        EXPECT_EQ(pUdpSys->Udp[0].Socket, -1);
        ntUdpEnd();
      },
      false);
}

TEST_F(Udp, RingEdgesWithoutTraffic) {
  runUdp([&] {
    u16 port = 0;
    NT_UDP* u = ntUdpCreate(&port);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(ntUdpRecvGet(u), nullptr);
    log_.clear();
    EXPECT_EQ(ntUdpRecvLose(u), 0);
    EXPECT_EQ(logged(" ntUdpRecvLose(), too many LOSE packet??"), 1);
    EXPECT_EQ(u->UdpCueRecv.ReadPacketNo, 0);

    // Seven commits fill the send ring: the eighth slot is refused and counted.
    NT_UDP_PACKET* first = ntUdpSendGet(u);
    EXPECT_EQ(first, ntUdpSendGet(u)) << "not taken before its commit";
    for (int i = 0; i < 7; ++i) {
      ASSERT_EQ(ntUdpSendGet(u), &u->UdpCueSend.UdpPacket[i]);
      ASSERT_EQ(ntUdpSendLose(u), 1);
    }
    log_.clear();
    EXPECT_EQ(ntUdpSendGet(u), nullptr);
    EXPECT_EQ(u->SendCounterBufferFull, 1);
    EXPECT_EQ(logged(" ntUdpSendGet(), SendBufferFull"), 1);
    EXPECT_EQ(ntUdpSendLose(u), 0);
    EXPECT_EQ(logged(" prob SendBufferFull!!"), 1);
    EXPECT_EQ(u->UdpCueSend.WritePacketNo, 7);

    // A completion reported when no receive was outstanding (length 0) stores nothing.
    u->RecvKicked = 1;
    EXPECT_EQ(ntUdpRecv_CheckDMAresult(u), 0);
    EXPECT_EQ(u->RecvKicked, 0);
    EXPECT_EQ(ntUdpRecvGet(u), nullptr);
  });
}

TEST_F(Udp, IdleSendStepsReportEvery150Frames) {
  runUdp([&] {
    u16 port = 0;
    NT_UDP* u = ntUdpCreate(&port);
    ASSERT_NE(u, nullptr);
    log_.clear();
    for (int i = 0; i < 149; ++i) ntUdpProc();
    EXPECT_EQ(logged(" (send, no packet 150 times)"), 0);
    EXPECT_EQ(u->SendCounterZeroPacket, 149);
    ntUdpProc();
    EXPECT_EQ(logged(" (send, no packet 150 times)"), 1);
    EXPECT_EQ(u->SendCounterZeroPacket, 0);
    for (int i = 0; i < 150; ++i) ntUdpProc();
    EXPECT_EQ(logged(" (send, no packet 150 times)"), 2);
  });
}

TEST_F(Udp, ADatagramOutAndBack) {
  runUdp([&] {
    u16 myPort = 0;
    NT_UDP* u = ntUdpCreate(&myPort);
    ASSERT_NE(u, nullptr);
    TestSocket peer;

    commit(u, peer, 1400, 7);
    int got = -1;
    ASSERT_TRUE(frames([&] { return (got = peer.poll()) >= 0; }));
    EXPECT_EQ(got, 1400);
    EXPECT_EQ(std::memcmp(peer.buf, pattern(1400, 7).data(), 1400), 0);
    ASSERT_TRUE(frames([&] { return u->UdpCueSend.ReadPacketNo == 1; })) << "freed once the send completed";
    EXPECT_EQ(u->SendCounterTotal, 1);
    EXPECT_EQ(u->SendKicked, 0);

    peer.send(hostPortOf(u), pattern(300, 40));
    NT_UDP_PACKET* in = nullptr;
    ASSERT_TRUE(frames([&] { return (in = ntUdpRecvGet(u)) != nullptr; }));
    EXPECT_EQ(in->Size, 300);
    EXPECT_EQ(std::memcmp(in->Buf, pattern(300, 40).data(), 300), 0);
    EXPECT_EQ(in->YouSockAddr.sin_family, 2);
    EXPECT_EQ(ntohs(in->YouSockAddr.sin_port), peer.port);
    EXPECT_EQ(bytesOf(in->YouSockAddr.sin_addr), (std::vector<int>{127, 0, 0, 1}));
    EXPECT_EQ(u->RecvCounterTotal, 1);
    for (int i = 0; i < 5; ++i) {
      ntUdpProc();
      EXPECT_EQ(ntUdpRecvGet(u), in) << "the same slot until it is freed";
    }
    EXPECT_EQ(ntUdpRecvLose(u), 1);
    EXPECT_EQ(ntUdpRecvGet(u), nullptr);
  });
}

TEST_F(Udp, DatagramsOver1400BytesAreDropped) {
  runUdp([&] {
    u16 myPort = 0;
    NT_UDP* u = ntUdpCreate(&myPort);
    ASSERT_NE(u, nullptr);
    TestSocket peer;
    log_.clear();
    for (int size : {1401, 1408, 1500, 1400}) peer.send(hostPortOf(u), pattern(size, static_cast<u8>(size)));
    NT_UDP_PACKET* in = nullptr;
    ASSERT_TRUE(frames([&] { return (in = ntUdpRecvGet(u)) != nullptr; }));
    EXPECT_EQ(in->Size, 1400) << "the first stored is the last sent";
    EXPECT_EQ(in, &u->UdpCueRecv.UdpPacket[0]) << "the dropped ones reused the slot";
    EXPECT_EQ(std::memcmp(in->Buf, pattern(1400, static_cast<u8>(1400)).data(), 1400), 0);
    EXPECT_EQ(u->RecvCounterTotal, 1);
    EXPECT_EQ(logged("ntudp("), 0) << "dropped without a message";
  });
}

TEST_F(Udp, AFullReceiveRingStartsNoReceiveUntilASlotIsFreed) {
  runUdp([&] {
    u16 myPort = 0;
    NT_UDP* u = ntUdpCreate(&myPort);
    ASSERT_NE(u, nullptr);
    TestSocket peer;
    for (int i = 0; i < 9; ++i) peer.send(hostPortOf(u), pattern(10, static_cast<u8>(i)));
    ASSERT_TRUE(frames([&] { return u->RecvCounterTotal == 7; }));
    log_.clear();
    for (int i = 0; i < 3; ++i) {
      ntUdpProc();
      sceGsSyncV(0);
    }
    EXPECT_EQ(logged("(UDP recv) R.Rx=0 Wx=7, Full"), 3) << "once a frame";
    EXPECT_EQ(u->RecvKicked, 0);
    EXPECT_EQ(u->RecvCounterTotal, 7);
    EXPECT_GE(u->RecvCounterBufferFull, 3);
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(ntUdpRecvGet(u)->Buf[0], i) << "in arrival order";
      ASSERT_EQ(ntUdpRecvLose(u), 1);
      if (i == 0) {
        ASSERT_TRUE(frames([&] { return u->RecvCounterTotal == 8; })) << "a freed slot takes the next one";
      }
    }
    ASSERT_TRUE(frames([&] { return u->RecvCounterTotal == 9; }));
    EXPECT_EQ(ntUdpRecvGet(u)->Buf[0], 7);
  });
}

TEST_F(Udp, ASlotOfAnImpossibleSizeIsDroppedAndTheRingGoesOn) {
  runUdp([&] {
    u16 myPort = 0;
    NT_UDP* u = ntUdpCreate(&myPort);
    ASSERT_NE(u, nullptr);
    TestSocket peer;
    log_.clear();
    for (int size : {0, -5, 1409, 100000}) commit(u, peer, size, 1);
    commit(u, peer, 1408, 9);
    int got = -1;
    ASSERT_TRUE(frames([&] { return (got = peer.poll()) >= 0; }));
    EXPECT_EQ(got, 1408) << "the datagram behind the bad slots";
    EXPECT_EQ(std::memcmp(peer.buf, pattern(1408, 9).data(), 1408), 0);
    EXPECT_EQ(logged("].Size = 0, illigal?"), 1);
    EXPECT_EQ(logged("].Size = -5, illigal?"), 1);
    EXPECT_EQ(logged("].Size = 1409, illigal?"), 1);
    EXPECT_EQ(logged("].Size = 100000, illigal?"), 1);
    ASSERT_TRUE(frames([&] { return u->UdpCueSend.ReadPacketNo == 5; }));
    EXPECT_EQ(u->SendCounterTotal, 1);
  });
}

}  // namespace
