// tzvm_peers: the stand-in servers on loopback. Prints "listening NAME 127.0.0.1:PORT" for each
// server and "lockstep PORT" for the control port, then serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "peers/tzvm_peers/peer_set.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }
}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  for (auto& a : args)
    if (a == "--help" || a == "-h") {
      std::fputs(peers::peersUsage().c_str(), stdout);
      return 0;
    }
  std::string error;
  auto options = peers::parsePeersOptions(args, &error);
  if (!options) {
    std::fprintf(stderr, "tzvm_peers: %s\n%s", error.c_str(), peers::peersUsage().c_str());
    return 2;
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  std::signal(SIGPIPE, SIG_IGN);
  auto set = peers::PeerSet::start(*options, &error);
  if (!set) {
    std::fprintf(stderr, "tzvm_peers: %s\n", error.c_str());
    return 1;
  }
  for (auto& line : set->banner()) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  while (!g_stop) ::pause();
  set.reset();
  return 0;
}
