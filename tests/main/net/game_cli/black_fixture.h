// The ignore list and the player's configuration as a test wants them, on the current zone
// record (one the log-in made, or a detached one from gcZoneSendQueOpen). The list is filled
// through the module's own handler with the server's list records, built here by offset.
#pragma once

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/main/net/game_cli/record_fixture.h"
#include "main/net/game_prot/game_prot.h"

namespace blackfix {

// A server list record (command 65, 248 bytes) in a buffer of 260: entries (id, name of up
// to 15 bytes) from offset 4, 20 bytes each; Stat at 244, Num at 245 (the entries' count
// unless given).
inline std::vector<u8> listRecord(const std::vector<std::pair<u32, std::string>>& entries, u8 stat,
                                  std::optional<int> num = std::nullopt) {
  std::vector<u8> b(GP_GAME::kSizeMax, 0);
  le::store16(b.data(), static_cast<u16>(GP_SERV_COMMAND_BLACK_LIST | (248 / 4) << 9));
  for (std::size_t i = 0; i < entries.size() && i < 12; ++i) {
    u8* e = b.data() + 4 + 20 * i;
    le::store32(e, entries[i].first);
    std::memcpy(e + 4, entries[i].second.data(), std::min<std::size_t>(entries[i].second.size(), 15));
  }
  b[244] = stat;
  b[245] = static_cast<u8>(num ? *num : static_cast<int>(entries.size()));
  return b;
}

// Hands a record to the list handler of the current zone record.
inline char feedList(std::vector<u8>& record) {
  return gcRecvBlackList(pGlobalNowZone, nullptr, GP_GAME::at(record.data()));
}

// Makes the ignore list hold exactly these names (ids 1, 2, ... in order; none for an empty
// list) as a complete list from the server: the module is set up afresh and the records go
// through its handler. False without a zone record.
inline bool setNames(const std::vector<std::string>& names) {
  if (!pGlobalNowZone || !gcInitBlack()) return false;
  std::size_t i = 0;
  do {
    std::vector<std::pair<u32, std::string>> part;
    const bool first = i == 0;
    for (; i < names.size() && part.size() < 12; ++i) part.emplace_back(static_cast<u32>(i + 1), names[i]);
    const bool last = i >= names.size();
    std::vector<u8> r = listRecord(part, static_cast<u8>((first ? 1 : 0) | (last ? 2 : 0)));
    feedList(r);
  } while (i < names.size());
  return gcCheckBlack("") != 2;
}
inline bool setNames(std::initializer_list<const char*> names) {
  return setNames(std::vector<std::string>(names.begin(), names.end()));
}
// An empty complete list: nobody is listed.
inline bool clearNames() { return setNames(std::vector<std::string>{}); }

// The configuration block of the current zone record, as gcConfGet gives it (to write
// through); null without a zone record.
inline SAVE_CONF* conf() {
  SAVE_CONF* c = nullptr;
  return gcConfGet(&c) ? c : nullptr;
}

}  // namespace blackfix
