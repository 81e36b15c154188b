// Depth of field and the fill of uncovered pixels: the layers EnableFocus makes, the packets
// a layer sends, and what the fill changes in a small frame drawn through the GS.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "main/render/db.h"
#include "main/render/lu_focus.h"
#include "main/render/lu_frame.h"
#include "tests/main/render/lu_frame_fixture.h"

namespace lu_focus_test {

using namespace frametest;

struct Layer {
  float depth;
  int alpha, far_near;
  bool operator==(const Layer&) const = default;
};
void PrintTo(const Layer& l, std::ostream* os) { *os << "{" << l.depth << ", " << l.alpha << ", " << l.far_near << "}"; }

// The focus layers in the sorted list, far ones first as EnableFocus makes them.
std::vector<Layer> layers() {
  std::vector<Layer> out;
  for (QeSortElem* e = QeSortElem::top; e; e = e->next)
    if (e->GetRuntimeClass() == &LU_Focus::classLU_Focus) {
      auto* f = static_cast<LU_Focus*>(e);
      out.insert(out.begin(), {f->depth, f->alpha, f->far_near});
    }
  return out;
}

TEST(Focus, EnableFocusLayers) {
  struct Case {
    const char* name;
    float near_, far_;
    int near_num, far_num;
    std::vector<Layer> want;
  };
  const Case cases[] = {
      {"start-up", 20, 100, 0, 5, {{100, 64, 0}, {102, 80, 0}, {104, 96, 0}, {106, 112, 0}, {108, 128, 0}}},
      {"near clamped to 0.1", 1.5f, 50, 3, 0, {{1.5f, 64, 1}, {0.5f, 80, 1}, {0.1f, 96, 1}}},
      {"fifth and sixth at 128", 30, 0.05f, 0, 6,
       {{0.1f, 64, 0}, {2.05f, 80, 0}, {4.05f, 96, 0}, {6.05f, 112, 0}, {8.05f, 128, 0}, {10.05f, 128, 0}}},
      {"no layers", 20, 100, 0, 0, {}},
  };
  run([&](Rig&) {
    QeSortElem::ResetClass();
    auto* other = new QeSortElem;  // not a layer: Kill passes it over
    ASSERT_NE(other, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      LU_Focus::EnableFocus(20, 100, 2, 2);  // replaced whole by the case
      LU_Focus::EnableFocus(c.near_, c.far_, c.near_num, c.far_num);
      EXPECT_EQ(layers(), c.want);
      EXPECT_EQ(QeSortElem::instance_num, static_cast<int>(c.want.size()) + 1);
    }
    LU_Focus::Kill();
    EXPECT_EQ(QeSortElem::top, other);
    delete other;
  });
}

// The layers' GS writes through the GIF channel: the frame as texture with FBA_1 0 first;
// the near layer blends at 0x60 whatever its alpha; a layer of another kind draws nothing but
// still masks and unmasks Z writes.
TEST(Focus, LayerPackets) {
  run([](Rig& rig) {
    QeSortElem::ResetClass();
    qedb.screen.Unit();
    const u64 tex0 = 0 | 10ull << 14 | 0ull << 20 | 9ull << 26 | 9ull << 30 | 1ull << 34;
    const Regs env = {{0x06, tex0}, {0x14, 0x60}, {0x08, 5}, {0x4A, 0}};
    const u64 zOff = kZbuf | 1ull << 32;
    for (auto [far_near, alpha] : {std::tuple{1, 64}, std::tuple{1, 128}, std::tuple{0, 96}, std::tuple{2, 64}}) {
      SCOPED_TRACE(far_near * 1000 + alpha);
      LU_Focus f;
      f.depth = 10.0f;
      f.alpha = alpha;
      f.far_near = far_near;
      rig.trace.clear();
      f.OnDraw();
      const Regs r = rig.regs();
      ASSERT_GE(r.size(), 6u);
      EXPECT_EQ(Regs(r.begin(), r.begin() + 4), env);
      EXPECT_EQ(Regs(r.begin() + 4, r.begin() + 6), (Regs{{0x4E, zOff}, {0x4F, zOff}}));
      EXPECT_EQ(Regs(r.end() - 2, r.end()), (Regs{{0x4E, kZbuf}, {0x4F, kZbuf}}));
      std::vector<u64> alphas;
      for (auto [reg, v] : r)
        if (reg == 0x42) alphas.push_back(v);
      if (far_near == 1) {
        EXPECT_EQ(alphas, (std::vector<u64>{0x48, 0x8000000068ull, 0x6000000064ull}));
      } else if (far_near == 0) {
        EXPECT_EQ(alphas, (std::vector<u64>{0x6000000064ull}));
      } else {
        EXPECT_EQ(r.size(), 8u);
      }
    }
  });
}

// A 64 x 64 frame in context 1 with its Z buffer, drawn to directly.
void frameContext(Rig& rig) {
  console::gs::Gs& gs = rig.gs;
  gs.writeRegister(0x4C, lu_gs::Frame(QeVMem::frame_0));
  gs.writeRegister(0x4E, lu_gs::Zbuf(0));
  gs.writeRegister(0x18, lu_gs::XyOffset(lu_gs::FrameX0(), lu_gs::FrameY0()));
  gs.writeRegister(0x40, lu_gs::Scissor(0, 63, 0, 63));
  gs.writeRegister(0x1A, 1);  // PRMODECONT: attributes from PRIM
}

TEST(Focus, FillNoiseChangesOnlyUncoveredPixels) {
  run(
      [](Rig& rig) {
        frameContext(rig);
        auto& mem = rig.gs.memory();
        const u32 zbp = QeVMem::z_buff.addr * 2;
        // Columns of alternating colours; Z: the left half covered, the right half rows of
        // Z 0, 1 and 2 in turn.
        auto colour = [](int x, int y) { return (x % 2 ? 0x80C02010u : 0x80104080u) + static_cast<u32>(y); };
        auto zOf = [](int x, int y) { return x < 32 ? 0x100u : static_cast<u32>(y % 3); };
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            mem.writePixel(SCE_GS_PSMCT32, 0, 1, x, y, colour(x, y));
            mem.writePixel(SCE_GS_PSMZ24, zbp, 1, x, y, zOf(x, y));
          }
        LU_FillNoise();
        int changed = 0;
        for (int y = 0; y < 64; ++y)
          for (int x = 0; x < 64; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const u32 now = mem.readPixel(SCE_GS_PSMCT32, 0, 1, x, y);
            EXPECT_EQ(mem.readPixel(SCE_GS_PSMZ24, zbp, 1, x, y) & 0xFFFFFF, zOf(x, y));  // Z never written
            // Uncovered pixels past the first row and the strip's first column change.
            const bool fill = zOf(x, y) <= 1 && y > 0 && x % 32 != 0;
            if (fill) {
              EXPECT_NE(now & 0xFFFFFF, colour(x, y) & 0xFFFFFF);
              ++changed;
            } else {
              EXPECT_EQ(now, colour(x, y));
            }
          }
        EXPECT_GT(changed, 0);
      },
      64, 64);
}

// A far layer softens only what lies behind it, a near layer only what lies in front: a
// 64 x 64 frame of 2-pixel stripes whose left half is near (Z 0x8000) and right half far (Z 16),
// a layer at a distance whose GS depth falls between (1600 with a unit screen matrix).
TEST(Focus, LayersSoftenOnlyTheirSideOfTheDistance) {
  for (int far_near : {0, 1}) {
    SCOPED_TRACE(far_near);
    run(
        [far_near](Rig& rig) {
          frameContext(rig);
          qedb.screen.Unit();
          auto& mem = rig.gs.memory();
          const u32 zbp = QeVMem::z_buff.addr * 2;
          auto colour = [](int x, int y) { return (x / 2 % 2 ? 0x80E0E0E0u : 0x80202020u) + static_cast<u32>(y % 4); };
          for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
              mem.writePixel(SCE_GS_PSMCT32, 0, 1, x, y, colour(x, y));
              mem.writePixel(SCE_GS_PSMZ24, zbp, 1, x, y, x < 32 ? 0x8000u : 16u);
            }
          LU_Focus f;
          f.depth = 100.0f;
          f.alpha = 128;
          f.far_near = far_near;
          f.OnDraw();
          // Rows 1-62 away from the strip edges: the softened side changed, the other not.
          int changed[2] = {0, 0}, kept[2] = {0, 0};
          for (int y = 1; y < 63; ++y)
            for (int x = 1; x < 63; ++x) {
              if (x == 31 || x == 32) continue;
              const int side = x < 32 ? 0 : 1;  // 0 near, 1 far
              const bool same = (mem.readPixel(SCE_GS_PSMCT32, 0, 1, x, y) & 0xFFFFFF) == (colour(x, y) & 0xFFFFFF);
              (same ? kept : changed)[side]++;
            }
          const int soft = far_near == 0 ? 1 : 0;
          EXPECT_EQ(changed[1 - soft], 0) << "the sharp side changed";
          EXPECT_GT(changed[soft], 30 * 60 / 2) << "the soft side kept " << kept[soft];
        },
        64, 64);
  }
}

}  // namespace lu_focus_test

