// The user's macros: the per-frame macro key check and the macro container (minimal until
// built).
#pragma once

class NuMacroController {
 public:
  static void onKeyDown();
};
void NuMacroInit();
void NuMacroUninit();

// The macros of the current set and the macro running. Minimal until the macros are built: no
// macro runs, and a stop is only counted.
class NuMacroContainer {
 public:
  // Stops the running macro (a target choice it started was refused or cancelled).
  void stopMacro();
  int m_stops = 0;
};
// The macro container; null until the macros are built (a test may put one here).
extern NuMacroContainer* g_pNuMacro;
