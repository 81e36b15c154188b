#include "main/net/game_cli/gc_switch.h"

#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_black.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/kvcode.h"

namespace {

constexpr const char* kSource = "gcswitch";
constexpr int kVoteCounts = 9;
constexpr int kLineSize = 200;  // the progress line

// The last proposer announced: where a vote without a name goes.
char sCName[kGcSwitchNameMax + 1];

// By proposal kind 1 to 4: the log kind of the announcement and its system messages.
struct KindEntry {
  u8 logKind;
  u16 startMes;
  u16 procMes;   // progress (State not 2)
  u16 endMes;    // State 2
};
constexpr KindEntry kKinds[] = {
    {15, 101, 151, 152},
    {16, 102, 153, 154},
    {13, 146, 147, 148},
    {14, 100, 149, 150},
};
const KindEntry* kindEntry(u8 kind) {
  return kind >= 1 && kind <= 4 ? &kKinds[kind - 1] : nullptr;
}

// GP_CLI_SWITCH_PROPOSAL (160): Kind at 4, Str at 5. GP_CLI_SWITCH_VOTE (161): Index at 4,
// Name at 5. GP_CLI_DICE (162): Dammy (u32) at 4, 8 bytes. A text record's view spans the
// longest record; kFixed is its size before the text.
class GP_CLI_SWITCH_PROPOSAL {
  GC_REC_VIEW(GP_CLI_SWITCH_PROPOSAL, GP_GAME::kSizeMax)
  static constexpr unsigned kFixed = 6;  // the text's length is added
  GC_REC_U8(Kind, 4)
  char* Str() { return reinterpret_cast<char*>(b_ + 5); }
};
class GP_CLI_SWITCH_VOTE {
  GC_REC_VIEW(GP_CLI_SWITCH_VOTE, GP_GAME::kSizeMax)
  static constexpr unsigned kFixed = 6;  // the name's length is added
  GC_REC_U8(Index, 4)
  char* Name() { return reinterpret_cast<char*>(b_ + 5); }
};
class GP_CLI_DICE {
  GC_REC_VIEW(GP_CLI_DICE, 8)
  GC_REC_U32(Dammy, 4)
};

// GP_SERV_SWITCH_START (120): UniqueNo at 4, AllNum at 8, ActIndex at 12, sName (15) at 14,
// Kind at 29, the question from 30 to the record's end.
class GP_SERV_SWITCH_START {
  GC_REC_VIEW(GP_SERV_SWITCH_START, GP_GAME::kSizeMax)
  static constexpr unsigned kFixed = 30;
  GC_REC_BYTES(sName, 14, 15)
  GC_REC_U8(Kind, 29)
  GC_REC_BYTES(Str, 30, GP_GAME::kSizeMax - 30)
};
// GP_SERV_SWITCH_PROC (121): AllNum at 4, VoteNumTbl (nine u16) at 8, Kind at 26, State at 27,
// QuestionNum at 28, sPropName (15) at 29, the text from 44.
class GP_SERV_SWITCH_PROC {
  GC_REC_VIEW(GP_SERV_SWITCH_PROC, GP_GAME::kSizeMax)
  static constexpr unsigned kFixed = 44;
  GC_REC_U16N(VoteNumTbl, 8, kVoteCounts)
  GC_REC_U8(Kind, 26)
  GC_REC_U8(State, 27)
  GC_REC_U8(QuestionNum, 28)
  GC_REC_BYTES(sPropName, 29, 15)
  GC_REC_BYTES(Str, 44, GP_GAME::kSizeMax - 44)
};

void fail(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

// Copies at most n bytes of a text, stopping at its end, and terminates it (to holds n + 1).
void copyBounded(char* to, const unsigned char* from, std::size_t n) {
  std::size_t i = 0;
  for (; i < n && from[i] != 0; ++i) to[i] = static_cast<char>(from[i]);
  to[i] = 0;
}

bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

char gcSwitchInit() {
  std::memset(sCName, 0, sizeof sCName);
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_SWITCH_START, RecvStart)) {
    fail(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_SWITCH_START , (COMMAND_FUNC)RecvStart )\n");
    return 0;
  }
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_SWITCH_PROC, RecvProc)) {
    fail(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_SWITCH_PROC , (COMMAND_FUNC)RecvProc )\n");
    return 0;
  }
  return 1;
}

char gcSwitchProc() { return 1; }
char gcSwitchEnd() { return 1; }

char gcSwitchProposal(u8 kind, const char* text) {
  if (!pGlobalNowZone) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_SWITCH_PROPOSAL, 0, 0);
  if (!g) {
    fail(__LINE__, "pSend = (GP_CLI_SWITCH_PROPOSAL*)gcZoneSendQueSearch( GP_CLI_COMMAND_SWITCH_PROPOSAL , 0 , 0 )\n");
    return 0;
  }
  GP_CLI_SWITCH_PROPOSAL* r = GP_CLI_SWITCH_PROPOSAL::at(g);
  r->SetKind(kind);
  copyBounded(r->Str(), reinterpret_cast<const unsigned char*>(text ? text : ""), kGcSwitchQuestionMax);
  gcZoneSendQueSet(g, GP_CLI_SWITCH_PROPOSAL::kFixed, static_cast<int>(std::strlen(r->Str())));
  return 1;
}

char gcSwitchVote(const char* name, u8 index) {
  if (!pGlobalNowZone) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  char to[kGcSwitchNameMax + 1];
  gcSwitchNameCopy(to, name ? name : "", kGcSwitchNameMax);
  if (to[0] == 0) copyBounded(to, reinterpret_cast<const unsigned char*>(sCName), kGcSwitchNameMax);
  // Checked before a slot is taken: a refused vote leaves no slot handed out and uncommitted.
  if (gcCheckBlack(to) != 0) {
    fail(__LINE__, "ERR_GOTO\n");
    return 0;
  }
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_SWITCH_VOTE, 0, 0);
  if (!g) {
    fail(__LINE__, "pSend = (GP_CLI_SWITCH_VOTE*)gcZoneSendQueSearch( GP_CLI_COMMAND_SWITCH_VOTE , 0 , 0 )\n");
    return 0;
  }
  GP_CLI_SWITCH_VOTE* r = GP_CLI_SWITCH_VOTE::at(g);
  r->SetIndex(index);
  std::memcpy(r->Name(), to, std::strlen(to) + 1);
  gcZoneSendQueSet(g, GP_CLI_SWITCH_VOTE::kFixed, static_cast<int>(std::strlen(to)));
  return 1;
}

char gcDiceSet(u32 value) {
  if (!pGlobalNowZone) {
    fail(__LINE__, "pGlobalNowZone\n");
    return 0;
  }
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_DICE, 0, 0);
  if (!g) {
    fail(__LINE__, "pSend = (GP_CLI_DICE*)gcZoneSendQueSearch( GP_CLI_COMMAND_DICE , 0 , 0 )\n");
    return 0;
  }
  GP_CLI_DICE::at(g)->SetDammy(value);
  gcZoneSendQueSet(g, GP_CLI_DICE::kSize, 0);
  return 1;
}

void gcSwitchNameCopy(char* dst, const char* src, u16 max) {
  if (!dst) return;
  const bool normalise = pGame && pGame->CliMode >= 2;
  int n = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(src ? src : "");
  while (*p && n < max) {
    const unsigned char c = *p;
    if (isUpper(c) || isLower(c)) {
      unsigned char out = c;
      if (normalise) {
        if (n == 0 && isLower(c)) out = static_cast<unsigned char>(c - 'a' + 'A');
        if (n != 0 && isUpper(c)) out = static_cast<unsigned char>(c - 'A' + 'a');
      }
      dst[n++] = static_cast<char>(out);
      ++p;
      continue;
    }
    auto* q = const_cast<unsigned char*>(p);
    GetKvcode(&q);
    const long len = q - p;
    if (len == 1) {
      dst[n++] = static_cast<char>(*p++);
    } else if (len == 2 && p[1] != 0 && n + 2 <= max) {
      dst[n++] = static_cast<char>(p[0]);
      dst[n++] = static_cast<char>(p[1]);
      p += 2;
    } else {
      break;
    }
  }
  dst[n] = 0;
}

namespace {
// An announcement's proposer (copied bounded into name) and its kind's row; null, reported, for
// a proposer on the ignore list (or a list not yet there) and for an unknown kind.
const KindEntry* announcement(const unsigned char* proposer, u8 kind, char (&name)[kGcSwitchNameMax + 1]) {
  copyBounded(name, proposer, kGcSwitchNameMax);
  if (gcCheckBlack(name) != 0) {
    fail(__LINE__, "ERR_GOTO\n");
    return nullptr;
  }
  const KindEntry* k = kindEntry(kind);
  if (!k) fail(__LINE__, "ERR_GOTO\n");
  return k;
}

// The system message naming the proposer, its control bytes shown as blanks.
void putProposerMessage(u16 mesNo, const char* name) {
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.MesNo = mesNo;
  std::snprintf(s.String2, sizeof s.String2, "%s", name);
  gcChatScrub(s.String2);
  gcZoneGetHooks().PutSystemMessage(&s);
}
}  // namespace

char RecvStart(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_SWITCH_START* p = gcRecordAs<GP_SERV_SWITCH_START>(pRecv, {}, GP_SERV_SWITCH_START::kFixed);
  if (!p) return 0;
  const GP_SERV_SWITCH_START& r = *p;
  char name[kGcSwitchNameMax + 1];
  const KindEntry* k = announcement(r.sName(), r.Kind(), name);
  if (!k) return 0;
  putProposerMessage(k->startMes, name);
  // The question: the rest of the record, bounded by it.
  char question[GP_GAME::kSizeMax];
  copyBounded(question, r.Str(), pRecv->Size() - GP_SERV_SWITCH_START::kFixed);
  gcChatScrub(question);
  ntSysChatPrint(k->logKind, "%s", question);
  std::memcpy(sCName, name, sizeof sCName);
  return 1;
}

char RecvProc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_SWITCH_PROC* p = gcRecordAs<GP_SERV_SWITCH_PROC>(pRecv, {}, GP_SERV_SWITCH_PROC::kFixed);
  if (!p) return 0;
  const GP_SERV_SWITCH_PROC& r = *p;
  char name[kGcSwitchNameMax + 1];
  const KindEntry* k = announcement(r.sPropName(), r.Kind(), name);
  if (!k) return 0;
  putProposerMessage(r.State() == 2 ? k->endMes : k->procMes, name);
  // The text: Size2 x 4 less 48 bytes of the tail, at most 199.
  char line[kLineSize];
  const unsigned size = pRecv->Size();
  unsigned len = size > 48 ? size - 48 : 0;
  if (len > kLineSize - 1) len = kLineSize - 1;
  copyBounded(line, r.Str(), len);
  gcChatScrub(line);
  if (r.State() != 2) {
    // Answers 1 to QuestionNum - 1, never past the nine counts; a count that would not fit
    // the line whole is left off.
    std::size_t used = std::strlen(line);
    for (int i = 1; i < r.QuestionNum() && i < kVoteCounts; ++i) {
      char part[32];
      const int n = std::snprintf(part, sizeof part, " %d[%d]", i, static_cast<int>(r.VoteNumTbl(i)));
      if (n <= 0 || used + static_cast<std::size_t>(n) >= sizeof line) break;
      std::memcpy(line + used, part, static_cast<std::size_t>(n) + 1);
      used += static_cast<std::size_t>(n);
    }
  }
  ntSysChatPrint(k->logKind, "%s", line);
  return 1;
}
