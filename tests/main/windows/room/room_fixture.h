// The room's world for tests: the item world (tests/main/windows/item/item_fixture.h) with five
// pieces of furniture defined (a 2 x 3 table 75 hundredths high, a cup that stands on tables, a
// wall hanging, a pot and a 2 x 2 chest), a room controller on map 253 whose furniture and plant
// tables the test gives as bytes, a controlled actor, and the arrange keys answering from a set
// the test fills. Run the body on the console's heaps (uitest::onElementHeap); everything is put
// back when the world goes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/render/db.h"
#include "main/ui/keys.h"
#include "main/windows/room/furniture.h"
#include "main/windows/room/myroom.h"
#include "tests/main/ui/heap_fixture.h"
#include "tests/main/windows/item/item_fixture.h"

namespace roomworld {

enum : u16 { kTable = 0x80, kCup = 0x81, kHanging = 0x82, kPot = 0x83, kChest = 0x84, kStone = 1 };

// The furniture table's bytes: records up to kChest, the rest zero.
inline std::vector<u8> fud() {
  std::vector<u8> out((kChest + 1) * 8, 0);
  auto rec = [&](u16 item, u16 info, u16 model, u8 x, u8 z, u16 height) {
    u8* p = out.data() + item * 8;
    p[0] = static_cast<u8>(info), p[1] = static_cast<u8>(info >> 8);
    p[2] = static_cast<u8>(model), p[3] = static_cast<u8>(model >> 8);
    p[4] = x, p[5] = z;
    p[6] = static_cast<u8>(height), p[7] = static_cast<u8>(height >> 8);
  };
  rec(kTable, FurnitureProperty::kCanBePut, 1, 2, 3, 75);
  rec(kCup, FurnitureProperty::kCanPutOn, 2, 1, 1, 10);
  rec(kHanging, FurnitureProperty::kCanHang, 3, 2, 1, 100);
  rec(kPot, FurnitureProperty::kPot | FurnitureProperty::kCanPutOn, 4, 1, 1, 30);
  rec(kChest, 0, 5, 2, 2, 50);
  return out;
}

// The plant table: seed 0 (sub-table at 16) with steps 1..4 models 10..13, step 5 none (999);
// seed 1 (sub-table at 44) with step 1 model 20.
inline std::vector<u8> smt() {
  std::vector<u32> w = {0, 16, 44, 0, /*16:*/ 0, 0, 10, 11, 12, 13, 999, /*44:*/ 0, 0, 20};
  std::vector<u8> out(w.size() * 4);
  for (std::size_t i = 0; i < w.size(); ++i)
    for (int b = 0; b < 4; ++b) out[i * 4 + b] = static_cast<u8>(w[i] >> (8 * b));
  return out;
}

// Arrange keys held this frame (each answers every trigger).
inline std::set<int>& pressed() {
  static std::set<int> keys;
  return keys;
}

// The game's warning lines of the world's life.
inline std::string& warnings() {
  static std::string s;
  return s;
}

class World {
 public:
  // `items`: an item world to use (the item windows' fixture's), else the room makes its own.
  explicit World(itemworld::World* items = nullptr)
      : own_(items ? nullptr : std::make_unique<itemworld::World>()), items_(items ? *items : *own_) {
    for (auto [no, kind] : {std::pair<u16, u16>{kTable, 10}, {kCup, 10}, {kHanging, 10}, {kPot, 12}, {kChest, 10}}) {
      datapack::ItemRecord r;
      r.itemNo = no;
      r.kind = kind;
      r.stackMax = 1;
      r.sortKey = static_cast<u16>(100 + no);
      r.name = r.enName = r.fullName = "Piece";
      r.fullNamePlural = "Pieces";
      itemtest::land(items_.cache(), r);
    }
    items_.zone().MyRoomFlag = 1;
    items_.zone().MyroomMapNumber = kRoomMapSmall;
    // The zone tables put the player in its own room (PufCheck).
    items_.zone().MapNumber = 0xE6;
    savedStatus_ = status_data;
    status_data = STATUS_DATA{};
    status_data.RdyFlag = 1;
    savedEvent_ = EventExecFlag;
    EventExecFlag = 0;
    savedLevel_ = GetKeyLevel();
    savedProjection_ = qedb.scrz;
    // The game's warnings are written also on line.
    savedDiag_ = QeGetDiagHooks();
    QeDiagHooks diag = savedDiag_;
    diag.debug_err_print_flag = [] { return 1; };
    diag.add_line = [](const char* line, const DU_DATAHEDDER&) { warnings() += line; };
    QeSetDiagHooks(diag);
    savedMsgLog_ = enable_msglog_print;
    enable_msglog_print = 1;
    warnings().clear();
    savedKeys_ = RoRoomKeyReader();
    pressed().clear();
    RoRoomKeyReader().get = [](unsigned, KEYTYPE k, TRGTYPE, int) -> char { return pressed().count(k) ? 1 : 0; };
    me_ = std::make_unique<VmActor>();
    savedControl_ = VmActor::control_actor;
    VmActor::control_actor = me_.get();
    makeRoom(kRoomMapSmall);
  }
  // The controller deleted (as the furniture command's toggle does) and, with mapno 0, none
  // made again.
  void makeRoom(int mapno) {
    g_pRoMyroom = nullptr;
    room_.reset();
    if (mapno == 0) return;
    room_.reset(new RoMyroom(mapno));
    g_pRoMyroom = room_.get();
    const std::vector<u8> f = fud(), s = smt();
    room_->tables.Set(f.data(), static_cast<u32>(f.size()), s.data(), static_cast<u32>(s.size()));
  }
  ~World() {
    g_pRoMyroom = nullptr;
    room_.reset();
    RoMyroomFreeDoorBuffer();
    VmActor::control_actor = savedControl_;
    me_.reset();
    RoRoomKeyReader() = savedKeys_;
    pressed().clear();
    status_data = savedStatus_;
    EventExecFlag = savedEvent_;
    SetKeyLevel(savedLevel_);
    qedb.scrz = savedProjection_;
    QeSetDiagHooks(savedDiag_);
    enable_msglog_print = savedMsgLog_;
    warnings().clear();
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  RoMyroom& room() { return *room_; }
  itemworld::World& items() { return items_; }
  VmActor& me() { return *me_; }

  // A room-container slot holding `item` laid out at (x, y, z, v), or put away with laid false.
  GC_ITEM_DATA& put(int slot, u16 item, int x, int y, int z, int v, bool laid = true, u8 step = 0) {
    GC_ITEM_DATA& d = items_.put(1, slot, item);
    GP_MYROOM_ITEMDATA r;
    r.Flags = laid ? 0x40 : 0;
    r.x = static_cast<s8>(x), r.y = static_cast<s8>(y), r.z = static_cast<s8>(z), r.v = static_cast<s8>(v);
    r.Step = step;
    r.seed_no = 1;
    r.Write(d);
    return d;
  }
  // The server's answer to a layout or put-away request.
  void serverLays(int slot, int x, int y, int z, int v) {
    GC_ITEM_DATA& d = items_.zone().ItemSys.ItemTbl[1][slot];
    GP_MYROOM_ITEMDATA r = GP_MYROOM_ITEMDATA::Read(d);
    r.Flags |= 0x40;
    r.x = static_cast<s8>(x), r.y = static_cast<s8>(y), r.z = static_cast<s8>(z), r.v = static_cast<s8>(v);
    r.Write(d);
  }
  void serverStores(int slot) {
    GC_ITEM_DATA& d = items_.zone().ItemSys.ItemTbl[1][slot];
    GP_MYROOM_ITEMDATA r = GP_MYROOM_ITEMDATA::Read(d);
    r.Flags &= static_cast<u8>(~0x40);
    r.Write(d);
  }
  // The requests of one command committed since the last call of sent() (others dropped).
  std::vector<itemworld::World::Sent> sent(unsigned command) {
    std::vector<itemworld::World::Sent> out;
    for (auto& s : items_.sent())
      if (s.command == command) out.push_back(s);
    return out;
  }
  // One frame of the room with `keys` held.
  void frame(std::initializer_list<int> keys = {}) {
    pressed() = std::set<int>(keys);
    room_->SysMove();
    pressed().clear();
  }

 private:
  std::unique_ptr<itemworld::World> own_;
  itemworld::World& items_;
  std::unique_ptr<VmActor> me_;
  VmActor* savedControl_ = nullptr;
  std::unique_ptr<RoMyroom> room_;
  RoRoomKeys savedKeys_;
  STATUS_DATA savedStatus_;
  u8 savedEvent_ = 0;
  unsigned savedLevel_ = 0;
  float savedProjection_ = 0.0f;
  QeDiagHooks savedDiag_;
  decltype(enable_msglog_print) savedMsgLog_{};
};

}  // namespace roomworld
