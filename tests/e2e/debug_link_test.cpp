// The host debug link of a development console, end to end: the program with --devkit and
// --debug-link answers the host tool's heap map and takes its text command; a default run
// makes no socket at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "tests/e2e/live_program.h"
#include "tests/e2e/peers.h"
#include "tests/temp_dir.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string readAll(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Runs the host tool; its exit status and what it printed.
std::pair<int, std::string> tool(const std::vector<std::string>& args) {
  std::string cmd = e2e::quote(TZVM_DEBUGLINK);
  for (const auto& a : args) cmd += " " + e2e::quote(a);
  cmd += " 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return {-1, ""};
  char buf[4096];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int st = ::pclose(p);
  return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, out};
}

// The Unix-domain sockets a process holds (the inodes of its descriptors that the system's
// Unix socket table lists).
std::set<std::string> unixSockets(pid_t pid) {
  std::set<std::string> unix;
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);
  while (std::getline(table, line)) {
    std::istringstream in(line);
    std::string field;
    for (int i = 0; i < 7 && in >> field; ++i) {
    }
    unix.insert(field);  // the seventh column: the inode
  }
  std::set<std::string> held;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& e : fs::directory_iterator(dir)) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (target.rfind("socket:[", 0) != 0) continue;
    const std::string inode = target.substr(8, target.size() - 9);
    if (unix.count(inode)) held.insert(inode);
  }
  return held;
}

struct Sample {
  fs::path dir, root;
  std::unique_ptr<e2e::Peers> peers;
  std::vector<std::string> args;
};

// The sample installation with the stand-in servers, the zone peer keeping the character in the
// zone; the program's arguments for it, on the real-time clock a user's tool talks to.
Sample sample(const char* name) {
  Sample s;
  s.dir = testtemp::path(name);
  fs::remove_all(s.dir);
  s.root = s.dir / "root";
  std::string error;
  EXPECT_TRUE(mkdata::writeInstallation(s.root, {}, &error)) << error;
  EXPECT_TRUE(e2e::writeStayingScenario(s.dir / "zone_stay.zs"));
  s.peers = std::make_unique<e2e::Peers>(std::vector<std::string>{
      "--accounts", (s.root / mkdata::kAccountsFile).string(), "--server", "platform=127.0.0.1:0", "--server",
      "lobby=127.0.0.1:0", "--server", "zone=127.0.0.1:0", "--zone-scenario", (s.dir / "zone_stay.zs").string()});
  const std::string platform = s.peers->port("listening platform "), lobby = s.peers->port("listening lobby ");
  EXPECT_FALSE(platform.empty() || lobby.empty()) << s.peers->banner;
  s.args = {"--root", s.root.string(), "--settings", (s.root / mkdata::kSettingsFile).string(), "--clock", "realtime",
            "--headless", "--server", "platform=" + platform, "--server", "lobby=" + lobby, "--log",
            (s.dir / "log.txt").string(), "--frames", "7200"};
  return s;
}

bool waitForLog(const fs::path& log, const std::string& text, int seconds) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    if (readAll(log).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(DebugLink, TheToolGetsTheHeapMapAndTypesACommand) {
  Sample s = sample("e2e_debug_link");
  const std::string socket = (s.dir / "link.sock").string();
  std::vector<std::string> args = s.args;
  args.insert(args.end(), {"--devkit", "--debug-link", socket});
  e2e::LiveProgram program(args, {});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(program.waitFor("console: debug link at " + socket, Clock::now() + std::chrono::seconds(30)))
      << program.output();
  EXPECT_EQ((fs::status(socket).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(unixSockets(program.pid()).size(), 1u) << "the link's listening socket";
  // Once the frame loop runs, every swap takes the link's packets.
  ASSERT_TRUE(waitForLog(s.dir / "log.txt", "step: 2 QeDB::Swap", 60));
  const auto [mapStatus, map] = tool({"--socket", socket, "--timeout", "60", "heapmap"});
  EXPECT_EQ(mapStatus, 0) << map;
  for (const char* line : {"data heap: ", "element heap: ", " tzvm-program\n", "free data memory", " terminate\n"})
    EXPECT_NE(map.find(line), std::string::npos) << line << "\n" << map;
  const auto [commandStatus, commandOut] = tool({"--socket", socket, "command", "/say hi"});
  EXPECT_EQ(commandStatus, 0) << commandOut;
  EXPECT_TRUE(waitForLog(s.dir / "log.txt", "host link: a command line of 7 bytes for the interpreter", 30))
      << readAll(s.dir / "log.txt").substr(0, 4000);
  program.powerOff();
  EXPECT_EQ(program.wait(Clock::now() + std::chrono::seconds(120)), 0) << program.output();
  EXPECT_FALSE(fs::exists(socket)) << "the socket goes with the program";
}

TEST(DebugLink, ADefaultRunMakesNoSocketAndLogsNoKey) {
  Sample s = sample("e2e_debug_link_none");
  e2e::LiveProgram program(s.args, {});
  ASSERT_TRUE(program.started());
  ASSERT_TRUE(waitForLog(s.dir / "log.txt", "step: 2 QeDB::Swap", 60)) << program.output();
  EXPECT_TRUE(unixSockets(program.pid()).empty());
  program.powerOff();
  EXPECT_EQ(program.wait(Clock::now() + std::chrono::seconds(120)), 0) << program.output();
  const std::string log = readAll(s.dir / "log.txt") + program.output();
  EXPECT_EQ(log.find("deci2"), std::string::npos);
  EXPECT_EQ(log.find("debug link"), std::string::npos);
  EXPECT_EQ(log.find("riso mane"), std::string::npos);
  // The data files' keys of the settings never reach a log.
  std::istringstream settings(mkdata::sampleSettings());
  for (std::string line; std::getline(settings, line);) {
    const auto eq = line.find("-key = ");
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(eq + 7);
    EXPECT_EQ(log.find(key), std::string::npos) << line.substr(0, eq);
  }
}

}  // namespace
