// Lobby replies as the TCP record client hands them: a flag byte (bit 0: seal the record, i.e.
// write the identifier its size word calls for, so the check passes and the analysis sees what
// a server could really send), then the record, at most 4,096 bytes. The record lies in a
// buffer of its size word's bytes (at least 28, at most 4,096; bytes past the input are 0xA5),
// so a read past the packet is caught. LobbyPktCommandGet and ntLoginAnalyzePacket run on it
// into a work record of pattern bytes: neither changes the packet, a packet that fails the
// check gives command 0, a reply not taken changes nothing, a taken one keeps its counts
// within the tables, leaves the entries past them alone and steps the key as its command says
// (main/net/lobby_clt/nttcpmakepacket.cpp).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/md5.h"
#include "main/net/lobby_clt/nttcpmakepacket.h"
#include "tests/fuzz/fuzz.h"

namespace le = console::le;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool seal = data[0] & 1;
  const std::uint8_t* rec = data + 1;
  const std::size_t given = std::min<std::size_t>(size - 1, 4096);

  std::uint8_t head[4] = {0xA5, 0xA5, 0xA5, 0xA5};  // as the buffer's padding
  std::memcpy(head, rec, std::min<std::size_t>(given, 4));
  const u32 sizeWord = le::load32(head);
  const std::size_t len = std::clamp<std::size_t>(sizeWord, 28, 4096);
  auto buf = std::make_unique<std::uint8_t[]>(len);
  std::memset(buf.get(), 0xA5, len);
  std::memcpy(buf.get(), rec, std::min(given, len));
  const bool inRange = sizeWord >= LPKT_SIZE_MIN && sizeWord <= LPKT_SIZE_MAX;
  if (seal && inRange) {
    std::memset(buf.get() + 12, 0, 16);
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5Update(&ctx, buf.get(), sizeWord);
    MD5Final(buf.get() + 12, &ctx);
  }
  const std::vector<std::uint8_t> packet(buf.get(), buf.get() + len);
  auto* pkt = reinterpret_cast<lpkt_header*>(buf.get());
  const u32 command = le::load32(buf.get() + 8) & ~LPKT_CMD_FLAG;

  const unsigned int c = LobbyPktCommandGet(pkt);
  if (!std::equal(packet.begin(), packet.end(), buf.get())) fuzz::fail("the check changed the packet");
  if (!inRange && c != 0) fuzz::fail("command %u of a packet of %u bytes", c, sizeWord);
  if (seal && inRange && c != command) fuzz::fail("a sealed packet gave %u, not %u", c, command);

  auto w = std::make_unique<lpkt_work>();
  std::memset(w.get(), 0x5C, sizeof *w);
  const auto before = std::make_unique<lpkt_work>(*w);
  const int r = ntLoginAnalyzePacket(w.get(), pkt);
  if (!std::equal(packet.begin(), packet.end(), buf.get())) fuzz::fail("the analysis changed the packet");
  if (r != 0 && r != 1) fuzz::fail("analysis result %d", r);
  if (r == 0) {
    if (std::memcmp(w.get(), before.get(), sizeof *w) != 0) fuzz::fail("a reply not taken changed the work record");
    return 0;
  }
  if (!inRange) fuzz::fail("a packet of %u bytes was taken", sizeWord);
  const u32 key = before->md5key;
  switch (command) {
    case LPKT_CMD_KEY:
      if (w->md5key != le::load32(buf.get() + 28) + 1) fuzz::fail("reply 5 left key %u", w->md5key);
      break;
    case LPKT_CMD_CHR_INFO2:
      if (w->characters > LPKT_CHR_MAX) fuzz::fail("%u characters", w->characters);
      if (32 + 140 * w->characters > sizeWord) fuzz::fail("%u characters from %u bytes", w->characters, sizeWord);
      if (std::memcmp(&w->character_info[w->characters], &before->character_info[w->characters],
                      sizeof(lpkt_chr_info_sub2) * (LPKT_CHR_MAX - w->characters)) != 0)
        fuzz::fail("an entry past the count changed");
      if (w->md5key != key + 1) fuzz::fail("reply 32 left key %u", w->md5key);
      break;
    case LPKT_CMD_WORLD_LIST:
      if (w->sumofworld > LPKT_WORLD_MAX) fuzz::fail("%u worlds", w->sumofworld);
      if (32 + 20 * w->sumofworld > sizeWord) fuzz::fail("%u worlds from %u bytes", w->sumofworld, sizeWord);
      if (std::memcmp(&w->world_name[w->sumofworld], &before->world_name[w->sumofworld],
                      sizeof(lpkt_world_name) * (LPKT_WORLD_MAX - w->sumofworld)) != 0)
        fuzz::fail("a world past the count changed");
      if (w->md5key != key + 1) fuzz::fail("reply 35 left key %u", w->md5key);
      break;
    case LPKT_CMD_NEXT_LOGIN:
      if (sizeWord < 72) fuzz::fail("reply 11 of %u bytes taken", sizeWord);
      [[fallthrough]];
    case LPKT_CMD_ACK:
      if (w->md5key != key + 1) fuzz::fail("reply %u left key %u", command, w->md5key);
      break;
    default:
      if (std::memcmp(w.get(), before.get(), sizeof *w) != 0) fuzz::fail("command %u changed the work record", command);
      break;
  }
  return 0;
}
