/*
 * Sums render_frame, a lerp midpoint of 0.5 and core_start's result.
 */
#include "main/render/math.h"
#include "main/render/render.h"
#include "tests/main/core/fixture.h"

float render_test() { return render_frame() + lerp(0, 1, 0.5f) + float(core_start()); }
