// A text view of a data set for tests and developers: one line per data set, node, attribute
// record, slot, condition, sub-slot and link (docs/help-desk.md, "The text view").
#pragma once

#include "main/faq/libfdt/fdt_dataset.h"

using FDtDumpLine = void (*)(void* user, const char* line);

// Hands each line (without a line end) to line(user, text). A null data set gives one line.
void FDtDumpDataSet(const FDtDataSet* ds, FDtDumpLine line, void* user);
