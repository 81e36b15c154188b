// The windows' common drawing functions: the shared shape table found by menu id, the shape
// files loaded by number, texts in the menu font (plain, right-aligned, cut, wrapped, names)
// and in the internal code, the date line, the status line of a search result, the gauges,
// the title line's item count, the screen read-back and the projection.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/scf/scf.h"
#include "console/vu0/vu0.h"
#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/render/vmem.h"
#include "main/text/kvcode.h"
#include "main/text/ro_codec.h"
#include "main/ui/du_help.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/ui/served_files.h"
#include "tools/datapack/ysh.h"

namespace {

using Bytes = std::vector<u8>;

// The values the language hooks hand back. Numbers outside the two are tried as well: 0 for the
// table's frames entry and 3 for the title line's item count.
constexpr int kJapanese = 1, kEnglish = 2;

using uitest::shapeFile;

Bytes menuImage(const std::vector<datapack::YshFile>& files) { return uitest::shapeImage(files); }

// The language the text metrics' hook answers.
int g_language = kJapanese;

// Runs body on the console's heaps with the shape files' class registered, the language hook
// set, and an empty shape table afterwards.
void run(const std::function<void()>& body) {
  // A fatal assertion inside a body returns from that lambda alone, so the clean-up after body()
  // still runs when a test stops early and the next test starts from a known state.
  restest::run([&] {
    QeMenuShapeInstall();
    KvTextHooks h;
    // The hook reads g_language at each call, so a test can change the language after the hooks
    // are set, as long as it does so before the RoCommonInit that has to see it.
    h.language = [] { return g_language; };
    KvSetTextHooks(h);
    body();
    KvSetTextHooks({});
    // g_shape and QeYshRes::file are global raw pointers to resources this body opened. Left set,
    // they would carry this test's files into the next one.
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
    QeYshRes::file = nullptr;
    g_language = kJapanese;
  });
}

// Looks an id up in the open resources without going through g_shape, so the tests can compare the
// table with a second way to the same file. An unknown id gives null instead of reaching the cast.
QeMenuShapeFile* byId(const char* id) {
  QeYshRes* r = FindMenuShapeFile(id);
  return r ? QeShapeFile(r) : nullptr;
}

// ---- The shape table ---------------------------------------------------------------------

constexpr const char* kIds[kRoShapeNum] = {
    "font    fontshp ", "menu    windowps", "menu    keytops3", "menu    pname   ",
    "menu    frames  ", "menu    contents", "anc     anc_l   ", "anc     anc_s   ",
    "menu    numctrl ", "anc     anc_scan", "anc     anc_regi", "anc     anc_equi",
    "anc     kaipage ", "menu    hpcol   ", "font    usgaiji ", "menu    fep     ",
};

// Entry 4 is the one entry that depends on the language. Both frame files are loaded in each case,
// so a wrong choice shows up as the other file and not as a null entry.
TEST(RoShapeTableTest, FindsEveryIdAndTheFramesOfTheLanguage) {
  struct Case {
    const char* what;
    int language;
    const char* frames;  // the id entry 4 must hold
  };
  const Case cases[] = {
      {"Japanese", kJapanese, "menu    frames  "},
      {"English", kEnglish, "menu    framesus"},
      {"any other language takes the first form", 0, "menu    frames  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    run([&] {
      std::vector<datapack::YshFile> files;
      for (const char* id : kIds) files.push_back(shapeFile(id));
      files.push_back(shapeFile("menu    framesus"));
      ASSERT_NE(restest::open(menuImage(files)), nullptr);
      g_language = c.language;
      // The table is filled from what is open at this moment and for the language answered at this
      // moment, so both have to be in place before the call.
      RoCommonInit();
      for (int i = 0; i < kRoShapeNum; ++i) {
        const char* id = i == 4 ? c.frames : kIds[i];
        ASSERT_NE(byId(id), nullptr) << id;
        EXPECT_EQ(g_shape[i], byId(id)) << i;
        EXPECT_EQ(GetMenuRes(i), g_shape[i]) << i;
      }
      // The two numbers just outside the table, one past the end and one below zero, must give
      // null and not a neighbouring word of memory.
      EXPECT_EQ(GetMenuRes(kRoShapeNum), nullptr);
      EXPECT_EQ(GetMenuRes(-1), nullptr);
    });
  }
}

TEST(RoShapeTableTest, MissingIdsStayNullAndAnInitStartsAfresh) {
  run([&] {
    // Only the font and the status icons are loaded; ids compare all 16 characters.
    ASSERT_NE(restest::open(menuImage({shapeFile("font    fontshp "), shapeFile("menu    pname   "),
                                       shapeFile("menu    pname")})),
              nullptr);
    // Each entry first points at a dummy object. An entry the init merely skipped would still hold
    // that address and fail the null check below, so the init has to write the missing ones too.
    QeMenuShapeFile stale{};
    for (QeMenuShapeFile*& f : g_shape) f = &stale;
    g_language = kEnglish;  // and no English frames are loaded
    RoCommonInit();
    // Entries 0 and 3 are the font and the status icons. The third file's name lacks the three
    // trailing blanks of entry 3's id, and entry 4 must stay null as no frames file is there to
    // fall back on.
    for (int i = 0; i < kRoShapeNum; ++i) {
      if (i == 0 || i == 3) {
        EXPECT_EQ(g_shape[i], byId(kIds[i])) << i;
        EXPECT_NE(g_shape[i], nullptr) << i;
      } else {
        EXPECT_EQ(g_shape[i], nullptr) << i;
      }
    }
  });
}

// ---- Shape files by number ---------------------------------------------------------------

using uitest::servedFiles;

// RoLoadShape gives two results: the shape file as its return value and the resource file through
// the pointer. The reference belongs to the second, so that is the one the caller has to release.
TEST(RoLoadShapeTest, LoadsOnceSharesAndReturnsTheFirstShapeFile) {
  servedFiles() = {{40, menuImage({shapeFile("menu    first   "), shapeFile("menu    second  ")})},
              {41, [] {
                 // File 41 is a valid resource with one directory and a 16-byte binary chunk but
                 // no shape file, so loading it succeeds while the look-up inside it finds
                 // nothing.
                 datapack::ResourceImage img;
                 img.dir(datapack::resName("none"));
                 img.chunk(QeResource::Bin, datapack::resName("data"), Bytes(16, 1));
                 img.end();
                 return img.bytes();
               }()}};
  run([&] {
    QeResSetDataFileAccess(uitest::servedAccess());
    // Files load under the menu resource file; a child's last release would take a parent
    // of one reference with it, so the test holds one more.
    QeResourceFile* menu = restest::open(menuImage({shapeFile("menu    parent  ")}));
    ASSERT_NE(menu, nullptr);
    menu->AddRef(1);
    QeYshRes::file = menu;

    QeResourceFile* res = nullptr;
    QeMenuShapeFile* f = RoLoadShape(40, &res);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetParent(), menu);
    EXPECT_EQ(f, byId("menu    first   "));
    EXPECT_NE(f, nullptr);
    // The one reference is the caller's own. A second load of the same number gives the same file
    // back and raises the count to 2 instead of reading it again.
    EXPECT_EQ(res->GetRefCnt(), 1u);

    QeResourceFile* again = nullptr;
    EXPECT_EQ(RoLoadShape(40, &again), f);
    EXPECT_EQ(again, res);
    EXPECT_EQ(res->GetRefCnt(), 2u);
    // Release answers whether the file went away: false while the other reference remains, true
    // for the last one. Each successful load therefore needs its own release.
    EXPECT_FALSE(again->Release());
    EXPECT_TRUE(res->Release());

    // A file without shapes: the file is handed over; the look-up goes on into the parent
    // as every resource look-up does, and finds nothing without one.
    QeResourceFile* plain = nullptr;
    // The result is a shape file of the parent, while plain is file 41 itself. A non-null result
    // thus does not prove that the loaded file has shapes, and the handle must be released even
    // where the result is null.
    EXPECT_EQ(RoLoadShape(41, &plain), byId("menu    parent  "));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->Release());
    // The parent is taken from QeYshRes::file at load time. File 41 was released just before, so
    // the next load makes it anew without a parent and the look-up has nowhere to go on to.
    QeYshRes::file = nullptr;
    EXPECT_EQ(RoLoadShape(41, &plain), nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetParent(), nullptr);
    EXPECT_TRUE(plain->Release());

    // A number that cannot be read.
    QeResourceFile* none = menu;
    EXPECT_EQ(RoLoadShape(42, &none), nullptr);
    EXPECT_EQ(none, nullptr);
    QeResSetDataFileAccess({});
  });
}

TEST(RoLoadShapeTest, TheLastReleaseLeavesTheMenuFileAsItWas) {
  servedFiles() = {{40, menuImage({shapeFile("menu    picture ")})}};
  run([&] {
    QeResSetDataFileAccess(uitest::servedAccess());
    QeResourceFile* menu = restest::open(menuImage({shapeFile("menu    parent  ")}));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->GetRefCnt(), 1u) << "the menu file as start-up holds it";
    QeYshRes::file = menu;
    // A count that drifted by one in the first round would show in the second, either as a menu
    // file that is already gone or as a count above 1.
    for (int round = 0; round < 2; ++round) {  // a window opened, closed and opened again
      SCOPED_TRACE(round);
      QeResourceFile* res = nullptr;
      ASSERT_NE(RoLoadShape(40, &res), nullptr);
      QeResourceFile* shared = nullptr;
      ASSERT_NE(RoLoadShape(40, &shared), nullptr);
      EXPECT_FALSE(shared->Release());
      EXPECT_TRUE(res->Release()) << "the picture goes";
      EXPECT_EQ(menu->GetRefCnt(), 1u) << "the menu file stays";
      EXPECT_NE(byId("menu    parent  "), nullptr);
    }
    // The global pointer is cleared before the last release so that it does not outlive the file.
    // The release answering true confirms that the start-up reference was the one left.
    QeYshRes::file = nullptr;
    EXPECT_TRUE(menu->Release());
    QeResSetDataFileAccess({});
  });
}

// ---- Drawing: the fixture's shape files --------------------------------------------------

using uitest::DrawnQuad;

// On the GS a colour part of 0x80 stands for 1.0 when a texture is modulated, so this colour
// leaves the texels as they are. Some text functions also pick their bytes differently for it,
// which is why many cases run in both colours.
constexpr u32 kNeutralColour = 0x80808080u;
constexpr u32 kTint = 0x80402010u;
constexpr int kFontShapes = 110;  // bytes 32..141 have glyphs, 142..147 none
constexpr int kEllipsis = 140;    // the byte of glyph 108

// Glyph widths of the test font: the advance is one less.
int fontWidth(int c) {
  switch (c) {
    case ' ': return 4;
    case ':': return 3;
    case '-': return 5;
    case '\'': return 3;
    case 'M': return 10;
    case 'W': return 12;
    case 'i': return 4;
    case kEllipsis: return 9;
    // Capitals advance by 7 and the remaining bytes, digits and lower case among them, by 5. The
    // expected positions follow from this: "Ab" drawn at 10 puts b at 17 and ends at 22.
    default: return c >= 'A' && c <= 'Z' ? 8 : 6;
  }
}

// Shapes of plain rectangles in the neutral colour; a cell's texel column u is its shape
// number and its row v the file's mark, so a decoded draw names its shape even when tinted.
datapack::YshShape markedShape(int w, int h, int n, int mark) {
  datapack::YshShape s;
  s.cells = {datapack::yshRectCell(0, 0, 0, w, h, static_cast<u32>(n), static_cast<u32>(mark))};
  return s;
}
// Builds count shapes, each 8 high. The width function is given the shape number, not a character
// code, so the font's own function has to add 32 first.
datapack::YshFile markedFile(const std::string& id, int count, int mark, int (*width)(int n)) {
  datapack::YshFile f;
  f.name = id;
  f.textures = {uitest::plainTextureName()};
  for (int n = 0; n < count; ++n) f.shapes.push_back(markedShape(width(n), 8, n, mark));
  return f;
}

constexpr int kFontMark = 0, kPartsMark = 1, kStatusMark = 3;
datapack::YshFile fontFile() {
  return markedFile("font    fontshp ", kFontShapes, kFontMark, [](int n) { return fontWidth(n + 32); });
}
// The window parts: the HP and MP fills 97 and 98, their bases 38 and 39.
datapack::YshFile partsFile() {
  // 99 shapes reach just to number 98, the MP fill. The fills and bases have four different
  // widths, so a gauge drawn with the wrong one shows in its width as well as in its number.
  return markedFile("menu    windowps", 99, kPartsMark, [](int n) {
    switch (n) {
      case 97: return 50;
      case 98: return 40;
      case 38: return 60;
      case 39: return 56;
      default: return 4;
    }
  });
}
datapack::YshFile statusFile() {
  // Shapes 0 to 39 exist. The status line's case with job 200 and home 30 relies on this limit,
  // since both lead to numbers beyond it.
  return markedFile("menu    pname   ", 40, kStatusMark, [](int) { return 5; });
}

// One decoded cell: which shape of which file, where, how wide (1/16 pixel), how coloured.
struct Put {
  int mark = 0, shape = 0, x = 0, y = 0;
  s32 w16 = 0;
  u32 rgba = 0;
  bool blended = false;
  u64 alpha = 0;
};
std::vector<Put> puts(const std::vector<DrawnQuad>& draws) {
  std::vector<Put> out;
  for (const DrawnQuad& d : draws) {
    Put p;
    // The texture coordinates come in sixteenths of a texel, so the shift gives the whole texel,
    // which is the shape number for u and the file's mark for v.
    p.shape = static_cast<int>(d.u0 >> 4);
    p.mark = static_cast<int>(d.v0 >> 4);
    p.x = d.x;
    p.y = d.y;
    p.w16 = d.w16;
    p.rgba = d.rgba;
    p.blended = d.blended;
    p.alpha = d.alpha;
    out.push_back(p);
  }
  return out;
}

// The drawn glyphs of the font as text and positions.
struct Glyphs {
  std::string text;
  std::vector<int> xs;
  std::vector<int> ys;
  bool tinted = false;  // some glyph not in the neutral colour
};
Glyphs glyphsOf(const std::vector<DrawnQuad>& draws) {
  Glyphs g;
  for (const Put& p : puts(draws)) {
    // Icons and window parts in the same frame are passed over, so a text check does not notice
    // stray ones. Tests that care about them look at puts() instead.
    if (p.mark != kFontMark) continue;
    g.text += static_cast<char>(p.shape + 32);
    g.xs.push_back(p.x);
    g.ys.push_back(p.y);
    // One glyph in another colour is enough to set this. A false value therefore proves that the
    // whole text was neutral, while a true one does not prove that each glyph was tinted.
    if (p.rgba != kNeutralColour) g.tinted = true;
  }
  return g;
}

// Lines of a wrapped text: y -> (x of the first glyph, text).
std::map<int, std::pair<int, std::string>> linesOf(const std::vector<DrawnQuad>& draws) {
  std::map<int, std::pair<int, std::string>> lines;
  const Glyphs g = glyphsOf(draws);
  for (std::size_t i = 0; i < g.text.size(); ++i) {
    auto it = lines.find(g.ys[i]);
    // The first glyph met at a height sets the line's x, which is its left end because these texts
    // are drawn from left to right. A right-aligned text would give its right end here.
    if (it == lines.end()) it = lines.emplace(g.ys[i], std::make_pair(g.xs[i], std::string())).first;
    it->second.second += g.text[i];
  }
  return lines;
}

// One text drawn through the internal-code drawer.
struct Drawn16 {
  int x, y;
  std::string text;
  u32 colour;
  bool operator==(const Drawn16&) const = default;
};
// The recording hook is a lambda without captures, so it reaches the list through this static. The
// list lives on between texts and has to be cleared before each one that is checked.
std::vector<Drawn16>& drawn16() {
  static std::vector<Drawn16> d;
  return d;
}
std::ostream& operator<<(std::ostream& os, const Drawn16& d) {
  return os << "(" << d.x << ", " << d.y << ", \"" << d.text << "\", " << std::hex << d.colour << std::dec << ")";
}

class RoDrawTest : public uitest::DrawTest {
 protected:
  // body with the font, the window parts and (when asked) the status icons loaded and the
  // shape table filled; internal-code texts are recorded instead of drawn.
  void runRo(const std::function<void()>& body, bool withStatus = true) {
    std::vector<datapack::YshFile> files = {fontFile(), partsFile()};
    if (withStatus) files.push_back(statusFile());
    run(files, [&] {
      KvTextHooks kv;
      kv.language = [] { return uitest::drawLanguage(); };
      kv.draw_string = [](int x, int y, const char* s, int rgba, int) {
        drawn16().push_back({x, y, s, static_cast<u32>(rgba)});
      };
      kv.icon_width = [](int) { return 0; };
      KvSetTextHooks(kv);
      drawn16().clear();
      // Must follow the opening of the files and the setting of the hooks, as the table is looked
      // up among the open files and the frames entry asks for the language.
      RoCommonInit();
      // Without the font most checks would fail on empty texts. Stopping here reports the cause
      // once and skips the body.
      ASSERT_NE(g_shape[0], nullptr);
      body();
      for (QeMenuShapeFile*& f : g_shape) f = nullptr;
    });
  }
  // Entry 1 is the window parts file. The table is filled just for the time of a body, so this can
  // be called in there and not while a test is still being set up.
  static CShape* part(int n) { return DuShapeOf(g_shape[1], n); }
};

// ---- Texts in the menu font --------------------------------------------------------------

TEST_F(RoDrawTest, PlainReversedAndMeasuredTexts) {
  runRo([&] {
    // Control bytes and bytes without a glyph (0x90) are skipped; 0x85 has one.
    char text[] = "A\x01" "b\x85\x90" "c";
    int end = 0;
    Glyphs g = glyphsOf(frame([&] { end = RoDrawString(10, 20, text, kNeutralColour); }));
    // The literals are split after 0x85 because the letter c is a hexadecimal digit and would be
    // read as part of the escape; the same goes for the b after 0x01.
    EXPECT_EQ(g.text, "Ab\x85" "c");
    // Each glyph moves on by its width less one: A by 7, then b, 0x85 and c by 5 each. From 10
    // this gives 17, 22 and 27 and ends at 32, the 22 pixels RoGetStringWidth measures. Skipped
    // bytes take no room.
    EXPECT_EQ(g.xs, (std::vector<int>{10, 17, 22, 27}));
    EXPECT_EQ(g.ys, (std::vector<int>{20, 20, 20, 20}));
    EXPECT_FALSE(g.tinted);
    EXPECT_EQ(end, 32);
    EXPECT_EQ(RoGetStringWidth(text), 22);
    EXPECT_EQ(RoGetStringWidth(nullptr), 0);

    // The colour changes nothing in which bytes RoDrawString draws: 0x85 still appears. The
    // right-aligned and the cut text do leave it out, so the three are not interchangeable for
    // such bytes.
    g = glyphsOf(frame([&] { end = RoDrawString(10, 20, text, kTint); }));
    EXPECT_EQ(g.text, "Ab\x85" "c");
    EXPECT_TRUE(g.tinted);
    EXPECT_EQ(end, 32);

    // Right-aligned: the last glyph ends at x; only bytes up to 127 in another colour.
    char rtext[] = "Ab\x85\x90";
    // The string is walked from its end, so the glyphs come out in reverse order. 0x90 is skipped,
    // 0x85 goes from 100 back to 95, b to 90 and A to 83, and that left edge is returned.
    g = glyphsOf(frame([&] { end = RoDrawStringReverse(100, 30, rtext, kNeutralColour, 1); }));
    EXPECT_EQ(g.text, "\x85" "bA");
    EXPECT_EQ(g.xs, (std::vector<int>{95, 90, 83}));
    EXPECT_EQ(end, 83);
    g = glyphsOf(frame([&] { end = RoDrawStringReverse(100, 30, rtext, kTint, 0); }));
    EXPECT_EQ(g.text, "bA");
    EXPECT_EQ(g.xs, (std::vector<int>{95, 88}));
    EXPECT_EQ(end, 88);

    // Null text is accepted by these drawing functions: x comes back unchanged, so a caller that
    // goes on from the returned position stays where it was.
    g = glyphsOf(frame([&] {
      EXPECT_EQ(RoDrawString(10, 20, nullptr, kNeutralColour), 10);
      EXPECT_EQ(RoDrawStringReverse(10, 20, nullptr, kNeutralColour, 0), 10);
      EXPECT_EQ(RoDrawStringLimited(50, 10, 20, nullptr, kNeutralColour), 10);
      EXPECT_EQ(RoDrawStringName(10, 20, nullptr, kNeutralColour), 10);
      EXPECT_EQ(RoDrawStringSplit(50, 10, 20, nullptr, kNeutralColour, 0, 0), 10);
    }));
    EXPECT_EQ(g.text, "");
  });
}

TEST_F(RoDrawTest, PlainTextWithoutTheFontDrawsNothing) {
  runRo([&] {
    // The font file itself stays open and just its table entry goes, which shows that the
    // functions reach the font through g_shape and put up with a null there.
    g_shape[0] = nullptr;
    char text[] = "Abc";
    const Glyphs g = glyphsOf(frame([&] {
      EXPECT_EQ(RoDrawString(10, 20, text, kNeutralColour), 10);
      EXPECT_EQ(RoDrawStringLimited(50, 10, 20, text, kNeutralColour), 10);
      EXPECT_EQ(RoGetStringWidth(text), 0);
    }));
    EXPECT_EQ(g.text, "");
  });
}

// A character is drawn while the running width with it plus 8 pixels, the ellipsis's advance in
// this font, stays below w. "AA" is 14 wide: 14 + 8 = 22 is cut in a width of 22 and drawn in 23.
// The exception is a last character in the neutral colour with an advance of 7 or less, which
// takes the room kept for the dots.
TEST_F(RoDrawTest, TextCutWithAnEllipsis) {
  struct Case {
    const char* what;
    const char* text;
    short w;
    u32 colour;
    const char* drawn;
    std::vector<int> xs;
    int end;
  };
  const std::string dots(1, static_cast<char>(kEllipsis));
  const Case cases[] = {
      {"all fits", "Abc", 100, kNeutralColour, "Abc", {10, 17, 22}, 27},
      {"a narrow last character takes the kept room", "AAi", 24, kNeutralColour, "AAi", {10, 17, 24}, 27},
      {"not in another colour", "AAi", 24, kTint, "AA\x8c", {10, 17, 24}, 32},
      {"an advance of 9 is not narrow", "AAM", 24, kNeutralColour, "AA\x8c", {10, 17, 24}, 32},
      {"not when more follows", "AAiA", 24, kNeutralColour, "AA\x8c", {10, 17, 24}, 32},
      {"reaching w exactly cuts: last character kept", "AA", 22, kNeutralColour, "AA", {10, 17}, 24},
      {"reaching w exactly cuts", "AA", 22, kTint, "A\x8c", {10, 17}, 25},
      {"below w is drawn", "AA", 23, kTint, "AA", {10, 17}, 24},
      {"only ASCII bytes are drawn", "A\x85\x01" "b", 100, kNeutralColour, "Ab", {10, 17}, 22},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The function takes a writable pointer, so each case gets its own copy and the literal in
      // the table is not handed over.
      std::string text = c.text;
      int end = 0;
      const Glyphs g = glyphsOf(frame([&] { end = RoDrawStringLimited(c.w, 10, 20, text.data(), c.colour); }));
      EXPECT_EQ(g.text, c.drawn);
      EXPECT_EQ(g.xs, c.xs);
      EXPECT_EQ(end, c.end);
    }
  });
}

// The limit counts characters, not pixels. Eight are drawn whole; with a ninth the first seven
// stay and the ellipsis follows, at 10 + 7 * 7 = 59, ending at 67.
TEST_F(RoDrawTest, NamesOfEightAndNine) {
  struct Case {
    const char* name;
    u32 colour;
    const char* drawn;
    int end;
  };
  const Case cases[] = {
      {"ABCDEFGH", kNeutralColour, "ABCDEFGH", 66},
      {"ABCDEFGHI", kNeutralColour, "ABCDEFG\x8c", 67},
      {"ABCDEFGHI", kTint, "ABCDEFG\x8c", 67},
      {"Ab", kTint, "Ab", 22},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (c.colour == kTint ? " tinted" : ""));
      std::string name = c.name;
      int end = 0;
      const std::vector<DrawnQuad> draws = frame([&] { end = RoDrawStringName(10, 20, name.data(), c.colour); });
      const Glyphs g = glyphsOf(draws);
      EXPECT_EQ(g.text, c.drawn);
      EXPECT_EQ(end, c.end);
      // Picks out the shortened names by their last glyph. The place of the ellipsis is checked
      // for these alone, since the other cases end in an ordinary letter.
      if (g.text.size() == 8 && g.text.back() == static_cast<char>(kEllipsis)) {
        EXPECT_EQ(g.xs.back(), 59);
      }
      for (const Put& p : puts(draws)) EXPECT_EQ(p.rgba == kNeutralColour, c.colour == kNeutralColour);
    }
  });
}

TEST_F(RoDrawTest, WrappedTexts) {
  using Lines = std::map<int, std::pair<int, std::string>>;
  struct Case {
    const char* what;
    std::string text;
    short w;
    char autopos, three;
    Lines lines;
  };
  // Each further line starts 12 lower and 4 to the right. For "aaaa bbbb cccc" in 35, seven
  // characters make 33 pixels, so the first line ends there when the rest is too wide. The rest
  // has 35 - 4 = 31: "bb c" is 18 and leaves room for the 8 of the dots, but one more c gives 23 +
  // 8 = 31, which reaches the limit and is cut.
  const Case cases[] = {
      {"a colon breaks a text that fits", "Name:Bob", 200, 1, 0, {{20, {10, "Name:"}}, {32, {14, "Bob"}}}},
      {"a fitting text is centred in two lines", "hello", 200, 1, 0, {{26, {10, "hello"}}}},
      {"or drawn at y", "hello", 200, 0, 0, {{20, {10, "hello"}}}},
      {"after the break before the search's start", "aaaa bb c", 35, 0, 0,
       {{20, {10, "aaaa bb "}}, {32, {14, "c"}}}},
      {"a break at the search's start splits at it", "aaaaaaa bb", 33, 0, 0,
       {{20, {10, "aaaaaaa"}}, {32, {14, " bb"}}}},
      {"a rest wider than w - 4 moves the split to the fitting count", "aaaa bbbb cccc", 35, 0, 0,
       {{20, {10, "aaaa bb"}}, {32, {14, "bb c\x8c"}}}},
      {"three lines; the search goes down to a quarter of the fitting count", "aa bbbbbbbbbbbbb", 45, 0, 1,
       {{20, {10, "aa "}}, {32, {14, "bbbbbbbb"}}, {44, {18, "bbbbb"}}}},
      {"and not below it", "a bbbbbbbbbbbbbb", 45, 0, 1, {{20, {10, "a bbbbbbb"}}, {32, {14, "bbbbbbb"}}}},
      {"a hyphen", "aaaa-bbbb", 30, 0, 1, {{20, {10, "aaaa-"}}, {32, {14, "bbbb"}}}},
      {"an at sign", "aaaa@bbbb", 30, 0, 1, {{20, {10, "aaaa@"}}, {32, {14, "bbbb"}}}},
      {"an apostrophe", "aaaa'bbbb", 30, 0, 1, {{20, {10, "aaaa'"}}, {32, {14, "bbbb"}}}},
      {"a colon that does not fit is found by the search", "aaaaaa:bb", 30, 0, 1,
       {{20, {10, "aaaaaa:"}}, {32, {14, "bb"}}}},
      {"no break: the fitting count", "aaaaaaaaaa", 30, 0, 1, {{20, {10, "aaaaaa"}}, {32, {14, "aaaa"}}}},
      {"87 bytes are drawn", std::string(87, 'a'), 1000, 0, 0, {{20, {10, std::string(87, 'a')}}}},
      {"88 bytes draw nothing", std::string(88, 'a'), 1000, 0, 0, {}},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::string text = c.text;
      int ret = 0;
      // The search with three lines goes back no further than a quarter of the fitting count. In a
      // width of 45 nine characters fit in both such texts, a quarter being 2: the blank at index
      // 2 of "aa bbb..." is found, the one at index 1 of "a bbb..." is not, and the line is then
      // filled to nine.
      const Lines lines =
          linesOf(frame([&] { ret = RoDrawStringSplit(c.w, 10, 20, text.data(), kNeutralColour, c.autopos, c.three); }));
      EXPECT_EQ(lines, c.lines);
      // In these cases the result is the x passed in, not the end of the text, so it cannot be
      // used to place something behind a wrapped text.
      EXPECT_EQ(ret, 10);
      EXPECT_EQ(text, c.text) << "the caller's text is left alone";
    }
  });
}

// ---- Texts in the internal code ----------------------------------------------------------

// Advances of the internal code: 'a' 9, 'i' 5, 'W' 14, a kanji 14.
const char kKanji[] = "\x88\x9f";

// 16 pixels are kept free for the dots while the widths are added, for the last character too.
// "aaaa" is 36 wide and is still cut in 43: 16 + 27 = 43 fits, 16 + 36 = 52 does not. A cut text
// returns x plus 16 plus the width up to and including the character that failed; a whole one
// returns x plus its width plus 8.
TEST_F(RoDrawTest, InternalCodeTextsCutToAWidth) {
  struct Case {
    const char* what;
    std::string text;
    short w;
    char vulgar;
    std::vector<Drawn16> drawn;
    int ret;
  };
  // With the two-byte character behind them, 254 bytes make 256, one more than the copy holds. The
  // character is dropped whole, as its first byte alone would be read together with whatever
  // follows.
  const std::string a254(254, 'a');
  const Case cases[] = {
      {"all fits: width + 8", "aaa", 100, 0, {{10, 20, "aaa", kTint}}, 10 + 27 + 8},
      {"cut: the characters before, the dots after them", "aaaa", 40, 0,
       {{10, 20, "aa", kTint}, {28, 20, "...", kTint}}, 10 + 16 + 27},
      {"a running width equal to w still fits", "aaaa", 43, 0,
       {{10, 20, "aaa", kTint}, {37, 20, "...", kTint}}, 10 + 16 + 36},
      {"cut before a two-byte character", std::string("a") + kKanji + "a", 38, 0,
       {{10, 20, "a", kTint}, {19, 20, "...", kTint}}, 10 + 16 + 23},
      {"the first character does not fit", "W", 20, 0, {{10, 20, "...", kTint}}, 10 + 30},
      {"the filter's copy holds 255 bytes, no half character", a254 + kKanji + "tail", 32767, 1,
       {{10, 20, a254, kTint}}, 10 + 254 * 9 + 8},
      {"a long text goes to the drawer in pieces", std::string(300, 'a'), 32767, 0,
       {{10, 20, std::string(255, 'a'), kTint}, {10 + 255 * 9, 20, std::string(45, 'a'), kTint}},
       10 + 300 * 9 + 8},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The list collects across calls, and a single text may add two entries, its front and its
      // dots, so it must be empty before each case.
      drawn16().clear();
      std::string text = c.text;
      EXPECT_EQ(RoDrawStringLimited16(c.w, 10, 20, text.data(), kTint, c.vulgar), c.ret);
      EXPECT_EQ(drawn16(), c.drawn);
      EXPECT_EQ(text, c.text);
    }
    drawn16().clear();
    EXPECT_EQ(RoDrawStringLimited16(40, 10, 20, nullptr, kTint, 1), 10);
    RoDrawStringReverse16(10, 20, nullptr, kTint);
    EXPECT_TRUE(drawn16().empty());
  });
}

TEST_F(RoDrawTest, InternalCodeWidthsAndRightAlignedTexts) {
  runRo([&] {
    char text[] = "aiW\x01\x80";
    EXPECT_EQ(RoGetStringWidth16(text), 28) << "control bytes and bytes without a glyph have none";
    EXPECT_EQ(RoGetStringWidth16(nullptr), 0);
    RoDrawStringReverse16(100, 30, text, kTint);
    // a, i and W make 9 + 5 + 14 = 28, so the text starts at 100 - 28 = 72. The bytes without a
    // width do not reach the drawer either, which keeps the measured and the drawn text the same.
    EXPECT_EQ(drawn16(), (std::vector<Drawn16>{{72, 30, "aiW", kTint}}));

    struct Case {
      std::string text;
      short w;
      int bytes;
    };
    const std::string two = std::string(kKanji) + kKanji;
    const Case cases[] = {
        {"aaaa", 50, 3},  // 41, 32, 23, then 14 would remain
        {"aaaa", 43, 3},  // 16 remain after the third: kept
        {"aaaa", 42, 2},  // 15 would remain after the third
        {"a", 10, 0},
        {two, 44, 4},  // the text ends first: its length in bytes
        {two, 43, 2},  // the byte offset of the second character
        {"", 0, 0},
    };
    // A character is counted while at least 16 pixels of the width remain after it. The result is
    // an offset in bytes that falls between characters, so cutting there does not split a two-byte
    // one: two kanji in 43 leave 29 and then 15, which gives 2.
    for (const Case& c : cases) {
      std::string t = c.text;
      EXPECT_EQ(RoGetWidthString16(c.w, t.data()), c.bytes) << c.text.size() << " bytes in " << c.w;
    }
    EXPECT_EQ(RoGetWidthString16(100, nullptr), 0);
  });
}

// ---- The date line -----------------------------------------------------------------------

TEST_F(RoDrawTest, DateLinesInTheConsolesTimeZone) {
  const long kSeconds = 1072902600;  // 2003-12-31 20:30:00 universal time
  struct Case {
    const char* what;
    int zone;
    bool summer;
    char full;
    const char* text;
  };
  // The full form has a four-digit year and pads the hour to two places with a blank, hence the
  // two blanks before 5:30; the short form has two digits of the year and no time. Summer time
  // adds an hour: 20:30 less five hours plus one is 16:30.
  const Case cases[] = {
      {"Japan, full", 540, false, 1, "2004/1/1  5:30"},
      {"Japan, date only", 540, false, 0, "04/1/1"},
      {"universal time", 0, false, 1, "2003/12/31 20:30"},
      {"universal time, date only", 0, false, 0, "03/12/31"},
      {"five hours behind in summer time", -300, true, 1, "2003/12/31 16:30"},
  };
  // The settings are shared by the whole program, so they are kept here and put back after the
  // zones have been tried.
  const console::scf::Settings saved = console::scf::settings();
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      console::scf::Settings s = saved;
      s.timezoneMinutes = c.zone;
      s.summerTime = c.summer;
      console::scf::configure(s);
      const Glyphs g = glyphsOf(frame([&] { RoDrawTime(10, 20, kSeconds, kTint, c.full); }));
      EXPECT_EQ(g.text, c.text);
      EXPECT_TRUE(g.tinted);
      ASSERT_FALSE(g.xs.empty());
      EXPECT_EQ(g.xs[0], 10);
    }
    // Put back before the next check, which expects 5 o'clock on the first of January and so
    // relies on the saved settings being nine hours ahead of universal time.
    console::scf::configure(saved);
    const kvTm* t = RoLocalTime(kSeconds);
    EXPECT_EQ(t->year, 104) << "counted from 1900";
    EXPECT_EQ(t->mon, 0);
    EXPECT_EQ(t->mday, 1);
    EXPECT_EQ(t->hour, 5);
  });
  // A failed assertion in the loop leaves the body before the settings are restored there, so they
  // are restored here once more.
  console::scf::configure(saved);
}

// ---- The status line of a search result --------------------------------------------------

TzWCaReplyInfo replyInfo(u32 defs, u16 status, u16 job0, u16 lv0, u16 job1, u16 lv1, u16 race, u16 home, u8 rank) {
  // The record is zeroed first, so fields without a parameter do not hold chance values.
  TzWCaReplyInfo r{};
  r.defs = defs;
  r.status = status;
  r.job[0] = job0;
  r.level[0] = lv0;
  r.job[1] = job1;
  r.level[1] = lv1;
  r.race = race;
  r.home = home;
  r.rank = rank;
  return r;
}

// Jobs need bit 0x40 in defs and are hidden again by 0x4000 in status. The job number is its own
// shape number, home is added to 22, and races 1, 3 and 8 show shapes 16, 17 and 20. A digit d is
// shape 25 + d, so level 75 gives 32 and 30.
TEST_F(RoDrawTest, StatusLines) {
  struct At {
    int shape, x, y;
    bool operator==(const At&) const = default;
  };
  struct Case {
    const char* what;
    TzWCaReplyInfo info;
    std::vector<At> drawn;  // relative to (100, 50)
    int rank_after;
  };
  // Digits are shapes 25..34.
  const Case cases[] = {
      {"jobs not shown: the plate only", replyInfo(0, 0, 3, 7, 0, 0, 3, 1, 5), {{0, 0, 0}}, 5},
      {"anonymous: the plate only", replyInfo(0x40, 0x4000, 3, 7, 0, 0, 3, 1, 5), {{0, 0, 0}}, 5},
      {"level 7 shows 0 and 7; rank 0 shows 1 and becomes 1", replyInfo(0x40, 0, 3, 7, 0, 0, 3, 1, 0),
       {{0, 0, 0}, {3, 4, 1}, {25, 27, 1}, {32, 34, 1}, {17, 85, 1}, {21, 108, 1}, {23, 110, -1}, {26, 130, 3}},
       1},
      {"a support job, two-digit rank", replyInfo(0x40, 0, 5, 75, 9, 37, 8, 2, 58),
       {{0, 0, 0}, {5, 4, 1}, {32, 27, 1}, {30, 34, 1}, {9, 45, 1}, {28, 68, 1}, {32, 75, 1}, {20, 85, 1},
        {21, 108, 1}, {24, 110, -1}, {30, 124, 3}, {33, 130, 3}},
       58},
      {"race 0 has no icon; level 100 shows 0 0; rank 100 its last digit", replyInfo(0x40, 0, 1, 100, 0, 0, 0, 0, 100),
       {{0, 0, 0}, {1, 4, 1}, {25, 27, 1}, {25, 34, 1}, {21, 108, 1}, {22, 110, -1}, {25, 130, 3}},
       100},
      {"race 9 has no icon; rank 123 shows 2 3", replyInfo(0x40, 0, 1, 1, 0, 0, 9, 0, 123),
       {{0, 0, 0}, {1, 4, 1}, {25, 27, 1}, {26, 34, 1}, {21, 108, 1}, {22, 110, -1}, {27, 124, 3}, {28, 130, 3}},
       123},
      {"shapes the file lacks are left out", replyInfo(0x40, 0, 200, 12, 0, 0, 1, 30, 9),
       {{0, 0, 0}, {26, 27, 1}, {27, 34, 1}, {16, 85, 1}, {21, 108, 1}, {34, 130, 3}},
       9},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // A copy, because RoDrawStatus writes into the record it draws: a rank of 0 is changed to 1
      // there, and this is checked after the call.
      TzWCaReplyInfo info = c.info;
      int ret = 0;
      std::vector<At> drawn;
      for (const Put& p : puts(frame([&] { ret = RoDrawStatus(100, 50, &info); }))) {
        EXPECT_EQ(p.mark, kStatusMark);
        EXPECT_EQ(p.rgba, kNeutralColour);
        drawn.push_back({p.shape, p.x - 100, p.y - 50});
      }
      // The lists are compared in order, so a change in the drawing order fails too. The plate has
      // to come first, as later draws lie over it.
      EXPECT_EQ(drawn, c.drawn);
      EXPECT_EQ(ret, 100);
      EXPECT_EQ(info.rank, c.rank_after);
    }
  });
}

TEST_F(RoDrawTest, StatusLineWithoutItsShapesDrawsNothing) {
  runRo(
      [&] {
        ASSERT_EQ(g_shape[3], nullptr);
        // Rank 0 is chosen on purpose here: had the function gone on to the rank, the record would
        // now hold 1.
        TzWCaReplyInfo info = replyInfo(0x40, 0, 3, 7, 0, 0, 3, 1, 0);
        int ret = 0;
        EXPECT_TRUE(frame([&] { ret = RoDrawStatus(100, 50, &info); }).empty());
        EXPECT_EQ(ret, 100);
        EXPECT_EQ(info.rank, 0) << "returns before touching the record";
      },
      false);
}

// ---- Gauges ------------------------------------------------------------------------------

// A gauge draw relative to (100, 50): shape, x, y, width in 1/16 pixel, colour, blended.
struct Fill {
  int shape, x, y;
  s32 w16;
  u32 rgba;
  bool blended;
};
void expectFills(const std::vector<DrawnQuad>& draws, const std::vector<Fill>& want) {
  const std::vector<Put> got = puts(draws);
  // Has to stop the comparison, since the loop below indexes both lists by the expected length.
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].mark, kPartsMark);
    EXPECT_EQ(got[i].shape, want[i].shape);
    EXPECT_EQ(got[i].x - 100, want[i].x);
    EXPECT_EQ(got[i].y - 50, want[i].y);
    // A part of a fill has its width scaled by a fraction, so a difference of a sixteenth of a
    // pixel from rounding is let through.
    EXPECT_NEAR(got[i].w16, want[i].w16, 1);
    EXPECT_EQ(got[i].rgba, want[i].rgba);
    EXPECT_EQ(got[i].blended, want[i].blended);
    if (want[i].blended) {
      EXPECT_EQ(got[i].alpha, 40u);
    }
  }
}
// The top byte is the alpha. Both colours have the same low alpha of 0x30; the dimmed one is
// darker as well, while the translucent one keeps the neutral colour.
constexpr u32 kDimmed = 0x30505050u, kTranslucent = 0x30808080u;

// The fill starts 4 right and 1 down of the base and is drawn before it. With 0.3 and 0.8 the
// first part is 240 wide, 30% of 800; the second starts at 4 + 15 = 19 and covers the difference,
// 400. The base is dimmed when the first fraction is 0, tested before rounding, so 0.004 draws no
// fill and yet leaves the base bright.
TEST_F(RoDrawTest, Gauges) {
  struct Case {
    const char* what;
    float p1, p2;
    std::vector<Fill> drawn;
  };
  // The fill (shape 97) is 50 pixels wide (800 in 1/16), the base (38) 60.
  const Case cases[] = {
      {"above 1 counts as 0: empty, base dimmed", 1.2f, 0.0f, {{38, 0, 0, 960, kDimmed, false}}},
      {"0.004 rounds to 0%: no fill, base not dimmed", 0.004f, 0.0f, {{38, 0, 0, 960, kNeutralColour, false}}},
      {"empty", 0.0f, 0.0f, {{38, 0, 0, 960, kDimmed, false}}},
      {"full", 1.0f, 0.0f, {{97, 4, 1, 800, kNeutralColour, true}, {38, 0, 0, 960, kNeutralColour, false}}},
      {"half", 0.5f, 0.0f, {{97, 4, 1, 400, kNeutralColour, true}, {38, 0, 0, 960, kNeutralColour, false}}},
      {"a second part, translucent", 0.3f, 0.8f,
       {{97, 4, 1, 240, kNeutralColour, true}, {97, 19, 1, 400, kTranslucent, false},
        {38, 0, 0, 960, kNeutralColour, false}}},
      {"a second fraction above 1 counts as 0", 1.0f, 1.5f,
       {{97, 4, 1, 800, kNeutralColour, true}, {38, 0, 0, 960, kNeutralColour, false}}},
      {"a negative first fraction counts as 0", -0.1f, 0.5f,
       {{97, 4, 1, 400, kTranslucent, false}, {38, 0, 0, 960, kDimmed, false}}},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      expectFills(frame([&] { RoDrawBar(100, 50, part(97), part(38), c.p1, c.p2); }), c.drawn);
    }
    SCOPED_TRACE("the HP gauge and its half form");
    expectFills(frame([&] { RoDrawHPBar(100, 50, 0.6f, 0); }),
                {{97, 4, 1, 480, kNeutralColour, true}, {38, 0, 0, 960, kNeutralColour, false}});
    // The half form draws 0.6 as a second part over an empty first one, which is why the fill is
    // translucent and the base dimmed.
    expectFills(frame([&] { RoDrawHPBar(100, 50, 0.6f, 1); }),
                {{97, 4, 1, 480, kTranslucent, false}, {38, 0, 0, 960, kDimmed, false}});
    // Without a base only the fill.
    expectFills(frame([&] { RoDrawBar(100, 50, part(97), nullptr, 0.5f, 0.0f); }),
                {{97, 4, 1, 400, kNeutralColour, true}});
  });
}

// The smaller of the true and the shown value is drawn solid and the gap to the larger
// translucent. The picture uses the shown value from before the step: for 50 and 70 the gap starts
// at 4 + 25 = 29 and is 20% wide, and afterwards the value falls by 15% of 20, to 67.
TEST_F(RoDrawTest, FollowingGauges) {
  struct Case {
    const char* what;
    u8 truth, cur;
    std::vector<Fill> drawn;
    u8 after;
  };
  const Case cases[] = {
      {"equal", 50, 50, {{97, 4, 1, 400, kNeutralColour, true}, {38, 0, 0, 960, kNeutralColour, false}}, 50},
      {"falling: the lost part translucent", 50, 70,
       {{97, 4, 1, 400, kNeutralColour, true}, {97, 29, 1, 160, kTranslucent, false},
        {38, 0, 0, 960, kNeutralColour, false}},
       67},
      {"rising from 0: the gained part translucent", 100, 0,
       {{97, 4, 1, 800, kTranslucent, false}, {38, 0, 0, 960, kDimmed, false}}, 15},
      {"a step that truncates to 0 snaps", 0, 3, {{97, 4, 1, 24, kTranslucent, false}, {38, 0, 0, 960, kDimmed, false}},
       0},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      u8 cur = c.cur;
      expectFills(frame([&] { RoDrawBar2(100, 50, part(97), part(38), c.truth, &cur); }), c.drawn);
      EXPECT_EQ(cur, c.after);
    }

    // 15% of the gap a frame, worked by hand, then the snap and no more change.
    const std::vector<int> want = {15, 27, 37, 46, 54, 60, 66, 71, 75, 78, 81, 83, 85, 87, 88, 89,
                                   90, 91, 92, 93, 94, 100, 100};
    std::vector<int> got;
    u8 cur = 0;
    frame([&] {
      // The value moves one step per call, not per frame, so the whole run fits into one frame. A
      // gauge drawn twice for one picture would move twice as fast.
      for (std::size_t i = 0; i < want.size(); ++i) {
        RoDrawHPBar2(100, 50, 100, &cur);
        got.push_back(cur);
      }
    });
    // The step is cut to a whole number: from 15 the gap is 85, 15% is 12.75, and 12 are added. At
    // 94 the gap of 6 gives 0.9, which would add nothing for ever, so the value goes straight to
    // 100.
    EXPECT_EQ(got, want);

    // The MP gauge's shapes.
    cur = 40;
    const std::vector<Put> mp = puts(frame([&] { RoDrawMPBar2(100, 50, 40, &cur); }));
    ASSERT_EQ(mp.size(), 2u);
    EXPECT_EQ(mp[0].shape, 98);
    EXPECT_NEAR(mp[0].w16, 256, 1);  // 40% of 40 pixels
    EXPECT_EQ(mp[1].shape, 39);
  });
}

// ---- The title line's item count ---------------------------------------------------------

TEST_F(RoDrawTest, ItemCountInTheTitleLine) {
  // Digits advance by 5 and are placed from the right, so "99" ends at 109 in language 2 and at
  // 104 in language 1. The glyphs are listed in drawing order, which makes the 12 read as 21.
  struct Case {
    int language;
    const char* text;
    std::vector<int> xs, ys;
  };
  // The title window's rectangle is (10, 20) - (110, 120); "/", then "12" and "99" right to left.
  const Case cases[] = {
      {2, "/2199", {88, 86, 81, 104, 99}, {28, 24, 24, 104, 104}},
      {1, "/2199", {82, 75, 70, 99, 94}, {28, 24, 24, 104, 104}},
      {3, "", {}, {}},
  };
  runRo([&] {
    CDuTitle title;
    CDuTitle* saved = g_pDuTitle;
    g_pDuTitle = &title;
    {
      uitest::MenuRow row{"menu    titlewin", DuPrimitiveOf(&g_pDuTitle), 0, 0x01, 1, 0, 0, {}, true};
      uitest::MenuFixture f({row});
      // The title object exists at this point but its window has not been created, so the pointer
      // alone is not enough for the count to be drawn.
      EXPECT_TRUE(frame([&] { RoDrawItemStack(12, 99); }).empty()) << "not open";
      CDuMenuCtrlData* m = g_DuMenuMng.CreateDrawMenu("menu    titlewin", 1, 0);
      ASSERT_NE(m, nullptr);
      DURECT r;
      m->GetWindowLocate(r);
      // The expected positions are worked out from this rectangle. If the fixture's layout
      // changes, the test stops here and not at a row of wrong coordinates.
      ASSERT_EQ((std::array{r.left, r.top, r.right, r.bottom}), (std::array{10, 20, 110, 120}));
      for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        uitest::drawLanguage() = c.language;
        const Glyphs g = glyphsOf(frame([&] { RoDrawItemStack(12, 99); }));
        EXPECT_EQ(g.text, c.text);
        EXPECT_EQ(g.xs, c.xs);
        EXPECT_EQ(g.ys, c.ys);
        EXPECT_FALSE(g.tinted);
      }
      // The language is kept outside this test, so it is set back from 3, for which no count is
      // drawn.
      uitest::drawLanguage() = 1;
    }
    // The inner block has ended, so the window table that refers to g_pDuTitle is gone before the
    // pointer is cleared.
    g_pDuTitle = nullptr;
    EXPECT_TRUE(frame([&] { RoDrawItemStack(12, 99); }).empty()) << "no title window";
    g_pDuTitle = saved;
  });
}

// ---- The screen read-back ----------------------------------------------------------------

TEST_F(RoDrawTest, ScreenBlocksReadBack) {
  runRo([&] {
    constexpr int kX = 5, kY = 7, kW = 4, kH = 3;
    u32 want[kW * kH];
    for (int j = 0; j < kH; ++j)
      for (int i = 0; i < kW; ++i) {
        // The column goes into the top byte and the row into the lower ones, so each of the twelve
        // pixels differs and swapped axes or a wrong line length would show.
        want[j * kW + i] = 0x01000000u * static_cast<u32>(i + 1) + 0x10203u * static_cast<u32>(j + 7) + 0x55;
        gs.memory().writePixel(0, gfxtest::kFrame1, uitest::kScreenW / 64, kX + i, kY + j, want[j * kW + i]);
      }
    // Room for the twelve pixels of 4 bytes and four words behind them, which keep their fill
    // pattern unless the read-back runs past its block.
    auto* mem = static_cast<unsigned int*>(QeGetMem(4 * (kW * kH + 4), MEM_WORK, nullptr));
    ASSERT_NE(mem, nullptr);
    std::fill(mem, mem + kW * kH + 4, 0xDEADBEEFu);

    // A block without width or height is refused with 0 before memory is touched; 1 stands for a
    // read that was started.
    EXPECT_EQ(RoCaptureBlock(kX, kY, 0, kH, mem), 0);
    EXPECT_EQ(RoCaptureBlock(kX, kY, kW, 0, mem), 0);
    EXPECT_EQ(mem[0], 0xDEADBEEFu) << "nothing read";

    EXPECT_EQ(RoCaptureBlock(kX, kY, kW, kH, mem), 1);
    EXPECT_EQ(std::vector<u32>(mem, mem + kW * kH), std::vector<u32>(want, want + kW * kH));
    EXPECT_EQ(mem[kW * kH], 0xDEADBEEFu) << "no more than w x h words";
    EXPECT_EQ(gfxtest::warnings(), "");

    // A transfer that does not finish in time is reported and the DMA reset; still 1.
    std::fill(mem, mem + kW * kH, 0u);
    dmac.stallPaths(0x123, 1);
    EXPECT_EQ(RoCaptureBlock(kX, kY, kW, kH, mem), 1);
    EXPECT_NE(gfxtest::warnings().find("DmaTimeOut[123:roCommon:"), std::string::npos) << gfxtest::warnings();
    EXPECT_EQ(mem[0], want[0]);
    QeFreeMem(mem);
  });
}

// ---- The projection ----------------------------------------------------------------------

TEST_F(RoDrawTest, WorldPositionsToTheScreen) {
  struct Case {
    const char* what;
    float screen_row2_w, screen_row3[4];
    float pos[4];
    s16 draw_w, draw_h;
    short x, y;
  };
  // The camera doubles x, y and z; the screen moves to the GS's centre (2048, 2048), with w
  // 1 or w = z. Half the draw area less 32 (x) and 16 (y) is the screen's origin.
  const Case cases[] = {
      {"camera first, then the screen", 0.0f, {2048, 2048, 0, 1}, {10, -5, 3, 1}, 640, 448, 2068 - 1728 + 32,
       2038 - 1824 + 16},
      {"perspective divides by w", 1.0f, {4096, 4096, 0, 0}, {10, -5, 1, 1}, 640, 448, 2058 - 1728 + 32,
       2043 - 1824 + 16},
      {"odd draw sizes: halves rounded towards zero", 0.0f, {2048, 2048, 0, 1}, {10, -5, 3, 1}, 641, 449,
       2068 - 1728 + 32, 2038 - 1824 + 16},
  };
  runRo([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      qedb.camera.Unit();
      // The doubling makes the order of the two matrices visible: with the screen applied first,
      // its 2048 would be doubled as well.
      qedb.camera.mat[0][0] = qedb.camera.mat[1][1] = qedb.camera.mat[2][2] = 2.0f;
      qedb.screen.Unit();
      qedb.screen.mat[2][3] = c.screen_row2_w;
      // Traced for the second case: the camera turns (10, -5, 1) into (20, -10, 2), the last row
      // adds 4096 to x and y, and w takes z, which is 2. Dividing gives 2058 and 2043, and on a
      // 640 x 448 area 362 and 235.
      for (int k = 0; k < 4; ++k) qedb.screen.mat[3][k] = c.screen_row3[k];
      // An area of 641 has the same half as one of 640, since 320.5 is cut to 320. The third case
      // therefore expects the numbers of the first.
      qedb.draw_width = c.draw_w;
      qedb.draw_height = c.draw_h;
      float pos[4] = {c.pos[0], c.pos[1], c.pos[2], c.pos[3]};
      short x = 0, y = 0;
      ConvPos3Dto2D(pos, &x, &y);
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
  });
}

}  // namespace
