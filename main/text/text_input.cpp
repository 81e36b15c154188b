#include "main/text/text_input.h"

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
