#include "main/windows/status/ob_compass.h"

void ObCompassDraw() {}

ObCompass* l_pObCompass = nullptr;

float ObCompass::SearchNearestYell(float*, VmAtelBuff**) { return 0.0f; }

namespace {
char g_timeShown = 0;
}
void ObCompassFlipTime() { g_timeShown = g_timeShown ? 0 : 1; }
void ObCompassSetTime(char on) { g_timeShown = on ? 1 : 0; }
char ObCompassTimeShown() { return g_timeShown; }
void ObCompassTimeReset() { g_timeShown = 0; }
