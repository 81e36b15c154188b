/*
 * Turns window layouts and help texts into record bytes. writeMenuLayout writes a 32-byte header,
 * then sends the frame and each button through writePart; writeMenuHelp writes an id and a run of
 * NUL-terminated texts. Both build in a local buffer and hand it to `out` only on success, so a
 * failed call leaves the caller's bytes as they were. `error` is written without a null test and
 * must point to a string.
 */
#include "tools/datapack/menu_layout.h"

#include <cstring>
#include <iterator>
#include <string>

namespace datapack {
namespace {

// Overwrites two bytes, low byte first; the buffer must already reach at + 1.
void put16(std::vector<std::uint8_t>& b, std::size_t at, std::int16_t v) {
  b[at] = static_cast<std::uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<std::uint8_t>((static_cast<std::uint16_t>(v) >> 8) & 0xFF);
}

// Layout text lengths are stored in one byte, hence 255, and a NUL inside would end the text
// early.
bool checkText(const std::string& t, const char* what, std::string* error) {
  if (t.size() > 255) {
    *error = std::string(what) + " text longer than 255 bytes";
    return false;
  }
  if (t.find('\0') != std::string::npos) {
    *error = std::string(what) + " text holds a NUL";
    return false;
  }
  return true;
}

bool checkId(const std::string& id, const char* what, std::string* error) {
  if (id.size() != 16) {
    *error = std::string(what) + " id \"" + id + "\" is not 16 characters";
    return false;
  }
  return true;
}

void putText(std::vector<std::uint8_t>& b, const std::string& t) {
  b.insert(b.end(), t.begin(), t.end());
  b.push_back(0);
}

// A frame or button record appended to out.
bool writePart(const MenuRecordPart& p, const MenuButton* button, std::vector<std::uint8_t>* out,
               std::string* error) {
  if (p.shapes.size() > 255) {
    *error = "more than 255 shape references";
    return false;
  }
  for (const MenuShapeRef& s : p.shapes) {
    if (!checkId(s.file, "shape file", error)) return false;
  }
  if (!checkText(p.help, "help", error) || !checkText(p.title, "title", error)) return false;
  if (button && !checkText(button->command, "command", error)) return false;

  std::vector<std::uint8_t> r(32, 0);
  // The leading 0 only holds a place, so that field i lands at byte 2 * i: x at 2, minY at 16.
  // Bytes 0 and 1 get the record length at the end.
  const std::int16_t fields[] = {0, p.x, p.y, p.cursolX, p.cursolY, p.w, p.h, p.minX, p.minY};
  for (std::size_t i = 1; i < std::size(fields); ++i) put16(r, 2 * i, fields[i]);
  if (button) {
    put16(r, 18, button->buttonNo);
    r[23] = button->jpUp;
    r[24] = button->jpDown;
    r[25] = button->jpRight;
    r[26] = button->jpLeft;
    // A button's counts sit at 27 to 30, behind its number and jumps; a frame's sit at 20 to 22.
    r[27] = static_cast<std::uint8_t>(p.shapes.size());
    r[28] = static_cast<std::uint8_t>(button->command.size());
    r[29] = static_cast<std::uint8_t>(p.help.size());
    r[30] = static_cast<std::uint8_t>(p.title.size());
  } else {
    r[20] = static_cast<std::uint8_t>(p.shapes.size());
    r[21] = static_cast<std::uint8_t>(p.help.size());
    r[22] = static_cast<std::uint8_t>(p.title.size());
  }
  for (const MenuShapeRef& s : p.shapes) {
    const std::size_t at = r.size();
    // Growing the vector can move its storage, so `at` is an offset and the pointer is taken
    // afresh below.
    r.resize(at + 20, 0);
    put16(r, at, s.kind);
    put16(r, at + 2, s.number);
    // Copies exactly 16 bytes, which the checkId pass above guarantees are there.
    std::memcpy(r.data() + at + 4, s.file.data(), 16);
  }
  // An empty command leaves out even its NUL, while an empty help or title still takes one byte.
  if (button && !button->command.empty()) putText(r, button->command);
  putText(r, p.help);
  putText(r, p.title);
  r.resize(r.size() + static_cast<std::size_t>(p.pad > 0 ? p.pad : 0), 0);
  // The length field is a signed 16-bit number. The size counts texts and padding: a frame with no
  // shapes, texts or padding is 32 + 2 = 34 bytes.
  if (r.size() > 32767) {
    *error = "record longer than 32767 bytes";
    return false;
  }
  put16(r, 0, p.recLen ? p.recLen : static_cast<std::int16_t>(r.size()));
  out->insert(out->end(), r.begin(), r.end());
  return true;
}

}  // namespace

std::string menuId(std::string_view first, std::string_view second) {
  // Each replacement puts in as many characters as it takes out, so the id stays 16 long and the
  // spaces left over are the padding.
  std::string id(16, ' ');
  id.replace(0, first.size() < 8 ? first.size() : 8, first.substr(0, 8));
  id.replace(8, second.size() < 8 ? second.size() : 8, second.substr(0, 8));
  return id;
}

bool writeMenuLayout(const MenuLayout& layout, std::vector<std::uint8_t>* out, std::string* error) {
  if (!checkId(layout.id, "menu", error)) return false;
  if (layout.buttons.size() > 255) {
    *error = "more than 255 buttons";
    return false;
  }
  std::vector<std::uint8_t> b(layout.id.begin(), layout.id.end());
  b.resize(32, 0);
  b[17] = static_cast<std::uint8_t>(layout.buttons.size());
  if (!writePart(layout.frame, nullptr, &b, error)) return false;
  for (std::size_t i = 0; i < layout.buttons.size(); ++i) {
    // A copy, so that filling in the number leaves the caller's layout alone; a third button with
    // number 0 becomes 3.
    MenuButton button = layout.buttons[i];
    if (button.buttonNo == 0) button.buttonNo = static_cast<std::int16_t>(i + 1);
    if (!writePart(button, &button, &b, error)) return false;
  }
  *out = std::move(b);
  return true;
}

bool writeMenuHelp(const MenuHelp& help, std::vector<std::uint8_t>* out, std::string* error) {
  if (!checkId(help.id, "menu", error)) return false;
  std::vector<std::uint8_t> b(help.id.begin(), help.id.end());
  auto block = [&](const MenuHelpTexts& t) {
    for (const std::string* s : {&t.title1, &t.help1, &t.title2, &t.help2}) {
      if (s->find('\0') != std::string::npos) {
        *error = "help record text holds a NUL";
        return false;
      }
      // No length is stored here, so there is no 255-byte limit; an empty text still takes its
      // NUL, which keeps the four texts in step.
      putText(b, *s);
    }
    return true;
  };
  if (!block(help.frame)) return false;
  for (const MenuHelpTexts& t : help.buttons) {
    if (!block(t)) return false;
  }
  *out = std::move(b);
  return true;
}

std::vector<MenuButton> buttonColumn(int count, std::int16_t x, std::int16_t y, std::int16_t step, std::int16_t w,
                                     std::int16_t h) {
  std::vector<MenuButton> column;
  for (int i = 1; i <= count; ++i) {
    MenuButton b;
    b.x = x;
    b.y = static_cast<std::int16_t>(y + step * (i - 1));
    b.w = w;
    b.h = h;
    // Jump targets count from 1. buttonNo stays 0, so writeMenuLayout's numbering matches these
    // targets when the column starts the button list.
    b.jpUp = static_cast<std::uint8_t>(i > 1 ? i - 1 : i);
    b.jpDown = static_cast<std::uint8_t>(i < count ? i + 1 : i);
    b.jpLeft = b.jpRight = static_cast<std::uint8_t>(i);
    b.command = "cmd" + std::to_string(i);
    column.push_back(b);
  }
  return column;
}

}  // namespace datapack
