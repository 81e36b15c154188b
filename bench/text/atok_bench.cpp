// The input method's conversion through the console library and the SIF round trip to the
// engine module: a 20-kana reading over the sample's system dictionary, converted (one call) and
// cancelled; and the whole round of typing it in (20 calls), converting and committing.
// The benchmarks run on a game thread of a stepped console, as the text-input thread calls.
// Run: build/bench/text/atok_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "console/atok/atok.h"
#include "console/ee/ee.h"
#include "console/io/io.h"
#include "console/iop/atok.h"
#include "console/iop/iop.h"
#include "console/sif/sif.h"
#include "tools/mkdata/sample.h"

namespace {

// nihongo no henkan to nyuuryoku no jisho: 20 kana.
const std::string kReading =
    "\x82\xC9\x82\xD9\x82\xF1\x82\xB2\x82\xCC\x82\xD6\x82\xF1\x82\xA9\x82\xF1\x82\xC6"
    "\x82\xC9\x82\xE3\x82\xA4\x82\xE8\x82\xE5\x82\xAD\x82\xCC\x82\xB6\x82\xB5\x82\xE5";

sceAtokContext g_ctx;

void typeReading() {
  for (std::size_t i = 0; i + 1 < kReading.size(); i += 2)
    sceAtokEditConv(&g_ctx, console::iop::kAtokInsertCode,
                    static_cast<u8>(kReading[i]) << 8 | static_cast<u8>(kReading[i + 1]));
}

void BM_ConvertReading(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    typeReading();
    state.ResumeTiming();
    benchmark::DoNotOptimize(sceAtokEditConv(&g_ctx, console::iop::kAtokNext, 0));
    state.PauseTiming();
    sceAtokEditConv(&g_ctx, console::iop::kAtokCancel, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConvertReading)->Unit(benchmark::kMicrosecond);

void BM_TypeConvertCommit(benchmark::State& state) {
  for (auto _ : state) {
    typeReading();
    sceAtokEditConv(&g_ctx, console::iop::kAtokNext, 0);
    benchmark::DoNotOptimize(sceAtokEditConv(&g_ctx, console::iop::kAtokCommit, 0));
  }
}
BENCHMARK(BM_TypeConvertCommit)->Unit(benchmark::kMicrosecond);

int g_argc;
char** g_argv;
int g_result = 1;

void game(void*) {
  sceSifInitRpc(0);
  sceSifLoadModule(console::iop::kAtokModulePath, 0, nullptr);
  sceAtokFileCalls f;
  f.open = [](const char* p, int flags) { return sceOpen(p, flags); };
  f.close = sceClose;
  f.read = sceRead;
  f.write = sceWrite;
  f.lseek = sceLseek;
  f.sync = sceSync;
  f.getstat = sceGetstat;
  sceAtokSetFileCalls(f);
  if (sceAtokInit(&g_ctx, "host0:/atokp.dic", "host0:/user.dic", "host0:", ee::ptr<u8>(0x00200000u, kAtokWorkBytes)) != 0)
    return;
  sceAtokKanjiOn(&g_ctx);
  typeReading();
  sceAtokEditConv(&g_ctx, console::iop::kAtokNext, 0);
  char text[512];
  sceAtokGetConvertingStr(&g_ctx, text, sizeof text);
  sceAtokEditConv(&g_ctx, console::iop::kAtokCancel, 0);
  benchmark::Initialize(&g_argc, g_argv);
  benchmark::RunSpecifiedBenchmarks();
  sceAtokExit(&g_ctx);
  g_result = 0;
}

}  // namespace

int main(int argc, char** argv) {
  char tmpl[] = "/tmp/tzvm-atok-bench-XXXXXX";
  if (!::mkdtemp(tmpl)) return 1;
  const std::string root = tmpl;
  for (const char* d : {"cdrom0", "host0", "mc0", "hdd0"}) std::filesystem::create_directories(root + "/" + d);
  {
    const auto sys = mkdata::sampleAtokSystemDictionary();
    const auto usr = console::iop::buildAtokDictionary({}, console::iop::kAtokUserMagic);
    std::ofstream(root + "/host0/atokp.dic", std::ios::binary).write(reinterpret_cast<const char*>(sys.data()), static_cast<std::streamsize>(sys.size()));
    std::ofstream(root + "/host0/user.dic", std::ios::binary).write(reinterpret_cast<const char*>(usr.data()), static_cast<std::streamsize>(usr.size()));
  }
  console::io::setRoot(root);
  g_argc = argc;
  g_argv = argv;
  {
    ee::Kernel kernel;
    {
      console::iop::Iop iop;
      console::iop::registerAtokModule(iop);
      kernel.run(game, nullptr);
    }
  }
  console::io::reset();
  std::filesystem::remove_all(root);
  return g_result;
}
