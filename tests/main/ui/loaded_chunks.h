// Window-framework tests that read resources: chunks written with the datapack writer and
// opened into the resource list, as a load opens a file.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "main/core/core.h"
#include "main/core/resource.h"
#include "tools/datapack/resource_image.h"

namespace uitest {

// A resource file of the given chunks (type, bytes), named `prefix` + their index, opened into
// the resource list for the object's life as a load would open it.
class LoadedChunks {
 public:
  LoadedChunks(const char* dir, const std::string& prefix, const std::vector<std::pair<u32, std::vector<u8>>>& chunks) {
    datapack::ResourceImage img;
    img.dir(datapack::resName(dir));
    int n = 0;
    for (const auto& [type, bytes] : chunks) img.chunk(type, datapack::resName((prefix + std::to_string(n++)).c_str()), bytes);
    img.end();
    void* buf = QeGetMem(static_cast<u32>(img.bytes().size()), MEM_UPPER);
    std::memcpy(buf, img.bytes().data(), img.bytes().size());
    file_ = OpenResource(buf, static_cast<u32>(img.bytes().size()), 0, nullptr, nullptr);
    QeFreeMem(buf);
    EXPECT_NE(file_, nullptr);
  }
  ~LoadedChunks() {
    if (file_) file_->Release();
  }
  LoadedChunks(const LoadedChunks&) = delete;
  LoadedChunks& operator=(const LoadedChunks&) = delete;

 private:
  QeResourceFile* file_ = nullptr;
};

}  // namespace uitest
