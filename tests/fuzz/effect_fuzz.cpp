// Effect resources beside two good textures: generators (their four tag lists), schedules
// (their timed tags), keyframes and vertex lists, opened with the effect classes installed,
// set up, run for a few frames and released. The first byte picks the chunk type. Beside
// them lie the models, curve and vertex list a generator's codes may name, so its elements
// are made and run: program models "nulp" (nothing drawn), "ring" and "dist", keyframe
// "key0", vertex list "vtx0".
#include "main/effect/effect.h"
#include "tools/datapack/effect.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint32_t kTypes[4] = {QeResource::Generater, QeResource::Scheduler, QeResource::KeyFrame,
                                          QeResource::Vtx};
  fuzz::Input in(data, size);
  const std::uint32_t type = kTypes[in.byte() & 3];
  const std::span<const u8> payload = in.rest();
  static const std::vector<fuzz::ExtraChunk> kModels = {
      {QeResource::NullProg, "nulp", {}},
      {QeResource::RingProg, "ring", {}},
      {QeResource::DistProg, "dist", {}},
      {QeResource::KeyFrame, "key0", datapack::writeKeyFrame({{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.25f}})},
      {QeResource::Vtx, "vtx0", datapack::writeVtx({{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}})}};
  fuzz::runOnEe([&] {
    fuzz::setUpResources();
    QeEffectInstall();
    QeGenerater::SysInit();
    QeScheduler::SysInit();
    fuzz::exerciseImage(fuzz::wrapChunks(type, {payload, payload}, 0, kModels));
    QeSchedulerTask::KillAll();
    QeScheduler::SysInit();
    QeSetResEffectHooks({});
  });
  return 0;
}
