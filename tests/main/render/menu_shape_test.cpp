// Menu shape files (open, bind, find, close) and their draws as GIF packets, byte for byte
// and as pixels on the GS.
#include <cmath>
#include <cstring>

#include "console/bytes/bytes.h"
#include "tests/main/render/gfx_fixture.h"
#include "tools/datapack/mtx.h"
#include "tools/datapack/ysh.h"

namespace gfxtest {
namespace {

using datapack::YshCell;
using datapack::YshFile;
using datapack::YshShape;

// Pads a name with zero bytes to 16 and cuts a longer one. Names are compared over the full field,
// so "menu    pname" and "menu    pname   " stay two different names.
std::string n16(const char* s) {
  std::string n(s);
  n.resize(16, '\0');
  return n;
}

// The frame's 2D packet for the tests: a zeroed block of main memory.
struct PacketBuffer {
  // Taken by newPackets at its first call and kept until the fixture resets the struct; null means
  // no block has been taken yet.
  u8* base = nullptr;
  // Bytes handed out so far, counted from base. It starts at 16, so those first 16 bytes count as
  // used too.
  u32 used = 0;
  u32 limit = 0;
};
PacketBuffer g_pkt;
// The allocator that the draws call for each packet. A request that would reach the limit exactly
// is refused as well: with used 16 and limit 240, a 224-byte cell gets null. A refusal leaves used
// alone, so the packets already written stay valid.
void* getPacket(u32 size) {
  if (g_pkt.used + size >= g_pkt.limit) return nullptr;
  void* p = g_pkt.base + g_pkt.used;
  g_pkt.used += size;
  return p;
}
// Starts an empty packet and installs getPacket as the source of packet memory. A smaller limit
// lets a test make the buffer run out after a chosen number of cells.
void newPackets(u32 limit = 0x4000) {
  if (!g_pkt.base) g_pkt.base = static_cast<u8*>(QeGetMem(0x4010, MEM_WORK));  // once per run
  ASSERT_NE(g_pkt.base, nullptr);
  // Clearing removes the packets of the case before. Words that a draw leaves unwritten then read
  // as 0, which is also what cellPacket expects there.
  std::memset(g_pkt.base, 0, 0x4010);
  g_pkt.used = 16;  // room for the DMA tag of the render test
  g_pkt.limit = limit;
  QeSetMenuPacket(getPacket);
}
// Copies what was drawn since newPackets, without the 16 bytes kept for the tag. When nothing was
// drawn, used is still 16 and the result is empty.
std::vector<u8> packets() { return std::vector<u8>(g_pkt.base + 16, g_pkt.base + g_pkt.used); }

datapack::MtxTexture texture16() {
  datapack::MtxTexture t;
  t.name = n16("ui/tex0");
  t.bitmap_mode = 4;
  t.width = t.height = 16;
  // Gives every texel its own value: the low byte is 7 x i modulo 256, which does not repeat over
  // 256 texels. Texel 1 is 0xC0010307 and texel 2 is 0x8002060E. The top bit is always set, so no
  // texel equals the 0 of an untouched frame pixel.
  for (u32 i = 0; i < 256; ++i) t.pixels.push_back(0x80000000u | (i * 0x00010307u & 0x00FFFFFF) | (i & 1) << 30);
  return t;
}

// Sizes and positions are in whole pixels here; opening the file turns the corner positions into
// 1/16 pixel. The cell uses the first texture name until a caller changes tex_no.
YshCell rect(int x, int y, int w, int h, u32 u = 0, u32 v = 0) { return datapack::yshRectCell(0, x, y, w, h, u, v); }

// Shapes of the fixture file, by index.
enum { kPlain, kShaded, kMirrored, kWholeTexture, kThree, kBlended, kEmpty, kUnbound, kWide, kNarrow, kShapes };

// Builds the shape file that most tests open. The list is sized by kShapes, so a new enum entry
// gets a shape at once, and one without cells set here stays empty, as kEmpty does on purpose.
YshFile shapeFile(const char* name) {
  YshFile f;
  f.name = name;
  f.textures = {n16("ui/tex0"), n16("ui/missing")};
  f.shapes.resize(kShapes);
  f.shapes[kPlain].cells = {rect(0, 0, 32, 16)};
  YshCell shaded = rect(0, 0, 32, 16);
  // Half of the neutral 0x80, so that modulation shows: red 255 on 0x40 gives 255 x 64 / 128 =
  // 127, where a neutral cell gives 255.
  for (u32& c : shaded.cols) c = 0x80404040u;
  f.shapes[kShaded].cells = {shaded};
  YshCell mirrored = rect(0, 0, 32, 16, 3, 5);
  // Swapping the x of the left and right corners in both rows is what makes the cell mirrored; w,
  // h, u and v stay as they were.
  std::swap(mirrored.px[0], mirrored.px[1]);
  std::swap(mirrored.px[2], mirrored.px[3]);
  f.shapes[kMirrored].cells = {mirrored};
  YshCell whole = rect(0, 0, 16, 16, 4, 2);
  // Only the texel size becomes 0. The corners were already set from 16 x 16, so the cell still
  // covers 16 pixels on the screen.
  whole.w = whole.h = 0;
  f.shapes[kWholeTexture].cells = {whole};
  f.shapes[kThree].cells = {rect(0, 0, 8, 8), rect(8, 0, 8, 8), rect(16, 0, 8, 8)};
  YshCell blended = rect(0, 0, 8, 8);
  blended.alpha_enable = true;
  blended.alpha = 0x44;
  f.shapes[kBlended].cells = {blended};
  YshCell far = rect(0, 0, 8, 8);
  // The name table has two entries, so index 5 lies past its end. Index 1 below is inside the
  // table, but no loaded texture carries that name.
  far.tex_no = 5;
  YshCell missing = rect(0, 0, 8, 8);
  missing.tex_no = 1;
  f.shapes[kUnbound].cells = {far, missing, rect(1, 2, 8, 8)};
  f.shapes[kWide].cells = {rect(0, 0, 100, 10)};
  // The left edge must lie beyond 1000 sixteenths: 70 x 16 = 1120. ScaledAndRotatedPositions
  // relies on this to show that the centre is worked out from 1000 and not from the real edge.
  f.shapes[kNarrow].cells = {rect(70, 0, 30, 10)};
  return f;
}

// Packs the texture and the shapes as one resource file. Two names are in play: "tex0" is the
// chunk's name for FindResource, while the cells find the texture by its own name "ui/tex0".
std::vector<u8> menuImage(const YshFile& shapes, u32 file_type = kResFileShape) {
  datapack::ResourceImage img;
  img.dir(datapack::resName("menu"), file_type);
  img.chunk(QeResource::Mtx, datapack::resName("tex0"), datapack::mtxChunk(texture16()));
  img.chunk(QeResource::Ysh, datapack::resName("shp0"), datapack::yshChunk(shapes));
  img.end();
  return img.bytes();
}

// One cell packet as the GS should get it.
struct V {
  u32 u, v;
  u8 r, g, b, a;
  s32 x, y;
};
// Builds the expected bytes of one cell. Without blending that is 16 for the tag, 16 for the
// texture register and 4 x 48 for the corners: 224. A nonzero alpha puts one more register before
// the texture, which makes 240. Bytes not stored below must be zero in the real packet too.
std::vector<u8> cellPacket(u64 alpha, u64 tex0, const std::array<V, 4>& vs) {
  std::vector<u8> p(alpha ? 240 : 224, 0);
  auto st64 = [&](std::size_t o, u64 v) { std::memcpy(p.data() + o, &v, 8); };
  auto st32 = [&](std::size_t o, u32 v) { std::memcpy(p.data() + o, &v, 4); };
  std::size_t o = 0;
  if (alpha) {
    st64(0, 0xE0AE400000008001ull);
    st64(8, 0x005135135135136Eull);
    st64(16, alpha);
    st64(24, 0x42);
    o = 32;
  } else {
    st64(0, 0xD08E400000008001ull);
    st64(8, 0x0005135135135136ull);
    o = 16;
  }
  st64(o, tex0);
  o += 16;
  for (const V& v : vs) {
    st32(o, v.u);
    st32(o + 4, v.v);
    // Each colour byte is widened to a 32-bit word of its own, as the packed form of the register
    // wants it.
    st32(o + 16, v.r);
    st32(o + 20, v.g);
    st32(o + 24, v.b);
    st32(o + 28, v.a);
    st32(o + 32, static_cast<u32>(v.x));
    st32(o + 36, static_cast<u32>(v.y));
    o += 48;
  }
  return p;
}

// Holds the opened menu file for one test. openMenu has to be called inside run(), and tex0() only
// after it, because openMenu fills tex0_. A test that opens the file also clears QeYshRes::file
// and gives the file back before run() ends.
class MenuShapeTest : public GfxTest {
 protected:
  // A base pointer kept from an earlier run would point into heaps that are gone, and newPackets
  // would not replace it, since it allocates only when base is null.
  MenuShapeTest() { g_pkt = {}; }  // the heaps are new for every run
  ~MenuShapeTest() override { g_pkt = {}; }

  // Opens the fixture as the menu resource file; returns its shape file.
  QeMenuShapeFile* openMenu() {
    f_ = restest::open(menuImage(shapeFile("menu    windowps")));
    EXPECT_NE(f_, nullptr);
    if (!f_) return nullptr;
    // SetFile comes before SendTexture so that the textures of this file are the ones placed.
    // tex0() reads the register value after that, and PacketsAreByteExact requires it to be
    // nonzero.
    QeYshRes::SetFile(f_);
    QeYshRes::SendTexture();
    tex0_ = static_cast<QeTexInfoRes*>(f_->FindResource(QeResource::TexInfo, datapack::resName("tex0")));
    QeYshRes* y = FindMenuShapeFile(n16("menu    windowps").data());
    EXPECT_NE(y, nullptr);
    return QeShapeFile(y);
  }
  // The texture register value that each expected packet must carry, read from the live resource
  // because it depends on where the texture was placed.
  u64 tex0() { return tex0_->GetGs()->tex_env.tex01; }

  QeResourceFile* f_ = nullptr;
  QeTexInfoRes* tex0_ = nullptr;
};

TEST_F(MenuShapeTest, OpenRelocatesBindsAndScales) {
  run([&] {
    QeMenuShapeFile* file = openMenu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->ShapeNum(), kShapes);
    QeYshRes* y = FindMenuShapeFile(n16("menu    windowps").data());
    const u32 body = ee::addr(y->GetData());
    // Byte 24 of the body is the first entry of the shape table, written as an offset. After
    // opening, the entry must be body + offset. The rebuilt chunk is a temporary that lives until
    // the end of this statement, long enough for the load.
    EXPECT_EQ((*file)[kPlain], ee::ptr<QeMenuShape>(body + le::load32(&datapack::yshChunk(shapeFile("x"))[24])));
    EXPECT_NE((*file)[kShapes - 1], nullptr);
    EXPECT_EQ((*file)[kShapes], nullptr);
    // The largest unsigned index must be refused like kShapes itself; a check done on a signed
    // value would see -1 and could let it through.
    EXPECT_EQ((*file)[0xFFFFFFFFu], nullptr);

    const QeMenuCell& plain = *(*file)[kPlain]->Cell(0);
    EXPECT_EQ(plain.TexInfo(), tex0_);
    // Pixels times 16: 32 becomes 512 and 16 becomes 256. In the mirrored cell both x values also
    // move left by 15 sixteenths, so 512 and 0 become 497 and -15.
    const s16 px[4] = {0, 512, 0, 512}, py[4] = {0, 0, 256, 256}, mx[4] = {497, -15, 497, -15};
    const QeMenuCell& mirrored = *(*file)[kMirrored]->Cell(0);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(plain.Px(k), px[k]);
      EXPECT_EQ(plain.Py(k), py[k]);
      EXPECT_EQ(mirrored.Px(k), mx[k]);
      EXPECT_EQ(mirrored.Py(k), py[k]);
    }
    // An index past the name table and a name nobody loaded leave the cell unbound.
    QeMenuShape& unbound = *(*file)[kUnbound];
    EXPECT_EQ(unbound.Cell(0)->TexInfo(), nullptr);
    EXPECT_EQ(unbound.Cell(1)->TexInfo(), nullptr);
    EXPECT_EQ(unbound.Cell(2)->TexInfo(), tex0_);

    // Binding again by name (after the file's textures were placed anew).
    (*file)[kPlain]->Cell(0)->SetTexInfoAddr(0);
    // The line above removed the binding by hand, so a pointer found afterwards can only come from
    // this call.
    y->RefreshTexture();
    EXPECT_EQ(plain.TexInfo(), tex0_);
    EXPECT_EQ(unbound.Cell(0)->TexInfo(), nullptr);
    // Scaling a second time would give 512 x 16 = 8192.
    EXPECT_EQ(plain.Px(1), 512);  // coordinates untouched

    // Close turns the table back into offsets; coordinates stay in 1/16 pixel.
    const u32 shape0 = file->ShapeWord(0);
    y->Close();
    // The entry was read before Close as an address, so taking the body's address off gives the
    // offset it must return to.
    EXPECT_EQ(file->ShapeWord(0), shape0 - body);
    EXPECT_EQ(plain.Px(1), 512);
    // The static pointer is cleared before the file is deleted, so that it does not go on pointing
    // at freed memory in the next test.
    QeYshRes::file = nullptr;
    delete f_;
  });
}

TEST_F(MenuShapeTest, FindByNameAndTheMenuFileTextures) {
  run([&] {
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"), kResFileShape);
    // Both "font" and "dg_f" are present, so the check below shows that font_tex takes "dg_f"
    // although a texture called "font" exists.
    for (const char* id : {"moji", "font", "dg_f"}) {
      datapack::MtxTexture t = texture16();
      t.name = n16(id);
      img.chunk(QeResource::Mtx, datapack::resName(id), datapack::mtxChunk(t));
    }
    img.chunk(QeResource::Ysh, datapack::resName("a   "), datapack::yshChunk(shapeFile("menu    pname   ")));
    img.chunk(QeResource::Ysh, datapack::resName("b   "), datapack::yshChunk(shapeFile("menu    pname   ")));
    img.chunk(QeResource::Ysh, datapack::resName("c   "), datapack::yshChunk(shapeFile("menu    pname")));
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    ASSERT_NE(f, nullptr);
    QeYshRes::SetFile(f);
    EXPECT_EQ(moji_tex, f->FindResource(QeResource::TexInfo, datapack::resName("moji")));
    EXPECT_EQ(font_tex, f->FindResource(QeResource::TexInfo, datapack::resName("dg_f")));
    // Chunks a and b carry the same name; the first one in the file is found.
    EXPECT_EQ(FindMenuShapeFile(n16("menu    pname   ").data()), f->FindResource(QeResource::Ysh, datapack::resName("a   ")));
    // Zero padding and blanks differ, so this name skips a and b and finds c.
    EXPECT_EQ(FindMenuShapeFile(n16("menu    pname").data()), f->FindResource(QeResource::Ysh, datapack::resName("c   ")));
    EXPECT_EQ(FindMenuShapeFile(n16("menu    nobody").data()), nullptr);
    QeYshRes::file = nullptr;
    EXPECT_TRUE(f->Release());
  });
}

TEST_F(MenuShapeTest, DamagedShapeFileOpensEmpty) {
  run([&] {
    std::vector<u8> body = datapack::yshChunk(shapeFile("menu    broken  "));
    // The table starts at byte 24 with 4 bytes an entry, so byte 28 is the entry of shape 1.
    le::store32(&body[28], 0xFFF0);  // shape 1 far past the end
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"));
    img.chunk(QeResource::Ysh, datapack::resName("bad "), body);
    img.end();
    QeResourceFile* f = restest::open(img.bytes());
    ASSERT_NE(f, nullptr);
    QeMenuShapeFile* file = QeShapeFile(FindMenuShapeFile(n16("menu    broken  ").data()));
    // Shape 0 itself is undamaged, yet it is gone too: one bad entry empties the whole file.
    EXPECT_EQ((*file)[0], nullptr);
    EXPECT_NE(warnings().find("shape past the end"), std::string::npos) << warnings();
    EXPECT_TRUE(f->Release());
  });
}

// Opening rewrites the body in place (table entries, bound texture addresses, corners), so
// parts of a damaged file that overlie one another would change after the check: a cell's
// texture word read as the next shape's count grows to an address and that shape writes
// far past the chunk. Each such file opens with no shapes and the heaps stay whole.
TEST_F(MenuShapeTest, OverlappingPartsAreRefused) {
  run([&] {
    // Head and a 2-entry table: bytes 0-31; shape 0 at 32, its cell from 36 (texture word).
    struct Case {
      // Label for the failure message, and below it the change made to an otherwise sound
      // two-shape file before it is packed.
      const char* what;
      std::function<void(YshFile&)> damage;
    };
    const std::vector<Case> cases = {
        {"a shape's count is a cell's texture word", [](YshFile& f) { f.shapes[1].at = 36; }},
        {"two shapes at one place", [](YshFile& f) { f.shapes[1].at = 32; }},
        {"a shape's cell over the shape table", [](YshFile& f) { f.shapes[1].at = 20; }},
        {"texture names over a shape", [](YshFile& f) { f.tex_at = 2; }},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      YshFile file;
      file.name = "menu    overlap";
      file.textures = {n16("ui/tex0")};
      file.shapes.resize(2);
      file.shapes[0].cells = {rect(0, 0, 32, 16)};
      file.shapes[1].cells = {rect(0, 0, 8, 8)};
      c.damage(file);
      // Warnings pile up over the loop; without this, the text of an earlier case would satisfy
      // the search below.
      rendertest::warnings().clear();
      QeResourceFile* f = restest::open(menuImage(file));
      ASSERT_NE(f, nullptr);
      QeMenuShapeFile* shapes = QeShapeFile(FindMenuShapeFile(n16("menu    overlap").data()));
      ASSERT_NE(shapes, nullptr);
      EXPECT_EQ(shapes->ShapeNum(), 0);
      EXPECT_EQ((*shapes)[0], nullptr);
      EXPECT_NE(warnings().find("overlap"), std::string::npos) << warnings();
      // Checked once after opening, where a stray write would happen, and again after the release,
      // which works on the same heaps.
      coretest::expectHeapsSound();
      EXPECT_TRUE(f->Release());
      coretest::expectHeapsSound();
    }
  });
}

TEST_F(MenuShapeTest, PacketsAreByteExact) {
  run([&] {
    QeMenuShapeFile* file = openMenu();
    ASSERT_NE(file, nullptr);
    const u64 t0 = tex0();
    ASSERT_NE(t0, 0u);
    // The screen centre is at 2048, so the left edge is (2048 - 320) x 16 = 27648 and the top edge
    // (2048 - 224) x 16 = 29184.
    const s32 X0 = 27648, Y0 = 29184;  // (0, 0) on a 640 x 448 display
    // Texel coordinates are in 1/16 too. A cell starts at +9 and ends at +8 after its size, so 32
    // texels from u = 0 run from 9 to 32 x 16 + 8 = 520.
    const u32 U1 = 32 * 16 + 8, V1 = 16 * 16 + 8;
    // Expected packet of the 32 x 16 cell drawn at (0, 0), with one colour on all corners in the
    // order top left, top right, bottom left, bottom right.
    auto plain = [&](u8 r, u8 g, u8 b, u8 a, u64 alpha) {
      return cellPacket(alpha, t0, {V{9, 9, r, g, b, a, X0, Y0}, V{U1, 9, r, g, b, a, X0 + 512, Y0},
                                    V{9, V1, r, g, b, a, X0, Y0 + 256}, V{U1, V1, r, g, b, a, X0 + 512, Y0 + 256}});
    };
    // The draw is stored and run later in the loop, because it needs the empty packet that
    // newPackets sets up for each case. The expected bytes are built at once.
    struct Case {
      const char* what;
      std::function<void()> draw;
      std::vector<u8> want;
    };
    const std::vector<Case> cases = {
        {"corners at 640 x 448", [&] { (*file)[kPlain]->Draw(0, 0, 0x80808080u, 0, 0); }, plain(0x80, 0x80, 0x80, 0x80, 0)},
        {"NormalDraw is the neutral Draw", [&] { (*file)[kPlain]->NormalDraw(0, 0, 0, 0); }, plain(0x80, 0x80, 0x80, 0x80, 0)},
        {"argb on a neutral cell", [&] { (*file)[kPlain]->Draw(0, 0, 0x40FF0000u, 0, 0); }, plain(255, 0, 0, 64, 0)},
        {"argb modulates other colours", [&] { (*file)[kShaded]->Draw(0, 0, 0x40FF0000u, 0, 0); }, plain(127, 0, 0, 64, 0)},
        {"alpha_mode makes every cell blended", [&] { (*file)[kPlain]->Draw(0, 0, 0x80808080u, 0x48, 0); },
         plain(0x80, 0x80, 0x80, 0x80, 0x48)},
        {"a cell's own blend byte", [&] { (*file)[kBlended]->Draw(0, 0, 0x80808080u, 0, 0); },
         cellPacket(0x44, t0, {V{9, 9, 0x80, 0x80, 0x80, 0x80, X0, Y0}, V{8 * 16 + 8, 9, 0x80, 0x80, 0x80, 0x80, X0 + 128, Y0},
                               V{9, 8 * 16 + 8, 0x80, 0x80, 0x80, 0x80, X0, Y0 + 128},
                               V{8 * 16 + 8, 8 * 16 + 8, 0x80, 0x80, 0x80, 0x80, X0 + 128, Y0 + 128}})},
        {"mirrored cell starts at +7", [&] { (*file)[kMirrored]->Draw(0, 0, 0x80808080u, 0, 0); },
         cellPacket(0, t0, {V{3 * 16 + 7, 5 * 16 + 9, 0x80, 0x80, 0x80, 0x80, X0 + 497, Y0},
                            V{(3 + 32) * 16 + 8, 5 * 16 + 9, 0x80, 0x80, 0x80, 0x80, X0 - 15, Y0},
                            V{3 * 16 + 7, (5 + 16) * 16 + 8, 0x80, 0x80, 0x80, 0x80, X0 + 497, Y0 + 256},
                            V{(3 + 32) * 16 + 8, (5 + 16) * 16 + 8, 0x80, 0x80, 0x80, 0x80, X0 - 15, Y0 + 256}})},
        {"w = 0 spans 512 texels in Draw", [&] { (*file)[kWholeTexture]->Draw(0, 0, 0x80808080u, 0, 0); },
         cellPacket(0, t0, {V{73, 41, 0x80, 0x80, 0x80, 0x80, X0, Y0}, V{8264, 41, 0x80, 0x80, 0x80, 0x80, X0 + 256, Y0},
                            V{73, 8232, 0x80, 0x80, 0x80, 0x80, X0, Y0 + 256},
                            V{8264, 8232, 0x80, 0x80, 0x80, 0x80, X0 + 256, Y0 + 256}})},
        {"w = 0 spans none in DrawMatrix",
         [&] {
           // With the identity the corners land where Draw puts them, so only the texel
           // coordinates differ from the case before.
           const float id[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
           (*file)[kWholeTexture]->DrawMatrix(0, 0, id, 0x80808080u, 0, 1.0f, 0);
         },
         cellPacket(0, t0, {V{64, 32, 0x80, 0x80, 0x80, 0x80, X0, Y0}, V{64, 32, 0x80, 0x80, 0x80, 0x80, X0 + 256, Y0},
                            V{64, 32, 0x80, 0x80, 0x80, 0x80, X0, Y0 + 256},
                            V{64, 32, 0x80, 0x80, 0x80, 0x80, X0 + 256, Y0 + 256}})},
        {"DrawTile repeats: twice the cell's width",
         [&] { (*file)[kPlain]->DrawTile(0, 0, 0, 0, 64, 16, 1.0f, 1.0f, 0x80808080u, 0, 0); },
         cellPacket(0, t0, {V{9, 9, 0x80, 0x80, 0x80, 0x80, X0, Y0}, V{64 * 16 + 8, 9, 0x80, 0x80, 0x80, 0x80, X0 + 1024, Y0},
                            V{9, V1, 0x80, 0x80, 0x80, 0x80, X0, Y0 + 256},
                            V{64 * 16 + 8, V1, 0x80, 0x80, 0x80, 0x80, X0 + 1024, Y0 + 256}})},
        {"DrawTile with useUV stretches the cell's rectangle",
         [&] { (*file)[kPlain]->DrawTile(0, 0, 0, 0, 64, 16, 1.0f, 1.0f, 0x80808080u, 0, 1); },
         cellPacket(0, t0, {V{9, 9, 0x80, 0x80, 0x80, 0x80, X0, Y0}, V{U1, 9, 0x80, 0x80, 0x80, 0x80, X0 + 1024, Y0},
                            V{9, V1, 0x80, 0x80, 0x80, 0x80, X0, Y0 + 256},
                            V{U1, V1, 0x80, 0x80, 0x80, 0x80, X0 + 1024, Y0 + 256}})},
        {"unbound cells are skipped", [&] { (*file)[kUnbound]->Draw(0, 0, 0x80808080u, 0, 0); },
         cellPacket(0, t0, {V{9, 9, 0x80, 0x80, 0x80, 0x80, X0 + 16, Y0 + 32}, V{136, 9, 0x80, 0x80, 0x80, 0x80, X0 + 144, Y0 + 32},
                            V{9, 136, 0x80, 0x80, 0x80, 0x80, X0 + 16, Y0 + 160},
                            V{136, 136, 0x80, 0x80, 0x80, 0x80, X0 + 144, Y0 + 160}})},
        {"idx = cell_num draws nothing", [&] { (*file)[kThree]->Draw(0, 0, 0x80808080u, 0, 3); }, {}},
        {"a shape without cells", [&] {
           (*file)[kEmpty]->Draw(0, 0, 0x80808080u, 0, 0);
           (*file)[kEmpty]->DrawTile(0, 0, 0, 0, 8, 8, 1.0f, 1.0f, 0x80808080u, 0, 0);
         }, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      newPackets();
      c.draw();
      // Comparing whole vectors checks the number of packets as well, so one cell too many or too
      // few fails; an empty list means that nothing was allocated.
      EXPECT_EQ(packets(), c.want);
    }

    // The packet buffer refuses the third cell: the first two stay.
    newPackets(16 + 2 * 224 + 100);
    (*file)[kThree]->Draw(0, 0, 0x80808080u, 0, 0);
    // The limit is 16 + 448 + 100 = 564. The cells would bring used to 240, 464 and 688, and the
    // third is past the limit.
    EXPECT_EQ(packets().size(), 2u * 224);

    // Sizes of cell 0; 0 for a shape without cells.
    EXPECT_EQ((*file)[kPlain]->GetWidth(), 32);
    EXPECT_EQ((*file)[kPlain]->GetHeight(), 16);
    EXPECT_EQ((*file)[kMirrored]->GetWidth(), 32);
    EXPECT_EQ((*file)[kEmpty]->GetWidth(), 0);
    EXPECT_EQ((*file)[kEmpty]->GetHeight(), 0);
    // The rectangle comes back as stored: size 0 stays 0 here, although Draw reads it as 512
    // texels.
    const QeRect r = (*file)[kWholeTexture]->GetUVWH();
    EXPECT_EQ(r.x, 4);
    EXPECT_EQ(r.y, 2);
    EXPECT_EQ(r.w, 0);
    EXPECT_EQ(r.h, 0);
    QeYshRes::file = nullptr;
    EXPECT_TRUE(f_->Release());
  });
}

// Vertex positions (x, y of each corner) of the first packet written.
std::array<std::pair<s32, s32>, 4> vertices() {
  std::array<std::pair<s32, s32>, 4> out;
  // Skips 16 bytes of DMA tag, then the GIF tag and the texture register. A blended cell has one
  // more register there, so this reads correctly only for cells drawn without blending.
  const u8* p = g_pkt.base + 16 + 32;
  for (int i = 0; i < 4; ++i) {
    s32 x, y;
    std::memcpy(&x, p + 48 * i + 32, 4);
    std::memcpy(&y, p + 48 * i + 36, 4);
    out[static_cast<std::size_t>(i)] = {x, y};
  }
  return out;
}

TEST_F(MenuShapeTest, ScaledAndRotatedPositions) {
  run([&] {
    QeMenuShapeFile* file = openMenu();
    ASSERT_NE(file, nullptr);
    const s32 X0 = 27648, Y0 = 29184;
    // Scaled about the centre: 0..1600 about 800; 1120..1600 about 1300 (left starts at 1000).
    newPackets();
    (*file)[kWide]->ExtraDraw(0, 0, 2.0f, 1.5f, 0x80808080u, 1, 0, 0);
    auto v = vertices();
    // An x goes to 2x - 800, so the left edge 0 lands at -800, and the width of 1600 becomes 3200.
    EXPECT_EQ(v[0].first, X0 - 800);
    EXPECT_EQ(v[1].first, X0 - 800 + 3200);
    EXPECT_EQ(v[2].second, Y0 - 40 + 240);  // cy 80: 160 x 1.5 - 80 x 0.5
    newPackets();
    (*file)[kNarrow]->ExtraDraw(0, 0, 2.0f, 2.0f, 0x80808080u, 1, 0, 0);
    v = vertices();
    // The centre is (1000 + 1600) / 2 = 1300, so 1120 goes to 2240 - 1300 = 940. About the cell's
    // true middle, 1360, it would be 880.
    EXPECT_EQ(v[0].first, X0 - 1300 + 2240);
    // Both scales 1: the plain Draw, whatever isScaleCenter says.
    newPackets();
    (*file)[kNarrow]->ExtraDraw(0, 0, 1.0f, 1.0f, 0x80808080u, 1, 0, 0);
    v = vertices();
    EXPECT_EQ(v[0].first, X0 + 1120);

    // A positive angle turns clockwise on the screen: (32 px, 0) goes to (0, 32 px).
    newPackets();
    (*file)[kPlain]->DrawRotate(0, 0, 3.14159265f / 2, 0x80808080u, 0, 1.0f, 0);
    v = vertices();
    EXPECT_EQ(v[1].first, X0);
    EXPECT_EQ(v[1].second, Y0 + 512);
    newPackets();
    (*file)[kPlain]->DrawRotate(0, 0, 0.0f, 0x80808080u, 0, 2.0f, 0);
    v = vertices();
    // The scale works from the draw position and not from the centre: the corner (512, 256)
    // doubles to (1024, 512).
    EXPECT_EQ(v[3].first, X0 + 1024);
    EXPECT_EQ(v[3].second, Y0 + 512);
    QeYshRes::file = nullptr;
    EXPECT_TRUE(f_->Release());
  });
}

// The draws' packets through the DMA path onto the GS, checked pixel by pixel.
TEST_F(MenuShapeTest, DrawnShapeMatchesTheTexturePixelByPixel) {
  run([&] {
    QeMenuShapeFile* file = openMenu();
    ASSERT_NE(file, nullptr);
    // Context 1 onto frame_0 (640 wide, 32-bit), no depth, nearest sampling, repeating.
    gs.writeRegister(0x4C, u64{10} << 16);                          // FRAME_1
    gs.writeRegister(0x4E, u64{1} << 32);                           // ZBUF_1: no writes
    // The offset equals the position of a corner drawn at (0, 0), so screen pixel (x, y) is frame
    // pixel (x, y) in the checks below.
    gs.writeRegister(0x18, u64{(2048 - 320) * 16} | u64{(2048 - 224) * 16} << 32);  // XYOFFSET_1
    gs.writeRegister(0x40, u64{639} << 16 | u64{447} << 48);        // SCISSOR_1
    gs.writeRegister(0x47, u64{1} << 16 | u64{1} << 17);            // TEST_1: depth always
    gs.writeRegister(0x14, 0);                                      // TEX1_1: nearest
    gs.writeRegister(0x08, 0);                                      // CLAMP_1: repeat
    gs.writeRegister(0x3B, u64{0x80} | u64{0x80} << 32);            // TEXA

    newPackets();
    (*file)[kThree]->NormalDraw(100, 50, 0, 0);                     // three 8 x 8 cells of texels 0..7
    (*file)[kPlain]->DrawTile(300, 200, 0, 0, 32, 16, 1.0f, 1.0f, 0x80808080u, 0, 0);
    // Length in quadwords without the tag: four unblended cells of 224 bytes are 896 bytes, so 56.
    // The END tag says that this data follows it and that the transfer stops there.
    const u32 qwc = (g_pkt.used - 16) / 16;
    const u64 tag = u64{qwc} | u64{SCE_DMA_ID_END} << 24;
    std::memcpy(g_pkt.base, &tag, 8);
    std::memset(g_pkt.base + 8, 0, 8);
    // DMA reads main memory and not the CPU's cache, so the packet and its tag have to be written
    // back before the send.
    FlushCache(0);
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), g_pkt.base), 0) << dmac.lastError();

    const datapack::MtxTexture t = texture16();
    // The 10 is the frame width in units of 64 pixels and must match the 640 set in FRAME_1, or
    // rows would be read from the wrong place.
    auto frame = [&](int x, int y) { return texel(0, 0, 10, x, y); };
    // Three cells side by side, each showing texels (0..7, 0..7).
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 24; ++x) {
        // Each cell starts again at texel column 0, hence x % 8; screen x 108 shows the same
        // column as x 100. Equality is exact because the neutral colour leaves the texels as they
        // are.
        ASSERT_EQ(frame(100 + x, 50 + y), t.pixels[static_cast<std::size_t>(y * 16 + x % 8)]) << x << "," << y;
      }
    }
    // The pixels just outside the cells on the left, right and bottom must still be 0; a corner or
    // texel offset that is slightly off would spill into them.
    EXPECT_EQ(frame(99, 50), 0u);
    EXPECT_EQ(frame(124, 50), 0u);
    EXPECT_EQ(frame(100, 58), 0u);
    // The tile is twice the texture's width: it repeats.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 32; ++x) {
        // The texture is 16 wide, so column 16 of the tile shows texel 0 again; this depends on
        // the repeat mode set above.
        ASSERT_EQ(frame(300 + x, 200 + y), t.pixels[static_cast<std::size_t>(y * 16 + x % 16)]) << x << "," << y;
      }
    }
    EXPECT_EQ(frame(332, 200), 0u);
    QeYshRes::file = nullptr;
    EXPECT_TRUE(f_->Release());
  });
}

}  // namespace
}  // namespace gfxtest
