#include "main/render/world.h"

