// The host side of the console's output and input: presenters that take the frame the
// display circuit produces once per v-sync (headless PNG files or an SDL2 window), the PNG
// reader and writer with an image comparison for tests, and host input (window keyboard,
// gamepads, mouse) translated into a neutral state for the console's pad, USB keyboard and
// USB mouse stand-ins.
//
// Nothing here throws across the interface: failures come back as false/nullptr/nullopt
// with an error text. See docs/host.md for the file names, the screenshot selection syntax
// and the default key map.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/ee/types.h"

namespace console::host {

// ---------------------------------------------------------------------------------------
// Images

// An RGBA8 image, rows top to bottom, 4 bytes a pixel (R, G, B, A), no row padding.
struct Image {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> pixels;

  // Non-empty, and pixels holds exactly width * height * 4 bytes.
  bool valid() const;
};

// What the display circuit hands over once per v-sync: the displayed picture and the video
// field it belongs to.
struct Frame : Image {
  u64 field = 0;
};

// Images read from files larger than this are refused (bad input must not make us allocate
// gigabytes): the largest picture the display circuits make is under 8192 x 4096.
constexpr u32 kMaxImageSide = 8192;
constexpr u64 kMaxImagePixels = u64{8192} * 4096;

// Writes a PNG file atomically (a temporary file beside it, then a rename): either the
// complete new file is there or the old state is untouched. keepAlpha false writes RGB.
bool writePng(const std::string& path, const Image& image, std::string& error,
              bool keepAlpha = true);
// Reads any PNG (palette, grey, 16-bit, interlaced, with or without alpha) as RGBA8. The
// pixels are allocated as rows arrive, so a short file claiming a large image costs nothing.
std::optional<Image> readPng(const std::string& path, std::string& error);

// The same in memory.
bool encodePng(const Image& image, std::vector<u8>& out, std::string& error,
               bool keepAlpha = true);
std::optional<Image> decodePng(const u8* data, std::size_t size, std::string& error);

// Pixel-by-pixel comparison; a pixel differs when any compared channel differs by more than
// `tolerance`. Reports the first differing pixel in row order and how many differ.
struct ImageComparison {
  bool same = true;
  u64 differing = 0;
  u32 x = 0, y = 0;                  // first differing pixel
  std::array<u8, 4> expected{}, actual{};
  std::string message;               // empty when same
};
ImageComparison compareImages(const Image& expected, const Image& actual, int tolerance = 0,
                              bool compareAlpha = true);

// ---------------------------------------------------------------------------------------
// Screenshots

// Which frames are written. Text form: comma-separated items
//   "every:N"  every field whose number is a multiple of N (N >= 1)
//   "N"        the field numbered N
//   "last"     the last frame presented, written at finish() as last.png
//   "none"     nothing
// e.g. "every:60,last" or "120,240,last". The empty text means "last".
struct ScreenshotSelection {
  u64 every = 0;               // 0: no periodic screenshots
  std::vector<u64> fields;     // sorted, unique
  bool last = true;

  bool selects(u64 field) const;
};
std::optional<ScreenshotSelection> parseScreenshotSelection(std::string_view text,
                                                            std::string& error);

using LogFn = std::function<void(const std::string&)>;

// Writes the selected frames into one directory as field-NNNNNNNN.png (field number, eight
// digits) and the final one as last.png.
class ScreenshotWriter {
 public:
  // Creates the directory when missing and checks that a file can be written there.
  static std::unique_ptr<ScreenshotWriter> open(const std::string& dir,
                                                const ScreenshotSelection& selection,
                                                LogFn log, std::string& error);

  // Writes the frame when selected. A failed write is logged (the first few of a run of
  // failures, then a single "suppressed" line until a write succeeds again) and counted.
  void frame(const Frame& f);
  // Writes `last` (the last frame presented) as last.png when the selection asks for it.
  bool finish(const Frame* last, std::string& error);

  static std::string fileName(u64 field);
  const std::string& directory() const { return dir_; }
  u64 written() const { return written_; }
  u64 failed() const { return failed_; }

 private:
  ScreenshotWriter(std::string dir, ScreenshotSelection sel, LogFn log);
  void note(bool ok, const std::string& error);

  std::string dir_;
  ScreenshotSelection sel_;
  LogFn log_;
  u64 written_ = 0;
  u64 failed_ = 0;
  u32 failRun_ = 0;
};

// ---------------------------------------------------------------------------------------
// Host input

// Pad button bits as the game sees them: the inverted big-endian word of the pad's read-data
// bytes 2 and 3, 1 = pressed. A pad stand-in builds byte 2 as ~(buttons >> 8) and byte 3 as
// ~(buttons & 0xFF).
enum PadButton : u16 {
  kPadL2 = 0x0001,
  kPadR2 = 0x0002,
  kPadL1 = 0x0004,
  kPadR1 = 0x0008,
  kPadTriangle = 0x0010,
  kPadCircle = 0x0020,
  kPadCross = 0x0040,
  kPadSquare = 0x0080,
  kPadSelect = 0x0100,
  kPadL3 = 0x0200,
  kPadR3 = 0x0400,
  kPadStart = 0x0800,
  kPadUp = 0x1000,
  kPadRight = 0x2000,
  kPadDown = 0x4000,
  kPadLeft = 0x8000,
};

// Order of the twelve pressure bytes (read-data bytes 8-19).
enum PadPressure : int {
  kPressRight, kPressLeft, kPressUp, kPressDown, kPressTriangle, kPressCircle,
  kPressCross, kPressSquare, kPressL1, kPressR1, kPressL2, kPressR2, kPressCount
};
// The pressure index of a button bit, or -1 for Select, Start, L3 and R3.
int pressureIndex(u16 button);

struct PadInput {
  bool connected = false;
  u16 buttons = 0;                       // PadButton bits
  u8 rx = 0x80, ry = 0x80;               // right stick: 0 left/up, 0x80 centre, 0xFF right/down
  u8 lx = 0x80, ly = 0x80;               // left stick
  std::array<u8, kPressCount> pressure{};

  bool operator==(const PadInput&) const = default;
};

// Mouse buttons (USB boot-protocol bits).
enum MouseButton : u16 {
  kMouseLeft = 0x01, kMouseRight = 0x02, kMouseMiddle = 0x04, kMouseBack = 0x08,
  kMouseForward = 0x10,
};

struct MouseInput {
  s32 dx = 0, dy = 0;   // movement since the last delivery in frame pixels, right/down positive
  s32 wheel = 0;        // wheel steps since the last delivery, away from the user positive
  u16 buttons = 0;      // held, or pressed and released since the last delivery
  u32 presses = 0;      // button presses since the last delivery
};

// Implemented by the console's pad, USB keyboard and USB mouse stand-ins. Called on the
// thread that calls Presenter::poll/present (the core, in interrupt context from a v-sync
// handler); implementations must not block.
class InputSink {
 public:
  virtual ~InputSink() = default;
  // The state of port 0 or 1, whenever it changed since the last call (and once at the start).
  virtual void padState(int port, const PadInput& pad) = 0;
  // A USB keyboard usage (4..0xE7; modifiers are usages 0xE0..0xE7) went down or up, in the
  // order the host reported them. Host auto-repeat is not reported.
  virtual void keyboardUsage(u8 usage, bool down) = 0;
  // Movement, wheel and buttons, whenever something changed.
  virtual void mouse(const MouseInput& m) = 0;
};

// ---------------------------------------------------------------------------------------
// Presenters

enum class DisplayMode { automatic, window, headless };

struct PresenterOptions {
  DisplayMode mode = DisplayMode::automatic;
  std::string screenshotDir;                 // empty: no screenshots
  ScreenshotSelection screenshots;
  std::string title = "tzvm_t10k";
  u32 scale = 2;                             // initial integer scale of the window
  InputSink* input = nullptr;                // where window input goes (may be null)
  std::function<void()> onClose;             // the window was closed: the power button
                                             // (called on the window's own thread)
  std::string videoDriver;                   // SDL video driver (empty: SDL's choice)
  // Fields whose present() returns only once the window has shown that frame and then got a
  // key or button press (the window only; sorted). The caller's clock stands still meanwhile.
  // Closing the window or endHolds() ends the hold and lets every later one pass.
  std::vector<u64> holds;
  LogFn log;                                 // messages; default: stderr, "host: " prefix
                                             // (may be called on the window's thread too)
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // Once per v-sync, on the core. Copies what it needs; never blocks on the window.
  virtual void present(const Frame& frame) = 0;
  // Hands host input gathered since the last call to the input sink (present does too).
  virtual void poll() = 0;
  // At exit: writes the final screenshot when selected, closes the window. Idempotent.
  virtual bool finish(std::string& error) = 0;
  // Writes the last frame presented to `path` (atomic PNG, RGB).
  virtual bool saveLastFrame(const std::string& path, std::string& error) = 0;
  virtual bool windowed() const = 0;
  // Ends the hold in progress and lets every later one pass. Only sets a flag, so a signal
  // handler may call it.
  virtual void endHolds() {}
};

// True when the environment names a display (DISPLAY or WAYLAND_DISPLAY set, non-empty).
bool displayAvailable();

// headless: image files only. window: an SDL2 window (fails when none can be opened).
// automatic: a window when displayAvailable() and SDL opens one, else headless (logged when
// a display was named but the window failed).
std::unique_ptr<Presenter> makePresenter(const PresenterOptions& options, std::string& error);
std::unique_ptr<Presenter> makeHeadlessPresenter(const PresenterOptions& options,
                                                 std::string& error);

}  // namespace console::host
