#include "tools/mkdata/sample.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>

#include "console/font/debug_glyphs.h"
#include "tools/datapack/datapack.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/installer_source.h"
#include "tools/datapack/menu_texts.h"
#include "tools/datapack/menu_records.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/overlay.h"
#include "tools/datapack/user_files.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/string_page.h"
#include "tools/datapack/ysh.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;
using datapack::resName;

// Chunk types and directory file types of the resource format (docs/resources.md).
constexpr std::uint32_t kTypeMtx = 8;
constexpr std::uint32_t kTypeYsh = 52;
constexpr std::uint32_t kFileShape = 8;

// ---- String pages ------------------------------------------------------------------------

// Texts 0-2 of string page 24 (the installer's texts follow them, sample_installer.cpp): a
// title and the platform-return screens' two messages (1 after a game, 2 from the title); the
// Japanese page is Shift-JIS written with the compiler's \x escapes.
constexpr const char* kEnglishTexts = R"(0: Sample installation
1: The game has ended. OK returns to the platform.
2: OK returns to the platform.
)";
// "サンプル", "ゲーム終了、ＯＫで戻ります", "ＯＫで戻ります"
constexpr const char* kJapaneseTexts = R"(0: \x83\x54\x83\x93\x83\x76\x83\x8B
1: \x83\x51\x81\x5B\x83\x80\x8F\x49\x97\xB9\x81\x41\x82\x6E\x82\x6A\x82\xC5\x96\xDF\x82\xE8\x82\xDC\x82\xB7
2: \x82\x6E\x82\x6A\x82\xC5\x96\xDF\x82\xE8\x82\xDC\x82\xB7
)";

// Placeholder progress texts of the lobby client (page 8): the log-in (0-7), the character
// list modes (8, 9), the selection (12-21, 192, 193), creation, pre-creation and renaming
// (22-24), the world move (25), the handle name (27) and the deletion (28); 10, 11 and 26 are
// not shown by any mode.
constexpr const char* kLobbyEnglishTexts = R"(0: Looking up the lobby server...
1: Connecting to the lobby server...
2: Checking the connection...
3: Connecting again...
4: Telling the service you are on line...
5: Signing in...
6: Receiving the character list...
7: Receiving the world list...
8: Updating the character list...
9: Loading the service's character list...
10: Please wait...
11: Please wait...
12: Loading the service's character list...
13: Checking the service's character list...
14: Preparing the character...
15: Preparing the character...
16: Looking up the character's handle name...
17: Setting the character's status...
18: Attaching the character to a handle name...
19: Storing the character list...
20: Storing the handle-name list...
21: Checking the handle-name list...
22: Creating the character...
23: Reserving the name and the world...
24: Renaming the character...
25: Moving the character to another world...
26: Please wait...
27: Creating the handle name...
28: Deleting the character...
192: Selecting the character...
193: Leaving the lobby...
)";
// The same in kana: "ロビーサーバーをさがしています…", "ロビーサーバーにせつぞくしています…",
// "せつぞくをかくにんしています…", "もういちどせつぞくしています…", "オンラインじょうたいを
// つたえています…", "サインインしています…", "キャラクターリストをうけとっています…",
// "ワールドリストをうけとっています…", "キャラクターリストをこうしんしています…",
// "キャラクターリストをよみこんでいます…", "しばらくおまちください…" (10, 11, 26),
// "キャラクターリストをよみこんでいます…", "キャラクターリストをかくにんしています…",
// "キャラクターをじゅんびしています…" (14, 15), "ハンドルネームをしらべています…",
// "じょうたいをせっていしています…", "ハンドルネームにとうろくしています…", "キャラクター
// リストをほぞんしています…", "ハンドルネームリストをほぞんしています…", "ハンドルネーム
// リストをかくにんしています…", "キャラクターをつくっています…", "なまえとワールドをよやく
// しています…", "なまえをかえています…", "ワールドをいどうしています…", "ハンドルネームを
// つくっています…", "キャラクターをさくじょしています…", "キャラクターをえらんでいます…",
// "ロビーをはなれています…"
constexpr const char* kLobbyJapaneseTexts = R"(0: \x83\x8D\x83\x72\x81\x5B\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
1: \x83\x8D\x83\x72\x81\x5B\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xC9\x82\xB9\x82\xC2\x82\xBC\x82\xAD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
2: \x82\xB9\x82\xC2\x82\xBC\x82\xAD\x82\xF0\x82\xA9\x82\xAD\x82\xC9\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
3: \x82\xE0\x82\xA4\x82\xA2\x82\xBF\x82\xC7\x82\xB9\x82\xC2\x82\xBC\x82\xAD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
4: \x83\x49\x83\x93\x83\x89\x83\x43\x83\x93\x82\xB6\x82\xE5\x82\xA4\x82\xBD\x82\xA2\x82\xF0\x82\xC2\x82\xBD\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
5: \x83\x54\x83\x43\x83\x93\x83\x43\x83\x93\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
6: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xA4\x82\xAF\x82\xC6\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
7: \x83\x8F\x81\x5B\x83\x8B\x83\x68\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xA4\x82\xAF\x82\xC6\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
8: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
9: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xE6\x82\xDD\x82\xB1\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7\x81\x63
10: \x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xA8\x82\xDC\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x63
11: \x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xA8\x82\xDC\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x63
12: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xE6\x82\xDD\x82\xB1\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7\x81\x63
13: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xA9\x82\xAD\x82\xC9\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
14: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xB6\x82\xE3\x82\xF1\x82\xD1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
15: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xB6\x82\xE3\x82\xF1\x82\xD1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
16: \x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
17: \x82\xB6\x82\xE5\x82\xA4\x82\xBD\x82\xA2\x82\xF0\x82\xB9\x82\xC1\x82\xC4\x82\xA2\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
18: \x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xC9\x82\xC6\x82\xA4\x82\xEB\x82\xAD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
19: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xD9\x82\xBC\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
20: \x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xD9\x82\xBC\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
21: \x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x83\x8A\x83\x58\x83\x67\x82\xF0\x82\xA9\x82\xAD\x82\xC9\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
22: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xC2\x82\xAD\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
23: \x82\xC8\x82\xDC\x82\xA6\x82\xC6\x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xF0\x82\xE6\x82\xE2\x82\xAD\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
24: \x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA9\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
25: \x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xF0\x82\xA2\x82\xC7\x82\xA4\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
26: \x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xA8\x82\xDC\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x63
27: \x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xC2\x82\xAD\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
28: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xB3\x82\xAD\x82\xB6\x82\xE5\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
192: \x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xA2\x82\xDC\x82\xB7\x81\x63
193: \x83\x8D\x83\x72\x81\x5B\x82\xF0\x82\xCD\x82\xC8\x82\xEA\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x63
)";

// Placeholder compass points (page 15) and weather names (page 16: 20 weathers, then 20 more
// forms of them), the same in both languages.
constexpr const char* kCompassTexts = R"(0: North
1: North-northeast
2: Northeast
3: East-northeast
4: East
5: East-southeast
6: Southeast
7: South-southeast
8: South
9: South-southwest
10: Southwest
11: West-southwest
12: West
13: West-northwest
14: Northwest
15: North-northwest
)";

// Area names (page 5): text ZoneNo - 100 names zone ZoneNo; the sample's zone 101 is text 1.
constexpr const char* kAreaTexts = R"(0: Sample Outskirts
1: Sample Village
)";

// The zone session's texts: page 9 the system's answers (9 to 16 the synthesis's answers and
// its limit of eight units; 45, 54, 55 and 62 the delivery-box and auction answers; 74 to 78
// the empty spell and ability lists' lines; 64 the
// name of a zone without a short name; 65 the end of following; 66 a screenshot saved; 119 to 124 the help desk's items
// (back, exit, confirm, the final page's text, send) and its reading-error message; 126 an
// item offered twice in a trade; 127 the event refusal; 128 to 132 the game-master tell
// answers, their string arguments the own name, the question's title and the answer chosen),
// page 10 entry 34 the welcome line after the message of the day (its argument the world's
// name), entry 48 the second question of a discard (the item's name) and entry 51 an inspected
// character's title line (the name, the title), page 14 entries 8 to 11, 46 and 79 to 81 the
// spell and ability menus' arranging, target and reset lines, entries 4 to 7 the help lines of the
// item use's target picking, the rearranging and the synthesis, 15 and 22 to 39 the action
// menu's help lines, 77 its dismount question, 71 and 72 the knocked-out
// window's and the log-out's questions, 75 the platform key's question and 96 the pull-out
// offer's question. The callers format them with VmStrSnprintfStr, so each text names exactly
// the string arguments its caller passes ({str N}, docs/strings.md).
constexpr const char* kZoneMessageTexts = R"(9: The synthesis was interrupted.
10: The synthesis failed.
11: The synthesis could not be done.
12: The synthesis was refused.
13: Your skill is too low for this synthesis.
14: You cannot synthesize that now.
15: No more than eight ingredients can be used.
16: The crystal cannot be used for this.
45: That cannot be done right now.
54: The item has been put up for auction.
55: The item could not be put up for auction.
62: The auction house is closed.
64: an unknown area
65: You stop following.
66: The screenshot has been saved.
73: You have been taken offline for idleness.
74: You know no spells yet.
75: You can cast no spells now.
76: Spells you learn are listed here.
77: You have no abilities of this kind.
78: Abilities you learn are listed here.
99: That is not a player's name.
100: Nobody was found.
118: The command could not be carried out.
119: Back
120: Exit
121: OK
122: Your report is ready. Send it?
123: Send
124: The help desk could not be read. Please try again later.
126: That item is already in your offer.
127: You cannot do that during an event.
128: Sorry, I am busy right now.
129: Sorry, I cannot take another question now.
130: {str 0} is busy and cannot answer "{str 1}" now.
131: {str 0} gave no answer to "{str 1}".
132: {str 0} answers "{str 1}": {str 2}
)";
constexpr const char* kZoneNetworkTexts = R"(34: Welcome to {str 0}!
43 args=1: Nothing was entered for a while: you will be taken offline in {num $1} seconds.
48: {str 0} will be gone for good. Throw it away?
51: {str 0} is known as {str 1}.
)";
constexpr const char* kZoneDialogTexts = R"(3: Choose an item.
4: Choose whom to use the item on.
5: Choose the item to move.
6: Choose where to put it.
7: Choose an ingredient.
8: Choose the spell to move.
9: Choose where to put the spell.
10: Choose the ability to move.
11: Choose where to put the ability.
15: Invite this player to your party.
22: Say something to those nearby.
23: Send a tell to this character.
24: Use an ability.
25: Cast a spell.
26: Use an item.
27: Look at the treasure pool.
28: Look at the treasure you found.
29: Check this character.
30: Check this monster.
31: Attack this monster.
32: Stop fighting.
33: Call for help.
34: Fish here.
35: Dig here.
36: Get off your mount.
37: Attack another target.
38: Trade with this character.
39: Attack from your mount.
40: Open the map of the area.
41: Open the residence menu.
42: The residence menu opens in your own residence.
45: Choose whom to trade with.
46: Choose whom to shoot at.
52: Enter the name of the one to send to.
53: Send it to this name?
71: Return to your home point now?
72: Log out of the game?
75: Leave the game for\nthe platform's menu?
77: Get off your mount?
78: Title:\ 
79: Choose whom to cast the spell on.
80: Put the spells back in their first order?
81: Choose whom to use the ability on.
96: Someone offers to pull you out to safety. Accept?
)";

std::string weatherTexts() {
  static const char* kNames[20] = {"clear",  "sunny",   "cloudy",     "foggy",   "hot",    "heat wave", "rain",
                                   "squall", "dust",    "sandstorm",  "wind",    "gale",   "snow",      "blizzard",
                                   "storm",  "thunder", "aurora",     "glow",    "gloom",  "darkness"};
  std::string s;
  for (int i = 0; i < 20; ++i) s += std::to_string(i) + ": " + kNames[i] + "\n";
  for (int i = 0; i < 20; ++i) s += std::to_string(20 + i) + ": " + kNames[i] + " skies\n";
  return s;
}

// Compiles a page; empty with a message in `error` when the source does not compile.
Bytes stringFile(const char* texts, std::uint32_t date, std::string* error) {
  std::string source = ".version 2\n.date " + std::to_string(date) + "\n" + texts;
  Bytes file;
  std::string why;
  if (!datapack::buildStringPage(source, &file, &why)) {
    if (error && error->empty()) *error = "string page: " + why;
    return {};
  }
  return file;
}

// ---- Textures ----------------------------------------------------------------------------

constexpr std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b,
                             std::uint32_t a = 0x80) {
  return r | g << 8 | b << 16 | a << 24;  // GS alpha: 0x80 is opaque
}

std::string name16(const char* four) { return std::string(four); }

datapack::MtxTexture texture(const char* name, int w, int h) {
  datapack::MtxTexture t;
  t.name = name16(name);
  t.bitmap_mode = 4;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w * h), 0);
  return t;
}

// The debug font: 192 glyphs (codes 0x20 to 0xDF) of 8 x 8 texels, 16 a row, in a 128 x 128
// image: the program's built-in 5 x 7 letters for 0x20 to 0x7E, an outline box for the rest;
// the space is empty.
constexpr int kGlyphs = 192, kGlyphSide = 8, kGlyphsPerRow = 16;

bool glyphDot(int glyph, int x, int y) {
  if (glyph < 95) return (kDebugGlyphRows[glyph][y] >> (4 - x)) & 1;
  return x == 0 || x == 4 || y == 0 || y == 6;
}

datapack::MtxTexture fontTexture(const char* name, std::uint32_t colour) {
  datapack::MtxTexture t = texture(name, 128, 128);
  for (int g = 1; g < kGlyphs; ++g) {
    int x0 = (g % kGlyphsPerRow) * kGlyphSide + 1, y0 = (g / kGlyphsPerRow) * kGlyphSide;
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 5; ++x)
        if (glyphDot(g, x, y)) t.pixels[static_cast<std::size_t>((y0 + y) * 128 + x0 + x)] = colour;
  }
  return t;
}

// A window frame: a light border around a translucent blue body.
datapack::MtxTexture windowTexture() {
  datapack::MtxTexture t = texture("wind", 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      int edge = std::min(std::min(x, 63 - x), std::min(y, 63 - y));
      t.pixels[static_cast<std::size_t>(y * 64 + x)] =
          edge < 2 ? rgba(0xE0, 0xE0, 0xF0) : rgba(0x10, 0x20, 0x30 + y, 0x60);
    }
  return t;
}

// Four round icons in a row.
datapack::MtxTexture iconTexture() {
  datapack::MtxTexture t = texture("icon", 64, 16);
  const std::uint32_t colours[4] = {rgba(0xF0, 0x40, 0x40), rgba(0x40, 0xF0, 0x40),
                                    rgba(0x40, 0x40, 0xF0), rgba(0xF0, 0xF0, 0x40)};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      int dx = x % 16 - 8, dy = y - 8;
      if (dx * dx + dy * dy < 36) t.pixels[static_cast<std::size_t>(y * 64 + x)] = colours[x / 16];
    }
  return t;
}

// A pointer: a white triangle with a dark edge.
datapack::MtxTexture cursorTexture() {
  datapack::MtxTexture t = texture("curs", 64, 32);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x <= y * 2 / 3; ++x) {
      bool edge = x == 0 || x == y * 2 / 3 || y == 23;
      t.pixels[static_cast<std::size_t>(y * 64 + x)] =
          edge ? rgba(0x20, 0x20, 0x20) : rgba(0xFF, 0xFF, 0xFF);
    }
  return t;
}

// ---- Shape files ---------------------------------------------------------------------------

// One shape a glyph, its cell covering the glyph's texels.
datapack::YshFile glyphShapes(const char* name, const char* textureName) {
  datapack::YshFile f;
  f.name = name;
  f.textures = {name16(textureName)};
  for (int g = 0; g < kGlyphs; ++g) {
    datapack::YshShape s;
    std::uint32_t u = static_cast<std::uint32_t>((g % kGlyphsPerRow) * kGlyphSide);
    std::uint32_t v = static_cast<std::uint32_t>((g / kGlyphsPerRow) * kGlyphSide);
    s.cells.push_back(datapack::yshRectCell(0, 0, 0, kGlyphSide, kGlyphSide, u, v));
    f.shapes.push_back(s);
  }
  return f;
}

// Name colours: one untextured-looking cell a colour (the cell's first colour is the value).
datapack::YshFile nameColours() {
  datapack::YshFile f;
  f.name = "name colours";
  f.textures = {name16("moji")};
  const std::uint32_t colours[] = {rgba(0x80, 0x80, 0x80), rgba(0x80, 0x80, 0x30),
                                   rgba(0x30, 0x80, 0x30), rgba(0x30, 0x60, 0x80),
                                   rgba(0x80, 0x40, 0x40)};
  for (std::uint32_t c : colours) {
    datapack::YshCell cell = datapack::yshRectCell(0, 0, 0, 8, 8, 0, 0);
    for (auto& k : cell.cols) k = c;
    f.shapes.push_back({{cell}});
  }
  return f;
}

// A cell of w x h pixels showing the texels (0, 0)-(tw, th).
datapack::YshCell stretched(int w, int h, std::uint32_t tw, std::uint32_t th) {
  datapack::YshCell c = datapack::yshRectCell(0, 0, 0, w, h, 0, 0);
  c.w = tw;
  c.h = th;
  return c;
}

datapack::YshFile windowShapes(const char* name) {
  datapack::YshFile f;
  f.name = name;
  f.textures = {name16("wind")};
  f.shapes.push_back({{stretched(256, 96, 64, 64)}});
  f.shapes.push_back({{stretched(256, 16, 64, 8)}});
  addSettingsMenuShapes(f);
  return f;
}

datapack::YshFile iconShapes(const char* name) {
  datapack::YshFile f;
  f.name = name;
  f.textures = {name16("icon")};
  for (std::uint32_t i = 0; i < 4; ++i)
    f.shapes.push_back({{datapack::yshRectCell(0, 0, 0, 16, 16, 16 * i, 0)}});
  return f;
}

datapack::YshFile cursorShapes() {
  datapack::YshFile f;
  f.name = "cursor";
  f.textures = {name16("curs")};
  f.shapes.push_back({{datapack::yshRectCell(0, 0, 0, 32, 32, 0, 0)}});
  return f;
}

void add(datapack::ResourceImage& img, const datapack::MtxTexture& t) {
  img.chunk(kTypeMtx, resName(t.name.c_str()), textureChunk(t));
}
void add(datapack::ResourceImage& img, const char* id, const datapack::YshFile& f) {
  img.chunk(kTypeYsh, resName(id), datapack::yshChunk(f));
}

// The first menu-shape file: the glyph sheet, the name-plate font and the debug font
// ("moji", "font", "dg_f"), with their shapes and the name colours; then the windows' layouts
// and help records and the spell and ability tables of the language.
Bytes mainShapeFile(const char* dirName, MenuSet set, std::string* error) {
  datapack::ResourceImage img;
  img.dir(resName(dirName), kFileShape);
  add(img, sampleGlyphSheet());
  add(img, fontTexture("font", rgba(0xFF, 0xFF, 0xFF)));
  add(img, fontTexture("dg_f", rgba(0xFF, 0xFF, 0xFF)));
  add(img, "dg_f", glyphShapes("debug font", "dg_f"));
  add(img, "font", glyphShapes("name font", "font"));
  add(img, "ncol", nameColours());
  add(img, "mcra", macroAlphaShapes());
  addMenuRecords(img, set, error);
  const bool english = set == MenuSet::english;
  img.chunk(datapack::kSpellTableType, resName("mgb0"), sampleSpellTable(english, error));
  img.chunk(datapack::kAbilityTableType, resName("acb0"), sampleAbilityTable(english, error));
  addLogBlocks(img, english);
  img.end();
  return img.bytes();
}

// The window shapes: the window texture with the generic window shapes, the frame shapes
// the layouts name and the shared shape files the windows find by id.
Bytes windowShapeFile(const char* dirName, const char* framesName) {
  datapack::ResourceImage img;
  img.dir(resName(dirName), kFileShape);
  add(img, windowTexture());
  add(img, "frms", menuFrameShapes(framesName));
  addSharedShapes(img, std::string(framesName) == kMenuFramesJapanese);
  // After the shared textures: the settings menus' shapes of "wind" draw from two of them.
  add(img, "wind", windowShapes("window"));
  img.end();
  return img.bytes();
}

// The pointer: its texture, its shape and the windows' cursor.
Bytes cursorShapeFile() {
  datapack::ResourceImage img;
  img.dir(resName("curs"), kFileShape);
  add(img, cursorTexture());
  add(img, "curs", cursorShapes());
  add(img, "mcur", menuCursorShapes());
  img.end();
  return img.bytes();
}

// The installer's menu file: the three font textures and the glyph shapes, the window and
// pointer textures with the frame shapes of both languages and the cursor, and the layouts.
Bytes installerMenuFile(std::string* error) {
  datapack::ResourceImage menu;
  menu.dir(resName("menu"), kFileShape);
  add(menu, sampleGlyphSheet());
  add(menu, fontTexture("font", rgba(0xFF, 0xFF, 0xFF)));
  add(menu, fontTexture("dg_f", rgba(0xFF, 0xFF, 0xFF)));
  add(menu, "dg_f", glyphShapes("debug font", "dg_f"));
  add(menu, windowTexture());
  add(menu, cursorTexture());
  add(menu, "frmj", installerFrameShapes(kMenuFramesInstaller));
  add(menu, "frme", installerFrameShapes(kMenuFramesInstallerEnglish));
  add(menu, "mcur", menuCursorShapes());
  addMenuRecords(menu, MenuSet::installer, error);
  menu.end();
  return menu.bytes();
}

Bytes shapeFile(const char* dirName, const datapack::MtxTexture& t, const char* id,
                const datapack::YshFile& f) {
  datapack::ResourceImage img;
  img.dir(resName(dirName), kFileShape);
  add(img, t);
  add(img, id, f);
  img.end();
  return img.bytes();
}

Bytes emptyResourceFile(const char* name) {
  datapack::ResourceImage r;
  r.dir(resName(name)).end();
  return r.bytes();
}

// ---- Media ---------------------------------------------------------------------------------

// The I/O processor modules on the disc. The console layer provides each module; the disc
// holds a placeholder so that its files are all there.
constexpr const char* kModules[] = {"IOPRP.IMG",  "KVIOPMEM.IRX", "IOPSOUND.IRX",
                                    "SCE000.ERX", "SCE001.ERX",   "HID000.ERX"};

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The game partitions (Japanese, other languages) on the hard disk: 1 GiB, formatted, no
// password (a partition made without one accepts any).
constexpr const char* kPartitions[] = {"PP.QRST-47133.0001.TZVM", "PP.QRUU-58024.0001.TZVM"};
constexpr const char* kPartitionInfo =
    "type=PFS\npiece=2097152\nformatted=1\nzone=8192\n"
    "salt=73616d706c652d696e7374616c6c00\nfull=\nread=\n";

}  // namespace

std::string sampleNetconfig() {
  datapack::NetconfigFields f;
  f.comment = "netconfig of the sample installation";
  f.clientName = kSampleClientName;
  f.clientIp = "127.0.0.1";
  f.clientMask = "255.0.0.0";
  f.interfaceKind = "ETHER";
  f.useDhcp = "OFF";
  return datapack::netconfigText(f);
}

std::string sampleHostsCommon() {
  return datapack::hostsText({{"localhost", "127.0.0.1"}}, "hosts_common");
}

std::string sampleHostsLocal() { return datapack::hostsText({{"peers.tzvm.test", "127.0.0.1"}}, "hosts_local"); }

void GameFileSet::put(int number, Bytes bytes, std::string what) {
  auto [it, fresh] = what_.try_emplace(number, what);
  if (!fresh) {
    clashes_.push_back({number, it->second, what});
    it->second = what;
  }
  files_[number] = std::move(bytes);
}

GameFileSet gameFileSet(const Options& o, std::string* error) {
  GameFileSet files;
  files.put(kFileZero, emptyResourceFile("zero"), "the empty file 0");
  if (o.strings) {
    files.put(kStringsJapanese,
              stringFile((std::string(kJapaneseTexts) + sampleInstallerTexts(false)).c_str(), o.stringDate, error),
              "the string file (Japanese)");
    files.put(kStringsEnglish,
              stringFile((std::string(kEnglishTexts) + sampleInstallerTexts(true)).c_str(), o.stringDate, error),
              "the string file (English)");
  }
  if (o.strings) {
    const std::string weather = weatherTexts();
    for (int base : {kNamePageFileJapanese, kNamePageFileEnglish}) {
      const std::string lang = base == kNamePageFileJapanese ? " (Japanese)" : " (English)";
      auto page = [&](int n, const char* texts, const char* what) {
        const bool english = base == kNamePageFileEnglish;
        const std::string merged = mergePageTexts(
            mergePageTexts(mergePageTexts(mergePageTexts(texts, sampleLobbyPageTexts(n, english)), sampleCommandPageTexts(n, english)),
                           mergePageTexts(mergePageTexts(sampleSocialPageTexts(n), sampleClinkPageTexts(n)), sampleExchangePageTexts(n))),
            mergePageTexts(sampleShopPageTexts(n, english), sampleAuctionPageTexts(n)));
        const std::string withResidence =
            mergePageTexts(sampleConquestPageTexts(n), mergePageTexts(sampleResidencePageTexts(n), merged));
        const std::string withMap = mergePageTexts(sampleMapPageTexts(n), withResidence);
        files.put(base + n, stringFile(withMap.c_str(), o.stringDate, error), "string page " + std::to_string(n) + ", " + what + lang);
      };
      page(kStrPageCompass, kCompassTexts, "the compass points");
      page(kStrPageWeather, weather.c_str(), "the weather names");
      page(kStrPageArea, kAreaTexts, "the area names");
      const std::string messages = mergePageTexts(mergePageTexts(kZoneMessageTexts, sampleMacroPageTexts(kStrPageMessages)),
                                                  sampleLogPageTexts(kStrPageMessages));
      const std::string network = mergePageTexts(kZoneNetworkTexts, sampleMacroPageTexts(kStrPageNetwork));
      page(kStrPageMessages, messages.c_str(), "the system's answers");
      page(kStrPageNetwork, network.c_str(), "the network texts");
      page(kStrPageDialogs, kZoneDialogTexts, "the dialogs' questions");
      page(kStrPageZoneNames, sampleZoneNameTexts(), "the short zone names");
      page(kStrPageZoneFullNames, sampleZoneFullNameTexts(), "the full zone names");
      page(kStrPageErrors, sampleErrorTexts(), "the error texts");
      page(kStrPageErrorNotes, sampleErrorNoteTexts(), "the further error texts");
      page(kStrPageJobs, sampleJobTexts(), "the job names");
      const std::string settings =
          mergePageTexts(mergePageTexts(sampleSettingsTexts(), sampleTextColourTexts()), sampleKeyAssignTexts());
      page(kStrPageSettings, settings.c_str(), "the settings menus' labels");
      page(kStrPageWeekdays, "", "the weekday names");
      page(kStrPageMoons, "", "the moon phases");
    }
    files.put(kNamePageFileEnglish + kStrPageItems,
              stringFile(mergePageTexts(sampleResidencePageTexts(kStrPageItems),
                                        mergePageTexts(mergePageTexts(sampleItemTexts(), sampleLogPageTexts(kStrPageItems)), sampleExchangePageTexts(kStrPageItems))).c_str(), o.stringDate, error),
              "string page 12, the item texts (English)");
    // The search areas' names in English only (the Japanese page's number is a motion file's).
    files.put(kNamePageFileEnglish + kStrPageSearchAreas,
              stringFile(sampleSocialPageTexts(kStrPageSearchAreas).c_str(), o.stringDate, error),
              "string page 20, the search areas' names (English)");
    files.put(kNamePageFileEnglish + kStrPageTitles,
              stringFile(mergePageTexts(mergePageTexts(sampleConquestPageTexts(kStrPageTitles), sampleResidencePageTexts(kStrPageTitles)),
                                        mergePageTexts(mergePageTexts(mergePageTexts(sampleWindowTitleTexts(), sampleLogPageTexts(kStrPageTitles)),
                                                                      mergePageTexts(sampleSocialPageTexts(kStrPageTitles), sampleExchangePageTexts(kStrPageTitles))),
                                                       mergePageTexts(sampleShopPageTexts(kStrPageTitles, true), sampleAuctionPageTexts(kStrPageTitles))))
                             .c_str(),
                         o.stringDate, error),
              "string page 13, the window titles (English)");
    files.put(kNamePageFileJapanese + kStrPageLobby,
              stringFile(mergePageTexts(kLobbyJapaneseTexts, sampleLobbyPageTexts(kStrPageLobby, false)).c_str(), o.stringDate, error),
              "string page 8, the lobby texts (Japanese)");
    files.put(kNamePageFileEnglish + kStrPageLobby,
              stringFile(mergePageTexts(kLobbyEnglishTexts, sampleLobbyPageTexts(kStrPageLobby, true)).c_str(), o.stringDate, error),
              "string page 8, the lobby texts (English)");
  }
  addLobbyFiles(files, o.strings, o.stringDate, error);
  files.put(kShapesJapanese, mainShapeFile("shpj", MenuSet::japanese, error), "the menu-shape file (Japanese)");
  files.put(kShapesEnglish, mainShapeFile("shpe", MenuSet::english, error), "the menu-shape file (English)");
  files.put(kWindowsJapanese, windowShapeFile("winj", kMenuFramesJapanese), "the window shapes (Japanese)");
  files.put(kWindowsEnglish, windowShapeFile("wine", kMenuFramesEnglish), "the window shapes (English)");
  files.put(kIconsJapanese, shapeFile("icoj", iconTexture(), "icon", iconShapes("icons")), "the icons (Japanese)");
  files.put(kIconsEnglish, shapeFile("icoe", iconTexture(), "icon", iconShapes("icons")), "the icons (English)");
  files.put(kCursorShapes, cursorShapeFile(), "the pointer");
  files.put(kFrameShapesFile, sampleFrameFile(), "the window frame 0");
  files.put(kBattleSchedules, sampleBattleSchedules(), "the battle-number schedules");
  files.put(kSampleSpellAction, sampleSpellAction(), "spell 3's action");
  // Designations: 1 the sample character's, 2 Walker01's.
  files.put(kDesignationsJapanese,
            datapack::designationFile({{1, "\x96\x60\x8C\xAF\x8E\xD2"}, {2, "\x95\xE0\x82\xAD\x90\x6C"}}),
            "the designations (Japanese)");
  files.put(kDesignationsEnglish, datapack::designationFile({{1, "Adventurer"}, {2, "Wanderer"}}),
            "the designations (English)");
  files.put(kSampleModelFile, sampleModelFile(), "monster 0's model");
  addKnockPictures(files);
  files.put(kSampleBoatFile, sampleBoatFile(), "the boat");
  files.put(kSampleEventFile, sampleEventFile(error), "event 1's data");
  files.put(kSampleEventMessJapanese, sampleEventMessages(false), "event 1's messages (Japanese)");
  files.put(kSampleEventMessEnglish, sampleEventMessages(true), "event 1's messages (English)");
  files.put(kSampleWeatherIndexFile, sampleWeatherIndex(), "the zone weather index");
  files.put(kSampleWeatherEntryFile, sampleWeatherEntries(), "the zone weather entries");
  addZoneTables(files);
  addRoomFiles(files);
  addMapPictures(files);
  addOwnCharacterFiles(files);
  files.put(kSampleZoneFile, withFootsteps(withLensFlare(withZoneEffects(sampleZoneFile()))), "map 1's zone file");
  files.put(kCreateStageFile, sampleStageFile("z132", 0x80405060u), "map 132, the creation's stage");
  files.put(kSelectStageFile, sampleStageFile("z133", 0x80504030u), "map 133, the character select ring's stage");
  files.put(kSampleWeatherFile, sampleWeatherFile(), "map 1's weather file");
  files.put(kNetconfigFile, text(sampleNetconfig()), "netconfig");
  files.put(kHostsCommonFile, text(sampleHostsCommon()), "hosts_common");
  files.put(kHostsLocalFile, text(sampleHostsLocal()), "hosts_local");
  files.put(kDictionaryFile, sampleDictionary(error), "the completion dictionary");
  files.put(kQuestionnaireFile, sampleQuestionnaire(), "the help-desk questionnaire");
  addItemFiles(files, error);
  addHelpFiles(files);
  addStatusEffectFiles(files);
  addMenuHelpFiles(files);
  files.put(kInstallerMovieFile, sampleInstallerMovie(), "the installer's movie");
  files.put(kTitleFrameFile, sampleTitleFrame(), "the paged title frame");
  files.put(kCreditsFile, sampleCredits(), "the credits");
  files.put(kInstallerCursorFile, sampleInstallerCursor(), "the installer's cursor");
  addOpeningFiles(files);
  addConquestFiles(files);
  return files;
}

Bytes textureChunk(const datapack::MtxTexture& t) {
  Bytes b = datapack::mtxChunk(t);
  if (b.empty())
    throw SampleFault("the sample texture \"" + t.name + "\" is not one the texture format holds (" +
                      std::to_string(t.width) + " x " + std::to_string(t.height) + ", bitmap mode " +
                      std::to_string(t.bitmap_mode) + ", CLUT mode " + std::to_string(t.clut_mode) + ")");
  return b;
}

namespace {

// The slides go in last, under the numbers the game's files leave free; file 27, the battle
// schedules, gets its slide's picture first. The other taken numbers keep the game's file as
// it is: the window frame (14) is found by its first shape table, the demos (23-26) are the
// lobby's, the spell help records (11) no resource file.
std::map<int, Bytes> gameFilesOf(const Options& o, std::string* error) {
  std::map<int, Bytes> files = gameFileSet(o, error).take();
  for (int i = 0; i < 38; ++i) {
    const int n = kSlideFiles[i];
    auto it = files.find(n);
    if (it == files.end())
      files[n] = sampleSlideFile(i);
    else if (n == kBattleSchedules)
      it->second = withPictureFirst(it->second, sampleSlideChunks(i));
  }
  if (auto it = files.find(kLogoFile); it != files.end()) it->second = withPictureFirst(it->second, sampleLogoChunks());
  return files;
}

std::map<std::string, Bytes> installationOf(const Options& o, std::string* error);

// What `make` returns, or nothing with the fault in `error`; a caller that takes no error
// gets the fault itself, not an empty set it would take for the sample.
template <class F>
auto reportingFaults(F make, std::string* error) -> decltype(make()) {
  try {
    return make();
  } catch (const SampleFault& e) {
    if (!error) throw;
    *error = e.what();
    return {};
  }
}

}  // namespace

std::map<int, Bytes> gameFiles(const Options& o, std::string* error) {
  return reportingFaults([&] { return gameFilesOf(o, error); }, error);
}

std::map<std::string, Bytes> installation(const Options& o, std::string* error) {
  return reportingFaults([&] { return installationOf(o, error); }, error);
}

namespace {

std::map<std::string, Bytes> installationOf(const Options& o, std::string* error) {
  std::string why;
  std::map<int, Bytes> files = gameFiles(o, &why);
  if (!why.empty()) {
    if (error) *error = why;
    return {};
  }
  std::map<std::string, Bytes> out;
  // The disc's modules directory.
  const std::string modules = "cdrom0/MODULES/";
  if (o.systemFile) out[modules + "SYSTEM.RMP"] = sampleSystemFile();
  out[modules + "WAVE.RMP"] = emptyResourceFile("wave");
  out[modules + "MENU.RMP"] = installerMenuFile(&why);
  if (!why.empty()) {
    if (error) *error = why;
    return {};
  }
  for (const char* m : kModules)
    out[modules + m] = text(std::string("placeholder: the console layer provides ") + m + "\n");

  const int count = files.rbegin()->first + 1;

  // Read source 0: the development host's debug name file lists each number's path.
  std::vector<std::string> names(static_cast<std::size_t>(count));
  for (auto& [n, bytes] : files) {
    std::string path = "/image/tzvm/data/" + std::to_string(n) + ".dat";
    out["host0" + path] = bytes;
    names[static_cast<std::size_t>(n)] = path;
  }
  out["host0/image/tzvm/config/data/psfiles.dat"] = datapack::nameFile(names);

  // Number tables: entry i names directory i / 128 (i / 30 on the disc), file the rest.
  std::vector<std::uint16_t> numbers, disc;
  for (int i = 0; i < count; ++i) {
    numbers.push_back(datapack::numberTableEntry(i / 128, i % 128));
    disc.push_back(datapack::discTableEntry(i / 30, i % 30));
  }
  const Bytes ftable = datapack::fileTable(numbers);
  const Bytes vtable = datapack::versionTable(std::vector<std::uint8_t>(numbers.size(), 1));
  auto numbered = [&](const std::string& base) {
    out[base + "/FTABLE.DAT"] = ftable;
    out[base + "/VTABLE.DAT"] = vtable;
    for (auto& [n, bytes] : files)
      out[base + datapack::numberPath(numbers[static_cast<std::size_t>(n)], 1)] = bytes;
  };
  // Read source 1: the host's archive.
  numbered("host0/image/tzvm/archive/ps2");
  // Read source 3: the game partition of the hard disk, mounted at pfs1: with "/image/tzvm".
  if (o.gamePartitions) {
    for (const char* p : kPartitions) {
      std::string dir = std::string("hdd0/") + p;
      out[dir + "/partition.inf"] = text(kPartitionInfo);
      numbered(dir + "/pfs/image/tzvm");
    }
  }
  // The installer's source on the disc and below the host's archive directory, and the
  // platform's partition it copies from. The second set's numbers must be free.
  for (int n : kSecondSetNumbers) {
    if (files.count(n) || n == kSecondSetPaddingNumber) {
      if (error) *error = "the installer's second set uses game file " + std::to_string(n);
      return {};
    }
  }
  if (files.count(kSecondSetPaddingNumber)) {
    if (error) *error = "the installer's padding file uses game file " + std::to_string(kSecondSetPaddingNumber);
    return {};
  }
  const datapack::InstallSource source = sampleInstallSource(files, ftable, vtable, o.secondSetPadding);
  for (auto& [rel, bytes] : datapack::installerSourceFiles(source, false)) out["cdrom0/" + rel] = bytes;
  for (auto& [rel, bytes] : datapack::installerSourceFiles(source, true))
    out[std::string(kInstallerSourceHost) + "/" + rel] = bytes;
  for (auto& [rel, bytes] : samplePlatformPartition()) out[rel] = bytes;
  // Read source 2: the disc's table and numbered files.
  out["cdrom0/CDTABLE.DAT"] = datapack::fileTable(disc);
  if (o.openingMovie) addOpeningDisc(out);
  for (auto& [n, bytes] : files) {
    std::string path = datapack::discPath(disc[static_cast<std::size_t>(n)]);
    for (char& c : path)
      if (c == '\\') c = '/';
    out["cdrom0" + path] = bytes;
  }
  // The avatar overlay image: a header for the overlay window and an inert payload.
  out["host0/image/tzvm/prog/rozeva/Radoze.bin"] = datapack::overlayImage({});
  // The platform's profile database files, in its directory of type 20 below the debug root.
  const std::string db = "host0/image/obl/install/ps2/data/db/";
  out[db + "prof_obl.pib"] = datapack::profileTableFile({});
  datapack::ProfileForm form;
  form.fromFormat = "%s\x82\xE6\x82\xE8";  // "from NAME"
  std::array<std::uint8_t, 8> key;
  std::copy(std::begin(kFormKey), std::end(kFormKey), key.begin());
  out[db + "prof_obl.pfb"] = datapack::profileFormFile(form, key);
  addPlatformData(out);
  addAtokDictionaries(out);
  // The sample character's per-character files (its directory is its id, 1): the tell partners.
  out[std::string(kSampleUserDir) + "/acq.dat"] = datapack::userFile(1, sampleTellPartners());
  addSampleMacroFiles(out);
  return out;
}

}  // namespace

bool writeInstallation(const fs::path& root, const Options& o, std::string* error) {
  auto fail = [&](const std::string& m) {
    if (error) *error = m;
    return false;
  };
  std::string why;
  std::map<std::string, Bytes> files = installation(o, &why);
  if (files.empty()) return fail(why);
  for (auto& [rel, bytes] : files) {
    fs::path p = root / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec) return fail(p.parent_path().string() + ": " + ec.message());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
    if (!f.flush()) return fail(p.string() + ": cannot be written");
  }
  std::ofstream s(root / kSettingsFile, std::ios::trunc);
  s << sampleSettings();
  if (!s.flush()) return fail((root / kSettingsFile).string() + ": cannot be written");
  for (auto& [rel, text] : sampleMailMessages()) {
    const fs::path p = root / rel;
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream m(p, std::ios::binary | std::ios::trunc);
    m << text;
    if (!m.flush()) return fail(p.string() + ": cannot be written");
  }
  std::ofstream a(root / kAccountsFile, std::ios::trunc);
  a << sampleAccounts(o.playingFriends, o.messageKinds);
  if (!a.flush()) return fail((root / kAccountsFile).string() + ": cannot be written");
  std::ofstream l(root / kLobbyInputFile, std::ios::trunc);
  l << sampleLobbyInput();
  if (!l.flush()) return fail((root / kLobbyInputFile).string() + ": cannot be written");
  std::ofstream c(root / kCreationInputFile, std::ios::trunc);
  c << sampleCreationInput();
  if (!c.flush()) return fail((root / kCreationInputFile).string() + ": cannot be written");
  return true;
}

std::vector<std::uint8_t> sampleTellPartners() {
  std::vector<std::uint8_t> body(128, 0);
  const char* const names[] = {"Ayame", "Kuro"};
  for (std::size_t i = 0; i < std::size(names); ++i) std::memcpy(&body[16 * i], names[i], std::strlen(names[i]));
  return body;
}

std::string hexText(const std::uint8_t* bytes, std::size_t count) {
  std::string s;
  char b[3];
  for (std::size_t i = 0; i < count; ++i) {
    std::snprintf(b, sizeof b, "%02x", bytes[i]);
    s += b;
  }
  return s;
}

static std::string hexWord(std::uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%08X", v);
  return b;
}

std::map<std::string, std::string> sampleMailMessages() {
  return {{"mail/sample01-welcome.eml",
           "From: \"Sample Service\" <service@tzvm.test>\r\n"
           "To: sample01@tzvm.test\r\n"
           "Subject: Welcome\r\n"
           "MIME-Version: 1.0\r\n"
           "Content-Type: text/plain; charset=us-ascii\r\n"
           "\r\n"
           "Welcome to the sample installation's mailbox.\r\n"
           ".A line that starts with a dot travels dot-stuffed.\r\n"},
          {"mail/sample01-notice.eml",
           "From: \"Alto\" <sample01@tzvm.test>\r\n"
           "To: sample01@tzvm.test\r\n"
           "Subject: A note to self\r\n"
           "\r\n"
           "Mail sent to this mailbox over SMTP lands here too.\r\n"},
          // Signed by the signer of the key list (data/pgp): one as signed, one altered on its way.
          {"mail/sample01-signed.eml", sampleSignedMail(false)},
          {"mail/sample01-tampered.eml", sampleSignedMail(true)}};
}

std::string sampleSettings() {
  const std::string key = hexText(kFormKey, sizeof kFormKey);
  return "# Developer settings of the sample installation (tzvm_t10k --settings FILE).\n"
         "# The debug sign-in's test account; its identifier is the prefix and the account's\n"
         "# fifth to eighth characters.\n"
         "login = -name Sample01\n"
         "platform-host = platform.tzvm.test\n"
         "platform-id-prefix = pp\n"
         "# The profile database form file's key.\n"
         "platform-form-key = " + key + "\n"
         "# The developer account window's account, its text going into the network command line\n"
         "# as typed: \"-OBLCON\" gives the connection to the platform, whose log-in then signs\n"
         "# in to the lobby.\n"
         "dbaccount-account = Sample01 -OBLCON\n"
         "# The account window decides at once with these texts (without it, it waits for the player).\n"
         "dbaccount-auto = on\n"
         "# The game partition's password in its stored form (docs/installer.md): the installer\n"
         "# makes the partition with it, the game boot mounts the partition with it.\n"
         "partition-password = " + datapack::scramblePartitionPassword(kSamplePartitionPassword) + "\n"
         "# The platform's own partition, which the installer copies the program files from and\n"
         "# registers the game in, and its password key (the platform's packed form of\n"
         "# \"platform\"; the sample's partition takes any password).\n"
         "platform-partition = " + kPlatformArgument + "\n"
         "platform-partition-key = 82803031431983272\n"
         "# The constants of the SMTP origin token the mail library sends with the platform-mail\n"
         "# flag (the mail peer checks it with the accounts file's mail-origin record).\n"
         "mail-origin-k1 = " + hexWord(kSampleMailOriginK1) + "\n"
         "mail-origin-k2 = " + hexWord(kSampleMailOriginK2) + "\n" +
         platformDataSettings();
}

// Players of the sample's zone with plain names (the ones a tell can name) and each status bit
// a result row shows: a search comment, the knock, the icons' bits, the two-bit value, the
// anonymous flag and the seeker's party bits; two of them in a party, one in the other zone.
// Appended last: the friend sweep and the typed warrior search count the players before them.
namespace {
void searchStatusPlayers(datapack::AccountsFile& f) {
  struct P {
    const char* name;
    int zone, status;
    std::uint32_t party;
  };
  const P players[] = {{"Abel", 101, 0, 0},          {"Quill", 101, 0x10, 2},     {"Rowan", 101, 0x400, 2},
                       {"Sable", 101, 0x800, 0},     {"Thane", 101, 0x100, 0},    {"Umber", 101, 0x20 | 0x40, 0},
                       {"Vesna", 101, 0x8000 | 0x80, 0}, {"Wren", 101, 0x4000, 0}, {"Xara", 101, 0x8 | 0x2000, 0},
                       {"Yorick", 100, 0, 0}};
  int id = 200;
  for (const P& p : players) {
    datapack::AccountsFile::SearchCharacter c;
    c.name = p.name;
    c.world = 1;
    c.id = id++;
    c.zone = p.zone;
    c.job = 3;
    c.level = 30;
    c.race = 2;
    c.status = p.status;
    c.party = p.party;
    if (p.status & 0x10) {
      c.comment = "Selling crystals";
      c.commentType = 8;
    }
    f.searchCharacters.push_back(c);
  }
}
}  // namespace

std::string sampleAccounts(bool playingFriends, bool messageKinds) {
  datapack::AccountsFile f;
  f.worlds = {{1, "Sample"}, {2, "Second"}};
  // The search server's players on the sample world: 45 characters online, every third a
  // warrior, three in a party, some with a search comment; an auction category of 45 items and
  // one item's price history.
  {
    static const char* const kFirst[] = {"Aldo", "Bria", "Cade", "Dara", "Eron", "Fay", "Gil", "Hana", "Ivo"};
    for (int i = 0; i < 45; ++i) {
      datapack::AccountsFile::SearchCharacter c;
      c.name = std::string(kFirst[i % 9]) + std::to_string(10 + i);
      c.world = 1;
      c.id = 100 + i;
      c.zone = 100 + (i % 5);
      c.home = i % 3;
      c.job = i % 3 == 0 ? 1 : 2 + i % 14;
      c.level = 5 + (i * 7) % 70;
      c.race = 1 + i % 8;
      c.party = i < 3 ? 1 : 0;
      if (i % 10 == 0) {
        c.comment = "Looking for a party";
        c.commentType = 2;
      }
      f.searchCharacters.push_back(c);
    }
    for (int i = 0; i < 45; ++i) f.auctionItems.push_back({1, 7, 300 + i, 1 + i % 4, i % 2});
    f.auctionSales = {{1, 300, 1200, 1700000000, "Aldo10", "Bria11"}, {1, 300, 1100, 1700003600, "Cade12", "Dara13"}};
  }
  addSampleAuctionListings(f);
  datapack::AccountsFile::Account a;
  a.name = "Sample01";
  a.identifier = "pple01";
  const std::uint8_t salt[16] = {0x73, 0x61, 0x6d, 0x70, 0x6c, 0x65, 0x2d, 0x61, 0x63, 0x63, 0x6f, 0x75, 0x6e, 0x74, 0x30, 0x31};
  std::copy(std::begin(salt), std::end(salt), a.salt.begin());
  a.userId = 0x10001;
  a.userIndex = 1;
  a.activeHandle = 0;
  a.activeCharacter = 0;
  a.open = 1;
  a.handles = {{0, "Sample", 0x20001, 3, 0, ""}};
  // "Alto" is the lobby's Sample01; "Tarn" is the lobby's unattached "Tarn", which the
  // handle-name screens attach.
  a.characters = {{0, "Alto", 1, 1, 1, 1, 0}, {1, "Tarn", 1, 1, 16, 16, -1}};
  // Two platform mails wait on the server: the sign-in's notice raises the received count.
  a.mails = 2;
  // Three platform messages wait for the message service to fetch them into the unread box:
  // a normal one and a friend request from Sample02, and a system message of the service.
  a.messages = {{0x10002, 0, "Sample02", 0, 0, "Hello", "Shall we meet at the fountain?"},
                {0x10002, 0, "Sample02", 0, 1, "Friends?", "Let us be friends."},
                {0, 0, "Service", 0, 30, "Maintenance", "The service rests on Tuesday night."}};
  if (messageKinds) addMessageKinds(a.messages);
  // The lobby's side of the same character (user id 1, world 1, id 1: the platform's "Alto",
  // attached to handle 0), the lobby password a run without the platform signs in with, and
  // race 1's model with graphic 0 in every slot.
  a.lobbyPassword = "sample01";
  a.lobbySlots = 3;  // room for characters made by the creation screen
  datapack::AccountsFile::LobbyCharacter l;
  l.name = "Sample01";
  l.userId = 1;
  l.world = 1;
  l.id = 1;
  l.model = 1;
  l.job = 1;
  l.town = 1;
  l.level = 1;
  l.gear = {0x0100, 0x1000, 0x2000, 0x3000, 0x4000, 0x5000, 0x6000, 0x7000};
  l.status = 1;  // a usable slot
  a.lobbyCharacters = {l};
  // With playingFriends the 45 players online on the sample world are Sample01's platform friends, each an account
  // of its own playing elsewhere (online to its friends without a client) with the search
  // server's character as its active one: the friend sweep at log-in asks for 20, 20 and 5.
  // The last of them is Sample02 (below), whose handle has a left message; the others' handles
  // have none.
  const std::size_t sample02Friend = f.searchCharacters.size() - 1;
  for (std::size_t i = 0; playingFriends && i < sample02Friend; ++i) {
    const auto& sc = f.searchCharacters[i];
    datapack::AccountsFile::Account p;
    p.name = "Player" + std::to_string(10 + i);
    p.identifier = "player" + std::to_string(10 + i);
    std::copy(std::begin(salt), std::end(salt), p.salt.begin());
    p.salt[14] = static_cast<std::uint8_t>(i);
    p.userId = 0x10100 + i;
    p.activeHandle = 0;
    p.activeCharacter = 0;
    p.open = 1;
    p.online = true;
    p.handles = {{0, sc.name, 0x20100 + i, 1, 0, ""}};
    p.characters = {{0, sc.name, 1, sc.world, sc.id, static_cast<std::uint64_t>(1000 + i), 0}};
    a.friends.push_back({static_cast<int>(i), p.userId, 0, sc.name, p.handles[0].id, 0, false});
    f.accounts.push_back(p);
  }
  // The select screen's other cases, after Sample01: one free to delete, one the server asks to
  // rename, a disabled one (status 2), a game master's (it may move worlds), one in the
  // second world and one no handle name holds yet.
  // Ids from 11 on (the lobby-only accounts below take 2 and 3); race 1's model, whose files
  // the sample has.
  auto more = [&](const char* name, int world, int id) {
    datapack::AccountsFile::LobbyCharacter c = l;
    c.name = name;
    c.world = world;
    c.id = id;
    c.userId = static_cast<std::uint32_t>(id);
    return c;
  };
  a.lobbyCharacters.push_back(more("Bryn", 1, 11));
  a.lobbyCharacters.push_back(more("Corra", 1, 12));
  a.lobbyCharacters.back().renamef = 1;
  a.lobbyCharacters.push_back(more("Dusk", 1, 13));
  a.lobbyCharacters.back().status = 2;
  a.lobbyCharacters.push_back(more("Edda", 1, 14));
  a.lobbyCharacters.back().gm = 1;
  a.lobbyCharacters.push_back(more("Fenn", 2, 15));
  a.lobbyCharacters.push_back(more("Tarn", 1, 16));
  f.accounts.push_back(a);
  // Two accounts for the lobby's failures, signing in with their lobby passwords (no
  // platform): Sample02 has no usable character slot (its one entry has status 0), Sample03
  // has registered expansion bit 2, which the sample installation does not hold.
  auto lobbyOnly = [&](const char* name, const char* identifier, const char* password, std::uint64_t userId, int index) {
    datapack::AccountsFile::Account b;
    b.name = name;
    b.identifier = identifier;
    std::copy(std::begin(salt), std::end(salt), b.salt.begin());
    b.salt[15] = static_cast<std::uint8_t>('0' + index);
    b.userId = userId;
    b.userIndex = index;
    b.lobbyPassword = password;
    datapack::AccountsFile::LobbyCharacter c = l;
    c.name = name;
    c.userId = static_cast<std::uint32_t>(index);
    c.id = index;
    b.lobbyCharacters = {c};
    return b;
  };
  datapack::AccountsFile::Account noSlot = lobbyOnly("Sample02", "pple02", "sample02", 0x10002, 2);
  noSlot.lobbyCharacters[0].status = 0;
  // On the platform Sample02 sent Sample01's waiting messages and takes messages back: handle
  // "Sample02" with a left message, its character the search server's last player. With
  // playingFriends it is online and the 45th of Sample01's friends.
  {
    const auto& sc = f.searchCharacters[sample02Friend];
    noSlot.activeHandle = 0;
    noSlot.activeCharacter = 0;
    noSlot.open = 1;
    noSlot.online = playingFriends;
    noSlot.handles = {{0, "Sample02", 0x20002, 1, 0, "Out fishing until dusk."}};
    noSlot.characters = {{0, sc.name, 1, sc.world, sc.id, 1000 + sample02Friend, 0}};
    for (auto& owner : f.accounts)
      if (playingFriends && owner.name == "Sample01")
        owner.friends.push_back({static_cast<int>(sample02Friend), noSlot.userId, 0, "Sample02", 0x20002, 0, false});
  }
  if (playingFriends)
    for (std::size_t k = 0; k < f.accounts.size(); ++k)
      if (f.accounts[k].name == "Sample01") {
        addFriendGroups(f, f.accounts[k]);
        break;
      }
  f.accounts.push_back(noSlot);
  datapack::AccountsFile::Account expansion = lobbyOnly("Sample03", "pple03", "sample03", 0x10003, 3);
  expansion.lobbyExpansions = 0b101;
  f.accounts.push_back(expansion);
  // The mail peer's mailbox of the sample account, and the origin token's constants.
  datapack::AccountsFile::Mailbox box{kSampleMailUser, kSampleMailPassword, true, true, {}};
  for (auto& [rel, text] : sampleMailMessages()) box.files.push_back(rel);
  f.mailboxes = {box};
  f.hasMailOrigin = true;
  f.mailOriginK1 = kSampleMailOriginK1;
  f.mailOriginK2 = kSampleMailOriginK2;
  searchStatusPlayers(f);
  return datapack::accountsText(f);
}

}  // namespace mkdata
