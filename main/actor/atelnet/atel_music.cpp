/*
 * Chooses a music slot from the own character's state and the game hour, then starts that slot's
 * tune if its number differs from CurrentMusicNum. RecvMusic only edits the table and resets
 * CurrentMusicNum, so its change is heard at the next NormalMusicPlay call. RecvMusicVolume acts
 * on the sound server at once.
 */
#include "main/actor/atelnet/atel_music.h"

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/sound/sound.h"

namespace {

constexpr int kMusicVolume = 127;
constexpr int kMusicFade = 60;
constexpr u32 kNightEnd = 6, kNightStart = 19;

// The number of members the party walk yields (the player alone is one).
int partyMembers() {
  int n = 0;
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupParty); m; m = gcGroupLookNext()) ++n;
  return n;
}

}  // namespace

int AtelMusicSlot(bool* replayPoint) {
  if (replayPoint) *replayPoint = false;
  if (IsMyroom) return kMusicSlotMyroom;
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  const GAME_STATUS s = own ? own->game_status : G_NOR_IDLE;
  if (s == G_BTL_DEAD || s == G_NOR_DEAD) return kMusicSlotDead;
  // With no riding tune set, a rider falls through to the day or night slot.
  if (s == G_NOR_PLOOVER && MusicBuff[kMusicSlotRide] != 0) return kMusicSlotRide;
  if (s == G_BTL_IDLE) {
    if (replayPoint) *replayPoint = true;
    return partyMembers() == 1 ? kMusicSlotBattle : kMusicSlotBattleParty;
  }
  const u32 hour = ntGameHourGet(ntGameTimeGet());
  // Night spans midnight, hence the "or": hours 19 and 5 give night, 6 and 18 day.
  return hour < kNightEnd || hour >= kNightStart ? kMusicSlotNight : kMusicSlotDay;
}

void NormalMusicPlay() {
  bool replay = false;
  const int slot = AtelMusicSlot(&replay);
  const u16 num = MusicBuff[slot];
  // Tunes are compared, not slots: moving between slots that share a tune neither restarts it nor
  // updates MusicBuffOldPos.
  if (num == CurrentMusicNum) return;
  // Coming out of the battle music the next tune fades in.
  const int fadeIn = MusicBuffOldPos == kMusicSlotBattle || MusicBuffOldPos == kMusicSlotBattleParty ? kMusicFade : 0;
  QeMusicServer::Play(num, kMusicVolume, fadeIn, kMusicFade, replay ? 1 : 0);
  MusicBuffOldPos = static_cast<u16>(slot);
  CurrentMusicNum = num;
}

char RecvMusic(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* r = pRecv->bytes();
  // The mask keeps the index within the eight slots: 9 lands in slot 1.
  MusicBuff[console::le::load16(r + music_rec::kSlot) & 7] = console::le::load16(r + music_rec::kMusicNum);
  // Done whichever slot was written, so even a packet for an unchosen slot restarts the current
  // tune.
  CurrentMusicNum = kMusicNone;
  return 1;
}

char RecvMusicVolume(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* r = pRecv->bytes();
  QeMusicServer::Volume(console::le::load16(r + music_volume_rec::kVolume), console::le::load16(r + music_volume_rec::kTime));
  return 1;
}
