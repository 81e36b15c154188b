// The host tool's reading of the heap map: the input is what the console sends, packets framed
// by their length, put together by the reader until the map's end; the dump is then read and
// written as text, and the input read as a dump of its own too. Names and file names hold no
// control bytes, and the text has one line a record and the two totals' lines.
#include <algorithm>
#include <string>

#include "console/bytes/bytes.h"
#include "tests/fuzz/fuzz.h"
#include "tools/debuglink/heap_map.h"

namespace {

void read(std::span<const std::uint8_t> dump) {
  std::string error;
  auto map = debuglink::parseHeapMap(dump, &error);
  if (!map) {
    if (error.empty()) fuzz::fail("a refused map without a reason");
    return;
  }
  for (const auto& r : map->records)
    for (const std::string* s : {&r.name, &r.file})
      for (char c : *s)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) fuzz::fail("a control byte in a name");
  const std::string text = debuglink::formatHeapMap(*map);
  if (static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) != map->records.size() + 2)
    fuzz::fail("the text's lines are not the records'");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  debuglink::HeapMapReader reader;
  for (std::size_t at = 0; at + 2 <= size && !reader.done();) {
    const std::size_t length = std::max<std::size_t>(le::load16(data + at), 1);
    if (at + length > size) break;
    reader.add(std::span<const std::uint8_t>(data + at, length));
    at += length;
  }
  read(reader.dump());
  read(std::span<const std::uint8_t>(data, size));
  return 0;
}
