#include "main/actor/atelnet/atel_send.h"

#include "console/bytes/bytes.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"

namespace le = console::le;

namespace {

// Fills the event fields of an EVENTEND or EVENTENDXZY record in `rec` (the record start).
void putEventFields(u8* rec, u16 mode, s32 result) {
  using namespace event_end_rec;
  le::store32(rec + kUniqueNo, CliEventUniqueNo);
  le::store16(rec + kActIndex, CliEventIndex);
  le::store16(rec + kEventNum, CliEventNum);
  le::store16(rec + kEventPara, CliEventPara);
  le::store16(rec + kMode, mode);
  le::store32(rec + kEndPara, static_cast<u32>(result));
}

// The record start of a slot (the header precedes Data()).
u8* recordOf(GP_GAME* slot) { return slot->bytes(); }

}  // namespace

int SendEventEnd() {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0);
  if (!slot) return 0;
  const s32 result = CancelEvent ? kEventCancelResult : Work_Zone[1];
  putEventFields(recordOf(slot), 0, result);
  gcZoneSendQueSet(slot, event_end_rec::kSize, 0);
  QeHostNote("event end: unique 0x%08x index %u event %u para %u result %d\n", static_cast<unsigned>(CliEventUniqueNo),
             static_cast<unsigned>(CliEventIndex), static_cast<unsigned>(CliEventNum),
             static_cast<unsigned>(CliEventPara), static_cast<int>(result));
  CliEventPara = 0xFFFF;
  return 1;
}

int SendPendingTag() {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0);
  if (!slot) return 0;
  putEventFields(recordOf(slot), 1, Work_Zone[1]);
  gcZoneSendQueSet(slot, event_end_rec::kSize, 0);
  return 1;
}

int SendPendingXzyTag(float x, float z, float y, float dir) {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTENDXZY, 0, 0);
  if (!slot) return 0;
  u8* rec = recordOf(slot);
  putEventFields(rec, 1, Work_Zone[1]);
  le::storeF32(rec + event_end_rec::kX, x);
  le::storeF32(rec + event_end_rec::kY, y);
  le::storeF32(rec + event_end_rec::kZ, z);
  le::storeF32(rec + event_end_rec::kDir, dir);
  gcZoneSendQueSet(slot, event_end_rec::kSizeXzy, 0);
  return 1;
}
