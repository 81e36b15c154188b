// The chat commands: say, shout, tell, party, chat group and emote text go to the zone server
// through the game-state client and are echoed into the message store; "/echo" prints locally,
// "/chatmode" shows or sets the pre-parser's header, "/names" shows or hides character names;
// the two chat kinds this client does not offer fail. Also the commands without an effect of
// their own and the message of the day (docs/commands.md, "Chat").
#include <cstdio>
#include <cstring>

#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/render/name_plate.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_acquaintance.h"
#include "main/text/nu_pre_parser.h"
#include "main/text/strings.h"

namespace {

// Message kinds of the echoes.
constexpr u8 kSayKind = 1, kShoutKind = 2, kTellKind = 4, kPartyKind = 5, kGroupKind = 6, kEmoteKind = 7;
constexpr u8 kEchoKind = 206;
constexpr int kIllegalNameText = 99;  // page 9: not a player's name

void post(const char* text, u8 kind) {
  if (!g_pMsgZurData || !text) return;
  DU_DATAHEDDER h{kind, 0, 0};
  g_pMsgZurData->AddString(text, &h, 0, 1);
}

void failed(int line) {
  ErrNoSet("commandcalc", static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

void illegalName() {
  if (const char* text = VmStrGet(9, kIllegalNameText)) log_print("%s", text);
}

void popHeader() {
  if (g_nuPreParser) g_nuPreParser->popDefaultHeader();
}

// The own name as the zone connection holds it (16 bytes).
const char* ownName() { return gcZoneNameGet(); }

// What follows argument n in the final line, or the rest of the line from argument n + 1.
char* textAfter(int n) {
  char* text = searchAFTarg(n, arg_extend, argv, argvAlt);
  if (!text && argc > n + 1) text = argvAlt[n + 1];
  return text;
}

// One chat line of the say family: sent with its kind, echoed with its format and message kind.
int chatLine(int cmdnum, u8 chatKind, const char* echoFormat, u8 messageKind, bool diagnose, int line) {
  const char* text = textAfter(0);
  if (gcChatStdSend(chatKind, nullptr, text) != 1) {
    if (diagnose) failed(line);
    return -cmdnum;
  }
  char echo[512];
  std::snprintf(echo, sizeof echo, echoFormat, ownName(), text);
  post(echo, messageKind);
  popHeader();
  return cmdnum;
}

}  // namespace

int cmdf_COM_CHAT_SAY(char*, char*, int cmdnum) { return chatLine(cmdnum, kGcChatSay, "%.16s : %s", kSayKind, true, __LINE__); }
int cmdf_COM_CHAT_LOUD(char*, char*, int cmdnum) {
  return chatLine(cmdnum, kGcChatShout, "%.16s : %s", kShoutKind, true, __LINE__);
}
int cmdf_COM_CHAT_PARTY(char*, char*, int cmdnum) {
  return chatLine(cmdnum, kGcChatParty, "(%.16s) %s", kPartyKind, true, __LINE__);
}
int cmdf_COM_CHAT_COMLINK(char*, char*, int cmdnum) {
  return chatLine(cmdnum, kGcChatGroup, "<%.16s> %s", kGroupKind, false, __LINE__);
}
int cmdf_COM_CHAT_FEELING(char*, char*, int cmdnum) {
  return chatLine(cmdnum, kGcChatEmote, "%.16s %s", kEmoteKind, true, __LINE__);
}

int cmdf_COM_CHAT_TALK(char*, char*, int cmdnum) {
  if (argc < 2 || !argv[1]) {
    wng_print("talk err! no name.\n");
    failed(__LINE__);
    return -cmdnum;
  }
  char* name = argv[1];
  if (getLegalPCname(name) != 1) {
    illegalName();
    failed(__LINE__);
    return -cmdnum;
  }
  const char* text = textAfter(1);
  if (gcChatNameSend(name, nullptr, text) != 1) {
    failed(__LINE__);
    return -cmdnum;
  }
  char echo[512];
  std::snprintf(echo, sizeof echo, ">>%s : %s", name, text);
  post(echo, kTellKind);
  if (g_pNuAcqContainer) g_pNuAcqContainer->addTellPerson(name);
  popHeader();
  return cmdnum;
}

int cmdf_COM_ECHO(char*, char*, int cmdnum) {
  if (argc > 1 && argvAlt[1]) post(argvAlt[1], kEchoKind);
  return cmdnum;
}

int CheckOnOff(const char* word) {
  if (!word) return 0;
  if (std::strcmp(word, "on") == 0) return 1;
  if (std::strcmp(word, "off") == 0) return 2;
  return 0;
}

int cmdf_COM_NAMES(char*, char*, int cmdnum) {
  switch (CheckOnOff(argc > 1 ? argv[1] : nullptr)) {
    case 1: is_name_off = 0; break;
    case 2: is_name_off = 1; break;
    default: is_name_off = is_name_off ? 0 : 1; break;
  }
  return cmdnum;
}

int cmdf_COM_CHATMODE(char*, char*, int cmdnum) {
  NuPreParser* pp = g_nuPreParser;
  if (!pp) return -cmdnum;
  if (argc <= 1) {
    log_print("(chatmode : %s)", pp->getDefaultHeader());
    return cmdnum;
  }
  const TOKEN_TBL* row = SearchTokenTable(subtbl_com_chatmode, argv[1]);
  if (!row) return cmdnum;
  const char* name = nullptr;
  if (row->num == NU_CMD_TALK) {
    if (argc < 3 || getLegalPCname(argv[2]) != 1) {
      illegalName();
      return -cmdnum;
    }
    name = argv[2];
  }
  pp->setDefaultHeader(static_cast<NU_CMD_INDEX>(row->num), name);
  return cmdnum;
}

int cmdf_COM_CHAT_YELL(char*, char*, int cmdnum) { return -cmdnum; }
int cmdf_COM_CHAT_WM(char*, char*, int cmdnum) { return -cmdnum; }

// "/wait" (the macro runner takes the word itself) and the program's own no-op.
int cmdf_COM_NONE(char*, char*, int cmdnum) { return cmdnum; }

// "/servmes": the zone server's message of the day in the application's language, which the
// zone session prints when it has come.
int cmdf_COM_MOTD(char*, char*, int cmdnum) {
  CommandGetHooks().servmes();
  return cmdnum;
}
