// The developer words that switch the client's debugging aids and reach system services: a
// file copied between devices, the platform browser, the help desk's FAQ, the platform message
// console, the application language, the window debug mode with its two file tools, a message
// colour, the guide line, the keyword switches of "//command", and the walk through the
// platform's error texts that the per-frame step drives (docs/commands.md, "System words").
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "main/boot/installer/installer.h"
#include "main/commandcalc/command_debug.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/commandcalc.h"
#include "main/core/app.h"
#include "main/faq/faq.h"
#include "main/files/file_manager.h"
#include "main/files/files.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_gm.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_tcp.h"
#include "main/net/sys_ps2/nt_udp.h"
#include "main/text/command.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/ro_debug.h"
#include "main/windows/item/delivery.h"
#include "main/windows/item/post.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/vm_err.h"

namespace {

constexpr u8 kWalkKind = 191;
// The walk starts at -1 and counts down; this code is still asked for.
constexpr int kLastErrorCode = -32767;
constexpr char kUnknownError[] = "UNKNOWN ERROR";

// The error-text walk: the code in hand, what is done with each text, and the step.
enum WalkType { kWalkCheck = 0, kWalkShowAll = 1, kWalkShowOne = 2 };
// OblErrMsgLoop turns Ask into WaitText. The callback then chooses Ask, WaitDialog or Idle, and
// the end of a dialog leads back to Ask. In Idle and WaitText the loop does nothing.
enum WalkStep { kStepIdle = 0, kStepAsk = 1, kStepWaitText = 2, kStepWaitDialog = 3 };
// Codes are kept as negative numbers. Its address goes out with each text request, so it needs
// static storage.
int ErrCodeCnt = 0;
int OblErrMsgType = kWalkCheck;
int OblErrMsgStep = kStepIdle;

// "//dbmode"'s application language at its first call (0: not yet).
LANGUAGE bootlang = static_cast<LANGUAGE>(0);
// A separate flag, so that whether the language was kept does not depend on what the value 0
// means.
bool bootlangKept = false;

const char* word(int i) { return i < argc ? argv[i] : nullptr; }

void failed(int line) {
  ErrNoSet("commandcalc", static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

void systemLine(const char* text) {
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(text);
}
void walkLine(const char* text) {
  if (!g_pMsgZurData) return;
  DU_DATAHEDDER h{kWalkKind, 0, 0};
  g_pMsgZurData->AddString(text, &h, 0, 1);
}

// Any language other than Japanese becomes Japanese, unlike COM_CHGLANGUAGE, which leaves a third
// value alone.
void toggleLanguage() { app.lang_kind = app.lang_kind == LANGUAGE_JAPANESE ? LANGUAGE_ENGLISH : LANGUAGE_JAPANESE; }

// One file time as "year/month/day hour:minute:second".
void timeLine(const char* name, const u8 (&t)[8]) {
  // The year is two bytes, low one first: 0xD2 and 0x07 give 0x07D2 = 2002. Then month, day, hour,
  // minute and second follow from byte 5 down to byte 1; byte 0 is not shown.
  char line[64];
  std::snprintf(line, sizeof line, "%s:%d/%d/%d %d:%d:%d", name, t[6] | (t[7] << 8), t[5], t[4], t[3], t[2], t[1]);
  systemLine(line);
}

}  // namespace

// ---- "//dbmode" -------------------------------------------------------------------------------

int cmdf_COM_DBMODE(char*, char*, int cmdnum) {
  // Kept before anything below can switch the language, since turning the mode off puts this value
  // back. Later calls must not overwrite it with a switched one.
  if (!bootlangKept) {
    bootlang = app.lang_kind;
    bootlangKept = true;
  }
  if (argc < 2) {
    // Without a word the mode flips.
    RoChangeDebug(RoIsDebug(-1) ? 0 : 1);
  } else if (RoChangeDebugByStr(argv[1])) {
    // The parameter is passed on only after the mode word was accepted and when exactly one more
    // word follows.
    if (argc == 3) RoChangeDebugParam(argv[2]);
  } else if (argc == 3 && std::strcmp(argv[1], "filesave") == 0) {
    if (g_vmFileManager && g_vmFileManager->copyFileToHost(argv[2])) {
      systemLine("Save Done.");
    } else if (g_pMsgZurData) {
      g_pMsgZurData->AddErrorString("Unknown File:");
      g_pMsgZurData->AddErrorString(argv[2]);
    }
    // The file tools return here, past the status line and the language switch, so using them does
    // not change the mode or the language.
    return cmdnum;
  } else if (argc == 3 && std::strcmp(argv[1], "filestat") == 0) {
    VmFileStat stat;
    // A negative result means no status was read; nothing is printed then.
    if (g_vmFileManager && g_vmFileManager->getAnyFileStat(argv[2], &stat) >= 0) {
      char line[64];
      // The kilobytes are rounded down: 1536 bytes show as 1.
      std::snprintf(line, sizeof line, "SIZE:%d (%dKBytes)", static_cast<int>(stat.m_size), static_cast<int>(stat.m_size / 1024));
      systemLine(line);
      timeLine("CTIME", stat.m_ctime);
      timeLine("ATIME", stat.m_atime);
      timeLine("MTIME", stat.m_mtime);
    }
    return cmdnum;
  }
  // An unknown word also arrives here and so only reports the present state, with the language
  // step below.
  if (RoIsDebug(-1)) {
    char line[40];
    std::snprintf(line, sizeof line, "ro dbmode: on (%08X)", static_cast<unsigned>(RoGetDebug()));
    systemLine(line);
    // Runs at each such call while the language flag is on, so a second "//dbmode" word turns the
    // language back again.
    if (RoIsDebug(static_cast<int>(kRoDebugLanguage))) toggleLanguage();
  } else {
    systemLine("ro dbmode: off");
    app.lang_kind = bootlang;
  }
  return cmdnum;
}

// ---- "//command" ----------------------------------------------------------------------------

int cmdf_COM_TEXTCOMMAND(char*, char*, int cmdnum) {
  // A missing or unknown keyword does nothing and still returns cmdnum.
  const TOKEN_TBL* row = word(1) ? SearchTokenTable(subtbl_com_textcommand, word(1)) : nullptr;
  if (!row) return cmdnum;
  switch (row->num) {
    case 2:
      dbflag_textcommand = dbflag_textcommand ? 0 : 1;
      wng_print("dbflag_textcommand=%d", dbflag_textcommand);
      break;
    case 3:
      wng_print("COM_END = %d", static_cast<int>(COM_END));
      wng_print("sizeof(COMMANDTBL) = %d", static_cast<int>(sizeof(COMMANDTBL)));
      wng_print("sizeof(Command_tbl[]) = %d", static_cast<int>(sizeof Command_tbl));
      // Bytes of the table divided by the bytes of one row give the number of rows. This needs the
      // array itself; a pointer would give the wrong size.
      wng_print("approx %d entries", static_cast<int>(sizeof Command_tbl / sizeof(COMMANDTBL)));
      break;
    case 5: ntUdpSetMIBduration(atonN(word(2))); break;
    case 6: {
      const int n = atonN(word(2));
      // The -1 of a bad number becomes 0 here, while the duration above is passed on as atonN
      // returns it.
      ntUdpSetIpEdgeFlag(n == -1 ? 0 : n);
      break;
    }
    case 7:
      if (g_pDuDelivery) g_pDuDelivery->RequestEnterDeliveryMode();
      break;
    case 8:
      if (g_pDuPost) g_pDuPost->RequestEnterPostMode();
      break;
    case 11:
    case 12:
    // Three keywords share one call; the type in their table row tells them apart.
    case 19: SendReq_Post_Delivery_Control(row->type); break;
    case 9:
      CommandFilteringOnDown();
      // Printed after the change, so the line shows the new bits.
      wng_print("dead textcommand filter ON : %x\n", CommandFilterBits);
      break;
    case 10:
      CommandFilteringOffDown();
      wng_print("dead textcommand filter OFF : %x\n", CommandFilterBits);
      break;
    case 15: ntTcpSetTrace(1); break;
    case 16: ntTcpSetTrace(0); break;
    case 17:
      CommandFilteringOnPloover();
      wng_print("ploover textcommand filter ON : %x\n", CommandFilterBits);
      break;
    case 18:
      CommandFilteringOffPloover();
      wng_print("ploover textcommand filter OFF : %x\n", CommandFilterBits);
      break;
    case 21:
      if (pDebug) pDebug->ErrPrintFlg = 1;
      break;
    default: break;
  }
  return cmdnum;
}

// ---- the error-text walk --------------------------------------------------------------------

void cmdf_COM_DBG_OBLERRMSG_CallBack(void* user, const unsigned char* text) {
  // The loop passes the address of ErrCodeCnt, so the code must be read before the countdown below
  // moves it.
  const int code = user ? *static_cast<int*>(user) : ErrCodeCnt;
  char line[64];
  const char* t = reinterpret_cast<const char*>(text);
  // The length leaves out the end mark, so any text that begins with these 13 characters counts as
  // missing, as do null and empty ones.
  if (!t || !*t || std::strncmp(t, kUnknownError, sizeof kUnknownError - 1) == 0) {
    std::snprintf(line, sizeof line, "%d:err msg non\n", code);
    walkLine(line);
  } else {
    // Page 7 text 0 with the code's absolute value, as the error dispositions show it, then the text.
    char dialog[1024];
    VmErrFormatPlatformLine(dialog, sizeof dialog, code);
    // The text is added behind the platform line: n is both the place to write and the amount
    // taken off the space left. A text too long for the rest is cut.
    const size_t n = std::strlen(dialog);
    std::snprintf(dialog + n, sizeof dialog - n, "\n%s", t);
    if (OblErrMsgType == kWalkCheck) {
      // The check walk opens no dialog; it only measures the text and logs the verdict, negative
      // being invalid.
      std::snprintf(line, sizeof line, EfOkMenuConstCheck(dialog) < 0 ? "%d:err msg invalid\n" : "%d:err msg np\n", code);
      walkLine(line);
    } else {
      EfOkMenuConst2(dialog);
    }
  }
  // A single code ends the walk here and leaves the counter on that code.
  if (OblErrMsgType == kWalkShowOne) {
    OblErrMsgStep = kStepIdle;
    return;
  }
  // Counted down before the test: after -32767 the counter is -32768, which is below the last
  // code, and the walk ends.
  --ErrCodeCnt;
  if (ErrCodeCnt < kLastErrorCode) {
    walkLine("All Complete\n");
    OblErrMsgStep = kStepIdle;
  } else {
    // The check goes straight on to the next code, while the showing walk waits until the dialog
    // is closed.
    OblErrMsgStep = OblErrMsgType == kWalkCheck ? kStepAsk : kStepWaitDialog;
  }
}

int cmdf_COM_DBG_OBLERRMSG(char*, char*, int) {
  // No word checks all codes, "disp" in any letter case shows them all, and anything else is read
  // as one code given without its minus sign: "5" asks for -5.
  if (!word(1)) {
    ErrCodeCnt = -1;
    OblErrMsgType = kWalkCheck;
  } else if (strcasecmp(word(1), "disp") == 0) {
    ErrCodeCnt = -1;
    OblErrMsgType = kWalkShowAll;
  } else {
    ErrCodeCnt = -std::atoi(word(1));
    OblErrMsgType = kWalkShowOne;
  }
  // Only arms the walk. The request itself goes out when OblErrMsgLoop next runs.
  OblErrMsgStep = kStepAsk;
  return 0;
}

void OblErrMsgLoop() {
  switch (OblErrMsgStep) {
    case kStepAsk:
      FDtVmGetOblErrorMessage(ErrCodeCnt, cmdf_COM_DBG_OBLERRMSG_CallBack, &ErrCodeCnt);
      // Keeps later frames from asking for the same code again until the callback has moved the
      // step.
      OblErrMsgStep = kStepWaitText;
      break;
    case kStepWaitDialog:
      // The counter was already moved by the callback, so going back to Ask fetches the next code.
      if (g_pEfOkMenu && g_pEfOkMenu->m_IsEnd == 1) OblErrMsgStep = kStepAsk;
      break;
    default: break;
  }
}

int OblErrMsgWalkStep() { return OblErrMsgStep; }
int OblErrMsgWalkCode() { return ErrCodeCnt; }

// ---- the other words --------------------------------------------------------------------------

int cmdf_COM_CP(char*, char*, int cmdnum) {
  // A missing word becomes an empty string, so neither copyFile nor the "%s" below gets a null.
  const char* from = word(1) ? word(1) : "";
  const char* to = word(2) ? word(2) : "";
  // The file thread rests during the copy. Both outcomes run on to the resume below; a return put
  // in between would leave it stopped.
  if (g_vmFileManager) g_vmFileManager->fileThreadStop();
  if (NuInstaller::copyFile(from, to) >= 0)
    wng_print("Copied %s and %s.\n", from, to);
  else
    wng_print("Error copying %s and %s.\n", from, to);
  if (g_vmFileManager) g_vmFileManager->fileThreadResume();
  return cmdnum;
}

int cmdf_COM_OBLEXIT(char*, char*, int cmdnum) {
  CommandGetHooks().obl_browser();
  return cmdnum;
}

int cmdf_COM_BUGDB_FAQ(char*, char*, int cmdnum) {
  // Exactly one word after the command moves the FAQ on, whatever it says; any other count starts
  // it.
  if (argc == 2)
    FDtVmFaqNext();
  else
    FDtVmFaqStart();
  return cmdnum;
}

int cmdf_COM_DBG_OBL_MESSAGE(char*, char*, int cmdnum) {
  // Gets the whole word list, the command word included.
  gcPMsgDebug(argc, argv);
  return cmdnum;
}

int cmdf_COM_CHGLANGUAGE(char*, char*, int cmdnum) {
  // The else keeps the second test from undoing the first.
  if (app.lang_kind == LANGUAGE_JAPANESE) {
    app.lang_kind = LANGUAGE_ENGLISH;
    log_print("Now Language(ENGLISH)\x81\x42\n");
  } else if (app.lang_kind == LANGUAGE_ENGLISH) {
    app.lang_kind = LANGUAGE_JAPANESE;
    log_print("Now Language(JAPANESE)\x81\x42\n");
  }
  return cmdnum;
}

int cmdf_COM_DBCOLOR(char*, char*, int cmdnum) {
  if (word(1)) CDuMsgZurData::SetTestColor(word(1));
  return cmdnum;
}

int cmdf_COM_GUIDE(char*, char* line, int cmdnum) {
  // Looks for word 1 in the unsplit line, so the request gets everything from there on, later
  // words and their spacing included.
  const char* at = word(1) && line ? std::strstr(line, word(1)) : nullptr;
  if (!at) {
    failed(__LINE__);
    return -cmdnum;
  }
  if (gcGuideCommandSet(at)) wng_print("gcGuideSet.\n");
  return cmdnum;
}

// Puts this file's state back to its starting values. The language itself is not restored; the
// next "//dbmode" keeps whichever one is set then.
void CommandSystemReset() {
  ErrCodeCnt = 0;
  OblErrMsgType = kWalkCheck;
  OblErrMsgStep = kStepIdle;
  bootlang = static_cast<LANGUAGE>(0);
  bootlangKept = false;
}
