/*
 * Turns an error code into a report, a text in the OK dialog and, for some codes, a change of
 * system mode. VmErrDisposeDump leads the way: a negative code asks the platform for its text, and
 * any other is looked up in VmErrCodeBindTbl, whose DisposeType picks the handler from
 * VmErrDisposeTbl. The handlers show the text through showGameError, and reboot and log-out then
 * ask g_pNtSys for a mode. g_vmerrflag gates disposing but not VmErrReport.
 */
#include "main/windows/lobby/vm_err.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "main/core/diag.h"
#include "main/faq/faq.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/online/online.h"
#include "main/text/sjis_text.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/title.h"

namespace {
constexpr s32 R = VMERR_DISPOSE_REBOOT;
constexpr s32 L = VMERR_DISPOSE_LOGOUT;
constexpr s32 D = VMERR_DISPOSE_DIALOG;
constexpr int kNumberLinePlatform = 0;  // page 7 text 0: |platform code|
constexpr int kNumberLineGame = 1;      // page 7 text 1: game code
constexpr int kNtModeOblOut = 21;       // leave the game for the platform
constexpr int kNtModeLogout = 12;
constexpr unsigned kTextEntryEscape = 8;
constexpr int kFixedFormNameRefused = 4;
}  // namespace

// findRow scans from the top to the end row, so the order is free and the first of two equal codes
// would win. A new row goes before the end row and needs kVmErrCodeBindRows raised by one, or the
// initialiser has too many entries to compile.
const tagVmErrCodeBind VmErrCodeBindTbl[kVmErrCodeBindRows + 1] = {
    {2004, R, -1, -1}, {2100, R, -1, -1}, {2002, R, 7, 63}, {2001, R, 7, 65}, {2003, R, 23, 1},
    {4001, L, 7, 64},
    {3100, D, 7, 2},   {3101, D, 7, 3},   {3102, D, 7, 4},   {3103, D, 7, 5},
    {3109, D, 7, 6},   {3110, D, 7, 7},   {3111, D, 7, 8},   {3112, D, 7, 9},
    {3113, D, 7, 10},  {3114, D, 7, 11},  {3115, D, 7, 12},  {3116, D, 7, 13},
    {3117, D, 23, 0},  {3118, D, 7, 14},  {3119, D, 7, 15},  {3120, D, 7, 16},
    {3201, D, 7, 17},  {3202, D, 7, 18},  {3203, D, 7, 19},  {3204, D, 7, 20},
    {3205, D, 7, 21},  {3206, D, 7, 23},  {3207, D, 7, 19},  {3208, D, 7, 22},
    {3214, D, 7, 24},  {3215, D, 7, 25},
    {3300, D, 7, 26},  {3301, D, 7, 27},  {3302, D, 7, 28},  {3303, D, 7, 29},
    {3304, D, 7, 30},  {3305, D, 7, 31},  {3306, D, 7, 32},  {3307, D, 7, 33},
    {3308, D, 7, 34},  {3309, D, 7, 35},  {3310, D, 7, 36},  {3311, D, 7, 37},
    {3312, D, 7, 38},  {3313, D, 7, 39},  {3314, D, 7, 40},  {3315, D, 7, 41},
    {3316, D, 7, 42},  {3317, D, 7, 43},  {3318, D, 7, 44},  {3319, D, 7, 45},
    {3320, D, 7, 46},  {3321, D, 7, 47},  {3322, D, 7, 48},
    {3324, D, 7, 49},  {3325, D, 7, 50},  {3326, D, 7, 51},  {3327, D, 7, 52},
    {3329, D, 7, 53},  {3330, D, 7, 54},  {3331, D, 7, 55},  {3332, D, 7, 56},
    {3334, D, 7, 57},  {3335, D, 7, 58},  {3336, D, 7, 59},  {3337, D, 7, 60},
    {3338, D, 7, 61},
    {kVmErrCodeBindEnd, 0, 0, 0},
};

// DisposeType is used as an index without a range test, so the order here must follow the
// VMERR_DISPOSE_ values 0, 1 and 2.
const VmErrDisposeHandler VmErrDisposeTbl[3] = {VmErrDisposeReboot, VmErrDisposeLogout,
                                                VmErrDisposeDialog};

u8 g_vmerrflag = 1;
u8 FDtVmGetOblErrorMessageCallBackFlg = 0;
char g_VmErrStrCannotUseNameChar[256] = {};

namespace {

const tagVmErrCodeBind* findRow(int code) {
  for (const tagVmErrCodeBind* r = VmErrCodeBindTbl; r->ErrCode != kVmErrCodeBindEnd; ++r) {
    if (r->ErrCode == code) return r;
  }
  return nullptr;
}

// The number line already in out (used bytes), then "\n" and text when text is not null;
// hands it to the OK dialog.
void showText(char* out, int size, int used, const char* text) {
  // Only null leaves the number line alone; an empty text still adds the line break.
  if (text) {
    used = SjisAppendCut(out, size, used, "\n");
    SjisAppendCut(out, size, used, text);
  }
  if (g_pEfOkMenu) g_pEfOkMenu->SetErrorString(out);
}

void showGameError(int code, const char* text) {
  char out[kVmErrTextSize] = {};
  // The number line is formatted while the arguments are evaluated, so out already holds it when
  // showText starts, and its length arrives as used.
  showText(out, sizeof out, VmStrSnprintf(out, sizeof out, kVmErrStrPage, kNumberLineGame, code), text);
}

void showPlatformError(int code, const char* text) {
  char out[kVmErrOblTextSize] = {};
  showText(out, sizeof out, VmErrFormatPlatformLine(out, sizeof out, code), text);
}

// The phases in which nothing is rebooted or logged out.
bool leavingHeldBack() {
  const int phase = DuAppPhase();
  return phase == kDuAppInit || phase == kDuAppLobby || phase == kDuAppErr;
}

// The code itself travels in the pointer, so nothing has to stay allocated until the platform
// answers, and a negative code comes back unchanged.
void* codeAsUser(int code) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(code)); }
int userAsCode(void* user) { return static_cast<int>(reinterpret_cast<std::intptr_t>(user)); }

// The log's note of a disposition, once for a run of the same code: the callers raise an
// error every frame while it lasts, and the help desk's ring keeps the codes as they come.
void noteDisposition(int code) {
  const u32 count = FDtVmErrorRecordCount();
  FDtVmErrorRecord last;
  // The record keeps 16 bits of the code, so the code is cut the same way before comparing: -1 is
  // compared as 65535.
  if (count > 0 && FDtVmGetErrorRecord(count - 1, &last) && last.code == static_cast<u16>(code)) return;
  QeHostNote("error disposition: %d\n", code);
}

}  // namespace

void VmErrDispose(int code) { VmErrDisposeDump(code, nullptr, 0); }
void VmErrReport(int code) { VmErrReportDump(code, nullptr, 0); }

void VmErrReportDump(int code, const void* data, unsigned int size) {
  FDtVmReportVmError(code, data, size);
}

void VmErrDisposeDump(int code, const void* data, unsigned int size) {
  if (g_vmerrflag == 0) return;
  // This must come before the report. Once the code is in the ring, the newest record would match
  // it and the note would never be written.
  noteDisposition(code);
  FDtVmReportVmError(code, data, size);
  if (code < 0) {
    // A result above 0 leaves the display to the callback and raises the busy flag. Otherwise no
    // answer is awaited, so the number is shown at once and the flag is not touched.
    if (FDtVmGetOblErrorMessage(code, FDtVmGetOblErrorMessageCallBack, codeAsUser(code)) > 0) {
      FDtVmGetOblErrorMessageCallBackFlg = 1;
    } else {
      showPlatformError(code, nullptr);
    }
    return;
  }
  const tagVmErrCodeBind* row = findRow(code);
  if (!row) {
    showGameError(code, nullptr);
    return;
  }
  const char* text = VmErrMsgGetErrCode(code);
  // Codes 2004 and 2100 have page -1 and thus no text; they pass an empty string here.
  VmErrDisposeTbl[row->DisposeType](code, text ? text : "");
}

const char* VmErrMsgGetErrCode(int code) {
  if (code == 3332) {
    // "You have no right to log in as a GM. Apply to the community management."
    return "ERROR(TZVM:20000130)\n"
           "\x82\x66\x82\x6C\x82\xC6\x82\xB5\x82\xC4\x83\x8D\x83\x4F\x83\x43\x83\x93\x82\xB7\x82\xE9"
           "\x82\xBD\x82\xDF\x82\xCC\x8C\xA0\x8C\xC0\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1"
           "\x81\x42\n"
           "\x83\x52\x83\x7E\x83\x85\x83\x6A\x83\x65\x83\x42\x81\x5B\x8A\xC7\x97\x9D\x95\x94\x82\xC9"
           "\x90\x5C\x90\xBF\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42";
  }
  if (code == 3338) {
    // "Use the virtual mode for this operation."
    return "ERROR(TZVM:20000138)\n"
           "\x82\xB1\x82\xCC\x91\x80\x8D\xEC\x82\xF0\x82\xB7\x82\xE9\x82\xBD\x82\xDF\x82\xC9\x82\xCD"
           "\x81\x41\x89\xBC\x91\x7A\x83\x82\x81\x5B\x83\x68\x82\xF0\x82\xA8\x8E\x67\x82\xA2\x82\xAD"
           "\x82\xBE\x82\xB3\x82\xA2\x81\x42";
  }
  // The fetch comes before the code is looked at, so any code but 3332 and 3338 can start it, and
  // it is tried again on each call while the buffer is empty. The length 255 spares the array's
  // last zero byte.
  if (g_VmErrStrCannotUseNameChar[0] == '\0') {
    // The argument reads "character name"; text 4 inserts no name.
    kvOrbilaneGetFixedFormResourceString(kFixedFormNameRefused, g_VmErrStrCannotUseNameChar, 255,
                                         "\x83\x4C\x83\x83\x83\x89\x83\x4E\x83\x5E\x81\x5B\x96\xBC");
  }
  // These three codes also have rows (texts 39, 48 and 58), but this test comes first, so the
  // platform's text wins.
  if (code == 3313 || code == 3322 || code == 3335) return g_VmErrStrCannotUseNameChar;
  const tagVmErrCodeBind* row = findRow(code);
  if (!row || row->StrPage == -1) return nullptr;
  return VmStrGet(row->StrPage, row->StrNo);
}

void VmErrDisposeReboot(int code, const char* text) {
  // The test stands before showGameError, so in the held-back phases the code has been reported
  // but is neither shown nor acted on.
  if (leavingHeldBack()) return;
  showGameError(code, text);
  if (g_pNtSys) g_pNtSys->modeSet(kNtModeOblOut, 0);
}

void VmErrDisposeLogout(int code, const char* text) {
  if (leavingHeldBack()) return;
  if (g_nuTextInput) {
    // The working string is dropped first, so the escape events meet an entry with nothing left in
    // it.
    if (g_nuTextInput->hasWorkingString()) g_nuTextInput->clearWorkingString();
    g_nuTextInput->onMenuEvent(kTextEntryEscape, 0, 0);
    g_nuTextInput->onMenuEvent(kTextEntryEscape, 0, 0);
  }
  showGameError(code, text);
  if (g_pNtSys) g_pNtSys->modeSet(kNtModeLogout, 0);
}

void VmErrDisposeDialog(int code, const char* text) { showGameError(code, text); }

void FDtVmGetOblErrorMessageCallBack(void* user, const unsigned char* text) {
  showPlatformError(userAsCode(user), reinterpret_cast<const char*>(text));
  // Cleared last, so the dialog already has its text when the busy check turns 0.
  FDtVmGetOblErrorMessageCallBackFlg = 0;
}

char VmErrDisplayOblMsgBusyCheck() { return static_cast<char>(FDtVmGetOblErrorMessageCallBackFlg); }

int VmErrFormatPlatformLine(char* out, int size, int code) {
  if (!out || size <= 0) return 0;
  out[0] = '\0';
  // Code -5 is shown as 5. The lowest int is kept out because negating it overflows.
  if (code != INT_MIN) return VmStrSnprintf(out, size, kVmErrStrPage, kNumberLinePlatform, code < 0 ? -code : code);
  // 2147483648 is INT_MAX + 1 with the same number of digits: the line is formatted with
  // INT_MAX and its last digit raised.
  const int used = VmStrSnprintf(out, size, kVmErrStrPage, kNumberLinePlatform, INT_MAX);
  // The page's format may put words before the number, so the digits are searched for; at[9] is
  // the tenth and last of them.
  if (char* at = std::strstr(out, "2147483647")) at[9] = '8';
  return used;
}

void EnableVmErr() { g_vmerrflag = 1; }
void DisableVmErr() { g_vmerrflag = 0; }
