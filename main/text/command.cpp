#include "main/text/command.h"

#include <cstring>

namespace {

constexpr std::size_t kLineMax = 256;
char g_last[kLineMax] = {};
u32 g_count = 0;

}  // namespace

void CommandCalc(char* line, u8) {
  if (!line) return;
  std::strncpy(g_last, line, kLineMax - 1);
  g_last[kLineMax - 1] = '\0';
  ++g_count;
}

void CommandMainLoop() {}

const char* CommandCalcLastLine() { return g_last; }
u32 CommandCalcCount() { return g_count; }

void CommandCalcReset() {
  g_last[0] = '\0';
  g_count = 0;
}
