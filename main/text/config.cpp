#include "main/text/config.h"

#include <vector>

#include "main/core/hooks.h"

namespace {

struct Range {
  int min, max, def;
};

// The text colours' defaults, NU_CONFIG_SAYCOLOR first.
constexpr unsigned kTextColorDefaults[] = {
    0x80808080, 0x80a07060, 0x80a040a0, 0x8020c0a0, 0x8050ff60, 0x806050a0,
    0x80a0d0d0, 0x80808080, 0x806090c0, 0x80a04040, 0x80808080, 0x80808080,
    0x80808050, 0x80808080, 0x8090c0f0, 0x80c08080, 0x80808080, 0x80808080,
    0x80a08040, 0x80707070, 0x80808010, 0x80c060d0, 0x80c0c050,
};
static_assert(sizeof kTextColorDefaults / sizeof kTextColorDefaults[0] ==
              NU_CONFIG_SYSTEMCOLOR - NU_CONFIG_SAYCOLOR + 1);

Range RangeOf(int id) {
  if (id >= NU_CONFIG_SAYCOLOR && id <= NU_CONFIG_SYSTEMCOLOR)
    return {0, -1, static_cast<int>(kTextColorDefaults[id - NU_CONFIG_SAYCOLOR])};
  switch (id) {
    case NU_CONFIG_AUTOTARGET: return {0, 1, 0};
    case NU_CONFIG_REACTIVEWINDOW: return {0, 1, 0};
    case NU_CONFIG_LINEMAX: return {6, 8, 8};
    case NU_CONFIG_LINEMIN: return {0, 7, 0};
    case NU_CONFIG_RESIZETIME: return {3, 30, 5};
    case NU_CONFIG_WINDOWTYPE: return {0, 7, 0};
    case NU_CONFIG_DAMAGEDISPLAY: return {0, 2, 1};
    case NU_CONFIG_TVMODE: return {0, 1, 0};
    case NU_CONFIG_CHATPOOLFLAGS: return {0, -1, 0};
    case NU_CONFIG_MOVESTANDUP: return {0, 1, 1};
    case NU_CONFIG_CAMERAFOVY: return {242, 902, 350};
    case NU_CONFIG_CAMERA_H: return {0, 1, 0};
    case NU_CONFIG_CAMERA_V: return {0, 1, 0};
    default: return {0, -1, 0};  // no range: any value is kept
  }
}

struct Listener {
  NuConfigCallback callback;
  void* user;
};

struct Store {
  int values[NU_CONFIG_LAST + 1];
  std::vector<Listener> listeners[NU_CONFIG_LAST + 1];
  Store() {
    for (int i = 0; i <= NU_CONFIG_LAST; ++i) values[i] = RangeOf(i).def;
  }
  // Every listener of the id, as registered when the call starts (a listener may register
  // another, which hears the value from its own registration).
  void Notify(int id) {
    const std::size_t n = listeners[id].size();
    for (std::size_t i = 0; i < n && i < listeners[id].size(); ++i) {
      const Listener l = listeners[id][i];
      l.callback(static_cast<NU_CONFIG>(id), values[id], l.user);
    }
  }
};
Store g_config;

NuConfigHooks g_hooks;

const char* configHooksGap() {
  return QeFirstEmptySlot({{"text_color", g_hooks.text_color != nullptr},
                           {"chat_pool", g_hooks.chat_pool != nullptr},
                           {"menu", g_hooks.menu != nullptr}});
}
[[maybe_unused]] const bool g_configHooksListed =
    QeRegisterHookTable("NuConfigHooks", configHooksGap);

bool Valid(int id) { return id >= 0 && id <= NU_CONFIG_LAST; }

}  // namespace

int GetConfig(NU_CONFIG id) { return Valid(id) ? g_config.values[id] : -1; }

int SetConfig(NU_CONFIG id, int value) {
  if (!Valid(id)) return -1;
  Range r = RangeOf(id);
  if (r.max >= r.min) value = value < r.min ? r.min : (value > r.max ? r.max : value);
  if (g_config.values[id] == value) return value;
  g_config.values[id] = value;
  g_config.Notify(id);
  return value;
}

void SetConfigDefaultAll() {
  for (int i = 0; i <= NU_CONFIG_LAST; ++i) g_config.values[i] = RangeOf(i).def;
  for (int i = 0; i <= NU_CONFIG_LAST; ++i) g_config.Notify(i);
}

int RegisterConfigCallback(NU_CONFIG id, NuConfigCallback callback, void* user) {
  if (!Valid(id) || !callback) return -1;
  g_config.listeners[id].push_back({callback, user});
  g_config.Notify(id);
  return 1;
}

void ClearConfigCallbacks() {
  for (auto& list : g_config.listeners) list.clear();
}

void NuConfigSetHooks(const NuConfigHooks& hooks) { g_hooks = hooks; }
const NuConfigHooks& NuConfigGetHooks() { return g_hooks; }
