/*
 * Keeps the player's spell order, shows it as a filtered list and turns a chosen spell into a text
 * command once a target is picked. Create merges the known spells into the order and records, for
 * each row shown, its position there; cursor look-ups and row exchanges both go through that
 * mapping. Picking a target closes the windows without destroying them, so the cast callback can
 * still read the spell from the list's cursor and the cancel callback can reopen everything. The
 * recast countdowns live apart from the list, are indexed by spell number and feed both the use
 * check and the sub-window. ObMenuMagicInit has to run first, since it makes the objects the rest
 * reaches through global pointers.
 */
#include "main/windows/status/ob_menu_magic.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/core/diag.h"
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
#include "main/ui/ob_menu_yn.h"
#include "main/windows/status/ob_menu_list.h"
#include "main/windows/status/status_family.h"

ObMenuMagicSort* g_pObMenuMagicSort = nullptr;
ObMenuMagicSel* g_pObMenuMagicSel = nullptr;
ObMagicIndex* l_pMagicIndex = nullptr;
ObComDataBuf* l_pMagicData = nullptr;
int l_SelectMagicNo = -1;

namespace {

constexpr short kKeyOk = 5, kKeyCancel = 6, kKeyMainMenu = 7, kKeyOption = 8;
constexpr int kSlot = 2;
constexpr int kHelpPage = 14, kTitlePage = 13, kMessPage = 9;
constexpr u32 kZoneFlagNoAction = 0x100;
constexpr u16 kBuffNoCastBar = 48, kBuffFreeMp = 47;
constexpr unsigned kRequestClearRecast = 4;
// Refusal message of each use-check result.
constexpr int l_SelErrMessage[10] = {0, 17, 18, 19, 20, 2, 9, 10, 13, 14};

// Countdown per spell in ticks, 60 to the second as the seconds look-up divides them; 0 means
// ready.
s16 l_RecastTime[kObMagicNum] = {};

// The objects ObMenuMagicInit makes (fresh at each call).
// Kept for the program's life and never destroyed at exit: by then the console's heaps, which
// hold the window records an open list's instance points at, are gone.
alignas(ObMenuMagicSort) unsigned char g_sortStore[sizeof(ObMenuMagicSort)];
alignas(ObMenuMagicSel) unsigned char g_selStore[sizeof(ObMenuMagicSel)];
// Non-null once the matching store holds a live object, which tells ObMenuMagicInit to run the
// destructor before building there again.
ObMenuMagicSort* g_sort = nullptr;
ObMenuMagicSel* g_sel = nullptr;
alignas(ObMagicIndex) unsigned char g_indexStore[sizeof(ObMagicIndex)];

void play(int (*sound)()) { sound(); }

void clearSlotTexts() { ObMenuClearSlotTexts(); }

// The list's arranging state, as the shared list pieces take it.
ObMenuArrangeState arrange(ObMenuMagicSel& l) { return {l.m_mode, l.m_selIdx, l.m_dispHelp}; }

void errMsg(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(n);
}

CDuMenuCtrlData* window(const char* id) { return g_DuMenuMng.GetMenuCtrlData(id); }

GC_GROUP_MEMBER* ownMember() { return pGlobalNowZone ? gcGroupLookStart(0) : nullptr; }

// Whether a spell's level is above both of the player's job levels; a job number outside the
// table fails that job's test.
bool levelTooLow(const ObDataMagic& m) {
  // Until the status data is ready no spell counts as too high, so the casting list is not emptied
  // by levels that have not arrived.
  if (!status_data.RdyFlag) return false;
  const STATUS_DATA& s = status_data;
  const bool main = s.mjob_no < 16 && m.useLevel[s.mjob_no] <= s.mjob_lv;
  const bool support = s.sjob_no < 16 && m.useLevel[s.sjob_no] <= s.sjob_lv;
  return !main && !support;
}

// Compares the terminator as well, so a prefix does not match: "Fire" differs from "Fire II". The
// length test comes first and keeps the comparison inside the 20-byte field, so a name of 20
// characters or more fails.
bool sameName(const char (&field)[20], const char* name) {
  const std::size_t n = std::strlen(name);
  return n < sizeof field && std::memcmp(field, name, n + 1) == 0;
}

// Clears the values left from an earlier spell before the window is created; CursorUpdate and
// LBoxOnDrawCalc then fill in the MP and the seconds.
void subWindowPrepare() {
  if (CDuSubWindow* sub = g_pDuSubWindow) {
    sub->m_mode = 1;
    sub->m_mp = sub->m_sec = 0;
    sub->m_hp = 0;
    sub->m_target = 0;
  }
  g_DuMenuMng.CreateDrawMenu(kObSubWindowId, 1, 0);
}

void drawMagicList(ObListBox* box, void*, int x, int y, int row, u32 colour) {
  auto* self = static_cast<ObMenuMagicSel*>(box);
  const ObDataMagic* m = ObMenuMagicRecord(self->RowMagic(row));
  if (!m) return;
  // The use check runs for each row drawn, so a spell dims or brightens as its recast, the
  // player's MP or the zone state changes, without rebuilding the list.
  colour = ObMenuRowColour(colour, ObMenuMagicCheckUseNo(m->no) != 0, arrange(*self), row, self->m_idx);
  ObMenuDrawRow(m->name, sizeof m->name, m->iconNo, x, y, colour);
}

}  // namespace

void ObMenuHelpText(const u8* record, int ofs, char (&out)[kObHelpTextBytes + 1]) {
  out[kObHelpTextBytes] = 0;
  // The last offset accepted is 1024 - 128 = 896, where the copy ends exactly at the end of the
  // record; beyond it, or without a record, the text is empty.
  if (!record || ofs < 0 || ofs > kObHelpRecordSize - kObHelpTextBytes) {
    out[0] = 0;
    return;
  }
  std::memcpy(out, record + ofs, kObHelpTextBytes);
}

// Checks against both the loaded table and the 512-entry limit, so a non-null result also proves n
// a valid index into the recast table and the use bits.
const ObDataMagic* ObMenuMagicRecord(int n) {
  if (!g_pObDataMagic || n < 0 || n >= g_ObDataMagicNum || n >= kObMagicNum) return nullptr;
  return &g_pObDataMagic[n];
}

// ---- The order file ----------------------------------------------------------------------

void ObComTidyIndex(u8* bits, u16* list, s32* count, int n, int limit) {
  // The count may come straight from a loaded file, so it is clamped to 0 to n before it bounds
  // any read of the list.
  const int have = *count < 0 ? 0 : *count > n ? n : *count;
  std::memset(bits, 0, static_cast<std::size_t>(n / 8));
  int kept = 0;
  // Compacts in place: kept cannot pass p, so no unread entry is overwritten. The use bits,
  // cleared above, serve as the set of numbers already seen. With limit 512, the list 5, 0, 5, 9
  // becomes 5, 9 with a count of 2, and the rest is zeroed.
  for (int p = 0; p < have; ++p) {
    const int id = list[p];
    if (id <= 0 || id >= limit || id >= n || (bits[id >> 3] & (1u << (id & 7)))) continue;
    bits[id >> 3] = static_cast<u8>(bits[id >> 3] | (1u << (id & 7)));
    list[kept++] = static_cast<u16>(id);
  }
  for (int p = kept; p < n; ++p) list[p] = 0;
  *count = kept;
}

ObMagicIndex::ObMagicIndex() {
  ObComInitIndex(m_body.m_use, m_body.m_number, kObMagicNum);
  m_body.m_cnt = 0;
  if (g_pNuUserDataArchive)
    g_pNuUserDataArchive->registerUserData(1, kObMagicIndexFile, reinterpret_cast<char*>(&m_body), sizeof m_body,
                                           magicCallback, this, 1);
}

ObMagicIndex::~ObMagicIndex() {
  // The body's address is the key it was registered under, so the object must stay at one address
  // while it lives; copying is deleted in the class for that reason.
  if (g_pNuUserDataArchive) g_pNuUserDataArchive->unregisterUserData(reinterpret_cast<char*>(&m_body));
}

void ObMagicIndex::magicCallback(NU_LOADRESULT, void* data) {
  auto* index = static_cast<ObMagicIndex*>(data);
  if (!index) return;
  // A count of 512 is refused too: number 0 is not a spell to list, so a sound order has at most
  // 511 different numbers. Finer damage, such as repeats, is left to ObComTidyIndex when the list
  // is built.
  if (index->m_body.m_cnt < 0 || index->m_body.m_cnt >= kObMagicNum) std::memset(&index->m_body, 0, sizeof index->m_body);
}

// ---- The recast table -------------------------------------------------------------------

void ObMenuMagicInitRecastTime() { std::memset(l_RecastTime, 0, sizeof l_RecastTime); }

void ObMenuMagicUpdateRecastTime() {
  const int neck = DuFrameNeck();
  for (s16& c : l_RecastTime) {
    if (c <= 0) continue;
    // Worked out as an int and stopped at 0, so a long frame cannot push a countdown below ready.
    const int left = c - neck;
    c = static_cast<s16>(left < 0 ? 0 : left);
  }
}

int ObMenuMagicGetRecastTime(int n) {
  if (n < 0 || n >= kObMagicNum) return -1;
  // Rounds up so that a spell still counting does not read as 0: 1 tick gives 60 / 60 = 1, 60
  // ticks give 119 / 60 = 1, and 61 give 120 / 60 = 2.
  return (l_RecastTime[n] + 59) / 60;
}

void ObMenuMagicActionCallBack(int spell) {
  const ObDataMagic* m = ObMenuMagicRecord(spell);
  if (!m) return;
  // The record's recast is in quarter seconds, 15 ticks each: a value of 10 gives 150 ticks, shown
  // at first as 3 seconds. Under status 48 the spell is ready again at once.
  l_RecastTime[spell] = static_cast<s16>(ObComCheckBuffStatus(kBuffNoCastBar) ? 0 : m->recastTime * 15);
  QeHostNote("spell %d fired: recast %d ticks\n", spell, l_RecastTime[spell]);
}

void ObMenuMagicUseCallBack(u16 spell) {
  const ObDataMagic* m = ObMenuMagicRecord(spell);
  if (!m || ObComCheckBuffStatus(kBuffNoCastBar)) return;
  const DuStatusFamilyHooks& f = DuStatusFamily();
  // The cast bar belongs to another window family and is reached through a hook, which may be
  // unset.
  if (f.open_cast_time) f.open_cast_time(m->castTime);
}

void ObMenuMagicCancelCallBack(u16) { g_DuMenuMng.DestroyDrawMenu("menu    casttime"); }

// ---- Look-ups -----------------------------------------------------------------------------

int ObMenuMagicQueryMagicNumberByName(const char* name, int category) {
  if (!name || !*name || !g_pObDataMagic) return -1;
  for (int i = 0; i < kObMagicNum; ++i) {
    const ObDataMagic* m = ObMenuMagicRecord(i);
    // Records numbered 0 are unused entries and are skipped, so they cannot match. The result is
    // the record's own number, not the loop index.
    if (!m || m->no == 0 || (category != 0 && m->category != category)) continue;
    if (sameName(m->name, name)) return m->no;
  }
  return -1;
}

int ObMenuMagicCheckUse(const char* name) {
  if (!name || !*name || !g_pObDataMagic) return 0;
  const STATUS_DATA& s = status_data;
  for (int i = 0; i < kObMagicNum; ++i) {
    const ObDataMagic* m = ObMenuMagicRecord(i);
    if (!m || m->no == 0 || !sameName(m->name, name)) continue;
    // A match that fails the level test does not end the search, so a later record of the same
    // name can still succeed.
    if ((s.mjob_no < 16 && m->useLevel[s.mjob_no] <= s.mjob_lv) || (s.sjob_no < 16 && m->useLevel[s.sjob_no] <= s.sjob_lv))
      return 1;
  }
  return 0;
}

int ObMenuMagicCheckHave(const char* name) {
  const u8* known = gcMagicDataGet();
  if (!name || !*name || !known) return 0;
  for (int i = 0; i < kObMagicNum; ++i) {
    const ObDataMagic* m = ObMenuMagicRecord(i);
    if (!m || m->no == 0 || !sameName(m->name, name)) continue;
    // The known-spell bits are indexed by table position, eight to a byte: spell 10 is bit 2 of
    // byte 1.
    if (known[i >> 3] & (1u << (i & 7))) return 1;
  }
  return 0;
}

// The order of the tests decides which refusal the player sees when several apply: what the player
// is doing comes before the zone, then recast, level and MP. The result also indexes
// l_SelErrMessage, so a new code needs an entry there.
int ObMenuMagicCheckUseNo(int n) {
  const ObDataMagic* m = ObMenuMagicRecord(n);
  if (!g_pObDataMagic) return 1;
  if (IsFishing()) return 7;
  if (IsPloover()) return 6;
  if (IsHealing()) return 8;
  if (IsSitting()) return 9;
  if (gcZoneFlg() & kZoneFlagNoAction) return 5;
  // Has to come before the recast test, which uses n as an index; a list without rows passes -1
  // and is stopped here.
  if (!m) return 1;
  if (l_RecastTime[n] > 0) return 4;
  if (levelTooLow(*m)) return 2;
  // MP is not tested under status 47, nor when the player's own group entry is not available.
  if (!ObComCheckBuffStatus(kBuffFreeMp))
    if (const GC_GROUP_MEMBER* me = ownMember(); me && me->Mp < m->mp) return 3;
  return 0;
}

// ---- Opening ------------------------------------------------------------------------------

void ObMenuMagicInit() {
  if (g_sort) g_sort->~ObMenuMagicSort();
  g_pObMenuMagicSort = g_sort = new (g_sortStore) ObMenuMagicSort();
  if (g_sel) g_sel->~ObMenuMagicSel();
  g_pObMenuMagicSel = g_sel = new (g_selStore) ObMenuMagicSel();
  // The old index must be destroyed before the new one is built in the same storage: its
  // destructor unregisters the very address the new constructor registers, and the other order
  // would drop the new registration.
  if (l_pMagicIndex) l_pMagicIndex->~ObMagicIndex();
  l_pMagicIndex = new (g_indexStore) ObMagicIndex();
  l_SelectMagicNo = -1;
  ObMenuMagicInitRecastTime();
}

void ObMenuMagicOpenMenu(int type, int exchange) {
  if (!pGlobalNowZone) return;
  if (exchange == 1) g_DuMenuMng.CreateDrawMenu(kObMenuMagicSortId, 1, 0);
  // Filled in only if the window was created.
  if (g_DuMenuMng.CreateDrawMenu(kObMenuMagicId, 1, 0) && g_pObMenuMagicSel)
    g_pObMenuMagicSel->Create(type, static_cast<char>(exchange));
}

// ---- The arranging window -----------------------------------------------------------------

void ObMenuMagicSort::OnKeyDown(short key, short param) {
  ObMenuMagicSel* list = g_pObMenuMagicSel;
  CDuMenuCtrlData* lw = list ? list->m_pParentMCD : nullptr;
  if (key == kKeyCancel || key == kKeyOption) {
    if (lw) g_DuMenuMng.ActiveDrawMenu(lw, 1);
    play(QeSePlayWindowSelect);
  } else if (key == kKeyOk && param == 2) {
    // Arranging begins in the list, not here: mode 1 sends its next keys to the shared arranging
    // code, and the cleared flag makes it show the matching help line.
    if (lw) {
      g_DuMenuMng.ActiveDrawMenu(lw, 1);
      list->m_mode = 1;
      list->m_dispHelp = 0;
    }
  } else if (key == kKeyOk && param == 1) {
    if (g_pObMenuMenuYN) g_pObMenuMenuYN->Open(YNCallBack, this, VmStrGet(kHelpPage, 80), nullptr, 0);
  }
}

void ObMenuMagicSort::YNCallBack(void*, char answer) {
  ObMagicIndex* index = l_pMagicIndex;
  ObMenuMagicSel* list = g_pObMenuMagicSel;
  if (answer != 1 || !index || !list) return;
  ObMagicIndexBody& b = index->m_body;
  int p = 0;
  // Rebuilds the order by ascending spell number from the use bits, so the same spells stay
  // listed: 9, 3, 5 becomes 3, 5, 9.
  for (int n = 1; n < kObMagicNum && p < kObMagicNum; ++n)
    if (b.m_use[n >> 3] & (1u << (n & 7))) b.m_number[p++] = static_cast<u16>(n);
  for (int q = p; q < kObMagicNum; ++q) b.m_number[q] = 0;
  b.m_cnt = p;
  // The stored row positions refer to the old order, so the list is rebuilt before it takes the
  // focus again.
  list->Create(list->m_type, 1);
  if (list->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(list->m_pParentMCD, 1);
}

// ---- The list -----------------------------------------------------------------------------

ObMenuMagicSel::ObMenuMagicSel() {
  // -1 stands for no remembered spell; it equals no u16 entry of the order, so the first opening
  // leaves the cursor where the list box puts it.
  for (int i = 0; i < 6; ++i) m_saveSelBuf[i] = m_saveActSelBuf[i] = -1;
}

int ObMenuMagicSel::RowMagic(int row) const {
  const ObMagicIndex* index = l_pMagicIndex;
  if (!index || row < 0 || row >= m_listCnt || row >= kObMagicNum) return -1;
  // Two steps lead from a row to its spell: with positions {0, 2} and the order 9, 3, 5, row 1 is
  // position 2, which is spell 5.
  const int p = m_rowPos[row];
  return p >= 0 && p < kObMagicNum ? index->m_body.m_number[p] : -1;
}

int ObMenuMagicSel::CursorMagic() const { return m_listCnt > 0 ? RowMagic(m_idx) : -1; }

void ObMenuMagicSel::Create(int type, char exchange) {
  m_mode = 0;
  ObMagicIndex* index = l_pMagicIndex;
  if (!g_pObDataMagic || !index) return;
  ObMagicIndexBody& b = index->m_body;
  const int limit = g_ObDataMagicNum < kObMagicNum ? g_ObDataMagicNum : kObMagicNum;
  // Tidied before the merge, so that ObComMakeIndex starts from a consistent order, and again
  // after it, so that numbers beyond the loaded table do not reach the rows.
  ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, kObMagicNum, limit);
  if (u8* known = gcMagicDataGet()) {
    b.m_cnt = ObComMakeIndex(known, b.m_use, b.m_number, b.m_cnt, kObMagicNum);
    ObComTidyIndex(b.m_use, b.m_number, &b.m_cnt, kObMagicNum, limit);
  }
  ObListBox::Create(drawMagicList, 0, b.m_cnt, 12);
  const int slot = type >= 0 && type < 6 ? type : 0;
  // Arranging and casting remember their cursors separately, one per category; a type outside 0 to
  // 5 shares slot 0. What is remembered is the spell number, so the cursor finds its spell even
  // after the order has changed.
  const int saved = exchange ? m_saveSelBuf[slot] : m_saveActSelBuf[slot];
  int rows = 0, cursor = -1;
  for (int p = 0; p < b.m_cnt; ++p) {
    const ObDataMagic* m = ObMenuMagicRecord(b.m_number[p]);
    if (!m) continue;
    if (type != 0 && m->category != type) continue;
    // The casting list leaves out spells above the player's levels, while the arranging list keeps
    // them so that they can be placed too.
    if (!exchange && levelTooLow(*m)) continue;
    if (cursor < 0 && b.m_number[p] == saved) cursor = rows;
    m_rowPos[rows++] = static_cast<s16>(p);
  }
  // The box was created for the whole order; this cuts it down to the rows that passed the
  // filters.
  SetListCnt(rows);
  m_split = 1;
  if (cursor >= 0) SetCursor(cursor);
  m_type = type;
  m_dispHelp = 0;
  m_exchange = exchange;
  subWindowPrepare();
  // The help records' cache lives while the list is open.
  if (!l_pMagicData) {
    // Create also runs again while the window is open, after an order reset, so an existing cache
    // is kept. LBoxOnDestroyPrimitive frees it.
    l_pMagicData = new ObComDataBuf;
    l_pMagicData->Init(app.lang_kind == LANGUAGE_JAPANESE ? kObMagicHelpFileJp : kObMagicHelpFileOther, kObHelpRecordSize, 1, -1);
  }
  l_pMagicData->Open();
  CursorUpdate();
}

void ObMenuMagicSel::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->m_EnableSeOk = 0;
  ObListBox::OnInitialUpdatePrimitive();
}

void ObMenuMagicSel::OnRecvRequest(unsigned int flags) {
  if (flags & kRequestClearRecast) ObMenuMagicInitRecastTime();
}

void ObMenuMagicSel::CursorUpdate() {
  if (m_listCnt <= 0) return;
  if (const ObDataMagic* m = ObMenuMagicRecord(CursorMagic()))
    if (g_pDuSubWindow) g_pDuSubWindow->m_mp = m->mp;
  clearSlotTexts();
  // Clearing the flag makes LBoxOnDrawCalc look up the help of the newly chosen spell on a later
  // frame.
  m_dispHelp = 0;
}

void ObMenuMagicSel::DrawNoList(int x, int y) {
  OBGRATEXT t[2] = {{const_cast<char*>(VmStrGet(kMessPage, m_exchange ? 74 : 75)), 10, 20},
                    {const_cast<char*>(VmStrGet(kMessPage, 76)), 10, 40}};
  ObGraDrawText(t, x, y, 2);
}

void ObMenuMagicSel::LBoxOnDrawCalc(char active) {
  // Runs on every call, even while the list is not active, so that the cache's work goes on; the
  // help text below waits for the focus.
  if (l_pMagicData) l_pMagicData->Exec();
  const int n = CursorMagic();
  if (m_listCnt > 0 && g_pDuSubWindow) g_pDuSubWindow->m_sec = ObMenuMagicGetRecastTime(n) < 0 ? 0 : ObMenuMagicGetRecastTime(n);
  if (active != 1) return;
  if (!m_dispHelp) {
    if (m_mode == 0 && n >= 0 && l_pMagicData) {
      // While the record is not there yet the flag stays 0, so the look-up is tried again at the
      // next call.
      if (auto* rec = static_cast<const u8*>(l_pMagicData->GetData(n, nullptr))) {
        // The text is copied into the object, so it does not depend on the cache's buffer.
        ObMenuHelpText(rec, app.lang_kind == LANGUAGE_JAPANESE ? kObMagicHelpOfs : kObMagicHelpEOfs, m_help);
        if (g_pDuHelp) g_pDuHelp->SetHelpString(m_help, kSlot);
        m_dispHelp = 1;
      }
    } else if (m_mode == 1 || m_mode == 2) {
      if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, m_mode == 1 ? 8 : 9), kSlot);
      m_dispHelp = 1;
    }
  }
  // Ends in OnKeyDown with the option key, which in mode 0 moves the focus just when the list has
  // rows and was opened for arranging.
  ObMenuSortUnderPointer(*this, window(kObMenuMagicSortId));
}

void ObMenuMagicSel::OnKeyDown(short key, short param) {
  CDuMenuCtrlData* sort = window(kObMenuMagicSortId);
  if (m_mode == 0) {
    switch (key) {
      case kKeyOk:
        if (m_listCnt > 0) play(SelectTarget() ? QeSePlayClick : QeSePlayBeep);
        return;
      case kKeyCancel:
        if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
        return;
      case kKeyOption:
        if (m_listCnt > 0 && m_exchange == 1 && sort) {
          if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kSlot);
          g_DuMenuMng.ActiveDrawMenu(sort, 1);
          play(QeSePlayWindowSelect);
        }
        return;
      case kKeyMainMenu: {
        ObMenuMagicInitRecastTime();
        char line[16] = "//bd 113";
        CommandCalc(line, 0);
        if (g_pMsgZurData) g_pMsgZurData->AddSystemString("DEBUG: Magic Recast Clear!");
        return;
      }
      default:
        ObListBox::OnKeyDown(key, param);
        return;
    }
  }
  // The exchange writes straight into the order body that is registered as the user file. The row
  // positions stay valid, since the numbers at those positions change and not the positions.
  ObMenuArrangeKeyDown(*this, arrange(*this), l_pMagicIndex ? l_pMagicIndex->m_body.m_number : nullptr, m_rowPos, sort, key, param);
}

char ObMenuMagicSel::SelectTarget() {
  const int n = CursorMagic();
  const int r = ObMenuMagicCheckUseNo(n);
  if (r != 0) {
    errMsg(l_SelErrMessage[r]);
    return 0;
  }
  // Not null here: the use check gives 0 only for a number that has a record.
  const ObDataMagic* m = ObMenuMagicRecord(n);
  l_SelectMagicNo = n;
  CDuInputCtrl* in = g_pDuInputCtrl;
  if (!in || !in->SetTargetActionCallBack(CastCallBack, m->targetInfo)) {
    errMsg(21);
    return 0;
  }
  in->SetTargetCancelCallBack(CancelCallBack);
  // The windows are closed rather than destroyed, because CastCallBack reads the list's cursor and
  // CancelCallBack opens them again.
  if (m_pParentMCD) g_DuMenuMng.CloseDrawMenu(m_pParentMCD, 1, 1, 0, 0);
  if (CDuMenuCtrlData* sort = window(kObMenuMagicSortId); sort && m_exchange == 1)
    g_DuMenuMng.CloseDrawMenu(sort, 1, 1, 0, 0);
  if (CDuMenuCtrlData* sub = window(kObSubWindowId)) g_DuMenuMng.CloseDrawMenu(sub, 1, 1, 0, 0);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kHelpPage, 79), kSlot);
  std::memcpy(m_title, m->name, sizeof m->name);
  // The name field may fill all its 20 bytes, so the terminator goes into the extra 21st.
  m_title[sizeof m->name] = 0;
  if (g_pDuTitle) g_pDuTitle->SetMessage(m_title, kSlot);
  return 1;
}

void ObMenuMagicSel::CastCallBack(CDuVmActor*, CHAR_ID* id) {
  ObMenuMagicSel* self = g_pObMenuMagicSel;
  if (!self) return;
  const ObDataMagic* m = ObMenuMagicRecord(self->CursorMagic());
  if (m && id) {
    char name[sizeof m->name + 1] = {};
    std::memcpy(name, m->name, sizeof m->name);
    char line[64];
    // The longest line fits the buffer: 8 characters before the name, 20 of name, 2 after it, 11
    // for the number and the terminator make 42 of 64 bytes.
    std::snprintf(line, sizeof line, "/magic \"%s\" %d", name, static_cast<int>(id->UniqueNo));
    CommandCalc(line, 0);
  }
  // The closed list is destroyed whether or not a command was sent, and its cursor is saved on the
  // way out.
  if (self->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(self->m_pParentMCD, 1);
}

void ObMenuMagicSel::CancelCallBack(u16, void*) {
  ObMenuMagicSel* self = g_pObMenuMagicSel;
  if (!self) return;
  if (self->m_pParentMCD) g_DuMenuMng.OpenDrawMenu(self->m_pParentMCD);
  // Removes the target prompt and the spell's name that SelectTarget left in the slot;
  // CursorUpdate below then brings back the spell's MP and has its help shown again.
  clearSlotTexts();
  if (CDuMenuCtrlData* sub = window(kObSubWindowId)) g_DuMenuMng.OpenDrawMenu(sub);
  self->CursorUpdate();
  if (CDuMenuCtrlData* sort = window(kObMenuMagicSortId)) g_DuMenuMng.OpenDrawMenu(sort);
}

void ObMenuMagicSel::LBoxOnDestroyPrimitive() {
  delete l_pMagicData;
  l_pMagicData = nullptr;
  clearSlotTexts();
  g_DuMenuMng.DestroyDrawMenu(kObSubWindowId);
  // An empty list has no spell to remember, so the number saved earlier stays. The slot is chosen
  // as in Create, so the next opening of the same kind finds it.
  if (m_listCnt > 0) {
    const int slot = m_type >= 0 && m_type < 6 ? m_type : 0;
    (m_exchange ? m_saveSelBuf : m_saveActSelBuf)[slot] = CursorMagic();
  }
  if (m_exchange == 1) g_DuMenuMng.DestroyDrawMenu(kObMenuMagicSortId);
}
