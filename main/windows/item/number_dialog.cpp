#include "main/windows/item/number_dialog.h"

#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

void DuNumberDialog::Close(int result) {
  if (Callback call = m_call) {
    m_call = nullptr;
    call(result, m_user);
  }
  Close();
}

void DuNumberDialog::Close() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void DuNumberDialog::OnUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_rect);
}
