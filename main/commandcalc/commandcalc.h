// The text-command interpreter: a line from the chat line, a macro, a window or a callback is put
// through the chat pre-parser and the pronoun tokens, cut to 150 bytes, split into arguments,
// looked up in the command table, checked against the character's state and run by its
// handler (docs/commands.md). One interpreter; its state describes the line being run until the
// next one, and it is not re-entrant: a handler reads its arguments before it issues a line.
#pragma once

#include "console/ee/types.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/command_table.h"
#include "main/commandcalc/command_tokens.h"

inline constexpr int kArgBytes = 512;    // the interpreter's line and token buffers
inline constexpr int kArgSlots = 18;     // arguments a line yields at most
inline constexpr int kArgLimit = 17;     // split on blanks; the rest is one last argument
inline constexpr int kLineBudget = 150;  // bytes of the final command line
inline constexpr int kSplitBudget = 511; // source bytes a split reads

// 1 for every line, 0 once the final line begins with "/"; a line still at 1 at the end is
// posted to the message store as it stands.
extern int CommandEcho;
// 1 while the current line came from a macro (origin 2).
extern u8 called_by_macro;
// The kept filter bits: 0x20 the character is down, 0x40 it rides.
extern u16 CommandFilterBits;
// Non-zero: every split line is traced to the debug warning output.
extern int dbflag_textcommand;
extern char arg_extend_pre[kArgBytes];  // the line after token substitution
extern char arg_extend[kArgBytes];      // the final command line
extern char arg_tokens[kArgBytes];      // the argument texts, each zero-terminated
extern char* argptr[kArgSlots];         // the arguments, enclosing quotes removed
extern char* argptrOrg[kArgSlots];      // where each begins in arg_extend, quotes included
extern int argc;
extern char** argv;     // argptr
extern char** argvAlt;  // argptrOrg

// The interpreter CommandCalc hands its line to (CommandHooks::calc): the handler's result, or
// 0 when nothing ran.
int CommandCalcRun(char* origin_str, unsigned char subtargetcheck);

// Splits a line into at most arg_count_limit arguments separated by blanks (a quoted text is one
// argument, its quotes removed in pArgPtr and kept in pArgPtrOrg), the remainder as one more;
// at most 511 bytes of the line are read and 512 bytes of token_buffer written; pArgPtr and
// pArgPtrOrg hold arg_count_limit + 1 entries. The count.
int splitArg(char* targetstr, char* token_buffer, char** pArgPtr, char** pArgPtrOrg, int arg_count_limit);
// Copies one text unit (a byte, a two-byte character, a 6-byte indexed word) when it fits
// `limit` bytes; the bytes copied, 0 when none.
int copyChar(char* out, const char* in, int limit);
// The first row before the end row whose word equals pCommand exactly; null for a null table
// or word.
const COMMANDTBL* SearchCommandTable(const COMMANDTBL* pTable, const char* pCommand);
// The row of a line's first word (leading blanks skipped, at most 31 bytes), in Command_tbl;
// null for an empty line.
const COMMANDTBL* SearchCommandTableByLine(const COMMANDTBL* pTable, const char* pLine);
const TOKEN_TBL* SearchTokenTable(const TOKEN_TBL* pTable, const char* pTok);
// 1 when the command may run in the present state; else 0, after telling the player why.
int filteringCommand(const COMMANDTBL* pCommand);
void CommandFilteringOnDown();
void CommandFilteringOffDown();
void CommandFilteringOnPloover();
void CommandFilteringOffPloover();
u16 getCommandCalcFilter();
void setCommandCalcFilter(u16 filterbit);

// The handler pairs the interpreter walks: CommandFunc_Table unless a test or a fuzz target
// puts a table of its own (null: CommandFunc_Table again).
void CommandCalcSetFuncTable(const CMDF_TBL* table);
// The developer words (rows of a debug or staff-intra type that are neither GM nor guide words)
// run only while this is on (the setting developer-commands); off, the interpreter treats them
// as unknown words. Off at start.
void CommandCalcSetDeveloper(bool on);
bool CommandCalcDeveloper();
// 1 when the row may run in this run: not a developer word, or the developer words are on.
int CommandRowAllowed(const COMMANDTBL* row);
// Forgets the interpreter's state, the pending target choice and the last target (a new
// console).
void CommandCalcReset();
