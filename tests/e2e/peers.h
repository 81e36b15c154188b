// The stand-in servers beside the program, as ./run.sh runs them: tzvm_peers as a child on
// ephemeral loopback ports, its banner read from its standard output, stopped with the test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/host/host.h"
#include "tests/e2e/program.h"
#include "tests/e2e/sample_timing.h"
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
    // Everything the child needs is made before the fork: a test may start the peers from two
    // threads at once, and a child that allocates can wait forever on a lock another thread
    // held at the fork. Close-on-exec, so that no other child keeps the pipe open.
    // The mail and search peers' servers on ephemeral ports unless the test names them: their
    // default ports would be taken by the first of the tests that run side by side.
    std::vector<std::string> all = args;
    for (const char* name : {"mail=", "pop=", "search="}) {
      bool named = false;
      for (auto& a : args) named = named || a.rfind(name, 0) == 0;
      if (!named) all.insert(all.end(), {"--server", std::string(name) + "127.0.0.1:0"});
    }
    std::vector<char*> argv{const_cast<char*>(TZVM_PEERS)};
    for (auto& a : all) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(out[1], 1);
      ::execv(TZVM_PEERS, argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    if (pid < 0) {
      ::close(out[0]);
      return;
    }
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

// How the zone peer plays the sample scenario: `stay` leaves out its scripted zone change and
// log-out and what it does to the own character (the warp, the knock-out and the offer: the
// character stays in the zone, where it stands, for the whole run: the runs that look at the
// zone itself), `whole` plays it as ./run.sh does.
enum class ZoneScript { stay, whole };

constexpr unsigned kStayingLoginSeconds = 1021550403;

// The sample scenario without its "logout" (but for "logout myroom"), "wpos", "serverstatus"
// and "res" directives, at a fixed time, with the lines `extra` after it, written to `path`.
inline bool writeStayingScenario(const std::filesystem::path& path, const std::string& extra = {}) {
  std::ifstream in(TZVM_ZONE_SAMPLE);
  std::ofstream out(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w;
    bool leave = false;
    // (A talk that sends the player home, `logout myroom`, stays: the player asks for it.)
    std::string before;
    while (words >> w && w[0] != '#') {
      leave = leave || (before == "logout" && w != "myroom") || w == "wpos" || w == "serverstatus" || w == "res";
      before = w;
    }
    leave = leave || before == "logout";
    if (!leave) out << line << '\n';
  }
  // The zone's time of day is the log-in's: the staying runs are served the stepped battery
  // clock three seconds after power-on (2002-05-16 12:00:03 UTC) as the network clock and the
  // game time, so their pictures show the same noon in every run.
  out << "set ntTime 0\nset ntTimeSec " << kStayingLoginSeconds << "\nset GameTime " << kStayingLoginSeconds << '\n';
  out << extra;
  return in.eof() && static_cast<bool>(out);
}

// Runs the program on the sample installation at `root` as ./run.sh does: stepped and
// headless, with the installation's settings, beside tzvm_peers serving its accounts (the
// platform, the lobby and the zone with the sample scenario as `zone` says, in lockstep; the
// zone's ephemeral port reaches the program through the lobby's hand-over), the peers'
// transcript written to `transcript` when given; `args` follow. Without an input script in
// `args` the run gets the lobby's answers (lobbyScript); a test's own script passes the lobby
// itself. A staying run's scenario gets the lines `extra` after the sample's; `peerArgs` are
// added to tzvm_peers' (its faults).
inline Outcome runOnSample(const std::filesystem::path& root, const std::vector<std::string>& args,
                           const std::filesystem::path& transcript = {}, ZoneScript zone = ZoneScript::stay,
                           const std::string& extra = {}, const std::vector<std::string>& peerArgs = {}) {
  std::string scenario = TZVM_ZONE_SAMPLE;
  if (zone == ZoneScript::stay) {
    scenario = (root.parent_path() / "zone_stay.zs").string();
    if (!writeStayingScenario(scenario, extra)) {
      Outcome o;
      o.output = "the staying zone scenario could not be written: " + scenario;
      return o;
    }
  }
  std::vector<std::string> peerAll = {"--accounts", (root / mkdata::kAccountsFile).string(), "--server",
                                       "platform=127.0.0.1:0", "--server", "lobby=127.0.0.1:0", "--server",
                                       "zone=127.0.0.1:0", "--zone-scenario", scenario, "--lockstep-port",
                                       "0"};
  if (!transcript.empty()) peerAll.insert(peerAll.end(), {"--transcript", transcript.string()});
  peerAll.insert(peerAll.end(), peerArgs.begin(), peerArgs.end());
  Peers peers(peerAll);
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
  // A run without a script of its own passes the lobby as a user would.
  if (std::find(args.begin(), args.end(), "--input") == args.end()) {
    const std::filesystem::path lobbyInput = root.parent_path() / "lobby_input.txt";
    std::ofstream(lobbyInput) << lobbyScript();
    all.insert(all.end(), {"--input", lobbyInput.string()});
  }
  return runProgram(all);
}

// A zone picture against its golden one. The zone server's port is ephemeral, and the debug
// overlay draws it twice (the division text takes its last three digits, the address line the
// port): that part of the overlay is left out of the comparison, everything else counts.
inline console::host::ImageComparison compareZoneShot(console::host::Image expected, console::host::Image actual) {
  constexpr u32 kLeft = 88, kTop = 64, kRight = 208, kBottom = 100;
  for (console::host::Image* img : {&expected, &actual}) {
    if (!img->valid()) continue;
    for (u32 y = kTop; y <= kBottom && y < img->height; ++y)
      for (u32 x = kLeft; x <= kRight && x < img->width; ++x)
        for (int c = 0; c < 4; ++c) img->pixels[4 * (static_cast<std::size_t>(y) * img->width + x) + c] = 0;
  }
  return console::host::compareImages(expected, actual);
}

}  // namespace e2e
