// The host tool's reading of the console's heap map: the pieces of command 14 put together
// until command 32, then the 148-byte records (docs/debug-link.md).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace debuglink {

struct HeapTotals {
  std::uint32_t free = 0, largest = 0, count = 0, total = 0;
};

struct HeapRecord {
  std::string name, file;  // control bytes shown as "?"
  std::uint32_t address = 0, call = 0, size = 0, kind = 0;
};

struct HeapMap {
  HeapTotals data, element;
  std::vector<HeapRecord> records;  // the program record, both heaps', without the closing one
};

// The dump: a header record, then records up to the closing one (all zero). Nothing, with the
// reason, for a size that is not a whole number of records or a dump without its closing
// record.
std::optional<HeapMap> parseHeapMap(std::span<const std::uint8_t> dump, std::string* error);
// The map as text: both heaps' totals, then a line a block.
std::string formatHeapMap(const HeapMap& map);

// Puts the console's packets together: the payloads of command 14 in order, until the bare
// command 32 that ends the map. Other packets are left aside.
class HeapMapReader {
 public:
  // A whole packet from the console; false when it is malformed (shorter than its header or
  // than its length says).
  bool add(std::span<const std::uint8_t> packet);
  bool done() const { return done_; }
  const std::vector<std::uint8_t>& dump() const { return dump_; }

 private:
  std::vector<std::uint8_t> dump_;
  bool done_ = false;
};

}  // namespace debuglink
