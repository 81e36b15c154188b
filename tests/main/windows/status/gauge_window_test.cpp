// The gauge window's pulse and TP colour over the player's own party-member record: the pulse
// starts at alpha 127 when TP reaches 100, grows by 1.25 and shrinks by 0.75 between the factors
// 1.0 and 2.0 while TP stays at 100 or more, and the colour follows the TP band.
#include <gtest/gtest.h>

#include <vector>

#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/windows/status/gauge_window.h"

namespace gauge_window_test {
namespace {

// A zone connection whose own record the test fills; put back with the scope.
struct Zone {
  Zone() {
    saved = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
  }
  ~Zone() {
    gcZoneSendQueClose();
    pGlobalNowZone = saved;
  }
  Zone(const Zone&) = delete;
  Zone& operator=(const Zone&) = delete;
  void tp(s32 value) {
    GC_GROUP_MEMBER* me = gcGroupLookStart(0);
    ASSERT_NE(me, nullptr);
    me->Tp = value;
  }
  GC_ZONE* saved = nullptr;
};

u32 alpha(const CDuGuageWindow& g) { return static_cast<u32>(g.m_tpcolor) >> 24; }
u32 bits(const CDuGuageWindow& g) { return static_cast<u32>(g.m_tpcolor) & 0xFFFFFFu; }

TEST(GaugeWindow, ThePulseStartsAtOneHundredAndSwingsBetweenItsFactors) {
  Zone z;
  ASSERT_NE(pGlobalNowZone, nullptr);
  CDuGuageWindow g;
  g.OnInitialUpdatePrimitive();
  // Each frame's TP, then the factor and the direction after it.
  struct Step {
    s32 tp;
    float shine;
    char up;
  };
  const Step steps[] = {
      {99, 1.0f, 1},          // below 100: no pulse
      {100, 1.0f, 1},         // reached: starts at 1.0, growing
      {100, 1.25f, 1},        {100, 1.5625f, 1}, {100, 1.953125f, 1},
      {100, 2.44140625f, 0},  // above 2.0: turns
      {150, 1.8310547f, 0},   {150, 1.373291f, 0},
      {150, 1.0299683f, 0},   {150, 0.7724762f, 1},  // below 1.0: turns again
      {150, 0.96559525f, 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tp);
    z.tp(s.tp);
    g.OnDrawCalc(0);
    EXPECT_FLOAT_EQ(g.m_shine, s.shine);
    EXPECT_EQ(g.m_up, s.up);
    EXPECT_EQ(g.m_lasttp, s.tp);
  }
  // Falling below 100 and back restarts the pulse.
  z.tp(40);
  g.OnDrawCalc(0);
  z.tp(120);
  g.OnDrawCalc(0);
  EXPECT_FLOAT_EQ(g.m_shine, 1.0f);
  EXPECT_EQ(alpha(g), 127u);
}

TEST(GaugeWindow, TheColourFollowsTheBandAndTheAlphaIsCapped) {
  struct Case {
    s32 tp;
    u32 bits;
  };
  const Case cases[] = {{100, 0x0060B0u}, {199, 0x0060B0u}, {200, 0x00B060u}, {299, 0x00B060u}, {300, 0x2060D0u},
                        {3000, 0x2060D0u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tp);
    Zone z;
    CDuGuageWindow g;
    g.OnInitialUpdatePrimitive();
    z.tp(c.tp);
    g.OnDrawCalc(0);
    EXPECT_EQ(bits(g), c.bits);
    EXPECT_EQ(alpha(g), 127u);
    // Four frames on the factor is 2.44: its alpha of 310 is capped at 255.
    for (int i = 0; i < 4; ++i) g.OnDrawCalc(0);
    EXPECT_EQ(alpha(g), 255u);
  }
}

// Without a zone connection (no own record) nothing changes.
TEST(GaugeWindow, WithoutTheOwnRecordNothingChanges) {
  GC_ZONE* saved = pGlobalNowZone;
  pGlobalNowZone = nullptr;
  CDuGuageWindow g;
  g.OnInitialUpdatePrimitive();
  g.m_lasttp = 42;
  g.OnDrawCalc(0);
  EXPECT_EQ(g.m_lasttp, 42);
  EXPECT_EQ(g.m_tpcolor, 0u);
  pGlobalNowZone = saved;
}

}  // namespace
}  // namespace gauge_window_test
