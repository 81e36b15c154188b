#include "main/text/text_input.h"

#include <cstdio>

#include "main/core/hooks.h"

namespace {
NuMenuDrawHooks g_menuDrawHooks;
const char* menuDrawHooksGap() {
  return QeFirstEmptySlot({{"resource_store", g_menuDrawHooks.resource_store != nullptr}});
}
[[maybe_unused]] const bool g_menuDrawHooksListed = QeRegisterHookTable("NuMenuDrawHooks", menuDrawHooksGap);
}  // namespace

void NuMenuDrawSetHooks(const NuMenuDrawHooks& hooks) { g_menuDrawHooks = hooks; }

NuPs2TextInput* g_nuTextInput = nullptr;
NuMenuDraw* g_nuMenuDraw = nullptr;

void NuPs2TextInput::unInit() {}
void NuPs2TextInput::onMenuEvent(unsigned int event, unsigned int, unsigned int) {
  if (event != 8) return;
  if (m_hasWorkingString) {
    m_hasWorkingString = 0;
  } else {
    m_isInputOn = 0;
  }
}

int NuPs2TextInput::openCommandline(const char* text) {
  ++m_commandlineOpens;
  std::snprintf(m_commandlineText, sizeof m_commandlineText, "%s", text ? text : "");
  return 1;
}

namespace {
NuPreParser g_preParser;
}  // namespace
NuPreParser* g_nuPreParser = &g_preParser;

void NuPreParser::setDefaultHeader(NU_CMD_INDEX index, const char* name) {
  m_currentIndex = index;
  std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

int NuTextInput::convertToString(const char* code, int codeLen, char* buffer, int bufferLen, char, char) {
  if (!buffer || bufferLen <= 0) return 0;
  int n = 0;
  if (code)
    while (n < codeLen && n < bufferLen - 1 && code[n] != '\0') {
      buffer[n] = code[n];
      ++n;
    }
  buffer[n] = '\0';
  return n;
}
int NuTextInputInit() { return 0; }
void NuTextInputUninit() {}
void EndTextInputThread() {}
void NuShortcutManager::onKeyDown() {}
void NuMenuDraw::onMenuKeyDispatch() {}
void NuMenuDrawInit() {
  if (g_menuDrawHooks.resource_store) g_menuDrawHooks.resource_store();
}
void NuKeyboardInit() {}
void NuKeyboardUninit() {}
void NuKeyboardIdle() {}

namespace {
NuAcquaintanceContainer g_acquaintances;
}  // namespace
NuAcquaintanceContainer* g_pNuAcqContainer = &g_acquaintances;

void NuAcquaintanceContainer::setRecvPerson(const char* name) {
  std::snprintf(m_last, sizeof m_last, "%s", name ? name : "");
}

const char* NuAcquaintanceContainer::getRecvPerson(int n) const {
  return n == 0 && m_last[0] ? m_last : nullptr;
}
