// What the knocked-out window draws, as a picture (tests/main/windows/status/golden): the time
// left before the return to the home point as minutes and seconds.
#include <gtest/gtest.h>

#include <vector>

#include "main/text/command.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/status/dead_bind.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace dead_bind_draw_test {
namespace {

constexpr char kFrames[] = "menu    frames  ";

class DeadBindDrawTest : public uitest::DrawTest {
 protected:
  ~DeadBindDrawTest() override {
    // These globals outlive the fixture, so they are cleared here; a later test would otherwise
    // start with this one's shape pointers.
    g_DuMenuMng.m_FrameShape = nullptr;
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }
};

// Opened with 59 minutes 31 seconds, a few frame steps later: "59:30" (the seconds counted
// down, not rounded up) in the sample's frame size.
TEST_F(DeadBindDrawTest, TheTimeLeftAtFiftyNineThirty) {
  uitest::drawLanguage() = 2;
  run({uitest::menuFontFile(), uitest::frameShapes(kFrames)}, [&] {
    RoCommonInit();
    g_DuMenuMng.m_FrameShape = shapeFile(kFrames);
    ASSERT_NE(g_DuMenuMng.m_FrameShape, nullptr);
    const CommandHooks savedCommands = CommandGetHooks();
    // Starts from a copy of the current hooks so that only filter_down changes; the saved set goes
    // back at the end.
    CommandHooks commands = savedCommands;
    commands.filter_down = [](bool) {};
    CommandSetHooks(commands);
    CDuDeadBind* const saved = g_pDuDeadBind;
    {
      // The inner block ends the window's life before the global pointer is put back. The menus
      // are declared after the window, so they are destroyed first.
      CDuDeadBind window;
      g_pDuDeadBind = &window;
      datapack::MenuLayout l;
      l.id = kDeadBindMenuId;
      l.frame.x = 176;
      l.frame.y = 200;
      l.frame.w = 160;
      l.frame.h = 28;
      uitest::MenuFixture menus({{kDeadBindMenuId, DuPrimitiveOf(&g_pDuDeadBind), 0x1000A, 0x1, 1, 0x0, 0, l, true}});
      window.OpenDeadBind(59 * 60 + 31);
      for (int i = 0; i < 20; ++i) frame([&] { menus.frame(); });
      ASSERT_TRUE(g_DuMenuMng.IsDrawWindow(kDeadBindMenuId));
      // The time is held in steps, not seconds. Strictly between 3570 and 3571 seconds' worth,
      // whole seconds give 3570, which is 59:30; rounding up would give 59:31.
      EXPECT_GT(window.m_time, (59 * 60 + 30) * CDuDeadBind::kStepsPerSecond);
      EXPECT_LT(window.m_time, (59 * 60 + 31) * CDuDeadBind::kStepsPerSecond);
      const DURECT r = window.m_Rect;
      const std::vector<uitest::DrawnQuad> drawn = frame([&] { menus.frame(); });
      EXPECT_EQ(uitest::menuFontText(drawn, r.top + 6, r.top + 14), "59:30");
      // The picture keeps a margin of 8 pixels on each side of the window, hence the 16 added to
      // its width and height.
      uitest::expectGolden("dead_bind_59_30.png",
                           picture(r.left - 8, r.top - 8, r.right - r.left + 16, r.bottom - r.top + 16));
      // Closed while the window and its menu entry still exist, with ten frames for the close to
      // run.
      window.CloseDeadBind();
      for (int i = 0; i < 10; ++i) frame([&] { menus.frame(); });
    }
    g_pDuDeadBind = saved;
    CommandSetHooks(savedCommands);
  });
}

}  // namespace
}  // namespace dead_bind_draw_test
