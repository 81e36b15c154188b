/*
 * Builds the room data file by packing the two tables into plain byte vectors and wrapping them,
 * with three sounds, as chunks of one directory. Both tables are reached by index, so positions
 * carry the meaning and gaps must be filled.
 */
#include "tools/datapack/room_data.h"

#include "tools/datapack/resource_image.h"
#include "tools/datapack/sep.h"

namespace datapack {

namespace {

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void push32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> furnitureTable(const std::vector<FurnitureRecord>& records) {
  std::size_t top = 0;
  for (const FurnitureRecord& r : records)
    if (r.item + 1u > top) top = r.item + 1u;
  std::vector<std::uint8_t> out(top * 8, 0);
  for (const FurnitureRecord& r : records) {
    // The item number fixes the place, so input order is free and a repeated item overwrites the
    // earlier one.
    const std::size_t at = r.item * 8u;
    put16(out, at, r.info);
    put16(out, at + 2, r.model);
    out[at + 4] = r.x;
    out[at + 5] = r.z;
    put16(out, at + 6, r.height);
  }
  return out;
}

std::vector<std::uint8_t> plantTable(const std::vector<std::vector<std::uint32_t>>& seeds) {
  // Level one: a word not read, then one offset a seed; the sub-tables follow, each a word not
  // read and one model a step from step 0 (no plant).
  const std::uint32_t head = 4 + 4 * static_cast<std::uint32_t>(seeds.size());
  std::vector<std::uint8_t> out;
  push32(out, 0);
  std::uint32_t at = head;
  for (const auto& steps : seeds) {
    push32(out, at);
    // The 8 covers the two words pushed before the steps below. With two seeds, the first of three
    // steps, the offsets are 12 and 12 + 8 + 12 = 32.
    at += 8 + 4 * static_cast<std::uint32_t>(steps.size());
  }
  for (const auto& steps : seeds) {
    push32(out, 0);
    push32(out, kNoPlantModel);  // step 0
    for (std::uint32_t m : steps) push32(out, m);
  }
  return out;
}

std::vector<std::uint8_t> roomDataFile(const std::vector<FurnitureRecord>& records,
                                       const std::vector<std::vector<std::uint32_t>>& seeds) {
  ResourceImage img;
  img.dir(resName("room"));
  img.chunk(kTypeFud, resName("furn"), furnitureTable(records));
  img.chunk(kTypeSmt, resName("plnt"), plantTable(seeds));
  std::int32_t sequence = 8058;
  // The counter advances with the names, so their order must match it.
  for (const char* name : {"8058", "8059", "8060"}) img.chunk(kTypeSep, resName(name), sepChunk(sequence++));
  img.end();
  return img.bytes();
}

}  // namespace datapack
