// The program on the sample installation beside tzvm_peers, started as ./run.sh starts it but on
// ephemeral ports: the peers print where they listen, the program runs stepped in lockstep with
// them, and its log shows the platform connection's record built from the sample account,
// with none of the account's secrets in it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/e2e/peers.h"
#include "tests/e2e/program.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace {

std::string platformLog(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Platform, TheProgramRunsBesideThePeersInLockstep) {
  namespace fs = std::filesystem;
  const fs::path dir = testtemp::path("e2e_platform");
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::string error;
  ASSERT_TRUE(mkdata::writeInstallation(dir / "root", {}, &error)) << error;
  const std::string root = (dir / "root").string();

  // Every server on an ephemeral port: the default ones may be taken by another run on the
  // machine (./run.sh, or a test program beside this one).
  e2e::Peers peers({"--accounts", root + "/" + mkdata::kAccountsFile, "--server", "platform=127.0.0.1:0",
                    "--server", "lobby=127.0.0.1:0", "--server", "zone=127.0.0.1:0", "--lockstep-port", "0",
                    "--transcript", (dir / "transcript.txt").string()});
  ASSERT_GT(peers.pid, 0);
  const std::string platform = peers.port("listening platform ");
  const std::string lockstep = peers.port("lockstep ");
  ASSERT_FALSE(platform.empty()) << peers.banner;
  ASSERT_FALSE(lockstep.empty()) << peers.banner;
  EXPECT_EQ(platform.rfind("127.0.0.1:", 0), 0u) << "loopback only";
  // The mail peer serves the sample mailbox (its messages beside the accounts file).
  EXPECT_EQ(peers.port("listening mail ").rfind("127.0.0.1:", 0), 0u) << peers.banner;
  EXPECT_EQ(peers.port("listening pop ").rfind("127.0.0.1:", 0), 0u) << peers.banner;

  const std::string log = (dir / "log.txt").string();
  auto o = e2e::runProgram({"--root", root, "--settings", root + "/" + mkdata::kSettingsFile, "--clock", "stepped",
                            "--headless", "--frames", "240", "--shots", "none", "--server",
                            "platform=" + platform, "--lockstep", "127.0.0.1:" + lockstep, "--log", log});
  EXPECT_EQ(o.status, 0) << o.output;
  const std::string text = platformLog(log);
  EXPECT_NE(text.find("oblcon: connection record for Sample01, platform server platform.tzvm.test"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("lockstep:"), std::string::npos) << "the stack reached the peer host";
  // The connection's set-up sets the mail library up, and the sign-in's notice of the two
  // mails the sample account holds raises the received count.
  EXPECT_NE(text.find("step: kvInitMail ("), std::string::npos) << text;
  EXPECT_LT(text.find("step: kvInitMail ("), text.find("step: kvMailSetAllocator ("));
  EXPECT_NE(text.find("oblcon: platform mail: 2 on the server, 1 received"), std::string::npos) << text;
  EXPECT_EQ(o.output.find("lockstep:"), std::string::npos) << o.output;
  // The identifier (the prefix setting and the account's fifth to eighth characters) and the
  // settings' form key never reach the log.
  for (const char* secret : {"pple01", "5a3c96e1f00d2b47"}) {
    EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    EXPECT_EQ(o.output.find(secret), std::string::npos) << secret;
  }
}

TEST(Platform, ABadSettingStopsTheLaunch) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"net-dhcp = maybe", "setting net-dhcp needs ok, fail, silent: maybe"},
      {"language = french", "setting language needs english or japanese: french"},
  };
  for (const Case& c : cases) {
    const std::string settings = testtemp::path("e2e_bad_setting.txt").string();
    std::ofstream(settings) << c.line << "\n";
    auto o = e2e::runProgram({"--settings", settings, "--clock", "stepped", "--headless", "--frames", "1"});
    EXPECT_EQ(o.status, 2) << c.line;
    EXPECT_NE(o.output.find(c.message), std::string::npos) << o.output;
  }
}

}  // namespace
