#include "main/net/game_cli/gc_gm.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "main/net/engine_net/en_que.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_record_view.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"

GC_GM_SYS GcGmSys = {};
GC_GM_SYS* pGcGmSys = nullptr;

namespace {

constexpr const char* kSource = "gcgm";

constexpr std::size_t kCommandMax = 150;   // characters of a GM request's line
constexpr std::size_t kPrintMax = 149;     // characters of a printed answer
constexpr int kPrintFreeMin = 10;          // queue entries an answer leaves to the others
constexpr std::size_t kGmMesBuf = 160;     // a GM's message as copied from its record
constexpr std::size_t kGmCommandBuf = 192;  // a GM command as copied from its record
constexpr std::size_t kPrintBuf = 256;     // the formatted answer before its cut

// GP_CLI_GM (30): Command at 4, fixed size 6 (the text's length is added).
class GP_CLI_GM {
  GC_REC_VIEW(GP_CLI_GM, 4 + kCommandMax + 2)
  GC_REC_BYTES(Command, 4, kCommandMax + 1)
};
static_assert(sizeof(GP_CLI_GM) == 156);
constexpr int kCliGmFixed = 6;
// GP_CLI_GMCOMMAND (31): GMUniqueNo at 4, Mes at 8, fixed size 12.
class GP_CLI_GMCOMMAND {
  GC_REC_VIEW(GP_CLI_GMCOMMAND, 12 + kPrintMax + 1)
  GC_REC_U32(GMUniqueNo, 4)
  GC_REC_BYTES(Mes, 8, kPrintMax + 1)
};
static_assert(sizeof(GP_CLI_GMCOMMAND) == 162);
constexpr int kCliGmCommandFixed = 12;
// GP_SERV_GM (18): Mes at 4; its text runs for the record less 6 bytes (kFixed).
class GP_SERV_GM {
  GC_REC_VIEW(GP_SERV_GM, GP_GAME::kSizeMax)
  static constexpr unsigned kFixed = 6;
  GC_REC_BYTES(Mes, 4, GP_GAME::kSizeMax - 4)
};
// GP_SERV_GMCOMMAND (19): GMUniqueNo at 4, Mes at 8; its text runs for the record less 12.
class GP_SERV_GMCOMMAND {
  GC_REC_VIEW(GP_SERV_GMCOMMAND, GP_GAME::kSizeMax)
  static constexpr unsigned kFixed = 12;
  GC_REC_U32(GMUniqueNo, 4)
  GC_REC_BYTES(Mes, 8, GP_GAME::kSizeMax - 8)
};

void report(int line, const char* text) {
  ErrNoSet(kSource, static_cast<u32>(line));
  err_print("%s", text);
}

const GC_GM_FLG_SET_TBL kGmFlgSetTbl[] = {
    {"reqchar", "It is an inquiry to Searver about the UniqueNo.", ReqChar},
    {"poslist", "Pos list get.", PosList},
    {"eventinfo", "Event info get.", EventInfo},
    {"", "", nullptr},
};

// A GM request with the line's first 150 characters.
char commandSend(const char* text, unsigned key1, unsigned key2, int line, const char* what) {
  if (!text) {
    report(line, "pStr\n");
    return 0;
  }
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GM, key1, key2);
  if (!g) {
    report(line, what);
    return 0;
  }
  GP_CLI_GM& r = *GP_CLI_GM::at(g);
  const std::size_t n = strnlen(text, kCommandMax);
  std::memcpy(r.Command(), text, n);
  r.Command()[n] = 0;
  gcZoneSendQueSet(g, kCliGmFixed, static_cast<int>(n));
  return 1;
}

// The decimal number at the start of a text (blanks before it, a sign), modulo 2^16, as the
// unique number of a character request.
u16 decimal16(const char* s) {
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  const bool negative = *s == '-';
  if (*s == '-' || *s == '+') ++s;
  u32 v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) v = v * 10 + static_cast<u32>(*s - '0');
  return static_cast<u16>(negative ? 0u - v : v);
}

// The help: its title, then one line per row.
void sendHelp() {
  gcGmPrintSend("-- GM Client Command Help -----");
  for (const GC_GM_FLG_SET_TBL* row = kGmFlgSetTbl; row->sCommand[0]; ++row)
    gcGmPrintSend("%s---\n%s", row->sCommand, row->sHelp);
}

}  // namespace

char gcGmInit() {
  pGcGmSys = &GcGmSys;
  std::memset(pGcGmSys, 0, sizeof *pGcGmSys);
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_GM, RecvGm)) {
    report(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_GM , (COMMAND_FUNC)RecvGm )\n");
    return 0;
  }
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_GMCOMMAND, RecvGmCommand)) {
    report(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_GMCOMMAND , (COMMAND_FUNC)RecvGmCommand )\n");
    return 0;
  }
  if (!gcZoneRecvCallBack2(GP_SERV_COMMAND_NARAKU, RecvNaraku)) {
    report(__LINE__, "gcZoneRecvCallBack2( GP_SERV_COMMAND_NARAKU , (COMMAND_FUNC)RecvNaraku )\n");
    return 0;
  }
  return 1;
}

char gcGmProc() { return 1; }
char gcGmEnd() { return 1; }

char gcGmCommandSet(const char* text) {
  return commandSend(text, 0, 0, __LINE__, "pSend = (GP_CLI_GM*)gcZoneSendQueSearch( GP_CLI_COMMAND_GM , 0 , 0 )\n");
}

char gcGmCommandSend(const char* text) {
  return commandSend(text, 2, 3, __LINE__, "pSend = (GP_CLI_GM*)gcZoneSendQueSearch( GP_CLI_COMMAND_GM , 2 , 3 )\n");
}

char gcGuideCommandSet(const char* text) { return gcGmCommandSend(text); }

char gcGmPrintSend(const char* format, ...) {
  // The answers never take the queue's last entries, which the other requests need; without a
  // zone connection there is no queue at all.
  if (!pGlobalNowZone || enQueFreeNum(&pGlobalNowZone->SendQueSys) < kPrintFreeMin) return 0;
  char line[kPrintBuf];
  va_list args;
  va_start(args, format);
  const int formatted = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (formatted < 0) line[0] = 0;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GMCOMMAND, 1, 2);
  if (!g) {
    report(__LINE__, "pSend = (GP_CLI_GMCOMMAND*)gcZoneSendQueSearch( GP_CLI_COMMAND_GMCOMMAND , 1 , 2 )\n");
    return 0;
  }
  GP_CLI_GMCOMMAND& r = *GP_CLI_GMCOMMAND::at(g);
  r.SetGMUniqueNo(pGlobalNowZone->GMUniqueNo);
  const std::size_t n = strnlen(line, kPrintMax);
  std::memcpy(r.Mes(), line, n);
  r.Mes()[n] = 0;
  gcZoneSendQueSet(g, kCliGmCommandFixed, static_cast<int>(n));
  return 1;
}

char ReqChar(const char* arg) {
  if (!arg) arg = "";
  gcGmPrintSend("serv input[%s]", arg);
  return DebugReqCharSend(512, decimal16(arg), 1000, 0, 0);
}

char PosList(const char*) { return 1; }

char EventInfo(const char*) {
  gcZoneGetHooks().ReqEventInfo();
  return 1;
}

char RecvGm(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // Any record is taken: its text is read as far as the record goes.
  const GP_SERV_GM* r = gcRecordAs<GP_SERV_GM>(pRecv, {}, 0);
  if (!r) return 0;
  char sMes[kGmMesBuf];
  enQueStrCpy(reinterpret_cast<u8*>(sMes), sizeof sMes, r->Mes(), GP_SERV_GM::kFixed, pRecv->Size2());
  ntSysChatPrint(10, "%s\n", sMes);
  return 1;
}

char RecvGmCommand(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // A record without its text is taken (the help answers it); GMUniqueNo is read with a text.
  const GP_SERV_GMCOMMAND* p = gcRecordAs<GP_SERV_GMCOMMAND>(pRecv, {}, 0);
  if (!p) return 0;
  const GP_SERV_GMCOMMAND& r = *p;
  char sStr[kGmCommandBuf];
  const std::size_t len = enQueStrCpy(reinterpret_cast<u8*>(sStr), sizeof sStr, r.Mes(), GP_SERV_GMCOMMAND::kFixed,
                                      pRecv->Size2());
  if (!pGcGmSys) {
    report(__LINE__, "pGcGmSys\n");
  } else if (!*sStr) {
    report(__LINE__, "*sStr\n");
  } else {
    if (pZone) pZone->GMUniqueNo = r.GMUniqueNo();
    for (const GC_GM_FLG_SET_TBL* row = kGmFlgSetTbl; row->sCommand[0]; ++row) {
      const char* found = std::strstr(sStr, row->sCommand);
      if (!found) continue;
      // From the command word on, as much of the text as is left (at most the field less its
      // end).
      const std::size_t from = static_cast<std::size_t>(found - sStr);
      const std::size_t n = std::min(len - from, sizeof pGcGmSys->ComStr - 1);
      std::memset(pGcGmSys->ComStr, 0, sizeof pGcGmSys->ComStr);
      std::memcpy(pGcGmSys->ComStr, found, n);
      if (row->Func) return row->Func(found + std::strlen(row->sCommand));
    }
  }
  sendHelp();
  return 1;
}

char RecvNaraku(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }
