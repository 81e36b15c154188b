// The vote and dice module: proposals, votes and dice requests, and the zone's announcements of
// a started vote and of its progress in the log, unless the proposer is on the ignore list
// (source "gcswitch"). Its one state is the name of the last proposer, the one a vote without a
// name goes to. Records: docs/zone-protocol.md ("Votes and dice").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

inline constexpr int kGcSwitchQuestionMax = 150;  // bytes of a proposal's question
inline constexpr int kGcSwitchNameMax = 15;       // bytes of a proposer's name

char gcSwitchInit();
char gcSwitchProc();
char gcSwitchEnd();

// Puts the question (its first 150 bytes; empty for null) to the audience of kind 1 to 4.
// 1 when queued, 0 (reported) without a zone connection or a slot.
char gcSwitchProposal(u8 kind, const char* text);
// Votes answer index for the proposer name (null or empty: the last proposer announced). 0
// (reported, nothing queued) when the name is listed or the ignore list is not ready, without a
// zone connection or a slot; 1 when queued.
char gcSwitchVote(const char* name, u8 index);
// Asks the server for a dice throw with the caller's value. 1 when queued, else 0 (reported).
char gcDiceSet(u32 value);
// Copies a character name of at most max bytes and terminates it (dst holds max + 1): at
// client mode 2 and above the ASCII letters become first upper case, then lower case; a
// two-byte character is copied whole or ends the copy.
void gcSwitchNameCopy(char* dst, const char* src, u16 max);

// Table-2 handlers: a vote started (120), a vote's progress or result (121). 1 when shown, 0
// when nothing was (a listed proposer, the ignore list not ready, an unknown kind).
char RecvStart(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvProc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
