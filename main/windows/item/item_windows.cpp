/*
 * Defines the global pointer to the storage window, which starts null until other code sets it.
 */
#include "main/windows/item/item_windows.h"

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/ui/menu_mng.h"
#include "main/windows/item/bank.h"
#include "main/windows/item/item_family.h"

RoWndBank* g_pRoWndBank = nullptr;

