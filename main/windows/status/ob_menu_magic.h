// The spell menu ("menu    magic   ", with the arranging window "menu    mgcsort " and the
// sub-window): the spells the player knows in the order kept in the user file "mix.dat",
// browsed, arranged (two rows exchanged) or chosen for casting, which ends in a "/magic" text
// command on a picked target. The module also keeps the spell recast table: one countdown
// per spell, started when the player's own spell fires, counted down every frame. Behaviour:
// docs/windows.md, "The spell and ability menus".
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_list_box.h"
#include "main/text/nu_user_data.h"

class VmActor;
using CDuVmActor = VmActor;
struct ObDataMagic;

inline constexpr int kObMagicNum = 512;  // spell numbers 0 to 511
inline constexpr char kObMenuMagicId[] = "menu    magic   ";
inline constexpr char kObMenuMagicSortId[] = "menu    mgcsort ";
inline constexpr char kObSubWindowId[] = "menu    subwindo";
// The help records of the spells by language (1,024 bytes each, record = spell number).
inline constexpr int kObMagicHelpFileJp = 11, kObMagicHelpFileOther = 86;
inline constexpr int kObHelpRecordSize = 1024;
inline constexpr int kObMagicHelpOfs = 71, kObMagicHelpEOfs = 199, kObHelpTextBytes = 128;

// The help line of a help record as the menus show it: the 128 bytes at `ofs` (0 to 896), ended
// with a zero after them.
void ObMenuHelpText(const u8* record, int ofs, char (&out)[kObHelpTextBytes + 1]);

// The spell record of number n, or null (no table, or n outside it).
const ObDataMagic* ObMenuMagicRecord(int n);

// The body of "mix.dat" (1,092 bytes, little-endian as the host keeps it).
struct ObMagicIndexBody {
  u8 m_use[kObMagicNum / 8];   // bit n: spell n is listed
  u16 m_number[kObMagicNum];   // the player's order; entries from m_cnt on are 0
  s32 m_cnt;
};
static_assert(sizeof(ObMagicIndexBody) == 1092);
inline constexpr char kObMagicIndexFile[] = "mix.dat";

// The order file, registered with the user-file archive for the lifetime of the object.
class ObMagicIndex {
 public:
  ObMagicIndex();
  ~ObMagicIndex();
  ObMagicIndex(const ObMagicIndex&) = delete;
  ObMagicIndex& operator=(const ObMagicIndex&) = delete;
  // The load callback: a count outside 0 to 511 empties the body.
  static void magicCallback(NU_LOADRESULT result, void* data);
  ObMagicIndexBody m_body{};
};

// Makes an order body sound after a load or a merge: numbers 0 and those at or above `limit`
// are dropped, and so is a repeat; the order of the rest stays; the use bits are those of the
// listed numbers and the count is theirs. An order of `n` numbers (n a multiple of 8).
void ObComTidyIndex(u8* bits, u16* list, s32* count, int n, int limit);

// The arranging window: button 1 resets the order (after a question), 2 starts arranging.
class ObMenuMagicSort : public CDuMenuPrimitive {
 public:
  ~ObMenuMagicSort() override { ReleaseInstance(); }
  void OnKeyDown(short key, short param) override;
  static void YNCallBack(void* user, char answer);
};

class ObMenuMagicSel : public ObListBox {
 public:
  ObMenuMagicSel();
  ~ObMenuMagicSel() override { ReleaseInstance(); }

  // Builds the list of spells of category `type` (0 all) for browsing and arranging
  // (exchange 1) or for casting (0), and opens the sub-window.
  void Create(int type, char exchange);
  // Checks the cursor's spell and starts target picking; 1 when it started.
  char SelectTarget();
  // The spell number under the cursor, -1 without rows.
  int CursorMagic() const;
  // The spell number of row `row`, -1 outside the rows.
  int RowMagic(int row) const;

  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short param) override;
  // Bit value 4 clears every spell's recast.
  void OnRecvRequest(unsigned int flags) override;
  void CursorUpdate() override;
  void DrawNoList(int x, int y) override;
  void LBoxOnDestroyPrimitive() override;
  void LBoxOnDrawCalc(char active) override;

  static void CastCallBack(CDuVmActor* actor, CHAR_ID* id);
  static void CancelCallBack(u16 code, void* param);

  s32 m_type = 0;
  s32 m_mode = 0;  // 0 normal, 1 arranging: first row, 2 arranging: second row
  s32 m_selIdx = 0;
  s32 m_saveSelBuf[6] = {};
  s32 m_saveActSelBuf[6] = {};
  char m_dispHelp = 0;
  char m_exchange = 0;
  s16 m_rowPos[kObMagicNum] = {};  // each row's position in the order
  char m_help[kObHelpTextBytes + 1] = {};
  char m_title[21] = {};
};

extern ObMenuMagicSort* g_pObMenuMagicSort;
extern ObMenuMagicSel* g_pObMenuMagicSel;
extern ObMagicIndex* l_pMagicIndex;
extern ObComDataBuf* l_pMagicData;
extern int l_SelectMagicNo;

// Makes the spell menu's objects (the order file registers itself) and clears the recasts.
void ObMenuMagicInit();
// Opens the spell list of category `type` (0 all), with the arranging window when `exchange`
// is 1; nothing outside a zone session.
void ObMenuMagicOpenMenu(int type, int exchange);
// The menu's use check of spell n: 0, or the refusal (1 no table, 2 level, 3 MP, 4 recast,
// 5 zone, 6 riding, 7 fishing, 8 resting, 9 sitting).
int ObMenuMagicCheckUseNo(int n);

// The recast table: all ready; one frame's countdown (the window manager's calculation);
// the seconds left rounded up (-1 outside 0 to 511).
void ObMenuMagicInitRecastTime();
void ObMenuMagicUpdateRecastTime();
int ObMenuMagicGetRecastTime(int n);

// The zone session: the player's own spell fired (its recast starts), the server reports its
// casting started (the cast bar opens) or was interrupted (the cast bar closes).
void ObMenuMagicActionCallBack(int spell);
void ObMenuMagicUseCallBack(u16 spell);
void ObMenuMagicCancelCallBack(u16 spell);

// The spell number of a name in category `category` (0 any), -1 when none.
int ObMenuMagicQueryMagicNumberByName(const char* name, int category);
// 1 when a spell of that name could be cast at the current job levels / is known.
int ObMenuMagicCheckUse(const char* name);
int ObMenuMagicCheckHave(const char* name);
