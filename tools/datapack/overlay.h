// The avatar overlay image "Radoze.bin": a 64-byte header and an inert payload. The program
// reads the file as data into the overlay memory window and checks the header; it never runs
// anything from it (docs/overlay.md).
//
// Header, little-endian: char[3] id, u8 version, u32 id, u32 addr (the window's first data
// address, where the image must sit), u32 textSize, u32 dataSize, u32 bssSize (zeroed bytes
// after the file image), u32 _staticInit, u32 _staticInitEnd (an empty table at the image's
// end by default), char[32] name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

constexpr std::uint32_t kOverlayHeaderBytes = 64;
// The overlay window's first data address in the console layout (the data heap's first
// block body).
constexpr std::uint32_t kOverlayDefaultAddr = 0x00400010;

struct OverlayImage {
  std::uint32_t addr = kOverlayDefaultAddr;
  std::uint32_t payload = 0x1000;  // inert bytes after the header (the "text" and "data")
  std::uint32_t bssSize = 0x1000;
  std::string name = "Radoze";
  // Overrides of the constructor table; both zero: an empty table at the image's end.
  std::uint32_t staticInit = 0, staticInitEnd = 0;
};

std::vector<std::uint8_t> overlayImage(const OverlayImage& o);

}  // namespace datapack
