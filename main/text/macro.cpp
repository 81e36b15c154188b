#include "main/text/macro.h"

NuMacroContainer* g_pNuMacro = nullptr;

void NuMacroController::onKeyDown() {}
void NuMacroInit() {}
void NuMacroUninit() {}
void NuMacroContainer::stopMacro() { ++m_stops; }
