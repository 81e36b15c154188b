/*
 * Runs a trade between two players on the client, from the invitation to the closing of the
 * windows. CDuTrade keeps two identities, the partner it asked or trades with (m_TargetId) and a
 * player whose request waits for an answer (m_RequestId), and a status for each side. Server
 * records arrive through the callbacks and move that state, while menu choices and keys send
 * requests. The offers live in the zone's trade state, which both windows read each time they
 * draw. Changing an offer sets both statuses back to TRADESTATUS_SET, so a confirmation holds just
 * for the offer it was given on.
 */
#include "main/windows/item/trade.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "main/actor/actor.h"
#include "main/actor/atelnet/atel_buff.h"
#include "main/net/game_cli/gc_chat.h"
#include "main/net/game_cli/gc_gm.h"
#include "main/net/game_cli/gc_group.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_trade.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/du_mouse.h"
#include "main/ui/item_data.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/ui/yesno.h"
#include "main/windows/item/item_ctrl.h"
#include "main/windows/item/item_family.h"
#include "main/windows/item/item_info.h"
#include "main/windows/item/money.h"

CDuTrade* g_pDuTrade = nullptr;
CDuGift* g_pDuGift = nullptr;
RoWndItemCtrlTrade* g_pItemCtrlTrade = nullptr;

namespace {

constexpr short kKeyDown = 1, kKeyUp = 2, kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8;
constexpr float kNearSquared = 36.0f;  // 6 units
constexpr u32 kNeutral = 0x80808080u;
constexpr u32 kOwnConfirmed = 0x80204080u;
constexpr u32 kPartnerConfirmed = 0x80804020u;
// Item number that marks an entry as money. Money sits in slot 0 of both offers, so the code for
// item cells skips or refuses this number.
constexpr u16 kMoneyItem = 0xFFFF;
// 0 can't serve as "no slot" because it is the money slot.
constexpr u8 kNoSlot = 255;
constexpr u16 kAreaExclusive = 8;
constexpr u32 kPropertyNoTrade = 0x4000;
constexpr u32 kPropertyBlocksTrade = 0x20000;  // a window of this property keeps the trade shut
constexpr unsigned kPhaseRequests = 0x838;
constexpr int kShapesMoney = 7, kShapesOther = 11;
constexpr int kRequestPage = 10, kRequestText = 20, kDialogPage = 12, kDialogText = 44;
constexpr u8 kGmTrace = 0x10;
constexpr u8 kTraceType = 0xBF;

void play(int (*sound)()) {
  if (sound) sound();
}

// Does nothing when the window does not exist, so callers need not check that it is open.
void focus(const char* id) {
  if (CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id)) g_DuMenuMng.ActiveDrawMenu(w, 1);
}

u32 now() { return ntTimeNowGetSec(); }

// Both number fields get the same character. Callers pass 0 when there is nobody to name.
void message(u16 no, u32 uniqueNo) {
  SYSMES m{};
  m.CasUniqueNo = m.TarUniqueNo = uniqueNo;
  m.MesNo = no;
  DuItemPutSystemMessage(&m);
}

// Prints nothing unless the kGmTrace bit is set in pGcGmSys->Flg. The body is cut to 199
// characters; with the 11 of the prefix that makes 210, which fits the 224 bytes of line.
void trace(const char* format, ...) {
  if (!pGcGmSys || !(pGcGmSys->Flg & kGmTrace) || !g_pMsgZurData) return;
  char body[200];
  va_list args;
  va_start(args, format);
  std::vsnprintf(body, sizeof body, format, args);
  va_end(args);
  char line[224];
  std::snprintf(line, sizeof line, "[DBG:TRADE]%s", body);
  DU_DATAHEDDER h{kTraceType, 0, 0};
  g_pMsgZurData->AddString(line, &h, 0, 0);
}

const VmAtelBuff* buffOf(u16 index) { return AtelBuffAt(index); }

const char* bufferName(u16 index) {
  const VmAtelBuff* b = buffOf(index);
  return b ? b->name : nullptr;
}

// Null while there is no zone. Callers fetch the pointer anew for each use and do not keep it,
// since it points into the current zone.
GC_ITEM_TRADE* tradeState() {
  GC_ZONE* z = pGlobalNowZone;
  return z ? &z->ItemSys.Trade : nullptr;
}

// Copies the bytes because the offset in the record need not be aligned for a u32. It checks no
// length: the caller compares Size() first.
u32 u32At(const GP_GAME* r, int at) {
  u32 v = 0;
  std::memcpy(&v, r->bytes() + at, 4);
  return v;
}
u16 u16At(const GP_GAME* r, int at) {
  u16 v = 0;
  std::memcpy(&v, r->bytes() + at, 2);
  return v;
}

// Picks the cursor shape by what the cursor stands on, money or anything else, and hands the
// cursor position back through last.
void setShape(CDuMenuCtrlData* w, s16& last) {
  if (!w) return;
  w->SetCursolShape(GetMenuRes(w->m_CursolNum == CDuTrade::kButtonMoney ? kShapesMoney : kShapesOther), 0, 1);
  last = w->m_CursolNum;
}

// False unless the menu holds the mouse, so a pointer merely resting over a window does not count.
bool pointerOn(const char* id) {
  CDuMouse* mouse = DuGetMouse();
  CDuMenuCtrlData* w = g_DuMenuMng.GetMenuCtrlData(id);
  if (!mouse || !w || !mouse->IsLockedByMenu()) return false;
  tagPOINT p;
  g_DuMenuMng.GetMousePoint(p);
  return w->IsOnWindow(p) != 0;
}

}  // namespace

// Two bounds apply: limit is the length of the source field, which may lack a terminator, and size
// is the room in out with its terminator. With size 16 and limit 24 at most 15 characters are
// copied. A null name gives an empty string.
void DuCopyPlayerName(char* out, int size, const char* name, int limit) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!name) return;
  int n = 0;
  while (n < size - 1 && n < limit && name[n]) {
    out[n] = name[n];
    ++n;
  }
  out[n] = 0;
  // Runs after the terminator is written, as it works on the finished string in place.
  gcChatScrub(out);
}

// Puts name in place of the first %s by hand. The format comes from the string table, so it is
// never used as a printf format itself, and other percent signs print as they stand.
void DuFormatName(char* out, int size, const char* format, const char* name) {
  if (!out || size <= 0) return;
  out[0] = 0;
  if (!format) return;
  const char* at = std::strstr(format, "%s");
  if (!at) {
    std::snprintf(out, static_cast<size_t>(size), "%s", format);
    return;
  }
  // For "Ask %s now" and "Bob", at - format is 4: "Ask " is printed, then "Bob", then the rest
  // from at + 2, " now".
  std::snprintf(out, static_cast<size_t>(size), "%.*s%s%s", static_cast<int>(at - format), format, name ? name : "",
                at + 2);
}

// ---- the trade object --------------------------------------------------------------------------

CDuTrade::CDuTrade() {
  // m_ctrl is assigned just when this object makes the control, so it doubles as the mark of
  // ownership that the destructor goes by.
  if (!g_pItemCtrlTrade) g_pItemCtrlTrade = m_ctrl = new RoWndItemCtrlTrade;
  ClearAllStatus();
}

CDuTrade::~CDuTrade() {
  ReleaseInstance();
  // The global is cleared before the delete so that it does not go on pointing at a freed control.
  if (g_pItemCtrlTrade == m_ctrl) g_pItemCtrlTrade = nullptr;
  delete m_ctrl;
}

// Leaves the waiting request, m_RemoteStatus and m_CanceledTime as they are.
void CDuTrade::ClearAllStatus() {
  m_LastSendTime = 0;
  m_CancelTime = 0;
  m_TargetId = CHAR_ID{};
  m_LocalStatus = TRADESTATUS_NONE;
}

// Maps a button of the window to its place in MyList: button 3 gives slot 3, the money button slot
// 0, and the confirm and cancel buttons kNoSlot.
u8 CDuTrade::ButtonSlot(int button) {
  if (button >= 1 && button <= 8) return static_cast<u8>(button);
  if (button == kButtonMoney) return 0;
  return kNoSlot;
}

char CDuTrade::CallBackInit() {
  char ok = gcZoneRecvCallBack(GP_SERV_COMMAND_ITEM_TRADE_REQ, DuRecvItemTradeReq);
  // The registration stands left of && so that it runs even when an earlier one failed; the other
  // way round, one failure would skip the rest.
  ok = static_cast<char>(gcZoneRecvCallBack(GP_SERV_COMMAND_ITEM_TRADE_RES, DuRecvItemTradeRes) && ok);
  ok = static_cast<char>(gcZoneRecvCallBack(GP_SERV_COMMAND_ITEM_TRADE_LIST, DuRecvItemTradeList) && ok);
  return ok ? 1 : 0;
}

void CDuTrade::ShowInvalidTargetMessage(const CHAR_ID& target) { message(DUTRADEMSG_TARGETERR, target.UniqueNo); }

// Tells whether the partner is within 6 units and posts DUTRADEMSG_NOTHERE when not, so callers
// add no message of their own. strict leaves the test to VmActor::CheckTargetDistance, otherwise
// the straight distance decides. A missing actor on either side counts as too far.
char CDuTrade::CheckTargetDist(const CHAR_ID& target, char strict) {
  const CHAR_ID* own = gcZoneCharID();
  if (!own || own->UniqueNo == 0 || target.UniqueNo == 0) {
    message(DUTRADEMSG_NOTHERE, target.UniqueNo);
    return 0;
  }
  const VmAtelBuff* mine = buffOf(own->GuideNo);
  const VmAtelBuff* theirs = buffOf(target.GuideNo);
  VmActor* a = mine ? mine->actp : nullptr;
  VmActor* b = theirs ? theirs->actp : nullptr;
  bool near = false;
  if (a && b) {
    if (strict) {
      near = VmActor::CheckTargetDistance(a, b, kNearSquared) != 0;
    } else {
      // Compares squares to save the root: offsets 3, 4, 0 give 25 and are near, 5, 4, 0 give 41
      // and are not.
      const float dx = a->pos[0] - b->pos[0], dy = a->pos[1] - b->pos[1], dz = a->pos[2] - b->pos[2];
      near = dx * dx + dy * dy + dz * dz <= kNearSquared;
    }
  }
  if (!near) message(DUTRADEMSG_NOTHERE, target.UniqueNo);
  return near ? 1 : 0;
}

// Calls off a trade, an own invitation or a waiting request. It returns 0 and changes nothing when
// there is none or the cancel could not be set. It closes no window and keeps m_RequestId; callers
// that need either do it themselves.
char CDuTrade::TradeCancel(u32) {
  if (m_TargetId.UniqueNo == 0 && m_RequestId.UniqueNo == 0) return 0;
  if (!gcItemTradeCancellSet()) return 0;
  trace("//tno");
  m_TargetId = CHAR_ID{};
  m_TraderName[0] = 0;
  m_LocalStatus = TRADESTATUS_NONE;
  m_LastSendTime = 0;
  m_CancelTime = 0;
  return 1;
}

// Closes the windows of a trade and sends nothing itself. Clear m_TargetId before calling it when
// the server already ended the trade, because OnDestroyPrimitive sends a cancel while a target is
// set.
char CDuTrade::RequestExitTradeMode() {
  g_DuMenuMng.DestroyDrawMenu(kTradeMenuId);
  g_DuMenuMng.DestroyDrawMenu(kGiftMenuId);
  if (g_pRoWndItem && g_pRoWndItem->IsDrawWindow()) g_pRoWndItem->Close();
  g_DuMenuMng.DestroyDrawMenu(kMoneyMenuId);
  g_DuMenuMng.DestroyDrawMenu(kItemCtrlMenuId);
  g_DuMenuMng.DestroyDrawMenu(kMoneyCtrlMenuId);
  return 1;
}

void CDuTrade::closeCancelDialog() {
  if (m_CancelTime == 0) return;
  // The yes/no window is shared, so the callback is compared first; without that, a question asked
  // by someone else would be closed.
  if (g_pRoWndYesno && g_pRoWndYesno->GetCallback() == _TradeCancelCB) g_pRoWndYesno->Close(0);
  m_CancelTime = 0;
}

// One menu entry with three meanings, tried in order: accept a waiting request, deal with an own
// invitation that is still open, or invite target. In the first two cases target is not looked at.
char CDuTrade::TradeMenuSelected(const CHAR_ID& target) {
  const u32 t = now();
  if (m_RequestId.GuideNo != 0) {
    const VmAtelBuff* b = buffOf(m_RequestId.GuideNo);
    // An actor index can pass to another character, so the unique number stored there has to match
    // as well. If it does not, or the player is too far away, the request is dropped and nothing
    // is accepted.
    if (b && b->id.UniqueNo == m_RequestId.UniqueNo && CheckTargetDist(m_RequestId, 1)) {
      gcItemTradeStartSet();
      // "受諾"
      trace("\x8E\xF3\x91\xF8");
      return 1;
    }
    m_RequestId = CHAR_ID{};
    m_RequestName[0] = 0;
    return 0;
  }
  if (m_TargetId.GuideNo != 0) {
    if (!CheckTargetDist(m_TargetId, 0)) {
      TradeCancel(0);
      return 1;
    }
    // An invitation just sent, or a dialog just answered, makes a further choice count for
    // nothing, so a repeated press does not cancel at once.
    if (t <= m_LastSendTime + kNearSeconds || (m_CanceledTime != 0 && t <= m_CanceledTime + kAfterDialogSeconds))
      return 0;
    // Up to kOpenSeconds after sending, the player is asked before the invitation is cancelled.
    // Later it is cancelled without a question.
    if (t < m_LastSendTime + kOpenSeconds) {
      if (m_CancelTime != 0 && t <= m_CancelTime + kDialogSeconds) return 1;
      DuFormatName(m_DialogMsg, sizeof m_DialogMsg, VmStrGet(kDialogPage, kDialogText), m_TraderName);
      if (g_pRoWndYesno) {
        g_pRoWndYesno->Close(0);
        // m_CancelTime is set just when the dialog really opened: nonzero means that it is up, and
        // closeCancelDialog relies on this.
        if (g_pRoWndYesno->Open(_TradeCancelCB, this, m_DialogMsg, 0, " ", 1)) m_CancelTime = t;
      }
      return 1;
    }
    TradeCancel(0);
    return 1;
  }
  const CHAR_ID* own = gcZoneCharID();
  if (own && target.UniqueNo == own->UniqueNo) {
    // "自分は対象外"
    trace("\x8E\xA9\x95\xAA\x82\xCD\x91\xCE\x8F\xDB\x8A\x4F");
    message(DUTRADEMSG_TARGETERR, own->UniqueNo);
    return 0;
  }
  if (target.GuideNo == 0) {
    // "ターゲットなしの要求"
    trace("\x83\x5E\x81\x5B\x83\x51\x83\x62\x83\x67\x82\xC8\x82\xB5\x82\xCC\x97\x76\x8B\x81");
    message(DUTRADEMSG_NOTARGET, 0);
    return 1;
  }
  if (!CheckTargetDist(target, 1)) return 0;
  // (a dialog closed within the last seconds; none has closed while the time is 0)
  if (m_CanceledTime != 0 && t <= m_CanceledTime + kDialogSeconds) return 0;
  m_CancelTime = 0;
  m_TraderName[0] = 0;
  m_TargetId = CHAR_ID{};
  // The target is recorded after the request is set. If that fails, m_TargetId stays empty and the
  // next choice starts afresh.
  if (!gcItemTradeReqSet(target.UniqueNo, static_cast<u16>(target.GuideNo))) return 1;
  // "新規要求"
  trace("\x90\x56\x8B\x4B\x97\x76\x8B\x81");
  DuCopyPlayerName(m_TraderName, sizeof m_TraderName, bufferName(static_cast<u16>(target.GuideNo)),
                   static_cast<int>(sizeof(VmAtelBuff::name)));
  m_TargetId = target;
  char line[128];
  DuFormatName(line, sizeof line, VmStrGet(kRequestPage, kRequestText), m_TraderName);
  if (g_pMsgZurData && line[0]) g_pMsgZurData->AddSystemString(line);
  m_LastSendTime = t;
  return 1;
}

// Either answer stamps m_CanceledTime, which holds off further choices in TradeMenuSelected for a
// few seconds. Clearing m_CancelTime marks the dialog as gone.
void CDuTrade::_TradeCancelCB(void* user, char yes) {
  auto* self = static_cast<CDuTrade*>(user);
  if (!self) return;
  if (yes) {
    // "誘いをキャンセル"
    trace("\x97\x55\x82\xA2\x82\xF0\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B");
    self->TradeCancel(0);
  }
  self->m_CanceledTime = now();
  self->m_CancelTime = 0;
}

// ---- the records -------------------------------------------------------------------------------

char CDuTrade::DuRecvItemTradeReq(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* recv) {
  // The fields are the unique number at byte 4 and the actor index at byte 8, ending at byte 10;
  // shorter records are dropped before anything is read.
  if (!recv || recv->Size() < 12 || !g_pDuTrade) return 1;
  const u32 uniqueNo = u32At(recv, 4);
  const u16 index = u16At(recv, 8);
  // "要求受信(%d/%d)"
  trace("\x97\x76\x8B\x81\x8E\xF3\x90\x4D(%d/%d)", static_cast<int>(uniqueNo), index);
  const VmAtelBuff* b = buffOf(index);
  g_pDuTrade->recvTradeRequest(uniqueNo, index, b ? b->name : nullptr);
  return 1;
}

char CDuTrade::DuRecvItemTradeRes(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* recv) {
  // The unique number is at byte 4, the kind at 8 and the actor index at 12, so the index ends
  // within the 16 bytes asked for.
  if (!recv || recv->Size() < 16 || !g_pDuTrade) return 1;
  const u32 uniqueNo = u32At(recv, 4);
  const s32 kind = static_cast<s32>(u32At(recv, 8));
  const u16 index = u16At(recv, 12);
  // "状態変化受信[%d](%d/%d)"
  trace("\x8F\xF3\x91\xD4\x95\xCF\x89\xBB\x8E\xF3\x90\x4D[%d](%d/%d)", kind, static_cast<int>(uniqueNo), index);
  if (kind == GP_ITEM_TRADE_RES_KIND_START) g_pDuTrade->recvTradeStartInfo(uniqueNo, index);
  else g_pDuTrade->recvTradeStatusChange(kind, uniqueNo, index);
  return 1;
}

char CDuTrade::DuRecvItemTradeList(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* recv) {
  if (!recv || !g_pDuTrade) return 1;
  // "アイテム更新"
  trace("\x83\x41\x83\x43\x83\x65\x83\x80\x8D\x58\x90\x56");
  // A new list means the offers are no longer what was confirmed, so both sides go back to the
  // unconfirmed status and have to confirm again.
  g_pDuTrade->m_RemoteStatus = g_pDuTrade->m_LocalStatus = TRADESTATUS_SET;
  return 1;
}

// A newer request replaces one that still waits, but a request that comes during a trade is
// ignored. The name may be null and then becomes empty.
void CDuTrade::recvTradeRequest(u32 uniqueNo, u16 actIndex, const char* name) {
  char scrubbed[32];
  DuCopyPlayerName(scrubbed, sizeof scrubbed, name, static_cast<int>(sizeof(VmAtelBuff::name)));
  if (m_RequestId.GuideNo != 0) {
    // "BUSY 状態で %s から要求 -> 対象変更"
    trace("BUSY \x8F\xF3\x91\xD4\x82\xC5 %s \x82\xA9\x82\xE7\x97\x76\x8B\x81 -> \x91\xCE\x8F\xDB\x95\xCF\x8D\x58", name ? scrubbed : "???");
  } else if (Trading()) {
    // "トレード中に%sから新規要求？-> 無視"
    trace("\x83\x67\x83\x8C\x81\x5B\x83\x68\x92\x86\x82\xC9%s\x82\xA9\x82\xE7\x90\x56\x8B\x4B\x97\x76\x8B\x81\x81\x48-> \x96\xB3\x8E\x8B", scrubbed);
    return;
  }
  // "%s から誘い"
  trace("%s \x82\xA9\x82\xE7\x97\x55\x82\xA2", scrubbed);
  // Copies as many bytes as m_RequestName has, so that array must not grow beyond the 32 of
  // scrubbed.
  std::memcpy(m_RequestName, scrubbed, sizeof m_RequestName);
  m_RequestId = CHAR_ID{actIndex, uniqueNo};
  message(DUTRADEMSG_RECVREQ, uniqueNo);
  m_RemoteStatus = m_LocalStatus = TRADESTATUS_SETUP;
}

// Finds out whose invitation was accepted: a match with m_RequestId means this player accepted, a
// match with m_TargetId that the partner did. Anything else, such as a start for an invitation
// cancelled meanwhile, opens nothing. The tests for 0 keep a record without a number from matching
// an empty identity.
void CDuTrade::recvTradeStartInfo(u32 uniqueNo, u16 actIndex) {
  if (uniqueNo != 0 && uniqueNo == m_RequestId.UniqueNo) {
    // The requester becomes the partner, and the request is emptied so that the menu entry does
    // not accept it a second time.
    m_TargetId = m_RequestId;
    std::memcpy(m_TraderName, m_RequestName, sizeof m_TraderName);
    m_RequestId = CHAR_ID{};
    m_RequestName[0] = 0;
    // "%s との開始(自分受諾)"
    trace("%s \x82\xC6\x82\xCC\x8A\x4A\x8E\x6E(\x8E\xA9\x95\xAA\x8E\xF3\x91\xF8)", m_TraderName);
  } else if (uniqueNo != 0 && uniqueNo == m_TargetId.UniqueNo) {
    m_RequestId = CHAR_ID{};
    m_RequestName[0] = 0;
    closeCancelDialog();
    // "%s との開始(相手承諾)"
    trace("%s \x82\xC6\x82\xCC\x8A\x4A\x8E\x6E(\x91\x8A\x8E\xE8\x8F\xB3\x91\xF8)", m_TraderName);
  } else {
    if (m_RequestId.UniqueNo == 0 && m_TargetId.UniqueNo == 0)
      // "身に覚えのない許可(%d/%d)"
      trace("\x90\x67\x82\xC9\x8A\x6F\x82\xA6\x82\xCC\x82\xC8\x82\xA2\x8B\x96\x89\xC2(%d/%d)", static_cast<int>(uniqueNo), actIndex);
    else
      // "該当要求のない開始許可(%d/%d) おそらく先ほどキャンセルしたもの -> 無視"
      trace("\x8A\x59\x93\x96\x97\x76\x8B\x81\x82\xCC\x82\xC8\x82\xA2\x8A\x4A\x8E\x6E\x8B\x96\x89\xC2(%d/%d) \x82\xA8\x82\xBB\x82\xE7\x82\xAD\x90\xE6\x82\xD9\x82\xC7\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B\x82\xB5\x82\xBD\x82\xE0\x82\xCC -> \x96\xB3\x8E\x8B", static_cast<int>(uniqueNo), actIndex);
    return;
  }
  RequestEnterTradeMode();
}

char CDuTrade::RequestEnterTradeMode() {
  // The place, the distance or an open window can have changed between invitation and start, so
  // they are checked here, and the server gets a cancel when one of them forbids the trade.
  if (!DuCheckExecluseArea(kAreaExclusive) || !CheckTargetDist(m_TargetId, 0) ||
      g_DuMenuMng.IsPropertyWindow(kPropertyBlocksTrade)) {
    TradeCancel(0);
    return 0;
  }
  if (g_pRoWndItem) g_pRoWndItem->Open(g_pItemCtrlTrade);
  g_DuMenuMng.CreateDrawMenu(kMoneyMenuId, 1, 0);
  g_DuMenuMng.CreateDrawMenu(kGiftMenuId, 1, 0);
  CDuMenuCtrlData* w = g_DuMenuMng.CreateDrawMenu(kTradeMenuId, 1, 0);
  m_RemoteStatus = m_LocalStatus = TRADESTATUS_SET;
  // The trade window holds the confirm and cancel buttons, so the trade is called off when it
  // cannot be made.
  if (!w && TradeCancel(0)) RequestExitTradeMode();
  return 1;
}

// For a trade the server has ended. The fields are cleared before the windows close, otherwise
// OnDestroyPrimitive would find a target and send a cancel.
void CDuTrade::closeTrade() {
  m_LastSendTime = 0;
  m_CancelTime = 0;
  m_TargetId = CHAR_ID{};
  m_LocalStatus = TRADESTATUS_NONE;
  RequestExitTradeMode();
}

void CDuTrade::recvTradeStatusChange(s32 kind, u32 uniqueNo, u16) {
  // Taken before the switch, because the branches clear the identities and statuses.
  const bool trading = Trading();
  const bool partner = uniqueNo != 0 && uniqueNo == m_TargetId.UniqueNo;
  const bool requester = uniqueNo != 0 && uniqueNo == m_RequestId.UniqueNo;
  switch (kind) {
    case GP_ITEM_TRADE_RES_KIND_CANCELL:
      closeCancelDialog();
      // The order decides what a cancel refers to: a running trade first, then a waiting request,
      // then an own invitation. With none of them it is just traced.
      if (trading) {
        // "取引不成立"
        trace("\x8E\xE6\x88\xF8\x95\x73\x90\xAC\x97\xA7");
        if (partner) message(DUTRADEMSG_CANCEL, uniqueNo);
        closeTrade();
      } else if (requester) {
        // "%sがキャンセル"
        trace("%s\x82\xAA\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B", m_RequestName);
        message(DUTRADEMSG_CANCEL, uniqueNo);
        m_RequestId = CHAR_ID{};
        m_RequestName[0] = 0;
        m_RemoteStatus = TRADESTATUS_NONE;
      } else if (partner) {
        // "%sとの取引はいまできません"
        trace("%s\x82\xC6\x82\xCC\x8E\xE6\x88\xF8\x82\xCD\x82\xA2\x82\xDC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1", m_TraderName);
        message(DUTRADEMSG_CANCEL, uniqueNo);
        m_TargetId = CHAR_ID{};
        m_TraderName[0] = 0;
        m_LocalStatus = TRADESTATUS_NONE;
      } else {
        // "システムからのキャンセル許可"
        trace("\x83\x56\x83\x58\x83\x65\x83\x80\x82\xA9\x82\xE7\x82\xCC\x83\x4C\x83\x83\x83\x93\x83\x5A\x83\x8B\x8B\x96\x89\xC2");
      }
      break;
    case GP_ITEM_TRADE_RES_KIND_MAKE:
      // The partner has confirmed; CDuGift draws the partner's name in another colour while this
      // status lasts.
      m_RemoteStatus = TRADESTATUS_WAIT;
      break;
    case GP_ITEM_TRADE_RES_KIND_MAKECANCELL:
      break;
    case GP_ITEM_TRADE_RES_KIND_ERR_ETC:
    case GP_ITEM_TRADE_RES_KIND_ERR_NOSEARCHYOU:
    case GP_ITEM_TRADE_RES_KIND_ERR_YOUTRADE:
    case GP_ITEM_TRADE_RES_KIND_ERR_LOGOUT:
      closeCancelDialog();
      // An error that names neither the partner nor the requester closes things without a message.
      if (partner || requester) message(DUTRADEMSG_ERROR, uniqueNo);
      if (kind == GP_ITEM_TRADE_RES_KIND_ERR_YOUTRADE && !trading) {
        // The windows stay as they are: an inventory the player had open remains open.
        m_LastSendTime = 0;
        m_CancelTime = 0;
        m_TargetId = CHAR_ID{};
        m_LocalStatus = TRADESTATUS_NONE;
      } else {
        closeTrade();
      }
      break;
    case GP_ITEM_TRADE_RES_KIND_ERR_NOWREQ:
      closeCancelDialog();
      if (trading) closeTrade();
      break;
    case GP_ITEM_TRADE_RES_KIND_END: {
      // The success message names the partner: its number is taken before the fields go.
      const u32 named = m_TargetId.UniqueNo;
      if (trading) {
        // Cleared ahead of RequestExitTradeMode, so that closing the window does not send a cancel
        // for a finished trade.
        m_LastSendTime = 0;
        m_CancelTime = 0;
        m_TargetId = CHAR_ID{};
        m_LocalStatus = TRADESTATUS_NONE;
      }
      message(DUTRADEMSG_SUCCESS, named);
      RequestExitTradeMode();
      break;
    }
    default:
      break;
  }
}

// ---- the offer ---------------------------------------------------------------------------------

u32 CDuTrade::IsSelectedItem(u8 itemIndex) const {
  // Gives the offered count, or 0 when the item is not on offer: an entry with ItemIndex 12 and
  // ItemNum 5 returns 5 for index 12. Index 0 is turned away because money is listed under it.
  const GC_ITEM_TRADE* t = tradeState();
  if (!t || itemIndex == 0) return 0;
  for (const GC_ITEM_TRADE_MYLIST& e : t->MyList)
    if (e.ItemNo != 0 && e.ItemIndex == itemIndex) return e.ItemNum;
  return 0;
}

// Puts an item or a sum into the offer at the cell under the trade window's cursor, or takes an
// item out that is already offered. Arguments that do not suit the cell change nothing, and the
// result is 1 in either case.
char CDuTrade::SetTrade(u16 itemIndex, u16 itemNo, int count) {
  const int button = m_pParentMCD ? m_pParentMCD->m_CursolNum : -1;
  u8 slot = ButtonSlot(button);
  // Takes back an own confirmation before the offer changes; callers run it ahead of
  // gcItemTradeMyListSet.
  auto withdraw = [this] {
    if (m_LocalStatus != TRADESTATUS_SET) {
      trace("gcItemTradeMakeCancellSet()");
      gcItemTradeMakeCancellSet();
    }
  };
  if (slot == 0) {
    // The money cell accepts money alone, and the check below keeps money out of the item cells.
    if (itemIndex != 0 || itemNo != kMoneyItem) return 1;
    withdraw();
    gcItemTradeMyListSet(0, static_cast<u32>(count), 0);
    m_RemoteStatus = m_LocalStatus = TRADESTATUS_SET;
    return 1;
  }
  GC_ITEM_TRADE* t = tradeState();
  if (slot == kNoSlot || !t || itemIndex == 0 || itemNo == 0 || itemNo == kMoneyItem) return 1;
  // An item already on offer moves the choice to its own slot, so it cannot fill two. With the
  // cursor on cell 2 and the item in slot 5, slot becomes 5, that entry is emptied and cell 2
  // stays as it was.
  for (u8 s = 1; s < kSlots; ++s)
    if (t->MyList[s].ItemNo != 0 && t->MyList[s].ItemIndex == itemIndex) {
      slot = s;
      break;
    }
  withdraw();
  const GC_ITEM_TRADE_MYLIST& e = t->MyList[slot];
  if (e.ItemNo != 0 && e.ItemIndex == itemIndex) gcItemTradeMyListSet(0, 0, slot);
  else gcItemTradeMyListSet(static_cast<u8>(itemIndex), static_cast<u32>(count), slot);
  m_RemoteStatus = m_LocalStatus = TRADESTATUS_SET;
  return 1;
}

void CDuTrade::TradeMoneyCallBack(int amount, void*) {
  // A negative amount leaves the offer alone, while 0 goes through and sets the sum to nothing.
  if (amount >= 0 && g_pDuTrade) g_pDuTrade->SetTrade(0, kMoneyItem, amount);
}

// Disabled is tested before picked, so it wins when both apply. Worn equipment, items whose
// property forbids trading and the active comlink are disabled.
u32 RoWndItemCtrlTrade::DispFilter(const GC_ITEM_DATA* item, CDuItemDataMenber* def) {
  if (!item) return kItemRowNormal;
  const u8 slot = item->Head.ItemIndex;
  const DuItemFamilyHooks& family = DuItemFamily();
  // Starts at -1, which matches no slot, and is compared only after the call reports an active
  // comlink.
  int comlinkSlot = -1;
  const bool comlink = gcGroupComlinkActiveGet(nullptr, &comlinkSlot) && comlinkSlot == slot;
  if ((family.is_equipment && family.is_equipment(slot)) || (def && (def->Property() & kPropertyNoTrade)) || comlink)
    return kItemRowDisabled;
  if (g_pDuTrade && g_pDuTrade->IsSelectedItem(slot)) return kItemRowPicked;
  return kItemRowNormal;
}

void RoWndItemCtrlTrade::OnKey(short key, short, u8, GC_ITEM_DATA* item) {
  if (key == kKeyCancel) {
    focus(kTradeMenuId);
    return;
  }
  if (key != kKeyOk || !item) return;
  // The item pointer itself travels to TradeCallBack, so the record has to stay in place until the
  // count window answers.
  if (g_pDuItemCtrl) g_pDuItemCtrl->Open(1, static_cast<int>(item->Head.stack), TradeCallBack, item, nullptr);
  play(DuGetMenuSounds().click);
}

// A count of 0 or less leaves the offer alone, but the focus returns to the trade window in any
// case.
void RoWndItemCtrlTrade::TradeCallBack(int count, void* user) {
  const auto* item = static_cast<const GC_ITEM_DATA*>(user);
  if (count > 0 && item && g_pDuTrade) g_pDuTrade->SetTrade(item->Head.ItemIndex, item->Head.ItemNo, count);
  focus(kTradeMenuId);
}

// ---- the trade window --------------------------------------------------------------------------

void CDuTrade::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_WindowRect);
  m_lastcur = 1;
}

void CDuTrade::OnDestroyPrimitive() {
  // Closing the window with a partner still set counts as a cancel. The fields are then cleared
  // again because TradeCancel leaves them when it fails.
  if (m_TargetId.UniqueNo != 0) TradeCancel(0);
  m_LastSendTime = 0;
  m_CancelTime = 0;
  m_TargetId = CHAR_ID{};
  m_LocalStatus = TRADESTATUS_NONE;
  // Lets the next invitation go out without the pause that follows a dialog.
  m_CanceledTime = 0;
}

void CDuTrade::followCursorShape() { setShape(m_pParentMCD, m_lastcur); }

// In TRADESTATUS_SET the cells open the money window or the inventory. In TRADESTATUS_WAIT OK on a
// cell just leads to the confirm button, so the offer cannot be edited from here.
void CDuTrade::OnKeyDown(short key, short button) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  const bool wait = m_LocalStatus == TRADESTATUS_WAIT;
  switch (key) {
    case kKeyOk:
      if (button == kButtonMoney) {
        if (m_LocalStatus == TRADESTATUS_SET) {
          const GC_ITEM_TRADE* t = tradeState();
          const int amount = t && t->MyList[0].ItemNo == kMoneyItem ? static_cast<int>(t->MyList[0].ItemNum) : 0;
          if (g_pDuMoneyCtrl) g_pDuMoneyCtrl->Open(amount, 0, TradeMoneyCallBack, nullptr);
        } else if (wait) {
          w->SetCursol(kButtonConfirm, 1);
        }
      } else if (button == kButtonCancel) {
        // The windows stay open when the cancel could not be set, so the player can try again. The
        // return skips the cursor work on a window that may be gone.
        if (TradeCancel(0)) RequestExitTradeMode();
        return;
      } else if (button == kButtonConfirm) {
        // The status changes only after the confirmation was set, and a second OK while waiting
        // sends nothing.
        if (!wait && gcItemTradeMakeSet()) {
          trace("//tmake");
          m_LocalStatus = TRADESTATUS_WAIT;
        }
      } else if (m_LocalStatus == TRADESTATUS_SET) {
        if (g_pRoWndItem && g_pRoWndItem->m_pParentMCD) g_DuMenuMng.ActiveDrawMenu(g_pRoWndItem->m_pParentMCD, 1);
      } else if (wait) {
        w->SetCursol(kButtonConfirm, 1);
      }
      break;
    case kKeyCancel:
      // Cancel just moves the cursor to the cancel button; it takes OK there to end the trade.
      w->SetCursol(kButtonCancel, 1);
      break;
    case kKeyUp:
      // OnDrawCalc switches the normal cursor movement off while waiting, so up and down between
      // the two buttons are handled here.
      if (wait && button == kButtonCancel) {
        w->SetCursol(kButtonConfirm, 1);
        play(DuGetMenuSounds().cursor);
      }
      break;
    case kKeyDown:
      if (wait && button == kButtonConfirm) {
        w->SetCursol(kButtonCancel, 1);
        play(DuGetMenuSounds().cursor);
      } else if (!wait && w->m_OnKey_AtDisableMove == 1 && button >= 5 && button <= 8) {
        if (CDuMenuCtrlData* gift = g_DuMenuMng.GetMenuCtrlData(kGiftMenuId)) {
          gift->SetCursol(static_cast<short>(button - 4), 1);
          play(DuGetMenuSounds().cursor);
          g_DuMenuMng.ActiveDrawMenu(gift, 1);
        }
      }
      break;
    case kKeyOption:
      play(DuGetMenuSounds().cursor);
      focus(kGiftMenuId);
      break;
    default:
      break;
  }
  // Read again instead of using w, since the handling above can reach other windows.
  if (m_pParentMCD) followCursorShape();
}

void CDuTrade::OnDrawCalc(char isActive) {
  // Tested on each call, active or not, so walking apart ends the trade. The return matters
  // because the window has just been destroyed.
  if (m_TargetId.UniqueNo != 0 && !CheckTargetDist(m_TargetId, 0)) {
    TradeCancel(0);
    RequestExitTradeMode();
    return;
  }
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!w) return;
  followCursorShape();
  if (!isActive) return;
  if (m_LocalStatus == TRADESTATUS_WAIT) {
    // While waiting, the cursor may stand on confirm or cancel only; from anywhere else it is
    // brought to confirm.
    if (w->m_CursolNum != kButtonConfirm && w->m_CursolNum != kButtonCancel) w->SetCursol(kButtonConfirm, 1);
    w->m_EnableCursolMove = 0;
  } else {
    w->m_EnableCursolMove = 1;
  }
  if (g_pDuItemInfo) {
    const u8 slot = ButtonSlot(w->m_CursolNum);
    const GC_ITEM_TRADE* t = tradeState();
    if (slot == 0 || slot == kNoSlot || !t || t->MyList[slot].ItemNo == 0 || t->MyList[slot].ItemNo == kMoneyItem)
      g_pDuItemInfo->SetItemInfo(static_cast<const GC_ITEM_DATA*>(nullptr), SAVE_ITEM_CATEGORY_PROPERTY);
    else
      g_pDuItemInfo->SetItemInfo(t->MyList[slot].ItemNo, t->MyList[slot].ItemIndex, SAVE_ITEM_CATEGORY_PROPERTY);
  }
  // A menu-held pointer over the partner's window acts like the option key and moves the focus
  // there. CDuGift::OnDrawCalc does the same in the other direction.
  if (g_DuMenuMng.IsDrawWindow(kGiftMenuId) && pointerOn(kGiftMenuId)) OnKeyDown(kKeyOption, 0);
}

void CDuTrade::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  const GC_ITEM_TRADE* t = tradeState();
  if (!w || !t) return;
  DURECT money;
  w->GetButtonLocate(money, kButtonMoney);
  const GC_ITEM_TRADE_MYLIST& m = t->MyList[0];
  // Slot 0 counts as money only with index 0 and the money number; otherwise the sum shown is 0.
  const u32 amount = m.ItemIndex == 0 && m.ItemNo == kMoneyItem ? m.ItemNum : 0;
  CDuMoney::DrawMoneyStringRA(amount, static_cast<s16>(money.right + 9), static_cast<s16>(money.top + 1), 1);
  if (g_pDuItemData) {
    for (int s = 1; s < kSlots; ++s) {
      const GC_ITEM_TRADE_MYLIST& e = t->MyList[s];
      if (e.ItemNum == 0 || e.ItemNo == 0 || e.ItemNo == kMoneyItem) continue;
      CDuItemDataMenber* def = g_pDuItemData->GetItemDataMenber(e.ItemNo);
      // The real count is passed only for a loaded definition that stacks: 5 of an item with
      // StackMax 12 gives 5, an item with StackMax 1 gives 1.
      const s16 count = def && g_pDuItemData->IsLoaded(def) && def->StackMax() >= 2 ? static_cast<s16>(e.ItemNum) : 1;
      DURECT b;
      w->GetButtonLocate(b, s);
      g_pDuItemData->DrawIcon(e.ItemNo, e.ItemIndex, b.left, b.top, 1.0f, count, kNeutral);
    }
  }
  DURECT r;
  w->GetWindowLocate(r);
  // The name gets the room between the window's left edge and the money button: with money.left
  // 200 and r.left 20 that is 195 - 24 = 171.
  const int width = money.left - 5 - (r.left + 4);
  char* own = gcZoneNameGet();
  if (width > 0 && own)
    RoDrawStringLimited(static_cast<short>(width), static_cast<short>(r.left + 4), static_cast<short>(r.top + 5), own,
                        m_LocalStatus == TRADESTATUS_WAIT ? kOwnConfirmed : kNeutral);
}

void CDuTrade::OnZoneChange(char isExit, char) {
  if (!isExit || (m_TargetId.UniqueNo == 0 && m_RequestId.UniqueNo == 0)) return;
  TradeCancel(0);
  RequestExitTradeMode();
  // TradeCancel keeps a waiting request, so it is dropped here; its actor index belongs to the
  // zone being left.
  m_RequestId = CHAR_ID{};
  m_RequestName[0] = 0;
}

void CDuTrade::OnTargetLost() {
  if (m_TargetId.UniqueNo == 0 && m_RequestId.UniqueNo == 0) return;
  TradeCancel(0);
  RequestExitTradeMode();
}

void CDuTrade::OnRecvRequest(unsigned int req) {
  // Any one of the mask's bits is enough to end the trade.
  if (!(req & kPhaseRequests)) return;
  if (m_TargetId.UniqueNo != 0 || m_RequestId.UniqueNo != 0) {
    // Posted before TradeCancel, which clears the number the message needs; trading is read ahead
    // of it for the same reason.
    if (m_TargetId.UniqueNo != 0) message(DUTRADEMSG_CANCEL, m_TargetId.UniqueNo);
    const bool trading = Trading();
    TradeCancel(0);
    if (trading) RequestExitTradeMode();
    m_RequestId = CHAR_ID{};
    m_RequestName[0] = 0;
  }
  m_RemoteStatus = TRADESTATUS_NONE;
  m_CanceledTime = 0;
}

// ---- the partner's offer -----------------------------------------------------------------------

u8 CDuGift::ButtonSlot(int button) {
  if (button >= 1 && button <= 8) return static_cast<u8>(button);
  if (button == kButtonMoney) return 0;
  return kNoSlot;
}

void CDuGift::OnInitialUpdatePrimitive() {
  if (m_pParentMCD) m_pParentMCD->GetWindowLocate(m_WindowRect);
}

void CDuGift::OnDrawPrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  const GC_ITEM_TRADE* t = tradeState();
  if (!w || !t) return;
  DURECT r;
  w->GetWindowLocate(r);
  // The right limit for the name: the window's edge at first, then whatever DrawMoneyStringRA
  // returns once the sum is drawn.
  int limit = r.right;
  for (int button = 1; button <= 15; ++button) {
    const u8 slot = ButtonSlot(button);
    // The loop covers more buttons than there are cells; those without a slot or not drawn are
    // passed over.
    if (slot == kNoSlot || !w->GetDrawCtrlButton(static_cast<short>(button))) continue;
    if (slot == 0) {
      // For the money entry the stack field holds the sum.
      limit = CDuMoney::DrawMoneyStringRA(t->ItemTbl[0].Head.stack, static_cast<s16>(r.right - 14),
                                          static_cast<s16>(r.top + 8), 1);
      continue;
    }
    const GC_ITEM_DATA& item = t->ItemTbl[slot];
    if (item.Head.ItemNo == 0 || item.Head.ItemNo == kMoneyItem || !g_pDuItemData) continue;
    DURECT b;
    w->GetButtonLocate(b, button);
    g_pDuItemData->DrawIcon(&item, b.left, b.top, 1.0f, static_cast<s16>(item.Head.stack), kNeutral);
  }
  // Without a sum drawn, r.left 20 and r.right 220 leave 220 - 20 - 24 = 176 for the name.
  const int width = limit - 20 - (r.left + 4);
  if (width <= 0 || !g_pDuTrade) return;
  RoDrawStringLimited(static_cast<short>(width), static_cast<short>(r.left + 4), static_cast<short>(r.top + 5),
                      g_pDuTrade->m_TraderName,
                      g_pDuTrade->m_RemoteStatus == TRADESTATUS_WAIT ? kPartnerConfirmed : kNeutral);
}

void CDuGift::OnDrawCalc(char isActive) {
  CDuMenuCtrlData* w = m_pParentMCD;
  if (!isActive || !w) return;
  const u8 slot = ButtonSlot(w->m_CursolNum);
  const GC_ITEM_TRADE* t = tradeState();
  if (slot != kNoSlot && t && g_pDuItemInfo) {
    // The partner's items are identified by their trade slot, whereas the own offer passes the
    // inventory index.
    const GC_ITEM_DATA& item = t->ItemTbl[slot];
    if (slot == 0) g_pDuItemInfo->SetItemInfo(kMoneyItem, 0, SAVE_ITEM_CATEGORY_PROPERTY);
    else if (item.Head.ItemNo == 0 || item.Head.ItemNo == kMoneyItem)
      g_pDuItemInfo->SetItemInfo(static_cast<const GC_ITEM_DATA*>(nullptr), SAVE_ITEM_CATEGORY_PROPERTY);
    else
      g_pDuItemInfo->SetItemInfo(item.Head.ItemNo, slot, static_cast<SAVE_ITEM_CATEGORY>(3));
  }
  if (g_DuMenuMng.IsDrawWindow(kTradeMenuId) && pointerOn(kTradeMenuId)) OnKeyDown(kKeyOption, 0);
}

void CDuGift::OnKeyDown(short key, short button) {
  CDuMenuCtrlData* trade = g_DuMenuMng.GetMenuCtrlData(kTradeMenuId);
  switch (key) {
    case kKeyOption:
      play(DuGetMenuSounds().cursor);
      if (trade) g_DuMenuMng.ActiveDrawMenu(trade, 1);
      break;
    case kKeyUp:
      // The way back from CDuTrade's step down: button 2 leads to cell 6 of the trade window. From
      // a button outside 1 to 4 the focus moves and the other cursor stays put.
      if (m_pParentMCD && m_pParentMCD->m_OnKey_AtDisableMove == 2 && trade) {
        if (button >= 1 && button <= 4) trade->SetCursol(static_cast<short>(button + 4), 1);
        play(DuGetMenuSounds().cursor);
        g_DuMenuMng.ActiveDrawMenu(trade, 1);
      }
      break;
    // Cancel leads to the trade window's cancel button. If that window is gone there is no button
    // to press, so the trade is cancelled directly.
    case kKeyCancel:
      if (trade) {
        trade->SetCursol(CDuTrade::kButtonCancel, 1);
        g_DuMenuMng.ActiveDrawMenu(trade, 1);
      } else if (g_pDuTrade) {
        g_pDuTrade->TradeCancel(0);
        g_pDuTrade->RequestExitTradeMode();
      }
      break;
    default:
      break;
  }
}
