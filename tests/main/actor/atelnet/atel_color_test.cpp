// The name colour class of a character by its kind, status, rank, fight and flags, with the
// own party walked from the zone connection's member table, and its colour in the actor.
#include <gtest/gtest.h>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/main/core/res_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"

namespace atel_color_test {

// Party puts kOwn and kMember in the own party and leaves kStranger out, so rows that differ only
// in these numbers test membership alone.
constexpr u32 kOwn = 0x00000010, kMember = 0x00000011, kStranger = 0x00000012;
// The number does not make a character a monster here: MonsterFlag is set separately, and the rows
// pair kMonsterNo with the kMonster bit and kNpcNo without it.
constexpr u32 kMonsterNo = 0x01000050, kNpcNo = 0x01000060;

// One bit each, so a row can combine them: kYell | kLfg is 1 + 4 = 5, which the loop splits back
// into YellFlag and LfgFlag.
enum Flags : u32 {
  kYell = 1, kAutoParty = 2, kLfg = 4, kAnonymous = 8, kPvP = 16, kCharm = 32, kMonster = 64,
};

// The own character heads the party walk, as the zone connection gives it.
struct Party {
  Party() {
    zone.UniqueNo = kOwn;
    zone.ActIndex = 1;
    pGlobalNowZone = &zone;
    // The own character is not in this list, as it comes from the zone's UniqueNo. A constructor
    // cannot use ASSERT, so a failed Set is recorded and the test runs on.
    EXPECT_TRUE(group_fixture::Set({{kMember, 2}}));
  }
  // The global points into this object, so it is cleared before the zone member goes. A Party must
  // outlive each colour call that walks the party.
  ~Party() { pGlobalNowZone = nullptr; }
  GC_ZONE zone{};
};

TEST(NameColor, TheFirstRuleThatAppliesGivesTheClass) {
  restest::run([] {
    Party party;
    struct Case {
      const char* what;
      u8 kind;
      u32 unique;
      GAME_STATUS status;
      u32 gm;
      u32 flags;
      // The unique number of the character being fought, 0 for none.
      u32 target;
      NAMECOL want;
      bool priority;  // CliPriorityFlag2 raised
    };
    // Rows mix conditions to pin the order of the rules. Kinds 3 to 5 win even over death, death
    // wins over rank 6, and ranks 3, 4 and 7 win over party or anonymity, while ranks 1 and 2 fall
    // through to the ordinary player rules. A monster's fight comes before its charm, party
    // membership before a call for help, that before looking for a party, then anonymity, then
    // PvP. The own character is not classed as partied, although it heads the walk.
    const Case cases[] = {
        {"a door", 3, kNpcNo, G_NOR_IDLE, 0, 0, 0, NAMECOL_AMICABLE_NPC, false},
        {"a lift, dead", 4, kNpcNo, G_NOR_DEAD, 0, 0, 0, NAMECOL_AMICABLE_NPC, false},
        {"a ship of a rank-5 master", 5, kNpcNo, G_NOR_IDLE, 5, 0, 0, NAMECOL_AMICABLE_NPC, false},
        {"a dead player", 0, kStranger, G_NOR_DEAD, 0, 0, 0, NAMECOL_CORPSE, false},
        {"a dead monster in battle", 2, kMonsterNo, G_BTL_DEAD, 0, kMonster, kMember, NAMECOL_CORPSE, false},
        {"a dead game master", 0, kStranger, G_BTL_DEAD, 6, 0, 0, NAMECOL_CORPSE, false},
        {"a rank-1 game master", 0, kStranger, G_NOR_IDLE, 1, 0, 0, NAMECOL_OWN, false},
        {"a rank-2 game master looking for a party", 0, kStranger, G_NOR_IDLE, 2, kLfg, 0, NAMECOL_LFG, false},
        {"a rank-3 game master", 0, kStranger, G_NOR_IDLE, 3, 0, 0, NAMECOL_GM3, false},
        {"a rank-4 game master in the party", 0, kMember, G_NOR_IDLE, 4, 0, 0, NAMECOL_GM4, false},
        {"a rank-7 game master", 0, kStranger, G_NOR_IDLE, 7, kAnonymous, 0, NAMECOL_GM7, false},
        {"a monster fighting a member", 2, kMonsterNo, G_BTL_IDLE, 0, kMonster, kMember, NAMECOL_INCOMBAT_WITH_ME, true},
        {"a monster fighting me", 2, kMonsterNo, G_BTL_IDLE, 0, kMonster, kOwn, NAMECOL_INCOMBAT_WITH_ME, true},
        {"a monster fighting another", 2, kMonsterNo, G_BTL_IDLE, 0, kMonster, kStranger,
         NAMECOL_INCOMBAT_WITH_OTHERS, false},
        {"a charmed monster fighting another", 2, kMonsterNo, G_BTL_IDLE, 0, kMonster | kCharm, kStranger,
         NAMECOL_INCOMBAT_WITH_OTHERS, false},
        {"a non-monster with a target", 2, kNpcNo, G_NOR_IDLE, 0, 0, kMember, NAMECOL_AMICABLE_NPC, false},
        {"a party member asking for help", 0, kMember, G_NOR_IDLE, 0, kYell, 0, NAMECOL_PARTIED, false},
        {"the own character looking for a party", 0, kOwn, G_NOR_IDLE, 0, kLfg, 0, NAMECOL_LFG, false},
        {"the own character", 0, kOwn, G_NOR_IDLE, 0, 0, 0, NAMECOL_OWN, false},
        {"a player asking for help and looking", 0, kStranger, G_NOR_IDLE, 0, kYell | kLfg, 0,
         NAMECOL_HAVE_ASKED_HELP, false},
        {"a player auto-partying", 0, kStranger, G_NOR_IDLE, 0, kAutoParty | kAnonymous, 0, NAMECOL_LFG, false},
        {"a player anonymous and looking", 0, kStranger, G_NOR_IDLE, 0, kAnonymous | kLfg, 0, NAMECOL_LFG, false},
        {"an anonymous player in PvP", 0, kStranger, G_NOR_IDLE, 0, kAnonymous | kPvP, 0, NAMECOL_ANONYMOUSE, false},
        {"a player in PvP", 0, kStranger, G_NOR_IDLE, 0, kPvP, 0, NAMECOL_PVP, false},
        {"a player", 0, kStranger, G_NOR_IDLE, 0, 0, 0, NAMECOL_OWN, false},
        {"a charmed player", 0, kStranger, G_NOR_IDLE, 0, kCharm, 0, NAMECOL_OWN, false},
        {"a charmed monster", 2, kMonsterNo, G_NOR_IDLE, 0, kMonster | kCharm, 0, NAMECOL_PARTIED, false},
        {"a monster", 2, kMonsterNo, G_NOR_IDLE, 0, kMonster, 0, NAMECOL_HOSTILE_NPC, false},
        {"a character of the server's own", 1, kNpcNo, G_NOR_IDLE, 0, 0, 0, NAMECOL_AMICABLE_NPC, false},
    };
    for (const Case& c : cases) {
      // A new buffer for each row, because a raised CliPriorityFlag2 would carry over into the
      // rows that expect it clear.
      VmAtelBuff b;
      b.type = c.kind;
      // The 5 is the same in each row and matches neither the 1 nor the 2 given in Party, so the
      // unique number has to identify a member.
      b.id = {5, c.unique};
      b.game_status = c.status;
      b.GmLevel = c.gm;
      b.BtTargetID = c.target;
      // Comparing with 0 stores 0 or 1 whatever the bit's position; kMonster would otherwise hand
      // over 64.
      b.YellFlag = (c.flags & kYell) != 0;
      b.AutoPartyFlag = (c.flags & kAutoParty) != 0;
      b.LfgFlag = (c.flags & kLfg) != 0;
      b.AnonymousFlag = (c.flags & kAnonymous) != 0;
      b.PvPFlag = (c.flags & kPvP) != 0;
      b.CharmFlag = (c.flags & kCharm) != 0;
      b.MonsterFlag = (c.flags & kMonster) != 0;
      EXPECT_EQ(b.NameColorClass(), c.want) << c.what;
      // Checked after NameColorClass, since raising the flag is a side effect of that call.
      EXPECT_EQ(b.CliPriorityFlag2 != 0, c.priority) << c.what;
    }
  });
}

TEST(NameColor, TheColourGoesIntoThePresentActorAndThePriorityStays) {
  restest::run([] {
    Party party;
    VmAtelBuff b;
    b.id = {5, kMonsterNo};
    b.type = 2;
    b.MonsterFlag = 1;
    b.BtTargetID = kMember;
    // Without an actor nothing is chosen.
    b.NameColorSet();
    // This target would raise the flag if a class were chosen, so 0 shows that NameColorSet
    // stopped before that.
    EXPECT_EQ(b.CliPriorityFlag2, 0u);
    auto* actor = new VmActor;
    b.actp = actor;
    // The actor counts as present with both actp and ResFlag set, so both come before the next
    // call.
    b.ResFlag = 1;
    b.NameColorSet();
    // The expected colour comes from the same lookup, so this checks which class was chosen and
    // not the colour values themselves.
    EXPECT_EQ(actor->name_col, VmActor::GetStatusNameColor(NAMECOL_INCOMBAT_WITH_ME));
    EXPECT_EQ(b.CliPriorityFlag2, 1u);
    // The fight moves on to a stranger: the colour follows, the priority is not taken back.
    b.BtTargetID = kStranger;
    b.NameColorSet();
    EXPECT_EQ(actor->name_col, VmActor::GetStatusNameColor(NAMECOL_INCOMBAT_WITH_OTHERS));
    EXPECT_EQ(b.CliPriorityFlag2, 1u);
  });
}

}  // namespace atel_color_test
