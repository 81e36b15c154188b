// After-image trails: the AFB resource read back from a datapack chunk, its mapping, and the
// chunks it refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "main/motion/afterimage.h"
#include "main/motion/pa_object.h"
#include "tests/main/motion/motion_fixture.h"
#include "tests/main/render/frame_layout.h"
#include "tools/datapack/afb.h"

namespace {

using motiontest::R;

datapack::AfbFile blade(int keys) {
  datapack::AfbFile f;
  f.fps = 15;
  f.eidno1 = 3;
  f.eidno2 = 7;
  f.scale = {0.5f, 0.25f, 2.0f};
  f.start_frame = 4;
  f.end_frame = 40;
  f.nbframe = 36;
  f.ver_no = 2;
  for (int i = 0; i < keys; ++i) {
    const auto s = static_cast<std::int16_t>(10 * i);
    f.strand1.push_back({s, -8, 3, 99});
    f.strand2.push_back({static_cast<std::int16_t>(-s), 16, -32768, 0});
  }
  return f;
}

TEST(AfterImageResource, ReadsTheRecordAndMapsItsKeys) {
  motiontest::run([] {
    QeResourceFile* f = motiontest::openFile({{R::Afb, "swd ", datapack::afbChunk(blade(4))}});
    ASSERT_NE(f, nullptr);
    auto* res = motiontest::master<QeAfbRes>(f, R::Afb, "swd ");
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(res->GetRuntimeClass(), &QeAfbRes::classQeAfbRes);
    EXPECT_FALSE(motiontest::entry(f, R::Afb, "swd ")->IsHandlerResource());  // not movable
    PaAfb* a = res->GetAfb();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetNbVtx(), 4);
    EXPECT_EQ(a->GetFps(), 15);
    EXPECT_EQ(a->GetEidNo1(), 3);
    EXPECT_EQ(a->GetEidNo2(), 7);
    EXPECT_EQ(a->GetStartFrame(), 4);
    EXPECT_EQ(a->GetEndFrame(), 40);
    EXPECT_EQ(a->GetNbFrame(), 36);
    EXPECT_EQ(a->GetVerNo(), 2);

    // Open: is_mapping 1 and the strands' offsets become addresses; close gives the offsets
    // back, and a second close or open changes nothing.
    const u32 base = ee::addr(res->GetData());
    EXPECT_TRUE(a->IsMapping());
    EXPECT_EQ(a->GetVtx1(), base + 32);
    EXPECT_EQ(a->GetVtx2(), base + 32 + 4 * 8);
    res->Close();
    res->Close();
    EXPECT_FALSE(a->IsMapping());
    EXPECT_EQ(a->GetVtx1(), 32u);
    EXPECT_EQ(a->GetVtx2(), 64u);
    res->Open();
    res->Open();
    EXPECT_EQ(a->GetVtx2(), base + 64);

    struct Case {
      int i;
      bool strand2;
      bool in;
      float want[4];
    };
    for (const Case& k : {Case{0, false, true, {0.0f, -2.0f, 6.0f, 1.0f}},
                          Case{3, false, true, {15.0f, -2.0f, 6.0f, 1.0f}},
                          Case{3, true, true, {-15.0f, 4.0f, -65536.0f, 1.0f}},
                          Case{4, false, false, {0.0f, 0.0f, 0.0f, 1.0f}},
                          Case{-1, true, false, {0.0f, 0.0f, 0.0f, 1.0f}}}) {
      SCOPED_TRACE(testing::Message() << "key " << k.i << " strand " << (k.strand2 ? 2 : 1));
      float v[4] = {7, 7, 7, 7};
      EXPECT_EQ(k.strand2 ? a->GetVertex2(k.i, v) : a->GetVertex1(k.i, v), k.in);
      for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(v[c], k.want[c]) << c;
    }
    EXPECT_EQ(motiontest::printed(), "");
    EXPECT_TRUE(f->Release());
  });
}

TEST(AfterImageResource, RefusesChunksItCannotRead) {
  const std::vector<u8> good = datapack::afbChunk(blade(3));  // keys at 32 and 56, 80 bytes
  auto with = [&](u32 off, u32 v, bool word) {
    std::vector<u8> b = good;
    if (word) {
      le::store32(b.data() + off, v);
    } else {
      b[off] = static_cast<u8>(v);
    }
    return b;
  };
  struct Case {
    const char* name;
    std::vector<u8> payload;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"empty", {}, "header cut short"},
      // Chunks keep whole quadwords, so the cuts are 16 bytes.
      {"header", std::vector<u8>(good.begin(), good.begin() + 16), "header cut short"},
      {"keys cut", std::vector<u8>(good.begin(), good.end() - 16), "keys run past the end"},
      {"more keys", with(0, 4, false), "keys run past the end"},
      {"mapped", with(28, 1, false), "stored as mapped"},
      {"strand 1 in header", with(20, 8, true), "keys overlap the header"},
      {"strand 2 far", with(24, 0xFFFFFFF8u, true), "keys run past the end"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    motiontest::run([&] {
      QeResourceFile* f = motiontest::openFile({{R::Afb, "bad ", k.payload}});
      ASSERT_NE(f, nullptr);
      auto* res = motiontest::master<QeAfbRes>(f, R::Afb, "bad ");
      ASSERT_NE(res, nullptr);
      EXPECT_TRUE(res->IsRefused());
      EXPECT_EQ(res->GetAfb(), nullptr);
      EXPECT_NE(motiontest::printed().find(std::string("trail [bad ] of ")), std::string::npos)
          << motiontest::printed();
      EXPECT_NE(motiontest::printed().find(k.why), std::string::npos) << motiontest::printed();
      res->Close();  // a refused chunk stays as stored
      if (!k.payload.empty()) {
        EXPECT_EQ(std::memcmp(res->GetData(), k.payload.data(), k.payload.size()), 0);
      }
      EXPECT_TRUE(f->Release());
    });
  }
  // No key at all is a valid, if empty, trail.
  motiontest::run([] {
    datapack::AfbFile none = blade(0);
    QeResourceFile* f = motiontest::openFile({{R::Afb, "nil ", datapack::afbChunk(none)}});
    ASSERT_NE(f, nullptr);
    auto* res = motiontest::master<QeAfbRes>(f, R::Afb, "nil ");
    ASSERT_NE(res, nullptr);
    ASSERT_NE(res->GetAfb(), nullptr);
    float v[4];
    EXPECT_FALSE(res->GetAfb()->GetVertex1(0, v));
    EXPECT_TRUE(f->Release());
  });
}

TEST(AfterImageTrail, BSplineOfThreeKeys) {
  struct Case {
    float t, want;
  };
  // Keys 2, 6, 14: t 0 is the middle of the first two, t 1 of the last two.
  for (const Case& k : {Case{0.0f, 4.0f}, Case{0.5f, 0.25f + 4.5f + 1.75f}, Case{1.0f, 10.0f},
                        Case{0.25f, 2.0f * 0.28125f + 6.0f * 0.6875f + 14.0f * 0.03125f}}) {
    EXPECT_FLOAT_EQ(BSplineFunc(k.t, 2.0f, 6.0f, 14.0f), k.want) << k.t;
  }
}

// A trail over a datapack AFB in its own file, run frame by frame.
struct Trail {
  QeResourceFile* file = nullptr;
  QeAfbRes* res = nullptr;
  float col0[4] = {200, 100, 50, 128}, col1[4] = {20, 40, 60, 64};
  float vec0[4] = {0, 0, 0, 0}, vec1[4] = {0, 0, 0, 0};
  float pow0 = 0, pow1 = 0, wait = 0, speed = 1.0f;
  float ofs[4] = {0, 0, 0, 0};

  explicit Trail(const datapack::AfbFile& f) {
    file = motiontest::openFile({{R::Afb, "trl ", datapack::afbChunk(f)}});
    if (file) res = motiontest::master<QeAfbRes>(file, R::Afb, "trl ");
  }
  // Declared before the trail, so the trail gives its reference back first.
  ~Trail() {
    if (file) file->Release();
  }
  void init(PaAfterImage& t) {
    t.Init(res, speed, col0, col1, vec0, vec1, pow0, pow1, wait, 0, ofs);
  }
  void moves(PaAfterImage& t, int n) {
    for (int i = 0; i < n; ++i) t.OnMove();
  }
};

// Keys along x: strand 1 at y 0, strand 2 at y 10; one key per frame of trail time.
datapack::AfbFile line(int keys, std::uint8_t fps = 30, std::uint8_t start = 0) {
  datapack::AfbFile f;
  f.fps = fps;
  f.start_frame = start;
  for (int i = 0; i < keys; ++i) {
    const auto x = static_cast<std::int16_t>(4 * i);
    f.strand1.push_back({x, 0, 0, 0});
    f.strand2.push_back({x, 10, 0, 0});
  }
  return f;
}

const float* newest(const PaAfterImage& t, const float (&ring)[PaAfterImage::kRing][4], int back = 0) {
  return ring[((t.idx - 1 - back) % PaAfterImage::kRing + PaAfterImage::kRing) % PaAfterImage::kRing];
}

TEST(AfterImageTrail, KeysBecomeCurvePointsInTime) {
  struct Case {
    const char* name;
    int keys;
    std::uint8_t fps, start;
    float speed;
    int frames;
    int read, points;  // keys read, live curve points
  };
  for (const Case& k : {
           Case{"two keys", 6, 30, 0, 1.0f, 1, 2, 0},            // keys 0 and 1 due by frame 1
           Case{"three keys: key and four", 6, 30, 0, 1.0f, 2, 3, 5},
           Case{"each further key adds four", 6, 30, 0, 1.0f, 4, 5, 13},
           Case{"fps 0: one key a unit", 6, 0, 0, 1.0f, 2, 3, 5},
           Case{"fps 15: a key every two", 6, 15, 0, 1.0f, 4, 3, 5},
           Case{"half speed", 6, 30, 0, 0.5f, 4, 3, 5},
           Case{"start ahead", 6, 30, 20, 1.0f, 19, 0, 0},
           Case{"start reached", 6, 30, 20, 1.0f, 22, 3, 5},
           Case{"all read", 4, 30, 0, 1.0f, 30, 4, 9},
           Case{"ring full", 40, 30, 0, 1.0f, 45, 40, 80},
       }) {
    SCOPED_TRACE(k.name);
    motiontest::run([&] {
      Trail tr(line(k.keys, k.fps, k.start));
      ASSERT_NE(tr.res, nullptr);
      tr.speed = k.speed;
      PaAfterImage t(nullptr);
      tr.init(t);
      tr.moves(t, k.frames);
      EXPECT_EQ(t.rvtx_idx, k.read);
      EXPECT_EQ(t.nbvtx, k.points);
      EXPECT_EQ(t.is_finish, 0);
    });
  }
}

TEST(AfterImageTrail, CurvePointsFollowTheSplineAndTheModel) {
  motiontest::run([] {
    Trail tr(line(4));
    ASSERT_NE(tr.res, nullptr);
    PaObject obj;
    obj.elempos = new PaElemRef[1];
    ASSERT_NE(obj.elempos, nullptr);
    obj.elempos[0].ma.mat[3][0] = 100.0f;  // the character stands at x 100, z -5
    obj.elempos[0].ma.mat[3][2] = -5.0f;
    {
      PaAfterImage t(&obj);
      tr.init(t);
      EXPECT_EQ(tr.file->GetRefCnt(), 2u);  // the trail holds the file
      tr.moves(t, 2);                       // keys at x 0, 4, 8
      ASSERT_EQ(t.nbvtx, 5);
      // Oldest first: the first key itself, then the spline at 0.25, 0.5, 0.75, 1.
      const float xs[5] = {100.0f, 100.0f + BSplineFunc(0.25f, 0, 4, 8), 104.0f,
                           100.0f + BSplineFunc(0.75f, 0, 4, 8), 106.0f};
      for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const float* p1 = newest(t, t.v1, 4 - i);
        const float* p2 = newest(t, t.v2, 4 - i);
        EXPECT_FLOAT_EQ(p1[0], xs[i]);
        EXPECT_FLOAT_EQ(p1[1], 0.0f);
        EXPECT_FLOAT_EQ(p2[1], 10.0f);
        EXPECT_FLOAT_EQ(p1[2], -5.0f);
        EXPECT_FLOAT_EQ(p1[3], 1.0f);
        EXPECT_FLOAT_EQ(newest(t, t.col1, 4 - i)[0], 200.0f);
        EXPECT_FLOAT_EQ(newest(t, t.col2, 4 - i)[3], 64.0f);
      }
    }
    EXPECT_EQ(tr.file->GetRefCnt(), 1u);  // given back by the trail's end
    delete[] obj.elempos;
    obj.elempos = nullptr;
  });
}

TEST(AfterImageTrail, FadesAndNarrowsPerUpdate) {
  motiontest::run([] {
    Trail tr(line(8));
    ASSERT_NE(tr.res, nullptr);
    tr.vec0[0] = 1.0f;  // red of strand 1
    tr.vec0[3] = 2.0f;  // alpha of strand 1
    tr.vec1[3] = 1.0f;
    tr.pow0 = 0.5f;
    tr.pow1 = 0.25f;
    tr.wait = 3.0f;
    PaAfterImage t(nullptr);
    tr.init(t);
    tr.moves(t, 2);  // five points: the first has had four updates, the newest one
    const float* first1 = newest(t, t.col1, 4);
    EXPECT_FLOAT_EQ(first1[3], 128.0f - 4 * 2.0f);
    EXPECT_FLOAT_EQ(newest(t, t.col2, 4)[3], 64.0f - 4 * 1.0f);
    EXPECT_FLOAT_EQ(newest(t, t.col1, 0)[3], 128.0f - 2.0f);
    // wait_frame 3 runs out at the third update: red fades from there on, alpha at once.
    EXPECT_FLOAT_EQ(first1[0], 198.0f);
    EXPECT_FLOAT_EQ(newest(t, t.col1, 0)[0], 199.0f);
    // Strand 1 moved down by 0.5 a update, strand 2 up by 0.25.
    EXPECT_FLOAT_EQ(newest(t, t.v1, 4)[1], 4 * 0.5f);
    EXPECT_FLOAT_EQ(newest(t, t.v2, 4)[1], 10.0f - 4 * 0.25f);

    // Pinned: a frame that brings a key runs four updates, a frame without keys one, so the
    // trail fades four times as fast while keys arrive.
    const float before = newest(t, t.col1, 4)[3];
    tr.moves(t, 1);
    const float withKey = before - newest(t, t.col1, 8)[3];
    EXPECT_FLOAT_EQ(withKey, 4 * 2.0f);
    tr.moves(t, 10);  // every key read
    ASSERT_EQ(t.rvtx_idx, 8);
    const float a = newest(t, t.col1, 0)[3];
    tr.moves(t, 1);
    EXPECT_FLOAT_EQ(a - newest(t, t.col1, 0)[3], 2.0f);
  });
}

TEST(AfterImageTrail, WidthClosesByAtMostTheGap) {
  motiontest::run([] {
    datapack::AfbFile f = line(3);
    f.strand2[0] = f.strand1[0];  // the first key's strands coincide
    Trail tr(f);
    ASSERT_NE(tr.res, nullptr);
    tr.pow0 = 8.0f;  // more than the gap of 10 minus strand 2's pull
    tr.pow1 = 3.0f;
    PaAfterImage t(nullptr);
    tr.init(t);
    tr.moves(t, 2);
    ASSERT_EQ(t.nbvtx, 5);
    // The coincident first point stays put; the newest (gap 10) took 8 and 3 in one update.
    EXPECT_FLOAT_EQ(newest(t, t.v1, 4)[1], 0.0f);
    EXPECT_FLOAT_EQ(newest(t, t.v2, 4)[1], 0.0f);
    EXPECT_FLOAT_EQ(newest(t, t.v1, 0)[1], 8.0f);
    EXPECT_FLOAT_EQ(newest(t, t.v2, 0)[1], 7.0f);
  });
}

TEST(AfterImageTrail, FinishesOnlyOnceFadedOrWithoutResource) {
  struct Case {
    const char* name;
    int keys;
    float alpha_vec, rgb_vec;
    int frames;
    bool finished;
  };
  for (const Case& k : {
           Case{"alpha gone", 6, 255.0f, 0.0f, 3, true},
           Case{"colour gone", 6, 0.0f, 255.0f, 3, true},
           Case{"still visible", 6, 1.0f, 0.0f, 20, false},
           Case{"fades after the last key", 6, 5.0f, 0.0f, 60, true},
           // Pinned: under three keys no curve point is ever made, so the trail never ends.
           Case{"two keys", 2, 255.0f, 255.0f, 500, false},
       }) {
    SCOPED_TRACE(k.name);
    motiontest::run([&] {
      Trail tr(line(k.keys));
      ASSERT_NE(tr.res, nullptr);
      for (int c = 0; c < 3; ++c) tr.vec0[c] = tr.vec1[c] = k.rgb_vec;
      tr.vec0[3] = tr.vec1[3] = k.alpha_vec;
      PaAfterImage t(nullptr);
      tr.init(t);
      tr.moves(t, k.frames);
      EXPECT_EQ(t.is_finish != 0, k.finished) << "points " << t.nbvtx;
      if (k.finished) {
        EXPECT_LT(t.nbvtx, 2);
      }
    });
  }
  motiontest::run([] {
    float z[4] = {};
    PaAfterImage none(nullptr);
    none.Init(nullptr, 1.0f, z, z, z, z, 0, 0, 0, 0, z);
    EXPECT_EQ(none.OnMove(), 0);
    EXPECT_EQ(none.is_finish, 1);
    // A refused chunk counts as none.
    QeResourceFile* f = motiontest::openFile({{R::Afb, "bad ", {1, 2, 3}}});
    ASSERT_NE(f, nullptr);
    {
      PaAfterImage refused(nullptr);
      refused.Init(motiontest::master<QeAfbRes>(f, R::Afb, "bad "), 1.0f, z, z, z, z, 0, 0, 0, 0, z);
      refused.OnMove();
      EXPECT_EQ(refused.is_finish, 1);
    }
    EXPECT_TRUE(f->Release());
  });
}

// ---- Drawing: the packet left in the scratchpad, read back quadword by quadword --------------

struct Qw {
  u32 w[4];
  u64 lo() const { return w[0] | u64{w[1]} << 32; }
  u64 hi() const { return w[2] | u64{w[3]} << 32; }
};
std::vector<Qw> spadPacket() {
  const u8* p = ee::scratchpad();
  const u32 qwc = le::load16(p);
  EXPECT_EQ(le::load32(p) >> 28 & 7, 7u);  // an "end" tag
  std::vector<Qw> out;
  for (u32 i = 1; i <= qwc; ++i) {
    Qw q;
    for (int k = 0; k < 4; ++k) q.w[k] = le::load32(p + 16 * i + 4 * k);
    out.push_back(q);
  }
  return out;
}
u64 gifTag(u32 nloop, bool eop, bool pre, u32 prim, u32 nreg) {
  return nloop | u64{eop} << 15 | u64{pre} << 46 | u64{prim} << 47 | u64{nreg} << 60;
}
u32 fb(float f) { return std::bit_cast<u32>(f); }

TEST(AfterImageDraw, FrameCopyPacket) {
  motiontest::run([] {
    rendertest::setFrameLayout();
    PaAddAlphaDrawFrameBuffer();
    const std::vector<Qw> q = spadPacket();
    ASSERT_EQ(q.size(), 21u);
    const u64 clamp = 2 | 2 << 2 | u64{639} << 14 | u64{447} << 34;
    struct Reg {
      int at;
      u64 reg, value;
    };
    for (const Reg& r : {Reg{1, 0x4C, 420 | u64{10} << 16}, Reg{2, 0x4E, 280 | u64{SCE_GS_PSMZ24} << 24},
                         Reg{3, 0x47, 0x41001}, Reg{4, 0x3F, 0}, Reg{5, 0x06, 0 | u64{10} << 14 | u64{9} << 26 | u64{9} << 30},
                         Reg{6, 0x08, clamp}, Reg{15, 0x4C, 0 | u64{10} << 16},
                         Reg{16, 0x4E, 280 | u64{SCE_GS_PSMZ24} << 24 | u64{1} << 32}, Reg{17, 0x3F, 0},
                         Reg{18, 0x06, 13440 | u64{10} << 14 | u64{9} << 26 | u64{9} << 30},
                         Reg{19, 0x47, 0x51001}, Reg{20, 0x08, clamp}}) {
      SCOPED_TRACE(r.at);
      EXPECT_EQ(q[static_cast<size_t>(r.at)].hi(), r.reg);
      EXPECT_EQ(q[static_cast<size_t>(r.at)].lo(), r.value);
    }
    EXPECT_EQ(q[0].lo(), gifTag(6, true, false, 0, 1));
    EXPECT_EQ(q[14].lo(), gifTag(6, true, false, 0, 1));
    EXPECT_EQ(q[7].lo(), gifTag(2, true, true, 0x16, 3));
    EXPECT_EQ(q[7].hi(), 0x412u);
    const u32 x0 = (4096 - 640) / 2 * 16, y0 = (4096 - 448) / 2 * 16;
    const Qw want[6] = {{{fb(0), fb(0), fb(1), 0}}, {{128, 128, 128, 128}}, {{x0, y0, 0, 0}},
                        {{fb(1), fb(1), fb(1), 0}}, {{128, 128, 128, 128}}, {{x0 + 8192, y0 + 8192, 0, 0}}};
    for (int i = 0; i < 6; ++i) {
      for (int k = 0; k < 4; ++k) EXPECT_EQ(q[static_cast<size_t>(8 + i)].w[k], want[i].w[k]) << i << "/" << k;
    }
  });
}

// Three points, newest first: inside, strand 1 off the right edge, inside. The camera is the
// unit matrix and the screen moves the origin to (2048, 2048) with w 1, so a point x lands at
// x + 2048 pixels and z + 100.
void threePoints(PaAfterImage& t) {
  const float p1[3][3] = {{0, 0, 5}, {3000, 10, 6}, {-20, 30, 7}};
  const float p2[3][3] = {{0, 40, 5}, {0, 50, 9}, {-20, 70, 7}};
  t.idx = 2;  // newest in slot 1, then 0, then 79
  t.nbvtx = 3;
  for (int j = 0; j < 3; ++j) {
    const int s = (1 - j + PaAfterImage::kRing) % PaAfterImage::kRing;
    for (int c = 0; c < 3; ++c) {
      t.v1[s][c] = p1[j][c];
      t.v2[s][c] = p2[j][c];
    }
    t.v1[s][3] = t.v2[s][3] = 1.0f;
    for (int c = 0; c < 4; ++c) {
      t.col1[s][c] = 10.0f * static_cast<float>(j + 1) + static_cast<float>(c) + 0.75f;
      t.col2[s][c] = 100.0f + static_cast<float>(j * 10 + c);
    }
  }
  qedb.camera.Unit();
  qedb.screen.Unit();
  qedb.screen.mat[3][0] = 2048.0f;
  qedb.screen.mat[3][1] = 2048.0f;
  qedb.screen.mat[3][2] = 100.0f;
}
Qw xyz(float x, float y, float z, bool adc) {
  return {{static_cast<u32>((x + 2048.0f) * 16.0f), static_cast<u32>((y + 2048.0f) * 16.0f),
           static_cast<u32>((z + 100.0f) * 16.0f), adc ? 0x8000u : 0u}};
}
void expectQw(const Qw& got, const Qw& want, const char* what) {
  for (int k = 0; k < 4; ++k) EXPECT_EQ(got.w[k], want.w[k]) << what << " word " << k;
}

TEST(AfterImageDraw, AdditiveStrip) {
  motiontest::run([] {
    rendertest::setFrameLayout();
    PaAfterImage t(nullptr);
    threePoints(t);
    t.OnDraw();
    const std::vector<Qw> q = spadPacket();
    ASSERT_EQ(q.size(), 3u + 1u + 12u + 2u);
    EXPECT_EQ(q[0].lo(), gifTag(2, false, false, 0, 1));
    EXPECT_EQ(q[1].lo(), 0x8000000048ull);
    EXPECT_EQ(q[1].hi(), 0x42u);
    EXPECT_EQ(q[2].lo(), 280 | u64{SCE_GS_PSMZ24} << 24 | u64{1} << 32);  // depth writes masked
    EXPECT_EQ(q[3].lo(), gifTag(6, false, true, 0x4C, 2));
    EXPECT_EQ(q[3].hi(), 0x41u);
    const Qw want[12] = {
        {{10, 11, 12, 13}},   xyz(0, 0, 5, false),     {{100, 101, 102, 103}}, xyz(0, 40, 5, false),
        {{20, 21, 22, 23}},   xyz(3000, 10, 6, true),  {{110, 111, 112, 113}}, xyz(0, 50, 9, true),
        {{30, 31, 32, 33}},   xyz(-20, 30, 7, false),  {{120, 121, 122, 123}}, xyz(-20, 70, 7, false)};
    for (int i = 0; i < 12; ++i) expectQw(q[static_cast<size_t>(4 + i)], want[i], std::to_string(i).c_str());
    EXPECT_EQ(q[16].lo(), gifTag(1, true, false, 0, 1));
    EXPECT_EQ(q[17].lo(), 280 | u64{SCE_GS_PSMZ24} << 24);  // depth writes back on
    EXPECT_EQ(q[17].hi(), 0x4Eu);
    EXPECT_FLOAT_EQ(t.depth, 109.0f);  // the farthest vertex
  });
}

TEST(AfterImageDraw, DistortionStrips) {
  motiontest::run([] {
    rendertest::setFrameLayout();
    PaAfterImage t(nullptr);
    threePoints(t);
    t.isDistortion = 1;
    t.distortionOfs[0] = 16.0f;  // the texture is sampled 16 pixels to the right
    t.OnDraw();
    const std::vector<Qw> q = spadPacket();
    ASSERT_EQ(q.size(), 3u + 2u * (1u + 18u) + 2u);
    EXPECT_EQ(q[1].lo(), 0x8000000044ull);
    EXPECT_EQ(q[3].lo(), gifTag(6, false, true, 0x5C, 3));
    EXPECT_EQ(q[3].hi(), 0x412u);
    EXPECT_EQ(q[22].lo(), gifTag(6, false, true, 0x5C, 3));
    auto st = [](float x, float y) {
      return Qw{{fb((x + 2048.0f + 16.0f + 320.0f - 2048.0f) * (1.0f / 512.0f)),
                 fb((y + 2048.0f + 224.0f - 2048.0f) * (1.0f / 512.0f)), fb(1.0f), 0}};
    };
    // Centre, strand 1 (strip one) and centre, strand 2 (strip two), newest first.
    struct V {
      float x, y, z;
      Qw rgba;
      bool adc;
    };
    const V strip1[6] = {{0, 20, 5, {{10, 11, 12, 0x80}}, false},       {0, 0, 5, {{10, 11, 12, 13}}, false},
                         {1500, 30, 7.5f, {{20, 21, 22, 0x80}}, false}, {3000, 10, 6, {{20, 21, 22, 23}}, true},
                         {-20, 50, 7, {{30, 31, 32, 0x80}}, true},      {-20, 30, 7, {{30, 31, 32, 33}}, false}};
    const V strip2[6] = {strip1[0], {0, 40, 5, {{100, 101, 102, 103}}, false},
                         strip1[2], {0, 50, 9, {{110, 111, 112, 113}}, false},  // history of strand 2 only
                         strip1[4], {-20, 70, 7, {{120, 121, 122, 123}}, false}};
    for (int strip = 0; strip < 2; ++strip) {
      const V* vs = strip ? strip2 : strip1;
      for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(testing::Message() << "strip " << strip << " vertex " << i);
        const size_t at = static_cast<size_t>(4 + 19 * strip + 3 * i);
        expectQw(q[at], st(vs[i].x, vs[i].y), "ST");
        expectQw(q[at + 1], vs[i].rgba, "RGBAQ");
        expectQw(q[at + 2], xyz(vs[i].x, vs[i].y, vs[i].z, vs[i].adc), "XYZF2");
      }
    }
    EXPECT_EQ(q[42].hi(), 0x4Eu);
    EXPECT_FLOAT_EQ(t.depth, 107.0f);  // the last vertex written
  });
}

}  // namespace
