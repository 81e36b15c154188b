// The pad library over modelled controllers. All state sits under one mutex; the game's calls
// first bring the model up to the current video field (script events, finished requests, in
// time order), then answer from it.
#include "console/pad/pad.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "console/ee/ee.h"

namespace console::pad {

namespace {

// The one live set of pads. The library calls are free functions and reach the model through this
// pointer.
std::atomic<Pads*> g_pads{nullptr};

// Button of each pressure byte, in read-data order.
constexpr u16 kPressureButtons[12] = {SCE_PADLright, SCE_PADLleft, SCE_PADLup,    SCE_PADLdown,
                                      SCE_PADRup,    SCE_PADRright, SCE_PADRdown, SCE_PADRleft,
                                      SCE_PADL1,     SCE_PADR1,     SCE_PADL2,    SCE_PADR2};

// Commands that take kRequestFields fields to finish; a port runs one at a time.
enum class Request { none, mainMode, actAlign, pressOn, pressOff };

struct Port {
  // The controller.
  bool plugged = false;
  Controller controller = Controller::pressure;
  // The later of this and openField starts the search period that state() reports.
  u64 pluggedField = 0;
  u16 buttons = 0;
  u8 axes[4] = {128, 128, 128, 128};  // rx, ry, lx, ly
  // -1 derives the pressure from the button: 255 while it is held and 0 otherwise. Other values
  // are reported as they are, whether or not the button is down.
  int pressure[12] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  bool error = false;
  // Consumed by the next request that is accepted, and forgotten when a controller is plugged in.
  bool failNext = false;
  bool analog = false;
  bool locked = false;
  bool pressureMode = false;
  bool aligned = false;
  // 0xFF matches neither motor number, so such a position drives nothing.
  u8 align[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  Motors motors;
  // The library's side.
  bool open = false;
  u64 openField = 0;
  Request request = Request::none;
  u64 requestStart = 0;
  int requestArg = 0, requestLock = 0;
  // Settled when the request starts, so a failNext set while it runs applies to the following one.
  bool requestFails = false;
  // The alignment waiting for its request to finish; `align` stays in force until then.
  u8 pendingAlign[6] = {};
  int reqState = scePadReqStateComplete;

  // Runs on both plug and unplug. Held buttons, sticks, pressure settings and the error flag
  // survive it, and so does the port being open.
  void powerCycle() {
    analog = locked = pressureMode = aligned = false;
    std::memset(align, 0xFF, sizeof align);
    motors = {};
    // Must come before the request is cleared: a request cut short reports failure, while an idle
    // port keeps its last result.
    if (request != Request::none) reqState = scePadReqStateFaild;
    request = Request::none;
  }
  bool hasModes() const { return controller != Controller::digital; }
};

}  // namespace

struct Pads::Impl {
  mutable std::mutex mu;
  Port ports[kPorts];
  bool initialised = false;
  std::vector<ScriptEvent> script;  // sorted by field
  // Index of the first event not yet applied. Applied ones stay in front of it until addScript
  // drops them.
  size_t next = 0;

  // Without a running kernel time stands at 0, so script events after field 0 are not yet due.
  static u64 now() { return ee::Kernel::current() ? ee::fieldNow() : 0; }

  // Indexes ports and pressure entries unchecked; feed, addScript, setPressure and the parser
  // filter bad numbers beforehand.
  void apply(const ScriptEvent& e, u64 field) {
    Port& p = ports[e.port];
    switch (e.kind) {
      case ScriptEvent::plug:
        p.powerCycle();
        p.plugged = true;
        p.controller = e.controller;
        // The event's own field, not the present one, so a script event caught up with late still
        // starts the search period at the right time.
        p.pluggedField = field;
        p.failNext = false;
        break;
      case ScriptEvent::unplug:
        p.powerCycle();
        p.plugged = false;
        break;
      case ScriptEvent::press: p.buttons |= e.buttons; break;
      case ScriptEvent::release: p.buttons &= static_cast<u16>(~e.buttons); break;
      case ScriptEvent::releaseAll: p.buttons = 0; break;
      case ScriptEvent::moveStick: {
        // The right stick comes first, in the order scePadRead copies the axes out.
        int at = e.stick == Stick::right ? 0 : 2;
        p.axes[at] = e.x;
        p.axes[at + 1] = e.y;
        break;
      }
      case ScriptEvent::setPressure: p.pressure[e.pressureIndex] = e.value; break;
      case ScriptEvent::setError: p.error = e.value != 0; break;
      case ScriptEvent::failRequest: p.failNext = true; break;
    }
  }

  void finishRequest(Port& p) {
    // A failed request leaves the controller's modes and alignment as they were.
    if (p.requestFails) {
      p.reqState = scePadReqStateFaild;
    } else {
      switch (p.request) {
        case Request::mainMode:
          p.analog = p.requestArg == 1;
          // Pressure mode exists only within analog mode; scePadRead relies on this when it picks
          // the packet length.
          if (!p.analog) p.pressureMode = false;
          // Other lock values leave the lock unchanged.
          if (p.requestLock == 3) p.locked = true;
          if (p.requestLock == 2) p.locked = false;
          break;
        case Request::actAlign:
          std::memcpy(p.align, p.pendingAlign, sizeof p.align);
          p.aligned = true;
          // The motor values were set under the old alignment, so they are cleared until the next
          // scePadSetActDirect.
          p.motors = {};
          break;
        case Request::pressOn: p.pressureMode = true; break;
        case Request::pressOff: p.pressureMode = false; break;
        case Request::none: break;
      }
      p.reqState = scePadReqStateComplete;
    }
    p.request = Request::none;
  }

  // Brings the model to field `t`: script events and finished requests in time order; at one
  // field, script events first (an unplug beats a request finishing in the same field).
  void advance(u64 t) {
    // Each pass handles one event or request and then searches again, because an event can cancel
    // the request that was due next. If a request is due at field 120 and an unplug is scripted
    // for 110, the unplug goes first, fails the request, and the next pass no longer finds it.
    for (;;) {
      u64 best = ~0ull;
      int port = -1;
      for (int i = 0; i < kPorts; ++i) {
        const Port& p = ports[i];
        // The strict comparison lets the lower port finish first when two requests are due in the
        // same field.
        if (p.request != Request::none && p.requestStart + kRequestFields < best) {
          best = p.requestStart + kRequestFields;
          port = i;
        }
      }
      // With no request running `best` is the largest value, so `t` alone limits the script.
      if (next < script.size() && script[next].field <= best && script[next].field <= t) {
        apply(script[next], script[next].field);
        ++next;
        continue;
      }
      if (port >= 0 && best <= t) {
        finishRequest(ports[port]);
        continue;
      }
      return;
    }
  }

  // The port after bringing the model up to date; nullptr for a bad port or slot.
  Port* port(int n, int slot, u64* t = nullptr) {
    // There is no multitap, so slot 0 is the one valid slot. The returned pointer may be used only
    // while the caller holds the mutex.
    if (n < 0 || n >= kPorts || slot != 0) return nullptr;
    u64 field = now();
    advance(field);
    if (t) *t = field;
    return &ports[n];
  }

  int state(const Port& p, u64 t) const {
    // The order of these tests is the priority: a missing controller hides an error, an error
    // hides the search, and the search hides a running request.
    if (!initialised || !p.open || !p.plugged) return scePadStateDiscon;
    if (p.error) return scePadStateError;
    // Counted from the later of the two: plugged in at field 10 and opened at 50, the port
    // searches until 50 + kFindFields.
    if (t < std::max(p.pluggedField, p.openField) + kFindFields) return scePadStateFindPad;
    if (p.request != Request::none) return scePadStateExecCmd;
    // A digital controller settles in FindCTP1 and does not reach Stable, so start() refuses
    // requests for it.
    return p.hasModes() ? scePadStateStable : scePadStateFindCTP1;
  }

  // Data keeps coming while a request runs, so ExecCmd counts as readable; searching and error do
  // not.
  bool readable(const Port& p, u64 t) const {
    int s = state(p, t);
    return s == scePadStateStable || s == scePadStateFindCTP1 || s == scePadStateExecCmd;
  }

  // Starts a request when the controller is stable and idle.
  int start(Port& p, u64 t, Request r, int arg = 0, int lock = 0) {
    // A refused request changes nothing, neither the last request state nor a pending failNext.
    if (state(p, t) != scePadStateStable) return 0;
    p.request = r;
    p.requestStart = t;
    p.requestArg = arg;
    p.requestLock = lock;
    p.requestFails = p.failNext;
    p.failNext = false;
    p.reqState = scePadReqStateBusy;
    return 1;
  }
};

// Matches one exact bit. Buttons without a sensor, such as start, and combinations of buttons give
// -1.
int pressureIndex(u16 button) {
  for (int i = 0; i < 12; ++i)
    if (kPressureButtons[i] == button) return i;
  return -1;
}

Pads::Pads() : impl_(std::make_unique<Impl>()) {
  Pads* expected = nullptr;
  // The exchange succeeds only if no other set is registered, so two sets cannot both answer the
  // library calls.
  if (!g_pads.compare_exchange_strong(expected, this)) {
    std::fprintf(stderr, "pad: a second set of pads was created\n");
    std::abort();
  }
}

Pads::~Pads() { g_pads.store(nullptr); }

Pads* Pads::current() { return g_pads.load(); }

namespace {
// Gives live input the same path as the script. Overdue script events are applied first, so the
// live change lands after them, and `f` has to set the event's kind because the rest starts
// zeroed.
template <class F>
void feed(Pads::Impl& k, int port, F&& f) {
  if (port < 0 || port >= kPorts) return;
  std::lock_guard lk(k.mu);
  u64 t = Pads::Impl::now();
  k.advance(t);
  ScriptEvent e{};
  e.port = port;
  f(e);
  k.apply(e, t);
}
}  // namespace

void Pads::plug(int port, Controller c) {
  feed(*impl_, port, [&](ScriptEvent& e) {
    e.kind = ScriptEvent::plug;
    e.controller = c;
  });
}
void Pads::unplug(int port) {
  feed(*impl_, port, [&](ScriptEvent& e) { e.kind = ScriptEvent::unplug; });
}
// Replaces the whole mask, whereas press and release change just the bits they are given.
void Pads::setButtons(int port, u16 pressed) {
  if (port < 0 || port >= kPorts) return;
  std::lock_guard lk(impl_->mu);  // one change: no read sees the buttons half set
  impl_->advance(Impl::now());
  impl_->ports[port].buttons = pressed;
}
void Pads::press(int port, u16 buttons) {
  feed(*impl_, port, [&](ScriptEvent& e) {
    e.kind = ScriptEvent::press;
    e.buttons = buttons;
  });
}
void Pads::release(int port, u16 buttons) {
  feed(*impl_, port, [&](ScriptEvent& e) {
    e.kind = ScriptEvent::release;
    e.buttons = buttons;
  });
}
void Pads::setStick(int port, Stick stick, u8 x, u8 y) {
  feed(*impl_, port, [&](ScriptEvent& e) {
    e.kind = ScriptEvent::moveStick;
    e.stick = stick;
    e.x = x;
    e.y = y;
  });
}
void Pads::setPressure(int port, int index, int value) {
  // Checked here because feed checks the port and apply uses the index as it is.
  if (index < 0 || index >= 12) return;
  feed(*impl_, port, [&](ScriptEvent& e) {
    e.kind = ScriptEvent::setPressure;
    e.pressureIndex = index;
    // -1 goes back to following the button.
    e.value = std::clamp(value, -1, 255);
  });
}
void Pads::setError(int port, bool on) {
  feed(*impl_, port, [&](ScriptEvent& e) {
    e.kind = ScriptEvent::setError;
    e.value = on;
  });
}
void Pads::failNextRequest(int port) {
  feed(*impl_, port, [&](ScriptEvent& e) { e.kind = ScriptEvent::failRequest; });
}

void Pads::addScript(std::vector<ScriptEvent> events) {
  std::lock_guard lk(impl_->mu);
  auto& s = impl_->script;
  // Drops the applied events first, so `next` can restart at 0 and the sort cannot move an old
  // event back among the waiting ones.
  s.erase(s.begin(), s.begin() + static_cast<long>(impl_->next));
  impl_->next = 0;
  for (auto& e : events)
    if (e.port >= 0 && e.port < kPorts) s.push_back(e);
  // Events in one field keep the order they were added in, so a press followed by a release in the
  // same field ends up released. The sort is needed even for one file, since a tap's release is
  // stored ahead of lines that fall before it.
  std::stable_sort(s.begin(), s.end(), [](auto& a, auto& b) { return a.field < b.field; });
}

bool Pads::loadScript(std::string_view text, std::string* error) {
  std::vector<ScriptEvent> events;
  // All or nothing: a bad line leaves the running script untouched.
  if (!parseScript(text, &events, error)) return false;
  addScript(std::move(events));
  return true;
}

// Reads the motors without bringing the model up to date, so a scripted unplug shows here after
// the next call that advances it.
Motors Pads::motors(int port) const {
  if (port < 0 || port >= kPorts) return {};
  std::lock_guard lk(impl_->mu);
  return impl_->ports[port].motors;
}

// ---- the script ------------------------------------------------------------------------

namespace {

struct ButtonName {
  const char* name;
  u16 bit;
};
// Lower case, because the parser lowers each word before it looks here.
constexpr ButtonName kButtonNames[] = {
    {"select", SCE_PADselect}, {"l3", SCE_PADi},          {"r3", SCE_PADj},
    {"start", SCE_PADstart},   {"up", SCE_PADLup},        {"right", SCE_PADLright},
    {"down", SCE_PADLdown},    {"left", SCE_PADLleft},    {"l2", SCE_PADL2},
    {"r2", SCE_PADR2},         {"l1", SCE_PADL1},         {"r1", SCE_PADR1},
    {"triangle", SCE_PADRup},  {"circle", SCE_PADRright}, {"cross", SCE_PADRdown},
    {"square", SCE_PADRleft},
};

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char can hold; the cast prevents that.
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool number(const std::string& s, u64* out) {
  if (s.empty()) return false;
  // The second test below demands that the whole word was used. "12x" fails although *out already
  // holds 12, while a word with no leading digit leaves *out as it was.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
  return ec == std::errc{} && p == s.data() + s.size();
}

// Writes *out only on success.
bool byteValue(const std::string& s, u8* out) {
  u64 v;
  if (!number(s, &v) || v > 255) return false;
  *out = static_cast<u8>(v);
  return true;
}

bool button(const std::string& s, u16* out) {
  for (auto& b : kButtonNames)
    if (s == b.name) {
      *out = b.bit;
      return true;
    }
  return false;
}

// Device words of the keyboard and mouse readers and of the disc drive's, whose lines share
// the file.
bool otherDevice(const std::string& w) {
  return w == "key" || w == "keyboard" || w == "text" || w == "mouse" || w == "disc" || w == "tray";
}

}  // namespace

// Reads lines of the form "at FIELD [pad0|pad1] action ...", with port 0 as the default. Stops at
// the first bad line and then leaves *out alone; a null `out` makes it a plain check of the text.
// The events come out in file order, not sorted by field.
bool parseScript(std::string_view text, std::vector<ScriptEvent>* out, std::string* error) {
  std::istringstream in{std::string(text)};
  std::string line;
  int lineNo = 0;
  u64 last = 0;
  std::vector<ScriptEvent> events;
  auto fail = [&](const std::string& why) {
    if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(lower(s));
    if (w.empty()) continue;
    if (w[0] != "at" || w.size() < 3) return fail("expected \"at FIELD ...\"");
    u64 field;
    bool relative = w[1][0] == '+';
    // A lone "+" leaves an empty string, which number() rejects.
    if (!number(relative ? w[1].substr(1) : w[1], &field)) return fail("bad field \"" + w[1] + "\"");
    // Relative to the field of the line before: "at 100", "at +20", "at +20" mean 100, 120 and
    // 140. An absolute field may go backwards.
    if (relative) field += last;
    // Set before other devices' lines are skipped, so a keyboard or mouse line also moves the base
    // for the next "+".
    last = field;
    size_t i = 2;
    int port = 0;
    if (w[i] == "pad" || w[i] == "pad0" || w[i] == "pad1") {
      port = w[i] == "pad1" ? 1 : 0;
      ++i;
    } else if (otherDevice(w[i])) {
      continue;
    }
    // Catches a line that ends after the pad's name, such as "at 10 pad1".
    if (i >= w.size()) return fail("missing action");
    const std::string verb = w[i++];
    std::vector<std::string> args(w.begin() + static_cast<long>(i), w.end());
    ScriptEvent e{};
    e.field = field;
    e.port = port;
    if (verb == "plug") {
      e.kind = ScriptEvent::plug;
      std::string type = args.empty() ? "pressure" : args[0];
      if (args.size() > 1) return fail("plug takes at most a controller type");
      if (type == "digital") e.controller = Controller::digital;
      else if (type == "analog") e.controller = Controller::analog;
      else if (type == "pressure") e.controller = Controller::pressure;
      else return fail("unknown controller \"" + type + "\"");
    } else if (verb == "unplug" || verb == "fail") {
      if (!args.empty()) return fail(verb + " takes no arguments");
      e.kind = verb == "fail" ? ScriptEvent::failRequest : ScriptEvent::unplug;
    } else if (verb == "press" || verb == "release" || verb == "tap") {
      u64 hold = 6;
      // A tap's last word is its length if it is a number. A button name there fails to parse and
      // leaves hold at 6.
      if (verb == "tap" && !args.empty() && number(args.back(), &hold)) args.pop_back();
      if (args.empty()) return fail(verb + " needs buttons");
      if (verb == "release" && args.size() == 1 && args[0] == "all") {
        e.kind = ScriptEvent::releaseAll;
      } else {
        for (auto& a : args) {
          u16 b;
          if (!button(a, &b)) return fail("unknown button \"" + a + "\"");
          e.buttons |= b;
        }
        e.kind = verb == "release" ? ScriptEvent::release : ScriptEvent::press;
      }
      // Becomes two events: "at 100 tap cross" presses at 100 here and releases at 106 through the
      // shared push below. The hold does not move the base for a following "+".
      if (verb == "tap") {
        if (hold == 0) return fail("a tap lasts at least one field");
        events.push_back(e);
        e.kind = ScriptEvent::release;
        e.field = field + hold;
      }
    } else if (verb == "stick") {
      if (args.size() != 3 || (args[0] != "left" && args[0] != "right"))
        return fail("expected \"stick left|right X Y\"");
      e.kind = ScriptEvent::moveStick;
      e.stick = args[0] == "left" ? Stick::left : Stick::right;
      if (!byteValue(args[1], &e.x) || !byteValue(args[2], &e.y)) return fail("axis values are 0-255");
    } else if (verb == "pressure") {
      u16 b;
      u8 v = 0;
      if (args.size() != 2 || !button(args[0], &b)) return fail("expected \"pressure BUTTON VALUE\"");
      e.pressureIndex = pressureIndex(b);
      if (e.pressureIndex < 0) return fail("\"" + args[0] + "\" has no pressure sensor");
      // -1 is the model's mark for pressure that follows the button.
      if (args[1] == "auto") e.value = -1;
      else if (byteValue(args[1], &v)) e.value = v;
      else return fail("pressure values are 0-255 or auto");
      e.kind = ScriptEvent::setPressure;
    } else if (verb == "error") {
      if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return fail("expected \"error on|off\"");
      e.kind = ScriptEvent::setError;
      e.value = args[0] == "on";
    } else {
      return fail("unknown action \"" + verb + "\"");
    }
    events.push_back(e);
  }
  if (out) *out = std::move(events);
  return true;
}

}  // namespace console::pad

// ---- the library calls -------------------------------------------------------------------

namespace {

using console::pad::Pads;
using console::pad::Port;

// Runs f(impl, port, field) under the lock; `fallback` without pads or for a bad port.
template <class F>
int withPort(int port, int slot, int fallback, F&& f) {
  Pads* pads = Pads::current();
  if (!pads) return fallback;
  // Every pad call is a switch point, as the console's library calls are.
  ee::switchPoint();
  Pads::Impl& k = pads->impl();
  // Taken after the switch point, so a thread that is switched out there does not hold the mutex
  // others need.
  std::lock_guard lk(k.mu);
  u64 t = 0;
  Port* p = k.port(port, slot, &t);
  if (!p) return fallback;
  return f(k, *p, t);
}

}  // namespace

int scePadInit(int) {
  Pads* pads = Pads::current();
  if (!pads) {
    std::fprintf(stderr, "pad: scePadInit without pads\n");
    return 0;
  }
  // Port 0 serves just as a way to the shared state under the lock. Init closes the ports but
  // leaves the controllers as they are, so each port must be opened again afterwards.
  return withPort(0, 0, 0, [](Pads::Impl& k, Port&, u64) {
    k.initialised = true;
    for (auto& p : k.ports) p.open = false;
    return 1;
  });
}

// Clearing `initialised` makes the ports report disconnected until the next scePadInit, though
// controllers and script carry on.
int scePadEnd() {
  return withPort(0, 0, 0, [](Pads::Impl& k, Port&, u64) {
    k.initialised = false;
    for (auto& p : k.ports) p.open = false;
    return 1;
  });
}

int scePadPortOpen(int port, int slot, void* dmaBuffer) {
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    // The buffer is only tested for null and not kept; scePadRead fills the caller's own memory.
    if (!k.initialised || !dmaBuffer) return 0;
    p.open = true;
    // Opening a port that is already open starts the search period anew.
    p.openField = t;
    return 1;
  });
}

// A request already running is not cancelled: it still finishes and sets its result.
int scePadPortClose(int port, int slot) {
  return withPort(port, slot, 0, [](Pads::Impl&, Port& p, u64) {
    if (!p.open) return 0;
    p.open = false;
    return 1;
  });
}

int scePadGetState(int port, int slot) {
  return withPort(port, slot, scePadStateDiscon, [](Pads::Impl& k, Port& p, u64 t) { return k.state(p, t); });
}

int scePadGetReqState(int port, int slot) {
  return withPort(port, slot, scePadReqStateFaild, [](Pads::Impl&, Port& p, u64) { return p.reqState; });
}

int scePadInfoMode(int port, int slot, int term, int offset) {
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    // While the port is searching, in error or disconnected the answer is 0, so callers wait for a
    // settled state before they ask.
    if (!k.readable(p, t)) return 0;
    bool modes = p.hasModes();
    switch (term) {
      case InfoModeCurID: return p.analog ? kPadIdAnalog : kPadIdDigital;
      case InfoModeCurExID: return modes && p.analog ? kPadIdAnalog : 0;
      case InfoModeCurExOffs: return p.analog ? 1 : 0;
      case InfoModeIdTable:
        if (!modes) return 0;
        // -1 asks for the number of modes; 0 and 1 ask for their ids. The same indices go to
        // scePadSetMainMode.
        if (offset == -1) return 2;
        if (offset == 0) return kPadIdDigital;
        if (offset == 1) return kPadIdAnalog;
        return 0;
      default: return 0;
    }
  });
}

// Returning 1 means only that the request started. The mode changes once it finishes, and
// scePadGetReqState tells whether it worked.
int scePadSetMainMode(int port, int slot, int offset, int lock) {
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    if (!p.hasModes() || (offset != 0 && offset != 1)) return 0;
    return k.start(p, t, console::pad::Request::mainMode, offset, lock);
  });
}

int scePadInfoAct(int port, int slot, int actuator, int term) {
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    if (!k.readable(p, t) || !p.hasModes()) return 0;
    // -1 asks for the number of motors, which is then the range of valid indices.
    if (actuator == -1) return 2;
    if (actuator < 0 || actuator > 1) return 0;
    switch (term) {
      case InfoActFunc: return 1;                 // vibration
      case InfoActSub: return actuator;           // 0 on/off motor, 1 variable-speed motor
      case InfoActSize: return actuator ? 8 : 1;  // bits of drive data
      case InfoActCurr: return actuator ? 20 : 10;
      default: return 0;
    }
  });
}

int scePadSetActAlign(int port, int slot, const unsigned char* data) {
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    if (!data || !p.hasModes()) return 0;
    if (!k.start(p, t, console::pad::Request::actAlign)) return 0;
    // Copied only once the request is accepted, so a refused call cannot alter the bytes of one
    // still running. The lock held throughout keeps it from finishing before the copy. `data` must
    // hold six bytes.
    std::memcpy(p.pendingAlign, data, 6);
    return 1;
  });
}

int scePadSetActDirect(int port, int slot, const unsigned char* data) {
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    if (!data || !k.readable(p, t)) return 0;
    if (!p.aligned) return 1;  // nothing is driven before the alignment
    console::pad::Motors m;
    // The alignment says which motor each byte drives: with align {0, 1, 0xFF, ...} and data {5,
    // 200, ...} small becomes 1 and large 200. If two positions name the same motor, the later one
    // wins.
    for (int i = 0; i < 6; ++i) {
      if (p.align[i] == 0) m.small = data[i] ? 1 : 0;
      if (p.align[i] == 1) m.large = data[i];
    }
    p.motors = m;
    return 1;
  });
}

// Tells whether the controller is able to do pressure mode, not whether it is on.
int scePadInfoPressMode(int port, int slot) {
  return withPort(port, slot, 0, [](Pads::Impl& k, Port& p, u64 t) {
    return k.readable(p, t) && p.controller == console::pad::Controller::pressure ? 1 : 0;
  });
}

int scePadEnterPressMode(int port, int slot) {
  return withPort(port, slot, 0, [](Pads::Impl& k, Port& p, u64 t) {
    // Analog mode must already be in force, so scePadSetMainMode with offset 1 has to finish
    // first.
    if (p.controller != console::pad::Controller::pressure || !p.analog) return 0;
    return k.start(p, t, console::pad::Request::pressOn);
  });
}

int scePadExitPressMode(int port, int slot) {
  return withPort(port, slot, 0, [](Pads::Impl& k, Port& p, u64 t) {
    if (p.controller != console::pad::Controller::pressure) return 0;
    return k.start(p, t, console::pad::Request::pressOff);
  });
}

int scePadRead(int port, int slot, unsigned char* data) {
  if (!data) return 0;
  // The buffer must hold 32 bytes and is cleared even when the read fails. Since pressed buttons
  // read as 0 bits, a cleared buffer looks like all buttons held, so callers must check the
  // returned length before they use it.
  std::memset(data, 0, 32);
  return withPort(port, slot, 0, [&](Pads::Impl& k, Port& p, u64 t) {
    if (!k.readable(p, t)) return 0;
    int halfwords = 1;
    u8 type = 4;
    if (p.analog) {
      type = 7;
      halfwords = p.pressureMode ? 9 : 3;
    }
    data[0] = 0;
    // Mode in the high half, number of halfwords after the header in the low half: 0x41 digital,
    // 0x73 analog, 0x79 with pressure.
    data[1] = static_cast<u8>(type << 4 | halfwords);
    // Pressed buttons are 0 bits: with nothing held both bytes are 0xFF. The high byte goes first.
    u16 word = static_cast<u16>(~p.buttons);
    data[2] = static_cast<u8>(word >> 8);
    data[3] = static_cast<u8>(word);
    if (p.analog) std::memcpy(data + 4, p.axes, 4);
    // Pressure mode implies analog, so the axes already fill bytes 4 to 7 and these twelve take 8
    // to 19.
    if (p.pressureMode)
      for (int i = 0; i < 12; ++i)
        data[8 + i] = static_cast<u8>(p.pressure[i] >= 0 ? p.pressure[i]
                                      : (p.buttons & console::pad::kPressureButtons[i]) ? 255 : 0);
    // The header's two bytes plus the halfwords: 4 digital, 8 analog, 20 with pressure.
    return 2 + 2 * halfwords;
  });
}
