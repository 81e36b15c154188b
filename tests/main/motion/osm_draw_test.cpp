// Skinned-mesh group packets: the passes byte for byte, the walks over the display lists with
// hidden groups, effect mode and its draw modes, the mask scroll and the half-model entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/kernel_config.h"
#include "main/render/db.h"
#include "main/render/lu_bg.h"
#include "tests/main/motion/osm_fixture.h"

namespace {

using osmtest::OsmTest;
using osmtest::R;

// Gives the bit pattern of a float, because packet words are compared as u32 and have to match
// exactly: fb(1.0f) is 0x3F800000.
u32 fb(float f) {
  u32 w;
  std::memcpy(&w, &f, 4);
  return w;
}

// One draw record writing into its own buffer.
struct Drawing {
  // info.pack points into this buffer, so a Drawing is not to be copied: the copy would have a
  // buffer of its own but still write into the first one.
  std::vector<QeQword> buf = std::vector<QeQword>(2048);
  PaObjectDrawInfo info;
  Drawing() { info.pack = buf.data(); }
  // Takes just the first info.cnt quadwords, those counted as written; setting cnt back to 0
  // starts again at the front of the buffer.
  std::vector<QeQword> out() const { return {buf.begin(), buf.begin() + info.cnt}; }
};

// The packets of a drawing: each group packet (its tag and what follows) or call tag.
struct Piece {
  // For a call, q is the single tag, whose second word is the address of the called display list;
  // otherwise q runs from the group packet's tag to its program start.
  bool call;
  std::vector<QeQword> q;
};
// Splits the output by its tags. A first word of exactly 0x50000000 is a call of one quadword; in
// any other tag the low 16 bits count what follows. 0x10000014 has 0x14 = 20 quadwords behind it,
// so that piece is 21 long and the next tag is looked for 21 further on.
std::vector<Piece> pieces(const std::vector<QeQword>& all) {
  std::vector<Piece> out;
  for (std::size_t i = 0; i < all.size();) {
    const u32 w0 = all[i].w[0];
    if (w0 == 0x50000000u) {
      out.push_back({true, {all[i]}});
      ++i;
      continue;
    }
    const std::size_t n = 1 + (w0 & 0xFFFF);
    EXPECT_EQ(w0 & 0xFFFF0000u, 0x10000000u);
    EXPECT_LE(i + n, all.size());
    // A length that runs past the end has already failed the check above; the min keeps the copy
    // inside the vector, and the step by n then ends the loop.
    out.push_back({false, std::vector<QeQword>(all.begin() + static_cast<long>(i), all.begin() + static_cast<long>(std::min(i + n, all.size())))});
    i += n;
  }
  return out;
}

using Q = std::array<u32, 4>;
// The size check returns from this helper alone, before an index can leave the shorter list; the
// calling test goes on.
void expectWords(const std::vector<QeQword>& got, const std::vector<Q>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[i].w[k], want[i][static_cast<std::size_t>(k)]) << "quadword " << i << " word " << k;
  }
}

// The microprogram entry a group packet starts (its last quadword).
u32 entryOf(const Piece& p) { return p.q.back().w[0] & 0xFF; }

class OsmDrawTest : public OsmTest {
 protected:
  // Opens `file`, binds the draw record and runs body with the part.
  void withPart(const datapack::OsmFile& file, const std::function<void(PaOSM*, QeResourceFile*)>& body) {
    osm([&] {
      // The two halves can be told apart in a packet: low word 0x00C0FFEE, high word 1.
      LU_FogCol = 0x0000000100C0FFEEull;
      config.boot_mode = 0;
      // Numbers the camera's elements 1 to 16 row by row, so a swapped row or column in a packet
      // shows up as a wrong word.
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) qedb.camera.mat[i][j] = static_cast<float>(1 + 4 * i + j);
      QeResourceFile* f = openPart(datapack::osmChunk(file));
      ASSERT_NE(f, nullptr);
      QeOsmRes* res = part(f);
      ASSERT_NE(res, nullptr);
      ASSERT_NE(res->GetOsm(), nullptr);
      // A failed ASSERT inside body leaves body only, so the boot mode is still put back and the
      // file still released.
      body(res->GetOsm(), f);
      config.boot_mode = 0;
      EXPECT_TRUE(f->Release());
    });
  }
};

TEST_F(OsmDrawTest, BasePassWithTextureIsTwentyOneQuadwords) {
  withPart(osmtest::body(), [](PaOSM* osm, QeResourceFile*) {
    QeTexInfoRes* tex = osm->GetModelHd()->GetTexRes(0);
    ASSERT_NE(tex, nullptr);
    // The packet carries the texture's own register value except for bits 61 to 63, which are
    // cleared and set to 1.
    const u64 tex0 = (QeTexTex0(tex) & ~(u64{7} << 61)) | u64{1} << 61;
    // Masking changes a single quadword, the one for register 0x42; both runs share the rest of
    // the expected list.
    for (int masking : {0, 1}) {
      SCOPED_TRACE(masking);
      Drawing d;
      d.info.masking = masking;
      osm->MakeGroupPacket(&d.info, osm->GetDispList(0));
      const Q alpha = masking ? Q{0x54, 0x40, 0x42, 0} : Q{0x64, 0x80, 0x42, 0};
      // The 21 quadwords are the tag, four for the texture, three for the test, seven for the
      // group's values, five for the drawing registers and the start. Among the group's values,
      // light power 127 arrives as 1.0 and the colour 200, 100, 50 as the bytes C8, 64, 32 of
      // 0x803264C8.
      expectWords(d.out(), {
                               {0x10000014, 0, 0, 0},
                               {0, 0, 0x13000000, 0x50000003},
                               {0x00008002, 0x10000000, 0xE, 0},
                               {static_cast<u32>(tex0), static_cast<u32>(tex0 >> 32), 0x06, 0},
                               {0, 0, 0x3F, 0},
                               {0, 0, 0x13000000, 0x50000002},
                               {0x00008001, 0x10000000, 0xE, 0},
                               {0x5060A, 0, 0x47, 0},  // colour A 0: no alpha test
                               {0, 0, 0x01000101, 0x6C0103F7},
                               {fb(1.0f), 0, 0, 0},
                               {0, 0, 0, 0x6C0103F9},
                               {0, 0, 0, 0},
                               {0, 0, 0, 0x6C010002},
                               {fb(0.5f), fb(0.25f), fb(2.0f), fb(1.0f)},
                               {0x6E014003, 0x803264C8, 0, 0},
                               {0, 0, 0x13000000, 0x50000004},
                               {0x00008003, 0x10000000, 0xE, 0},
                               alpha,
                               {0, 0, 0x4A, 0},
                               {0x00C0FFEE, 0x1, 0x3D, 0},
                               {0x14000002, 0, 0, 0},
                           });
    }
  });
}

// A list without texture slot and a list on a slot whose texture the file does not hold send
// no texture block: the packet goes from its tag straight to the test register.
TEST_F(OsmDrawTest, ListsWithoutTheirTextureSendNoTextureRegisters) {
  datapack::OsmFile file = osmtest::body();
  // Slot 1 is one of the file's two slots, so the part still opens; it is the texture behind the
  // slot that is absent.
  file.lists[1].texno = 1;  // "missing1"
  withPart(file, [](PaOSM* osm, QeResourceFile*) {
    for (int i : {0, 1}) {
      SCOPED_TRACE(i);
      Drawing d;
      // This is a copy of the list record, so the -1 of the first run does not reach the part and
      // the second run sees slot 1 again.
      PaOsmDispListHd dl = osm->GetDispList(1);
      if (i == 0) dl.texno = -1;
      osm->MakeGroupPacket(&d.info, dl);
      const std::vector<QeQword> q = d.out();
      // Four quadwords fewer than the full 21, and the tag counts them too: 0x10 = 16 behind it.
      ASSERT_EQ(q.size(), 17u);
      EXPECT_EQ(q[0].w[0], 0x10000010u);
      EXPECT_EQ(q[1].w[3], 0x50000002u);
    }
  });
}

TEST_F(OsmDrawTest, WalkLinksBaseAndSpecularOrEnvironmentPasses) {
  datapack::OsmFile file = osmtest::body();
  file.groups[1].is_envmap = 1;  // with spec_extend: specular only
  file.groups[0].spec_light = 51;
  withPart(file, [&](PaOSM* osm, QeResourceFile*) {
    QeTexInfoRes* tex = osm->GetModelHd()->GetTexRes(0);
    // An element's value names its place: 21 is row 2, column 1. Rows 0 to 2 go into the specular
    // packet; 30 to 33 do not appear in it.
    MATRIX inv;
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) inv.mat[i][j] = static_cast<float>(10 * i + j);
    Drawing d;
    // Both textures are offered, so the group's own fields decide which second pass is linked.
    d.info.spec_res = tex;
    d.info.env_res = tex;
    d.info.inv_light = &inv;
    d.info.mtex_alpha = 64;
    osm->LinkDisplayList(&d.info);
    const std::vector<Piece> p = pieces(d.out());
    // Two pieces belong to list 0 and four to list 1, because a list is called again behind each
    // pass over it.
    ASSERT_EQ(p.size(), 6u);
    // List 0: base with its texture, then its call. List 1: base without texture (17
    // quadwords: slot -1), call, specular, call.
    EXPECT_EQ(p[0].q.size(), 21u);
    EXPECT_TRUE(p[1].call);
    EXPECT_EQ(p[1].q[0].w[1], osm->GetDispList(0).list);
    EXPECT_EQ(p[2].q.size(), 17u);
    EXPECT_EQ(p[2].q[1].w[3], 0x50000002u);  // straight to the test register
    EXPECT_EQ(p[2].q[3].w[0], 0x5030Bu);     // colour A 1: alpha-tested
    EXPECT_EQ(p[2].q[5].w[0], fb(1.0f));     // light power 0 reads as 1.0
    EXPECT_EQ(p[2].q[7].w[1], 3u);           // spec_extend as an integer
    EXPECT_EQ(p[2].q[7].w[0], fb(1.0f * 0.5f));  // spec_light 255/255 x mtex_alpha 64/128
    EXPECT_TRUE(p[3].call);
    EXPECT_EQ(p[3].q[0].w[1], osm->GetDispList(1).list);
    // Specular: texture 4, test 3, parameters 7, registers 4, inverse-light rows 4, start 1.
    expectWords({p[4].q.begin() + 15, p[4].q.end()},
                {{0, 0, 0x13000000, 0x50000003},
                 {0x00008002, 0x10000000, 0xE, 0},
                 {0x58, 0, 0x42, 0},
                 {0, 0, 0x3D, 0},
                 {0, 0, 0, 0x6C0303F3},
                 {fb(0), fb(1), fb(2), fb(3)},
                 {fb(10), fb(11), fb(12), fb(13)},
                 {fb(20), fb(21), fb(22), fb(23)},
                 {0x14000008, 0, 0, 0}});
    EXPECT_TRUE(p[5].call);

    // Environment map alone on group 0's list: colour 128 x spec_light/255, camera rows, 0.5s.
    Drawing e;
    e.info.env_res = tex;
    // Called directly, because the walk gives neither group an environment pass here: group 1 has
    // the flag but takes the specular pass.
    osm->MakeGroupPacket_Envmap(&e.info, osm->GetDispList(0));
    const std::vector<QeQword> q = e.out();
    // The first 15 quadwords (tag, texture, test, group values) are skipped; the 12 compared are
    // five for registers, six for vectors and the start.
    ASSERT_EQ(q.size(), 27u);
    // 51 / 255 is 0.2, so the colour is about 25.6. It is worked out in float because the
    // comparison is on bits.
    const float c = 128.0f * (51.0f / 255.0f);
    expectWords({q.begin() + 15, q.end()},
                {{0, 0, 0x13000000, 0x50000004},
                 {0x00008003, 0x10000000, 0xE, 0},
                 {0x58, 0x80, 0x42, 0},
                 {0, 0, 0x08, 0},
                 {0, 0, 0x3D, 0},
                 {0, 0, 0, 0x6C0503F2},
                 {fb(c), fb(c), fb(c), fb(c)},
                 {fb(1), fb(2), fb(3), fb(4)},
                 {fb(5), fb(6), fb(7), fb(8)},
                 {fb(9), fb(10), fb(11), fb(12)},
                 {fb(0.5f), fb(0.5f), 0, 0},
                 {0x1400000C, 0, 0, 0}});

  });
}

TEST_F(OsmDrawTest, HiddenGroupsGiveNoPacketAndNoCallInEitherMode) {
  withPart(osmtest::body(), [&](PaOSM* osm, QeResourceFile*) {
    QeTexInfoRes* tex = osm->GetModelHd()->GetTexRes(0);
    // Hidden groups: group 1 hides with flag 5, in normal and in effect mode.
    PaObject obj;
    // The index is the group's hide_grpno, 5 in body(), and not its position in the file, which is
    // 1.
    obj.is_hidegroup[5] = 1;
    for (bool effect : {false, true}) {
      SCOPED_TRACE(effect);
      ActorEffectParam ef;
      ef.draw_mode = 1;
      Drawing h;
      h.info.object = &obj;
      h.info.env_res = tex;
      // This pointer selects the mode: null gives the normal walk, a parameter block gives effect
      // mode.
      h.info.ef_param = effect ? &ef : nullptr;
      osm->Draw(&h.info);
      const std::vector<Piece> hp = pieces(h.out());
      // List 0's pass and call are left. A call for list 1 without its packet would run that list
      // on the settings left by list 0.
      ASSERT_EQ(hp.size(), 2u);
      EXPECT_EQ(hp[1].q[0].w[1], osm->GetDispList(0).list);
    }
  });
}

TEST_F(OsmDrawTest, EffectModeGivesEachListOnePassByDrawMode) {
  withPart(osmtest::body(), [&](PaOSM* osm, QeResourceFile*) {
    QeTexInfoRes* tex = osm->GetModelHd()->GetTexRes(0);
    const u64 tex0 = (QeTexTex0(tex) & ~(u64{7} << 61)) | u64{1} << 61;
    ActorEffectParam ef;
    ef.alpha_mode = 0x80000000A4ull;  // low four bits 4: with fog colour
    // The colour is read from the low byte up: 0x10, 0x20, 0x30, 0x40 become the floats 16, 32,
    // 48, 64.
    ef.emap_col = 0x40302010;
    // The offsets are added to 0.5, so 0.25 is expected as 0.75 and -0.125 as 0.375.
    ef.u_ofs = 0.25f;
    ef.v_ofs = -0.125f;
    ef.emap_tex = tex;
    // Boot mode 2 changes the vectors only: colour and offsets become zero, and the first three
    // numbers of each camera row are scaled by 0.1 while the fourth is kept.
    for (int boot : {0, 2}) {
      SCOPED_TRACE(boot);
      config.boot_mode = static_cast<char>(boot);
      ef.draw_mode = 1;
      Drawing d;
      d.info.ef_param = &ef;
      osm->Draw(&d.info);
      const std::vector<Piece> p = pieces(d.out());
      ASSERT_EQ(p.size(), 4u);  // one pass and one call per list, no base pass
      const float k = boot == 2 ? 0.1f : 1.0f;
      const Q col = boot == 2 ? Q{0, 0, 0, 0} : Q{fb(16), fb(32), fb(48), fb(64)};
      const Q ofs = boot == 2 ? Q{0, 0, 0, 0} : Q{fb(0.75f), fb(0.375f), 0, 0};
      // 0x1B is 27, so the packet has 28 quadwords, one more than the plain environment pass: the
      // second register block also sets the test register, 0x47.
      expectWords(p[0].q, {
                              {0x1000001B, 0, 0, 0},
                              {0, 0, 0x13000000, 0x50000003},
                              {0x00008002, 0x10000000, 0xE, 0},
                              {static_cast<u32>(tex0), static_cast<u32>(tex0 >> 32), 0x06, 0},
                              {0, 0, 0x3F, 0},
                              {0, 0, 0x13000000, 0x50000002},
                              {0x00008001, 0x10000000, 0xE, 0},
                              {0x5060A, 0, 0x47, 0},
                              {0, 0, 0x01000101, 0x6C0103F7},
                              {fb(1.0f), 0, 0, 0},
                              {0, 0, 0, 0x6C0103F9},
                              {0, 0, 0, 0},
                              {0, 0, 0, 0x6C010002},
                              {fb(0.5f), fb(0.25f), fb(2.0f), fb(1.0f)},
                              {0x6E014003, 0x803264C8, 0, 0},
                              {0, 0, 0x13000000, 0x50000005},
                              {0x00008004, 0x10000000, 0xE, 0},
                              {0xA4, 0x80, 0x42, 0},
                              {0, 0, 0x08, 0},
                              {0x51001, 0, 0x47, 0},
                              {0x00C0FFEE, 0x1, 0x3D, 0},
                              {0, 0, 0, 0x6C0503F2},
                              col,
                              {fb(1 * k), fb(2 * k), fb(3 * k), fb(4)},
                              {fb(5 * k), fb(6 * k), fb(7 * k), fb(8)},
                              {fb(9 * k), fb(10 * k), fb(11 * k), fb(12)},
                              ofs,
                              {0x1400000C, 0, 0, 0},
                          });
    }
    // withPart resets the mode only after the whole body, so a 2 left here would carry over into
    // the cases below.
    config.boot_mode = 0;

    // Without its own texture the effect takes the draw's environment map; list 1 has none.
    ef.emap_tex = nullptr;
    ef.alpha_mode = 0x58;
    {
      Drawing d;
      d.info.ef_param = &ef;
      // With the fallback empty as well, the four texture quadwords fall away, 28 - 4 = 24, and
      // the fog colour moves from index 20 to 16.
      d.info.env_res = nullptr;
      osm->Draw(&d.info);
      const std::vector<Piece> p = pieces(d.out());
      ASSERT_EQ(p.size(), 4u);
      EXPECT_EQ(p[0].q.size(), 24u);         // no texture block
      EXPECT_EQ(p[0].q[16].w[0], 0u);         // no fog colour: alpha mode's low bits are 8
    }

    // Distortion: the frame copy as texture, region clamp to the frame, no test of its own.
    ef.draw_mode = 2;
    ef.dist_amount = 3.0f;
    QeVMem::frame_0.w = 640;
    QeVMem::frame_0.h = 448;
    // Unequal diagonal values 2, 3, 4, 5 make screen * camera differ from camera * screen, so a
    // swapped order is noticed.
    for (int i = 0; i < 4; ++i) qedb.screen.mat[i][i] = 2.0f + static_cast<float>(i);
    qedb.screen.mat[3][2] = 0.5f;
    {
      Drawing d;
      d.info.ef_param = &ef;
      osm->Draw(&d.info);
      const std::vector<Piece> p = pieces(d.out());
      ASSERT_EQ(p.size(), 4u);
      const std::vector<QeQword>& q = p[0].q;
      // The tag, four for the texture, seven for the group's values, five for registers, seven for
      // vectors and the start make 25.
      ASSERT_EQ(q.size(), 25u);
      // Held in 64 bits because the shift by 34 below would not fit a 32-bit type.
      const u64 fw = QeVMem::frame_0.w, fh = QeVMem::frame_0.h;
      // Above the buffer address come the width in units of 64, 640 / 64 = 10, and the exponent 9
      // for both sides; 2^9 = 512 matches the factor 1/512 checked at q[19].
      const u64 want_tex0 = static_cast<u64>(QeVMem::a_buff.BlockAddr()) | (fw / 64) << 14 | u64{9} << 26 | u64{9} << 30;
      EXPECT_EQ(q[3].lo(), want_tex0);
      EXPECT_EQ(q[5].w[3], 0x6C0103F7u);  // straight to the group parameters
      // Mode 2 in both directions, with the last column, 639, at bit 14 and the last row, 447, at
      // bit 34.
      const u64 clamp = 2 | 2 << 2 | (fw - 1) << 14 | (fh - 1) << 34;
      EXPECT_EQ(q[12].w[3], 0x50000004u);
      EXPECT_EQ(q[14].lo(), 0x8000000064ull);
      EXPECT_EQ(q[15].lo(), clamp);
      EXPECT_EQ(q[16].lo(), 0x51001ull);
      EXPECT_EQ(q[17].w[3], 0x6C0603F1u);
      EXPECT_EQ(q[18].w[0], fb(static_cast<float>(fw) / 2 - 2048));
      EXPECT_EQ(q[19].w[0], fb(1.0f / 512));
      // Row 3 of a copy is shifted by dist_amount: 13 becomes 16 and 14 becomes 17. The global
      // camera is read after the draw, so the check relies on the draw leaving it unchanged.
      MATRIX cam = qedb.camera;
      cam.mat[3][0] += 3.0f;
      cam.mat[3][1] += 3.0f;
      const MATRIX m = qedb.screen * cam;
      for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) EXPECT_EQ(q[20 + static_cast<std::size_t>(r)].w[k], fb(m.mat[r][k])) << r << k;
      EXPECT_EQ(entryOf(p[0]), 16u);
    }

    // Any other draw mode: the call tags alone.
    ef.draw_mode = 3;
    {
      Drawing d;
      d.info.ef_param = &ef;
      osm->Draw(&d.info);
      const std::vector<Piece> p = pieces(d.out());
      ASSERT_EQ(p.size(), 2u);
      EXPECT_TRUE(p[0].call && p[1].call);
    }
  });
}

TEST_F(OsmDrawTest, MaskPacketsCopyTheScrollVectorWhichWrapsToMinusTwo) {
  withPart(osmtest::body(), [&](PaOSM* osm, QeResourceFile*) {
    ActorEffectParam ef;
    ef.draw_mode = 4;
    Drawing d;
    d.info.ef_param = &ef;
    // The float steps as the program adds them: -0.5 + 0.01 + ... until above 0.
    std::vector<float> want;
    // Starts from the value the fixture puts into pa_osm_mask_scroll[1]. The value is stored
    // before the step because a packet copies the vector first and advances it afterwards.
    float y = -0.5f;
    for (int i = 0; i < 60; ++i) {
      want.push_back(y);
      // Added step by step and not multiplied out: rounding errors build up, and the lists are
      // compared exactly.
      y += 0.01f;
      if (y > 0.0f) y = -2.0f;
    }
    std::vector<float> got;
    for (int i = 0; i < 60; ++i) {
      // Puts the next packet at the front of the buffer again; the scroll vector is global and
      // keeps advancing.
      d.info.cnt = 0;
      osm->MakeGroupPacket_EfMask(&d.info, osm->GetDispList(0));
      const std::vector<QeQword> q = d.out();
      ASSERT_EQ(q.size(), 16u);  // no specular texture in this draw: no texture block
      EXPECT_EQ(q[10].lo(), 0x8000000044ull);
      EXPECT_EQ(q[11].lo(), 0x41001ull);
      EXPECT_EQ(q[13].w[3], 0x6C0103F1u);
      float v;
      std::memcpy(&v, &q[14].w[1], 4);
      got.push_back(v);
    }
    EXPECT_EQ(got, want);
    EXPECT_FLOAT_EQ(got[1], -0.49f);
    // The first advance past 0 (the 51st) gives -2.0, which the next packet copies.
    auto wrap = std::find(got.begin(), got.end(), -2.0f);
    ASSERT_NE(wrap, got.end());
    // Looking one back is possible because the first value is -0.5, so wrap is never the
    // beginning.
    EXPECT_GT(*(wrap - 1), -0.02f);
  });
}

TEST_F(OsmDrawTest, HalfModelsStartTheHalfEntries) {
  for (int half : {0, 1}) {
    SCOPED_TRACE(half);
    datapack::OsmFile file = osmtest::body();
    file.ishalf = static_cast<std::uint8_t>(half);
    withPart(file, [&](PaOSM* osm, QeResourceFile*) {
      const PaOsmDispListHd dl = osm->GetDispList(0);
      ActorEffectParam ef;
      struct Pass {
        // The six passes share one signature, so a table of member pointers can run them without
        // the walk; that is why there is one piece and no call tag.
        void (PaOSM::*make)(PaObjectDrawInfo*, const PaOsmDispListHd&);
        u32 whole;
      };
      const Pass passes[] = {{&PaOSM::MakeGroupPacket, 2},        {&PaOSM::MakeGroupPacket_Speculer, 8},
                             {&PaOSM::MakeGroupPacket_Envmap, 12}, {&PaOSM::MakeGroupPacket_EfEnvmap, 12},
                             {&PaOSM::MakeGroupPacket_EfDistortion, 16}, {&PaOSM::MakeGroupPacket_EfMask, 20}};
      for (const Pass& p : passes) {
        Drawing d;
        d.info.ef_param = &ef;
        (osm->*p.make)(&d.info, dl);
        const std::vector<Piece> ps = pieces(d.out());
        ASSERT_EQ(ps.size(), 1u);
        // A half model starts two entries lower: the base pass goes from 2 to 0, the mask pass
        // from 20 to 18.
        EXPECT_EQ(entryOf(ps[0]), half ? p.whole - 2 : p.whole);
      }
    });
  }
}

}  // namespace
