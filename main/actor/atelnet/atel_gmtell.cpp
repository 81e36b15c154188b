#include "main/actor/atelnet/atel_gmtell.h"

void GmTellInit() {}
void GmTellTask() {}
