/*
 * Runs the platform message list and its two answer windows on asynchronous requests. Open starts
 * a listing through MakeList, RoListCallBack turns each reported message into a record and a row,
 * and SetData sorts it in. OK on a row starts a read, whose callback stores the text and passes
 * the header to an answer window, which then replies, refuses, marks or ignores. g_busy ties these
 * together: it goes up when a request has started and its callback takes it down. A successful
 * answer raises m_reload, and OnCalc lists again.
 */
#include "main/windows/social/message_list.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "main/net/game_cli/gc_friend.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/render/menu_shape.h"
#include "main/sound/sound.h"
#include "main/text/msg_zur.h"
#include "main/platform/sys/kv_services.h"
#include "main/text/ro_codec.h"
#include "main/text/settings.h"
#include "main/text/strings.h"
#include "main/ui/du_draw_ctrl.h"
#include "main/ui/du_help.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/social/message_calls.h"
#include "main/ui/yesno.h"
#include "main/windows/social/message.h"

RoWndMessageList* g_pRoWndMessageList = nullptr;
RoWndMessageReply1* g_pRoWndMessageReply1 = nullptr;
RoWndMessageReply2* g_pRoWndMessageReply2 = nullptr;

const char romessagetype[7][8] = {"[NRM]", "[FWT]", "[FOK]", "[FNO]", "[KNK]", "[OTR]", "[SYS]"};

namespace {

using namespace social_message;

constexpr short kKeyOk = 5;
constexpr int kErrPage = 7, kErrBusy = 121, kErrKind = 95;
constexpr int kMsgPage = 9, kMsgIgnoreAsk = 26, kMsgIgnored = 24;
constexpr int kMsgAccept = 21, kMsgReject = 22, kMsgMarked = 25;
constexpr int kShapeFile = 1, kCursorShape = 75, kIconShape = 275;
constexpr int kRowHeight = 16, kColumns = 5;
constexpr int kLineMax = 300;  // "Title:" and "Message:" lines only below 301 bytes
constexpr u8 kLineKind = 18, kLineFrom = 3;
constexpr u32 kColour = 0x80808080u;
// kVariantNoReply has the same number as kIndexOther, but the two cannot be confused in an answer
// window: RoRecvCallBack returns on kIndexOther before it fills one, so an m_type of 5 there means
// the sender's header forbids a reply.
constexpr int kIndexOrdinary = 0, kIndexRequest = 1, kIndexOther = 5, kVariantNoReply = 5;
s16 romessagelist_offset[kColumns + 1] = {0, 3, 78, 158, 215, 300};
// "The reply failed." with the status.
constexpr char kReplyFailed[] =
    "\x95\xd4\x90M\x82\xc9\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81"
    "B(%d)";
// "The message list could not be prepared."
constexpr char kNoMemory[] =
    "\x83\x81\x83"
    "b\x83Z\x81[\x83W\x88\xea\x97\x97\x82\xf0\x97p\x88\xd3\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5"
    "\x82\xbd\x81"
    "B";

bool listOpen() { return g_pRoWndMessageList && g_pRoWndMessageList->m_pParentMCD; }

// Only raises the flag, so a callback never rebuilds the rows itself. OnCalc does the work and
// keeps the flag until MakeList has started a listing.
void reload() {
  if (g_pRoWndMessageList) g_pRoWndMessageList->m_reload = 1;
}

// A text of another player cut to `size` - 1 bytes and stripped of control bytes.
void copyText(char* out, int size, const char* in) {
  // Terminated before the null test, so a null name gives an empty string. The length is bounded
  // by strnlen, so `in` needs no terminator within the first `size` - 1 bytes.
  out[0] = '\0';
  if (!in) return;
  std::memcpy(out, in, strnlen(in, static_cast<std::size_t>(size - 1)));
  out[strnlen(in, static_cast<std::size_t>(size - 1))] = '\0';
  RoMessageStrip(out);
}

// The 16 spare bytes hold the label and the terminator: "Message: " is 9 bytes, so 9 + 300 + 1 =
// 310 fits in 316.
void storeLine(const char* label, const char* value) {
  if (!g_pMsgZurData) return;
  DU_DATAHEDDER header{kLineKind, kLineFrom, 0};
  char line[kLineMax + 16];
  std::snprintf(line, sizeof line, "%s%s", label, value);
  g_pMsgZurData->AddString(line, &header, 1, 1);
}

void disable(CDuMenuPrimitive* w, int button) {
  if (w->m_pParentMCD) w->m_pParentMCD->SetButtonStatus(DU_MENUCTRL_DISABLE, button);
}

void helpBeep(int text) {
  if (g_pDuHelp) g_pDuHelp->SetHelpString(VmStrGet(kErrPage, text), 3);
  QeSePlayBeep();
}

// The user pointer carries a message number, not an object: RoRecvCheckCallBack turns it back with
// numberOf and shows that message on success. Offline nothing is sent and nothing is reported.
void mark(const RoWndMessageReply& w) {
  if (!online()) return;
  if (gcPMsgMarkMessage2(w.m_mid, w.m_info.SenderOblId, RoWndMessageList::RoRecvCheckCallBack, userOf(kMsgMarked)) ==
      TZOBLMSG_ST_SUCCESS)
    g_busy = 1;
}

// Sends fixed form 10 as the title and the current m_message of the compose window as the text, so
// that window must exist even though it is not opened. RoReplyCheckCallBack reports the result.
void reject(const RoWndMessageReply& w) {
  if (!g_pRoWndMessage) return;
  if (g_busy) {
    addErr(kErrBusy);
    return;
  }
  g_pRoWndMessage->m_mode = RoWndMessage::kReject;
  char title[128];
  RoFixedForm(10, title, 127);
  if (gcPMsgReplyFriendReject3(w.m_mid, w.m_info.SenderOblId, title, g_pRoWndMessage->m_message,
                               RoWndMessageList::RoReplyCheckCallBack, userOf(kMsgReject)) == TZOBLMSG_ST_SUCCESS) {
    waiting(true);
    g_busy = 1;
  }
}

// The sender into the ignore list: again when it is already a friend entry.
bool ignore(const RoWndMessageReply& w) {
  // The result says whether the friend service update started, not whether the entry was
  // registered; `done` only decides if the "ignored" message is shown.
  const kvOblMessageHeader& h = w.m_info;
  bool done;
  if (tagFriendInfo* entry = gcFriendSearchOblIdHn(h.SenderOblId, h.SenderHandleNumber)) {
    done = gcFriendReRegist(1, 0, entry) != 0;
  } else {
    // One byte longer than the 16 copied and zeroed first, so a sender name that fills its whole
    // field is still terminated.
    char name[17] = {};
    std::memcpy(name, h.SenderName, 16);
    RoMessageStrip(name);
    done = gcFriendRegist(1, 0, h.SenderOblId, h.SenderHandleNumber, reinterpret_cast<signed char*>(name)) != 0;
  }
  if (done && g_pMsgZurData) g_pMsgZurData->AddMsg(kMsgIgnored);
  return gcFriendServUpdateStart(nullptr) >= 0;
}

}  // namespace

// The result is in 0 to 6 for any input, so it can index romessagetype directly. Type 30 gives 6,
// "[SYS]"; an unlisted type such as 4 gives 5, "[OTR]".
int roGetMessageTypeID(int type) {
  switch (type) {
    case 0: return 0;
    case 1: return 1;
    case 9: return 2;
    case 10: return 3;
    case 3: return 4;
    case 30: return 6;
    default: return kIndexOther;
  }
}

bool RoMessageFill(const TzOblMsg_MsgStruct& msg, unsigned short type, _RO_MESSAGE_DATA& out) {
  if (!msg.pHead) return false;
  // The clearing also supplies the terminator of out.date, which is copied below without one.
  std::memset(&out, 0, sizeof out);
  out.msgid = msg.msgId;
  out.oblid = msg.pHead->SenderOblId;
  copyText(out.from, sizeof out.from, msg.srcHandleName);
  copyText(out.to, sizeof out.to, msg.dstHandleName);
  out.type = romessagetype[roGetMessageTypeID(type)];
  // The upper 32 bits of the message id serve as the time in seconds, both for the date text and
  // for the sort in SetData.
  out.sec = static_cast<s64>(msg.pHead->MessageId >> 32);
  const kvTm* t = RoLocalTime(static_cast<long>(out.sec));
  char date[96];
  // The double remainder keeps the year in 0 to 99 even for a negative one: 124 gives 24, -1 gives
  // 99. Months count from 0, so year 124, month 0, day 5 prints "[24/1/5 ...". The escaped
  // question marks in the other branch keep the text from being read as trigraphs.
  if (t)
    std::snprintf(date, sizeof date, "[%02d/%d/%d %d:%02d:%02d]", ((t->year % 100) + 100) % 100, t->mon + 1, t->mday,
                  t->hour, t->min, t->sec);
  else
    std::snprintf(date, sizeof date, "[?\?/?\?/?\? ?\?:?\?:?\?]");
  std::memcpy(out.date, date, strnlen(date, sizeof out.date - 1));
  return true;
}

// ---- the list ------------------------------------------------------------------------------------

RoWndMessageList::RoWndMessageList() : RoWndList(kPage) {}

RoWndMessageList::~RoWndMessageList() {
  Close();
  ReleaseInstance();
}

// The base list is detached before the arrays go, so it never keeps a pointer to deleted rows. It
// may run twice: the pointers are null after the first time and deleting null does nothing.
void RoWndMessageList::FreeArrays() {
  SetItem(nullptr, 0);
  delete[] m_item;
  m_item = nullptr;
  delete[] m_user;
  m_user = nullptr;
  m_idx = 0;
}

int RoWndMessageList::Open(u64 oblId, int handleNumber) {
  Close();
  QeMenuShapeFile* f = GetMenuRes(kShapeFile);
  m_curres = f ? (*f)[kCursorShape] : nullptr;
  m_icon = f ? (*f)[kIconShape] : nullptr;
  m_cur = m_curres;
  SetLine(kPage);
  m_column = kColumns;
  m_offset = romessagelist_offset;
  m_h = kRowHeight;
  // Kept so that OnCalc can repeat the same query on a reload.
  m_pid = oblId;
  m_hnnum = handleNumber;
  // The request goes out before the window is created, so a listing that cannot start opens
  // nothing. RoListCallBack drops messages as long as the list has no m_pParentMCD.
  if (!MakeList(oblId, handleNumber)) return 0;
  g_DuMenuMng.CreateDrawMenu(kMessageListId, 1, 0);
  if (g_pDuTitleHandle) g_DuMenuMng.CreateDrawMenu("menu    titlehan", 1, 0);
  return 1;
}

// Also works on a list that is already closed, as Open and the destructor rely on: each window is
// destroyed only while it has a parent. g_busy is left alone, because a request still running
// clears it in its own callback, which then finds the list closed and touches no rows.
void RoWndMessageList::Close() {
  if (g_pDuTitleHandle && g_pDuTitleHandle->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu("menu    titlehan");
  if (m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kMessageListId);
  if (g_pRoWndMessageReply1 && g_pRoWndMessageReply1->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kMessageReply1Id);
  if (g_pRoWndMessageReply2 && g_pRoWndMessageReply2->m_pParentMCD) g_DuMenuMng.DestroyDrawMenu(kMessageReply2Id);
  m_cur = nullptr;
  m_defstr = nullptr;
  m_defx = kDefX;
  m_defy = kDefY;
  FreeArrays();
  waiting(false);
}

int RoWndMessageList::MakeList(u64 oblId, int handleNumber) {
  // Tested before FreeArrays: a reload refused because of a running request keeps the rows on
  // screen, while one refused for lack of a connection leaves the list empty.
  if (g_busy) return 0;
  FreeArrays();
  if (!online()) return 0;
  // The rows are bounded by what one message box can hold.
  int unread = gcPMsgNumberOfUnreadMessage() & 0xFFFF;
  if (unread > kPMsgBoxLimit) unread = kPMsgBoxLimit;
  // The arrays do not grow later. With 3 unread messages there are 11 rows, one for the icons and
  // 10 for messages; RoListCallBack drops what comes after that.
  m_max = unread + kSpare;
  m_item = new (std::nothrow) RoWndListItem[static_cast<std::size_t>(m_max)];
  m_user = new (std::nothrow) _RO_MESSAGE_DATA[static_cast<std::size_t>(m_max)]();
  // Either allocation can fail alone, so FreeArrays releases whichever succeeded.
  if (!m_item || !m_user) {
    FreeArrays();
    if (g_pMsgZurData) g_pMsgZurData->AddErrorString(kNoMemory);
    return 0;
  }
  RoWndListItem& icon = m_item[0];
  icon.Set(0, 17, m_icon, kColour);
  icon.m_user = &m_user[0];
  // The null type marks the icon row; OnKeyOK refuses to read a row without one.
  m_user[0].type = nullptr;
  // With m_idx at 0 nothing is moved: this just counts the icon row in and shows it, so messages
  // start at row 1.
  SetData();
  const TzOblMsg_STATUS st = oblId == 0 ? gcPMsgListAllMessage(RoListCallBack, this)
                                        : gcPMsgListMessage2(oblId, handleNumber, RoListCallBack, this);
  if (st != TZOBLMSG_ST_SUCCESS) return 0;
  waiting(true);
  // OnCalc asks for a reload while this counter is not 0, so without the reset a finished listing
  // would be started again. It is reached only when the request was accepted; after a failure the
  // counter still calls for another try.
  gcPMsgResetReceivedMessageCounter();
  g_busy = 1;
  return 1;
}

// One step of an insertion sort; the rows before m_idx must already be in order. With times 10,
// 20, 30 in rows 1 to 3, a new 20 in row 4 passes 30 and the equal 20 and ends in row 2. The bound
// i >= 2 keeps the icon row at 0.
void RoWndMessageList::SetData() {
  if (!m_item || !m_user || m_idx >= m_max) return;
  for (int i = m_idx; i >= 2 && m_user[i - 1].sec >= m_user[i].sec; --i) {
    std::swap(m_user[i - 1], m_user[i]);
    std::swap(m_item[i - 1], m_item[i]);
    // Records are swapped by value, so the pointers that came along with the swapped rows name the
    // wrong slot. Row i must point to record i again. Column 3 needs no repair, since the kind tag
    // lies in the static romessagetype table.
    m_item[i - 1].m_user = &m_user[i - 1];
    m_item[i].m_user = &m_user[i];
    // The text columns point into the records: they follow them.
    for (int k : {i - 1, i}) {
      m_item[k].m_data[1] = reinterpret_cast<uintptr_t>(m_user[k].from);
      m_item[k].m_data[2] = reinterpret_cast<uintptr_t>(m_user[k].to);
      m_item[k].m_data[4] = reinterpret_cast<uintptr_t>(m_user[k].date);
    }
  }
  ++m_idx;
  SetItem(m_item, static_cast<short>(m_idx));
}

// SUCCESS carries one message and adds one row; TERMINATE carries none and takes the waiting mark
// down. `list` is the pointer MakeList passed, so the list object must outlive the request.
int RoWndMessageList::RoListCallBack(void* list, unsigned short type, TzOblMsg_STATUS status, unsigned short,
                                     TzOblMsg_MsgStruct* msg) {
  g_busy = 0;
  auto* w = static_cast<RoWndMessageList*>(list);
  // Closing the window frees the arrays, so a late message for a closed list is dropped here.
  if (!w || !w->m_pParentMCD) return 1;
  if (status == TZOBLMSG_ST_SUCCESS) {
    if (!msg || !w->m_item || !w->m_user || w->m_idx >= w->m_max) return 1;
    _RO_MESSAGE_DATA& d = w->m_user[w->m_idx];
    if (!RoMessageFill(*msg, type, d)) return 1;
    RoWndListItem& row = w->m_item[w->m_idx];
    row = RoWndListItem();
    row.Set(1, 22, d.from, kColour);
    row.Set(2, 22, d.to, kColour);
    row.Set(3, 1, const_cast<char*>(d.type), kColour);
    row.Set(4, 1, d.date, kColour);
    row.m_user = &d;
    w->SetData();
  } else if (status == TZOBLMSG_ST_TERMINATE) {
    waiting(false);
  }
  return 1;
}

void RoWndMessageList::OnCalc(char) {
  // Newly received messages and a finished answer share the one flag. It stays up while MakeList
  // returns 0, so a reload that meets a running request is tried again on a later call.
  if (gcPMsgNumberOfReceivedMessage() != 0) m_reload = 1;
  if (m_reload && MakeList(m_pid, m_hnnum)) m_reload = 0;
}

char RoWndMessageList::OnKeyOK(short index) {
  if (g_busy) {
    addErr(kErrBusy);
    return 0;
  }
  if (index < 0 || index >= m_idx || !m_user) return 0;
  // The row number can be used for the records because SetData keeps both arrays in the same
  // order.
  const _RO_MESSAGE_DATA& d = m_user[index];
  if (!d.type) return 0;
  if (gcPMsgReadMessage2(d.msgid, d.oblid, RoRecvCallBack, this) != TZOBLMSG_ST_SUCCESS) return 0;
  waiting(true);
  g_busy = 1;
  return 1;
}

// Stores the text first and then opens an answer window, if the list is still open. The user
// pointer is ignored and the windows are reached through their globals, so a list closed in the
// meantime does no harm to the stored text.
int RoWndMessageList::RoRecvCallBack(void*, unsigned short type, TzOblMsg_STATUS status, unsigned short,
                                     TzOblMsg_MsgStruct* msg) {
  g_busy = 0;
  if (status == TZOBLMSG_ST_TERMINATE) {
    waiting(false);
    return 1;
  }
  if (status != TZOBLMSG_ST_SUCCESS || !msg || !msg->pHead) return 1;
  const int kind = roGetMessageTypeID(type);
  if (kind == kIndexOther) {
    addErr(kErrKind);
    return 1;
  }
  char from[17];
  copyText(from, sizeof from, msg->srcHandleName);
  storeLine("From: ", from);
  // For friend requests and their two answers the title is the fixed form of the type; the title
  // and body that came with the message are not shown.
  if (kind == kIndexRequest || kind == 2 || kind == 3) {
    char fixed[kLineMax + 1];
    RoFixedForm(type, fixed, kLineMax);
    storeLine("Title: ", fixed);
  } else {
    auto line = [](const char* label, const char* value) {
      // A longer text is left out whole, not cut: 300 bytes pass, 301 do not. The test also
      // guarantees that the copy fits `text`.
      if (!value || std::strlen(value) >= kLineMax + 1) return;
      char text[kLineMax + 1];
      std::memcpy(text, value, std::strlen(value) + 1);
      RoMessageStrip(text);
      VulgarFilter(text);
      storeLine(label, text);
    };
    line("Title: ", msg->msgTitle);
    line("Message: ", msg->msgBody);
  }
  if (!listOpen()) return 1;
  const kvOblMessageHeader& h = *msg->pHead;
  RoWndMessageReply* answer = nullptr;
  int variant = kind;
  // This flag comes before the kind: even a friend request then opens the first window, with
  // variant 5, where OnCreate disables replying and ignoring.
  if (h.bDoNotReply) {
    answer = g_pRoWndMessageReply1;
    variant = kVariantNoReply;
  } else if (kind == kIndexOrdinary) {
    answer = g_pRoWndMessageReply1;
  } else if (kind == kIndexRequest) {
    answer = g_pRoWndMessageReply2;
  } else {
    answer = g_pRoWndMessageReply1;
  }
  if (!answer) return 1;
  // Fill must come before OpenWnd, since OnCreate decides from m_type and m_info which buttons to
  // disable.
  answer->Fill(variant, msg->msgId, h);
  answer->OpenWnd();
  return 1;
}

// Ends a reply, an acceptance or a refusal. `user` is the number of the message to show on
// success, packed by userOf; a status other than SUCCESS and TERMINATE is printed as a number.
int RoWndMessageList::RoReplyCheckCallBack(void* user, unsigned short, TzOblMsg_STATUS status, unsigned char*) {
  g_busy = 0;
  if (status == TZOBLMSG_ST_SUCCESS) {
    if (g_pMsgZurData) g_pMsgZurData->AddMsg(numberOf(user));
    reload();
  }
  if (status == TZOBLMSG_ST_SUCCESS || status == TZOBLMSG_ST_TERMINATE) {
    waiting(false);
  } else if (g_pMsgZurData) {
    char line[64];
    std::snprintf(line, sizeof line, kReplyFailed, static_cast<int>(status));
    g_pMsgZurData->AddErrorString(line);
  }
  return 1;
}

int RoWndMessageList::RoRecvCheckCallBack(void* user, unsigned short, TzOblMsg_STATUS status, unsigned short,
                                          TzOblMsg_MsgStruct*) {
  g_busy = 0;
  if (status == TZOBLMSG_ST_SUCCESS) {
    if (g_pMsgZurData) g_pMsgZurData->AddMsg(numberOf(user));
    reload();
  }
  // Taken down for every status; a failed mark shows no error line.
  waiting(false);
  return 1;
}

// ---- the answer windows --------------------------------------------------------------------------

void RoWndMessageReply::Fill(int type, TzOblMsg_ID mid, const kvOblMessageHeader& head) {
  m_type = type;
  m_mid = mid;
  // The window keeps its own copy, as the answer comes long after the read callback has returned.
  // The name is stripped in this copy, which later goes to the ignore list or the compose window.
  m_info = head;
  RoMessageStrip(m_info.SenderName);
}

void RoWndMessageReply1::OpenWnd() { g_DuMenuMng.CreateDrawMenu(kMessageReply1Id, 1, 0); }
void RoWndMessageReply2::OpenWnd() { g_DuMenuMng.CreateDrawMenu(kMessageReply2Id, 1, 0); }

void RoWndMessageReply1::OnCreate() {
  // Button 3 is ignore and button 1 is reply. An ordinary message (0) keeps both if the friend
  // check passes, accepted and refused (2, 3) lose reply, and 4 to 6 lose both.
  if (gcFriendRegistPossibleCheck(1, m_info.SenderOblId, m_info.SenderHandleNumber) < 0) disable(this, 3);
  if (m_type == 2 || m_type == 3) disable(this, 1);
  if (m_type >= 4 && m_type <= 6) {
    disable(this, 3);
    disable(this, 1);
  }
}

// `break` leads to the destroy call at the end, `return` leaves the window open. The busy error,
// the help button and the ignore question return, so the player can go on from here.
void RoWndMessageReply1::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  switch (button) {
    case 1:
      if (g_busy) {
        addErr(kErrBusy);
        return;
      }
      if (g_pRoWndMessage) {
        g_pRoWndMessage->m_mode = RoWndMessage::kReply;
        g_pRoWndMessage->m_mid = m_mid;
        g_pRoWndMessage->m_pid = m_info.SenderOblId;
        g_DuMenuMng.CreateDrawMenu(kMessageLineId, 1, 0);
      }
      break;
    case 2: helpBeep(119); return;
    case 3:
      // The question gets `this` and its callback reads m_info from it, so the window stays until
      // the player has answered.
      if (g_pRoWndYesno)
        g_pRoWndYesno->Open(IgnoreYNCallBack1, this, VmStrGet(kMsgPage, kMsgIgnoreAsk), 0, nullptr, 1);
      return;
    case 5:
      mark(*this);
      break;
    default: break;
  }
  g_DuMenuMng.DestroyDrawMenu(kMessageReply1Id);
}

void RoWndMessageReply1::IgnoreYNCallBack1(void* window, char yes) {
  auto* w = static_cast<RoWndMessageReply1*>(window);
  // A "no" leaves the answer window open. After a "yes" it closes in any case, but the message is
  // marked only if the friend update started.
  if (!yes || !w) return;
  if (ignore(*w)) mark(*w);
  g_DuMenuMng.DestroyDrawMenu(kMessageReply1Id);
}

void RoWndMessageReply2::OnCreate() {
  if (gcFriendRegistPossibleCheck(1, m_info.SenderOblId, m_info.SenderHandleNumber) < 0) disable(this, 6);
}

void RoWndMessageReply2::OnKeyDown(short key, short button) {
  if (key != kKeyOk) return;
  // Button 1 accepts and asks back, which needs room for the sender as a friend. When the check
  // refuses that, the press counts as button 2, a plain acceptance.
  if (button == 1 && gcFriendRegistPossibleCheck(0, m_info.SenderOblId, m_info.SenderHandleNumber) < 0) button = 2;
  switch (button) {
    case 1:
      if (g_busy) {
        addErr(kErrBusy);
        break;
      }
      if (g_pRoWndMessage) {
        g_pRoWndMessage->m_mode = RoWndMessage::kAcceptAsk;
        g_pRoWndMessage->m_mid = m_mid;
        g_pRoWndMessage->m_pid = m_info.SenderOblId;
        std::memset(g_pRoWndMessage->m_info.name, 0, sizeof g_pRoWndMessage->m_info.name);
        // At most 15 bytes go over the cleared field, so the name stays terminated.
        std::memcpy(g_pRoWndMessage->m_info.name, m_info.SenderName, strnlen(m_info.SenderName, 15));
        if (online()) g_DuMenuMng.CreateDrawMenu(kMessageLineId, 1, 0);
      }
      break;
    case 2: {
      if (g_busy) {
        addErr(kErrBusy);
        break;
      }
      if (!g_pRoWndMessage) break;
      g_pRoWndMessage->m_mode = RoWndMessage::kAccept;
      char title[128];
      RoFixedForm(9, title, 127);
      // Like reject, this takes its text from m_message of the compose window without opening it;
      // only the title is a fixed form, number 9.
      if (gcPMsgReplyFriendAccept3(m_mid, m_info.SenderOblId, title, g_pRoWndMessage->m_message,
                                   RoWndMessageList::RoReplyCheckCallBack, userOf(kMsgAccept)) == TZOBLMSG_ST_SUCCESS) {
        waiting(true);
        g_busy = 1;
      }
      break;
    }
    case 3: reject(*this); break;
    case 4: helpBeep(118); return;
    case 5: helpBeep(119); return;
    case 8: helpBeep(117); return;
    case 6:
      if (g_pRoWndYesno)
        g_pRoWndYesno->Open(IgnoreYNCallBack2, this, VmStrGet(kMsgPage, kMsgIgnoreAsk), 0, nullptr, 1);
      return;
    default: break;
  }
  g_DuMenuMng.DestroyDrawMenu(kMessageReply2Id);
}

void RoWndMessageReply2::IgnoreYNCallBack2(void* window, char yes) {
  auto* w = static_cast<RoWndMessageReply2*>(window);
  if (!yes || !w) return;
  // Ignoring the sender of a request also refuses the request, where the first window only marks
  // its message. reject makes its own g_busy test, so with another request running the refusal is
  // not sent and the busy error appears.
  if (ignore(*w) && g_pRoWndMessage) reject(*w);
  g_DuMenuMng.DestroyDrawMenu(kMessageReply2Id);
}
