#include "main/actor/atelnet/atel_send.h"

#include "console/bytes/bytes.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"

namespace le = console::le;

namespace {

// Fills an EVENTEND record in `rec` (the record start).
void putEventEnd(u8* rec, u16 mode, s32 result) {
  using namespace event_end_rec;
  le::store32(rec + kUniqueNo, CliEventUniqueNo);
  le::store32(rec + kEndPara, static_cast<u32>(result));
  le::store16(rec + kActIndex, CliEventIndex);
  le::store16(rec + kMode, mode);
  le::store16(rec + kEventNum, CliEventNum);
  le::store16(rec + kEventPara, CliEventPara);
}

}  // namespace

int SendEventEnd() {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0);
  if (!slot) return 0;
  const s32 result = CancelEvent ? kEventCancelResult : Work_Zone[1];
  putEventEnd(slot->bytes(), 0, result);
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
  putEventEnd(slot->bytes(), 1, Work_Zone[1]);
  gcZoneSendQueSet(slot, event_end_rec::kSize, 0);
  return 1;
}

int SendPendingXzyTag(float x, float z, float y, float dir) {
  using namespace event_end_xzy_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTENDXZY, 0, 0);
  if (!slot) return 0;
  u8* rec = slot->bytes();
  le::storeF32(rec + kX, x);
  le::storeF32(rec + kY, y);
  le::storeF32(rec + kZ, z);
  le::store32(rec + kUniqueNo, CliEventUniqueNo);
  le::store32(rec + kEndPara, static_cast<u32>(Work_Zone[1]));
  le::store16(rec + kEventNum, CliEventNum);
  le::store16(rec + kEventPara, CliEventPara);
  le::store16(rec + kActIndex, CliEventIndex);
  rec[kMode] = 1;
  rec[kDir] = enDirCliToNet(dir);
  gcZoneSendQueSet(slot, kSize, 0);
  return 1;
}

int makeActionPacket(u32 ActIndex, u32 UniqueNo, u16 ActionID, u32 ActionBuf) {
  using namespace action_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0);
  if (!slot) return -1;
  u8* rec = slot->bytes();
  le::store32(rec + kUniqueNo, UniqueNo);
  le::store16(rec + kActIndex, static_cast<u16>(ActIndex));
  le::store16(rec + kActionID, ActionID);
  le::store32(rec + kActionBuf, ActionBuf);
  gcZoneSendQueSet(slot, kSize, 0);
  return 0;
}
