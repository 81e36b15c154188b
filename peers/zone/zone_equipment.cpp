// The zone peer's equipment: a change of equipment taken as asked, the inspection of a
// character the scenario gives the equipment of (`equipment`), and the inspect message and
// search comment noted (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr u8 kEquipSlots = 16;                // equipment slots 0 to 15
constexpr std::size_t kInspectListItems = 8;  // items of an inspection's list record

class Equipment : public ZoneModuleBase {
 public:
  explicit Equipment(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_EQUIP_SET, 6, [this](Request& r) {
      r.line(" PropertyItemIndex=" + std::to_string(r.p[4]) + " EquipKind=" + std::to_string(r.p[5]));
      answerEquipSet(r.s, r.p);
    });
    c.onRequest(GP_CLI_COMMAND_EQUIP_INSPECT, 12, [this](Request& r) {
      r.line(" unique=" + hex32(le::load32(r.p + 4)) + " act=" + std::to_string(le::load32(r.p + 8)));
      answerEquipInspect(r.s, r.p);
    });
    c.onRequest(GP_CLI_COMMAND_INSPECT_MESSAGE, 128, [](Request& r) {
      r.line(" sInspectMessage=" + shown(text(r.p + 4, 123)));
    });
    c.onRequest(GP_CLI_COMMAND_SET_USERMSG, 152, [](Request& r) {
      const u8* p = r.p;
      r.line(" type=" + std::to_string(le::load32(p + 148)) + " comment=" + shown(text(p + 4, 128)) +
             " platform=" + shown(text(p + 136, 3)) + " install=" + hex32(le::load32(p + 132)) + "/" +
             std::to_string(p[139]));
    });
  }

 private:
  // A change of equipment is taken as asked: the slot's record with the inventory slot; a slot
  // of 16 or more is none and is not answered.
  void answerEquipSet(Session& s, const u8* p) {
    const u8 index = p[4], kind = p[5];
    if (kind >= kEquipSlots) {
      note(s, "   no equipment slot " + std::to_string(kind) + ": not answered");
      return;
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_EQUIP_LIST, 8);
    r[4] = index;
    r[5] = kind;
    const std::string name = recordName(r);
    queue(s, std::move(r), name);
  }

  // An inspection of a character the scenario gives the equipment of: its items in list
  // records of eight (a record not full ends with item number 0; one empty record for a
  // character without items), then its option record, each with the unique number and index
  // asked for. Nothing for another character.
  void answerEquipInspect(Session& s, const u8* p) {
    const u32 unique = le::load32(p + 4);
    const u16 act = static_cast<u16>(le::load32(p + 8));
    const auto e = std::find_if(scenario.equipment.begin(), scenario.equipment.end(),
                                [&](const ZoneEquipment& q) { return q.uniqueNo == unique; });
    if (e == scenario.equipment.end()) {
      note(s, "   no equipment of " + hex32(unique) + ": not answered");
      return;
    }
    auto head = [&](std::vector<u8>& r) {
      le::store32(&r[4], unique);
      le::store16(&r[8], act);
    };
    const std::size_t records = std::max<std::size_t>(1, (e->items.size() + kInspectListItems - 1) / kInspectListItems);
    for (std::size_t k = 0; k < records; ++k) {
      std::vector<u8> r = record(GP_SERV_COMMAND_EQUIP_INSPECT, 36);
      head(r);
      le::store16(&r[10], 2);
      for (std::size_t i = 0; i < kInspectListItems && k * kInspectListItems + i < e->items.size(); ++i) {
        le::store16(&r[12 + 2 * i], e->items[k * kInspectListItems + i]);
        r[28 + i] = e->kinds[k * kInspectListItems + i];
      }
      queue(s, std::move(r), "EQUIP_INSPECT list " + std::to_string(k + 1) + "/" + std::to_string(records));
    }
    std::vector<u8> o = e->option;
    head(o);
    queue(s, std::move(o), "EQUIP_INSPECT option");
  }
};

}  // namespace

void attachEquipment(ZoneCore& core) { core.add(std::make_unique<Equipment>(core)); }

}  // namespace peers::zonepeer
