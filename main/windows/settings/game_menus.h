// The game, window, miscellaneous and global settings menus: choice rows that send one setting
// each and value bars, over the layouts of "menu    conf2   ", "conf5", "conf3" and "conf4".
// Each menu's listener keeps its mirrors of the settings current, even while it is closed.
#pragma once

#include "console/ee/types.h"
#include "main/text/config.h"
#include "main/ui/du_primitive.h"

class CShape;

class NuGameConfigMenu : public CDuMenuPrimitive {
 public:
  NuGameConfigMenu();
  ~NuGameConfigMenu() override;
  static int GameConfigCallback(NU_CONFIG id, int value, void* menu);

  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  char m_sevolumeAdjusting = 0;
  char m_bgmvolumeAdjusting = 0;
  s32 m_tempGauge = 0;
  s32 m_currentCursor = 0;
  CShape* m_pSelect = nullptr;       // the resource's
  CShape* m_pSmallSelect = nullptr;  // not drawn by this menu
  CShape* m_pBar = nullptr;
  s32 m_autoTarget = -1;
  s32 m_channel = -1;
  s32 m_sevolume = -1;
  s32 m_bgmvolume = -1;
  char m_flickerReduxAdjusting = 0;
  s32 m_flickerRedux = -1;
};

class NuWindowConfigMenu : public CDuMenuPrimitive {
 public:
  NuWindowConfigMenu();
  ~NuWindowConfigMenu() override;
  static int WindowConfigMenuCallback(NU_CONFIG id, int value, void* menu);

  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  char m_barAdjusting = 0;
  s32 m_tempGauge = 0;
  s32 m_currentCursor = 0;
  CShape* m_pSelect = nullptr;
  CShape* m_pTinySelect = nullptr;
  CShape* m_pBar = nullptr;
  s32 m_reactiveWindow = 0;
  s32 m_maxLine = 8;
  s32 m_minLine = 0;
  s32 m_resizeTime = 5;  // the setting less 3: the bar runs 0..27
  s32 m_windowType = 0;
};

class NuMiscConfigMenu : public CDuMenuPrimitive {
 public:
  NuMiscConfigMenu();
  ~NuMiscConfigMenu() override;
  static int MiscConfigCallback(NU_CONFIG id, int value, void* menu);

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;
  void OnDrawCalc(char isActive) override;
  void OnRecvRequest(unsigned int req) override;

  char m_barAdjusting = 0;         // the vibration level bar
  char m_brightnessAdjusting = 0;
  s32 m_tempGauge = 0;
  s32 m_tempBrightness = 0;
  s32 m_currentCursor = 0;
  CShape* m_pSelect = nullptr;
  CShape* m_pSmallSelect = nullptr;
  CShape* m_pBar = nullptr;
  s32 m_damageDisplay = -1;
  s32 m_characterInfo = -1;  // anonymity as the server keeps it, edited during a visit
  char m_characterInfoChanged = 0;
  s32 m_vibration = -1;
  s32 m_vibrationLevel = 0;
  s32 m_tvMode = 0;
  s32 m_brightness = 128;
};

class NuGlobalConfigMenu : public CDuMenuPrimitive {
 public:
  NuGlobalConfigMenu();
  ~NuGlobalConfigMenu() override;
  static int GlobalConfigCallback(NU_CONFIG id, int value, void* menu);

  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short cursor) override;

  CShape* m_pStar = nullptr;
  CShape* m_pCur = nullptr;
  s32 m_filtering = -1;
  s16 m_autooff = 0;  // minutes, as read at opening
  s16 m_autocur = 9;  // the button marking the auto-offline time, 3..9
};
