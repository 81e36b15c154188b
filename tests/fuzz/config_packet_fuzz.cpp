// The server's configuration packet (command 180) of any bytes, handed to the settings'
// handler NuChatFilterServerCallback on a detached zone record with the store and the chat
// filter's listener registered. The record lies in a buffer of exactly its claimed length (at
// least its 4-byte header, the input zero-padded): a record of fewer than 12 bytes changes
// nothing; a longer one sets the message filter word from offset 8 and the level from bits 3
// and 4 of byte 5, the player configuration block holds both, and the handler reads nothing
// past the record (main/windows/settings/nu_config_init.cpp).
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/text/config.h"
#include "main/windows/settings/nu_config_init.h"
#include "tests/fuzz/fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The record's length as its header claims it (4 x Size2, byte 1 bits 1 to 7).
  const std::size_t claimed = size > 1 ? 4u * (data[1] >> 1) : 0;
  std::vector<u8> record(claimed > 4 ? claimed : 4, 0);
  std::memcpy(record.data(), data, size < record.size() ? size : record.size());

  fuzz::runOnEe(
      [&] {
        g_pNuConfig = new NuConfig;
        RegisterConfigCallback(NU_CONFIG_CHATFILTERFLAGS, NuChatFilterConfigCallback, nullptr);
        RegisterConfigCallback(NU_CONFIG_SYSTEMFILTERLEVEL, NuChatFilterConfigCallback, nullptr);
        gcZoneSendQueOpen(4);
        const bool carries = claimed >= 12;
        const u32 filter = carries ? console::le::load32(record.data() + 8) : 0;
        const int level = carries ? (record[5] >> 3) & 3 : 0;
        if (NuChatFilterServerCallback(pGlobalNowZone, nullptr, GP_GAME::at(record.data())) != 1)
          fuzz::fail("the handler did not answer 1");
        if (static_cast<u32>(GetConfig(NU_CONFIG_CHATFILTERFLAGS)) != filter) fuzz::fail("filter word");
        if (GetConfig(NU_CONFIG_SYSTEMFILTERLEVEL) != level) fuzz::fail("level");
        SAVE_CONF* conf = nullptr;
        if (!gcConfGet(&conf) || !conf) fuzz::fail("no block");
        if (conf->MassageFilter() != filter || conf->SysMesFilterLevel() != level) fuzz::fail("the block differs");
        gcZoneSendQueClose();
        delete g_pNuConfig;
        g_pNuConfig = nullptr;
      },
      false);
  return 0;
}
