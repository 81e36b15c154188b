// The mouse and keyboard front ends over the USB mouse and keyboard: per-frame events to the
// window framework's mouse object, the wheel reset to 8, and the common-key test.
#include <gtest/gtest.h>

#include <string>

#include "console/iop/iop.h"
#include "console/iop/modules.h"
#include "console/sif/sif.h"
#include "main/core/mouse.h"
#include "main/platform/sys/kv_services.h"
#include "tests/console/ee/ee_fixture.h"

namespace {

// Records what the front end hands the framework.
struct Recorder : QeMouseListener {
  std::string log;
  int repts = 0;
  void ReptCalc() override { ++repts; }
  void OnMouseMove(QePoint m, int wheel) override {
    log += "move(" + std::to_string(m.x) + "," + std::to_string(m.y) + "," +
           std::to_string(wheel) + ") ";
  }
  void OnLButtonDown() override { log += "Ldown "; }
  void OnLButtonUp() override { log += "Lup "; }
  void OnRButtonDown() override { log += "Rdown "; }
  void OnRButtonUp() override { log += "Rup "; }
  void OnMButtonDown() override { log += "Mdown "; }
  void OnMButtonUp() override { log += "Mup "; }
};

struct FrontEndTest : ::testing::Test {
  console::iop::UsbDevices devices;
  eetest::Scenario s;
  console::iop::Iop iop;
  Recorder rec;

  void SetUp() override {
    console::iop::registerStandardModules(iop, devices);
    g_pDuMouse = &rec;
  }
  void TearDown() override { g_pDuMouse = nullptr; }

  void boot() {
    sceSifInitRpc(0);
    ASSERT_GT(sceSifLoadModule(console::iop::kMemoryServerPath, 0, nullptr), 0);
    ASSERT_EQ(kvSysMemInit(), 0);
    ASSERT_EQ(kvSysMemLoadModuleErx(console::iop::kHidPath, nullptr), 0);
  }
  // One frame: the framework's repeat count, then the mouse; the log of this frame.
  std::string frame() {
    rec.log.clear();
    QeIdleMouse();
    sceGsSyncV(0);
    return rec.log;
  }
  void done() {
    QeCloseMouse();
    kvKbdUninitAPI();
    kvSysMemUnInit();
  }
};

TEST_F(FrontEndTest, MouseEventsOncePerFrame) {
  devices.plugMouse(0, true);
  s.run([&] {
    boot();
    QeOpenMouse();
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->mouse_id, 0);
    frame();
    frame();
    devices.mouseMove(0, 10, -3, 2);
    devices.mouseButtons(0, 1 | 4);
    frame();
    EXPECT_EQ(frame(), "move(10,-3,10) Ldown Mdown ");
    EXPECT_EQ(mouse->x, 10 * 16);
    EXPECT_EQ(mouse->y, 0);  // held at the top edge
    EXPECT_TRUE(mouse->left_down);
    EXPECT_TRUE(mouse->is_active);
    // Nothing new: no call at all. Then the wheel seen again at rest is 8.
    EXPECT_EQ(frame(), "");
    devices.mouseButtons(0, 2);
    frame();
    EXPECT_EQ(frame(), "move(0,0,8) Lup Rdown Mup ");
    // A press and release between two reads: the library sees only the final state.
    devices.mouseButtons(0, 3);
    devices.mouseButtons(0, 2);
    frame();
    EXPECT_EQ(frame(), "move(0,0,8) ");
    EXPECT_GT(rec.repts, 0);
    done();
  });
}

TEST_F(FrontEndTest, NoMouseNoEvents) {
  s.run([&] {
    boot();
    QeOpenMouse();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame(), "");
    EXPECT_FALSE(mouse->is_active);
    // Suspended around the browser: the number is given back and taken again.
    mouse->VuzSuspend();
    EXPECT_EQ(kvMouseOpen(0, 1, 0, 1, 0, 1), 0);
    kvMouseClose(0);
    mouse->VuzResume();
    EXPECT_EQ(mouse->mouse_id, 0);
    done();
  });
}

TEST_F(FrontEndTest, CommonKeyTestReadsKeyboardZero) {
  devices.plugKeyboard(0, true);
  s.run([&] {
    boot();
    kvKbdInitAPI();
    ASSERT_EQ(kvKbdOpen(&kvKeyTable_jp106), 0);
    devices.key(0, 40, true);  // Enter
    for (int i = 0; i < 4; ++i) {
      kvKbdUpdate(0);
      sceGsSyncV(0);
    }
    EXPECT_EQ(QeKbd::TestCommonKeyDown(0x0D), 1);
    EXPECT_EQ(QeKbd::TestCommonKeyDown(0x1B), 0);
    QeIdleKbd();
    done();
  });
}

}  // namespace
