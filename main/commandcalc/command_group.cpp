// The developer words that drive the group requests of the game-state client without the party
// and chat-group windows: the chat-group item, invitations, leaving, dissolving and changing a
// party or an alliance, the answers, the member lists, clearing the group state, and the chat
// group's message board (docs/commands.md, "Group words").
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/strings.h"
#include "main/ui/input_ctrl.h"
#include "main/windows/social/party.h"

namespace {

// The group kinds that the gcGroup calls take; the helpers below get one as `kind`, so party and
// alliance commands share their code.
constexpr int kParty = 0, kChatGroup = 1, kAlliance = 2;
constexpr int kIllegalNameText = 99;  // page 9
constexpr int kNoColour = 255;

char g_cinName[16] = {};  // "//cin"'s name when no word gives one: the empty text

const char* word(int i) { return i < argc ? argv[i] : nullptr; }
// Callers read -1 as "no number given", so -1 itself can never be passed on as a value.
int number(int i) { return atonN(word(i)); }
int numberOr(int i, int fallback) {
  const int n = number(i);
  return n == -1 ? fallback : n;
}

// Word i as a player's name, its letter case normalised in place; false (after the refusal
// line) when it is none.
bool legalName(int i) {
  // Taken from argv rather than through word(), because the check rewrites the name in place and
  // needs it writable. Callers then read argv[1] again and get the normalised form.
  char* w = i < argc ? argv[i] : nullptr;
  if (w && getLegalPCname(w) == 1) return true;
  if (const char* text = VmStrGet(9, kIllegalNameText)) log_print("%s", text);
  return false;
}

const CHAR_ID* target() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetCharID() : nullptr; }

// One request: `ok` printed when queued, else `err`; the result.
int reported(int cmdnum, char queued, const char* ok, const char* err) {
  // Printed through "%s" because the texts may contain a player's name, which must not be read as
  // a format.
  wng_print("%s", queued == 1 ? ok : err);
  return queued == 1 ? cmdnum : -cmdnum;
}

// The invitation goes to the main target, not to a name on the line, and needs both its unique
// number and its 16-bit actor index.
int solicit(int cmdnum, int kind) {
  const CHAR_ID* t = target();
  if (!t) {
    wng_print("no target for gcGroupSolicitReqSet(), Err!\n");
    return -cmdnum;
  }
  return reported(cmdnum, gcGroupSolicitReqSet(t->UniqueNo, static_cast<u16>(t->GuideNo & 0xFFFF), kind), "Solicit.\n",
                  "gcGroupSolicitReqSet() Err!\n");
}
int strike(int cmdnum, int kind) {
  const int i = number(1);
  if (i == -1) return cmdnum;
  return reported(cmdnum, gcGroupStrikeSet(kind, i), "Strike.\n", "gcGroupStrikeSet() Err!\n");
}
// Removes a member by name, where strike() takes a number. The name must be checked first, since
// that also guarantees argv[1] exists for the texts below.
int strike2(int cmdnum, int kind) {
  if (!legalName(1)) return -cmdnum;
  char ok[64], err[64];
  // The text for other kinds has no conversion, and snprintf ignores the surplus argument. Names
  // are capped at 20 characters, so the longer error text needs at most 48 of its 64 bytes.
  std::snprintf(ok, sizeof ok, kind == kParty ? "Strike2.[%.20s] \n" : "Strike2.\n", argv[1]);
  std::snprintf(err, sizeof err, "gcGroupStrike2Set( %.20s ) Err!\n", argv[1]);
  return reported(cmdnum, gcGroupStrike2Set(kind, argv[1]), ok, err);
}
int change(int cmdnum, int kind) {
  // Both numbers are required; if either is missing nothing is sent.
  const int a = number(1), b = number(2);
  if (a == -1 || b == -1) return -cmdnum;
  return reported(cmdnum, gcGroupChangeSet(kind, a, b), "gcGroupChangeSet.\n", "gcGroupChangeSet() Err!\n");
}
// The line holds the name as word 1 and the number as word 2. The number is tested first, so a
// line lacking it fails without the illegal-name text.
int change2(int cmdnum, int kind) {
  const int n = number(2);
  if (n == -1) return -cmdnum;  // the number before the name
  if (!legalName(1)) return -cmdnum;
  return reported(cmdnum, gcGroupChangeSet2(kind, argv[1], n), "gcGroupChangeSet2.\n", "gcGroupChangeSet2() Err!\n");
}
// Whatever the client answers, the party list stops showing the invitation.
int answer(int cmdnum, int res) {
  // 1 accepts and 0 declines; the result is not examined, and the command reports success either
  // way.
  gcGroupSolicitResSet(res);
  if (g_pRoWndPartyList) g_pRoWndPartyList->ClearInvite();
  return cmdnum;
}
// Prints one line per member. `format` must take exactly the eleven values passed below, in that
// order: a number, the name as a string, then nine numbers. The compiler cannot check this, so
// change all three callers together with the argument list.
int list(int cmdnum, int kind, const char* format) {
  // The walk's position is kept by the group client, as gcGroupLookNext takes no argument; do not
  // start another walk inside this loop.
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kind); m; m = gcGroupLookNext()) {
    // The name field is copied as 16 raw bytes, and the seventeenth byte ends the string even when
    // the name fills the field.
    char name[17];
    std::memcpy(name, m->sName, 16);
    name[16] = '\0';
    const GP_GROUP_ATTR a = m->GAttr;
    wng_print(format, m->ListIndex, name, static_cast<int>(m->UniequeNo), m->ActIndex, a.PartyNo(), a.AllianceLeaderFlg(),
              a.AllianceRFlg(), a.PartyLeaderFlg(), a.PartyRFlg(), a.MasterComFlg(), a.SubMasterComFlg());
  }
  wng_print("\n");
  return cmdnum;
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---- the chat group -------------------------------------------------------------------------

int cmdf_COM_COMLINK_CHANGE(char*, char*, int cmdnum) {
  // Missing numbers become 0 here, whereas the party and alliance form refuses them. Nothing is
  // printed; the outcome shows only in the sign of the return value.
  return gcGroupChangeSet(kChatGroup, numberOr(1, 0), numberOr(2, 0)) == 1 ? cmdnum : -cmdnum;
}
int cmdf_COM_COMLINK_CHANGE2(char*, char*, int cmdnum) {
  const int n = number(2);
  if (n == -1) return -cmdnum;
  if (!legalName(1)) return -cmdnum;
  return gcGroupChangeSet2(kChatGroup, argv[1], n) == 1 ? cmdnum : -cmdnum;
}

// Activates a chat-group item: word 1 is its index, 0 when absent, and word 2 the name to send.
int cmdf_COM_COMLINK_IN(char*, char*, int cmdnum) {
  const int index = numberOr(1, 0);
  const char* name = word(2) ? word(2) : g_cinName;
  if (gcGroupComlinkActiveSet(index, 1, name, kNoColour, kNoColour, kNoColour) != 1) {
    wng_print("gcGroupComlinkActiveSet( %d ) Err!\n", index);
    return -cmdnum;
  }
  // Read back only after activation succeeded, to show which group became active: a 32-bit number,
  // then a 16-bit one at offset 4. Without data the plain line is printed, and the command still
  // succeeds.
  const std::uint8_t* data = nullptr;
  if (gcGroupComlinkActiveGet(&data, nullptr) == 1 && data)
    wng_print("IN.[Group%d %d]\n", static_cast<int>(le::load32(data)), static_cast<int>(le::load16(data + 4)));
  else
    wng_print("IN.\n");
  return cmdnum;
}

int cmdf_COM_COMLINK_OUT(char*, char*, int cmdnum) {
  const int index = numberOr(1, 0);
  // The same call as for joining, with 0 as its second argument to switch the item off; the name
  // is a fixed "out".
  if (gcGroupComlinkActiveSet(index, 0, "out", kNoColour, kNoColour, kNoColour) != 1) {
    wng_print("gcGroupComlinkActiveSet( %d ) Err!\n", index);
    return -cmdnum;
  }
  wng_print("OUT.\n");
  return cmdnum;
}

int cmdf_COM_COMLINK_LIST(char*, char*, int cmdnum) { return list(cmdnum, kChatGroup, "%dCh %s %d %d %da%d%dp%d%dc%d%d\n"); }

// ---- party and alliance ---------------------------------------------------------------------

int cmdf_COM_PARTY_SOLICIT_REQ(char*, char*, int cmdnum) { return solicit(cmdnum, kParty); }
int cmdf_COM_ALLIANCE_SOLICIT_REQ(char*, char*, int cmdnum) { return solicit(cmdnum, kAlliance); }
int cmdf_COM_PARTY_LEAVE(char*, char*, int cmdnum) {
  return reported(cmdnum, gcGroupLeaveSet(kParty), "Leave.\n", "gcGroupLeaveSet() Err!\n");
}
int cmdf_COM_ALLIANCE_LEAVE(char*, char*, int cmdnum) {
  return reported(cmdnum, gcGroupLeaveSet(kAlliance), "Leave.\n", "gcGroupLeaveSet() Err!\n");
}
int cmdf_COM_PARTY_BREAKUP(char*, char*, int cmdnum) {
  return reported(cmdnum, gcGroupBreakupSet(kParty), "Breakup.\n", "gcGroupBreakupSet() Err!\n");
}
int cmdf_COM_ALLIANCE_BREAKUP(char*, char*, int cmdnum) {
  return reported(cmdnum, gcGroupBreakupSet(kAlliance), "Breakup.\n", "gcGroupBreakupSet() Err!\n");
}
int cmdf_COM_PARTY_STRIKE(char*, char*, int cmdnum) { return strike(cmdnum, kParty); }
int cmdf_COM_ALLIANCE_STRIKE(char*, char*, int cmdnum) { return strike(cmdnum, kAlliance); }
int cmdf_COM_PARTY_STRIKE2(char*, char*, int cmdnum) { return strike2(cmdnum, kParty); }
int cmdf_COM_ALLIANCE_STRIKE2(char*, char*, int cmdnum) { return strike2(cmdnum, kAlliance); }
int cmdf_COM_PARTY_CHANGE(char*, char*, int cmdnum) { return change(cmdnum, kParty); }
int cmdf_COM_ALLIANCE_CHANGE(char*, char*, int cmdnum) { return change(cmdnum, kAlliance); }
int cmdf_COM_PARTY_CHANGE2(char*, char*, int cmdnum) { return change2(cmdnum, kParty); }
int cmdf_COM_ALLIANCE_CHANGE2(char*, char*, int cmdnum) { return change2(cmdnum, kAlliance); }
// The answers go to whichever invitation is pending.
int cmdf_COM_PARTY_SOLICIT_OK(char*, char*, int cmdnum) { return answer(cmdnum, 1); }
// Identical to the party version, because the answer carries no group kind.
int cmdf_COM_ALLIANCE_SOLICIT_OK(char*, char*, int cmdnum) { return answer(cmdnum, 1); }
int cmdf_COM_PARTY_SOLICIT_NO(char*, char*, int cmdnum) { return answer(cmdnum, 0); }
int cmdf_COM_ALLIANCE_SOLICIT_NO(char*, char*, int cmdnum) { return answer(cmdnum, 0); }
int cmdf_COM_PARTY_LIST(char*, char*, int cmdnum) { return list(cmdnum, kParty, "%dParty %s %d %d %da%d%dp%d%dc%d%d\n"); }
int cmdf_COM_ALLIANCE_LIST(char*, char*, int cmdnum) { return list(cmdnum, kAlliance, "%dAlli %s %d %d %da%d%dp%d%dc%d%d\n"); }

int cmdf_COM_GROUP_CLS(char*, char*, int cmdnum) {
  gcGroupListReqSet(kParty);
  gcGroupListReqSet(kAlliance);
  gcGroupInit();
  return cmdnum;
}

// ---- the message board ----------------------------------------------------------------------

int cmdf_COM_DBG_CLMSG(char*, char* line, int) {
  // Works on the raw line instead of argv, so the spacing inside a message survives. The first
  // character of the text selects the action, and the result is 0 on every path rather than cmdnum
  // or its negative.
  if (!pGlobalNowZone || !line) return 0;
  // Steps over the command word and the blanks after it; for "word  @hi" it ends at "@hi".
  const char* rest = line;
  while (*rest && *rest != ' ' && *rest != '\t' && *rest != '\n' && *rest != '\r') ++rest;
  while ((*rest == ' ' || *rest == '\t' || *rest == '\n' || *rest == '\r') && !(static_cast<unsigned char>(*rest) & 0x80)) ++rest;
  const CHAR_ID* t = target();
  // 0 stands for no main target; only the two read requests use this id.
  const u32 whose = t && t->UniqueNo ? t->UniqueNo : 0;
  const int length = static_cast<int>(std::strlen(rest));
  // The command word alone, or with nothing but blanks behind it, reads the board instead of
  // posting an empty message.
  if (argc < 2 || length == 0) {
    gcGroupGetComlinkMessage(whose, nullptr, nullptr);
  } else if (rest[0] == '+') {
    // Three digits must be tried before two, or "+123" would match the shorter form and lose its
    // last digit. "+123" sends 1, 2, 3 and "+12" sends 1, 2, 0, while "+1" sends nothing and is
    // not posted as text. Each test stops at the first non-digit, so none reads past the
    // terminator.
    if (digit(rest[1]) && digit(rest[2]) && digit(rest[3]))
      gcGroupSetComlinkMessageAccessRight(rest[1] - '0', rest[2] - '0', rest[3] - '0');
    else if (digit(rest[1]) && digit(rest[2]))
      gcGroupSetComlinkMessageAccessRight(rest[1] - '0', rest[2] - '0', 0);
  } else if (rest[0] == '?') {
    gcGroupGetComlinkMessageAccessRight();
  } else if (rest[0] == '@') {
    // The sign is not part of the message: "@hello" has length 6 and sends the 5 characters after
    // it. A lone "@" reads the public message instead.
    if (rest[1])
      gcGroupSetComlinkPubMessage(rest + 1, length - 1);
    else
      gcGroupGetComlinkPubMessage(whose);
  } else {
    // Any other text is posted whole; the length leaves out the terminator. A message starting
    // with "+", "?" or "@" cannot be posted this way, as those signs are taken above.
    gcGroupSetComlinkMessage(rest, length);
  }
  return 0;
}
