/*
 * Runs the delivery box: it receives waiting parcels into the slots and lets the player take,
 * dispose of or return each one. OnDrawCalc counts down the request limit and calls step, which
 * advances m_PostPhase by sending a request and then waiting for the reply flagged in the zone's
 * GC_POST_SYS. Phases 1 to 4 receive, 5 and 6 hand control back and idle, 7 waits for the control
 * window's answer in m_ans, 8 to 17 carry it out, and 18 and 19 close. CDuPostCtrl only records
 * the answer; RoWndItemCtrlPost decides which rows of the item window are disabled.
 */
#include "main/windows/item/post.h"

#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/actor/control_actor.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_post.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/text/kvcode.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/money.h"

CDuPost* g_pDuPost = nullptr;
CDuPostCtrl* g_pDuPostCtrl = nullptr;
RoWndItemCtrlPost* g_pItemCtrlPost = nullptr;

namespace {

using namespace post_com;

constexpr short kKeyOk = 5, kKeyCancel = 6;
constexpr u32 kPropertyNoDelivery = 0x2000;
constexpr u32 kPropertyBlocks = 0x20000;
constexpr int kResultInterim = 2, kResultSuccess = 1;
constexpr int kErrGiveUp = 132, kErrResting = 80;
constexpr int kTextPage = 9, kSenderCaption = 51, kConfirmDispose = 52, kConfirmReturn = 53, kOutcomeText = 191;
constexpr u16 kMoneyItem = 0xFFFF;
constexpr u32 kMoneyNoMessage = 1000000000u;
constexpr u32 kDrawn = 0x60808080u;
constexpr u32 kNeutral = 0x80808080u, kNameColour = 0x80606010u;
constexpr char kAuctionSender[] = "AH-";

// A sound hook may be unset, in which case nothing plays.
void play(int (*sound)()) {
  if (sound) sound();
}
void beep() { play(DuGetMenuSounds().beep); }

void addErr(int n) {
  if (g_pMsgZurData) g_pMsgZurData->AddErr(n);
}

// Null while there is no zone, so callers test it each time instead of keeping the pointer.
GC_POST_SYS* post() { return pGlobalNowZone ? &pGlobalNowZone->PostSys : nullptr; }

void activate(CDuMenuPrimitive* p) {
  if (p && p->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(p->m_pParentMCD, 1);
}

bool fromAuction(const GC_POST_BOX& b) { return std::strncmp(b.pbox_tag.Recv.From, kAuctionSender, 3) == 0; }

// The sender's name, bounded to its field and scrubbed.
void senderName(const GC_POST_BOX& b, char* out, int size) {
  // One byte is kept for the terminator, since the field is copied by length and need not end in a
  // zero. A buffer as large as the field therefore loses the last character.
  const int n = size - 1 < kGcPostNameSize ? size - 1 : kGcPostNameSize;
  std::memset(out, 0, static_cast<size_t>(size));
  std::memcpy(out, b.pbox_tag.Recv.From, static_cast<size_t>(n));
  out[n] = 0;
  gcChatScrub(out);
}

// States in which a slot's item is shown and its money counted, including those with an accept or
// reject still in progress.
bool drawnState(u32 s) {
  return s == post_stat::RECV_INC || s == post_stat::RECV_DONE || s == post_stat::ACCEPTING || s == post_stat::ACCEPT ||
         s == post_stat::REJECTING || s == post_stat::REJECT || s == post_stat::GET;
}

}  // namespace

// Announces money lying in a slot, given the 1-based button. Items, empty slots and amounts
// outside 1 to 999,999,999 are passed over in silence.
void LogReceivedGil(int button) {
  GC_POST_SYS* p = post();
  if (!p || button < 1 || button > CDuPost::kSlots) return;
  const GC_POST_BOX& b = p->PostBoxCli_inc[button - 1];
  if (b.ItemNo != kMoneyItem || b.Stack < 1 || b.Stack > 999999999u) return;
  SYSMES m{};
  const CHAR_ID* own = gcZoneCharID();
  m.CasUniqueNo = m.TarUniqueNo = own ? own->UniqueNo : 0;
  if ((b.Stat == post_stat::RECV_DONE || b.Stat == post_stat::ACCEPT) && fromAuction(b)) {
    // The low 16 bits of the sender's box number carry the lot; 0 and 65535 are not accepted as
    // lots and give no message.
    const u32 lot = static_cast<u32>(b.pbox_tag.Recv.OpponentPBoxNo) & 0xFFFF;
    if (lot < 1 || lot > 65534) return;
    m.MesNo = 171;
    m.Para[0] = button;
    m.Para[1] = static_cast<s32>(b.Stack);
    m.Para[2] = static_cast<s32>(lot);
  } else {
    m.MesNo = 170;
    m.Para[0] = button;
    m.Para[1] = static_cast<s32>(b.Stack);
    senderName(b, m.String2, 16);
  }
  DuItemPutSystemMessage(&m);
}

CDuPost::CDuPost() {
  // The item control is shared through the global, so only the instance that finds it unset
  // creates one, and the destructor clears the global only when it is its own.
  if (!g_pItemCtrlPost) g_pItemCtrlPost = m_ctrl = new RoWndItemCtrlPost;
}

CDuPost::~CDuPost() {
  ReleaseInstance();
  if (g_pItemCtrlPost == m_ctrl) g_pItemCtrlPost = nullptr;
  delete m_ctrl;
}

int CDuPost::cursorSlot() const {
  const int b = m_pParentMCD ? m_pParentMCD->m_CursolNum : -1;
  // Buttons count from 1 and slots from 0; the money button and a missing window both give -1.
  return b >= 1 && b <= kSlots ? b - 1 : -1;
}

// Opens the whole set of windows and starts at phase 1, or returns 0. A blocking window, a pending
// action callback or a resting character is reported to the player; the other refusals are silent.
char CDuPost::RequestEnterPostMode() {
  if (g_DuMenuMng.IsPropertyWindow(kPropertyBlocks) || (g_pDuInputCtrl && g_pDuInputCtrl->m_pActionCallBack)) {
    if (g_pMsgZurData) g_pMsgZurData->AddErrMsg(3);
    return 0;
  }
  GC_POST_SYS* p = post();
  const VmAtelBuff* own = AtelBuffAt(LoginActIndex);
  if (IsOpenPost() || !p || !own) return 0;
  if (own->game_status == G_CAMP || own->game_status == G_NOR_OBL) {
    addErr(kErrResting);
    return 0;
  }
  if (!g_pRoWndItem) return 0;
  g_pRoWndItem->Open(g_pItemCtrlPost);
  // The item window is opened first and checked, so that a failure leaves none of the other
  // windows behind.
  if (!g_pRoWndItem->m_pParentMCD) return 0;
  if (g_pUgItemProperty) g_pUgItemProperty->SortSet(0, UG_ITEM_SORT_KIND);
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kPostCtrlMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kPostMenuId, 1, 0);
  m_PostPhase = 1;
  m_RequestFocusSlot = -1;
  // Drops what an earlier session left, so that step does not take an old reply for a new one.
  p->Post_LastCommand = 0;
  p->Post_LastResult = 0;
  p->Post_DirtyBit = 0;
  SendReqPost_work(GC_POST_BOX_INC, -1);
  m_RequestTimeLimit = -1;
  return 1;
}

// Closes every window of the set that is still up, the post window last, then marks the mode as
// ended with phase 0.
void CDuPost::phaseEnd() {
  if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 0;
  if (g_pRoWndItem && g_pRoWndItem->IsDrawWindow()) g_pRoWndItem->Close();
  g_DuMenuMng.DestroyDrawMenu(kItemCtrlMenuId);
  if (g_pDuPostCtrl && g_pDuPostCtrl->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(g_pDuPostCtrl->m_pParentMCD, 1);
  if (g_pDuMoney && g_pDuMoney->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(g_pDuMoney->m_pParentMCD, 1);
  g_DuMenuMng.DestroyDrawMenu(kMoneyCtrlMenuId);
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(m_pParentMCD, 1);
  m_PostPhase = 0;
  m_RequestFocusSlot = -1;
  m_RequestTimeLimit = -1;
}

// The first call only schedules the end, which the next step carries out; a call while phase 18 is
// already set closes at once. Phase 0 has nothing to close.
int CDuPost::RequestExitPostMode() {
  if (m_PostPhase == 18) phaseEnd();
  else if (m_PostPhase != 0) m_PostPhase = 18;
  return 1;
}

// Reports a completed take, disposal or return from the raw reply. Returns false when the reply is
// too short, did not succeed, is for another box or command, or names no item.
bool CDuPost::Log_Operation(const GP_GAME* reply) {
  if (!reply || reply->Size() < 60) return false;
  const unsigned char* b = reply->bytes();
  const s8 result = static_cast<s8>(b[12]), box = static_cast<s8>(b[5]), slot = static_cast<s8>(b[6]);
  if (result != 1 || box != GC_POST_BOX_INC || slot < 0 || slot >= kSlots) return false;
  int kind = 0;
  if (b[4] == COM_GET) kind = 0;
  else if (b[4] == COM_CLEAR) kind = 1;
  else if (b[4] == COM_REJECT) kind = 2;
  else return false;
  GC_POST_BOX state;
  // Copied out of the byte buffer so that the fields are read from a properly aligned object.
  std::memcpy(&state, b + 16, sizeof state);
  if (state.ItemNo == 0 || state.Stack == 0) return false;
  // Rows are take, dispose and return; columns are money, a single item and a stack. Disposing of
  // 12 of an item gives row 1, column 2, message 196.
  static constexpr u16 kMessages[3][3] = {{190, 193, 194}, {191, 195, 196}, {192, 197, 198}};
  int column = 0;
  if (state.ItemNo == kMoneyItem) {
    // Such an amount still counts as handled, but no message is shown.
    if (state.Stack >= kMoneyNoMessage) return true;
  } else {
    column = state.Stack == 1 ? 1 : 2;
  }
  SYSMES m{};
  m.MesNo = kMessages[kind][column];
  m.Para[0] = slot + 1;
  m.Para[1] = state.ItemNo;
  m.Para[2] = static_cast<s32>(state.Stack);
  if (const char* text = VmStrGet(kTextPage, kOutcomeText)) {
    std::strncpy(m.String2, text, 24);
    m.String2[sizeof m.String2 - 1] = 0;
  }
  DuItemPutSystemMessage(&m);
  return true;
}

// After a failed request, asks again for the slot it concerned, then forgets the slot so that this
// happens once.
void CDuPost::syncFocusPostwork() {
  if (m_RequestFocusSlot >= 0 && m_RequestFocusSlot < kSlots) SendReqPost_work(GC_POST_BOX_INC, m_RequestFocusSlot);
  m_RequestFocusSlot = -1;
}

// The limit is -1 when nothing is awaited, positive while counting and 0 once expired. Waiting
// phases set it to -1 on a final reply before coming here, so a reply in the last frame still
// wins.
void CDuPost::commonTimeOutCheck() {
  if (m_RequestTimeLimit != 0) return;
  m_RequestTimeLimit = -1;
  m_PostPhase = 19;
}

void CDuPost::checkErrOnGet(int result) {
  if (result == -71) addErr(135);
  else if (result == -70) addErr(136);
}

// True once, for a final reply to this command. An interim result uses up the flag but returns
// false, so the phase goes on waiting with its limit still running.
bool CDuPost::reply(int command) {
  GC_POST_SYS* p = post();
  if (!p || !(p->Post_DirtyBit & kPostDirtyReply) || p->Post_LastCommand != command) return false;
  p->Post_DirtyBit &= ~kPostDirtyReply;
  return p->Post_LastResult != kResultInterim;
}

// Sends a request for the slot under the cursor and moves on to the phase that awaits its reply.
// With no slot, or when the send fails, phase 19 gives up the whole mode.
void CDuPost::slotRequest(signed char (*send)(int box, int pwork), s16 next) {
  const int slot = cursorSlot();
  if (slot >= 0 && send(GC_POST_BOX_INC, slot)) {
    if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 1;
    m_RequestFocusSlot = slot;
    m_RequestTimeLimit = kTimeLimit;
    m_PostPhase = next;
  } else {
    m_PostPhase = 19;
  }
}

namespace {
signed char getSlot(int box, int pwork) { return SendReqPost_get(box, pwork, -1); }
}  // namespace

// Translates the control window's answer into the next phase. A parcel in RECV_DONE has to be
// accepted before it can be taken or disposed of, so it enters at 8 or 14; one already in ACCEPT
// skips to 10 or 16. Returning needs no accept. In any other state those answers beep and go back
// through phase 5.
void CDuPost::selectWay() {
  GC_POST_SYS* p = post();
  CDuPostCtrl* c = g_pDuPostCtrl;
  const int slot = cursorSlot();
  if (!p || !c) return;
  const u32 st = slot >= 0 ? p->PostBoxCli_inc[slot].Stat : post_stat::NONE;
  const bool done = st == post_stat::RECV_DONE, accepted = st == post_stat::ACCEPT;
  auto wait = [this] {
    if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 1;
  };
  switch (c->m_ans) {
    case 4:
      m_PostPhase = 5;
      break;
    case 1:
    case 2:
      if (done || accepted) {
        wait();
        m_PostPhase = c->m_ans == 1 ? (done ? 8 : 10) : (done ? 14 : 16);
      } else {
        beep();
        m_PostPhase = 5;
      }
      break;
    case 3:
      if (done || accepted) {
        m_PostPhase = 12;
      } else {
        beep();
        m_PostPhase = 5;
      }
      break;
    // 5 means no answer yet; phase 7 stays and looks again on the next step.
    default:
      break;
  }
}

void CDuPost::step() {
  GC_POST_SYS* p = post();
  if (!p) return;
  auto waitOff = [this] {
    if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 0;
  };
  switch (m_PostPhase) {
    case 1:
      if (SendReqPost_check(GC_POST_BOX_INC)) {
        // Cleared once the check is sent, so that phase 2 waits for a fresh notice.
        p->Post_DirtyBit &= ~kPostDirtyPost;
        m_RequestTimeLimit = kTimeLimit;
        if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 1;
        m_PostPhase = 2;
      } else {
        m_PostPhase = 19;
      }
      break;
    case 2:
      if (p->Post_DirtyBit & kPostDirtyPost) {
        p->Post_DirtyBit &= ~kPostDirtyPost;
        m_RequestTimeLimit = -1;
        if (p->Post_postArrival >= 1) {
          m_PostPhase = 3;
        } else {
          waitOff();
          m_PostPhase = 6;
        }
      }
      commonTimeOutCheck();
      break;
    case 3: {
      // One parcel goes into the first free slot per round. With two waiting and slots 0 and 1
      // taken, the first goes to slot 2, the count drops to 1 and phase 4 returns here for the
      // next, until none wait or no slot is free.
      int slot = 0;
      while (slot < kSlots && p->PostBoxCli_inc[slot].Stat != post_stat::NONE) ++slot;
      if (p->Post_postArrival < 1 || slot == kSlots) {
        waitOff();
        m_RequestFocusSlot = -1;
        m_RequestTimeLimit = -1;
        m_PostPhase = 6;
      } else if (SendReqPost_recv(GC_POST_BOX_INC, slot, -1)) {
        if (m_pParentMCD) m_pParentMCD->m_IsWaiting = 1;
        m_RequestFocusSlot = slot;
        m_RequestTimeLimit = kTimeLimit;
        m_PostPhase = 4;
      } else {
        m_PostPhase = 19;
      }
      break;
    }
    case 4:
      if (reply(COM_RECV)) {
        m_RequestTimeLimit = -1;
        if (p->Post_LastResult == kResultSuccess) {
          m_RequestFocusSlot = -1;
          waitOff();
          --p->Post_postArrival;
          m_PostPhase = 3;
        } else {
          // The count may no longer hold after a failure, so the slot is asked for again and phase
          // 1 starts over with a new check.
          syncFocusPostwork();
          waitOff();
          m_PostPhase = 1;
        }
      }
      commonTimeOutCheck();
      break;
    case 5:
      if (g_pDuPostCtrl) {
        // Puts the answer back to none and enables the return button again, as OnKeyDown may have
        // disabled it for the last parcel.
        g_pDuPostCtrl->m_ans = 5;
        if (g_pDuPostCtrl->m_pParentMCD) g_pDuPostCtrl->m_pParentMCD->SetButtonStatus(DU_MENUCTRL_ENABLE, 3);
      }
      activate(this);
      m_PostPhase = 6;
      break;
    case 7:
      selectWay();
      break;
    case 8:
      slotRequest(SendReqPost_accept, 9);
      break;
    case 14:
      slotRequest(SendReqPost_accept, 15);
      break;
    case 10:
      slotRequest(getSlot, 11);
      break;
    case 12:
      slotRequest(SendReqPost_reject, 13);
      break;
    case 16:
      slotRequest(SendReqPost_clear, 17);
      break;
    case 9:
    case 15:
      if (reply(COM_ACCEPT)) {
        m_RequestTimeLimit = -1;
        if (p->Post_LastResult == kResultSuccess) {
          m_RequestFocusSlot = -1;
          // The accept is shared by two paths: 9 goes on to take the parcel, 15 to dispose of it.
          m_PostPhase = m_PostPhase == 9 ? 10 : 16;
        } else {
          beep();
          syncFocusPostwork();
          waitOff();
          m_PostPhase = 5;
        }
      }
      commonTimeOutCheck();
      break;
    case 11:
    case 17: {
      // Taking and disposing end alike: success or failure, the wait is lifted and phase 5 returns
      // control. Only a failed take can add an error text.
      const int command = m_PostPhase == 11 ? COM_GET : COM_CLEAR;
      if (reply(command)) {
        m_RequestTimeLimit = -1;
        if (p->Post_LastResult == kResultSuccess) {
          m_RequestFocusSlot = -1;
        } else {
          beep();
          if (command == COM_GET) checkErrOnGet(p->Post_LastResult);
          syncFocusPostwork();
        }
        waitOff();
        m_PostPhase = 5;
      }
      commonTimeOutCheck();
      break;
    }
    case 13:
      // Tests the flag itself, since any final result of the rejection, success or not, leads back
      // to phase 5.
      if (p->Post_DirtyBit & kPostDirtyReply) {
        p->Post_DirtyBit &= ~kPostDirtyReply;
        if (p->Post_LastCommand == COM_REJECT && p->Post_LastResult != kResultInterim) {
          m_RequestTimeLimit = -1;
          m_RequestFocusSlot = -1;
          waitOff();
          m_PostPhase = 5;
        }
      }
      commonTimeOutCheck();
      break;
    case 18:
      phaseEnd();
      break;
    case 19:
      // Reached on a failed send or an expired limit: the error is shown now and the windows close
      // on the next step.
      addErr(kErrGiveUp);
      waitOff();
      m_PostPhase = 18;
      break;
    default:
      break;
  }
}

void CDuPost::OnDrawCalc(char) {
  // The limit counts the frame steps since the last frame, and stops at 0.
  if (m_RequestTimeLimit > 0) {
    // A frame step of 0 still counts as 1, so the limit always runs out.
    m_RequestTimeLimit -= DuFrameNeck() > 0 ? DuFrameNeck() : 1;
    if (m_RequestTimeLimit < 0) m_RequestTimeLimit = 0;
  }
  GC_POST_SYS* p = post();
  if (!p) {
    // Without a zone step returns early and would never reach phase 18, so the phase is set first
    // to make the exit call close the windows at once.
    m_PostPhase = 18;
    RequestExitPostMode();
    return;
  }
  CDuMenuCtrlData* w = m_pParentMCD;
  if (w && w->m_CursolNum != m_lastcur) {
    // The money button only shows a total, so the cursor is sent back to where it was.
    if (w->m_CursolNum == kButtonMoney) {
      w->SetCursol(m_lastcur, 1);
    } else {
      LogReceivedGil(w->m_CursolNum);
      m_lastcur = w->m_CursolNum;
    }
  } else if (w && w->m_CursolNum >= 1 && w->m_CursolNum <= kSlots) {
    const u32 st = p->PostBoxCli_inc[w->m_CursolNum - 1].Stat;
    // Money that finishes arriving under a resting cursor is announced here, as no cursor move
    // will do it.
    if (m_slotStatinCursor == post_stat::RECV_INC && st == post_stat::RECV_DONE) LogReceivedGil(w->m_CursolNum);
    m_slotStatinCursor = st;
  }
  step();
  // step may have ended the mode, so the zone is looked up again before its data is touched.
  if (!post()) return;
  // A reply no phase consumed is dropped, so that it cannot answer a later request.
  if (p->Post_DirtyBit & kPostDirtyReply) {
    p->Post_DirtyBit &= ~kPostDirtyReply;
    if (p->Post_LastResult < 0) p->Post_LastResult = 0;
  }
  if (m_RequestTimeLimit == 0) m_RequestTimeLimit = -1;
}

void CDuPost::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    // Cancel only sends the close request; the windows are not closed here.
    SendReq_Post_Delivery_Control(COM_POSTAL_CLOSE);
    return;
  }
  if (key != kKeyOk) return;
  GC_POST_SYS* p = post();
  if (button < 1 || button > kSlots || !p) {
    beep();
    return;
  }
  const GC_POST_BOX& b = p->PostBoxCli_inc[button - 1];
  if (b.Stat != post_stat::RECV_DONE && b.Stat != post_stat::ACCEPT && b.Stat != post_stat::REJECT) return;
  CDuPostCtrl* c = g_pDuPostCtrl;
  if (!c || !c->m_pParentMCD) return;
  // Parcels from the auction sender cannot be returned, so the third button is disabled for them
  // until phase 5 enables it again.
  const bool noReturn = (b.Stat == post_stat::RECV_DONE || b.Stat == post_stat::ACCEPT) && fromAuction(b);
  c->m_pParentMCD->SetButtonStatus(noReturn ? DU_MENUCTRL_DISABLE : DU_MENUCTRL_ENABLE, 3);
  c->m_pParentMCD->SetCursol(1, 1);
  g_DuMenuMng.ActiveDrawMenu(c->m_pParentMCD, 1);
  // Relies on m_ans being 5 here; selectWay would act at once on an answer left over from another
  // parcel.
  m_PostPhase = 7;
}

void CDuPost::OnActive(unsigned char active) {
  if (!g_pDuInputCtrl) return;
  // Only the lowest bit belongs to this window; the other lock bits are kept.
  if (active) g_pDuInputCtrl->m_TargetLock |= 1;
  else g_pDuInputCtrl->m_TargetLock &= static_cast<u8>(~1u);
}

void CDuPost::OnInitialUpdatePrimitive() {
  m_PostPhase = 1;
  m_RequestFocusSlot = -1;
  m_RequestTimeLimit = -1;
  m_lastcur = 0;
  m_slotStatinCursor = 0;
  wng_print("Post::OnInitialUpdatePrimitive()\n");
  if (m_pParentMCD) m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DUMMY, kButtonMoney);
}

void CDuPost::OnDestroyPrimitive() {
  m_PostPhase = 0;
  m_RequestFocusSlot = -1;
  m_RequestTimeLimit = -1;
  m_lastcur = 0;
  m_slotStatinCursor = 0;
  wng_print("Post::OnDestroyPrimitive()\n");
}

void CDuPost::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  GC_POST_SYS* p = post();
  if (!w || !p) return;
  // Sums the slots that are drawn, so the total matches the icons. Each slot is capped nowhere
  // here; DrawMoneyStringRA limits what is shown.
  u32 money = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const GC_POST_BOX& b = p->PostBoxCli_inc[slot];
    if (!drawnState(b.Stat) || b.ItemNo == 0) continue;
    if (b.ItemNo == kMoneyItem) money += b.Stack;
    DURECT r;
    w->GetButtonLocate(r, slot + 1);
    if (g_pDuItemData) g_pDuItemData->DrawIcon(b.ItemNo, 0, r.left, r.top, 1.0f, static_cast<s16>(b.Stack), kDrawn);
  }
  DURECT m;
  w->GetButtonLocate(m, kButtonMoney);
  CDuMoney::DrawMoneyStringRA(money, static_cast<s16>(m.right + 10), m.top, 1);
  const int slot = cursorSlot();
  if (slot < 0) return;
  const GC_POST_BOX& b = p->PostBoxCli_inc[slot];
  if (g_pDuItemInfo) {
    // Refreshed only when the item number changes, whereas the price of money follows the stack
    // each frame, as two money slots share one item number.
    if (b.ItemNo != g_pDuItemInfo->m_ItemNo) g_pDuItemInfo->SetItemInfo(b.ItemNo, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    if (b.ItemNo == kMoneyItem) g_pDuItemInfo->m_Price = static_cast<s32>(b.Stack);
  }
  if (g_pDuPostCtrl) {
    char name[kGcPostNameSize];
    senderName(b, name, sizeof name);
    // An empty slot passes null, which clears both the caption and the name.
    g_pDuPostCtrl->SetSenderName(b.Stat != post_stat::NONE ? name : nullptr);
  }
}

// ---- the control window ------------------------------------------------------------------------

void CDuPostCtrl::SetCaption(const char* text) {
  std::memset(m_captionString, 0, sizeof m_captionString);
  // The buffer is zeroed first and its last byte is never written, so the text always ends; null
  // leaves it empty.
  if (text) std::strncpy(m_captionString, text, sizeof m_captionString - 1);
}

void CDuPostCtrl::SetName(const char* name) {
  std::memset(m_nameString, 0, sizeof m_nameString);
  if (name) std::strncpy(m_nameString, name, sizeof m_nameString - 1);
}

void CDuPostCtrl::SetSenderName(const char* name) {
  SetCaption(name ? VmStrGet(kTextPage, kSenderCaption) : nullptr);
  SetName(name);
}

// The user pointer carries the button number itself, 2 or 3, not an address. On a no m_ans stays
// as it was, so phase 7 keeps waiting and the player can choose again.
void CDuPostCtrl::confirmResultCallback(void* user, char yes) {
  const auto answer = static_cast<u16>(reinterpret_cast<std::uintptr_t>(user));
  if (!yes || answer < 1 || answer > 3 || !g_pDuPostCtrl) return;
  g_pDuPostCtrl->m_ans = answer;
  if (g_pDuPost && g_pDuPost->IsDrawWindow()) activate(g_pDuPost);
}

void CDuPostCtrl::OnKeyDown(short key, short button) {
  if (key == kKeyCancel) {
    m_ans = 4;
    activate(g_pDuPost);
    return;
  }
  if (key != kKeyOk) return;
  // Taking is answered at once, while disposing and returning ask first. Activating the post
  // window goes with the answer, which selectWay picks up in phase 7.
  if (button == 1) {
    m_ans = 1;
    activate(g_pDuPost);
  } else if (button == 2 || button == 3) {
    const char* text = VmStrGet(kTextPage, button == 2 ? kConfirmDispose : kConfirmReturn);
    if (g_pRoWndYesno) {
      g_pRoWndYesno->Open(confirmResultCallback, reinterpret_cast<void*>(static_cast<std::uintptr_t>(button)), text, 0,
                          nullptr, 1);
    } else {
      // Without the yes/no window the choice counts as confirmed.
      m_ans = static_cast<u16>(button);
      activate(g_pDuPost);
    }
  }
}

void CDuPostCtrl::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_windowRect);
  m_ans = 5;
  m_func = nullptr;
  m_nameDrawPointRect.left = static_cast<s16>(m_windowRect.left + 20);
  m_nameDrawPointRect.top = static_cast<s16>(m_windowRect.top + 30);
  m_captionDrawPointRect.left = static_cast<s16>(m_windowRect.left + 18);
  m_captionDrawPointRect.top = static_cast<s16>(m_windowRect.top + 8);
  SetName(nullptr);
  SetCaption(nullptr);
  // The selection mark stays hidden until OnActive reports that this window has the input.
  if (m_pParentMCD) m_pParentMCD->m_EnableButtonDrawSelect = 0;
}

void CDuPostCtrl::OnActive(unsigned char active) {
  if (m_pParentMCD) m_pParentMCD->m_EnableButtonDrawSelect = active ? 1 : 0;
}

void CDuPostCtrl::OnDestroyPrimitive() {
  m_ans = 5;
  m_func = nullptr;
}

void CDuPostCtrl::OnDrawPrimitive() {
  if (m_captionString[0])
    mojishadow(m_captionDrawPointRect.left - 8, m_captionDrawPointRect.top - 2, m_captionString, kNeutral);
  // The sender's name within 144 pixels (names are plain ASCII: the menu font's cut).
  if (m_nameString[0])
    RoDrawStringLimited(144, m_nameDrawPointRect.left, m_nameDrawPointRect.top, m_nameString, kNameColour);
}

// Disables rows that cannot be delivered: items whose property forbids it, worn equipment and the
// active comlink. A missing item gives a normal row.
u32 RoWndItemCtrlPost::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  const DuItemFamilyHooks& family = DuItemFamily();
  int comlinkSlot = -1;
  const bool comlink = gcGroupComlinkActiveGet(nullptr, &comlinkSlot) && comlinkSlot == slot;
  if ((def && (def->Property() & kPropertyNoDelivery)) || (family.is_equipment && family.is_equipment(slot)) || comlink)
    return kItemRowDisabled;
  return kItemRowNormal;
}

// OK on an item only clicks and sends nothing; cancel hands the input back to the post window.
void RoWndItemCtrlPost::OnKey(short key, short, u8, GC_ITEM_DATA*) {
  if (key == kKeyOk) play(DuGetMenuSounds().click);
  else if (key == kKeyCancel) activate(g_pDuPost);
}
