// Writers of the file-number tables and the debug name files.
#include "tools/datapack/file_tables.h"

#include <cstdio>

#include "console/bytes/bytes.h"

namespace datapack {

std::uint16_t numberTableEntry(int directory, int file) {
  return static_cast<std::uint16_t>(directory * 128 + (file & 0x7F));
}

std::uint16_t discTableEntry(int directory, int file) {
  return static_cast<std::uint16_t>(directory * 30 + file % 30);
}

std::vector<std::uint8_t> fileTable(const std::vector<std::uint16_t>& entries) {
  std::vector<std::uint8_t> out;
  out.reserve(entries.size() * 2);
  for (std::uint16_t e : entries) le::append16(out, e);
  return out;
}

std::vector<std::uint8_t> versionTable(const std::vector<std::uint8_t>& versions) {
  return versions;
}

std::string numberPath(std::uint16_t entry, int version) {
  char buf[64];
  if (version == 1)
    std::snprintf(buf, sizeof buf, "/ROM/%d/%d.DAT", entry >> 7, entry & 0x7F);
  else
    std::snprintf(buf, sizeof buf, "/ROM%d/%d/%d.DAT", version, entry >> 7, entry & 0x7F);
  return buf;
}

std::string discPath(std::uint16_t entry) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "\\CDROM\\%d\\%d.DAT", entry / 30, entry % 30);
  return buf;
}

std::vector<std::uint8_t> nameFile(const std::vector<std::string>& paths) {
  if (paths.empty() || paths[0].empty()) return {};
  std::size_t entries = paths.size() + 1;
  std::vector<std::uint8_t> out(entries * 8, 0);
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (paths[i].empty()) continue;
    le::store32(&out[i * 8], static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), paths[i].begin(), paths[i].end());
    out.push_back(0);
  }
  return out;
}

}  // namespace datapack
