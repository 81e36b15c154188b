// The zone connection on a stepped console with the IP stack, the network records and the
// UDP transport. Two ways to reach it:
//  - ring tests: nothing pumps the UDP rings; the test puts the server's datagrams into the
//    connection's receive ring (any sender) and takes the client's from its send ring;
//  - live tests: a zone server of the test's own on the peer host, in lockstep with the IP
//    stack, answers each client datagram with one datagram (or none) that the test scripts.
// The server side's datagrams are built here with the codec (main/net/engine_net), by the
// protocol's offsets, never with the connection's own record views.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/iop/modules.h"
#include "main/core/core.h"
#include "main/net/engine_net/engine_net.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/platform/sys/kv_services.h"
#include "main/text/msg_zur.h"
#include "main/windows/lobby/vm_err.h"
#include "peers/common/peer_host.h"
#include "tests/console/ee/log_capture.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/net/game_cli/zone_net.h"
#include "tests/main/platform/online/online_fixture.h"

namespace zonetest {

using Bytes = std::vector<u8>;

inline constexpr u32 kUnique = 78;
inline constexpr u16 kPacketCnt = 100;
// The zone key the lobby hands over: 16 bytes, none of them zero.
inline const u8 kKey[16] = {0x8c, 0x1f, 0xf4, 0x1a, 0x4d, 0x7f, 0x07, 0x18,
                            0x4d, 0xa0, 0x61, 0xb4, 0x2b, 0xd8, 0xa2, 0x29};

// A sub-packet: the header {ID, Size2 (whole 4-byte units), SendCnt} and the data padded.
inline Bytes sub(unsigned id, const Bytes& data, u16 sendCnt) {
  Bytes b(4 + data.size());
  std::copy(data.begin(), data.end(), b.begin() + 4);
  while (b.size() % 4) b.push_back(0);
  const unsigned size2 = static_cast<unsigned>(b.size() / 4);
  le::store16(b.data(), static_cast<u16>((id & 0x1FF) | (size2 << 9)));
  le::store16(b.data() + 2, sendCnt);
  return b;
}
// A record of `size` bytes (header included) whose fields the test writes by offset.
struct Record {
  explicit Record(unsigned id, unsigned size) : id(id), bytes(size, 0) {}
  Record& u8at(unsigned off, u8 v) { bytes.at(off) = v; return *this; }
  Record& u16at(unsigned off, u16 v) {
    (void)bytes.at(off + 1);
    le::store16(bytes.data() + off, v);
    return *this;
  }
  Record& u32at(unsigned off, u32 v) {
    (void)bytes.at(off + 3);
    le::store32(bytes.data() + off, v);
    return *this;
  }
  Record& f32at(unsigned off, float v) {
    (void)bytes.at(off + 3);
    le::storeF32(bytes.data() + off, v);
    return *this;
  }
  Record& text(unsigned off, const std::string& s) {
    (void)bytes.at(off + s.size() - 1);
    std::copy(s.begin(), s.end(), bytes.begin() + off);
    return *this;
  }
  // As a sub-packet first carried by the server's datagram sendCnt.
  Bytes as(u16 sendCnt) const { return sub(id, Bytes(bytes.begin() + 4, bytes.end()), sendCnt); }
  unsigned id;
  Bytes bytes;
};

// The server's log-in record (260 bytes) for the unique number and actor index, state GAME.
inline Record loginRecord(u32 unique = kUnique, u16 actIndex = 0x401, u32 state = 2) {
  Record r(10, 260);
  r.u32at(4, unique).u16at(8, actIndex).u32at(48, 230).u32at(128, state).text(132, "Kai");
  r.u32at(56, 1000).u32at(52, 500).u32at(60, 5000);  // clocks
  r.u32at(148, 0x11223344).u32at(152, 0x55667788);   // certificate
  return r;
}

// The server side's datagram: the head, the sub-packets, coded and enciphered with the key.
inline Bytes serverDatagram(u16 myCnt, u16 youCnt, const std::vector<Bytes>& subs, const u8* key = kKey) {
  Bytes plain(28, 0);
  le::store16(plain.data(), myCnt);
  le::store16(plain.data() + 2, youCnt);
  plain[12] = 1;
  for (const Bytes& s : subs) plain.insert(plain.end(), s.begin(), s.end());
  EN_ACV acv{};
  u8 k[80] = {};
  std::memcpy(k, key, 16);
  enAcvCreate(&acv, k, EnNetHooks{});
  Bytes out(1400);
  const int n = enAcvSet(out.data(), 1400, &acv, plain.data(), static_cast<unsigned>(plain.size()),
                         &GcMainSys.m_huffmanTable, EnNetHooks{});
  if (n <= 0) return {};
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// A client datagram as the server reads it: head and sub-packets.
struct ClientDatagram {
  u16 myCnt = 0, youCnt = 0;
  u8 flag = 0;
  s32 certificate[2] = {0, 0};
  std::vector<Bytes> subs;  // each whole, header included
  bool has(unsigned id) const {
    return std::any_of(subs.begin(), subs.end(), [&](const Bytes& s) { return (le::load16(s.data()) & 0x1FF) == id; });
  }
  const Bytes* find(unsigned id) const {
    for (const Bytes& s : subs)
      if ((le::load16(s.data()) & 0x1FF) == id) return &s;
    return nullptr;
  }
};

// Decodes a client datagram: the plain form before the log-in (head, sub-packets, digest), the
// coded and enciphered form after it. False when it does not decode.
inline bool decodeClient(const u8* data, std::size_t size, ClientDatagram* out, const u8* key = kKey) {
  if (size < 28) return false;
  Bytes plain;
  if (data[12] == 0) {
    if (size < 44) return false;
    // An empty body takes the coded form (49 bytes): nothing after the head.
    plain.assign(data, data + ((size - 44) % 4 == 0 ? size - 16 : 28));
  } else {
    EN_ACV acv{};
    u8 k[80] = {};
    std::memcpy(k, key, 16);
    enAcvCreate(&acv, k, EnNetHooks{});
    Bytes text(10000);
    const int n = enAcvGet(text.data(), 10000, &acv, &GcMainSys.m_huffmanTree, data, static_cast<unsigned>(size),
                               EnNetHooks{});
    if (n < 28) return false;
    plain.assign(text.begin(), text.begin() + n);
  }
  out->myCnt = le::load16(plain.data());
  out->youCnt = le::load16(plain.data() + 2);
  out->flag = plain[12];
  out->certificate[0] = le::loadS32(plain.data() + 16);
  out->certificate[1] = le::loadS32(plain.data() + 20);
  out->subs.clear();
  for (std::size_t off = 28; off + 4 <= plain.size();) {
    const std::size_t len = 4u * (plain[off + 1] >> 1);
    if (len == 0 || off + len > plain.size()) return false;
    out->subs.emplace_back(plain.begin() + off, plain.begin() + off + len);
    off += len;
  }
  return true;
}

// ---- the ring tests -----------------------------------------------------------------------------

// Puts a datagram into the connection's receive ring as if from ip:port (network order).
inline bool inject(const Bytes& bytes, u32 ip, u16 port) {
  NT_UDP* u = pGlobalNowZone ? pGlobalNowZone->pUdp : nullptr;
  if (!u) return false;
  NT_UDP_CUE& c = u->UdpCueRecv;
  const u8 next = static_cast<u8>((c.WritePacketNo + 1) % kNtUdpCueSlots);
  if (next == c.ReadPacketNo % kNtUdpCueSlots) return false;
  NT_UDP_PACKET& p = c.UdpPacket[c.WritePacketNo % kNtUdpCueSlots];
  std::memcpy(p.Buf, bytes.data(), std::min<std::size_t>(bytes.size(), kNtUdpBufSize));
  p.Size = static_cast<s32>(bytes.size());
  p.YouSockAddr = sockaddr_in{2, port, ip, {}};
  c.WritePacketNo = next;
  return true;
}
// From the zone server.
inline bool inject(const Bytes& bytes) {
  return pGlobalNowZone && inject(bytes, pGlobalNowZone->ZoneIP, pGlobalNowZone->ZonePort);
}

// Takes every datagram the connection committed to its send ring, decoded.
inline std::vector<ClientDatagram> takeSent() {
  std::vector<ClientDatagram> out;
  NT_UDP* u = pGlobalNowZone ? pGlobalNowZone->pUdp : nullptr;
  if (!u) return out;
  NT_UDP_CUE& c = u->UdpCueSend;
  while (c.ReadPacketNo != c.WritePacketNo) {
    const NT_UDP_PACKET& p = c.UdpPacket[c.ReadPacketNo % kNtUdpCueSlots];
    ClientDatagram d;
    EXPECT_TRUE(decodeClient(p.Buf, static_cast<std::size_t>(p.Size), &d)) << "a client datagram that decodes";
    out.push_back(d);
    c.ReadPacketNo = static_cast<u8>((c.ReadPacketNo + 1) % kNtUdpCueSlots);
  }
  return out;
}

struct ZoneTest : onlinetest::OnlineTest {
  static constexpr u16 kServerPort = 54230;

  // Runs body with the network up and, when `open`, the connection opened to the server port
  // (logging in: step 1). The log is captured in `log`.
  void zone(const std::function<void()>& body, bool open = true, u16 serverPort = kServerPort) {
    console::iop::UsbDevices devices;
    ee::KernelConfig cfg;
    cfg.mainPriority = 2;
    cfg.fieldLimit = 60 * 60 * 30;
    eetest::Scenario s(cfg);
    console::iop::Iop iop;
    console::iop::StandardModuleOptions o;
    o.ipstack = stackOptions;
    o.clock = [] { return 1070236800 + static_cast<s64>(ee::hsyncNow() / ee::kHsyncPerSecond); };
    stack = console::iop::registerStandardModules(iop, devices, o);
    s.run([&] {
      eetest::LogCapture capture;
      log = &capture;
      QeInitHeaps();
      sceSifInitRpc(0);
      ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
      ASSERT_EQ(kvSysMemInit(), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpSocketModulePath, 0, nullptr), 0);
      ASSERT_GT(sceSifLoadModule(console::iop::kIpInterfaceModulePath, 0, nullptr), 0);
      onlinetest::interfaceUp();
      pGcMainSys = &GcMainSys;
      std::memset(static_cast<void*>(&GcMainSys), 0, sizeof GcMainSys);
      std::strcpy(GcMainSys.sAccunt, "Sample01");
      GcMainSys.UniqueNo = kUnique;
      GcMainSys.PacketCnt = kPacketCnt;
      GcMainSys.MyZonePort = htons(54090);
      GcMainSys.ZoneIP = StrToIP("127.0.0.1");
      GcMainSys.ZonePort = htons(serverPort);
      std::memcpy(GcMainSys.sPass, kKey, 16);
      zonenet::records(true, timeOut);
      ASSERT_TRUE(zonenet::udpUp());
      faqtest::resetErrors();
      NtSysHooks h;
      h.zone.VmInfoWrite = [](int n, char* data, int size) {
        if (n == 0 && size == 2) infoMarks().push_back({static_cast<u8>(data[0]), static_cast<u8>(data[1])});
      };
      ntSetHooks(h);
      infoMarks().clear();
      sysmes().clear();
      GcZoneHooks z;
      z.PutSystemMessage = [](SYSMES* s) -> char {
        sysmes().push_back(*s);
        return 1;
      };
      z.VmInfoRead = [](int) -> char* { return nullptr; };
      z.VmErrDispose = VmErrDispose;
      gcZoneSetHooks(z);
      if (open) {
        ASSERT_EQ(gcZoneInit(1, GcMainSys.MyZonePort, GcMainSys.ZoneIP, GcMainSys.ZonePort,
                             reinterpret_cast<const u8*>(GcMainSys.sAccunt), reinterpret_cast<const u8*>(GcMainSys.sPass),
                             GcMainSys.PacketCnt),
                  1);
      }
      body();
      gcZoneEnd();
      gcZoneSetHooks(GcZoneHooks{});
      ntSetHooks(NtSysHooks{});
      zonenet::down();
      kvUnInitOblcon();
      log = nullptr;
    });
    stack.reset();
  }
  u32 timeOut = 30000;  // NetWorkTimeOut of the next zone()

  static std::vector<std::pair<u8, u8>>& infoMarks() {
    static std::vector<std::pair<u8, u8>> marks;
    return marks;
  }
  static std::vector<SYSMES>& sysmes() {
    static std::vector<SYSMES> list;
    return list;
  }

  GC_ZONE& z() { return *pGlobalNowZone; }
  // The connection logged in from a server datagram numbered cnt that acknowledges the
  // client's datagrams so far.
  void logIn(const Record& login = loginRecord(), u16 cnt = 1) {
    ASSERT_TRUE(inject(serverDatagram(cnt, static_cast<u16>(z().MyCnt - 1), {login.as(cnt)})));
    ASSERT_EQ(RecvProc(&z()), 1);
    ASSERT_EQ(z().step, 2);
  }
  // One server datagram with these sub-packets, taken by the receive step; its result.
  char receive(u16 cnt, const std::vector<Bytes>& subs, u16 ack = 0) {
    EXPECT_TRUE(inject(serverDatagram(cnt, ack, subs)));
    return RecvProc(&z());
  }
  // A client request committed now: the sub-packets of the next datagram out.
  ClientDatagram sendOne() {
    SendProc(&z());
    std::vector<ClientDatagram> d = takeSent();
    EXPECT_EQ(d.size(), 1u);
    return d.empty() ? ClientDatagram{} : d.back();
  }
  int logged(const std::string& text) const {
    const std::string& all = log->lines();
    int n = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }

  eetest::LogCapture* log = nullptr;
};

}  // namespace zonetest
