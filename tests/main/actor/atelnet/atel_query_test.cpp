// The character queries: what holds the player in place, invisibility and its colours, the head
// icons and the name line, the private-room check by city map, the compass, the face target.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_event.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/net/game_cli/game_cli.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/post.h"
#include "tests/main/actor/atelnet/own_fixture.h"
#include "tests/main/core/res_fixture.h"

namespace atel_query_test {

using namespace owntest;

// An actor that keeps the colour it is given.
struct PaintActor : VmActor {
  // Both overrides go to one plain field, so a test reads back the exact value the code under test
  // wrote, with no blending or clamping in between.
  u32 GetColor() override { return color; }
  void SetColor(u32 rgba) override { color = rgba; }
  // It starts at the normal colour, so a test that looks for a return to normal must first see or
  // set another colour, or it would pass with nothing written.
  u32 color = kAtelColorNormal;
};

// The own character shown and free to move: the zone's first batch is in, no status effect,
// no event, no window; every global the queries read is put back afterwards.
struct Queries : OwnWorld {
  Queries() {
    // At 0 this flag alone holds the player (the row about the awaited first batch), so it has to
    // be 1 for every other row of the movement table to mean anything.
    RecvKingCounterFlag = 1;
    for (u16& s : CliStatus) s = kCliStatusNone;
    CliEventUcFlag = CliEventUcFlag2 = EventExecFlag = 0;
    EventRdyFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    CliStatusFlag = 0;
    // The two window pointers are read before they are overwritten; the other way round the
    // destructor would put back the address of a member that no longer exists.
    savedDelivery = g_pDuDelivery;
    savedPost = g_pDuPost;
    g_pDuDelivery = &delivery;
    g_pDuPost = &post;
    ownActor = show(own);
    own->SetName("Myself");
  }
  // The destructor body runs before the members are destroyed, so the globals stop pointing at
  // delivery and post while both still exist. The saved pointers go back whatever a case stored,
  // null included.
  ~Queries() {
    RecvKingCounterFlag = 0;
    for (u16& s : CliStatus) s = kCliStatusNone;
    CliEventUcFlag = CliEventUcFlag2 = EventExecFlag = 0;
    EventRdyFlag = 0;
    CliEventMode = CliEventModeLocal = 0;
    CliStatusFlag = 0;
    g_pDuDelivery = savedDelivery;
    g_pDuPost = savedPost;
  }
  // Gives the buffer a recording actor (the buffer deletes it).
  static PaintActor* show(VmAtelBuff* b) {
    auto* a = new PaintActor;
    b->actp = a;
    // The pointer and the flag go together: clearing ResFlag alone makes the queries treat the
    // character as having no actor, although actp is still set. The "no actor" rows rely on that.
    b->ResFlag = 1;
    return a;
  }
  // A shown character at table entry `index`.
  VmAtelBuff* other(u16 index, u32 unique, const char* name) {
    // The index goes straight into ActerBuffPtr unchecked, so it must lie within the table and
    // differ from the own character's. The unique number decides the kind: 0x00000777 serves as a
    // player here, 0x01000031 as a server character.
    auto* b = new VmAtelBuff;
    b->id = {index, unique};
    b->SetName(name);
    ActerBuffPtr[index] = b;
    show(b);
    return b;
  }
  CDuDelivery delivery;
  CDuPost post;
  CDuDelivery* savedDelivery = nullptr;
  CDuPost* savedPost = nullptr;
  PaintActor* ownActor = nullptr;
};

TEST(CharacterQueries, ThePlayerMovesUnlessSomethingHoldsIt) {
  restest::run([] {
    struct Case {
      const char* what;
      // A plain function pointer takes only lambdas without captures, so a row can change just the
      // fixture it is handed and the globals.
      void (*set)(Queries& q);
      char want;
    };
    // Each row changes one thing from the free state, apart from rows that need a second value to
    // lift the hold. Extended motion 1, for example, holds a player, but with type 4 or a server
    // character's unique number the same motion gives 1.
    const Case cases[] = {
        {"nothing holds it", [](Queries&) {}, 1},
        {"no own character yet", [](Queries&) { LoginActIndex = 0; }, 0},
        {"extended motion 1 holds a player", [](Queries& q) { q.own->ExtMotionMode = 1; }, 0},
        {"extended motion 20", [](Queries& q) { q.own->ExtMotionMode = 20; }, 0},
        {"extended motion 3 does not hold", [](Queries& q) { q.own->ExtMotionMode = 3; }, 1},
        {"a lift is not held by its motion", [](Queries& q) { q.own->ExtMotionMode = 1; q.own->type = 4; }, 1},
        {"a server character is not held by its motion",
         [](Queries& q) { q.own->ExtMotionMode = 1; q.own->id.UniqueNo = 0x01000010; }, 1},
        {"a dig report is out", [](Queries& q) { q.own->ReqDigSendFlag = 1; }, 0},
        {"the client's event hold", [](Queries&) { CliEventUcFlag = 1; }, 0},
        {"the client's second event hold", [](Queries&) { CliEventUcFlag2 = 1; }, 0},
        {"an event runs", [](Queries&) { EventExecFlag = 1; }, 0},
        {"status effect 0", [](Queries&) { CliStatus[31] = 0; }, 0},
        {"status effect 2", [](Queries&) { CliStatus[0] = 2; }, 0},
        {"status effect 7", [](Queries&) { CliStatus[5] = 7; }, 0},
        {"status effect 10", [](Queries&) { CliStatus[5] = 10; }, 0},
        {"status effect 14", [](Queries&) { CliStatus[9] = 14; }, 0},
        {"status effect 28", [](Queries&) { CliStatus[1] = 28; }, 0},
        {"status effect 3 does not hold", [](Queries&) { CliStatus[1] = 3; }, 1},
        {"the first batch of characters is awaited", [](Queries&) { RecvKingCounterFlag = 0; }, 0},
        {"fishing", [](Queries& q) { q.own->game_status = G_NOR_FISHING; }, 0},
        {"fishing, last step", [](Queries& q) { q.own->game_status = G_NOR_FISHING6; }, 0},
        {"synthesising", [](Queries& q) { q.own->game_status = G_NOR_ITEMMAKE; }, 0},
        {"the server reports fishing", [](Queries& q) { q.own->server_statsu = G_NOR_FISHING3; }, 0},
        {"sitting does not hold", [](Queries& q) { q.own->game_status = G_SIT; }, 1},
        {"frozen", [](Queries& q) { q.own->FreezeFlag = 1; }, 0},
        {"the delivery box is open", [](Queries& q) { q.delivery.m_DeliveryPhase = 9; }, 0},
        {"the post window is open", [](Queries& q) { q.post.m_PostPhase = 6; }, 0},
        {"no window objects", [](Queries&) { g_pDuDelivery = nullptr; g_pDuPost = nullptr; }, 1},
    };
    for (const Case& c : cases) {
      // A new fixture for each row, built before the row's change, because its constructor clears
      // the flags the row sets. Without it, a status effect left in one slot of CliStatus would
      // hold the player in all later rows.
      Queries q;
      c.set(q);
      EXPECT_EQ(CanIMove(), c.want) << c.what;
      // Targeting is expected to stay possible in every row, even with no own character: what
      // holds movement must not hold targeting.
      EXPECT_EQ(CanITarget(), 1) << c.what;
    }
  });
}

TEST(CharacterQueries, InvisibleCharactersFadeOutAndComeBack) {
  restest::run([] {
    Queries q;
    VmAtelBuff* them = q.other(0x30, 0x00000777, "Someone");
    auto* theirs = static_cast<PaintActor*>(them->actp);

    q.own->InvisFlag = them->InvisFlag = 1;
    // IsInvis is more than a question: it also repaints the actor. The own character gets its own
    // invisible colour, another character a different one.
    EXPECT_EQ(q.own->IsInvis(), 1);
    EXPECT_EQ(q.ownActor->color, kAtelColorOwnInvis);
    // No call to IsInvis comes before this for the other character, so its colour change on the
    // next line shows that asking for the name line performs the repaint as well.
    EXPECT_STREQ(them->GetGameStatusName(), "");
    EXPECT_EQ(theirs->color, kAtelColorInvis);
    EXPECT_STREQ(q.own->GetGameStatusName(), "");

    // The flag clears: both colours return.
    q.own->InvisFlag = them->InvisFlag = 0;
    EXPECT_STREQ(q.own->GetGameStatusName(), "Myself");
    EXPECT_STREQ(them->GetGameStatusName(), "Someone");
    EXPECT_EQ(q.ownActor->color, kAtelColorNormal);
    EXPECT_EQ(theirs->color, kAtelColorNormal);

    // A schedule holds the colour: still invisible, colour untouched; a faded-out colour that
    // a schedule left (alpha 0) stays while no schedule runs.
    them->InvisFlag = 1;
    // A non-zero count stands for a running schedule. While it lasts neither setting nor clearing
    // InvisFlag may touch the colour, so 0x40808080 has to survive both calls.
    theirs->sch_ref_cnt = 1;
    theirs->color = 0x40808080u;
    EXPECT_EQ(them->IsInvis(), 1);
    EXPECT_EQ(theirs->color, 0x40808080u);
    them->InvisFlag = 0;
    EXPECT_EQ(them->IsInvis(), 0);
    EXPECT_EQ(theirs->color, 0x40808080u);
    theirs->sch_ref_cnt = 0;
    theirs->color = 0x00808080u;
    EXPECT_EQ(them->IsInvis(), 0);
    EXPECT_EQ(theirs->color, 0x00808080u);
    // The counterpart of the faded-out case: with no schedule and the flag clear, 0x40808080 goes
    // back to normal while 0x00808080 stayed. Only the top byte differs, so it decides.
    theirs->color = 0x40808080u;
    EXPECT_EQ(them->IsInvis(), 0);
    EXPECT_EQ(theirs->color, kAtelColorNormal);

    // Server characters and characters in their event are never invisible.
    VmAtelBuff* npc = q.other(0x31, 0x01000031, "Guard");
    npc->InvisFlag = 1;
    EXPECT_EQ(npc->IsInvis(), 0);
    EXPECT_STREQ(npc->GetGameStatusName(), "Guard");
    them->InvisFlag = 1;
    // EventRdyFlag is still 0 from the fixture, so the character's own EventFlag is enough to lift
    // invisibility. The name line's hide flags differ: they need the ready flag too.
    them->EventFlag = 1;
    EXPECT_EQ(them->IsInvis(), 0);
  });
}

TEST(CharacterQueries, AnEventShowsInvisibleCharactersUnlessItsModeKeepsThemHidden) {
  restest::run([] {
    struct Case {
      const char* what;
      u16 mode, localMode;
      bool ownBuffer, shown;
      u32 want;
    };
    // In the third row the server's word holds 0x4 and the scripts' word 0x200; keep the two
    // together, as no row tries 0x200 in the scripts' word alone.
    const Case cases[] = {
        {"an event", 0, 0, true, true, kAtelColorNormal},
        {"the server's mode keeps it hidden", 0x200, 0, true, true, kAtelColorInvis},
        {"the scripts' mode keeps it hidden", 0x4, 0x200, true, true, kAtelColorInvis},
        {"no own character", 0, 0, false, true, kAtelColorInvis},
        {"no actor", 0, 0, true, false, kAtelColorInvis},
    };
    for (const Case& c : cases) {
      Queries q;
      VmAtelBuff* them = q.other(0x30, 0x00000777, "Someone");
      auto* theirs = static_cast<PaintActor*>(them->actp);
      // Painted invisible beforehand, so a call that does nothing leaves kAtelColorInvis and a
      // call that shows the character leaves kAtelColorNormal.
      theirs->color = kAtelColorInvis;
      CliEventMode = c.mode;
      CliEventModeLocal = c.localMode;
      if (!c.ownBuffer) LoginActIndex = 0;
      // Only the flag is cleared; the actor object stays, so theirs can still be read after the
      // call.
      if (!c.shown) them->ResFlag = 0;
      them->EventInitInvis();
      EXPECT_EQ(theirs->color, c.want) << c.what;
    }
  });
}

TEST(CharacterQueries, TheLastFlagThatHoldsChoosesTheHeadIcon) {
  // These bits exist only in this test: they pack a row's flags into one number, which the loop
  // unpacks into the buffer's separate fields.
  enum : u32 { kBazaar = 1, kLfg = 2, kAutoParty = 4, kLinkDead = 8, kAway = 16, kOrbilane = 32, kNoGmIcon = 64 };
  struct Case {
    const char* what;
    u32 flags;
    u32 gm;
    u8 want;
  };
  // Rows that set several flags fix the precedence. Level 3 beats auto-party (0x95, not 0x9D),
  // link dead beats level 5, and the last flag beats away (0x8E, not 0x90). The level rows follow
  // 0x92 plus the level: 1 gives 0x93, 3 gives 0x95, 7 gives 0x99.
  const Case cases[] = {
      {"no flag keeps the icon", 0, 0, 0x41},
      {"bazaar", kBazaar, 0, 0x9C},
      {"looking for a party", kLfg | kBazaar, 0, 0x91},
      {"auto-party", kAutoParty | kLfg, 0, 0x9D},
      {"a game master at level 3", kAutoParty, 3, 0x95},
      {"a game master at level 1", 0, 1, 0x93},
      {"a game master at level 7", 0, 7, 0x99},
      {"a game master who hides the icon", kNoGmIcon, 3, 0x41},
      {"link dead", kLinkDead, 5, 0x8F},
      {"away and looking for a party", kAway | kLfg, 0, 0x90},
      {"away, looking and the last flag", kAway | kLfg | kOrbilane, 0, 0x8E},
  };
  for (const Case& c : cases) {
    VmAtelBuff b;
    b.BazaarFlag = (c.flags & kBazaar) != 0;
    b.LfgFlag = (c.flags & kLfg) != 0;
    b.AutoPartyFlag = (c.flags & kAutoParty) != 0;
    b.LinkDeadFlag = (c.flags & kLinkDead) != 0;
    b.AwayFlag = (c.flags & kAway) != 0;
    b.OrbilaneFlag = (c.flags & kOrbilane) != 0;
    b.GmIconFlag = (c.flags & kNoGmIcon) != 0;
    b.GmLevel = c.gm;
    // 0x41 is the icon handed in; it comes back unchanged when nothing applies, so it must not
    // equal any icon in the table.
    EXPECT_EQ(b.GetHeadIcon(0x41), c.want) << c.what;
  }
}

TEST(CharacterQueries, TheNameLineCarriesTheIconAndItsColour) {
  restest::run([] {
    Queries q;
    VmAtelBuff* them = q.other(0x30, 0x00000777, "Someone");
    VmActor* theirs = them->actp;
    them->NameIconColor = 0x11223344u;
    them->ChimelinkFlag = 1;
    EXPECT_EQ(std::string(them->GetGameStatusName()), "\x92 Someone");
    EXPECT_EQ(theirs->name_icon_col, 0x11223344u);
    them->AwayFlag = 1;
    EXPECT_EQ(std::string(them->GetGameStatusName()), "\x90 Someone");
    // NameIconColor belongs to the chat-group icon alone. Once the away icon takes its place the
    // colour must return to normal, or the new icon would keep the group's tint.
    EXPECT_EQ(theirs->name_icon_col, kAtelColorNormal);
    them->AwayFlag = 0;
    them->GmLevel = 3;
    EXPECT_EQ(std::string(them->GetGameStatusName()), "\x95 Someone");
    // Hiding the game master's icon does not empty the line: the chat-group icon 0x92 shows again,
    // since ChimelinkFlag is still set.
    them->GmIconFlag = 1;
    EXPECT_EQ(std::string(them->GetGameStatusName()), "\x92 Someone");
    // A server character is no chat-group member.
    VmAtelBuff* npc = q.other(0x31, 0x01000031, "Guard");
    npc->ChimelinkFlag = 1;
    npc->NameIconColor = 0x11223344u;
    EXPECT_STREQ(npc->GetGameStatusName(), "Guard");
    EXPECT_EQ(npc->actp->name_icon_col, kAtelColorNormal);
  });
}

TEST(CharacterQueries, HiddenCharactersHaveNoNameLine) {
  restest::run([] {
    struct Case {
      const char* what;
      void (*set)(VmAtelBuff& b);
      bool shown;
    };
    // With EventFlag and EventRdyFlag both set, eventhideflag replaces hideflag instead of adding
    // to it: hideflag alone then leaves the name shown. With only EventFlag set, eventhideflag is
    // ignored.
    const Case cases[] = {
        {"shown", [](VmAtelBuff&) {}, true},
        {"no actor", [](VmAtelBuff& b) { b.ResFlag = 0; }, false},
        {"the target window shows the name", [](VmAtelBuff& b) { b.TargetNameFlag = 1; }, false},
        {"hidden", [](VmAtelBuff& b) { b.hideflag = 1; }, false},
        {"hidden, second flag", [](VmAtelBuff& b) { b.hideflag2 = 1; }, false},
        {"in a ready event that hides the name",
         [](VmAtelBuff& b) { b.EventFlag = 1; EventRdyFlag = 1; b.HideNameFlag = 1; }, false},
        {"in a ready event that hides it", [](VmAtelBuff& b) { b.EventFlag = 1; EventRdyFlag = 1; b.eventhideflag = 1; },
         false},
        {"hidden, but its ready event shows it", [](VmAtelBuff& b) { b.EventFlag = 1; EventRdyFlag = 1; b.hideflag = 1; },
         true},
        {"an event not yet ready: its hide flag does not count",
         [](VmAtelBuff& b) { b.EventFlag = 1; b.eventhideflag = 1; }, true},
    };
    for (const Case& c : cases) {
      Queries q;
      VmAtelBuff* them = q.other(0x30, 0x00000777, "Someone");
      c.set(*them);
      EXPECT_STREQ(them->GetGameStatusName(), c.shown ? "Someone" : "") << c.what;
    }
  });
}

TEST(CharacterQueries, TheStatusDumpAppendsTheNumberAndStatusWithinTheLine) {
  restest::run([] {
    Queries q;
    CliStatusFlag = 1;
    VmAtelBuff* orc = q.other(0x40, 0x01000A5C, "Orc");
    orc->MonsterFlag = 1;
    orc->game_status = G_BTL_IDLE;
    // The number is the low byte of the unique number in hex: 0x01000A5C gives 5c. It appears for
    // characters with MonsterFlag, so the own character's line below has only the status.
    EXPECT_STREQ(orc->GetGameStatusName(), "Orc(5c)(B_IDLE)");
    q.own->game_status = G_SIT;
    EXPECT_STREQ(q.own->GetGameStatusName(), "Myself(SIT)");
    // A status beyond the names' table adds no name.
    orc->game_status = G_NONE;
    EXPECT_STREQ(orc->GetGameStatusName(), "Orc(5c)");

    // A name that fills its field without an end, the longest icon, number and status: the
    // name is read within its field and the line ends within its buffer.
    VmAtelBuff* big = q.other(0x41, 0x000000FF, "");
    std::memset(big->name, 'N', sizeof big->name);
    big->MonsterFlag = 1;
    big->ChimelinkFlag = 1;
    big->game_status = G_NOR_FISHING1;
    const char* line = big->GetGameStatusName();
    const std::string want = "\x92 " + std::string(sizeof big->name, 'N') + "(ff)(FISHING1)";
    // The length is asserted first, so an overlong line ends the test here.
    ASSERT_LT(std::strlen(line), 128u);
    EXPECT_EQ(std::string(line), want);
    // The line is built afresh each time: a hidden character leaves no trace of the last one.
    big->hideflag = 1;
    EXPECT_STREQ(big->GetGameStatusName(), "");
  });
}

TEST(CharacterQueries, PrivateRoomServicesAnswerByCityMapNationAndRoom) {
  restest::run([] {
    struct Case {
      const char* what;
      u16 map;
      u8 nation, room;
      bool ready, zone;
      char want;
    };
    const Case cases[] = {
        {"own nation's city, room at home", 0xEA, 1, 1, true, true, 1},
        {"own nation's city, room abroad", 0xEA, 1, 2, true, true, 0},
        {"another nation's city", 0xEA, 0, 1, true, true, 1},
        {"a city listed twice in its row", 0xE8, 0, 3, true, true, 0},
        {"the last city of the last row", 0xF6, 3, 3, true, true, 1},
        {"the last city of the last row, room abroad", 0xF6, 3, 0, true, true, 0},
        {"a map outside the cities", 0x100, 1, 1, true, true, 0},
        {"a room map is no city", 0xFE, 1, 1, true, true, 0},
        {"no status data yet", 0xEA, 0, 1, false, true, 0},
        {"no zone connection", 0xEA, 0, 1, true, false, 0},
    };
    // The fixture does not restore status_data, so the test copies it whole and writes it back
    // after the last row. EXPECT failures do not leave the loop, so that line is still reached.
    const STATUS_DATA saved = status_data;
    for (const Case& c : cases) {
      Queries q;
      status_data.nation = c.nation;
      status_data.myroom = c.room;
      status_data.RdyFlag = c.ready ? 1 : 0;
      pGlobalNowZone->MapNumber = c.map;
      // The map number is written through the pointer before it may be nulled, and the pointer is
      // put back within the same pass, before the fixture is torn down.
      GC_ZONE* zone = pGlobalNowZone;
      if (!c.zone) pGlobalNowZone = nullptr;
      EXPECT_EQ(PufCheck(), c.want) << c.what;
      pGlobalNowZone = zone;
    }
    status_data = saved;
  });
}

TEST(CharacterQueries, TheCompassIgnoresHiddenSceneryAndKilledCharacters) {
  struct Case {
    const char* what;
    void (*set)(VmAtelBuff& b);
    char want;
  };
  // The model rows test both sides of a limit: with type 2, 969 gives 0 and 970 gives 1, 817 gives
  // 0 and 818 gives 1. Type 1 with model 55 gives 1, so the model counts only for some types.
  const Case cases[] = {
      {"a player", [](VmAtelBuff&) {}, 1},
      {"a one-model character", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 49; }, 1},
      {"a door", [](VmAtelBuff& b) { b.type = 3; }, 0},
      {"a ship", [](VmAtelBuff& b) { b.type = 5; }, 0},
      {"hidden", [](VmAtelBuff& b) { b.hideflag = 1; }, 0},
      {"hidden, second flag", [](VmAtelBuff& b) { b.hideflag2 = 1; }, 0},
      {"asleep", [](VmAtelBuff& b) { b.sleepflag = 1; }, 0},
      {"invisible", [](VmAtelBuff& b) { b.InvisFlag = 1; }, 0},
      {"hidden by its ready event", [](VmAtelBuff& b) { b.EventFlag = 1; EventRdyFlag = 1; b.eventhideflag = 1; }, 0},
      {"an event hide before the event is ready", [](VmAtelBuff& b) { b.EventFlag = 1; b.eventhideflag = 1; }, 1},
      {"model 55", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 55; }, 0},
      {"model 50", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 50; }, 0},
      {"model 960", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 960; }, 0},
      {"model 969", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 969; }, 0},
      {"model 970", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 970; }, 1},
      {"model 814", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 814; }, 0},
      {"model 817", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 817; }, 0},
      {"model 818", [](VmAtelBuff& b) { b.type = 2; b.Equip[0] = 818; }, 1},
      {"model 55 on a player-like model", [](VmAtelBuff& b) { b.type = 1; b.Equip[0] = 55; }, 1},
      {"killed outside an event", [](VmAtelBuff& b) { b.KillFlag = 1; }, 0},
      {"killed in its event", [](VmAtelBuff& b) { b.KillFlag = 1; b.EventFlag = 1; }, 1},
      {"killed in its second event", [](VmAtelBuff& b) { b.KillFlag = 1; b.EventFlag2 = 1; }, 1},
  };
  for (const Case& c : cases) {
    // No fixture resets this global here, and some rows set it. Left at 1, it would turn the row
    // about an event that is not yet ready into a hidden character.
    EventRdyFlag = 0;
    VmAtelBuff b;
    c.set(b);
    EXPECT_EQ(b.IsCompassAct(), c.want) << c.what;
  }
  EventRdyFlag = 0;
}

TEST(CharacterQueries, TheFaceTargetIsTheShownCharacterAtTheIndex) {
  restest::run([] {
    Queries q;
    VmAtelBuff* shown = q.other(0x123, 0x00000123, "Shown");
    VmAtelBuff* unshown = q.other(0x124, 0x00000124, "Unshown");
    unshown->ResFlag = 0;
    struct Case {
      u16 index;
      VmActor* want;
    };
    // Built after the characters, because the expected values are their actor pointers. Index
    // 0x124 has a buffer and an actor but a cleared ResFlag, so null is expected there. Index 1792
    // is the last valid entry.
    const Case cases[] = {
        {0, nullptr},
        {0x123, shown->actp},
        {0x124, nullptr},
        {0x125, nullptr},  // no buffer there
        {1792, nullptr},   // the private room's door slot, empty here
        {1793, nullptr},   // beyond the table
        {0xFFFF, nullptr},
    };
    // The own buffer's actor asks through its character.
    q.ownActor->atel_work = q.own;
    for (const Case& c : cases) {
      q.own->FaceTarget = c.index;
      EXPECT_EQ(q.own->GetFaceTarget(), c.want) << c.index;
      // The actor must give the same answer as its character for each index, including those out
      // of range.
      EXPECT_EQ(q.ownActor->GetFaceTarget(), c.want) << c.index;
    }
    // The link was made by hand for this test and is removed before the fixture takes the
    // character and its actor down.
    q.ownActor->atel_work = nullptr;
    auto* loose = new VmActor;
    // An actor with no character behind it has no index to look up, so it must answer null rather
    // than follow atel_work.
    EXPECT_EQ(loose->GetFaceTarget(), nullptr);
    delete loose;
  });
}

}  // namespace atel_query_test
