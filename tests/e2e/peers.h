// The stand-in servers beside the program, as ./run.sh runs them: tzvm_peers as a child on
// ephemeral loopback ports, its banner read from its standard output, stopped with the test.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/program.h"
#include "tools/mkdata/sample.h"

namespace e2e {

struct Peers {
  pid_t pid = -1;
  std::string banner;
  // The text after `prefix` on its banner line ("listening lobby " -> "127.0.0.1:PORT").
  std::string port(const std::string& prefix) const {
    auto at = banner.find(prefix);
    if (at == std::string::npos) return "";
    auto end = banner.find('\n', at);
    return banner.substr(at + prefix.size(), end - at - prefix.size());
  }
  explicit Peers(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::close(out[0]);
      std::vector<char*> argv{const_cast<char*>(TZVM_PEERS)};
      for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(TZVM_PEERS, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    // Until the control port's line, which comes last.
    char c;
    while (banner.find("lockstep ") == std::string::npos || banner.back() != '\n') {
      if (::read(out[0], &c, 1) != 1) break;
      banner += c;
    }
    ::close(out[0]);
  }
  ~Peers() {
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      int status;
      ::waitpid(pid, &status, 0);
    }
  }
  Peers(const Peers&) = delete;
  Peers& operator=(const Peers&) = delete;
};

// The zone server's port in the end-to-end runs: a fixed one, because the network overlay in
// the pictures shows it (the runs are serial; ./run.sh's zone takes 54100).
constexpr int kZonePort = 54180;

// Runs the program on the sample installation at `root` as ./run.sh does: stepped and
// headless, with the installation's settings, beside tzvm_peers serving its accounts (the
// platform and the lobby) and the zone (tests/e2e/sample_zone.zs: the sample's log-in at a
// fixed time, then no zone change), in lockstep, the peers' transcript written to `transcript`
// when given; `args` follow.
inline Outcome runOnSample(const std::filesystem::path& root, const std::vector<std::string>& args,
                           const std::filesystem::path& transcript = {}) {
  std::vector<std::string> peerArgs = {"--accounts", (root / mkdata::kAccountsFile).string(), "--server",
                                       "platform=127.0.0.1:0", "--server", "lobby=127.0.0.1:0", "--server",
                                       "zone=127.0.0.1:" + std::to_string(kZonePort), "--zone-scenario",
                                       TZVM_ZONE_SCENARIO,
                                       "--lockstep-port", "0"};
  if (!transcript.empty()) peerArgs.insert(peerArgs.end(), {"--transcript", transcript.string()});
  Peers peers(peerArgs);
  const std::string platform = peers.port("listening platform ");
  const std::string lobby = peers.port("listening lobby ");
  const std::string lockstep = peers.port("lockstep ");
  if (peers.pid <= 0 || platform.empty() || lobby.empty() || lockstep.empty()) {
    Outcome o;
    o.output = "tzvm_peers did not start: " + peers.banner;
    return o;
  }
  std::vector<std::string> all = {"--root", root.string(), "--settings", (root / mkdata::kSettingsFile).string(),
                                  "--clock", "stepped", "--headless", "--server", "platform=" + platform,
                                  "--server", "lobby=" + lobby, "--lockstep", "127.0.0.1:" + lockstep};
  all.insert(all.end(), args.begin(), args.end());
  return runProgram(all);
}

}  // namespace e2e
