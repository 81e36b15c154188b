// One frame of the sample zone as the GS was driven (a recording: the GS's state when the
// frame began and every register write, image transfer and display write of its two
// fields), replayed on a GS of 0, 1 and all threads: milliseconds a frame, the game's own
// work left out. Make the recording with
//   TZVM_GS_RECORD=build/bench/zone_frame/zone_frame.gsrec@700 ./run.sh --clock stepped --frames 710
// (fields 700 and 701 of the sample scenario); TZVM_ZONE_FRAME names another file.
// TZVM_ZONE_FRAME_MEMORY=PREFIX writes the local memory a replay leaves to PREFIX.N (N the
// drawing threads), so that two builds can be compared byte for byte.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/gs/gs.h"
#include "console/gs/recording.h"

namespace {

using namespace console::gs;

const recording::Recording* theRecording(std::string& why) {
  static recording::Recording r;
  static std::string error;
  static const bool ok = [] {
    std::string path;
    if (const char* e = std::getenv("TZVM_ZONE_FRAME"); e && *e) {
      path = e;
    } else {
      std::error_code ec;
      const auto exe = std::filesystem::canonical("/proc/self/exe", ec);
      path = ((ec ? std::filesystem::path(".") : exe.parent_path()) / "zone_frame.gsrec").string();
    }
    return recording::read(path, r, error);
  }();
  why = error;
  return ok ? &r : nullptr;
}

void replay(Gs& gs, const recording::Recording& r) {
  std::vector<u64> readBack;
  for (const recording::Input& i : r.inputs) {
    switch (i.kind) {
      case Gs::Input::Register: gs.writeRegister(static_cast<u8>(i.address), i.value); break;
      case Gs::Input::ImageData: gs.writeImageData(i.data); break;
      case Gs::Input::ReadBack:
        readBack.resize(i.value);
        gs.readImageData(readBack);
        break;
      case Gs::Input::Privileged: gs.writePrivileged(static_cast<PrivReg>(i.address), i.value); break;
    }
  }
  gs.flush();
}

// Argument: the drawing threads (-1: one per processor).
void BM_ZoneFrame(benchmark::State& state) {
  std::string why;
  const recording::Recording* r = theRecording(why);
  if (!r) {
    state.SkipWithError(why.c_str());
    return;
  }
  const int threads = state.range(0) < 0 ? Gs::defaultThreads() : static_cast<int>(state.range(0));
  Gs gs(threads);
  u64 primitives = 0;
  gs.setPrimitiveTap([&](const DrawnPrimitive&) { ++primitives; });
  for (auto _ : state) {
    state.PauseTiming();
    gs.loadState(r->state);
    state.ResumeTiming();
    replay(gs, *r);
  }
  if (const char* e = std::getenv("TZVM_ZONE_FRAME_MEMORY"); e && *e) {
    std::ofstream out(std::string(e) + "." + std::to_string(threads), std::ios::binary);
    out.write(reinterpret_cast<const char*>(gs.memory().bytes()), LocalMemory::kBytes);
  }
  state.counters["threads"] = threads;
  state.counters["primitives"] = static_cast<double>(primitives) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ZoneFrame)->Arg(0)->Arg(1)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
