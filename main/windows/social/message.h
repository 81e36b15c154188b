// The platform message compose line ("menu    msgline "): one text line that sends a message to
// a friend, to a platform user or to a search result, a friend request, a knock (a notice with
// the sender's face) or a typed answer of the message list. The platform message client runs
// each request over later frames and reports through the callbacks here; `g_busy` allows one
// request at a time across this window and the message list. Behaviour: docs/windows.md,
// "Platform messages".
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/text/text_input_types.h"
#include "main/ui/du_primitive.h"

class VmTextInputContext;
class RoWndMessageList;
class RoWndMessageReply1;
class RoWndMessageReply2;

inline constexpr char kMessageLineId[] = "menu    msgline ";

// 1 while a platform message request of the compose line or the message list runs.
extern u8 g_busy;

class RoWndMessage : public CDuMenuPrimitive {
 public:
  static constexpr int kTextMax = 300;  // bytes of a decided text
  static constexpr int kKnockGap = 30;  // seconds between two knocks
  static constexpr int kKnockPicture = 5542;
  enum Mode : s16 {
    kFriend = 0,       // a message to a friend found by the search
    kOblUser = 1,      // a message to a platform user of the friend list
    kRequest = 2,      // a friend request
    kKnock = 3,        // a knock with the typed text
    kReply = 5,        // the answer to an ordinary message
    kAccept = 6,       // a friend request accepted (sent by the answer window)
    kAcceptAsk = 7,    // accepted and asked back
    kReject = 8,       // a friend request refused (sent by the answer window)
  };

  // Also makes the message list and its two answer windows when they do not exist yet.
  RoWndMessage();
  ~RoWndMessage() override;

  // The search result menu (unknownonly 0) or the befriend command (1): checks whether the
  // result's player is a friend; the callback opens the line for a message or a request.
  void Send(const TzWCaReplyInfo* info, char unknownonly);
  // The friend menu: a message to a platform user's handle.
  void Send(u64 oblId, int handleNumber);
  // Sends a knock to a search result: at most one each 30 seconds, silently.
  void Knock(const TzWCaReplyInfo* info, int race, int face);
  void SendNormal();
  void SendFriend();

  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;

  static void EditCallBack(NU_TEXTINPUT result, char* text, void* window);
  static int RoSendCheckCallBack(void* user, unsigned short, TzOblMsg_STATUS status, unsigned char* result);
  static int RoFriendCheckCallBack(void* flag, unsigned short, TzOblMsg_STATUS status, unsigned char* result);

  // The decided text's request by m_mode; 0 when it has started.
  TzOblMsg_STATUS SendDecided();
  // The world << 16 | id handle of m_info's character on the own world.
  u32 TargetHandle() const;
  // "%s <%s>" with the own character's and world's names (the name alone without a world name).
  void SenderText(char* out, int size) const;

  s16 m_mode = kFriend;
  s16 m_x = 0, m_y = 0;
  VmTextInputContext* m_edit = nullptr;
  char m_message[305] = {};
  TzWCaReplyInfo m_info{};
  u64 m_pid = 0;
  int m_hnnum = 0;
  TzOblMsg_ID m_mid{};
  u8* m_png = nullptr;
  int m_pngsize = 0;
  int m_pngcap = 0;  // bytes of the held buffer
  int m_face = -1;
  u32 m_time = 0;

 private:
  RoWndMessageList* m_madeList = nullptr;
  RoWndMessageReply1* m_madeReply1 = nullptr;
  RoWndMessageReply2* m_madeReply2 = nullptr;
  void OpenLine();
  void CloseField();
};

extern RoWndMessage* g_pRoWndMessage;  // made by RoInit

// Text from another player before it reaches the message store: bytes 0x01-0x1F and 0x7F are
// taken out (no Shift-JIS byte has those values), the rest closes up.
void RoMessageStrip(char* text);
// The platform's fixed-form title of a message code (empty when it has none).
void RoFixedForm(int code, char* out, int size);
