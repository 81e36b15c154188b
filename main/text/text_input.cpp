#include "main/text/text_input.h"

#include <cstdio>
#include <cstring>

#include "main/core/diag.h"
#include "main/core/hooks.h"
#include "main/text/vm_text_field.h"

namespace {
NuMenuDrawHooks g_menuDrawHooks;
const char* menuDrawHooksGap() {
  return QeFirstEmptySlot({{"resource_store", g_menuDrawHooks.resource_store != NuMenuDrawHooks{}.resource_store}});
}
[[maybe_unused]] const bool g_menuDrawHooksListed = QeRegisterHookTable("NuMenuDrawHooks", menuDrawHooksGap);
}  // namespace

void NuMenuDrawSetHooks(const NuMenuDrawHooks& hooks) { g_menuDrawHooks = hooks; }

namespace {
NuMenuKeyHooks g_menuKeyHooks;
const char* menuKeyHooksGap() {
  const NuMenuKeyHooks start;
  return QeFirstEmptySlot({{"get_key", g_menuKeyHooks.get_key != start.get_key},
                           {"picking_target", g_menuKeyHooks.picking_target != start.picking_target},
                           {"menu_key_down", g_menuKeyHooks.menu_key_down != start.menu_key_down}});
}
[[maybe_unused]] const bool g_menuKeyHooksListed = QeRegisterHookTable("NuMenuKeyHooks", menuKeyHooksGap);

// The keys sent each on its own when just pressed, in order, with their window key codes.
struct KeyCode {
  int key;
  short code;
};
constexpr KeyCode kJustKeys[] = {
    {kNuKeyMenuOk, 5},       {kNuKeyMenuCancel, 6},   {kNuKeyMainMenu, 7},       {kNuKeyOption, 8},
    {kNuKeyDecide, 17},      {kNuKeySkBack, 21},      {kNuKeySupplement, 18},    {kNuKeySkCursolL, 10},
    {kNuKeySkCursolR, 11},   {kNuKeyTrans, 12},       {kNuKeySoftkey, 14},       {kNuKeyCskModeChange, 15},
    {kNuKeyCskOff, 16},      {kNuKeyChatResume, 19},
};
// At most one direction a frame: the first of these that repeats.
constexpr KeyCode kDirectionKeys[] = {
    {kNuKeyMenuUp, 2}, {kNuKeyMenuDown, 1}, {kNuKeyMenuLeft, 4}, {kNuKeyMenuRight, 3}};

NuMenuDraw g_menuDraw;
}  // namespace

void NuMenuKeySetHooks(const NuMenuKeyHooks& hooks) { g_menuKeyHooks = hooks; }

void NuMenuDraw::onMenuKeyDispatch() {
  const NuMenuKeyHooks& h = g_menuKeyHooks;
  const bool typing = g_nuTextInput && g_nuTextInput->isInputOn();
  if (h.picking_target() && !typing) return;
  for (const KeyCode& k : kDirectionKeys)
    if (h.get_key(k.key, kNuTrgRept)) {
      h.menu_key_down(k.code);
      break;
    }
  for (const KeyCode& k : kJustKeys)
    if (h.get_key(k.key, kNuTrgJust)) h.menu_key_down(k.code);
}

NuMenuDraw* g_nuMenuDraw = nullptr;

// ---- the engine's platform form (minimal until the input-method driver is built) ----

NuPs2TextInput* g_nuTextInput = nullptr;

int NuPs2TextInput::init(FepCallback) { return NuTextInput::init() < 0 ? -1 : 1; }

void NuPs2TextInput::unInit() {}

int NuPs2TextInput::onSoftKeyTrigger() {
  ++m_softKeyTriggers;
  return 1;
}

void NuPs2TextInput::onMenuEvent(unsigned int argument, unsigned int, unsigned int) {
  m_cacheValid = 0;
  switch (argument) {
    case 1:
      if (hasWorkingString())
        onKeyDown(13, 0, 0);
      else
        onSoftKeyTrigger();
      break;
    case 2: onKeyDown(9, 0, 0); break;
    case 3:
      if (m_setting.m_buttonShortcut == 1) onKeyDown(9, 0, 0);
      break;
    case 4:
    case 6: onKeyDown(37, 0, 0); break;
    case 5:
    case 7: onKeyDown(39, 0, 0); break;
    case 8: onKeyDown(27, 0, 0); break;
    default: onSoftKeyTrigger(); break;
  }
}

// ---- start-up ----

namespace {
VmTextInputManager g_textInputManager;
}  // namespace

int NuTextInputInit() {
  auto* engine = new NuPs2TextInput;
  if (!engine) return -1;
  if (engine->init(nullptr) < 0) {
    delete engine;
    g_nuTextInput = nullptr;
    return -1;
  }
  g_nuTextInput = engine;
  // For whoever reads the run's log (the dictionary's own lines are silent in on-line play).
  QeHostNote("text input: dictionary %X loaded, %d categories\n", NuWordCompletion::kFileNo,
             engine->m_wordCompletion.categoryNum());
  g_textInputManager = VmTextInputManager{};
  g_vmTextInputManager = &g_textInputManager;
  return 1;
}

void NuTextInputUninit() {
  delete g_nuTextInput;
  g_nuTextInput = nullptr;
  g_vmTextInputManager = nullptr;
}

void StartTextInputThread() {}
void EndTextInputThread() {}
void NuShortcutManager::onKeyDown() {}
void NuMenuDrawInit() {
  g_nuMenuDraw = &g_menuDraw;
  g_menuDrawHooks.resource_store();
}

