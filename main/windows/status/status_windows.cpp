#include "main/windows/status/status_windows.h"

#include <cstring>

#include "main/core/diag.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_item.h"

namespace {
constexpr const char* kSlotNames[] = {"main", "sub",  "range", "ammo",  "head",  "body",  "hands", "legs",
                                      "feet", "neck", "waist", "ear1", "ear2", "ring1", "ring2", "back"};
u32 g_inspected = 0;
}  // namespace

int CDuEquip::GetEquipNoByName(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < 16; ++i)
    if (std::strcmp(name, kSlotNames[i]) == 0) return i;
  return -1;
}

char CDuEquip::SetEquipPos(const GC_ITEM_DATA* item, int slot) {
  return gcEquipChangeSet(slot, item ? item->Head.ItemIndex : 0);
}

void CDuInspect::BeginInspect(u32 targetUniqNo, int cmd) {
  g_inspected = targetUniqNo;
  QeHostNote("CDuInspect::BeginInspect %08X (%d): no inspection window yet\n", targetUniqNo, cmd);
}
u32 CDuInspect::LastInspected() { return g_inspected; }
void CDuInspect::Reset() { g_inspected = 0; }

CDuEquip* g_pDuEquip = nullptr;
CDuInspect* g_pDuInspect = nullptr;
CDuBattleMode* g_pDuBattleMode = nullptr;
CDuPersona* g_pDuPersona = nullptr;
CDuMagicSelect* g_pDuMagicSelect = nullptr;
CDuMagicSelect2* g_pDuMagicSelect2 = nullptr;
CDuAbiSelect* g_pDuAbiSelect = nullptr;
CDuAbiSelect2* g_pDuAbiSelect2 = nullptr;
CDuGuageWindow* g_pDuGuageWindow = nullptr;
CDuMenuPrimitive* g_pDuPersonaMain = nullptr;
CDuMenuPrimitive* g_pDuPersonaLevel = nullptr;
CDuMenuPrimitive* g_pDuPersonaProf = nullptr;
CDuMenuPrimitive* g_pDuPersonaBattle = nullptr;
CDuMenuPrimitive* g_pDuPersonaMagic = nullptr;
CDuMenuPrimitive* g_pDuPersonaCombine = nullptr;
CDuMenuPrimitive* g_pObMenuQuest = nullptr;
CDuMenuPrimitive* g_pObMenuQuestSub = nullptr;
CDuMenuPrimitive* g_pObMenuMission = nullptr;
CDuMenuPrimitive* g_pObMenuEventItem = nullptr;
CDuMenuPrimitive* g_pObMenuEventItemSub = nullptr;
