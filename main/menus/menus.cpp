#include "main/menus/menus.h"

void ObInit() {}
