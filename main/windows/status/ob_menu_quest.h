// The quest log: the main list "menu    quest00 " (current or finished quests) and the area
// list "menu    quest01 " (the quests of one of six areas, and a quest's text). Which quests
// are taken and finished comes from the zone session's progress record (MissionData); the
// titles and texts from the six text blocks of the language (docs/formats.md "Menu text
// blocks"). Both windows wait, with the help line's loading mark, until the record is there.
#pragma once

#include "console/ee/types.h"
#include "main/core/resource.h"
#include "main/ui/ob_list_box.h"
#include "main/ui/ob_quest_data.h"

inline constexpr char kObMenuQuestId[] = "menu    quest00 ";
inline constexpr char kObMenuQuestSubId[] = "menu    quest01 ";

inline constexpr int kObQuestAreas = 6;
inline constexpr int kObQuestAreaBits = 256;  // area a's quests use the bits from a * 256
inline constexpr int kObQuestWords = 64;      // words of QuestOffer and QuestComplete

// The load bit of the help line the log windows set while they wait.
inline constexpr unsigned kObLogLoadBit = 1;
// The log windows' buttons: the rows from 1, the arrows to the previous (9) and next (10) area.
inline constexpr short kObLogButtonLeft = 9, kObLogButtonRight = 10;

// Finds the blocks of the null-ended list of names (resource `type`) into blocks[0..]: each one
// found is checked; the texts are unpacked block by block up to the first one missing (whose
// successors stay packed). tbl[i] = &blocks[i], or null when missing. The number found.
int ObMenuPrepareBlocks(const char* const* names, ObQuestData* blocks, const ObQuestData** tbl, RES_TYPE type);

// The waiting text of the log windows: string page 9 texts 95 and 96 at (x + 20, y + 20) and
// (x + 20, y + 40).
void ObMenuQuestDrawReadyMessage(int x, int y);
// The bullet of the log windows' rows (shape group 4, shape 35) at (x, y).
void ObMenuLogBullet(int x, int y);
// Whether the expansion area (and the expansion's mission line) may be shown: bit value 2 in
// both the expansions present and the discs present.
bool ObMenuLogExpansion();
// The help line's loading mark of the log windows, on or off.
void ObMenuLogLoadMes(bool on);

class ObMenuQuest : public ObListBox {
 public:
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void LBoxOnInitialUpdatePrimitive() override { Create(); }
  void LBoxOnDestroyPrimitive() override;
  void LBoxOnDrawCalc(char c) override;
  // Waits for the progress record (m_sts 0), or the two rows (current, finished; m_sts 1).
  void Create();

  s32 m_sts = 0;

 private:
  void makeRows();
};

class ObMenuQuestSub : public ObListBox {
 public:
  static constexpr int kPage = 8;
  static constexpr int kMaxRows = 1024;

  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  // type 0 the current quests, 1 the finished ones; the player's own area first.
  void Create(int type);
  // The rows of area (0-5; another value changes nothing): the entries, in block order, that
  // are taken and not finished (type 0) or finished (type 1).
  void MakeListBox(int area);
  // Entry i of the shown area: taken and not finished; finished.
  int CheckOffer(int i) const;
  int CheckComplete(int i) const;
  // The entry of row r, -1 outside the rows.
  int RowEntry(int r) const { return r >= 0 && r < m_listCnt && r < kMaxRows ? m_rows[r] : -1; }
  const ObQuestData* Block() const;

  s32 m_sts = 0;        // 0 the list, 1 the cursor's quest
  s32 m_type = 0;
  s32 m_nationIdx = 0;  // the area shown
  s16 m_rows[kMaxRows] = {};

 private:
  void step(int dir);
};

// Row drawers: the main list's two rows; an area's quest (bullet and title).
void DrawMainList(ObListBox* box, void* arg, int x, int y, int index, u32 colour);
void DrawQuestList(ObListBox* box, void* arg, int x, int y, int index, u32 colour);

// The block of area a for the language (null when missing or outside 0-5).
const ObQuestData* ObMenuQuestBlock(int area);

extern ObMenuQuest* g_pObMenuQuest;
extern ObMenuQuestSub* g_pObMenuQuestSub;
// Makes both windows (fresh at each call) and prepares the six blocks of the language.
void ObMenuQuestInit();
