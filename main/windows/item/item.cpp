#include "main/windows/item/item.h"

#include "main/text/nu_user_data.h"

namespace {
UgItem g_itemProperty, g_itemMyroom;

NuUserData saveFile(UgItem& item, const char* file) {
  return NuUserData(kUgItemFileVersion, file, reinterpret_cast<char*>(item.m_saveTable),
                    kUgItemSaveTableSize, nullptr, nullptr, 1);
}
}  // namespace

UgItem* g_pUgItemProperty = &g_itemProperty;
UgItem* g_pUgItemMyroom = &g_itemMyroom;
UgItem* g_pUgItemCloset = nullptr;

void UgItem::Start(SAVE_ITEM_CATEGORY category, const char* file) {
  m_Cate = category;
  saveFile(*this, file).load(0);
  m_bDataSet = 1;
}

void UgItem::End(const char* file) {
  if (!m_bDataSet) return;
  saveFile(*this, file).save();
  m_bDataSet = 0;
}

void UgItem::Proc() {}
