// The host debug link's packets and the 448-byte configuration record.
#include "tools/datapack/debug_link.h"

#include <cstring>
#include <map>
#include <sstream>

#include "console/bytes/bytes.h"

namespace datapack {

namespace {

// Selects how put() parses a value and how many bytes it fills: 1 for byte, 128 for text128, 4 for
// the others.
enum class Kind { byte, word, real, colour, text128, time };
struct Field {
  std::size_t offset;
  Kind kind;
};

// The record's layout (the core's QeKernelConfig; the weather's VmWeather at 136).
const std::map<std::string, Field>& fields() {
  // Built once, on the first call, and then shared by the parser and the name list. The time field
  // appears twice at 308, as four digits and as a raw word.
  static const std::map<std::string, Field> f = [] {
    std::map<std::string, Field> m = {
        {"show_ko_stat", {0, Kind::byte}},         {"show_kernel_stat", {1, Kind::byte}},
        {"is_wide_mode", {2, Kind::byte}},         {"boot_mode", {3, Kind::byte}},
        {"enable_hdd_ether", {4, Kind::byte}},     {"enable_ex", {5, Kind::byte}},
        {"enable_us", {6, Kind::byte}},            {"ps2_ip", {7, Kind::text128}},
        {"time", {308, Kind::time}},               {"time_id", {308, Kind::word}},
        {"enable_read_hdd", {312, Kind::byte}},    {"enable_read_archive", {313, Kind::byte}},
        {"install_path", {314, Kind::text128}},    {"bMaskCharaResource", {442, Kind::byte}},
        {"bMaskAtelResource", {443, Kind::byte}},  {"bMaskMapResource", {444, Kind::byte}},
        {"bMaskSystemResource", {445, Kind::byte}}, {"enable_ex2", {446, Kind::byte}},
        {"weather.flags", {136, Kind::word}},      {"weather.point_light_num", {140, Kind::word}},
    };
    // The two sets have the same inner layout and start 32 bytes apart.
    for (auto [env, at] : {std::pair<const char*, std::size_t>{"weather.chara", 148}, {"weather.bg", 180}}) {
      const std::string p = env;
      m[p + ".main_light"] = {at, Kind::colour};
      m[p + ".sub_light"] = {at + 4, Kind::colour};
      m[p + ".ambient"] = {at + 8, Kind::colour};
      m[p + ".fog"] = {at + 12, Kind::colour};
      m[p + ".fog_far"] = {at + 16, Kind::real};
      m[p + ".fog_near"] = {at + 20, Kind::real};
      m[p + ".light_power"] = {at + 24, Kind::real};
    }
    // The last entry, sphere_div_h_pos.7, sits at 212 + 64 + 28 = 304 and so ends right where the
    // time field begins at 308.
    const std::size_t w = 212;  // the world set
    m["weather.world.back"] = {w, Kind::colour};
    m["weather.world.focus_far"] = {w + 4, Kind::real};
    m["weather.world.focus_near"] = {w + 8, Kind::real};
    m["weather.world.clip_range"] = {w + 12, Kind::real};
    m["weather.world.focus_far_num"] = {w + 16, Kind::byte};
    m["weather.world.focus_near_num"] = {w + 17, Kind::byte};
    m["weather.world.sphere_div_v_num"] = {w + 18, Kind::byte};
    m["weather.world.effect_ambient"] = {w + 20, Kind::colour};
    m["weather.world.sphere_r"] = {w + 28, Kind::real};
    for (int i = 0; i < 8; ++i) {
      m["weather.world.sphere_col." + std::to_string(i)] = {w + 32 + 4 * static_cast<std::size_t>(i), Kind::colour};
      m["weather.world.sphere_div_h_pos." + std::to_string(i)] = {w + 64 + 4 * static_cast<std::size_t>(i), Kind::real};
    }
    return m;
  }();
  return f;
}

// Stripping the carriage return lets text with CRLF line ends parse the same. A blank string
// returns early, because substr would throw on npos.
std::string trim(const std::string& s) {
  const auto a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// Base 0 takes decimal, 0x hex and a leading 0 as octal, so "010" is 8. The whole string must be
// used up, and a minus sign is refused because strtoull would wrap it to a large value.
bool number(const std::string& v, std::uint32_t* out) {
  if (v.empty()) return false;
  char* end = nullptr;
  const unsigned long long n = std::strtoull(v.c_str(), &end, 0);
  if (*end || n > 0xFFFFFFFFull || v[0] == '-') return false;
  *out = static_cast<std::uint32_t>(n);
  return true;
}

// Returns false when the text does not fit the kind. A colour may by then have written some of its
// bytes, which does no harm as configRecord drops the record on failure.
bool put(std::vector<std::uint8_t>& r, const Field& f, const std::string& v) {
  std::uint32_t n = 0;
  switch (f.kind) {
    case Kind::byte:
      if (!number(v, &n) || n > 255) return false;
      r[f.offset] = static_cast<std::uint8_t>(n);
      return true;
    case Kind::word:
      if (!number(v, &n)) return false;
      le::store32(&r[f.offset], n);
      return true;
    case Kind::real: {
      char* end = nullptr;
      const float x = std::strtof(v.c_str(), &end);
      // Text left after the number, as in "1.5x", fails the value.
      if (v.empty() || *end) return false;
      le::storeF32(&r[f.offset], x);
      return true;
    }
    case Kind::colour: {
      std::stringstream in(v);
      std::string part;
      for (int i = 0; i < 4; ++i) {
        if (!std::getline(in, part, ',') || !number(trim(part), &n) || n > 255) return false;
        r[f.offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n);
      }
      // Exactly four numbers are wanted: "128,128,128,64" fills four bytes, and a fifth number
      // fails.
      return !std::getline(in, part, ',');
    }
    case Kind::text128:
      // 127 characters leave one byte for the terminating zero.
      if (v.size() > 127) return false;
      // Clears what an earlier line for the same field may have left behind a shorter text.
      std::memset(&r[f.offset], 0, 128);
      std::memcpy(&r[f.offset], v.data(), v.size());
      return true;
    case Kind::time:
      if (v.size() != 4 || v.find_first_not_of("0123456789") != std::string::npos) return false;
      // Stored as characters without a terminator: "1234" gives the bytes 31 32 33 34.
      std::memcpy(&r[f.offset], v.data(), 4);
      return true;
  }
  return false;
}

}  // namespace

// Puts a 16-byte header before the payload: size, zero, 0xE000, two fixed bytes, the command and
// six zeros. The size counts the header too and has 16 bits, so the payload may have at most 65519
// bytes.
std::vector<std::uint8_t> linkPacket(std::int16_t command, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> p;
  le::append16(p, static_cast<std::uint16_t>(16 + payload.size()));
  le::append16(p, 0);
  le::append16(p, 0xE000);
  p.push_back(0x48);
  p.push_back(0x45);
  le::append16(p, static_cast<std::uint16_t>(command));
  p.insert(p.end(), 6, 0);
  p.insert(p.end(), payload.begin(), payload.end());
  return p;
}

// Sends the line with its terminating zero as command 22, so "abc" makes a 20-byte packet.
std::vector<std::uint8_t> linkCommand(const std::string& line) {
  std::vector<std::uint8_t> payload(line.begin(), line.end());
  payload.push_back(0);
  return linkPacket(22, payload);
}

// Starts from an all-zero record, so fields not named stay zero, and a field named twice keeps the
// later value. The first bad line ends the parse with nullopt and, if `error` is not null, a
// message.
std::optional<std::vector<std::uint8_t>> configRecord(const std::string& text, std::string* error) {
  std::vector<std::uint8_t> r(kConfigRecordSize, 0);
  std::stringstream in(text);
  std::string line;
  // Blank and comment lines count too, so the number in a message matches the text.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string t = trim(line);
    // A '#' starts a comment only at the head of a line; after a value it belongs to the value.
    if (t.empty() || t[0] == '#') continue;
    // The first '=' splits the line, so a text value may itself contain one.
    const auto eq = t.find('=');
    const std::string name = eq == std::string::npos ? t : trim(t.substr(0, eq));
    auto fail = [&](const std::string& why) {
      if (error) *error = "line " + std::to_string(number) + ": " + name + ": " + why;
      return std::nullopt;
    };
    if (eq == std::string::npos) return fail("needs \"name = value\"");
    const auto f = fields().find(name);
    if (f == fields().end()) return fail("no such field");
    if (!put(r, f->second, trim(t.substr(eq + 1)))) return fail("the value does not fit the field");
  }
  return r;
}

// The names come in the map's byte order, not in the order of their offsets.
std::vector<std::string> configFieldNames() {
  std::vector<std::string> names;
  for (const auto& [name, f] : fields()) names.push_back(name);
  return names;
}

}  // namespace datapack
