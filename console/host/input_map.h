// Turns SDL events into the neutral input state of host.h. Used by the window presenter on
// its own thread; the state is taken as a batch and handed to the sink on the core.
#pragma once

#include <SDL.h>

#include <bitset>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "console/host/host.h"

namespace console::host {

// Keyboard keys that drive port 0's pad, by SDL scancode (the key's position, so the map
// is the same on every layout).
struct KeyBinding {
  SDL_Scancode key;
  u16 button;
};
const std::vector<KeyBinding>& defaultKeyMap();

// The key that turns the pad keys off and on (so that typing does not press buttons).
constexpr SDL_Scancode kPadKeysToggle = SDL_SCANCODE_PAUSE;

constexpr int kPadPorts = 2;
constexpr s16 kTriggerThreshold = 8192;   // a trigger further than this is pressed
constexpr std::size_t kMaxQueuedKeys = 1024;

// What changed since the last take().
struct InputBatch {
  std::vector<std::pair<int, PadInput>> pads;
  std::vector<std::pair<u8, bool>> keys;
  std::optional<MouseInput> mouse;

  void deliver(InputSink& sink) const;
};

class InputTranslator {
 public:
  explicit InputTranslator(std::vector<KeyBinding> keyMap = defaultKeyMap());

  // Keyboard, controller button/axis, mouse and window focus events; others are ignored.
  void handle(const SDL_Event& e);

  // A game controller with this instance id was opened: gives it the lowest free port
  // (-1 when both are taken). Detaching frees the port and disconnects it.
  int attachController(SDL_JoystickID id);
  int detachController(SDL_JoystickID id);

  // Everything held goes up (focus lost): no key or button stays stuck.
  void releaseAll();

  // Frame pixels per host pixel, for mouse movement (1 / the window's scale).
  void setMouseScale(double s) { mouseScale_ = s; }
  bool padKeysEnabled() const { return padKeys_; }

  InputBatch take();

 private:
  struct Controller {
    bool attached = false;
    SDL_JoystickID id = -1;
    u16 buttons = 0;
    u8 lx = 0x80, ly = 0x80, rx = 0x80, ry = 0x80;
    u8 l2 = 0, r2 = 0;  // trigger pressure
  };

  void key(SDL_Scancode sc, bool down, bool repeat);
  int portOf(SDL_JoystickID id) const;
  u16 keyButtons() const;
  PadInput padNow(int port) const;

  std::vector<KeyBinding> map_;
  std::bitset<SDL_NUM_SCANCODES> held_;
  bool padKeys_ = true;
  Controller ctl_[kPadPorts];
  u16 latched_[kPadPorts] = {};
  PadInput delivered_[kPadPorts];
  bool deliveredOnce_ = false;

  std::vector<std::pair<u8, bool>> keys_;

  double mouseScale_ = 1.0;
  double mdx_ = 0, mdy_ = 0;
  s32 wheel_ = 0;
  u16 mouseHeld_ = 0, mouseLatched_ = 0, mouseDelivered_ = 0;
  u32 presses_ = 0;
};

}  // namespace console::host
