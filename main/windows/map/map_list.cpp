// The mark list ("menu    mapv3   ") and the action menu of one user mark ("menu    mapv2   ").
#include <cstring>
#include <new>

#include "main/render/db.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/map/map_windows.h"

namespace {

constexpr const char* kMenuId = "menu    map0    ";
constexpr const char* kListId = "menu    mapv3   ";
constexpr const char* kMap3Id = "menu    mapv2   ";
constexpr u32 kNeutral = 0x80808080u, kCursorLabel = 0x80805020u;
// The name field: its kind, longest name, width and where its candidate window goes.
constexpr int kNameBytes = kMarkNameSize - 1, kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276;
// The text field's keys: OK (a word chosen), left and right.
constexpr int kFieldOk = 1, kFieldLeft = 4, kFieldRight = 5;
// The mark menu's labels of button 2 in shared shape file 2: place, delete.
constexpr int kPlaceLabel = 29, kDeleteLabel = 35;
// Indexed by the value rowIcon returns. The first two kinds hold free/used pairs, so a used slot
// of kind 1 gives 3 and shape 152, a free one gives 2 and shape 153.
const s16 romaplisticonidx[8] = {151, 150, 153, 152, 154, 154, 155, 155};

CShape* menuShape(int n) {
  QeMenuShapeFile* f = GetMenuRes(2);
  return f ? static_cast<CShape*>((*f)[static_cast<u32>(n)]) : nullptr;
}

CShape* listIcon(int i) {
  QeMenuShapeFile* f = GetMenuRes(2);
  return f ? static_cast<CShape*>((*f)[static_cast<u32>(romaplisticonidx[i])]) : nullptr;
}

// The list icon of slot `slot` of the current page, or -1 for none.
int rowIcon(const RoWndMapMain& m, int slot) {
  // A slot counts as used when its stat is exactly 1. On kinds 0 and 1 a free slot still gets an
  // icon; on the later kinds it returns -1 and OnDrawPrimitive skips the row, label included.
  const bool used = m.m_data.data[m.m_kind][slot].stat == 1;
  switch (m.m_kind) {
    case 0: return used ? 1 : 0;
    case 1: return used ? 3 : 2;
    // The first m_ptycnt slots get one icon and the rest another: with m_ptycnt 3, used slot 2
    // gives 5 (shape 154) and used slot 3 gives 7 (shape 155).
    case 2: return used ? (slot < m.m_ptycnt ? 5 : 7) : -1;
    default: return used ? 7 : -1;
  }
}

}  // namespace

// Lends the marker array of all pages to the map for as long as the list is open;
// OnDestroyPrimitive takes it back.
void RoWndMapList::OnInitialUpdatePrimitive() {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (m) {
    m->m_item = m->m_marker;
    m->m_itemmax = kMarkPages * kMarkSlots;
  }
  if (m_pParentMCD) {
    if (m && !m->m_event) m_pParentMCD->m_MenuExclusion &= static_cast<u8>(~0x04);
    // Buttons 11 and 12 act as page arrows: OnKeyDown turns OK on them into keys 4 and 3.
    m_pParentMCD->SetButtonStatus(DU_MENUCTRL_NOFORCUS, 11);
    m_pParentMCD->SetButtonStatus(DU_MENUCTRL_NOFORCUS, 12);
    // OnKeyDown plays the click or the beep itself, depending on whether the slot is used.
    m_pParentMCD->m_EnableSeOk = 0;
  }
}

// The text field holds a pointer to this list for its callback, so it must not outlive it. Does
// nothing when OnDestroyPrimitive has already closed the field.
RoWndMapList::~RoWndMapList() { DisableEdit(0); }

void RoWndMapList::OnDestroyPrimitive() {
  // Closing while a name is typed drops what was typed.
  if (m_edit) DisableEdit(0);
  if (RoWndMapMain* m = g_pRoWndMapMain) {
    m->m_item = nullptr;
    m->m_itemmax = 0;
  }
}

void RoWndMapList::OnDrawPrimitive() {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (!m || !m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  const short x = static_cast<short>(r.left + 16);
  for (int slot = 0; slot < kMarkSlots; ++slot) {
    const short y = static_cast<short>(r.top + 5 + 16 * slot);
    const int icon = rowIcon(*m, slot);
    if (icon < 0) continue;
    if (CShape* s = listIcon(icon)) s->Draw(x, y, kNeutral, 0, 0);
    // The row being named shows the field's live text, since the stored name changes only when
    // DisableEdit commits.
    if (m_edit && m->m_kind == 0 && slot == m_cur) {
      m_edit->displayText(m_edit->getDisplayString(), m_edit->getDisplayStringLen(), x + 15, y + 2, 68, 1);
      continue;
    }
    // Markers lie in one flat array, page after page: slot 3 of kind 2 is at 2 * kMarkSlots + 3.
    char* text = m->m_marker[m->m_kind * kMarkSlots + slot].str;
    if (text && *text) RoDrawStringLimited(68, static_cast<short>(x + 15), static_cast<short>(y + 2), text, kNeutral);
  }
}

void RoWndMapList::OnKeyDown(short key, short button) {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (!m || m->m_event) return;
  // Done before the edit check, so while a name is typed the two arrow buttons move the field's
  // cursor instead of turning the page.
  if (key == 5 && button == 11) key = 4;
  if (key == 5 && button == 12) key = 3;
  // An open field takes all keys. Neither the page nor m_cur can change here until it closes, so
  // the name goes to the slot it was opened for.
  if (m_edit) {
    switch (key) {
      case 5:
        if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(kFieldOk);
        break;
      case 3:
        if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(kFieldRight);
        break;
      case 4:
        if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(kFieldLeft);
        break;
      // Key 6, which otherwise closes the list, keeps the typed name here; key 17 is what
      // ListEditCallBack sends.
      case 6:
      case 9:
      case 17:
        DisableEdit(1);
        break;
      default:
        break;
    }
    return;
  }
  switch (key) {
    case 3:
    case 4:
      if (!m->m_call) m->LoadGroup();
      m->SetKind(key == 3 ? 1 : -1);
      QeSePlayCursor();
      break;
    case 5: {
      if (button < 1 || button > kMarkSlots) break;
      m_cur = button - 1;
      const bool used = m->m_data.data[m->m_kind][m_cur].stat == 1;
      _RO_WNDITEM& it = m->m_marker[m->m_kind * kMarkSlots + m_cur];
      // The first page opens the action menu for free slots too, because placing a mark starts
      // there. The other pages go straight to a used mark.
      if (m->m_kind == 0) {
        // Set before the menu is created, as its drawing picks the label of button 2 by m_mode.
        if (g_pRoWndMap3) g_pRoWndMap3->m_mode = used ? 1 : 0;
        g_DuMenuMng.CreateDrawMenu(kMap3Id, 1, 0);
        QeSePlayClick();
      } else if (!used) {
        QeSePlayBeep();
      } else {
        QeSePlayClick();
        // From kind 2 on, just the chosen mark shows its label. The loop hides the whole page, the
        // chosen one included, so its bit has to be cleared afterwards.
        if (m->m_kind >= 2) {
          for (int i = 0; i < kMarkSlots; ++i) {
            _RO_WNDITEM& o = m->m_marker[m->m_kind * kMarkSlots + i];
            o.stat = static_cast<char>(o.stat | _RO_WNDITEM::kNoLabel);
          }
          it.stat = static_cast<char>(it.stat & ~_RO_WNDITEM::kNoLabel);
        }
        m->SetPosAuto(it.x, it.y);
      }
      break;
    }
    case 6:
      g_DuMenuMng.DestroyDrawMenu(kListId);
      if (CDuMenuCtrlData* menu = g_DuMenuMng.GetMenuCtrlData(kMenuId)) g_DuMenuMng.ActiveDrawMenu(menu, 0);
      break;
    default:
      break;
  }
}

// Opens the name field on slot m_cur of the first page, starting from its stored name. The range
// check matters because m_cur indexes the mark data. A field already open is reused.
void RoWndMapList::EnableEdit() {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (!m || !m_pParentMCD || !g_DuMenuMng.IsDrawWindow(kListId) || m_cur < 0 || m_cur >= kMarkSlots) return;
  if (!m_edit) {
    m_edit = new (std::nothrow) VmTextInputContext(VM_CONTEXT_BYTE, kNameBytes, this, ListEditCallBack,
                                                   m->m_data.data[0][m_cur].name, kFieldWidth, kCandidateX, kCandidateY);
    if (!m_edit) return;
  }
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(m_edit);
  }
  // Freezes the menu cursor while typing; DisableEdit restores both flags.
  m_pParentMCD->m_EnableCursolMove = 0;
  m_pParentMCD->m_EnableCursolDraw = 0;
}

// A nonzero commit stores the typed text as the mark's name; zero drops it. Both ways end the
// field and give the menu its cursor back.
void RoWndMapList::DisableEdit(char commit) {
  if (!m_edit) return;
  if (commit) {
    // strncpy writes no terminator when the text fills kNameBytes, so this fill supplies it;
    // m_tmpname must be at least one byte longer than kNameBytes.
    std::memset(m_tmpname, 0, sizeof m_tmpname);
    if (const char* text = m_edit->getString(0)) std::strncpy(m_tmpname, text, kNameBytes);
    if (RoWndMapMain* m = g_pRoWndMapMain; m && m_cur >= 0 && m_cur < kMarkSlots) {
      m->RenameMark(0, m_cur, m_tmpname);
      m->m_modify = 1;
    }
  }
  delete m_edit;
  m_edit = nullptr;
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
  if (m_pParentMCD) {
    m_pParentMCD->m_EnableCursolMove = 1;
    m_pParentMCD->m_EnableCursolDraw = 1;
  }
}

// Feeds the field's event back as key 17, so it ends in the same commit as keys 6 and 9. The void
// pointer is the list passed in EnableEdit.
void RoWndMapList::ListEditCallBack(NU_TEXTINPUT, char*, void* list) {
  if (auto* l = static_cast<RoWndMapList*>(list)) l->OnKeyDown(17, 0);
}

void RoWndMap3::OnInitialUpdatePrimitive() {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (!m_pParentMCD) return;
  // The index matches m_mode: 0 for a free slot, 1 for a used one.
  m_button[0] = menuShape(kPlaceLabel);
  m_button[1] = menuShape(kDeleteLabel);
  if (m && g_pRoWndMapList) {
    const int slot = g_pRoWndMapList->m_cur;
    // Beside the list's row: the menu's right edge on the row button's left edge.
    if (CDuMenuCtrlData* list = g_pRoWndMapList->m_pParentMCD; list && slot >= 0 && slot < kMarkSlots) {
      DURECT row, self;
      list->GetButtonLocate(row, slot + 1);
      m_pParentMCD->GetWindowLocate(self);
      tagPOINT p;
      // With the row button's left edge at 300 and a menu 120 wide, the menu starts at 180 and
      // ends at 300.
      p.x = row.left - (self.right - self.left);
      p.y = row.top;
      m_pParentMCD->RePosition(p);
    }
    // A free slot has no position to move the map to, which is what button 1 does.
    if (slot >= 0 && slot < kMarkSlots && m->m_data.data[0][slot].stat != 1)
      m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 1);
  }
  // OnDrawPrimitive draws button 2 itself, since its label depends on the slot.
  m_pParentMCD->DisableDrawButton(2, 0);
  if (m && !m->m_event) m_pParentMCD->m_MenuExclusion &= static_cast<u8>(~0x04);
}

void RoWndMap3::OnDrawPrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  CShape* s = m_button[m_mode ? 1 : 0];
  if (!c || !s) return;
  DURECT r;
  c->GetButtonLocate(r, 2);
  const short x = static_cast<short>(r.left), y = static_cast<short>(r.top);
  // When selected, the label is drawn blurred while the button's neck time runs, then in the
  // cursor tint.
  if (c->m_CursolNum == 2) {
    if (c->m_ActiveButtonNeckTime > 0)
      c->Blur4Draw(s, x, y, 30, c->m_ActiveButtonNeckTime);
    else
      s->ExtraDraw(x, y, 1.0f, 1.0f, kCursorLabel, 0, 0, 0);
  } else {
    s->Draw(x, y, kNeutral, 0, 0);
  }
}

void RoWndMap3::OnKeyDown(short key, short button) {
  RoWndMapMain* m = g_pRoWndMapMain;
  if (key != 5 || !m || !g_pRoWndMapList) return;
  const int slot = g_pRoWndMapList->m_cur;
  if (slot < 0 || slot >= kMarkSlots) return;
  _RO_MARK_DATA& d = m->m_data.data[0][slot];
  _RO_WNDITEM& it = m->m_marker[slot];
  if (button == 1) {
    m->SetPosAuto(it.x, it.y);
  } else if (button == 2) {
    if (d.stat != 1) {
      // Placing: the free cursor moves over the map until OK or cancel.
      const float k = static_cast<float>(qedb.disp_width) / 512.0f;
      if (CDuMouse* mouse = DuGetMouse()) {
        mouse->m_isNoBeep = 1;
        mouse->m_isEnableMoveMode = 0;
      }
      // Start point and lower limits scale with the display width, vertical ones too. At a width
      // of 640, k is 1.25: the cursor starts at (250, 200), and x runs from 50 to 490.
      m->m_cx = static_cast<s16>(200.0f * k);
      m->m_cy = static_cast<s16>(160.0f * k);
      m->m_actcurspeed = 8.0f;
      m->m_mincx = 40.0f * k;
      m->m_mincy = 65.0f * k;
      m->m_maxcx = static_cast<float>(qedb.disp_width - 150);
      m->m_maxcy = static_cast<float>(qedb.disp_height - 180);
      m->m_stat = static_cast<s16>(m->m_stat | RoWndImage::kCursorMode);
      m->m_cur = 1;
      // Hands the input to the map's own menu, where the cursor is moved.
      if (m->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(m->m_pParentMCD, 0);
    } else {
      // Frees the slot but leaves its name in place; SetKind(0) then stays on the same page.
      d.stat = 0;
      it.stat = static_cast<char>(it.stat & ~0x80);
      m->m_modify = 1;
      m->SetKind(0);
    }
  } else if (button == 3) {
    // Naming also a free slot: its name stays with the slot.
    g_pRoWndMapList->EnableEdit();
  }
  // Reached after any button on a valid slot. A name field opened just above belongs to the list,
  // so it stays open when this menu goes.
  g_DuMenuMng.DestroyDrawMenu(kMap3Id);
}
