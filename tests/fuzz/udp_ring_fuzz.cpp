// The UDP transport's receive ring (main/net/sys_ps2/nt_udp.cpp): the lengths and senders the
// platform library reports for finished datagram receives, from a stand-in of the IP stack
// that answers each call from the input (tests/fuzz/ip_script.h), and the zone connection
// taking and freeing slots. Input: steps until it ends or 400 have gone, each a byte: below
// 192 one frame of the receive side (`ntUdpRecvThread`, its platform calls reading their
// replies from the input), else the owner takes the oldest slot (bit 0) and frees it (bit 1).
// Whatever the replies say: the ring's two numbers stay below its eight slots, every slot
// between them holds a datagram of 1 to 1,400 bytes, a slot handed out is the oldest one, and
// no sentry word of the record changes.
#include <cstring>
#include <memory>

#include "console/sif/sif.h"
#include "main/core/mcb.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/platform/online/online.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/ip_script.h"

namespace {

u32 sentry() {
  u32 v;
  std::memcpy(&v, "TZVM", 4);
  return v;
}

void checkRing(const NT_UDP& u) {
  const NT_UDP_CUE& c = u.UdpCueRecv;
  if (c.ReadPacketNo >= kNtUdpCueSlots || c.WritePacketNo >= kNtUdpCueSlots)
    fuzz::fail("ring numbers %u and %u", c.ReadPacketNo, c.WritePacketNo);
  for (u32 i = c.ReadPacketNo; i != c.WritePacketNo; i = (i + 1) % kNtUdpCueSlots) {
    const s32 n = c.UdpPacket[i].Size;
    if (n < 1 || n > kNtUdpRecvMax) fuzz::fail("slot %u holds a datagram of %d bytes", i, n);
  }
  const u32 v = sentry();
  if (c.sentry_fw != v || c.sentry_mid != v || c.sentry_backs != v) fuzz::fail("the ring's sentries changed");
  for (const NT_UDP_PACKET& p : c.UdpPacket)
    if (p.sentry_fw != v || p.sentry_mid != v || p.sentry_backs != v) fuzz::fail("a slot's sentries changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::IpScript script(in);
  fuzz::runOnEe(
      [&] {
        sceSifInitRpc(0);
        // The record as ntUdpCreate leaves it, in main memory (the slots are DMA areas).
        void* block = QeGetMem(sizeof(NT_UDP) + 64, MEM_WORK, "fuzz udp");
        if (!block) fuzz::fail("no room for the record");
        NT_UDP* u = reinterpret_cast<NT_UDP*>((reinterpret_cast<std::uintptr_t>(block) + 63) & ~std::uintptr_t{63});
        std::memset(u, 0, sizeof *u);
        u->Socket = 3;
        u->Use = 2;
        UdpCueInit(&u->UdpCueSend);
        UdpCueInit(&u->UdpCueRecv);
        for (int steps = 0; !in.empty() && steps < 400; ++steps) {
          const u8 b = in.byte();
          if (b < 192) {
            ntUdpRecvThread(u);
          } else {
            const NT_UDP_CUE& c = u->UdpCueRecv;
            const u8 oldest = c.ReadPacketNo;
            if (b & 1) {
              const NT_UDP_PACKET* p = ntUdpRecvGet(u);
              if (p && p != &c.UdpPacket[oldest]) fuzz::fail("slot %td handed out before slot %u", p - c.UdpPacket, oldest);
            }
            if (b & 2) ntUdpRecvLose(u);
          }
          checkRing(*u);
        }
        QeFreeMem(block);
        kvUnInitOblcon();
      },
      true, 3000, [&] { return script.start(); });
  return 0;
}
