// Screen points, sizes and rectangles in pixels: what the text metrics measure and draw into,
// and what the window framework lays its windows out with.
#pragma once

#include "console/ee/types.h"

struct tagPOINT {
  s32 x = 0;
  s32 y = 0;
};

struct tagSize {
  s16 cx = 0;
  s16 cy = 0;
};

// A screen rectangle.
struct DURECT {
  s32 left = 0;
  s32 top = 0;
  s32 right = 0;
  s32 bottom = 0;
};
