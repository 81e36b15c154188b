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

// The single-picture window. Minimal until the creation windows are built: init keeps the
// mode and shows no picture.
class CEfOnePic : public CDuMenuPrimitive {
 public:
  void init(int mode) { m_mode = mode; }
  int m_mode = 0;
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
