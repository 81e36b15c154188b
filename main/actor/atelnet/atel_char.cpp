#include "main/actor/atelnet/atel_char.h"

#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_session.h"
#include "main/actor/atelnet/atel_tables.h"
#include "main/actor/event/event_start.h"
#include "main/net/engine_net/en_acv.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/game_prot/game_prot.h"
#include "main/render/lu_vect_collision.h"

namespace {

u32 drop_count = 0;

constexpr unsigned kPosHeadAt = 4;
constexpr int kNamedIndexMin = 0x600;  // server characters from here carry their own names

// The buffer at a record's index, made when the entry is empty; null (record dropped) for an
// index outside the server's entries or when the heap has no block.
VmAtelBuff* bufferFor(u16 index) {
  if (index >= kActerBuffCharNum) return nullptr;
  if (!ActerBuffPtr[index]) {
    auto* b = new VmAtelBuff;
    if (!b) return nullptr;
    ActerBuffPtr[index] = b;
  }
  return ActerBuffPtr[index];
}

// Every other entry of 0 to 1791 holding `unique` is emptied.
void scanMoved(u16 index, u32 unique) {
  for (int i = 0; i < kActerBuffCharNum; ++i) {
    VmAtelBuff* b = ActerBuffPtr[i];
    if (b && i != index && b->id.UniqueNo == unique) AtelBuffEmpty(b);
  }
}

// The name text at `at` bytes into the record, cut to 15 bytes and to the record's length
// beyond its fixed size (which counts the name's first four bytes).
void copyName(VmAtelBuff* b, const GP_GAME* rec, unsigned at, unsigned fixed) {
  unsigned char tmp[16] = {};
  enQueStrCpy(tmp, sizeof tmp, rec->bytes() + at, fixed, rec->Size2());
  b->SetName(reinterpret_cast<const char*>(tmp));
  b->name[24] = 0;
}

// The name of the monster name table's first record whose number is `unique` (all 32 bits),
// else "NPC".
void monsterName(VmAtelBuff* b, u32 unique) {
  const char* found = "NPC";
  char field[monster_name_rec::kNameSize + 1] = {};
  if (MonName)
    for (s32 i = 0; i < MonNameCount; ++i) {
      const u8* r = MonName + static_cast<std::size_t>(i) * monster_name_rec::kSize;
      if (le::load32(r + monster_name_rec::kNum) != unique) continue;
      std::memcpy(field, r + monster_name_rec::kName, monster_name_rec::kNameSize);
      found = field;
      break;
    }
  b->SetName(found);
  b->name[24] = 0;
}

// The position part: spos and pos, the heading, the speeds, the move time and the modes.
void applyPosition(VmAtelBuff* b, const GP_SERV_POS_HEAD& h, bool calibrate) {
  float x = h.x(), y = h.y(), z = h.z();
  float ground = 0.0f;
  if (calibrate && VCalibrate(x, y, z, 50.0f, &ground) == 1) y = ground;
  const float p[4] = {x, y, z, 1.0f};
  const float d[4] = {0.0f, enDirNetToCli(h.dir()), 0.0f, 1.0f};
  std::memcpy(b->spos, p, sizeof p);
  std::memcpy(b->pos, p, sizeof p);
  std::memcpy(b->sdir, d, sizeof d);
  std::memcpy(b->dir, d, sizeof d);
  b->MoveSpeed = static_cast<float>(h.Speed()) / 10.0f;
  b->SpeedBase = static_cast<float>(h.SpeedBase()) / 10.0f;
  const u16 mov = static_cast<u16>(h.MovTime());
  b->MoveTime = mov;
  b->LocalMoveFlag = 0;
  if (b->MoveTime < b->MoveTimeOld) {
    b->MoveMainTime = static_cast<s16>(b->MoveTime);
    b->MoveTimeOld = mov;
    b->IdleDefMotionReset();
  } else {
    b->MoveMainTime = static_cast<s16>(b->MoveTime - b->MoveTimeOld);
    b->MoveTimeOld = mov;
  }
  b->MoveMainTime = static_cast<s16>(b->MoveMainTime + 8);
  b->SevRecFlag = 1;
  b->CliRunMode = h.RunMode();
  b->CliTargetMode = h.TargetMode();
  b->groundflag = h.GroundFlag();
  b->FaceTarget = static_cast<u16>(h.facetarget());
}

// The status and flag block. `npc`: a server character (MonStat of a non-monster is its
// NpcStat, no colour, no hack-move flag, the occlusion bit copied).
void applyStatus(VmAtelBuff* b, const GP_SERV_POS_HEAD& h, bool npc) {
  b->MonsterFlag = h.Flags28(0, 1);
  b->hideflag = h.Flags28(1, 1);
  b->sleepflag = h.Flags28(2, 1);
  if (!npc || b->MonsterFlag)
    b->MonStat = h.Flags28(3, 2);
  else
    b->NpcStat = h.Flags28(3, 2);
  b->PlooverIndex = h.Flags28(5, 3);
  b->CliPosInitFlag = h.Flags28(8, 1);
  b->GraphSize = h.Flags28(9, 2);
  b->LfgFlag = h.Flags28(11, 1);
  b->AutoPartyFlag = h.Flags32(31, 1);
  b->AnonymousFlag = h.Flags28(12, 1);
  b->YellFlag = h.Flags28(13, 1);
  b->AwayFlag = h.Flags28(14, 1);
  b->Gender = h.Flags28(15, 1);
  b->OrbilaneFlag = h.Flags28(16, 1);
  b->ChimelinkFlag = h.Flags28(17, 1);
  b->LinkDeadFlag = h.Flags28(18, 1);
  b->TargetCurFlag = h.Flags28(19, 1);
  b->TalkUcoffFlag = h.Flags28(20, 1);
  b->HpMax = h.HpMax();
  b->server_statsu = static_cast<GAME_STATUS>(h.server_status());
  b->NameIconColor = npc ? 0u : h.Flags32(0, 24);
  b->HackmoveFlag = npc ? 0u : h.Flags28(27, 1);
  b->GmLevel = h.Flags28(24, 3);
  b->GMInvisFlag = h.Flags28(28, 1);
  b->InvisFlag = h.Flags28(29, 1);
  b->TurnOnFlag = h.Flags28(30, 1);
  b->PvPFlag = h.Flags32(24, 1);
  b->BazaarFlag = h.Flags28(31, 1);
  b->ShadowFlag = h.Flags32(25, 1);
  b->CharmFlag = h.Flags32(27, 1);
  b->GmIconFlag = h.Flags32(28, 1);
  b->NamedFlag = h.Flags32(29, 1);
  b->SingleFlag = h.Flags32(30, 1);
  b->PetMode = h.Flags36(0, 2);
  b->PetNewFlag = h.Flags36(2, 1);
  b->PetKillFlag = h.Flags36(3, 1);
  b->MotStopFlag = h.Flags36(4, 1);
  b->CliPriorityFlag = h.Flags36(5, 1);
  b->NpcPetFlag = h.Flags36(6, 1);
  b->OcclusionoffFlag = npc ? h.Flags36(7, 1) : 0u;
}

// The nine model numbers of a record at `at` (little-endian u16s).
void applyModel(u16 index, const GP_GAME* rec, unsigned at) {
  u16 tbl[9];
  for (int k = 0; k < 9; ++k) tbl[k] = le::load16(rec->bytes() + at + 2 * k);
  SetPctypeEquip(index, tbl);
}

// Element 0 of Equip with its change bit.
void setEquip0(VmAtelBuff* b, u16 v) {
  if (b->Equip[0] != v) b->EquipBit = static_cast<u16>(b->EquipBit | 1u);
  b->Equip[0] = v;
}

// A refused partial update: the buffer is emptied and the full report asked for at once (an
// emptied buffer has no unique number, so nothing else would ever ask for it).
char refuse(VmAtelBuff* b, u16 index) {
  AtelBuffEmpty(b);
  b->ReqChrDataFlag = 1;
  ReqChrData(static_cast<s16>(index));
  return 0;
}

// The record's identity, then a removal or the full-report gate, as both record kinds take
// them: 1 (a removal, taken) or 0 (a partial update refused) ends the record; -1 lets the
// record's parts be copied.
int takeIdentity(VmAtelBuff* b, u16 index, u32 unique, u8 flg, bool full) {
  b->id.GuideNo = index;
  b->id.UniqueNo = unique;
  b->KillFlag = 0;
  if (flg & kCharSendRemove) {
    b->KillFlag = 1;
    b->RecvBit = 0;
    if (!b->EventFlag2) b->hideflag = 1;
    return 1;
  }
  b->TargetNameFlag = 0;
  if (b->RecvBit == 0) {
    if (!full) return refuse(b, index);
    b->RecvBit = flg;
  }
  return -1;
}

// The sub-kind's layout length.
unsigned npcLayoutSize(u32 subKind) {
  switch (subKind) {
    case 1: return kCharNpc2Size;
    case 2: case 3: case 4: return kCharDoorSize;
    default: return kCharNpcSize;
  }
}

}  // namespace

u32 AtelCharDropCount() { return drop_count; }

void AtelBuffEmpty(VmAtelBuff* b) {
  if (!b) return;
  b->EventDelete();
  b->ObjectDelete();
  b->Reset(0);
}

void SetPctypeEquip(u16 index, const u16* GrapTbl) {
  VmAtelBuff* b = AtelBuffAt(index);
  if (!b || !GrapTbl) return;
  b->race = static_cast<u8>(GrapTbl[0] >> 8);
  for (int k = 0; k < 9; ++k) {
    const u16 v = k == 0 ? static_cast<u16>(GrapTbl[0] & 0xFF) : GrapTbl[k];
    if (b->Equip[k] != v) b->EquipBit = static_cast<u16>(b->EquipBit | 1u << k);
    b->Equip[k] = v;
  }
}

char RecvCharPc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pRecv || pRecv->Size() < kCharPcSize) {
    ++drop_count;
    return 0;
  }
  const GP_SERV_POS_HEAD h(pRecv->bytes() + kPosHeadAt);
  const u16 index = h.ActIndex();
  const u32 unique = h.UniqueNo();
  const u8 flg = h.SendFlg();
  VmAtelBuff* b = bufferFor(index);
  if (!b) {
    ++drop_count;
    return 0;
  }
  if (b->id.UniqueNo != 0 && b->id.UniqueNo != unique) {
    AtelBuffEmpty(b);
    scanMoved(index, unique);
  }
  const bool full = (flg & 0x1F) == 0x1F;
  if (full) {
    scanMoved(index, unique);
    b->RecvBit = flg;
    b->EventEndReqFlag = 0;
  }
  b->KillTime = 60.0f;
  b->DispFlag = 0;
  b->type = 0;
  if (const int ended = takeIdentity(b, index, unique, flg, full); ended >= 0) return static_cast<char>(ended);
  if (flg & kCharSendName) copyName(b, pRecv, kCharPcNameAt, kCharPcSize);
  if (flg & kCharSendPos) applyPosition(b, h, true);
  if (flg & kCharSendTarget) b->BtTargetID = h.BtTargetID();
  if (flg & kCharSendModel) applyModel(index, pRecv, 54);
  if (flg & kCharSendStatus) applyStatus(b, h, false);
  return 1;
}

char RecvCharNpc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  if (!pRecv || pRecv->Size() < kCharNpcSize) {
    ++drop_count;
    return 0;
  }
  const GP_SERV_POS_HEAD h(pRecv->bytes() + kPosHeadAt);
  const u8 flg = h.SendFlg();
  if (flg == 0) return 0;
  const u16 index = h.ActIndex();
  const u32 unique = h.UniqueNo();
  const u32 subKind = le::load16(pRecv->bytes() + 48) & 7u;
  if (index >= kActerBuffCharNum || pRecv->Size() < npcLayoutSize(subKind)) {
    ++drop_count;
    return 0;
  }
  VmAtelBuff* b = bufferFor(index);
  if (!b) {
    ++drop_count;
    return 0;
  }
  if (b->id.UniqueNo != unique) {
    if (b->id.UniqueNo != 0) AtelBuffEmpty(b);
    scanMoved(index, unique);
  }
  const u8 mask = subKind == 1 ? 0x17 : 0x07;
  const bool full = (flg & mask) == mask;
  if (full) scanMoved(index, unique);
  b->KillTime = 60.0f;
  b->DispFlag = 0;
  if (subKind == 0 && (flg & kCharSendName) && index >= kNamedIndexMin)
    copyName(b, pRecv, kCharNpcNameAt, kCharNpcSize);
  else if (index < kNamedIndexMin)
    monsterName(b, unique);
  if (const int ended = takeIdentity(b, index, unique, flg, full); ended >= 0) return static_cast<char>(ended);
  if (flg & kCharSendPos) {
    const bool calibrate = (unique >> 24) == 0x01 && !h.GroundFlag() && subKind != 2 && subKind != 3;
    applyPosition(b, h, calibrate);
  }
  if (flg & kCharSendTarget) b->BtTargetID = h.BtTargetID();
  if (flg & kCharSendStatus) {
    applyStatus(b, h, true);
    if (h.KingFlag() && !b->RecvKingFlag) {
      ++RecvKingCounter;
      b->RecvKingFlag = 1;
    }
  }
  const u8* rec = pRecv->bytes();
  switch (subKind) {
    case 1:
      b->type = b->NpcPetFlag ? 0 : 1;
      if (flg & kCharSendModel) applyModel(index, pRecv, 50);
      break;
    case 0: {
      const u16 grap = le::load16(rec + 50);
      b->type = 2;
      b->race = grap >= 531 && grap < 553 ? 3 : 0;
      setEquip0(b, grap);
      if ((grap >= 50 && grap <= 59) || (grap >= 960 && grap <= 969) || (grap >= 814 && grap <= 817))
        b->TargetNameFlag = 1;
      break;
    }
    case 2: case 3: case 4:
      b->race = 0;
      b->type = static_cast<u8>(subKind + 1);
      setEquip0(b, 0);
      b->DoorId = le::load32(rec + 52);
      b->TargetNameFlag = 1;
      if (subKind != 2) {
        b->ModelStartTime = le::load32(rec + 56);
        b->ModelTime = b->ModelStartTime + le::load16(rec + 60);
      }
      break;
    default:
      break;
  }
  return 1;
}

char RecvCharDel(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 1; }
