#include "main/windows/status/ob_compass.h"

void ObCompassDraw() {}

ObCompass* l_pObCompass = nullptr;

float ObCompass::SearchNearestYell(float*, VmAtelBuff**) { return 0.0f; }
