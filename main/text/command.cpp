/*
 * Forwards calls from lower components to functions held in one file-wide table of function
 * pointers, so callers never name the interpreter directly. CommandSetHooks swaps in the table,
 * and until then each slot answers with its do-nothing default. The registered check compares the
 * table with a fresh one.
 */
#include "main/text/command.h"

#include "main/core/char_id.h"
#include "main/core/hooks.h"

namespace {

CommandHooks g_hooks;

// A slot counts as filled once it differs from a default-constructed table; the defaults are
// inline functions with one address program-wide, so the comparison holds across source files.
const char* hooksGap() {
  const CommandHooks start;
  return QeFirstEmptySlot({{"calc", g_hooks.calc != start.calc},
                           {"main_loop", g_hooks.main_loop != start.main_loop},
                           {"servmes", g_hooks.servmes != start.servmes},
                           {"filter_down", g_hooks.filter_down != start.filter_down},
                           {"obl_browser", g_hooks.obl_browser != start.obl_browser},
                           {"talk", g_hooks.talk != start.talk},
                           {"board_read", g_hooks.board_read != start.board_read},
                           {"board_clear", g_hooks.board_clear != start.board_clear}});
}
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("CommandHooks", hooksGap);

}  // namespace

int CommandCalc(char* line, unsigned char origin) { return g_hooks.calc(line, origin); }

void CommandMainLoop() { g_hooks.main_loop(); }

void CommandFilterDown(bool on) { g_hooks.filter_down(on); }

// Replaces every slot at once; to change one, copy CommandGetHooks() and edit that.
void CommandSetHooks(const CommandHooks& hooks) { g_hooks = hooks; }
const CommandHooks& CommandGetHooks() { return g_hooks; }

int servtalk2NPC(CHAR_ID* id) { return g_hooks.talk(id); }

void CommandBoardRead(char force) { g_hooks.board_read(force); }
void CommandBoardClear() { g_hooks.board_clear(); }
