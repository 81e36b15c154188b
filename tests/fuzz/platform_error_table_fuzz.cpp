// The platform's error-text table: a flags byte (bit 0 an authentication number stored, bit 1
// an access-provider one, bit 2 a day function), a 32-bit code, a buffer size byte, then the
// table as it lies deciphered (a plain stand-in cipher takes the place of the real one). Once
// mapped, both texts of the code, of its neighbours and of the day-count codes go into a
// buffer of exactly the size given; each is ended inside it.
#include <cstring>
#include <vector>

#include "main/platform/sys/kv_platform.h"
#include "main/platform/sys/kv_platform_data.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/platform_plain_cipher.h"

namespace {
int days() { return 12345; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  const int code = static_cast<int>(in.u32le());
  const int room = in.byte();
  const auto body = in.rest();
  kvOrbilaneSetFileCipher(fuzz::plainEncrypt, fuzz::plainDecrypt);
  const u8 key[8] = {8, 7, 6, 5, 4, 3, 2, 1};
  kvOrbilaneSetDataKey(KV_DATA_KEY_ERROR_TEXT, key);
  if (flags & 1) __kvOblSetAuthErrorCode(static_cast<int>(flags));
  if (flags & 2) __kvOblSetAolErrorCode(static_cast<int>(0u - static_cast<u32>(code)));
  kvOrbilaneSetAccountDayFunc(flags & 4 ? days : nullptr);
  std::vector<u8> image(body.size() + 16);
  const int n = fuzz::plainEncrypt(nullptr, body.data(), image.data(), static_cast<int>(body.size()));
  image.resize(static_cast<std::size_t>(n));
  image.shrink_to_fit();
  const void* table = kvOrbilaneMapErrorCode(image.data(), n);
  const int below = static_cast<int>(static_cast<u32>(code) - 1), above = static_cast<int>(static_cast<u32>(code) + 1);
  for (int c : {code, below, above, -222, -224, -225, -1540, -2068}) {
    for (int user = 0; user < 2; ++user) {
      std::vector<char> out(static_cast<std::size_t>(room));
      const int length = user ? kvOrbilaneGetUserErrorCode(table, c, out.data(), room)
                              : kvOrbilaneGetDebugErrorCode(table, c, out.data(), room);
      if (room > 0 && (!std::memchr(out.data(), 0, out.size()) || length >= room))
        fuzz::fail("a text of %d characters in a %d-byte buffer", length, room);
    }
    kvOrbilaneIsRecoverableError(c);
  }
  kvOrbilanePlatformDataReset();
  return 0;
}
