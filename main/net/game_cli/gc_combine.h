// The synthesis module: one synthesis request at a time and the answers (source "gccombine").
// Minimal until built: the block is empty and the set-up, step and end do nothing.
#pragma once

#include "console/ee/types.h"

struct GC_COMBINE_SYS {};

char gcInitCombine();
char gcProcCombine();
char gcEndCombine();
