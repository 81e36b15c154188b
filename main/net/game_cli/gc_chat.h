// The chat module: chat lines the player decided turned into zone requests, and the zone's chat
// lines turned into lines of the message store (source "gcchat"). It keeps no state in GC_ZONE:
// the party and chat-group conditions come from the group module, the ignore list from the
// black-list module, the last teller from text entry's tell-partner list. Records and kinds:
// docs/network.md ("Chat").
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;

// Chat kinds the client sends (the received kinds are the table in the docs).
inline constexpr u8 kGcChatSay = 0;
inline constexpr u8 kGcChatShout = 1;
inline constexpr u8 kGcChatTell = 3;
inline constexpr u8 kGcChatParty = 4;
inline constexpr u8 kGcChatGroup = 5;
inline constexpr u8 kGcChatEmote = 8;
inline constexpr u8 kGcChatGmTell = 12;
inline constexpr int kGcChatTextMax = 150;  // text bytes a request carries or a received line keeps
inline constexpr int kGcChatNameMax = 15;   // name bytes of a tell or a received line

// System messages of the refused lines: a party line without a party of two, a chat-group line
// without the chat-group item.
inline constexpr u16 kGcChatNoPartyMes = 36;
inline constexpr u16 kGcChatNoGroupMes = 37;

// Registers RecvStdChat for the server's chat line in table 2; 1, or 0 when it failed.
char gcChatInit();
char gcChatProc();
char gcChatEnd();

// Queues a chat line of `Kind` (say, shout, party, chat group, emote); the text is cut to 150
// bytes; the middle argument is not read. 1 when queued, or refused with a system message (a
// party line alone, a chat-group line without its item); 0 on an error (no text, no slot:
// also within the command's one-second interval).
char gcChatStdSend(u8 Kind, void* pReserved, const char* pMes);
// Queues a tell to the named character; the middle argument is not read. With the client mode
// at 2 or more a lower-case first letter of the name is turned upper case in the caller's
// buffer. A name of 16 bytes or more is refused. 1 when queued, 0 on an error.
char gcChatNameSend(char* sSendName, void* pReserved, const char* pMes);

// The handler of the server's chat line (command 23): 1 when handled, 0 when refused (a record
// shorter than its head, a listed sender, a kind that is not shown).
char RecvStdChat(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);

// Records the sender of the last tell in text entry's tell-partner list and returns the most
// recent one there (null while the list does not exist); GetLastTeller only reads it.
char* SetLastTeller(char* sName);
char* GetLastTeller();

// Makes a received text safe to show: every byte 0x01-0x1F and 0x7F becomes a space, so a
// sender cannot colour, split or fake lines with the message store's control pairs (none of
// these bytes is a Shift-JIS trail byte). The four identifier bytes of an indexed dictionary
// word (0xFD, identifier, 0xFD, whole before the end) are left as they are: they are no
// control pairs, and the reader's dictionary shows the word. Stops at the terminating zero.
void gcChatScrub(char* text);
