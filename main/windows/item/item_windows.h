// The item windows beside the inventory, the description, the money and quantity dialogs and
// the main menu (their own headers): the trade and its offer window, the treasure pool, the
// hand-over, and the storage.
#pragma once

#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/menu_wind.h"
#include "main/windows/item/money.h"
#include "main/windows/item/handover.h"
#include "main/windows/item/loot.h"
#include "main/windows/item/trade.h"
