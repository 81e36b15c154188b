#include "main/text/text_input.h"

#include <cstdio>
#include <cstring>
#include <new>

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


// ---- start-up ----

namespace {

// The software keyboards' steps: a keyboard that does not start fails the whole start.
constexpr NU_TEXTWINDOW kKeyboardSteps[] = {NU_TEXTWINDOW_CSKLOGIC, NU_TEXTWINDOW_CSKBUTTONS, NU_TEXTWINDOW_CSKSELECT,
                                            NU_TEXTWINDOW_CSKTOOLS, NU_TEXTWINDOW_SKB};

// The chat pre-parser NuTextInputInit made, and the one it replaced.
NuPreParser* g_madeParser = nullptr;
NuPreParser* g_parserBefore = nullptr;

void dropEngine() {
  NuPs2TextInput* engine = g_nuTextInput;
  g_nuTextInput = nullptr;
  delete engine;
}

}  // namespace

int NuTextInputInit() {
  const NuTextInputHooks& h = NuTextInputGetHooks();
  g_nuTextInput = new NuPs2TextInput;
  if (!g_nuTextInput) return -1;
  if (g_nuTextInput->init(ps2FepCallback) < 0) {
    dropEngine();
    return -1;
  }
  // For whoever reads the run's log (the dictionary's own lines are silent in on-line play).
  QeHostNote("text input: dictionary %X loaded, %d categories\n", NuWordCompletion::kFileNo,
             g_nuTextInput->m_wordCompletion.categoryNum());
  h.create_window(NU_TEXTWINDOW_DISPLAY, g_nuTextInput);
  for (NU_TEXTWINDOW step : kKeyboardSteps) {
    if (h.create_window(step, g_nuTextInput) < 0) {
      // The objects made so far stay; NuTextInputUninit deletes them.
      scePrintf("-=-=-=- Text Input initialization failed! -=-=-=- \n");
      dropEngine();
      return -1;
    }
  }
  h.create_window(NU_TEXTWINDOW_CANDIDATE, g_nuTextInput);
  h.create_window(NU_TEXTWINDOW_PALETTE, g_nuTextInput);
  g_vmTextInputManager = new VmTextInputManager(g_nuTextInput);
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOff();
  if (auto* parser = new (std::nothrow) NuPreParser(g_nuTextInput)) {
    g_parserBefore = g_nuPreParser;
    g_madeParser = g_nuPreParser = parser;
  }
  h.create_window(NU_TEXTWINDOW_SHORTCUTS, g_nuTextInput);
  return 1;
}

void NuTextInputUninit() {
  const NuTextInputHooks& h = NuTextInputGetHooks();
  // The windows and the engine in the program's order; each global is null before its object
  // goes, so nothing reaches an object being deleted.
  for (NU_TEXTWINDOW w : {NU_TEXTWINDOW_CSKBUTTONS, NU_TEXTWINDOW_CSKSELECT, NU_TEXTWINDOW_SKB,
                          NU_TEXTWINDOW_CANDIDATE, NU_TEXTWINDOW_DISPLAY})
    h.delete_window(w);
  dropEngine();
  // The pre-parser this start made goes; the one of before the start serves again.
  if (g_madeParser) {
    NuPreParser* preParser = g_madeParser;
    if (g_nuPreParser == preParser) g_nuPreParser = g_parserBefore;
    g_madeParser = g_parserBefore = nullptr;
    delete preParser;
  }
  h.delete_window(NU_TEXTWINDOW_PALETTE);
  VmTextInputManager* manager = g_vmTextInputManager;
  g_vmTextInputManager = nullptr;
  delete manager;
  // The program left these three; they go too.
  h.delete_window(NU_TEXTWINDOW_CSKLOGIC);
  h.delete_window(NU_TEXTWINDOW_CSKTOOLS);
  h.delete_window(NU_TEXTWINDOW_SHORTCUTS);
}

void NuMenuDrawInit() {
  g_nuMenuDraw = &g_menuDraw;
  g_menuDrawHooks.resource_store();
}

