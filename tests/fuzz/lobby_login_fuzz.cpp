// The lobby log-in's reading of the replies the TCP record client hands it (`replyStep`,
// main/net/lobby_clt/ntlogin.cpp), whole and cut short, over the real record client
// (main/net/sys_ps2/nt_tcp.cpp) on a stand-in of the IP stack (tests/fuzz/ip_script.h) that
// streams what the input makes the server send. Input: the connection, then requests until it
// ends or 24 have gone, each: a selector byte (modulo 8: lobby log-in, characters, select,
// worlds, create, delete, rename, move), a flag byte (bit 0: the target writes the reply's
// identifier over the bytes its block will hold, so the check passes), the reply's command
// (u32), its length (u16, at least 28) and body bytes after the 28-byte head (zeros past the
// input), and where the stream stops (u16; at the reply's length or more it arrives whole, else
// the link resets after that many bytes). A failed link is reset and connected again before
// the next request. The record blocks start as zeros, so a reply cut short before a tail of
// zeros holds in its block the bytes the server meant to send. Whatever arrives: a request is
// answered done only by a reply that arrived whole, and every poll ends within 80 frames.
#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"
#include "console/iop/ipstack.h"
#include "console/sif/sif.h"
#include "main/net/engine_net/md5.h"
#include "main/net/lobby_clt/nttcpmakepacket.h"
#include "main/net/lobby_clt/ntlogin.h"
#include "main/platform/online/online.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/ip_script.h"

namespace {

namespace le = console::le;
using namespace console::iop;

// What the server sends: bytes, then (where `reset`) the link's reset.
struct Stream {
  std::deque<u8> bytes;
  bool reset = false;
};

bool answer(Stream& s, u32 server, u32 function, const std::vector<u8>& args, std::vector<u8>& d) {
  if (server != kIpSocketServer) return false;
  auto result = [&](s32 r) { le::store32(d.data(), static_cast<u32>(r)); };
  const u32 a1 = args.size() >= 8 ? le::load32(args.data() + 4) : 0;
  switch (function) {
    case kIpTcpCreate: result(3); return true;
    case kIpTcpCreateCheck: result(1); return true;
    case kIpSend: result(static_cast<s32>(a1)); return true;
    case kIpClose: result(0); return true;
    case kIpRecv: {
      const std::size_t n = std::min<std::size_t>({s.bytes.size(), a1, d.size() - kIpHeadSize});
      if (n == 0 && s.reset) {
        s.reset = false;
        result(kIpErrReset);
        return true;
      }
      std::copy_n(s.bytes.begin(), n, d.begin() + kIpHeadSize);
      s.bytes.erase(s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(n));
      result(static_cast<s32>(n));
      return true;
    }
    default: result(0); return true;
  }
}

// Polls until the operation ends (at most 80 frames); its outcome.
int finish(void* o) {
  for (int i = 0; i < 80; ++i) {
    int stts = 0;
    ntTcpDLLStatus(o, &stts);
    if (stts != 1) return stts;
    sceGsSyncV(0);
  }
  fuzz::fail("an operation did not end in 80 frames");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::IpScript script(in);
  Stream stream;
  std::mutex mu;  // the stream is filled on the EE and read on the IOP's thread
  script.own = [&](u32 server, u32 function, const std::vector<u8>& args, std::vector<u8>& d) {
    std::lock_guard lk(mu);
    return answer(stream, server, function, args, d);
  };
  fuzz::runOnEe(
      [&] {
        sceSifInitRpc(0);
        char passwd[16] = "secret";
        lpkt_input li{"account", passwd, "127.0.0.1", 54003, "CLIENT1", "1.0"};
        void* o = nullptr;
        if (!ntTcpDLLRequestCreateObject(&o, &li) || !o) fuzz::fail("no lobby client");
        NT_TCP_OBJECT* obj = static_cast<NT_TCP_OBJECT*>(o);
        std::memset(obj->buf, 0, sizeof obj->buf);
        finish(o);
        auto connect = [&] {
          if (obj->tcpList.status == TCPLISTERROR) {
            ntTcpDLLRequestResetError(o);
            finish(o);
          }
          if (obj->tcpList.status != TCPLISTACTIVE) {
            ntTcpDLLRequestConnection(o);
            finish(o);
          }
        };
        for (int requests = 0; !in.empty() && requests < 24; ++requests) {
          connect();
          const u8 selector = in.byte() % 8;
          const u8 flags = in.byte();
          const u32 command = in.u32le();
          const u32 length = std::clamp<u32>(in.u16le(), LPKT_SIZE_MIN, LPKT_SIZE_MAX);
          std::vector<u8> reply(length, 0);
          const auto body = in.bytes(length - LPKT_SIZE_MIN);
          if (!body.empty()) std::memcpy(reply.data() + LPKT_SIZE_MIN, body.data(), body.size());
          le::store32(reply.data(), length);
          std::memcpy(reply.data() + 4, "MVZT", 4);
          le::store32(reply.data() + 8, command);
          const u32 stop = in.u16le();
          const bool whole = stop >= length;
          // Cut short, the block keeps the zeros past what arrived.
          std::vector<u8> held(reply);
          if (!whole) std::fill(held.begin() + std::max<u32>(stop, 28), held.end(), 0);
          if (flags & 1) {
            MD5_CTX ctx;
            MD5Init(&ctx);
            MD5Update(&ctx, held.data(), length);
            MD5Final(reply.data() + 12, &ctx);
          }
          {
            std::lock_guard lk(mu);
            stream.bytes.assign(reply.begin(), reply.begin() + std::min(stop, length));
            stream.reset = !whole;
          }
          int asked = 0;
          switch (selector) {
            case 0: asked = ntTcpDLLRequestLobbyLogin(o); break;
            case 1: asked = ntTcpDLLRequestGetChr(o); break;
            case 2: asked = ntTcpDLLRequestSelectChr(o, flags >> 4); break;
            case 3: asked = ntTcpDLLRequestQueryWorldList(o); break;
            case 4: asked = ntTcpDLLRequestCreateChr(o, flags >> 4); break;
            case 5: asked = ntTcpDLLRequestDeleteChr(o, flags >> 4); break;
            case 6: asked = ntTcpDLLRequestRenameChr(o, flags >> 4); break;
            default: asked = ntTcpDLLRequestMoveGMChr(o, flags >> 4); break;
          }
          if (!asked) continue;
          const int outcome = finish(o);
          if (outcome == 0 && !whole) fuzz::fail("a reply cut short after %u of its %u bytes was taken", stop, length);
          std::lock_guard lk(mu);
          stream.bytes.clear();
          stream.reset = false;
        }
        ntTcpDLLRequestDeleteObject(o);
        int stts = 0;
        ntTcpDLLStatus(o, &stts);
        kvUnInitOblcon();
      },
      true, 20000, [&] { return script.start(); });
  return 0;
}
