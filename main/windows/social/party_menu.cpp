/*
 * Runs the party command menus and the window that answers an invitation. InitPartyMenu makes the
 * window objects once, and OpenPartyMenu chooses the menu that fits the player's place in the
 * party model. RoWndParty does the shared work: each frame it follows the target, closes a menu
 * whose party state has passed and then calls OnCalc, while the confirm key goes to the menu's own
 * OnOK. Commands needing a member hand over to the party list through select, and the list calls
 * back with the chosen row. In the group requests, 0 addresses the party and 2 the alliance.
 */
#include "main/windows/social/party_menu.h"

#include <cstdio>
#include <new>

#include "main/actor/atelnet/atel_buff.h"
#include "main/core/app.h"
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_conf.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/render/menu_shape.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ob_gra.h"
#include "main/ui/ro_common.h"
#include "main/windows/social/search.h"

RoWndPartySolo1* g_pRoWndPartySolo1 = nullptr;
RoWndPartyLang* g_pRoWndPartyLang = nullptr;
RoWndPartyLangUs* g_pRoWndPartyLangUs = nullptr;
RoWndPartyMember* g_pRoWndPartyMember = nullptr;
RoWndPartyLeader1* g_pRoWndPartyLeader1 = nullptr;
RoWndPartyLeader2* g_pRoWndPartyLeader2 = nullptr;
RoWndPartyAlliance* g_pRoWndPartyAlliance = nullptr;
RoWndPartyLoots* g_pRoWndPartyLoots = nullptr;
RoWndPartyJoin* g_pRoWndPartyJoin = nullptr;

namespace {

constexpr int kPartsShapes = 1;
constexpr u32 kNeutral = 0x80808080u, kPressed = 0x80805020u;
constexpr int kHelpPage = 14, kHelpSearch = 16, kHelpInvite = 15;
constexpr int kTitlePage = 13, kTitleSearch = 19;
constexpr int kPartyPage = 10, kJoinParty = 0, kJoinAlliance = 1, kLooterText = 2;
constexpr int kNoLooterMsg = 0;
constexpr u16 kSearchStatus = 0x8020;

constexpr char kSolo[] = "menu    prty1   ", kLang[] = "menu    prty5   ", kLangUs[] = "menu    prty5us ",
               kMember[] = "menu    prty2   ", kLeader1[] = "menu    prty3   ", kLeader2[] = "menu    prty7   ",
               kAlliance[] = "menu    prty4   ", kLoots[] = "menu    prty8   ", kJoin[] = "menu    prtyjoin";

_RO_PARTY_INFO& info() { return *RoPartyListBase::GetPartyInfo(); }
u32 ownUnique() { return pGlobalNowZone ? pGlobalNowZone->UniqueNo : 0; }

VmAtelBuff* targetBuff() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.m_pAtelWork : nullptr; }
CHAR_ID* targetId() { return g_pDuInputCtrl ? g_pDuInputCtrl->m_MainTarget.GetTargetCharID() : nullptr; }

// The target is another player: its id exists, its unique number is not 0 and not of the
// 0x01 family (non-player characters).
bool targetIsPlayer() {
  // The family is the top byte: 0x01000005 >> 24 is 1, so that id is refused.
  CHAR_ID* id = targetId();
  return id && id->UniqueNo != 0 && (id->UniqueNo >> 24) != 0x01;
}

// Writes a status only when it has to change. The menus call this every frame, and a button that
// is already usable in some other state must not be reset to plain enabled.
void enable(CDuMenuCtrlData* w, int n, bool on) {
  if (!w) return;
  const bool disabled = w->GetButtonStatus(n) == DU_MENUCTRL_DISABLE;
  if (on && disabled) w->SetButtonStatus(DU_MENUCTRL_ENABLE, n);
  if (!on && !disabled) w->SetButtonStatus(DU_MENUCTRL_DISABLE, n);
}

void title(const char* text) {
  if (g_pDuTitle) g_pDuTitle->SetMessage(text, 2);
}

// Buttons 4 and 5 (hand-over and removal) mean nothing for a leader alone.
void memberButtons(CDuMenuCtrlData* w) {
  const bool alone = info().GroupID[0] != 0 && info().Members[0] == 1;
  enable(w, 4, !alone);
  enable(w, 5, !alone);
}

// Changes the local configuration first and then sends it; if no configuration can be had, nothing
// is sent.
void setLanguage(int value) {
  SAVE_CONF* conf = nullptr;
  if (gcConfGet(&conf) && conf) {
    conf->SetLanguage(static_cast<unsigned>(value));
    gcConfSend();
  }
}

}  // namespace

// ---- the command menus' common part -----------------------------------------------------------

void RoWndParty::setHelp() {
  // An m_idx of -1 marks a menu without the combined search and invite button, and such a menu
  // gets no help text here.
  if (m_pParentMCD && m_idx != -1)
    m_pParentMCD->SetButtonHelpString(static_cast<short>(m_idx), VmStrGet(kHelpPage, m_mode ? kHelpInvite : kHelpSearch));
}

void RoWndParty::closeSelf() {
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

void RoWndParty::OnInitialUpdatePrimitive() {
  QeMenuShapeFile* f = GetMenuRes(kPartsShapes);
  m_btn[0] = DuShapeOf(f, 82);
  m_btn[1] = DuShapeOf(f, 79);
  // OnCreate runs before the button is set up, so a menu can do its own work first. The button's
  // normal drawing is then turned off because OnDrawPrimitive paints it with the shape for the
  // mode.
  OnCreate();
  if (m_idx != -1 && m_pParentMCD) {
    m_pParentMCD->DisableDrawButton(static_cast<short>(m_idx), 1);
    setHelp();
  }
}

void RoWndParty::OnDestroyPrimitive() { title(nullptr); }

void RoWndParty::OnActive(unsigned char active) {
  if (active == 1) title(nullptr);
}

void RoWndParty::OnDrawCalc(char c) {
  if (m_idx != -1) {
    VmAtelBuff* t = targetBuff();
    // Mode 1 invites, mode 0 searches. Inviting needs a target that carries LfgFlag and is not the
    // player. Help text is rewritten only when the mode flips.
    const int mode = t && t->LfgFlag && pGlobalNowZone && t->id.UniqueNo != ownUnique() ? 1 : 0;
    if (mode != m_mode) {
      m_mode = mode;
      setHelp();
    }
  }
  // Type 0 is not tied to a party state. For example, a menu of type 3 closes when the party ends
  // and CheckPartyType drops to 2. The return keeps OnCalc from working on a closed window.
  if (m_type != 0 && CheckPartyType() != m_type) {
    closeSelf();
    return;
  }
  OnCalc(c);
}

void RoWndParty::OnDrawPrimitive() {
  if (m_idx == -1 || !m_pParentMCD) return;
  CShape* s = m_btn[m_mode ? 1 : 0];
  if (!s) return;
  DURECT r;
  m_pParentMCD->GetButtonLocate(r, m_idx);
  const short x = static_cast<short>(r.left), y = static_cast<short>(r.top);
  // Under the cursor the shape is blurred while the button's timer runs and tinted with kPressed
  // afterwards; elsewhere it is drawn neutral.
  if (m_pParentMCD->m_CursolNum == m_idx) {
    if (m_pParentMCD->m_ActiveButtonNeckTime > 0) m_pParentMCD->Blur4Draw(s, x, y, 30, m_pParentMCD->m_ActiveButtonNeckTime);
    else s->ExtraDraw(x, y, 1.0f, 1.0f, kPressed, 0, 0, 0);
  } else {
    s->Draw(x, y, kNeutral, 0, 0);
  }
}

void RoWndParty::OnKeyDown(short key, short button) {
  if (key == 5) OnOK(button);
}

// Uses the mode found in the last OnDrawCalc, so the press does what the button showed.
void RoWndParty::target() {
  if (m_mode == 1) {
    // A target gone since the last frame gets nothing.
    if (VmAtelBuff* t = targetBuff()) gcGroupSolicitReqSet(t->id.UniqueNo, 0, 0);
    return;
  }
  Search();
}

// The range widens with the level: 1 gives 1 to 2, 50 gives 49 to 51, 60 gives 58 to 62 and 75
// gives 72 to 78. At level 1 the upper end still rises by one, so the range is not a single level.
void RoWndParty::SearchLevels(int level, int& low, int& high) {
  const int d = level <= 1 ? 0 : level <= 50 ? 1 : level <= 60 ? 2 : 3;
  low = level - d;
  high = level + (d == 0 ? 1 : d);
}

void RoWndParty::Search() {
  // The level comes from status_data, so nothing is searched until its ready flag is set.
  if (!g_pRoWndSearchMain || !pGlobalNowZone || !status_data.RdyFlag) return;
  int low, high;
  SearchLevels(status_data.mjob_lv, low, high);
  g_pRoWndSearchMain->InitInfo(1);
  TzWCaQueryInfo* q = &g_pRoWndSearchMain->m_info.base;
  TzWCaSetQueryStatus(q, kSearchStatus);
  TzWCaClrQueryLevel(q);
  TzWCaSetQueryLevel(q, static_cast<u8>(low), static_cast<u8>(high));
  g_pRoWndSearchMain->OpenSearch(1, &g_pRoWndSearchMain->m_info, 1, 0);
  title(VmStrGet(kTitlePage, kTitleSearch));
}

// The same party number test as in GetPartyLoot: 0 asks for the party's id, anything else for the
// alliance's. The answer arrives later in InfoCallBack.
void RoWndParty::groupCheck() {
  GC_GROUP_MEMBER* own = gcGroupLookStart(0);
  if (!own) return;
  gcGroupCheckID(own->GAttr.PartyNo() == 0 ? 0 : 2, InfoCallBack);
}

void RoWndParty::InfoCallBack(int kind, u32 groupId) {
  // Tested again because this runs as a callback, apart from the button press that asked for it.
  if (!g_pRoWndSearchMain) return;
  TzWCaQueryGrpInfo* g = gcCacheGetQueryGrpInfoArea();
  if (!g) return;
  TzWCaInitQueryGroupInfo(g);
  if (kind == 2) TzWCaSetAllianceID(g, groupId);
  else TzWCaSetPartyID(g, groupId);
  g_pRoWndSearchMain->OpenSearch(2, g, 0, 0);
  title(VmStrGet(kTitlePage, kTitleSearch));
}

void RoWndParty::lootMessage() {
  if (!g_pMsgZurData) return;
  GC_GROUP_MEMBER* looter = RoPartyListBase::GetPartyLoot();
  if (!looter) {
    g_pMsgZurData->AddMsg(kNoLooterMsg);
    return;
  }
  // One byte longer than the 16 copied, so the name always ends in a zero.
  char name[17] = {};
  for (int i = 0; i < 16; ++i) name[i] = static_cast<char>(looter->sName[i]);
  char text[128];
  VmStrSnprintfStr(text, sizeof text, kPartyPage, kLooterText, 1, name);
  g_pMsgZurData->AddSystemString(text);
}

// Turns the party list into a picker for this menu. The list's OnKeyDown runs the action on the
// chosen row, and with close set to 1 it also destroys this menu, even after a cancel. The fields
// are filled before the list is activated, as its key handling depends on them.
void RoWndParty::select(RoPartyCallback action, s8 close) {
  if (!g_pRoWndPartyList) return;
  RoPartyListBase::m_callback = action;
  RoPartyListBase::m_callbackroot = this;
  RoPartyListBase::m_callbackclose = close;
  RoPartyListBase::m_selcuridx = 0;
  // The list sets this bit again when the pick ends.
  if (g_pRoWndPartyList->m_pParentMCD) g_pRoWndPartyList->m_pParentMCD->m_MenuProperty &= ~1u;
  g_DuMenuMng.ActiveDrawMenu(g_pRoWndPartyList, 0);
}

// The player's own row is ignored, so picking oneself sends nothing. The request goes by name, not
// by unique number.
void RoWndParty::KickCallBack(_RO_PARTY_DATA* row) {
  if (!row) return;
  if (pGlobalNowZone && row->data.UniequeNo == ownUnique()) return;
  gcGroupStrike2Set(0, reinterpret_cast<const char*>(row->data.sName));
}

void RoWndParty::LeaderCallBack(_RO_PARTY_DATA* row) {
  if (row) gcGroupChangeSet2(0, reinterpret_cast<const char*>(row->data.sName), 0);
}

// The same request as LeaderCallBack, told apart by its last argument: 4 here, 0 there and 5 in
// RoWndPartyLoots::OnOK.
void RoWndParty::MasterCallBack(_RO_PARTY_DATA* row) {
  if (row) gcGroupChangeSet2(0, reinterpret_cast<const char*>(row->data.sName), 4);
}

// ---- each menu -----------------------------------------------------------------------------------

void RoWndPartySolo1::OnOK(short button) {
  // The two switches send the opposite of the state OnCalc read in the last frame; the shapes
  // follow once the configuration reports the new value.
  switch (button) {
    case 1: gcConfSet2(GC_CONF_KIND_INVITE, m_inv ? 0 : 1); break;
    case 2: target(); break;
    case 3: gcConfSet2(GC_CONF_KIND_AUTOPARTY, m_auto ? 0 : 1); break;
    case 4: g_DuMenuMng.CreateDrawMenu(app.lang_kind == LANGUAGE_JAPANESE ? kLang : kLangUs, 1, 0); break;
    default: break;
  }
}

// Reads both settings back from the configuration every frame, so a change made elsewhere shows up
// as well.
void RoWndPartySolo1::OnCalc(char) {
  CDuMenuCtrlData* w = m_pParentMCD;
  QeMenuShapeFile* f = GetMenuRes(kPartsShapes);
  const bool inv = gcConfGet2(GC_CONF_KIND_INVITE) != 0;
  m_inv = inv ? 1 : 0;
  if (w) w->SetButtonShape(1, DuShapeOf(f, inv ? 257 : 78));
  int shape;
  if (m_autodis) {
    shape = 485;
    m_auto = 1;
  } else if (gcConfGet2(GC_CONF_KIND_AUTOPARTY) != 0) {
    shape = 484;
    m_auto = 1;
  } else {
    shape = 474;
    m_auto = 0;
  }
  if (w) w->SetButtonShape(3, DuShapeOf(f, shape));
  // Automatic parties only where the area allows them; the disabled shape follows next frame.
  if (pGlobalNowZone && !(TzWCaGetAreaType(static_cast<u16>(pGlobalNowZone->ZoneNo)) & 2)) {
    if (w && w->GetButtonStatus(3) != DU_MENUCTRL_DISABLE) w->SetButtonStatus(DU_MENUCTRL_DISABLE, 3);
    m_autodis = 1;
  } else {
    m_autodis = 0;
  }
}

// Values stay within 0 to 3: buttons 1, 2 and 3 give 0, 1 and 2, button 4 gives 3, and 0 gives (-1
// + 4) % 4 = 3.
int RoWndPartyLang::Value(short b) {
  switch (b) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return ((b - 1) % 4 + 4) % 4;
  }
}

// Buttons 1 and 3 are exchanged against RoWndPartyLang: button 1 gives 2 and button 3 gives 0. The
// order belongs to this window's layout, so the two must not be merged.
int RoWndPartyLangUs::Value(short b) {
  switch (b) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 0;
    default: return ((b - 1) % 4 + 4) % 4;
  }
}

void RoWndPartyLang::OnOK(short button) {
  setLanguage(Value(button));
  closeSelf();
}

void RoWndPartyLangUs::OnOK(short button) {
  setLanguage(Value(button));
  closeSelf();
}

// For members who do not lead; leaving here means the party, not the alliance.
void RoWndPartyMember::OnOK(short button) {
  switch (button) {
    case 1: groupCheck(); break;
    case 2: lootMessage(); break;
    case 3: gcGroupLeaveSet(0); break;
    default: break;
  }
}

void RoWndPartyLeader1::OnOK(short button) {
  switch (button) {
    case 1: target(); break;
    case 2: groupCheck(); break;
    case 3: g_DuMenuMng.CreateDrawMenu(kLoots, 1, 0); break;
    // The menu closes after the hand-over pick because its close value is 1; removal passes 0 and
    // comes back here, so several members can be removed in turn.
    case 4: select(LeaderCallBack, 1); break;
    case 5: select(KickCallBack, 0); break;
    case 6: gcGroupBreakupSet(0); break;
    case 7: g_DuMenuMng.CreateDrawMenu(kAlliance, 1, 0); break;
    default: break;
  }
}

// The buttons are set before the base call because that call may close the window. The alliance
// menu opens for an existing alliance or a targeted player, and the party cannot be broken up from
// here while in an alliance.
void RoWndPartyLeader1::OnDrawCalc(char c) {
  const bool alliance = info().AllianceID != 0;
  enable(m_pParentMCD, 7, alliance || targetIsPlayer());
  enable(m_pParentMCD, 6, !alliance);
  memberButtons(m_pParentMCD);
  RoWndParty::OnDrawCalc(c);
}

// For a party leader inside an alliance that someone else leads: button 3 only names the looter,
// and button 7 leaves the alliance with the whole command kept at kind 2.
void RoWndPartyLeader2::OnOK(short button) {
  switch (button) {
    case 1: target(); break;
    case 2: groupCheck(); break;
    case 3: lootMessage(); break;
    case 4: select(LeaderCallBack, 1); break;
    case 5: select(KickCallBack, 0); break;
    case 6: gcGroupBreakupSet(0); break;
    case 7: gcGroupLeaveSet(2); break;
    default: break;
  }
}

// Buttons 6 and 7 are never usable together. The end of the alliance leaves CheckPartyType at 3,
// so this switch is what adapts an open menu.
void RoWndPartyLeader2::OnDrawCalc(char c) {
  const bool alliance = info().AllianceID != 0;
  enable(m_pParentMCD, 7, alliance);
  enable(m_pParentMCD, 6, !alliance);
  memberButtons(m_pParentMCD);
  RoWndParty::OnDrawCalc(c);
}

void RoWndPartyAlliance::OnOK(short button) {
  if (button == 1) {
    // Checked again at the press because the target may have changed since the button was enabled;
    // it also guarantees that targetId is not null below.
    if (targetIsPlayer()) {
      CHAR_ID* id = targetId();
      gcGroupSolicitReqSet(id->UniqueNo, static_cast<u16>(id->GuideNo & 0xFFFFu), 2);
    }
  } else if (button == 2) {
    gcGroupBreakupSet(2);
  }
  // Closes after any button, including a press that sent nothing.
  closeSelf();
}

void RoWndPartyAlliance::OnDrawCalc(char c) {
  enable(m_pParentMCD, 1, targetIsPlayer());
  enable(m_pParentMCD, 2, info().AllianceID != 0);
  RoWndParty::OnDrawCalc(c);
}

// Names the current looter as soon as the menu opens.
void RoWndPartyLoots::OnCreate() { lootMessage(); }

// Button 1 sends the request for whoever holds the party's looter flag, so without a looter
// nothing goes out. Button 2 lets the player pick the new one and returns to this menu.
void RoWndPartyLoots::OnOK(short button) {
  if (button == 1) {
    for (GC_GROUP_MEMBER* m = gcGroupLookStart(0); m; m = gcGroupLookNext())
      if (m->GAttr.PartyRFlg()) gcGroupChangeSet2(0, reinterpret_cast<const char*>(m->sName), 5);
  } else if (button == 2) {
    select(MasterCallBack, 0);
  }
}

// ---- the invitation window -----------------------------------------------------------------------

void RoWndPartyJoin::OnDrawCalc(char) {
  // The help text is set once and m_helped holds it back afterwards; a key other than confirm
  // clears the latch, so the text is set again in the next frame.
  if (!m_name[0] || m_helped) return;
  char text[128];
  VmStrSnprintfStr(text, sizeof text, kPartyPage, info().InviteParty ? kJoinParty : kJoinAlliance, 1, m_name);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(text, 1);
  m_helped = 1;
}

void RoWndPartyJoin::OnKeyDown(short key, short button) {
  if (key != 5) {
    m_helped = 0;
    return;
  }
  if (button == 1) gcGroupSolicitResSet(1);
  else if (button == 2) gcGroupSolicitResSet(0);
  // Clearing the invitation moves CheckPartyType on to 2 or 3. This and the closing happen for a
  // button other than 1 or 2 as well, in which case no answer is sent.
  RoPartyListBase::ClearInvite();
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
}

// ---- making and opening --------------------------------------------------------------------------

namespace {
// Keeps an object that already exists, so a second InitPartyMenu changes nothing. A failed
// allocation leaves the pointer null, which is why users of these globals test them.
template <class T>
void make(T*& global) {
  if (!global) global = new (std::nothrow) T;
}
}  // namespace

void InitPartyMenu() {
  make(g_pRoWndPartyList);
  make(g_pRoWndPartyRaid1);
  make(g_pRoWndPartyRaid2);
  make(g_pRoWndPartySolo1);
  make(g_pRoWndPartyLang);
  make(g_pRoWndPartyLangUs);
  make(g_pRoWndPartyMember);
  make(g_pRoWndPartyLeader1);
  make(g_pRoWndPartyLeader2);
  make(g_pRoWndPartyAlliance);
  make(g_pRoWndPartyLoots);
  make(g_pRoWndPartyJoin);
}

void OpenPartyMenu() {
  if (!pGlobalNowZone || !g_pRoWndPartyList) return;
  const _RO_PARTY_INFO& i = info();
  const u32 own = ownUnique();
  const char* id = kSolo;
  // The order decides. An invitation comes first, then leading the alliance, then leading the
  // party, then plain membership. Testing own against 0 matters because AllianceID and GroupID are
  // 0 without a leader and would otherwise match. Leading block 0 in another player's alliance
  // gives kLeader2.
  if (i.Invite) id = kJoin;
  else if (own != 0 && i.AllianceID == own) id = kLeader1;
  else if (own != 0 && i.GroupID[0] == own) id = i.AllianceID != 0 ? kLeader2 : kLeader1;
  else if (i.GroupID[0] != 0) id = kMember;
  g_DuMenuMng.CreateDrawMenu(id, 1, 0);
}
