/*
 * Replaces the angle-bracket tokens of a command line with text and finds characters by token,
 * name or number. preprocessArg copies the line and asks getNounFromPronoun for a token's text; a
 * target token left in place for a command's handler can be resolved by SeekIdByString. A
 * sub-target token instead saves the head of the line in the callback globals, arms the input
 * control and ends the pass; CommandCalcCallBack later completes that head and runs it through
 * CommandCalc. The globals hold one pending line, so a newer choice replaces an older one.
 */
#include "main/commandcalc/command_tokens.h"

#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_tracking.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/text/command.h"
#include "main/text/macro.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/map/map_windows.h"
#include "main/windows/social/party.h"
#include "main/windows/status/ob_compass.h"

namespace {

// What a token is replaced by (its row's type).
enum : u16 {
  kTarget = 1,
  kMe = 2,
  kParty = 3,
  kTeller = 4,
  kTp = 5,
  kHp = 6,
  kMp = 7,
  kHpp = 8,
  kMpp = 9,
  kJob = 0x0A,
  kMainJob = 0x0B,
  kSupportJob = 0x0C,
  kPos = 0x0E,
  kBattle = 0x10,
  kPet = 0x11,
  kPetHpp = 0x12,
  kScan = 0x13,
  kHelp = 0x14,
  kLastSub = 0x16,
  kCall = 0x17,
  kLineFeed = 0x18,
};

constexpr int kTokenBytes = 32;       // a token candidate longer than this is no token
constexpr int kNameBuffer = 24;       // the name buffer of a look-up
constexpr int kPlayerFirst = 768;     // the player range of the character table
constexpr int kCharacters = 1792;
constexpr int kJobPage = 2;
constexpr int kPartyMembers = 9;      // the own party's unique numbers a battle look-up keeps
constexpr u32 kBlockingWindow = 0x20000;

// The input control's target kinds of the three sub-target tokens.
struct SubTarget {
  const char* token;
  // Kept in callbackmode and handed to CommandCalc when the chosen target completes the line.
  u8 mode;
  u32 kinds;
};
constexpr SubTarget kSubTargets[] = {{"<st>", 3, 0xFF}, {"<stpc>", 4, 0x1D}, {"<stnpc>", 5, 0x60}};

// A server-given name as it may go into a line: without bytes that would open a display
// code, an indexed word or a control in the message store.
char g_name[32];
// The result lives in g_name, so the next call overwrites it: use or copy it first. Dropped bytes
// close up, so "A", 0x07, "b" gives "Ab", and a name cannot bring in the byte LineFeedStr uses. At
// most 31 bytes are kept. A name with nothing left gives null, as an empty one does.
const char* cleanName(const char* name) {
  if (!name || !name[0]) return nullptr;
  int n = 0;
  for (int i = 0; name[i] && n < static_cast<int>(sizeof g_name) - 1; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if ((c >= 0x01 && c <= 0x1F) || c == 0x7F || c == 0xFD) continue;
    g_name[n++] = name[i];
  }
  g_name[n] = '\0';
  return n ? g_name : nullptr;
}

// Writes into the shared StrBuf, so a result lasts until the next call. Text beyond 15 characters
// is cut to leave room for the null.
template <class... A>
const char* format(const char* f, A... a) {
  std::snprintf(StrBuf, sizeof StrBuf, f, a...);
  return StrBuf;
}

void addErrMsg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(n);
}

// The own party record: the first member of the party walk (the player's entry).
const GC_GROUP_MEMBER* ownRecord() { return gcGroupLookStart(kGcGroupParty); }

// A missing name becomes an empty string because the result goes straight to a "%s".
const char* jobName(int job) {
  const char* name = VmStrGet(kJobPage, job);
  return name ? name : "";
}

// The character the compass says calls for help nearest, or null.
VmAtelBuff* yellingCharacter() {
  if (!l_pObCompass) return nullptr;
  float vec[4] = {};  // the search writes a whole vector
  VmAtelBuff* found = nullptr;
  // A result of 0 from the search means that nothing was found, whatever the vector holds.
  return l_pObCompass->SearchNearestYell(vec, &found) != 0.0f ? found : nullptr;
}

// The tracked character's buffer while the tracking record has state 1 and it has an actor.
VmAtelBuff* trackedCharacter(u16* index) {
  const GC_TRACKING_NOW* t = gcTrackingPosGet();
  if (!t || t->State != 1) return nullptr;
  // The index is written before the buffer is looked up, so it can be set even when the result is
  // null.
  if (index) *index = static_cast<u16>(t->ActIndex);
  return AtelBuffAt(t->ActIndex);
}

// The held target a "<t>" names (the one held before a pending choice began, else the main
// target) as the window framework reads its buffer; false without one.
bool namedTarget(RoAtelView* view) {
  if (!g_pDuInputCtrl) return false;
  CObTarget& t = g_pDuInputCtrl->m_pActionCallBack ? g_pDuInputCtrl->m_OldTarget : g_pDuInputCtrl->m_MainTarget;
  return t.m_IsValidTarget && RoAtelRead(t.m_pAtelWork, view);
}

}  // namespace

// For kParty rows num is the member index given to GetMemberName: 0 to 5 for p0 to p5, 6 to 11 for
// a10 to a15, 12 to 17 for a20 to a25. So "<a21>" asks for member 13.
const TOKEN_TBL subtbl_pronoun[kPronounTokens + 1] = {
    {"<t>", 18, kTarget},       {"<me>", 0, kMe},           {"<p0>", 0, kParty},        {"<p1>", 1, kParty},
    {"<p2>", 2, kParty},        {"<p3>", 3, kParty},        {"<p4>", 4, kParty},        {"<p5>", 5, kParty},
    {"<a10>", 6, kParty},       {"<a11>", 7, kParty},       {"<a12>", 8, kParty},       {"<a13>", 9, kParty},
    {"<a14>", 10, kParty},      {"<a15>", 11, kParty},      {"<a20>", 12, kParty},      {"<a21>", 13, kParty},
    {"<a22>", 14, kParty},      {"<a23>", 15, kParty},      {"<a24>", 16, kParty},      {"<a25>", 17, kParty},
    {"<r>", 1, kTeller},        {"<bt>", 1, kBattle},       {"<pet>", 1, kPet},         {"<pethpp>", 1, kPetHpp},
    {"<scan>", 1, kScan},       {"<ht>", 1, kHelp},         {"<lastst>", 1, kLastSub},  {"<tp>", 1, kTp},
    {"<hp>", 1, kHp},           {"<mp>", 1, kMp},           {"<hpp>", 1, kHpp},         {"<mpp>", 1, kMpp},
    {"<job>", 1, kJob},         {"<mjob>", 1, kMainJob},    {"<sjob>", 1, kSupportJob}, {"<pos>", 1, kPos},
    {"<lf>", 1, kLineFeed},     {"<call1>", 0, kCall},      {"<call2>", 1, kCall},      {"<call3>", 2, kCall},
    {"<call4>", 3, kCall},      {"", -1, 0},
};

char StrBuf[16] = {};
// The finished text in front of a sub-target token, waiting for the choice that completes it.
char callbackcmdline[512] = {};
u8 callbackmode = 0;
// 1 when the command's row has COMTYPE_NAMEARG: the choice then adds a quoted name rather than a
// unique number, and "<t>" becomes a name even if the row also keeps target tokens.
u8 callbackname = 0;
// Whether the waiting line came from a macro, saved because the choice ends after this pass has
// returned; a cancel then knows to stop the macro.
u8 st_from_macro = 0;
CHAR_ID g_lasttargetid{};
char g_lasttargetname[25] = {};
const char LineFeedStr[2] = "\x07";

// ---- replacing tokens ------------------------------------------------------------------------

const char* getNounFromPronoun(const char* pPronoun, char target) {
  if (!pPronoun || pPronoun[0] != '<') return nullptr;
  const TOKEN_TBL* row = SearchTokenTable(subtbl_pronoun, pPronoun);
  if (!row) return nullptr;
  switch (row->type) {
    case kTarget: {
      if (target != 1 && callbackname != 1) return nullptr;
      RoAtelView v;
      if (!namedTarget(&v)) return nullptr;
      const CHAR_ID id{v.GuideNo, v.UniqueNo};
      // Naming the target also records it as the last target, so this look-up has a side effect.
      SetLastTarget(&id);
      return cleanName(v.name);
    }
    case kMe: return target == 1 ? cleanName(gcZoneNameGet()) : nullptr;
    case kParty: return g_pRoWndPartyList ? cleanName(g_pRoWndPartyList->GetMemberName(row->num)) : nullptr;
    case kTeller: return cleanName(GetLastTeller());
    case kBattle: {
      if (target != 1) return nullptr;
      const VmAtelBuff* b = SeekBattleActor();
      return b ? cleanName(b->name) : nullptr;
    }
    case kPet: {
      if (target != 1) return nullptr;
      const VmAtelBuff* b = RoGetPet();
      return b ? cleanName(b->name) : nullptr;
    }
    case kPetHpp: {
      const VmAtelBuff* b = RoGetPet();
      // HpMax is printed as the percentage here, and the own record's HpMax and MpMax are used the
      // same way below.
      return b && b->actp ? format("%d%%", static_cast<int>(b->HpMax)) : nullptr;
    }
    case kScan: {
      if (target != 1) return nullptr;
      u16 index = 0;
      const VmAtelBuff* b = trackedCharacter(&index);
      return b ? cleanName(GetMonsterName(index)) : nullptr;
    }
    case kHelp: {
      if (target != 1) return nullptr;
      const VmAtelBuff* b = yellingCharacter();
      return b ? cleanName(GetMonsterName(static_cast<u16>(b->id.GuideNo))) : nullptr;
    }
    case kLastSub:
      if (target != 1 || !g_pDuInputCtrl) return nullptr;
      return cleanName(g_pDuInputCtrl->m_LastTargetName);
    case kTp: {
      const GC_GROUP_MEMBER* own = ownRecord();
      return own ? format("%d%%", own->Tp) : nullptr;
    }
    case kHp:
    case kMp: {
      const GC_GROUP_MEMBER* own = ownRecord();
      // The current value comes from the party record and the maximum from status_data, so both
      // must be present. With 850 and 1200 the text is "850/1200".
      if (!own || !status_data.RdyFlag) return nullptr;
      return row->type == kHp ? format("%d/%d", own->Hp, status_data.hpmax) : format("%d/%d", own->Mp, status_data.mpmax);
    }
    case kHpp:
    case kMpp: {
      const GC_GROUP_MEMBER* own = ownRecord();
      if (!own) return nullptr;
      return format("%d%%", static_cast<int>(row->type == kHpp ? own->HpMax : own->MpMax));
    }
    case kJob:
      if (!status_data.RdyFlag) return nullptr;
      // Support job number 0 means none, which leaves out the slash and second half. With names
      // WAR and NIN and levels 75 and 37, the text is "WAR75" without a support job and
      // "WAR75/NIN37" with one.
      if (!status_data.sjob_no) return format("%s%d", jobName(status_data.mjob_no), status_data.mjob_lv);
      return format("%s%d/%s%d", jobName(status_data.mjob_no), status_data.mjob_lv, jobName(status_data.sjob_no),
                    status_data.sjob_lv);
    case kMainJob:
      if (!status_data.RdyFlag) return nullptr;
      return format("%s%d", jobName(status_data.mjob_no), status_data.mjob_lv);
    case kSupportJob:
      if (!status_data.RdyFlag || !status_data.sjob_no) return nullptr;
      return format("%s%d", jobName(status_data.sjob_no), status_data.sjob_lv);
    case kPos:
      return IsPufHouse(0) ? nullptr : GetMapPositionStr();
    case kLineFeed: return LineFeedStr;
    default: return nullptr;  // the call tokens stay for the message store
  }
}

// Returns the length written to outbuf. 0 with an empty outbuf stands both for a refused line and
// for one waiting on a target choice, so the caller has nothing to run in either case.
int preprocessArg(char* orgstr, char* outbuf, int bufsize) {
  if (!orgstr || !outbuf || bufsize <= 0) return 0;
  // One byte is held back for the closing null; each byte written lowers budget, so o plus budget
  // stays at bufsize - 1.
  int budget = bufsize - 1;
  int o = 0;
  char target = 1;
  if (const COMMANDTBL* row = SearchCommandTableByLine(Command_tbl, orgstr)) {
    // 0 keeps target tokens in the line for the handler to resolve itself; 1 turns them into names
    // here.
    if (row->type & (COMTYPE_TARGET | COMTYPE_DEBUG)) target = 0;
    callbackname = (row->type & COMTYPE_NAMEARG) ? 1 : 0;
  }
  auto refuse = [&](int message) {
    addErrMsg(message);
    outbuf[0] = '\0';
    return 0;
  };
  const char* p = orgstr;
  while (budget > 0 && *p != '\0') {
    if (*p == '<') {
      int k = 1;
      while (p[k] != '\0' && p[k] != ' ' && p[k] != '"' && p[k] != '<' && p[k] != '>' &&
             static_cast<unsigned char>(p[k]) != 0xFD)
        ++k;
      const int len = k + 1;  // with the '>'
      // len counts both brackets, so 31 is the longest token that fits the buffer with its null.
      // Otherwise only the "<" is copied and scanning goes on right after it: in "<<t>" the first
      // "<" is plain text and "<t>" is still found.
      if (p[k] != '>' || len >= kTokenBytes) {
        outbuf[o++] = *p++;
        --budget;
        continue;
      }
      char token[kTokenBytes];
      std::memcpy(token, p, static_cast<size_t>(len));
      token[len] = '\0';
      const SubTarget* sub = nullptr;
      for (const SubTarget& s : kSubTargets)
        if (std::strcmp(token, s.token) == 0) sub = &s;
      if (sub) callbackmode = sub->mode;
      // A choice is started only if the command takes a target or a quoted name. In other lines,
      // such as plain chat, the sub-target token stays as text.
      if (sub && (target == 0 || callbackname == 1)) {
        if (g_DuMenuMng.IsPropertyWindow(kBlockingWindow)) return refuse(3);
        if (IsPufHouse(0)) return refuse(2);
        if (IsEvent(0)) return refuse(1);
        // The token needs a head in front of it and a line that starts with "/"; without these it
        // is copied as text. Only the head is saved, so whatever follows the token is not in the
        // resumed line. A bufsize up to 512 fits callbackcmdline with its null.
        if (o > 0 && orgstr[0] == '/') {
          std::memcpy(callbackcmdline, outbuf, static_cast<size_t>(o));
          callbackcmdline[o] = '\0';
          st_from_macro = called_by_macro;
          if (g_pDuInputCtrl && g_pDuInputCtrl->SetTargetActionCallBack(CommandCalcCallBack, sub->kinds)) {
            g_pDuInputCtrl->SetTargetCancelCallBack(CommandCalcCancelCallBack);
            outbuf[0] = '\0';
            return 0;
          }
          // The choice could not be started, so no callback will come to continue or cancel the
          // line; the macro is stopped here instead.
          if (st_from_macro && g_pNuMacro) g_pNuMacro->stopMacro();
          return refuse(4);
        }
        outbuf[o++] = *p++;
        --budget;
        continue;
      }
      const char* text = sub ? nullptr : getNounFromPronoun(token, target);
      if (!text) {
        outbuf[o++] = *p++;
        --budget;
        continue;
      }
      // The replacement is cut where the budget ends. It goes straight to outbuf and is not
      // scanned, so a name that looks like a token is not replaced again.
      for (const char* t = text; *t != '\0' && budget > 0; ++t) {
        outbuf[o++] = *t;
        --budget;
      }
      p += len;
      continue;
    }
    // A quoted text is copied through its closing quote, tokens and all; plain text up to the
    // next token or quote. A unit that does not fit ends the line.
    const bool quoted = *p == '"';
    // The opening quote is copied on its own, so the loop below can take the next quote as the
    // closing one. A quote that is never closed runs to the end of the line.
    if (quoted) {
      outbuf[o++] = *p++;
      --budget;
    }
    bool stopped = false;
    while (*p != '\0' && (quoted || (*p != '<' && *p != '"'))) {
      // Tested before the copy because p has moved past the quote by the time the loop must end.
      const bool closing = quoted && *p == '"';
      const int c = copyChar(outbuf + o, p, budget);
      if (c == 0) {
        stopped = true;
        break;
      }
      o += c;
      p += c;
      budget -= c;
      if (closing) break;
    }
    if (stopped) break;
  }
  outbuf[o] = '\0';
  return o;
}

// ---- the target choice -----------------------------------------------------------------------

void CommandCalcCallBack(VmActor*, CHAR_ID* pId) {
  if (!pId || pId->UniqueNo == 0) return;
  const CHAR_ID picked = *pId;
  const VmAtelBuff* b = AtelBuffAt(picked.GuideNo);
  char line[sizeof callbackcmdline + 40];  // the head, and a quoted name or a number
  if (callbackname) {
    const char* name = b ? cleanName(b->name) : nullptr;
    if (name)
      std::snprintf(line, sizeof line, "%s\"%s\"", callbackcmdline, name);
    else
      std::snprintf(line, sizeof line, "%s", callbackcmdline);
  } else {
    std::snprintf(line, sizeof line, "%s%u", callbackcmdline, static_cast<unsigned int>(picked.UniqueNo));
  }
  if (g_pDuInputCtrl) {
    // Stored before CommandCalc runs, so a "<lastst>" in the resumed command already means this
    // choice.
    g_pDuInputCtrl->m_LastTargetID = picked;
    const char* name = b ? cleanName(b->name) : nullptr;
    std::snprintf(g_pDuInputCtrl->m_LastTargetName, sizeof g_pDuInputCtrl->m_LastTargetName, "%s", name ? name : "");
  }
  CommandCalc(line, callbackmode);
}

void CommandCalcCancelCallBack(u16, void*) {
  if (st_from_macro && g_pNuMacro) g_pNuMacro->stopMacro();
}

// ---- looking characters up -------------------------------------------------------------------

CHAR_ID* SeekIdByString(const char* str, char search) {
  CHAR_ID* id = nullptr;
  if (!str && !search) return nullptr;
  if (str && g_pDuInputCtrl) {
    CDuInputCtrl& in = *g_pDuInputCtrl;
    if (std::strcmp(str, "<t>") == 0) {
      if (in.m_MainTarget.m_IsValidTarget && in.m_MainTarget.m_pAtelWork) {
        id = &in.m_MainTarget.m_chrId;
        SetLastTarget(id);
      } else {
        ClearLastTarget();
      }
    } else if (std::strcmp(str, "<lastst>") == 0) {
      if (in.m_LastTargetID.UniqueNo) id = &in.m_LastTargetID;
    } else if (std::strcmp(str, "<me>") == 0) {
      id = gcZoneCharID();
    } else if (std::strcmp(str, "<bt>") == 0) {
      if (VmAtelBuff* b = SeekBattleActor()) id = &b->id;
    } else if (std::strcmp(str, "<pet>") == 0) {
      if (VmAtelBuff* b = RoGetPet()) id = &b->id;
    } else if (std::strcmp(str, "<scan>") == 0) {
      VmAtelBuff* b = trackedCharacter(nullptr);
      if (b && b->actp) id = &b->id;
    } else if (std::strcmp(str, "<ht>") == 0) {
      if (VmAtelBuff* b = yellingCharacter()) id = &b->id;
    }
  }
  if (!id && str) {
    char name[kNameBuffer] = {};
    std::strncpy(name, str, sizeof name - 1);
    getLegalPCname(name);
    // Only the index range 768 to 1791 is searched by name, so a character below it must be given
    // by token or number.
    id = LookForName2GetId(name, kNameBuffer, kPlayerFirst, kCharacters);
  }
  if (!id) {
    u32 uid = 0;
    if (str) {
      const int v = atonN(str);
      // -1 is taken as "not a number". A value of 0 is no unique number either, so it also falls
      // through to the main target.
      if (v != -1) uid = static_cast<u32>(v);
    }
    if (uid == 0 && g_pDuInputCtrl) {
      if (const CHAR_ID* t = g_pDuInputCtrl->m_MainTarget.GetTargetCharID()) uid = t->UniqueNo;
    }
    if (uid != 0) {
      if (VmAtelBuff* b = scanActorByUid(0, kCharacters, uid)) id = &b->id;
    }
  }
  // Forgets the last target once its character no longer has an actor, whatever this look-up
  // found.
  if (!GetLastTarget()) ClearLastTarget();
  return id;
}

// The index range is half open and clamped to the table, while a nameSize outside 1 to 24 is
// refused. Entries with unique number 0 are skipped, and the lowest matching index wins.
CHAR_ID* LookForName2GetId(const char* name, int nameSize, int index_start, int index_limit) {
  if (!name || !name[0] || nameSize < 1 || nameSize > kNameBuffer) return nullptr;
  if (index_start < 0) index_start = 0;
  if (index_limit > kCharacters) index_limit = kCharacters;
  char wanted[kNameBuffer] = {};
  std::strncpy(wanted, name, static_cast<size_t>(nameSize));
  wanted[kNameBuffer - 1] = '\0';
  for (int i = index_start; i < index_limit; ++i) {
    VmAtelBuff* b = AtelBuffAt(i);
    if (b && b->id.UniqueNo && b->CheckName(wanted)) return &b->id;
  }
  return nullptr;
}

// Unlike the name search, a range outside the table is refused rather than clamped. Equal start
// and limit are accepted and find nothing.
VmAtelBuff* scanActorByUid(int idxStart, int idxLimit, u32 uid) {
  if (idxStart < 0 || idxStart >= kCharacters || idxLimit < 0 || idxLimit > kCharacters || idxStart > idxLimit || !uid)
    return nullptr;
  for (int i = idxStart; i < idxLimit; ++i) {
    VmAtelBuff* b = AtelBuffAt(i);
    if (b && b->CheckId(uid)) return b;
  }
  return nullptr;
}

// Finds the first living character, in table order and not by distance, whose battle target is a
// member of the own party. The members' numbers are gathered once, so the party is not walked
// again for each character.
VmAtelBuff* SeekBattleActor() {
  if (!LoginActIndex || !AtelBuffAt(LoginActIndex)) return nullptr;
  u32 party[kPartyMembers];
  int members = 0;
  for (GC_GROUP_MEMBER* m = gcGroupLookStart(kGcGroupParty); m && members < kPartyMembers; m = gcGroupLookNext())
    party[members++] = m->UniequeNo;
  for (int i = 0; i < kCharacters; ++i) {
    VmAtelBuff* b = AtelBuffAt(i);
    if (!b || !b->actp || b->game_status == G_NOR_DEAD || b->game_status == G_BTL_DEAD) continue;
    for (int k = 0; k < members; ++k)
      if (b->BtTargetID == party[k]) return b;
  }
  return nullptr;
}

// Passes search as 1, so a null name means the main target. The result is also null for a
// character that is known but has no actor.
VmActor* GetActorByString(const char* name) {
  const CHAR_ID* id = SeekIdByString(name, 1);
  if (!id) return nullptr;
  const VmAtelBuff* b = AtelBuffAt(id->GuideNo);
  return b ? b->actp : nullptr;
}

void SetLastTarget(const CHAR_ID* id_ptr) {
  if (!id_ptr) return;
  // Copied first, since the pointer may be the one GetLastTarget returns, which is g_lasttargetid
  // itself.
  const CHAR_ID id = *id_ptr;
  const VmAtelBuff* b = AtelBuffAt(id.GuideNo);
  if (!b) {
    ClearLastTarget();
    return;
  }
  g_lasttargetid = id;
  std::snprintf(g_lasttargetname, sizeof g_lasttargetname, "%s", b->name);
}

CHAR_ID* GetLastTarget() {
  // Index 0 marks "no last target", the state ClearLastTarget leaves behind.
  if (!g_lasttargetid.GuideNo) return nullptr;
  const VmAtelBuff* b = AtelBuffAt(g_lasttargetid.GuideNo);
  return b && b->actp ? &g_lasttargetid : nullptr;
}

void ClearLastTarget() {
  g_lasttargetid = CHAR_ID{};
  g_lasttargetname[0] = '\0';
}

// Drops the waiting line and the remembered target together. The last sub-target is held by the
// input control and is not touched here.
void CommandTokensReset() {
  StrBuf[0] = '\0';
  callbackcmdline[0] = '\0';
  callbackmode = 0;
  callbackname = 0;
  st_from_macro = 0;
  ClearLastTarget();
}
