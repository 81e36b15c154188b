// The residence menus: the room menu ("menu    myroom  ") with the residence services, the
// outside Pufkin menu ("menu    pufext  "), the job change ("menu    jobchang"), the job list
// ("menu    jobcsel " in Japanese, "menu    jobcselu" otherwise) and the post menu
// ("menu    rmpost  ", which nothing opens). Behaviour: docs/room-services.md, "Residence menus".
#pragma once

#include "main/ui/du_primitive.h"

class CDuMyRoom : public CDuMenuPrimitive {
 public:
  // Makes the job change, the job list, the post menu and the outside Pufkin menu whose globals
  // are null; deletes them when it goes.
  CDuMyRoom();
  ~CDuMyRoom() override;
  // Outside the own residence buttons 1, 2, 5 and 6 are off; in a rented room 2 and 6.
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnActive(unsigned char active) override;
  void OnKeyDown(short key, short button) override;
  // The question of the last button: yes runs "/tribune".
  static void TrivuneCallBack(void* user, char yes);
  // The residence menus refuse OK (beep) while the game status forbids it or until the game
  // time passes m_time.
  bool Refused() const;

  u32 m_time = 0;  // game time (seconds) until which OK is refused

 private:
  CDuMenuPrimitive* m_made[4] = {};
};

// The Pufkin's menu outside the room: storage, post, job change; walking away closes it.
class CDuMyRoom2 : public CDuMenuPrimitive {
 public:
  static constexpr float kWalkAway = 36.0f;  // squared horizontal distance

  ~CDuMyRoom2() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawCalc(char active) override;
  void OnKeyDown(short key, short button) override;

  float m_pos[4] = {};
};

class DuMyroomJobMain : public CDuMenuPrimitive {
 public:
  ~DuMyroomJobMain() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnKeyDown(short key, short button) override;
};

class DuMyroomJobKind : public CDuMenuPrimitive {
 public:
  ~DuMyroomJobKind() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  // The list's id by the language.
  static const char* MenuId();

  s32 m_mode = 1;  // 1 the main job, 2 the support job
  u32 m_jobflag = 0;
  s8 m_level[16] = {};
  u8 m_mjob_no = 0;
  u8 m_sjob_no = 0;
};

class DuMyroomPost : public CDuMenuPrimitive {
 public:
  ~DuMyroomPost() override { ReleaseInstance(); }
  void OnKeyDown(short key, short button) override;
};

inline constexpr char kMyroomMenuId[] = "menu    myroom  ";
inline constexpr char kPufExtMenuId[] = "menu    pufext  ";
inline constexpr char kJobChangeMenuId[] = "menu    jobchang";

extern CDuMyRoom* g_pDuMyRoom;
extern DuMyroomPost* g_pDuMyroomPost;
extern CDuMyRoom2* g_pDuMyRoom2;
extern DuMyroomJobMain* g_pDuMyroomJobMain;
extern DuMyroomJobKind* g_pDuMyroomJobKind;
