// The text-command interpreter on a typed say line of 150 bytes with three tokens (the target,
// the own name, the last teller): the pre-parser, the tokens replaced, the cut, the
// split, the look-up and the filter, the say handler's request into the zone connection's
// detached send queue (gcZoneSendQueOpen, emptied by gcZoneSendQueFlush after each line) and
// its echo into the message store.
// Run: build/bench/text/command_bench
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "console/ee/ee.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_target.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/core.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_pre_parser.h"
#include "main/ui/input_ctrl.h"

namespace {

void BM_SayLineWithTokens(benchmark::State& state) {
  ee::Kernel kernel;
  kernel.run(
      [](void* p) {
        auto& st = *static_cast<benchmark::State*>(p);
        QeInitHeaps();
        g_pMsgZurData = DuNewMsgZurData();
        CommandHooks h;
        h.calc = CommandCalcRun;
        CommandSetHooks(h);
        CommandRdyFlag = 1;
        pGame = &Game;
        pGcMainSys = &GcMainSys;
        TimeSys.TimeSec = 10;
        gcZoneSendQueOpen(16);
        pGlobalNowZone->UniqueNo = 0x501;
        std::memcpy(pGlobalNowZone->sName, "Sample", 7);
        gcZoneSysInit(pGlobalNowZone);
        NtSysHooks nt = ntGetHooks();
        nt.text.getLastTeller = []() -> const char* { return "Teller"; };
        ntSetHooks(nt);
        AtelInstallTargetHooks();  // the input control reads the table's buffers
        CDuInputCtrl input;
        g_pDuInputCtrl = &input;
        auto* target = new VmAtelBuff;
        target->id = CHAR_ID{0x401, 0x1001};
        target->SetName("Walkerone");
        ActerBuffPtr[0x401] = target;
        input.m_MainTarget.m_chrId = target->id;
        input.m_MainTarget.m_pAtelWork = target;
        input.m_MainTarget.m_IsValidTarget = 1;
        // 150 bytes once the tokens are replaced (10 bytes of tokens become 21 of names).
        const std::string tokens = "/say Look, <t>: <me> and <r> are here. ";
        const std::string typed = tokens + std::string(150 - (tokens.size() - 10 + 21), 'x');
        std::string line(512, '\0');
        long long sent = 0, length = 0;
        for (auto _ : st) {
          std::memcpy(line.data(), typed.c_str(), typed.size() + 1);
          if (CommandCalc(line.data(), 1) > 0) ++sent;
          length += static_cast<long long>(std::strlen(arg_extend));
          TimeSys.TimeSec += 2;  // past the chat command's interval
          gcZoneSendQueFlush([](const GP_GAME&, void*) {}, nullptr);
        }
        st.counters["sent"] = static_cast<double>(sent) / static_cast<double>(st.iterations());
        st.counters["line bytes"] = static_cast<double>(length) / static_cast<double>(st.iterations());
        st.counters["lines"] = benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
        ActerBuffPtr[0x401] = nullptr;
        delete target;
        g_pDuInputCtrl = nullptr;
        gcZoneSysEnd(pGlobalNowZone);
        gcZoneSendQueClose();
        g_pMsgZurData = nullptr;
      },
      &state);
}
BENCHMARK(BM_SayLineWithTokens)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
