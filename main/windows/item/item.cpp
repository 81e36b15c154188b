#include "main/windows/item/item.h"

namespace {
UgItem g_itemProperty, g_itemMyroom;
}  // namespace

UgItem* g_pUgItemProperty = &g_itemProperty;
UgItem* g_pUgItemMyroom = &g_itemMyroom;
UgItem* g_pUgItemCloset = nullptr;
void UgItem::Start(SAVE_ITEM_CATEGORY, const char*) {}
void UgItem::End(const char*) {}
void UgItem::Proc() {}
