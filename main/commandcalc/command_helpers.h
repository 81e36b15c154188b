// Small services of the command module the handlers, the token look-ups and the windows share:
// number parsing, the rest of a line after an argument, the player-name check, a formatted line
// for the message store, the search-cache reply printers, and the module's per-frame step.
// (The action request makeActionPacket is the zone session's, main/actor/atelnet/atel_send.h.)
#pragma once

#include "main/net/game_cli/gc_cache.h"

// A number: decimal, hexadecimal after "0x" (lower-case x) or "$", binary after "%", ending at
// the end, a line feed, a carriage return, a tab or a blank; -1 for anything else (no sign).
int atonN(const char* p);
// The rest of the line after argument `number` (its place in the line and its length there,
// quotes counted), one blank skipped; null when nothing follows it.
char* searchAFTarg(int number, char* targetstr, char** pArgPtr, char** pArgPtrOrg);
// Makes the name's first letter upper case and the others lower case, in place, up to the first
// byte that is not an ASCII letter; 1 for a name of 3 to 15 letters, else 0.
int getLegalPCname(char* pName);
// Formats into 1,024 bytes (cut there) and posts the line to the message store, kind 157; the
// formatted length.
int log_print(const char* sFormat, ...) __attribute__((format(printf, 1, 2)));

// The search replies' printers (clientData: the caller's reply counter, or null): texts as
// search lines (kind 191), and a no-result line when the replies end with the counter at 0.
void CacheReplyCallback(void* clientData, GcCacheCallbackDesc* desc);
// The price history: the count and each sale (kind 191), the no-result line kind 123.
void CacheReplyItemHistCallback(void* clientData, GcCacheCallbackDesc* desc);
// The version reply's text to the debug warning output.
void CacheVersionCheckCallback(void* clientData, GcCacheCallbackDesc* desc);

// The module's per-frame step (CommandHooks::main_loop): the platform error-message step, the
// group check, the ping-print key and the own position to the zone connection.
void CommandMainLoopRun();
// The developer commands' platform error-message step: one step of the walk "//oblerrmsg"
// starts through the platform's error texts.
void OblErrMsgLoop();
// The walk's callback for one error text (user: the code in hand).
void cmdf_COM_DBG_OBLERRMSG_CallBack(void* user, const unsigned char* text);
// The walk's step (0 idle, 1 ask for the next text, 2 waiting for it, 3 waiting for the OK
// dialog to close) and the code in hand.
int OblErrMsgWalkStep();
int OblErrMsgWalkCode();
// Forgets the ping-print key's state (a new console).
void CommandHelpersReset();
