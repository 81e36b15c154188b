// The program: sets up the console from the launch options, runs the game's entry on the
// EE main thread, and reports what the game handed back to the platform. It binds the two
// halves, so it alone sees both the console layer and the game.
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fstream>
#include <sstream>

#include "console/cdvd/cdvd.h"
#include "console/deci2/deci2.h"
#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "console/gs/recording.h"
#include "console/host/host.h"
#include "console/iop/iop.h"
#include "console/iop/ipstack.h"
#include "console/iop/modules.h"
#include "console/iop/sound.h"
#include "console/io/io.h"
#include "console/launcher/launcher.h"
#include "console/pad/pad.h"
#include "main/boot/boot.h"

namespace {

ee::Kernel* g_powerTarget = nullptr;
console::host::Presenter* g_holdTarget = nullptr;  // Ctrl-C ends the window's holds too
std::FILE* g_log = nullptr;  // --log: the console's host log (TTY, log lines, steps), in order
bool g_logLineOpen = false;  // the last text written did not end its line

const auto g_started = std::chrono::steady_clock::now();

// The battery clock of a stepped run at power-on: 2002-05-16 12:00:00 UTC.
constexpr s64 kSteppedClockStart = 1021550400;
// Text as it comes; a step on a line of its own, with the video field it ran in and the
// host time since the program started.
void writeLog(ee::LogEntry kind, const char* text) {
  if (kind != ee::LogEntry::step) {
    std::fputs(text, g_log);
    if (*text) g_logLineOpen = text[std::strlen(text) - 1] != '\n';
    return;
  }
  if (g_logLineOpen) std::fputc('\n', g_log);
  g_logLineOpen = false;
  std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - g_started;
  std::fprintf(g_log, "step: %s (field %llu, %.3f ms)\n", text,
               static_cast<unsigned long long>(ee::fieldNow()), elapsed.count());
}
constexpr u64 kPowerOffGraceFields = 3600;  // a minute of video fields
constexpr u32 kBlankWidth = 640, kBlankHeight = 448;  // an NTSC picture while nothing is shown

// The IP stack from the launch: the servers, pinned ports, lockstep (a stepped clock only)
// and the developer settings net-dhcp and net-dial; its lines go to the host log and the
// terminal. False with the reason for a bad setting.
bool ipStackOptions(const console::launcher::LaunchOptions& launch, console::iop::IpStackOptions* out,
                    std::string* error) {
  console::iop::IpStackOptions o;
  o.stepped = launch.clock == ee::ClockMode::stepped;
  for (auto& [name, a] : launch.servers) o.servers[name] = console::iop::IpServer{a.host, a.port};
  o.bindPorts = launch.bindPorts;
  o.lockstepHost = launch.lockstepHost;
  o.lockstepPort = launch.lockstepPort;
  o.lockstepTimeoutMs = launch.lockstepTimeoutMs;
  for (auto [name, dial] : {std::pair<const char*, bool>{"net-dhcp", false}, {"net-dial", true}}) {
    auto it = launch.settings.find(name);
    if (it == launch.settings.end()) continue;
    if (!console::iop::parseIpScript(it->second, dial, dial ? &o.dial : &o.dhcp)) {
      *error = std::string("setting ") + name + " needs ok, fail, silent" + (dial ? " or a dial state" : "") +
               ": " + it->second;
      return false;
    }
  }
  o.log = [](const std::string& line) {
    ee::logLine((line + "\n").c_str());
    std::fprintf(stderr, "%s\n", line.c_str());
  };
  *out = std::move(o);
  return true;
}

// The developer setting `language` names the client's language; nothing else is taken.
bool languageSetting(const console::launcher::LaunchOptions& launch, std::string* error) {
  auto it = launch.settings.find("language");
  if (it == launch.settings.end() || it->second == "english" || it->second == "japanese") return true;
  *error = "setting language needs english or japanese: " + it->second;
  return false;
}

void onPowerSignal(int) {
  if (g_powerTarget) g_powerTarget->pressPowerButton();
  if (g_holdTarget) g_holdTarget->endHolds();
}

struct GameStart {
  std::vector<std::string> args;
  std::vector<char*> argv;
};

void gameThread(void* p) {
  auto* s = static_cast<GameStart*>(p);
  ee_main(static_cast<int>(s->args.size()), s->argv.data());
}

const char* reasonText(ee::RunResult::Reason r) {
  switch (r) {
    case ee::RunResult::mainEnded: return "the program ended";
    case ee::RunResult::fieldLimit: return "frame limit reached";
    case ee::RunResult::stopped: return "powered off";
  }
  return "?";
}

// TZVM_GS_RECORD=FILE@FIELD records what drives the GS over fields FIELD and FIELD + 1 (one
// frame of the game, which swaps every two fields) into FILE, for bench/zone_frame.
class GsRecording {
 public:
  explicit GsRecording(console::gs::Gs& gs) : gs_(gs) {
    const char* e = std::getenv("TZVM_GS_RECORD");
    if (e && *e) spec_ = e;
  }
  bool requested() const { return !spec_.empty(); }
  bool start(ee::Kernel& kernel, std::string& error) {
    const auto at = spec_.rfind('@');
    u64 field = 0;
    if (at == std::string::npos || at == 0 || !parseField(spec_.substr(at + 1), field)) {
      error = "needs FILE@FIELD: " + spec_;
      return false;
    }
    path_ = spec_.substr(0, at);
    kernel.addVSyncHandler([this, field](u64 f) {
      if (f == field) {
        const std::vector<u8> state = gs_.saveState();
        const u64 size = state.size();
        out_.assign(console::gs::recording::kMagic, console::gs::recording::kMagic + 8);
        out_.insert(out_.end(), reinterpret_cast<const u8*>(&size), reinterpret_cast<const u8*>(&size) + 8);
        out_.insert(out_.end(), state.begin(), state.end());
        gs_.setRecorder([this](console::gs::Gs::Input kind, u32 address, u64 value, std::span<const u64> data) {
          console::gs::recording::append(out_, kind, address, value, data.data(), static_cast<u32>(data.size()));
        });
      } else if (f == field + 2) {
        gs_.setRecorder(nullptr);
        done_ = true;
      }
    });
    return true;
  }
  bool finish(std::string& error) {
    if (!requested()) return true;
    gs_.setRecorder(nullptr);
    if (!done_) {
      error = "the run ended before the frame was recorded";
      return false;
    }
    std::ofstream f(path_, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out_.data()), static_cast<std::streamsize>(out_.size()));
    if (!f) {
      error = "cannot write " + path_;
      return false;
    }
    std::fprintf(stderr, "console: GS frame recorded in %s\n", path_.c_str());
    return true;
  }

 private:
  static bool parseField(const std::string& s, u64& out) {
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
  }
  console::gs::Gs& gs_;
  std::string spec_, path_;
  std::vector<u8> out_;
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  namespace cl = console::launcher;

  std::error_code ec;
  fs::path exe = fs::canonical("/proc/self/exe", ec);
  std::string defaultRoot = ec ? "root" : (exe.parent_path() / "root").string();

  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto opts = cl::parseOptions(args, defaultRoot, error);
  if (!opts) {
    std::fprintf(stderr, "tzvm_t10k: %s\n%s", error.c_str(), cl::usage().c_str());
    return 2;
  }
  if (opts->help) {
    std::fputs(cl::usage().c_str(), stdout);
    return 0;
  }
  cl::setOptions(*opts);
  if (!opts->logFile.empty()) {
    g_log = std::fopen(opts->logFile.c_str(), "w");
    if (!g_log) {
      std::fprintf(stderr, "tzvm_t10k: cannot write the log file %s\n", opts->logFile.c_str());
      return 2;
    }
  }

  ee::KernelConfig kc;
  kc.clock = opts->clock;
  kc.devMachine = opts->devMachine;
  // After --frames fields the power button is pressed, so that the program winds down and
  // hands its return value back; should it not end, the console stops a while later.
  kc.fieldLimit = opts->frames ? opts->frames + kPowerOffGraceFields : 0;
  ee::Kernel kernel(kc);
  // A stepped run reads the same battery clock every time: a fixed moment plus the virtual
  // time since power-on (the game's random seed and calendar come from it).
  if (kc.clock == ee::ClockMode::stepped) {
    console::cdvd::setClock([] { return kSteppedClockStart + static_cast<s64>(ee::hsyncNow() / ee::kHsyncPerSecond); });
  }
  if (g_log) ee::setLogSink(writeLog);  // steps read the kernel's clock
  if (opts->frames) {
    u64 pressAt = opts->frames;
    kernel.addVSyncHandler([&kernel, pressAt](u64 field) {
      if (field == pressAt) kernel.pressPowerButton();
    });
  }
  console::io::setRoot(opts->root);
  for (const std::string& spec : opts->ioFaults) {
    console::io::Fault fault;
    if (!console::io::parseFault(spec, &fault, &error)) {
      std::fprintf(stderr, "tzvm_t10k: --io-fault: %s\n", error.c_str());
      return 2;
    }
    console::io::injectFault(fault);
  }
  console::iop::UsbDevices usb;
  console::iop::Iop iop;  // after the kernel, so it goes first: its servers post to the kernel
  console::iop::StandardModuleOptions modules;
  if (!languageSetting(*opts, &error) || !ipStackOptions(*opts, &modules.ipstack, &error)) {
    std::fprintf(stderr, "tzvm_t10k: %s\n", error.c_str());
    return 2;
  }
  console::iop::registerStandardModules(iop, usb, modules);
  // Sound reaches the host's audio device only when someone is there to hear it: headless runs
  // stay silent.
  console::iop::SoundOptions soundOptions;
  soundOptions.hostAudio =
      opts->display == cl::Display::window ||
      (opts->display == cl::Display::automatic && console::host::displayAvailable());
  console::iop::registerSoundModule(iop, soundOptions);
  console::pad::Pads pads;
  console::iop::HostInput hostInput(usb);
  int usbScript = -1, driveScript = -1;
  if (!opts->inputScript.empty()) {
    // One script drives the pads, the USB keyboard and mouse and the disc drive; each reader
    // takes its lines.
    std::ifstream in(opts->inputScript, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<console::iop::UsbScriptEvent> usbEvents;
    std::vector<console::cdvd::DriveScriptEvent> driveEvents;
    if (!in || !pads.loadScript(text.str(), &error) ||
        !console::iop::parseUsbScript(text.str(), &usbEvents, &error) ||
        !console::cdvd::parseDriveScript(text.str(), &driveEvents, &error)) {
      std::fprintf(stderr, "tzvm_t10k: input script %s: %s\n", opts->inputScript.c_str(),
                   in ? error.c_str() : "cannot be read");
      return 2;
    }
    if (!usbEvents.empty()) usbScript = console::iop::playUsbScript(usb, std::move(usbEvents));
    if (!driveEvents.empty()) driveScript = console::cdvd::playDriveScript(std::move(driveEvents));
  }
  // The debug transport exists only on a development console the tool's socket was asked for.
  std::unique_ptr<console::deci2::Transport> debugTransport;
  std::unique_ptr<console::deci2::SocketLink> debugLink;
  if (!opts->debugLink.empty()) {
    debugTransport = std::make_unique<console::deci2::Transport>();
    debugLink = std::make_unique<console::deci2::SocketLink>(*debugTransport);
    if (!debugLink->listen(opts->debugLink, &error)) {
      std::fprintf(stderr, "tzvm_t10k: %s\n", error.c_str());
      return 2;
    }
    std::fprintf(stderr, "console: debug link at %s\n", opts->debugLink.c_str());
  }
  console::gs::Gs gs(opts->gsThreads >= 0 ? opts->gsThreads : console::gs::Gs::defaultThreads());
  console::dma::Controller dmac(&gs);
  GsRecording gsRecording(gs);

  // Frames go to a window or to PNG files; nothing reads the display when nobody looks.
  namespace ch = console::host;
  ch::PresenterOptions po;
  po.mode = opts->display == cl::Display::window     ? ch::DisplayMode::window
            : opts->display == cl::Display::headless ? ch::DisplayMode::headless
                                                     : ch::DisplayMode::automatic;
  po.screenshotDir = opts->screenshotDir;
  auto selection = ch::parseScreenshotSelection(opts->screenshotSelection, error);
  if (!selection) {
    std::fprintf(stderr, "tzvm_t10k: --shots: %s\n", error.c_str());
    return 2;
  }
  po.screenshots = *selection;
  po.onClose = [&kernel] { kernel.pressPowerButton(); };
  po.input = &hostInput;
  po.holds = opts->holdFields;
  auto presenter = ch::makePresenter(po, error);
  if (!presenter) {
    std::fprintf(stderr, "tzvm_t10k: %s\n", error.c_str());
    return 2;
  }
  if (!po.holds.empty() && !presenter->windowed()) {
    std::fprintf(stderr, "tzvm_t10k: --hold needs a window, and none could be opened\n");
    return 2;
  }
  // The picture the display circuits show now (a black field when both are off).
  auto readFrame = [&gs](u64 field) {
    console::gs::DisplayImage img = gs.readDisplay();
    ch::Frame f;
    f.width = img.width;
    f.height = img.height;
    f.pixels = std::move(img.rgba);
    f.field = field;
    if (!f.valid()) {
      f.width = kBlankWidth;
      f.height = kBlankHeight;
      f.pixels.assign(std::size_t{kBlankWidth} * kBlankHeight * 4, 0);
      for (std::size_t i = 3; i < f.pixels.size(); i += 4) f.pixels[i] = 0xFF;
    }
    return f;
  };
  // A window shows every field; without one only the selected fields are presented, and the
  // last field's picture at exit when it was not among them. That picture is read at its own
  // field: by exit the game may already have swapped in a frame no field showed.
  int vsync = -1;
  bool lastPresented = true;
  ch::Frame lastFrame;
  if (presenter->windowed() || !opts->screenshotDir.empty()) {
    vsync = kernel.addVSyncHandler([&](u64 field) {
      lastPresented = presenter->windowed() || po.screenshots.selects(field);
      if (lastPresented) {
        presenter->present(readFrame(field));
      } else if (po.screenshots.last) {
        lastFrame = readFrame(field);
      }
    });
  }

  g_powerTarget = &kernel;
  g_holdTarget = presenter.get();
  std::signal(SIGINT, onPowerSignal);
  std::signal(SIGTERM, onPowerSignal);

  // The argument vector is what the platform hands over (what follows "--"), as the
  // platform launches the program: its first entry is the platform's own argument (the
  // installer's: the name of the platform's partition). Without any, the vector is empty.
  GameStart start;
  for (auto& a : opts->platformArgs) start.args.push_back(a);
  for (auto& a : start.args) start.argv.push_back(a.data());
  start.argv.push_back(nullptr);

  if (gsRecording.requested() && !gsRecording.start(kernel, error)) {
    std::fprintf(stderr, "tzvm_t10k: TZVM_GS_RECORD: %s\n", error.c_str());
    return 2;
  }
  ee::RunResult r = kernel.run(gameThread, &start);
  if (!gsRecording.finish(error)) std::fprintf(stderr, "tzvm_t10k: TZVM_GS_RECORD: %s\n", error.c_str());
  if (g_log) {
    ee::setLogSink({});
    std::fclose(g_log);
    g_log = nullptr;
  }
  std::fprintf(stderr, "console: %s after %llu fields\n", reasonText(r.reason),
               static_cast<unsigned long long>(r.fields));
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  g_powerTarget = nullptr;
  g_holdTarget = nullptr;
  if (vsync >= 0) kernel.removeVSyncHandler(vsync);
  if (usbScript >= 0) kernel.removeVSyncHandler(usbScript);
  if (driveScript >= 0) kernel.removeVSyncHandler(driveScript);
  if (!lastPresented && po.screenshots.last) presenter->present(lastFrame.valid() ? std::move(lastFrame) : readFrame(0));
  if (!presenter->finish(error)) std::fprintf(stderr, "tzvm_t10k: %s\n", error.c_str());
  if (!opts->screenshotDir.empty())
    std::fprintf(stderr, "console: screenshots in %s\n", opts->screenshotDir.c_str());
  presenter.reset();  // before the kernel goes: its close callback presses the kernel's button

  if (!cl::reportReturnValue(*opts, error)) {
    std::fprintf(stderr, "tzvm_t10k: %s\n", error.c_str());
    return 1;
  }
  return cl::returnValue().code == 0 ? 0 : 1;
}
