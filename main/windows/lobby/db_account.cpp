/*
 * Runs a window of eight text lines, four editable, and hands the result back through its own
 * members and the NtIP_ address buffers. Opening fills the texts and then builds one text input
 * field per editable line from them. OnKeyDown switches between moving the cursor and typing by
 * way of m_textInputOn, and a field's own result comes back in through the same method. Deciding
 * closes the window and raises m_IsEnd. The typed texts reach the members when OnDestroyPrimitive
 * runs, so they have to be read after that.
 */
#include "main/windows/lobby/db_account.h"

#include <cstdio>
#include <cstring>

#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/text/kvcode.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_menu_ctrl.h"

namespace {

DuDbAccountSettings g_settings;

constexpr u32 kNeutral = 0x80808080u;
constexpr short kKeyDown = 1, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6;
constexpr int kFieldBytes = CDuDbAccount::kTextBytes - 1;
constexpr int kPasswordLine = 2;

const char* const kLabels[CDuDbAccount::kLines] = {"OBL-ID:",   "Password:",   "ServerIP:", "ServerPort:",
                                                   "EtherIP:",  "SubnetMask:", "BlodeCast:", "Gateway:"};
const char kDecideLabel[] = "\x8C\x88\x81\x40\x92\xE8";

// The window's texts hold 32 characters: a longer one is cut.
template <std::size_t N>
void copyText(char (&out)[N], const char* in) {
  // A null text becomes an empty one, and strnlen stops at N - 1: a 40-character text in a 33-byte
  // array keeps 32 and its end.
  const std::size_t n = in ? strnlen(in, N - 1) : 0;
  if (n) std::memcpy(out, in, n);
  out[n] = '\0';
}

// The network's address texts and the window's texts of lines 5 to 8.
struct NetText {
  char* window;
  char* network;
  std::size_t networkSize;
};

}  // namespace

CDuDbAccount* g_pDuDbAccount = nullptr;

void DuSetDbAccountSettings(const DuDbAccountSettings& settings) { g_settings = settings; }

CDuDbAccount::~CDuDbAccount() {
  deleteFields();
  ReleaseInstance();
}

VmTextInputContext* CDuDbAccount::field(int line) {
  switch (line) {
    case 1: return m_accountCtx;
    case 2: return m_passwordCtx;
    case 3: return m_serverIpCtx;
    case 4: return m_serverPortCtx;
    default: return nullptr;
  }
}

char* CDuDbAccount::text(int line) {
  char* const texts[kLines] = {m_Account, m_Password, m_ServerIP, m_ServerPORT, m_ExIP, m_ExMask, m_ExCast, m_ExGateway};
  return line >= 1 && line <= kLines ? texts[line - 1] : nullptr;
}

// Each pointer is nulled after its delete, so the calls from opening, closing and the destructor
// may follow one another in any order.
void CDuDbAccount::deleteFields() {
  VmTextInputContext** fields[kEditLines] = {&m_accountCtx, &m_passwordCtx, &m_serverIpCtx, &m_serverPortCtx};
  for (VmTextInputContext** f : fields) {
    delete *f;
    *f = nullptr;
  }
}

void CDuDbAccount::OnInitialUpdatePrimitive() {
  m_IsEnd = m_IsCancel = 0;
  m_textInputOn = 0;
  if (const GC_MAIN_SYS* m = pGcMainSys) {
    copyText(m_Account, m->sAccunt);
    copyText(m_Password, m->sPassRaw);
    copyText(m_ServerIP, IPToStr(m->LobbyIP));
    // On a little-endian machine htons swaps the two bytes before printing: a stored 0x3412 shows
    // as 4660 (0x1234).
    std::snprintf(m_ServerPORT, sizeof m_ServerPORT, "%d", htons(m->LobbyPort));
  } else {
    copyText(m_Account, g_settings.account);
    copyText(m_Password, g_settings.password);
    copyText(m_ServerIP, g_settings.server);
    copyText(m_ServerPORT, g_settings.port);
  }
  // A window opened again would otherwise leak the fields of the time before.
  deleteFields();
  VmTextInputContext** fields[kEditLines] = {&m_accountCtx, &m_passwordCtx, &m_serverIpCtx, &m_serverPortCtx};
  // Each field is given its line's text here, so the texts must already be filled.
  for (int line = 1; line <= kEditLines; ++line)
    *fields[line - 1] = new VmTextInputContext(VM_CONTEXT_DIALOG, kFieldBytes, this, dbAccountCB, text(line), kFieldWidth,
                                               kCandidateX, kCandidateY);
  copyText(m_ExIP, NtIP_ExIPaddress);
  copyText(m_ExMask, NtIP_ExIPnetmask);
  copyText(m_ExCast, NtIP_ExIPbcast);
  copyText(m_ExGateway, NtIP_ExIPgateway);
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  for (short n = 1; n <= kButtonDecide; ++n) w->DisableDrawButton(n, 0);
  // Comes before InputFildInit, which would empty the text of the line under the cursor. Since
  // decide() closes the window, nothing after it may use w.
  if (g_settings.autoDecide) {
    decide();
    return;
  }
  InputFildInit(w->m_CursolNum);
}

void CDuDbAccount::InputFildInit(int line) {
  if (line < 1 || line > kEditLines) return;
  text(line)[0] = '\0';
  if (VmTextInputContext* f = field(line)) f->setString("");
}

void CDuDbAccount::OnDestroyPrimitive() {
  if (m_textInputOn) endEditing();
  m_IsEnd = 1;
  // The texts are copied out before deleteFields, as the fields hold what was typed; a line
  // without a field keeps its text.
  for (int line = 1; line <= kEditLines; ++line)
    if (VmTextInputContext* f = field(line)) std::snprintf(text(line), kTextBytes, "%s", f->getString(0));
  deleteFields();
}

void CDuDbAccount::decide() {
  // Written back as they were read: lines 5 to 8 cannot be edited.
  const NetText net[] = {{m_ExIP, NtIP_ExIPaddress, sizeof NtIP_ExIPaddress},
                         {m_ExMask, NtIP_ExIPnetmask, sizeof NtIP_ExIPnetmask},
                         {m_ExCast, NtIP_ExIPbcast, sizeof NtIP_ExIPbcast},
                         {m_ExGateway, NtIP_ExIPgateway, sizeof NtIP_ExIPgateway}};
  for (const NetText& t : net) std::snprintf(t.network, t.networkSize, "%s", t.window);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  // Set here as well because without m_pParentMCD no window is destroyed, and a waiting caller
  // still has to see the end.
  m_IsEnd = 1;
}

void CDuDbAccount::endEditing() {
  // Cleared first: should switching the manager off report a result through dbAccountCB, OnKeyDown
  // finds no editing in progress and does not come back here.
  m_textInputOn = 0;
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 1;
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    g_vmTextInputManager->textInputManagerOn(nullptr);
  }
}

void CDuDbAccount::OnKeyDown(short key, short button) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (m_textInputOn) {
    // The four direction keys are 1 to 4; while a line is edited the cursor is put back on it.
    if (key >= kKeyDown && key <= kKeyLeft) {
      if (w) w->SetCursol(static_cast<short>(m_fixedPos), 0);
    } else if (key == kKeyOk || key == kKeyCancel) {
      endEditing();
    }
    return;
  }
  if (key != kKeyOk) return;
  if (button >= 1 && button <= kEditLines) {
    m_textInputOn = 1;
    m_fixedPos = button;
    if (w) w->m_EnableCursolDraw = 0;
    if (g_vmTextInputManager) {
      g_vmTextInputManager->textInputManagerOff();
      g_vmTextInputManager->textInputManagerOn(field(button));
    }
  } else if (button == kButtonDecide) {
    decide();
  }
}

void CDuDbAccount::dbAccountCB(NU_TEXTINPUT, char*, void* user) {
  // Button 0 matches neither a line nor the decide button, so this can end an editing but not
  // start one or decide.
  if (auto* self = static_cast<CDuDbAccount*>(user)) self->OnKeyDown(kKeyOk, 0);
}

void CDuDbAccount::_displayLine(int line, VmTextInputContext* f) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !f) return;
  DURECT r;
  w->GetButtonLocate(r, line);
  // The line being edited is drawn from the field's display string, which differs from the stored
  // text used below.
  if (m_textInputOn && m_fixedPos == line) {
    f->displayText(f->getDisplayString(), f->getDisplayStringLen(), r.left, r.top, kEditWidth, 1);
    return;
  }
  const char* shown = f->getString(0);
  char stars[kTextBytes];
  if (line == kPasswordLine) {
    // A secret: never on the screen in the clear while it is not being typed.
    const std::size_t n = std::strlen(shown) < sizeof stars - 1 ? std::strlen(shown) : sizeof stars - 1;
    std::memset(stars, '*', n);
    stars[n] = '\0';
    shown = stars;
  }
  mojishadow(r.left, r.top, shown, kNeutral);
}

void CDuDbAccount::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  DURECT r;
  for (short n = 1; n <= kLines; ++n) {
    w->GetButtonLocate(r, n);
    // Labels hang to the left of the button position: with a button at x 150 the label starts at
    // 40.
    mojishadow(r.left - kLabelLeft, r.top, kLabels[n - 1], kNeutral);
  }
  w->GetButtonLocate(r, kButtonDecide);
  mojishadow(r.left, r.top, kDecideLabel, kNeutral);
  for (int line = 1; line <= kEditLines; ++line) _displayLine(line, field(line));
}
