/*
 * Requests another character's equipment, receives the bazaar comment and runs the window that
 * shows both. BeginInspect picks a target and starts the request; RecvBazar stores the reply in
 * file-level globals, which OnDrawCalc turns into the state of the bazaar button. While the window
 * is drawn, OnDrawCalc also refills m_ItemTbl from the inspect table, and OnDrawPrimitive draws
 * icons from it. LastInspectTime ties the two halves together: closing the window zeroes it, so
 * the next BeginInspect starts from a cleared table.
 */
#include <cstdio>
#include <cstring>

#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/render/db.h"
#include "main/text/ro_codec.h"
#include "main/text/strings.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/input_ctrl.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/status/equip.h"
#include "main/windows/status/status_family.h"
#include "main/windows/status/status_windows.h"

// Second at which the last request was started; 0 means no inspection is under way.
u32 CDuInspect::LastInspectTime = 0;
char g_Bazar = 0;
// Set by an arriving message so that the bazaar button opens without waiting for g_BazarRetry;
// cleared once the bazaar has been opened.
char g_BazarFirst = 0;
// Countdown that holds the bazaar button back after the window becomes active. A negative value
// means the wait is over.
s16 g_BazarRetry = -1;

namespace {

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6;
constexpr short kBazaarButton = 17;
constexpr char kCommentWindowId[] = "menu    comment ";  // the bazaar's comment window
constexpr u32 kPhaseBits = 0x838;
constexpr int kJobPage = 19, kTextSlot = 2;
constexpr u32 kNormal = 0x80808080u;
constexpr int kFirstPc = 768, kLastPc = 1791;

// The inspect message (0xCA): the comment, its flags, the sender's name.
constexpr unsigned kMsgComment = 4, kMsgFlags = 127, kMsgName = 128, kMsgSize = 148;
constexpr unsigned kCommentSize = kGcInspectMessageSize, kNameSize = 16;

// The comment last received, terminated and made safe to show.
char g_comment[kCommentSize + 1] = {};

const DuStatusFamilyHooks& fam() { return DuStatusFamily(); }

// Out-of-range indices give null just as empty buffers do, so callers need a single test.
VmAtelBuff* buff(int i) { return i >= 0 && i < kActerBuffNum ? ActerBuffPtr[i] : nullptr; }

void setHelp(const char* text) {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(text, kTextSlot);
}
void setTitle(const char* text) {
  if (g_pDuTitle) g_pDuTitle->SetMessage(text, kTextSlot);
}

}  // namespace

CDuInspect::~CDuInspect() { ReleaseInstance(); }

void CDuInspect::Reset() {
  LastInspectTime = 0;
  g_Bazar = 0;
  g_BazarFirst = 0;
  g_BazarRetry = -1;
  g_comment[0] = 0;
}

const char* CDuInspect::ViewedComment() { return g_comment; }

// Starts inspecting uniqNo, or the current main target when it is 0. Nothing is sent outside a
// zone, without the inspect object, or while that object still holds a target. The shortcut flag
// is set before those checks; OnDestroyPrimitive reads it to decide whether the action menu comes
// back.
void CDuInspect::BeginInspect(u32 uniqNo, char fromCommand) {
  CDuInspect* self = g_pDuInspect;
  const bool actionMenuOpen = g_DuMenuMng.IsDrawWindow(kActionMenuId) != 0;
  if (self) self->m_shortcut = fromCommand && !actionMenuOpen ? 1 : 0;
  if (!pGlobalNowZone || !self || self->m_TargetUniqNo != 0) return;
  u32 target = uniqNo;
  if (target == 0 && g_pDuInputCtrl)
    if (CHAR_ID* id = g_pDuInputCtrl->m_MainTarget.GetTargetCharID()) target = id->UniqueNo;
  if (target == 0) return;
  const u32 now = ntTimeNowGetSec();
  // The same target is held back for two seconds: after a request at second 100, another at 101 is
  // dropped and one at 102 goes out. A different target is not delayed.
  if (LastInspectTime == 0) {
    gcEquipClearInspectTable();
  } else if (gcEquipInspectedUniqNo() == target && now < LastInspectTime + 2) {
    return;
  }
  auto send = [&](VmAtelBuff* b) {
    // The time is stamped only when the request was really started, so a refused one does not
    // block the next try. Clearing g_Bazar keeps the previous character's bazaar from showing for
    // this one.
    if (gcEquipStartInspect(b->id.GuideNo, b->id.UniqueNo)) {
      LastInspectTime = now;
      g_Bazar = 0;
    }
  };
  for (int i = 0; i < kFirstPc; ++i) {
    VmAtelBuff* b = buff(i);
    if (b && b->CheckId(target)) {
      // A match below the player range ends the search even when nothing is sent; such a character
      // is inspected only if it is flagged as a monster.
      if (b->MonsterFlag) send(b);
      return;
    }
  }
  for (int i = kFirstPc; i <= kLastPc; ++i) {
    VmAtelBuff* b = buff(i);
    if (b && b->CheckId(target)) {
      send(b);
      return;
    }
  }
}

void CDuInspect::OpenWindows() {
  if (g_DuMenuMng.IsPropertyWindow(0x20000)) {
    // With the window refused, forgetting the time lets the next BeginInspect clear the table and
    // skip the two-second hold.
    LastInspectTime = 0;
    return;
  }
  if (fam().item_info_beside) fam().item_info_beside();
  g_DuMenuMng.CreateDrawMenu(kInspectMenuId, 1, 0);
}

void CDuInspect::CloseWindows() {
  g_DuMenuMng.DestroyDrawMenu(kInspectMenuId);
  g_DuMenuMng.DestroyDrawMenu(kItemInfoWindowId);
  LastInspectTime = 0;
  if (fam().shop_close) fam().shop_close();
}

char CDuInspect::EquipCallBackInit() {
  return gcZoneRecvCallBack(GP_SERV_COMMAND_INSPECT_MESSAGE, RecvBazar) ? 1 : 0;
}

// Handles the inspect message; the return value is 1 even for a missing or short packet. The size
// test must stay ahead of the copies, since they read at fixed offsets up to byte 144.
char CDuInspect::RecvBazar(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* packet) {
  if (!packet || packet->Size() < kMsgSize) return 1;
  const u8* b = packet->bytes();
  VmAtelBuff* seller = buff(gcEquipInspectedActIndex());
  // Whether there is a bazaar comes from the inspected character's own buffer, not from the
  // packet.
  g_Bazar = seller && seller->BazaarFlag ? 1 : 0;
  g_BazarFirst = 1;
  // The comment is copied within its field and terminated; the name is not read beyond its 16
  // bytes either. Another player's text is shown as plain text: no control pair survives.
  char text[kCommentSize + 1] = {};
  std::memcpy(text, b + kMsgComment, kCommentSize);
  char name[kNameSize + 1] = {};
  std::memcpy(name, b + kMsgName, kNameSize);
  (void)name;  // not read: the sender is the inspected character
  gcChatScrub(text);
  std::memcpy(g_comment, text, sizeof g_comment);
  if (fam().bazaar_message) {
    // Flag bit 2 adds an extra call with 1 ahead of the ordinary call with 0, which is made either
    // way.
    if (b[kMsgFlags] & 2) fam().bazaar_message(text, 1);
    fam().bazaar_message(text, 0);
  }
  return 1;
}

void CDuInspect::StopBazar() { g_Bazar = 0; }

void CDuInspect::OnInitialUpdatePrimitive() { g_DuMenuMng.DestroyDrawMenu(kActionMenuId); }

// Emptying the name strings makes OnDrawCalc and buildJobInfo produce them again, because both
// fill a string only while it is empty. The cursor starts on the bazaar button, and m_lastcur and
// m_lastbtn have to agree with that.
void CDuInspect::OnUpdatePrimitive() {
  m_ForcusedItemNo = 0;
  m_TargetUniqNo = gcEquipInspectedUniqNo();
  m_TargetName[0] = m_JobInfo[0] = m_ComlinkName[0] = 0;
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  if (!(g_Bazar && g_BazarRetry < 0)) w->SetButtonStatus(DU_MENUCTRL_DISABLE, kBazaarButton);
  w->SetCursolShape(GetMenuRes(7), 0, 1);
  w->SetCursol(kBazaarButton, 0);
  m_lastcur = kBazaarButton;
  m_lastbtn = kBazaarButton;
}

void CDuInspect::OnActive(unsigned char active) {
  CDuEquipBase::OnActive(active);
  if (!active) return;
  if (m_TargetName[0]) setTitle(m_TargetName);
  if (m_JobInfo[0]) setHelp(m_JobInfo);
  // OnDrawCalc takes qedb.neck off this per call, so with a step of 1 the button waits 121 calls
  // unless a message arrives first.
  g_BazarRetry = 120;
}

// Clears what the window left in the title, the help line and the stored comment. The action menu
// is recreated only if inspection did not come from the shortcut, and only when the existing one
// is absent, not drawn or already asked to go.
void CDuInspect::OnDestroyPrimitive() {
  g_DuMenuMng.DestroyDrawMenu(kItemInfoWindowId);
  LastInspectTime = 0;
  m_TargetUniqNo = 0;
  m_TargetName[0] = m_JobInfo[0] = m_ComlinkName[0] = 0;
  m_ForcusedItemNo = 0;
  if (g_pDuTitle) g_pDuTitle->ClearTitleString(kTextSlot);
  setHelp(nullptr);
  g_comment[0] = 0;
  if (fam().bazaar_message) fam().bazaar_message(nullptr, 0);
  g_DuMenuMng.DestroyDrawMenu(kCommentWindowId);
  if (!m_shortcut && g_pDuBattleMode) {
    CDuMenuCtrlData* a = g_pDuBattleMode->m_pParentMCD;
    if (!a || !g_pDuBattleMode->IsDrawWindow() || a->m_ReqestDestroy) g_DuMenuMng.CreateDrawMenu(kActionMenuId, 1, 0);
  }
}

// Drops the inspection on the chosen request bits; the table is cleared even when no window is
// drawn.
void CDuInspect::OnRecvRequest(unsigned int bits) {
  if (!(bits & kPhaseBits)) return;
  if (IsDrawWindow()) CloseWindows();
  gcEquipClearInspectTable();
}

// Builds the comlink name and the job line once from the received options, then sets the help line
// at each call. Without options it leaves everything as it is.
void CDuInspect::buildJobInfo() {
  const GC_EQUIP_OPT* o = gcEquipInspectOption();
  if (!o) return;
  if (o->comlinkItemNo != 0 && !m_ComlinkName[0]) {
    // One zeroed byte more than the field, so a name filling the whole field is still terminated.
    char packed[sizeof o->comlinkName + 1] = {};
    std::memcpy(packed, o->comlinkName, sizeof o->comlinkName);
    std::snprintf(m_ComlinkName, sizeof m_ComlinkName, "%s", FromCompressStr(packed));
    gcChatScrub(m_ComlinkName);
  }
  if (!m_JobInfo[0]) {
    auto jobName = [](int job) {
      const char* s = VmStrGet(kJobPage, job);
      return s ? s : "";
    };
    if (o->job[0] > 0) {
      int n = std::snprintf(m_JobInfo, sizeof m_JobInfo, "Lv%2d %s", o->lvl[0], jobName(o->job[0]));
      // snprintf returns the length it wanted, not what it wrote. If the first part was cut short,
      // n would point past the buffer, so the second job is left out.
      if (o->job[1] > 0 && n > 0 && static_cast<std::size_t>(n) < sizeof m_JobInfo)
        std::snprintf(m_JobInfo + n, sizeof m_JobInfo - static_cast<std::size_t>(n), " / Lv%2d %s", o->lvl[1],
                      jobName(o->job[1]));
    } else {
      std::snprintf(m_JobInfo, sizeof m_JobInfo, "%s", "\x81\x48\x81\x40\x81\x48\x81\x40\x81\x48");
    }
  }
  setHelp(m_JobInfo);
}

// Refreshes the items and the bazaar button on each call, but the title, job line and item details
// only while this window is the current one.
void CDuInspect::OnDrawCalc(char current) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !pGlobalNowZone) return;
  // Rebuilt from zero so that a slot whose item has gone from the inspect table becomes empty
  // again.
  std::memset(m_ItemTbl, 0, sizeof m_ItemTbl);
  for (const GC_EQUIP_INFO* e = gcEquipInspectedItem(nullptr); e; e = gcEquipInspectedItem(e))
    if (e->EquipKind >= 0 && e->EquipKind < 16) m_ItemTbl[e->EquipKind] = e->ItemNo;
  g_BazarRetry = static_cast<s16>(g_BazarRetry - qedb.neck);
  const bool disabled = w->GetButtonStatus(kBazaarButton) == DU_MENUCTRL_DISABLE;
  if (g_Bazar && (g_BazarFirst || g_BazarRetry < 0)) {
    if (disabled) w->SetButtonStatus(DU_MENUCTRL_ENABLE, kBazaarButton);
    // Holding the countdown negative keeps the button enabled after g_BazarFirst is cleared by
    // opening the bazaar.
    g_BazarRetry = -1;
  } else if (!disabled) {
    w->SetButtonStatus(DU_MENUCTRL_DISABLE, kBazaarButton);
  }
  if (w->m_CursolNum != m_lastcur) {
    w->SetCursolShape(GetMenuRes(w->m_CursolNum == kBazaarButton ? 7 : 11), 0, 1);
    m_lastcur = w->m_CursolNum;
  }
  if (!current) return;
  const u32 uniq = gcEquipInspectedUniqNo();
  if (!m_TargetName[0] && uniq) {
    // Only player buffers are searched, so an inspected monster gets no title from here.
    for (int i = kFirstPc; i <= kLastPc; ++i) {
      VmAtelBuff* b = buff(i);
      if (!b || !b->CheckId(uniq)) continue;
      char name[25] = {};
      std::memcpy(name, b->name, 24);
      gcChatScrub(name);
      short width = 200;
      if (g_pDuTitle && g_pDuTitle->m_pParentMCD) {
        DURECT r{};
        g_pDuTitle->m_pParentMCD->GetWindowLocate(r);
        // The name is cut to the title window's width less 9, or to 200 when there is no such
        // window.
        width = static_cast<short>(r.right - r.left - 9);
      }
      TzwNormalFont().TzwCutString(reinterpret_cast<const u8*>(name), reinterpret_cast<u8*>(m_TargetName),
                                   static_cast<u16>(width > 0 ? width : 0), sizeof m_TargetName);
      setTitle(m_TargetName);
    }
  }
  buildJobInfo();
  showItemInfo(0);
}

// Follows the cursor: the bazaar button shows the comment, a slot button shows its item. Buttons
// that map to no slot change nothing.
void CDuInspect::showItemInfo(char) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  const int button = w->m_CursolNum;
  if (button == kBazaarButton) {
    g_DuMenuMng.DestroyDrawMenu(kItemInfoWindowId);
    // The comment in the help line too, and the comment window beside this one.
    setHelp(g_comment[0] ? g_comment : m_JobInfo);
    if (fam().bazaar_comment_open) fam().bazaar_comment_open();
    return;
  }
  const int s = SlotOfButton(button);
  if (s < 0) return;
  // A slot shows its item instead of the comment.
  g_DuMenuMng.DestroyDrawMenu(kCommentWindowId);
  const u16 itemNo = m_ItemTbl[s];
  // The item window is refreshed only when the item under the cursor differs from the last one,
  // which m_ForcusedItemNo remembers.
  if (itemNo != m_ForcusedItemNo && fam().item_info_show) fam().item_info_show(itemNo);
  if (m_JobInfo[0]) setHelp(m_JobInfo);
  m_ForcusedItemNo = itemNo;
}

void CDuInspect::OnKeyDown(short key, short button) {
  switch (key) {
    case kKeyOk:
      if (button == kBazaarButton && fam().bazaar_open) {
        fam().bazaar_open();
        g_BazarFirst = 0;
      }
      return;
    case kKeyCancel:
      CloseWindows();
      return;
    case kKeyDown:
    case kKeyUp:
    case kKeyRight:
    case kKeyLeft:
      if (m_lastbtn == kBazaarButton && button != kBazaarButton && m_pParentMCD) {
        // Returns to the group of four buttons the cursor left. Leaving from button 10 stores (10
        // - 1) / 4 = 2; coming back onto button 2 then moves the cursor to 2 * 4 + 2 = 10.
        const int to = m_retbtn * 4 + button;
        if (to >= 1 && to <= 16) m_pParentMCD->SetCursol(static_cast<short>(to), 0);
      } else if (button != kBazaarButton && button >= 1) {
        m_retbtn = static_cast<s16>((button - 1) / 4);
      }
      // Read back from the window because SetCursol above may have moved the cursor away from
      // button.
      m_lastbtn = m_pParentMCD ? m_pParentMCD->m_CursolNum : button;
      return;
    default:
      return;
  }
}

void CDuInspect::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w || !g_pDuItemData) return;
  for (short b = 1; b <= 16; ++b) {
    const int s = SlotOfButton(b);
    if (s < 0 || m_ItemTbl[s] == 0) continue;
    DURECT r{};
    w->GetButtonLocate(r, b);
    g_pDuItemData->DrawIcon(m_ItemTbl[s], static_cast<s16>(r.left), static_cast<s16>(r.top), static_cast<s16>(0), kNormal);
  }
  const GC_EQUIP_OPT* o = gcEquipInspectOption();
  if (!o || o->comlinkItemNo == 0 || !m_ComlinkName[0]) return;
  CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(o->comlinkItemNo);
  // The comlink icon and name wait until the item's data has been loaded.
  if (!def || !g_pDuItemData->IsLoaded(def)) return;
  DURECT r{};
  w->GetWindowLocate(r);
  // Spreads a small colour component over a byte: 0 gives 56 and 15 gives 251, while 16 would
  // already overflow into the neighbouring component.
  auto c = [](unsigned v) { return static_cast<u32>(13 * v + 56); };
  const u32 colour = 0x80000000u | c(o->comlinkR) << 16 | c(o->comlinkG) << 8 | c(o->comlinkB);
  g_pDuItemData->DrawIcon(o->comlinkItemNo, static_cast<s16>(r.left + 16), static_cast<s16>(r.top + 162), 0.5f, colour);
  RoDrawStringLimited(140, static_cast<short>(r.left + 36), static_cast<short>(r.top + 166), m_ComlinkName, kNormal);
}
