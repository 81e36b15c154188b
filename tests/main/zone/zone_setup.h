// Test set-up of the zone for the subsystems that read it: a fresh zone object in the element
// heap (the heaps must be up), a file taken as its resource directory, and a weather of the
// test's own shown by the zone.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "main/core/kernel_config.h"
#include "main/zone/combine_weather.h"
#include "main/zone/zone.h"
#include "tests/main/zone/zone_hooks_fixture.h"

namespace zonesetup {

// A new zone object; the start-up's default set (all zero, shadow flag) is the default again.
inline VmZone* fresh() {
  VmWeather empty{};
  empty.flags = VmWeather::kIsShadow;
  VmWeather::default_weather = empty;
  VmZone::SysInit();
  return ::zone;
}

// Takes `f` as the zone's files without the zone's own open (no areas, no default weather).
inline void useFile(QeResourceFile* f) {
  if (!::zone) fresh();
  ::zone->file = f;
  ::zone->res_file = f;
}

// The zone shows `w`: it becomes the default set, which every area without a chain shows.
inline void show(const VmWeather& w) {
  VmWeather copy = w;
  VmWeather::SetDefault(&copy);
}

// The zone's current weather id becomes `id` (0: none): a chain entry without a directory, so
// the zone still shows the default set.
inline void weatherId(u32 id) {
  ::zone->DeleteCombineWeather();
  if (!id) return;
  QeResourceFile* f = ::zone->res_file;
  ::zone->res_file = nullptr;
  new QeCombineWeather(::zone, id, VmDateTime(0));
  ::zone->res_file = f;
}

// Forgets the zone object (its heap goes with the test).
inline void forget() {
  ::zone = nullptr;
  VmWeather empty{};
  empty.flags = VmWeather::kIsShadow;
  VmWeather::default_weather = empty;
}

// The zone object lives in the test's heaps: every test of a binary that includes this
// forgets it when it ends, so no later test reads a zone of heaps that are gone.
struct ForgetAfterEachTest : ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { forget(); }
};
inline const bool kForgetAfterEachTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetAfterEachTest);
  return true;
}();

// Every test of such a binary starts with the zone's tables complete and neutral (the test may
// install its own over them) and ends with the tables it found.
struct NeutralZoneHooksEachTest : ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { hooks = std::make_unique<zonetest::ZoneHooks>(); }
  void OnTestEnd(const ::testing::TestInfo&) override { hooks.reset(); }
  std::unique_ptr<zonetest::ZoneHooks> hooks;
};
inline const bool kNeutralZoneHooksEachTest = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new NeutralZoneHooksEachTest);
  return true;
}();

}  // namespace zonesetup
