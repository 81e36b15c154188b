// Game files by number for the resource loader's immediate reads (QeResSetDataFileAccess):
// the tests put the images in `servedFiles()` and install `servedAccess()`; and the images of
// plain shape files they serve or open.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "console/ee/types.h"
#include "main/core/resource.h"
#include "tools/datapack/resource_image.h"
#include "tools/datapack/ysh.h"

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

// A shape file of `shapes` one-cell shapes without a texture, shape i being (i + 2) x 8.
inline datapack::YshFile shapeFile(const std::string& id, int shapes = 1) {
  datapack::YshFile f;
  f.name = id;
  f.textures = {std::string("ui/none", 7) + std::string(9, '\0')};
  for (int i = 0; i < shapes; ++i) {
    datapack::YshShape s;
    s.cells = {datapack::yshRectCell(0, 0, 0, i + 2, 8, 0, 0)};
    f.shapes.push_back(s);
  }
  return f;
}

// A resource image of one directory holding the shape files in order.
inline std::vector<u8> shapeImage(const std::vector<datapack::YshFile>& files, const char* dir = "menu") {
  datapack::ResourceImage img;
  img.dir(datapack::resName(dir));
  int n = 0;
  for (const datapack::YshFile& f : files) {
    const char name[5] = {'s', 'h', 'p', static_cast<char>('a' + n++), 0};
    img.chunk(QeResource::Ysh, datapack::resName(name), datapack::yshChunk(f));
  }
  img.end();
  return img.bytes();
}

}  // namespace uitest
