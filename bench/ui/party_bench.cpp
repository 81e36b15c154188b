// The party model's rebuild for an alliance of 18 (three parties of six, the table's walk of
// every member record, block sorting, leader flags): RoWndPartyList::RebuildModel, as the party
// list's per-frame calculation runs it. Target: under 50 us.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench/common/on_core.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/windows/social/party.h"

namespace {

void BM_PartyModelAllianceOf18(benchmark::State& state) {
  bench::onCore([&] {
    QeInitHeaps();
    gcZoneSendQueOpen(4);
    GC_ZONE* z = pGlobalNowZone;
    z->UniqueNo = 0x100;
    GC_GROUP& t = z->GroupSys.GroupTbl[0];
    t.MemberTbl[0].GAttr.w = 1u << 2 | 1u << 3;  // the own party's and the alliance's leader
    for (int i = 1; i < 18; ++i) {
      GC_GROUP_MEMBER& m = t.MemberTbl[i];
      m.UniequeNo = 0x200u + static_cast<u32>(i);
      m.GAttr.w = static_cast<u32>(i / 6) | (i % 6 == 0 ? 1u << 2 : 0u);
      std::snprintf(reinterpret_cast<char*>(m.sName), sizeof m.sName, "Member%02d", i);
    }
    for (auto _ : state) {
      RoWndPartyList::RebuildModel();
      benchmark::DoNotOptimize(RoPartyListBase::GetPartyInfo()->Members[2]);
    }
    state.counters["rows"] = RoPartyListBase::GetPartyInfo()->Members[0] + RoPartyListBase::GetPartyInfo()->Members[1] +
                             RoPartyListBase::GetPartyInfo()->Members[2];
    RoPartyListBase::ClearModel();
    gcZoneSendQueClose();
  });
}
BENCHMARK(BM_PartyModelAllianceOf18)->Unit(benchmark::kMicrosecond);

}  // namespace
