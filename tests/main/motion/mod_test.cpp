// Motions: the samplers against the curves the writer encoded, the evaluation into pose
// elements with weights and layer masks, opening and refusing motions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "console/bytes/bytes.h"
#include "tests/main/motion/motion_fixture.h"

namespace {

using motiontest::R;
using Q = std::array<float, 4>;

// 1/2048 steps, as stored.
float q11(float v) { return std::round(v * 2048.0f) / 2048.0f; }

// Five keys of a turning rotation (x varies smoothly, y jumps so its second differences need
// two bytes, z constant, w varies), a translation in steps of 1/16 and a scale curve.
datapack::ModFile curves() {
  datapack::ModFile m;
  m.frames = 5;
  m.scale = {1.0f / 16, 0.5f, 1.0f};
  datapack::ModChannel rot{2, 0, {}, {}};
  const float ys[5] = {0.0f, 0.5f, -0.5f, 0.75f, 0.0f};
  for (int i = 0; i < 5; ++i) rot.rot.push_back(Q{0.01f * i * i, ys[i], 0.25f, 1.0f - 0.05f * i});
  datapack::ModChannel tx{2, 1, {}, {0.0f, 1.0f, 3.0f, 2.5f, -4.0f}};
  datapack::ModChannel sy{2, 5, {}, {1.0f, 1.5f, 2.0f, 1.25f, 0.5f}};
  datapack::ModChannel one{1, 3, {}, {7.0f}};  // element 1, translation z, one key
  m.channels = {sy, tx, rot, one};             // the writer sorts them
  return m;
}

struct Opened {
  QeResourceFile* file = nullptr;
  QeModRes* res = nullptr;
  PaMOD* mod = nullptr;
};
Opened openMod(const std::vector<u8>& payload, const char* name = "mot0") {
  Opened o;
  o.file = motiontest::openFile({{R::Mod, name, payload}});
  if (!o.file) return o;
  o.res = motiontest::master<QeModRes>(o.file, R::Mod, name);
  o.mod = o.res ? o.res->GetMod() : nullptr;
  return o;
}

TEST(ModSampling, ChannelsReturnTheCurvesTheWriterEncoded) {
  motiontest::run([] {
    const datapack::ModFile src = curves();
    Opened o = openMod(motiontest::modBytes(src));
    ASSERT_NE(o.mod, nullptr);
    EXPECT_EQ(o.mod->nbFrame(), 4);  // open: the last key index
    EXPECT_EQ(o.mod->nbChannel(), 4);
    PaModCh* one = o.mod->GetChannel();
    PaModCh* rot = one->GetNext();
    PaModCh* tx = rot->GetNext();
    PaModCh* sy = tx->GetNext();
    EXPECT_EQ(one->eno(), 1);
    EXPECT_EQ(one->nbframe(), 1);
    EXPECT_EQ(rot->chno(), 0);
    EXPECT_EQ(rot->data_size() & 3, 1);         // x: one byte a sample
    EXPECT_EQ((rot->data_size() >> 2) & 3, 2);  // y: two bytes
    EXPECT_EQ((rot->data_size() >> 4) & 3, 0);  // z: constant, no stream
    EXPECT_EQ(tx->chno(), 1);
    EXPECT_EQ(sy->chno(), 5);

    const auto& rk = src.channels[2].rot;
    const auto& tk = src.channels[1].val;
    const auto& sk = src.channels[0].val;
    for (int n = 0; n < 5; ++n) {
      SCOPED_TRACE(n);
      const PaFQuat q = rot->GetRotAtTime(static_cast<float>(n));
      for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(q.fv[c], q11(rk[n][c]));
      EXPECT_FLOAT_EQ(tx->GetTransAtTime(static_cast<float>(n), 1.0f / 16), tk[n]);
      EXPECT_FLOAT_EQ(sy->GetScaleAtTime(static_cast<float>(n)), sk[n]);
      EXPECT_FLOAT_EQ(one->GetTransAtTime(static_cast<float>(n), o.mod->GetScale(2)), 7.0f);
    }
    // Between keys: the two keys around the time blended by the fraction (rotation through
    // the quaternion blend, not normalised).
    const float t = 2.25f;
    const PaFQuat q = rot->GetRotAtTime(t);
    PaFQuat a(q11(rk[2][0]), q11(rk[2][1]), q11(rk[2][2]), q11(rk[2][3]));
    PaFQuat b(q11(rk[3][0]), q11(rk[3][1]), q11(rk[3][2]), q11(rk[3][3]));
    const PaFQuat want = a.lerp(b, 0.25f);
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(q.fv[c], want.fv[c]);
    EXPECT_FLOAT_EQ(tx->GetTransAtTime(t, 1.0f / 16), 3.0f + (2.5f - 3.0f) * 0.25f);
    EXPECT_FLOAT_EQ(sy->GetScaleAtTime(t), 2.0f + (1.25f - 2.0f) * 0.25f);
    // Past the last key: the last key (nothing after it is read).
    EXPECT_FLOAT_EQ(tx->GetTransAtTime(4.0f, 1.0f / 16), -4.0f);
    EXPECT_FLOAT_EQ(tx->GetTransAtTime(9.5f, 1.0f / 16), -4.0f);
    EXPECT_FLOAT_EQ(sy->GetScaleAtTime(4.0f), 0.5f);

    o.res->Close();
    EXPECT_EQ(le::load16(o.res->GetData()), 5u);  // the stored count again
    o.res->Open();
    EXPECT_EQ(o.mod->nbFrame(), 4);
    EXPECT_TRUE(o.file->Release());
  });
}

TEST(ModSampling, RotationReplayWrapsInSixteenBitsAndWidthCodeZeroStands) {
  motiontest::run([] {
    // 15.5 -> 15.98828 -> -15.52344: the step of 1000 units runs through 32767 and wraps.
    datapack::ModFile m;
    m.frames = 3;
    datapack::ModChannel rot{0, 0, {}, {}};
    rot.rot = {Q{0, 0, 0, 31744 / 2048.0f}, Q{0, 0, 0, 32744 / 2048.0f}, Q{0, 0, 0, -31792 / 2048.0f}};
    m.channels = {rot};
    std::vector<u8> bytes = motiontest::modBytes(m);
    EXPECT_EQ((bytes[32 + 3] >> 6) & 3, 1);  // w: one-byte stream of a single zero
    Opened o = openMod(bytes);
    ASSERT_NE(o.mod, nullptr);
    PaModCh* ch = o.mod->GetChannel();
    EXPECT_FLOAT_EQ(ch->GetRotAtTime(1.0f).fv[3], 32744 / 2048.0f);
    EXPECT_FLOAT_EQ(ch->GetRotAtTime(2.0f).fv[3], -31792 / 2048.0f);

    // Width code 0 on a component with a first difference: every key reads key 0, and the
    // key after it (for the fraction) is key 0 plus the difference.
    const u32 ss = 32 + 20;
    bytes[32 + 3] = 0;  // no streams at all
    // x: key 0 = 1024, first difference 512 (the stream bytes after +20 are left unread).
    le::store16(&bytes[32 + 4], 1024);
    le::store16(&bytes[32 + 12], 512);
    bytes.resize(ss);
    Opened c = openMod(bytes, "mot1");
    ASSERT_NE(c.mod, nullptr);
    PaModCh* z = c.mod->GetChannel();
    EXPECT_FLOAT_EQ(z->GetRotAtTime(0.0f).fv[0], 0.5f);
    EXPECT_FLOAT_EQ(z->GetRotAtTime(2.0f).fv[0], 0.5f);
    EXPECT_FLOAT_EQ(z->GetRotAtTime(1.5f).fv[0], 0.5f * 0.5f + 0.75f * 0.5f);
    EXPECT_TRUE(o.file->Release());
    EXPECT_TRUE(c.file->Release());
  });
}

// Long channels against the replay done one key at a time: every key count around the
// sampler's 8- and 16-sample steps, every key and half key, streams of both widths (and a
// component without one) whose 16-bit replay wraps. Each record sits alone in a buffer of its
// exact size, so a read past its end shows (under the address sanitizer).
TEST(ModSampling, LongChannelsMatchTheReplayKeyByKey) {
  u32 seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<s16>(seed >> 12);
  };
  const int widths[][4] = {{1, 2, 0, 1}, {2, 1, 2, 2}};
  for (int nb : {2, 3, 9, 10, 16, 17, 18, 19, 33, 40, 255}) {
    for (const auto& w : widths) {
      SCOPED_TRACE(testing::Message() << nb << " keys, widths " << w[0] << w[1] << w[2] << w[3]);
      const int samples = nb - 2;
      // Rotation record: head, key 0, first differences, the four streams.
      std::vector<u8> rot = {1, 0, static_cast<u8>(nb),
                             static_cast<u8>(w[0] | w[1] << 2 | w[2] << 4 | w[3] << 6)};
      std::array<std::array<u16, 4>, 256> keys{};  // keys[k][c], then the key after the last
      std::array<u16, 4> d{};
      std::array<std::vector<s16>, 4> stream;
      for (int c = 0; c < 4; ++c) {
        keys[0][c] = static_cast<u16>(rnd());
        d[c] = static_cast<u16>(rnd());
        for (int i = 0; i < samples && w[c] != 0; ++i) {
          const s16 v = rnd();
          stream[c].push_back(w[c] == 1 ? static_cast<s16>(static_cast<s8>(v)) : v);
        }
      }
      for (int c = 0; c < 4; ++c) rot.insert(rot.end(), {u8(keys[0][c]), u8(keys[0][c] >> 8)});
      for (int c = 0; c < 4; ++c) rot.insert(rot.end(), {u8(d[c]), u8(d[c] >> 8)});
      for (int c = 0; c < 4; ++c) {
        for (s16 v : stream[c]) {
          rot.push_back(static_cast<u8>(v));
          if (w[c] == 2) rot.push_back(static_cast<u8>(static_cast<u16>(v) >> 8));
        }
        if (w[c] == 1 && samples % 2) rot.push_back(0x5A);  // padding, never a sample
      }
      ASSERT_EQ(PaModCh::SizeOf(rot.data()), rot.size());
      for (int c = 0; c < 4; ++c) {  // one key at a time: key += d, then d += the sample
        u16 dc = d[c];
        for (int k = 0; k < nb; ++k) {
          keys[k + 1][c] = static_cast<u16>(keys[k][c] + dc);
          if (w[c] != 0 && k < samples) dc = static_cast<u16>(dc + static_cast<u16>(stream[c][static_cast<std::size_t>(k)]));
        }
      }
      // Translation record: head, key 0, nb - 1 differences.
      std::vector<u8> tr = {1, 1, static_cast<u8>(nb), 0};
      std::vector<s32> tkeys = {rnd()};
      std::vector<s16> diffs;
      for (int k = 0; k < nb; ++k) {
        const s16 v = k == 0 ? static_cast<s16>(tkeys[0]) : rnd();
        if (k > 0) {
          diffs.push_back(v);
          tkeys.push_back(tkeys.back() + v);
        }
        tr.insert(tr.end(), {u8(v), u8(static_cast<u16>(v) >> 8)});
      }
      ASSERT_EQ(PaModCh::SizeOf(tr.data()), tr.size());

      const auto* rc = reinterpret_cast<const PaModCh*>(rot.data());
      const auto* tc = reinterpret_cast<const PaModCh*>(tr.data());
      auto quat = [](const std::array<u16, 4>& k) {
        return PaFQuat(static_cast<s16>(k[0]) * (1.0f / 2048), static_cast<s16>(k[1]) * (1.0f / 2048),
                       static_cast<s16>(k[2]) * (1.0f / 2048), static_cast<s16>(k[3]) * (1.0f / 2048));
      };
      for (int n = 0; n < nb; ++n) {
        // A component without a stream keeps key 0 (and key 0 plus its difference after it).
        std::array<u16, 4> k0{}, k1{};
        for (int c = 0; c < 4; ++c) {
          k0[c] = w[c] ? keys[static_cast<std::size_t>(n)][c] : keys[0][c];
          k1[c] = w[c] ? keys[static_cast<std::size_t>(n) + 1][c] : keys[1][c];
        }
        const PaFQuat q = rc->GetRotAtTime(static_cast<float>(n));
        const PaFQuat want = quat(k0);
        for (int c = 0; c < 4; ++c) ASSERT_EQ(q.fv[c], want.fv[c]) << "key " << n << " component " << c;
        ASSERT_EQ(tc->GetTransAtTime(static_cast<float>(n), 0.25f),
                  static_cast<float>(tkeys[static_cast<std::size_t>(n)]) * 0.25f) << "key " << n;
        if (n + 1 == nb) continue;
        const PaFQuat half = rc->GetRotAtTime(n + 0.5f);
        const PaFQuat blend = want.lerp(quat(k1), 0.5f);
        for (int c = 0; c < 4; ++c) ASSERT_EQ(half.fv[c], blend.fv[c]) << "key " << n << ".5 component " << c;
        float v = static_cast<float>(tkeys[static_cast<std::size_t>(n)]);
        v = v + diffs[static_cast<std::size_t>(n)] * 0.5f;
        ASSERT_EQ(tc->GetTransAtTime(n + 0.5f, 0.25f), v * 0.25f) << "key " << n << ".5";
      }
    }
  }
}

// A rotation record of nb keys whose four streams have the given widths, filled from seed.
std::vector<u8> randomRotation(int nb, const int (&w)[4], u32 seed) {
  std::vector<u8> rot = {0, 0, static_cast<u8>(nb), static_cast<u8>(w[0] | w[1] << 2 | w[2] << 4 | w[3] << 6)};
  for (int i = 0; i < 16; ++i) {
    seed = seed * 1103515245u + 12345u;
    rot.push_back(static_cast<u8>(seed >> 16));
  }
  for (int c = 0; c < 4; ++c) {
    const int bytes = w[c] == 1 ? (nb - 2) + (nb - 2) % 2 : w[c] * (nb - 2);
    for (int i = 0; i < bytes; ++i) {
      seed = seed * 1103515245u + 12345u;
      rot.push_back(static_cast<u8>(seed >> 16));
    }
  }
  return rot;
}

// A queued motion samples its rotations through a replay cursor that continues from the key
// it was left at; whatever the order of times, and with other owners on the same channel, the
// keys are those of the replay from key 0, bit for bit.
TEST(ModSampling, ReplayCursorsGiveTheKeysOfTheReplayFromKeyZero) {
  const int widths[4] = {2, 1, 0, 2};
  const std::vector<u8> rot = randomRotation(60, widths, 99);
  ASSERT_EQ(PaModCh::SizeOf(rot.data()), rot.size());
  const auto* ch = reinterpret_cast<const PaModCh*>(rot.data());
  const u32 a = PaMOD::NewCursorOwner();
  const u32 b = PaMOD::NewCursorOwner();
  ASSERT_NE(a, b);
  ASSERT_NE(a, 0u);
  struct Step {
    u32 owner;
    float time;
  };
  // Half keys forward, the same key again, a jump of exactly the cursor's reach and one past it,
  // backward (a loop wrapping), past the last key, before key 0, two owners taking turns.
  const Step steps[] = {{a, 0.0f},  {a, 0.5f},  {a, 1.0f},  {a, 1.5f},  {a, 1.5f},  {a, 3.25f},
                        {a, 11.25f}, {a, 20.5f}, {a, 2.0f},  {a, 58.9f}, {a, 70.0f}, {a, -3.0f},
                        {a, 7.0f},  {b, 30.0f}, {a, 8.0f},  {b, 31.5f}, {a, 9.75f}, {b, 5.0f}};
  for (const Step& st : steps) {
    SCOPED_TRACE(testing::Message() << "owner " << (st.owner == a ? "a" : "b") << " at " << st.time);
    const PaFQuat want = ch->GetRotAtTime(st.time);
    const PaFQuat got = ch->GetRotAtTime(st.time, st.owner, 3);
    for (int c = 0; c < 4; ++c) ASSERT_EQ(got.fv[c], want.fv[c]) << "component " << c;
  }
  // A queue given another motion starts new cursors: its next pose is the new motion's.
  motiontest::run([] {
    auto wave = [](float phase) {
      datapack::ModFile m;
      m.frames = 40;
      datapack::ModChannel r{0, 0, {}, {}};
      for (int k = 0; k < 40; ++k) {
        const float t = phase + 0.3f * static_cast<float>(k);
        r.rot.push_back(Q{0.5f * std::sin(t), 0.25f * std::cos(2 * t), 0.0f, 0.8f});
      }
      m.channels = {r};
      return motiontest::modBytes(m);
    };
    QeResourceFile* f = motiontest::openFile({{R::Mod, "mot0", wave(0.0f)}, {R::Mod, "mot1", wave(2.0f)}});
    ASSERT_NE(f, nullptr);
    QeResource* m1 = motiontest::entry(f, R::Mod, "mot1");
    PaMotionQueList list;
    PaMotionQue* q = list.Append(motiontest::entry(f, R::Mod, "mot0"), 1, 1, 0, 1, 8, 10.0f, 0);
    ASSERT_NE(q, nullptr);
    q->wt = 1.0f;
    PaElem e[1];
    u8 flg[1] = {1};
    q->CalcMotion(0, e, 1, flg, nullptr);
    q->SetMod(m1);
    q->frame = 11.0f;
    q->CalcMotion(0, e, 1, flg, nullptr);
    const PaFQuat want = static_cast<QeModRes*>(m1->GetMaster())->GetMod()->GetChannel()->GetRotAtTime(11.0f);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(e[0].qrot.fv[c], want.fv[c]);
    list.DeleteAll();
    EXPECT_TRUE(f->Release());
  });
}

// Pose buffer with guard elements past nbelem, all active unless said.
struct Pose {
  PaElem e[6];
  u8 flg[6] = {1, 1, 1, 1, 1, 1};
};

// A motion of two keys over elements 0 and 2: element 0 turned half about z with x = 4,
// element 2 at x = 8 and scale y 2; another over element 5 only.
datapack::ModFile twoElementMotion() {
  datapack::ModFile m;
  m.frames = 2;
  m.channels = {{0, 0, {Q{0, 0, 1, 0}}, {}},
                {0, 1, {}, {4.0f, 4.0f}},
                {2, 1, {}, {8.0f}},
                {2, 5, {}, {2.0f}},
                {5, 1, {}, {1.0f}}};
  return m;
}

TEST(ModEvaluation, WeightsLayerMasksAndInactiveElements) {
  motiontest::run([] {
    Opened o = openMod(motiontest::modBytes(twoElementMotion()));
    ASSERT_NE(o.mod, nullptr);
    struct Case {
      const char* what;
      int layer;
      float weight;
      u8 flg0, flg2;  // flags of elements 0 and 2 before
      // x of elements 0 and 2 after (their starting x is 1), flags after
      float x0, x2;
      u8 after0, after2;
    };
    const Case cases[] = {
        {"below 0.0001: untouched", 0, 0.00009f, 1, 1, 1, 1, 1, 1},
        {"full weight stores", 0, 0.99995f, 1, 1, 4, 8, 1 | 2, 1 | 2},
        {"inactive element 0 skipped, element 2 found", 0, 1.0f, 0, 1, 1, 8, 0, 1 | 2},
        {"layer 0 leaves what layer 2 wrote", 0, 1.0f, 1 | 8, 1, 1, 8, 1 | 8, 1 | 2},
        {"layer 2 overrides layer 0's element", 2, 1.0f, 1 | 2, 1, 4, 8, 1 | 2 | 8, 1 | 8},
        {"layer 5 writes over layer 2", 5, 1.0f, 1 | 8, 1, 4, 8, 1 | 8 | 64, 1 | 64},
        {"half weight blends", 1, 0.5f, 1, 1, 2.5f, 4.5f, 1 | 4, 1 | 4},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Pose p;
      for (PaElem& e : p.e) e.trans[0] = 1.0f;
      p.flg[0] = c.flg0;
      p.flg[2] = c.flg2;
      o.mod->CalcMotionData(c.layer, 0.0f, c.weight, p.e, 3, p.flg);
      EXPECT_FLOAT_EQ(p.e[0].trans[0], c.x0);
      EXPECT_FLOAT_EQ(p.e[2].trans[0], c.x2);
      EXPECT_EQ(p.flg[0], c.after0);
      EXPECT_EQ(p.flg[2], c.after2);
      // Element 1 is not animated: kept at full weight, pulled to the rest pose by a partial
      // one (records remain after it).
      EXPECT_FLOAT_EQ(p.e[1].trans[0], c.weight == 0.5f ? 0.5f : 1.0f);
      // Nothing at or past nbelem is written, not even element 5 that the motion names.
      for (int i = 3; i < 6; ++i) EXPECT_FLOAT_EQ(p.e[i].trans[0], 1.0f);
      EXPECT_EQ(p.flg[5], 1);
    }
    // What a full-weight store writes: rotation, translation and scale of the records.
    Pose p;
    o.mod->CalcMotionData(0, 1.0f, 1.0f, p.e, 3, p.flg);
    EXPECT_FLOAT_EQ(p.e[0].qrot.fv[2], 1.0f);
    EXPECT_FLOAT_EQ(p.e[2].scale[1], 2.0f);
    EXPECT_FLOAT_EQ(p.e[2].scale[0], 1.0f);
    EXPECT_TRUE(o.file->Release());
  });
}

TEST(ModEvaluation, PartialWeightPullsUnanimatedElementsTowardTheRestPose) {
  motiontest::run([] {
    // Only element 0 is animated; elements 1 and 2 come after its records are used up.
    datapack::ModFile m;
    m.frames = 2;
    m.channels = {{0, 1, {}, {2.0f}}};
    Opened o = openMod(motiontest::modBytes(m));
    ASSERT_NE(o.mod, nullptr);
    Pose p;
    for (PaElem& e : p.e) {
      e.qrot = PaFQuat(0, 0, 1, 0);
      e.trans[0] = 4.0f;
      e.scale[0] = 3.0f;
      e.scale[3] = 5.0f;
    }
    p.flg[2] = 1 | 2;  // this layer wrote element 2 before
    o.mod->CalcMotionData(0, 0.0f, 0.25f, p.e, 3, p.flg);
    // Element 0: the record blended in; the components it lacks toward identity and unit.
    EXPECT_FLOAT_EQ(p.e[0].trans[0], 2.0f * 0.25f + 4.0f * 0.75f);
    EXPECT_FLOAT_EQ(p.e[0].qrot.fv[3], 0.25f);
    EXPECT_FLOAT_EQ(p.e[0].scale[3], 0.25f + 5.0f * 0.75f);
    // Element 1: no records left and no bit of this layer: untouched.
    EXPECT_FLOAT_EQ(p.e[1].trans[0], 4.0f);
    EXPECT_FLOAT_EQ(p.e[1].qrot.fv[2], 1.0f);
    // Element 2 carries the layer's bit: pulled toward the rest pose; scale w becomes 1.
    EXPECT_FLOAT_EQ(p.e[2].trans[0], 3.0f);
    EXPECT_FLOAT_EQ(p.e[2].scale[0], 0.25f + 3.0f * 0.75f);
    EXPECT_FLOAT_EQ(p.e[2].scale[3], 1.0f);
    EXPECT_FLOAT_EQ(p.e[2].qrot.fv[2], 0.75f);
    EXPECT_FLOAT_EQ(p.e[2].qrot.fv[3], 0.25f);
    EXPECT_TRUE(o.file->Release());
  });
}

TEST(ModResource, MalformedMotionsAreRefusedAndEvaluateNothing) {
  using B = std::vector<u8>;
  const B good = motiontest::modBytes(curves());
  auto patch = [](B b, std::size_t at, std::initializer_list<u8> v) {
    for (u8 x : v) b[at++] = x;
    return b;
  };
  // The first record is element 1's one-key translation (6 bytes); the rotation follows.
  const std::size_t rot = 32 + 6;
  struct Case {
    const char* what;
    B payload;
    const char* why;
  };
  const Case cases[] = {
      {"element 128", patch(good, 32, {0x80}), "element number above 127"},
      {"component 7", patch(good, 33, {7}), "component number above 6"},
      {"no keys", patch(good, 34, {0}), "channel without keys"},
      {"width code 3", patch(good, rot + 3, {0x03}), "rotation stream of width code 3"},
      {"chunk cut short", B(good.begin(), good.begin() + 96), "channel record runs past the chunk"},
      {"key count past the chunk", patch(good, rot + 2, {200}), "channel record runs past the chunk"},
      {"no frames", patch(good, 0, {0, 0}), "no frames"},
  };
  motiontest::run([&] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      motiontest::printed().clear();
      Opened o = openMod(c.payload, "bad ");
      ASSERT_NE(o.res, nullptr);
      EXPECT_TRUE(o.res->IsRefused());
      EXPECT_EQ(o.mod, nullptr);
      EXPECT_NE(motiontest::printed().find(c.why), std::string::npos) << motiontest::printed();
      EXPECT_NE(motiontest::printed().find("motion [bad ]"), std::string::npos);
      EXPECT_TRUE(o.file->Release());
    }
  });
}

}  // namespace
