// The zone connection against the loopback zone server (peers/zone) on the peer host, in
// lockstep with the IP stack: the server with the test's zone key and scenario lines, the
// network's frame as its mode step runs it, and the connection opened to the server's port.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "peers/zone/zone_peer.h"
#include "tests/main/net/game_cli/zone_fixture.h"
#include "tests/main/windows/setup/window_hooks_fixture.h"

namespace zonetest {

struct ZoneLiveTest : ZoneTest {
  windowstest::WindowHooks windows;
  std::unique_ptr<peers::ZoneServer> server;

  // The server with the test's zone key and the scenario's lines.
  void serve(const std::string& lines) {
    std::string error;
    auto scenario = peers::parseZoneScenario("key 8c1ff41a4d7f07184da061b42bd8a229\n" + lines, &error);
    ASSERT_TRUE(scenario) << error;
    peers::ZoneServerOptions o;
    o.scenario = *scenario;
    o.settleTimeoutMs = 3000;
    server = peers::ZoneServer::start(o, &error);
    ASSERT_TRUE(server) << error;
    stackOptions.lockstepHost = "127.0.0.1";
    stackOptions.lockstepPort = server->lockstepPort();
    stackOptions.lockstepTimeoutMs = 3000;
  }
  void TearDown() override {
    server.reset();
    ZoneTest::TearDown();
  }

  // One frame of the network as its mode step runs it: the clock, the transport, the zone step.
  static char frame() {
    sceGsSyncV(0);
    ntTimeProc();
    ntUdpProc();
    return gcZoneProc();
  }
  // Frames until done() holds (at most max); whether it did.
  static bool until(const std::function<bool()>& done, int max = 1200) {
    for (int i = 0; i < max; ++i) {
      frame();
      if (done()) return true;
    }
    return false;
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Opens the connection to the server's port (1 when it opened).
  bool openConnection() {
    GcMainSys.ZonePort = htons(server->port());
    return gcZoneInit(1, GcMainSys.MyZonePort, GcMainSys.ZoneIP, GcMainSys.ZonePort,
                      reinterpret_cast<const u8*>(GcMainSys.sAccunt), reinterpret_cast<const u8*>(GcMainSys.sPass),
                      GcMainSys.PacketCnt) == 1;
  }
  static bool waitLogIn() {
    return until([] { return gcZoneFlg() & GC_ZONE_FLG_G; });
  }
  // The server's transcript as one text.
  std::string dump() const {
    std::string all;
    for (const std::string& l : server->transcript().lines()) all += l + "\n";
    return all;
  }
};

}  // namespace zonetest
