/*
 * Turns the command line and settings text into a LaunchOptions, and holds the run's options, exit
 * code with message, and browser hand-off record in globals. The parsers report bad input through
 * a false or empty result and an error text, and do not touch those globals; the caller installs a
 * result with setOptions. The return value is set by setReturnValue, copied by showBrowser when a
 * hand-off begins, and printed and written out by reportReturnValue. One mutex guards the return
 * value and the browser state, while the options have no lock, so they must be set before other
 * threads read them.
 */
#include "console/launcher/launcher.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>

namespace console::launcher {

namespace {

LaunchOptions g_options;
// Guards the three variables below it, but not g_options. Functions that hold it must not call
// each other, since it is not recursive.
std::mutex g_returnMutex;
ReturnValue g_return;
u32 g_browserFields = 60;
BrowserHandOff g_browser;

// Accepts decimal digits over the whole string, so signs, spaces, an empty string and values
// beyond 64 bits fail. On "12x" it returns false with `out` already 12, so callers must not use
// `out` after a failure.
bool parseNumber(const std::string& s, u64& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Comma-separated field numbers from 1, added to `out` sorted and without repeats.
bool parseFields(const std::string& s, std::vector<u64>& out) {
  std::size_t at = 0;
  for (;;) {
    std::size_t comma = s.find(',', at);
    u64 field = 0;
    const std::size_t length = comma == std::string::npos ? std::string::npos : comma - at;
    // An empty piece fails, which rejects "5,,7" and also "5,": there `at` equals the size, where
    // substr is still legal and returns an empty string.
    if (!parseNumber(s.substr(at, length), field) || field == 0) return false;
    out.push_back(field);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  // unique() removes only neighbouring repeats, so the sort must come first. Earlier contents of
  // `out` take part as well: 30,10 followed by a second --hold 10,20 gives 10,20,30.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return true;
}

bool parseServer(const std::string& spec, std::string& name, ServerAddress& a) {
  auto eq = spec.find('=');
  // The last colon splits off the port, so the host may hold colons itself: lobby=a:b:6000 gives
  // host a:b and port 6000. A colon found only before the '=' is refused.
  auto colon = spec.rfind(':');
  if (eq == std::string::npos || colon == std::string::npos || colon < eq) return false;
  name = spec.substr(0, eq);
  a.host = spec.substr(eq + 1, colon - eq - 1);
  u64 port = 0;
  if (a.host.empty() || !parseNumber(spec.substr(colon + 1), port) || port == 0 || port > 65535)
    return false;
  a.port = static_cast<u16>(port);
  return true;
}

bool parsePort(const std::string& s, u16& out, bool zeroAllowed) {
  u64 v = 0;
  // The range is checked before narrowing, or 65537 would turn into port 1. Zero passes only where
  // the caller allows it, as for the host side of --bind-port.
  if (!parseNumber(s, v) || v > 65535 || (v == 0 && !zeroAllowed)) return false;
  out = static_cast<u16>(v);
  return true;
}

}  // namespace

const std::map<std::string, ServerAddress>& defaultServers() {
  // Built on the first call and kept for the whole run, so the returned reference stays valid.
  // parseOptions also uses these keys as the list of names --server accepts.
  static const std::map<std::string, ServerAddress> d = {
      {"lobby", {"127.0.0.1", 54001}},  {"zone", {"127.0.0.1", 54100}},
      {"search", {"127.0.0.1", 54002}}, {"platform", {"127.0.0.1", 54003}},
      {"mail", {"127.0.0.1", 54025}},
  };
  return d;
}

ServerAddress serverAddress(const LaunchOptions& options, const std::string& name) {
  // Options from parseOptions already contain the defaults; the second lookup serves a
  // LaunchOptions built in another way.
  if (auto it = options.servers.find(name); it != options.servers.end()) return it->second;
  const auto& d = defaultServers();
  if (auto it = d.find(name); it != d.end()) return it->second;
  return {};
}

std::string usage() {
  return "usage: tzvm_t10k [console options] [-- platform arguments]\n"
         "  --root DIR            console root (one directory per device)\n"
         "  --boot MODE           game | installer | patch | return\n"
         "  --clock MODE          realtime | stepped\n"
         "  --window | --headless where frames go\n"
         "  --frames N            power off after N video fields\n"
         "  --screenshots DIR     write frames there as PNG files\n"
         "  --shots SPEC          which: every:N, field numbers, last, none (default last)\n"
         "  --input FILE          input script for pad, keyboard and mouse\n"
         "  --hold N[,N...]       stepped clock: stop at these fields until a key in the window\n"
         "  --devkit              a development machine (128 MiB of main memory)\n"
         "  --debug-link PATH     with --devkit: the host debug link, a socket made at PATH\n"
         "  --server NAME=HOST:PORT  lobby, zone, search, platform or mail server\n"
         "  --exit-file FILE      write the exit code and message there\n"
         "  --log FILE            write the game's log and its start-up steps there\n"
         "  --real-boot on|off    the game's real-boot switch (default: on for return)\n"
         "  --install-from host|dvd  the installer's source: the host link or the disc (default host)\n"
         "  --io-fault SPEC       a file-device fault for tests: CALL,DEVICE,SKIP[,TIMES[,CODE]]\n"
         "  --settings FILE       developer settings, \"name = value\" a line\n"
         "  --bind-port C=H       the console's port C binds host port H (default: ephemeral)\n"
         "  --lockstep HOST:PORT  run the network in lockstep with that peer host (stepped clock)\n"
         "  --lockstep-timeout MS the longest wait for one settle (default 5000)\n"
         "  --gs-threads N        GS drawing threads (default: one per processor; 0: none)\n"
         "  --help                this text\n";
}

// Reads the arguments from left to right, so a repeated single-valued option takes its last value.
// --hold, --io-fault, --bind-port, --server and --settings add to what is there, with a later
// entry replacing one of the same key in the maps. Rules that join two options are checked after
// the loop, so their order on the command line does not matter.
std::optional<LaunchOptions> parseOptions(const std::vector<std::string>& args,
                                          const std::string& defaultRoot, std::string& error) {
  LaunchOptions o;
  o.root = defaultRoot;
  o.servers = defaultServers();
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like: "--root --window" makes the root
      // "--window". Moving `i` here keeps the loop from reading the value as an option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--") {
      // The rest is copied unread, so platform arguments may have the same spelling as console
      // options.
      o.platformArgs.assign(args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still makes the call fail.
      o.help = true;
    } else if (a == "--root") {
      if (!value(o.root)) return std::nullopt;
      if (o.root.empty()) { error = "--root needs a directory"; return std::nullopt; }
    } else if (a == "--boot") {
      if (!value(v)) return std::nullopt;
      if (v == "game") o.boot = BootMode::game;
      else if (v == "installer") o.boot = BootMode::installer;
      else if (v == "patch") o.boot = BootMode::patch;
      else if (v == "return") o.boot = BootMode::platformReturn;
      else { error = "unknown boot mode: " + v; return std::nullopt; }
    } else if (a == "--clock") {
      if (!value(v)) return std::nullopt;
      if (v == "realtime") o.clock = ee::ClockMode::realtime;
      else if (v == "stepped") o.clock = ee::ClockMode::stepped;
      else { error = "unknown clock mode: " + v; return std::nullopt; }
    } else if (a == "--window") {
      o.display = Display::window;
    } else if (a == "--headless") {
      o.display = Display::headless;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!parseNumber(v, o.frames)) { error = "--frames needs a number: " + v; return std::nullopt; }
    } else if (a == "--screenshots") {
      if (!value(o.screenshotDir)) return std::nullopt;
    } else if (a == "--shots") {
      if (!value(o.screenshotSelection)) return std::nullopt;
    } else if (a == "--input") {
      if (!value(o.inputScript)) return std::nullopt;
    } else if (a == "--hold") {
      if (!value(v)) return std::nullopt;
      if (!parseFields(v, o.holdFields)) {
        error = "--hold needs field numbers from 1, comma-separated: " + v;
        return std::nullopt;
      }
    } else if (a == "--devkit") {
      o.devMachine = true;
    } else if (a == "--debug-link") {
      if (!value(o.debugLink)) return std::nullopt;
      if (o.debugLink.empty()) { error = "--debug-link needs a path"; return std::nullopt; }
    } else if (a == "--server") {
      if (!value(v)) return std::nullopt;
      std::string name;
      ServerAddress addr;
      if (!parseServer(v, name, addr)) { error = "--server needs NAME=HOST:PORT: " + v; return std::nullopt; }
      // Checked against the defaults and not o.servers, although both hold the same names here. A
      // misspelt name is an error instead of an entry that no lookup would use.
      if (!defaultServers().count(name)) { error = "unknown server: " + name; return std::nullopt; }
      o.servers[name] = addr;
    } else if (a == "--exit-file") {
      if (!value(o.exitFile)) return std::nullopt;
    } else if (a == "--log") {
      if (!value(o.logFile)) return std::nullopt;
      if (o.logFile.empty()) { error = "--log needs a file"; return std::nullopt; }
    } else if (a == "--real-boot") {
      if (!value(v)) return std::nullopt;
      if (v == "on") o.realBootSwitch = true;
      else if (v == "off") o.realBootSwitch = false;
      else { error = "--real-boot needs on or off: " + v; return std::nullopt; }
    } else if (a == "--io-fault") {
      if (!value(v)) return std::nullopt;
      o.ioFaults.push_back(v);
    } else if (a == "--install-from") {
      if (!value(v)) return std::nullopt;
      if (v == "host") o.installFrom = InstallSource::host;
      else if (v == "dvd") o.installFrom = InstallSource::dvd;
      else { error = "--install-from needs host or dvd: " + v; return std::nullopt; }
    } else if (a == "--settings") {
      if (!value(v)) return std::nullopt;
      std::ifstream in(v, std::ios::binary);
      if (!in.is_open()) { error = "cannot read settings file " + v; return std::nullopt; }
      std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::string why;
      // All settings files fill one map, so a later file overrides equal names from an earlier
      // one. Entries stored before a bad line are lost with `o` on the error return.
      if (!parseSettings(text, o.settings, why)) { error = v + ": " + why; return std::nullopt; }
    } else if (a == "--bind-port") {
      if (!value(v)) return std::nullopt;
      auto eq = v.find('=');
      u16 console = 0, host = 0;
      // The test for a missing '=' must come first: eq + 1 would wrap to 0 and the whole text
      // would be read as the host port.
      if (eq == std::string::npos || !parsePort(v.substr(0, eq), console, false) ||
          !parsePort(v.substr(eq + 1), host, true)) {
        error = "--bind-port needs CONSOLE=HOST: " + v;
        return std::nullopt;
      }
      o.bindPorts[console] = host;
    } else if (a == "--lockstep") {
      if (!value(v)) return std::nullopt;
      auto colon = v.rfind(':');
      // A colon at position 0 means an empty host, which is refused because an empty lockstepHost
      // stands for no lockstep.
      if (colon == std::string::npos || colon == 0 || !parsePort(v.substr(colon + 1), o.lockstepPort, false)) {
        error = "--lockstep needs HOST:PORT: " + v;
        return std::nullopt;
      }
      o.lockstepHost = v.substr(0, colon);
    } else if (a == "--lockstep-timeout") {
      if (!value(v)) return std::nullopt;
      u64 ms = 0;
      // The upper bound of ten minutes also makes the cast to u32 below lossless.
      if (!parseNumber(v, ms) || ms == 0 || ms > 600000) {
        error = "--lockstep-timeout needs milliseconds (1-600000): " + v;
        return std::nullopt;
      }
      o.lockstepTimeoutMs = static_cast<u32>(ms);
    } else if (a == "--gs-threads") {
      if (!value(v)) return std::nullopt;
      u64 n = 0;
      // The field's default of -1 cannot be typed, since parseNumber takes no sign; leaving the
      // option out is how to get one thread per processor.
      if (!parseNumber(v, n) || n > 64) {
        error = "--gs-threads needs a count (0-64): " + v;
        return std::nullopt;
      }
      o.gsThreads = static_cast<int>(n);
    } else {
      error = "unknown option: " + a;
      return std::nullopt;
    }
  }
  // A hold stops the stepped clock while the window waits for the user; a real-time clock
  // would only run the held fields' time off afterwards, and without a window nobody can let
  // the clock go on.
  if (!o.holdFields.empty() && o.clock != ee::ClockMode::stepped) {
    error = "--hold needs --clock stepped";
    return std::nullopt;
  }
  // Only an explicit --headless is refused; Display::automatic passes this check.
  if (!o.holdFields.empty() && o.display == Display::headless) {
    error = "--hold needs a window";
    return std::nullopt;
  }
  // Only a development console has the debug transport.
  if (!o.debugLink.empty() && !o.devMachine) {
    error = "--debug-link needs --devkit";
    return std::nullopt;
  }
  return o;
}

bool parseSettings(const std::string& text, std::map<std::string, std::string>& out,
                   std::string& error) {
  // Stripping '\r' lets files with CRLF line ends parse the same way. When the text is all blanks,
  // both searches find nothing and the result is empty.
  auto trim = [](std::string t) {
    std::size_t b = t.find_first_not_of(" \t\r");
    std::size_t e = t.find_last_not_of(" \t\r");
    return b == std::string::npos ? std::string() : t.substr(b, e - b + 1);
  };
  std::size_t pos = 0;
  int number = 0;
  // A position one past the size marks the end. "a = 1\n" has size 6: the first line moves pos to
  // 6, an empty last line is read and skipped, and pos 7 ends the loop.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
    pos = nl == std::string::npos ? text.size() + 1 : nl + 1;
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++number;
    std::string t = trim(line);
    // '#' starts a comment only at the beginning of a line; in "a = 1 # x" the value is "1 # x".
    if (t.empty() || t[0] == '#') continue;
    std::size_t eq = t.find('=');
    // Splitting at the first '=' lets values contain more of them: "a = b=c" stores "b=c". A line
    // without '=' gets an empty name, so both mistakes end in the same error.
    std::string name = eq == std::string::npos ? std::string() : trim(t.substr(0, eq));
    if (name.empty()) {
      error = "line " + std::to_string(number) + ": expected name = value";
      return false;
    }
    // A nonempty name proves that '=' was found, so eq + 1 is valid. An empty value is stored as
    // such, and a repeated name keeps its last value.
    out[name] = trim(t.substr(eq + 1));
  }
  return true;
}

const LaunchOptions& options() { return g_options; }
// Assigns in place, so references handed out earlier by options() see the new contents.
void setOptions(const LaunchOptions& o) { g_options = o; }

void setReturnValue(int code, const std::string& message) {
  std::lock_guard lk(g_returnMutex);
  g_return.code = code;
  // The limit counts bytes, and a longer message is cut without an error.
  g_return.message = message.substr(0, kReturnMessageMax);
}

// Returns a copy, so the caller can use the message after the lock is gone.
ReturnValue returnValue() {
  std::lock_guard lk(g_returnMutex);
  return g_return;
}

void setBrowserFields(u32 fields) {
  std::lock_guard lk(g_returnMutex);
  g_browserFields = fields;
}

void showBrowser() {
  u32 fields;
  {
    std::lock_guard lk(g_returnMutex);
    ++g_browser.count;
    // A snapshot: a later setReturnValue does not alter what this hand-off recorded. The count has
    // risen before the fields pass, so another thread can see the hand-off while it is still going
    // on.
    g_browser.handedOver = g_return;
    fields = g_browserFields;
  }
  // Waits with the mutex released; otherwise every thread that sets or reads the return value
  // would stall for all these fields. The number was copied under the lock, so a change applies
  // from the next hand-off.
  for (u32 i = 0; i < fields; ++i) sceGsSyncV(0);
}

BrowserHandOff browserHandOffs() {
  std::lock_guard lk(g_returnMutex);
  return g_browser;
}

// Leaves the return value alone. The 60 repeats the initial value of g_browserFields, and the two
// must change together.
void resetBrowser() {
  std::lock_guard lk(g_returnMutex);
  g_browser = BrowserHandOff();
  g_browserFields = 60;
}

bool reportReturnValue(const LaunchOptions& o, std::string& error) {
  // One copy serves both outputs, so the printed line and the file agree even if another thread
  // sets a new value meanwhile.
  ReturnValue r = returnValue();
  std::printf("exit code %d: %s\n", r.code, r.message.c_str());
  std::fflush(stdout);
  if (o.exitFile.empty()) return true;
  std::ofstream f(o.exitFile, std::ios::binary | std::ios::trunc);
  f << r.code << '\n' << r.message << '\n';
  // Closing flushes the buffered text, so the test below also catches a write that fails only
  // then, as on a full disk. A failed open shows up in the same test.
  f.close();
  if (!f) {
    error = "cannot write " + o.exitFile;
    return false;
  }
  return true;
}

}  // namespace console::launcher
