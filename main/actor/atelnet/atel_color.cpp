// The colour of the name shown above a character.
#include "main/actor/atelnet/atel_buff.h"

void VmAtelBuff::NameColorSet() {}
