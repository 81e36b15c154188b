// The server's weather orders: kept while an event of the player runs and applied in the first
// frame after it, the last of several orders applied alone, the change-over length handed to
// the zone's weather chain, and orders naming no weather dropped.
#include <gtest/gtest.h>

#include <vector>

#include "main/actor/atelnet/atel_weather.h"
#include "main/actor/event/event_state.h"
#include "main/core/resource.h"
#include "main/zone/combine_weather.h"
#include "main/zone/zone.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/zone/zone_setup.h"

namespace atel_weather_test {

using owntest::Rec;

struct Order {
  u32 start;
  u16 number;
  u16 offset;
};

char send(const Order& o) {
  using namespace weather_rec;
  Rec r(kSize);
  r.u32at(kStartTime, o.start).u16at(kWeatherNumber, o.number).u16at(kWeatherOffsetTime, o.offset);
  return RecvWeather(nullptr, nullptr, r.game());
}

// The zone with the weather "fine" of its set-up, no order waiting and no event.
struct Weather {
  Weather() {
    zonesetup::fresh();  // no weather directory: every entry keeps the id it was given
    EventExecFlag = 0;
    ReqWeatherFlag = 0;
    WeatherStartTime = WeatherNumber = WeatherOffsetTime = 0;
    ::zone->SetWeather(QeResName("fine"), VmDateTime(0), VmDateTime(0));
  }
  ~Weather() {
    EventExecFlag = 0;
    ReqWeatherFlag = 0;
    WeatherStartTime = WeatherNumber = WeatherOffsetTime = 0;
  }
  // The zone's weather chain, newest first: {id, change-over ticks}.
  static std::vector<std::pair<u32, s32>> chain() {
    std::vector<std::pair<u32, s32>> out;
    for (QeCombineWeather* w = ::zone->weathers; w; w = w->next) out.push_back({w->res_id, w->org_transition.GetTickCount()});
    return out;
  }
};

using Chain = std::vector<std::pair<u32, s32>>;
const u32 kFine = QeResName("fine"), kRain = QeResName("rain"), kSnow = QeResName("snow"), kDark = QeResName("dark");

TEST(WeatherOrder, AnOrderDuringAnEventWaitsForItsEndAndOnlyTheLastOrderApplies) {
  const struct {
    const char* name;
    std::vector<Order> orders;
    int eventFrames;      // frames an event runs after the orders came
    Chain chain;          // the zone's chain once the order applied
    Order current;        // the current weather then
  } cases[] = {
      {"one order", {{100, 6, 2}}, 0, {{kRain, 2 * 3600}, {kFine, 0}}, {100, 6, 2}},
      {"during an event", {{100, 6, 2}}, 5, {{kRain, 2 * 3600}, {kFine, 0}}, {100, 6, 2}},
      {"two in one frame", {{100, 6, 2}, {200, 12, 30}}, 0, {{kSnow, 30 * 3600}, {kFine, 0}}, {200, 12, 30}},
      {"two during an event", {{100, 6, 2}, {200, 19, 1}}, 3, {{kDark, 3600}, {kFine, 0}}, {200, 19, 1}},
      {"no change-over: the chain starts afresh", {{7, 12, 0}}, 0, {{kSnow, 0}}, {7, 12, 0}},
      {"a number beyond the table after a good order", {{100, 6, 2}, {300, 20, 5}}, 0, {{kRain, 2 * 3600}, {kFine, 0}},
       {100, 6, 2}},
      {"the largest number", {{100, 12, 1}, {300, 0xFFFF, 5}}, 2, {{kSnow, 3600}, {kFine, 0}}, {100, 12, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    restest::run([&] {
      Weather w;
      for (const Order& o : c.orders) EXPECT_EQ(send(o), o.number < 20 ? 1 : 0);
      EventExecFlag = c.eventFrames > 0 ? 1 : 0;
      for (int f = 0; f < c.eventFrames; ++f) {
        RecWeatherTask();
        EXPECT_EQ(w.chain(), (Chain{{kFine, 0}})) << "frame " << f << " of the event";
        EXPECT_EQ(ReqWeatherFlag, 1);
        EXPECT_EQ(WeatherNumber, 0);
      }
      EventExecFlag = 0;
      RecWeatherTask();
      EXPECT_EQ(w.chain(), c.chain);
      EXPECT_EQ(ReqWeatherFlag, 0);
      EXPECT_EQ(WeatherStartTime, c.current.start);
      EXPECT_EQ(WeatherNumber, c.current.number);
      EXPECT_EQ(WeatherOffsetTime, c.current.offset);
      RecWeatherTask();
      EXPECT_EQ(w.chain(), c.chain) << "an order applies once";
    });
  }
}

TEST(WeatherOrder, AnOrderNamingNoWeatherLeavesNothingWaiting) {
  restest::run([] {
    Weather w;
    EXPECT_EQ(send({5, 20, 1}), 0);
    EXPECT_EQ(ReqWeatherFlag, 0);
    RecWeatherTask();
    EXPECT_EQ(w.chain(), (Chain{{kFine, 0}}));
    EXPECT_EQ(WeatherNumber, 0);
    EXPECT_EQ(WeatherStartTime, 0u);
  });
}

}  // namespace atel_weather_test
