// The help line, the title window and the title handle ("menu    helpwind", "menu    titlewin",
// "menu    titlehan"). The help and title windows show one line through ObHelpMes: the open
// window instance puts its cursor button's texts at level 1, windows that must show over it
// use level 2. The handle window shows the platform's active handle name and its id in the
// field.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_menu_data.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ob_help_mes.h"

// Without the platform (a test, a tool) the handle window has no texts to show.
namespace du_help_default {
inline int noText(char*) { return -1; }
}  // namespace du_help_default

// What the handle window asks above the window framework: the platform's active handle name
// and its id text, each into a 16-byte buffer (a negative result: none). The slots start at
// du_help_default::noText and are called without a test; start-up installs them
// (VmInstallHooks), and its check names a slot still at its default.
struct DuHelpHooks {
  int (*handle_name)(char* out) = du_help_default::noText;
  int (*handle_id)(char* out) = du_help_default::noText;
};
void DuHelpSetHooks(const DuHelpHooks& hooks);

class CDuHelp : public CDuMenuPrimitive {
 public:
  // Shape 361 of shared menu shape file 1: the label at the window's top right.
  static constexpr int kLabelShape = 361;

  int SetHelpString(const char* pText, int level) { return m_helpMes.SetHelpMes(pText, level); }

  void OnInitialUpdatePrimitive() override;
  void OnUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnDrawPrimitive() override;
  // Every load bit is cleared; the texts stay.
  void OnZoneChange(char isExit, char isLogin) override;

  tagPOINT m_point;
  CShape* m_label = nullptr;
  ObHelpMes m_helpMes;
};

class CDuTitle : public CDuMenuPrimitive {
 public:
  int SetMessage(const char* pText, int level) { return SetTitleString(pText, level); }
  // Outside Japanese the first character is turned to upper case (on a copy of at most 200
  // characters); null clears the level.
  int SetTitleString(const char* pText, int level);
  int SetMessageNoUpper(const char* pText, int level) { return m_helpMes.SetHelpMes(pText, level); }
  void ClearTitleString(int level) { SetTitleString(nullptr, level); }

  void OnInitialUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  void OnDrawPrimitive() override;

  DURECT m_rect;
  char m_str[128] = {};
  tagPOINT m_point;
  ObHelpMes m_helpMes;
  s16 m_drawmode = 0;     // 0: the text line is drawn
  s32 m_emptyDilay = 0;   // 180 once created; not read
};

class CDuTitleHandle : public CDuMenuPrimitive {
 public:
  void OnInitialUpdatePrimitive() override;
  void OnDrawCalc(char isActive) override;
  // In the field only: the active handle's name and its id.
  void OnDrawPrimitive() override;

  DURECT m_rect;
  tagPOINT m_point;
};

extern CDuHelp* g_pDuHelp;
extern CDuTitle* g_pDuTitle;
extern CDuTitleHandle* g_pDuTitleHandle;
