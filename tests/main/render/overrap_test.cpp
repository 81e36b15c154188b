// The screen cross-fade (DrawOverRap): the captured picture goes into GS memory in two halves
// and is blended over the frame by the ratio; the pixels of the draw buffer show it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "console/dma/dma.h"
#include "console/ee/ee.h"
#include "console/gs/gs.h"
#include "main/boot/boot.h"
#include "main/core/core.h"
#include "main/render/db.h"
#include "main/render/vmem.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/render/gfx_fixture.h"
#include "tests/main/render/warnings.h"

namespace overrap_test {

// The game layout: a 448 x 384 draw buffer at block 0, shown from a 512 x 448 24-bit display
// buffer; the picture has the display buffer's size and format.
constexpr int kDrawW = 448, kDrawH = 384;
constexpr int kPicW = 512, kPicH = 448;

struct Rgb {
  u8 r, g, b;
};
constexpr Rgb kBack{0x20, 0x40, 0x60};
// The picture's quadrants, and a black band over its last 32 rows.
constexpr Rgb kTopLeft{0xF0, 0x10, 0x10}, kTopRight{0x10, 0xF0, 0x10};
constexpr Rgb kBottomLeft{0x10, 0x10, 0xF0}, kBottomRight{0xC0, 0xC0, 0xC0};
constexpr Rgb kBlack{0, 0, 0};
constexpr int kBlackFrom = kPicH - 32;

Rgb pictureAt(int x, int y) {
  if (y >= kBlackFrom) return kBlack;
  if (y < kPicH / 2) return x < kPicW / 2 ? kTopLeft : kTopRight;
  return x < kPicW / 2 ? kBottomLeft : kBottomRight;
}

class OverRapTest : public ::testing::Test {
 protected:
  OverRapTest() {
    gfxtest::forgetDmaChannels();
    dmac.setTrace(&trace);
    sceDmaReset(1);
  }
  ~OverRapTest() override {
    overrap_image = nullptr;
    overrap_image_size = 0;
    overrap_ratio = 0.0f;
    DrawOverRap();  // a frame without a picture: forgets the one refused last
  }

  void run(const std::function<void()>& body) {
    restest::run([&] {
      rendertest::captureWarnings();
      QeInitVMem();
      qedb = QeDB();
      qedb.InitFrameBuffer(QeDB::FBMODE_INGAME);
      QeVMem::AllocABuff();  // as the frame loop leaves it before the cross-fade
      body();
      rendertest::releaseWarnings();
    });
  }

  // The drawing environment as the swap leaves it, cleared to the background colour.
  void clearFrame() {
    qedb.SetBackColor(kBack.r, kBack.g, kBack.b);
    auto* env = static_cast<QeDrawEnv*>(QeGetMem(sizeof(QeDrawEnv), MEM_WORK));
    ASSERT_NE(env, nullptr);
    std::memcpy(static_cast<void*>(env), &qedb.draw_env, sizeof(QeDrawEnv));
    ASSERT_EQ(sceDmaSend(sceDmaGetChan(SCE_DMA_GIF), env), 0) << dmac.lastError();
    QeFreeMem(env);
  }

  // The picture in main memory as the capture leaves it: 24-bit pixels, rows top down.
  static u8* makePicture() {
    auto* p = static_cast<u8*>(QeGetMem(kPicW * kPicH * 3, MEM_UPPER));
    if (!p) return nullptr;
    for (int y = 0; y < kPicH; ++y) {
      for (int x = 0; x < kPicW; ++x) {
        const Rgb c = pictureAt(x, y);
        u8* at = p + (y * kPicW + x) * 3;
        at[0] = c.r;
        at[1] = c.g;
        at[2] = c.b;
      }
    }
    return p;
  }

  Rgb pixel(int x, int y) const {
    const u32 v = gs.memory().readPixel(SCE_GS_PSMCT32, 0, kDrawW / 64, static_cast<u32>(x),
                                        static_cast<u32>(y));
    return {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16)};
  }

  console::gs::Gs gs;
  console::dma::Controller dmac{&gs};
  console::dma::Trace trace;
};

// (S - D) x a / 128 + D on one channel.
int blend(int s, int d, int a) { return (s - d) * a / 128 + d; }

void expectNear(Rgb got, Rgb want, const char* where) {
  SCOPED_TRACE(where);
  EXPECT_NEAR(got.r, want.r, 1);
  EXPECT_NEAR(got.g, want.g, 1);
  EXPECT_NEAR(got.b, want.b, 1);
}

TEST_F(OverRapTest, BlendsThePictureOverTheFrameByTheRatio) {
  // Screen points well inside each region of the picture as the sprite maps it (512 x 448
  // texels over 448 x 384 pixels).
  struct Spot {
    const char* what;
    int x, y;
    Rgb picture;
  };
  const Spot spots[] = {
      {"top left", 112, 96, kTopLeft},
      {"top right", 336, 96, kTopRight},
      {"bottom left", 112, 260, kBottomLeft},       // from the second half's upload
      {"bottom right", 336, 260, kBottomRight},
      {"black band", 224, 375, kBlack},             // no alpha: the frame shows through
  };
  struct Case {
    float ratio;
    int alpha;
  };
  const Case cases[] = {{0.0f, 0}, {0.5f, 64}, {1.0f, 128}};
  run([&] {
    u8* picture = makePicture();
    ASSERT_NE(picture, nullptr);
    overrap_image = picture;
    overrap_image_size = kPicW * kPicH * 3;
    for (const Case& k : cases) {
      SCOPED_TRACE(k.ratio);
      clearFrame();
      overrap_ratio = k.ratio;
      const std::vector<const QeVMem*> before = [] {
        std::vector<const QeVMem*> v;
        for (const QeVMem* a = QeVMem::head; a; a = a->next) v.push_back(a);
        return v;
      }();
      trace.clear();
      DrawOverRap();
      EXPECT_EQ(dmac.lastError(), "");
      ASSERT_FALSE(trace.prims.empty());
      for (const Spot& s : spots) {
        const int a = s.picture.r | s.picture.g | s.picture.b ? k.alpha : 0;
        expectNear(pixel(s.x, s.y),
                   {static_cast<u8>(blend(s.picture.r, kBack.r, a)),
                    static_cast<u8>(blend(s.picture.g, kBack.g, a)),
                    static_cast<u8>(blend(s.picture.b, kBack.b, a))},
                   s.what);
      }
      // The picture's GS memory is given back.
      std::vector<const QeVMem*> after;
      for (const QeVMem* a = QeVMem::head; a; a = a->next) after.push_back(a);
      EXPECT_EQ(after, before);
    }
    QeFreeMem(picture);
  });
  EXPECT_TRUE(rendertest::warnings().empty());
}

// Without a picture, or with one shorter than the frame, nothing is uploaded or drawn.
TEST_F(OverRapTest, NoPictureOrAShortOneDrawsNothing) {
  run([&] {
    u8* picture = makePicture();
    ASSERT_NE(picture, nullptr);
    struct Case {
      const char* what;
      void* image;
      u32 size;
      bool reported;
    };
    const Case cases[] = {
        {"no picture", nullptr, kPicW * kPicH * 3, false},
        {"a row short", picture, kPicW * (kPicH - 1) * 3, true},
    };
    overrap_ratio = 1.0f;
    for (const Case& k : cases) {
      SCOPED_TRACE(k.what);
      clearFrame();
      overrap_image = k.image;
      overrap_image_size = k.size;
      trace.clear();
      coretest::printed().clear();
      DrawOverRap();
      EXPECT_EQ(coretest::printed().find("short of") != std::string::npos, k.reported)
          << coretest::printed();
      EXPECT_TRUE(trace.tags.empty());
      EXPECT_TRUE(trace.prims.empty());
      expectNear(pixel(112, 96), kBack, "top left");
    }
    QeFreeMem(picture);
  });
}

// A short picture is reported once while it stays, and again when a later cross-fade brings
// one: a new capture lands where the last, freed one was.
TEST_F(OverRapTest, AShortPictureIsReportedOnceAFade) {
  run([&] {
    u8* picture = makePicture();
    ASSERT_NE(picture, nullptr);
    overrap_ratio = 1.0f;
    const auto reports = [] {
      std::string s = coretest::printed();
      int n = 0;
      for (size_t at = s.find("short of"); at != std::string::npos; at = s.find("short of", at + 1)) ++n;
      return n;
    };
    coretest::printed().clear();
    for (int fade = 0; fade < 2; ++fade) {
      SCOPED_TRACE(fade);
      overrap_image = picture;
      overrap_image_size = kPicW * (kPicH - 1) * 3;
      for (int frame = 0; frame < 3; ++frame) DrawOverRap();
      overrap_image = nullptr;
      DrawOverRap();
      EXPECT_EQ(reports(), fade + 1) << coretest::printed();
    }
    QeFreeMem(picture);
  });
}

}  // namespace overrap_test
