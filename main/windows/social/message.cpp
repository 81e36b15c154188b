/*
 * Turns a decided text into a platform message request. An entry point stores the target and
 * m_mode, then opens the menu; OnInitialUpdatePrimitive puts a text field on it, and the decided
 * text passes through OnKeyDown to SendDecided, which picks the client call by m_mode. A search
 * result first goes through a friend check, whose callback chooses between a message and a
 * request, while Knock sends at once without opening the line. g_busy is set after a client call
 * reports success and cleared by the callback that ends the request.
 */
#include "main/windows/social/message.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "main/files/file_manager.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_sys.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/platform/online/online.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"
#include "main/text/vm_text_field.h"
#include "main/ui/du_help.h"
#include "main/ui/du_log_window.h"
#include "main/ui/du_menu_ctrl.h"
#include "main/ui/menu_mng.h"
#include "main/ui/ro_common.h"
#include "main/windows/social/friend.h"
#include "main/windows/social/message_calls.h"
#include "main/windows/social/message_list.h"

u8 g_busy = 0;
RoWndMessage* g_pRoWndMessage = nullptr;

namespace {

using namespace social_message;

// Cancel and decide reach OnKeyDown from EditCallBack too, so both values must stay in step with
// it.
constexpr short kKeyRight = 3, kKeyLeft = 4, kKeyOk = 5, kKeyCancel = 6, kKeyOption = 8, kKeyDecide = 17;
constexpr int kErrBusy = 121, kErrFriend = 160;
constexpr int kTitlePage = 9, kTitleMessage = 28, kTitleReply = 31, kNameLabel = 34;
constexpr int kKnockPage = 10, kKnockText = 33, kFailText = 45;
constexpr int kMsgMessage = 17, kMsgReply = 18, kMsgKnock = 19, kMsgRequest = 20, kMsgAcceptAsk = 23;
constexpr int kNameChars = 15, kFieldWidth = 330, kFieldWidthPalette = 270, kLabelWidth = 120;
constexpr int kCandidateX = 15, kCandidateY = 276;
constexpr u32 kLabelColour = 0x80a06040u;
// "Preparing the send failed." with the status.
constexpr char kPrepareFailed[] =
    "\x91\x97\x90M\x8f\x80\x94\xf5\x82\xaa\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x82\xc5\x82\xb5\x82\xbd\x81"
    "B(%d)";

// `format` takes one int, the status. A null format or a missing message log drops the line.
void errorLine(const char* format, int status) {
  if (!g_pMsgZurData || !format) return;
  char line[256];
  std::snprintf(line, sizeof line, format, status);
  g_pMsgZurData->AddErrorString(line);
}

// Turns a missing text into an empty one, so callers can pass the result on without a null test.
const char* text(int page, int n) {
  const char* s = VmStrGet(page, n);
  return s ? s : "";
}

int ownWorld() {
  if (!g_pNtSys) return 0;
  return g_pNtSys->getWorld(static_cast<unsigned>(g_pNtSys->m_select));
}

// The zone's name may fill all 16 bytes without a terminator, hence the 17th. Without a zone the
// result is empty.
void ownName(char (&out)[17]) {
  out[0] = '\0';
  if (pGlobalNowZone) {
    std::memcpy(out, pGlobalNowZone->sName, 16);
    out[16] = '\0';
  }
}

void logEditing(char on) {
  if (g_pDrawMessageWindow) g_pDrawMessageWindow->m_editing = on;
}

}  // namespace

void RoMessageStrip(char* text) {
  if (!text) return;
  char* to = text;
  for (const char* p = text; *p; ++p) {
    // Unsigned matters here: as a signed char, a Shift-JIS lead byte such as 0x82 would be
    // negative, compare below 0x20 and be dropped.
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7F) continue;
    *to++ = *p;
  }
  *to = '\0';
}

// Leaves a terminated string whenever there is room for one, also when the platform call fails.
void RoFixedForm(int code, char* out, int size) {
  if (!out || size <= 0) return;
  out[0] = '\0';
  if (kvOrbilaneMessageGetMessageFixedFormString(code, out, size) < 0) out[0] = '\0';
  out[size - 1] = '\0';
}

// The m_made pointers record which windows were made here, since the destructor may delete no
// others. A failed allocation leaves both the global and its m_made pointer null.
RoWndMessage::RoWndMessage() {
  if (!g_pRoWndMessageList) m_madeList = g_pRoWndMessageList = new (std::nothrow) RoWndMessageList;
  if (!g_pRoWndMessageReply1) m_madeReply1 = g_pRoWndMessageReply1 = new (std::nothrow) RoWndMessageReply1;
  if (!g_pRoWndMessageReply2) m_madeReply2 = g_pRoWndMessageReply2 = new (std::nothrow) RoWndMessageReply2;
}

RoWndMessage::~RoWndMessage() {
  CloseField();
  // Only the windows this one made.
  if (m_madeList && g_pRoWndMessageList == m_madeList) g_pRoWndMessageList = nullptr;
  delete m_madeList;
  if (m_madeReply1 && g_pRoWndMessageReply1 == m_madeReply1) g_pRoWndMessageReply1 = nullptr;
  delete m_madeReply1;
  if (m_madeReply2 && g_pRoWndMessageReply2 == m_madeReply2) g_pRoWndMessageReply2 = nullptr;
  delete m_madeReply2;
  delete[] m_png;
  m_png = nullptr;
  ReleaseInstance();
}

// World 3 and id 37 give 3 * 65536 + 37 = 196645. Reads m_info, so that has to be filled first.
u32 RoWndMessage::TargetHandle() const {
  return static_cast<u32>(ownWorld()) << 16 | m_info.id;
}

void RoWndMessage::SenderText(char* out, int size) const {
  char name[17];
  ownName(name);
  const char* world = RoWorldName(ownWorld());
  if (world && *world) std::snprintf(out, static_cast<std::size_t>(size), "%s <%s>", name, world);
  else std::snprintf(out, static_cast<std::size_t>(size), "%s", name);
}

// ---- entry points --------------------------------------------------------------------------------

void RoWndMessage::Send(const TzWCaReplyInfo* info, char unknownonly) {
  if (!info || !online()) return;
  if (g_busy) {
    addErr(kErrBusy);
    return;
  }
  // Copied before the check starts: TargetHandle reads it in the call below, and the line opened
  // later by the callback takes the name and id from it.
  m_info = *info;
  // `unknownonly` travels as the user value and comes back as the callback's `flag`.
  if (gcPMsgFriendCheck2(m_info.globalID, TargetHandle(), 0, RoFriendCheckCallBack, userOf(unknownonly)) ==
      TZOBLMSG_ST_SUCCESS)
    g_busy = 1;
}

// This target is m_pid and m_hnnum; m_info keeps whatever an earlier call left there.
void RoWndMessage::Send(u64 oblId, int handleNumber) {
  if (!online()) return;
  if (g_busy) {
    addErr(kErrBusy);
    return;
  }
  m_pid = oblId;
  m_hnnum = handleNumber;
  m_mode = kOblUser;
  OpenLine();
}

void RoWndMessage::SendNormal() {
  m_mode = kFriend;
  OpenLine();
}

void RoWndMessage::SendFriend() {
  m_mode = kRequest;
  OpenLine();
}

// m_mode must be set before this, because the new menu chooses its kind of text field by it.
void RoWndMessage::OpenLine() { g_DuMenuMng.CreateDrawMenu(kMessageLineId, 1, 0); }

void RoWndMessage::Knock(const TzWCaReplyInfo* info, int race, int face) {
  if (!info) return;
  if (g_busy) {
    addErr(kErrBusy);
    return;
  }
  if (!online()) return;
  // m_time 0 means no knock has gone out yet. With the last one at 1000, a knock at 1029 is
  // dropped and one at 1030 passes.
  const u32 now = ntTimeGetSec();
  // A knock within 30 seconds of the last one is dropped without a word.
  if (m_time != 0 && now - m_time < static_cast<u32>(kKnockGap)) return;
  // Races count from 1 and their pictures lie 8 apart: race 2, face 3 gives 5542 + 8 + 3 = 5553.
  const int file = kKnockPicture + 8 * (race - 1) + face;
  // m_face holds the file number of the loaded picture, so repeated knocks with the same face read
  // nothing. After a failed read it is -1, and the next knock tries again.
  if (file != m_face) {
    const int size = g_vmFileManager ? g_vmFileManager->getFileSize(file) : -1;
    bool read = false;
    if (size > 0) {
      // The buffer is replaced only when too small, so m_pngcap can exceed m_pngsize, the length
      // of the current picture.
      if (!m_png || m_pngcap < size) {
        delete[] m_png;
        m_png = new (std::nothrow) u8[static_cast<std::size_t>(size)];
        m_pngcap = m_png ? size : 0;
      }
      // A size above 0 implies the file manager exists, as the size is -1 without it.
      read = m_png && g_vmFileManager->readFileNow(file, reinterpret_cast<char*>(m_png), size, 0) >= 0;
    }
    if (read) {
      m_pngsize = size;
      m_face = file;
    } else {
      // The knock still goes out, without a picture.
      delete[] m_png;
      m_png = nullptr;
      m_pngcap = 0;
      m_pngsize = 0;
      m_face = -1;
    }
  }
  m_mode = kKnock;
  m_info = *info;
  char name[17];
  ownName(name);
  char body[kTextMax + 5];
  // If the page text can't be built, the body is the bare name.
  if (VmStrSnprintfStr(body, sizeof body, kKnockPage, kKnockText, 1, static_cast<const char*>(name)) <= 0)
    std::snprintf(body, sizeof body, "%s", name);
  char sender[64];
  SenderText(sender, sizeof sender);
  if (gcPMsgSendKnockMessage(m_info.globalID, TargetHandle(), nullptr, sender, body, m_pngsize ? m_png : nullptr,
                             m_pngsize, RoSendCheckCallBack, userOf(kMsgKnock)) == TZOBLMSG_ST_SUCCESS) {
    waiting(true);
    g_busy = 1;
    // Set only once the request has started, so a knock that failed to start can be repeated at
    // once.
    m_time = now;
  }
}

// ---- callbacks -----------------------------------------------------------------------------------

int RoWndMessage::RoSendCheckCallBack(void* user, unsigned short, TzOblMsg_STATUS status, unsigned char*) {
  // Cleared whatever the status, or a failed request would block all later ones.
  g_busy = 0;
  if (status == TZOBLMSG_ST_SUCCESS) {
    // The user value is the message number chosen at the send, such as kMsgKnock for a knock.
    if (g_pMsgZurData) g_pMsgZurData->AddMsg(numberOf(user));
  } else if (status == TZOBLMSG_ST_TERMINATE) {
    waiting(false);
  } else if (g_pMsgZurData) {
    char line[256];
    if (VmStrSnprintf(line, sizeof line, kKnockPage, kFailText, static_cast<int>(status)) <= 0)
      std::snprintf(line, sizeof line, "(%d)", static_cast<int>(status));
    g_pMsgZurData->AddErrorString(line);
  }
  return 1;
}

int RoWndMessage::RoFriendCheckCallBack(void* flag, unsigned short, TzOblMsg_STATUS status, unsigned char*) {
  g_busy = 0;
  if (status == TZOBLMSG_ST_SUCCESS) {
    // A set flag means the caller wanted to befriend the player, so an existing friendship is an
    // error; with 0 the message line opens.
    if (numberOf(flag)) addErr(kErrFriend);
    else if (g_pRoWndMessage) g_pRoWndMessage->SendNormal();
  } else if (status == TZOBLMSG_ST_TERMINATE) {
    waiting(false);
  } else if (status == TZOBLMSG_ST_NOTFRIEND) {
    if (g_pRoWndMessage) g_pRoWndMessage->SendFriend();
  } else {
    errorLine(kPrepareFailed, status);
  }
  return 1;
}

// ---- the line ------------------------------------------------------------------------------------

void RoWndMessage::OnInitialUpdatePrimitive() {
  CDuMenuCtrlData* w = m_pParentMCD;
  DURECT r{};
  if (w) w->GetWindowLocate(r);
  m_x = static_cast<s16>(r.left + 2);
  m_y = static_cast<s16>(r.top + 2);
  // A field that already exists is kept along with its typed text.
  if (!m_edit) {
    char name[17] = {};
    std::memcpy(name, m_info.name, 16);
    RoMessageStrip(name);
    // The two request modes start with the player's name in a field of 15; the others start empty
    // with room for kTextMax.
    if (m_mode == kRequest || m_mode == kAcceptAsk)
      m_edit = new (std::nothrow)
          VmTextInputContext(VM_CONTEXT_DIALOG, kNameChars, this, EditCallBack, name, kFieldWidth, kCandidateX, kCandidateY);
    else
      m_edit = new (std::nothrow) VmTextInputContext(VM_CONTEXT_JAPANESE_NOHISTORY, kTextMax, this, EditCallBack, "",
                                                     kFieldWidth, kCandidateX, kCandidateY);
  }
  if (g_vmTextInputManager) {
    g_vmTextInputManager->textInputManagerOff();
    if (m_edit) g_vmTextInputManager->textInputManagerOn(m_edit);
  }
  if (w) w->m_EnableCursolDraw = 0;
  logEditing(1);
}

// Does nothing without a field, so the decide and cancel keys, the menu's end and the destructor
// can each call it. The manager is handed null so that it doesn't keep the deleted context.
void RoWndMessage::CloseField() {
  if (!m_edit) return;
  delete m_edit;
  m_edit = nullptr;
  if (g_vmTextInputManager) g_vmTextInputManager->textInputManagerOn(nullptr);
  if (m_pParentMCD) m_pParentMCD->m_EnableCursolDraw = 1;
}

void RoWndMessage::OnDestroyPrimitive() {
  CloseField();
  // Wipes the decided text, so SendDecided has to run before the menu is destroyed.
  std::memset(m_message, 0, sizeof m_message);
  logEditing(0);
}

void RoWndMessage::OnDrawPrimitive() {
  CDuMenuPrimitive::OnDrawPrimitive();
  int x = m_x;
  // The request modes draw a label first and move the field 120 to the right.
  if (m_mode == kRequest || m_mode == kAcceptAsk) {
    RoDrawString(static_cast<short>(m_x), static_cast<short>(m_y), text(kTitlePage, kNameLabel), kLabelColour);
    x += kLabelWidth;
  }
  if (!m_edit) return;
  // The field narrows from 330 to 270 while that other window is drawn.
  const int width = g_DuMenuMng.IsDrawWindow("menu    feppalle") ? kFieldWidthPalette : kFieldWidth;
  m_edit->displayText(m_edit->getDisplayString(), m_edit->getDisplayStringLen(), x, m_y, width, 1);
  m_edit->unlockEnterKey();
}

void RoWndMessage::EditCallBack(NU_TEXTINPUT result, char*, void* window) {
  auto* w = static_cast<RoWndMessage*>(window);
  if (!w) return;
  // Any result but a decided one closes the line as a cancel. The text argument is ignored, since
  // OnKeyDown fetches it from m_edit.
  w->OnKeyDown(result == NU_TEXTINPUT_DECIDED ? kKeyDecide : kKeyCancel, 0);
}

void RoWndMessage::OnKeyDown(short key, short) {
  auto keydown = [](int k) {
    if (g_vmTextInputManager) g_vmTextInputManager->doKeydown(k);
  };
  switch (key) {
    case kKeyOk: keydown(1); break;
    case kKeyLeft: keydown(4); break;
    case kKeyRight: keydown(5); break;
    case kKeyOption: keydown(3); break;
    case kKeyCancel:
      CloseField();
      g_DuMenuMng.DestroyDrawMenu(kMessageLineId);
      break;
    case kKeyDecide: {
      // Must be read before CloseField deletes the context that supplies it.
      const char* typed = m_edit ? m_edit->getString(1) : nullptr;
      std::memset(m_message, 0, sizeof m_message);
      // Copies at most 300 bytes into the zeroed buffer; the terminator at index 299 then limits
      // the text to 299.
      if (typed) std::memcpy(m_message, typed, strnlen(typed, kTextMax));
      m_message[kTextMax - 1] = '\0';
      CloseField();
      // SendDecided comes last, so nothing starts offline, without a zone or with an empty text.
      // The line closes in those cases too.
      if (online() && m_message[0] != '\0' && pGlobalNowZone && SendDecided() == TZOBLMSG_ST_SUCCESS) {
        waiting(true);
        g_busy = 1;
      }
      g_DuMenuMng.DestroyDrawMenu(kMessageLineId);
      break;
    }
    default: break;
  }
}

// Friend, request and knock address m_info's character, kOblUser a platform user, and the two
// answer modes the message m_mid. The answers report to the message list's callback instead of the
// one here.
TzOblMsg_STATUS RoWndMessage::SendDecided() {
  char fixed[128];
  char fixed2[128];
  char name[17] = {};
  std::memcpy(name, m_info.name, 16);
  switch (m_mode) {
    case kFriend:
      return gcPMsgSendMessageToFriend(m_info.globalID, TargetHandle(), name, text(kTitlePage, kTitleMessage), m_message,
                                       RoSendCheckCallBack, userOf(kMsgMessage));
    case kOblUser:
      return gcPMsgSendMessageToOblUser2(m_pid, m_hnnum, text(kTitlePage, kTitleMessage), m_message,
                                         RoSendCheckCallBack, userOf(kMsgMessage));
    case kRequest: {
      // Cuts a request's text at the first 0x07, in place: "AB", 0x07, "CD" is sent as "AB".
      if (char* bel = std::strchr(m_message, 0x07)) *bel = '\0';
      RoFixedForm(1, fixed, 127);
      return gcPMsgSendFriendRequest(m_info.globalID, TargetHandle(), m_message, fixed, name, RoSendCheckCallBack,
                                     userOf(kMsgRequest));
    }
    case kKnock: {
      char sender[64];
      SenderText(sender, sizeof sender);
      return gcPMsgSendKnockMessage(m_info.globalID, TargetHandle(), nullptr, sender, m_message,
                                    m_pngsize ? m_png : nullptr, m_pngsize, RoSendCheckCallBack, userOf(kMsgKnock));
    }
    case kReply:
      return gcPMsgReplyMessage2(m_mid, m_pid, text(kTitlePage, kTitleReply), m_message,
                                 RoWndMessageList::RoReplyCheckCallBack, userOf(kMsgReply));
    case kAcceptAsk:
      // Two titles are needed, one for the acceptance and one for the request back; the latter is
      // form 1, as in a plain request.
      RoFixedForm(9, fixed, 127);
      RoFixedForm(1, fixed2, 127);
      return gcPMsgReplyFriendAcceptAndRequest4(m_mid, m_pid, m_message, fixed, fixed2,
                                                RoWndMessageList::RoReplyCheckCallBack, userOf(kMsgAcceptAsk));
    // kAccept and kReject end here too. The status isn't success, so the caller leaves g_busy
    // alone.
    default: return TZOBLMSG_ST_INACTIVE;
  }
}
