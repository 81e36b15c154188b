#include "main/actor/atelnet/atel_buff.h"

#include <cstddef>

const QeRuntimeClass VmAtelBuff::classVmAtelBuff = {"VmAtelBuff", sizeof(VmAtelBuff),
                                                    &QeElemObject::classQeElemObject};
const QeRuntimeClass* VmAtelBuff::GetRuntimeClass() const { return &classVmAtelBuff; }

void VmAtelBuff::SetName(const char* text) {
  std::size_t n = 0;
  if (text)
    for (; n + 1 < sizeof(name) && text[n]; ++n) name[n] = text[n];
  name[n] = 0;
}

const char* VmAtelBuff::GetGameStatusName() {
  static char line[128];
  std::size_t n = 0;
  for (; n + 1 < sizeof(line) && n < sizeof(name) && name[n]; ++n) line[n] = name[n];
  line[n] = 0;
  return line;
}

VmAtelBuff* ActerBuffPtr[kActerBuffNum] = {};

CHAR_ID* SearchUniqueID(u32 unique) {
  for (int i = 0; i < kActerBuffCharNum; ++i)
    if (VmAtelBuff* b = ActerBuffPtr[i])
      if (CHAR_ID* id = b->CheckId(unique)) return id;
  return nullptr;
}
