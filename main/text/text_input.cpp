#include "main/text/text_input.h"

#include <cstdio>

NuPs2TextInput* g_nuTextInput = nullptr;
NuMenuDraw* g_nuMenuDraw = nullptr;

void NuPs2TextInput::unInit() {}
int NuTextInputInit() { return 0; }
void NuTextInputUninit() {}
void EndTextInputThread() {}
void NuShortcutManager::onKeyDown() {}
void NuMenuDraw::onMenuKeyDispatch() {}
void NuMenuDrawInit() {}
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
