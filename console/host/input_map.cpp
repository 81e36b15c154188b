/*
 * Folds SDL events into held state, latches and running sums, which take() turns into a batch of
 * what changed since the previous one. handle() routes an event to the keyboard, controller or
 * mouse state; a pad or mouse press also sets a latch, so a button pressed and released between
 * two takes still shows in one batch. take() builds the pads through padNow() and then clears
 * latches and counters, and deliver() passes the batch to a sink. Nothing here locks, so handle()
 * and take() must not run at the same time.
 */
#include "console/host/input_map.h"

#include <algorithm>
#include <cmath>

namespace console::host {

namespace {

constexpr u8 kFirstUsage = 4;      // usages 0-3 are error codes, never keys
constexpr u8 kLastUsage = 0xE7;    // right GUI, the last modifier

// Returns 0 for a button with no pad equivalent, which handle() drops. L2 and R2 are missing
// because SDL reports the triggers as axes.
u16 controllerButton(u8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return kPadCross;
    case SDL_CONTROLLER_BUTTON_B: return kPadCircle;
    case SDL_CONTROLLER_BUTTON_X: return kPadSquare;
    case SDL_CONTROLLER_BUTTON_Y: return kPadTriangle;
    case SDL_CONTROLLER_BUTTON_BACK: return kPadSelect;
    case SDL_CONTROLLER_BUTTON_START: return kPadStart;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return kPadL3;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return kPadR3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return kPadL1;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return kPadR1;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return kPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return kPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return kPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return kPadRight;
    default: return 0;
  }
}

u16 mouseButton(u8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return kMouseLeft;
    case SDL_BUTTON_RIGHT: return kMouseRight;
    case SDL_BUTTON_MIDDLE: return kMouseMiddle;
    case SDL_BUTTON_X1: return kMouseBack;
    case SDL_BUTTON_X2: return kMouseForward;
    default: return 0;
  }
}

// -32768..32767 to 0..255 with 0 at 0x80.
u8 stick(s16 v) { return static_cast<u8>((int(v) + 32768) >> 8); }

// 0..32767 to 0..255.
u8 trigger(s16 v) { return static_cast<u8>(std::clamp(int(v), 0, 32767) * 255 / 32767); }

// Truncates toward zero and leaves the signed remainder in `acc`: 2.75 returns 2 and keeps 0.75,
// -1.5 returns -1 and keeps -0.5. Slow movement therefore adds up across batches instead of being
// rounded away.
s32 takeWhole(double& acc) {
  double whole = std::trunc(acc);
  acc -= whole;
  return static_cast<s32>(whole);
}

}  // namespace

const std::vector<KeyBinding>& defaultKeyMap() {
  static const std::vector<KeyBinding> map = {
      {SDL_SCANCODE_UP, kPadUp},         {SDL_SCANCODE_DOWN, kPadDown},
      {SDL_SCANCODE_LEFT, kPadLeft},     {SDL_SCANCODE_RIGHT, kPadRight},
      {SDL_SCANCODE_Z, kPadCross},       {SDL_SCANCODE_X, kPadCircle},
      {SDL_SCANCODE_A, kPadSquare},      {SDL_SCANCODE_S, kPadTriangle},
      {SDL_SCANCODE_Q, kPadL1},          {SDL_SCANCODE_W, kPadR1},
      {SDL_SCANCODE_E, kPadL2},          {SDL_SCANCODE_R, kPadR2},
      {SDL_SCANCODE_RETURN, kPadStart},  {SDL_SCANCODE_KP_ENTER, kPadStart},
      {SDL_SCANCODE_BACKSPACE, kPadSelect},
  };
  return map;
}

void InputBatch::deliver(InputSink& sink) const {
  for (auto& [port, pad] : pads) sink.padState(port, pad);
  for (auto& [usage, down] : keys) sink.keyboardUsage(usage, down);
  if (mouse) sink.mouse(*mouse);
}

InputTranslator::InputTranslator(std::vector<KeyBinding> keyMap) : map_(std::move(keyMap)) {}

// A free slot holds id -1, so `attached` is tested too; the id alone could match an empty port.
int InputTranslator::portOf(SDL_JoystickID id) const {
  for (int p = 0; p < kPadPorts; ++p)
    if (ctl_[p].attached && ctl_[p].id == id) return p;
  return -1;
}

// Attaching an id that already has a port returns that port and leaves its state untouched.
int InputTranslator::attachController(SDL_JoystickID id) {
  if (int p = portOf(id); p >= 0) return p;
  for (int p = 0; p < kPadPorts; ++p) {
    if (!ctl_[p].attached) {
      ctl_[p] = Controller{};
      ctl_[p].attached = true;
      ctl_[p].id = id;
      return p;
    }
  }
  return -1;
}

int InputTranslator::detachController(SDL_JoystickID id) {
  int p = portOf(id);
  if (p >= 0) ctl_[p] = Controller{};
  return p;
}

// Worked out from held_ on each call, so keys sharing a button combine: with Return and keypad
// Enter both down, releasing one keeps Start pressed.
u16 InputTranslator::keyButtons() const {
  u16 b = 0;
  for (const auto& k : map_)
    if (held_[k.key]) b |= k.button;
  return b;
}

void InputTranslator::key(SDL_Scancode sc, bool down, bool repeat) {
  // The range test also protects held_, which is indexed by scancode below.
  if (repeat || sc <= SDL_SCANCODE_UNKNOWN || sc >= SDL_NUM_SCANCODES) return;
  // The toggle key returns before held_ and the queue, so the sink never sees it.
  if (sc == kPadKeysToggle) {
    if (down) padKeys_ = !padKeys_;
    return;
  }
  if (held_[sc] == down) return;  // a duplicate (e.g. a release after releaseAll)
  held_[sc] = down;
  // Only a press made while the pad keys are on is latched, and on port 0, the port the keyboard
  // drives.
  if (down && padKeys_)
    for (const auto& k : map_)
      if (k.key == sc) latched_[0] |= k.button;
  // SDL scancodes in this range equal USB keyboard usages and fit a u8. Keys outside it can still
  // drive the pad through held_.
  if (sc < kFirstUsage || sc > kLastUsage) return;
  // Releases are always queued: each matches a queued press, so the queue stays bounded.
  if (down && keys_.size() >= kMaxQueuedKeys) {
    // Forgetting the dropped press makes its later release a duplicate, so the sink gets no
    // release without a press.
    held_[sc] = false;
    return;
  }
  keys_.emplace_back(static_cast<u8>(sc), down);
}

// Latches are left alone, so a press made just before the focus loss still reaches the next batch.
void InputTranslator::releaseAll() {
  for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
    if (!held_[sc]) continue;
    held_[sc] = false;
    if (sc >= kFirstUsage && sc <= kLastUsage) keys_.emplace_back(static_cast<u8>(sc), false);
  }
  mouseHeld_ = 0;
}

void InputTranslator::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      int p = portOf(e.cbutton.which);
      u16 b = controllerButton(e.cbutton.button);
      if (p < 0 || b == 0) break;
      if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        ctl_[p].buttons |= b;
        latched_[p] |= b;
      } else {
        ctl_[p].buttons &= static_cast<u16>(~b);
      }
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      int p = portOf(e.caxis.which);
      if (p < 0) break;
      Controller& c = ctl_[p];
      s16 v = e.caxis.value;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: c.lx = stick(v); break;
        case SDL_CONTROLLER_AXIS_LEFTY: c.ly = stick(v); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: c.rx = stick(v); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: c.ry = stick(v); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
          bool left = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT;
          u16 bit = left ? kPadL2 : kPadR2;
          (left ? c.l2 : c.r2) = trigger(v);
          // The threshold itself does not count as pressed: at 8192 the pressure is already 63 but
          // the bit stays clear until 8193.
          if (v > kTriggerThreshold) {
            // Latches only on crossing the threshold. Latching each axis event would keep forcing
            // full pressure in padNow() while the trigger is held.
            if (!(c.buttons & bit)) latched_[p] |= bit;
            c.buttons |= bit;
          } else {
            c.buttons &= static_cast<u16>(~bit);
          }
          break;
        }
        default: break;
      }
      break;
    }
    case SDL_MOUSEMOTION:
      mdx_ += e.motion.xrel * mouseScale_;
      mdy_ += e.motion.yrel * mouseScale_;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      u16 b = mouseButton(e.button.button);
      if (!b) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        mouseHeld_ |= b;
        mouseLatched_ |= b;
        // Counts what the latch cannot show: two quick clicks set one latch bit but give 2
        // presses.
        ++presses_;
      } else {
        mouseHeld_ &= static_cast<u16>(~b);
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      // SDL negates the wheel values when the direction is flipped; this undoes it.
      wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseAll();
      break;
    default:
      break;
  }
}

PadInput InputTranslator::padNow(int port) const {
  const Controller& c = ctl_[port];
  PadInput p;
  // Port 0 is connected even without a controller, since the keyboard can drive it.
  p.connected = port == 0 || c.attached;
  u16 triggers = c.buttons & (kPadL2 | kPadR2);
  // Held trigger bits stay out of `digital`, whose buttons get pressure 0xFF below; theirs comes
  // from the axis.
  u16 digital = static_cast<u16>((c.buttons & ~triggers) | latched_[port]);
  if (port == 0 && padKeys_) digital |= keyButtons();
  p.buttons = digital | triggers;
  // The cast turns the shift past 0x8000 into 0, which ends the loop after 16 bits.
  for (u16 bit = 1; bit != 0; bit = static_cast<u16>(bit << 1)) {
    int i = pressureIndex(bit);
    if (i >= 0 && (digital & bit)) p.pressure[i] = 0xFF;
  }
  p.pressure[kPressL2] = std::max(p.pressure[kPressL2], c.l2);
  p.pressure[kPressR2] = std::max(p.pressure[kPressR2], c.r2);
  p.lx = c.lx;
  p.ly = c.ly;
  p.rx = c.rx;
  p.ry = c.ry;
  return p;
}

InputBatch InputTranslator::take() {
  InputBatch b;
  b.keys = std::move(keys_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  keys_.clear();
  for (int port = 0; port < kPadPorts; ++port) {
    PadInput p = padNow(port);
    // Cleared only after padNow() has read it. A tap between takes thus gives one batch with the
    // button down, and the next take sees a difference from delivered_ and sends the release.
    latched_[port] = 0;
    if (!deliveredOnce_ || !(p == delivered_[port])) {
      b.pads.emplace_back(port, p);
      delivered_[port] = p;
    }
  }
  deliveredOnce_ = true;

  MouseInput m;
  m.dx = takeWhole(mdx_);
  m.dy = takeWhole(mdy_);
  m.wheel = wheel_;
  m.buttons = mouseHeld_ | mouseLatched_;
  m.presses = presses_;
  // The press count matters when a held button is released and pressed again between takes: the
  // button bits match the last batch, yet a click happened.
  if (m.dx || m.dy || m.wheel || m.presses || m.buttons != mouseDelivered_) b.mouse = m;
  mouseDelivered_ = m.buttons;
  wheel_ = 0;
  presses_ = 0;
  mouseLatched_ = 0;
  return b;
}

}  // namespace console::host
