// Decoded zone datagrams as the zone connection walks them: a mode byte (bit 0: the log-in
// is still pending, step 1; bit 1: table 1 held back as after a return from the platform),
// the last counter taken (u16), then the datagram (its head, then sub-packets), at most 4,096
// bytes, in a buffer of exactly its length. The connection's own handlers (log-in, log-out,
// zone entry, packet control, message, the character checks) and the zone session's character
// records take what the walk hands them. Every sub-packet handed over lies inside the datagram
// after its head, is as long as its command's record at least and at most 260 bytes, and comes
// from a known command; the walk answers 0, 1 or -1, and drops a datagram shorter than its
// head.
#include <cstring>
#include <memory>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_char.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "tests/fuzz/fuzz.h"

namespace {

const u8* g_begin = nullptr;
std::size_t g_len = 0;
GC_ZONE_RECV_FUNC g_real[2][GP_SERV_COMMAND_END] = {};

// Checks what the walk hands over, then lets the real handler of table `T` take it.
template <int T>
char checked(GC_ZONE* z, GP_GAME_PACKET_HEAD* head, GP_GAME* g) {
  const u8* p = g->bytes();
  if (reinterpret_cast<const u8*>(head) != g_begin) fuzz::fail("the head is not the datagram's");
  if (p < g_begin + GP_GAME_PACKET_HEAD::kSize || p + GP_GAME::kHeadSize > g_begin + g_len)
    fuzz::fail("a sub-packet outside the datagram");
  if (g->Size() > GP_GAME::kSizeMax || p + g->Size() > g_begin + g_len) fuzz::fail("a sub-packet past the datagram");
  if (g->ID() >= GP_SERV_COMMAND_END) fuzz::fail("command %u handed over", g->ID());
  if (g->Size() < gpServCommandMinSize(g->ID())) fuzz::fail("command %u of %u bytes handed over", g->ID(), g->Size());
  GC_ZONE_RECV_FUNC f = g_real[T][g->ID()];
  if (!f) fuzz::fail("command %u reached table %d without a handler", g->ID(), T + 1);
  const char r = f(z, head, g);
  if (r != 0 && r != 1) fuzz::fail("command %u answered %d", g->ID(), r);
  return r;
}

void install(int table, unsigned command, GC_ZONE_RECV_FUNC f) {
  g_real[table][command] = f;
  if (table == 0) gcZoneRecvCallBack(command, checked<0>);
  else gcZoneRecvCallBack2(command, checked<1>);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte();
  const u16 youCnt = in.u16le();
  const auto body = in.bytes(4096);
  fuzz::runOnEe([&] {
    gcZoneSendQueOpen(8);
    GC_ZONE* z = pGlobalNowZone;
    if (!z) fuzz::fail("no zone record");
    static NT_UDP socket{};  // never used to send: the walk only asks whether it is open
    z->pUdp = &socket;
    z->step = mode & 1 ? 1 : 2;
    z->YouCnt = youCnt;
    if (mode & 2) z->Flg |= GC_ZONE_FLG_1;
    install(1, GP_SERV_COMMAND_LOGIN, RecvLogIn);
    install(1, GP_SERV_COMMAND_LOGOUT, RecvLogOut);
    install(1, GP_SERV_COMMAND_ENTERZONE, RecvEnterZone);
    install(1, GP_SERV_COMMAND_PACKETCONTROL, RecvPacketControl);
    install(1, GP_SERV_COMMAND_MESSAGE, RecvMessage);
    install(1, GP_SERV_COMMAND_CHAR_PC, RecvDebugPc);
    install(1, GP_SERV_COMMAND_CHAR_NPC, RecvDebugNpc);
    install(0, GP_SERV_COMMAND_CHAR_PC, RecvCharPc);
    install(0, GP_SERV_COMMAND_CHAR_NPC, RecvCharNpc);
    install(0, GP_SERV_COMMAND_CHAR_DEL, RecvCharDel);

    const std::size_t len = body.size();
    auto buf = std::make_unique<u8[]>(len ? len : 1);
    if (len) std::memcpy(buf.get(), body.data(), len);
    g_begin = buf.get();
    g_len = len;
    const int r = gcZoneRecvWalk(z, buf.get(), static_cast<u32>(len));
    if (r < -1 || r > 1) fuzz::fail("walk answered %d", r);
    if (len < GP_GAME_PACKET_HEAD::kSize && r != 0) fuzz::fail("a datagram of %zu bytes was walked", len);

    z->pUdp = nullptr;
    gcZoneSendQueClose();
    for (VmAtelBuff*& b : ActerBuffPtr) {
      delete b;
      b = nullptr;
    }
    RecvKingCounter = 0;
    std::memset(g_real, 0, sizeof g_real);
  });
  return 0;
}
