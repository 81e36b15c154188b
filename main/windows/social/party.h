// The party list ("menu    partywin") and the two alliance windows ("menu    raid1   ",
// "menu    raid2   "), and the one party model of the client: a copy of the game state's member
// table sorted into three blocks of six rows, rebuilt by the party list once a frame. Targeting,
// the text commands, the menus and the search read the party through the queries here. The
// rules: docs/social-windows.md.
#pragma once

#include "console/ee/types.h"
#include "main/net/game_cli/gc_group.h"
#include "main/ui/du_primitive.h"

class CShape;
class VmActor;
class VmAtelBuff;
class RoWndParty;
struct GC_ZONE;
struct GP_GAME_PACKET_HEAD;

inline constexpr char kPartyListId[] = "menu    partywin";
inline constexpr char kPartyRaid1Id[] = "menu    raid1   ";
inline constexpr char kPartyRaid2Id[] = "menu    raid2   ";

// The model's shared record.
struct _RO_PARTY_INFO {
  u32 AllianceID = 0;        // unique number of the alliance leader, 0 without one
  u32 GroupID[3] = {};       // per block, unique number of its leader, 0 without one
  u8 PartyNo[3] = {15, 15, 15};  // per block, the server's party number; 15 an empty block
  s8 Members[3] = {};        // rows filled per block
  s8 Invite = 0;             // an invitation is pending
  s8 InviteParty = 0;        // 1 a party invitation, 0 an alliance one
};

// One row of the model.
struct _RO_PARTY_DATA {
  _RO_PARTY_INFO* info = nullptr;
  GC_GROUP_MEMBER data{};
  u32 lastid = 0;  // unique number last shown in the row
  u8 lasthp = 0;   // the bar drawers' memories
  u8 lastmp = 0;
  s8 use = 0;      // the row holds a member this frame
};

using RoPartyCallback = void (*)(_RO_PARTY_DATA* row);

// The row drawing, the cursor and the queries; the model and the selection state are shared by
// the three windows.
class RoPartyListBase : public CDuMenuPrimitive {
 public:
  static constexpr int kRows = 18;
  static constexpr int kBlockRows = 6;
  static constexpr u8 kNoParty = 15;

  ~RoPartyListBase() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  // Picking a member while a menu made the list the active window.
  void OnKeyDown(short key, short button) override;

  static _RO_PARTY_INFO* GetPartyInfo() { return &m_info; }
  // The row's name when the row is in use, else null.
  static const char* GetMemberName(int row);
  // The looter's record in the game state's table, or null.
  static GC_GROUP_MEMBER* GetPartyLoot();
  static void ClearInvite() { m_info.Invite = 0; }
  // 1 when a row in use (rows 0-5 only with partyOnly) holds the unique number.
  static char IsParty(u32 uniqueNo, char partyOnly);
  // 1 for the alliance leader; for the party leader 1 unless `alliance` and in an alliance.
  static char IsLeader(char alliance);
  static VmActor* GetPartyActor(int row);
  static VmActor* GetCursorActor(char partyOnly);
  // Puts the party cursor on the buffer's row when it is a member.
  static void CheckPartyActor(VmAtelBuff* buf);

  // The model and the selection state.
  static _RO_PARTY_INFO m_info;
  static _RO_PARTY_DATA m_data[kRows];
  static s32 m_curidx;
  static s32 m_selcuridx;
  static RoPartyCallback m_callback;
  static RoWndParty* m_callbackroot;
  static s8 m_callbackclose;

  // Puts every row out of use and every block empty.
  static void ClearModel();
  // The HP colour of a percentage as the shape holds it (red in the low byte), 0 without shapes.
  static u32 GetStateColor(u8 hpPercent);
  // Which hpcol shape a percentage takes (3 below 25, 2 below 50, 1 below 75, else 0).
  static int StateShape(u8 hpPercent);
  // The roll text of a point value ("---", "?" or "%3d").
  static void RollText(s16 points, char* out, int size);

 protected:
  void DrawLeader(int block, short x, short y, int row);
  void DrawRollPoint(short x, short y, int row);
  void DrawCursor(int block);
  // Button n's top-left corner.
  bool buttonCorner(int n, short& x, short& y);

  CShape* m_shape[7] = {};
  CShape* m_roll = nullptr;
  u8 m_pethp = 0;
  s16 m_bottom = 0;
};

class RoWndPartyList : public RoPartyListBase {
 public:
  ~RoWndPartyList() override { ReleaseInstance(); }
  void OnInitialUpdatePrimitive() override;
  void OnDestroyPrimitive() override;
  void OnDrawPrimitive() override;
  void OnDrawCalc(char isActive) override;

  // Moves the party cursor by the target keys (once a frame of party targeting).
  void ActiveCtrl();
  // Registers the invitation handler for the zone (server command 0xDC); 1 when registered.
  static char CallBackInit();
  // The invitation; 0 without the invitation window, else 1.
  static char RecvGroupSolicitReq(GC_ZONE* zone, GP_GAME_PACKET_HEAD* head, GP_GAME* packet);

  // The model rebuild (the list's per-frame calculation without the window's parts).
  static void RebuildModel();

  char m_manual = 0;
  u8 m_hpmax = 0;
  u8 m_mpmax = 0;
  s16 m_hp = 0;
  s16 m_mp = 0;
  char* m_name = nullptr;

 private:
  void DrawInfoParty(short x, short y, int row);
  void drawManual();
  void showAlliance();

  CShape* m_invite = nullptr;
  CShape* m_loot = nullptr;
  CShape* m_trade = nullptr;
  CShape* m_bazar = nullptr;
};

class RoWndPartyRaid : public RoPartyListBase {
 public:
  explicit RoWndPartyRaid(int block) : m_block(block) {}
  ~RoWndPartyRaid() override { ReleaseInstance(); }
  void OnDrawPrimitive() override;

 private:
  int m_block;
};
class RoWndPartyRaid1 : public RoWndPartyRaid {
 public:
  RoWndPartyRaid1() : RoWndPartyRaid(1) {}
};
class RoWndPartyRaid2 : public RoWndPartyRaid {
 public:
  RoWndPartyRaid2() : RoWndPartyRaid(2) {}
};

extern RoWndPartyList* g_pRoWndPartyList;    // made by InitPartyMenu
extern RoWndPartyRaid1* g_pRoWndPartyRaid1;
extern RoWndPartyRaid2* g_pRoWndPartyRaid2;

// The party state: 0 outside a zone or without the party list, 1 while an invitation is
// pending, 3 in a party, 2 alone.
int CheckPartyType();

// The invitation's form index: 2 anonymous; else 0 for races 1, 3, 5 and 8, 1 for races 2, 4,
// 6 and 7, 2 for any other.
int PartyInviteForm(u8 anonFlag, u16 raceNo);

// The party slots of the field input control's targeting answered from the party list.
struct DuInputCtrlHooks;
void RoPartyTargetSlots(DuInputCtrlHooks& hooks);
