// The party menus: one command menu per party state ("menu    prty1   " alone, "prty2" a member,
// "prty3" a leader, "prty7" a leader inside an alliance), the language menus ("prty5",
// "prty5us "), the alliance and looter menus ("prty4", "prty8") and the invitation answer
// ("menu    prtyjoin"). Each button's request: docs/social-windows.md.
#pragma once

#include "console/ee/types.h"
#include "main/ui/du_primitive.h"
#include "main/windows/social/party.h"

class CShape;

// The base of the eight command menus: the target button, the party-state check.
class RoWndParty : public CDuMenuPrimitive {
 public:
  RoWndParty(int idx, int type) : m_idx(idx), m_type(type) {}
  ~RoWndParty() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnKeyDown(short key, short button) override;
  void OnActive(unsigned char active) override;
  void OnDrawCalc(char isActive) override;

  virtual void OnOK(short button) = 0;
  virtual void OnCreate() {}
  virtual void OnCalc(char) {}

  // The player search on players near the player's level.
  static void Search();
  // The group check's reply: the search on the party's or the alliance's members.
  static void InfoCallBack(int kind, u32 groupId);
  static void KickCallBack(_RO_PARTY_DATA* row);
  static void LeaderCallBack(_RO_PARTY_DATA* row);
  static void MasterCallBack(_RO_PARTY_DATA* row);
  // The search's level range for a main job level (lowest, highest).
  static void SearchLevels(int level, int& low, int& high);

  s32 m_idx;       // the target button, -1 for none
  s32 m_mode = 0;  // 1 while the target seeks a party
  s32 m_type;      // the party state the menu belongs to, 0 for none
  CShape* m_btn[2] = {};

 protected:
  void target();      // the target button: invite the target or search
  void groupCheck();  // the check buttons
  static void lootMessage();
  void select(RoPartyCallback action, s8 close);
  void setHelp();
  void closeSelf();
};

class RoWndPartySolo1 : public RoWndParty {
 public:
  RoWndPartySolo1() : RoWndParty(2, 2) {}
  void OnOK(short button) override;
  void OnCalc(char c) override;
  s8 m_inv = 0, m_auto = 0, m_autodis = 0;
};
class RoWndPartyLang : public RoWndParty {
 public:
  RoWndPartyLang() : RoWndParty(-1, 2) {}
  void OnOK(short button) override;
  // The language a button stores.
  static int Value(short button);
};
class RoWndPartyLangUs : public RoWndParty {
 public:
  RoWndPartyLangUs() : RoWndParty(-1, 2) {}
  void OnOK(short button) override;
  static int Value(short button);
};
class RoWndPartyMember : public RoWndParty {
 public:
  RoWndPartyMember() : RoWndParty(-1, 3) {}
  void OnOK(short button) override;
};
class RoWndPartyLeader1 : public RoWndParty {
 public:
  RoWndPartyLeader1() : RoWndParty(1, 3) {}
  void OnOK(short button) override;
  void OnDrawCalc(char isActive) override;
};
class RoWndPartyLeader2 : public RoWndParty {
 public:
  RoWndPartyLeader2() : RoWndParty(1, 3) {}
  void OnOK(short button) override;
  void OnDrawCalc(char isActive) override;
};
class RoWndPartyAlliance : public RoWndParty {
 public:
  RoWndPartyAlliance() : RoWndParty(-1, 3) {}
  void OnOK(short button) override;
  void OnDrawCalc(char isActive) override;
};
class RoWndPartyLoots : public RoWndParty {
 public:
  RoWndPartyLoots() : RoWndParty(-1, 3) {}
  void OnOK(short button) override;
  void OnCreate() override;
};

// The invitation answer.
class RoWndPartyJoin : public CDuMenuPrimitive {
 public:
  ~RoWndPartyJoin() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override { m_helped = 0; }
  void OnKeyDown(short key, short button) override;
  void OnDrawCalc(char isActive) override;
  char m_name[16] = {};
  s8 m_helped = 0;
};

extern RoWndPartySolo1* g_pRoWndPartySolo1;
extern RoWndPartyLang* g_pRoWndPartyLang;
extern RoWndPartyLangUs* g_pRoWndPartyLangUs;
extern RoWndPartyMember* g_pRoWndPartyMember;
extern RoWndPartyLeader1* g_pRoWndPartyLeader1;
extern RoWndPartyLeader2* g_pRoWndPartyLeader2;
extern RoWndPartyAlliance* g_pRoWndPartyAlliance;
extern RoWndPartyLoots* g_pRoWndPartyLoots;
extern RoWndPartyJoin* g_pRoWndPartyJoin;

// Makes the party windows whose globals are still null.
void InitPartyMenu();
// The main menu's party item: the menu that fits the party state.
void OpenPartyMenu();
