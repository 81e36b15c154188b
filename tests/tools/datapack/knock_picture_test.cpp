// The knock pictures read back through libpng (the host's reader, not our writer): every race
// and face gives a valid 32 x 32 image, the races differ in their backdrop and the faces in
// their features.
#include <gtest/gtest.h>

#include <string>

#include "console/host/host.h"
#include "tools/datapack/knock_picture.h"

namespace {

TEST(KnockPicture, EveryRaceAndFaceReadsBackAsItsOwnImage) {
  EXPECT_EQ(datapack::knockPictureFile(1, 0), 5542);
  EXPECT_EQ(datapack::knockPictureFile(2, 3), 5553);
  std::vector<std::vector<std::uint8_t>> seen;
  for (int race : {1, 2})
    for (int face : {0, 1, 4}) {
      SCOPED_TRACE(std::to_string(race) + "/" + std::to_string(face));
      const std::vector<std::uint8_t> png = datapack::knockPicture(race, face);
      std::string error;
      auto image = console::host::decodePng(png.data(), png.size(), error);
      ASSERT_TRUE(image) << error;
      EXPECT_EQ(image->width, 32u);
      EXPECT_EQ(image->height, 32u);
      for (const auto& other : seen) EXPECT_NE(image->pixels, other);
      seen.push_back(image->pixels);
    }
}

}  // namespace
