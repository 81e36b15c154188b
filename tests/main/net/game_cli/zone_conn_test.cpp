// The zone connection's records and interface: opening and ending, the send queue's interval,
// keys, limits and cleared slots, the handler tables and their order, the flag letters, the
// getters, and the record without a server.
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_zone_records.h"
#include "tests/main/net/game_cli/zone_fixture.h"

namespace {

using zonetest::Record;
using zonetest::ZoneTest;

// The network clock at ms (milliseconds, modulo 2^32).
void clockAt(u32 ms) { ntTimeSet(ms / 1000, ms % 1000); }

struct ZoneConn : ZoneTest {};

TEST_F(ZoneConn, InitCreatesTheRecordAndEndClosesIt) {
  zone([&] {
    ASSERT_NE(pZoneSys, nullptr);
    ASSERT_EQ(pGlobalNowZone, &pZoneSys->ZoneTbl[0]);
    const GC_ZONE& r = z();
    EXPECT_EQ(pZoneSys->ZoneNum, 1u);
    EXPECT_EQ(r.step, 1);
    EXPECT_EQ(r.MyCnt, 1);
    // Ports are kept in network byte order, hence htons on the expected values.
    EXPECT_EQ(r.UniqueNo, zonetest::kUnique);
    EXPECT_EQ(r.ZoneIP, StrToIP("127.0.0.1"));
    EXPECT_EQ(r.ZonePort, htons(kServerPort));
    EXPECT_EQ(r.MyPort, htons(54090));
    EXPECT_EQ(r.Port, htons(54090)) << "the port the transport bound";
    // The first send interval is five times the packet interval: 5 * 100 = 500 ms.
    EXPECT_EQ(r.SendTimer, 5u * zonetest::kPacketCnt);
    EXPECT_EQ(std::memcmp(r.sPass, zonetest::kKey, 16), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(r.sAccunt), "Sample01");
    // Every command starts with a wait of 1000 ms, which the one-a-second test below depends on.
    for (u32 w : r.SendCommandWaitTime) ASSERT_EQ(w, 1000u);
    ASSERT_NE(r.pUdp, nullptr);
    EXPECT_EQ(r.pUdp->Use, 2);
    EXPECT_EQ(pUdpSys->countInUse, 1);
    // The log-in receivers are in table 2, none in table 1 (which holds only modules' handlers).
    for (unsigned c : {5u, 8u, 9u, 10u, 11u, 13u, 14u}) {
      EXPECT_NE(pZoneSys->pCommandRunTbl2[c], nullptr) << c;
      EXPECT_EQ(pZoneSys->pCommandRunTbl[c], nullptr) << c;
    }
    // The key never reaches the log; the opening's lines do.
    EXPECT_EQ(logged("gcZoneInit( Num=1 MyPort=54090 ZoneIP=127.0.0.1 ZonePort=54230 pName=Sample01 pcnt=100 )"), 1);
    EXPECT_EQ(logged("gcZoneCreate(0 Name Sample01 UniqueNo78 Port54090 Zone127.0.0.1(54230))"), 1);
    // Both spellings of the hex digits are searched for, since a dump could print either.
    EXPECT_EQ(log->lines().find("8c1ff4"), std::string::npos);
    EXPECT_EQ(log->lines().find("8C1FF4"), std::string::npos);

    // The first end returns 1 and clears both globals. From then on the calls below have no record
    // to work on, and each must answer with its neutral value (0, null or an empty string) instead
    // of following a null pointer.
    EXPECT_EQ(gcZoneEnd(), 1);
    EXPECT_EQ(pZoneSys, nullptr);
    EXPECT_EQ(pGlobalNowZone, nullptr);
    EXPECT_EQ(pUdpSys->countInUse, 0) << "the socket is closed";
    EXPECT_EQ(gcZoneEnd(), 0) << "nothing left to end";
    EXPECT_EQ(gcZoneFlg(), 0u);
    EXPECT_EQ(gcZoneSendQueSearch(GP_CLI_COMMAND_POS, 0, 0), nullptr);
    EXPECT_EQ(gcZoneRecvCallBack(GP_SERV_COMMAND_CHAR_PC, RecvMessage), 0);
    EXPECT_EQ(gcZoneProc(), 0);
    EXPECT_EQ(gcZoneOBLProc(), 0);
    EXPECT_STREQ(gcZoneNameGet(), "");
    EXPECT_EQ(gcZoneCharID(), nullptr);
  });
}

TEST_F(ZoneConn, ASecondInitEndsTheFirstConnectionAndNumIsAlwaysOne) {
  zone([&] {
    // The arguments repeat the values already in GcMainSys, so only Num differs from the fixture's
    // own opening.
    ASSERT_EQ(gcZoneInit(2, GcMainSys.MyZonePort, GcMainSys.ZoneIP, GcMainSys.ZonePort,
                         reinterpret_cast<const u8*>(GcMainSys.sAccunt), reinterpret_cast<const u8*>(GcMainSys.sPass), 100),
              1);
    // The count of two includes the line logged when the fixture opened the first connection.
    EXPECT_EQ(logged("gcZoneInit( Num=1 "), 2) << "Num 2 is taken as 1";
    EXPECT_EQ(pUdpSys->countInUse, 1) << "the first connection's socket was closed";
    EXPECT_EQ(z().step, 1);
  });
}

TEST_F(ZoneConn, InitWithoutTheTransportFailsAndReports) {
  // The false after the body leaves the opening to the body, which needs a state without a
  // connection.
  zone(
      [&] {
        // With the transport ended first, Init can get no socket. It returns 0 but leaves its
        // record behind, so a caller has to call gcZoneEnd after a failure too; that call still
        // finds something to end and returns 1.
        ntUdpEnd();
        EXPECT_EQ(gcZoneInit(1, htons(54090), StrToIP("127.0.0.1"), htons(kServerPort),
                             reinterpret_cast<const u8*>("Sample01"), zonetest::kKey, 100),
                  0);
        EXPECT_EQ(logged("gcZoneInit(1) ERR"), 1);
        EXPECT_EQ(pGlobalNowZone, &pZoneSys->ZoneTbl[0]) << "the partly set-up record stays until the end";
        EXPECT_EQ(gcZoneEnd(), 1);
      },
      false);
}

// Account and character names of 16 bytes or more end inside their fields, so that nothing
// read as a name runs on into the key that follows them.
TEST_F(ZoneConn, NamesEndInsideTheirFields) {
  zone(
      [&] {
        // These 24 letters are longer than a 16-byte field, which has room for 15 and the
        // terminator. The name is checked in the record, through the getter and in GcMainSys, as
        // each could be cut differently.
        const u8 longName[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
        ASSERT_EQ(gcZoneInit(1, htons(54090), StrToIP("127.0.0.1"), htons(kServerPort), longName, zonetest::kKey, 100), 1);
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(z().sName)), 15u);
        EXPECT_EQ(std::strlen(gcZoneNameGet()), 15u);
        EXPECT_EQ(std::strlen(GcMainSys.sName), 15u);
        // The account gets the same check with 20 letters, and a second Init is needed to carry it
        // into a new record.
        std::strcpy(GcMainSys.sAccunt, "ABCDEFGHIJKLMNOPQRST");
        ASSERT_EQ(gcZoneInit(1, htons(54090), StrToIP("127.0.0.1"), htons(kServerPort), longName, zonetest::kKey, 100), 1);
        EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(z().sAccunt)), 15u);
      },
      false);
}

// Requests of one command with the keys 0, 0: one a second, strictly; the clock's wrap changes
// nothing; a refusal records no time, a full queue does.
TEST_F(ZoneConn, OneRequestOfACommandASecondWithTheKeysZero) {
  // The elapsed time is an unsigned difference, so it survives the wrap: 0xFFFFFE00 is 512 below
  // 2^32, and 1001 ms later the clock reads 489, yet the difference is still 1001. The limit is
  // strict: 1000 ms is refused and 1001 is taken.
  struct Case {
    u32 first;   // clock of the first request (ms)
    u32 after;   // then this much later
    bool taken;
  } cases[] = {
      {500000, 0, false},       {500000, 999, false},      {500000, 1000, false},
      {500000, 1001, true},     {0xFFFFFE00u, 1000, false}, {0xFFFFFE00u, 1001, true},
      {0xFFFFFFFFu, 1001, true}, {0xFFFFFC18u, 999, false},
  };
  zone([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.first) + " + " + std::to_string(c.after));
      // Cleared so that the previous case cannot refuse this one's first request. Several cases
      // start at 500000, and without the reset the second of them would find no time elapsed. With
      // 0 stored, each starting clock is far more than 1000 ms away.
      z().SendCommandTime[GP_CLI_COMMAND_ACTION] = 0;
      clockAt(c.first);
      GP_GAME* a = gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0);
      ASSERT_NE(a, nullptr);
      // Search reserves a slot and Set completes it with its length. A slot that is never
      // completed stays marked as being filled.
      gcZoneSendQueSet(a, 8, 0);
      EXPECT_EQ(z().SendCommandTime[GP_CLI_COMMAND_ACTION], c.first);
      clockAt(c.first + c.after);
      GP_GAME* b = gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0);
      EXPECT_EQ(b != nullptr, c.taken);
      if (b) gcZoneSendQueSet(b, 8, 0);
      EXPECT_EQ(z().SendCommandTime[GP_CLI_COMMAND_ACTION], c.taken ? c.first + c.after : c.first)
          << "a refusal records no time";
    }
    // A request that passes the interval but finds the queue full has used its interval.
    z().SendQueSys.ReadNo = (z().SendQueSys.WriteNo + 1) % kGcZoneSendQueNum;  // full ring
    // DIG has not been asked for yet, so its interval is open and the null below can come only
    // from the full ring. The time is stored all the same, which shows that Search records it
    // before it looks for a slot.
    clockAt(900000);
    EXPECT_EQ(gcZoneSendQueSearch(GP_CLI_COMMAND_DIG, 0, 0), nullptr);
    EXPECT_EQ(z().SendCommandTime[GP_CLI_COMMAND_DIG], 900000u);
  });
}

TEST_F(ZoneConn, KeyedRequestsTakeOverTheWaitingOneAndAreNotThrottled) {
  zone([&] {
    clockAt(600000);
    // Equal, non-zero keys mark a request that replaces its waiting predecessor, so the server
    // gets the newest position and not a backlog.
    GP_GAME* a = gcZoneSendQueSearch(GP_CLI_COMMAND_POS, 7, 7);
    ASSERT_NE(a, nullptr);
    // The whole data area is filled, well beyond the 24 bytes sent, so that leftovers anywhere in
    // a reused slot would show up.
    std::memset(a->Data(), 0xEE, GP_GAME::kDataMax);
    gcZoneSendQueSet(a, 24, 0);
    // The clock has not moved since the first request, so an unkeyed one would be refused here.
    GP_GAME* b = gcZoneSendQueSearch(GP_CLI_COMMAND_POS, 7, 7);
    EXPECT_EQ(b, a) << "the waiting request of the same command and key";
    EXPECT_EQ(b->ID(), GP_CLI_COMMAND_POS);
    EXPECT_EQ(b->Size2(), 0u);
    EXPECT_EQ(b->SendCnt(), 0);
    for (unsigned i = 0; i < GP_GAME::kDataMax; ++i) ASSERT_EQ(b->Data()[i], 0) << "cleared beyond its header, byte " << i;
    gcZoneSendQueSet(b, 24, 0);
    // The same command under key 8 must not overwrite the request waiting under key 7.
    GP_GAME* c = gcZoneSendQueSearch(GP_CLI_COMMAND_POS, 8, 8);
    EXPECT_NE(c, a) << "another key, another slot";
    gcZoneSendQueSet(c, 24, 0);
    EXPECT_EQ(z().SendCommandTime[GP_CLI_COMMAND_POS], 0u) << "keyed requests record no time";
    // Both go out once each in the next datagram.
    const zonetest::ClientDatagram d = sendOne();
    int pos = 0;
    // The low nine bits of a sub-packet's first halfword are the command number; the seven above
    // them hold the length, so they are masked off before comparing.
    for (const auto& s : d.subs) pos += (le::load16(s.data()) & 0x1FF) == GP_CLI_COMMAND_POS;
    EXPECT_EQ(pos, 2);
  });
}

TEST_F(ZoneConn, CommandAndLengthLimits) {
  zone([&] {
    clockAt(700000);
    // BAZAAR_CLOSE is accepted and END is not, whatever the keys. 511, the largest number nine
    // bits can hold, is refused as well.
    EXPECT_NE(gcZoneSendQueSearch(GP_CLI_COMMAND_BAZAAR_CLOSE, 1, 1), nullptr);
    EXPECT_EQ(gcZoneSendQueSearch(GP_CLI_COMMAND_END, 1, 1), nullptr);
    EXPECT_EQ(gcZoneSendQueSearch(511, 0, 0), nullptr);
    EXPECT_NE(gcZoneSendQueSearch(3, 0, 0), nullptr) << "a number that names no command is still a command";
    // Size2 counts 4-byte words, rounded up, over size plus add: 5 bytes give 2, and 4 + 256 = 260
    // bytes give 65. 260 is the most that is taken, so 261 is refused, as is a sum of zero. 516
    // bytes would be 129 words, which seven bits would keep as 1, so the length has to be tested
    // before it is stored.
    struct Len {
      int size, add;
      char ok;
      unsigned size2;
    } lens[] = {{8, 0, 1, 2}, {5, 0, 1, 2}, {4, 256, 1, 65}, {4, 257, 0, 0}, {0, 0, 0, 0}, {8, -8, 0, 0}, {516, 0, 0, 0}};
    for (const Len& l : lens) {
      SCOPED_TRACE(std::to_string(l.size) + "+" + std::to_string(l.add));
      // The key 9, 9 avoids the one-second interval, so every length can be tried without moving
      // the clock.
      GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_DEBUG, 9, 9);
      ASSERT_NE(g, nullptr);
      EXPECT_EQ(gcZoneSendQueSet(g, l.size, l.add), l.ok);
      EXPECT_EQ(g->Size2(), l.size2) << "a refused length is never sent";
    }
    // A null from Search can be handed straight on to Set, which answers 0.
    EXPECT_EQ(gcZoneSendQueSet(nullptr, 8, 0), 0);
  });
}

TEST_F(ZoneConn, HandlerRegistrationLimitsAndReplacement) {
  zone([&] {
    // The lambdas capture nothing, so they convert to the plain function pointers the tables
    // store. The unary plus further down forces that conversion for the comparison.
    auto h1 = [](GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) -> char { return 1; };
    auto h2 = [](GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) -> char { return 0; };
    EXPECT_EQ(gcZoneRecvCallBack(GP_SERV_COMMAND_REQLOGOUTINFO, h1), 1);
    EXPECT_EQ(gcZoneRecvCallBack(GP_SERV_COMMAND_END, h1), 0);
    EXPECT_EQ(gcZoneRecvCallBack2(GP_SERV_COMMAND_END, h1), 0);
    EXPECT_EQ(gcZoneRecvCallBack(4, h1), 1) << "numbers that name no command are accepted";
    EXPECT_EQ(gcZoneRecvCallBack(GP_SERV_COMMAND_REQLOGOUTINFO, h2), 1);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_REQLOGOUTINFO], +h2) << "the later registration";
    // Registering null is how a handler is removed, and it counts as a success.
    EXPECT_EQ(gcZoneRecvCallBack(GP_SERV_COMMAND_REQLOGOUTINFO, nullptr), 1);
    EXPECT_EQ(pZoneSys->pCommandRunTbl[GP_SERV_COMMAND_REQLOGOUTINFO], nullptr);
  });
}

// The handlers are captureless lambdas and cannot reach a local list, so the calls are gathered in
// a function static. It outlives a test, so the test clears it before use.
std::vector<std::string>& calls() {
  static std::vector<std::string> c;
  return c;
}

// Table 2 first, then table 1; table 1 held back from a platform-return log-in until its scene
// has run; commands of 272 and more reach neither; a sub-packet no handler takes is counted.
TEST_F(ZoneConn, DispatchRunsTableTwoThenTableOneUnlessHeldBack) {
  zone([&] {
    calls().clear();
    // Each handler notes the number of its table, so the list shows both which tables ran and in
    // what order.
    gcZoneRecvCallBack2(GP_SERV_COMMAND_WEATHER, [](GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) -> char {
      calls().push_back("2");
      return 1;
    });
    gcZoneRecvCallBack(GP_SERV_COMMAND_WEATHER, [](GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) -> char {
      calls().push_back("1");
      return 1;
    });
    logIn(zonetest::loginRecord(zonetest::kUnique, 0x401, 3));  // back from the platform
    // The mask picks out 0x0200, flag 1, and 0x0001, flag G.
    EXPECT_EQ(gcZoneFlg() & 0x0201, 0x0200u) << "flag 1 and not G";
    const Record weather(GP_SERV_COMMAND_WEATHER, 12);
    // The counter rises with each datagram and its sub-packet, because after the log-in a repeated
    // or older one would be dropped before dispatch.
    EXPECT_EQ(receive(2, {weather.as(2)}), 1);
    EXPECT_EQ(calls(), std::vector<std::string>{"2"}) << "table 1 is held back";
    gcZoneFlgOrSet(0x0400);  // the return scene has run
    // With 0x0400 set the same record reaches both tables, and table 2's entry comes first.
    EXPECT_EQ(receive(3, {weather.as(3)}), 1);
    EXPECT_EQ(calls(), (std::vector<std::string>{"2", "2", "1"}));
    // Read as a baseline, since earlier datagrams may already have counted here.
    const u32 unhandled = z().RecvErrCountTbl[5];
    // END is beyond the range that is dispatched, and MUSIC has no handler in this test. Each adds
    // one to the count, but the datagram itself is still accepted.
    EXPECT_EQ(receive(4, {Record(GP_SERV_COMMAND_END, 8).as(4), Record(GP_SERV_COMMAND_MUSIC, 8).as(4)}), 1);
    EXPECT_EQ(z().RecvErrCountTbl[5], unhandled + 2);
    EXPECT_EQ(calls().size(), 3u);
  });
}

// The letter is the first set bit among G L O E T S C Y R 1 2 3 4; the item bits have none.
TEST_F(ZoneConn, FlagLettersInTheirOrder) {
  // Combined bits show the precedence: 0x0101 holds G and R and gives G, and 0x0044 holds O and C
  // and gives O. 0x1800 has only item bits, so the place stays blank.
  struct Case {
    u32 flags;
    char letter;
  } cases[] = {{0x0101, 'G'}, {0x0100, 'R'}, {0x0800, ' '}, {0x1800, ' '}, {0x0006, 'L'}, {0x0044, 'O'},
               {0x0040, 'C'}, {0x0080, 'Y'}, {0x0200, '1'}, {0x0600, '1'}, {0x0400, '2'}, {0x6000, '3'},
               {0x4000, '4'}, {0x0020, 'S'}, {0x0018, 'E'}, {0x0010, 'T'}};
  zone([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.flags);
      // OrSet only adds bits, so without this clear the letter of an earlier case could win over
      // the one being tested.
      EXPECT_EQ(gcZoneFlgClear(~0u), 1);
      EXPECT_EQ(GcMainSys.sNetWorkDivision[4], ' ') << "no lettered bit";
      EXPECT_EQ(gcZoneFlgOrSet(c.flags), 1);
      EXPECT_EQ(gcZoneFlg(), c.flags);
      EXPECT_EQ(GcMainSys.sNetWorkDivision[4], c.letter);
    }
    gcZoneFlgClear(~0u);
    // 0x0005 is G and O together. Once G is cleared, O is the first bit left and its letter must
    // appear without another OrSet.
    gcZoneFlgOrSet(0x0005);
    gcZoneFlgClear(0x0001);
    EXPECT_EQ(GcMainSys.sNetWorkDivision[4], 'O') << "a clear refreshes the letter";
  });
}

TEST_F(ZoneConn, GettersOnTheCurrentRecord) {
  zone([&] {
    logIn(zonetest::loginRecord(0x1234, 0x155));
    CHAR_ID* a = gcZoneCharID();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GuideNo, 0x155u);
    EXPECT_EQ(a->UniqueNo, 0x1234u);
    // The record is changed behind the pointer already held, and the next call refills the same
    // CHAR_ID. A caller who needs the old values has to copy them, because a->UniqueNo changes
    // too.
    z().UniqueNo = 0x99;
    CHAR_ID* b = gcZoneCharID();
    EXPECT_EQ(b, a) << "one record refilled";
    EXPECT_EQ(a->UniqueNo, 0x99u);
    EXPECT_EQ(gcZoneActIndex(), 0x155);
    EXPECT_STREQ(gcZoneNameGet(), "Kai");
    // 32 bytes hold 256 zones, one bit each. 0x02 in byte 1 is zone 1 * 8 + 1 = 9, and the
    // neighbours 8 and 10 would show a bit taken from the wrong place.
    std::memset(z().EnterZoneTbl, 0, 32);
    z().EnterZoneTbl[1] = 0x02;
    EXPECT_EQ(gcZoneEnterCheck(9), 1) << "bit 1 of byte 1";
    EXPECT_EQ(gcZoneEnterCheck(8), 0);
    EXPECT_EQ(gcZoneEnterCheck(10), 0);
    // The getter hands out the live table, not a copy, so later entries are seen through it.
    EXPECT_EQ(gcZoneEnterGet(), z().EnterZoneTbl);
    EXPECT_EQ(gcZonePosSet(1.0f, 2.0f, 3.0f, 0.5f), 1);
    EXPECT_EQ(z().vPos[3], 0.5f);
    EXPECT_EQ(gzZonePintPrintFlgSet(1), 1);
    EXPECT_EQ(z().PingNoPrintFlg, 1);
    // The time played is the stored total plus the seconds since the log-in: 1000 + 25 = 1025.
    z().PlaySys.PlayTime = 1000;
    z().PlaySys.LoginTime = ntGameTimeGet() - 25;
    u32 played = 0;
    EXPECT_EQ(gcZonePlayTimeGet(&played), 1);
    EXPECT_EQ(played, 1025u);
    // The coordinates all differ, so a mix-up in the order of the arguments would show; ChangeZ
    // comes from the fifth.
    EXPECT_EQ(gcZoneChangeStateSet(231, 2, 1.5f, 0.0f, -2.5f, 3.0f), 1);
    EXPECT_EQ(z().ChangeZoneNo, 231u);
    EXPECT_EQ(z().ChangeZ, -2.5f);
    SAVE_CONF* conf = nullptr;
    EXPECT_EQ(gcConfGet(&conf), 1);
    EXPECT_EQ(conf, &z().ConfSys.ConfData) << "the configuration kept in the zone record";
  });
}

TEST_F(ZoneConn, ARecordWithoutAServerHandsItsRequestsOut) {
  zone(
      [&] {
        // A ring of three holds two requests, because one slot stays empty to tell a full ring
        // from an empty one.
        gcZoneSendQueOpen(3);
        ASSERT_NE(pGlobalNowZone, nullptr);
        EXPECT_EQ(pGlobalNowZone->pUdp, nullptr);
        EXPECT_EQ(gcZoneFlgOrSet(0x01), 1);
        GP_GAME* a = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0);
        ASSERT_NE(a, nullptr);
        gcZoneSendQueSet(a, 12, 0);
        GP_GAME* b = gcZoneSendQueSearch(GP_CLI_COMMAND_CHARREQ, 1, 1);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(gcZoneSendQueSearch(GP_CLI_COMMAND_DIG, 1, 1), nullptr) << "three slots hold two requests";
        std::vector<unsigned> out;
        // The second request has been reserved but not completed, so the flush stops in front of
        // it and returns 1, the number handed out. The callback is a plain function pointer, so
        // the vector travels through the void pointer.
        EXPECT_EQ(gcZoneSendQueFlush([](const GP_GAME& g, void* u) { static_cast<std::vector<unsigned>*>(u)->push_back(g.ID()); },
                                     &out),
                  1)
            << "up to the request still being filled";
        // Completing the request releases it. The second flush hands out just this one, since the
        // first is already gone, and the vector shows the order of both.
        gcZoneSendQueSet(b, 8, 0);
        EXPECT_EQ(gcZoneSendQueFlush([](const GP_GAME& g, void* u) { static_cast<std::vector<unsigned>*>(u)->push_back(g.ID()); },
                                     &out),
                  1);
        EXPECT_EQ(out, (std::vector<unsigned>{GP_CLI_COMMAND_EVENTEND, GP_CLI_COMMAND_CHARREQ}));
        EXPECT_EQ(gcZoneProc(), 1) << "nothing to exchange";
        gcZoneSendQueClose();
        EXPECT_EQ(pZoneSys, nullptr);
        // With a connection the record without a server is not made, and Close leaves the
        // connection alone.
        ASSERT_EQ(gcZoneInit(1, GcMainSys.MyZonePort, GcMainSys.ZoneIP, GcMainSys.ZonePort,
                             reinterpret_cast<const u8*>(GcMainSys.sAccunt), reinterpret_cast<const u8*>(GcMainSys.sPass), 100),
                  1);
        // Kept so that the checks below can tell the same record from a new one made in its place.
        GC_ZONE* connected = pGlobalNowZone;
        gcZoneSendQueOpen(4);
        gcZoneSendQueClose();
        EXPECT_EQ(pGlobalNowZone, connected);
        EXPECT_NE(connected->pUdp, nullptr);
        // A connected record answers 0 here, even with no callback given.
        EXPECT_EQ(gcZoneSendQueFlush(nullptr, nullptr), 0);
      },
      false);
}

}  // namespace
