// The avatar overlay's host: the per-frame entry points of the frame loop (minimal until
// built).
#pragma once

class MhRozeva {
 public:
  void Update();
  void Draw(int pass);
};
extern MhRozeva* g_pMhRozeva;  // null while no overlay host exists
// The avatar overlay's load state (0: nothing loaded; the renderer tests for 3).
int MhOverlayState();
