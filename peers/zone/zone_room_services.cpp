// The zone peer's room services: putting a laid-out piece away (MYROOM_BANKIN), the pots'
// requests (planting, checking, harvesting or discarding, stopping) and the job change
// (MYROOM_JOB), each answered with the changed records (the room storage's; the client status
// for the job change) and MYROOM_OPERATION (docs/zone-peer.md, "The room's services").
#include <array>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr u8 kSlots = kRoomPlaces;
constexpr u8 kLayoutFlg = 0x40, kStopFlg = 0x80;
constexpr u8 kLastStep = 11;
using RoomItem = RoomPlace;

// The room storage's places are zone_room.cpp's (RoomStorage), which follows the records.
class RoomServices : public ZoneModuleBase {
 public:
  explicit RoomServices(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_MYROOM_BANKIN, 8, [this](Request& r) {
      r.line(" MyroomItemNo=" + std::to_string(le::load16(r.p + 4)) + " MyroomItemIndex=" + std::to_string(r.p[6]));
      bankIn(r.s, le::load16(r.p + 4), r.p[6]);
    });
    c.onRequest(GP_CLI_COMMAND_MYROOM_PLANT_ADD, 10, [this](Request& r) {
      r.line(" MyroomPlantItemNo=" + std::to_string(le::load16(r.p + 4)) + " MyroomAddItemNo=" +
             std::to_string(le::load16(r.p + 6)) + " MyroomPlantItemIndex=" + std::to_string(r.p[8]) +
             " MyroomAddItemIndex=" + std::to_string(r.p[9]));
      plantAdd(r.s, le::load16(r.p + 4), r.p[8], le::load16(r.p + 6), r.p[9]);
    });
    for (u16 command : {u16{GP_CLI_COMMAND_MYROOM_PLANT_CHECK}, u16{GP_CLI_COMMAND_MYROOM_PLANT_CROP},
                        u16{GP_CLI_COMMAND_MYROOM_PLANT_STOP}}) {
      c.onRequest(command, 8, [this, command](Request& r) {
        r.line(" MyroomPlantItemNo=" + std::to_string(le::load16(r.p + 4)) + " MyroomPlantItemIndex=" +
               std::to_string(r.p[6]) +
               (command == GP_CLI_COMMAND_MYROOM_PLANT_CROP ? " CancellFlg=" + std::to_string(r.p[7]) : std::string()));
        plant(r.s, command, le::load16(r.p + 4), r.p[6], r.p[7]);
      });
    }
    c.onRequest(GP_CLI_COMMAND_MYROOM_JOB, 6, [this](Request& r) {
      r.line(" MainJobIndex=" + std::to_string(r.p[4]) + " SupportJobIndex=" + std::to_string(r.p[5]));
      std::string why;
      if (changeOwnJob(core, r.s, r.p[4], r.p[5], &why)) operation(r.s, 0, 0, 0);
      else note(r.s, why + ": refused");
    });
  }

 private:
  // The piece at `place` when it holds `itemNo`; null otherwise (noted).
  RoomItem* piece(Session& s, u16 itemNo, u8 place) {
    RoomItem* it = place < kSlots ? &s.state<RoomStorage>().places[place] : nullptr;
    if (!it || it->count == 0 || it->itemNo != itemNo) {
      note(s, "no item " + std::to_string(itemNo) + " in room place " + std::to_string(place) + ": refused");
      return nullptr;
    }
    return it;
  }

  void attr(Session& s, u8 place, const RoomItem& it) {
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_ATTR, 44);
    le::store32(&r[4], it.count);
    le::store16(&r[12], it.count ? it.itemNo : 0);
    r[14] = kRoomStorage;
    r[15] = place;
    r[16] = it.lock;
    std::copy(it.attr.begin(), it.attr.end(), r.begin() + 17);
    queue(s, std::move(r),
          "ITEM_ATTR Category=1 ItemIndex=" + std::to_string(place) + " ItemNo=" + std::to_string(it.itemNo) +
              " Step=" + std::to_string(it.attr[0]) + " Flags=" + hex32(it.attr[1]));
  }

  void count(Session& s, u8 place, const RoomItem& it) {
    std::vector<u8> r = record(GP_SERV_COMMAND_ITEM_LIST, 16);
    le::store32(&r[4], it.count);
    le::store16(&r[8], it.count ? it.itemNo : 0);
    r[10] = kRoomStorage;
    r[11] = place;
    r[12] = it.count ? it.lock : 0;
    queue(s, std::move(r),
          "ITEM_LIST Category=1 ItemIndex=" + std::to_string(place) + " ItemNo=" + std::to_string(it.itemNo) +
              " ItemNum=" + std::to_string(it.count));
  }

  // The operation's result (0 done, else the refusal's number).
  void operation(Session& s, u16 itemNo, u32 result, u8 place) {
    std::vector<u8> r = record(GP_SERV_COMMAND_MYROOM_OPERATION, 16);
    le::store32(&r[4], itemNo);
    le::store32(&r[8], result);
    r[12] = place;
    queue(s, std::move(r), "MYROOM_OPERATION MyroomItemNo=" + std::to_string(itemNo) + " Result=" + std::to_string(result));
  }

  void bankIn(Session& s, u16 itemNo, u8 place) {
    RoomItem* it = piece(s, itemNo, place);
    if (!it) return operation(s, itemNo, 6, place);
    it->attr[1] = static_cast<u8>(it->attr[1] & ~kLayoutFlg);
    attr(s, place, *it);
    operation(s, itemNo, 0, place);
  }

  // A seed into an empty pot starts it (step 1); a crystal raises a growing pot's step; the
  // added item's count goes down by one.
  void plantAdd(Session& s, u16 potNo, u8 potPlace, u16 addNo, u8 addPlace) {
    RoomItem* pot = piece(s, potNo, potPlace);
    RoomItem* add = pot ? piece(s, addNo, addPlace) : nullptr;
    if (!pot || !add || addPlace == potPlace || (pot->attr[1] & kStopFlg) || pot->attr[0] >= kLastStep)
      return operation(s, potNo, 1, potPlace);
    pot->attr[0] = static_cast<u8>(pot->attr[0] + 1);
    --add->count;
    count(s, addPlace, *add);
    attr(s, potPlace, *pot);
    operation(s, potNo, 0, potPlace);
  }

  // Check: the pot as it is; harvest or discard: the pot empty again; stop: its growth stopped.
  void plant(Session& s, u16 command, u16 potNo, u8 potPlace, u8 cancel) {
    RoomItem* pot = piece(s, potNo, potPlace);
    if (!pot) return operation(s, potNo, command == GP_CLI_COMMAND_MYROOM_PLANT_CHECK ? 2 : command == GP_CLI_COMMAND_MYROOM_PLANT_CROP ? 3 : 4, potPlace);
    if (command == GP_CLI_COMMAND_MYROOM_PLANT_CROP) {
      (void)cancel;
      pot->attr[0] = 0;
      pot->attr[1] = static_cast<u8>(pot->attr[1] & ~kStopFlg);
    } else if (command == GP_CLI_COMMAND_MYROOM_PLANT_STOP) {
      pot->attr[1] = static_cast<u8>(pot->attr[1] | kStopFlg);
    }
    attr(s, potPlace, *pot);
    operation(s, potNo, 0, potPlace);
  }
};

}  // namespace

void attachRoomServices(ZoneCore& core) { core.add(std::make_unique<RoomServices>(core)); }

}  // namespace peers::zonepeer
