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

namespace {
NuPreParser g_preParser;
}  // namespace
NuPreParser* g_nuPreParser = &g_preParser;

void NuPreParser::setDefaultHeader(NU_CMD_INDEX index, const char* name) {
  m_currentIndex = index;
  std::snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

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

NuAcquaintanceContainer* g_pNuAcqContainer = nullptr;

void NuAcquaintanceContainer::update() {}

int NuAcquaintanceContainer::getCandidates(NuWordEntry* wordList, int wordListLen, const char* key, int keyLen) const {
  if (!wordList || !key || keyLen <= 0 || keyLen >= 16) return 0;
  char upper[16] = {};
  std::memcpy(upper, key, static_cast<size_t>(keyLen));
  upper[0] = static_cast<char>(upper[0] - 32);
  int added = 0;
  for (const auto& name : m_tellPersonBackup) {
    if (added + 1 >= wordListLen) break;
    const int len = static_cast<int>(strnlen(name, sizeof name));
    if (len == 0) continue;
    if (std::strncmp(name, key, static_cast<size_t>(keyLen)) != 0 && std::strncmp(name, upper, static_cast<size_t>(keyLen)) != 0)
      continue;
    bool seen = false;
    // An entry already added that begins with the name, under the dictionary's case rule.
    for (int i = 0; i < added && !seen; ++i) seen = wordList[i].compare(name, len) == 0;
    if (seen) continue;
    wordList[added++].set(name, len, NU_ID());
  }
  return added;
}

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
