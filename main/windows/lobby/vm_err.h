// Error dispositions: the one place that decides what the system does about an error code.
// Every code is reported to the help desk's error ring, then shown in the OK dialog of the
// title and lobby screens, shown with a log-out, or shown with a return to the platform.
//
// Game error codes (0 and up) are bound to a disposition and a text by VmErrCodeBindTbl; a code
// without a row is shown by its number alone. Platform error codes (below 0) ask the help desk
// for the platform's text, which arrives later through FDtVmGetOblErrorMessageCallBack.
// Composed texts are the number line (page 7 text 0 with |code| for platform codes, text 1 with
// the code for game codes), then "\n" and the further text when there is one; they hold at
// most 1023 bytes (511 for platform codes), cut before a two-byte character that would not fit.
//
// Everything runs on the main loop. A raise repeated every frame acts every time: the report
// goes into the ring (16 records, the oldest overwritten), the dialog's text is replaced in its
// fixed buffer, and the log-out or platform mode is asked for again; nothing is allocated and
// nothing accumulates.
#pragma once

#include "console/ee/types.h"

// One row of VmErrCodeBindTbl.
struct tagVmErrCodeBind {
  s32 ErrCode;      // game error code; kVmErrCodeBindEnd ends the table
  s32 DisposeType;  // VMERR_DISPOSE_*: index into VmErrDisposeTbl
  s32 StrPage;      // string page of the error's text; -1 when the row has no text
  s32 StrNo;        // text number on that page; -1 when the row has no text
};
static_assert(sizeof(tagVmErrCodeBind) == 16);

enum : s32 {
  VMERR_DISPOSE_REBOOT = 0,  // show, then leave the game for the platform
  VMERR_DISPOSE_LOGOUT = 1,  // show, then log out
  VMERR_DISPOSE_DIALOG = 2,  // show only
};
inline constexpr s32 kVmErrCodeBindEnd = 9999;
inline constexpr int kVmErrCodeBindRows = 68;  // without the end row
// The string page of the error texts; its texts 0 and 1 are the number lines' formats (one
// integer each: a platform code's absolute value, a game code).
inline constexpr int kVmErrStrPage = 7;
// The bounds of composed texts, terminator included.
inline constexpr int kVmErrTextSize = 1024;
inline constexpr int kVmErrOblTextSize = 512;

extern const tagVmErrCodeBind VmErrCodeBindTbl[kVmErrCodeBindRows + 1];
using VmErrDisposeHandler = void (*)(int code, const char* text);
extern const VmErrDisposeHandler VmErrDisposeTbl[3];

extern u8 g_vmerrflag;  // 1 (initially): VmErrDispose acts; 0: every error is dropped
// 1 while the platform's text of a platform error is awaited.
extern u8 FDtVmGetOblErrorMessageCallBackFlg;
// The platform's fixed-form text 4 (the entered name cannot be registered), fetched on first
// need and kept for the run; empty until then.
extern char g_VmErrStrCannotUseNameChar[256];

// Reports the code, then disposes of it (nothing at all while g_vmerrflag is 0).
void VmErrDispose(int code);
// Reports only, also while errors are disabled.
void VmErrReport(int code);
// The same with an attachment for the error record (the help desk keeps at most 64 bytes).
void VmErrDisposeDump(int code, const void* data, unsigned int size);
void VmErrReportDump(int code, const void* data, unsigned int size);

// The further text of a game error code, or null: two fixed texts (3332, 3338), the platform's
// name-refused text (3313, 3322, 3335), else the first row's text on its string page.
const char* VmErrMsgGetErrCode(int code);

// The dispositions; text may be null (no further text). Reboot and log-out do nothing in the
// application phases APP_INIT, APP_LOBBY and APP_ERR; the dialog has no phase test.
void VmErrDisposeReboot(int code, const char* text);
void VmErrDisposeLogout(int code, const char* text);
void VmErrDisposeDialog(int code, const char* text);

// Receives the platform's text of a platform error (user carries the code) and shows it under
// the number line; clears FDtVmGetOblErrorMessageCallBackFlg.
void FDtVmGetOblErrorMessageCallBack(void* user, const unsigned char* text);
// FDtVmGetOblErrorMessageCallBackFlg: the lobby's error path idles while it is 1.
char VmErrDisplayOblMsgBusyCheck();

// The number line of a platform code (page 7 text 0 with the code's absolute value; the
// magnitude of the lowest int, which no int holds, is written whole) into out; its length.
int VmErrFormatPlatformLine(char* out, int size, int code);

void EnableVmErr();   // g_vmerrflag = 1
void DisableVmErr();  // g_vmerrflag = 0
