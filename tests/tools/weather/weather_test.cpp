// Weather chunks written by the datapack writers and opened by the client's resource loader:
// both stored forms give the set the writer described, and the sample installation's zone
// file (101) and weather file (801) hold the weather directories the zone looks up.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/core/kernel_config.h"
#include "main/core/res_standins.h"
#include "tests/main/core/res_fixture.h"
#include "tools/datapack/effect.h"
#include "tools/datapack/weather.h"
#include "tools/mkdata/sample.h"

namespace {

using namespace restest;
using datapack::Rgba;

// The generator chunk fields the weather timeline reads (offsets from the chunk start).
constexpr u32 kGenFlags = 120, kGenInitList = 132;
constexpr u32 kInitActive = 1u << 12, kNeverLife = 1u << 10;
constexpr int kLifeStatus = 4, kLifeLife = 34;
constexpr u32 kCamTransDisable = 1u << 2, kOnAttachScreen = 1u << 26;

VmWeather setOf(QeResource* r) {
  VmWeather w;
  EXPECT_NE(r, nullptr);
  if (!r) return VmWeather{};
  EXPECT_TRUE(r->IsKindOf(&QeWeatherRes::classQeWeatherRes));
  EXPECT_EQ(r->GetHeader()->verNum(), 1u);  // the older form is converted at load
  std::memcpy(&w, static_cast<QeWeatherRes*>(r)->GetWeather(), sizeof w);
  return w;
}

QeResourceFile* dirIn(QeResourceFile* d, u32 id) {
  return d ? static_cast<QeResourceFile*>(d->FindResourceHere(R::Rmp, id)) : nullptr;
}
QeResourceFile* dirIn(QeResourceFile* d, const char* id) { return dirIn(d, resName(id)); }

// The ids of the resources directly in d, in order ("dir/" for directories).
std::string contents(QeResourceFile* d) {
  std::string out;
  for (QeResource* q = d->GetNext(); q; q = q->GetNext()) {
    if (q->GetParent() != d || q->GetType() == R::Terminate) continue;
    if (!out.empty()) out += ' ';
    const u32 id = q->GetHeader()->id();
    out += id == mkdata::kSampleWeatherArea ? std::string("#1") : name(q);
    if (q->GetType() == R::Rmp) out += '/';
  }
  return out;
}

bool sameBytes(const void* a, const void* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// ---- The writers against the loader ------------------------------------------------------

// Every field at a value of its own, a room set with a direction of negative bytes.
datapack::Weather everyField() {
  datapack::Weather w;
  w.is_room = true;
  w.has_world_env = true;
  w.chara = {{1, 2, 3, 4}, datapack::roomDirection(-100, 50, -1, 7), {9, 10, 11, 12}, {13, 14, 15, 16}, 17.5f, 18.5f,
             0.75f};
  w.bg = {{21, 22, 23, 24}, {25, 26, 27, 28}, {29, 30, 31, 32}, {33, 34, 35, 36}, 37.5f, 38.5f, 1.25f};
  datapack::WeatherWorldEnv& e = w.world;
  e.back = {41, 42, 43, 44};
  e.focus_far = 45.5f;
  e.focus_near = 46.5f;
  e.clip_range = 47.5f;
  e.focus_far_num = 48;
  e.focus_near_num = 49;
  e.sphere_div_v_num = 50;
  e.effect_ambient = {51, 52, 53, 54};
  e.sphere_r = 55.5f;
  for (u8 i = 0; i < 8; ++i) {
    e.band_col[i] = {static_cast<u8>(60 + 4 * i), static_cast<u8>(61 + 4 * i), static_cast<u8>(62 + 4 * i),
                     static_cast<u8>(63 + 4 * i)};
    e.band_height[i] = -0.5f + 0.25f * i;
  }
  return w;
}

void expectEnv(const VmColorEnv& got, const datapack::WeatherColorEnv& want) {
  EXPECT_TRUE(sameBytes(got.main_light_col, want.main.data(), 4));
  EXPECT_TRUE(sameBytes(got.sub_light_col, want.sub.data(), 4));
  EXPECT_TRUE(sameBytes(got.ambient_col, want.ambient.data(), 4));
  EXPECT_TRUE(sameBytes(got.fog_col, want.fog.data(), 4));
  EXPECT_EQ(got.fog_far, want.fog_far);
  EXPECT_EQ(got.fog_near, want.fog_near);
  EXPECT_EQ(got.light_power, want.light_power);
  EXPECT_EQ(got.padding, 0);
}

TEST(WeatherWriter, TheCurrentFormLoadsFieldByField) {
  run([] {
    const datapack::Weather want = everyField();
    ResourceImage img;
    img.dir(resName("w")).chunk(datapack::kTypeWeather, resName("0630"), datapack::weatherBody(want), 1).end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    const VmWeather got = setOf(f->FindResourceHere(R::Weather, resName("0630")));
    EXPECT_EQ(got.flags, VmWeather::kIsRoom | VmWeather::kHasWorldEnv);  // not a shadow set
    EXPECT_EQ(got.point_light_num, 0u);
    EXPECT_EQ(got.point_light_tbl, 0u);
    expectEnv(got.chara_color_env, want.chara);
    expectEnv(got.bg_color_env, want.bg);
    EXPECT_EQ(static_cast<s8>(got.chara_color_env.sub_light_col[0]), -100);
    const VmWorldEnv& e = got.world_env;
    EXPECT_TRUE(sameBytes(e.back_col, want.world.back.data(), 4));
    EXPECT_EQ(e.focus_far, 45.5f);
    EXPECT_EQ(e.focus_near, 46.5f);
    EXPECT_EQ(e.clip_range, 47.5f);
    EXPECT_EQ(e.focus_far_num, 48);
    EXPECT_EQ(e.focus_near_num, 49);
    EXPECT_EQ(e.sphere_div_v_num, 50);
    EXPECT_EQ(e.padding, 0);
    EXPECT_TRUE(sameBytes(e.effect_ambient_col, want.world.effect_ambient.data(), 4));
    EXPECT_EQ(e.zone_sound_res, 0u);
    EXPECT_EQ(e.sphere_r, 55.5f);
    for (int i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(sameBytes(e.sphere_col[i], want.world.band_col[static_cast<std::size_t>(i)].data(), 4));
      EXPECT_EQ(e.sphere_div_h_pos[i], want.world.band_height[static_cast<std::size_t>(i)]);
    }
    EXPECT_TRUE(f->Release());
  });
}

// The same look written in both forms: the older record's floats convert at 255 per unit
// (cut toward zero) into exactly the set the current form stores.
TEST(WeatherWriter, BothFormsLoadIntoTheSameSet) {
  datapack::Weather0611 old;
  old.light_col = {0.5f, 1.0f, 0.25f, 0.0f};
  old.light_vec = {0.3f, -0.9f, 0.1f, 0.0f};  // not read
  old.ambient_col = {0.2f, 0.4f, 0.6f, 0.8f};
  old.light_power = 2.0f;  // not read
  old.back_col = {0.1f, 0.0f, 1.0f, 0.5f};
  old.fog_col = {0.75f, 0.5f, 0.125f, 1.0f};
  old.fog_far = 300.0f;
  old.fog_near = 150.0f;
  old.focus_far = 30.0f;
  old.focus_near = 12.0f;
  old.clip_range = 250.0f;
  old.focus_far_num = 300;  // its low byte, 44
  old.focus_near_num = 3;

  datapack::Weather now;
  datapack::WeatherColorEnv& env = now.bg;
  env.main = {127, 255, 63, 0};
  env.ambient = {51, 102, 153, 204};
  env.fog = {191, 127, 31, 255};
  env.fog_far = 300.0f;
  env.fog_near = 150.0f;
  now.chara = env;  // light power 0, no sub light
  now.world.back = {25, 0, 255, 127};
  now.world.focus_far = 30.0f;
  now.world.focus_near = 12.0f;
  now.world.clip_range = 250.0f;
  now.world.focus_far_num = 44;
  now.world.focus_near_num = 3;  // no sky dome, no effect ambient

  run([&] {
    ResourceImage img;
    img.dir(resName("w"))
        .chunk(datapack::kTypeWeather, resName("0000"), datapack::weather0611Body(old), datapack::kWeather0611Version)
        .chunk(datapack::kTypeWeather, resName("1200"), datapack::weatherBody(now), datapack::kWeatherVersion)
        .end();
    QeResourceFile* f = open(img);
    ASSERT_NE(f, nullptr);
    const VmWeather from_old = setOf(f->FindResourceHere(R::Weather, resName("0000")));
    const VmWeather from_now = setOf(f->FindResourceHere(R::Weather, resName("1200")));
    EXPECT_TRUE(sameBytes(&from_old, &from_now, sizeof(VmWeather)));
    EXPECT_EQ(from_old.bg_color_env.main_light_col[0], 127);  // 0.5
    EXPECT_EQ(from_old.bg_color_env.main_light_col[1], 255);  // 1.0
    EXPECT_EQ(from_old.world_env.focus_far_num, 44);
    EXPECT_EQ(from_old.chara_color_env.light_power, 0.0f);
    EXPECT_TRUE(f->Release());
  });
}

// ---- The sample installation -------------------------------------------------------------

VmWeather coreDefaultWeather() {
  coretest::runCore(
      [] {
        QeSetCoreInitHooks({});
        QeInit();
      },
      false);
  return config.weather;
}

struct SampleFiles {
  std::vector<u8> zone, weather;
};
const SampleFiles& sample() {
  static const SampleFiles s = [] {
    std::map<int, mkdata::Bytes> files = mkdata::gameFiles();
    return SampleFiles{files.at(mkdata::kSampleZoneFile), files.at(mkdata::kSampleWeatherFile)};
  }();
  return s;
}

// A generator chunk's flag word and its first init tag's status word and element life.
struct GenFacts {
  u32 flags = 0, status = 0;
  s16 life = 0;
};
GenFacts generatorFacts(QeResource* g) {
  EXPECT_NE(g, nullptr);
  if (!g) return {};
  const u8* c = g->GetHeader()->bytes();
  const u8* life_tag = c + le::load32(c + kGenInitList);
  return {le::load32(c + kGenFlags), le::load32(life_tag + kLifeStatus), le::loadS16(life_tag + kLifeLife)};
}

void expectSameDistances(const VmWeather& a, const VmWeather& b) {
  for (auto env : {&VmWeather::chara_color_env, &VmWeather::bg_color_env}) {
    EXPECT_EQ((a.*env).fog_far, (b.*env).fog_far);
    EXPECT_EQ((a.*env).fog_near, (b.*env).fog_near);
    EXPECT_EQ((a.*env).light_power, (b.*env).light_power);
  }
  const VmWorldEnv &x = a.world_env, &y = b.world_env;
  EXPECT_EQ(x.focus_far, y.focus_far);
  EXPECT_EQ(x.focus_near, y.focus_near);
  EXPECT_EQ(x.clip_range, y.clip_range);
  EXPECT_EQ(x.focus_far_num, y.focus_far_num);
  EXPECT_EQ(x.focus_near_num, y.focus_near_num);
}

TEST(SampleWeather, TheZoneFileHoldsTheWeatherDirectoriesFirst) {
  const VmWeather def = coreDefaultWeather();
  run([&] {
    QeResourceFile* f = open(sample().zone, nullptr, nullptr, mkdata::kSampleZoneFile);
    ASSERT_NE(f, nullptr);
    // In the root's resource list (the order of every look-up) the zone-wide "weat" comes
    // before area 1's directory, and that before "old0".
    const std::string top = contents(f);
    const std::size_t at_weat = top.find("weat/"), at_area = top.find("#1/"), at_old = top.find("old0/");
    EXPECT_LT(at_weat, at_area) << top;
    EXPECT_LT(at_area, at_old) << top;
    EXPECT_EQ(at_old, top.rfind("old0/")) << top;
    QeResourceFile* weat = dirIn(f, "weat");
    ASSERT_NE(weat, nullptr);
    EXPECT_EQ(f->FindResourceUnder(R::Rmp, resName("weat")), weat);
    EXPECT_EQ(contents(weat), "fine/ suny/ rain/");
    QeResourceFile* fine = dirIn(weat, "fine");
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(contents(fine), "spkl 1200 1205");

    // Midday is the file's first weather (the default off line): the core's default lights,
    // fog, depth of field and clip range, black background, under a 16-row dome.
    QeResource* first = f->FindResource(R::Weather, 0);
    ASSERT_EQ(first, fine->FindResourceHere(R::Weather, resName("1200")));
    const VmWeather day = setOf(first);
    EXPECT_TRUE(sameBytes(&day.chara_color_env, &def.chara_color_env, sizeof(VmColorEnv)));
    EXPECT_TRUE(sameBytes(&day.bg_color_env, &def.bg_color_env, sizeof(VmColorEnv)));
    EXPECT_TRUE(sameBytes(day.world_env.back_col, def.world_env.back_col, 4));
    expectSameDistances(day, def);
    EXPECT_EQ(day.world_env.sphere_div_v_num, 16);
    EXPECT_EQ(day.world_env.sphere_r, 1500.0f);
    const u8 horizon[4] = {150, 170, 190, 128}, zenith[4] = {30, 75, 170, 128};
    EXPECT_TRUE(sameBytes(day.world_env.sphere_col[0], horizon, 4));
    EXPECT_TRUE(sameBytes(day.world_env.sphere_col[7], zenith, 4));

    // Dusk keeps every distance and the dome's shape; its colours differ, the top band too.
    const VmWeather dusk = setOf(fine->FindResourceHere(R::Weather, resName("1205")));
    expectSameDistances(dusk, day);
    EXPECT_EQ(dusk.world_env.sphere_div_v_num, day.world_env.sphere_div_v_num);
    EXPECT_EQ(dusk.world_env.sphere_r, day.world_env.sphere_r);
    EXPECT_TRUE(sameBytes(dusk.world_env.sphere_div_h_pos, day.world_env.sphere_div_h_pos, 32));
    const u8 dusk_horizon[4] = {230, 120, 60, 128}, dusk_back[4] = {40, 20, 30, 128};
    EXPECT_TRUE(sameBytes(dusk.world_env.sphere_col[0], dusk_horizon, 4));
    EXPECT_FALSE(sameBytes(dusk.world_env.sphere_col[7], day.world_env.sphere_col[7], 4));
    EXPECT_TRUE(sameBytes(dusk.world_env.back_col, dusk_back, 4));
    EXPECT_GT(dusk.bg_color_env.main_light_col[0], dusk.bg_color_env.main_light_col[2]);  // warm
    EXPECT_LT(dusk.bg_color_env.ambient_col[1], day.bg_color_env.ambient_col[1]);         // darker

    // The sparkles start with the weather, live for ever and are no rain.
    const GenFacts spkl = generatorFacts(fine->FindResourceHere(R::Generater, resName("spkl")));
    EXPECT_NE(spkl.flags & kInitActive, 0u);
    EXPECT_TRUE(spkl.life == 0 || (spkl.flags & kNeverLife)) << "life " << spkl.life;
    EXPECT_EQ(spkl.status & (kOnAttachScreen | kCamTransDisable), 0u);

    QeResourceFile* suny = dirIn(weat, "suny");
    ASSERT_NE(suny, nullptr);
    EXPECT_EQ(contents(suny), "0000");
    expectSameDistances(setOf(suny->FindResourceHere(R::Weather, resName("0000"))), day);

    // Area 1: the same sets without the sparkles, no rain of its own.
    QeResourceFile* area = dirIn(f, mkdata::kSampleWeatherArea);
    ASSERT_NE(area, nullptr);
    QeResourceFile* area_weat = dirIn(area, "weat");
    ASSERT_NE(area_weat, nullptr);
    EXPECT_EQ(contents(area_weat), "fine/ suny/");
    QeResourceFile* area_fine = dirIn(area_weat, "fine");
    ASSERT_NE(area_fine, nullptr);
    EXPECT_EQ(contents(area_fine), "1200 1205");
    for (const char* id : {"1200", "1205"}) {
      const VmWeather a = setOf(area_fine->FindResourceHere(R::Weather, resName(id)));
      const VmWeather z = setOf(fine->FindResourceHere(R::Weather, resName(id)));
      EXPECT_TRUE(sameBytes(&a, &z, sizeof a)) << id;
    }
    const VmWeather area_suny = setOf(dirIn(area_weat, "suny")->FindResourceHere(R::Weather, resName("0000")));
    const VmWeather zone_suny = setOf(suny->FindResourceHere(R::Weather, resName("0000")));
    EXPECT_TRUE(sameBytes(&area_suny, &zone_suny, sizeof(VmWeather)));

    // "old0": a set of the older form, converted (no light power, no dome).
    QeResourceFile* old0 = dirIn(f, "old0");
    ASSERT_NE(old0, nullptr);
    const VmWeather old = setOf(old0->FindResourceHere(R::Weather, resName("0000")));
    EXPECT_EQ(old.bg_color_env.main_light_col[0], 191);  // 0.75
    EXPECT_EQ(old.bg_color_env.light_power, 0.0f);
    EXPECT_EQ(old.world_env.sphere_div_v_num, 0);
    EXPECT_EQ(old.world_env.clip_range, 200.0f);

    // The map names environment 1 (area 1).
    QeResource* map = f->FindResourceUnder(R::Mld, 0);
    ASSERT_NE(map, nullptr);
    const u8* body = static_cast<const u8*>(map->GetData());
    ASSERT_EQ(le::loadS32(body + 44), 1);
    EXPECT_EQ(le::load32(body + le::load32(body + 52)), mkdata::kSampleWeatherArea);
    EXPECT_TRUE(f->Release());
  });
}

// The image stores "old0"'s set in the older form (the loader converts it, so only the bytes
// tell): the chunk's version field is 0, the fine sets' 1.
TEST(SampleWeather, ChunkVersionsAsStored) {
  const std::vector<u8>& z = sample().zone;
  std::vector<std::pair<std::string, u32>> versions;
  for (std::size_t off = 0; off + 16 <= z.size();) {
    const u32 word = le::load32(z.data() + off + 4);
    const u32 units = (word >> 7) & 0x7FFFF;
    if ((word & 0x7F) == datapack::kTypeWeather) {
      std::string id(reinterpret_cast<const char*>(z.data() + off), 4);
      versions.emplace_back(id, word >> 28 & 7);
    }
    if (units == 0) break;
    // A directory's header is its chunk's payload: step into it, not over its contents.
    off += (word & 0x7F) == datapack::ResourceImage::kRmp ? 32 : 16 * std::size_t{units};
  }
  const std::vector<std::pair<std::string, u32>> want = {{"0000", 0}, {"0000", 1}, {"1200", 1}, {"1205", 1},
                                                         {"0000", 1}, {"1200", 1}, {"1205", 1}};
  EXPECT_EQ(versions, want);
}

// The virtual "rain" stands for the whole of file 801, which the loader reads and opens as
// the directory with the grey set and the screen rain.
std::vector<u8> g_weather_file;
int weatherFileSize(int n) { return n == mkdata::kSampleWeatherFile ? static_cast<int>(g_weather_file.size()) : -1; }
int readWeatherFile(int n, void* buf, int size, int offset) {
  if (n != mkdata::kSampleWeatherFile || offset < 0 || size < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > g_weather_file.size())
    return -1;
  std::memcpy(buf, g_weather_file.data() + offset, static_cast<std::size_t>(size));
  return size;
}

TEST(SampleWeather, TheVirtualRainReadsFromTheWeatherFile) {
  g_weather_file = sample().weather;
  run([] {
    QeResSetDataFileAccess({weatherFileSize, readWeatherFile});
    QeResourceFile* f = open(sample().zone, nullptr, nullptr, mkdata::kSampleZoneFile);
    ASSERT_NE(f, nullptr);
    QeResourceFile* v = dirIn(dirIn(f, "weat"), "rain");
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->IsVirtual());
    EXPECT_EQ(contents(v), "");
    EXPECT_EQ(v->GetVirtualSeekPos(), mkdata::kRainSeekPos);
    EXPECT_EQ(v->GetVirtualSize(), g_weather_file.size() - mkdata::kRainSeekPos);

    QeResourceFile* rain = v->GetVirtual(mkdata::kSampleWeatherFile, 0);
    ASSERT_NE(rain, nullptr);
    EXPECT_EQ(name(rain), "rain");
    EXPECT_EQ(contents(rain), "rain 0000");
    const VmWeather grey = setOf(rain->FindResourceHere(R::Weather, resName("0000")));
    for (const u8* c : {grey.bg_color_env.main_light_col, grey.chara_color_env.ambient_col, grey.world_env.back_col,
                        grey.world_env.sphere_col[0], grey.world_env.sphere_col[7]}) {
      EXPECT_LE(std::abs(c[0] - c[1]), 4);  // grey: the channels close together
      EXPECT_LE(std::abs(c[1] - c[2]), 4);
    }
    EXPECT_GE(grey.world_env.sphere_div_v_num, 3);
    const GenFacts drops = generatorFacts(rain->FindResourceHere(R::Generater, resName("rain")));
    EXPECT_NE(drops.flags & kInitActive, 0u);
    EXPECT_EQ(drops.flags & kNeverLife, 0u);
    EXPECT_NE(drops.life, 0);
    EXPECT_NE(drops.status & kOnAttachScreen, 0u);
    EXPECT_TRUE(rain->Release());
    EXPECT_TRUE(f->Release());
  });
}

}  // namespace
