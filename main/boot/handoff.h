// The platform hand-off: lending the console to the platform's browser and taking it back
// without a restart, and the data handed to the browser (setOblUrl / resetOblUrl).
#pragma once

#include "console/ee/types.h"
#include "main/files/files.h"

extern s8 useoblurl;    // setOblUrl calls since the last resetOblUrl
extern s8 callbackpat;  // the pattern of the last setOblUrl

// Hands the platform exit code 0 with the 1024-byte text area `data`.
void setOblUrl(void* data, int pattern);
void resetOblUrl();

// Fades out, releases every platform resource, lets the platform show its browser, and
// brings everything back. Returns when the game runs again.
void LaunchOblBrowser();

// The file manager's modes and root as start-up chose them; the switch re-creates the file
// manager with these. Until start-up records them, the host debug set-up is used.
struct VmFileSystemSetup {
  VM_FILESYSMODE fileSysMode = VM_FILESYSMODE_DEBUG;
  VM_DISKMODE diskMode = VM_DISKMODE_HOST;
  char root[256] = "/image/tzvm/config/data/psfiles.dat";
  int queueSize = 64;
};
void VmRecordFileSystemSetup(VM_FILESYSMODE fileSysMode, VM_DISKMODE diskMode,
                             const char* root, int queueSize);
const VmFileSystemSetup& VmFileSystemSetupInUse();
void VmResetFileSystemSetup();
