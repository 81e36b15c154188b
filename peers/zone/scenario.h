// The zone peer's scenario: what the loopback zone server tells a client and when. A text of
// ours, one directive a line (docs/zone-peer.md): `set` lines fill the log-in record, triggers
// (`at MS`, `every MS`, `on COMMAND`) send the server's records, change the message of the day
// or set faults. Parsed whole before the peer starts; a fault names its line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peers {

// Bounds of a scenario (docs/zone-peer.md, "Bounds").
inline constexpr std::size_t kZoneScenarioMaxBytes = 1u << 20;
inline constexpr std::size_t kZoneScenarioMaxLine = 4096;
inline constexpr std::size_t kZoneScenarioMaxTriggers = 1024;
inline constexpr std::size_t kZoneScenarioMaxFaults = 64;
inline constexpr std::uint32_t kZoneScenarioMaxMs = 86400000;  // a day
inline constexpr std::uint32_t kZoneScenarioMinEvery = 16;      // about one field
inline constexpr std::size_t kZoneMotdMax = 1024;               // what the client assembles
inline constexpr std::size_t kZoneShopMax = 256;                // shop entries (indices 0-255)
inline constexpr std::size_t kZoneGuildMax = 255;               // entries of a guild list
inline constexpr std::size_t kZoneBazaarMax = 64;               // bazaars
inline constexpr std::size_t kZoneBazaarItemMax = 1024;         // entries of all bazaars
inline constexpr std::size_t kZoneMapMemberMax = 64;            // map group members
inline constexpr std::size_t kZoneTrackableMax = 1792;          // trackable characters

// What a fault does to the datagrams the peer sends.
struct ZoneFault {
  enum Kind : std::uint8_t {
    drop,             // value: per cent of datagrams not sent
    duplicate,        // each datagram sent twice
    reorder,          // value N: a datagram held back and sent after the next N
    corruptHead,      // the head's counter set back to a number the client has taken
    corruptBody,      // a bit of the coded body flipped (the digest no longer checks)
    corruptDigest,    // a bit of the digest flipped
    corruptBitcount,  // a bit count past the content, the digest made to check
    truncate,         // value N: the datagram cut to its first N bytes
    silence,          // value MS: nothing sent for MS milliseconds
    foreignSender,    // a copy of each datagram first sent from another port
    stale,            // the datagram sent before it is sent again first
    oversizeSize2,    // a last sub-packet whose Size2 runs past the datagram
    oversizeZeroSize2,  // a sub-packet of Size2 0, a record behind it
    oversizeActIndex,   // an actor index of 1792 (the log-in record, else a character)
    oversizeCount,      // a fragment whose size is more than its sub-packet carries
    oversizeString,     // a message whose text has no end inside its sub-packet
    off,                // ends the faults of `offKind`, or all of them
  };
  Kind kind = drop;
  std::uint32_t value = 0;
  std::uint32_t times = 0;  // datagrams it lasts (0: for good; the oversize kinds: once)
  bool offAll = true;
  Kind offKind = drop;
  int line = 0;
};

// The fault's name as a scenario writes it ("drop", "corrupt body", "oversize size2", ...).
std::string zoneFaultName(ZoneFault::Kind kind);
// True for the kinds that change one datagram and are then used up.
bool zoneFaultOnce(ZoneFault::Kind kind);

// What a trigger does.
struct ZoneAction {
  enum Kind : std::uint8_t {
    charPc, charNpc, move, remove, talknum, systemmes, message, weather, music, event, wpos,
    packetcontrol, logout, motd, raw, fault, serverstatus, res, mission, scenarioitem,
    plain,   // any other record a directive writes whole (tell, emote, schedule, pbx, ...)
    battle,  // GP_SERV_BATTLE2 with its packed result
    blacklist,  // GP_SERV_BLACK_LIST: the peer holds the list it tells
    grouptbl,   // GP_SERV_GROUP_TBL: its first entry the own character unless given
    postarrive, // a delivery arriving in the character's box the peer keeps; nothing sent
    chatEcho,   // the chat request that fired it said back by `speaker` (GP_SERV_CHAT_STD)
    tellBack,   // the tell request that fired it answered by its addressee with a tell
    gmnotice,   // a GM notice sent as GP_SERV_SET_GMMSG fragments
    shopGoods,  // the shop's entries (the `shop` lines) as SHOP_REQ from entry 0 answers them
  };
  Kind kind = raw;
  // The record as it goes out (header with ID and Size2, SendCnt 0): every kind but move,
  // remove, logout, motd and fault. For move, the position header's bytes to lay over the
  // character's last record (`patch` under `mask`, offsets from the record's byte 4).
  std::vector<std::uint8_t> record;
  std::array<std::uint8_t, 44> patch{};
  std::array<std::uint8_t, 44> mask{};
  std::uint16_t actIndex = 0;  // move, remove: the character
  bool timeNow = false;        // char-npc: `Time` is the session's game clock as it goes out
  bool ownUnique = false;      // serverstatus, grouptbl: `UniqueNo` (`UniqueNo0`) is the session's own as it goes out
  bool ownIndex = false;       // grouptbl: `ActIndex0` is the log-in record's as it goes out
  int ownCasterAt = -1;        // emote: where the session's own unique number goes without `CasUniqueNo`
  std::uint32_t logoutState = 0;
  bool logoutAddress = false;  // logout: HOST:PORT given
  std::array<std::uint8_t, 4> logoutIp{};
  std::uint16_t logoutPort = 0;
  std::string motdText;
  // gmnotice: the notice's number and text, the fragments it is cut into, fragments left out
  // (`skip`, 1-based) and sent twice (`repeat`).
  std::uint32_t noticeId = 0;
  std::string noticeText;
  unsigned noticeFragments = 1;
  unsigned noticeSkip = 0, noticeRepeat = 0;
  std::string speaker;  // chat-echo: the name the echo comes from
  ZoneFault faultSpec;
};

// `home ...`: the session of a log-in that follows a `logout myroom` (the player going home).
inline constexpr int kZoneHomeSession = -1;

struct ZoneTrigger {
  enum Kind : std::uint8_t { at, every, on };
  Kind kind = at;
  std::uint32_t ms = 0;       // at, every: client network-clock ms since the session's log-in
  std::uint32_t command = 0;  // on: a client command (0-267)
  int actionKind = -1;        // on ACTION: only requests of this action kind (-1 every one)
  std::int64_t actionTarget = -1;  // on ACTION: only requests at this unique number (-1 any)
  std::uint32_t fromMs = 0;   // on: only requests passed on this many ms or more after the log-in
  int session = 0;            // 0: every session; N: only the N-th log-in the peer answers;
                              // kZoneHomeSession: only a log-in into the player's room
  int line = 0;
  ZoneAction action;
};

// What the peer answers a client's inspection of a character (`equipment`): its items with
// their equipment slots and its option record (GP_SERV_EQUIP_INSPECT of OptionFlag 1, the
// target's unique number and index written as each answer goes out).
struct ZoneEquipment {
  std::uint32_t uniqueNo = 0;
  std::vector<std::uint16_t> items;  // item numbers, each non-zero
  std::vector<std::uint8_t> kinds;   // the equipment slot of each item
  std::vector<std::uint8_t> option;
};
inline constexpr std::size_t kZoneEquipmentItems = 16;

struct ZoneScenario {
  std::uint32_t seed = 1;
  std::array<std::uint8_t, 16> key{};  // the configured zone key: client mode 1's 16 zero bytes
  // GP_SERV_LOGIN as the `set` lines leave it (260 bytes, header included, certificate 0), and
  // a bit mask of what they wrote; the peer fills what they left of UniqueNo, name and the
  // clocks from the log-in request.
  std::vector<std::uint8_t> login;
  std::vector<std::uint8_t> loginSet;
  // `session N set FIELD VALUE`: log-in record fields of the N-th log-in only (a zone change
  // into the player's room), applied over `login` in their order; `home set FIELD VALUE`
  // (session kZoneHomeSession) those of a log-in into the room.
  struct SessionLoginField {
    int session;
    std::string name, value;
  };
  std::vector<SessionLoginField> sessionLogin;
  // The log-in record of the `session`-th log-in: `login` with its session's fields, and the
  // `home set` fields over them when the log-in is into the player's room.
  std::vector<std::uint8_t> loginOf(int session, bool home = false) const;
  std::array<std::uint8_t, 32> enterZone{};  // GP_SERV_ENTERZONE's bits
  bool enterZoneSet = false;                 // without it: the log-in's ZoneNo alone
  std::vector<ZoneFault> faults;             // in force from the start
  std::optional<std::string> motd;           // from the start
  // `gmparam WAITING STATUS [RESCUETIME]`: each GM parameter request answered with these.
  bool gmParam = false;
  std::uint16_t gmWaiting = 0, gmStatus = 0, gmRescueTime = 0;
  std::vector<ZoneTrigger> triggers;
  // The own character's status the peer's SERVERSTATUS answers to the client's fishing requests
  // carry, by the request's mode (2 the bite check, 3 the stop, 4 the end): a fish on the line
  // (G_NOR_FISHING1), the first ending (G_NOR_FISHING2), standing.
  std::array<std::uint8_t, 3> fishing{38, 39, 0};
  // The 64-byte preference record the peer holds for every character until the client saves
  // its own (`preferences`; zeros without it).
  std::array<std::uint8_t, 64> preferences{};
  // The characters a client may inspect, by unique number (one entry each).
  std::vector<ZoneEquipment> equipment;

  // The shop and the guild shop the peer keeps (`shop` and `guild` lines): the shop's entries by
  // their index, in the scenario's order; the guild shop's buy list (0: what it sells) and sell
  // list (1: what it buys), whose stocks the client's trades change.
  struct ShopEntry {
    std::uint8_t index = 0;
    std::uint16_t itemNo = 0;
    std::uint32_t price = 0;
  };
  struct GuildEntry {
    std::uint16_t itemNo = 0;
    std::uint8_t count = 0, max = 0;
    std::int32_t price = 0;
  };
  std::vector<ShopEntry> shop;
  std::array<std::vector<GuildEntry>, 2> guild;

  // The bazaars the peer keeps (`bazaar` and `bazaaritem` lines, `bazaartax` their rate): each
  // owner's entries by inventory place, whose stocks the client's purchases take down; the group
  // members whose positions the map group request gets (`mapmember`); the characters the
  // tracking list names and the tracking requests follow (`trackable`).
  struct Bazaar {
    std::uint32_t uniqueNo = 0;
    std::uint16_t actIndex = 0;
    std::string name;
  };
  struct BazaarItem {
    std::uint32_t uniqueNo = 0;  // the owner's
    std::uint8_t index = 0;      // the place (0-255, so the client's bound can be shown)
    std::uint16_t itemNo = 0;
    std::uint32_t count = 0, price = 0;
  };
  struct MapMember {
    std::uint32_t uniqueNo = 0;
    std::int16_t zone = 0;
    float x = 0, y = 0, z = 0;
  };
  struct Trackable {
    std::uint16_t actIndex = 0;  // any 16-bit value, so the client's bound can be shown
    std::uint8_t level = 0, type = 0;
    float x = 0, y = 0, z = 0;
    std::string name;
  };
  std::vector<Bazaar> bazaars;
  std::vector<BazaarItem> bazaarItems;
  std::uint16_t bazaarTax = 0;
  std::vector<MapMember> mapMembers;
  std::vector<Trackable> trackables;

  // The auction house (`aucmarket`, `aucfee` lines): the market its listings go to, and the fee
  // it names for listing an item singly or as a stack (an item without a line: the fee the
  // client's request names).
  struct AuctionFee {
    std::uint16_t itemNo = 0;
    bool single = true;
    std::uint32_t fee = 0;
  };
  std::uint32_t auctionMarket = 1;
  std::vector<AuctionFee> auctionFees;

  // The region-control standings REQCONQUEST answers (`conquest` lines): the 152-byte record
  // as sent after the packet header; without a line, the world's rank 1 and every region's
  // `rankPOINT` 1.
  std::array<std::uint8_t, 152> conquest{};
  bool conquestSet = false;

  // The log-in record's defaults, nothing set.
  ZoneScenario();
  // Whether any bit of the log-in record's bytes [offset, offset + size) was set.
  bool loginFieldSet(std::size_t offset, std::size_t size) const;
};

// Reads a scenario; nothing and `error` ("scenario line N: ...") when it does not read.
std::optional<ZoneScenario> parseZoneScenario(const std::string& text, std::string* error);

// A client command by its name without the prefix ("GAMEOK", "ITEM_LIST") or its number.
std::optional<std::uint32_t> zoneClientCommand(const std::string& name);
// The client command's name ("LOGIN"), or its number for one without a name.
std::string zoneClientCommandName(std::uint32_t command);
// The server command's name ("CHAR_NPC"), or its number for one without a name.
std::string zoneServerCommandName(std::uint32_t command);

}  // namespace peers
