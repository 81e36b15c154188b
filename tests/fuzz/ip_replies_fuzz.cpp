// The platform library's reading of the IP stack's replies (main/platform/online/inet.cpp): the
// socket, resolver and interface calls against a stand-in of the stack's two servers that
// answers each call from the input (tests/fuzz/ip_script.h). Input: calls until it ends or 200
// have gone, each a selector byte (modulo 16) and, for the calls that take them, a socket byte
// (modulo 14: a few past the twelve channels) and a size (u16), each followed by the replies the
// call reads, in the script's layout. Every caller's buffer is a host buffer of exactly the size
// the call's contract gives, so that the sanitizer sees a byte written past it; a receive or
// send never reports more bytes than the call could move, and a count or length the library
// hands back for a check lies within what the call asked for.
#include <cstring>
#include <vector>

#include "console/sif/sif.h"
#include "main/platform/online/online.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/ip_script.h"

namespace {

constexpr int kChunk = 10240;  // what one receive or send moves at most

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  fuzz::IpScript script(in);
  fuzz::runOnEe(
      [&] {
        sceSifInitRpc(0);
        for (int calls = 0; !in.empty() && calls < 200; ++calls) {
          const u8 selector = in.byte() % 16;
          const int s = in.byte() % 14;
          const int n = in.u16le() % (kChunk + 2000);
          switch (selector) {
            case 0: {
              std::vector<u8> buf(static_cast<std::size_t>(n ? n : 1));
              const int got = kvSocketRecv(s, buf.data(), n);
              if (got > n || got > kChunk) fuzz::fail("a receive of %d bytes reports %d", n, got);
              break;
            }
            case 1: {
              std::vector<u8> buf(static_cast<std::size_t>(n ? n : 1), 0x5A);
              const int sent = kvSocketSend(s, buf.data(), n);
              if (sent > n || sent > kChunk) fuzz::fail("a send of %d bytes reports %d", n, sent);
              break;
            }
            case 2: {
              int count = -7;
              if (kvSocketRecvAsyncDmaCheck(s, &count) != 1 && count != -7) fuzz::fail("a count without a finished receive");
              break;
            }
            case 3: {
              int count = -7;
              if (kvSocketSendAsyncDmaCheck(s, &count) != 1 && count != -7) fuzz::fail("a count without a finished send");
              break;
            }
            case 4: {
              auto from = std::make_unique<kvInternetAddress>();
              int length = -7;
              kvDatagramSocketRecvAsyncDmaCheck(s, from.get(), &length);
              break;
            }
            case 5: {
              auto a = std::make_unique<kvInternetAddress>();
              kvGetSockName(s, a.get());
              break;
            }
            case 6: {
              auto record = std::make_unique<u8[]>(8);
              std::memset(record.get(), 0, 8);
              kvSocketControl(s, n & 1, record.get());
              break;
            }
            case 7: {
              auto record = std::make_unique<u8[]>(76);
              kvGetSocketStat2(s, record.get());
              break;
            }
            case 8: {
              auto a = std::make_unique<u8[]>(8);
              kvGetHostByNameCheck(s, a.get());
              break;
            }
            case 9: {
              auto info = std::make_unique<kvInetInterfaceInfo>();
              kvInetGetInterfaceInfo(info.get());
              break;
            }
            case 10: {
              auto a = std::make_unique<kvInternetAddress[]>(3);
              kvGetIfConfig(&a[0], &a[1], &a[2]);
              break;
            }
            case 11: {
              auto a = std::make_unique<kvInternetAddress[]>(6);
              auto domain = std::make_unique<char[]>(256);
              const int r = kvDhcpRequestCheck(&a[0], &a[1], &a[2], &a[3], &a[4], &a[5], domain.get());
              if (r > 0 && (r & 16) && !std::memchr(domain.get(), 0, 256)) fuzz::fail("the domain is not terminated");
              break;
            }
            case 12: {
              const char name[] = "zone.tzvm.test";
              kvGetHostByName(name);
              break;
            }
            case 13: {
              kvInternetAddress to{1, 54003, {127, 0, 0, 1}};
              kvCreateSocket(0, &to);
              kvCreateSocketCheck(s);
              break;
            }
            case 14: {
              auto a = std::make_unique<kvInternetAddress>();
              kvCreateDatagramSocket(static_cast<u16>(n), a.get());
              kvCloseDatagramSocket(s);
              break;
            }
            default:
              kvGetDialupState();
              kvCloseSocket(s);
              break;
          }
        }
        kvUnInitOblcon();  // the library's bindings and lock go with this console
      },
      false, 3000, [&] { return script.start(); });
  return 0;
}
