#include "tools/datapack/eventasm.h"

#include <gtest/gtest.h>
