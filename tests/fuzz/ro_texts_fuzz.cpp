// Texts of any bytes through the windows' common text drawers over the sample's menu font and
// through the help line. Byte 0: bit 0 a neutral colour (else a tint), bit 1 autopos, bit 2 the
// three-line form, bit 3 the vulgar filter, bits 4-5 the help level, bit 6 English; byte 1: the
// width; the rest is the text, in a host buffer of its exact size (a terminator added) where
// the sanitizer sees every read past it. Every drawer must end without touching memory past the
// text, leave the text as it was, answer pens that moved right of x only by what the text can
// carry and widths that the text bounds; the help line must take the text, scroll and draw.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "main/core/core.h"
#include "main/core/resource.h"
#include "main/render/db.h"
#include "main/render/glyph.h"
#include "main/render/menu_shape.h"
#include "main/text/kvcode.h"
#include "main/ui/ob_help_mes.h"
#include "main/ui/ro_common.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"
#include "tools/datapack/resource_image.h"
#include "tools/mkdata/sample.h"

namespace {

int g_lang = 1;

// The menu packet: a bump region emptied before each drawer.
struct Packet {
  u8* base = nullptr;
  u32 size = 0, used = 0;
} g_packet;
void* packet(u32 size) {
  if (!g_packet.base || size > g_packet.size - g_packet.used) return nullptr;
  void* p = g_packet.base + g_packet.used;
  g_packet.used += size;
  return p;
}

// The sample's shared shape files (the menu font among them), opened as the boot opens them.
QeResourceFile* openSharedShapes() {
  datapack::ResourceImage img;
  img.dir(datapack::resName("menu"));
  mkdata::addSharedShapes(img);
  img.end();
  const std::vector<u8> bytes = img.bytes();
  void* buf = QeGetMem(static_cast<u32>(bytes.size()), MEM_UPPER);
  if (!buf) fuzz::fail("no room for the shared shapes");
  std::memcpy(buf, bytes.data(), bytes.size());
  QeResourceFile* f = OpenResource(buf, static_cast<u32>(bytes.size()), 0, nullptr, nullptr);
  QeFreeMem(buf);
  if (!f) fuzz::fail("the shared shapes do not open");
  return f;
}

// A pen may move right of x by at most one glyph's advance (at most 64 pixels in the sample
// font) a byte, plus the ellipsis; and never left of x for the drawers that draw rightwards.
void checkPen(const char* what, int pen, int x, std::size_t len) {
  if (pen < x || pen > x + 64 * static_cast<int>(len) + 16) fuzz::fail("%s: pen %d from %d for %zu bytes", what, pen, x, len);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte();
  const short width = in.byte();
  std::vector<char> text = in.restText();
  const std::size_t len = std::strlen(text.data());
  const std::vector<char> before = text;

  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    g_lang = mode & 0x40 ? 2 : 1;
    KvTextHooks kv;
    kv.language = [] { return g_lang; };
    kv.draw_string = [](int, int, const char* s, int, int) {
      if (!s) fuzz::fail("a null text reached the drawer");
    };
    kv.icon_width = [](int) { return 12; };
    KvSetTextHooks(kv);
    QeGlyphHooks glyph;
    glyph.packet_open = [] { return false; };  // the frame's 2D packet chain stays closed
    QeSetGlyphHooks(glyph);
    QeResourceFile* shapes = openSharedShapes();
    RoCommonInit();
    if (!GetMenuRes(0)) fuzz::fail("the sample's menu font is not found");

    g_packet.size = 0x10000;
    g_packet.base = static_cast<u8*>(QeGetMem(g_packet.size, MEM_WORK));
    QeSetMenuPacket(packet);
    const unsigned long colour = mode & 1 ? 0x80808080ul : 0x80405060ul;
    const short x = 100, y = 50;
    char* t = text.data();
    auto step = [&](const char* what, int pen) {
      g_packet.used = 0;
      if (std::memcmp(text.data(), before.data(), text.size()) != 0) fuzz::fail("%s changed the text", what);
      return pen;
    };

    checkPen("plain", step("plain", RoDrawString(x, y, t, colour)), x, len);
    const int reversed = step("reversed", RoDrawStringReverse(x, y, t, colour, 0));
    if (reversed > x || reversed < x - 64 * static_cast<int>(len)) fuzz::fail("reversed: pen %d from %d", reversed, x);
    checkPen("cut", step("cut", RoDrawStringLimited(width, x, y, t, colour)), x, len);
    if (step("split", RoDrawStringSplit(width, x, y, t, colour, mode & 2 ? 1 : 0, mode & 4 ? 1 : 0)) != x)
      fuzz::fail("split: the answer is not x");
    checkPen("name", step("name", RoDrawStringName(x, y, t, colour)), x, len);
    const int w = step("width", RoGetStringWidth(t));
    if (w < 0 || w > 64 * static_cast<int>(len)) fuzz::fail("width %d for %zu bytes", w, len);

    checkPen("cut16", step("cut16", RoDrawStringLimited16(width, x, y, t, colour, mode & 8 ? 1 : 0)), x, len);
    step("reversed16", (RoDrawStringReverse16(x, y, t, colour), 0));
    const int w16 = step("width16", RoGetStringWidth16(t));
    if (w16 < 0) fuzz::fail("internal-code width %d", w16);
    const int fit = step("fit16", RoGetWidthString16(width, t));
    if (fit < 0 || static_cast<std::size_t>(fit) > len) fuzz::fail("%d bytes fit of %zu", fit, len);

    // The help line: set at a level, then scroll and draw for a while.
    {
      ObHelpMes line;
      line.m_clipW = width;
      const int level = (mode >> 4) & 3;
      line.SetHelpMes(t, level);  // a text the line cannot keep whole is a change each time
      if (line.SetHelpMes(t, level) != 0 && level < 3 && len <= 200) fuzz::fail("the same text twice is a change");
      qedb.neck = 7;
      for (int frame = 0; frame < 40; ++frame) {
        line.Exec();
        line.Draw();
        g_packet.used = 0;
      }
      step("help line", 0);
    }

    QeSetMenuPacket(nullptr);
    QeFreeMem(g_packet.base);
    g_packet = {};
    for (QeMenuShapeFile*& s : g_shape) s = nullptr;
    if (!shapes->Release()) fuzz::fail("the shared shapes do not release");
    KvSetTextHooks({});
    QeSetGlyphHooks({});
  });
  return 0;
}
