// The weather chain: the pair of sets and sounds around the time of day, the blend by the
// time gone, the fallback to "suny", shared copies of virtual directories, the fade-in over
// older entries and who frees the current set.
#include "main/zone/combine_weather.h"

#include <gtest/gtest.h>

#include "tests/main/zone/zone_fixture.h"

namespace {

using namespace zonetest;

using Fill = std::function<void(ResourceImage&)>;

// A zone file whose directory "weat" holds the weather directory "tst1" with what fill
// writes; the zone takes it and asks for "tst1" at once.
QeCombineWeather* requested(const Fill& fill, const char* id = "tst1") {
  // "tst1" is the innermost directory still open when fill runs, so its chunks land there; the
  // three end() calls below close "tst1", "weat" and "zone". A fill that opens a directory of its
  // own has to close it again.
  ResourceImage img;
  img.dir(resName("zone")).dir(resName("weat")).dir(resName("tst1"));
  fill(img);
  img.end().end().end();
  QeResourceFile* f = open(img);
  // An EXPECT, because gtest's ASSERT macros compile only in functions that return void.
  EXPECT_NE(f, nullptr);
  useFile(f);
  // The zero third argument asks for no fade-in, so the first frameAt already shows the set at
  // full strength.
  zone->SetWeather(resName(id), VmDateTime(0), VmDateTime(0));
  return zone->weathers;
}

// The clock is set first, so that OnMove takes ticks as now. A call is one whole zone frame:
// repeated calls with the same time still move a fade on.
void frameAt(s32 ticks) {
  setTime(ticks);
  zone->OnMove();
}

// ---- Sets and their blend ----------------------------------------------------------------

TEST(WeatherTimeline, PairAroundTheTimeOfDayAndTheBlendByTheTimeGone) {
  // "0600" is listed before "1800"; tone 40 at 06:00, 200 at 18:00.
  struct Case {
    s32 now;
    const char* prev;
    const char* next;
    // At 03:00 the time gone is counted across midnight: nine hours since 18:00, so 200 - 0.75 x
    // 160 = 80. At 21:00 it is 200 - 0.25 x 160 = 160.
    u8 tone;
  } cases[] = {
      {12 * kHour, "0600", "1800", 120},  // half way: 40 + 0.5 x 160
      {3 * kHour, "1800", "0600", 80},    // none at or before 03:00: the last listed; 9 of 12 hours
      {6 * kHour, "0600", "1800", 40},    // a start time equal to now has passed
      {21 * kHour, "1800", "0600", 160},  // 3 of 12 hours past 18:00
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now / kHour);
    // A new request per case matters: an entry holds on to its pair until the next start has
    // passed, so a reused one could answer with the pair of an earlier case.
    withZone([&] {
      QeCombineWeather* w = requested([](ResourceImage& d) {
        setChunk(d, "0600", 40);
        setChunk(d, "1800", 200);
      });
      ASSERT_NE(w, nullptr);
      frameAt(c.now);
      EXPECT_EQ(idOf(w->prev_weather), c.prev);
      EXPECT_EQ(idOf(w->next_weather), c.next);
      EXPECT_EQ(toneOf(w->current_weather), c.tone);
      // The zone points at the very set the entry holds, so whatever replaces the entry's set has
      // to update the zone's pointer too.
      EXPECT_EQ(zone->current_weather, w->current_weather);
      EXPECT_EQ(zone->current_weather->world_env.back_col[0], c.tone);
    });
  }
}

TEST(WeatherTimeline, OneSetIsShownAsItIsAtAnyTime) {
  // The times lie on both sides of 06:00. Before it the only set is previous as the last listed,
  // after it because its start has passed; next is the same set either way, so there is nothing to
  // blend.
  for (s32 now : {0, 3 * kHour, 12 * kHour, 23 * kHour}) {
    SCOPED_TRACE(now / kHour);
    withZone([&] {
      QeCombineWeather* w = requested([](ResourceImage& d) { setChunk(d, "0600", 77); });
      frameAt(now);
      QeResource* only = under(zone->res_file, kWeatherType, "0600");
      EXPECT_EQ(w->prev_weather, static_cast<void*>(only));
      EXPECT_EQ(w->next_weather, static_cast<void*>(only));
      EXPECT_EQ(w->current_weather, setOf(only));  // the resource's own set, no copy
      EXPECT_EQ(zone->current_weather, setOf(only));
    });
  }
}

TEST(WeatherTimeline, ThePairIsLookedUpAgainOnlyOnceTheNextStartHasPassed) {
  withZone([] {
    QeCombineWeather* w = requested([](ResourceImage& d) {
      setChunk(d, "0600", 40);
      setChunk(d, "1800", 200);
      sound(d, "0600");
      sound(d, "1800");
    });
    frameAt(12 * kHour);
    EXPECT_EQ(idOf(w->prev_weather), "0600");
    EXPECT_EQ(idOf(w->prev_sound), "0600");
    // A new lookup at 18:00 would already make "1800" the previous set, because a start equal to
    // now has passed. Seeing "0600" here proves that the stored pair is still in use; the blend is
    // at 12 of 12 hours, 40 + 160 = 200.
    frameAt(18 * kHour);  // at the next start itself: the pair stands, the next set in full
    EXPECT_EQ(idOf(w->prev_weather), "0600");
    EXPECT_EQ(idOf(w->next_weather), "1800");
    EXPECT_EQ(toneOf(w->current_weather), 200);
    EXPECT_EQ(idOf(w->prev_sound), "0600");
    // One tick past the next start renews the weather pair and the sound pair together. Nothing
    // starts later that day, so next goes round to the first listed, "0600".
    frameAt(18 * kHour + 1);
    EXPECT_EQ(idOf(w->prev_weather), "1800");
    EXPECT_EQ(idOf(w->next_weather), "0600");
    EXPECT_EQ(idOf(w->prev_sound), "1800");
    EXPECT_EQ(idOf(w->next_sound), "0600");
    frameAt(19 * kHour);  // 1 of 12 hours: 200 - 160 / 12
    // 200 - 13.33 is 186.67, and the byte is cut, not rounded.
    EXPECT_EQ(toneOf(w->current_weather), 186);
  });
}

TEST(WeatherTimeline, TwoSetsOfOneStartTimeShowThePreviousSet) {
  withZone([] {
    // Both chunks carry the same id, so only the tone tells them apart: 40 is the first listed, 90
    // the last.
    QeCombineWeather* w = requested([](ResourceImage& d) {
      setChunk(d, "0600", 40);
      setChunk(d, "0600", 90);
    });
    frameAt(3 * kHour);  // previous: the last listed; next: the first listed; no length
    ASSERT_NE(w->prev_weather, w->next_weather);
    // From 06:00 to 06:00 there is no span to divide the time gone by, so the previous set itself
    // is shown and no blend copy is made.
    EXPECT_EQ(w->current_weather, setOf(w->prev_weather));
    EXPECT_EQ(toneOf(zone->current_weather), 90);
  });
}

TEST(WeatherTimeline, AFileSetCarryingTheShadowFlagIsNeverFreedByTheEntry) {
  withZone([] {
    // The set lies inside the loaded file, which owns its memory. The flag in its bytes therefore
    // must not decide whether the entry frees it.
    requested([](ResourceImage& d) { setChunk(d, "0600", 33, VmWeather::kIsShadow); });
    QeResource* res = under(zone->res_file, kWeatherType, "0600");
    // Several frames, so that the step which lets go of the last frame's set also runs while that
    // set belongs to the file.
    for (int i = 0; i < 3; ++i) frameAt(12 * kHour);
    EXPECT_EQ(zone->current_weather, setOf(res));
    zone->DeleteCombineWeather();
    coretest::expectHeapsSound();
    EXPECT_EQ(coretest::printed().find("free"), std::string::npos) << coretest::printed();  // the heap saw no free
    EXPECT_EQ(coretest::alerted(), "");
    // The resource has to outlive the entry with its bytes unchanged.
    EXPECT_TRUE(listed(res));
    EXPECT_EQ(toneOf(setOf(res)), 33);
    // With the chain gone the zone falls back to the static default set, so current_weather does
    // not keep pointing at a set the entry held.
    EXPECT_EQ(zone->current_weather, &VmWeather::default_weather);
  });
}

TEST(WeatherTimeline, BlendCopiesAreFreedFrameByFrame) {
  withZone([] {
    QeCombineWeather* w = requested([](ResourceImage& d) {
      setChunk(d, "0600", 40, VmWeather::kIsShadow);
      setChunk(d, "1800", 200, VmWeather::kIsShadow);
    });
    frameAt(12 * kHour);
    // Counted after the first blend, so the number already includes one copy.
    const int blocks = elemBlocks();
    // Each frame's copy is made before the last one goes, so the two take turns.
    for (int i = 1; i <= 20; ++i) frameAt(12 * kHour + i * 100);
    // A copy left behind per frame would add 20 blocks. The 20 steps cover only 2000 ticks, far
    // from 18:00, so the frames all blend the same pair.
    EXPECT_LE(elemBlocks(), blocks + 1);
    EXPECT_NE(w->current_weather, setOf(w->prev_weather));
    zone->DeleteCombineWeather();
    coretest::expectHeapsSound();
  });
}

// ---- Sounds ------------------------------------------------------------------------------

TEST(WeatherTimeline, SoundsNeedAStartStrictlyBeforeNowAndFourDigits) {
  struct Case {
    // A character counts as its distance from '0', digit or not: the 'a' in "07a0" is 49 tens of
    // minutes, so 07:00 + 490 minutes gives 15:10.
    std::vector<const char*> sounds;
    s32 now;
    const char* prev;
    const char* next;
  } cases[] = {
      {{"0600", "1800"}, 6 * kHour, "1800", "1800"},      // "0600" not yet at 06:00 itself
      {{"0600", "1800"}, 6 * kHour + 1, "0600", "1800"},
      {{"0600", "07a0"}, 12 * kHour, "0600", "07a0"},     // "07a0" starts 15:10: a next sound only
      {{"0600", "07a0"}, 16 * kHour, "0600", "0600"},     // never previous, though 15:10 has passed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sounds[1]) + " at " + std::to_string(c.now));
    withZone([&] {
      QeCombineWeather* w = requested([&](ResourceImage& d) {
        // A single weather set gives the entry something to show, so the cases differ only in
        // their sounds and the time.
        setChunk(d, "0000", 10);
        for (const char* s : c.sounds) sound(d, s);
      });
      frameAt(c.now);
      EXPECT_EQ(idOf(w->prev_sound), c.prev);
      // Next is the first sound that starts after now. When none is left, as at 16:00 with "0600"
      // and "07a0", it goes round to the first listed.
      EXPECT_EQ(idOf(w->next_sound), c.next);
      EXPECT_EQ(zone->current_sound, w->prev_sound);
    });
  }
}

TEST(WeatherTimeline, IndoorSoundsCountOnlyUnderARoof) {
  struct Case {
    bool indo;
    s32 place;
    const char* prev;
  } cases[] = {
      {true, 0, "0600"},   // outdoors the "indo" sounds are skipped
      {true, 1, "0700"},   // under a roof only they count
      {false, 1, "0600"},  // without an "indo" directory every sound counts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.indo) + " place " + std::to_string(c.place));
    withZone([&] {
      // Set before the request and the frame, since the sound lookup depends on it.
      zone->place_code = c.place;
      QeCombineWeather* w = requested([&](ResourceImage& d) {
        setChunk(d, "0000", 10);
        sound(d, "0600");
        // The end() closes "indo" again; without it the three end() calls in requested would leave
        // "zone" open.
        if (c.indo) sound(d.dir(resName("indo")), "0700").end();
      });
      frameAt(12 * kHour);
      EXPECT_EQ(idOf(w->prev_sound), c.prev);
      // Under a roof the previous sound alone would prove little, because 07:00 is the later start
      // anyway. If "0600" counted as well, next would go round to it and differ from previous.
      EXPECT_EQ(idOf(w->next_sound), c.prev);  // the only one that counts
    });
  }
}

TEST(WeatherTimeline, NoSoundIsLookedForAgain) {
  withZone([] {
    QeCombineWeather* w = requested([](ResourceImage& d) { setChunk(d, "0000", 10); });
    frameAt(12 * kHour);
    EXPECT_EQ(w->prev_sound, nullptr);
    // A null prev_sound cannot tell a search that found nothing from one not yet made;
    // nothing_sound records the difference.
    EXPECT_EQ(w->nothing_sound, 1);
    EXPECT_EQ(zone->current_sound, nullptr);
  });
}

// ---- The directory ---------------------------------------------------------------------

TEST(WeatherTimeline, AMissingWeatherFallsBackToSunnyUnderItsOwnId) {
  withZone([] {
    ResourceImage img;
    img.dir(resName("zone")).dir(resName("weat")).dir(resName("suny"));
    setChunk(img, "0000", 10).end().end().end();
    useFile(open(img));
    // The request succeeds although the file has no "rain": the result does not tell the caller
    // that another weather was taken.
    EXPECT_EQ(zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(0)), 1);
    ASSERT_NE(zone->weathers, nullptr);
    EXPECT_EQ(zone->weathers->res_id, resName("suny"));
    EXPECT_EQ(logged(), "");
    frameAt(0);
    EXPECT_EQ(toneOf(zone->current_weather), 10);
    // The head is "suny", so "rain" is a new request.
    EXPECT_EQ(zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(60)), 1);
    // No frame has run since the second request, so the older entry is still linked behind the new
    // one.
    EXPECT_EQ(chainLength(zone), 2);
    EXPECT_EQ(zone->weathers->res_id, resName("suny"));
  });
}

TEST(WeatherTimeline, WithoutSunnyEitherTheEntryTakesAWeatherDirectoryOutwardOrReportsNone) {
  struct Case {
    bool weat;
    const char* dir;    // the directory the entry ends on
    bool error;
  } cases[] = {{true, "weat", false}, {false, "zone", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir);
    withZone([&] {
      ResourceImage img;
      img.dir(resName("zone"));
      if (c.weat) img.dir(resName("weat"));
      // The sets sit one level deeper, in "clod", which is neither the weather asked for nor the
      // fallback. The end() closes "clod"; those after it close "weat", if opened, and "zone".
      setChunk(img.dir(resName("clod")), "0000", 10).end();
      if (c.weat) img.end();
      img.end();
      useFile(open(img));
      zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(0));
      ASSERT_NE(zone->weathers, nullptr);
      // The entry keeps the fallback's id even though no directory of that name was found, so
      // res_id does not name the directory it holds.
      EXPECT_EQ(zone->weathers->res_id, resName("suny"));
      EXPECT_EQ(idOf(zone->weathers->res_file), c.dir);
      EXPECT_NE(logged().find("!Warning:"), std::string::npos) << logged();
      EXPECT_NE(logged().find("Weather[suny]Area["), std::string::npos) << logged();
      // The warning comes in both cases, the error only where there is no "weat" to settle on.
      EXPECT_EQ(logged().find("!Error:") != std::string::npos, c.error) << logged();
      frameAt(0);  // the sets under the directory it holds
      EXPECT_EQ(toneOf(zone->current_weather), 10);
    });
  }
}

TEST(WeatherTimeline, AreasAskingForOneVirtualDirectoryShareOneCopy) {
  withZone([] {
    ResourceImage stored;  // the weather file of map 5
    stored.dir(resName("rain"));
    setChunk(stored, "0000", 70).end();
    serveFile(705, stored.bytes());
    ResourceImage img;
    img.dir(resName("zone")).dir(resName("weat"));
    // The directory in the zone file only stands for the stored one and gives its size; the
    // contents are read from the served file when the weather is asked for.
    img.virtualDir(resName("rain"), 0, static_cast<u32>(stored.bytes().size()));
    img.end().end();
    QeResourceFile* f = open(img.bytes(), nullptr, nullptr, 105);
    ASSERT_NE(f, nullptr);
    useFile(f);
    zone->map_num = 5;
    QeResourceFile* placeholder = dirUnder(f, "rain");
    ASSERT_TRUE(placeholder && placeholder->IsVirtual());
    // Has to exist before the request, because SetWeather on the zone gives the area its own entry
    // as well.
    VmArea* area = new VmArea(f, resName("ar01"));  // no directory of its own: the zone file's

    zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(0));
    ASSERT_NE(zone->weathers, nullptr);
    ASSERT_NE(area->weathers, nullptr);
    QeResourceFile* copy = zone->weathers->res_file;
    EXPECT_NE(copy, placeholder);
    EXPECT_EQ(area->weathers->res_file, copy);
    // Two entries, one read: the second user finds the copy the first one loaded.
    EXPECT_EQ(dataFiles().reads[705], 1);
    frameAt(0);
    EXPECT_EQ(toneOf(zone->current_weather), 70);
    EXPECT_EQ(toneOf(area->current_weather), 70);

    // The copy lives as long as an entry uses it. Deleting the area ends its entry and takes away
    // one user, while the zone's entry still holds the other.
    delete area;  // one user left
    EXPECT_TRUE(listed(copy));
    zone->DeleteCombineWeather();  // the last one
    EXPECT_FALSE(listed(copy));
    // The placeholder belongs to the zone file, so releasing the copy must leave it alone.
    EXPECT_TRUE(listed(placeholder));
    coretest::expectHeapsSound();
  });
}

// ---- Fade-in ---------------------------------------------------------------------------

TEST(WeatherTimeline, AFadeInOfSixtyTicksTakesThreeFramesAndTheOlderEntryGoesOnTheFourth) {
  withZone([] {
    ResourceImage img;
    img.dir(resName("zone")).dir(resName("weat"));
    setChunk(img.dir(resName("suny")), "0000", 10).end();
    setChunk(img.dir(resName("rain")), "0000", 60).end();
    img.end().end();
    useFile(open(img));
    zone->SetWeather(resName("suny"), VmDateTime(0), VmDateTime(0));
    frameAt(0);
    QeCombineWeather* older = zone->weathers;
    EXPECT_EQ(zone->SetWeather(resName("rain"), VmDateTime(0), VmDateTime(60)), 1);
    QeCombineWeather* newer = zone->weathers;
    ASSERT_NE(newer, older);
    EXPECT_EQ(newer->next, older);

    struct Frame {
      float alpha;
      float older_alpha;  // while the older entry lives
      int chain;
      // A frame moves the fade by 24 of the 60 ticks: 24 / 60 = 0.4, 48 / 60 = 0.8, then 72 is
      // held at 1.0. The tones follow as 10 + 0.4 x 50 = 30, 10 + 0.8 x 50 = 50, and 60.
      u8 tone;            // blended from 10 towards 60 by alpha
    } frames[] = {{0.4f, 0.6f, 2, 30}, {0.8f, 0.2f, 2, 50}, {1.0f, 0.0f, 2, 60}, {1.0f, 0.0f, 1, 60}};
    for (const Frame& f : frames) {
      // The clock stays at 0, so the fade has to advance by frames and not by the time of day.
      frameAt(0);
      EXPECT_EQ(chainLength(zone), f.chain);
      EXPECT_FLOAT_EQ(newer->effect_alpha, f.alpha);
      // On the fourth frame the older entry is gone and the pointer to it must not be read.
      if (f.chain == 2) {
        EXPECT_NEAR(older->effect_alpha, f.older_alpha, 1e-6);
      }
      EXPECT_EQ(toneOf(zone->current_weather), f.tone);
    }
    EXPECT_EQ(newer->next, nullptr);
    // Three steps of 24 overrun the 60 ticks by 12, yet the countdown rests at exactly 0, not at
    // -12.
    EXPECT_EQ(newer->transition.tick_count, 0);
    zone->DeleteCombineWeather();
    coretest::expectHeapsSound();
  });
}

// ---- Generators ------------------------------------------------------------------------

TEST(WeatherTimeline, UnderARoofTheRainGeneratorsStayOff) {
  struct Gen {
    const char* id;
    u32 state;
    // Being active from the start is not enough under a roof: "drop", which lacks kIsNever, and
    // "scrn", which has kOnAttachScreen, stay off, while "clds" starts in both places.
    bool starts_outdoors, starts_indoors;
  } gens[] = {
      {"drop", gen_state::kInitActive | gen_state::kCamTransDisable, true, false},
      {"scrn", gen_state::kInitActive | gen_state::kIsNever | gen_state::kOnAttachScreen, true, false},
      {"clds", gen_state::kInitActive | gen_state::kIsNever | gen_state::kCamTransDisable, true, true},
      {"idle", gen_state::kCamTransDisable, false, false},  // not active from the start
  };
  for (s32 place : {0, 1}) {
    SCOPED_TRACE(place);
    withZone([&] {
      recordEffects();
      ResourceImage img;
      img.dir(resName("zone")).dir(resName("weat")).dir(resName("tst1"));
      setChunk(img, "0000", 10);
      for (const Gen& g : gens) generater(img, g.id);
      img.end().end().end();
      QeResourceFile* f = open(img);
      useFile(f);
      // The states are keyed by resource, so they can be set only after the file is open, and they
      // must be there before SetWeather, which starts the generators.
      for (const Gen& g : gens) rec().gen_state[under(f, QeResource::Generater, g.id)] = g.state;
      zone->place_code = place;
      zone->SetWeather(resName("tst1"), VmDateTime(0), VmDateTime(0));
      std::string want;
      // Builds the expected ids in the order of the table: "drop scrn clds" outdoors, "clds" under
      // a roof.
      for (const Gen& g : gens)
        if (place ? g.starts_indoors : g.starts_outdoors) want += (want.empty() ? "" : " ") + std::string(g.id);
      EXPECT_EQ(joined(rec().activated), want);
      for (const Gen& g : gens) {
        QeResource* r = under(f, QeResource::Generater, g.id);
        // A started generator names the entry as its builder; one that stayed off must not.
        EXPECT_EQ(rec().builder[r] == zone->weathers, place ? g.starts_indoors : g.starts_outdoors) << g.id;
      }
      // The entry's end lets go of its generators.
      zone->DeleteCombineWeather();
      for (const Gen& g : gens) EXPECT_EQ(rec().builder[under(f, QeResource::Generater, g.id)], nullptr) << g.id;
    });
  }
}

}  // namespace
