// Areas: weather requests down the list, the list itself, sun and moon, the room light's sub
// light and the wind.
#include "main/zone/area.h"

#include <gtest/gtest.h>

#include "tests/main/zone/zone_fixture.h"

namespace {

using namespace zonetest;

// A zone file whose zone-wide weather directory and the areas' own (ar01 to ar03) each hold
// "suny", "rain" and "fogd" with one set at 00:00. Tones: 10, 50, 90 for the zone, plus the
// area's number for an area.
QeResourceFile* areaFile() {
  ResourceImage img;
  img.dir(resName("zone"));
  auto weathers = [&img](u8 plus) {
    img.dir(resName("weat"));
    const char* ids[] = {"suny", "rain", "fogd"};
    for (int i = 0; i < 3; ++i) setChunk(img.dir(resName(ids[i])), "0000", static_cast<u8>(10 + 40 * i + plus)).end();
    img.end();
  };
  weathers(0);
  const char* areas[] = {"ar01", "ar02", "ar03"};
  for (int i = 0; i < 3; ++i) {
    img.dir(resName(areas[i]));
    weathers(static_cast<u8>(i + 1));
    img.end();
  }
  img.end();
  QeResourceFile* f = open(img);
  EXPECT_NE(f, nullptr);
  useFile(f);
  return f;
}

VmArea* newArea(QeResourceFile* f, const char* id) { return new VmArea(f, resName(id)); }

TEST(Area, AnAreaMadeAfterOneShowingRainShowsRainAtOnce) {
  withZone([] {
    QeResourceFile* f = areaFile();
    zone->SetWeather(resName("suny"), VmDateTime(0), VmDateTime(0));
    zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(600));  // the zone still fades in
    VmArea* a = newArea(f, "ar01");
    ASSERT_NE(a->weathers, nullptr);
    EXPECT_EQ(a->GetCurrentWeatherID(), resName("rain"));
    EXPECT_EQ(a->weathers->transition.tick_count, 0);
    EXPECT_EQ(chainLength(a), 1);
    zone->OnMove();
    EXPECT_EQ(toneOf(a->current_weather), 51);  // its own "rain"
    EXPECT_EQ(a->res_file, dirUnder(f, "ar01"));
  });
}

TEST(Area, WeatherRequests) {
  struct Case {
    const char* id;
    s32 transition;
    char result;
    int chain;
    bool same_head;
  } cases[] = {
      {"suny", 60, 0, 1, true},   // the id at the head: nothing, whatever the transition
      {"suny", 0, 0, 1, true},
      {"rain", 0, 1, 1, false},   // a new id without transition replaces the chain at once
      {"rain", 60, 1, 2, false},  // with one it fades in over the chain
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.transition));
    withZone([&] {
      QeResourceFile* f = areaFile();
      VmArea* a = newArea(f, "ar01");
      VmArea* b = newArea(f, "ar02");
      zone->SetWeather(resName("suny"), VmDateTime(0), VmDateTime(0));
      QeCombineWeather* head = a->weathers;
      ASSERT_NE(head, nullptr);
      EXPECT_EQ(a->SetWeather(resName(c.id), VmDateTime(0), VmDateTime(c.transition)), c.result);
      EXPECT_EQ(a->weathers == head, c.same_head);
      EXPECT_EQ(chainLength(a), c.chain);
      EXPECT_EQ(a->GetCurrentWeatherID(), resName(c.id));
      // The request goes down the list, not up.
      EXPECT_EQ(b->GetCurrentWeatherID(), resName(c.id));
      EXPECT_EQ(zone->GetCurrentWeatherID(), resName("suny"));
    });
  }
}

TEST(Area, FindAndTheList) {
  withZone([] {
    QeResourceFile* f = areaFile();
    VmArea* a = newArea(f, "ar01");
    VmArea* b = newArea(f, "ar02");
    EXPECT_EQ(zone->next, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(VmArea::GetTail(), b);
    EXPECT_EQ(b->GetPrev(), a);
    EXPECT_EQ(zone->GetPrev(), nullptr);
    EXPECT_EQ(VmArea::Find(resName("ar02")), b);
    EXPECT_EQ(VmArea::Find(resName("none")), zone);
    // An area without a directory of its own takes the whole file.
    VmArea* c = newArea(f, "nodr");
    EXPECT_EQ(c->res_file, f);
    EXPECT_NE(logged().find("!Warning:"), std::string::npos);
  });
}

TEST(Area, DeletingAnAreaDeletesTheChainsOfTheAreasAfterIt) {
  withZone([] {
    QeResourceFile* f = areaFile();
    VmArea* a = newArea(f, "ar01");
    VmArea* b = newArea(f, "ar02");
    VmArea* c = newArea(f, "ar03");
    zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(0));
    zone->OnMove();
    EXPECT_EQ(toneOf(c->current_weather), 53);
    delete b;
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(VmArea::Find(resName("ar02")), zone);
    EXPECT_NE(zone->weathers, nullptr);
    EXPECT_NE(a->weathers, nullptr);
    EXPECT_EQ(c->weathers, nullptr);
    EXPECT_EQ(c->current_weather, &VmWeather::default_weather);
    zone->OnMove();
    EXPECT_EQ(toneOf(a->current_weather), 51);
    EXPECT_EQ(toneOf(c->current_weather), 0);
    coretest::expectHeapsSound();
  });
}

// ---- Sun and moon ------------------------------------------------------------------------

void expectVec(const float* v, float x, float y, float z, float w, float tolerance = 1e-3f) {
  EXPECT_NEAR(v[0], x, tolerance);
  EXPECT_NEAR(v[1], y, tolerance);
  EXPECT_NEAR(v[2], z, tolerance);
  EXPECT_NEAR(v[3], w, tolerance);
}

TEST(Area, SunAndMoonFollowTheTimeOfDay) {
  struct Case {
    s32 now;
    float sun[2];
    float moon[2];
  } cases[] = {
      {0, {0.0f, -1.0f}, {0.0f, 1.0f}},          // the moon overhead at midnight
      {6 * kHour, {-1.0f, 0.0f}, {1.0f, 0.0f}},
      {12 * kHour, {0.0f, 1.0f}, {0.0f, -1.0f}},  // the sun at noon
      {18 * kHour, {1.0f, 0.0f}, {-1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now / kHour);
    withZone([&] {
      areaFile();
      zone->SetWeather(resName("suny"), VmDateTime(0), VmDateTime(0));  // a chain: the clock places them
      setTime(c.now);
      zone->OnMove();
      expectVec(zone->GetBgMainLightVec(), c.sun[0], c.sun[1], 0.0f, 1.0f);
      expectVec(zone->GetCharaMainLightVec(), c.sun[0], c.sun[1], 0.0f, 1.0f);
      expectVec(zone->GetBgSubLightVec(), c.moon[0], c.moon[1], 0.0f, 1.0f);
      expectVec(zone->GetCharaSubLightVec(), c.moon[0], c.moon[1], 0.0f, 1.0f);
      // Positions from the eye (the origin here): the sun 1000 away, the moon 900 (3.1415 is not
      // pi: a tenth of a unit off the axis).
      expectVec(zone->GetBgMainLightPos(), -1000.0f * c.sun[0], -1000.0f * c.sun[1], 0.0f, 1.0f, 0.2f);
      expectVec(zone->GetBgSubLightPos(), -900.0f * c.moon[0], -900.0f * c.moon[1], 0.0f, 1.0f, 0.2f);
    });
  }
  // The angles' own constant: at midnight the sun lies sin 3.1415 off the axis.
  withZone([] {
    zone->SetSunMoonTime(VmDateTime(0));
    EXPECT_NEAR(zone->GetBgMainLightVec()[0], 9.26574e-5f, 1e-9f);
  });
}

TEST(Area, ARoomSetKeepsSunAndMoonWhereTheyWere) {
  withZone([] {
    zone->SetSunMoonTime(VmDateTime(6 * kHour));
    VmWeather room = toned(20, VmWeather::kIsRoom);
    room.bg_color_env.sub_light_col[1] = 100;  // the room light straight up
    zone->SetCurrentWeather(&room);
    zone->SetSunMoonTime(VmDateTime(12 * kHour));
    expectVec(zone->GetBgSubLightVec(), 1.0f, 0.0f, 0.0f, 1.0f);  // the moon of 06:00
    expectVec(zone->GetBgMainLightVec(), 0.0f, 1.0f, 0.0f, 0.0f);  // the room light
  });
}

// ---- Room light ------------------------------------------------------------------------

TEST(Area, ARoomSetTakesItsSubLightFromTheSubLightArea) {
  // The sub-light area shows a lamp: background main light red, characters' green.
  VmWeather lamp{};
  lamp.bg_color_env.main_light_col[0] = 255;
  lamp.chara_color_env.main_light_col[1] = 255;
  lamp.bg_color_env.sub_light_col[2] = 255;  // the room set must not take these
  VmWeather room{};
  room.flags = VmWeather::kIsRoom;
  room.bg_color_env.main_light_col[2] = 255;  // its own room light, never its sub light
  room.chara_color_env.main_light_col[2] = 255;
  room.bg_color_env.sub_light_col[1] = 100;    // background room light up
  room.chara_color_env.sub_light_col[0] = -50 & 0xff;  // characters' along -x
  struct Case {
    bool sub_area;
    bool room_in_sub_area;  // else in ar01
    float bg_sub_col[3];
    float chara_sub_col[3];
  } cases[] = {
      {false, false, {0, 0, 0}, {0, 0, 0}},  // no sub-light area: black
      {true, false, {1, 0, 0}, {0, 1, 0}},   // its main lights
      {true, true, {0, 0, 0}, {0, 0, 0}},    // the sub-light area itself: black
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.sub_area) + std::to_string(c.room_in_sub_area));
    withZone([&] {
      QeResourceFile* f = areaFile();
      VmArea* a = newArea(f, "ar01");
      VmArea* sub = nullptr;
      if (c.sub_area) {
        sub = newArea(f, "subl");
        EXPECT_EQ(zone->sub_light_dummy, sub);
        sub->SetSunMoonTime(VmDateTime(6 * kHour));  // its sun along -x
        sub->SetCurrentWeather(&lamp);
      }
      VmArea* lit = c.room_in_sub_area ? sub : a;
      lit->SetCurrentWeather(&room);
      EXPECT_EQ(lit->HasSubLight(), 0);
      expectVec(lit->GetBgSubLightCol(), c.bg_sub_col[0], c.bg_sub_col[1], c.bg_sub_col[2], 1.0f);
      expectVec(lit->GetCharaSubLightCol(), c.chara_sub_col[0], c.chara_sub_col[1], c.chara_sub_col[2], 1.0f);
      expectVec(lit->GetBgMainLightVec(), 0.0f, 1.0f, 0.0f, 0.0f);
      expectVec(lit->GetCharaMainLightVec(), -1.0f, 0.0f, 0.0f, 0.0f);
      if (c.sub_area && !c.room_in_sub_area) {
        expectVec(lit->GetBgSubLightVec(), -1.0f, 0.0f, 0.0f, 1.0f);
        expectVec(lit->GetCharaSubLightVec(), -1.0f, 0.0f, 0.0f, 1.0f);
      }
    });
  }
}

TEST(Area, ADeletedSubLightAreaIsForgotten) {
  withZone([] {
    QeResourceFile* f = areaFile();
    VmArea* sub = newArea(f, "subl");
    ASSERT_EQ(zone->sub_light_dummy, sub);
    delete sub;
    EXPECT_EQ(zone->sub_light_dummy, nullptr);
  });
}

// ---- Wind --------------------------------------------------------------------------------

TEST(Area, GustsDrawFromTheSpreadAndASpreadOfNoneIsCalm) {
  struct Case {
    s32 width;
    float lo, hi;
  } cases[] = {
      {10, 0.01f, 0.0325f},  // (4 + 0..9) hundredths, a quarter of it
      {0, 0.49f, 0.49f},     // nothing to draw from: the air calms
      {-3, 0.49f, 0.49f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    withZone([&] {
      zone->wind_stat = 1;
      zone->wind_interval = 100.0f;
      zone->wind_power = 0.5f;
      zone->wind_power_width = c.width;
      for (int i = 0; i < 5; ++i) {
        const float before = zone->wind_power;
        zone->WindProc();
        if (c.width > 0) {
          EXPECT_GE(zone->wind_power, c.lo - 1e-6f);
          EXPECT_LE(zone->wind_power, c.hi + 1e-6f);
        } else {
          EXPECT_NEAR(zone->wind_power, before - 0.01f, 1e-6);
        }
      }
      EXPECT_EQ(zone->wind_stat, 1);
    });
  }
}

TEST(Area, TheWindTurnsWhenItsIntervalRunsOut) {
  withZone([] {
    zone->wind_stat = 0;
    zone->wind_interval = 0.5f;
    zone->wind_power = 0.005f;
    zone->WindProc();  // 0.5 - 1 < 0: a gust of up to 59 x 1.2 frame periods
    EXPECT_EQ(zone->wind_stat, 1);
    EXPECT_GE(zone->wind_interval, 0.0f);
    EXPECT_LE(zone->wind_interval, 59 * 1.2f + 1e-3f);
    zone->wind_interval = -1.0f;
    zone->WindProc();
    EXPECT_EQ(zone->wind_stat, 0);
    EXPECT_LE(zone->wind_interval, 59.0f);
  });
}

}  // namespace
