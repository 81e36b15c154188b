#include "main/text/macro.h"

void NuMacroController::onKeyDown() {}
void NuMacroInit() {}
void NuMacroUninit() {}
