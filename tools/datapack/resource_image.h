// Resource images: a flat run of 16-byte-aligned chunks (16-byte header, then payload)
// nested by directory chunks (Rmp, type 1) and end chunks (Terminate, type 0). Header:
// u32 name, u32 type word {type 7 bits, size in 16-byte units 19 bits, is_shadow,
// is_extracted, version 3 bits, is_virtual}, 8 bytes of run-time links written as 0.
// A directory chunk is followed by its 16-byte directory header (state word with the
// file type in its top 4 bits; for a virtual directory the content's byte offset at +4
// and its byte size at +12). See docs/resources.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// A 4-character name as stored (first character in the lowest byte).
std::uint32_t resName(const char* four);

class ResourceImage {
 public:
  static constexpr std::uint32_t kTerminate = 0;
  static constexpr std::uint32_t kRmp = 1;

  // Opens a directory; closed by end().
  ResourceImage& dir(std::uint32_t name, std::uint32_t file_type = 0);
  // A virtual directory standing for `size` bytes at byte `seek_pos` of a data file,
  // closed at once.
  ResourceImage& virtualDir(std::uint32_t name, std::uint32_t seek_pos, std::uint32_t size);
  // A leaf chunk; the payload is padded with zeros to the 16-byte grid.
  ResourceImage& chunk(std::uint32_t type, std::uint32_t name,
                       const std::vector<std::uint8_t>& payload = {}, std::uint32_t ver = 0);
  // A FileInfo chunk (type 13) carrying a path.
  ResourceImage& fileInfo(const std::string& path);
  // A texture chunk (type 8): the 32-byte texture head (16-byte name, status word with
  // the menu-map bit 13) and `pixels` bytes of image.
  ResourceImage& texture(std::uint32_t name, const std::string& tex_name, std::size_t pixels,
                         bool menu_map = false);
  // Closes the innermost open directory.
  ResourceImage& end();
  // Raw bytes appended as they are (for damaged images).
  ResourceImage& raw(const std::vector<std::uint8_t>& bytes);

  // Byte offset of the last chunk written.
  std::size_t last() const { return last_; }
  int openDirs() const { return open_; }
  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t>& bytes() { return out_; }

  // The type word: type, size in 16-byte units, version, virtual flag.
  static std::uint32_t typeWord(std::uint32_t type, std::uint32_t bnum, std::uint32_t ver = 0,
                                bool is_virtual = false);

 private:
  void header(std::uint32_t name, std::uint32_t word);
  std::vector<std::uint8_t> out_;
  std::size_t last_ = 0;
  int open_ = 0;
};

}  // namespace datapack
