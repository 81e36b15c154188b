// The presentation files of the installer and the platform-return screens: the logo, the paged
// title frame, the animated cursor, the credits text and the slides. Placeholder art of our own:
// flat colours, gradients and the program's 5 x 7 letters.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "console/font/debug_glyphs.h"
#include "tools/datapack/datapack.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"

namespace mkdata {
namespace presentation_art {

constexpr std::uint32_t kArtMtx = 8, kArtYsh = 52, kArtShapeFile = 8;

constexpr std::uint32_t artRgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 0x80) {
  return r | g << 8 | b << 16 | a << 24;
}

datapack::MtxTexture artTexture(const std::string& name, int w, int h, std::uint32_t fill = 0) {
  datapack::MtxTexture t;
  t.name = name;
  t.bitmap_mode = 4;
  t.width = w;
  t.height = h;
  t.pixels.assign(static_cast<std::size_t>(w * h), fill);
  return t;
}

// Writes `text` into the texture at (x, y) in the 5 x 7 letters, each dot `scale` texels.
void artLetters(datapack::MtxTexture& t, int x, int y, const std::string& text, std::uint32_t colour, int scale = 1) {
  for (char ch : text) {
    const int g = static_cast<unsigned char>(ch) - 0x20;
    if (g >= 0 && g < 95)
      for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 5; ++c)
          if ((kDebugGlyphRows[g][r] >> (4 - c)) & 1)
            for (int dy = 0; dy < scale; ++dy)
              for (int dx = 0; dx < scale; ++dx) {
                const int px = x + c * scale + dx, py = y + r * scale + dy;
                if (px >= 0 && px < t.width && py >= 0 && py < t.height)
                  t.pixels[static_cast<std::size_t>(py * t.width + px)] = colour;
              }
    x += 6 * scale;
  }
}

// A cell drawing texels (u, v, tw, th) of texture tex over pixels (x, y, w, h) (scaled).
datapack::YshCell artCell(int tex, int x, int y, int w, int h, int u, int v, int tw, int th) {
  datapack::YshCell c = datapack::yshRectCell(tex, x, y, w, h, static_cast<std::uint32_t>(u), static_cast<std::uint32_t>(v));
  c.px[0] = c.px[2] = static_cast<std::int16_t>(x);
  c.px[1] = c.px[3] = static_cast<std::int16_t>(x + w);
  c.py[0] = c.py[1] = static_cast<std::int16_t>(y);
  c.py[2] = c.py[3] = static_cast<std::int16_t>(y + h);
  c.w = static_cast<std::uint32_t>(tw);
  c.h = static_cast<std::uint32_t>(th);
  return c;
}

void artAdd(datapack::ResourceImage& img, const datapack::MtxTexture& t) {
  img.chunk(kArtMtx, datapack::resName(t.name.c_str()), textureChunk(t));
}
void artAdd(datapack::ResourceImage& img, const char* id, const datapack::YshFile& f) {
  img.chunk(kArtYsh, datapack::resName(id), datapack::yshChunk(f));
}

// The chunks of a picture: its texture and its shape table.
struct ArtPicture {
  datapack::MtxTexture tex;
  datapack::YshFile shapes;
};

Bytes artPictureChunks(const ArtPicture& p, const char* id) {
  datapack::ResourceImage img;
  artAdd(img, p.tex);
  artAdd(img, id, p.shapes);
  return img.bytes();
}

Bytes artPictureFile(const ArtPicture& p, const char* dir, const char* id) {
  datapack::ResourceImage img;
  img.dir(datapack::resName(dir), kArtShapeFile);
  artAdd(img, p.tex);
  artAdd(img, id, p.shapes);
  img.end();
  return img.bytes();
}

// The frame's full screen: 512 x 448 around its drawing point (256, 224).
constexpr int kArtLeft = -256, kArtTop = -224, kArtScreenW = 512, kArtScreenH = 448;

// The logo: a dark ground with "TZVM" in large letters, scaled up from 128 x 64 texels.
ArtPicture artLogo() {
  ArtPicture p{artTexture("logo", 128, 64, artRgba(0x08, 0x10, 0x28)), {}};
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 128; ++x)
      if (y > 44 && y < 48) p.tex.pixels[static_cast<std::size_t>(y * 128 + x)] = artRgba(0x60, 0x90, 0xE0);
  artLetters(p.tex, 16, 10, "TZVM", artRgba(0xF0, 0xE0, 0xA0), 4);
  p.shapes.name = "logo    platform";
  p.shapes.textures = {"logo"};
  p.shapes.shapes.push_back({{artCell(0, kArtLeft, kArtTop, kArtScreenW, kArtScreenH, 0, 0, 128, 64)}});
  return p;
}

}  // namespace presentation_art

using namespace presentation_art;

Bytes withPictureFirst(const Bytes& file, const Bytes& chunks) {
  // A resource file opens with its 32-byte directory chunk; the picture goes right behind it,
  // so that it is the file's first shape table.
  if (file.size() < 32) return file;
  Bytes out(file.begin(), file.begin() + 32);
  out.insert(out.end(), chunks.begin(), chunks.end());
  out.insert(out.end(), file.begin() + 32, file.end());
  return out;
}

Bytes sampleLogoChunks() { return artPictureChunks(artLogo(), "logo"); }

// The paged title frame: a gradient ground (shape 0), the title in two tints (1 and 2, page 0
// alternating), the title menu (3) and the sound options (4), each with three rows beside the
// cursor's places.
Bytes sampleTitleFrame() {
  ArtPicture p{artTexture("tfrm", 256, 128), {}};
  auto at = [&](int x, int y) -> std::uint32_t& { return p.tex.pixels[static_cast<std::size_t>(y * 256 + x)]; };
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) at(x, y) = artRgba(0x10, 0x18 + y / 2, 0x40 + y);
  // The title band at (64, 0) 192 x 32; the rows at (0, 64), 128 x 64 each.
  for (int y = 0; y < 32; ++y)
    for (int x = 64; x < 256; ++x) at(x, y) = artRgba(0x20, 0x20, 0x50);
  artLetters(p.tex, 124, 6, "TZVM", artRgba(0xFF, 0xFF, 0xFF), 2);
  const char* rows[2][3] = {{"Install", "Opening movie", "Movie sound"}, {"Surround", "Stereo", "Mono"}};
  for (int m = 0; m < 2; ++m)
    for (int r = 0; r < 3; ++r) artLetters(p.tex, m * 128 + 4, 64 + 4 + r * 19, rows[m][r], artRgba(0xF0, 0xF0, 0xC0));
  p.shapes.name = "menu    titlefrm";
  p.shapes.textures = {"tfrm"};
  auto& s = p.shapes.shapes;
  s.push_back({{artCell(0, kArtLeft, kArtTop, kArtScreenW, kArtScreenH, 0, 0, 64, 64)}});
  datapack::YshShape title{{artCell(0, -192, -160, 384, 64, 64, 0, 192, 32)}};
  s.push_back(title);
  for (auto& k : title.cells[0].cols) k = artRgba(0x80, 0x60, 0x30);  // the second tint
  s.push_back(title);
  // Rows 19 pixels apart from y 194, right of the cursor's places (the frame's point is (256, 224)).
  s.push_back({{artCell(0, 244 - 256, 190 - 224, 128, 64, 0, 64, 128, 64)}});
  s.push_back({{artCell(0, 244 - 256, 190 - 224, 128, 64, 128, 64, 128, 64)}});
  return artPictureFile(p, "titl", "tfrm");
}

// The cursor: six frames of a small arrow, brighter and further right as it bobs.
Bytes sampleInstallerCursor() {
  ArtPicture p{artTexture("icur", 128, 16), {}};
  p.shapes.name = "menu    icursor ";
  p.shapes.textures = {"icur"};
  for (int f = 0; f < 6; ++f) {
    const std::uint32_t v = 0x90 + 0x10 * static_cast<std::uint32_t>(f < 3 ? f : 5 - f);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x <= (y < 6 ? y : 11 - y); ++x)
        p.tex.pixels[static_cast<std::size_t>((y + 2) * 128 + f * 16 + x + (f < 3 ? f : 5 - f))] = artRgba(v, v, 0x40);
    p.shapes.shapes.push_back({{artCell(0, -14, -2, 16, 16, f * 16, 0, 16, 16)}});
  }
  return artPictureFile(p, "icur", "icur");
}

// The credits: TAB lines right-aligned, every kind of line end.
Bytes sampleCredits() {
  const std::string text =
      "STAFF\r\n"
      "\r\n"
      "Program\r\n"
      "\tThe client team\r\n"
      "Console layer\r"
      "\tThe platform team\r"
      "\r"
      "Sample data\n"
      "\tThe tools team\n"
      "\n"
      "Art & Sound\r\n"
      "\tPlaceholders, by hand\r\n"
      "\n"
      "Thanks to everyone who tested it.\n"
      "\xA9 TZVM\r\n";
  return Bytes(text.begin(), text.end());
}

// Slide n (0-37): a framed panel of its own hue with its number, 192 x 144 from 64 x 48 texels.
Bytes sampleSlideChunks(int n) {
  char name[5];
  std::snprintf(name, sizeof name, "s%03d", n);
  ArtPicture p{artTexture(name, 64, 48), {}};
  const std::uint32_t r = 0x40 + static_cast<std::uint32_t>((n * 37) % 160), g = 0x40 + static_cast<std::uint32_t>((n * 73) % 160),
                      b = 0x40 + static_cast<std::uint32_t>((n * 113) % 160);
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool edge = x < 2 || x > 61 || y < 2 || y > 45;
      p.tex.pixels[static_cast<std::size_t>(y * 64 + x)] = edge ? artRgba(0xF0, 0xF0, 0xF0) : artRgba(r, g, b);
    }
  artLetters(p.tex, 8, 14, std::to_string(n + 1), artRgba(0xFF, 0xFF, 0xFF), 3);
  p.shapes.name = "slide   picture ";
  p.shapes.textures = {name};
  p.shapes.shapes.push_back({{artCell(0, 0, 0, 192, 144, 0, 0, 64, 48)}});
  return artPictureChunks(p, "slid");
}

Bytes sampleSlideFile(int n) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("slde"), kArtShapeFile);
  Bytes out = img.bytes();
  const Bytes chunks = sampleSlideChunks(n);
  out.insert(out.end(), chunks.begin(), chunks.end());
  datapack::ResourceImage tail;
  tail.end();
  out.insert(out.end(), tail.bytes().begin(), tail.bytes().end());
  return out;
}

// ---- The opening movie's effect file, subtitles and the credits pages -----------------------

namespace {
// A file of one shape table (id 0) over one texture, shapes of text lines, each centred on x
// `centred` (subtitles: drawn at their left edge, so 0 from the left).
Bytes textShapeFile(const char* dir, const char* tex, const std::vector<std::string>& lines, int scale,
                    std::uint32_t ink, std::uint32_t paper, bool centred) {
  const int lineH = 8 * scale;
  int width = 0;
  for (const auto& l : lines) width = std::max(width, static_cast<int>(l.size()) * 6 * scale);
  int tw = 64;
  while (tw < width) tw *= 2;
  int th = 16;
  while (th < lineH * static_cast<int>(lines.size())) th *= 2;
  ArtPicture p{artTexture(tex, tw, th, paper), {}};
  p.shapes.name = std::string("menu    ") + tex;
  p.shapes.name.resize(16, ' ');
  p.shapes.textures = {tex};
  datapack::YshShape page;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int y = static_cast<int>(i) * lineH, w = static_cast<int>(lines[i].size()) * 6 * scale;
    artLetters(p.tex, 0, y, lines[i], ink, scale);
    if (centred)
      page.cells.push_back(artCell(0, -w / 2, y - lineH * static_cast<int>(lines.size()) / 2, w, lineH, 0, y, w, lineH));
    else
      p.shapes.shapes.push_back({{artCell(0, 0, 0, w, lineH, 0, y, w, lineH)}});
  }
  if (centred) p.shapes.shapes.push_back(page);
  datapack::ResourceImage img;
  img.dir(datapack::resName(dir), kArtShapeFile);
  artAdd(img, p.tex);
  img.chunk(kArtYsh, 0, datapack::yshChunk(p.shapes));
  img.end();
  return img.bytes();
}
}  // namespace

Bytes sampleOpeningSubtitles() {
  // At most ten letters a line: the 23 lines of twice-sized letters then fit a 128 x 512
  // texture (a 32-bit texture's image holds at most 512 KiB).
  std::vector<std::string> lines;
  for (int i = 0; i < kOpeningSubtitles; ++i) lines.push_back("Caption " + std::to_string(i + 1));
  return textShapeFile("subt", "subt", lines, 2, artRgba(0xF0, 0xF0, 0xF0), 0, false);
}

Bytes sampleCreditPage(int page) {
  static const char* kPages[6][3] = {{"OPENING CREDITS", "", "page 1 of 6"},
                                     {"PROGRAM", "The client team", "page 2 of 6"},
                                     {"CONSOLE LAYER", "The platform team", "page 3 of 6"},
                                     {"SAMPLE DATA", "The tools team", "page 4 of 6"},
                                     {"MOVIE", "A test card of our own", "page 5 of 6"},
                                     {"THANK YOU", "for testing", "page 6 of 6"}};
  const int n = page % 6;
  std::vector<std::string> lines(std::begin(kPages[n]), std::end(kPages[n]));
  char dir[5];
  std::snprintf(dir, sizeof dir, "crd%d", n + 1);
  return textShapeFile(dir, dir, lines, 3, artRgba(0xE0, 0xD0, 0x90), 0, true);
}

}  // namespace mkdata
