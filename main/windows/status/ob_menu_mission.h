// The mission log "menu    miss00  ": for one of four mission lines (three nations and the
// expansion), the current mission and the finished ones, and a mission's text. Progress comes
// from the zone session's progress record (MissionData); the texts from the language's four
// text blocks (docs/formats.md "Menu text blocks"). The window waits, with the help line's
// loading mark, until the record is there.
#pragma once

#include "console/ee/types.h"
#include "main/ui/ob_list_box.h"
#include "main/ui/ob_quest_data.h"

inline constexpr char kObMenuMissionId[] = "menu    miss00  ";

inline constexpr int kObMissionLines = 4;
inline constexpr int kObMissionLineBits = 64;  // line l's missions use the bits from l * 64
inline constexpr int kObMissionWords = 16;

// The values of the rows that are not a mission.
inline constexpr int kMissionRowCurrentHead = -1;  // string page 12 text 53
inline constexpr int kMissionRowDoneHead = -2;     // text 54
inline constexpr int kMissionRowOtherNation = -3;  // text 55: another nation's line
inline constexpr int kMissionRowNoCurrent = -4;    // text 56
inline constexpr int kMissionRowNoneDone = -5;     // text 57
inline constexpr int kMissionRowMissing = -6;      // no such row

class ObMenuMission : public ObListBox {
 public:
  static constexpr int kPage = 8;
  static constexpr int kMaxRows = 1024 + 3;

  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void LBoxOnInitialUpdatePrimitive() override { Create(); }
  void LBoxOnDestroyPrimitive() override;
  void LBoxOnDrawCalc(char c) override;
  // Waits for the progress record (m_sts 0), or the player's own nation's line (m_sts 1).
  void Create();
  // The rows of line 0-3 (another value changes nothing): the current mission's heading and
  // row, the finished missions' heading and the finished entries in block order (or one
  // "none" row); the cursor on the current mission's row.
  void MakeListBox(int line);
  // The current mission of the shown line: an entry index, -3 for another nation's line, -4
  // for none.
  int GetOffer() const;
  int CheckComplete(int i) const;
  // The value of row r (kMissionRowMissing outside the rows).
  int RowValue(int r) const { return r >= 0 && r < m_listCnt && r < kMaxRows ? m_rows[r] : kMissionRowMissing; }
  const ObQuestData* Block() const;

  s32 m_sts = 0;        // 0 waiting, 1 the list, 2 the cursor's mission
  s32 m_nationIdx = 0;  // the line shown
  s32 m_type = 0;       // not used
  s32 m_rows[kMaxRows] = {};

 private:
  void step(int dir);
  void moveKey(short key, short button);
};

// The row drawer: a heading or "none" text, or a mission's bullet and title.
void DrawMissionList(ObListBox* box, void* arg, int x, int y, int index, u32 colour);

// The block of line l for the language (null when missing or outside 0-3).
const ObQuestData* ObMenuMissionBlock(int line);

extern ObMenuMission* g_pObMenuMission;
// Makes the window (fresh at each call) and prepares the four blocks of the language.
void ObMenuMissionInit();
