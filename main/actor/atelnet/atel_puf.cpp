#include "main/actor/atelnet/atel_puf.h"

namespace {
u16 s_pufIndex = 0;
}  // namespace

u16 GetPufIndex() { return s_pufIndex; }
void SetPufIndex(u16 index) { s_pufIndex = index; }
