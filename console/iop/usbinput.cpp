// The host's USB keyboards and mice (UsbDevices), the host window's input adapter and the
// keyboard and mouse lines of input scripts.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/iop/modules.h"
#include "console/pad/pad.h"

namespace console::iop {

namespace {

// Every public UsbDevices call here runs this check, or the mouse one, before it locks or indexes,
// so an out-of-range number is a silent no-op and a reply for it is all zero bytes.
bool validKeyboard(int n) { return n >= 0 && n < kKeyboards; }
bool validMouse(int n) { return n >= 0 && n < kMice; }

// Takes what fits in a signed 16-bit field and leaves the rest for the next reply.
s32 take16(s32& acc) {
  // With 40000 pending, one call returns 32767 and leaves 7233, which the next call returns in
  // full.
  s32 v = std::clamp<s32>(acc, -32768, 32767);
  acc -= v;
  return v;
}

}  // namespace

// ---- keyboards ---------------------------------------------------------------------------

std::array<u8, kReportBytes> UsbDevices::reportLocked(const Keyboard& k) const {
  // The modifier byte goes out twice: the library reads bytes 0-1 as one 16-bit state whose
  // masks (0x0404 left Alt, 0x4040 right Alt) cover both bytes.
  std::array<u8, kReportBytes> r{};
  r[0] = k.modifiers;
  r[1] = k.modifiers;
  // The keys keep the order they went down in, and changeLocked caps their number at kReportKeys,
  // which keeps this loop inside the report. Unused slots stay 0.
  for (std::size_t i = 0; i < k.keys.size(); ++i) r[2 + i] = k.keys[i];
  return r;
}

// Queues the state after a change, with mu_ already held by the caller. A full queue has its
// newest entry overwritten: states in between are lost, but the last report queued still shows the
// keys as they are now, so a release can't go missing.
void UsbDevices::queueLocked(Keyboard& k) {
  if (!k.plugged) return;
  auto r = reportLocked(k);
  if (k.queue.size() >= kQueueLimit) k.queue.back() = r;
  else k.queue.push_back(r);
}

void UsbDevices::plugKeyboard(int n, bool plugged) {
  if (!validKeyboard(n)) return;
  std::lock_guard lk(mu_);
  Keyboard& k = keyboards_[n];
  // Read before the reset below wipes the state. Keys held at the moment of unplugging are
  // remembered as one pending release, which keyboardReply hands out once.
  bool heldKeys = k.plugged && (k.modifiers != 0 || !k.keys.empty());
  u8 lights = k.lights;
  // Plugging in also starts from nothing, even on a keyboard already plugged: held keys, queued
  // reports, lights and a pending release all go.
  k = Keyboard{};
  k.plugged = plugged;
  k.releasePending = !plugged && heldKeys;
  if (!plugged) k.lights = lights;  // the last reply's lights stand until the next plug
}

// Applies one key change and returns true only when the report would differ, which is what makes
// the callers queue one. Usages below 4 are the HID codes for no key and for errors, so they are
// refused.
bool UsbDevices::changeLocked(Keyboard& k, u8 usage, bool down) {
  if (!k.plugged || usage < 4) return false;
  if (usage >= kUsageLeftCtrl && usage <= kUsageRightGui) {
    // The eight modifiers sit in the bitmap and take no key slot: left Shift, one past left Ctrl,
    // gives bit 0x02.
    u8 bit = static_cast<u8>(1u << (usage - kUsageLeftCtrl));
    u8 m = down ? static_cast<u8>(k.modifiers | bit) : static_cast<u8>(k.modifiers & ~bit);
    if (m == k.modifiers) return false;
    k.modifiers = m;
    return true;
  }
  auto it = std::find(k.keys.begin(), k.keys.end(), usage);
  if (down) {
    // A held key seen again (host auto-repeat) and keys past the report's slots change nothing.
    if (it != k.keys.end() || k.keys.size() >= static_cast<std::size_t>(kReportKeys)) return false;
    k.keys.push_back(usage);
    // Lock lights flip on the way down only. The held-key test above must come first, or
    // auto-repeat would flip them over and over.
    if (usage == kUsageNumLock) k.lights ^= kLightNum;
    if (usage == kUsageCapsLock) k.lights ^= kLightCaps;
    if (usage == kUsageScrollLock) k.lights ^= kLightScroll;
    return true;
  }
  // A key that was turned away because the slots were full was never stored, so its release ends
  // here and queues nothing.
  if (it == k.keys.end()) return false;
  k.keys.erase(it);
  return true;
}

void UsbDevices::key(int n, u8 usage, bool down) { keys(n, {{usage, down}}); }

// Applies a batch under one lock and queues a single report with the end state, so keys that
// change together reach the reader together. Calling key() for each of them would queue a report
// per change instead.
void UsbDevices::keys(int n, const std::vector<std::pair<u8, bool>>& changes) {
  if (!validKeyboard(n)) return;
  std::lock_guard lk(mu_);
  Keyboard& k = keyboards_[n];
  bool changed = false;
  // The |= has no short circuit, so each change is applied even after an earlier one has set the
  // flag.
  for (auto [usage, down] : changes) changed |= changeLocked(k, usage, down);
  if (changed) queueLocked(k);
}

// Reports already queued stay ahead of the empty one added here, so earlier presses are still read
// before the release. Lights are kept, and with nothing held no report is queued.
void UsbDevices::releaseAllKeys(int n) {
  if (!validKeyboard(n)) return;
  std::lock_guard lk(mu_);
  Keyboard& k = keyboards_[n];
  if (k.modifiers == 0 && k.keys.empty()) return;
  k.modifiers = 0;
  k.keys.clear();
  queueLocked(k);
}

// Builds one poll's record. Each call uses up at most one queued report, so a fast press and
// release are seen as two successive replies. With the queue empty it repeats the current state
// with the changed flag at byte 60 clear.
std::array<u8, kUsbRecordSize> UsbDevices::keyboardReply(int n) {
  std::array<u8, kUsbRecordSize> out{};
  if (!validKeyboard(n)) return out;
  std::lock_guard lk(mu_);
  Keyboard& k = keyboards_[n];
  if (!k.plugged) {
    // The first poll after an unplug with keys held gets an empty report marked as changed, so the
    // reader sees the keys go up. Polls after it get all zeros, including byte 61, until the next
    // plug.
    if (k.releasePending) {
      k.releasePending = false;
      out[41] = kReportBytes;
      out[42] = k.lights;
      out[60] = 1;
      out[61] = 1;
    }
    return out;
  }
  std::array<u8, kReportBytes> r;
  bool changed = !k.queue.empty();
  if (changed) {
    r = k.queue.front();
    k.queue.pop_front();
  } else {
    r = reportLocked(k);
  }
  std::memcpy(out.data(), r.data(), r.size());
  out[41] = kReportBytes;
  out[42] = k.lights;
  out[60] = changed ? 1 : 0;
  out[61] = 1;
  return out;
}

// Drops unread reports but not the held keys: the next reply shows the current state, marked
// unchanged.
void UsbDevices::flushKeyboard(int n) {
  if (!validKeyboard(n)) return;
  std::lock_guard lk(mu_);
  keyboards_[n].queue.clear();
}

void UsbDevices::setLights(int n, u8 lights) {
  if (!validKeyboard(n)) return;
  std::lock_guard lk(mu_);
  // Only the three low bits are kept. This replaces what the lock keys toggled, and the next lock
  // key press flips its bit from here.
  keyboards_[n].lights = lights & 7;
}

u8 UsbDevices::lights(int n) const {
  if (!validKeyboard(n)) return 0;
  std::lock_guard lk(mu_);
  return keyboards_[n].lights;
}

// ---- mice --------------------------------------------------------------------------------

void UsbDevices::plugMouse(int n, bool plugged) {
  if (!validMouse(n)) return;
  std::lock_guard lk(mu_);
  // The reset drops unread movement and clicks, whether the mouse is being plugged or unplugged.
  mice_[n] = Mouse{};
  mice_[n].plugged = plugged;
}

void UsbDevices::mouseMove(int n, s32 dx, s32 dy, s32 wheel) {
  if (!validMouse(n)) return;
  std::lock_guard lk(mu_);
  Mouse& m = mice_[n];
  // Movement while unplugged is dropped, not saved up for the next plug.
  if (!m.plugged || (dx == 0 && dy == 0 && wheel == 0)) return;
  // Saturating sums: a flood of host movement must not wrap.
  auto add = [](s32& a, s32 b) {
    // The sum is made in 64 bits and then clamped, so the stored total stays within 0x40000000
    // either way and the addition can't overflow.
    s64 s = static_cast<s64>(a) + b;
    a = static_cast<s32>(std::clamp<s64>(s, -0x40000000, 0x40000000));
  };
  add(m.dx, dx);
  add(m.dy, dy);
  add(m.wheel, wheel);
  m.changed = true;
}

void UsbDevices::mouseButtons(int n, u16 held, u32 presses) {
  if (!validMouse(n)) return;
  std::lock_guard lk(mu_);
  Mouse& m = mice_[n];
  if (!m.plugged) return;
  // Equal buttons with a press count still matter: a click that began and ended between two calls
  // leaves the mask as it was.
  if (held == m.buttons && presses == 0) return;
  // A button that goes down counts as a click even when the host did not count it.
  u32 rises = static_cast<u32>(__builtin_popcount(held & ~m.buttons & 0xFFFF));
  // The larger of the two is taken, not the sum, as both may count the same click. Going from mask
  // 1 to 3 with presses 0 adds 1; an unchanged mask with presses 2 adds 2.
  m.clicks += std::max(rises, presses);
  m.buttons = held;
  m.changed = true;
}

// Reading consumes: clicks are zeroed and movement is reduced by what was sent, so a second poll
// with no new input reports neither. Buttons are a state and are repeated in each reply.
std::array<u8, kUsbRecordSize> UsbDevices::mouseReply(int n) {
  std::array<u8, kUsbRecordSize> out{};
  if (!validMouse(n)) return out;
  std::lock_guard lk(mu_);
  Mouse& m = mice_[n];
  if (!m.plugged) return out;
  le::store32(out.data() + 0, m.clicks);
  le::store16(out.data() + 4, static_cast<u16>(take16(m.dx)));
  le::store16(out.data() + 6, static_cast<u16>(take16(m.dy)));
  le::store16(out.data() + 8, m.buttons);
  le::store16(out.data() + 10, static_cast<u16>(take16(m.wheel)));
  le::store32(out.data() + 12, 1);
  // Stored before the flag is recomputed below, so this reply carries the changes since the last
  // one.
  le::store32(out.data() + 20, m.changed ? 1 : 0);
  m.clicks = 0;
  m.changed = m.dx != 0 || m.dy != 0 || m.wheel != 0;  // what did not fit goes next time
  return out;
}

// ---- the host window -----------------------------------------------------------------------

HostInput::HostInput(UsbDevices& devices) : devices_(devices) {
  devices_.plugKeyboard(0, true);
  devices_.plugMouse(0, true);
}

void HostInput::padState(int port, const console::host::PadInput& in) {
  auto* pads = console::pad::Pads::current();
  if (!pads || port < 0 || port >= 2) return;
  if (!in.connected) {
    // Only a pad that this adapter plugged in is unplugged, and plug runs on the change to
    // connected, not on each update. Buttons and sticks are passed on every time.
    if (padPlugged_[port]) pads->unplug(port);
    padPlugged_[port] = false;
    return;
  }
  if (!padPlugged_[port]) pads->plug(port, console::pad::Controller::pressure);
  padPlugged_[port] = true;
  pads->setButtons(port, in.buttons);
  pads->setStick(port, console::pad::Stick::right, in.rx, in.ry);
  pads->setStick(port, console::pad::Stick::left, in.lx, in.ly);
  // A pressure of 0 is passed on as -1, not as 0.
  for (int i = 0; i < console::host::kPressCount; ++i)
    pads->setPressure(port, i, in.pressure[i] ? in.pressure[i] : -1);
}

void HostInput::keyboardUsage(u8 usage, bool down) { devices_.key(0, usage, down); }

void HostInput::mouse(const console::host::MouseInput& m) {
  devices_.mouseMove(0, m.dx, m.dy, m.wheel);
  devices_.mouseButtons(0, m.buttons, m.presses);
}

// ---- input scripts ---------------------------------------------------------------------------

namespace {

// Splits at blanks, counting '\r' as one so that CRLF scripts parse. The views point into the line
// itself, which parseUsbScript relies on to find where a quoted text starts.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    std::size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

std::string lower(std::string_view s) {
  std::string o(s);
  // The cast to unsigned char is required: tolower is undefined for negative values other than
  // EOF.
  for (char& c : o) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return o;
}

// Reads a decimal or 0x number with an optional minus, so "-0x10" gives -16. The whole word must
// be used up: "12a", "0x" and "--5" fail. On failure *out is left as it was.
bool number(std::string_view s, s64* out) {
  bool neg = !s.empty() && s[0] == '-';
  if (neg) s.remove_prefix(1);
  int base = 10;
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    s.remove_prefix(2);
    base = 16;
  }
  if (s.empty()) return false;
  u64 v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
  // The limit keeps both signs within 32 bits, so the later casts to s32 lose nothing.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v > 0x7FFFFFFF) return false;
  *out = neg ? -static_cast<s64>(v) : static_cast<s64>(v);
  return true;
}

// The usage of a character of the short text form (a-z, 0-9, '_' for a space); 0 when none.
u8 usageOfChar(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<u8>(4 + (c - 'a'));
  if (c >= '1' && c <= '9') return static_cast<u8>(30 + (c - '1'));
  // In the HID table 0 comes after 9 (38), not before 1, so the range above can't cover it.
  if (c == '0') return 39;
  if (c == '_') return 44;  // a space (words are split at blanks)
  return 0;
}

constexpr u8 kShiftUsage = 225;  // left Shift

// The key of a printable ASCII character on the Japanese 106-key layout, and whether it takes
// Shift; false for a character no key types.
bool keyOfChar(char c, u8* usage, bool* shift) {
  *shift = false;
  // The comma expression sets the outputs and then returns true. On failure *usage is left alone,
  // so callers must test the result first.
  if (c >= 'a' && c <= 'z') return *usage = static_cast<u8>(4 + (c - 'a')), true;
  if (c >= 'A' && c <= 'Z') return *usage = static_cast<u8>(4 + (c - 'A')), *shift = true, true;
  if (c >= '1' && c <= '9') return *usage = static_cast<u8>(30 + (c - '1')), true;
  if (c == '0') return *usage = 39, true;
  static constexpr struct {
    char c;
    u8 usage;
    bool shift;
  } kKeys[] = {
      {' ', 44, false},  {'!', 30, true},  {'"', 31, true},   {'#', 32, true},   {'$', 33, true},
      {'%', 34, true},   {'&', 35, true},  {'\'', 36, true},  {'(', 37, true},   {')', 38, true},
      {'-', 45, false},  {'=', 45, true},  {'^', 46, false},  {'~', 46, true},   {'@', 47, false},
      {'`', 47, true},   {'[', 48, false}, {'{', 48, true},   {']', 50, false},  {'}', 50, true},
      {';', 51, false},  {'+', 51, true},  {':', 52, false},  {'*', 52, true},   {',', 54, false},
      {'<', 54, true},   {'.', 55, false}, {'>', 55, true},   {'/', 56, false},  {'?', 56, true},
      {'\\', 135, false}, {'_', 135, true}, {'|', 137, true},
  };
  for (const auto& k : kKeys)
    if (k.c == c) return *usage = k.usage, *shift = k.shift, true;
  return false;
}

// The keys `key press` names.
u8 usageOfName(const std::string& name) {
  static constexpr struct {
    const char* name;
    u8 usage;
  } kNames[] = {{"enter", 40},  {"escape", 41}, {"backspace", 42}, {"tab", 43},      {"space", 44},
                {"kanji", 53},  {"right", 79},  {"left", 80},      {"down", 81},     {"up", 82},
                {"convert", 138}};
  for (const auto& n : kNames)
    if (name == n.name) return n.usage;
  return 0;
}

// Where a line's comment begins: the first '#' outside a quoted text.
std::size_t commentAt(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Steps over an escaped character so that \" doesn't end the quoted part. In `at 5 text "a#b"
    // # note` the cut falls at the second '#'.
    if (quoted && line[i] == '\\' && i + 1 < line.size()) {
      ++i;
    } else if (line[i] == '"') {
      quoted = !quoted;
    } else if (!quoted && line[i] == '#') {
      return i;
    }
  }
  return std::string_view::npos;
}

// The quoted text that follows `from` in the line ("\"" and "\\" stand for themselves); false
// without one or without its closing quote.
bool quotedText(std::string_view line, std::size_t from, std::string* out) {
  const std::size_t open = line.find('"', from);
  if (open == std::string_view::npos) return false;
  out->clear();
  for (std::size_t i = open + 1; i < line.size(); ++i) {
    // A backslash passes the next character through whatever it is: \n gives the letter n, not a
    // line break.
    if (line[i] == '\\' && i + 1 < line.size()) {
      out->push_back(line[++i]);
    } else if (line[i] == '"') {
      return true;
    } else {
      out->push_back(line[i]);
    }
  }
  return false;
}

}  // namespace

// Turns script text into events sorted by field. It stops at the first bad keyboard or mouse line,
// and *out is written only on success, so a failed parse leaves the caller's events as they were.
// `error` may be null.
bool parseUsbScript(std::string_view text, std::vector<UsbScriptEvent>* out, std::string* error) {
  std::vector<UsbScriptEvent> events;
  u64 previous = 0;
  int lineNo = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "input script line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (!text.empty()) {
    ++lineNo;
    auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (auto hash = commentAt(line); hash != std::string_view::npos) line = line.substr(0, hash);
    auto w = words(line);
    // Lines that are blank, too short or don't start with "at" are passed over without an error,
    // and don't move the base for "+N".
    if (w.size() < 3 || lower(w[0]) != "at") continue;
    std::string device = lower(w[2]);
    bool keyboard = device == "key" || device == "keyboard" || device == "text";
    bool mouse = device == "mouse";
    // "+N" counts from the previous line of any device, as the pad reader does.
    u64 field = 0;
    s64 v = 0;
    bool relative = w[1].starts_with("+");
    bool fieldOk = number(relative ? w[1].substr(1) : w[1], &v) && v >= 0;
    // Runs before the device test so that other devices' lines move the base too: after a pad line
    // at 100, "+20" on a key line means 120.
    if (fieldOk) previous = field = (relative ? previous : 0) + static_cast<u64>(v);
    if (!keyboard && !mouse) continue;  // the pad reader judges those lines
    if (!fieldOk) return fail("bad field");
    std::vector<std::string_view> rest(w.begin() + 3, w.end());
    // "text" as a device has no action word, so the device name serves as the action and `rest`
    // keeps its first word. "key text" reaches the same branches below.
    std::string action = device == "text" ? "text" : (rest.empty() ? "" : lower(rest[0]));
    if (device != "text" && !rest.empty()) rest.erase(rest.begin());
    UsbScriptEvent e;
    e.field = field;
    // A key's event at a field; a tap: down there, up a field later.
    const auto add = [&](UsbScriptEvent::Kind kind, u8 usage, u64 at) {
      UsbScriptEvent k;
      k.kind = kind;
      k.usage = usage;
      k.field = at;
      events.push_back(k);
    };
    const auto tap = [&](u8 usage, u64 at) {
      add(UsbScriptEvent::keyDown, usage, at);
      add(UsbScriptEvent::keyUp, usage, at + 1);
    };
    if (keyboard) {
      if (action == "text" && !rest.empty() && rest[0].starts_with("\"")) {
        // A quoted text: each character on its key of the 106-key layout, with Shift held around
        // it when it takes Shift; one every 2 fields.
        std::string typed;
        // words() has already split the text at its blanks, so it is read again from the line at
        // the opening quote. In `at 10 text "a b"` the first piece is `"a`, at offset 11.
        const auto at = static_cast<std::size_t>(rest[0].data() - line.data());
        if (!quotedText(line, at, &typed)) return fail("text needs its closing quote");
        u64 f = field;
        for (char c : typed) {
          u8 u = 0;
          bool shift = false;
          if (!keyOfChar(c, &u, &shift)) return fail("no key types this character");
          // Shift goes down before the key and up after it, in the same fields. "A" at 10 gives
          // Shift down and key down at 10, then key up and Shift up at 11; the next character
          // starts at 12.
          if (shift) add(UsbScriptEvent::keyDown, kShiftUsage, f);
          tap(u, f);
          if (shift) add(UsbScriptEvent::keyUp, kShiftUsage, f + 1);
          f += 2;
        }
        continue;
      }
      if (action == "press") {
        // Named keys, tapped one after another, one every 2 fields.
        if (rest.empty()) return fail("press needs a key name");
        u64 f = field;
        for (auto name : rest) {
          const u8 u = usageOfName(lower(name));
          if (!u) return fail("unknown key name");
          tap(u, f);
          // Two fields apart leaves one field with the key up, so the same name twice gives two
          // separate presses.
          f += 2;
        }
        continue;
      }
      if (action == "text") {
        if (rest.empty()) return fail("text needs a word");
        u64 f = field;
        // The unquoted form types only the first word, lowered and without Shift: "AB" and "ab"
        // give the same events.
        for (char c : lower(rest[0])) {
          u8 u = usageOfChar(c);
          if (!u) return fail("no key types this character");
          tap(u, f);
          f += 2;
        }
        continue;
      }
      if (action != "down" && action != "up" && action != "tap") return fail("unknown key action");
      if (rest.empty()) return fail("key needs a usage");
      for (auto u : rest) {
        // The range takes in the modifiers, which end at 0xE7 (right GUI), so Shift or Ctrl can be
        // scripted by usage.
        if (!number(u, &v) || v < 4 || v > 0xE7) return fail("bad usage");
        e.usage = static_cast<u8>(v);
        if (action == "tap") {
          // `e` is reused for each usage, so the field must be set back here after the previous
          // key's release. `at 100 key tap 4 5` presses both keys at 100 and releases both at 106,
          // unlike "press", which goes one by one.
          e.kind = UsbScriptEvent::keyDown;
          e.field = field;
          events.push_back(e);
          e.kind = UsbScriptEvent::keyUp;
          e.field = field + 6;
          events.push_back(e);
        } else {
          e.kind = action == "down" ? UsbScriptEvent::keyDown : UsbScriptEvent::keyUp;
          events.push_back(e);
        }
      }
      continue;
    }
    if (action == "move") {
      s64 dx = 0, dy = 0, wh = 0;
      if (rest.size() < 2 || rest.size() > 3 || !number(rest[0], &dx) || !number(rest[1], &dy) ||
          (rest.size() == 3 && !number(rest[2], &wh)))
        return fail("mouse move needs DX DY [WHEEL]");
      e.kind = UsbScriptEvent::mouseMove;
      e.dx = static_cast<s32>(dx);
      e.dy = static_cast<s32>(dy);
      e.wheel = static_cast<s32>(wh);
    } else if (action == "buttons") {
      if (rest.size() != 1 || !number(rest[0], &v) || v < 0 || v > 0xFFFF)
        return fail("mouse buttons needs a mask 0-0xFFFF");
      e.kind = UsbScriptEvent::mouseButtons;
      e.buttons = static_cast<u16>(v);
    } else {
      return fail("unknown mouse action");
    }
    events.push_back(e);
  }
  // Needed because taps and texts reach past the lines that follow them: a tap at 10 releases at
  // 16, after a line at 12. The sort must be stable, or Shift and its key, which share a field,
  // could swap.
  std::stable_sort(events.begin(), events.end(),
                   [](const UsbScriptEvent& a, const UsbScriptEvent& b) { return a.field < b.field; });
  *out = std::move(events);
  return true;
}

// Plays events from the kernel's vsync handler. They must already be in field order, since
// playback stops at the first one not yet due. Returns -1 with nothing plugged in when there is no
// kernel, otherwise what addVSyncHandler returns.
int playUsbScript(UsbDevices& devices, std::vector<UsbScriptEvent> events) {
  auto* kernel = ee::Kernel::current();
  if (!kernel) return -1;
  // Shared pointers let copies of the handler work on one list and one position, and keep both
  // alive after this function returns.
  auto queue = std::make_shared<std::vector<UsbScriptEvent>>(std::move(events));
  auto next = std::make_shared<std::size_t>(0);
  // Plugs in what the script uses.
  bool keyboardUsed = std::any_of(queue->begin(), queue->end(), [](const UsbScriptEvent& e) {
    return e.kind == UsbScriptEvent::keyDown || e.kind == UsbScriptEvent::keyUp;
  });
  // Plugging resets the device, so keys held and reports unread from before the script are gone. A
  // script without key events leaves the keyboard alone.
  if (keyboardUsed) devices.plugKeyboard(0, true);
  bool mouseUsed = std::any_of(queue->begin(), queue->end(), [](const UsbScriptEvent& e) {
    return e.kind == UsbScriptEvent::mouseMove || e.kind == UsbScriptEvent::mouseButtons;
  });
  if (mouseUsed) devices.plugMouse(0, true);
  // `devices` is captured by reference and must outlive the handler.
  return kernel->addVSyncHandler([&devices, queue, next](u64 field) {
    // Uses <= so that events whose field has already passed are still played, all in the first
    // call. A press and release played together still queue two keyboard reports.
    while (*next < queue->size() && (*queue)[*next].field <= field) {
      const auto& e = (*queue)[(*next)++];
      switch (e.kind) {
        case UsbScriptEvent::keyDown: devices.key(0, e.usage, true); break;
        case UsbScriptEvent::keyUp: devices.key(0, e.usage, false); break;
        case UsbScriptEvent::mouseMove: devices.mouseMove(0, e.dx, e.dy, e.wheel); break;
        case UsbScriptEvent::mouseButtons: devices.mouseButtons(0, e.buttons); break;
      }
    }
  });
}

}  // namespace console::iop
