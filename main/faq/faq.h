// The help desk: the entry point start-up calls (minimal until built).
#pragma once

void FaqSystemInit();  // creates the help-desk window object
// Suspends the help desk's error recorder; 0.
int FDtVmPause();
// Restarts it and clears the buffer of GM notices; 0.
int FDtVmRestart();
// The help-desk service the network starts, steps once a frame and ends (minimal until built:
// nothing to do).
void FDtVmInit();
void FDtVmProc();
void FDtVmTerminate();
// The help desk's part of a zone record: its set-up registers the GM-parameter and GM-notice
// handlers (minimal until built: none; answers 1), its end, and the clearing of the GM-notice
// buffer at each zone connection's start.
int FDtVmGmParamInit();
void FDtVmGmParamEnd();
void FDtGmNoticeInit();
