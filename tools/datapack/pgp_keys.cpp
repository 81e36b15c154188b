// The mail library's PGP key list and key files (pgp_keys.h).
#include "tools/datapack/pgp_keys.h"

#include <algorithm>

#include "console/bytes/bytes.h"
#include "tools/datapack/platform_data.h"

namespace datapack {

// Buckets follow one another behind the 64-byte offset table, and entries keep the caller's order
// within theirs. With a single key whose id starts with 0x21, bucket 0 sits at 64, bucket 1 at 80
// and bucket 2 at 80 + 16 + 28 = 124.
std::vector<std::uint8_t> pgpKeyListPlain(const std::vector<PgpKeyListEntry>& entries) {
  std::vector<std::uint8_t> out(16 * 4, 0);
  for (int bucket = 0; bucket < 16; ++bucket) {
    std::vector<const PgpKeyListEntry*> in;
    for (const PgpKeyListEntry& e : entries)
      if ((e.keyId[0] & 15) == bucket) in.push_back(&e);
    const std::size_t at = out.size();
    le::store32(&out[static_cast<std::size_t>(bucket) * 4], static_cast<std::uint32_t>(at));
    // The zero fill supplies all the padding. Growing may move the storage, so positions are kept
    // as indexes, not pointers.
    out.resize(at + 16 + in.size() * 28, 0);
    le::store32(&out[at], static_cast<std::uint32_t>(in.size()));
    std::size_t e = at + 16;
    for (const PgpKeyListEntry* entry : in) {
      std::copy(entry->keyId.begin(), entry->keyId.end(), out.begin() + static_cast<std::ptrdiff_t>(e));
      // Longer names are cut to 8 bytes.
      const std::size_t n = std::min<std::size_t>(entry->fileName.size(), 8);
      std::copy_n(entry->fileName.begin(), n, out.begin() + static_cast<std::ptrdiff_t>(e + 8));
      le::store32(&out[e + 16], entry->value);
      e += 28;
    }
  }
  return out;
}

std::vector<std::uint8_t> pgpKeyList(const std::vector<PgpKeyListEntry>& entries,
                                     const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(pgpKeyListPlain(entries), key);
}

std::vector<std::uint8_t> pgpKeyFile(const std::string& armour, const std::array<std::uint8_t, 8>& key) {
  return encipherPlatformFile(std::vector<std::uint8_t>(armour.begin(), armour.end()), key);
}

}  // namespace datapack
