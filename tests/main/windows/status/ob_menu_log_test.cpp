// The quest log, the key items and the mission log over the window manager, with their text
// blocks loaded as menu resources: waiting for the progress record, the rows each progress bit
// gives, the area and line steps with and without the expansion, the key item's question and
// its report, and the mission log's special rows and heading skips.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_mission.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/du_help.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"
#include "main/windows/status/ob_menu_evitem.h"
#include "main/windows/status/ob_menu_mission.h"
#include "main/windows/status/ob_menu_quest.h"
#include "tests/main/core/res_fixture.h"
#include "tests/console/ee/ee_fixture.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/menu_texts.h"

namespace ob_menu_log_test {
namespace {

using Bytes = std::vector<u8>;
using datapack::TextBlockEntry;

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6;
// The slot in ActerBuffPtr where World places the test's own character; LoginActIndex is set to
// the same value, and the character's id carries it as GuideNo.
constexpr u16 kOwnIndex = 0x2A5;
constexpr u32 kOwnUnique = 0x00012345;

// The progress sets are arrays of 32-bit words with the lowest bit first: bit 33 lands in word 33
// / 32 = 1 with mask 1 << 1 = 0x2. The set is not bounds-checked, so the caller keeps the bit
// inside it.
void setBit(u32* set, int bit) { set[bit / 32] |= 1u << (bit % 32); }

// The blocks of the test: quest areas 0 and 2 and a packed area 3 after the missing area 1;
// mission lines 0 and 3; the English key items 4, 9 and 12.
void addBlocks(datapack::ResourceImage& img) {
  // Writes one block as one resource chunk. The chunk's type and resource name are separate from
  // the 16-character name stored in the block itself, whose ending differs per area or line.
  auto put = [&](std::uint32_t type, const char* res, const std::string& name, const std::vector<TextBlockEntry>& e) {
    img.chunk(type, datapack::resName(res), datapack::textBlock(name, e));
  };
  // The leading number of an entry is its flag index, not its position. Here the two agree for the
  // first four entries, while the fifth, entry 4, has flag 5000, far beyond the progress bits.
  put(datapack::kQuestBlockType, "q0", "menu    vc_qs_e ",
      {{0, "Lost Ring", "", {"Find the ring."}, {}},
       {1, "Crab Hunt", "", {"Hunt a crab."}, {}},
       {2, "Old Map", "", {"Read the map.", "Go east."}, {}},
       {3, "Tea Time", "", {}, {}},
       {5000, "Far Away", "", {}, {}}});
  // Position and flag differ on purpose: this is entry 0 of its block, yet its progress is bit 33
  // of the area, so a row that confused the two would show up.
  put(datapack::kQuestBlockType, "q2", "menu    fw_qs_e ", {{33, "Deep Woods", "", {"Into the woods."}, {}}});
  put(datapack::kQuestBlockType, "q3", "menu    cr_qs_e ", {{0, "Packed", "", {}, {}}});
  put(datapack::kMissionBlockType, "m0", "menu    vc_ms_e ",
      {{0, "First Steps", "", {"Begin."}, {}}, {1, "The Gate", "", {}, {}}, {2, "The Tower", "", {}, {}}});
  put(datapack::kMissionBlockType, "m3", "menu    hx_ms_e ", {{0, "Far Shore", "", {}, {}}});
  // The leading number is the key item's number, used as the bit in the owned and not-looked-at
  // sets. Rows and CheckOpenItem use the entry's position instead: items 4, 9 and 12 are entries
  // 0, 1 and 2.
  put(datapack::kKeyItemBlockType, "k0", "menu    sc_item_",
      {{4, "a", "rusty key", {"An old key."}, {}},
       {9, "an", "ivory pass", {"A pass."}, {}},
       {12, "the", "moon charm", {}, {}}});
}

datapack::MenuLayout listLayout(const char* id, int buttons) { return uitest::columnLayout(id, buttons); }

// The three logs as the menus' start-up makes them, over the test's blocks (English), with the
// window manager's rows, a help line, the own character's buffer and a send queue. Everything
// put back with the scope.
class World {
 public:
  // Every global is saved before the first one is changed, and the destructor puts them back. The
  // block pointer of the key items has to be read before ObMenuEvitemInit, which installs the
  // block of the test.
  World() {
    savedMission_ = MissionData;
    savedScenario_ = ScenarioData;
    savedLang_ = app.lang_kind;
    savedExpansion_ = {app.exist_expansion_id, app.exist_expansion_disk};
    savedHelp_ = g_pDuHelp;
    saved_ = {g_pObMenuQuest, g_pObMenuQuestSub, g_pObMenuMission, g_pObMenuEventItem, g_pObMenuEventItemSub};
    savedKeyItems_ = ObMenuEvitemBlock();
    // Cleared records have RdyFlag 0, so a log opened by a test starts out waiting until the test
    // sets the flag itself.
    MissionData = MISSION_DATA{};
    ScenarioData = SCENARIO_DATA{};
    app.lang_kind = LANGUAGE_ENGLISH;
    app.exist_expansion_id = app.exist_expansion_disk = 0;
    g_pDuHelp = &help_;
    ObMenuQuestInit();
    ObMenuMissionInit();
    ObMenuEvitemInit();
    gcZoneSendQueOpen(8);
    // Owned by this object through a plain pointer. ActerBuffPtr only borrows it, so the
    // destructor restores the slot before deleting it.
    own_ = new VmAtelBuff;
    own_->id.GuideNo = kOwnIndex;
    own_->id.UniqueNo = kOwnUnique;
    savedOwn_ = ActerBuffPtr[kOwnIndex];
    savedLogin_ = LoginActIndex;
    ActerBuffPtr[kOwnIndex] = own_;
    LoginActIndex = kOwnIndex;
    std::vector<uitest::MenuRow> rows;
    // Builds the window manager's row for one log. The same button count goes into the row and
    // into its column layout, so the two can't drift apart.
    auto row = [&](const char* id, DuPrimitiveRef ref, int buttons) {
      uitest::MenuRow r{id, ref, 0x2, 0x01, 1, 0, buttons, std::nullopt, true};
      r.layout = listLayout(id, buttons);
      rows.push_back(r);
    };
    row(kObMenuQuestId, DuPrimitiveOf(&g_pObMenuQuest), 2);
    row(kObMenuQuestSubId, DuPrimitiveOf(&g_pObMenuQuestSub), 10);
    row(kObMenuMissionId, DuPrimitiveOf(&g_pObMenuMission), 10);
    row(kObMenuEvitemId, DuPrimitiveOf(&g_pObMenuEventItem), 8);
    row(kObMenuEvitemSubId, DuPrimitiveOf(&g_pObMenuEventItemSub), 2);
    // Built last, once the init calls have set the window pointers that the rows refer to and the
    // help line and send queue are in place.
    menus_ = std::make_unique<uitest::MenuFixture>(rows);
  }
  // Takes things down starting with the menus, so that the windows are closed while the help line,
  // the send queue, the character and the global window pointers they were running with are still
  // there. Restoring those first would leave open windows over the wrong globals.
  ~World() {
    menus_.reset();
    ActerBuffPtr[kOwnIndex] = savedOwn_;
    LoginActIndex = savedLogin_;
    delete own_;
    gcZoneSendQueClose();
    ObMenuEvitemSetBlock(savedKeyItems_);
    g_pObMenuQuest = saved_.quest;
    g_pObMenuQuestSub = saved_.questSub;
    g_pObMenuMission = saved_.mission;
    g_pObMenuEventItem = saved_.keyItems;
    g_pObMenuEventItemSub = saved_.keyItemSub;
    g_pDuHelp = savedHelp_;
    app.exist_expansion_id = savedExpansion_.id;
    app.exist_expansion_disk = savedExpansion_.disk;
    app.lang_kind = savedLang_;
    ScenarioData = savedScenario_;
    MissionData = savedMission_;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) menus_->frame();
  }
  bool isOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  // ASSERT needs a function returning void, and its failure leaves only this helper: the calling
  // test goes on. Tests that depend on the window being open therefore check its state afterwards.
  void open(const char* id) {
    ASSERT_NE(g_DuMenuMng.CreateDrawMenu(id, 1, 0), nullptr) << id;
    frame(2);
  }
  // Hands the key straight to the window's own handler, without going through the manager's input,
  // so neither focus nor input delay matters. The button is what turns an OK into a step to the
  // left or right in the quest and mission logs.
  void key(const char* id, short k, short button = 0) {
    CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id);
    ASSERT_NE(w, nullptr) << id;
    ASSERT_NE(w->m_pMP, nullptr) << id;
    w->m_pMP->OnKeyDown(k, button);
  }
  // Reads the help line of this object, which the constructor made the global one, so a mark left
  // by another test can't be seen here.
  bool loading() const { return (help_.m_helpMes.m_loadBit & kObLogLoadBit) != 0; }
  // The scenario item reports sent since the last call: each one's first not-looked-at word.
  std::vector<u32> reports() {
    std::vector<u32> out;
    // The callback captures nothing and gets the vector through the user pointer, so its cast must
    // match the type of out. Flushing takes the requests off the queue, which is why a second call
    // reports only newer ones.
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          if (g.ID() == GP_CLI_COMMAND_SCENARIOITEM)
            static_cast<std::vector<u32>*>(user)->push_back(
                console::le::load32(g.bytes() + cli_scenario_item_rec::kLookItemFlag));
        },
        &out);
    return out;
  }
  // Rows as entry positions within the area's block, not flag indexes: the quest with flag 33
  // reads as 0 because it is the first entry of its block.
  std::vector<int> questRows() const {
    std::vector<int> out;
    for (int r = 0; r < g_pObMenuQuestSub->m_listCnt; ++r) out.push_back(g_pObMenuQuestSub->RowEntry(r));
    return out;
  }
  // Values from 0 up are missions. Negative ones are special rows: -1 heads the current mission
  // and -2 the finished ones; -3 stands in for the current mission on another nation's line, -4
  // when there is none, and -5 when nothing finished can be listed.
  std::vector<int> missionRows() const {
    std::vector<int> out;
    for (int r = 0; r < g_pObMenuMission->m_listCnt; ++r) out.push_back(g_pObMenuMission->RowValue(r));
    return out;
  }
  std::vector<int> keyItemRows() const {
    std::vector<int> out;
    for (int r = 0; r < g_pObMenuEventItem->m_listCnt; ++r) out.push_back(g_pObMenuEventItem->RowEntry(r));
    return out;
  }


 private:
  // The constructor fills this from a brace list by position, so the order of the fields must stay
  // the order used there. Two pointers of different types swapped would not compile, but the
  // Expansion pair below has no such help.
  struct Windows {
    ObMenuQuest* quest;
    ObMenuQuestSub* questSub;
    ObMenuMission* mission;
    ObMenuEvitem* keyItems;
    ObMenuEvitemSub* keyItemSub;
  } saved_{};
  struct Expansion {
    u32 id, disk;
  } savedExpansion_{};
  MISSION_DATA savedMission_;
  SCENARIO_DATA savedScenario_;
  LANGUAGE savedLang_ = LANGUAGE_ENGLISH;
  CDuHelp* savedHelp_ = nullptr;
  const ObQuestData* savedKeyItems_ = nullptr;
  VmAtelBuff* own_ = nullptr;
  VmAtelBuff* savedOwn_ = nullptr;
  u16 savedLogin_ = 0;
  // Declared before menus_, so it also outlives the menus by the order of member destruction.
  CDuHelp help_;
  std::unique_ptr<uitest::MenuFixture> menus_;
};

// The body on fresh heaps with the blocks loaded; the element heap holds afterwards what it
// held once the blocks were in.
void withWorld(const std::function<void(World&)>& body) {
  eetest::Scenario s;
  s.run([&] {
    QeInitHeaps();
    restest::resetResources();
    datapack::ResourceImage img;
    img.dir(datapack::resName("menu"));
    addBlocks(img);
    img.end();
    ASSERT_NE(restest::open(img), nullptr);
    // Counted after the resources are open and before World exists, so the comparison covers what
    // the logs allocate and not the loaded blocks.
    const int blocks = QeCheckHeap(QeElemMcb::head);
    {
      // The inner scope makes the destructor run before the heap is counted again; without it the
      // blocks still held by World would be taken for leaks.
      World w;
      body(w);
    }
    EXPECT_EQ(QeCheckHeap(QeElemMcb::head), blocks) << "element heap blocks leaked";
    restest::resetResources();
  });
}

// ---- Blocks ----------------------------------------------------------------------------

TEST(LogBlocks, StartUpUnpacksUpToTheFirstMissingBlock) {
  withWorld([](World&) {
    ASSERT_NE(ObMenuQuestBlock(0), nullptr);
    EXPECT_STREQ(ObMenuQuestBlock(0)->Title(2), "Old Map");
    // Both arguments count from 0: this is the second text line of the third entry.
    EXPECT_STREQ(ObMenuQuestBlock(0)->Mes(2, 1), "Go east.");
    EXPECT_EQ(ObMenuQuestBlock(1), nullptr);
    // Areas 2 and 3 come after the missing area 1: found, but left as stored.
    ASSERT_NE(ObMenuQuestBlock(3), nullptr);
    // Title hands out the bytes as they lie in the block, so comparing with the packed string
    // shows that the unpacking loop stopped at the gap before reaching this area.
    EXPECT_EQ(std::string(ObMenuQuestBlock(3)->Title(0)), datapack::packString("Packed"));
    EXPECT_EQ(ObMenuMissionBlock(1), nullptr);
    EXPECT_EQ(std::string(ObMenuMissionBlock(3)->Title(0)), datapack::packString("Far Shore"));
    EXPECT_STREQ(ObMenuMissionBlock(0)->Title(1), "The Gate");
    // The key items' block reaches the event messages' names at start-up.
    EXPECT_STREQ(ObMenuEvitemGetName2(9), "ivory pass");
    EXPECT_STREQ(ObMenuEvitemGetKansi2(9), "an");
    // The look-ups go by key item number, and a number without an entry gives an empty string, not
    // a null pointer.
    EXPECT_STREQ(ObMenuEvitemGetName2(5), "");
  });
}

// ---- Quest log -------------------------------------------------------------------------

TEST(QuestLog, TheMainListWaitsForTheProgressRecord) {
  withWorld([](World& w) {
    w.open(kObMenuQuestId);
    EXPECT_EQ(g_pObMenuQuest->m_sts, 0);
    EXPECT_TRUE(w.loading());
    w.key(kObMenuQuestId, kKeyOk);
    EXPECT_FALSE(w.isOpen(kObMenuQuestSubId)) << "nothing to choose while waiting";
    // Setting the flag changes nothing by itself; the window notices it during its next frame,
    // then leaves state 0 and gets its two rows, current and finished.
    MissionData.RdyFlag = 1;
    w.frame();
    EXPECT_EQ(g_pObMenuQuest->m_sts, 1);
    EXPECT_EQ(g_pObMenuQuest->m_listCnt, 2);
    EXPECT_FALSE(w.loading());
    w.key(kObMenuQuestId, kKeyCancel);
    w.frame(3);
    EXPECT_FALSE(w.isOpen(kObMenuQuestId));
  });
  // A fresh world, since the first one has already received its record and can't show a cancel
  // during the wait.
  withWorld([](World& w) {
    w.open(kObMenuQuestId);
    ASSERT_TRUE(w.loading());
    w.key(kObMenuQuestId, kKeyCancel);
    w.frame(3);
    EXPECT_FALSE(w.isOpen(kObMenuQuestId));
    EXPECT_FALSE(w.loading()) << "cancel while waiting takes the loading mark away";
  });
}

TEST(QuestLog, RowsAreTakenOrFinishedQuestsOfTheArea) {
  struct Case {
    const char* what;
    int row;  // of the main list: 0 current, 1 finished
    int area;
    std::vector<int> entries;
  };
  const Case cases[] = {
      {"taken and not finished; taken and finished only among the finished", 0, 0, {0, 2}},
      {"finished, taken or not", 1, 0, {1, 3}},
      {"flagIdx 33 of area 2: word 17, mask 0x2", 0, 2, {0}},
      {"an area without a block", 0, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      MissionData.RdyFlag = 1;
      // Quests 0, 1 and 2 are taken, 1 and 3 finished. The current list is taken without finished,
      // giving 0 and 2; the finished list looks at the finished bit alone, giving 1 and 3 although
      // 3 was never taken.
      for (int bit : {0, 1, 2}) setBit(MissionData.QuestOffer, bit);
      for (int bit : {1, 3}) setBit(MissionData.QuestComplete, bit);
      // Each area has 8 words: area 2 starts at word 16, and flag 33 adds 33 / 32 = 1 word and
      // leaves bit 1, hence word 17 with mask 0x2.
      MissionData.QuestOffer[17] = 0x2;
      // flagIdx 5000 lies past the sets: never a row however many bits are set.
      for (int i = 0; i < 8; ++i) MissionData.QuestOffer[i] |= 0xFFFF0000u;
      // The quest list opens on the area of the player's nation, so this is how each case picks
      // its area.
      MissionData.Nation = static_cast<u32>(c.area);
      w.open(kObMenuQuestId);
      g_pObMenuQuest->SetCursor(c.row);
      w.key(kObMenuQuestId, kKeyOk);
      w.frame(2);
      ASSERT_TRUE(w.isOpen(kObMenuQuestSubId));
      EXPECT_EQ(g_pObMenuQuestSub->m_type, c.row);
      EXPECT_EQ(g_pObMenuQuestSub->m_nationIdx, c.area);
      EXPECT_EQ(w.questRows(), c.entries);
      // Cancel: back to the main list, shown again.
      w.key(kObMenuQuestSubId, kKeyCancel);
      w.frame(3);
      EXPECT_FALSE(w.isOpen(kObMenuQuestSubId));
      EXPECT_EQ(g_pObMenuQuest->m_pParentMCD->m_EnablePrimitiveDraw, 1);
    });
  }
}

TEST(QuestLog, DetailsOfTheCursorsQuestAndBack) {
  withWorld([](World& w) {
    MissionData.RdyFlag = 1;
    setBit(MissionData.QuestOffer, 2);
    w.open(kObMenuQuestId);
    w.key(kObMenuQuestId, kKeyOk);
    w.frame(2);
    w.key(kObMenuQuestSubId, kKeyOk);
    EXPECT_EQ(g_pObMenuQuestSub->m_sts, 1);
    w.key(kObMenuQuestSubId, kKeyDown);
    EXPECT_EQ(g_pObMenuQuestSub->m_sts, 1) << "other keys keep the details";
    w.key(kObMenuQuestSubId, kKeyCancel);
    EXPECT_EQ(g_pObMenuQuestSub->m_sts, 0);
    EXPECT_TRUE(w.isOpen(kObMenuQuestSubId)) << "cancel in the details goes back to the list only";
    // An empty area has nothing to show.
    g_pObMenuQuestSub->MakeListBox(1);
    w.key(kObMenuQuestSubId, kKeyOk);
    EXPECT_EQ(g_pObMenuQuestSub->m_sts, 0);
  });
}

TEST(QuestLog, AreaStepsSkipTheExpansionAreaWithoutIt) {
  struct Case {
    bool expansion;
    int from;
    short key, button;
    int to;
  };
  // Without the expansion the areas run from 0 to 4 and wrap around; with it area 5 joins in. The
  // last two cases press OK with a step button, which moves the area instead of opening the
  // details.
  const Case cases[] = {
      {false, 4, kKeyRight, 0, 0}, {false, 0, kKeyLeft, 0, 4}, {true, 4, kKeyRight, 0, 5},
      {true, 5, kKeyRight, 0, 0},  {true, 0, kKeyLeft, 0, 5},  {false, 1, kKeyOk, kObLogButtonRight, 2},
      {false, 1, kKeyOk, kObLogButtonLeft, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expansion << " " << c.from << " key " << c.key << " button " << c.button);
    withWorld([&](World& w) {
      // The area depends on bit 1, value 2. The case without it uses 1 and not 0, so a check for
      // any non-zero value would fail here.
      app.exist_expansion_id = app.exist_expansion_disk = c.expansion ? 2u : 1u;
      MissionData.RdyFlag = 1;
      w.open(kObMenuQuestId);
      w.key(kObMenuQuestId, kKeyOk);
      w.frame(2);
      g_pObMenuQuestSub->MakeListBox(c.from);
      w.key(kObMenuQuestSubId, c.key, c.button);
      EXPECT_EQ(g_pObMenuQuestSub->m_nationIdx, c.to);
      EXPECT_EQ(g_pObMenuQuestSub->m_sts, 0);
    });
  }
  // Only both bits together bring the area in.
  withWorld([](World& w) {
    // Bit 1 is set in one word and clear in the other, though both are non-zero, so the step from
    // area 4 wraps to 0.
    app.exist_expansion_id = 2;
    app.exist_expansion_disk = 1;
    MissionData.RdyFlag = 1;
    w.open(kObMenuQuestId);
    w.key(kObMenuQuestId, kKeyOk);
    w.frame(2);
    g_pObMenuQuestSub->MakeListBox(4);
    w.key(kObMenuQuestSubId, kKeyRight);
    EXPECT_EQ(g_pObMenuQuestSub->m_nationIdx, 0);
  });
}

// ---- Key items -------------------------------------------------------------------------

TEST(KeyItems, OwnedItemsAreRowsAndTheUnreadOneAsksFirst) {
  withWorld([](World& w) {
    w.open(kObMenuEvitemId);
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 0);
    EXPECT_TRUE(w.loading());
    // Owned: 4 and 12 (entries 0 and 2); 12 not looked at yet.
    ScenarioData.GetItemFlag[0] = 1u << 4 | 1u << 12;
    // A set bit means not looked at yet. Item 9 is not owned and gives no row; its bit is there to
    // show later that a report leaves other items' marks alone.
    ScenarioData.LookItemFlag[0] = 1u << 12 | 1u << 9;
    ScenarioData.RdyFlag = 1;
    w.frame();
    EXPECT_FALSE(w.loading());
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 1);
    EXPECT_EQ(w.keyItemRows(), (std::vector<int>{0, 2}));
    // The argument is an entry position, not an item number or a row: entry 0 is item 4, whose
    // mark is clear, and entry 2 is item 12, whose mark is set.
    EXPECT_EQ(ObMenuEvitem::CheckOpenItem(0), 1);
    EXPECT_EQ(ObMenuEvitem::CheckOpenItem(2), 0);

    // Looked at already: OK shows the text at once.
    w.key(kObMenuEvitemId, kKeyOk);
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 2);
    EXPECT_FALSE(w.isOpen(kObMenuEvitemSubId));
    w.key(kObMenuEvitemId, kKeyOk);
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 1);

    // Not looked at: the question; no keeps the mark and reports nothing.
    g_pObMenuEventItem->SetCursor(1);
    w.key(kObMenuEvitemId, kKeyOk);
    w.frame(2);
    ASSERT_TRUE(w.isOpen(kObMenuEvitemSubId));
    EXPECT_STREQ(reinterpret_cast<const char*>(g_pObMenuEventItemSub->GetItem(2)->m_pDat),
                 g_pObMenuEventItemSub->m_captionBuf);
    // Row 0 of the question is yes and row 1 is no.
    g_pObMenuEventItemSub->SetCursor(1);
    w.key(kObMenuEvitemSubId, kKeyOk);
    w.frame(3);
    EXPECT_FALSE(w.isOpen(kObMenuEvitemSubId));
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 1);
    EXPECT_EQ(g_pObMenuEventItem->m_pParentMCD->m_EnablePrimitiveDraw, 1) << "the list shows again";
    EXPECT_EQ(ObMenuEvitem::CheckOpenItem(2), 0);
    EXPECT_TRUE(w.reports().empty());

    // Yes: the mark goes, the text shows and one report leaves with the item's bit cleared.
    w.key(kObMenuEvitemId, kKeyOk);
    w.frame(2);
    ASSERT_TRUE(w.isOpen(kObMenuEvitemSubId));
    g_pObMenuEventItemSub->SetCursor(0);
    w.key(kObMenuEvitemSubId, kKeyOk);
    w.frame(3);
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 2);
    EXPECT_EQ(ObMenuEvitem::CheckOpenItem(2), 1);
    // The word held bits 12 and 9, 0x1200; clearing bit 12 leaves 0x200. A single element also
    // shows that the report was sent once.
    EXPECT_EQ(w.reports(), (std::vector<u32>{1u << 9})) << "only the item looked at changes";
  });
}

TEST(KeyItems, NoneOwnedAndCancelWhileWaiting) {
  withWorld([](World& w) {
    // Ready before the window opens, so it reaches state 1 during the frames of open() with no
    // extra one.
    ScenarioData.RdyFlag = 1;
    ScenarioData.GetItemFlag[0] = 1u << 5;  // owned, but the block has no key item 5
    w.open(kObMenuEvitemId);
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 1);
    EXPECT_TRUE(w.keyItemRows().empty());
    w.key(kObMenuEvitemId, kKeyOk);
    EXPECT_EQ(g_pObMenuEventItem->m_sts, 1);
    EXPECT_FALSE(w.isOpen(kObMenuEvitemSubId));
  });
  withWorld([](World& w) {
    w.open(kObMenuEvitemId);
    w.key(kObMenuEvitemId, kKeyCancel);
    w.frame(3);
    EXPECT_FALSE(w.isOpen(kObMenuEvitemId));
    EXPECT_FALSE(w.loading());
  });
}

// ---- Mission log -----------------------------------------------------------------------

TEST(MissionLog, RowsOfEachLine) {
  struct Case {
    const char* what;
    int line;
    u32 nation, questStart, scCounter;
    std::vector<int> rows;
  };
  const Case cases[] = {
      {"the own nation's line: its current mission and the finished ones", 0, 0, 2, 0xFFFF, {-1, 2, -2, 0, 1}},
      {"another nation's line, without a block", 1, 0, 2, 0xFFFF, {-1, -3, -2, -5}},
      {"no current mission", 0, 0, 0xFFFF, 0, {-1, -4, -2, 0, 1}},
      {"the expansion's line: the scenario counter's low half", 3, 1, 2, 0x50000, {-1, 0, -2, -5}},
      {"the expansion's line without a current mission", 3, 1, 2, 0x1FFFF, {-1, -4, -2, -5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      // The value 3 includes bit 1 in both words, which makes the expansion's line available.
      app.exist_expansion_id = app.exist_expansion_disk = 3;
      MissionData.RdyFlag = 1;
      MissionData.Nation = c.nation;
      MissionData.QuestStart = c.questStart;
      MissionData.ScCounter = c.scCounter;
      MissionData.MissionComplete[0] = 0x3;       // line 0: missions 0 and 1
      MissionData.MissionComplete[2] = 0xFFFFFFFF;  // line 1 has no block: nothing to list
      w.open(kObMenuMissionId);
      g_pObMenuMission->MakeListBox(c.line);
      EXPECT_EQ(w.missionRows(), c.rows);
      EXPECT_EQ(g_pObMenuMission->m_idx, 1) << "the cursor on the current mission";
    });
  }
}

TEST(MissionLog, WaitsThenOpensOnTheOwnNationAndStepsLines) {
  withWorld([](World& w) {
    w.open(kObMenuMissionId);
    EXPECT_EQ(g_pObMenuMission->m_sts, 0);
    EXPECT_TRUE(w.loading());
    MissionData.Nation = 2;
    // 0xFFFF means no current mission; a plain 0 would name mission 0.
    MissionData.QuestStart = 0xFFFF;
    MissionData.RdyFlag = 1;
    w.frame();
    EXPECT_EQ(g_pObMenuMission->m_sts, 1);
    EXPECT_EQ(g_pObMenuMission->m_nationIdx, 2);
    EXPECT_FALSE(w.loading());
    // Without the expansion line 3 is never shown.
    w.key(kObMenuMissionId, kKeyRight);
    // Three lines remain without the expansion, so a step right from 2 wraps to 0 and a step left
    // from 0 wraps back to 2.
    EXPECT_EQ(g_pObMenuMission->m_nationIdx, 0);
    w.key(kObMenuMissionId, kKeyLeft);
    EXPECT_EQ(g_pObMenuMission->m_nationIdx, 2);
    w.key(kObMenuMissionId, kKeyOk, kObLogButtonLeft);
    EXPECT_EQ(g_pObMenuMission->m_nationIdx, 1);
  });
}

TEST(MissionLog, TheCursorNeverRestsOnAHeading) {
  struct Case {
    const char* what;
    int from;
    short key;
    bool held;
    int to;
  };
  // Rows: -1, 2 (current), -2, 0, 1.
  const Case cases[] = {
      {"down from the current mission over the finished heading", 1, kKeyDown, false, 3},
      {"up from the first finished mission over the heading", 3, kKeyUp, false, 1},
      {"up from the current mission over the top heading: round to the last row", 1, kKeyUp, false, 4},
      {"a held up key on the top heading comes back to the current mission", 1, kKeyUp, true, 1},
      {"down from the last row round to the top heading and on", 4, kKeyDown, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withWorld([&](World& w) {
      MissionData.RdyFlag = 1;
      MissionData.QuestStart = 2;
      MissionData.MissionComplete[0] = 0x3;
      w.open(kObMenuMissionId);
      ASSERT_EQ(w.missionRows(), (std::vector<int>{-1, 2, -2, 0, 1}));
      g_pObMenuMission->SetCursor(c.from);
      // The list takes a key as held when it equals the last one; 0 makes it a fresh press.
      g_pObMenuMission->m_lastkey = static_cast<s16>(c.held ? c.key : 0);
      w.key(kObMenuMissionId, c.key);
      EXPECT_EQ(g_pObMenuMission->m_idx, c.to);
      EXPECT_GE(g_pObMenuMission->RowValue(g_pObMenuMission->m_idx), 0);
    });
  }
}

TEST(MissionLog, DetailsOnlyForAMissionRow) {
  withWorld([](World& w) {
    MissionData.RdyFlag = 1;
    MissionData.Nation = 1;  // line 0 is another nation's: the current row is -3
    w.open(kObMenuMissionId);
    g_pObMenuMission->MakeListBox(0);
    w.key(kObMenuMissionId, kKeyOk);
    EXPECT_EQ(g_pObMenuMission->m_sts, 1) << "OK on -3 does nothing";
    // Bit 2 finishes mission 2, so the rebuilt rows are -1, -3, -2, 2 and index 3 is the only real
    // mission.
    MissionData.MissionComplete[0] = 0x4;
    g_pObMenuMission->MakeListBox(0);
    g_pObMenuMission->SetCursor(3);
    w.key(kObMenuMissionId, kKeyOk);
    EXPECT_EQ(g_pObMenuMission->m_sts, 2);
    // Cancel in the details returns to state 1 and leaves the window open.
    w.key(kObMenuMissionId, kKeyCancel);
    EXPECT_EQ(g_pObMenuMission->m_sts, 1);
    EXPECT_TRUE(w.isOpen(kObMenuMissionId));
  });
}

}  // namespace
}  // namespace ob_menu_log_test
