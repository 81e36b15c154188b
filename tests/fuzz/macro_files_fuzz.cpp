// The macro files' bodies as the macro store reads them: a flags byte (bit 0: "mcr.sys", else a
// set file), then the body. A set body of exactly 7,840 bytes loads: every macro whose name and
// six lines hold a terminator within their fields is taken as its record's bytes 16 to 390, any
// other is cleared, and the store written out again has zero heads and pads and reads back to
// itself; a body of another size loads nothing. A page body reads as its page only when it is
// four bytes naming 0 to 19.
#include <cstring>
#include <vector>

#include "main/text/macro.h"
#include "tests/fuzz/fuzz.h"

namespace {

bool terminated(const std::uint8_t* field, std::size_t n) { return std::memchr(field, 0, n) != nullptr; }

void checkSet(const std::uint8_t* body, std::size_t size) {
  NuMacroContainer c;
  const int loaded = c.readSet(body, size);
  if (size != static_cast<std::size_t>(NuMacroContainer::kSetBodySize)) {
    if (loaded != 0) fuzz::fail("a body of %zu bytes loaded", size);
    for (const NuMacro& m : c.m_macro)
      if (m.m_name[0] || m.m_string[0][0]) fuzz::fail("a body of the wrong size left a macro");
    return;
  }
  if (loaded != 1) fuzz::fail("a whole body did not load");
  for (int i = 0; i < NuMacroContainer::kMacros; ++i) {
    const std::uint8_t* r = body + i * NuMacro::kRecordSize;
    bool whole = terminated(r + NuMacro::kRecordNameOffset, NuMacro::kNameBytes);
    for (int k = 0; k < NuMacro::kLines; ++k)
      whole = whole && terminated(r + NuMacro::kRecordLinesOffset + k * NuMacro::kLineBytes, NuMacro::kLineBytes);
    const NuMacro& m = c.m_macro[i];
    if (whole) {
      if (std::memcmp(m.m_name, r + NuMacro::kRecordNameOffset, NuMacro::kNameBytes) != 0)
        fuzz::fail("macro %d: name not taken from its record", i);
      for (int k = 0; k < NuMacro::kLines; ++k)
        if (std::memcmp(m.m_string[k], r + NuMacro::kRecordLinesOffset + k * NuMacro::kLineBytes, NuMacro::kLineBytes) != 0)
          fuzz::fail("macro %d: line %d not taken from its record", i, k);
    } else {
      const NuMacro empty;
      if (std::memcmp(m.m_name, empty.m_name, sizeof m.m_name) != 0 || std::memcmp(m.m_string, empty.m_string, sizeof m.m_string) != 0)
        fuzz::fail("macro %d: a broken record was kept", i);
    }
  }
  std::vector<std::uint8_t> again(NuMacroContainer::kSetBodySize, 0xAA);
  c.writeSet(again.data());
  for (int i = 0; i < NuMacroContainer::kMacros; ++i) {
    const std::uint8_t* r = again.data() + i * NuMacro::kRecordSize;
    for (int b = 0; b < NuMacro::kRecordLinesOffset; ++b)
      if (r[b]) fuzz::fail("record %d: head byte %d written as %d", i, b, r[b]);
    if (r[NuMacro::kRecordPadOffset]) fuzz::fail("record %d: pad written", i);
  }
  NuMacroContainer d;
  d.readSet(again.data(), again.size());
  for (int i = 0; i < NuMacroContainer::kMacros; ++i)
    if (std::memcmp(c.m_macro[i].m_name, d.m_macro[i].m_name, NuMacro::kNameBytes) != 0 ||
        std::memcmp(c.m_macro[i].m_string, d.m_macro[i].m_string, sizeof c.m_macro[i].m_string) != 0)
      fuzz::fail("macro %d does not read back to itself", i);
}

void checkPage(const std::uint8_t* body, std::size_t size) {
  const int page = NuMacroContainer::readPage(body, size);
  if (size != 4) {
    if (page != -1) fuzz::fail("a page body of %zu bytes read as %d", size, page);
    return;
  }
  const auto v = static_cast<std::int32_t>(body[0] | body[1] << 8 | body[2] << 16 | static_cast<std::uint32_t>(body[3]) << 24);
  const int want = v >= 0 && v < 20 ? v : -1;
  if (page != want) fuzz::fail("page %d read as %d", static_cast<int>(v), page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const bool pageFile = in.byte() & 1;
  const auto body = in.rest();
  if (pageFile)
    checkPage(body.data(), body.size());
  else
    checkSet(body.data(), body.size());
  return 0;
}
