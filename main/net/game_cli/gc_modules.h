// The per-zone game-state modules as the zone connection sets them up, steps them and ends
// them (minimal until built: each init answers 1 and registers nothing, each step and end
// does nothing), and the two services of theirs the connection calls.
#pragma once

#include "console/ee/types.h"

struct GC_ZONE;

char gcItemInit();
char gcEquipInit();
char gcGroupInit();
char gcShopInit();
char gcInitBlack();
char gcInitGuild();
char gcInitMyroom();
char gcInitMap();
char gcInitCombine();
char gcPreferenceInit();
char gcChatInit();
char gcGmInit(const char* text);
char gcConfInit();
char gcFeatInit();
char gcMagicInit();
char gcTrackingInit();
char gcBazaarInit();
char gcSwitchInit();

char gcGmProc();
char gcGroupProc();
char gcShopProc();
char gcProcGuild();
char gcProcCombine();
char gcChatProc();
char gcConfProc();
char gcFeatProc();
char gcMagicProc();
char gcTrackingProc();
char gcBazaarProc();
char gcSwitchProc();

char gcSwitchEnd();
char gcBazaarEnd();
char gcTrackingEnd();
char gcMagicEnd();
char gcFeatEnd();
char gcGmEnd();
char gcGroupEnd();
char gcShopEnd();
char gcEndBlack(int mode);
char gcEndGuild();
char gcEndMap();
char gcEndMyroom();
char gcEndCombine();
char gcChatEnd();
char gcConfEnd();

// 1 when the character with the unique number is on the ignore list (minimal until built: no
// one is).
char gcCheckBlackID(u32 UniqueNo);
// The same by name: 1 listed, 0 not listed, 2 while the list has not arrived (minimal until the
// black list is built: the names gcBlackNamesSet gives are listed, no one else; never 2).
char gcCheckBlack(const char* name);
void gcBlackNamesSet(const char* const* names, int count);
// Sends a chat line by name (kind 3: a tell). Minimal until chat is built: the latest is kept
// and gcChatNameSendLast reads it back (name and text; null before any); 1.
char gcChatNameSend(const char* name, int kind, const char* text);
const char* gcChatNameSendLast(const char** text, int* kind);
// Queues a GM command line (minimal until built: the latest line is kept, gcGmCommandLast
// reads it back; null without one).
char gcGmCommandSet(const char* text);
const char* gcGmCommandLast();
