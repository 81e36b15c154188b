// A link seam for the renderer's tests: world_spy.cpp defines the world renderer's per-frame
// draws and passes (main/render/world_draw.cpp), so a test program that compiles it records
// their calls here and the product's definitions are never linked into it.
#pragma once

#include <vector>

namespace rendertest {

struct WorldSpy {
  int bg_draw = 0, bg_send = 0, fill_noise = 0, collision_draw = 0;
  int last_send_mode = -1;
  struct Focus {
    float near_, far_;
    int near_num, far_num;
  };
  std::vector<Focus> focus;  // every restart of the focus pass, oldest first
};
extern WorldSpy world_spy;

}  // namespace rendertest
