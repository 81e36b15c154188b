// The friend list window ("menu    friend  ") over the friend module's sorted view, grouped by
// state (online, offline, blocked, not confirmed, automatic reply) with a head row a group
// that hides or shows its friends; the friend menu of one row ("menu    flmes   "), the friend
// menu of the main menu ("menu    flistmai") and the choices of the own online status
// ("menu    olstat  ") and open level ("menu    oplev   "), both starring the current value.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_prot/tz_wca.h"
#include "main/ui/ro_wnd_list.h"

class CShape;
class QeMenuShape;
struct tagFriendInfo;

// One list row: a group head (type 0) or a friend.
struct _RO_FRIEND_DATA {
  char type;  // 0 head; 1 online; 2 offline; 3 blocked; 4 not confirmed; 5 here; 6 another world; 7 auto reply
  char wait;  // the friendship is not yet confirmed
  s16 idx;    // head: the group; friend: the position in the friend view
  u64 oblid;
  char oblhn[16];
  u8 oblhnno;
  u64 oblhnid;
  u16 oblorder;
  u16 wid;
  u16 wno;
  TzWCaReplyInfo info;  // type 5: the character's search record; other online rows: status only
  char mess;            // an unread platform message waits
  char name[17];        // info.name terminated, for drawing
};

class RoWndFriendMain : public RoWndList {
 public:
  static constexpr int kPage = 15, kColumns = 6, kGroups = 5;

  RoWndFriendMain();
  ~RoWndFriendMain() override;

  // (Re)opens the list with fresh rows; the argument is kept (callers pass 0).
  void OpenFriend(char search);
  void CloseFriend();
  void MakeList(char search);
  void GetOblStatus(RoWndListItem* item, _RO_FRIEND_DATA* user, tagFriendInfo* info);
  void GetTzvmInfo(RoWndListItem* item, _RO_FRIEND_DATA* user, tagFriendInfo* info);

  void OnCreate() override;
  void OnDestroy() override;
  char OnKeyOK(short index) override;

  // The row under the cursor, or null.
  _RO_FRIEND_DATA* CurrentRow();

  s32 m_max = -1;  // rows allocated, -1 none
  s32 m_use = 0;   // rows filled
  char m_search = 0;
  RoWndListItem* m_item = nullptr;
  _RO_FRIEND_DATA* m_user = nullptr;
  QeMenuShape* m_curres = nullptr;
  QeMenuShape* m_icon[9] = {};
  QeMenuShape* m_obl[3] = {};
  QeMenuShape* m_head[kGroups] = {};
  char m_hide[kGroups] = {};  // kept across openings

 private:
  void freeRows();
};

// A menu with a star at the left of button m_stat.
class RoWndFriendMenuStar : public CDuMenuPrimitive {
 public:
  ~RoWndFriendMenuStar() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  s32 m_stat = 0;
  QeMenuShape* m_star = nullptr;
};

class RoWndFriendMenuStat : public RoWndFriendMenuStar {
 public:
  void OnDrawCalc(char active) override;
  void OnKeyDown(short key, short button) override;
};

class RoWndFriendMenuLv : public RoWndFriendMenuStar {
 public:
  void OnDrawCalc(char active) override;
  void OnKeyDown(short key, short button) override;
};

class RoWndFriendMenuMess : public CDuMenuPrimitive {
 public:
  ~RoWndFriendMenuMess() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  s16 m_x = 0, m_y = 0;
  char m_hn[17] = {};
  char m_hnid[32] = {};
};

class RoWndFriendMenuMain : public CDuMenuPrimitive {
 public:
  ~RoWndFriendMenuMain() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnKeyDown(short key, short button) override;
};

// The online statuses of the status menu's buttons, ended by 5.
extern const s32 roonlinestatustbl[6];
// The left message of a friend: both texts to the message log as system lines.
void DMemoDispCallBack(char* from, char* body);

// The name of world `no`: the network system's answer in the lobby, and in the world the lobby's
// world list the client keeps from its log-in (the network system answers null there). Null
// when no world of that number is known.
const char* RoWorldName(int no);

extern RoWndFriendMain* g_pRoWndFriendMain;  // made by RoInit
extern RoWndFriendMenuMess* g_pRoWndFriendMenuMess;  // made by the list
extern RoWndFriendMenuMain* g_pRoWndFriendMenuMain;
extern RoWndFriendMenuStat* g_pRoWndFriendMenuStat;
extern RoWndFriendMenuLv* g_pRoWndFriendMenuLv;
