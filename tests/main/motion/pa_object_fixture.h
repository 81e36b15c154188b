// Model objects in tests: an owner that deletes them, and skeletons opened from datapack files.
#pragma once

#include <memory>

#include "main/motion/pa_object.h"
#include "tests/main/motion/motion_fixture.h"

namespace paobjtest {

struct ObjectDeleter {
  void operator()(PaObject* o) const { delete o; }
};
using Object = std::unique_ptr<PaObject, ObjectDeleter>;

// Opens a skeleton file and returns the skeleton resource. The object releases one reference
// of its file, which is added here, as the file loader would.
inline QeSkdRes* openSkeleton(const datapack::SkdFile& f, const char* name = "skel") {
  QeResourceFile* file = motiontest::openFile({{QeResource::Skd, name, datapack::skdChunk(f)}});
  EXPECT_NE(file, nullptr);
  if (!file) return nullptr;
  file->AddRef(1);
  return motiontest::master<QeSkdRes>(file, QeResource::Skd, name);
}

// A skeleton of n elements in a chain.
inline datapack::SkdFile chainSkeleton(int n) {
  datapack::SkdFile f;
  f.elems.resize(static_cast<std::size_t>(n));
  for (int i = 1; i < n; ++i) f.elems[i].parent = static_cast<s8>(i - 1);
  return f;
}

}  // namespace paobjtest
