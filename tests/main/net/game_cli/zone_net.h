// The network as the start-up leaves it for the zone connection, without the start-up: the
// settings, debug and clock records, the client main work with its code tables, the zone
// connection's codec context as start-up installs it, the own name "tzvm-client" at 127.0.0.1
// in the hosts table and the UDP transport. The interface must be up (the transport's socket
// needs it).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/net/engine_net/engine_net.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "tools/datapack/datapack.h"

namespace zonenet {

inline NT_IP_CONFIG g_config{};
inline NT_IP_HOSTLIST g_hosts{};

// The records (the main work's fields other than its code tables are left as they are). With
// `tick` the clock runs on the platform's millisecond tick, which reads the battery clock
// through the memory server; without it the clock stands at 100000 s until it is set.
inline void records(bool tick = false, u32 timeOutMs = 30000) {
  pGame = &Game;
  Game.NetWorkTimeOut = timeOutMs;
  Game.GamePacketMaxSize = 1400;
  Game.CliNetParcent = 0;
  pDebug = &Debug;
  std::memset(static_cast<void*>(&Debug), 0, sizeof Debug);
  pGcMainSys = &GcMainSys;
  newHuffmanTable(&GcMainSys.m_huffmanTable, kHuffmanTableSize);
  newHuffmanTree(&GcMainSys.m_huffmanTree, kHuffmanTreeSize);
  gcMainDivisionInit();
  EnNetHooks h;
  h.errNoSet = [](void*, const char* source, int line) { ErrNoSet(source, static_cast<u32>(line)); };
  h.errPrint = [](void*, const char* text) { err_print("%s", text); };
  h.wngPrint = [](void*, const char* text) { wng_print("%s", text); };
  h.timeNowGetSec = [](void*) { return ntTimeNowGetSec(); };
  h.timeNowGetMSec = [](void*) { return ntTimeNowGetMSec(); };
  h.gamePacketMaxSize = [](void*) { return pGame ? pGame->GamePacketMaxSize : 0u; };
  gcZoneSetNetHooks(h);
  if (tick) {
    ntTimeInit();
  } else {
    pTimeSys = &TimeSys;
    TimeSys = {};
  }
  ntTimeSet(100000, 0);
}

// The own address and the UDP transport; false when the transport did not start.
inline bool udpUp() {
  g_config = NT_IP_CONFIG{};
  datapack::NetconfigFields f;
  f.clientName = "tzvm-client";
  const std::string netconfig = datapack::netconfigText(f);
  _PrepRead(netconfig.data(), static_cast<int>(netconfig.size()));
  configureLinesRead(&g_config);
  pNtIP_configure = &g_config;
  __initHostList(&g_hosts);
  const std::string hosts = datapack::hostsText({{"tzvm-client", "127.0.0.1"}, {"localhost", "127.0.0.1"}});
  _PrepRead(hosts.data(), static_cast<int>(hosts.size()));
  hostsLinesRead(&g_hosts);
  pNtIP_hostlist = &g_hosts;
  return ntUdpInit() == 1;
}

inline void down() {
  if (pUdpSys) ntUdpEnd();
  pUdpSys = nullptr;
  ntTimeEnd();
  pNtIP_configure = nullptr;
  pNtIP_hostlist = nullptr;
  gcZoneSetNetHooks(EnNetHooks{});
}

}  // namespace zonenet
