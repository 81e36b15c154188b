// Player setting and online-status commands: seeking a party, automatic party, anonymity and
// automatic targeting in the configuration the server keeps, and the online status the other
// players and the platform's friend list see (docs/commands.md, "Settings and status").
#include <cstring>

#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/windows/social/party.h"

using namespace cmdcommon;

namespace {

constexpr int kNoParty = 2;  // CheckPartyType: in no party, no invitation pending
constexpr u16 kAutoTargetOn = 127, kAutoTargetOff = 128;

// Sets one on/off setting. argc counts the command word, so exactly one argument makes 2: "on"
// stores 1 and "off" stores 0. Any other count goes to gcConfSet, which gets no value. With
// partyGate set, the command is refused before anything is stored unless the player is in no party
// and has no invitation pending.
int confFlag(int cmdnum, int kind, bool partyGate, int line) {
  if (partyGate && CheckPartyType() != kNoParty) return -cmdnum;
  char result = 1;
  if (argc == 2) {
    const char* w = word(1);
    if (std::strcmp(w, "on") == 0)
      result = gcConfSet2(kind, 1);
    else if (std::strcmp(w, "off") == 0)
      result = gcConfSet2(kind, 0);
  } else {
    result = gcConfSet(kind);
  }
  if (result == 1) {
    wng_print("gcConfSet.\n");
    return cmdnum;
  }
  // The line comes from the calling handler's __LINE__, so the diagnostic tells which command
  // failed although they share this code.
  failed(line);
  wng_print("gcConfSet ERR.\n");
  return -cmdnum;
}

// The configuration is written first; if that fails, neither the online status nor the message
// changes, so the three stay in step.
int onlineStatus(int cmdnum, u8 away, int status, u16 message) {
  if (!gcConfSet2(GC_CONF_KIND_AWAY, away)) {
    wng_print("gcConfSet ERR.\n");
    return -cmdnum;
  }
  wng_print("gcConfSet.\n");
  OBLSTAT_OnlineStatSet(status);
  systemMessage(message);
  return cmdnum;
}

}  // namespace

int cmdf_COM_CONF_INVITE(char*, char*, int cmdnum) { return confFlag(cmdnum, GC_CONF_KIND_INVITE, true, __LINE__); }
int cmdf_COM_CONF_AUTOPARTY(char*, char*, int cmdnum) {
  return confFlag(cmdnum, GC_CONF_KIND_AUTOPARTY, true, __LINE__);
}
int cmdf_COM_CONF_ANONYMITY(char*, char*, int cmdnum) {
  return confFlag(cmdnum, GC_CONF_KIND_ANONYMITY, false, __LINE__);
}

// With one argument this sets the option; otherwise it only reports it. The stored value is
// inverted in both directions: "on" writes 0 and posts message 127, and a later call without an
// argument reads 0 and posts 127 again.
int cmdf_COM_CONF_AUTOTARGET(char*, char*, int cmdnum) {
  const int stored = gcConfGet2(GC_CONF_KIND_AUTOTARGET);
  if (argc == 2) {
    const char* w = word(1);
    const bool on = std::strcmp(w, "on") == 0;
    if (!on && std::strcmp(w, "off") != 0) {
      wng_print("gcConfSet ERR.\n");
      return -cmdnum;
    }
    gcConfSet2(GC_CONF_KIND_AUTOTARGET, on ? 0 : 1);  // stored inverted: set means off
    wng_print("gcConfSet.\n");
    systemMessage(on ? kAutoTargetOn : kAutoTargetOff);
    return cmdnum;
  }
  systemMessage(stored == 0 ? kAutoTargetOn : kAutoTargetOff);
  return cmdnum;
}

// The numbers are the away flag, the online status and the message. Only the away command sets the
// flag; busy, for example, passes 0, 2 and 120, so it also clears an earlier away.
int cmdf_COM_ST_ONLINE(char*, char*, int cmdnum) { return onlineStatus(cmdnum, 0, 0, 118); }
int cmdf_COM_ST_AWAY(char*, char*, int cmdnum) { return onlineStatus(cmdnum, 1, 1, 119); }
int cmdf_COM_ST_BUSY(char*, char*, int cmdnum) { return onlineStatus(cmdnum, 0, 2, 120); }
int cmdf_COM_ST_HIDE(char*, char*, int cmdnum) { return onlineStatus(cmdnum, 0, 4, 121); }
