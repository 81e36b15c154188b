// Sound elements of effect generators (model type Sep).
#include "main/core/effect/elem_sound.h"
