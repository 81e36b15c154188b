// Adding chat messages to the message store: a say line of two display lines each, converted,
// cut into lines of internal codes and written to the chat log as two records (the pager's
// writing page; without a file manager its full pages are not kept). The main log window is
// closed, so the lines reach the chat log and the counters only. Target: 20,000 messages a
// second.
#include <benchmark/benchmark.h>

#include "bench/common/on_core.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_buffered_log.h"

namespace {

void BM_AddTwoLineChatMessage(benchmark::State& state) {
  bench::onCore([&] {
    QeInitHeaps();
    NuBufferedLog* log = new NuBufferedLog;
    log->init();
    g_pNuBufferedLog = log;
    CDuMsgZurData* store = DuNewMsgZurData();
    g_pMsgZurData = store;
    // 8 + 62 letters: wider than one display line of 353 pixels, narrower than two.
    const char text[] = "Tarou : the ferry leaves the harbour at dawn, meet me on the pier early";
    DU_DATAHEDDER h{9, 0, 0};
    for (auto _ : state) benchmark::DoNotOptimize(store->AddString(text, &h, 0, 1));
    state.SetItemsProcessed(state.iterations());
    state.counters["lines/msg"] =
        static_cast<double>(store->m_appendDrawLineno) / static_cast<double>(store->m_appendStrageLineno);
    g_pMsgZurData = nullptr;
    g_pNuBufferedLog = nullptr;
    delete log;
  });
}
BENCHMARK(BM_AddTwoLineChatMessage)->Unit(benchmark::kMicrosecond);

}  // namespace
