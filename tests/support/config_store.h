// A settings store at its defaults for the length of a case: made when none exists (and
// deleted again afterwards, g_pNuConfig back to null), or the existing one reset to its
// defaults on the way in and out.
#pragma once

#include "main/text/config.h"

namespace tzvmtest {

class ConfigStore {
 public:
  ConfigStore() {
    if (!g_pNuConfig) {
      g_pNuConfig = new NuConfig;
      made_ = g_pNuConfig;
    } else {
      g_pNuConfig->initConfig();
    }
  }
  ~ConfigStore() {
    if (made_ && g_pNuConfig == made_) {
      delete made_;
      g_pNuConfig = nullptr;
    } else if (g_pNuConfig) {
      g_pNuConfig->initConfig();
    }
  }
  ConfigStore(const ConfigStore&) = delete;
  ConfigStore& operator=(const ConfigStore&) = delete;
  // Every setting back to its default, as a lobby start does.
  void defaults() { g_pNuConfig->initConfig(); }

 private:
  NuConfig* made_ = nullptr;
};

}  // namespace tzvmtest
