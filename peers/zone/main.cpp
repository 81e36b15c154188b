// tzvm_zone_peer: the zone server alone, on loopback. Prints "listening zone 127.0.0.1:PORT" and
// "lockstep PORT", then serves until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "peers/zone/zone_peer.h"

namespace {

// The handler does nothing but set this flag, which keeps it async-signal-safe; the shutdown
// itself runs in main.
volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

const char kUsage[] =
    "usage: tzvm_zone_peer [--port N] [--scenario FILE] [--transcript FILE] [--lockstep-port N]\n"
    "  listens on 127.0.0.1 only; port 0 (the default) takes an ephemeral port.\n";

// At most five digits keeps `v` to 99999, so the sum can't overflow before the range check;
// "65536" gets that far and is refused. 0 is valid, and `*out` is written only on success.
bool port(const std::string& s, peers::u16* out) {
  if (s.empty() || s.size() > 5) return false;
  unsigned v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 65535) return false;
  *out = static_cast<peers::u16>(v);
  return true;
}

}  // namespace

// Exits with 2 for a bad command line or scenario, 1 when the server can't start, and 0 after a
// signal or --help.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  peers::ZoneServerOptions o;
  std::string error;
  // Options come in pairs, so each pass uses two arguments. Help is tested first because it takes
  // no value.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= args.size()) {
      std::fprintf(stderr, "tzvm_zone_peer: %s needs a value\n%s", a.c_str(), kUsage);
      return 2;
    }
    const std::string& v = args[++i];
    if (a == "--port" || a == "--lockstep-port") {
      if (!port(v, a == "--port" ? &o.port : &o.lockstepPort)) {
        std::fprintf(stderr, "tzvm_zone_peer: %s needs a port (0-65535): %s\n", a.c_str(), v.c_str());
        return 2;
      }
    } else if (a == "--scenario") {
      // Read while parsing, so a bad scenario ends the program before anything listens; a second
      // --scenario replaces the first whole.
      auto s = peers::readZoneScenario(v, &error);
      if (!s) {
        std::fprintf(stderr, "tzvm_zone_peer: %s\n", error.c_str());
        return 2;
      }
      o.scenario = std::move(*s);
    } else if (a == "--transcript") {
      o.transcriptFile = v;
    } else {
      std::fprintf(stderr, "tzvm_zone_peer: unknown option %s\n%s", a.c_str(), kUsage);
      return 2;
    }
  }
  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  // With SIGPIPE ignored, writing to a connection the client has closed returns an error instead
  // of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  auto server = peers::ZoneServer::start(o, &error);
  if (!server) {
    std::fprintf(stderr, "tzvm_zone_peer: %s\n", error.c_str());
    return 1;
  }
  std::printf("listening zone 127.0.0.1:%u\nlockstep %u\n", server->port(), server->lockstepPort());
  // Output to a pipe is buffered in full, so without the flush a parent process waiting for the
  // ports would see nothing while the loop below sleeps.
  std::fflush(stdout);
  while (!g_stop) ::pause();
  server.reset();
  return 0;
}
