/*
 * Interpolates linearly without clamping t, so t = 2 overshoots b.
 */
#include "main/render/math.h"

float lerp(float a, float b, float t) { return a + (b - a) * t; }
