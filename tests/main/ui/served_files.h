// Game files by number for the resource loader's immediate reads (QeResSetDataFileAccess):
// the tests put the images in `servedFiles()` and install `servedAccess()`.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "console/ee/types.h"
#include "main/core/resource.h"

namespace uitest {

inline std::map<int, std::vector<u8>>& servedFiles() {
  static std::map<int, std::vector<u8>> files;
  return files;
}

inline QeResDataFileAccess servedAccess() {
  QeResDataFileAccess a;
  a.get_file_size = [](int n) {
    auto it = servedFiles().find(n);
    return it == servedFiles().end() ? -1 : static_cast<int>(it->second.size());
  };
  a.read_file_now = [](int n, void* buf, int size, int offset) {
    auto it = servedFiles().find(n);
    if (it == servedFiles().end() || offset < 0 || size < 0 ||
        static_cast<std::size_t>(offset) + static_cast<std::size_t>(size) > it->second.size()) {
      return -1;
    }
    std::memcpy(buf, it->second.data() + offset, static_cast<std::size_t>(size));
    return size;
  };
  return a;
}

}  // namespace uitest
