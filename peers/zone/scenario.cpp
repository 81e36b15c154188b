// The scenario text: one directive a line, words, quoted texts and NAME=VALUE fields
// (docs/zone-peer.md).
#include "peers/zone/scenario.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/game_prot.h"
#include "peers/common/line_words.h"
#include "peers/zone/zone_records.h"

namespace peers {

namespace {

using zone::FieldDef;
using zone::parseNumber;
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;

// Turns the text of a scenario into a ZoneScenario. parseZoneScenario cuts the text into lines,
// splits each into words and hands them to parseLine, which either stores a setting or builds a
// trigger with its action. Records are made while parsing: default bytes first, then the line's
// fields through zone::setField, then zone::finishRecord. The helpers share one Line, whose
// position moves on as words are taken, and they give up by throwing Fail, which parseZoneScenario
// turns into an error with the line number. The first bad line ends the parse and nothing of the
// half-filled scenario is returned.
struct NamedCommand {
  const char* name;
  u32 command;
};

// Every command of both directions but NON and END, by the name after the prefix.
const NamedCommand kClientCommands[] = {
    {"LOGIN", GP_CLI_COMMAND_LOGIN},
    {"LOGOUT", GP_CLI_COMMAND_LOGOUT},
    {"GAMEOK", GP_CLI_COMMAND_GAMEOK},
    {"NETEND", GP_CLI_COMMAND_NETEND},
    {"SYSLOG", GP_CLI_COMMAND_SYSLOG},
    {"CLSTAT", GP_CLI_COMMAND_CLSTAT},
    {"HELO", CP_CLI_COMMAND_HELO},
    {"POS", GP_CLI_COMMAND_POS},
    {"CHARREQ", GP_CLI_COMMAND_CHARREQ},
    {"CHARREQ2", GP_CLI_COMMAND_CHARREQ2},
    {"ACTION", GP_CLI_COMMAND_ACTION},
    {"FRIENDPASS", GP_CLI_COMMAND_FRIENDPASS},
    {"GM", GP_CLI_COMMAND_GM},
    {"GMCOMMAND", GP_CLI_COMMAND_GMCOMMAND},
    {"ITEM_DUMP", GP_CLI_COMMAND_ITEM_DUMP},
    {"ITEM_MOVE", GP_CLI_COMMAND_ITEM_MOVE},
    {"ITEM_ATTR", GP_CLI_COMMAND_ITEM_ATTR},
    {"ITEM_TRADE_REQ", GP_CLI_COMMAND_ITEM_TRADE_REQ},
    {"ITEM_TRADE_RES", GP_CLI_COMMAND_ITEM_TRADE_RES},
    {"ITEM_TRADE_LIST", GP_CLI_COMMAND_ITEM_TRADE_LIST},
    {"ITEM_PRESENT", GP_CLI_COMMAND_ITEM_PRESENT},
    {"ITEM_TRANSFER", GP_CLI_COMMAND_ITEM_TRANSFER},
    {"ITEM_USE", GP_CLI_COMMAND_ITEM_USE},
    {"ITEM_MAKE", GP_CLI_COMMAND_ITEM_MAKE},
    {"ITEM_LIST", GP_CLI_COMAMND_ITEM_LIST},
    {"ITEM_STACK", GP_CLI_COMMAND_ITEM_STACK},
    {"BLACK_LIST", GP_CLI_COMMAND_BLACK_LIST},
    {"BLACK_EDIT", GP_CLI_COMMAND_BLACK_EDIT},
    {"TROPHY_ENTRY", GP_CLI_COMMAND_TROPHY_ENTRY},
    {"TROPHY_ABSENCE", GP_CLI_COMMAND_TROPHY_ABSENCE},
    {"QMSG_WRITE", GP_CLI_COMMAND_QMSG_WRITE},
    {"QMSG_READ", GP_CLI_COMMAND_QMSG_READ},
    {"QMSG_PEEK", GP_CLI_COMMAND_QMSG_PEEK},
    {"QMSG_MOTD", GP_CLI_COMMAND_QMSG_MOTD},
    {"QMSG_COUNT", GP_CLI_COMMAND_QMSG_COUNT},
    {"FRAGMENTS", GP_CLI_COMMAND_FRAGMENTS},
    {"PBX", GP_CLI_COMMAND_PBX},
    {"AUC", GP_CLI_COMMAND_AUC},
    {"EQUIP_SET", GP_CLI_COMMAND_EQUIP_SET},
    {"RECIPE", GP_CLI_COMMAND_RECIPE},
    {"EFFECTEND", GP_CLI_COMMAND_EFFECTEND},
    {"REQCONQUEST", GP_CLI_COMMAND_REQCONQUEST},
    {"EVENTEND", GP_CLI_COMMAND_EVENTEND},
    {"EVENTENDXZY", GP_CLI_COMMAND_EVENTENDXZY},
    {"MOTION", GP_CLI_COMMAND_MOTION},
    {"MAPRECT", GP_CLI_COMMAND_MAPRECT},
    {"DEBUG", GP_CLI_COMMAND_DEBUG},
    {"PASSWARDS", GP_CLI_COMMAND_PASSWARDS},
    {"CLISTATUS", GP_CLI_COMMAND_CLISTATUS},
    {"FISHING", GP_CLI_COMMAND_FISHING},
    {"DIG", GP_CLI_COMMAND_DIG},
    {"SCENARIOITEM", GP_CLI_COMMAND_SCENARIOITEM},
    {"GROUP_SOLICIT_REQ", GP_CLI_COMMAND_GROUP_SOLICIT_REQ},
    {"GROUP_LEAVE", GP_CLI_COMMAND_GROUP_LEAVE},
    {"GROUP_BREAKUP", GP_CLI_COMMAND_GROUP_BREAKUP},
    {"GROUP_STRIKE", GP_CLI_COMMAND_GROUP_STRIKE},
    {"GROUP_KICK", GP_CLI_COMMAND_GROUP_KICK},
    {"GROUP_CHANGE", GP_CLI_COMMAND_GROUP_CHANGE},
    {"GROUP_SOLICIT_RES", GP_CLI_COMMAND_GROUP_SOLICIT_RES},
    {"GROUP_TALK", GP_CLI_COMMAND_GROUP_TALK},
    {"GROUP_LIST_REQ", GP_CLI_COMMAND_GROUP_LIST_REQ},
    {"GROUP_CHANGE2", GP_CLI_COMMAND_GROUP_CHANGE2},
    {"GROUP_CHECKID", GP_CLI_COMMAND_GROUP_CHECKID},
    {"SHOP_REQ", GP_CLI_COMMAND_SHOP_REQ},
    {"SHOP_BUY", GP_CLI_COMMAND_SHOP_BUY},
    {"SHOP_SELL_REQ", GP_CLI_COMMAND_SHOP_SELL_REQ},
    {"SHOP_SELL_SET", GP_CLI_COMMAND_SHOP_SELL_SET},
    {"PREFERENCE_READ", GP_CLI_COMMAND_PREFERENCE_READ},
    {"PREFERENCE_SAVE", GP_CLI_COMMAND_PREFERENCE_SAVE},
    {"COMBINE_ASK", GP_CLI_COMMAND_COMBINE_ASK},
    {"COMBINE_ANS", GP_CLI_COMMAND_COMBINE_ANS},
    {"SWITCH_PROPOSAL", GP_CLI_COMMAND_SWITCH_PROPOSAL},
    {"SWITCH_VOTE", GP_CLI_COMMAND_SWITCH_VOTE},
    {"DICE", GP_CLI_COMMAND_DICE},
    {"GUILD_BUY", GP_CLI_COMMAND_GUILD_BUY},
    {"GUILD_BUYLIST", GP_CLI_COMMAND_GUILD_BUYLIST},
    {"GUILD_SELL", GP_CLI_COMMAND_GUILD_SELL},
    {"GUILD_SELLLIST", GP_CLI_COMMAND_GUILD_SELLLIST},
    {"CHAT_STD", GP_CLI_COMMAND_CHAT_STD},
    {"CHAT_NAME", GP_CLI_COMMAND_CHAT_NAME},
    {"GROUP_COMLINK_MAKE", GP_CLI_COMMAND_GROUP_COMLINK_MAKE},
    {"GROUP_COMLINK_ACTIVE", GP_CLI_COMMAND_GROUP_COMLINK_ACTIVE},
    {"MYROOM_ENTER", GP_CLI_COMMAND_MYROOM_ENTER},
    {"MYROOM_EXIT", GP_CLI_COMMAND_MYROOM_EXIT},
    {"MYROOM_IS", GP_CLI_COMMAND_MYROOM_IS},
    {"MYROOM_EXIST", GP_CLI_COMMAND_MYROOM_EXIST},
    {"MYROOM_PLANT", GP_CLI_COMMAND_MYROOM_PLANT},
    {"MYROOM_RAISE", GP_CLI_COMMAND_MYROOM_RAISE},
    {"MYROOM_HARVEST", GP_CLI_COMMAND_MYROOM_HARVEST},
    {"MYROOM_DIARY", GP_CLI_COMMAND_MYROOM_DIARY},
    {"MYROOM_PLACE", GP_CLI_COMMAND_MYROOM_PLACE},
    {"MAP_GROUP", GP_CLI_COMMAND_MAP_GROUP},
    {"FAQ_GMCALL", GP_CLI_COMMAND_FAQ_GMCALL},
    {"FAQ_GMPARAM", GP_CLI_COMMAND_FAQ_GMPARAM},
    {"ACK_GMMSG", GP_CLI_COMMAND_ACK_GMMSG},
    {"CONFIG", GP_CLI_COMMAND_CONFIG},
    {"EQUIP_INSPECT", GP_CLI_COMMAND_EQUIP_INSPECT},
    {"INSPECT_MESSAGE", GP_CLI_COMMAND_INSPECT_MESSAGE},
    {"GET_USERMSG", GP_CLI_COMMAND_GET_USERMSG},
    {"SET_USERMSG", GP_CLI_COMMAND_SET_USERMSG},
    {"GET_CLMSG", GP_CLI_COMMAND_GET_CLMSG},
    {"SET_CLMSG", GP_CLI_COMMAND_SET_CLMSG},
    {"GET_CLPUB", GP_CLI_COMMAND_GET_CLPUB},
    {"GET_CLPRIV", GP_CLI_COMMAND_GET_CLPRIV},
    {"OBLLOGOUT", GP_CLI_COMMAND_OBLLOGOUT},
    {"REQLOGOUT", GP_CLI_COMMAND_REQLOGOUT},
    {"CAMP", GP_CLI_COMMAND_CAMP},
    {"GLOBALUNIQUENO_REQ", GP_CLI_COMMAND_GLOBALUNIQUENO_REQ},
    {"SIT", GP_CLI_COMMAND_SIT},
    {"REQSUBMAPNUM", GP_CLI_COMMAND_REQSUBMAPNUM},
    {"REQLOGOUTINFO", GP_CLI_COMMAND_REQLOGOUTINFO},
    {"RESCUE", GP_CLI_COMMAND_RESCUE},
    {"BUFFCANCEL", GP_CLI_COMMAND_BUFFCANCEL},
    {"SUBMAPCHANGE", GP_CLI_COMMAND_SUBMAPCHANGE},
    {"TRACKING_LIST", GP_CLI_COMMAND_TRACKING_LIST},
    {"TRACKING_START", GP_CLI_COMMAND_TRACKING_START},
    {"TRACKING_END", GP_CLI_COMMAND_TRACKING_END},
    {"MYROOM_LAYOUT", GP_CLI_COMMAND_MYROOM_LAYOUT},
    {"MYROOM_BANKIN", GP_CLI_COMMAND_MYROOM_BANKIN},
    {"MYROOM_PLANT_ADD", GP_CLI_COMMAND_MYROOM_PLANT_ADD},
    {"MYROOM_PLANT_CHECK", GP_CLI_COMMAND_MYROOM_PLANT_CHECK},
    {"MYROOM_PLANT_CROP", GP_CLI_COMMAND_MYROOM_PLANT_CROP},
    {"MYROOM_PLANT_STOP", GP_CLI_COMMAND_MYROOM_PLANT_STOP},
    {"MYROOM_JOB", GP_CLI_COMMAND_MYROOM_JOB},
    {"MYROOM_ROZEVA", GP_CLI_COMMAND_MYROOM_ROZEVA},
    {"BAZAAR_EXIT", GP_CLI_COMMAND_BAZAAR_EXIT},
    {"BAZAAR_LIST", GP_CLI_COMMAND_BAZAAR_LIST},
    {"BAZAAR_BUY", GP_CLI_COMMAND_BAZAAR_BUY},
    {"BAZAAR_OPEN", GP_CLI_COMMAND_BAZAAR_OPEN},
    {"BAZAAR_ITEMSET", GP_CLI_COMMAND_BAZAAR_ITEMSET},
    {"BAZAAR_CLOSE", GP_CLI_COMMAND_BAZAAR_CLOSE},
};

// Kept apart from the client table because names such as LOGIN or ITEM_LIST stand in both, each
// with its own constant. This table is read only by zoneServerCommandName, from number to name;
// the `on` trigger looks its command up in the client table.
const NamedCommand kServerCommands[] = {
    {"PACKETCONTROL", GP_SERV_COMMAND_PACKETCONTROL},
    {"NARAKU", GP_SERV_COMMAND_NARAKU},
    {"ENTERZONE", GP_SERV_COMMAND_ENTERZONE},
    {"MESSAGE", GP_SERV_COMMAND_MESSAGE},
    {"LOGIN", GP_SERV_COMMAND_LOGIN},
    {"LOGOUT", GP_SERV_COMMAND_LOGOUT},
    {"CHAR_POS", GP_SERV_COMMAND_CHAR_POS},
    {"CHAR_PC", GP_SERV_COMMAND_CHAR_PC},
    {"CHAR_NPC", GP_SERV_COMMAND_CHAR_NPC},
    {"THING", GP_SERV_COMMAND_THING},
    {"INFO", GP_SERV_COMMAND_INFO},
    {"CHAR_DEL", GP_SERV_COMMAND_CHAR_DEL},
    {"GM", GP_SERV_COMMAND_GM},
    {"GMCOMMAND", GP_SERV_COMMAND_GMCOMMAND},
    {"TELL", GP_SERV_COMMAND_TELL},
    {"MES", GP_SERV_COMMAND_MES},
    {"TALK", GP_SERV_COMMAND_TALK},
    {"CHAT_STD", GP_SERV_COMMAND_CHAT_STD},
    {"MYROOM_ENTER_ANSWER", GP_SERV_COMMAND_MYROOM_ENTER_ANSWER},
    {"MYROOM_EXIT_OLD", GP_SERV_COMMAND_MYROOM_EXIT_OLD},
    {"ROOM_JOBCHANGE", GP_SERV_COMMAND_ROOM_JOBCHANGE},
    {"ITEM_MAX", GP_SERV_COMMAND_ITEM_MAX},
    {"ITEM_SAME", GP_SERV_COMMAND_ITEM_SAME},
    {"ITEM_NUM", GP_SERV_COMMAND_ITEM_NUM},
    {"ITEM_LIST", GP_SERV_COMMAND_ITEM_LIST},
    {"ITEM_ATTR", GP_SERV_COMMAND_ITEM_ATTR},
    {"ITEM_TRADE_REQ", GP_SERV_COMMAND_ITEM_TRADE_REQ},
    {"ITEM_TRADE_RES", GP_SERV_COMMAND_ITEM_TRADE_RES},
    {"ITEM_TRADE_LIST", GP_SERV_COMMAND_ITEM_TRADE_LIST},
    {"ITEM_PRESENT", GP_SERV_COMMAND_ITEM_PRESENT},
    {"ITEM_TRADE_MYLIST", GP_SERV_COMMAND_ITEM_TRADE_MYLIST},
    {"TALKNUMWORK2", GP_SERV_COMMAND_TALKNUMWORK2},
    {"BATTLE2", GP_SERV_COMMAND_BATTLE2},
    {"BATTLE_MESSAGE", GP_SERV_COMMAND_BATTLE_MESSAGE},
    {"TALKNUMWORK", GP_SERV_COMMAND_TALKNUMWORK},
    {"CHANNEL_ITEM", GP_SERV_COMMAND_CHANNEL_ITEM},
    {"CHANNEL_STATE", GP_SERV_COMMAND_CHANNEL_STATE},
    {"BATTLE_MESSAGE2", GP_SERV_COMMAND_BATTLE_MESSAGE2},
    {"OPENPUFMENU", GP_SERV_COMMAND_OPENPUFMENU},
    {"DIG", GP_SERV_COMMAND_DIG},
    {"EFFECT", GP_SERV_COMMAND_EFFECT},
    {"RECIPE", GP_SERV_COMMAND_RECIPE},
    {"EVENT", GP_SERV_COMMAND_EVENT},
    {"EVENTSTR", GP_SERV_COMMAND_EVENTSTR},
    {"EVENTNUM", GP_SERV_COMMAND_EVENTNUM},
    {"BATTLE", GP_SERV_COMMAND_BATTLE},
    {"TALKNUM", GP_SERV_COMMAND_TALKNUM},
    {"SERVERSTATUS", GP_SERV_COMMAND_SERVERSTATUS},
    {"SCHEDULOR", GP_SERV_COMMAND_SCHEDULOR},
    {"MAPSCHEDULOR", GP_SERV_COMMAND_MAPSCHEDULOR},
    {"MAGICSCHEDULOR", GP_SERV_COMMAND_MAGICSCHEDULOR},
    {"EVENTMES", GP_SERV_COMMAND_EVENTMES},
    {"SHOP_LIST", GP_SERV_COMMAND_SHOP_LIST},
    {"SHOP_SELL", GP_SERV_COMMAND_SHOP_SELL},
    {"SHOP_OPEN", GP_SERV_COMMAND_SHOP_OPEN},
    {"SHOP_BUY", GP_SERV_COMMAND_SHOP_BUY},
    {"BLACK_LIST", GP_SERV_COMMAND_BLACK_LIST},
    {"BLACK_EDIT", GP_SERV_COMMAND_BLACK_EDIT},
    {"TALKNUMNAME", GP_SERV_COMMAND_TALKNUMNAME},
    {"QMSG_WRITE_RESULT", GP_SERV_COMMAND_QMSG_WRITE_RESULT},
    {"QMSG_READ_RESULT", GP_SERV_COMMAND_QMSG_READ_RESULT},
    {"QMSG_PEEK_RESULT", GP_SERV_COMMAND_QMSG_PEEK_RESULT},
    {"QMSG_MOTD_RESULT", GP_SERV_COMMAND_QMSG_MOTD_RESULT},
    {"QMSG_COUNT_RESULT", GP_SERV_COMMAND_QMSG_COUNT_RESULT},
    {"PBX_RESULT", GP_SERV_COMMAND_PBX_RESULT},
    {"AUC", GP_SERV_COMMAND_AUC},
    {"FRAGMENTS", GP_SERV_COMMAND_FRAGMENTS},
    {"EQUIP_CLEAR", GP_SERV_COMMAND_EQUIP_CLEAR},
    {"EQUIP_LIST", GP_SERV_COMMAND_EQUIP_LIST},
    {"GRAP_LIST", GP_SERV_COMMAND_GRAP_LIST},
    {"EVENTUCOFF", GP_SERV_COMMAND_EVENTUCOFF},
    {"SYSTEMMES", GP_SERV_COMMAND_SYSTEMMES},
    {"DEBUGPRINT", GP_SERV_COMMAND_DEBUGPRINT},
    {"SCENARIOITEM", GP_SERV_COMMAND_SCENARIOITEM},
    {"MISSION", GP_SERV_COMMAND_MISSION},
    {"WEATHER", GP_SERV_COMMAND_WEATHER},
    {"ASSIST", GP_SERV_COMMAND_ASSIST},
    {"FRIENDPASS", GP_SERV_COMMAND_FRIENDPASS},
    {"MOTIONMES", GP_SERV_COMMAND_MOTIONMES},
    {"WPOS", GP_SERV_COMMAND_WPOS},
    {"PENDINGNUM", GP_SERV_COMMAND_PENDINGNUM},
    {"AUCTIONHOUSE", GP_SERV_COMMAND_AUCTIONHOUSE},
    {"CONQUEST", GP_SERV_COMMAND_CONQUEST},
    {"MUSIC", GP_SERV_COMMAND_MUSIC},
    {"MUSICVOLUME", GP_SERV_COMMAND_MUSICVOLUME},
    {"CLISTATUS", GP_SERV_COMMAND_CLISTATUS},
    {"CLISTATUS2", GP_SERV_COMMAND_CLISTATUS2},
    {"PREFERENCE_DATA", GP_SERV_COMMAND_PREFERENCE_DATA},
    {"WPOS2", GP_SERV_COMMAND_WPOS2},
    {"PENDINGXZY", GP_SERV_COMMAND_PENDINGXZY},
    {"COMBINE_ASK", GP_SERV_COMMAND_COMBINE_ASK},
    {"COMBINE_ANS", GP_SERV_COMMAND_COMBINE_ANS},
    {"COMBINE_INF", GP_SERV_COMMAND_COMBINE_INF},
    {"SWITCH_START", GP_SERV_COMMAND_SWITCH_START},
    {"SWITCH_PROC", GP_SERV_COMMAND_SWITCH_PROC},
    {"GUILD_BUY", GP_SERV_COMMAND_GUILD_BUY},
    {"GUILD_BUYLIST", GP_SERV_COMMAND_GUILD_BUYLIST},
    {"GUILD_SELL", GP_SERV_COMMAND_GUILD_SELL},
    {"GUILD_SELLLIST", GP_SERV_COMMAND_GUILD_SELLLIST},
    {"GUILD_OPEN", GP_SERV_COMMAND_GUILD_OPEN},
    {"MYROOM_ENTER", GP_SERV_COMMAND_MYROOM_ENTER},
    {"MYROOM_EXIT", GP_SERV_COMMAND_MYROOM_EXIT},
    {"MYROOM_IS", GP_SERV_COMMAND_MYROOM_IS},
    {"MYROOM_EXIST", GP_SERV_COMMAND_MYROOM_EXIST},
    {"MYROOM_PLANT", GP_SERV_COMMAND_MYROOM_PLANT},
    {"MYROOM_RAISE", GP_SERV_COMMAND_MYROOM_RAISE},
    {"MYROOM_HARVEST", GP_SERV_COMMAND_MYROOM_HARVEST},
    {"MYROOM_DIARY", GP_SERV_COMMAND_MYROOM_DIARY},
    {"MYROOM_PLACE", GP_SERV_COMMAND_MYROOM_PLACE},
    {"MAP_GROUP", GP_SERV_COMMAND_MAP_GROUP},
    {"MAGIC_DATA", GP_SERV_COMMAND_MAGIC_DATA},
    {"FEAT_DATA", GP_SERV_COMMAND_FEAT_DATA},
    {"COMMAND_DATA", GP_SERV_COMMAND_COMMAND_DATA},
    {"CONFIG", GP_SERV_COMMAND_CONFIG},
    {"FAQ_GMPARAM", GP_SERV_COMMAND_FAQ_GMPARAM},
    {"SET_GMMSG", GP_SERV_COMMAND_SET_GMMSG},
    {"GMSCITEM", GP_SERV_COMMAND_GMSCITEM},
    {"GLOBALUNIQUENO_RES", GP_SERV_COMMAND_GLOBALUNIQUENO_RES},
    {"GROUP_TBL", GP_SERV_COMMAND_GROUP_TBL},
    {"EQUIP_INSPECT", GP_SERV_COMMAND_EQUIP_INSPECT},
    {"INSPECT_MESSAGE", GP_SERV_COMMAND_INSPECT_MESSAGE},
    {"USER_MESSAGE", GP_SERV_COMMAND_USER_MESSAGE},
    {"CHIMELINK_MESSAGE", GP_SERV_COMMAND_CHIMELINK_MESSAGE},
    {"TROPHY_LIST", GP_SERV_COMMAND_TROPHY_LIST},
    {"TROPHY_SOLUTION", GP_SERV_COMMAND_TROPHY_SOLUTION},
    {"GROUP_SOLICIT_REQ", GP_SERV_COMMAND_GROUP_SOLICIT_REQ},
    {"GROUP_LIST", GP_SERV_COMMAND_GROUP_LIST},
    {"GROUP_SOLICIT_NO", GP_SERV_COMMAND_GROUP_SOLICIT_NO},
    {"GROUP_ATTR", GP_SERV_COMMAND_GROUP_ATTR},
    {"GROUP_COMLINK", GP_SERV_COMMAND_GROUP_COMLINK},
    {"GROUP_CHECKID", GP_SERV_COMMAND_GROUP_CHECKID},
    {"GROUP_LIST2", GP_SERV_COMMAND_GROUP_LIST2},
    {"TRACKING_LIST", GP_SERV_COMMAND_TRACKING_LIST},
    {"TRACKING_POS", GP_SERV_COMMAND_TRACKING_POS},
    {"TRACKING_STATE", GP_SERV_COMMAND_TRACKING_STATE},
    {"RES", GP_SERV_COMMAND_RES},
    {"MYROOM_OPERATION", GP_SERV_COMMAND_MYROOM_OPERATION},
    {"BAZAAR_LIST", GP_SERV_COMMAND_BAZAAR_LIST},
    {"BAZAAR_BUY", GP_SERV_COMMAND_BAZAAR_BUY},
    {"BAZAAR_CLOSE", GP_SERV_COMMAND_BAZAAR_CLOSE},
    {"BAZAAR_SHOPPING", GP_SERV_COMMAND_BAZAAR_SHOPPING},
    {"BAZAAR_SELL", GP_SERV_COMMAND_BAZAAR_SELL},
    {"BAZAAR_SALE", GP_SERV_COMMAND_BAZAAR_SALE},
    {"ECHO", GP_SERV_COMMAND_ECHO},
    {"REQSUBMAPNUM", GP_SERV_COMMAND_REQSUBMAPNUM},
    {"REQLOGOUTINFO", GP_SERV_COMMAND_REQLOGOUTINFO},
};

// ---- words ------------------------------------------------------------------------------------

using Token = LineWord;

// Gives 0-15, or -1 for any other character. Callers test both digits for -1 before they join them
// as hi * 16 + lo, so "a5" becomes 10 * 16 + 5 = 165.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The splitting and quoting rules are splitLine's. The code below relies on two things in each
// word: `key` is empty for a plain word and holds the NAME of a NAME=VALUE field, and `value`
// holds the text.
bool tokenize(const std::string& line, std::vector<Token>* out, std::string* why) {
  return splitLine(line, true, out, why);
}

// Thrown by the helpers at the first thing they can't accept, with the text for the scenario's
// writer. action() may put the action's word in front, and parseZoneScenario catches it, so it
// doesn't leave this file.
struct Fail {
  std::string why;
};

// The reader of one line: its words from `at` on.
struct Line {
  // A reference, not a copy: the token vector has to outlive the Line. parseZoneScenario keeps it
  // alive for the whole parseLine call.
  const std::vector<Token>& t;
  std::size_t at = 0;

  bool more() const { return at < t.size(); }
  // Looks at the next word without taking it, null at the end of the line. The optional parts
  // (`off`, action=, target=, from=) are tested this way, and the caller moves `at` on only when
  // the word is the one it wants.
  const Token* peek() const { return more() ? &t[at] : nullptr; }
  // The next plain word, or a failure naming what was wanted.
  std::string word(const std::string& what) {
    if (!more()) throw Fail{what + " is missing"};
    // A field isn't silently read as a word, so a NAME=VALUE left over from an earlier part of the
    // line is reported by name at the place where a plain word was due.
    if (!t[at].key.empty()) throw Fail{"a field " + t[at].key + "= where " + what + " belongs"};
    return t[at++].value;
  }
  // Takes one word and holds it to min-max, both ends allowed. Callers cast the result straight to
  // u8, u16 or u32, so the bounds given here are what keeps a value from being cut; widen one only
  // together with the field that receives it.
  std::int64_t number(const std::string& what, std::int64_t min, std::int64_t max) {
    const std::string w = word(what);
    std::int64_t v = 0;
    if (!parseNumber(w, min, max, &v))
      throw Fail{what + " needs a number of " + std::to_string(min) + "-" + std::to_string(max) + ", not " + w};
    return v;
  }
  // To be called once a directive has read its last word; without it, surplus words would be
  // ignored without an error. Readers that run to the end of the line, such as fields() and
  // battle(), don't need it.
  void end() const {
    if (more()) throw Fail{"more than the directive takes: " + (t[at].key.empty() ? t[at].value : t[at].key + "=")};
  }
  // The remaining words as NAME=VALUE fields, each at most once, in their order.
  std::vector<std::pair<std::string, std::string>> fields() {
    std::vector<std::pair<std::string, std::string>> f;
    // Takes everything that is left, so more() is false afterwards and a plain word among the
    // fields is an error. Since a name can't occur twice, later code may stop at the first match
    // when it looks up or erases a field.
    for (; at < t.size(); ++at) {
      if (t[at].key.empty()) throw Fail{"a word where NAME=VALUE fields belong: " + t[at].value};
      for (auto& [k, v] : f)
        if (k == t[at].key) throw Fail{t[at].key + " twice"};
      f.emplace_back(t[at].key, t[at].value);
    }
    return f;
  }
};

using Fields = std::vector<std::pair<std::string, std::string>>;

bool has(const Fields& f, const std::string& name) {
  for (auto& [k, v] : f)
    if (k == name) return true;
  return false;
}

// Null means the field was not given, which is not the same as an empty value. The pointer leads
// into `f` and is good only while that vector isn't changed, so use it before erasing from the
// list.
const std::string* get(const Fields& f, const std::string& name) {
  for (auto& [k, v] : f)
    if (k == name) return &v;
  return nullptr;
}

// Writes the line's fields over the record in their order, so whatever defaults the caller has put
// in `rec` must be there before. `mask` may be null; `move` passes one to learn which bytes the
// line has set. `directive` only serves the message for an unknown name.
void apply(const std::vector<FieldDef>& defs, const Fields& fields, std::vector<u8>& rec, std::vector<u8>* mask,
           const std::string& directive) {
  for (auto& [k, v] : fields) {
    const FieldDef* d = zone::findField(defs, k);
    if (!d) throw Fail{directive + " has no field " + k};
    std::string why;
    if (!zone::setField(*d, rec, mask, v, &why)) throw Fail{why};
  }
}

// ActIndex and UniqueNo of a character record: both needed, the index a table slot (0-1791).
void needCharacter(const Fields& f, const std::string& directive) {
  const std::string* act = get(f, "ActIndex");
  // Of UniqueNo only the presence is tested here; its value is judged by setField when the fields
  // are applied.
  if (!act || !get(f, "UniqueNo")) throw Fail{directive + " needs ActIndex= and UniqueNo="};
  std::int64_t v = 0;
  if (!parseNumber(*act, 0, 1791, &v)) throw Fail{"ActIndex: a character's index is 0-1791, not " + *act};
}

// The defaults go in before apply(), so a SendFlg, Speed or HpMax on the line replaces them.
// finishRecord comes last because it gets the record with its fields in place.
std::vector<u8> charPc(const Fields& f) {
  needCharacter(f, "char-pc");
  std::vector<u8> rec(76, 0);
  rec[10] = 0x1F;   // SendFlg: a full report
  rec[28] = 40;     // Speed 4.0
  rec[29] = 40;     // SpeedBase
  rec[30] = 100;    // HpMax
  apply(zone::charPcFields(), f, rec, nullptr, "char-pc");
  zone::finishRecord(rec, GP_SERV_COMMAND_CHAR_PC);
  return rec;
}

// `Time=now` (sub-kinds 2 to 4): the session's game clock when the record goes out, which the
// peer writes itself; the record keeps 0 there.
std::vector<u8> charNpc(Fields f, bool* timeNow) {
  needCharacter(f, "char-npc");
  *timeNow = false;
  // The word `now` is swapped for 0 before the fields are applied, so that setField gets a number,
  // and the wish is handed back through timeNow. The field stays in the list, so the sub-kind test
  // for Time below holds for `Time=now` too.
  for (auto it = f.begin(); it != f.end(); ++it)
    if (it->first == "Time" && it->second == "now") {
      *timeNow = true;
      it->second = "0";
      break;
    }
  // Without SubKind the record is of sub-kind 0. The number is needed before any field is written,
  // because it decides the record's size, its flags and which other fields are allowed.
  std::int64_t kind = 0;
  if (const std::string* k = get(f, "SubKind"); k && !parseNumber(*k, 0, 7, &kind))
    throw Fail{"SubKind: needs a number of 0-7 (" + *k + ")"};
  // Refuses a field that the sub-kind has no place for. GrapIDTbl= with SubKind=2, for example,
  // ends in "GrapIDTbl belongs to sub-kind 1" instead of writing over bytes that have another use
  // there.
  auto only = [&](const char* field, bool ok, const char* kinds) {
    if (has(f, field) && !ok) throw Fail{std::string(field) + " belongs to sub-kind " + kinds};
  };
  only("name", kind == 0, "0");
  only("Grap", kind == 0, "0");
  only("GrapIDTbl", kind == 1, "1");
  only("id", kind >= 2 && kind <= 4, "2 to 4");
  only("Time", kind >= 2 && kind <= 4, "2 to 4");
  only("EndTime", kind >= 2 && kind <= 4, "2 to 4");
  // Sub-kind 1 takes 68 bytes, 2 to 4 take 64, and the rest (0 and 5 to 7) take 56.
  const std::size_t size = kind == 1 ? 68 : (kind >= 2 && kind <= 4) ? 64 : 56;
  std::vector<u8> rec(size, 0);
  // Three bits are set in every case; a name adds 0x08 and sub-kind 1 adds 0x10. So sub-kind 0
  // with a name starts at 0x0F and sub-kind 1 at 0x17. A SendFlg given on the line replaces this,
  // as the fields are applied afterwards.
  rec[10] = static_cast<u8>(0x07 | (has(f, "name") ? 0x08 : 0) | (kind == 1 ? 0x10 : 0));
  rec[28] = 40;
  rec[29] = 40;
  rec[30] = 100;
  if (kind == 0) rec.resize(52, 0);  // the name ends the record (at least its NUL)
  apply(zone::charNpcFields(), f, rec, nullptr, "char-npc");
  // Sub-kind 0 was cut to 52 bytes for the name, so with a short name or none the record is filled
  // with zeros up to 56 again. A name that has made it longer than that keeps its length.
  if (rec.size() < size) rec.resize(size, 0);
  zone::finishRecord(rec, GP_SERV_COMMAND_CHAR_NPC);
  return rec;
}

// Builds the record of any directive that a RecordDef describes: def.size zero bytes, the
// definition's defaults, the fields, the tail text's end and padding, then finishRecord. `f` is a
// copy because `noend` is taken out of it.
std::vector<u8> plainRecord(const zone::RecordDef& def, Fields f) {
  std::vector<u8> rec(def.size, 0);
  if (def.defaults) def.defaults(rec);
  // `noend=1`: the tail text runs to the record's end without its zero.
  const FieldDef* tail = nullptr;
  for (std::size_t i = 0; i < def.count; ++i)
    if (def.fields[i].type == zone::FieldType::tail) tail = &def.fields[i];
  bool noEnd = false;
  // `noend` is a switch for this function and not a field of the record, so it is erased before
  // the loop below, which looks every remaining name up in the definition. Erasing makes the
  // iterator invalid, hence the break; the name can't occur twice anyway.
  for (auto it = f.begin(); it != f.end(); ++it)
    if (it->first == "noend") {
      if (!tail) throw Fail{std::string(def.directive) + " has no text to leave without its end"};
      if (it->second != "1" && it->second != "0") throw Fail{"noend: 0 or 1 (" + it->second + ")"};
      noEnd = it->second == "1";
      f.erase(it);
      break;
    }
  for (auto& [k, v] : f) {
    const FieldDef* d = zone::findField(def, k);
    if (!d) throw Fail{std::string(def.directive) + " has no field " + k};
    std::string why;
    if (!zone::setField(*d, rec, nullptr, v, &why)) throw Fail{why};
  }
  // A tail text that was not given still ends with its NUL.
  if (tail && rec.size() == def.size) rec.push_back(0);
  // The padding is added behind the text and its NUL, so the length still follows the text instead
  // of being filled up to a fixed size.
  if (tail && def.tailPad) rec.resize(rec.size() + def.tailPad, 0);
  // The order matters: the record is finished with its terminated text first, and only then does
  // unterminateTail work on the finished bytes, from the tail's offset on.
  zone::finishRecord(rec, def.command);
  if (noEnd) zone::unterminateTail(rec, tail->offset);
  return rec;
}

// The entries a black-list record gives: one past the highest numbered ID or Name.
u8 blackListCount(const Fields& f) {
  // The highest number counts, not how many fields there are: ID0 and ID3 give 4, Name5 alone
  // gives 6. Names without a digit, such as Num, are passed over, as is any name whose part before
  // the first digit isn't exactly ID or Name. It is called after plainRecord, which has by then
  // refused names the record doesn't have.
  int n = 0;
  for (auto& [k, v] : f) {
    const std::size_t digits = k.find_first_of("0123456789");
    if (digits == std::string::npos || (k.compare(0, digits, "ID") != 0 && k.compare(0, digits, "Name") != 0)) continue;
    n = std::max(n, std::stoi(k.substr(digits)) + 1);
  }
  return static_cast<u8>(n);
}

// `battle`: the header's fields (anywhere on the line; `info` before the first target), then
// per target `target=UID` (with `result_sum=N` to send another count) and its results, each
// opened by the word `result` and followed by its fields.
std::vector<u8> battle(Line& l) {
  zone::Battle b;
  // Both point into vectors that grow. Each is set anew right after the emplace_back that could
  // move its element, and `result` is cleared when a target is added, so neither is used after its
  // vector has moved.
  zone::BattleTarget* target = nullptr;
  zone::BattleResult* result = nullptr;
  std::vector<std::string> seen;      // the fields of the target or result being read, each once
  std::vector<std::string> headSeen;  // the header's
  // One entry per result over all targets, in the order of the line. It is kept beside the results
  // because proc= and react= have to win over the fields that come after them as well; they are
  // put in at the end.
  std::vector<std::array<int, 2>> flags;  // each result's proc= and react=, -1 when not given
  auto once = [&](const std::string& k) {
    for (const std::string& s : seen)
      if (s == k) throw Fail{k + " twice"};
    seen.push_back(k);
  };
  auto num = [](const std::string& k, const std::string& v, std::int64_t max) {
    std::int64_t n = 0;
    if (!parseNumber(v, 0, max, &n)) throw Fail{k + ": needs a number of 0-" + std::to_string(max) + " (" + v + ")"};
    return n;
  };
  const zone::BattleField* fields = zone::battleResultFields();
  for (; l.more(); ++l.at) {
    const Token& t = l.t[l.at];
    // The one plain word allowed is `result`. It opens a new result of the current target with no
    // flags given, and it starts a new set of seen names, so each result may repeat the fields of
    // the one before.
    if (t.key.empty()) {
      if (t.value != "result") throw Fail{"a word where fields or `result` belong: " + t.value};
      if (!target) throw Fail{"a result before its target="};
      target->results.emplace_back();
      result = &target->results.back();
      flags.push_back({-1, -1});
      seen.clear();
      continue;
    }
    const std::string& k = t.key;
    const std::string& v = t.value;
    if (k == "target") {
      // From here on the fields belong to this target until the word `result` comes. The names
      // seen are cleared as well, which lets every target have its own result_sum=.
      b.targets.emplace_back();
      target = &b.targets.back();
      target->uid = static_cast<u32>(num(k, v, 0xFFFFFFFFll));
      result = nullptr;
      seen.clear();
      continue;
    }
    static const char* const kHeadOnly[] = {"caster", "cmd_no", "cmd_arg", "trg_sum", "first", "truncate"};
    // The names in kHeadOnly are the header's wherever they stand. Any other name is the header's
    // only as long as no target is open: `info=3 target=5` sets the header's info, while `target=5
    // result info=3` sets the result's.
    bool head = !target;  // `info` is the header's before the first target, else the result's
    for (const char* h : kHeadOnly) head = head || k == h;
    if (head) {
      // The header has its own list of seen names, because header fields may be scattered over the
      // line and `seen` is emptied at each target and result.
      for (const std::string& h : headSeen)
        if (h == k) throw Fail{k + " twice"};
      headSeen.push_back(k);
      if (k == "caster") {
        b.caster = static_cast<u32>(num(k, v, 0xFFFFFFFFll));
      } else if (k == "cmd_no") {
        b.cmdNo = static_cast<u32>(num(k, v, 15));
      } else if (k == "info") {
        b.info = static_cast<u32>(num(k, v, 15));
      } else if (k == "cmd_arg") {
        // Tried as a number first and as four characters only when that fails, so a text that
        // reads as a number is taken as one. Either way the four bytes are then loaded as one
        // little-endian 32-bit value.
        std::vector<u8> w(4, 0);
        std::string why;
        if (!zone::setField({"cmd_arg", 0, zone::FieldType::u32}, w, nullptr, v, &why) &&
            !zone::setField({"cmd_arg", 0, zone::FieldType::id4}, w, nullptr, v, &why))
          throw Fail{"cmd_arg: needs a number or four characters (" + v + ")"};
        b.cmdArg = le::load32(w.data());
      } else if (k == "trg_sum") {
        b.trgSum = static_cast<int>(num(k, v, 63));
      } else if (k == "first") {
        b.first = static_cast<u8>(num(k, v, 255));
      } else if (k == "truncate") {
        b.truncate = static_cast<std::size_t>(num(k, v, 256));
        if (b.truncate == 0) throw Fail{"truncate: at least 4 bytes (the header)"};
      } else {
        throw Fail{"battle has no field " + k};
      }
      continue;
    }
    // Only target and result fields get this far; the header's were dealt with above.
    once(k);
    if (result) {
      if (k == "proc" || k == "react") {
        // Only noted here, with proc at place 0 and react at place 1. The result itself is changed
        // after the whole line has been read.
        flags.back()[k == "proc" ? 0 : 1] = static_cast<int>(num(k, v, 1));
        continue;
      }
      std::size_t i = 0;
      while (i < zone::kBattleResultFields && k != fields[i].name) ++i;
      if (i == zone::kBattleResultFields) throw Fail{"a result has no field " + k};
      // The limit comes from the field's width in bits: a field of 4 bits takes 0-15, one of 10
      // bits 0-1023. A value too wide is an error and is not cut to fit.
      result->v[i] = static_cast<u32>(num(k, v, fields[i].width == 32 ? 0xFFFFFFFFll : (1ll << fields[i].width) - 1));
      // Giving a field of the added effect or the reaction sends its block.
      if (i >= zone::kBattleProcFirst && i < zone::kBattleReactFirst) result->proc = true;
      if (i >= zone::kBattleReactFirst) result->react = true;
    } else {
      if (k != "result_sum") throw Fail{"a target has result_sum= and results, not " + k};
      // Reached only between target= and its first `result`. After that word the same name would
      // be looked up among the result's fields, so result_sum= has to come first.
      target->resultSum = static_cast<int>(num(k, v, 15));
    }
  }
  // proc= and react= as given, whatever the fields of the blocks.
  std::size_t at = 0;
  // Results are only ever added to the last target, so walking targets and their results in order
  // meets them as `flags` was filled, and `at` counts along. Entries of -1 leave what the fields
  // have decided; proc=0 drops the block even if its fields were given.
  for (zone::BattleTarget& t : b.targets)
    for (zone::BattleResult& r : t.results) {
      if (flags[at][0] >= 0) r.proc = flags[at][0] != 0;
      if (flags[at][1] >= 0) r.react = flags[at][1] != 0;
      ++at;
    }
  std::string why;
  std::vector<u8> rec = zone::packBattle(b, &why);
  // packBattle reports failure with an empty record and its reason in `why`.
  if (rec.empty()) throw Fail{why};
  return rec;
}

std::vector<u8> event(const Fields& f) {
  // Picks one of three layouts from the names given: any name beginning with String selects
  // eventstr, num selects eventnum, neither means the plain event. The choice comes first because
  // each definition accepts only its own fields.
  bool strings = false, nums = false;
  for (auto& [k, v] : f) {
    if (k.rfind("String", 0) == 0) strings = true;
    if (k == "num") nums = true;
  }
  if (strings && nums) throw Fail{"event takes String0-3= (EVENTSTR) or num= (EVENTNUM), not both"};
  return plainRecord(*zone::recordDef(strings ? "eventstr" : nums ? "eventnum" : "event"), f);
}

// A name's place in this list is the number that goes into logoutState: `none` is 0, `zonechange`
// 2, `timeout` 8. Adding or moving an entry therefore changes the states of the names behind it.
const char* const kLogoutStates[] = {"none",    "logout",  "zonechange", "myroom",   "cancell", "oblexit",
                                     "jobexit", "oblexit_myroom", "timeout", "gmlogout", "end"};

// HOST:PORT on loopback: the client's stack goes nowhere else.
void loopbackAddress(const std::string& s, ZoneAction& a) {
  // The last colon divides host and port. What stands before it must then be `localhost` or pass
  // as four octets.
  const std::size_t colon = s.rfind(':');
  if (colon == std::string::npos) throw Fail{"logout needs HOST:PORT, not " + s};
  const std::string host = s.substr(0, colon);
  std::int64_t port = 0;
  if (!parseNumber(s.substr(colon + 1), 1, 65535, &port)) throw Fail{"logout: a port is 1-65535 (" + s + ")"};
  std::vector<u8> rec(8, 0);
  std::string why;
  if (host == "localhost") {
    rec[4] = 127;
    rec[7] = 1;
  } else if (!zone::setField({"HOST", 4, zone::FieldType::octets}, rec, nullptr, host, &why)) {
    throw Fail{"logout: " + why};
  }
  if (rec[4] != 127) throw Fail{"logout: the peers hand out loopback addresses (127.x.x.x) only, not " + host};
  std::copy(rec.begin() + 4, rec.begin() + 8, a.logoutIp.begin());
  a.logoutPort = static_cast<u16>(port);
  a.logoutAddress = true;
}

// One fault as it is written in the scenario. `value` tells fault() what has to follow the name,
// so a new fault that fits one of these cases needs only a row in the table; a new range needs
// code there too.
struct FaultWord {
  const char* name;
  ZoneFault::Kind kind;
  int value;  // 0 none, 1 a number, 2 per cent, 3 milliseconds
};
// Two-word names are stored with a single blank, the way faultWord joins them. zoneFaultName reads
// the same table backwards.
const FaultWord kFaultWords[] = {
    {"drop", ZoneFault::drop, 2},
    {"duplicate", ZoneFault::duplicate, 0},
    {"reorder", ZoneFault::reorder, 1},
    {"corrupt head", ZoneFault::corruptHead, 0},
    {"corrupt body", ZoneFault::corruptBody, 0},
    {"corrupt digest", ZoneFault::corruptDigest, 0},
    {"corrupt bitcount", ZoneFault::corruptBitcount, 0},
    {"truncate", ZoneFault::truncate, 1},
    {"silence", ZoneFault::silence, 3},
    {"foreign-sender", ZoneFault::foreignSender, 0},
    {"stale", ZoneFault::stale, 0},
    {"oversize size2", ZoneFault::oversizeSize2, 0},
    {"oversize zero-size2", ZoneFault::oversizeZeroSize2, 0},
    {"oversize actindex", ZoneFault::oversizeActIndex, 0},
    {"oversize count", ZoneFault::oversizeCount, 0},
    {"oversize string", ZoneFault::oversizeString, 0},
};

// The fault's kind from its words ("corrupt body"); the words taken.
const FaultWord* faultWord(Line& l) {
  // The words `corrupt` and `oversize` say nothing by themselves, so a second word is read and the
  // pair is looked up: "corrupt" and "body" find "corrupt body". A returned pointer leads into the
  // static table and is not null, since an unknown fault throws.
  const std::string first = l.word("the fault's kind");
  if (first == "corrupt" || first == "oversize") {
    const std::string second = l.word("what " + first + " spoils");
    for (const FaultWord& w : kFaultWords)
      if (first + " " + second == w.name) return &w;
    throw Fail{"unknown fault " + first + " " + second};
  }
  for (const FaultWord& w : kFaultWords)
    if (first == w.name) return &w;
  throw Fail{"unknown fault " + first};
}

// Used for the `fault` directive and for the `fault` action alike; `l` stands behind the word
// `fault` in both. The form is a kind, its value if it has one, then an optional `times N`, as in
// `drop 30% times 5`.
ZoneFault fault(Line& l, int line) {
  ZoneFault f;
  f.line = line;
  const Token* t = l.peek();
  // `off` alone ends all faults; `off` and a kind, as in `off corrupt body`, names the one to end.
  // No value or times may follow, which end() sees to.
  if (t && t->key.empty() && t->value == "off") {
    ++l.at;
    f.kind = ZoneFault::off;
    if (l.more()) {
      const FaultWord* w = faultWord(l);
      f.offAll = false;
      f.offKind = w->kind;
    }
    l.end();
    return f;
  }
  const FaultWord* w = faultWord(l);
  f.kind = w->kind;
  switch (w->value) {
    case 1:
      // Two kinds take a plain number, each with its own limits: reorder 1-8 datagrams, truncate
      // 1-1399 bytes.
      if (f.kind == ZoneFault::reorder) f.value = static_cast<u32>(l.number("reorder's datagrams", 1, 8));
      else f.value = static_cast<u32>(l.number("truncate's bytes", 1, 1399));
      break;
    case 2: {
      std::string p = l.word("drop's per cent");
      // The sign is required, so `drop 30` is refused and `drop 30%` gives 30. The test for an
      // empty word has to come before back(), which must not be called on an empty string.
      if (p.empty() || p.back() != '%') throw Fail{"drop needs a per cent such as 30%, not " + p};
      p.pop_back();
      std::int64_t v = 0;
      if (!parseNumber(p, 0, 100, &v)) throw Fail{"drop needs 0-100%, not " + p + "%"};
      f.value = static_cast<u32>(v);
      break;
    }
    case 3:
      f.value = static_cast<u32>(l.number("silence's milliseconds", 1, 600000));
      break;
    default:
      break;
  }
  if (l.more()) {
    // The oversize kinds and silence are spent in one go, so a count after them is an error rather
    // than being ignored. Every other kind may have one.
    if (zoneFaultOnce(f.kind) || f.kind == ZoneFault::silence)
      throw Fail{zoneFaultName(f.kind) + " takes no times (it is used up once)"};
    const std::string times = l.word("times");
    if (times != "times") throw Fail{"after the fault only times N: " + times};
    // If nothing follows the fault, f.times keeps the default of ZoneFault.
    f.times = static_cast<u32>(l.number("times", 1, 100000));
  }
  l.end();
  return f;
}

// Reads the action's word and everything behind it. Whatever can be checked is checked here, and
// records are built now, so a mistake shows when the scenario is read and not when the trigger
// fires. `line` is only passed on to a fault.
ZoneAction action(Line& l, int line) {
  ZoneAction a;
  const std::string what = l.word("the action");
  try {
    if (what == "char-pc") {
      a.kind = ZoneAction::charPc;
      a.record = charPc(l.fields());
    } else if (what == "char-npc") {
      a.kind = ZoneAction::charNpc;
      a.record = charNpc(l.fields(), &a.timeNow);
    } else if (what == "move") {
      a.kind = ZoneAction::move;
      const Fields f = l.fields();
      const std::string* act = get(f, "ActIndex");
      std::int64_t v = 0;
      if (!act || !parseNumber(*act, 0, 1791, &v)) throw Fail{"move needs ActIndex= of 0-1791"};
      a.actIndex = static_cast<u16>(v);
      // A move is kept as a patch: `rec` holds the new values and `mask` tells which bytes they
      // are, so that bytes the line doesn't mention can be told from bytes it sets to 0.
      std::vector<u8> rec(48, 0), mask(48, 0);
      if (!has(f, "SendFlg")) {
        rec[10] = 0x01;  // the position
        mask[10] = 0xFF;
      }
      apply(zone::posHeadFields(), f, rec, &mask, "move");
      // The first four bytes, the record's header, are left out, so an index in patch and mask is
      // the record's offset less 4: the SendFlg at byte 10 is found at place 6.
      std::copy(rec.begin() + 4, rec.end(), a.patch.begin());
      std::copy(mask.begin() + 4, mask.end(), a.mask.begin());
    } else if (what == "remove") {
      a.kind = ZoneAction::remove;
      const Fields f = l.fields();
      const std::string* act = get(f, "ActIndex");
      std::int64_t v = 0;
      // More than one field is refused as well: the action needs nothing but the index.
      if (f.size() != 1 || !act || !parseNumber(*act, 0, 1791, &v)) throw Fail{"remove takes ActIndex= of 0-1791 alone"};
      a.actIndex = static_cast<u16>(v);
    } else if (what == "event") {
      a.kind = ZoneAction::event;
      // `event` has to be caught before the general look-up further down: event() chooses between
      // three definitions, where that branch would take the one of the same name.
      a.record = event(l.fields());
    } else if (what == "battle") {
      a.kind = ZoneAction::battle;
      a.record = battle(l);
    } else if (const zone::RecordDef* def = zone::recordDef(what); def && what != "packetcontrol") {
      static const std::map<std::string, ZoneAction::Kind> kinds = {
          {"systemmes", ZoneAction::systemmes}, {"talknum", ZoneAction::talknum}, {"message", ZoneAction::message},
          {"weather", ZoneAction::weather},     {"music", ZoneAction::music},     {"wpos", ZoneAction::wpos},
          {"serverstatus", ZoneAction::serverstatus}, {"res", ZoneAction::res}, {"mission", ZoneAction::mission},
          {"scenarioitem", ZoneAction::scenarioitem}, {"eventstr", ZoneAction::event}, {"eventnum", ZoneAction::event},
          {"blacklist", ZoneAction::blacklist}, {"grouptbl", ZoneAction::grouptbl},
          {"postarrive", ZoneAction::postarrive}};
      // The map gives some record directives a kind of their own. Any other directive that has a
      // definition becomes `plain`, so a new record needs no entry here unless its kind has to be
      // told apart.
      const auto kind = kinds.find(what);
      a.kind = kind == kinds.end() ? ZoneAction::plain : kind->second;
      const Fields f = l.fields();
      // These marks note that the line left out the identity fields, and the test has to look at
      // the fields because the record holds a number there either way. An UniqueNo= given on the
      // line, even one of 0, leaves the mark off.
      a.ownUnique = (a.kind == ZoneAction::serverstatus && !has(f, "UniqueNo")) ||
                    (a.kind == ZoneAction::grouptbl && !has(f, "UniqueNo0"));
      a.ownIndex = a.kind == ZoneAction::grouptbl && !has(f, "ActIndex0");
      if (what == "emote" && !has(f, "CasUniqueNo")) a.ownCasterAt = 4;
      a.record = plainRecord(*def, f);
      // Without Num= the count is worked out from the entries given and written into the finished
      // record. Num= stays as written, even if it doesn't fit the entries, so a wrong count can be
      // sent on purpose.
      if (a.kind == ZoneAction::blacklist && !has(f, "Num")) a.record[245] = blackListCount(f);
    } else if (what == "packetcontrol") {
      a.kind = ZoneAction::packetcontrol;
      const std::int64_t ms = l.number("packetcontrol's milliseconds", 0, 0xFFFFFFFFll);
      l.end();
      // This action takes a bare number rather than fields, which is why the record branch above
      // leaves it out. The number is turned back into a PacketCnt field so that plainRecord can
      // build the record like the others.
      a.record = plainRecord(*zone::recordDef("packetcontrol"), {{"PacketCnt", std::to_string(ms)}});
    } else if (what == "logout") {
      a.kind = ZoneAction::logout;
      const std::string s = l.word("logout's state");
      // The names are tried first, then a number, so states without a name can be sent too. -1
      // marks that no name matched; it can't be mistaken for a parsed number, as those start at 0.
      std::int64_t v = -1;
      for (std::size_t i = 0; i < std::size(kLogoutStates); ++i)
        if (s == kLogoutStates[i]) v = static_cast<std::int64_t>(i);
      if (v < 0 && !parseNumber(s, 0, 0xFFFFFFFFll, &v)) throw Fail{"logout needs a state (a number or a name), not " + s};
      a.logoutState = static_cast<u32>(v);
      // The address is optional; logoutAddress, set by loopbackAddress, tells whether one was
      // given.
      if (l.more()) loopbackAddress(l.word("HOST:PORT"), a);
      l.end();
    } else if (what == "motd") {
      a.kind = ZoneAction::motd;
      a.motdText = l.word("the message");
      l.end();
      if (a.motdText.size() > kZoneMotdMax) throw Fail{"motd: at most 1024 bytes"};
      if (a.motdText.find('\0') != std::string::npos) throw Fail{"motd: a message holds no zero byte"};
    } else if (what == "gmnotice") {
      a.kind = ZoneAction::gmnotice;
      a.noticeId = static_cast<u32>(l.number("gmnotice's number", 1, 0xFFFFFFFFll));
      a.noticeText = l.word("the notice's text");
      // The options may come in any order, and one that is repeated replaces its earlier value.
      // That is why the text's length can be judged only after the loop.
      while (l.more()) {
        const std::string opt = l.word("fragments, skip or repeat");
        if (opt == "fragments") {
          a.noticeFragments = static_cast<unsigned>(l.number("the fragments", 1, 64));
        } else if (opt == "skip") {
          a.noticeSkip = static_cast<unsigned>(l.number("the fragment left out", 1, 64));
        } else if (opt == "repeat") {
          a.noticeRepeat = static_cast<unsigned>(l.number("the fragment sent twice", 1, 64));
        } else {
          throw Fail{"fragments N, skip K or repeat K, not " + opt};
        }
      }
      if (a.noticeText.find('\0') != std::string::npos) throw Fail{"a notice holds no zero byte"};
      // Each fragment carries up to 240 bytes: `fragments 2` allows a text of 480 bytes, and one
      // of 481 is refused.
      if (a.noticeText.size() > a.noticeFragments * 240u) throw Fail{"at most 240 bytes a fragment"};
    } else if (what == "chat-echo") {
      a.kind = ZoneAction::chatEcho;
      a.speaker = l.word("the speaker's name");
      l.end();
      if (a.speaker.empty() || a.speaker.size() > 15) throw Fail{"chat-echo: a name of 1 to 15 bytes"};
    } else if (what == "tell-back") {
      a.kind = ZoneAction::tellBack;
      l.end();
    } else if (what == "shop-goods") {
      a.kind = ZoneAction::shopGoods;
      l.end();
    } else if (what == "raw") {
      a.kind = ZoneAction::raw;
      const std::int64_t cmd = l.number("raw's command", 0, 511);
      std::string hex = l.more() ? l.word("raw's bytes") : std::string();
      l.end();
      // An odd number of digits is caught here, so the loop below may read hex[i + 1] without
      // another test. Having no bytes at all is allowed and gives a record of just the header.
      if (hex.size() % 2 != 0 || hex.size() > 2 * 256) throw Fail{"raw takes at most 256 bytes as pairs of hexadecimal digits"};
      // Four zero bytes keep the place of the header, which finishRecord gets together with the
      // command. The raw bytes follow from offset 4.
      std::vector<u8> rec(4, 0);
      for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0) throw Fail{"raw: not hexadecimal: " + hex.substr(i, 2)};
        rec.push_back(static_cast<u8>(hi * 16 + lo));
      }
      zone::finishRecord(rec, static_cast<u16>(cmd));
      a.record = std::move(rec);
    } else if (what == "fault") {
      a.kind = ZoneAction::fault;
      a.faultSpec = fault(l, line);
    } else {
      throw Fail{"unknown action " + what};
    }
  } catch (Fail& f) {
    // Puts the action's word in front unless the text begins with it already: "the message is
    // missing" becomes "motd: the message is missing". The exception is caught by reference, so
    // the plain `throw` passes on the changed text.
    if (f.why.rfind(what, 0) != 0) f.why = what + ": " + f.why;
    throw;
  }
  return a;
}

// `equipment`: a character's equipment for the peer's answer to an inspection: `UniqueNo`,
// `ItemNo` and `EquipKind` (as many numbers each, at most 16: non-zero item numbers, slots
// 0-255 so that a client's bounds can be tried) and the option record's fields.
ZoneEquipment equipment(Fields f, const ZoneScenario& s) {
  ZoneEquipment e;
  std::int64_t v = 0;
  const std::string* unique = get(f, "UniqueNo");
  if (!unique || !parseNumber(*unique, 1, 0xFFFFFFFFll, &v)) throw Fail{"equipment needs UniqueNo= (not 0)"};
  // Stored at once, because `v` is used again by the list reader below.
  e.uniqueNo = static_cast<u32>(v);
  for (const ZoneEquipment& other : s.equipment)
    if (other.uniqueNo == e.uniqueNo) throw Fail{"equipment: UniqueNo " + *unique + " twice"};
  // Reads numbers separated by commas: "5,7,9" gives three. A field that isn't there gives an
  // empty list, so a character without items is allowed as long as both lists are missing. The
  // captured `v` is overwritten.
  auto list = [&](const char* name, std::int64_t min, std::int64_t max) {
    std::vector<std::int64_t> out;
    const std::string* text = get(f, name);
    if (!text) return out;
    std::size_t pos = 0;
    for (;;) {
      const std::size_t c = text->find(',', pos);
      const std::string n = text->substr(pos, c == std::string::npos ? std::string::npos : c - pos);
      if (!parseNumber(n, min, max, &v))
        throw Fail{std::string("equipment: ") + name + " takes numbers of " + std::to_string(min) + "-" +
                   std::to_string(max) + " separated by commas, not " + n};
      out.push_back(v);
      if (c == std::string::npos) return out;
      pos = c + 1;
    }
  };
  // The two lists belong together by place, the first item with the first kind and so on. So they
  // must be equally long before the loop below uses one index for both.
  const std::vector<std::int64_t> items = list("ItemNo", 1, 65535), kinds = list("EquipKind", 0, 255);
  if (items.size() != kinds.size()) throw Fail{"equipment: as many ItemNo= as EquipKind= numbers"};
  if (items.size() > kZoneEquipmentItems) throw Fail{"equipment: at most 16 items"};
  for (std::size_t i = 0; i < items.size(); ++i) {
    e.items.push_back(static_cast<u16>(items[i]));
    e.kinds.push_back(static_cast<u8>(kinds[i]));
  }
  // What remains in `f` goes to plainRecord as fields of the option record, so the three fields
  // already used are taken out first. `unique` points into this list and must not be used from
  // here on.
  for (const char* own : {"UniqueNo", "ItemNo", "EquipKind"})
    for (auto it = f.begin(); it != f.end(); ++it)
      if (it->first == own) {
        f.erase(it);
        break;
      }
  // These would pass as fields of the record, but they belong to the answer and not to the
  // character, so the scenario may not set them.
  for (const char* answer : {"UniqNo", "ActIndex", "OptionFlag"})
    if (has(f, answer)) throw Fail{std::string("equipment: ") + answer + " is the inspection's, not the character's"};
  e.option = plainRecord(*zone::recordDef("inspectoption"), f);
  return e;
}

// One `conquest` line: with region=N the fields of that region's entry (rankpoint, rankave,
// status, dictator), else the world's and the own region's (rank, alliance, point, ratio, days,
// prpoint, ajin, calcing). Lists are three values, one per nation, comma-separated.
void conquestLine(const Fields& f, ZoneScenario& s) {
  if (f.empty()) throw Fail{"conquest: no field"};
  // Only the first conquest line clears the data. Later lines add to it, so regions and world
  // values can be spread over many lines; a field given again replaces its earlier value, and what
  // no line names stays 0.
  if (!s.conquestSet) {
    s.conquest.fill(0);
    s.conquestSet = true;
  }
  auto num = [](const std::string& name, const std::string& v, std::int64_t lo, std::int64_t hi) {
    std::int64_t n = 0;
    if (!parseNumber(v, lo, hi, &n))
      throw Fail{"conquest: " + name + " needs a number of " + std::to_string(lo) + "-" + std::to_string(hi) + ", not " + v};
    return n;
  };
  auto three = [&](const std::string& name, const std::string& v, std::int64_t lo, std::int64_t hi) {
    std::array<std::int64_t, 3> out{};
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
      const std::size_t comma = v.find(',', at);
      // The first two values must have a comma behind them and the third must not. "1,2" fails at
      // the second value and "1,2,3,4" at the third, so exactly three get through.
      if ((i < 2) != (comma != std::string::npos)) throw Fail{"conquest: " + name + " takes three values, not " + v};
      out[static_cast<std::size_t>(i)] = num(name, v.substr(at, comma == std::string::npos ? std::string::npos : comma - at), lo, hi);
      at = comma + 1;
    }
    return out;
  };
  u8* r = s.conquest.data();
  auto put32 = [r](std::size_t o, std::int64_t v) {
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) r[o + static_cast<std::size_t>(i)] = static_cast<u8>(static_cast<std::uint64_t>(v) >> (8 * i));
  };
  if (const std::string* region = get(f, "region")) {
    // The regions' entries are four bytes each from offset 2: region 0 takes bytes 2-5, region 31
    // takes 126-129, right before the point values at 130. The limit of 31 keeps the entries out
    // of those.
    const std::size_t at = 2 + 4 * static_cast<std::size_t>(num("region", *region, 0, 31));
    for (auto& [k, v] : f) {
      if (k == "region") continue;
      if (k == "rankpoint") r[at] = static_cast<u8>(num(k, v, 0, 255));
      else if (k == "rankave") r[at + 1] = static_cast<u8>(num(k, v, 0, 255));
      else if (k == "status") r[at + 2] = static_cast<u8>(num(k, v, 0, 255));
      else if (k == "dictator") r[at + 3] = static_cast<u8>(num(k, v, -128, 127));
      else throw Fail{"conquest: a region has no field " + k};
    }
    return;
  }
  for (auto& [k, v] : f) {
    if (k == "rank") {
      const auto n = three(k, v, 0, 3);
      // Two bits per nation, the first one lowest, which is why each rank is held to 0-3. Ranks
      // 1,2,3 give 1 + 8 + 48 = 57.
      r[0] = static_cast<u8>(n[0] | n[1] << 2 | n[2] << 4);
    } else if (k == "alliance") {
      r[1] = static_cast<u8>(num(k, v, 0, 255));
    } else if (k == "point" || k == "ratio") {
      // Signed values, each kept in one byte as two's complement, so -1 is stored as 255. The
      // three points are at 130-132 and the three ratios at 133-135.
      const auto n = three(k, v, -128, 127);
      for (std::size_t i = 0; i < 3; ++i) r[(k == "point" ? 130 : 133) + i] = static_cast<u8>(n[i]);
    } else if (k == "days") {
      r[136] = static_cast<u8>(num(k, v, 0, 255));
    } else if (k == "prpoint") {
      put32(140, num(k, v, 0, 0xFFFFFFFFll));
    } else if (k == "ajin") {
      put32(144, num(k, v, 0, 0xFFFFFFFFll));
    } else if (k == "calcing") {
      r[148] = static_cast<u8>(num(k, v, 0, 255));
    } else {
      throw Fail{"conquest: no field " + k};
    }
  }
}


// Handles one line that isn't empty. It may write into `s` before the line has proved good,
// because a Fail makes the caller drop the whole scenario. Anything that isn't a setting is tried
// as a trigger at the end.
void parseLine(const std::vector<Token>& tokens, int line, ZoneScenario& s) {
  Line l{tokens};
  const std::string first = l.word("a directive");
  if (first == "seed") {
    s.seed = static_cast<u32>(l.number("seed", 0, 0xFFFFFFFFll));
    l.end();
  } else if (first == "key") {
    const std::string hex = l.word("the key");
    l.end();
    // With the length fixed at 32 digits the loop can read both digits of each of the 16 bytes
    // without testing the end.
    if (hex.size() != 32) throw Fail{"key needs 32 hexadecimal digits (16 bytes)"};
    for (std::size_t i = 0; i < 16; ++i) {
      const int hi = hexDigit(hex[2 * i]), lo = hexDigit(hex[2 * i + 1]);
      if (hi < 0 || lo < 0) throw Fail{"key needs 32 hexadecimal digits (16 bytes)"};
      s.key[i] = static_cast<u8>(hi * 16 + lo);
    }
  } else if (first == "set") {
    const std::string name = l.word("the field");
    const std::string value = l.word("the value");
    l.end();
    if (name == "EnterZone") {
      // Each EnterZone line starts from an empty set and so replaces the one before instead of
      // adding to it.
      s.enterZone.fill(0);
      std::size_t pos = 0;
      for (;;) {
        const std::size_t c = value.find(',', pos);
        const std::string z = value.substr(pos, c == std::string::npos ? std::string::npos : c - pos);
        std::int64_t v = 0;
        if (!parseNumber(z, 0, 255, &v)) throw Fail{"EnterZone: zones of 0-255 separated by commas, not " + z};
        // One bit per zone, lowest bit first: zone 230 is bit 6 of byte 28, as 230 = 28 * 8 + 6.
        // The limit of 255 keeps the byte index at 31 or below.
        s.enterZone[static_cast<std::size_t>(v / 8)] |= static_cast<u8>(1u << (v % 8));
        if (c == std::string::npos) break;
        pos = c + 1;
      }
      s.enterZoneSet = true;
      return;
    }
    const FieldDef* d = zone::findField(zone::loginFields(), name);
    if (!d) throw Fail{"the log-in record has no field " + name};
    std::string why;
    // The value goes into the log-in record, and the bytes it covers are marked in loginSet.
    // loginFieldSet uses those marks to tell a field set by the scenario from a default.
    if (!zone::setField(*d, s.login, &s.loginSet, value, &why)) throw Fail{why};
    // Checked on the bytes just written, at offset 8, so it holds however the number was spelled.
    // 1791 passes, 1792 is refused.
    if (name == "ActIndex" && le::load16(s.login.data() + 8) > 1791)
      throw Fail{"ActIndex: the own character's index is 0-1791 (the oversize actindex fault sends 1792)"};
  } else if (first == "motd") {
    std::string m = l.word("the message");
    l.end();
    if (m.size() > kZoneMotdMax) throw Fail{"motd: at most 1024 bytes"};
    if (m.find('\0') != std::string::npos) throw Fail{"motd: a message holds no zero byte"};
    s.motd = std::move(m);
  } else if (first == "gmparam") {
    s.gmWaiting = static_cast<u16>(l.number("gmparam's players waiting", 0, 0xFFFF));
    s.gmStatus = static_cast<u16>(l.number("gmparam's status", 0, 0xFFFF));
    // The third number is optional; without it gmRescueTime stays as it was.
    if (l.more()) s.gmRescueTime = static_cast<u16>(l.number("gmparam's rescue time", 0, 0xFFFF));
    l.end();
    s.gmParam = true;
  } else if (first == "fishing") {
    for (std::uint8_t& status : s.fishing) status = static_cast<u8>(l.number("fishing's statuses (three)", 0, 255));
    l.end();
  } else if (first == "preferences") {
    const std::string hex = l.word("the preference record");
    l.end();
    if (hex.size() % 2 != 0 || hex.size() > 2 * s.preferences.size())
      throw Fail{"preferences takes at most 64 bytes as pairs of hexadecimal digits"};
    // Cleared first, so fewer than 64 bytes leave the rest at 0 and a second line doesn't mix with
    // an earlier one.
    s.preferences.fill(0);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
      if (hi < 0 || lo < 0) throw Fail{"preferences: not hexadecimal: " + hex.substr(i, 2)};
      s.preferences[i / 2] = static_cast<u8>(hi * 16 + lo);
    }
  } else if (first == "shop") {
    ZoneScenario::ShopEntry e;
    e.index = static_cast<u8>(l.number("shop's index", 0, 255));
    e.itemNo = static_cast<u16>(l.number("shop's item", 0, 0xFFFF));
    e.price = static_cast<u32>(l.number("shop's price", 1, 0xFFFFFFFFll));
    l.end();
    // An index may be used once. The item may repeat, so the same goods can be offered at several
    // places or prices.
    for (const ZoneScenario::ShopEntry& o : s.shop)
      if (o.index == e.index) throw Fail{"shop: index " + std::to_string(e.index) + " twice"};
    if (s.shop.size() >= kZoneShopMax) throw Fail{"shop: at most 256 entries"};
    s.shop.push_back(e);
  } else if (first == "guild") {
    const std::string which = l.word("guild's list (buy or sell)");
    if (which != "buy" && which != "sell") throw Fail{"guild: buy or sell, not " + which};
    ZoneScenario::GuildEntry e;
    e.itemNo = static_cast<u16>(l.number("guild's item", 0, 0xFFFF));
    e.count = static_cast<u8>(l.number("guild's stock", 0, 255));
    e.max = static_cast<u8>(l.number("guild's stock limit", 0, 255));
    e.price = static_cast<std::int32_t>(l.number("guild's price", -2147483648ll, 2147483647ll));
    l.end();
    // List 0 is for `buy` and 1 for `sell`, each with its own limit. Entries keep the order of
    // their lines, and unlike the shop's they aren't tested for repeats.
    std::vector<ZoneScenario::GuildEntry>& list = s.guild[which == "buy" ? 0 : 1];
    if (list.size() >= kZoneGuildMax) throw Fail{"guild: at most 255 entries a list"};
    list.push_back(e);
  } else if (first == "equipment") {
    s.equipment.push_back(equipment(l.fields(), s));
  } else if (first == "bazaar") {
    ZoneScenario::Bazaar b;
    b.uniqueNo = static_cast<u32>(l.number("bazaar's owner (unique number)", 0, 0xFFFFFFFFll));
    b.actIndex = static_cast<std::uint16_t>(l.number("bazaar's owner (actor index)", 0, 0xFFFF));
    b.name = l.word("bazaar's owner's name");
    l.end();
    if (b.name.size() > 15) throw Fail{"bazaar: a name of at most 15 bytes"};
    // An owner's number is the key by which bazaaritem lines find their bazaar, so it has to be
    // unique.
    for (const ZoneScenario::Bazaar& o : s.bazaars)
      if (o.uniqueNo == b.uniqueNo) throw Fail{"bazaar: owner " + std::to_string(b.uniqueNo) + " twice"};
    if (s.bazaars.size() >= kZoneBazaarMax) throw Fail{"bazaar: at most 64 bazaars"};
    s.bazaars.push_back(b);
  } else if (first == "bazaaritem") {
    ZoneScenario::BazaarItem e;
    e.uniqueNo = static_cast<u32>(l.number("bazaaritem's owner (unique number)", 0, 0xFFFFFFFFll));
    e.index = static_cast<u8>(l.number("bazaaritem's place", 0, 255));
    e.itemNo = static_cast<std::uint16_t>(l.number("bazaaritem's item", 1, 0xFFFF));
    e.count = static_cast<u32>(l.number("bazaaritem's count", 0, 0xFFFFFFFFll));
    e.price = static_cast<u32>(l.number("bazaaritem's price", 1, 0xFFFFFFFFll));
    l.end();
    // Looks only at the bazaars read so far, which is why an owner's bazaar line must stand above
    // its items.
    bool owner = false;
    for (const ZoneScenario::Bazaar& o : s.bazaars) owner = owner || o.uniqueNo == e.uniqueNo;
    if (!owner) throw Fail{"bazaaritem: no bazaar line for owner " + std::to_string(e.uniqueNo) + " before it"};
    // A place is taken per owner: two owners may both use place 0, but one owner may not use it
    // twice.
    for (const ZoneScenario::BazaarItem& o : s.bazaarItems)
      if (o.uniqueNo == e.uniqueNo && o.index == e.index) throw Fail{"bazaaritem: place " + std::to_string(e.index) + " twice"};
    if (s.bazaarItems.size() >= kZoneBazaarItemMax) throw Fail{"bazaaritem: at most 1024 entries"};
    s.bazaarItems.push_back(e);
  } else if (first == "bazaartax") {
    s.bazaarTax = static_cast<std::uint16_t>(l.number("bazaartax's rate (1/10000 of the price)", 0, 0xFFFF));
    l.end();
  } else if (first == "aucmarket") {
    s.auctionMarket = static_cast<u32>(l.number("aucmarket's market", 0, 0xFFFFFFFFll));
    l.end();
  } else if (first == "aucfee") {
    ZoneScenario::AuctionFee f;
    f.itemNo = static_cast<std::uint16_t>(l.number("aucfee's item", 1, 0xFFFF));
    f.single = l.number("aucfee's kind (1 single, 0 a stack)", 0, 1) == 1;
    f.fee = static_cast<u32>(l.number("aucfee's fee", 0, 999999999));
    l.end();
    // An item can have two fees, one for a single piece and one for a stack. Only the same item
    // with the same kind counts as a repeat.
    for (const ZoneScenario::AuctionFee& o : s.auctionFees)
      if (o.itemNo == f.itemNo && o.single == f.single) throw Fail{"aucfee: item " + std::to_string(f.itemNo) + " twice"};
    if (s.auctionFees.size() >= 256) throw Fail{"aucfee: at most 256 fees"};
    s.auctionFees.push_back(f);
  } else if (first == "mapmember") {
    ZoneScenario::MapMember m;
    m.uniqueNo = static_cast<u32>(l.number("mapmember's unique number", 0, 0xFFFFFFFFll));
    m.zone = static_cast<std::int16_t>(l.number("mapmember's zone", -32768, 32767));
    // Three words are read in turn, straight into x, y and z. The word is declared inside the `if`
    // so that the message can still show it when it isn't a number.
    for (float* f : {&m.x, &m.y, &m.z})
      if (const std::string w = l.word("mapmember's position (x y z)"); !zone::parseFloat(w, f))
        throw Fail{"mapmember: not a position: " + w};
    l.end();
    if (s.mapMembers.size() >= kZoneMapMemberMax) throw Fail{"mapmember: at most 64 members"};
    s.mapMembers.push_back(m);
  } else if (first == "trackable") {
    ZoneScenario::Trackable t;
    t.actIndex = static_cast<std::uint16_t>(l.number("trackable's actor index", 0, 0xFFFF));
    t.level = static_cast<u8>(l.number("trackable's level", 0, 255));
    t.type = static_cast<u8>(l.number("trackable's kind", 0, 7));
    for (float* f : {&t.x, &t.y, &t.z})
      if (const std::string w = l.word("trackable's position (x y z)"); !zone::parseFloat(w, f))
        throw Fail{"trackable: not a position: " + w};
    t.name = l.word("trackable's name");
    l.end();
    // Checked after the whole line has been read, by bytes and not by characters.
    if (t.name.size() > 16) throw Fail{"trackable: a name of at most 16 bytes"};
    if (s.trackables.size() >= kZoneTrackableMax) throw Fail{"trackable: at most 1792 characters"};
    s.trackables.push_back(t);
  } else if (first == "conquest") {
    conquestLine(l.fields(), s);
  } else if (first == "fault") {
    // This limit is for the faults given as directives of their own. A fault that is a trigger's
    // action is stored in its trigger and counts towards the triggers' limit.
    if (s.faults.size() >= kZoneScenarioMaxFaults) throw Fail{"more than 64 faults"};
    s.faults.push_back(fault(l, line));
  } else {
    ZoneTrigger t;
    t.line = line;
    std::string kind = first;
    if (kind == "session" || kind == "home") {
      // Numbers begin at 1 because a session of 0 stands for a trigger without this prefix; the
      // test on t.session further down and loginOf both rely on that.
      t.session = kind == "home" ? kZoneHomeSession : static_cast<int>(l.number("session", 1, 1000));
      kind = l.word("a trigger after session N or home (at, every or on)");
      if (kind == "set") {
        const std::string name = l.word("the field");
        const std::string value = l.word("the value");
        l.end();
        const FieldDef* d = zone::findField(zone::loginFields(), name);
        // EnterZone is kept outside the log-in record, so it can be set only for the whole
        // scenario and not for a single session.
        if (!d || name == "EnterZone") throw Fail{"the log-in record has no field " + name};
        // A trial run on a copy: it shows a bad value now, with its line, and leaves the common
        // record as it is. The name and the value are kept as text, and loginOf applies them when
        // a session's record is wanted.
        std::vector<u8> scratch = s.login;
        std::string why;
        if (!zone::setField(*d, scratch, nullptr, value, &why)) throw Fail{why};
        s.sessionLogin.push_back({t.session, name, value});
        return;
      }
    }
    if (kind == "at") {
      t.kind = ZoneTrigger::at;
      t.ms = static_cast<u32>(l.number("at's milliseconds", 0, kZoneScenarioMaxMs));
    } else if (kind == "every") {
      t.kind = ZoneTrigger::every;
      // Unlike `at`, which may be 0, the interval has a lower limit, so a trigger can't repeat
      // without a pause.
      t.ms = static_cast<u32>(l.number("every's milliseconds", kZoneScenarioMinEvery, kZoneScenarioMaxMs));
    } else if (kind == "on") {
      t.kind = ZoneTrigger::on;
      const std::string c = l.word("on's command");
      // Accepts a name or a plain number. The empty result is an error here, since a trigger
      // without its command could not be matched.
      const auto command = zoneClientCommand(c);
      if (!command) throw Fail{"on needs a client command (a name such as GAMEOK, or 0-267), not " + c};
      t.command = *command;
      // An action's kind narrows `on ACTION`: `on ACTION action=3 ...` answers casts only.
      if (*command == GP_CLI_COMMAND_ACTION && l.peek() && l.peek()->key == "action") {
        // The filters are looked for once each and in a fixed order: action=, target=, from=. In
        // `on ACTION target=5 action=3 ...` the action= is left over and fails as "a field action=
        // where the action belongs".
        std::int64_t kind = 0;
        if (!parseNumber(l.peek()->value, 0, 0xFFFF, &kind)) throw Fail{"on ACTION's action needs a number of 0-65535"};
        t.actionKind = static_cast<int>(kind);
        ++l.at;
      }
      // And its target: `on ACTION action=0 target=0x01000030 ...` answers a talk to that one.
      if (*command == GP_CLI_COMMAND_ACTION && l.peek() && l.peek()->key == "target") {
        std::int64_t unique = 0;
        if (!parseNumber(l.peek()->value, 0, 0xFFFFFFFF, &unique)) throw Fail{"on ACTION's target needs a unique number"};
        t.actionTarget = unique;
        ++l.at;
      }
      // `from=MS` holds a trigger back until MS after the log-in: a later scene's answers stay
      // out of the session's first part.
      if (l.peek() && l.peek()->key == "from") {
        // Works with every client command, not only ACTION, and has to be the last field before
        // the action's word.
        std::int64_t ms = 0;
        if (!parseNumber(l.peek()->value, 0, kZoneScenarioMaxMs, &ms)) throw Fail{"on's from needs milliseconds of 0-86400000"};
        t.fromMs = static_cast<u32>(ms);
        ++l.at;
      }
    } else if (t.session) {
      // Tells a wrong word after `session N` or `home` from a directive that isn't known at all,
      // which gets the message below.
      throw Fail{"session N (or home) comes before a trigger (at, every or on) or set, not " + kind};
    } else {
      throw Fail{"unknown directive " + kind + " (a trigger action needs at MS, every MS or on COMMAND)"};
    }
    if (s.triggers.size() >= kZoneScenarioMaxTriggers) throw Fail{"more than 1024 triggers"};
    // Reads the rest of the line. The trigger is stored only after that, so the list holds no
    // trigger without a complete action.
    t.action = action(l, line);
    s.triggers.push_back(std::move(t));
  }
}

}  // namespace

// Makes a log-in record that can be used without any `set` line. loginSet starts as all zeros, so
// these defaults don't count as set by the scenario. The values are in place before finishRecord
// gets the record, and later `set` lines overwrite them at their offsets.
ZoneScenario::ZoneScenario() : login(260, 0), loginSet(260, 0) {
  login[10] = 0x1F;                // SendFlg
  le::store16(&login[8], 0x400);   // ActIndex
  login[28] = 40;                  // Speed 4.0
  login[29] = 40;                  // SpeedBase
  login[30] = 100;                 // HpMax
  le::store32(&login[128], 2);     // LoginState: SAVE_LOGIN_STATE_GAME
  zone::finishRecord(login, GP_SERV_COMMAND_LOGIN);
}

// True if at least one byte of the range was written by a `set` line. Fields set for a single
// session don't count, as they leave loginSet alone. A range that runs past the record's end is
// cut there.
bool ZoneScenario::loginFieldSet(std::size_t offset, std::size_t size) const {
  for (std::size_t i = offset; i < offset + size && i < loginSet.size(); ++i)
    if (loginSet[i]) return true;
  return false;
}

// Gives the name as it is written in the scenario, such as "corrupt body". `off` is handled first
// because it is not in the table; an unknown kind gives "?" rather than failing, so the result can
// go into any message.
std::string zoneFaultName(ZoneFault::Kind kind) {
  if (kind == ZoneFault::off) return "off";
  for (const FaultWord& w : kFaultWords)
    if (w.kind == kind) return w.name;
  return "?";
}

// The oversize kinds. fault() allows no `times N` after them; silence has the same rule there but
// isn't included here.
bool zoneFaultOnce(ZoneFault::Kind kind) {
  return kind == ZoneFault::oversizeSize2 || kind == ZoneFault::oversizeZeroSize2 ||
         kind == ZoneFault::oversizeActIndex || kind == ZoneFault::oversizeCount || kind == ZoneFault::oversizeString;
}

// Names are compared exactly, so GAMEOK is found and gameok is not. Anything else must be a number
// below GP_CLI_COMMAND_END, which is how commands missing from the table can still be named. An
// empty result means neither fits.
std::optional<std::uint32_t> zoneClientCommand(const std::string& name) {
  for (const NamedCommand& c : kClientCommands)
    if (name == c.name) return c.command;
  std::int64_t v = 0;
  if (parseNumber(name, 0, GP_CLI_COMMAND_END - 1, &v)) return static_cast<u32>(v);
  return std::nullopt;
}

// A command without a name comes back as decimal digits. For numbers below GP_CLI_COMMAND_END,
// zoneClientCommand accepts either form and gives the same command again.
std::string zoneClientCommandName(std::uint32_t command) {
  for (const NamedCommand& c : kClientCommands)
    if (command == c.command) return c.name;
  return std::to_string(command);
}

std::string zoneServerCommandName(std::uint32_t command) {
  for (const NamedCommand& c : kServerCommands)
    if (command == c.command) return c.name;
  return std::to_string(command);
}

// `error` must not be null; it is written only on failure. An empty text is valid and gives a
// scenario with nothing but its defaults.
std::optional<ZoneScenario> parseZoneScenario(const std::string& text, std::string* error) {
  if (text.size() > kZoneScenarioMaxBytes) {
    *error = "scenario: more than 1 MiB";
    return std::nullopt;
  }
  ZoneScenario s;
  int line = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    // The last line needs no newline. With one, `pos` reaches the text's end and the loop stops,
    // so no empty line is added behind it.
    if (nl == std::string::npos) nl = text.size();
    const std::string l = text.substr(pos, nl - pos);
    pos = nl + 1;
    // Counted before blank lines are skipped, so the number in a message is the line's number in
    // the text.
    ++line;
    // Writes the message and returns nullopt in one step, so each `return fail(...)` leaves the
    // function with the error set.
    auto fail = [&](const std::string& why) {
      *error = "scenario line " + std::to_string(line) + ": " + why;
      return std::nullopt;
    };
    if (l.size() > kZoneScenarioMaxLine) return fail("longer than 4096 bytes");
    // A zero byte is refused for the whole line before it is split. The later tests in motd and
    // gmnotice look at the finished text instead.
    if (l.find('\0') != std::string::npos) return fail("a zero byte");
    std::vector<Token> tokens;
    std::string why;
    if (!tokenize(l, &tokens, &why)) return fail(why);
    // Lines without any word are skipped here, so parseLine can count on a first word.
    if (tokens.empty()) continue;
    try {
      parseLine(tokens, line, s);
    } catch (const Fail& f) {
      // One failure ends everything: the scenario filled so far is dropped with `s`, and later
      // lines aren't looked at.
      return fail(f.why);
    }
  }
  return s;
}

// Works on a copy of the common record, so sessions don't affect each other. It starts from the
// record after all lines were read: a `set` line below a `session N set` line of the same field
// does not override it.
std::vector<std::uint8_t> ZoneScenario::loginOf(int session, bool home) const {
  std::vector<std::uint8_t> r = login;
  // Fields for the numbered session go in first and those for home after them, so home wins where
  // both set the same field. When home is false its pass is 0 and is skipped.
  for (const int pass : {session, home ? kZoneHomeSession : 0}) {
    if (pass == 0) continue;
    for (const SessionLoginField& f : sessionLogin) {
      // Within one pass the lines are applied in the order of the text, so the last one for a
      // field counts.
      if (f.session != pass) continue;
      std::string why;
      // A failure isn't reported, because parseLine has already found the field and tried the
      // value on a copy. The mask is null: this must not mark anything as set for the whole
      // scenario.
      if (const FieldDef* d = zone::findField(zone::loginFields(), f.name)) zone::setField(*d, r, nullptr, f.value, &why);
    }
  }
  return r;
}

}  // namespace peers
