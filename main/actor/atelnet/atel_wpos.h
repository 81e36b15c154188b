// Server positions and warps: the server puts a character somewhere at once (a warp, a turn, a
// re-appearance, a move into the sub-map) or starts the fades around a change of place, with one
// record (commands 91 and 101, handled alike). docs/zone-session.md ("Server positions").
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// GP_SERV_WPOS (24 bytes, offsets from the record start).
namespace wpos_rec {
inline constexpr u32 kX = 4;          // f32 x, y (height), z
inline constexpr u32 kY = 8;
inline constexpr u32 kZ = 12;
inline constexpr u32 kUniqueNo = 16;  // u32 the character's unique number
inline constexpr u32 kActIndex = 20;  // u16 its actor index
inline constexpr u32 kMode = 22;      // u8 what to do
inline constexpr u32 kDir = 23;       // s8 the facing in the protocol's 256 steps a turn
inline constexpr u32 kSize = 24;
}  // namespace wpos_rec

// Handler table 1 (registered by the zone set-up): 1 when taken, 0 when dropped (an index of
// 1792 or more, no buffer there, or one with another unique number).
char RecvWpos(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvWpos2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// Puts the record's character (nothing for unique number 0) at the record's place and facing,
// in its buffer (pos and spos, dir and sdir) and, for a present actor of kinds 0 to 2, in every
// layer of the actor, then runs the actor's ground check.
void SetWarp(GP_GAME* pkt);
