// The command table: every command word the player, a macro or a window may issue, the command
// number it stands for and its type bits (where the word may run, how its line is prepared, its
// help category); the handler of each command number; and the small token tables of the
// handlers. Constant data; the list is docs/commands.md.
#pragma once

#include "console/ee/types.h"

// The command numbers (internal to the program).
enum COMNUM : s16 {
  COM_NONE = 0, COM_CHAT_SAY = 1, COM_CHAT_LOUD = 2, COM_CHAT_TALK = 3, COM_CHAT_PARTY = 4,
  COM_CHAT_COMLINK = 5, COM_CHAT_FEELING = 6, COM_CHAT_MESSAGE = 7, COM_CHAT_BEFRIEND = 8,
  COM_SWITCH_PROPOSAL = 9, COM_SWITCH_VOTE = 10, COM_VOLUNTEER = 11, COM_ECHO = 12, COM_DICE = 13,
  COM_TARGET = 14, COM_TARGETPC = 15, COM_TARGETNPC = 16, COM_SHOOT = 17, COM_ATTACK = 18,
  COM_ATTACKOFF = 19, COM_ATTACKCHANGE = 20, COM_ASSIST = 21, COM_HELP = 22, COM_ITEM = 23,
  COM_EQUIP = 24, COM_MAGIC = 25, COM_TECH = 26, COM_NINJUTSU = 27, COM_SONG = 28,
  COM_ABILITY = 29, COM_PET = 30, COM_RECAST = 31, COM_TALK = 32, COM_CAMP = 33, COM_SIT = 34,
  COM_FISH = 35, COM_DIG = 36, COM_DISMOUNT = 37, COM_GIVEUP = 38, COM_SEARCH = 39,
  COM_BLACK_LIST = 40, COM_FRIEND = 41, COM_PLAYTIME = 42, COM_CLOCK = 43, COM_OBL = 44,
  COM_DATABASE = 45, COM_TRIVUNE = 46, COM_LOGOUT = 47, COM_CHECK = 48, COM_COMLINK_MAKE = 49,
  COM_COMLINK_STRIKE2 = 50, COM_COMLINK_NAME = 51, COM_KEYITEM = 52, COM_QUEST = 53,
  COM_MISSION = 54, COM_MAP = 55, COM_REGIONMAP = 56, COM_REPORT = 57, COM_KNOCK = 58,
  COM_PARTYCMD = 59, COM_ALLIANCECMD = 60, COM_JOIN = 61, COM_DECLINE = 62, COM_AUTOMOVE = 63,
  COM_FOLLOW = 64, COM_LOCKON = 65, COM_CONF_INVITE = 66, COM_CONF_AUTOPARTY = 67,
  COM_CONF_ANONYMITY = 68, COM_CONF_AUTOTARGET = 69, COM_ST_ONLINE = 70, COM_ST_AWAY = 71,
  COM_ST_BUSY = 72, COM_ST_HIDE = 73, COM_BANK = 74, COM_STORAGE = 75, COM_MAILBOX = 76,
  COM_LAYOUT = 77, COM_DIARY = 78, COM_ALBUM = 79, COM_GARDEN = 80, COM_E_POINT = 81,
  COM_E_BOW = 82, COM_E_SALUTE = 83, COM_E_KNEEL = 84, COM_E_LAUGH = 85, COM_E_CRY = 86,
  COM_E_DENIAL = 87, COM_E_NOD = 88, COM_E_WAVE = 89, COM_E_GOOBYE = 90, COM_E_WELCOME = 91,
  COM_E_GLAD = 92, COM_E_CHEERING = 93, COM_E_CLAPPING = 94, COM_E_APPLAUSE = 95, COM_E_SMILE = 96,
  COM_E_NUDGE = 97, COM_E_BEAT = 98, COM_E_FALLDOWN = 99, COM_E_DEPRESSED = 100,
  COM_E_COMFORT = 101, COM_E_SURPRISING = 102, COM_E_WHY = 103, COM_E_GAZE = 104, COM_E_SHY = 105,
  COM_E_ANGRY = 106, COM_E_DISGUST = 107, COM_E_SILENCE = 108, COM_E_DOZE = 109, COM_E_PANIC = 110,
  COM_E_GRIN = 111, COM_E_DANCE = 112, COM_E_THINK = 113, COM_E_GRR = 114, COM_E_DOUBT = 115,
  COM_E_SULK = 116, COM_E_PSYCH = 117, COM_E_HUH = 118, COM_E_SHOCKED = 119,
  COM_TEXTCOMMAND_HELP = 120, COM_RESCUE = 121, COM_RAGOUT = 122, COM_OBLOUT = 123, COM_MOTD = 124,
  COM_CLMOTD = 125, COM_WAIT = 126, COM_NOTYET = 127, COM_MOPEN = 128, COM_MCLOSE = 129,
  COM_LBLOGIN = 130, COM_CHAT_YELL = 131, COM_CHAT_WM = 132, COM_GM_COMMAND = 133,
  COM_QMSG_WRITE_ALT = 134, COM_ZONECHG = 135, COM_BYE = 136, COM_COMLINK_CHANGE = 137,
  COM_COMLINK_CHANGE2 = 138, COM_COMLINK_IN = 139, COM_COMLINK_OUT = 140, COM_COMLINK_LIST = 141,
  COM_PARTY_SOLICIT_OK = 142, COM_PARTY_SOLICIT_NO = 143, COM_PARTY_SOLICIT_REQ = 144,
  COM_PARTY_LEAVE = 145, COM_PARTY_BREAKUP = 146, COM_PARTY_STRIKE = 147, COM_PARTY_STRIKE2 = 148,
  COM_PARTY_CHANGE = 149, COM_PARTY_CHANGE2 = 150, COM_PARTY_LIST = 151, COM_GROUP_CLS = 152,
  COM_ALLIANCE_SOLICIT_REQ = 153, COM_ALLIANCE_LEAVE = 154, COM_ALLIANCE_BREAKUP = 155,
  COM_ALLIANCE_STRIKE = 156, COM_ALLIANCE_STRIKE2 = 157, COM_ALLIANCE_CHANGE = 158,
  COM_ALLIANCE_CHANGE2 = 159, COM_ALLIANCE_SOLICIT_OK = 160, COM_ALLIANCE_SOLICIT_NO = 161,
  COM_ALLIANCE_LIST = 162, COM_ITEM_LIST = 163, COM_ITEM_MOV = 164, COM_ITEM_DUMP = 165,
  COM_ITEM_ATTR = 166, COM_ITEM_TRADE_REQ = 167, COM_ITEM_TRADE_START = 168,
  COM_ITEM_TRADE_CANCELL = 169, COM_ITEM_TRADE_SET = 170, COM_ITEM_TRADE_MAKE = 171,
  COM_ITEM_TRADE_LIST = 172, COM_ITEM_CHIMERA = 173, COM_ITEM_PRESENT = 174,
  COM_ITEM_TRANSFER = 175, COM_ITEM_MAKE = 176, COM_ITEM_REQ_LIST = 177, COM_EQUIP_LIST = 178,
  COM_EQUIP_SET = 179, COM_TYES = 180, COM_TNO = 181, COM_TLIST = 182, COM_SHOP_LIST = 183,
  COM_SHOP_BUY = 184, COM_SHOP_SELL_REQ = 185, COM_SHOP_SELL_SET = 186, COM_OBLEXIT = 187,
  COM_FULKEY = 188, COM_CMPKEY = 189, COM_GETPREF = 190, COM_SAVEPREF = 191, COM_SHOWPREF = 192,
  COM_SOFTKEY = 193, COM_LANGUAGE = 194, COM_CP = 195, COM_JUMPINDOOR = 196, COM_POS = 197,
  COM_GETPOS = 198, COM_DISPPOSON = 199, COM_DISPPOSOFF = 200, COM_SPEED = 201,
  COM_BUGDB_FAQ = 202, COM_DBG_OBL_MESSAGE = 203, COM_DBG_SEARCH = 204, COM_GETUSER = 205,
  COM_GETLOCAL = 206, COM_GETZONE = 207, COM_GETSERVER = 208, COM_SETUSER = 209,
  COM_SETLOCAL = 210, COM_SETZONE = 211, COM_SETSERVER = 212, COM_GETPARTY = 213,
  COM_CHGLANGUAGE = 214, COM_GETUSERBIT = 215, COM_GETLOCALBIT = 216, COM_GETZONEBIT = 217,
  COM_GETSERVERBIT = 218, COM_SETUSERBIT = 219, COM_SETLOCALBIT = 220, COM_SETZONEBIT = 221,
  COM_SETSERVERBIT = 222, COM_SETUSERBITOFF = 223, COM_SETLOCALBITOFF = 224,
  COM_SETZONEBITOFF = 225, COM_SETSERVERBITOFF = 226, COM_COMBINE_CHK = 227, COM_COMBINE = 228,
  COM_MYROOM = 229, COM_FURNITURE = 230, COM_DBMODE = 231, COM_DBG_TEXTCOMMAND_HELP = 232,
  COM_QMSG_WRITE = 233, COM_QMSG_READ = 234, COM_QMSG_PEEK = 235, COM_QMSG_MOTD = 236,
  COM_QMSG_COUNT = 237, COM_PBX_WORK = 238, COM_PBX_SET = 239, COM_PBX_SEND = 240,
  COM_PBX_CANCEL = 241, COM_PBX_CHECK = 242, COM_PBX_RECV = 243, COM_PBX_CONFIRM = 244,
  COM_PBX_ACCEPT = 245, COM_PBX_REJECT = 246, COM_PBX_GET = 247, COM_PBX_CLEAR = 248,
  COM_PBX_QUERY = 249, COM_TEXTCOMMAND = 250, COM_MACRO_COM = 251, COM_MACRO_LIST = 252,
  COM_MACRO_IMPORT = 253, COM_MACRO_EXPORT = 254, COM_TARGNPC = 255, COM_PASSWORDS = 256,
  COM_DBCOLOR = 257, COM_STATUSON = 258, COM_STATUSOFF = 259, COM_BATTLEDEBUG = 260, COM_JOB = 261,
  COM_JOBCHANGE = 262, COM_UCON = 263, COM_DBNAME = 264, COM_DBMOVEON = 265, COM_DBMOVEOFF = 266,
  COM_POSSET = 267, COM_FPOSSET = 268, COM_WINCONFIG_DEBUG = 269, COM_WINEFFECT = 270,
  COM_READLIST = 271, COM_NAMES = 272, COM_VER = 273, COM_CHATMODE = 274, COM_AUCTEST = 275,
  COM_BAZAAR_EXIT = 276, COM_BAZAAR_LIST = 277, COM_BAZAAR_SET = 278, COM_BAZAAR_OPEN = 279,
  COM_BAZAAR_CLOSE = 280, COM_BAZAAR_REQ = 281, COM_BAZAAR_BUY = 282, COM_PLANT_ADD = 283,
  COM_PLANT_CHECK = 284, COM_PLANT_CROP = 285, COM_PLANT_STOP = 286, COM_ROZEVA = 287,
  COM_ROZEVA_JOB = 288, COM_GUIDE = 289, COM_DBG_EMOTE = 290, COM_LIVECAM = 291,
  COM_STOPLIVECAM = 292, COM_NAMEON = 293, COM_WINCONFIG = 294, COM_SRVCHECK = 295,
  COM_OBLERRMSG = 296, COM_CLMSG = 297, COM_DBG_CLMSG = 298, COM_END = 299,
};

// Type bits of a command word (COMMANDTBL::type).
enum : u16 {
  COMTYPE_NORMAL = 0x0001,   // help category "normal"
  COMTYPE_CHAT = 0x0002,     // help category "chat"; typed while a target choice is pending
  COMTYPE_EMOTE = 0x0004,    // help category "emote"
  COMTYPE_NAMEARG = 0x0008,  // a sub-target choice puts the quoted name in the line
  COMTYPE_WINDOW = 0x0010,   // opens a window: refused in a menu mode, room layout or behind one
  COMTYPE_DOWN = 0x0020,     // allowed while the own character is down
  COMTYPE_PLOOVER = 0x0040,  // allowed while it rides
  COMTYPE_EVENT = 0x0080,    // allowed during an event
  COMTYPE_TARGET = 0x0100,   // target tokens stay for the handler; sub-target tokens pick one
  COMTYPE_GM = 0x0200,       // help category "gm"; no state filter
  COMTYPE_GUIDE = 0x0400,    // help category "guide"; no state filter
  COMTYPE_DEBUG = 0x0800,    // help category "debug"; no state filter; tokens as for TARGET
  COMTYPE_INTRA = 0x1000,    // help category "intra"; no state filter
  COMTYPE_LOG = 0x2000,      // the line is posted to the message store before it runs
  COMTYPE_NOTYET = 0x8000,   // help category "notyet"
};
// The types the state filter passes whatever the state.
inline constexpr u16 kComTypeUnfiltered = COMTYPE_GM | COMTYPE_GUIDE | COMTYPE_DEBUG | COMTYPE_INTRA;

// One row of Command_tbl: the word with its "/" or "//", its number (negative ends the table)
// and its type bits.
struct COMMANDTBL {
  char command[20];
  s16 num;
  u16 type;
};
// One row of a token table; a negative num ends it.
struct TOKEN_TBL {
  char token[12];
  s16 num;
  u16 type;
};
// A command handler: the line as the pre-parser gave it, the final command line and the
// command number; the number for success, its negation for failure. It reads the arguments
// from argc, argv and argvAlt (commandcalc.h).
using CommandFunc = int (*)(char* rawLine, char* line, int cmdnum);
// One pair of CommandFunc_Table.
struct CMDF_TBL {
  s16 cmdnum;
  CommandFunc cmdfunc;
};

inline constexpr int kCommandWords = 335;
inline constexpr int kCommandFuncPairs = 277;
// The 335 word rows in their stored order, the COM_END row (an empty word) and the end row.
extern const COMMANDTBL Command_tbl[kCommandWords + 2];
// The 277 handler pairs and the end pair {COM_END, null}.
extern const CMDF_TBL CommandFunc_Table[kCommandFuncPairs + 1];

// The handlers' token tables.
extern const TOKEN_TBL subtbl_com_party_com[];     // party and alliance sub-commands
extern const TOKEN_TBL subtbl_com_chatmode[];      // "/chatmode": num is the header kind
extern const TOKEN_TBL subtbl_com_command_help[];  // "/?" categories: type is the mask
extern const TOKEN_TBL subtbl_com_pbx_box[];       // the delivery box's boxes
extern const TOKEN_TBL subtbl_com_textcommand[];   // "//command" switches
extern const TOKEN_TBL subtbl_com_auctest[];       // "//auc" requests
