// The player commands' entries that others call: the talk the input control asks for, the
// search service's and the game-state client's reply callbacks, the chat group's message
// board that the zone session asks for, and the state they share between calls.
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/net/game_cli/gc_cache.h"

class GP_SERV_CHIMELINK_MESSAGE;

// Talks with a non-player character (CommandHooks::talk, servtalk2NPC): 1 when the request
// was sent or a refusal was shown, 0 when nothing was done.
int Servtalk2NPCRun(CHAR_ID* targetID);
extern u32 TALKCOUNT;  // talk requests sent

// "/befriend": the name looked up and whether a friend request was opened for it.
extern char g_befriendname[16];
extern char g_befriendsend;
void RoCmdBefriend(void* user, GcCacheCallbackDesc* desc);

// "/blacklist": the name looked up, whether the edit went out, the look-up's callbacks (user:
// the name) and the edit's answer (user: the message number of success).
extern char g_blackname[16];
extern char g_blacksend;
void RoCmdBlackAdd(void* user, GcCacheCallbackDesc* desc);
void RoCmdBlackSub(void* user, GcCacheCallbackDesc* desc);
void RoCmdBlackResult(void* user, char result);
// The reply counter of the text queries (the printers' client data).
extern u32 CachReplyCount;

// The chat group's message board: each reply (user: 0 read by the command, 1 automatic, 2
// forced automatic); the automatic read; the log-in's reset of the last board shown.
void CLMOTD_CallBack(GP_SERV_CHIMELINK_MESSAGE* msg, void* user);
void GetClMotdFromSystem(char force);
void ClearClMotdFromSystem();
extern u32 LastClMotdTime;
extern u8 LastClMotdName[16];

// Forgets the state above (a new console).
void CommandPlayerReset();
