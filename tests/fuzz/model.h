// The model targets' common part: one chunk of a skeleton, motion or trait type in a
// directory, opened as the loader does with the model library's maker installed, used, put
// through a compaction's close and open when movable and used again, and released; the
// heaps must be whole and every block back afterwards.
#pragma once

#include <cstring>
#include <functional>
#include <span>
#include <vector>

#include "main/core/core.h"
#include "main/motion/motion.h"
#include "tests/fuzz/fuzz.h"
#include "tools/datapack/resource_image.h"

namespace fuzz {

inline void resetModelResources() {
  QeResource::SysInit();
  QeResource::sys_file = nullptr;
  QeResource::extend_mem_size = 0;
  QeResourceFile::root_head = nullptr;
  QeHandleResource::disable_handle_resource = 0;
  QeHandleResource::disable_data_heap = 0;
  PaInit();
}

// Opens `payload` as the only chunk of type `type`; `use` gets the class object (never the
// handler) when the file opened.
inline void exerciseModelChunk(u32 type, std::span<const u8> payload, const std::function<void(QeResource*)>& use) {
  resetModelResources();
  datapack::ResourceImage img;
  img.dir(datapack::resName("fuzz"));
  img.chunk(type, datapack::resName("fz00"), std::vector<u8>(payload.begin(), payload.end()));
  img.end();
  const std::vector<u8>& image = img.bytes();
  const int blocks = usedBlocks();
  QeResourceFile* root = openImage(image);
  checkHeaps("after opening the chunk");
  if (!root) return;
  QeResource* r = root->FindResourceMine(static_cast<QeResource::RES_TYPE>(type), datapack::resName("fz00"));
  if (!r) fail("the chunk is not in its file");
  QeResource* m = r->GetMaster();
  use(m);
  if (m->IsHandleResource()) {  // a movable one closes and opens again around a move
    m->OnBeginGarbageCollection(nullptr);
    m->OnEndGarbageCollection(nullptr);
    use(m);
  }
  checkHeaps("after using the chunk");
  if (!root->Release()) fail("the directory outlived its only reference");
  if (QeResource::top) fail("resources stayed in the list after their file was released");
  checkHeaps("after releasing the chunk");
  if (usedBlocks() != blocks) fail("%d blocks stayed taken", usedBlocks() - blocks);
}

}  // namespace fuzz
