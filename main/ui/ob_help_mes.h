// The one-line text of the help and title windows: three priority levels, the highest
// non-empty one shown; a text wider than its space scrolls sideways after a wait; while any
// component flags a load in progress a small animation stands in its place.
#pragma once

#include "console/ee/types.h"
#include "main/ui/ob_gra.h"

class ObHelpMes {
 public:
  static constexpr int kLevels = 3;
  static constexpr int kTextSize = 203;

  ObHelpMes();
  int SetHelpMes(const char* pText, int level);
  void ClearHelpMes(int level);
  void SetLoadMes(unsigned int id);
  void ResetLoadMes(unsigned int id);
  void Exec();
  void Draw();
  char IsEmpty();
  void SetDispBuffer();

  ObAnm m_anm;
  char* m_pDisp = nullptr;
  s32 m_xofs = 0;
  s32 m_mesW = 0;
  s32 m_wait = 0;
  s32 m_x = 136;
  s32 m_y = 24;
  s32 m_clipW = 236;
  u32 m_loadBit = 0;
  s32 m_dispLevel = 0;
  char m_mesBuf[kLevels][kTextSize] = {};
  u8 m_sts = 0;
  char m_scrollFlg = 0;
};

// The pixel advance of an internal character code.
int GetIndent(short code);
