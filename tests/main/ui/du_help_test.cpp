// The help line (ObHelpMes) and its shape animation, the help, title and handle windows: what
// they keep, and what they draw into the frame's 2D packet (decoded by the drawing fixture).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "main/render/db.h"
#include "main/render/glyph.h"
#include "main/render/texture.h"
#include "main/text/kvcode.h"
#include "main/ui/du_help.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_help_mes.h"
#include "main/ui/ro_common.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace du_help_test {

using uitest::DrawnQuad;

const char* const kKeytops = "menu    keytops3";
const char* const kMenuRes1 = "menu    helpres1";
constexpr int kLabelShape = 361;

// Shape i of the test files: an 8 x 8 rectangle whose colour names it.
u32 shapeColour(int i) { return 0x80000000u | static_cast<u32>(i); }
datapack::YshFile numberedShapes(const std::string& name, int count) {
  std::vector<uitest::PlainShape> shapes;
  for (int i = 0; i < count; ++i) shapes.push_back({8, 8, shapeColour(i)});
  return uitest::plainShapes(name, shapes);
}

// A glyph the line drew: its internal code and where it went.
struct Glyph {
  int code;
  int x;
  int y;
  bool operator==(const Glyph&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Glyph& g) {
  return o << "'" << static_cast<char>(g.code + 32) << "'@" << g.x << "," << g.y;
}

// The glyph sprites among the draws, each told by its rectangle in the glyph sheet (single-byte
// characters only).
std::vector<Glyph> glyphsOf(const std::vector<DrawnQuad>& draws) {
  const u64 sheet = moji_tex->GetGs()->tex_env.tex01;
  std::vector<Glyph> out;
  for (const DrawnQuad& q : draws) {
    if (q.prim != 6) continue;
    int code = -1;
    for (int c = 0; c < 96 && code < 0; ++c) {
      const MojiRect r = MojiGlyphRect(c, sheet);
      if (r.tex0 == q.tex0 && r.u0 == q.u0 && r.v0 == q.v0) code = c;
    }
    out.push_back({code, q.x, q.y});
  }
  return out;
}

// The glyphs of a text laid out from x (single-byte characters).
std::vector<Glyph> laidOut(const char* text, int x, int y) {
  std::vector<Glyph> out;
  for (const char* p = text; *p; ++p) {
    const int code = *p - 32;
    out.push_back({code, x, y});
    x += GetIndent(static_cast<short>(code));
  }
  return out;
}

// The text a line shows, or null.
const char* shown(const ObHelpMes& line) { return line.m_pDisp ? line.m_mesBuf[line.m_dispLevel] : nullptr; }

// A text of exactly w pixels (w >= 10) of 'a' (9) and 'i' (5).
std::string textOfWidth(int w) {
  for (int n = 0; 9 * n <= w; ++n)
    if ((w - 9 * n) % 5 == 0) return std::string(static_cast<std::size_t>(n), 'a') + std::string(static_cast<std::size_t>((w - 9 * n) / 5), 'i');
  return {};
}

class HelpLineTest : public uitest::DrawTest {
 protected:
  // Runs body with the key-top shapes (group 3 of the shared table) and the shared menu shape
  // file 1 loaded, one frame period a frame.
  void runLoaded(const std::function<void()>& body) {
    run({numberedShapes(kKeytops, 310), numberedShapes(kMenuRes1, kLabelShape + 1)}, [&] {
      qedb.neck = 1;
      QeMenuShapeFile* const savedGroup = l_ShapeTbl[3];
      QeMenuShapeFile* const savedRes = g_shape[1];
      l_ShapeTbl[3] = shapeFile(kKeytops);
      g_shape[1] = shapeFile(kMenuRes1);
      ASSERT_NE(l_ShapeTbl[3], nullptr);
      ASSERT_NE(g_shape[1], nullptr);
      body();
      l_ShapeTbl[3] = savedGroup;
      g_shape[1] = savedRes;
    });
  }
  // One frame of a line: its step, then its drawing.
  std::vector<DrawnQuad> step(ObHelpMes& line) {
    line.Exec();
    return frame([&] { line.Draw(); });
  }
};

// Right after Set nothing is drawn; each Exec takes at most one step; past the end marker the
// animation is back on step 0 within the same call and keeps it for its whole time.
TEST_F(HelpLineTest, AnimationStepsByTheFrameCount) {
  struct Case {
    int neck;
    std::vector<int> shapes;  // shown after each Exec
  };
  const Case cases[] = {
      {1, {10, 10, 11, 11, 11, 10, 10, 11}},
      {2, {10, 11, 11, 10, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.neck);
    runLoaded([&] {
      qedb.neck = c.neck;
      OBGRAANM steps[] = {{10, 2}, {11, 3}, {-1, 0}};
      ObAnm anm;
      anm.Set(shapeFile(kKeytops), steps);
      EXPECT_EQ(anm.GetShape(), nullptr);
      EXPECT_TRUE(frame([&] { anm.Draw(50, 60); }).empty());
      for (std::size_t i = 0; i < c.shapes.size(); ++i) {
        anm.Exec();
        const std::vector<DrawnQuad> d = frame([&] { anm.Draw(50, 60); });
        ASSERT_EQ(d.size(), 1u) << "exec " << i + 1;
        EXPECT_EQ(d[0].rgba, shapeColour(c.shapes[i])) << "exec " << i + 1;
        EXPECT_EQ((std::pair{d[0].x, d[0].y}), (std::pair{50, 60}));
      }
    });
  }
  // Without a shape file there is nothing to show.
  runLoaded([&] {
    OBGRAANM steps[] = {{10, 2}, {-1, 0}};
    ObAnm anm;
    anm.Set(nullptr, steps);
    anm.Exec();
    EXPECT_EQ(anm.GetShape(), nullptr);
    EXPECT_TRUE(frame([&] { anm.Draw(50, 60); }).empty());
  });
}

// The same text again is no change, also for a text kept with its two scrolling spaces; a
// text is kept to 202 characters.
TEST(HelpLineTexts, SettingTheSameTextAgainChangesNothing) {
  const std::string wide = textOfWidth(101);
  const std::string fits = textOfWidth(100);
  const std::string longer = std::string(250, 'a');
  const std::string almost = std::string(201, 'a');
  struct Case {
    const char* what;
    std::string first, second;
    int secondResult;
    std::string stored;  // after both
    char scrollFlg;
  };
  const Case cases[] = {
      {"still text twice", "abc", "abc", 0, "abc", 0},
      {"still text changed", "abc", "abd", 1, "abd", 0},
      {"exactly as wide as the line", fits, fits, 0, fits, 0},
      {"scrolling text twice", wide, wide, 0, wide + "  ", 1},
      {"scrolling text then a still one", wide, "abc", 1, "abc", 0},
      {"still text then a scrolling one", "abc", wide, 1, wide + "  ", 1},
      {"cut to 202 characters, no room for the spaces", "abc", longer, 1, std::string(202, 'a'), 1},
      {"room for one space", "abc", almost, 1, almost + " ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ObHelpMes line;
    line.m_clipW = 100;
    EXPECT_EQ(line.SetHelpMes(c.first.c_str(), 0), 1);
    EXPECT_EQ(line.SetHelpMes(c.second.c_str(), 0), c.secondResult);
    EXPECT_EQ(std::string(line.m_mesBuf[0]), c.stored);
    EXPECT_EQ(line.m_scrollFlg, c.scrollFlg);
    EXPECT_STREQ(shown(line), c.stored.c_str());
  }
  ObHelpMes line;
  EXPECT_EQ(line.SetHelpMes("abc", 0), 1);
  EXPECT_EQ(line.SetHelpMes(nullptr, 0), 1) << "a null text clears the level";
  EXPECT_EQ(shown(line), nullptr);
  EXPECT_EQ(line.SetHelpMes("abc", 3), 0) << "no such level";
  EXPECT_EQ(line.SetHelpMes("abc", -1), 0);
  EXPECT_EQ(shown(line), nullptr);
}

// The highest level with a text is shown; clearing it shows the one below again.
TEST(HelpLineTexts, TheHighestLevelIsShown) {
  ObHelpMes line;
  EXPECT_EQ(line.IsEmpty(), 1);
  struct Step {
    int level;
    const char* text;  // null clears the level
    const char* shown;
  };
  const Step steps[] = {
      {0, "zero", "zero"}, {1, "one", "one"}, {0, "ZERO", "one"}, {2, "two", "two"},
      {1, nullptr, "two"}, {2, nullptr, "ZERO"}, {0, nullptr, nullptr},
  };
  for (const Step& s : steps) {
    line.SetHelpMes(s.text, s.level);
    if (s.shown)
      EXPECT_STREQ(shown(line), s.shown) << s.level << " " << (s.text ? s.text : "(clear)");
    else
      EXPECT_EQ(shown(line), nullptr);
  }
  EXPECT_EQ(line.IsEmpty(), 1);
  line.SetHelpMes("one", 1);
  line.ClearHelpMes(1);
  EXPECT_EQ(shown(line), nullptr);
}

// A text exactly as wide as the line stands still; one pixel wider waits 60 frames, then
// moves one pixel a frame, drawn clipped to the line.
TEST_F(HelpLineTest, OnlyATextWiderThanTheLineScrolls) {
  struct Case {
    int width;
    int firstX[3];  // the first glyph's x after 60, 61 and 62 frames
  };
  const Case cases[] = {{100, {100, 100, 100}}, {101, {100, 99, 98}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    runLoaded([&] {
      ObHelpMes line;
      line.m_x = 100;
      line.m_y = 50;
      line.m_clipW = 100;
      const std::string text = textOfWidth(c.width);
      line.SetHelpMes(text.c_str(), 0);
      for (int i = 0; i < 59; ++i) line.Exec();
      for (int k = 0; k < 3; ++k) {
        const std::vector<DrawnQuad> d = step(line);
        const std::vector<Glyph> g = glyphsOf(d);
        ASSERT_FALSE(g.empty());
        EXPECT_EQ(g[0].x, c.firstX[k]) << "after " << 60 + k << " frames";
        EXPECT_EQ(g[0].code, text[0] - 32);
        for (const DrawnQuad& q : d) EXPECT_EQ(q.scissor, 100u | 200u << 16 | u64{448} << 48);
      }
    });
  }
}

// Scrolling moves the text one pixel a frame; a character that has gone by gives the lead to
// the next; after the last one the text starts again, its repeats separated by its two
// spaces; the whole-frame scissor comes back after the line.
TEST_F(HelpLineTest, AScrollingTextRepeatsAfterItsTwoSpaces) {
  // "mmm" is 36 pixels in a 30-pixel line: kept as "mmm  ", 50 pixels a round.
  struct Case {
    int scrolled;  // pixels (frames since the scrolling started)
    std::vector<Glyph> glyphs;
  };
  auto at = [](const char* s, int x) { return laidOut(s, 100 + x, 50); };
  auto join = [](std::vector<Glyph> a, const std::vector<Glyph>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const Case cases[] = {
      {0, at("mmm", 0)},
      {1, at("mmm", -1)},
      {12, at("mmm ", -12)},
      {13, at("mm  ", -1)},
      {40, join(at("  ", -4), at("mm", 10))},
      {50, join(at(" ", -7), at("mmm", 0))},
      {51, at("mmm", -1)},
  };
  runLoaded([&] {
    ObHelpMes line;
    line.m_x = 100;
    line.m_y = 50;
    line.m_clipW = 30;
    line.SetHelpMes("mmm", 0);
    ASSERT_STREQ(line.m_mesBuf[0], "mmm  ");
    for (int i = 0; i < 60; ++i) line.Exec();
    int scrolled = 0;
    for (const Case& c : cases) {
      while (scrolled < c.scrolled) {
        line.Exec();
        ++scrolled;
      }
      u8* from = nullptr;
      const std::vector<DrawnQuad> d = frame([&] {
        from = ObPkt_pNowPkt;
        line.Draw();
        // The last write is the scissor back to the whole frame.
        EXPECT_EQ(le::load64(ObPkt_pNowPkt - 16), u64{640} << 16 | u64{448} << 48);
        EXPECT_EQ(le::load64(ObPkt_pNowPkt - 8), 0x40u);
      });
      EXPECT_EQ(glyphsOf(d), c.glyphs) << "scrolled " << c.scrolled;
    }
  });
}

// A load bit puts the animation in place of the text (the auction one for 0x80000000 exactly),
// starting on the first frame and eight frames a shape; the text comes back once every bit is
// cleared.
TEST_F(HelpLineTest, ALoadBitShowsTheAnimationInsteadOfTheText) {
  struct Case {
    u32 id;
    int first;  // its five shapes from here
  };
  const Case cases[] = {{1, 165}, {0x80000000u, 302}, {0x80000001u, 165}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    runLoaded([&] {
      ObHelpMes line;
      line.m_x = 100;
      line.m_y = 50;
      line.SetHelpMes("abc", 0);
      line.SetLoadMes(c.id);
      EXPECT_EQ(line.IsEmpty(), 0);
      EXPECT_TRUE(frame([&] { line.Draw(); }).empty()) << "the animation starts on its first step";
      for (int f = 0; f < 41; ++f) {
        const std::vector<DrawnQuad> d = step(line);
        ASSERT_EQ(d.size(), 1u) << "frame " << f;
        EXPECT_EQ(d[0].rgba, shapeColour(c.first + f / 8 % 5)) << "frame " << f;
        EXPECT_EQ((std::pair{d[0].x, d[0].y}), (std::pair{118, 50}));
      }
      line.ResetLoadMes(c.id);
      EXPECT_EQ(glyphsOf(step(line)), laidOut("abc", 100, 50));
    });
  }
  runLoaded([&] {
    ObHelpMes line;
    line.SetLoadMes(1);
    line.SetLoadMes(8);
    EXPECT_EQ(line.IsEmpty(), 0) << "a load bit without a text";
    line.ResetLoadMes(1);
    EXPECT_EQ(line.IsEmpty(), 0) << "bit 8 is still set";
    line.ResetLoadMes(0xFFFFFFFFu);
    EXPECT_EQ(line.m_loadBit, 0u);
    EXPECT_EQ(line.IsEmpty(), 1);
  });
}

// Outside Japanese a title's first character is upper-cased, on a copy of at most 200
// characters; SetMessageNoUpper keeps the text.
TEST(TitleWindow, UpperCasesTheFirstCharacterOutsideJapanese) {
  static int lang = 1;
  KvTextHooks kv;
  kv.language = [] { return lang; };
  KvSetTextHooks(kv);
  const std::string longer(250, 'a');
  struct Case {
    int lang;
    bool upper;  // SetMessage, else SetMessageNoUpper
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {kDuLangJapanese, true, "abc", "abc"},
      {kDuLangEnglish, true, "abc", "Abc"},
      {kDuLangEnglish, false, "abc", "abc"},
      {0, true, "abc", "Abc"},
      {kDuLangEnglish, true, "1abc", "1abc"},
      {kDuLangEnglish, true, "\x82\xa0x", "\x82\xa0x"},
      {kDuLangEnglish, true, longer, "A" + std::string(199, 'a') + "  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 8) + " in language " + std::to_string(c.lang));
    lang = c.lang;
    CDuTitle title;
    EXPECT_EQ(c.upper ? title.SetMessage(c.text.c_str(), 1) : title.SetMessageNoUpper(c.text.c_str(), 1), 1);
    EXPECT_STREQ(shown(title.m_helpMes), c.shown.c_str());
    title.ClearTitleString(1);
    EXPECT_EQ(shown(title.m_helpMes), nullptr);
  }
  KvSetTextHooks({});
}

CDuHelp* g_help = nullptr;
CDuTitle* g_title = nullptr;
CDuTitleHandle* g_handle = nullptr;
const std::string kHelpId = "menu    helpwind";
const std::string kTitleId = "menu    titlewin";
const std::string kHandleId = "menu    titlehan";

// The help window puts its line inside its window and draws its label at the window's top
// right, but only while the window's frame is shown.
TEST_F(HelpLineTest, TheHelpWindowFollowsItsWindow) {
  runLoaded([&] {
    CDuHelp help;
    help.OnUpdatePrimitive();
    EXPECT_EQ((std::pair{help.m_point.x, help.m_point.y}), (std::pair{6, 8})) << "not linked";
    EXPECT_EQ((std::array{help.m_helpMes.m_x, help.m_helpMes.m_y, help.m_helpMes.m_clipW}), (std::array{136, 24, 236}));
    EXPECT_TRUE(frame([&] { help.OnDrawPrimitive(); }).empty());

    g_help = &help;
    uitest::MenuFixture f({{kHelpId, DuPrimitiveOf(&g_help), 0, 0x01, 1, 0, 0, {}, true}});
    CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kHelpId.c_str(), 1, 0);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(help.m_pParentMCD, m);
    DURECT r;
    m->GetWindowLocate(r);
    ASSERT_GT(r.right - r.left, 12);
    EXPECT_EQ((std::pair{help.m_point.x, help.m_point.y}), (std::pair{r.left + 6, r.top + 8}));
    EXPECT_EQ((std::array{help.m_helpMes.m_x, help.m_helpMes.m_y, help.m_helpMes.m_clipW}),
              (std::array{r.left + 6, r.top + 8, r.right - r.left - 12}));
    EXPECT_EQ(help.m_label, static_cast<CShape*>((*g_shape[1])[kLabelShape]));

    help.SetHelpString("abc", 1);
    for (bool isShown : {true, false}) {
      SCOPED_TRACE(isShown ? "shown" : "hidden");
      m->m_EnableWindowDraw = isShown ? 1 : 0;
      ASSERT_NE(m->GetDrawCtrlFrame(), nullptr);
      m->GetDrawCtrlFrame()->m_fadeMode = 0;
      ASSERT_EQ(m->IsShow(), isShown ? 1 : 0);
      const std::vector<DrawnQuad> d = frame([&] { help.OnDrawPrimitive(); });
      std::vector<std::pair<int, int>> labels;
      for (const DrawnQuad& q : d)
        if (q.rgba == shapeColour(kLabelShape)) labels.push_back({q.x, q.y});
      EXPECT_EQ(labels, (isShown ? std::vector<std::pair<int, int>>{{r.right - 80, r.top}}
                                 : std::vector<std::pair<int, int>>{}));
      EXPECT_EQ(glyphsOf(d), laidOut("abc", r.left + 6, r.top + 8)) << "the line is drawn either way";
    }
    g_DuMenuMng.DeleteMenuAll();
    g_help = nullptr;
  });
}

// Leaving or entering a zone clears the help window's load bits; its texts stay.
TEST(HelpWindow, AZoneChangeClearsTheLoadBits) {
  CDuHelp help;
  help.SetHelpString("abc", 1);
  help.m_helpMes.SetLoadMes(1);
  help.m_helpMes.SetLoadMes(8);
  help.OnZoneChange(1, 0);
  EXPECT_EQ(help.m_helpMes.m_loadBit, 0u);
  EXPECT_STREQ(shown(help.m_helpMes), "abc");
}

// The title window puts its line inside its window when it is created.
TEST_F(HelpLineTest, TheTitleWindowTakesItsWindowWhenCreated) {
  runLoaded([&] {
    CDuTitle title;
    g_title = &title;
    uitest::MenuFixture f({{kTitleId, DuPrimitiveOf(&g_title), 0, 0x01, 1, 0, 0, {}, true}});
    title.m_drawmode = 3;
    CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kTitleId.c_str(), 1, 0);
    ASSERT_NE(m, nullptr);
    DURECT r;
    m->GetWindowLocate(r);
    EXPECT_EQ((std::array{title.m_rect.left, title.m_rect.top, title.m_rect.right, title.m_rect.bottom}),
              (std::array{r.left, r.top, r.right, r.bottom}));
    EXPECT_EQ((std::array{title.m_point.x, title.m_point.y, title.m_helpMes.m_x, title.m_helpMes.m_y}),
              (std::array{r.left + 4, r.top + 8, r.left + 4, r.top + 8}));
    EXPECT_EQ(title.m_helpMes.m_clipW, r.right - r.left - 8);
    EXPECT_EQ(title.m_drawmode, 0);
    EXPECT_EQ(title.m_emptyDilay, 180);
    title.SetMessage("abc", 1);
    EXPECT_EQ(glyphsOf(frame([&] { title.OnDrawPrimitive(); })), laidOut("abc", r.left + 4, r.top + 8));
    title.m_drawmode = 1;
    EXPECT_TRUE(frame([&] { title.OnDrawPrimitive(); }).empty()) << "only draw mode 0 draws the line";
    g_DuMenuMng.DeleteMenuAll();
    g_title = nullptr;
  });
}

// The handle window asks the platform for the active handle only in the field, and outside it
// draws nothing.
TEST_F(HelpLineTest, TheHandleWindowDrawsOnlyInTheField) {
  static int asked = 0;
  DuHelpHooks h;
  h.handle_name = [](char* out) {
    ++asked;
    std::strcpy(out, "Handle");
    return 0;
  };
  h.handle_id = [](char* out) {
    ++asked;
    std::strcpy(out, "ABCD1234");
    return 0;
  };
  DuHelpSetHooks(h);
  struct Case {
    int phase;
    int asked;
  };
  const Case cases[] = {{uitest::kPhaseLobby, 0}, {80, 0}, {uitest::kPhaseZoneIn, 2}, {uitest::kPhaseJobChangeIn, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    runLoaded([&] {
      CDuTitleHandle handle;
      g_handle = &handle;
      uitest::MenuFixture f({{kHandleId, DuPrimitiveOf(&g_handle), 0, 0x01, 1, 0, 0, {}, true}}, c.phase);
      handle.m_pParentMCD = nullptr;
      handle.OnInitialUpdatePrimitive();  // not linked: keeps its rectangle
      EXPECT_EQ(handle.m_rect.right, 0);
      f.phase = uitest::kPhaseZoneIn;
      CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu(kHandleId.c_str(), 1, 0);
      ASSERT_NE(m, nullptr);
      DURECT r;
      m->GetWindowLocate(r);
      EXPECT_EQ((std::pair{handle.m_point.x, handle.m_point.y}), (std::pair{r.left + 4, r.top + 8}));
      f.phase = c.phase;
      asked = 0;
      u8* before = nullptr;
      u8* after = nullptr;
      frame([&] {
        before = ObPkt_pNowPkt;
        handle.OnDrawPrimitive();
        after = ObPkt_pNowPkt;
      });
      EXPECT_EQ(asked, c.asked);
      if (c.asked == 0) {
        EXPECT_EQ(after, before) << "nothing drawn";
      }
      g_DuMenuMng.DeleteMenuAll();
      g_handle = nullptr;
    });
  }
  DuHelpSetHooks({});
}

}  // namespace du_help_test
