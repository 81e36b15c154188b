// Builder of resource images.
#include "tools/datapack/resource_image.h"

#include <algorithm>
#include <cstring>

#include "console/bytes/bytes.h"

namespace datapack {

// Shorter names are filled with zero bytes: "end" gives 0x00646E65.
std::uint32_t resName(const char* four) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4 && four[i]; ++i) v |= std::uint32_t(std::uint8_t(four[i])) << (8 * i);
  return v;
}

std::uint32_t ResourceImage::typeWord(std::uint32_t type, std::uint32_t bnum, std::uint32_t ver,
                                      bool is_virtual) {
  // Fields are masked, so a size above 0x7FFFF units loses its high bits. Bits 26 and 27 stay 0.
  return (type & 0x7F) | (bnum & 0x7FFFF) << 7 | (ver & 7) << 28 | (is_virtual ? 1u << 31 : 0);
}

void ResourceImage::header(std::uint32_t name, std::uint32_t word) {
  last_ = out_.size();
  le::append32(out_, name);
  le::append32(out_, word);
  le::append32(out_, 0);
  le::append32(out_, 0);
}

ResourceImage& ResourceImage::dir(std::uint32_t name, std::uint32_t file_type) {
  // Two units cover the chunk header and the 16-byte directory header, not the contents.
  header(name, typeWord(kRmp, 2));
  le::append32(out_, (file_type & 15) << 28);
  le::append32(out_, 0);
  le::append32(out_, 0);
  le::append32(out_, 0);
  ++open_;
  return *this;
}

ResourceImage& ResourceImage::virtualDir(std::uint32_t name, std::uint32_t seek_pos,
                                         std::uint32_t size) {
  header(name, typeWord(kRmp, 2, 0, true));
  std::size_t at = last_;
  le::append32(out_, 0);
  le::append32(out_, seek_pos);
  le::append32(out_, 0);
  le::append32(out_, size);
  header(0, typeWord(kTerminate, 1));
  // The closing header moved last_, so it is set back to the directory. open_ is untouched because
  // the directory is already closed.
  last_ = at;
  return *this;
}

ResourceImage& ResourceImage::chunk(std::uint32_t type, std::uint32_t name,
                                    const std::vector<std::uint8_t>& payload, std::uint32_t ver) {
  // One unit is for the header and the payload is rounded up: 20 bytes give 1 + 2 = 3 units, or 48
  // bytes, and an empty payload gives 1.
  std::uint32_t units = 1 + std::uint32_t((payload.size() + 15) / 16);
  header(name, typeWord(type, units, ver));
  out_.insert(out_.end(), payload.begin(), payload.end());
  out_.resize(last_ + std::size_t(units) * 16, 0);
  return *this;
}

ResourceImage& ResourceImage::fileInfo(const std::string& path) {
  std::vector<std::uint8_t> p(path.begin(), path.end());
  p.push_back(0);
  return chunk(13, resName("info"), p);
}

ResourceImage& ResourceImage::texture(std::uint32_t name, const std::string& tex_name,
                                      std::size_t pixels, bool menu_map) {
  std::vector<std::uint8_t> p(32 + pixels, 0);
  std::memcpy(p.data(), tex_name.data(), std::min<std::size_t>(tex_name.size(), 16));
  if (menu_map) p[17] = 1 << 5;  // status bit 13
  // The image is a repeating test pattern, computed modulo 256.
  for (std::size_t i = 0; i < pixels; ++i) p[32 + i] = std::uint8_t(i * 7 + 1);
  return chunk(8, name, p);
}

ResourceImage& ResourceImage::end() {
  header(resName("end"), typeWord(kTerminate, 1));
  // The end chunk is written even with no directory open; the count then stays at 0.
  if (open_ > 0) --open_;
  return *this;
}

// Nothing is padded or counted here, so a length off the 16-byte grid shifts the chunks that
// follow.
ResourceImage& ResourceImage::raw(const std::vector<std::uint8_t>& bytes) {
  last_ = out_.size();
  out_.insert(out_.end(), bytes.begin(), bytes.end());
  return *this;
}

}  // namespace datapack
