// The network's start-up in the running program: the sample installation's "netconfig" and
// hosts files bring the loopback interface up before the lobby, and the game signs in through
// the lobby modes and reaches the zone. Bad or missing network files are reported and the
// game goes on.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/peers.h"
#include "tests/e2e/sample_run.h"
#include "tools/mkdata/sample.h"

namespace e2e_network {

namespace fs = std::filesystem;

bool logged(const std::string& log, const std::string& text) { return log.find(text) != std::string::npos; }

// The position of a line in the log; npos when it is not there.
std::size_t at(const std::string& log, const std::string& text) { return log.find(text); }

TEST(NetworkStart, TheSampleConfigurationBringsUpTheLoopbackInterfaceBeforeTheLobby) {
  const e2e::SampleRun r = e2e::runSample("e2e_network", "", "", 300, 0);
  // The address is the netconfig's ClientIP; the own name has no hosts line, so it joins the
  // table with that address (the UDP transport's own address).
  for (const char* line : {"net: ntIPinitIPservice(), start", "net:  ntIPinitHosts(), entried hosts count: 2",
                           "net: ...got \"my\" hostname : tzvm-client", "net: IP configure by file description...",
                           "net: ...add my own entry to hosts database...", "net: Interface IP addr: 127.0.0.1",
                           "net: Interface IP mask: 255.0.0.0", "net: kvEthernetIfConfig() successed."}) {
    EXPECT_TRUE(logged(r.log, line)) << line << "\n" << r.log.substr(0, 6000);
  }
  // Before the lobby, and the game goes on through the lobby's modes into the zone.
  const std::size_t ip = at(r.log, "net: ntIPinitIPservice(), start");
  const std::size_t lobby = at(r.log, "step: lobby");
  const std::size_t zone = at(r.log, "step: zone");
  ASSERT_NE(lobby, std::string::npos);
  ASSERT_NE(zone, std::string::npos);
  EXPECT_LT(ip, lobby);
  EXPECT_LT(lobby, zone);
  EXPECT_TRUE(logged(r.log, "message [150]: Sample Guide : Welcome, Sample01!"));
  // Nothing failed on the way.
  EXPECT_FALSE(logged(r.log, "ntGameInit()ERR!!!")) << r.log.substr(0, 6000);
  EXPECT_FALSE(logged(r.log, "ERR_GOTO")) << r.log.substr(0, 6000);
}

// Writes the sample installation with the network file `original` replaced (removed when
// `bytes` is null), runs 300 fields and returns the log.
std::string runWithNetFile(const std::string& name, const std::string& original, const std::string* bytes) {
  const fs::path dir = testtemp::path("e2e_network_" + name);
  fs::remove_all(dir);
  const fs::path root = dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(root, {}, &error)) << error;
  const std::vector<std::uint8_t> from(original.begin(), original.end());
  std::vector<std::uint8_t> to;
  if (bytes) to.assign(bytes->begin(), bytes->end());
  EXPECT_GT(e2e::replaceSampleFile(root, from, bytes ? &to : nullptr), 0);
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", "300"});
  EXPECT_EQ(o.status, 0) << o.output;
  return e2e::readText(dir / "log.txt");
}

TEST(NetworkStart, AMissingOrDamagedNetconfigIsReportedAndTheGameGoesOn) {
  struct Case {
    const char* name;
    bool remove;
    std::string bytes;
    std::vector<std::string> lines;  // what the log shows
  };
  const std::string garbage = std::string("\xff\xfe ClientIP\t::::\r\r\n#\x01\x02", 16) + std::string(3000, 'x');
  const Case cases[] = {
      // Without the file the network tries the (scripted) DHCP server, which serves 10.0.2.15.
      {"missing", true, "", {"trying fileno[5814] as \"netconfig\" file, but fail...", "net:  trying IP configure by DHCP...",
                             "net: DHCP result : KV_DHCP_REP_IPADDR"}},
      // Bytes that set no key give no address at all: the start-up says so and stops there.
      {"garbage", false, garbage, {"NO IP ADDRESS WAS GIVEN!!!!", "ntGameInit()ERR!!!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runWithNetFile(c.name, mkdata::sampleNetconfig(), c.remove ? nullptr : &c.bytes);
    for (const std::string& line : c.lines) EXPECT_TRUE(logged(log, line)) << line << "\n" << log.substr(0, 6000);
    // The game goes on into the zone with a network that started only in part.
    EXPECT_TRUE(logged(log, "step: zone")) << log.substr(0, 6000);
  }
}

}  // namespace e2e_network
