// The zone log-in, log-out and zone change: the log-in request's fields, check byte and ticket,
// the log-in record's fields and states, its refusals, the log-out states, the zone change and
// the other requests, the server messages' keys and the character consistency check.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "main/net/game_cli/gc_modules.h"
#include "tests/main/faq/error_ring.h"
#include "tests/main/net/game_cli/zone_fixture.h"

namespace {

using zonetest::Bytes;
using zonetest::ClientDatagram;
using zonetest::Record;
using zonetest::takeSent;
using zonetest::ZoneTest;

// Runs each scenario inside zone(), feeds the session hand-built server records and checks what it
// stores and what it sends. Records are built field by field at byte offsets, go in through
// logIn() or receive() under rising datagram numbers, and come back out as the client's next
// datagram from sendOne(), which the tests search by command. The log-in record takes datagram
// number 1, so later server traffic in a test starts at 2. Checks after a send see state the send
// itself may have changed, so the order of receive, flag checks and sendOne() matters.
std::string hexOf(const u8* b, int n) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

struct ZoneLogin : ZoneTest {
  // The one request of the command in the next datagram (failing the test when it is not there).
  Bytes request(unsigned command) {
    // Each call takes a whole new datagram, so two requests expected in the same datagram must be
    // read from one sendOne() result and not through two calls here.
    const ClientDatagram d = sendOne();
    const Bytes* r = d.find(command);
    EXPECT_NE(r, nullptr) << "request " << command;
    // The result is a copy because the found bytes belong to the local datagram, which ends with
    // this call.
    return r ? *r : Bytes(64, 0);
  }
  static int count(const ClientDatagram& d, unsigned command) {
    int n = 0;
    // The command is the low nine bits of the sub-packet's first little-endian word. The mask
    // drops the upper seven bits, so equal commands match whatever those bits hold; each match
    // adds 1.
    for (const Bytes& s : d.subs) n += (le::load16(s.data()) & 0x1FF) == command;
    return n;
  }
};

// The log-in request: UniqueNo (the debug one first), the start-up name, the account, the
// ticket MD5(account 15 bytes, key 16 bytes), version, platform, language, the information
// record's word, the check byte over bytes 8 to 91; the fields it does not write are 0. It is
// rewritten every step and goes out once a datagram.
TEST_F(ZoneLogin, TheLogInRequest) {
  zone([&] {
    std::strcpy(Debug.sName, "Starter");
    GcZoneHooks h = gcZoneGetHooks();
    h.VmInfoRead = [](int n) -> char* {
      // Static storage keeps the bytes valid after the hook returns its pointer. They are
      // little-endian: 0x34, 0x12 reads as 0x1234 and 0x78, 0x56 as 0x5678.
      static char record0[2] = {0x34, 0x12};
      static char record2[4] = {0x78, 0x56, 0, 0};
      return n == 0 ? record0 : n == 2 ? record2 : nullptr;
    };
    gcZoneSetHooks(h);
    // Two steps before a single send: if the second step queued another request instead of
    // rewriting the waiting one, the count below would be 2.
    StepCalc(&z());
    StepCalc(&z());
    const ClientDatagram d = sendOne();
    EXPECT_EQ(d.flag, 0) << "plain";
    EXPECT_EQ(count(d, GP_CLI_COMMAND_LOGIN), 1) << "one request, rewritten";
    const Bytes r = *d.find(GP_CLI_COMMAND_LOGIN);
    // The size is asserted, not just expected, because the reads below go up to byte 91.
    ASSERT_EQ(r.size(), 92u);
    EXPECT_EQ(le::load32(r.data() + 12), zonetest::kUnique);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 34)), "Starter");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 49)), "Sample01");
    EXPECT_EQ(hexOf(r.data() + 64, 16), "c058a548510118d77b147da709df628c");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.data() + 84)), "PS2");
    EXPECT_EQ(le::load16(r.data() + 90), 0x5678) << "record 2's word replaces record 0's";
    for (int i : {5, 6, 7, 8, 9, 10, 11, 16, 33}) EXPECT_EQ(r[i], 0) << "unwritten byte " << i;
    // The sum is kept wide and cut to its low byte for the comparison: a sum of 0x1234 would give
    // a check byte of 0x34. Starting at byte 8 keeps the check byte at 4 out of its own sum.
    unsigned sum = 0;
    for (int i = 8; i < 92; ++i) sum += r[i];
    EXPECT_EQ(r[4], static_cast<u8>(sum)) << "bytes 4 to 7 are left out";
    EXPECT_STREQ(reinterpret_cast<const char*>(z().sName), "Starter");
    EXPECT_EQ(logged("<<< LOG_IN"), 0) << "progress texts are dropped";
    // The debug unique number, and the information records' marks.
    Debug.GlobalUniqueNo = 0x777;
    // The pointer value -2 is a marker, not an address, and must not be dereferenced. Its low 16
    // bits, 0xFFFE, are what the request carries; a null for every record gives 0xFFFF instead.
    h.VmInfoRead = [](int n) -> char* { return n == 0 ? reinterpret_cast<char*>(-2) : nullptr; };
    // h is a local copy of the hooks, so a changed member takes effect only once the set is
    // installed again. The StepCalc that follows rewrites the request with the new values.
    gcZoneSetHooks(h);
    StepCalc(&z());
    const Bytes r2 = request(GP_CLI_COMMAND_LOGIN);
    EXPECT_EQ(le::load32(r2.data() + 12), 0x777u);
    EXPECT_EQ(le::load16(r2.data() + 90), 0xFFFE) << "record 0 not in use";
    h.VmInfoRead = [](int) -> char* { return nullptr; };
    gcZoneSetHooks(h);
    StepCalc(&z());
    EXPECT_EQ(le::load16(request(GP_CLI_COMMAND_LOGIN).data() + 90), 0xFFFF) << "no data";
    // The ticket's key is not in the log.
    EXPECT_EQ(log->lines().find("c058a5"), std::string::npos);
  });
}

// The log-in record's fields, by the protocol's offsets, into the zone record; the clocks set;
// the exchange's counters reset; the information record marks {state, 3} and {state, 4}.
TEST_F(ZoneLogin, TheLogInRecordFillsTheZoneRecord) {
  zone([&] {
    Record r = zonetest::loginRecord(0x1020, 0x123, 2);
    // Byte 11 is the heading in 256ths of a turn: 64 / 256 * 2 pi = 1.5707963.
    r.u8at(10, 0x1F).u8at(11, 64).f32at(12, 1.5f).f32at(16, -2.0f).f32at(20, 300.25f);
    r.u32at(24, 0x1FFF | (1u << 13) | (1u << 15) | (1u << 16));   // MovTime, RunMode, GroundFlag, KingFlag
    r.u8at(28, 200).u8at(29, 7).u8at(30, 90).u8at(31, 3);
    // Neighbouring bit fields get different values so that a wrong shift or width shows: MonStat 2
    // from bit 3, Ploover_Index 5 from bit 5, GraphSize 3 from bit 9 and GmLevel 6 from bit 24.
    r.u32at(32, 1u | (2u << 3) | (5u << 5) | (3u << 9) | (1u << 15) | (6u << 24) | (1u << 27) | (1u << 31));
    r.u32at(36, 0x10u | (0x20u << 8) | (0x30u << 16) | (1u << 25) | (1u << 29) | (1u << 31));
    r.u32at(40, (1u << 4) | (1u << 6));
    r.u32at(44, 0xB7).u32at(48, 0x100E6).u16at(64, 11).u16at(66, 4);
    // Nine words fill bytes 68 to 85 and five more bytes 86 to 95. Checking just the last of each,
    // 0x1008 at byte 84 and 104 at byte 94, also proves the start and the stride of the tables.
    for (int i = 0; i < 9; ++i) r.u16at(68 + 2 * i, static_cast<u16>(0x1000 + i));
    for (int i = 0; i < 5; ++i) r.u16at(86 + 2 * i, static_cast<u16>(100 + i));
    r.u16at(96, 2).u16at(98, 3).u16at(100, 4).u16at(102, 5).u16at(104, 6).u16at(106, 7);
    r.u32at(108, 1000).u32at(112, 2000).u16at(116, 30).u16at(118, 40).u32at(120, 50).u32at(124, 60);
    r.text(132, "Kai_________LONG");  // 16 bytes: the 16th is cut
    r.u32at(160, 36000).u32at(164, static_cast<u32>(-3)).u8at(168, 0xFF).u8at(169, 2).u16at(170, 9).u16at(172, 77);
    // Byte 175 has two bits set while PufZoneFlag is expected to be 1, so the flag is not a copy
    // of the whole byte.
    r.u8at(174, 0xA5).u8at(175, 0x03);
    // 0xFFFE at byte 218 must come back as -2 in bp_adj[0]: the adjustments are signed 16-bit
    // values, unlike the plain number 33 at byte 204.
    r.u16at(176, 0x0102).u8at(180, 9).u32at(184, 0xFFFF).u8at(188, 75).u16at(204, 33).u16at(218, 0xFFFE);
    r.u32at(232, 1234).u8at(240, 1);
    // The configuration is packed by bits: 0x01 | 2 << 3 | 5 << 5 is 0xB1, read back as InviteFlg
    // 1, Language 2 and GmLevel 5; the next byte, 0x98, holds filter level 3 and, in its top bit,
    // AutoPartyFlg.
    r.u8at(244, 0x01 | (2u << 3) | (5u << 5)).u8at(245, (3u << 3) | 0x80).u8at(246, 4).u32at(248, 0x08).u32at(252, 9);
    r.u16at(256, 5000).u16at(258, 1000);
    // Stale values are planted first, because a reset to 0 could not be told from a field that was
    // 0 all along.
    z().IsNetworkUnreach = 1;
    z().CurrentNetIoTime = 500;
    logIn(r);
    const GC_ZONE& g = z();
    EXPECT_EQ(g.UniqueNo, 0x1020u);
    EXPECT_EQ(g.ActIndex, 0x123);
    EXPECT_EQ(g.vPos[0], 1.5f);
    EXPECT_EQ(g.vPos[1], -2.0f);
    EXPECT_EQ(g.vPos[2], 300.25f);
    EXPECT_EQ(g.vPos[3], 1.0f);
    // The back-up position keeps the heading in its fourth component, where vPos holds a constant
    // 1. gcZoneBackUpPos depends on this difference.
    EXPECT_NEAR(g.vPosBack[3], 1.5707963f, 1e-6) << "64 steps of 256 are a quarter turn";
    EXPECT_EQ(g.vDir[0], 0.0f);
    EXPECT_EQ(g.vDir[1], g.vPosBack[3]);
    EXPECT_EQ(g.vDir[3], 1.0f);
    EXPECT_EQ(g.MovTime, 0x1FFF);
    EXPECT_EQ(g.RunMode, 1);
    EXPECT_EQ(g.TargetMode, 0);
    EXPECT_EQ(g.GroundFlag, 1);
    EXPECT_EQ(g.Speed, 200);
    EXPECT_EQ(g.SpeedBase, 7);
    EXPECT_EQ(g.HpMax, 90);
    EXPECT_EQ(g.server_status, 3);
    EXPECT_EQ(g.MonsterFlag, 1);
    EXPECT_EQ(g.MonStat, 2);
    EXPECT_EQ(g.Ploover_Index, 5);
    EXPECT_EQ(g.GraphSize, 3);
    EXPECT_EQ(g.Gender, 1);
    EXPECT_EQ(g.GmLevel, 6);
    EXPECT_EQ(g.HackmoveFlag, 1);
    EXPECT_EQ(g.BazaarFlag, 1);
    EXPECT_EQ(g.HideFlag, 0);
    EXPECT_EQ(g.r, 0x10);
    EXPECT_EQ(g.g, 0x20);
    EXPECT_EQ(g.b, 0x30);
    EXPECT_EQ(g.ShadowFlag, 1);
    EXPECT_EQ(g.NamedFlag, 1);
    EXPECT_EQ(g.AutoPartyFlag, 1);
    EXPECT_EQ(g.SingleFlag, 0);
    EXPECT_EQ(g.MotStopFlag, 1);
    EXPECT_EQ(g.CliPriorityFlag, 0);
    EXPECT_EQ(g.NpcPetFlag, 0) << "not taken from the log-in";
    EXPECT_EQ(g.BtTargetID, 0xB7u);
    EXPECT_EQ(g.ZoneNo, 0x100E6u);
    EXPECT_EQ(g.EventNo, 11);
    EXPECT_EQ(g.MapNumber, 4);
    EXPECT_EQ(g.GrapIDTbl[8], 0x1008);
    EXPECT_EQ(g.MusicNum[4], 104);
    EXPECT_EQ(g.SubMapNumber, 2);
    EXPECT_EQ(g.EventMode, 5);
    EXPECT_EQ(g.WeatherNumber2, 7);
    EXPECT_EQ(g.WeatherTime2, 2000u);
    EXPECT_EQ(g.WeatherOffsetTime2, 40);
    EXPECT_EQ(g.ShipEnd, 60u);
    EXPECT_STREQ(reinterpret_cast<const char*>(g.sName), "Kai_________LON");
    EXPECT_STREQ(GcMainSys.sName, "Kai_________LON");
    // No line above writes this value, so it comes from what loginRecord() fills in by default.
    EXPECT_EQ(g.certificate[0], 0x11223344);
    EXPECT_EQ(g.DeadCounter, -3);
    EXPECT_EQ(g.MyRoomFlag, 1) << "bit 0 only";
    EXPECT_EQ(g.WGMLevel, 2);
    EXPECT_EQ(g.MyroomMapNumber, 9);
    EXPECT_EQ(g.SendCount, 77);
    EXPECT_EQ(g.MyRoomExitBit, 0xA5);
    EXPECT_EQ(g.PufZoneFlag, 1);
    const GP_MYROOM_ROZEVA& room = g.GcMyroom.Radoze;
    EXPECT_EQ(room.mon_no, 0x0102);
    EXPECT_EQ(room.mjob_no, 9);
    EXPECT_EQ(room.get_job_flag, 0xFFFFu);
    EXPECT_EQ(room.job_lev[0], 75);
    EXPECT_EQ(room.bp_base[0], 33);
    EXPECT_EQ(room.bp_adj[0], -2);
    EXPECT_EQ(room.hpmax, 1234);
    EXPECT_EQ(room.sjobflg, 1);
    const SAVE_CONF& conf = g.ConfSys.ConfData;
    EXPECT_EQ(conf.InviteFlg(), 1);
    EXPECT_EQ(conf.Language(), 2);
    EXPECT_EQ(conf.GmLevel(), 5);
    EXPECT_EQ(conf.SysMesFilterLevel(), 3);
    EXPECT_EQ(conf.AutoPartyFlg(), 1);
    EXPECT_EQ(conf.JailNo(), 4);
    EXPECT_EQ(conf.MassageFilter(), 0x08u);
    EXPECT_EQ(conf.MassageFilter2(), 9u);
    EXPECT_EQ(g.UpperNetworkMark, 5000);
    EXPECT_EQ(g.LowerNetworkMark, 1000);
    EXPECT_EQ(g.IsNetworkUnreach, 0);
    EXPECT_EQ(g.CurrentNetIoTime, 0u);
    EXPECT_EQ(g.YouCnt, 1) << "reset, then the datagram's own";
    EXPECT_EQ(ntTimeGetSec(), 1000u) << "the server's clock";
    EXPECT_EQ(g.PlaySys.PlayTime, 36000u);
    EXPECT_EQ(g.PlaySys.LoginTime, 5000u) << "the game clock";
    // The first number of each pair is the log-in record's state, here 2. The second is 3 for the
    // record's arrival, then 4 when it is taken; the refusal test gets 5 in place of 4.
    EXPECT_EQ(infoMarks(), (std::vector<std::pair<u8, u8>>{{2, 3}, {2, 4}}));
    EXPECT_EQ(logged(">>> LOG_ON"), 0);
  });
}

// The log-in state's flags; the platform and job-change returns hold table 1 back.
TEST_F(ZoneLogin, LogInStatesSetTheirFlags) {
  // States 3, 4 and 5 leave bit 0x0001 clear. The unknown state 99 gives the same flags as state
  // 0, so an unexpected value ends as a plain log-in.
  struct Case {
    u32 state;
    u32 flags;
  } cases[] = {{0, 0x0001}, {1, 0x0101}, {2, 0x0001}, {3, 0x0200}, {4, 0x2100}, {5, 0x0300}, {6, 0x0001}, {99, 0x0001}};
  for (const Case& c : cases) {
    // Every state needs its own zone() run, since a session that has logged in refuses a further
    // log-in record.
    zone([&] {
      SCOPED_TRACE(c.state);
      logIn(zonetest::loginRecord(zonetest::kUnique, 0x401, c.state));
      EXPECT_EQ(gcZoneFlg(), c.flags);
    });
  }
}

// A second log-in record is refused and changes nothing; an actor index beyond the character
// table is refused whole and the log-in goes on.
TEST_F(ZoneLogin, LogInRecordsThatAreRefused) {
  zone([&] {
    ASSERT_TRUE(zonetest::inject(zonetest::serverDatagram(1, 0, {zonetest::loginRecord(5, 1792).as(1)})));
    // RecvProc still returns 1: the datagram is accepted although the record inside it is refused,
    // and step stays at 1, so a later log-in can succeed.
    EXPECT_EQ(RecvProc(&z()), 1);
    EXPECT_EQ(z().step, 1) << "index 1792 is past the table";
    EXPECT_EQ(gcZoneFlg(), 0u);
    EXPECT_EQ(infoMarks(), (std::vector<std::pair<u8, u8>>{{2, 3}, {2, 5}}));
    infoMarks().clear();
    // Index 1791 is the highest one accepted, against the refused 1792. The datagram number is 2
    // because the refused record used up number 1.
    logIn(zonetest::loginRecord(6, 1791), 2);
    EXPECT_EQ(z().ActIndex, 1791);
    infoMarks().clear();
    // This record carries state 1 on purpose. Had it been applied, the flags would read 0x0101 and
    // not the 0x0001 left by the first log-in.
    EXPECT_EQ(receive(3, {zonetest::loginRecord(7, 12, 1).as(3)}), 1);
    EXPECT_EQ(z().UniqueNo, 6u) << "the first log-in's data stays";
    EXPECT_EQ(z().ActIndex, 1791);
    EXPECT_EQ(gcZoneFlg(), 0x0001u);
    EXPECT_EQ(infoMarks(), (std::vector<std::pair<u8, u8>>{{1, 3}, {1, 5}}));
  });
}

// The levels that start it send the GM command line "erron" (the GM request, its text from
// byte 4 with its end, 12 bytes in all); the others send no GM request.
TEST_F(ZoneLogin, GmLevelsThatStartTheErrorDisplay) {
  // The values include both sides of each boundary: 3 is off and 4 on, 7 is off between 6 and 8,
  // and 200 shows that high levels have no upper limit.
  for (u8 level : {0, 1, 2, 3, 4, 5, 6, 7, 8, 200}) {
    zone([&] {
      SCOPED_TRACE(static_cast<int>(level));
      Record r = zonetest::loginRecord();
      r.u8at(169, level);
      logIn(r);
      const bool on = !(level <= 3 || level == 7);
      const ClientDatagram d = sendOne();
      const Bytes* gm = d.find(GP_CLI_COMMAND_GM);
      ASSERT_EQ(gm != nullptr, on);
      if (on) {
        // Five letters, the terminator and two padding zeros make 8 bytes; with the 4 bytes before
        // the text the request comes to 12.
        EXPECT_EQ(Bytes(gm->begin() + 4, gm->end()), (Bytes{'e', 'r', 'r', 'o', 'n', 0, 0, 0}));
      }
    });
  }
}

// The server's log-out reply by state: the flags, the closing request, the next server.
TEST_F(ZoneLogin, LogOutRepliesByState) {
  struct Case {
    u32 state;
    u32 flags;  // added to G
    bool netEnd;
    bool timeOut;
  } cases[] = {
      {1, 0x04, true, false},  {2, 0x44, true, false},  {3, 0x44, true, false}, {4, 0x00, false, false},
      {5, 0x44, true, false},  {8, 0x10, true, true},   {9, 0x44, true, false}, {0, 0x44, true, false},
      {42, 0x44, true, false},
  };
  for (const Case& c : cases) {
    zone([&] {
      SCOPED_TRACE(c.state);
      logIn();
      // Only state 4 keeps these two flags set before the reply. As it is then expected to leave
      // just 0x01, the case proves that this reply removes them; the other states start without
      // them and show what their reply adds.
      gcZoneFlgOrSet(GC_ZONE_FLG_C | GC_ZONE_FLG_O);
      if (c.state != 4) gcZoneFlgClear(GC_ZONE_FLG_C | GC_ZONE_FLG_O);
      Record r(GP_SERV_COMMAND_LOGOUT, 28);
      // The port word has a bit set above its low 16: 0x10000 | 54300 is 119836, and only 54300
      // may reach ZonePort, which is held in network byte order.
      r.u32at(4, c.state).u32at(8, StrToIP("127.0.0.9")).u32at(12, 0x10000 | 54300);
      EXPECT_EQ(receive(2, {r.as(2)}), 1);
      // The exact flags must be compared before sendOne(), because the send itself can set a
      // further flag, which is checked separately after it.
      EXPECT_EQ(gcZoneFlg(), 0x01u | c.flags);
      EXPECT_EQ(faqtest::reported(4001), c.timeOut);
      const ClientDatagram d = sendOne();
      EXPECT_EQ(d.has(GP_CLI_COMMAND_NETEND), c.netEnd);
      if (const Bytes* e = d.find(GP_CLI_COMMAND_NETEND)) {
        EXPECT_EQ(e->size(), 8u);
      }
      EXPECT_EQ((gcZoneFlg() & GC_ZONE_FLG_E) != 0, (c.flags & GC_ZONE_FLG_O) != 0) << "E at the first send after O";
      // States 4 and 8 send no closing request and must also ignore the address in the reply, so
      // the current server stays.
      if (c.netEnd) {
        EXPECT_EQ(GcMainSys.ZoneIP, StrToIP("127.0.0.9"));
        EXPECT_EQ(GcMainSys.ZonePort, htons(54300)) << "the low 16 bits";
      } else {
        EXPECT_EQ(GcMainSys.ZoneIP, StrToIP("127.0.0.1"));
      }
    });
  }
}

TEST_F(ZoneLogin, ALogOutReplyWithoutAnAddressKeepsTheServer) {
  zone([&] {
    logIn();
    Record r(GP_SERV_COMMAND_LOGOUT, 28);
    // State 2 would move the client to the server named in the reply, but here the address and
    // port fields are not filled in, and neither ZoneIP nor ZonePort may be overwritten.
    r.u32at(4, 2);
    EXPECT_EQ(receive(2, {r.as(2)}), 1);
    EXPECT_EQ(GcMainSys.ZoneIP, StrToIP("127.0.0.1"));
    EXPECT_EQ(GcMainSys.ZonePort, htons(kServerPort));
  });
}

// Log-out and zone change share one request (keys 1, 1): the latest goes out, the rest of a
// plain log-out is 0, positions in thousandths truncated toward zero.
TEST_F(ZoneLogin, LogOutAndZoneChangeRequests) {
  zone([&] {
    logIn();
    EXPECT_EQ(gcZoneLogOut(), 1);
    EXPECT_TRUE(gcZoneFlg() & GC_ZONE_FLG_L);
    Bytes r = request(GP_CLI_COMMAND_LOGOUT);
    ASSERT_EQ(r.size(), 28u);
    // Byte 24 tells the two uses of the request apart: 1 for a plain log-out, 2 for a zone change.
    EXPECT_EQ(le::load16(r.data() + 24), 1);
    for (int i = 4; i < 24; ++i) EXPECT_EQ(r[i], 0) << i;
    // In the first case 1.9999 * 1000 = 1999.9 becomes 1999, 0.0004 becomes 0, and a heading of pi
    // is 128 steps of 256, which reads as -128 in a signed byte. The second case covers values no
    // s32 can hold: they stop at its limits and NAN gives 0. A bare float-to-integer cast would be
    // undefined there.
    struct Case {
      float x, y, z, dir;
      s32 nx, ny, nz;
      s8 ndir;
    } cases[] = {{1.9999f, -1.9999f, 0.0004f, 3.14159265f, 1999, -1999, 0, -128},
                 {1e12f, -1e12f, NAN, 0.0f, 2147483647, -2147483647 - 1, 0, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.x);
      // The target is stored first and put into the request by gcZoneChangeSet(); the log-out
      // between them is there to be replaced.
      gcZoneChangeStateSet(240, 3, c.x, c.y, c.z, c.dir);
      EXPECT_EQ(gcZoneLogOut(), 1);
      EXPECT_EQ(gcZoneChangeSet(), 1);
      const ClientDatagram d = sendOne();
      EXPECT_EQ(count(d, GP_CLI_COMMAND_LOGOUT), 1) << "the zone change replaced the log-out";
      r = *d.find(GP_CLI_COMMAND_LOGOUT);
      EXPECT_EQ(le::load32(r.data() + 4), 240u);
      EXPECT_EQ(le::load32(r.data() + 8), 3u);
      EXPECT_EQ(le::loadS32(r.data() + 12), c.nx);
      EXPECT_EQ(le::loadS32(r.data() + 16), c.ny);
      EXPECT_EQ(le::loadS32(r.data() + 20), c.nz);
      EXPECT_EQ(le::load16(r.data() + 24), 2);
      EXPECT_EQ(static_cast<s8>(r[27]), c.ndir);
    }
  });
}

// Sub-map changes take over the waiting one (keys 1, 1) and may use the reserved slots;
// rescue, status and character requests are held to one a second (keys 0, 0).
TEST_F(ZoneLogin, TheConnectionsOtherRequests) {
  zone([&] {
    logIn();
    // The first and the last of the eight status words are marked, so bytes 4 to 35 of the 36-byte
    // request are checked at both ends.
    Game.GameStatus[0] = 0xA1;
    Game.GameStatus[7] = 0xA8;
    EXPECT_EQ(gcZoneSubMapChangeSet(2, 5), 1);
    EXPECT_EQ(gcZoneSubMapChangeSet(2, 6), 1);
    EXPECT_EQ(gcZoneRescueSend(0x55), 1);
    EXPECT_EQ(gcZoneRescueSend(0x56), 0) << "within the second";
    EXPECT_EQ(gcZoneSendClientGameStatus(), 1);
    EXPECT_EQ(DebugReqCharSend(0x20, 0x1001, 0x1002, 0x1F, 0x07), 1);
    EXPECT_EQ(DebugReqCharSend(0x21, 0, 0, 0, 0), 0);
    // The refused character request leaves its failed queue search in the log, exactly once: only
    // the second call may log it.
    EXPECT_EQ(logged("pSend = (GP_CLI_CHARREQ2*)gcZoneSendQueSearch( GP_CLI_COMMAND_CHARREQ2 , 0 , 0 )"), 1);
    const ClientDatagram d = sendOne();
    EXPECT_EQ(count(d, GP_CLI_COMMAND_SUBMAPCHANGE), 1);
    const Bytes& m = *d.find(GP_CLI_COMMAND_SUBMAPCHANGE);
    EXPECT_EQ(le::load16(m.data() + 4), 2);
    EXPECT_EQ(le::load16(m.data() + 6), 6);
    EXPECT_EQ(le::load32(d.find(GP_CLI_COMMAND_RESCUE)->data() + 4), 0x55u);
    const Bytes& st = *d.find(GP_CLI_COMMAND_CLSTAT);
    ASSERT_EQ(st.size(), 36u);
    EXPECT_EQ(le::load32(st.data() + 4), 0xA1u);
    EXPECT_EQ(le::load32(st.data() + 32), 0xA8u);
    const Bytes& q = *d.find(GP_CLI_COMMAND_CHARREQ2);
    ASSERT_EQ(q.size(), 20u);
    EXPECT_EQ(le::load16(q.data() + 4), 0x20);
    EXPECT_EQ(le::load32(q.data() + 8), 0x1001u);
    EXPECT_EQ(le::load32(q.data() + 12), 0x1002u);
    EXPECT_EQ(le::load16(q.data() + 16), 0x1F);
    EXPECT_EQ(le::load16(q.data() + 18), 0x07);
    // The special commands may take the reserved slots.
    for (int i = 0; i < 25; ++i) {
      GP_GAME* g = gcZoneSendQueSearch(static_cast<unsigned>(100 + i), 0, 0);
      if (g) gcZoneSendQueSet(g, 8, 0);
    }
    EXPECT_EQ(gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0), nullptr) << "ordinary commands keep out of the reserve";
    EXPECT_EQ(gcZoneSubMapChangeSet(1, 9), 1);
    EXPECT_NE(gcZoneSendQueSearch(GP_CLI_COMMAND_GAMEOK, 1, 1), nullptr);
  });
}

TEST_F(ZoneLogin, BackUpPosPutsTheLogInPositionBack) {
  zone([&] {
    Record r = zonetest::loginRecord();
    r.f32at(12, 10.0f).f32at(16, 20.0f).f32at(20, 30.0f).u8at(11, 128);
    logIn(r);
    // Position and heading are both moved away from the log-in's values, so the checks below can
    // pass only if both are restored.
    gcZonePosSet(1.0f, 2.0f, 3.0f, 4.0f);
    z().vDir[1] = 0.25f;
    EXPECT_EQ(gcZoneBackUpPos(), 1);
    EXPECT_EQ(z().vPos[0], 10.0f);
    EXPECT_EQ(z().vPos[2], 30.0f);
    // The restore cannot be a plain copy of four components: the saved fourth one is the heading,
    // which goes to vDir[1] (128 / 256 * 2 pi = 3.1415927), while vPos[3] must be 1 again.
    EXPECT_EQ(z().vPos[3], 1.0f);
    EXPECT_NEAR(z().vDir[1], 3.1415927f, 1e-6);
    EXPECT_EQ(z().vDir[3], 1.0f);
  });
}

Bytes messageSub(u16 sendCnt, u32 from, u16 mesNo, u8 attr, const std::string& text, unsigned pad = 0) {
  // These 9 bytes follow the sub-packet's 4-byte header: the sender at 0, the message number at 6,
  // the attribute at 8, then the text from 9 on. Bytes 4 and 5 stay 0.
  Bytes data(9, 0);
  le::store32(data.data(), from);
  le::store16(data.data() + 6, mesNo);
  data[8] = attr;
  data.insert(data.end(), text.begin(), text.end());
  data.push_back(0);
  data.resize(data.size() + pad, 0);
  return zonetest::sub(GP_SERV_COMMAND_MESSAGE, data, sendCnt);
}

// The server message's keys: numbers as atoi reads them, words cut at a blank or at 23
// characters, missing keys 0; the text is searched within its own sub-packet only.
TEST_F(ZoneLogin, ServerMessageKeys) {
  // Mode is compared as one byte, so 300 arrives as 300 - 256 = 44. "Para3 x" has no digits and
  // gives 0, the two tabs before 33 are skipped, and the 26 letters are cut after W, the 23rd.
  struct Case {
    std::string text;
    u32 cas, tar;
    s32 para[4];
    int mode;
    const char* s2;
    const char* s3;
  } cases[] = {
      {"CasUniqueNo 5 TarUniqueNo 7", 5, 7, {0, 0, 0, 0}, 0, "", ""},
      {"Para0 1 Para1 -2 Para2\t\t33 Para3 x Mode 300", 0, 0, {1, -2, 33, 0}, 44, "", ""},
      {"string2 abc def string3 ghi", 0, 0, {0, 0, 0, 0}, 0, "abc", "ghi"},
      {"string2 ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, 0, {0, 0, 0, 0}, 0, "ABCDEFGHIJKLMNOPQRSTUVW", ""},
      {"nothing here", 0, 0, {0, 0, 0, 0}, 0, "", ""},
  };
  zone([&] {
    logIn();
    u16 cnt = 2;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.text);
      // Each case must see its own message alone, because the checks read element 0.
      sysmes().clear();
      EXPECT_EQ(receive(cnt, {messageSub(cnt, 0x200, 321, 0, c.text)}), 1);
      ASSERT_EQ(sysmes().size(), 1u);
      const SYSMES& s = sysmes()[0];
      EXPECT_EQ(s.MesNo, 321);
      EXPECT_EQ(s.CasUniqueNo, c.cas);
      EXPECT_EQ(s.TarUniqueNo, c.tar);
      for (int i = 0; i < 4; ++i) EXPECT_EQ(s.Para[i], c.para[i]) << i;
      EXPECT_EQ(static_cast<u8>(s.Mode), c.mode);
      EXPECT_STREQ(s.String2, c.s2);
      EXPECT_STREQ(s.String3, c.s3);
      ++cnt;
    }
    EXPECT_EQ(logged("PutSystemMessage(MesNo321 Cas5 Tar7 Mode0 Para0 0 0 0 string2 \"\" string3 \"\" )"), 1);
    // A text without its terminator ends with its sub-packet: the next sub-packet's keys are
    // not read.
    sysmes().clear();
    // Built by hand because messageSub() always adds a terminator. Header 4, fields 9 and text 11
    // make 24 bytes, so no padding zero can end the text by accident.
    Bytes data(9, 0);
    le::store16(data.data() + 6, 5);
    const std::string text = "Mode 1 AAAB";  // fills the sub-packet to its last byte
    data.insert(data.end(), text.begin(), text.end());
    const Bytes unterminated = zonetest::sub(GP_SERV_COMMAND_MESSAGE, data, cnt);
    ASSERT_EQ(unterminated.size(), 24u);
    // This text starts right after the next sub-packet's header. A search running past its own
    // sub-packet would find it and set Para[0] to 9, not 0.
    const Bytes next = Record(GP_SERV_COMMAND_MUSIC, 12).text(4, "Para0 9").as(cnt);
    EXPECT_EQ(receive(cnt, {unterminated, next}), 1);
    ASSERT_EQ(sysmes().size(), 1u);
    EXPECT_EQ(sysmes()[0].Mode, 1);
    EXPECT_EQ(sysmes()[0].Para[0], 0);
  });
}

// The character consistency check: a request when a buffer's report is incomplete or its
// index changed hands, none for full reports, fresh entries or the release mark 0x20.
TEST_F(ZoneLogin, CharacterConsistencyCheck) {
  // entryUnique and entryFlg are the table entry expected after the step, and request tells
  // whether the step must trigger a CHARREQ2.
  struct Step {
    unsigned command;  // 13 player, 14 server character
    u32 unique;
    u8 sendFlg;
    u8 subKind;
    bool request;
    u32 entryUnique;
    u16 entryFlg;
  };
  // The cases show that an incomplete report asks if the entry was itself incomplete or belonged
  // to another character. The entry is judged before the merge: 0x01 then 0x1E gives 0x1F but
  // still asks. Masks are merged even across owners, so 0x01 from 0x11 over an old 0x1F leaves
  // 0x1F. For command 14 the full mask is 0x07 with sub-kind 0 but 0x17 with sub-kind 1.
  struct Case {
    const char* name;
    std::vector<Step> steps;
  } cases[] = {
      {"a fresh index takes the report", {{13, 0x10, 0x01, 0, false, 0x10, 0x01}}},
      {"each partial report after a partial one asks, even when they add up",
       {{13, 0x10, 0x01, 0, false, 0x10, 0x01}, {13, 0x10, 0x1E, 0, true, 0x10, 0x1F}, {13, 0x10, 0x02, 0, false, 0x10, 0x1F}}},
      {"two partial reports ask for the whole", {{13, 0x10, 0x01, 0, false, 0x10, 0x01}, {13, 0x10, 0x02, 0, true, 0x10, 0x03}}},
      {"another character, partial", {{13, 0x10, 0x1F, 0, false, 0x10, 0x1F}, {13, 0x11, 0x01, 0, true, 0x11, 0x1F}}},
      {"another character, full", {{13, 0x10, 0x1F, 0, false, 0x10, 0x1F}, {13, 0x11, 0x1F, 0, false, 0x11, 0x1F}}},
      {"the release mark empties the entry",
       {{13, 0x10, 0x01, 0, false, 0x10, 0x01}, {13, 0x10, 0x20, 0, false, 0xFFFFFFFFu, 0}, {13, 0x12, 0x01, 0, false, 0x12, 0x01}}},
      {"a server character's full mask by sub-kind",
       {{14, 0x01000010, 0x07, 0, false, 0x01000010, 0x07}, {14, 0x01000011, 0x07, 1, true, 0x01000011, 0x07},
        {14, 0x01000011, 0x17, 1, false, 0x01000011, 0x17}}},
  };
  for (const Case& c : cases) {
    zone([&] {
      SCOPED_TRACE(c.name);
      logIn();
      u16 cnt = 2;
      for (const Step& s : c.steps) {
        // Clearing the last send time lifts the one-second hold on this command; otherwise a
        // request in an earlier step could suppress the one expected now.
        z().SendCommandTime[GP_CLI_COMMAND_CHARREQ2] = 0;
        // Copied by value before the report arrives, since receiving it overwrites the entry while
        // the request must carry the old owner and mask next to the new ones.
        const GC_DEBUG_CHAR_TBL before = z().CharTbl[0x30];
        Record r(s.command, s.command == 13 ? 76 : 56);
        r.u32at(4, s.unique).u16at(8, 0x30).u8at(10, s.sendFlg).u8at(48, s.subKind);
        // The server's datagram acknowledges the client's so far: no earlier request repeats.
        EXPECT_EQ(receive(cnt, {r.as(cnt)}, static_cast<u16>(z().MyCnt - 1)), 1);
        const ClientDatagram d = sendOne();
        EXPECT_EQ(d.has(GP_CLI_COMMAND_CHARREQ2), s.request) << c.name << ", step " << cnt;
        // The fields are compared only for an expected request; an unexpected one has already
        // failed the check above.
        if (const Bytes* q = d.find(GP_CLI_COMMAND_CHARREQ2); q && s.request) {
          EXPECT_EQ(le::load16(q->data() + 4), 0x30);
          EXPECT_EQ(le::load32(q->data() + 8), s.unique);
          EXPECT_EQ(le::load32(q->data() + 12), before.UniqueNo);
          EXPECT_EQ(le::load16(q->data() + 16), before.SendFlg);
          EXPECT_EQ(le::load16(q->data() + 18), s.sendFlg);
        }
        EXPECT_EQ(z().CharTbl[0x30].UniqueNo, s.entryUnique);
        EXPECT_EQ(z().CharTbl[0x30].SendFlg, s.entryFlg);
        ++cnt;
      }
    });
  }
}

TEST_F(ZoneLogin, ACharacterReportBeyondTheTableIsRefused) {
  zone([&] {
    logIn();
    Record r(GP_SERV_COMMAND_CHAR_PC, 76);
    r.u32at(4, 0x10).u16at(8, 1792).u8at(10, 1);
    // The handler is called directly so that its own return value, 0 for a refused report, can be
    // checked. The temporary bytes from as(2) live until the end of the full expression, which
    // covers the call.
    EXPECT_EQ(RecvDebugPc(&z(), nullptr, GP_GAME::at(r.as(2).data())), 0);
  });
}

}  // namespace
