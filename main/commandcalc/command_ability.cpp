// Item, equipment, magic and ability commands: use an item, change equipment, cast a spell, a
// ninjutsu or a song, use a weapon skill, an ability or a pet command, by name or number, on a
// target given by name, pronoun or the main target; and the recast time of an ability or a
// spell (docs/commands.md, "Items, spells and abilities").
#include <cstdio>
#include <cstdlib>

#include "main/actor/atelnet/atel_buff.h"
#include "main/commandcalc/command_common.h"
#include "main/commandcalc/command_handlers.h"
#include "main/commandcalc/command_helpers.h"
#include "main/commandcalc/commandcalc.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/msg_zur.h"
#include "main/ui/game_status.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_use.h"
#include "main/windows/status/ob_menu_ability.h"
#include "main/windows/status/ob_menu_magic.h"
#include "main/windows/status/status_windows.h"

using namespace cmdcommon;

namespace {

constexpr u16 kActMagic = 3, kActTech = 7, kActAbility = 9;
constexpr int kGateAll = 63, kGateEquip = 6;
constexpr int kSpellLimit = 512, kTechLimit = 512, kAbilityLimit = 768;
constexpr int kSlotFirst = 1, kSlotLast = 80;
constexpr int kNotInStance = 15;    // error message
constexpr int kEquipLocked = 141;   // error text
constexpr int kEquipped = 67, kTakenOff = 68;  // messages of page 9

struct MagicCate {
  s16 comnum;
  s16 category;
};
constexpr MagicCate MagicCateTbl[] = {{COM_MAGIC, 0}, {COM_SONG, 5}, {COM_NINJUTSU, 4}, {0, 0}};

int categoryOf(int cmdnum) {
  for (const MagicCate* r = MagicCateTbl; r->comnum; ++r)
    if (r->comnum == cmdnum) return r->category;
  return 0;
}

// An action of a numbered kind (spell, weapon skill, ability): the number by name, else as a
// number; the target by word 2, else the main target; `trace` notes a queued request.
int numberedAction(int cmdnum, int n, int limit, u16 kind, bool trace, int line) {
  if (n == -1) n = atonN(word(1));
  CHAR_ID* target = targetOrMain(2);
  if (!target || n < 0 || n >= limit) return -cmdnum;
  if (action(target, kind, static_cast<u32>(n)) && trace) {
    ErrNoSet("commandcalc", static_cast<u32>(line));
    err_print("%s(%d):G.%u,U.%u\n", word(1) ? word(1) : "", n, target->GuideNo, target->UniqueNo);
  }
  return cmdnum;
}

}  // namespace

int cmdf_COM_MAGIC(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateAll)) return cmdnum;
  const int n = ObMenuMagicQueryMagicNumberByName(word(1), categoryOf(cmdnum));
  return numberedAction(cmdnum, n, kSpellLimit, kActMagic, true, __LINE__);
}

int cmdf_COM_TECH(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateAll)) return cmdnum;
  if (!IsGameStatus(kGStatBtlIdle)) {
    errMsg(kNotInStance);
    return cmdnum;
  }
  const int n = ObMenuTechQueryTechNumberByName(word(1));
  return numberedAction(cmdnum, n, kTechLimit, kActTech, true, __LINE__);
}

int cmdf_COM_ABILITY(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateAll)) return cmdnum;
  const int n = ObMenuAbilityQueryAbilityNumberByName(word(1), cmdnum == COM_PET ? 1 : 0);
  return numberedAction(cmdnum, n, kAbilityLimit, kActAbility, false, __LINE__);
}

int cmdf_COM_ITEM(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateAll)) return cmdnum;
  if (!word(1)) return -cmdnum;
  // Locked items too: the server tells why one cannot be used.
  const int index = GetItemIndexByName(SAVE_ITEM_CATEGORY_PROPERTY, word(1), 0);
  if (index < 0) return -cmdnum;
  CHAR_ID* target = targetOrMain(2);
  if (!target || index < kSlotFirst || index > kSlotLast) return -cmdnum;
  if (!UseItemIndex(index, target)) {
    wng_print("gcItemUseSet ERR!");
    return -cmdnum;
  }
  return cmdnum;
}

int cmdf_COM_EQUIP(char*, char*, int cmdnum) {
  if (!CheckGameStatus(kGateEquip)) return cmdnum;
  const int slot = CDuEquip::GetEquipNoByName(word(1));
  if (slot < 0) return -cmdnum;
  if (!word(2)) {
    if (g_pDuEquip && g_pDuEquip->SetEquipPos(nullptr, slot)) msg(kTakenOff);
    return cmdnum;
  }
  // Locked items are found too, so that the player is told why one cannot be worn.
  const GC_ITEM_DATA* item = GetItemDataByName(SAVE_ITEM_CATEGORY_PROPERTY, word(2), 0, 1);
  if (!item) return cmdnum;
  if (item->Head.LockFlg) {
    err(kEquipLocked);
  } else if (g_pDuEquip && g_pDuEquip->SetEquipPos(item, slot)) {
    msg(kEquipped);
  } else {
    err(kEquipLocked);
  }
  return cmdnum;
}

int cmdf_COM_RECAST(char*, char*, int cmdnum) {
  int n = ObMenuAbilityQueryAbilityNumberByName(word(1), 0);
  int t = n >= 0 ? ObMenuAbilityGetRecastTime(n) : -1;
  if (t < 0) {
    n = ObMenuMagicQueryMagicNumberByName(word(1), 0);
    t = n >= 0 ? ObMenuMagicGetRecastTime(n) : -1;
  }
  if (n < 0 || t < 0) return -cmdnum;
  char line[128];
  std::snprintf(line, sizeof line, "%s : %d sec.", word(1), t);
  if (g_pMsgZurData) g_pMsgZurData->AddSystemString(line);
  return cmdnum;
}
