#include "main/windows/status/designation.h"

DESIGNATION_DATA* GetDesignationDataNow(u32) { return nullptr; }
