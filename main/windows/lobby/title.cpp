#include "main/windows/lobby/title.h"

#include <cstdio>

#include "main/text/sjis_text.h"

CEfOkMenu* g_pEfOkMenu = nullptr;
namespace {
// EfSetErrorString2's text while there is no dialog object.
char s_errTextNoDialog[sizeof(CEfOkMenu::m_errstring)] = {};
}  // namespace
const char* g_ErrMsg = s_errTextNoDialog;
CEfOnePic* g_pEfOnePic = nullptr;
s32 polircstts = 0;

CEfOkMenu::~CEfOkMenu() {
  if (g_ErrMsg == m_errstring) {
    s_errTextNoDialog[0] = '\0';
    g_ErrMsg = s_errTextNoDialog;
  }
}

void CEfOkMenu::SetErrorString(const char* text) {
  if (m_call) return;
  m_errstring[0] = '\0';
  SjisAppendCut(m_errstring, sizeof m_errstring, 0, text);
  m_msg = m_errstring;
  g_ErrMsg = m_errstring;
}

void EfSetErrorString2(int code) {
  char text[32];
  std::snprintf(text, sizeof text, "error %d", code);
  if (g_pEfOkMenu) {
    g_pEfOkMenu->SetErrorString(text);
    return;
  }
  s_errTextNoDialog[0] = '\0';
  SjisAppendCut(s_errTextNoDialog, sizeof s_errTextNoDialog, 0, text);
  g_ErrMsg = s_errTextNoDialog;
}
void EfInit() {}
void EfEnd() {}
