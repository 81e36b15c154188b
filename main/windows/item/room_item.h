// What the storage and gardening windows read of a room item's attribute bytes (the room item
// record: byte 0 the pot's growth step, byte 1 bit 6 laid out in the room, bit 7 growth
// stopped).
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_item.h"

inline constexpr u8 kRoomItemLayoutFlg = 0x40;
inline constexpr u8 kRoomItemStopFlg = 0x80;

inline u8 RoomItemStep(const GC_ITEM_DATA* item) { return item ? item->Data[0] : 0; }
inline bool RoomItemLaidOut(const GC_ITEM_DATA* item) { return item && (item->Data[1] & kRoomItemLayoutFlg); }
inline bool RoomItemStopped(const GC_ITEM_DATA* item) { return item && (item->Data[1] & kRoomItemStopFlg); }
