// The network's start-up in the running program: before the lobby the platform's interface is
// taken as it is, or without the platform the sample installation's "netconfig" and hosts
// files bring the loopback interface up, and the game signs in through
// the lobby modes and reaches the zone. Bad or missing network files are reported; without an
// address the lobby's log-in fails and the program ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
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

// The account window's account and password of a sign-in straight to the lobby, without the
// platform ("-OBLCON"), where the network brings its interface up from the netconfig file.
constexpr const char* kDirect = "dbaccount-account = Sample01\ndbaccount-password = sample01\n";

TEST(NetworkStart, TheSampleConfigurationBringsUpTheInterfaceBeforeTheLobby) {
  struct Case {
    const char* name;
    const char* settings;            // added to the sample's
    std::vector<std::string> lines;  // what the log shows
  };
  const Case cases[] = {
      // The sample's "-OBLCON": the platform brought the interface up; the network takes it as
      // it is, with the platform's address.
      {"e2e_network_platform", "",
       {"net: ntIPinitIPservice(), start", "net: in ntIPinitInterface(), didnt call kvInitSocketAPI(), means as is...",
        "net: Detected IP addr: 10.0.2.15"}},
      // Without the platform the address is the netconfig's ClientIP; the own name has no hosts
      // line, so it joins the table with that address (the UDP transport's own address).
      {"e2e_network_direct", kDirect,
       {"net: ntIPinitIPservice(), start", "net:  ntIPinitHosts(), entried hosts count: 2",
        "net: ...got \"my\" hostname : tzvm-client", "net: IP configure by file description...",
        "net: ...add my own entry to hosts database...", "net: Interface IP addr: 127.0.0.1",
        "net: Interface IP mask: 255.0.0.0", "net: kvEthernetIfConfig() successed."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const e2e::SampleRun r = e2e::runSample(c.name, "", c.settings, e2e::kZoneField + 95, 0);
    for (const std::string& line : c.lines) EXPECT_TRUE(logged(r.log, line)) << line << "\n" << r.log.substr(0, 6000);
    // Before the lobby, and the game goes on through the lobby's modes into the zone.
    const std::size_t ip = at(r.log, "net: ntIPinitIPservice(), start");
    const std::size_t lobby = at(r.log, "step: lobby");
    const std::size_t zone = at(r.log, "step: zone");
    ASSERT_NE(lobby, std::string::npos);
    ASSERT_NE(zone, std::string::npos) << r.log.substr(lobby, 6000);
    EXPECT_LT(ip, lobby);
    EXPECT_LT(lobby, zone);
    EXPECT_TRUE(logged(r.log, "message [150]: Sample Guide : Welcome, Sample01!"));
    // Nothing failed on the way. The configuration module reports the window manager's GM-level
    // reads of the frames between the lobby and the zone connection's creation (no zone record
    // yet): those lines are its own report, not a failure.
    EXPECT_FALSE(logged(r.log, "ntGameInit()ERR!!!")) << r.log.substr(0, 6000);
    std::string failures;
    for (std::size_t p = r.log.find("ERR_GOTO"); p != std::string::npos; p = r.log.find("ERR_GOTO", p + 1)) {
      const std::size_t from = r.log.rfind('\n', p);
      const std::string line = r.log.substr(from == std::string::npos ? 0 : from + 1, p - (from == std::string::npos ? 0 : from + 1));
      if (line.find("gcconf(") == std::string::npos) failures += line + "ERR_GOTO\n";
    }
    EXPECT_EQ(failures, "");
  }
}

// Writes the sample installation with the network file `original` replaced (removed when
// `bytes` is null), signs in without the platform (the netconfig file is read then), runs the sample into its zone and returns the log.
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
  std::ofstream(root / mkdata::kSettingsFile, std::ios::app) << kDirect;
  const e2e::Outcome o = e2e::runOnSample(root, {"--log", (dir / "log.txt").string(), "--frames", e2e::zoneAt(95)});
  EXPECT_EQ(o.status, 0) << o.output;
  return e2e::readText(dir / "log.txt");
}

TEST(NetworkStart, AMissingOrDamagedNetconfigIsReported) {
  struct Case {
    const char* name;
    bool remove;
    std::string bytes;
    std::vector<std::string> lines;  // what the log shows
    bool zone;                       // the game goes on into the zone
  };
  const std::string garbage = std::string("\xff\xfe ClientIP\t::::\r\r\n#\x01\x02", 16) + std::string(3000, 'x');
  const Case cases[] = {
      // Without the file the network tries the (scripted) DHCP server, which serves 10.0.2.15,
      // and the game signs in over that interface.
      {"missing", true, "", {"trying fileno[5814] as \"netconfig\" file, but fail...", "net:  trying IP configure by DHCP...",
                             "net: DHCP result : KV_DHCP_REP_IPADDR"}, true},
      // Bytes that set no key give no address at all: the start-up says so and stops there,
      // the lobby's log-in fails with the network's error and the program ends.
      {"garbage", false, garbage, {"NO IP ADDRESS WAS GIVEN!!!!", "ntGameInit()ERR!!!", "lobby: error 3101",
                                   "step: power-off exit"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string log = runWithNetFile(c.name, mkdata::sampleNetconfig(), c.remove ? nullptr : &c.bytes);
    for (const std::string& line : c.lines) EXPECT_TRUE(logged(log, line)) << line << "\n" << log.substr(0, 6000);
    EXPECT_EQ(logged(log, "step: zone"), c.zone) << log.substr(0, 6000);
  }
}

}  // namespace e2e_network
