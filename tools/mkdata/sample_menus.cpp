// The sample's window layouts and help records (menu ids "menu    " + name), the shape files
// they name and the spell and ability tables. Which file carries what:
// docs/menu-layouts.md, "The sample's layouts and tables".
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tools/datapack/menu_layout.h"
#include "tools/datapack/menu_records.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"

namespace mkdata {

namespace {

// A text in both languages: Japanese (Shift-JIS) and English.
struct Text {
  const char* ja = "";
  const char* en = "";
};

struct Button {
  std::int16_t x, y, w, h;
  Text title, help;
  const char* command = "";
  // Jump targets up, down, right, left; 0 here: the button's own number (the cursor stays).
  std::uint8_t up = 0, down = 0, right = 0, left = 0;
  // Plates of its own (three from `plate` of this file: at rest, under the cursor, disabled)
  // instead of the frames file's plain plates of its size: a button whose label is its picture.
  const char* plateFile = nullptr;
  std::int16_t plate = 0;
};

struct Window {
  const char* name;
  std::int16_t x, y, w, h;
  Text title, help;
  std::vector<Button> buttons;
  bool picture = false;  // a plain picture frame (the window's row draws no window frame)
  // A frame shape of another file (the frame of a window its table row draws as a shape).
  const char* frameFile = nullptr;
  std::int16_t frameShape = 0;
  std::int16_t minX = 0, minY = 0;  // where the drawn frame lies from the window's position
  const char* group = "menu";  // the id's first half
  // Not 0: the frame is the frames file's plate of this button's size (a window its table row
  // draws as a shape, too small for the window decoration).
  int frameButton = 0;
  // false: the buttons name no plates (a window that draws its cells itself over the screen).
  bool buttonPlates = true;
};

// The cursor sits left of the button it is on.
constexpr std::int16_t kCursorX = -18, kCursorY = 1;

// n buttons of w x h, one below the other from (x, y), `step` apart: down and up move, the ends
// stay, right and left stay.
std::vector<Button> column(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t step,
                           const std::vector<std::pair<Text, Text>>& texts) {
  std::vector<Button> out;
  const int n = static_cast<int>(texts.size());
  for (int i = 0; i < n; ++i) {
    Button b{x, static_cast<std::int16_t>(y + step * i), w, h, texts[static_cast<std::size_t>(i)].first,
             texts[static_cast<std::size_t>(i)].second};
    b.up = static_cast<std::uint8_t>(i == 0 ? 1 : i);
    b.down = static_cast<std::uint8_t>(i == n - 1 ? n : i + 2);
    out.push_back(b);
  }
  return out;
}

// n buttons side by side: right and left move, the ends stay, up and down stay.
std::vector<Button> row(std::int16_t x, std::int16_t y, std::int16_t w, std::int16_t h, std::int16_t step,
                        const std::vector<std::pair<Text, Text>>& texts) {
  std::vector<Button> out;
  const int n = static_cast<int>(texts.size());
  for (int i = 0; i < n; ++i) {
    Button b{static_cast<std::int16_t>(x + step * i), y, w, h, texts[static_cast<std::size_t>(i)].first,
             texts[static_cast<std::size_t>(i)].second};
    b.left = static_cast<std::uint8_t>(i == 0 ? 1 : i);
    b.right = static_cast<std::uint8_t>(i == n - 1 ? n : i + 2);
    out.push_back(b);
  }
  return out;
}

const Text kYes{"\x82\xCD\x82\xA2", "Yes"};
const Text kNo{"\x82\xA2\x82\xA2\x82\xA6", "No"};

std::vector<Button> yesNo(Text yesHelp, Text noHelp) {
  return row(24, 48, 64, 18, 80, {{kYes, yesHelp}, {kNo, noHelp}});
}

// The full software keyboard ("keypad" in Japanese applications, "keypadus" otherwise): the 75
// character keys (buttons 8 to 82) in five rows of fifteen, then a row of function buttons; the
// rows wrap left and right, the bottom key row leads down into the function row and back up.
// The other window's buttons 1 to 5 and 84 are dummies outside the row, which no jump reaches.
std::vector<Button> fullKeyboardButtons(bool japanese) {
  constexpr std::int16_t kStepX = 22, kStepY = 20, kKeyW = kSoftKeyTopW + 2, kKeyH = kSoftKeyTopH + 2;
  constexpr std::int16_t kFuncY = 6 + 5 * kStepY + 4, kFuncStep = 28;
  const std::vector<int> row = japanese ? std::vector<int>{1, 2, 3, 4, 5, 6, 7, 84, 85, 86, 87}
                                        : std::vector<int>{6, 7, 83, 85, 86, 87};
  const int n = static_cast<int>(row.size());
  auto key = [](int r, int c) { return static_cast<std::uint8_t>(8 + 15 * r + c); };
  std::vector<Button> b(87);
  const Text keyHelp{"OK\x82\xC5\x82\xB1\x82\xCC\x82\xE0\x82\xB6\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "OK types this key."};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 15; ++c) {
      Button& k = b[static_cast<std::size_t>(key(r, c) - 1)];
      k = {static_cast<std::int16_t>(6 + kStepX * c), static_cast<std::int16_t>(6 + kStepY * r), kKeyW, kKeyH, {"", ""}, keyHelp};
      k.up = r > 0 ? key(r - 1, c) : key(r, c);
      k.down = r < 4 ? key(r + 1, c) : static_cast<std::uint8_t>(row[static_cast<std::size_t>(c * n / 15)]);
      k.left = key(r, c > 0 ? c - 1 : 14);
      k.right = key(r, c < 14 ? c + 1 : 0);
    }
  struct Function {
    Text title, help;
  };
  const Function functions[] = {
      {{"\x82\xA9\x82\xC8", ""}, {"\x82\xD0\x82\xE7\x82\xAA\x82\xC8\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", ""}},   // 1 kana
      {{"\x89\x70\x90\x94", ""}, {"\x89\x70\x90\x94\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", ""}},                 // 2 letters
      {{"\x8B\x4C\x8D\x86", ""}, {"\x8B\x4C\x8D\x86\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", ""}},                 // 3 symbols
      {{"Shift", ""}, {"Shift", ""}},                                                                              // 4
      {{"\x82\xC6\x82\xB6\x82\xE9", ""}, {"\x83\x4C\x81\x5B\x83\x6F\x81\x5B\x83\x68\x82\xF0\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", ""}},  // 5 close
      {{"BS", "BS"}, {"\x82\xD0\x82\xC6\x82\xC2\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Delete one character."}},        // 6
      {{"Esc", "Word"}, {"\x82\xC6\x82\xE8\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Complete the word."}},                  // 7
  };
  // Buttons outside the row: 1 x 1 apart from one another below it, reached by no jump.
  const auto aside = [&](int button) {
    return std::pair<std::int16_t, std::int16_t>{static_cast<std::int16_t>(6 + 3 * button), static_cast<std::int16_t>(kFuncY + 20)};
  };
  for (int i = 0; i < 7; ++i) b[static_cast<std::size_t>(i)] = {aside(i).first, aside(i).second, 1, 1, functions[i].title, functions[i].help};
  b[82] = {aside(29).first, aside(29).second, 1, 1, {"", "Config"}, {"", "Open the settings."}};
  b[83] = {aside(30).first, aside(30).second, 1, 1, {"\x83\x82\x81\x5B\x83\x68", ""}, {"\x82\xA2\x82\xE7\x82\xE5\x82\xAD\x83\x82\x81\x5B\x83\x68\x82\xC5\x82\xB7\x81\x42", ""}};
  b[84] = {aside(31).first, aside(31).second, 1, 1, {"\x95\xE2\x8A\xAE", "Shift"}, {"\x82\xDB\x82\xA9\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Capital letters."}};
  b[85] = {aside(32).first, aside(32).second, 1, 1, {"\x95\xCF\x8A\xB7", "Space"}, {"\x82\xD9\x82\xF1\x82\xA9\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Type a space."}};
  b[86] = {aside(33).first, aside(33).second, 1, 1, {"Enter", "Enter"}, {"\x82\xAF\x82\xC1\x82\xC4\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Send the line."}};
  for (int j = 0; j < n; ++j) {
    Button& f = b[static_cast<std::size_t>(row[static_cast<std::size_t>(j)] - 1)];
    f.x = static_cast<std::int16_t>(6 + kFuncStep * j);
    f.y = kFuncY;
    f.w = kFuncStep - 2;
    f.h = 18;
    f.up = key(4, j * 15 / n);
    f.down = static_cast<std::uint8_t>(row[static_cast<std::size_t>(j)]);
    f.left = static_cast<std::uint8_t>(row[static_cast<std::size_t>(j > 0 ? j - 1 : n - 1)]);
    f.right = static_cast<std::uint8_t>(row[static_cast<std::size_t>(j < n - 1 ? j + 1 : 0)]);
  }
  return b;
}

void softKeyboardWindows(std::vector<Window>& w) {
  const Text title{"\x83\x5C\x83\x74\x83\x67\x83\x4C\x81\x5B\x83\x7B\x81\x5B\x83\x68", "Software Keyboard"};
  const Text help{"\x82\xAB\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5OK\x81\x42", "Choose a key and press OK."};
  constexpr std::int16_t kW = 6 + 15 * 22 + 4, kH = 6 + 5 * 20 + 4 + 18 + 6;
  w.push_back({"keypad", 12, 200, kW, kH, title, help, fullKeyboardButtons(true)});
  w.push_back({"keypadus", 12, 200, kW, kH, title, help, fullKeyboardButtons(false)});
}

// The compact keyboard: the group window (buttons 1 to 12 in three rows of four, the tool key 13
// at the left end of the middle row's line, reached from the left edge), the selection window
// (cells 1 to 10 in two rows of five) and the tool window (buttons 1 to 12 in three rows of four,
// 13 the way back, reached from the right edge); and the input-mode palette (1 width mark, 2
// kind mark, 3 a dummy, 4 the configuration button).
void compactKeyboardWindows(std::vector<Window>& w) {
  constexpr std::int16_t kStep = 22, kKey = kSoftKeyTopW + 2, kKeyH = kSoftKeyTopH + 2;
  const Text keyHelp{"OK\x82\xC5\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "OK chooses this key."};
  // A grid of rows x cols buttons numbered from `first`, wrapping left and right within a row;
  // `edge` is where left from the first column (or right from the last) goes, 0 to wrap.
  auto grid = [&](int rows, int cols, std::int16_t x0, int leftEdge, int rightEdge) {
    std::vector<Button> b;
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        const int n = 1 + r * cols + c;
        Button k{static_cast<std::int16_t>(x0 + kStep * c), static_cast<std::int16_t>(6 + kStep * r), kKey, kKeyH, {"", ""}, keyHelp};
        k.up = static_cast<std::uint8_t>(r > 0 ? n - cols : n);
        k.down = static_cast<std::uint8_t>(r < rows - 1 ? n + cols : n);
        k.left = static_cast<std::uint8_t>(c > 0 ? n - 1 : (leftEdge ? leftEdge : n + cols - 1));
        k.right = static_cast<std::uint8_t>(c < cols - 1 ? n + 1 : (rightEdge ? rightEdge : n - cols + 1));
        b.push_back(k);
      }
    return b;
  };
  const Text title{"\x83\x4C\x81\x5B\x83\x7B\x81\x5B\x83\x68", "Keyboard"};
  std::vector<Button> groups = grid(3, 4, 30, 13, 0);
  groups.push_back({6, 28, kKey, kKeyH, {"", ""}, {"\x83\x63\x81\x5B\x83\x8B", "Tools."}, "", 13, 13, 5, 13});
  w.push_back({"keypad2", 12, 300, 124, 78, title, {"\x82\xC6\x82\xA4\x82\xB5\x82\xE6\x82\xA4", "Choose a group."}, groups});
  w.push_back({"keyselec", 140, 300, 120, 56, title, {"\x82\xE0\x82\xB6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7", "Choose a letter."}, grid(2, 5, 6, 0, 0)});
  std::vector<Button> tools = grid(3, 4, 6, 0, 13);
  tools.push_back({96, 28, kKey, kKeyH, {"", ""}, {"\x82\xE0\x82\xC7\x82\xE9", "Back to the letters."}, "", 13, 13, 13, 8});
  w.push_back({"keypad3", 12, 300, 124, 78, title, {"\x83\x63\x81\x5B\x83\x8B", "Tools."}, tools});
  Window palette{"feppalle", 264, 300, 96, 28, {"\x83\x82\x81\x5B\x83\x68", "Mode"}, {"\x82\xA2\x82\xE7\x82\xE5\x82\xAD\x83\x82\x81\x5B\x83\x68", "The input mode."},
               {{4, 6, 16, 16, {"", ""}, {"", ""}}, {22, 6, 16, 16, {"", ""}, {"", ""}}, {40, 6, 1, 1, {"", ""}, {"", ""}},
                {44, 5, 48, 18, {"\x82\xB9\x82\xC1\x82\xC4\x82\xA2", "Settings"}, {"\x82\xB9\x82\xC1\x82\xC4\x82\xA2\x82\xF0\x82\xD0\x82\xE7\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Open the text-entry settings."}}}};
  // Its row draws the frame as a shape: the plate of its configuration button's size.
  palette.frameButton = 4;
  w.push_back(palette);
}

// The item use, sort and synthesis windows, the cast bar, the knocked-out window, the social
// menu and the menus' shared question (docs/menu-layouts.md, "The sample's layouts and tables").
void useAndSocialWindows(std::vector<Window>& w) {
  // Beside the inventory: the sort window on top (1 sort, 2 rearrange), the use sub-menu under it
  // (1 use, 2 discard).
  w.push_back({"itmsort", 228, 48, 96, 44, {"\x82\xB9\x82\xA2\x82\xE8", "Arrange"},
               {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xB9\x82\xA2\x82\xE8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Put your items in order."},
               column(8, 4, 80, 16, 18,
                      {{{"\x82\xB9\x82\xA2\x82\xC6\x82\xF1", "Sort"}, {"\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xC5\x82\xC8\x82\xE7\x82\xD7\x82\xDC\x82\xB7\x81\x42", "Sort the items by kind."}},
                       {{"\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6", "Rearrange"}, {"\x82\xB6\x82\xD4\x82\xF1\x82\xC5\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Move the items yourself."}}})});
  w.push_back({"iuse", 228, 96, 96, 44, {"\x82\xC2\x82\xA9\x82\xA4", "Use"},
               {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC7\x82\xA4\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42", "What to do with the item."},
               column(8, 4, 80, 16, 18,
                      {{{"\x82\xC2\x82\xA9\x82\xA4", "Use"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC2\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Use the item."}},
                       {{"\x82\xB7\x82\xC4\x82\xE9", "Discard"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xB7\x82\xC4\x82\xDC\x82\xB7\x81\x42", "Throw the item away."}}})});
  w.push_back({"sortyn", 160, 176, 192, 72, {"\x82\xA9\x82\xAD\x82\xC9\x82\xF1", "Confirm"},
               {"\x82\xCD\x82\xA2\x82\xA9\x82\xA2\x82\xA2\x82\xA6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose yes or no."},
               yesNo({"\x82\xBB\x82\xCC\x82\xC6\x82\xA8\x82\xE8\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Do it."}, {"\x82\xE2\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Leave it."})});
  // The cast bar: its one button is the bar, which the window draws itself.
  w.push_back({"casttime", 16, 47, 132, 26, {"\x83\x4C\x83\x83\x83\x58\x83\x67", "Casting"},
               {"\x83\x4C\x83\x83\x83\x58\x83\x67\x82\xCC\x82\xB7\x82\xB7\x82\xDD\x82\xAE\x82\xA0\x82\xA2\x82\xC5\x82\xB7\x81\x42", "How far the casting is."},
               {{4, 4, 124, 18, {"\x83\x4C\x83\x83\x83\x58\x83\x67", "Casting"}, {"\x83\x4C\x83\x83\x83\x58\x83\x67\x82\xCC\x82\xB7\x82\xB7\x82\xDD\x82\xAE\x82\xA0\x82\xA2\x82\xC5\x82\xB7\x81\x42", "How far the casting is."}}}});
  // The knocked-out window: the time left at (75, 6), OK on its button asks the return.
  w.push_back({"dead", 176, 200, 160, 28, {"\x82\xB9\x82\xF1\x82\xC6\x82\xA4\x82\xD3\x82\xCC\x82\xA4", "Knocked Out"},
               {"\x83\x7A\x81\x5B\x83\x80\x83\x7C\x83\x43\x83\x93\x83\x67\x82\xC9\x82\xE0\x82\xC7\x82\xE9\x82\xDC\x82\xC5\x82\xCC\x82\xB6\x82\xA9\x82\xF1\x82\xC5\x82\xB7\x81\x42", "The time left before you return home."},
               {{4, 4, 64, 18, {"\x82\xCC\x82\xB1\x82\xE8", "Left"}, {"OK\x82\xC5\x82\xA2\x82\xDC\x82\xB7\x82\xAE\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "OK returns you home now."}}}});
  // The social menu beside the main menu's place: twelve entries, 13 and 14 back to the main
  // menu, 15 a place-holder.
  w.push_back({"socialme", 392, 48, 104, 248, {"\x83\x5C\x81\x5B\x83\x56\x83\x83\x83\x8B", "Social"},
               {"\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a menu."},
               column(8, 4, 88, 14, 16,
                      {{{"\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93", "Missions"}, {"\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93\x82\xCC\x82\xAB\x82\xEB\x82\xAD\x82\xC5\x82\xB7\x81\x42", "Your missions."}},
                       {{"\x83\x4E\x83\x47\x83\x58\x83\x67", "Quests"}, {"\x83\x4E\x83\x47\x83\x58\x83\x67\x82\xCC\x82\xAB\x82\xEB\x82\xAD\x82\xC5\x82\xB7\x81\x42", "Your quests."}},
                       {{"\x82\xBE\x82\xA2\x82\xB6\x82\xC8\x82\xE0\x82\xCC", "Key Items"}, {"\x82\xBE\x82\xA2\x82\xB6\x82\xC8\x82\xE0\x82\xCC\x82\xCC\x82\xA2\x82\xBF\x82\xE7\x82\xF1\x82\xC5\x82\xB7\x81\x42", "Your key items."}},
                       {{"\x82\xA0\x82\xB8\x82\xA9\x82\xE8\x82\xB6\x82\xE5", "Storage"}, {"\x82\xA0\x82\xB8\x82\xAF\x82\xBD\x83\x41\x83\x43\x83\x65\x83\x80\x82\xC5\x82\xB7\x81\x42", "The items in storage."}},
                       {{"\x83\x6F\x83\x55\x81\x5B", "Bazaar"}, {"\x83\x6F\x83\x55\x81\x5B\x82\xF0\x82\xD0\x82\xE7\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Open your bazaar."}},
                       {{"\x83\x7D\x83\x4E\x83\x8D", "Macros"}, {"\x83\x7D\x83\x4E\x83\x8D\x82\xF0\x82\xD6\x82\xF1\x82\xB5\x82\xE3\x82\xA4\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Edit your macros."}},
                       {{"\x82\xB9\x82\xC1\x82\xC4\x82\xA2", "Config"}, {"\x83\x51\x81\x5B\x83\x80\x82\xCC\x82\xB9\x82\xC1\x82\xC4\x82\xA2\x82\xC5\x82\xB7\x81\x42", "The game settings."}},
                       {{"\x83\x77\x83\x8B\x83\x76\x83\x66\x83\x58\x83\x4E", "Help Desk"}, {"\x83\x77\x83\x8B\x83\x76\x83\x66\x83\x58\x83\x4E\x82\xC5\x82\xB7\x81\x42", "The help desk."}},
                       {{"\x83\x76\x83\x8C\x83\x43\x82\xB6\x82\xA9\x82\xF1", "Play Time"}, {"\x83\x76\x83\x8C\x83\x43\x82\xB5\x82\xBD\x82\xB6\x82\xA9\x82\xF1\x82\xC5\x82\xB7\x81\x42", "How long you have played."}},
                       {{"\x82\xC6\x82\xAF\x82\xA2", "Clock"}, {"\x82\xC6\x82\xAF\x82\xA2\x82\xF0\x82\xBE\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Show the clock."}},
                       {{"\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80", "Platform"}, {"\x83\x76\x83\x89\x83\x62\x83\x67\x83\x74\x83\x48\x81\x5B\x83\x80\x82\xD6\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Back to the platform."}},
                       {{"\x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67", "Log Out"}, {"\x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xA8\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Leave the game."}},
                       {{"\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6A\x83\x85\x81\x5B", "Main Menu"}, {"\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xD6\x81\x42", "To the main menu."}},
                       {{"\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6A\x83\x85\x81\x5B", "Main Menu"}, {"\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xD6\x81\x42", "To the main menu."}},
                       {{"", ""}, {"", ""}}})});
  // The synthesis window beside the inventory at its second place: the crystal at the top, the
  // eight ingredient slots in two rows of four, synthesize and quit.
  {
    std::vector<Button> b;
    for (int k = 0; k < 8; ++k) {
      Button s{static_cast<std::int16_t>(8 + 42 * (k % 4)), static_cast<std::int16_t>(24 + 26 * (k / 4)), 32, 22,
               {"\x82\xBB\x82\xB4\x82\xA2", "Slot"}, {"\x82\xBB\x82\xB4\x82\xA2\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Put an ingredient in."}};
      s.up = static_cast<std::uint8_t>(k < 4 ? k + 1 : k - 3);
      s.down = static_cast<std::uint8_t>(k < 4 ? k + 5 : 9);
      s.left = static_cast<std::uint8_t>(k % 4 == 0 ? k + 1 : k);
      s.right = static_cast<std::uint8_t>(k % 4 == 3 ? k + 1 : k + 2);
      b.push_back(s);
    }
    Button go{8, 80, 72, 16, {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2", "Synthesize"}, {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Make the item."}};
    go.up = 5;
    go.right = 10;
    Button quit{92, 80, 72, 16, {"\x82\xE2\x82\xDF\x82\xE9", "Quit"}, {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2\x82\xF0\x82\xE2\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Stop synthesizing."}};
    quit.up = 7;
    quit.left = 9;
    b.push_back(go);
    b.push_back(quit);
    w.push_back({"tskill1", 16, 48, 176, 102, {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2", "Synthesis"},
                 {"\x82\xBB\x82\xB4\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xB2\x82\xA4\x82\xB9\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Choose the ingredients and synthesize."}, b});
  }
  w.push_back({"tskill2", 16, 156, 176, 100, {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2\x83\x58\x83\x4C\x83\x8B", "Synthesis Skills"},
               {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2\x82\xCC\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your synthesis skills."}, {}});
  w.push_back({"trddummy", 0, 0, 16, 16, {"\x82\xAF\x82\xC1\x82\xA9", "Result"}, {"\x82\xB2\x82\xA4\x82\xB9\x82\xA2\x82\xCC\x82\xAF\x82\xC1\x82\xA9\x82\xC5\x82\xB7\x81\x42", "The synthesis result."}, {}});
}

// ---- The trade, the hand-over, the treasure pool and the delivery box ----------------------

// Eight item places in two rows of four (1 to 4 above 5 to 8) from (8, 22), 32 x 32 each:
// right and left along the rows, down from the upper row to the lower; `upTo` above the upper
// row (0: it stays), `rightOf4` and `rightOf8` right of the rows' ends; the lower row's down
// stays (the trade window leads from there into the offer window).
std::vector<Button> itemPlaces(std::uint8_t upTo, std::uint8_t rightOf4, std::uint8_t rightOf8) {
  std::vector<Button> out;
  for (int i = 0; i < 8; ++i) {
    const int col = i % 4, rowNo = i / 4;
    Button b{static_cast<std::int16_t>(8 + 40 * col), static_cast<std::int16_t>(22 + 36 * rowNo), 32, 32,
             {"", ""}, {"", ""}};
    const auto n = static_cast<std::uint8_t>(i + 1);
    b.left = col == 0 ? n : static_cast<std::uint8_t>(n - 1);
    b.right = col == 3 ? (rowNo == 0 ? rightOf4 : rightOf8) : static_cast<std::uint8_t>(n + 1);
    b.up = rowNo == 0 ? (upTo ? upTo : n) : static_cast<std::uint8_t>(n - 4);
    b.down = rowNo == 0 ? static_cast<std::uint8_t>(n + 4) : n;
    out.push_back(b);
  }
  return out;
}

// A place window (176 x 114, left of the inventory, which stands on the right): the places, two
// buttons below them (9 and 10, reached right from place 8) and the money line (11) at the top,
// reached up from the upper row.
std::vector<Button> placeWindow(Text first, Text firstHelp, Text second, Text secondHelp, Text moneyHelp) {
  std::vector<Button> b = itemPlaces(11, 4, 9);
  Button one{8, 94, 76, 16, first, firstHelp};
  one.left = 8;
  one.right = 10;
  one.up = 5;
  Button two{92, 94, 76, 16, second, secondHelp};
  two.left = 9;
  two.up = 7;
  Button money{80, 4, 88, 14, {"", ""}, moneyHelp};
  money.down = 1;
  b.push_back(one);
  b.push_back(two);
  b.push_back(money);
  return b;
}

void tradeAndDeliveryWindows(std::vector<Window>& w) {
  const Text money{"Gil", "Set the amount of gil."};
  w.push_back({"trade", 16, 40, 176, 114, {"Trade", "Trade"}, {"Offer items and gil.", "Offer items and gil."},
               placeWindow({"OK", "OK"}, {"Confirm the offer.", "Confirm the offer."}, {"Cancel", "Cancel"},
                           {"Call off the trade.", "Call off the trade."}, money)});
  {
    std::vector<Button> b = itemPlaces(0, 11, 8);
    // Buttons 9 and 10 hold no place here (no jump reaches them); the money line is 11.
    for (int n = 9; n <= 10; ++n) b.push_back(Button{static_cast<std::int16_t>(2 * (n - 9)), 0, 1, 1, {"", ""}, {"", ""}});
    Button gil{96, 4, 72, 14, {"", ""}, {"Gil offered.", "Gil offered."}};
    gil.left = 4;
    b.push_back(gil);
    w.push_back({"gift", 16, 158, 176, 96, {"Offer", "Offer"}, {"What the other side offers.", "What the other side offers."}, b});
  }
  w.push_back({"handover", 16, 40, 176, 114, {"Hand Over", "Hand Over"}, {"Choose what to hand over.", "Choose what to hand over."},
               placeWindow({"Hand Over", "Hand Over"}, {"Hand the items over.", "Hand the items over."}, {"Quit", "Quit"},
                           {"Stop handing over.", "Stop handing over."}, money)});
  {
    std::vector<std::pair<Text, Text>> rows(10, {{"", ""}, {"Roll for the item or pass.", "Roll for the item or pass."}});
    w.push_back({"loot", 16, 48, 240, 176, {"Treasure Pool", "Treasure Pool"}, {"The treasure pool.", "The treasure pool."},
                 column(8, 8, 224, 16, 16, rows)});
  }
  w.push_back({"lootope", 256, 48, 80, 44, {"Lot", "Lot"}, {"Roll or pass.", "Roll or pass."},
               column(8, 4, 64, 16, 18, {{{"Lot", "Lot"}, {"Roll for it.", "Roll for it."}},
                                         {{"Pass", "Pass"}, {"Pass on it.", "Pass on it."}}})});
  w.push_back({"delivery", 16, 40, 176, 114, {"Delivery Box", "Delivery Box"}, {"Items to send.", "Items to send."},
               placeWindow({"Send", "Send"}, {"Send the items.", "Send the items."}, {"Leave", "Leave"},
                           {"Close the delivery box.", "Close the delivery box."}, {"Gil", "Send gil."})});
  {
    std::vector<Button> b = itemPlaces(0, 4, 8);
    Button gil{96, 4, 72, 14, {"", ""}, {"", ""}};  // where the amount stands; never the cursor's
    b.push_back(gil);
    w.push_back({"post1", 16, 40, 176, 96, {"Delivery Box", "Delivery Box"}, {"Items delivered to you.", "Items delivered to you."}, b});
  }
  w.push_back({"post2", 16, 140, 176, 96, {"Delivery", "Delivery"}, {"What to do with it.", "What to do with it."},
               column(8, 44, 160, 14, 16, {{{"Receive", "Receive"}, {"Take it.", "Take it."}},
                                           {{"Throw Away", "Throw Away"}, {"Throw it away.", "Throw it away."}},
                                           {{"Send Back", "Send Back"}, {"Return it.", "Return it."}}})});
}

// The gauge window, and the action menu on the target: its own layout (eight buttons) and one per number of buttons
// ("actionm2" to "actionm8"), a column of icon buttons right under the target window; the
// window draws the icons itself.
void actionWindows(std::vector<Window>& w) {
  auto column8 = [](int n) {
    std::vector<std::pair<Text, Text>> rows(static_cast<std::size_t>(n),
                                            {{"\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93", "Action"},
                                             {"\x82\xB1\x82\xA4\x82\xC7\x82\xA4\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an action."}});
    return column(8, 4, 28, 22, 24, rows);
  };
  const Text title{"\x83\x41\x83\x4E\x83\x56\x83\x87\x83\x93", "Actions"};
  const Text help{"\x82\xB1\x82\xA4\x82\xC7\x82\xA4\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an action."};
  // The gauges, which the window manager opens when a battle starts: the HP, MP and TP numbers
  // right-aligned at x 123 and their bars from x 25 (rows at y 7, 17 and 27).
  w.push_back({"gaugewin", 16, 47, 132, 44, {"\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58", "Status"},
               {"HP MP TP\x82\xC5\x82\xB7\x81\x42", "Your HP, MP and TP."}, {}});
  w.push_back({"playermo", 460, 52, 44, 8 + 24 * 8, title, help, column8(8)});
  // The sub window its openers fill (chat mode, costs, recast, pet): no buttons.
  w.push_back({"subwindo", 248, 64, 112, 44, {"\x83\x54\x83\x75", "Info"}, {"", ""}, {}});
  static const char* const kNames[7] = {"actionm2", "actionm3", "actionm4", "actionm5", "actionm6", "actionm7", "actionm8"};
  for (int n = 2; n <= 8; ++n)
    w.push_back({kNames[n - 2], 460, 52, 44, static_cast<std::int16_t>(8 + 24 * n), title, help, column8(n)});
}

// The spell and ability pickers and menus. The battle pickers stand left of the action menu,
// the main menu's left of the main menu; the lists (twelve rows of 16 pixels, the name 18
// pixels right of the icon) below their arranging windows; the sub-window is the status
// family's own.
void spellAbilityWindows(std::vector<Window>& w) {
  const std::vector<std::pair<Text, Text>> spellRows(12, {{"\x82\xDC\x82\xD9\x82\xA4", "Spell"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a spell."}});
  const std::vector<std::pair<Text, Text>> abilityRows(12, {{"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Ability"}, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an ability."}});
  w.push_back({"magselec", 344, 52, 104, 8 + 18 * 5, {"\x82\xDC\x82\xD9\x82\xA4", "Magic"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of spell."},
               column(8, 4, 88, 16, 18, {{{"\x82\xA9\x82\xA2\x82\xD3\x82\xAD", "Restoring"}, {"\x82\xA9\x82\xA2\x82\xD3\x82\xAD\x82\xCC\x82\xDC\x82\xD9\x82\xA4\x82\xC5\x82\xB7\x81\x42", "Restoring spells."}}, {{"\x82\xB1\x82\xA4\x82\xB0\x82\xAB", "Elemental"}, {"\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xCC\x82\xDC\x82\xD9\x82\xA4\x82\xC5\x82\xB7\x81\x42", "Elemental spells."}}, {{"\x82\xE6\x82\xED\x82\xDF\x82\xE9", "Weakening"}, {"\x82\xA0\x82\xA2\x82\xC4\x82\xF0\x82\xE6\x82\xED\x82\xDF\x82\xE9\x82\xDC\x82\xD9\x82\xA4\x82\xC5\x82\xB7\x81\x42", "Weakening spells."}}, {{"\x82\xB5\x82\xCC\x82\xD1", "Stealth"}, {"\x82\xB5\x82\xCC\x82\xD1\x82\xCC\x82\xED\x82\xB4\x82\xC5\x82\xB7\x81\x42", "Stealth arts."}}, {{"\x82\xA4\x82\xBD", "Songs"}, {"\x82\xA4\x82\xBD\x82\xC5\x82\xB7\x81\x42", "Songs."}}})});
  w.push_back({"mgcmenu", 280, 48, 104, 8 + 18 * 5, {"\x82\xDC\x82\xD9\x82\xA4", "Magic"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of spell."},
               column(8, 4, 88, 16, 18, {{{"\x82\xA9\x82\xA2\x82\xD3\x82\xAD", "Restoring"}, {"\x82\xA9\x82\xA2\x82\xD3\x82\xAD\x82\xCC\x82\xDC\x82\xD9\x82\xA4\x82\xC5\x82\xB7\x81\x42", "Restoring spells."}}, {{"\x82\xB1\x82\xA4\x82\xB0\x82\xAB", "Elemental"}, {"\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xCC\x82\xDC\x82\xD9\x82\xA4\x82\xC5\x82\xB7\x81\x42", "Elemental spells."}}, {{"\x82\xE6\x82\xED\x82\xDF\x82\xE9", "Weakening"}, {"\x82\xA0\x82\xA2\x82\xC4\x82\xF0\x82\xE6\x82\xED\x82\xDF\x82\xE9\x82\xDC\x82\xD9\x82\xA4\x82\xC5\x82\xB7\x81\x42", "Weakening spells."}}, {{"\x82\xB5\x82\xCC\x82\xD1", "Stealth"}, {"\x82\xB5\x82\xCC\x82\xD1\x82\xCC\x82\xED\x82\xB4\x82\xC5\x82\xB7\x81\x42", "Stealth arts."}}, {{"\x82\xA4\x82\xBD", "Songs"}, {"\x82\xA4\x82\xBD\x82\xC5\x82\xB7\x81\x42", "Songs."}}})});
  w.push_back({"abiselec", 344, 52, 104, 8 + 18 * 4, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Abilities"}, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an ability."},
               column(8, 4, 88, 16, 18, {{{"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Abilities"}, {"\x83\x57\x83\x87\x83\x75\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xC5\x82\xB7\x81\x42", "Job abilities."}}, {{"\x83\x45\x83\x46\x83\x7C\x83\x93\x83\x58\x83\x4C\x83\x8B", "Weapon Skills"}, {"\x83\x45\x83\x46\x83\x7C\x83\x93\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Weapon skills."}}, {{"\x82\xA6\x82\xF1\x82\xAB\x82\xE5\x82\xE8", "Ranged"}, {"\x82\xA6\x82\xF1\x82\xAB\x82\xE5\x82\xE8\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xC5\x82\xB7\x81\x42", "A ranged attack."}}, {{"\x83\x79\x83\x62\x83\x67", "Pet"}, {"\x83\x79\x83\x62\x83\x67\x82\xD6\x82\xCC\x82\xDF\x82\xA2\x82\xEA\x82\xA2\x82\xC5\x82\xB7\x81\x42", "Pet commands."}}})});
  w.push_back({"abimenu", 280, 48, 104, 8 + 18 * 5, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Abilities"}, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an ability."},
               column(8, 4, 88, 16, 18, {{{"\x82\xA2\x82\xBF\x82\xE7\x82\xF1", "All"}, {"\x82\xB7\x82\xD7\x82\xC4\x82\xCC\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xC5\x82\xB7\x81\x42", "Every ability."}}, {{"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Abilities"}, {"\x83\x57\x83\x87\x83\x75\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Arrange the job abilities."}}, {{"\x83\x45\x83\x46\x83\x7C\x83\x93\x83\x58\x83\x4C\x83\x8B", "Weapon Skills"}, {"\x83\x45\x83\x46\x83\x7C\x83\x93\x83\x58\x83\x4C\x83\x8B\x82\xF0\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Arrange the weapon skills."}}, {{"\x82\xA6\x82\xF1\x82\xAB\x82\xE5\x82\xE8", "Ranged"}, {"\x82\xA6\x82\xF1\x82\xAB\x82\xE5\x82\xE8\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xC5\x82\xB7\x81\x42", "A ranged attack."}}, {{"\x83\x79\x83\x62\x83\x67", "Pet"}, {"\x83\x79\x83\x62\x83\x67\x82\xD6\x82\xCC\x82\xDF\x82\xA2\x82\xEA\x82\xA2\x82\xC5\x82\xB7\x81\x42", "Pet commands."}}})});
  w.push_back({"magic", 160, 104, 184, 8 + 16 * 12, {"\x82\xDC\x82\xD9\x82\xA4", "Spells"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a spell."},
               column(8, 4, 168, 14, 16, spellRows)});
  w.push_back({"mgcsort", 160, 48, 104, 44, {"\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6", "Arrange"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xF0\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Arrange your spells."},
               column(8, 4, 88, 16, 18, {{{"\x82\xE0\x82\xC6\x82\xC9\x82\xE0\x82\xC7\x82\xB7", "Reset"}, {"\x82\xE0\x82\xC6\x82\xCC\x82\xB6\x82\xE3\x82\xF1\x82\xC9\x82\xE0\x82\xC7\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Back to the first order."}}, {{"\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6", "Rearrange"}, {"\x82\xB6\x82\xD4\x82\xF1\x82\xC5\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Move the spells yourself."}}})});
  w.push_back({"ability", 160, 104, 184, 8 + 16 * 12, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Abilities"}, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an ability."},
               column(8, 4, 168, 14, 16, abilityRows)});
  w.push_back({"abisort", 160, 48, 104, 26, {"\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6", "Arrange"}, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Arrange your abilities."},
               column(8, 4, 88, 16, 18, {{{"\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6", "Rearrange"}, {"\x82\xB6\x82\xD4\x82\xF1\x82\xC5\x82\xC8\x82\xE7\x82\xD7\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Move the abilities yourself."}}})});
}

// The status screens, the equipment window and the inspect window. The status panel (moved to
// (16, 16) from the main menu, (16, 48) beside the equipment), the level panel under it and the
// command list beside it (1 profile, 2 job levels, 3 battle, 4 magic, 5 crafting skills); the
// detail panels draw their rows themselves (the skill and job panels set their own heights).
// The job-level panel's fifteen cells are the job chooser's buttons: 1 to 8 down the left
// column, 9 to 15 down the right one. The equipment and inspect grids are four columns of four
// slot buttons numbered down each column; the inspect window's button 17 is the comment.
void statusScreenWindows(std::vector<Window>& w) {
  const Text status{"\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58", "Status"};
  const Text levels{"\x83\x57\x83\x87\x83\x75\x83\x8C\x83\x78\x83\x8B", "Job Levels"};
  w.push_back({"persona", 16, 16, 140, 196, status,
               {"\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58\x82\xC5\x82\xB7\x81\x42", "Your status."}, {}});
  w.push_back({"level", 16, 220, 104, 88, {"\x83\x8C\x83\x78\x83\x8B", "Level"},
               {"\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your level and experience."}, {}});
  w.push_back({"statcom", 164, 16, 112, 8 + 18 * 5, status,
               {"\x82\xDD\x82\xE9\x82\xE0\x82\xCC\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose what to see."},
               column(8, 4, 96, 16, 18,
                      {{{"\x83\x76\x83\x8D\x83\x74\x83\x42\x81\x5B\x83\x8B", "Profile"}, {"\x83\x76\x83\x8D\x83\x74\x83\x42\x81\x5B\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Nation, home and rank."}},
                       {levels, {"\x83\x57\x83\x87\x83\x75\x82\xCC\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB7\x81\x42", "The levels of your jobs."}},
                       {{"\x82\xB1\x82\xA4\x82\xB0\x82\xAB", "Combat"}, {"\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xCC\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your combat skills."}},
                       {{"\x82\xDC\x82\xD9\x82\xA4", "Magic"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xCC\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your magic skills."}},
                       {{"\x82\xC2\x82\xAD\x82\xE9", "Crafts"}, {"\x82\xC2\x82\xAD\x82\xE9\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your crafting skills."}}})});
  w.push_back({"profile", 164, 124, 252, 100, {"\x83\x76\x83\x8D\x83\x74\x83\x42\x81\x5B\x83\x8B", "Profile"},
               {"\x83\x76\x83\x8D\x83\x74\x83\x42\x81\x5B\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Nation, home and rank."}, {}});
  {
    std::vector<Button> cells;
    const Text cellHelp{"\x83\x57\x83\x87\x83\x75\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a job."};
    for (int b = 1; b <= 15; ++b) {
      const int col = b <= 8 ? 0 : 1, rowNo = b <= 8 ? b - 1 : b - 9, last = col ? 15 : 8;
      Button c{static_cast<std::int16_t>(col ? 126 : 6), static_cast<std::int16_t>(17 + 14 * rowNo), 116, 14,
               {"\x83\x57\x83\x87\x83\x75", "Job"}, cellHelp};
      c.up = static_cast<std::uint8_t>(rowNo == 0 ? b : b - 1);
      c.down = static_cast<std::uint8_t>(b == last ? b : b + 1);
      c.right = static_cast<std::uint8_t>(col ? b : std::min(b + 8, 15));
      c.left = static_cast<std::uint8_t>(col ? b - 8 : b);
      cells.push_back(c);
    }
    w.push_back({"joblevel", 130, 48, 248, 8 + 14 * 9, levels,
                 {"\x83\x57\x83\x87\x83\x75\x82\xCC\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB7\x81\x42", "The levels of your jobs."}, cells});
    w.back().buttonPlates = false;
  }
  w.push_back({"btlskill", 164, 124, 252, 36, {"\x82\xB1\x82\xA4\x82\xB0\x82\xAB", "Combat Skills"},
               {"\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xCC\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your combat skills."}, {}});
  w.push_back({"mgcskill", 164, 124, 252, 36, {"\x82\xDC\x82\xD9\x82\xA4", "Magic Skills"},
               {"\x82\xDC\x82\xD9\x82\xA4\x82\xCC\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your magic skills."}, {}});
  w.push_back({"trdskill", 164, 124, 252, 36, {"\x82\xC2\x82\xAD\x82\xE9", "Crafting Skills"},
               {"\x82\xC2\x82\xAD\x82\xE9\x83\x58\x83\x4C\x83\x8B\x82\xC5\x82\xB7\x81\x42", "Your crafting skills."}, {}});
  // The grids: slot button n in column (n - 1) / 4, row (n - 1) % 4; the windows move the cursor
  // themselves, so the jumps stay.
  // Each slot button is titled with its slot's name (button of slot s: 1, 5, 9, 13, 2, 3, 7, 12,
  // 16, 6, 8, 10, 14, 11, 15, 4 for s = 0 to 15).
  auto grid = [](Text help) {
    static const char* const kSlotNames[16] = {"Main", "Head", "Body", "Back", "Sub", "Neck", "Hands", "Waist",
                                               "Ranged", "Ear 1", "Ring 1", "Legs", "Ammo", "Ear 2", "Ring 2", "Feet"};
    std::vector<Button> b;
    for (int n = 1; n <= 16; ++n)
      b.push_back({static_cast<std::int16_t>(12 + 44 * ((n - 1) / 4)), static_cast<std::int16_t>(8 + 34 * ((n - 1) % 4)), 32, 32,
                   {"\x82\xBB\x82\xA4\x82\xD1", kSlotNames[n - 1]}, help});
    return b;
  };
  w.push_back({"equip", 164, 48, 196, 196, {"\x82\xBB\x82\xA4\x82\xD1", "Equipment"},
               {"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Change your equipment."},
               grid({"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Change your equipment."})});
  {
    // The inspect window moves by the jumps: within the grid, and from its bottom row down to
    // the comment, whose up leads to row 4 (the window adds the column it came from).
    std::vector<Button> b = grid({"\x82\xBB\x82\xA4\x82\xD1\x82\xC5\x82\xB7\x81\x42", "What they wear."});
    for (int n = 1; n <= 16; ++n) {
      const int c = (n - 1) / 4, r = (n - 1) % 4;
      Button& k = b[static_cast<std::size_t>(n - 1)];
      k.up = static_cast<std::uint8_t>(r > 0 ? n - 1 : n);
      k.down = static_cast<std::uint8_t>(r < 3 ? n + 1 : 17);
      k.right = static_cast<std::uint8_t>(c < 3 ? n + 4 : n);
      k.left = static_cast<std::uint8_t>(c > 0 ? n - 4 : n);
    }
    b.push_back({140, 176, 48, 14, {"\x83\x52\x83\x81\x83\x93\x83\x67", "Comment"},
                 {"\x83\x52\x83\x81\x83\x93\x83\x67\x82\xC5\x82\xB7\x81\x42", "Their comment."}});
    b.back().up = 4;
    w.push_back({"inspect", 164, 48, 196, 196, {"\x82\xB5\x82\xE7\x82\xD7\x82\xE9", "Check"},
                 {"\x82\xBB\x82\xA4\x82\xD1\x82\xC5\x82\xB7\x81\x42", "What they wear."}, b});
  }
}

// Every window of the sample, laid out on the 512 x 448 menu screen. Each text is given in
// Japanese (kana, Shift-JIS) and in English, which says the same.
// The macro windows: the two palettes and the editor's two row windows (ten name buttons in a
// row; the names are drawn by the windows at 48 x i + 22 across, 56 down, and row two 42 lower),
// the macro cut-and-paste window (1 cut, 2 paste), the macro window (1 previous, 2 next, 3 the
// name, 4 to 9 the lines, whose texts start 160 pixels left of their buttons) and the line
// cut-and-paste window beside it.
void macroWindows(std::vector<Window>& w) {
  const Text cut{"\x82\xAB\x82\xE9", "Cut"}, paste{"\x82\xCD\x82\xE8\x82\xC2\x82\xAF", "Paste"};
  auto names = [&] {
    // No help of their own: the help line shows the window's, the set's number.
    std::vector<std::pair<Text, Text>> t(10, {{"\x83\x7D\x83\x4E\x83\x8D", "Macro"}, {"", ""}});
    return row(8, 8, 44, 16, 48, t);
  };
  for (const char* id : {"mcr1pall", "mcr2pall", "mcr1edit", "mcr2edit"})
    w.push_back({id, 6, 44, 496, 32, {"\x83\x7D\x83\x4E\x83\x8D", "Macros"}, {"", ""}, names()});
  w.push_back({"mcrbedit", 420, 140, 72, 44, {"\x83\x7D\x83\x4E\x83\x8D", "Macro"},
               {"\x83\x7D\x83\x4E\x83\x8D\x82\xF0\x82\xAB\x82\xE8\x82\xCA\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Cut or paste a macro."},
               column(8, 4, 56, 16, 18, {{cut, {"", "Cut the macro."}}, {paste, {"", "Paste the macro."}}})});
  std::vector<Button> b;
  b.push_back({8, 28, 40, 16, {"\x82\xDE\x82\xA9\x82\xB5", "Prev"}, {"", "The macro before."}});
  b.push_back({56, 28, 40, 16, {"\x82\xC2\x82\xAC", "Next"}, {"", "The macro after."}});
  b.push_back({120, 28, 120, 16, {"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"", "The macro's name."}});
  for (int k = 0; k < 6; ++k)
    b.push_back({176, static_cast<std::int16_t>(56 + 24 * k), 200, 16, {"\x83\x89\x83\x43\x83\x93", "Line"}, {"", "A line of the macro."}});
  b[0].right = 2;
  b[0].down = 3;
  b[1].left = 1;
  b[1].down = 3;
  b[2].up = 1;
  b[2].down = 4;
  for (int k = 0; k < 6; ++k) {
    b[static_cast<std::size_t>(3 + k)].up = static_cast<std::uint8_t>(k == 0 ? 3 : 3 + k);
    b[static_cast<std::size_t>(3 + k)].down = static_cast<std::uint8_t>(k == 5 ? 9 : 5 + k);
  }
  w.push_back({"macro", 32, 72, 384, 210, {"\x83\x7D\x83\x4E\x83\x8D", "Macro"},
               {"\x83\x7D\x83\x4E\x83\x8D\x82\xF0\x82\xD6\x82\xF1\x82\xB5\x82\xE3\x82\xA4\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Edit the macro."}, b});
  w.push_back({"mcrledit", 420, 150, 72, 44, {"\x83\x89\x83\x43\x83\x93", "Line"},
               {"\x83\x89\x83\x43\x83\x93\x82\xF0\x82\xAB\x82\xE8\x82\xCA\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Cut or paste a line."},
               column(8, 4, 56, 16, 18, {{cut, {"", "Cut the line."}}, {paste, {"", "Paste the line."}}})});
}

// The logs: the quest log's main list (two rows) and area list, the mission log and the key
// items with their question. Area and mission lists: eight rows of 18 pixels under the heading
// and the arrows to the previous (button 9) and next (button 10) area at the top corners. The
// rows and arrows reuse the spell list's and the effect grid's button sizes.
void logWindows(std::vector<Window>& w) {
  const Text row{"\x82\xA2\x82\xBF\x82\xE7\x82\xF1", "Entry"};
  const Text rowHelp{"\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an entry."};
  auto rows = [&](std::int16_t y, int n) {
    return column(12, y, 168, 14, 18, std::vector<std::pair<Text, Text>>(static_cast<std::size_t>(n), {row, rowHelp}));
  };
  auto withArrows = [&](std::vector<Button> b, std::int16_t width) {
    b.push_back({4, 4, 26, 26, {"\x82\xDC\x82\xA6", "Previous"}, {"\x82\xDC\x82\xA6\x82\xD6\x81\x42", "The previous list."}});
    b.push_back({static_cast<std::int16_t>(width - 30), 4, 26, 26, {"\x82\xA0\x82\xC6", "Next"},
                 {"\x82\xA0\x82\xC6\x82\xD6\x81\x42", "The next list."}});
    return b;
  };
  w.push_back({"quest00", 40, 96, 200, 52, {"\x83\x4E\x83\x47\x83\x58\x83\x67", "Quests"},
               {"\x83\x4E\x83\x47\x83\x58\x83\x67\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Your quests."}, rows(8, 2)});
  w.push_back({"quest01", 40, 96, 320, 188, {"\x83\x4E\x83\x47\x83\x58\x83\x67", "Quests"},
               {"\x83\x4E\x83\x47\x83\x58\x83\x67\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "The quests of an area."},
               withArrows(rows(36, 8), 320)});
  w.push_back({"miss00", 40, 96, 320, 188, {"\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93", "Missions"},
               {"\x83\x7E\x83\x62\x83\x56\x83\x87\x83\x93\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Your missions."},
               withArrows(rows(36, 8), 320)});
  w.push_back({"evitem", 40, 96, 240, 160, {"\x82\xBE\x82\xA2\x82\xB6\x82\xC8\x82\xE0\x82\xCC", "Key Items"},
               {"\x82\xBE\x82\xA2\x82\xB6\x82\xC8\x82\xE0\x82\xCC\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Your key items."}, rows(8, 8)});
  w.push_back({"evitem01", 120, 160, 240, 100, {"\x82\xDD\x82\xE9", "Look"},
               {"\x82\xDD\x82\xDC\x82\xB7\x82\xA9\x81\x48", "Look at it now?"}, rows(56, 2)});
}

// The shop windows (docs/sample-installation.md, "Shops"): the shop list (ten rows of 18 the
// list fills; its price column widens in English), the shop's and the guild's menus (1 buy,
// 2 sell) beside it and the two confirmations.
void shopWindows(std::vector<Window>& w) {
  std::vector<std::pair<Text, Text>> rows(10, {{"", ""}, {"", ""}});
  w.push_back({"shop", 16, 48, 256, 190, {"\x82\xDD\x82\xB9", "Shop"},
               {"\x82\xB5\x82\xCC\x82\xE0\x82\xCC\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the goods."},
               column(4, 4, 248, 18, 18, rows)});
  const std::vector<std::pair<Text, Text>> buySell = {
      {{"\x82\xA9\x82\xA4", "Buy"}, {"\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Buy from the shop."}},
      {{"\x82\xA4\x82\xE9", "Sell"}, {"\x82\xA4\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Sell to the shop."}}};
  w.push_back({"shopmain", 296, 48, 96, 44, {"\x82\xDD\x82\xB9", "Shop"},
               {"\x82\xA9\x82\xA4\x82\xA9\x82\xA4\x82\xE9\x82\xA9\x81\x42", "Buy or sell."}, column(8, 4, 80, 16, 18, buySell)});
  w.push_back({"guildsho", 296, 48, 96, 44, {"\x83\x4D\x83\x8B\x83\x68", "Guild"},
               {"\x82\xA9\x82\xA4\x82\xA9\x82\xA4\x82\xE9\x82\xA9\x81\x42", "Buy or sell."}, column(8, 4, 80, 16, 18, buySell)});
  w.push_back({"shopbuy", 160, 176, 192, 72, {"\x82\xA9\x82\xA4", "Buy"},
               {"\x82\xCD\x82\xA2\x82\xA9\x82\xA2\x82\xA2\x82\xA6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Buy it?"},
               yesNo({"\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Buy it."}, {"\x82\xE2\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Leave it."})});
  w.push_back({"shopsell", 160, 176, 192, 72, {"\x82\xA4\x82\xE9", "Sell"},
               {"\x82\xCD\x82\xA2\x82\xA9\x82\xA2\x82\xA2\x82\xA6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Sell it?"},
               yesNo({"\x82\xA4\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Sell it."}, {"\x82\xE2\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Leave it."})});
}

// The residence and the room's services (docs/sample-installation.md, "Residence"): the room
// menu, the outside Pufkin menu, the job list, the door's exit menu (its lists drawn by the
// window), the pot menus by step and the storage list (ten rows of 18) left of the inventory.
void residenceWindows(std::vector<Window>& w) {
  auto list = [](std::initializer_list<const char*> names) {
    std::vector<std::pair<Text, Text>> t;
    for (const char* n : names) t.push_back({{n, n}, {n, n}});
    return t;
  };
  w.push_back({"myroom", 392, 48, 112, 138, {"Residence", "Residence"}, {"Your residence.", "Your residence."},
               column(8, 4, 96, 16, 18, list({"Safe", "Storage", "Mail", "Job", "Garden", "Layout", "Tribune"}))});
  w.push_back({"pufext", 392, 48, 112, 62, {"Pufkin", "Pufkin"}, {"The Pufkin's services.", "The Pufkin's services."},
               column(8, 4, 96, 16, 18, list({"Storage", "Mail", "Job"}))});
  w.push_back({"pufdoor", 300, 60, 160, 110, {"", ""}, {"Where to?", "Where to?"},
               column(8, 20, 144, 16, 18, list({"", "", "", "", ""}))});
  w.push_back({"plnt1", 300, 60, 112, 62, {"Pot", "Pot"}, {"An empty pot.", "An empty pot."},
               column(8, 4, 96, 16, 18, list({"Check", "Plant", "Back"}))});
  w.push_back({"plnt2", 300, 60, 112, 80, {"Pot", "Pot"}, {"A growing plant.", "A growing plant."},
               column(8, 4, 96, 16, 18, list({"Check", "Stop", "Discard", "Back"}))});
  w.push_back({"plnt3", 300, 60, 112, 98, {"Pot", "Pot"}, {"A plant that takes a crystal.", "A plant that takes a crystal."},
               column(8, 4, 96, 16, 18, list({"Check", "Crystal", "Stop", "Discard", "Back"}))});
  w.push_back({"plnt4", 300, 60, 112, 98, {"Pot", "Pot"}, {"A plant ready to harvest.", "A plant ready to harvest."},
               column(8, 4, 96, 16, 18, list({"Check", "Harvest", "Stop", "Discard", "Back"}))});
  w.push_back({"plnt6", 300, 60, 112, 62, {"Pot", "Pot"}, {"A plant.", "A plant."},
               column(8, 4, 96, 16, 18, list({"Check", "Discard", "Back"}))});
  for (const char* name : {"jobcsel", "jobcselu"})
    w.push_back({name, 240, 40, 144, 280, {"Jobs", "Jobs"}, {"Choose a job.", "Choose a job."},
                 column(8, 4, 128, 16, 18,
                        list({"Job 1", "Job 2", "Job 3", "Job 4", "Job 5", "Job 6", "Job 7", "Job 8", "Job 9", "Job 10",
                              "Job 11", "Job 12", "Job 13", "Job 14", "Job 15"}))});
  std::vector<std::pair<Text, Text>> rows(10, {{"", ""}, {"", ""}});
  w.push_back({"bank", 16, 48, 180, 190, {"Storage", "Storage"}, {"Choose an item.", "Choose an item."},
               column(4, 4, 172, 18, 18, rows)});
}

// The bazaar's windows (docs/sample-installation.md, "Bazaars"): its menu beside the social
// menu (1 set prices, 2 the comment, 3 switched off by the menu itself) and the three-line
// comment window, which draws its lines itself: its rows carry no plates.
void bazaarWindows(std::vector<Window>& w) {
  const Text bazaar{"\x83\x6F\x83\x55\x81\x5B", "Bazaar"};
  w.push_back({"bazaar", 296, 96, 112, 62, bazaar, {"\x83\x6F\x83\x55\x81\x5B\x82\xF0\x82\xD0\x82\xE7\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Open your bazaar."},
               column(8, 4, 96, 16, 18,
                      {{{"\x82\xCB\x82\xBE\x82\xF1", "Set Prices"}, {"\x82\xCB\x82\xBE\x82\xF1\x82\xF0\x82\xC2\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Price your items."}},
                       {{"\x83\x52\x83\x81\x83\x93\x83\x67", "Comment"}, {"\x83\x52\x83\x81\x83\x93\x83\x67\x82\xF0\x82\xA9\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Write your comment."}},
                       {{"\x82\xA9\x82\xA4", "Browse"}, {"", ""}}})});
  w.push_back({"comment", 40, 300, 360, 56, {"\x83\x52\x83\x81\x83\x93\x83\x67", "Comment"},
               {"\x83\x52\x83\x81\x83\x93\x83\x67\x82\xC5\x82\xB7\x81\x42", "The comment."},
               column(4, 4, 352, 14, 16, std::vector<std::pair<Text, Text>>(3, {{"", ""}, {"", ""}}))});
  w.back().buttonPlates = false;
}

// The room's layout menus (docs/sample-installation.md, "Room"): menu 1 with nothing targeted
// (1 place a piece, 2 store all, 3 end), menu 2 for the targeted piece (1 move, 2 put away,
// 3 place another, 4 store all), at the top left above the room.
void roomLayoutWindows(std::vector<Window>& w) {
  const Text place = {"\x82\xA8\x82\xAD", "Place"}, store = {"\x82\xB5\x82\xDC\x82\xA4", "Store All"};
  const Text placeHelp = {"\x82\xA8\x82\xAD\x82\xE0\x82\xCC\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a piece to place."};
  const Text storeHelp = {"\x82\xDC\x82\xE9\x82\xB2\x82\xC6\x82\xB5\x82\xDC\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Put every piece away."};
  w.push_back({"rmlo1", 16, 48, 112, 64, {"\x82\xE2\x82\xDD", "Layout"},
               {"\x82\xE2\x82\xDD\x82\xF0\x82\xBD\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Arrange the room."},
               column(8, 4, 96, 16, 18,
                      {{place, placeHelp},
                       {store, storeHelp},
                       {{"\x82\xA8\x82\xED\x82\xE9", "Done"}, {"\x82\xA8\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Finish arranging."}}})});
  w.push_back({"rmlo2", 16, 48, 112, 82, {"\x82\xE2\x82\xDD", "Layout"},
               {"\x82\xE2\x82\xDD\x82\xF0\x82\xBD\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Arrange the room."},
               column(8, 4, 96, 16, 18,
                      {{{"\x82\xA4\x82\xB2\x82\xA9\x82\xB7", "Move"}, {"\x82\xA4\x82\xB2\x82\xA9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Move this piece."}},
                       {{"\x82\xB5\x82\xDC\x82\xA4", "Put Away"}, {"\x82\xB5\x82\xDC\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Put this piece away."}},
                       {place, placeHelp},
                       {store, storeHelp}})});
}

// The auction house's windows (docs/sample-installation.md, "Auction house"): the main window
// (1 browse, 2 list an item, 3 own listings), the category menu beside it and the leaf menus
// beside that (the ammunition and meals menus lower down), the item list and the price history
// (ten rows of 18 that the lists fill and draw themselves), the row menus and the refining menus
// over the list's right edge. The number of buttons of each menu is what the category tables
// use: weapons 15 (the last opens the ammunition), armour 11 and so on.
void auctionWindows(std::vector<Window>& w) {
  constexpr std::int16_t kMenuX = 200, kMenuY = 64, kLeafX = 352, kDeepX = 360, kDeepY = 200;
  constexpr std::int16_t kListX = 144, kListY = 72, kRowMenuX = 384, kRowMenuY = 96;
  const std::vector<std::pair<Text, Text>> rows(10, {{"", ""}, {"", ""}});
  w.push_back({"auc1", 32, 64, 160, 72, {"\x83\x49\x81\x5B\x83\x4E\x83\x56\x83\x87\x83\x93", "Auction House"},
               {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xA4\x82\xE8\x82\xA9\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Buy and sell items."},
               column(8, 6, 144, 18, 20,
                      {{{"\x82\xA9\x82\xA4", "Buy"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Bid on an item."}},
                       {{"\x82\xA4\x82\xE9", "Sell"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xB5\x82\xE3\x82\xC1\x82\xD2\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Put up an item."}},
                       {{"\x82\xE8\x82\xEA\x82\xAB", "History"}, {"\x82\xB1\x82\xEA\x82\xDC\x82\xC5\x82\xCC\x82\xC6\x82\xE8\x82\xD0\x82\xAB\x82\xC5\x82\xB7\x81\x42", "Past sales and bids."}}})});
  w.push_back({"auc2", kMenuX, kMenuY, 144, 170, {"\x82\xB5\x82\xE3\x82\xE9\x82\xA2", "Categories"},
               {"\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a category."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xD4\x82\xAB", "Weapons"}, {"\x82\xD4\x82\xAB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for weapons."}},
                       {{"\x82\xDA\x82\xA4\x82\xAE", "Armour"}, {"\x82\xDA\x82\xA4\x82\xAE\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for armour."}},
                       {{"\x82\xDC\x82\xD9\x82\xA4", "Scrolls"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for scrolls."}},
                       {{"\x82\xAD\x82\xB7\x82\xE8", "Medicines"}, {"\x82\xAD\x82\xB7\x82\xE8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for medicines."}},
                       {{"\x82\xA9\x82\xAE", "Furnishings"}, {"\x82\xA9\x82\xAE\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for furnishings."}},
                       {{"\x82\xBB\x82\xB4\x82\xA2", "Materials"}, {"\x82\xBB\x82\xB4\x82\xA2\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for materials."}},
                       {{"\x82\xBD\x82\xD7\x82\xE0\x82\xCC", "Food"}, {"\x82\xBD\x82\xD7\x82\xE0\x82\xCC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for food."}},
                       {{"\x83\x4E\x83\x8A\x83\x58\x83\x5E\x83\x8B", "Crystals"}, {"\x83\x4E\x83\x8A\x83\x58\x83\x5E\x83\x8B\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for crystals."}},
                       {{"\x82\xBB\x82\xCC\x82\xBD", "Others"}, {"\x82\xBB\x82\xCC\x82\xBD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for others."}}})});
  w.push_back({"aucweapo", kLeafX, kMenuY, 144, 278, {"\x82\xD4\x82\xAB", "Weapons"},
               {"\x82\xD4\x82\xAB\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of weapon."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xB1\x82\xD4\x82\xB5", "Fist weapons"}, {"\x82\xB1\x82\xD4\x82\xB5\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for fist weapons."}},
                       {{"\x82\xBD\x82\xF1\x82\xAF\x82\xF1", "Daggers"}, {"\x82\xBD\x82\xF1\x82\xAF\x82\xF1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for daggers."}},
                       {{"\x82\xAF\x82\xF1", "Swords"}, {"\x82\xAF\x82\xF1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for swords."}},
                       {{"\x82\xA8\x82\xA8\x82\xAF\x82\xF1", "Great swords"}, {"\x82\xA8\x82\xA8\x82\xAF\x82\xF1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for great swords."}},
                       {{"\x82\xA8\x82\xCC", "Axes"}, {"\x82\xA8\x82\xCC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for axes."}},
                       {{"\x82\xA8\x82\xA8\x82\xA8\x82\xCC", "Great axes"}, {"\x82\xA8\x82\xA8\x82\xA8\x82\xCC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for great axes."}},
                       {{"\x82\xA9\x82\xDC", "Scythes"}, {"\x82\xA9\x82\xDC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for scythes."}},
                       {{"\x82\xE2\x82\xE8", "Lances"}, {"\x82\xE2\x82\xE8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for lances."}},
                       {{"\x82\xA9\x82\xBD\x82\xC8", "Sabres"}, {"\x82\xA9\x82\xBD\x82\xC8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for sabres."}},
                       {{"\x82\xA8\x82\xA8\x82\xA9\x82\xBD\x82\xC8", "Long sabres"}, {"\x82\xA8\x82\xA8\x82\xA9\x82\xBD\x82\xC8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for long sabres."}},
                       {{"\x82\xB1\x82\xF1\x82\xDA\x82\xA4", "Clubs"}, {"\x82\xB1\x82\xF1\x82\xDA\x82\xA4\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for clubs."}},
                       {{"\x82\xC2\x82\xA6", "Staves"}, {"\x82\xC2\x82\xA6\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for staves."}},
                       {{"\x82\xE4\x82\xDD", "Bows"}, {"\x82\xE4\x82\xDD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for bows."}},
                       {{"\x82\xAA\x82\xC1\x82\xAB", "Instruments"}, {"\x82\xAA\x82\xC1\x82\xAB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for instruments."}},
                       {{"\x82\xE2\x82\xBE\x82\xDC", "Ammunition"}, {"\x82\xE2\x82\xBE\x82\xDC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for ammunition."}}})});
  w.push_back({"aucammo", kDeepX, kDeepY, 144, 62, {"\x82\xE2\x82\xBE\x82\xDC", "Ammunition"},
               {"\x82\xE2\x82\xBE\x82\xDC\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of ammunition."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xE2", "Arrows"}, {"\x82\xE2\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for arrows."}},
                       {{"\x83\x7B\x83\x8B\x83\x67", "Bolts"}, {"\x83\x7B\x83\x8B\x83\x67\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for bolts."}},
                       {{"\x82\xBD\x82\xDC", "Shot"}, {"\x82\xBD\x82\xDC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for shot."}}})});
  w.push_back({"aucarmor", kLeafX, kMenuY, 144, 206, {"\x82\xDA\x82\xA4\x82\xAE", "Armour"},
               {"\x82\xDA\x82\xA4\x82\xAE\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of armour."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xBD\x82\xC4", "Shields"}, {"\x82\xBD\x82\xC4\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for shields."}},
                       {{"\x82\xA0\x82\xBD\x82\xDC", "Headgear"}, {"\x82\xA0\x82\xBD\x82\xDC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for headgear."}},
                       {{"\x82\xAD\x82\xD1", "Neckwear"}, {"\x82\xAD\x82\xD1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for neckwear."}},
                       {{"\x82\xC7\x82\xA4", "Body armour"}, {"\x82\xC7\x82\xA4\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for body armour."}},
                       {{"\x82\xC4", "Gloves"}, {"\x82\xC4\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for gloves."}},
                       {{"\x82\xB1\x82\xB5", "Belts"}, {"\x82\xB1\x82\xB5\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for belts."}},
                       {{"\x82\xA0\x82\xB5", "Leggings"}, {"\x82\xA0\x82\xB5\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for leggings."}},
                       {{"\x82\xAD\x82\xC2", "Footwear"}, {"\x82\xAD\x82\xC2\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for footwear."}},
                       {{"\x82\xB9\x82\xC8\x82\xA9", "Capes"}, {"\x82\xB9\x82\xC8\x82\xA9\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for capes."}},
                       {{"\x82\xDD\x82\xDD", "Earrings"}, {"\x82\xDD\x82\xDD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for earrings."}},
                       {{"\x82\xE4\x82\xD1", "Rings"}, {"\x82\xE4\x82\xD1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for rings."}}})});
  w.push_back({"aucmagic", kLeafX, kMenuY, 144, 98, {"\x82\xDC\x82\xD9\x82\xA4", "Scrolls"},
               {"\x82\xDC\x82\xD9\x82\xA4\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of scroll."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xA9\x82\xA2\x82\xD3\x82\xAD", "Healing"}, {"\x82\xA9\x82\xA2\x82\xD3\x82\xAD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for healing."}},
                       {{"\x82\xB1\x82\xA4\x82\xB0\x82\xAB", "Attack"}, {"\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for attack."}},
                       {{"\x82\xD9\x82\xB6\x82\xE5", "Support"}, {"\x82\xD9\x82\xB6\x82\xE5\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for support."}},
                       {{"\x82\xB5\x82\xE5\x82\xA4\x82\xA9\x82\xF1", "Summons"}, {"\x82\xB5\x82\xE5\x82\xA4\x82\xA9\x82\xF1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for summons."}},
                       {{"\x82\xA4\x82\xBD", "Songs"}, {"\x82\xA4\x82\xBD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for songs."}}})});
  w.push_back({"aucmater", kLeafX, kMenuY, 144, 134, {"\x82\xBB\x82\xB4\x82\xA2", "Materials"},
               {"\x82\xBB\x82\xB4\x82\xA2\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of material."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xAB\x82\xF1\x82\xBC\x82\xAD", "Metals"}, {"\x82\xAB\x82\xF1\x82\xBC\x82\xAD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for metals."}},
                       {{"\x82\xD9\x82\xA4\x82\xB9\x82\xAB", "Gems"}, {"\x82\xD9\x82\xA4\x82\xB9\x82\xAB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for gems."}},
                       {{"\x82\xCA\x82\xCC", "Cloth"}, {"\x82\xCA\x82\xCC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for cloth."}},
                       {{"\x82\xA9\x82\xED", "Leather"}, {"\x82\xA9\x82\xED\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for leather."}},
                       {{"\x82\xD9\x82\xCB", "Bone"}, {"\x82\xD9\x82\xCB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for bone."}},
                       {{"\x82\xAB", "Wood"}, {"\x82\xAB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for wood."}},
                       {{"\x82\xE2\x82\xAD\x82\xD0\x82\xF1", "Reagents"}, {"\x82\xE2\x82\xAD\x82\xD0\x82\xF1\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for reagents."}}})});
  w.push_back({"aucfood", kLeafX, kMenuY, 144, 62, {"\x82\xBD\x82\xD7\x82\xE0\x82\xCC", "Food"},
               {"\x82\xBD\x82\xD7\x82\xE0\x82\xCC\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of food."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xE8\x82\xE5\x82\xA4\x82\xE8", "Meals"}, {"\x82\xE8\x82\xE5\x82\xA4\x82\xE8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for meals."}},
                       {{"\x82\xB5\x82\xE5\x82\xAD\x82\xB4\x82\xA2", "Ingredients"}, {"\x82\xB5\x82\xE5\x82\xAD\x82\xB4\x82\xA2\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for ingredients."}},
                       {{"\x82\xB3\x82\xA9\x82\xC8", "Fish"}, {"\x82\xB3\x82\xA9\x82\xC8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for fish."}}})});
  w.push_back({"aucmeals", kDeepX, kDeepY, 144, 134, {"\x82\xE8\x82\xE5\x82\xA4\x82\xE8", "Meals"},
               {"\x82\xE8\x82\xE5\x82\xA4\x82\xE8\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a kind of meal."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xC9\x82\xAD", "Meat dishes"}, {"\x82\xC9\x82\xAD\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for meat dishes."}},
                       {{"\x82\xB1\x82\xAD\x82\xE0\x82\xC2", "Grain dishes"}, {"\x82\xB1\x82\xAD\x82\xE0\x82\xC2\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for grain dishes."}},
                       {{"\x82\xE2\x82\xB3\x82\xA2", "Vegetable dishes"}, {"\x82\xE2\x82\xB3\x82\xA2\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for vegetable dishes."}},
                       {{"\x83\x58\x81\x5B\x83\x76", "Soups"}, {"\x83\x58\x81\x5B\x83\x76\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for soups."}},
                       {{"\x83\x70\x83\x93", "Breads"}, {"\x83\x70\x83\x93\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for breads."}},
                       {{"\x82\xA8\x82\xA9\x82\xB5", "Sweets"}, {"\x82\xA8\x82\xA9\x82\xB5\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for sweets."}},
                       {{"\x82\xCC\x82\xDD\x82\xE0\x82\xCC", "Drinks"}, {"\x82\xCC\x82\xDD\x82\xE0\x82\xCC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for drinks."}}})});
  w.push_back({"aucitem", kLeafX, kMenuY, 144, 98, {"\x82\xBB\x82\xCC\x82\xBD", "Others"},
               {"\x82\xBB\x82\xCC\x82\xBD\x82\xCC\x82\xB5\x82\xE3\x82\xE9\x82\xA2\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose another kind."},
               column(8, 6, 128, 16, 18,
                      {{{"\x82\xC2\x82\xE8\x82\xC7\x82\xA4\x82\xAE", "Fishing gear"}, {"\x82\xC2\x82\xE8\x82\xC7\x82\xA4\x82\xAE\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for fishing gear."}},
                       {{"\x83\x79\x83\x62\x83\x67", "Pet goods"}, {"\x83\x79\x83\x62\x83\x67\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for pet goods."}},
                       {{"\x82\xBD\x82\xCB", "Seeds"}, {"\x82\xBD\x82\xCB\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for seeds."}},
                       {{"\x82\xA9\x82\xAC", "Keys"}, {"\x82\xA9\x82\xAC\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for keys."}},
                       {{"\x82\xB4\x82\xC1\x82\xA9", "Sundries"}, {"\x82\xB4\x82\xC1\x82\xA9\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Look for sundries."}}})});
  w.push_back({"auc3", kRowMenuX, kRowMenuY, 112, 62, {"\x82\xCE\x82\xA2\x82\xCE\x82\xA2", "Listing"},
               {"\x82\xC7\x82\xA4\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48", "What will you do?"},
               column(8, 6, 96, 16, 18,
                      {{{"\x82\xE8\x82\xEA\x82\xAB", "History"}, {"\x82\xB1\x82\xEA\x82\xDC\x82\xC5\x82\xCC\x82\xCB\x82\xBE\x82\xF1\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Look at past sale prices."}},
                       {{"\x82\xC9\x82\xE3\x82\xA4\x82\xB3\x82\xC2", "Bid"}, {"\x82\xB1\x82\xCC\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC9\x82\xE3\x82\xA4\x82\xB3\x82\xC2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Bid for this item."}},
                       {{"\x82\xB5\x82\xDA\x82\xE8\x82\xB1\x82\xDD", "Refine"}, {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xC5\x82\xB5\x82\xDA\x82\xE8\x82\xB1\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Narrow the list down."}}})});
  w.push_back({"auc4", kRowMenuX, kRowMenuY, 112, 44, {"\x82\xB5\x82\xE3\x82\xC1\x82\xD2\x82\xF1", "Your Listing"},
               {"\x82\xC7\x82\xA4\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48", "What will you do?"},
               column(8, 6, 96, 16, 18,
                      {{{"\x82\xE8\x82\xEA\x82\xAB", "History"}, {"\x82\xB1\x82\xEA\x82\xDC\x82\xC5\x82\xCC\x82\xCB\x82\xBE\x82\xF1\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Look at past sale prices."}},
                       {{"\x82\xC6\x82\xE8\x82\xB3\x82\xB0", "Withdraw"}, {"\x82\xB5\x82\xE3\x82\xC1\x82\xD2\x82\xF1\x82\xF0\x82\xC6\x82\xE8\x82\xB3\x82\xB0\x82\xDC\x82\xB7\x81\x42", "Withdraw the listing."}}})});
  w.push_back({"wepsort", kRowMenuX, kRowMenuY, 112, 116, {"\x82\xD4\x82\xAB\x82\xCC\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1", "Weapon Filter"},
               {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a condition."},
               column(8, 6, 96, 16, 18,
                      {{{"\x82\xB7\x82\xD7\x82\xC4", "All"}, {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xF0\x82\xC2\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42", "No condition."}},
                       {{"\x83\x5F\x83\x81\x81\x5B\x83\x57", "Damage"}, {"\x83\x5F\x83\x81\x81\x5B\x83\x57\x82\xCC\x82\xBD\x82\xA9\x82\xA2\x82\xB6\x82\xE3\x82\xF1\x81\x42", "Highest damage first."}},
                       {{"\x82\xA9\x82\xF1\x82\xA9\x82\xAD", "Delay"}, {"\x82\xA9\x82\xF1\x82\xA9\x82\xAD\x82\xCC\x82\xB6\x82\xE3\x82\xF1\x81\x42", "By delay."}},
                       {{"\x83\x8C\x83\x78\x83\x8B", "Level"}, {"\x83\x8C\x83\x78\x83\x8B\x82\xCC\x82\xBD\x82\xA9\x82\xA2\x82\xB6\x82\xE3\x82\xF1\x81\x42", "Highest level first."}},
                       {{"\x83\x57\x83\x87\x83\x75", "Your job"}, {"\x82\xA0\x82\xC8\x82\xBD\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xCC\x82\xE0\x82\xCC\x81\x42", "For your main job."}},
                       {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD", "Your race"}, {"\x82\xA0\x82\xC8\x82\xBD\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xCC\x82\xE0\x82\xCC\x81\x42", "For your race."}}})});
  w.push_back({"armsort", kRowMenuX, kRowMenuY, 112, 116, {"\x82\xDA\x82\xA4\x82\xAE\x82\xCC\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1", "Armour Filter"},
               {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a condition."},
               column(8, 6, 96, 16, 18,
                      {{{"\x82\xB7\x82\xD7\x82\xC4", "All"}, {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xF0\x82\xC2\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42", "No condition."}},
                       {{"\x82\xDA\x82\xA4\x82\xAC\x82\xE5", "Defence"}, {"\x82\xDA\x82\xA4\x82\xAC\x82\xE5\x82\xCC\x82\xBD\x82\xA9\x82\xA2\x82\xB6\x82\xE3\x82\xF1\x81\x42", "Highest defence first."}},
                       {{"\x83\x7B\x81\x5B\x83\x69\x83\x58", "Bonus"}, {"\x83\x7B\x81\x5B\x83\x69\x83\x58\x82\xCC\x82\xB6\x82\xE3\x82\xF1\x81\x42", "By bonus."}},
                       {{"\x83\x8C\x83\x78\x83\x8B", "Level"}, {"\x83\x8C\x83\x78\x83\x8B\x82\xCC\x82\xBD\x82\xA9\x82\xA2\x82\xB6\x82\xE3\x82\xF1\x81\x42", "Highest level first."}},
                       {{"\x83\x57\x83\x87\x83\x75", "Your job"}, {"\x82\xA0\x82\xC8\x82\xBD\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xCC\x82\xE0\x82\xCC\x81\x42", "For your main job."}},
                       {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD", "Your race"}, {"\x82\xA0\x82\xC8\x82\xBD\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xCC\x82\xE0\x82\xCC\x81\x42", "For your race."}}})});
  w.push_back({"auclist", kListX, kListY, 360, 188, {"\x82\xB5\x82\xE3\x82\xC1\x82\xD2\x82\xF1\x83\x8A\x83\x58\x83\x67", "Listings"},
               {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an item."},
               column(4, 4, 352, 18, 18, rows)});
  w.back().buttonPlates = false;
  w.push_back({"auchisto", kListX, kListY, 360, 188, {"\x82\xCB\x82\xBE\x82\xF1\x82\xCC\x82\xE8\x82\xEA\x82\xAB", "Price History"},
               {"\x82\xB1\x82\xEA\x82\xDC\x82\xC5\x82\xCC\x82\xC6\x82\xE8\x82\xD0\x82\xAB\x82\xC5\x82\xB7\x81\x42", "Past sales of the item."},
               column(4, 4, 352, 18, 18, rows)});
  w.back().buttonPlates = false;

}

// The party list, the alliance windows, the party menus and the black list. The list's six
// row buttons are 24 pixels apart; its frame comes from "ptwN" (a party of N with a leader, "ptw0"
// alone: one row), each ending at y 408 so that the list grows upwards. The alliance windows
// stand side by side at the top right, rows 20 pixels apart. The menus stand above the list.
void partyWindows(std::vector<Window>& w) {
  auto rows = [](int n, std::int16_t step) {
    std::vector<std::pair<Text, Text>> t;
    for (int i = 0; i < n; ++i) t.push_back({{"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Member"}, {"\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xC5\x82\xB7\x81\x42", "A member."}});
    return column(4, 4, 112, static_cast<std::int16_t>(step - 2), step, t);
  };
  w.push_back({"partywin", 376, 256, 128, 152, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xC5\x82\xB7\x81\x42", "Your party's members."}, rows(6, 24)});
  w.back().buttonPlates = false;
  for (int n = 0; n <= 6; ++n) {
    static const char* const kNames[7] = {"ptw0", "ptw1", "ptw2", "ptw3", "ptw4", "ptw5", "ptw6"};
    const std::int16_t h = static_cast<std::int16_t>(8 + 24 * (n == 0 ? 1 : n));
    w.push_back({kNames[n], 376, static_cast<std::int16_t>(408 - h), 128, h, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xC5\x82\xB7\x81\x42", "Your party's members."}, {}});
  }
  for (int k = 1; k <= 2; ++k) {
    static const char* const kNames[3] = {"", "raid1", "raid2"};
    w.push_back({kNames[k], static_cast<std::int16_t>(512 - 128 * k), 64, 120, 128, {"\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58", "Alliance"}, {"\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xC5\x82\xB7\x81\x42", "Your alliance's members."}, rows(6, 20)});
    w.back().buttonPlates = false;
  }
  w.push_back({"prty1", 392, 192, 112, 72, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xB3\x82\xAA\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7", "Seeking"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x82\xA9\x82\xF0\x82\xAB\x82\xE8\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Tell others you seek a party."}},
                       {{"\x82\xB3\x82\xBB\x82\xA4", "Invite"}, {"\x82\xB3\x82\xBB\x82\xA4\x82\xA9\x81\x41\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Invite the target, or search for players."}},
                       {{"\x82\xB6\x82\xC7\x82\xA4", "Auto"}, {"\x82\xB6\x82\xC7\x82\xA4\x82\xC5\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xC9\x82\xCD\x82\xA2\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Join parties on your own."}},
                       {{"\x82\xB1\x82\xC6\x82\xCE", "Language"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x82\xB1\x82\xC6\x82\xCE\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "The party's language."}}})});
  w.push_back({"prty2", 392, 208, 112, 56, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xB5\x82\xE7\x82\xD7\x82\xE9", "Members"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xDC\x82\xB7\x81\x42", "List the party's members."}},
                       {{"\x83\x8D\x83\x62\x83\x67", "Looter"}, {"\x83\x8D\x83\x62\x83\x67\x82\xB7\x82\xE9\x82\xD0\x82\xC6\x82\xC5\x82\xB7\x81\x42", "Who takes the loot."}},
                       {{"\x82\xCA\x82\xAF\x82\xE9", "Leave"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xF0\x82\xCA\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Leave the party."}}})});
  w.push_back({"prty3", 392, 144, 112, 120, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xB3\x82\xBB\x82\xA4", "Invite"}, {"\x82\xB3\x82\xBB\x82\xA4\x82\xA9\x81\x41\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Invite the target, or search for players."}},
                       {{"\x82\xB5\x82\xE7\x82\xD7\x82\xE9", "Members"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xDC\x82\xB7\x81\x42", "List the party's members."}},
                       {{"\x83\x8D\x83\x62\x83\x67", "Looter"}, {"\x83\x8D\x83\x62\x83\x67\x82\xB7\x82\xE9\x82\xD0\x82\xC6\x82\xF0\x82\xAB\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Choose the looter."}},
                       {{"\x83\x8A\x81\x5B\x83\x5F\x81\x5B", "Leader"}, {"\x83\x8A\x81\x5B\x83\x5F\x81\x5B\x82\xF0\x82\xED\x82\xBD\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Hand over the lead."}},
                       {{"\x82\xCD\x82\xB8\x82\xB7", "Remove"}, {"\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xCD\x82\xB8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Remove a member."}},
                       {{"\x82\xA9\x82\xA2\x82\xB3\x82\xF1", "Break Up"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xF0\x82\xA9\x82\xA2\x82\xB3\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Break up the party."}},
                       {{"\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58", "Alliance"}, {"\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58\x82\xCC\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xC5\x82\xB7\x81\x42", "The alliance's commands."}}})});
  w.push_back({"prty7", 392, 144, 112, 120, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xB3\x82\xBB\x82\xA4", "Invite"}, {"\x82\xB3\x82\xBB\x82\xA4\x82\xA9\x81\x41\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Invite the target, or search for players."}},
                       {{"\x82\xB5\x82\xE7\x82\xD7\x82\xE9", "Members"}, {"\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xDC\x82\xB7\x81\x42", "List the members."}},
                       {{"\x83\x8D\x83\x62\x83\x67", "Looter"}, {"\x83\x8D\x83\x62\x83\x67\x82\xB7\x82\xE9\x82\xD0\x82\xC6\x82\xC5\x82\xB7\x81\x42", "Who takes the loot."}},
                       {{"\x83\x8A\x81\x5B\x83\x5F\x81\x5B", "Leader"}, {"\x83\x8A\x81\x5B\x83\x5F\x81\x5B\x82\xF0\x82\xED\x82\xBD\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Hand over the lead."}},
                       {{"\x82\xCD\x82\xB8\x82\xB7", "Remove"}, {"\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xCD\x82\xB8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Remove a member."}},
                       {{"\x82\xA9\x82\xA2\x82\xB3\x82\xF1", "Break Up"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xF0\x82\xA9\x82\xA2\x82\xB3\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Break up the party."}},
                       {{"\x82\xCA\x82\xAF\x82\xE9", "Leave"}, {"\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58\x82\xF0\x82\xCA\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Leave the alliance."}}})});
  w.push_back({"prty4", 392, 224, 112, 40, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xB3\x82\xBB\x82\xA4", "Invite"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xF0\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58\x82\xC9\x82\xB3\x82\xBB\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Invite a party to the alliance."}},
                       {{"\x82\xA9\x82\xA2\x82\xB3\x82\xF1", "Break Up"}, {"\x83\x41\x83\x89\x83\x43\x83\x41\x83\x93\x83\x58\x82\xF0\x82\xA9\x82\xA2\x82\xB3\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Break up the alliance."}}})});
  w.push_back({"prty8", 392, 224, 112, 40, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xC8\x82\xB5", "None"}, {"\x83\x8D\x83\x62\x83\x67\x82\xB7\x82\xE9\x82\xD0\x82\xC6\x82\xF0\x82\xC8\x82\xAD\x82\xB5\x82\xDC\x82\xB7\x81\x42", "No looter."}},
                       {{"\x82\xAB\x82\xDF\x82\xE9", "Choose"}, {"\x83\x8D\x83\x62\x83\x67\x82\xB7\x82\xE9\x82\xD0\x82\xC6\x82\xF0\x82\xAB\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Choose the looter."}}})});
  w.push_back({"prty5", 392, 192, 112, 72, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xB7\x82\xD7\x82\xC4", "All"}, {"\x82\xB7\x82\xD7\x82\xC4\x82\xCC\x82\xB1\x82\xC6\x82\xCE\x81\x42", "Any language."}},
                       {{"\x82\xC9\x82\xD9\x82\xF1\x82\xB2", "Japanese"}, {"\x82\xC9\x82\xD9\x82\xF1\x82\xB2\x81\x42", "Japanese."}},
                       {{"\x82\xA6\x82\xA2\x82\xB2", "English"}, {"\x82\xA6\x82\xA2\x82\xB2\x81\x42", "English."}},
                       {{"\x82\xBB\x82\xCC\x82\xBD", "Other"}, {"\x82\xBB\x82\xCC\x82\xBD\x82\xCC\x82\xB1\x82\xC6\x82\xCE\x81\x42", "Another language."}}})});
  w.push_back({"prty5us", 392, 192, 112, 72, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xA6\x82\xA2\x82\xB2", "English"}, {"\x82\xA6\x82\xA2\x82\xB2\x81\x42", "English."}},
                       {{"\x82\xC9\x82\xD9\x82\xF1\x82\xB2", "Japanese"}, {"\x82\xC9\x82\xD9\x82\xF1\x82\xB2\x81\x42", "Japanese."}},
                       {{"\x82\xB7\x82\xD7\x82\xC4", "All"}, {"\x82\xB7\x82\xD7\x82\xC4\x82\xCC\x82\xB1\x82\xC6\x82\xCE\x81\x42", "Any language."}},
                       {{"\x82\xBB\x82\xCC\x82\xBD", "Other"}, {"\x82\xBB\x82\xCC\x82\xBD\x82\xCC\x82\xB1\x82\xC6\x82\xCE\x81\x42", "Another language."}}})});
  w.push_back({"prtyjoin", 392, 224, 112, 40, {"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xCD\x82\xA2", "Yes"}, {"\x82\xB3\x82\xBB\x82\xA2\x82\xF0\x82\xA4\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Accept the invitation."}},
                       {{"\x82\xA2\x82\xA2\x82\xA6", "No"}, {"\x82\xB3\x82\xBB\x82\xA2\x82\xF0\x82\xB1\x82\xC6\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Decline the invitation."}}})});
  w.push_back({"blkmain", 392, 224, 112, 40, {"\x83\x75\x83\x89\x83\x62\x83\x4E\x83\x8A\x83\x58\x83\x67", "Black List"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xCD\x82\xB8\x82\xB7", "Remove"}, {"\x83\x8A\x83\x58\x83\x67\x82\xA9\x82\xE7\x82\xCD\x82\xB8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take the name off the list."}},
                       {{"\x82\xE2\x82\xDF\x82\xE9", "Cancel"}, {"\x82\xC8\x82\xC9\x82\xE0\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x42", "Do nothing."}}})});
  // The black list: fifteen rows of 16 pixels, the list draws them itself.
  {
    std::vector<std::pair<Text, Text>> t;
    for (int i = 0; i < 15; ++i) t.push_back({{"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB7\x81\x42", "A name you ignore."}});
    w.push_back({"blklist", 16, 48, 320, 256, {"\x83\x75\x83\x89\x83\x62\x83\x4E\x83\x8A\x83\x58\x83\x67", "Black List"}, {"\x83\x60\x83\x83\x83\x62\x83\x67\x82\xF0\x82\xA4\x82\xAF\x82\xC8\x82\xA2\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB7\x81\x42", "Names whose chat you ignore."}, column(4, 4, 312, 16, 16, t)});
    w.back().buttonPlates = false;
  }
}

// The platform messages (docs/windows.md, "Platform messages"): the compose line, the list
// (fifteen rows of 16 pixels the list draws itself) and the two answer windows.
void messageWindows(std::vector<Window>& w) {
  w.push_back({"msgline", 8, 248, 352, 20, {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Message"},
               {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x82\xA9\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Type the message."}, {}});
  {
    std::vector<std::pair<Text, Text>> t(15, {{"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Message"}, {"\x4F\x4B\x82\xC5\x82\xE6\x82\xDD\x82\xDC\x82\xB7\x81\x42", "OK reads the message."}});
    w.push_back({"msglist", 16, 48, 320, 256, {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Messages"},
                 {"\x82\xC6\x82\xA2\x82\xBD\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xC5\x82\xB7\x81\x42", "The messages you received."}, column(4, 4, 312, 16, 16, t)});
    w.back().buttonPlates = false;
  }
  w.push_back({"mes1rcv", 336, 144, 112, 88, {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Message"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xA9\x82\xA6\x82\xB7", "Reply"}, {"\x82\xD0\x82\xA9\x82\xA6\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Write a reply."}},
                       {{"\x82\xB7\x82\xC4\x82\xE9", "Delete"}, {"\x82\xB1\x82\xB1\x82\xC5\x82\xCD\x82\xB7\x82\xC4\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42", "Not here."}},
                       {{"\x82\xA9\x82\xA2\x82\xB5", "Ignore"}, {"\x82\xA2\x82\xB2\x82\xE0\x82\xA4\x82\xAF\x82\xC6\x82\xE7\x82\xC8\x82\xA2\x81\x42", "Ignore the sender."}},
                       {{"\x82\xC6\x82\xB6\x82\xE9", "Close"}, {"\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", "Close this menu."}},
                       {{"\x82\xE6\x82\xF1\x82\xBE", "Mark Read"}, {"\x82\xE6\x82\xF1\x82\xBE\x82\xB1\x82\xC6\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Mark the message as read."}}})});
  w.push_back({"mes2frnd", 336, 112, 112, 136, {"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friend Request"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x82\xA8\x82\xCB\x82\xAA\x82\xA2", "Accept+Ask"}, {"\x82\xA4\x82\xAF\x82\xC4\x82\xA8\x82\xCB\x82\xAA\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Accept and ask back."}},
                       {{"\x82\xA4\x82\xAF\x82\xE9", "Accept"}, {"\x82\xA4\x82\xAF\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Accept the request."}},
                       {{"\x82\xB1\x82\xC6\x82\xED\x82\xE9", "Refuse"}, {"\x82\xB1\x82\xC6\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Refuse the request."}},
                       {{"\x83\x76\x83\x8D\x83\x74", "Profile"}, {"\x82\xB1\x82\xB1\x82\xC5\x82\xCD\x82\xDD\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42", "Not here."}},
                       {{"\x82\xB7\x82\xC4\x82\xE9", "Delete"}, {"\x82\xB1\x82\xB1\x82\xC5\x82\xCD\x82\xB7\x82\xC4\x82\xE7\x82\xEA\x82\xDC\x82\xB9\x82\xF1\x81\x42", "Not here."}},
                       {{"\x82\xA9\x82\xA2\x82\xB5", "Ignore"}, {"\x82\xA2\x82\xB2\x82\xE0\x82\xA4\x82\xAF\x82\xC6\x82\xE7\x82\xC8\x82\xA2\x81\x42", "Ignore the sender."}},
                       {{"\x82\xC6\x82\xB6\x82\xE9", "Close"}, {"\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", "Close this menu."}},
                       {{"\x82\xA0\x82\xC6\x82\xC5", "Later"}, {"\x82\xA0\x82\xC6\x82\xC5\x82\xB1\x82\xBD\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Answer later."}}})});
}

// The player search (docs/sample-installation.md, "Player search"): the result list and its
// option menu, the search and refine menus and the condition menus they open.
void searchWindows(std::vector<Window>& w) {
  // The result list: fifteen rows of 16 pixels the list draws itself, the head row first.
  {
    std::vector<std::pair<Text, Text>> t(15, {{"\x82\xAF\x82\xC1\x82\xA9", "Player"}, {"\x83\x76\x83\x8C\x83\x43\x83\x84\x81\x5B\x82\xC5\x82\xB7\x81\x42", "A player found."}});
  w.push_back({"scresult", 16, 48, 320, 252, {"\x82\xAF\x82\xF1\x82\xB3\x82\xAD\x82\xAF\x82\xC1\x82\xA9", "Search Results"},
               {"\x4F\x4B\x82\xC5\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xF0\x82\xD0\x82\xE7\x82\xAB\x82\xDC\x82\xB7\x81\x42", "OK opens the menu of a row."},
               column(4, 4, 312, 16, 16, t)});
    w.back().buttonPlates = false;
  }
  // The option menu of a row: button 1 (tell or knock) is drawn by the menu itself.
  w.push_back({"scoption", 336, 144, 112, 56, {"\x83\x81\x83\x6A\x83\x85\x81\x5B", "Player"},
               {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
        {{{"", ""}, {"\x82\xB3\x82\xB3\x82\xE2\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Tell the player."}},
                {{"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Message"}, {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x82\xA8\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Send a message."}},
                {{"\x82\xB3\x82\xBB\x82\xA4", "Invite"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xC9\x82\xB3\x82\xBB\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Invite to your party."}}})});
  w.push_back({"searchma", 16, 48, 112, 188, {"\x82\xAF\x82\xF1\x82\xB3\x82\xAD", "Search"},
               {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose what to search by."},
               column(8, 4, 96, 14, 16,
        {{{"\x83\x47\x83\x8A\x83\x41", "Area"}, {"\x83\x47\x83\x8A\x83\x41\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by area."}},
                {{"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by name."}},
                {{"\x83\x57\x83\x87\x83\x75", "Job"}, {"\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by job."}},
                {{"\x82\xB5\x82\xE3\x82\xC1\x82\xB5\x82\xF1", "Nation"}, {"\x82\xB5\x82\xE3\x82\xC1\x82\xB5\x82\xF1\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by nation."}},
                {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD", "Race"}, {"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by race."}},
                {{"\x83\x8C\x83\x78\x83\x8B", "Level"}, {"\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by level."}},
                {{"\x83\x89\x83\x93\x83\x4E", "Rank"}, {"\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by rank."}},
                {{"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friends"}, {"\x83\x74\x83\x8C\x83\x93\x83\x68\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search your friends."}},
                {{"\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Group"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search your chat group."}},
                {{"\x83\x52\x83\x81\x83\x93\x83\x67", "Comment"}, {"\x83\x52\x83\x81\x83\x93\x83\x67\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by comment."}},
                {{"\x82\xB6\x82\xD4\x82\xF1\x82\xCC\x83\x52\x83\x81\x83\x93\x83\x67", "My Comment"}, {"\x82\xB6\x82\xD4\x82\xF1\x82\xCC\x83\x52\x83\x81\x83\x93\x83\x67\x82\xF0\x82\xA9\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Write your own comment."}}})});
  w.push_back({"scsibori", 336, 48, 112, 172, {"\x82\xB5\x82\xDA\x82\xE8\x82\xB1\x82\xDD", "Refine"},
               {"\x82\xB6\x82\xE5\x82\xA4\x82\xAF\x82\xF1\x82\xF0\x82\xAD\x82\xED\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Add a condition."},
               column(8, 4, 96, 14, 16,
        {{{"\x83\x47\x83\x8A\x83\x41", "Area"}, {"\x83\x47\x83\x8A\x83\x41\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by area."}},
                {{"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by name."}},
                {{"\x83\x57\x83\x87\x83\x75", "Job"}, {"\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by job."}},
                {{"\x82\xB5\x82\xE3\x82\xC1\x82\xB5\x82\xF1", "Nation"}, {"\x82\xB5\x82\xE3\x82\xC1\x82\xB5\x82\xF1\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by nation."}},
                {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD", "Race"}, {"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by race."}},
                {{"\x83\x8C\x83\x78\x83\x8B", "Level"}, {"\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by level."}},
                {{"\x83\x89\x83\x93\x83\x4E", "Rank"}, {"\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by rank."}},
                {{"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friends"}, {"\x83\x74\x83\x8C\x83\x93\x83\x68\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search your friends."}},
                {{"\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Group"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search your chat group."}},
                {{"\x83\x52\x83\x81\x83\x93\x83\x67", "Comment"}, {"\x83\x52\x83\x81\x83\x93\x83\x67\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search by comment."}}})});
  // The zone menu: five rows of three columns the list draws itself.
  {
    std::vector<std::pair<Text, Text>> t(5, {{"\x83\x47\x83\x8A\x83\x41", "Zone"}, {"\x83\x47\x83\x8A\x83\x41\x82\xC5\x82\xB7\x81\x42", "A zone."}});
  w.push_back({"arealist", 128, 64, 364, 92, {"\x83\x47\x83\x8A\x83\x41", "Area"},
               {"\x4F\x4B\x82\xC5\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "OK chooses; the option key switches the view."},
               column(4, 4, 356, 16, 16, t)});
    w.back().buttonPlates = false;
  }
  w.push_back({"scname", 128, 64, 144, 56, {"\x82\xC8\x82\xDC\x82\xA6", "Name"},
               {"\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Type a name."},
               column(8, 4, 128, 14, 16,
        {{{"", ""}, {"\x4F\x4B\x82\xC5\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "OK types the name."}},
                {{"\x82\xAF\x82\xF1\x82\xB3\x82\xAD", "Search"}, {"\x82\xB1\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this name."}},
                {{"\x82\xC6\x82\xB6\x82\xE9", "Close"}, {"\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", "Close."}}})});
  w.push_back({"searchjo", 128, 48, 112, 252, {"\x83\x57\x83\x87\x83\x75", "Job"},
               {"\x83\x57\x83\x87\x83\x75\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a job."},
               column(8, 4, 96, 14, 16,
        {{{"\x83\x57\x83\x87\x83\x75\x31", "Job 1"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x32", "Job 2"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x33", "Job 3"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x34", "Job 4"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x35", "Job 5"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x36", "Job 6"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x37", "Job 7"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x38", "Job 8"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x39", "Job 9"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x31\x30", "Job 10"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x31\x31", "Job 11"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x31\x32", "Job 12"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x31\x33", "Job 13"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x31\x34", "Job 14"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}},
                {{"\x83\x57\x83\x87\x83\x75\x31\x35", "Job 15"}, {"\x82\xB1\x82\xCC\x83\x57\x83\x87\x83\x75\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this job."}}})});
  w.push_back({"searchna", 128, 64, 112, 56, {"\x82\xB5\x82\xE3\x82\xC1\x82\xB5\x82\xF1", "Nation"},
               {"\x82\xAD\x82\xC9\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a nation."},
               column(8, 4, 96, 14, 16,
        {{{"\x82\xAD\x82\xC9\x31", "Nation 1"}, {"\x82\xB1\x82\xCC\x82\xAD\x82\xC9\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this nation."}},
                {{"\x82\xAD\x82\xC9\x32", "Nation 2"}, {"\x82\xB1\x82\xCC\x82\xAD\x82\xC9\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this nation."}},
                {{"\x82\xAD\x82\xC9\x33", "Nation 3"}, {"\x82\xB1\x82\xCC\x82\xAD\x82\xC9\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this nation."}}})});
  w.push_back({"searchra", 128, 64, 112, 88, {"\x82\xB5\x82\xE3\x82\xBC\x82\xAD", "Race"},
               {"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a race."},
               column(8, 4, 96, 14, 16,
        {{{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x31", "Race 1"}, {"\x82\xB1\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this race."}},
                {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x32", "Race 2"}, {"\x82\xB1\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this race."}},
                {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x33", "Race 3"}, {"\x82\xB1\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this race."}},
                {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x34", "Race 4"}, {"\x82\xB1\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this race."}},
                {{"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x35", "Race 5"}, {"\x82\xB1\x82\xCC\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this race."}}})});
  w.push_back({"scchar", 128, 64, 112, 72, {"\x83\x8C\x83\x78\x83\x8B", "Level"},
               {"\x82\xA4\x82\xA6\x82\xB5\x82\xBD\x82\xC5\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Up and down change the level."},
               column(8, 4, 96, 14, 16,
        {{{"\x82\xB5\x82\xBD\x82\xA9\x82\xE7", "From"}, {"\x82\xA2\x82\xBF\x82\xCE\x82\xF1\x82\xD0\x82\xAD\x82\xA2\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB7\x81\x42", "The lowest level."}},
                {{"\x82\xA4\x82\xA6\x82\xDC\x82\xC5", "To"}, {"\x82\xA2\x82\xBF\x82\xCE\x82\xF1\x82\xBD\x82\xA9\x82\xA2\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB7\x81\x42", "The highest level."}},
                {{"\x82\xAF\x82\xF1\x82\xB3\x82\xAD", "Search"}, {"\x82\xB1\x82\xCC\x83\x8C\x83\x78\x83\x8B\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search these levels."}},
                {{"\x82\xC6\x82\xB6\x82\xE9", "Close"}, {"\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", "Close."}}})});
  w.push_back({"searchle", 128, 48, 112, 168, {"\x83\x89\x83\x93\x83\x4E", "Rank"},
               {"\x83\x89\x83\x93\x83\x4E\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a rank."},
               column(8, 4, 96, 14, 16,
        {{{"\x83\x89\x83\x93\x83\x4E\x31", "Rank 1"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x32", "Rank 2"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x33", "Rank 3"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x34", "Rank 4"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x35", "Rank 5"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x36", "Rank 6"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x37", "Rank 7"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x38", "Rank 8"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x39", "Rank 9"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}},
                {{"\x83\x89\x83\x93\x83\x4E\x31\x30", "Rank 10"}, {"\x82\xB1\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for this rank."}}})});
  w.push_back({"comgenre", 128, 64, 112, 72, {"\x83\x52\x83\x81\x83\x93\x83\x67", "Comment"},
               {"\x83\x57\x83\x83\x83\x93\x83\x8B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a genre."},
               column(8, 4, 96, 14, 16,
        {{{"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Seeking a party."}},
                {{"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Members"}, {"\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Seeking members."}},
                {{"\x82\xC6\x82\xE8\x82\xD0\x82\xAB", "Trade"}, {"\x82\xC6\x82\xE8\x82\xD0\x82\xAB\x82\xB5\x82\xBD\x82\xA2\x82\xC5\x82\xB7\x81\x42", "Wanting to trade."}},
                {{"\x82\xBB\x82\xCC\x82\xBD", "Other"}, {"\x82\xBB\x82\xCC\x82\xD9\x82\xA9\x82\xC5\x82\xB7\x81\x42", "Anything else."}}})});
}

// The chat-group windows: the item list (ten rows of 18 pixels, drawn by the list) under the
// panel of the equipped group, the naming window (1 name, 2-4 the colour channels, 5 create,
// 6 cancel), the row menus link1-link4 and link13 (the glyph button is drawn by its menu), the
// member list and its menus link7-link10.
void chatGroupWindows(std::vector<Window>& w) {
  {
    std::vector<std::pair<Text, Text>> t(10, {{"\x83\x41\x83\x43\x83\x65\x83\x80", "Item"}, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a chat-group item."}});
    w.push_back({"link5", 16, 96, 372, 196, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x82\xA2\x82\xBF\x82\xE7\x82\xF1\x82\xC5\x82\xB7\x81\x42", "Your chat-group items."}, column(4, 4, 364, 18, 18, t)});
    w.back().buttonPlates = false;
    std::vector<std::pair<Text, Text>> m(10, {{"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Member"}, {"\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a member."}});
    w.push_back({"link12", 16, 96, 372, 196, {"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Members"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xC5\x82\xB7\x81\x42", "The members of your group."}, column(4, 4, 364, 18, 18, m)});
    w.back().buttonPlates = false;
  }
  w.push_back({"link6", 16, 44, 372, 44, {"\x82\xBB\x82\xA4\x82\xD1\x82\xBF\x82\xE3\x82\xA4", "Equipped"}, {"\x82\xBB\x82\xA4\x82\xD1\x82\xB5\x82\xC4\x82\xA2\x82\xE9\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xC5\x82\xB7\x81\x42", "The chat group you carry."}, {}});
  {
    std::vector<Button> b = column(56, 4, 180, 18, 20, {{{"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Type the group's name."}}, {{"\x82\xA0\x82\xA9", "Red"}, {"\x82\xA0\x82\xA9\x82\xCC\x82\xC2\x82\xE6\x82\xB3\x82\xC5\x82\xB7\x81\x42", "The red of the group colour."}}, {{"\x82\xDD\x82\xC7\x82\xE8", "Green"}, {"\x82\xDD\x82\xC7\x82\xE8\x82\xCC\x82\xC2\x82\xE6\x82\xB3\x82\xC5\x82\xB7\x81\x42", "The green of the group colour."}}, {{"\x82\xA0\x82\xA8", "Blue"}, {"\x82\xA0\x82\xA8\x82\xCC\x82\xC2\x82\xE6\x82\xB3\x82\xC5\x82\xB7\x81\x42", "The blue of the group colour."}}});
    b.push_back({56, 88, 80, 16, {"\x82\xC2\x82\xAD\x82\xE9", "Create"}, {"\x82\xB1\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Found the group."}});
    b.push_back({150, 88, 80, 16, {"\x82\xE2\x82\xDF\x82\xE9", "Cancel"}, {"\x82\xC2\x82\xAD\x82\xE9\x82\xCC\x82\xF0\x82\xE2\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Do not found a group."}});
    b[3].down = 5;
    b[4].up = 4;
    b[4].right = 6;
    b[5].up = 4;
    b[5].left = 5;
    w.push_back({"link11", 16, 44, 372, 112, {"\x82\xC8\x82\xC3\x82\xAF\x82\xE9", "Found a Group"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xC6\x82\xA2\x82\xEB\x82\xF0\x82\xAB\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Choose a name and a colour."}, b});
  }
  w.push_back({"link1", 392, 224, 112, 40, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x82\xC8\x82\xC3\x82\xAF\x82\xE9", "Found"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xF0\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Found a group with this item."}}, {{"\x82\xB7\x82\xC4\x82\xE9", "Throw Away"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xB7\x82\xC4\x82\xDC\x82\xB7\x81\x42", "Throw the item away."}}})});
  w.push_back({"link2", 392, 192, 112, 72, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Members"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "See the group's members."}}, {{"\x82\xBB\x82\xA4\x82\xD1", "Equip"}, {"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Equip or unequip the item."}}, {{"\x82\xC2\x82\xAD\x82\xE9", "Make"}, {"\x82\xA8\x82\xC8\x82\xB6\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Make another item of the group."}}, {{"\x82\xAF\x82\xA2\x82\xB6\x82\xCE\x82\xF1", "Board"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x82\xAF\x82\xA2\x82\xB6\x82\xCE\x82\xF1\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Read the group's board."}}})});
  w.push_back({"link3", 392, 192, 112, 72, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Members"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "See the group's members."}}, {{"\x82\xBB\x82\xA4\x82\xD1", "Equip"}, {"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Equip or unequip the item."}}, {{"\x82\xC2\x82\xAD\x82\xE9", "Make"}, {"\x82\xA8\x82\xC8\x82\xB6\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Make another item of the group."}}, {{"\x82\xAF\x82\xA2\x82\xB6\x82\xCE\x82\xF1", "Board"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x82\xAF\x82\xA2\x82\xB6\x82\xCE\x82\xF1\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Read the group's board."}}})});
  w.push_back({"link4", 392, 224, 112, 40, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x83\x81\x83\x93\x83\x6F\x81\x5B", "Members"}, {"\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xCC\x83\x81\x83\x93\x83\x6F\x81\x5B\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "See the group's members."}}, {{"\x82\xBB\x82\xA4\x82\xD1", "Equip"}, {"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Equip or unequip the item."}}})});
  w.push_back({"link13", 392, 224, 112, 40, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x82\xBB\x82\xA4\x82\xD1", "Equip"}, {"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Equip or unequip the item."}}, {{"\x82\xB7\x82\xC4\x82\xE9", "Throw Away"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xB7\x82\xC4\x82\xDC\x82\xB7\x81\x42", "Throw the item away."}}})});
  w.push_back({"link7", 392, 208, 112, 56, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x82\xCD\x82\xC8\x82\xB7", "Tell"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xA9\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Send this member a tell."}}, {{"\x82\xA0\x82\xB0\x82\xE9", "Promote"}, {"\x83\x89\x83\x93\x83\x4E\x82\xF0\x82\xA0\x82\xB0\x82\xDC\x82\xB7\x81\x42", "Make this member rank 2."}}, {{"\x82\xCD\x82\xB8\x82\xB7", "Remove"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xF0\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xA9\x82\xE7\x82\xCD\x82\xB8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Remove this member from the group."}}})});
  w.push_back({"link8", 392, 208, 112, 56, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x82\xCD\x82\xC8\x82\xB7", "Tell"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xA9\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Send this member a tell."}}, {{"\x82\xB3\x82\xB0\x82\xE9", "Demote"}, {"\x83\x89\x83\x93\x83\x4E\x82\xF0\x82\xB3\x82\xB0\x82\xDC\x82\xB7\x81\x42", "Make this member rank 3."}}, {{"\x82\xCD\x82\xB8\x82\xB7", "Remove"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xF0\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xA9\x82\xE7\x82\xCD\x82\xB8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Remove this member from the group."}}})});
  w.push_back({"link9", 392, 224, 112, 40, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x82\xCD\x82\xC8\x82\xB7", "Tell"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xA9\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Send this member a tell."}}, {{"\x82\xCD\x82\xB8\x82\xB7", "Remove"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xF0\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xA9\x82\xE7\x82\xCD\x82\xB8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Remove this member from the group."}}})});
  w.push_back({"link10", 392, 240, 112, 24, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Groups"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."}, column(8, 4, 96, 14, 16, {{{"\x82\xCD\x82\xC8\x82\xB7", "Tell"}, {"\x82\xB1\x82\xCC\x82\xD0\x82\xC6\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xA9\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Send this member a tell."}}})});
}

// The option menus' 14-row list: buttons 1 to 14 the rows with `rowHelp`, 15 to 26 the places
// beyond the ends (down or right on row 14 to 26, up or left on row 1 to 16): small cells in a
// strip below the rows, apart from them.
std::vector<Button> optionListRows(const Text& rowHelp) {
  std::vector<Button> rows;
  constexpr int kRows = 14, kPlaces = 26, kAbove = 16, kBelow = 26;
  for (int i = 0; i < kPlaces; ++i) {
    Button b = i < kRows ? Button{16, static_cast<std::int16_t>(8 + 18 * i), 240, 16, {}, rowHelp}
                         : Button{static_cast<std::int16_t>(16 + 20 * (i - kRows)), 262, 16, 4, {}, {}};
    if (i < kRows) {
      b.up = b.left = static_cast<std::uint8_t>(i == 0 ? kAbove : i);
      b.down = b.right = static_cast<std::uint8_t>(i == kRows - 1 ? kBelow : i + 2);
    }
    rows.push_back(b);
  }
  return rows;
}

// The option menus (docs/menu-layouts.md, "Option menus"): the main option menu's seven buttons
// and the chat filter's list. The list shows 14 rows on buttons 1 to 14 and draws them itself;
// buttons 15 to 26 are the places the list layout moves the cursor to beyond its ends (down or
// right on row 14 to 26, up or left on row 1 to 16), which the menu turns into scrolling at
// once: small cells without plates in a strip below the rows.
void optionMenuWindows(std::vector<Window>& w) {
  w.push_back({"config", 128, 64, 176, 142, {"\x82\xB9\x82\xC1\x82\xC4\x82\xA2", "Settings"},
               {"\x82\xB9\x82\xC1\x82\xC4\x82\xA2\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Change the settings."},
               column(24, 8, 136, 16, 18,
                      {{{"\x82\xB1\x82\xC6\x82\xCE", "Language/Keys"}, {"", "Language and key settings."}},
                       {{"\x83\x51\x81\x5B\x83\x80", "Game"}, {"", "Game settings."}},
                       {{"\x83\x74\x83\x42\x83\x8B\x83\x5E", "Chat Filter"}, {"", "Choose which messages are shown."}},
                       {{"\x82\xA2\x82\xEB", "Text Colours"}, {"", "Text colour settings."}},
                       {{"\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45", "Windows"}, {"", "Message window settings."}},
                       {{"\x82\xBB\x82\xCC\x82\xD9\x82\xA9", "Misc"}, {"", "Other settings."}},
                       {{"\x83\x4F\x83\x8D\x81\x5B\x83\x6F\x83\x8B", "Global"}, {"", "Settings for every character."}}})});
  const Text rowHelp{"\x4F\x4B\x82\xC5\x82\xAB\x82\xE8\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42",
                     "OK: shown, filtered or pooled."};
  const std::vector<Button> rows = optionListRows(rowHelp);
  Window list{"cfilter", 112, 40, 272, 272, {"\x83\x74\x83\x42\x83\x8B\x83\x5E", "Chat Filter"},
              {"\x82\xD0\x82\xE5\x82\xA4\x82\xB6\x82\xB7\x82\xE9\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42",
               "Choose which messages are shown."},
              rows};
  list.buttonPlates = false;
  w.push_back(list);
}

// The region-control map (docs/maps.md, "Region-control map"): the full-screen picture the map
// draws itself, and its three panels at the right: the region under the cursor (four rows 28
// apart from y 84, the bars' panel 8 shorter), the nations' ranking lines and the own points.
void regionMapWindows(std::vector<Window>& w) {
  Window frame{"cnqframe", 0, 0, 512, 448, {"\x90\xA8\x97\xCD\x90\x7D", "Region Map"},
               {"\x90\xA8\x97\xCD\x82\xCC\x82\xB7\x82\xAA\x82\xBD\x82\xC5\x82\xB7\x81\x42", "Who holds each region."}, {}};
  frame.picture = true;
  w.push_back(frame);
  w.push_back({"conquer1", 372, 60, 124, 196, {"\x83\x8A\x81\x5B\x83\x57\x83\x87\x83\x93", "Region"},
               {"\x83\x8A\x81\x5B\x83\x57\x83\x87\x83\x93\x82\xCC\x82\xB6\x82\xE5\x82\xA4\x82\xB1\x82\xA4\x82\xC5\x82\xB7\x81\x42", "The region's standing."}, {}});
  w.push_back({"conq6sta", 372, 60, 124, 76, {"\x83\x89\x83\x93\x83\x4E", "Ranking"},
               {"\x8D\x91\x82\xCC\x83\x89\x83\x93\x83\x4E\x82\xC5\x82\xB7\x81\x42", "The nations' world ranks."}, {}});
  w.push_back({"conq3pts", 372, 300, 112, 40, {"\x83\x7C\x83\x43\x83\x93\x83\x67", "Points"},
               {"\x82\xB6\x82\xD4\x82\xF1\x82\xCC\x83\x7C\x83\x43\x83\x93\x83\x67\x82\xC5\x82\xB7\x81\x42", "Your own points."}, {}});
}

// The friend list (docs/windows.md, "Friend list"): the list, the friend menu of a row, the
// friend menu of the main menu, the own online status and open level, and the network status.
void friendWindows(std::vector<Window>& w) {
  // Fifteen rows of 16 pixels in six columns the list draws itself.
  {
    std::vector<std::pair<Text, Text>> rows(15, {{"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friend"}, {"\x83\x74\x83\x8C\x83\x93\x83\x68\x82\xC5\x82\xB7\x81\x42", "A friend."}});
    w.push_back({"friend", 16, 48, 384, 256, {"\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x8A\x83\x58\x83\x67", "Friend List"}, {"\x83\x74\x83\x8C\x83\x93\x83\x68\x82\xCC\x82\xE6\x82\xA4\x82\xB7\x82\xC5\x82\xB7\x81\x42", "Your friends and what they do."}, column(4, 4, 376, 16, 16, rows)});
    w.back().buttonPlates = false;
  }
  // The friend menu draws the handle name and its id above its buttons.
  w.push_back({"flmes", 400, 128, 112, 104, {"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friends"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 36, 96, 14, 16,
                      {{{"\x82\xCD\x82\xC8\x82\xB7", "Tell"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Tell the friend's character."}},
                       {{"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Message"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Send a platform message."}},
                       {{"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xA2\x82\xBF\x82\xE7\x82\xF1", "Messages"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "The messages of this friend."}},
                       {{"\x82\xB1\x82\xC6\x82\xC3\x82\xC4", "Left Message"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "The friend's left message."}}})});
  w.push_back({"flistmai", 392, 112, 112, 160, {"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friends"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(8, 4, 96, 14, 16,
                      {{{"\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x8A\x83\x58\x83\x67", "Friend List"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Show your friends."}},
                       {{"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xA2\x82\xBF\x82\xE7\x82\xF1", "Messages"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "All your messages."}},
                       {{"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About Status"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About the online status."}},
                       {{"\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93", "Online Status"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Set your online status."}},
                       {{"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About Away"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About away."}},
                       {{"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About Busy"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About busy."}},
                       {{"\x82\xB1\x82\xA4\x82\xA9\x82\xA2\x83\x8C\x83\x78\x83\x8B", "Open Level"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Set who may see where you play."}},
                       {{"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About Level"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "About the open level."}},
                       {{"", ""}, {"", ""}}})});
  w.push_back({"olstat", 376, 144, 128, 88, {"\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93", "Online Status"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(24, 4, 96, 14, 16,
                      {{{"\x83\x49\x83\x93\x83\x89\x83\x43\x83\x93", "Online"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Online."}},
                       {{"\x82\xB9\x82\xAB\x82\xF0\x82\xCD\x82\xB8\x82\xB7", "Away"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Away from the controls."}},
                       {{"\x82\xA2\x82\xBB\x82\xAA\x82\xB5\x82\xA2", "Busy"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Busy."}},
                       {{"\x82\xA9\x82\xAD\x82\xEA\x82\xE9", "Hidden"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Hidden from your friends."}},
                       {{"\x83\x76\x83\x8C\x83\x43\x82\xBF\x82\xE3\x82\xA4", "Playing"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Playing (set by the game)."}}})});
  w.push_back({"oplev", 376, 160, 128, 72, {"\x82\xB1\x82\xA4\x82\xA9\x82\xA2\x83\x8C\x83\x78\x83\x8B", "Open Level"}, {"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."},
               column(24, 4, 96, 14, 16,
                      {{{"\x82\xBE\x82\xEA\x82\xC5\x82\xE0", "Everyone"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Everyone may see where you play."}},
                       {{"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friends"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Only your friends."}},
                       {{"\x82\xB7\x82\xB1\x82\xB5", "Close Friends"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Only your close friends."}},
                       {{"\x82\xD0\x82\xB1\x82\xA4\x82\xA9\x82\xA2", "Nobody"}, {"\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Nobody."}}})});
  // The network status: no buttons; the window draws its two pictures itself.
  w.push_back({"netstat", 384, 380, 120, 32, {"\x82\xC2\x82\xA4\x82\xB5\x82\xF1", "Network"}, {"\x82\xC2\x82\xA4\x82\xB5\x82\xF1\x82\xCC\x82\xE6\x82\xA4\x82\xB7\x82\xC6\x82\xA8\x82\xB5\x82\xE7\x82\xB9\x82\xC5\x82\xB7\x81\x42", "The connection and what waits for you."}, {}});
}

// The area map's windows (docs/sample-installation.md, "Area map"): the picture over the whole
// screen, its menu, the mark list and the scan list on the right; the mark menu goes beside the
// list's row and the scan menu left of the list.
void mapWindows(std::vector<Window>& w) {
  const Text map{"\x83\x7D\x83\x62\x83\x76", "Map"}, marks{"\x83\x7D\x81\x5B\x83\x4E", "Marks"},
      scan{"\x83\x54\x81\x5B\x83\x60", "Scan"};
  const Text command{"\x83\x52\x83\x7D\x83\x93\x83\x68\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a command."};
  w.push_back({"mapframe", 0, 0, 512, 448, map, {"\x82\xBF\x82\xB8\x82\xC5\x82\xB7\x81\x42", "The area map."}, {}, true});
  w.push_back({"map0", 392, 64, 112, 44, map, command,
               column(8, 4, 96, 14, 18,
                      {{marks, {"\x83\x7D\x81\x5B\x83\x4E\x82\xCC\x82\xA2\x82\xBF\x82\xE7\x82\xF1\x82\xC5\x82\xB7\x81\x42", "The list of marks."}},
                       {scan, {"\x82\xDC\x82\xED\x82\xE8\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Scan for those nearby."}}})});
  // The mark list: ten rows the list draws itself (icon and name), then the page buttons 11
  // (the page before) and 12 (the next page).
  {
    const Text rowHelp{"OK\x82\xC5\x83\x7D\x81\x5B\x83\x4E\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42",
                       "OK chooses a mark; left and right turn the page."};
    std::vector<Button> b = column(16, 5, 84, 14, 16, std::vector<std::pair<Text, Text>>(10, {{"", ""}, rowHelp}));
    for (Button& r : b) r.left = r.right = 0;
    b[9].down = 11;
    Button before{16, 170, 40, 14, {"<", "<"}, {"\x82\xDC\x82\xA6\x82\xCC\x83\x79\x81\x5B\x83\x57", "The page before."}};
    before.up = 10;
    before.right = 12;
    Button next{60, 170, 40, 14, {">", ">"}, {"\x82\xC2\x82\xAC\x82\xCC\x83\x79\x81\x5B\x83\x57", "The next page."}};
    next.up = 10;
    next.left = 11;
    b.push_back(before);
    b.push_back(next);
    w.push_back({"mapv3", 392, 120, 112, 192, marks, rowHelp, b});
  }
  // The mark menu: button 2's label (place or delete) is drawn by the menu itself.
  w.push_back({"mapv2", 312, 120, 80, 60, marks, command,
               column(8, 4, 64, 14, 16,
                      {{{"\x82\xDD\x82\xE9", "Show"}, {"\x83\x7D\x81\x5B\x83\x4E\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Show the mark."}},
                       {{"", ""}, {"\x83\x7D\x81\x5B\x83\x4E\x82\xF0\x82\xA8\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Place or delete the mark."}},
                       {{"\x82\xC8\x82\xDC\x82\xA6", "Rename"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xC2\x82\xAF\x82\xDC\x82\xB7\x81\x42", "Name the mark."}}})});
  // The scan list: ten rows of 24 pixels in the list's three columns.
  {
    const Text rowHelp{"OK\x82\xC5\x82\xC2\x82\xA2\x82\xB9\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42", "OK chooses whom to track."};
    w.push_back({"scanlist", 312, 64, 192, 256, scan, rowHelp,
                 column(8, 8, 176, 22, 24, std::vector<std::pair<Text, Text>>(10, {{"", ""}, rowHelp}))});
    w.back().buttonPlates = false;
  }
  w.push_back({"mapscan", 208, 120, 96, 44, scan, command,
               column(8, 4, 80, 14, 18,
                      {{{"\x82\xC2\x82\xA2\x82\xB9\x82\xAB", "Track"}, {"\x82\xC2\x82\xA2\x82\xB9\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Track this target."}},
                       {{"\x82\xCD\x82\xF1\x82\xA2", "Range"}, {"\x82\xCD\x82\xF1\x82\xA2\x82\xF0\x82\xAB\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Choose the range to scan."}}})});
}

// The settings menus' buttons in rows: each row lists (button number, button); left and right
// move within a row, up and down to the same place (or the last) of the row above or below; the
// ends stay. The numbers run from 1 without gaps over all rows.
std::vector<Button> settingsRows(const std::vector<std::vector<std::pair<int, Button>>>& rows) {
  std::size_t n = 0;
  for (const auto& r : rows) n += r.size();
  std::vector<Button> out(n, Button{0, 0, 0, 0, {}, {}});
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t i = 0; i < rows[r].size(); ++i) {
      auto no = [&](std::size_t row, std::size_t col) {
        return static_cast<std::uint8_t>(rows[row][std::min(col, rows[row].size() - 1)].first);
      };
      Button b = rows[r][i].second;
      const std::uint8_t self = no(r, i);
      b.left = i > 0 ? no(r, i - 1) : self;
      b.right = i + 1 < rows[r].size() ? no(r, i + 1) : self;
      b.up = r > 0 ? no(r - 1, i) : self;
      b.down = r + 1 < rows.size() ? no(r + 1, i) : self;
      out[static_cast<std::size_t>(rows[r][i].first - 1)] = b;
    }
  return out;
}

// The game, window, misc and global settings and the text colour windows. The menus draw their
// marks at (37, 4) of a choice button (the line counts' and window types' at the button's left
// edge) and their bars from screen column 103: the bar buttons lie on the screen rows the
// menus draw the bars at (game 182, 214, 261; window 206; misc 200, 271), their labels left of
// column 103.
void settingsMenuWindows(std::vector<Window>& w) {
  const Text choose{"\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Choose a setting."};
  const Text adjust{"OK\x82\xC5\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "OK, then left and right adjust it."};
  auto b = [&](std::int16_t x, std::int16_t y, std::int16_t wd, Text t, Text help) {
    return Button{x, y, wd, 16, t, help};
  };
  auto bar = [&](std::int16_t y, Text t) { return b(8, y, 72, t, adjust); };
  // Game, at (16, 100): auto-target, sound channel, the two volumes and flicker reduction.
  w.push_back({"conf2", 16, 100, 280, 176, {"\x83\x51\x81\x5B\x83\x80", "Game"}, choose,
               settingsRows({{{1, b(8, 8, 120, {"\x83\x49\x81\x5B\x83\x67\x83\x49\x83\x93", "Auto-target on"}, choose)},
                              {2, b(136, 8, 120, {"\x83\x49\x81\x5B\x83\x67\x83\x49\x83\x74", "Auto-target off"}, choose)}},
                             {{3, b(8, 40, 120, {"\x83\x58\x83\x65\x83\x8C\x83\x49", "Stereo"}, choose)},
                              {4, b(136, 40, 120, {"\x83\x82\x83\x6D\x83\x89\x83\x8B", "Mono"}, choose)}},
                             {{5, bar(80, {"\x82\xB1\x82\xA4\x82\xA9\x82\xA8\x82\xF1", "Effects"})}},
                             {{6, bar(112, {"\x82\xA8\x82\xF1\x82\xAA\x82\xAD", "Music"})}},
                             {{7, bar(159, {"\x82\xBF\x82\xE7\x82\xC2\x82\xAB", "Flicker"})}}})});
  // Window, at (16, 120): shrinking, the maximum (8, 7, 6) and minimum (7 .. 0) line counts,
  // the resize time bar and the eight window types.
  {
    std::vector<std::vector<std::pair<int, Button>>> rows;
    rows.push_back({{1, b(8, 8, 120, {"\x82\xB5\x82\xE3\x82\xAD\x82\xB5\x82\xE5\x82\xA4\x83\x49\x83\x74", "Shrink off"}, choose)},
                    {2, b(136, 8, 120, {"\x82\xB5\x82\xE3\x82\xAD\x82\xB5\x82\xE5\x82\xA4\x83\x49\x83\x93", "Shrink on"}, choose)}});
    std::vector<std::pair<int, Button>> maxRow, minRow, typeRow;
    static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8"};
    const Text maxHelp{"\x82\xB3\x82\xA2\x82\xBE\x82\xA2\x82\xCC\x82\xA9\x82\xB8", "The most lines shown."};
    const Text minHelp{"\x82\xB3\x82\xA2\x82\xB5\x82\xE5\x82\xA4\x82\xCC\x82\xA9\x82\xB8", "The fewest lines shown."};
    const Text typeHelp{"\x82\xA9\x82\xBD\x82\xBF", "The window's look."};
    for (int i = 0; i < 3; ++i)
      maxRow.push_back({3 + i, b(static_cast<std::int16_t>(64 + 36 * i), 32, 28, {kDigits[8 - i], kDigits[8 - i]}, maxHelp)});
    for (int i = 0; i < 8; ++i)
      minRow.push_back({6 + i, b(static_cast<std::int16_t>(64 + 36 * i), 56, 28, {kDigits[7 - i], kDigits[7 - i]}, minHelp)});
    for (int i = 0; i < 8; ++i)
      typeRow.push_back({15 + i, b(static_cast<std::int16_t>(64 + 36 * i), 110, 28, {kDigits[i + 1], kDigits[i + 1]}, typeHelp)});
    rows.push_back(maxRow);
    rows.push_back(minRow);
    rows.push_back({{14, bar(84, {"\x82\xB6\x82\xA9\x82\xF1", "Resize"})}});
    rows.push_back(typeRow);
    w.push_back({"conf5", 16, 120, 360, 136, {"\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45", "Windows"}, choose, settingsRows(rows)});
  }
  // Misc, at (16, 100): damage display (1, 2 and 10), anonymity, vibration and its level,
  // television mode, brightness.
  w.push_back({"conf3", 16, 100, 320, 192, {"\x82\xBB\x82\xCC\x82\xD9\x82\xA9", "Misc"}, choose,
               settingsRows({{{1, b(8, 8, 88, {"\x83\x5F\x83\x81\x81\x5B\x83\x57\x82\x50", "Damage 1"}, choose)},
                              {2, b(104, 8, 88, {"\x83\x5F\x83\x81\x81\x5B\x83\x57\x82\x51", "Damage 2"}, choose)},
                              {10, b(200, 8, 88, {"\x83\x5F\x83\x81\x81\x5B\x83\x57\x82\x52", "Damage 3"}, choose)}},
                             {{3, b(8, 32, 120, {"\x82\xC6\x82\xAD\x82\xDF\x82\xA2\x83\x49\x83\x74", "Anonymous off"}, choose)},
                              {4, b(136, 32, 120, {"\x82\xC6\x82\xAD\x82\xDF\x82\xA2\x83\x49\x83\x93", "Anonymous on"}, choose)}},
                             {{5, b(8, 56, 120, {"\x82\xB5\x82\xF1\x82\xC7\x82\xA4\x83\x49\x83\x93", "Vibration on"}, choose)},
                              {6, b(136, 56, 120, {"\x82\xB5\x82\xF1\x82\xC7\x82\xA4\x83\x49\x83\x74", "Vibration off"}, choose)}},
                             {{7, bar(98, {"\x82\xC2\x82\xE6\x82\xB3", "Strength"})}},
                             {{8, b(8, 122, 120, {"\x82\xD3\x82\xC2\x82\xA4", "Normal TV"}, choose)},
                              {9, b(136, 122, 120, {"\x83\x8F\x83\x43\x83\x68", "Wide TV"}, choose)}},
                             {{11, bar(169, {"\x82\xA0\x82\xA9\x82\xE9\x82\xB3", "Brightness"})}}})});
  // Global, at (96, 120): the chat filter, then 10 to 60 minutes and off.
  {
    const Text minutes{"\x82\xB6\x82\xC7\x82\xA4\x83\x49\x83\x74\x83\x89\x83\x43\x83\x93", "Go offline when idle this long."};
    static const char* const kTimes[] = {"10", "20", "30", "40", "50", "60"};
    std::vector<std::pair<int, Button>> top, bottom;
    for (int i = 0; i < 6; ++i) {
      Button t = b(static_cast<std::int16_t>(24 + 56 * (i % 3)), static_cast<std::int16_t>(40 + 24 * (i / 3)), 48,
                   {kTimes[i], kTimes[i]}, minutes);
      (i < 3 ? top : bottom).push_back({3 + i, t});
    }
    w.push_back({"conf4", 96, 120, 216, 124, {"\x83\x4F\x83\x8D\x81\x5B\x83\x6F\x83\x8B", "Global"}, choose,
                 settingsRows({{{1, b(8, 8, 96, {"\x83\x74\x83\x42\x83\x8B\x83\x5E\x81\x5B\x83\x49\x83\x93", "Filter on"}, choose)},
                                {2, b(112, 8, 96, {"\x83\x74\x83\x42\x83\x8B\x83\x5E\x81\x5B\x83\x49\x83\x74", "Filter off"}, choose)}},
                               top, bottom,
                               {{9, b(24, 88, 160, {"\x83\x49\x83\x74", "Never"}, minutes)}}})});
  }
  // The text colours: the category choice, the subject list (the menu writes the names from x
  // 30 of its rows), the sample above it and the colour editor (its sample on top, then the
  // red, green and blue bars, OK and cancel), and the reset question.
  const Text colourHelp{"\x82\xE0\x82\xB6\x82\xCC\x82\xA2\x82\xEB", "Choose the colour of a kind of text."};
  w.push_back({"conftxtc", 128, 64, 176, 124, {"\x82\xE0\x82\xB6\x82\xCC\x82\xA2\x82\xEB", "Text Colours"}, colourHelp,
               column(24, 8, 136, 16, 22,
                      {{{"\x83\x60\x83\x83\x83\x62\x83\x67", "Chat"}, colourHelp},
                       {{"\x82\xB6\x82\xD4\x82\xF1", "Yourself"}, colourHelp},
                       {{"\x82\xD9\x82\xA9\x82\xCC\x82\xD0\x82\xC6", "Others"}, colourHelp},
                       {{"\x82\xBB\x82\xCC\x82\xD9\x82\xA9", "Misc"}, colourHelp},
                       {{"\x82\xE0\x82\xC6\x82\xC9\x82\xE0\x82\xC7\x82\xB7", "Reset"}, {"\x82\xE0\x82\xC6\x82\xC9\x82\xE0\x82\xC7\x82\xB7", "Back to the default colours."}}})});
  {
    std::vector<std::pair<Text, Text>> subjects(11, {Text{}, colourHelp});
    w.push_back({"textcol1", 128, 112, 240, 262, {"\x82\xE0\x82\xB6\x82\xCC\x82\xA2\x82\xEB", "Text Colours"}, colourHelp,
                 column(8, 8, 224, 16, 22, subjects)});
  }
  w.push_back({"textcol2", 128, 56, 320, 48, {"\x82\xDD\x82\xD9\x82\xF1", "Sample"}, colourHelp, {}});
  {
    const Text part{"\x82\xA9\x82\xA6\x82\xDC\x82\xB7", "OK, then left and right change it by 4."};
    std::vector<Button> e = column(16, 44, 176, 16, 22,
                                   {{{"\x82\xA0\x82\xA9", "Red"}, part}, {{"\x82\xDD\x82\xC7\x82\xE8", "Green"}, part},
                                    {{"\x82\xA0\x82\xA8", "Blue"}, part}});
    std::vector<Button> okCancel = row(16, 116, 80, 16, 96,
                                       {{{"\x82\xAF\x82\xC1\x82\xC4\x82\xA2", "OK"}, {"\x82\xB1\x82\xCC\x82\xA2\x82\xEB\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Use this colour."}},
                                        {{"\x82\xE2\x82\xDF\x82\xE9", "Cancel"}, {"\x82\xA2\x82\xEB\x82\xF0\x82\xA9\x82\xA6\x82\xB8\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Keep the colour."}}});
    e[2].down = 4;
    for (int i = 0; i < 2; ++i) {
      okCancel[static_cast<std::size_t>(i)].left = static_cast<std::uint8_t>(4);
      okCancel[static_cast<std::size_t>(i)].right = static_cast<std::uint8_t>(5);
      okCancel[static_cast<std::size_t>(i)].up = 3;
      okCancel[static_cast<std::size_t>(i)].down = static_cast<std::uint8_t>(4 + i);
      e.push_back(okCancel[static_cast<std::size_t>(i)]);
    }
    w.push_back({"textcol3", 176, 120, 232, 144, {"\x82\xA2\x82\xEB", "Colour"}, colourHelp, e});
  }
  {
    std::vector<Button> yn = yesNo({"\x82\xE0\x82\xC6\x82\xC9\x82\xE0\x82\xC7\x82\xB7", "Every text colour goes back to its default."},
                                   {"\x82\xE2\x82\xDF\x82\xE9", "Keep the colours."});
    w.push_back({"confyn", 144, 160, 192, 76, {"\x82\xE0\x82\xB6\x82\xCC\x82\xA2\x82\xEB\x82\xF0\x82\xE0\x82\xC6\x82\xC9\x82\xE0\x82\xC7\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48", "Reset every text colour?"},
                 {"\x82\xE0\x82\xC6\x82\xC9\x82\xE0\x82\xC7\x82\xB7", "Choose yes or no."}, yn});
  }
}

// The language menu's two forms, the key assignment lists and the key layout picture
// (docs/menu-layouts.md, "Language and key menus"). The language menus draw their buttons'
// plates themselves; the lists show 14 rows and have the same places beyond their ends as the
// chat filter's (26 below the last row, 16 above the first); the picture is 20 key cells.
std::vector<Button> assignListRows() {
  return optionListRows({"\x83\x4C\x81\x5B\x82\xF0\x82\xA8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42",
                         "Press the key to use."});
}

void languageKeyWindows(std::vector<Window>& w) {
  const std::pair<Text, Text> twoChoices[] = {
      {{"\x82\xC8\x82\xB5", "Off"}, {"", ""}}, {{"\x82\xA0\x82\xE8", "On"}, {"", ""}}};
  std::vector<std::pair<Text, Text>> ja;
  const char* const jaHelp[] = {"Input method: romaji.", "Input method: kana.", "Full keyboard.",
                                "Compact keyboard.", "Full soft keyboard.", "Compact soft keyboard.",
                                "Triangle: menu.", "Triangle: shortcut.", "Assign the keyboard keys.",
                                "Assign the shortcut keys.", "Restore the default keys."};
  for (int i = 0; i < 11; ++i) ja.push_back({i < 8 ? twoChoices[i % 2].first : Text{"", "Keys"}, {"", jaHelp[i]}});
  w.push_back({"conf1", 128, 64, 176, 216, {"\x82\xB1\x82\xC6\x82\xCE", "Language/Keys"},
               {"\x82\xB1\x82\xC6\x82\xCE\x82\xC6\x83\x4C\x81\x5B\x82\xCC\x82\xB9\x82\xC1\x82\xC4\x82\xA2\x81\x42",
                "Language and key settings."},
               column(24, 8, 136, 16, 18, ja)});
  const char* const enHelp[] = {"Full keyboard.", "Compact keyboard.", "Assign the keyboard keys.",
                                "Assign the shortcut keys.", "Restore the default keys."};
  std::vector<std::pair<Text, Text>> en;
  for (int i = 0; i < 5; ++i) en.push_back({i < 2 ? twoChoices[i].first : Text{"", "Keys"}, {"", enHelp[i]}});
  w.push_back({"conf1us", 128, 64, 176, 108, {"\x82\xB1\x82\xC6\x82\xCE", "Language/Keys"},
               {"", "Language and key settings."}, column(24, 8, 136, 16, 18, en)});
  Window keys{"k1assign", 112, 40, 272, 272, {"\x83\x4C\x81\x5B", "Keyboard Keys"},
              {"\x83\x4C\x81\x5B\x82\xF0\x82\xA8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42",
               "Press the key for the item."},
              assignListRows()};
  keys.buttonPlates = false;
  w.push_back(keys);
  Window shortcuts = keys;
  shortcuts.name = "k2assign";
  shortcuts.title = {"\x83\x56\x83\x87\x81\x5B\x83\x67\x83\x4A\x83\x62\x83\x67", "Shortcut Keys"};
  w.push_back(shortcuts);
  std::vector<Button> cells;
  for (int i = 0; i < 20; ++i)
    cells.push_back(Button{static_cast<std::int16_t>(4 + 20 * (i % 10)), static_cast<std::int16_t>(4 + 20 * (i / 10)),
                           kSoftKeyTopW, kSoftKeyTopH, {}, {}});
  Window picture{"keylayou", 0, 0, 208, 48, {"", "Keys"}, {"", ""}, cells};
  picture.picture = true;
  picture.buttonPlates = false;
  w.push_back(picture);
}

std::vector<Window> windows() {
  std::vector<Window> w;
  w.push_back({"helpwind", 16, 416, 480, 24, {"\x83\x77\x83\x8B\x83\x76", "Help"},
               {"\x83\x4A\x81\x5B\x83\x5C\x83\x8B\x82\xCC\x82\xB3\x82\xB7\x82\xE0\x82\xCC\x82\xF0\x82\xB9\x82\xC2\x82\xDF\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Explains what the cursor is on."}, {}});
  w.push_back({"titlewin", 16, 8, 224, 24, {"\x83\x5E\x83\x43\x83\x67\x83\x8B", "Title"},
               {"\x82\xC2\x82\xA9\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x83\x45\x83\x42\x83\x93\x83\x68\x83\x45\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB7\x81\x42", "The name of the window in use."}, {}});
  w.push_back({"titlehan", 248, 8, 120, 24, {"\x83\x6E\x83\x93\x83\x68\x83\x8B", "Handle"},
               {"\x82\xA2\x82\xDC\x82\xCC\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xC5\x82\xB7\x81\x42", "Your active handle name."}, {}});
  // One button over the whole log: OK on it opens the full log.
  w.push_back({"logwindo", 8, 272, 366, 136, {"\x83\x8D\x83\x4F", "Log"},
               {"\x82\xB3\x82\xA2\x82\xAB\x82\xF1\x82\xCC\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xC5\x82\xB7\x81\x42", "The latest messages."},
               {{0, 0, 366, 136, {"\x83\x8D\x83\x4F", "Log"}, {"\x83\x8D\x83\x4F\x82\xF0\x82\xBA\x82\xF1\x82\xD4\x82\xE6\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Read the whole log."}}}});
  // The five filters in the order of the viewer's modes (say, tell, party, chat group, shout).
  w.push_back({"fulllog", 8, 36, 366, 376, {"\x83\x8D\x83\x4F\x82\xA2\x82\xBF\x82\xE7\x82\xF1", "Full Log"},
               {"\x82\xA4\x82\xA6\x82\xC6\x82\xB5\x82\xBD\x82\xC5\x83\x58\x83\x4E\x83\x8D\x81\x5B\x83\x8B\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Up and down scroll the log."},
               column(370, 4, 68, 18, 22,
                      {{{"\x82\xCD\x82\xC8\x82\xB7", "Say"}, {"\x82\xBF\x82\xA9\x82\xAD\x82\xCC\x82\xA9\x82\xA2\x82\xED\x82\xBE\x82\xAF\x81\x42", "Only what is said nearby."}},
                       {{"\x82\xB3\x82\xB3\x82\xE2\x82\xAD", "Tell"}, {"\x82\xB3\x82\xB3\x82\xE2\x82\xAB\x82\xBE\x82\xAF\x81\x42", "Only tells."}},
                       {{"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x82\xA9\x82\xA2\x82\xED\x82\xBE\x82\xAF\x81\x42", "Only the party."}},
                       {{"\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Group"}, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xBE\x82\xAF\x81\x42", "Only the chat group."}},
                       {{"\x82\xB3\x82\xAF\x82\xD4", "Shout"}, {"\x82\xB3\x82\xAF\x82\xD1\x82\xBE\x82\xAF\x81\x42", "Only shouts."}}})});
  {
    // Five chat modes side by side (left on the first closes the window; up and down stay, so
    // that they step through the tell partners), then the two place-holders the window keeps
    // at the end (no texts; the cursor never reaches them from the modes: it opens on 6 under
    // the yell header, and up leads from there to the first mode). Right of the place-holders
    // the window draws the chat-group row (y 35) and the tell row (y 67) from x 125 on.
    std::vector<Button> b =
        row(24, 8, 24, 18, 44,
               {{{"\x82\xCD\x82\xC8\x82\xB7", "Say"}, {"\x82\xBF\x82\xA9\x82\xAD\x82\xCC\x82\xD0\x82\xC6\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Speak to those nearby."}},
                {{"\x82\xB3\x82\xB3\x82\xE2\x82\xAD", "Tell"}, {"\x82\xD0\x82\xC6\x82\xE8\x82\xC9\x82\xB3\x82\xB3\x82\xE2\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Speak to one player."}},
                {{"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Speak to your party."}},
                {{"\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Group"}, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xC9\x82\xCD\x82\xC8\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Speak to your chat group."}},
                {{"\x82\xB3\x82\xAF\x82\xD4", "Shout"}, {"\x83\x47\x83\x8A\x83\x41\x82\xB6\x82\xE3\x82\xA4\x82\xC9\x82\xB3\x82\xAF\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Shout to the whole area."}}});
    for (std::uint8_t n : {6, 7}) {
      Button p{24, static_cast<std::int16_t>(n == 6 ? 36 : 64), 24, 18, {}, {}};
      p.up = n == 6 ? 1 : n;
      p.down = p.right = p.left = n;
      b.push_back(p);
    }
    w.push_back({"chatctrl", 240, 176, 264, 92, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x82\x81\x5B\x83\x68", "Chat Mode"},
                 {"\x82\xCD\x82\xC2\x82\xB0\x82\xF1\x82\xCC\x82\xB5\x82\xA9\x82\xBD\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose how your lines are sent."}, b});
  }
  const Button next{338, 48, 24, 16, {"\x82\xC2\x82\xAC\x82\xD6", "Next"}, {"OK\x82\xC5\x82\xC2\x82\xAC\x82\xD6\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "OK reads on."}};
  w.push_back({"rem4line", 8, 340, 366, 68, {"\x83\x43\x83\x78\x83\x93\x83\x67", "Event"},
               {"OK\x82\xC5\x82\xC2\x82\xAC\x82\xD6\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "OK reads on."}, {next}});
  w.push_back({"spoolmsg", 8, 204, 366, 68, {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Messages"},
               {"\x82\xB3\x82\xA2\x82\xAB\x82\xF1\x82\xCC\x83\x60\x83\x83\x83\x62\x83\x67\x82\xC5\x82\xB7\x81\x42", "The latest chat lines."},
               {{338, 48, 24, 16, {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Messages"}, {"\x82\xB3\x82\xA2\x82\xAB\x82\xF1\x82\xCC\x83\x60\x83\x83\x83\x62\x83\x67\x82\xC5\x82\xB7\x81\x42", "The latest chat lines."}}}});
  // A comment line, then three choice lines.
  auto choices = [](Text help) {
    return column(16, 24, 200, 16, 18,
                  {{{"\x82\xB9\x82\xF1\x82\xBD\x82\xAD\x82\x50", "Choice 1"}, help}, {{"\x82\xB9\x82\xF1\x82\xBD\x82\xAD\x82\x51", "Choice 2"}, help},
                   {{"\x82\xB9\x82\xF1\x82\xBD\x82\xAD\x82\x52", "Choice 3"}, help}});
  };
  w.push_back({"query", 144, 136, 224, 84, {"\x82\xB9\x82\xF1\x82\xBD\x82\xAD", "Choose"},
               {"\x82\xB1\x82\xBD\x82\xA6\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Choose an answer."},
               choices({"\x82\xB1\x82\xCC\x82\xB1\x82\xBD\x82\xA6\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Answer with this choice."})});
  w.push_back({"gmtell", 144, 136, 224, 84, {"\x83\x51\x81\x5B\x83\x80\x83\x7D\x83\x58\x83\x5E\x81\x5B", "Game Master"},
               {"\x82\xD6\x82\xF1\x82\xB6\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Choose your reply."},
               choices({"\x82\xB1\x82\xCC\x82\xD6\x82\xF1\x82\xB6\x82\xF0\x82\xA8\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Send this reply."})});
  {
    // The text line on top, the two key tops below it.
    Button line{8, 8, 144, 18, {"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x82\xB1\x82\xB1\x82\xC9\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Type the name here."}};
    line.up = line.right = line.left = 1;
    line.down = 2;
    Button ok{8, 32, 64, 18, {"\x82\xAF\x82\xC1\x82\xC4\x82\xA2", "OK"}, {"\x82\xB1\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Use this name."}};
    ok.up = 1;
    ok.down = ok.left = 2;
    ok.right = 3;
    Button cancel{88, 32, 64, 18, {"\x82\xE2\x82\xDF\x82\xE9", "Cancel"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xB8\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back without a name."}};
    cancel.up = 1;
    cancel.down = cancel.right = 3;
    cancel.left = 2;
    w.push_back({"stringdl", 16, 144, 160, 58, {"\x82\xC8\x82\xDC\x82\xA6", "Name"},
                 {"\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x82\xA2\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Enter a name."}, {line, ok, cancel}});
  }
  w.push_back({"targetwi", 376, 8, 128, 40, {"\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67", "Target"},
               {"\x82\xCB\x82\xE7\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x82\xA0\x82\xA2\x82\xC4\x82\xC5\x82\xB7\x81\x42", "What you are targeting."}, {}});
  // The main menu: fifteen buttons (12 the map or residence, drawn by the window with its icon;
  // 13 to 15 lead over to the social menu, 15 a place-holder).
  w.push_back({"menuwind", 392, 48, 104, 248, {"\x83\x81\x83\x43\x83\x93\x83\x81\x83\x6A\x83\x85\x81\x5B", "Main Menu"},
               {"\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a menu."},
               column(8, 4, 88, 14, 16,
                      {{{"\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58", "Status"}, {"\x83\x58\x83\x65\x81\x5B\x83\x5E\x83\x58\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "See your status."}},
                       {{"\x82\xBB\x82\xA4\x82\xD1", "Equipment"}, {"\x82\xBB\x82\xA4\x82\xD1\x82\xF0\x82\xA9\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Change your equipment."}},
                       {{"\x82\xDC\x82\xD9\x82\xA4", "Magic"}, {"\x82\xDC\x82\xD9\x82\xA4\x82\xF0\x82\xC2\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Cast a spell."}},
                       {{"\x83\x41\x83\x43\x83\x65\x83\x80", "Items"}, {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC2\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Use your items."}},
                       {{"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42", "Abilities"}, {"\x83\x41\x83\x72\x83\x8A\x83\x65\x83\x42\x82\xF0\x82\xC2\x82\xA9\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Use an ability."}},
                       {{"\x83\x70\x81\x5B\x83\x65\x83\x42", "Party"}, {"\x83\x70\x81\x5B\x83\x65\x83\x42\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xC5\x82\xB7\x81\x42", "The party menu."}},
                       {{"\x83\x67\x83\x8C\x81\x5B\x83\x68", "Trade"}, {"\x83\x67\x83\x8C\x81\x5B\x83\x68\x82\xF0\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Trade with someone."}},
                       {{"\x82\xB3\x82\xAA\x82\xB7", "Search"}, {"\x83\x76\x83\x8C\x83\x43\x83\x84\x81\x5B\x82\xF0\x82\xB3\x82\xAA\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Search for players."}},
                       {{"\x83\x4F\x83\x8B\x81\x5B\x83\x76", "Chat Group"}, {"\x83\x60\x83\x83\x83\x62\x83\x67\x83\x4F\x83\x8B\x81\x5B\x83\x76\x82\xC5\x82\xB7\x81\x42", "Your chat group."}},
                       {{"\x83\x74\x83\x8C\x83\x93\x83\x68", "Friends"}, {"\x83\x74\x83\x8C\x83\x93\x83\x68\x83\x8A\x83\x58\x83\x67\x82\xC5\x82\xB7\x81\x42", "Your friend list."}},
                       {{"\x82\xBF\x82\xB8", "Regions"}, {"\x82\xB9\x82\xA2\x82\xE8\x82\xE5\x82\xAD\x82\xCC\x82\xBF\x82\xB8\x82\xC5\x82\xB7\x81\x42", "The map of the regions."}},
                       {{"\x83\x7D\x83\x62\x83\x76", "Map"}, {"\x82\xB1\x82\xCC\x82\xA0\x82\xBD\x82\xE8\x82\xCC\x82\xBF\x82\xB8\x82\xC5\x82\xB7\x81\x42", "The map of this area."}},
                       {{"\x83\x5C\x81\x5B\x83\x56\x83\x83\x83\x8B", "Social"}, {"\x83\x5C\x81\x5B\x83\x56\x83\x83\x83\x8B\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xD6\x81\x42", "To the social menu."}},
                       {{"\x82\xB9\x82\xC1\x82\xC4\x82\xA2", "Config"}, {"\x83\x5C\x81\x5B\x83\x56\x83\x83\x83\x8B\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xD6\x81\x42", "To the social menu."}},
                       {{"", ""}, {"", ""}}})});
  // The item windows: the inventory (ten rows of 18 the list fills; it moves itself to its
  // controller's place), the item description in seven heights (0 to 6 lines under the name
  // and two help lines), the money window, the money entry (1 the amount, 2 and 3 the digit
  // left and right, 4 and 5 the amount down and up) and the quantity selector (the same five).
  {
    std::vector<std::pair<Text, Text>> rows(10, {{"", ""}, {"", ""}});
    w.push_back({"inventor", 16, 48, 208, 190, {"\x82\xE0\x82\xBF\x82\xE0\x82\xCC", "Items"},
                 {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose an item."},
                 column(4, 4, 200, 18, 18, rows)});
  }
  for (int lines = 0; lines <= 6; ++lines) {
    static const char* const kNames[7] = {"iteminfo", "item4inf", "item5inf", "item6inf", "item7inf", "item8inf", "item9inf"};
    w.push_back({kNames[lines], 16, 240, 368, static_cast<std::int16_t>(56 + 16 * lines),
                 {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xCC\x82\xB9\x82\xC2\x82\xDF\x82\xA2", "Item"},
                 {"\x83\x41\x83\x43\x83\x65\x83\x80\x82\xCC\x82\xB9\x82\xC2\x82\xDF\x82\xA2\x82\xC5\x82\xB7\x81\x42", "About the item."}, {}});
  }
  w.push_back({"money", 384, 372, 112, 40, {"\x82\xA8\x82\xA9\x82\xCB", "Money"},
               {"\x82\xA8\x82\xA9\x82\xCB\x82\xC5\x82\xB7\x81\x42", "Your money."}, {}});
  auto numberButtons = [](std::int16_t w, Text what) {
    std::vector<Button> b = {{8, 16, w, 16, what, {"OK\x82\xC5\x82\xAF\x82\xC1\x82\xC4\x82\xA2\x81\x42", "OK takes it."}},
                             {8, 34, 12, 12, {"\x82\xA4\x82\xA6", "<"}, {"\x82\xD0\x82\xC6\x82\xC2\x82\xA4\x82\xA6\x82\xCC\x82\xAF\x82\xBD\x81\x42", "The next higher digit."}},
                             {24, 34, 12, 12, {"\x82\xB5\x82\xBD", ">"}, {"\x82\xD0\x82\xC6\x82\xC2\x82\xB5\x82\xBD\x82\xCC\x82\xAF\x82\xBD\x81\x42", "The next lower digit."}},
                             {40, 34, 12, 12, {"\x82\xD6\x82\xE7\x82\xB7", "-"}, {"\x82\xD6\x82\xE7\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Less."}},
                             {56, 34, 12, 12, {"\x82\xD3\x82\xE2\x82\xB7", "+"}, {"\x82\xD3\x82\xE2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "More."}}};
    return b;
  };
  w.push_back({"moneyctr", 144, 200, 224, 52, {"\x82\xAB\x82\xF1\x82\xAA\x82\xAD", "Amount"},
               {"\x82\xAB\x82\xF1\x82\xAA\x82\xAD\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the amount."},
               numberButtons(128, {"\x82\xAB\x82\xF1\x82\xAA\x82\xAD", "Amount"})});
  w.push_back({"itemctrl", 200, 200, 104, 52, {"\x82\xA9\x82\xB8", "Number"},
               {"\x82\xA9\x82\xB8\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose how many."},
               numberButtons(56, {"\x82\xA9\x82\xB8", "Number"})});
  w.push_back({"comyn", 160, 176, 192, 72, {"\x82\xA9\x82\xAD\x82\xC9\x82\xF1", "Confirm"},
               {"\x82\xCD\x82\xA2\x82\xA9\x82\xA2\x82\xA2\x82\xA6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose yes or no."},
               yesNo({"\x82\xB5\x82\xE5\x82\xA4\x82\xBF\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Agree."}, {"\x82\xB1\x82\xC6\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Decline."})});
  for (const char* name : {"resyn", "resynus"})
    w.push_back({name, 160, 176, 192, 72, {"\x82\xD3\x82\xC1\x82\xA9\x82\xC2", "Return"},
                 {"\x83\x7A\x81\x5B\x83\x80\x83\x7C\x83\x43\x83\x93\x83\x67\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x82\xA9\x81\x48", "Return to your home point?"},
                 yesNo({"\x83\x7A\x81\x5B\x83\x80\x83\x7C\x83\x43\x83\x93\x83\x67\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Return now."}, {"\x82\xB1\x82\xCC\x82\xDC\x82\xDC\x82\xDC\x82\xBF\x82\xDC\x82\xB7\x81\x42", "Wait here."})});
  w.push_back({"passinpu", 108, 200, 296, 28, {"\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68", "Password"},
               {"\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68\x82\xF0\x82\xA2\x82\xEA\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Enter the password."},
               {{80, 4, 200, 18, {"\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68", "Password"}, {"\x82\xB1\x82\xB1\x82\xC9\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Type the password here."}}}});
  // The typed line in the last row of the log window, without a button; the candidate window:
  // the counter row (button 1) and seven candidate rows (buttons 2 to 8).
  w.push_back({"inline", 8, 390, 366, 18, {"\x82\xC9\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xAD", "Input"},
               {"\x82\xD4\x82\xF1\x82\xF0\x82\xA4\x82\xBF\x82\xB1\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Type a line."}, {}});
  w.push_back({"fep", 15, 276, 70, 132, {"\x82\xB1\x82\xA4\x82\xD9", "Candidates"},
               {"\x82\xB1\x82\xC6\x82\xCE\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a word."},
               column(4, 2, 62, 16, 16, std::vector<std::pair<Text, Text>>(8))});
  softKeyboardWindows(w);
  compactKeyboardWindows(w);
  w.push_back({"ok", 128, 184, 256, 80, {"\x82\xA8\x82\xB5\x82\xE7\x82\xB9", "Notice"}, {"OK\x82\xC5\x82\xC2\x82\xC3\x82\xAF\x82\xDC\x82\xB7\x81\x42", "OK goes on."},
               {{96, 54, 64, 18, {"\x82\x6E\x82\x6A", "OK"}, {"\x82\xB1\x82\xCC\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57\x82\xF0\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", "Close this message."}}}});
  // The developer account window: the labels (drawn by the window 110 pixels left of each
  // button), lines 1 to 4 the account, password, server and port fields, 5 to 8 the console's
  // network settings, 9 decide.
  w.push_back({"dbaccwin", 112, 100, 288, 176, {"\x82\xA9\x82\xA2\x82\xCD\x82\xC2\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67", "Developer Account"},
               {"\x82\xA9\x82\xA2\x82\xCD\x82\xC2\x82\xE6\x82\xA4\x82\xCC\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xC5\x82\xCD\x82\xA2\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Sign in with a developer account."},
               column(120, 6, 160, 16, 18,
                      {{{"\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67", "OBL-ID:"}, {"\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xCC\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB7\x81\x42", "The account's name."}},
                       {{"\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68", "Password:"}, {"\x83\x41\x83\x4A\x83\x45\x83\x93\x83\x67\x82\xCC\x83\x70\x83\x58\x83\x8F\x81\x5B\x83\x68\x82\xC5\x82\xB7\x81\x42", "The account's password."}},
                       {{"\x83\x54\x81\x5B\x83\x6F\x81\x5B", "ServerIP:"}, {"\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x83\x41\x83\x68\x83\x8C\x83\x58\x82\xC5\x82\xB7\x81\x42", "The server's address."}},
                       {{"\x83\x7C\x81\x5B\x83\x67", "ServerPort:"}, {"\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xCC\x83\x7C\x81\x5B\x83\x67\x82\xC5\x82\xB7\x81\x42", "The server's port."}},
                       {{"\x83\x41\x83\x68\x83\x8C\x83\x58", "EtherIP:"}, {"\x82\xB1\x82\xCC\x82\xAB\x82\xA9\x82\xA2\x82\xCC\x83\x41\x83\x68\x83\x8C\x83\x58\x82\xC5\x82\xB7\x81\x42", "This console's address."}},
                       {{"\x83\x6C\x83\x62\x83\x67\x83\x7D\x83\x58\x83\x4E", "SubnetMask:"}, {"\x83\x6C\x83\x62\x83\x67\x83\x7D\x83\x58\x83\x4E\x82\xC5\x82\xB7\x81\x42", "The net mask."}},
                       {{"\x83\x75\x83\x8D\x81\x5B\x83\x68\x83\x4C\x83\x83\x83\x58\x83\x67", "BlodeCast:"}, {"\x83\x75\x83\x8D\x81\x5B\x83\x68\x83\x4C\x83\x83\x83\x58\x83\x67\x83\x41\x83\x68\x83\x8C\x83\x58\x82\xC5\x82\xB7\x81\x42", "The broadcast address."}},
                       {{"\x83\x51\x81\x5B\x83\x67\x83\x45\x83\x46\x83\x43", "Gateway:"}, {"\x83\x51\x81\x5B\x83\x67\x83\x45\x83\x46\x83\x43\x82\xC5\x82\xB7\x81\x42", "The gateway."}},
                       {{"\x82\xAF\x82\xC1\x82\xC4\x82\xA2", "Decide"}, {"\x82\xB1\x82\xCC\x82\xB9\x82\xC1\x82\xC4\x82\xA2\x82\xC5\x82\xCD\x82\xA2\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Sign in with these settings."}}})});

  // The help desk: the window draws its pages itself, so the layout has no button.
  w.push_back({"faqmain", 6, 40, 500, 220, {"\x83\x77\x83\x8B\x83\x76\x83\x66\x83\x58\x83\x4E", "Help Desk"},
               {"\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Choose an item."}, {}});

  // The windows the program opens by itself: the loading picture, the party list and the job
  // change scene's windows.
  w.push_back({"chdummy", 0, 0, 512, 448, {"\x82\xE6\x82\xDD\x82\xB1\x82\xDD\x82\xBF\x82\xE3\x82\xA4", "Loading"},
               {"\x82\xB5\x82\xCE\x82\xE7\x82\xAD\x82\xA8\x82\xDC\x82\xBF\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Please wait."}, {}, true});
  // The two other windows the zone set-up opens: the connection's state under the handle
  // window, the effects on the player under the title.
  w.push_back({"netstat", 248, 36, 120, 24, {"\x83\x6C\x83\x62\x83\x67\x83\x8F\x81\x5B\x83\x4E", "Network"},
               {"\x82\xC2\x82\xA4\x82\xB5\x82\xF1\x82\xCC\x82\xB6\x82\xE5\x82\xA4\x82\xBD\x82\xA2\x82\xC5\x82\xB7\x81\x42", "The state of the connection."}, {}});
  // The status effects: a grid of 36 cells, 9 to a line, each as large as an icon drawn half as
  // large again; the list moves its cursor itself (the jumps stay). No frame and no button
  // plates are drawn: only the icons show.
  {
    std::vector<Button> cells;
    for (int i = 0; i < 36; ++i)
      cells.push_back({static_cast<std::int16_t>(4 + 26 * (i % 9)), static_cast<std::int16_t>(4 + 26 * (i / 9)), 26, 26,
                       {"\x82\xB1\x82\xA4\x82\xA9", "Effect"},
                       {"\x82\xA9\x82\xA9\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x82\xB1\x82\xA4\x82\xA9\x82\xC5\x82\xB7\x81\x42",
                        "An effect on you."}});
    w.push_back({"buff", 16, 100, 244, 112, {"\x82\xB1\x82\xA4\x82\xA9", "Effects"},
                 {"\x82\xA9\x82\xA9\x82\xC1\x82\xC4\x82\xA2\x82\xE9\x82\xB1\x82\xA4\x82\xA9\x82\xC5\x82\xB7\x81\x42", "The effects on you."},
                 cells});
    w.back().buttonPlates = false;
  }
  w.push_back({"jobchang", 240, 160, 144, 52, {"\x83\x57\x83\x87\x83\x75\x83\x60\x83\x46\x83\x93\x83\x57", "Change Job"},
               {"\x82\xA9\x82\xA6\x82\xE9\x83\x57\x83\x87\x83\x75\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose which job to change."},
               column(8, 6, 128, 18, 20,
                      {{{"\x83\x81\x83\x43\x83\x93\x83\x57\x83\x87\x83\x75", "Main Job"}, {"\x83\x81\x83\x43\x83\x93\x83\x57\x83\x87\x83\x75\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Make it your main job."}},
                       {{"\x83\x54\x83\x7C\x81\x5B\x83\x67\x83\x57\x83\x87\x83\x75", "Support Job"}, {"\x83\x54\x83\x7C\x81\x5B\x83\x67\x83\x57\x83\x87\x83\x75\x82\xC9\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Make it your support job."}}})});
  useAndSocialWindows(w);
  partyWindows(w);
  searchWindows(w);
  messageWindows(w);
  chatGroupWindows(w);
  friendWindows(w);
  regionMapWindows(w);
  tradeAndDeliveryWindows(w);
  macroWindows(w);
  actionWindows(w);
  spellAbilityWindows(w);
  logWindows(w);
  statusScreenWindows(w);
  shopWindows(w);
  residenceWindows(w);
  bazaarWindows(w);
  roomLayoutWindows(w);
  auctionWindows(w);
  optionMenuWindows(w);
  settingsMenuWindows(w);
  languageKeyWindows(w);
  mapWindows(w);
  return w;
}

// ---- The lobby's windows --------------------------------------------------------------------

// The creation list windows, in the order their labels take the lobby shapes' plates.
constexpr const char* kCreationLists[] = {"chmkrace", "chmkface", "chmkhair", "chmksize", "chmkjobs", "chmktown"};
// The nation row has no back and next buttons.
bool hasSteps(const Window& w) { return std::string(w.name) != "chmktown"; }

// The creation windows draw nothing of their own: each list button shows its label as its
// plates (shapes of kCreationShapes, three a label), every list's back and next the same two, and
// the race and nation pictures are whole shapes of that file too.
void labelCreationWindows(std::vector<Window>& w) {
  int label = 0;
  const int back = kCreationLabels - 2;
  for (const char* name : kCreationLists)
    for (Window& win : w) {
      if (std::string(win.name) != name) continue;
      const std::size_t choices = win.buttons.size() - (hasSteps(win) ? 2 : 0);
      for (std::size_t i = 0; i < win.buttons.size(); ++i) {
        const int at = i < choices ? label++ : back + static_cast<int>(i - choices);
        win.buttons[i].plateFile = kCreationShapes;
        win.buttons[i].plate = static_cast<std::int16_t>(3 * at);
      }
    }
  for (Window& win : w) {
    const std::string name = win.name;
    const bool race = name.size() == 5 && name.compare(0, 4, "race") == 0;
    const bool nation = name.size() == 7 && name.compare(0, 6, "nation") == 0;
    if (!race && !nation) continue;
    win.frameFile = kCreationShapes;
    win.frameShape = static_cast<std::int16_t>((race ? kCreationRacePictureFirst : kCreationNationPictureFirst) + name.back() - '1');
  }
}

// The character select and delete screens' windows and the handle-name screens' (texts drawn
// by the windows themselves: the buttons carry no titles of their own).
void selectAndHandleNameWindows(std::vector<Window>& w) {
  const Text none{"", ""};
  // Sixteen name buttons in two columns of eight: up and down within a column, right and left
  // between the columns.
  {
    std::vector<Button> names;
    for (int i = 0; i < 16; ++i) {
      const int col = i / 8, r = i % 8;
      Button b{static_cast<std::int16_t>(8 + 116 * col), static_cast<std::int16_t>(6 + 18 * r), 108, 16, none,
               {"\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a character."}};
      b.up = static_cast<std::uint8_t>(r == 0 ? i + 1 : i);
      b.down = static_cast<std::uint8_t>(r == 7 ? i + 1 : i + 2);
      b.right = static_cast<std::uint8_t>(col == 0 ? i + 9 : i + 1);
      b.left = static_cast<std::uint8_t>(col == 1 ? i - 7 : i + 1);
      names.push_back(b);
    }
    Window sel{"dbnamese", 264, 84, 240, 152, {"\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B", "Characters"},
               {"\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a character."}, names};
    sel.group = "dudebug";
    w.push_back(sel);
    Window del{"dbdelsel", 264, 84, 240, 24, {"\x82\xAF\x82\xB7", "Delete"}, {"", ""}, {}};
    del.group = "dudebug";
    w.push_back(del);
  }
  const Text hnTitle{"\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80", "Handle Names"};
  const Text hnHelp{"\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a handle name."};
  {
    Window back{"hnback", 0, 0, 512, 448, hnTitle, {"", ""}, {}};
    back.frameFile = kLobbyShapes;
    back.frameShape = kLobbyPatchBack;
    w.push_back(back);
  }
  // The header over the three rows (56 pixels apart from y 64) and the cancel row under them:
  // its buttons lie on the rows, for the pointer; the header moves its cursor itself.
  {
    std::vector<Button> rows;
    for (int i = 0; i < 4; ++i)
      rows.push_back({0, static_cast<std::int16_t>(24 + 56 * i), 352, static_cast<std::int16_t>(i < 3 ? 52 : 24), none, hnHelp});
    Window head{"hnhead", 64, 40, 384, 24, hnTitle, hnHelp, rows};
    head.buttonPlates = false;
    w.push_back(head);
  }
  for (int i = 0; i < 3; ++i) {
    static const char* const kExist[3] = {"hn1exist", "hn2exist", "hn3exist"};
    static const char* const kBlank[3] = {"hn1blank", "hn2blank", "hn3blank"};
    const std::int16_t y = static_cast<std::int16_t>(64 + 56 * i);
    w.push_back({kExist[i], 64, y, 352, 52, hnTitle, hnHelp, {}});
    w.push_back({kBlank[i], 64, y, 352, 52, {"\x82\xA9\x82\xE7", "Empty"}, {"\x82\xA0\x82\xC2\x82\xA2\x82\xC4\x82\xA2\x82\xE9\x82\xED\x82\xAD\x82\xC5\x82\xB7\x81\x42", "An empty slot."}, {}});
  }
  w.push_back({"hncansel", 64, 232, 352, 24, {"\x82\xE2\x82\xDF\x82\xE9", "Leave"},
               {"\x83\x8D\x83\x72\x81\x5B\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Back to the lobby."},
               {{8, 3, 120, 18, {"\x82\xE2\x82\xDF\x82\xE9", "Leave"}, {"\x83\x8D\x83\x72\x81\x5B\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Back to the lobby."}}}});
  w.push_back({"hnwarnin", 48, 260, 416, 120, {"\x82\xBF\x82\xE3\x82\xA4\x82\xA2", "Notice"}, {"", ""}, {}});
  w.push_back({"hnyesno", 48, 260, 416, 120, {"\x82\xB5\x82\xC2\x82\xE0\x82\xF1", "Question"}, {"", ""},
               row(96, 94, 64, 18, 160, {{kYes, {"\x82\xCD\x82\xA2", "Yes."}}, {kNo, {"\x82\xA2\x82\xA2\x82\xA6", "No."}}})});
  {
    std::vector<Button> b = row(120, 6, 64, 18, 72, {{{"\x82\xB1\x82\xEA\x82\xC9\x82\xB7\x82\xE9", "Decide"}, {"", ""}}, {{"\x82\xE0\x82\xC7\x82\xE9", "Back"}, {"", ""}}});
    Button field{8, 6, 104, 18, none, {"\x83\x6E\x83\x93\x83\x68\x83\x8B\x83\x6C\x81\x5B\x83\x80\x82\xF0\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Type the handle name."}};
    field.right = 2;
    b[0].left = 1;
    b.insert(b.begin(), field);
    b[1].left = 1, b[1].right = 3;
    b[2].left = 2, b[2].right = 3;
    w.push_back({"hnnaming", 96, 200, 272, 30, {"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"", ""}, b});
  }
}

// The lobby's windows, in the lobby menu files 2 (Japanese texts) and 79 (English); the frames of
// the windows drawn as a shape (the table's property 0x20) are shapes of kLobbyShapes.
std::vector<Window> lobbyWindows() {
  std::vector<Window> w;
  {
    Window top{"loby1", 0, 0, 512, 448, {"\x83\x5E\x83\x43\x83\x67\x83\x8B", "Title"}, {"\x82\xCD\x82\xB6\x82\xDF\x82\xA9\x82\xBD\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose how to start."},
               column(192, 300, 128, 18, 24, {{{"\x82\xCD\x82\xB6\x82\xDF\x82\xE9", "Start"}, {"\x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start the game."}}, {{"\x82\xA0\x82\xBB\x82\xD1\x82\xA9\x82\xBD", "How to Play"}, {"\x82\xA0\x82\xBB\x82\xD1\x82\xA9\x82\xBD\x82\xF0\x82\xDD\x82\xDC\x82\xB7\x81\x42", "See how to play."}}, {{"\x82\xA8\x82\xED\x82\xE9", "Quit"}, {"\x83\x51\x81\x5B\x83\x80\x82\xF0\x82\xA8\x82\xED\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Leave the game."}}})};
    top.frameFile = kLobbyShapes;
    top.frameShape = kLobbyTitlePicture;
    w.push_back(top);
  }
  {
    Window menu{"loby2", 176, 112, 160, 136, {"\x83\x8D\x83\x72\x81\x5B", "Lobby"}, {"\x82\xB7\x82\xE9\x82\xB1\x82\xC6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose what to do."},
                column(16, 10, 128, 24, 30, {{{"\x82\xA0\x82\xBB\x82\xD4", "Play"}, {"\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xA6\x82\xE7\x82\xF1\x82\xC5\x82\xA0\x82\xBB\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose a character and play."}}, {{"\x82\xC2\x82\xAD\x82\xE9", "Create"}, {"\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xC2\x82\xAD\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Create a new character."}}, {{"\x82\xAF\x82\xB7", "Delete"}, {"\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Delete a character."}}, {{"\x82\xC5\x82\xE9", "Leave"}, {"\x83\x8D\x83\x72\x81\x5B\x82\xF0\x82\xC5\x82\xDC\x82\xB7\x81\x42", "Leave the lobby."}}})};
    menu.frameFile = kLobbyShapes;
    menu.frameShape = kLobbyMenuPanel;
    w.push_back(menu);
  }
  // The creation screen: the five list windows on the right (choices, then back and next), the
  // name, world and pass fields under the figure, the nation row, and the race and nation
  // pictures (title and text only) top left.
  w.push_back({"chmkrace", 360, 24, 136, 192, {"\x82\xB5\x82\xE3\x82\xBC\x82\xAD", "Race"},
               {"\x82\xB5\x82\xE3\x82\xBC\x82\xAD\x82\xF0\x81\x40\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the race."},
               column(8, 8, 120, 16, 18, {
         {{"\x82\xBD\x82\xC9\x82\xCC\x81\x40\x82\xA8\x82\xC6\x82\xB1", "Vale Man"}, {"\x82\xBD\x82\xC9\x82\xC9\x81\x40\x82\xB7\x82\xDE\x81\x40\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xC5\x82\xB7\x81\x42", "Folk of the valleys."}},
         {{"\x82\xBD\x82\xC9\x82\xCC\x81\x40\x82\xA8\x82\xF1\x82\xC8", "Vale Woman"}, {"\x82\xBD\x82\xC9\x82\xC9\x81\x40\x82\xB7\x82\xDE\x81\x40\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xC5\x82\xB7\x81\x42", "Folk of the valleys."}},
         {{"\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xC6\x82\xB1", "Stone Man"}, {"\x82\xE2\x82\xDC\x82\xCC\x81\x40\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Tall folk of the stone hills."}},
         {{"\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xF1\x82\xC8", "Stone Woman"}, {"\x82\xE2\x82\xDC\x82\xCC\x81\x40\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Tall folk of the stone hills."}},
         {{"\x82\xA0\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xC6\x82\xB1", "Reed Man"}, {"\x82\xBF\x82\xA2\x82\xB3\x82\xAD\x81\x40\x82\xA9\x82\xB5\x82\xB1\x82\xA2\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Small and clever folk of the reeds."}},
         {{"\x82\xA0\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xF1\x82\xC8", "Reed Woman"}, {"\x82\xBF\x82\xA2\x82\xB3\x82\xAD\x81\x40\x82\xA9\x82\xB5\x82\xB1\x82\xA2\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Small and clever folk of the reeds."}},
         {{"\x82\xC2\x82\xCC", "Horn"}, {"\x82\xB7\x82\xCE\x82\xE2\x82\xA2\x81\x40\x82\xC2\x82\xCC\x82\xCC\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Quick folk with horns."}},
         {{"\x82\xB5\x82\xA8", "Tide"}, {"\x82\xA8\x82\xA8\x82\xAB\x82\xAD\x81\x40\x82\xBF\x82\xA9\x82\xE7\x82\xC3\x82\xE6\x82\xA2\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Big, strong folk of the coasts."}},
         {{"\x82\xE0\x82\xC7\x82\xE9", "Back"}, {"\x82\xD0\x82\xC6\x82\xC2\x81\x40\x82\xDC\x82\xA6\x82\xC9\x81\x40\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back one step."}},
         {{"\x82\xB7\x82\xB7\x82\xDE", "Next"}, {"\x82\xC2\x82\xAC\x82\xC9\x81\x40\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Go on to the next step."}}})});
  w.push_back({"chmkface", 360, 24, 136, 192, {"\x82\xA9\x82\xA8", "Face"},
               {"\x82\xA9\x82\xA8\x82\xF0\x81\x40\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the face."},
               column(8, 8, 120, 16, 18, {
         {{"\x82\xA9\x82\xA8\x81\x40" "1", "Face 1"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "2", "Face 2"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "3", "Face 3"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "4", "Face 4"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "5", "Face 5"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "6", "Face 6"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "7", "Face 7"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xA9\x82\xA8\x81\x40" "8", "Face 8"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xA8\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this face."}},
         {{"\x82\xE0\x82\xC7\x82\xE9", "Back"}, {"\x82\xD0\x82\xC6\x82\xC2\x81\x40\x82\xDC\x82\xA6\x82\xC9\x81\x40\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back one step."}},
         {{"\x82\xB7\x82\xB7\x82\xDE", "Next"}, {"\x82\xC2\x82\xAC\x82\xC9\x81\x40\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Go on to the next step."}}})});
  w.push_back({"chmkhair", 360, 24, 136, 84, {"\x82\xA9\x82\xDD", "Hair"},
               {"\x82\xA9\x82\xDD\x82\xCC\x81\x40\x82\xA2\x82\xEB\x82\xF0\x81\x40\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the hair."},
               column(8, 8, 120, 16, 18, {
         {{"\x82\xAD\x82\xEB\x82\xA9\x82\xDD", "Dark"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xDD\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this hair."}},
         {{"\x82\xAB\x82\xF1\x82\xCF\x82\xC2", "Fair"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xA9\x82\xDD\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Take this hair."}},
         {{"\x82\xE0\x82\xC7\x82\xE9", "Back"}, {"\x82\xD0\x82\xC6\x82\xC2\x81\x40\x82\xDC\x82\xA6\x82\xC9\x81\x40\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back one step."}},
         {{"\x82\xB7\x82\xB7\x82\xDE", "Next"}, {"\x82\xC2\x82\xAC\x82\xC9\x81\x40\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Go on to the next step."}}})});
  w.push_back({"chmksize", 360, 24, 136, 102, {"\x82\xBD\x82\xA2\x82\xA9\x82\xAD", "Size"},
               {"\x82\xBD\x82\xA2\x82\xA9\x82\xAD\x82\xF0\x81\x40\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the size."},
               column(8, 8, 120, 16, 18, {
         {{"\x82\xBF\x82\xA2\x82\xB3\x82\xA2", "Small"}, {"\x82\xBF\x82\xA2\x82\xB3\x82\xAD\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Small."}},
         {{"\x82\xD3\x82\xC2\x82\xA4", "Medium"}, {"\x82\xD3\x82\xC2\x82\xA4\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Medium."}},
         {{"\x82\xA8\x82\xA8\x82\xAB\x82\xA2", "Large"}, {"\x82\xA8\x82\xA8\x82\xAB\x82\xAD\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Large."}},
         {{"\x82\xE0\x82\xC7\x82\xE9", "Back"}, {"\x82\xD0\x82\xC6\x82\xC2\x81\x40\x82\xDC\x82\xA6\x82\xC9\x81\x40\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back one step."}},
         {{"\x82\xB7\x82\xB7\x82\xDE", "Next"}, {"\x82\xC2\x82\xAC\x82\xC9\x81\x40\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Go on to the next step."}}})});
  w.push_back({"chmkjobs", 360, 24, 136, 156, {"\x83\x57\x83\x87\x83\x75", "Job"},
               {"\x82\xB3\x82\xA2\x82\xB5\x82\xE5\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xF0\x81\x40\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose the first job."},
               column(8, 8, 120, 16, 18, {
         {{"\x82\xB9\x82\xF1\x82\xB5", "Warrior"}, {"\x82\xB1\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xC5\x81\x40\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start with this job."}},
         {{"\x83\x82\x83\x93\x83\x4E", "Monk"}, {"\x82\xB1\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xC5\x81\x40\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start with this job."}},
         {{"\x82\xA2\x82\xE2\x82\xB5", "Healer"}, {"\x82\xB1\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xC5\x81\x40\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start with this job."}},
         {{"\x82\xDC\x82\xC7\x82\xA4\x82\xB5", "Mage"}, {"\x82\xB1\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xC5\x81\x40\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start with this job."}},
         {{"\x82\xE0\x82\xCC\x82\xDD", "Scout"}, {"\x82\xB1\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xC5\x81\x40\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start with this job."}},
         {{"\x82\xCA\x82\xB7\x82\xC1\x82\xC6", "Rogue"}, {"\x82\xB1\x82\xCC\x81\x40\x83\x57\x83\x87\x83\x75\x82\xC5\x81\x40\x82\xCD\x82\xB6\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Start with this job."}},
         {{"\x82\xE0\x82\xC7\x82\xE9", "Back"}, {"\x82\xD0\x82\xC6\x82\xC2\x81\x40\x82\xDC\x82\xA6\x82\xC9\x81\x40\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back one step."}},
         {{"\x82\xB7\x82\xB7\x82\xDE", "Next"}, {"\x82\xC2\x82\xAC\x82\xC9\x81\x40\x82\xB7\x82\xB7\x82\xDD\x82\xDC\x82\xB7\x81\x42", "Go on to the next step."}}})});
  w.push_back({"chmkname", 136, 300, 240, 28, {"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x81\x40\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Enter the name."},
               {{8, 4, 176, 18, {"\x82\xC8\x82\xDC\x82\xA6", "Name"}, {"\x82\xB1\x82\xB1\x82\xC9\x81\x40\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x81\x40\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Type the name here."}}, {192, 4, 40, 18, {"\x83\x89\x83\x93\x83\x5F\x83\x80", "Random"}, {"\x82\xC8\x82\xDC\x82\xA6\x82\xF0\x81\x40\x82\xC4\x82\xA2\x82\xA0\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Propose a name."}}}});
  w.push_back({"chmkserv", 136, 334, 240, 28, {"\x83\x8F\x81\x5B\x83\x8B\x83\x68", "World"}, {"\x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xF0\x81\x40\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Enter the world."},
               {{8, 4, 176, 18, {"\x83\x8F\x81\x5B\x83\x8B\x83\x68", "World"}, {"\x83\x8F\x81\x5B\x83\x8B\x83\x68\x82\xCC\x81\x40\x82\xC8\x82\xDC\x82\xA6\x82\xC5\x82\xB7\x81\x42", "The world's name."}}}});
  w.push_back({"chmkpass", 136, 368, 280, 28, {"\x83\x70\x83\x58", "Pass"}, {"\x83\x8F\x81\x5B\x83\x8B\x83\x68\x83\x70\x83\x58\x82\xF0\x81\x40\x82\xA2\x82\xEA\x82\xDC\x82\xB7\x81\x42", "Enter the world pass."},
               {{8, 4, 256, 18, {"\x83\x70\x83\x58", "Pass"}, {"\x82\xB6\x82\xE3\x82\xC1\x82\xAF\x82\xBD\x82\xCC\x81\x40\x82\xB7\x82\xA4\x82\xB6\x82\xC5\x82\xB7\x81\x42", "Ten digits."}}}});
  w.push_back({"chmktown", 136, 360, 240, 32, {"\x82\xAD\x82\xC9", "Nation"}, {"\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xCC\x81\x40\x82\xAD\x82\xC9\x82\xF0\x81\x40\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose your home nation."},
               row(8, 8, 72, 16, 76, {
         {{"\x83\x6D\x83\x8B\x83\x66\x83\x93", "Norden"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xAD\x82\xC9\x82\xF0\x81\x40\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Make this your home nation."}},
         {{"\x83\x5C\x83\x8B\x83\x94\x83\x40", "Solva"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xAD\x82\xC9\x82\xF0\x81\x40\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Make this your home nation."}},
         {{"\x83\x43\x83\x58\x83\x67\x83\x89", "Istra"}, {"\x82\xB1\x82\xCC\x81\x40\x82\xAD\x82\xC9\x82\xF0\x81\x40\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xC9\x81\x40\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Make this your home nation."}}})});
  w.push_back({"race1", 24, 24, 200, 56, {"\x82\xBD\x82\xC9\x82\xCC\x81\x40\x82\xA8\x82\xC6\x82\xB1", "Vale Man"}, {"\x82\xBD\x82\xC9\x82\xC9\x81\x40\x82\xB7\x82\xDE\x81\x40\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xC5\x82\xB7\x81\x42", "Folk of the valleys."}, {}});
  w.push_back({"race2", 24, 24, 200, 56, {"\x82\xBD\x82\xC9\x82\xCC\x81\x40\x82\xA8\x82\xF1\x82\xC8", "Vale Woman"}, {"\x82\xBD\x82\xC9\x82\xC9\x81\x40\x82\xB7\x82\xDE\x81\x40\x82\xD0\x82\xC6\x82\xD1\x82\xC6\x82\xC5\x82\xB7\x81\x42", "Folk of the valleys."}, {}});
  w.push_back({"race3", 24, 24, 200, 56, {"\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xC6\x82\xB1", "Stone Man"}, {"\x82\xE2\x82\xDC\x82\xCC\x81\x40\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Tall folk of the stone hills."}, {}});
  w.push_back({"race4", 24, 24, 200, 56, {"\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xF1\x82\xC8", "Stone Woman"}, {"\x82\xE2\x82\xDC\x82\xCC\x81\x40\x82\xA2\x82\xB5\x82\xCC\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Tall folk of the stone hills."}, {}});
  w.push_back({"race5", 24, 24, 200, 56, {"\x82\xA0\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xC6\x82\xB1", "Reed Man"}, {"\x82\xBF\x82\xA2\x82\xB3\x82\xAD\x81\x40\x82\xA9\x82\xB5\x82\xB1\x82\xA2\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Small and clever folk of the reeds."}, {}});
  w.push_back({"race6", 24, 24, 200, 56, {"\x82\xA0\x82\xB5\x82\xCC\x81\x40\x82\xA8\x82\xF1\x82\xC8", "Reed Woman"}, {"\x82\xBF\x82\xA2\x82\xB3\x82\xAD\x81\x40\x82\xA9\x82\xB5\x82\xB1\x82\xA2\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Small and clever folk of the reeds."}, {}});
  w.push_back({"race7", 24, 24, 200, 56, {"\x82\xC2\x82\xCC", "Horn"}, {"\x82\xB7\x82\xCE\x82\xE2\x82\xA2\x81\x40\x82\xC2\x82\xCC\x82\xCC\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Quick folk with horns."}, {}});
  w.push_back({"race8", 24, 24, 200, 56, {"\x82\xB5\x82\xA8", "Tide"}, {"\x82\xA8\x82\xA8\x82\xAB\x82\xAD\x81\x40\x82\xBF\x82\xA9\x82\xE7\x82\xC3\x82\xE6\x82\xA2\x81\x40\x82\xBD\x82\xDD\x82\xC5\x82\xB7\x81\x42", "Big, strong folk of the coasts."}, {}});
  w.push_back({"nation1", 24, 24, 200, 40, {"\x83\x6D\x83\x8B\x83\x66\x83\x93", "Norden"}, {"\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xCC\x81\x40\x82\xB1\x82\xA4\x82\xD9\x82\xC5\x82\xB7\x81\x42", "A home nation to choose."}, {}});
  w.push_back({"nation2", 24, 24, 200, 40, {"\x83\x5C\x83\x8B\x83\x94\x83\x40", "Solva"}, {"\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xCC\x81\x40\x82\xB1\x82\xA4\x82\xD9\x82\xC5\x82\xB7\x81\x42", "A home nation to choose."}, {}});
  w.push_back({"nation3", 24, 24, 200, 40, {"\x83\x43\x83\x58\x83\x67\x83\x89", "Istra"}, {"\x82\xD3\x82\xE9\x82\xB3\x82\xC6\x82\xCC\x81\x40\x82\xB1\x82\xA4\x82\xD9\x82\xC5\x82\xB7\x81\x42", "A home nation to choose."}, {}});

  labelCreationWindows(w);

  w.push_back({"netwait", 96, 288, 320, 56, {"\x82\xC2\x82\xA4\x82\xB5\x82\xF1", "Network"}, {"\x83\x54\x81\x5B\x83\x6F\x81\x5B\x82\xC6\x82\xC2\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42", "Talking to the server."}, {}});
  {
    Window bar{"netbar", 128, 352, 256, 16, {"\x82\xB5\x82\xF1\x82\xB1\x82\xA4", "Progress"}, {"\x82\xC7\x82\xB1\x82\xDC\x82\xC5\x82\xB7\x82\xB7\x82\xF1\x82\xBE\x82\xA9\x82\xC5\x82\xB7\x81\x42", "How far it has got."}, {}};
    bar.frameFile = kLobbyShapes;
    bar.frameShape = kLobbyBarRail;
    w.push_back(bar);
  }
  // The yes/no dialog and the delete confirmation: yes and no side by side, and a third button
  // under the text that the dialogs make a dummy (the cursor never reaches it).
  auto question = [](const char* name, std::int16_t y, std::int16_t h, Text title, Text help, Text yes, Text yesHelp, Text no, Text noHelp) {
    std::vector<Button> b = row(64, static_cast<std::int16_t>(h - 28), 64, 18, 128, {{yes, yesHelp}, {no, noHelp}});
    Button text{8, 6, 304, static_cast<std::int16_t>(h - 42), {"\x83\x81\x83\x62\x83\x5A\x81\x5B\x83\x57", "Message"}, {"\x82\xB5\x82\xC2\x82\xE0\x82\xF1\x82\xCC\x82\xC8\x82\xA2\x82\xE6\x82\xA4\x82\xC5\x82\xB7\x81\x42", "What is asked."}};
    b.push_back(text);
    return Window{name, 96, y, 320, h, title, help, b};
  };
  w.push_back(question("ptc6yesn", 140, 140, {"\x82\xB5\x82\xC2\x82\xE0\x82\xF1", "Question"}, {"\x82\xCD\x82\xA2\x82\xA9\x82\xA2\x82\xA2\x82\xA6\x82\xF0\x82\xA6\x82\xE7\x82\xD1\x82\xDC\x82\xB7\x81\x42", "Choose yes or no."}, {"\x82\xCD\x82\xA2", "Yes"}, {"\x82\xCD\x82\xA2\x81\x41\x82\xC5\x82\xB1\x82\xBD\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Answer yes."}, {"\x82\xA2\x82\xA2\x82\xA6", "No"}, {"\x82\xA2\x82\xA2\x82\xA6\x81\x41\x82\xC5\x82\xB1\x82\xBD\x82\xA6\x82\xDC\x82\xB7\x81\x42", "Answer no."}));
  w.push_back(question("ptc9dele", 160, 100, {"\x82\xA9\x82\xAD\x82\xC9\x82\xF1", "Confirm"}, {"\x82\xD9\x82\xF1\x82\xC6\x82\xA4\x82\xC9\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x42", "Really delete it?"}, {"\x82\xAF\x82\xB7", "Delete"}, {"\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x82\xF0\x82\xAF\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Delete the character."}, {"\x82\xE2\x82\xDF\x82\xE9", "Keep"}, {"\x82\xAF\x82\xB3\x82\xB8\x82\xC9\x82\xE0\x82\xC7\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Go back without deleting."}));
  w.push_back({"ptc2warn", 96, 112, 320, 192, {"\x82\xBF\x82\xE3\x82\xA4\x82\xA2", "Warning"}, {"\x82\xE6\x82\xAD\x82\xA8\x82\xE6\x82\xDD\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Please read this."}, {{128, 164, 64, 18, {"OK", "OK"}, {"\x82\xC6\x82\xB6\x82\xDC\x82\xB7\x81\x42", "Close this page."}}}});
  w.push_back({"ptc8lice", 48, 40, 416, 360, {"\x82\xE8\x82\xE6\x82\xA4\x82\xAB\x82\xE2\x82\xAD", "Terms of Use"}, {"\x82\xE8\x82\xE6\x82\xA4\x82\xAB\x82\xE2\x82\xAD\x82\xF0\x82\xE6\x82\xF1\x82\xC5\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42", "Please read the terms."}, row(112, 332, 64, 18, 128, {{{"\x82\xC7\x82\xA4\x82\xA2\x82\xB7\x82\xE9", "Agree"}, {"\x82\xAB\x82\xE2\x82\xAD\x82\xC9\x82\xC7\x82\xA4\x82\xA2\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Agree to the terms."}}, {{"\x82\xC7\x82\xA4\x82\xA2\x82\xB5\x82\xC8\x82\xA2", "Decline"}, {"\x82\xAB\x82\xE2\x82\xAD\x82\xC9\x82\xC7\x82\xA4\x82\xA2\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81\x42", "Do not agree."}}})});
  w.push_back({"ptc7vup", 96, 140, 320, 140, {"\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x83\x41\x83\x62\x83\x76", "New Version"}, {"\x82\xA0\x82\xBD\x82\xE7\x82\xB5\x82\xA2\x83\x6F\x81\x5B\x83\x57\x83\x87\x83\x93\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42", "A new version is out."}, row(64, 112, 64, 18, 128, {{{"\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB7\x82\xE9", "Update"}, {"\x82\xA2\x82\xDC\x82\xB7\x82\xAE\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Update now."}}, {{"\x82\xA0\x82\xC6\x82\xC5", "Later"}, {"\x82\xA0\x82\xC6\x82\xC5\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Update later."}}})});
  {
    Window s{"ptcbg", 0, 0, 512, 448, {"\x82\xB6\x82\xE3\x82\xF1\x82\xD1", "Getting Ready"}, {"\x83\x8D\x83\x72\x81\x5B\x82\xCC\x82\xB6\x82\xE3\x82\xF1\x82\xD1\x82\xF0\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42", "The lobby is getting ready."}, {}};
    s.frameFile = kLobbyShapes;
    s.frameShape = kLobbyPatchBack;
    w.push_back(s);
  }
  {
    // The help line's frame lies 152 pixels below its position, round the text it draws there.
    Window help{"lobyhelp", 0, 244, 512, 24, {"\x83\x77\x83\x8B\x83\x76", "Help"}, {"\x82\xA2\x82\xDC\x82\xCC\x82\xAA\x82\xDF\x82\xF1\x82\xCC\x82\xB9\x82\xC2\x82\xDF\x82\xA2\x82\xC5\x82\xB7\x81\x42", "About this screen."}, {}};
    help.minY = 152;
    w.push_back(help);
  }
  {
    Window s{"ptc1prog", 64, 80, 384, 288, {"\x83\x66\x81\x5B\x83\x5E\x82\xB1\x82\xA4\x82\xB5\x82\xF1", "Data Update"}, {"\x83\x66\x81\x5B\x83\x5E\x82\xF0\x82\xB1\x82\xA4\x82\xB5\x82\xF1\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42", "The data is being updated."}, {}};
    s.frameFile = kLobbyShapes;
    s.frameShape = kLobbyPatchPage;
    w.push_back(s);
  }
  {
    Window s{"ptc10che", 64, 80, 384, 288, {"\x83\x66\x81\x5B\x83\x5E\x83\x60\x83\x46\x83\x62\x83\x4E", "Data Check"}, {"\x83\x66\x81\x5B\x83\x5E\x82\xF0\x82\xB5\x82\xE7\x82\xD7\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42", "The data is being checked."}, {}};
    s.frameFile = kLobbyShapes;
    s.frameShape = kLobbyPatchPage;
    w.push_back(s);
  }
  {
    Window s{"ptc3bar1", 128, 300, 256, 16, {"\x83\x74\x83\x40\x83\x43\x83\x8B", "File"}, {"\x82\xA2\x82\xDC\x82\xCC\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x82\xB5\x82\xF1\x82\xB1\x82\xA4\x82\xC5\x82\xB7\x81\x42", "This file's progress."}, {}};
    s.frameFile = kLobbyShapes;
    s.frameShape = kLobbyBarRail;
    w.push_back(s);
  }
  {
    Window s{"ptc4bar2", 128, 340, 256, 16, {"\x82\xBA\x82\xF1\x82\xBD\x82\xA2", "Total"}, {"\x82\xBA\x82\xF1\x82\xBD\x82\xA2\x82\xCC\x82\xB5\x82\xF1\x82\xB1\x82\xA4\x82\xC5\x82\xB7\x81\x42", "The whole progress."}, {}};
    s.frameFile = kLobbyShapes;
    s.frameShape = kLobbyBarRail;
    w.push_back(s);
  }
  selectAndHandleNameWindows(w);
  return w;
}

// The installer's windows (ids "screens " + name), in MENU.RMP only. The dialogs draw their
// texts from 230 pixels left of a window's corner, so the message windows stand right of
// the screen's middle and their texts left of them.
std::vector<Window> installerWindows() {
  std::vector<Window> w;
  auto add = [&](const char* name, std::int16_t x, std::int16_t y, std::int16_t wd, std::int16_t h, Text title,
                 Text help, std::vector<Button> buttons = {}) {
    Window win{name, x, y, wd, h, title, help, std::move(buttons)};
    win.group = "screens";
    w.push_back(std::move(win));
  };
  const Text kNotice{"\x82\xA8\x82\xB5\x82\xE7\x82\xB9", "Notice"};
  add("light", 0, 0, 512, 448, {"\x82\xA0\x82\xA9\x82\xE8", "Light"}, {"", ""});
  add("ibg", 0, 0, 512, 448, {"\x82\xA2\x82\xF1\x82\xB7\x82\xC6\x81\x5B\x82\xE9", "Install"}, {"", ""});
  add("ibar", 128, 312, 256, 24, {"\x82\xB5\x82\xF1\x82\xBF\x82\xE5\x82\xAD", "Progress"}, {"", ""});
  add("ihelp", 16, 376, 480, 32, {"\x83\x77\x83\x8B\x83\x76", "Help"}, {"", ""});
  add("iwindow", 384, 344, 112, 28, {"\x82\xA2\x82\xF1\x82\xB7\x82\xC6\x81\x5B\x82\xE9", "Installing"},
      {"\x82\xE2\x82\xDF\x82\xE9\x82\xC6\x82\xAB\x82\xCD\x82\x6E\x82\x6A", "OK stops the installation."},
      {{40, 4, 64, 18, {"\x82\xE2\x82\xDF\x82\xE9", "Stop"},
        {"\x82\xA2\x82\xF1\x82\xB7\x82\xC6\x81\x5B\x82\xE9\x82\xF0\x82\xE2\x82\xDF\x82\xDC\x82\xB7", "Stop the installation."}}});
  add("iyesno", 246, 150, 256, 96, kNotice, {"\x82\xCD\x82\xA2\x82\xA9\x82\xA2\x82\xA2\x82\xA6", "Yes or no."},
      row(80, 70, 64, 18, 80,
          {{kYes, {"\x82\xCD\x82\xA2", "Yes."}}, {kNo, {"\x82\xA2\x82\xA2\x82\xA6", "No."}}}));
  add("iok", 246, 150, 256, 96, kNotice, {"OK\x82\xC5\x82\xC2\x82\xC3\x82\xAF\x82\xDC\x82\xB7", "OK goes on."},
      {{96, 70, 64, 18, {"\x82\x6E\x82\x6A", "OK"}, {"\x82\xC2\x82\xC3\x82\xAF\x82\xDC\x82\xB7", "Go on."}}});
  add("iwarn", 246, 150, 256, 96, kNotice, {"", ""});
  add("istop", 246, 150, 256, 96, kNotice, {"", ""},
      {{96, 70, 64, 18, {"\x82\x6E\x82\x6A", "OK"}, {"\x82\xC2\x82\xC3\x82\xAF\x82\xDC\x82\xB7", "Go on."}}});
  add("iwarning", 246, 150, 256, 96, kNotice, {"", ""});
  add("ireturn", 246, 150, 256, 96, kNotice, {"", ""});
  return w;
}

// Every window of a set: the game's, and in the installer's file its own too.
std::vector<Window> windowsOf(MenuSet set) {
  std::vector<Window> w = windows();
  if (set == MenuSet::installer)
    for (Window& i : installerWindows()) w.push_back(std::move(i));
  return w;
}

datapack::MenuShapeRef ref(std::int16_t kind, std::int16_t number, const std::string& file) {
  return {kind, number, file};
}

// The sizes of the buttons, each once, in the order of their first use; a frame shape file
// holds three plates of each size (kFrameShapeButtons on).
std::vector<std::pair<std::int16_t, std::int16_t>> buttonSizes() {
  std::vector<std::pair<std::int16_t, std::int16_t>> sizes;
  for (const auto& list : {windowsOf(MenuSet::installer), lobbyWindows()})
    for (const Window& w : list)
      for (const Button& b : w.buttons)
        if (std::find(sizes.begin(), sizes.end(), std::pair{b.w, b.h}) == sizes.end()) sizes.push_back({b.w, b.h});
  return sizes;
}

// The first of the three plates of the size at `at` in buttonSizes: the plates run from
// kFrameShapeButtons in threes, past the installer's progress bar (kInstallerBarShape, which
// the installer's frame files hold at that number), the fourth market icon
// (kFrameShapeMarkets) and the compass's weekday shapes (kFrameShapeWeekdays, 8 of them).
int platesAt(std::ptrdiff_t at) {
  const int market = kFrameShapeMarkets[3];
  int p = kFrameShapeButtons;
  for (std::ptrdiff_t i = 0;; ++i, p += 3) {
    if (p < kInstallerGlyphsEnd && kInstallerGlyphsFirst < p + 3) p = kInstallerGlyphsEnd;
    if (p <= market && market < p + 3) p = market + 1;
    if (p < kFrameShapeWeekdays + 8 && kFrameShapeWeekdays < p + 3) p = kFrameShapeWeekdays + 8;
    if (i == at) return p;
  }
}

// The first of the three plates of a button's size: at rest, under the cursor, disabled.
std::int16_t buttonPlates(const Button& b) {
  const auto sizes = buttonSizes();
  const auto at = std::find(sizes.begin(), sizes.end(), std::pair{b.w, b.h}) - sizes.begin();
  return static_cast<std::int16_t>(platesAt(at));
}

// The layout of a window in a set: the frame's shape (a picture or the window decoration), the
// cursor when there are buttons, and each button's plates of its size at rest, under the
// cursor and disabled (shape kinds 0, 3 and 4). Japanese texts in the Japanese and installer
// sets.
datapack::MenuLayout layout(const Window& win, bool english, const std::string& frames) {
  auto text = [&](const Text& t) { return std::string(english ? t.en : t.ja); };
  datapack::MenuLayout l;
  l.id = datapack::menuId(win.group, win.name);
  datapack::MenuFrame& f = l.frame;
  f.x = win.x;
  f.y = win.y;
  f.w = win.w;
  f.h = win.h;
  f.title = text(win.title);
  f.help = text(win.help);
  f.minX = win.minX;
  f.minY = win.minY;
  if (win.frameButton > 0) {
    f.shapes.push_back(ref(0, buttonPlates(win.buttons[static_cast<std::size_t>(win.frameButton - 1)]), frames));
  } else if (win.frameFile) {
    f.shapes.push_back(ref(0, win.frameShape, win.frameFile));
  } else {
    f.shapes.push_back(ref(0, win.picture ? kFrameShapePicture : kFrameShapeWindow, frames));
  }
  if (!win.buttons.empty()) f.shapes.push_back(ref(6, 0, kMenuCursorShapes));
  std::int16_t n = 0;
  for (const Button& b : win.buttons) {
    datapack::MenuButton m;
    m.buttonNo = ++n;
    m.x = b.x;
    m.y = b.y;
    m.w = b.w;
    m.h = b.h;
    m.cursolX = kCursorX;
    m.cursolY = kCursorY;
    auto own = [&](std::uint8_t t) { return t ? t : static_cast<std::uint8_t>(n); };
    m.jpUp = own(b.up);
    m.jpDown = own(b.down);
    m.jpRight = own(b.right);
    m.jpLeft = own(b.left);
    m.command = b.command;
    m.title = text(b.title);
    m.help = text(b.help);
    const std::string file = b.plateFile ? std::string(b.plateFile) : frames;
    const std::int16_t plates = b.plateFile ? b.plate : buttonPlates(b);
    if (win.buttonPlates)
      m.shapes = {ref(0, plates, file), ref(3, static_cast<std::int16_t>(plates + 1), file),
                  ref(4, static_cast<std::int16_t>(plates + 2), file)};
    l.buttons.push_back(m);
  }
  return l;
}

datapack::MenuHelp help(const Window& win) {
  auto texts = [](const Text& title, const Text& help) {
    return datapack::MenuHelpTexts{title.ja, help.ja, title.en, help.en};
  };
  datapack::MenuHelp h;
  h.id = datapack::menuId(win.group, win.name);
  h.frame = texts(win.title, win.help);
  for (const Button& b : win.buttons) h.buttons.push_back(texts(b.title, b.help));
  return h;
}

std::uint32_t rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0x80) {
  return r | g << 8 | b << 16 | a << 24;
}

// A w x h cell showing the whole 64 x 64 window texture, tinted.
datapack::YshCell plate(int w, int h, std::uint32_t colour) {
  datapack::YshCell c = datapack::yshRectCell(0, 0, 0, w, h, 0, 0);
  c.w = 64;
  c.h = 64;
  for (auto& k : c.cols) k = colour;
  return c;
}

}  // namespace

std::vector<std::string> sampleMenuNames() {
  std::vector<std::string> names;
  for (const Window& w : windows()) names.push_back(w.name);
  return names;
}

namespace {
// Appends the windows' layout (type 53) and help (type 95) chunks.
bool addRecords(datapack::ResourceImage& img, const std::vector<Window>& list, bool english, const std::string& frames,
                std::string* error) {
  int n = 0;
  auto put = [&](std::uint32_t type, const std::vector<std::uint8_t>& bytes) {
    const std::string name = (type == datapack::kMenuLayoutType ? "L" : "H") + std::to_string(n / 2 % 1000);
    img.chunk(type, datapack::resName(name.c_str()), bytes);
    ++n;
  };
  for (const Window& w : list) {
    std::vector<std::uint8_t> l, h;
    std::string why;
    if (!datapack::writeMenuLayout(layout(w, english, frames), &l, &why) ||
        !datapack::writeMenuHelp(help(w), &h, &why)) {
      if (error && error->empty()) *error = std::string("menu layout ") + w.name + ": " + why;
      return false;
    }
    put(datapack::kMenuLayoutType, l);
    put(datapack::kMenuHelpType, h);
  }
  return true;
}
}  // namespace

bool addMenuRecords(datapack::ResourceImage& img, MenuSet set, std::string* error) {
  const std::string frames = set == MenuSet::installer ? kMenuFramesInstaller : kMenuFramesJapanese;
  return addRecords(img, windowsOf(set), set == MenuSet::english, frames, error);
}

std::vector<std::string> sampleLobbyMenuNames() {
  std::vector<std::string> names;
  for (const Window& w : lobbyWindows()) names.push_back(w.name);
  return names;
}

std::vector<SampleButtonLabel> sampleCreationLabels() {
  const std::vector<Window> w = lobbyWindows();
  std::vector<SampleButtonLabel> labels;
  const Window* steps = nullptr;
  auto label = [](const Button& b) { return SampleButtonLabel{b.title.en, b.w, b.h}; };
  for (const char* name : kCreationLists)
    for (const Window& win : w)
      if (std::string(win.name) == name) {
        const std::size_t choices = win.buttons.size() - (hasSteps(win) ? 2 : 0);
        for (std::size_t i = 0; i < choices; ++i) labels.push_back(label(win.buttons[i]));
        if (hasSteps(win)) steps = &win;
      }
  if (steps)
    for (std::size_t i = steps->buttons.size() - 2; i < steps->buttons.size(); ++i) labels.push_back(label(steps->buttons[i]));
  return labels;
}

namespace {
std::vector<SamplePictureText> pictureTexts(const char* stem, int n) {
  const std::vector<Window> w = lobbyWindows();
  std::vector<SamplePictureText> out;
  for (int i = 1; i <= n; ++i)
    for (const Window& win : w)
      if (std::string(win.name) == stem + std::to_string(i)) out.push_back({win.title.en, win.help.en});
  return out;
}
}  // namespace

std::vector<SamplePictureText> sampleRacePictureTexts() { return pictureTexts("race", 8); }
std::vector<SamplePictureText> sampleNationPictureTexts() { return pictureTexts("nation", 3); }

bool addLobbyMenuRecords(datapack::ResourceImage& img, bool english, std::string* error) {
  return addRecords(img, lobbyWindows(), english, kMenuFramesJapanese, error);
}

// The weekday shapes' hues (the compass draws weekday d's shape at its clock).
static std::uint32_t weekdayColour(int d) {
  static const std::uint32_t kHues[8] = {rgba(0x70, 0x30, 0x30), rgba(0x30, 0x30, 0x70), rgba(0x70, 0x50, 0x20),
                                         rgba(0x30, 0x60, 0x30), rgba(0x20, 0x60, 0x70), rgba(0x60, 0x30, 0x60),
                                         rgba(0x70, 0x70, 0x70), rgba(0x20, 0x20, 0x20)};
  return kHues[d & 7];
}

datapack::YshFile menuFrameShapes(const std::string& name) {
  datapack::YshFile f;
  f.name = name;
  f.textures = {"wind"};
  // The window decoration: the body alone. Over a window frame a decoration's cell 0 is not
  // drawn, so the nine-part frame of the window manager's frame file is all that shows of the
  // window.
  f.shapes.push_back({{plate(256, 96, rgba(0x80, 0x80, 0x80))}});
  f.shapes.push_back({{plate(512, 448, rgba(0x10, 0x10, 0x20))}});  // the loading picture
  // Grey fillers up to a number, with the weekday shapes of the compass's clock (0 to 7 in
  // distinct hues) at kFrameShapeWeekdays.
  auto fillTo = [&](int n) {
    while (static_cast<int>(f.shapes.size()) < n) {
      if (static_cast<int>(f.shapes.size()) == kFrameShapeWeekdays) {
        for (int d = 0; d < 8; ++d) f.shapes.push_back({{plate(16, 10, weekdayColour(d))}});
      } else {
        f.shapes.push_back({{plate(8, 8, rgba(0x40, 0x40, 0x40))}});
      }
    }
  };
  const auto sizes = buttonSizes();
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const auto [w, h] = sizes[k];
    fillTo(platesAt(static_cast<std::ptrdiff_t>(k)));
    f.shapes.push_back({{plate(w, h, rgba(0x60, 0x60, 0x70))}});  // a button at rest
    f.shapes.push_back({{plate(w, h, rgba(0x80, 0x80, 0x40))}});  // under the cursor
    f.shapes.push_back({{plate(w, h, rgba(0x30, 0x30, 0x30))}});  // disabled
  }
  fillTo(kFrameShapeWeekdays + 8);
  // The auction's market icons over the fillers: 16 x 12 plates of four hues.
  const std::uint32_t markets[4] = {rgba(0x80, 0x40, 0x40), rgba(0x40, 0x80, 0x40), rgba(0x40, 0x40, 0x80),
                                    rgba(0x80, 0x70, 0x30)};
  for (int m = 0; m < 4; ++m) f.shapes.at(static_cast<std::size_t>(kFrameShapeMarkets[m])) = {{plate(16, 12, markets[m])}};
  return f;
}

datapack::YshFile installerFrameShapes(const std::string& name) {
  datapack::YshFile f = menuFrameShapes(name);
  // The progress bar, shape kInstallerBarShape (the plates leave its number free): drawn up to
  // twice its width.
  f.shapes.at(kInstallerBarShape) = {{plate(kInstallerBarWidth, 12, rgba(0x40, 0x90, 0x50))}};
  // The credits' script font: the letters of the debug font texture (the second texture) at the
  // script font's shape numbers, 6 pixels apart.
  f.textures.push_back("dg_f");
  auto glyph = [&](int shape, int code) {
    const int g = code - 0x20;
    datapack::YshCell c = datapack::yshRectCell(1, 0, 0, 6, 8, static_cast<std::uint32_t>((g % 16) * 8),
                                                static_cast<std::uint32_t>((g / 16) * 8));
    f.shapes.at(static_cast<std::size_t>(shape)) = {{c}};
  };
  for (int c = '0'; c <= '9'; ++c) glyph(c - 43, c);
  for (int c = 'A'; c <= 'Z'; ++c) glyph(c - 50, c);
  for (int c = 'a'; c <= 'z'; ++c) glyph(c - 56, c);
  glyph(94, '&');
  glyph(95, '/');
  glyph(96, 0x7F);  // the circled C: the debug font's outline box
  glyph(97, '.');
  glyph(98, ',');
  glyph(101, '-');
  return f;
}

datapack::YshFile menuCursorShapes() {
  // Two frames of the pointer, the second two pixels to the right: the cursor bobs.
  datapack::YshFile f;
  f.name = kMenuCursorShapes;
  f.textures = {"curs"};
  f.shapes.push_back({{datapack::yshRectCell(0, 0, 0, 16, 16, 0, 0)}});
  f.shapes.push_back({{datapack::yshRectCell(0, 2, 0, 16, 16, 0, 0)}});
  return f;
}

// The help records of the spells (files 11 and 86) and of the abilities (10 and 85): one
// 1,024-byte record per number from 0, the help line in Japanese (spells at byte 71, abilities
// at 42) and in English 128 bytes later. The Japanese file's records carry the Japanese line
// in the first field, the other file's the English line there too (the ability menu always
// shows the first field).
void addMenuHelpFiles(GameFileSet& files) {
  struct Help {
    int no;
    const char *ja, *en;
  };
  const Help spells[] = {
      {1, "\x48\x50\x82\xF0\x82\xB7\x82\xB1\x82\xB5\x82\xA9\x82\xA2\x82\xD3\x82\xAD\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Restores a little HP."},
      {2, "\x48\x50\x82\xF0\x82\xA9\x82\xA2\x82\xD3\x82\xAD\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Restores HP."},
      {3, "\x82\xD9\x82\xCC\x82\xA8\x82\xC5\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Burns the target with fire."},
      {4, "\x82\xB1\x82\xA8\x82\xE8\x82\xC5\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Strikes the target with ice."},
      {5, "\x82\xB7\x82\xAA\x82\xBD\x82\xF0\x82\xDD\x82\xA6\x82\xC9\x82\xAD\x82\xAD\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Makes you hard to see."},
      {6, "\x82\xC8\x82\xA9\x82\xDC\x82\xCC\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xF0\x82\xCD\x82\xE2\x82\xDF\x82\xDC\x82\xB7\x81\x42", "Quickens the party's attacks."},
  };
  const Help abilities[] = {
      {16, "\x82\xC8\x82\xA9\x82\xDC\x82\xF0\x82\xD3\x82\xE9\x82\xA2\x82\xBD\x82\xBD\x82\xB9\x82\xDC\x82\xB7\x81\x42", "Rouses the party."},
      {17, "\x82\xC2\x82\xAC\x82\xCC\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xAA\x82\xA0\x82\xBD\x82\xE8\x82\xE2\x82\xB7\x82\xAD\x82\xC8\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Your next attack hits more surely."},
      {100, "\x83\x79\x83\x62\x83\x67\x82\xAA\x83\x41\x83\x43\x83\x65\x83\x80\x82\xF0\x82\xC6\x82\xC1\x82\xC4\x82\xAB\x82\xDC\x82\xB7\x81\x42", "Your pet fetches an item."},
      {128, "\x82\xA8\x82\xA8\x82\xAB\x82\xAD\x82\xC8\x82\xAC\x82\xCD\x82\xE7\x82\xA2\x82\xDC\x82\xB7\x81\x42", "A wide sweeping blow."},
      {129, "\x82\xC9\x82\xEA\x82\xF1\x82\xBC\x82\xAD\x82\xC5\x82\xB1\x82\xA4\x82\xB0\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42", "Two blows in a row."},
      {512, "\x82\xDD\x82\xF0\x82\xDC\x82\xE0\x82\xE9\x82\xA9\x82\xDC\x82\xA6\x82\xF0\x82\xC6\x82\xE8\x82\xDC\x82\xB7\x81\x42", "Take a guarding stance."},
  };
  auto file = [](const Help* begin, const Help* end, std::size_t helpOfs, bool english) {
    int last = 0;
    for (const Help* h = begin; h != end; ++h) last = std::max(last, h->no);
    std::vector<datapack::MenuRecord> records(static_cast<std::size_t>(last) + 1);
    for (const Help* h = begin; h != end; ++h) {
      std::vector<std::uint8_t>& body = records[static_cast<std::size_t>(h->no)].body;
      body.assign(helpOfs + 2 * kHelpText, 0);
      const std::string first = english ? h->en : h->ja, second = h->en;
      std::copy_n(first.begin(), std::min(first.size(), kHelpText - 1), body.begin() + static_cast<long>(helpOfs));
      std::copy_n(second.begin(), std::min(second.size(), kHelpText - 1), body.begin() + static_cast<long>(helpOfs + kHelpText));
    }
    return datapack::writeMenuRecords(records, kMenuHelpRecord);
  };
  files.put(kSpellHelpJapanese, file(std::begin(spells), std::end(spells), 71, false), "the spell help records (Japanese)");
  files.put(kSpellHelpEnglish, file(std::begin(spells), std::end(spells), 71, true), "the spell help records (English)");
  files.put(kAbilityHelpJapanese, file(std::begin(abilities), std::end(abilities), 42, false),
            "the ability help records (Japanese)");
  files.put(kAbilityHelpEnglish, file(std::begin(abilities), std::end(abilities), 42, true),
            "the ability help records (English)");
}

Bytes sampleSpellTable(bool english, std::string* error) {
  // The level each job (by number) needs; 0: the job cannot cast it.
  auto levels = [](std::initializer_list<std::pair<int, int>> jobLevels) {
    std::array<std::uint8_t, 16> l{};
    for (auto [job, level] : jobLevels) l[static_cast<std::size_t>(job)] = static_cast<std::uint8_t>(level);
    return l;
  };
  constexpr std::uint16_t kAlly = 92, kFoe = 32;  // the target kinds the windows pick from
  struct Spell {
    std::int16_t no, category;
    std::uint16_t target, mp;
    std::uint8_t cast, recast;
    std::array<std::uint8_t, 16> levels;
    std::uint8_t icon;
    const char *ja, *en;
  };
  const Spell spells[] = {
      {1, 1, kAlly, 8, 2, 20, levels({{3, 1}, {5, 3}}), 0, "\x82\xA2\x82\xE2\x82\xB5", "Mend"},
      {2, 1, kAlly, 24, 2, 24, levels({{3, 11}, {5, 14}}), 0, "\x82\xBE\x82\xA2\x82\xA2\x82\xE2\x82\xB5", "Greater Mend"},
      {3, 2, kFoe, 7, 2, 20, levels({{4, 1}, {5, 5}}), 1, "\x82\xD9\x82\xCC\x82\xA8", "Ember"},
      {4, 2, kFoe, 9, 3, 24, levels({{4, 5}, {5, 9}}), 2, "\x82\xB1\x82\xA8\x82\xE8", "Frost"},
      {5, 4, kAlly, 0, 2, 120, levels({{13, 12}}), 3, "\x82\xA9\x82\xB0\x82\xA0\x82\xE4\x82\xDD", "Veil Step"},
      {6, 5, kAlly, 0, 8, 96, levels({{10, 5}}), 3, "\x82\xA0\x82\xA9\x82\xC2\x82\xAB\x82\xCC\x82\xA4\x82\xBD", "Dawn March"},
  };
  std::vector<datapack::SpellRecord> records;
  for (const Spell& s : spells) {
    datapack::SpellRecord r;
    r.no = s.no;
    r.category = s.category;
    r.targetInfo = s.target;
    r.skillNumber = static_cast<std::uint16_t>(32 + s.category);
    r.mp = s.mp;
    r.castTime = s.cast;
    r.recastTime = s.recast;
    r.useLevel = s.levels;
    r.iconNo = s.icon;
    r.name = english ? s.en : s.ja;
    records.push_back(r);
  }
  Bytes out;
  std::string why;
  if (!datapack::writeSpellTable(records, &out, &why) && error && error->empty()) *error = "spell table: " + why;
  return out;
}

Bytes sampleAbilityTable(bool english, std::string* error) {
  struct Ability {
    std::uint16_t no;
    std::uint8_t type, icon;
    std::uint16_t mp, recast, target;
    const char *ja, *en;
  };
  // Job abilities from 16, a pet command, weapon skills from 128 (weapon skill = number - 128)
  // and one of the high range.
  const Ability abilities[] = {
      {16, 1, 0, 0, 300, 92, "\x82\xD3\x82\xE9\x82\xA2\x82\xBD\x82\xC2", "Rally"},
      {17, 1, 1, 0, 180, 92, "\x82\xCB\x82\xE7\x82\xA2\x82\xB7\x82\xDC\x82\xB7", "Steady Aim"},
      {100, 2, 2, 0, 60, 32, "\x82\xC6\x82\xC1\x82\xC4\x82\xB1\x82\xA2", "Fetch"},
      {128, 3, 3, 0, 0, 32, "\x82\xC8\x82\xAC\x82\xCD\x82\xE7\x82\xA2", "Cleave"},
      {129, 3, 3, 0, 0, 32, "\x82\xC9\x82\xEA\x82\xF1\x82\xB0\x82\xAB", "Twin Strike"},
      {512, 1, 0, 0, 600, 92, "\x82\xDC\x82\xE0\x82\xE8\x82\xCC\x82\xA9\x82\xDC\x82\xA6", "Guard Stance"},
  };
  std::vector<datapack::AbilityRecord> records;
  for (const Ability& a : abilities) {
    datapack::AbilityRecord r;
    r.no = a.no;
    r.type = a.type;
    r.iconNo = a.icon;
    r.mp = a.mp;
    r.recastTime = a.recast;
    r.targetInfo = a.target;
    r.name = english ? a.en : a.ja;
    records.push_back(r);
  }
  Bytes out;
  std::string why;
  if (!datapack::writeAbilityTable(records, &out, &why) && error && error->empty()) *error = "ability table: " + why;
  return out;
}

}  // namespace mkdata
