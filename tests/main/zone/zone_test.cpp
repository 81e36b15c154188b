// The zone: opening a map by number, the default weather off line, indoor sub-maps and the
// loads that keep requests out, place changes and the sky dome.
#include "main/zone/zone.h"

#include <gtest/gtest.h>

#include "main/net/game_cli/game_cli.h"
#include "tests/main/core/load_fixture.h"
#include "tests/main/zone/zone_fixture.h"

namespace {

using namespace zonetest;

// Zone file: a weather (tone 33) at the top, the weather directories with "rain"
// (generators and sounds, indoor ones under "indo"), and one map that makes area "ar01".
std::vector<u8> zoneFile() {
  ResourceImage img;
  img.dir(resName("zone"));
  setChunk(img, "0000", 33);
  img.dir(resName("weat")).dir(resName("rain"));
  setChunk(img, "0000", 60);
  sound(img, "0600");
  generater(img, "drop");  // falls on the screen around the camera: a rain generator
  generater(img, "clds");  // lives for ever: not one
  sound(img.dir(resName("indo")), "0700").end();
  img.end().end();
  img.chunk(QeResource::Mld, resName("ar01"), filled(16, 3));
  img.end();
  return img.bytes();
}

// The maps make an area for each map resource, named by its id.
void mapsMakeAreas() {
  recordMaps();
  VmZoneMapHooks m = VmZoneMap();
  m.init_area = [](QeResource* mld, QeResourceFile* f) { VmAreaMake(f, mld->GetId()); };
  VmSetZoneMapHooks(m);
}

int queuedReports() { return gcZoneSubMapChangeQueued(nullptr, nullptr); }

TEST(Zone, OpensTheZoneFileOfTheMapNumber) {
  for (bool by_number : {false, true}) {
    SCOPED_TRACE(by_number);
    withZone([&] {
      serveFile(105, zoneFile());
      mapsMakeAreas();
      if (by_number)
        VmZone::OpenByDvdPos(105);
      else
        VmZone::Open(5);
      ASSERT_NE(zone->file, nullptr);
      EXPECT_EQ(zone->map_num, 5);
      EXPECT_EQ(zone->file->GetDvdPos(), 105u);
      EXPECT_EQ(zone->res_file, zone->file);
      EXPECT_EQ(zone->current_area, zone);
      EXPECT_EQ(zone->place_code, 0);
      VmArea* a = VmArea::Find(resName("ar01"));
      ASSERT_NE(a, zone);
      EXPECT_EQ(a->res_file, zone->file);  // no directory "ar01": the whole file
    });
  }
}

TEST(Zone, OpeningAgainClosesTheOldZoneFirst) {
  withZone([] {
    serveFile(105, zoneFile());
    mapsMakeAreas();
    VmZone::Open(5);
    zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(0));
    VmZone::Open(5);
    EXPECT_EQ(zone->weathers, nullptr);
    EXPECT_NE(VmArea::Find(resName("ar01")), zone);
    EXPECT_EQ(VmArea::Find(resName("ar01"))->next, nullptr);  // one area, not two
    coretest::expectHeapsSound();
  });
}

TEST(Zone, OffLineTheFilesFirstWeatherBecomesTheDefault) {
  struct Case {
    u8 playing, connected;
    bool from_file;  // else the default set stays
  } cases[] = {{1, 1, false}, {1, 0, true}, {0, 1, true}, {0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.playing) + std::to_string(c.connected));
    withZone([&] {
      VmWeather mine = toned(7);
      VmWeather::SetDefault(&mine);
      is_playing = c.playing;
      is_netconnected = c.connected;
      serveFile(105, zoneFile());
      VmZone::Open(5);
      // The first weather the file's search finds (the resource list puts the file's
      // directories before its own weathers).
      const u8 first = toneOf(setOf(zone->file->FindResource(QeResource::Weather, 0)));
      ASSERT_NE(first, 7);
      const u8 tone = c.from_file ? first : 7;
      EXPECT_EQ(toneOf(&VmWeather::default_weather), tone);
      EXPECT_EQ(toneOf(zone->current_weather), tone);
      EXPECT_EQ(zone->current_weather, &VmWeather::default_weather);
    });
  }
}

// ---- Indoor sub-maps -------------------------------------------------------------------

TEST(Zone, SubMapZeroDropsTheShownOneOnceAndTellsTheServer) {
  withZone([] {
    serveFile(105, zoneFile());
    ResourceImage indoor;
    indoor.dir(resName("in03")).end();
    serveFile(103, indoor.bytes());
    recordMaps();
    rec().indoor_pos[3] = true;
    VmZone::Open(5);
    const int reports = queuedReports();
    zone->OpenIndoorWait(3);
    ASSERT_NE(zone->indoor_file, nullptr);
    EXPECT_EQ(zone->indoor_no, 3);
    EXPECT_EQ(VmZone::IsReady, 1);
    EXPECT_EQ(queuedReports(), reports + 1);
    QeResourceFile* shown = zone->indoor_file;

    rec().hide_indoor_parts.clear();
    const int ent_tasks = rec().clear_ent_tasks;
    zone->OpenIndoor(0);
    int kind = 0;
    u16 no = 99;
    EXPECT_EQ(gcZoneSubMapChangeQueued(&kind, &no), reports + 2);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(no, 0);
    EXPECT_EQ(rec().hide_indoor_parts, std::vector<int>{0});  // every indoor part shown again
    EXPECT_EQ(rec().clear_ent_tasks, ent_tasks + 1);
    EXPECT_EQ(zone->indoor_no, 0);
    EXPECT_EQ(zone->indoor_file, nullptr);
    EXPECT_FALSE(listed(shown));

    zone->OpenIndoor(0);  // already so: nothing
    EXPECT_EQ(queuedReports(), reports + 2);
    EXPECT_EQ(rec().hide_indoor_parts, std::vector<int>{0});
    EXPECT_EQ(rec().clear_ent_tasks, ent_tasks + 1);
  });
}

TEST(Zone, ASubMapLoadsInTheBackgroundAndItsMapsMakeTheirAreas) {
  withZone([] {
    loadtest::FakeFiles files;  // serves the loads by number, the synchronous ones too
    files.files[105] = zoneFile();
    ResourceImage indoor;
    indoor.dir(resName("in03"));
    indoor.chunk(QeResource::Mld, resName("in01"), filled(16, 4));
    indoor.chunk(QeResource::Mld, resName("in02"), filled(16, 5));
    indoor.end();
    files.files[103] = indoor.bytes();
    files.install();
    mapsMakeAreas();
    rec().indoor_pos[3] = true;
    VmZone::Open(5);
    const int reports = queuedReports();
    zone->OpenIndoor(3);
    EXPECT_EQ(queuedReports(), reports + 1);
    EXPECT_EQ(zone->indoor_no, 3);
    EXPECT_EQ(zone->IsReadingExtData(), 1);
    EXPECT_EQ(rec().hide_indoor_parts, std::vector<int>{0});
    for (int frame = 0; frame < 10 && !VmZone::IsReady; ++frame) {
      QeLoadResourceTask::SysIdle();  // the load's step: the read goes out, its result comes in
      while (!files.queue.empty()) files.serve();
    }
    ASSERT_EQ(VmZone::IsReady, 1);
    EXPECT_EQ(rec().hide_indoor_parts, (std::vector<int>{0, 3}));  // the parts the sub-map replaces
    // The sub-map's maps make their areas, the last one first, after the zone file's.
    VmArea* a = VmArea::Find(resName("ar01"));
    ASSERT_NE(a, zone);
    ASSERT_NE(a->next, nullptr);
    EXPECT_EQ(a->next->area_id, resName("in02"));
    ASSERT_NE(a->next->next, nullptr);
    EXPECT_EQ(a->next->next->area_id, resName("in01"));
    loadtest::FakeFiles::current() = nullptr;
  });
}

TEST(Zone, AFailedSubMapLoadLetsTheNextRequestIn) {
  withZone([] {
    loadtest::FakeFiles files;
    files.files[105] = zoneFile();
    files.files[103] = zoneFile();
    files.install();
    recordMaps();
    rec().indoor_pos[3] = true;
    VmZone::Open(5);
    zone->OpenIndoor(3);
    ASSERT_EQ(VmZone::IsReady, 0);
    for (int frame = 0; frame < 50 && !VmZone::IsReady; ++frame) {
      QeLoadResourceTask::SysIdle();
      while (!files.queue.empty()) files.serve(true);  // every attempt fails
    }
    EXPECT_EQ(VmZone::IsReady, 1);
    EXPECT_EQ(zone->indoor_no, -1);
    EXPECT_EQ(rec().hide_indoor_parts, std::vector<int>{0});  // nothing was hidden
    const int reports = queuedReports();
    zone->OpenIndoor(3);  // taken again
    EXPECT_EQ(queuedReports(), reports + 1);
    EXPECT_EQ(zone->indoor_no, 3);
    loadtest::FakeFiles::current() = nullptr;
  });
}

TEST(Zone, SubMapRequestsAreIgnoredWhileALoadRunsOrWhenTheMapsDoNotKnowThem) {
  enum Kind { kIndoor, kIndoorNoSend, kIndoorWait, kTexture };
  struct Case {
    Kind kind;
    bool loading;  // an extra texture load runs
    int n;
  } cases[] = {
      {kIndoor, true, 3}, {kIndoorNoSend, true, 3}, {kIndoorWait, true, 3}, {kTexture, true, 8},
      {kIndoor, false, 4}, {kIndoorNoSend, false, 4}, {kIndoorWait, false, 4},  // 4: not known
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.n));
    withZone([&] {
      serveFile(105, zoneFile());
      serveFile(103, zoneFile());
      recordMaps();
      rec().indoor_pos[3] = true;
      VmZone::Open(5);
      if (c.loading) {
        zone->OpenExtendTexture(7);  // no frame runs, so the load stays open
        ASSERT_EQ(VmZone::IsReady, 0);
        ASSERT_EQ(zone->IsReadingExtData(), 1);
      }
      const int reports = queuedReports();
      const s32 texture = zone->extend_tex_no;
      rec().hide_indoor_parts.clear();
      switch (c.kind) {
        case kIndoor: zone->OpenIndoor(c.n); break;
        case kIndoorNoSend: zone->OpenIndoorNoSend(c.n); break;
        case kIndoorWait: zone->OpenIndoorWait(c.n); break;
        case kTexture: zone->OpenExtendTexture(c.n); break;
      }
      EXPECT_EQ(zone->indoor_no, -1);
      EXPECT_EQ(zone->indoor_file, nullptr);
      EXPECT_EQ(zone->extend_tex_no, texture);
      EXPECT_EQ(queuedReports(), reports);
      EXPECT_TRUE(rec().hide_indoor_parts.empty());
    });
  }
}

// ---- Place -----------------------------------------------------------------------------

TEST(Zone, UnderARoofTheRainStopsAndTheIndoorSoundsPlay) {
  withZone([] {
    serveFile(105, zoneFile());
    recordEffects();
    VmZone::Open(5);
    QeResource* drop = under(zone->file, QeResource::Generater, "drop");
    QeResource* clds = under(zone->file, QeResource::Generater, "clds");
    rec().gen_state[drop] = gen_state::kInitActive | gen_state::kOnAttachScreen;
    rec().gen_state[clds] = gen_state::kInitActive | gen_state::kIsNever | gen_state::kCamTransDisable;
    zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(0));
    EXPECT_EQ(joined(rec().activated), "drop clds");
    setTime(12 * kHour);
    zone->OnMove();
    EXPECT_EQ(idOf(zone->current_sound), "0600");

    rec().activated.clear();
    rec().deactivated.clear();
    zone->ChangePlace(1);
    EXPECT_EQ(zone->place_code, 1);
    EXPECT_EQ(joined(rec().deactivated), "drop");
    zone->OnMove();
    EXPECT_EQ(idOf(zone->current_sound), "0700");

    zone->ChangePlace(1);  // no change: nothing
    EXPECT_EQ(joined(rec().deactivated), "drop");

    zone->ChangePlace(0);
    EXPECT_EQ(joined(rec().activated), "drop");
    EXPECT_EQ(rec().builder[drop], zone->weathers);
    zone->OnMove();
    EXPECT_EQ(idOf(zone->current_sound), "0600");
  });
}

// ---- Frame step --------------------------------------------------------------------------

TEST(Zone, TheSkyDomeNeedsThreeVerticalDivisions) {
  struct Case {
    u8 div_v;
    int draws;
  } cases[] = {{0, 0}, {2, 0}, {3, 1}, {12, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.div_v);
    withZone([&] {
      recordDisplay();
      VmWeather w = toned(40);
      w.world_env.sphere_div_v_num = c.div_v;
      w.world_env.sphere_r = 500.0f;
      VmWeather::SetDefault(&w);
      zone->SysMove();
      EXPECT_EQ(rec().sky_draws, c.draws);
      if (c.draws) {
        EXPECT_EQ(rec().sky_div_v, c.div_v);
      }
    });
  }
}

}  // namespace
