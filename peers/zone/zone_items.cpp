// The zone peer's items: the session's item table as the records it queued told the client
// (ITEM_LIST, ITEM_ATTR and ITEM_NUM of the three containers), for the delivery box and the
// auction house, which take the item at a named place, and for the client's own item requests:
// a use, a discard, a move (merge, swap or split; between the inventory and a storage) and the merging of stacks, each answered with
// the changed slots' records (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr int kContainers = 3;
constexpr u8 kSlots = 81;         // places 0 to 80; place 0 of the inventory holds the money
constexpr u8 kSplitPlace = 82;    // a move to it splits the items off to a free place
constexpr u16 kMoney = 0xFFFF;
constexpr u32 kStackMerged = 99;  // the most a merged stack holds (the peer knows no definitions)

struct Held {
  u16 itemNo = 0;
  u32 count = 0;
  u8 lock = 0;
};

struct Carried : SessionState {
  std::map<std::pair<u8, u8>, Held> items;  // by container and place
};

bool validPlace(u8 category, u8 place) { return category < kContainers && place < kSlots; }

class Items : public ZoneModuleBase {
 public:
  explicit Items(ZoneCore& c) : ZoneModuleBase(c) {
    c.onQueued(GP_SERV_COMMAND_ITEM_LIST, [](Session& s, std::vector<u8>& r) {
      if (r.size() >= 16) take(s, r[10], r[11], le::load16(&r[8]), le::load32(&r[4]), r[12]);
    });
    c.onQueued(GP_SERV_COMMAND_ITEM_ATTR, [](Session& s, std::vector<u8>& r) {
      if (r.size() >= 17) take(s, r[14], r[15], le::load16(&r[12]), le::load32(&r[4]), r[16]);
    });
    c.onQueued(GP_SERV_COMMAND_ITEM_NUM, [](Session& s, std::vector<u8>& r) {
      if (r.size() < 12 || !validPlace(r[8], r[9])) return;
      Held& h = s.state<Carried>().items[{r[8], r[9]}];
      h.count = le::load32(&r[4]);
      h.lock = r[10];
      if (h.count == 0) h = Held{};
    });
    c.onRequest(GP_CLI_COMMAND_ITEM_USE, 16, [this](Request& r) {
      r.line(" PropertyItemIndex=" + std::to_string(r.p[14]) + " UniqueNo=" + hex32(le::load32(r.p + 4)) +
             " ActIndex=" + std::to_string(le::load16(r.p + 12)));
      use(r.s, r.p[14]);
    });
    c.onRequest(GP_CLI_COMMAND_ITEM_DUMP, 12, [this](Request& r) {
      r.line(" Category=" + std::to_string(r.p[8]) + " ItemIndex=" + std::to_string(r.p[9]) +
             " ItemNum=" + std::to_string(le::load32(r.p + 4)));
      dump(r.s, r.p[8], r.p[9], le::load32(r.p + 4));
    });
    c.onRequest(GP_CLI_COMMAND_ITEM_MOVE, 12, [this](Request& r) {
      r.line(" Category1=" + std::to_string(r.p[8]) + " ItemIndex1=" + std::to_string(r.p[10]) +
             " Category2=" + std::to_string(r.p[9]) + " ItemIndex2=" + std::to_string(r.p[11]) +
             " ItemNum=" + std::to_string(le::load32(r.p + 4)));
      move(r.s, r.p[8], r.p[10], r.p[9], r.p[11], le::load32(r.p + 4));
    });
    // GP_CLI_ITEM_TRANSFER (54): 4 UniqueNo, 8 ten counts (u32), 48 ten slots (u8), 58 ActIndex,
    // 60 ItemNum; the pairs the count says, at most ten.
    c.onRequest(GP_CLI_COMMAND_ITEM_TRANSFER, 64, [this](Request& r) {
      const unsigned n = r.p[60] < 10 ? r.p[60] : 10;
      std::string pairs;
      for (unsigned i = 0; i < n; ++i)
        pairs += " " + std::to_string(r.p[48 + i]) + "x" + std::to_string(le::load32(r.p + 8 + 4 * i));
      r.line(" UniqueNo=" + hex32(le::load32(r.p + 4)) + " ActIndex=" + std::to_string(le::load16(r.p + 58)) +
             " ItemNum=" + std::to_string(r.p[60]) + pairs);
      transfer(r.s, r.p, n);
    });
    c.onRequest(GP_CLI_COMMAND_ITEM_STACK, 8, [this](Request& r) {
      r.line(" Category=" + std::to_string(le::load32(r.p + 4)));
      stack(r.s, le::load32(r.p + 4));
    });
  }

 private:
  static void take(Session& s, u8 category, u8 place, u16 itemNo, u32 count, u8 lock) {
    if (!validPlace(category, place)) return;
    Held& h = s.state<Carried>().items[{category, place}];
    h = itemNo == 0 || count == 0 ? Held{} : Held{itemNo, count, lock};
  }

  static Held at(Session& s, u8 category, u8 place) {
    const auto& items = s.state<Carried>().items;
    const auto it = items.find({category, place});
    return it == items.end() ? Held{} : it->second;
  }

  // The slot's record as it is now (an emptied slot: item 0, quantity 0); its queuing updates
  // the table.
  void send(Session& s, u8 category, u8 place, const Held& h) {
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_LIST, 16);
    le::store32(&r[4], h.count);
    le::store16(&r[8], h.count ? h.itemNo : 0);
    r[10] = category;
    r[11] = place;
    r[12] = h.count ? h.lock : 0;
    queue(s, std::move(r),
          "ITEM_LIST Category=" + std::to_string(category) + " ItemIndex=" + std::to_string(place) +
              " ItemNo=" + std::to_string(h.count ? h.itemNo : 0) + " ItemNum=" + std::to_string(h.count));
  }

  // A use lowers the carried stack by one (the money and a locked stack are not used).
  void use(Session& s, u8 place) {
    Held h = at(s, 0, place);
    if (place == 0 || place >= kSlots || h.count == 0 || h.itemNo == kMoney || h.lock != 0) {
      note(s, "nothing usable in place " + std::to_string(place) + ": not answered");
      return;
    }
    --h.count;
    send(s, 0, place, h);
  }

  // A discard throws the quantity away (all of it at most); the money and locked items stay.
  void dump(Session& s, u8 category, u8 place, u32 count) {
    Held h = validPlace(category, place) ? at(s, category, place) : Held{};
    if (h.count == 0 || h.itemNo == kMoney || h.lock != 0 || count == 0) {
      note(s, "nothing to throw away: not answered");
      return;
    }
    h.count -= std::min(count, h.count);
    send(s, category, place, h);
  }

  // A move of `count` items within a container: onto the same item they merge, onto another
  // they swap places (the whole stack), to an empty place or place 82 (a free place) they are
  // split off. Moves between containers, of the money or of a locked stack are refused.
  void move(Session& s, u8 category, u8 from, u8 category2, u8 to, u32 count) {
    if (category != category2) {
      store(s, category, from, category2, to, count);
      return;
    }
    Held a = validPlace(category, from) ? at(s, category, from) : Held{};
    if (a.count == 0 || a.itemNo == kMoney || a.lock != 0 || from == to ||
        (to != kSplitPlace && !validPlace(category2, to)) || (category == 0 && to == 0)) {
      note(s, "move refused: not answered");
      return;
    }
    if (to == kSplitPlace) {
      to = 0;
      for (u8 p = 1; p < kSlots && !to; ++p)
        if (at(s, category, p).count == 0) to = p;
      if (!to) {
        note(s, "no free place to split to: not answered");
        return;
      }
    }
    const u32 n = count == 0 ? a.count : std::min(count, a.count);
    Held b = at(s, category, to);
    if (b.count == 0 || b.itemNo == a.itemNo) {
      b.itemNo = a.itemNo;
      b.lock = 0;
      b.count += n;
      a.count -= n;
    } else {
      std::swap(a, b);
    }
    send(s, category, from, a);
    send(s, category, to, b);
  }

  // A move between the inventory and a storage (room storage 1, closet 2) to place 82: the
  // count goes onto a stack of the same item there, else to the first free place; the money and
  // locked items stay, and so does everything when the other side has no room.
  void store(Session& s, u8 category, u8 from, u8 category2, u8 to, u32 count) {
    Held a = validPlace(category, from) ? at(s, category, from) : Held{};
    if (category2 >= kContainers || to != kSplitPlace || (category != 0 && category2 != 0) || a.count == 0 ||
        a.itemNo == kMoney || a.lock != 0 || from == 0) {
      note(s, "storage move refused: not answered");
      return;
    }
    u8 place = 0;
    for (u8 p = 1; p < kSlots && !place; ++p) {
      const Held b = at(s, category2, p);
      if (b.count != 0 && b.itemNo == a.itemNo && b.lock == 0) place = p;
    }
    for (u8 p = 1; p < kSlots && !place; ++p)
      if (at(s, category2, p).count == 0) place = p;
    if (!place) {
      note(s, "no free place in container " + std::to_string(category2) + ": not answered");
      return;
    }
    const u32 n = count == 0 ? a.count : std::min(count, a.count);
    Held b = at(s, category2, place);
    b.itemNo = a.itemNo;
    b.lock = 0;
    b.count += n;
    a.count -= n;
    send(s, category, from, a);
    send(s, category2, place, b);
  }

  // A hand-over to a server character takes each pair's count (all of it at most) out of its
  // carried place: the money from place 0, an item from its place; locked items stay. The
  // changed places are answered with their records.
  void transfer(Session& s, const u8* p, unsigned pairs) {
    bool any = false;
    for (unsigned i = 0; i < pairs; ++i) any = takeCarried(core, s, p[48 + i], le::load32(p + 8 + 4 * i)) || any;
    if (!any) note(s, "nothing to hand over: not answered");
  }

  // The stacks of one item in a container merge into its first place (up to 99 a stack).
  void stack(Session& s, u32 category) {
    if (category >= kContainers) {
      note(s, "no container " + std::to_string(category) + ": not answered");
      return;
    }
    const u8 c = static_cast<u8>(category);
    for (u8 p = 1; p < kSlots; ++p) {
      Held first = at(s, c, p);
      if (first.count == 0 || first.lock != 0 || first.itemNo == kMoney) continue;
      for (u8 q = static_cast<u8>(p + 1); q < kSlots && first.count < kStackMerged; ++q) {
        Held other = at(s, c, q);
        if (other.count == 0 || other.itemNo != first.itemNo || other.lock != 0) continue;
        const u32 n = std::min(other.count, kStackMerged - first.count);
        first.count += n;
        other.count -= n;
        send(s, c, p, first);
        send(s, c, q, other);
      }
    }
  }
};

}  // namespace

void attachItems(ZoneCore& core) { core.add(std::make_unique<Items>(core)); }

namespace {

// The inventory place's record as it is now; its queuing updates the table.
void sendCarried(ZoneCore& core, Session& s, u8 place, const Held& h) {
  std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_LIST, 16);
  le::store32(&r[4], h.count);
  le::store16(&r[8], h.count ? h.itemNo : 0);
  r[11] = place;
  r[12] = h.count ? h.lock : 0;
  core.queue(s, std::move(r),
             "ITEM_LIST Category=0 ItemIndex=" + std::to_string(place) + " ItemNo=" + std::to_string(h.count ? h.itemNo : 0) +
                 " ItemNum=" + std::to_string(h.count));
}

Held carriedAt(Session& s, u8 place) {
  const auto& items = s.state<Carried>().items;
  const auto it = items.find({u8{0}, place});
  return it == items.end() ? Held{} : it->second;
}

}  // namespace

bool takeCarried(ZoneCore& core, Session& s, int place, u32 count) {
  if (place < 0 || place >= kSlots || count == 0) return false;
  const u8 at = static_cast<u8>(place);
  Held h = carriedAt(s, at);
  if (h.count == 0 || h.lock != 0 || (at == 0) != (h.itemNo == kMoney)) return false;
  h.count -= std::min(count, h.count);
  if (at == 0 && h.count == 0) h.itemNo = kMoney;  // the money's place keeps its item
  sendCarried(core, s, at, h);
  return true;
}

bool giveCarried(ZoneCore& core, Session& s, u16 itemNo, u32 count) {
  if (itemNo == 0 || count == 0) return false;
  u8 to = 0;
  if (itemNo != kMoney) {
    u8 free = 0;
    for (u8 p = 1; p < kSlots && !to; ++p) {
      const Held h = carriedAt(s, p);
      if (h.count && h.itemNo == itemNo && h.lock == 0 && h.count + count <= kStackMerged) to = p;
      else if (!h.count && !free) free = p;
    }
    if (!to) to = free;
    if (!to) return false;
  }
  Held h = carriedAt(s, to);
  h.itemNo = itemNo;
  h.count += count;
  sendCarried(core, s, to, h);
  return true;
}

bool carriedBuy(ZoneCore& core, Session& s, u16 itemNo, u32 count, u32 cost, std::string* why) {
  const Held money = carriedAt(s, 0);
  if (itemNo == 0 || itemNo == kMoney || count == 0) {
    *why = "nothing to buy";
    return false;
  }
  if (money.itemNo != kMoney || money.count < cost) {
    *why = std::to_string(cost) + " wanted, " + std::to_string(money.itemNo == kMoney ? money.count : 0) + " carried";
    return false;
  }
  int place = -1;
  for (u8 p = 1; p < kSlots && place < 0; ++p) {
    const Held h = carriedAt(s, p);
    if (h.itemNo == itemNo && h.lock == 0 && u64{h.count} + count <= kStackMerged) place = p;
  }
  for (u8 p = 1; p < kSlots && place < 0; ++p)
    if (carriedAt(s, p).count == 0) place = p;
  if (place < 0) {
    *why = "no free place";
    return false;
  }
  Held h = carriedAt(s, static_cast<u8>(place));
  h = Held{itemNo, h.count + count, 0};
  sendCarried(core, s, static_cast<u8>(place), h);
  sendCarried(core, s, 0, Held{kMoney, money.count - cost, money.lock});
  return true;
}

bool carriedSell(ZoneCore& core, Session& s, u8 place, u32 count, u32 proceeds, std::string* why) {
  Held h = place > 0 && place < kSlots ? carriedAt(s, place) : Held{};
  const Held money = carriedAt(s, 0);
  if (h.count == 0 || h.itemNo == kMoney || h.lock != 0 || count == 0 || count > h.count) {
    *why = "no " + std::to_string(count) + " to sell in place " + std::to_string(place);
    return false;
  }
  if (money.itemNo != kMoney) {
    *why = "no money slot";
    return false;
  }
  h.count -= count;
  sendCarried(core, s, place, h);
  const u64 total = std::min<u64>(u64{money.count} + proceeds, 0xFFFFFFFFu);
  sendCarried(core, s, 0, Held{kMoney, static_cast<u32>(total), money.lock});
  return true;
}

u16 carriedItem(Session& s, int work) {
  if (work < 0 || work >= kSlots) return 0;
  const auto& items = s.state<Carried>().items;
  const auto it = items.find({u8{0}, static_cast<u8>(work)});
  return it != items.end() ? it->second.itemNo : 0;
}

}  // namespace peers::zonepeer
