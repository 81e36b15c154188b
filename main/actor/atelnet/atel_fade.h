// The zone fades: the fade-out before a zone change or the job-change scene and the fade-in
// once a zone is entered, run once a frame by CliLocalTask (minimal until the zone fades are
// built: a fade that is asked for finishes in the next step).
#pragma once

#include "console/ee/types.h"

// Fade steps: 0 none, 1 start, 2 running, 3 finish.
extern s8 CliZoneFadeOutFlag;
extern s8 CliZoneFadeInFlag;
void CliLocalTask();
