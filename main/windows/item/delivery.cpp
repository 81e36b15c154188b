/*
 * Runs the sending side of parcel delivery as a phase machine: the player enters an addressee,
 * fills slots from the inventory or with money, sends them, or cancels and takes back earlier
 * parcels. Key handlers and window callbacks only set m_DeliveryPhase; OnDrawCalc then mirrors
 * changed box records, runs step() and drops replies nobody took. A request phase is followed by a
 * phase that waits for its answer under m_RequestTimeLimit. Posted items stay in the client's
 * outgoing box records, while m_DeliveryData holds picks not yet posted and the addressee names.
 * Leaving goes through phases 21 to 23, which take unsent items back, then 24, which tells the
 * server, and 25, which waits for RequestExitDeliveryMode to close the windows.
 */
#include "main/windows/item/delivery.h"

#include <cctype>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/control_actor.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/string_dlg.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/money.h"

CDuDelivery* g_pDuDelivery = nullptr;
RoWndItemCtrlDelivery* g_pItemCtrlDelivery = nullptr;

namespace {

using namespace post_com;

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr u32 kPropertyNoDelivery = 0x2000;
constexpr u32 kPropertyBlocks = 0x20000;
constexpr u16 kAreaExclusive = 157;
// An interim result is not an answer yet: the waiting phases that test for it stay where they are,
// with their time limit still running.
constexpr int kResultInterim = 2, kResultSuccess = 1;
constexpr int kErrGiveUp = 132, kErrResting = 80;
constexpr int kCaptionPage = 9, kCaptionNone = 46, kCaptionSet = 47, kCaptionSent = 48, kCaptionCancelled = 49;
constexpr int kMsgCancelMode = 50, kMsgTakeBackPage = 9, kMsgTakeBackText = 190;
constexpr int kTitlePage = 13, kTitlePick = 16, kTitleCancel = 17;
constexpr int kHelpPage = 14, kHelpPick = 52, kHelpCancel = 53;
constexpr int kTextLevel = 2;
// The item number by which a box record holds money; its Stack is then the amount.
constexpr u16 kMoneyItem = 0xFFFF;
constexpr u32 kMoneyNoMessage = 1000000000u;
constexpr u16 kMesMoneyBack = 190, kMesItemBack = 193, kMesItemsBack = 194;
// Each byte of the grey is half that of the normal colour (0x60 to 0x30, 0x80 to 0x40).
constexpr u32 kDrawn = 0x60808080u, kDrawnGrey = 0x30404040u;

void play(int (*sound)()) {
  if (sound) sound();
}
void beep() { play(DuGetMenuSounds().beep); }
void click() { play(DuGetMenuSounds().click); }

void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}

// Null outside a zone, so every caller tests it before touching the box records.
GC_POST_SYS* post() { return pGlobalNowZone ? &pGlobalNowZone->PostSys : nullptr; }

// Null unless the text entry window is drawn; the phases treat that as a missing window and not as
// an empty answer.
CDuStringDlg* textEntry() { return g_pDuStringDlg && g_pDuStringDlg->IsDrawWindow() ? g_pDuStringDlg : nullptr; }

void activate(CDuMenuPrimitive* p) {
  if (p && p->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(p->m_pParentMCD, 1);
}

// States that leave nothing to mirror from an outgoing slot; updateDeliveryWork keeps its local
// record for them.
bool emptyState(u32 s) { return s == post_stat::NONE || s == post_stat::RECV_INC || s == post_stat::RECV_DONE; }

}  // namespace

// Accepts 3 to 15 letters and writes them with a leading capital: "aLDO" becomes "Aldo". The
// output needs room for 16 bytes. Every letter is checked before the first write, so a refused
// name leaves the output as it was.
bool DuLegalPlayerName(const char* text, char* out) {
  if (!text || !out) return false;
  const std::size_t n = strnlen(text, 32);
  if (n < 3 || n > 15) return false;
  for (std::size_t i = 0; i < n; ++i)
    if (!std::isalpha(static_cast<unsigned char>(text[i]))) return false;
  // The cast to unsigned char matters here as in the check above, because the character functions
  // are undefined for negative values other than EOF.
  for (std::size_t i = 0; i < n; ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    out[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  out[n] = 0;
  return true;
}

CDuDelivery::CDuDelivery() {
  // Only the object that finds no controller makes one and keeps it in m_ctrl; that decides who
  // clears the global in the destructor.
  if (!g_pItemCtrlDelivery) g_pItemCtrlDelivery = m_ctrl = new RoWndItemCtrlDelivery;
}

CDuDelivery::~CDuDelivery() {
  ReleaseInstance();
  // The global is cleared before the delete so that it never points to a freed controller.
  if (g_pItemCtrlDelivery == m_ctrl) g_pItemCtrlDelivery = nullptr;
  delete m_ctrl;
}

void CDuDelivery::clearTemporaryWork(DELIVERYDATA* d) {
  if (d) *d = DELIVERYDATA{};
}

void CDuDelivery::setWaiting() {
  if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 1;
}
void CDuDelivery::clearWaiting() {
  if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 0;
}

// Turns the cursor's button into a slot: button 1 gives slot 0, button kSlots the last one. The
// other buttons, or no window, give -1.
int CDuDelivery::cursorSlot() const {
  const int b = m_pParentMCD ? m_pParentMCD->m_CursolNum : -1;
  return b >= 1 && b <= kSlots ? b - 1 : -1;
}

// Opens the delivery windows and starts phase 1, or returns 0. The tests before the inventory
// opens change no delivery state, so a refusal there leaves the machine as it was.
char CDuDelivery::RequestEnterDeliveryMode() {
  if (g_DuMenuMng.IsPropertyWindow(kPropertyBlocks) || (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack)) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(3);
    return 0;
  }
  if (IsOpenDelivery()) {
    // "宅配：２重オープン禁止"
    wng_print("\x91\xEE\x94\x7A\x81\x46\x82\x51\x8F\x64\x83\x49\x81\x5B\x83\x76\x83\x93\x8B\xD6\x8E\x7E\n");
    return 0;
  }
  GC_POST_SYS* p = post();
  if (!p) {
    wng_print("pGlobalNowZone == NULL\n");
    return 0;
  }
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (!own) {
    wng_print("ActerBuffPtr[ LoginActIndex ] == NULL\n");
    return 0;
  }
  if (own->game_status == G_CAMP || own->game_status == G_NOR_OBL) {
    // "休息、ログアウト／ＯＢＬアウトしようとしている"
    wng_print("\x8B\x78\x91\xA7\x81\x41\x83\x8D\x83\x4F\x83\x41\x83\x45\x83\x67\x81\x5E\x82\x6E\x82\x61\x82\x6B\x83\x41\x83\x45\x83\x67\x82\xB5\x82\xE6\x82\xA4\x82\xC6\x82\xB5\x82\xC4\x82\xA2\x82\xE9\n");
    addErr(kErrResting);
    return 0;
  }
  if (!DuCheckExecluseArea(kAreaExclusive)) {
    // "別のメニューが開かれていた"
    wng_print("\x95\xCA\x82\xCC\x83\x81\x83\x6A\x83\x85\x81\x5B\x82\xAA\x8A\x4A\x82\xA9\x82\xEA\x82\xC4\x82\xA2\x82\xBD\n");
    return 0;
  }
  // The inventory comes first, on the delivery controller; if it gets no window, the other windows
  // are not created.
  if (!g_pRoWndItem) return 0;
  g_pRoWndItem->Open(g_pItemCtrlDelivery);
  if (!g_pRoWndItem->m_pParentMCD) return 0;
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  if (g_pUgItemProperty) g_pUgItemProperty->SortSet(0, UG_ITEM_SORT_KIND);
  g_DuMenuMng.CreateDrawMenu(kDeliveryMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kDuStringDlgMenuId, 1, 0);
  for (DELIVERYDATA& d : m_DeliveryData) clearTemporaryWork(&d);
  // The leftovers of earlier post traffic are wiped before the request below, otherwise an old
  // reply flag could be taken for the answer to a new command.
  p->Post_LastCommand = 0;
  p->Post_LastResult = 0;
  p->Post_DirtyBit = 0;
  SendReqPost_work(GC_POST_BOX_OUT, -1);
  if (g_pDuStringDlg) g_pDuStringDlg->SetCaptionString(VmStrGet(kCaptionPage, kCaptionNone));
  m_DeliveryPhase = 1;
  // 24 is the resting value of both return phases: unless a caller names another phase, a
  // take-back ends in closing.
  m_DeliveryPhase_after_setback = m_DeliveryPhase_after_GetBack = 24;
  m_RequestFocusSlot = -1;
  m_RequestTimeLimit = -1;
  m_SetbackPending = 0;
  return 1;
}

// Tears the windows down without asking the server, so it is called only from phase 25, after the
// close request has gone out. Unposted picks are wiped with it.
void CDuDelivery::closeNow() {
  if (g_pRoWndItem && g_pRoWndItem->IsDrawWindow()) g_pRoWndItem->Close();
  if (g_pDuMoney && g_pDuMoney->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(g_pDuMoney->m_pParentMCD, 1);
  if (g_pDuStringDlg && g_pDuStringDlg->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(g_pDuStringDlg->m_pParentMCD, 1);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  for (DELIVERYDATA& d : m_DeliveryData) clearTemporaryWork(&d);
  m_DeliveryPhase = 0;
  m_DeliveryPhase_after_setback = m_DeliveryPhase_after_GetBack = 24;
  m_RequestFocusSlot = -1;
  m_RequestTimeLimit = -1;
}

// Asks for the exit rather than forcing it. When closed (0) or already taking items back (21 to
// 23) nothing changes; in 25 the windows go; from any other phase the take-back starts and leads
// to 24.
int CDuDelivery::RequestExitDeliveryMode() {
  switch (m_DeliveryPhase) {
    case 0:
    case 21:
    case 22:
    case 23:
      break;
    case 25:
      closeNow();
      break;
    default:
      m_DeliveryPhase_after_setback = 24;
      m_DeliveryPhase = 21;
      break;
  }
  return 1;
}

// Reports an item taken back from the outgoing box, read straight from the reply's bytes. False
// means the reply is no successful COM_GET for a valid outgoing slot with something in it.
bool CDuDelivery::Log_Operation(const GP_GAME* reply) {
  if (!reply || reply->Size() < 60) return false;
  const unsigned char* b = reply->bytes();
  const s8 result = static_cast<s8>(b[12]), box = static_cast<s8>(b[5]), slot = static_cast<s8>(b[6]);
  if (b[4] != COM_GET || result != 1 || box != GC_POST_BOX_OUT || slot < 0 || slot >= kSlots) return false;
  GC_POST_BOX state;
  std::memcpy(&state, b + 16, sizeof state);
  if (state.ItemNo == 0 || state.Stack == 0) return false;
  u16 mes = 0;
  // For money, slot byte 2 with 500 gives message 190 with parameters 3, 65535 and 500. Amounts
  // from 1000000000 on count as handled but write no message.
  if (state.ItemNo == kMoneyItem) {
    if (state.Stack >= kMoneyNoMessage) return true;
    mes = kMesMoneyBack;
  } else {
    // One unit and several units have separate messages: a stack of 1 uses 193, a stack of 12 uses
    // 194.
    mes = state.Stack == 1 ? kMesItemBack : kMesItemsBack;
  }
  SYSMES m{};
  m.MesNo = mes;
  m.Para[0] = slot + 1;
  m.Para[1] = state.ItemNo;
  m.Para[2] = static_cast<s32>(state.Stack);
  if (const char* text = VmStrGet(kMsgTakeBackPage, kMsgTakeBackText)) {
    std::strncpy(m.String2, text, 24);
    m.String2[sizeof m.String2 - 1] = 0;
  }
  DuItemPutSystemMessage(&m);
  return true;
}

// Records a pick for the cursor's slot and sets phase 11, which posts it; nothing is sent here.
// With the cursor on button 3, taking 5 of a stack of 12 fills m_DeliveryData[2] with Stack 5. A
// count above the stack, or a cursor off the slots, returns false and changes nothing.
bool CDuDelivery::MoveToDelivery(const GC_ITEM_DATA* item, int count) {
  const int slot = cursorSlot();
  if (!IsOpenDelivery() || slot < 0 || !item || item->Head.ItemIndex > 80 || item->Head.ItemNo == 0 || count < 0 ||
      static_cast<u32>(count) > item->Head.stack)
    return false;
  DELIVERYDATA& d = m_DeliveryData[slot];
  d = DELIVERYDATA{};
  d.IsStacking = 1;
  d.ItemNo = item->Head.ItemNo;
  d.Stack = static_cast<u32>(count);
  d.Index = item->Head.ItemIndex;
  // The addressee is copied into the record, so the request built in phase 11 uses the name that
  // was current when the item was picked.
  std::memcpy(d.addressName, m_addressName, sizeof d.addressName);
  m_DeliveryPhase = 11;
  return true;
}

// Receives the amount from the money window that On_OK_with_BUTTON_MONEY opened. Phase 10 does
// nothing by itself, so both outcomes must leave it: 11 posts the amount, 9 goes back to picking.
void CDuDelivery::DeliMoneyCallBack(int amount, void*) {
  CDuDelivery* d = g_pDuDelivery;
  if (!d) return;
  const GC_ITEM_DATA* money = gcItemIndex(0, 0);
  if (amount > 0 && d->MoveToDelivery(money, amount)) d->m_DeliveryPhase = 11;
  else d->m_DeliveryPhase = 9;
  activate(d);
}

// Copies a changed box record over the local one. IsStacking drops to 0 because the slot now lives
// in the box, so phase 11 will not post it again.
void CDuDelivery::updateDeliveryWork(int slot) {
  GC_POST_SYS* p = post();
  if (!p || slot < 0 || slot >= kSlots) return;
  const GC_POST_BOX& b = p->PostBoxCli_out[slot];
  if (emptyState(b.Stat)) return;
  DELIVERYDATA& d = m_DeliveryData[slot];
  d.IsStacking = 0;
  d.Stat = b.Stat;
  d.ItemNo = b.ItemNo;
  d.Stack = b.Stack;
  d.Index = static_cast<u32>(b.pbox_tag.Send.ItemWorkNo);
  // The name is copied at its fixed size, so the terminator is forced before the scrub reads it as
  // a string.
  std::memset(d.addressName, 0, sizeof d.addressName);
  std::memcpy(d.addressName, b.pbox_tag.Send.To, kGcPostNameSize);
  d.addressName[kGcPostNameSize - 1] = 0;
  gcChatScrub(d.addressName);
}

// After a failed request, sends a work request for the slot it concerned, then forgets that slot
// so that it happens once.
void CDuDelivery::syncFocusPostwork() {
  if (m_RequestFocusSlot >= 0 && m_RequestFocusSlot < kSlots) SendReqPost_work(GC_POST_BOX_OUT, m_RequestFocusSlot);
  m_RequestFocusSlot = -1;
}

// Exactly 0 means expired and -1 means no limit. The waiting phases call this after looking for
// their reply and set -1 when they take one, so a reply in the frame of the expiry still wins.
void CDuDelivery::commonTimeOutCheck() {
  if (m_RequestTimeLimit != 0) return;
  m_RequestTimeLimit = -1;
  m_DeliveryPhase = 26;
}

// Only these four results have a message of their own; for other negative results the player hears
// just the beep from OnDrawCalc.
void CDuDelivery::checkErrForMessage(int result) {
  switch (result) {
    case -1: addErr(133); break;
    case -2: addErr(134); break;
    case -71: addErr(135); break;
    case -70: addErr(136); break;
    default: break;
  }
}

// A final reply to `command` arrived (the reply flag consumed); an interim one is dropped.
bool CDuDelivery::reply(int command, bool clearFirst) {
  GC_POST_SYS* p = post();
  if (!p || !(p->Post_DirtyBit & kPostDirtyReply)) return false;
  // With clearFirst the flag goes down even when the reply belongs to another command; without it
  // such a reply stays flagged until OnDrawCalc ends.
  if (clearFirst) p->Post_DirtyBit &= ~kPostDirtyReply;
  if (p->Post_LastCommand != command) return false;
  p->Post_DirtyBit &= ~kPostDirtyReply;
  return p->Post_LastResult != kResultInterim;
}

// Makes the text entry window follow the cursor in phases 9 and 16: over a slot it shows that
// slot's addressee and a caption for its state. It runs again on each step, so moving the cursor
// needs no event.
void CDuDelivery::SetSendToName() {
  CDuStringDlg* s = textEntry();
  GC_POST_SYS* p = post();
  if (!s || !p || !m_pParentMCD) return;
  const int button = m_pParentMCD->m_CursolNum;
  const bool cancelling = m_DeliveryPhase == 16;
  static const char kEmpty[] = "";
  const char* name = nullptr;
  int caption = kCaptionNone;
  const char* help = m_pHelpStrBase;
  if (button >= 1 && button <= kSlots) {
    const DELIVERYDATA& d = m_DeliveryData[button - 1];
    switch (p->PostBoxCli_out[button - 1].Stat) {
      case post_stat::NONE: name = cancelling ? kEmpty : nullptr; break;
      case post_stat::SET: name = d.addressName; caption = kCaptionSet; break;
      case post_stat::SEND_GOING: name = d.addressName; break;
      case post_stat::SEND_DONE: name = d.addressName; caption = kCaptionSent; break;
      case post_stat::CANCEL_GOING: name = d.addressName; break;
      case post_stat::CANCEL_DONE: name = d.addressName; caption = kCaptionCancelled; break;
      default: break;
    }
  } else if (button >= kButtonSend && button <= kButtonMoney) {
    name = cancelling ? kEmpty : nullptr;
    help = nullptr;
  } else {
    name = kEmpty;
    help = nullptr;
  }
  s->m_pOverWriteName = name;
  s->SetCaptionString(VmStrGet(kCaptionPage, caption));
  // The help is set only when the string pointer changes, because this runs on every step.
  if (help != m_pHelpStrTemp) {
    m_pHelpStrTemp = help;
    if (g_pDuHelp) g_pDuHelp->SetHelpString(help, kTextLevel);
  }
}

// Handles the answer of the address entry. The status is reset before it is acted on, so one
// answer is handled once.
void CDuDelivery::phaseAddressSet() {
  CDuStringDlg* s = textEntry();
  if (!s) return;
  const short status = s->GetStatus();
  if (status == 0) return;
  s->m_status = 0;
  activate(this);
  // Gives the focus back to the text entry, undoing the activation of the delivery window just
  // above.
  auto retry = [s] {
    beep();
    if (s->m_pParentMCD) {
      s->m_pParentMCD->SetCursol(1, 1);
      g_DuMenuMng.ActiveDrawMenu(s->m_pParentMCD, 1);
    }
  };
  switch (status) {
    case CDuStringDlg::kEntered: {
      char entered[33] = {};
      // Up to 32 characters are kept, more than a legal name has, so an overlong name is refused
      // and not cut down to a legal one.
      std::strncpy(entered, s->GetString(), 32);
      if (DuLegalPlayerName(entered, m_addressName)) {
        if (m_pParentMCD) m_pParentMCD->SetCursol(1, 1);
        setWaiting();
        m_DeliveryPhase = 7;
      } else {
        retry();
      }
      break;
    }
    case CDuStringDlg::kCancelled:
      m_DeliveryPhase_after_setback = 24;
      m_DeliveryPhase = 21;
      break;
    case CDuStringDlg::kLeftUp:
      if (g_pMsgZurData) g_pMsgZurData->AddMsg(kMsgCancelMode);
      if (m_pParentMCD) m_pParentMCD->SetCursol(5, 1);
      m_DeliveryPhase = 15;
      break;
    default:
      retry();
      break;
  }
}

// Phase 16: waits for the yes or no that On_OK_with_BUTTON_SLOTS asked for, then picks the request
// by the slot's state.
void CDuDelivery::phaseSendCancelLoop() {
  CDuStringDlg* s = textEntry();
  if (!s) {
    m_DeliveryPhase = 24;
    return;
  }
  SetSendToName();
  if (s->GetStatus() == CDuStringDlg::kRefused) {
    s->m_status = 0;
    activate(this);
    return;
  }
  if (s->GetStatus() != CDuStringDlg::kConfirmed) return;
  s->m_status = 0;
  activate(this);
  GC_POST_SYS* p = post();
  const int slot = cursorSlot();
  if (!p || slot < 0) return;
  const u32 st = p->PostBoxCli_out[slot].Stat;
  // A parcel already sent must first be cancelled (17). One that is only set, already cancelled or
  // rejected can be fetched back at once (19), after which the player returns to 16. Other states
  // are left alone.
  if (st == post_stat::SEND_DONE) {
    setWaiting();
    m_RequestFocusSlot = slot;
    m_DeliveryPhase = 17;
  } else if (st == post_stat::SET || st == post_stat::CANCEL_DONE || st == post_stat::REJECTED_BY) {
    setWaiting();
    m_RequestFocusSlot = slot;
    m_DeliveryPhase_after_GetBack = 16;
    m_DeliveryPhase = 19;
  }
}

// Requests every slot that is set but not sent. With slots 0 and 2 set it queues two GETs, sets
// m_SetbackPending to 2 and waits in 23; with none it goes straight on to the return phase.
void CDuDelivery::PhaseSetbackKick() {
  GC_POST_SYS* p = post();
  setWaiting();
  int kicked = 0;
  bool failed = false;
  for (int slot = 0; p && slot < kSlots; ++slot) {
    if (p->PostBoxCli_out[slot].Stat != post_stat::SET) continue;
    if (SendReqPost_get(GC_POST_BOX_OUT, slot, -1)) ++kicked;
    else failed = true;
  }
  wng_print("PhaseSetbackKick(), KickedCount=%d\n", kicked);
  if (kicked > 0) {
    m_SetbackPending = kicked;
    m_RequestTimeLimit = kTimeLimit;
    m_DeliveryPhase = 23;
    return;
  }
  if (failed) addErr(kErrGiveUp);
  clearWaiting();
  m_RequestTimeLimit = -1;
  // The return phase is read before it is reset to 24, so the choice of one take-back does not
  // leak into the next.
  m_DeliveryPhase = m_DeliveryPhase_after_setback;
  m_DeliveryPhase_after_setback = 24;
}

// Waits for the reply of every GET the take-back queued (or the time limit), so that the box
// closes only once each unsent item is back.
void CDuDelivery::PhaseSetbackCheck() {
  GC_POST_SYS* p = post();
  bool done = false;
  if (p && (p->Post_DirtyBit & kPostDirtyReply)) {
    if (p->Post_LastCommand == COM_GET) {
      p->Post_DirtyBit &= ~kPostDirtyReply;
      // Counts replies, not slots: after two queued GETs the first reply leaves 1 and the second
      // ends the wait. A result is not looked at here; negative ones are reported by OnDrawCalc.
      if (--m_SetbackPending <= 0) done = true;
    }
  } else if (m_RequestTimeLimit <= 0) {
    addErr(kErrGiveUp);
    wng_print("PhaseSetbackCheck(), giveup\n");
    done = true;
  }
  if (!done) return;
  m_SetbackPending = 0;
  clearWaiting();
  m_RequestTimeLimit = -1;
  m_DeliveryPhase = m_DeliveryPhase_after_setback;
  m_DeliveryPhase_after_setback = 24;
}

// Advances the machine by one phase at most. Phases without a case (0, 10 and 25) wait for a
// callback, a key or the exit request.
void CDuDelivery::step() {
  GC_POST_SYS* p = post();
  if (!p) return;
  CDuStringDlg* s = textEntry();
  switch (m_DeliveryPhase) {
    case 1:
      if (SendReqPost_check(GC_POST_BOX_OUT)) {
        m_RequestTimeLimit = kTimeLimit;
        m_DeliveryPhase = 2;
      } else {
        m_DeliveryPhase = 26;
      }
      break;
    case 2:
      if (p->Post_DirtyBit & kPostDirtyReceipt) {
        p->Post_DirtyBit &= ~kPostDirtyReceipt;
        m_RequestTimeLimit = -1;
        // Receipts that have arrived are confirmed one at a time: with 2 waiting the phases run 3,
        // 4, 3, 4, 3 and then 5.
        m_DeliveryPhase = p->Post_receiptArrival >= 1 ? 3 : 5;
      }
      commonTimeOutCheck();
      break;
    case 3:
      if (p->Post_receiptArrival >= 1) {
        if (SendReqPost_confirm()) {
          m_RequestTimeLimit = kTimeLimit;
          m_DeliveryPhase = 4;
        } else {
          m_DeliveryPhase = 26;
        }
      } else {
        m_DeliveryPhase = 5;
      }
      break;
    case 4:
      if ((p->Post_DirtyBit & kPostDirtyReply) &&
          (p->Post_LastCommand == COM_CONFIRM || p->Post_LastCommand == COM_WORK)) {
        p->Post_DirtyBit &= ~kPostDirtyReply;
        // An interim reply is consumed but does not lower the count; the phase goes on waiting for
        // the final one under the same limit.
        if (p->Post_LastResult != kResultInterim) {
          m_RequestTimeLimit = -1;
          --p->Post_receiptArrival;
          m_DeliveryPhase = 3;
        }
      }
      commonTimeOutCheck();
      break;
    case 5:
      if (!s) {
        m_DeliveryPhase = 24;
        break;
      }
      // Phase 5 starts a new addressee from a blank entry. It is reached at opening, after
      // sending, after a refused name and after cancelling out of 9 or 16.
      s->SetString("");
      s->m_inputString[0] = 0;
      s->SetMode(1);
      s->m_status = 0;
      s->SetCaptionString(VmStrGet(kCaptionPage, kCaptionNone));
      s->m_pOverWriteName = nullptr;
      if (s->m_pParentMCD) {
        s->m_pParentMCD->SetCursol(1, 1);
        g_DuMenuMng.ActiveDrawMenu(s->m_pParentMCD, 1);
      }
      SendReqPost_work(GC_POST_BOX_OUT, -1);
      m_DeliveryPhase = 6;
      break;
    case 6:
      phaseAddressSet();
      break;
    case 7:
      if (SendReqPost_query(m_addressName)) {
        m_RequestTimeLimit = kTimeLimit;
        m_DeliveryPhase = 8;
      } else {
        clearWaiting();
        m_DeliveryPhase = 26;
      }
      break;
    case 8:
      if (reply(COM_QUERY)) {
        // A name the query does not confirm sends the player back to the entry; the slots open for
        // picking only after success.
        const bool ok = p->Post_LastResult == kResultSuccess;
        if (ok) activate(this);
        else beep();
        clearWaiting();
        m_RequestTimeLimit = -1;
        m_DeliveryPhase = ok ? 9 : 5;
      }
      commonTimeOutCheck();
      break;
    case 9:
      SetSendToName();
      break;
    // Phases 11 and 12 alternate until no pick is left unposted, then 9 gives control back to the
    // player.
    case 11: {
      int slot = 0;
      while (slot < kSlots && !m_DeliveryData[slot].IsStacking) ++slot;
      if (slot == kSlots) {
        clearWaiting();
        m_RequestFocusSlot = -1;
        m_RequestTimeLimit = -1;
        m_DeliveryPhase = 9;
        break;
      }
      // The record is copied and cleared before the request, so each pick is posted once and a
      // failed one is not tried again. The slot's record fills again when its box entry is
      // mirrored.
      DELIVERYDATA d = m_DeliveryData[slot];
      clearTemporaryWork(&m_DeliveryData[slot]);
      if (SendReqPost_set(GC_POST_BOX_OUT, slot, static_cast<int>(d.Index), static_cast<int>(d.Stack), d.addressName)) {
        setWaiting();
        m_RequestFocusSlot = slot;
        m_RequestTimeLimit = kTimeLimit;
        m_DeliveryPhase = 12;
      } else {
        clearWaiting();
        m_RequestFocusSlot = -1;
        m_RequestTimeLimit = -1;
        m_DeliveryPhase = 26;
      }
      break;
    }
    case 12:
      if (reply(COM_SET)) {
        m_RequestTimeLimit = -1;
        if (p->Post_LastResult == kResultSuccess) m_RequestFocusSlot = -1;
        else syncFocusPostwork();
        m_DeliveryPhase = 11;
      }
      commonTimeOutCheck();
      break;
    // Phases 13 and 14 send the set slots one by one. The search restarts at slot 0 each time, so
    // it relies on a sent slot having left the SET state.
    case 13: {
      int slot = 0;
      while (slot < kSlots && p->PostBoxCli_out[slot].Stat != post_stat::SET) ++slot;
      if (slot == kSlots) {
        clearWaiting();
        m_RequestFocusSlot = -1;
        m_RequestTimeLimit = -1;
        m_DeliveryPhase = 5;
      } else if (SendReqPost_send(GC_POST_BOX_OUT, slot)) {
        setWaiting();
        m_RequestFocusSlot = slot;
        m_RequestTimeLimit = kTimeLimit;
        m_DeliveryPhase = 14;
      } else {
        clearWaiting();
        m_RequestFocusSlot = -1;
        m_RequestTimeLimit = -1;
        m_DeliveryPhase = 26;
      }
      break;
    }
    case 14:
      if (reply(COM_SEND)) {
        m_RequestTimeLimit = -1;
        if (p->Post_LastResult == kResultSuccess) {
          m_RequestFocusSlot = -1;
          m_DeliveryPhase = 13;
        } else {
          // A refused send ends the run: the remaining slots stay set, and the player is back at
          // the address entry.
          syncFocusPostwork();
          clearWaiting();
          m_DeliveryPhase = 5;
        }
      }
      commonTimeOutCheck();
      break;
    case 15:
      activate(this);
      if (g_pDuTitle) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, kTitleCancel), kTextLevel);
      m_pHelpStrBase = VmStrGet(kHelpPage, kHelpCancel);
      m_pHelpStrTemp = m_pHelpStrBase;
      if (g_pDuHelp) g_pDuHelp->SetHelpString(m_pHelpStrBase, kTextLevel);
      m_DeliveryPhase = 16;
      break;
    case 16:
      phaseSendCancelLoop();
      break;
    case 17:
    case 19: {
      activate(this);
      // Cancelling and fetching back share these steps. A cancel returns to 16; a fetch returns to
      // m_DeliveryPhase_after_GetBack, which is 9 when asked while picking and 16 in cancel mode.
      const bool cancel = m_DeliveryPhase == 17;
      if (m_RequestFocusSlot < 0 || m_RequestFocusSlot >= kSlots) {
        m_RequestFocusSlot = -1;
        clearWaiting();
        if (cancel) {
          m_DeliveryPhase = 16;
        } else {
          m_DeliveryPhase = m_DeliveryPhase_after_GetBack;
          m_DeliveryPhase_after_GetBack = 24;
        }
      } else if (cancel ? SendReqPost_cancel(GC_POST_BOX_OUT, m_RequestFocusSlot)
                        : SendReqPost_get(GC_POST_BOX_OUT, m_RequestFocusSlot, -1)) {
        m_RequestTimeLimit = kTimeLimit;
        m_DeliveryPhase = cancel ? 18 : 20;
      } else {
        m_RequestFocusSlot = -1;
        clearWaiting();
        m_DeliveryPhase = 26;
      }
      break;
    }
    case 18:
      if (reply(COM_CANCEL)) {
        m_RequestTimeLimit = -1;
        if (p->Post_LastResult == kResultSuccess) m_RequestFocusSlot = -1;
        else syncFocusPostwork();
        clearWaiting();
        m_DeliveryPhase = 16;
      }
      commonTimeOutCheck();
      break;
    case 20:
      // Takes whichever COM_GET reply comes first, without the interim test that reply() makes.
      if ((p->Post_DirtyBit & kPostDirtyReply) && p->Post_LastCommand == COM_GET) {
        p->Post_DirtyBit &= ~kPostDirtyReply;
        m_RequestTimeLimit = -1;
        m_RequestFocusSlot = -1;
        clearWaiting();
        m_DeliveryPhase = m_DeliveryPhase_after_GetBack;
        m_DeliveryPhase_after_GetBack = 24;
      }
      commonTimeOutCheck();
      break;
    case 21:
      // Picks not yet posted are dropped first; the server holds nothing for them, so only set
      // slots need a GET in phase 22.
      for (DELIVERYDATA& d : m_DeliveryData)
        if (d.IsStacking) clearTemporaryWork(&d);
      if (s) {
        s->SetCaptionString(VmStrGet(kCaptionPage, kCaptionNone));
        s->m_status = 0;
        s->SetMode(1);
        s->m_pOverWriteName = nullptr;
      }
      m_DeliveryPhase = 22;
      break;
    case 22:
      PhaseSetbackKick();
      break;
    case 23:
      PhaseSetbackCheck();
      break;
    case 24:
      // Tells the server that the box closes, then waits in 25. The windows stay until
      // RequestExitDeliveryMode is called there.
      SendReq_Post_Delivery_Control(COM_POSTAL_CLOSE);
      m_DeliveryPhase = 25;
      break;
    case 26:
      // The common end of a request that could not be queued or ran out of time: items are still
      // taken back before closing.
      addErr(kErrGiveUp);
      clearWaiting();
      m_DeliveryPhase_after_setback = 24;
      m_DeliveryPhase = 21;
      break;
    default:
      break;
  }
}

// Drives the whole machine. The order matters: count the limit down, mirror changed slots, run the
// phase, then clear the reply and its result.
void CDuDelivery::OnDrawCalc(char) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (w && w->m_CursolNum != m_lastcur) {
    // Money cannot be chosen in cancel mode, so the cursor jumps back to the button it came from.
    if (w->m_CursolNum == kButtonMoney && m_DeliveryPhase == 16) {
      w->SetCursol(m_lastcur, 1);
    } else {
      w->SetCursolShape(GetMenuRes(w->m_CursolNum == kButtonMoney ? 7 : 11), 0, 1);
    }
    m_lastcur = w->m_CursolNum;
  }
  // The limit counts frame steps; with several steps at once it still stops at 0.
  if (m_RequestTimeLimit > 0) {
    m_RequestTimeLimit -= DuFrameNeck() > 0 ? DuFrameNeck() : 1;
    // With 2 left and 3 frame steps, the subtraction gives -1, which means "no limit" and would
    // leave the phase waiting forever; the clamp to 0 makes it expire.
    if (m_RequestTimeLimit < 0) m_RequestTimeLimit = 0;
  }
  GC_POST_SYS* p = post();
  if (!p) {
    for (DELIVERYDATA& d : m_DeliveryData)
      if (d.IsStacking) clearTemporaryWork(&d);
    m_DeliveryPhase = 24;
    RequestExitDeliveryMode();
    return;
  }
  if (p->Post_DirtyBit != 0) {
    // Yields one changed slot per call until it returns a negative number. Mirroring before step()
    // lets the phase and its texts see the new state.
    int slot;
    while ((slot = checkPostBoxCli_dirty_outgo(pGlobalNowZone)) >= 0) updateDeliveryWork(slot);
  }
  step();
  // Comes after step(), so each reply has one chance to be used; one that no phase was waiting for
  // cannot satisfy a later request.
  p->Post_DirtyBit &= ~kPostDirtyReply;
  if (p->Post_LastResult < 0) {
    checkErrForMessage(p->Post_LastResult);
    beep();
  }
  // Zeroed after reporting, so an error beeps once and not on every frame.
  p->Post_LastResult = 0;
  // An expiry lasts for one step only; a phase that did not look at it finds the limit switched
  // off afterwards.
  if (m_RequestTimeLimit == 0) m_RequestTimeLimit = -1;
}

void CDuDelivery::On_OK_with_BUTTON_OK() {
  if (m_DeliveryPhase == 9) {
    click();
    m_DeliveryPhase = 13;
  } else if (m_DeliveryPhase == 16) {
    beep();
  }
}

// Looks for the first slot that is free both in the box and among the unposted picks; without one
// it only beeps.
void CDuDelivery::On_OK_with_BUTTON_MONEY() {
  if (m_DeliveryPhase == 16) {
    beep();
    return;
  }
  if (m_DeliveryPhase != 9) return;
  GC_POST_SYS* p = post();
  for (int slot = 0; p && slot < kSlots; ++slot) {
    if (p->PostBoxCli_out[slot].Stat != post_stat::NONE || m_DeliveryData[slot].IsStacking) continue;
    // The cursor must move to the free slot before the amount is entered, since MoveToDelivery
    // takes its slot from the cursor when the callback comes.
    if (m_pParentMCD) m_pParentMCD->SetCursol(static_cast<short>(slot + 1), 1);
    if (g_pDuMoneyCtrl) g_pDuMoneyCtrl->Open(0, 0, DeliMoneyCallBack, nullptr);
    m_DeliveryPhase = 10;
    click();
    return;
  }
  beep();
}

// While picking (9), an empty slot leads to the inventory and a filled one is fetched back. In
// cancel mode (16), a filled slot opens the confirmation that phaseSendCancelLoop reads.
void CDuDelivery::On_OK_with_BUTTON_SLOTS(int slot) {
  GC_POST_SYS* p = post();
  if (!p || slot < 0 || slot >= kSlots) return;
  const bool empty = p->PostBoxCli_out[slot].Stat == post_stat::NONE && !m_DeliveryData[slot].IsStacking;
  if (m_DeliveryPhase == 9) {
    click();
    if (empty) {
      if (g_pRoWndItem && g_pRoWndItem->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(g_pRoWndItem->m_pParentMCD, 1);
    } else {
      setWaiting();
      m_RequestFocusSlot = slot;
      m_DeliveryPhase_after_GetBack = 9;
      m_DeliveryPhase = 19;
    }
  } else if (m_DeliveryPhase == 16) {
    CDuStringDlg* s = textEntry();
    if (empty || !s) {
      beep();
      return;
    }
    click();
    // An old answer is cleared before the question is shown, or phase 16 would act on it at once.
    s->m_status = 0;
    s->SetMode(2);
    if (s->m_pParentMCD) {
      s->m_pParentMCD->SetCursol(2, 1);
      g_DuMenuMng.ActiveDrawMenu(s->m_pParentMCD, 1);
    }
  }
}

// Cancel goes one level back: from picking or cancel mode the unsent items are taken back and the
// address entry follows, from most other phases the take-back leads to closing.
void CDuDelivery::On_CANCEL_with_BUTTON_SLOTS() {
  switch (m_DeliveryPhase) {
    case 25:
      // Sends the close request once more when the window is still waiting to be closed.
      m_DeliveryPhase = 24;
      break;
    case 26:
      break;
    case 21:
    case 22:
    case 23:
      wng_print("CANCEL BUTTON in SETBACK\n");
      // During a take-back, cancel stops waiting for the outstanding replies and goes to the
      // return phase at once.
      m_SetbackPending = 0;
      m_DeliveryPhase = m_DeliveryPhase_after_setback;
      m_DeliveryPhase_after_setback = 24;
      break;
    case 9:
    case 16:
      m_DeliveryPhase_after_setback = 5;
      m_DeliveryPhase = 21;
      break;
    default:
      m_DeliveryPhase_after_setback = 24;
      m_DeliveryPhase = 21;
      break;
  }
}

void CDuDelivery::OnKeyDown(short key, short button) {
  if (key == kKeyOk) {
    if (button == kButtonSend) On_OK_with_BUTTON_OK();
    else if (button == kButtonLeave) {
      click();
      m_DeliveryPhase_after_setback = 24;
      m_DeliveryPhase = 21;
    } else if (button == kButtonMoney) On_OK_with_BUTTON_MONEY();
    else if (button >= 1 && button <= kSlots) On_OK_with_BUTTON_SLOTS(button - 1);
  } else if (key == kKeyCancel) {
    On_CANCEL_with_BUTTON_SLOTS();
  }
}

// Holds bit 0 of the target lock while the window is active; the other bits are left as they are.
// Title and help are set again here because losing the focus clears them.
void CDuDelivery::OnActive(unsigned char active) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (w) w->m_EnableSeCursol = active ? 1 : 0;
  if (g_pDuInputCtrl) {
    if (active) g_pDuInputCtrl->m_TargetLock |= 1;
    else g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~1u);
  }
  if (!active) {
    if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextLevel);
    if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kTextLevel);
    return;
  }
  const s16 ph = m_DeliveryPhase;
  // Title and help depend on the phase: 6 and 9 to 12 are for picking, 15 and 16 for cancelling.
  // Other phases show no help text.
  const bool pick = ph == 6 || (ph >= 9 && ph <= 12), cancel = ph == 15 || ph == 16;
  if (g_pDuTitle && (pick || cancel)) g_pDuTitle->SetMessage(VmStrGet(kTitlePage, pick ? kTitlePick : kTitleCancel), kTextLevel);
  m_pHelpStrBase = pick ? VmStrGet(kHelpPage, kHelpPick) : cancel ? VmStrGet(kHelpPage, kHelpCancel) : nullptr;
  const bool onButtons = w && w->m_CursolNum >= kButtonSend && w->m_CursolNum <= kButtonMoney;
  m_pHelpStrTemp = onButtons ? nullptr : m_pHelpStrBase;
  if (g_pDuHelp) g_pDuHelp->SetHelpString(m_pHelpStrTemp, kTextLevel);
}

void CDuDelivery::OnInitialUpdatePrimitive() {
  m_DeliveryPhase = 1;
  m_DeliveryPhase_after_setback = m_DeliveryPhase_after_GetBack = 24;
  m_RequestFocusSlot = -1;
  m_lastcur = 1;
  m_RequestTimeLimit = -1;
  // The window's own OK sound is off while it lives, because the handlers choose between click and
  // beep themselves; OnDestroyPrimitive turns it on again.
  if (m_pParentMCD) m_pParentMCD->m_EnableSeOk = 0;
  if (g_pDuStringDlg) g_pDuStringDlg->SetMode(1);
}

// Resets the machine however the window was closed, so that a later opening starts from phase 0
// with no pending limit or slot.
void CDuDelivery::OnDestroyPrimitive() {
  if (g_pDuStringDlg) g_pDuStringDlg->SetMode(1);
  if (m_pParentMCD) m_pParentMCD->m_EnableSeOk = 1;
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextLevel);
  if (g_pDuHelp) g_pDuHelp->SetHelpString(nullptr, kTextLevel);
  m_DeliveryPhase = 0;
  m_DeliveryPhase_after_setback = m_DeliveryPhase_after_GetBack = 24;
  m_RequestFocusSlot = -1;
  m_RequestTimeLimit = -1;
  m_SetbackPending = 0;
}

// Draws the slots from the client's box records, not from m_DeliveryData, so a pick shows only
// once it is in the box.
void CDuDelivery::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  GC_POST_SYS* p = post();
  if (!w || !p) return;
  u32 money = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const GC_POST_BOX& b = p->PostBoxCli_out[slot];
    // Colour 0 means the slot is not drawn. Normal colour marks parcels that can be fetched back
    // directly, grey those that have been sent or have a cancel under way, among others.
    u32 colour = 0;
    switch (b.Stat) {
      case post_stat::SET:
      case post_stat::CANCEL_DONE:
      case post_stat::REJECTED_BY: colour = kDrawn; break;
      case post_stat::SEND_GOING:
      case post_stat::SEND_DONE:
      case post_stat::CANCEL_GOING:
      case post_stat::ACCEPTED_BY:
      case post_stat::GET: colour = kDrawnGrey; break;
      default: break;
    }
    if (!colour || b.ItemNo == 0) continue;
    // Money may lie in several slots, so the money button shows their sum: 500 and 1200 give 1700.
    if (b.ItemNo == kMoneyItem) money += b.Stack;
    DURECT r;
    w->GetButtonLocate(r, slot + 1);
    if (g_pDuItemData) g_pDuItemData->DrawIcon(b.ItemNo, 0, r.left, r.top, 1.0f, static_cast<s16>(b.Stack), colour);
  }
  DURECT m;
  w->GetButtonLocate(m, kButtonMoney);
  CDuMoney::DrawMoneyStringRA(money, static_cast<s16>(m.right + 10), m.top, 1);
  // Only the current window writes the item description; otherwise it would overwrite what the
  // inventory shows while the player picks there.
  if (!g_DuMenuMng.IsCurrentWindow(w) || !g_pDuItemInfo) return;
  const int slot = cursorSlot();
  if (slot >= 0) {
    const GC_POST_BOX& b = p->PostBoxCli_out[slot];
    if (b.ItemNo != g_pDuItemInfo->m_ItemNo) g_pDuItemInfo->SetItemInfo(b.ItemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    // Money's description shows the amount. It is set on every draw because the item number stays
    // the same when only the amount changes.
    if (b.ItemNo == kMoneyItem) g_pDuItemInfo->m_Price = static_cast<s32>(b.Stack);
  } else {
    g_pDuItemInfo->SetItemInfo(0, 0, SAVE_ITEM_CATEGORY_PROPERTY);
  }
}

// Disables rows for items whose property forbids delivery, for equipped items and for the
// chat-group item in use. Without an item definition the other two tests still apply.
u32 RoWndItemCtrlDelivery::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  const DuItemFamilyHooks& family = DuItemFamily();
  int comlinkSlot = -1;
  const bool comlink = gcGroupComlinkActiveGet(nullptr, &comlinkSlot) && comlinkSlot == slot;
  if ((def && (def->Property() & kPropertyNoDelivery)) || (family.is_equipment && family.is_equipment(slot)) || comlink)
    return kItemRowDisabled;
  return kItemRowNormal;
}

// Cancel returns to the delivery window. OK asks for a quantity from 1 to the stack and hands the
// item record to the callback, which reads it only when the player answers, so the record must
// still exist then.
void RoWndItemCtrlDelivery::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyCancel) {
    activate(g_pDuDelivery);
    return;
  }
  if (key != kKeyOk || !item) return;
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), DeliveryCallBack, item, nullptr);
  click();
}

// A quantity of 0 or less moves nothing; the delivery window gets the focus back either way.
void RoWndItemCtrlDelivery::DeliveryCallBack(int count, void* user) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  if (count > 0 && item && g_pDuDelivery) g_pDuDelivery->MoveToDelivery(item, count);
  activate(g_pDuDelivery);
}
