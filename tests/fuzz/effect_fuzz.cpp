// Effect resources beside two good textures: generators (their four tag lists), schedules
// (their timed tags), keyframes and vertex lists, opened with the effect classes installed,
// set up, run for a few frames and released. The first byte picks the chunk type.
#include "main/core/effect/effect.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint32_t kTypes[4] = {QeResource::Generater, QeResource::Scheduler, QeResource::KeyFrame,
                                          QeResource::Vtx};
  fuzz::Input in(data, size);
  const std::uint32_t type = kTypes[in.byte() & 3];
  const std::span<const u8> payload = in.rest();
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    QeEffectInstall();
    QeGenerater::SysInit();
    QeScheduler::SysInit();
    fuzz::exerciseImage(fuzz::wrapChunks(type, {payload, payload}));
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    QeSetResEffectHooks({});
  });
  return 0;
}
