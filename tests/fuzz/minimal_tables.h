// The least data tree a file manager opens: a number table of one entry, a version table and
// that entry's file, below the fuzz target's console root.
#pragma once

#include "tests/fuzz/fuzz.h"
#include "tools/datapack/file_tables.h"

namespace fuzz {

inline void writeMinimalFileTables() {
  writeFile("host0/data/FTABLE.DAT", datapack::fileTable({datapack::numberTableEntry(0, 0)}));
  writeFile("host0/data/VTABLE.DAT", datapack::versionTable({1}));
  writeFile("host0/data" + datapack::numberPath(datapack::numberTableEntry(0, 0), 1), "file0");
}

}  // namespace fuzz
