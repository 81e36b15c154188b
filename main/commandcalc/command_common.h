// What the player commands' handlers share: the message store's lines, the failure
// diagnostic, the zone's system messages, the words of the split line, the own and the main
// target's ids and the action request on a character.
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/net/game_cli/gc_cache.h"

class VmAtelBuff;

namespace cmdcommon {

// Kinds of the message store's header that the commands write.
inline constexpr u8 kKindLog = 157;
inline constexpr u8 kKindOutput = 191;
inline constexpr u8 kKindPlayTime = 139;
inline constexpr u8 kKindClock = 140;
inline constexpr u8 kKindBoard = 205;

// One line into the message store with header kind `kind` (from and to 0); nothing without a
// store or a text.
void post(const char* text, u8 kind, char indent = 0);
void postf(u8 kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Error text n of page 7, error message n, message n of page 9 (nothing without a store).
void err(int n);
void errMsg(int n);
void msg(int n);
// The failure diagnostic: ErrNoSet("commandcalc", line) and err_print("ERR_GOTO\n").
void failed(int line);
// A zeroed system message with MesNo n; `unique` as its caster and target when given.
void systemMessage(u16 n, u32 unique = 0);

// Word n of the split line, null when the line has fewer words.
char* word(int n);

// The own character's id (gcZoneCharID), null without a zone connection.
CHAR_ID* ownId();
// The input control's main target's id, null without a control or a target.
CHAR_ID* mainTargetId();
// SeekIdByString(word n, 1), else the main target.
CHAR_ID* targetOrMain(int n);
// The character buffer of an id's actor index (AtelBuffAt), null for none.
VmAtelBuff* buffOf(const CHAR_ID* id);

// The action request (command 26) of kind `kind` with `param` on the character `id`: true
// when it was queued; false (nothing sent) for a null id or a full send queue.
bool action(const CHAR_ID* id, u16 kind, u32 param = 0);
// The 8-byte requests {head, Mode} (rest, sit, log-out): a slot with keys 0, 0 and `mode`;
// true when queued.
bool modeRequest(unsigned command, u32 mode);

// A search-service look-up of a player by name in every zone, answered as records through cb
// with `user` as its client data.
void nameQuery(const char* name, GcCacheCallback cb, void* user);

}  // namespace cmdcommon
