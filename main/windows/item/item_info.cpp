#include "main/windows/item/item_info.h"

CDuItemInfo* g_pDuItemInfo = nullptr;

CDuItemInfo* CDuItemInfo::Open(int mode, int parent, int flags) {
  (void)parent;
  (void)flags;
  if (!g_pDuItemInfo) g_pDuItemInfo = new CDuItemInfo;
  g_DuMenuMng.CreateDrawMenu(kItemInfoMenuId, 1, 0);
  g_pDuItemInfo->m_mode = mode;
  return g_pDuItemInfo;
}

void CDuItemInfo::SetItemInfo(int item, int a, int b) {
  (void)a;
  (void)b;
  m_item = item;
}

void CDuItemInfo::Clear() {
  m_item = 0;
  m_mode = 0;
  m_chase = false;
}

void CDuItemInfo::OnInitialUpdatePrimitive() {
  m_item = 0;
  m_chase = false;
}

void CDuItemInfo::OnDestroyPrimitive() {
  m_item = 0;
  m_chase = false;
}
