// Backup archives of any bytes. The first two bytes give the room past the archive's bytes in
// its buffer (0 to 4095), the third the name buffer's size for Get; the rest is the archive,
// opened in a host buffer of exactly its size plus the room, so the sanitizer sees any read or
// write past it. Every entry the opening counts answers a size query and extracts into a
// buffer of exactly that size, giving the size or 0 and a name terminated inside its buffer;
// a buffer one byte short gives -1. A size past what the entry's packed bytes can give gets a
// 15-byte buffer and the shortfall instead. Then a new entry is added to the opened archive
// and the archive closed: opened again, it holds one entry more, every entry that extracted
// before extracts the same, and the new one gives back its bytes.
#include <cstring>
#include <string>
#include <vector>

#include "main/text/ro_zip.h"
#include "tests/fuzz/fuzz.h"

namespace {

struct Entry {
  int result;
  std::string name, data;
};

std::vector<Entry> readAll(RoZip& zip, int namemax, int used) {
  std::vector<Entry> out;
  for (int i = 0; i < zip.m_count; ++i) {
    std::vector<char> name(static_cast<std::size_t>(namemax > 0 ? namemax : 1), '\x7F');
    if (namemax <= 0) name[0] = '\0';  // no name asked for
    const int size = zip.Get(nullptr, 0, i, namemax > 0 ? name.data() : nullptr, namemax);
    if (size < 0) fuzz::fail("entry %d: a size query gave %d", i, size);
    if (namemax > 0 && !std::memchr(name.data(), 0, name.size())) fuzz::fail("entry %d: the name is not terminated", i);
    char small[15];
    if (size > 15 && zip.Get(small, 15, i, nullptr, 0) != 15 - size) fuzz::fail("entry %d: a 15-byte buffer", i);
    // Every 2 packed bytes give at most 255 bytes: a larger size cannot come out right, and is
    // not given a buffer of its size.
    if (static_cast<long long>(size) > 128LL * used + 256) {
      out.push_back({0, std::string(name.data()), ""});
      continue;
    }
    if (size > 0) {
      std::vector<char> shortBuf(static_cast<std::size_t>(size - 1) + 1);
      if (zip.Get(shortBuf.data(), size - 1, i, nullptr, 0) != -1) fuzz::fail("entry %d: a short buffer", i);
    }
    std::vector<char> data(static_cast<std::size_t>(size) + (size == 0 ? 1 : 0));
    const int r = zip.Get(data.data(), size, i, nullptr, 0);
    if (r != size && r != 0) fuzz::fail("entry %d extracted as %d of %d bytes", i, r, size);
    out.push_back({r, std::string(name.data()), r > 0 ? std::string(data.data(), static_cast<std::size_t>(r)) : ""});
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const int room = in.u16le() & 0x0FFF;
  const int namemax = in.byte();
  const std::span<const u8> archive = in.rest();
  const int used = static_cast<int>(archive.size());
  using namespace std::string_literals;
  const std::string added = "added entry \0\0\0 with zeros "s + std::to_string(used);

  std::vector<char> mem(archive.begin(), archive.end());
  mem.resize(archive.size() + static_cast<std::size_t>(room));
  RoZip zip;
  zip.Open(mem.data(), static_cast<int>(mem.size()), used);
  if (zip.m_count == 0 && (zip.m_size != 0 || zip.m_load)) fuzz::fail("no entry but %d bytes kept", zip.m_size);
  const std::vector<Entry> before = readAll(zip, namemax, used);

  // An entry more, after the opened ones; only when the buffer is sure to hold it whole.
  const int need = kRoZipLocalSize + 4 + 2 * static_cast<int>(added.size()) +
                   (zip.m_count + 1) * (kRoZipCentralSize + kRoZipNameMax) + kRoZipEndSize;
  if (room < need) return 0;
  const int packed = zip.Set(added.data(), static_cast<int>(added.size()), 0, "new");
  if (packed != static_cast<int>(added.size())) fuzz::fail("the new entry packed %d bytes", packed);
  zip.Close();
  const int closed = zip.m_size;
  RoZip again;
  again.Open(mem.data(), static_cast<int>(mem.size()), closed);
  if (again.m_count != static_cast<int>(before.size()) + 1)
    fuzz::fail("%d entries after adding one to %zu", again.m_count, before.size());
  const std::vector<Entry> after = readAll(again, 128, closed);
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i].result > 0 && (after[i].result != before[i].result || after[i].data != before[i].data))
      fuzz::fail("entry %zu changed when an entry was added", i);
  if (after.back().name != "new" || after.back().data != added) fuzz::fail("the new entry does not read back");
  return 0;
}
