// What the renderer takes from loaded resources: the font tables bound from the system shape
// file (the debug font's glyph rectangles, the name-plate colours and glyphs with their icon
// texture) and the cube and specular maps the per-frame idle looks up.
#include <gtest/gtest.h>

#include <string>

#include "main/core/kernel_config.h"
#include "main/core/resource.h"
#include "main/render/light.h"
#include "main/render/lu_init.h"
#include "main/render/print.h"
#include "tests/main/render/gfx_fixture.h"
#include "tests/main/render/world_spy.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"
#include "main/zone/zone.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_setup.h"

namespace render_res_test {

// The 256 texels are exactly the 16 x 16 the header announces, and all hold one grey, because the
// tests compare texture pointers and never look at the picture. The name is stored as given, so
// callers that need padding pass it themselves.
datapack::MtxTexture texture(const std::string& name) {
  datapack::MtxTexture t;
  t.name = name;
  t.bitmap_mode = 4;
  t.width = t.height = 16;
  t.pixels.assign(256, 0x80808080u);
  return t;
}

// Makes a shape of one rectangle whose tex_no indexes the texture list of the file it is put in.
// The colour goes into the first corner only; the other corners keep what yshRectCell gave them.
datapack::YshShape cell(int tex_no, int x, int y, int w, int h, u32 u, u32 v, u32 col = 0x80808080u) {
  datapack::YshShape s;
  s.cells.push_back(datapack::yshRectCell(tex_no, x, y, w, h, u, v));
  s.cells[0].cols[0] = col;
  return s;
}

class FontTableTest : public gfxtest::GfxTest {};

TEST_F(FontTableTest, TablesComeFromTheShapeFiles) {
  run([] {
    QeResetFontTables();
    datapack::YshFile dg;
    dg.name = "dg_f";
    dg.textures = {"sys/dg_f"};
    // The middle shape has no cells but still takes up index 1, so the third one must land in
    // entry 2 and not move down.
    dg.shapes = {cell(0, 0, 0, 6, 9, 8, 16), datapack::YshShape{}, cell(0, 0, 0, 5, 7, 40, 48)};
    datapack::YshFile ncol;
    ncol.name = "ncol";
    ncol.textures = {"sys/dg_f"};
    ncol.shapes = {cell(0, 0, 0, 1, 1, 0, 0, 0x11223344u), cell(0, 0, 0, 1, 1, 0, 0, 0x55667788u)};
    datapack::YshFile font;
    font.name = "font";
    font.textures = {"sys/font", "sys/icon"};
    // Identical filler brings the count to 111, then the first and last shapes are replaced. Shape
    // 110 is the only one whose cell uses texture 1, the icon.
    font.shapes.assign(111, cell(0, 0, 0, 1, 1, 0, 0));
    font.shapes[0] = cell(0, -1, 2, 8, 9, 16, 32);
    font.shapes[110] = cell(1, 0, 0, 12, 12, 0, 0);

    datapack::ResourceImage img;
    img.dir(datapack::resName("sys "), kResFileShape);
    img.chunk(QeResource::Mtx, datapack::resName("dg_f"), datapack::mtxChunk(texture("sys/dg_f")));
    img.chunk(QeResource::Mtx, datapack::resName("font"), datapack::mtxChunk(texture("sys/font")));
    img.chunk(QeResource::Mtx, datapack::resName("icon"), datapack::mtxChunk(texture("sys/icon")));
    img.chunk(QeResource::Ysh, datapack::resName("dg_f"), datapack::yshChunk(dg));
    img.chunk(QeResource::Ysh, datapack::resName("ncol"), datapack::yshChunk(ncol));
    img.chunk(QeResource::Ysh, datapack::resName("font"), datapack::yshChunk(font));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    ASSERT_NE(f, nullptr);
    // Looks textures up as TexInfo although they were packed as Mtx chunks. The array parameter
    // admits only four-character ids plus the terminator.
    auto tex = [&](const char (&id)[5]) {
      return static_cast<QeTexInfoRes*>(f->FindResource(QeResource::TexInfo, QeResName(id)));
    };
    ASSERT_NE(tex("dg_f"), nullptr);

    // Only the debug font's texture is handed over; the name-plate font, its icon and the colours
    // have to be found from there.
    QeSetFontTables(tex("dg_f"));
    EXPECT_EQ(QeGetFontTex(), tex("dg_f"));
    EXPECT_EQ(name_font_tex, tex("font"));
    EXPECT_EQ(name_font_tex2, tex("icon"));
    const FontTexRect& g0 = font_tex_uv[0];
    // The table's order differs from the helper's arguments: cell(0, 0, 0, 6, 9, 8, 16) gives size
    // 6 x 9 at texel (8, 16), which reads back as 0, 0, 8, 16, 6, 9.
    EXPECT_EQ((std::vector<int>{g0.x, g0.y, g0.u, g0.v, g0.w, g0.h}), (std::vector<int>{0, 0, 8, 16, 6, 9}));
    const FontTexRect& g1 = font_tex_uv[1];  // a shape without cells keeps the default
    EXPECT_EQ((std::vector<int>{g1.u, g1.v, g1.w, g1.h}), (std::vector<int>{8, 8, 0, 0}));
    EXPECT_EQ(font_tex_uv[2].u, 40);
    ASSERT_EQ(name_col_num, 2);
    EXPECT_EQ(name_col_list[0], 0x11223344u);
    EXPECT_EQ(name_col_list[1], 0x55667788u);
    // The x offset of -1 must come back negative, so the entry has to keep its sign.
    const FontTexRect& n0 = name_font_tex_uv[0];
    EXPECT_EQ((std::vector<int>{n0.x, n0.y, n0.u, n0.v, n0.w, n0.h}),
              (std::vector<int>{-1, 2, 16, 32, 8, 9}));
    // Entries past the table's 192 are never written, whatever the file's count.
    EXPECT_EQ(name_font_tex_uv[150].w, 0);
    // The tables are globals that outlive this run, so they are reset again for whichever test
    // comes next.
    QeResetFontTables();
  });
}

TEST_F(FontTableTest, IdleFindsTheMapsOnceAndTheZoneMapEveryFrame) {
  // Slot 0 of the specular maps is expected to fill in mode 2 only, so both modes run against the
  // same files.
  for (int mode : {4, 2}) {
    run([mode] {
      datapack::ResourceImage sys;
      sys.dir(datapack::resName("sys "), kResFileOrdinary);
      // The texture names are padded with spaces to 16 characters, and differ from the
      // four-character chunk ids by which the test finds the same textures.
      sys.chunk(QeResource::Mtx, datapack::resName("spec"), datapack::mtxChunk(texture("cubemap spec    ")));
      sys.chunk(QeResource::Mtx, datapack::resName("env "), datapack::mtxChunk(texture("envmap  env     ")));
      sys.chunk(QeResource::Mtx, datapack::resName("spc2"), datapack::mtxChunk(texture("cubemap spec2   ")));
      sys.end();
      datapack::ResourceImage zfile;
      zfile.dir(datapack::resName("zone"), kResFileOrdinary);
      zfile.chunk(QeResource::Mtx, datapack::resName("bgsp"), datapack::mtxChunk(texture("zone0001bg_spec ")));
      zfile.end();
      QeResourceFile* s = restest::open(sys.bytes());
      QeResourceFile* z = restest::open(zfile.bytes());
      ASSERT_TRUE(s && z);
      auto tex = [](QeResourceFile* f, const char (&id)[5]) {
        return static_cast<QeTexInfoRes*>(f->FindResource(QeResource::TexInfo, QeResName(id)));
      };
      rendertest::world_spy = rendertest::WorldSpy{};
      zonesetup::fresh();
      config.boot_mode = static_cast<char>(mode);
      // Slots already filled are not searched again, so pointers left by the mode 4 pass would
      // otherwise survive into the mode 2 pass and fail the comparisons.
      spec_tex[0] = spec_tex[1] = env_tex[0] = env_tex[1] = nullptr;
      bg_spec_tex = nullptr;
      QeResource::sys_file = s;
      zonesetup::useFile(z);

      LU_Idle();
      EXPECT_EQ(spec_tex[1], tex(s, "spec"));
      EXPECT_EQ(env_tex[1], tex(s, "env "));
      EXPECT_EQ(bg_spec_tex, tex(z, "bgsp"));
      EXPECT_EQ(spec_tex[0], mode == 2 ? tex(s, "spc2") : nullptr);
      EXPECT_EQ(env_tex[0], nullptr);  // not loaded

      // Later frames keep the system maps without searching; the zone's map follows its file.
      QeResource::sys_file = nullptr;
      // The system file has no zone map, so using it as the zone file must clear bg_spec_tex,
      // while spec_tex[1] stays although sys_file is now null.
      zonesetup::useFile(s);
      LU_Idle();
      EXPECT_EQ(spec_tex[1], tex(s, "spec"));
      EXPECT_EQ(bg_spec_tex, nullptr);
      zonesetup::useFile(nullptr);  // no zone file: the last value stays
      // The frame before left this null, so a real pointer is put in by hand; otherwise the check
      // could not tell a kept value from a cleared one.
      bg_spec_tex = tex(z, "bgsp");
      LU_Idle();
      EXPECT_EQ(bg_spec_tex, tex(z, "bgsp"));
      // The configuration is global too, and the second pass would leave it at 2.
      config.boot_mode = 4;
      zonesetup::forget();
    });
  }
}

}  // namespace render_res_test
