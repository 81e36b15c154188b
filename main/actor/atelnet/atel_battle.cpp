/*
 * Turns received battle records into actor actions, schedules, pop-up numbers and log lines. Each
 * Recv handler checks the record's size, resolves its actor indices to buffers and returns 1 once
 * the order is handed on or 0 when it is dropped. Battle results are unpacked into a
 * reference-counted CVmSchStatus, which is either passed to the caster or released before the
 * handler returns. PutBattleMessage later reads such a status to show its numbers and text. Both
 * message paths fill the shared globals MESCASNAMEINDEX, MESTARNAMEINDEX and CommandMessWork
 * before the decoder runs, so one line must be finished before the next is prepared.
 */
#include "main/actor/atelnet/atel_battle.h"

#include <cstring>
#include <utility>

#include "console/bytes/bytes.h"
#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_message.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/event/event_mess.h"
#include "main/actor/event/event_state.h"
#include "main/actor/event/message_filter.h"
#include "main/actor/skeleton_actor.h"
#include "main/core/app.h"
#include "main/core/kernel_config.h"
#include "main/effect/scheduler.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/window_hooks.h"
#include "main/zone/zone.h"

namespace {

namespace le = console::le;

constexpr u16 kEventModeNoScheduleInEvent = 0x800;  // no schedule while the player's event runs
constexpr u16 kEventModeNoEventCharacters = 0x20;   // no schedule on a character of an event
constexpr u16 kEventModeBattleEventChars = 0x400;   // no battle of a character of the event
constexpr u16 kEventModeOwnActions = 0x1000;        // the player's own actions play in the event
constexpr u32 kMotionBlank = 0x20202020u;           // "    ": the default motions play
// With 'c' as 0x63 and 'a' as 0x61 this is 0x6163, so it is compared with the low 16 bits of an id
// only.
constexpr u32 kCastStart = 'c' | 'a' << 8;          // schedule ids "ca..": a casting starts

// A mode bit set in either word counts, so clearing it in one of them does not switch the mode
// off.
u16 eventModes() { return static_cast<u16>(CliEventMode | CliEventModeLocal); }

// The line colour of a message kind (ABGR). Minimal until the log windows' colour table is
// built: every kind in the neutral grey of the console's colour scale.
u32 GetLineColorDataABGR(short) { return 0x80808080u; }

// The buffer at a record's actor index when it carries the record's unique number.
VmAtelBuff* namedBuff(u16 index, u32 unique) {
  // The index only picks a slot; comparing the unique number rejects a record whose slot is empty
  // or holds another character.
  VmAtelBuff* b = AtelBuffAt(index);
  return b && b->id.UniqueNo == unique ? b : nullptr;
}

// The top byte decides: 0x00012345 is a player character, 0x01000005 is not.
bool isPlayerCharacter(u32 unique) { return (unique >> 24) == 0; }

// The template of battle message n in BtlMess and the bytes a reader of it may take; null with a
// warning when the table has no such entry.
const u8* battleTemplate(u16 n, u32* room) {
  const u8* t = BtlMess.Template(n, room);
  if (!t) wng_print("battle message %u has no template\n", static_cast<unsigned>(n));
  return t;
}

// What the three schedule orders share: both characters named, loaded and not held back by the
// event modes (the skip flags are each order's own); false to drop.
bool scheduleParties(const u8* rec, u32 casAt, u32 tarAt, u32 uCasAt, u32 uTarAt, VmAtelBuff** cas,
                     VmAtelBuff** tar) {
  *cas = namedBuff(le::load16(rec + casAt), le::load32(rec + uCasAt));
  *tar = namedBuff(le::load16(rec + tarAt), le::load32(rec + uTarAt));
  // Both pointers are tested before either ResFlag is read. The out parameters are already written
  // by then and may be null, so callers use them only after a true result.
  if (!*cas || !*tar || !(*cas)->ResFlag || !(*tar)->ResFlag) return false;
  const u16 modes = eventModes();
  if ((modes & kEventModeNoScheduleInEvent) && EventExecFlag) return false;
  if ((modes & kEventModeNoEventCharacters) && ((*cas)->EventFlag || (*tar)->EventFlag)) return false;
  return true;
}

// The record's bytes when it holds at least `size` of them.
const u8* recordOf(GP_GAME* g, u32 size) { return g && g->Size() >= size ? g->bytes() : nullptr; }

// Tells the windows about the player's own casting. Command 7 has no hook either way, and command
// 9 has one only for the interruption, so starting an item use reports nothing here.
void castingHooks(u32 cmd_no, bool start, u16 value) {
  if (start) {
    if (cmd_no == 10) DuWindows().ability_use(value);
    if (cmd_no == 8) DuWindows().magic_use(value);
    return;
  }
  if (cmd_no == 10) DuWindows().ability_cancel(value);
  if (cmd_no == 8) DuWindows().magic_cancel(value);
  if (cmd_no == 9) DuWindows().item_use_cancel();
}

// A casting that starts or is interrupted (cmd_no 7 to 10).
void casting(CVmSchStatus* st, VmAtelBuff* casBuff, VmActor* caster) {
  const CVmMainToCalc* d = st->m_pclsData;
  const u32 cmd_arg = d->m_uCmdArg[0];
  // The kind is tested before the cast that reads is_moving. Only a moving player character has
  // its motion reset, so a caster standing still keeps its current mot_resid.
  if (isPlayerCharacter(casBuff->id.UniqueNo) && caster->IsKindOf(&VmControlActor::classVmControlActor) &&
      static_cast<VmControlActor*>(caster)->is_moving &&
      caster->IsKindOf(&VmSkeletonActor::classVmSkeletonActor))
    static_cast<VmSkeletonActor*>(caster)->mot_resid = kMotionBlank;
  // Without a target there is no result entry to read, so the hooks get 0.
  const u16 value = d->m_sTargetSum > 0 ? d->m_pResult[0].m_stResult[0].value : 0;
  const bool own = caster == VmActor::control_actor;
  const bool start = (cmd_arg & 0xFFFFu) == kCastStart;
  if (own) castingHooks(d->m_uCmdNo, start, value);
  // SetCastMagicID first starts the closing action of the previously stored magic, then stores
  // this id. It therefore runs before the new action starts, and an interruption leaves the stored
  // id as it was.
  if (start) caster->SetCastMagicID(cmd_arg);
  caster->SetAction(cmd_arg, caster, nullptr);
}

// Maps the filter's pop code to a shared schedule: 1 damage, 2 cure, 3 miss. Any other code gives
// null, meaning no pop-up, and so does a resource that is not a QeScheduler, since the cast relies
// on that kind.
QeScheduler* popSchedule(u8 pop) {
  QeResource* r = pop == 1 ? dam_value_sch : pop == 2 ? cure_value_sch : pop == 3 ? miss_value_sch : nullptr;
  return r && r->IsKindOf(&QeScheduler::classQeScheduler) ? static_cast<QeScheduler*>(r) : nullptr;
}

// The line of a battle message record once its characters are known: the decoder's inputs, the
// filters, the template.
void battleLine(u16 casIndex, u16 tarIndex, CHAR_ID* cas, CHAR_ID* tar, u32 data, u32 data2, u16 mes, s8 type) {
  MESCASNAMEINDEX = casIndex;
  MESTARNAMEINDEX = tarIndex;
  CommandMessWork[0] = data;
  CommandMessWork[1] = data2;
  const DU_DATAHEDDER header{static_cast<u8>(GetMessageColor(casIndex, tarIndex, mes)), 0, 0};
  u8 pop = 0;
  if (MessageFilter(cas, tar, mes, kMessageFilterLog, &pop)) return;
  u16 scratch = 0;
  // The second filter looks the caster up by unique number and can drop a line that the log filter
  // let through.
  if (MessageFilterBlack(SearthPcNameIndex(cas->UniqueNo, &scratch), mes, 1)) return;
  u32 room = 0;
  const u8* tmpl = battleTemplate(mes, &room);
  if (!tmpl) return;
  // Messages 9 and 11 pass their own number to the decoder; the others pass the record's type
  // byte, where a signed -1 becomes 255.
  const u8 gs = mes == 9 || mes == 11 ? static_cast<u8>(mes) : static_cast<u8>(type);
  static const u8 kNoHead[1] = {0};
  EventMessDecodePut(kNoHead, tmpl, 1, &header, gs, 0, room);
}

}  // namespace

// Picks the colour table by how the two characters relate to the player; the first match wins. The
// target is tested before the caster, so an action of the player on himself uses
// MessageColorType2. Party comes before alliance, and within each the caster before the target: a
// party caster acting on an alliance target uses MessageColorType3. A missing buffer falls back to
// MessageColorType7, and a number outside the table to the default kind.
int GetMessageColor(u16 CasIndex, u16 TarIndex, int mesnum) {
  if (mesnum < 0 || mesnum >= kBattleMessageNum) return kBattleMessageKindDefault;
  const VmAtelBuff* cas = AtelBuffAt(CasIndex);
  const VmAtelBuff* tar = AtelBuffAt(TarIndex);
  if (!cas || !tar) return MessageColorType7[mesnum];
  if (TarIndex == LoginActIndex) return MessageColorType2[mesnum];
  if (CasIndex == LoginActIndex) return MessageColorType[mesnum];
  auto member = [](int kind, u32 unique) {
    for (const GC_GROUP_MEMBER* m = gcGroupLookStart(kind); m; m = gcGroupLookNext())
      if (m->UniequeNo == unique) return true;
    return false;
  };
  if (member(kGcGroupParty, cas->id.UniqueNo)) return MessageColorType3[mesnum];
  if (member(kGcGroupParty, tar->id.UniqueNo)) return MessageColorType4[mesnum];
  if (member(kGcGroupAlliance, cas->id.UniqueNo)) return MessageColorType5[mesnum];
  if (member(kGcGroupAlliance, tar->id.UniqueNo)) return MessageColorType6[mesnum];
  return MessageColorType7[mesnum];
}

// Shows one message of target iR's first result: a number over the figures, a log line, or both.
// The type selects which of the result's three value and message pairs is used.
void PutBattleMessage(CVmSchStatus* pSch, int iR, RESULT_MES_TYPE type) {
  if (!pSch || !pSch->m_pclsData) return;
  VmAtelBuff* cas = pSch->GetCasterAtelBuf();
  VmAtelBuff* tar = pSch->GetTargetAtelBuf(iR);
  if (!cas || !tar || app.app_phase != APP_ZONEIN) return;
  const u16 casIndex = static_cast<u16>(cas->id.GuideNo);
  const u16 tarIndex = static_cast<u16>(tar->id.GuideNo);
  MESCASNAMEINDEX = casIndex;
  MESTARNAMEINDEX = tarIndex;
  const CVmMainToCalc* d = pSch->m_pclsData;
  const BattleResult& r = d->m_pResult[iR].m_stResult[0];
  CommandMessWork[0] = d->m_uCmdArg[0];
  CommandMessWork[1] = r.value;
  CommandMessWork[2] = r.proc_value;
  CommandMessWork[3] = r.react_value;
  CommandMessWork[4] = r.bit;
  u32 number = 0;
  u16 mes = 0;
  switch (type) {
    case NOR_MES: number = r.value, mes = r.message; break;
    case PROC_MES: number = r.proc_value, mes = r.proc_message; break;
    case REACT_MES: number = r.react_value, mes = r.react_message; break;
    default: return;
  }
  // Message 0 means that this part of the result has nothing to say; the upper bound protects the
  // table lookups below.
  if (mes == 0 || mes >= kBattleMessageNum) return;
  const int kind = GetMessageColor(casIndex, tarIndex, mes);
  const DU_DATAHEDDER header{static_cast<u8>(kind), 0, 0};
  u8 pop = 0;
  VmAttachActor* first = pSch->GetCaster();
  VmAttachActor* second = pSch->GetTarget(iR);
  // The pop-up and the log line are filtered separately, so either can appear without the other.
  if (!MessageFilter(&cas->id, &tar->id, mes, kMessageFilterPop, &pop) && first && second) {
    // A reaction comes from the target, so its schedule runs with the target as caster. The colour
    // kind was computed earlier from the unswapped pair.
    if (type == REACT_MES) std::swap(first, second);
    if (QeScheduler* s = popSchedule(pop))
      if (QeSchedulerTask* task = s->Execute(first, second, 0, nullptr)) {
        // The task exists only once Execute has returned it, so the number and colour are set
        // afterwards. The mask clears the alpha byte: 0x80808080 becomes 0x00808080.
        task->dam_value_color = GetLineColorDataABGR(static_cast<short>(kind)) & 0x00FFFFFFu;
        // The task holds 16 bits, so a number above 65535 keeps only its low half: 70000 would
        // show as 4464.
        task->dam_value = static_cast<u16>(number);
      }
  }
  if (MessageFilter(&cas->id, &tar->id, mes, kMessageFilterLog, &pop)) return;
  u32 room = 0;
  const u8* tmpl = battleTemplate(mes, &room);
  if (!tmpl) return;
  static const u8 kNoHead[1] = {0};
  EventMessDecodePut(kNoHead, tmpl, 1, &header, 0, 0, room);
}

char RecvSchedulor(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace schedulor_rec;
  const u8* rec = recordOf(pRecv, kSize);
  VmAtelBuff *cas, *tar;
  // A short record stops the test before scheduleParties runs; cas and tar are then unset and must
  // not be read.
  if (!rec || !scheduleParties(rec, kActIndexCas, kActIndexTar, kUniqueNoCas, kUniqueNoTar, &cas, &tar))
    return 0;
  // SkipSch holds back only this kind of order; the map and magic orders test flags of their own.
  if (cas->SkipSch || tar->SkipSch || !cas->actp || !tar->actp) return 0;
  cas->actp->SetAction(le::load32(rec + kId), tar->actp, nullptr);
  return 1;
}

// Uses the same record layout as RecvSchedulor, but the zone looks up and runs the schedule, so a
// loaded zone is required.
char RecvMapSchedulor(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace schedulor_rec;
  const u8* rec = recordOf(pRecv, kSize);
  VmAtelBuff *cas, *tar;
  if (!rec || !scheduleParties(rec, kActIndexCas, kActIndexTar, kUniqueNoCas, kUniqueNoTar, &cas, &tar))
    return 0;
  if (cas->SkipMapSch || tar->SkipMapSch || !zone) return 0;
  zone->SetAction(le::load32(rec + kId), cas->actp, tar->actp);
  return 1;
}

// The record names a magic by a 16-bit file number instead of a schedule id. It brings no battle
// result, so the UseMagic overload without a CVmSchStatus is called.
char RecvMagicSchedulor(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace magic_schedulor_rec;
  const u8* rec = recordOf(pRecv, kSize);
  VmAtelBuff *cas, *tar;
  if (!rec || !scheduleParties(rec, kActIndexCas, kActIndexTar, kUniqueNoCas, kUniqueNoTar, &cas, &tar))
    return 0;
  if (cas->SkipMagicSch || tar->SkipMagicSch || !cas->actp || !tar->actp) return 0;
  char none[1] = "";
  cas->actp->UseMagic(le::load16(rec + kFileNum), tar->actp, none, 0, static_cast<VmActor::DAMAGE_KIND>(0));
  return 1;
}

// Unpacks a battle result and dispatches it by command number. The status created here has to
// leave by exactly one way: released on a drop and after commands 7 to 10 and 12, or handed to the
// caster by SetAttack or UseMagic.
char RecvBattleCalc2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const u8* rec = recordOf(pRecv, battle2_rec::kData);
  if (!rec) return 0;
  auto* st = new CVmSchStatus;
  if (!st) return 0;
  // recordOf has guaranteed at least kData bytes, so the subtraction cannot wrap; an empty
  // remainder is left to Unpack to judge.
  if (!st->Unpack(rec + battle2_rec::kData, pRecv->Size() - battle2_rec::kData)) {
    st->Release();
    return 0;
  }
  auto drop = [st] {
    st->Release();
    return static_cast<char>(0);
  };
  VmAtelBuff* casBuff = st->GetCasterAtelBuf();
  VmAtelBuff* tarBuff = st->GetTargetAtelBuf(0);
  VmActor* caster = dynamic_cast<VmActor*>(st->GetCaster());
  VmActor* target = dynamic_cast<VmActor*>(st->GetTarget());
  if (!caster || !target || !casBuff || !tarBuff || !casBuff->ResFlag || !tarBuff->ResFlag) return drop();
  if (VmAtelBuff* own = AtelBuffAt(LoginActIndex)) {
    if (casBuff == own && IsFishingStatus(own->game_status)) return drop();
    // When the player is acted on without having a target, the acting character becomes the
    // target. This happens before the command is examined, so a record dropped further down can
    // still set it.
    if (tarBuff == own && !EventExecFlag && g_pDuInputCtrl && !g_pDuInputCtrl->HaveTarget() &&
        !g_DuMenuMng.IsPropertyWindow(kBattleNoTargetWindow))
      g_pDuInputCtrl->SetTarget(casBuff->id, 0);
  }
  const u16 modes = eventModes();
  // One event character on either side is enough to drop the battle, but only while the player's
  // event runs and the mode bit is set.
  if (EventExecFlag && (modes & kEventModeBattleEventChars) && (casBuff->EventFlag || tarBuff->EventFlag))
    return drop();
  const u32 cmd_no = st->m_pclsData->m_uCmdNo;
  switch (cmd_no) {
    case 1:
    case 2:
      // Only a figure plays an attack and takes the status; any other actor would drop it.
      if (!caster->IsKindOf(&VmSkeletonActor::classVmSkeletonActor)) return drop();
      caster->SetAttack(st);
      return 1;
    case 3:
    case 4:
    case 5:
    case 6:
    case 11:
    case 13:
      // casBuff is not null here, so a missing login buffer cannot match it. Other characters'
      // actions are not held back by this test.
      if (casBuff == AtelBuffAt(LoginActIndex) && EventExecFlag && !(modes & kEventModeOwnActions)) return drop();
      if (!caster->IsKindOf(&VmControlActor::classVmControlActor)) return drop();
      // The caster takes over the status, so it is not released here.
      caster->UseMagic(st);
      return 1;
    case 7:
    case 8:
    case 9:
    case 10:
      casting(st, casBuff, caster);
      // casting has only read from the status and keeps no pointer to it, so it is released at
      // once.
      st->Release();
      return 1;
    case 12:
      // The action is played by the caster on itself; the record's target only had to exist.
      caster->SetAction(st->m_pclsData->m_uCmdArg[0], caster, nullptr);
      st->Release();
      return 1;
    default:
      // 0: no action; 14 and on name no action kind.
      return drop();
  }
}

// Prints a line only if both characters are present, loaded and match their unique numbers, and
// the player is in a zone.
char RecvBattleMessage(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace battle_message_rec;
  const u8* rec = recordOf(pRecv, kSize);
  if (!rec) return 0;
  const u16 casIndex = le::load16(rec + kActIndexCas), tarIndex = le::load16(rec + kActIndexTar);
  const u16 mes = le::load16(rec + kMessageNum);
  VmAtelBuff* cas = AtelBuffAt(casIndex);
  VmAtelBuff* tar = AtelBuffAt(tarIndex);
  if (!cas || !tar || app.app_phase != APP_ZONEIN) return 0;
  if (cas->id.UniqueNo != le::load32(rec + kUniqueNoCas) || tar->id.UniqueNo != le::load32(rec + kUniqueNoTar))
    return 0;
  if (!cas->ResFlag || !tar->ResFlag || mes >= kBattleMessageNum) return 0;
  battleLine(casIndex, tarIndex, &cas->id, &tar->id, le::load32(rec + kData), le::load32(rec + kData2), mes,
             static_cast<s8>(rec[kType]));
  return 1;
}

// Only the caster has to match its unique number. The target is looked up by index alone and may
// be absent.
char RecvBattleMessage2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace battle_message2_rec;
  const u8* rec = recordOf(pRecv, kSize);
  if (!rec) return 0;
  const u16 casIndex = le::load16(rec + kActIndexCas), tarIndex = le::load16(rec + kActIndexTar);
  const u16 mes = le::load16(rec + kMessageNum);
  VmAtelBuff* cas = namedBuff(casIndex, le::load32(rec + kUniqueNoCas));
  if (!cas || mes >= kBattleMessageNum) return 0;
  VmAtelBuff* tar = AtelBuffAt(tarIndex);
  // Stands in for an absent target so that the filter still gets an id to read; GetMessageColor
  // then finds no target buffer and uses MessageColorType7.
  CHAR_ID none{};
  battleLine(casIndex, tarIndex, &cas->id, tar ? &tar->id : &none, le::load32(rec + kData), le::load32(rec + kData2),
             mes, static_cast<s8>(rec[kType]));
  return 1;
}
