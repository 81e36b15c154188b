#include "main/text/text_input.h"

#include <cstdio>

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
namespace {
VmTextInputManager g_textInputManager;
}  // namespace
// The engine's start: the manager of the window text fields, holding no field.
int NuTextInputInit() {
  g_textInputManager = VmTextInputManager{};
  g_vmTextInputManager = &g_textInputManager;
  return 0;
}
void NuTextInputUninit() {}
void StartTextInputThread() {}
void EndTextInputThread() {}
int NuTextInput::TextInputConfigCallback(NU_CONFIG, int, void*) { return 1; }
void NuShortcutManager::onKeyDown() {}
void NuMenuDrawInit() {
  g_nuMenuDraw = &g_menuDraw;
  g_menuDrawHooks.resource_store();
}

NuAcquaintanceContainer* g_pNuAcqContainer = nullptr;

void NuAcquaintanceContainer::update() {}

void NuAcquaintanceContainer::setRecvPerson(const char* name) {
  std::snprintf(m_last, sizeof m_last, "%s", name ? name : "");
}

const char* NuAcquaintanceContainer::getRecvPerson(int n) const {
  return n == 0 && m_last[0] ? m_last : nullptr;
}

namespace {
constexpr unsigned kAcqVersion = 1;
static_assert(sizeof(NuAcquaintanceContainer::m_tellPersonBackup) == 128);
}  // namespace

NuAcquaintanceContainer::NuAcquaintanceContainer() {
  if (g_pNuUserDataArchive)
    g_pNuUserDataArchive->registerUserData(kAcqVersion, "acq.dat", &m_tellPersonBackup[0][0],
                                           sizeof m_tellPersonBackup, loadCallback, this, 1);
}

NuAcquaintanceContainer::~NuAcquaintanceContainer() {
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->unregisterUserData(&m_tellPersonBackup[0][0]);
}

void NuAcquaintanceContainer::loadCallback(NU_LOADRESULT result, void* data) {
  auto* list = static_cast<NuAcquaintanceContainer*>(data);
  if (!list) return;
  list->m_tellPersonBackupNum = 0;
  if (result != NU_LOADRESULT_LOADED) return;
  for (auto& name : list->m_tellPersonBackup) {
    name[sizeof name - 1] = '\0';
    if (name[0]) ++list->m_tellPersonBackupNum;
  }
}
