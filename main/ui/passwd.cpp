#include "main/ui/passwd.h"

#include <new>

#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"

RoWndPasswd* g_pRoWndPasswd = nullptr;

namespace {

constexpr char kMenuId[] = "menu    passinpu";
// The field: 330 pixels wide, the input method's candidate window at (15, 276); drawn from
// (80, 4) of the window, 200 pixels wide.
constexpr int kFieldWidth = 330, kCandidateX = 15, kCandidateY = 276;
constexpr int kTextX = 80, kTextY = 4, kTextWidth = 200;
// The text engine's keys.
constexpr int kEngineDecide = 1, kEngineLeft = 4, kEngineRight = 5;

// The entry as it is shown: every letter (a double-byte one too) as one '*', the field's
// control pairs (cursor, colours) kept, so the password never reaches the screen.
int maskEntry(const char* text, int len, char* out, int outSize) {
  int o = 0;
  for (int i = 0; i < len && text[i] && o + 2 < outSize;) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b == 0x7F && i + 1 < len) {
      out[o++] = text[i];
      out[o++] = text[i + 1];
      i += 2;
      continue;
    }
    out[o++] = '*';
    i += ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < len && text[i + 1] ? 2 : 1;
  }
  out[o] = '\0';
  return o;
}

void setEditing(char on) {
  if (g_pDrawMessageWindow) g_pDrawMessageWindow->m_editing = on;
}

}  // namespace

RoWndPasswd::~RoWndPasswd() {
  Close();
  endField();
  wipe();
  // The closing instance outlives this object: it must not call it any more.
  if (m_pParentMCD && m_pParentMCD->m_pMP == this) m_pParentMCD->m_pMP = nullptr;
  m_pParentMCD = nullptr;
}

char RoWndPasswd::Open(Callback callback, void* user) {
  if (m_callback) return 0;
  m_callback = callback;
  m_user = user;
  if (!g_DuMenuMng.CreateDrawMenu(kMenuId, 1, 0)) {
    m_callback = nullptr;
    m_user = nullptr;
    return 0;
  }
  return 1;
}

void RoWndPasswd::Close() { g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1); }

void RoWndPasswd::wipe() {
  volatile char* p = m_pass;
  for (int i = 0; i < kPassSize; ++i) p[i] = 0;
}

void RoWndPasswd::Clear() {
  m_callback = nullptr;
  m_user = nullptr;
  wipe();
}

void RoWndPasswd::PassEditCallBack(NU_TEXTINPUT, char*, void* user) {
  if (user) static_cast<RoWndPasswd*>(user)->OnKeyDown(17, 0);
}

void RoWndPasswd::endField() {
  if (!m_edit) return;
  delete m_edit;
  m_edit = nullptr;
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
}

void RoWndPasswd::OnInitialUpdatePrimitive() {
  if (!m_edit)
    m_edit = new (std::nothrow)
        VmTextInputContext(VM_CONTEXT_DIALOG, kFieldLength, this, PassEditCallBack, "", kFieldWidth, kCandidateX, kCandidateY);
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(m_edit);
  }
  setEditing(1);
}

void RoWndPasswd::decide() {
  wipe();
  if (m_edit) {
    const char* text = m_edit->getString(0);
    for (int i = 0; i < kPassSize - 1 && text && text[i]; ++i) m_pass[i] = text[i];
  }
  endField();
  if (Callback cb = m_callback) cb(m_user, m_pass);
  Clear();
  g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndPasswd::OnKeyDown(short onKey, short) {
  switch (onKey) {
    case 3:
      if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(kEngineRight);
      break;
    case 4:
      if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(kEngineLeft);
      break;
    case 5:
      // The engine decides the field, which comes back as code 17 through the field's callback.
      // An engine that holds no field (or no field at all) would leave the window open for good:
      // then the window decides at once.
      if (!m_edit || !g_vmTextInputManager || g_vmTextInputManager->m_currentContext != m_edit ||
          g_vmTextInputManager->doKeydown(kEngineDecide) < 0)
        decide();
      break;
    case 17:
      decide();
      break;
    default:
      break;
  }
}

void RoWndPasswd::OnDrawPrimitive() {
  if (!m_edit || !m_pParentMCD) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  char shown[VmTextInputContext::kDisplayBytes];
  const int len = maskEntry(m_edit->getDisplayString(), m_edit->getDisplayStringLen(), shown, sizeof shown);
  m_edit->displayText(shown, len, r.left + kTextX, r.top + kTextY, kTextWidth, 1);
}

void RoWndPasswd::OnDestroyPrimitive() {
  Clear();
  endField();
  setEditing(0);
}
