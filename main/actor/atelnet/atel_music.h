// The zone's background music: the tune of one of eight slots, chosen every frame by the own
// character's state and the time of day, and the two music packets. The slots (MusicBuff),
// the slot last started (MusicBuffOldPos) and its tune (CurrentMusicNum) are the event
// scripts' too (main/actor/event/event_state.h). docs/zone-session.md.
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Slots of MusicBuff and the tunes the session puts in some of them.
inline constexpr int kMusicSlotDay = 0, kMusicSlotNight = 1, kMusicSlotBattle = 2, kMusicSlotBattleParty = 3,
                     kMusicSlotRide = 4, kMusicSlotDead = 5, kMusicSlotMyroom = 6;
inline constexpr u16 kMusicDead = 111, kMusicMyroom = 126;
inline constexpr u16 kMusicNone = 0xFFFF;  // CurrentMusicNum: choose again

// GP_SERV_MUSIC (command 95, 8 bytes) and GP_SERV_MUSICVOLUME (96, 8 bytes).
namespace music_rec {
inline constexpr u32 kSlot = 4;      // u16, the low 3 bits
inline constexpr u32 kMusicNum = 6;  // u16
inline constexpr u32 kSize = 8;
}  // namespace music_rec
namespace music_volume_rec {
inline constexpr u32 kTime = 4;    // u16, the time the volume takes to move
inline constexpr u32 kVolume = 6;  // u16
inline constexpr u32 kSize = 8;
}  // namespace music_volume_rec

// The slot for this frame (the private room 6; dead 5; riding 4 when it has a tune; battle 2
// alone, 3 in a party; night (before 6, from 19) 1; else 0), and whether its tune keeps a
// replay point; its tune starts when it is not the one playing.
void NormalMusicPlay();
// The slot NormalMusicPlay chooses now.
int AtelMusicSlot(bool* replayPoint = nullptr);
// Handler table 1, command 95: the tune goes into slot Slot & 7 and is started again by the
// next choice even when it is the one playing. Returns 1.
char RecvMusic(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// Command 96: the music's volume moves to `volume` over `time`. Returns 1.
char RecvMusicVolume(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
