/*
 * Builds the session's requests straight into send-queue slots. Each sender searches for a slot,
 * fills the record little-endian from the shared event state or its arguments, and then queues it
 * with its size. No slot means an early return; in the event, cancel and action senders that comes
 * before any state changes, so they can simply be called again. The position report differs: it
 * advances its movement clock before it asks for a slot.
 */
#include "main/actor/atelnet/atel_send.h"

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/actor/control_actor.h"
#include "main/actor/event/event.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/core/diag.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/input_ctrl.h"

namespace le = console::le;

namespace {

// Fills an EVENTEND record in `rec` (the record start).
void putEventEnd(u8* rec, u16 mode, s32 result) {
  using namespace event_end_rec;
  // All identifying fields come from the current event's globals, so this must run while they
  // still describe the event being answered.
  le::store32(rec + kUniqueNo, CliEventUniqueNo);
  le::store32(rec + kEndPara, static_cast<u32>(result));
  le::store16(rec + kActIndex, CliEventIndex);
  le::store16(rec + kMode, mode);
  le::store16(rec + kEventNum, CliEventNum);
  le::store16(rec + kEventPara, CliEventPara);
}

}  // namespace

char SendEventEnd() {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0);
  if (!slot) return 0;
  // A cancel overrides whatever result the script left in work word 1.
  const s32 result = CancelEvent ? kEventCancelResult : Work_Zone[1];
  putEventEnd(slot->bytes(), 0, result);
  gcZoneSendQueSet(slot, event_end_rec::kSize, 0);
  QeHostNote("event end: unique 0x%08x index %u event %u para %u result %d\n", static_cast<unsigned>(CliEventUniqueNo),
             static_cast<unsigned>(CliEventIndex), static_cast<unsigned>(CliEventNum),
             static_cast<unsigned>(CliEventPara), static_cast<int>(result));
  // Cleared after both the record and the log line have used it; earlier, they would carry 0xFFFF
  // instead of the event's parameter.
  CliEventPara = 0xFFFF;
  return 1;
}

char SendPendingTag() {
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTEND, 0, 0);
  if (!slot) return 0;
  // Mode 1 leaves the event running, so CliEventPara is kept for the SendEventEnd that follows
  // later.
  putEventEnd(slot->bytes(), 1, Work_Zone[1]);
  gcZoneSendQueSet(slot, event_end_rec::kSize, 0);
  return 1;
}

char SendPendingXzyTag(float x, float z, float y, float dir) {
  using namespace event_end_xzy_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EVENTENDXZY, 0, 0);
  if (!slot) return 0;
  u8* rec = slot->bytes();
  // The arguments come as x, z, y but the record holds x, y, z: a call with 1, 2, 3 stores kX 1,
  // kY 3 and kZ 2.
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

char SendBuffCancel(u16 BuffNo) {
  using namespace buff_cancel_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_BUFFCANCEL, 0, 0);
  if (!slot) return 0;
  u8* rec = slot->bytes();
  le::store16(rec + kBuffNo, BuffNo);
  le::store16(rec + kDammy, 0);
  gcZoneSendQueSet(slot, kSize, 0);
  // Done only after queueing, so a failed request leaves the effect in place. Every matching entry
  // is emptied, duplicates included.
  for (u16& s : CliStatus)
    if (s == BuffNo) s = kCliStatusNone;
  return 1;
}

int makeActionPacket(u32 ActIndex, u32 UniqueNo, u16 ActionID, u32 ActionBuf) {
  using namespace action_rec;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_ACTION, 0, 0);
  if (!slot) return -1;
  u8* rec = slot->bytes();
  le::store32(rec + kUniqueNo, UniqueNo);
  // The index is cut to its low 16 bits, as the record has no room for more.
  le::store16(rec + kActIndex, static_cast<u16>(ActIndex));
  le::store16(rec + kActionID, ActionID);
  le::store32(rec + kActionBuf, ActionBuf);
  gcZoneSendQueSet(slot, kSize, 0);
  return 0;
}

namespace {

// The low 16 bits of the actor index of the player's target, 0 without a controller or target.
u16 faceTarget() {
  if (!g_pDuInputCtrl) return 0;
  VmActor* t = g_pDuInputCtrl->GetTargetACTORwithCheck();
  if (!t || !t->atel_work) return 0;
  return static_cast<u16>(t->atel_work->id.GuideNo);
}

}  // namespace

void VmAtelBuff::SendCharPos() {
  // Reports the own character's position, heading and modes. In a ready event nothing is sent
  // unless bit 4 of either mode word lets the player move; then the event's position and heading
  // are used if evep exists, else the buffer's own.
  if (game_status == G_EVSP2 || game_status == G_EVSP5 || !ResFlag) return;
  const float* at = pos;
  const float* heading = dir;
  if (EventFlag && EventRdyFlag) {
    if (((CliEventMode | CliEventModeLocal) & 4) == 0) return;
    if (evep) {
      at = evep->Eventpos;
      heading = evep->Eventdir;
    }
  }
  // spos follows pos, not the event position chosen above; a charmed character keeps its old spos.
  if (!CharmFlag)
    for (int i = 0; i < 4; ++i) spos[i] = pos[i];
  // The fraction is dropped: 2.7 becomes a step of 2.
  const u16 step = static_cast<u16>(static_cast<s32>(GetNeck()));
  const bool moving =
      actp && actp->IsKindOf(&VmControlActor::classVmControlActor) && static_cast<VmControlActor*>(actp)->is_moving;
  u16 moveFlame;
  // Time adds up while the actor moves and is closed by one last report on stopping. With
  // CliMoveTime 10 and step 2, moving sends 12 and keeps it; stopping then sends 14 and resets to
  // 0, after which a standing character sends just its step. The sum wraps at 65536.
  if (moving) {
    CliMoveTime = static_cast<u16>(CliMoveTime + step);
    moveFlame = CliMoveTime;
    IdleDefMotionReset();
  } else {
    moveFlame = static_cast<u16>(CliMoveTime + step);
    CliMoveTime = 0;
  }
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_POS, id.UniqueNo, id.UniqueNo);
  // By now spos and the movement clock have changed, so a report lost here is not made up; the
  // next one carries the added time if the character is still moving.
  if (!slot) return;
  using namespace pos_rec;
  u8* rec = slot->bytes();
  le::storeF32(rec + kX, at[0]);
  le::storeF32(rec + kY, at[1]);
  le::storeF32(rec + kZ, at[2]);
  le::store16(rec + kMovTime, 0);
  le::store16(rec + kMoveFlame, moveFlame);
  rec[kDir] = enDirCliToNet(heading[1]);
  u8 modes = 0;
  if (CliTargetMode) modes |= kTargetMode;
  if (CliRunMode) modes |= kRunMode;
  // Any one of the three flags sets the ground bit. Target mode plus ground gives 0x05.
  if (groundflag || eventgroundflag || HackmoveFlag) modes |= kGroundMode;
  rec[kModes] = modes;
  le::store16(rec + kFaceTarget, faceTarget());
  gcZoneSendQueSet(slot, kSize, 0);
}
