/*
 * Turns the server's status packets into the state the rest of the client reads about the own
 * character. The client status arrives in two halves that fill status_data, while the server
 * status and the equipment models go to the own buffer found through LoginActIndex. A caller of
 * ReqCliStatus leaves a callback that the first half runs, and the second half sets the ready
 * flag. The handlers copy fields at fixed record offsets through the little-endian loaders, so the
 * layouts in the header must match the packets byte for byte.
 */
#include "main/actor/atelnet/atel_status.h"

#include "console/bytes/bytes.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/gc_zone_records.h"
#include "main/net/game_prot/game_prot.h"
#include "main/ui/window_hooks.h"

namespace le = console::le;

// Starts as zeros, which is not the none value; slots count as empty only once kCliStatusNone has
// been written to them.
u16 CliStatus[kCliStatusNum] = {};
char (*CliStatusCallPtr)() = nullptr;
float StatusOffset1[4] = {}, StatusOffset2[4] = {}, StatusOffset3[4] = {}, StatusOffset4[4] = {};

namespace {

constexpr int kGrapNum = 9;

}  // namespace

char ReqCliStatus(char (*call)()) {
  // There is one callback slot: a second request before the answer replaces the first callback,
  // and a null `call` disarms it.
  CliStatusCallPtr = call;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_CLISTATUS, 0, 0);
  if (!slot) return 0;
  gcZoneSendQueSet(slot, kCliStatusReqSize, 0);
  return 1;
}

char RecvCliStatus(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace cli_status_rec;
  const u8* r = pRecv->bytes();
  STATUS_DATA& s = status_data;
  s.hpmax = le::loadS32(r + kHpMax);
  s.mpmax = le::loadS32(r + kMpMax);
  s.mjob_no = r[kMjobNo];
  s.mjob_lv = r[kMjobLv];
  s.sjob_no = r[kSjobNo];
  s.sjob_lv = r[kSjobLv];
  s.exp_now = le::load16(r + kExpNow);
  s.exp_next = le::load16(r + kExpNext);
  for (int i = 0; i < 7; ++i) {
    s.bp_base[i] = le::load16(r + kBpBase + 2 * i);
    // The cast restores the sign of the raw word: 0xFFFB becomes -5.
    s.bp_adj[i] = static_cast<s16>(le::load16(r + kBpAdj + 2 * i));
  }
  s.atk = static_cast<s16>(le::load16(r + kAtk));
  s.def = static_cast<s16>(le::load16(r + kDef));
  for (int i = 0; i < 8; ++i) s.def_elem[i] = static_cast<s16>(le::load16(r + kDefElem + 2 * i));
  s.designation = le::load16(r + kDesignation);
  s.rank = le::load16(r + kRank);
  s.rankbar = le::load16(r + kRankbar);
  s.BindZoneNo = le::load16(r + kBindZoneNo);
  s.MonsterBuster = le::load32(r + kMonsterBuster);
  s.nation = r[kNation];
  s.myroom = r[kMyroom];
  // Runs after the last field is stored, so the callback can read the new values from status_data.
  // Its result is ignored.
  if (CliStatusCallPtr) {
    CliStatusCallPtr();
    CliStatusCallPtr = nullptr;
  }
  return 1;
}

char RecvCliStatus2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace cli_status2_rec;
  const u8* r = pRecv->bytes();
  // The two tables meet exactly: recast 30 ends at 4 + 4 * 31 = 128, where skill 0 begins, and
  // skill 63 ends at 256, the record size.
  for (int i = 0; i < 64; ++i) status_data.skill_base[i] = le::load16(r + kSkillBase + 2 * i);
  for (int i = 0; i < 31; ++i) status_data.CommandRecast[i] = le::load32(r + kCommandRecast + 4 * i);
  DuWindows().ability_recast(status_data.CommandRecast);
  status_data.RdyFlag = 1;
  return 1;
}

char RecvServerStatus(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  using namespace server_status_rec;
  VmAtelBuff* b = AtelBuffAt(LoginActIndex);
  const u8* r = pRecv->bytes();
  // Tested before the first write, so a refused record leaves both CliStatus and the buffer as
  // they were.
  if (!b || le::load32(r + kUniqueNo) != b->id.UniqueNo) return 0;
  for (int i = 0; i < kCliStatusNum; ++i) {
    const u8 v = r[kBufStatus + i];
    // The none value is widened from 0xFF to 0xFFFF; a plain copy would leave 255, which does not
    // equal kCliStatusNone.
    CliStatus[i] = v == 0xFF ? kCliStatusNone : v;
  }
  const u32 f0 = le::load32(r + kFlags0);
  b->hideflag = gcBits(f0, 0, 1);
  b->sleepflag = gcBits(f0, 1, 1);
  b->groundflag = gcBits(f0, 2, 1);
  b->CliPosInitFlag = gcBits(f0, 3, 1);
  b->LfgFlag = gcBits(f0, 4, 1);
  b->AnonymousFlag = gcBits(f0, 5, 1);
  b->YellFlag = gcBits(f0, 6, 1);
  b->AwayFlag = gcBits(f0, 7, 1);
  b->Gender = gcBits(f0, 8, 1);
  b->NpcStat = gcBits(f0, 9, 2);  // the own character is no monster: its MonStat is a player's state
  b->GraphSize = gcBits(f0, 11, 2);
  b->PlooverIndex = gcBits(f0, 13, 3);
  b->HpMax = static_cast<u8>(gcBits(f0, 16, 8));
  b->OrbilaneFlag = gcBits(f0, 24, 1);
  b->ChimelinkFlag = gcBits(f0, 25, 1);
  // Called for each record with the flag set, while the fields below still hold their earlier
  // values.
  if (b->ChimelinkFlag) CallClMotd();
  b->LinkDeadFlag = gcBits(f0, 26, 1);
  b->TargetCurFlag = gcBits(f0, 27, 1);
  b->TalkUcoffFlag = gcBits(f0, 28, 1);
  b->GmLevel = gcBits(f0, 29, 3);
  const u32 sp = le::load32(r + kSpeedWord);
  // Sent in tenths: 45 gives 4.5, and the 12 bits reach at most 409.5.
  b->MoveSpeed = static_cast<float>(gcBits(sp, 0, 12)) / 10.0f;
  b->HackmoveFlag = gcBits(sp, 12, 1);
  b->FreezeFlag = gcBits(sp, 13, 1);
  b->GMInvisFlag = gcBits(sp, 14, 1);
  b->InvisFlag = gcBits(sp, 15, 1);
  b->PvPFlag = gcBits(sp, 16, 1);
  b->BazaarFlag = gcBits(sp, 29, 1);
  b->CharmFlag = gcBits(sp, 30, 1);
  b->GmIconFlag = gcBits(sp, 31, 1);
  b->server_statsu = static_cast<GAME_STATUS>(r[kServerStatus]);
  // Red ends in the low byte: R 0x10, G 0x20, B 0x30 give 0x302010.
  b->NameIconColor = (static_cast<u32>(r[kB]) << 16) + (static_cast<u32>(r[kG]) << 8) + r[kR];
  const u32 f2 = le::load32(r + kFlags2);
  b->NamedFlag = gcBits(f2, 0, 1);
  b->SingleFlag = gcBits(f2, 1, 1);
  b->AutoPartyFlag = gcBits(f2, 2, 1);
  // Kept as sent: every reader looks the pet up through AtelBuffAt.
  b->PetIndex = static_cast<u16>(gcBits(f2, 3, 16));
  b->MotStopFlag = gcBits(f2, 19, 1);
  b->CliPriorityFlag = gcBits(f2, 20, 1);
  return 1;
}

char RecvGrapList(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  VmAtelBuff* b = AtelBuffAt(LoginActIndex);
  if (!b) return 1;
  const u8* r = pRecv->bytes() + grap_list_rec::kGrapIDTbl;
  const u16 first = le::load16(r);
  b->race = static_cast<u8>(first >> 8);
  for (int i = 0; i < kGrapNum; ++i) {
    // The first word carries two values: 0x0305 gives race 3 and 5 for slot 0.
    const u16 v = i == 0 ? static_cast<u16>(first & 0xFF) : le::load16(r + 2 * i);
    // Compared before the store below overwrites the old model. Bits are only added here, so
    // changes from several packets pile up: slots 2 and 4 give 0x14.
    if (b->Equip[i] != v) b->EquipBit = static_cast<u16>(b->EquipBit | 1u << i);
    b->Equip[i] = v;
  }
  return 1;
}

char RecvAuctionHouse(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) {
  const VmAtelBuff* b = AtelBuffAt(LoginActIndex);
  if (!b || b->game_status == G_CAMP || b->game_status == G_NOR_OBL) return 0;
  return DuWindows().delivery_enter();
}
