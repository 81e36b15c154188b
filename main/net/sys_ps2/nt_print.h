// The network's printing layer: where an error was found (ErrNoSet), error and warning lines
// (err_print, wng_print), the chat and system lines network handlers put into the message
// store (ntSysChatPrint), the option look-up over the network command line, the last teller,
// title texts, the extended codes, the network division text and the empty thread hooks.
#pragma once

#include "console/ee/types.h"

// The network command line: the network's options as one line of words separated by blanks.
// Start-up fills it from the configuration or the account window before the network starts.
inline constexpr int kCommandLineMax = 200;
extern char sCommandLine[kCommandLineMax];

// Records the source name (at most 100 bytes) and line of the next err_print; nothing
// without the network object or with an empty name.
void ErrNoSet(const char* pFileName, u32 LineNo);
// "source(line):text" (the text alone without the network object); the length of the text.
int err_print(const char* sFormat, ...) __attribute__((format(printf, 1, 2)));
int wng_print(const char* sFormat, ...) __attribute__((format(printf, 1, 2)));
// A chat or system line for the message store, its header kind chosen from Attr, the
// offensive-word filter applied where the kind asks for it; only in the zone phases.
int ntSysChatPrint(u8 Attr, const char* sFormat, ...) __attribute__((format(printf, 2, 3)));
// Formats a progress text and drops it; its length.
int mojiPrint(const char* sFormat, ...) __attribute__((format(printf, 1, 2)));

// Finds pKeyStr anywhere in sCommandLine (a plain substring search) and copies the next word
// after it into pParam; the position after the value, or after the key when pParam is null;
// null when the key is not there. pParam must hold sCommandLine's longest word.
char* ArgGetParam(const char* pKeyStr, char* pParam);

void ntSysSetLastTeller(char* sName);
char* ntSysGetLastTeller();
char* ntSysDesignationGet(u32 DesignationNo);
u32 ntSysGetSrvExCode();
u32 ntSysGetCliExCode();
char ntSysLogInit();
char ntSysLogClear();
char ntThreadInit();
char ntThreadProc();
char ntThreadEnd();

// The network division text of the client main work (eight status characters).
void gcMainDivisionInit();
void gcMainDivisionProcSet(const char* p);
void gcMainDivisionYouProcSet(const char* p);
void gcMainDivisionStateSet(const char* p);
void gcMainDivisionSubStateSet(const char* p);
void gcMainDivisionNetStateSet(const char* p);
