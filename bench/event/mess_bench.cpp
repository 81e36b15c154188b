// The message decoder: one template with the caster's and target's names, two numbers, a status
// name and a singular/plural choice group, decoded again and again from the start. Items per
// second are templates per second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "tools/datapack/message_table.h"

namespace {

constexpr u16 kCaster = 7;
constexpr u16 kTarget = 9;

void BM_MesDecode(benchmark::State& state) {
  std::deque<VmAtelBuff> buffs;  // in place: the class's own new takes the element heap
  VmAtelBuff* caster = &buffs.emplace_back();
  VmAtelBuff* target = &buffs.emplace_back();
  caster->SetName("Goblin Smasher");
  target->SetName("Tarutaru");
  ActerBuffPtr[kCaster] = caster;
  ActerBuffPtr[kTarget] = target;
  const std::vector<u8> status = datapack::writeMessageTable({"poisoned", "asleep", "paralyzed", "blinded"});
  StatusMess.Set(status.data(), static_cast<u32>(status.size()));
  MESCASNAMEINDEX = kCaster;
  MESTARNAMEINDEX = kTarget;
  CommandMessWork[0] = 1234;
  CommandMessWork[1] = 2;
  Work_Zone[2] = 17;

  static const char kTemplate[] =
      "\x0E hits \x0F for \x12\x00 point\x7F\x86\x00[/s] of damage and is now \x7F\x8A\x01 (round \x0A\x00).";
  // The element in host memory: the decode needs no heap, and the queue stays without a head.
  alignas(VmAtelMess) static unsigned char storage[sizeof(VmAtelMess)];
  VmAtelMess* m = ::new (storage) VmAtelMess(nullptr, reinterpret_cast<const u8*>(kTemplate), 0, nullptr, 0, 0, 1, 0,
                                             sizeof kTemplate);
  for (auto _ : state) {
    m->p = m->Mesbuffer;
    m->p2 = m->putbuffer;
    benchmark::DoNotOptimize(m->MesDecode());
    benchmark::DoNotOptimize(m->putbuffer[0]);
  }
  state.SetItemsProcessed(state.iterations());
  if (std::strcmp(reinterpret_cast<const char*>(m->putbuffer),
                  "Goblin Smasher hits Tarutaru for 1234 points of damage and is now paralyzed (round 17).") != 0)
    state.SkipWithError("unexpected text");
  m->~VmAtelMess();
  StatusMess.Clear();
  ActerBuffPtr[kCaster] = ActerBuffPtr[kTarget] = nullptr;
}
BENCHMARK(BM_MesDecode);

}  // namespace

BENCHMARK_MAIN();
