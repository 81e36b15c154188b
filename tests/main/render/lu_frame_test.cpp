// Frame-buffer passes: the register packets they put on the chain or send at once, and what
// they leave in GS memory when drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>
#include <functional>
#include <utility>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/core/core.h"
#include "console/host/host.h"
#include "main/core/diag.h"
#include "main/render/chain.h"
#include "main/render/db.h"
#include "main/render/lu_bg.h"
#include "main/render/lu_frame.h"
#include "main/render/vmem.h"
#include "tests/main/render/lu_frame_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/golden.h"
#include "tests/main/render/warnings.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/sef.h"

namespace lu_frame_test {

using namespace frametest;

// The pass sends itself on the GIF channel and leaves chain_top empty, so the writes are read from
// the trace that run() attached, with no sendChain. They all go to drawing context 2 registers.
TEST(NormalFrameBuffer, RestoresContextTwoAtOnce) {
  run([](Rig& rig) {
    LU_SetNormalFrameBuffer();
    EXPECT_EQ(rig.regs(), (Regs{{0x48, 0x50000},
                                {0x4D, kFrame0},
                                {0x4F, kZbuf},
                                {0x19, kXyOffset},
                                {0x41, kScissorFrame}}));
    ASSERT_EQ(rig.trace.tags.size(), 1u);
    EXPECT_EQ(rig.trace.tags[0].channel, SCE_DMA_GIF);
    EXPECT_EQ(rig.trace.tags[0].id, SCE_DMA_ID_END);
    // Six quadwords: one GIF tag and the five register writes above.
    EXPECT_EQ(rig.trace.tags[0].qwc, 6);
    // Nothing went on the chain.
    EXPECT_EQ(chain_top.GetUsedAmount(), 0);
  });
}


// The square is centred on GS coordinate 2048: the offset 0x7C00 is (2048 - 64) * 16 and the far
// corner 0x8400 is (2048 + 64) * 16, so the sprite spans 128 pixels each way.
TEST(FramePasses, ShadowFrameBufferClearsA128SquareAndKeepsItsBorder) {
  run([](Rig& rig) {
    chain_top.Clear();
    // The pass copies this global into the fog colour register (0x3D), so a recognisable value
    // shows that it is read when the packet is built.
    LU_FogCol = 0x123456;
    LU_AddShadowFrameBuffer();
    expectFrame(chainPacket(), 23);
    const Regs r = sendChain(rig);
    // Order matters here. The scissor is opened to 0-127 before the clearing sprite and narrowed
    // to 1-126 after it, so later draws through context 2 can't touch the one-pixel edge that the
    // clear left. Z writes of context 2 are masked throughout.
    const Regs want = {{0x48, 0},
                       {0x43, 0x44},
                       {0x4D, 0x02020000ull | 420},
                       {0x4E, kZbuf},
                       {0x4F, kZbufMasked},
                       {0x19, 0x00007C0000007C00ull},
                       {0x41, 0x007F0000007F0000ull},
                       {0x3D, 0x123456},
                       {0x00, 0x206},
                       {0x01, kBlackQ1},
                       {0x04, 0x7C007C00ull},
                       {0x01, kBlackQ1},
                       {0x04, 0x84008400ull},
                       {0x41, 0x007E0001007E0001ull},
                       {0x4A, 0},
                       {0x3B, kTexa},
                       {0x4A, 0},
                       {0x08, 5}};
    EXPECT_EQ(r, want);
  });
}

TEST(FramePasses, AlphaDrawPassesRetargetToTheAlphaBuffer) {
  run([](Rig& rig) {
    LU_FogCol = 7;
    // The far corner of the full-frame sprite in 1/16 pixel units, x in the low half and y in the
    // next 16 bits: 0x6C00 + 10240 = 0x9400 and 0x7200 + 7168 = 0x8E00.
    const u64 x1y1 = u64{0x6C00 + 16 * 640} | u64{0x7200 + 16 * 448} << 16;
    chain_top.Clear();
    LU_AddAlphaDrawFrameBuffer();
    expectFrame(chainPacket(), 28);
    // Context 1 is turned to a_buff, while context 2 gets a full write mask. TEST value 0x41001 is
    // an alpha test that never passes and lets failing pixels write colour only, so the full-frame
    // sprite leaves Z alone; 0x51000 then drops the alpha test for the draws that follow. The
    // sprite comes after the copy and has blending on (PRIM 0x46).
    EXPECT_EQ(sendChain(rig), (Regs{{0x4C, kABuffFrame},
                                    {0x4E, kZbuf},
                                    {0x47, 0x41001},
                                    {0x4D, kABuffFrame | 0xFFFFFFFFull << 32},
                                    {0x4F, kZbufMasked},
                                    {0x3D, 7},
                                    {0x4A, 0},
                                    // frame_0 -> a_buff, both 32-bit and 10 wide
                                    {0x50, 0x000A3480000A0000ull},
                                    {0x52, 640 | 448ull << 32},
                                    {0x51, 0},
                                    {0x53, 2},
                                    {0x3F, 1},
                                    {0x00, 0x46},
                                    {0x01, kBlackQ1},
                                    {0x04, 0x72006C00ull},
                                    {0x01, kBlackQ1},
                                    {0x04, x1y1},
                                    {0x47, 0x51000},
                                    {0x40, kScissorFrame},
                                    {0x4A, 0},
                                    {0x3B, kTexa},
                                    {0x08, 5}}));
    chain_top.Clear();
    // This variant makes no copy of the frame. Its sprite has no blend bit (PRIM 0x206, context
    // 2), so a_buff is overwritten with black and alpha 0, and both contexts are left pointing at
    // a_buff with no write mask.
    LU_AddAlphaDrawFrameBuffer2();
    expectFrame(chainPacket(), 19);
    EXPECT_EQ(sendChain(rig), (Regs{{0x4D, kABuffFrame},
                                    {0x4F, kZbuf},
                                    {0x48, 0x41001},
                                    {0x4C, kABuffFrame},
                                    {0x4E, kZbuf},
                                    {0x47, 0x41001},
                                    {0x3D, 7},
                                    {0x00, 0x206},
                                    {0x01, kBlackQ1},
                                    {0x04, 0x72006C00ull},
                                    {0x01, kBlackQ1},
                                    {0x04, x1y1},
                                    {0x48, 0x51000},
                                    {0x41, kScissorFrame}}));
  });
}

TEST(FramePasses, CopyFrameBufferIsOneLocalTransfer) {
  run([](Rig& rig) {
    chain_top.Clear();
    LU_AddCopyFrameBuffer();
    // Nine quadwords: the ret tag, FLUSHA with DIRECT, the GIF tag, five register writes and the
    // closing FLUSHA.
    expectFrame(chainPacket(), 9);
    // The destination block 0x3480 is 13440, a_buff. Direction 2 starts the transfer inside GS
    // memory, and the texture flush (0x3F) has to follow it, or a later draw could sample stale
    // texels from the texture page buffer.
    EXPECT_EQ(sendChain(rig), (Regs{{0x50, 0x000A3480000A0000ull},
                                    {0x52, 640 | 448ull << 32},
                                    {0x51, 0},
                                    {0x53, 2},
                                    {0x3F, 1}}));
  });
}

// A Sef record of two copies as the datapack writes it, opened as the program opens it.
struct SefFixture {
  std::vector<u8> image;
  QeResourceFile* root = nullptr;
  // Builds a one-chunk resource file in memory and looks the record up again. A non-zero cut
  // shortens the chunk body to that many bytes; 0 keeps it whole. Returns null when the file
  // doesn't open, the entry isn't found or it is of another class. Open once per fixture, since
  // root holds a single file for the destructor to release.
  QeSefRes* open(const datapack::SefFile& f, std::size_t cut = 0) {
    std::vector<u8> body = datapack::sefChunk(f);
    if (cut) body.resize(cut);
    datapack::ResourceImage img;
    img.dir(datapack::resName("test"));
    img.chunk(datapack::kTypeSef, datapack::resName("sef0"), body);
    img.end();
    image = img.bytes();
    void* buf = QeGetMem(static_cast<u32>(image.size()), MEM_UPPER);
    std::memcpy(buf, image.data(), image.size());
    root = OpenResource(buf, static_cast<u32>(image.size()), 0, nullptr, nullptr);
    QeFreeMem(buf);
    if (!root) return nullptr;
    QeResource* r = root->FindResourceMine(QeResource::Sef, datapack::resName("sef0"));
    return r && r->IsKindOf(&QeSefRes::classQeSefRes) ? static_cast<QeSefRes*>(r) : nullptr;
  }
  // The record returned by open() belongs to this file, so it must not be used after the fixture
  // goes. The tests declare fixtures inside the body given to run(), which puts this release
  // before the scenario ends.
  ~SefFixture() {
    if (root) root->Release();
  }
};

// Colours hold red in the lowest byte, then green, blue and a strength in the top byte, where 0x80
// counts as 1.0. Tests that need another case change single fields of the returned copy.
datapack::SefFile twoCopies() {
  datapack::SefFile f;
  f.flags = 1;
  f.draw_count = 2;
  f.param[0] = {32.0f, 0x40FF0000u};  // blue, half strength
  f.param[1] = {16.0f, 0x8000FF00u};  // green, full strength
  f.shadow_color = 0x00112233u;
  return f;
}

TEST(ShadowEffectRes, ReadsItsRecordAndRefusesAShortChunk) {
  run([](Rig&) {
    QeSefInstall();
    SefFixture fx;
    QeSefRes* r = fx.open(twoCopies());
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->IsValid());
    const CEfData d(r->Record());
    EXPECT_EQ(d.flags(), 1);
    EXPECT_EQ(d.DrawCount(), 2);
    EXPECT_EQ(d.range(1), 16.0f);
    EXPECT_EQ(d.color(0), 0x40FF0000u);
    EXPECT_EQ(d.shadow_color(), 0x00112233u);
    // twoCopies() doesn't set the shadow scale, so this checks the default that reaches the
    // record.
    EXPECT_EQ(d.shadow_scale(), 1.0f);

    SefFixture cut;
    // Emptied so that the search below can only find a message from the short chunk.
    rendertest::warnings().clear();
    // Chunks are kept in 16-byte units: 80 bytes is the longest that is short.
    QeSefRes* s = cut.open(twoCopies(), 80);
    // A refused chunk still gives a resource object. It is marked invalid and has a null record,
    // so a non-null pointer alone doesn't mean there is data to read.
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->IsValid());
    EXPECT_EQ(s->Record(), nullptr);
    EXPECT_NE(rendertest::warnings().find("QeSefRes [sef0]: refused"), std::string::npos) << rendertest::warnings();
  });
}

TEST(FramePasses, AccumulationWithTwoBlurCopies) {
  run([](Rig& rig) {
    QeSefInstall();
    SefFixture fx;
    QeSefRes* res = fx.open(twoCopies());
    ASSERT_NE(res, nullptr);
    // The timer advances by qedb.neck on each call that takes it, here from 100 to 102.
    qedb.neck = 2;
    int timer = 100;
    chain_top.Clear();
    LU_DrawAccumlationBuff2(0.5f, res, timer);
    EXPECT_EQ(timer, 102);
    const std::vector<QeQword> q = chainPacket();
    // The packet has 24 fixed quadwords and 9 for each blur copy: 3 + 9 for the opening and
    // header, 9 for the plain copy, 2 to restore the filter and 1 to close. The copies therefore
    // start at 12 and 21, and the plain one at 30.
    expectFrame(q, 24 + 18);
    // Header: 9 registers.
    EXPECT_EQ(q[3].lo(), 0x0A0000u);  // FRAME_1 = frame_0
    EXPECT_EQ(q[4].lo(), u64{13440} | 10ull << 14 | 9ull << 26 | 9ull << 30 | 1ull << 34);  // TEX0_1 on a_buff
    EXPECT_EQ(q[11].lo(), u64{2 | 2 << 2} | 639ull << 14 | 447ull << 34);                    // region clamp
    // Copy 0 at angle 100, copy 1 at 100 + 180: ALPHA FIX 128 * strength * alpha, the
    // colour's bytes, corners moved by range * (sin, cos).
    struct Copy {
      // Index of the copy's first quadword. From there, +1 is the blend register, +3 the colour,
      // +5 the first corner, +7 the second corner's UV and +8 its position.
      std::size_t at;
      u64 fix;
      u32 r, g, b;
      float range;
      int angle;
    };
    for (const Copy& c : {Copy{12, 32, 0, 0, 255, 32.0f, 100}, Copy{21, 64, 0, 255, 0, 16.0f, 280}}) {
      SCOPED_TRACE(c.at);
      // Blend 0x64 is (source - frame) * FIX / 128 + frame. With strength 0.5, copy 0 gets 128 *
      // 0.5 * 0x40 / 0x80 = 32 and copy 1 gets 128 * 0.5 * 1.0 = 64.
      EXPECT_EQ(q[c.at + 1].lo(), 0x64 | c.fix << 32);
      EXPECT_EQ(q[c.at + 1].hi(), 0x42u);
      EXPECT_EQ(q[c.at + 3].w[0], c.r);
      EXPECT_EQ(q[c.at + 3].w[1], c.g);
      EXPECT_EQ(q[c.at + 3].w[2], c.b);
      // The comparison is exact after truncation, so the expected value keeps the constant 6.283
      // and the float steps. The range is in 1/16 pixels: copy 0 at 100 degrees moves by about
      // (31.5, -5.6), giving x = 27648 + 31 = 27679 and y = 29178.
      const float theta = static_cast<float>(6.283 * c.angle / 360.0);
      const float dx = c.range * std::sin(theta), dy = c.range * std::cos(theta);
      EXPECT_EQ(q[c.at + 5].w[0], static_cast<u32>(static_cast<int>(static_cast<float>(0x6C00) + dx)));
      EXPECT_EQ(q[c.at + 5].w[1], static_cast<u32>(static_cast<int>(static_cast<float>(0x7200) + dy)));
      EXPECT_EQ(q[c.at + 5].w[2], 0xFFFFFFFFu);
      EXPECT_EQ(q[c.at + 7].w[0], 640u * 16);  // UV unchanged
    }
    // Then the plain copy at FIX 64, white, unmoved; bilinear back on.
    EXPECT_EQ(q[31].lo(), 0x64 | 64ull << 32);
    EXPECT_EQ(q[35].w[0], 0x6C00u);
    EXPECT_EQ(q[40].lo(), 0x60u);
    EXPECT_EQ(q[40].hi(), 0x14u);
    (void)sendChain(rig);

    // Eight copies at most; none without a record, the timer still turning.
    datapack::SefFile many = twoCopies();
    many.draw_count = 12;
    SefFixture fx2;
    QeSefRes* lots = fx2.open(many);
    ASSERT_NE(lots, nullptr);
    chain_top.Clear();
    LU_DrawAccumlationBuff2(1.0f, lots, timer);
    // Twelve copies are asked for and eight are drawn: 24 + 72 = 96 quadwords. GetUsedAmount
    // counts bytes, hence the factor 16.
    EXPECT_EQ(chain_top.GetUsedAmount(), 16 * (24 + 9 * 8));
    chain_top.Clear();
    many.draw_count = 0;
    SefFixture fx3;
    LU_DrawAccumlationBuff2(1.0f, fx3.open(many), timer);
    const std::vector<QeQword> none = chainPacket();
    chain_top.Clear();
    // The call without a record must build the same packet, byte for byte, as a record with no
    // copies.
    LU_DrawAccumlationBuff(1.0f);
    EXPECT_EQ(chainPacket().size(), none.size());
    EXPECT_EQ(0, std::memcmp(chainPacket().data(), none.data(), none.size() * 16));
    // Two more calls took the timer since it stood at 102, each adding 2; the overload without a
    // timer adds nothing.
    EXPECT_EQ(timer, 106);
  });
}

// Copy i sits at timer + i * 360 / count, and 360 is taken off once if the sum exceeds 360. With
// three copies and timer 121, copy 2 is at 121 + 240 = 361, which becomes 1, while a sum of
// exactly 360 stays.
TEST(FramePasses, BlurAngleIsReducedOnceAndWrapsAt361) {
  run([](Rig&) {
    QeSefInstall();
    datapack::SefFile f = twoCopies();
    f.draw_count = 3;
    f.param[2] = {16.0f, 0x80FFFFFFu};
    SefFixture fx;
    QeSefRes* res = fx.open(f);
    ASSERT_NE(res, nullptr);
    qedb.neck = 1;
    // Timer 600: copies at 600 - 360 = 240, 720 - 360 = 360 and 840 - 360 = 480 (reduced once only).
    for (auto [timer0, i, angle] : {std::tuple{600, 0, 240}, std::tuple{600, 1, 360}, std::tuple{600, 2, 480},
                                    std::tuple{1, 2, 241}, std::tuple{121, 2, 1}}) {
      std::vector<QWdata> buf(40);
      int size = 0, timer = timer0;
      LU_AddBlur(buf.data(), size, 640, 448, 1.0f, 180.0f, res, timer);
      ASSERT_EQ(size, 27);
      // Only the copies' angles are reduced, not the caller's timer: 600 goes to 601.
      EXPECT_EQ(timer, timer0 + 1);
      const float theta = static_cast<float>(6.283 * angle / 360.0);
      const float r = CEfData(res->Record()).range(i);
      // Since 6.283 falls just short of a full turn, 360 and 0 degrees can be told apart: at 360
      // the offset is slightly negative and x truncates to 27647 instead of 27648.
      EXPECT_EQ(buf[9 * i + 5].w[0], static_cast<u32>(static_cast<int>(static_cast<float>(0x6C00) + r * std::sin(theta))))
          << timer0 << " " << i;
    }
  });
}

// A record's blur range far past the screen (any float) moves the copy's corners to the ends
// of the integer range, as the console's conversion saturates, and a NaN range leaves them.
TEST(FramePasses, BlurCornersSaturateForAHugeRange) {
  run([](Rig&) {
    QeSefInstall();
    datapack::SefFile f = twoCopies();
    f.param[0].range = 1e38f;
    f.param[1].range = std::nanf("");
    SefFixture fx;
    QeSefRes* res = fx.open(f);
    ASSERT_NE(res, nullptr);
    qedb.neck = 1;
    std::vector<QWdata> buf(40);
    int size = 0, timer = 100;  // copy 0 at 100 degrees: sin > 0, cos < 0
    LU_AddBlur(buf.data(), size, 640, 448, 1.0f, 180.0f, res, timer);
    ASSERT_EQ(size, 18);
    // Literals are used because converting an out-of-range float to int is undefined in C++, so
    // the expected value can't be computed as in the other blur tests. Both corners take the same
    // offset and hit the same limits.
    EXPECT_EQ(buf[5].w[0], 0x7FFFFFFFu);
    EXPECT_EQ(buf[5].w[1], 0x80000000u);
    EXPECT_EQ(buf[8].w[0], 0x7FFFFFFFu);
    EXPECT_EQ(buf[8].w[1], 0x80000000u);
    // Copy 1 starts at quadword 9. With its NaN range, the first corner's x and the second
    // corner's y are expected to be 0.
    EXPECT_EQ(buf[9 + 5].w[0], 0u);
    EXPECT_EQ(buf[9 + 8].w[1], 0u);
  });
}

TEST(FramePasses, RefusedSpaceWritesNothing) {
  run([](Rig&) {
    chain_top.Clear();
    // Leave room for 18 quadwords: less than any pass but the copy needs.
    ASSERT_NE(chain_top.GetDmaBuff(LU_DmaChain::kBuffSize - 16 * 18), nullptr);
    // Taken after the filler is reserved, so the checks below measure the passes alone. The
    // smallest refused pass, LU_AddAlphaDrawFrameBuffer2, needs 19 quadwords, one more than is
    // left.
    const int used = chain_top.GetUsedAmount();
    const int tags = chain_top.no;
    int timer = 0;
    qedb.neck = 1;
    LU_AddShadowFrameBuffer();
    LU_AddAlphaDrawFrameBuffer();
    LU_AddAlphaDrawFrameBuffer2();
    LU_DrawAccumlationBuff(1.0f);
    LU_DrawAccumlationBuff2(1.0f, nullptr, timer);
    EXPECT_EQ(chain_top.GetUsedAmount(), used);
    EXPECT_EQ(chain_top.no, tags);
    // The timer moves on by qedb.neck even though the draw was refused and the record is null.
    EXPECT_EQ(timer, 1);
    LU_AddCopyFrameBuffer();  // 9 quadwords still fit
    EXPECT_EQ(chain_top.GetUsedAmount(), used + 16 * 9);
    EXPECT_EQ(chain_top.no, tags + 1);
  });
}

// A translucent character composed in a_buff and blended back: a 64 x 64 frame of a gradient,
// the alpha-draw pass, an opaque sprite and a translucent one over part of it (the latter blends
// against the frame's copy), then the accumulation at 0.75. Pixels the character did not cover
// keep their colour exactly; the picture is compared with a committed one.
TEST(FramePasses, AlphaDrawAndAccumulationLeaveUncoveredPixels) {
  run(
      [](Rig& rig) {
        console::gs::Gs& gs = rig.gs;
        gs.writeRegister(0x4C, lu_gs::Frame(QeVMem::frame_0));
        gs.writeRegister(0x18, lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()));
        gs.writeRegister(0x40, lu_gs::Scissor(0, 63, 0, 63));
        // Makes the GS take drawing attributes from PRIM, so the blend bit in 0x46 takes effect.
        gs.writeRegister(0x1A, 1);
        // The alpha-draw pass sets no blend of its own for context 1. With 0x44, its black sprite
        // of alpha 0 gives (0 - frame) * 0 + frame, so the copied colours in a_buff survive it.
        gs.writeRegister(0x42, 0x44);  // the blend the character's own packets left
        auto& mem = gs.memory();
        // Red is 4x and green 4y, at most 252, with blue fixed at 0x60, so neighbouring pixels
        // differ and a shifted copy would show.
        auto colour = [](int x, int y) { return 0x80000000u | static_cast<u32>(4 * x) | static_cast<u32>(4 * y) << 8 | 0x600000u; };
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) mem.writePixel(SCE_GS_PSMCT32, 0, 1, x, y, colour(x, y));
        const u32 x0 = lu_gs::FrameX0(), y0 = lu_gs::FrameY0();
        auto xyz = [&](int x, int y) { return u64{x0 + 16u * x} | u64{y0 + 16u * y} << 16 | u64{100} << 32; };

        chain_top.Clear();
        // The order on the chain is what composes the picture: this pass points context 1 at
        // a_buff, the sprites land there, and the accumulation then turns context 1 back to
        // frame_0 and reads a_buff as its texture.
        LU_AddAlphaDrawFrameBuffer();
        chain_top.RegSetStart();
        // SetReg takes the value first and the register address second, the reverse of
        // gs.writeRegister.
        chain_top.SetReg(0x06, 0x00);  // sprite, context 1
        chain_top.SetReg(0x80F0F0F0ull, 0x01);
        chain_top.SetReg(xyz(16, 12), 0x04);
        chain_top.SetReg(xyz(40, 44), 0x04);
        chain_top.SetReg(0x46, 0x00);  // sprite, blended
        chain_top.SetReg(0x40C02020ull, 0x01);
        chain_top.SetReg(xyz(30, 30), 0x04);
        chain_top.SetReg(xyz(52, 52), 0x04);
        chain_top.RegSetEnd();
        // Where no sprite was drawn, a_buff holds the frame's own colour, so the blend adds (C -
        // C) * 96 / 128 to C and changes nothing.
        LU_DrawAccumlationBuff(0.75f);
        chain_top.Send(dmaVif1);
        sceDmaSync(dmaVif1, 0, 0);

        // Right and bottom edges are excluded, as the GS leaves them out when it fills a sprite.
        auto covered = [](int x, int y) { return (x >= 16 && x < 40 && y >= 12 && y < 44) || (x >= 30 && x < 52 && y >= 30 && y < 52); };
        int kept = 0;
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            // Alpha is masked off; only the colour has to survive.
            const u32 now = mem.readPixel(SCE_GS_PSMCT32, 0, 1, x, y) & 0xFFFFFF;
            if (!covered(x, y)) {
              EXPECT_EQ(now, colour(x, y) & 0xFFFFFF) << x << "," << y;
              ++kept;
            } else {
              // Blue is 0x60 across the frame and higher in both sprites, so each covered pixel
              // changes at least in blue, whatever its red and green.
              EXPECT_NE(now, colour(x, y) & 0xFFFFFF) << x << "," << y;
            }
          }
        EXPECT_GT(kept, 0);
        // The opaque part: 0.75 of the character's colour over 0.25 of the frame.
        const u32 p = mem.readPixel(SCE_GS_PSMCT32, 0, 1, 20, 20);
        // Pixel (20, 20) lies under the opaque sprite only and had red 4 * 20 = 80, so the result
        // should be (240 * 3 + 80) / 4 = 200, with 2 allowed for rounding.
        EXPECT_NEAR(static_cast<int>(p & 0xFF), (0xF0 * 3 + 80) / 4, 2);

        auto at = [&mem](int x, int y) { return mem.readPixel(SCE_GS_PSMCT32, 0, 1, x, y); };
        rendertest::expectGolden("alpha_accumulation.png", rendertest::picture(64, 64, at, true));
      },
      64, 64);
}

}  // namespace lu_frame_test

