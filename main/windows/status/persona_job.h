// The status menus' job-level window as other screens drive it (minimal until the status
// menus are built): the main and support jobs it shows and its job-change mode.
#pragma once

#include "console/ee/types.h"
#include "main/ui/menu_mng.h"

class CDuPersonaJob : public CDuMenuPrimitive {
 public:
  // On (nonzero) the window serves the job-change scene: choosing a job hands it to the
  // scene's marker and opens the main-or-support choice, leaving asks the scene to end.
  virtual void SetJobChange(int on) { m_jobChange = on; }
  int m_jobChange = 0;
  char m_outctrl = 0;  // set: the jobs shown are m_mjob and m_sjob, not the character's
  u8 m_mjob = 0;
  u8 m_sjob = 0;
};
// The job-level window; null while none exists.
extern CDuPersonaJob* g_pDuPersonaJob;
