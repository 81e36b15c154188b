/*
 * Gives half of core_start's result, since 1 / kChainDepth is 0.5.
 */
#include "main/core/core.h"
#include "main/render/chain.h"
#include "main/render/math.h"
#include "main/render/render.h"

float render_frame() { return lerp(0.0f, float(core_start()), 1.0f / kChainDepth); }
