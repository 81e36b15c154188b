#include "main/ui/item_data.h"

namespace {
CDuItemData s_itemData;
}  // namespace

CDuItemData* g_pDuItemData = &s_itemData;

CDuItemDataMenber* CDuItemData::GetItemDataMenber(int num) {
  auto it = items_.find(num);
  return it == items_.end() ? nullptr : &it->second;
}

void CDuItemData::DrawIcon(unsigned short itemNumber, short x, short y, float scale, unsigned int colour) {
  m_lastIcon = IconRequest{itemNumber, x, y, scale, colour};
  ++m_iconRequests;
}

CDuItemDataMenber& CDuItemData::Set(int num, const CDuItemDataMenber& m) { return items_[num] = m; }

void CDuItemData::SetLoaded(int num, bool loaded) {
  auto it = items_.find(num);
  if (it != items_.end()) it->second.loaded = loaded;
}
