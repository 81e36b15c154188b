#include "main/windows/lobby/select_menu.h"

#include <cstdlib>
#include <cstring>

#include "main/core/diag.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/net_phase.h"

CEfSelectMenu* g_pEfSelectMenu = nullptr;
CEfDeleteMenu* g_pEfDeleteMenu = nullptr;
CEfHnHead* g_pEfHnHead = nullptr;
CEfHnListNew* g_pEfHnListNew[3] = {};
CEfHnList* g_pEfHnList[3] = {};
CEfHnWarning* g_pEfHnWarning = nullptr;
CEfHnCancel* g_pEfHnCancel = nullptr;
CEfHnYesNo* g_pEfHnYesNo = nullptr;
CEfHnName* g_pEfHnName = nullptr;

void CEfSelectMenu::clearList() {
  std::memset(static_cast<void*>(m_form), 0, sizeof m_form);
  m_select = m_oldselect = m_oldselect2 = m_IsEnd = 0;
  m_totalcontents = m_usedcontents = m_gmtransf = 0;
  m_userfile = m_backupfile = m_resumefile = 0;
}

namespace {

// The entries of the list in use (they are packed to the front).
int listed(const CEfSelectMenu& s) {
  int n = 0;
  while (n < kEfSlots && s.m_form[n].enable) ++n;
  return n;
}

// The entry the setting names: a name of the list, else an index; entry 0 without a setting;
// -1 when it names none.
int chosenEntry(const CEfSelectMenu& s, int count) {
  const char* want = EfGetLobbySettings().character;
  if (!*want) return count > 0 ? 0 : -1;
  for (int i = 0; i < count; ++i)
    if (std::strcmp(s.m_form[i].name, want) == 0) return i;
  char* end = nullptr;
  const long n = std::strtol(want, &end, 10);
  if (end != want && *end == '\0' && n >= 0 && n < count) return static_cast<int>(n);
  return -1;
}

}  // namespace

int SelectMenuProc() {
  CEfSelectMenu* s = g_pEfSelectMenu;
  if (!s) return -2;
  const int count = listed(*s);
  QeHostNote("lobby: %d characters\n", count);
  for (int i = 0; i < count; ++i) QeHostNote("lobby: %d %s %s\n", i, s->m_form[i].name, s->m_form[i].worldname);
  const int chosen = chosenEntry(*s, count);
  if (chosen < 0) {
    if (count == 0) {
      QeHostNote("lobby: no character\n");
    } else {
      QeHostNote("lobby: no character \"%s\"\n", EfGetLobbySettings().character);
    }
    return -2;
  }
  QeHostNote("lobby: select %d\n", chosen);
  s->m_select = chosen;
  return 1;
}

int DeleteMenuProc() { return 0; }

int HnMenuProc(int) {
  CEfSelectMenu* s = g_pEfSelectMenu;
  if (!s || s->m_select < 0 || s->m_select >= kEfSlots) return -1;
  return EfNetLoginPhase(0, 1, 0, 1, s->m_form[s->m_select].bindno);
}
