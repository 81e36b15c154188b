// Icons: their resource image, the on-demand GS memory by frames, the sprite they draw and
// the list they stand in.
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/kernel_config.h"
#include "main/render/icon.h"
#include "tests/main/render/gfx_fixture.h"
#include "tools/datapack/icon.h"
#include "tools/datapack/resource_image.h"

namespace gfxtest {
namespace icon {
namespace {

struct Packets {
  u8* base = nullptr;
  u32 used = 0, limit = 0;
} g_buf;

void* getPacket(u32 size) {
  if (g_buf.used + size >= g_buf.limit) return nullptr;
  void* p = g_buf.base + g_buf.used;
  g_buf.used += size;
  return p;
}

class IconTest : public GfxTest {
 protected:
  IconTest() { g_buf = {}; }
  ~IconTest() override {
    g_buf = {};
    QeIcon::head = nullptr;
    QeIcon::total = QeIcon::drawn = 0;
    ::when = 0;
  }
  // The menu resource file the icons open under, and a packet buffer.
  void setUp() {
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"), kResFileShape);
    img.end();
    menu_ = restest::open(img.bytes());
    ASSERT_NE(menu_, nullptr);
    QeYshRes::file = menu_;
    g_buf.base = static_cast<u8*>(QeGetMem(0x1000, MEM_WORK));
    g_buf.limit = 0x1000;
    QeSetMenuPacket(getPacket);
    ::when = 100;
  }
  static std::vector<u8> data(int side = 32) {
    return datapack::iconMtxData(datapack::iconTexture("icon/a", side, side, 0x80406080u));
  }
  // One frame: the frame step, then the icon drawn or left out; true when a sprite was written.
  bool frame(QeIcon& icon, bool draw) {
    ++::when;
    QeIcon::SysIdle();
    const u32 before = g_buf.used;
    if (draw) icon.Draw(0, 0, 0x80808080u);
    return g_buf.used != before;
  }

  QeResourceFile* menu_ = nullptr;
};

TEST_F(IconTest, ImageOpensUnderTheMenuFileAndSpriteIsExact) {
  run([&] {
    setUp();
    const std::vector<u8> d = data();
    QeIcon* icon = new QeIcon(7, d.data(), static_cast<u32>(d.size()));
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->tex_info, nullptr) << rendertest::warnings();
    EXPECT_EQ(icon->dir->GetParent(), menu_);
    EXPECT_EQ(icon->icon_no, 7);
    EXPECT_EQ(QeIcon::total, 1);

    ++::when;  // created in an earlier frame: drawn at once
    g_buf.used = 0;
    icon->Draw(0, 0, 0x80102030u);
    ASSERT_EQ(g_buf.used, 128u);
    const u8* p = g_buf.base;
    EXPECT_EQ(le::load64(p), 0x70AB400000008001ull);
    EXPECT_EQ(le::load64(p + 8), 0x000000000535316Eull);
    EXPECT_EQ(le::load64(p + 16), 0x0000008000000044ull);
    EXPECT_EQ(le::load64(p + 32), icon->tex_info->GetGs()->tex_env.tex01);
    const u32 rgba[4] = {0x10, 0x20, 0x30, 0x80};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(le::load32(p + 48 + 4 * i), rgba[i]);
    const u32 corners[8] = {8, 8, 27648, 29184, 504, 504, 28160, 29696};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(le::load32(p + 64 + 16 * i), corners[2 * i]) << i;
      EXPECT_EQ(le::load32(p + 68 + 16 * i), corners[2 * i + 1]) << i;
    }
    g_buf.used = 0;
    icon->Draw(0, 0, 0.5f, 0x80808080u);
    EXPECT_EQ(le::load32(g_buf.base + 112), 27904u);
    EXPECT_EQ(le::load32(g_buf.base + 116), 29440u);
    delete icon;
    EXPECT_EQ(QeIcon::total, 0);
    EXPECT_EQ(QeIcon::head, nullptr);
  });
}

TEST_F(IconTest, LifecycleByFrames) {
  run([&] {
    setUp();
    const std::vector<u8> d = data();
    QeIcon* icon = new QeIcon(1, d.data(), static_cast<u32>(d.size()));
    ASSERT_NE(icon, nullptr);
    // Created and drawn in the same frame: nothing yet, drawn from the next frame on.
    EXPECT_FALSE([&] {
      const u32 before = g_buf.used;
      icon->Draw(0, 0, 0x80808080u);
      return g_buf.used != before;
    }());
    EXPECT_TRUE(frame(*icon, true));
    EXPECT_EQ(icon->when, 0);
    EXPECT_TRUE(icon->tex_info->is_chain_send);
    EXPECT_EQ(QeIcon::drawn, 1);

    // Left out one frame: released at the next step; drawn in that frame it is placed again
    // but not drawn, and drawn from the frame after.
    EXPECT_FALSE(frame(*icon, false));
    EXPECT_EQ(icon->is_alloced, 1);  // released only by the next step
    EXPECT_FALSE(frame(*icon, true));
    EXPECT_EQ(icon->is_alloced, 1);
    EXPECT_TRUE(icon->tex_info->is_chain_send);
    EXPECT_TRUE(frame(*icon, true));

    // Left out several frames: every step releases it again (the release frame moves on),
    // so the frame it comes back in places it and the next draws it.
    EXPECT_FALSE(frame(*icon, false));
    EXPECT_FALSE(frame(*icon, false));
    EXPECT_EQ(icon->is_alloced, 0);
    EXPECT_FALSE(icon->tex_info->is_chain_send);
    EXPECT_FALSE(frame(*icon, false));
    EXPECT_EQ(icon->when, static_cast<s32>(::when));
    EXPECT_FALSE(frame(*icon, true));
    EXPECT_EQ(icon->is_alloced, 1);
    EXPECT_TRUE(frame(*icon, true));

    // No room in the packet: not drawn, state unchanged.
    g_buf.limit = g_buf.used + 64;
    EXPECT_FALSE(frame(*icon, true));
    EXPECT_EQ(icon->when, 0);
    delete icon;
  });
}

TEST_F(IconTest, ListDeletionAndGetPrev) {
  run([&] {
    setUp();
    const std::vector<u8> d = data(16);
    QeIcon* a = new QeIcon(1, d.data(), static_cast<u32>(d.size()));
    QeIcon* b = new QeIcon(2, d.data(), static_cast<u32>(d.size()));
    QeIcon* c = new QeIcon(3, d.data(), static_cast<u32>(d.size()));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(QeIcon::head, c);  // linked in front
    EXPECT_EQ(c->GetPrev(), nullptr);
    EXPECT_EQ(a->GetPrev(), b);
    delete b;  // middle
    EXPECT_EQ(c->next, a);
    EXPECT_EQ(a->GetPrev(), c);
    delete c;  // head
    EXPECT_EQ(QeIcon::head, a);
    EXPECT_EQ(a->GetPrev(), nullptr);
    EXPECT_EQ(QeIcon::total, 1);
    delete a;
  });
}

TEST_F(IconTest, OddSizesAndDataWithoutTexture) {
  run([&] {
    setUp();
    // Data whose size is not a whole number of units still opens (the image is rounded up).
    std::vector<u8> d = data(16);
    QeIcon* odd = new QeIcon(1, d.data(), static_cast<u32>(d.size() - 3));
    ASSERT_NE(odd, nullptr);
    delete odd;
    // Bytes that hold no texture: no texture, and the draws do nothing.
    const std::vector<u8> junk(48, 0);
    QeIcon* none = new QeIcon(2, junk.data(), static_cast<u32>(junk.size()));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->tex_info, nullptr);
    ++::when;
    g_buf.used = 0;
    none->Draw(10, 10, 0x80808080u);
    none->Draw(10, 10, 2.0f, 0x80808080u);
    QeIcon::SysIdle();
    EXPECT_EQ(g_buf.used, 0u);
    delete none;
  });
}

TEST_F(IconTest, MessageWindowStartUp) {
  run([&] {
    static int stores = 0;
    stores = 0;
    QeMsgZurHooks h;
    h.create_store = [] { ++stores; };
    QeSetMsgZurHooks(h);
    g_pMsgZur = nullptr;
    QeMsgZur::SysInit();
    EXPECT_EQ(stores, 1);  // the window framework makes its store
    ASSERT_NE(g_pMsgZur, nullptr);
    EXPECT_EQ(g_pMsgZur->GetRuntimeClass(), &QeMsgZur::classQeMsgZur);
    g_pMsgZur = nullptr;
    QeSetMsgZurHooks({});
  });
}

}  // namespace
}  // namespace icon
}  // namespace gfxtest
