// System and talk messages: PutSystemMessage's names, filters and the string slots it puts
// back, the numbered talk records, talk and tell texts bounded by their record, emotes (text
// and motion), the private room's attendant and the small server notices; and the records a
// faulty peer sends (template numbers beyond the tables, unterminated texts).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_puf.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/core/core.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/msg_zur.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/net/game_cli/black_fixture.h"
#include "tests/main/net/game_cli/group_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tools/datapack/message_table.h"

namespace atel_message_test {

using namespace std::string_literals;
namespace le = console::le;

// A character is named by two numbers that must agree: the index into ActerBuffPtr and the unique
// number kept in the buffer there. Tests mix the numbers of different characters to get a record
// refused.
constexpr u16 kOwn = 0x20;
constexpr u32 kOwnUnique = 0x00000501;
constexpr u16 kOther = 0x21;  // another player
constexpr u32 kOtherUnique = 0x00000502;
constexpr u16 kNpc = 0x130;   // a server character
// In decimal this is 16777520, the form the text record further down uses for its target; 1281
// there is kOwnUnique.
constexpr u32 kNpcUnique = 0x01000130;

// A server record: `size` bytes (header included) in a buffer of 260, so bytes past the record
// can be set to show that nothing reads them.
struct Rec {
  // The length is kept in units of four bytes, so `size` has to be a multiple of 4: 260 gives 65,
  // while 18 would become 4 units, or 16 bytes. The buffer is 260 bytes whatever the record's
  // length, so a test can write behind a short record without leaving the allocation.
  explicit Rec(unsigned size) : bytes(GP_GAME::kSizeMax, 0) { game()->SetSize2(size / 4); }
  // The pointer is worked out anew from the vector on each call, so a Rec may be returned by
  // value. It must not be kept beyond the Rec it came from.
  GP_GAME* game() { return GP_GAME::at(bytes.data()); }
  // The setters return the record so that calls can be chained. They do not check the offset
  // against the record or the buffer.
  Rec& u8at(unsigned off, u8 v) { bytes[off] = v; return *this; }
  Rec& u16at(unsigned off, u16 v) { le::store16(&bytes[off], v); return *this; }
  Rec& u32at(unsigned off, u32 v) { le::store32(&bytes[off], v); return *this; }
  // Copies the characters without a terminator. The text ends because the buffer starts
  // zero-filled, so a field written right behind it would join on to it. A NUL inside `s` is
  // copied like any other byte.
  Rec& text(unsigned off, const std::string& s) { std::memcpy(&bytes[off], s.data(), s.size()); return *this; }
  std::vector<u8> bytes;
};

// Templates of the three tables. System message n is "sys<n>" except the ones named here;
// numbered talk n is "talk<n>"; emote e has "E<e>/<variant> <caster>".
std::vector<std::string> systemTemplates() {
  std::vector<std::string> t;
  // Numbers 0 to 120 exist, which makes 121 the first system message without a template; several
  // tests use it as that limit.
  for (int i = 0; i <= 120; ++i) t.push_back("sys" + std::to_string(i));
  // Code 0x1C shows a string slot and 0x12 a number, each followed by its index byte. Slots 0 and
  // 1 hold the caster's and target's names, 2 and 3 the message's two strings. The s suffix
  // matters: the index byte 0 is a NUL, and a plain literal would end at the first one.
  t[1] = "\x1C\x00>\x1C\x01 \x12\x00/\x12\x01/\x12\x02/\x12\x03 [\x1C\x02][\x1C\x03]"s;
  return t;
}
std::vector<std::string> talkTemplates() {
  std::vector<std::string> t;
  // Ten templates, so 10 is the first numbered talk beyond the table.
  for (int i = 0; i < 10; ++i) t.push_back("talk" + std::to_string(i));
  // With slot 0 "Visitor" and Work_Zone words 2 to 5 holding 1 to 4 this becomes "[Visitor] 1 2 3
  // 4": the index byte after 0x0A counts from word 2.
  t[6] = "[\x1C\x00] \x0A\x00 \x0A\x01 \x0A\x02 \x0A\x03"s;
  return t;
}
std::vector<std::string> emoteTemplates() {
  std::vector<std::string> t;
  // Two templates per emote in a row, so variant v of emote e is entry 2 * e + v. The tests expect
  // variant 0 for an emote at a target and variant 1 for one without: emote 42 at the guide shows
  // entry 84, "E42/0 Hanako".
  for (int e = 0; e < kEmotionNum; ++e)
    for (int v = 0; v < 2; ++v) t.push_back("E" + std::to_string(e) + "/" + std::to_string(v) + " \x0E");
  return t;
}

// A zone session with its message queue, the three tables, the zone record (the player's
// configuration), the own character and two others; the message store's lines are the output.
struct MsgZone {
  std::vector<u8> sys = datapack::writeMessageTable(systemTemplates());
  std::vector<u8> sev = datapack::writeMessageTable(talkTemplates());
  std::vector<u8> emo = datapack::writeMessageTable(emoteTemplates());
  // The crab has an entry here but no character buffer, so a line that names it can have taken the
  // name from this table alone.
  std::vector<u8> monsters = datapack::writeMonsterNameTable({{"Crab", 0x01000777}});
  VmAtelBuff* own = nullptr;
  VmAtelBuff* other = nullptr;
  VmAtelBuff* npc = nullptr;
  uitest::ChatLog chat;
  uitest::EventTexts events;

  // The new buffer belongs to ActerBuffPtr and is deleted by inZone after the body; the returned
  // pointer is for access only. The index must lie within the table and be a free entry, since
  // whatever was there is overwritten and not deleted.
  VmAtelBuff* put(u16 index, u32 unique, const char* name) {
    auto* b = new VmAtelBuff;
    b->id.GuideNo = index;
    b->id.UniqueNo = unique;
    b->SetName(name);
    ActerBuffPtr[index] = b;
    return b;
  }
  // The configuration lives in the zone record, so this may be called only while the zone queue is
  // open. The expectation reports a null pointer but does not stop the dereference after it.
  SAVE_CONF& conf() {
    SAVE_CONF* c = blackfix::conf();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  // The queue decodes its messages; the messages the player got since the last call (the
  // chat log's, and an event text the event control took).
  std::vector<uitest::ChatMessage> lines() {
    // Queued messages reach the log through the idle call. Four passes are made for each look; the
    // tests expect two lines at most between looks.
    for (int i = 0; i < 4; ++i) EventMessQueueIdle();
    return uitest::takeMessages(chat, events);
  }
  // Goes through lines(), so it takes the messages away as well. Use one of the two per step: a
  // second look finds just what came in since.
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const auto& l : lines()) out.push_back(l.text);
    return out;
  }
};

// These globals outlive a test, so inZone clears them before building a zone and again when it
// ends. A test that changes a global not listed here has to put it back itself, as resTask below.
void resetGlobals() {
  std::memset(EventStrBuf, 0, sizeof EventStrBuf);
  std::memset(CommandMessWork, 0, sizeof CommandMessWork);
  std::memset(Work_Zone, 0, sizeof Work_Zone);
  MESCASNAMEINDEX = MESTARNAMEINDEX = 0;
  ServerEventIndex = 0;
  CliEventMode = CliEventModeLocal = 0;
  ZoneStartOkFlag = 0;
  LoginActIndex = 0;
  // A raw pointer into the MsgZone's own bytes, so it has to be dropped before that object goes.
  MonName = nullptr;
  MonNameCount = 0;
  recvEventMapNumFlag = 0;
  recvEventMapNum = 0;
  for (int i = 0; i < 8; ++i) DebugBuf[i] = DebugCounter[i] = 0;
  OpenPufMenuFlag = 0;
  LogoutInfoCallPtr = nullptr;
  LogoutInfoCallFlag = 0;
  SystemMess.Clear();
  SevMess.Clear();
  EmotionMess.Clear();
}

// Builds a complete zone, runs the body in it and takes everything down again. Each call starts
// afresh, which is why the table-driven tests call it once per case: no name, slot or flag of one
// case can reach the next.
void inZone(const std::function<void(MsgZone&)>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    g_pMsgZurData = DuNewMsgZurData();
    // Comes first so that values left by an earlier test in the same process cannot influence the
    // setup.
    resetGlobals();
    // The zone record exists from here on. The ignore list, the configuration and the writes to
    // pGlobalNowZone below all need it, so they have to follow.
    gcZoneSendQueOpen(8);
    ASSERT_TRUE(blackfix::clearNames()) << "an empty ignore list: nobody listed";
    {
      // The inner block makes the MsgZone end before the zone queue is closed, and resetGlobals
      // runs inside it while the table bytes are still alive.
      MsgZone z;
      SystemMess.Set(z.sys.data(), static_cast<u32>(z.sys.size()));
      SevMess.Set(z.sev.data(), static_cast<u32>(z.sev.size()));
      EmotionMess.Set(z.emo.data(), static_cast<u32>(z.emo.size()));
      MonName = z.monsters.data();
      MonNameCount = 1;
      z.own = z.put(kOwn, kOwnUnique, "Tarou");
      z.other = z.put(kOther, kOtherUnique, "Hanako");
      z.npc = z.put(kNpc, kNpcUnique, "Guide");
      // The own character is known by this index, by the zone record's two numbers and by its
      // name. All must describe the buffer at kOwn, or the code under test would see two different
      // own characters.
      LoginActIndex = kOwn;
      pGlobalNowZone->UniqueNo = kOwnUnique;
      pGlobalNowZone->ActIndex = kOwn;
      std::memcpy(pGlobalNowZone->sName, "Tarou", 6);  // the player heads the group walk by it
      ASSERT_TRUE(EventMessQueueOpen());
      // A failing ASSERT inside the body returns from the body alone, so the teardown below still
      // runs.
      body(z);
      EventMessQueueClose();
      // Walks the whole table, so buffers a test added with put are freed too. A test that deletes
      // one itself must set its entry to null, as a null entry is harmless here and a stale one
      // would be deleted twice.
      for (VmAtelBuff*& b : ActerBuffPtr) {
        delete b;
        b = nullptr;
      }
      resetGlobals();
    }
    gcZoneSendQueClose();
  });
}

// The four string slots filled with marks, to see that a message puts them back.
void markSlots() {
  // The marks differ per slot, so two slots restored in the wrong order are noticed. They are also
  // readable in a line: template 6 shows "slot0-before" when a record leaves slot 0 alone.
  for (int i = 0; i < kEventStrNum; ++i) std::snprintf(EventStrBuf[i], kEventStrSize, "slot%d-before", i);
}
// Compares each slot up to its NUL; bytes left behind the terminator do not count.
bool slotsMarked() {
  for (int i = 0; i < kEventStrNum; ++i)
    if (std::string(EventStrBuf[i]) != "slot" + std::to_string(i) + "-before") return false;
  return true;
}

// Zeroes the whole structure first: parameters and type not set by a test are 0, and both strings
// are empty and stay terminated when a test copies a few letters in without a NUL.
SYSMES sysmes(u16 mesno, u32 cas, u32 tar) {
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.MesNo = mesno;
  s.CasUniqueNo = cas;
  s.TarUniqueNo = tar;
  return s;
}

// ---- PutSystemMessage -------------------------------------------------------------------------

TEST(SystemMessage, NamesStringsAndNumbersReachTheLineAndTheSlotsArePutBack) {
  struct Case {
    const char* what;
    u32 cas;
    u32 tar;
    std::string want;
    // A name found in a character buffer also sets the index. The crab and the unknown caster have
    // no buffer, so the 0x3FF written before the call has to survive.
    u16 casIndex;  // MESCASNAMEINDEX afterwards (0x3FF: kept from before)
  } cases[] = {
      {"player to server character", kOtherUnique, kNpcUnique, "Hanako>Guide 1/2/3/4 [two][three]", kOther},
      {"server character to the own one", kNpcUnique, kOwnUnique, "Guide>Tarou 1/2/3/4 [two][three]", kNpc},
      {"a monster only the name table knows", 0x01000777, kOwnUnique, "Crab>Tarou 1/2/3/4 [two][three]", 0x3FF},
      {"nobody known", 0x01000999, 0x00000999, "> 1/2/3/4 [two][three]", 0x3FF},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      SYSMES s = sysmes(1, c.cas, c.tar);
      s.Para[0] = 1;
      s.Para[1] = 2;
      s.Para[2] = 3;
      s.Para[3] = 4;
      std::memcpy(s.String2, "two", 3);
      std::memcpy(s.String3, "three", 5);
      s.type = 121;
      // The message needs these same slots for its names and strings while it is built. Finding
      // the marks afterwards, with "two" and "three" in the line, shows that they were used and
      // restored.
      markSlots();
      MESCASNAMEINDEX = 0x3FF;
      EXPECT_EQ(PutSystemMessage(&s), 1) << c.what;
      EXPECT_TRUE(slotsMarked()) << c.what;
      EXPECT_EQ(MESCASNAMEINDEX, c.casIndex) << c.what;
      // Unlike the strings, the number words are not restored: Para[3] = 4 is still there after
      // the call.
      EXPECT_EQ(CommandMessWork[3], 4u) << "the numbers stay: " << c.what;
      const auto lines = z.lines();
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_EQ(lines[0].text, c.want) << c.what;
      EXPECT_EQ(lines[0].msghdr.type, 121) << c.what;
    });
  }
}

TEST(SystemMessage, FullStringFieldsAreCutAtTheirFieldAndTheZoneStartHoldsEverything) {
  inZone([](MsgZone& z) {
    SYSMES s = sysmes(1, kOwnUnique, kOwnUnique);
    // A reader that looked for a NUL would run on past the field. The expected text has 24 letters
    // and then the template's bracket, so the cut must come from the field's size.
    std::memset(s.String2, 'x', sizeof s.String2);  // no NUL inside either field
    std::memset(s.String3, 'y', sizeof s.String3);
    EXPECT_EQ(PutSystemMessage(&s), 1);
    const auto texts = z.texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("[" + std::string(24, 'x') + "][" + std::string(24, 'y') + "]"), std::string::npos)
        << texts[0];

    // With this flag at 1 the same message that was shown a moment ago answers 0, leaves no line
    // and does not disturb the slots.
    ZoneStartOkFlag = 1;  // the game-start report is not out yet
    markSlots();
    EXPECT_EQ(PutSystemMessage(&s), 0);
    EXPECT_TRUE(slotsMarked());
    EXPECT_TRUE(z.texts().empty());
  });
}

// The ignore list: the own character is never filtered, an ignored player only for messages 89,
// 90 and 100 to 103; a hidden message leaves the slots as they were.
TEST(SystemMessage, TheIgnoreListHidesOnlyItsMessagesAndNeverTheOwnCharacter) {
  struct Case {
    u32 cas;
    u16 mesno;
    // A message hidden by the ignore list answers 0. One hidden by the filter level answers 1, as
    // the next test expects, so the result alone does not tell whether a line was shown.
    char want;
    bool shown;
  } cases[] = {
      {kOtherUnique, 100, 0, false}, {kOtherUnique, 89, 0, false}, {kOtherUnique, 103, 0, false},
      {kOtherUnique, 5, 1, true},    {kOtherUnique, 104, 1, true}, {kOwnUnique, 100, 1, true},
      {kOwnUnique, 89, 1, true},     {kNpcUnique, 100, 1, true},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      // All three characters are on the list, so the own one and the server character are shown
      // because of what they are and not because their names are absent.
      ASSERT_TRUE(blackfix::setNames({"Hanako", "Tarou", "Guide"}));
      SYSMES s = sysmes(c.mesno, c.cas, kOwnUnique);
      markSlots();
      EXPECT_EQ(PutSystemMessage(&s), c.want) << c.cas << " " << c.mesno;
      EXPECT_TRUE(slotsMarked());
      EXPECT_EQ(z.texts().size(), c.shown ? 1u : 0u) << c.cas << " " << c.mesno;
      EXPECT_EQ(MessageFilterBlack("Tarou", c.mesno, 1), 0) << "the own name";
    });
  }
  inZone([](MsgZone&) {
    ASSERT_TRUE(blackfix::setNames({"Hanako"}));
    // By type: 0 only the ignore-filtered messages, 1 and 2 every message, others none.
    EXPECT_EQ(MessageFilterBlack("Hanako", 5, 0), 0);
    // The same name with the same type 0 as the line before: the change from 5 to 90 alone turns
    // the answer.
    EXPECT_EQ(MessageFilterBlack("Hanako", 90, 0), 1);
    EXPECT_EQ(MessageFilterBlack("Hanako", 5, 1), 1);
    EXPECT_EQ(MessageFilterBlack("Hanako", 5, 2), 1);
    EXPECT_EQ(MessageFilterBlack("Hanako", 90, 3), 0);
    EXPECT_EQ(MessageFilterBlack("Someone", 90, 2), 0);
  });
}

TEST(SystemMessage, TheFilterLevelHidesByTheLevelTable) {
  struct Case {
    u8 level;
    // Each level hides what the level below it hides and adds to it: 1 has 89, 2 adds 90 and 91, 3
    // adds 7, 8 and 118 to 120.
    std::vector<u16> hidden;
  } cases[] = {
      {0, {}},
      {1, {89}},
      {2, {89, 90, 91}},
      {3, {7, 8, 89, 90, 91, 118, 119, 120}},
  };
  // Holds every hidden number and the neighbours just outside the ranges, such as 92 and 117, so a
  // range one too wide shows up.
  const u16 probe[] = {0, 5, 7, 8, 89, 90, 91, 92, 117, 118, 119, 120};
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      // The mask keeps the value within the two bits of levels 0 to 3.
      z.conf().SetSysMesFilterLevel(c.level & 3);
      for (u16 m : probe) {
        const bool hide = std::find(c.hidden.begin(), c.hidden.end(), m) != c.hidden.end();
        EXPECT_EQ(MessageFilterLvl(m), hide ? 1 : 0) << "level " << int(c.level) << " message " << m;
        SYSMES s = sysmes(m, kNpcUnique, kOwnUnique);
        EXPECT_EQ(PutSystemMessage(&s), 1) << "a level-hidden message still answers 1";
        EXPECT_EQ(z.texts().size(), hide ? 0u : 1u) << "level " << int(c.level) << " message " << m;
      }
    });
  }
  inZone([](MsgZone&) {
    EXPECT_EQ(MessageFilterLvl(257), 1) << "beyond the level table";
    // A missing configuration hides even message 5, which all four levels show. The queue has to
    // be opened again afterwards because inZone closes it after the body.
    gcZoneSendQueClose();  // no zone record: no configuration
    EXPECT_EQ(MessageFilterLvl(5), 1);
    gcZoneSendQueOpen(8);
  });
}

// Message numbers beyond the level table or the template table, and a template whose last code
// takes the block's last byte as its argument: nothing is shown and nothing beyond the block is
// read.
TEST(SystemMessage, NumbersBeyondTheTablesShowNothing) {
  // 121 is the first number past the templates, and 257 lies past the level table as well. The
  // last two have the top bit set and would turn negative in a signed 16-bit number, passing a
  // check of the upper limit alone.
  for (u16 mesno : {u16{121}, u16{256}, u16{257}, u16{0x8000}, u16{0xFFFF}}) {
    inZone([&](MsgZone& z) {
      SYSMES s = sysmes(mesno, kNpcUnique, kOwnUnique);
      markSlots();
      EXPECT_EQ(PutSystemMessage(&s), 0) << mesno;
      EXPECT_TRUE(slotsMarked()) << mesno;
      EXPECT_TRUE(z.texts().empty()) << mesno;
    });
  }
  inZone([](MsgZone& z) {
    // "ab" and a name code whose argument is the block's terminating NUL: the block ends there.
    // The block is copied to a buffer of exactly its size.
    const std::vector<u8> block = datapack::writeMessageTable({"ab\x1C"s});
    // With no spare bytes behind the block, a read beyond its end leaves the allocation, where a
    // memory checker can see it.
    std::unique_ptr<u8[]> exact(new u8[block.size()]);
    std::memcpy(exact.get(), block.data(), block.size());
    SystemMess.Set(exact.get(), static_cast<u32>(block.size()));
    SYSMES s = sysmes(0, kNpcUnique, kOwnUnique);
    EXPECT_EQ(PutSystemMessage(&s), 1);
    // The code's argument is the terminating 0, so slot 0 is shown, the caster's name. "ab" plus
    // "Guide" is the whole line.
    EXPECT_EQ(z.texts(), std::vector<std::string>{"abGuide"});
    // The table has to let go of the block before `exact` frees it at the end of this body.
    SystemMess.Clear();
  });
}

TEST(SystemMessage, TheZoneRecordNamesTheOwnCharacter) {
  inZone([](MsgZone& z) {
    Rec r(systemmes_rec::kSize);
    // The record carries a number and two parameters but no characters. The own character
    // therefore stands on both sides of the line, and the other two numbers come out as 0.
    r.u16at(systemmes_rec::kNumber, 1).u32at(systemmes_rec::kPara, 7).u32at(systemmes_rec::kPara2, 8);
    EXPECT_EQ(RecvSystemMessage(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(z.texts(), std::vector<std::string>{"Tarou>Tarou 7/8/0/0 [][]"});
    // Without the own buffer the line names nobody, and nothing fails.
    delete ActerBuffPtr[kOwn];
    // Clearing the entry keeps inZone from deleting the buffer again. z.own still holds the old
    // address and must not be used from here on.
    ActerBuffPtr[kOwn] = nullptr;
    EXPECT_EQ(RecvSystemMessage(nullptr, nullptr, r.game()), 1);
    EXPECT_EQ(z.texts().size(), 1u);
  });
}

// The zone connection's own message record hands its SYSMES to the hook start-up sets to
// PutSystemMessage.
TEST(SystemMessage, TheConnectionsMessageRecordReachesTheDecoderThroughItsHook) {
  inZone([](MsgZone& z) {
    // The hooks are shared by the whole process. One member is changed in a copy, and the saved
    // set is put back before the results are checked, so a failed check cannot leave the hook
    // behind.
    const GcZoneHooks saved = gcZoneGetHooks();
    GcZoneHooks h = saved;
    h.PutSystemMessage = PutSystemMessage;
    gcZoneSetHooks(h);
    Rec r(GP_GAME::kSizeMax);
    // The fields are given as names and decimal values. Para1 and Para2 are left out and come out
    // as 0, giving "5/0/0/8". The text ends at the buffer's zero fill.
    r.u16at(10, 1).text(13, "CasUniqueNo 1281 TarUniqueNo 16777520 Para0 5 Para3 8 string2 left string3 right");
    EXPECT_EQ(RecvMessage(nullptr, nullptr, r.game()), 1);
    gcZoneSetHooks(saved);
    EXPECT_EQ(z.texts(), std::vector<std::string>{"Tarou>Guide 5/0/0/8 [left][right]"});
  });
}

// ---- Numbered talk ----------------------------------------------------------------------------

enum class Talk { Num, Name, Work, Work2 };

// Builds the same talk in any of the four layouts, so a case can be run through all of them. What
// differs is the extra input each carries: none, a name, four numbers, or a number with a string.
Rec talkRecord(Talk kind, u32 unique, u16 index, u16 mesnum, u8 type) {
  switch (kind) {
    case Talk::Num:
    case Talk::Name: {
      // These two kinds share their first fields; the second is a longer record with the name
      // added.
      Rec r(kind == Talk::Num ? talknum_rec::kSize : talknum_rec::kNameRecSize);
      r.u32at(talknum_rec::kUniqueNo, unique).u16at(talknum_rec::kActIndex, index);
      r.u16at(talknum_rec::kMesNum, mesnum).u8at(talknum_rec::kType, type);
      if (kind == Talk::Name) r.text(talknum_rec::kName, "Visitor");
      return r;
    }
    case Talk::Work: {
      Rec r(talknumwork_rec::kSize);
      r.u32at(talknumwork_rec::kUniqueNo, unique).u16at(talknumwork_rec::kActIndex, index);
      r.u16at(talknumwork_rec::kMesNum, mesnum).u8at(talknumwork_rec::kType, type);
      // Four words in a row, 10 to 13, which the template shows through Work_Zone words 2 to 5.
      for (int i = 0; i < 4; ++i) r.u32at(talknumwork_rec::kNum + 4 * i, static_cast<u32>(10 + i));
      return r;
    }
    case Talk::Work2:
    default: {
      Rec r(talknumwork2_rec::kSize);
      r.u32at(talknumwork2_rec::kUniqueNo, unique).u16at(talknumwork2_rec::kActIndex, index);
      // In this layout the type takes 16 bits, in the others 8, hence the different setter.
      r.u16at(talknumwork2_rec::kMesNum, mesnum).u16at(talknumwork2_rec::kType, type);
      // Just the first of the number words is set; the zeros after it give "99 0 0 0".
      r.u32at(talknumwork2_rec::kNum, 99).text(talknumwork2_rec::kString, "Courier");
      return r;
    }
  }
}

// The kind must be the one the record was built with: each receiver reads at its own layout's
// offsets.
char deliverTalk(Talk kind, Rec& r) {
  switch (kind) {
    case Talk::Num: return RecvMessageTalkNum(nullptr, nullptr, r.game());
    case Talk::Name: return RecvMessageTalkNumName(nullptr, nullptr, r.game());
    case Talk::Work: return RecvMessageTalkNumWork(nullptr, nullptr, r.game());
    case Talk::Work2:
    default: return RecvMessageTalkNumWork2(nullptr, nullptr, r.game());
  }
}

// Template 6 shows string slot 0 and Work_Zone words 2 to 5; each record fills its own.
TEST(NumberedTalk, EachRecordFillsItsInputsAndPutsThemBack) {
  struct Case {
    Talk kind;
    std::string want;
    bool mouth;
    u16 eventIndex;
  } cases[] = {
      {Talk::Num, "Guide : [slot0-before] 1 2 3 4", true, kNpc},
      {Talk::Name, "Guide : [Visitor] 1 2 3 4", true, kNpc},
      {Talk::Work, "Guide : [slot0-before] 10 11 12 13", true, kNpc},
      {Talk::Work2, "Courier : [Courier] 99 0 0 0", false, 0},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      markSlots();
      // These values show in the line for the two kinds that bring no numbers. The other two
      // overwrite them for the line, and the check after the call sees 1 to 4 restored.
      for (int i = 0; i < 4; ++i) Work_Zone[2 + i] = 1 + i;
      // A value that no case expects, so a receiver that writes 0 can be told from one that writes
      // nothing.
      ServerEventIndex = 0x77;
      Rec r = talkRecord(c.kind, kNpcUnique, kNpc, 6, 2);
      EXPECT_EQ(deliverTalk(c.kind, r), 1);
      EXPECT_EQ(ServerEventIndex, c.eventIndex);
      EXPECT_TRUE(slotsMarked()) << c.want;
      for (int i = 0; i < 4; ++i) EXPECT_EQ(Work_Zone[2 + i], 1 + i) << c.want;
      const auto lines = z.lines();
      ASSERT_EQ(lines.size(), 1u) << c.want;
      EXPECT_EQ(lines[0].text, c.want);
      // The kind is 142 plus the record's type, here 142 + 2. The next test has 142 for type 0 and
      // 149 for type 7, and type 8 falls back to kind 0.
      EXPECT_EQ(lines[0].msghdr.type, 144);
      EXPECT_EQ(lines[0].msghdr.from, 2);
      EXPECT_EQ(z.npc->MouthCounter > 0, c.mouth) << c.want;
    });
  }
}

TEST(NumberedTalk, SpeakerEventModeAndTemplateDecideWhetherALineIsMade) {
  struct Case {
    const char* what;
    u32 unique;
    u16 index;
    // The top bit asks for a line without the speaker's name, and the rest is the template number:
    // 0x8005 is template 5 and needs no speaker. 0xFFFF asks for template 0x7FFF, far beyond the
    // ten.
    u16 mesnum;
    u8 type;
    // Bit 0x40 in either mode word holds the talk back. 0xBF sets every other bit of the low byte,
    // so that case shows that no other bit there does it.
    u16 mode;
    u16 modeLocal;
    char want;
    std::string line;  // "" for none
    u8 kind;
  } cases[] = {
      {"no speaker: template 5 without a prefix", 0, 0x5FF, 0x8005, 0, 0, 0, 1, "talk5", 142},
      {"unique number 0 with a speaker", 0, kNpc, 5, 0, 0, 0, 0, "", 0},
      {"unique number 0 at an empty buffer", 0, 0x60, 5, 0, 0, 0, 0, "", 0},
      {"another character at the index", kOtherUnique, kNpc, 5, 0, 0, 0, 0, "", 0},
      {"an index beyond the table", kNpcUnique, 0xFFFF, 5, 0, 0, 0, 0, "", 0},
      {"the server's event mode holds talk", kNpcUnique, kNpc, 5, 0, 0x40, 0, 0, "", 0},
      {"the scripts' event mode holds talk", kNpcUnique, kNpc, 5, 0, 0, 0x40, 0, "", 0},
      {"other mode bits do not", kNpcUnique, kNpc, 5, 7, 0xBF, 0, 1, "Guide : talk5", 149},
      {"a Type of 8 is kind 0", kNpcUnique, kNpc, 5, 8, 0, 0, 1, "Guide : talk5", 0},
      {"a template beyond the table", kNpcUnique, kNpc, 10, 0, 0, 0, 0, "", 0},
      {"no speaker, a template beyond the table", 0, 0, 0xFFFF, 0, 0, 0, 0, "", 0},
  };
  for (Talk kind : {Talk::Num, Talk::Name, Talk::Work, Talk::Work2}) {
    for (const Case& c : cases) {
      inZone([&](MsgZone& z) {
        // An existing buffer whose unique number is 0. A record with unique number 0 at this index
        // matches it exactly and must still be refused.
        z.put(0x60, 0, "");
        markSlots();
        CliEventMode = c.mode;
        CliEventModeLocal = c.modeLocal;
        ServerEventIndex = 0x77;
        Rec r = talkRecord(kind, c.unique, c.index, c.mesnum, c.type);
        EXPECT_EQ(deliverTalk(kind, r), c.want) << c.what;
        EXPECT_TRUE(slotsMarked()) << c.what;
        if (c.mesnum & 0x8000) {
          // Talk without a prefix clears the event index even when its template does not exist and
          // no line is made.
          EXPECT_EQ(ServerEventIndex, 0) << c.what;
        }
        const auto lines = z.lines();
        if (c.line.empty()) {
          EXPECT_TRUE(lines.empty()) << c.what;
          return;
        }
        ASSERT_EQ(lines.size(), 1u) << c.what;
        std::string want = c.line;
        // This kind speaks under the name in its own string, so "Guide : talk5" becomes "Courier :
        // talk5". The test for a leading "Guide" leaves the line without a prefix as it is.
        if (kind == Talk::Work2 && want.rfind("Guide", 0) == 0) want.replace(0, 5, "Courier");
        EXPECT_EQ(lines[0].text, want) << c.what;
        EXPECT_EQ(lines[0].msghdr.type, c.kind) << c.what;
      });
    }
  }
}

// sName (16) and String (32) fill their fields with no NUL; the bytes after the record are not
// taken.
TEST(NumberedTalk, NamesThatFillTheirFieldsEndWithTheField) {
  inZone([](MsgZone& z) {
    Rec name = talkRecord(Talk::Name, kNpcUnique, kNpc, 6, 0);
    std::memset(&name.bytes[talknum_rec::kName], 'n', talknum_rec::kNameSize);
    // If the name were read on to the next NUL, these letters would appear in the line after the
    // sixteen n.
    std::memset(&name.bytes[talknum_rec::kNameRecSize], 'X', 32);
    EXPECT_EQ(RecvMessageTalkNumName(nullptr, nullptr, name.game()), 1);
    // Template 6 with the top bit set, so the second line begins at the bracket and has no speaker
    // in front.
    Rec work2 = talkRecord(Talk::Work2, kNpcUnique, kNpc, 0x8006, 0);
    std::memset(&work2.bytes[talknumwork2_rec::kString], 's', talknumwork2_rec::kStringSize);
    std::memset(&work2.bytes[talknumwork2_rec::kSize], 'X', 32);
    EXPECT_EQ(RecvMessageTalkNumWork2(nullptr, nullptr, work2.game()), 1);
    EXPECT_EQ(z.texts(), (std::vector<std::string>{"Guide : [" + std::string(16, 'n') + "] 0 0 0 0",
                                                    "[" + std::string(32, 's') + "] 99 0 0 0"}));
  });
}

// ---- Talk and tell ----------------------------------------------------------------------------

TEST(TalkAndTell, TextsEndWithinTheirRecord) {
  struct Case {
    const char* what;
    bool tell;
    // The text gets what the record has left after its fixed part, 8 bytes for talk and 12 for a
    // tell. Talk of 12 leaves 4, "abcd"; a tell of 260 leaves 248. Talk of 260 would leave 252 but
    // is held to 150.
    unsigned size;      // the record's length
    std::string bytes;  // at the text's offset, running past the record
    std::string want;   // "" for no line
  } cases[] = {
      {"talk", false, 16, "hello\0zzz"s, "hello"},
      {"talk cut at 4 x Size2 - 8", false, 12, "abcdefgh"s, "abcd"},
      {"talk of 150 bytes at most", false, 260, std::string(200, 't'), std::string(150, 't')},
      {"empty talk", false, 16, "\0abc"s, ""},
      {"talk with no room for text", false, 8, "abc"s, ""},
      {"tell", true, 20, "hi there\0zz"s, "hi there"},
      {"tell without its NUL ends with the record", true, 16, "abcdefgh"s, "abcd"},
      {"tell of a full record", true, 260, std::string(250, 'u'), std::string(248, 'u')},
      {"empty tell", true, 12, "abc"s, ""},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      Rec r(c.size);
      const unsigned at = c.tell ? tell_rec::kStr : talk_rec::kStr;
      // Copies past the record's length on purpose but never past the buffer: of the 250 letters
      // of the longest tell, 248 fit behind offset 12.
      std::memcpy(&r.bytes[at], c.bytes.data(), std::min<std::size_t>(c.bytes.size(), GP_GAME::kSizeMax - at));
      const char got = c.tell ? RecvMessageTell(nullptr, nullptr, r.game()) : RecvMessageTalk(nullptr, nullptr, r.game());
      // A record whose text is empty is still accepted; it just makes no line.
      EXPECT_EQ(got, 1) << c.what;
      const auto lines = z.lines();
      if (c.want.empty()) {
        EXPECT_TRUE(lines.empty()) << c.what;
        return;
      }
      ASSERT_EQ(lines.size(), 1u) << c.what;
      EXPECT_EQ(lines[0].text, c.want) << c.what;
      EXPECT_EQ(lines[0].msghdr.type, kMesKindTalk) << c.what;
    });
  }
}

// ---- Emotes -----------------------------------------------------------------------------------

struct Emote {
  // By default Hanako performs emote 0 without a target, so each case names just the fields that
  // differ. A target number of 0 stands for no target.
  u32 cas = kOtherUnique;
  u16 casIndex = kOther;
  u32 tar = 0;
  u16 tarIndex = 0;
  u16 num = 0;
  u8 mode = 0;
  u8 type = 0;
};
char sendEmote(const Emote& e) {
  using namespace motionmes_rec;
  Rec r(kSize);
  r.u32at(kCasUniqueNo, e.cas).u32at(kTarUniqueNo, e.tar).u16at(kCasActIndex, e.casIndex);
  r.u16at(kTarActIndex, e.tarIndex).u16at(kMesNum, e.num).u8at(kMode, e.mode).u8at(kType, e.type);
  return RecvEmotionMes(nullptr, nullptr, r.game());
}

// The caster ready for an emote motion: a player character with its (still) actor.
VmControlActor* readyCaster(VmAtelBuff* b) {
  // The caller owns the actor. It has to clear actp and delete the actor before its body ends, so
  // that the buffer is not torn down with a pointer to a freed actor.
  auto* a = new VmControlActor;
  b->actp = a;
  b->ResFlag = 1;
  return a;
}

TEST(EmoteMessage, ModeAndPostureChooseTextAndMotion) {
  struct Case {
    const char* what;
    Emote e;
    GAME_STATUS status;
    std::string text;  // "" none
    // Text and motion are decided separately: a posture without a fitting motion still shows the
    // text, and mode 2 plays the motion with no text. 0xFFFFFFFF is also what a buffer holds
    // before any emote.
    u32 file;          // 0xFFFFFFFF: no motion
    u8 kind;
  } cases[] = {
      {"mode 0: text and motion", {.num = 0}, G_NOR_IDLE, "E0/1 Hanako", 1, 7},
      {"mode 1: text only", {.num = 0, .mode = 1}, G_NOR_IDLE, "E0/1 Hanako", 0xFFFFFFFF, 7},
      {"mode 2: motion only", {.num = 0, .mode = 2}, G_NOR_IDLE, "", 1, 0},
      {"emote 2 takes its motion from the record's type", {.num = 2, .type = 3}, G_NOR_IDLE, "E2/1 Hanako", 5, 7},
      {"an emote without a standing motion", {.num = 15}, G_NOR_IDLE, "E15/1 Hanako", 0xFFFFFFFF, 7},
      {"sitting: its sitting motion", {.num = 4}, G_SIT, "E4/1 Hanako", 64, 7},
      {"sitting without a sitting motion: text only", {.num = 0}, G_SIT, "E0/1 Hanako", 0xFFFFFFFF, 7},
      {"sitting, emote 2 plays nothing", {.num = 2, .type = 3}, G_SIT, "E2/1 Hanako", 0xFFFFFFFF, 7},
      {"at a target: its text and kind", {.tar = kNpcUnique, .tarIndex = kNpc, .num = 42}, G_NOR_IDLE, "E42/0 Hanako",
       56, 15},
      {"fighting: no motion", {.num = 0}, G_BTL_IDLE, "E0/1 Hanako", 0xFFFFFFFF, 7},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      VmControlActor* a = readyCaster(z.other);
      z.other->game_status = c.status;
      EXPECT_EQ(sendEmote(c.e), 1) << c.what;
      const auto lines = z.lines();
      if (c.text.empty()) {
        EXPECT_TRUE(lines.empty()) << c.what;
      } else {
        ASSERT_EQ(lines.size(), 1u) << c.what;
        EXPECT_EQ(lines[0].text, c.text) << c.what;
        EXPECT_EQ(lines[0].msghdr.type, c.kind) << c.what;
      }
      EXPECT_EQ(z.other->EmotionFileNo, c.file) << c.what;
      // A started motion is seen in two places: the file number and extra motion mode 12. Without
      // one the mode stays 0.
      EXPECT_EQ(z.other->ExtMotionMode, c.file == 0xFFFFFFFF ? 0 : 12) << c.what;
      z.other->actp = nullptr;
      delete a;
    });
  }
}

TEST(EmoteMessage, TheCasterMustBeFreeForTheMotion) {
  struct Case {
    const char* what;
    // Each setter spoils one condition of an otherwise ready caster. Emote 0 standing would play
    // file 1, as the test above shows, so the one change is what stops it.
    std::function<void(VmAtelBuff&, VmControlActor&)> set;
  } cases[] = {
      {"moving", [](VmAtelBuff&, VmControlActor& a) { a.is_moving = 1; }},
      {"in an extra motion", [](VmAtelBuff& b, VmControlActor&) { b.ExtMotionMode = 9; }},
      {"reading an emote", [](VmAtelBuff& b, VmControlActor&) { b.EmotReadFlag = 1; }},
      {"in its item effect", [](VmAtelBuff& b, VmControlActor&) { b.ItemEffectFlag = 1; }},
      {"in an event", [](VmAtelBuff& b, VmControlActor&) { b.EventFlag = 1; }},
      {"a server character", [](VmAtelBuff& b, VmControlActor&) { b.type = 2; }},
      {"without its actor", [](VmAtelBuff& b, VmControlActor&) { b.ResFlag = 0; }},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      VmControlActor* a = readyCaster(z.other);
      c.set(*z.other, *a);
      // Taken after the setter, because one case starts in mode 9; the emote must leave whatever
      // mode was there.
      const s8 ext = z.other->ExtMotionMode;
      EXPECT_EQ(sendEmote({.num = 0}), 1) << c.what;
      EXPECT_EQ(z.other->EmotionFileNo, 0xFFFFFFFFu) << c.what;
      EXPECT_EQ(z.other->ExtMotionMode, ext) << c.what;
      EXPECT_EQ(z.texts().size(), 1u) << "the text shows all the same: " << c.what;
      z.other->actp = nullptr;
      delete a;
    });
  }
  inZone([](MsgZone& z) {
    // Sitting counts as free (its sitting extra motion too).
    VmControlActor* a = readyCaster(z.other);
    z.other->game_status = G_SIT;
    // In the table above, extra motion 9 blocks the emote. Here 21 does not, because the character
    // is sitting.
    z.other->ExtMotionMode = 21;
    EXPECT_EQ(sendEmote({.num = 37}), 1);
    EXPECT_EQ(z.other->EmotionFileNo, 71u);
    z.other->actp = nullptr;
    delete a;
  });
}

TEST(EmoteMessage, RefusedCastersTargetsNumbersAndFilters) {
  struct Case {
    const char* what;
    Emote e;
    std::function<void(MsgZone&)> set;
    // Records with a wrong caster, target or number are refused with 0. An ignored caster or a
    // filtered text is a valid record that answers 1 and just stays silent.
    char want;
  } cases[] = {
      {"no caster at the index", {.casIndex = 0x400}, nullptr, 0},
      {"another caster at the index", {.cas = kNpcUnique}, nullptr, 0},
      {"a target at another index", {.tar = kNpcUnique, .tarIndex = kOwn}, nullptr, 0},
      {"a target index beyond the table", {.tar = kNpcUnique, .tarIndex = 0xFFFF}, nullptr, 0},
      {"emote 43", {.num = 43}, nullptr, 0},
      {"emote 0xFFFF", {.num = 0xFFFF}, nullptr, 0},
      {"an ignored caster", {.num = 0},
       [](MsgZone&) { EXPECT_TRUE(blackfix::setNames({"Hanako"})); },
       1},
      {"emote texts filtered", {.num = 0}, [](MsgZone& z) { z.conf().SetMassageFilter(0x08); }, 1},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      // The caster is ready in each case, so a motion that does not play was stopped by the
      // refusal itself.
      VmControlActor* a = readyCaster(z.other);
      if (c.set) c.set(z);
      EXPECT_EQ(sendEmote(c.e), c.want) << c.what;
      EXPECT_TRUE(z.texts().empty()) << c.what;
      // The text filter hides the line but lets the motion play, whereas an ignored caster gets
      // neither. The case is recognised by its label, so a change of the label has to be made here
      // too.
      const bool motion = std::string(c.what) == "emote texts filtered";
      EXPECT_EQ(z.other->ExtMotionMode, motion ? 12 : 0) << c.what;
      z.other->actp = nullptr;
      delete a;
    });
  }
}

// ---- The private room's attendant ---------------------------------------------------------------

TEST(Attendant, TheFirstServerFigureWithItsActorIsTheAttendant) {
  struct Buff {
    u16 index;
    u32 unique;
    u8 type;
    bool res;
  };
  struct Case {
    const char* what;
    std::vector<Buff> buffs;
    // 0 means that no attendant was found. The zone's own three characters are present in each
    // case and must not be picked.
    s16 want;
  } cases[] = {
      {"kind 2 with its actor", {{0x40, 0x01000040, 2, true}}, 0x40},
      {"kind 1", {{0x41, 0x01000041, 1, true}}, 0x41},
      {"the first of two", {{0x42, 0x01000042, 2, true}, {0x43, 0x01000043, 1, true}}, 0x42},
      {"without its actor", {{0x44, 0x01000044, 2, false}}, 0},
      {"unique number with top byte 0xFF", {{0x45, 0xFF000045, 2, true}}, 0},
      {"a door", {{0x46, 0x01000046, 3, true}}, 0},
      {"a player", {{0x47, 0x00000047, 0, true}}, 0},
  };
  for (const Case& c : cases) {
    inZone([&](MsgZone& z) {
      for (const Buff& b : c.buffs) {
        VmAtelBuff* p = z.put(b.index, b.unique, "Puf");
        p->type = b.type;
        p->ResFlag = b.res ? 1 : 0;
      }
      EXPECT_EQ(GetPufIndex(), c.want) << c.what;
      // Any hiding shows as 1 in the flag, not as the 3 passed in. Where no attendant exists the
      // call has to do nothing.
      SetPufHide(3);
      if (c.want) {
        EXPECT_EQ(ActerBuffPtr[c.want]->hideflag2, 1u) << c.what;
      }
      SetPufHide(0);
      for (const Buff& b : c.buffs) EXPECT_EQ(ActerBuffPtr[b.index]->hideflag2, 0u) << c.what;
    });
  }
}

TEST(Attendant, ItSpeaksSystemMessagesWithItsNameAndPutsTheNameSlotsBack) {
  inZone([](MsgZone& z) {
    // Asked before the attendant is placed: with nobody to speak, the message is dropped.
    PutPufMessage(5);
    EXPECT_TRUE(z.texts().empty()) << "no attendant";
    VmAtelBuff* puf = z.put(0x50, 0x01000050, "Moogle");
    puf->type = 2;
    puf->ResFlag = 1;
    markSlots();
    // A leftover number from an earlier message. It is cleared to 0 by the call, while the name
    // slots get their old contents back.
    CommandMessWork[0] = 9;
    PutPufMessage(5);
    EXPECT_TRUE(slotsMarked());
    // The attendant is entered as both caster and target, so either name code in a template would
    // give its name.
    EXPECT_EQ(MESCASNAMEINDEX, 0x50);
    EXPECT_EQ(MESTARNAMEINDEX, 0x50);
    EXPECT_EQ(CommandMessWork[0], 0u);
    const auto lines = z.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Moogle : sys5");
    EXPECT_EQ(lines[0].msghdr.type, 0);
    z.conf().SetSysMesFilterLevel(1);
    PutPufMessage(89);   // hidden by the level
    PutPufMessage(500);  // beyond the tables
    PutPufMessage(121);  // beyond the template table
    EXPECT_TRUE(z.texts().empty());
  });
}

// ---- Small notices ----------------------------------------------------------------------------

TEST(ServerNotices, DebugPortsOffersSubMapAndLogOutInformation) {
  inZone([](MsgZone&) {
    struct Port {
      u8 port;
      int slot;
    } ports[] = {{0, 0}, {7, 7}, {9, 1}, {0xFF, 7}};
    for (const Port& p : ports) {
      Rec r(debugprint_rec::kSize);
      r.u32at(debugprint_rec::kData, 0xC0DE0000u + p.port).u8at(debugprint_rec::kPort, p.port);
      EXPECT_EQ(RecvDebufPrint(nullptr, nullptr, r.game()), 1);
      EXPECT_EQ(DebugBuf[p.slot], 0xC0DE0000u + p.port) << int(p.port);
      EXPECT_EQ(DebugCounter[p.slot], 600) << int(p.port);
    }

    Rec res(res_rec::kSize);
    res.u32at(res_rec::kUniqueNo, 0x01000123).u16at(res_rec::kActIndex, 0x123).u16at(res_rec::kType, 2);
    EXPECT_EQ(RecvServRes(nullptr, nullptr, res.game()), 1);
    EXPECT_EQ(resTask, 2);
    EXPECT_EQ(resTaskNo, 0x01000123u);
    EXPECT_EQ(resTaskIndex, 0x123);
    // resetGlobals does not cover this offer, so the test takes it back itself.
    resTask = 0;

    Rec sub(reqsubmapnum_rec::kSize);
    sub.u32at(reqsubmapnum_rec::kMapNum, 33);
    // A mark that differs from the record's 33: an answer nobody asked for must leave it alone.
    // Once the flag is set, the same record is taken and uses the flag up.
    recvEventMapNum = 5;
    EXPECT_EQ(RecvSubMapNum(nullptr, nullptr, sub.game()), 0) << "no event asked";
    EXPECT_EQ(recvEventMapNum, 5);
    recvEventMapNumFlag = 1;
    EXPECT_EQ(RecvSubMapNum(nullptr, nullptr, sub.game()), 1);
    EXPECT_EQ(recvEventMapNum, 33);
    EXPECT_EQ(recvEventMapNumFlag, 0);

    // The receiver is a plain function pointer, so the lambda may not capture anything. A static
    // can be used without capture, and is emptied first because it outlives the test.
    static std::vector<int> modes;
    modes.clear();
    Rec out(reqlogoutinfo_rec::kSize);
    // The receiver gets the low byte alone: 0xFF arrives as -1 and the three upper bytes are
    // dropped. The cast to signed char in the lambda keeps that result where plain char is
    // unsigned.
    out.u32at(reqlogoutinfo_rec::kMode, 0x123456FF);
    EXPECT_EQ(RecvLogoutInfo(nullptr, nullptr, out.game()), 0) << "not armed";
    LogoutInfoCallPtr = [](char m) { modes.push_back(static_cast<signed char>(m)); };
    LogoutInfoCallFlag = 1;
    EXPECT_EQ(RecvLogoutInfo(nullptr, nullptr, out.game()), 1);
    EXPECT_EQ(RecvLogoutInfo(nullptr, nullptr, out.game()), 0) << "once";
    EXPECT_EQ(modes, std::vector<int>{-1});
    // The flag arms one call and is used up by it. It is also cleared when there is no receiver to
    // call, and the record still answers 1.
    LogoutInfoCallFlag = 1;
    LogoutInfoCallPtr = nullptr;
    EXPECT_EQ(RecvLogoutInfo(nullptr, nullptr, out.game()), 1) << "armed without a receiver";
    EXPECT_EQ(LogoutInfoCallFlag, 0);

    Rec menu(4);
    EXPECT_EQ(RecvOpenPufMenu(nullptr, nullptr, menu.game()), 1);
    EXPECT_EQ(OpenPufMenuFlag, 1);
  });
}

// The party and alliance table names a player first; the buffers after it.
TEST(SystemMessage, PlayerNamesComeFromTheGroupTableThenTheBuffers) {
  inZone([](MsgZone&) {
    // The member's index as the party knows it; the table's name, not the buffer's.
    EXPECT_TRUE(group_fixture::Set({{kOtherUnique, 0x33, 0, 1, "Hana"}}));
    u16 index = 0;
    EXPECT_STREQ(SearthPcNameIndex(kOtherUnique, &index), "Hana");
    EXPECT_EQ(index, 0x33);
    // With the group gone the same number is found in the character buffers, with that buffer's
    // name and index.
    group_fixture::Clear();
    EXPECT_STREQ(SearthPcNameIndex(kOtherUnique, &index), "Hanako");
    EXPECT_EQ(index, kOther);
    // An unknown number gives an empty string, not null, and sets the index to 0; it still held
    // kOther from the lookup before.
    EXPECT_STREQ(SearthPcNameIndex(0x00000777, &index), "");
    EXPECT_EQ(index, 0);
  });
}

}  // namespace atel_message_test
