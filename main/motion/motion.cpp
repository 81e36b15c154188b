#include "main/motion/motion.h"

namespace {

template <class T>
T* makeObject(u32 chunk_bytes, bool movable) {
  static_assert(sizeof(T) <= kResObjectSpan);
  QeResource::extend_mem_size = chunk_bytes;
  T* o = movable && !QeHandleResource::disable_data_heap ? new (QeResource::DataHeap{}) T() : new T();
  QeResource::extend_mem_size = 0;
  return o;
}

}  // namespace

QeResource* PaMakeResource(u32 type, u32 chunk_bytes) {
  switch (type) {
    case QeResource::Skd: return makeObject<QeSkdRes>(chunk_bytes, true);
    case QeResource::Mod: return makeObject<QeModRes>(chunk_bytes, true);
    case QeResource::Cib: return makeObject<QeCibRes>(chunk_bytes, false);
    default: return nullptr;
  }
}

void PaInit() { QeSetResModelHooks({PaMakeResource}); }
