/*
 * Builds and drives the friend windows: the friend list with its foldable group headings, the menu
 * of one row, the main friend menu, and the menus that set the platform status and open level. The
 * gc_friend tables are the source; MakeList turns them into row records, and the row menu reads
 * those records through CurrentRow. Folding a group is kept in m_hide and takes effect by
 * rebuilding the rows. The four menus are globals that the list's constructor makes and its
 * destructor deletes.
 */
#include "main/windows/social/friend.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/platform/sys/kv_platform_data.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/text/text_input.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/ro_debug.h"
#include "main/windows/social/message.h"
#include "main/windows/social/message_list.h"
#include "main/windows/social/social_windows.h"

RoWndFriendMenuMess* g_pRoWndFriendMenuMess = nullptr;
RoWndFriendMenuMain* g_pRoWndFriendMenuMain = nullptr;
RoWndFriendMenuStat* g_pRoWndFriendMenuStat = nullptr;
RoWndFriendMenuLv* g_pRoWndFriendMenuLv = nullptr;

// Platform status by menu button, button 1 first: button 4 stands for status 4 and button 5 for
// status 3. The 5 ends the table and stops the search in RoWndFriendMenuStat::OnDrawCalc, so it
// must stay last.
const s32 roonlinestatustbl[6] = {0, 1, 2, 4, 3, 5};

namespace {

constexpr char kListId[] = "menu    friend  ";
constexpr char kMessId[] = "menu    flmes   ";
constexpr char kStatId[] = "menu    olstat  ";
constexpr char kLevelId[] = "menu    oplev   ";
constexpr char kHandleTitleId[] = "menu    titlehan";
constexpr short kKeyOk = 5;
constexpr int kErrPage = 7, kEmptyText = 101, kNoMessageList = 121;
constexpr int kHelpPage = 14, kHeadHelp = 44;
constexpr u32 kNeutral = 0x80808080u;
constexpr short kRowHeight = 16;

// Columns: 0 icon, 1 handle name, 2 content icon, 4 character name, 5 zone, world or the
// hidden mark.
s16 rofriend_offset[RoWndFriendMain::kColumns + 1] = {0, 18, 138, 171, 175, 265, 360};
char rofriendundispstr[] = "[Hidden]";
constexpr int kHeadShapes[RoWndFriendMain::kGroups] = {235, 236, 237, 238, 343};
// Row icons of menu shape file 2: the friend, platform statuses 1-4, unread message.
constexpr int kIconFriend = 0, kIconMessage = 5;
constexpr int kIconShapes[6] = {0, 64, 65, 66, 177, 158};
// Row type by group. Type 0 is kept for headings; a type 1 row becomes 5 or 6 in GetTzvmInfo when
// the friend is in the game.
constexpr char kTypeOfGroup[RoWndFriendMain::kGroups] = {1, 2, 3, 4, 7};

bool platformUp() { return g_pNtSys && g_pNtSys->getOBLCON(); }

// Null when the shape file is not loaded, so a stored shape may be null.
QeMenuShape* shapeOf(int file, int n) {
  QeMenuShapeFile* f = GetMenuRes(file);
  return f ? (*f)[n] : nullptr;
}

void clearHelp() {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, 2);
}

void play(int (*sound)()) { sound(); }

// The first test that matches wins, so the order matters: a blacklisted entry lands in group 2
// whatever the later checks would say, and group 0 is left for online friends that passed them
// all.
int groupOf(const tagFriendInfo* f) {
  if (gcFriendBlackCheck(f)) return 2;
  if (!gcFriendRealCheck(f)) return 3;
  if (gcFriendAutoReplyCheck(f)) return 4;
  if (!gcFriendOnlineCheck(f)) return 1;
  return 0;
}

// Another player's text with its control bytes (0x01-0x1F, 0x7F) taken out, so it cannot
// carry markup into the message log.
void clean(const char* in, char* out, std::size_t size) {
  // A null input gives an empty string. The bound keeps one byte for the terminator, so size must
  // be at least 1; a 512-byte buffer takes up to 511 bytes.
  std::size_t n = 0;
  for (; in && *in && n + 1 < size; ++in) {
    const unsigned char c = static_cast<unsigned char>(*in);
    if ((c >= 0x01 && c <= 0x1F) || c == 0x7F) continue;
    out[n++] = *in;
  }
  out[n] = '\0';
}

// The platform message to a friend's handle.
void sendMessage(const _RO_FRIEND_DATA& row) {
  if (g_pRoWndMessage) g_pRoWndMessage->Send(row.oblid, row.oblhnno);
}

// The message list of one friend (oblid, handle number; 0, 0 for all): false when it cannot
// be opened.
bool openMessageList(u64 oblid, int handle) {
  return g_pRoWndMessageList && g_pRoWndMessageList->Open(oblid, handle) != 0;
}

}  // namespace

// ---- the list ------------------------------------------------------------------------------------

RoWndFriendMain::RoWndFriendMain() : RoWndList(0) {
  // A failed allocation leaves the global null, and the next construction tries again.
  if (!g_pRoWndFriendMenuMess) g_pRoWndFriendMenuMess = new (std::nothrow) RoWndFriendMenuMess;
  if (!g_pRoWndFriendMenuMain) g_pRoWndFriendMenuMain = new (std::nothrow) RoWndFriendMenuMain;
  if (!g_pRoWndFriendMenuStat) g_pRoWndFriendMenuStat = new (std::nothrow) RoWndFriendMenuStat;
  if (!g_pRoWndFriendMenuLv) g_pRoWndFriendMenuLv = new (std::nothrow) RoWndFriendMenuLv;
}

// The globals are set to null after deletion so that a later list makes its menus anew. Rows may
// already be gone once CloseFriend has run; freeing them again does nothing.
RoWndFriendMain::~RoWndFriendMain() {
  delete g_pRoWndFriendMenuMess;
  g_pRoWndFriendMenuMess = nullptr;
  delete g_pRoWndFriendMenuMain;
  g_pRoWndFriendMenuMain = nullptr;
  delete g_pRoWndFriendMenuStat;
  g_pRoWndFriendMenuStat = nullptr;
  delete g_pRoWndFriendMenuLv;
  g_pRoWndFriendMenuLv = nullptr;
  CloseFriend();
  SetItem(nullptr, 0);
  freeRows();
  ReleaseInstance();
}

// The row texts point into m_user, so both arrays go together. Callers first detach the rows with
// SetItem(nullptr, 0), so that the list does not keep a freed array. With m_use at 0, CurrentRow
// and OnKeyOK refuse every index.
void RoWndFriendMain::freeRows() {
  delete[] m_item;
  m_item = nullptr;
  delete[] m_user;
  m_user = nullptr;
  m_max = -1;
  m_use = 0;
}

// Closing comes first because OnDestroy drops the cursor shape and the rows. The shapes must be
// loaded before MakeList, which puts their pointers into the rows.
void RoWndFriendMain::OpenFriend(char search) {
  CloseFriend();
  m_curres = shapeOf(1, 75);
  m_cur = m_curres;
  for (int i = 0; i < 6; ++i) m_icon[i] = shapeOf(2, kIconShapes[i]);
  for (int i = 0; i < 3; ++i) m_obl[i] = shapeOf(5, i);
  for (int g = 0; g < kGroups; ++g) m_head[g] = shapeOf(1, kHeadShapes[g]);
  SetLine(kPage);
  m_column = kColumns;
  m_offset = rofriend_offset;
  m_h = kRowHeight;
  m_dx = 0;
  m_dy = 3;
  m_search = search;
  MakeList(search);
  // The handle title accompanies the list and is opened only when the list itself could be.
  if (g_DuMenuMng.CreateDrawMenu(kListId, 1, 0) && g_pDuTitleHandle) g_DuMenuMng.CreateDrawMenu(kHandleTitleId, 1, 0);
}

void RoWndFriendMain::CloseFriend() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

// Rebuilds every row from the friend references, so record pointers taken earlier are invalid
// afterwards. A heading is inserted where the first friend of its group turns up and rows are
// simply appended, so friends sit under their own heading only while the reference order keeps
// each group together.
void RoWndFriendMain::MakeList(char) {
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  SetItem(nullptr, 0);
  freeRows();
  bool headMade[kGroups] = {};

  gcFrinedSearchClear();
  gcFriendRefReflesh();
  const int friends = gcFrinedNumGet();
  // Room for each friend, the five possible headings and one spare: 10 friends give 16 slots for
  // at most 15 rows.
  m_max = friends + 6;
  m_item = new (std::nothrow) RoWndListItem[m_max];
  m_user = new (std::nothrow) _RO_FRIEND_DATA[m_max]();
  // If either array is missing both are released, and the list stays empty.
  if (!m_item || !m_user) {
    freeRows();
    return;
  }
  for (int i = 0; i < m_max && m_use < m_max; ++i) {
    tagFriendInfo* f = gcFriendRefGet(static_cast<short>(i));
    if (!f) break;
    if (!gcFriendValidCheck(f)) continue;
    const int g = groupOf(f);
    // The heading is made even for a hidden group, since pressing it is how the group is unfolded
    // again. Its idx holds the group number, whereas a friend row's idx holds the reference index.
    if (!headMade[g]) {
      headMade[g] = true;
      RoWndListItem& head = m_item[m_use];
      _RO_FRIEND_DATA& rec = m_user[m_use];
      rec = _RO_FRIEND_DATA{};
      rec.type = 0;
      rec.idx = static_cast<s16>(g);
      head.Set(0, 17, m_head[g], kNeutral);
      head.m_help = const_cast<char*>(VmStrGet(kHelpPage, kHeadHelp));
      if (m_hide[g]) head.Set(5, 1, rofriendundispstr, kNeutral);
      head.m_user = &rec;
      ++m_use;
    }
    // The capacity is checked again because the heading may just have taken the last slot.
    if (m_hide[g] || m_use >= m_max) continue;
    RoWndListItem& row = m_item[m_use];
    _RO_FRIEND_DATA& rec = m_user[m_use];
    rec = _RO_FRIEND_DATA{};
    rec.idx = static_cast<s16>(i);
    rec.oblid = gcFriendOblIdGet(f);
    rec.oblhnid = gcFriendHandleIdGet(f);
    rec.oblhnno = gcFriendHandleNoGet(f);
    rec.oblorder = gcFriendOrderGet(f);
    std::memcpy(rec.oblhn, gcFriendHandleNameGet(f), sizeof rec.oblhn);
    // Forces an end to the copied name; a name that fills the whole field loses its last byte.
    rec.oblhn[sizeof rec.oblhn - 1] = '\0';
    row.Set(1, 23, rec.oblhn, kNeutral);
    row.Set(0, 10, m_icon[kIconFriend], kNeutral);
    rec.wait = gcFriendRealCheck(f) ? 0 : 1;
    rec.type = kTypeOfGroup[g];
    if (g == 0) {
      GetOblStatus(&row, &rec, f);
      const int content = gcFriendActiveContentsGet(f);
      // Contents 1-3 map to m_obl[0] to m_obl[2]; any other value leaves the column without an
      // icon.
      if (content >= 1 && content <= 3) row.Set(2, 10, m_obl[content - 1], kNeutral);
      if (gcFriendActiveCheck(f) && gcFriendActiveCharContentsCheckTzvm(f)) GetTzvmInfo(&row, &rec, f);
    }
    // Done after the status icon because both use column 0, and the unread mark is meant to win.
    if (gcFriendSttsFlgMsgGet(f)) {
      row.Set(0, 10, m_icon[kIconMessage], kNeutral);
      rec.mess = 1;
    }
    row.m_user = &rec;
    ++m_use;
  }
  SetItem(m_item, static_cast<short>(m_use));
  // The empty text depends on the friend table, not on m_use, so it does not appear merely because
  // groups are folded.
  if (friends <= 0 || !gcFriendRefGet(0)) m_defstr = const_cast<char*>(VmStrGet(kErrPage, kEmptyText));
}

// Statuses 1-4 index m_icon directly; 0 or anything above 4 falls back to the plain friend icon.
void RoWndFriendMain::GetOblStatus(RoWndListItem* item, _RO_FRIEND_DATA* user, tagFriendInfo* info) {
  const u8 status = gcFriendStatusGet(info);
  user->info.status = status;
  const int icon = status >= 1 && status <= 4 ? status : kIconFriend;
  item->Set(0, 10, m_icon[icon], kNeutral);
}

// Without a valid character record the row gets just the world name and type 6. With one it gets
// zone and name and type 5, the type that enables the tell button in the row menu.
void RoWndFriendMain::GetTzvmInfo(RoWndListItem* item, _RO_FRIEND_DATA* user, tagFriendInfo* info) {
  user->wid = gcFriendTzvmIdWorldGet(info);
  user->wno = gcFriendTzvmWorldNoGet(info);
  if (!gcFriendTzvmCharValidCheck(info)) {
    const char* world = RoWorldName(user->wno);
    if (world) item->Set(5, 21, const_cast<char*>(world), kNeutral);
    user->type = 6;
    return;
  }
  std::memcpy(&user->info, &info->chr, sizeof user->info);
  // The zone is named only when it differs from the player's own, so a friend in the same zone has
  // an empty zone column.
  if (pGlobalNowZone && user->info.zone != pGlobalNowZone->ZoneNo) {
    if (const char* zone = RoGetZoneName(user->info.zone, 0)) item->Set(5, 20, const_cast<char*>(zone), kNeutral);
  }
  bool named = false;
  // A public character's name is already in the copied record; otherwise it is asked for
  // separately, and if that gives null the name column stays empty.
  if (gcFriendTzvmCharPublicCheck(info)) {
    named = true;
  } else if (const char* name = gcFriendTzvmCharName(info)) {
    std::memcpy(user->info.name, name, sizeof user->info.name);
    named = true;
  }
  if (named) {
    std::memcpy(user->name, user->info.name, sizeof user->info.name);
    // The source field need not be terminated, so the terminator goes in the byte after it; name
    // must be longer than info.name.
    user->name[sizeof user->info.name] = '\0';
    item->Set(4, 22, user->name, kNeutral);
  }
  user->type = 5;
}

void RoWndFriendMain::OnCreate() {
  gcFriendOblDbTableUseStart();
  gcFriendOblDbFormUseStart();
}

// Ends the table uses begun in OnCreate, which must stay paired. The row menu is closed too, as it
// works on the list's current row.
void RoWndFriendMain::OnDestroy() {
  gcFriendOblDbTableUseEnd();
  gcFriendOblDbFormUseEnd();
  if (g_pDuTitleHandle) g_DuMenuMng.DestroyDrawMenu(kHandleTitleId);
  clearHelp();
  g_DuMenuMng.DestroyDrawMenu(kMessId);
  m_cur = nullptr;
  m_curres = nullptr;
  SetItem(nullptr, 0);
  freeRows();
}

// Null when the cursor is outside the rows in use. The pointer holds only until the next MakeList
// or close.
_RO_FRIEND_DATA* RoWndFriendMain::CurrentRow() {
  const int row = GetCurPos();
  if (row < 0 || row >= m_use || !m_item) return nullptr;
  return static_cast<_RO_FRIEND_DATA*>(m_item[row].m_user);
}

char RoWndFriendMain::OnKeyOK(short index) {
  if (index < 0 || index >= m_use || !m_user) return 0;
  _RO_FRIEND_DATA& rec = m_user[index];
  if (rec.type == 0) {
    // The flag is flipped before the rebuild, because MakeList frees the array rec refers to; rec
    // must not be read after it.
    if (rec.idx >= 0 && rec.idx < kGroups) m_hide[rec.idx] = m_hide[rec.idx] ? 0 : 1;
    MakeList(m_search);
  } else {
    g_DuMenuMng.CreateDrawMenu(kMessId, 1, 0);
  }
  return 1;
}

// Asks the platform first, then the names kept from login, where "unknown" counts as no name.
// Callers must handle null.
const char* RoWorldName(int no) {
  if (!g_pNtSys) return nullptr;
  if (const char* name = g_pNtSys->getWorldNameByNo(no)) return name;
  const char* kept = gcLoginGetWorldNameByNo(no);
  return kept && std::strcmp(kept, "unknown") != 0 ? kept : nullptr;
}

// Answer handler for gcFriendConditionSearch: logs the sender and the text as two separate lines,
// each cut to 511 bytes.
void DMemoDispCallBack(char* from, char* body) {
  if (!g_pMsgZurData) return;
  char line[512];
  clean(from, line, sizeof line);
  g_pMsgZurData->AddSystemString(line);
  clean(body, line, sizeof line);
  g_pMsgZurData->AddSystemString(line);
}

// ---- the friend menu of one row ------------------------------------------------------------------

void RoWndFriendMenuMess::OnInitialUpdatePrimitive() {
  if (!g_pRoWndFriendMain || !m_pParentMCD) return;
  const _RO_FRIEND_DATA* rec = g_pRoWndFriendMain->CurrentRow();
  if (!rec) return;
  DURECT r;
  m_pParentMCD->GetWindowLocate(r);
  m_x = static_cast<s16>(r.left);
  m_y = static_cast<s16>(r.top);
  // The handle name is copied so that drawing does not depend on the row, which a rebuild would
  // free.
  std::memcpy(m_hn, rec->oblhn, sizeof rec->oblhn);
  m_hn[sizeof rec->oblhn] = '\0';
  if (platformUp()) kvOrbilaneGetFriendId2Ascii(m_hnid, rec->oblhnid);
  // Each button needs something of the row: 3 an unread message, 2 a confirmed friend, 1 a
  // character record (type 5), 4 an auto-reply friend (type 7).
  if (rec->mess == 0) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 3);
  if (rec->wait == 1) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 2);
  if (rec->type != 5) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 1);
  if (rec->type != 7) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 4);
}

void RoWndFriendMenuMess::OnDrawPrimitive() {
  RoDrawStringLimited(108, static_cast<short>(m_x + 2), static_cast<short>(m_y + 6), m_hn, kNeutral);
  RoDrawString(static_cast<short>(m_x + 2), static_cast<short>(m_y + 18), m_hnid, kNeutral);
}

void RoWndFriendMenuMess::OnKeyDown(short key, short button) {
  if (key != kKeyOk || !g_pRoWndFriendMain || !platformUp()) return;
  // The row is looked up afresh at each press. If it is gone, nothing is done and the menu closes;
  // a refused or failed action keeps the menu open.
  const _RO_FRIEND_DATA* rec = g_pRoWndFriendMain->CurrentRow();
  bool close = true;
  if (rec) {
    switch (button) {
      case 1: {
        // The longest line is "/tell ", the name, a space and the terminator, which is sizeof name
        // + 7 bytes in a buffer of sizeof name + 13.
        char line[4 + 5 + sizeof rec->name + 4];
        std::snprintf(line, sizeof line, "%s %s ", "/tell", rec->name);
        if (g_nuTextInput) g_nuTextInput->openCommandline(line);
        break;
      }
      case 2:
        if (rec->wait == 0) sendMessage(*rec);
        else close = false;
        break;
      case 3:
        if (!openMessageList(rec->oblid, rec->oblhnno)) {
          if (g_pMsgZurData) g_pMsgZurData->AddErr(kNoMessageList);
          close = false;
        }
        break;
      case 4:
        gcFriendConditionSearch(rec->idx, DMemoDispCallBack);
        break;
      default:
        break;
    }
  }
  if (close) g_DuMenuMng.DestroyDrawMenu(kMessId);
}

// ---- the friend menu of the main menu ------------------------------------------------------------

void RoWndFriendMenuMain::OnInitialUpdatePrimitive() {
  if (!m_pParentMCD) return;
  // OnKeyDown plays a click or a beep itself, depending on the button.
  m_pParentMCD->m_EnableSeOk = 0;
  m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DUMMY, 9);
  if (RoIsDebug(-1)) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, 1);
}

void RoWndFriendMenuMain::OnDestroyPrimitive() {
  clearHelp();
  if (g_pDuTitle) g_pDuTitle->SetTitleString(nullptr, 2);
}

void RoWndFriendMenuMain::OnKeyDown(short key, short button) {
  // Runs before the key test, so any key removes the help text left by an earlier press.
  clearHelp();
  if (key != kKeyOk || !g_pRoWndFriendMain) return;
  auto help = [](int text) {
    if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kErrPage, text), 1);
    play(QeSePlayBeep);
  };
  switch (button) {
    case 1: g_pRoWndFriendMain->OpenFriend(0); break;
    case 2:
      if (!openMessageList(0, 0) && g_pMsgZurData) g_pMsgZurData->AddErr(kNoMessageList);
      break;
    // The help cases return at once, so their beep is not followed by the click at the end.
    case 3: help(113); return;
    case 4: g_DuMenuMng.CreateDrawMenu(kStatId, 1, 0); break;
    case 5: help(114); return;
    case 6: help(115); return;
    case 7: g_DuMenuMng.CreateDrawMenu(kLevelId, 1, 0); break;
    case 8: help(116); return;
    default: break;
  }
  play(QeSePlayClick);
}

// ---- the status and open level menus -------------------------------------------------------------

void RoWndFriendMenuStar::OnInitialUpdatePrimitive() { m_star = shapeOf(2, 101); }

void RoWndFriendMenuStar::OnDrawPrimitive() {
  // m_stat is a button number counted from 1, set by the derived menus in OnDrawCalc; 0 or less
  // draws no star.
  if (!m_star || !m_pParentMCD || m_stat <= 0) return;
  DURECT r;
  m_pParentMCD->GetButtonLocate(r, m_stat);
  m_star->Draw(r.left + 8, r.top + 24, kNeutral, 0, 0);
}

void RoWndFriendMenuStat::OnDrawCalc(char) {
  if (!platformUp()) return;
  m_stat = OBLSTAT_OnlineStatGet();
  for (int i = 0; roonlinestatustbl[i] != 5; ++i) {
    if (roonlinestatustbl[i] == m_stat) {
      // Turns the status into its button: status 4 is at index 3, so the star goes to button 4.
      // The break is essential, because m_stat is also the search key: status 0 becomes 1, which
      // would then match the next entry and move on to 2.
      m_stat = i + 1;
      break;
    }
  }
}

void RoWndFriendMenuStat::OnKeyDown(short key, short button) {
  if (key != kKeyOk || !g_pRoWndFriendMain || !platformUp()) return;
  // The four choosable buttons go through the table, so button 3 sets status 2. The setting is 1
  // for status 1 (button 2) and 0 for the others. Status 3 can be starred on button 5 but not
  // picked there.
  if (button >= 1 && button <= 4) {
    const s32 v = roonlinestatustbl[button - 1];
    OBLSTAT_OnlineStatSet(v);
    gcConfSet2(1, v == 1 ? 1 : 0);
  } else if (button >= 5) {
    play(QeSePlayBeep);
  }
}

void RoWndFriendMenuLv::OnDrawCalc(char) {
  // Levels count from 0 and buttons from 1, so level 0 puts the star on button 1.
  if (platformUp()) m_stat = static_cast<s32>(OBLSTAT_OpenLevelGet()) + 1;
}

void RoWndFriendMenuLv::OnKeyDown(short key, short button) {
  // Buttons below 1 are refused because button - 1 is made unsigned: button 0 would become
  // 4294967295.
  if (key != kKeyOk || !g_pRoWndFriendMain || !platformUp() || button < 1) return;
  OBLSTAT_OpenLevelSet(static_cast<unsigned int>(button - 1));
}
