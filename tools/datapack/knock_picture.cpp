/*
 * Builds a small PNG in memory, with its own CRC-32, Adler-32 and stored-block zlib code in place
 * of a compression library. knockPicture paints the scanlines, zlibStored wraps them, and chunk
 * frames the header, data and end marker in the order PNG requires. No state passes between calls,
 * so the same race and face give the same bytes.
 */
#include "tools/datapack/knock_picture.h"

#include <array>
#include <string>

namespace datapack {

namespace {

// The complement on entry and exit lets an earlier result be passed as `crc` to carry on over more
// bytes.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void be32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length counts the data alone but the CRC covers type and data, so the two are joined in
// `body` first.
void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
  be32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<std::uint8_t> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  be32(out, crc32(body.data(), body.size()));
}

// zlib stream of stored blocks.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
  std::vector<std::uint8_t> z = {0x78, 0x01};
  std::size_t at = 0;
  // Runs at least once, so empty input still gets the final block that a stream must end with.
  do {
    // A stored block's length field is 16 bits. A picture is 32 x (1 + 128) = 4128 bytes, so it
    // fits one block.
    const std::size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    // The length's complement follows it: 4128 (0x1020) is stored as 20 10 DF EF.
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  be32(z, b << 16 | a);
  return z;
}

}  // namespace

int knockPictureFile(int race, int face) { return kKnockPictureBase + 8 * (race - 1) + face; }

std::vector<std::uint8_t> knockPicture(int race, int face) {
  constexpr int n = kKnockPictureSize;
  static const std::uint8_t backdrop[8][3] = {{88, 120, 200}, {200, 96, 96}, {96, 168, 96}, {176, 144, 64},
                                              {144, 96, 176}, {64, 160, 176}, {160, 160, 160}, {120, 88, 56}};
  // The mask keeps the index inside the table; race 9 gets race 1's colour.
  const std::uint8_t* bg = backdrop[(race - 1) & 7];
  std::vector<std::uint8_t> raw;
  for (int y = 0; y < n; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < n; ++x) {
      const int dx = x - n / 2, dy = y - n / 2;
      std::uint8_t r = bg[0], g = bg[1], b = bg[2];
      // Later tests paint over earlier ones, so the order decides which feature shows.
      if (dx * dx + dy * dy <= 12 * 12) r = 240, g = 200, b = 160;            // the face
      if ((dx == -5 || dx == 5) && dy == -3) r = g = b = 32;                    // the eyes
      if (dy == 5 + (face & 3) - 1 && dx >= -4 && dx <= 4) r = 160, g = 48, b = 48;  // the mouth, by face
      if ((face & 4) && dy <= -9 && dx * dx + dy * dy <= 12 * 12) r = 96, g = 64, b = 32;  // hair
      raw.insert(raw.end(), {r, g, b, 255});
    }
  }
  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> ihdr;
  be32(ihdr, n);
  be32(ihdr, n);
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA
  chunk(png, "IHDR", ihdr);
  chunk(png, "IDAT", zlibStored(raw));
  chunk(png, "IEND", {});
  return png;
}

}  // namespace datapack
