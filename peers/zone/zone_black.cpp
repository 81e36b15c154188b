// The zone peer's ignore lists: a character's list as the BLACK_LIST records of its scenario
// tell it, the client's list requests answered with it and its edits kept (docs/zone-peer.md).
#include <algorithm>

#include "peers/zone/zone_modules.h"

namespace peers::zonepeer {

namespace {

constexpr std::size_t kBlackListMax = 100;  // entries a character's list holds

class BlackList : public ZoneModuleBase {
 public:
  explicit BlackList(ZoneCore& c) : ZoneModuleBase(c) {
    c.onRequest(GP_CLI_COMMAND_BLACK_LIST, 0, [this](Request& r) {
      r.line("");
      answerBlackList(r.s);
    });
    c.onRequest(GP_CLI_COMMAND_BLACK_EDIT, 28, [this](Request& r) {
      r.line(" ID=" + hex32(le::load32(r.p + 4)) + " Name=" + shown(text(r.p + 8, 15)) +
             " Mode=" + std::to_string(static_cast<std::int8_t>(r.p[24])));
      answerBlackEdit(r.s, r.p);
    });
    c.onAction(ZoneAction::blacklist, [this](Session& s, const ZoneAction& a, const std::string&) {
      heldBlackList(s, a.record);
      queue(s, a.record, recordName(a.record));
    });
  }

  std::vector<ZoneBlackEntry> held(u32 uniqueNo) {
    std::lock_guard lk(statsMu);
    const auto it = lists.find(uniqueNo);
    return it == lists.end() ? std::vector<ZoneBlackEntry>{} : it->second;
  }

 private:
  // A character's list as a BLACK_LIST record tells it: the first record starts it over, its
  // entries are added in order (100 at most, as the client keeps).
  void heldBlackList(const Session& s, const std::vector<u8>& r) {
    std::lock_guard lk(statsMu);
    std::vector<ZoneBlackEntry>& list = lists[s.stats.uniqueNo];
    if (r[244] & 1) list.clear();
    const std::size_t n = std::min<std::size_t>(r[245], zone::kBlackListEntries);
    for (std::size_t i = 0; i < n && list.size() < kBlackListMax; ++i)
      list.push_back({le::load32(&r[4 + 20 * i]), text(&r[8 + 20 * i], 15)});
  }

  // The list request: the list held, 12 entries a record, the first and last marked; an empty
  // list is one record with none.
  void answerBlackList(Session& s) {
    std::vector<ZoneBlackEntry> list;
    {
      std::lock_guard lk(statsMu);
      list = lists[s.stats.uniqueNo];
    }
    const std::size_t records = std::max<std::size_t>(1, (list.size() + zone::kBlackListEntries - 1) / zone::kBlackListEntries);
    for (std::size_t k = 0; k < records; ++k) {
      std::vector<u8> r = record(GP_SERV_COMMAND_BLACK_LIST, 248);
      const std::size_t from = k * zone::kBlackListEntries;
      const std::size_t n = std::min<std::size_t>(zone::kBlackListEntries, list.size() - std::min(from, list.size()));
      for (std::size_t i = 0; i < n; ++i) {
        le::store32(&r[4 + 20 * i], list[from + i].id);
        std::memcpy(&r[8 + 20 * i], list[from + i].name.data(), std::min<std::size_t>(15, list[from + i].name.size()));
      }
      r[244] = static_cast<u8>((k == 0 ? 1 : 0) | (k + 1 == records ? 2 : 0));
      r[245] = static_cast<u8>(n);
      queue(s, std::move(r), "BLACK_LIST " + std::to_string(k + 1) + "/" + std::to_string(records) + " Num=" + std::to_string(n));
    }
  }

  // An edit: the entry added (mode 0) or removed by name (1), answered with the entry and the
  // mode as asked; another mode, an addition to a full list or of a name listed already, and
  // the removal of a name not listed are refused (mode 2).
  void answerBlackEdit(Session& s, const u8* p) {
    const u32 id = le::load32(p + 4);
    const std::string name = text(p + 8, 15);
    const auto mode = static_cast<std::int8_t>(p[24]);
    std::int8_t answer = 2;
    {
      std::lock_guard lk(statsMu);
      std::vector<ZoneBlackEntry>& list = lists[s.stats.uniqueNo];
      const auto it = std::find_if(list.begin(), list.end(), [&](const ZoneBlackEntry& e) { return e.name == name; });
      if (mode == 0 && it == list.end() && list.size() < kBlackListMax && !name.empty()) {
        list.push_back({id, name});
        answer = 0;
      } else if (mode == 1 && it != list.end()) {
        list.erase(it);
        answer = 1;
      }
    }
    std::vector<u8> r = record(GP_SERV_COMMAND_BLACK_EDIT, 28);
    std::memcpy(&r[4], p + 4, 20);  // the entry as asked
    r[24] = static_cast<u8>(answer);
    queue(s, std::move(r), "BLACK_EDIT Mode=" + std::to_string(answer));
  }

  std::map<u32, std::vector<ZoneBlackEntry>> lists;  // by the character's unique number (statsMu)
};

}  // namespace

void attachBlackList(ZoneCore& core) { core.add(std::make_unique<BlackList>(core)); }

std::vector<ZoneBlackEntry> heldBlackList(ZoneCore& core, u32 uniqueNo) {
  return core.module<BlackList>().held(uniqueNo);
}

}  // namespace peers::zonepeer
