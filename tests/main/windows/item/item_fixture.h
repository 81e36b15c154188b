// The item windows' world for tests: a zone connection whose item tables the test fills (as the
// game-state client would from the server's records) and whose send queue the test reads (the
// detached record of gcZoneSendQueOpen, the network clock at 0 so that no request waits for
// its interval), the three containers started, and the item cache holding real definitions
// (datapack records landed in it, tests/main/ui/item_records.h). Run the body on the console's
// heaps (uitest::onElementHeap). Everything is put back when the world goes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/ui/item_data.h"
#include "main/windows/item/item.h"
#include "tests/main/ui/item_records.h"
#include "tools/datapack/item_data.h"

namespace itemworld {

// The sample-like definitions: a potion (cast time 3) and an ether (none), usable stacks used
// on the player, a crystal, a fish, a sword, a leather vest with races, a chat-group item, a
// plain stone and a ring with equipment slot bits; an oak table, a flower pot and a herb seed
// for the room. Their list-order keys (the sorts' values) rise in this order, the ring
// sharing the vest's.
inline std::vector<datapack::ItemRecord> records() {
  std::vector<datapack::ItemRecord> out;
  out.reserve(16);  // the pointers add() gives stay valid
  auto add = [&](std::uint32_t no, std::uint16_t kind, std::uint16_t stack, std::uint16_t key, const char* en) {
    datapack::ItemRecord r;
    r.itemNo = no;
    r.kind = kind;
    r.stackMax = stack;
    r.sortKey = key;
    r.name = en;
    r.enName = en;
    r.fullName = en;
    r.fullNamePlural = std::string(en) + "s";
    r.help = {std::string("About the ") + en + "."};
    out.push_back(r);
    return &out.back();
  };
  datapack::ItemRecord* potion = add(0x1001, 7, 12, 10, "Potion");
  potion->castTime = 3;  // 60 frame steps
  potion->target = 1;    // the player
  add(0x1002, 7, 12, 11, "Ether")->target = 1;  // no cast time
  add(0x1010, 8, 12, 20, "Fire Crystal");
  add(0x1020, 3, 1, 30, "River Trout");
  datapack::ItemRecord* sword = add(0x4001, 4, 1, 40, "Bronze Sword");
  sword->equipPos = 0x0001;
  sword->useSkill = 2;
  sword->damage = 9;
  datapack::ItemRecord* vest = add(0x3005, 5, 1, 50, "Leather Vest");
  vest->equipPos = 0x0010;
  vest->equipRace = 510;
  vest->equipAC = 6;
  add(513, 6, 1, 60, "Sample Link");
  add(1, 1, 12, 70, "Stone");
  datapack::ItemRecord* ring = add(0x3010, 5, 1, 50, "Ring");  // the vest's key
  ring->equipPos = 0x2000;
  // The room's pieces: furniture, a flower pot and a seed.
  add(0x1030, 10, 1, 80, "Oak Table");
  add(0x1031, 12, 1, 81, "Flower Pot");
  add(0x1032, 11, 12, 82, "Herb Seed");
  return out;
}

class World {
 public:
  // A request committed to the queue.
  struct Sent {
    unsigned command;
    std::vector<u8> bytes;  // its header included
  };

  explicit World(bool english = true) : cache_(english) {
    savedZone_ = pGlobalNowZone;
    savedClock_ = TimeSys;
    TimeSys = {};
    pGlobalNowZone = nullptr;
    gcZoneSendQueOpen(16);
    zone_ = pGlobalNowZone;
    EXPECT_NE(zone_, nullptr) << "a zone connection was left open";
    // No compact record of an earlier world's definitions.
    std::memset(g_DuItemBinData, 0, sizeof g_DuItemBinData);
    uselastBin = 0;
    for (auto& container : zone_->ItemSys.ItemTbl)
      for (int i = 0; i < kGcItemSlots; ++i) container[i].Head.ItemIndex = static_cast<u8>(i);
    zone_->ItemSys.ItemNum[0] = 30;
    zone_->ItemSys.ItemNum[1] = 80;
    zone_->ItemSys.ItemNum[2] = 80;
    for (const datapack::ItemRecord& r : records()) itemtest::land(cache_.cache(), r);
    saved_[0] = g_pUgItemProperty;
    saved_[1] = g_pUgItemMyroom;
    saved_[2] = g_pUgItemCloset;
    g_pUgItemProperty = &containers_[0];
    g_pUgItemMyroom = &containers_[1];
    g_pUgItemCloset = &containers_[2];
    for (int c = 0; c < 3; ++c) containers_[c].Start(static_cast<SAVE_ITEM_CATEGORY>(c), nullptr);
  }
  ~World() {
    for (UgItem& c : containers_) c.End(nullptr);
    g_pUgItemProperty = saved_[0];
    g_pUgItemMyroom = saved_[1];
    g_pUgItemCloset = saved_[2];
    gcZoneSendQueClose();
    pGlobalNowZone = savedZone_;
    TimeSys = savedClock_;
  }
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  GC_ZONE& zone() { return *zone_; }
  CDuItemData& cache() { return cache_.cache(); }
  UgItem& container(int c) { return containers_[c]; }

  // A slot as the server reports it (the money in slot 0: item 0xFFFF).
  GC_ITEM_DATA& put(int cate, int slot, u16 itemNo, u32 stack = 1, u8 lock = 0) {
    GC_ITEM_DATA& d = zone_->ItemSys.ItemTbl[cate][slot];
    d.Head.ItemNo = itemNo;
    d.Head.stack = stack;
    d.Head.LockFlg = lock;
    d.Head.ItemIndex = static_cast<u8>(slot);
    return d;
  }
  void empty(int cate, int slot) {
    zone_->ItemSys.ItemTbl[cate][slot] = GC_ITEM_DATA{};
    zone_->ItemSys.ItemTbl[cate][slot].Head.ItemIndex = static_cast<u8>(slot);
  }
  // The server's end of a change: the lists complete (0x800) and the update counter raised.
  void complete() {
    zone_->Flg |= GC_ZONE_FLG_ITEM;
    ++zone_->ItemSys.nUpdateCount;
  }
  // Every container's frame step, as the window manager runs them.
  void step(int frames = 1) {
    for (int f = 0; f < frames; ++f)
      for (UgItem& c : containers_) c.Proc();
  }
  // The requests committed since the last call, oldest first.
  std::vector<Sent> sent() {
    std::vector<Sent> out;
    gcZoneSendQueFlush(
        [](const GP_GAME& g, void* user) {
          static_cast<std::vector<Sent>*>(user)->push_back({g.ID(), {g.bytes(), g.bytes() + g.Size()}});
        },
        &out);
    return out;
  }
  // The rows of a container's current list: {item, slot}.
  std::vector<std::pair<int, int>> rows(int cate) {
    std::vector<std::pair<int, int>> out;
    const UgItem& c = containers_[cate];
    for (int r = 0; r < c.Count(); ++r) out.push_back({c.Row(r).ItemNo, c.Row(r).ItemIndex});
    return out;
  }

 private:
  itemtest::CacheScope cache_;
  GC_ZONE* zone_ = nullptr;
  GC_ZONE* savedZone_ = nullptr;
  NT_TIME_SYS savedClock_{};
  UgItem containers_[3];
  UgItem* saved_[3] = {};
};

}  // namespace itemworld
