// The chat module: chat lines the player decided turned into zone requests, and the zone's chat
// lines turned into lines of the message store (source "gcchat"). It keeps no state in GC_ZONE.
#pragma once

#include "console/ee/types.h"

char gcChatInit();
char gcChatProc();
char gcChatEnd();

// Sends a chat line by name (kind 3: a tell). Minimal until chat is built: the latest is kept
// and gcChatNameSendLast reads it back (name and text; null before any); 1.
char gcChatNameSend(const char* name, int kind, const char* text);
const char* gcChatNameSendLast(const char** text, int* kind);

// Makes a received text safe to show: every byte 0x01-0x1F and 0x7F becomes a space, so a
// sender cannot colour, split or fake lines with the message store's control pairs (none of
// these bytes is a Shift-JIS trail byte). Stops at the terminating zero.
void gcChatScrub(char* text);
