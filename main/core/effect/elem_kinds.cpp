// The draw kinds of effect elements. docs/effects.md.
#include "main/core/effect/elem_kinds.h"
