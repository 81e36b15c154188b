// The zone peer's loot pool: the pool's entries as the session's TROPHY_LIST records tell
// them, and the player's entry into an entry's draw (the only entrant: its roll decides) or
// its pass (docs/zone-peer.md).
#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

struct PoolEntry {
  u16 itemNo = 0;  // 0: nothing in this entry
  u32 num = 0;
};
struct Pool : SessionState {
  std::array<PoolEntry, 10> entries{};
};

class LootPool : public ZoneModuleBase {
 public:
  explicit LootPool(ZoneCore& c) : ZoneModuleBase(c) {
    for (u16 id : {GP_CLI_COMMAND_TROPHY_ENTRY, GP_CLI_COMMAND_TROPHY_ABSENCE})
      c.onRequest(id, 6, [this](Request& r) {
        const bool entry = r.id == GP_CLI_COMMAND_TROPHY_ENTRY;
        r.line(" TrophyItemIndex=" + std::to_string(r.p[4]) +
               (entry ? " PropertyItemIndex=" + std::to_string(r.p[5]) : std::string()));
        answerTrophy(r.s, r.p, entry, [&](const std::string& w) { note(r.s, w); });
      });
    c.onHeld(GP_SERV_COMMAND_TROPHY_LIST, [](Session& s, std::vector<u8>& r) {
      std::array<PoolEntry, 10>& pool = s.state<Pool>().entries;
      if (r[20] < pool.size()) pool[r[20]] = {le::load16(&r[16]), le::load32(&r[4])};
    });
  }

 private:
  // The player enters the draw for a pool entry or passes. An entry: the player is the only
  // entrant, so its roll (1-999, from the seed) decides, and the item goes to the slot it named
  // (ITEM_LIST). A pass: nobody else wants it, the item goes to nobody (JudgeFlg 2, no winner).
  // Either way the entry is gone; one with no item gets nothing.
  template <class Line>
  void answerTrophy(Session& s, const u8* p, bool entry, const Line& note) {
    const u8 index = p[4];
    std::array<PoolEntry, 10>& pool = s.state<Pool>().entries;
    if (index >= pool.size() || pool[index].itemNo == 0) {
      note("   no item in pool entry " + std::to_string(index) + ": not answered");
      return;
    }
    const PoolEntry e = pool[index];
    pool[index] = {};
    const u32 own = s.stats.uniqueNo;
    const u16 act = le::load16(&scenario.login[kLoginActIndex]);
    const int roll = entry ? static_cast<int>(1 + core.rng() % 999) : 0;
    std::vector<u8> r = record(GP_SERV_COMMAND_TROPHY_SOLUTION, 40);
    le::store32(&r[4], entry ? own : 0);
    le::store32(&r[8], own);
    le::store16(&r[12], entry ? act : 0);
    le::store16(&r[14], static_cast<u16>(roll));
    le::store16(&r[16], static_cast<u16>((act & 0x7FFFu) | (entry ? 0x8000u : 0u)));
    le::store16(&r[18], static_cast<u16>(roll));
    r[20] = index;
    r[21] = entry ? 1 : 2;
    const std::string name = recordName(r) + " EntryPoint=" + std::to_string(roll);
    queue(s, std::move(r), name);
    if (!entry) return;
    std::vector<u8> item = record(GP_SERV_COMMAND_ITEM_LIST, 16);
    le::store32(&item[4], e.num);
    le::store16(&item[8], e.itemNo);
    item[10] = 0;     // the carried inventory
    item[11] = p[5];  // the slot the player named
    const std::string itemName = recordName(item);
    queue(s, std::move(item), itemName);
  }
};

}  // namespace

void attachLootPool(ZoneCore& core) { core.add(std::make_unique<LootPool>(core)); }

}  // namespace peers::zonepeer
