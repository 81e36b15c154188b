#include "main/net/game_cli/gc_gm.h"

#include <cstdarg>
#include <cstdio>

#include "main/net/game_cli/game_cli.h"

namespace {
char g_gmCommand[256] = {};
bool g_hasGmCommand = false;
}  // namespace

char gcGmInit(const char*) { return 1; }
char gcGmProc() { return 1; }
char gcGmEnd() { return 1; }
char gcGmCommandSet(const char* text) {
  if (!text) return 0;
  std::snprintf(g_gmCommand, sizeof g_gmCommand, "%s", text);
  g_hasGmCommand = true;
  return 1;
}
const char* gcGmCommandLast() { return g_hasGmCommand ? g_gmCommand : nullptr; }

namespace {
char g_gmPrintLast[256] = {};
}  // namespace

void gcGmPrintSend(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_gmPrintLast, sizeof g_gmPrintLast, format, args);
  va_end(args);
}

const char* gcGmPrintLast() { return g_gmPrintLast; }
