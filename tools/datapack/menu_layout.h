// Window layouts (resource type 53, Mbp) and help records (type 95, Mhb) as the menu resource
// files carry them, one record a chunk (docs/menu-layouts.md). Texts are byte strings
// (Shift-JIS passes unchanged) and must not hold a NUL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace datapack {

inline constexpr std::uint32_t kMenuLayoutType = 53;
inline constexpr std::uint32_t kMenuHelpType = 95;

// A 16-character id from its two halves, each space-padded to 8 characters ("menu", "equip"
// gives "menu    equip   "); a half longer than 8 is cut.
std::string menuId(std::string_view first, std::string_view second);

// A shape reference: the state it is drawn for (kind 6 of a frame gives the cursor), its
// number in the shape file and the file's 16-character id.
struct MenuShapeRef {
  std::int16_t kind = 0;
  std::int16_t number = 0;
  std::string file;
};

// What frames and buttons share. `pad` bytes of zeros follow the texts inside the record
// (recLen counts them); recLen set non-zero replaces the computed length as it stands (for
// damaged records).
struct MenuRecordPart {
  std::int16_t x = 0, y = 0, cursolX = 0, cursolY = 0, w = 0, h = 0, minX = 0, minY = 0;
  std::vector<MenuShapeRef> shapes;
  std::string help;
  std::string title;
  int pad = 0;
  std::int16_t recLen = 0;
};

struct MenuFrame : MenuRecordPart {};

struct MenuButton : MenuRecordPart {
  std::int16_t buttonNo = 0;  // 0: the button's place, counted from 1
  std::uint8_t jpUp = 0, jpDown = 0, jpRight = 0, jpLeft = 0;
  std::string command;  // empty: the record has no command field at all
};

struct MenuLayout {
  std::string id;  // 16 characters
  MenuFrame frame;
  std::vector<MenuButton> buttons;
};

// `count` buttons of w x h in one column from (x, y), `step` pixels apart, button i with the
// command "cmd<i>": up and down go to the neighbours, the ends and left and right to the
// button itself.
std::vector<MenuButton> buttonColumn(int count, std::int16_t x, std::int16_t y, std::int16_t step, std::int16_t w,
                                     std::int16_t h);

// The texts of one frame or button: title and help in the first language (Japanese), then in
// the second (English).
struct MenuHelpTexts {
  std::string title1, help1, title2, help2;
};

struct MenuHelp {
  std::string id;  // 16 characters
  MenuHelpTexts frame;
  std::vector<MenuHelpTexts> buttons;
};

// The record bytes. False with a message when an id is not 16 characters, a text holds a
// NUL, a layout's text is longer than 255 bytes, a part has more than 255 shape references, a layout more
// than 255 buttons, or a record is longer than 32767 bytes.
bool writeMenuLayout(const MenuLayout& layout, std::vector<std::uint8_t>* out, std::string* error);
bool writeMenuHelp(const MenuHelp& help, std::vector<std::uint8_t>* out, std::string* error);

}  // namespace datapack
