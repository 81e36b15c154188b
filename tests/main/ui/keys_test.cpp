// The logical keys over the first pad and the configuration values the camera reads.
#include <gtest/gtest.h>

#include "main/core/pad.h"
#include "main/text/config.h"
#include "main/ui/keys.h"

namespace {

struct Keys : ::testing::Test {
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    QePad& p = pad.pad[0];
    p.key = p.just = p.just_up = p.rept = 0;
    p.lx = p.ly = p.rx = p.ry = 128;
  }
};

TEST_F(Keys, SticksGiveTheirAxisAfterTheDeadZone) {
  QePad& p = pad.pad[0];
  struct Case {
    u16 raw;
    float value;
  } cases[] = {{128, 0.0f}, {0, -1.0f}, {256, 1.0f}, {192, 0.5f}, {64, -0.5f}};
  for (const Case& c : cases) {
    p.lx = c.raw;
    p.ly = 128;
    p.rx = 128;
    p.ry = c.raw;
    EXPECT_FLOAT_EQ(GetAnalogKey(0x3f, KEY_MOVEHIGH), c.value) << c.raw;
    EXPECT_FLOAT_EQ(GetAnalogKey(0x3f, KEY_MOVEVERTICAL), 0.0f);
    EXPECT_FLOAT_EQ(GetAnalogKey(0x3f, KEY_CAMERAVERTICAL), c.value);
    EXPECT_FLOAT_EQ(GetAnalogKey(0x3f, KEY_CAMERAHIGH), 0.0f);
  }
  // The dead zone the pad front end applies to the raw bytes: a small push reads as rest.
  p.ly = QePadDeadZone(140);
  EXPECT_FLOAT_EQ(GetAnalogKey(0x3f, KEY_MOVEVERTICAL), 0.0f);
  p.ly = QePadDeadZone(255);
  EXPECT_FLOAT_EQ(GetAnalogKey(0x3f, KEY_MOVEVERTICAL), 1.0f);
}

TEST_F(Keys, FixedButtonsAnswerTheirTriggers) {
  QePad& p = pad.pad[0];
  struct Case {
    KEYTYPE key;
    u64 button;
  } cases[] = {{KEY_VIEWSELECT, 0x0400}, {KEY_AUTORUNLOCK, 0x0004}, {KEY_NOTICE, 0x0200},
               {KEY_MOVESHIFT, 0x0040},  {KEY_ZOOMIN, 0x0008},      {KEY_ZOOMOUT, 0x0002},
               {KEY_CAMCENTER, 0x0001},  {KEY_OK, 0x0040},          {KEY_CANCEL, 0x0020},
               {KEY_OBL, 0x0800},        {KEY_SCREENMODE, 0x0100}};
  for (const Case& c : cases) {
    Reset();
    p.key = c.button;
    EXPECT_EQ(GetKey(0x3f, c.key, KEY, -1), 1) << c.key;
    EXPECT_EQ(GetKey(0x3f, c.key, JUST, -1), 0) << c.key;  // held from an earlier frame
    p.key = ~c.button & 0xFFFF;
    EXPECT_EQ(GetKey(0x3f, c.key, KEY, -1), 0) << c.key;  // every other button
  }
  // The keyboard emulation's zoom bits answer the zoom keys too.
  Reset();
  p.key = 1ull << 27;
  EXPECT_EQ(GetKey(0x3f, KEY_ZOOMIN, KEY, -1), 1);
  EXPECT_EQ(GetKey(0x3f, KEY_ZOOMOUT, KEY, -1), 0);
  // The move keys trigger on stick travel across their axis.
  p.key = QE_PAD_LSTICK_UP;
  EXPECT_EQ(GetKey(0x3f, KEY_MOVEHIGH, KEY, -1), 1);
  EXPECT_EQ(GetKey(0x3f, KEY_MOVEVERTICAL, KEY, -1), 0);
  // A key without a button, and an unknown trigger, answer 0.
  p.key = ~0ull;
  EXPECT_EQ(GetKey(0x3f, KEYTYPE(12), KEY, -1), 0);
  EXPECT_EQ(GetKey(0x3f, KEY_VIEWSELECT, TRGTYPE(9), -1), 0);
}

TEST_F(Keys, ConsumingTriggersHidesThemButNotTheHeldButton) {
  QePad& p = pad.pad[0];
  p.key = p.just = p.rept = kKeyAutoRunButton;
  EXPECT_EQ(GetKey(0x3f, KEY_AUTORUNLOCK, JUST, -1), 1);
  EXPECT_EQ(GetKey(0x3f, KEY_AUTORUNLOCK, JUSTOFF, -1), 1);
  EXPECT_EQ(GetKey(0x3f, KEY_AUTORUNLOCK, JUST, -1), 0);
  EXPECT_EQ(GetKey(0x3f, KEY_AUTORUNLOCK, REPTOFF, -1), 0);
  EXPECT_EQ(GetKey(0x3f, KEY_AUTORUNLOCK, KEY, -1), 1);
  p.just_up = kKeyViewSelectButton;
  EXPECT_EQ(GetKey(0x3f, KEY_VIEWSELECT, JUSTUP, -1), 1);
}

// The key level answers CanIGetKey by the classes it shares; every class at start.
TEST_F(Keys, TheKeyLevelAnswersByClass) {
  EXPECT_EQ(GetKeyLevel(), 0xFFFFu);
  EXPECT_EQ(CanIGetKey(0x4), 1);
  SetKeyLevel(0x3E);
  EXPECT_EQ(CanIGetKey(0x4), 1);
  EXPECT_EQ(CanIGetKey(0x1), 0);
  EXPECT_EQ(CanIGetKey(0x41), 0);
  EXPECT_EQ(CanIGetKey(0x42), 1);
  SetKeyLevel(0xFFFF);
}

TEST(Config, DefaultsRangesAndUnknownIds) {
  SetConfigDefaultAll();
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERA_H), 0);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERA_V), 0);
  EXPECT_EQ(GetConfig(NU_CONFIG_TVMODE), 0);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERAFOVY, 500), 500);
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 500);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERAFOVY, 1000), 902);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERAFOVY, 10), 242);
  EXPECT_EQ(SetConfig(NU_CONFIG_CAMERA_H, 5), 1);
  EXPECT_EQ(SetConfig(NU_CONFIG(200), 1), -1);
  EXPECT_EQ(GetConfig(NU_CONFIG(-1)), -1);
  EXPECT_EQ(GetConfig(NU_CONFIG(131)), -1);
  SetConfigDefaultAll();
  EXPECT_EQ(GetConfig(NU_CONFIG_CAMERAFOVY), 350);
}

}  // namespace
