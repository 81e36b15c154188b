// The installer's presentation pieces: the movie's sprite packet against hand-worked
// registers; the frame's fades and pages, the cursor's cycle, the script font and the credits
// roll drawn into the frame's 2D packet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/boot/presentation.h"
#include "main/movie/movie_ipu.h"
#include "main/core/app.h"
#include "main/core/resource.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "tests/main/ui/draw_fixture.h"
#include "tools/mkdata/sample.h"

namespace {

u64 word64(const u32* q, int i) { return u64{q[2 * i]} | u64{q[2 * i + 1]} << 32; }

TEST(MoviePacket, TextureSizeAndBufferWidthFollowTheWidth) {
  struct Case {
    int w;
    u64 exponent, tbw;
  };
  const Case cases[] = {{128, 7, 2}, {100, 7, 2}, {2, 1, 1}, {16, 1, 1}, {17, 5, 1}, {64, 6, 1}, {300, 9, 5}, {600, 10, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    alignas(16) u32 q[13 * 4] = {};
    _init_packet(q, 0x2300, 256, -32, c.w, 128, 64);
    const u64 tex0 = word64(q, 6);
    EXPECT_EQ(word64(q, 7), 0x06u);  // TEX0_1
    EXPECT_EQ(tex0 & 0x3FFF, 0x2300u);
    EXPECT_EQ((tex0 >> 14) & 0x3F, c.tbw);
    EXPECT_EQ((tex0 >> 20) & 0x3F, 0u);  // 32-bit pixels
    EXPECT_EQ((tex0 >> 26) & 0xF, c.exponent);
    EXPECT_EQ((tex0 >> 30) & 0xF, c.exponent);
    EXPECT_EQ((tex0 >> 35) & 3, 0u);  // modulate
  }
}

TEST(MoviePacket, TagsAndVerticesOfTheUpperSprite) {
  alignas(16) u32 q[13 * 4] = {};
  _init_packet(q, 0x2300, 256, -32, 128, 128, 96);
  EXPECT_EQ(q[0], 0x1000000Bu);  // cnt, 11 quadwords
  EXPECT_EQ(word64(q, 2) & 0x7FFF, 3u);  // A+D, 3 loops
  EXPECT_EQ(word64(q, 5), 0x3Fu);        // TEXFLUSH
  EXPECT_EQ(word64(q, 8), 0x60u);        // TEX1_1: bilinear
  EXPECT_EQ(word64(q, 9), 0x14u);
  const u64 tag = word64(q, 10);
  EXPECT_EQ(tag & 0x7FFF, 1u);
  EXPECT_EQ((tag >> 15) & 1, 1u);                // end of packet
  EXPECT_EQ((tag >> 47) & 0x7FF, 6u | 16u | 256u);  // sprite, textured, UV
  EXPECT_EQ(tag >> 60, 6u);
  EXPECT_EQ(word64(q, 11), 0x413413u);
  // UV (16, 16); RGBAQ (96, 96, 96, 128); XYZF2 ((256 + 1728) 16, (-32 + 1924) 16, 1).
  const u32* uv0 = q + 4 * 6;
  EXPECT_EQ(uv0[0], 16u);
  EXPECT_EQ(uv0[1], 16u);
  const u32* v0 = q + 4 * 7;  // quadword 7: RGBAQ
  EXPECT_EQ(v0[0], 96u);
  EXPECT_EQ(v0[1], 96u);
  EXPECT_EQ(v0[2], 96u);
  EXPECT_EQ(v0[3], 128u);
  const u32* p0 = q + 4 * 8;  // XYZF2
  EXPECT_EQ(p0[0], (256u + 1728u) * 16u);
  EXPECT_EQ(p0[1], (1924u - 32u) * 16u);
  EXPECT_EQ(p0[2], 1u << 4);
  const u32* uv1 = q + 4 * 9;
  EXPECT_EQ(uv1[0], 128u * 16u);
  EXPECT_EQ(uv1[1], 128u * 16u);
  const u32* p1 = q + 4 * 11;
  EXPECT_EQ(p1[0], (256u + 1728u + 128u) * 16u);
  EXPECT_EQ(p1[1], (1924u - 32u + 128u) * 16u);
  EXPECT_EQ(q[48] >> 24, 0x70u);  // end tag
}

// ---- The frame's fades --------------------------------------------------------------------

// The brightness of successive drawn frames: a new file's first frame at 0, then the fade's
// steps to its end; no fade: the maximum.
TEST(FrameFade, StepsByTheDegreeToItsEnd) {
  struct Case {
    const char* name;
    s32 start;
    bool fadeIn, justChanged;
    std::vector<int> values;
  };
  const Case cases[] = {
      {"fade-in of a new file", 0, true, true, {0, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 60, 64, 64}},
      {"fade(5) from 64", 64, false, false, {59, 54, 49, 44, 39, 34, 29, 24, 19, 14, 9, 4, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NuFrame f;
    f.reset();
    f.m_fadingValue = c.start;
    f.m_justChanged = c.justChanged;
    if (c.fadeIn)
      f.fadein(5, 64);
    else
      f.fade(5);
    std::vector<int> got;
    for (std::size_t i = 0; i < c.values.size(); ++i) got.push_back(f.stepBrightness());
    EXPECT_EQ(got, c.values);
    EXPECT_TRUE(c.fadeIn ? f.isFadeinDone() : f.isFadeDone());
  }
  NuFrame still;
  still.m_max = 100;
  EXPECT_EQ(still.stepBrightness(), 100);
}

// ---- Drawing ----------------------------------------------------------------------------

class PresentationDraw : public uitest::DrawTest {
 protected:
  // Shape i: w x h, colour 0x80000000 + i + 1 (told apart by its red byte).
  static uitest::PlainShape shape(int i, int w = 8, int h = 8) { return {w, h, 0x80000000u + static_cast<u32>(i + 1)}; }
  static int shapeOf(const uitest::DrawnQuad& q) { return static_cast<int>(q.rgba & 0xFF) - 1; }
  // The first shape table of the fixture's file is the first of `files`.
  static QeResourceFile* fixtureFile() { return QeYshRes::file; }
};

// The paged frame draws shape 0, then its page's picture: page 0 shape 1 while the timer is
// below 31, else 2; pages 1 and 2 shapes 3 and 4; another page only shape 0. Its brightness is
// the screen's overlay colour.
TEST_F(PresentationDraw, ThePagedFrameDrawsItsPagesPicture) {
  std::vector<uitest::PlainShape> shapes;
  for (int i = 0; i < 5; ++i) shapes.push_back(shape(i));
  run({uitest::plainShapes("menu    titlefrm", shapes)}, [&] {
    NuFrame f;
    f.m_file = f.m_done = fixtureFile();
    f.m_shapeNum = NuFrame::kPagedFrame;
    const struct {
      int page, alpha;
      std::vector<int> shapes;
    } cases[] = {{0, 30, {0, 1}}, {0, 31, {0, 2}}, {1, 0, {0, 3}}, {2, 49, {0, 4}}, {3, 0, {0}}};
    for (const auto& c : cases) {
      f.m_page = c.page;
      const auto draws = frame([&] { f.onDraw(c.alpha); });
      std::vector<int> got;
      for (const auto& q : draws) got.push_back(shapeOf(q));
      EXPECT_EQ(got, c.shapes) << "page " << c.page << " alpha " << c.alpha;
      if (!draws.empty()) EXPECT_EQ(draws[0].x, 256);
    }
    f.reset();
    f.m_fadingValue = 0;
    f.fadein(5, 64);
    frame([&] { f.onDraw(0); });
    EXPECT_EQ(qedb.screen_color[0], 5);
    f.m_file = f.m_done = nullptr;  // the fixture's file
    std::memset(qedb.screen_color, 0x80, 4);
  });
}

// The cursor on pages 1 and 2 of the paged frame: shapes 0-5 three frames each, then 0 and 1
// again, a 24-frame cycle, at its row's place; nothing on page 0, on another frame or a row
// outside the three.
TEST_F(PresentationDraw, TheCursorCyclesItsShapesAtItsRow) {
  std::vector<uitest::PlainShape> shapes;
  for (int i = 0; i < 6; ++i) shapes.push_back(shape(i));
  run({uitest::plainShapes("menu    icursor ", shapes)}, [&] {
    NuFrame f;
    f.m_shapeNum = NuFrame::kPagedFrame;
    f.m_page = 1;
    NuInstallerCursor cursor;
    cursor.m_pCursor = fixtureFile();
    cursor.m_bLoaded = 1;
    std::vector<int> seq;
    for (int i = 0; i < 48; ++i) {
      const auto draws = frame([&] { f.onDrawCursor(0, 1, &cursor); });
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_EQ(draws[0].x, 224);
      EXPECT_EQ(draws[0].y, 217);
      seq.push_back(shapeOf(draws[0]));
    }
    const std::vector<int> cycle = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 0, 0, 0, 1, 1, 1};
    EXPECT_EQ(std::vector<int>(seq.begin(), seq.begin() + 24), cycle);
    EXPECT_EQ(std::vector<int>(seq.begin() + 24, seq.end()), cycle);
    f.m_page = 2;
    const auto row2 = frame([&] { f.onDrawCursor(0, 2, &cursor); });
    ASSERT_EQ(row2.size(), 1u);
    EXPECT_EQ(row2[0].x, 240);
    EXPECT_EQ(row2[0].y, 237);
    EXPECT_TRUE(frame([&] { f.onDrawCursor(0, 3, &cursor); }).empty()) << "row 3";
    f.m_page = 0;
    EXPECT_TRUE(frame([&] { f.onDrawCursor(0, 0, &cursor); }).empty()) << "page 0";
    f.m_page = 1;
    f.m_shapeNum = 1;
    EXPECT_TRUE(frame([&] { f.onDrawCursor(0, 0, &cursor); }).empty()) << "not the paged frame";
    cursor.m_pCursor = nullptr;  // the fixture's file
  });
}

// A font whose shape i is (i mod 4) + 4 pixels wide.
std::vector<uitest::PlainShape> fontShapes() {
  std::vector<uitest::PlainShape> shapes;
  for (int i = 0; i < 102; ++i) shapes.push_back({i % 4 + 4, 8, 0x80000000u + static_cast<u32>(i + 1)});
  return shapes;
}
int widthOf(char c) { return NuScriptGlyph(static_cast<u8>(c)) % 4 + 4; }

// Forward from x, backward to x; a space advances 8, a byte without a glyph takes no room.
TEST_F(PresentationDraw, TheScriptFontLaysOutByTheGlyphsWidths) {
  run({uitest::plainShapes("menu    installu", fontShapes())}, [&] {
    NuScriptFont font;
    EXPECT_EQ(font.drawString(0, 0, "A", 0x80808080u), -1) << "no font";
    font.m_pFontResource = FindMenuShapeFile("menu    installu");
    ASSERT_NE(font.m_pFontResource, nullptr);
    const char* text = "Ab [1-";
    std::vector<int> xs, shapes;
    const auto forward = frame([&] { EXPECT_EQ(font.drawString(100, 50, text, 0x80808080u), 6); });
    for (const auto& q : forward) xs.push_back(q.x), shapes.push_back(shapeOf(q));
    const int a = widthOf('A'), b = widthOf('b');
    EXPECT_EQ(xs, (std::vector<int>{100, 100 + a, 100 + a + b + 8, 100 + a + b + 8 + widthOf('1')}));
    EXPECT_EQ(shapes, (std::vector<int>{15, 42, 6, 101}));
    const auto backward = frame([&] { font.drawStringBackward(200, 50, text, 0x80808080u); });
    ASSERT_EQ(backward.size(), 4u);
    EXPECT_EQ(backward[0].x + backward[0].w, 200) << "the last glyph ends at x";
    EXPECT_EQ(backward[3].x, 200 - (a + b + 8 + widthOf('1') + widthOf('-')));
    font.m_pFontResource = nullptr;  // the fixture's
  });
}

// The roll's lines: 14 pixels apart, a TAB line ending at 490, the line ends of every kind and
// their mixes, a 63-character line whole and a longer one cut; the file's first line at y 280.
TEST_F(PresentationDraw, TheCreditLinesKeepTheirRowsAndColumns) {
  run({uitest::plainShapes("menu    installu", fontShapes())}, [&] {
    NuCredits credits;
    credits.m_scriptFont.m_pFontResource = FindMenuShapeFile("menu    installu");
    ASSERT_NE(credits.m_scriptFont.m_pFontResource, nullptr);
    auto rows = [&](const std::string& text, int lines = NuCredits::kLines) {
      std::vector<std::pair<int, int>> out;  // y, glyphs in the row
      for (const auto& q : frame([&] { credits._fsDrawCreditLines(310, 0, text.c_str(), 0x80808080u, lines); }))
        if (out.empty() || out.back().first != q.y)
          out.push_back({q.y, 1});
        else
          ++out.back().second;
      return out;
    };
    using Rows = std::vector<std::pair<int, int>>;
    EXPECT_EQ(rows("ab\r\ncd\rx\r\ryz\n\nq\n"), (Rows{{0, 2}, {14, 2}, {28, 1}, {56, 2}, {84, 1}}));
    EXPECT_EQ(rows("ab\ncd"), (Rows{{0, 2}})) << "no line end, not drawn";
    EXPECT_EQ(rows("a\nb\nc\n", 2), (Rows{{0, 1}, {14, 1}}));
    EXPECT_EQ(rows(std::string(63, 'a') + "\n"), (Rows{{0, 63}}));
    EXPECT_EQ(rows(std::string(70, 'a') + "\n"), (Rows{{0, 63}})) << "cut at 63";
    EXPECT_EQ(rows(std::string(20, '\n') + "ab\n"), (Rows{{280, 2}}));
    const auto tab = frame([&] { credits._fsDrawCreditLines(310, 0, "\tabc\n", 0x80808080u, 37); });
    ASSERT_EQ(tab.size(), 3u);
    EXPECT_EQ(tab.front().x + tab.front().w, 490) << "drawn from the last letter";
    const auto left = frame([&] { credits._fsDrawCreditLines(310, 0, "abc\n", 0x80808080u, 37); });
    ASSERT_EQ(left.size(), 3u);
    EXPECT_EQ(left[0].x, 310);
    EXPECT_EQ(credits._fsDrawCreditLines(310, 0, nullptr, 0x80808080u, 37), -1);
    credits.m_scriptFont.m_pFontResource = nullptr;  // the fixture's
  });
}

// The sample's credits font has a glyph at every number of the table.
TEST(ScriptFont, TheSamplesInstallerShapesHoldEveryGlyph) {
  const datapack::YshFile f = mkdata::installerFrameShapes("menu    installu");
  for (int c = 0; c < 256; ++c) {
    const int g = NuScriptGlyph(static_cast<u8>(c));
    if (g < 0) continue;
    ASSERT_LT(static_cast<std::size_t>(g), f.shapes.size()) << c;
    ASSERT_EQ(f.shapes[static_cast<std::size_t>(g)].cells.size(), 1u) << c;
    EXPECT_EQ(f.shapes[static_cast<std::size_t>(g)].cells[0].tex_no, 1) << "the debug font's texture, " << c;
  }
}

// The roll moves 13 pixels over 51 frames, then the top line advances; it ends 52 frames after
// its top line reached the end.
TEST(Credits, TheRollStepsALineEvery52Frames) {
  NuCredits c;
  char text[] = "a\r\nb\n";
  c.m_currentHead = text;
  for (int i = 0; i < 51; ++i) c.onIdle();
  EXPECT_EQ(c.m_counter, 51);
  EXPECT_EQ(c.m_pixelOffset, 13);
  c.onIdle();
  EXPECT_EQ(c.m_pixelOffset, 0);
  EXPECT_EQ(c.m_currentHead, text + 3) << "behind CR LF";
  for (int i = 0; i < 52; ++i) c.onIdle();
  EXPECT_EQ(c.m_currentHead, text + 5);
  EXPECT_EQ(c.m_isDone, 0);
  for (int i = 0; i < 52; ++i) c.onIdle();
  EXPECT_EQ(c.m_isDone, 1);
  EXPECT_EQ(c.m_currentHead, nullptr);
  c.m_isDone = 0;
  c.onDraw();
  EXPECT_EQ(c.m_isDone, 1) << "nothing to draw ends the roll";
  char lone[] = "x\ry";
  EXPECT_EQ(NuCredits::_findNextHead(lone), lone + 2) << "behind a lone CR";
}

// ---- The opening movie's subtitles and the movie credits ----------------------------------

// Subtitles show only in Japanese, each for first <= frame < end, centred on x 320 (subtitle 3
// on 220, 22 on 332), at y 400; entry 23 never shows. The display base alternates 0 and 150.
TEST_F(PresentationDraw, OpeningSubtitlesFollowTheirFramesInJapaneseOnly) {
  std::vector<uitest::PlainShape> shapes;
  for (int i = 0; i < 24; ++i) shapes.push_back(shape(i, 10 + 2 * i, 8));
  run({uitest::plainShapes("menu    subtitle", shapes)}, [&] {
    const IPU_MOVIE saved = ipu_movie;
    const LANGUAGE lang = app.lang_kind;
    for (LANGUAGE l : {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH}) {
      SCOPED_TRACE(l);
      app.lang_kind = l;
      NuOpeningMovie m;
      m.m_subtitles = FindMenuShapeFile(std::string("menu    subtitle").data());
      ASSERT_NE(m.m_subtitles, nullptr);
      ipu_movie.status = 0;
      std::vector<std::pair<int, int>> shown;  // (frame, subtitle)
      std::vector<u64> bases;
      auto step = [&](int frame) {
        ipu_movie.frame_no = frame;
        for (const auto& q : this->frame([&] { m.onDraw(); })) {
          const int id = shapeOf(q);
          shown.push_back({frame, id});
          const int centre = id == 3 ? 220 : id == 22 ? 332 : 320;
          EXPECT_EQ(q.x, centre - (10 + 2 * id) / 2) << "subtitle " << id;
          EXPECT_EQ(q.y, 400);
        }
        bases.push_back(qedb.disp_env.dispfb & 0x1FF);
      };
      for (int f = 0; f < 1100; ++f) step(f);
      m.m_subtitleNum = 22;
      for (int f = 11000; f < 11200; ++f) step(f);
      EXPECT_EQ(m.m_subtitleNum, l == LANGUAGE_JAPANESE ? 23 : 22);
      EXPECT_EQ(bases[0], 0u);
      EXPECT_EQ(bases[1], 150u);
      EXPECT_EQ(bases[2], 0u);
      if (l != LANGUAGE_JAPANESE) {
        EXPECT_TRUE(shown.empty());
        continue;
      }
      std::vector<std::pair<int, int>> want;
      for (int id = 0; id < 8; ++id)
        for (int f = NuOpeningMovie::s_subtitleFrame[id][0]; f < NuOpeningMovie::s_subtitleFrame[id][1]; ++f)
          want.push_back({f, id});
      for (int f = 11015; f < 11160; ++f) want.push_back({f, 22});
      EXPECT_EQ(shown, want);
    }
    app.lang_kind = lang;
    ipu_movie = saved;
  });
}

// The credits: a page every 200 frames, a fade-in of 32 draws to 128 after each load, the
// fade-out from 40 frames before the next load (32 draws from 128 to 0), DONE at 1,200.
TEST(MovieCredits, PagesFadesAndTheEnd) {
  QeResourceFile* const effects = effectResfile;
  effectResfile = nullptr;
  NuMovieCredits c;
  EXPECT_EQ(c.getStatus(), NU_MOVIECREDITS_UNINIT);
  c.init();
  EXPECT_EQ(c.getStatus(), NU_MOVIECREDITS_PLAYING);
  EXPECT_EQ(c.m_movieInternal, NU_MOVIEINTERNAL_LOAD1);
  EXPECT_EQ(c.m_alpha, 0x80808080u);
  std::vector<u32> greys;
  std::vector<int> states;
  for (int f = 1; f <= 1200; ++f) {
    c.onIdle();
    c.onDraw();
    greys.push_back(c.m_drawValue);
    if (f % 200 == 0 || f == 1) states.push_back(c.m_movieInternal);
  }
  EXPECT_EQ(states, (std::vector<int>{NU_MOVIEINTERNAL_PLAY1, NU_MOVIEINTERNAL_PLAY2, NU_MOVIEINTERNAL_PLAY3,
                                      NU_MOVIEINTERNAL_PLAY4, NU_MOVIEINTERNAL_PLAY5, NU_MOVIEINTERNAL_PLAY6,
                                      NU_MOVIEINTERNAL_DONE}));
  EXPECT_EQ(c.getStatus(), NU_MOVIECREDITS_DONE);
  for (int page = 0; page < 6; ++page) {
    SCOPED_TRACE(page);
    const int load = page == 0 ? 1 : 200 * page;  // the frame of the load, whose draw steps first
    for (int k = 0; k < 32; ++k) EXPECT_EQ(greys[static_cast<std::size_t>(load - 1 + k)], 4u * (k + 1));
    EXPECT_EQ(greys[static_cast<std::size_t>(load - 1 + 100)], 128u);
    const int out = 200 * page + 160;
    for (int k = 0; k < 32; ++k) EXPECT_EQ(greys[static_cast<std::size_t>(out - 1 + k)], 124u - 4u * k);
    EXPECT_EQ(greys[static_cast<std::size_t>(out - 1 + 35)], 0u);
  }
  effectResfile = effects;
}

}  // namespace
