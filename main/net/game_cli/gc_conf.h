// The configuration module: the player's settings block as the zone server keeps it, and the
// configuration request (source "gcconf"). Its state is GC_ZONE::ConfSys, filled by the log-in
// record and replaced whole by every configuration packet (server command 180, table 2); the
// client never changes it by itself. Records: docs/zone-protocol.md ("Player configuration").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// The player's configuration: 12 bytes that travel unchanged inside the log-in record and the
// configuration packets, kept as those bytes (bits counted from the least significant bit):
//   byte 0: 0 InviteFlg, 1 AwayFlg, 2 AnonymityFlg, 3-4 Language, 5-7 GmLevel;
//   byte 1: 0 InvisFlg, 1 InvulFlg, 2 IgnoreFlg, 3-4 SysMesFilterLevel, 5 GmNoPrintFlg,
//           6 AutoTargetOffFlg, 7 AutoPartyFlg;
//   byte 2 JailNo, byte 3 DammyByte2, bytes 4-7 MassageFilter, 8-11 MassageFilter2 (u32 LE).
class SAVE_CONF {
 public:
  static constexpr unsigned kSize = 12;

#define GC_CONF_BITS(name, byte, first, count)                                                 \
  std::uint8_t name() const { return static_cast<std::uint8_t>((b_[byte] >> (first)) & ((1u << (count)) - 1u)); } \
  void Set##name(unsigned v) {                                                                 \
    const unsigned mask = ((1u << (count)) - 1u) << (first);                                   \
    b_[byte] = static_cast<std::uint8_t>((b_[byte] & ~mask) | ((v << (first)) & mask));        \
  }
  GC_CONF_BITS(InviteFlg, 0, 0, 1)
  GC_CONF_BITS(AwayFlg, 0, 1, 1)
  GC_CONF_BITS(AnonymityFlg, 0, 2, 1)
  GC_CONF_BITS(Language, 0, 3, 2)  // party language, 0-3
  GC_CONF_BITS(GmLevel, 0, 5, 3)   // 0 an ordinary player
  GC_CONF_BITS(InvisFlg, 1, 0, 1)
  GC_CONF_BITS(InvulFlg, 1, 1, 1)
  GC_CONF_BITS(IgnoreFlg, 1, 2, 1)
  GC_CONF_BITS(SysMesFilterLevel, 1, 3, 2)  // system messages below this level are dropped
  GC_CONF_BITS(GmNoPrintFlg, 1, 5, 1)
  GC_CONF_BITS(AutoTargetOffFlg, 1, 6, 1)
  GC_CONF_BITS(AutoPartyFlg, 1, 7, 1)
  GC_CONF_BITS(JailNo, 2, 0, 8)
  GC_CONF_BITS(DammyByte2, 3, 0, 8)
#undef GC_CONF_BITS
  // Masks of filtered message kinds: a set bit hides its messages.
  std::uint32_t MassageFilter() const { return le::load32(b_ + 4); }
  void SetMassageFilter(std::uint32_t v) { le::store32(b_ + 4, v); }
  std::uint32_t MassageFilter2() const { return le::load32(b_ + 8); }
  void SetMassageFilter2(std::uint32_t v) { le::store32(b_ + 8, v); }

  // The 12 bytes as they travel.
  unsigned char* bytes() { return b_; }
  const unsigned char* bytes() const { return b_; }

 private:
  unsigned char b_[kSize] = {};
};
static_assert(sizeof(SAVE_CONF) == 12);

struct GC_CONF_SYS {
  SAVE_CONF ConfData;
};

// The flags the one-at-a-time operations name.
enum GC_CONF_KIND : int {
  GC_CONF_KIND_ANONYMITY = 0,
  GC_CONF_KIND_AWAY = 1,
  GC_CONF_KIND_INVITE = 2,
  GC_CONF_KIND_LANGUAGE = 3,
  GC_CONF_KIND_INVIS = 4,
  GC_CONF_KIND_AUTOTARGET = 5,
  GC_CONF_KIND_AUTOPARTY = 6,
  GC_CONF_KIND_END = 7,
};

char gcConfInit();
char gcConfProc();
char gcConfEnd();

// Asks the server to switch the flag of kind (ANONYMITY, AWAY, INVITE, AUTOTARGET, AUTOPARTY)
// to the opposite of the block's value: gcConfSet2's result; 0 (reported) for other kinds.
char gcConfSet(int kind);
// Asks the server to switch the flag of kind on (value non-zero) or off; LANGUAGE marks the
// language field with 1. 1 when queued; 0 for INVIS, END and above, without a zone connection
// or a free slot (reported). The block itself stays as it is until the server answers.
char gcConfSet2(int kind, u8 value);
// Sends the whole block as it stands (callers edit it through gcConfGet first): 1, or 0.
char gcConfSend();
// Sets *out to the live block and returns 1; 0 (reported, out untouched) without a zone
// connection.
char gcConfGet(SAVE_CONF** out);
// The field of kind: 0 or 1, 0-3 for LANGUAGE; 0 for INVIS, unknown kinds and without a zone
// connection.
int gcConfGet2(int kind);
// The player's GM level (0-7); 0 whenever the game is not in play on the network.
int gcConfGmLevelGet();
// InvisFlg (0 or 1) and SysMesFilterLevel (0-3); 0 without a zone connection (reported).
int gcConfInvisGet();
int gcConfSysMesFilterLevelGet();

// Table-2 handler of the server's configuration (180): its block replaces the kept one.
char RecvConf(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
