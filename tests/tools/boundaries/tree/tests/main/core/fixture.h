#pragma once
#include "main/core/core.h"  // expect: unlinked-include
