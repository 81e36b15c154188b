// Writers of the game data tables that turn file numbers into paths, and of the debug
// name files. See docs/file-manager.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// An entry of "FTABLE.DAT" (and of the expansion tables): directory * 128 + file, file
// below 128. Paths "/ROM/<dir>/<file>.DAT" (base set) or "/ROM<n>/<dir>/<file>.DAT".
std::uint16_t numberTableEntry(int directory, int file);
// An entry of "\CDTABLE.DAT": directory * 30 + file, file below 30; path
// "\CDROM\<dir>\<file>.DAT".
std::uint16_t discTableEntry(int directory, int file);

// FTABLE.DAT, /ROMn/FTABLEn.DAT and CDTABLE.DAT: headerless 16-bit little-endian entries,
// one a file number from 0.
std::vector<std::uint8_t> fileTable(const std::vector<std::uint16_t>& entries);
// VTABLE.DAT and /ROMn/VTABLEn.DAT: one byte a file number, 1 the base set, 2..9 an
// expansion set.
std::vector<std::uint8_t> versionTable(const std::vector<std::uint8_t>& versions);

// The relative path a number-mode entry names (below the data root).
std::string numberPath(std::uint16_t entry, int version);
std::string discPath(std::uint16_t entry);

// A debug name file: paths[i] is the path of file number i, empty where this file does not
// describe the number. Layout: paths.size() + 1 entries of 8 bytes (a 32-bit offset of a
// terminated path in the same file, 0 for none; a 32-bit zero), the last one a
// terminator, then the path strings. The first entry's offset / 8 counts the entries, so
// number 0 must be described; an empty result means it is not.
std::vector<std::uint8_t> nameFile(const std::vector<std::string>& paths);

}  // namespace datapack
