/*
 * Declares the interpolation that render_frame and render_test both call.
 */
#pragma once
float lerp(float a, float b, float t);
