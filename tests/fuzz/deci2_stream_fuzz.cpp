// The host debug link's stream: a flags byte (bit 0 the tool stalls, bit 1 it goes after the
// console's first packet), then pieces {u16 length, bytes} of what the tool sends, as they
// arrive. The transport frames them; the link's handler queues whole packets at interrupt
// time and its frame step dispatches them (configuration records, commands, heap maps) to
// neighbours that only count. The console's packets stay within 0xFFF0 bytes and carry their
// length; the heaps stay sound and every block the link took comes back.
#include <vector>

#include "console/bytes/bytes.h"
#include "console/deci2/deci2.h"
#include "main/core/host_link.h"
#include "main/core/kernel_config.h"
#include "main/core/mcb.h"
#include "tests/fuzz/fuzz.h"

namespace {

int g_reached = 0;

void install() {
  QeHostLinkHooks h;
  h.weather_set_default = [](VmWeather*) { ++g_reached; };
  h.set_game_time = [](s32) { ++g_reached; };
  h.change_debug_name = [](const char*) { ++g_reached; };
  h.command_calc = [](char*) { ++g_reached; };
  h.screen_shot = [] { ++g_reached; };
  QeSetHostLinkHooks(h);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 flags = in.byte();
  std::vector<std::vector<u8>> pieces;
  while (!in.empty()) {
    const auto p = in.bytes(in.u16le());
    pieces.emplace_back(p.begin(), p.end());
  }
  console::deci2::Transport transport;
  console::deci2::Feed feed(transport);
  if (flags & 1) feed.setRoom(0);
  if (flags & 2) feed.breakAfter(1);
  fuzz::runOnEe([&] {
    QeHostLinkReset();
    install();
    QeInitProtocol();
    const int before = fuzz::usedBlocks();
    for (const auto& p : pieces) {
      feed.push(p);
      sceGsSyncV(0);
      QeIdleDeci2();
    }
    sceGsSyncV(0);
    QeIdleDeci2();
    if (fuzz::usedBlocks() != before) fuzz::fail("the link kept %d blocks", fuzz::usedBlocks() - before);
    for (const auto& p : feed.take()) {
      if (p.size() < 16 || p.size() > 0xFFF0 || le::load16(p.data()) != p.size())
        fuzz::fail("a packet of %zu bytes to the tool", p.size());
    }
    QeHostLinkReset();
    config = QeKernelConfig{};
  }, true, 200000);  // a stalled tool holds each send for 600 fields
  return 0;
}
