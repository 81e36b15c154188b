// The launcher platform stand-in: launch options of the console, the argument vector the
// platform hands to the program, and the exit code and message the program hands back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/ee/ee.h"

namespace console::launcher {

enum class BootMode { game, installer, patch, platformReturn };
enum class Display { automatic, window, headless };
enum class InstallSource { host, dvd };  // where the installer boot reads its source

struct ServerAddress {
  std::string host;
  u16 port = 0;
};

struct LaunchOptions {
  std::string root;                 // console root: one directory per device below it
  BootMode boot = BootMode::game;
  ee::ClockMode clock = ee::ClockMode::realtime;
  Display display = Display::automatic;
  u64 frames = 0;                   // video fields to run before powering off (0: no limit)
  std::string screenshotDir;        // where frames are written as PNG files
  std::string screenshotSelection;  // which frames: "every:N", field numbers, "last", "none"
  std::string inputScript;          // pad, keyboard and mouse input read from a file
  // Stepped clock with a window: the fields at which the clock stops, the window showing that
  // field, until a key or button is pressed in it or it is closed (sorted, unique).
  std::vector<u64> holdFields;
  bool devMachine = false;          // 128 MiB of main memory
  // The host debug link's Unix-domain socket (a development console only); empty: no link,
  // and the program's debug transport is absent, as on a retail console.
  std::string debugLink;
  std::map<std::string, ServerAddress> servers;  // lobby, zone, search, platform, mail
  // The IP stack: console ports the program binds, pinned to host ports (the rest get
  // ephemeral host ports), and the peer host's control port for lockstep in stepped mode.
  std::map<u16, u16> bindPorts;     // console port -> host port
  std::string lockstepHost;         // empty: no lockstep
  u16 lockstepPort = 0;
  u32 lockstepTimeoutMs = 5000;     // each wait for a settle
  int gsThreads = -1;               // GS drawing threads; -1: one per processor, 0: none
  std::string exitFile;             // where the exit code and message are written
  std::string logFile;              // where the game's log lines and start-up steps go
  std::vector<std::string> platformArgs;         // what follows "--"
  bool help = false;
  // The real-boot switch of the game's start-up: on by default only for the platform-return
  // boot, which the program as the console ran it always took.
  std::optional<bool> realBootSwitch;
  bool realBoot() const { return realBootSwitch ? *realBootSwitch : boot == BootMode::platformReturn; }
  // The installer boot's source: the development host's archive (read source 4) or the disc
  // (read source 5).
  InstallSource installFrom = InstallSource::host;
  // Faults the console's file devices answer with (--io-fault, for tests; docs/devices.md):
  // "CALL,DEVICE,SKIP[,TIMES[,CODE]]" each, read by console::io::parseFault.
  std::vector<std::string> ioFaults;
  // Developer settings read from a file (--settings), "name = value" a line: the network
  // command line, test login, debug platform server. None are built in; secrets stay off
  // the command line.
  std::map<std::string, std::string> settings;
};

// Parses a settings text: "name = value" lines, '#' comments, blank lines. False with the
// line's number in `error` for a line without '=' or with an empty name.
bool parseSettings(const std::string& text, std::map<std::string, std::string>& out,
                   std::string& error);

// The server names and their loopback defaults.
const std::map<std::string, ServerAddress>& defaultServers();
// The address of the named server: the options' own, else its default; an empty address (no
// host, port 0) for a name that has neither. Never throws.
ServerAddress serverAddress(const LaunchOptions& options, const std::string& name);

// Parses the command line; on a bad option returns nothing and sets `error`.
std::optional<LaunchOptions> parseOptions(const std::vector<std::string>& args,
                                          const std::string& defaultRoot, std::string& error);
std::string usage();

// The options of this run, for the console layer's components (set once at launch).
const LaunchOptions& options();
void setOptions(const LaunchOptions& o);

// The exit code and message (at most 1024 bytes) the program hands to the platform.
struct ReturnValue {
  int code = 0;
  std::string message;
};
constexpr std::size_t kReturnMessageMax = 1024;
void setReturnValue(int code, const std::string& message);
ReturnValue returnValue();

// The platform's browser. The game hands the console over (showBrowser, on a game thread);
// the stand-in records the hand-off with the return value in force, lets the configured
// number of video fields pass (the browser on screen) and gives the console back.
struct BrowserHandOff {
  int count = 0;         // hand-offs so far
  ReturnValue handedOver;  // the return value when the last one began
};
void setBrowserFields(u32 fields);  // default 60
void showBrowser();
BrowserHandOff browserHandOffs();
void resetBrowser();

// Prints the return value and writes it to the exit file when one was asked for; false
// when the file cannot be written.
bool reportReturnValue(const LaunchOptions& o, std::string& error);

}  // namespace console::launcher
