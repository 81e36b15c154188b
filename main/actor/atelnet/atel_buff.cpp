#include "main/actor/atelnet/atel_buff.h"

const QeRuntimeClass VmAtelBuff::classVmAtelBuff = {"VmAtelBuff", sizeof(VmAtelBuff),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass* VmAtelBuff::GetRuntimeClass() const { return &classVmAtelBuff; }

VmAtelBuff* ActerBuffPtr[kActerBuffNum] = {};

CHAR_ID* SearchUniqueID(u32 unique) {
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (CHAR_ID* id = b->CheckId(unique)) return id;
  return nullptr;
}
