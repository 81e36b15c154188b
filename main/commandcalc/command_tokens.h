// Pronoun tokens and target look-up: "<t>", "<me>", "<p1>", "<hp>" and the rest stand for
// characters and values of the moment in a command line; "<st>", "<stpc>" and "<stnpc>" park the
// line while the player picks a character, which then comes back with its unique number (or
// quoted name). The handlers turn a token, a name or a number into a character with
// SeekIdByString (docs/commands.md, "Tokens").
#pragma once

#include "console/ee/types.h"
#include "main/commandcalc/command_table.h"
#include "main/core/char_id.h"

class VmActor;
class VmAtelBuff;

// The 41 pronoun tokens and the end row: `type` the replacement, `num` its index where it needs
// one.
inline constexpr int kPronounTokens = 41;
extern const TOKEN_TBL subtbl_pronoun[kPronounTokens + 1];

// The formatted value of the last formatted token (at most 15 characters).
extern char StrBuf[16];
// The pending target choice: the processed head of the line, the origin it comes back with
// (3 "<st>", 4 "<stpc>", 5 "<stnpc>"), whether it puts the quoted name in, whether a macro
// started it.
extern char callbackcmdline[512];
extern u8 callbackmode;
extern u8 callbackname;
extern u8 st_from_macro;
// The last target a token or a look-up named; index 0 means none.
extern CHAR_ID g_lasttargetid;
extern char g_lasttargetname[25];
// The one-byte text of "<lf>".
extern const char LineFeedStr[2];

// Copies orgstr into outbuf (bufsize bytes with the zero) with its tokens replaced, the target
// tokens of target-taking commands kept; its length. 0 with an empty output when nothing is to
// run now: an empty line, a target choice started (or refused).
int preprocessArg(char* orgstr, char* outbuf, int bufsize);
// The replacement of one zero-terminated token, or null (no source, not a token, or a token
// kept for a target-taking command: `target` is 1 when the line's command takes no target).
// Names that come from the server are given without bytes 0x01-0x1F, 0x7F and 0xFD.
const char* getNounFromPronoun(const char* pPronoun, char target);
// The input control's callbacks of a pending choice: the picked character re-issues the line;
// a cancel stops the macro that started it.
void CommandCalcCallBack(VmActor* pActor, CHAR_ID* pId);
void CommandCalcCancelCallBack(u16 code, void* user);

// The character a token, a name or a number stands for (null for none); with `search` a null
// text means the main target. The id lives in a character buffer, the input control or the
// zone connection.
CHAR_ID* SeekIdByString(const char* str, char search);
// The id of the first buffer of indices [index_start, index_limit) holding exactly `name`.
CHAR_ID* LookForName2GetId(const char* name, int nameSize, int index_start, int index_limit);
// The first buffer of indices [idxStart, idxLimit) with unique number uid (not 0).
VmAtelBuff* scanActorByUid(int idxStart, int idxLimit, u32 uid);
// The first living character with an actor that fights a member of the own party.
VmAtelBuff* SeekBattleActor();
// The actor of SeekIdByString(name, 1)'s character, or null.
VmActor* GetActorByString(const char* name);
void SetLastTarget(const CHAR_ID* id_ptr);
CHAR_ID* GetLastTarget();
void ClearLastTarget();

// Forgets the pending choice and the last target (a new console).
void CommandTokensReset();
