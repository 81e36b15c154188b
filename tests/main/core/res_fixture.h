// Resource tests: images built with the datapack builder, opened on a stepped kernel with
// the console's heap layout; helpers to read the resource list back. Texture images open as
// the tests' own classes (res_doubles.h); every other class from above the core is left
// unregistered, so such chunks open as plain resources.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "main/core/core.h"
#include "tests/main/core/core_fixture.h"
#include "tests/main/core/res_doubles.h"
#include "tools/datapack/resource_image.h"

namespace restest {

using datapack::ResourceImage;
using datapack::resName;
using R = QeResource;

inline void resetResources() {
  QeResource::SysInit();
  QeResource::sys_file = nullptr;
  QeResource::extend_mem_size = 0;
  QeResourceFile::root_head = nullptr;
  QeHandleResource::disable_handle_resource = 0;
  QeHandleResource::disable_data_heap = 0;
  QeResSetDataFileAccess({});
  QeResSetZoneResFileHook(nullptr);
  QeSetMenuMapConvert(nullptr);
  // The core alone: no component has registered its classes (the graphics foundation's tests
  // register its own through QeInitVMem).
  for (u32 t = 0; t < R::Max; ++t) QeRegisterResClass(t, nullptr);
  registerTestTextures();
}

// Runs body with the full heaps and an empty resource system.
inline void run(const std::function<void()>& body) {
  coretest::runCore(
      [&] {
        resetResources();
        body();
        resetResources();
      },
      false);
}

// Opens an image from a data-heap buffer, as the loaders do, and frees the buffer.
inline QeResourceFile* open(const std::vector<u8>& img, QeResourceFile* parent = nullptr,
                            QeResourceFile* master = nullptr, int dvd_pos = 0) {
  void* buf = QeGetMem(static_cast<u32>(img.size() ? img.size() : 16), MEM_UPPER);
  EXPECT_NE(buf, nullptr);
  if (!buf) return nullptr;
  if (!img.empty()) std::memcpy(buf, img.data(), img.size());
  QeResourceFile* f = OpenResource(buf, static_cast<u32>(img.size()), dvd_pos, parent, master);
  QeFreeMem(buf);
  return f;
}
inline QeResourceFile* open(const ResourceImage& img, QeResourceFile* parent = nullptr) {
  return open(img.bytes(), parent);
}

// An empty directory in the list with its end marker, as a load makes before reading.
inline QeResourceFile* emptyDir() {
  auto* f = new QeResourceFile();
  f->Link();
  f->Add(new QeTerminateRes());
  return f;
}

inline std::string name(const QeResource* r) {
  std::string s(4, '\0');
  u32 id = r->GetHeader()->id();
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(id >> (8 * i));
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

// The resource list from top as names separated by spaces.
inline std::string listNames() {
  std::string out;
  for (QeResource* q = QeResource::top; q; q = q->GetNext()) {
    if (!out.empty()) out += ' ';
    out += name(q);
  }
  return out;
}

inline int elemBlocks() { return QeCheckHeap(QeElemMcb::head); }
inline int dataBlocks() { return QeCheckHeap(QeDataMcb::head); }

inline std::vector<u8> bytes(std::initializer_list<int> v) {
  std::vector<u8> out;
  for (int x : v) out.push_back(static_cast<u8>(x));
  return out;
}
inline std::vector<u8> filled(std::size_t n, u8 seed) {
  std::vector<u8> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<u8>(seed + i);
  return out;
}

}  // namespace restest
