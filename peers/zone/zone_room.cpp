// The zone peer's room: the room storage's places as the session's ITEM_LIST and ITEM_ATTR
// records told the client (RoomStorage, which the room services read too: the layout record of
// each piece, its growth step, flags and stored place), and the answer to a layout request: the
// slot's attributes with the piece laid out at the asked place (ITEM_ATTR), then the
// operation's result (docs/zone-peer.md, "The room").
#include <array>
#include <cstring>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr u8 kRoomContainer = kRoomStorage;
constexpr u8 kSlots = kRoomPlaces;
constexpr u8 kLayoutFlag = 0x40;
constexpr u32 kResultOk = 0, kResultLayoutRefused = 5;

class RoomModule : public ZoneModuleBase {
 public:
  explicit RoomModule(ZoneCore& c) : ZoneModuleBase(c) {
    // A place's count and lock (its attributes start over when another item comes there).
    c.onQueued(GP_SERV_COMMAND_ITEM_LIST, [](Session& s, std::vector<u8>& r) {
      if (r.size() < 16 || r[10] != kRoomContainer || r[11] >= kSlots) return;
      RoomPlace& p = s.state<RoomStorage>().places[r[11]];
      const u16 no = le::load16(&r[8]);
      if (no != p.itemNo) p.attr = {};
      p.itemNo = no;
      p.count = le::load32(&r[4]);
      p.lock = r[12];
      if (p.count == 0 || p.itemNo == 0) p = RoomPlace{};
    });
    // A place whole, with its attributes.
    c.onQueued(GP_SERV_COMMAND_ITEM_ATTR, [](Session& s, std::vector<u8>& r) {
      if (r.size() < 41 || r[14] != kRoomContainer || r[15] >= kSlots) return;
      RoomPlace& p = s.state<RoomStorage>().places[r[15]];
      p.count = le::load32(&r[4]);
      p.itemNo = le::load16(&r[12]);
      p.lock = r[16];
      std::memcpy(p.attr.data(), &r[17], p.attr.size());
      if (p.count == 0 || p.itemNo == 0) p = RoomPlace{};
    });
    // GP_CLI_MYROOM_LAYOUT (250): 4 MyroomItemNo u16, 6 MyroomItemIndex, 7 x, 8 y, 9 z, 10 v.
    c.onRequest(GP_CLI_COMMAND_MYROOM_LAYOUT, 12, [this](Request& r) {
      const u16 itemNo = le::load16(r.p + 4);
      const u8 slot = r.p[6];
      const auto sb = [](u8 b) { return std::to_string(static_cast<int>(static_cast<std::int8_t>(b))); };
      r.line(" MyroomItemNo=" + std::to_string(itemNo) + " MyroomItemIndex=" + std::to_string(slot) +
             " x=" + sb(r.p[7]) + " y=" + sb(r.p[8]) + " z=" + sb(r.p[9]) + " v=" + sb(r.p[10]));
      layout(r.s, itemNo, slot, r.p + 7);
    });
  }

 private:
  void layout(Session& s, u16 itemNo, u8 slot, const u8* xyzv) {
    RoomPlace* p = slot > 0 && slot < kSlots ? &s.state<RoomStorage>().places[slot] : nullptr;
    if (!p || p->itemNo == 0 || p->itemNo != itemNo) {
      note(s, "no piece " + std::to_string(itemNo) + " in room place " + std::to_string(slot) + ": refused");
      operation(s, itemNo, slot, kResultLayoutRefused);
      return;
    }
    p->attr[1] = static_cast<u8>(p->attr[1] | kLayoutFlag);
    std::memcpy(&p->attr[6], xyzv, 4);
    std::vector<u8> a = record(GP_SERV_COMMAND_ITEM_ATTR, 44);
    le::store32(&a[4], p->count);
    le::store16(&a[12], p->itemNo);
    a[14] = kRoomContainer;
    a[15] = slot;
    a[16] = p->lock;
    std::memcpy(&a[17], p->attr.data(), p->attr.size());
    queue(s, std::move(a), "ITEM_ATTR Category=1 ItemIndex=" + std::to_string(slot) + " laid out");
    operation(s, itemNo, slot, kResultOk);
  }

  // GP_SERV_MYROOM_OPERATION (250): 4 MyroomItemNo u32, 8 Result u32, 12 MyroomItemIndex.
  void operation(Session& s, u16 itemNo, u8 slot, u32 result) {
    std::vector<u8> o = record(GP_SERV_COMMAND_MYROOM_OPERATION, 16);
    le::store32(&o[4], itemNo);
    le::store32(&o[8], result);
    o[12] = slot;
    queue(s, std::move(o), "MYROOM_OPERATION Result=" + std::to_string(result));
  }
};

}  // namespace

void attachRoom(ZoneCore& core) { core.add(std::make_unique<RoomModule>(core)); }

}  // namespace peers::zonepeer
