#include "main/text/command.h"

#include <cstring>

#include "main/core/char_id.h"
#include "main/core/hooks.h"

namespace {

constexpr std::size_t kLineMax = 256;
char g_last[kLineMax] = {};
u32 g_count = 0;
CHAR_ID g_talkLast{};
u32 g_talkCount = 0;
CommandHooks g_hooks;
constexpr u16 kFilterDown = 0x20;
u16 CommandFilterBits = 0;

const char* hooksGap() { return QeFirstEmptySlot({{"servmes", g_hooks.servmes != nullptr}}); }
[[maybe_unused]] const bool g_hooksListed = QeRegisterHookTable("CommandHooks", hooksGap);

// Whether the line's first word is `command`.
bool isCommand(const char* line, const char* command) {
  const std::size_t n = std::strlen(command);
  return std::strncmp(line, command, n) == 0 && (line[n] == '\0' || line[n] == ' ' || line[n] == '\t');
}

}  // namespace

void CommandCalc(char* line, u8) {
  if (!line) return;
  std::strncpy(g_last, line, kLineMax - 1);
  g_last[kLineMax - 1] = '\0';
  ++g_count;
  if (isCommand(line, "/servmes")) g_hooks.servmes();
}

void CommandSetHooks(const CommandHooks& hooks) { g_hooks = hooks; }

void CommandMainLoop() {}

int servtalk2NPC(CHAR_ID* id) {
  if (id) g_talkLast = *id;
  ++g_talkCount;
  return 0;
}
const CHAR_ID* Servtalk2NPCLast() { return &g_talkLast; }
u32 Servtalk2NPCCount() { return g_talkCount; }

u16 getCommandCalcFilter() { return CommandFilterBits; }
void setCommandCalcFilter(u16 filterbit) { CommandFilterBits = filterbit; }
void CommandFilteringOnDown() { CommandFilterBits = static_cast<u16>(CommandFilterBits | kFilterDown); }
void CommandFilteringOffDown() { CommandFilterBits = static_cast<u16>(CommandFilterBits & ~kFilterDown); }

const char* CommandCalcLastLine() { return g_last; }
u32 CommandCalcCount() { return g_count; }

void CommandCalcReset() {
  g_last[0] = '\0';
  g_count = 0;
  g_talkLast = CHAR_ID{};
  g_talkCount = 0;
  CommandFilterBits = 0;
}
