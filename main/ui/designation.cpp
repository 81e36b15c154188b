/*
 * Finds no record for whatever number is asked: the answer is null.
 */
#include "main/ui/designation.h"

DESIGNATION_DATA* GetDesignationDataNow(u32) { return nullptr; }
