// The character buffer: what Reset puts back and what it keeps, the private room's door, the
// name copy and look-ups, the table's accessor, and the session queries over the own buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/game_cli.h"
#include "tests/main/core/res_fixture.h"

namespace atel_buff_test {

// Four characters packed, the first in the low byte.
u32 id4(const char* s) {
  // Each character goes through u8 first, because a char with its high bit set would otherwise
  // sign-extend into the bytes above it. "idl " (69 64 6C 20 in hex) packs to 0x206C6469. Exactly
  // four bytes are read with no length check, so the trailing space in a three-letter id is
  // required.
  return static_cast<u32>(static_cast<u8>(s[0])) | static_cast<u32>(static_cast<u8>(s[1])) << 8 |
         static_cast<u32>(static_cast<u8>(s[2])) << 16 | static_cast<u32>(static_cast<u8>(s[3])) << 24;
}

// Sets every field and bit the buffer has to a non-reset value.
void scribble(VmAtelBuff& b) {
  // Every component differs, so a check on any index shows whether that component was cleared or
  // kept. The last is 2 because a reset position holds 1 there.
  const float v[4] = {7.0f, 8.0f, 9.0f, 2.0f};
  std::memcpy(b.pos, v, sizeof v);
  std::memcpy(b.dir, v, sizeof v);
  std::memcpy(b.spos, v, sizeof v);
  std::memcpy(b.sdir, v, sizeof v);
  std::memcpy(b.posofs, v, sizeof v);
  std::memcpy(b.dirofs, v, sizeof v);
  b.id = {5, 0x01000005};
  b.SetName("Someone");
  b.Speed = b.SpeedBase = b.MoveSpeed = 9.0f;
  b.KillTime = 33.0f;
  b.EventTurnSpeed = 1.0f;
  b.subkind = 3;
  b.type = 2;
  b.DoorId = 44;
  b.Equip[12] = 99;
  b.lock_status_cnt = 2;
  b.lock_status_timeout = 6;
  b.ItemEffectUniqueNo = 12;
  b.ItemEffectNum = 13;
  b.ItemEffectCount = 14;
  b.ItemEffectType = 15;
  b.event_status = G_CAMP;
  b.game_status = b.server_statsu = G_BTL_IDLE;
  b.FishingCounter = 400;
  b.FishingStartCounter = 180;
  b.EmotionFileNo = 3;
  b.LastAction = 0x74736574;
  b.ActorInfo = 0x7FF;
  b.EventFlag = b.ResFlag = b.KillFlag = b.FreezeFlag = b.CharmFlag = 1;
  // These two reset to 1, so 0 is their non-reset value, the reverse of the flags above.
  b.FoodSoundFlag = b.MouthFlag = 0;
  b.MonStatold = 2;
  b.GmLevel = 5;
  b.FishingMode = 2;
  b.FishingTask = 5;
  b.NowEventTurn = 1;
  b.EventNpcStat = 3;
  b.PutDisplayFlag = 1;
  b.NpcPetFlag = 1;
}

// The scribble must come before Reset. Otherwise a kept field could not be told from one that
// merely held its constructed value.
TEST(AtelBuff, ResetPutsFieldsBackAndKeepsTheOnesItKeeps) {
  restest::run([] {
    auto* b = new VmAtelBuff;
    ASSERT_NE(b, nullptr);
    scribble(*b);
    b->Reset(0);
    // Put back.
    EXPECT_EQ(b->pos[0], 0.0f);
    // The fourth component returns to 1, not 0 like the first.
    EXPECT_EQ(b->pos[3], 1.0f);
    EXPECT_EQ(b->dir[1], 0.0f);
    EXPECT_EQ(b->spos[0], 0.0f);
    EXPECT_EQ(b->id.GuideNo, 0u);
    EXPECT_EQ(b->id.UniqueNo, 0u);
    EXPECT_STREQ(b->name, "");
    EXPECT_EQ(b->Speed, 4.0f);
    EXPECT_EQ(b->SpeedBase, 4.0f);
    EXPECT_EQ(b->MoveSpeed, 4.0f);
    u32 bits = 0;
    // The float is compared by its bit pattern, so a value that is only close fails. memcpy reads
    // the bits without breaking the aliasing rules.
    std::memcpy(&bits, &b->EventTurnSpeed, sizeof bits);
    EXPECT_EQ(bits, 0x3DC90E56u);
    EXPECT_EQ(b->type, 0);
    EXPECT_EQ(b->DoorId, 0u);
    EXPECT_EQ(b->Equip[12], 0);
    EXPECT_EQ(b->lock_status_cnt, 0);
    EXPECT_EQ(b->game_status, G_NOR_IDLE);
    EXPECT_EQ(b->server_statsu, G_NOR_IDLE);
    // The reset value is all bits set, so zero cannot be taken to mean an unset number here.
    EXPECT_EQ(b->EmotionFileNo, 0xFFFFFFFFu);
    EXPECT_EQ(b->LastAction, 0u);
    EXPECT_EQ(b->ActorInfo, 0u);
    EXPECT_EQ(b->EventFlag, 0u);
    EXPECT_EQ(b->ResFlag, 0u);
    EXPECT_EQ(b->KillFlag, 0u);
    EXPECT_EQ(b->FreezeFlag, 0u);
    EXPECT_EQ(b->GmLevel, 0u);
    EXPECT_EQ(b->FoodSoundFlag, 1u);
    EXPECT_EQ(b->MouthFlag, 1u);
    EXPECT_EQ(b->MonStatold, 7u);
    // The default motions of an ordinary character.
    EXPECT_EQ(b->DefMotion, AtelMotionId("idl "));
    EXPECT_EQ(b->DefMotionOrg0, AtelMotionId("idl "));
    EXPECT_EQ(b->DefMotionOrg1, AtelMotionId("id1 "));
    EXPECT_EQ(b->WalkMotion, AtelMotionId("wlk "));
    EXPECT_EQ(b->RunMotion, AtelMotionId("run "));
    // The counter has no single expected value after a reset, so only its inclusive bounds are
    // checked.
    EXPECT_GE(b->IdleWaitCounter, 600);
    EXPECT_LE(b->IdleWaitCounter, 1199);
    // Kept.
    EXPECT_EQ(b->sdir[0], 7.0f);
    // Whoever resets a buffer for reuse still finds the old offsets in it and must overwrite them
    // if they matter.
    EXPECT_EQ(b->posofs[1], 8.0f);
    EXPECT_EQ(b->dirofs[2], 9.0f);
    EXPECT_EQ(b->KillTime, 33.0f);
    EXPECT_EQ(b->subkind, 3);
    EXPECT_EQ(b->lock_status_timeout, 6);
    EXPECT_EQ(b->ItemEffectUniqueNo, 12);
    EXPECT_EQ(b->ItemEffectNum, 13);
    EXPECT_EQ(b->ItemEffectCount, 14);
    EXPECT_EQ(b->ItemEffectType, 15);
    // Only event_status survives; game_status and server_statsu, scribbled alongside it, both went
    // back to G_NOR_IDLE.
    EXPECT_EQ(b->event_status, G_CAMP);
    EXPECT_EQ(b->FishingCounter, 400);
    EXPECT_EQ(b->FishingStartCounter, 180);
    EXPECT_EQ(b->FishingMode, 2u);
    EXPECT_EQ(b->FishingTask, 5u);
    EXPECT_EQ(b->NowEventTurn, 1u);
    EXPECT_EQ(b->EventNpcStat, 3u);
    EXPECT_EQ(b->PutDisplayFlag, 1u);
    EXPECT_EQ(b->NpcPetFlag, 1u);
    delete b;
  });
}

TEST(AtelBuff, TheMotionSetFollowsTheStateAndTheSeat) {
  restest::run([] {
    auto* b = new VmAtelBuff;
    ASSERT_NE(b, nullptr);
    // The first six columns are inputs and the last four the expected motions. In the third row
    // npcStat 2 wins over G_SIT, while in the fourth, with npcStat 0, sitting changes both idle
    // motions and leaves walk and run alone.
    const struct {
      u32 npcStat, eventStat, eventMode;
      GAME_STATUS status;
      u8 type;
      u16 model;
      const char *idle, *idle1, *walk, *run;
    } cases[] = {
        {0, 0, 0, G_NOR_IDLE, 0, 0, "idl ", "id1 ", "wlk ", "run "},
        {2, 0, 0, G_NOR_IDLE, 1, 0, "dft ", "df1 ", "ark ", "hsr "},
        {2, 0, 0, G_SIT, 1, 0, "dft ", "df1 ", "ark ", "hsr "},
        {0, 0, 0, G_SIT, 0, 0, "si1 ", "si1 ", "wlk ", "run "},
        // The event's state replaces the server's while its mode is set.
        {2, 1, 1, G_NOR_IDLE, 1, 0, "idl ", "id1 ", "wlk ", "run "},
        {0, 2, 1, G_NOR_IDLE, 1, 0, "dft ", "df1 ", "ark ", "hsr "},
        // Models 960 to 969 of kind 2 idle with one motion.
        {0, 0, 0, G_NOR_IDLE, 2, 965, "idl ", "idl ", "wlk ", "run "},
        {0, 0, 0, G_NOR_IDLE, 2, 970, "idl ", "id1 ", "wlk ", "run "},
    };
    // One buffer serves all rows, so each row sets all six inputs and nothing carries over from
    // the row before.
    for (const auto& c : cases) {
      SCOPED_TRACE(c.idle);
      b->NpcStat = c.npcStat;
      b->EventNpcStat = c.eventStat;
      b->EventNpcStatMode = c.eventMode;
      b->game_status = c.status;
      b->type = c.type;
      // The model is read from the first equipment slot. 965 lies inside the single-idle range,
      // and 970 is the first number past it.
      b->Equip[0] = c.model;
      b->MotionSetChg();
      EXPECT_EQ(b->DefMotion, id4(c.idle));
      EXPECT_EQ(b->DefMotionOrg0, b->DefMotion);
      EXPECT_EQ(b->DefMotionOrg1, id4(c.idle1));
      EXPECT_EQ(b->WalkMotion, id4(c.walk));
      EXPECT_EQ(b->RunMotion, id4(c.run));
    }
    // A monster's idle timer does not run.
    b->MonsterFlag = 1;
    b->IdleDefMotionReset();
    EXPECT_EQ(b->IdleWaitCounter, 0);
    delete b;
  });
}

TEST(AtelBuff, ThePrivateRoomDoorHasItsIdentityAndNoMotions) {
  restest::run([] {
    auto* b = new VmAtelBuff(kMyroomDoorUniqueNo);
    ASSERT_NE(b, nullptr);
    // 1792 is also the highest index that AtelBuffAt accepts.
    EXPECT_EQ(b->id.GuideNo, 1792u);
    EXPECT_EQ(b->id.UniqueNo, 0x1000000u);
    EXPECT_EQ(b->ResFlag, 1u);
    EXPECT_EQ(b->ActorInfo, kActorInfoNpc);
    EXPECT_EQ(b->DefMotion, 0u);
    EXPECT_EQ(b->WalkMotion, 0u);
    EXPECT_EQ(b->EmotionFileNo, 0xFFFFFFFFu);
    EXPECT_EQ(b->actp, nullptr);
    // Any other number leaves the identity to the character packets.
    b->Reset(0x01000005);
    // The number passed to Reset is not stored: the id is zero, and the door's flag and missing
    // motions are replaced by ordinary ones.
    EXPECT_EQ(b->id.UniqueNo, 0u);
    EXPECT_EQ(b->ResFlag, 0u);
    EXPECT_EQ(b->DefMotion, AtelMotionId("idl "));
    // A failed EXPECT does not end the test, so the flag is cleared by hand before the delete.
    b->ResFlag = 0;  // no actor to free
    delete b;
  });
}

TEST(AtelBuff, NamesAreCutTerminatedAndNeverMatchAnEmptyBuffer) {
  restest::run([] {
    auto* b = new VmAtelBuff;
    ASSERT_NE(b, nullptr);
    b->SetName("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");  // 30 bytes
    // 24 characters are kept, A to X, with the terminator after them.
    EXPECT_EQ(std::strlen(b->name), 24u);
    EXPECT_STREQ(b->name, "ABCDEFGHIJKLMNOPQRSTUVWX");
    // Empty: no name matches, the id of number 0 does.
    EXPECT_EQ(b->CheckName("ABCDEFGHIJKLMNOPQRSTUVWX"), nullptr);
    // The look-up above failed although the names were equal, because the id is still 0. An empty
    // name matching an empty name fails as well.
    b->SetName("");
    EXPECT_EQ(b->CheckName(""), nullptr);
    // A non-null answer for number 0 therefore means an unused buffer, not a found character.
    EXPECT_EQ(b->CheckId(0), &b->id);
    b->id = {9, 0x00100009};
    b->SetName("Sample01");
    EXPECT_EQ(b->CheckName("Sample01"), &b->id);
    // The whole name must match: neither a shorter prefix nor a longer string is accepted.
    EXPECT_EQ(b->CheckName("Sample0"), nullptr);
    EXPECT_EQ(b->CheckName("Sample012"), nullptr);
    EXPECT_EQ(b->CheckName(nullptr), nullptr);
    EXPECT_EQ(b->CheckId(0x00100009), &b->id);
    EXPECT_EQ(b->CheckId(0), nullptr);
    delete b;
  });
}

TEST(AtelBuff, TheAccessorAnswersNullOutsideTheTable) {
  // The table is shared by the whole program, so its contents are saved here and put back at the
  // end.
  VmAtelBuff* saved[kActerBuffNum];
  std::memcpy(saved, ActerBuffPtr, sizeof saved);
  // The marker is only compared, never dereferenced, so any non-null address will do.
  VmAtelBuff* const marker = reinterpret_cast<VmAtelBuff*>(&saved);
  for (VmAtelBuff*& p : ActerBuffPtr) p = marker;
  // Both ends of the valid range, 0 and 1792, are included.
  for (s64 i : {s64{0}, s64{1791}, s64{1792}}) EXPECT_EQ(AtelBuffAt(i), marker) << i;
  // The wide values would show an index being narrowed or checked on one side only.
  for (s64 i : {s64{-1}, s64{1793}, s64{0xFFFF}, s64{0x7FFFFFFF}, s64{-32768}}) EXPECT_EQ(AtelBuffAt(i), nullptr) << i;
  // Without this the table would keep pointing into this test's dead stack frame.
  std::memcpy(ActerBuffPtr, saved, sizeof saved);
}

TEST(AtelBuff, SessionQueriesReadTheOwnBufferAndTheFlags) {
  restest::run([] {
    auto* own = new VmAtelBuff;
    ASSERT_NE(own, nullptr);
    const u16 savedIndex = LoginActIndex;
    // No own buffer: busy only while an event runs.
    LoginActIndex = 0;
    EventExecFlag = 0;
    EXPECT_EQ(IsEvent(0), 0);
    EventExecFlag = 1;
    // Even with all three ignore bits set, a running event still counts as busy.
    EXPECT_EQ(IsEvent(7), 1);
    // Cleared so that the rows below depend on the buffer alone.
    EventExecFlag = 0;
    LoginActIndex = 0x400;
    ActerBuffPtr[0x400] = own;
    // In the ignore mask 1 hides charm, 2 hides fishing and 4 hides freeze. The row with mask 7
    // has all three conditions at once and still expects 0. Item making is not busy even with mask
    // 0.
    const struct {
      int freeze, charm;
      GAME_STATUS status;
      u8 ignore;
      char busy;
    } cases[] = {
        {0, 0, G_NOR_IDLE, 0, 0},     {1, 0, G_NOR_IDLE, 0, 1},     {1, 0, G_NOR_IDLE, 4, 0},
        {0, 1, G_NOR_IDLE, 0, 1},     {0, 1, G_NOR_IDLE, 1, 0},     {0, 0, G_NOR_FISHING, 0, 1},
        {0, 0, G_NOR_FISHING6, 0, 1}, {0, 0, G_NOR_FISHING3, 2, 0}, {1, 1, G_NOR_FISHING, 7, 0},
        {0, 0, G_NOR_ITEMMAKE, 0, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.freeze << c.charm << c.status << " " << int(c.ignore));
      own->FreezeFlag = c.freeze;
      own->CharmFlag = c.charm;
      own->game_status = c.status;
      EXPECT_EQ(IsEvent(c.ignore), c.busy);
    }
    // The slot is emptied before the delete so that the table never holds a freed buffer.
    ActerBuffPtr[0x400] = nullptr;
    LoginActIndex = savedIndex;
    delete own;

    // IsGameOk needs RecvKingCounterFlag set and ZoneStartOkFlag clear; the three steps break one
    // condition, meet both, then break the other.
    ZoneStartOkFlag = 1;
    RecvKingCounterFlag = 1;
    EXPECT_EQ(IsGameOk(), 0);
    ZoneStartOkFlag = 0;
    EXPECT_EQ(IsGameOk(), 1);
    RecvKingCounterFlag = 0;
    EXPECT_EQ(IsGameOk(), 0);
    SendResRdyFlag = 0;
    EXPECT_EQ(IsCliRdy(), 0);
    SendResRdyFlag = 1;
    EXPECT_EQ(IsCliRdy(), 1);
    SendResRdyFlag = 0;

    // High indexes are used so that clearing only the first entries would not pass.
    MissionData.QuestOffer[63] = 1;
    MissionData.MissionComplete[15] = 2;
    MissionData.Nation = 3;
    // An empty function makes the pointer non-null, so its clearing can be seen.
    MissionData.CallPtr = [] {};
    MissionInit();
    EXPECT_EQ(MissionData.QuestOffer[63], 0u);
    EXPECT_EQ(MissionData.MissionComplete[15], 0u);
    EXPECT_EQ(MissionData.Nation, 0u);
    EXPECT_EQ(MissionData.CallPtr, nullptr);
  });
}

}  // namespace atel_buff_test
