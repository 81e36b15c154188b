// The zone's background music: the slot the own character's state and the game hour choose,
// the tune's start (fades, replay point) only when it is not the one playing, and the two music
// packets.
#include <gtest/gtest.h>

#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_music.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_state.h"
#include "main/core/task.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/sound/sound.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"

namespace atel_music_test {

constexpr u16 kOwn = 0x400;
constexpr u32 kGameHour = 144;  // seconds of game time

// The own character's buffer at kOwn in `status` at game hour `hour`, the party of `members`,
// the slots' tunes 100 + slot; the music server's last request forgotten.
struct World {
  World() {
    own = new VmAtelBuff;
    ActerBuffPtr[kOwn] = own;
    LoginActIndex = kOwn;
    IsMyroom = 0;
    for (int i = 0; i < kMusicBuffNum; ++i) MusicBuff[i] = static_cast<u16>(100 + i);
    CurrentMusicNum = kMusicNone;
    MusicBuffOldPos = 0;
    QeMusicServer::SysReset();
  }
  ~World() {
    ActerBuffPtr[kOwn] = nullptr;
    LoginActIndex = 0;
    delete own;
    gcZoneSendQueClose();
    delete QeMusicLoadTask::task;
    QeMusicServer::SysReset();
    TimeSys = clock;
    gtime = offset;
  }
  void at(GAME_STATUS status, u32 hour, int members) {
    own->game_status = status;
    ntGameTimeSet(hour * kGameHour + 7);
    // No zone record: the walk gives nobody. Else the player and members - 1 others.
    gcZoneSendQueClose();
    if (members == 0) return;
    gcZoneSendQueOpen(4);
    pGlobalNowZone->UniqueNo = 0x100;
    pGlobalNowZone->ActIndex = kOwn;
    std::vector<group_fixture::Member> party;
    for (int i = 1; i < members; ++i) party.push_back({0x100u + static_cast<u32>(i), static_cast<u16>(kOwn + i)});
    EXPECT_TRUE(group_fixture::Set(party));
  }
  // The tune the last NormalMusicPlay started, or -1 when it started none.
  int played() {
    QeMusicLoadTask* t = QeMusicLoadTask::task;
    if (!t) return -1;
    const int n = t->num;
    fadeIn = t->fade_in_time;
    fadeOut = t->fade_out_time;
    replay = t->memory_replay_point;
    delete t;
    QeMusicLoadTask::task = nullptr;
    return n;
  }
  VmAtelBuff* own = nullptr;
  int fadeIn = -1, fadeOut = -1, replay = -1;
  // The network clock and the game time as the case found them (`at` sets the hour).
  NT_TIME_SYS clock = TimeSys;
  s32 offset = gtime;
};

TEST(ZoneMusic, TheSlotFollowsTheStateAndTheHour) {
  restest::run([] {
    QeTask::SysInit();
    World w;
    struct Case {
      bool room;
      GAME_STATUS status;
      u32 hour;
      int members;
      u16 ride;  // slot 4's tune
      int slot;
      bool replay;
    };
    const Case cases[] = {
        {true, G_BTL_IDLE, 12, 1, 104, 6, false},   {false, G_NOR_DEAD, 12, 1, 104, 5, false},
        {false, G_BTL_DEAD, 3, 2, 104, 5, false},   {false, G_NOR_PLOOVER, 12, 1, 104, 4, false},
        {false, G_NOR_PLOOVER, 12, 1, 0, 0, false}, {false, G_BTL_IDLE, 12, 1, 104, 2, true},
        {false, G_BTL_IDLE, 22, 2, 104, 3, true},   {false, G_BTL_IDLE, 12, 0, 104, 3, true},
        {false, G_NOR_IDLE, 5, 1, 104, 1, false},   {false, G_NOR_IDLE, 6, 1, 104, 0, false},
        {false, G_NOR_IDLE, 18, 1, 104, 0, false},  {false, G_NOR_IDLE, 19, 1, 104, 1, false},
        {false, G_NOR_EVT, 0, 1, 104, 1, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.status << " hour " << c.hour << " members " << c.members);
      IsMyroom = c.room ? 1 : 0;
      MusicBuff[kMusicSlotRide] = c.ride;
      w.at(c.status, c.hour, c.members);
      bool replay = false;
      EXPECT_EQ(AtelMusicSlot(&replay), c.slot);
      EXPECT_EQ(replay, c.replay);
    }
  });
}

TEST(ZoneMusic, ATuneStartsOnlyWhenItIsNotPlayingAndFadesInAfterBattle) {
  restest::run([] {
    QeTask::SysInit();
    World w;
    w.at(G_BTL_IDLE, 12, 1);
    NormalMusicPlay();
    EXPECT_EQ(w.played(), 102);
    EXPECT_EQ(w.fadeIn, 0);
    EXPECT_EQ(w.fadeOut, 60);
    EXPECT_EQ(w.replay, 1);
    EXPECT_EQ(CurrentMusicNum, 102);
    EXPECT_EQ(MusicBuffOldPos, kMusicSlotBattle);
    // The same tune again: nothing starts.
    NormalMusicPlay();
    EXPECT_EQ(w.played(), -1);
    // Out of battle the day tune fades in.
    w.at(G_NOR_IDLE, 12, 1);
    NormalMusicPlay();
    EXPECT_EQ(w.played(), 100);
    EXPECT_EQ(w.fadeIn, 60);
    EXPECT_EQ(w.replay, 0);
    // From the day tune to the night one: no fade-in.
    w.at(G_NOR_IDLE, 20, 1);
    NormalMusicPlay();
    EXPECT_EQ(w.played(), 101);
    EXPECT_EQ(w.fadeIn, 0);
  });
}

TEST(ZoneMusic, TheMusicPacketTakesTheLowThreeBitsOfItsSlotAndRestartsTheChoice) {
  restest::run([] {
    QeTask::SysInit();
    World w;
    w.at(G_NOR_IDLE, 12, 1);  // slot 0
    NormalMusicPlay();
    ASSERT_EQ(w.played(), 100);
    std::vector<u8> rec(GP_GAME::kSizeMax, 0);
    auto music = [&](u16 slot, u16 num) {
      console::le::store16(rec.data() + music_rec::kSlot, slot);
      console::le::store16(rec.data() + music_rec::kMusicNum, num);
      EXPECT_EQ(RecvMusic(nullptr, nullptr, GP_GAME::at(rec.data())), 1);
    };
    // Slot 9 is slot 1; it is not the one chosen, so nothing new plays, but the choice starts
    // again: the playing tune is asked for once more.
    music(9, 77);
    EXPECT_EQ(MusicBuff[1], 77);
    EXPECT_EQ(CurrentMusicNum, kMusicNone);
    QeMusicServer::last_request = 0;
    NormalMusicPlay();
    EXPECT_EQ(w.played(), 100);
    // The chosen slot's tune unchanged: it starts again all the same.
    music(0, 100);
    QeMusicServer::last_request = 0;
    NormalMusicPlay();
    EXPECT_EQ(w.played(), 100);
    // The new tune of slot 1 plays when slot 1 is chosen.
    w.at(G_NOR_IDLE, 2, 1);
    NormalMusicPlay();
    EXPECT_EQ(w.played(), 77);
  });
}

}  // namespace atel_music_test
