// Party and chat-group commands: the party and alliance sub-commands, the answer to an
// invitation, the creation of a chat group and the removal of a member, and the chat group's
// message board with the callback that shows it (docs/commands.md, "Party and chat group").
#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_player.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_group_records.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/item/item_windows.h"
#include "main/windows/social/party.h"

using namespace cmdcommon;

// Time and name of the last board shown. CLMOTD_CallBack compares both to keep an automatic read
// from repeating the same board.
u32 LastClMotdTime = 0;
// Sixteen raw bytes with no room for a terminator, so compare and copy them by size and never as a
// string.
u8 LastClMotdName[16] = {};

namespace {

constexpr int kTargetIsNpc = 158;     // error text
constexpr int kIllegalName = 99;      // page 9
constexpr int kInTrade = 16;          // error message
constexpr int kNoChatGroupItem = 112; // error text
constexpr int kBoardHeader = 52;      // page 10
// Travels through the user pointer of the read request and tells CLMOTD_CallBack who asked.
constexpr int kModeCommand = 0, kModeAuto = 1, kModeForced = 2;

struct GroupValues {
  // The group a request applies to: 0 for the party, 2 for the alliance. The chat group's removal
  // command below passes 1.
  int kind;
  // The change code that hands over leadership, which differs between party and alliance; the
  // looter's code is 4 for both.
  int leaderChange;
  const char* name;
};

// A missing name is refused like an illegal one, with the same text. The buffer is writable
// because the check may normalise the name in place, so use it only after this call.
bool legalName(char* name) {
  if (name && getLegalPCname(name) == 1) return true;
  if (const char* t = VmStrGet(9, kIllegalName)) log_print("%s", t);
  return false;
}

// A result of the game-state client (1 queued) as its debug line.
template <class... A>
void report(char result, const char* ok, const char* bad, A... a) {
  wng_print(result == 1 ? ok : bad, a...);
}

}  // namespace

int cmdf_COM_PARTYCMD_common(char*, char*, int cmdnum) {
  GroupValues g{};
  if (cmdnum == COM_PARTYCMD)
    g = {0, 0, "party"};
  else if (cmdnum == COM_ALLIANCECMD)
    g = {2, 1, "alliance"};
  else
    return -cmdnum;
  // A missing or unknown sub-command prints a line and still returns the plain number; only an
  // unsuitable name makes this function return it negated after this point.
  if (!word(1)) {
    wng_print("%s : need sub command and parameter.\n", word(0));
    return cmdnum;
  }
  const TOKEN_TBL* row = SearchTokenTable(subtbl_com_party_com, word(1));
  if (!row) {
    wng_print("%s : no sub command.\n", word(1));
    return cmdnum;
  }
  char* name = word(2);
  switch (row->num) {
    case 0:
      // A targeted non-player character is refused with an error, while having no target at all
      // does nothing.
      if (g_pDuInputCtrl && g_pDuInputCtrl->m_MainTarget.IsTargetNPC()) {
        err(kTargetIsNpc);
      } else if (CHAR_ID* id = mainTargetId()) {
        report(gcGroupSolicitReqSet(id->UniqueNo, static_cast<u16>(id->GuideNo), g.kind), "Solicit.\n",
               "gcGroupSolicitReqSet() Err!\n");
      }
      break;
    case 1: report(gcGroupLeaveSet(g.kind), "Leave.\n", "gcGroupLeaveSet() Err!\n"); break;
    case 2:
      if (!legalName(name)) return -cmdnum;
      if (gcGroupStrike2Set(g.kind, name) == 1)
        wng_print("Strike2 [%s] from %s.\n", name, g.name);
      else
        wng_print("gcGroupStrike2Set( %s ) Err!\n", name);
      break;
    case 3:
      if (gcGroupBreakupSet(g.kind) == 1)
        wng_print("Breakup %s.\n", g.name);
      else
        wng_print("gcGroupBreakupSet() Err!\n");
      break;
    case 4:
    case 5: {
      if (!legalName(name)) return -cmdnum;
      const bool leader = row->num == 4;
      // For example, a new alliance leader sends code 1, a new party leader code 0, and a new
      // looter code 4 in either group.
      if (gcGroupChangeSet2(g.kind, name, leader ? g.leaderChange : 4) == 1)
        wng_print(leader ? "gcGroupChangeSet2[ leader -> %s ] of %s.\n" : "gcGroupChangeSet2[ looter -> %s ] of %s.\n",
                  name, g.name);
      else
        wng_print("gcGroupChangeSet2() Err!\n");
      break;
    }
    // Reached when the word is in the table but its number has no case here.
    default: wng_print(" %s : ??? unknown sub command.\n", word(1)); break;
  }
  return cmdnum;
}

namespace {
int answerInvitation(int cmdnum, int res) {
  if (!gcGroupSolicitResSet(res)) return -cmdnum;
  // The invitation is cleared from the party list only after the answer was accepted, so a failed
  // "/join" or "/decline" leaves it on display.
  if (g_pRoWndPartyList) g_pRoWndPartyList->ClearInvite();
  return cmdnum;
}
}  // namespace

int cmdf_COM_JOIN(char*, char*, int cmdnum) { return answerInvitation(cmdnum, 1); }
int cmdf_COM_DECLINE(char*, char*, int cmdnum) { return answerInvitation(cmdnum, 0); }

int cmdf_COM_COMLINK_MAKE(char*, char*, int cmdnum) {
  // No chat group can be made while the trade window has a local status other than 0.
  if (g_pDuTrade && g_pDuTrade->m_LocalStatus != 0) {
    errMsg(kInTrade);
    return cmdnum;
  }
  // Without a number the state is 0.
  int state = atonN(word(1));
  if (state == -1) state = 0;
  return gcGroupComlinkMakeSet(state) == 1 ? cmdnum : -cmdnum;
}

int cmdf_COM_COMLINK_STRIKE2(char*, char*, int cmdnum) {
  char* name = word(1);
  // An illegal or missing name ends quietly with the plain number, unlike the party words, which
  // print a refusal and return it negated.
  if (!name || getLegalPCname(name) != 1) return cmdnum;
  return gcGroupStrike2Set(1, name) == 1 ? cmdnum : -cmdnum;
}

int cmdf_COM_COMLINK_NAME(char*, char*, int cmdnum) {
  if (!word(1)) return cmdnum;
  // The name is passed on without a legality check here; only a result other than 1 gives the
  // negated number.
  if (gcGroupComlinkNameSet(word(1)) == 1) {
    wng_print("name set.[%s] \n", word(1));
    return cmdnum;
  }
  wng_print("gcGroupComlinkNameSet( %s ) Err!\n", word(1));
  return -cmdnum;
}

int cmdf_COM_CLMOTD(char*, char*, int cmdnum) {
  VmAtelBuff* own = RoGetOwn();
  // Every form of the command, reading included, needs the own character's chat-group flag.
  if (!own || !own->ChimelinkFlag) {
    err(kNoChatGroupItem);
    return cmdnum;
  }
  // With no parameter the board is only requested; it is shown later, when the reply reaches
  // CLMOTD_CallBack with the command's mode.
  if (argc < 2) {
    gcGroupGetComlinkMessage(0, CLMOTD_CallBack, reinterpret_cast<void*>(kModeCommand));
    return cmdnum;
  }
  // The write and access-right calls below take no callback of their own, so it is registered
  // before any of them is made.
  gcGroupSetComlinkMessageCallBack(CLMOTD_CallBack);
  const char* w = word(1);
  if (std::strcmp(w, "clear") == 0) {
    gcGroupSetComlinkMessage("", 0);
  } else if (std::strcmp(w, "level") == 0) {
    if (!word(2)) {
      gcGroupGetComlinkMessageAccessRight();
    } else {
      static const char* const kLevels[] = {"cl", "ps", "all"};
      // The position in the list is the level sent: "cl" is 0, "ps" 1 and "all" 2. Any other word
      // matches nothing and sends nothing.
      for (int level = 0; level < 3; ++level)
        if (std::strcmp(word(2), kLevels[level]) == 0) gcGroupSetComlinkMessageAccessRight(4, level, 4);
    }
  } else {
    // The word "set" is optional: "set hello" takes its text from index 2, a bare "hello" from
    // index 1. A "set" with nothing after it ends in the empty message, just like "clear".
    const int from = std::strcmp(w, "set") == 0 ? 2 : 1;
    // The emptiness test uses the normal word, but the text sent is the same argument from
    // argvAlt. Only that one argument is sent.
    const char* text = from < argc ? argvAlt[from] : nullptr;
    if (word(from) && word(from)[0] && text)
      gcGroupSetComlinkMessage(text, static_cast<int>(std::strlen(text)));
    else
      gcGroupSetComlinkMessage("", 0);
  }
  return cmdnum;
}

void CLMOTD_CallBack(GP_SERV_CHIMELINK_MESSAGE* m, void* user) {
  if (!m) return;
  const int mode = static_cast<int>(reinterpret_cast<std::intptr_t>(user));
  const unsigned op = m->opType(), stat = m->stat();
  char message[129], modifier[17];
  // The precision limits the read as well as the write, so a field that fills its 128 or 16 bytes
  // without a terminator is not overrun.
  std::snprintf(message, sizeof message, "%.128s", reinterpret_cast<const char*>(m->sMessage()));
  std::snprintf(modifier, sizeof modifier, "%.16s", reinterpret_cast<const char*>(m->modifier()));
  // A board is shown only for reply types 1 and 2 with status 0, attribute bit 4 set, and both a
  // text and a modifier present.
  if ((op == 1 || op == 2) && stat == 0 && (m->attr() & 4) && message[0] && modifier[0]) {
    const bool same = m->updateTime() == LastClMotdTime &&
                      std::memcmp(m->encodedClName(), LastClMotdName, sizeof LastClMotdName) == 0;
    // Only the plain automatic read is silenced by an unchanged board; the command and the forced
    // read show it again.
    if (!(mode == kModeAuto && same)) {
      char name[17];
      // The name field has no guaranteed terminator, so it is copied and closed before it is
      // expanded.
      std::memcpy(name, m->encodedClName(), 16);
      name[16] = 0;
      char line[640] = {};
      const char* group = FromCompressStr(name);
      VmStrSnprintfStr(line, sizeof line, 10, kBoardHeader, 2, group ? group : "", static_cast<const char*>(modifier));
      post(line, kKindBoard);
      char text[640] = {};
      // Without the text input object the raw bytes are used unconverted.
      if (g_nuTextInput)
        g_nuTextInput->convertToString(message, static_cast<int>(std::strlen(message)), text, sizeof text, 1, 0);
      else
        std::snprintf(text, sizeof text, "%s", message);
      RoCodeDeleteString(reinterpret_cast<unsigned char*>(text));
      const char* when = RoGetTimeString(static_cast<int>(m->updateTime()), app.lang_kind == LANGUAGE_JAPANESE);
      std::snprintf(line, sizeof line, "%s (%s)", text, when ? when : "");
      post(line, kKindBoard, 1);
      // Recorded whichever mode showed the board, so one read by command also silences the next
      // automatic read of the same board.
      LastClMotdTime = m->updateTime();
      std::memcpy(LastClMotdName, m->encodedClName(), sizeof LastClMotdName);
    }
  }
  switch (stat) {
    case 0:
      if ((op == 3 || op == 6) && gcGroupCheckComlinkMessageRequest()) {
        // A permission of 0, 1 or 2 selects text 186, 187 or 188; a value outside that range posts
        // nothing.
        const int perm = gcGroupCheckComlinkMessageLastWritePermission();
        if (perm >= 0 && perm <= 2) post(VmStrGet(9, 186 + perm), kKindBoard);
      }
      break;
    case 3: err(157); break;
    case 5:
      if (mode == kModeCommand && op == 2) err(156);
      break;
    default:
      // Automatic reads stay silent on an unexpected status, since the player did not ask for
      // them; other replies show the general error.
      if (!((mode == kModeAuto || mode == kModeForced) && op == 2)) err(155);
      break;
  }
}

void GetClMotdFromSystem(char force) {
  gcGroupGetComlinkMessage(0, CLMOTD_CallBack, reinterpret_cast<void*>(static_cast<std::intptr_t>(force ? kModeForced : kModeAuto)));
}

// Clearing the time is enough, because a board counts as already shown only when time and name
// both match.
void ClearClMotdFromSystem() { LastClMotdTime = 0; }
