#include "main/windows/windows.h"

RoMyroom* g_pRoMyroom = nullptr;
RoMyroom2* g_pRoMyroom2 = nullptr;

namespace {
unsigned int g_debug_modes = 0;
}
void RoSetDebugModes(unsigned int modes) { g_debug_modes = modes; }
bool RoIsDebug(int bit) { return (g_debug_modes & static_cast<unsigned int>(bit)) != 0; }

void RoInit() {}
void RoCommonInit() {}
void RoMyroom::SysMove() {}
void RoMyroom2::SysMove() {}
