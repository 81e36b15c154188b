/*
 * Builds two kinds of file in memory: a body behind a version, a reserved word and its MD5 digest,
 * and a ZIP-framed archive whose entries are packed by zeroRunPack. backupArchive makes one pass
 * over the entries, appending each local header and packed data to out while collecting the
 * matching directory record in dir, then joins the two and closes with the end record.
 */
#include "tools/datapack/user_files.h"

#include <openssl/evp.h>

#include <array>

namespace datapack {

namespace {

void putLe16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void putLe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  putLe16(out, v & 0xFFFF);
  putLe16(out, v >> 16);
}

// CRC-32 of ZIP (reflected polynomial 0xEDB88320), bit by bit.
std::uint32_t zipCrc32(const std::vector<std::uint8_t>& data) {
  // The preset to all ones and the final inversion are part of this CRC; the nine ASCII digits
  // 123456789 give 0xCBF43926.
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::uint8_t b : data) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

}  // namespace

std::vector<std::uint8_t> userFile(std::uint32_t version, const std::vector<std::uint8_t>& body,
                                   std::uint32_t reserved) {
  std::vector<std::uint8_t> out;
  putLe32(out, version);
  putLe32(out, reserved);
  std::array<unsigned char, EVP_MAX_MD_SIZE> md{};
  unsigned int n = 0;
  // Only the body is digested, so version and reserved can change without affecting the digest.
  // MD5 gives 16 bytes, which puts the body at offset 24.
  EVP_Digest(body.data(), body.size(), md.data(), &n, EVP_md5(), nullptr);
  out.insert(out.end(), md.begin(), md.begin() + n);
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

std::vector<std::uint8_t> zeroRunPack(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < data.size();) {
    if (data[i] != 0) {
      out.push_back(data[i++]);
      continue;
    }
    std::size_t run = 0;
    while (i < data.size() && data[i] == 0) ++run, ++i;
    // A run is stored as a zero and a count of 1 to 255: 300 zeros become 00 FF 00 2D. A run of
    // exactly 255 skips this loop, so a count of zero is not written.
    for (; run > 255; run -= 255) out.insert(out.end(), {0, 255});
    out.insert(out.end(), {0, static_cast<std::uint8_t>(run)});
  }
  return out;
}

std::vector<std::uint8_t> backupArchive(const std::vector<BackupEntry>& entries) {
  std::vector<std::uint8_t> out, dir;
  for (const BackupEntry& e : entries) {
    const std::vector<std::uint8_t> packed = zeroRunPack(e.data);
    // Taken before the header is appended, because the directory record must point at the start of
    // the local header.
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = zipCrc32(e.data);
    // The NUL after the name is counted here and written in both headers.
    const std::uint32_t nameLen = static_cast<std::uint32_t>(e.name.size() + 1);
    putLe32(out, 0x04034B50);
    putLe16(out, 10);
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, e.dosTime);
    putLe16(out, e.dosDate);
    putLe32(out, crc);
    putLe32(out, static_cast<std::uint32_t>(packed.size()));
    putLe32(out, static_cast<std::uint32_t>(e.data.size()));
    putLe16(out, nameLen);
    putLe16(out, 0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.push_back(0);
    out.insert(out.end(), packed.begin(), packed.end());

    putLe32(dir, 0x02014B50);
    putLe16(dir, 10);
    putLe16(dir, 10);
    putLe16(dir, 0);
    putLe16(dir, 0);
    putLe16(dir, e.dosTime);
    putLe16(dir, e.dosDate);
    putLe32(dir, crc);
    putLe32(dir, static_cast<std::uint32_t>(packed.size()));
    putLe32(dir, static_cast<std::uint32_t>(e.data.size()));
    putLe16(dir, nameLen);
    for (int i = 0; i < 4; ++i) putLe16(dir, 0);  // extra, comment, disk, internal attributes
    putLe32(dir, 0);                               // external attributes
    putLe32(dir, offset);
    dir.insert(dir.end(), e.name.begin(), e.name.end());
    dir.push_back(0);
  }
  const std::uint32_t dirOffset = static_cast<std::uint32_t>(out.size());
  const std::uint32_t dirSize = static_cast<std::uint32_t>(dir.size());
  out.insert(out.end(), dir.begin(), dir.end());
  putLe32(out, 0x06054B50);
  putLe32(out, 0);
  putLe16(out, static_cast<std::uint32_t>(entries.size()));
  putLe16(out, static_cast<std::uint32_t>(entries.size()));
  putLe32(out, dirSize);
  putLe32(out, dirOffset);
  putLe16(out, 0);
  return out;
}

}  // namespace datapack
