// Writers of the per-character user files and of the backup archive (docs/user-files.md).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// A user file: u32 version, u32 reserved, the MD5 of the body, the body.
std::vector<std::uint8_t> userFile(std::uint32_t version, const std::vector<std::uint8_t>& body,
                                   std::uint32_t reserved = 0);

// One file of a backup archive.
struct BackupEntry {
  std::string name;  // 1 to 127 characters
  std::vector<std::uint8_t> data;
  std::uint16_t dosTime = 0;
  std::uint16_t dosDate = 0x21;
};
// The zero-run code of the archive's entries: 00 k for a run of k zeros (k up to 255).
std::vector<std::uint8_t> zeroRunPack(const std::vector<std::uint8_t>& data);
// A closed archive: local headers with names and packed data, the central directory and the
// end record.
std::vector<std::uint8_t> backupArchive(const std::vector<BackupEntry>& entries);

}  // namespace datapack
