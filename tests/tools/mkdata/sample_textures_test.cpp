// A sample texture the texture format cannot hold stops the tool with the texture's name,
// where it once became an empty chunk that the game read as a texture of nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/datapack/mtx.h"
#include "tools/mkdata/sample.h"

namespace mkdatatest {
namespace {

datapack::MtxTexture texture(const std::string& name, int mode, int clutMode, int w, int h) {
  datapack::MtxTexture t;
  t.name = name;
  t.bitmap_mode = mode;
  t.clut_mode = clutMode;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w) * h, 1);
  if (clutMode) t.cluts.assign(1, std::vector<std::uint32_t>(mode == 1 ? 16 : 256, 0x80402010));
  return t;
}

TEST(SampleTextures, OnesTheFormatRefusesStopTheToolWithTheirName) {
  const datapack::MtxTexture good = texture("ui/good", 1, 2, 16, 16);
  EXPECT_EQ(mkdata::textureChunk(good), datapack::mtxChunk(good));

  struct Case {
    const char* what;
    datapack::MtxTexture t;
  };
  std::vector<Case> cases = {
      {"a pixel short", texture("ui/short", 4, 0, 16, 16)},
      {"a CLUT for direct colour", texture("ui/direct", 4, 0, 8, 8)},
      {"taller than a page while narrow", texture("ui/narrow", 4, 0, 32, 64)},
      {"wider than 1024", texture("ui/wide", 3, 0, 1025, 1)},
  };
  cases[0].t.pixels.pop_back();
  cases[1].t.clut_mode = 2;
  cases[1].t.cluts.assign(1, std::vector<std::uint32_t>(256, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(datapack::mtxChunk(c.t).empty()) << "the format refuses it";
    try {
      mkdata::textureChunk(c.t);
      ADD_FAILURE() << "no fault";
    } catch (const mkdata::SampleFault& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + c.t.name + "\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace mkdatatest
