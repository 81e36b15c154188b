// Contents save data: the reader of an image (header, recorded size, body) under a plain
// stand-in cipher, so the fuzzer reaches the header's fields directly. The first two bytes
// size the caller's data buffer and the third its title buffer; the rest is the image. The
// same bytes, as plain data, must also survive a write and a read back.
#include <cstring>
#include <string>
#include <vector>

#include "main/platform/sys/kv_platform.h"
#include "tests/fuzz/fuzz.h"

namespace {

// Encryption without secrecy: the bytes as they are, then an 8-byte trailer.
int plainEncrypt(const void*, const void* in, void* out, int length) {
  if (length < 0) return -1;
  std::memmove(out, in, static_cast<std::size_t>(length));
  std::memset(static_cast<u8*>(out) + length, 0xA5, 8);
  return length + 8;
}
int plainDecrypt(const void*, const void* in, void* out, int length) {
  if (length < 8 || length % 8) return -1;
  std::memmove(out, in, static_cast<std::size_t>(length - 8));
  return length - 8;
}

// An 8-byte aligned buffer of n bytes.
struct Aligned {
  explicit Aligned(std::size_t n) : words((n + 7) / 8 + 1) {}
  u8* data() { return reinterpret_cast<u8*>(words.data()); }
  std::vector<u64> words;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kvOrbilaneSetFileCipher(plainEncrypt, plainDecrypt);
  kvOrbilaneSetContentsSaveDataKey(0x0123456789ABCDEFull);
  fuzz::Input in(data, size);
  const int dataSize = in.u16le();
  const int titleSize = in.byte();
  const std::span<const u8> image = in.rest();

  Aligned input(image.size());
  if (!image.empty()) std::memcpy(input.data(), image.data(), image.size());
  Aligned out(static_cast<std::size_t>(dataSize));
  std::vector<char> title(static_cast<std::size_t>(titleSize) + 1, 'x');
  const int r = kvOrbilaneGetContentsSaveData(input.data(), static_cast<int>(image.size()), out.data(), dataSize,
                                              "pfs2:/save/slot0", titleSize ? title.data() : nullptr, titleSize);
  if (r > dataSize) fuzz::fail("read %d bytes into a %d-byte buffer", r, dataSize);
  if (r > 0 && titleSize > 0 && strnlen(title.data(), static_cast<std::size_t>(titleSize)) == static_cast<std::size_t>(titleSize))
    fuzz::fail("the title is not terminated inside its %d bytes", titleSize);

  // The image's bytes as plain data: written and read back the same.
  const int plain = static_cast<int>(image.size() & ~std::size_t{7});
  if (plain > 0) {
    const int total = kvOrbilaneGetContentsSaveDataSize(plain);
    Aligned made(static_cast<std::size_t>(total));
    const std::string name(title.data(), strnlen(title.data(), title.size()));
    if (kvOrbilaneCreateContentsSaveData(input.data(), plain, made.data(), total, name.c_str(), "slot0") != total)
      fuzz::fail("%d bytes of data could not be saved", plain);
    Aligned back(static_cast<std::size_t>(plain));
    if (kvOrbilaneGetContentsSaveData(made.data(), total, back.data(), plain, "x/slot0", nullptr, 0) != plain ||
        std::memcmp(back.data(), input.data(), static_cast<std::size_t>(plain)) != 0)
      fuzz::fail("%d bytes of saved data did not read back", plain);
  }
  return 0;
}
