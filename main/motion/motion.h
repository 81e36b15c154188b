// The skinned-model library: pose math, skeletons, motions and motion layers, model traits.
// Start-up calls PaInit once, after the renderer.
#pragma once

#include "main/motion/mod.h"
#include "main/motion/motion_que.h"
#include "main/motion/pose.h"
#include "main/motion/skd.h"
#include "main/motion/traits.h"

// Sets the library up: the resource loader makes skeletons, motions and model traits as the
// library's classes from then on.
void PaInit();

// The object a Skd, Mod or Cib chunk opens as, with chunk_bytes of chunk space (the loader's
// maker; null when memory runs out or for another type).
QeResource* PaMakeResource(u32 type, u32 chunk_bytes);
