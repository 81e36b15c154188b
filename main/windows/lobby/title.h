// The title and lobby screens' start-up and end, the title demo, and the platform status word
// the lobby's waits read. The OK dialog ("menu    ok      ") and the picture window ("menu
// chdummy ") are made by the framework's start-up (DuInit), since the world uses them too;
// every other window of the screens is made by EfInit and ended by EfEnd.
#pragma once

#include "console/ee/types.h"
#include "main/ui/menu_mng.h"
#include "main/windows/lobby/dialogs.h"
#include "main/windows/lobby/lobby.h"

class QeResourceFile;

// The single-picture window the title, lobby, creation and job-change screens share: mode 0
// fades over to picture file 33173 + n, mode 1 to demo scene n + 1, mode 2 draws the
// five-frame key animation. A request (m_ofsreq) is acted on only once it has rested for ten
// frames.
class CEfOnePic : public CDuMenuPrimitive {
 public:
  static constexpr int kPictureFile = 33173;
  enum : int { kPicture = 0, kDemo = 1, kAnimation = 2 };
  // Nothing requested or shown, step 0, no files, full fade level, the mode.
  void init(int mode);
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char isActive) override;

  s32 m_IsEnd = 0;
  s32 m_step = 0;
  s32 m_ofsreq = -1;  // requested picture or demo, -1 none
  s32 m_ofs = -1;     // the one shown
  s32 m_rgb = 128;    // fade level: 0-128 pictures, 0-31 demos
  u32 m_time = 0;     // frames drawn in animation mode
  s32 m_mode = 0;
  QeResourceFile* m_file = nullptr;     // being loaded
  QeResourceFile* m_fileold = nullptr;  // shown
};
extern CEfOnePic* g_pEfOnePic;

// The lobby menu resource file (79 in English, else 2), loaded by EfInit, deleted by EfEnd.
extern QeResourceFile* res;
// The running title demo's resource file; null when none runs.
extern QeResourceFile* title_demo;

// Loads the lobby menu file, has the window manager read the layouts again and makes the
// screens' windows. A second call without EfEnd ends the first one's windows first.
void EfInit();
// Ends the windows EfInit made (an open window's instance is told first), sets their globals
// null, deletes the lobby menu file and has the window manager read the layouts again, since
// the lobby's pointed into that file.
void EfEnd();

// Forgets an earlier run's screens without ending anything (tests boot many consoles): the
// window objects go without a word to their instances, the lobby menu file and the demo are
// forgotten (their memory went with that run's heaps).
void EfForget();

// Loads title-demo file 23 + n and starts its schedule "main"; the file (null when it did not
// load).
QeResourceFile* BoolTitleDemo(unsigned int n);
// Starts demo n when none runs.
void EfBootDemo(int n);
// Stops the running demo, if any, and turns the screen-fade colour to 0.
void EfReleaseDemo();

// The platform status word: negative once the platform's link was lost (the lobby's waits
// then end the lobby; the main flow raises 2001), else 0.
extern s32 polircstts;
