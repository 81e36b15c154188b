// The TCP record client (main/net/sys_ps2/nt_tcp.cpp) over a stand-in of the IP stack that
// answers from the input (tests/fuzz/ip_script.h): connects, the size word and checkcode of
// what arrives in any pieces, records over several polls, failures, shutdowns and resets. One
// link of 4 receive and 4 send blocks of 256 bytes. Input: steps until it ends or 300 have gone,
// each a byte (modulo 6): 0 a poll, 1 the owner takes the oldest received record and keeps it,
// 2 gives the one it kept longest back, 3 queues a record of the next byte's length (at least
// 8 bytes), 4 asks for a connect, 5 a shutdown (next byte's bit 0) or a reset of a failed link.
// The stack's answers: a create gives socket 3 and a check the next byte (0 waiting, 1
// connected, else a refusal); a send takes the next byte's count of what it is given (all for
// 255); a receive gives a u16 count (0xFFFF: the link reset) of the next input bytes, at most
// what it asks for; the rest as the script reads them.
// Whatever arrives: no descriptor is lost or doubled (the four rings and the owner's hold all
// eight, each block once), every whole record handed over has its size word within 8 and its
// block's 256 bytes and the checkcode, and a record cut short is handed over only as the last
// before the link failed.
#include <algorithm>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/iop/ipstack.h"
#include "console/sif/sif.h"
#include "main/net/sys_ps2/nt_tcp.h"
#include "main/platform/online/online.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/ip_script.h"

namespace {

namespace le = console::le;
using namespace console::iop;

constexpr int kBlock = 256, kRecv = 4, kSend = 4;

u32 count(const NT_TCPQUELIST& q) { return (q.pushix + NT_TCP_QUE_MAX - q.popix) % NT_TCP_QUE_MAX; }

template <class F>
void each(const NT_TCPQUELIST& q, F f) {
  for (u32 i = q.popix; i != q.pushix; i = (i + 1) % NT_TCP_QUE_MAX) f(q.que[i]);
}

// The stack's answers of this target (see the head comment).
bool answer(fuzz::Input& in, u32 server, u32 function, const std::vector<u8>& args, std::vector<u8>& d) {
  if (server != kIpSocketServer) return false;
  auto result = [&](s32 r) { le::store32(d.data(), static_cast<u32>(r)); };
  const u32 a1 = args.size() >= 8 ? le::load32(args.data() + 4) : 0;
  switch (function) {
    case kIpTcpCreate: result(3); return true;
    case kIpTcpCreateCheck: {
      const u8 b = in.byte();
      result(b < 2 ? b : -2064);
      return true;
    }
    case kIpSend: {
      const u8 b = in.byte();
      result(b == 255 ? static_cast<s32>(a1) : static_cast<s32>(std::min<u32>(a1, b)));
      return true;
    }
    case kIpRecv: {
      const u16 k = in.u16le();
      if (k == 0xFFFF) {
        result(kIpErrReset);
        return true;
      }
      const auto b = in.bytes(std::min<std::size_t>({k, a1, d.size() - kIpHeadSize}));
      if (!b.empty()) std::memcpy(d.data() + kIpHeadSize, b.data(), b.size());
      result(static_cast<s32>(b.size()));
      return true;
    }
    case kIpClose: result(0); return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::IpScript script(in);
  script.own = [&](u32 server, u32 function, const std::vector<u8>& args, std::vector<u8>& d) {
    return answer(in, server, function, args, d);
  };
  fuzz::runOnEe(
      [&] {
        sceSifInitRpc(0);
        std::vector<u8> buffer(kBlock * (kRecv + kSend), 0xA5);
        auto link = std::make_unique<NT_TCP_LIST>();
        auto sys = std::make_unique<NT_TCP_SYS>();
        u8 use = 2;
        sys->ptcpList = link.get();
        sys->tcpNum = 1;
        sys->use = &use;
        sys->endf = 0;
        ntTcpClientInit_(link.get(), nullptr, reinterpret_cast<char*>(buffer.data()), 1, kBlock, kRecv, kSend);
        ntTcpCreateAsClient_(sys.get());
        std::deque<NT_TCP_QUE> held;  // received records the owner keeps
        for (int steps = 0; !in.empty() && steps < 300; ++steps) {
          const u32 before = count(link->recvEndQ);
          switch (in.byte() % 6) {
            case 0: ntTcpProcClient_(sys.get()); break;
            case 1: {
              NT_TCP_QUE q;
              if (ntTcpRecvGet(link.get(), &q) == 0) held.push_back(q);
              break;
            }
            case 2:
              if (!held.empty()) {
                ntTcpRecvLose(link.get(), &held.front());
                held.pop_front();
              }
              break;
            case 3: {
              const u32 n = std::max<u32>(8, in.byte());
              NT_TCP_QUE q;
              if (ntTcpSendGet(link.get(), &q) == 0) {
                u8* b = reinterpret_cast<u8*>(q.bufptr);
                le::store32(b, n);
                std::memcpy(b + 4, "MVZT", 4);
                ntTcpSendLose(link.get(), &q);
              }
              break;
            }
            case 4: ntTcpSetAdrByInt(link.get(), 0x7F000001, 54003); break;
            default:
              if (in.byte() & 1) ntTcpShutDown(link.get());
              else if (link->status == TCPLISTERROR) ntTcpListResetError(link.get());
              break;
          }
          // Every descriptor once, in a ring or held.
          std::set<const void*> blocks;
          u32 total = static_cast<u32>(held.size());
          for (const NT_TCPQUELIST* q : {&link->sendQ, &link->sendEndQ, &link->recvQ, &link->recvEndQ}) {
            total += count(*q);
            each(*q, [&](const NT_TCP_QUE& d) { blocks.insert(d.bufptr); });
          }
          for (const NT_TCP_QUE& d : held) blocks.insert(d.bufptr);
          if (total != kRecv + kSend || blocks.size() != total)
            fuzz::fail("%u descriptors of %zu blocks, %d made", total, blocks.size(), kRecv + kSend);
          for (const void* b : blocks) {
            const auto at = static_cast<const u8*>(b) - buffer.data();
            if (at < 0 || at % kBlock != 0 || at >= static_cast<std::ptrdiff_t>(buffer.size()))
              fuzz::fail("a descriptor of no block");
          }
          // What the poll handed over.
          u32 i = 0;
          each(link->recvEndQ, [&](const NT_TCP_QUE& d) {
            const bool fresh = i++ >= before;
            const u8* b = reinterpret_cast<const u8*>(d.bufptr);
            const u32 n = le::load32(b);
            const bool whole = n >= NT_TCP_RECORD_MIN && n <= d.bufsize && std::memcmp(b + 4, "MVZT", 4) == 0;
            if (fresh && !whole && (link->status != TCPLISTERROR || i != count(link->recvEndQ)))
              fuzz::fail("a record of %u bytes handed over", n);
          });
        }
        ntTcpEndClient_(sys.get());
        kvUnInitOblcon();
      },
      false, 3000, [&] { return script.start(); });
  return 0;
}
