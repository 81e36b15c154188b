#include "main/windows/status/ob_compass.h"

void ObCompassDraw() {}
