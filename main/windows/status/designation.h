// Title records by title number (minimal until the status menus are built: no title file is
// read, so there is no record).
#pragma once

#include "console/ee/types.h"

struct DESIGNATION_DATA {
  s32 no;
  char str[59];
  u8 isLoad;
};

// The title record of title number no; null when there is none.
DESIGNATION_DATA* GetDesignationDataNow(u32 no);
