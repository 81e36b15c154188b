// Pixel and packet tests of 2D window drawing.
//
// DrawTest runs a body as the main EE thread on the console's heaps with the video memory of
// a 640 x 448 display (draw buffer, 24-bit display buffer, Z buffer, textures), the core's
// DMA buffer and a GS core behind the DMA path. It loads a menu resource file holding the
// test's shape files (found by FindMenuShapeFile under their 16-byte names), a plain texture
// the shapes use and the sample glyph sheet as the character texture, and installs the
// drawing hooks start-up installs (menu packet, glyph and print hooks, text metrics).
//
// Shapes are plain rectangles: every cell samples a uniform 0x80 texture and carries its
// shape's colour in its corners, so a draw's colour tells which shape it was, both in the
// decoded packet and on the screen.
//
//   TEST_F(MyDrawTest, Frame) {
//     run({uitest::frameShapes()}, [&] {
//       const auto draws = frame([&] { window.Draw(10, 20, 1.0f, 1.0f, 0x80808080u, 0, 0); });
//       EXPECT_EQ(draws[0].rgba, uitest::kFrameColour[0]);
//       uitest::expectGolden("frame.png", picture(0, 0, 220, 140));
//     });
//   }
//
// Goldens live in tests/main/ui/golden (the test target defines TZVM_UI_GOLDEN_DIR);
// TZVM_UPDATE_GOLDEN=1 writes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/gs/gs.h"
#include "console/host/host.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/glyph.h"
#include "main/render/menu_shape.h"
#include "main/render/print.h"
#include "main/text/kvcode.h"
#include "main/ui/ob_packet.h"
#include "tests/main/render/gfx_fixture.h"
#include "tests/main/render/golden.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"

namespace uitest {

inline constexpr int kScreenW = 640;
inline constexpr int kScreenH = 448;

// ---- Shape files ------------------------------------------------------------------------------

// Corner colours of the frame shapes 0..9 (R in the low byte): 0 inactive background, 1
// top-left, 2 top edge, 3 top-right, 4 left edge, 5 right edge, 6 bottom-left, 7 bottom edge,
// 8 bottom-right, 9 active background.
inline constexpr std::array<u32, 10> kFrameColour = {
    0x80603010u, 0x800000C0u, 0x8000C000u, 0x80C00000u, 0x8000C0C0u,
    0x80C000C0u, 0x80C0C000u, 0x80E0E0E0u, 0x800060C0u, 0x80206020u,
};
// Scroll bar shapes 0..3: top cap, track, bottom cap, thumb. The track is translucent (its
// cell blends by itself, kScrollTrackAlpha) so that the thumb drawn before it shows through.
inline constexpr std::array<u32, 4> kScrollColour = {0x800000C0u, 0x40808080u, 0x80C00000u, 0x8000C0C0u};
inline constexpr u8 kScrollTrackAlpha = 0x44;  // ALPHA_1: (Cs - Cd) * As + Cd

// The texture every fixture shape samples (16 characters, zero-padded).
inline std::string plainTextureName() {
  std::string n = "ui/plain";
  n.resize(16, '\0');
  return n;
}

// A shape of one w x h cell at (0, 0) coloured `colour`.
inline datapack::YshShape plainShape(int w, int h, u32 colour) {
  datapack::YshCell c = datapack::yshRectCell(0, 0, 0, w, h, 0, 0);
  for (u32& k : c.cols) k = colour;
  datapack::YshShape s;
  s.cells = {c};
  return s;
}

// A shape file of the given shapes (w, h, colour).
struct PlainShape {
  int w, h;
  u32 colour;
};
inline datapack::YshFile plainShapes(const std::string& name, const std::vector<PlainShape>& shapes) {
  datapack::YshFile f;
  f.name = name;
  f.textures = {plainTextureName()};
  for (const PlainShape& s : shapes) f.shapes.push_back(plainShape(s.w, s.h, s.colour));
  return f;
}

// The window frame shapes: backgrounds 32 x 32, corners 24 x 24, edges 5 pixels thick.
inline datapack::YshFile frameShapes(const std::string& name = "menu    frames  ") {
  const auto& c = kFrameColour;
  return plainShapes(name, {{32, 32, c[0]}, {24, 24, c[1]}, {16, 5, c[2]}, {24, 24, c[3]}, {5, 16, c[4]},
                            {5, 16, c[5]}, {24, 24, c[6]}, {16, 5, c[7]}, {24, 24, c[8]}, {32, 32, c[9]}});
}

// The scroll bar shapes: caps 8 x 4, track 8 x 8, thumb 6 x 8.
inline datapack::YshFile scrollShapes(const std::string& name = "menu    scroll  ") {
  const auto& c = kScrollColour;
  datapack::YshFile f = plainShapes(name, {{8, 4, c[0]}, {8, 8, c[1]}, {8, 4, c[2]}, {6, 8, c[3]}});
  f.shapes[1].cells[0].alpha_enable = true;
  f.shapes[1].cells[0].alpha = kScrollTrackAlpha;
  return f;
}

// The ASCII menu font ("font    fontshp "): glyph n (byte n + 32) a 6 x 8 box sampling texel
// column n of row kMenuFontMark, so that a decoded draw tells its byte (menuFontText); digits
// green, letters light grey, the rest blue.
inline constexpr u32 kMenuFontMark = 1;
inline datapack::YshFile menuFontFile() {
  datapack::YshFile f;
  f.name = "font    fontshp ";
  f.textures = {plainTextureName()};
  for (int n = 0; n < 116; ++n) {
    const int b = n + 32;
    const u32 colour = (b >= '0' && b <= '9') ? 0x8040C040u : ((b | 0x20) >= 'a' && (b | 0x20) <= 'z') ? 0x80C0C0C0u
                                                                                                     : 0x8020A0E0u;
    datapack::YshCell c = datapack::yshRectCell(0, 0, 0, 6, 8, static_cast<u32>(n), kMenuFontMark);
    for (u32& k : c.cols) k = colour;
    datapack::YshShape s;
    s.cells = {c};
    f.shapes.push_back(s);
  }
  return f;
}

// ---- Decoded packets --------------------------------------------------------------------------

// One drawn primitive of a packet: a sprite (two vertices) or the run of vertices of one
// strip, fan or triangle list (a shape cell's quad), as its bounding box.
struct DrawnQuad {
  int x = 0, y = 0, w = 0, h = 0;  // pixels of the 640 x 448 screen (rounded down)
  s32 x16 = 0, y16 = 0, w16 = 0, h16 = 0;  // the same in 1/16 pixel
  u32 rgba = 0;          // the first vertex's colour, R in the low byte
  bool uniform = true;   // every vertex has that colour
  int prim = 0;          // PRIM type: 4 strip (shape cells), 6 sprite (glyphs)
  bool blended = false;  // PRIM.ABE
  u64 alpha = 0;         // ALPHA_1 last written before the draw
  u64 tex0 = 0;          // TEX0_1 in force
  u64 scissor = 0;       // SCISSOR_1 last written before the draw (0: none)
  u32 u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture corners (UV, 1/16 texel) of the first and last vertex
};

// Decodes the GIF packets in [begin, end) (whole quadwords, as the menu packet holds them
// after its DMA tag). Unknown modes stop the decoding with a failure.
inline std::vector<DrawnQuad> decodeGif(const u8* begin, const u8* end) {
  struct Vtx {
    s32 x, y;
    u32 rgba, u, v;
  };
  std::vector<DrawnQuad> out;
  std::vector<Vtx> run;
  int prim = 0;
  u64 alpha = 0, tex0 = 0, scissor = 0;
  u32 rgba = 0, cu = 0, cv = 0;
  const s32 ox = (2048 - kScreenW / 2) * 16, oy = (2048 - kScreenH / 2) * 16;
  auto flush = [&] {
    if (run.empty()) return;
    DrawnQuad q;
    s32 x0 = run[0].x, y0 = run[0].y, x1 = x0, y1 = y0;
    for (const Vtx& v : run) {
      x0 = std::min(x0, v.x);
      y0 = std::min(y0, v.y);
      x1 = std::max(x1, v.x);
      y1 = std::max(y1, v.y);
      if (v.rgba != run[0].rgba) q.uniform = false;
    }
    q.x16 = x0 - ox;
    q.y16 = y0 - oy;
    q.w16 = x1 - x0;
    q.h16 = y1 - y0;
    auto floor16 = [](s32 v) { return v >= 0 ? v / 16 : -((-v + 15) / 16); };
    q.x = floor16(q.x16);
    q.y = floor16(q.y16);
    q.w = floor16(x1 - ox) - q.x;
    q.h = floor16(y1 - oy) - q.y;
    q.rgba = run[0].rgba;
    q.prim = prim & 7;
    q.blended = (prim >> 6) & 1;
    q.alpha = alpha;
    q.tex0 = tex0;
    q.scissor = scissor;
    q.u0 = run.front().u;
    q.v0 = run.front().v;
    q.u1 = run.back().u;
    q.v1 = run.back().v;
    out.push_back(q);
    run.clear();
  };
  auto setPrim = [&](u64 v) {
    flush();
    prim = static_cast<int>(v & 0x7FF);
  };
  auto kick = [&](u32 x, u32 y) {
    run.push_back({static_cast<s32>(x & 0xFFFF), static_cast<s32>(y & 0xFFFF), rgba, cu, cv});
    if ((prim & 7) == 6 && run.size() == 2) flush();
  };
  // A register write in its 64-bit form (A+D and REGLIST).
  auto write = [&](u32 reg, u64 v) {
    switch (reg) {
      case 0x00: setPrim(v); break;
      case 0x01: rgba = static_cast<u32>(v); break;
      case 0x03: cu = static_cast<u32>(v & 0x3FFF); cv = static_cast<u32>((v >> 16) & 0x3FFF); break;
      case 0x05: case 0x04: kick(static_cast<u32>(v), static_cast<u32>(v >> 16)); break;
      case 0x0D: case 0x0C: break;  // XYZ3 / XYZF3: no kick
      case 0x06: tex0 = v; break;
      case 0x42: alpha = v; break;
      case 0x40:  // a new scissor ends the run drawn under the old one
        flush();
        scissor = v;
        break;
      default: break;
    }
  };
  const u8* p = begin;
  while (p + 16 <= end) {
    const u64 lo = le::load64(p), regs = le::load64(p + 8);
    p += 16;
    const u32 nloop = static_cast<u32>(lo & 0x7FFF);
    const u32 nreg = static_cast<u32>(lo >> 60) ? static_cast<u32>(lo >> 60) : 16;
    const int flg = static_cast<int>((lo >> 58) & 3);
    if ((lo >> 46) & 1) setPrim((lo >> 47) & 0x7FF);
    if (flg == 0) {  // PACKED
      for (u32 i = 0; i < nloop; ++i) {
        for (u32 r = 0; r < nreg; ++r, p += 16) {
          if (p + 16 > end) {
            ADD_FAILURE() << "GIF data ends inside a packed loop";
            flush();
            return out;
          }
          const u32 reg = static_cast<u32>((regs >> (4 * r)) & 0xF);
          const u32 w0 = le::load32(p), w1 = le::load32(p + 4), w2 = le::load32(p + 8), w3 = le::load32(p + 12);
          switch (reg) {
            case 0x1: rgba = (w0 & 0xFF) | (w1 & 0xFF) << 8 | (w2 & 0xFF) << 16 | (w3 & 0xFF) << 24; break;
            case 0x3: cu = w0 & 0x3FFF; cv = w1 & 0x3FFF; break;
            case 0x4: case 0x5:
              if (!((w3 >> 15) & 1)) kick(w0, w1);
              break;
            case 0xE: write(static_cast<u32>(le::load64(p + 8) & 0xFF), le::load64(p)); break;
            case 0xF: break;
            default: write(reg, le::load64(p)); break;
          }
        }
      }
    } else if (flg == 1) {  // REGLIST: 64-bit register values, padded to whole quadwords
      const u32 words = nloop * nreg;
      for (u32 i = 0; i < words; ++i) {
        if (p + 8 * (i + 1) > end) break;
        const u32 reg = static_cast<u32>((regs >> (4 * (i % nreg))) & 0xF);
        if (reg != 0xE && reg != 0xF) write(reg, le::load64(p + 8 * i));
      }
      p += 16 * ((words + 1) / 2);
    } else {  // IMAGE
      p += 16 * nloop;
    }
  }
  flush();
  return out;
}

// The bytes the menu font's glyphs (menuFontFile) spell from left to right, of those whose top
// lies in [y0, y1).
inline std::string menuFontText(const std::vector<DrawnQuad>& draws, int y0 = -10000, int y1 = 10000) {
  std::vector<DrawnQuad> glyphs;
  for (const DrawnQuad& d : draws)
    if (d.v0 / 16 == kMenuFontMark && d.u0 / 16 < 116 && d.y >= y0 && d.y < y1) glyphs.push_back(d);
  std::stable_sort(glyphs.begin(), glyphs.end(), [](const DrawnQuad& a, const DrawnQuad& b) { return a.x16 < b.x16; });
  std::string s;
  for (const DrawnQuad& d : glyphs) s += static_cast<char>(d.u0 / 16 + 32);
  return s;
}

// ---- The fixture ------------------------------------------------------------------------------

// The language the text metrics report (LANGUAGE values: 1 Japanese, 2 English).
inline int& drawLanguage() {
  static int lang = 1;
  return lang;
}

class DrawTest : public gfxtest::GfxTest {
 protected:
  // Blocks of the display buffer (24-bit, 640 wide) in the fixture's layout.
  static constexpr int kDisplayBlock = gfxtest::kFrame1;

  ~DrawTest() override { resetHooks(); }

  // Runs body with `files` loaded and their textures in GS memory, an empty screen of
  // `background` (R in the low byte) and the GS set to draw where the frame's 2D packet
  // draws: context 1 on the display buffer.
  void run(const std::vector<datapack::YshFile>& files, const std::function<void()>& body,
           u32 background = 0x00000000u) {
    GfxTest::run([&] {
      QeVMem::frame_1.w = kScreenW;
      QeVMem::frame_1.h = kScreenH;
      QeVMem::frame_1.mode = 0x01;
      QeVMem::z_buff.mode = 0x31;
      QeGfxDisp().disp_width = kScreenW;
      QeGfxDisp().disp_height = kScreenH;
      qedb = QeDB();
      qedb.disp_width = qedb.draw_width = kScreenW;
      qedb.disp_height = qedb.draw_height = kScreenH;
      std::memset(qedb.screen_color, 0x80, 4);
      chain_top.dma_buff = static_cast<u8*>(QeGetMem(LU_DmaChain::kBuffSize, MEM_WORK, nullptr));
      ASSERT_NE(chain_top.dma_buff, nullptr);
      end_tag_ = static_cast<u8*>(QeGetMem(16, MEM_WORK, nullptr));
      ASSERT_NE(end_tag_, nullptr);
      le::store64(end_tag_, u64{SCE_DMA_ID_END} << 24);
      le::store64(end_tag_ + 8, 0);
      installHooks();

      file_ = restest::open(menuImage(files));
      ASSERT_NE(file_, nullptr);
      QeYshRes::SetFile(file_);
      QeYshRes::SendTexture();
      ASSERT_NE(moji_tex, nullptr);
      setDrawingContext();
      clear(background);

      body();

      QeYshRes::file = nullptr;
      EXPECT_TRUE(file_->Release());
      file_ = nullptr;
      QeFreeMem(end_tag_);
      end_tag_ = nullptr;
      QeFreeMem(chain_top.dma_buff);
      chain_top.dma_buff = nullptr;
      ObPkt_pPacketBuf = nullptr;
      ObPkt_pNowPkt = ObPkt_iEndAdr = nullptr;
      Activate_ObPkt = 0;
      qedb = QeDB{};
      resetHooks();
    });
  }

  // The loaded shape file of that name (16 characters, zero-padded), or null.
  static QeMenuShapeFile* shapeFile(const std::string& name) {
    std::string n = name;
    n.resize(16, '\0');
    return QeShapeFile(FindMenuShapeFile(n.data()));
  }

  // One frame of the 2D packet: opens it, runs body, closes it and sends it to the GS.
  // Returns what body drew, decoded.
  std::vector<DrawnQuad> frame(const std::function<void()>& body) {
    ObPktOpenPacket();
    u8* const from = ObPkt_pNowPkt;
    body();
    u8* const to = ObPkt_pNowPkt;
    std::vector<DrawnQuad> draws;
    if (from && to) draws = decodeGif(from, to);
    ObPktClosePacket();
    send();
    return draws;
  }

  // What has been drawn into the open packet since `from` (a value of ObPkt_pNowPkt).
  static std::vector<DrawnQuad> drawnSince(const u8* from) { return decodeGif(from, ObPkt_pNowPkt); }

  // Sends the closed packet through the DMA path to the GS: its closing "next" tag is made
  // to point at an end tag, as the frame loop points it at the drawing environment.
  void send() {
    if (!ObPkt_pPacketBuf) return;
    auto* tag = static_cast<u8*>(ObPkt_pPacketBuf);
    const u64 t = le::load64(tag);
    le::store64(tag, (t & 0xFFFFFFFFull) | u64{ee::addr(end_tag_)} << 32);
    FlushCache(0);
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), tag), 0) << dmac.lastError();
    EXPECT_EQ(gs.lastError(), "");
  }

  // The display buffer's pixel (x, y), 24 bits, R in the low byte.
  u32 pixel(int x, int y) const { return texel(1, kDisplayBlock, kScreenW / 64, x, y) & 0xFFFFFF; }

  // A w x h picture of the display buffer from (x, y), opaque.
  console::host::Image picture(int x, int y, int w, int h) const {
    return rendertest::picture(w, h, [&](int px, int py) { return pixel(x + px, y + py); }, true);
  }

  // Fills the display buffer with a colour (R in the low byte).
  void clear(u32 rgb) {
    for (int y = 0; y < kScreenH; ++y)
      for (int x = 0; x < kScreenW; ++x)
        gs.memory().writePixel(1, kDisplayBlock, kScreenW / 64, static_cast<u32>(x), static_cast<u32>(y), rgb & 0xFFFFFF);
  }

  QeResourceFile* file_ = nullptr;

 private:
  static std::vector<u8> menuImage(const std::vector<datapack::YshFile>& files) {
    datapack::MtxTexture plain;
    plain.name = plainTextureName();
    plain.bitmap_mode = 4;
    plain.width = plain.height = 8;
    plain.pixels.assign(64, 0x80808080u);
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"), kResFileShape);
    img.chunk(QeResource::Mtx, datapack::resName("plan"), datapack::mtxChunk(plain));
    img.chunk(QeResource::Mtx, datapack::resName("moji"), datapack::mtxChunk(mkdata::sampleGlyphSheet()));
    for (std::size_t i = 0; i < files.size(); ++i) {
      // A file named by four characters is found by that id (the software keyboards' files).
      const std::string id = files[i].name.size() == 4 ? files[i].name : "s" + std::to_string(100 + i).substr(0, 3);
      img.chunk(QeResource::Ysh, datapack::resName(id.c_str()), datapack::yshChunk(files[i]));
    }
    img.end();
    return img.bytes();
  }

  // Context 1 as the frame copy leaves it for the 2D packet: the 24-bit display buffer,
  // the screen's centre at (2048, 2048), no depth writes; the packet sets the rest.
  void setDrawingContext() {
    gs.writeRegister(0x4C, u64{kDisplayBlock / 32} | u64{kScreenW / 64} << 16 | u64{1} << 24);  // FRAME_1
    gs.writeRegister(0x4E, u64{gfxtest::kZBuff / 32} | u64{0x31 & 0xF} << 24 | u64{1} << 32);    // ZBUF_1
    gs.writeRegister(0x18, u64{(2048 - kScreenW / 2) * 16} | u64{(2048 - kScreenH / 2) * 16} << 32);  // XYOFFSET_1
    gs.writeRegister(0x40, u64{kScreenW - 1} << 16 | u64{kScreenH - 1} << 48);  // SCISSOR_1
    gs.writeRegister(0x1A, 1);  // PRMODECONT: attributes from PRIM
    gs.writeRegister(0x46, 1);  // COLCLAMP
    gs.writeRegister(0x45, 0);  // DTHE
    gs.writeRegister(0x4A, 0);  // FBA_1
  }

  static void installHooks() {
    QeSetMenuPacket(ObPktGetPacket);
    QeGlyphHooks g;
    g.packet_open = [] { return Activate_ObPkt != 0; };
    QeSetGlyphHooks(g);
    QePrintHooks p;
    p.get_kvcode = static_cast<u32 (*)(u32)>(GetKvcode);
    p.set_indent = static_cast<int (*)(u32, int)>(SetIndent);
    QeSetPrintHooks(p);
    KvTextHooks kv;
    kv.language = [] { return drawLanguage(); };
    kv.draw_string = QeDrawString;
    kv.icon_width = [](int) { return 0; };
    KvSetTextHooks(kv);
  }
  static void resetHooks() {
    QeSetMenuPacket(nullptr);
    QeSetGlyphHooks({});
    QeSetPrintHooks({});
    KvSetTextHooks({});
    drawLanguage() = 1;
  }

  u8* end_tag_ = nullptr;
};

#ifdef TZVM_UI_GOLDEN_DIR
// The picture against tests/main/ui/golden/<name>.
inline void expectGolden(const char* name, const console::host::Image& actual) {
  rendertest::expectPicture(std::string(TZVM_UI_GOLDEN_DIR) + "/" + name, actual);
}
#endif

}  // namespace uitest
