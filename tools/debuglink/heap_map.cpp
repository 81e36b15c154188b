// The heap map's dump, read and written as text.
#include "tools/debuglink/heap_map.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"

namespace debuglink {

namespace {

constexpr std::size_t kRecord = 148;

// Stops at the first zero or at size, so a name filling its whole field needs no terminator.
// Replacing control bytes keeps a record on one output line; bytes from 0x80 up pass unchanged.
std::string field(const std::uint8_t* p, std::size_t size) {
  std::string s;
  for (std::size_t i = 0; i < size && p[i]; ++i) s += p[i] < 0x20 || p[i] == 0x7F ? '?' : static_cast<char>(p[i]);
  return s;
}

bool zero(const std::uint8_t* p) {
  for (std::size_t i = 0; i < kRecord; ++i)
    if (p[i]) return false;
  return true;
}

const char* kindName(std::uint32_t kind) {
  switch (kind) {
    case 0: return "free";
    case 1: return "work";
    case 2: return "resource";
    case 3: return "end";
    default: return "?";
  }
}

}  // namespace

std::optional<HeapMap> parseHeapMap(std::span<const std::uint8_t> dump, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::nullopt;
  };
  // The smallest map is 296 bytes: the header record and the closing one.
  if (dump.size() < 2 * kRecord || dump.size() % kRecord) return fail("the map is not a whole number of records");
  HeapMap map;
  HeapTotals* totals[2] = {&map.data, &map.element};
  for (int i = 0; i < 2; ++i) {
    // The header holds four words for the data heap at 0 and four for the element heap at 16, in
    // the order HeapTotals declares its members; reordering that struct would mix them up.
    const std::uint8_t* w = dump.data() + 16 * i;
    *totals[i] = {le::load32(w), le::load32(w + 4), le::load32(w + 8), le::load32(w + 12)};
  }
  for (std::size_t at = kRecord; at < dump.size(); at += kRecord) {
    const std::uint8_t* r = dump.data() + at;
    // The closing record must also be the last: in a dump of 444 bytes, zeros at 148 are an error
    // and zeros at 296 end the map.
    if (zero(r)) {
      if (at + kRecord != dump.size()) return fail("records follow the closing record");
      return map;
    }
    map.records.push_back({field(r, 64), field(r + 64, 64), le::load32(r + 132), le::load32(r + 136), le::load32(r + 140),
                           le::load32(r + 144)});
  }
  return fail("the map has no closing record");
}

std::string formatHeapMap(const HeapMap& map) {
  std::string out;
  char line[256];
  const std::pair<const char*, const HeapTotals*> heaps[] = {{"data heap", &map.data}, {"element heap", &map.element}};
  for (const auto& [name, t] : heaps) {
    std::snprintf(line, sizeof line, "%s: %u blocks, %u bytes, %u free, largest free %u\n", name, t->count, t->total,
                  t->free, t->largest);
    out += line;
  }
  for (const HeapRecord& r : map.records) {
    // A parsed record fits the buffer: 38 characters of columns, then at most 132 for two
    // 64-character names, the brackets and the newline.
    std::snprintf(line, sizeof line, "%08x %10u %-8s %08x %s%s%s%s\n", r.address, r.size, kindName(r.kind), r.call,
                  r.name.c_str(), r.file.empty() ? "" : " (", r.file.c_str(), r.file.empty() ? "" : ")");
    out += line;
  }
  return out;
}

// The span must be exactly one packet, its length field counting the 16-byte header. Payloads are
// simply appended, so a record may be split between two packets.
bool HeapMapReader::add(std::span<const std::uint8_t> packet) {
  if (packet.size() < 16 || le::load16(packet.data()) != packet.size()) return false;
  const std::int16_t command = static_cast<std::int16_t>(le::load16(packet.data() + 8));
  // After the end, well-formed packets are accepted but no longer change the dump.
  if (done_) return true;
  if (command == 14) dump_.insert(dump_.end(), packet.begin() + 16, packet.end());
  if (command == 32) done_ = true;
  return true;
}

}  // namespace debuglink
