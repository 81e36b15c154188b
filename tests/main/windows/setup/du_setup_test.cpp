// The window table and the framework's start-up: the table's shape (260 padded ids before the
// empty one, rows that share a window object, windows without one), DuInit putting each object
// into the global its row names and DuEnd ending them all, the window sets' own start-ups
// keeping the framework's objects, and the spell and ability tables taken from the last loaded
// resource of their type and turned back once.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/ee/ee.h"
#include "main/actor/actor.h"
#include "main/core/core.h"
#include "main/core/mouse.h"
#include "main/core/resource.h"
#include "main/render/db.h"
#include "main/windows/jobchange/job_change.h"
#include "main/rozeva/rozeva.h"
#include "main/text/msg_zur.h"
#include "main/ui/du_event_ctrl.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_primitive.h"
#include "main/ui/du_spool_msg.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"
#include "main/ui/query_window.h"
#include "main/ui/string_dlg.h"
#include "main/windows/entry/entry_windows.h"
#include "main/windows/item/cast_time.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/item_windows.h"
#include "main/windows/item/post.h"
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/title.h"
#include "main/windows/room/room_windows.h"
#include "main/windows/setup/du_setup.h"
#include "main/windows/setup/ro_init.h"
#include "main/windows/social/social_menu.h"
#include "main/windows/social/social_windows.h"
#include "main/windows/status/dead_bind.h"
#include "main/windows/status/menus.h"
#include "main/windows/status/status_windows.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/ui/loaded_chunks.h"
#include "tests/main/ui/menu_fixture.h"
#include "tools/datapack/menu_records.h"
#include "tools/datapack/resource_image.h"

namespace {

// The row of a 16-character id, or null.
const PRIMITIVE_INFO* row(const char* id) {
  for (const PRIMITIVE_INFO* r = PrimitiveTBL; r->ID[0]; ++r)
    if (std::strcmp(r->ID, id) == 0) return r;
  return nullptr;
}

using uitest::logged;
void onHeap(const std::function<void()>& body) { uitest::onElementHeapLogged(body); }

// The shutdown's order: the framework's end, then the manager's final deletion, which deletes
// the query windows and sets their globals null.
void shutDown() {
  DuEnd();
  g_DuMenuMng.DeleteMenuAll();
  EXPECT_EQ(g_pDuQueryWindow, nullptr);
  EXPECT_EQ(g_pDuGMTellWindow, nullptr);
}

// ---- The table ----------------------------------------------------------------------------

TEST(WindowTable, AWalkVisits260PaddedIdsOnceEachAndStopsAtTheEmptyId) {
  int windows = 0;
  std::set<std::string> ids;
  const PRIMITIVE_INFO* r = PrimitiveTBL;
  for (; r->ID[0]; ++r, ++windows) {
    ASSERT_LT(windows, kDuPrimitiveRows - 1) << "no end row";
    const std::string id(r->ID, sizeof r->ID);
    SCOPED_TRACE(id.c_str());
    // 16 characters, no NUL among them, the rest NUL: the manager compares whole strings.
    EXPECT_EQ(std::strlen(r->ID), 16u);
    EXPECT_EQ(id.find_first_not_of('\0', 16), std::string::npos);
    EXPECT_TRUE(id.compare(0, 8, "menu    ") == 0 || id.compare(0, 8, "screens ") == 0 ||
                id.compare(0, 8, "dudebug ") == 0);
    // A second row of an id would never be found: the manager takes the first.
    EXPECT_TRUE(ids.insert(id.substr(0, 16)).second) << "id twice";
    EXPECT_GE(r->Priority, 0);
    EXPECT_LE(r->Priority, 7);
    EXPECT_EQ(r->Group, 0);
  }
  EXPECT_EQ(windows, 260);
  EXPECT_EQ(r, PrimitiveTBL + kDuPrimitiveRows - 1);
  EXPECT_FALSE(r->ppMP.IsSet());
}

// Rows sharing one window object: each keeps its own place and its own values (the manager's
// rules read the row of the id that was asked for).
TEST(WindowTable, RowsSharingAWindowObjectAreRowsOfTheirOwn) {
  struct Case {
    const char* id;
    const char* twin;
    u32 property;
    u8 exclusion;
    s8 priority;
    u16 area;
  };
  const Case cases[] = {
      {"menu    keypadus", "menu    keypad  ", 0x10002, 0xFF, 6, 0x0},
      {"menu    resynus ", "menu    resyn   ", 0x11002, 0x1, 1, 0x0},
      {"menu    jobcselu", "menu    jobcsel ", 0x21000, 0x1, 1, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const PRIMITIVE_INFO* r = row(c.id);
    const PRIMITIVE_INFO* twin = row(c.twin);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(r, twin);
    EXPECT_GT(r, twin);  // the twin comes first in a walk
    EXPECT_TRUE(r->ppMP.IsSet());
    EXPECT_EQ(r->ppMP.global, twin->ppMP.global);
    EXPECT_EQ(r->Property, c.property);
    EXPECT_EQ(r->Exclusion, c.exclusion);
    EXPECT_EQ(r->Priority, c.priority);
    EXPECT_EQ(r->MenuExecluseArea, c.area);
  }
  // The keypad's object is the text-entry set's, still null: both rows read null.
  CDuMenuPrimitive* const saved = g_nuSkb;
  CDuMenuPrimitive keypad;
  g_nuSkb = &keypad;
  EXPECT_EQ(row("menu    keypad  ")->ppMP.Get(), &keypad);
  EXPECT_EQ(row("menu    keypadus")->ppMP.Get(), &keypad);
  g_nuSkb = saved;
}

TEST(WindowTable, WindowsWithoutAnObjectHaveNoGlobal) {
  for (const char* id : {"menu    race1   ", "menu    race8   ", "menu    nation3 ", "menu    ptcbg   ",
                         "screens iagree  ", "screens ibg     ", "screens light   "}) {
    SCOPED_TRACE(id);
    const PRIMITIVE_INFO* r = row(id);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->ppMP.IsSet());
    EXPECT_EQ(r->ppMP.Get(), nullptr);
  }
}

// ---- Start-up and end -----------------------------------------------------------------------

// The window objects DuInit makes, by their rows.
struct Window {
  const char* id;
  CDuMenuPrimitive* (*object)();
};
#define DU_WINDOW(id, global) {id, [] { return static_cast<CDuMenuPrimitive*>(global); }}
const Window kWindows[] = {
    DU_WINDOW("menu    targetwi", g_pDuTarget),      DU_WINDOW("menu    helpwind", g_pDuHelp),
    DU_WINDOW("menu    titlewin", g_pDuTitle),       DU_WINDOW("menu    titlehan", g_pDuTitleHandle),
    DU_WINDOW("menu    equip   ", g_pDuEquip),       DU_WINDOW("menu    inspect ", g_pDuInspect),
    DU_WINDOW("menu    playermo", g_pDuBattleMode),  DU_WINDOW("menu    rem4line", g_pDuEventMsg),
    DU_WINDOW("menu    spoolmsg", g_pDuSpoolMsg),    DU_WINDOW("menu    fulllog ", g_pDuFullLog),
    DU_WINDOW("menu    iteminfo", g_pDuItemInfo),    DU_WINDOW("menu    menuwind", g_pDuMenuWind),
    DU_WINDOW("menu    persona ", g_pDuPersona),     DU_WINDOW("menu    money   ", g_pDuMoney),
    DU_WINDOW("menu    trade   ", g_pDuTrade),       DU_WINDOW("menu    gift    ", g_pDuGift),
    DU_WINDOW("menu    chatctrl", g_pDuChat),        DU_WINDOW("menu    socialme", g_pDuSocial),
    DU_WINDOW("menu    myroom  ", g_pDuMyRoom),      DU_WINDOW("menu    delivery", g_pDuDelivery),
    DU_WINDOW("menu    post1   ", g_pDuPost),        DU_WINDOW("menu    stringdl", g_pDuStringDlg),
    DU_WINDOW("menu    itemctrl", g_pDuItemCtrl),    DU_WINDOW("menu    moneyctr", g_pDuMoneyCtrl),
    DU_WINDOW("menu    query   ", g_pDuQueryWindow), DU_WINDOW("menu    gmtell  ", g_pDuGMTellWindow),
    DU_WINDOW("menu    loot    ", g_pDuLoot),        DU_WINDOW("menu    lootope ", g_pDuLootMenu),
    DU_WINDOW("menu    handover", g_pDuHandOver),    DU_WINDOW("menu    logwindo", g_pDrawMessageWindow),
    DU_WINDOW("menu    dbaccwin", g_pDuDbAccount),   DU_WINDOW("menu    magselec", g_pDuMagicSelect),
    DU_WINDOW("menu    mgcmenu ", g_pDuMagicSelect2), DU_WINDOW("menu    abiselec", g_pDuAbiSelect),
    DU_WINDOW("menu    abimenu ", g_pDuAbiSelect2),  DU_WINDOW("menu    gaugewin", g_pDuGuageWindow),
    DU_WINDOW("menu    casttime", g_pDuCastTime),    DU_WINDOW("menu    dead    ", g_pDuDeadBind),
    DU_WINDOW("menu    subwindo", g_pDuSubWindow),   DU_WINDOW("menu    post2   ", g_pDuPostCtrl),
    DU_WINDOW("menu    ok      ", g_pEfOkMenu),      DU_WINDOW("menu    chdummy ", g_pEfOnePic),
};
#undef DU_WINDOW

// The objects of the list that are not windows, and the job-change root whose own row is not
// in the table.
std::vector<const void*> others() {
  return {g_pDuMouse,       g_pDuInputCtrl,    g_pDuEventCtrl,     g_pDuItemData,       g_pUgItemProperty,
          g_pUgItemMyroom,  g_pUgItemCloset,   g_pWoJobChangeRoot, g_pMhRozeva};
}

TEST(DuSetup, StartUpPutsEveryObjectIntoTheGlobalItsRowNamesAndTheEndClearsThemAll) {
  onHeap([] {
    g_DuMenuMng.SetMenuPhase(4, 1);
    DuInit();
    EXPECT_EQ(g_DuMenuMng.m_pPrimitiveTBL, PrimitiveTBL);
    EXPECT_EQ(g_DuMenuMng.m_CurMenuPhase, 1);
    std::set<const void*> distinct;
    for (const Window& w : kWindows) {
      SCOPED_TRACE(w.id);
      const PRIMITIVE_INFO* r = row(w.id);
      ASSERT_NE(r, nullptr);
      ASSERT_NE(w.object(), nullptr);
      EXPECT_EQ(r->ppMP.Get(), w.object());
      EXPECT_TRUE(distinct.insert(w.object()).second);
    }
    for (const void* o : others()) EXPECT_NE(o, nullptr);
    ASSERT_NE(g_pDuGift, nullptr);
    EXPECT_NE(g_pItemCtrlTrade, nullptr) << "the trade window makes its inventory controller";
    EXPECT_NE(g_pMsgZurData, nullptr);

    shutDown();
    for (const Window& w : kWindows) {
      SCOPED_TRACE(w.id);
      EXPECT_EQ(w.object(), nullptr);
      EXPECT_EQ(row(w.id)->ppMP.Get(), nullptr);
    }
    for (const void* o : others()) EXPECT_EQ(o, nullptr);
  });
}

// Twice over: nothing of the first start-up is left or ended twice (the sanitizers and the
// element heap check watch), and the second start-up's objects are whole again.
TEST(DuSetup, StartUpAndEndTwiceInARow) {
  onHeap([] {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      DuInit();
      for (const Window& w : kWindows) EXPECT_NE(w.object(), nullptr) << w.id;
      shutDown();
      for (const Window& w : kWindows) EXPECT_EQ(w.object(), nullptr) << w.id;
    }
    // The query windows are the manager's to delete: an end without its DeleteMenuAll leaves
    // them, and the next start-up keeps them rather than losing them.
    DuInit();
    CDuQueryWindow* const query = g_pDuQueryWindow;
    CDuGMTellWindow* const tell = g_pDuGMTellWindow;
    DuEnd();
    EXPECT_EQ(g_pDuQueryWindow, query);
    EXPECT_EQ(g_pDuGMTellWindow, tell);
    DuInit();
    EXPECT_EQ(g_pDuQueryWindow, query);
    EXPECT_EQ(g_pDuGMTellWindow, tell);
    shutDown();
  });
}

// The end deletes what the start-up made, not what a global holds by then: an object someone
// else put there is left alone (its global set null), and the start-up's own is still freed.
TEST(DuSetup, TheEndDeletesOnlyItsOwnObjects) {
  onHeap([] {
    DuInit();
    CDuDelivery stand_in;
    CDuEquip equip;
    g_pDuDelivery = &stand_in;
    g_pDuEquip = &equip;
    // The job-change scene ends its root itself before the framework ends.
    WoJobChangeDelete();
    shutDown();
    EXPECT_EQ(g_pDuDelivery, nullptr);
    EXPECT_EQ(g_pDuEquip, nullptr);
    EXPECT_EQ(g_pWoJobChangeRoot, nullptr);
  });
}

// The widget set and the menus start after the framework: they keep its delivery box, post and
// knocked-out windows; without the framework they use objects of their own, which a second
// start-up of the widget set keeps as they are.
TEST(DuSetup, TheWindowSetsKeepTheFrameworksObjects) {
  onHeap([] {
    DuInit();
    CDuDelivery* const delivery = g_pDuDelivery;
    CDuPost* const post = g_pDuPost;
    CDuDeadBind* const dead = g_pDuDeadBind;
    RoInit();
    ObInit();
    EXPECT_EQ(g_pDuDelivery, delivery);
    EXPECT_EQ(g_pDuPost, post);
    EXPECT_EQ(g_pDuDeadBind, dead);
    shutDown();

    RoInit();
    ObInit();
    ASSERT_NE(g_pDuDelivery, nullptr);
    ASSERT_NE(g_pDuDeadBind, nullptr);
    g_pDuDelivery->m_DeliveryPhase = 9;  // open
    g_pDuDeadBind->OpenDeadBind(30);
    CDuDelivery* const own = g_pDuDelivery;
    RoInit();
    ObInit();
    EXPECT_EQ(g_pDuDelivery, own);
    EXPECT_EQ(g_pDuDelivery->IsOpenDelivery(), 1) << "not made again";
    EXPECT_EQ(g_pDuDeadBind->IsDrawWindow(), 0);
    g_pDuDelivery->m_DeliveryPhase = 0;
    g_pDuDelivery = nullptr;
    g_pDuPost = nullptr;
    g_pDuDeadBind = nullptr;
  });
}

// ---- The spell and ability tables -------------------------------------------------------------

// A table of `entries` records of `size` bytes: record i holds its number at 0 and, at
// nameOfs, "<tag> <i>"; every record scrambled as the installation stores it.
std::vector<u8> table(int entries, int size, int nameOfs, const std::string& tag) {
  std::vector<u8> b(static_cast<std::size_t>(entries) * size);
  for (int i = 0; i < entries; ++i) {
    u8* rec = b.data() + static_cast<std::size_t>(i) * size;
    rec[0] = static_cast<u8>(i);
    rec[1] = static_cast<u8>(i >> 8);
    const std::string name = tag + " " + std::to_string(i);
    std::memcpy(rec + nameOfs, name.c_str(), name.size() + 1);
    datapack::scrambleMenuBytes(rec, static_cast<std::size_t>(size));
  }
  return b;
}

// A resource file of the chunks, opened for the object's life.
struct Loaded : uitest::LoadedChunks {
  explicit Loaded(const std::vector<std::pair<u32, std::vector<u8>>>& chunks)
      : uitest::LoadedChunks("tbl", "t", chunks) {}
};

TEST(DuSetup, TheTablesComeFromTheLastResourceOfTheirTypeTurnedBackOnce) {
  const auto magic = [](const char* tag) { return table(kDuMagicEntries, kDuMagicEntrySize, 31, tag); };
  const auto ability = [](const char* tag) { return table(kDuAbilityEntries, kDuAbilityEntrySize, 10, tag); };
  std::vector<u8> shortMagic = magic("cut");
  shortMagic.resize(shortMagic.size() - kDuMagicEntrySize);
  struct Case {
    const char* what;
    std::vector<std::pair<u32, std::vector<u8>>> chunks;
    const char* spell;    // record 7's name, null: no table
    const char* ability;  // record 500's name, null: no table
    const char* log;      // a line the start-up logs, or null
  };
  const Case cases[] = {
      {"one of each", {{QeResourceTypes::Mgb, magic("fire")}, {QeResourceTypes::Acb, ability("jump")}},
       "fire 7", "jump 500", nullptr},
      {"the last of two",
       {{QeResourceTypes::Mgb, magic("old")}, {QeResourceTypes::Acb, ability("old")},
        {QeResourceTypes::Mgb, magic("new")}, {QeResourceTypes::Acb, ability("new")}},
       "new 7", "new 500", nullptr},
      {"a spell table one record short", {{QeResourceTypes::Mgb, shortMagic}, {QeResourceTypes::Acb, ability("jump")}},
       nullptr, "jump 500", "spell table refused"},
      {"none", {}, nullptr, nullptr, nullptr},
  };
  onHeap([&] {
    QeResource::SysInit();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      Loaded file(c.chunks);
      logged().clear();
      // Twice, the end between: a table already turned back is not turned again.
      for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        DuInit();
        if (c.spell) {
          ASSERT_NE(g_pObDataMagic, nullptr);
          EXPECT_EQ(g_ObDataMagicNum, kDuMagicEntries);
          EXPECT_EQ(g_pObDataMagic[7].no, 7);
          EXPECT_STREQ(g_pObDataMagic[7].name, c.spell);
          EXPECT_EQ(g_pObDataMagic[kDuMagicEntries - 1].no, kDuMagicEntries - 1);
        } else {
          EXPECT_EQ(g_pObDataMagic, nullptr);
          EXPECT_EQ(g_ObDataMagicNum, 0);
        }
        if (c.ability) {
          ASSERT_NE(g_pObDataAbility, nullptr);
          EXPECT_EQ(g_ObDataAbilityNum, kDuAbilityEntries);
          EXPECT_EQ(g_pObDataAbility[500].no, 500);
          EXPECT_STREQ(g_pObDataAbility[500].name, c.ability);
          EXPECT_EQ(g_pObDataAbility[kDuAbilityEntries - 1].no, kDuAbilityEntries - 1);
        } else {
          EXPECT_EQ(g_pObDataAbility, nullptr);
        }
        if (c.log) EXPECT_NE(logged().find(c.log), std::string::npos) << logged();
        else EXPECT_EQ(logged(), "");
        shutDown();
      }
      // The tables stay with their resource, which goes now.
      g_pObDataMagic = nullptr;
      g_pObDataAbility = nullptr;
      g_ObDataMagicNum = g_ObDataAbilityNum = 0;
    }
  });
}

// The manager over the whole table: each object the start-up made is linked both ways when its
// window is created by id; two ids that share one object are windows of their own; a window
// without an object (race1, a title-screen row) is created and shown without hooks.
TEST(DuSetup, TheManagerLinksTheStartUpsObjectsThroughTheirRows) {
  onHeap([] {
    DuInit();
    const DuMenuMngHooks saved = DuMenuMngGetHooks();
    static int phase = uitest::kPhaseZoneIn;
    DuMenuMngHooks h;
    h.app_phase = [] { return phase; };
    h.zone_connected = [] { return true; };
    h.is_event = [] { return false; };
    h.event_cancel = [] { return false; };  // the event window asks it
    DuMenuMngSetHooks(h);
    qedb.neck = 1;
    std::deque<std::vector<std::uint8_t>> bytes;  // the layouts point into these
    auto addLayout = [&](const char* id) {
      std::string error;
      std::vector<std::uint8_t>& b = bytes.emplace_back();
      ASSERT_TRUE(datapack::writeMenuLayout(uitest::columnLayout(id, 2), &b, &error)) << error;
      unsigned char* pos = b.data();
      ASSERT_EQ(g_DuMenuMng.m_Records.AddResourceMenu(&pos, b.data() + b.size(), kDuLangJapanese), 1);
    };

    // The action menu stays open only with a character under the player's control.
    VmActor controlled;
    VmActor* const savedControl = VmActor::control_actor;
    VmActor::control_actor = &controlled;
    for (const Window& w : kWindows) {
      SCOPED_TRACE(w.id);
      addLayout(w.id);
      CDuMenuCtrlData* mcd = g_DuMenuMng.CreateDrawMenu(w.id, 1, 0);
      ASSERT_NE(mcd, nullptr);
      EXPECT_EQ(mcd->m_pMP, w.object());
      EXPECT_EQ(w.object()->m_pParentMCD, mcd);
      EXPECT_TRUE(w.object()->IsDrawWindow());
    }
    VmActor::control_actor = savedControl;

    CDuMenuPrimitive keypad;
    g_nuSkb = &keypad;
    addLayout("menu    keypad  ");
    addLayout("menu    keypadus");
    CDuMenuCtrlData* jp = g_DuMenuMng.CreateDrawMenu("keypad", 1, 0);
    CDuMenuCtrlData* us = g_DuMenuMng.CreateDrawMenu("keypadus", 1, 0);
    ASSERT_NE(jp, nullptr);
    ASSERT_NE(us, nullptr);
    EXPECT_NE(jp, us);
    EXPECT_EQ(jp->m_pMP, &keypad);
    EXPECT_EQ(us->m_pMP, &keypad);
    EXPECT_EQ(keypad.m_pParentMCD, us) << "the object follows the window created last";
    EXPECT_EQ(std::memcmp(us->m_pMD->m_ID, "menu    keypadus", 16), 0);

    phase = uitest::kPhaseLobby;  // race1 is a lobby window
    addLayout("menu    race1   ");
    CDuMenuCtrlData* race = g_DuMenuMng.CreateDrawMenu("race1", 1, 0);
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->m_pMP, nullptr);
    EXPECT_EQ(race->m_MenuCtrlID, DU_MENUCTRL_NORMAL);
    EXPECT_EQ(race->m_MenuProperty, 0x23u);
    g_DuMenuMng.DestroyDrawMenu(race, 1);
    for (int i = 0; i < 30; ++i) {
      g_DuMenuMng.OnCalc();
      g_DuMenuMng.OnDraw();
    }
    EXPECT_EQ(g_DuMenuMng.GetMenuCtrlData("menu    race1   "), nullptr) << "deleted without hooks";

    shutDown();
    EXPECT_EQ(keypad.m_pParentMCD, nullptr);
    g_nuSkb = nullptr;
    DuMenuMngSetHooks(saved);
    phase = uitest::kPhaseZoneIn;
  });
}

}  // namespace
