// What the lobby's screens draw, as pictures of the display buffer (golden/), over plain test
// shapes: each shape a rectangle of its own colour, so a picture shows which shape went where
// (and the glyphs' colours name them, so that the decoded draws spell the texts); and one table
// of the edges of the character list, the glyph text, the year notice, the help line's ticker
// and the patch start.
#include <gtest/gtest.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "main/core/app.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/core/pad.h"
#include "main/files/file_manager.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/sys/kv_services.h"
#include "main/ui/keys.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/lobby/char_info.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby_local.h"
#include "main/windows/lobby/lobby_menu.h"
#include "main/windows/lobby/patch.h"
#include "main/windows/lobby/select_menu.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tests/main/windows/lobby/lobby_fixture.h"
#include "tools/datapack/string_page.h"

namespace lobby_draw_test {
namespace {

constexpr char kLobbyShapes[] = "menu    lobbyps2";
constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kFiller = 0x80303030u;
constexpr u32 kBarColour = 0x8040A060u;  // shape 77 (R in the low byte)
constexpr int kBarW = 128, kBarH = 16;

constexpr char kFrames[] = "menu    frames  ";
// The lobby menu's item pictures 126..132 (available, not available in turn; leave has one),
// the expansion's mark 141 and the year notice's digits 142..151, comma 152 and dash 153.
constexpr u32 kItemColour[7] = {0x80A04040u, 0x80502020u, 0x8040A040u, 0x80205020u,
                                0x804040A0u, 0x80202050u, 0x80A0A040u};
constexpr u32 kMarkColour = 0x80A040A0u, kDigitColour = 0x8040A0A0u;

// The glyphs of DrawScriptString (12-21 digits, 22-47 capitals, 48-73 small letters) and, when
// asked for, the year notice's pictures (142-151 digits, 152 comma, 153 dash): each a block whose
// red byte is its number, so that a decoded draw tells which it was; odd and even numbers differ
// in green and blue, and heights run from 6 to 10 pixels, so that the picture shows them apart.
constexpr u32 kCodedEven = 0x8060A000u, kCodedOdd = 0x80A06000u;
constexpr u32 codedColour(int n) { return (n % 2 ? kCodedOdd : kCodedEven) | static_cast<u32>(n); }
// Capitals are 7 pixels wide, small letters 5, digits 6.
constexpr int glyphWidth(int n) { return n >= 22 && n <= 47 ? 7 : n >= 48 && n <= 73 ? 5 : 6; }
constexpr int glyphHeight(int n) { return 6 + n % 5; }
constexpr u32 kPanelColour = 0x80402818u, kTitleColour = 0x80C08040u;
constexpr int kPanelW = 96, kPanelH = 128;
constexpr int kTitleW = 320, kTitleH = 240;

// "menu    lobbyps2" with the title picture (2), the creation panel (11) and its glyphs, the bar
// (shape 77, 128 x 16), the menu's pictures and small fillers. The year's digits are one picture
// unless `codedYear` (then any year but its lead draws alike).
datapack::YshFile lobbyShapes(bool codedYear = false) {
  std::vector<uitest::PlainShape> shapes(160, {4, 4, kFiller});
  shapes[2] = {kTitleW, kTitleH, kTitleColour};
  shapes[11] = {kPanelW, kPanelH, kPanelColour};
  for (int n = 12; n <= 73; ++n) shapes[static_cast<std::size_t>(n)] = {glyphWidth(n), glyphHeight(n), codedColour(n)};
  shapes[77] = {kBarW, kBarH, kBarColour};
  for (int i = 0; i < 7; ++i) shapes[126 + i] = {60, 14, kItemColour[i]};
  shapes[141] = {24, 24, kMarkColour};
  for (int d = 0; d < 10; ++d) shapes[142 + d] = {6, 10, codedYear ? codedColour(142 + d) : kDigitColour};
  shapes[152] = {3, 3, codedYear ? codedColour(152) : kDigitColour};
  shapes[153] = {6, 2, codedYear ? codedColour(153) : kDigitColour};
  return uitest::plainShapes(kLobbyShapes, shapes);
}

// The character a coded shape stands for; 0 for any other draw.
char codedChar(const uitest::DrawnQuad& d) {
  const int n = static_cast<int>(d.rgba & 0xFF);
  if ((d.rgba & 0xFFFFFF00u) != (codedColour(n) & 0xFFFFFF00u)) return 0;
  if (n >= 12 && n <= 21) return static_cast<char>('0' + n - 12);
  if (n >= 22 && n <= 47) return static_cast<char>('A' + n - 22);
  if (n >= 48 && n <= 73) return static_cast<char>('a' + n - 48);
  if (n >= 142 && n <= 151) return static_cast<char>('0' + n - 142);
  if (n == 152) return ',';
  if (n == 153) return '-';
  return 0;
}

// The text the coded shapes spell on the row whose top is y, from x0 up to x1, laid out as the
// drawing lays it out: each shape at its place, a space for each `gap` pixels left between them,
// "?" where a shape does not start where the text before it ends.
std::string spelled(const std::vector<uitest::DrawnQuad>& draws, int x0, int x1, int y, int gap) {
  std::vector<uitest::DrawnQuad> row;
  for (const uitest::DrawnQuad& d : draws)
    if (codedChar(d) && d.y == y && d.x >= x0 && d.x < x1) row.push_back(d);
  std::stable_sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.x < b.x; });
  std::string s;
  int x = x0;
  for (const uitest::DrawnQuad& d : row) {
    while (x + gap <= d.x) {
      s += ' ';
      x += gap;
    }
    if (x != d.x) s += '?';
    s += codedChar(d);
    x = d.x + d.w;
  }
  return s;
}

// String pages built from sources for as long as the object lives.
struct Pages {
  std::vector<int> loaded;
  Pages(std::initializer_list<std::pair<int, const char*>> pages) {
    for (const auto& [page, source] : pages) {
      std::vector<std::uint8_t> bytes;
      std::string error;
      EXPECT_TRUE(datapack::buildStringPage(source, &bytes, &error)) << error;
      EXPECT_EQ(StringPageLoadImage(page, bytes.data(), static_cast<u32>(bytes.size())), 1) << page;
      loaded.push_back(page);
    }
  }
  ~Pages() {
    for (int page : loaded) StringPageDestroy(page);
  }
};

// Puts a window object in its global for as long as this lives, then the one before.
template <class T>
struct Installed {
  T*& global;
  T* const saved;
  Installed(T*& g, T* window) : global(g), saved(g) { g = window; }
  ~Installed() { global = saved; }
};

// A layout of the test's own: the frame at (x, y), w x h, with `buttons` generated buttons.
datapack::MenuLayout frameLayout(const char* id, int buttons, short x, short y, short w, short h) {
  datapack::MenuLayout l = uitest::columnLayout(id, buttons);
  l.frame.x = x;
  l.frame.y = y;
  l.frame.w = w;
  l.frame.h = h;
  return l;
}

class LobbyDrawTest : public uitest::DrawTest {
 protected:
  ~LobbyDrawTest() override {
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }
  // The font, the window frames and the lobby's shapes loaded, the frames and parts found.
  void withWindows(const std::function<void()>& body, bool codedYear = false) {
    uitest::drawLanguage() = 2;
    run({uitest::menuFontFile(), uitest::frameShapes(kFrames), lobbyShapes(codedYear)}, [&] {
      RoCommonInit();
      g_DuMenuMng.m_FrameShape = shapeFile(kFrames);
      ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
      ObGraInitShape();
      body();
    });
  }
  // Frames of both passes until the window has opened, then one more on a cleared screen.
  std::vector<uitest::DrawnQuad> settle(uitest::MenuFixture& menus) {
    for (int i = 0; i < 30; ++i) frame([&] { menus.frame(); });
    clear(0);
    return frame([&] { menus.frame(); });
  }
};

// The net bar half way: the shape at its own width from the bar's left edge, nothing past it.
TEST_F(LobbyDrawTest, TheNetBarAtHalf) {
  run({lobbyShapes()}, [&] {
    constexpr int kLeft = 200, kTop = 300;
    frame([&] { eflocal::drawBar(kLeft, kTop, 0.5f, 1.0f, kNeutral); });
    const u32 bar = kBarColour & 0xFFFFFF;
    EXPECT_EQ(pixel(kLeft, kTop + kBarH / 2), bar) << "the left edge stays";
    EXPECT_EQ(pixel(kLeft + kBarW - 1, kTop + kBarH / 2), bar);
    EXPECT_EQ(pixel(kLeft + kBarW, kTop + kBarH / 2), 0u) << "half of the full 256 pixels";
    EXPECT_EQ(pixel(kLeft - 1, kTop + kBarH / 2), 0u);
    uitest::expectGolden("net_bar_half.png", picture(kLeft - 8, kTop - 8, 2 * kBarW + 16, kBarH + 16));
  });
}

// The progress bars at their ends: nothing at 1 % or below (nor at 110 % or above, which the
// bars' own clamp to 100 % never hands over), the full 256 pixels at 100 %; the patch bar draws
// a value above 1.0 as 1.0 and its percentage as 100.
TEST_F(LobbyDrawTest, TheProgressBarsAtTheirEnds) {
  constexpr int kLeft = 100, kTop = 100;
  struct Case {
    float percent;
    int width;  // the bar's drawn width; 0: nothing drawn
  };
  const Case cases[] = {{0.0f, 0}, {0.01f, 0}, {0.0101f, 3}, {0.5f, 128}, {1.0f, 256}, {1.1f, 0}};
  run({lobbyShapes()}, [&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.percent);
      const std::vector<uitest::DrawnQuad> draws =
          frame([&] { eflocal::drawBar(kLeft, kTop, c.percent, 1.0f, kNeutral); });
      if (c.width == 0) {
        EXPECT_TRUE(draws.empty());
        continue;
      }
      ASSERT_EQ(draws.size(), 1u);
      EXPECT_EQ(draws[0].x, kLeft) << "the left edge stays";
      EXPECT_EQ(draws[0].w, c.width);
    }
  });
  withWindows([&] {
    CEfPatchSub2 bar;
    const Installed<CEfPatchSub2> installed(g_pEfPatchSub2, &bar);
    bar.m_percent = 1.5f;
    {
      uitest::MenuFixture menus({{kEfPatchBar1Id, DuPrimitiveOf(&g_pEfPatchSub2), 0x2, 0x1, 1, 0, 0,
                                  frameLayout(kEfPatchBar1Id, 0, kLeft, kTop, 256, 16)}});
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfPatchBar1Id, 1, 0), nullptr);
      const std::vector<uitest::DrawnQuad> draws = settle(menus);
      EXPECT_EQ(bar.m_percent, 1.0f);
      int bars = 0;
      for (const uitest::DrawnQuad& d : draws) {
        if (d.rgba != kBarColour) continue;
        ++bars;
        EXPECT_EQ(d.w, 256);
      }
      EXPECT_EQ(bars, 1);
      EXPECT_EQ(uitest::menuFontText(draws), "100%");
    }
  });
}

// The lobby menu with "delete" not available, the cursor on "play", the version under the items
// and the expansion's mark (on the console and registered for the account).
TEST_F(LobbyDrawTest, TheLobbyMenuWithOneItemUnavailable) {
  withWindows([&] {
    CEfLobbyMenu menu;
    menu.m_button[0] = menu.m_button[1] = menu.m_button[3] = 1;
    CEfLobbyMenu* const savedMenu = g_pEfLobbyMenu;
    VmFileManager* const savedFiles = g_vmFileManager;
    const u32 savedId = app.exist_expansion_id, savedDisk = app.exist_expansion_disk;
    g_pEfLobbyMenu = &menu;
    RoCodecHooks year;  // the year notice reads the clock without the debug offset
    year.is_debug = [](int) { return false; };
    year.debug_param = []() -> const char* { return ""; };
    RoCodecSetHooks(year);
    app.exist_expansion_id = app.exist_expansion_disk = 0x3;
    VmFileManager files(VM_FILESYSMODE_NUMBER, VM_DISKMODE_HOST);
    g_vmFileManager = &files;
    files.fileSystemInit("/data", 4);  // the version text is the manager's own
    ASSERT_NE(files.getVersionString(), nullptr);
    {
      std::optional<uitest::MenuFixture> menus;
      menus.emplace(std::vector<uitest::MenuRow>{
          {kEfLobbyMenuId, DuPrimitiveOf(&g_pEfLobbyMenu), 0x2, 0x1, 1, 0, 4, std::nullopt, true}});
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfLobbyMenuId, 1, 0), nullptr);
      const auto draws = settle(*menus);
      ASSERT_NE(g_DuMenuMng.IsDrawWindow(kEfLobbyMenuId), 0);
      ASSERT_NE(menu.m_pParentMCD, nullptr);
      EXPECT_FALSE(draws.empty());
      // The items' pictures, one a 16-pixel button from the window's top (20).
      EXPECT_NE(pixel(40, 27), kItemColour[0] & 0xFFFFFF) << "play under the cursor, tinted";
      EXPECT_EQ(pixel(40, 43), kItemColour[2] & 0xFFFFFF) << "create, available";
      EXPECT_EQ(pixel(40, 59), kItemColour[5] & 0xFFFFFF) << "delete, its not-available picture";
      EXPECT_EQ(pixel(40, 75), kItemColour[6] & 0xFFFFFF) << "leave";
      EXPECT_EQ(pixel(213, 273), kMarkColour & 0xFFFFFF) << "the mark";
      EXPECT_EQ(pixel(100, 324), kDigitColour & 0xFFFFFF) << "the year's digits";
      // The notice's lead (",  " before 2004, "- " after) follows the console's clock: its band
      // is blanked so that the picture does not.
      for (int y = 318; y < 332; ++y)
        for (int x = 80; x < 140; ++x) gs.memory().writePixel(1, kDisplayBlock, uitest::kScreenW / 64, x, y, 0);
      uitest::expectGolden("lobby_menu.png", picture(0, 0, uitest::kScreenW, uitest::kScreenH));
    }
    files.fileSystemUninit();
    RoCodecSetHooks({});
    g_vmFileManager = savedFiles;
    app.exist_expansion_id = savedId;
    app.exist_expansion_disk = savedDisk;
    g_pEfLobbyMenu = savedMenu;
  });
}

// The OK dialog with an error text wrapped to two lines inside its frame.
TEST_F(LobbyDrawTest, TheOkDialog) {
  withWindows([&] {
    CEfOkMenu dialog;
    CEfOkMenu* const saved = g_pEfOkMenu;
    g_pEfOkMenu = &dialog;
    {
      datapack::MenuLayout l = uitest::columnLayout(kEfOkMenuId, 1);
      l.frame.w = 240;
      l.frame.h = 80;
      l.buttons = datapack::buttonColumn(1, 88, 56, 16, 64, 16);
      uitest::MenuFixture menus({{kEfOkMenuId, DuPrimitiveOf(&g_pEfOkMenu), 0x2, 0x1, 1, 0, 0, l}});
      dialog.SetErrorString("Could not connect to the server. (3302)");
      dialog.Open(nullptr, nullptr);
      ASSERT_NE(g_DuMenuMng.GetMenuCtrlData(kEfOkMenuId), nullptr);
      settle(menus);
      ASSERT_NE(g_DuMenuMng.IsDrawWindow(kEfOkMenuId), 0);
      DURECT r;
      g_DuMenuMng.GetMenuCtrlData(kEfOkMenuId)->GetWindowLocate(r);
      EXPECT_EQ(r.right - r.left, 240);
      uitest::expectGolden("ok_dialog.png", picture(r.left - 8, r.top - 8, 256, 96));
    }
    g_pEfOkMenu = saved;
  });
}

// The world list on its second page: nine rows of "number:name" from the page's first entry,
// the row under the cursor in its own colour, nothing past the last entry.
TEST_F(LobbyDrawTest, TheWorldList) {
  withWindows([&] {
    auto list = std::make_unique<CEfYesNoMenu>();
    CEfYesNoMenu* const saved = g_pEfYesNoMenu;
    g_pEfYesNoMenu = list.get();
    list->m_mode = 2;
    list->m_totalworldcnt = 12;
    for (int i = 0; i < 12; ++i) {
      list->m_worldlist[i].no = 3 * i + 1;
      std::snprintf(list->m_worldlist[i].name, sizeof list->m_worldlist[i].name, "World%c", 'A' + i);
    }
    list->m_pageix = 4;  // entries 4..11: eight rows
    list->m_cursorix = 2;
    {
      datapack::MenuLayout l = uitest::columnLayout(kEfYesNoMenuId, 3);
      l.frame.x = 60;
      l.frame.y = 40;
      l.frame.w = 200;
      l.frame.h = 140;
      l.buttons = datapack::buttonColumn(3, 130, 116, 8, 64, 8);
      uitest::MenuFixture menus({{kEfYesNoMenuId, DuPrimitiveOf(&g_pEfYesNoMenu), 0x2, 0x1, 1, 0, 0, l}});
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfYesNoMenuId, 1, 0), nullptr);
      const std::vector<uitest::DrawnQuad> draws = settle(menus);
      ASSERT_NE(g_DuMenuMng.IsDrawWindow(kEfYesNoMenuId), 0);
      std::set<int> rows;
      for (const uitest::DrawnQuad& d : draws)
        if (d.v0 / 16 == uitest::kMenuFontMark) rows.insert(d.y);
      EXPECT_EQ(rows.size(), 8u) << "the entries from the page's first to the last";
      uitest::expectGolden("world_list.png", picture(52, 32, 216, 156));
    }
    g_pEfYesNoMenu = saved;
  });
}

// The help line with a text wider than the screen less 16 pixels: after the window has opened
// and the ticker's 30-frame pause, the ticker (the text behind four wide spaces) has moved left
// 2 pixels a frame, past its lead and the text's first letters.
TEST_F(LobbyDrawTest, TheHelpLineTicker) {
  withWindows([&] {
    std::vector<std::uint8_t> page;
    std::string error;
    ASSERT_TRUE(datapack::buildStringPage(
                    "99: Choose a character to play and enter the world it belongs to; "
                    "the others wait on the account until their turn comes, and a new one can be made "
                    "from the menu's second item.\n",
                    &page, &error))
        << error;
    ASSERT_EQ(StringPageLoadImage(8, page.data(), static_cast<u32>(page.size())), 1);
    struct Unload {
      ~Unload() { StringPageDestroy(8); }
    } unload;
    CEfPatchSub4 help;
    CEfPatchSub4* const saved = g_pEfPatchSub4;
    g_pEfPatchSub4 = &help;
    help.init();
    help.m_mode = 2;
    help.m_helpno = 12;  // the lobby menu's first item
    {
      datapack::MenuLayout l = uitest::columnLayout(kEfHelpLineId, 0);
      l.frame.x = 0;
      l.frame.y = 200;
      l.frame.h = 24;
      uitest::MenuFixture menus({{kEfHelpLineId, DuPrimitiveOf(&g_pEfPatchSub4), 0x2, 0x1, 1, 0, 0, l}});
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfHelpLineId, 1, 0), nullptr);
      for (int i = 0; i < 60; ++i) frame([&] { menus.frame(); });
      settle(menus);
      ASSERT_NE(g_DuMenuMng.IsDrawWindow(kEfHelpLineId), 0);
      EXPECT_GT(help.m_pos[12], 0) << "the ticker has moved";
      uitest::expectGolden("help_line_ticker.png", picture(0, 352, uitest::kScreenW, 32));
    }
    g_pEfPatchSub4 = saved;
  });
}

// The creation summary panel: the panel picture, the race's name above it, face, hair and size
// on the row below, and the seven ratings of the race and job in a column over the panel, all
// in the panel's glyphs.
TEST_F(LobbyDrawTest, TheCreationSummaryPanel) {
  run({lobbyShapes()}, [&] {
    Pages pages({{1, "5: F{str 0}\n6: H{str 0}\n7: S{str 0}\n8: Sm\n9: Md\n10: Lg\n11: Dk\n12: Fr\n"},
                 {6, "0: Vale\n1: Vale\n2: Stone\n3: Stone\n4: Reed\n5: Reed\n"}});
    // Race 4 with job 3 has the table's one rating of 10.
    const std::vector<uitest::DrawnQuad> draws = frame([&] { DrawCharMakeInfomation(4, 2, 1, 2, 3); });
    struct Row {
      int x, y;
      const char* text;
    };
    const Row rows[] = {
        {40, 184, "Reed"}, {30, 342, "F3"},   {80, 342, "HFr"},  {130, 342, "SLg"},  {84, 216, "   4"},
        {84, 232, "   7"}, {84, 248, "   5"}, {84, 264, "   8"}, {84, 280, "  10"}, {84, 296, "   6"},
        {84, 312, "   6"},
    };
    std::size_t glyphs = 0;
    for (const Row& r : rows) {
      // The three fields share their row, 50 pixels apart.
      EXPECT_EQ(spelled(draws, r.x, r.y == 342 ? r.x + 50 : uitest::kScreenW, r.y, 6), r.text) << r.x << "," << r.y;
      for (const char* p = r.text; *p; ++p) glyphs += *p != ' ';
    }
    std::size_t coded = 0, panels = 0;
    for (const uitest::DrawnQuad& d : draws) {
      coded += codedChar(d) != 0;
      if (d.rgba == kPanelColour) {
        ++panels;
        EXPECT_EQ(d.x, 56);
        EXPECT_EQ(d.y, 216);
      }
    }
    EXPECT_EQ(coded, glyphs) << "no glyph beside the texts";
    EXPECT_EQ(panels, 1u);
    uitest::expectGolden("creation_panel.png", picture(24, 176, 208, 184));
  });
}

// The title menu: the screen dimmed behind a window 30 pixels larger than it, the title picture
// at the frame's place scaled to the screen, no window frame; the framework draws the buttons.
TEST_F(LobbyDrawTest, TheTitleMenu) {
  withWindows([&] {
    CEfTopMenu menu;
    const Installed<CEfTopMenu> installed(g_pEfTopMenu, &menu);
    {
      datapack::MenuLayout l = frameLayout(kEfTopMenuId, 3, 64, 48, 512, 352);
      l.frame.shapes = {{0, 2, kLobbyShapes}};
      l.buttons = datapack::buttonColumn(3, 192, 260, 24, 128, 18);
      uitest::MenuFixture menus({{kEfTopMenuId, DuPrimitiveOf(&g_pEfTopMenu), 0x11002E, 0x8, 1, 0, 0, l}},
                                uitest::kPhaseLobby);
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfTopMenuId, 1, 0), nullptr);
      const std::vector<uitest::DrawnQuad> draws = settle(menus);
      ASSERT_NE(g_DuMenuMng.IsDrawWindow(kEfTopMenuId), 0);
      // The manager's screen is not 640 wide: the picture is scaled by width / 1024 and
      // height / 768.
      const int w = eflocal::screenWidth(), h = eflocal::screenHeight();
      ASSERT_NE(w, 640);
      ASSERT_FALSE(draws.empty());
      EXPECT_EQ(draws.front().x, -15);
      EXPECT_EQ(draws.front().y, -15);
      EXPECT_EQ(draws.front().w, w + 30);
      EXPECT_EQ(draws.front().h, h + 30);
      const uitest::DrawnQuad& title = draws.back();
      for (std::size_t i = 0; i + 1 < draws.size(); ++i)
        EXPECT_EQ(draws[i].rgba >> 24, 0x50u) << "the backdrop, dimmed: " << i;
      EXPECT_EQ(title.rgba, (kTitleColour & 0xFFFFFF) | 0xF0000000u);
      EXPECT_EQ(title.x, 64);
      EXPECT_EQ(title.y, 48);
      EXPECT_EQ(title.w, kTitleW * w / 1024);
      EXPECT_EQ(title.h, kTitleH * h / 768);
      uitest::expectGolden("title_menu.png", picture(0, 0, w + 32, h));
    }
  });
}

// The pages no flow of the lobby opens, each drawn alone in a frame of its own with texts of
// ours: the warning (its page text and the caller's line below it), the terms, the version-up
// notice's four lines and the second progress bar with its caption, the remaining time and the
// percentage.
TEST_F(LobbyDrawTest, ThePagesNoFlowOpens) {
  withWindows([&] {
    Pages pages({{8,
                  "93 args=1: About {num $1} minutes left\n"
                  "151: The data on this disk is old.\n"
                  "158: Play fair, be kind to others, and keep your password to yourself.\n"
                  "185: A new version is out.\n186: It brings new places\n187: and mends old faults.\n"
                  "188: Update now?\n"}});
    CEfWarnMenu warn;
    CEfLicenceMenu terms;
    CEfVerUpMenu verUp;
    CEfPatchSub3 bar;
    const Installed<CEfWarnMenu> installedWarn(g_pEfWarnMenu, &warn);
    const Installed<CEfLicenceMenu> installedTerms(g_pEfLicenceMenu, &terms);
    const Installed<CEfVerUpMenu> installedVerUp(g_pEfVerUpMenu, &verUp);
    const Installed<CEfPatchSub3> installedBar(g_pEfPatchSub3, &bar);
    std::snprintf(warn.m_string, sizeof warn.m_string, "Slot A");
    bar.m_percent = 0.75f;
    bar.m_time = 5;
    std::snprintf(bar.m_str, sizeof bar.m_str, "Downloading");
    struct Page {
      const char* id;
      DuPrimitiveRef window;
      int buttons;
      short w, h;            // the frame's size
      const char* menuText;  // what the menu font spells (the captions and the percentage)
      const char* golden;
    };
    const Page rows[] = {
        {kEfWarnMenuId, DuPrimitiveOf(&g_pEfWarnMenu), 1, 320, 120, "", "page_warning.png"},
        {kEfLicenceMenuId, DuPrimitiveOf(&g_pEfLicenceMenu), 2, 320, 120, "", "page_terms.png"},
        {kEfVerUpMenuId, DuPrimitiveOf(&g_pEfVerUpMenu), 2, 320, 120, "", "page_version_up.png"},
        {kEfPatchBar2Id, DuPrimitiveOf(&g_pEfPatchSub3), 0, 256, 16, "Downloading75%", "page_patch_bar.png"},
    };
    for (const Page& p : rows) {
      SCOPED_TRACE(p.id);
      datapack::MenuLayout l = frameLayout(p.id, 0, 96, 120, p.w, p.h);
      l.buttons = datapack::buttonColumn(p.buttons, 96, 92, 20, 128, 18);
      uitest::MenuFixture menus({{p.id, p.window, 0x2, 0x1, 1, 0, 0, l}});
      clear(0);
      ASSERT_NE(g_DuMenuMng.CreateDrawMenu(p.id, 1, 0), nullptr);
      const std::vector<uitest::DrawnQuad> draws = settle(menus);
      ASSERT_NE(g_DuMenuMng.IsDrawWindow(p.id), 0);
      EXPECT_EQ(uitest::menuFontText(draws), p.menuText);
      uitest::expectGolden(p.golden, picture(0, 0, uitest::kScreenW, uitest::kScreenH));
    }
  });
}

// ---- The edges of the character list, the glyph text, the year notice, the help line's
// ticker and the patch start ------------------------------------------------------------------

// The lobby client's list and what EfLoadCharInfo makes of it.
struct ListEdge {
  std::vector<boottest::ScriptNt::Character> slots;
  int n;                          // the answer: slots of status 1 or 2
  std::vector<int> bindnos;       // the entries made, packed to the front
  std::vector<int> disabled;      // their disablef
  std::vector<int> levels;        // their lv
  int totalContents, usedContents;
  std::array<int, 4> buttons;     // the lobby menu's item flags
};
// DrawScriptString: the glyph numbers drawn and where, from the text's x.
struct GlyphEdge {
  const char* text;
  std::vector<int> glyphs, xs;
};
// The lobby menu's year notice for a year of the console's clock, with or without the
// main-menu key held.
struct YearEdge {
  int year;
  bool held;
  const char* notice;
};
// The help line with a text `slack` pixels narrower than the screen: centred, or a ticker once
// it is wider than the screen less 16.
struct TickerEdge {
  int slack;
  bool ticker;
};
// The patch start on a system language, with expansions the account has and the console lacks.
struct PatchEdge {
  LANGUAGE lang;
  u32 missing;
  int question;      // the yes/no dialog's message
  int clientCode;    // after "no"
  int notices207;
};
using Edge = std::variant<ListEdge, GlyphEdge, YearEdge, TickerEdge, PatchEdge>;

boottest::ScriptNt::Character slot(const char* name, int status, int level = 1) {
  boottest::ScriptNt::Character c;
  c.name = name;
  c.world = "Sample";
  c.status = status;
  c.level = level;
  return c;
}
std::vector<int> upTo(int count) {
  std::vector<int> v;
  for (int i = 0; i < count; ++i) v.push_back(i);
  return v;
}
std::vector<boottest::ScriptNt::Character> named(int count) {
  std::vector<boottest::ScriptNt::Character> v;
  for (int i = 0; i < count; ++i) v.push_back(slot(("C" + std::to_string(i)).c_str(), 1));
  return v;
}

class LobbyEdgeTest : public LobbyDrawTest {
 protected:
  void checkList(const ListEdge& e) {
    const NtSysHooks savedHooks = ntGetHooks();
    NT_SYS* const savedNt = g_pNtSys;
    CEfSelectMenu* const savedSelect = g_pEfSelectMenu;
    CEfLobbyMenu* const savedMenu = g_pEfLobbyMenu;
    {
      boottest::ScriptNt nt;
      nt.characters = e.slots;
      g_pNtSys = &NtSys;
      auto select = std::make_unique<CEfSelectMenu>();
      CEfLobbyMenu menu;
      g_pEfSelectMenu = select.get();
      g_pEfLobbyMenu = &menu;
      select->m_form[3].enable = 1;  // left over from an earlier list
      EXPECT_EQ(EfLoadCharInfo(), e.n);
      std::vector<int> bindnos, disabled, levels;
      for (const SelectMenuCnvForm& f : select->m_form) {
        if (!f.enable) continue;
        bindnos.push_back(f.bindno);
        disabled.push_back(f.disablef);
        levels.push_back(f.lv);
        EXPECT_STREQ(f.area, "unknown") << "area 0 has no text";
      }
      EXPECT_EQ(bindnos, e.bindnos);
      EXPECT_EQ(disabled, e.disabled);
      EXPECT_EQ(levels, e.levels);
      for (std::size_t i = 0; i < e.bindnos.size(); ++i)
        EXPECT_TRUE(select->m_form[i].enable) << "packed to the front: " << i;
      EXPECT_EQ(select->m_totalcontents, e.totalContents);
      EXPECT_EQ(select->m_usedcontents, e.usedContents);
      EXPECT_EQ((std::array<int, 4>{menu.m_button[0], menu.m_button[1], menu.m_button[2], menu.m_button[3]}),
                e.buttons);
    }
    g_pEfLobbyMenu = savedMenu;
    g_pEfSelectMenu = savedSelect;
    g_pNtSys = savedNt;
    ntSetHooks(savedHooks);
  }

  void checkGlyphs(const GlyphEdge& e) {
    run({lobbyShapes()}, [&] {
      constexpr int kX = 100, kY = 60;
      const std::vector<uitest::DrawnQuad> draws =
          frame([&] { DrawScriptString(shapeFile(kLobbyShapes), e.text, kX, kY); });
      std::vector<int> glyphs, xs;
      for (const uitest::DrawnQuad& d : draws) {
        ASSERT_NE(codedChar(d), 0) << "only glyphs";
        EXPECT_EQ(d.y, kY);
        glyphs.push_back(static_cast<int>(d.rgba & 0xFF));
        xs.push_back(d.x - kX);
      }
      EXPECT_EQ(glyphs, e.glyphs);
      EXPECT_EQ(xs, e.xs);
    });
  }

  void checkYear(const YearEdge& e) {
    withWindows(
        [&] {
          CEfLobbyMenu menu;
          const Installed<CEfLobbyMenu> installed(g_pEfLobbyMenu, &menu);
          // The debug offset of the clock moves it into the middle of the year.
          s32 now = 0;
          kvGetCalendarTime(&now);
          std::tm mid{};
          mid.tm_year = e.year - 1900;
          mid.tm_mon = 6;
          mid.tm_mday = 1;
          static std::string hours;
          hours = std::to_string((static_cast<long long>(timegm(&mid)) - static_cast<u32>(now)) / 3600);
          RoCodecHooks clock;
          clock.is_debug = [](int) { return true; };
          clock.debug_param = []() -> const char* { return hours.c_str(); };
          RoCodecSetHooks(clock);
          const QePad savedPad = pad.pad[0];
          {
            uitest::MenuFixture menus(
                {{kEfLobbyMenuId, DuPrimitiveOf(&g_pEfLobbyMenu), 0x2, 0x1, 1, 0, 4, std::nullopt, true}});
            ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfLobbyMenuId, 1, 0), nullptr);
            settle(menus);
            // A frame of the game: the key's state, then the windows.
            ResetVirtualKey();
            if (e.held) pad.pad[0].key = pad.pad[0].rept = kPadRLeft;
            const std::vector<uitest::DrawnQuad> draws = frame([&] { menus.frame(); });
            EXPECT_EQ(spelled(draws, 86, 200, 320, 4), e.notice);
          }
          pad.pad[0] = savedPad;
          ResetVirtualKey();
          RoCodecSetHooks({});
        },
        true);
  }

  void checkTicker(const TickerEdge& e) {
    withWindows([&] {
      constexpr char kText[] = "Choose a character and enter the world it belongs to.";
      Pages pages({{8, "99: Choose a character and enter the world it belongs to.\n"}});
      CEfPatchSub4 help;
      const Installed<CEfPatchSub4> installed(g_pEfPatchSub4, &help);
      help.init();
      help.m_mode = 2;
      help.m_helpno = 12;
      {
        uitest::MenuFixture menus({{kEfHelpLineId, DuPrimitiveOf(&g_pEfPatchSub4), 0x2, 0x1, 1, 0, 0,
                                    frameLayout(kEfHelpLineId, 0, 0, 200, 100, 24)}});
        const DURECT screen = g_DuMenuMng.m_ZurRect;
        const int w = SjisFontWidthGetStr(kText);
        g_DuMenuMng.m_ZurRect.right = static_cast<short>(screen.left + w + e.slack);
        ASSERT_NE(g_DuMenuMng.CreateDrawMenu(kEfHelpLineId, 1, 0), nullptr);
        // The window opens, the ticker's pause of 30 frames passes, and 10 frames more.
        for (int i = 0; i < 60; ++i) frame([&] { menus.frame(); });
        const std::vector<uitest::DrawnQuad> draws = frame([&] { menus.frame(); });
        g_DuMenuMng.m_ZurRect = screen;
        ASSERT_NE(g_DuMenuMng.IsDrawWindow(kEfHelpLineId), 0);
        // The text's glyphs are sprites of the character texture, each with its shadow one
        // pixel to the right and below.
        int first = INT_MAX;
        for (const uitest::DrawnQuad& d : draws)
          if (d.prim == 6) first = std::min(first, d.x);
        if (e.ticker) {
          EXPECT_GT(help.m_pos[12], 0) << "it moves";
          EXPECT_EQ(help.m_pos[12] % 2, 0) << "2 pixels a frame";
          EXPECT_LT(first, e.slack / 2) << "the text's start has moved out to the left";
        } else {
          EXPECT_EQ(help.m_pos[12], 0);
          EXPECT_EQ(first, e.slack / 2) << "centred";
        }
      }
    });
  }

  void checkPatch(const PatchEdge& e) {
    lobbytest::LobbyGame g("lobby_edges", false);
    const LANGUAGE savedLang = app.lang_kind;
    const u32 savedId = app.exist_expansion_id;
    g.nt.answer = [missing = e.missing, zone = boottest::visits({21})](int mode, int calls) {
      if (mode == 1) app.exist_expansion_id = app.exist_expansion_disk | missing;
      return zone(mode, calls);
    };
    int question = -1;
    lobbytest::OkTexts ok;
    g.frame = [&](int frame) {
      if (frame == 1) app.lang_kind = e.lang;
      if (lobbytest::waits(g_pEfYesNoMenu)) {
        question = g_pEfYesNoMenu->m_msg;
        lobbytest::press(g_pEfYesNoMenu, kEfKeyOk, 2);
      }
      if (lobby_result == 0) ok();
      // Leave: cancel moves the cursor to "leave", OK chooses it.
      if (lobbytest::waits(g_pEfLobbyMenu)) {
        lobbytest::press(g_pEfLobbyMenu, kEfKeyCancel);
        lobbytest::press(g_pEfLobbyMenu, kEfKeyOk);
      }
    };
    g.run();
    EXPECT_EQ(question, e.question);
    EXPECT_EQ(g_pNtSys ? g_pNtSys->m_clientcode : -1, e.clientCode);
    EXPECT_EQ(static_cast<int>(ok.texts.size()), e.notices207);
    app.lang_kind = savedLang;
    app.exist_expansion_id = savedId;
  }
};

TEST_F(LobbyEdgeTest, TheListGlyphsYearTickerAndPatchStartAtTheirEdges) {
  std::vector<boottest::ScriptNt::Character> packed(10, slot("", 0));
  packed[2] = slot("Alto", 1);
  packed[9] = slot("Brio", 1);
  const std::pair<const char*, Edge> edges[] = {
      {"characters in slots 2 and 9 are packed to entries 0 and 1",
       ListEdge{packed, 2, {2, 9}, {0, 0}, {1, 1}, 2, 2, {1, 0, 1, 1}}},
      {"a disabled character is listed and counts nowhere; a disabled free slot only in the answer",
       ListEdge{{slot("Alto", 2), slot(" ", 2), slot("Brio", 3)}, 2, {0}, {1}, {1}, 0, 0, {1, 0, 1, 1}}},
      {"a usable free slot lets create be chosen (1)",
       ListEdge{{slot(" ", 1), slot("Alto", 1)}, 2, {1}, {0}, {1}, 2, 1, {1, 1, 1, 1}}},
      {"sixteen slots and none free: create 2",
       ListEdge{named(16), 16, upTo(16), std::vector<int>(16, 0), std::vector<int>(16, 1), 16, 16, {1, 2, 1, 1}}},
      {"fifteen slots and none free: create 0",
       ListEdge{named(15), 15, upTo(15), std::vector<int>(15, 0), std::vector<int>(15, 1), 15, 15, {1, 0, 1, 1}}},
      {"an empty list: only leave", ListEdge{{slot(" ", 0)}, 0, {}, {}, {}, 0, 0, {0, 0, 0, 1}}},
      {"a level of 0 is shown as 1", ListEdge{{slot("Alto", 1, 0), slot("Brio", 1, 7)}, 2, {0, 1}, {0, 0}, {1, 7}, 2, 2, {1, 0, 1, 1}}},
      {"a capital, a small letter, a gap of 6 and a digit", GlyphEdge{"Ab 1", {22, 49, 13}, {0, 7, 18}}},
      {"punctuation and a double-byte character leave gaps", GlyphEdge{"Z-9\x82\xA0z", {47, 21, 73}, {0, 13, 31}}},
      {"before 2004 a comma and two spaces", YearEdge{2003, false, ",  2003"}},
      {"from 2004 a dash and a space", YearEdge{2004, false, "- 2004"}},
      {"the main-menu key held shows the next year", YearEdge{2003, true, "- 2004"}},
      {"a text W - 16 wide is centred", TickerEdge{16, false}},
      {"a text W - 15 wide scrolls", TickerEdge{15, true}},
      {"neither Japanese nor English: message 14, client code 1", PatchEdge{LANGUAGE_ALL, 0, 14, 1, 0}},
      {"two expansions missing: one notice", PatchEdge{LANGUAGE_ENGLISH, 0b1100, 13, 4, 1}},
  };
  for (const auto& [name, edge] : edges) {
    SCOPED_TRACE(name);
    if (const auto* e = std::get_if<ListEdge>(&edge)) checkList(*e);
    if (const auto* e = std::get_if<GlyphEdge>(&edge)) checkGlyphs(*e);
    if (const auto* e = std::get_if<YearEdge>(&edge)) checkYear(*e);
    if (const auto* e = std::get_if<TickerEdge>(&edge)) checkTicker(*e);
    if (const auto* e = std::get_if<PatchEdge>(&edge)) checkPatch(*e);
  }
}

}  // namespace
}  // namespace lobby_draw_test

namespace lobby_draw_test {
namespace {

// The select window's name buttons and information panel measure names with the menu font: a
// name exactly as wide as its button is drawn whole, one pixel narrower a button cuts it with
// "..."; a name of 97 pixels or more is split before the letter that reaches 97.
TEST_F(LobbyDrawTest, SelectNamesAreCutToTheirButtonsAndSplitInThePanel) {
  withWindows([] {
    char name[] = "Lindqvist";
    const int w = RoGetStringWidth(name);
    ASSERT_GT(w, 0);
    char out[32];
    EfCutButtonName(name, w, out);
    EXPECT_STREQ(out, "Lindqvist");
    EfCutButtonName(name, w - 1, out);
    EXPECT_STREQ(out, "Lindqvis...");
    char longName[] = "WWWWWWWWWWWWWWWWWWWW";  // wider than 97 pixels in this font
    const int cut = EfSplitInfoName(longName);
    ASSERT_LT(cut, 20);
    char first[24] = {};
    std::memcpy(first, longName, static_cast<std::size_t>(cut));
    EXPECT_LT(RoGetStringWidth(first), 97);
    first[cut] = 'W';
    EXPECT_GE(RoGetStringWidth(first), 97);
    EXPECT_EQ(EfSplitInfoName(name), 9) << "a short name stays on one row";
  });
}

}  // namespace
}  // namespace lobby_draw_test
