// The sample's texts of the region-control map: the refusal where it does not apply (page 7),
// the help lines of the region marks and of the data not yet there (page 9), the nation line
// (page 10) and the title (page 13). The same in both languages; the nation and region names
// are the search areas' (page 20).
#include "tools/datapack/conquest_picture.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

std::string sampleConquestPageTexts(int page) {
  switch (page) {
    case kStrPageErrors: return "122: The region map cannot be shown here.\n";
    case kStrPageMessages:
      return R"(2: No nation holds this region.
3: Outsiders hold this region.
4: This region is not held by anyone yet.
5: The standings are being tallied. Please wait.
6: Waiting for the standings.
)";
    case kStrPageNetwork: return "8: This region is held by {str 0}.\n";
    case kStrPageTitles: return "1: Region Map\n";
    default: return "";
  }
}

namespace {

constexpr int kConquestPictureFile = 5312;

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | g << 8 | b << 16 | 0x80u << 24; }

// The lands under the map's items (the positions of the map's table in
// main/windows/map/conquest.cpp): the four nations' home lands round their capitals, and the
// contested regions, region 5 under the first capital, 6-21 on a loose grid of four columns.
std::vector<datapack::ConquestLand> lands() {
  std::vector<datapack::ConquestLand> l;
  const int nations[4][2] = {{177, 162}, {330, 92}, {84, 292}, {430, 300}};
  const std::uint32_t nationColours[4] = {rgba(0x70, 0x30, 0x30), rgba(0x30, 0x38, 0x70), rgba(0x68, 0x60, 0x28),
                                          rgba(0x50, 0x50, 0x50)};
  for (int n = 0; n < 4; ++n) l.push_back({nations[n][0] - 24, nations[n][1] - 20, 48, 40, nationColours[n]});
  l.push_back({177 - 30, 182 - 4, 60, 34, rgba(0x38, 0x58, 0x30)});
  for (int i = 0; i < 16; ++i) {
    const int x = 60 + (i % 4) * 120 + (i / 4 % 2) * 40, y = 48 + (i / 4) * 88;
    const std::uint32_t green = 0x40 + 0x06 * static_cast<std::uint32_t>(i % 5);
    l.push_back({x - 30, y - 26, 60, 52, rgba(0x30, green, 0x28)});
  }
  return l;
}

}  // namespace

void addConquestFiles(GameFileSet& files) {
  files.put(kConquestPictureFile, datapack::conquestPicture(512, 384, rgba(0x18, 0x28, 0x48), lands()), "the region-control map's picture");
}

}  // namespace mkdata
