/*
 * Passes the opening, row colour and keys of the equipment window's list to hooks in DuItemFamily;
 * an unset hook means nothing happens, or row colour 0.
 */
#include "main/windows/item/equip_ctrl.h"

#include "main/windows/item/item_family.h"

RoWndItemCtrl* g_pItemCtrlEquip = nullptr;

void RoWndItemCtrlEquip::OnCreate(CDuMenuCtrlData*) {
  if (DuItemFamily().equip_items_created) DuItemFamily().equip_items_created();
}

u32 RoWndItemCtrlEquip::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  return DuItemFamily().equip_row_colour ? DuItemFamily().equip_row_colour(item, def) : 0;
}

void RoWndItemCtrlEquip::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (DuItemFamily().equip_item_key) DuItemFamily().equip_item_key(key, item);
}
