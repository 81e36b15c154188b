// The placement grid, the room data tables and the furniture objects: footprints, the reserved
// block, stacking, turning, the arrange keys, the requests, the plant steps and the checks on
// what the server and the room data file send.
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <string>
#include <vector>

#include "main/actor/model_actor.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/db.h"
#include "main/windows/room/furniture.h"
#include "main/windows/room/myroom.h"
#include "tests/main/windows/room/room_fixture.h"

namespace furniture_test {

using namespace roomworld;

// ---- Tables without a room -------------------------------------------------------------------

TEST(RoomTables, FurnitureRecordsAreBoundedByTheTable) {
  RoRoomTables t;
  const std::vector<u8> f = fud();
  t.Set(f.data(), static_cast<u32>(f.size()), nullptr, 0);
  ASSERT_NE(t.Property(kTable), nullptr);
  EXPECT_EQ(t.Property(kTable)->x, 2);
  EXPECT_EQ(t.Property(kTable)->z, 3);
  EXPECT_EQ(t.Property(kTable)->height, 75);
  EXPECT_EQ(t.Property(kChest + 1), nullptr) << "past the end";
  EXPECT_EQ(t.Property(60000), nullptr);
  EXPECT_EQ(t.Property(-1), nullptr);
  EXPECT_EQ(t.Property(kTable - 1), nullptr) << "a zero record has no cells";
  // A table whose size is not a multiple of 8 keeps its whole records only.
  t.Set(f.data(), static_cast<u32>(kTable * 8 + 7), nullptr, 0);
  EXPECT_EQ(t.Property(kTable), nullptr);
  t.Set(f.data(), static_cast<u32>(kTable * 8 + 8), nullptr, 0);
  EXPECT_NE(t.Property(kTable), nullptr);
}

TEST(RoomTables, PlantModelsAreReadWithinTheTable) {
  RoRoomTables t;
  std::vector<u8> s = smt();
  t.Set(nullptr, 0, s.data(), static_cast<u32>(s.size()));
  struct Case {
    int seed, step, model;
  } cases[] = {
      {0, 1, 10}, {0, 4, 13}, {0, 5, 999}, {1, 1, 20},
      {1, 2, 999},     // past the end of the data
      {2, 1, 999},     // seed 2's offset word is 0: its step words are the table's head
      {5000, 1, 999},  // seed offset word outside the data
      {-1, 1, 999}, {0, -1, 999}, {0, 1 << 20, 999},
  };
  // Seed 2's sub-table is the table's own start: step 1 reads byte 8, seed 1's offset (44).
  cases[5].model = 44;
  for (const Case& c : cases) EXPECT_EQ(t.PlantModel(c.seed, c.step), c.model) << c.seed << " " << c.step;
  // An offset word pointing far outside the data.
  s[4] = 0xF0, s[5] = 0xFF, s[6] = 0xFF, s[7] = 0xFF;
  t.Set(nullptr, 0, s.data(), static_cast<u32>(s.size()));
  EXPECT_EQ(t.PlantModel(0, 1), 999);
  t.Clear();
  EXPECT_EQ(t.PlantModel(0, 1), 999);
}

TEST(RoomTables, StoredPositionsMustFitTheGrid) {
  const FurnitureProperty table{FurnitureProperty::kCanBePut, 1, 2, 3, 75};
  const FurnitureProperty hanging{FurnitureProperty::kCanHang, 3, 2, 1, 100};
  struct Case {
    const FurnitureProperty* fp;
    int x, y, z, v;
    bool ok;
    const char* what;
  } cases[] = {
      {&table, 0, 0, 0, 0, true, "origin"},
      {&table, 18, 0, 21, 0, true, "last columns and rows"},
      {&table, 19, 0, 21, 0, false, "one column too far"},
      {&table, 18, 0, 22, 0, false, "one row too far"},
      {&table, 17, 0, 22, 1, true, "turned: 3 columns, 2 rows"},
      {&table, 18, 0, 22, 1, false, "turned and a column too far"},
      {&table, -1, 0, 0, 0, false, "negative x"},
      {&table, 0, 0, -1, 0, false, "negative z"},
      {&table, 0, -3, 0, 0, false, "below the floor"},
      {&table, 30, 0, 0, 0, false, "x 30"},
      {&table, 0, 0, 0, 7, false, "v 7"},
      {&table, 0, 0, 0, -1, false, "v -1"},
      {&hanging, 4, 0, 0, 3, true, "last wall slot"},
      {&hanging, 5, 0, 0, 3, false, "wall slot 5"},
      {&hanging, -1, 0, 0, 3, false, "wall slot -1"},
      {&hanging, 0, 0, 0, 4, false, "hanging with v 4"},
  };
  for (const Case& c : cases) EXPECT_EQ(FurniturePositionValid(*c.fp, c.x, c.y, c.z, c.v), c.ok) << c.what;
  const FurnitureProperty empty{0, 1, 0, 2, 0};
  EXPECT_FALSE(FurniturePositionValid(empty, 0, 0, 0, 0)) << "a footprint without cells";
}

// ---- The grid ---------------------------------------------------------------------------------

TEST(RoomGrid, InitReservesTheCentreBlock) {
  FurnitureLocatedInfo g;
  struct Case {
    int x, z;
    u8 attr;
  } cases[] = {{0, 0, 1}, {5, 0, 1}, {6, 0, 0}, {13, 0, 0}, {14, 0, 1}, {6, 17, 0}, {6, 18, 1}, {19, 23, 1}, {10, 12, 0}};
  for (const Case& c : cases) EXPECT_EQ(g.GetAttr(c.x, c.z), c.attr) << c.x << "," << c.z;
  for (int s = 0; s < kRoomWallSlots; ++s) EXPECT_TRUE(g.WallFree(s));
  // Cell availability: a 2 x 2 piece may take (5, 0) only with origin (4, 0) or (4, -1 skipped).
  EXPECT_EQ(g.IsAvailable(5, 0, 2, 2, 1), 1);
  EXPECT_EQ(g.IsAvailable(6, 0, 1, 1, 1), 0) << "reserved";
  EXPECT_EQ(g.IsAvailable(6, 5, 2, 2, 1), 0) << "only the reserved block";
  EXPECT_EQ(g.IsAvailable(19, 23, 2, 2, 1), 1) << "origin (18, 22)";
  EXPECT_EQ(g.IsAvailable(0, 0, 2, 2, 2), 0) << "no table top";
  EXPECT_EQ(g.GetGridFurniture(-1, 0, 0), 0);
  EXPECT_EQ(g.GetGridFurniture(0, 24, 0), 0);
  EXPECT_EQ(g.GetGridFurniture(0, 0, 2), 0) << "only layers 0 and 1";
  EXPECT_EQ(g.GetGridHeight(20, 0), 0);
}

// ---- Furniture in the room --------------------------------------------------------------------

// The actors' frame takes a model's drawing place and facing from its control position: a
// piece that set only the drawing place stood at the room's origin after one frame.
TEST(Furniture, PiecesKeepTheirPlaceThroughTheActorsFrame) {
  uitest::onElementHeap([] {
    World w;
    w.put(3, kTable, 1, 0, 1, 1);
    w.put(4, kCup, 2, 7, 2, 0);
    w.frame();
    RoMyroom& r = w.room();
    for (int slot : {3, 4}) {
      SCOPED_TRACE(slot);
      RoFurniture* f = r.Furniture(slot);
      ASSERT_NE(f, nullptr);
      ASSERT_NE(f->m_model, nullptr);
      float before[4], facing;
      std::memcpy(before, f->m_model->pos, sizeof before);
      facing = f->m_model->dir[1];
      f->m_model->OnMove();
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(f->m_model->pos[i], before[i]) << i;
      EXPECT_FLOAT_EQ(f->m_model->dir[1], facing);
    }
    EXPECT_NE(r.Furniture(3)->m_model->pos[0], 0.0f) << "not the origin";
    EXPECT_NE(r.Furniture(3)->m_model->dir[1], 0.0f) << "turned a quarter";
  });
}

TEST(Furniture, LaidOutPiecesTakeTheServersPlaceAndStack) {
  uitest::onElementHeap([] {
    World w;
    w.put(3, kTable, 1, 0, 1, 0);
    w.put(4, kCup, 2, 7, 2, 0);
    w.put(5, kHanging, 2, 0, 0, 3);
    w.put(6, kChest, 16, 0, 20, 0, false);  // put away
    w.frame();
    RoMyroom& r = w.room();
    ASSERT_NE(r.Furniture(3), nullptr);
    ASSERT_NE(r.Furniture(4), nullptr);
    ASSERT_NE(r.Furniture(5), nullptr);
    EXPECT_EQ(r.Furniture(6), nullptr) << "put-away pieces make no object";
    EXPECT_EQ(r.m_nFurniture, 3);
    const FurnitureLocatedInfo& g = *r.l_info;
    // The table's 2 x 3 cells carry it, its top is free (attribute 2) at height 75 but where the
    // cup stands.
    for (int x = 1; x <= 2; ++x)
      for (int z = 1; z <= 3; ++z) {
        EXPECT_EQ(g.GetGridFurniture(x, z, 0), 3);
        EXPECT_EQ(r.GetGridHeight(x, z), 7);
        EXPECT_EQ(g.GetAttr(x, z), x == 2 && z == 2 ? 0 : 2) << x << "," << z;
      }
    EXPECT_EQ(g.GetGridFurniture(2, 2, 1), 4);
    EXPECT_EQ(g.GetGridFurniture(3, 1, 0), 0);
    EXPECT_EQ(g.WallItem(2), 5);
    EXPECT_FALSE(g.WallFree(2));
    ASSERT_EQ(r.Furniture(3)->child_num, 1);
    EXPECT_EQ(r.Furniture(3)->child[0], r.Furniture(4));
    // World places: the footprint's centre; the cup at the table's height.
    const float* t = r.Furniture(3)->m_model->pos;
    EXPECT_FLOAT_EQ(t[0], (1 - 10) * 0.6f + 0.6f);
    EXPECT_FLOAT_EQ(t[2], (1 - 12) * 0.6f + 0.9f);
    EXPECT_FLOAT_EQ(t[1], 0.0f);
    EXPECT_FLOAT_EQ(r.Furniture(4)->m_model->pos[1], -0.7f);
    // The hanging piece hangs at X -6.2 in map 253.
    EXPECT_FLOAT_EQ(r.Furniture(5)->m_model->pos[0], -6.2f);
    EXPECT_FLOAT_EQ(r.Furniture(5)->m_model->dir[1], 3 * 1.570796f);
  });
}

TEST(Furniture, HostileRecordsPlaceNothing) {
  uitest::onElementHeapLogged([] {
    World w;
    datapack::ItemRecord big;  // a furniture item past the end of the furniture table
    big.itemNo = 0x100;
    big.kind = 10;
    big.stackMax = 1;
    big.name = big.enName = big.fullName = "Far";
    itemtest::land(w.items().cache(), big);
    struct Case {
      int slot;
      u16 item;
      int x, y, z, v;
    } cases[] = {
        {10, kTable, 30, 0, 0, 0},  // x 30
        {11, kTable, 0, 0, 0, 7},   // v 7
        {12, kTable, 19, 0, 0, 0},  // the footprint crosses column 20
        {13, kTable, 0, 0, 22, 0},  // and row 24
        {14, kHanging, 5, 0, 0, 1},  // wall slot 5
        {15, kCup, 0, -2, 0, 0},    // below the floor
        {16, 0x100, 0, 0, 0, 0},    // a furniture item past the furniture table
        {17, 60000, 0, 0, 0, 0},    // item 60,000: no definition, not furniture at all
    };
    for (const Case& c : cases) w.put(c.slot, c.item, c.x, c.y, c.z, c.v);
    w.frame();
    w.frame();
    for (const Case& c : cases) EXPECT_EQ(w.room().Furniture(c.slot), nullptr) << c.slot;
    EXPECT_EQ(w.room().m_nFurniture, 0);
    // Nothing reached the grid: every cell as Init leaves it.
    FurnitureLocatedInfo fresh;
    EXPECT_EQ(std::memcmp(fresh.info, w.room().l_info->info, sizeof fresh.info), 0);
    EXPECT_EQ(std::memcmp(fresh.wall_info, w.room().l_info->wall_info, sizeof fresh.wall_info), 0);
    // One log line a piece, not one a frame.
    const std::string& log = warnings();
    std::size_t lines = 0;
    for (std::size_t at = log.find("room: slot"); at != std::string::npos; at = log.find("room: slot", at + 1)) ++lines;
    EXPECT_EQ(lines, std::size(cases) - 1) << log;
    // Picked from the list, a piece with a bad stored place starts at the grid centre instead.
    RoFurniture* f = w.room().OpenFurniture(kTable, 10);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x, 8);
    EXPECT_EQ(f->z, 11);
    EXPECT_EQ(w.room().OpenFurniture(60000, 16), nullptr);
    EXPECT_EQ(w.room().OpenFurniture(kTable, 0), nullptr);
    EXPECT_EQ(w.room().OpenFurniture(kTable, 81), nullptr);
  });
}

TEST(Furniture, ATableCarriesAtMost32Children) {
  uitest::onElementHeap([] {
    World w;
    w.put(1, kTable, 0, 0, 0, 0);
    w.frame();
    RoFurniture* table = w.room().Furniture(1);
    ASSERT_NE(table, nullptr);
    std::vector<RoFurniture*> cups;
    for (int i = 0; i < 33; ++i) {
      w.put(2 + i, kCup, 0, 7, 0, 0, false);
      cups.push_back(w.room().OpenFurniture(kCup, static_cast<u8>(2 + i)));
      ASSERT_NE(cups.back(), nullptr);
    }
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(table->AddChild(cups[i]));
    EXPECT_FALSE(table->AddChild(cups[0])) << "listed already";
    EXPECT_FALSE(table->AddChild(cups[32])) << "the 33rd";
    EXPECT_EQ(table->child_num, 32);
  });
}

TEST(Furniture, ArrangeKeysMoveTurnAndFix) {
  uitest::onElementHeap([] {
    World w;
    RoMyroom& r = w.room();
    w.put(1, kTable, 0, 0, 0, 0);
    w.put(2, kCup, 0, 7, 1, 2);
    w.frame();
    RoFurniture* table = r.Furniture(1);
    RoFurniture* cup = r.Furniture(2);
    ASSERT_TRUE(table && cup);
    r.m_mode = 1;
    r.SetTarget(1);
    EXPECT_EQ(table->m_mode, 2);
    EXPECT_EQ(r.m_lock, 1);
    EXPECT_EQ(r.l_info->GetGridFurniture(0, 0, 0), 0) << "lifted";
    // The camera looks toward +z: the keys are reversed (right moves toward smaller x).
    w.frame({KEY_ARRANGE_LEFT});
    EXPECT_EQ(table->x, 1) << "left reversed";
    EXPECT_EQ(cup->x, 1) << "the cup rides along";
    w.frame({KEY_ARRANGE_DOWN});
    EXPECT_EQ(table->z, 1);
    // Turning: 2 x 3 becomes 3 x 2, v 3, the centre kept within a cell; the cup turns around.
    const float cx = table->m_model->pos[0], cz = table->m_model->pos[2];
    w.frame({KEY_ARRANGE_SPINL});
    EXPECT_EQ(table->v, 3);
    EXPECT_EQ(table->GetXSize(), 3);
    EXPECT_EQ(table->GetZSize(), 2);
    EXPECT_LE(std::fabs(table->m_model->pos[0] - cx), 0.6f);
    EXPECT_LE(std::fabs(table->m_model->pos[2] - cz), 0.6f);
    EXPECT_EQ(cup->v, 1) << "the cup's v decreases with the table's";
    EXPECT_GE(cup->x, table->x);
    EXPECT_LT(cup->x, table->x + 3);
    EXPECT_GE(cup->z, table->z);
    EXPECT_LT(cup->z, table->z + 2);
    // OK fixes it; the requests go out (the table's, then the cup's).
    w.sent(GP_CLI_COMMAND_MYROOM_LAYOUT);
    w.frame({KEY_ARRANGE_OK});
    EXPECT_EQ(table->m_mode, 1);
    EXPECT_EQ(r.m_lock, 0);
    EXPECT_EQ(r.l_info->GetGridFurniture(table->x, table->z, 0), 1);
    EXPECT_EQ(r.l_info->GetGridFurniture(cup->x, cup->z, 1), 2);
    w.frame();
    std::vector<itemworld::World::Sent> sent = w.sent(GP_CLI_COMMAND_MYROOM_LAYOUT);
    ASSERT_EQ(sent.size(), 2u);
    for (const auto& s : sent) {
      EXPECT_EQ(s.command, GP_CLI_COMMAND_MYROOM_LAYOUT);
      RoFurniture* f = s.bytes[6] == 1 ? table : cup;
      EXPECT_EQ(static_cast<s8>(s.bytes[7]), f->x);
      EXPECT_EQ(static_cast<s8>(s.bytes[8]), f->y);
      EXPECT_EQ(static_cast<s8>(s.bytes[9]), f->z);
      EXPECT_EQ(static_cast<s8>(s.bytes[10]), f->v);
    }
    EXPECT_NE(sent[0].bytes[6], sent[1].bytes[6]);
    EXPECT_EQ(cup->y, 7);
  });
}

TEST(Furniture, MovesClampAtTheGridAndRefuseBadSpots) {
  uitest::onElementHeap([] {
    World w;
    RoMyroom& r = w.room();
    w.put(1, kChest, 18, 0, 0, 0);
    w.put(2, kTable, 0, 0, 0, 0);
    w.put(3, kTable, 2, 0, 0, 0);  // beside the first: x 2..3
    w.put(4, kCup, 4, 0, 20, 0);
    w.frame();
    RoFurniture* chest = r.Furniture(1);
    ASSERT_NE(chest, nullptr);
    struct Case {
      int x, z, dx, dz;
      bool moved;
      int nx, nz;
    } cases[] = {
        {18, 0, 1, 0, false, 18, 0},   // at 20 - XSize: stays
        {0, 0, -1, 0, false, 0, 0},    // x 0
        {0, 0, 0, -1, false, 0, 0},    // z 0
        {0, 22, 0, 1, false, 0, 22},   // last rows
        {2, 5, -3, 0, true, 0, 5},     // clamped at 0
        {16, 5, 5, 0, true, 18, 5},    // clamped at 18
    };
    for (const Case& c : cases) {
      chest->x = c.x, chest->z = c.z;
      EXPECT_EQ(chest->Move(c.dx, c.dz) != 0, c.moved) << c.x << "," << c.z;
      EXPECT_EQ(chest->x, c.nx);
      EXPECT_EQ(chest->z, c.nz);
    }
    // The cup straddling two tables is refused; on one table it fits at the table's height.
    RoFurniture* cup = r.Furniture(4);
    r.SetTarget(4);
    cup->x = 1, cup->z = 0;
    EXPECT_EQ(cup->Move(1, 0), 1);
    EXPECT_EQ(cup->y, 7);
    EXPECT_EQ(r.IsAvailable(cup), 1);
    cup->x = 1;
    FurnitureProperty wide = *cup->fp;  // a cup two cells wide across the tables' seam
    wide.x = 2;
    const FurnitureProperty* saved = cup->fp;
    cup->fp = &wide;
    EXPECT_EQ(r.IsAvailable(cup), 0) << "on two tables at once";
    cup->fp = saved;
    // An OK on a blocked place keeps it lifted.
    cup->x = 7, cup->z = 5, cup->y = 0;
    w.frame({KEY_ARRANGE_OK});
    EXPECT_EQ(cup->m_mode, 2);
  });
}

TEST(Furniture, CancelRestoresOrAbandons) {
  uitest::onElementHeap([] {
    World w;
    RoMyroom& r = w.room();
    w.put(1, kChest, 2, 0, 2, 0);
    w.put(2, kChest, 0, 0, 0, 0, false);
    w.frame();
    // A laid-out piece goes back where the server has it.
    r.SetTarget(1);
    w.frame({KEY_ARRANGE_RIGHT});
    w.frame({KEY_ARRANGE_UP});
    EXPECT_NE(r.Furniture(1)->x * 100 + r.Furniture(1)->z, 202);
    w.frame({KEY_ARRANGE_CANCEL});
    EXPECT_EQ(r.Furniture(1)->x, 2);
    EXPECT_EQ(r.Furniture(1)->z, 2);
    EXPECT_EQ(r.l_info->GetGridFurniture(2, 2, 0), 1);
    // A new piece, never laid out, is removed the next frame.
    ASSERT_NE(r.OpenFurniture(kChest, 2), nullptr);
    r.SetTarget(2);
    w.frame({KEY_ARRANGE_CANCEL});
    w.frame();
    EXPECT_EQ(r.Furniture(2), nullptr);
    EXPECT_EQ(r.m_nFurniture, 1);
    EXPECT_TRUE(w.sent(GP_CLI_COMMAND_MYROOM_LAYOUT).empty()) << "nothing sent";
  });
}

TEST(Furniture, WallPiecesWalkTheSlots) {
  uitest::onElementHeap([] {
    World w;
    RoMyroom& r = w.room();
    w.put(1, kHanging, 0, 0, 0, 1);
    w.frame();
    RoFurniture* h = r.Furniture(1);
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->m_model->pos[0], 6.2f);
    r.SetTarget(1);
    // Reversed keys: left is d 1, right d 3, up d 2, down d 0.
    struct Step {
      int key, slot;
    } steps[] = {{KEY_ARRANGE_UP, 1}, {KEY_ARRANGE_UP, 1}, {KEY_ARRANGE_RIGHT, 2}, {KEY_ARRANGE_LEFT, 1},
                 {KEY_ARRANGE_RIGHT, 2}, {KEY_ARRANGE_DOWN, 3}, {KEY_ARRANGE_RIGHT, 3}, {KEY_ARRANGE_DOWN, 4}};
    for (const Step& s : steps) {
      w.frame({s.key});
      EXPECT_EQ(h->x, s.slot);
      EXPECT_EQ(h->v, wall_dir_tbl[s.slot]);
    }
    EXPECT_FLOAT_EQ(h->m_model->pos[0], -6.2f);
    EXPECT_FLOAT_EQ(h->m_model->pos[2], 4.55f);
    w.frame({KEY_ARRANGE_SPINL});
    EXPECT_EQ(h->v, 3) << "hanging pieces do not turn";
    // Other maps hang at 6.4.
    r.m_mapno = 10;
    h->SetPosInt(4, 0, 0);
    EXPECT_FLOAT_EQ(h->m_model->pos[0], -6.4f);
    r.m_mapno = kRoomMapSmall;
  });
}

TEST(Furniture, PlantStepsFollowTheRecord) {
  uitest::onElementHeapLogged([] {
    World w;
    RoMyroom& r = w.room();
    GC_ITEM_DATA& pot = w.put(1, kPot, 0, 0, 0, 0, true, 3);
    w.frame();
    RoFurniture* f = r.Furniture(1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->m_plnt_step, 3);
    VmModelActor* first = f->m_plnt_model[0];
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->pos[1], f->m_model->pos[1] - 0.3f);
    struct Case {
      u8 step;
      bool model;
    } cases[] = {{4, true}, {5, false} /* model 999 */, {0, false}, {12, false}, {2, true}};
    for (const Case& c : cases) {
      GP_MYROOM_ITEMDATA d = GP_MYROOM_ITEMDATA::Read(pot);
      d.Step = c.step;
      d.Write(pot);
      w.frame();
      EXPECT_EQ(f->m_plnt_step, c.step);
      EXPECT_EQ(f->m_plnt_model[0] != nullptr, c.model) << int(c.step);
    }
    EXPECT_NE(warnings().find("Step=12"), std::string::npos) << warnings();
    EXPECT_EQ(f->HasPlant(), 1);
  });
}

TEST(Furniture, PutAwayIsRetriedAndRemovesWithTheServer) {
  uitest::onElementHeap([] {
    World w;
    RoMyroom& r = w.room();
    w.put(1, kTable, 0, 0, 0, 0);
    w.put(2, kCup, 0, 7, 0, 0);
    w.frame();
    r.m_Target = r.Furniture(1)->m_model;
    r.CloseFurniture(1, 0, 1);
    w.frame();
    EXPECT_EQ(w.sent(GP_CLI_COMMAND_MYROOM_BANKIN).size(), 2u) << "the table and the cup on it";
    w.frame();
    EXPECT_TRUE(w.sent(GP_CLI_COMMAND_MYROOM_BANKIN).empty()) << "sent once";
    w.serverStores(1);
    w.serverStores(2);
    w.frame();
    EXPECT_EQ(r.m_nFurniture, 0);
    EXPECT_EQ(r.m_Target, nullptr);
    EXPECT_EQ(r.l_info->GetAttr(0, 0), kCellFreeFloor);
  });
}

TEST(Furniture, TargetPulseBounces) {
  uitest::onElementHeap([] {
    World w;
    w.put(1, kChest, 0, 0, 0, 0);
    w.frame();
    RoFurniture* f = w.room().Furniture(1);
    ASSERT_NE(f, nullptr);
    const s32 savedNeck = qedb.neck;
    qedb.neck = 1;
    f->m_color = 35;
    f->m_colv = -8;
    f->TargettingColorAnm();
    EXPECT_EQ(f->m_color, 64);
    EXPECT_EQ(f->m_colv, 8);
    EXPECT_EQ(f->m_model->color, 0x40404040u);
    f->m_color = 250;
    f->TargettingColorAnm();
    EXPECT_EQ(f->m_color, 255);
    EXPECT_EQ(f->m_colv, -8);
    f->ResetColor();
    EXPECT_EQ(f->m_color, 128);
    qedb.neck = savedNeck;
  });
}

}  // namespace furniture_test
