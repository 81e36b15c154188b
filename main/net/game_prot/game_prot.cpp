#include "main/net/game_prot/game_prot.h"

namespace {

struct MinSize {
  unsigned short command;
  unsigned short size;
};

// Records whose handlers read more than the header. Variable records give their fixed part
// (the text or list that follows is checked by its handler); a record with several layouts
// gives its shortest one.
constexpr MinSize kMinSizes[] = {
    {GP_SERV_COMMAND_PACKETCONTROL, 28},
    {GP_SERV_COMMAND_NARAKU, 20},
    {GP_SERV_COMMAND_ENTERZONE, 36},
    {GP_SERV_COMMAND_MESSAGE, 13},  // then the key/value text
    {GP_SERV_COMMAND_LOGIN, 260},
    {GP_SERV_COMMAND_LOGOUT, 28},
    {GP_SERV_COMMAND_CHAR_PC, 76},   // then the name
    {GP_SERV_COMMAND_CHAR_NPC, 56},  // then the name; sub-kinds 1 to 4 are longer
    {GP_SERV_COMMAND_CHAR_DEL, 12},
    {GP_SERV_COMMAND_GMCOMMAND, 8},  // then the text
    {GP_SERV_COMMAND_TELL, 12},      // then the text
    {GP_SERV_COMMAND_TALK, 7},       // then the text
    {GP_SERV_COMMAND_CHAT_STD, 22},
    {GP_SERV_COMMAND_ITEM_MAX, 8},
    {GP_SERV_COMMAND_ITEM_SAME, 6},
    {GP_SERV_COMMAND_ITEM_NUM, 12},
    {GP_SERV_COMMAND_ITEM_LIST, 16},
    {GP_SERV_COMMAND_ITEM_ATTR, 41},  // the attribute bytes run to 41
    {GP_SERV_COMMAND_ITEM_TRADE_REQ, 12},
    {GP_SERV_COMMAND_ITEM_TRADE_RES, 16},
    {GP_SERV_COMMAND_ITEM_TRADE_LIST, 38},
    {GP_SERV_COMMAND_ITEM_TRADE_MYLIST, 12},
    {GP_SERV_COMMAND_TALKNUMWORK2, 52},
    {GP_SERV_COMMAND_BATTLE2, 15},  // the packed result's first 78 bits from byte 5
    {GP_SERV_COMMAND_BATTLE_MESSAGE, 28},
    {GP_SERV_COMMAND_TALKNUMWORK, 32},
    {GP_SERV_COMMAND_BATTLE_MESSAGE2, 28},
    {GP_SERV_COMMAND_DIG, 12},
    {GP_SERV_COMMAND_EFFECT, 16},
    {GP_SERV_COMMAND_RECIPE, 48},
    {GP_SERV_COMMAND_EVENT, 16},
    {GP_SERV_COMMAND_EVENTSTR, 80},
    {GP_SERV_COMMAND_EVENTNUM, 48},
    {GP_SERV_COMMAND_TALKNUM, 16},
    {GP_SERV_COMMAND_SERVERSTATUS, 56},
    {GP_SERV_COMMAND_SCHEDULOR, 20},
    {GP_SERV_COMMAND_MAPSCHEDULOR, 20},
    {GP_SERV_COMMAND_MAGICSCHEDULOR, 20},
    {GP_SERV_COMMAND_EVENTMES, 12},
    {GP_SERV_COMMAND_SHOP_LIST, 8},  // then 8 bytes an entry
    {GP_SERV_COMMAND_SHOP_SELL, 12},
    {GP_SERV_COMMAND_SHOP_OPEN, 6},
    {GP_SERV_COMMAND_SHOP_BUY, 8},
    {GP_SERV_COMMAND_BLACK_LIST, 248},
    {GP_SERV_COMMAND_BLACK_EDIT, 28},
    {GP_SERV_COMMAND_TALKNUMNAME, 32},
    {GP_SERV_COMMAND_PBX_RESULT, 60},  // 16 bytes, then the 44-byte box state
    {GP_SERV_COMMAND_AUC, 60},
    {GP_SERV_COMMAND_FRAGMENTS, 24},  // then the fragment's text
    {GP_SERV_COMMAND_EQUIP_CLEAR, 8},
    {GP_SERV_COMMAND_EQUIP_LIST, 6},
    {GP_SERV_COMMAND_GRAP_LIST, 22},
    {GP_SERV_COMMAND_EVENTUCOFF, 8},
    {GP_SERV_COMMAND_SYSTEMMES, 16},
    {GP_SERV_COMMAND_DEBUGPRINT, 12},
    {GP_SERV_COMMAND_SCENARIOITEM, 132},
    {GP_SERV_COMMAND_MISSION, 40},
    {GP_SERV_COMMAND_WEATHER, 12},
    {GP_SERV_COMMAND_ASSIST, 16},
    {GP_SERV_COMMAND_FRIENDPASS, 36},
    {GP_SERV_COMMAND_MOTIONMES, 20},
    {GP_SERV_COMMAND_WPOS, 24},
    {GP_SERV_COMMAND_PENDINGNUM, 36},
    {GP_SERV_COMMAND_CONQUEST, 156},
    {GP_SERV_COMMAND_MUSIC, 8},
    {GP_SERV_COMMAND_MUSICVOLUME, 8},
    {GP_SERV_COMMAND_CLISTATUS, 84},
    {GP_SERV_COMMAND_CLISTATUS2, 256},
    {GP_SERV_COMMAND_PREFERENCE_DATA, 64},
    {GP_SERV_COMMAND_WPOS2, 24},
    {GP_SERV_COMMAND_COMBINE_ANS, 34},
    {GP_SERV_COMMAND_COMBINE_INF, 46},
    {GP_SERV_COMMAND_SWITCH_START, 30},  // then the question
    {GP_SERV_COMMAND_SWITCH_PROC, 44},   // then the text
    {GP_SERV_COMMAND_GUILD_BUY, 8},
    {GP_SERV_COMMAND_GUILD_BUYLIST, 248},
    {GP_SERV_COMMAND_GUILD_SELL, 8},
    {GP_SERV_COMMAND_GUILD_SELLLIST, 248},
    {GP_SERV_COMMAND_GUILD_OPEN, 12},
    {GP_SERV_COMMAND_MYROOM_ENTER, 5},
    {GP_SERV_COMMAND_MYROOM_EXIT, 5},
    {GP_SERV_COMMAND_MYROOM_IS, 5},
    {GP_SERV_COMMAND_MYROOM_EXIST, 5},
    {GP_SERV_COMMAND_MYROOM_PLANT, 5},
    {GP_SERV_COMMAND_MYROOM_RAISE, 5},
    {GP_SERV_COMMAND_MYROOM_HARVEST, 5},
    {GP_SERV_COMMAND_MYROOM_DIARY, 52},
    {GP_SERV_COMMAND_MYROOM_PLACE, 23},
    {GP_SERV_COMMAND_MAP_GROUP, 24},
    {GP_SERV_COMMAND_MAGIC_DATA, 68},
    {GP_SERV_COMMAND_FEAT_DATA, 24},
    {GP_SERV_COMMAND_COMMAND_DATA, 100},
    {GP_SERV_COMMAND_CONFIG, 20},
    {GP_SERV_COMMAND_FAQ_GMPARAM, 32},
    {GP_SERV_COMMAND_SET_GMMSG, 12},  // then the fragment's text
    {GP_SERV_COMMAND_GMSCITEM, 88},
    {GP_SERV_COMMAND_GROUP_TBL, 168},
    {GP_SERV_COMMAND_EQUIP_INSPECT, 12},  // then by its option flag
    {GP_SERV_COMMAND_INSPECT_MESSAGE, 148},
    {GP_SERV_COMMAND_CHIMELINK_MESSAGE, 176},
    {GP_SERV_COMMAND_TROPHY_LIST, 28},
    {GP_SERV_COMMAND_TROPHY_SOLUTION, 40},
    {GP_SERV_COMMAND_GROUP_SOLICIT_REQ, 32},
    {GP_SERV_COMMAND_GROUP_LIST, 32},  // then the name
    {GP_SERV_COMMAND_GROUP_SOLICIT_NO, 6},
    {GP_SERV_COMMAND_GROUP_ATTR, 28},
    {GP_SERV_COMMAND_GROUP_COMLINK, 6},
    {GP_SERV_COMMAND_GROUP_CHECKID, 8},
    {GP_SERV_COMMAND_GROUP_LIST2, 32},  // then the name
    {GP_SERV_COMMAND_TRACKING_LIST, 28},
    {GP_SERV_COMMAND_TRACKING_POS, 24},
    {GP_SERV_COMMAND_TRACKING_STATE, 8},
    {GP_SERV_COMMAND_RES, 12},
    {GP_SERV_COMMAND_BAZAAR_LIST, 41},
    {GP_SERV_COMMAND_BAZAAR_BUY, 24},
    {GP_SERV_COMMAND_BAZAAR_CLOSE, 20},
    {GP_SERV_COMMAND_BAZAAR_SHOPPING, 32},
    {GP_SERV_COMMAND_BAZAAR_SELL, 33},
    {GP_SERV_COMMAND_BAZAAR_SALE, 26},
    {GP_SERV_COMMAND_REQSUBMAPNUM, 8},
    {GP_SERV_COMMAND_REQLOGOUTINFO, 8},
};

struct MinSizeTable {
  unsigned short size[GP_SERV_COMMAND_END];
  constexpr MinSizeTable() : size{} {
    for (unsigned int c = 0; c < GP_SERV_COMMAND_END; ++c) size[c] = GP_GAME::kHeadSize;
    for (const MinSize& m : kMinSizes) size[m.command] = m.size;
  }
};
constexpr MinSizeTable kTable;

// Every entry fits a sub-packet: no record can be refused for good.
constexpr bool allFit() {
  for (const MinSize& m : kMinSizes) {
    if (m.command >= GP_SERV_COMMAND_END || m.size < GP_GAME::kHeadSize ||
        m.size > GP_GAME::kSizeMax)
      return false;
  }
  return true;
}
static_assert(allFit());

}  // namespace

unsigned int gpServCommandMinSize(unsigned int command) {
  return command < GP_SERV_COMMAND_END ? kTable.size[command] : 0;
}
