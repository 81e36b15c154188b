// The ability menu ("menu    ability ", with the arranging window "menu    abisort " and the
// sub-window): job abilities, weapon skills and pet commands in the order kept in the user file
// "aix.dat", browsed, arranged or chosen, which ends in a "/jobability" or "/weaponskill" text
// command on a picked target. Its recast table is filled from the server's client status and
// only counted down here. Behaviour: docs/windows.md, "The spell and ability menus".
#pragma once

#include "console/ee/types.h"
#include "main/core/char_id.h"
#include "main/text/nu_user_data.h"
#include "main/ui/du_primitive.h"
#include "main/ui/ob_com.h"
#include "main/ui/ob_list_box.h"

class VmActor;
using CDuVmActor = VmActor;
struct ObDataAbility;

inline constexpr int kObAbilityNum = 768;        // ability numbers 0 to 767
inline constexpr int kObAbilityRecastNum = 128;  // abilities 0 to 127 have a recast counter
inline constexpr int kAbilityRecastNum = 31;     // recast words of the client status
inline constexpr char kObMenuAbilityId[] = "menu    ability ";
inline constexpr char kObMenuAbilitySortId[] = "menu    abisort ";
inline constexpr int kObAbilityHelpFileJp = 10, kObAbilityHelpFileOther = 85;
inline constexpr int kObAbilityHelpOfs = 42;
// List kinds (the record's type).
inline constexpr int kAbilityJob = 1, kAbilityPet = 2, kAbilityWeapon = 3, kAbilityShowOnly = 4, kAbilityPetSub = 6;
inline constexpr int kAbilityPetSubOpener = 91;  // the pet command that opens the type-6 list

// The ability record of number n, or null (no table, or n outside it).
const ObDataAbility* ObMenuAbilityRecord(int n);

// The body of "aix.dat" (1,636 bytes).
struct ObAbilityIndexBody {
  u8 m_use[kObAbilityNum / 8];
  u16 m_number[kObAbilityNum];
  s32 m_cnt;
};
static_assert(sizeof(ObAbilityIndexBody) == 1636);
inline constexpr char kObAbilityIndexFile[] = "aix.dat";

class ObAbilityIndex {
 public:
  ObAbilityIndex();
  ~ObAbilityIndex();
  ObAbilityIndex(const ObAbilityIndex&) = delete;
  ObAbilityIndex& operator=(const ObAbilityIndex&) = delete;
  // The load callback: a count of 768 or more (read unsigned) empties the body.
  static void abilityCallback(NU_LOADRESULT result, void* data);
  ObAbilityIndexBody m_body{};
};

// The arranging window: button 1 starts arranging.
class ObMenuAbilitySort : public CDuMenuPrimitive {
 public:
  ~ObMenuAbilitySort() override { ReleaseInstance(); }
  void OnKeyDown(short key, short param) override;
};

class ObMenuAbilitySel : public ObListBox {
 public:
  ObMenuAbilitySel();
  ~ObMenuAbilitySel() override { ReleaseInstance(); }

  // Builds the list of kind `type` (0 all), for arranging (exchange 1) or use, with the
  // sub-window when `sub` is 1.
  void Create(int type, char exchange, char sub);
  char SelectTarget();
  int CursorAbility() const;
  int RowAbility(int row) const;
  // The use check of ability n in this list: 0, or the refusal (1 table, 2 recast, 3 a type-4
  // list, 4 TP, 5 MP, 6 zone, 7 riding, 8 fishing, 9 resting, 10 not engaged, 11 sitting).
  int CheckUse(int n) const;

  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short param) override;
  void CursorUpdate() override;
  void DrawNoList(int x, int y) override;
  void LBoxOnDestroyPrimitive() override;
  void LBoxOnDrawCalc(char active) override;

  static void UseCallBack(CDuVmActor* actor, CHAR_ID* id);
  static void CancelCallBack(u16 code, void* param);

  s32 m_type = 0;
  s32 m_mode = 0;
  s32 m_selIdx = 0;
  s32 m_saveSelBuf[7] = {};
  char m_dispHelp = 0;
  char m_exchange = 0;
  char m_sub = 0;
  s16 m_rowPos[kObAbilityNum] = {};
  char m_help[128 + 1] = {};
  char m_title[33] = {};
};

extern ObMenuAbilitySort* g_pObMenuAbilitySort;
extern ObMenuAbilitySel* g_pObMenuAbilitySel;
extern ObAbilityIndex* l_pAbilityIndex;
extern ObComDataBuf* l_pAbilityData;
extern int l_SelectAbilityNo;

void ObMenuAbilityInit();
// Opens the list of kind `type`; nothing outside a zone session.
void ObMenuAbilityOpenMenu(int type, char exchange, char sub);

// The client status's 31 recast words: the top byte an ability number, the low 24 bits the
// seconds left; abilities 128 and above have no counter and are ignored.
void ObMenuAbilitySetRecastTime(const u32* words);
// One frame's countdown; all ready (the debugging key); the seconds left rounded up (-1
// outside 0 to 127).
void ObMenuAbilityUpdateRecastTime();
void ObMenuAbilityClearRecastTime();
int ObMenuAbilityGetRecastTime(int n);

// The zone session: the ability is being readied (nothing to do) or was interrupted (the cast
// bar closes).
void ObMenuAbilityUseCallBack(u16 ability);
void ObMenuAbilityCancelCallBack(u16 ability);

// The ability number of a name (16-127 but 91, then 512-767, the later range winning), -1 when
// none; with `pet` set only a pet command (types 2 and 6).
int ObMenuAbilityQueryAbilityNumberByName(const char* name, int pet);
// The weapon-skill number (ability number - 128, records 128-383) of a name, -1 when none.
int ObMenuTechQueryTechNumberByName(const char* name);
