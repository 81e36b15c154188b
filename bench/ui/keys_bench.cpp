// One frame of key queries: every logical key asked with every trigger, and every key's
// analog value, with a keyboard object, a mouse object and a pad holding a few buttons.
// Target: under 20 µs a frame.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/common/on_core.h"
#include "console/bytes/bytes.h"
#include "main/core/pad.h"
#include "main/platform/sys/kv_services.h"
#include "main/text/nu_keyboard.h"
#include "main/ui/du_mouse.h"
#include "main/ui/keys.h"

namespace {

void BM_EveryKeyEveryTriggerOneFrame(benchmark::State& state) {
  bench::onCore([&] {
    NuKeyboard kb(nullptr);
    g_nuKeyboard = &kb;
    CDuMouse mouse;
    g_pDuMouse = &mouse;
    // Keyboard 0's state record: Ctrl and Enter held.
    u8* r = ee::ptr<u8>(kvKbdInfoAddr, kvKbdRecordSize);
    std::memset(r, 0, kvKbdRecordSize);
    le::store16(r, 0x1111);
    r[KVKBD_VK + 2] = 0x0D;
    QePad& p = pad.pad[0];
    for (auto _ : state) {
      // The frame's words, as the pad read leaves them.
      p.key = 0x40 | 0x1000 | QE_PAD_LSTICK_UP;
      p.just = p.rept = 0x40;
      p.just_up = 0;
      kb.m_justCache[0x0D] = kb.m_reptCache[0x0D] = kb.m_keyCache[0x0D] = 1;
      mouse.m_key = mouse.m_just = mouse.m_rept = 1;
      ResetVirtualKey();
      int answered = 0;
      float sum = 0.0f;
      for (int k = 0; k < KEY_END; ++k) {
        for (int t = REPT; t <= JUSTUP; ++t) answered += GetKey(0x3F, KEYTYPE(k), TRGTYPE(t), -1);
        sum += GetAnalogKey(0x3F, KEYTYPE(k));
      }
      benchmark::DoNotOptimize(answered);
      benchmark::DoNotOptimize(sum);
    }
    g_pDuMouse = nullptr;
    g_nuKeyboard = nullptr;
  });
}
BENCHMARK(BM_EveryKeyEveryTriggerOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
