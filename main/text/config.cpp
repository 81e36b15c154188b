#include "main/text/config.h"

namespace {

struct Range {
  int min, max, def;
};

Range RangeOf(int id) {
  switch (id) {
    case NU_CONFIG_AUTOTARGET: return {0, 1, 0};
    case NU_CONFIG_REACTIVEWINDOW: return {0, 1, 0};
    case NU_CONFIG_LINEMAX: return {6, 8, 8};
    case NU_CONFIG_LINEMIN: return {0, 7, 0};
    case NU_CONFIG_RESIZETIME: return {3, 30, 5};
    case NU_CONFIG_WINDOWTYPE: return {0, 7, 0};
    case NU_CONFIG_DAMAGEDISPLAY: return {0, 2, 1};
    case NU_CONFIG_TVMODE: return {0, 1, 0};
    case NU_CONFIG_CAMERAFOVY: return {242, 902, 350};
    case NU_CONFIG_CAMERA_H: return {0, 1, 0};
    case NU_CONFIG_CAMERA_V: return {0, 1, 0};
    default: return {0, -1, 0};  // no range: any value is kept
  }
}

struct Store {
  int values[NU_CONFIG_LAST + 1];
  Store() { Reset(); }
  void Reset() {
    for (int i = 0; i <= NU_CONFIG_LAST; ++i) values[i] = RangeOf(i).def;
  }
};
Store g_config;

bool Valid(int id) { return id >= 0 && id <= NU_CONFIG_LAST; }

}  // namespace

int GetConfig(NU_CONFIG id) { return Valid(id) ? g_config.values[id] : -1; }

int SetConfig(NU_CONFIG id, int value) {
  if (!Valid(id)) return -1;
  Range r = RangeOf(id);
  if (r.max >= r.min) value = value < r.min ? r.min : (value > r.max ? r.max : value);
  return g_config.values[id] = value;
}

void SetConfigDefaultAll() { g_config.Reset(); }
