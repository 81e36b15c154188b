#include "main/render/lu_vect_collision.h"

#include <cstring>

s32 last_found_clip_id = -1;
LU_MapLocation* last_hit_mld_ptr = nullptr;
s32 last_hit_place = 0;
u8 last_hit_chip_name[16] = {};

float VCalibrate3(float, float y, float, float) {
  last_found_clip_id = -1;
  last_hit_mld_ptr = nullptr;
  last_hit_place = 0;
  std::memset(last_hit_chip_name, 0, sizeof last_hit_chip_name);
  return y;
}
