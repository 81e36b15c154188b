// fuzz_seeds DIR: writes the seed corpus of every fuzz target into DIR/<target>/ (the
// committed one is tests/fuzz/corpus). Each seed is a small well-formed input, written with the
// data tools, in the layout the target's source describes, so that the fuzzer starts from
// inputs that reach deep into the parser.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/dma/dma.h"
#include "console/host/host.h"
#include "console/io/partition.h"
#include "main/net/engine_net/engine_net.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "tools/datapack/afb.h"
#include "tools/datapack/anm.h"
#include "tools/datapack/camera.h"
#include "tools/datapack/cib.h"
#include "tools/datapack/datapack.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/eventasm.h"
#include "tools/datapack/file_tables.h"
#include "tools/datapack/icon.h"
#include "tools/datapack/item_data.h"
#include "tools/datapack/installer_source.h"
#include "tools/datapack/lfd.h"
#include "tools/datapack/menu_layout.h"
#include "tools/datapack/menu_records.h"
#include "tools/datapack/message_table.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/macros.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/osm.h"
#include "tools/datapack/overlay.h"
#include "tools/datapack/questionnaire.h"
#include "tools/datapack/platform_data.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/sef.h"
#include "tools/datapack/sep.h"
#include "tools/datapack/skd.h"
#include "tools/datapack/debug_link.h"
#include "tools/datapack/help_files.h"
#include "tools/datapack/dictionary.h"
#include "tools/datapack/string_page.h"
#include "tools/datapack/user_files.h"
#include "tools/datapack/weather.h"
#include "tools/datapack/menu_texts.h"
#include "tools/datapack/world.h"
#include "tools/datapack/ysh.h"
#include "tools/mkdata/sample.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using datapack::resName;

// Root directory of the corpus. main sets it from its one argument before any seed function runs,
// and put appends the target's name and the seed's name to it, so a seed function called earlier
// would write relative to the current directory.
fs::path g_out;
// Starts true and is only ever set to false, by put and by the seed functions whose builders can
// fail. main turns it into the exit status, so one bad seed fails the run while the seeds after it
// are still written.
bool g_ok = true;

// Every seed reaches the disk through here. The target's directory is made on demand and an
// existing file of the same name is replaced, so a rerun refreshes the corpus, but files whose
// names are no longer used stay behind. Two seeds of one target with the same name would silently
// leave only the later one.
void put(const char* target, const std::string& name, const Bytes& bytes) {
  const fs::path dir = g_out / target;
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A stream that could not be opened stays in the failed state through the write, so this one
  // test reports both a file that could not be created and a write that failed.
  if (!out) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (dir / name).c_str());
    g_ok = false;
  }
}
// Overload for textual seeds. The string's length decides the size, so zero bytes inside it are
// kept, but a plain literal with an embedded zero has already ended at that zero when it became a
// std::string; callers use lit, the s suffix or std::string(1, '\0') for those.
void put(const char* target, const std::string& name, const std::string& text) {
  put(target, name, Bytes(text.begin(), text.end()));
}

// Concatenates parts in order. A braced number among the parts is a one-byte piece holding that
// value, not a vector of that length: cat({{2}, u16le(5)}) gives 02 05 00. Lengths are written
// Bytes(n, value) instead, and {} adds nothing.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// Low byte first, whatever the host's byte order: 0x1234 becomes 34 12. Bits above 15 are dropped
// without notice, which callers use to store -1 as FF FF and to let counters run past 0xFFFF.
Bytes u16le(unsigned v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes u32le(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
// The low word goes first, so the eight bytes are one little-endian number and not two words in
// reading order.
Bytes u64le(std::uint64_t v) { return cat({u32le(static_cast<std::uint32_t>(v)), u32le(static_cast<std::uint32_t>(v >> 32))}); }
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }
// Parts joined by zero bytes.
std::string joined(std::initializer_list<std::string> parts) {
  std::string out;
  for (const std::string& p : parts) {
    // The list's elements lie in one array, so comparing addresses tells the first part from the
    // rest even when two parts have equal text. Zeros stand only between parts and empty parts
    // keep their place: "a", "", "b" gives 'a', 0, 0, 'b'.
    if (&p != parts.begin()) out.push_back('\0');
    out += p;
  }
  return out;
}
// A length-prefixed piece {u16 length, bytes}.
Bytes piece(const Bytes& b) { return cat({u16le(static_cast<unsigned>(b.size())), b}); }

// ---- Resources ---------------------------------------------------------------------------

constexpr std::uint32_t kMtx = 8, kAnm = 14, kWeather = 47, kYsh = 52, kFileShape = 8;

// Builds a patterned test texture. Indexed modes get pixels that count through the palette and
// wrap at its end; other modes get direct 32-bit colours with the top bit set, pixel 2 being
// 0x80020406. A palette is added only when clut_mode is not 0.
datapack::MtxTexture texture(const char* name, int mode, int clut_mode, int w, int h) {
  datapack::MtxTexture t;
  t.name = name;
  t.bitmap_mode = mode;
  t.clut_mode = clut_mode;
  t.width = w;
  t.height = h;
  // The palette length follows the bitmap mode: 16 colours for mode 1, 256 for mode 2. The 0 for
  // the other modes also serves as the flag that chooses direct colours in the loop below and
  // keeps the remainder from being taken by zero.
  const int entries = mode == 1 ? 16 : mode == 2 ? 256 : 0;
  for (int i = 0; i < w * h; ++i)
    t.pixels.push_back(entries ? static_cast<std::uint32_t>(i % entries) : 0x80000000u | static_cast<std::uint32_t>(i * 0x10203));
  // One palette as long as the index range, so every pixel written above has an entry. Mode 1
  // makes 16-bit style colours (entry 3 is 0x8C63), any other mode 32-bit ones (entry 15 is
  // 0x800F0F0F).
  if (clut_mode) {
    t.cluts.emplace_back();
    for (int i = 0; i < entries; ++i)
      t.cluts.back().push_back(clut_mode == 1 ? 0x8000u | static_cast<std::uint32_t>(i * 0x421) : 0x80000000u | static_cast<std::uint32_t>(i * 0x10101));
  }
  return t;
}

// A shape file that names three textures, of which resourceSeeds makes chunks for the first two
// only; nothing here defines "ui/missing". Four shapes are allotted and the last is left without
// cells, so an empty shape is part of the input too.
datapack::YshFile shapes(const char* name) {
  datapack::YshFile f;
  f.name = name;
  f.textures = {"ui/tex0", "ui/clut", "ui/missing"};
  f.shapes.resize(4);
  f.shapes[0].cells = {datapack::yshRectCell(0, 0, 0, 32, 16, 0, 0)};
  f.shapes[1].cells = {datapack::yshRectCell(1, 0, 0, 8, 8, 0, 0), datapack::yshRectCell(0, 8, 0, 8, 8, 4, 4)};
  // The corners are exchanged in pairs after the rectangle is built, 0 with 1 and 2 with 3, while
  // everything else in the cell stays as the helper made it. That yields a flipped quad, which
  // yshRectCell is not asked for directly.
  datapack::YshCell mirrored = datapack::yshRectCell(0, 0, 0, 16, 16, 1, 2);
  std::swap(mirrored.px[0], mirrored.px[1]);
  std::swap(mirrored.px[2], mirrored.px[3]);
  mirrored.alpha_enable = true;
  mirrored.alpha = 0x44;
  f.shapes[2].cells = {mirrored, datapack::yshRectCell(2, 1, 1, 4, 4, 0, 0)};
  return f;
}

// The texture name is a parameter so the same three shapes can be written once with a name the mtx
// seeds define ("ui/tex0") and once with one they do not ("ui/none"). The third shape has no
// cells.
datapack::AnmFile sprites(const char* tex) {
  datapack::AnmFile a;
  a.texture = tex;
  a.tex0 = 0x1234;
  a.shapes.resize(3);
  a.shapes[0].cells = {datapack::anmRectCell(-4, -4, 4, 4, 0, 0, 16, 16)};
  a.shapes[1].cells = {datapack::anmRectCell(0, 0, 8, 8, 0, 0, 8, 8, 0x80604020u),
                       datapack::anmRectCell(-8, 0, 0, 8, 8, 8, 16, 16)};
  return a;
}

void resourceSeeds() {
  // Each chunk is built once and used twice: inside the whole images below and, at the end of the
  // function, as the bare payload of the mtx target. A change to a texture therefore changes both
  // kinds of seed.
  const Bytes direct = datapack::mtxChunk(texture("ui/tex0", 4, 0, 16, 16));
  const Bytes indexed = datapack::mtxChunk(texture("ui/clut", 1, 2, 64, 8));
  const Bytes indexed8 = datapack::mtxChunk(texture("ui/idx8", 2, 1, 16, 16));
  const Bytes colour16 = datapack::mtxChunk(texture("ui/c16", 3, 0, 8, 8));
  datapack::MtxTexture mapTex = texture("map/part", 1, 2, 64, 8);
  mapTex.menu_map = true;
  const Bytes map = datapack::mtxChunk(mapTex);

  // Whole images: a menu file, sprites, weather records of both versions, nesting.
  datapack::ResourceImage menu;
  // Directories nest, and each dir needs its own end. Inside this one the two textures come before
  // the shape chunk that names them, and the third name the shapes use has no chunk in the image.
  menu.dir(resName("menu"), kFileShape);
  menu.chunk(kMtx, resName("tex0"), direct);
  menu.chunk(kMtx, resName("clut"), indexed);
  menu.chunk(kYsh, resName("shp0"), datapack::yshChunk(shapes("menu    windowps")));
  menu.end();
  put("resource_image", "menu-file", menu.bytes());

  datapack::ResourceImage misc;
  misc.dir(resName("misc"));
  misc.chunk(kMtx, resName("tex0"), direct);
  misc.chunk(kAnm, resName("anm0"), datapack::anmChunk(sprites("ui/tex0")));
  // The two weather records differ in length and in the last argument: 128 bytes with the default,
  // 172 bytes marked 1. All their bytes are 0, so only the framing of the record is exercised
  // here; filled records are made in weatherSeeds.
  misc.chunk(kWeather, resName("0600"), Bytes(128, 0));
  misc.chunk(kWeather, resName("1200"), Bytes(172, 0), 1);
  misc.dir(resName("sub "));
  misc.chunk(kMtx, resName("c16 "), colour16);
  misc.fileInfo("/ROM/1/2.DAT");
  misc.end();
  // A virtual directory stores a position and a size in place of contents and is not opened, so it
  // takes no end of its own: the two end calls around it close "sub " and "misc".
  misc.virtualDir(resName("virt"), 4096, 8192);
  misc.end();
  put("resource_image", "sprites-weather-nesting", misc.bytes());

  datapack::ResourceImage maps;
  maps.dir(resName("map "), kFileShape);
  maps.chunk(kMtx, resName("part"), map);
  maps.chunk(kMtx, resName("idx8"), indexed8);
  maps.end();
  put("resource_image", "menu-map", maps.bytes());

  // The sample installation's smaller resource images.
  for (const auto& [number, bytes] : mkdata::gameFiles()) {
    // The string tables are written by stringSeeds to the target that reads them, so they are left
    // out here.
    if (number == mkdata::kStringsJapanese || number == mkdata::kStringsEnglish) continue;
    if (number == mkdata::kNetconfigFile || number == mkdata::kHostsCommonFile || number == mkdata::kHostsLocalFile)
      continue;  // texts: the netconfig target's seeds
    // The limit counts the whole image, and a file of exactly 16384 bytes is still taken. It keeps
    // the corpus to small inputs, which a fuzzer mutates and runs much faster than large ones.
    if (bytes.size() <= 16384) put("resource_image", "sample-" + std::to_string(number), bytes);
  }

  // Payloads for the chunk targets.
  put("ysh", "shapes", datapack::yshChunk(shapes("menu    windowps")));
  datapack::YshFile empty;
  empty.name = "menu    empty";
  put("ysh", "empty", datapack::yshChunk(empty));
  put("anm", "sprites", datapack::anmChunk(sprites("ui/tex0")));
  put("anm", "no-texture", datapack::anmChunk(sprites("ui/none")));
  // The mtx inputs carry one choice byte, 0 or 1, in front of the chunk, unlike the ysh and anm
  // inputs above, which are the chunk alone.
  put("mtx", "direct", cat({{0}, direct}));
  put("mtx", "clut4-resident", cat({{1}, indexed}));
  put("mtx", "clut8-16bit", cat({{0}, indexed8}));
  put("mtx", "colour16", cat({{1}, colour16}));
  put("mtx", "menu-map", cat({{1}, map}));
}

// ---- World data ------------------------------------------------------------------------------

// Payloads for the world targets, written by the datapack writers (the textures beside them
// are the known-good "ui/tex0" and "ui/clut").
void worldSeeds() {
  datapack::Mesh box = datapack::boxMesh("boxh", 1.0f, {"ui/tex0", "ui/clut"});
  // The opaque faces are reused as transparent faces and as collision faces. This has to happen
  // before the loop and the copies below, because the morph and key meshes are copied from this
  // box and take their faces with them.
  box.transparent = box.opaque;
  box.collision = box.opaque;
  // Writes the same box once for each of the four format numbers. The loop leaves the box at 4,
  // and that is what the two copies below inherit.
  for (int version = 1; version <= 4; ++version) {
    box.version = version;
    put("vum", "box-v" + std::to_string(version), datapack::meshBody(box));
  }
  // Only the kind differs from the box, so the bmd and mmd seeds hold the same geometry as the
  // last vum seed.
  datapack::Mesh morph = box;
  morph.kind = datapack::MeshKind::bmd;
  put("bmd", "box", datapack::meshBody(morph));
  datapack::Mesh keys = box;
  keys.kind = datapack::MeshKind::mmd;
  put("mmd", "box", datapack::meshBody(keys));
  datapack::Mld map;
  map.xsize = 3;
  map.zsize = 2;
  map.xgrid = map.zgrid = 16;
  map.slots = {"box", "boxm"};
  // The cell count must be the grid's area: 3 by 2 gives 6. Each cell then gets one default chip,
  // and the first cell alone gets parts as well.
  map.cells.resize(6);
  for (datapack::MldCell& c : map.cells) c.chips.resize(1);
  datapack::MldPlacement part;
  part.part = true;
  part.no = 1;
  map.cells[0].parts = {part, part};
  map.groups = {{{0, 0, 0, 1}, {{0, true, 0}}}, {{'_', 'd', 'r', '0'}, {{0, true, 1}}}};
  // The environment holds a copy of the cells, so this has to come after the chips and parts have
  // been added; a later change to the cells would not show up in it.
  map.envs = {map.cells};
  map.env_ids = {4};
  map.lights = {1, 2};
  map.clip_groups = {{{0, false, 0}, {0, true, 1}}};
  put("mld", "grid", datapack::mldBody(map));
  datapack::RidBox zl;
  zl.id = "ZL01";
  zl.target_id = 3;
  zl.ry = 4;
  datapack::RidBox lift;
  lift.id = "@lf0";
  lift.lift_height = {256, 768};
  // Two boxes with different identifiers: one carries a target and a rotation, the other a pair of
  // lift heights. What is not set stays at the writer's defaults.
  put("rid", "boxes", datapack::ridBody({zl, lift}));
  const std::vector<datapack::PathNode> nodes = {{0, 0, 0, 1}, {10, 0, 0, 2}, {10, 0, 10, 3}};
  put("rab", "rails", datapack::pathBody(nodes, {{0, 1}, {1, 2}}));
  // The same three nodes as the rab seed, but the second link ends at node 7, which does not
  // exist. The reader thus meets an index outside its node table from the first run on.
  put("sph", "rails", datapack::pathBody(nodes, {{0, 2}, {2, 7}}));
  datapack::Water w;
  w.width = w.height = 4;
  w.generators = {{1, 1, 2, 64, 30, 0}};
  put("psw", "grid", datapack::waterBody(w));
}

// ---- Texts ----------------------------------------------------------------------------------

void stringSeeds() {
  // Source texts of two string pages, one for each page format. The first numbers its entries 0 to
  // 4 and then 6, leaving a gap at 5, and covers arguments, comparisons, choices and references to
  // other entries; the second has plain entries only.
  const char* sources[] = {
      ".version 2\n.date 0x1202ED44\n"
      "0: Welcome to {str 0}.\n"
      "1 args=2: {num $1} of {num $2}\n"
      "2 args=1: {cmp $1 1}{if eq}one item{else}{num $1} items{end}\n"
      "3 args=1: {choose $1}zero{or}one{or}two{end} and {sub 1 $1 7}\n"
      "4: {cmp 200 3}{if gt}big{end}{if le}small{end}\\x82\\xa0\n"
      "6: {sub 4}{sub 0}\n",
      ".version 1\n"
      "0: plain\n"
      "1: {num 5} {str 1}\n"
      "2: \\x81\\x40\\n\\t\n",
  };
  int k = 0;
  for (const char* s : sources) {
    Bytes file;
    std::string error;
    // A source that does not compile is reported and marks the run as failed, but the loop goes on
    // with the next one. The counter in the seed's name advances only for pages that were built.
    if (!datapack::buildStringPage(s, &file, &error)) {
      std::fprintf(stderr, "fuzz_seeds: string page: %s\n", error.c_str());
      g_ok = false;
      continue;
    }
    put("strings", "page-" + std::to_string(k++), file);
  }
  const auto files = mkdata::gameFiles();
  for (int n : {mkdata::kStringsJapanese, mkdata::kStringsEnglish})
    if (files.count(n)) put("strings", "sample-" + std::to_string(n), files.at(n));

  put("input_script", "pad",
      "at 0 plug\nat 120 tap start\nat +30 stick left 0 128     # full left\nat +10 stick left 128 128\n"
      "at 300 pad1 plug digital\nat 301 pad1 press cross circle\nat 302 pressure cross 40\nat 303 pressure cross auto\n"
      "at 304 error on\nat 305 fail\nat 306 release all\nat 307 unplug\n");
  put("input_script", "keyboard-mouse",
      "at 10 key down 4 0x05\nat +2 key up 4\nat 20 key tap 40\nat 30 text hello_world\n"
      "at 40 mouse move 10 -5 1\nat 41 mouse buttons 1\nat +1 mouse buttons 0\nat 50 keyboard tap 0x2c\n");
  // The sample's settings with the awkward cases added: a comment line, a blank line, a value that
  // itself holds spaces and dashes, and a key with nothing after its equals sign.
  put("settings", "settings", mkdata::sampleSettings() + "# a comment\n\nnetwork = -h 127.0.0.1 -pass *\nempty =\n");
  // The arguments are kept apart by zero bytes, so an argument may hold spaces, commas or equals
  // signs. The words after the bare "--" look like an option and a value but come after the end of
  // the program's own options.
  put("settings", "command-line",
      joined({"--root", "/r", "--boot", "installer", "--clock", "stepped", "--headless", "--frames", "300", "--shots",
              "every:60,120,last", "--server", "lobby=127.0.0.1:7000", "--devkit", "--real-boot", "off", "--", "-x", "y"}));
  put("settings", "shots", "every:60,120,240,last");
}

// ---- Pictures -------------------------------------------------------------------------------

void pictureSeeds() {
  const datapack::ErrorPicture glyphs = datapack::errorNumberGlyphs();
  // Takes the first 1024 bytes of the glyph picture, which must be at least that long. A short
  // piece keeps the seed small while its data are those of a real picture.
  Bytes few(glyphs.pixels.begin(), glyphs.pixels.begin() + 1024);
  put("pex", "glyphs", datapack::pexCompress(few));
  Bytes runs;
  // Integer division makes steps: forty bytes of 0, forty of 17, and so on up to 238, fifteen runs
  // in all. Long runs of one value drive the run side of the compressor, which the glyph picture
  // does less evenly.
  for (int i = 0; i < 600; ++i) runs.push_back(static_cast<std::uint8_t>(i / 40 * 17));
  put("pex", "runs", datapack::pexCompress(runs));

  struct Pic {
    const char* name;
    std::uint32_t w, h;
    bool alpha;
  };
  for (const Pic& p : {Pic{"rgba-4x3", 4, 3, true}, Pic{"rgb-7x2", 7, 2, false}, Pic{"rgba-1x1", 1, 1, true}}) {
    console::host::Image img;
    img.width = p.w;
    img.height = p.h;
    // Four bytes a pixel are always supplied, even for the picture without alpha: 7 by 2 needs 56
    // bytes. The alpha flag goes to encodePng alone and does not change the layout of the source.
    for (std::uint32_t i = 0; i < p.w * p.h * 4; ++i) img.pixels.push_back(static_cast<std::uint8_t>(i * 37));
    Bytes png;
    std::string error;
    if (!console::host::encodePng(img, png, error, p.alpha)) {
      std::fprintf(stderr, "fuzz_seeds: png: %s\n", error.c_str());
      g_ok = false;
      continue;
    }
    put("png", p.name, png);
  }
}

// ---- Files and disks ----------------------------------------------------------------------

void fileSeeds() {
  // Device paths: {operation byte, path}, separated by zero bytes (0 open, 1 list, 2 status,
  // 3 change directory).
  auto requests = [](std::initializer_list<std::pair<int, const char*>> rs) {
    Bytes out;
    for (auto [op, path] : rs) {
      // The separator is written before each request but the first. Operation 0 is itself a zero
      // byte, so zeros cannot simply be counted: {0, "a"}, {1, "b"} becomes 00 61 00 01 62, where
      // the first zero is an operation and the second the separator.
      if (!out.empty()) out.push_back(0);
      out.push_back(static_cast<std::uint8_t>(op));
      for (const char* c = path; *c; ++c) out.push_back(static_cast<std::uint8_t>(*c));
    }
    return out;
  };
  // The paths cover both cases of letters, a trailing ";1", a path without its leading backslash
  // and one that climbs above the root. The change of directory comes before the relative path, so
  // the order of the requests matters.
  put("device_path", "disc", requests({{0, "cdrom0:\\DATA\\FILE.DAT;1"}, {1, "cdrom0:\\data"}, {2, "cdrom0:\\system.cnf;1"},
                                      {3, "cdrom0:\\DATA"}, {0, "cdrom0:FILE.DAT;1"}, {0, "cdrom0:..\\SYSTEM.CNF;1"}}));
  put("device_path", "host", requests({{3, "host0:dir"}, {0, "host0:a.txt"}, {1, "host0:."}, {2, "host0:../dir/a.txt"},
                                      {0, "host0:/dir/./a.txt"}, {1, "mc0:slot"}, {0, "mc0:/slot/data"}, {1, "hdd0:"}}));

  // Partition metadata: partition.inf, drive.inf, attr.bin, the password; zero bytes between.
  const std::string salt = "00112233445566778899aabbccddeeff";
  // The digest has to be made from the same salt and password as the strings below. It is stored
  // as both the full and the read password, and "pw" is then offered as the last part, so this
  // seed takes the path of a password that matches.
  const std::string digest = console::io::passwordDigest(salt, "pw");
  put("partition", "password",
      joined({"type=PFS\npiece=262144\npiece=262144\nformatted=1\nzone=8192\nsalt=" + salt + "\nfull=" + digest +
                  "\nread=" + digest + "\n",
              "sectors=83886080\nformatted=1\n", "attributes", "pw"}));
  // An unformatted partition with no salt and no digests, offered a password all the same. The
  // empty second and third strings still take their places between the zero bytes.
  put("partition", "open", joined({"type=PFS\npiece=262144\nformatted=0\nzone=512\nsalt=\nfull=\nread=\n", "", "", "any"}));

  // File tables: mode byte, then {slot, u16 length, bytes}.
  using datapack::fileTable;
  using datapack::numberTableEntry;
  using datapack::versionTable;
  // Each table travels with the slot it is placed in. Number and version tables are paired by
  // slots 0 with 1 and 3 with 11, and both pairs have unused entries (0) among the used ones.
  put("file_tables", "number",
      cat({{0}, {0}, piece(fileTable({0x0105, numberTableEntry(0, 7), numberTableEntry(3, 1), 2})),
           {1}, piece(versionTable({1, 3, 3, 1})),
           {3}, piece(fileTable({0, numberTableEntry(9, 9), numberTableEntry(8, 8), 0})),
           {11}, piece(versionTable({0, 3, 3, 0}))}));
  put("file_tables", "disc", cat({{1}, {0}, piece(fileTable({datapack::discTableEntry(0, 1), datapack::discTableEntry(4, 29)}))}));
  put("file_tables", "names",
      cat({{2}, {0}, piece(datapack::nameFile({"/ROM/0/0.DAT", "", "host0:/share/ROM/1/1.DAT"})),
           {1}, piece(datapack::nameFile({"a", "b", "c", "d"}))}));

  // Save data: u16 data buffer size, title buffer size, then the image (plain cipher: the
  // header's 504 bytes, its 8-byte trailer, the data and its trailer).
  Bytes header(504, 0);
  // The title is followed by the zeros already in the header, which end it.
  std::memcpy(header.data(), "A title", 7);
  // The recorded length of the data: 16, the exact size of the text stored below. It is the low
  // byte of the field, and the bytes after it are already 0.
  header[264] = 16;
  // Each of the two parts is followed by the eight 0xA5 bytes that plainEncrypt in
  // save_data_fuzz.cpp would append, giving 512 and 24 bytes. plainDecrypt refuses lengths that
  // are not multiples of 8, so the text has to keep its length in step.
  Bytes image = cat({header, Bytes(8, 0xA5), text("sixteen bytes!!!"), Bytes(8, 0xA5)});
  put("save_data", "image", cat({u16le(64), {32}, image}));
  // The same image read into buffers that are too small: 8 bytes for 16 of data, and 3 for a
  // seven-letter title.
  put("save_data", "small-buffers", cat({u16le(8), {3}, image}));

  // Install registry: u16 contents, name length, name, then the file (2048-byte index of
  // record positions in 8-byte units, then records {u64 packed password, name, zero, pad}).
  Bytes reg(2048, 0);
  reg[2] = 0x00;
  reg[3] = 0x01;  // contents 1 at 256 (byte 2048)
  reg[4] = 0x03;
  reg[5] = 0x01;  // contents 2 at 259 (after the first record's 24 bytes)
  // Every record is filled up to a multiple of 8 bytes, since the index counts in 8-byte units,
  // and at least one zero ends each name. "PART.ONE" already has eight letters and so needs a full
  // eight zeros more, where "P2" needs six.
  reg = cat({reg, u64le(12345), text("PART.ONE"), Bytes(8, 0), u64le(777), text("P2"), Bytes(6, 0)});
  // Contents 1 has an entry in the index, so this asks for a record to be replaced; the next seed
  // names contents 9, whose index entry is 0, and so asks for one to be added. The byte in front
  // of each name is its exact length.
  put("install_registry", "replace", cat({u16le(1), {7}, text("NEW.ONE"), reg}));
  put("install_registry", "add", cat({u16le(9), {2}, text("P9"), reg}));
}

// ---- The installer's disc data --------------------------------------------------------------

void installerSeeds() {
  auto t = [](const char* s) { return text(s); };
  put("installer_misc", "files",
      datapack::miscPack({{"readme.txt", t("read me")}, {"<SYS>/install.txt", t("sys")}, {"ROM2/x.txt", t("x")}}));
  // The second record's name climbs out of the target directory, which the unpacking has to deal
  // with. It is made with miscRecord one at a time, where the seed above packs a whole list.
  put("installer_misc", "climbing", cat({datapack::miscRecord("a.txt", t("a")), datapack::miscRecord("../config.sys", t("!"))}));
  const Bytes whole = datapack::miscRecord("cut.txt", t("cut short"));
  // Drops the last three bytes, so the record's text is shorter than the length written in front
  // of it.
  put("installer_misc", "cut", Bytes(whole.begin(), whole.end() - 3));
  auto sizes = [](std::vector<std::int32_t> s, const Bytes& image) {
    // The number of entries is taken from the list itself, so it always agrees with the size
    // table; what varies between the seeds is how the sizes fit the image behind them.
    return cat({u16le(static_cast<unsigned>(s.size())), datapack::sizeTable(s), image});
  };
  // The sizes add up to 3006 and the image has 7 bytes more. An entry of size 0 stands between two
  // others and must not shift the ones after it.
  put("installer_sizes", "files", sizes({5, 0, 3000, 1}, Bytes(5 + 3000 + 1 + 7, 0x5A)));
  put("installer_sizes", "exact", sizes({2048, 2048}, Bytes(4096, 0x33)));
  // The sizes ask for 200 bytes and the image has 150, so the first file is whole and the second
  // ends after half its bytes.
  put("installer_sizes", "short", sizes({100, 100}, Bytes(150, 0x11)));
  put("installer_sizes", "negative", sizes({10, -1}, Bytes(20, 0x22)));
  auto part = [](const std::string& name, std::vector<std::uint32_t> pieces) {
    // Both the name's length and the number of pieces are stored less one: "PLATFORM" gives 7 and
    // a single piece 0. Neither may be empty, because an empty one would wrap round to 255.
    Bytes b = cat({{static_cast<std::uint8_t>(name.size() - 1)}, text(name), {0}, {static_cast<std::uint8_t>(pieces.size() - 1)}});
    for (std::uint32_t p : pieces) b = cat({b, u32le(p)});
    return b;
  };
  // The number is the drive's size and the byte after it the drive's state: 1 here, 0 for a drive
  // that is not formatted and 2 for no drive. 0x1040000 is 0x1000000 plus one piece of 262144.
  put("installer_drive", "room", cat({u32le(0x1040000), {1}, part("PLATFORM", {262144})}));
  put("installer_drive", "full", cat({u32le(0x1000000), {1}, part("PLATFORM", {262144}), part("OTHER", {2097152, 2097152})}));
  put("installer_drive", "unformatted", cat({u32le(83886080), {0}}));
  put("installer_drive", "none", cat({u32le(0), {2}}));
}

// ---- Streams --------------------------------------------------------------------------------

Bytes qw(std::uint64_t lo, std::uint64_t hi) { return cat({u64le(lo), u64le(hi)}); }
// Packs one DMA tag: the quadword count in the low bits, the id as a whole byte at bit 24 and the
// address in the second word. The last two words are payload; they stay 0 except where the tag
// itself is transferred, when they carry two VIF codes.
Bytes dmaTag(std::uint32_t qwc, std::uint8_t id, std::uint32_t addr, std::uint32_t w2 = 0, std::uint32_t w3 = 0) {
  return qw(qwc | std::uint64_t{id} << 24 | std::uint64_t{addr} << 32, w2 | std::uint64_t{w3} << 32);
}
Bytes gif(const sceGifTag& t) { return qw(t.tag, t.regs); }
// One register write in packed address-plus-data form: the value in the low 64 bits, the
// register's number in the high ones.
Bytes ad(std::uint8_t reg, std::uint64_t v) { return qw(v, reg); }
// Assembles a VIF code from its three fields. Nothing is masked, so num must stay below 256 and
// imm below 65536 or they spill into the field above. For example vif(0x6C, 1, 0) is 0x6C010000.
std::uint32_t vif(std::uint32_t cmd, std::uint32_t num = 0, std::uint32_t imm = 0) { return cmd << 24 | num << 16 | imm; }

// A GIF packet drawing one flat sprite into a 640-wide 32-bit frame at block 0.
Bytes spritePacket() {
  // The loop count 6 must equal the number of register writes that follow. The second tag lists
  // three registers in one loop; two 64-bit values fit a quadword, so the last half is filled with
  // 0. Positions have four fraction bits: the corners are 10,20 and 100,80. In all the packet has
  // 10 quadwords.
  return cat({gif(sceGifTag::make(6, false, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD)),
              ad(0x4C, std::uint64_t{10} << 16), ad(0x40, std::uint64_t{639} << 16 | std::uint64_t{447} << 48),
              ad(0x18, 0), ad(0x47, std::uint64_t{1} << 16 | std::uint64_t{1} << 17), ad(0x4E, std::uint64_t{1} << 32),
              ad(0x00, 6),
              gif(sceGifTag::make(1, true, false, 0, SCE_GIF_REGLIST, 3, 0x541)),
              qw(0x80402010u, std::uint64_t{10 << 4} | std::uint64_t{20 << 4} << 16),
              qw(std::uint64_t{100 << 4} | std::uint64_t{80 << 4} << 16, 0)});
}

// A host-to-local image transfer of 8 x 2 32-bit pixels.
Bytes imagePacket() {
  // Sixteen pixels of four bytes make 64 bytes or 4 quadwords, which is the count in the image tag
  // below. The first tag's 4 counts the register writes instead; the two numbers agree by chance
  // and change separately.
  Bytes px;
  for (int i = 0; i < 16; ++i) px = cat({px, u32le(0x80000000u | static_cast<std::uint32_t>(i * 0x111111))});
  return cat({gif(sceGifTag::make(4, false, false, 0, SCE_GIF_PACKED, 1, SCE_GIF_PACKED_AD)),
              ad(0x50, std::uint64_t{1} << 48 | std::uint64_t{64} << 32), ad(0x51, 0), ad(0x52, 8 | std::uint64_t{2} << 32),
              ad(0x53, 0), gif(sceGifTag::make(4, true, false, 0, SCE_GIF_IMAGE, 0, 0)), px});
}

void streamSeeds() {
  // The chained streams contain absolute addresses, so this must stay equal to the address at
  // which the target places the bytes after the choice bytes; otherwise the calls and references
  // point at something else.
  constexpr std::uint32_t kBase = 0x00100000;  // where the target puts the stream
  const Bytes sprite = spritePacket(), image = imagePacket();
  // Lengths in quadwords, the unit of a tag's count. Both packets are whole multiples of 16 bytes,
  // so nothing is lost in the division.
  const std::uint32_t sq = static_cast<std::uint32_t>(sprite.size() / 16), iq = static_cast<std::uint32_t>(image.size() / 16);
  // As these seeds use it, the first byte holds the channel (0 VIF0, 1 VIF1, 2 GIF), 4 for a plain
  // transfer without a tag chain, 8 for tags that are transferred too, and from bit 4 the number
  // of register writes that stand before the stream.
  put("dma", "gif-normal", cat({{2 | 4}, sprite}));
  put("dma", "gif-chain", cat({{2}, dmaTag(sq, SCE_DMA_ID_CNT, 0), sprite, dmaTag(iq, SCE_DMA_ID_END, 0), image}));
  // A call into a packet later in the block and back, then a reference.
  const std::uint32_t packetAt = kBase + 16 * 4;
  // Laid out by quadword: the call at 0, the reference at 1, the end tag at 2, a blank at 3, the
  // return tag at 4 and the sprite from 5. packetAt is therefore the return tag, which sends the
  // sprite that follows it, and packetAt + 16 is the sprite alone, so the chain draws it twice.
  put("dma", "gif-call-ref",
      cat({{2}, dmaTag(0, SCE_DMA_ID_CALL, packetAt), dmaTag(sq, SCE_DMA_ID_REF, packetAt + 16),
           dmaTag(0, SCE_DMA_ID_END, 0), Bytes(16, 0), dmaTag(sq, SCE_DMA_ID_RET, 0), sprite}));
  // VIF1 with tag transfer: DIRECT hands the packet on to the GIF.
  put("dma", "vif1-direct",
      cat({{1 | 8}, dmaTag(sq, SCE_DMA_ID_CNT, 0, vif(0), vif(0x50, 0, sq)), sprite, dmaTag(0, SCE_DMA_ID_END, 0)}));
  // VIF0: an unpack of four words into vector-unit memory, a MARK, STCYCL.
  put("dma", "vif0-unpack",
      cat({{0 | 4}, u32le(vif(0)), u32le(vif(0x01, 0, 0x0404)), u32le(vif(0x07, 0, 0x1234)), u32le(vif(0x6C, 1, 0)),
           qw(0x1111111122222222ull, 0x3333333344444444ull)}));
  // Privileged registers for a displayed frame, then the sprite.
  put("dma", "display",
      cat({{2 | 4 | 3 << 4}, {0}, u64le(0x66), {7}, u64le(std::uint64_t{10} << 9), {8},
           u64le(std::uint64_t{639} << 32 | std::uint64_t{447} << 44), sprite}));

  // Sound: requests as the target's source lists them (0 flush, 1 call, 2 stage, 3 wait,
  // 4 standby); queue entries are 32 bytes (64 for 11 and 36, 128 for 51 and 59).
  auto entry = [](std::initializer_list<std::uint32_t> words, std::size_t size = 32) {
    // Missing words become zeros because the entry is stretched to its fixed size at the end. The
    // resize also cuts, so no more than eight words fit the default of 32 bytes.
    Bytes e;
    for (std::uint32_t w : words) e = cat({e, u32le(w)});
    e.resize(size, 0);
    return e;
  };
  // Two sound blocks. Each length counts its own 16-byte head: 16 + 32 is 48 and 16 + 16 is 0x20.
  // The top bit is set in the second length only, on the last block. Their numbers 11 and 12 are
  // the ones the effect entries below ask for.
  Bytes blocks = cat({Bytes(8, 0), u32le(11), u32le(48), Bytes(32, 0), Bytes(8, 0), u32le(12), u32le(0x80000020u), Bytes(16, 0)});
  put("sound", "effects",
      cat({{2}, piece(blocks), {0}, piece(cat({entry({40, 1, 501, 11, 64, 127}), entry({40, 1, 502, 12, 64, 127})})),
           {1, 11}, piece({}), {3, 3}, {1, 10}, piece(cat({u32le(1), u32le(501)})),
           {0}, piece(cat({entry({34, 0, 502, 12}), entry({35, 0xFFFFFFFF})}))}));
  Bytes vag = entry({51}, 128);
  // The stream's name lies in the entry itself, at byte 12. The entry is 128 bytes of zeros apart
  // from its first word, so the name is ended without writing a terminator.
  std::memcpy(vag.data() + 12, "voice", 5);
  put("sound", "music-vag-streams",
      cat({{4}, u32le(7), {0}, piece(cat({entry({18, 5}), entry({19, 5}), entry({26, 0, 10, 64}), vag, entry({52, 100, 64})})),
           {3, 4}, {1, 14}, piece(cat({u32le(0), u32le(0x2000)})), {0}, piece(entry({53, 0})), {3, 2},
           {1, 16}, piece(u32le(0)), {0}, piece(cat({entry({50, 0, 1}), entry({33, 0, 30}), entry({36}, 64)}))}));
}

// Zone datagrams: sub-packets of log-in, chat and position records, a plain and a coded
// datagram of them, one's content, and decoded sub-packets to walk.
void netSeeds() {
  // The first word of a sub-packet has the command in its low 9 bits and the length in 4-byte
  // words, its 4-byte head included, above them: 17 words are 68 bytes, the head and 64 of data.
  // The second word is the running number.
  const Bytes login = cat({u16le(10 | 17 << 9), u16le(1), Bytes(64, 0)});
  // Eight words: the 4-byte head, a kind byte, a name filled to 15 bytes, the text with its length
  // in front and 6 bytes of filling. Any change to the texts has to keep the total at 32 or change
  // the 8.
  const Bytes chat = cat({u16le(23 | 8 << 9), u16le(2), {0, 'N', 'a', 'm', 'e'}, Bytes(11, 0),
                          {5, 'h', 'e', 'l', 'l', 'o'}, Bytes(6, 0)});
  const Bytes pos = cat({u16le(21 | 5 << 9), u16le(3), u32le(0x3F800000), u32le(0x40000000),
                         u32le(0), u32le(0x01020304)});
  const Bytes body = cat({login, chat, pos});

  HuffmanTable table;
  newHuffmanTable(&table, sizeof table);
  EN_ACV acv;
  // The key text is exactly 16 characters long. It has to be the one the target decodes with, or
  // the coded datagram is refused before its contents are looked at.
  enAcvCreate(&acv, reinterpret_cast<const unsigned char*>("fuzz-zone-key-16"), EnNetHooks{});
  // The records start after a 28-byte datagram head, which is left at 0 here.
  const Bytes text = cat({Bytes(28, 0), body});
  Bytes code(EN_ACV_MAX_LEN);
  // The result is the number of bytes really used, so the large work buffer is cut to it before it
  // is stored.
  int n = enAcvSet(code.data(), EN_ACV_MAX_LEN, &acv, text.data(),
                   static_cast<unsigned int>(text.size()), &table, EnNetHooks{});
  put("zone_datagram", "coded", cat({{0}, Bytes(code.begin(), code.begin() + n)}));
  // No coding state is passed, which makes a datagram in the clear; it has a head and no records
  // at all.
  n = enAcvSet(code.data(), EN_ACV_MAX_LEN, nullptr, Bytes(28, 0).data(), 28, &table, EnNetHooks{});
  put("zone_datagram", "empty-clear", cat({{0}, Bytes(code.begin(), code.begin() + n)}));

  // Content: flag 1, the code of 0C 04 01 00 00 00 00 00, the bit count 34.
  put("zone_datagram", "content", Bytes{1, 1, 0xC0, 0x4C, 0xEA, 0x03, 0x22, 0, 0, 0});
  // The content is stored as it is, marked by the 0 after the mode byte. The closing number counts
  // bits and includes that marker byte: 8 * (1 + 20) is 168.
  put("zone_datagram", "content-stored",
      cat({{1, 0}, pos, u32le(static_cast<std::uint32_t>(8 * (1 + pos.size())))}));
  put("zone_datagram", "body", cat({{2}, body}));
  // The byte after the mode names a command to look for, 21, which is that of the position record
  // and so the last of the three in the body. The walk has to step over the other two to reach it.
  put("zone_datagram", "walk", cat({{3, 21}, body}));
}

// Lobby replies, sealed by the target (flag 1): each reply of the table, a list at its table's
// size, a count over it, and one record whose identifier does not check (flag 0).
void lobbySeeds() {
  // A reply is a 28-byte head and its body, and the length counts both. The sixteen zeros are
  // where the target puts the identifier when the leading flag is 1, so the seeds need not contain
  // a computed one.
  auto reply = [](std::uint32_t command, const Bytes& body) {
    return cat({{1}, u32le(static_cast<std::uint32_t>(28 + body.size())), text("MVZT"), u32le(command), Bytes(16, 0), body});
  };
  auto name16 = [](const std::string& s) {
    // At most 15 characters are copied into the 16 bytes, so the field always ends in a zero.
    Bytes b(16, 0);
    std::memcpy(b.data(), s.data(), s.size() < 15 ? s.size() : 15);
    return b;
  };
  auto entry = [&](std::uint32_t id, const std::string& name) {
    return cat({u32le(id), u16le(id & 0xFFFF), u16le(1), u16le(0), u16le(1), name16(name), name16("Sample"), Bytes(96, 3)});
  };
  // Each list begins with its count, and the entries are appended by the loops below. The loop
  // limits and these counts have to be changed together.
  Bytes chr = u32le(16), worlds = u32le(200);
  for (std::uint32_t i = 0; i < 16; ++i) chr = cat({chr, entry(100 + i, "Chr" + std::to_string(i))});
  for (std::uint32_t i = 0; i < 200; ++i) worlds = cat({worlds, u32le(i + 1), name16("W" + std::to_string(i))});
  put("lobby_reply", "key", reply(5, cat({u32le(41), u32le(0b1011)})));
  put("lobby_reply", "characters", reply(32, cat({u32le(1), entry(7, "Rin")})));
  put("lobby_reply", "characters-16", reply(32, chr));
  // The count 16 at the front is cut off and 17 put in its place, then one more entry is added.
  // The count is thus true to the data and one over the table's size, where a false count alone
  // would test something else.
  put("lobby_reply", "characters-17", reply(32, cat({u32le(17), Bytes(chr.begin() + 4, chr.end()), entry(9, "More")})));
  put("lobby_reply", "worlds-200", reply(35, worlds));
  put("lobby_reply", "next-login",
      reply(11, cat({u32le(7), u32le(7), name16("Rin"), u32le(1), {10, 1, 2, 3}, u32le(54230), {10, 1, 2, 4}, u32le(54231)})));
  put("lobby_reply", "ack", reply(3, {}));
  put("lobby_reply", "error", reply(4, cat({u32le(1), u32le(316)})));
  Bytes unsealed = reply(32, cat({u32le(1), entry(7, "Rin")}));
  // Turns the flag off after the reply is built, so the target leaves the sixteen identifier bytes
  // at 0 and the check of the identifier has to fail.
  unsealed[0] = 0;
  put("lobby_reply", "unsealed", unsealed);
}

// The platform library's inputs: frames from the platform server, the peers' accounts file,
// the profile database's files and message file names, each in the layout of its target.
void platformSeeds() {
  // The length counts the 16-byte head as well as the fields. A negative status is stored as its
  // two's complement, as the refused sign-in below does with -5313.
  auto frame = [](std::uint32_t kind, std::uint32_t ticket, std::int32_t status, const Bytes& fields) {
    return cat({u32le(static_cast<std::uint32_t>(16 + fields.size())), u32le(kind), u32le(ticket),
                u32le(static_cast<std::uint32_t>(status)), fields});
  };
  auto name16 = [](const std::string& s) {
    Bytes b(16, 0);
    std::memcpy(b.data(), s.data(), s.size() < 15 ? s.size() : 15);
    return b;
  };
  // Fixed-size records that the lists below put a count in front of. The bytes must follow the
  // field order of the wire format exactly; none of them carries its own length.
  const Bytes handle = cat({{1, 2, 3, 0}, u16le(4), u16le(0), u64le(0x112), name16("Tenor"), {1 | 3 << 1, 0, 0, 0, 0, 0, 0, 0}});
  const Bytes character = cat({{3, 2, 0, 3}, u16le(1), u16le(0), u32le(2u << 16 | 9), u32le(0), u64le(79), name16("Mio")});
  const Bytes friendRecord = cat({u64le(0x1002), {1, 1, 0, 0}, u16le(0), u16le(0), {1, 0}, u16le(0), u32le(0),
                                  u64le(0x221), name16("Bass"), Bytes(128, 0)});
  // This message head serves three uses: the list frame, the notice frame, and the encoded file
  // name further down. Its fields add up to 72 bytes, and the encoding loop needs that total to be
  // a multiple of 3.
  const Bytes header = cat({u64le(0x1002), u64le(0x1001), name16("Bass"), u64le(0x4000000100000001ull), u32le(3),
                            {0, 0}, u16le(1 << 7 | 1 << 15), name16("Hi"), u16le(1), {0, 0}, u32le(0)});
  put("platform_frames", "signin",
      frame(1, 1, 0, cat({u64le(0x1001), u32le(1), u16le(0), u16le(0xFFFF), Bytes(16, 7), Bytes(52, 9)})));
  put("platform_frames", "handles", frame(2, 2, 0, cat({u32le(1), handle})));
  put("platform_frames", "characters", frame(4, 3, 0, cat({u32le(1), character})));
  put("platform_frames", "friends", frame(5, 4, 0, cat({u32le(1), friendRecord, u32le(0)})));
  put("platform_frames", "status", frame(3, 5, 0, cat({u32le(0), u32le(0), u32le(0), u32le(1), u32le(0), u16le(1), u16le(0)})));
  // Three frames back to back in one input, so the reader has to find the second and third by the
  // lengths. The first answers ticket 6; the two notices have ticket 0 because no request asked
  // for them.
  put("platform_frames", "list-and-notice",
      cat({frame(12, 6, 0, cat({u32le(1), header})), frame(0x100, 0, 0, header), frame(0x101, 0, 0, u32le(2))}));
  put("platform_frames", "refused", frame(1, 7, -5313, {}));

  // One account with an entry in every list, so that the text writer produces each kind of line
  // once.
  datapack::AccountsFile accounts;
  accounts.worlds = {{1, "Sample"}};
  datapack::AccountsFile::Account a;
  a.name = "Sample01";
  a.identifier = "pple01";
  a.userId = 0x1001;
  a.handles = {{0, "\x83\x41", 0x111, 3, 0, "memo"}};
  a.characters = {{0, "Rin", 1, 1, 7, 77, 0}};
  a.friends = {{0, 0x1002, 0, "Bass", 0x221, 1, false}};
  a.messages = {{0x1002, 0, "Bass", 0, 1, "Hello", "First", false, {}}};
  a.lobbyPassword = "rin-pass";
  datapack::AccountsFile::LobbyCharacter lobby;
  lobby.name = "Rin";
  lobby.userId = 77;
  lobby.world = 1;
  // The lobby entry repeats the numbers of the account's character above: character 7, user 77,
  // world 1, which is also the world declared for the file. Changing one side alone gives a file
  // whose parts disagree.
  lobby.id = 7;
  lobby.renamef = 1;
  lobby.gear = {0x0100, 0x1000, 0x2008, 0x3008, 0x4008, 0x5008, 0x6000, 0x7000};
  a.lobbyCharacters = {lobby};
  // The account is copied into the list here, so everything has to be filled in before this point.
  accounts.accounts.push_back(a);
  put("accounts", "sample", datapack::accountsText(accounts));

  put("netconfig", "sample-netconfig", mkdata::sampleNetconfig());
  put("netconfig", "sample-hosts", mkdata::sampleHostsCommon() + mkdata::sampleHostsLocal());
  // The dial-up form with the spellings the sample does not use: a tab and colon between key and
  // value, carriage return and line feed at the ends of lines, and nine route entries.
  datapack::NetconfigFields dial;
  dial.interfaceKind = "PPP";
  dial.dialUp = "*99#";
  dial.tonePulse = "PULSE";
  dial.authId = "user";
  dial.authPassword = "password";
  dial.separator = "\t:";
  dial.lineEnd = "\r\n";
  dial.exRoutes = {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"};
  put("netconfig", "dial-up-routes", datapack::netconfigText(dial));
  // Oversized and malformed lines in one file: a 300-character line without a key, an 80-digit
  // address value, an address with a hexadecimal part, one that stops after two parts, and a host
  // name of 200 characters.
  put("netconfig", "long-lines", std::string(300, 'C') + "\nClientIP : " + std::string(80, '1') +
                                     "\n0x0a.1.2.3 hex\n1.2. dot\n10.0.0.1 " + std::string(200, 'n') + "\n");

  put("profile_db", "table", cat({{0}, datapack::profileTableFile({})}));
  put("profile_db", "form", cat({{1}, datapack::profileFormFile({}, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef})}));

  // base64url of the header, after a box path; and a message body.
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string encoded;
  // Three bytes become four digits. The loop reads two bytes past i without a check and writes no
  // padding, so it relies on the head's 72 bytes being divisible by 3, which gives 96 digits. The
  // first three bytes, 02 10 00, become "AhAA".
  for (std::size_t i = 0; i < header.size(); i += 3) {
    std::uint32_t v = static_cast<std::uint32_t>(header[i]) << 16 | static_cast<std::uint32_t>(header[i + 1]) << 8 | header[i + 2];
    for (int k = 18; k >= 0; k -= 6) encoded += kDigits[(v >> k) & 63];
  }
  put("message_names", "name", "pfs2:/obl/pub/home00/msg/r/a/" + encoded);
  // Two texts divided by a byte 7 and ended by 0, with three bytes after the end that must not
  // become part of either text.
  put("message_names", "body", cat({text("Hi"), {7}, text("There"), {0}, {1, 2, 3}}));
}

}  // namespace

// ---- Skeletons, motions, model traits -------------------------------------------------------

void modelSeeds() {
  datapack::SkdFile skd;
  skd.scale = {0.5f, 0.5f, 0.5f};
  skd.elems.resize(4);
  // Elements 1 to 3 form a chain, each hanging from the one before, and element 0 is left as the
  // writer's default for the root. The offsets grow along the chain: -20, -40 and -60.
  for (int i = 1; i < 4; ++i) {
    skd.elems[static_cast<std::size_t>(i)].parent = static_cast<std::int8_t>(i - 1);
    skd.elems[static_cast<std::size_t>(i)].trans = {0, static_cast<std::int16_t>(-20 * i), 4};
    skd.elems[static_cast<std::size_t>(i)].qrot = {0, 2896, 0, 2896};
  }
  skd.eids[3] = {3, 3, {0, -100, 50}};
  skd.spheres[0] = {{0, -1, 0}, 0.5f, 2};
  skd.limits[0] = {0.5f, 0.25f, 2.0f};
  put("skd", "four-elements", datapack::skdChunk(skd));
  // Only the flag for the tables changes, so the second seed is the same skeleton without the
  // extra tables set above, whose contents are still in the structure.
  skd.tables = false;
  put("skd", "no-tables", datapack::skdChunk(skd));

  datapack::ModFile mod;
  mod.frames = 9;
  mod.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  datapack::ModChannel rot{1, 0, {}, {}};
  datapack::ModChannel tx{1, 1, {}, {}};
  datapack::ModChannel sz{2, 6, {}, {}};
  // Every moving channel needs as many keys as the file has frames, so this limit has to match
  // mod.frames. The third component of the rotation grows with i squared, so the keys are not of
  // unit length.
  for (int i = 0; i < 9; ++i) {
    const float a = 0.3f * static_cast<float>(i);
    rot.rot.push_back({0.0f, std::sin(a), 0.02f * static_cast<float>(i * i), std::cos(a)});
    tx.val.push_back(0.5f * static_cast<float>(i));
    sz.val.push_back(1.0f + 0.1f * static_cast<float>(i % 3));
  }
  // A channel that does not move: it has one value and no keys. It belongs to element 0 and goes
  // first in the list, so the elements come in rising order 0, 1, 1, 2.
  datapack::ModChannel still{0, 2, {}, {3.0f}};
  mod.channels = {still, rot, tx, sz};
  put("mod", "three-elements", datapack::modChunk(mod));
  // Now three frames and three keys, one channel only. The second key, with 0.5 and 0.8, is again
  // not of unit length, and the last is a half turn away from the first.
  mod.frames = 3;
  mod.channels = {{0, 0, {{0, 0, 0, 1}, {0, 0.5f, 0, 0.8f}, {0, 1, 0, 0}}, {}}};
  put("mod", "last-key-two", datapack::modChunk(mod));

  put("cib", "unset", datapack::cibChunk({}));
  datapack::CibFile cib;
  cib.legs4 = 1;
  cib.scale = {100, 110, 120, 0xFF};
  put("cib", "scales", datapack::cibChunk(cib));

  // Trails: a blade of six keys, and one of two keys that never makes a curve point.
  datapack::AfbFile afb;
  afb.fps = 15;
  afb.scale = {0.01f, 0.01f, 0.01f};
  for (int i = 0; i < 6; ++i) {
    const auto s = static_cast<std::int16_t>(100 * i);
    afb.strand1.push_back({s, -20, 0, 0});
    afb.strand2.push_back({s, -120, 40, 0});
  }
  put("afb", "blade", datapack::afbChunk(afb));
  // Cuts both edges of the blade to the same two keys; the rest of the file stays as in the seed
  // above.
  afb.strand1.resize(2);
  afb.strand2.resize(2);
  put("afb", "two-keys", datapack::afbChunk(afb));

  // Cameras: a spline of three keys on the caster, a two-point move from the current camera
  // eased by a keyframe id, and a key count beyond the keys held.
  datapack::CameraFile cam;
  cam.attach_word = 1;
  cam.recalc_rate = 64;
  cam.move_mode = 4;
  for (int i = 0; i < 3; ++i) {
    datapack::CameraKey k;
    k.eye = {static_cast<float>(i), -2.0f, -4.0f, 300.0f + 10.0f * static_cast<float>(i)};
    k.at = {0.0f, -1.0f, 0.0f, 0.1f * static_cast<float>(i)};
    cam.keys.push_back(k);
  }
  put("camera", "three-keys", datapack::cameraChunk(cam));
  // From here the camera of the first seed is altered step by step, and each put writes the state
  // reached so far. The last one keeps the single key but claims nine, so the count and the keys
  // disagree.
  cam.keys.resize(1);
  cam.continue_camera = true;
  // The same field that held the small number 4 above now holds a four-letter resource name, so a
  // reader has to tell the two uses apart by the value.
  cam.move_mode = datapack::resName("kf01");
  put("camera", "continue-one-key", datapack::cameraChunk(cam));
  cam.key_num = 9;
  put("camera", "count-beyond", datapack::cameraChunk(cam));

  // Skinned meshes: a whole and a half model of two groups, and a cloth part.
  datapack::OsmFile osm;
  osm.scale = {0.01f, 0.01f, 0.01f, 1.0f};
  osm.textures = {"skin0001"};
  osm.groups.resize(2);
  osm.groups[1].spec_extend = 1;
  osm.groups[1].col = {90, 90, 200, 1};
  osm.elements = {0, 1, 2};
  datapack::OsmList ol0, ol1;
  ol0.texno = 0;
  ol1.grpno = 1;
  // Four corners of a rectangle in strip order: x alternates between 0 and 30, y steps from 0 to
  // -40 after two vertices. The first element index is 0, 0, 1, 1 and the second always 2, which
  // stay inside the three elements listed above.
  for (int i = 0; i < 4; ++i) {
    datapack::OsmVertex v;
    v.x = static_cast<std::int16_t>(30 * (i & 1));
    v.y = static_cast<std::int16_t>(-40 * (i / 2));
    v.e1 = static_cast<std::uint8_t>(i / 2);
    v.e2 = 2;
    v.weight = 90;
    v.s = static_cast<std::uint8_t>(200 * (i & 1));
    if (ol0.strips.empty()) ol0.strips.emplace_back();
    ol0.strips[0].vtx.push_back(v);
  }
  // Copies the finished strip, so it must follow the loop. It is then changed to primitive 3 and
  // cut to three vertices, a single triangle where the original is a strip of four.
  ol1.strips = ol0.strips;
  ol1.strips[0].prim = 3;
  ol1.strips[0].vtx.resize(3);
  osm.lists = {ol0, ol1};
  put("osm", "two-groups", datapack::osmChunk(osm));
  osm.ishalf = 1;
  put("osm", "half", datapack::osmChunk(osm));
  datapack::OsmFile clh;
  clh.is_cloth = true;
  // The cloth's counts must agree with its contents: one group for the one entry in the group
  // list, one fixed vertex for the one marked isfix. The links join vertices 0, 1 and 2 into a
  // chain that hangs from the fixed one.
  clh.nbgroup = 1;
  clh.cloth.nbfixvtx = 1;
  clh.cloth.vertices.resize(3);
  clh.cloth.vertices[0].isfix = 1;
  clh.cloth.vertices[1].links = {{0, 1, 4096}, {2, 0, 4096}};
  clh.cloth.vertices[2].links = {{1, 0, 4096}};
  clh.cloth.cobj = {0};
  clh.cloth.fix.one = {{1, 1}};
  clh.cloth.free.two = {{2, 2048, {1, 2}}};
  datapack::ClothGroup cg;
  cg.tri_strip = {{0, {{0, 0, 0}, {255, 0, 1}, {0, 255, 2}}}};
  clh.cloth.groups = {cg};
  put("osm", "cloth", datapack::osmChunk(clh));

  put("sef", "plain", datapack::sefChunk({}));
  datapack::SefFile sef;
  sef.flags = 9;
  sef.draw_count = 3;
  sef.param[0] = {24.0f, 0x80FF4020u};
  sef.param[1] = {40.0f, 0x40204080u};
  sef.param[2] = {-8.0f, 0x00808080u};
  sef.shadow_color = 0x00102030u;
  put("sef", "three-copies", datapack::sefChunk(sef));
  // Asks for twelve copies while only the first three parameter sets have been given values; the
  // others keep their defaults.
  sef.draw_count = 12;
  put("sef", "twelve-copies", datapack::sefChunk(sef));
  Bytes cut = datapack::sefChunk(sef);
  // Keeps the first 80 bytes of the twelve-copy file, so the record ends before the data its count
  // speaks of.
  cut.resize(80);
  put("sef", "short", cut);

  datapack::LfdFile lfd;
  lfd.texture = "ui/tex0";
  // The name field is 16 bytes, so the seven letters are filled up with zeros. Assigning a new
  // name resets the length, which is why this is repeated after "ui/none" below.
  lfd.texture.resize(16, '\0');
  datapack::LfdElement glow;
  glow.is_scale = true;
  glow.cells = {datapack::lfdRectCell(-16, -16, 16, 16, 0, 0, 16, 16), datapack::lfdRectCell(-4, -4, 4, 4, 0, 0, 16, 16, 0x40FF8040u)};
  datapack::LfdElement ring;
  ring.trans = 160;
  ring.cells = {datapack::lfdRectCell(-8, -8, 8, 8, 0, 0, 16, 16, 0x20808080u)};
  lfd.elements = {glow, ring};
  put("lfd", "flare", datapack::lfdChunk(lfd));
  datapack::LfdElement full;
  full.trans = -64;
  // Ninety-two equal cells in one element, followed by an ordinary element, so whatever handles a
  // large cell count has to leave the next element intact.
  full.cells.assign(92, datapack::lfdRectCell(-2, -2, 2, 2, 0, 0, 4, 4));
  lfd.elements = {full, ring};
  put("lfd", "92-cells", datapack::lfdChunk(lfd));
  lfd.texture = "ui/none";
  lfd.texture.resize(16, '\0');
  put("lfd", "no-texture", datapack::lfdChunk(lfd));
}

// Effect resources: the first byte picks generator, schedule, keyframe or vertex list.
void effectSeeds() {
  using namespace datapack;
  auto with = [](u8 kind, const Bytes& payload) {
    Bytes b{kind};
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
  };
  // This head is shared by all three generator seeds below; only the tag lists behind it differ.
  GeneraterHeader h;
  h.howlong = 20;
  h.generate_num = 2;
  h.init_active = true;
  // Four tag lists follow the head. The life tag's operands name no model here, so no element can
  // be built from a resource, unlike in the next two seeds.
  put("effect", "generater",
      with(0, writeGenerater(h, TagList().tag(1, {0, 0, 0}).bytes(),
                             TagList().tag(fx::kInitLife, initLifeOperands(0, 0, 0, 10)).tag(2, {0, 0, 0}).bytes(),
                             TagList().tag(3, {0, 0, 0}).bytes(), TagList().tag(5).tag(6, {0}).bytes())));
  // Generators whose elements are made and run: the models, curve and vertex list they name
  // lie beside them in the fuzzed image.
  const u32 one = f32word(1.0f), half = f32word(0.5f);
  constexpr std::int8_t kNullProg = 87, kRingProg = 36;  // model types
  // The second argument of slotTag is a slot that ties two lists together: tags 2, 45 and 80 fill
  // slots 0, 4 and 8 in the second list, and 2, 27 and 48 in the third list use the same three.
  // Changing a slot on one side breaks the pair.
  put("effect", "elements",
      with(0, writeGenerater(h, TagList().bytes(),
                             TagList()
                                 .tag(fx::kInitLife, initLifeOperands(0, resName("nulp"), kNullProg, 30, 4,
                                                                      {0.0f, 1.0f, 0.0f}, 64))
                                 .slotTag(2, 0, {half, one, 0})
                                 .tag(6, {one, half, 0})
                                 .tag(22, {0x40808080u})
                                 .slotTag(45, 4, {0, resName("key0"), 0x21u})
                                 .tag(78, {0, resName("vtx0"), 1})
                                 .slotTag(80, 8, {0, resName("key0"), 0})
                                 .bytes(),
                             TagList()
                                 .slotTag(2, 0, {})
                                 .tag(3, {0, f32word(-0.1f), 0})
                                 .tag(14)
                                 .slotTag(27, 4, {})
                                 .slotTag(48, 8, {})
                                 .tag(81, {0, resName("fz01")})
                                 .bytes(),
                             TagList().bytes())));
  put("effect", "ring",
      with(0, writeGenerater(h, TagList().bytes(),
                             TagList()
                                 .tag(fx::kInitLife, initLifeOperands(0, resName("ring"), kRingProg, 20, 0,
                                                                      {0.0f, 0.0f, 0.0f}, 32))
                                 .tag(58, {one, f32word(2.0f), 0x80808080u, 0x00808080u, 0x00030010u})
                                 .slotTag(39, 0, {0, resName("key0"), 0})
                                 .bytes(),
                             TagList().slotTag(21, 0, {}).tag(46, {f32word(10.0f), f32word(20.0f)}).bytes(),
                             TagList().bytes())));
  // Orders of several kinds with different operand counts, from none to four, in a schedule that
  // runs once; the "loop" seed below sets the first argument to 1.
  put("effect", "scheduler",
      with(1, writeScheduler(0, 0, 0,
                             {{fx::kSchGenerate, 0, 0, {resName("gen0"), 0, 0}},
                              {fx::kSchFocus, 1, 4, {f32word(30.0f), 4, f32word(3.0f), 2}},
                              {fx::kSchScreenFade, 0, 8, {0x80808080u, 0x80000000u}},
                              {fx::kSchCrossFade, 2, 3, {}},
                              {fx::kIdleLoadProcMagic, 5, 0, {}}})));
  put("effect", "loop", with(1, writeScheduler(1, 6, 0, {{fx::kSchWeather, 0, 0, {resName("rain"), 10}}})));
  put("effect", "keyframe", with(2, writeKeyFrame({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}})));
  put("effect", "vtx", with(3, writeVtx({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}})));
}

// Vector-unit-1 mesh blocks: entry, TOP, clip box, record, point lights, then the block as
// the stream's unpacks leave it (tag, then one array of 32-bit words per component).
void vu1Seeds() {
  // Copies the bits of the float instead of converting its value, and then stores them low byte
  // first: 1.0 is 0x3F800000 and becomes 00 00 80 3F.
  const auto f32 = [](float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    return u32le(w);
  };
  const auto vec = [&](float x, float y, float z, float w) { return cat({f32(x), f32(y), f32(z), f32(w)}); };
  // Signed whole numbers as 32-bit two's complement, so a position of -200 is stored as
  // 0xFFFFFF38.
  const auto ints = [](int x, int y, int z, int w) {
    return cat({u32le(static_cast<std::uint32_t>(x)), u32le(static_cast<std::uint32_t>(y)),
                u32le(static_cast<std::uint32_t>(z)), u32le(static_cast<std::uint32_t>(w))});
  };
  const Bytes clip = cat({vec(4095, 4095, 0, 4095), vec(0, 0, 0, 0.1f)});
  // Nineteen vectors of 16 bytes, 304 bytes in a fixed order. The target reads this block by
  // position, so a vector may be changed but not added or left out.
  const Bytes record = cat({vec(1, 0, 0, 0), vec(0, 1, 0, 0), vec(0, 0, 0, 1), vec(2048, 2048, 0, 1),  // ModelMat
                            vec(100, 0, 0, 0), vec(0, 100, 0, 0), vec(0, 0, 100, 0), vec(0, 0, 0, 1),  // RotTransMat
                            vec(0.5f, 0.5f, 0.5f, 0), vec(0, 0, 0, 0), vec(0, 0, 0, 0), vec(0.5f, 0.5f, 0.5f, 1),
                            vec(0, 0, 0, 0), vec(0, 0, 0, 0), vec(64, 0, 0, 0), vec(0, 0, 0, 0),
                            vec(255, 0, -4, 300), vec(0, 0, -20, 0), vec(0.5f, 0.5f, 0, 0)});
  // Eight vectors in four pairs, one pair for each point light: the position first, then its
  // colour.
  const Bytes lights = cat({vec(0, 0, 1, 1), vec(64, 64, 64, 0.1f), vec(1, 0, 0, 1), vec(32, 0, 0, 0),
                            vec(0, 1, 0, 1), vec(0, 32, 0, 0), vec(0, 0, -1, 1), vec(0, 0, 32, 0)});
  // n vertices of a strip (type 4) or list (3); `positions` position arrays.
  const auto block = [&](int n, int type, int positions, int claimed) {
    // The block opens with a GIF tag: the claimed vertex count, the end flag, the primitive and
    // three registers a vertex. The claimed count is separate from n so that a seed can promise
    // more vertices than it holds. The second half repeats the primitive with another attribute
    // bit set.
    Bytes b = cat({u64le(static_cast<std::uint64_t>(claimed) | 1ull << 15 | 1ull << 46 |
                         static_cast<std::uint64_t>(type | 0x18) << 47 | 3ull << 60),
                   u32le(0x412), u32le(static_cast<std::uint32_t>(type | 0x58) << 15 | 3u << 28)});
    // Each component is one array over all n vertices, not interleaved, so the block takes 1 + 3n
    // quadwords plus n for every position array.
    for (int i = 0; i < n; ++i) b = cat({b, ints(512 * i, 4096 * (i & 1), 0, 0)});
    for (int i = 0; i < n; ++i) b = cat({b, ints(128, 100, 20 * i, i == 1 ? 0 : 128)});
    for (int k = 0; k < positions; ++k)
      for (int i = 0; i < n; ++i) b = cat({b, ints(4096 * (i / 2) + 1000 * k, 4096 * (i & 1), 100 * i - 200, 0)});
    for (int i = 0; i < n; ++i) b = cat({b, ints(0, i, 64, 0)});
    return b;
  };
  const auto seed = [&](const std::string& name, std::uint8_t entry, unsigned top, const Bytes& blk) {
    // The order here is the target's input layout: the entry byte, TOP as 16 bits, and then
    // fixed-size blocks, with the mesh last because only its length varies.
    put("vu1_mesh", name, cat({{entry}, u16le(top), clip, record, lights, blk}));
  };
  seed("entry0-strip", 0, 0, block(6, 4, 1, 6));
  seed("entry1-list-upper-half", 1, 0x1F0, block(6, 3, 1, 6));
  // TOP 0x1F0 places the block in the upper half of the memory, so these seeds cover addresses
  // that the ones with TOP 0 do not reach.
  seed("entry9-lights", 9, 0, block(5, 4, 1, 5));
  seed("entry11-morph", 11, 0x1F0, block(6, 4, 2, 6));
  seed("entry6-specular", 6, 0, block(4, 3, 1, 4));
  // Four vertices are present and 70 are claimed, so the count leads beyond the data the block
  // really has.
  seed("past-buffer", 0, 0, block(4, 4, 1, 70));
  seed("entry4-lightmap", 4, 0, block(6, 4, 1, 6));
  seed("entry5-shadow", 5, 0x1F0, block(6, 3, 1, 6));
  // The morph entry above takes two position arrays and this one five, each shifted 1000 units
  // from the one before, so that blending between them gives a visible result. The entry numbers
  // from 0x11 on are the effect programs.
  seed("effect1-keyshape", 0x11, 0, block(6, 4, 5, 6));
  seed("effect3-distortion", 0x13, 0x1F0, block(6, 3, 1, 6));
}

// Overlay images: a good one (with and without zeroed data), one linked for another address,
// one whose constructor table lies past its end, and a bare header.
void overlaySeeds() {
  datapack::OverlayImage o;
  o.payload = 256;
  o.bssSize = 64;
  put("overlay", "good", datapack::overlayImage(o));
  // The zeroed data is switched off before the two copies are taken, so the moved image and the
  // one with the long table have none either.
  o.bssSize = 0;
  put("overlay", "no-bss", datapack::overlayImage(o));
  datapack::OverlayImage moved = o;
  moved.addr += 0x100;
  put("overlay", "wrong-address", datapack::overlayImage(moved));
  datapack::OverlayImage init = o;
  init.staticInit = o.addr + 64;
  // The table begins 64 bytes after the load address and spans 257 words, 1028 bytes, while the
  // payload is 256 bytes. Both ends are taken from the address the image is linked for.
  init.staticInitEnd = o.addr + 64 + 257 * 4;
  put("overlay", "init-past-end", datapack::overlayImage(init));
  o.payload = 0;
  put("overlay", "header-only", datapack::overlayImage(o));
}

// Event scripts: a frame count byte, then a block both characters run.
void eventSeeds() {
  auto seed = [](const char* name, u8 frames, const char* source) {
    // Turns script source into a block. Sources here are fixed texts, so one that does not
    // assemble is a mistake in this program: it ends the run at once, and the seed functions that
    // main calls later write nothing.
    datapack::EventAsmResult r = datapack::assembleEvent(source, 1);
    if (!r.ok()) {
      std::fprintf(stderr, "event seed %s: %s", name, r.errorText().c_str());
      std::exit(1);
    }
    // The frame count is the target's first byte, and the assembled block follows without a
    // length.
    Bytes b{frames};
    b.insert(b.end(), r.block.begin(), r.block.end());
    put("event", name, b);
  };
  seed("arith", 6,
       ".entry 0\n"
       "        SET L0, #7\n"
       "loop:   INC L1\n"
       "        ADD Z0, L0\n"
       "        IF L1, #20, <, loop\n"
       "        END\n");
  seed("request", 9,
       ".entry 0\n"
       "        END\n"
       ".entry default\n"
       "        REQSW 10, 2, 2\n"
       "        WAITFRAME\n"
       "        EVENTEND\n"
       ".entry 1\n"
       "        SET Z1, #1\n"
       "        END\n");
  seed("move", 12,
       ".entry 0\n"
       "        MOVE #1, #0, #2\n"
       "        DTURA self, player\n"
       "        END\n");
}

// The zone's weather: the choice bytes (hour, minute, minutes a frame, fade-in, frames, flags,
// an id), then the zone file.
void weatherSeeds() {
  using namespace datapack;
  auto with = [](std::uint8_t hour, std::uint8_t flags, const char* other, const Bytes& image) {
    // Fixed choices between the two that vary: minute 1, 2 minutes a frame, a fade of 8 and 20
    // frames. The id is copied as exactly four bytes, so the text passed must have at least four
    // characters.
    Bytes b{hour, 1, 2, 8, 20, flags};
    b.insert(b.end(), other, other + 4);
    b.insert(b.end(), image.begin(), image.end());
    return b;
  };
  // Makes one weather record whose brightness and sphere division are the caller's, so that two
  // records of one weather differ and a blend between them changes something. The values common to
  // all records keep the rest the same.
  auto set = [](std::uint8_t tone, std::uint8_t div_v) {
    Weather w;
    w.has_world_env = true;
    w.chara.main = w.bg.main = {tone, tone, tone, 128};
    w.chara.ambient = w.bg.ambient = {64, 64, 64, 128};
    w.chara.fog_far = w.bg.fog_far = 1000.0f;
    w.chara.light_power = w.bg.light_power = 1.0f;
    w.world.back = {tone, 0, 0, 128};
    w.world.clip_range = 500.0f;
    w.world.sphere_div_v_num = div_v;
    w.world.sphere_r = 300.0f;
    for (int i = 0; i < 8; ++i) w.world.band_height[i] = static_cast<float>(i) / 8.0f;
    return weatherBody(w);
  };
  GeneraterHeader h;
  h.howlong = 20;
  h.generate_num = 1;
  h.init_active = true;
  const Bytes gen = writeGenerater(h, TagList().bytes(), TagList().tag(fx::kInitLife, initLifeOperands(0, 0, 0, 10)).bytes(),
                                   TagList().tag(3, {0, 0, 0}).bytes(), TagList().bytes());

  ResourceImage fine;  // "fine" at noon and five past, sounds outdoors and under a roof, a generator
  // dir and end return the image, so calls can be chained. Three directories are opened on this
  // line and stay open until the three end calls after the generator; "indo" closes itself.
  fine.dir(resName("zone")).dir(resName("weat")).dir(resName("fine"));
  fine.chunk(kTypeWeather, resName("1200"), set(200, 4), kWeatherVersion);
  fine.chunk(kTypeWeather, resName("1205"), set(40, 3), kWeatherVersion);
  fine.chunk(kTypeSep, resName("1200"), sepChunk(1));
  fine.dir(resName("indo")).chunk(kTypeSep, resName("1201"), sepChunk(2)).end();
  fine.chunk(fx::kTypeGenerater, resName("gen0"), gen);
  fine.end().end().end();
  // The clock starts at 12:01, between the records of 12:00 and 12:05, and gains 2 minutes a
  // frame. The second frame after the start is therefore at the later record, and the run covers
  // the blend as well as the change.
  put("weather", "fine", with(12, 0x18, "rain", fine.bytes()));

  ResourceImage missing;  // neither "fine" nor the id asked for: the "suny" fallback
  missing.dir(resName("zone")).dir(resName("weat")).dir(resName("suny"));
  missing.chunk(kTypeWeather, resName("0000"), set(90, 0), kWeatherVersion);
  missing.end().end().end();
  put("weather", "missing", with(6, 0x24, "ar02", missing.bytes()));

  // A virtual "rain" whose contents lie in the weather file (the same image) after the zone.
  ResourceImage stored;
  stored.dir(resName("rain"));
  stored.chunk(kTypeWeather, resName("0600"), set(120, 5), kWeatherVersion);
  stored.chunk(kTypeWeather, resName("1800"), set(20, 5), kWeatherVersion);
  stored.end();
  // The position of the stored weather depends on the size of the zone image, which holds that
  // very position. The zone is therefore built twice: once with 0 to learn its size, then with the
  // size as the position.
  auto zoneWith = [&](std::uint32_t seek) {
    ResourceImage z;
    z.dir(resName("zone")).dir(resName("weat"));
    z.virtualDir(resName("rain"), seek, static_cast<std::uint32_t>(stored.bytes().size()));
    z.end().end();
    return z.bytes();
  };
  // This works because the position is a field of fixed width, so the image has the same size for
  // any value put in it.
  const Bytes zone_part = zoneWith(static_cast<std::uint32_t>(zoneWith(0).size()));
  // The stored image is appended directly behind the zone, at the position the virtual directory
  // names. The hour, 17, lies between the two records at 06:00 and 18:00.
  put("weather", "virtual", with(17, 0x52, "ar01", cat({zone_part, stored.bytes()})));
}

// Event data files: the sample's, and small hand-made ones.
void eventFileSeeds() {
  std::string error;
  const Bytes sample = mkdata::sampleEventFile(&error);
  // The later seeds are cut from this file, so without it there is nothing to write and the run
  // ends here. It would otherwise take iterators before the start of an empty vector two lines on.
  if (sample.empty()) {
    std::fprintf(stderr, "event file seed: %s\n", error.c_str());
    std::exit(1);
  }
  put("event_file", "sample", sample);
  Bytes cut(sample.begin(), sample.end() - 8);
  put("event_file", "truncated", cut);
  put("event_file", "oversize-count", cat({u32le(0xFFFFFFFFu), u32le(8), u32le(1)}));
  // The second and third words, 8 and 0xFFFFFFF8, add up to exactly 2 to the 32nd, so a total kept
  // in 32 bits comes out as 0. The seed is for the check of sizes against the file's length.
  put("event_file", "oversize-block", cat({u32le(2), u32le(8), u32le(0xFFFFFFF8u), u32le(2), u32le(0)}));
  put("event_file", "empty", u32le(0));
  const datapack::EventAsmResult r = datapack::assembleEvent(
      ".entry 0\n"
      "        SET L0, #3\n"
      "        END\n"
      ".entry default\n"
      "        REQ 32, 0x01000100, 1\n"
      "        WAIT #2\n"
      "        EVENTEND\n",
      2);
  if (!r.ok()) {
    std::fprintf(stderr, "event file seed: %s", r.errorText().c_str());
    std::exit(1);
  }
  const datapack::EventAsmResult player = datapack::assembleEvent(".entry default\n        END\n", 0x7FFFFFF0u);
  // The first and third blocks are the same, so two entries of the file have equal contents and
  // owner with a different block between them.
  put("event_file", "three", datapack::writeEventFile({r.block, player.block, r.block}));
}

// Event message files: a plain and a scrambled table of texts with Shift-JIS and control codes,
// a header alone, and a table whose second offset points past the end.
void messageFileSeeds() {
  const std::vector<std::string> texts = {"Welcome.\x01", "\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcd\x07",
                                          "\x7f\x31\x02 and \x0a more", ""};
  put("message_file", "plain", datapack::writeMessageTable(texts, false));
  put("message_file", "scrambled", datapack::writeMessageTable(texts, true));
  // An empty list of texts still gives a file with a head, here of the scrambled kind.
  put("message_file", "header-only", datapack::writeMessageTable({}, true));
  // After the first word come two offsets, counted from behind it: 8 is where the offsets end and
  // the text "ab" begins, and 0x100 lies far beyond the file's 15 bytes.
  put("message_file", "offset-past-end", cat({u32le(0), u32le(8), u32le(0x100), text("ab"), {0}}));
}

// A zone's monster name table: three names (one number with high bits, two sharing the low
// ten bits), and one whose name fills its field followed by stray bytes.
void monsterNameSeeds() {
  // The numbers of the first two differ only above the low ten bits: 0x0C05 reduced to ten bits is
  // 5, the number of the second. A lookup by the short number meets both.
  put("monster_names", "three", datapack::writeMonsterNameTable({{"Rabbit", 0x0C05}, {"Crab", 5}, {"Bat", 0x3FF}}));
  Bytes full = datapack::writeMonsterNameTable({{"Bee", 17}});
  // Twenty-four letters fill the name field without a zero, and the number 9 follows directly. The
  // two letters after it are the start of an entry that is never completed.
  for (int i = 0; i < 24; ++i) full.push_back('W');
  const Bytes tail = cat({u32le(9), text("xy")});
  full.insert(full.end(), tail.begin(), tail.end());
  put("monster_names", "full-name", full);
}

// A string literal with its embedded zeros (not its terminating one).
template <std::size_t N>
std::string lit(const char (&s)[N]) {
  // N counts the literal's closing zero, so one is taken off. The zeros inside stay because the
  // length is passed, which the message templates need: many of their codes have 0 as an operand.
  return std::string(s, N - 1);
}

// One decoder input: flags, the five server values, event parameters 2 to 9, an event
// string, the template (16-bit length first) and a name table block.
Bytes messDecodeInput(std::uint8_t flags, const std::string& tmpl, const Bytes& names) {
  // Everything before the template has a fixed place: the flags, 5 words, 8 words, the event
  // string with its length byte and the template's 16-bit length, 58 bytes in all. Only the
  // template and the names after it vary.
  Bytes values;
  for (std::uint32_t v : {1u, 3725u, 7u, 0u, 0x0005u}) values = cat({values, u32le(v)});
  for (std::uint32_t v : {1u, 2u, 3u, 255u, 0u, 0u, 0u, 0u}) values = cat({values, u32le(v)});
  const std::string str = "12";
  const Bytes len = {static_cast<std::uint8_t>(tmpl.size()), static_cast<std::uint8_t>(tmpl.size() >> 8)};
  return cat({{flags}, values, {static_cast<std::uint8_t>(str.size())}, text(str), len, text(tmpl), names});
}

void messDecodeSeeds() {
  const Bytes names = datapack::writeMessageTable({"Poison", "Sleep", "Haste"}, false);
  // Both templates and names have to fit: the codes in the text refer to entries of the table of
  // three names that is appended to the input.
  put("mess_decode", "names", messDecodeInput(0, lit("\x0e hits \x0f for \x12\x01 (\x04\x00)."), names));
  put("mess_decode", "choices",
      messDecodeInput(0x08, lit("\x7f\x86\x00[ item / items ] \x0c\x00[a/b/c] \x7f\x88\x00[x/y]"), names));
  put("mess_decode", "time-and-codes",
      messDecodeInput(0x02, lit("\x14\x01 \x1c\x00 \x7f\x8c\x00 \x1f\x79 \x7f\x84\x00 \x15\x03 \x1d"), names));
  // The text stops in the middle of a code, after its second byte, and no name table follows. A
  // decoder that takes operands without looking at the end would read past the input.
  put("mess_decode", "cut-code", messDecodeInput(0x90, lit("Hi\x7f\x81"), {}));
}

// The zone peer's scenarios: the sample's log-in and changes, every directive, every fault.
void zoneSeeds() {
  // Two sessions: the first logs in, gets two messages and is sent away with a zone change, and
  // only because of that does the second exist.
  put("zone_scenario", "sample",
      std::string("set ZoneNo 101\nset MapNumber 1\nset ActIndex 1024\nset name \"Sample01\"\n"
                  "set x 16\nset y 0\nset z -24\nset dir 192  # facing the house\nset WeatherNumber 0\n"
                  "set MusicNum 101,102,103,104,105\nset EventNum 1\nset EventMode 0x80\n"
                  "session 1 at 1000 message UniqueNo=1 MesNo=1 Data=\"CasUniqueNo 1 Para0 5\"\n"
                  "session 1 at 1500 systemmes Number=2 para=101\nsession 1 at 3000 logout zonechange\n"
                  "session 2 at 3000 logout logout\n"));
  // Each kind of directive at least in one form, with hexadecimal and decimal numbers, lists,
  // quoted texts with escapes, and the time forms "at", "every" and "on". The last argument of a
  // line is often the one left to its default.
  put("zone_scenario", "directives",
      std::string("seed 3\nkey 00112233445566778899aabbccddeeff\nmotd \"Welcome\\n\\x82\\xA0\"\n"
                  "set EnterZone 1,101\nset ConfData 000102030405060708090a0b\n"
                  "on LOGIN char-pc ActIndex=1025 UniqueNo=0x401 x=1 z=2 name=\"Other\" GrapIDTbl=1,2,3\n"
                  "on LOGIN char-npc ActIndex=16 UniqueNo=0x01000010 Grap=540 name=\"Guide\" KingFlag=1\n"
                  "on LOGIN char-npc ActIndex=20 UniqueNo=0x01000014 SubKind=4 id=1 Time=5 EndTime=60\n"
                  "at 200 move ActIndex=16 x=3 dir=64\nat 300 remove ActIndex=20\n"
                  "at 400 talknum UniqueNo=0x01000010 ActIndex=16 MesNum=0x8001 Type=1\n"
                  "every 500 systemmes Number=5 para=1\nat 600 weather WeatherNumber=6 WeatherOffsetTime=2\n"
                  "at 700 music Slot=1 MusicNum=9\non GAMEOK event UniqueNo=1 ActIndex=16 EventNum=1\n"
                  "at 800 event EventNum=2 String0=abc\nat 900 event EventNum=3 num=1,2,-3\n"
                  "at 1000 wpos x=1 y=2 z=3 UniqueNo=1 ActIndex=1024 Mode=5 dir=7\n"
                  "at 1100 packetcontrol 200\nat 1200 raw 93\nat 1300 raw 84 0100000002\n"
                  "at 1400 motd \"Later\"\nat 3500 logout 2 127.0.0.1:54100\n"
                  "fishing 38 40 0\non GAMEOK serverstatus server_status=6 Speed=45 InvisFlag=1\n"
                  "at 1500 res UniqueNo=0x01000010 ActIndex=16 type=1\non GAMEOK mission Port=0xFFFF Data=0,0,3\n"
                  "at 1600 scenarioitem GetItemFlag=1,2 LookItemFlag=3\n"));
  // One line for each kind of fault, most of them limited by "times" so that they wear off, and
  // "off" as the final order.
  put("zone_scenario", "faults",
      std::string("fault drop 20% times 4\non LOGIN fault duplicate times 2\nat 300 fault reorder 2 times 1\n"
                  "at 500 fault corrupt head times 1\nat 600 fault corrupt body times 1\n"
                  "at 700 fault corrupt digest times 1\nat 800 fault corrupt bitcount times 1\n"
                  "at 900 fault truncate 40 times 1\nat 1000 fault silence 300\n"
                  "at 1500 fault foreign-sender times 1\nat 1600 fault stale times 1\n"
                  "at 1700 fault oversize size2\nat 1800 fault oversize zero-size2\n"
                  "at 1900 fault oversize actindex\nat 2000 fault oversize string\n"
                  "at 2100 fault oversize count\nat 2200 fault off\n"));
}

// Client requests to the zone peer: a selector (an index of the target's answered commands,
// the top bit ending the datagram), the words after the header and those words.
Bytes peerRequest(std::uint8_t selector, const Bytes& body) {
  // Fills the body up to whole words and stores the number of words. The top bit of the selector
  // ends the datagram, so each request made here travels alone. A body of 5 bytes grows to 8 and
  // is counted as 2.
  Bytes b = body;
  b.resize((b.size() + 3) & ~std::size_t{3}, 0);
  return cat({{static_cast<std::uint8_t>(selector | 0x80), static_cast<std::uint8_t>(b.size() / 4)}, b});
}

void zonePeerRequestSeeds() {
  auto f32 = [](float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return u32le(w);
  };
  auto fishing = [](std::uint8_t mode) { return cat({u32le(1), u32le(0), {0x00, 0x04, mode, 0}}); };
  put("zone_peer_requests", "requests",
      cat({peerRequest(7, cat({f32(16), f32(0), f32(-24), {0, 0, 2, 0, 192, 4, 0, 0}})),
           peerRequest(4, {0x01, 0x04, 0, 0}), peerRequest(5, Bytes(16, 0)), peerRequest(6, {}),
           peerRequest(8, cat({u32le(1), {0x00, 0x04, 13, 0}, u32le(1)})), peerRequest(9, fishing(2)),
           peerRequest(9, fishing(3)), peerRequest(9, fishing(4)), peerRequest(9, fishing(5)),
           peerRequest(10, cat({u32le(1), Bytes(64, 0x5A), {0x00, 0x04, 0, 0}})), peerRequest(11, {}),
           peerRequest(12, cat({{1, 0, 0, 0}, Bytes(16, 0)})), peerRequest(12, cat({{3, 0, 2, 0}, Bytes(16, 0)})),
           peerRequest(16, Bytes(24, 0x41)), peerRequest(14, cat({u32le(0x01000010), u32le(0x2A), {16, 0, 0, 0, 1, 0, 0, 0}})),
           peerRequest(15, Bytes(28, 0)), peerRequest(13, Bytes(16, 0)), peerRequest(1, cat({u32le(101), Bytes(16, 0), {1, 0, 0, 0}})),
           peerRequest(2, {})}));
  // Every request too short for its record, several to a datagram, and commands the peer has no
  // answer for.
  Bytes shortOnes;
  // Selectors 0 to 16 with no words at all, and without the top bit, so they collect in one
  // datagram. The item with 0xFF, added below, has the top bit set and closes it.
  for (std::uint8_t i = 0; i < 17; ++i) shortOnes = cat({shortOnes, Bytes{i, 0}});
  put("zone_peer_requests", "short", cat({shortOnes, Bytes{40, 1, 1, 2, 3, 4}, Bytes{0xFF, 2, 9, 9, 9, 9, 9, 9, 9, 9}}));
}

// The lockstep link (docs/network.md): settle replies as the IP stack reads them (a flag byte,
// the request's sequence number, the head, the body) and the control stream the peer host reads
// (a piece-size byte, then messages).
Bytes flowRecord(std::uint8_t proto, std::uint8_t flags, std::uint16_t client, std::uint16_t server, std::uint32_t datagrams,
                 std::uint64_t bytes) {
  // The fields add up to 32 bytes: 2, 2, 4, 2, 2, 4, 8 and 8. The message builders in
  // lockstepSeeds divide by that size and cut flow lists at multiples of it, so a field added here
  // needs those places changed too.
  return cat({{proto, flags}, u16le(client), u32le(0x7F000001u), u16le(server), {0, 0}, u32le(datagrams), u64le(bytes),
              Bytes(8, 0)});
}
void lockstepSeeds() {
  const Bytes flows = cat({flowRecord(1, 1, 40001, 54003, 0, 1200), flowRecord(2, 0, 40002, 54100, 3, 0),
                           flowRecord(2, 2, 40003, 9, 0, 0), flowRecord(1, 4, 40004, 54004, 0, 0)});
  // The length covers the 16-byte head and the 128 bytes of records, and the last word counts the
  // records. The 7 is the request answered, and the input of the first seed expects the same
  // number.
  const Bytes head = cat({u32le(16 + static_cast<std::uint32_t>(flows.size())), u32le(1), u32le(7), u32le(4)});
  put("settle_replies", "four-flows", cat({{0}, u32le(7), head, flows}));
  // With flag 1 the target writes the first 12 bytes of the head itself, so they are 0 here; the
  // count of 2 remains the input's and matches the 64 bytes behind it.
  put("settle_replies", "sealed", cat({{1}, u32le(9), Bytes(12, 0), u32le(2), Bytes(flows.begin(), flows.begin() + 64)}));
  // The head answers request 7 while the reader waits for 8, so the reply is well formed and still
  // has to be refused.
  put("settle_replies", "out-of-turn", cat({{0}, u32le(8), head, flows}));
  put("settle_replies", "empty", cat({{0}, u32le(1), u32le(16), u32le(1), u32le(1), u32le(0)}));

  auto request = [](std::uint32_t sequence, std::uint64_t field, const Bytes& records) {
    // The length includes the 24 bytes in front of the records, and the count comes from the
    // records' size. Passing a piece that is not a multiple of 32 would make the two disagree.
    return cat({u32le(24 + static_cast<std::uint32_t>(records.size())), u32le(1), u32le(sequence),
                u32le(static_cast<std::uint32_t>(records.size() / 32)), u64le(field), records});
  };
  const Bytes one = request(1, 10, Bytes(flows.begin(), flows.begin() + 32));
  const Bytes two = request(2, 11, Bytes(flows.begin(), flows.begin() + 64));
  const Bytes other = cat({u32le(28), u32le(2), u32le(3), u32le(0), u64le(0), u32le(0)});
  // The first byte sets the size of the pieces. A message of another kind stands between two
  // requests, and the stream ends with 30 bytes of a 56-byte message, which must be waited for and
  // not acted on.
  put("control_stream", "settles", cat({{5}, one, other, two, request(3, 12, {}), Bytes(one.begin(), one.begin() + 30)}));
  // The second message claims a length of 8, less than its own head, and a good one follows. After
  // such a length the start of the next message can no longer be known.
  put("control_stream", "broken-length", cat({{63}, one, u32le(8), u32le(1), one}));
  put("control_stream", "byte-by-byte", cat({{0}, request(1, 1, flows)}));
}

// What the IP stack's stand-in answers the platform library, in tests/fuzz/ip_script.h's
// layout (a word count, the words, a payload length, the payload), behind the calls of each
// target: ip_replies {selector, socket, u16 size}, udp_ring steps, tcp_records steps with the
// target's own create, send and receive answers, lobby_login requests with their replies.
Bytes ipReply(std::initializer_list<std::uint32_t> words, const Bytes& payload = {}) {
  // The number of words and the length of the payload are one byte each, so a payload can have at
  // most 255 bytes; the largest ones below are made exactly that long.
  Bytes b{static_cast<std::uint8_t>(words.size())};
  for (std::uint32_t w : words) b = cat({b, u32le(w)});
  return cat({b, {static_cast<std::uint8_t>(payload.size())}, payload});
}
// An address record of 20 bytes: the family, the port, the four bytes of the address and twelve of
// filling.
Bytes ipAddress(std::uint16_t port) { return cat({u16le(1), u16le(port), {127, 0, 0, 1}, Bytes(12, 0)}); }
void ipSeeds() {
  auto call = [](std::uint8_t selector, std::uint8_t socket, unsigned size, const Bytes& replies) {
    return cat({{selector, socket}, u16le(size), replies});
  };
  Bytes dhcp = cat({ipAddress(0), ipAddress(0), ipAddress(0), ipAddress(0), ipAddress(0), ipAddress(0)});
  // Six addresses are 120 bytes and the domain name is 9, so 126 zeros bring the payload to 255,
  // the most that ipReply can announce.
  dhcp = cat({dhcp, text("tzvm.test"), Bytes(255 - dhcp.size() - 9, 0)});
  // One call for each selector from 0 to 15, each followed by the answers that this very call
  // takes. Most take one answer, 13 to 15 take two; one too few or too many would shift the
  // answers of all calls behind it.
  put("ip_replies", "calls",
      cat({call(0, 3, 64, ipReply({5}, text("hello"))), call(1, 3, 16, ipReply({16})),
           call(2, 3, 0, ipReply({1, 200})), call(3, 3, 0, ipReply({1, 16})),
           call(4, 3, 0, ipReply({1, 100, 1}, ipAddress(54100))), call(5, 3, 0, ipReply({0}, ipAddress(54090))),
           call(6, 3, 1, ipReply({0}, Bytes(8, 1))), call(7, 3, 0, ipReply({0}, Bytes(76, 2))),
           call(8, 0, 0, ipReply({1}, ipAddress(0))), call(9, 0, 0, ipReply({0}, Bytes(255, 3))),
           call(10, 0, 0, ipReply({0}, cat({ipAddress(0), ipAddress(0), ipAddress(0)}))),
           call(11, 0, 0, ipReply({0x1F}, dhcp)), call(12, 0, 0, ipReply({0})),
           call(13, 3, 0, cat({ipReply({3}), ipReply({1})})), call(14, 4, 54090, cat({ipReply({4}), ipReply({0})})),
           call(15, 3, 0, cat({ipReply({5}), ipReply({0})}))}));
  // Failures: a negative result from the stack, a socket number with no answer prepared, a length
  // of 0xFFFFFFFF in an answer about a datagram, and an address block filled with text.
  put("ip_replies", "errors", cat({call(0, 3, 64, ipReply({0xFFFFF7F3u})), call(0, 13, 64, {}), call(4, 3, 0, ipReply({1, 0xFFFFFFFFu, 1})),
                                   call(11, 0, 0, ipReply({0x10}, Bytes(255, 'x')))}));

  // The receive ring: a kick, then checks reporting datagrams (and the kick after each), the
  // owner taking and freeing slots between them.
  Bytes ring;
  for (std::uint32_t n : {100u, 1400u, 1401u, 1u, 0u, 700u}) {
    // Each round is a kick that is answered, then a check that reports a datagram of n bytes from
    // an address, and the answer to the kick that follows it. After the one-byte datagram the
    // owner frees slots in between.
    ring = cat({ring, {0}, ipReply({1}), {0}, ipReply({1, n, 1}, ipAddress(54100)), ipReply({1})});
    if (n == 1u) ring = cat({ring, {0xC3}});
  }
  put("udp_ring", "datagrams", cat({ring, {0xC1, 0xC2, 0xC3}}));
  Bytes full;
  // Nine datagrams arrive without one being taken, so the ring has to deal with being full; the
  // owner's two steps come after that.
  for (int i = 0; i < 9; ++i) full = cat({full, {0}, ipReply({1, 60, 1}, ipAddress(54100)), ipReply({1})});
  put("udp_ring", "full", cat({{0}, ipReply({1}), full, {0xC3, 0xC3}}));

  // The record client: a connect, a record of 16 bytes in two pieces, one sent, a record cut
  // short by a reset, a reset of the link and a shutdown.
  const Bytes record = cat({u32le(16), text("MVZT"), Bytes(8, 0x42)});
  // The bytes of one receive call with their length in front. The same record is passed whole or
  // split at any point, which decides how the client sees it arrive.
  auto recv = [](const Bytes& b) { return cat({u16le(static_cast<unsigned>(b.size())), b}); };
  // The first record is split after its length word and is complete in the second call. The later
  // one stops 9 bytes in, and the 0xFFFF in place of a length is the reset of the link.
  put("tcp_records", "records",
      cat({{4, 0, 0, 1}, recv(Bytes(record.begin(), record.begin() + 4)), recv(Bytes(record.begin() + 4, record.end())),
           u16le(0), {1, 3, 32, 0}, u16le(0), {255, 2, 0}, recv(Bytes(record.begin(), record.begin() + 4)),
           recv(Bytes(record.begin() + 4, record.begin() + 9)), u16le(0xFFFF), {5, 0, 4, 0, 0, 1}, u16le(0), {5, 1, 0}}));
  put("tcp_records", "refused", cat({{4, 0, 0, 7, 0, 0, 0, 0, 3, 64, 4, 0, 0, 0}}));

  // The lobby: requests, each {selector, flags, command, length, body, where the stream stops}.
  auto request = [](std::uint8_t selector, std::uint32_t command, const Bytes& body, unsigned stop) {
    // The stop value tells after how many bytes the stream ends: 0xFFFF is beyond any reply here,
    // so those arrive whole. The length counts the 28-byte head.
    return cat({{selector, 1}, u32le(command), u16le(static_cast<unsigned>(28 + body.size())), body, u16le(stop)});
  };
  Bytes chr = u32le(1);
  chr = cat({chr, u32le(7), u16le(1), u16le(1), u16le(0), u16le(1), text("Rin"), Bytes(13, 0), text("Sample"), Bytes(10, 0)});
  put("lobby_login", "log-in",
      cat({request(0, 5, cat({u32le(41), u32le(0)}), 0xFFFF), request(1, 32, chr, 0xFFFF),
           request(3, 35, cat({u32le(1), u32le(1), text("World1"), Bytes(10, 0)}), 0xFFFF),
           request(2, 11, Bytes(64, 0), 0xFFFF), request(4, 3, {}, 0xFFFF), request(6, 4, cat({u32le(0x51), u32le(316)}), 0xFFFF)}));
  // The same request twice. Its reply has 36 bytes and the first stops at 30, two bytes into the
  // body, so the second attempt must begin without anything left over from the first.
  put("lobby_login", "cut-and-again",
      cat({request(0, 5, cat({u32le(41), u32le(0)}), 30), request(0, 5, cat({u32le(41), u32le(0)}), 0xFFFF)}));
}

// What a client sends the lobby and platform peers: items as their targets read them.
void peerClientSeeds() {
  auto lobby = [](std::uint8_t selector, std::uint8_t flags, std::size_t size, const Bytes& tail = {}) {
    // The size is that of the whole request, and the target makes the 28-byte head itself, so only
    // the remainder is stored. Sizes below 28 would wrap round to a huge length.
    return cat({{selector, flags}, Bytes(size - 28, 0), tail});
  };
  put("lobby_peer_requests", "session",
      cat({lobby(0, 0x15, 136), lobby(1, 0x07, 44, {1}), lobby(2, 0x07, 44, {3}), lobby(3, 0x07, 68, {5}),
           lobby(6, 0x07, 52, {7}), lobby(7, 0x07, 96, {9}), lobby(8, 0x07, 144, {11})}));
  put("lobby_peer_requests", "refusals",
      cat({lobby(1, 0x05, 44), lobby(0, 0x05, 136), lobby(0, 0x15, 136), lobby(0, 0x15, 136), {9, 0x01}, u32le(77),
           u16le(40), Bytes(12, 0), {0x04, 0x00}, u16le(36), Bytes(8, 0)}));
  // The same kind of requests as in the session with 8 added to the flags of the first two, which
  // sends them in pieces.
  put("lobby_peer_requests", "pieces", cat({lobby(0, 0x1D, 136), lobby(1, 0x0F, 44, {1}), lobby(2, 0x05, 44)}));

  auto frame = [](std::uint8_t selector, std::uint8_t flags, std::uint8_t ticket, const Bytes& body) {
    return cat({{selector, flags, ticket}, u16le(static_cast<unsigned>(body.size())), body});
  };
  Bytes status = cat({u32le(1), u32le(2), Bytes(16, 0)});
  // Fields of fixed size: the receiver, a title filled to 64 bytes, a text filled to 128, and then
  // the length 5 of the body that follows, "Hello".
  Bytes message = cat({u64le(1), text("Hello"), Bytes(59, 0), text("A message"), Bytes(119, 0), u32le(5), text("Hello")});
  // The tickets rise with each request. The selectors with the top bit start over with a sign-in
  // and ticket 1, so the two series are numbered independently.
  put("platform_peer_requests", "session",
      cat({frame(1, 1, 1, Bytes(80, 0)), frame(2, 0, 2, {}), frame(3, 0, 3, {}), frame(4, 0, 4, {}), frame(5, 0, 5, {}),
           frame(9, 0, 6, status), frame(10, 0, 7, u64le(1)), frame(0x81, 1, 1, Bytes(80, 0)), frame(11, 0, 8, message),
           frame(0x8C, 0, 2, {}), frame(0x8D, 0, 3, u32le(0)), frame(0x8E, 0, 4, u32le(0)), frame(15, 0, 9, Bytes(16, 0)),
           frame(16, 0, 10, {})}));
  // The first request comes before any sign-in, and the others have a name without an end, a body
  // of the wrong length, a selector for no request, and a body of four bytes.
  put("platform_peer_requests", "refusals",
      cat({frame(2, 0, 1, {}), frame(1, 0, 2, Bytes(80, 0x41)), frame(1, 2, 3, Bytes(10, 0)), frame(0, 0, 4, u32le(99)),
           frame(1, 4, 5, cat({u32le(8)}))}));
}

// Raw datagrams to the zone peer after its log-in: items {selector, ...} as the target reads them.
Bytes zoneText(const Bytes& subs) { return cat({Bytes(28, 0), subs}); }
Bytes zoneSub(unsigned command, Bytes body, std::uint16_t cnt) {
  while (body.size() % 4) body.push_back(0);
  // The same word layout as in the datagrams: 9 bits of command, then the length in words with the
  // head included. Twenty bytes of data give 6. Seven bits are left for the length, so 127 words
  // is the most.
  return cat({u16le((command & 0x1FF) | static_cast<unsigned>((body.size() + 4) / 4) << 9), u16le(cnt), body});
}
void zonePeerDatagramSeeds() {
  auto item = [](std::uint8_t selector, const Bytes& flags, const Bytes& bytes) {
    return cat({{selector}, flags, u16le(static_cast<unsigned>(bytes.size())), bytes});
  };
  const Bytes pos = zoneSub(21, Bytes(20, 0), 20);
  const Bytes gameOk = zoneSub(12, Bytes(8, 0), 21);
  // A good datagram with two records, then a pause, then one whose flag is 0, and another good
  // one. The pause is a single byte with neither flags nor length.
  put("zone_peer_datagrams", "coded",
      cat({item(2, {1}, zoneText(cat({pos, gameOk}))), {4}, item(2, {0}, zoneText(pos)),
           item(2, {1}, zoneText(zoneSub(22, u32le(0x01000010), 0)))}));
  put("zone_peer_datagrams", "plain", cat({item(3, {1}, zoneText(gameOk)), item(3, {0}, zoneText({})), {4}}));
  Bytes junk(60);
  // Multiplying by 37, an odd number, gives every byte of the 60 a different value, so nothing in
  // the junk repeats like a real record would.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<std::uint8_t>(i * 37);
  put("zone_peer_datagrams", "raw", cat({item(0, {}, junk), item(1, {1}, junk), item(0, {}, Bytes(44, 0)), {4}}));
}

// Character records, each a selector (0 CHAR_PC, 1 CHAR_NPC, 2 CHAR_DEL), Size2 and the bytes
// after the header: the position header (unique number, index, update flags, heading,
// position, the move-time word, speeds, status words), then the kind's own fields.
Bytes charRecord(std::uint8_t selector, std::uint8_t size2, std::uint32_t unique, std::uint16_t index,
                 std::uint8_t flags, float x, float z, std::uint32_t movTime, const Bytes& tail) {
  // Writes the part all characters share and then the kind's own bytes. Without selector and
  // length the shared part is 44 bytes, so a tail begins at byte 48 of the record once its 4-byte
  // head is counted.
  Bytes r = cat({{selector, size2}, u32le(unique), {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8),
                                                     flags, 64}});
  auto f32 = [](float v) {
    std::uint32_t w;
    std::memcpy(&w, &v, 4);
    return u32le(w);
  };
  r = cat({r, f32(x), f32(0.0f), f32(z), u32le(movTime), {45, 40, 100, 0}, u32le(0), u32le(0), u32le(0), u32le(0), tail});
  // The length counts the 4-byte head, which the input does not contain, and the two bytes in
  // front are extra: size 25 gives 98. The resize cuts as well as fills: with size 2, only the
  // unique number is left of all that was written.
  r.resize(2 + 4 * size2 - 4, 0);
  return r;
}

void charRecordSeeds() {
  const Bytes model = {0x03, 0x02, 1, 0x10, 2, 0x20, 3, 0x30, 4, 0x40, 5, 0x50, 6, 0x60, 7, 0x70, 8, 0x80};
  const Bytes pcTail = cat({Bytes(8, 0), model, Bytes{'W', 'a', 'l', 'k', 'e', 'r', 0, 0}});
  const Bytes full = charRecord(0, 25, 0x401, 40, 0x1F, 10.0f, 20.0f, 90, pcTail);
  // The same character two units further on, with a later move time. Only the lowest update flag
  // is set, yet the model and name are still in the bytes, so the reader has to go by the flags
  // and not by what is there.
  const Bytes moved = charRecord(0, 25, 0x401, 40, 0x01, 12.0f, 22.0f, 180, pcTail);
  put("char_records", "player-walks", cat({{2}, full, moved, moved}));
  // A character nobody has seen before arrives with a partial update only, so there is no earlier
  // record from which the other fields could come.
  put("char_records", "partial-first", cat({{1}, charRecord(0, 25, 0x402, 41, 0x01, 1.0f, 2.0f, 8, pcTail)}));
  const Bytes npcName = cat({{0, 0, 0x1C, 0x02}, Bytes{'G', 'u', 'i', 'd', 'e', 0, 0, 0}});
  put("char_records", "npc-named",
      cat({{1}, charRecord(1, 16, 0x01000010, 16, 0x0F, 5.0f, 5.0f, 0, npcName)}));
  const Bytes door = cat({{2, 0, 0, 0}, u32le(0x30726400), u32le(5), u32le(60)});
  // The same door twice: first with its data flags, then with flag 0x20 alone, which takes it away
  // again, as the deletion record below also uses.
  put("char_records", "door-removed", cat({{0}, charRecord(1, 16, 0x01000014, 20, 0x07, 16.0f, 20.0f, 0, door),
                                          charRecord(1, 16, 0x01000014, 20, 0x20, 16.0f, 20.0f, 0, door)}));
  put("char_records", "beyond-the-table", cat({{0}, charRecord(0, 25, 0x403, 1792, 0x1F, 0.0f, 0.0f, 0, pcTail),
                                              charRecord(2, 2, 0x403, 1792, 0x20, 0.0f, 0.0f, 0, {})}));
}

// Records about the own character (selector, Size2, the bytes after the header) and frames of
// the knock-out block and fishing (selector 9, status, offer, the player's doings).
Bytes ownRecord(std::uint8_t selector, std::uint8_t size2, Bytes body) {
  // The body is brought to the length its size byte states, by zeros or by cutting. The size
  // includes the 4-byte head, so it must be at least 1, which stands for no data at all.
  body.resize(4 * size2 - 4, 0);
  return cat({{selector, size2}, body});
}
// Frames have the byte 10 in front, one above the highest selector that the records below use.
Bytes ownFrame(std::uint8_t status, std::uint8_t offer, std::uint8_t doings) { return {10, status, offer, doings}; }

void ownRecordSeeds() {
  Bytes cliStatus = cat({u32le(1500), u32le(300), {3, 75, 6, 37}, u16le(0xFFFF), u16le(9000)});
  Bytes serverStatus = cat({Bytes(31, 1), {255}, u32le(0x401), u32le(0x12340000), u32le(45 | 1u << 30),
                            {2, 0x10, 0x20, 0x30}, u32le(0x123u << 3)});
  // The status message's body is given as its first 16 bytes and filled to 80, while the server's
  // status has exactly the 52 bytes that 14 words leave, up to its last field.
  put("own_records", "status-halves",
      cat({ownRecord(0, 21, cliStatus), ownRecord(1, 64, Bytes(252, 7)), ownRecord(2, 14, serverStatus),
           ownRecord(3, 6, cat({u16le(0x0207), u16le(0x1001), u16le(0x2002)})), ownRecord(4, 1, {})}));
  // The character is down in the first nine records and the offers come and go: offer 1 is
  // answered with 1 and 4, offer 2 with 2. Then status 0 ends it, once with an offer still
  // standing.
  put("own_records", "knocked-out-raise",
      cat({ownFrame(2, 0, 0), ownFrame(2, 0, 8), ownFrame(2, 0, 0), ownFrame(2, 1, 0), ownFrame(2, 1, 1 | 4),
           ownFrame(2, 0, 0), ownFrame(2, 2, 0), ownFrame(2, 2, 2), ownFrame(0, 1, 0), ownFrame(0, 0, 0)}));
  // The offer arriving as the server's record while the character is down, then standing up.
  put("own_records", "offer-record",
      cat({ownFrame(2, 0, 0), ownRecord(9, 3, cat({u32le(0x01000010), u16le(0x10), u16le(1)})), ownFrame(2, 1, 0),
           ownFrame(0, 1, 0), ownFrame(0, 0, 0), ownRecord(9, 3, cat({u32le(7), u16le(0x700), u16le(0xFFFF)}))}));
  // Four frames of waiting, then the statuses 38 and 40 and back to 0, the same three numbers as
  // in the scenario's "fishing 38 40 0".
  put("own_records", "fishing",
      cat({ownFrame(6, 0, 0), ownFrame(6, 0, 0), ownFrame(6, 0, 0), ownFrame(6, 0, 0), ownFrame(38, 0, 0x10),
           ownFrame(38, 0, 0), ownFrame(38, 0, 0x00), ownFrame(40, 0, 0), ownFrame(40, 0, 0), ownFrame(0, 0, 0)}));
  // The name has exactly 16 letters and ends with the record, since the fields add up to the 84
  // bytes of 22 words. No zero follows it, so a reader must bound the copy itself.
  Bytes gmList = cat({Bytes(4, 0), u32le(5), Bytes(56, 0), u32le(4660), text("SixteenLetterNam")});
  put("own_records", "scenario-and-missions",
      cat({ownRecord(5, 33, cat({Bytes(64, 0x11), Bytes(64, 0x22)})), ownRecord(5, 33, cat({Bytes(64, 0x11), Bytes(64, 0x26)})),
           ownRecord(6, 10, cat({Bytes(32, 3), u16le(80)})), ownRecord(6, 10, cat({Bytes(32, 3), u16le(137)})),
           ownRecord(6, 10, cat({Bytes(32, 4), u16le(216)})), ownRecord(6, 10, cat({Bytes(32, 5), u16le(0xFFFF)})),
           ownRecord(7, 22, gmList), ownRecord(8, 39, Bytes(152, 0x81))}));
}

// Synthesis answers (the 30 bytes after the header: result, grade, count, a pad byte, the
// product, the eight lost ingredients, the skills raised) and their control byte (frames,
// bit 6 a cancel, bit 7 while the last result window is open).
Bytes combineAnswer(std::uint8_t result, std::uint8_t grade, std::uint16_t item, std::vector<std::uint16_t> lost,
                    std::uint8_t control) {
  Bytes b = {result, grade, 2, 0};
  b = cat({b, u16le(item)});
  // The list always becomes eight numbers: shorter ones get zeros, longer ones lose their end.
  // With the 6 bytes in front that makes 22, and the rest up to 30 are zeros for the skills.
  lost.resize(8, 0);
  for (std::uint16_t n : lost) b = cat({b, u16le(n)});
  b.resize(30, 0);
  // The control byte comes after the 30 bytes of the answer, so it has to be added once they have
  // reached their full length.
  b.push_back(control);
  return b;
}

void combineAnswerSeeds() {
  // The second answer has a gap: a 0 stands between two lost ingredients, so a list that ends at
  // the first zero loses the one behind it.
  put("combine_answer", "made-and-lost",
      cat({combineAnswer(0, 1, 0x1003, {}, 4), combineAnswer(1, 0, 0, {0x1001, 0, 1}, 12),
           combineAnswer(12, 0, 0x1003, {}, 2)}));
  put("combine_answer", "refusals-and-cancel",
      cat({combineAnswer(2, 0, 0, {}, 1), combineAnswer(5, 0, 0, {}, 1), combineAnswer(1, 0, 0, std::vector<std::uint16_t>(8, 7), 0x40 | 3),
           combineAnswer(1, 0, 0, {9, 9}, 0x80 | 5)}));
}

// A server sub-packet: ID and Size2 (the data padded to whole words), SendCnt, the data.
Bytes servSub(unsigned id, Bytes data, std::uint16_t sendCnt) {
  while ((data.size() + 4) % 4) data.push_back(0);
  const unsigned size2 = static_cast<unsigned>((data.size() + 4) / 4);
  // Command and length share one word: 9 bits and 7 bits. The length was computed after the
  // filling above, so it is exact.
  const std::uint16_t w = static_cast<std::uint16_t>((id & 0x1FF) | size2 << 9);
  return cat({{static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(sendCnt),
               static_cast<std::uint8_t>(sendCnt >> 8)},
              data});
}

void zoneReceiverSeeds() {
  // The head: MyCnt 5, YouCnt 1, the clocks, the flags and certificates left 0.
  const Bytes head = cat({{5, 0, 1, 0}, u32le(1000), u32le(2000), Bytes(16, 0)});
  const Bytes full = charRecord(0, 25, 0x401, 40, 0x1F, 10.0f, 20.0f, 90, Bytes(28, 0));
  const Bytes pc(full.begin() + 6, full.end());  // the record after its header
  // The number, then the index 16 and the message number 1, and the text from byte 10. The text is
  // the one the sample scenario sends, and it is ended by the zero pushed on below.
  Bytes message = cat({u32le(1), {16, 0, 1, 0, 0, 0}});
  for (char c : std::string("CasUniqueNo 1 Para0 5")) message.push_back(static_cast<std::uint8_t>(c));
  message.push_back(0);
  put("zone_receivers", "steady",
      cat({{0, 0, 0}, head, servSub(5, u32le(200), 1), servSub(9, message, 2), servSub(13, pc, 3),
           servSub(11, cat({u32le(4), u32le(0), u32le(0)}), 4)}));
  Bytes login(256, 0);
  // Bytes are set one by one: 1 at 4 for the unique number, and 0 and 4 at 8 and 9, which read as
  // 0x0400 or 1024, the index that the scenarios also use for the own character.
  login[4] = 1;  // UniqueNo 1
  login[8] = 0;
  login[9] = 4;  // ActIndex 1024
  put("zone_receivers", "login", cat({{1, 0, 0}, head, servSub(10, login, 1)}));
  // The count in the head is 5 and the choice bytes say 9, so this datagram lies behind what was
  // already received and its records must not be applied.
  put("zone_receivers", "old", cat({{0, 9, 0}, head, servSub(5, u32le(200), 1)}));
  // Three choice bytes and only three bytes of the 28-byte head.
  put("zone_receivers", "short", Bytes{0, 0, 0, 5, 0, 1});
}

// Game-state records: a mode byte, then each record as its command, its length (header
// included) and the bytes after its header.
Bytes gameRecord(unsigned command, const Bytes& body) {
  // One byte holds the length modulo 256, and the bit in the command supplies the rest. A body of
  // 252 bytes makes a length of 256, stored as 0 with the bit set; 260 is stored as 4 with the
  // bit. Lengths of 512 and more cannot be expressed.
  const std::size_t length = 4 + body.size();  // bit 15 of the command word adds 256
  return cat({u16le(command | (length >= 256 ? 0x8000u : 0u)), {static_cast<std::uint8_t>(length)}, body});
}

void gameStateSeeds() {
  Bytes fill(24, 0x41);
  // The limits come first because the records after them fill containers: the list, the attributes
  // and the count all name items in places these limits allow.
  const Bytes itemMax = gameRecord(28, {30, 80, 255, 0});
  const Bytes itemList = gameRecord(31, cat({u32le(12), u16le(1), {0, 1, 0, 0, 0, 0}}));
  const Bytes itemAttr = gameRecord(32, cat({u32le(1), u32le(100), u16le(7), {0, 2, 0}, fill, {0, 0, 0}}));
  const Bytes itemNum = gameRecord(30, cat({u32le(0), {0, 1, 0, 0}}));
  Bytes tbl = cat({{0, 0, 0, 0}, u32le(0x1000001), u16le(1024), u16le(0x6504)});
  tbl.resize(164, 0);
  Bytes list = cat({u32le(0x1000001), u32le(100), u32le(50), u32le(0), u32le(0), u16le(1024), {0, 0, 0, 100, 50, 101},
                    text("Sample01"), Bytes(4, 0)});
  // One entry of 20 bytes: the number, then the name filled to 16. It is stretched to 240, room
  // for twelve entries, before the four closing bytes are added. The single-entry record further
  // down takes just these first 20 bytes.
  Bytes black = cat({u32le(0x1004), text("Walker04"), Bytes(8, 0)});
  black.resize(240, 0);
  black.insert(black.end(), {3, 1, 0, 0});
  Bytes conf = cat({{1, 0, 0, 0}, u32le(0), u32le(0), {0, 0, 0, 0}});
  Bytes chat = cat({{0}, text("Walker01"), Bytes(7, 0), {0}, text("Hello\x1e\x05 there\n")});
  Bytes start = cat({u32le(0x1000002), u32le(3), u16le(1025), text("Walker02"), Bytes(7, 0), {1}, text("Lunch?"), {0, 0}});
  Bytes proc = cat({u32le(3), Bytes(18, 0), {1, 1, 4}, text("Walker02"), Bytes(7, 0), text("Lunch?"), {0, 0}});
  put("game_state_records", "zone-entry",
      cat({{0}, itemMax, itemList, itemAttr, itemNum, gameRecord(200, tbl), gameRecord(221, list), gameRecord(65, black),
           gameRecord(180, conf), gameRecord(23, chat)}));
  put("game_state_records", "votes-and-room",
      cat({{0}, gameRecord(65, black), gameRecord(120, start), gameRecord(121, proc), gameRecord(150, {1}),
           gameRecord(224, {12, 0, 0, 0}), gameRecord(66, cat({Bytes(black.begin(), black.begin() + 20), {1, 0, 0, 0}}))}));
  Bytes longChat = chat;
  // With the 4-byte head this makes a length of exactly 256, the first that needs the extra bit in
  // the command word. The other long record has 260.
  longChat.resize(256 - 4, 'x');  // a whole sub-packet of text
  Bytes longBlack = black;
  longBlack.resize(256, 0);
  put("game_state_records", "whole-sub-packets", cat({{0}, gameRecord(65, longBlack), gameRecord(23, longChat)}));
  // The same two records as in the first seed, but with the mode byte 3, and a record with command
  // 29 behind them.
  put("game_state_records", "held-back", cat({{3}, gameRecord(65, black), gameRecord(23, chat), gameRecord(29, {1, 0})}));
}

// Schedule orders and battle records among the battle target's six characters (selector, Size2,
// the bytes after the header), frames (6), scenes (7), the playing actions' messages (8) and
// results unpacked alone (9, a u16 length).
Bytes battleRec(std::uint8_t selector, Bytes body) {
  while ((body.size() + 4) % 4) body.push_back(0);
  // The body has been filled to whole words, so the length is exact; unlike in ownRecord the size
  // comes from the data and cannot be chosen.
  return cat({{selector, static_cast<std::uint8_t>((body.size() + 4) / 4)}, body});
}
// The packed result: the first byte unread, then fields from their lowest bit, bytes from theirs.
struct BattleBits {
  // One byte is there from the start, because the reader skips it; the fields begin in the second.
  Bytes b{0};
  // Counts the bits written behind that first byte. It goes on from call to call, so fields follow
  // each other without filling and may start anywhere in a byte.
  unsigned pos = 0;
  // Appends the low n bits of v, lowest first. At a fresh start put(0, 2).put(1, 2) sets bit 2 of
  // the second byte, which becomes 0x04. Bits of v above n are dropped, so a value too large for
  // its field is silently reduced. It returns the object so that calls can be chained.
  BattleBits& put(std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i, ++pos) {
      // The position grows by one bit at a time, so adding a single byte when the end is reached
      // is always enough.
      if (1 + pos / 8 >= b.size()) b.push_back(0);
      b[1 + pos / 8] |= static_cast<std::uint8_t>(((v >> i) & 1u) << (pos % 8));
    }
    return *this;
  }
  // One target with `results` results of message `mes` (flagged blocks when asked).
  BattleBits& target(std::uint32_t uid, int results, unsigned mes, bool blocks) {
    // The count has 4 bits, so a target can have at most 15 results.
    put(uid, 32).put(results, 4);
    for (int r = 0; r < results; ++r) {
      // One result takes 80 bits and then two flags, each followed by a block of 33 bits when set:
      // 82 bits without the blocks and 148 with them. The values differ a little from field to
      // field, so a shift by one bit shows.
      put(0, 2).put(1, 2).put(5, 10).put(0, 4).put(3, 5).put(40 + r, 16).put(mes, 9).put(0x10, 32);
      put(blocks, 1);
      if (blocks) put(2, 6).put(1, 4).put(12, 14).put(6, 9);
      put(blocks, 1);
      if (blocks) put(3, 6).put(2, 4).put(7, 14).put(1, 9);
    }
    return *this;
  }
};
Bytes battleAction(std::uint32_t caster, unsigned cmd_no, std::uint32_t cmd_arg, std::uint32_t target, unsigned mes,
                   bool blocks) {
  BattleBits bits;
  // An action with one target: 78 bits of head, then the target. Without blocks that is 196 bits
  // or 26 bytes with the unread first one, which battleRec fills to 28 and counts as 8 words.
  bits.put(caster, 32).put(1, 6).put(0, 4).put(cmd_no, 4).put(cmd_arg, 32).target(target, 1, mes, blocks);
  return bits.b;
}
std::uint32_t id4(const char* s) {
  // Makes the four letters into a word, first letter lowest: "sp01" is 0x31307073. The letters
  // must be plain ASCII, as a char may be signed, and there must be four of them.
  return static_cast<std::uint32_t>(s[0]) | static_cast<std::uint32_t>(s[1]) << 8 |
         static_cast<std::uint32_t>(s[2]) << 16 | static_cast<std::uint32_t>(s[3]) << 24;
}

void battleRecordSeeds() {
  const std::uint32_t own = 1, foe = 0x01000002, ally = 3, door = 0x01000004;
  // Kind 2 has a 16-bit number in place of the four-letter id, and it stands behind the two
  // indices instead of in front of them. The one signature lets the seeds below mix the kinds.
  auto schedule = [](std::uint8_t sel, std::uint32_t cas, std::uint32_t tar, std::uint32_t id, unsigned ci,
                     unsigned ti) {
    if (sel == 2) return battleRec(2, cat({u32le(cas), u32le(tar), u16le(ci), u16le(ti), u16le(id), u16le(0)}));
    return battleRec(sel, cat({u32le(cas), u32le(tar), u32le(id), u16le(ci), u16le(ti)}));
  };
  // The two message kinds hold the same fields in a different order: the values 5 and 77 come
  // before the indices in kind 4 and after them in kind 5.
  auto message = [](std::uint8_t sel, std::uint32_t cas, std::uint32_t tar, unsigned ci, unsigned ti, unsigned mes,
                    std::uint8_t type) {
    if (sel == 4)
      return battleRec(4, cat({u32le(cas), u32le(tar), u32le(5), u32le(77), u16le(ci), u16le(ti), u16le(mes),
                               {type, 0}}));
    return battleRec(5, cat({u32le(cas), u32le(tar), u16le(ci), u16le(ti), u32le(5), u32le(77), u16le(mes),
                             {type, 0}}));
  };
  put("battle_records", "schedules",
      cat({schedule(0, foe, ally, id4("sp01"), 2, 3), schedule(1, foe, ally, id4("zs01"), 2, 3),
           schedule(2, foe, own, 301, 2, 1), Bytes{7, 0x18, 0x08, 0x40 | 0x1D}, schedule(0, foe, ally, id4("sp01"), 2, 3),
           schedule(1, ally, foe, id4("zs01"), 3, 2)}));
  put("battle_records", "attack-and-messages",
      cat({battleRec(3, battleAction(foe, 1, id4("atk0"), own, 1, true)), Bytes{8, 0, 0}, Bytes{8, 1, 0},
           Bytes{8, 2, 0}, Bytes{6}, Bytes{6}, Bytes{7, 0, 0x0A, 0x21}, Bytes{8, 0, 0}, Bytes{6}}));
  // The action numbers of the castings, an item and a skill, by the player, an ally and an enemy,
  // and two actions of a door. The last passes 5 as its argument, so the argument is not always
  // four letters.
  put("battle_records", "castings",
      cat({battleRec(3, battleAction(own, 8, id4("ca01"), foe, 9, false)),
           battleRec(3, battleAction(own, 8, id4("ci01"), foe, 0, false)),
           battleRec(3, battleAction(own, 10, id4("ca02"), foe, 0, false)),
           battleRec(3, battleAction(ally, 9, id4("it03"), foe, 0, false)),
           battleRec(3, battleAction(foe, 12, id4("sk01"), own, 0, false)),
           battleRec(3, battleAction(door, 1, id4("atk0"), own, 1, false)),
           battleRec(3, battleAction(door, 3, 5, own, 1, false))}));
  Bytes cut = battleRec(3, battleAction(foe, 2, id4("atk1"), own, 15, true));
  // The size is lowered by one word and the bytes are cut to match, so the record is framed
  // correctly. Its packed fields need 34 bytes and 32 are left: the last block ends beyond the
  // data.
  cut[1] = static_cast<std::uint8_t>(cut[1] - 1);
  cut.resize(cut.size() - 4);
  put("battle_records", "truncated", cut);
  put("battle_records", "battle-messages",
      cat({message(4, foe, own, 2, 1, 1, 0), message(5, foe, 0, 2, 0x60, 7, 0), message(4, foe, own, 2, 1, 9, 0),
           message(4, foe, own, 2, 1, 512, 0), message(5, own, ally, 1, 3, 30, 2), Bytes{6}, Bytes{6}}));
  BattleBits many;
  // The count of 40 is the target with ten results here plus the 39 empty ones of the loop; both
  // must change together. It all comes to 2998 bits, 376 bytes with the first.
  many.put(foe, 32).put(40, 6).put(0, 4).put(1, 4).put(id4("atk0"), 32).target(own, 10, 1, true);
  for (int i = 0; i < 39; ++i) many.target(0x01000100u + i, 0, 0, false);
  put("battle_records", "many-targets", cat({{9}, u16le(static_cast<unsigned>(many.b.size())), many.b}));
}

// System and talk records (zone_messages_fuzz.cpp): a settings byte, then items of a selector,
// Size2 and the bytes after the header, or a SYSMES, or an attendant's message number.
Bytes msgSysmes(std::uint16_t mesno, std::uint32_t cas, std::uint32_t tar, const std::string& s2) {
  // An 80-byte record written by position: the two unique numbers at 0 and 4, the message number
  // at 8, a value at 12 and the text at 28.
  Bytes b(80, 0);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put32(0, cas);
  put32(4, tar);
  b[8] = static_cast<std::uint8_t>(mesno);
  b[9] = static_cast<std::uint8_t>(mesno >> 8);
  put32(12, 5);
  // At most 24 bytes are copied, up to byte 52, so a text of that length fills its field without a
  // zero of its own; the record's bytes after it are 0.
  std::memcpy(b.data() + 28, s2.data(), s2.size() < 24 ? s2.size() : 24);
  return cat({{13}, b});
}

void zoneMessageSeeds() {
  const Bytes talkNum = cat({u32le(0x01000012), u16le(0x12), u16le(3), {2, 0, 0, 0}});
  // The same record with a name of exactly 16 characters behind it, which end with the record's 28
  // bytes. There is no zero after the name.
  const Bytes talkName = cat({talkNum, text("SixteenCharName!")});
  const Bytes work = cat({u32le(0x01000012), u32le(1), u32le(2), u32le(3), u32le(4), u16le(0x12), u16le(6), {1, 0, 0, 0}});
  // The message number has its top bit set and the string fills all of its 32 bytes, so the end of
  // the record is also the end of the string.
  const Bytes work2 = cat({u32le(0x01000012), u16le(0x12), u16le(0x8006), u16le(4), u16le(0), u32le(9),
                           text("A string of thirty-two bytes!!!!")});
  put("zone_messages", "talk",
      cat({{0}, ownRecord(5, 4, talkNum), ownRecord(6, 8, talkName), ownRecord(3, 8, work), ownRecord(2, 13, work2),
           ownRecord(1, 5, cat({{0, 0, 0}, text("hello there")})), ownRecord(0, 6, cat({u32le(0x11), u16le(0x11), {0, 0}, text("psst")}))}));
  // Besides the records this has two attendant messages, items of selector 14 with just a number,
  // one of them the largest 16-bit value. The first system message's text has the full 24
  // characters.
  put("zone_messages", "system-and-filters",
      cat({{0x06}, msgSysmes(1, 0x11, 0x01000012, "twenty-four characters!!"), msgSysmes(100, 0x11, 0x10, "x"),
           msgSysmes(90, 0x10, 0x10, ""), msgSysmes(300, 0x10, 0x10, ""), ownRecord(7, 4, cat({u32le(3), u32le(4), u16le(1)})),
           {14}, u16le(5), {14}, u16le(0xFFFF)}));
  put("zone_messages", "emotes-and-notices",
      cat({{0x80}, ownRecord(9, 5, cat({u32le(0x11), u32le(0), u16le(0x11), u16le(0), u16le(2), {0, 3}})),
           ownRecord(9, 5, cat({u32le(0x11), u32le(0x01000012), u16le(0x11), u16le(0x12), u16le(42), {1, 0}})),
           ownRecord(9, 5, cat({u32le(0x11), u32le(0), u16le(0x11), u16le(0), u16le(43), {2, 0}})),
           ownRecord(8, 3, cat({u32le(77), {9}})), ownRecord(4, 1, {}), ownRecord(10, 3, cat({u32le(0x12), u16le(0x12), u16le(1)})),
           ownRecord(11, 2, u32le(33)), ownRecord(12, 2, u32le(0x1FF))}));
  put("zone_messages", "held-and-pending", cat({{0x50}, ownRecord(5, 4, talkNum), msgSysmes(1, 0x10, 0x10, "")}));
}

// The event, weather, effect, dig and assist records (selector, Size2, the bytes after the
// header) and frames (selector 12, the event's doings, their argument).
Bytes evtRecord(std::uint8_t selector, std::uint8_t size2, Bytes body) {
  // As in ownRecord, the size byte decides and the body follows it: filled or cut to 4 * size2 - 4
  // bytes, so size 0 must not be passed.
  body.resize(4 * size2 - 4, 0);
  return cat({{selector, size2}, body});
}
Bytes evtFrame(std::uint8_t doings, std::uint8_t arg = 0) { return {12, doings, arg}; }

void eventRecordSeeds() {
  const Bytes guide = cat({u32le(0x01000010), u16le(0x10)});
  const Bytes start = cat({guide, u16le(5), u16le(0x123), u16le(0)});
  // The second start arrives while the first event is still running. The message numbers after it
  // are 1, then 0x8000 with just the top bit, then 0x7FFF with every bit but that.
  put("event_records", "start-message-release-end",
      cat({evtRecord(1, 4, start), evtRecord(1, 4, start), evtRecord(4, 3, cat({guide, u16le(1)})),
           evtRecord(4, 3, cat({guide, u16le(0x8000)})), evtRecord(4, 3, cat({guide, u16le(0x7FFF)})),
           evtRecord(5, 2, u32le(0x00012302)), evtRecord(5, 2, u32le(0)), evtFrame(2), evtFrame(1)}));
  // Four fields of 16 bytes. Three of them are full and have no zero at the end; the short one is
  // filled with eleven. With the 12 bytes in front they make up exactly the 76 bytes of 20 words.
  const Bytes strings = cat({text("ABCDEFGHIJKLMNOP"), text("short"), Bytes(11, 0), text("0123456789abcdef"),
                             text("QRSTUVWXYZ012345")});
  Bytes nums;
  // The numbers are the largest ones there are, 0xFFFFFFF0 to 0xFFFFFFF7; as signed numbers they
  // are -16 to -9, so printing them shows which way they are taken.
  for (std::uint32_t i = 0; i < 8; ++i) nums = cat({nums, u32le(0xFFFFFFF0u + i)});
  Bytes recipe;
  // The values run over the top of 16 bits on the way: the first sixteen are 0xFFF0 to 0xFFFF and
  // u16le turns the last six into 0 to 5. Small and very large numbers thus stand in one record.
  for (unsigned i = 0; i < 22; ++i) recipe = cat({recipe, u16le(0xFFF0 + i)});
  put("event_records", "strings-numbers-recipe-pass",
      cat({evtRecord(2, 20, cat({start, strings})), evtFrame(1), evtRecord(3, 12, cat({u32le(0x01000010), nums,
           u16le(0x10), u16le(6), u16le(1), u16le(0)})), evtRecord(7, 9, nums), evtRecord(0, 12, recipe),
           evtRecord(6, 9, cat({u32le(3), u32le(20), u32le(1), text("PASSWORD12345678"), {0xFF}}))}));
  put("event_records", "weather",
      cat({evtRecord(8, 3, cat({u32le(100), u16le(6), u16le(2)})), evtRecord(1, 4, start),
           evtRecord(8, 3, cat({u32le(200), u16le(25), u16le(0)})), evtFrame(0), evtFrame(1), evtFrame(0),
           evtRecord(8, 3, cat({u32le(7), u16le(19), u16le(0)})), evtFrame(0)}));
  const Bytes own = cat({u32le(0x401), u16le(0x123)});
  // The same effect is started twice. The first time plain frames follow until it is over; the
  // second time a frame with the added bit 8 breaks into it.
  put("event_records", "effect-completed-and-interrupted",
      cat({evtRecord(10, 4, cat({own, u16le(7), {0, 44}})), evtFrame(16), evtFrame(16), evtFrame(16), evtFrame(16),
           evtFrame(16), evtFrame(16), evtFrame(16), evtRecord(10, 4, cat({own, u16le(7), {5, 44}})), evtFrame(16),
           evtFrame(16), evtFrame(16), evtFrame(8 | 16), evtFrame(16), evtFrame(16)}));
  put("event_records", "dig-assist-cancel",
      cat({evtRecord(9, 3, cat({own, u16le(0)})), evtRecord(11, 4, cat({u32le(0x401), u32le(0x01000010), u16le(0x123)})),
           evtRecord(11, 4, cat({u32le(0x401), u32le(0x01000011), u16le(0x123)})), evtFrame(4, 5), evtFrame(4, 5)}));
}

// The zone peer's scenario actions of the zone session's messages, battle results, events,
// item-making, digging, assist and the delivery-box and auction answers, and their faults.
void zoneActionSeeds() {
  // Texts of exactly the length of their fields (16 letters, 32 letters) and numbers at the limits
  // (0x7FFF, 65535, -5), so the scenario's writer is tried at each boundary.
  put("zone_scenario", "messages",
      std::string("on LOGIN tell UniqueNo=0x1001 ActIndex=0x401 Str=\"Hello there\"\n"
                  "at 100 talk Attr=1 Str=\"hi\" noend=1\nat 150 tell Str=abcdef noend=1\n"
                  "at 200 talknumname UniqueNo=0x01000010 ActIndex=16 MesNum=3 sName=ABCDEFGHIJKLMNOP\n"
                  "at 300 talknumwork UniqueNo=0x01000010 ActIndex=16 MesNum=4 num=7,-1\n"
                  "at 400 talknumwork2 ActIndex=16 MesNum=0x8001 num=3 String=" + std::string(32, 's') + "\n"
                  "at 500 emote CasUniqueNo=0x1001 CasActIndex=0x401 MesNum=2 Mode=2 type=3\n"
                  "at 600 talknum MesNum=0x7FFF\nat 650 systemmes Number=65535\n"
                  "at 700 debugprint data=-5 port=9\nat 800 openpufmenu\nat 900 submapnum MapNum=7\n"
                  "at 950 logoutinfo Mode=0x1FF\n"));
  // The third battle line claims 63 targets and 15 results, the largest values that the 6-bit and
  // 4-bit counts can hold, and supplies one of each. The fourth is cut after 20 bytes.
  put("zone_scenario", "battle",
      std::string("at 100 schedule UniqueNoCas=2 UniqueNoTar=1 id=ca01 ActIndexCas=32 ActIndexTar=1024\n"
                  "at 150 mapschedule id=0x6873666C\nat 200 magicschedule fileNum=300\n"
                  "at 300 battle caster=2 cmd_no=1 target=1 result value=25 message=1\n"
                  "at 350 battle first=0xFF caster=2 cmd_no=8 cmd_arg=ca01 info=3 target=1 result value=3 "
                  "proc_value=9 proc_message=15 react=1 result miss=1 target=2\n"
                  "at 400 battle caster=2 trg_sum=63 target=1 result_sum=15 result value=1\n"
                  "at 450 battle caster=2 cmd_no=1 target=1 result value=25 message=1 truncate=20\n"
                  "at 500 battlemes UniqueNoCas=2 UniqueNoTar=1 ActIndexCas=32 ActIndexTar=1024 MessageNum=0xFFFF "
                  "data2=7\nat 600 battlemes2 UniqueNoCas=2 ActIndexCas=32 MessageNum=6 Type=-1\n"));
  // Lists filled to their last place, a message number with the top bit set and negative results.
  // The two lines at the end wait for the client's replies instead of a time.
  put("zone_scenario", "events",
      std::string("at 100 event UniqueNo=0x01000010 ActIndex=16 EventNum=1\nat 150 event EventNum=1\n"
                  "at 200 eventstr EventNum=2 String0=ABCDEFGHIJKLMNOP\nat 250 eventnum num=1,2,3,4,5,6,7,8\n"
                  "at 300 eventmes UniqueNo=0x01000010 ActIndex=16 Number=0x8001\n"
                  "at 400 ucoff Mode=0x00012302\nat 450 pendingnum num=-1\n"
                  "at 500 recipe productitem=1 itemnum=1,2 itemcount=3\n"
                  "at 600 friendpass leftNum=1 String=ABCDEFGHIJKLMNOP Type=-1\n"
                  "at 700 weather WeatherNumber=20\nat 800 effect UniqueNo=1 ActIndex=1024 effectnum=1 type=3\n"
                  "at 900 dig TarUniqueNo=1 TarActIndex=1024\nat 950 assist UniqueNo=1 AssistNo=2 ActIndex=1024\n"
                  "at 1000 pbx Command=2 Result=-6\nat 1100 auc Command=2 Result=-1 Param=000102030405060708090a0b\n"
                  "on EVENTEND ucoff Mode=1\non EFFECTEND systemmes Number=5\n"));
  // The item-making effect's end and a status effect's cancel, whole and short.
  put("zone_peer_requests", "effects",
      cat({peerRequest(17, u32le(1)), peerRequest(18, cat({{5, 0, 0, 0}})), peerRequest(17, {}), peerRequest(18, {})}));
}

// A record for the motd_fragments target: Size2 and the bytes after the header, padded to
// whole words.
Bytes motdSized(Bytes body) {
  while ((body.size() + 4) % 4) body.push_back(0);
  return cat({{static_cast<std::uint8_t>((body.size() + 4) / 4)}, body});
}
Bytes fragmentsRecord(std::uint8_t command, std::uint8_t no, std::uint8_t total, std::int32_t offset,
                      const std::string& t, std::int32_t size = -1) {
  // Without an explicit size the fragment tells the truth about its text; a size of 0 or more
  // replaces it, to announce a total or to lie about the length.
  const std::int32_t n = size < 0 ? static_cast<std::int32_t>(t.size()) : size;
  return cat({{1}, motdSized(cat({{command, 0, no, total}, u32le(0x736D4A50), u32le(0x5E000001),
                                  u32le(static_cast<std::uint32_t>(offset)), u32le(static_cast<std::uint32_t>(n)),
                                  text(t)}))});
}

void motdSeeds() {
  // The first record announces 18 bytes in total, and the parts have 6, 7 and 5 with offsets 0, 6
  // and 13, so they meet without a gap. Changing a text means changing the offsets after it and
  // the total.
  put("motd_fragments", "in-order",
      cat({{0, 1}, fragmentsRecord(2, 0, 3, 0, "", 18), fragmentsRecord(4, 1, 3, 0, "Hello "),
           fragmentsRecord(4, 2, 3, 6, "there,\n"), fragmentsRecord(4, 3, 3, 13, "world"), {2, 1}}));
  // Part 3 arrives before part 2, and part 2 claims 200 bytes where it has 4, in a message
  // announced as 30.
  put("motd_fragments", "out-of-order-and-short",
      cat({{0, 2}, fragmentsRecord(2, 0, 3, 0, "", 30), fragmentsRecord(4, 1, 3, 0, "Hello "),
           fragmentsRecord(4, 3, 3, 13, "late"), fragmentsRecord(4, 2, 3, 6, "abcd", 200)}));
  put("motd_fragments", "stalls", cat({{0, 0}, {2, 120}, {2, 120}, {2, 120}, {2, 120}, {0, 2}}));
  put("motd_fragments", "gm-tells",
      cat({{3}, text("GM_Kai"), {0}, text("\"Are you there?\" yes no"), {0}, {4, 0}, {4, 0x12},
           {3}, text("GM_B"), {0}, text("Q a b"), {0}, {3}, text("GM_C"), {0}, text(" dropped"), {0}, {4, 0},
           {4, 1}, {4, 0}, {6}, text("\"q\x82 b\" \t c \x82"), {0}}));
  put("motd_fragments", "post-and-auction",
      cat({{5, 0}, motdSized(cat({{10, 0, 0, 0}, u32le(1), {0xFA}, Bytes(43, 0)})), {5, 1},
           motdSized(cat({{2, 0, 0xFF, 0}, Bytes(52, 0)})), {5, 0},
           motdSized(cat({{15, 0, 0, 0}, u32le(1), {1}, Bytes(43, 0)}))}));
}

// Layout and help records: the language, the layout's length and bytes, the help texts.
Bytes menuLayoutSeed(int lang, const datapack::MenuLayout& layout, const datapack::MenuHelp& help) {
  Bytes l, h;
  std::string error;
  // The help is written only if the layout succeeded, since the second call is skipped after a
  // failure, and the error text is that of the first problem. The seed is still returned, with
  // whatever was built.
  if (!datapack::writeMenuLayout(layout, &l, &error) || !datapack::writeMenuHelp(help, &h, &error)) {
    std::fprintf(stderr, "fuzz_seeds: menu layout: %s\n", error.c_str());
    g_ok = false;
  }
  // The first 16 bytes of the help file are left out, as the target takes the records alone; a
  // file shorter than that is passed whole. The layout has its length in front because the help
  // follows directly.
  return cat({{static_cast<std::uint8_t>(lang)}, u16le(static_cast<unsigned>(l.size())), l,
              Bytes(h.begin() + (h.size() < 16 ? 0 : 16), h.end())});
}

void menuLayoutSeeds() {
  datapack::MenuLayout l;
  l.id = datapack::menuId("menu", "comyn");
  l.frame.x = 100, l.frame.y = 120, l.frame.w = 200, l.frame.h = 80, l.frame.cursolX = -12;
  l.frame.shapes = {{0, 1, datapack::menuId("menu", "frames")}, {6, 2, datapack::menuId("menu", "key1top")}};
  l.frame.title = "Confirm";
  l.frame.pad = 6;
  datapack::MenuButton yes;
  // Buttons refer to each other by numbers that start at 1: from the first, right leads to 2 and
  // left stays at 1.
  yes.x = 20, yes.y = 40, yes.w = 60, yes.h = 16, yes.jpRight = 2, yes.jpLeft = 1;
  yes.command = "yes";
  yes.help = "Accept.";
  // A copy of the first button, so it keeps the size, the row and the help text; only the place,
  // the command and the shapes are changed below.
  datapack::MenuButton no = yes;
  no.x = 120, no.jpRight = 2, no.jpLeft = 1;
  no.command.clear();
  no.shapes = {{1, 3, datapack::menuId("menu", "frames")}};
  l.buttons = {yes, no};
  datapack::MenuHelp h;
  // The help is matched to the layout by this id, so both must be the same.
  h.id = l.id;
  h.frame = {"kakunin", "", "Confirm", "Choose."};
  h.buttons = {{"hai", "", "Yes", ""}, {"iie", "x", "", ""}};
  put("menu_layout", "two-buttons-english", menuLayoutSeed(2, l, h));
  put("menu_layout", "two-buttons-japanese", menuLayoutSeed(1, l, h));
  datapack::MenuLayout bare;
  bare.id = datapack::menuId("menu", "ok");
  datapack::MenuHelp none;
  none.id = bare.id;
  put("menu_layout", "frame-only", menuLayoutSeed(2, bare, none));
}

// The menus' paged records: record size, icon offset (0xFFFF none), then the record as the
// datapack writer stores it (an icon block that fits, one whose count runs one past the record).
void menuRecordSeeds() {
  auto record = [](std::uint16_t size, std::uint16_t iconOfs, const Bytes& stored) {
    return cat({u16le(size), u16le(iconOfs), stored});
  };
  const Bytes body = text("effect 12");
  put("menu_records", "plain-1024", record(1024, 0xFFFF, datapack::writeMenuRecords({{body, {}}}, 1024)));
  const Bytes icon = datapack::iconMtxData(datapack::iconTexture("icon/a", 8, 8, 0x80402010u));
  put("menu_records", "icon-at-512", record(3072, 512, datapack::writeMenuRecords({{body, icon}}, 3072, 512)));
  // A good record first, without an icon but with its place reserved at 64; the next lines
  // overwrite the count there.
  Bytes past = datapack::writeMenuRecords({{body, {}}}, 600, 64);
  // The count word takes 4 bytes at 64, so 533 bytes of icon would end at 601, one past the
  // record's 600. One less would just fit.
  const Bytes count = u32le(600 - 64 - 3);
  std::copy(count.begin(), count.end(), past.begin() + 64);
  put("menu_records", "icon-count-past", record(600, 64, past));
  put("menu_records", "short", record(5, 1, {1, 2, 3}));
}

// The status-effect records: the effect file's size, the effect number, then one 3,072-byte
// record as stored (an effect inside the file with an icon, one just past the file's end with
// texts that fill their fields, an icon count past the record, a short input).
void menuEffectRecordSeeds() {
  auto effect = [](std::uint32_t fileSize, std::uint16_t no, const Bytes& stored) {
    return cat({u32le(fileSize), u16le(no), stored});
  };
  auto body = [](const std::string& name, const std::string& help) {
    // The effect's text part is 512 bytes, with the name at 2 and the help text at 66. The icon
    // begins behind it, which is the offset given to the writer.
    Bytes b(512, 0);
    std::copy(name.begin(), name.end(), b.begin() + 2);
    std::copy(help.begin(), help.end(), b.begin() + 66);
    return b;
  };
  const Bytes icon = datapack::iconMtxData(datapack::iconTexture("icon/b", 16, 16, 0x80805030u));
  // Record 40 ends at 41 * 3072 and the file has 42 records, so it lies inside. The next seed asks
  // for record 41 of a file with 41, the first that does not exist.
  put("menu_effect_records", "inside-with-icon",
      effect(42 * 3072, 40, datapack::writeMenuRecords({{body("Guarded", "Your defence is raised."), icon}}, 3072, 512)));
  put("menu_effect_records", "outside-the-file",
      effect(41 * 3072, 41, datapack::writeMenuRecords({{body(std::string(32, 'x'), std::string(128, 'y')), {}}}, 3072, 512)));
  Bytes past = datapack::writeMenuRecords({{body("A", "B"), {}}}, 3072, 512);
  // As in the menu records, but for the larger ones: 512 + 4 + 2557 is 3073, one byte more than a
  // record has.
  const Bytes count = u32le(3072 - 512 - 3);
  std::copy(count.begin(), count.end(), past.begin() + 512);
  put("menu_effect_records", "icon-count-past", effect(0xFFFFFFFFu, 13, past));
  put("menu_effect_records", "short", effect(100, 0, {1, 2}));
}

// Texts for the line breaker: mode byte (language, indent), wrapping width, the text.
void kvLineSeeds() {
  const std::string w30(30, 'W');
  // The first byte holds the language and the indent, the second the width, 0x28 or 40. The long
  // word and the short one after it fit together, and the hyphenated word behind them has to go to
  // the next line.
  put("kv_lines", "english-word-wrap", std::string("\x02\x28") + std::string(24, 'W') + " ABC def-ghi\nnext line");
  put("kv_lines", "english-long-run", std::string("\x02\x10") + w30 + w30);
  std::string kanji;
  for (int i = 0; i < 27; ++i) kanji += "\x88\x9F";
  // Twenty-seven double-byte characters are followed by two full stops, which may not begin a
  // line, and then by the same run again.
  put("kv_lines", "japanese-full-stop", std::string("\x05\x30") + kanji + "\x81\x42\x81\x42" + kanji);
  put("kv_lines", "colours-and-icons", std::string("\x01\x40\x1E\x05") + w30 + "\x1E\x01\x7F\x02\x1F\xC8\xEF\x1F\xEF\x29" + w30);
  // The literal is split because a hexadecimal escape takes every hex digit that follows it: in
  // one piece, the letter A would become part of the \x01.
  put("kv_lines", "no-glyph-bytes", std::string("\x03\x01" "A\xA0\xF0\x81"));
}

// Texts for the windows' common drawers and the help line: mode byte (colour, autopos, three
// lines, vulgar filter, help level, English), width, the text.
void roTextSeeds() {
  put("ro_texts", "label-colon-value", std::string("\x01\x50") + "Level: 75 White Mage");
  put("ro_texts", "long-name-tinted", std::string("\x06\x40") + "Abcdefghijklmnopqrstuvwxyz-Abcdefghij'kl@mnopq rstu");
  put("ro_texts", "too-long-for-split", std::string("\x01\x80") + std::string(90, 'x'));
  std::string kanji;
  for (int i = 0; i < 30; ++i) kanji += "\x88\x9F";
  put("ro_texts", "japanese-scrolling", std::string("\x19\x30") + kanji + "\x81\x42");
  put("ro_texts", "icons-and-high-bytes", std::string("\x31\x10") + "\xEF\x1F\xEF\x29\x8C\x93\xA0\x7F\xFF");
}

// Chat-log records as the message store writes them: the header's num is what the text (its
// colour pair first) cuts to as a first display line.
int g_seedLang = 1;
// Builds one stored log line. The header needs to know how many codes of the text go on the first
// display line, so the real line breaker is run on it first. The language it uses is g_seedLang,
// which the caller sets beforehand.
std::string chatRecord(u8 kind, s32 lineno, const std::string& line, char indent = 0, unsigned char colour = 0x01) {
  const std::string withPair = std::string("\x1E") + static_cast<char>(colour) + line;
  KvTextHooks kv;
  // The hook captures nothing and reads the global, because the hook is a plain callback with no
  // argument to pass the language in.
  kv.language = [] { return g_seedLang; };
  KvSetTextHooks(kv);
  // The breaker keeps the current colour in a global, so it is reset to make each record
  // independent of the one built before.
  lg_currentcolor = 0;
  std::vector<short> work(kKvLineEntries);
  const char* p = withPair.c_str();
  const int codes = SetOneLineKvdata(work.data(), &p, indent, nullptr);
  // Takes the hook out again, so code that runs after this one sees the text system as it was at
  // the start.
  KvSetTextHooks({});
  DU_LOGDATAHEDDER h;
  h.msghdr = {kind, 0, 0};
  h.color = static_cast<s32>(0x60808080u);
  h.strageLineno = lineno;
  h.drawLineno = lineno;
  // Kept between 1 and the most codes a line can have, so an empty text still counts one.
  h.num = static_cast<u16>(codes < 1 ? 1 : codes > CDuMsgZurData::kLineCodes ? CDuMsgZurData::kLineCodes : codes);
  h.isTalk = 1;
  h.filterType = CDuMsgZurData::isMsgChat(kind) ? 1 : 0;
  std::vector<char> out(CDuMsgZurData::kRecordHeader + 3 + line.size());
  encodeLogDataHedder(out.data(), static_cast<int>(out.size()), h, indent, colour, line.data(), static_cast<int>(line.size()));
  // The buffer is turned into a string up to its first zero, so the bytes that were not used fall
  // away, and a record cannot contain a zero.
  return out.data();
}

// A page file: 50 little-endian offsets (-1 for an empty slot), then the string area.
Bytes logPage(const std::vector<std::string>& lines, const std::vector<int>& slots) {
  Bytes index, area;
  std::vector<int> off(50, -1);
  for (std::size_t i = 0; i < lines.size() && i < slots.size(); ++i) {
    // Offsets count from the start of the text area, not of the file. The lines "first", "" and
    // "third" in slots 0, 7 and 49 get 0, 6 and 7, since every line is followed by a zero. Slots
    // must be below 50.
    off[static_cast<std::size_t>(slots[i])] = static_cast<int>(area.size());
    area.insert(area.end(), lines[i].begin(), lines[i].end());
    area.push_back(0);
  }
  for (int o : off) {
    // An empty slot's -1 is masked to 0xFFFF, so the index always takes 50 times two bytes, 100 in
    // all.
    const Bytes b = u16le(static_cast<unsigned>(o) & 0xFFFF);
    index.insert(index.end(), b.begin(), b.end());
  }
  return cat({index, area});
}

// The character's settings file: the version, then 118 words.
Bytes settingsFile(std::uint32_t version, const std::vector<std::uint32_t>& values) {
  Bytes b = u32le(version);
  for (std::uint32_t v : values) b = cat({b, u32le(v)});
  return b;
}

void settingsSeeds() {
  // All 118 words are there, which with the version in front gives the 476 bytes in the seed's
  // name. The shorter files below leave words out at the end.
  std::vector<std::uint32_t> full(118, 0);
  full[4] = 40;           // the effect volume
  full[11] = 99;          // the log window's fewest lines, out of range
  full[19] = 0xFFFFFFFE;  // the first text colour, any word
  put("cnf_dat", "full-476", settingsFile(5, full));
  put("cnf_dat", "version-only", settingsFile(5, {}));
  put("cnf_dat", "version-4", settingsFile(4, {1, 2, 3}));
  put("cnf_dat", "eight-bytes", settingsFile(5, {9}));
  put("cnf_dat", "three-bytes", Bytes{5, 0, 0});
  put("cnf_dat", "longer-than-the-buffer", cat({u32le(5), Bytes(2200, 0xFF)}));
  // The configuration packet: command 180, Size2 words, the block at 4, the GM level at 16.
  auto config = [](std::uint8_t size2, std::uint32_t filter, std::uint8_t level, std::size_t keep) {
    Bytes b(20, 0);
    b[0] = 180;
    // The length in words stands above bit 0, which belongs to the command, so the size is shifted
    // by one and not by nine as in the 16-bit form.
    b[1] = static_cast<std::uint8_t>(size2 << 1);
    b[5] = static_cast<std::uint8_t>(level << 3 | 0x81);
    const Bytes f = u32le(filter);
    std::copy(f.begin(), f.end(), b.begin() + 8);
    b[16] = 2;
    // The record is cut after it has been filled in, so the size it claims and the bytes it has
    // can differ. The seed "claims-more" says 40 words and keeps 12 bytes, losing the level at 16.
    b.resize(keep);
    return b;
  };
  put("config_packet", "full", config(5, 0x1234, 2, 20));
  put("config_packet", "short-record", config(2, 0x9999, 1, 20));
  put("config_packet", "claims-more", config(40, 0xABCDEF, 3, 12));
  put("config_packet", "header-only", Bytes{180, 2});
}

void chatLogSeeds() {
  auto input = [](int lang, u32 target, u32 append, const std::vector<std::string>& records) {
    std::string body;
    // The records are divided by line feeds, which a record itself therefore must not contain; an
    // empty record becomes an empty line.
    for (const std::string& r : records) body += r + "\n";
    return cat({{static_cast<u8>(lang)}, u32le(target), u32le(append), text(body)});
  };
  const u8 kinds[] = {1, 5, 6, 4, 2, 121, 9, 13};  // say, party, linkshell, tell, shout, system
  std::vector<std::string> say, mixed, english, damaged, overPage;
  // Must be set before the records are made and not only before the input is: chatRecord breaks
  // the text in this language, and the first byte of the input tells the target the same one.
  g_seedLang = 1;
  for (int i = 0; i < 12; ++i) say.push_back(chatRecord(1, i, "line " + std::to_string(i)));
  for (int i = 0; i < 45; ++i) mixed.push_back(chatRecord(kinds[i % 8], 100 + i, "Name : message " + std::to_string(i)));
  // Fifty-five lines where a page file has 50 slots, so the log goes over into a second page.
  for (int i = 0; i < 55; ++i) overPage.push_back(chatRecord(kinds[i % 3], i, "over " + std::to_string(i)));
  put("chat_records", "say-lines", input(1, 5, 100, say));
  put("chat_records", "mixed-channels", input(1, 120, 200, mixed));
  put("chat_records", "over-a-page", input(1, 52, 60, overPage));
  g_seedLang = 2;
  const std::string longText = "Someone : a rather long line of chat that a log window cuts into more than one display line "
                               "and then some more words so that it runs on";
  for (int i = 0; i < 8; ++i)
    english.push_back(chatRecord(kinds[i % 5], 10 + i, longText, static_cast<char>(i & 1), i % 2 ? 0x05 : 0x01));
  put("chat_records", "english-long-lines", input(2, 13, 30, english));
  g_seedLang = 1;
  // Of ten records, 0, 3, 6 and 9 are whole, 1, 4 and 7 have a byte of the header replaced, and 2,
  // 5 and 8 are cut inside it. After 0, 4 and 8 comes an empty one. Good records behind damaged
  // ones show whether the reader recovers.
  for (int i = 0; i < 10; ++i) {
    std::string r = chatRecord(1, i, "damaged " + std::to_string(i));
    if (i % 3 == 1) r[40] = 'X';                       // num's comma gone
    if (i % 3 == 2) r = r.substr(0, 30);               // shorter than the header
    damaged.push_back(r);
    if (i % 4 == 0) damaged.push_back("");
  }
  put("chat_records", "damaged-records", input(1, 4, 20, damaged));

  put("log_pages", "three-lines", logPage({"line 0", "line 1", "line 2"}, {0, 1, 2}));
  std::vector<std::string> full;
  std::vector<int> slots;
  g_seedLang = 1;
  for (int i = 0; i < 50; ++i) {
    full.push_back(chatRecord(kinds[i % 8], i, "page line " + std::to_string(i)));
    slots.push_back(i);
  }
  put("log_pages", "full-page-of-records", logPage(full, slots));
  put("log_pages", "slots-with-gaps", logPage({"first", "", "third"}, {0, 7, 49}));
  put("log_pages", "only-the-index", logPage({}, {}));
  Bytes unterminated = logPage({"a", "bb", "last"}, {0, 1, 2});
  // Takes off the zero at the very end of the file, so the last line runs up to the end of the
  // data.
  unterminated.pop_back();
  put("log_pages", "last-line-unterminated", unterminated);
}

// Event texts for the event control's pager: the header kind bit, the frames a step lasts, and
// texts between zero bytes with the page codes.
void eventPageSeeds() {
  using namespace std::string_literals;
  // Seven lines, each with its line feed, more than a page shows at once, so the text has to be
  // continued on its own before the page code is reached.
  std::string lines;
  for (int i = 0; i < 7; ++i) lines += "line " + std::to_string(i) + "\n";
  // The s suffix keeps the zero in the two leading bytes and between the texts. The literals are
  // broken after \x7F because the digit behind it would otherwise be taken into the escape.
  put("event_pages", "seven-then-one", "\x00\x01"s + "A\x7F" "7B" + "\0"s + "second text\x7F" "4\x03tail");
  put("event_pages", "four-lines-cut", "\x01\x3C"s + lines + "\x7F" "1rest\x7F" "2after");
  put("event_pages", "codes-at-end", "\x00\x03"s + "x\x7F" "5\x02y\x7F" "3\x07z\x7F" "6");
  put("event_pages", "colours", "\x00\x01"s + "\x1E\x02red \x1F\x05kind\x7F" "1" + "\0"s + "\x7F");
}

// User files: the block length (2 bytes), then the file; the item containers' version word.
// Backup archives: the room past the archive (2 bytes), the name buffer's size, the archive.
void userFileSeeds() {
  auto withLength = [](int length, const Bytes& file) {
    Bytes out = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8)};
    out.insert(out.end(), file.begin(), file.end());
    return out;
  };
  constexpr std::uint32_t kVersion = 0x237C0208;
  Bytes names(128, 0);
  for (int i = 0; i < 8; ++i) std::memcpy(names.data() + 16 * i, "Partner", 7);
  // Nine bytes apart and otherwise 0, so the table is mostly zeros with single values in between,
  // a different pattern from the names.
  Bytes table(300, 0);
  for (std::size_t i = 0; i < table.size(); i += 9) table[i] = static_cast<std::uint8_t>(i);
  put("user_files", "names", withLength(128, datapack::userFile(kVersion, names)));
  put("user_files", "zero-rich-table", withLength(300, datapack::userFile(kVersion, table, 0xFFFFFFFFu)));
  put("user_files", "empty-body", withLength(0, datapack::userFile(kVersion, {})));
  Bytes altered = datapack::userFile(kVersion, table);
  // The file's head is 24 bytes, so this changes one bit of byte 40 of the body after the file was
  // finished. Whatever was computed over the body no longer agrees with it.
  altered[24 + 40] ^= 0x10;
  put("user_files", "one-byte-altered", withLength(300, altered));
  put("user_files", "other-version", withLength(128, datapack::userFile(7, names)));
  Bytes cut = datapack::userFile(kVersion, names);
  // Keeps the head and 100 of the 128 body bytes, while the input still asks for 128.
  cut.resize(24 + 100);
  put("user_files", "body-cut", withLength(128, cut));

  // The room behind the archive and the name buffer's size belong to the target's call and not to
  // the file. The same archive is used with plenty of both and with none and a buffer of 4, too
  // short for its names.
  auto withRoom = [](int room, int namemax, const Bytes& archive) {
    Bytes out = {static_cast<std::uint8_t>(room), static_cast<std::uint8_t>(room >> 8), static_cast<std::uint8_t>(namemax)};
    out.insert(out.end(), archive.begin(), archive.end());
    return out;
  };
  const Bytes two = datapack::backupArchive({{"acq.dat", names, 0x6000, 0x3A21}, {"is.dat", table, 0x6000, 0x3A21}});
  put("ro_zip", "two-entries", withRoom(4000, 128, two));
  put("ro_zip", "two-entries-short-names", withRoom(0, 4, two));
  put("ro_zip", "empty-archive", withRoom(4000, 16, datapack::backupArchive({})));
  put("ro_zip", "one-long-name", withRoom(4000, 200, datapack::backupArchive({{std::string(127, 'n'), {1, 0, 0, 2}}})));
  Bytes entriesOnly = two;
  entriesOnly.resize(entriesOnly.size() - 22 - 2 * 46 - 8 - 7);
  put("ro_zip", "entries-without-directory", withRoom(4000, 64, entriesOnly));
  Bytes cutArchive = two;
  // The first 100 bytes hold the start of the archive only, without the directory at its end.
  cutArchive.resize(100);
  put("ro_zip", "cut-in-the-second-entry", withRoom(3000, 32, cutArchive));
}

// The completion dictionary: a flags byte (bit 0 English, bit 1 a Japanese client, bit 2
// items held) and a dictionary file: the sample's, and a small one with a phrase, a type-1
// category and a third-language header.
void dictionarySeeds() {
  std::string error;
  const Bytes sample = mkdata::sampleDictionary(&error);
  datapack::DictionaryCategory words{{2, 2, 1, 0}, "Words", "Words", {}, {}, {}};
  // Words with common beginnings (Hello and Help, Good and Goodbye), so that completing a few
  // letters has more than one answer.
  for (const char* w : {"Hello", "Help", "Good", "Goodbye", "Warrior"}) words.words.push_back({w, {}, {}});
  // A phrase with a place to be filled from category 2, 2, 1, which is the very category it stands
  // in.
  words.words.push_back({"Go to " + datapack::placeholder(2, 2, 1) + "!", {}, {}});
  datapack::DictionaryCategory kana{{2, 1, 2, 0}, "\x8C\xEA", "\x82\xB1", {}, {}, {}};
  kana.words.push_back({"\x90\xED\x8E\x6D", std::string("\x82\xB9\x82\xF1\x82\xB5"), {}});
  kana.words.push_back({"PT", std::string("PT"), {}});
  const datapack::DictionaryCategory everyLanguage{{1, 1, 3, 0}, "/", "/", {{"/wave", std::string("/wave"), {}}}, {}, {}};
  const datapack::DictionaryCategory third{{1, 0, 4, 0}, "Misc", "Misc", {}, {}, {}};
  // The same error string serves the sample and this file, and one test below covers both. If it
  // is set, none of the dictionary, phrase or text entry seeds is written, as they all build on
  // these data.
  const Bytes small = datapack::writeDictionary({words, kana, everyLanguage, third}, &error);
  if (!error.empty()) {
    std::fprintf(stderr, "fuzz_seeds: dictionary: %s\n", error.c_str());
    g_ok = false;
    return;
  }
  put("completion_dictionary", "sample-japanese", cat({{0}, sample}));
  put("completion_dictionary", "sample-english-items", cat({{5}, sample}));
  put("completion_dictionary", "small-english-japanese-client", cat({{3}, small}));
  put("completion_dictionary", "small-japanese-items", cat({{4}, small}));

  // Stored lines over the sample dictionary: flags (bit 0 English, bit 1 marks), then the text.
  const std::string phrase = datapack::indexedWord({2, 1, 1, 5}) + datapack::indexedWord({2, 1, 3, 1}) +
                             datapack::indexedWord({2, 1, 2, 2});
  // Pairs of flags and text. The last one's flags are 0, which has to be written with a length,
  // since a literal of a single zero would be an empty string. Its words name an entry that does
  // not exist and one that breaks off.
  const std::string lines[][2] = {
      {"\x01", "/say " + datapack::indexedWord({2, 1, 2, 1}) + " hi \x82\xA0"},
      {"\x02", phrase + " and " + datapack::indexedWord({2, 2, 1, 1})},
      {"\x03", std::string("a\xFD\x06\x01\x01\x01\x03x\x01y\xFD") + datapack::indexedWord({1, 2, 4, 2})},
      {std::string(1, '\0'), "ab" + datapack::indexedWord({2, 2, 9, 1}) + "cd\xFD\x02\x02"},
  };
  const char* names[] = {"say-word-english", "phrase-fillers-japanese-marks", "inline-element-marks", "broken-words"};
  // The names stand in an array of their own in the same order, so a line added above needs a name
  // and a higher limit here.
  for (int i = 0; i < 4; ++i) put("phrase_convert", names[i], lines[i][0] + lines[i][1]);

  // Typed text through the engine: flags (bit 0 non-Japanese entry, bit 1 the driver's thread),
  // then operation and argument pairs (text_entry_fuzz.cpp): 0 a character, 2 a key by its index
  // (1 Tab, 2 Enter, 3 Escape, 7 Left, 10 Down, 0 Backspace, 11 Delete), 3 a display string, 4 a
  // mode, 5 a decided line of the next bytes, 6 a finalize or a candidate event, 7 a candidate
  // list and a copy, 8 the current word, 9 the chat line's openers and the language switch.
  auto typed = [](const std::string& text) {
    std::string out;
    // Operation 0 is a zero byte, so the string is built with an explicit length. "hi" becomes 00
    // 68 00 69.
    for (char c : text) out += std::string("\x00", 1) + c;
    return out;
  };
  // Both values go into single bytes, so arguments above 255 are cut. That matters for the stored
  // line, whose length is passed this way and must be the number of bytes that follow.
  auto op = [](int o, int a) { return std::string{static_cast<char>(o), static_cast<char>(a)}; };
  const std::string stored = "hi " + datapack::indexedWord({2, 2, 2, 1}) + datapack::indexedWord({2, 1, 1, 5}) +
                             datapack::indexedWord({2, 1, 3, 1}) + datapack::indexedWord({2, 1, 2, 2}) + " \x82\xA0";
  const std::string entries[][2] = {
      {"english-complete-decide", "\x01" + typed("hi W") + op(2, 1) + op(3, 100) + op(2, 1) + op(8, 20) + op(2, 2) +
                                      op(3, 100) + op(7, 200) + op(2, 2)},
      {"japanese-categories", std::string(1, '\0') + op(2, 1) + op(2, 10) + op(2, 2) + op(7, 0) + op(2, 2) + op(3, 30) +
                                  typed("ab") + op(2, 7) + op(3, 107) + op(2, 0) + op(6, 1) + op(3, 5)},
      {"thread-stored-line-edited", "\x03" + op(4, 82) + op(5, static_cast<int>(stored.size())) + stored + op(3, 60) +
                                        op(2, 7) + op(2, 0) + op(2, 0) + op(2, 11) + op(3, 60) + op(9, 2) + op(3, 60)},
      {"japanese-chat-line", std::string(1, '\0') + op(9, 0) + typed("/w") + op(2, 1) + op(2, 1) + typed("a") +
                                 op(6, 12) + op(2, 3) + op(2, 2) + op(2, 2) + op(9, 1)},
  };
  for (const auto& e : entries) put("text_entry", e[0], e[1]);
}

// The help desk's questionnaires: a u32 seed (bit 24: the English column), then the file: the
// sample's in both languages, a small one with every kind of line in lone carriage returns, the
// framing cases, and the binary form's header.
void questionnaireSeeds() {
  const Bytes sample = mkdata::sampleQuestionnaire();
  put("questionnaire", "sample-japanese", cat({u32le(1), sample}));
  put("questionnaire", "sample-english", cat({u32le(0x01000007), sample}));
  datapack::Questionnaire q;
  q.id = 9;
  datapack::QnrNode start;
  // A questionnaire with one node to start, one with a question and links in every direction,
  // small enough to read and still using quotes, tabs, conditions and sub-slots.
  start.label = "start";
  start.header = {"ja \"q\"\t", "en"};
  start.evals = {{"GAME.INFIELD", true}, {"GMREPORT.*", true}, {"GMREPORT.GMCALL", false}};
  datapack::QnrSlot a;
  a.id = 1;
  a.texts = {"a"};
  a.disp = datapack::QnrCondition{"GAME.INFIELD", "S:eq", "on"};
  a.go = datapack::QnrCondition{"GAME.GMTIME", "I:ge", "1"};
  datapack::QnrSlot b;
  b.id = 2;
  b.texts = {"b", "B"};
  b.joined = true;
  start.slots = {a, b};
  datapack::QnrNode ask;
  ask.id = 1;
  ask.question = true;
  datapack::QnrSlot typed;
  typed.id = 3;
  typed.texts = {"name"};
  typed.type = "TEXT:SHOW";
  typed.value = "GMREPORT.DETAIL";
  typed.subSlots = {{2, false, "other"}, {3, true, "more"}};
  ask.slots = {typed};
  // The nodes are copied into the file here, so they must be complete; the links after them use
  // their ids, 0 and 1.
  q.nodes = {start, ask};
  q.links = {{1, "UP", 1, 0, 1}, {2, "HIDE", 2, 0, 1, true}, {3, "UP", 0, 1, 0}};
  put("questionnaire", "small-cr", cat({u32le(3), datapack::writeQuestionnaire(q, datapack::QnrLineEnd::cr)}));
  // Faulty framing in one text: an end without a beginning, a node number used twice, a node
  // closed by the end of a link, an unknown kind of block, links with too few numbers, and a
  // second data set that is never closed.
  const std::string framing =
      "text\nDEF DATASET 2\nEND NODE\nDEF SELECTNODE 5\nEND LINK\nEND NODE\nDEF SELECTNODE 5\nLABEL x\nEND NODE\n"
      "DEF LINK 0\nUP 0 0 5\nEND LINK\nDEF THING 1\nEND THING\nDEF LINK 4\nUP S1@5 0\nEND LINK\nEND DATASET\n"
      "DEF DATASET 3\n";
  put("questionnaire", "framing", cat({u32le(5), Bytes(framing.begin(), framing.end())}));
  Bytes bin(48, 0);
  std::memcpy(bin.data(), "#FDtBIN1", 8);
  // The binary form is recognised by its first eight bytes; the rest of the 48-byte head is 0 but
  // for this byte, and the hundred letters behind it are no valid contents.
  bin[16] = 7;
  put("questionnaire", "binary-header", cat({u32le(11), bin, Bytes(100, 'x')}));
}

// Character codes: flags, then {u16 size, block} twice without flag bit 0, then the text.
// Small tables of our own: ASCII as itself, the ideographic space and "日".
void charCodeSeeds() {
  std::vector<std::uint32_t> ascii, ascii8;
  for (std::uint32_t b = 0; b < 128; ++b) {
    // An entry of the first table holds a code in each half: 'A' is 0x00410041. The table for the
    // other direction has just the result, 0x41, as the two kinds of table are built differently.
    ascii.push_back(b | b << 16);
    ascii8.push_back(b);
  }
  std::vector<std::uint32_t> ideographs(0x41, 0);
  // The table is indexed by the second byte of the double-byte code, so 0x40 is the code 0x8140,
  // and the value is the three UTF-8 bytes E3 80 80 of the ideographic space.
  ideographs[0x40] = 0xE38080;  // 0x8140
  Bytes toSjis = datapack::codeTable(ascii);
  // Ten more tables follow the ASCII one, and eight are empty. Number 5 pairs 0x97A5, the last two
  // UTF-8 bytes of "日", with its Shift-JIS code 0x93FA, and number 2 does it with the space.
  for (int t = 1; t < 11; ++t) {
    const Bytes table = datapack::codeTable(t == 5 ? std::vector<std::uint32_t>{0x97A5u | 0x93FAu << 16}
                                        : t == 2 ? std::vector<std::uint32_t>{0x8080u | 0x8140u << 16}
                                                 : std::vector<std::uint32_t>{});
    toSjis.insert(toSjis.end(), table.begin(), table.end());
  }
  const Bytes toUtf8 = cat({datapack::codeTable(ascii8), datapack::codeTable(ideographs), datapack::codeTable({})});
  // The text contains "日" in UTF-8 and again as UTF-7, where "ZeU" encodes 0x65E5, then the space
  // in Shift-JIS, and "+-", which stands for a plus sign.
  put("char_code_tables", "small-tables", cat({{0}, piece(toSjis), piece(toUtf8), text("a\xE6\x97\xA5+ZeU-\x81\x40+-")}));
  // Ends after two bytes of a three-byte character, and has one of four bytes before that, which
  // does not fit in 16 bits.
  put("char_code_tables", "standard-utf8", cat({{1}, text("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xEF\xBD\xB1 \xF0\x9F\x98\x80 \xE6\x97")}));
  put("char_code_tables", "standard-sjis", cat({{3}, text("a\x93\xFA+\xB1\x85\x40\xFA\x40\x93")}));
  // "2D3eAA" encodes the pair 0xD83D 0xDE00, one character outside the 16-bit range. The last
  // sequence is not closed by a minus.
  put("char_code_tables", "standard-utf7", cat({{1}, text("1+-1 +ZeVnLIqe- +2D3eAA- +ZeVn")}));
}

// The tell partners' acq.dat (acq_dat_fuzz.cpp): a flags byte (bit 0 loaded), the 128-byte body,
// then names to tell and keys to complete, each ended by a zero byte.
void acqDatSeeds() {
  auto body = [](std::initializer_list<std::string> names) {
    std::string b(128, '\0');
    std::size_t i = 0;
    // Puts each name over the zeros at its 16-byte place, so the body keeps its 128 bytes. That
    // holds for up to eight names of up to 16 letters.
    for (const std::string& n : names) b.replace(16 * i++, n.size(), n);
    return b;
  };
  const std::string z(1, '\0');
  put("acq_dat", "two-partners-told", "\x01" + body({"Ayame", "Kuro"}) + "Shiro" + z + "ku" + z + "Ayame" + z + "S");
  // All eight places are taken when a ninth name is told, so one must make room before the key "A"
  // is completed.
  put("acq_dat", "full-list-ninth", "\x01" + body({"Aa", "Bb", "Cc", "Dd", "Ee", "Ff", "Gg", "Hh"}) + "Ii" + z + "A");
  put("acq_dat", "damaged-name", "\x01" + body({"Walker01"}) + "Ann" + z);
  put("acq_dat", "not-loaded", std::string(1, '\0') + body({"Ann"}) + "Bob" + z + "b");
  // The first name fills its field and has no zero, so its end can be told by the field's size
  // alone.
  put("acq_dat", "sixteen-letters", "\x01" + std::string(16, 'Q') + std::string(112, '\0') + "Q" + z + "Q");
}

// The help files (help_files_fuzz.cpp): the command asked for and the index's length (2 bytes
// each, little-endian), the index, the text file.
void helpFilesSeeds() {
  auto seed = [](const char* name, int cmd, const Bytes& index, const Bytes& text) {
    // Command and index length are 16 bits, low byte first. The text needs no length, since it
    // runs to the end of the input.
    Bytes b{static_cast<std::uint8_t>(cmd & 0xFF), static_cast<std::uint8_t>((cmd >> 8) & 0xFF),
            static_cast<std::uint8_t>(index.size() & 0xFF), static_cast<std::uint8_t>(index.size() >> 8)};
    b.insert(b.end(), index.begin(), index.end());
    b.insert(b.end(), text.begin(), text.end());
    put("help_files", name, b);
  };
  const datapack::HelpFiles two = datapack::helpFiles({{1, "Say a line."}, {22, "Open the help."}});
  seed("second-text", 22, two.index, two.text);
  seed("no-record", 5, two.index, two.text);
  // The command has two records and the first has length 0. The usable one behind it shows whether
  // the search goes on or stops, as the name says it does.
  seed("length-zero-stops", 3, datapack::helpIndex({{3, 0, 0}, {3, 0, 4}}), Bytes(8, 'x'));
  // The text starts at 6 and has 4 bytes, which ends at 10 in a file of 8. The next seed is the
  // opposite case: 600 bytes that do lie in the file but are too many for a help text.
  seed("past-the-text", 9, datapack::helpIndex({{9, 6, 4}}), Bytes(8, 'x'));
  seed("too-long", 9, datapack::helpIndex({{9, 0, 600}}), Bytes(700, 'x'));
}

// The macro files' bodies (macro_files_fuzz.cpp): a flags byte (bit 0 "mcr.sys"), then the body.
void macroFileSeeds() {
  auto body = [](const std::vector<datapack::MacroRecord>& m) { return datapack::macroSetBody(m); };
  datapack::MacroRecord hello{"hello", {"/p hi", "/wait 1", "/say done", "", "", ""}, {}};
  datapack::MacroRecord unterminated{"ABCDEFGHI", {std::string(61, 'z'), "", "", "", "", ""}, {}};
  // The record's head is filled with a value other than 0, so the record is not one that merely
  // looks empty.
  unterminated.head.fill(0xEE);
  put("macro_files", "sample-set", cat({{0}, body({hello})}));
  put("macro_files", "broken-records", cat({{0}, body({hello, unterminated, {}, unterminated})}));
  Bytes shortBody = body({hello});
  // One byte less than a full set, to be refused for its size alone, as all its contents are good.
  shortBody.pop_back();
  put("macro_files", "short-body", cat({{0}, shortBody}));
  put("macro_files", "page-8", cat({{1}, {8, 0, 0, 0}}));
  // The bytes are the number -2, or 0xFFFFFFFE without a sign, in place of a page.
  put("macro_files", "page-outside", cat({{1}, {0xFE, 0xFF, 0xFF, 0xFF}}));
}

// Lines through the interpreter (command_line_fuzz.cpp): flags (bits 0-3 the pre-parser's mode
// modulo 11, 0x10 a target held, 0x20 a choice pending), four names of 24 bytes (three
// characters and the last teller) and a party member's, then lines each after an origin byte
// (0x80: the choice's callback afterwards) and ended by a zero byte.
// The player commands' replies: a mode byte, the board record (176 bytes), a search record (48
// bytes), a u32 count and a reply text.
void commandReplySeeds() {
  const auto input = [](u8 mode, unsigned op, u8 stat, u8 attr, const std::string& text, u32 when, const std::string& who,
                        const std::string& name, u16 id, u32 globalId, u32 count, const std::string& reply) {
    // Every part has a fixed place: the mode at 0, the board record from 1, the search record from
    // 177, the count from 225, and the reply text from 229 on. All of it is zero until it is set.
    Bytes b(1 + 176 + 48 + 4, 0);
    b[0] = mode;
    u8* board = b.data() + 1;
    // Two values in one byte: the state in the low four bits and the attribute above. State 0 with
    // attribute 4 is 0x40.
    board[4] = static_cast<u8>((stat & 15) | (attr << 4));
    // The copy is limited to the field's 128 bytes, and a text of that length has no zero after
    // it: the next field follows directly. The names below are limited to 16 in the same way.
    std::memcpy(board + 8, text.data(), std::min<std::size_t>(text.size(), 128));
    le::store32(board + 136, when);
    std::memcpy(board + 140, who.data(), std::min<std::size_t>(who.size(), 16));
    le::store16(board + 156, static_cast<u16>(op));
    std::memcpy(board + 160, "\x01\x02\x03", 3);
    u8* rec = board + 176;
    std::memcpy(rec + 4, name.data(), std::min<std::size_t>(name.size(), 16));
    le::store16(rec + 36, id);
    le::store32(rec + 40, globalId);
    // The search record has 48 bytes, so this position is just behind it, in the input's own
    // count.
    le::store32(rec + 48, count);
    b.insert(b.end(), reply.begin(), reply.end());
    return b;
  };
  put("command_replies", "board-shown", input(1, 1, 0, 4, "Meet at noon", 1000, "Walker01", "Ayame", 8, 0x12345, 1, "Ayame  WHM10"));
  put("command_replies", "board-refused", input(0, 2, 5, 0, "", 0, "", "Ayame", 8, 0, 0, ""));
  put("command_replies", "full-fields",
      input(2, 1, 0, 4, std::string(128, 'x'), 7, std::string(16, 'y'), std::string(16, 'N'), 9, 1, 3,
            "\x1e\x05text\x7f\xfe" + std::string(300, 'z')));
}

void searchSeeds() {
  // A packet's blocks, a run of item, sale and comment bytes, and a typed search text.
  const Bytes block = {0x00, 0x05, 0x00, 0x20, 0xB0, 0xC4, 0x41, 0x32, 0x5A, 0x50};
  Bytes reply = {0};
  // The length in front of a block does not count itself: 10 here. The walk in
  // search_replies_fuzz.cpp adds one and the length to reach the next block, which in this case is
  // the end of the data.
  reply.push_back(static_cast<u8>(block.size()));
  reply.insert(reply.end(), block.begin(), block.end());
  put("search_replies", "blocks", reply);
  Bytes entries = {1, 0x2C, 0x01, 0x02, 0, 0, 0, 0x03, 0, 0, 0};
  entries.resize(60, 'x');
  put("search_replies", "entries", entries);
  put("search_replies", "text", std::string("\x02=NAME Bob +LEVEL 10-20 -JOB WAR &2 STATUS AWAY \"AMBER LAKE\" FRIEND"));
  // A player search for job 1, framed and summed, then a keep-alive.
  auto packet = [](u8 type, const Bytes& d) {
    // Builds a framed packet: a 16-byte head and the data, the total length stored at both 0 and
    // 8, and a checksum at 12. The sum runs over the whole packet while bytes 12 and 13 are still
    // 0, so it has to be computed last and stored after that.
    Bytes p(16, 0);
    p.insert(p.end(), d.begin(), d.end());
    const u32 n = static_cast<u32>(p.size());
    p[0] = static_cast<u8>(n), p[1] = static_cast<u8>(n >> 8);
    p[4] = 'M', p[5] = 'V', p[6] = 'Z', p[7] = 'T';
    p[8] = static_cast<u8>(n), p[9] = static_cast<u8>(n >> 8);
    p[10] = 0x80, p[11] = type;
    u64 s = 0;
    for (u32 i = 0; i + 1 < n; i += 2) s += static_cast<u32>(p[i] | p[i + 1] << 8);
    // With an odd length the last byte counts as the high half of a word, not as the low one as in
    // the loop.
    if (n & 1) s += static_cast<u64>(p[n - 1]) << 8;
    s = (s & 0xFFFF) + ((s >> 16) & 0xFFFF);
    s += (s >> 16) & 0xFFFF;
    // The folded sum is subtracted from 0xFFFF; a sum of 0, or one not below 0xFFFF, gives 0xFFFF,
    // so the stored value is never 0. For the packet of type 16 without data the sum is 0xBB47 and
    // the checksum 0x44B8.
    const u16 sum = (s > 0 && s < 0xFFFF) ? static_cast<u16>(0xFFFF - s) : 0xFFFF;
    p[12] = static_cast<u8>(sum), p[13] = static_cast<u8>(sum >> 8);
    return p;
  };
  // The target cuts the stream after as many bytes as this says. The first packet has 16 + 4
  // bytes, so the cut falls exactly between it and the keep-alive.
  Bytes stream = {20};
  for (const Bytes& p : {packet(0, {3, 0x00, 0x0D, 0x04}), packet(16, {}), packet(1, {2, 0, 11, 0, 12, 0})})
    stream.insert(stream.end(), p.begin(), p.end());
  put("search_peer_query", "search-keepalive-ids", stream);
}

void commandLineSeeds() {
  // Filled with zeros to 24 bytes and then cut there, so a longer name would come out without an
  // end. The target finds the names by their place, which needs all five to be the same size.
  auto name = [](const std::string& n) { return (n + std::string(24, '\0')).substr(0, 24); };
  // The second name contains control bytes among its letters, so what a line puts in place of a
  // target's name can itself carry codes.
  const std::string names = name("Walkerone") + name("Ev\x1E\x01il\xFDna\x7Fme") + name("Kuro") + name("Teller") + name("Shiro");
  const std::string z(1, '\0');
  // The origin byte is often 0 or has its top bit set, so it is added as a character with an
  // explicit count, and not through a literal.
  auto line = [&](int origin, const std::string& text) { return std::string(1, static_cast<char>(origin)) + text + z; };
  put("command_line", "chat-and-tokens",
      "\x12" + names + line(1, "hello <t> <me>") + line(1, "/tell <r> hi") + line(1, "/p <p1>") +
          line(0, "/say \"quoted <t>\"  two") + line(1, "/em " + std::string(200, 'x')));
  // The flags hold 0x20 as well as 0x10, a choice pending on top of a target held. The second
  // line's origin has 0x80, so the choice is answered right after that line and while the first is
  // still open.
  put("command_line", "target-choice",
      "\x32" + names + line(0, "/magic \"Fire\" <st> lost") + line(0x83, "/befriend <st>") + line(1, "/attack <t>") +
          line(2, "/p hi"));
  // Twenty words, a quotation that is never closed, quotation marks in the middle of a word, and a
  // line whose double-byte character begins after 144 letters, where a cut could split it.
  put("command_line", "split-limits",
      "\x01" + names + line(0, "/echo a b c d e f g h i j k l m n o p q r s t") + line(0, "/echo \"unclosed") +
          line(1, "no header ab\"cd ef\"") + line(0, "/s " + std::string(144, 'a') + "\x82\xA0" "b"));
  put("command_line", "indexed-words",
      "\x02" + names + line(1, "hi \xFD\x02\x02\x02\x01\xFD") + line(0, "/echo \xFD\x02\x02\x02\x01\xFD") +
          line(1, "\xFD\x01\x02\x04\x01\xFD") + line(0, "//gm <t> \xFD\x02\x02"));
}

void itemSeeds() {
  // Item records: a flags byte (bit 0 the English tables, bits 1-3 the group: symbols, items,
  // materials, armour, weapons, money; bits 4-7 the number within the group), then the stored
  // record, taken from the sample installation's item files or written here.
  mkdata::GameFileSet files;
  std::string error;
  mkdata::addItemFiles(files, &error);
  // Takes one stored record out of the sample's item file for the language asked. If the number
  // belongs to no group or the file is too short, the result is empty and the seed consists of the
  // flags byte alone.
  auto sampleRecord = [&](std::uint32_t itemNo, bool english) {
    datapack::ItemGroup g{};
    if (!datapack::itemGroupOf(itemNo, &g)) return Bytes{};
    const auto at = files.files().find(english ? g.fileEnglish : g.fileJapanese);
    const std::size_t from = (itemNo - g.first) * datapack::kItemRecordSize;
    // The end of the record is compared with the file's size before any iterator is made, so a
    // number at the end of a group cannot reach beyond the file.
    if (at == files.files().end() || at->second.size() < from + datapack::kItemRecordSize) return Bytes{};
    return Bytes(at->second.begin() + static_cast<std::ptrdiff_t>(from),
                 at->second.begin() + static_cast<std::ptrdiff_t>(from + datapack::kItemRecordSize));
  };
  auto flags = [](bool english, int group, int index) {
    // Packs the choice into a byte: English, group 1, number 1 is 1 + 2 + 16, or 0x13. The group
    // has three bits and the number within it four.
    return Bytes{static_cast<std::uint8_t>((english ? 1 : 0) | group << 1 | index << 4)};
  };
  put("item_record", "en-potion", cat({flags(true, 1, 1), sampleRecord(0x1001, true)}));
  // The flags ask for item 0x1001 and the record is that of 0x1002, so the number stored in the
  // record contradicts the one looked up.
  put("item_record", "another-items-record", cat({flags(true, 1, 1), sampleRecord(0x1002, true)}));
  Bytes cut = sampleRecord(0x1001, true);
  cut.resize(700);
  put("item_record", "cut-short", cat({flags(true, 1, 1), cut}));
  put("item_record", "en-charm-marks", cat({flags(true, 0, 2), sampleRecord(2, true)}));
  put("item_record", "en-vest", cat({flags(true, 3, 5), sampleRecord(0x3005, true)}));
  put("item_record", "jp-sword", cat({flags(false, 4, 1), sampleRecord(0x4001, false)}));
  put("item_record", "money-en", cat({flags(true, 5, 0), sampleRecord(0xFFFF, true)}));
  datapack::ItemRecord r;
  r.itemNo = 0x1001;
  r.kind = 7;
  r.stackMax = 12;
  r.iconSize = 4000;
  put("item_record", "icon-size-4000", cat({flags(true, 1, 1), datapack::itemRecord(r, datapack::ItemLayout::item, true, &error)}));
  // Hands the icon size back to the writer, so the next record is wrong in nothing but the length
  // of its texts.
  r.iconSize.reset();
  r.name = std::string(22, 'n');
  r.enName = std::string(32, 'e');
  r.fullName = std::string(64, 'f');
  r.fullNamePlural = std::string(64, 'p');
  r.help = {std::string(60, 'h'), std::string(40, 'i'), "j", "", "k"};
  put("item_record", "texts-fill-their-fields",
      cat({flags(true, 1, 1), datapack::itemRecord(r, datapack::ItemLayout::item, true, &error)}));
  // Checked once for everything above, as all the calls share the error string. The seeds have
  // been written by then, but the run is marked as failed.
  if (!error.empty()) {
    std::fprintf(stderr, "fuzz_seeds: item records: %s\n", error.c_str());
    g_ok = false;
  }

  // The item containers' user-file bodies: the sample inventory (money, two items, every list
  // in slot order), an empty one, and hostile ones.
  datapack::ItemContainerTable t;
  const std::pair<std::uint16_t, std::uint8_t> held[] = {{0xFFFF, 0}, {0x1001, 3}, {0x4001, 7}};
  // Every list gets the same three rows in the order of their slots, so that the lists and the
  // slots set below describe one and the same inventory.
  for (auto& list : t.lists)
    for (auto [no, slot] : held) list.push_back({0, no, slot});
  for (auto [no, slot] : held) {
    t.slots[slot].index = slot;
    t.slots[slot].itemNo = no;
    t.slots[slot].sortKey[1] = no == 0xFFFF ? 9 : 7;
  }
  const Bytes sample = datapack::itemContainerBody(t);
  put("item_containers", "sample-inventory", sample);
  put("item_containers", "empty", datapack::itemContainerBody({}));
  put("item_containers", "cut-short", Bytes(sample.begin(), sample.begin() + 3000));
  datapack::ItemContainerTable hostile = t;
  // States 82 rows where the list has three. The other variants also start again from the sound
  // table, so each has one thing wrong and no more.
  hostile.counts[1] = 82;
  put("item_containers", "count-82", datapack::itemContainerBody(hostile));
  hostile = t;
  hostile.lists[0].push_back({0, 0x1002, 200});
  put("item_containers", "row-naming-slot-200", datapack::itemContainerBody(hostile));
  hostile = t;
  // Slot 7 says that it is slot 9, while the lists still name it as 7.
  hostile.slots[7].index = 9;
  put("item_containers", "slot-out-of-place", datapack::itemContainerBody(hostile));
}

// The platform's data files, as the targets describe them (their sources' first comments).
// A deciphered wildcard image in the compact form: no table patches, each tree's roots, header
// words and data, the real tree offsets.
Bytes compactWildcard(const Bytes& image) {
  // Shrinks an image that is mostly zeros to the parts that are not, which a fuzzer can change
  // with effect. The first byte says that no table patches follow.
  Bytes o = {0};
  for (std::size_t t = 0; t < 2; ++t) {
    const std::size_t at = image[18992 + 4 * t] | image[18993 + 4 * t] << 8 | image[18994 + 4 * t] << 16 |
                           static_cast<std::size_t>(image[18995 + 4 * t]) << 24;
    // The first tree ends where the second begins and the second at the end of the image, so the
    // lengths come from the offsets and are not stored anywhere.
    const std::size_t end = t == 0 ? (image[18996] | image[18997] << 8 | image[18998] << 16 |
                                      static_cast<std::size_t>(image[18999]) << 24)
                                   : image.size();
    Bytes roots;
    int count = 0;
    // A tree has 20 bytes of head, then 189 * 48 slots of two bytes up to 18164, then 256 root
    // slots up to 18676, and the data behind them. The roots are visited first although they lie
    // last, so indices below 256 are always roots.
    for (std::size_t i = 0; i < 256 + 189 * 48; ++i) {
      const std::size_t slot = at + (i < 256 ? 18164 + 2 * i : 20 + 2 * (i - 256));
      if (!image[slot] && !image[slot + 1]) continue;
      roots = cat({roots, u16le(static_cast<unsigned>(i)), {image[slot], image[slot + 1]}});
      ++count;
    }
    // The number of used slots is a single byte, so the dictionaries put through here must stay
    // small: at most 255 slots in use in a tree.
    o.push_back(static_cast<std::uint8_t>(count));
    o = cat({o, roots, Bytes(image.begin() + static_cast<std::ptrdiff_t>(at), image.begin() + static_cast<std::ptrdiff_t>(at + 20)),
             u16le(static_cast<unsigned>(end - at - 18676)),
             Bytes(image.begin() + static_cast<std::ptrdiff_t>(at + 18676), image.begin() + static_cast<std::ptrdiff_t>(end))});
  }
  o.push_back(0);
  return o;
}

Bytes compactWholeWord(const Bytes& image) {
  Bytes heads;
  unsigned count = 0;
  // The image starts with 1024 heads of four bytes, 4096 in all, and one of all FF means that no
  // word has that head. Only the others are stored, each with its number in front.
  for (unsigned b = 0; b < 1024; ++b) {
    if (image[4 * b] == 0xFF && image[4 * b + 1] == 0xFF && image[4 * b + 2] == 0xFF && image[4 * b + 3] == 0xFF) continue;
    heads = cat({heads, u16le(b), Bytes(image.begin() + 4 * b, image.begin() + 4 * b + 4)});
    ++count;
  }
  return cat({u16le(count), heads, Bytes(image.begin() + 4096, image.end())});
}

void platformDataSeeds() {
  datapack::WordDictionary d;
  d.words = {"bad", "\x88\xab"};
  d.exceptions = {"badge"};
  const Bytes wild = compactWildcard(datapack::wildcardDictionaryPlain(d));
  // The word "bad" in disguises: with a space and dots between its letters, inside the excepted
  // word "badge", and in full-width letters; at the end comes the second, double-byte word.
  const Bytes text1 = text("a b.a.d badge \x82\x61\x82\x60\x82\x63 \x88\xab!");
  put("vulgar_dictionaries", "wildcard", cat({{0}, piece(text1), wild}));
  put("vulgar_dictionaries", "wildcard-mode-1", cat({{4 | 8}, piece(text1), wild}));
  const Bytes whole = compactWholeWord(datapack::wholeWordDictionaryPlain({"badname", "rogue"}));
  // The dictionary has "badname" and the text "Bad-Name", so it is found only if capitals and the
  // hyphen are disregarded.
  put("vulgar_dictionaries", "whole-word", cat({{1}, piece(text("Bad-Name")), whole}));
  datapack::WordDictionary front, back;
  front.words = {"evil"};
  back.words = {"vile"};
  const Bytes set = cat({{0}, piece(whole), piece(wild), piece(compactWildcard(datapack::wildcardDictionaryPlain(front))),
                         piece(compactWildcard(datapack::wildcardDictionaryPlain(back)))});
  // The three dictionaries follow each other with lengths: whole words, anywhere, at the front and
  // at the back. "Evilyn" begins with the word of the front list.
  put("vulgar_dictionaries", "name-set", cat({{2}, piece(text("Evilyn")), set}));

  // Options: selector 0, a text, the file's plain bytes; environment: selector 1.
  datapack::OptionRecord volume{"volume", 0, {0, 10}, 5, 7, "", "", "The volume"};
  datapack::OptionRecord nick{"nick", 1, {0, 6}, 0, 0, "Alto", "Guest", "Your name"};
  // The text offered has seven letters, one more than the 6 in the range of the option "nick".
  put("option_env_files", "options", cat({{0}, piece(text("Soprano")), datapack::optionFilePlain({volume, nick}, 3)}));
  put("option_env_files", "environment",
      cat({{1}, piece(text("Port")), text(datapack::envText({{"Server", "a.example"}, {"Port", "123"}}))}));

  // Error texts: flags, the code, the buffer size, the table's plain bytes.
  const Bytes table = datapack::errorTablePlain({{1536, 1663, "auth failed", "Could not sign in"},
                                                 {222, 222, "days", "%d days left"}, {200, 299, "server", "%s"}});
  put("platform_error_table", "auth", cat({{7}, u32le(static_cast<std::uint32_t>(-1540)), {24}, table}));
  put("platform_error_table", "days", cat({{4}, u32le(static_cast<std::uint32_t>(-222)), {64}, table}));
}

// The debug link: the tool's stream in pieces, and the console's heap-map answer.
void debugLinkSeeds() {
  std::string error;
  const auto record = datapack::configRecord("ps2_ip = -net 3\ntime = 1230\nweather.flags = 6\n", &error);
  const Bytes stream = cat({datapack::linkPacket(11, record ? *record : Bytes{}), datapack::linkCommand("/say hi"),
                            datapack::linkCommand("//dbname Alto"), datapack::linkPacket(13), datapack::linkPacket(32)});
  // The stream is split after 21 bytes, without regard to where a packet ends, so the reader has
  // to keep an unfinished packet until the second piece arrives.
  const Bytes head(stream.begin(), stream.begin() + 21), tail(stream.begin() + 21, stream.end());
  put("deci2_stream", "commands", cat({{0}, piece(head), piece(tail)}));
  put("deci2_stream", "stalled-map", cat({{1}, piece(datapack::linkPacket(32))}));
  put("deci2_stream", "tool-goes", cat({{2}, piece(datapack::linkPacket(32))}));
  Bytes dump(148, 0);
  dump[8] = 1;
  Bytes record1(148, 0), closing(148, 0);
  std::memcpy(record1.data(), "terminate", 9);
  record1[140] = 16;
  record1[144] = 3;
  // Three records of 148 bytes: the first, one with a name and numbers, and an empty one to close
  // the list.
  Bytes answer = datapack::linkPacket(14, cat({dump, record1, closing}));
  // In a DECI2 head bytes 6 and 7 are the source and the destination. The letters 'E' and 'H' make
  // this a packet from the console to the host, the way an answer goes.
  answer[6] = 0x45;
  answer[7] = 0x48;
  put("debuglink_heapmap", "one-heap", cat({answer, datapack::linkPacket(32)}));
}

// The mail targets: a server's replies in the wire's pieces (a length byte and the bytes, the
// sizes taken in turn from `sizes`; a reply never shares a piece with the next, as a server
// answers each command once it came), and client commands in the mail peer target's items.
Bytes wirePieces(std::initializer_list<std::string> replies, std::initializer_list<std::size_t> sizes) {
  Bytes out;
  // Runs on over all replies, so the pattern of sizes does not start again with each of them, and
  // equal replies are cut differently.
  std::size_t i = 0;
  for (const std::string& text : replies)
    for (std::size_t at = 0; at < text.size(); ++i) {
      // The piece is the next size of the pattern, but no more than a length byte can hold and no
      // more than is left of this reply. With sizes 3, 1, 2 a reply of five bytes goes as 3, 1 and
      // 1. A size of 0 would never advance, so the patterns must not contain one.
      const std::size_t n = std::min<std::size_t>({*(sizes.begin() + i % sizes.size()), 255, text.size() - at});
      out.push_back(static_cast<std::uint8_t>(n));
      out.insert(out.end(), text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + n));
      at += n;
    }
  return out;
}

Bytes peerItems(bool smtp, const std::string& text) {
  Bytes out;
  for (std::size_t at = 0; at < text.size(); at += 100) {
    const std::size_t n = std::min<std::size_t>(100, text.size() - at);
    // The lowest bit tells the protocol and the length stands above it, so an item can have at
    // most 127 bytes. Cutting the text at 100 keeps to that: 100 bytes of SMTP are marked 201.
    out.push_back(static_cast<std::uint8_t>(n << 1 | (smtp ? 1 : 0)));
    out.insert(out.end(), text.begin() + static_cast<long>(at), text.begin() + static_cast<long>(at + n));
  }
  return out;
}

void mailSeeds() {
  const std::string greeting = "+OK ready <1.2@pop.tzvm.test>\r\n";
  // The listings agree with the status line in the replies below: two messages of 120 and 200
  // bytes, 320 in all.
  const std::string list = "+OK\r\n1 120\r\n2 200\r\n.\r\n", uidl = "+OK\r\n1 f1-ab\r\n2 f2-cd\r\n.\r\n";
  // The text has a line that begins with two dots, of which the reader must drop one, and then the
  // single dot that ends it.
  const std::string retr = "+OK 50 octets\r\nSubject: one\r\n\r\nfirst line\r\n..dot line\r\n.\r\n";
  const std::string top = "+OK\r\nSubject: one\r\n\r\n.\r\n";
  // USER and PASS, arrays of 4, a buffer of 16,384; pieces of every size.
  put("pop3_replies", "user-pass",
      cat({{0x38}, wirePieces({greeting, "+OK\r\n", "+OK signed in\r\n", "+OK 2 320\r\n", list, uidl, retr, top,
                               "+OK deleted\r\n", "+OK bye\r\n"},
                              {255, 7, 1, 40})}));
  // APOP, arrays of 1 (the listings overflow them), a buffer of 7 bytes (RETR in rounds); the
  // terminators split.
  put("pop3_replies", "apop-small-buffer",
      cat({{0x13}, wirePieces({greeting, "+OK signed in\r\n", "+OK 2 320\r\n", list, uidl, retr, top, "+OK deleted\r\n",
                               "+OK bye\r\n"},
                              {3, 1, 2})}));
  // An APOP sign-in needs the stamp between angle brackets from the greeting, and this greeting
  // has none.
  put("pop3_replies", "apop-without-stamp", cat({{0x01}, wirePieces({"+OK no stamp\r\n"}, {4})}));
  // The listing is split between the carriage return and the line feed, as the two parts are
  // separate replies here and never share a piece.
  put("pop3_replies", "refused-then-cut-at-cr",
      cat({{0x08}, wirePieces({greeting, "+OK\r\n", "+OK\r\n", "+OK 1 5\r\n", "+OK\r\n1 5\r", "\n.\r\n", "-ERR gone\r\n"},
                              {255})}));
  const std::string ehlo = "250-smtp.tzvm.test greets you\r\n250-AUTH CRAM-MD5\r\n250 HELP\r\n";
  put("smtp_replies", "cram-md5",
      cat({{0x01}, wirePieces({"220 smtp.tzvm.test ready\r\n", ehlo, "334 PDEuMkBzbXRwLnR6dm0udGVzdD4=\r\n",
                               "235 authenticated\r\n", "250 OK\r\n", "250 OK\r\n", "250 OK\r\n", "250 OK\r\n",
                               "354 go ahead\r\n", "250 OK queued\r\n", "221 bye\r\n"},
                              {255, 5, 1})}));
  // The refusal with 502 answers the first greeting, so the client has to try again with the older
  // one, which the next reply accepts.
  put("smtp_replies", "helo-fallback-long",
      cat({{0x06}, wirePieces({"220 hi\r\n", "502 no\r\n", "250 hello\r\n", "250 OK\r\n", "250 OK\r\n", "250 OK\r\n",
                               "250 OK\r\n", "354 go\r\n", "250 OK\r\n", "221 bye\r\n"},
                              {9, 2})}));
  // The last text holds two replies and goes out in one piece, so the answer to the final command
  // is already there before the command is sent.
  put("smtp_replies", "quit-after-unread",
      cat({{0x08}, wirePieces({"220 hi\r\n", ehlo, "250 OK\r\n", "250 OK\r\n", "250 OK\r\n", "250 OK\r\n", "354 go\r\n",
                               "250 OK\r\n221 bye\r\n"},
                              {255})}));
  put("smtp_replies", "refused-greeting", cat({{0x00}, wirePieces({"554 go away\r\n"}, {255})}));
  // The first half delivers a message with a dotted line and a recipient without angle brackets,
  // and the second half fetches it, so the two protocols have to work on the same mailbox.
  put("mail_peer_commands", "deliver-and-fetch",
      cat({peerItems(true, "EHLO console.tzvm.test\r\nMAIL FROM:<bob@tzvm.test>\r\nRCPT TO:<alice@tzvm.test>\r\n"
                           "RCPT TO: bob@tzvm.test\r\nDATA\r\nSubject: hi\r\n\r\n..stuffed\r\nplain\r\n.\r\nQUIT\r\n"),
           peerItems(false, "USER alice\r\nPASS wonderland\r\nSTAT\r\nLIST\r\nUIDL 1\r\nRETR 1\r\nTOP 1 0\r\n"
                            "DELE 1\r\nRSET\r\nNOOP\r\nQUIT\r\n")}));
  // Sign-ins with made-up answers that have the right form, so the peer gets as far as comparing
  // them and then has to refuse.
  put("mail_peer_commands", "auth-and-apop",
      cat({peerItems(true, "HELO console.tzvm.test@00112233445566778899aa\r\nEHLO x\r\nAUTH CRAM-MD5\r\n"
                           "YWxpY2UgMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDAwMDA=\r\nAUTH PLAIN\r\n"),
           peerItems(false, "APOP alice 00000000000000000000000000000000\r\nUSER bob\r\nPASS builder\r\nLIST 9\r\n")}));
}

void nameListSeeds() {
  auto records = [](char kind, std::initializer_list<std::string> words) {
    std::string s(1, kind);
    for (const std::string& w : words) {
      std::string r = w;
      // Each word takes 16 bytes, filled with zeros; one that is longer would be cut.
      r.resize(16, '\0');
      s += r;
    }
    return s;
  };
  put("name_list", "given-name", records(0, {"oswin"}));
  put("name_list", "adjective-noun", records(1, {"grim", "hammer"}));
  put("name_list", "sixteen-letters", records(1, {"anvil", "stoutbearded"}));
  put("name_list", "capital", records(0, {"Oswin"}));
}

// Designation blocks, menu text blocks and inspect messages.
void menuTextSeeds() {
  Bytes des = datapack::designationFile({{1, "first"}, {17, "seventeenth"}});
  // A block is 1024 bytes and has 16 records, so record 17 is the second of the second block. The
  // number is put in front for the target to find the place again.
  Bytes block1(des.begin() + 1024, des.begin() + 2048);
  Bytes n17 = {17, 0, 0, 0};
  n17.insert(n17.end(), block1.begin(), block1.end());
  put("designation_file", "block1-record1", n17);
  Bytes shortRead = {15, 0, 0, 0};
  // Only 200 bytes of the block are there, while record 15 is the last of the 16 and starts far
  // behind them.
  shortRead.insert(shortRead.end(), des.begin(), des.begin() + 200);
  put("designation_file", "cut-short", shortRead);
  put("quest_data", "two-quests",
      datapack::textBlock("menu    vc_qs", {{0, "Q", "Qe", {"a", "b"}, {"c"}}, {33, "R", "", {}, {}}}));
  put("quest_data", "key-item", datapack::textBlock("menu    sc_item_", {{3, "an", "old key", {"A key."}, {}}}));
  Bytes msg(148, 0);
  msg[0] = 202;
  // The length in words, 37, shifted past the command's upper bit, which makes 74.
  msg[1] = static_cast<u8>((148 / 4) << 1);
  const std::string comment = "Prices\x1E\x02 low";
  std::memcpy(msg.data() + 4, comment.data(), comment.size());
  msg[127] = 3;
  std::memcpy(msg.data() + 128, "Walker01", 8);
  put("inspect_message", "comment-with-codes", msg);
  // Filled with letters to the last byte, so neither the comment nor the name has an end, and the
  // head's fields are letters as well.
  Bytes full(148, 'x');
  put("inspect_message", "unterminated", full);
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds DIR\nWrites every fuzz target's seed corpus into DIR/<target>/.\n");
    return 2;
  }
  // Has to be set before the first seed function. Those can be called in any order, as each builds
  // its own data; where two of them write for the same target, the names of their seeds differ.
  g_out = argv[1];
  searchSeeds();
  resourceSeeds();
  nameListSeeds();
  worldSeeds();
  stringSeeds();
  dictionarySeeds();
  pictureSeeds();
  fileSeeds();
  streamSeeds();
  netSeeds();
  lobbySeeds();
  platformSeeds();
  modelSeeds();
  effectSeeds();
  eventSeeds();
  weatherSeeds();
  eventFileSeeds();
  messageFileSeeds();
  monsterNameSeeds();
  messDecodeSeeds();
  vu1Seeds();
  overlaySeeds();
  zoneSeeds();
  zonePeerRequestSeeds();
  zonePeerDatagramSeeds();
  lockstepSeeds();
  ipSeeds();
  peerClientSeeds();
  charRecordSeeds();
  zoneReceiverSeeds();
  gameStateSeeds();
  ownRecordSeeds();
  combineAnswerSeeds();
  battleRecordSeeds();
  zoneMessageSeeds();
  eventRecordSeeds();
  zoneActionSeeds();
  motdSeeds();
  menuLayoutSeeds();
  menuRecordSeeds();
  menuEffectRecordSeeds();
  kvLineSeeds();
  roTextSeeds();
  eventPageSeeds();
  chatLogSeeds();
  userFileSeeds();
  settingsSeeds();
  questionnaireSeeds();
  charCodeSeeds();
  itemSeeds();
  installerSeeds();
  platformDataSeeds();
  debugLinkSeeds();
  mailSeeds();
  acqDatSeeds();
  helpFilesSeeds();
  macroFileSeeds();
  commandLineSeeds();
  commandReplySeeds();
  menuTextSeeds();
  // The status is 1 if a seed could not be built or written, even though the others are there, so
  // a build step that makes the corpus notices it.
  return g_ok ? 0 : 1;
}
