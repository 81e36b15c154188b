// A console root for start-up: the sample installation (tools/mkdata), with the variations
// the failure tests need. Shared by the unit and end-to-end tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/mkdata/sample.h"

namespace boottest {

constexpr std::uint32_t kStringStamp = mkdata::kStringStamp;

struct RootOptions {
  bool strings = true;                     // string files 4 and 5
  std::uint32_t stringDate = kStringStamp;
  bool systemFile = true;                  // cdrom0:\MODULES\SYSTEM.RMP
};

// Writes the root below dir (emptied first) and returns it; an empty string when it could
// not be written.
inline std::string makeRoot(const std::filesystem::path& dir, RootOptions o = {}) {
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  mkdata::Options m;
  m.strings = o.strings;
  m.stringDate = o.stringDate;
  m.systemFile = o.systemFile;
  std::string error;
  if (!mkdata::writeInstallation(dir, m, &error)) return "";
  return dir.string();
}

}  // namespace boottest
