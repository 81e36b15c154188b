// The sample's window shapes as a game boot loads them: every shared shape file is found by its
// id with the shapes the windows index, every cell is bound to a loaded texture, the status
// line's and the help window's parts fit where they are drawn, the frame file's nine parts have
// their sizes and, drawn on the GS as the frame table places them, close a frame around its
// background; the gauges show their fill inside their base, the font's ellipsis reads as three
// dots, and the windows the zone set-up opens have frames that show.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "main/ui/du_menu_data.h"
#include "main/ui/primitive_tbl.h"
#include "main/windows/setup/du_setup.h"
#include "tests/main/render/gfx_fixture.h"
#include "tests/tools/mkdata/game_files.h"
#include "tools/datapack/menu_layout.h"
#include "tools/mkdata/sample.h"

namespace {

using Bytes = std::vector<u8>;

const std::map<int, Bytes>& files() { return mkdatatest::sampleGameFiles(); }

// A game boot's menu files in the order start-up loads them, and the frame file of frame 0.
struct Boot {
  const char* what;
  int lang;
  int shapes, windows, icons;
  const char* frames;  // the id of shared file 4 in that language
};
const Boot kBoots[] = {{"Japanese", kDuLangJapanese, 1, 80, 81, "menu    frames  "},
                       {"English", kDuLangEnglish, 78, 82, 83, "menu    framesus"}};
constexpr int kPointerFile = 13, kFrameFile = 14;

// The 2D packet of the draws: a block of main memory sent to the GS as one transfer.
struct Packet {
  u8* base = nullptr;
  u32 used = 0;
};
Packet g_pkt;
constexpr u32 kPacketBytes = 0x8000;
void* getPacket(u32 size) {
  if (g_pkt.used + size >= kPacketBytes) return nullptr;
  void* p = g_pkt.base + g_pkt.used;
  g_pkt.used += size;
  return p;
}

class SampleShapes : public gfxtest::GfxTest {
 protected:
  ~SampleShapes() override { g_pkt = {}; }

  // Opens the boot's files, the later ones under the menu resource file as start-up and the
  // window manager's frame loading open them, runs body, releases them (with the menu resource
  // file: a file under it takes its parent's reference along when released).
  void withBoot(const Boot& b, const std::function<void()>& body) {
    std::vector<QeResourceFile*> opened;
    QeResourceFile* menu = restest::open(files().at(b.shapes));
    ASSERT_NE(menu, nullptr);
    QeYshRes::SetFile(menu);
    opened.push_back(menu);
    for (int n : {b.windows, b.icons, kFrameFile, kPointerFile}) {
      opened.push_back(restest::open(files().at(n), menu));
      ASSERT_NE(opened.back(), nullptr) << n;
    }
    frame_file_ = opened[3];
    body();
    QeYshRes::file = nullptr;
    frame_file_ = nullptr;
    EXPECT_TRUE(menu->Release());
  }

  // The frame file's shapes as the window manager takes them: its first shape resource.
  QeMenuShapeFile* frameShapes() {
    QeYshRes* y = QeYshOf(frame_file_->FindResource(QeResource::Ysh, 0));
    return y ? QeShapeFile(y) : nullptr;
  }

  static QeMenuShapeFile* shared(const char* id) {
    QeYshRes* y = FindMenuShapeFile(id);
    return y ? QeShapeFile(y) : nullptr;
  }

  // Context 1 onto frame_0 (640 wide, 32-bit) as the menu packet sets it, but with nearest
  // sampling so that every pixel shows one texel; the frame buffer cleared to 0.
  void setUpGs() {
    gs.writeRegister(0x4C, u64{10} << 16);                                           // FRAME_1
    gs.writeRegister(0x4E, u64{1} << 32);                                            // ZBUF_1: no writes
    gs.writeRegister(0x18, u64{(2048 - 320) * 16} | u64{(2048 - 224) * 16} << 32);  // XYOFFSET_1
    gs.writeRegister(0x40, u64{639} << 16 | u64{447} << 48);                         // SCISSOR_1
    gs.writeRegister(0x47, 0x3000F);  // TEST_1: alpha NOTEQUAL 0, depth always
    gs.writeRegister(0x14, 0);        // TEX1_1: nearest
    gs.writeRegister(0x08, 0);        // CLAMP_1: repeat
    gs.writeRegister(0x3B, u64{0x80} | u64{0x80} << 32);  // TEXA
    for (int y = 0; y < 448; ++y)
      for (int x = 0; x < 640; ++x) gs.memory().writePixel(0, 0, 10, static_cast<u32>(x), static_cast<u32>(y), 0);
    QeYshRes::SendTexture();
    if (!g_pkt.base) g_pkt.base = static_cast<u8*>(QeGetMem(kPacketBytes + 16, MEM_WORK));
    ASSERT_NE(g_pkt.base, nullptr);
    g_pkt.used = 16;
    QeSetMenuPacket(getPacket);
  }

  // Sends what was drawn since setUpGs (or the last send) to the GS.
  void send() {
    const u64 tag = u64{(g_pkt.used - 16) / 16} | u64{SCE_DMA_ID_END} << 24;
    std::memcpy(g_pkt.base, &tag, 8);
    std::memset(g_pkt.base + 8, 0, 8);
    FlushCache(0);
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), g_pkt.base), 0) << dmac.lastError();
    g_pkt.used = 16;
  }

  u32 pixel(int x, int y) const { return texel(0, 0, 10, x, y); }

  QeResourceFile* frame_file_ = nullptr;
};

// The highest shape index the windows draw from each shared file (at least one shape where no
// window names an index): the sixteen files of the common drawing functions, then the window
// parts' own table.
struct Needed {
  const char* id;  // null: the boot's frames file
  int highest;
};
const Needed kNeeded[] = {
    {"font    fontshp ", 115},  // glyph b - 32 of the bytes 32..147
    {"menu    windowps", 361},  // gauge bases 38, 39, fills 97, 98, lock mark 212, help label 361
    {"menu    keytops3", 306},  // text-entry key tops 53, 56, 59; loading 165-169; auction 302-306
    {"menu    pname   ", 34},   // plate, job icons, race icons 16-20, 21, homes 22+, digits 25-34
    {nullptr, 0},
    {"menu    contents", 0},
    {"anc     anc_l   ", 0},
    {"anc     anc_s   ", 5},  // the handle-name screens' cursor steps through 0-5
    {"menu    numctrl ", 0},
    {"anc     anc_scan", 0},
    {"anc     anc_regi", 0},
    {"anc     anc_equi", 0},
    {"anc     kaipage ", 0},
    {"menu    hpcol   ", 0},
    {"font    usgaiji ", 10},  // the text icons of codes 0x2115-0x211F
    {"menu    fep     ", 0},
    {"menu    compass ", 0},
    {"menu    scroll  ", 3},  // top cap, track, bottom cap, thumb
    {"menu    magicon ", 0},
};

TEST_F(SampleShapes, EverySharedFileIsFoundWithTheShapesTheWindowsIndexAllBoundToTheirTextures) {
  run([&] {
    for (const Boot& b : kBoots) {
      SCOPED_TRACE(b.what);
      withBoot(b, [&] {
        for (const Needed& n : kNeeded) {
          const char* id = n.id ? n.id : b.frames;
          SCOPED_TRACE(id);
          QeMenuShapeFile* f = shared(id);
          ASSERT_NE(f, nullptr);
          EXPECT_GT(f->ShapeNum(), n.highest);
          for (int i = 0; i < f->ShapeNum(); ++i) {
            QeMenuShape* s = (*f)[static_cast<u32>(i)];
            ASSERT_NE(s, nullptr) << i;
            ASSERT_GT(s->CellNum(), 0) << i;
            for (int c = 0; c < s->CellNum(); ++c) EXPECT_NE(s->Cell(c)->TexInfo(), nullptr) << "shape " << i << " cell " << c;
          }
        }
        QeMenuShapeFile* frames = frameShapes();
        ASSERT_NE(frames, nullptr);
        for (int i = 0; i < frames->ShapeNum(); ++i)
          for (int c = 0; c < (*frames)[static_cast<u32>(i)]->CellNum(); ++c)
            EXPECT_NE((*frames)[static_cast<u32>(i)]->Cell(c)->TexInfo(), nullptr) << "frame part " << i;
      });
    }
  });
}

TEST_F(SampleShapes, FrameFileHoldsTheNinePartsAtTheirSizes) {
  run([&] {
    withBoot(kBoots[0], [&] {
      QeMenuShapeFile* f = frameShapes();
      ASSERT_NE(f, nullptr);
      ASSERT_EQ(f->ShapeNum(), 10);
      struct Part {
        int shape, w, h;  // 0: any
      };
      const Part parts[] = {{1, 24, 24}, {3, 24, 24}, {6, 24, 24}, {8, 24, 24}, {2, 0, 5},
                            {7, 0, 5},   {4, 5, 0},   {5, 5, 0},   {0, 0, 0},   {9, 0, 0}};
      for (const Part& p : parts) {
        SCOPED_TRACE(p.shape);
        QeMenuShape* s = (*f)[static_cast<u32>(p.shape)];
        ASSERT_NE(s, nullptr);
        EXPECT_GT(s->GetWidth(), 0);
        EXPECT_GT(s->GetHeight(), 0);
        if (p.w) {
          EXPECT_EQ(s->GetWidth(), p.w);
        }
        if (p.h) {
          EXPECT_EQ(s->GetHeight(), p.h);
        }
      }
    });
  });
}

// Frames drawn part by part as the window frame table places them (background, edges, corners,
// each one tile of its shape): the 5-pixel border is closed and drawn in the edge and corner
// colours only, uniform along each edge, and everything inside it shows the background, apart
// from the corners' marks; the active background differs from the inactive one.
TEST_F(SampleShapes, NinePartsCloseAFrameAroundItsBackground) {
  struct Size {
    int w, h;
  };
  // An ordinary window; one as low as the help line (corners overlap, no side edges); one just
  // as wide as its two corners.
  const Size sizes[] = {{120, 64}, {200, 24}, {48, 48}};
  run([&] {
    withBoot(kBoots[0], [&] {
      QeMenuShapeFile* f = frameShapes();
      ASSERT_NE(f, nullptr);
      u32 backgrounds[2] = {};
      for (int active = 0; active < 2; ++active) {
        for (const Size& sz : sizes) {
          SCOPED_TRACE(std::to_string(sz.w) + " x " + std::to_string(sz.h) + (active ? " active" : ""));
          setUpGs();
          const int x0 = 100, y0 = 80, w = sz.w, h = sz.h;
          auto tile = [&](int shape, int ox, int oy, int tw, int th) {
            (*f)[static_cast<u32>(shape)]->DrawTile(x0, y0, ox, oy, static_cast<u32>(tw), static_cast<u32>(th), 1.0f,
                                                   1.0f, 0x80808080u, 0, 0);
          };
          tile(active ? 9 : 0, 0, 0, w, h);
          tile(2, 24, 0, w - 48, 5);
          tile(7, 24, h - 5, w - 48, 5);
          if (h > 48) {
            tile(4, 0, 24, 5, h - 48);
            tile(5, w - 5, 24, 5, h - 48);
          }
          tile(1, 0, 0, 24, 24);
          tile(3, w - 24, 0, 24, 24);
          tile(6, 0, h - 24, 24, 24);
          tile(8, w - 24, h - 24, 24, 24);
          send();

          auto at = [&](int x, int y) { return pixel(x0 + x, y0 + y); };
          const u32 corner = at(0, 0), background = at(w / 2, h / 2);
          EXPECT_EQ(pixel(x0 - 1, y0), 0u) << "nothing outside";
          EXPECT_EQ(pixel(x0 + w, y0 + h - 1), 0u) << "nothing outside";
          EXPECT_NE(background, 0u);
          EXPECT_NE(corner, 0u);
          EXPECT_NE(corner, background);
          if (w > 48) {
            const u32 edge = at(24, 0);
            EXPECT_NE(edge, background);
            EXPECT_NE(edge, corner) << "corners and edges in distinct colours";
            for (int y = 0; y < 5; ++y)
              for (int x = 24; x < w - 24; ++x) {
                ASSERT_EQ(at(x, y), edge) << x << "," << y;
                ASSERT_EQ(at(x, h - 1 - y), edge) << x << "," << h - 1 - y;
              }
          }
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
              const bool border = x < 5 || y < 5 || x >= w - 5 || y >= h - 5;
              const u32 p = at(x, y);
              if (border) {
                ASSERT_NE(p, background) << x << "," << y;
                ASSERT_NE(p, 0u) << x << "," << y;
                continue;
              }
              const bool inCorner = (x < 24 || x >= w - 24) && (y < 24 || y >= h - 24);
              if (!inCorner) {
                ASSERT_EQ(p, background) << x << "," << y;
              } else if (p != background) {
                ASSERT_EQ(p, corner) << x << "," << y << ": the corner's mark";
              }
            }
          backgrounds[active] = background;
        }
      }
      EXPECT_NE(backgrounds[0], backgrounds[1]);
    });
  });
}

// A gauge draws its fill at (x + 4, y + 1) and its base over it at (x, y): the fill shows
// through the base from end to end.
TEST_F(SampleShapes, GaugeFillsShowInsideTheirBases) {
  struct Gauge {
    int fill, base;
  };
  const Gauge gauges[] = {{97, 38}, {98, 39}};  // HP, MP
  run([&] {
    withBoot(kBoots[1], [&] {
      QeMenuShapeFile* f = shared("menu    windowps");
      ASSERT_NE(f, nullptr);
      for (const Gauge& g : gauges) {
        SCOPED_TRACE(g.fill);
        QeMenuShape* fill = (*f)[static_cast<u32>(g.fill)];
        QeMenuShape* base = (*f)[static_cast<u32>(g.base)];
        ASSERT_NE(fill, nullptr);
        ASSERT_NE(base, nullptr);
        EXPECT_LE(fill->GetWidth() + 8, base->GetWidth());
        EXPECT_LE(fill->GetHeight() + 2, base->GetHeight());
        setUpGs();
        const int x = 200, y = 100;
        fill->Draw(x + 4, y + 1, 0x80808080u, 0, 0);
        base->Draw(x, y, 0x80808080u, 0, 0);
        send();
        const u32 colour = pixel(x + 4, y + 1 + fill->GetHeight() / 2);
        EXPECT_NE(colour, 0u);
        EXPECT_NE(colour, pixel(x, y)) << "the base's outline differs from its fill";
        for (int i = 0; i < fill->GetWidth(); ++i)
          ASSERT_EQ(pixel(x + 4 + i, y + 1 + fill->GetHeight() / 2), colour) << i;
      }
    });
  });
}

// The scroll bar draws its top cap, then the thumb, then the track over the whole length
// between the caps, then the bottom cap, each tiled: the thumb shows through the track, and
// the track shows above and below the thumb.
TEST_F(SampleShapes, ScrollBarThumbShowsThroughTheTrackDrawnAfterIt) {
  run([&] {
    withBoot(kBoots[0], [&] {
      QeMenuShapeFile* f = shared("menu    scroll  ");
      ASSERT_NE(f, nullptr);
      setUpGs();
      const int x = 300, y = 100, h = 120, pos = 40, len = 30;
      auto tile = [&](int shape, int ox, int oy, int w, int th) {
        (*f)[static_cast<u32>(shape)]->DrawTile(x, y, ox, oy, static_cast<u32>(w), static_cast<u32>(th), 1.0f, 1.0f,
                                               0x80808080u, 0, 0);
      };
      tile(0, 0, 0, 8, 4);
      tile(3, 1, pos, 6, len);
      tile(1, 0, 4, 8, h - 8);
      tile(2, 0, h - 4, 8, 4);
      send();
      const u32 thumb = pixel(x + 4, y + pos + len / 2);
      EXPECT_NE(thumb, 0u);
      for (int i = 0; i < len; ++i) ASSERT_EQ(pixel(x + 3, y + pos + i), thumb) << i;
      // Some of the track shows where the thumb is not, along the whole length.
      for (int row : {10, pos - 2, pos + len + 2, h - 10}) {
        bool track = false;
        for (int i = 0; i < 8; ++i) track = track || pixel(x + i, y + row) != 0;
        EXPECT_TRUE(track) << row;
        EXPECT_NE(pixel(x + 3, y + row), thumb) << row;
      }
      EXPECT_NE(pixel(x + 3, y + 1), 0u) << "the top cap";
      EXPECT_NE(pixel(x + 3, y + h - 2), 0u) << "the bottom cap";
    });
  });
}

// The menu font: the glyph of byte b is shape b - 32; the pen moves by a glyph's width less 1.
// The ellipsis (byte 140) advances by the 8 pixels the cut texts keep for it and shows three
// separate dots on one line; letters are proportional and none advances by 9 or more.
TEST_F(SampleShapes, MenuFontAdvancesAndEllipsis) {
  run([&] {
    withBoot(kBoots[1], [&] {
      QeMenuShapeFile* f = shared("font    fontshp ");
      ASSERT_NE(f, nullptr);
      auto advance = [&](int b) { return (*f)[static_cast<u32>(b - 32)]->GetWidth() - 1; };
      EXPECT_EQ(advance(140), 8);
      EXPECT_LT(advance('i'), advance('W'));
      EXPECT_LT(advance('.'), advance('m'));
      for (int b = 33; b < 148; ++b) {
        EXPECT_GT(advance(b), 0) << b;
        EXPECT_LT(advance(b), 9) << b;
      }
      EXPECT_GT(advance(' '), 0);

      setUpGs();
      (*f)[140 - 32]->Draw(300, 200, 0x80808080u, 0, 0);
      (*f)['A' - 32]->Draw(320, 200, 0x80808080u, 0, 0);
      send();
      // Light (not the shadow) pixels of the drawn glyph, row by row.
      auto lit = [&](int x0, int y) {
        std::string row;
        for (int x = x0; x < x0 + 9; ++x) row += (pixel(x, y) & 0xFF) > 0x80 ? '#' : '.';
        return row;
      };
      int rows = 0;
      for (int y = 200; y < 208; ++y) {
        const std::string row = lit(300, y);
        if (row.find('#') == std::string::npos) continue;
        ++rows;
        EXPECT_EQ(row, "#..#..#..") << y;
      }
      EXPECT_EQ(rows, 1);
      int letterRows = 0;
      for (int y = 200; y < 208; ++y) letterRows += lit(320, y).find('#') != std::string::npos;
      EXPECT_EQ(letterRows, 7) << "a letter of seven rows";
    });
  });
}

// The status line of a search result draws its parts at fixed offsets from the plate's corner:
// each part ends before the next begins and all of them lie on the plate.
TEST_F(SampleShapes, StatusLinePartsFitTheirPlaces) {
  struct Place {
    const char* what;
    int first, last;  // shapes drawn here
    int x, next;      // where they are drawn and where the next part starts
  };
  const Place places[] = {
      {"main job", 1, 15, 4, 27},   {"level tens", 25, 34, 27, 34}, {"level units", 25, 34, 34, 45},
      {"support job", 1, 15, 45, 68}, {"race", 16, 20, 85, 108},    {"divider", 21, 21, 108, 110},
      {"home", 22, 24, 110, 124},   {"rank tens", 25, 34, 124, 130}, {"rank units", 25, 34, 130, 0},
  };
  run([&] {
    withBoot(kBoots[0], [&] {
      QeMenuShapeFile* f = shared("menu    pname   ");
      ASSERT_NE(f, nullptr);
      const int plate = (*f)[0]->GetWidth();
      for (const Place& p : places) {
        SCOPED_TRACE(p.what);
        for (int i = p.first; i <= p.last; ++i) {
          QeMenuShape* s = (*f)[static_cast<u32>(i)];
          ASSERT_NE(s, nullptr) << i;
          // A digit shares its last (empty) column with the next, as the font's glyphs do.
          const int end = p.x + s->GetWidth() - (i >= 25 ? 1 : 0);
          EXPECT_LE(end, p.next ? p.next : plate) << "shape " << i;
          EXPECT_LE(end, plate) << "shape " << i;
        }
      }
      // The digits of a level line up: all of one advance.
      for (int d = 26; d <= 34; ++d) EXPECT_LE((*f)[static_cast<u32>(d)]->GetWidth(), (*f)[25]->GetWidth());
    });
  });
}

// The help label sits at the help window's top right (right - 80, top) and stays on it; the
// text icons fit a 16-pixel text line and advance the pen; the loading and auction frames
// change from one frame to the next.
TEST_F(SampleShapes, HelpLabelTextIconsAndAnimationFrames) {
  run([&] {
    for (const Boot& b : kBoots) {
      SCOPED_TRACE(b.what);
      withBoot(b, [&] {
        CDuMenuRecords records;
        records.ResourceStoreMbp(b.lang);
        CDuMenuData* help = records.GetResourceMenu(datapack::menuId("menu", "helpwind").c_str());
        ASSERT_NE(help, nullptr);
        QeMenuShape* label = (*shared("menu    windowps"))[361];
        ASSERT_NE(label, nullptr);
        const DURECT r = help->m_ZurRect;
        EXPECT_LE(r.right - 80 + label->GetWidth(), r.right);
        EXPECT_LE(label->GetHeight(), r.bottom - r.top);

        QeMenuShapeFile* icons = shared("font    usgaiji ");
        ASSERT_NE(icons, nullptr);
        for (int i = 0; i < 11; ++i) {
          QeMenuShape* s = (*icons)[static_cast<u32>(i)];
          ASSERT_NE(s, nullptr);
          EXPECT_GT(s->GetWidth(), 0) << i;
          EXPECT_LE(s->GetWidth(), 16) << i;
          EXPECT_LE(s->GetHeight(), 16) << i;
        }

        QeMenuShapeFile* keys = shared("menu    keytops3");
        ASSERT_NE(keys, nullptr);
        for (int first : {165, 302}) {
          for (int k = 0; k < 5; ++k) {
            QeMenuShape* a = (*keys)[static_cast<u32>(first + k)];
            QeMenuShape* next = (*keys)[static_cast<u32>(first + (k + 1) % 5)];
            ASSERT_TRUE(a && next);
            ASSERT_EQ(a->CellNum(), next->CellNum());
            EXPECT_NE(std::memcmp(a->Cell(0), next->Cell(0), QeMenuCell::kSize * static_cast<u32>(a->CellNum())), 0)
                << "frame " << first + k << " shows what the next one does";
          }
        }
      });
    }
  });
}

// The window table's row of a menu id; null for an id it does not list.
const PRIMITIVE_INFO* rowOf(const char* id) {
  for (const PRIMITIVE_INFO& row : PrimitiveTBL) {
    if (!row.ID[0]) break;
    if (std::strncmp(row.ID, id, 16) == 0) return &row;
  }
  return nullptr;
}

// Every window the zone set-up opens (the rows with property 0x80) has a layout with a frame at
// least as wide as the frame's corners need, apart from the others. No layout's frame shape
// draws outside its window (over a window frame only the cells from 1 are drawn, at the
// window's corner; for a plain shape frame, property 0x20, all of them), and no button's shape
// outside its button, so that neighbouring buttons stay apart.
TEST_F(SampleShapes, WindowsOfTheZoneSetUpShowAndFrameShapesStayInsideTheirWindows) {
  run([&] {
    for (const Boot& b : kBoots) {
      SCOPED_TRACE(b.what);
      withBoot(b, [&] {
        CDuMenuRecords records;
        records.ResourceStoreMbp(b.lang);
        std::vector<DURECT> opened;
        for (const PRIMITIVE_INFO& row : PrimitiveTBL) {
          if (!row.ID[0]) break;
          if (!(row.Property & 0x80)) continue;
          const std::string id(row.ID, 16);
          SCOPED_TRACE(id);
          CDuMenuData* d = records.GetResourceMenu(id.c_str());
          ASSERT_NE(d, nullptr);
          const DURECT r = d->m_ZurRect;
          EXPECT_GE(r.right - r.left, 48);
          EXPECT_GT(r.bottom - r.top, 0);
          for (const DURECT& o : opened)
            EXPECT_TRUE(r.left >= o.right || o.left >= r.right || r.top >= o.bottom || o.top >= r.bottom)
                << "covers the window at " << o.left << "," << o.top;
          opened.push_back(r);
          CDuMenuFrame* f = d->GetFrame();
          ASSERT_NE(f, nullptr);
          EXPECT_GT(f->m_ResourceNum, 0);
        }
        EXPECT_FALSE(opened.empty());

        for (__POSITION* p = records.m_ResourceDatas.GetHeadPosition(); p;) {
          auto* d = static_cast<CDuMenuData*>(records.m_ResourceDatas.GetNext(p));
          SCOPED_TRACE(std::string(d->m_ID, 16));
          const PRIMITIVE_INFO* row = rowOf(d->m_ID);
          const bool plain = row && (row->Property & 0x20);
          const int w = d->m_ZurRect.right - d->m_ZurRect.left, h = d->m_ZurRect.bottom - d->m_ZurRect.top;
          // The cells from `first` of every shape the references name lie within w x h.
          auto inside = [&](const CDuResourceID* refs, int n, int first, int w, int h) {
            for (int i = 0; i < n; ++i) {
              const CDuResourceID& ref = refs[i];
              if (ref.m_kind == 6) continue;  // the cursor
              QeMenuShapeFile* file = shared(ref.m_RscID);
              ASSERT_NE(file, nullptr) << ref.m_RscID;
              QeMenuShape* s = (*file)[static_cast<u32>(ref.m_RscNum)];
              ASSERT_NE(s, nullptr) << ref.m_RscNum;
              for (int c = first; c < s->CellNum(); ++c)
                for (int k = 0; k < 4; ++k) {
                  const int x = s->Cell(c)->Px(k) / 16, y = s->Cell(c)->Py(k) / 16;
                  EXPECT_TRUE(x >= 0 && x <= w && y >= 0 && y <= h)
                      << "shape " << ref.m_RscNum << " cell " << c << " at " << x << "," << y;
                }
            }
          };
          CDuMenuFrame* f = d->GetFrame();
          inside(f->m_pResources, f->m_ResourceNum, plain ? 0 : 1, w, h);
          for (short n = 1; n <= d->m_ButtonNum; ++n) {
            SCOPED_TRACE(n);
            CDuMenuButton* btn = d->GetButton(n);
            inside(btn->m_pResources, btn->m_ResourceNum, 0, btn->w(), btn->h());
          }
        }
      });
    }
  });
}

}  // namespace
