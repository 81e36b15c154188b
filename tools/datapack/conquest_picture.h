// The region-control map's picture: a menu shape resource file whose one shape file holds the
// map as shape 0, drawn as plates of a plain white texture of its own (the cells' colours are
// the picture): the sea, then each land in its colour, a darker rim around it.
#pragma once

#include <cstdint>
#include <vector>

namespace datapack {

struct ConquestLand {
  int x, y, w, h;         // the land's rectangle on the picture
  std::uint32_t colour;   // draw colour, R in the low byte, 0x80 full
};

// The resource file of a w x h map over a sea of `sea` colour.
std::vector<std::uint8_t> conquestPicture(int w, int h, std::uint32_t sea, const std::vector<ConquestLand>& lands);

}  // namespace datapack
