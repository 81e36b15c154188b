// The GM command module (source "gcgm"): the text traffic between the player's client and the
// game masters' tools on the zone server. The GM, guide and volunteer command lines the player
// types go out as GM requests (client command 30); a GM's message (server command 18) goes to
// the log; a GM command (19) the server asks the client to run is looked up in the client
// command table and answered with printed lines (client command 31, gcGmPrintSend in
// game_cli.h) to the GM who sent it (GC_ZONE::GMUniqueNo). The state is the global GcGmSys,
// not a part of the zone connection. Records: docs/zone-protocol.md ("GM commands").
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

struct GC_GM_SYS {
  u32 Flg;  // switches; the client never sets them
  // The last GM command that matched the command table, from its command word on.
  char ComStr[100];
};
// Flg: the trade and hand-over windows print their debug lines.
inline constexpr u32 kGcGmFlgTradePrint = 0x10;

extern GC_GM_SYS GcGmSys;
// &GcGmSys once gcGmInit has run, null before.
extern GC_GM_SYS* pGcGmSys;

// A row of the client command table: the command word, its help line, its handler (given the
// text after the word; null lets the search go on to the next row).
struct GC_GM_FLG_SET_TBL {
  char sCommand[20];
  char sHelp[80];
  char (*Func)(const char* arg);
};

// Sets pGcGmSys, clears the block and registers the three handlers in table 2; 1, or 0 when a
// registration failed (reported).
char gcGmInit();
char gcGmProc();
char gcGmEnd();

// The GM slash command's line (and the zone log-in's for some GM levels): its first 150
// characters as a GM request, once a second at most (keys 0, 0). 1 when queued, else 0.
char gcGmCommandSet(const char* text);
// The same without the interval and without taking over an earlier request (keys 2, 3): the
// volunteer slash command.
char gcGmCommandSend(const char* text);
// The guide slash command: gcGmCommandSend.
char gcGuideCommandSet(const char* text);

// The client command table's handlers. ReqChar answers "serv input[ARG]" and asks the server
// about the unique number written in decimal in its text (cut to 16 bits) with a CHARREQ2 at
// actor index 512; PosList does nothing; EventInfo has the event system print its report line.
char ReqChar(const char* arg);
char PosList(const char* arg);
char EventInfo(const char* arg);

// Table-2 handlers: a GM's message to the log (chat kind 10); a GM command run by the first
// row of the table whose word the text holds anywhere, else answered with the table's help;
// the NARAKU record, ignored.
char RecvGm(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGmCommand(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvNaraku(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
