// Writers of the mail library's PGP key list and key files (docs/pgp.md): both enciphered
// with the platform's file cipher under the mail-pgp-list-key setting's key.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

struct PgpKeyListEntry {
  std::array<std::uint8_t, 8> keyId{};
  std::string fileName;  // at most 8 bytes, written without a terminator when it takes all 8
  std::uint32_t value = 0;
};

// The plain list: 16 little-endian 32-bit offsets, by the low four bits of a key id's first
// byte, to 16 buckets; a bucket is a 32-bit count, 12 zero bytes, then its entries of 28
// bytes (key id, file name padded with zeros, the value, 8 zero bytes). Empty buckets are
// written too (count 0).
std::vector<std::uint8_t> pgpKeyListPlain(const std::vector<PgpKeyListEntry>& entries);
std::vector<std::uint8_t> pgpKeyList(const std::vector<PgpKeyListEntry>& entries,
                                     const std::array<std::uint8_t, 8>& key);
// A key file: the armoured public key as it stands, enciphered.
std::vector<std::uint8_t> pgpKeyFile(const std::string& armour, const std::array<std::uint8_t, 8>& key);

}  // namespace datapack
