// Proposals, votes, dice, volunteer requests and friend requests: "/propose" puts a question
// to a chat channel, "/vote" answers one, "/random" asks the server for a dice throw,
// "/volunteer" sends a GM request with the current target's name, "/befriend" looks a player
// up in the search service and opens the friend request for the one found (docs/commands.md,
// "Proposals and dice").
#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_gm.h"
#include "main/net/game_cli/gc_switch.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/nu_pre_parser.h"
#include "main/text/ro_codec.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/social/message.h"

using namespace cmdcommon;

char g_befriendname[16] = {};
char g_befriendsend = 0;

namespace {

constexpr u16 kChannelRefused = 105;  // system message: no proposal to a tell or an emote
constexpr int kNobodyFound = 161;     // error text

// The proposal kinds: 1 party, 2 chat group, 3 say, 4 shout; 0 refused.
struct Channel {
  const char* word;
  u8 kind;
};
constexpr Channel kChannels[] = {{"say", 3},   {"s", 3},     {"shout", 4},     {"sh", 4}, {"tell", 0}, {"t", 0},
                                 {"party", 1}, {"p", 1},     {"chimelink", 2}, {"l", 2},  {"emote", 0}, {"em", 0}};

// The kind the chat mode stands for; 0 for a tell.
u8 kindOfChatMode() {
  if (!g_nuPreParser) return 3;
  switch (g_nuPreParser->getCommandIndex()) {
    case NU_CMD_CHIMELINK: return 2;
    case NU_CMD_PARTY: return 1;
    case NU_CMD_LOUD: return 4;
    case NU_CMD_TALK: return 0;
    default: return 3;
  }
}

// The rest of the line right after word n, the blank after it included.
const char* textAfterWord(int n) {
  char* p = searchAFTarg(n, arg_extend, argv, argvAlt);
  if (p && p > arg_extend && p[-1] == ' ') --p;
  return p;
}

// A vote's name: a player's name (3 to 15 letters, made a player name's case).
bool voteName(char* name) { return getLegalPCname(name) == 1; }

int voteFailed(int cmdnum, int line) {
  failed(line);
  wng_print("gcSwitchVote() Err!\n");
  return -cmdnum;
}

}  // namespace

int cmdf_COM_SWITCH_PROPOSAL(char*, char*, int cmdnum) {
  int kind = -1;  // open: the chat mode's
  int textWord = 1;
  if (char* w = word(1)) {
    for (const Channel& c : kChannels) {
      if (std::strcmp(w, c.word) != 0) continue;
      if (c.kind == 0) {
        systemMessage(kChannelRefused);
        return cmdnum;
      }
      kind = c.kind;
      textWord = 2;
      break;
    }
  }
  const char* text = word(textWord) ? textAfterWord(textWord - 1) : nullptr;
  if (kind < 0) {
    kind = kindOfChatMode();
    if (kind == 0) {
      systemMessage(kChannelRefused);
      return cmdnum;
    }
  }
  if (gcSwitchProposal(static_cast<u8>(kind), text) == 1) wng_print("gcSwitchProposal.\n");
  return cmdnum;
}

int cmdf_COM_SWITCH_VOTE(char*, char*, int cmdnum) {
  char* name = nullptr;
  int n = 0;
  if (argc == 3) {
    name = word(1);
    n = std::atoi(word(2));
    if (n < 1 || n > 8 || !voteName(name)) return voteFailed(cmdnum, __LINE__);
  } else if (argc == 2) {
    n = std::atoi(word(1));
    if (n < 1 || n > 8) {
      name = word(1);
      n = 0;
      if (!voteName(name)) return voteFailed(cmdnum, __LINE__);
    }
  } else if (argc > 3) {
    return voteFailed(cmdnum, __LINE__);
  }
  if (gcSwitchVote(name, static_cast<u8>(n)) != 1) return voteFailed(cmdnum, __LINE__);
  wng_print("gcSwitchVote.\n");
  return cmdnum;
}

int cmdf_COM_DICE(char*, char*, int cmdnum) {
  const int n = word(1) ? atonN(word(1)) : 0;
  if (gcDiceSet(static_cast<u32>(n)) == 1) {
    wng_print("gcDiceSet.\n");
    return cmdnum;
  }
  failed(__LINE__);
  wng_print("gcDiceSet() Err!\n");
  return -cmdnum;
}

int cmdf_COM_VOLUNTEER(char*, char*, int cmdnum) {
  if (!word(1) || !argvAlt[1]) {
    failed(__LINE__);
    return -cmdnum;
  }
  const char* text = argvAlt[1][0] == '"' ? argvAlt[1] + 1 : argvAlt[1];
  VmAtelBuff* buff = nullptr;
  if (CDuInputCtrl* in = g_pDuInputCtrl; in && in->m_MainTarget.GetTargetActor())
    buff = in->m_pActionCallBack ? in->m_OldTarget.m_pAtelWork : in->m_MainTarget.m_pAtelWork;
  char request[512];
  if (buff)
    std::snprintf(request, sizeof request, "%s T1 %.24s", text, buff->name);
  else
    std::snprintf(request, sizeof request, "%s", text);
  if (gcGmCommandSend(request) == 1) wng_print("GMCommandSet.\n");
  return cmdnum;
}

void RoCmdBefriend(void*, GcCacheCallbackDesc* desc) {
  if (!desc) {
    if (!g_befriendsend) err(kNobodyFound);
    return;
  }
  if (desc->type != GCCACHE_REPLYSTRUCT || !desc->data) return;
  const auto* info = static_cast<const TzWCaReplyInfo*>(desc->data);
  if (!pGlobalNowZone || !gcZoneCharID()) return;
  if (static_cast<u16>(info->id) == static_cast<u16>(gcZoneCharID()->UniqueNo)) return;
  if (std::strncmp(info->name, g_befriendname, sizeof info->name) != 0) return;
  if (g_pRoWndMessage) g_pRoWndMessage->Send(info, 1);
  g_befriendsend = 1;
}

int cmdf_COM_CHAT_BEFRIEND(char*, char*, int cmdnum) {
  if (argc != 2) return -cmdnum;
  g_befriendsend = 0;
  std::snprintf(g_befriendname, sizeof g_befriendname, "%s", word(1));
  RoNameCase(g_befriendname);
  nameQuery(g_befriendname, RoCmdBefriend, g_befriendname);
  return cmdnum;
}
