// The zone peer's items: what the session told the client it carries in its inventory (the
// ITEM_LIST and ITEM_ATTR records of category 0 it queued), for the delivery box and the
// auction house, which take the item at a named place.
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

struct Carried : SessionState {
  std::map<u8, u16> items;  // item number by inventory place
};

class Items : public ZoneModuleBase {
 public:
  explicit Items(ZoneCore& c) : ZoneModuleBase(c) {
    c.onQueued(GP_SERV_COMMAND_ITEM_LIST, [](Session& s, std::vector<u8>& r) {
      if (r.size() >= 16 && r[10] == 0) s.state<Carried>().items[r[11]] = le::load16(&r[8]);
    });
    c.onQueued(GP_SERV_COMMAND_ITEM_ATTR, [](Session& s, std::vector<u8>& r) {
      if (r.size() >= 16 && r[14] == 0) s.state<Carried>().items[r[15]] = le::load16(&r[12]);
    });
  }
};

}  // namespace

void attachItems(ZoneCore& core) { core.add(std::make_unique<Items>(core)); }

u16 carriedItem(Session& s, int work) {
  const std::map<u8, u16>& items = s.state<Carried>().items;
  const auto it = items.find(static_cast<u8>(work));
  return work >= 0 && it != items.end() ? it->second : 0;
}

}  // namespace peers::zonepeer
