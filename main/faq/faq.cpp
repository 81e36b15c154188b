#include "main/faq/faq.h"

void FaqSystemInit() {}
// The error recorder is not built yet: nothing to pause or restart.
int FDtVmPause() { return 0; }
int FDtVmRestart() { return 0; }
void FDtVmInit() {}
void FDtVmProc() {}
void FDtVmTerminate() {}
int FDtVmGmParamInit() { return 1; }
void FDtVmGmParamEnd() {}
void FDtGmNoticeInit() {}
