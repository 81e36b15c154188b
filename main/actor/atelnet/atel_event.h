// The zone session's part in events: the event packets of the server, and the helpers the
// event start and end call. The event packets are minimal until they are built: the records
// are not taken (0).
#pragma once

#include "console/ee/ee.h"

struct GC_ZONE;
class GP_GAME_PACKET_HEAD;
class GP_GAME;

// Event state the server's event packets drive: the server's wish to cancel the event, the
// parameter it names, and the second hold of key input.
extern char ServerReqEventCancel;
extern u16 CliEventPara2;
extern u8 CliEventUcFlag2;

// Clears the input control's target at the end of an event; minimal until targeting is built:
// there is no target to clear.
void EventTargetCancel();
// Clears the event parameter words of the zone work area (words 2 to 9).
void ClrZoneWork();

// Handler table 1 (registered by the zone set-up).
char RecvEventCalc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEventCalcNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEventCalcStr(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvUcOff(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvPendingNum(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvEventMes(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvFriendPass(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvRecipe(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
