#include "main/motion/motion.h"

QeResource* PaMakeResource(u32 type, u32 chunk_bytes) {
  switch (type) {
    case QeResource::Skd: return QeNewResource<QeSkdRes>(chunk_bytes, true);
    case QeResource::Mod: return QeNewResource<QeModRes>(chunk_bytes, true);
    case QeResource::Cib: return QeNewResource<QeCibRes>(chunk_bytes, false);
    default: return nullptr;
  }
}

void PaInit() { QeSetResModelHooks({PaMakeResource}); }
