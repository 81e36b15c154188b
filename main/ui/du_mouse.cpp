#include "main/ui/du_mouse.h"
