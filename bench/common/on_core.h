// What every benchmark of game code needs: a console whose main thread runs the
// measured loop, and resource images copied into its memory and opened there.
#pragma once

#include <cstring>
#include <vector>

#include "console/ee/ee.h"
#include "main/core/core.h"
#include "main/core/resource.h"

namespace bench {

// Runs body() on the main thread of a fresh console; body sets up what it
// measures (heaps, classes, renderer) itself, so the set-up stays beside the
// benchmark that needs it.
template <class Body>
void onCore(Body body) {
  ee::Kernel kernel;
  kernel.run([](void *p) { (*static_cast<Body *>(p))(); }, &body);
}

// Copies an image into main memory (the loader reads it in place); QeFreeMem
// releases it.
inline void *imageBuffer(const std::vector<u8> &img) {
  void *buf = QeGetMem(static_cast<u32>(img.size()), MEM_UPPER);
  std::memcpy(buf, img.data(), img.size());
  return buf;
}

// Opens an image the way the file manager does once a file is read, then lets
// its buffer go.
inline QeResourceFile *openImage(const std::vector<u8> &img) {
  void *buf = imageBuffer(img);
  QeResourceFile *f = OpenResource(buf, static_cast<u32>(img.size()), 0, nullptr, nullptr);
  QeFreeMem(buf);
  return f;
}

}  // namespace bench
