// The player commands on a zone record without a server: each command's request bytes as the
// send queue took them, the message-store lines and system messages the player sees, and the
// calls of the services still to come (the search service, the inspection): proposals, votes
// and dice; targeting and battle; items, spells and abilities; rest, sit, talk and emotes;
// search and the lists; party and chat group; settings and status; log-out, time and windows.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_event.h"
#include "main/windows/social/party.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/event/event_state.h"
#include "main/windows/social/party.h"
#include "main/commandcalc/command_player.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_group_records.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/ui/game_status.h"
#include "main/windows/social/message.h"
#include "main/windows/status/menus.h"
#include "main/windows/status/ob_compass.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/commandcalc/command_fixture.h"

namespace command_player_test {
namespace {

using commandtest::DeveloperWords;
using commandtest::CommandWorld;
using commandtest::inWorld;
using commandtest::seen;

// The requests of one command since the last look.
std::vector<gctest::Sent> of(CommandWorld& w, unsigned command) {
  // One look empties the whole queue, so requests of other commands are dropped here too. A test
  // that wants two kinds of request from one typed line has to call w.sent() itself and sort the
  // result; a second call of this function for the same line finds nothing.
  std::vector<gctest::Sent> out;
  for (const gctest::Sent& s : w.sent())
    if (s.command == command) out.push_back(s);
  return out;
}

// An action request: "ACTION kind param unique index".
std::string actionOf(const gctest::Sent& s) {
  // The string's order differs from the order in the request: the unique number lies at byte 4,
  // the index at 8, the kind at 10 and the parameter at 12. All are printed in decimal, so the
  // character added as 0x401, 0x1001 reads "4097 1025" and the own one "1281 1024".
  return "action " + std::to_string(s.u16at(10)) + " " + std::to_string(s.u32at(12)) + " " +
         std::to_string(s.u32at(4)) + " " + std::to_string(s.u16at(8));
}
// Comparing the returned list with an expected one checks the number and the order of the requests
// as well as their fields, so an empty list stands for "no action left the client".
std::vector<std::string> actions(CommandWorld& w) {
  std::vector<std::string> out;
  for (const gctest::Sent& s : of(w, GP_CLI_COMMAND_ACTION)) out.push_back(actionOf(s));
  return out;
}

// ---- proposals, votes, dice, volunteer, befriend ------------------------------------------

TEST(ProposalCommands, ChannelWordsChatModesAndTheRefusedKinds) {
  // The mode is the chat mode set before the line is typed; a channel word after the command
  // overrides it. So "/propose party" in say mode gives kind 1, just as a bare "/propose" does in
  // party mode. Without a channel word the whole rest of the line is the text, with the space
  // before it kept.
  struct Case {
    const char* line;
    NU_CMD_INDEX mode;
    int kind;  // -1: refused with system message 105, nothing sent
    const char* text;
  } cases[] = {
      {"/propose", NU_CMD_PARTY, 1, ""},
      {"/propose party", NU_CMD_SAY, 1, ""},
      {"/propose Walk to the bank?", NU_CMD_SAY, 3, " Walk to the bank?"},
      {"/propose Walk on", NU_CMD_LOUD, 4, " Walk on"},
      {"/nominate sh Run now", NU_CMD_SAY, 4, " Run now"},
      {"/propose l Meet up", NU_CMD_SAY, 2, " Meet up"},
      {"/propose chimelink", NU_CMD_SAY, 2, ""},
      {"/propose tell x", NU_CMD_SAY, -1, ""},
      {"/propose em x", NU_CMD_SAY, -1, ""},
      {"/propose anything", NU_CMD_TALK, -1, ""},
      {"/propose anything", NU_CMD_FEELING, 3, " anything"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    inWorld([&](CommandWorld& w) {
      // The tell mode is given a partner, so the refusal in its row comes from the mode and not
      // from an absent name.
      w.parser.setDefaultHeader(c.mode, c.mode == NU_CMD_TALK ? "Ayame" : nullptr);
      EXPECT_EQ(w.run(c.line), COM_SWITCH_PROPOSAL);
      const std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_SWITCH_PROPOSAL);
      // A refused kind still returns the positive command number, as the check above demands for
      // each row. The player learns of the refusal from the system message alone, so a change that
      // returns a negative result here would break these rows.
      if (c.kind < 0) {
        EXPECT_TRUE(sent.empty());
        EXPECT_EQ(seen().systemMessages, std::vector<u16>{105});
        return;
      }
      ASSERT_EQ(sent.size(), 1u);
      // The kind is the single byte after the four-byte header and the text follows it directly at
      // byte 5. For "/nominate sh Run now" that is 4 and then " Run now".
      EXPECT_EQ(sent[0].u8at(4), static_cast<unsigned>(c.kind));
      EXPECT_EQ(sent[0].text(5, 150), c.text);
      EXPECT_TRUE(seen().systemMessages.empty());
    });
  }
}

// A single word is taken as a number or as a name, two words as name and number, and three are
// refused. A name alone goes out with number 0, yet a typed 0 is refused, so 0 on the wire means
// that no number was given. 9 is refused as well, with or without a name.
TEST(ProposalCommands, VoteNumbersAndNamesAndTheDice) {
  struct Case {
    const char* line;
    int result;        // > 0 success
    int index;         // the vote's number (vote lines)
    const char* name;  // the vote's name as sent
  } cases[] = {
      {"/vote 3", COM_SWITCH_VOTE, 3, ""},
      {"/vote ayame 2", COM_SWITCH_VOTE, 2, "Ayame"},
      {"/vote ayame", COM_SWITCH_VOTE, 0, "Ayame"},
      {"/vote", COM_SWITCH_VOTE, 0, ""},
      {"/vote 9", -COM_SWITCH_VOTE, 0, nullptr},
      {"/vote 0", -COM_SWITCH_VOTE, 0, nullptr},
      {"/vote ayame 0", -COM_SWITCH_VOTE, 0, nullptr},
      {"/vote ayame 9", -COM_SWITCH_VOTE, 0, nullptr},
      {"/vote Abcdefghijklmnop 2", -COM_SWITCH_VOTE, 0, nullptr},  // 16 letters
      {"/vote 7ayame 2", -COM_SWITCH_VOTE, 0, nullptr},
      {"/vote a b c", -COM_SWITCH_VOTE, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    inWorld([&](CommandWorld& w) {
      // The list holds one name that none of the lines use, so no row can fail because its name is
      // being ignored.
      ASSERT_TRUE(blackfix::setNames({"Walker04"}));
      EXPECT_EQ(w.run(c.line), c.result);
      const std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_SWITCH_VOTE);
      // A null name marks a row that must send nothing, while an empty string marks a request that
      // does leave, with an empty name field.
      if (!c.name) {
        EXPECT_TRUE(sent.empty());
        return;
      }
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].u8at(4), static_cast<unsigned>(c.index));
      EXPECT_EQ(sent[0].text(5, 16), c.name);
    });
  }
  // A vote for a name on the ignore list is refused by the game-state client: a failure.
  inWorld([](CommandWorld& w) {
    // The line has the same form as "/vote ayame 2", which succeeds, so the listed name alone
    // makes the difference. It is typed in small letters and still matches "Walker", since names
    // are brought to the usual form, as "ayame" became "Ayame" above.
    ASSERT_TRUE(blackfix::setNames({"Walker"}));
    EXPECT_EQ(w.run("/vote walker 2"), -COM_SWITCH_VOTE);
    EXPECT_TRUE(of(w, GP_CLI_COMMAND_SWITCH_VOTE).empty());
  });
  // No word gives 0 and a word that is no number gives -1, seen here as 0xFFFFFFFF, so the server
  // can tell the two apart. Hexadecimal is accepted: 0x10 arrives as 16.
  struct Dice {
    const char* line;
    u32 value;
  } dice[] = {{"/random", 0}, {"/random 100", 100}, {"/random 0x10", 16}, {"/random lots", 0xFFFFFFFFu}};
  for (const Dice& d : dice) {
    SCOPED_TRACE(d.line);
    inWorld([&](CommandWorld& w) {
      EXPECT_EQ(w.run(d.line), COM_DICE);
      const std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_DICE);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].u32at(4), d.value);
    });
  }
}

// Without a target the bare command has nothing to say and fails, while a text alone is enough.
// Once a character is targeted, its mark and name are added behind the text, so the same command
// sends more than was typed.
TEST(ProposalCommands, VolunteerNamesTheTargetOfTheMoment) {
  inWorld([](CommandWorld& w) {
    EXPECT_EQ(w.run("/vol"), -COM_VOLUNTEER);
    EXPECT_EQ(w.run("/volunteer I can help"), COM_VOLUNTEER);
    std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_GM);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text(4, 150), "I can help");
    w.target(w.add(0x401, 0x1001, "Walkerone"));
    EXPECT_EQ(w.run("/vol \"lost here\""), COM_VOLUNTEER);
    sent = of(w, GP_CLI_COMMAND_GM);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].text(4, 150), "lost here\" T1 Walkerone");
  });
}

// A player record of a search reply.
TzWCaReplyInfo reply(const char* name, u16 id, u32 globalId = 0) {
  // The two numbers serve different commands: the friend request works with id, the ignore-list
  // edit sends globalID. The record starts zeroed, so a test that gives no global id gets 0 there.
  TzWCaReplyInfo r{};
  std::strncpy(r.name, name, sizeof r.name);
  r.id = id;
  r.globalID = globalId;
  return r;
}
// Plays the cache delivering one player record. The descriptor lives only for this call, so a
// callback that needs the record later has to copy what it wants from it.
void feed(GcCacheCallback cb, void* user, TzWCaReplyInfo* r) {
  GcCacheCallbackDesc d{GCCACHE_REPLYSTRUCT, 0, r};
  cb(user, &d);
}
// The count travels in the data pointer itself and not behind it, so the callback must convert the
// pointer to a number and never follow it.
void count(GcCacheCallback cb, void* user, std::uintptr_t n) {
  GcCacheCallbackDesc d{GCCACHE_REPLYCOUNT, 0, reinterpret_cast<const void*>(n)};
  cb(user, &d);
}

// The look-up is answered later through a callback, and the test plays the cache: it feeds the
// records one at a time and then calls with a null descriptor, which ends the reply. Only at that
// end can the command know that nobody suitable came, so the error text belongs there and not to a
// rejected record.
TEST(ProposalCommands, BefriendLooksTheNameUpAndOpensTheRequestForThePlayerFound) {
  inWorld([](CommandWorld& w) {
    RoWndMessage window;
    RoWndMessage* saved = g_pRoWndMessage;
    g_pRoWndMessage = &window;
    // On line, so that the request is prepared for the player found.
    NT_SYS* const savedNt = g_pNtSys;
    const s32 savedOblcon = NtSys.m_oblcon;
    g_pNtSys = &NtSys;
    NtSys.m_oblcon = 1;
    EXPECT_EQ(w.run("/befriend ayame walker"), -COM_CHAT_BEFRIEND);
    EXPECT_EQ(gcCacheLastQuery().kind, nullptr) << "two names: nothing looked up";
    // Takes the failure line of the two-name attempt out of the store; otherwise the later check
    // that a successful look-up shows nothing would find it.
    w.shown();  // the interpreter's failure report
    EXPECT_EQ(w.run("/befriend aYAME"), COM_CHAT_BEFRIEND);
    const GcCacheQueryNote q = gcCacheLastQuery();
    EXPECT_STREQ(q.kind, "qinfo");
    EXPECT_STREQ(q.text, "Ayame") << "the name in the usual form";
    EXPECT_EQ(q.a, -1) << "every zone: no zone condition";
    EXPECT_EQ(q.replyType, GCCACHE_REPLYSTRUCT);
    ASSERT_EQ(q.cb, RoCmdBefriend);
    // This record has the right name but the own character's number, so only the number can
    // exclude it. The next one, "Ayamex", has a foreign number and begins with the wanted name, so
    // a comparison by prefix would wrongly take it.
    TzWCaReplyInfo self = reply("Ayame", static_cast<u16>(commandtest::kOwnUnique));
    TzWCaReplyInfo other = reply("Ayamex", 7);
    TzWCaReplyInfo found = reply("Ayame", 8);
    feed(q.cb, q.clientData, &self);
    feed(q.cb, q.clientData, &other);
    EXPECT_STREQ(window.m_info.name, "") << "neither the player nor another name";
    feed(q.cb, q.clientData, &found);
    EXPECT_STREQ(window.m_info.name, "Ayame");
    EXPECT_EQ(window.m_info.id, 8);
    q.cb(q.clientData, nullptr);
    EXPECT_TRUE(w.shown().empty()) << "found: no error";
    // Nobody, or only the player himself: error text 161.
    EXPECT_EQ(w.run("/befriend ayame"), COM_CHAT_BEFRIEND);
    // The callback and client data noted at the first look-up are used again for the second. That
    // one ended with a player found and this one must end with the error, so the mark for "found"
    // has to be cleared when a new look-up starts.
    feed(q.cb, q.clientData, &self);
    q.cb(q.clientData, nullptr);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"123 E161 nobody"});
    NtSys.m_oblcon = savedOblcon;
    g_pNtSys = savedNt;
    g_pRoWndMessage = saved;
  });
}

// ---- targeting and battle ---------------------------------------------------------------

TEST(BattleCommands, TargetsAndTheActionsOnThemOrOnTheOwnCharacter) {
  inWorld([](CommandWorld& w) {
    w.addOwn();
    VmAtelBuff* walker = w.add(0x401, 0x1001, "Walkerone", false);
    // "/target" with a word that names nobody, without a main target to fall back on, holds
    // nothing.
    EXPECT_EQ(w.run("/target Nobodyhere"), COM_TARGET);
    EXPECT_EQ(w.input.m_MainTarget.GetTargetCharID(), nullptr);
    w.target(walker);
    // With a main target held, such a word falls back on it: the target stays.
    EXPECT_EQ(w.run("/target Nobodyhere"), COM_TARGET);
    ASSERT_NE(w.input.m_MainTarget.GetTargetCharID(), nullptr);
    EXPECT_EQ(w.input.m_MainTarget.GetTargetCharID()->UniqueNo, 0x1001u);
    w.target(walker);
    // Empties the queue, so that the first row below sees only the request of its own line.
    w.sent();
    // The first three commands name the own character (1281, 1024) although Walkerone is the main
    // target; the assist and the shot name the target (4097, 1025). The name typed after "/shoot"
    // is in small letters and still finds "Walkerone".
    struct Case {
      const char* line;
      int result;
      std::vector<std::string> sent;
    } cases[] = {
        {"/attackoff", COM_ATTACKOFF, {"action 4 0 1281 1024"}},
        {"/help", COM_HELP, {"action 5 0 1281 1024"}},
        {"/dismount", COM_DISMOUNT, {"action 18 0 1281 1024"}},
        {"/assist", COM_ASSIST, {"action 12 0 4097 1025"}},
        {"/shoot walkerone", COM_SHOOT, {"action 16 0 4097 1025"}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      EXPECT_EQ(w.run(c.line), c.result);
      EXPECT_EQ(actions(w), c.sent);
    }
    w.input.m_MainTarget.ClearTarget();  // not the control's: the stand-in actors are no actors
    EXPECT_EQ(w.run("/shoot nobodyhere"), -COM_SHOOT) << "no target";
    EXPECT_TRUE(actions(w).empty());
    // In battle stance the target commands and the assist do nothing.
    RoGetOwn()->game_status = G_BTL_IDLE;
    w.input.m_MainTarget.ClearTarget();  // not the control's: the stand-in actors are no actors
    // The name would be found outside the battle stance. The positive result with an empty target
    // shows that the stance turns the command into a success without effect, not into a failure.
    EXPECT_EQ(w.run("/target walkerone"), COM_TARGET);
    EXPECT_EQ(w.input.m_MainTarget.GetTargetCharID(), nullptr);
    EXPECT_EQ(w.run("/assist walkerone"), COM_ASSIST);
    EXPECT_TRUE(actions(w).empty());
  });
}

// Both commands depend on state outside the typed line: fishing on a flag that is set while an
// earlier request is unanswered, the inspection on the main target. The inspection is checked by
// the character the client noted, not by the send queue, and "/c" is the short form of "/check".
TEST(BattleCommands, FishingWaitsForItsAnswerAndCheckInspects) {
  inWorld([](CommandWorld& w) {
    w.addOwn();
    const u8 savedFlag = CliEventUcFlag2;
    CliEventUcFlag2 = 1;  // a fishing request waits for its event: nothing more
    EXPECT_EQ(w.run("/fish"), COM_FISH);
    EXPECT_TRUE(actions(w).empty());
    CliEventUcFlag2 = savedFlag;
    // "/check": the named character, else the main target; none fails.
    EXPECT_EQ(w.run("/check"), -COM_CHECK);
    VmAtelBuff* walker = w.add(0x401, 0x1001, "Walkerone", false);
    w.target(walker);
    // The inspection is asked of the game-state client for the target's actor index.
    CDuInspect inspect;
    CDuInspect* savedInspect = g_pDuInspect;
    g_pDuInspect = &inspect;
    EXPECT_EQ(w.run("/c"), COM_CHECK);
    EXPECT_EQ(gcEquipInspectedUniqNo(), 0x1001u);
    EXPECT_EQ(gcEquipInspectedActIndex(), 0x401u);
    g_pDuInspect = savedInspect;
    gcEquipClearInspectTable();
  });
}

// ---- items, spells and abilities ----------------------------------------------------------

TEST(AbilityCommands, NumbersRangesTargetsAndTheStance) {
  inWorld([](CommandWorld& w) {
    w.addOwn();
    VmAtelBuff* walker = w.add(0x401, 0x1001, "Walkerone", false);
    // The rows fix the edges of the number ranges: ability 767 passes and 768 fails, spell 512
    // fails, and 0 is a valid number for "/pet". A number out of range, an unknown spell name or
    // an absent target gives a negative result; a weapon skill outside the battle stance gives a
    // success with an error text.
    struct Case {
      const char* line;
      bool stance;  // the own character in battle stance
      bool target;  // a main target
      int result;
      std::vector<std::string> sent;
      std::vector<std::string> shown;
    } cases[] = {
        {"/magic 100", false, true, COM_MAGIC, {"action 3 100 4097 1025"}, {}},
        {"/ma 100 <me>", false, true, COM_MAGIC, {"action 3 100 1281 1024"}, {}},
        {"/magic 100", false, false, -COM_MAGIC, {}, {}},
        {"/magic 512", false, true, -COM_MAGIC, {}, {}},
        {"/magic Nosuchspell", false, true, -COM_MAGIC, {}, {}},
        {"/song 5", false, true, COM_SONG, {"action 3 5 4097 1025"}, {}},
        {"/ws 3", false, true, COM_TECH, {}, {"123 E81 ready your weapon"}},
        {"/ws 3", true, true, COM_TECH, {"action 7 3 4097 1025"}, {}},
        {"/ja 767", false, true, COM_ABILITY, {"action 9 767 4097 1025"}, {}},
        {"/ja 768", false, true, -COM_ABILITY, {}, {}},
        {"/pet 0", false, true, COM_PET, {"action 9 0 4097 1025"}, {}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      // The rows share one world, so the stance and the target are set anew for each of them;
      // otherwise a row would inherit them from the row before.
      RoGetOwn()->game_status = c.stance ? G_BTL_IDLE : G_NOR_IDLE;
      if (c.target)
        w.target(walker);
      else
        w.input.m_MainTarget.ClearTarget();  // not the control's: the stand-in actors are no actors
      w.shown();
      EXPECT_EQ(w.run(c.line), c.result);
      EXPECT_EQ(actions(w), c.sent);
      std::vector<std::string> shown;
      for (const std::string& s : w.shown())
        if (s.rfind("157 ", 0) != 0) shown.push_back(s);  // not the interpreter's failure report
      EXPECT_EQ(shown, c.shown);
    }
    // The status gate refuses every one of them while seated, and says why: a success.
    RoGetOwn()->game_status = G_SIT;
    // With the target held again, this is the first row's line under the same conditions apart
    // from the seated status, so the refusal can come from nothing else.
    w.target(walker);
    EXPECT_EQ(w.run("/magic 100"), COM_MAGIC);
    EXPECT_TRUE(actions(w).empty());
    EXPECT_EQ(w.shown(), std::vector<std::string>{"123 E159 sitting"});
  });
}

TEST(AbilityCommands, ItemSlotsAndEquipmentSlotNames) {
  // The two commands treat an unknown item differently: "/item" fails, while "/equip" with a valid
  // slot name succeeds and sends nothing. An unknown slot name does make "/equip" fail, so the
  // slot is judged separately from the item.
  inWorld([](CommandWorld& w) {
    w.addOwn();
    EXPECT_EQ(w.run("/item"), -COM_ITEM) << "no item name";
    EXPECT_EQ(w.run("/item Nosuchthing"), -COM_ITEM) << "not in the inventory";
    EXPECT_EQ(w.run("/equip nowhere"), -COM_EQUIP) << "no such slot";
    EXPECT_EQ(w.run("/equip main Nosuchthing"), COM_EQUIP) << "no such item: nothing, but done";
    EXPECT_TRUE(of(w, GP_CLI_COMMAND_EQUIP_SET).empty());
  });
}

// ---- rest, sit, talk and emotes ---------------------------------------------------------

// Rest, sit and the log-out: the 8-byte requests {head, Mode} and their status gates.
TEST(RestCommands, RestSitAndLogOutModesAndTheirGates) {
  // The mode is 0 without a word, 1 for "on" and 2 for "off"; another word counts as none, so
  // "/heal maybe" sends 0. A status gate that refuses still returns success. Its text depends on
  // the status: seated and resting have one, the battle stance stays silent.
  struct Case {
    const char* line;
    int status;
    int result;
    unsigned command;  // 0: nothing sent
    u32 mode;
    const char* shown;
  } cases[] = {
      {"/heal", G_NOR_IDLE, COM_CAMP, GP_CLI_COMMAND_CAMP, 0, nullptr},
      {"/heal on", G_NOR_IDLE, COM_CAMP, GP_CLI_COMMAND_CAMP, 1, nullptr},
      {"/heal off", G_CAMP, COM_CAMP, GP_CLI_COMMAND_CAMP, 2, nullptr},
      {"/heal maybe", G_NOR_OBL, COM_CAMP, GP_CLI_COMMAND_CAMP, 0, nullptr},
      {"/heal", G_SIT, COM_CAMP, 0, 0, "123 E159 sitting"},
      {"/heal", G_BTL_IDLE, COM_CAMP, 0, 0, nullptr},
      {"/sit", G_SIT, COM_SIT, GP_CLI_COMMAND_SIT, 0, nullptr},
      {"/sit on", G_NOR_IDLE, COM_SIT, GP_CLI_COMMAND_SIT, 1, nullptr},
      {"/sit", G_CAMP, COM_SIT, 0, 0, "123 E80 resting"},
      {"/logout", G_NOR_IDLE, COM_LOGOUT, GP_CLI_COMMAND_REQLOGOUT, 0, nullptr},
      {"/logout off", G_CAMP, COM_LOGOUT, GP_CLI_COMMAND_REQLOGOUT, 2, nullptr},
      {"/logout on", G_NOR_OBL, COM_LOGOUT, GP_CLI_COMMAND_REQLOGOUT, 1, nullptr},
      {"/logout", G_SIT, COM_LOGOUT, 0, 0, "123 E159 sitting"},
      {"/logout", G_BTL_IDLE, COM_LOGOUT, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" in status ") + std::to_string(c.status));
    inWorld([&](CommandWorld& w) {
      w.addOwn()->game_status = static_cast<GAME_STATUS>(c.status);
      const s8 savedReady = SendResRdyFlag;
      SendResRdyFlag = 1;  // the client is ready
      w.shown();
      EXPECT_EQ(w.run(c.line), c.result);
      SendResRdyFlag = savedReady;
      // This takes the whole queue and not one command's requests, so an extra request of a
      // different kind would also break the row.
      const std::vector<gctest::Sent> sent = w.sent();
      if (c.command == 0) {
        EXPECT_TRUE(sent.empty());
      } else {
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].command, c.command);
        EXPECT_EQ(sent[0].size, 8u);
        EXPECT_EQ(sent[0].u32at(4), c.mode);
      }
      EXPECT_EQ(w.shown(), c.shown ? std::vector<std::string>{c.shown} : std::vector<std::string>{});
    });
  }
  // Without an own character there is no status to test, and the command reports failure, unlike
  // the refusals above.
  inWorld([](CommandWorld& w) { EXPECT_EQ(w.run("/sit"), -COM_SIT) << "no own character"; });
}

// Calls the talk function directly instead of typing a line. A refusal with a message returns 1
// just as a sent request does; only a talk that already waits returns 0, without any message. A
// caller therefore can't tell from 1 alone that a request left.
TEST(TalkCommand, DistanceStateAndTheWait) {
  struct Case {
    const char* what;
    float dx;
    u32 unique;
    bool waiting, invisible;
    int result;
    std::vector<u16> messages;
    bool sent;
  } cases[] = {
      {"6.0 units away", 6.0f, 0x01000600, false, false, 1, {}, true},
      {"6.01 units away", 6.01f, 0x01000600, false, false, 1, {9}, false},
      {"a player", 1.0f, 0x00000700, false, false, 1, {9}, false},
      {"a talk already waits", 1.0f, 0x01000600, true, false, 0, {}, false},
      {"invisible", 1.0f, 0x01000600, false, true, 1, {172}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    inWorld([&](CommandWorld& w) {
      const u8 savedWait = CliEventUcFlag, savedCancel = CliEventCancelFlag;
      VmAtelBuff* own = w.addOwn();
      // The distance is laid along one axis from 10.0. 10.0 plus 6.0 is exactly 16.0 in a float,
      // so the first row tests the inclusive limit without rounding, and 6.01 falls just outside
      // it. A character with a player's number gets the same message 9 even at 1.0.
      own->pos[0] = 10.0f;
      own->InvisFlag = c.invisible ? 1 : 0;
      VmAtelBuff* npc = w.add(0x20, c.unique, "Guide", false);
      npc->ResFlag = 1;
      npc->pos[0] = 10.0f + c.dx;
      CliEventUcFlag = c.waiting ? 1 : 0;
      // The counter is global and is not set back between the rows, so the difference is checked:
      // one for a sent talk, none for a refused one.
      const u32 talks = TALKCOUNT;
      CHAR_ID id = npc->id;
      EXPECT_EQ(Servtalk2NPCRun(&id), c.result);
      EXPECT_EQ(seen().systemMessages, c.messages);
      const std::vector<std::string> sent = actions(w);
      EXPECT_EQ(sent, c.sent ? std::vector<std::string>{"action 0 0 " + std::to_string(c.unique) + " 32"}
                             : std::vector<std::string>{});
      EXPECT_EQ(TALKCOUNT - talks, c.sent ? 1u : 0u);
      if (c.sent) {
        EXPECT_EQ(CliEventUcFlag, 1) << "the player's control waits for the event";
      }
      CliEventUcFlag = savedWait;
      CliEventCancelFlag = savedCancel;
    });
  }
}

// The mode is 0 for "both" or no word, 1 for "text" and 2 for "motion". The character is the named
// one, else the main target, else unique number and index 0; aiming at oneself also gives 0. Emote
// number 0 is valid, as "/point" shows, so it can't serve as a mark for "no emote".
TEST(EmoteCommands, NumberModeAndTheCharacterAimedAt) {
  struct Case {
    const char* line;
    bool target;  // Walkerone is the main target
    unsigned number, mode;
    u32 unique;
    unsigned index;
  } cases[] = {
      {"/wave", false, 8, 0, 0, 0},
      {"/wave", true, 8, 0, 0x1001, 0x401},
      {"/wave walkerone", false, 8, 0, 0x1001, 0x401},
      {"/wave motion walkerone", false, 8, 2, 0x1001, 0x401},
      {"/wave both walkerone", false, 8, 0, 0x1001, 0x401},
      {"/wave text", true, 8, 1, 0x1001, 0x401},
      {"/wave <me>", false, 8, 0, 0, 0},
      {"/point", false, 0, 0, 0, 0},
      {"/shocked", false, 38, 0, 0, 0},
      {"/yes", false, 7, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    inWorld([&](CommandWorld& w) {
      w.addOwn();
      VmAtelBuff* walker = w.add(0x401, 0x1001, "Walkerone", false);
      if (c.target) w.target(walker);
      EXPECT_GT(w.run(c.line), 0);
      const std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_MOTION);
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].size, 12u);
      EXPECT_EQ(sent[0].u32at(4), c.unique);
      EXPECT_EQ(sent[0].u16at(8), c.index);
      EXPECT_EQ(sent[0].u8at(10), c.number);
      EXPECT_EQ(sent[0].u8at(11), c.mode);
    });
  }
}

// ---- search and the lists ---------------------------------------------------------------

TEST(SearchCommands, TextQueriesTheDebugBranchAndTheBlackList) {
  inWorld([](CommandWorld& w) {
    ASSERT_TRUE(blackfix::setNames({"Walker04"}));  // the list has come
    // Without the search window: the typed line is shown and goes out as a text query.
    EXPECT_EQ(w.run("/sea whm 20-30"), COM_SEARCH);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"191 /sea whm 20-30"});
    EXPECT_STREQ(gcCacheLastQuery().kind, "string");
    EXPECT_STREQ(gcCacheLastQuery().text, "whm 20-30");
    // "/blacklist" with fewer than three words opens the window; another word does nothing.
    EXPECT_EQ(w.run("/blacklist add"), COM_BLACK_LIST);
    EXPECT_EQ(w.run("/blacklist keep ayame"), COM_BLACK_LIST);
    // The note still holds the query of the search above. Any look-up by the two list lines would
    // have replaced it, so its kind shows that none was started.
    EXPECT_EQ(gcCacheLastQuery().kind, std::string("string")) << "no look-up";
    EXPECT_EQ(w.run("/blist add aYAME"), COM_BLACK_LIST);
    const GcCacheQueryNote q = gcCacheLastQuery();
    EXPECT_STREQ(q.text, "Ayame");
    ASSERT_EQ(q.cb, RoCmdBlackAdd);
    // Nobody known by that name: the entry with ID 0 goes out.
    count(q.cb, q.clientData, 0);
    // A count of 0 means that no record will follow, so the request must leave on the count
    // itself, with the typed name and ID 0.
    std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_BLACK_EDIT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].u32at(4), 0u);
    EXPECT_EQ(sent[0].text(8, 15), "Ayame");
    // A record of that name: its global id.
    EXPECT_EQ(w.run("/blist delete ayame"), COM_BLACK_LIST);
    count(q.cb, q.clientData, 2);
    TzWCaReplyInfo other = reply("Ayamex", 5, 77), found = reply("Ayame", 6, 0x12345);
    // These records go to the delete callback by name, because q was taken at the add line and
    // holds the add callback. "Ayamex" must be passed over; the single request expected below
    // covers the count and both records together.
    feed(RoCmdBlackSub, g_blackname, &other);
    feed(RoCmdBlackSub, g_blackname, &found);
    sent = of(w, GP_CLI_COMMAND_BLACK_EDIT);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].u32at(4), 0x12345u);
    // The edit's answers.
    w.shown();
    RoCmdBlackResult(reinterpret_cast<void*>(std::intptr_t{115}), 2);
    RoCmdBlackResult(reinterpret_cast<void*>(std::intptr_t{115}), 1);
    RoCmdBlackResult(reinterpret_cast<void*>(std::intptr_t{115}), 0);
    // The answers carry the number 115 in the pointer value and a status of 2, 1 or 0. Each status
    // must give one line; the wording is not checked.
    const std::vector<std::string> shown = w.shown();
    ASSERT_EQ(shown.size(), 3u);
  });
}

TEST(SearchCommands, TheDebugZoneLinesScanEveryZoneOfTheTable) {
  inWorld([](CommandWorld& w) {
    u8* tbl = gcZoneEnterGet();
    ASSERT_NE(tbl, nullptr);
    std::memset(tbl, 0, 32);
    // Each zone is one bit: the byte is the zone divided by 8, the bit its remainder. Zone 100 is
    // bit 4 of byte 12, and zone 255 is bit 7 of byte 31, the last of the 32 bytes cleared above,
    // so the scan is tested up to its end.
    for (int zone : {0, 1, 2, 3, 4, 5, 6, 7, 100, 255}) tbl[zone >> 3] |= static_cast<u8>(1u << (zone & 7));
    const DeveloperWords developer;  // "//sea" is a developer word
    EXPECT_EQ(w.run("//sea !!"), COM_DBG_SEARCH);
    const std::vector<std::string> shown = w.shown();
    // The first line is the typed one, then zones 0 to 7 stand together on one line, and 100 and
    // 255 come on the next. The table is global, so it is cleared again below.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], "191 //sea !!");
    EXPECT_EQ(shown[1], "191  0 1 2 3 4 5 6 7");
    EXPECT_NE(shown[2].find(" 100 255"), std::string::npos) << shown[2];
    std::memset(tbl, 0, 32);
  });
}

// ---- party and chat group ---------------------------------------------------------------

TEST(PartyCommands, SubCommandsNamesAndTheInvitation) {
  // A bare "/pcmd" and an unknown sub-command succeed and send nothing, while a name with digits
  // in it makes the command fail with a report. The two invitations use the same typed line; only
  // the target changes, from a non-player character to a player.
  inWorld([](CommandWorld& w) {
    w.addOwn();
    EXPECT_EQ(w.run("/pcmd"), COM_PARTYCMD);
    EXPECT_EQ(w.run("/pcmd dance"), COM_PARTYCMD);
    EXPECT_EQ(w.run("/acmd kick walker02"), -COM_ALLIANCECMD) << "not a player's name";
    std::vector<std::string> shown = w.shown();
    ASSERT_GE(shown.size(), 1u);
    EXPECT_EQ(shown[0], "157 T99 no such player");
    EXPECT_TRUE(w.sent().empty());
    // An invitation of a non-player character: error text 158, nothing sent.
    VmAtelBuff* guide = w.add(0x20, 0x01000020, "Guide");
    w.target(guide);
    EXPECT_EQ(w.run("/pcmd add"), COM_PARTYCMD);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"123 E158 not an npc"});
    EXPECT_TRUE(w.sent().empty());
    VmAtelBuff* walker = w.add(0x401, 0x1001, "Walkerone", false);
    w.target(walker);
    EXPECT_EQ(w.run("/pcmd add"), COM_PARTYCMD);
    const std::vector<gctest::Sent> sent = of(w, GP_CLI_COMMAND_GROUP_SOLICIT_REQ);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].u32at(4), 0x1001u);
    EXPECT_EQ(sent[0].u16at(8), 0x401u);
    EXPECT_EQ(sent[0].u8at(10), 0u);
  });
}

// A board reply.
std::vector<u8> board(unsigned op, unsigned stat, const char* text, u32 when, const char* who) {
  // The record is a view into this buffer, so the setters fill the bytes that are returned.
  // Callers have to keep the vector alive as long as they use a record taken from it.
  std::vector<u8> b(176, 0);
  GP_SERV_CHIMELINK_MESSAGE* m = GP_SERV_CHIMELINK_MESSAGE::at(b.data());
  m->SetopType(op);
  m->Setstat(stat);
  m->Setattr(4);
  std::strncpy(reinterpret_cast<char*>(m->sMessage()), text, 127);
  m->SetupdateTime(when);
  std::strncpy(reinterpret_cast<char*>(m->modifier()), who, 15);
  std::memcpy(m->encodedClName(), "\x01\x02\x03", 3);
  return b;
}

TEST(PartyCommands, TheBoardIsShownOnceByTheAutomaticReads) {
  inWorld([](CommandWorld& w) {
    ClearClMotdFromSystem();
    std::vector<u8> b = board(1, 0, "Meet at noon", 1000, "Walkerone");
    auto* m = GP_SERV_CHIMELINK_MESSAGE::at(b.data());
    // The mode arrives in the callback's pointer value. Mode 1 shows a message only if it has not
    // been shown yet, so its second call gives no lines; modes 2 and 0 show the same message
    // again. The board's memory is cleared before the first step, which makes the message new
    // there.
    struct Step {
      int mode;
      std::size_t lines;
    } steps[] = {{1, 2}, {1, 0}, {2, 2}, {0, 2}};
    for (const Step& s : steps) {
      CLMOTD_CallBack(m, reinterpret_cast<void*>(std::intptr_t{s.mode}));
      EXPECT_EQ(w.shown().size(), s.lines) << "mode " << s.mode;
    }
    // The call has mode 0, which showed two lines for the same kind of reply just before, so the
    // empty text alone accounts for the silence.
    std::vector<u8> empty = board(1, 0, "", 1001, "Walkerone");
    CLMOTD_CallBack(GP_SERV_CHIMELINK_MESSAGE::at(empty.data()), nullptr);
    EXPECT_TRUE(w.shown().empty()) << "an empty message shows no text lines";
    ClearClMotdFromSystem();
  });
}

// The zone session reads the board again each time another chat-group item is equipped; taking
// the item off and putting the same one back on reads nothing.
std::vector<int>& boardReads() {
  // The list lives in a function's static variable, so that the hook, a lambda without captures,
  // can reach it. It outlives a test, which is why it is cleared before use and after each step.
  static std::vector<int> reads;
  return reads;
}

TEST(PartyCommands, AnotherEquippedChatGroupItemReadsTheBoard) {
  inWorld([](CommandWorld& w) {
    const CommandHooks savedHooks = CommandGetHooks();
    const char savedCalled = IsCallClMotd;
    const u8 savedLast = LastClMotd;
    CommandHooks h = savedHooks;
    h.board_read = [](char force) { boardReads().push_back(force); };
    CommandSetHooks(h);
    boardReads().clear();
    std::vector<u8> max = group_fixture::record(GP_SERV_COMMAND_ITEM_MAX, 8);
    max[4] = max[5] = max[6] = 81;
    ASSERT_EQ(group_fixture::Feed(RecvItemMax, max), 1);
    for (u8 slot : {12, 13}) {  // a chat-group item in each slot
      std::vector<u8> attr = group_fixture::record(GP_SERV_COMMAND_ITEM_ATTR, 44);
      // Both slots get identical values apart from the slot byte, so the reading can depend only
      // on the slot that is equipped and not on a difference between the items.
      console::le::store32(&attr[4], 1);
      console::le::store16(&attr[12], 0x1234);
      attr[15] = slot;
      ASSERT_EQ(group_fixture::Feed(RecvItemAttr, attr), 1);
    }
    auto equip = [](u8 slot) {
      std::vector<u8> r = group_fixture::record(224, 8);
      r[4] = slot;
      return group_fixture::Feed(RecvComlink, r);
    };
    // Starting from 0, slot 12 is new and is read, and a repeat reads nothing. Slot 13 is read
    // next. Slot 0, taking the item off, neither reads nor forgets, so 13 again reads nothing. The
    // final 12 is read a second time, because only the last slot is remembered. The 0 in each list
    // is the force argument.
    LastClMotd = 0;
    struct Step {
      int slot;  // -1: no change of item
      std::vector<int> reads;
    } steps[] = {{-1, {}}, {12, {0}}, {-1, {}}, {12, {}}, {13, {0}}, {0, {}}, {13, {}}, {12, {0}}};
    for (const Step& st : steps) {
      SCOPED_TRACE(st.slot);
      if (st.slot >= 0) {
        ASSERT_EQ(equip(static_cast<u8>(st.slot)), 1);
      }
      CallClMotd();
      EXPECT_EQ(boardReads(), st.reads);
      boardReads().clear();
    }
    EXPECT_EQ(LastClMotd, 12);
    equip(0);
    CommandSetHooks(savedHooks);
    IsCallClMotd = savedCalled;
    LastClMotd = savedLast;
    w.sent();
  });
}

TEST(PartyCommands, TheBoardCommandNeedsTheChatGroupItem) {
  // No chat-group item is fed in this world, so the command stops at its error text, yet it still
  // counts as done.
  inWorld([](CommandWorld& w) {
    w.addOwn();
    EXPECT_EQ(w.run("/clmes"), COM_CLMOTD);
    EXPECT_EQ(w.shown(), std::vector<std::string>{"123 E112 no chat-group item"});
  });
}

// ---- settings and status ----------------------------------------------------------------

// A configuration request: "FIELD SETFLG" with the field the request marks.
std::string confOf(const gctest::Sent& s) {
  // The field is found by comparison: a blank configuration with a single flag set must equal the
  // request's bytes from 4 on. A request that marks two fields or an unlisted one therefore reads
  // "?". The blank is made anew for each candidate, since flags left from earlier rounds would
  // spoil the match.
  SAVE_CONF field;
  const char* name = "?";
  for (const auto& [kind, n] : std::initializer_list<std::pair<int, const char*>>{
           {GC_CONF_KIND_ANONYMITY, "anonymity"}, {GC_CONF_KIND_AWAY, "away"}, {GC_CONF_KIND_INVITE, "invite"},
           {GC_CONF_KIND_AUTOTARGET, "autotarget"}, {GC_CONF_KIND_AUTOPARTY, "autoparty"}}) {
    field = SAVE_CONF{};
    switch (kind) {
      case GC_CONF_KIND_ANONYMITY: field.SetAnonymityFlg(1); break;
      case GC_CONF_KIND_AWAY: field.SetAwayFlg(1); break;
      case GC_CONF_KIND_INVITE: field.SetInviteFlg(1); break;
      case GC_CONF_KIND_AUTOTARGET: field.SetAutoTargetOffFlg(1); break;
      default: field.SetAutoPartyFlg(1); break;
    }
    if (std::memcmp(field.bytes(), s.bytes.data() + 4, SAVE_CONF::kSize) == 0) name = n;
  }
  return std::string(name) + " " + std::to_string(s.u8at(16));
}
std::vector<std::string> confs(CommandWorld& w) {
  std::vector<std::string> out;
  for (const gctest::Sent& s : of(w, GP_CLI_COMMAND_CONFIG)) out.push_back(confOf(s));
  return out;
}

TEST(SettingCommands, FlagsThePartyGateAndTheOnlineStatus) {
  inWorld([](CommandWorld& w) {
    // The party state is the party list's: alone until its model holds a leader.
    RoWndPartyList list;
    RoWndPartyList* const savedList = g_pRoWndPartyList;
    g_pRoWndPartyList = &list;
    const _RO_PARTY_INFO savedInfo = *RoPartyListBase::GetPartyInfo();
    RoPartyListBase::GetPartyInfo()->Invite = 0;
    RoPartyListBase::GetPartyInfo()->GroupID[0] = 0;
    // Automatic target is stored inverted: "off" sets the flag and "on" clears it. Without a word
    // it only reports the state, while "/inv" without a word switches its flag. Unknown words
    // differ too: "/invite maybe" succeeds without a request, "/autotarget perhaps" fails.
    struct Case {
      const char* line;
      int result;
      std::vector<std::string> sent;  // "FIELD SETFLG": 1 set, 2 clear
      std::vector<u16> messages;
    } cases[] = {
        {"/invite on", COM_CONF_INVITE, {"invite 1"}, {}},
        {"/invite off", COM_CONF_INVITE, {"invite 2"}, {}},
        {"/invite maybe", COM_CONF_INVITE, {}, {}},
        {"/inv", COM_CONF_INVITE, {"invite 1"}, {}},  // the stored flag is clear: set it
        {"/ag on", COM_CONF_AUTOPARTY, {"autoparty 1"}, {}},
        {"/autotarget off", COM_CONF_AUTOTARGET, {"autotarget 1"}, {128}},
        {"/autotarget on", COM_CONF_AUTOTARGET, {"autotarget 2"}, {127}},
        {"/autotarget", COM_CONF_AUTOTARGET, {}, {127}},
        {"/autotarget perhaps", -COM_CONF_AUTOTARGET, {}, {}},
        {"/away", COM_ST_AWAY, {"away 1"}, {119}},
        {"/busy", COM_ST_BUSY, {"away 2"}, {120}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.line);
      // The rows share one world, and the list of system messages grows until it is cleared, so
      // each row starts it empty.
      seen().systemMessages.clear();
      EXPECT_EQ(w.run(c.line), c.result);
      EXPECT_EQ(confs(w), c.sent);
      EXPECT_EQ(seen().systemMessages, c.messages);
    }
    EXPECT_EQ(OBLSTAT_OnlineStatGet(), 2) << "busy on the platform";
    OBLSTAT_OnlineStatSet(0);
    // The stored automatic-target flag set means off.
    blackfix::conf()->SetAutoTargetOffFlg(1);
    seen().systemMessages.clear();
    EXPECT_EQ(w.run("/autotarget"), COM_CONF_AUTOTARGET);
    EXPECT_EQ(seen().systemMessages, std::vector<u16>{128});
    blackfix::conf()->SetAutoTargetOffFlg(0);
    // In a party: seeking a party is refused, anonymity is not.
    ASSERT_TRUE(group_fixture::Set({{0x1001, 0x401}}));
    RoPartyListBase::GetPartyInfo()->GroupID[0] = 0x1001;  // its leader, as the list's model shows
    EXPECT_EQ(w.run("/invite on"), -COM_CONF_INVITE);
    EXPECT_EQ(w.run("/anon on"), COM_CONF_ANONYMITY);
    // Both lines typed in the party are covered by this one look: the single entry shows that the
    // refused "/invite on" sent nothing.
    EXPECT_EQ(confs(w), std::vector<std::string>{"anonymity 1"});
    group_fixture::Clear();
    *RoPartyListBase::GetPartyInfo() = savedInfo;
    g_pRoWndPartyList = savedList;
  });
}

// ---- log-out, time and windows ----------------------------------------------------------

TEST(LeaveCommands, PlayTimeInItsTwoFormsAndTheZoneChange) {
  inWorld([](CommandWorld& w) {
    struct Case {
      u32 seconds;
      const char* shown;
    } cases[] = {{90061, "139 1d 1:1:1"}, {3661, "139 1:1:1"}, {86399, "139 23:59:59"}};
    for (const Case& c : cases) {
      pGlobalNowZone->PlaySys.PlayTime = c.seconds;
      // The login time is set to now, so the time since login adds nothing and the stored seconds
      // are what is shown. 90061 is 86400 + 3600 + 60 + 1, hence "1d 1:1:1"; 86399 is one second
      // short of a day and has no day part. The numbers carry no leading zeros.
      pGlobalNowZone->PlaySys.LoginTime = ntGameTimeGet();
      EXPECT_EQ(w.run("/playtime"), COM_PLAYTIME);
      EXPECT_EQ(w.shown(), std::vector<std::string>{c.shown}) << c.seconds;
    }
    // "//z ZONE": the map is the zone's, the place 0, 0, 0 facing 0; more words give them.
    static std::vector<std::string> changes;
    changes.clear();
    const NtSysHooks saved = ntGetHooks();
    NtSysHooks h = saved;
    // Records the arguments and changes no zone. The coordinates and the direction are cut to
    // whole numbers, so that the entries compare as plain text.
    h.zone.gcZoneChangeStateSet = [](u32 zone, u32 map, float x, float y, float z, float dir) {
      changes.push_back(std::to_string(zone) + " " + std::to_string(map) + " " + std::to_string(static_cast<int>(x)) +
                        " " + std::to_string(static_cast<int>(y)) + " " + std::to_string(static_cast<int>(z)) + " " +
                        std::to_string(static_cast<int>(dir)));
      return 1;
    };
    ntSetHooks(h);
    NT_SYS* savedSys = g_pNtSys;
    g_pNtSys = &NtSys;
    const DeveloperWords developer;  // "//z" is a developer word
    EXPECT_EQ(w.run("//z"), -COM_ZONECHG) << "no zone";
    EXPECT_EQ(w.run("//z 102"), COM_ZONECHG);
    // 0x66 is 102, the same zone as in the line before, now with a map of its own. The list
    // checked below has exactly two entries, so the line without a zone never reached the hook.
    EXPECT_EQ(w.run("//zonechg 0x66 3 10 2 -4 64"), COM_ZONECHG);
    g_pNtSys = savedSys;
    ntSetHooks(saved);
    EXPECT_EQ(changes, (std::vector<std::string>{"102 102 0 0 0 0", "102 3 10 2 0 64"}))
        << "a negative word is no number: 0";
  });
}

TEST(LeaveCommands, TheClockWordsSwitchTheCompassClock) {
  inWorld([](CommandWorld& w) {
    // Without the compass the words change nothing; with it they switch its clock.
    ObCompassTimeReset();
    EXPECT_EQ(w.run("/clock on"), COM_CLOCK);
    EXPECT_EQ(ObCompassTimeShown(), 0);
    ObCompassInit();
    ObCompassSetTime(0);
    // Each step starts from the state the one before left. Without a word the clock switches, 0 to
    // 1 and back; "on" when it is already on changes nothing. "/clock on off" begins at 0 and
    // stays there, so "on" counts only when it is the sole word, and an unknown word leaves the
    // state alone.
    struct Step {
      const char* line;
      char shown;
    } steps[] = {{"/clock", 1}, {"/clock", 0}, {"/clock on", 1}, {"/clock on", 1}, {"/clock off", 0},
                 {"/clock on off", 0}, {"/clock maybe", 0}};
    for (const Step& s : steps) {
      EXPECT_EQ(w.run(s.line), COM_CLOCK);
      EXPECT_EQ(ObCompassTimeShown(), s.shown) << s.line;
    }
    ObCompassTimeReset();
  });
}

}  // namespace
}  // namespace command_player_test
