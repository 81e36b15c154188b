// The shop windows: shops, the guild shop, the bazaar and the auction house's menus. Each
// is made as its window is built; null until then. The auction house's are in auction.h.
#pragma once

#include "main/windows/shop/auction.h"
#include "main/windows/shop/shop.h"
#include "main/windows/social/bazar_message.h"

class CDuMenuPrimitive;

