#include "main/actor/atelnet/atel_char.h"

#include "main/actor/atelnet/atel_buff.h"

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

char RecvCharPc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvCharNpc(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
char RecvCharDel(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*) { return 0; }
