// The skinned-model library: pose math, skeletons, motions and motion layers, model traits.
// Start-up calls PaInit once, after the renderer.
#pragma once

#include "main/motion/mod.h"
#include "main/motion/osm.h"
#include "main/motion/motion_que.h"
#include "main/motion/pose.h"
#include "main/motion/skd.h"
#include "main/motion/traits.h"

// Sets the library up: registers its classes with the resource loader, which makes Skd and Mod
// chunks as movable skeletons and motions and Cib chunks as model traits from then on.
void PaInit();
