/*
 * Builds a list of ability records in a stored order, colours each row by whether it can be used
 * now, and turns a choice into a text command on a picked target. Create brings the order up to
 * date and filters it by kind into m_rowPos; rows and cursor are then resolved through RowAbility.
 * SelectTarget tests the choice with CheckUse, registers two callbacks for target picking and
 * closes the window without destroying it, so that UseCallBack can still read the cursor and
 * CancelCallBack can reopen the list. ObMenuAbilityInit has to run before a list is opened,
 * because it makes the window objects and the order.
 */
#include "main/windows/status/ob_menu_ability.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_feat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/command.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_full_log.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/game_status.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_data.h"
#include "main/ui/ob_gra.h"
#include "main/windows/status/ob_menu_list.h"
#include "main/windows/status/ob_menu_magic.h"

ObMenuAbilitySort* g_pObMenuAbilitySort = nullptr;
ObMenuAbilitySel* g_pObMenuAbilitySel = nullptr;
ObAbilityIndex* l_pAbilityIndex = nullptr;
// Exists only from Create until LBoxOnDestroyPrimitive deletes it, so code that runs outside that
// span has to test it for null.
ObComDataBuf* l_pAbilityData = nullptr;
int l_SelectAbilityNo = -1;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7, kKeyOption = 8;
constexpr int kSlot = 2;
constexpr int kHelpPage = 14, kMessPage = 9;
constexpr u32 kZoneFlagNoAction = 0x100;
constexpr u16 kBuffFreeMp = 47;
constexpr int kTpNeeded = 100;
// Indexed by the result of CheckUse, or by 3 for a list that is only shown: code 5 (too little MP)
// picks message 19. A new refusal code needs its own entry here, or SelectTarget reads past the
// end.
constexpr int l_SelErrMessage[12] = {0, 22, 23, 25, 26, 19, 2, 9, 10, 13, 15, 14};

// Time left per ability number, in sixtieths of a second; 0 means ready.
// ObMenuAbilityUpdateRecastTime never takes an entry below 0.
s32 l_AbilityRecast[kObAbilityRecastNum] = {};

// Kept for the program's life and never destroyed at exit: by then the console's heaps, which
// hold the window records an open list's instance points at, are gone.
alignas(ObMenuAbilitySort) unsigned char g_sortStore[sizeof(ObMenuAbilitySort)];
alignas(ObMenuAbilitySel) unsigned char g_selStore[sizeof(ObMenuAbilitySel)];
// These two record what has been built in the stores, apart from the public pointers that other
// files can reach, so ObMenuAbilityInit knows which objects it has to destroy.
ObMenuAbilitySort* g_sort = nullptr;
ObMenuAbilitySel* g_sel = nullptr;
alignas(ObAbilityIndex) unsigned char g_indexStore[sizeof(ObAbilityIndex)];

void play(int (*sound)()) { sound(); }

void clearSlotTexts() { ObMenuClearSlotTexts(); }

// The list's arranging state, as the shared list pieces take it.
ObMenuArrangeState arrange(ObMenuAbilitySel& l) { return {l.m_mode, l.m_selIdx, l.m_dispHelp}; }

CDuMenuCtrlData* window(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

// Null outside a zone session. Callers then skip the MP or TP comparison instead of refusing the
// ability.
GC_GROUP_MEMBER* ownMember() { return pGlobalNowZone ? gcGroupLookStart(0) : nullptr; }

bool sameName(const char (&field)[32], const char* name) {
  const std::size_t n = std::strlen(name);
  // Comparing n + 1 bytes takes in the terminator, so a name that is only the beginning of the
  // field does not match. The length test keeps the comparison inside the 32 bytes: 31 characters
  // is the longest name that can match.
  return n < sizeof field && std::memcmp(field, name, n + 1) == 0;
}

// The first record of numbers [from, to) with that name and a number, or -1.
int findName(const char* name, int from, int to, int skip) {
  for (int i = from; i < to; ++i) {
    const ObDataAbility* a = ObMenuAbilityRecord(i);
    if (i == skip || !a || a->no == 0) continue;
    if (sameName(a->name, name)) return i;
  }
  return -1;
}

// The sub-window's look for a list kind: 2 job abilities, 3 weapon skills, 4 pet commands, 5
// the pet's sub-list; 0 none.
int subMode(int type) {
  switch (type) {
    case kAbilityJob: return 2;
    case kAbilityWeapon: return 3;
    case kAbilityPet: return 4;
    case kAbilityPetSub: return 5;
    default: return 0;
  }
}

void drawAbilityList(ObListBox* box, void*, int x, int y, int row, u32 colour) {
  // The cast relies on this drawer being handed only to ObMenuAbilitySel's own ObListBox::Create
  // call.
  auto* self = static_cast<ObMenuAbilitySel*>(box);
  const ObDataAbility* a = ObMenuAbilityRecord(self->RowAbility(row));
  if (!a) return;
  // A list to look at only shows every row plain.
  if (self->m_type == kAbilityShowOnly && colour != ObMenuGetStringColor(2)) colour = ObMenuGetStringColor(0);
  // The use check runs again whenever a row is drawn, so a row changes colour by itself when its
  // recast ends or the TP suffices.
  const bool refused = self->m_type != kAbilityShowOnly && self->CheckUse(a->no) != 0;
  colour = ObMenuRowColour(colour, refused, arrange(*self), row, self->m_idx);
  ObMenuDrawRow(a->name, sizeof a->name, a->iconNo, x, y, colour);
}

void openList(int type, char exchange, char sub) {
  if (!pGlobalNowZone) return;
  // Create fills the list only once the window exists; if the window can't be made, the list
  // object keeps its earlier contents.
  if (g_DuMenuMng.CreateDrawMenu(kObMenuAbilityId, 1, 0) && g_pObMenuAbilitySel)
    g_pObMenuAbilitySel->Create(type, exchange, sub);
}

}  // namespace

const ObDataAbility* ObMenuAbilityRecord(int n) {
  // Two upper bounds apply: the number of records loaded, and the 768 numbers the order file has
  // room for. Callers lean on the null result and pass -1 from a failed look-up straight in.
  if (!g_pObDataAbility || n < 0 || n >= g_ObDataAbilityNum || n >= kObAbilityNum) return nullptr;
  return &g_pObDataAbility[n];
}

// ---- The order file ----------------------------------------------------------------------

ObAbilityIndex::ObAbilityIndex() {
  // The body gets its starting values before it is registered, because registering hands its
  // address to the archive, which may fill it from the file.
  ObComInitIndex(m_body.m_use, m_body.m_number, kObAbilityNum);
  m_body.m_cnt = 0;
  if (g_pNuUserDataArchive)
    g_pNuUserDataArchive->registerUserData(1, kObAbilityIndexFile, reinterpret_cast<char*>(&m_body), sizeof m_body,
                                           abilityCallback, this, 1);
}

ObAbilityIndex::~ObAbilityIndex() {
  // The body's address is the key of the registration, so it must be the address given in the
  // constructor. That is why the object can't be copied and lives in a fixed store.
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->unregisterUserData(reinterpret_cast<char*>(&m_body));
}

void ObAbilityIndex::abilityCallback(NU_LOADRESULT, void* data) {
  auto* index = static_cast<ObAbilityIndex*>(data);
  if (!index) return;
  // Read unsigned, a negative count fails the same test: -1 becomes 4294967295. Without this check
  // Create would walk m_number with a count taken straight from the file. After the reset, Create
  // fills the order again from the client's ability data.
  if (static_cast<u32>(index->m_body.m_cnt) >= static_cast<u32>(kObAbilityNum))
    std::memset(&index->m_body, 0, sizeof index->m_body);
}

// ---- The recast table -------------------------------------------------------------------

void ObMenuAbilitySetRecastTime(const u32* words) {
  if (!words) return;
  for (int i = 0; i < kAbilityRecastNum; ++i) {
    // For example 0x0500001E is ability 5 with 30 seconds left, stored as 1800. The largest value,
    // 0xFFFFFF seconds, gives 1,006,632,900 and still fits an s32. Abilities that no word names
    // keep their counters.
    const u32 no = words[i] >> 24, seconds = words[i] & 0xFFFFFFu;
    if (no < kObAbilityRecastNum) l_AbilityRecast[no] = static_cast<s32>(seconds * 60u);
  }
}

void ObMenuAbilityUpdateRecastTime() {
  const int neck = DuFrameNeck();
  for (s32& c : l_AbilityRecast) {
    if (c <= 0) continue;
    // Stops at 0 when a frame takes off more than is left: 1 less 2 gives 0, not -1.
    c = c - neck < 0 ? 0 : c - neck;
  }
}

void ObMenuAbilityClearRecastTime() { std::memset(l_AbilityRecast, 0, sizeof l_AbilityRecast); }

int ObMenuAbilityGetRecastTime(int n) {
  if (n < 0 || n >= kObAbilityRecastNum) return -1;
  // Adding 59 rounds up, so a running counter never reads as 0 seconds: 1 gives 1, 60 gives 1, 61
  // gives 2, and only 0 gives 0.
  return (l_AbilityRecast[n] + 59) / 60;
}

void ObMenuAbilityUseCallBack(u16) {}
void ObMenuAbilityCancelCallBack(u16) { g_DuMenuMng.DestroyDrawMenu("menu    casttime"); }

// ---- Look-ups -----------------------------------------------------------------------------

int ObMenuAbilityQueryAbilityNumberByName(const char* name, int pet) {
  if (!name || !*name || !g_pObDataAbility) return -1;
  int at = findName(name, 512, 768, -1);
  // Tried only when the upper range has no match. The opener is skipped, so its name can't be
  // resolved here.
  if (at < 0) at = findName(name, 16, 128, kAbilityPetSubOpener);
  const ObDataAbility* a = ObMenuAbilityRecord(at);
  if (!a || a->no == 0) return -1;
  // The pet filter judges the one record found; it does not go on to look for another record of
  // the same name.
  if (pet && a->type != kAbilityPet && a->type != kAbilityPetSub) return -1;
  return a->no;
}

int ObMenuTechQueryTechNumberByName(const char* name) {
  if (!name || !*name || !g_pObDataAbility) return -1;
  const ObDataAbility* a = ObMenuAbilityRecord(findName(name, 128, 384, -1));
  if (!a) return -1;
  const int tech = a->no - 128;
  // A record numbered 128 would give 0, which counts as no weapon skill, so results start at 1.
  return tech > 0 ? tech : -1;
}

// ---- Opening ------------------------------------------------------------------------------

void ObMenuAbilityInit() {
  // The stores are reused, so an earlier object has to be destroyed before a new one is built on
  // the same bytes.
  if (g_sort) g_sort->~ObMenuAbilitySort();
  g_pObMenuAbilitySort = g_sort = new (g_sortStore) ObMenuAbilitySort();
  if (g_sel) g_sel->~ObMenuAbilitySel();
  g_pObMenuAbilitySel = g_sel = new (g_selStore) ObMenuAbilitySel();
  // The old order object must go first: both register the same body address, and a destructor run
  // later would remove the new registration.
  if (l_pAbilityIndex) l_pAbilityIndex->~ObAbilityIndex();
  l_pAbilityIndex = new (g_indexStore) ObAbilityIndex();
  l_SelectAbilityNo = -1;
}

void ObMenuAbilityOpenMenu(int type, char exchange, char sub) {
  if (!pGlobalNowZone) return;
  // Only a list opened for arranging gets this second window. The list finds it again by its id
  // and does without it when it is absent.
  if (exchange == 1) g_DuMenuMng.CreateDrawMenu(kObMenuAbilitySortId, 1, 0);
  openList(type, exchange, sub);
}

// ---- The arranging window -----------------------------------------------------------------

void ObMenuAbilitySort::OnKeyDown(short key, short param) {
  ObMenuAbilitySel* list = g_pObMenuAbilitySel;
  CDuMenuCtrlData* lw = list ? list->m_pParentMCD : nullptr;
  if (key == kKeyCancel || key == kKeyOption) {
    if (lw) g_DuMenuMng.ActiveDrawMenu(lw, 1);
    play(QeSePlayWindowSelect);
  } else if (key == kKeyOk && param == 1 && lw) {
    g_DuMenuMng.ActiveDrawMenu(lw, 1);
    // Leaving mode 0 sends the list's keys to ObMenuArrangeKeyDown. Clearing m_dispHelp makes the
    // next active frame replace the ability's help with the arranging prompt.
    list->m_mode = 1;
    list->m_dispHelp = 0;
  }
}

// ---- The list -----------------------------------------------------------------------------

ObMenuAbilitySel::ObMenuAbilitySel() {
  // 0 is a possible ability number, so -1 stands for "nothing remembered"; it matches no entry in
  // Create's search.
  for (s32& s : m_saveSelBuf) s = -1;
}

int ObMenuAbilitySel::RowAbility(int row) const {
  const ObAbilityIndex* index = l_pAbilityIndex;
  if (!index || row < 0 || row >= m_listCnt || row >= kObAbilityNum) return -1;
  // A row is resolved in two steps: row to place in the order, place to ability number. With an
  // order of 40, 130, 35 and only 40 and 35 of the listed kind, m_rowPos holds 0, 2, so row 1
  // leads to place 2 and ability 35.
  const int p = m_rowPos[row];
  return p >= 0 && p < kObAbilityNum ? index->m_body.m_number[p] : -1;
}

int ObMenuAbilitySel::CursorAbility() const { return m_listCnt > 0 ? RowAbility(m_idx) : -1; }

int ObMenuAbilitySel::CheckUse(int n) const {
  const ObDataAbility* a = ObMenuAbilityRecord(n);
  // The first test that fails decides the message: the player's state comes before the zone, and
  // the zone before the ability's own cost or recast. A null record is refused here, so a result
  // of 0 guarantees that the record exists.
  if (!g_pObDataAbility || !a) return 1;
  if (IsFishing()) return 8;
  if (IsPloover()) return 7;
  if (IsHealing()) return 9;
  if (IsSitting()) return 11;
  if (gcZoneFlg() & kZoneFlagNoAction) return 6;
  // A list of all kinds has type 0, so each ability is then judged by its own record's type.
  const int type = m_type != 0 ? m_type : a->type;
  const GC_GROUP_MEMBER* me = ownMember();
  switch (type) {
    case kAbilityPetSub:
      // While status 47 is active the MP cost is not compared at all.
      if (!ObComCheckBuffStatus(kBuffFreeMp) && me && me->Mp < a->mp) return 5;
      break;
    case kAbilityJob:
    case kAbilityPet:
      // The bound guards the table: abilities from 128 up have no counter and are never refused
      // for recast.
      if (n < kObAbilityRecastNum && l_AbilityRecast[n] > 0) return 2;
      break;
    case kAbilityWeapon:
      if (!IsGameStatus(kGStatBtlIdle)) return 10;
      // 99 TP is refused with code 4; 100 is enough.
      if (me && me->Tp < kTpNeeded) return 4;
      break;
    default:
      break;
  }
  return 0;
}

void ObMenuAbilitySel::Create(int type, char exchange, char sub) {
  m_mode = 0;
  ObAbilityIndex* index = l_pAbilityIndex;
  if (!g_pObDataAbility || !index) return;
  ObAbilityIndexBody& b = index->m_body;
  // The order may name abilities beyond the loaded table; the lower of the two limits goes to the
  // tidying below.
  const int limit = g_ObDataAbilityNum < kObAbilityNum ? g_ObDataAbilityNum : kObAbilityNum;
  ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, kObAbilityNum, limit);
  if (u8* known = gcFeatCommandDataGet()) {
    b.m_cnt = ObComMakeIndex(known, b.m_use, b.m_number, b.m_cnt, kObAbilityNum);
    // Tidied a second time because the merge with the client's ability data has just changed the
    // order and its count.
    ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, kObAbilityNum, limit);
  }
  ObListBox::Create(drawAbilityList, 0, b.m_cnt, 12);
  // Types 0 to 6 each remember their own last ability; anything else shares slot 0.
  const int slot = type >= 0 && type < 7 ? type : 0;
  const int saved = m_saveSelBuf[slot];
  int rows = 0, cursor = -1;
  // Without a pet the list stays empty, and LBoxOnDrawCalc closes the window on its next run.
  const bool noPet = type == kAbilityPet && !RoGetPet();
  for (int p = 0; p < b.m_cnt && !noPet; ++p) {
    const ObDataAbility* a = ObMenuAbilityRecord(b.m_number[p]);
    if (!a || (type != 0 && a->type != type)) continue;
    // Compared by ability number, not row, so the cursor finds the same ability after the order
    // has changed. The row is taken before rows is raised for this entry.
    if (cursor < 0 && b.m_number[p] == saved) cursor = rows;
    m_rowPos[rows++] = static_cast<s16>(p);
  }
  // The box was created with the whole order's count; this cuts it down to the rows that passed
  // the filter.
  SetListCnt(rows);
  m_split = 1;
  if (cursor >= 0) SetCursor(cursor);
  m_type = type;
  m_dispHelp = 0;
  m_exchange = exchange;
  m_sub = sub;
  // Kinds 0 and 4 have no sub-window look, so none opens for them even when sub is set.
  if (sub && subMode(type)) {
    if (CDuSubWindow* w = g_pDuSubWindow) {
      w->m_mode = subMode(type);
      w->m_mp = w->m_sec = 0;
      w->m_hp = 0;
      w->m_target = 0;
    }
    g_DuMenuMng.CreateDrawMenu(kObSubWindowId, 1, 0);
  }
  // The help records' cache lives while the list is open.
  if (!l_pAbilityData) {
    l_pAbilityData = new ObComDataBuf;
    l_pAbilityData->Init(app.lang_kind == LANGUAGE_JAPANESE ? kObAbilityHelpFileJp : kObAbilityHelpFileOther, kObHelpRecordSize, 1, -1);
  }
  l_pAbilityData->Open();
  CursorUpdate();
}

void ObMenuAbilitySel::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_EnableSeOk = 0;
  ObListBox::OnInitialUpdatePrimitive();
}

void ObMenuAbilitySel::CursorUpdate() {
  clearSlotTexts();
  m_dispHelp = 0;
}

void ObMenuAbilitySel::DrawNoList(int x, int y) {
  OBGRATEXT t[2] = {{const_cast<char*>(VmStrGet(kMessPage, 77)), 10, 20},
                    {const_cast<char*>(VmStrGet(kMessPage, 78)), 10, 40}};
  ObGraDrawText(t, x, y, 2);
}

void ObMenuAbilitySel::LBoxOnDrawCalc(char active) {
  if (l_pAbilityData) l_pAbilityData->Exec();
  const int n = CursorAbility();
  if (m_listCnt > 0 && m_sub && g_pDuSubWindow) {
    CDuSubWindow* w = g_pDuSubWindow;
    const ObDataAbility* a = ObMenuAbilityRecord(n);
    if (m_type == kAbilityWeapon) {
      // For weapon skills the sub-window's m_mp field carries the player's TP.
      if (const GC_GROUP_MEMBER* me = ownMember()) w->m_mp = me->Tp;
    } else if (m_type == kAbilityJob || m_type == kAbilityPet) {
      const int s = ObMenuAbilityGetRecastTime(n);
      // An ability without a counter reads as -1 and is shown as 0 seconds.
      w->m_sec = s < 0 ? 0 : s;
    } else if (m_type == kAbilityPetSub && a) {
      w->m_mp = a->mp;
    }
  }
  // Tested every time, so a pet list also closes when the pet goes while it is open. The return
  // matters: the window has just been destroyed.
  if ((m_type == kAbilityPet || m_type == kAbilityPetSub) && !RoGetPet()) {
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    return;
  }
  if (active != 1 || m_dispHelp) return;
  if (m_mode == 0 && n >= 0 && l_pAbilityData) {
    // While the record is still null m_dispHelp stays 0, so the request is repeated on the next
    // frame until the text can be shown.
    if (auto* rec = static_cast<const u8*>(l_pAbilityData->GetData(n, nullptr))) {
      ObMenuHelpText(rec, kObAbilityHelpOfs, m_help);
      if (g_pDuHelp) g_pDuHelp->SetHelpString(m_help, kSlot);
      m_dispHelp = 1;
    }
  } else if (m_mode == 1 || m_mode == 2) {
    if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, m_mode == 1 ? 10 : 11), kSlot);
    m_dispHelp = 1;
  }
  ObMenuSortUnderPointer(*this, window(kObMenuAbilitySortId));
}

void ObMenuAbilitySel::OnKeyDown(short key, short param) {
  CDuMenuCtrlData* sort = window(kObMenuAbilitySortId);
  if (m_mode == 0) {
    switch (key) {
      case kKeyOk:
        if (m_listCnt > 0) play(SelectTarget() ? QeSePlayClick : QeSePlayBeep);
        return;
      case kKeyCancel: {
        // Read before the window is destroyed; cancelling the pet's sub-list steps back to the pet
        // command list instead of leaving the menu.
        const bool petSub = m_type == kAbilityPetSub;
        if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
        if (petSub) openList(kAbilityPet, 0, 1);
        return;
      }
      case kKeyOption:
        if (m_listCnt > 0 && m_exchange == 1 && sort) {
          if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kSlot);
          g_DuMenuMng.ActiveDrawMenu(sort, 1);
          play(QeSePlayWindowSelect);
        }
        return;
      case kKeyMainMenu: {
        const GC_GROUP_MEMBER* me = ownMember();
        if (!me) return;
        char line[16] = "";
        if (m_type == kAbilityWeapon) {
          std::snprintf(line, sizeof line, "%s",
                        me->Tp < 100 ? "//bd 115" : me->Tp < 200 ? "//bd 117" : me->Tp < 300 ? "//bd 102" : "");
        } else {
          // Only the local counters are zeroed; the next ObMenuAbilitySetRecastTime call sets
          // those it names again.
          ObMenuAbilityClearRecastTime();
          std::snprintf(line, sizeof line, "//bd 113");
        }
        CommandCalc(line, 0);
        if (g_pMsgZurData) g_pMsgZurData->AddSystemString("DEBUG: TP Charged! Ability Recast Clear!");
        return;
      }
      default:
        ObListBox::OnKeyDown(key, param);
        return;
    }
  }
  ObMenuArrangeKeyDown(*this, arrange(*this), l_pAbilityIndex ? l_pAbilityIndex->m_body.m_number : nullptr, m_rowPos, sort, key,
                       param);
}

char ObMenuAbilitySel::SelectTarget() {
  const int n = CursorAbility();
  const ObDataAbility* a = ObMenuAbilityRecord(n);
  // The opener is not an action: it swaps this list for the type-6 list before any use check or
  // targeting.
  if (a && a->no == kAbilityPetSubOpener) {
    if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
    openList(kAbilityPetSub, 0, 1);
    return 1;
  }
  const int r = m_type == kAbilityShowOnly ? 3 : CheckUse(n);
  if (r != 0) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(l_SelErrMessage[r]);
    return 0;
  }
  // From here on a can't be null, since CheckUse refuses a missing record and a list that is only
  // shown has already returned with 3.
  l_SelectAbilityNo = n;
  CDuInputCtrl* in = g_pDuInputCtrl;
  if (!in || !in->SetTargetActionCallBack(UseCallBack, a->targetInfo)) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(24);
    return 0;
  }
  in->SetTargetCancelCallBack(CancelCallBack);
  // Closed, not destroyed: UseCallBack reads the cursor from this list, and CancelCallBack opens
  // the same window again.
  if (m_pParentMCD) g_DuMenuMng.CloseDrawMenu(m_pParentMCD, 1, 1, 0, 0);
  if (CDuMenuCtrlData* sort = window(kObMenuAbilitySortId); sort && m_exchange == 1)
    g_DuMenuMng.CloseDrawMenu(sort, 1, 1, 0, 0);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, 81), kSlot);
  std::memcpy(m_title, a->name, sizeof a->name);
  // The name may fill all 32 bytes without a terminator; m_title has a 33rd byte for it.
  m_title[sizeof a->name] = 0;
  if (g_pDuTitle) g_pDuTitle->SetMessage(m_title, kSlot);
  return 1;
}

void ObMenuAbilitySel::UseCallBack(CDuVmActor*, CHAR_ID* id) {
  ObMenuAbilitySel* self = g_pObMenuAbilitySel;
  if (!self) return;
  const ObDataAbility* a = ObMenuAbilityRecord(self->CursorAbility());
  // Without a record or a target no command is sent, but the windows below are still destroyed.
  if (a && id) {
    char name[sizeof a->name + 1] = {};
    std::memcpy(name, a->name, sizeof a->name);
    char line[80];
    // The longest line takes 60 bytes with its terminator: a 32-character name and an 11-character
    // number in the weapon-skill form. Every kind but weapon skills, pet commands included, goes
    // out as a job ability.
    std::snprintf(line, sizeof line, self->m_type == kAbilityWeapon ? "/weaponskill \"%s\" %d" : "/jobability \"%s\" %d",
                  name, static_cast<int>(id->UniqueNo));
    CommandCalc(line, 0);
  }
  if (self->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(self->m_pParentMCD, 1);
  g_DuMenuMng.DestroyDrawMenu("menu    abiselec");
  g_DuMenuMng.DestroyDrawMenu("menu    abimenu ");
}

void ObMenuAbilitySel::CancelCallBack(u16, void*) {
  ObMenuAbilitySel* self = g_pObMenuAbilitySel;
  if (!self) return;
  if (self->m_pParentMCD) g_DuMenuMng.OpenDrawMenu(self->m_pParentMCD);
  clearSlotTexts();
  // Target picking replaced the help text; clearing m_dispHelp here has the ability's help fetched
  // and shown again.
  self->CursorUpdate();
  if (CDuMenuCtrlData* sort = window(kObMenuAbilitySortId)) g_DuMenuMng.OpenDrawMenu(sort);
}

void ObMenuAbilitySel::LBoxOnDestroyPrimitive() {
  delete l_pAbilityData;
  l_pAbilityData = nullptr;
  clearSlotTexts();
  if (m_sub) g_DuMenuMng.DestroyDrawMenu(kObSubWindowId);
  // Stores the ability number for the next Create of this kind. An empty list leaves the earlier
  // memory alone.
  if (m_listCnt > 0) m_saveSelBuf[m_type >= 0 && m_type < 7 ? m_type : 0] = CursorAbility();
  if (m_exchange == 1) g_DuMenuMng.DestroyDrawMenu(kObMenuAbilitySortId);
}
