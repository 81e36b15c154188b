// Model-library tests: skeletons, motions and traits built with the datapack writers, opened
// through the resource loader with the library's maker installed, on a stepped kernel with
// the console's heaps.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "main/core/diag.h"
#include "main/motion/motion.h"
#include "main/render/db.h"
#include "tests/main/core/res_fixture.h"
#include "tools/datapack/cib.h"
#include "tools/datapack/mod.h"
#include "tools/datapack/skd.h"

namespace motiontest {

using datapack::ResourceImage;
using datapack::resName;
using R = QeResource;

// Runs body with full heaps, an empty resource list and the model library's maker; qedb.neck
// is 1 (one display frame a frame).
// What the warning and error printers said (each line behind its "!Warning:" or "!Error:").
inline std::string& printed() {
  static std::string s;
  return s;
}

inline void run(const std::function<void()>& body) {
  printed().clear();
  QeDiagHooks hooks;
  hooks.add_line = [](const char* t, const DU_DATAHEDDER&) { printed() += t; };
  QeSetDiagHooks(hooks);
  enable_msglog_print = 1;
  is_playing = 0;
  is_netconnected = 0;
  restest::run([&] {
    PaInit();
    qedb.neck = 1;
    body();
  });
  QeSetDiagHooks({});
}

// A file of one directory "mdl " holding the given chunks, opened.
struct Chunk {
  u32 type;
  const char* name;
  std::vector<u8> payload;
};
inline QeResourceFile* openFile(const std::vector<Chunk>& chunks) {
  ResourceImage img;
  img.dir(resName("mdl "));
  for (const Chunk& c : chunks) img.chunk(c.type, resName(c.name), c.payload);
  img.end();
  return restest::open(img);
}

// The list entry of a chunk (the handler of a movable one) and its class object.
inline QeResource* entry(QeResourceFile* f, u32 type, const char* name) {
  return f->FindResourceMine(static_cast<RES_TYPE>(type), resName(name));
}
template <class T>
T* master(QeResourceFile* f, u32 type, const char* name) {
  QeResource* e = entry(f, type, name);
  return e ? static_cast<T*>(e->GetMaster()) : nullptr;
}

// A motion of `frames` keys moving element `eno` along x from 0 by `step` a key (translation
// step 1/16), with a constant rotation.
inline datapack::ModFile slide(int frames, int eno = 0, float step = 1.0f, float speed = 1.0f) {
  datapack::ModFile m;
  m.frames = frames;
  m.scale = {1.0f / 16, 1.0f / 16, 1.0f / 16};
  m.speed = speed;
  datapack::ModChannel tx;
  tx.eno = eno;
  tx.chno = 1;
  for (int i = 0; i < frames; ++i) tx.val.push_back(step * static_cast<float>(i));
  m.channels.push_back(tx);
  return m;
}

inline std::vector<u8> modBytes(const datapack::ModFile& m) {
  std::string err;
  std::vector<u8> b = datapack::modChunk(m, &err);
  EXPECT_EQ(err, "");
  return b;
}

}  // namespace motiontest
