/*
 * Supplies the compass draw call with an empty body, so calling it draws nothing.
 */
#include "main/menus/ob_compass.h"

void ObCompassDraw() {}
