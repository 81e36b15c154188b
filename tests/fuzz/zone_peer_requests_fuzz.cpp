// The zone peer's reading of a client's requests (peers/zone/zone_peer.cpp): after the log-in,
// datagrams of sub-packets made from the input, every 100 ms of the client's clock. Input:
// items until it ends or 200 datagrams have gone, each a selector byte (the request's command:
// below 32, one the peer answers, chosen by the byte after it; any command for a value of 32
// and more), a length byte (the words after the header, 0-63) and that many words (zeros past
// the input); a datagram takes the items up to one whose selector has its top bit set. Whatever the requests say: every answer is a
// datagram of 1,400 bytes or less, and the transcript's line of an event's password request
// never shows its password.
#include <cstring>
#include <string>

#include "main/net/game_prot/game_prot.h"
#include "peers/zone/zone_peer.h"
#include "tests/fuzz/fuzz.h"
#include "tests/fuzz/zone_peer_client.h"

namespace {

using Bytes = fuzz::ZoneBytes;

constexpr unsigned kAnswered[] = {
    GP_CLI_COMMAND_LOGIN,     GP_CLI_COMMAND_LOGOUT,      GP_CLI_COMMAND_NETEND,    GP_CLI_COMMAND_GAMEOK,
    GP_CLI_COMMAND_CHARREQ,   GP_CLI_COMMAND_CHARREQ2,    GP_CLI_COMMAND_CLISTATUS, GP_CLI_COMMAND_POS,
    GP_CLI_COMMAND_ACTION,    GP_CLI_COMMAND_FISHING,     GP_CLI_COMMAND_SCENARIOITEM, GP_CLI_COMMAND_REQCONQUEST,
    GP_CLI_COMMAND_FRAGMENTS, GP_CLI_COMMAND_MAPRECT,     GP_CLI_COMMAND_EVENTEND,  GP_CLI_COMMAND_EVENTENDXZY,
    GP_CLI_COMMAND_PASSWARDS, GP_CLI_COMMAND_EFFECTEND, GP_CLI_COMMAND_BUFFCANCEL,
    GP_CLI_COMMAND_BLACK_EDIT, GP_CLI_COMMAND_BLACK_LIST,
    GP_CLI_COMMAND_ITEM_TRADE_REQ, GP_CLI_COMMAND_ITEM_TRADE_RES, GP_CLI_COMMAND_ITEM_TRADE_LIST,
    GP_CLI_COMMAND_TROPHY_ENTRY, GP_CLI_COMMAND_TROPHY_ABSENCE,
    GP_CLI_COMMAND_EQUIP_SET, GP_CLI_COMMAND_EQUIP_INSPECT, GP_CLI_COMMAND_INSPECT_MESSAGE, GP_CLI_COMMAND_SET_USERMSG,
    GP_CLI_COMMAND_SHOP_REQ, GP_CLI_COMMAND_SHOP_BUY, GP_CLI_COMMAND_SHOP_SELL_REQ, GP_CLI_COMMAND_SHOP_SELL_SET,
    GP_CLI_COMMAND_GUILD_BUY, GP_CLI_COMMAND_GUILD_BUYLIST, GP_CLI_COMMAND_GUILD_SELL, GP_CLI_COMMAND_GUILD_SELLLIST,
    GP_CLI_COMMAND_COMBINE_ASK, GP_CLI_COMMAND_PREFERENCE_READ, GP_CLI_COMMAND_PREFERENCE_SAVE,
    GP_CLI_COMMAND_GM, GP_CLI_COMMAND_GMCOMMAND, GP_CLI_COMMAND_PBX, GP_CLI_COMMAND_AUC,
    GP_CLI_COMMAND_BAZAAR_OPEN, GP_CLI_COMMAND_BAZAAR_CLOSE, GP_CLI_COMMAND_BAZAAR_ITEMSET, GP_CLI_COMMAND_BAZAAR_LIST,
    GP_CLI_COMMAND_BAZAAR_BUY, GP_CLI_COMMAND_BAZAAR_EXIT, GP_CLI_COMMAND_MAP_GROUP,
    GP_CLI_COMMAND_TRACKING_LIST, GP_CLI_COMMAND_TRACKING_START, GP_CLI_COMMAND_TRACKING_END};

// A zone with a character to ask for, a message of the day in fragments, an own status and
// scenario items to answer from.
constexpr const char* kScenario =
    "motd \"The message of the day, long enough for two fragments of two hundred bytes each: "
    "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
    "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789\"\n"
    "on GAMEOK char-npc ActIndex=16 UniqueNo=0x01000010 Grap=0 name=\"Guide\"\n"
    "on GAMEOK char-pc ActIndex=1025 UniqueNo=0x1001 SendFlg=0x01 name=\"Walker\"\n"
    "on GAMEOK serverstatus server_status=6\n"
    "on GAMEOK scenarioitem GetItemFlag=1,2,3\n";

constexpr char kPassword[] = "Secret01";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const peers::ZoneScenario scenario = [] {
    std::string error;
    auto s = peers::parseZoneScenario(kScenario, &error);
    if (!s) fuzz::fail("the target's scenario: %s", error.c_str());
    return *s;
  }();
  fuzz::Input in(data, size);
  peers::PeerHost host;  // not started: the target calls the peer itself
  peers::ZonePeer peer(host, scenario);
  bool gameOk = false;
  fuzz::playZoneClient(peer, scenario, 20000, [&](std::uint16_t cnt) {
    Bytes subs;
    if (!gameOk) {  // the characters and records to answer from come first
      gameOk = true;
      return fuzz::zoneSubPacket(GP_CLI_COMMAND_GAMEOK, Bytes(8, 0), cnt);
    }
    while (!in.empty() && subs.size() < 1000) {
      const std::uint8_t selector = in.byte();
      const unsigned pick = selector & 0x7F;
      const unsigned command = pick < 32 ? kAnswered[in.byte() % std::size(kAnswered)] : pick * 4 + (selector & 3);
      const std::size_t words = in.byte() % 64;
      Bytes body(4 * words, 0);
      const auto bytes = in.bytes(body.size());
      if (!bytes.empty()) std::memcpy(body.data(), bytes.data(), bytes.size());
      if (command == GP_CLI_COMMAND_PASSWARDS && body.size() >= 24) std::memcpy(&body[8], kPassword, sizeof kPassword - 1);
      const Bytes sub = fuzz::zoneSubPacket(command, std::move(body), cnt);
      subs.insert(subs.end(), sub.begin(), sub.end());
      if (selector & 0x80) break;
    }
    return subs;
  });
  // Only the password request's own line: other requests' texts (a game master's command) are
  // shown as designed, and the input may hold the password's letters anywhere.
  for (const std::string& line : host.transcript().lines())
    if (line.find("<- PASSWARDS") != std::string::npos && line.find(kPassword) != std::string::npos)
      fuzz::fail("the transcript shows a password: %s", line.c_str());
  return 0;
}
