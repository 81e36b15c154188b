// The character packets: the server's reports of players and of its own characters (monsters,
// non-player characters, doors, lifts, ships) and of their removal. The handlers find or make
// the buffer at the record's actor index, recycle buffers whose index or unique number moved,
// refuse partial updates for characters without a full report, and copy the parts the record's
// update flags announce. They never make actors; the per-frame step and the display list do.
// Layouts and rules: docs/zone-session.md ("Character records").
#pragma once

#include <cstdint>

#include "console/bytes/bytes.h"
#include "console/ee/ee.h"

struct GC_ZONE;
class VmAtelBuff;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// The 44-byte position header that begins every character record (at offset 4 of the
// sub-packet), read field by field from its little-endian words.
class GP_SERV_POS_HEAD {
 public:
  static constexpr unsigned kSize = 44;
  explicit GP_SERV_POS_HEAD(const std::uint8_t* p) : p_(p) {}

  u32 UniqueNo() const { return le::load32(p_); }
  u16 ActIndex() const { return le::load16(p_ + 4); }
  u8 SendFlg() const { return p_[6]; }
  u8 dir() const { return p_[7]; }
  float x() const { return le::loadF32(p_ + 8); }
  float y() const { return le::loadF32(p_ + 12); }
  float z() const { return le::loadF32(p_ + 16); }
  u32 MovTime() const { return bits(20, 0, 13); }
  u32 RunMode() const { return bits(20, 13, 1); }
  u32 TargetMode() const { return bits(20, 14, 1); }
  u32 GroundFlag() const { return bits(20, 15, 1); }
  u32 KingFlag() const { return bits(20, 16, 1); }
  u32 facetarget() const { return bits(20, 17, 15); }
  u8 Speed() const { return p_[24]; }
  u8 SpeedBase() const { return p_[25]; }
  u8 HpMax() const { return p_[26]; }
  u8 server_status() const { return p_[27]; }
  // The status word at 28: bit `at`, `width` bits wide.
  u32 Flags28(int at, int width) const { return bits(28, at, width); }
  u32 Flags32(int at, int width) const { return bits(32, at, width); }
  u32 Flags36(int at, int width) const { return bits(36, at, width); }
  u32 BtTargetID() const { return le::load32(p_ + 40); }

 private:
  u32 bits(int off, int at, int width) const {
    const u32 w = le::load32(p_ + off) >> at;
    return width >= 32 ? w : w & ((1u << width) - 1u);
  }
  const std::uint8_t* p_;
};

// Sub-packet sizes (header included) of the record layouts the handlers read.
inline constexpr unsigned kCharPcSize = 76;    // then the name
inline constexpr unsigned kCharNpcSize = 56;   // sub-kind 0, then the name
inline constexpr unsigned kCharNpc2Size = 68;  // sub-kind 1
inline constexpr unsigned kCharDoorSize = 64;  // sub-kinds 2 to 4
// Where the names begin (the fixed sizes count their first four bytes).
inline constexpr unsigned kCharPcNameAt = 72;
inline constexpr unsigned kCharNpcNameAt = 52;

// Update flags of SendFlg.
inline constexpr u8 kCharSendPos = 0x01;
inline constexpr u8 kCharSendTarget = 0x02;
inline constexpr u8 kCharSendStatus = 0x04;
inline constexpr u8 kCharSendName = 0x08;
inline constexpr u8 kCharSendModel = 0x10;
inline constexpr u8 kCharSendRemove = 0x20;

// Records dropped since the program started: an actor index of 1792 or more, a record shorter
// than its layout, or no heap block for a new buffer.
u32 AtelCharDropCount();

// Applies a 9-entry model table to the buffer at `index` (nothing when there is none): race =
// the high byte of GrapTbl[0]; Equip[0] its low byte, Equip[k] = GrapTbl[k] for k = 1 to 8;
// bit k of EquipBit is set when element k changed.
void SetPctypeEquip(u16 index, const u16* GrapTbl);

// Empties a buffer: its event ends, its actors go, and it is reset; the block stays.
void AtelBuffEmpty(VmAtelBuff* b);

// Handler table 1 (registered by the zone set-up). 0 when the record was dropped or a partial
// update refused (the character's data is then asked for at once), else 1.
char RecvCharPc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCharNpc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// Accepts the record and does nothing (the removal comes with the character records).
char RecvCharDel(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
