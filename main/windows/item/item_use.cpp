#include "main/windows/item/item_use.h"

namespace {
int g_cancels = 0;
}  // namespace

void RoWndItemUseCancelCallBack() { ++g_cancels; }
int RoWndItemUseCancelCount() { return g_cancels; }
void RoWndItemUseCancelReset() { g_cancels = 0; }
