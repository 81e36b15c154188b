// The offensive-word dictionaries. A deciphered wildcard image is large (its character tables
// and the root tables of its two trees hold 56 KiB, mostly zeros), so the input describes one
// compactly and the target assembles it:
//
//   form byte: bits 0-1 the form (0 wildcard, 1 whole-word, 2 character-name set), bit 2 hand
//     over replacement settings, bit 3 their mode; u16 text length, the text; then the image:
//   wildcard: u8 patch count, patches {u16 offset, u8 byte} over the tables of the data tools'
//     dictionary (delimiters, rows, columns, values; the head's mode and replacement bytes);
//     then each tree: u8 root count, roots {u16 index (below 256: a single-byte root, else
//     256 + the two-byte cell), u16 node}, five u32 header words (child, key, pool and node
//     offsets from the tree's data, the fold flag), u16 data length, the data; then a byte
//     which when odd is followed by two u32 tree offsets replacing the real ones;
//   whole-word: u16 bucket count, {u16 bucket, u32 head}, the other heads empty; then the
//     bytes after the 4096 of the heads;
//   set: u8 flags (bit 0: a 32-byte head follows, replacing the real one), the head, then
//     four parts {u16 length, the part in its form's encoding} (whole-word, anywhere, front,
//     back).
//
// Images are sealed for a plain stand-in cipher (the real cipher's layout without secrecy)
// and mapped from buffers of their exact size; then every test and the replacement run on a
// copy of the text of its exact size. The tests leave the text alone; the replacement keeps
// its length and writes nothing but replacement characters.
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/platform_plain_cipher.h"
#include "tools/datapack/platform_data.h"

namespace {

using Bytes = std::vector<u8>;
constexpr std::size_t kTablesEnd = 19000, kTreeData = 18676;

Bytes sealed(const Bytes& plain) {
  Bytes out(plain.size() + 16);
  out.resize(static_cast<std::size_t>(fuzz::plainEncrypt(nullptr, plain.data(), out.data(), static_cast<int>(plain.size()))));
  return out;
}

Bytes wildcard(fuzz::Input& in) {
  static const Bytes blank = datapack::wildcardDictionaryPlain({});
  Bytes image(blank.begin(), blank.begin() + kTablesEnd);
  for (int patches = in.byte(); patches > 0; --patches) {
    const u16 at = in.u16le();
    const u8 v = in.byte();
    if (at < kTablesEnd) image[at] = v;
  }
  u32 offsets[2];
  for (u32& offset : offsets) {
    offset = static_cast<u32>(image.size());
    Bytes tree(kTreeData, 0);
    for (int roots = in.byte(); roots > 0; --roots) {
      const u16 index = in.u16le() % (256 + 189 * 48);
      const u16 node = in.u16le();
      le::store16(&tree[index < 256 ? 18164 + 2 * index : 20 + 2 * (index - 256)], node);
    }
    for (int w = 0; w < 5; ++w) le::store32(&tree[4 * w], in.u32le());
    const auto data = in.bytes(in.u16le());
    tree.insert(tree.end(), data.begin(), data.end());
    image.insert(image.end(), tree.begin(), tree.end());
  }
  if (in.byte() & 1) {
    offsets[0] = in.u32le();
    offsets[1] = in.u32le();
  }
  le::store32(&image[18992], offsets[0]);
  le::store32(&image[18996], offsets[1]);
  return image;
}

Bytes wholeWord(fuzz::Input& in) {
  Bytes image(4096, 0xFF);
  for (int buckets = in.u16le(); buckets > 0 && !in.empty(); --buckets) {
    const u16 bucket = in.u16le() % 1024;
    le::store32(&image[4 * bucket], in.u32le());
  }
  const auto rest = in.rest();
  image.insert(image.end(), rest.begin(), rest.end());
  return image;
}

// A copy of exactly its size.
Bytes exact(const Bytes& b) {
  Bytes c(b);
  c.shrink_to_fit();
  return c;
}

void check(const void* d, int form, const Bytes& original) {
  const int length = static_cast<int>(original.size());
  Bytes text = exact(original);
  const char* t = reinterpret_cast<const char*>(text.data());
  if (form == 1) {
    kvOrbilaneVulgarStringOffensiveWordTestNonWildCard(d, t, length);
    return;
  }
  kvOrbilaneVulgarStringOffensiveWordTest(d, t, length);
  kvOrbilaneVulgarStringOffensiveWordTestFront(d, t, length);
  kvOrbilaneVulgarStringOffensiveWordTestBack(d, t, length);
  if (text != original) fuzz::fail("a test changed the text");
  const u8* head = static_cast<const u8*>(d);
  kvOrbilaneVulgarReplaceOffensiveWord(const_cast<void*>(d), reinterpret_cast<char*>(text.data()), length);
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] != original[i] && text[i] != head[4] && text[i] != head[5] && text[i] != head[6])
      fuzz::fail("byte %zu became %02x, no replacement character", i, text[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 form = in.byte();
  const auto t = in.bytes(in.u16le());
  const Bytes text(t.begin(), t.end());
  kvOrbilaneSetFileCipher(fuzz::plainEncrypt, fuzz::plainDecrypt);
  const u8 key[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR, key);
  kvOrbilaneSetDataKey(KV_DATA_KEY_VULGAR_NW, key);
  const kvOrbilaneVulgarConvert settings{form >> 3 & 1, '*', {0x81, 0x9B}, 0};
  if ((form & 3) < 2) {
    Bytes image = exact(sealed((form & 3) == 0 ? wildcard(in) : wholeWord(in)));
    const int n = static_cast<int>(image.size());
    void* d = (form & 3) == 0 ? kvOrbilaneVulgarMapDictionary(image.data(), form & 4 ? &settings : nullptr, n)
                              : kvOrbilaneVulgarMapDictionaryNonWildCard(image.data(), n);
    if (d) check(d, form & 3, text);
  } else {
    const u8 flags = in.byte();
    Bytes head(32, 0);
    if (flags & 1) {
      const auto h = in.bytes(32);
      std::copy(h.begin(), h.end(), head.begin());
    }
    Bytes parts;
    for (int p = 0; p < 4; ++p) {
      const auto piece = in.bytes(in.u16le());
      fuzz::Input part(piece.data(), piece.size());
      const Bytes sealedPart = sealed(p == 0 ? wholeWord(part) : wildcard(part));
      if (!(flags & 1)) {
        le::store32(&head[8 * p], static_cast<u32>(parts.size()));
        le::store32(&head[8 * p + 4], static_cast<u32>(sealedPart.size()));
      }
      parts.insert(parts.end(), sealedPart.begin(), sealedPart.end());
    }
    Bytes set = head;
    set.insert(set.end(), parts.begin(), parts.end());
    set.shrink_to_fit();
    const void* s = kvOrbilaneVulgarMapCharaEntryDictionary(set.data(), static_cast<int>(set.size()));
    Bytes name = exact(text);
    kvOrbilaneVulgarCharaEntryTest(s ? set.data() : nullptr, reinterpret_cast<const char*>(name.data()),
                                   static_cast<int>(name.size()));
    kvOrbilaneVulgarCharaEntryTest(set.data(), reinterpret_cast<const char*>(name.data()), static_cast<int>(name.size()));
  }
  kvOrbilanePlatformDataReset();
  return 0;
}
