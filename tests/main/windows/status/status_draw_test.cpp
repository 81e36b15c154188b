// What the gauge window and the compass draw, as decoded draws and pictures
// (tests/main/windows/status/golden): the TP bar's segments, the compass's dots by distance and
// height, the arrow to the tracked position before a marked monster, the weather icons and the
// clock that /clock hides.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/camera_manager.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/status/gauge_window.h"
#include "main/windows/status/ob_compass.h"
#include "tests/main/ui/draw_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace status_draw_test {
namespace {

using uitest::DrawnQuad;
using uitest::PlainShape;

constexpr u32 kNeutral = 0x80808080u;

// A-R-G-B as the decoded vertex colour (R in the low byte).
u32 rgbaOf(u32 argb) {
  return (argb & 0xFF000000u) | (argb & 0xFFu) << 16 | (argb & 0xFF00u) | (argb >> 16 & 0xFFu);
}

std::vector<DrawnQuad> sized(const std::vector<DrawnQuad>& q, int w, int h) {
  std::vector<DrawnQuad> out;
  for (const DrawnQuad& d : q)
    if (d.w == w && d.h == h) out.push_back(d);
  return out;
}

// Shared shape files by their ids: the gauge's fill (windowps 97) and frame (frames 8), the
// weekdays (frames 106-113, 12 x 7; the file under its English name), the arrow frames (kaipage, 10 x 10), the weather icons
// (usgaiji, shape i 8 + i wide) and the compass (dial 40 x 40, letters 6 x 6, dot 3 x 3).
std::vector<datapack::YshFile> sharedShapes() {
  std::vector<PlainShape> parts(98, {8, 8, 0x80404040u});
  parts[97] = {64, 6, kNeutral};
  std::vector<PlainShape> frames(114, {8, 8, 0x80404040u});
  frames[8] = {120, 2, 0x80506070u};  // a rule over the bars
  for (int d = 0; d < 8; ++d) frames[static_cast<std::size_t>(106 + d)] = {12, 7, 0x80000000u + 0x101010u * (d + 4)};
  std::vector<PlainShape> weather;
  for (int i = 0; i < 8; ++i) weather.push_back({8 + i, 9, kNeutral});
  return {uitest::menuFontFile(),
          uitest::plainShapes("menu    windowps", parts),
          uitest::plainShapes("menu    framesus", frames),  // the English reading's name
          uitest::plainShapes("anc     kaipage ", {{10, 10, kNeutral}, {10, 10, kNeutral}}),
          uitest::plainShapes("font    usgaiji ", weather),
          uitest::plainShapes("menu    compass ", {{40, 40, 0x80506070u}, {6, 6, kNeutral}, {6, 6, kNeutral},
                                                  {6, 6, kNeutral}, {6, 6, kNeutral}, {3, 3, kNeutral}})};
}

class StatusDrawTest : public uitest::DrawTest {
 protected:
  ~StatusDrawTest() override {
    for (QeMenuShapeFile*& f : l_ShapeTbl) f = nullptr;
    for (QeMenuShapeFile*& f : g_shape) f = nullptr;
  }
  // Body with the shared files found, a zone connection (map 101, its start-up data complete)
  // and everything the compass reads put back afterwards.
  void withShapes(const std::function<void()>& body) {
    uitest::drawLanguage() = 2;
    run(sharedShapes(), [&] {
      RoCommonInit();
      l_ShapeTbl[1] = shapeFile("menu    compass ");
      ASSERT_NE(l_ShapeTbl[1], nullptr);
      GC_ZONE* const savedZone = pGlobalNowZone;
      const std::uint8_t savedKing = RecvKingCounterFlag;
      const u16 savedWeather = WeatherNumber;
      const s32 savedTime = gtime;
      const MATRIX savedCamera = master_camera.mtx;
      pGlobalNowZone = nullptr;
      gcZoneSendQueOpen(16);
      ASSERT_NE(pGlobalNowZone, nullptr);
      pGlobalNowZone->MapNumber = 101;
      RecvKingCounterFlag = 1;
      // The camera looks along +z: the dial's turn is pi.
      master_camera.mtx = MATRIX{};
      master_camera.mtx.mat[0][0] = master_camera.mtx.mat[1][1] = master_camera.mtx.mat[2][2] =
          master_camera.mtx.mat[3][3] = 1.0f;
      body();
      master_camera.mtx = savedCamera;
      gtime = savedTime;
      WeatherNumber = savedWeather;
      RecvKingCounterFlag = savedKing;
      gcZoneSendQueClose();
      pGlobalNowZone = savedZone;
    });
  }
};

// ---- The gauge window ------------------------------------------------------------------------

TEST_F(StatusDrawTest, TheTpBarDrawsItsSegmentsUpToThreeHundred) {
  withShapes([&] {
    GC_GROUP_MEMBER* me = gcGroupLookStart(0);
    ASSERT_NE(me, nullptr);
    CDuGuageWindow g;
    g.OnInitialUpdatePrimitive();
    ASSERT_NE(g.m_bar, nullptr);
    g.m_Rect = {16, 47, 148, 91};
    struct Case {
      s32 tp;
      std::vector<int> widths;  // of the TP row's bars, in drawing order
      std::string number;
    };
    const Case cases[] = {
        {0, {0}, "  0%"},        {50, {32}, " 50%"},     {99, {63}, " 99%"},
        {100, {64, 64}, "100%"},  // the full first segment and a full overlay (100 mod 101)
        {101, {64, 0}, "101%"},   // an empty overlay
        {150, {64, 31}, "150%"},  {250, {64, 30}, "250%"},  // 49 and 48 hundredths
        {300, {64}, "300%"},      {420, {64}, "420%"},   // the true number, the bar limited to 300
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.tp);
      me->Tp = c.tp;
      g.OnDrawCalc(0);
      std::vector<int> widths;
      const std::vector<DrawnQuad> q = frame([&] { g.OnDrawPrimitive(); });
      for (const DrawnQuad& d : q)
        if (d.y == 47 + 28 && d.h == 6) widths.push_back(d.w);
      EXPECT_EQ(widths, c.widths);
      EXPECT_EQ(uitest::menuFontText(q, 47 + 27, 47 + 35), c.number);
    }
  });
}

TEST_F(StatusDrawTest, TheGaugeWindowAtOneHundredFiftyTp) {
  withShapes([&] {
    GC_GROUP_MEMBER* me = gcGroupLookStart(0);
    ASSERT_NE(me, nullptr);
    me->Hp = 412;
    me->HpMax = 80;
    me->Mp = 96;
    me->MpMax = 45;
    me->Tp = 150;
    CDuGuageWindow g;
    g.OnInitialUpdatePrimitive();
    g.m_Rect = {16, 47, 148, 91};
    for (int i = 0; i < 3; ++i) g.OnDrawCalc(0);
    frame([&] { g.OnDrawPrimitive(); });
    uitest::expectGolden("gauge_window_tp150.png", picture(8, 40, 150, 60));
  });
}

// ---- The compass -----------------------------------------------------------------------------

// Characters around the controlled actor at the origin, removed with the scope.
class Around {
 public:
  static constexpr u16 kOwn = 0x400;
  Around() {
    own_ = put(kOwn, 0, 0, 0);
    LoginActIndex = kOwn;
    VmActor::control_actor = own_->actp;
  }
  ~Around() {
    VmActor::control_actor = nullptr;
    LoginActIndex = 0;
    for (u16 i : used_) remove(i);
  }
  Around(const Around&) = delete;
  Around& operator=(const Around&) = delete;
  VmAtelBuff* put(u16 index, float x, float y, float z, u32 info = 0) {
    auto* b = new VmAtelBuff;
    b->id = {index, 0x01000000u + index};
    b->pos[0] = x;
    b->pos[1] = y;
    b->pos[2] = z;
    b->ActorInfo = info;
    b->actp = new VmActor;
    b->actp->atel_work = b;
    b->actp->pos[0] = x;
    b->actp->pos[1] = y;
    b->actp->pos[2] = z;
    ActerBuffPtr[index] = b;
    used_.push_back(index);
    return b;
  }
  static void remove(u16 index) {
    if (!ActerBuffPtr[index]) return;
    delete ActerBuffPtr[index]->actp;
    delete ActerBuffPtr[index];
    ActerBuffPtr[index] = nullptr;
  }
  VmAtelBuff* marked(u16 index, float x, float z) {
    VmAtelBuff* b = put(index, x, 0, z);
    b->MonsterFlag = b->YellFlag = 1;
    return b;
  }

 private:
  VmAtelBuff* own_ = nullptr;
  std::vector<u16> used_;
};

// A compass shown at full size with the full range, monsters without a kind not shown.
ObCompass shown() {
  ObCompass k;
  k.CheckJob(1, 13);
  k.m_monster = 0;
  k.m_sts = ObCompass::kShown;
  k.m_alpha = 128;
  k.m_scale = 1.0f;
  return k;
}

TEST_F(StatusDrawTest, DotsFadeWithDistanceAndHeight) {
  withShapes([&] {
    Around a;
    struct Case {
      float x, y, z;
      u32 info;
      int alpha;  // -1: no dot
    };
    const Case cases[] = {
        {5, 0, 0, kActorInfoPc, 128},     {18, 0, 0, kActorInfoPc, 128},     // within m_near (18)
        {27, 0, 0, kActorInfoPc, 64},     {36, 0, 0, kActorInfoPc, 0},       // half way out, at the edge
        {37, 0, 0, kActorInfoPc, -1},                                          // out of range
        {5, -3.0f, 0, kActorInfoPc, 64},  {5, 2.0f, 0, kActorInfoPc, 128},   // 3 below: half; 2: full
        {5, -4.5f, 0, kActorInfoPc, -1},  {5, 0, 0, 0, -1},                  // 4.5 below; no kind
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
      a.put(0x10, c.x, c.y, c.z, c.info);
      ObCompass k = shown();
      const std::vector<DrawnQuad> dots = sized(frame([&] { k.Draw(); }), 3, 3);
      if (c.alpha < 0) {
        EXPECT_TRUE(dots.empty());
      } else {
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(static_cast<int>(dots[0].rgba >> 24), c.alpha);
        EXPECT_EQ(dots[0].rgba & 0xFFFFFFu, rgbaOf(0x0040F0u));
      }
      Around::remove(0x10);
    }
  });
}

TEST_F(StatusDrawTest, DotColoursFollowTheKindAndMonstersNeedTheJob) {
  withShapes([&] {
    Around a;
    struct Case {
      u32 info;
      bool dead, monsterJob;
      int rgb;  // -1: no dot
    };
    const Case cases[] = {
        {kActorInfoPc, false, false, 0x0040F0},
        {kActorInfoPc | kActorInfoParty, false, false, 0x3060E0},
        {kActorInfoPc | kActorInfoAlliance, false, false, 0x3060E0},
        {kActorInfoCharmed, false, false, 0x30D000},
        {kActorInfoNpc, false, false, 0x00B040},
        {kActorInfoMonster, false, false, -1},
        {kActorInfoMonster, false, true, 0x808080},
        {kActorInfoMonster, true, true, 0x206060},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << std::hex << c.info << " " << c.dead << c.monsterJob);
      VmAtelBuff* b = a.put(0x10, 4, 0, 4, c.info);
      if (c.dead) b->game_status = G_BTL_DEAD;
      ObCompass k = shown();
      if (c.monsterJob) k.m_monster = 1;
      const std::vector<DrawnQuad> dots = sized(frame([&] { k.Draw(); }), 3, 3);
      if (c.rgb < 0) {
        EXPECT_TRUE(dots.empty());
      } else {
        ASSERT_EQ(dots.size(), 1u);
        EXPECT_EQ(dots[0].rgba, rgbaOf(0x80000000u | static_cast<u32>(c.rgb)));
      }
      Around::remove(0x10);
    }
  });
}

TEST_F(StatusDrawTest, TheArrowPointsToTheTrackedPositionBeforeAMarkedMonster) {
  withShapes([&] {
    Around a;
    ObCompass k = shown();
    auto arrows = [&] { return sized(frame([&] { k.Draw(); }), 10, 10); };
    EXPECT_TRUE(arrows().empty()) << "nothing to point at";
    a.marked(0x20, 6, 0);
    std::vector<DrawnQuad> q = arrows();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rgba, rgbaOf(0x80802020u));
    const DrawnQuad toMonster = q[0];
    // A tracked position further off, the other way: the arrow takes its side and colour.
    GC_TRACKING_NOW* t = gcTrackingPosGet();
    ASSERT_NE(t, nullptr);
    const GC_TRACKING_NOW saved = *t;
    t->State = GP_TRACKING_POS_STATE_START;
    t->x = -20;
    t->z = 0;
    q = arrows();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].rgba, rgbaOf(0x802080F0u));
    EXPECT_LT((q[0].x - 88) * (toMonster.x - 88), 0) << "on the other side of the dial";
    // The tracked character's name, with the bytes that would colour it or break the line
    // made spaces.
    u8 names[monster_name_rec::kSize] = {'C', 'r', 0x1E, 'a', 'b', 0x0A, 'x'};
    names[monster_name_rec::kNum] = 0x21;
    u8* const savedNames = MonName;
    const s32 savedCount = MonNameCount;
    MonName = names;
    MonNameCount = 1;
    t->ActIndex = 0x21;
    k.SetTime(0);  // the clock shares the line
    EXPECT_EQ(uitest::menuFontText(frame([&] { k.Draw(); }), 220 + 26, 220 + 34), "Cr ab x");
    MonName = savedNames;
    MonNameCount = savedCount;
    *t = saved;
  });
}

TEST_F(StatusDrawTest, WeatherIconsAndTheClockThatClockHides) {
  withShapes([&] {
    ObCompass k = shown();
    struct Case {
      u16 weather;
      int width;  // the icon's (shape (weather - 4) / 2 of weathertbl is 8 + its number wide)
      int count;
    };
    const Case cases[] = {{2, 0, 0}, {4, 8, 1}, {6, 13, 1}, {7, 13, 2}, {19, 15, 2}, {20, 0, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.weather);
      WeatherNumber = c.weather;
      std::vector<DrawnQuad> icons;
      for (const DrawnQuad& d : frame([&] { k.DrawTime(88, 200); }))
        if (d.h == 9 && d.y == 200 - 42) icons.push_back(d);
      ASSERT_EQ(static_cast<int>(icons.size()), c.count);
      for (int i = 0; i < c.count; ++i) {
        EXPECT_EQ(icons[static_cast<std::size_t>(i)].w, c.width);
        EXPECT_EQ(icons[static_cast<std::size_t>(i)].x, 88 - 68 + i * c.width);
      }
    }
    // Day 3 of the week, 14:05: the time and weekday shape 108.
    gtime = static_cast<s32>(3 * 3456 + 14 * 144 + 5 * 144 / 60 + 1) - static_cast<s32>(ntTimeNowGetSec());
    std::vector<DrawnQuad> q = frame([&] { k.DrawTime(88, 200); });
    EXPECT_EQ(uitest::menuFontText(q, 226, 234), "14:05");
    const std::vector<DrawnQuad> day = sized(q, 12, 7);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].rgba, rgbaOf(0x80000000u + 0x101010u * (2 + 4))) << "weektbl[3] is shape 108";
    // /clock off: no time, weekday or weather; the dial still draws.
    k.SetTime(0);
    q = frame([&] { k.Draw(); });
    EXPECT_TRUE(sized(q, 12, 7).empty());
    EXPECT_EQ(uitest::menuFontText(q, 0, 448), "");
    EXPECT_FALSE(sized(q, 6, 6).empty()) << "the letters";
  });
}

TEST_F(StatusDrawTest, TheCompassWithTwoDotsTheArrowAndTheClock) {
  withShapes([&] {
    Around a;
    a.put(0x10, 6, 0, 4, kActorInfoPc | kActorInfoParty);
    a.put(0x11, -8, 1, -5, kActorInfoNpc);
    a.marked(0x20, 12, -12);
    WeatherNumber = 7;
    gtime = static_cast<s32>(5 * 3456 + 9 * 144 + 30 * 144 / 60 + 1) - static_cast<s32>(ntTimeNowGetSec());
    ObCompass k = shown();
    frame([&] { k.Draw(); });
    uitest::expectGolden("compass_dots_arrow_clock.png", picture(0, 140, 180, 140));
  });
}

}  // namespace
}  // namespace status_draw_test
