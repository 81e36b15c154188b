/*
 * Turns three server records into state on character buffers and plays the item-making effect from
 * that state. The handlers only check the addressed character and set fields or the target; a
 * record that does not fit is ignored and still answered with 1. RecvEffect fills the ItemEffect
 * fields, and ItemEffectTask then moves ItemEffectCount on by at most one step a call until it
 * clears ItemEffectFlag.
 */
#include "main/actor/atelnet/atel_dig.h"

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_place.h"
#include "main/effect/scheduler.h"
#include "main/core/resource.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/input_ctrl.h"

namespace le = console::le;

// Indexed by the record's type byte, so the order of the entries is part of the protocol.
const u32 ItemEffectIDTbl[kItemEffectTypeNum] = {QeResName("ednn"), QeResName("edmm"), QeResName("edxx")};

namespace {

constexpr u32 kRes0 = AtelMotionId("res0");  // the actor's start of the making
constexpr u32 kRes2 = AtelMotionId("res2");  // and its end
constexpr u32 kFrst = QeResName("frst");     // the making
constexpr u32 kStcr = QeResName("stcr");     // the interruption

}  // namespace

// The index finds the buffer and the unique number confirms it, since a buffer can be reused for
// another character. A record that arrives during an effect starts the steps again from
// kItemEffectStart.
char RecvEffect(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace effect_rec;
  const u8* r = pRecv->bytes();
  const u32 unique = le::load32(r + kUniqueNo);
  VmAtelBuff* b = AtelBuffAt(le::load16(r + kActIndex));
  if (!b || !b->CheckId(unique)) return 1;
  b->ItemEffectNum = static_cast<s16>(le::load16(r + kEffectNum));
  b->ItemEffectCount = kItemEffectStart;
  b->ItemEffectUniqueNo = static_cast<s32>(unique);
  b->ItemEffectType = static_cast<s8>(r[kType]);
  b->ItemEffectFlag = 1;
  // The player's own making stops its auto-run (and a follow).
  const CHAR_ID* own = gcZoneCharID();
  if (own && unique == own->UniqueNo && b->ResFlag && b->actp) AtelMotionOps().IsAutoRunning(b->actp, 0);
  // The byte is read as signed: 0xFF becomes -1, not 255.
  b->server_statsu = static_cast<GAME_STATUS>(static_cast<s8>(r[kStatus]));
  return 1;
}

// Only leaves a request, and only for a mounted character with ResFlag set. While ReqDigSendFlag
// is set, IsEquipChg also holds back equipment changes, so the actor is not rebuilt for one during
// the dig.
char RecvDig(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace dig_rec;
  const u8* r = pRecv->bytes();
  VmAtelBuff* b = AtelBuffAt(le::load16(r + kTarActIndex));
  if (!b || !b->CheckId(le::load32(r + kTarUniqueNo))) return 1;
  if (b->game_status == G_NOR_PLOOVER && b->ResFlag) {
    b->ReqDigFlag = 1;
    b->ReqDigSendFlag = 1;
  }
  return 1;
}

char RecvAssist(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace assist_rec;
  const u8* r = pRecv->bytes();
  VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own || !own->CheckId(le::load32(r + kUniqueNo))) return 1;
  const u32 assist = le::load32(r + kAssistNo);
  // Zero marks an empty buffer, so it must not be searched for.
  if (assist == 0) return 1;
  // The target is known only by its unique number, hence the walk through the whole table.
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (!b || !b->ResFlag || b->id.UniqueNo != assist) continue;
    // Only a figure can be a target; the search stops at the first match either way.
    if ((b->type == 0 || b->type == 2) && g_pDuInputCtrl) {
      g_pDuInputCtrl->SetTarget(b->id, 1);
      if (b->MonsterFlag && g_pDuInputCtrl->m_IsAutoNotice) g_pDuInputCtrl->SetNotice();
    }
    break;
  }
  return 1;
}

// The steps run 0, 10, 11, 1, 2, 3, or branch from 1 to 4 when interrupted; the numbers are not in
// playing order. For example, ItemEffectNum 3 with type 1 plays "frst" and then "edmm", both from
// file 4915.
void VmAtelBuff::ItemEffectTask() {
  if (!ResFlag || !actp || ExtMotionMode != 0 || !ItemEffectFlag) return;
  // A skeleton actor must have its resources loaded first; until then the step waits.
  if (AtelSkeletonOf(actp) && !AtelMotionOps().IsReadCompleteResList(actp)) return;
  VmActor* a = actp;
  const int file = kItemEffectFileBase + ItemEffectNum;
  // A type the table does not name plays no result schedule.
  const bool result = ItemEffectType >= 0 && ItemEffectType < kItemEffectTypeNum;
  const u32 resultId = result ? ItemEffectIDTbl[ItemEffectType] : 0;
  switch (ItemEffectCount) {
    case kItemEffectStart:
      a->SetAction(kRes0, a, nullptr);
      ItemEffectCount = kItemEffectRes0;
      break;
    case kItemEffectRes0:
      if (!a->IsMovingAction(kRes0, a)) ItemEffectCount = kItemEffectFrst;
      break;
    case kItemEffectFrst:
      LoadStartScheduler(file, kFrst, a, a, 0);
      ItemEffectCount = kItemEffectMaking;
      break;
    case kItemEffectMaking:
      // The status counts only while the making schedule runs. Once that has ended, the result
      // follows even if the status has changed since.
      if (IsMovingScheduler(file, kFrst, a, a)) {
        if (game_status == G_NOR_ITEMMAKE) break;
        // The status left the making: interrupted.
        KillScheduler(file, kFrst, a, a);
        LoadStartScheduler(file, kStcr, a, a, 0);
        a->SetAction(kRes2, a, nullptr);
        ItemEffectCount = kItemEffectBroken;
        break;
      }
      // Without a result schedule the next step finds nothing to wait for and goes straight to the
      // closing motion.
      if (result) LoadStartScheduler(file, resultId, a, a, 0);
      ItemEffectCount = kItemEffectResult;
      break;
    case kItemEffectResult:
      if (result && IsMovingScheduler(file, resultId, a, a)) break;
      a->SetAction(kRes2, a, nullptr);
      ItemEffectCount = kItemEffectDone;
      break;
    case kItemEffectDone:
    case kItemEffectBroken:
      // The own character reports the end; without a send slot the step stays for next frame.
      if (ActorInfo & kActorInfoOwn) {
        GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_EFFECTEND, 0, 0);
        if (!slot) break;
        // Step 4 reports 1 and step 3 reports 0.
        le::store32(slot->bytes() + effect_end_rec::kEffectPara, ItemEffectCount == kItemEffectBroken ? 1u : 0u);
        gcZoneSendQueSet(slot, effect_end_rec::kSize, 0);
      }
      // Other characters end here without a report; clearing the flag stops the task until the
      // next record.
      ItemEffectFlag = 0;
      break;
    default: break;
  }
}
