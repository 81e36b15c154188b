// The zone connection's datagram exchange on its UDP rings: the send interval, the datagram
// counters and their wrap, acknowledgement and repeats, stale and repeated datagrams and
// sub-packets, the receive errors and the faults that are refused, the time-out, the loss
// switch, the unreachable marks, packet control, the clock correction and the overlay.
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/faq/error_ring.h"
#include "tests/main/net/game_cli/zone_fixture.h"

namespace {

using zonetest::Bytes;
using zonetest::inject;
using zonetest::Record;
using zonetest::serverDatagram;
using zonetest::sub;
using zonetest::takeSent;
using zonetest::ZoneTest;

void clockAtMs(u32 ms) { ntTimeSet(ms / 1000, ms % 1000); }

int& weatherCalls() {
  static int n = 0;
  return n;
}
char countWeather(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  ++weatherCalls();
  return 1;
}

struct ZoneExchange : ZoneTest {
  // Logged in, with a counting handler for the weather record in table 1.
  void ready() {
    logIn();
    weatherCalls() = 0;
    gcZoneRecvCallBack(GP_SERV_COMMAND_WEATHER, countWeather);
  }
  static Bytes weather(u16 sendCnt) { return Record(GP_SERV_COMMAND_WEATHER, 12).as(sendCnt); }
};

// While the server keeps up the interval falls by PacketCnt a datagram to PacketCnt; while it
// lags it grows by 50 to PacketCnt + 3000.
TEST_F(ZoneExchange, SendTimerFollowsTheAcknowledgements) {
  zone([&] {
    ready();
    EXPECT_EQ(z().SendTimer, 500u);
    std::vector<u32> keeping;
    for (int i = 0; i < 6; ++i) {
      z().CheckCnt = static_cast<u16>(z().MyCnt - 1);  // the previous datagram acknowledged
      SendProc(&z());
      keeping.push_back(z().SendTimer);
    }
    EXPECT_EQ(keeping, (std::vector<u32>{400, 300, 200, 100, 100, 100}));
    std::vector<u32> lagging;
    for (int i = 0; i < 62; ++i) {
      SendProc(&z());  // nothing acknowledged
      lagging.push_back(z().SendTimer);
      takeSent();
    }
    EXPECT_EQ(lagging[0], 150u) << "the previous datagram is not acknowledged";
    EXPECT_EQ(lagging[1], 200u);
    EXPECT_EQ(lagging.back(), 3100u) << "capped at PacketCnt + 3000";
    z().CheckCnt = static_cast<u16>(z().MyCnt - 1);
    SendProc(&z());
    EXPECT_EQ(z().SendTimer, 3000u);
    // The largest interval packet control allows keeps its cap within range.
    GcMainSys.PacketCnt = 60000;
    z().SendTimer = 62990;
    z().CheckCnt = 0;
    z().MyCnt = 100;
    SendProc(&z());
    EXPECT_EQ(z().SendTimer, 63000u);
    SendProc(&z());
    EXPECT_EQ(z().SendTimer, 63000u);
  });
}

TEST_F(ZoneExchange, TheDatagramCounterSkipsZero) {
  zone([&] {
    ready();
    z().MyCnt = 65535;
    const zonetest::ClientDatagram d = sendOne();
    EXPECT_EQ(d.myCnt, 65535);
    EXPECT_EQ(z().MyCnt, 1);
    EXPECT_EQ(sendOne().myCnt, 1);
    EXPECT_EQ(z().MyCnt, 2);
  });
}

// Before the log-in datagrams go out plain with the log-in request; after it enciphered with
// the certificate, the log-in request gone; a request repeats until its datagram is
// acknowledged, 65535 acknowledged by 3.
TEST_F(ZoneExchange, RequestsRepeatUntilAcknowledged) {
  zone([&] {
    StepCalc(&z());  // queues the log-in request
    const zonetest::ClientDatagram first = sendOne();
    EXPECT_EQ(first.flag, 0) << "plain before the log-in";
    EXPECT_TRUE(first.has(GP_CLI_COMMAND_LOGIN));
    logIn();
    GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0);
    ASSERT_NE(g, nullptr);
    gcZoneSendQueSet(g, 12, 0);
    z().MyCnt = 65535;
    z().CheckCnt = 65534;  // the server has not seen 65535 yet
    const zonetest::ClientDatagram a = sendOne();
    EXPECT_EQ(a.flag, 1);
    EXPECT_EQ(a.certificate[0], 0x11223344);
    EXPECT_EQ(a.certificate[1], 0x55667788);
    EXPECT_FALSE(a.has(GP_CLI_COMMAND_LOGIN)) << "the log-in request is dropped at the log-in";
    ASSERT_TRUE(a.has(GP_CLI_COMMAND_ACTION));
    EXPECT_EQ(le::load16(a.find(GP_CLI_COMMAND_ACTION)->data() + 2), 65535) << "stamped with the first datagram";
    EXPECT_TRUE(sendOne().has(GP_CLI_COMMAND_ACTION)) << "repeated while unacknowledged";
    // The log names the request once, when it first goes out; the log-in request not at all.
    const std::string named = "send: command " + std::to_string(GP_CLI_COMMAND_ACTION) + ", 12 bytes";
    EXPECT_EQ(logged(named), 1);
    EXPECT_EQ(logged("send: command " + std::to_string(GP_CLI_COMMAND_LOGIN) + ","), 0);
    EXPECT_EQ(receive(2, {}, 2), 1);  // acknowledges 2: 65535 is covered across the wrap
    EXPECT_FALSE(sendOne().has(GP_CLI_COMMAND_ACTION));
  });
}

// A datagram not newer than the last accepted one is dropped after the log-in; before it any
// datagram is taken.
TEST_F(ZoneExchange, StaleDatagramsAreDroppedAfterTheLogIn) {
  zone([&] {
    EXPECT_EQ(receive(1, {}), 1) << "before the log-in the counters are not checked";
    EXPECT_EQ(receive(1, {}), 1);
    EXPECT_EQ(z().RecvErrCountTbl[2], 0u);
    logIn(zonetest::loginRecord(), 2);
    struct Case {
      u16 cnt;
      char taken;
    } cases[] = {{5, 1}, {5, 0}, {4, 0}, {6, 1}, {0x8007, 0}, {0x8006, 1}};
    u32 stale = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.cnt);
      const u32 recvTime = z().RecvTime;
      clockAtMs(ntTimeGet() + 17);
      EXPECT_EQ(receive(c.cnt, {}), c.taken);
      if (!c.taken) {
        EXPECT_EQ(z().RecvErrCountTbl[2], ++stale);
        EXPECT_EQ(z().RecvTime, recvTime) << "no receipt";
      } else {
        EXPECT_EQ(z().YouCnt, c.cnt);
      }
    }
    EXPECT_GE(logged("old pZone->YouCnt=5 YouCnt=5"), 1);
  });
}

// A sub-packet repeated in later datagrams reaches its handler once.
TEST_F(ZoneExchange, RepeatedSubPacketsArePassedOnOnce) {
  zone([&] {
    ready();
    EXPECT_EQ(receive(2, {weather(2)}), 1);
    EXPECT_EQ(receive(3, {weather(2), weather(3)}), 1);
    EXPECT_EQ(receive(4, {weather(2), weather(3)}), 1);
    EXPECT_EQ(weatherCalls(), 2);
    EXPECT_EQ(z().RecvErrCountTbl[4], 3u);
  });
}

// The sub-packets before a zero-length one are dispatched, those after it are not, and the
// datagram is still accepted and acknowledged.
TEST_F(ZoneExchange, AZeroLengthSubPacketEndsTheDatagramButItIsAcknowledged) {
  zone([&] {
    ready();
    const Bytes zero = {0x57, 0x00, 0x02, 0x00};  // ID 87, Size2 0, SendCnt 2
    EXPECT_EQ(receive(2, {weather(2), zero, weather(2)}), 1);
    EXPECT_EQ(weatherCalls(), 1);
    EXPECT_EQ(z().RecvErrCountTbl[3], 1u);
    EXPECT_EQ(z().YouCnt, 2);
    EXPECT_EQ(sendOne().youCnt, 2) << "acknowledged";
  });
}

// Refused sub-packets: longer than any record, running past the datagram, shorter than their
// command's record. None reaches a handler, nothing after them is trusted, and each counts in
// element 7; the datagram is still accepted.
TEST_F(ZoneExchange, MalformedSubPacketsReachNoHandler) {
  zone([&] {
    ready();
    Bytes oversize = weather(2);
    oversize.resize(264, 0);
    le::store16(oversize.data(), static_cast<u16>(87 | (66u << 9)));  // 264 bytes: Size2 66
    Bytes pastTheEnd = weather(2);
    le::store16(pastTheEnd.data(), static_cast<u16>(87 | (20u << 9)));  // claims 80 bytes
    const Bytes shortLogin = Record(GP_SERV_COMMAND_LOGIN, 256).as(2);  // 4 short of 260
    const Bytes shortWeather = Record(GP_SERV_COMMAND_WEATHER, 8).as(2);
    struct Case {
      const char* name;
      std::vector<Bytes> subs;
      int dispatched;
    } cases[] = {
        {"oversize", {weather(2), oversize, weather(2)}, 1},
        {"past the end", {weather(2), pastTheEnd}, 1},
        {"short log-in record", {shortLogin, weather(2)}, 0},
        {"short weather record", {shortWeather, weather(2)}, 0},
    };
    u16 cnt = 2;
    u32 refused = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      weatherCalls() = 0;
      std::vector<Bytes> subs = c.subs;
      for (Bytes& s : subs) le::store16(s.data() + 2, cnt);
      EXPECT_EQ(receive(cnt, subs), 1);
      EXPECT_EQ(weatherCalls(), c.dispatched);
      EXPECT_EQ(z().RecvErrCountTbl[7], ++refused);
      EXPECT_EQ(z().YouCnt, cnt);
      EXPECT_EQ(z().step, 2) << "no second log-in";
      ++cnt;
    }
  });
}

// Corrupt or truncated datagrams: no dispatch, no receipt, counted in element 0 (digest) or 1
// (length or coding).
TEST_F(ZoneExchange, CorruptDatagramsCountAndDispatchNothing) {
  zone([&] {
    ready();
    const Bytes good = serverDatagram(2, 0, {weather(2)});
    Bytes digest = good;
    digest.back() ^= 0x01;  // the digest's clear tail
    Bytes body = good;
    body[40] ^= 0x80;  // an enciphered block
    Bytes truncated(good.begin(), good.begin() + 44);
    Bytes longer = good;
    longer.resize(1401, 0);
    struct Case {
      const char* name;
      Bytes bytes;
      int kind;
    } cases[] = {{"digest", digest, 0}, {"body", body, 0}, {"truncated", truncated, 1}, {"too long", longer, 1}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const u32 before = z().RecvErrCountTbl[c.kind];
      const u32 recvTime = z().RecvTime;
      clockAtMs(ntTimeGet() + 50);
      ASSERT_TRUE(inject(c.bytes));
      EXPECT_EQ(RecvProc(&z()), 0);
      EXPECT_EQ(z().RecvErrCountTbl[c.kind], before + 1);
      EXPECT_EQ(z().RecvTime, recvTime) << "no receipt";
      EXPECT_EQ(weatherCalls(), 0);
      EXPECT_EQ(z().YouCnt, 1);
    }
    ASSERT_TRUE(inject(good));
    EXPECT_EQ(RecvProc(&z()), 1);
    EXPECT_EQ(weatherCalls(), 1);
  });
}

// Only the zone server's datagrams count: one from another address or port is dropped
// undecoded, is no receipt and keeps no session alive.
TEST_F(ZoneExchange, ForeignSendersAreDropped) {
  zone([&] {
    ready();
    const Bytes good = serverDatagram(2, 0, {weather(2)});
    const u32 recvTime = z().RecvTime;
    clockAtMs(ntTimeGet() + 500);
    ASSERT_TRUE(inject(good, StrToIP("127.0.0.2"), z().ZonePort));
    ASSERT_TRUE(inject(good, z().ZoneIP, htons(kServerPort + 1)));
    EXPECT_EQ(RecvProc(&z()), 0);
    EXPECT_EQ(RecvProc(&z()), 0);
    EXPECT_EQ(z().RecvErrCountTbl[6], 2u);
    EXPECT_EQ(z().RecvTime, recvTime);
    EXPECT_EQ(z().YouCnt, 1);
    EXPECT_EQ(weatherCalls(), 0);
    EXPECT_EQ(logged("datagram from 127.0.0.2:54230 dropped"), 1);
    ASSERT_TRUE(inject(good));
    EXPECT_EQ(RecvProc(&z()), 1);
    EXPECT_EQ(weatherCalls(), 1);
  });
}

// No datagram for exactly twice NetWorkTimeOut times the connection out, a millisecond less
// does not; the disposition is handed over once and every later step answers 0.
TEST_F(ZoneExchange, TimeOutAtExactlyTwiceTheNetworkTimeOut) {
  timeOut = 2000;
  zone([&] {
    ready();
    const u32 recvTime = z().RecvTime;
    ASSERT_NE(recvTime, 0u);
    clockAtMs(recvTime + 3999);
    EXPECT_EQ(gcZoneProc(), 1);
    EXPECT_FALSE(gcZoneFlg() & GC_ZONE_FLG_T);
    EXPECT_FALSE(faqtest::reported(4001));
    clockAtMs(recvTime + 4000);
    EXPECT_EQ(gcZoneProc(), 0);
    EXPECT_TRUE(gcZoneFlg() & GC_ZONE_FLG_T);
    EXPECT_EQ(faqtest::reportCount(4001), 1);
    EXPECT_EQ(logged("TIME OUT! --------"), 1);
    takeSent();
    clockAtMs(recvTime + 9000);
    EXPECT_EQ(gcZoneProc(), 0);
    EXPECT_EQ(gcZoneProc(), 0);
    EXPECT_EQ(faqtest::reportCount(4001), 1) << "handed over once";
    EXPECT_EQ(logged("TIME OUT! --------"), 1);
    EXPECT_TRUE(takeSent().empty()) << "a timed-out connection sends nothing";
  });
}

TEST_F(ZoneExchange, TheLossSwitchDropsThatShareOfDecodedDatagrams) {
  zone([&] {
    ready();
    Debug.PakcetLostPercent = 100;
    for (u16 cnt = 2; cnt < 6; ++cnt) EXPECT_EQ(receive(cnt, {weather(cnt)}), 0);
    EXPECT_EQ(weatherCalls(), 0);
    EXPECT_EQ(logged("debug RecvPacketLost"), 4);
    Debug.PakcetLostPercent = 0;
    for (u16 cnt = 2; cnt < 6; ++cnt) EXPECT_EQ(receive(cnt, {weather(cnt)}), 1);
    EXPECT_EQ(weatherCalls(), 4);
  });
}

// Five sends in a row without a receipt start adding silent time, which beyond the upper mark
// makes the network unreachable; receipts after fewer than five sends take silent time off
// down to the lower mark.
TEST_F(ZoneExchange, UnreachableMarks) {
  zone([&] {
    Record login = zonetest::loginRecord();
    login.u16at(256, 1000).u16at(258, 200);
    sendOne();  // the log-in request, answered by the log-in record
    logIn(login);
    u32 now = ntTimeGet();
    auto sendAt = [&](u32 step) {
      now += step;
      clockAtMs(now);
      SendProc(&z());
      takeSent();
    };
    sendAt(300);  // answered (the log-in): the reference
    std::vector<u32> silent;
    std::vector<int> marks;
    for (int i = 0; i < 10; ++i) {
      sendAt(300);
      silent.push_back(z().CurrentNetIoTime);
      marks.push_back(z().IsNetworkUnreach);
    }
    EXPECT_EQ(silent, (std::vector<u32>{0, 0, 0, 0, 0, 300, 600, 900, 1200, 1500}));
    EXPECT_EQ(marks, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(z().PacketResendCount, 10);
    // A receipt after ten resends: the count restarts, no time taken off.
    clockAtMs(now += 100);
    EXPECT_EQ(receive(2, {}), 1);
    EXPECT_EQ(z().PacketResendCount, 0);
    EXPECT_EQ(z().CurrentNetIoTime, 1500u);
    EXPECT_EQ(z().IsNetworkUnreach, 1);
    // Receipts close together take the gaps off; at the lower mark the network is back.
    clockAtMs(now += 600);
    EXPECT_EQ(receive(3, {}), 1);
    EXPECT_EQ(z().CurrentNetIoTime, 900u);
    EXPECT_EQ(z().IsNetworkUnreach, 1);
    clockAtMs(now += 700);
    EXPECT_EQ(receive(4, {}), 1);
    EXPECT_EQ(z().CurrentNetIoTime, 200u);
    EXPECT_EQ(z().IsNetworkUnreach, 0);
    clockAtMs(now += 5000);
    EXPECT_EQ(receive(5, {}), 1);
    EXPECT_EQ(z().CurrentNetIoTime, 0u) << "never below 0";
  });
}

TEST_F(ZoneExchange, PacketControlIsHeldWithin16MsAnd60Seconds) {
  struct Case {
    u32 asked, taken;
  } cases[] = {{250, 250}, {16, 16}, {15, 16}, {0, 16}, {60000, 60000}, {60001, 60000}, {0xFFFFFFFFu, 60000}};
  zone([&] {
    ready();
    u16 cnt = 2;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.asked);
      EXPECT_EQ(receive(cnt, {Record(GP_SERV_COMMAND_PACKETCONTROL, 28).u32at(4, c.asked).as(cnt)}), 1);
      EXPECT_EQ(GcMainSys.PacketCnt, c.taken);
      EXPECT_EQ(z().SendTimer, c.taken);
      ++cnt;
    }
  });
}

// The server's clock corrects the network clock with datagrams 30, 60, 90... only.
TEST_F(ZoneExchange, ClockCorrectionEveryThirtiethDatagram) {
  zone([&] {
    ready();
    for (u16 cnt : {29, 30, 31, 60}) {
      SCOPED_TRACE(cnt);
      TimeSys.AbsorbCnt = 0;
      Bytes plain(28, 0);
      le::store16(plain.data(), cnt);
      le::store32(plain.data() + 4, TimeSys.TimeCnt);
      le::store32(plain.data() + 8, TimeSys.TimeSec + 5);
      plain[12] = 1;
      EN_ACV acv{};
      u8 key[80] = {};
      std::memcpy(key, zonetest::kKey, 16);
      enAcvCreate(&acv, key, EnNetHooks{});
      Bytes out(1400);
      const int n = enAcvSet(out.data(), 1400, &acv, plain.data(), 28, &GcMainSys.m_huffmanTable, EnNetHooks{});
      ASSERT_GT(n, 0);
      out.resize(static_cast<std::size_t>(n));
      ASSERT_TRUE(inject(out));
      ASSERT_EQ(RecvProc(&z()), 1);
      EXPECT_EQ(TimeSys.AbsorbCnt != 0, cnt % 30 == 0);
    }
  });
}

TEST_F(ZoneExchange, OverlayTextAndDivisionCharacters) {
  zone([&] {
    ready();
    gcZonePosSet(12.0f, -3.0f, 40.0f, 1.0f);
    gcZoneProc();
    const std::string text = gcZonePingTime("1.2");
    EXPECT_EQ(text.rfind("Ver[1.2]( 12  -3  40)\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n 127.0.0.1:54230 snd"), std::string::npos) << text;
    EXPECT_NE(text.find(" OK[0/"), std::string::npos) << text;
    EXPECT_EQ(GcMainSys.sNetWorkDivision[0], 'Z');
    EXPECT_EQ(GcMainSys.sNetWorkDivision[4], 'G');
    EXPECT_EQ(std::string(GcMainSys.sNetWorkDivision + 1, 3), "230") << "the port's third to fifth digits";
    EXPECT_EQ(std::string(gcZonePingTime(nullptr)).rfind("net[", 0), 0u);
    gzZonePintPrintFlgSet(1);
    EXPECT_STREQ(gcZonePingTime("1.2"), "");
    gcZoneEnd();
    EXPECT_STREQ(gcZonePingTime("1.2"), "");
  });
}

}  // namespace
