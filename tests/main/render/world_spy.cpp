/*
 * Draws nothing; each call updates one shared record, whose counts accumulate until a test clears
 * them.
 */
#include "tests/main/render/world_spy.h"

#include "main/render/world.h"

namespace rendertest {
WorldSpy world_spy;
}  // namespace rendertest

using rendertest::world_spy;

void LU_BgDraw() { ++world_spy.bg_draw; }
// A later send overwrites the mode, so only the count reveals repeats.
void LU_BgDmaSend(int mode) {
  ++world_spy.bg_send;
  world_spy.last_send_mode = mode;
}
void LU_FillNoise() { ++world_spy.fill_noise; }
void LU_CollisionModelDraw(const float*) { ++world_spy.collision_draw; }
void LU_Focus::EnableFocus(float near_, float far_, int near_num, int far_num) {
  world_spy.focus.push_back({near_, far_, near_num, far_num});
}
