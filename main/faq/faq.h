// The help desk: the entry points start-up calls (minimal until built).
#pragma once

#include "console/ee/types.h"

void FaqSystemInit();  // creates the help-desk window object
// Suspends the help desk's error recorder; 0.
int FDtVmPause();
// Restarts it and clears the buffer of GM notices; 0.
int FDtVmRestart();
// The help-desk service the network starts, steps once a frame and ends. The step delivers
// the text of a platform error asked for with FDtVmGetOblErrorMessage; the end answers a
// request still pending with no text, so that its callback always comes.
void FDtVmInit();
void FDtVmProc();
void FDtVmTerminate();
// The help desk's part of a zone record: its set-up registers the GM-parameter and GM-notice
// handlers (minimal until built: none; answers 1), its end, and the clearing of the GM-notice
// buffer at each zone connection's start.
int FDtVmGmParamInit();
void FDtVmGmParamEnd();
void FDtGmNoticeInit();
// The developers' FAQ hooks ("//faq"): the FAQ from one entry, or its next page. Minimal until
// the FAQ is built: each notes its call on the host log; 0.
int FDtVmFaqStart(int entry);
int FDtVmFaqNext(u16 page);

// ---------------------------------------------------------------------------------------
// The error ring: the last reported error codes with their time and an attachment.

inline constexpr int kFDtVmErrorRingSize = 16;
inline constexpr unsigned kFDtVmErrorDataMax = 64;

struct FDtVmErrorRecord {
  u32 time = 0;  // calendar time in seconds (kvGetCalendarTime) when it was reported
  u16 code = 0;  // the error code's low 16 bits (a platform code -5 is 0xFFFB)
  u16 size = 0;  // bytes of data kept, at most kFDtVmErrorDataMax
  u8 data[kFDtVmErrorDataMax] = {};
};

// Code 0 does nothing. Else appends {time, code, the first 64 bytes of data} to the ring,
// overwriting the oldest record once 16 are kept. Null data or size 0 attaches nothing. The
// reporting to the help-desk service itself is not built (minimal).
void FDtVmReportVmError(int code, const void* data, unsigned int size);
// Records appended since the program started; the ring holds the newest 16 of them.
u32 FDtVmErrorRecordCount();
// The record with serial number serial (0 the first ever appended): false, out untouched,
// when it has not been appended yet or has been overwritten.
bool FDtVmGetErrorRecord(u32 serial, FDtVmErrorRecord* out);

// The lobby's operation records for the help desk: a kind, the world, the character id and
// its name. Minimal until the help desk's records are built: kept in a list (the last 64).
struct FDtVmLobbyOperationRecord {
  int kind = 0;
  int world = 0;
  u32 id = 0;
  char name[16] = {};
};
inline constexpr unsigned kFDtVmLobbyOperationsKept = 64;
void FDtVmAddLobbyOperationRecord(int kind, int world, u32 id, const char* name);
// The kept records, oldest first; and their clearing (tests).
const FDtVmLobbyOperationRecord* FDtVmLobbyOperationRecords(unsigned* count);
void FDtVmClearLobbyOperationRecords();

// Asks the platform message service for the text of a platform error code. Minimal until that
// service is built: the help desk answers with a text of its own. 1: the request is started and
// callback(user, text) comes once, at the next FDtVmProc; 0: refused, because a request is
// pending, the callback is null or the service is not running (FDtVmInit not called, or
// FDtVmTerminate since).
using FDtVmOblErrorMessageCallBack = void (*)(void* user, const unsigned char* text);
int FDtVmGetOblErrorMessage(int code, FDtVmOblErrorMessageCallBack callback, void* user);
