// The platform's profile database files: the table description (".pib") and the application
// data form (".pfb"), enciphered with the platform library's file cipher.
#include <cstring>

#include "console/bytes/bytes.h"
#include "tools/datapack/datapack.h"
#include "tools/datapack/platform_data.h"

namespace datapack {

namespace {

// Writes exactly size bytes and keeps the last one zero, so a 32-byte field holds at most 31
// characters and a longer text is cut.
void field(std::vector<std::uint8_t>& o, const std::string& s, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) o.push_back(i + 1 < size && i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
}

}  // namespace

std::vector<std::uint8_t> profileTableFile(const ProfileTable& t) {
  std::vector<std::uint8_t> o;
  o.insert(o.end(), {'P', 'I', 'B', '1'});
  // The total file size: the head is 16 bytes plus the 32-byte name, and a column is a 32-byte
  // name plus four words. Two columns make 144.
  le::append32(o, static_cast<std::uint32_t>(48 + 48 * t.columns.size()));
  le::append32(o, t.recordSize);
  le::append32(o, static_cast<std::uint32_t>(t.columns.size()));
  field(o, t.name, 32);
  for (auto& c : t.columns) {
    field(o, c.name, 32);
    le::append32(o, static_cast<std::uint32_t>(c.type));
    le::append32(o, c.offset);
    le::append32(o, c.size);
    le::append32(o, 0);
  }
  return o;
}

// The plain form has a fixed size, so 172 must change with any field width: 8 + 3 * 32 + 64 + 4.
// The table file above is returned without enciphering; this one passes through the cipher.
std::vector<std::uint8_t> profileFormFile(const ProfileForm& f, const std::array<std::uint8_t, 8>& key) {
  std::vector<std::uint8_t> plain;
  plain.insert(plain.end(), {'P', 'F', 'B', '1'});
  le::append32(plain, 172);
  field(plain, f.table, 32);
  field(plain, f.bodyColumn, 32);
  field(plain, f.fromColumn, 32);
  field(plain, f.fromFormat, 64);
  le::append32(plain, 0);
  return encipherPlatformFile(plain, key);
}

}  // namespace datapack
