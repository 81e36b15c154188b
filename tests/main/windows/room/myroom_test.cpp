// The room controller over the item windows' window manager: the modes and what they change,
// the layout cursor, the removal of put-away pieces, the door's buffer, the rented room, and the
// readers of the mode.
#include <gtest/gtest.h>

#include <string>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/door_actor.h"
#include "main/actor/model_actor.h"
#include "main/render/db.h"
#include "main/ui/keys.h"
#include "main/ui/menu_mng.h"
#include "main/windows/room/layout.h"
#include "main/windows/room/myroom.h"
#include "main/windows/room/room_windows.h"
#include "tests/main/windows/item/windows_fixture.h"
#include "tests/main/windows/room/room_fixture.h"

namespace myroom_test {

using namespace roomworld;

// The item windows with the layout menus and the room menu in the window table.
struct Room {
  RoWndLayout1 layout1;
  RoWndLayout2 layout2;
  CDuMyRoom roomMenu;
  RoWndLayout1* saved1 = g_pRoMenuLayout1;
  RoWndLayout2* saved2 = g_pRoMenuLayout2;
  CDuMyRoom* savedMenu = g_pDuMyRoom;
  Room() {
    g_pRoMenuLayout1 = &layout1;
    g_pRoMenuLayout2 = &layout2;
    g_pDuMyRoom = &roomMenu;
  }
  ~Room() {
    g_pRoMenuLayout1 = saved1;
    g_pRoMenuLayout2 = saved2;
    g_pDuMyRoom = savedMenu;
  }
};

inline std::vector<uitest::MenuRow> rows() {
  return {{"menu    rmlo1   ", DuPrimitiveOf(&g_pRoMenuLayout1), 0x21000, 0x1, 1, 0x4, 3},
          {"menu    rmlo2   ", DuPrimitiveOf(&g_pRoMenuLayout2), 0x21000, 0x1, 1, 0x4, 4},
          {"menu    myroom  ", DuPrimitiveOf(&g_pDuMyRoom), 0x1002, 0x1, 1, 0x4, 3}};
}

void withRoom(const std::function<void(itemwindows::World&, World&)>& body) {
  uitest::onElementHeapLogged([&] {
    Room windows;
    itemwindows::World iw(true, rows());
    World w(iw.items.get());
    body(iw, w);
    iw.frame();
  });
}

TEST(Myroom, LayoutModeAndBack) {
  withRoom([](itemwindows::World& iw, World& w) {
    RoMyroom& r = w.room();
    w.put(1, kChest, 0, 0, 0, 0);
    w.frame();
    qedb.scrz = 300.0f;
    SetKeyLevel(kKeyLevelPlay);
    r.ChangeMode(1);
    EXPECT_EQ(r.m_mode, 1);
    EXPECT_EQ(GetKeyLevel(), kKeyLevelLayout);
    EXPECT_EQ(qedb.scrz, 250.0f);
    EXPECT_EQ(r.m_projection_bak, 300.0f);
    EXPECT_EQ(r.m_Target, r.Furniture(1)->m_model) << "the cursor starts on the first piece";
    EXPECT_EQ(r.Furniture(1)->m_model->target_flag, 1);
    EXPECT_EQ(r.m_door_actor->target_flag, 2);
    EXPECT_FALSE(iw.open("menu    rmlo1   ")) << "the room has furniture";
    // Leaving: the player at the room's origin and shown, the view as it was.
    w.me().pos[0] = 3.0f;
    r.ChangeMode(0);
    EXPECT_EQ(r.m_mode, 0);
    EXPECT_EQ(GetKeyLevel(), kKeyLevelPlay);
    EXPECT_EQ(qedb.scrz, 300.0f);
    EXPECT_EQ(w.me().pos[0], 0.0f);
    EXPECT_EQ(r.m_Target, nullptr);
    EXPECT_EQ(r.Furniture(1)->m_model->target_flag, 2);
    EXPECT_EQ(r.m_door_actor->target_flag, 1);
    iw.frame();
    EXPECT_TRUE(iw.open("menu    myroom  "));
  });
}

TEST(Myroom, EmptyRoomOpensTheFirstLayoutMenu) {
  withRoom([](itemwindows::World& iw, World& w) {
    w.frame();
    w.room().ChangeMode(1);
    iw.frame();
    EXPECT_TRUE(iw.open("menu    rmlo1   "));
    EXPECT_EQ(GetKeyLevel(), kKeyLevelLayoutMenu);
  });
}

TEST(Myroom, RefusedModeChanges) {
  withRoom([](itemwindows::World&, World& w) {
    RoMyroom& r = w.room();
    w.frame();
    struct Case {
      const char* what;
      std::function<void()> set, undo;
      int mode;
    } cases[] = {
        {"mode 3", [] {}, [] {}, 3},
        {"an event runs", [] { EventExecFlag = 1; }, [] { EventExecFlag = 0; }, 1},
        {"no controlled actor", [&] { VmActor::control_actor = nullptr; }, [&] { VmActor::control_actor = &w.me(); }, 1},
        {"not in the own room by the zone tables", [&] { w.items().zone().MapNumber = 1; },
         [&] { w.items().zone().MapNumber = 0xE6; }, 1},
        {"garden without a laid-out pot", [] {}, [] {}, 2},
    };
    for (const Case& c : cases) {
      c.set();
      r.ChangeMode(c.mode);
      EXPECT_EQ(r.m_mode, 0) << c.what;
      c.undo();
    }
  });
}

TEST(Myroom, RentedRoomKeepsOnlyTheMode) {
  withRoom([](itemwindows::World&, World& w) {
    RoMyroom& r = w.room();
    w.items().zone().MyRoomFlag = 0;
    w.put(1, kChest, 0, 0, 0, 0);
    w.frame();
    EXPECT_EQ(r.IsRent(), 1);
    SetKeyLevel(kKeyLevelPlay);
    const float scrz = qedb.scrz;
    r.ChangeMode(1);
    EXPECT_EQ(r.m_mode, 1);
    EXPECT_EQ(GetKeyLevel(), kKeyLevelPlay);
    EXPECT_EQ(qedb.scrz, scrz);
    EXPECT_EQ(r.m_Target, nullptr);
    ASSERT_NE(r.Furniture(1), nullptr);
    EXPECT_NE(r.Furniture(1)->m_model->target_flag, 1);
  });
}

TEST(Myroom, CursorPrefersPiecesOnItsRow) {
  withRoom([](itemwindows::World&, World& w) {
    RoMyroom& r = w.room();
    // Origin piece at column 1, one two columns on (same row), one a column on but 0.5 off.
    w.put(1, kCup, 1, 0, 2, 0);
    w.put(2, kCup, 3, 0, 2, 0);
    w.put(3, kCup, 2, 0, 2, 0);
    w.frame();
    r.Furniture(3)->m_model->pos[2] += 0.5f;
    for (int i = 0; i < 20; ++i)  // the jitter never changes the answer
      EXPECT_EQ(r.GetNextTarget(r.Furniture(1)->m_model, 1, 0), r.Furniture(2)->m_model);
    EXPECT_EQ(r.GetNextTarget(r.Furniture(1)->m_model, -1, 0), r.Furniture(1)->m_model) << "nothing to the left";
    EXPECT_EQ(r.GetNextTarget(r.Furniture(1)->m_model, 0, 1), r.Furniture(3)->m_model);
    EXPECT_EQ(r.GetNextTarget(nullptr, 0, 0), nullptr);
    // The cursor keys in layout mode; cancel ends it.
    r.ChangeMode(1);
    r.m_Target = r.Furniture(1)->m_model;
    w.frame({KEY_ARRANGE_RIGHT});
    EXPECT_EQ(r.m_Target, r.Furniture(2)->m_model);
    w.frame({KEY_CANCEL});
    EXPECT_EQ(r.m_mode, 0);
  });
}

TEST(Myroom, EventReturnsToNormal) {
  withRoom([](itemwindows::World&, World& w) {
    RoMyroom& r = w.room();
    w.put(1, kChest, 0, 0, 0, 0);
    w.frame();
    r.ChangeMode(1);
    ASSERT_EQ(r.m_mode, 1);
    EventExecFlag = 1;
    w.frame();
    EXPECT_EQ(r.m_mode, 0);
    EventExecFlag = 0;
  });
}

TEST(Myroom, PuttingAwayMovesOrClearsTheTarget) {
  withRoom([](itemwindows::World&, World& w) {
    RoMyroom& r = w.room();
    w.put(1, kCup, 1, 0, 1, 0);
    w.put(2, kCup, 3, 0, 1, 0);
    w.put(3, kCup, 15, 0, 20, 0);
    w.frame();
    // The targeted piece goes: the cursor takes the nearest remaining one.
    r.m_Target = r.Furniture(1)->m_model;
    w.serverStores(1);
    w.frame();
    EXPECT_EQ(r.Furniture(1), nullptr);
    EXPECT_EQ(r.m_Target, r.Furniture(2)->m_model);
    // Another piece goes while a target exists: the target is cleared.
    w.serverStores(3);
    w.frame();
    EXPECT_EQ(r.m_Target, nullptr);
    EXPECT_EQ(r.m_nFurniture, 1);
    // A piece is made once a visit: laid out again by the server it stays away.
    w.serverLays(3, 15, 0, 20, 0);
    w.frame();
    EXPECT_EQ(r.Furniture(3), nullptr);
  });
}

TEST(Myroom, DoorBufferHasOneOwner) {
  withRoom([](itemwindows::World&, World& w) {
    VmAtelBuff* door = ActerBuffPtr[kMyroomDoorIndex];
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door, w.room().atel_work);
    EXPECT_EQ(door->type, 3);
    EXPECT_STREQ(door->name, "Door: Back to Town");
    EXPECT_EQ(door->actp, w.room().m_door_actor);
    EXPECT_EQ(w.room().m_door_actor->atel_work, door);
    w.put(1, kChest, 0, 0, 0, 0);
    w.frame();
    EXPECT_EQ(w.room().Furniture(1)->m_model->atel_work, door);
    // The furniture command's toggle: the buffer stays without its actor, and the next
    // controller replaces it (the fixture's heap check finds a buffer left behind).
    w.makeRoom(0);
    EXPECT_EQ(ActerBuffPtr[kMyroomDoorIndex], door);
    EXPECT_EQ(door->actp, nullptr);
    w.makeRoom(kRoomMapLarge);
    ASSERT_NE(ActerBuffPtr[kMyroomDoorIndex], nullptr);
    EXPECT_EQ(ActerBuffPtr[kMyroomDoorIndex], w.room().atel_work);
    EXPECT_EQ(ActerBuffPtr[kMyroomDoorIndex]->actp, w.room().m_door_actor);
  });
}

}  // namespace myroom_test
