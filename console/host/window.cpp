/*
 * Shows the console's frames in an SDL window run by a host thread of its own. open() starts that
 * thread and waits for init() to report; present() records a frame and leaves it in a one-slot
 * mailbox, and loop() draws it, turns SDL events into input and answers capture requests. poll()
 * collects that input on the core side. The mailbox, the input and the capture and hold flags are
 * guarded by one mutex, with one condition variable towards the window thread and one back.
 * finish() stops and joins the thread before it finishes the recorder, and the destructor calls it
 * too.
 */
#include "console/host/window.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "console/host/input_map.h"
#include "console/host/recorder.h"

namespace console::host {

namespace {

// The window is sized for the console's usual frame until the first frame says otherwise.
constexpr int kDefaultFrameWidth = 640;
constexpr int kDefaultFrameHeight = 448;
// How long the window thread sleeps between event pumps when no frame arrives.
constexpr auto kPumpInterval = std::chrono::milliseconds(5);
// How often a held present() looks at the flag endHolds() sets (no lock in a signal handler).
constexpr auto kHoldCheckInterval = std::chrono::milliseconds(20);

}  // namespace

// A 640x448 frame in 1920x1080 has scales 3 and 2, so 2 wins: 1280x896 at (320, 92).
Rect fitFrame(int fw, int fh, int ow, int oh) {
  // The empty result keeps the divisions below from a zero divisor, and its width of 0 tells
  // draw() to leave the mouse scale alone.
  if (fw <= 0 || fh <= 0 || ow <= 0 || oh <= 0) return {};
  int scale = std::min(ow / fw, oh / fh);
  Rect r;
  if (scale >= 1) {
    r.w = fw * scale;
    r.h = fh * scale;
  } else if (s64(ow) * fh <= s64(oh) * fw) {
    // Width is the tighter side: 640x448 in 320x400 becomes 320x224 at (0, 88). The products are
    // 64-bit so they cannot overflow, and max() keeps a very flat frame at least one pixel high.
    r.w = ow;
    r.h = std::max(1, static_cast<int>(s64(fh) * ow / fw));
  } else {
    r.h = oh;
    r.w = std::max(1, static_cast<int>(s64(fw) * oh / fh));
  }
  r.x = (ow - r.w) / 2;
  r.y = (oh - r.h) / 2;
  return r;
}

// opts and log are set before the thread starts and then stay unchanged, so both sides read them
// without the lock.
struct WindowPresenter::Impl {
  PresenterOptions opts;
  LogFn log;
  FrameRecorder rec;  // core side only
  std::thread thread;
  // Core side only. Set by finish() and by a failed open(), it makes present() drop frames and a
  // second finish() return at once.
  bool finished = false;

  // Shared with the window thread, under m.
  std::mutex m;
  std::condition_variable wake;     // to the window thread
  std::condition_variable answered; // from it (captures)
  // One slot, not a queue: a frame that comes before the last one was taken replaces it.
  Frame pending;
  bool hasPending = false;
  bool stop = false;
  // True from a good init() until finish(); capture() and waitHold() give up once it is false.
  bool running = false;
  InputTranslator input;
  bool captureWanted = false;
  bool captureDone = false;
  std::optional<Image> captured;
  // A held field: the core waits in present() until the window has shown the frame of
  // `holdField` (holdShown) and a press came after that, or the window was closed (holdOver).
  bool holding = false;
  u64 holdField = 0;
  bool holdShown = false;
  bool holdOver = false;
  std::atomic<bool> holdsOff{false};  // closed or endHolds(): no more holds

  // Window thread only.
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  SDL_Texture* tex = nullptr;
  int texW = 0, texH = 0;
  Frame shown;
  bool haveShown = false;
  bool controllersUp = false;
  // Keyed by joystick instance id, the number a removal event carries.
  std::map<SDL_JoystickID, SDL_GameController*> controllers;

  std::string init();
  void loop();
  void shutdown();
  void draw();
  void upload();
  std::optional<Image> readBack();
  void event(const SDL_Event& e, std::vector<SDL_Event>& forInput, bool& redraw, bool& quit);
  void waitHold();
};

// Runs on the window thread. Returns an empty string on success, else the error text; once the
// video subsystem is up, each failure goes through shutdown() to undo what was done.
std::string WindowPresenter::Impl::init() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C stays the launcher's power button
  // A driver named by the caller beats SDL_VIDEODRIVER in the environment.
  if (!opts.videoDriver.empty())
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, opts.videoDriver.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return std::string("SDL video: ") + SDL_GetError();
  // Controllers are optional, so a failure is only logged. The flag lets shutdown() quit the
  // subsystem only if it was started.
  controllersUp = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!controllersUp) log(std::string("no game controllers: ") + SDL_GetError());
  int scale = static_cast<int>(std::clamp<u32>(opts.scale, 1, 8));
  win = SDL_CreateWindow(opts.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         kDefaultFrameWidth * scale, kDefaultFrameHeight * scale,
                         SDL_WINDOW_RESIZABLE);
  if (!win) {
    std::string e = std::string("SDL window: ") + SDL_GetError();
    shutdown();
    return e;
  }
  // SDL may choose the renderer first; the software one is the fallback before init() gives up.
  ren = SDL_CreateRenderer(win, -1, 0);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!ren) {
    std::string e = std::string("SDL renderer: ") + SDL_GetError();
    shutdown();
    return e;
  }
  SDL_ShowCursor(SDL_DISABLE);  // the game draws its own pointer
  draw();
  SDL_RenderPresent(ren);
  return {};
}

// Also cleans up after a half-done init(), hence the null checks. The texture goes before its
// renderer, because destroying a renderer frees its textures as well.
void WindowPresenter::Impl::shutdown() {
  for (auto& [id, c] : controllers) SDL_GameControllerClose(c);
  controllers.clear();
  if (tex) SDL_DestroyTexture(tex);
  if (ren) SDL_DestroyRenderer(ren);
  if (win) SDL_DestroyWindow(win);
  tex = nullptr;
  ren = nullptr;
  win = nullptr;
  if (controllersUp) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  controllersUp = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!opts.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
}

void WindowPresenter::Impl::upload() {
  if (!tex || texW != int(shown.width) || texH != int(shown.height)) {
    if (tex) SDL_DestroyTexture(tex);
    // Must be read before texW changes below: a first frame of the usual size leaves the window as
    // init() made it.
    bool first = texW == 0;
    tex = SDL_CreateTexture(ren, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                            int(shown.width), int(shown.height));
    if (!tex) {
      log(std::string("SDL texture: ") + SDL_GetError());
      texW = texH = 0;
      return;
    }
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    texW = int(shown.width);
    texH = int(shown.height);
    // A new frame size re-sizes the window to that size times the scale, unless the user
    // made it maximised or full screen. The initial size already suits the usual frame.
    u32 flags = SDL_GetWindowFlags(win);
    bool usual = texW == kDefaultFrameWidth && texH == kDefaultFrameHeight;
    if (!(flags & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) && !(first && usual)) {
      int scale = static_cast<int>(std::clamp<u32>(opts.scale, 1, 8));
      SDL_SetWindowSize(win, texW * scale, texH * scale);
    }
  }
  // The pitch is four bytes a pixel with no padding between rows: 2560 bytes for a width of 640.
  SDL_UpdateTexture(tex, nullptr, shown.pixels.data(), int(shown.width) * 4);
}

// Leaves SDL_RenderPresent to the caller, so that readBack() can run in between. Without a texture
// it only clears to black.
void WindowPresenter::Impl::draw() {
  SDL_SetRenderDrawColor(ren, 0, 0, 0, 255);
  SDL_RenderClear(ren);
  if (!tex) return;
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(ren, &ow, &oh);
  Rect r = fitFrame(texW, texH, ow, oh);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  SDL_RenderCopy(ren, tex, nullptr, &dst);
  if (r.w > 0) {
    std::lock_guard lk(m);
    // Frame pixels per window pixel: a 640-wide frame drawn 1280 wide gives 0.5.
    input.setMouseScale(double(texW) / r.w);
  }
}

// Call it after draw() and before SDL_RenderPresent, since SDL does not keep the back buffer's
// content valid after presenting.
std::optional<Image> WindowPresenter::Impl::readBack() {
  int ow = 0, oh = 0;
  if (SDL_GetRendererOutputSize(ren, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return std::nullopt;
  Image img;
  img.width = u32(ow);
  img.height = u32(oh);
  img.pixels.resize(std::size_t(ow) * oh * 4);
  if (SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), ow * 4) != 0)
    return std::nullopt;
  return img;
}

void WindowPresenter::Impl::event(const SDL_Event& e, std::vector<SDL_Event>& forInput,
                                  bool& redraw, bool& quit) {
  switch (e.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_CONTROLLERDEVICEADDED: {
      SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which);
      if (!c) break;
      // For an added device `which` is a device index, for a removed one an instance id, so the id
      // has to be asked for here.
      SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
      int port;
      {
        std::lock_guard lk(m);
        port = input.attachController(id);
      }
      if (port < 0) {
        SDL_GameControllerClose(c);  // both ports are taken
        break;
      }
      controllers[id] = c;
      log("controller on port " + std::to_string(port) + ": " +
          (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      auto it = controllers.find(e.cdevice.which);
      // A controller that got no port was never stored, so its removal ends here.
      if (it == controllers.end()) break;
      {
        std::lock_guard lk(m);
        input.detachController(it->first);
      }
      SDL_GameControllerClose(it->second);
      controllers.erase(it);
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        redraw = true;
      forInput.push_back(e);
      break;
    default:
      forInput.push_back(e);
      break;
  }
}

void WindowPresenter::Impl::loop() {
  std::vector<SDL_Event> forInput;
  while (true) {
    bool newFrame = false, capture = false;
    {
      std::unique_lock lk(m);
      wake.wait_for(lk, kPumpInterval, [&] { return stop || hasPending || captureWanted; });
      // Tested before the mailbox, so a frame still waiting when finish() is called is recorded
      // but not drawn.
      if (stop) break;
      if (hasPending) {
        std::swap(pending, shown);
        hasPending = false;
        haveShown = newFrame = true;
      }
      capture = captureWanted;
    }
    bool redraw = false, quit = false;
    forInput.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) event(e, forInput, redraw, quit);
    // Counts a fresh key press, a controller button or a mouse button; a key's auto-repeat does
    // not end a hold.
    bool pressed = false;
    for (auto& ev : forInput)
      pressed = pressed || (ev.type == SDL_KEYDOWN && !ev.key.repeat) ||
                ev.type == SDL_CONTROLLERBUTTONDOWN || ev.type == SDL_MOUSEBUTTONDOWN;
    if (!forInput.empty()) {
      std::lock_guard lk(m);
      for (auto& ev : forInput) input.handle(ev);
      // The press is in the batch the core takes when the hold ends: the game gets it in the
      // held field.
      if (pressed && holding && holdShown) {
        holdOver = true;
        answered.notify_all();
      }
    }
    if (quit) {
      if (opts.onClose) opts.onClose();
      else log("window closed");
      // Closing the window ends this hold and prevents later ones, but the loop goes on until
      // finish() sets stop.
      holdsOff = true;
      std::lock_guard lk(m);
      holdOver = true;
      answered.notify_all();
    }
    if (newFrame) upload();
    if (newFrame || redraw || capture) {
      draw();
      std::optional<Image> img;
      if (capture) img = readBack();
      SDL_RenderPresent(ren);
      if (capture) {
        std::lock_guard lk(m);
        captured = std::move(img);
        captureWanted = false;
        captureDone = true;
        answered.notify_all();
      }
    }
    if (newFrame) {
      bool shownNow = false;
      {
        std::lock_guard lk(m);
        // Reached only after SDL_RenderPresent, and the field must match, so an earlier frame
        // still in the works cannot count as the held one.
        if (holding && !holdShown && shown.field == holdField) holdShown = shownNow = true;
      }
      // Presses before this line do not end the hold; the first one after it does.
      if (shownNow)
        log("window holds field " + std::to_string(holdField) + " until a key or button is pressed");
    }
  }
  shutdown();
}

WindowPresenter::WindowPresenter() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<WindowPresenter> WindowPresenter::open(const PresenterOptions& options,
                                                       std::string& error) {
  std::unique_ptr<WindowPresenter> w(new WindowPresenter());
  Impl& s = *w->impl_;
  s.opts = options;
  s.log = options.log ? options.log : defaultLog();
  if (!s.rec.open(options, s.log, error)) {
    s.finished = true;
    return nullptr;
  }
  // Shared, so that the promise outlives set_value() on the thread even when open() has already
  // returned.
  auto started = std::make_shared<std::promise<std::string>>();
  auto result = started->get_future();
  s.thread = std::thread([&s, started] {
    std::string e = s.init();
    bool ok = e.empty();
    {
      std::lock_guard lk(s.m);
      // Set before the result is handed over, so a capture() right after open() finds the thread
      // running.
      s.running = ok;
    }
    started->set_value(std::move(e));
    if (ok) s.loop();
    SDL_TLSCleanup();  // SDL's per-thread data (error text) of a thread SDL did not create
  });
  error = result.get();
  if (!error.empty()) {
    s.thread.join();
    s.finished = true;
    return nullptr;
  }
  return w;
}

WindowPresenter::~WindowPresenter() {
  std::string error;
  if (impl_ && !finish(error)) impl_->log(error);
}

// The recorder sees the frame first, and only a true answer from it sends the frame to the window.
// Input is polled in either case.
void WindowPresenter::present(const Frame& frame) {
  Impl& s = *impl_;
  if (!s.finished && s.rec.frame(frame)) {
    // The binary search needs opts.holds in ascending order.
    const bool hold = !s.holdsOff &&
                      std::binary_search(s.opts.holds.begin(), s.opts.holds.end(), frame.field);
    {
      std::lock_guard lk(s.m);
      s.pending.width = frame.width;
      s.pending.height = frame.height;
      s.pending.field = frame.field;
      s.pending.pixels.assign(frame.pixels.begin(), frame.pixels.end());
      s.hasPending = true;
      if (hold) {
        s.holding = true;
        s.holdField = frame.field;
        s.holdShown = s.holdOver = false;
      }
    }
    s.wake.notify_one();
    if (hold) s.waitHold();
  }
  poll();
}

// Waits in slices of 20 ms because endHolds() sets only the atomic flag and notifies nobody.
void WindowPresenter::Impl::waitHold() {
  std::unique_lock lk(m);
  while (!holdOver && running && !holdsOff)
    answered.wait_for(lk, kHoldCheckInterval, [&] { return holdOver || !running || holdsOff; });
  holding = false;
}

void WindowPresenter::endHolds() { impl_->holdsOff = true; }

// The batch is taken under the lock but delivered after it is released, so the receiver never runs
// with m held.
void WindowPresenter::poll() {
  Impl& s = *impl_;
  InputBatch b;
  {
    std::lock_guard lk(s.m);
    b = s.input.take();
  }
  if (s.opts.input) b.deliver(*s.opts.input);
}

// Clearing running and waking `answered` frees a waiting capture() or hold. The recorder is
// finished only after the join; a repeated call returns true and leaves error untouched.
bool WindowPresenter::finish(std::string& error) {
  Impl& s = *impl_;
  if (s.finished) return true;
  s.finished = true;
  {
    std::lock_guard lk(s.m);
    s.stop = true;
    s.running = false;
  }
  s.wake.notify_one();
  s.answered.notify_all();
  if (s.thread.joinable()) s.thread.join();
  return s.rec.finish(error);
}

bool WindowPresenter::saveLastFrame(const std::string& path, std::string& error) {
  return impl_->rec.saveLast(path, error);
}

// Asks the window thread for a draw and sleeps until it answers. A wait that ends because running
// went false has no image, so captureDone is tested again; after a timeout the request is
// withdrawn.
std::optional<Image> WindowPresenter::capture(int timeoutMs) {
  Impl& s = *impl_;
  std::unique_lock lk(s.m);
  if (!s.running) return std::nullopt;
  s.captureWanted = true;
  s.captureDone = false;
  s.wake.notify_one();
  if (!s.answered.wait_for(lk, std::chrono::milliseconds(timeoutMs),
                           [&] { return s.captureDone || !s.running; }) ||
      !s.captureDone) {
    s.captureWanted = false;
    return std::nullopt;
  }
  return std::move(s.captured);
}

}  // namespace console::host
