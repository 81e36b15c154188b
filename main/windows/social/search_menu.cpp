/*
 * Lets the player choose search conditions and sends the resulting query. The menus share one
 * query, g_pRoWndSearchMain->m_info: a choice clears its own condition there, sets the new value
 * and hands the whole query to OpenSearch, so refining adds to what was set before. The search
 * menu resets that query when it becomes active; the refine menu leaves it alone, and both route
 * their buttons through entryButton. The zone menu is a list that builds and frees its own rows,
 * with an optional level of areas above the zones. The menu objects live from RoSearchMenusCreate
 * to RoSearchMenusDelete, so a typed name or a level range outlasts its window.
 */
#include "main/windows/social/search_menu.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/atelnet/atel_status.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_friend.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/config.h"
#include "main/text/kvcode.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/game_status.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/social/bazar_message.h"
#include "main/windows/social/search.h"

// Owned here: filled by RoSearchMenusCreate and null before it, after RoSearchMenusDelete or when
// an allocation failed. Test a pointer before using it.
RoWndSearchMenuMain* g_pRoWndSearchMenuMain = nullptr;
RoWndSearchMenuSlim* g_pRoWndSearchMenuSlim = nullptr;
RoWndSearchMenuZone* g_pRoWndSearchMenuZone = nullptr;
RoWndSearchMenuName* g_pRoWndSearchMenuName = nullptr;
RoWndSearchMenuJob* g_pRoWndSearchMenuJob = nullptr;
RoWndSearchMenuLand* g_pRoWndSearchMenuLand = nullptr;
RoWndSearchMenuRace* g_pRoWndSearchMenuRace = nullptr;
RoWndSearchMenuLv* g_pRoWndSearchMenuLv = nullptr;
RoWndSearchMenuRank* g_pRoWndSearchMenuRank = nullptr;
RoWndSearchMenuComment* g_pRoWndSearchMenuComment = nullptr;

const u8 rosearch_race_tbl[5] = {1, 3, 5, 7, 8};
const u8 rosearch_comment_tbl[4] = {2, 4, 8, 1};

namespace {

// Each id is 16 characters, two fields of eight padded with spaces. The trailing blanks of
// kNameId, kLvId and kCommentId belong to the id.
constexpr char kMainId[] = "menu    searchma", kRefineId[] = "menu    scsibori", kZoneId[] = "menu    arealist",
               kNameId[] = "menu    scname  ", kJobId[] = "menu    searchjo", kLandId[] = "menu    searchna",
               kRaceId[] = "menu    searchra", kLvId[] = "menu    scchar  ", kRankId[] = "menu    searchle",
               kGenreId[] = "menu    comgenre", kCommentId[] = "menu    comment ";
// Key codes as OnKeyDown and OnKey get them. kDecide also comes from NameEditCallBack, which
// passes it on when the text entry reports its result.
constexpr int kDown = 1, kUp = 2, kRight = 3, kLeft = 4, kOk = 5, kCancel = 6, kMainMenuKey = 7, kOption = 8,
              kDecide = 17;
constexpr int kTitlePage = 13, kTitleText = 0;
// Strings on kZonePage are indexed by zone number less 100 (zone 105 is string 5), those on
// kAreaPage by the area's index in ZoneSortTbl.
constexpr int kMsgPage = 9, kHelpPage = 14, kAreaPage = 20, kZonePage = 21;
constexpr u32 kNeutral = 0x80808080u, kEditColour = 0x80a06040u;
constexpr int kMinLevel = 1, kMaxLevel = 99;
constexpr int kZoneRows = 5, kZoneColumns = 3;
constexpr short kZoneRowHeight = 16;
// The zone list keeps a pointer to this array in m_offset, so it must stay in static storage. It
// has one entry more than there are columns.
s16 rosearchzone_offset[kZoneColumns + 1] = {20, 220, 280, 355};
constexpr int kShapesMenu = 1, kCursorShape = 75;
// Static because the dialog is handed a pointer to this text and stays open after OnKey has
// returned.
char ZoneYesnoStr[256];

// The base part of the extended query. The setters write through this pointer, and OpenSearch is
// given the enclosing m_info as kind 1, so both work on the same object. Null without the search
// window, which the key handlers rule out first.
TzWCaQueryInfo* query() { return g_pRoWndSearchMain ? &g_pRoWndSearchMain->m_info.base : nullptr; }
// 0 while no zone is loaded.
int currentZone() { return pGlobalNowZone ? static_cast<int>(pGlobalNowZone->ZoneNo) : 0; }
// Tests bit 2 alone. A zone row also needs bit 1 (see visible), so a search of a whole area can
// cover zones that have no row of their own.
bool searchable(int zone) { return (TzWCaGetAreaType(static_cast<u16>(zone)) & 2) != 0; }
void destroy(const char* id) { g_DuMenuMng.DestroyDrawMenu(id); }
void create(const char* id) { g_DuMenuMng.CreateDrawMenu(id, 1, 0); }

// Buttons 8 (friends) and 9 (chat group) only mean something with friends and a chat group.
void disableEmptyButtons(CDuMenuCtrlData* c) {
  // Evaluated once, when the menu opens. Later changes to the friend list or chat group do not
  // alter the buttons, so entryButton asks for the group again.
  if (!c) return;
  if (gcFrinedNumGet() == 0) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 8);
  if (!gcGroupComlinkActiveGet(nullptr, nullptr)) c->SetButtonStatus(DU_MENUCTRL_DISABLE, 9);
}

// OK on a button of the search or refine menu (genre: the comment menu's mode for button 10).
void entryButton(short button, int genre, bool ownComment) {
  // OpenSearch would drop a new query while one is in flight, so the press is refused with a beep
  // before the query is touched or a menu opened.
  if (IsSearchBusy()) {
    QeSePlayBeep();
    return;
  }
  TzWCaQueryInfo* q = query();
  switch (button) {
    case 1:
      // The zone menu opens through its object, which must build its rows before the window
      // exists. The plain menus below need only their id.
      if (g_pRoWndSearchMenuZone) g_pRoWndSearchMenuZone->OpenZone();
      break;
    case 2: create(kNameId); break;
    case 3: create(kJobId); break;
    case 4: create(kLandId); break;
    case 5: create(kRaceId); break;
    case 6: create(kLvId); break;
    case 7: create(kRankId); break;
    case 8:
      // Friends and chat group need no further choice, so they search at once. The null passed on
      // means no condition window has to close, only the refine menu.
      TzWCaClrQueryFriend(q);
      TzWCaSetQueryFriend(q);
      RoSearchMenuSend(nullptr);
      break;
    case 9: {
      const u8* item = nullptr;
      // The group may have gone since the buttons were set up; then nothing is sent and the query
      // stays as it was.
      if (gcGroupComlinkActiveGet(&item, nullptr) && item) {
        u32 id;
        // Copied bytewise because item points to bytes and need not be aligned for a u32.
        std::memcpy(&id, item, sizeof id);  // the extension's first word is the group id
        TzWCaClrQueryComlink(q);
        TzWCaSetQueryComlink(q, id);
        RoSearchMenuSend(nullptr);
      }
      break;
    }
    case 10:
      if (g_pRoWndSearchMenuComment) g_pRoWndSearchMenuComment->Open(genre);
      break;
    case 11:
      // Only the search menu passes ownComment, so in the refine menu button 11 does nothing. Mode
      // 0 makes the genre menu lead to the player's own comment instead of a search.
      if (ownComment && g_pRoWndSearchMenuComment) g_pRoWndSearchMenuComment->Open(0);
      break;
    default:
      break;
  }
}

}  // namespace

void RoSearchMenuSend(const char* own) {
  // The query goes out before any window closes: if the search menu becomes active again, its
  // OnActive resets m_info.
  if (g_pRoWndSearchMain) g_pRoWndSearchMain->OpenSearch(1, &g_pRoWndSearchMain->m_info, 1, 0);
  if (own) destroy(own);
  // Done whether or not the refine menu is where the search started; the search menu itself is not
  // closed here.
  destroy(kRefineId);
}

// ---- the search and refine menus ------------------------------------------------------------

void RoWndSearchMenuMain::OnInitialUpdatePrimitive() {
  if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleText), 2);
  disableEmptyButtons(m_pParentMCD);
}

void RoWndSearchMenuMain::OnDestroyPrimitive() {
  // Takes back the title set on opening; the second argument must match the one used there.
  if (g_pDuTitle) g_pDuTitle->SetMessage(nullptr, 2);
}

void RoWndSearchMenuMain::OnActive(unsigned char active) {
  // Only the value 1 counts as becoming active. Conditions from an earlier search end here, which
  // is why a search that should build on them has to start from the refine menu.
  if (active != 1 || !g_pRoWndSearchMain) return;
  TzWCaInitQueryExInfo(&g_pRoWndSearchMain->m_info);
  if (pGlobalNowZone) TzWCaSetQueryDefaultZone(query(), static_cast<u8>(currentZone()));
}

void RoWndSearchMenuMain::OnKeyDown(short key, short button) {
  // Genre mode 1 marks the search menu as the origin, and true enables button 11.
  if (key == kOk && g_pRoWndSearchMain) entryButton(button, 1, true);
}

void RoWndSearchMenuSlim::OnInitialUpdatePrimitive() { disableEmptyButtons(m_pParentMCD); }

void RoWndSearchMenuSlim::OnKeyDown(short key, short button) {
  if (key == kOk && g_pRoWndSearchMain) entryButton(button, 2, false);
}

// ---- the single-choice menus ----------------------------------------------------------------

void RoWndSearchMenuJob::OnKeyDown(short key, short button) {
  if (key != kOk || !g_pRoWndSearchMain || button < 1) return;
  TzWCaClrQueryJob(query());
  // The button number is itself the job code, so the order of the buttons in the menu must follow
  // the codes.
  TzWCaSetQueryJob(query(), static_cast<u8>(button));
  RoSearchMenuSend(kJobId);
}

void RoWndSearchMenuLand::OnKeyDown(short key, short button) {
  if (key != kOk || !g_pRoWndSearchMain || button < 1) return;
  TzWCaClrQueryHome(query());
  // Nation codes start at 0 while buttons start at 1: button 1 searches for 0, button 3 for 2.
  TzWCaSetQueryHome(query(), static_cast<u8>(button - 1));
  RoSearchMenuSend(kLandId);
}

// Buttons past the table search nothing.
void RoWndSearchMenuRace::OnKeyDown(short key, short button) {
  if (key != kOk || !g_pRoWndSearchMain || button < 1 || button > 5) return;
  TzWCaClrQueryRace(query());
  // The codes have gaps, hence the table: button 4 sends 7 and button 5 sends 8. The guard above
  // keeps the index within 0 to 4.
  TzWCaSetQueryRace(query(), rosearch_race_tbl[button - 1]);
  RoSearchMenuSend(kRaceId);
}

void RoWndSearchMenuRank::OnKeyDown(short key, short button) {
  if (key != kOk || !g_pRoWndSearchMain || button < 1) return;
  TzWCaClrQueryRank(query());
  // A single rank is searched, so the same number fills both arguments, where the level menu
  // passes its lower and upper bound.
  TzWCaSetQueryRank(query(), static_cast<u8>(button), static_cast<u8>(button));
  RoSearchMenuSend(kRankId);
}

// ---- the comment genre ----------------------------------------------------------------------

void RoWndSearchMenuComment::Open(int mode) {
  if (mode < 0 || mode > 2) return;
  // Stored before the menu opens because OnKeyDown reads it to tell writing a comment from
  // searching. Modes 1 and 2 take the same path there.
  m_mode = mode;
  create(kGenreId);
}

// Buttons past the table do nothing.
void RoWndSearchMenuComment::OnKeyDown(short key, short button) {
  if (key != kOk || !g_pRoWndSearchMain || button < 1 || button > 4) return;
  if (m_mode == 0) {
    if (g_pRoWndBazarMessage) {
      // The comment window's mode and genre are set before it is created. The genre is the plain
      // index here, not the search code: button 4 gives submode 3, while a search for the same
      // button sends 1.
      g_pRoWndBazarMessage->m_mode = RoWndBazarMessage::kSearch;
      g_pRoWndBazarMessage->m_submode = static_cast<char>(button - 1);
    }
    create(kCommentId);
    return;
  }
  TzWCaClrQueryMsgType(query());
  TzWCaSetQueryMsgType(query(), rosearch_comment_tbl[button - 1]);
  RoSearchMenuSend(kGenreId);
}

// ---- the level range ------------------------------------------------------------------------

void RoWndSearchMenuLv::startEdit(int mode) {
  m_edit = 1;
  m_mode = static_cast<char>(mode);
  if (CDuMenuCtrlData* c = m_pParentMCD) {
    // Puts the cursor on the bound's button (mode 0 is button 1), then freezes and hides it, so up
    // and down change the number while the cursor stays put.
    c->SetCursol(static_cast<short>(mode + 1), 0);
    c->m_EnableCursolMove = 0;
    c->m_EnableCursolDraw = 0;
  }
}

void RoWndSearchMenuLv::stopEdit() {
  m_edit = 0;
  if (CDuMenuCtrlData* c = m_pParentMCD) {
    c->m_EnableCursolMove = 1;
    c->m_EnableCursolDraw = 1;
  }
}

void RoWndSearchMenuLv::Edit(short step) {
  if (!m_edit) return;
  // Computed as int and clamped before it is stored, so a step past either end stays at 1 or 99.
  int v = m_lv[static_cast<int>(m_mode)] + step;
  v = v < kMinLevel ? kMinLevel : v > kMaxLevel ? kMaxLevel : v;
  if (m_mode == 0) {
    // Keeps lower <= upper by pushing the other bound along. With 10 and 10, raising the lower one
    // to 11 makes both 11; with 10 and 20 the upper one stays.
    if (m_lv[1] < v) m_lv[1] = static_cast<s16>(v);
    m_lv[0] = static_cast<s16>(v);
  } else {
    if (m_lv[0] > v) m_lv[0] = static_cast<s16>(v);
    m_lv[1] = static_cast<s16>(v);
  }
}

char RoWndSearchMenuLv::GetLevelCallBack() {
  // A static callback without an object, so it goes through the global, which is null once the
  // menus are deleted. A range set by hand before the reply arrives is overwritten.
  if (g_pRoWndSearchMenuLv) g_pRoWndSearchMenuLv->m_lv[0] = g_pRoWndSearchMenuLv->m_lv[1] = status_data.mjob_lv;
  return 1;
}

void RoWndSearchMenuLv::OnZoneChange(char isExit, char isLogin) {
  // Only notes that the level is wanted. OnDrawCalc sends the request later and clears the flag,
  // so one login gives one request.
  if (isExit == 0 && isLogin) m_load = 1;
}

void RoWndSearchMenuLv::OnDrawCalc(char) {
  if (!m_load) return;
  ReqCliStatus(GetLevelCallBack);
  m_load = 0;
}

void RoWndSearchMenuLv::OnDestroyPrimitive() {
  // Leaves edit mode so the next opening starts with a free cursor. The bounds keep their values.
  if (m_edit) stopEdit();
}

void RoWndSearchMenuLv::OnDrawPrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  if (!c) return;
  for (int i = 0; i < 2; ++i) {
    DURECT r;
    c->GetButtonLocate(r, i + 1);
    char text[8];
    std::snprintf(text, sizeof text, "%d", m_lv[i]);
    // Bound i belongs to button i + 1; the one being edited is drawn in the edit colour, which
    // stands in for the hidden cursor.
    const u32 colour = m_edit && m_mode == i ? kEditColour : kNeutral;
    RoDrawStringReverse(static_cast<short>(r.right - 2), static_cast<short>(r.top + 2), text, colour, 0);
  }
}

void RoWndSearchMenuLv::OnKeyDown(short key, short button) {
  if (!g_pRoWndSearchMain) return;
  switch (key) {
    case kUp: Edit(1); break;
    case kDown: Edit(-1); break;
    case kRight:
    case kLeft:
      if (!m_edit) break;
      // Switches to the other bound. Editing stops first, then startEdit moves the cursor and
      // freezes it again; `button` still holds the old position, so button 1 leads to mode 1 and
      // button 2 to mode 0.
      stopEdit();
      if (button == 1) startEdit(1);
      else if (button == 2) startEdit(0);
      break;
    case kOk:
      // OK toggles editing on the two bounds. Searching and closing are reached only with the
      // cursor free, that is, after editing has ended.
      if (button == 1 || button == 2) {
        if (m_edit) stopEdit();
        else startEdit(button - 1);
      } else if (button == 3) {
        TzWCaClrQueryLevel(query());
        TzWCaSetQueryLevel(query(), static_cast<u8>(m_lv[0]), static_cast<u8>(m_lv[1]));
        RoSearchMenuSend(kLvId);
      } else if (button == 4) {
        destroy(kLvId);
      }
      break;
    case kCancel:
      // The first cancel only ends editing and keeps the changed numbers; a second one closes the
      // menu.
      if (m_edit) stopEdit();
      else destroy(kLvId);
      break;
    default:
      break;
  }
}

// ---- the name ------------------------------------------------------------------------------

RoWndSearchMenuName::~RoWndSearchMenuName() { DisableEdit(0); }

// `menu` is the `this` given to the text context when it was made.
void RoWndSearchMenuName::NameEditCallBack(NU_TEXTINPUT, char*, void* menu) {
  if (auto* m = static_cast<RoWndSearchMenuName*>(menu)) m->OnKeyDown(kDecide, 1);
}

void RoWndSearchMenuName::DisableEdit(char keep) {
  // Does nothing when no entry is open, so the destructor, the close handler and the keys can all
  // call it.
  if (!m_edit) return;
  // Must come before the delete, since the text is read from the context. At most 15 characters
  // and the terminator fit into m_name.
  if (keep) std::snprintf(m_name, sizeof m_name, "%s", m_edit->getString(0));
  delete m_edit;
  m_edit = nullptr;
  // The manager was given this context when typing began; null replaces it now that the context is
  // deleted.
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
  if (CDuMenuCtrlData* c = m_pParentMCD) {
    c->m_EnableCursolMove = 1;
    c->m_EnableCursolDraw = 1;
  }
}

// Closing while typing drops what was typed.
void RoWndSearchMenuName::OnDestroyPrimitive() { DisableEdit(0); }

void RoWndSearchMenuName::OnDrawPrimitive() {
  CDuMenuCtrlData* c = m_pParentMCD;
  if (!c) return;
  DURECT r;
  c->GetButtonLocate(r, 1);
  const short x = static_cast<short>(r.left + 2), y = static_cast<short>(r.top + 2);
  // While typing, the live field is drawn; otherwise the name last taken over.
  if (m_edit) m_edit->displayText(m_edit->getDisplayString(), m_edit->getDisplayStringLen(), x, y, 90, 1);
  else RoDrawStringLimited(90, x, y, m_name, kNeutral);
}

void RoWndSearchMenuName::OnKeyDown(short key, short button) {
  if (!g_pRoWndSearchMain) return;
  switch (key) {
    case kOk:
      if (button == 1) {
        if (m_edit) {
          // OK during typing goes to the text manager; the entry ends when the result comes back
          // as kDecide.
          if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(1);
          break;
        }
        m_edit = new (std::nothrow) VmTextInputContext(VM_CONTEXT_NAME, 15, this, NameEditCallBack, "", 330, 15, 276);
        // Without memory the menu stays as it was: the cursor is frozen only once there is a field
        // to type into.
        if (!m_edit) break;
        if (g_vmTextInputManager) {
          g_vmTextInputManager->textInputManagerOff();
          g_vmTextInputManager->textInputManagerOn(m_edit);
        }
        if (CDuMenuCtrlData* c = m_pParentMCD) {
          c->m_EnableCursolMove = 0;
          c->m_EnableCursolDraw = 0;
        }
      } else if (button == 2) {
        TzWCaClrQueryName(query());
        // Uses the stored name, which changes only when an entry ends with its text kept or
        // kDecide clears it.
        TzWCaSetQueryName(query(), m_name);
        RoSearchMenuSend(kNameId);
      } else if (button == 3) {
        destroy(kNameId);
      }
      break;
    case kDecide:
      if (button != 1) break;
      if (m_edit) DisableEdit(1);
      else m_name[0] = '\0';
      break;
    case kCancel:
      // Cancel during typing keeps the text, unlike closing the menu, which drops it.
      if (m_edit) DisableEdit(1);
      else destroy(kNameId);
      break;
    case kRight:
      // The arrows reach the text field only while typing; otherwise they do nothing here.
      if (m_edit && g_vmTextInputManager) g_vmTextInputManager->doKeydown(5);
      break;
    case kLeft:
      if (m_edit && g_vmTextInputManager) g_vmTextInputManager->doKeydown(4);
      break;
    default:
      break;
  }
}

// ---- the zone menu -------------------------------------------------------------------------

RoWndSearchMenuZone::~RoWndSearchMenuZone() {
  // Closes the window and frees the rows while this object is still whole. CloseWindow is virtual,
  // but from a destructor this class's version runs.
  CloseZone();
  ReleaseInstance();
}

void RoWndSearchMenuZone::freeRows() {
  // The list must let go of the rows before they are deleted. Works on a half-made or empty set
  // too, as delete[] accepts null; m_max -1 then makes addRow refuse.
  SetItem(nullptr, 0);
  delete[] m_item;
  delete[] m_user;
  m_item = nullptr;
  m_user = nullptr;
  m_max = -1;
  m_use = 0;
}

void RoWndSearchMenuZone::OpenWindow() { create(kZoneId); }

void RoWndSearchMenuZone::CloseWindow() {
  if (m_pParentMCD) destroy(kZoneId);
}

void RoWndSearchMenuZone::CloseZone() {
  CloseWindow();
  m_cur = nullptr;
  freeRows();
}

void RoWndSearchMenuZone::OpenZone() {
  // Drops whatever an earlier opening left, so each opening starts at the top list. The choice
  // between areas and all zones in m_tree is kept.
  CloseZone();
  m_area = 0;
  QeMenuShapeFile* menu = GetMenuRes(kShapesMenu);
  m_curres = menu ? (*menu)[kCursorShape] : nullptr;
  m_cur = m_curres;
  SetLine(kZoneRows);
  m_column = kZoneColumns;
  m_h = kZoneRowHeight;
  m_offset = rosearchzone_offset;
  // The rows are built before the window is created, so it has a list to show from the start.
  MakeList();
  OpenWindow();
}

// The areas-first choice is read from the configuration here and written back in OnDestroy.
void RoWndSearchMenuZone::OnCreate() { m_tree = GetConfig(NU_CONFIG_SEARCHZONE) ? 1 : 0; }

void RoWndSearchMenuZone::OnDestroy() {
  CloseZone();
  SetConfig(NU_CONFIG_SEARCHZONE, m_tree ? 1 : 0);
}

bool RoWndSearchMenuZone::visible(int zone) {
  // The range check comes first because the zone is narrowed to u8 for the entry check.
  if (zone <= 0 || zone > 255 || !pGlobalNowZone) return false;
  if (!gcZoneEnterCheck(static_cast<u8>(zone))) return false;
  if (!VmStrGet(kZonePage, zone - 100)) return false;
  // Both low bits must be set, not just one of them.
  return (TzWCaGetAreaType(static_cast<u16>(zone)) & 3) == 3;
}

RoWndListItem* RoWndSearchMenuZone::addRow(s32 zone, const char* help) {
  if (!m_item || m_use >= m_max) return nullptr;
  RoWndListItem& row = m_item[m_use];
  row = RoWndListItem();
  // The row's record carries the zone code, and OnKey finds it by cursor position, so row i and
  // record i must stay paired.
  m_user[m_use].ZoneNo = zone;
  row.m_user = &m_user[m_use];
  row.m_help = const_cast<char*>(help);
  ++m_use;
  // Announced to the list after every row, so its count matches the filled rows even if building
  // stops early.
  SetItem(m_item, static_cast<short>(m_use));
  return &row;
}

void RoWndSearchMenuZone::MakeList() {
  // Every change of level or mode rebuilds the list from nothing; pointers to old rows or records
  // are invalid afterwards.
  freeRows();
  m_item = new (std::nothrow) RoWndListItem[kRows];
  m_user = new (std::nothrow) _RO_SEARCH_ZONE_DATA[kRows];
  if (!m_item || !m_user) {
    freeRows();
    return;
  }
  m_max = kRows;
  m_use = 0;
  // m_area is the table index plus 2, so 2 to 22 select areas 0 to 20. An opened area shows its
  // zones alone, without the fixed rows.
  if (m_tree && m_area >= 2 && m_area <= kSearchAreas + 1) {
    MakeListArea(ZoneSortTbl[m_area - 2]);
  } else if (m_tree) {
    MakeListBase();
    MakeListWorld();
  } else {
    MakeListBase();
    // All zones in one list, in table order, after the fixed rows.
    for (const auto& area : ZoneSortTbl) MakeListArea(area);
  }
}

void RoWndSearchMenuZone::MakeListBase() {
  auto text = [](int n) { return const_cast<char*>(VmStrGet(kMsgPage, n) ? VmStrGet(kMsgPage, n) : ""); };
  auto fixed = [&](s32 zone, int a, int b, int help) {
    if (RoWndListItem* r = addRow(zone, VmStrGet(kHelpPage, help))) {
      r->Set(0, 1, text(a), kNeutral);
      r->Set(1, 18, text(b), kNeutral);
    }
  };
  // The fixed rows: the current zone, its area (-1) and all zones (0).
  fixed(currentZone(), 35, 36, 20);
  const int area = ZoneToArea(currentZone());
  bool any = false;
  if (area >= 0)
    for (int i = 0; i < 8 && ZoneSortTbl[area][i]; ++i) any = any || searchable(ZoneSortTbl[area][i]);
  // The area row appears only if the area has a searchable zone. Without one, choosing it would
  // clear the zone condition and set none, which is what the all-zones row does.
  if (any) fixed(-1, 184, 185, 98);
  fixed(0, 37, 38, 21);
}

void RoWndSearchMenuZone::MakeListWorld() {
  for (int a = 0; a < kSearchAreas; ++a) {
    int n = 0;
    for (int i = 0; i < 8 && ZoneSortTbl[a][i]; ++i) n += visible(ZoneSortTbl[a][i]) ? 1 : 0;
    // Areas without a visible zone are left out, so a row's position says nothing about its area;
    // the code does. Area 3 is stored as -5, OnKey turns that into m_area 5, and MakeList takes
    // table entry 3.
    if (n == 0) continue;
    if (RoWndListItem* r = addRow(-(a + 2), VmStrGet(kHelpPage, 20))) {
      const char* name = VmStrGet(kAreaPage, a);
      r->Set(0, 1, const_cast<char*>(name ? name : ""), kNeutral);
      // This column format takes the number itself in the pointer argument, not the address of a
      // text.
      r->Set(1, 5, reinterpret_cast<void*>(static_cast<intptr_t>(n)), kNeutral);
    }
  }
}

void RoWndSearchMenuZone::MakeListArea(const unsigned char* list) {
  if (!list) return;
  const bool gm = gcConfGmLevelGet() != 0;
  // A row of the table may use all eight places and then has no terminating zero, hence both
  // conditions.
  for (int i = 0; i < 8 && list[i]; ++i) {
    const int z = list[i];
    if (!visible(z)) continue;
    RoWndListItem* r = addRow(z, VmStrGet(kHelpPage, 20));
    // Null means the rows are used up, so the remaining zones are left out.
    if (!r) return;
    // Needs no null check: visible has already refused zones without a string on this page.
    r->Set(0, 1, const_cast<char*>(VmStrGet(kZonePage, z - 100)), kNeutral);
    const char* full = RoGetZoneName(z, 0);
    r->Set(1, 18, const_cast<char*>(full ? full : ""), kNeutral);
    // Game masters also see the zone number.
    if (gm) r->Set(2, 5, reinterpret_cast<void*>(static_cast<intptr_t>(z)), kNeutral);
  }
}

void RoWndSearchMenuZone::sendAndClose() {
  // Sent before closing, as in RoSearchMenuSend. The rows are gone when this returns, so callers
  // must not read m_user afterwards.
  if (g_pRoWndSearchMain) g_pRoWndSearchMain->OpenSearch(1, &g_pRoWndSearchMain->m_info, 1, 0);
  CloseWindow();
  m_cur = nullptr;
  freeRows();
  destroy(kRefineId);
  QeSePlayClick();
}

char RoWndSearchMenuZone::OnKey(short key, short) {
  if (!g_pRoWndSearchMain || !pGlobalNowZone || !m_item) return 0;
  const int pos = GetCurPos();
  if (pos < 0 || pos >= m_use) return 0;
  // Copied out of the record, because the branches below free or rebuild the rows.
  const s32 zone = m_user[pos].ZoneNo;
  TzWCaQueryInfo* q = query();
  switch (key) {
    case kOk:
      if (zone > 0) {
        TzWCaClrQueryZone(q);
        // Replaces any earlier zone choice with this single zone.
        TzWCaSetQueryDefaultZone(q, static_cast<u8>(zone));
        sendAndClose();
      } else if (zone == 0) {
        // Clearing without setting leaves no zone condition, so all zones are searched.
        TzWCaClrQueryZone(q);
        sendAndClose();
      } else if (zone == -1) {
        const int area = ZoneToArea(currentZone());
        if (area < 0) return 0;
        TzWCaClrQueryZone(q);
        // Adds the area's zones one by one; the condition was cleared once beforehand, so they add
        // up.
        for (int i = 0; i < 8 && ZoneSortTbl[area][i]; ++i)
          if (searchable(ZoneSortTbl[area][i])) TzWCaSetQueryZone(q, ZoneSortTbl[area][i]);
        sendAndClose();
      } else {
        m_area = static_cast<s16>(-zone);
        // Remembers the row in the top list so that cancel can put the cursor back on it.
        m_areacur = static_cast<s16>(pos);
        MakeList();
        SetCurPos(0, 0);
        QeSePlayClick();
      }
      return 1;
    case kOption:
      // Leaving the area mode also leaves an opened area, so switching back later starts at the
      // top list.
      if (m_tree) m_area = 0;
      m_tree = m_tree ? 0 : 1;
      MakeList();
      SetCurPos(0, 0);
      QeSePlayWindowSelect();
      return 1;
    case kCancel:
      // Inside an area, cancel goes one level up to the remembered row; at the top it closes the
      // menu without a search.
      if (m_area != 0) {
        m_area = 0;
        MakeList();
        SetCurPos(m_areacur, 0);
      } else {
        CloseWindow();
        m_cur = nullptr;
        freeRows();
      }
      return 1;
    case kMainMenuKey:
      // The travel aid, for game masters only (as the result rows').
      if (zone > 0 && gcConfGmLevelGet() != 0 && g_pRoWndYesno) {
        std::snprintf(ZoneYesnoStr, sizeof ZoneYesnoStr, "DEBUG: zone to %s(%d)?", RoGetZoneName(zone, 0), zone);
        // The zone number itself travels in the pointer argument; ZoneCallBack gets it back as its
        // `zone`.
        g_pRoWndYesno->Open(ZoneCallBack, reinterpret_cast<void*>(static_cast<intptr_t>(zone)), ZoneYesnoStr, 1,
                            nullptr, 1);
      }
      return 1;
    default:
      return 1;
  }
}

void RoWndSearchMenuZone::DrawStr(short x, short y, char* text, unsigned long colour) {
  if (text) mojishadow(x, y + 2, text, static_cast<unsigned>(colour));
}

void RoWndSearchMenuZone::DrawStrLimited(short, short x, short y, char* text, unsigned long colour) {
  // The width is not used: text is drawn in full, whatever the column's width.
  DrawStr(x, y, text, colour);
}

// ---- made with the search window -----------------------------------------------------------

namespace {
template <class T>
void make(T*& p) {
  // Keeps an object that already exists, so a repeated call fills only the gaps. When memory runs
  // out the pointer stays null and no exception is thrown.
  if (!p) p = new (std::nothrow) T;
}
template <class T>
void drop(T*& p) {
  delete p;
  // Nulling the pointer lets later code, such as a level reply that arrives late, see that the
  // menu is gone.
  p = nullptr;
}
}  // namespace

void RoSearchMenusCreate() {
  make(g_pRoWndSearchMenuMain);
  make(g_pRoWndSearchMenuSlim);
  make(g_pRoWndSearchMenuZone);
  make(g_pRoWndSearchMenuName);
  make(g_pRoWndSearchMenuJob);
  make(g_pRoWndSearchMenuLand);
  make(g_pRoWndSearchMenuRace);
  make(g_pRoWndSearchMenuLv);
  make(g_pRoWndSearchMenuRank);
  make(g_pRoWndSearchMenuComment);
}

void RoSearchMenusDelete() {
  drop(g_pRoWndSearchMenuMain);
  drop(g_pRoWndSearchMenuSlim);
  drop(g_pRoWndSearchMenuZone);
  drop(g_pRoWndSearchMenuName);
  drop(g_pRoWndSearchMenuJob);
  drop(g_pRoWndSearchMenuLand);
  drop(g_pRoWndSearchMenuRace);
  drop(g_pRoWndSearchMenuLv);
  drop(g_pRoWndSearchMenuRank);
  drop(g_pRoWndSearchMenuComment);
}
