// The item-use window's casting bar. Minimal until the item windows are built: the closing is
// counted.
#pragma once

// The server reports the player's item use interrupted: the casting bar closes.
void RoWndItemUseCancelCallBack();
// The calls since the last reset.
int RoWndItemUseCancelCount();
void RoWndItemUseCancelReset();
