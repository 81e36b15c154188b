// The event machine's dispatch: one script whose main entry runs an arithmetic loop (ADD, INC and
// an IF jumping back) a chosen number of times, then waits for the next frame. Each EventIdle call
// is one frame of many opcodes, kept under the run limit so no frame ends on it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <deque>
#include <string>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/render/db.h"
#include "tools/datapack/eventasm.h"

namespace {

constexpr u16 kIndex = 5;
constexpr u32 kUnique = 0x01000005;
constexpr u32 kEvent = 7;

// A frame runs the loop's tail from the previous frame (JUMP, WAITFRAME) and then SETZERO and
// `loops` rounds of ADD, INC and IF: 3 * loops + 3 opcodes.
std::string loopScript(int loops) {
  return ".entry 0\n"
         "        HALT\n"
         ".entry " + std::to_string(kEvent) + "\n"
         "main:   WAITFRAME\n"
         "        SETZERO L1\n"
         "inner:  ADD L2, #3\n"
         "        INC L1\n"
         "        IF L1, #" + std::to_string(loops) + ", >=, inner\n"
         "        JUMP main\n";
}

void BM_EventIdle(benchmark::State& state) {
  const int loops = static_cast<int>(state.range(0));
  const datapack::EventAsmResult r = datapack::assembleEvent(loopScript(loops), kUnique);
  if (!r.ok()) {
    state.SkipWithError(r.errorText().c_str());
    return;
  }
  // The world the script needs: its character's buffer and a one-period frame.
  std::deque<VmAtelBuff> buffs;  // in place: the class's own new takes the element heap
  VmAtelBuff* b = &buffs.emplace_back();
  b->id.GuideNo = kIndex;
  b->id.UniqueNo = kUnique;
  ActerBuffPtr[kIndex] = b;
  EvecEventPara = kEvent;
  EventExecEnd = 0;
  CancelEvent = 0;
  qedb.neck = 1;

  {
    VmEvent e(kUnique, kIndex, r.block.data(), static_cast<u32>(r.block.size()));
    e.VmEventInit();
    e.EventIdle();  // the first frame stops at the WAITFRAME that begins the loop
    for (auto _ : state) {
      e.EventIdle();
      benchmark::DoNotOptimize(e.Work_Local[2]);
    }
    // Every frame ran the whole loop: L2 gained 3 each round, no warning (run limit, code fault).
    const u32 added = static_cast<u32>(state.iterations()) * static_cast<u32>(3 * loops);
    if (e.Req[0].Priorty == kReqFree || e.WarnedBits || e.Work_Local[1] != loops ||
        static_cast<u32>(e.Work_Local[2]) != added)
      state.SkipWithError("the loop did not run to its end every frame");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (3 * loops + 3));
  }
  ActerBuffPtr[kIndex] = nullptr;
}
BENCHMARK(BM_EventIdle)->Arg(10)->Arg(1000)->Arg(30000);

}  // namespace
BENCHMARK_MAIN();
