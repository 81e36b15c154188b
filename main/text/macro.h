// The user's macros: the per-frame macro key check and the macro container (minimal until
// built).
#pragma once

class NuMacroController {
 public:
  static void onKeyDown();
};
void NuMacroInit();
void NuMacroUninit();
