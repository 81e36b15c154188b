// The zone's weather: a zone file's weather directories ("weat", one directory per weather id
// holding sets whose ids are start times "HHMM", ambient sounds, an "indo" directory of
// indoor sounds, effect generators, virtual directories read from the weather file, map
// number + 700) taken by the zone, weathers requested of the zone and its areas and stepped
// for some frames through the time of day, the place code toggled, then everything released
// (main/zone). Input:
//   byte 0      hour of the start (mod 24)
//   byte 1      minutes of the start (mod 60)
//   byte 2      minutes the clock moves each frame
//   byte 3      fade-in of each request, in 8-tick units
//   byte 4      frames (low five bits)
//   byte 5      bits 0-1: which of "fine", "suny", "rain" is asked for last of the three (3:
//               "fine"); bit 2: then also the id below; bit 3: the place code goes to 1
//               half-way; bit 4: an area "ar01"; bit 5: an area named by the id below; bit 6:
//               the file has a data file number (virtual directories are read); bit 7: the
//               sound classes are not installed (ambient sound chunks open as plain resources)
//   bytes 6-9   a weather id
//   the rest    the zone file, a resource image; it is also the weather file the virtual
//               directories read from.
#include <cstring>

#include "main/core/core.h"
#include "main/effect/effect.h"
#include "main/core/resource.h"
#include "main/sound/sound.h"
#include "main/zone/area.h"
#include "main/zone/combine_weather.h"
#include "main/zone/weather.h"
#include "main/zone/zone.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"
#include "tests/main/zone/zone_hooks_fixture.h"

namespace {

constexpr int kMap = 5;
constexpr int kZoneFileNo = kMap + 100;
constexpr int kWeatherFileNo = kMap + 700;

constexpr u32 id4(const char (&s)[5]) {
  return static_cast<u32>(s[0]) | static_cast<u32>(s[1]) << 8 | static_cast<u32>(s[2]) << 16 |
         static_cast<u32>(s[3]) << 24;
}

// The weather file the virtual directories read: the input's image.
std::span<const u8> g_image;

void serveWeatherFile() {
  QeResDataFileAccess access;
  access.get_file_size = [](int n) { return n == kWeatherFileNo ? static_cast<int>(g_image.size()) : -1; };
  access.read_file_now = [](int n, void* buf, int size, int offset) {
    if (n != kWeatherFileNo || offset < 0 || size < 0 ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > g_image.size())
      return -1;
    if (size) std::memcpy(buf, g_image.data() + offset, static_cast<std::size_t>(size));
    return size;
  };
  QeResSetDataFileAccess(access);
}

// The zone's effect hooks as start-up installs them; the schedule hooks serve the zone's
// actions, which no weather asks for, and stay neutral.
void installZoneEffects() {
  VmZoneEffectHooks e = zonetest::neutralEffects();
  QeFillZoneEffectHooks(e);
  VmSetZoneEffectHooks(e);
}

void resetZoneGlobals() {
  zone = nullptr;
  VmZone::IsReady = 1;
  VmWeather empty{};
  empty.flags = VmWeather::kIsShadow;
  VmWeather::default_weather = empty;
  VmSetZoneDisplayHooks(zonetest::neutralDisplay());
  VmSetZoneMapHooks(zonetest::neutralMaps());
  VmSetZoneEffectHooks(zonetest::neutralEffects());
  VmSetZoneSessionHooks(zonetest::neutralSession());
  VmDateTime::ResetClass();
  VmDateTime::SetNeckSource(nullptr);
}

// Opens the image as the zone's file of data file kZoneFileNo (or of none).
QeResourceFile* openZoneFile(std::span<const u8> image, bool numbered) {
  const u32 size = static_cast<u32>(image.size());
  void* buf = QeGetMem(size ? size : 16, MEM_UPPER);
  if (!buf) return nullptr;
  if (size) std::memcpy(buf, image.data(), size);
  QeResourceFile* f = OpenResource(buf, size, numbered ? kZoneFileNo : 0, nullptr, nullptr);
  QeFreeMem(buf);
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static constexpr u32 kFixed[3] = {id4("fine"), id4("suny"), id4("rain")};
  static constexpr u32 kArea = id4("ar01");
  fuzz::Input in(data, size);
  const s32 start = (in.byte() % 24) * VmDateTime::kTicksPerHour + (in.byte() % 60) * VmDateTime::kTicksPerMinute;
  const s32 step = in.byte() * VmDateTime::kTicksPerMinute;
  const int transition = in.byte() * 8;
  const int frames = in.byte() & 31;
  const u8 flags = in.byte();
  const u32 other = in.u32le();
  g_image = in.rest();
  fuzz::runOnEe([&] {
    static const s32 kOneFrame = 1;
    fuzz::setUpResources();
    if (flags & 0x80)
      QeRegisterResClass(QeResource::Sep, nullptr);
    else
      QeSoundResInstall();  // ambient sounds are QeSepRes, as at start-up
    QeEffectInstall();
    QeGenerater::SysInit();
    QeScheduler::SysInit();
    resetZoneGlobals();
    installZoneEffects();
    VmDateTime::SetNeckSource(&kOneFrame);
    serveWeatherFile();
    const int blocks = fuzz::usedBlocks();

    VmZone::SysInit();
    if (!zone) fuzz::fail("no zone object");
    zone->map_num = kMap;
    QeResourceFile* f = openZoneFile(g_image, flags & 0x40);
    fuzz::checkHeaps("after opening the zone file");
    if (f) {
      zone->SetFile(f);
      if (flags & 0x10) VmAreaMake(f, kArea);
      if ((flags & 0x20) && other != 0) VmAreaMake(f, other);
      VmDateTime::current_time.tick_count = start;
      for (int i = 1; i <= 3; ++i)  // the chosen one last
        zone->SetWeather(kFixed[((flags & 3) + i) % 3], VmDateTime(0), VmDateTime(transition));
      if (flags & 4) zone->SetWeather(other, VmDateTime(0), VmDateTime(transition));
      for (int frame = 0; frame < frames; ++frame) {
        if ((flags & 8) && frame == frames / 2) zone->ChangePlace(1);
        VmDateTime::current_time.tick_count = (VmDateTime::current_time.tick_count + step) % VmDateTime::kTicksPerDay;
        zone->SysMove();
        QeGenerater::SysIdle();
      }
      fuzz::checkHeaps("after the frames");
      zone->ChangePlace(0);
      zone->SysMove();
      zone->DeleteCombineWeather();
      VmAreaDelete(other);
      VmAreaDelete(kArea);
    }
    zone->Close();
    delete zone;
    zone = nullptr;
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    fuzz::checkHeaps("after closing the zone");
    if (QeResource::top) fuzz::fail("resources stayed in the list after the zone closed");
    if (fuzz::usedBlocks() != blocks)
      fuzz::fail("%d blocks stayed taken after the zone closed", fuzz::usedBlocks() - blocks);
    resetZoneGlobals();
    QeSetResEffectHooks({});
  });
  return 0;
}
