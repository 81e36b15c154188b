// Search, friend-list and black-list commands: "/search" fills the search window's query and
// opens it, or sends the words as a plain text query; "//sea" offers the search service's raw
// queries and zone information; "/friendlist" opens the friend window; "/blacklist" opens the
// black-list window or adds or removes a player looked up by name (docs/commands.md, "Search
// and lists").
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_player.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "console/bytes/bytes.h"
#include "main/text/msg_zur.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/ui/menu_mng.h"
#include "main/windows/social/black_list.h"
#include "main/windows/social/friend.h"
#include "main/windows/social/search.h"

using namespace cmdcommon;

// Queries get its address and may write to it after the command has returned, so it must not be a
// local.
u32 CachReplyCount = 0;
// Holds up to 15 characters and the end mark. Its address travels with the look-up as the user
// pointer and blackReply reads the name from it, so it must outlive the command; the next add or
// delete overwrites it.
char g_blackname[16] = {};
// 1 once editBlack has been called, 0 again when a look-up reports hits. It tells the end of the
// look-up whether an edit has already gone out.
char g_blacksend = 0;

namespace {

// One bit per zone, eight to a byte: 256 / 8 = 32.
constexpr int kZoneBits = 256;  // zone numbers the entered-zone table covers (32 bytes)
constexpr int kZonesPerLine = 8;
constexpr int kBlackAdded = 115, kBlackRemoved = 117, kBlackFull = 116, kBlackFailed = 114;
constexpr char kSearchWindow[] = "menu    scresult";

// False for a null window too, so callers test the pointer themselves before they use it.
bool isOpen(const CDuMenuPrimitive* w) { return w && w->m_pParentMCD; }

void open(const char* id) { g_DuMenuMng.CreateDrawMenu(id, 1, 0); }

// What follows word n (argvAlt), empty when nothing does.
const char* restFrom(int n) { return n < argc && argvAlt[n] ? argvAlt[n] : ""; }

// The first four bytes of the active link item, read little-endian, are the group id; 0 stands for
// no active group.
u32 equippedGroupId() {
  const std::uint8_t* item = nullptr;
  return gcGroupComlinkActiveGet(&item, nullptr) && item ? le::load32(item) : 0;
}

int currentZone() { return pGlobalNowZone ? static_cast<int>(pGlobalNowZone->ZoneNo) : 0; }

// The count is cleared before the query goes out, so a total left by an earlier query is not taken
// for this one's.
void textQuery(const char* text, int replyType, GcCacheCallback cb) {
  CachReplyCount = 0;
  gcCacheSubmitQueryByString(text, 0, replyType, cb, &CachReplyCount);
}

// Puts a given text in place of a missing one, so that a null never reaches a "%s".
const char* strOr(int page, int n, const char* absent) {
  const char* t = VmStrGet(page, n);
  return t ? t : absent;
}

// "!!": the zone numbers whose bit is set in the entered-zone table, eight to a line.
void listEnteredZones() {
  const u8* tbl = gcZoneEnterGet();
  if (!tbl) {
    post(VmStrGet(9, 103), kKindOutput);
    return;
  }
  char line[256] = {};
  int inLine = 0, lines = 0;
  // Ends the line, posts it and starts an empty one. The bound on strncat leaves one byte for the
  // end mark, which strncat adds beyond its count.
  const auto flush = [&] {
    std::strncat(line, "\n", sizeof line - std::strlen(line) - 1);
    post(line, kKindOutput);
    line[0] = 0;
    inLine = 0;
    ++lines;
  };
  for (int zone = 0; zone < kZoneBits; ++zone) {
    // Zone 37 is byte 37 >> 3 = 4, bit 37 & 7 = 5, mask 0x20.
    if (!(tbl[zone >> 3] & (1u << (zone & 7)))) continue;
    // From the second line on, a line starts with text 102 of page 9; the first holds only
    // numbers.
    if (inLine == 0 && lines > 0) std::snprintf(line, sizeof line, "%s", strOr(9, 102, ""));
    char n[16];
    std::snprintf(n, sizeof n, " %d", zone);
    std::strncat(line, n, sizeof line - std::strlen(line) - 1);
    if (++inLine == kZonesPerLine) flush();
  }
  // Posts a line that is not full. With exactly 8 or 16 zones the loop has already posted
  // everything, and with none nothing appears.
  if (inLine) flush();
}

// "!N": the zone's names, its area type and whether it was entered.
void showZone(int zone) {
  const u8* tbl = gcZoneEnterGet();
  // The name pages count from zone 100: zone 130 is entry 30.
  const char* full = VmStrGet(21, zone - 100);
  postf(kKindOutput, "AREA:%d, %s\n", zone, full ? full : strOr(9, 104, ""));
  // A zone without a full name gets only the line above, with the substitute text.
  if (!full) return;
  postf(kKindOutput, "  NAME: %s (%s)\n", strOr(5, zone - 100, "<NULL>"), strOr(4, zone - 100, "<NULL>"));
  const int t = TzWCaGetAreaType(zone);
  char line[512] = {};
  // Bits 0 and 1 of the area type each choose between two texts: type 2 gives 107 and 108, type 3
  // gives 106 and 108.
  VmStrSnprintfStr(line, sizeof line, 9, 105, 2, strOr(9, (t & 1) ? 106 : 107, ""), strOr(9, (t & 2) ? 108 : 109, ""));
  post(line, kKindOutput);
  const bool inRange = zone >= 0 && zone < kZoneBits;
  // Text 113 without a table, 111 when the bit is set, 112 otherwise. The range test comes before
  // the table access, so a number outside 0 to 255 reads nothing and counts as not entered.
  const int entered = !tbl ? 113 : (inRange && (tbl[zone >> 3] & (1u << (zone & 7)))) ? 111 : 112;
  line[0] = 0;
  VmStrSnprintfStr(line, sizeof line, 9, 110, 1, strOr(9, entered, ""));
  post(line, kKindOutput);
}

void debugQuery() {
  const char* w = word(1);
  if (!w) {
    textQuery(restFrom(1), GCCACHE_REPLYSTRING, CacheReplyCallback);
    return;
  }
  // The first character of word 1 picks the query and the rest of that word is its first argument.
  // Whatever matches no case goes out below as plain text.
  switch (w[0]) {
    case '@': {
      // "@3 12 50" asks for market 3, category 12 and 50 replies. The init call must come first,
      // since missing words leave the values it set.
      TzWCaAuctionQInfo q;
      TzWCaInitItemQuery(&q);
      TzWCaSetAuctionMarket(&q, static_cast<u8>(std::atoi(w + 1)));
      if (word(2)) TzWCaSetAuctionCategory(&q, static_cast<u16>(std::atoi(word(2))));
      if (word(3)) TzWCaSetAuctionReplyCount(&q, static_cast<u16>(std::atoi(word(3))));
      gcCacheSubmitQueryByAuctionItem(&q, 0, GCCACHE_REPLYSTRING, CacheReplyCallback, &CachReplyCount);
      return;
    }
    case '%':
      // The arguments change places: "%1 4096" passes 4096 first and 1 second. Without word 2 the
      // line is sent as a text query.
      if (argc >= 3) {
        gcCacheSubmitQueryForAuctionHist(std::atoi(word(2)), std::atoi(w + 1), GCCACHE_REPLYSTRUCT,
                                         CacheReplyItemHistCallback, &CachReplyCount);
        return;
      }
      break;
    case '&': {
      u32 id = static_cast<u32>(std::atoi(w + 1));
      // A bare "&" means the own character, by the low 16 bits of its number, or 0 without one.
      // The test is on the text, so "&0" really asks for 0.
      if (!w[1]) id = gcZoneCharID() ? (gcZoneCharID()->UniqueNo & 0xFFFF) : 0;
      gcCacheSubmitQueryForUserMsg(id, 0, GCCACHE_REPLYSTRING, CacheReplyCallback, &CachReplyCount);
      return;
    }
    case '[': gcUserMessageSet(w + 1); return;
    case ']': {
      char comment[256] = {};
      if (gcUserMessageGet(comment) && comment[0]) postf(kKindOutput, "%.*s\n", 200, comment);
      return;
    }
    case '!':
      // The second "!" has to be tested before the number is read; a lone "!" reads as zone 0.
      if (w[1] == '!')
        listEnteredZones();
      else
        showZone(std::atoi(w + 1));
      return;
    case '#': textQuery("=name", GCCACHE_REPLYSTRUCT, CacheVersionCheckCallback); return;
    default: break;
  }
  textQuery(restFrom(1), GCCACHE_REPLYSTRING, CacheReplyCallback);
}

// The edit of the black list once the look-up has given the entry.
void editBlack(const char* name, u32 id, char mode, int message) {
  // Starts zeroed, so a name shorter than the field is followed by zeros; strnlen keeps the copy
  // inside the field.
  SAVE_BLACK entry{};
  entry.ID = id;
  std::memcpy(entry.Name, name, strnlen(name, sizeof entry.Name));  // the first 15 bytes
  g_blacksend = 1;
  // The message number itself is packed into the user pointer, with no memory behind it, and
  // RoCmdBlackResult casts it back.
  if (gcEditBlack(&entry, mode, RoCmdBlackResult, reinterpret_cast<void*>(static_cast<std::intptr_t>(message))))
    msg(message);
}

void blackReply(void* user, GcCacheCallbackDesc* desc, char mode, int message) {
  const char* name = static_cast<const char*>(user);
  if (!desc) {
    if (!g_blacksend) msg(message);
    return;
  }
  if (desc->type == GCCACHE_REPLYCOUNT) {
    // In a count reply the data pointer is the count, not an address, and must not be followed. A
    // count above 0 means records follow, so the edit waits for the matching one.
    if (reinterpret_cast<std::uintptr_t>(desc->data) != 0) {
      g_blacksend = 0;
      return;
    }
    editBlack(name, 0, mode, message);  // nobody of that name: the entry by name alone
  } else if (desc->type == GCCACHE_REPLYSTRUCT && desc->data) {
    const auto* info = static_cast<const TzWCaReplyInfo*>(desc->data);
    char found[16];
    // Cut to 15 characters and ended, so that strcmp can be used. Only the exact name passes; a
    // longer name with the same beginning is skipped.
    std::snprintf(found, sizeof found, "%.15s", info->name);
    if (std::strcmp(found, name) != 0) return;
    // Scrubbed after the comparison, because the scrub may change the text and the match has to be
    // made on the name as received.
    gcChatScrub(found);
    editBlack(found, info->globalID, mode, message);
  }
}

}  // namespace

int cmdf_COM_SEARCH_common(char*, char* line, int cmdnum) {
  // The window is used only while it exists and is closed. With it already open, "/search" goes on
  // to the text query below.
  if (g_pRoWndSearchMain && cmdnum == COM_SEARCH && !isOpen(g_pRoWndSearchMain)) {
    const u32 group = equippedGroupId();
    g_pRoWndSearchMain->InitInfo(0);
    short region[16];
    const short* zones = RoWndSearchMain::GetZoneListInRegion(static_cast<short>(currentZone()), region, 16);
    s16 regZone[9];
    int n = 0;
    // Copies up to a negative entry, at most 8 zones, which leaves the ninth place for the closing
    // -1.
    for (; zones && n < 8 && n < 16 && zones[n] >= 0; ++n) regZone[n] = zones[n];
    regZone[n] = -1;
    gcCacheParseSearchString2(&g_pRoWndSearchMain->m_info, restFrom(1), static_cast<s16>(currentZone()),
                              zones ? regZone : nullptr, group);
    g_pRoWndSearchMain->OpenSearch(1, &g_pRoWndSearchMain->m_info, 1, 0);
    return cmdnum;
  }
  post(line, kKindOutput);
  if (cmdnum == COM_SEARCH)
    textQuery(restFrom(1), GCCACHE_REPLYSTRING, CacheReplyCallback);
  else
    debugQuery();
  return cmdnum;
}

void RoCmdBlackAdd(void* user, GcCacheCallbackDesc* desc) { blackReply(user, desc, 0, kBlackAdded); }
void RoCmdBlackSub(void* user, GcCacheCallbackDesc* desc) { blackReply(user, desc, 1, kBlackRemoved); }

// Result 2 shows the text chosen when the edit was sent, 1 the full-list text, and any other value
// the general failure.
void RoCmdBlackResult(void* user, char result) {
  if (result == 2)
    msg(static_cast<int>(reinterpret_cast<std::intptr_t>(user)));
  else
    msg(result == 1 ? kBlackFull : kBlackFailed);
}

int cmdf_COM_BLACK_LIST(char*, char*, int cmdnum) {
  // "add" or "delete" without a name also lands here and opens the window.
  if (argc < 3) {
    if (g_pRoWndBlackMain && !isOpen(g_pRoWndBlackMain)) g_pRoWndBlackMain->OpenBlack();
    return cmdnum;
  }
  const bool add = std::strcmp(word(1), "add") == 0;
  if (!add && std::strcmp(word(1), "delete") != 0) return cmdnum;
  std::snprintf(g_blackname, sizeof g_blackname, "%s", word(2));
  // The case is settled before the look-up because blackReply compares names exactly.
  RoNameCase(g_blackname);
  nameQuery(g_blackname, add ? RoCmdBlackAdd : RoCmdBlackSub, g_blackname);
  return cmdnum;
}

int cmdf_COM_FRIEND(char*, char*, int cmdnum) {
  if (g_pRoWndFriendMain && !isOpen(g_pRoWndFriendMain)) g_pRoWndFriendMain->OpenFriend(0);
  return cmdnum;
}
