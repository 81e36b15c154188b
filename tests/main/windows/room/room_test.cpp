// The room's door, exit menu, job change and rented-room Pufkin; the gardening controllers and
// menus by step; the residence menus. Over the item windows' fixture (the inventory, the shared
// question, the quantity selector) with the room windows' rows, a zone whose room fields the
// test sets, and the send queue read back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/actor/door_actor.h"
#include "main/actor/event/event_state.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/strings.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/room_item.h"
#include "main/windows/room/item_ctrl.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/myroom_exit.h"
#include "main/windows/room/plant.h"
#include "main/windows/room/room_windows.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tests/main/windows/room/room_fixture.h"
#include "tools/datapack/string_page.h"

namespace room_test {
namespace {

using itemwindows::World;
using Sent = itemworld::World::Sent;

constexpr u16 kPot = 0x1031, kSeed = 0x1032, kCrystal = 0x1010;

// The room's windows and their objects in their globals for the scope; the room's flags put back.
struct Room {
  Room() {
    saved = {g_pRoMenuPlant1, g_pRoMenuPlant2, g_pRoMenuPlant3, g_pRoMenuPlant4, g_pRoMenuPlant6, g_pItemCtrlPlnt,
             g_pItemCtrlSeed, g_pItemCtrlCrystal, g_pDuMyRoom, g_pRoWndBank};
    g_pRoMenuPlant1 = &p1;
    g_pRoMenuPlant2 = &p2;
    g_pRoMenuPlant3 = &p3;
    g_pRoMenuPlant4 = &p4;
    g_pRoMenuPlant6 = &p6;
    g_pItemCtrlPlnt = &plnt;
    g_pItemCtrlSeed = &seed;
    g_pItemCtrlCrystal = &crystal;
    g_pRoWndBank = &bank;
    g_pDuMyRoom = &myroom;  // after the bank: it makes the job windows and the outside menu
  }
  ~Room() {
    g_pRoMenuPlant1 = static_cast<RoWndPlant1*>(saved[0]);
    g_pRoMenuPlant2 = static_cast<RoWndPlant2*>(saved[1]);
    g_pRoMenuPlant3 = static_cast<RoWndPlant3*>(saved[2]);
    g_pRoMenuPlant4 = static_cast<RoWndPlant4*>(saved[3]);
    g_pRoMenuPlant6 = static_cast<RoWndPlant6*>(saved[4]);
    g_pItemCtrlPlnt = static_cast<RoWndItemCtrlPlnt*>(saved[5]);
    g_pItemCtrlSeed = static_cast<RoWndItemCtrlSeed*>(saved[6]);
    g_pItemCtrlCrystal = static_cast<RoWndItemCtrlCrystal*>(saved[7]);
    g_pDuMyRoom = static_cast<CDuMyRoom*>(saved[8]);
    g_pRoWndBank = static_cast<RoWndBank*>(saved[9]);
    g_exit = 0;
    g_DuMenuMng.m_StopCreate = 0;
    CliEventUcFlag = 0;
  }
  Room(const Room&) = delete;
  Room& operator=(const Room&) = delete;
  std::vector<void*> saved;
  RoWndPlant1 p1;
  RoWndPlant2 p2;
  RoWndPlant3 p3;
  RoWndPlant4 p4;
  RoWndPlant6 p6;
  RoWndItemCtrlPlnt plnt;
  RoWndItemCtrlSeed seed;
  RoWndItemCtrlCrystal crystal;
  RoWndBank bank;
  CDuMyRoom myroom;
};

// String pages whose texts name their numbers ("P12-45").
struct Pages {
  Pages() {
    for (int page : {9, 12, 14, 21}) {
      std::string source = ".version 2\n.date 1\n";
      for (int n = 0; n < 200; ++n) source += std::to_string(n) + ": P" + std::to_string(page) + "-" + std::to_string(n) + "\n";
      std::vector<std::uint8_t> b;
      std::string error;
      EXPECT_TRUE(datapack::buildStringPage(source, &b, &error)) << error;
      EXPECT_EQ(StringPageLoadImage(page, b.data(), static_cast<u32>(b.size())), 1);
    }
  }
  ~Pages() {
    for (int page : {9, 12, 14, 21}) StringPageDestroy(page);
  }
  Pages(const Pages&) = delete;
  Pages& operator=(const Pages&) = delete;
};

std::vector<uitest::MenuRow> roomRows() {
  using itemwindows::layout;
  std::vector<uitest::MenuRow> rows;
  auto row = [&](const char* id, DuPrimitiveRef ref, u32 property, int buttons) {
    rows.push_back({id, ref, property | 0x8, 0x01, 1, 0, 0, layout(id, 300, 60, 160, 200, buttons, 140, 18), true});
  };
  row(kPufDoorMenuId, DuPrimitiveOf(&g_pRoWndPufOut), 0x31002, 5);
  row("menu    plnt1   ", DuPrimitiveOf(&g_pRoMenuPlant1), 0x21002, 3);
  row("menu    plnt2   ", DuPrimitiveOf(&g_pRoMenuPlant2), 0x21002, 4);
  row("menu    plnt3   ", DuPrimitiveOf(&g_pRoMenuPlant3), 0x21002, 5);
  row("menu    plnt4   ", DuPrimitiveOf(&g_pRoMenuPlant4), 0x21002, 5);
  row("menu    plnt6   ", DuPrimitiveOf(&g_pRoMenuPlant6), 0x21002, 3);
  row(kMyroomMenuId, DuPrimitiveOf(&g_pDuMyRoom), 0x1002, 7);
  row(kPufExtMenuId, DuPrimitiveOf(&g_pDuMyRoom2), 0x1002, 3);
  row(kJobChangeMenuId, DuPrimitiveOf(&g_pDuMyroomJobMain), 0x21002, 3);
  row("menu    jobcselu", DuPrimitiveOf(&g_pDuMyroomJobKind), 0x21000, 15);
  row(kStorageMenuId, DuPrimitiveOf(&g_pRoWndBank), 0x10002, 10);
  return rows;
}

// The room's world: windows, pages, a zone connection (its map and exit bits as the case sets).
void withRoom(const std::function<void(World&)>& body) {
  uitest::onElementHeapLogged([&] {
    Room room;
    Pages pages;
    World w(true, roomRows());
    body(w);
  });
}

std::vector<Sent> sentOf(World& w, unsigned command) {
  std::vector<Sent> out;
  for (Sent& s : w.items->sent())
    if (s.command == command) out.push_back(s);
  return out;
}

CDuMenuCtrlData* openMenu(World& w, const char* id) {
  g_DuMenuMng.CreateDrawMenu(id, 1, 0);
  return w.active(id);
}

// ---- the door and the exit menu ----------------------------------------------------------------

// Deciding on the door: without a room nothing; exit kind 0 asks (once: the second decision while
// the door opens does nothing); another kind opens the exit menu; other targets pass on.
TEST(RoomDoor, TargetingTheDoorAsksOrOpensTheExitMenu) {
  withRoom([](World& w) {
    VmDoorActor door;
    VmActor other;
    EXPECT_EQ(TargetActionDu(&door), 0) << "no room controller";
    RoMyroomExit exit;
    exit.m_door = &door;
    EXPECT_EQ(TargetActionDu(&other), 1);
    EXPECT_EQ(TargetActionDu(nullptr), 1);
    exit.m_isFurniture = [](VmActor* a) { return a != nullptr; };
    EXPECT_EQ(TargetActionDu(&other), 0) << "furniture has no action";
    exit.m_isFurniture = nullptr;

    door.SchTotalTime = 30;  // as if its opening schedule runs: the leave waits for it
    EXPECT_EQ(TargetActionDu(&door), 0);
    w.frame(2);
    ASSERT_TRUE(g_pRoWndYesno->IsOpen());
    EXPECT_STREQ(g_pRoWndYesno->Text(), "P12-46") << "not the player's own room by the zone tables";
    g_pRoWndYesno->Close(1);
    w.frame();
    EXPECT_EQ(g_exit, 1);
    EXPECT_EQ(g_DuMenuMng.m_StopCreate, 1);
    EXPECT_EQ(CliEventUcFlag, 1);
    EXPECT_EQ(door.callback_func, &RoMyroomExit::ExitMyroom);
    g_DuMenuMng.m_StopCreate = 0;
    EXPECT_EQ(TargetActionDu(&door), 0);
    w.frame(2);
    EXPECT_FALSE(g_pRoWndYesno->IsOpen()) << "the door opens already";

    g_exit = 0;
    w.items->zone().MyroomMapNumber = 0xDA;
    w.items->zone().MyRoomExitBit = 0x04;
    EXPECT_EQ(TargetActionDu(&door), 0);
    w.frame(2);
    EXPECT_TRUE(w.open(kPufDoorMenuId));
    EXPECT_EQ(g_pRoWndPufOut->m_city, 3);
    EXPECT_EQ(g_pRoWndPufOut->m_max, 4);
  });
}

// The room's part registers its target callback with the input controller while it lives.
TEST(RoomDoor, TheTargetCallbackLivesWithTheRoom) {
  withRoom([](World&) {
    CDuInputCtrl* const saved = g_pDuInputCtrl;
    CDuInputCtrl input;
    g_pDuInputCtrl = &input;
    {
      RoMyroomExit exit;
      EXPECT_EQ(input.m_pMyroomCallBack, &TargetActionDu);
    }
    EXPECT_EQ(input.m_pMyroomCallBack, nullptr);
    g_pDuInputCtrl = saved;
  });
}

// The exit menu: the main list's buttons, the destination list of kind 3 (four places, the
// cursor wrapping from past the fourth to the first), cancel back to the main list, and a chosen
// place handed to the door.
TEST(RoomDoor, TheExitMenuListsAndChoosesPlaces) {
  withRoom([](World& w) {
    VmDoorActor door;
    door.SchTotalTime = 30;  // its opening schedule runs: the chosen place waits for it
    RoMyroomExit exit;
    exit.m_door = &door;
    RoWndPufOut& m = *g_pRoWndPufOut;

    m.m_city = 0;
    g_DuMenuMng.CreateDrawMenu(kPufDoorMenuId, 1, 0);
    w.frame(3);
    EXPECT_FALSE(w.open(kPufDoorMenuId)) << "no kind: the menu closes itself";

    m.m_city = 3;
    CDuMenuCtrlData* c = openMenu(w, kPufDoorMenuId);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(m.m_select, 0);
    m.OnKeyDown(5, 3);
    EXPECT_EQ(m.m_select, 1) << "button 3 shows the destinations";
    EXPECT_EQ(m.m_place, -1);
    m.OnKeyDown(1, 5);
    EXPECT_EQ(c->m_CursolNum, 1) << "down past the fourth wraps to the first";
    m.OnKeyDown(2, 5);
    EXPECT_EQ(c->m_CursolNum, 4) << "up past the last stops on the fourth";
    m.OnKeyDown(6, 0);
    EXPECT_EQ(m.m_select, 0);
    EXPECT_EQ(c->m_CursolNum, 3) << "cancel goes back to button 3";
    EXPECT_TRUE(w.open(kPufDoorMenuId));
    m.OnKeyDown(5, 3);
    m.OnKeyDown(5, 4);
    EXPECT_EQ(m.m_place, 4);
    EXPECT_EQ(g_exit, 1);
    EXPECT_EQ(door.callback_func, &RoWndPufOut::ExitMyroom2);
  });
  // The usual exit and the close button.
  struct Case {
    short button;
    s8 place;
    char leaving;
  } cases[] = {{1, -1, 0}, {2, 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.button);
    withRoom([&](World& w) {
      VmDoorActor door;
      RoMyroomExit exit;
      exit.m_door = &door;
      g_pRoWndPufOut->m_city = 1;
      ASSERT_NE(openMenu(w, kPufDoorMenuId), nullptr);
      EXPECT_EQ(g_pRoWndPufOut->m_max, 3);
      g_pRoWndPufOut->OnKeyDown(5, k.button);
      w.frame(3);
      EXPECT_EQ(g_pRoWndPufOut->m_place, k.place);
      EXPECT_EQ(g_exit, k.leaving);
      if (!k.leaving) {
        EXPECT_FALSE(w.open(kPufDoorMenuId));
      }
    });
  }
}

// Leaving calls the door's callback when its opening schedule ends; without a door, or with a
// room map that has no schedule for it, at once (else nothing would ever call back and the
// player would stay at the door with the menus blocked).
int g_leaveCalls = 0;
void countLeave() { ++g_leaveCalls; }

TEST(RoomDoor, LeavingWaitsForTheDoorsScheduleOrGoesAtOnce) {
  struct Case {
    const char* what;
    bool door;
    s32 schedule;  // the door's schedule frames left after opening it
    int calledAtOnce;
  } cases[] = {
      {"the schedule runs", true, 30, 0},
      {"no schedule in the map", true, -1, 1},
      {"a schedule of no frames", true, 0, 1},
      {"no door", false, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    withRoom([&](World&) {
      VmDoorActor door;
      door.SchTotalTime = c.schedule;
      RoMyroomExit exit;
      exit.m_door = c.door ? &door : nullptr;
      g_leaveCalls = 0;
      RoMyroomLeave(countLeave);
      EXPECT_EQ(g_leaveCalls, c.calledAtOnce);
      EXPECT_EQ(g_exit, 1);
      if (c.door) EXPECT_EQ(door.callback_func, c.calledAtOnce ? nullptr : &countLeave) << "called once only";
      g_DuMenuMng.m_StopCreate = 0;
      CliEventUcFlag = 0;
    });
  }
}

// ---- the job change ----------------------------------------------------------------------------

// Without the Pufkin the change is sent at the next step; a pending change and the same jobs
// again only beep.
TEST(RoomJobChange, SendsOnceAndBeepsOnRepeats) {
  withRoom([](World& w) {
    RoMyroom2 puf{};
    w.sounds.clear();
    puf.SetJobChange(3, 0);
    EXPECT_EQ(puf.m_jobchanging, 1);
    puf.SetJobChange(4, 0);
    EXPECT_EQ(w.sounds, "b") << "one is pending";
    puf.SysMove();
    EXPECT_EQ(puf.m_jobchanging, 0);
    const std::vector<Sent> sent = sentOf(w, GP_CLI_COMMAND_MYROOM_JOB);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].bytes[4], 3);
    EXPECT_EQ(sent[0].bytes[5], 0);
    puf.SetJobChange(3, 0);
    EXPECT_EQ(w.sounds, "bb") << "the same jobs as the last request";
    puf.SysMove();
    EXPECT_TRUE(sentOf(w, GP_CLI_COMMAND_MYROOM_JOB).empty());
  });
}

// ---- the rented room's Pufkin ------------------------------------------------------------------

// Going out: user control off, the pot list at the first step, control back after 180 frames;
// coming back: the same for 180 frames. Nothing outside a rented room.
TEST(RoomPufkin, TheRentedRoomSequenceRunsItsTimers) {
  withRoom([](World& w) {
    RoMyroomExit exit;
    exit.StartPufAnm(0, false);
    EXPECT_EQ(exit.puf_stat, 0) << "not rented";
    exit.StartPufAnm(0, true);
    EXPECT_EQ(exit.puf_stat, 1);
    EXPECT_EQ(exit.puf_timer, 180);
    EXPECT_EQ(CliEventUcFlag, 1);
    exit.CheckPufTimer(true, 1);
    w.frame(2);
    EXPECT_TRUE(w.open(kInventoryMenuId));
    EXPECT_EQ(g_pRoWndItem->m_ctrl, static_cast<RoWndItemCtrl*>(g_pItemCtrlPlnt));
    for (int f = 0; f < 179; ++f) exit.CheckPufTimer(true, 1);
    EXPECT_EQ(exit.puf_stat, 1) << "at 0 the timer has not run out";
    exit.CheckPufTimer(true, 1);
    EXPECT_EQ(exit.puf_stat, 0);
    EXPECT_EQ(CliEventUcFlag, 0);

    exit.StartPufAnm(1, true);
    EXPECT_EQ(exit.puf_stat, 2);
    exit.CheckPufTimer(true, 100);
    exit.CheckPufTimer(true, 80);
    EXPECT_EQ(exit.puf_stat, 2);
    exit.CheckPufTimer(true, 1);
    EXPECT_EQ(exit.puf_stat, 0);
    EXPECT_EQ(CliEventUcFlag, 0);
    exit.puf_stat = 7;
    exit.CheckPufTimer(true, 1);
    EXPECT_EQ(exit.puf_stat, 0) << "an unknown state ends";
  });
}

// ---- gardening ---------------------------------------------------------------------------------

TEST(Garden, TheMenuFollowsTheStep) {
  struct Case {
    u8 step;
    bool stopped;
    const char* menu;
  } cases[] = {
      {0, false, "menu    plnt1   "}, {1, false, "menu    plnt6   "},  {2, false, "menu    plnt2   "},
      {3, false, "menu    plnt2   "}, {4, false, "menu    plnt3   "},  {5, false, "menu    plnt2   "},
      {6, false, "menu    plnt2   "}, {7, false, "menu    plnt3   "},  {8, false, "menu    plnt2   "},
      {9, false, "menu    plnt2   "}, {10, false, "menu    plnt4   "}, {11, false, "menu    plnt6   "},
      {4, true, "menu    plnt6   "},  {0, true, "menu    plnt6   "},   {12, false, nullptr},
      {200, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    GC_ITEM_DATA pot{};
    pot.Data[0] = c.step;
    pot.Data[1] = static_cast<u8>(kRoomItemLayoutFlg | (c.stopped ? kRoomItemStopFlg : 0));
    const char* id = RoPlantMenuId(&pot);
    if (c.menu) {
      EXPECT_STREQ(id, c.menu);
    } else {
      EXPECT_EQ(id, nullptr);
    }
  }
}

// A laid-out pot at `step` in slot 4 (the pot put away in slot 5), seeds in 6, a crystal in 7.
void pots(World& w, u8 step) {
  itemworld::World& it = *w.items;
  it.put(1, 0, 0xFFFF, 0);
  GC_ITEM_DATA& pot = it.put(1, 4, kPot);
  pot.Data[0] = step;
  pot.Data[1] = kRoomItemLayoutFlg;
  it.put(1, 5, kPot);
  it.put(1, 6, kSeed, 3);
  it.put(1, 7, kCrystal, 2);
  it.complete();
  w.frame(2);
  it.container(1).Sort(0, UG_ITEM_SORT_KIND);
}

// The pot list shows the laid-out pots only; Init says whether there is one; the seed and
// crystal lists their kinds.
TEST(Garden, TheListsShowTheirKinds) {
  withRoom([](World& w) {
    EXPECT_FALSE(g_pItemCtrlPlnt->Init()) << "no pot at all";
    pots(w, 4);
    EXPECT_TRUE(g_pItemCtrlPlnt->Init());
    struct Case {
      RoWndItemCtrl* ctrl;
      std::vector<int> slots;
    } cases[] = {{g_pItemCtrlPlnt, {4}}, {g_pItemCtrlSeed, {6}}, {g_pItemCtrlCrystal, {7}}};
    for (const Case& c : cases) {
      g_pRoWndItem->Open(c.ctrl);
      w.frame(2);
      std::vector<int> got;
      for (int r = 0; r < g_pRoWndItem->m_idx; ++r)
        got.push_back(static_cast<const GC_ITEM_DATA*>(g_pRoWndItem->m_item[r].m_user)->Head.ItemIndex);
      EXPECT_EQ(got, c.slots);
      g_pRoWndItem->Close();
      w.frame(2);
    }
    EXPECT_EQ(g_pItemCtrlPlnt->SelectedItem, gcItemIndex(1, 4)) << "opening selected the pot";
    w.items->empty(1, 4);
    w.items->complete();
    w.frame();
    EXPECT_FALSE(g_pItemCtrlPlnt->Init()) << "the pot put away does not count";
  });
}

// OK on the pot list opens the step's menu and closes the list; a step of 12 or more leaves
// garden mode instead; cancel leaves it too.
TEST(Garden, ThePotListOpensTheStepsMenuOrLeaves) {
  struct Case {
    u8 step;
    short key;
    const char* menu;  // null: none opens
  } cases[] = {{4, 5, "menu    plnt3   "}, {10, 5, "menu    plnt4   "}, {12, 5, nullptr}, {4, 6, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    withRoom([&](World& w) {
      roomworld::World rw(w.items.get());
      RoMyroom& room = *g_pRoMyroom;
      room.m_mode = 2;  // garden mode as the room controller leaves it; the list is opened below
      pots(w, c.step);
      g_pRoWndItem->Open(g_pItemCtrlPlnt);
      CDuMenuCtrlData* m = w.active(kInventoryMenuId);
      ASSERT_NE(m, nullptr);
      m->OnKeyDown(c.key);
      w.frame(3);
      EXPECT_FALSE(w.open(kInventoryMenuId));
      EXPECT_EQ(g_pItemCtrlPlnt->is_active, 0);
      if (c.menu) {
        EXPECT_TRUE(w.open(c.menu));
        EXPECT_EQ(room.m_mode, 2);
      } else {
        EXPECT_EQ(room.m_mode, 0) << "back to normal mode";
      }
    });
  }
}

// Every button of every menu: Check sends and stays; the lists open on their controllers; the
// questions ask first and send only on yes; every other OK closes the menu and goes back to the
// pot list when it says so.
TEST(Garden, EachMenuButtonDoesItsAction) {
  enum What { kCheck, kSeedList, kCrystalList, kStop, kDiscard, kHarvest, kBack, kNothing };
  struct Case {
    const char* menu;
    u8 step;
    short button;
    What what;
  } cases[] = {
      {"menu    plnt1   ", 0, 1, kCheck},   {"menu    plnt1   ", 0, 2, kSeedList},  {"menu    plnt1   ", 0, 3, kBack},
      {"menu    plnt2   ", 2, 2, kStop},    {"menu    plnt2   ", 2, 3, kDiscard},   {"menu    plnt2   ", 2, 4, kBack},
      {"menu    plnt3   ", 4, 2, kCrystalList}, {"menu    plnt3   ", 4, 3, kStop},  {"menu    plnt3   ", 4, 4, kDiscard},
      {"menu    plnt4   ", 10, 2, kHarvest}, {"menu    plnt4   ", 10, 5, kBack},   {"menu    plnt6   ", 11, 2, kDiscard},
      {"menu    plnt6   ", 11, 1, kCheck},  {"menu    plnt2   ", 2, 5, kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.menu) + " " + std::to_string(c.button));
    withRoom([&](World& w) {
      pots(w, c.step);
      g_pItemCtrlPlnt->SelectedItem = gcItemIndex(1, 4);
      CDuMenuCtrlData* m = openMenu(w, c.menu);
      ASSERT_NE(m, nullptr);
      m->m_pMP->OnKeyDown(5, c.button);
      w.frame(3);
      EXPECT_EQ(w.open(c.menu), c.what == kCheck) << "only Check keeps the menu";
      struct Ask {
        What what;
        unsigned command;
        std::vector<u8> bytes;  // from byte 4
        const char* text;
      } asks[] = {{kStop, GP_CLI_COMMAND_MYROOM_PLANT_STOP, {0x31, 0x10, 4}, "P12-48"},
                  {kDiscard, GP_CLI_COMMAND_MYROOM_PLANT_CROP, {0x31, 0x10, 4, 1}, "P12-51"},
                  {kHarvest, GP_CLI_COMMAND_MYROOM_PLANT_CROP, {0x31, 0x10, 4, 0}, "P12-50"}};
      switch (c.what) {
        case kCheck: {
          const std::vector<Sent> s = sentOf(w, GP_CLI_COMMAND_MYROOM_PLANT_CHECK);
          ASSERT_EQ(s.size(), 1u);
          EXPECT_EQ((std::vector<u8>{s[0].bytes.begin() + 4, s[0].bytes.begin() + 7}), (std::vector<u8>{0x31, 0x10, 4}));
          m->m_pMP->OnKeyDown(5, 1);
          EXPECT_EQ(sentOf(w, GP_CLI_COMMAND_MYROOM_PLANT_CHECK).size(), 1u) << "and again";
          break;
        }
        case kSeedList:
        case kCrystalList:
          EXPECT_TRUE(w.open(kInventoryMenuId));
          EXPECT_EQ(g_pRoWndItem->m_ctrl, c.what == kSeedList ? static_cast<RoWndItemCtrl*>(g_pItemCtrlSeed)
                                                               : static_cast<RoWndItemCtrl*>(g_pItemCtrlCrystal));
          break;
        case kBack:
          EXPECT_TRUE(w.open(kInventoryMenuId));
          EXPECT_EQ(g_pRoWndItem->m_ctrl, static_cast<RoWndItemCtrl*>(g_pItemCtrlPlnt));
          break;
        case kNothing:
          EXPECT_FALSE(w.open(kInventoryMenuId));
          EXPECT_FALSE(g_pRoWndYesno->IsOpen());
          break;
        default:
          for (const Ask& a : asks) {
            if (a.what != c.what) continue;
            ASSERT_TRUE(g_pRoWndYesno->IsOpen());
            EXPECT_STREQ(g_pRoWndYesno->Text(), a.text);
            EXPECT_TRUE(w.items->sent().empty()) << "nothing before the answer";
            g_pRoWndYesno->Close(1);
            w.frame(2);
            const std::vector<Sent> s = sentOf(w, a.command);
            ASSERT_EQ(s.size(), 1u);
            EXPECT_EQ((std::vector<u8>{s[0].bytes.begin() + 4, s[0].bytes.begin() + 4 + a.bytes.size()}), a.bytes);
            EXPECT_EQ(g_pRoWndItem->m_ctrl, static_cast<RoWndItemCtrl*>(g_pItemCtrlPlnt)) << "back to the pots";
          }
      }
    });
  }
}

// A seed: OK asks, yes plants it in the selected pot, a no sends nothing; cancelling the seed
// list returns to the pot list, not to the pot's menu.
TEST(Garden, SeedsAskFirstAndCancelReturnsToThePots) {
  for (char yes : {char{1}, char{0}}) {
    SCOPED_TRACE(static_cast<int>(yes));
    withRoom([&](World& w) {
      pots(w, 0);
      g_pItemCtrlPlnt->SelectedItem = gcItemIndex(1, 4);
      g_pRoWndItem->Open(g_pItemCtrlSeed);
      CDuMenuCtrlData* m = w.active(kInventoryMenuId);
      ASSERT_NE(m, nullptr);
      m->OnKeyDown(5);
      w.frame(2);
      EXPECT_FALSE(w.open(kInventoryMenuId));
      ASSERT_TRUE(g_pRoWndYesno->IsOpen());
      EXPECT_STREQ(g_pRoWndYesno->Text(), "P12-47");
      g_pRoWndYesno->Close(yes);
      w.frame(2);
      const std::vector<Sent> s = sentOf(w, GP_CLI_COMMAND_MYROOM_PLANT_ADD);
      if (yes) {
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ((std::vector<u8>{s[0].bytes.begin() + 4, s[0].bytes.begin() + 10}),
                  (std::vector<u8>{0x31, 0x10, 0x32, 0x10, 4, 6}));
      } else {
        EXPECT_TRUE(s.empty());
      }
      EXPECT_EQ(g_pRoWndItem->m_ctrl, static_cast<RoWndItemCtrl*>(g_pItemCtrlPlnt));
    });
  }
  withRoom([](World& w) {
    pots(w, 4);
    g_pItemCtrlPlnt->SelectedItem = gcItemIndex(1, 4);
    g_pRoWndItem->Open(g_pItemCtrlCrystal);
    CDuMenuCtrlData* m = w.active(kInventoryMenuId);
    ASSERT_NE(m, nullptr);
    m->OnKeyDown(6);
    w.frame(3);
    EXPECT_TRUE(w.open(kInventoryMenuId));
    EXPECT_EQ(g_pRoWndItem->m_ctrl, static_cast<RoWndItemCtrl*>(g_pItemCtrlPlnt));
    EXPECT_FALSE(w.open("menu    plnt3   "));
  });
}

// ---- the residence menus -----------------------------------------------------------------------

// Outside the own residence buttons 1, 2, 5 and 6 are off.
TEST(Residence, TheRoomMenuDisablesWhatIsNotThePlayers) {
  withRoom([](World& w) {
    CDuMenuCtrlData* m = openMenu(w, kMyroomMenuId);
    ASSERT_NE(m, nullptr);
    for (int b = 1; b <= 7; ++b) {
      const bool off = b == 1 || b == 2 || b == 5 || b == 6;
      EXPECT_EQ(m->GetButtonStatus(b) == DU_MENUCTRL_DISABLE, off) << b;
    }
  });
}

// Choosing a job sends it through the outside controller and blocks the residence menus' OK for
// three seconds of game time; the current jobs beep; button 3 of the job change exchanges them.
TEST(Residence, JobChoicesAndTheThreeSecondBlock) {
  withRoom([](World& w) {
    const u32 savedTime = ntGameTimeGet();
    ntGameTimeSet(1000);
    RoMyroom2 puf{};
    g_pRoMyroom2 = &puf;
    status_data.mjob_no = 1;
    status_data.sjob_no = 2;
    status_data.skill_base[63] = 0x1E;  // jobs 1 to 4
    g_pDuMyroomJobKind->m_mode = 2;
    CDuMenuCtrlData* list = openMenu(w, "menu    jobcselu");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetButtonStatus(5), DU_MENUCTRL_DISABLE) << "a job not held";
    w.sounds.clear();
    g_pDuMyroomJobKind->OnKeyDown(5, 1);
    g_pDuMyroomJobKind->OnKeyDown(5, 2);
    EXPECT_EQ(w.sounds, "bb") << "the current main and support jobs";
    EXPECT_EQ(puf.m_jobchanging, 0);
    g_pDuMyroomJobKind->OnKeyDown(5, 3);
    EXPECT_EQ(puf.m_jobchanging, 1);
    EXPECT_EQ(puf.m_sjob, 3);
    EXPECT_EQ(puf.m_mjob, 0) << "the main job unchanged";
    EXPECT_EQ(g_pDuMyRoom->m_time, 1003u);
    w.frame(2);
    EXPECT_FALSE(w.open("menu    jobcselu"));

    for (u32 t : {1001u, 1003u}) {
      ntGameTimeSet(t);
      EXPECT_TRUE(g_pDuMyRoom->Refused()) << t;
    }
    ntGameTimeSet(1004);
    EXPECT_FALSE(g_pDuMyRoom->Refused());
    ntGameTimeSet(1002);
    CDuMenuCtrlData* out = openMenu(w, kPufExtMenuId);
    ASSERT_NE(out, nullptr);
    w.sounds.clear();
    g_pDuMyRoom2->OnKeyDown(5, 1);
    w.frame(2);
    EXPECT_EQ(w.sounds, "b");
    EXPECT_FALSE(w.open(kStorageMenuId));
    ntGameTimeSet(1004);
    g_pDuMyRoom2->OnKeyDown(5, 1);
    w.frame(2);
    EXPECT_TRUE(w.open(kStorageMenuId)) << "storage from the outside Pufkin";

    {
      roomworld::World rw(w.items.get());  // puts its own status record in place of this case's
      status_data.mjob_no = 1;
      status_data.sjob_no = 2;
      g_pDuMyroomJobMain->OnKeyDown(5, 3);
      EXPECT_EQ(g_pRoMyroom->m_exit.m_mjob, 2);
      EXPECT_EQ(g_pRoMyroom->m_exit.m_sjob, 1) << "main and support exchanged";
    }
    g_pRoMyroom2 = nullptr;
    status_data = STATUS_DATA{};
    ntGameTimeSet(savedTime);
  });
}

// Walking more than 6 units from where the outside menu opened closes it with the job windows
// and the storage window.
TEST(Residence, WalkingAwayClosesTheOutsideMenu) {
  withRoom([](World& w) {
    const u16 savedLogin = LoginActIndex;
    VmAtelBuff* own = itemwindows::putCharacter(5, 0x1005, 0.0f);
    LoginActIndex = 5;
    ASSERT_NE(openMenu(w, kPufExtMenuId), nullptr);
    g_DuMenuMng.CreateDrawMenu(kJobChangeMenuId, 1, 0);
    g_pRoWndBank->Open(nullptr);
    w.frame(3);
    own->actp->pos[0] = 4.0f;
    own->actp->pos[2] = 4.0f;  // 32: still near
    w.frame(2);
    EXPECT_TRUE(w.open(kPufExtMenuId));
    own->actp->pos[2] = 5.0f;  // 41
    w.frame(3);
    EXPECT_FALSE(w.open(kPufExtMenuId));
    EXPECT_FALSE(w.open(kJobChangeMenuId));
    EXPECT_FALSE(w.open(kStorageMenuId));
    LoginActIndex = savedLogin;
    ActerBuffPtr[5] = nullptr;
    delete own->actp;
    delete own;
  });
}

}  // namespace
}  // namespace room_test
