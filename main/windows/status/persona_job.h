// The status screens' job-level panel ("menu    joblevel"): the available jobs with their
// levels in two columns, the main and support jobs coloured. It doubles as the job chooser of
// the residence's job-change scene, which drives it through SetJobChange, m_outctrl, m_mjob and
// m_sjob. Behaviour: docs/windows.md, "The job-level panel".
#pragma once

#include "console/ee/types.h"
#include "main/text/rect.h"
#include "main/ui/menu_mng.h"

class CDuPersonaJob : public CDuMenuPrimitive {
 public:
  ~CDuPersonaJob() override;
  void OnInitialUpdatePrimitive() override;
  void OnDrawCalc(char current) override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  // On (nonzero) the panel serves the job-change scene: it stands at (16, 300), the cancel key
  // does not close it, choosing a job hands it to the scene and cancel asks the scene to end.
  // Off: the status screens' panel at (130, 48).
  virtual void SetJobChange(int on);

  // The n-th available job of jobs 1-15 (n from 1), 0 when there are fewer.
  int NthJob(int n) const;
  // The number of available jobs of 1-15.
  int Available() const;
  // The slot a button stands for: left column buttons 1-8 are slots 1, 3, ..., 15, the right
  // column buttons 9 and up slots 2, 4, ... (slots counted row by row).
  static int SlotOfButton(int button);

  char m_isJobChange = 0;
  u8 m_mjob = 0;
  u8 m_sjob = 0;
  char m_mode = 0;
  // Set by the job-change scene after opening the panel: m_mjob and m_sjob are the scene's
  // choice and the calculation leaves them; cleared at each opening.
  char m_outctrl = 0;
  int m_lastButton = 1;
  int m_jobLevel[16] = {};
  u32 m_jobActiveFlags = 0;  // bit n: job n is available
  DURECT m_rect{};
};
// The job-level panel; null while none exists.
extern CDuPersonaJob* g_pDuPersonaJob;
