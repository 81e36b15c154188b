// The platform message list ("menu    msglist "): an icon row, then the messages of one handle
// name (or of all) oldest first; OK reads a message into the message store and opens the answer
// window of its kind: "menu    mes1rcv " (reply, ignore, mark) or "menu    mes2frnd" for a
// friend request (accept, accept and ask back, reject, ignore). Behaviour: docs/windows.md,
// "Platform messages".
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_pmsg.h"
#include "main/platform/online/online.h"
#include "main/ui/ro_wnd_list.h"

inline constexpr char kMessageListId[] = "menu    msglist ";
inline constexpr char kMessageReply1Id[] = "menu    mes1rcv ";
inline constexpr char kMessageReply2Id[] = "menu    mes2frnd";

struct _RO_MESSAGE_DATA {
  TzOblMsg_ID msgid;
  u64 oblid;
  char from[16];
  char to[16];
  char date[24];
  const char* type;  // the kind tag; null for the icon row
  s64 sec;
};

// The kind tags, by roGetMessageTypeID.
extern const char romessagetype[7][8];
// The index of a message type: 0 ordinary, 1 friend request, 2 accepted, 3 refused, 4 knock,
// 5 any other, 6 system.
int roGetMessageTypeID(int type);
// One listed message from what the client reports: ids, the names (15 bytes, control bytes
// taken out), the tag and the date; false when the message has no header.
bool RoMessageFill(const TzOblMsg_MsgStruct& msg, unsigned short type, _RO_MESSAGE_DATA& out);

class RoWndMessageList : public RoWndList {
 public:
  static constexpr int kPage = 15;
  static constexpr int kSpare = 8;  // rows beyond the unread count

  RoWndMessageList();
  ~RoWndMessageList() override;

  // Lists the messages of one handle name (all with oblId 0); 1 when the listing started and the
  // window opened, 0 (nothing opens) while busy or without the platform.
  int Open(u64 oblId, int handleNumber);
  void Close();
  // 1 when a listing request has started.
  int MakeList(u64 oblId, int handleNumber);
  // Adds the row at m_idx, moved up past every later-or-equal message (never above row 1).
  void SetData();

  void OnDestroy() override { Close(); }
  void OnCalc(char active) override;
  char OnKeyOK(short index) override;

  static int RoListCallBack(void* list, unsigned short type, TzOblMsg_STATUS status, unsigned short,
                            TzOblMsg_MsgStruct* msg);
  static int RoRecvCallBack(void* list, unsigned short type, TzOblMsg_STATUS status, unsigned short,
                            TzOblMsg_MsgStruct* msg);
  static int RoReplyCheckCallBack(void* user, unsigned short, TzOblMsg_STATUS status, unsigned char* result);
  static int RoRecvCheckCallBack(void* user, unsigned short, TzOblMsg_STATUS status, unsigned short,
                                 TzOblMsg_MsgStruct* msg);

  int m_max = -1;
  int m_idx = 0;
  u64 m_pid = 0;
  int m_hnnum = 0;
  u8 m_reload = 0;
  RoWndListItem* m_item = nullptr;
  _RO_MESSAGE_DATA* m_user = nullptr;
  QeMenuShape* m_curres = nullptr;
  QeMenuShape* m_icon = nullptr;

 private:
  void FreeArrays();
};

class RoWndMessageReply : public CDuMenuPrimitive {
 public:
  ~RoWndMessageReply() override { ReleaseInstance(); }
  virtual void OpenWnd() = 0;
  virtual void OnCreate() {}
  void OnInitialUpdatePrimitive() override { OnCreate(); }
  // Keeps the message being answered.
  void Fill(int type, TzOblMsg_ID mid, const kvOblMessageHeader& head);

  int m_type = 0;
  TzOblMsg_ID m_mid{};
  kvOblMessageHeader m_info{};
};

class RoWndMessageReply1 : public RoWndMessageReply {
 public:
  void OpenWnd() override;
  void OnCreate() override;
  void OnKeyDown(short key, short button) override;
  static void IgnoreYNCallBack1(void* window, char yes);
};

class RoWndMessageReply2 : public RoWndMessageReply {
 public:
  void OpenWnd() override;
  void OnCreate() override;
  void OnKeyDown(short key, short button) override;
  static void IgnoreYNCallBack2(void* window, char yes);
};

extern RoWndMessageList* g_pRoWndMessageList;      // made by the compose line
extern RoWndMessageReply1* g_pRoWndMessageReply1;  // made by the compose line
extern RoWndMessageReply2* g_pRoWndMessageReply2;  // made by the compose line
