#include "main/net/sys_ps2/nt_print.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "main/core/diag.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_sys.h"

char sCommandLine[kCommandLineMax] = {};

namespace {

constexpr std::size_t kPrintLine = 1024;
constexpr std::size_t kMojiLine = 100;
constexpr u8 kChatEcho = 9;  // the chat kind of the error echo
constexpr int kAppZoneIn = 96;    // the application phases in which chat lines are kept
constexpr int kAppZoneOut = 112;

// Prints a finished line: silent while a job-change scene is pending; to the debug log, and
// into the chat log when the debug echo is on (as text, never as a format). Where the debug
// log is silent (on-line play) the line is noted in the host log instead: the network's
// reports are what a user of the servers needs to see.
void output(const char* line) {
  if (ntJobChangePending()) return;
  if (QeLogPrintSilenced()) {
    QeHostNote("net: %s", line);
  } else {
    LogPrintf("%s", line);
  }
  if (pDebug && pDebug->ErrPrintFlg != 0) ntSysChatPrint(kChatEcho, "%s", line);
}

enum class Filter { none, speaker, whole };
struct ChatKind {
  u8 type;
  Filter filter;
};

ChatKind chatKind(u8 attr) {
  switch (attr) {
    case 0: return {9, Filter::speaker};
    case 1: return {10, Filter::speaker};
    case 3: return {12, Filter::speaker};
    case 4: return {13, Filter::speaker};
    case 5: return {14, Filter::speaker};
    case 8: return {15, Filter::speaker};
    case 13: return {9, Filter::whole};
    case 14: return {10, Filter::whole};
    case 15: return {13, Filter::whole};
    case 16: return {14, Filter::whole};
    case 6:
    case 7: return {200, Filter::none};
    case 9:
    case 10:
    case 11: return {201, Filter::none};
    case 24: return {0, Filter::none};
    default: return {121, Filter::none};
  }
}

// The speaker's name ends at the first colon, or without one at the first blank; the filter
// covers what follows.
char* afterSpeaker(char* line) {
  if (char* c = std::strchr(line, ':')) return c;
  if (char* b = std::strchr(line, ' ')) return b;
  return nullptr;
}

void copyDivision(std::size_t at, const char* p, std::size_t n) {
  if (!pGcMainSys || !p) return;
  for (std::size_t i = 0; i < n; ++i) pGcMainSys->sNetWorkDivision[at + i] = p[i];
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

void ErrNoSet(const char* pFileName, u32 LineNo) {
  if (!pFileName || !*pFileName || !g_pNtSys) return;
  std::snprintf(g_pNtSys->ErrFileName, sizeof g_pNtSys->ErrFileName, "%s", pFileName);
  g_pNtSys->ErrLineNo = LineNo;
}

int err_print(const char* sFormat, ...) {
  char text[kPrintLine];
  va_list ap;
  va_start(ap, sFormat);
  const int n = std::vsnprintf(text, sizeof text, sFormat, ap);
  va_end(ap);
  if (g_pNtSys) {
    // The place, then as much of the text as the line holds.
    char line[kPrintLine];
    int n = std::snprintf(line, sizeof line, "%s(%d):", g_pNtSys->ErrFileName,
                          static_cast<int>(g_pNtSys->ErrLineNo));
    std::size_t at = n < 0 ? 0 : static_cast<std::size_t>(n);
    for (const char* t = text; *t && at + 1 < sizeof line; ++t) line[at++] = *t;
    line[at] = '\0';
    output(line);
  } else {
    output(text);
  }
  return n < 0 ? 0 : static_cast<int>(std::strlen(text));
}

int wng_print(const char* sFormat, ...) {
  char text[kPrintLine];
  va_list ap;
  va_start(ap, sFormat);
  const int n = std::vsnprintf(text, sizeof text, sFormat, ap);
  va_end(ap);
  output(text);
  return n < 0 ? 0 : static_cast<int>(std::strlen(text));
}

int ntSysChatPrint(u8 Attr, const char* sFormat, ...) {
  const int p = ntGetHooks().service.appPhase();
  if (p != kAppZoneIn && p != kAppZoneOut) return 1;
  const NtTextHooks& h = ntGetHooks().text;
  const ChatKind kind = chatKind(Attr);
  char line[kPrintLine];
  va_list ap;
  va_start(ap, sFormat);
  std::vsnprintf(line, sizeof line, sFormat, ap);
  va_end(ap);
  if (kind.filter == Filter::whole) {
    h.VulgarFilter(line);
  } else if (kind.filter == Filter::speaker) {
    if (char* rest = afterSpeaker(line)) h.VulgarFilter(rest);
  }
  if (ntJobChangePending()) return 1;
  return h.addChatLine(line, kind.type) ? 1 : 0;
}

int mojiPrint(const char* sFormat, ...) {
  char line[kMojiLine];
  va_list ap;
  va_start(ap, sFormat);
  std::vsnprintf(line, sizeof line, sFormat, ap);
  va_end(ap);
  std::size_t n = std::strlen(line);
  if (n > 0 && line[n - 1] == '\n') line[--n] = '\0';
  return static_cast<int>(n);
}

char* ArgGetParam(const char* pKeyStr, char* pParam) {
  if (!pKeyStr || !*pKeyStr) return nullptr;
  char* p = std::strstr(sCommandLine, pKeyStr);
  if (!p) return nullptr;
  p += std::strlen(pKeyStr);
  if (!pParam) return p;
  while (isBlank(*p)) ++p;
  char* out = pParam;
  while (*p && !isBlank(*p)) *out++ = *p++;
  *out = '\0';
  return p;
}

void ntSysSetLastTeller(char* sName) {
  ntGetHooks().text.setLastTeller(sName);
}

char* ntSysGetLastTeller() {
  return const_cast<char*>(ntGetHooks().text.getLastTeller());
}

char* ntSysDesignationGet(u32 DesignationNo) {
  const char* t = ntGetHooks().text.designationText(DesignationNo);
  if (!t) {
    ErrNoSet("ntsys", 585);
    err_print("ERR_GOTO\n");
    return nullptr;
  }
  return const_cast<char*>(t);
}

u32 ntSysGetSrvExCode() { return g_pNtSys ? g_pNtSys->m_SrvExCode : 0; }
u32 ntSysGetCliExCode() { return g_pNtSys ? g_pNtSys->m_CliExCode : 0; }

char ntSysLogInit() { return 1; }
char ntSysLogClear() { return 1; }
char ntThreadInit() { return 1; }
char ntThreadProc() { return 1; }
char ntThreadEnd() { return 1; }

void gcMainDivisionInit() { copyDivision(0, "        ", 8); }
void gcMainDivisionProcSet(const char* p) { copyDivision(0, p, 1); }
void gcMainDivisionYouProcSet(const char* p) { copyDivision(1, p, 3); }
void gcMainDivisionStateSet(const char* p) { copyDivision(4, p, 1); }
void gcMainDivisionSubStateSet(const char* p) { copyDivision(5, p, 1); }
void gcMainDivisionNetStateSet(const char* p) { copyDivision(6, p, 2); }
