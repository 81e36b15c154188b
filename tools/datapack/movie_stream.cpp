// Streamed movie files and their expected-sum files.
#include "tools/datapack/movie_stream.h"

#include <algorithm>

namespace datapack {

namespace {

void putLe32(std::vector<std::uint8_t>& f, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) f.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void putLe16(std::vector<std::uint8_t>& f, std::uint16_t v) {
  f.push_back(static_cast<std::uint8_t>(v));
  f.push_back(static_cast<std::uint8_t>(v >> 8));
}
std::uint32_t rd32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}
// Rounds the length up to a multiple of 16 (17 becomes 32, 16 stays).
void pad16(std::vector<std::uint8_t>& f) { f.resize((f.size() + 15) & ~std::size_t{15}, 0); }

// Each chunk is a 16-byte head and its payload, padded so that the next head starts on a multiple
// of 16.
std::vector<std::uint8_t> unitBytes(std::int16_t w, std::int16_t h, const MovieStreamUnit& u) {
  std::vector<std::uint8_t> f;
  for (const MovieStreamChunk& c : u.chunks) {
    if (c.kind == MovieStreamChunk::picture) {
      // Works on a copy because the end code and the zeros count in the size stored in the head; a
      // sound chunk's stored size leaves its padding out.
      std::vector<std::uint8_t> bits = c.data;
      for (std::uint8_t b : {0x00, 0x00, 0x01, 0xB7}) bits.push_back(b);
      bits.resize(bits.size() + c.padAfter, 0);
      pad16(bits);
      putLe16(f, 3);
      f.push_back(0);
      f.push_back(0);
      putLe16(f, static_cast<std::uint16_t>(w));
      putLe16(f, static_cast<std::uint16_t>(h));
      putLe32(f, static_cast<std::uint32_t>(bits.size()));
      putLe32(f, c.ctrl);
      f.insert(f.end(), bits.begin(), bits.end());
    } else {
      // PCM and AC-3 share kind 4; the byte after the size tells them apart.
      const std::uint8_t kind = c.kind == MovieStreamChunk::raw ? c.rawKind : 4;
      putLe32(f, kind);
      putLe32(f, static_cast<std::uint32_t>(c.data.size()));
      f.push_back(c.kind == MovieStreamChunk::ac3 ? 1 : 0);
      f.resize(f.size() + 7, 0);
      f.insert(f.end(), c.data.begin(), c.data.end());
      pad16(f);
    }
  }
  return f;
}

}  // namespace

std::vector<std::uint8_t> movieStreamFile(std::int16_t w, std::int16_t h,
                                          const std::vector<MovieStreamUnit>& units,
                                          const MovieStreamOptions& o) {
  std::vector<std::uint8_t> data;
  std::vector<std::uint32_t> table;
  for (const MovieStreamUnit& u : units) {
    // Offsets count from the start of the data area. The extra entry after the loop is the end of
    // the last unit, so a unit's size is the next entry minus its own.
    table.push_back(static_cast<std::uint32_t>(data.size()));
    std::vector<std::uint8_t> b = unitBytes(w, h, u);
    data.insert(data.end(), b.begin(), b.end());
  }
  table.push_back(static_cast<std::uint32_t>(data.size()));
  // The smallest table that fits has 500 entries: 48 + 2000 = 2048.
  if (o.sectorAligned) {
    table.push_back(table.back());  // entry frame + 1: read, never used
    while ((48 + table.size() * 4) % 2048) table.push_back(table.back());
  }
  std::vector<std::uint8_t> f;
  putLe32(f, 0x4D555049);  // "IPUM"
  putLe32(f, 0);
  putLe16(f, static_cast<std::uint16_t>(w));
  putLe16(f, static_cast<std::uint16_t>(h));
  putLe32(f, static_cast<std::uint32_t>(units.size()));
  putLe32(f, 0);
  f.resize(32, 0);
  putLe32(f, 0x4C42545A);  // "ZTBL"
  putLe32(f, static_cast<std::uint32_t>(table.size() * 4));
  f.resize(48, 0);
  for (std::uint32_t e : table) putLe32(f, e);
  f.insert(f.end(), data.begin(), data.end());
  if (o.sectorAligned) f.resize((f.size() + 2047) & ~std::size_t{2047}, 0);
  return f;
}

// Reads the unit count at byte 12 and the table length at byte 36 without checks, so the input
// must be a complete file from movieStreamFile.
std::vector<std::uint8_t> movieSumFile(const std::vector<std::uint8_t>& movie) {
  std::vector<std::uint32_t> sums;
  const std::uint32_t frames = rd32(movie.data() + 12), length = rd32(movie.data() + 36);
  const std::uint8_t* t8 = movie.data() + 48;
  auto t = [&](std::uint32_t k) { return rd32(t8 + 4 * k); };
  const std::size_t dataAt = 48 + length;
  // The reader's plan: each buffer takes the whole units that fit its read limit.
  std::uint32_t u = 0, c = 0;
  // Here u is the first unit not yet wholly read, and c counts the bytes of it that the previous
  // read already brought in by rounding up to a sector.
  std::size_t ofs = dataAt;
  while (u < frames) {
    const std::int64_t limit = c == 0 ? 0x123800 : 0x123800 - 0x800;
    // Looks for the first unit boundary beyond the limit or past the table's end entry; k - 1 is
    // then the last boundary that fits.
    std::uint32_t k = u;
    for (;; ++k) {
      if (k > frames) break;
      if (limit < std::int64_t{t(k)} - (std::int64_t{c} + t(u))) break;
    }
    const std::uint32_t need = t(k - 1) - (c + t(u));
    // Reads are whole sectors: a need of 5000 bytes reads 6144 and carries 1144 into the next
    // round.
    const std::uint32_t n = (need + 2047) & ~2047u;
    std::uint32_t s = 0;
    // Sums wrap at 32 bits, and words past the end of the file count as zero.
    for (std::size_t i = 0; i < n; i += 4) s += ofs + i + 4 <= movie.size() ? rd32(movie.data() + ofs + i) : 0;
    sums.push_back(s);
    ofs += n;
    c = n - need;
    u = k - 1;
  }
  std::vector<std::uint8_t> f;
  putLe32(f, static_cast<std::uint32_t>(sums.size()));
  for (std::uint32_t s : sums) putLe32(f, s);
  return f;
}

std::vector<std::uint8_t> pcmPacket(const std::vector<std::int16_t>& left,
                                    const std::vector<std::int16_t>& right) {
  std::vector<std::uint8_t> f;
  for (int blk = 0; blk < 25; ++blk) {
    for (const auto* ch : {&left, &right})
      for (int i = 0; i < 256; ++i) {
        // A packet covers 6,400 samples a side; a shorter channel is filled with silence and
        // samples beyond that are left out.
        const std::size_t at = static_cast<std::size_t>(blk * 256 + i);
        putLe16(f, static_cast<std::uint16_t>(at < ch->size() ? (*ch)[at] : 0));
      }
  }
  return f;
}

}  // namespace datapack
