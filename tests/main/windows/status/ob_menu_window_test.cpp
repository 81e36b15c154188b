// The spell and ability lists and the pickers over the window manager: the order merged with
// the known set and kept across openings, the level filter of a casting list, arranging by two
// OKs, the cast's command, the debugging key, the ability use checks, the pet lists, and the
// pickers' openings, closings and ranged attack.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/command.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"
#include "main/ui/ob_menu_yn.h"
#include "main/windows/status/menus.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/pickers.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/menu_fixture.h"

namespace ob_menu_window_test {
namespace {

constexpr short kKeyDown = 1, kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7;
constexpr char kPlayerMenu[] = "menu    playermo";

datapack::MenuLayout listLayout(const char* id, int rows) {
  datapack::MenuLayout l = uitest::columnLayout(id, rows);
  l.frame.h = static_cast<std::int16_t>(8 + 16 * rows);
  return l;
}

// The menus' objects as ObMenuInit makes them, the windows of the lists, their arranging
// windows, the sub-window, the question, the pickers and a stand-in for the action and main
// menus; a zone connection with the given known spells and abilities, spell and ability
// tables, and the command lines recorded. Everything put back with the scope.
class World {
 public:
  std::string commands;

  static World*& current() {
    static World* w = nullptr;
    return w;
  }

  World() : spells_(kObMagicNum), abilities_(767) {
    current() = this;
    saved_ = {g_pObMenuMagicSel, g_pObMenuMagicSort, g_pObMenuAbilitySel, g_pObMenuAbilitySort};
    savedIndex_ = {l_pMagicIndex, l_pAbilityIndex};
    savedData_ = {l_pMagicData, l_pAbilityData};
    savedYN_ = g_pObMenuMenuYN;
    savedSub_ = g_pDuSubWindow;
    savedPickers_ = {g_pDuMagicSelect, g_pDuMagicSelect2, g_pDuAbiSelect, g_pDuAbiSelect2};
    savedMagic_ = {g_pObDataMagic, g_ObDataMagicNum};
    savedAbility_ = {g_pObDataAbility, g_ObDataAbilityNum};
    savedHelp_ = g_pDuHelp;
    savedTitle_ = g_pDuTitle;
    savedStatus_ = status_data;
    g_pDuHelp = &help_;
    g_pDuTitle = &title_;
    g_pDuSubWindow = &sub_;
    g_pDuMagicSelect = &magicSelect_;
    g_pDuMagicSelect2 = &magicSelect2_;
    g_pDuAbiSelect = &abiSelect_;
    g_pDuAbiSelect2 = &abiSelect2_;
    g_pObDataMagic = spells_.data();
    g_ObDataMagicNum = kObMagicNum;
    g_pObDataAbility = abilities_.data();
    g_ObDataAbilityNum = static_cast<int>(abilities_.size());
    ObMenuInit();
    ObMenuAbilityClearRecastTime();
    savedZone_ = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    std::vector<uitest::MenuRow> rows;
    auto row = [&](const char* id, DuPrimitiveRef ref, int buttons) {
      uitest::MenuRow r{id, ref, 0x2, 0x01, 1, 0, buttons, std::nullopt, true};
      r.layout = listLayout(id, buttons);
      rows.push_back(r);
    };
    row(kObMenuMagicId, DuPrimitiveOf(&g_pObMenuMagicSel), 12);
    row(kObMenuMagicSortId, DuPrimitiveOf(&g_pObMenuMagicSort), 2);
    row(kObMenuAbilityId, DuPrimitiveOf(&g_pObMenuAbilitySel), 12);
    row(kObMenuAbilitySortId, DuPrimitiveOf(&g_pObMenuAbilitySort), 1);
    row(kObSubWindowId, DuPrimitiveOf(&g_pDuSubWindow), 1);
    row(kObMenuYesNoMenuId, DuPrimitiveOf(&g_pObMenuMenuYN), 2);
    row(kMagicSelectId, DuPrimitiveOf(&g_pDuMagicSelect), 8);
    row(kMagicSelect2Id, DuPrimitiveOf(&g_pDuMagicSelect2), 5);
    row(kAbiSelectId, DuPrimitiveOf(&g_pDuAbiSelect), 4);
    row(kAbiSelect2Id, DuPrimitiveOf(&g_pDuAbiSelect2), 5);
    row(kPickerMainMenuId, DuPrimitiveRef{}, 1);
    row(kPlayerMenu, DuPrimitiveRef{}, 1);
    menus_ = std::make_unique<uitest::MenuFixture>(rows);
    savedCommands_ = CommandGetHooks();
    CommandHooks c = savedCommands_;
    c.calc = [](char* line, unsigned char) {
      current()->commands += std::string(line) + "|";
      return 1;
    };
    CommandSetHooks(c);
  }
  ~World() {
    CommandSetHooks(savedCommands_);
    // The help caches of lists still open go with the test's heaps.
    delete l_pMagicData;
    delete l_pAbilityData;
    l_pMagicData = l_pAbilityData = nullptr;
    menus_.reset();
    gcZoneSendQueClose();
    pGlobalNowZone = savedZone_;
    ObMenuMagicInitRecastTime();
    ObMenuAbilityClearRecastTime();
    status_data = savedStatus_;
    g_pObMenuMagicSel = saved_.magicSel;
    g_pObMenuMagicSort = saved_.magicSort;
    g_pObMenuAbilitySel = saved_.abilitySel;
    g_pObMenuAbilitySort = saved_.abilitySort;
    l_pMagicIndex = savedIndex_.magic;
    l_pAbilityIndex = savedIndex_.ability;
    l_pMagicData = savedData_.magic;
    l_pAbilityData = savedData_.ability;
    g_pObMenuMenuYN = savedYN_;
    g_pDuSubWindow = savedSub_;
    g_pDuMagicSelect = savedPickers_.m;
    g_pDuMagicSelect2 = savedPickers_.m2;
    g_pDuAbiSelect = savedPickers_.a;
    g_pDuAbiSelect2 = savedPickers_.a2;
    g_pObDataMagic = savedMagic_.table;
    g_ObDataMagicNum = savedMagic_.num;
    g_pObDataAbility = savedAbility_.table;
    g_ObDataAbilityNum = savedAbility_.num;
    g_pDuHelp = savedHelp_;
    g_pDuTitle = savedTitle_;
    current() = nullptr;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  ObDataMagic& spell(int n, const char* name, int category = 1) {
    ObDataMagic& m = spells_[static_cast<std::size_t>(n)];
    m.no = static_cast<s16>(n);
    m.category = static_cast<s16>(category);
    std::strncpy(m.name, name, sizeof m.name - 1);
    return m;
  }
  ObDataAbility& ability(int n, const char* name, int type) {
    ObDataAbility& a = abilities_[static_cast<std::size_t>(n)];
    a.no = static_cast<u16>(n);
    a.type = static_cast<u8>(type);
    std::strncpy(a.name, name, sizeof a.name - 1);
    return a;
  }
  void know(std::initializer_list<int> spells) {
    GC_MAGIC_SYS& m = pGlobalNowZone->MagicSys;
    std::memset(m.MagicDataTbl, 0, sizeof m.MagicDataTbl);
    for (int n : spells) m.MagicDataTbl[n >> 3] = static_cast<u8>(m.MagicDataTbl[n >> 3] | (1u << (n & 7)));
    m.DownloadFlg = 1;
  }
  void knowAbilities(std::initializer_list<int> abilities) {
    GC_FEAT_SYS& f = pGlobalNowZone->FeatSys;
    std::memset(f.CommandDataTbl, 0, sizeof f.CommandDataTbl);
    for (int n : abilities) f.CommandDataTbl[n >> 3] = static_cast<u8>(f.CommandDataTbl[n >> 3] | (1u << (n & 7)));
    f.CmdDownloadFlg = 1;
  }

  void frame(int n = 1) {
    for (int i = 0; i < n; ++i) menus_->frame();
  }
  void settle() { frame(30); }
  bool isOpen(const char* id) { return g_DuMenuMng.IsDrawWindow(id) != 0; }
  void key(const char* id, short key, short button = 0) {
    CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id);
    ASSERT_NE(w, nullptr) << id;
    ASSERT_NE(w->m_pMP, nullptr) << id;
    w->m_pMP->OnKeyDown(key, button);
  }
  std::vector<int> spellRows() const {
    std::vector<int> out;
    for (int r = 0; r < g_pObMenuMagicSel->m_listCnt; ++r) out.push_back(g_pObMenuMagicSel->RowMagic(r));
    return out;
  }
  std::vector<int> abilityRows() const {
    std::vector<int> out;
    for (int r = 0; r < g_pObMenuAbilitySel->m_listCnt; ++r) out.push_back(g_pObMenuAbilitySel->RowAbility(r));
    return out;
  }
  uitest::MenuFixture& menus() { return *menus_; }

 private:
  struct Lists {
    ObMenuMagicSel* magicSel;
    ObMenuMagicSort* magicSort;
    ObMenuAbilitySel* abilitySel;
    ObMenuAbilitySort* abilitySort;
  } saved_{};
  struct Indexes {
    ObMagicIndex* magic;
    ObAbilityIndex* ability;
  } savedIndex_{};
  struct Data {
    ObComDataBuf* magic;
    ObComDataBuf* ability;
  } savedData_{};
  struct Pickers {
    CDuMagicSelect* m;
    CDuMagicSelect2* m2;
    CDuAbiSelect* a;
    CDuAbiSelect2* a2;
  } savedPickers_{};
  struct MagicTable {
    ObDataMagic* table;
    int num;
  } savedMagic_{};
  struct AbilityTable {
    ObDataAbility* table;
    int num;
  } savedAbility_{};
  ObMenuYesNo* savedYN_ = nullptr;
  CDuSubWindow* savedSub_ = nullptr;
  CDuHelp* savedHelp_ = nullptr;
  CDuTitle* savedTitle_ = nullptr;
  GC_ZONE* savedZone_ = nullptr;
  STATUS_DATA savedStatus_;
  CommandHooks savedCommands_;
  std::vector<ObDataMagic> spells_;
  std::vector<ObDataAbility> abilities_;
  CDuHelp help_;
  CDuTitle title_;
  CDuSubWindow sub_;
  CDuMagicSelect magicSelect_;
  CDuMagicSelect2 magicSelect2_;
  CDuAbiSelect abiSelect_;
  CDuAbiSelect2 abiSelect2_;
  std::unique_ptr<uitest::MenuFixture> menus_;
};

void withWorld(const std::function<void(World&)>& body) {
  uitest::onElementHeap([&] {
    World w;
    body(w);
  });
}

using Rows = std::vector<int>;

// A new character knows spells 3 and 10: that order; learning 5 lists it after 10; a lost
// spell leaves; the order survives the list's closing.
TEST(SpellList, TheOrderFollowsTheKnownSet) {
  withWorld([](World& w) {
    for (int n : {3, 5, 10}) w.spell(n, ("Spell" + std::to_string(n)).c_str());
    w.know({3, 10});
    ObMenuMagicOpenMenu(0, 1);
    EXPECT_EQ(w.spellRows(), (Rows{3, 10}));
    EXPECT_TRUE(w.isOpen(kObMenuMagicSortId));
    EXPECT_TRUE(w.isOpen(kObSubWindowId)) << "the sub-window opens with the list";
    w.key(kObMenuMagicId, kKeyCancel);
    w.settle();
    EXPECT_FALSE(w.isOpen(kObMenuMagicId));
    EXPECT_FALSE(w.isOpen(kObMenuMagicSortId)) << "the arranging window goes with the list";
    w.know({3, 5, 10});
    ObMenuMagicOpenMenu(0, 1);
    EXPECT_EQ(w.spellRows(), (Rows{3, 10, 5}));
    w.know({5, 10});
    g_pObMenuMagicSel->Create(0, 1);
    EXPECT_EQ(w.spellRows(), (Rows{10, 5}));
  });
}

// Opened to cast, a spell above both job levels is left out; browsing shows it, in the refusal
// colour's use check; a category keeps its own spells.
TEST(SpellList, ACastingListLeavesOutSpellsAboveTheLevels) {
  withWorld([](World& w) {
    w.spell(1, "Low", 1);
    ObDataMagic& high = w.spell(2, "High", 1);
    high.useLevel[1] = 50;
    w.spell(3, "Other", 2);
    w.know({1, 2, 3});
    status_data.RdyFlag = 1;
    status_data.mjob_no = 1;
    status_data.mjob_lv = 10;
    status_data.sjob_no = 1;
    status_data.sjob_lv = 10;
    struct Case {
      int type;
      char exchange;
      Rows rows;
    } cases[] = {{0, 0, {1, 3}}, {0, 1, {1, 2, 3}}, {1, 0, {1}}, {1, 1, {1, 2}}, {2, 1, {3}}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.exchange));
      g_pObMenuMagicSel->Create(c.type, c.exchange);
      EXPECT_EQ(w.spellRows(), c.rows);
    }
    EXPECT_EQ(ObMenuMagicCheckUseNo(2), 2);
  });
}

// Arranging: button 2 of the arranging window, OK on a row, down, OK: the two swap, and the
// new order is the file's.
TEST(SpellList, TwoOksExchangeTwoRows) {
  withWorld([](World& w) {
    for (int n : {3, 4, 10}) w.spell(n, "S");
    w.know({3, 4, 10});
    ObMenuMagicOpenMenu(0, 1);
    w.settle();
    w.key(kObMenuMagicSortId, kKeyOk, 2);
    EXPECT_EQ(g_pObMenuMagicSel->m_mode, 1);
    w.key(kObMenuMagicId, kKeyOk);
    EXPECT_EQ(g_pObMenuMagicSel->m_mode, 2);
    g_pObMenuMagicSel->SetCursor(2);
    w.key(kObMenuMagicId, kKeyOk);
    EXPECT_EQ(g_pObMenuMagicSel->m_mode, 1);
    EXPECT_EQ(w.spellRows(), (Rows{10, 4, 3}));
    EXPECT_EQ(l_pMagicIndex->m_body.m_number[0], 10);
    w.key(kObMenuMagicId, kKeyCancel);
    EXPECT_EQ(g_pObMenuMagicSel->m_mode, 0) << "cancel in mode 1 leaves arranging";
    // The reset after its question: ascending numbers.
    ObMenuMagicSort::YNCallBack(nullptr, 1);
    EXPECT_EQ(w.spellRows(), (Rows{3, 4, 10}));
  });
}

// The cast's target chosen: "/magic" with the name and the target's unique number, the list
// gone; the debugging key clears the recasts and sends "//bd 113"; cancel in a list closes only
// the list, so the action menu under it stays.
TEST(SpellList, TheCastCommandTheDebuggingKeyAndCancel) {
  withWorld([](World& w) {
    w.spell(3, "Ember", 2).recastTime = 8;
    w.know({3});
    g_DuMenuMng.CreateDrawMenu(kPlayerMenu, 1, 0);
    ObMenuMagicOpenMenu(0, 0);
    w.settle();
    CHAR_ID target{0x20, 2};
    ObMenuMagicSel::CastCallBack(nullptr, &target);
    EXPECT_EQ(w.commands, "/magic \"Ember\" 2|");
    w.settle();
    EXPECT_FALSE(w.isOpen(kObMenuMagicId));

    ObMenuMagicActionCallBack(3);
    EXPECT_EQ(ObMenuMagicGetRecastTime(3), 2);
    w.commands.clear();
    ObMenuMagicOpenMenu(0, 0);
    w.settle();
    w.key(kObMenuMagicId, kKeyMainMenu);
    EXPECT_EQ(ObMenuMagicGetRecastTime(3), 0);
    EXPECT_EQ(w.commands, "//bd 113|");
    w.key(kObMenuMagicId, kKeyCancel);
    w.settle();
    EXPECT_FALSE(w.isOpen(kObMenuMagicId));
    EXPECT_TRUE(w.isOpen(kPlayerMenu));
  });
}

// Outside a zone session no list opens.
TEST(SpellList, NothingOpensWithoutAZoneSession) {
  withWorld([](World& w) {
    w.spell(3, "Ember");
    GC_ZONE* zone = pGlobalNowZone;
    pGlobalNowZone = nullptr;
    ObMenuMagicOpenMenu(0, 1);
    ObMenuAbilityOpenMenu(1, 1, 1);
    pGlobalNowZone = zone;
    w.settle();
    for (const char* id : {kObMenuMagicId, kObMenuMagicSortId, kObMenuAbilityId, kObMenuAbilitySortId})
      EXPECT_FALSE(w.isOpen(id)) << id;
  });
}

// The ability use check by list kind: the recast of job abilities, the weapon skills' battle
// and TP tests (battle first), a type-4 list refusing everything.
TEST(AbilityList, UseChecksByKind) {
  withWorld([](World& w) {
    w.ability(16, "Rally", kAbilityJob);
    w.ability(128, "Cleave", kAbilityWeapon);
    w.knowAbilities({16, 128});
    GC_GROUP_MEMBER* me = gcGroupLookStart(0);
    ASSERT_NE(me, nullptr);
    struct Case {
      const char* what;
      int type, ability, status, tp, recastWord;
      int want;
    } cases[] = {
        {"job ability ready", 1, 16, 0, 0, 0, 0},
        {"job ability on recast", 1, 16, 0, 0, (16 << 24) | 30, 2},
        {"weapon skill outside battle", 3, 128, 0, 300, 0, 10},
        {"weapon skill with TP 99", 3, 128, kGStatBtlIdle, 99, 0, 4},
        {"weapon skill with TP 100", 3, 128, kGStatBtlIdle, 100, 0, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      ObMenuAbilityClearRecastTime();
      u32 words[kAbilityRecastNum] = {};
      for (u32& x : words) x = 0xFF000000u;
      words[0] = static_cast<u32>(c.recastWord) | (c.recastWord ? 0u : 0xFF000000u);
      ObMenuAbilitySetRecastTime(words);
      w.menus().gameStatus = c.status;
      me->Tp = c.tp;
      g_pObMenuAbilitySel->Create(c.type, 0, 0);
      EXPECT_EQ(g_pObMenuAbilitySel->CheckUse(c.ability), c.want);
    }
    g_pObMenuAbilitySel->Create(kAbilityShowOnly, 0, 0);
    EXPECT_EQ(g_pObMenuAbilitySel->SelectTarget(), 0) << "a type-4 list chooses nothing";
  });
}

// Lists by kind, the pet list without a pet (empty, then closed by the next frame), and the
// chosen ability's command: "/weaponskill" for weapon skills, "/jobability" otherwise, the
// pickers going with the list.
TEST(AbilityList, KindsPetListAndCommands) {
  withWorld([](World& w) {
    w.ability(16, "Rally", kAbilityJob);
    w.ability(100, "Fetch", kAbilityPet);
    w.ability(128, "Cleave", kAbilityWeapon);
    w.knowAbilities({16, 100, 128});
    ObMenuAbilityOpenMenu(1, 0, 1);
    EXPECT_EQ(w.abilityRows(), (Rows{16}));
    EXPECT_EQ(g_pDuSubWindow->m_mode, 2);
    g_pObMenuAbilitySel->Create(0, 0, 0);
    EXPECT_EQ(w.abilityRows(), (Rows{16, 100, 128}));
    g_pObMenuAbilitySel->Create(kAbilityPet, 0, 1);
    EXPECT_EQ(w.abilityRows(), Rows{}) << "no pet";
    w.frame(2);
    EXPECT_FALSE(w.isOpen(kObMenuAbilityId)) << "a pet list closes without a pet";

    struct Case {
      int type;
      const char* line;
    } cases[] = {{kAbilityJob, "/jobability \"Rally\" 2|"}, {kAbilityWeapon, "/weaponskill \"Cleave\" 2|"}};
    for (const Case& c : cases) {
      w.commands.clear();
      g_DuMenuMng.CreateDrawMenu(kAbiSelectId, 1, 0);
      ObMenuAbilityOpenMenu(c.type, 0, 1);
      w.settle();
      CHAR_ID target{0x20, 2};
      ObMenuAbilitySel::UseCallBack(nullptr, &target);
      EXPECT_EQ(w.commands, c.line);
      w.settle();
      EXPECT_FALSE(w.isOpen(kObMenuAbilityId));
      EXPECT_FALSE(w.isOpen(kAbiSelectId)) << "the picker goes with the list";
    }
  });
}

// A pet beside the own character while it lives: the own buffer names it (PetIndex) and its
// index has a buffer; `lost` takes it away. The status hooks are put back with the scope.
class PetScope {
 public:
  static constexpr u16 kIndex = 1600;
  bool present = true;

  PetScope() : saved_(RoStatusGetHooks()) {
    current() = this;
    RoStatusHooks h = saved_;
    h.buff_at = [](int i) -> VmAtelBuff* {
      PetScope* p = current();
      if (i == kIndex) return p->present ? reinterpret_cast<VmAtelBuff*>(&p->buffer_) : nullptr;
      return p->saved_.buff_at(i);
    };
    h.read_buff = [](const VmAtelBuff* b, RoAtelView* out) {
      PetScope* p = current();
      if (b == reinterpret_cast<const VmAtelBuff*>(&p->buffer_)) return;
      p->saved_.read_buff(b, out);
      if (p->present) out->PetIndex = kIndex;
    };
    RoStatusSetHooks(h);
  }
  ~PetScope() {
    RoStatusSetHooks(saved_);
    current() = nullptr;
  }
  PetScope(const PetScope&) = delete;
  PetScope& operator=(const PetScope&) = delete;

 private:
  static PetScope*& current() {
    static PetScope* p = nullptr;
    return p;
  }
  RoStatusHooks saved_;
  int buffer_ = 0;
};

// With a pet: ability 91 in the pet list opens the pet's sub-list (its MP in the sub-window),
// whose cancel goes back to the pet list; either list closes once the pet is gone.
TEST(AbilityList, ThePetsListsFollowThePet) {
  withWorld([](World& w) {
    w.ability(kAbilityPetSubOpener, "Call", kAbilityPet);
    w.ability(100, "Fetch", kAbilityPet);
    w.ability(200, "Howl", kAbilityPetSub).mp = 30;
    w.knowAbilities({kAbilityPetSubOpener, 100, 200});
    w.menus().gameStatus = 0;
    PetScope pet;
    ASSERT_NE(RoGetPet(), nullptr);
    ObMenuAbilityOpenMenu(kAbilityPet, 0, 1);
    w.settle();
    ASSERT_EQ(w.abilityRows(), (Rows{kAbilityPetSubOpener, 100}));
    w.key(kObMenuAbilityId, kKeyOk);
    w.settle();
    ASSERT_TRUE(w.isOpen(kObMenuAbilityId));
    EXPECT_EQ(g_pObMenuAbilitySel->m_type, kAbilityPetSub);
    EXPECT_EQ(w.abilityRows(), Rows{200});
    EXPECT_EQ(g_pDuSubWindow->m_mode, 5);
    EXPECT_EQ(g_pDuSubWindow->m_mp, 30) << "the sub-list's cursor row's MP";
    EXPECT_TRUE(w.commands.empty()) << "91 itself is not used";
    w.key(kObMenuAbilityId, kKeyCancel);
    w.settle();
    ASSERT_TRUE(w.isOpen(kObMenuAbilityId));
    EXPECT_EQ(g_pObMenuAbilitySel->m_type, kAbilityPet);
    EXPECT_EQ(w.abilityRows(), (Rows{kAbilityPetSubOpener, 100}));

    for (int type : {kAbilityPet, kAbilityPetSub}) {
      SCOPED_TRACE(type);
      pet.present = true;
      g_DuMenuMng.DestroyDrawMenu(kObMenuAbilityId);
      w.settle();
      ObMenuAbilityOpenMenu(type, 0, 1);
      w.settle();
      ASSERT_TRUE(w.isOpen(kObMenuAbilityId));
      pet.present = false;
      w.frame(2);
      EXPECT_FALSE(w.isOpen(kObMenuAbilityId)) << "the pet went";
    }
  });
}

// The pickers: a button beyond 5 opens the spell list of kind 0; the battle picker closes
// itself, the main menu's stays and adds the arranging window; closing the main menu's ability
// picker shows the main menu again.
TEST(Pickers, OpeningsAndClosings) {
  withWorld([](World& w) {
    w.spell(3, "Ember", 2);
    w.spell(1, "Mend", 1);
    w.know({1, 3});
    struct Case {
      const char* picker;
      short button;
      int type;
      bool stays, sort;
    } cases[] = {
        {kMagicSelectId, 7, 0, false, false},
        {kMagicSelectId, 2, 2, false, false},
        {kMagicSelect2Id, 1, 1, true, true},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.picker) + " " + std::to_string(c.button));
      g_DuMenuMng.CreateDrawMenu(c.picker, 1, 0);
      w.settle();
      w.key(c.picker, kKeyOk, c.button);
      w.settle();
      EXPECT_TRUE(w.isOpen(kObMenuMagicId));
      EXPECT_EQ(g_pObMenuMagicSel->m_type, c.type);
      EXPECT_EQ(w.isOpen(c.picker), c.stays);
      EXPECT_EQ(w.isOpen(kObMenuMagicSortId), c.sort);
      g_DuMenuMng.DestroyDrawMenu(kObMenuMagicId);
      g_DuMenuMng.DestroyDrawMenu(c.picker);
      w.settle();
    }

    CDuMenuCtrlData* main = g_DuMenuMng.CreateDrawMenu(kPickerMainMenuId, 1, 0);
    ASSERT_NE(main, nullptr);
    g_DuMenuMng.CreateDrawMenu(kAbiSelect2Id, 1, 0);
    w.settle();
    g_DuMenuMng.CloseDrawMenu(main, 1, 1, 0, 0);
    w.settle();
    g_DuMenuMng.DestroyDrawMenu(kAbiSelect2Id);
    w.settle();
    EXPECT_NE(main->m_MenuCtrlID, DU_MENUCTRL_CLOSE) << "the main menu is shown again";
  });
}

// A ranged attack that the player's status forbids hides no window; a picked target whose
// buffer has gone issues no command but shows the windows again and removes the pickers.
TEST(Pickers, TheRangedAttack) {
  withWorld([](World& w) {
    g_DuMenuMng.CreateDrawMenu(kPlayerMenu, 1, 0);
    g_DuMenuMng.CreateDrawMenu(kAbiSelectId, 1, 0);
    w.settle();
    w.menus().gameStatus = kGStatSit;
    w.key(kAbiSelectId, kKeyOk, 3);
    w.settle();
    EXPECT_NE(g_DuMenuMng.GetMenuCtrlData(kPlayerMenu)->m_MenuCtrlID, DU_MENUCTRL_CLOSE);
    EXPECT_EQ(g_pDuInputCtrl->m_pActionCallBack, nullptr);

    w.menus().gameStatus = 0;
    CHAR_ID gone{0x700, 0x01000700};
    CDuAbiSelect::ShootCallBack(nullptr, &gone);
    w.settle();
    EXPECT_EQ(w.commands, "");
    EXPECT_FALSE(w.isOpen(kAbiSelectId));
    EXPECT_TRUE(w.isOpen(kPlayerMenu));
    ActerBuffPtr[0x700] = new VmAtelBuff;
    CDuAbiSelect::ShootCallBack(nullptr, &gone);
    delete ActerBuffPtr[0x700];
    ActerBuffPtr[0x700] = nullptr;
    EXPECT_EQ(w.commands, "/shoot 16779008|");
  });
}

}  // namespace
}  // namespace ob_menu_window_test
