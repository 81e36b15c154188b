/*
 * Takes one text line from raw input to a finished command: CommandCalcRun converts it, replaces
 * its tokens, cuts it to the byte budget, splits it and calls a handler. The text moves through
 * shared buffers, and the argument pointers point into arg_tokens and arg_extend, so a second run
 * overwrites what an outer handler still reads. Two look-ups follow each other: the first word
 * gives a table row with type bits and a number, and the number gives the function. Between them
 * filteringCommand weighs the row's type bits against the kept filter bits and the character's
 * present state.
 */
#include "main/commandcalc/commandcalc.h"

#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/commandcalc/command_debug.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/msg_zur.h"
#include "main/text/nu_pre_parser.h"
#include "main/text/strings.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/windows/room/myroom.h"

int CommandEcho = 0;
u8 called_by_macro = 0;
u16 CommandFilterBits = 0;
int dbflag_textcommand = 0;
char arg_extend_pre[kArgBytes] = {};
char arg_extend[kArgBytes] = {};
char arg_tokens[kArgBytes] = {};
char* argptr[kArgSlots] = {};
char* argptrOrg[kArgSlots] = {};
int argc = 0;
char** argv = argptr;
char** argvAlt = argptrOrg;

namespace {

constexpr u16 kFilterDown = COMTYPE_DOWN;
constexpr u16 kFilterPloover = COMTYPE_PLOOVER;
constexpr u16 kFilterEvent = COMTYPE_EVENT;
constexpr int kWordBytes = 32;          // a first word looked up: at most 31 bytes
constexpr int kErrTargetPending = 163;  // page 7: only chat while a target is being picked
constexpr int kErrCharmed = 150;        // page 7: charmed during an event
constexpr int kFailureText = 118;       // page 9: the command failed
constexpr u32 kBlockingWindow = 0x20000;

// Not null at any time, since CommandCalcSetFuncTable turns null into CommandFunc_Table; handlerOf
// walks it without a check.
const CMDF_TBL* g_funcTable = CommandFunc_Table;
bool g_developer = false;

// The first word of a line (leading blanks skipped, up to a blank or the end, at most 31
// bytes) into `word`; false when the line holds only blanks.
bool firstWord(const char* line, char (&word)[kWordBytes]) {
  while (*line == ' ') ++line;
  int n = 0;
  // A longer word is cut at 31 bytes and looked up in its cut form.
  while (line[n] && line[n] != ' ' && n < kWordBytes - 1) {
    word[n] = line[n];
    ++n;
  }
  word[n] = '\0';
  return n > 0;
}

void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}
void addErrMsg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(n);
}

CommandFunc handlerOf(s16 num) {
  // A pair with a null function ends the walk just as COM_END does, so pairs behind it are not
  // found.
  for (const CMDF_TBL* p = g_funcTable; p->cmdnum != COM_END && p->cmdfunc; ++p)
    if (p->cmdnum == num) return p->cmdfunc;
  return nullptr;
}

void traceSplit() {
  wng_print("argc = %d\n", argc);
  for (int i = 0; i < kArgSlots; ++i) wng_print("argv[%2d] :%s", i, i < argc && argv[i] ? argv[i] : "NULL");
  wng_print(">>%s<<", arg_extend);
}

// What splitArg writes: the token buffer's bytes, never more than it holds.
struct TokenWriter {
  char* w;
  char* end;  // the last byte, kept for the terminator
  bool put(char c) {
    // Refusing at `end` keeps one byte free, so splitArg can still write its last zero when the
    // buffer is full.
    if (w >= end) return false;
    *w++ = c;
    return true;
  }
  // One unit of `in` within `limit` source bytes and the room left; its size, 0 when none.
  int unit(const char* in, int limit) {
    const int room = static_cast<int>(end - w);
    // The smaller limit applies; a unit that does not fit gives 0 and leaves w where it was.
    const int n = copyChar(w, in, limit < room ? limit : room);
    w += n;
    return n;
  }
};

// Empties the line buffers and the arguments before a line, and on a reset.
void clearArguments() {
  std::memset(arg_extend_pre, 0, sizeof arg_extend_pre);
  std::memset(arg_extend, 0, sizeof arg_extend);
  std::memset(arg_tokens, 0, sizeof arg_tokens);
  std::memset(argptr, 0, sizeof argptr);
  std::memset(argptrOrg, 0, sizeof argptrOrg);
  argc = 0;
  // Set again for each line because both are plain pointers that other code can move.
  argv = argptr;
  argvAlt = argptrOrg;
}

}  // namespace

// ---- one line ------------------------------------------------------------------------------

int CommandCalcRun(char* origin_str, unsigned char subtargetcheck) {
  char convertline[kArgBytes];
  convertline[0] = '\0';
  if (g_nuPreParser) {
    g_nuPreParser->processCommand(origin_str, convertline, kArgBytes);
  } else if (origin_str) {
    std::strncpy(convertline, origin_str, kArgBytes - 1);
  }
  // strncpy writes no zero when the line has 511 bytes or more, so the last byte is set here.
  convertline[kArgBytes - 1] = '\0';
  if (!CommandRdyFlag || !convertline[0]) return 0;
  called_by_macro = subtargetcheck == 2 ? 1 : 0;

  // A target being picked: only chat typed by the player runs; a macro waits its turn.
  if (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack) {
    char word[kWordBytes];
    const COMMANDTBL* row = firstWord(convertline, word) ? SearchCommandTable(Command_tbl, word) : nullptr;
    // Other origins pass, among them 3 to 5, with which a picked target brings its own line back.
    if (subtargetcheck == 1) {
      if (!row || !(row->type & COMTYPE_CHAT)) {
        addErr(kErrTargetPending);
        return 0;
      }
    } else if (subtargetcheck == 2) {
      return 0;
    }
  }

  // Stays 1 for a line that does not begin with "/", which is then logged at the end. A command
  // lowers it before its handler runs, so a handler that sets it to 1 gets its line logged too.
  CommandEcho = 1;
  // The returns above leave the buffers and arguments of the previous line as they were; from here
  // on they are gone.
  clearArguments();

  preprocessArg(convertline, arg_extend_pre, kArgBytes);
  if (!arg_extend_pre[0]) return 0;

  int budget = kLineBudget;
  int n = 0;
  // A line without a slash gets the default header, paid for from the same 150 bytes: a 3-byte
  // header leaves 147 for the text. A header of 150 bytes or more is left out. If the header
  // begins with "/", the line runs as a command below.
  if (arg_extend_pre[0] != '/' && g_nuPreParser) {
    const char* header = g_nuPreParser->getDefaultHeader();
    const int len = static_cast<int>(std::strlen(header));
    if (len < kLineBudget) {
      std::memcpy(arg_extend, header, static_cast<size_t>(len));
      n = len;
      budget -= len;
    }
  }
  // Copying whole units keeps the cut from falling inside a character: with 1 byte left, a
  // two-byte character ends the line.
  for (const char* p = arg_extend_pre; budget > 0;) {
    const int c = copyChar(arg_extend + n, p, budget);
    if (c == 0) break;
    n += c;
    p += c;
    budget -= c;
  }
  arg_extend[n] = '\0';

  // 17 split arguments and the remainder fill the 18 slots exactly.
  argc = splitArg(arg_extend, arg_tokens, argptr, argptrOrg, kArgLimit);
  if (dbflag_textcommand) traceSplit();

  int result = 0;
  if (arg_extend[0] == '/' && argc > 0) {
    CommandEcho = 0;
    const COMMANDTBL* row = SearchCommandTable(Command_tbl, argv[0]);
    if (!CommandRowAllowed(row)) row = nullptr;  // a developer word in a player's run
    if (!row) {
      wng_print("%s : command not found", argv[0]);
    } else if (row->num == COM_NONE) {
      wng_print("%s : command not implemented", argv[0]);
    } else {
      // Logged before the filter is asked, so a refused command of this type appears in the log as
      // well.
      if (row->type & COMTYPE_LOG) log_print("%s", arg_extend);
      if (!filteringCommand(row)) {
        wng_print("%s : you can not use now.", argv[0]);
      } else if (CommandFunc handler = handlerOf(row->num)) {
        // The handler gets the line as it was before token replacement, then the final line; a
        // negative result counts as failure below.
        result = handler(convertline, arg_extend, row->num);
      } else {
        wng_print("%s : command not implemented", argv[0]);
      }
    }
  }
  if (result < 0) {
    if (subtargetcheck < 3 || subtargetcheck > 5) log_print(">> %s", arg_extend);
    if (const char* text = VmStrGet(9, kFailureText)) log_print("%s", text);
  }
  if (CommandEcho == 1) log_print("%s", arg_extend);
  return result;
}

// ---- cutting the line ----------------------------------------------------------------------

int copyChar(char* out, const char* in, int limit) {
  if (!out || !in || limit <= 0 || in[0] == '\0') return 0;
  const unsigned char c = static_cast<unsigned char>(in[0]);
  // Tested before the high bit, which 0xFD also has; the other order would cut an indexed word
  // into two-byte pieces.
  if (c == 0xFD) {
    if (limit < 6) return 0;
    int n = 0;
    while (n < 6 && in[n] != '\0') {
      out[n] = in[n];
      ++n;
    }
    return n;
  }
  if (c & 0x80) {
    // A lead byte with nothing behind it counts as no unit, so callers stop there instead of
    // copying half a character.
    if (limit < 2 || in[1] == '\0') return 0;
    out[0] = in[0];
    out[1] = in[1];
    return 2;
  }
  out[0] = in[0];
  return 1;
}

// Reads the line once and writes each argument with its own zero into token_buffer, while
// pArgPtrOrg keeps the place in the line itself. For example /tell "A B" hi gives three arguments:
// /tell, A B and hi; the second entry of pArgPtrOrg still points at the opening quote.
int splitArg(char* targetstr, char* token_buffer, char** pArgPtr, char** pArgPtrOrg, int arg_count_limit) {
  if (!targetstr || !token_buffer || !pArgPtr || !pArgPtrOrg) return 0;
  int budget = kSplitBudget;
  int n = 0;
  const char* r = targetstr;
  TokenWriter out{token_buffer, token_buffer + kArgBytes - 1};
  auto record = [&](char* tokenStart, const char* lineStart) {
    pArgPtr[n] = tokenStart;
    pArgPtrOrg[n] = const_cast<char*>(lineStart);
    ++n;
  };
  bool full = false;  // the token buffer has no room left
  while (budget > 0 && !full) {
    if (n >= arg_count_limit || *r == '\0') break;
    if (*r == ' ') {
      // Blanks are copied with a zero of their own but not recorded, so they use room in the token
      // buffer without becoming arguments.
      while (*r == ' ' && budget > 0 && out.put(' ')) {
        ++r;
        --budget;
      }
      full = !out.put('\0');
      continue;
    }
    char* tokenStart = out.w;
    const char* lineStart = r;
    if (*r == '"') {
      if (!out.put('"')) break;
      ++r;
      --budget;
      while (budget > 0 && *r != '\0') {
        // Read before r moves on. Since units are copied whole, a second byte equal to the quote
        // sign does not close the text.
        const bool quote = *r == '"';
        const int c = out.unit(r, budget);
        if (c == 0) break;
        r += c;
        budget -= c;
        if (quote) break;
      }
      full = !out.put('\0');
      record(tokenStart, lineStart);
      continue;
    }
    bool stopped = false;
    // A quote ends a bare word too: ab"c d" gives ab and c d.
    while (*r != '\0' && *r != ' ' && *r != '"') {
      const int c = out.unit(r, budget);
      if (c == 0) {
        stopped = true;
        break;
      }
      r += c;
      budget -= c;
    }
    full = !out.put('\0');
    record(tokenStart, lineStart);
    // Without this break the outer loop would start again at the same unit and record empty
    // arguments up to the limit.
    if (stopped) break;
  }
  // What is left (the argument limit or the budget was reached) is one last argument.
  if (*r != '\0' && budget > 0 && !full) {
    char* tokenStart = out.w;
    const char* lineStart = r;
    while (budget > 0) {
      const int c = out.unit(r, budget);
      if (c == 0) break;
      r += c;
      budget -= c;
    }
    out.put('\0');
    record(tokenStart, lineStart);
  }
  *out.w = '\0';
  for (int i = 0; i < n; ++i) {
    char* a = pArgPtr[i];
    const size_t len = std::strlen(a);
    // Both ends must be quotes, so an unclosed "abc keeps its opening one. A lone quote is first
    // and last byte at once and needs its own case to become an empty text.
    if (len >= 1 && a[0] == '"' && a[len - 1] == '"') {
      if (len == 1) {
        a[0] = '\0';
      } else {
        a[len - 1] = '\0';
        pArgPtr[i] = a + 1;
      }
    }
  }
  return n;
}

// ---- the tables ------------------------------------------------------------------------------

const COMMANDTBL* SearchCommandTable(const COMMANDTBL* pTable, const char* pCommand) {
  if (!pTable || !pCommand) return nullptr;
  for (const COMMANDTBL* p = pTable; p->num >= 0; ++p)
    if (std::strcmp(p->command, pCommand) == 0) return p;
  return nullptr;
}

const COMMANDTBL* SearchCommandTableByLine(const COMMANDTBL*, const char* pLine) {
  if (!pLine) return nullptr;
  char word[kWordBytes];
  return firstWord(pLine, word) ? SearchCommandTable(Command_tbl, word) : nullptr;
}

const TOKEN_TBL* SearchTokenTable(const TOKEN_TBL* pTable, const char* pTok) {
  if (!pTable || !pTok) return nullptr;
  for (const TOKEN_TBL* p = pTable; p->num >= 0; ++p)
    if (std::strcmp(p->token, pTok) == 0) return p;
  return nullptr;
}

// ---- the state filter ------------------------------------------------------------------------

int filteringCommand(const COMMANDTBL* pCommand) {
  if (!pCommand) return 0;
  // A working copy: the states found below count for this call only and are not stored in
  // CommandFilterBits.
  u16 bits = CommandFilterBits;
  bool charmed = false;
  if (LoginActIndex) {
    if (const VmAtelBuff* own = AtelBuffAt(LoginActIndex)) {
      if (own->game_status == G_NOR_DEAD || own->game_status == G_BTL_DEAD) {
        bits |= kFilterDown;
        wng_print("add filter : DOWN\n");
      }
      if (own->game_status == G_NOR_PLOOVER) {
        bits |= kFilterPloover;
        wng_print("add filter : PLOOVER\n");
      }
      charmed = own->CharmFlag != 0;
    }
  }
  if (IsEvent(0)) bits |= kFilterEvent;
  // A type bit means the command is allowed in that state, so every state bit present must also be
  // in the type. With only the down bit 0x20 set, a row without 0x20 is refused and a row with it
  // passes.
  if (!(pCommand->type & kComTypeUnfiltered) && (bits & ~pCommand->type)) {
    wng_print("(command filtered)\n");
    // One message is given when several states hold: down comes before riding, riding before
    // fishing, fishing before an event. IsFishing only chooses the text and adds no bit.
    if (bits & kFilterDown) {
      addErrMsg(11);
    } else if (bits & kFilterPloover) {
      addErrMsg(9);
    } else if (IsFishing()) {
      addErrMsg(10);
    } else if (bits & kFilterEvent) {
      if (charmed)
        addErr(kErrCharmed);
      else
        addErrMsg(1);
    }
    return 0;
  }
  // These checks apply to unfiltered rows as well, since that type bit skips only the state test
  // above.
  if (pCommand->type & COMTYPE_WINDOW) {
    if (g_pDuInputCtrl && g_pDuInputCtrl->m_DefaultMode != 0) {
      addErrMsg(0);
      return 0;
    }
    if (g_pRoMyroom && g_pRoMyroom->m_mode == 1) {
      addErrMsg(12);
      return 0;
    }
    if (g_DuMenuMng.IsPropertyWindow(kBlockingWindow)) {
      addErrMsg(3);
      return 0;
    }
  }
  return 1;
}

void CommandFilteringOnDown() {
  wng_print("CommandFilteringOnDown()\n");
  CommandFilterBits |= kFilterDown;
}
void CommandFilteringOffDown() {
  wng_print("CommandFilteringOffDown()\n");
  // Clears the kept bit only; while game_status says the character is dead, filteringCommand adds
  // the bit again.
  CommandFilterBits &= static_cast<u16>(~kFilterDown);
}
void CommandFilteringOnPloover() {
  wng_print("CommandFilteringOnPloover()\n");
  CommandFilterBits |= kFilterPloover;
}
void CommandFilteringOffPloover() {
  wng_print("CommandFilteringOffPloover()\n");
  CommandFilterBits &= static_cast<u16>(~kFilterPloover);
}
u16 getCommandCalcFilter() { return CommandFilterBits; }
void setCommandCalcFilter(u16 filterbit) {
  wng_print("setCommandCalcFilter( %x )\n", filterbit);
  CommandFilterBits = filterbit;
}

void CommandCalcSetDeveloper(bool on) { g_developer = on; }
bool CommandCalcDeveloper() { return g_developer; }

int CommandRowAllowed(const COMMANDTBL* row) {
  if (!row) return 0;
  const bool developerWord = (row->type & (COMTYPE_DEBUG | COMTYPE_INTRA)) && !(row->type & (COMTYPE_GM | COMTYPE_GUIDE));
  // The conditional binds last, so the whole "or" decides between 1 and 0.
  return !developerWord || g_developer ? 1 : 0;
}

void CommandCalcSetFuncTable(const CMDF_TBL* table) { g_funcTable = table ? table : CommandFunc_Table; }

void CommandCalcReset() {
  CommandEcho = 0;
  called_by_macro = 0;
  CommandFilterBits = 0;
  dbflag_textcommand = 0;
  clearArguments();
  g_funcTable = CommandFunc_Table;
  g_developer = false;
  CommandTokensReset();
  CommandHelpersReset();
  CommandPositionReset();
  CommandSystemReset();
}
