/*
 * Finds the attendant by scanning the actor buffers anew on each call, so no index is kept that
 * could go stale. Hiding and speaking both start from that scan and do nothing when it gives 0.
 */
#include "main/actor/atelnet/atel_puf.h"

#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/event/event_mess.h"
#include "main/core/diag.h"

namespace {
constexpr int kPufSaveSize = 24;  // bytes of string slots 0 and 1 kept around the message
}  // namespace

s16 GetPufIndex() {
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    // Index 0 doubles as the answer for none, so callers treat an attendant in entry 0 as absent.
    // A unique number of 0xFF001234 is skipped, since its top byte is 0xFF.
    const VmAtelBuff* b = ActerBuffPtr[i];
    if (b && b->ResFlag && (b->id.UniqueNo >> 24) != 0xFF && (b->type == 1 || b->type == 2))
      return static_cast<s16>(i);
  }
  return 0;
}

void SetPufHide(char n) {
  const s16 index = GetPufIndex();
  if (index == 0) return;
  // Only bit 0 counts: 1 and 3 hide, 0 and 2 show.
  if (VmAtelBuff* b = AtelBuffAt(index)) b->hideflag2 = static_cast<u32>(n & 1);
}

void PutPufMessage(u16 MessNum) {
  char saved[2][kPufSaveSize];
  // Copied before decoding, which may write these string slots; the returns below leave before
  // that step, so they need no restore.
  std::memcpy(saved[0], EventStrBuf[0], kPufSaveSize);
  std::memcpy(saved[1], EventStrBuf[1], kPufSaveSize);
  const s16 index = GetPufIndex();
  const VmAtelBuff* puf = AtelBuffAt(index);
  if (index == 0 || !puf) return;
  // Set before the filter and template checks, so these indices and the cleared work words change
  // even when no message appears.
  MESCASNAMEINDEX = MESTARNAMEINDEX = static_cast<u16>(index);
  for (int i = 0; i < 4; ++i) CommandMessWork[i] = 0;
  const DU_DATAHEDDER header{0, 0, 0};
  if (MessageFilterLvl(MessNum)) return;
  u32 room = 0;
  const u8* t = SystemMess.Template(MessNum, &room);
  if (!t) {
    WarningPrintf("SystemMess: no template %u\n", static_cast<unsigned>(MessNum));
    return;
  }
  char prefix[kMessHeadSize];
  std::snprintf(prefix, sizeof prefix, "%.24s : ", puf->name);
  EventMessDecodePut(reinterpret_cast<const u8*>(prefix), t, 1, &header, 0, 0, room);
  std::memcpy(EventStrBuf[0], saved[0], kPufSaveSize);
  std::memcpy(EventStrBuf[1], saved[1], kPufSaveSize);
}
