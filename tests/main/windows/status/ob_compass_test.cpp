// The compass's state: the job check's ranges and dial size, the fade-in a zone entry starts
// (and the job check it waits for), and the search for the nearest living monster help was
// called against.
#include <gtest/gtest.h>

#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/render/db.h"
#include "main/ui/menu_mng.h"
#include "main/windows/status/menus.h"
#include "main/windows/status/ob_compass.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace ob_compass_test {
namespace {

TEST(Compass, TheJobCheckSetsTheRangeTheDialAndTheMonsterDots) {
  struct Case {
    unsigned char main, support;
    float len, nearRange, scale;
    char monster;
  };
  const Case cases[] = {
      {1, 13, 36.0f, 18.0f, 1.0f, 1},  // a support job 13: the full range and dial
      {13, 2, 36.0f, 18.0f, 1.0f, 1},
      {1, 2, 28.8f, 14.4f, 0.8f, 0},   // other jobs: 0.8 of both
      {15, 0, 28.8f, 14.4f, 0.8f, 1},  // jobs 15, 11, 9 and 6 show the monsters' dots
      {3, 11, 28.8f, 14.4f, 0.8f, 1},  {9, 1, 28.8f, 14.4f, 0.8f, 1},
      {2, 6, 28.8f, 14.4f, 0.8f, 1},   {12, 14, 28.8f, 14.4f, 0.8f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.main) << "/" << int(c.support));
    ObCompass k;
    k.CheckJob(c.main, c.support);
    EXPECT_FLOAT_EQ(k.m_len, c.len);
    EXPECT_FLOAT_EQ(k.m_near, c.nearRange);
    EXPECT_FLOAT_EQ(k.m_maxscale, c.scale);
    EXPECT_EQ(k.m_monster, c.monster);
  }
}

// A zone entry starts the fade-in; the job check waits for the status block, then the dial
// grows over 24 ticks to its full alpha and size.
TEST(Compass, AZoneEntryFadesTheCompassInOnceTheStatusIsReady) {
  uitest::onElementHeap([] {
    uitest::MenuFixture menus({});
    const STATUS_DATA saved = status_data;
    const s32 savedNeck = qedb.neck;
    status_data.RdyFlag = 0;
    status_data.mjob_no = 1;
    status_data.sjob_no = 13;
    qedb.neck = 1;
    ObCompass k;
    k.Exec();
    EXPECT_EQ(k.m_sts, ObCompass::kHidden) << "no zone entered since it was made";
    DuZoneIn();
    k.Exec();
    EXPECT_EQ(k.m_sts, ObCompass::kStart);
    EXPECT_EQ(k.m_cnt, 24);
    k.Exec();
    EXPECT_EQ(k.m_sts, ObCompass::kStart) << "the status block is not ready";
    status_data.RdyFlag = 1;
    k.Exec();
    EXPECT_EQ(k.m_sts, ObCompass::kFadeIn);
    EXPECT_FLOAT_EQ(k.m_len, 36.0f) << "the job check ran";
    struct Step {
      int ticks;
      u32 alpha;
      float scale;
      s32 sts;
    };
    const Step steps[] = {{1, 5, 1.0f / 24, ObCompass::kFadeIn},   // 1 * 128 / 24
                          {11, 64, 0.5f, ObCompass::kFadeIn},      // 12 ticks
                          {11, 122, 23.0f / 24, ObCompass::kFadeIn},
                          {1, 128, 1.0f, ObCompass::kShown},
                          {5, 128, 1.0f, ObCompass::kShown}};
    for (const Step& s : steps) {
      for (int i = 0; i < s.ticks; ++i) k.Exec();
      EXPECT_EQ(k.m_alpha, s.alpha);
      EXPECT_NEAR(k.m_scale, s.scale, 1e-6);
      EXPECT_EQ(k.m_sts, s.sts);
    }
    // The fade-out runs down the same way.
    k.m_sts = ObCompass::kFadeOut;
    k.m_cnt = 24;
    for (int i = 0; i < 6; ++i) k.Exec();
    EXPECT_EQ(k.m_alpha, 96u);
    EXPECT_FLOAT_EQ(k.m_scale, 0.75f);
    for (int i = 0; i < 18; ++i) k.Exec();
    EXPECT_EQ(k.m_sts, ObCompass::kHidden);
    EXPECT_EQ(k.m_alpha, 0u);
    qedb.neck = savedNeck;
    status_data = saved;
  });
}

// Character buffers of the test, removed with it.
class Characters {
 public:
  static constexpr u16 kOwn = 0x400;
  Characters() {
    own_ = put(kOwn, 0, 0, 0);
    LoginActIndex = kOwn;
  }
  ~Characters() {
    for (u16 i : used_) {
      delete ActerBuffPtr[i]->actp;
      delete ActerBuffPtr[i];
      ActerBuffPtr[i] = nullptr;
    }
    LoginActIndex = 0;
  }
  Characters(const Characters&) = delete;
  Characters& operator=(const Characters&) = delete;
  VmAtelBuff* put(u16 index, float x, float y, float z, bool actor = true) {
    auto* b = new VmAtelBuff;
    b->id = {index, 0x01000000u + index};
    b->pos[0] = x;
    b->pos[1] = y;
    b->pos[2] = z;
    if (actor) {
      b->actp = new VmActor;
      b->actp->atel_work = b;
    }
    ActerBuffPtr[index] = b;
    used_.push_back(index);
    return b;
  }
  VmAtelBuff* monster(u16 index, float x, float z, bool yell, GAME_STATUS st = G_NOR_IDLE, bool actor = true) {
    VmAtelBuff* b = put(index, x, 0, z, actor);
    b->MonsterFlag = 1;
    b->YellFlag = yell ? 1 : 0;
    b->game_status = st;
    return b;
  }

 private:
  VmAtelBuff* own_ = nullptr;
  std::vector<u16> used_;
};

TEST(Compass, TheNearestLivingMarkedMonsterIsFound) {
  uitest::onElementHeap([] {
    ObCompass k;
    VmAtelBuff* const untouched = reinterpret_cast<VmAtelBuff*>(0x1);
    {
      // Without the own character nothing is searched.
      float vec[4] = {9, 9, 9, 9};
      VmAtelBuff* found = untouched;
      EXPECT_EQ(k.SearchNearestYell(vec, &found), 0.0f);
      EXPECT_EQ(found, untouched);
    }
    Characters c;
    c.monster(0x10, 1, 0, false);                // nearest, but no one called for help
    c.monster(0x11, 2, 0, true, G_NOR_DEAD);     // marked, dead
    c.monster(0x12, 2.5f, 0, true, G_BTL_DEAD);  // marked, dead in battle
    c.monster(0x13, 0.5f, 0, true, G_NOR_IDLE, false);  // marked, no actor
    float vec[4] = {9, 9, 9, 9};
    VmAtelBuff* found = untouched;
    EXPECT_EQ(k.SearchNearestYell(vec, &found), 0.0f) << "no living marked monster with an actor";
    EXPECT_EQ(found, untouched);
    EXPECT_EQ(vec[0], 9.0f);

    VmAtelBuff* far = c.monster(0x14, 0, -8, true, G_BTL_IDLE);
    VmAtelBuff* nearer = c.monster(0x15, 3, 4, true);
    EXPECT_FLOAT_EQ(k.SearchNearestYell(vec, &found), 5.0f);
    EXPECT_EQ(found, nearer);
    EXPECT_FLOAT_EQ(vec[0], -3.0f) << "own x - its x";
    EXPECT_FLOAT_EQ(vec[1], 4.0f) << "-(own z - its z)";
    EXPECT_FLOAT_EQ(vec[2], 0.0f);
    EXPECT_FLOAT_EQ(vec[3], 1.0f);
    (void)far;
    // Without a vector only the buffer is given.
    found = nullptr;
    EXPECT_FLOAT_EQ(k.SearchNearestYell(nullptr, &found), 5.0f);
    EXPECT_EQ(found, nearer);
  });
}

// A marked monster right on the player counts as none: the next one takes its place.
TEST(Compass, AMonsterAtDistanceZeroGivesWayToTheNext) {
  uitest::onElementHeap([] {
    ObCompass k;
    Characters c;
    c.monster(0x10, 0, 0, true);
    VmAtelBuff* next = c.monster(0x11, 0, 6, true);
    VmAtelBuff* found = nullptr;
    EXPECT_FLOAT_EQ(k.SearchNearestYell(nullptr, &found), 6.0f);
    EXPECT_EQ(found, next);
  });
}

// /clock's words go to the compass; without one they change nothing.
TEST(Compass, TheClockSettingNeedsTheCompass) {
  ObCompassTimeReset();
  ObCompassFlipTime();
  ObCompassSetTime(1);
  EXPECT_EQ(ObCompassTimeShown(), 0);
  ObCompassInit();
  ASSERT_NE(l_pObCompass, nullptr);
  EXPECT_EQ(ObCompassTimeShown(), 1) << "shown from the start";
  ObCompassFlipTime();
  EXPECT_EQ(ObCompassTimeShown(), 0);
  ObCompassSetTime(5);
  EXPECT_EQ(ObCompassTimeShown(), 1);
  ObCompassTimeReset();
  EXPECT_EQ(l_pObCompass, nullptr);
}

}  // namespace
}  // namespace ob_compass_test
