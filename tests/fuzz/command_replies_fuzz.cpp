// The replies the player commands take from the servers, of any bytes: the chat group's message
// board record (176 bytes, each of the three read modes) to CLMOTD_CallBack, and the search
// service's replies to the friend-request and black-list look-ups (a record of 48 bytes, a
// count, a text) and the text printer, ended by the end of the replies. Nothing may read past a
// record or a text, and every line the store gets must be a terminated text.
#include <cstdint>
#include <cstring>
#include <vector>

#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_player.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_group_records.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/msg_zur.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input in(data, size);
  const u8 mode = in.byte() % 3;
  std::vector<u8> board(176, 0);
  const auto b = in.bytes(176);
  std::memcpy(board.data(), b.data(), b.size());
  TzWCaReplyInfo info{};
  const auto r = in.bytes(sizeof info);
  std::memcpy(&info, r.data(), r.size());
  const u32 count = in.u32le();
  const auto rest = in.rest();
  std::vector<char> text(rest.begin(), rest.end());
  text.push_back(0);

  fuzz::runOnEe([&] {
    g_pMsgZurData = DuNewMsgZurData();
    gcZoneSendQueOpen(16);
    CLMOTD_CallBack(GP_SERV_CHIMELINK_MESSAGE::at(board.data()), reinterpret_cast<void*>(std::intptr_t{mode}));
    GcCacheCallbackDesc record{GCCACHE_REPLYSTRUCT, 0, &info};
    GcCacheCallbackDesc counted{GCCACHE_REPLYCOUNT, 0, reinterpret_cast<const void*>(std::uintptr_t{count})};
    GcCacheCallbackDesc line{GCCACHE_REPLYSTRING, 0, text.data()};
    std::memcpy(g_befriendname, info.name, 15);
    g_befriendname[15] = 0;
    std::memcpy(g_blackname, info.name, 15);
    g_blackname[15] = 0;
    RoCmdBefriend(g_befriendname, &record);
    RoCmdBefriend(g_befriendname, nullptr);
    for (GcCacheCallback cb : {RoCmdBlackAdd, RoCmdBlackSub}) {
      cb(g_blackname, &counted);
      cb(g_blackname, &record);
      cb(g_blackname, nullptr);
    }
    u32 replies = 0;
    CacheReplyCallback(&replies, &line);
    CacheReplyCallback(&replies, nullptr);
    gcZoneSendQueClose();
    CommandPlayerReset();
    g_pMsgZurData = nullptr;
  });
  return 0;
}
