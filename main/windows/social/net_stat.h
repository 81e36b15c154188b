// The network status window ("menu    netstat "): a small permanent window of the world screen
// that alternates between the connection's state (quality icon, loss, bytes a second) and the
// player's waiting notices (unread platform messages, received mail, game-master notices),
// staying on the network picture while nothing waits. It rings when messages or mail arrive
// (with the message-ring setting on) and wakes and pauses the platform message service as it
// opens and closes. The window manager opens it when it switches the window sets for play.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"

class QeMenuShape;

// The notice picture.
class RoOblData {
 public:
  RoOblData();
  void Take();  // the shapes (null for a missing shape file)
  void Draw(short x, short y);

  s32 m_mess = 0;      // unread platform messages
  s32 m_mail = 0;      // received platform mail
  s32 m_lastmess = 0;  // at the previous frame
  s32 m_lastmail = 0;
  s32 m_gm = 0;        // game-master notices waiting
  s32 m_mode = 0;      // icon: 2 game-master notices, 1 platform system messages, 0 else
  QeMenuShape* m_icon[3] = {};
  QeMenuShape* m_gmbtn = nullptr;
};

// The network picture.
class RoNetData {
 public:
  static constexpr int kIcons = 13;
  RoNetData();
  void Take();
  // The quality icon of a network quality (0-100): its index in m_icon, by the animation step.
  int IconIndex(int quality) const;
  // Whether the draw numbered `draw` (a counter shared by all draws) moves the animation on.
  static bool StepsAt(u32 draw, int quality);
  void Advance(int quality);
  void Draw(short x, short y);

  QeMenuShape* m_icon[kIcons] = {};
  s32 m_frame = 0;  // 0 to 3
};

// Frames a picture stays, by RoWndNetStat::m_mode: notices, network.
extern const s16 RO_NETSTAT_WAITFRAME[2];
extern const s32 ronetstatneticonidx[RoNetData::kIcons];

class RoWndNetStat : public CDuMenuPrimitive {
 public:
  ~RoWndNetStat() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnZoneChange(char isExit, char isLogin) override;
  void OnDrawCalc(char active) override;
  void OnDrawPrimitive() override;

  s32 m_mode = 1;  // 0 notices, 1 network
  s32 m_time = 0;  // frames in the current picture
  RoOblData m_vuz;
  RoNetData m_net;
};

extern RoWndNetStat* g_pRoWndNetStat;  // made by RoInit
