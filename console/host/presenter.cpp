// The headless presenter, the frame recorder both presenters share, and the choice of
// presenter from the display mode.
#include <cstdio>
#include <cstdlib>

#include "console/host/host.h"
#include "console/host/recorder.h"
#include "console/host/window.h"

namespace console::host {

LogFn defaultLog() {
  return [](const std::string& m) { std::fprintf(stderr, "host: %s\n", m.c_str()); };
}

// Expects a single button bit. Start, Select, L3, R3 and any combination of bits give -1, which
// padNow() takes to mean no pressure value.
int pressureIndex(u16 button) {
  switch (button) {
    case kPadRight: return kPressRight;
    case kPadLeft: return kPressLeft;
    case kPadUp: return kPressUp;
    case kPadDown: return kPressDown;
    case kPadTriangle: return kPressTriangle;
    case kPadCircle: return kPressCircle;
    case kPadCross: return kPressCross;
    case kPadSquare: return kPressSquare;
    case kPadL1: return kPressL1;
    case kPadR1: return kPressR1;
    case kPadL2: return kPressL2;
    case kPadR2: return kPressR2;
    default: return -1;
  }
}

bool FrameRecorder::open(const PresenterOptions& o, const LogFn& log, std::string& error) {
  // Stored before the early return because frame() logs malformed frames even when no screenshot
  // directory is set.
  log_ = log;
  // Without a directory shots_ stays null, which frame() and finish() read as no screenshots
  // wanted.
  if (o.screenshotDir.empty()) return true;
  shots_ = ScreenshotWriter::open(o.screenshotDir, o.screenshots, log_, error);
  return shots_ != nullptr;
}

// A malformed frame leaves last_ as it was, so saveLast() still writes the most recent good one.
bool FrameRecorder::frame(const Frame& f) {
  if (!f.valid()) {
    if (!badFrameLogged_) {
      log_("ignoring malformed frame of field " + std::to_string(f.field) + ": " +
           std::to_string(f.width) + "x" + std::to_string(f.height) + " with " +
           std::to_string(f.pixels.size()) + " bytes");
      badFrameLogged_ = true;
    }
    return false;
  }
  last_.width = f.width;
  last_.height = f.height;
  last_.field = f.field;
  // Copies into the existing buffer, so frames of a steady size need no new allocation.
  last_.pixels.assign(f.pixels.begin(), f.pixels.end());
  haveLast_ = true;
  if (shots_) shots_->frame(f);
  return true;
}

bool FrameRecorder::finish(std::string& error) {
  if (finished_) return true;
  // Set before the write, so last.png is attempted once. A failure is reported by the first call
  // only; later calls return true.
  finished_ = true;
  return shots_ ? shots_->finish(last(), error) : true;
}

bool FrameRecorder::saveLast(const std::string& path, std::string& error) const {
  if (!haveLast_) {
    error = "no frame was presented";
    return false;
  }
  return writePng(path, last_, error, false);
}

namespace {

class HeadlessPresenter final : public Presenter {
 public:
  bool open(const PresenterOptions& o, std::string& error) {
    return rec_.open(o, o.log ? o.log : defaultLog(), error);
  }
  void present(const Frame& frame) override { rec_.frame(frame); }
  void poll() override {}
  bool finish(std::string& error) override { return rec_.finish(error); }
  bool saveLastFrame(const std::string& path, std::string& error) override {
    return rec_.saveLast(path, error);
  }
  bool windowed() const override { return false; }

 private:
  FrameRecorder rec_;
};

}  // namespace

bool displayAvailable() {
  // A variable that is set but empty counts as no display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    if (v && *v) return true;
  }
  return false;
}

std::unique_ptr<Presenter> makeHeadlessPresenter(const PresenterOptions& options,
                                                 std::string& error) {
  auto p = std::make_unique<HeadlessPresenter>();
  if (!p->open(options, error)) return nullptr;
  return p;
}

// An explicit window mode returns its failure to the caller, while automatic mode falls back to
// headless.
std::unique_ptr<Presenter> makePresenter(const PresenterOptions& options, std::string& error) {
  switch (options.mode) {
    case DisplayMode::headless:
      return makeHeadlessPresenter(options, error);
    case DisplayMode::window:
      return WindowPresenter::open(options, error);
    case DisplayMode::automatic:
      break;
  }
  // Naming a video driver is reason enough to try a window, even with neither display variable
  // set.
  if (displayAvailable() || !options.videoDriver.empty()) {
    // Kept apart from `error`, so a successful fallback does not leave the window's failure behind
    // in the caller's string.
    std::string why;
    if (auto w = WindowPresenter::open(options, why)) return w;
    // A screenshot directory problem is not a window problem: report it as it is.
    if (why.rfind("screenshot directory", 0) == 0) {
      // The test above matches the opening words of the messages from ScreenshotWriter::open().
      // The two wordings must change together, or a directory problem would be logged as a missing
      // window.
      error = why;
      return nullptr;
    }
    (options.log ? options.log : defaultLog())("no window (" + why + "); running headless");
  }
  return makeHeadlessPresenter(options, error);
}

}  // namespace console::host
