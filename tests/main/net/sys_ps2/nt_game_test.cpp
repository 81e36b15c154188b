// Network start-up: the command line's options and their defaults, the order of the start,
// the client main work's set-up and end, the per-frame services, the getters, and the
// password that never reaches the log.
#include <cstring>
#include <string>
#include <vector>

#include "tests/main/net/sys_ps2/nt_fakes.h"

namespace {

using nttest::callsOf;
using nttest::countCalls;
using nttest::fakes;
using nttest::NtConsoleTest;
using nttest::NtTest;

// The records hold ports in network byte order, so expected ports go through the same conversion:
// on a little-endian machine 54100 (0xD354) is kept as 0x54D3.
u16 port(u16 host) { return htons(host); }

// boot must be called inside runConsole, because the start loads no modules itself and needs the
// console's heaps, IP stack and file manager. One console can take many boots in turn, since each
// clears the state of the one before and ends what it started.
class NtGameConsole : public NtConsoleTest {
 protected:
  // Starts the network's services with the command line (as NT_SYS_BASE::Init does, the network
  // object exists so that reports carry their place), runs check, and stops them again.
  void boot(const std::string& line, const std::function<void(char started)>& check) {
    SCOPED_TRACE(line);
    // gcMainEnd leaves pGcMainSys set, and gcMainWorkInit refuses to run while it is set, so a
    // repeated start would fail if the old state were not forgotten first.
    ntSysForget();
    fakes() = nttest::Fakes{};
    g_pNtSys = &NtSys;
    nttest::setCommandLine(line);
    // Tests count exact numbers of log lines through logged(), so the lines of earlier starts on
    // this console must be gone.
    log_.clear();
    const char r = ntGameInit();
    check(r);
    // Runs after a failed start too, which may have left UDP up. An ASSERT that fails in check
    // returns from that lambda only, so this line is still reached.
    ntGameEnd();
  }
};

// Each line starts on a console of its own part: what the options leave in the three records.
TEST_F(NtGameConsole, OptionsAndTheirDefaults) {
  // The deployment is set once and boot does not touch it, so every start below that names no
  // server falls back on this address.
  NT_DEPLOYMENT d{};
  std::strcpy(d.developerServer, "10.1.1.1");
  ntGameSetDeployment(d);
  runConsole([&] {
    boot("", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.CliMode, 1);
      EXPECT_EQ(Game.ZoneMode, 0);
      EXPECT_EQ(Game.OBLCON, 0);
      EXPECT_EQ(GcMainSys.LobbyPort, port(54100)) << "client mode 1's fixed port";
      EXPECT_EQ(GcMainSys.ZonePort, port(54100));
      EXPECT_EQ(GcMainSys.LobbyIP, StrToIP("10.1.1.1")) << "the developer server";
      EXPECT_EQ(GcMainSys.ZoneIP, StrToIP("10.1.1.1"));
      // Client mode 1's three time-outs lie 60000 apart: 3600000, 3660000 and 3720000. Other modes
      // derive them differently, as the next starts show.
      EXPECT_EQ(Game.NetWorkTimeOut, 3600000u);
      EXPECT_EQ(Game.ResoceTimeOut, 3660000u);
      EXPECT_EQ(Game.LoginTimeOut, 3720000u);
      EXPECT_EQ(Game.TrophyTime, 300000u);
      EXPECT_EQ(Game.IntervalCount, 3u);
      EXPECT_STREQ(Debug.sName, " ");
      EXPECT_STREQ(GcMainSys.sName, " ");
      EXPECT_STREQ(GcMainSys.sAccunt, "");
      EXPECT_STREQ(GcMainSys.sPassRaw, "");
      EXPECT_EQ(Game.CliNum, 768);
      EXPECT_EQ(Game.CurCap, 768);
      // Together with the two -pcnum starts below, this fits the client number capped at 256 plus
      // 1536: 768 and 257 both give 1792, and 100 gives 1636.
      EXPECT_EQ(Game.AllNum, 1792);
      EXPECT_EQ(Game.ActNum, 0);
      EXPECT_EQ(Game.PetNum, 0);
      EXPECT_EQ(Debug.HitCkFlg, 1);
      EXPECT_EQ(Debug.DebugCliNum, 1u);
      EXPECT_EQ(Debug.ZoneNo, 0u);
      EXPECT_EQ(Debug.MakeDirFig, 0u);
      EXPECT_EQ(GcMainSys.PacketCnt, 400u);
      // The own zone port is fixed and does not follow the server's port.
      EXPECT_EQ(GcMainSys.MyZonePort, port(54090));
      EXPECT_EQ(GcMainSys.ZoneInitMode, 1);
      EXPECT_EQ(GcMainSys.State, GC_MAIN_STATE_ZONE_START);
      EXPECT_EQ(Game.GamePacketMaxSize, 1400u);
      EXPECT_STREQ(Game.pProgVer, "Dec  8 2003 13:59:21");
      EXPECT_EQ(Game.cliStatusRec[0], 1);
      EXPECT_EQ(Game.PatchVer, 0u);
      EXPECT_EQ(Debug.BootTime, ntGameTimeGet());
      EXPECT_EQ(std::string(GcMainSys.sNetWorkDivision), "        ");
    });
    boot("-net 3", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.CliMode, 3);
      EXPECT_EQ(GcMainSys.LobbyPort, port(18396));
      // The default login time-out is four times the network one here: 4 * 30000 = 120000.
      EXPECT_EQ(Game.NetWorkTimeOut, 30000u);
      EXPECT_EQ(Game.ResoceTimeOut, 40000u);
      EXPECT_EQ(Game.LoginTimeOut, 120000u);
      EXPECT_EQ(GcMainSys.State, GC_MAIN_STATE_LOBBY_START);
    });
    // Given a time-out, the resource time-out is 3000 above it. The login time-out would be 4 *
    // 50000 = 200000, but is held at 150000.
    boot("-net 3 -timeout 50000", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.NetWorkTimeOut, 50000u);
      EXPECT_EQ(Game.ResoceTimeOut, 53000u);
      EXPECT_EQ(Game.LoginTimeOut, 150000u);
    });
    // Here the login cap of 150000 would fall below the resource time-out of 203000, so the login
    // time-out becomes 203000 + 10000 instead. This keeps the three in rising order.
    boot("-net 3 -timeout 200000", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.NetWorkTimeOut, 200000u);
      EXPECT_EQ(Game.ResoceTimeOut, 203000u);
      EXPECT_EQ(Game.LoginTimeOut, 213000u);
    });
    boot("-net 3 -timeout 20000", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.LoginTimeOut, 80000u) << "four times, below the cap";
    });
    // The separate resource option replaces only its own value, even with one below the network
    // time-out; the login time-out stays as the network time-out gave it.
    boot("-timeout 50000 -rtimeout 7000", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.NetWorkTimeOut, 50000u) << "the option wins over client mode 1's long time-outs";
      EXPECT_EQ(Game.ResoceTimeOut, 7000u) << "after the time-outs";
      EXPECT_EQ(Game.LoginTimeOut, 150000u);
    });
    boot("-pcnum 100", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.CliNum, 100);
      EXPECT_EQ(Game.CurCap, 100);
      EXPECT_EQ(Game.AllNum, 1636);
    });
    boot("-pcnum 257", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.AllNum, 1792);
    });
    // The zone number is the process id's last three digits: 21105 gives 105, and 3042 further
    // down gives 42.
    boot("-processid 21105", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Debug.ZoneNo, 105u);
    });
    boot("-zoneno 7", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Debug.ZoneNo, 7u);
    });
    boot("-zoneno 7 -processid 3042", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Debug.ZoneNo, 42u) << "read after the zone number";
    });
    boot("-name alice -accunt bob", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_STREQ(Debug.sName, "alice");
      EXPECT_STREQ(GcMainSys.sName, "alice");
      EXPECT_STREQ(GcMainSys.sAccunt, "bob");
    });
    // The same two options as above in the other order, with the same outcome: the code's reading
    // order decides, not the order on the line.
    boot("-accunt bob -name alice", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_STREQ(GcMainSys.sAccunt, "bob") << "the account option is read after the name";
    });
    boot("-name alice", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_STREQ(GcMainSys.sAccunt, "alice");
    });
    boot("-net 3 -ip 10.2.3.4 -port 54001 -pass qk.73 -pcnt 250", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(GcMainSys.LobbyIP, StrToIP("10.2.3.4"));
      EXPECT_EQ(GcMainSys.ZoneIP, StrToIP("10.2.3.4"));
      EXPECT_EQ(GcMainSys.LobbyPort, port(54001));
      EXPECT_STREQ(GcMainSys.sPassRaw, "qk.73");
      EXPECT_EQ(GcMainSys.PacketCnt, 250u);
    });
    boot("-port 54001", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(GcMainSys.LobbyPort, port(54001)) << "a given port in client mode 1";
    });
    // The world options win over -ip and -port although they stand first on the line.
    boot("-worldport 600 -worldip 10.5.5.5 -ip 10.2.3.4 -port 500", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(GcMainSys.LobbyPort, port(600));
      EXPECT_EQ(GcMainSys.LobbyIP, StrToIP("10.5.5.5"));
    });
    // Client mode 1 drops the option, so neither the flag nor the platform's log-in loop appears.
    // In client mode 3 the same option takes effect, see PlatformLogInWithOblcon.
    boot("-OBLCON -net 1", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.OBLCON, 0);
      EXPECT_EQ(countCalls("gcOblLoginProcLoop"), 0);
    });
    boot("-nohitck -log -debug 3 -uniqueno 5 -globaluniqueno 9 -mapno 70000 -clinum 4", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Debug.HitCkFlg, 0);
      EXPECT_EQ(Debug.MakeDirFig, 1u);
      EXPECT_EQ(Debug.DebugLevel, 3);
      EXPECT_EQ(Debug.GlobalUniqueNo, 9u);
      // The map number keeps 16 bits: 70000 - 65536 = 4464.
      EXPECT_EQ(Debug.MapNumber, 70000 & 0xFFFF);
      EXPECT_EQ(Debug.DebugCliNum, 4u);
    });
    boot("-npcnum 12 -petnum 3 -hp 900 -mp 80 -lost 15 -stoptimer 6 -mapblksize 32", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Game.ActNum, 12);
      EXPECT_EQ(Game.PetNum, 3);
      EXPECT_EQ(Debug.DebugHP, 900);
      EXPECT_EQ(Debug.DebugMP, 80);
      EXPECT_EQ(Debug.PakcetLostPercent, 15u);
      EXPECT_EQ(Debug.StopTimer, 6u);
      EXPECT_EQ(Debug.MapBlkSize, 32);
    });
    // The value of -y begins with a dash, like an option, and must still be read as a number.
    boot("-x 10 -y -20 -z 30 -dir 4 -sendt 5 -recvt 6 -prnd 7", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(Debug.x, 10);
      EXPECT_EQ(Debug.y, -20);
      EXPECT_EQ(Debug.z, 30);
      EXPECT_EQ(Debug.dir, 4);
      EXPECT_EQ(Debug.MaxSendTraffic, 5);
      EXPECT_EQ(Debug.MaxRecvTraffic, 6);
      EXPECT_EQ(Debug.PakcetRnd, 7u);
    });
    EXPECT_EQ(countCalls("exitProgram -1"), 0);
  });
}

// "-conf" hands the rest of the line to the IP set-up, which takes its first word as the local
// configuration file; without the option it gets nothing.
TEST_F(NtGameConsole, ConfigurationFileOption) {
  runConsole([&] {
    boot("-net 3", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_STREQ(NtIP_conf_filepath, "");
    });
    // Two spaces follow the option on purpose: they must be skipped and not taken as an empty file
    // name.
    boot("-net 3 -conf  local.cfg -port 54001", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_STREQ(NtIP_conf_filepath, "local.cfg");
      EXPECT_EQ(GcMainSys.LobbyPort, htons(54001)) << "the words after it are still options";
    });
  });
}

// Values are cut to their fields, and a value word to the 127 characters of the work buffer.
TEST_F(NtGameConsole, LongValuesAreCut) {
  runConsole([&] {
    // 150 characters pass both limits: the work buffer keeps 127 of them and the directory field
    // then 99, so the field decides the result.
    const std::string gm(150, 'g');
    boot("-gm " + gm, [&](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(std::string(Debug.gmdir), gm.substr(0, 99));
    });
    // The 20 characters are cut to 15 in both name fields, yet the account, which defaults to the
    // name, keeps all 20. It must therefore be filled from the option's word and not from the cut
    // name.
    const std::string name = "abcdefghijklmnopqrst";
    const std::string pass(100, 'p');
    boot("-name " + name + " -pass " + pass, [&](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(std::string(Debug.sName), name.substr(0, 15));
      EXPECT_EQ(std::string(GcMainSys.sName), name.substr(0, 15));
      EXPECT_EQ(std::string(GcMainSys.sAccunt), name) << "the account field holds 80 bytes";
      EXPECT_EQ(std::string(GcMainSys.sPassRaw), pass.substr(0, 79));
    });
    // A number whose digits begin at the 128th character of its word reads as 0.
    boot("-pcnt " + std::string(125, '0') + "42", [](char r) {
      // 125 zeros and "42" make 127 characters, which just fit, so the digits survive.
      ASSERT_EQ(r, 1);
      EXPECT_EQ(GcMainSys.PacketCnt, 42u);
    });
    // With 127 zeros the work buffer is full before "42" begins, and only zeros are left to
    // convert.
    boot("-pcnt " + std::string(127, '0') + "42", [](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(GcMainSys.PacketCnt, 0u);
    });
  });
}

// "-net": the client mode, the zone role, the two flags and whether the server is the own
// address; client mode 4 has no client main work, so start-up fails.
TEST_F(NtGameConsole, NetValues) {
  struct Row {
    const char* value;
    int cli, zoneMode, zoneServerFlg, cliFlg;
    // Whether the zone address is the machine's own and not the developer server. It is compared
    // only where a client main work exists, because the address is kept there.
    bool ownAddress;
    u32 timeOut;
  };
  // The long time-out goes with client mode 1 or zone mode 1; "11" has it through its zone mode
  // alone. Numbers without a meaning of their own (5, 13, 100) act as client mode 1 but leave
  // CliFlg 0, while a word that is no number acts as "0".
  const Row rows[] = {
      {"0", 0, 0, 0, 0, false, 30000},  {"1", 1, 0, 0, 1, false, 3600000},
      {"2", 2, 0, 0, 1, false, 30000},    {"3", 3, 0, 0, 1, false, 30000},
      {"4", 4, 0, 0, 1, false, 30000},    {"10", 1, 1, 1, 1, true, 3600000},
      {"20", 2, 2, 2, 1, true, 30000},    {"30", 3, 2, 3, 1, true, 30000},
      {"40", 4, 2, 4, 1, true, 30000},    {"11", 0, 1, 1, 0, true, 3600000},
      {"12", 0, 2, 2, 0, false, 30000},   {"21", 0, 0, 0, 0, true, 30000},
      {"22", 0, 0, 0, 0, true, 30000},    {"31", 0, 0, 0, 0, true, 30000},
      {"32", 0, 0, 0, 0, true, 30000},    {"5", 1, 0, 0, 0, false, 3600000},
      {"13", 1, 0, 0, 0, false, 3600000}, {"100", 1, 0, 0, 0, false, 3600000},
      {"abc", 0, 0, 0, 0, false, 30000},  // not a number: 0
  };
  NT_DEPLOYMENT d{};
  std::strcpy(d.developerServer, "10.1.1.1");
  ntGameSetDeployment(d);
  runConsole([&] {
    for (const Row& row : rows) {
      boot(std::string("-net ") + row.value, [&](char r) {
        EXPECT_EQ(Game.CliMode, row.cli);
        EXPECT_EQ(Game.ZoneMode, row.zoneMode);
        // The getter gives 0 in each row, also where the record's zone mode is 1 or 2, so code
        // that needs the role has to read the record.
        EXPECT_EQ(ntGameGetZoneMode(), 0);
        EXPECT_EQ(Debug.ZoneServerFlg, row.zoneServerFlg);
        EXPECT_EQ(Debug.CliFlg, row.cliFlg);
        EXPECT_EQ(Game.NetWorkTimeOut, row.timeOut);
        // Has to come before the check that the start succeeded. The return leaves only this
        // lambda; boot then ends the start and the loop goes on with the next row.
        if (row.cli == 4) {
          EXPECT_EQ(r, 0);
          EXPECT_EQ(pGcMainSys, nullptr);
          return;
        }
        ASSERT_EQ(r, 1);
        // Client mode 0 differs from 4: the missing client main work is no error and the start
        // succeeds.
        if (row.cli == 0) {
          EXPECT_EQ(pGcMainSys, nullptr) << "no client main work without a network";
          return;
        }
        ASSERT_NE(pGcMainSys, nullptr);
        EXPECT_EQ(GcMainSys.ZoneIP, row.ownAddress ? ntUdpMyIP() : StrToIP("10.1.1.1"));
      });
    }
  });
}

// The start in its order: the clock, the console form of the platform log-in, the IP service,
// UDP, then the client main work with its services.
TEST_F(NtGameConsole, StartOrder) {
  NT_DEPLOYMENT d{};
  std::strcpy(d.platformServer, "platform.test");
  std::strcpy(d.nameServer, "10.9.9.9");
  ntGameSetDeployment(d);
  runConsole([&] {
    boot("-net 1 -accunt acc1", [&](char r) {
      ASSERT_EQ(r, 1);
      // The clock, the IP service and UDP are real code and not hook slots, so they leave no entry
      // in this list; the pointers checked below show that they came up. The list is compared
      // whole, so an additional or reordered call fails too.
      EXPECT_EQ(fakes().calls,
                (std::vector<std::string>{"gcOblLoginProcLoopConsole", "OblSysInit", "OBLSTAT_Init",
                                          "gcCacheInit", "gcFriendInit 60", "FDtVmInit", "gcOblMessageInit"}));
      EXPECT_EQ(fakes().oblLoginArgs, "platform.test|ON|10.9.9.9|acc1");
      EXPECT_NE(pTimeSys, nullptr);
      EXPECT_NE(pUdpSys, nullptr);
      EXPECT_NE(pNtIP_configure, nullptr);
    });
    boot("-net 3", [&](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_EQ(countCalls("gcOblLoginProcLoopConsole"), 0) << "only in client modes 0 and 1";
      EXPECT_EQ(countCalls("gcOblLoginProcLoop"), 0);
    });
    boot("-net 0", [&](char r) {
      ASSERT_EQ(r, 1);
      // The platform's log-in does not depend on the client main work, so it runs in client mode
      // 0, while the services that belong to the client main work do not.
      EXPECT_EQ(countCalls("gcOblLoginProcLoopConsole"), 1);
      EXPECT_EQ(countCalls("OblSysInit"), 0);
    });
  });
}

// The platform owns the connection (and has brought the interface up): its log-in loop runs
// and its failure fails the start.
TEST_F(NtGameConsole, PlatformLogInWithOblcon) {
  NT_DEPLOYMENT d{};
  std::strcpy(d.platformServer, "platform.test");
  std::strcpy(d.nameServer, "10.9.9.9");
  ntGameSetDeployment(d);
  // The platform's interface gives no address until the game plays: the own name's entry.
  datapack::NetconfigFields f;
  f.clientName = "tzvm-client";
  // Must be written before runConsole, which puts an empty data set in place when it finds no file
  // table.
  putNetFiles({{kNtIPFileNetconfig, datapack::netconfigText(f)},
               {kNtIPFileHostsCommon, datapack::hostsText({{"tzvm-client", "10.0.0.5"}})}});
  for (int answer : {0, -1}) {
    SCOPED_TRACE(answer);
    // SetUp runs once for both answers, so the IP state of the first pass is cleared here by hand.
    ntIPReset();
    runConsole([&] {
      // boot does not fit here: the log-in's answer must be set after the fakes are replaced and
      // before the start, and the interface has to be up by then.
      ntSysForget();
      fakes() = nttest::Fakes{};
      fakes().oblLogin = answer;
      g_pNtSys = &NtSys;
      nttest::setCommandLine("-net 3 -OBLCON -accunt acc1");
      interfaceUp();  // as the platform's connection leaves it
      log_.clear();
      const char r = ntGameInit();
      // The option is recorded before the log-in runs, so the flag is 1 for both answers.
      EXPECT_EQ(Game.OBLCON, 1);
      EXPECT_EQ(fakes().oblLoginArgs, "platform.test|ON|10.9.9.9|acc1");
      EXPECT_EQ(countCalls("gcOblLoginProcLoopConsole"), 0);
      if (answer == 0) {
        EXPECT_EQ(r, 1) << logText();
        EXPECT_EQ(NtIP_OBLCMN_flag, 1) << "the platform owns the IP service";
        EXPECT_EQ(ntGameGetOBLCON(), 1);
      } else {
        EXPECT_EQ(r, 0);
        EXPECT_EQ(logged("ntgame(1283):ntGameInit()ERR!!!"), 1);
        // The log-in comes before the IP service, so its failure stops the start there.
        EXPECT_EQ(pNtIP_configure, nullptr) << "the IP service is not started";
      }
      ntGameEnd();
    });
  }
}

// A failed step reports its own place and the start-up's.
TEST_F(NtGameConsole, FailedStartReportsThePlaces) {
  runConsole([&] {
    boot("-net 4", [&](char r) {
      EXPECT_EQ(r, 0);
      // One failure leaves three lines, from the inside out: the refused client mode, the step of
      // the start that called it, and the start's own exit. The numbers in brackets are part of
      // the expected text.
      EXPECT_EQ(logged("gcmain(88):ERR_GOTO"), 1);
      EXPECT_EQ(logged("ntgame(1231):ERR_GOTO"), 1);
      EXPECT_EQ(logged("ntgame(1283):ntGameInit()ERR!!!"), 1);
      // A failed start undoes nothing itself. Whoever calls ntGameInit has to call ntGameEnd even
      // after a 0, as boot does.
      EXPECT_NE(pUdpSys, nullptr) << "what was started stays started";
    });
  });
}

// The password reaches the client main work and nothing that is printed, in a start that
// succeeds and in one that fails.
TEST_F(NtGameConsole, PasswordNeverReachesTheLog) {
  std::string everything;
  // Replaces the fixture's sink, which keeps only entries of kind line. This one takes every kind,
  // and boot's clearing of log_ does not empty it.
  ee::setLogSink([&](ee::LogEntry, const char* text) { everything += text; });
  runConsole([&] {
    boot("-net 3 -f -ip 127.0.0.1 -port 54001 -pass qk.73 -print -accunt test01", [&](char r) {
      ASSERT_EQ(r, 1);
      EXPECT_STREQ(GcMainSys.sPassRaw, "qk.73");
    });
    // Takes the network object's own path as well, from start through a mode change and a frame to
    // the end, so that what these print is captured too.
    NtSys.Init();
    NtSys.modeSet(1, 0);
    NtSys.Proc();
    NtSys.End();
    boot("-net 4 -pass s3cr3t-word -accunt test01", [&](char r) { EXPECT_EQ(r, 0); });
  });
  // The sink refers to the local string, so it has to go before the string does; TearDown would
  // remove it too late.
  ee::setLogSink({});
  // Without this check an empty capture would pass the two searches below. The line comes from the
  // failed start.
  EXPECT_NE(everything.find("ntgame(1283)"), std::string::npos) << "the log was captured";
  EXPECT_EQ(everything.find("qk.73"), std::string::npos);
  // Only the beginning of the password is searched for, so a shortened print of it would be found
  // too.
  EXPECT_EQ(everything.find("s3cr3t"), std::string::npos);
}

// The per-frame services in their order; the end stops the start's services in reverse, and
// the network can start again after it.
TEST_F(NtGameConsole, PerFrameServicesAndTheEnd) {
  runConsole([&] {
    // The steps of boot are written out because the calls have to be examined between the start,
    // the frame and the end.
    g_pNtSys = &NtSys;
    nttest::setCommandLine("-net 3");
    ASSERT_EQ(ntGameInit(), 1);
    fakes().calls.clear();
    EXPECT_EQ(ntGameProc2(), 1);
    EXPECT_EQ(fakes().calls, (std::vector<std::string>{"gcCacheProc", "FDtVmProc", "gcOblMessageProc"}));
    EXPECT_EQ(pTimeSys->State, NT_TIME_STATE_NORMAL);
    fakes().calls.clear();
    EXPECT_EQ(ntGameEnd(), 1);
    EXPECT_EQ(fakes().calls, (std::vector<std::string>{"gcCacheTerminate", "FDtVmTerminate",
                                                       "gcOblMessageTerm 1", "gcLoginProcBreak"}));
    EXPECT_EQ(pUdpSys, nullptr);
    EXPECT_EQ(__kvTimerAvailable(), 0);
    EXPECT_EQ(pNtIP_configure, nullptr);
    // The client main work's pointer outlives ntGameEnd and would make the second start refuse,
    // see boot.
    ntSysForget();
    g_pNtSys = &NtSys;
    EXPECT_EQ(ntGameInit(), 1) << "a second start after the end";
    EXPECT_EQ(ntGameEnd(), 1);
  });
}

// ---- Without a console ---------------------------------------------------------------------

// "-ver" anywhere in the line, even inside a longer word, ends the program before anything
// starts.
TEST_F(NtTest, VersionOptionEndsTheProgram) {
  for (const char* line : {"-ver", "-net 3 -ver", "-version", "-name x-very"}) {
    SCOPED_TRACE(line);
    nttest::resetNetwork();
    nttest::setCommandLine(line);
    EXPECT_EQ(ntGameInit(), 0);
    // The fake only notes the call and returns, so ntGameInit must also stop by itself: it gives 0
    // and makes no further call.
    EXPECT_EQ(fakes().calls, std::vector<std::string>{"exitProgram -1"});
    EXPECT_EQ(pTimeSys, nullptr) << "the clock did not start";
  }
}

TEST_F(NtTest, GameStatusCopiesAtMost32Bytes) {
  pGame = &Game;
  // Word i has the value i + 1 in all its bytes (0x01010101 up to 0x08080808), so the comparison
  // does not depend on byte order and a wrong word shows.
  for (u32 i = 0; i < 8; ++i) Game.GameStatus[i] = 0x01010101u * (i + 1);
  struct Case {
    u32 size;
    std::size_t copied;
  };
  for (Case k : {Case{100, 32}, Case{8, 8}, Case{32, 32}, Case{0, 0}, Case{3, 3}}) {
    SCOPED_TRACE(k.size);
    u8 buf[100];
    // 0xEE does not occur in the source, so a byte written past the expected length is noticed.
    // Size 3 also shows that the copy goes by bytes and not by whole words.
    std::memset(buf, 0xEE, sizeof buf);
    ntGameGetStatus(buf, k.size);
    EXPECT_EQ(std::memcmp(buf, Game.GameStatus, k.copied), 0);
    for (std::size_t i = k.copied; i < sizeof buf; ++i) ASSERT_EQ(buf[i], 0xEE) << i;
  }
}

// The client main work: its refusals, its fields and services, and its state by client mode.
TEST_F(NtTest, ClientMainWorkSetUp) {
  g_pNtSys = &NtSys;
  pGame = &Game;
  char name[] = "abcdefghijklmnopqrst";
  char account[] = "acc";
  char pass[] = "pw";
  // Mode 0 answers 1 although nothing is set up, so callers must test pGcMainSys and not the
  // result alone.
  EXPECT_EQ(gcMainWorkInit(0, 1, 2, name, account, pass, 400), 1);
  EXPECT_EQ(pGcMainSys, nullptr) << "client mode 0 has none";
  for (int mode : {4, -1, 9}) {
    EXPECT_EQ(gcMainWorkInit(mode, 1, 2, name, account, pass, 400), 0) << mode;
    EXPECT_EQ(pGcMainSys, nullptr);
  }
  EXPECT_NE(log_.lines().find("gcmain(88):ERR_GOTO"), std::string::npos);
  // Leftovers from earlier use, to show that the set-up clears the whole record and not just the
  // fields it fills.
  GcMainSys.UniqueNo = 99;
  GcMainSys.activityCount = 5;
  // Address and port are taken in network order and stored unchanged: on a little-endian machine
  // 0x0403020A has the bytes 10, 2, 3, 4.
  ASSERT_EQ(gcMainWorkInit(2, 0x0403020Au, htons(7000), name, account, pass, 250), 1);
  EXPECT_EQ(pGcMainSys, &GcMainSys);
  EXPECT_EQ(GcMainSys.UniqueNo, 0u) << "cleared";
  EXPECT_EQ(GcMainSys.activityCount, 0u);
  EXPECT_EQ(std::string(GcMainSys.sName), "abcdefghijklmno");
  EXPECT_STREQ(GcMainSys.sAccunt, "acc");
  EXPECT_STREQ(GcMainSys.sPassRaw, "pw");
  EXPECT_EQ(GcMainSys.ZoneIP, 0x0403020Au);
  EXPECT_EQ(GcMainSys.LobbyIP, 0x0403020Au);
  EXPECT_EQ(GcMainSys.WorldIP, 0u);
  EXPECT_EQ(GcMainSys.ZonePort, htons(7000));
  EXPECT_EQ(GcMainSys.LobbyPort, htons(7000));
  EXPECT_EQ(GcMainSys.MyZonePort, htons(54090));
  EXPECT_EQ(GcMainSys.PacketCnt, 250u);
  EXPECT_EQ(GcMainSys.ZoneInitMode, 1);
  EXPECT_EQ(GcMainSys.State, GC_MAIN_STATE_WORLD_START);
  EXPECT_EQ(std::string(GcMainSys.sNetWorkDivision), "        ");
  EXPECT_EQ(Game.GamePacketMaxSize, 1400u);
  EXPECT_EQ(fakes().calls, (std::vector<std::string>{"OblSysInit", "OBLSTAT_Init", "gcCacheInit",
                                                     "gcFriendInit 60", "FDtVmInit", "gcOblMessageInit"}));
  // A second set-up is refused, whatever its mode.
  fakes().calls.clear();
  EXPECT_EQ(gcMainWorkInit(1, 0, 0, name, account, pass, 400), 0);
  // Mode 7 would be refused anyway, but the recorded place below is 87 and not 88, so the check
  // for an existing client main work comes before the check of the mode.
  EXPECT_EQ(gcMainWorkInit(7, 0, 0, name, account, pass, 400), 0);
  EXPECT_EQ(GcMainSys.State, GC_MAIN_STATE_WORLD_START);
  EXPECT_EQ(fakes().calls, std::vector<std::string>{});
  EXPECT_STREQ(NtSys.ErrFileName, "gcmain");
  EXPECT_EQ(NtSys.ErrLineNo, 87u);
  // The state of each client mode.
  for (auto [mode, state] : {std::pair{1, GC_MAIN_STATE_ZONE_START}, std::pair{3, GC_MAIN_STATE_LOBBY_START}}) {
    // Cleared by hand, or the set-up would be refused as a second one.
    pGcMainSys = nullptr;
    ASSERT_EQ(gcMainWorkInit(mode, 0, 0, name, account, pass, 400), 1);
    EXPECT_EQ(GcMainSys.State, state) << mode;
  }
}

// The end of the client main work by its state: the zone states end the zone connection, the
// lobby and world starts and runs need nothing, the others are reported.
TEST_F(NtTest, ClientMainWorkEnd) {
  g_pNtSys = &NtSys;
  // Without a client main work the end fails at once and stops no service.
  EXPECT_EQ(gcMainEnd(), 0);
  EXPECT_NE(log_.lines().find("gcmain(303):ERR_GOTO"), std::string::npos);
  EXPECT_EQ(fakes().calls, std::vector<std::string>{});
  struct Case {
    int state;
    char zoneEnd;
    char result;
    bool zone;
    bool reported;
  };
  for (Case k : {Case{7, 1, 1, true, false}, Case{8, 1, 1, true, false}, Case{7, 0, 0, true, false},
                 Case{1, 1, 1, false, false}, Case{2, 1, 1, false, false}, Case{4, 1, 1, false, false},
                 Case{5, 1, 1, false, false}, Case{0, 1, 1, false, true}, Case{3, 1, 1, false, true},
                 Case{6, 1, 1, false, true}, Case{9, 1, 1, false, true}, Case{10, 1, 1, false, true},
                 Case{57, 1, 1, false, true}}) {
    // Joins both inputs into one number, so 71 and 70 tell the two cases of state 7 apart.
    SCOPED_TRACE(k.state * 10 + k.zoneEnd);
    pGcMainSys = &GcMainSys;
    GcMainSys.State = static_cast<GC_MAIN_STATE>(k.state);
    fakes().calls.clear();
    fakes().zoneEnd = k.zoneEnd;
    NtSys.ErrLineNo = 0;
    // The capture keeps growing over the cases, so its length here marks where this case's text
    // begins.
    const std::size_t logged = log_.lines().size();
    EXPECT_EQ(gcMainEnd(), k.result);
    // These four run in every state and before the state is looked at; the zone connection is
    // ended last.
    std::vector<std::string> calls = {"gcCacheTerminate", "FDtVmTerminate", "gcOblMessageTerm 1",
                                      "gcLoginProcBreak"};
    if (k.zone) calls.push_back("gcZoneEnd");
    EXPECT_EQ(fakes().calls, calls);
    const std::string printed = log_.lines().substr(logged);
    if (k.reported) {
      // An unexpected state is only reported: the result stays 1. Just a zone connection that
      // fails to end gives 0.
      EXPECT_EQ(printed, "gcmain(339):???????????        ");
    } else if (k.result == 0) {
      EXPECT_EQ(printed, "gcmain(336):ERR_GOTO\n");
    } else {
      EXPECT_EQ(printed, "");
    }
    EXPECT_EQ(pGcMainSys, &GcMainSys) << "stays set";
  }
}

TEST_F(NtTest, ActivityCounter) {
  EXPECT_EQ(gcMainIncActivityCounter(), 0) << "without the client main work";
  EXPECT_EQ(gcMainGetActivityCount(), 0);
  gcMainClearActivityCounter();
  pGcMainSys = &GcMainSys;
  GcMainSys.activityCount = 7;
  gcMainClearActivityCounter();
  EXPECT_EQ(GcMainSys.activityCount, 0u);
  EXPECT_EQ(gcMainIncActivityCounter(), 1);
  EXPECT_EQ(gcMainIncActivityCounter(), 1);
  // Reading counts as well: the counter is 2 after the two increments, the first read gives 2 and
  // leaves 3, the second gives 3 and leaves 4.
  EXPECT_EQ(gcMainGetActivityCount(), 2) << "read, then counted";
  EXPECT_EQ(gcMainGetActivityCount(), 3);
  EXPECT_EQ(GcMainSys.activityCount, 4u);
}

// Without the settings the services do nothing; a failed UDP pump skips the rest.
TEST_F(NtTest, PerFrameServicesNeedSettingsAndTheirPumps) {
  EXPECT_EQ(ntGameProc2(), 0);
  pGame = &Game;
  // The cache, data and message services come after the UDP pump, so none of them is called when
  // it fails.
  EXPECT_EQ(ntGameProc2(), 0) << "no UDP transport";
  EXPECT_EQ(fakes().calls, std::vector<std::string>{});
}

TEST_F(NtTest, GettersAndReportsWithoutSettings) {
  g_pNtSys = &NtSys;
  EXPECT_EQ(ntGameGetCliMode(), 0);
  EXPECT_EQ(ntGameGetOBLCON(), 0);
  EXPECT_EQ(ntGameGetZoneMode(), 0);
  u32 ver = 5;
  EXPECT_EQ(ntGameVerGet(&ver), 0);
  // On failure the caller's variable keeps its old value.
  EXPECT_EQ(ver, 5u);
  EXPECT_EQ(ntGameEnd(), 0);
  // Only the version getter and the end report missing settings, in the order of their calls; the
  // three plain getters give 0 silently.
  EXPECT_EQ(log_.lines(), "ntgame(1534):ERR_GOTO\nntgame(1365):ERR_GOTO\n");
  pGame = &Game;
  Game.CliMode = 3;
  Game.OBLCON = 1;
  Game.ZoneMode = 2;
  Game.PatchVer = 77;
  EXPECT_EQ(ntGameGetCliMode(), 3);
  EXPECT_EQ(ntGameGetOBLCON(), 1);
  EXPECT_EQ(ntGameGetZoneMode(), 0);
  EXPECT_EQ(ntGameVerGet(&ver), 1);
  EXPECT_EQ(ver, 77u);
  // Only the low part of the platform's language value counts: 0x10002 gives 2.
  fakes().lang = 0x10002;
  EXPECT_EQ(ntGameGetCliLangType(), 2);
  EXPECT_EQ(ntSysConfig(1, 2), 1);
  EXPECT_EQ(gcMainFunctionInit(), 1);
}

TEST_F(NtTest, SpacecpyCopiesTheFirstWord) {
  struct Case {
    const char* in;
    const char* word;
    // Characters of the input used up: the leading blanks and the word, but not the blank after
    // it. For "  \t30 x" that is 3 + 2 = 5, so a caller can go on reading from there.
    int passed;
  };
  for (Case k : {Case{"3 -ip", "3", 1}, Case{"  \t30 x", "30", 5}, Case{"", "", 0}, Case{"   ", "", 3},
                 Case{"word", "word", 4}, Case{"\tab\tcd", "ab", 3}}) {
    SCOPED_TRACE(k.in);
    char out[32];
    // Filling the buffer makes a missing terminator visible, above all for the inputs without a
    // word, which must still give an empty string.
    std::memset(out, 'Z', sizeof out);
    EXPECT_EQ(spacecpy(out, k.in), k.passed);
    EXPECT_STREQ(out, k.word);
  }
}

}  // namespace
