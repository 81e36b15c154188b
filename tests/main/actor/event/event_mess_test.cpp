// The message queue: field copies, name table blocks, the decoding of templates (names,
// numbers, items, choice groups), the queue's waits and holds, and the bounds of every buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "event_fixture.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/core/app.h"
#include "main/core/core.h"
#include "main/core/resource.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/item_data.h"
#include "main/ui/ob_data.h"
#include "main/ui/ob_quest_data.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/text/chat_log.h"
#include "tests/main/ui/item_records.h"
#include "tools/datapack/menu_texts.h"
#include "tools/datapack/message_table.h"
#include "tools/datapack/string_page.h"

namespace event_mess_test {

using namespace std::string_literals;

constexpr u16 kPlayer = 5;
constexpr u16 kCaster = 7;
constexpr u16 kTarget = 9;

const char* const kCompass[16] = {"N", "NNE", "NE", "ENE", "E", "ESE", "SE", "SSE",
                                  "S", "SSW", "SW", "WSW", "W", "WNW", "NW", "NNW"};

std::string text(const u8* s) { return reinterpret_cast<const char*>(s); }
const u8* bytes(const std::string& s) { return reinterpret_cast<const u8*>(s.c_str()); }

void loadPage(int page, const std::vector<std::string>& texts) {
  datapack::StringPageFile f;
  for (const std::string& t : texts) f.texts.push_back({std::vector<u8>(t.begin(), t.end()), 0});
  std::vector<u8> file;
  std::string error;
  ASSERT_TRUE(datapack::writeStringPage(f, &file, &error)) << error;
  ASSERT_EQ(StringPageLoadImage(page, file.data(), static_cast<u32>(file.size())), 1);
}

void resetMessGlobals() {
  std::memset(CommandMessWork, 0, sizeof CommandMessWork);
  std::memset(EventStrBuf, 0, sizeof EventStrBuf);
  MESCASNAMEINDEX = MESTARNAMEINDEX = 0;
  ServerEventIndex = CliEventIndex = 0;
  winposx = winposy = 0;
  resTask = 0;
  StatusMess.Clear();
  SkillName.Clear();
  BitName.Clear();
  MonWazaMess.Clear();
  QueryEndFlag = 0;
  std::memset(QueryBuf, 0, sizeof QueryBuf);
  ObMenuEvitemSetBlock(nullptr);
  g_pObDataMagic = nullptr;
  g_ObDataMagicNum = 0;
  g_pObDataAbility = nullptr;
  g_ObDataAbilityNum = 0;
  app.lang_kind = LANGUAGE_JAPANESE;
}

// A zone session's message queue: fresh heaps, the compass and weather pages, an open queue
// with its head, a player, a caster and a target. Afterwards the queue is closed and every
// element block must be back.
struct Zone {
  evtest::World& world;
  VmAtelBuff* player;
  VmAtelBuff* caster;
  VmAtelBuff* target;

  // Queues a template of the given bytes (its NUL added) as the message opcodes do.
  VmAtelMess* queue(const std::string& t, u8 gs = 0, const char* head = nullptr, char cp = 0, u16 mouth = 0) {
    const DU_DATAHEDDER h{150, 2, 0};
    return new VmAtelMess(reinterpret_cast<const u8*>(head), bytes(t), 0, &h, cp, gs, 1, mouth,
                          static_cast<u32>(t.size() + 1));
  }
  // One frame of the queue.
  void frame() {
    EventMessQueueIdle();
    poll();
  }
  // A message the player got: the event control's texts (kinds 150 and 151) and the chat log's
  // lines of other kinds, in the order they were taken.
  struct Line {
    std::string text;
    DU_DATAHEDDER header;
  };
  // The messages since the last clearLines(). The event control keeps one text, so they are
  // taken after every frame.
  const std::vector<Line>& lines() {
    poll();
    return got;
  }
  void clearLines() {
    poll();
    got.clear();
  }
  // What the decoder composed for the last text it put out (head and text), before the store
  // took its first 511 bytes.
  static std::string composed() { return reinterpret_cast<const char*>(mesbuf); }
  // Decodes one template in one frame; "<none>" when no line came out.
  std::string decode(const std::string& t) {
    clearLines();
    queue(t);
    frame();
    return lines().empty() ? "<none>" : lines().back().text;
  }

  uitest::ChatLog* chat;
  uitest::EventTexts* events;
  std::vector<Line> got;

 private:
  void poll() {
    for (const uitest::ChatMessage& m : uitest::takeMessages(*chat, *events)) got.push_back({m.text, m.msghdr});
  }
};

void inZone(const std::function<void(Zone&)>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    StringPageInit();
    loadPage(15, std::vector<std::string>(kCompass, kCompass + 16));
    std::vector<std::string> weathers;
    for (int i = 0; i < 40; ++i) weathers.push_back("weather" + std::to_string(i));
    loadPage(16, weathers);
    CDuMsgZurData* savedStore = g_pMsgZurData;
    g_pMsgZurData = DuNewMsgZurData();
    resetMessGlobals();
    {
      evtest::World world;
      uitest::ChatLog chat;
      uitest::EventTexts events;
      const int blocks = QeCheckHeap(QeElemMcb::head);
      Zone z{world, world.put(kPlayer, 0x00000101), world.put(kCaster, 0x01000202), world.put(kTarget, 0x01000303),
             &chat, &events, {}};
      z.player->SetName("Tarou");
      z.caster->SetName("Goblin");
      z.target->SetName("Bat");
      LoginActIndex = kPlayer;
      ASSERT_TRUE(EventMessQueueOpen());
      body(z);
      EventMessQueueClose();
      EXPECT_EQ(MessStart, nullptr);
      EXPECT_EQ(MessTail, nullptr);
      EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "element blocks leaked";
    }
    resetMessGlobals();
    g_pMsgZurData = savedStore;  // the store lived in this console's heaps
    StringPageDestroyAll();
  });
}

// ---------------------------------------------------------------------------------------
// Field copies

TEST(EventMessCopy, CopyFieldKeepsCodesWholeAndChains) {
  struct Case {
    std::string src;
    std::string want;
  } cases[] = {
      {"a\x7F\x8A\x05z"s, "a\x7F\x8A\x05z"s},  // a three-byte code
      {"\x7F\x31z"s, "\x7F\x31z"s},            // a two-byte code
      {"\x82\xA0\x07x"s, "\x82\xA0\x07x"s},    // a two-byte character and a control byte
      {"ab\x82"s, "ab"s},                      // a character cut by the NUL is dropped
      {"ab\x7F\x8A"s, "ab"s},                  // so is a code cut by it
  };
  for (const Case& c : cases) {
    u8 out[32];
    std::memset(out, '#', sizeof out);
    u8* end = CopyField(out, bytes(c.src), out + sizeof out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), reinterpret_cast<char*>(end)), c.want);
    EXPECT_EQ(*end, 0);
  }
  // A copy returns its NUL, where the next copy goes on.
  u8 out[16];
  u8* at = CopyField(out, bytes("ab"), out + sizeof out);
  at = CopyField(at, bytes("cd"), out + sizeof out);
  EXPECT_EQ(text(out), "abcd");
  EXPECT_EQ(at, out + 4);
}

TEST(EventMessCopy, CopiesStopAtTheEndOfTheDestination) {
  struct Case {
    std::string src;
    std::size_t room;
    std::string want;
  } cases[] = {
      {"abcdef", 4, "abc"},
      {"ab\x82\xA0", 4, "ab"},             // the character does not fit whole with the NUL
      {"a\x7F\x8A\x05", 4, "a"},           // nor the code
      {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    u8 out[16];
    std::memset(out, '#', sizeof out);
    u8* end = CopyField(out, bytes(c.src), out + c.room);
    EXPECT_EQ(text(out), c.want) << c.src;
    EXPECT_LT(end, out + c.room);
    EXPECT_EQ(out[c.room], '#') << "wrote past the end";
    std::memset(out, '#', sizeof out);
    CopyFieldCap(out, bytes(c.src), USCAPTYPE_BCAP, out + c.room);
    EXPECT_EQ(out[c.room], '#') << "capitalised copy wrote past the end";
  }
}

TEST(EventMessCopy, CopyFieldCapChangesSingleBytesByType) {
  struct Case {
    USCAPTYPE type;
    std::string src;
    std::string want;
  } cases[] = {
      {USCAPTYPE_NONE, "aBc", "aBc"},
      {USCAPTYPE_NORMALCAP, "iron sword", "Iron sword"},
      {USCAPTYPE_BCAP, "iron sword", "IRON SWORD"},
      {USCAPTYPE_SCAP, "Iron SWORD", "iron sword"},
      {USCAPTYPE_RANDOM, "abcd", "AbCd"},
      {USCAPTYPE_RANDOM, "a\x82\xA0" "bc", "A\x82\xA0" "bC"},  // two-byte characters neither change nor count
      {static_cast<USCAPTYPE>(9), "aBc", "aBc"},
  };
  for (const Case& c : cases) {
    u8 out[32];
    CopyFieldCap(out, bytes(c.src), c.type, out + sizeof out);
    EXPECT_EQ(text(out), c.want) << "type " << c.type;
  }
}

TEST(EventMessCopy, CopyUsNumWritesTheCountOnlyForNumberNames) {
  u8 out[16] = {'x', 0};
  u8* end = CopyUsNum(out, USITEMNAMETYPE_NUMBER_NAME, 12, out + sizeof out);
  EXPECT_EQ(text(out), "12 ");
  EXPECT_EQ(end, out + 3);
  for (USITEMNAMETYPE t : {USITEMNAMETYPE_NONE, USITEMNAMETYPE_NAME_ONLY, USITEMNAMETYPE_ARTICLE_NAME}) {
    u8 keep[4] = {'x', 0};
    EXPECT_EQ(CopyUsNum(keep, t, 12, keep + sizeof keep), keep);
    EXPECT_EQ(text(keep), "x");
  }
}

// ---------------------------------------------------------------------------------------
// Name table blocks

TEST(EventMessTable, EntriesLieInsideTheBlock) {
  std::vector<u8> t = datapack::writeMessageTable({"Poison", "Sleep", "Blind"});
  MessTable table(t.data(), static_cast<u32>(t.size()));
  EXPECT_EQ(table.Count(), 3);
  EXPECT_STREQ(table.Entry(0), "Poison");
  EXPECT_STREQ(table.Entry(2), "Blind");
  for (s64 i : {s64{-1}, s64{3}, s64{1} << 40}) {
    EXPECT_EQ(table.Entry(i), nullptr) << i;
    EXPECT_EQ(MessTableEntry(t.data(), static_cast<u32>(t.size()), i), nullptr) << i;
  }
  EXPECT_STREQ(MessTableEntry(t.data(), static_cast<u32>(t.size()), 1), "Sleep");
  EXPECT_EQ(MessTableEntryRoom(t.data(), static_cast<u32>(t.size()), 2), 6u);  // "Blind" and its NUL
  EXPECT_EQ(MessTableEntryRoom(t.data(), static_cast<u32>(t.size()), 3), 0u);

  // The last string without its NUL, cut by the block's end.
  MessTable cut(t.data(), static_cast<u32>(t.size() - 1));
  EXPECT_EQ(cut.Count(), 3);
  EXPECT_STREQ(cut.Entry(1), "Sleep");
  EXPECT_EQ(cut.Entry(2), nullptr);
  EXPECT_EQ(MessTableEntry(t.data(), static_cast<u32>(t.size() - 1), 2), nullptr);

  // A block too short for its slots, and none at all.
  EXPECT_EQ(MessTableCount(t.data(), 9), 1);
  EXPECT_EQ(MessTableCount(t.data(), 3), 0);
  EXPECT_EQ(MessTable(nullptr, 100).Entry(0), nullptr);
}

TEST(EventMessTable, TheEarliestStringEndsTheSlots) {
  // Slot 1 points at slot 2's bytes: the table has one entry, slot 2 is text, not a slot.
  std::vector<u8> t = datapack::writeMessageTable({"Poison", "Sleep", "Blind"});
  t[8] = 4;
  t[9] = t[10] = t[11] = 0;
  MessTable table(t.data(), static_cast<u32>(t.size()));
  EXPECT_EQ(table.Count(), 1);
  EXPECT_STREQ(table.Entry(0), "Poison");
  EXPECT_EQ(table.Entry(1), nullptr);
  EXPECT_EQ(MessTableEntry(t.data(), static_cast<u32>(t.size()), 1), nullptr);
  // An offset far past the block.
  std::vector<u8> far = datapack::writeMessageTable({"Poison", "Sleep"});
  far[8] = far[9] = far[10] = far[11] = 0xFF;
  EXPECT_EQ(MessTable(far.data(), static_cast<u32>(far.size())).Entry(1), nullptr);
}

// ---------------------------------------------------------------------------------------
// Decoding

TEST(EventMessDecode, CodesWriteNamesNumbersAndChoices) {
  inZone([](Zone& z) {
    std::vector<u8> status = datapack::writeMessageTable({"Poison", "Sleep"});
    std::vector<u8> bits = datapack::writeMessageTable({"Fire", "Ice", "Wind"});
    std::vector<u8> waza = datapack::writeMessageTable({"Bite", "Howl"});
    StatusMess.Set(status.data(), static_cast<u32>(status.size()));
    BitName.Set(bits.data(), static_cast<u32>(bits.size()));
    MonWazaMess.Set(waza.data(), static_cast<u32>(waza.size()));
    ObDataMagic magic[3];
    std::strcpy(magic[2].name, "Cure");
    g_pObDataMagic = magic;
    g_ObDataMagicNum = 3;
    ObDataAbility ability[140];
    std::strcpy(ability[130].name, "Jump");
    std::strcpy(ability[4].name, "Steal");
    g_pObDataAbility = ability;
    g_ObDataAbilityNum = 140;
    // The key items: the Japanese block names item 12 by its first title; the English one
    // gives its article first and its name second.
    std::vector<u8> japanese = datapack::textBlock("menu    sc_item", {{12, "airship pass", "", {}, {}}});
    std::vector<u8> english = datapack::textBlock("menu    sc_item_", {{12, "a", "airship pass", {}, {}}});
    ObQuestData keyItems;
    keyItems.SetPointer(japanese.data(), japanese.size());
    keyItems.UnpackAll();
    ObMenuEvitemSetBlock(&keyItems);
    z.caster->NamedFlag = 1;
    z.caster->dir[1] = 3.2f;  // facing south
    z.target->SingleFlag = 1;
    z.player->Gender = 1;

    struct Case {
      const char* what;
      std::string tmpl;
      std::vector<u32> comm;
      std::vector<s32> para;
      u16 casterIndex;
      std::string want;
    } cases[] = {
        {"singular", "got\x7F\x86\x00[ item / items ]!"s, {1}, {}, kCaster, "got item !"},
        {"plural", "got\x7F\x86\x00[ item / items ]!"s, {2}, {}, kCaster, "got items !"},
        {"duration", "\x14\x01"s, {0, 3725}, {}, kCaster, "1:2:5"},
        {"too few alternatives", "a\x0C\x00[x/y]b"s, {}, {5}, kCaster, "ab"},
        {"negative alternative", "a\x0C\x00[x/y]b"s, {}, {-1}, kCaster, "ab"},
        {"second alternative", "a\x0C\x00[x/y/z]b"s, {}, {1}, kCaster, "ayb"},
        {"named non-player", "\x7F\x88\x00[the /]Goblin"s, {}, {}, kCaster, "Goblin"},
        {"target without a proper name", "<\x7F\x88\x01[the /x]>"s, {}, {}, kPlayer, "<the >"},
        {"player has no alternative", "<\x7F\x88\x00[the /x]>"s, {}, {}, kPlayer, "<>"},
        {"absent character", "<\x7F\x88\x00[the /x]>"s, {}, {}, 3000, "<the >"},
        {"single flag", "\x7F\x87\x01[a/b]"s, {}, {}, kCaster, "b"},
        {"player gender", "\x7F\x85[he/she]"s, {}, {}, kCaster, "he"},
        {"caster gender", "\x7F\x90[he/she]"s, {}, {}, kCaster, "she"},
        {"absent caster gender", "\x7F\x90[he/she]"s, {}, {}, 3000, "he"},
        {"para number", "\x0A\x01/\x0A\x00"s, {}, {7, -42}, kCaster, "-42/7"},
        {"comm number", "\x12\x04"s, {0, 0, 0, 0, 4000000000u}, {}, kCaster, "4000000000"},
        {"names", "\x08,\x0E,\x0F"s, {}, {}, kCaster, "Tarou,Goblin,Bat"},
        {"status low 16 bits", "\x04\x00"s, {0x10001}, {}, kCaster, "Sleep"},
        {"status negative", "<\x04\x00>"s, {0xFFFF}, {}, kCaster, "<>"},
        {"status second half", "<\x7F\x89\x00>"s, {0}, {}, kCaster, "<>"},
        {"bit names", "\x7F\x84\x00"s, {0, 0, 0, 0, 0b101}, {}, kCaster, "Fire Wind"},
        {"spell", "\x10\x00"s, {2}, {}, kCaster, "Cure"},
        {"unknown spell", "<\x10\x00>"s, {3}, {}, kCaster, "<>"},
        {"ability by byte", "\x16\x00"s, {2}, {}, kCaster, "Jump"},
        {"monster ability", "\x16\x00"s, {257}, {}, kCaster, "Howl"},
        {"ability record", "\x7F\x8F\x00"s, {4}, {}, kCaster, "Steal"},
        {"weather", "\x15\x00"s, {}, {3}, kCaster, "weather3"},
        {"no weather", "<\x15\x00>"s, {}, {255}, kCaster, "<>"},
        {"second weather half", "\x7F\x8E\x00"s, {}, {5}, kCaster, "weather25"},
        {"compass", "\x1D"s, {}, {}, kCaster, "S"},
        {"compass absent", "<\x1D>"s, {}, {}, 3000, "<>"},
        {"key item", "\x1B\x0C\x00"s, {}, {}, kCaster, "\x1E\x03" "airship pass\x1E\x01"s},
        // Japanese has no article: the capital goes to the name.
        {"key item article in Japanese", "\x7F\x81\x03\x7F\x80\x01\x1A\x00"s, {}, {12}, kCaster,
         "\x1E\x03" "Airship pass\x1E\x01"s},
        {"event string", "\x1C\x02!"s, {}, {}, kCaster, "third!"},
        {"display codes", "\x7F\x31\x7F\x34\x05x\x07y\x82\xA0"s, {}, {}, kCaster,
         "\x7F\x31\x7F\x34\x05x\x07y\x82\xA0"s},
    };
    std::strcpy(EventStrBuf[2], "third");
    for (const Case& c : cases) {
      std::memset(CommandMessWork, 0, sizeof CommandMessWork);
      for (std::size_t i = 0; i < c.comm.size(); ++i) CommandMessWork[i] = c.comm[i];
      for (int i = 0; i < 8; ++i) Work_Zone[2 + i] = i < static_cast<int>(c.para.size()) ? c.para[i] : 0;
      MESCASNAMEINDEX = c.casterIndex;
      MESTARNAMEINDEX = kTarget;
      EXPECT_EQ(z.decode(c.tmpl), c.want) << c.what;
    }
    keyItems.SetPointer(english.data(), english.size());
    keyItems.UnpackAll();
    ObMenuEvitemSetBlock(&keyItems);
    app.lang_kind = LANGUAGE_ENGLISH;
    std::memset(CommandMessWork, 0, sizeof CommandMessWork);
    for (int i = 0; i < 8; ++i) Work_Zone[2 + i] = i == 0 ? 12 : 0;
    EXPECT_EQ(z.decode("\x7F\x81\x03\x7F\x80\x01\x1A\x00"s), "\x1E\x03" "A airship pass\x1E\x01"s);
    ObMenuEvitemSetBlock(nullptr);
  });
}

TEST(EventMessDecode, IndexBytesOutOfRangeWriteNothing) {
  inZone([](Zone& z) {
    std::vector<u8> bits = datapack::writeMessageTable({"Fire"});
    BitName.Set(bits.data(), static_cast<u32>(bits.size()));
    CommandMessWork[4] = 1;
    Work_Zone[2] = 40;  // past the weather names
    MESCASNAMEINDEX = 0xFFFF;
    MESTARNAMEINDEX = 0xFFFF;
    const std::string tmpl = "<\x0A\x08\x12\x05\x1C\x04\x14\x09\x7F\x8B\x05\x7F\x83\x08\x7F\x8C\x04"
                             "\x7F\x86\x05[a/b]\x7F\x92\x08[c/d]\x0C\x09[e/f]\x15\x00\x7F\x8D\x00\x7F\x84\x01"
                             "\x0E\x0F\x1D\x17\x15\x13\x00>"s;
    EXPECT_EQ(z.decode(tmpl), "<>");
    EXPECT_EQ(resTask, 0);
  });
}

TEST(EventMessDecode, LayoutCodesSetTheWindowAndTheLineKind) {
  inZone([](Zone& z) {
    MESTARNAMEINDEX = kPlayer;
    z.clearLines();
    z.queue("\x02\x10\x01\x03\x20\x00\x1F\x79hi\x13\x01"s);
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    EXPECT_EQ(z.lines()[0].text, "\x1F\x79hi");
    EXPECT_EQ(z.lines()[0].header.type, 0x79);
    EXPECT_EQ(winposx, 0x110);
    EXPECT_EQ(winposy, 0x20);
    EXPECT_EQ(resTask, 2);
  });
}

// The names of a real definition (a potion's record in the item cache): English by the count and
// the article, Japanese whatever the type.
TEST(EventMessDecode, ItemNamesTakeTheirCountAndArticle) {
  inZone([](Zone& z) {
    auto english = std::make_unique<itemtest::CacheScope>(true);
    itemtest::land(english->cache(), itemtest::potion());
    app.lang_kind = LANGUAGE_ENGLISH;
    CommandMessWork[1] = 0x1001;
    const std::string open = "\x1E\x02"s, close = "\x1E\x01"s;
    struct Case {
      const char* what;
      std::string tmpl;
      std::string want;
    } cases[] = {
        {"plain singular", "\x7F\x82\x01\x11\x01"s, open + "potion" + close},
        {"plain plural", "\x7F\x82\x02\x11\x01"s, open + "potions" + close},
        {"number name", "\x7F\x81\x02\x7F\x82\x0C\x11\x01"s, "12 " + open + "potions" + close},
        {"article singular", "\x7F\x81\x03\x7F\x82\x01\x11\x01"s, open + "a potion" + close},
        {"article plural", "\x7F\x81\x03\x7F\x82\x03\x11\x01"s, open + "3 potions" + close},
        {"short name", "\x7F\x81\x04\x11\x01"s, open + "Potion" + close},
        {"capitalised", "\x7F\x80\x01\x7F\x81\x03\x7F\x82\x01\x06\x01\x10"s, open + "A potion" + close},
        {"count from the parameters", "\x7F\x81\x02\x7F\x83\x00\x19\x01"s, "2 " + open + "potions" + close},
        // Type, count and capitals apply to one item only.
        {"reset after the item", "\x7F\x80\x02\x7F\x81\x02\x7F\x82\x01\x11\x01,\x11\x01"s,
         "1 " + open + "POTION" + close + "," + open + "potions" + close},
        {"item 0", "<\x06\x00\x00>"s, "<" + open + close + ">"},
    };
    Work_Zone[2] = 2;
    Work_Zone[3] = 0x1001;
    for (const Case& c : cases) EXPECT_EQ(z.decode(c.tmpl), c.want) << c.what;
    english.reset();
    itemtest::CacheScope japanese(false);
    itemtest::land(japanese.cache(), itemtest::potion());
    EXPECT_EQ(z.decode("\x7F\x81\x03\x7F\x82\x03\x11\x01"s), open + "\x83\x7C\x81\x5B\x83\x56\x83\x87\x83\x93" + close)
        << "Japanese takes the name whatever the type";
  });
}

TEST(EventMessDecode, AnItemNotLoadedPausesTheDecodeWithItsPartialText) {
  inZone([](Zone& z) {
    itemtest::CacheScope items(true);
    app.lang_kind = LANGUAGE_ENGLISH;
    CommandMessWork[0] = 0x1001;
    VmAtelMess* m = z.queue("You got \x7F\x81\x03\x7F\x82\x01\x11\x00!"s);
    for (int i = 0; i < 3; ++i) {
      z.frame();
      EXPECT_TRUE(z.lines().empty());
      EXPECT_EQ(text(m->putbuffer), "You got ");
      EXPECT_EQ(*m->p, 0x11) << "the read position waits on the item code";
    }
    // The read lands.
    itemtest::land(items.cache(), itemtest::potion());
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    EXPECT_EQ(z.lines()[0].text, "You got \x1E\x02" "a potion\x1E\x01!");
  });
}

TEST(EventMessDecode, TemplatesEndingInsideAUnitEndThere) {
  inZone([](Zone& z) {
    Work_Zone[2] = 1;
    struct Case {
      const char* what;
      std::string tmpl;
      std::string want;
    } cases[] = {
        {"inside a two-byte character", "ab\x82"s, "ab"},
        {"inside an extended code", "ab\x7F"s, "ab"},
        {"inside a group, chosen alternative open", "x\x0C\x00[a/bc"s, "xbc"},
        {"inside a group, before the alternative", "x\x0C\x00[abc"s, "x"},
        {"a group without its bracket", "x\x0C\x00/y"s, "x"},
        {"inside a character of a group", "x\x0C\x01[a\x82"s, "xa"},
    };
    for (const Case& c : cases) EXPECT_EQ(z.decode(c.tmpl), c.want) << c.what;
  });
}

// ---------------------------------------------------------------------------------------
// Bounds of the element's buffers

TEST(EventMessBounds, TemplateHeadAndTextStayInTheirBuffers) {
  inZone([](Zone& z) {
    // A template longer than the buffer: 767 bytes are kept (the player gets the 511 the store
    // takes of them).
    const std::string longText(2000, 'a');
    EXPECT_EQ(z.decode(longText), std::string(511, 'a'));
    EXPECT_EQ(z.composed(), std::string(767, 'a'));
    // A two-byte character that would end at byte 768 is dropped whole.
    z.decode(std::string(766, 'a') + "\x82\xA0");
    EXPECT_EQ(z.composed(), std::string(766, 'a'));

    // A head longer than 63 bytes.
    const std::string head(100, 'h');
    z.clearLines();
    z.queue("text", 0, head.c_str());
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    EXPECT_EQ(z.lines()[0].text, std::string(63, 'h') + "text");

    // Names longer than the room left: the text stops at the bound, whole characters only,
    // and the head written before it is untouched.
    std::string wide;
    for (int i = 0; i < 127; ++i) wide += "\x82\xA0";
    std::strcpy(EventStrBuf[0], wide.c_str());
    z.clearLines();
    VmAtelMess* m = z.queue("a\x1C\x00\x1C\x00\x1C\x00\x1C\x00"s, 0, "H: ");
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    const std::string line = z.composed();
    EXPECT_EQ(z.lines()[0].text, line.substr(0, 510)) << "the store's 511 bytes end before the pair they would split";
    ASSERT_EQ(line.substr(0, 3), "H: ");
    EXPECT_EQ(line.size(), 3u + 1u + 2u * 383u);
    EXPECT_EQ(line.substr(4), wide + wide + wide + wide.substr(0, 2 * (383 - 3 * 127)));
    (void)m;

    // A group longer than the room left stops at the bound too.
    Work_Zone[2] = 0;
    const std::string filler(255, 'f');
    std::strcpy(EventStrBuf[1], filler.c_str());
    z.decode("\x1C\x01\x1C\x01\x1C\x01\x0C\x00[0123456789/x]"s);
    EXPECT_EQ(z.composed(), filler + filler + filler + "01");

    // Item marks stay paired at the bound.
    itemtest::CacheScope items(true);
    itemtest::land(items.cache(), itemtest::potion());
    app.lang_kind = LANGUAGE_ENGLISH;
    CommandMessWork[0] = 0x1001;
    const std::string nearEnd(758, 'n');
    z.decode(nearEnd + "\x11\x00"s);
    const std::string out = z.composed();
    EXPECT_LE(out.size(), 767u);
    EXPECT_EQ(out.substr(out.size() - 2), "\x1E\x01");
  });
}

TEST(EventMessBounds, ATemplateFromABlockIsReadOnlyInsideIt) {
  inZone([](Zone& z) {
    // The last entry ends in a code whose argument is the entry's NUL, at the block's end.
    std::vector<u8> block = datapack::writeMessageTable({"first", "ab\x0A"});
    const u32 size = static_cast<u32>(block.size());
    const u8* t = reinterpret_cast<const u8*>(MessTableEntry(block.data(), size, 1));
    ASSERT_NE(t, nullptr);
    Work_Zone[2] = 5;
    z.clearLines();
    const DU_DATAHEDDER h{150, 2, 0};
    new VmAtelMess(nullptr, t, 0, &h, 0, 0, 1, 0, MessTableEntryRoom(block.data(), size, 1));
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    EXPECT_EQ(z.lines()[0].text, "ab5");
  });
}

TEST(EventMessBounds, QuestionTextIsCopiedBoundedIntoTheQueryBuffer) {
  inZone([](Zone& z) {
    const std::string head(63, 'h');
    z.queue(std::string(767, 'q'), 0, head.c_str(), 1);
    z.frame();
    EXPECT_TRUE(z.lines().empty());
    EXPECT_EQ(QueryEndFlag, 1);
    EXPECT_EQ(text(QueryBuf), head + std::string(767 - 63, 'q'));
  });
}

// ---------------------------------------------------------------------------------------
// The queue

TEST(EventMessQueue, ElementsNeedAHeadAndKeepTheValuesOfTheirCreation) {
  inZone([](Zone& z) {
    EventMessQueueClose();
    EXPECT_EQ(EventMessDecodePut(nullptr, bytes("x"), 0, nullptr, 0, 1), nullptr);
    ASSERT_TRUE(EventMessQueueOpen());

    CommandMessWork[0] = 1;
    Work_Zone[2] = 2;
    std::strcpy(EventStrBuf[0], "three");
    MESCASNAMEINDEX = kCaster;
    const DU_DATAHEDDER h{151, 3, 0};
    ASSERT_NE(EventMessDecodePutMoute(bytes("G: "), reinterpret_cast<const u8*>("\x12\x00\x0A\x00\x1C\x00\x0E"), 0, &h,
                                      0, 0, kTarget),
              nullptr);
    CommandMessWork[0] = 9;
    Work_Zone[2] = 9;
    std::strcpy(EventStrBuf[0], "nine");
    MESCASNAMEINDEX = kTarget;
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    EXPECT_EQ(z.lines()[0].text, "G: 12threeGoblin");
    EXPECT_EQ(z.lines()[0].header.type, 151);
    EXPECT_EQ(z.lines()[0].header.from, 3);
    EXPECT_GT(z.target->MouthCounter, 0) << "the speaker's mouth moves";
    EXPECT_EQ(MessStart->next, nullptr);
    EXPECT_EQ(MessTail, MessStart);
  });
}

TEST(EventMessQueue, AHeldElementDoesNotStopTheOnesBehindIt) {
  inZone([](Zone& z) {
    MESTARNAMEINDEX = kTarget;
    z.queue("first", 1);
    z.queue("second");
    z.frame();
    ASSERT_EQ(z.lines().size(), 1u);
    EXPECT_EQ(z.lines()[0].text, "second");
    EXPECT_EQ(MessStart->next, MessTail);
    z.target->game_status = G_BTL_DEAD;
    for (int i = 0; i < 61; ++i) z.frame();
    EXPECT_EQ(z.lines().size(), 1u);
    z.frame();
    ASSERT_EQ(z.lines().size(), 2u);
    EXPECT_EQ(z.lines()[1].text, "first");
  });
}

TEST(EventMessQueue, HoldsEndWhenTheTargetGoesOrTheLongestHoldRunsOut) {
  struct Case {
    const char* what;
    u8 mode;
    bool targetLeaves;  // after 10 frames
    int silentFrames;   // frames without the line
  } cases[] = {
      {"target leaves", 1, true, 10 + 61},
      {"target stays", 1, false, 601},
      {"mode 9 target stays", 9, false, 601},
      {"mode 11 target leaves", 11, true, 10 + 61},
  };
  for (const Case& c : cases) {
    inZone([&](Zone& z) {
      MESTARNAMEINDEX = kTarget;
      MESCASNAMEINDEX = kCaster;  // no actor: the text goes to the message store
      z.queue("held", c.mode);
      for (int f = 1; f <= c.silentFrames; ++f) {
        if (f == 11 && c.targetLeaves) ActerBuffPtr[kTarget] = nullptr;
        z.frame();
        ASSERT_TRUE(z.lines().empty()) << c.what << " frame " << f;
      }
      z.frame();
      ASSERT_EQ(z.lines().size(), 1u) << c.what;
      EXPECT_EQ(z.lines()[0].text, "held");
    });
  }
}

// An actor that notes the spell uses and actions asked of it.
class RecActor : public VmActor {
 public:
  void SetAction(u32 id, VmActor* target, CVmSchStatus*) override {
    actions.push_back(id);
    actionTarget = target;
  }
  void UseMagic(u32 id, VmActor* target, char* data, int, DAMAGE_KIND) override {
    spells.push_back(id);
    spellTarget = target;
    spellText = data ? data : "(null)";
  }
  std::vector<u32> actions;
  VmActor* actionTarget = nullptr;
  std::vector<u32> spells;
  VmActor* spellTarget = nullptr;
  std::string spellText;
};

TEST(EventMessQueue, ActorsTakeSpellTextsAndHelperActions) {
  struct Case {
    u8 mode;
    bool present;  // the caster's actor is present (ResFlag)
    u32 spell;     // 0: the text goes to the message store
  } cases[] = {{9, true, 510}, {11, true, 509}, {9, false, 0}, {1, true, 0}};
  for (const Case& c : cases) {
    inZone([&](Zone& z) {
      auto* actor = new RecActor;
      ASSERT_NE(actor, nullptr);
      z.caster->actp = actor;
      z.caster->ResFlag = c.present ? 1 : 0;
      MESCASNAMEINDEX = kCaster;
      MESTARNAMEINDEX = kTarget;
      z.target->game_status = G_NOR_DEAD;  // the hold ends at once
      z.queue("\x0E casts.", c.mode, "> ");
      for (int f = 0; f < 70; ++f) z.frame();
      if (c.spell) {
        EXPECT_TRUE(z.lines().empty()) << int{c.mode};
        EXPECT_EQ(actor->spells, std::vector<u32>{c.spell});
        EXPECT_EQ(actor->spellTarget, actor);
        EXPECT_EQ(actor->spellText, "> Goblin casts.");
      } else {
        EXPECT_TRUE(actor->spells.empty()) << int{c.mode};
        ASSERT_EQ(z.lines().size(), 1u);
        EXPECT_EQ(z.lines()[0].text, "> Goblin casts.");
      }
      z.caster->actp = nullptr;
      delete actor;
    });
  }
  // The helper creature's actions by index; one past the table does nothing.
  inZone([](Zone& z) {
    auto* actor = new RecActor;
    ASSERT_NE(actor, nullptr);
    z.caster->actp = actor;
    z.caster->ResFlag = 1;  // the attendant: a server character of kind 2 with its actor
    z.caster->type = 2;
    z.decode("\x17\x00\x17\x14\x17\x15"s);
    EXPECT_EQ(actor->actions, (std::vector<u32>{QeResName("exp0"), QeResName("daz0")}));
    EXPECT_EQ(actor->actionTarget, actor);
    z.caster->actp = nullptr;
    delete actor;
  });
}

TEST(EventMessQueue, WaitsCountFramePeriods) {
  inZone([](Zone& z) {
    MESTARNAMEINDEX = kTarget;
    z.queue("held", 1);
    ActerBuffPtr[kTarget] = nullptr;
    z.frame();  // the target is gone: 60 frame periods to wait
    qedb.neck = 7;
    for (int f = 0; f < 9; ++f) z.frame();  // 63 periods
    EXPECT_TRUE(z.lines().empty());
    EXPECT_LE(MessTail->WaitTime, 0);
    z.frame();
    EXPECT_EQ(z.lines().size(), 1u);
  });
}

}  // namespace event_mess_test
