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
  // Frames a text wider than its space stands still before it scrolls.
  static constexpr int kScrollWait = 60;
  // The load bit that shows the auction animation instead of the loading one.
  static constexpr u32 kLoadAuction = 0x80000000u;

  ObHelpMes();
  ObHelpMes(const ObHelpMes&) = delete;  // m_pDisp points into the object's own texts
  ObHelpMes& operator=(const ObHelpMes&) = delete;

  // 1 when the text of that level changed, 0 when it was already the same (a text wider than
  // the line is kept with two spaces appended, which separate its repeats while it scrolls).
  // A null text clears the level (1). A level outside 0..2 changes nothing (0).
  int SetHelpMes(const char* pText, int level);
  void ClearHelpMes(int level);
  // Sets the load bits and (re)starts the animation: the auction one for kLoadAuction
  // exactly, else the loading one. ResetLoadMes clears the bits (0xFFFFFFFF: all).
  void SetLoadMes(unsigned int id);
  void ResetLoadMes(unsigned int id);
  // Once a frame: the animation while a load bit is set, else the scrolling.
  void Exec();
  // Once a frame while the owning window draws: the animation, or the shown text clipped to
  // the line's space.
  void Draw();
  // 1 when no load bit is set and nothing is shown (no level, or a text of width 0).
  char IsEmpty();
  // Chooses the shown text: the highest non-empty level, from its start.
  void SetDispBuffer();

  ObAnm m_anm;
  char* m_pDisp = nullptr;  // the first character drawn
  s32 m_xofs = 0;           // scroll offset into that character, 1/16 pixel
  s32 m_mesW = 0;
  s32 m_wait = 0;
  s32 m_x = 136;
  s32 m_y = 24;
  s32 m_clipW = 236;
  u32 m_loadBit = 0;
  s32 m_dispLevel = 0;
  char m_mesBuf[kLevels][kTextSize] = {};
  u8 m_sts = 0;  // 0 still, 1 waiting to scroll, 2 scrolling
  char m_scrollFlg = 0;
};

// The pixel advance of an internal character code.
int GetIndent(short code);
