// Writers of the macro files (docs/macros.md): a set file ("mcr.dat", "mcr1.dat" ... "mcr9.dat")
// of twenty 392-byte records and the page file "mcr.sys", each behind the user-file header.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datapack {

// One macro record. Texts longer than their fields' room (60 and 8 bytes) fill the field without
// a terminator: damaged records for the readers' tests.
struct MacroRecord {
  std::string name;
  std::array<std::string, 6> lines;
  std::array<std::uint8_t, 16> head{};  // the record's first 16 bytes, not interpreted
};

inline constexpr int kMacroRecordSize = 392;
inline constexpr int kMacroRecordsPerSet = 20;

// The body of a set file: the records given (at most twenty), the rest empty.
std::vector<std::uint8_t> macroSetBody(const std::vector<MacroRecord>& macros);
// A set file: version 1 and the body.
std::vector<std::uint8_t> macroSetFile(const std::vector<MacroRecord>& macros);
// "mcr.sys": version 1 and the page number, signed 32-bit little-endian.
std::vector<std::uint8_t> macroPageFile(std::int32_t page);

}  // namespace datapack
