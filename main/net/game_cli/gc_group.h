// The group module: the party, alliance and chat-group member tables as the zone server reports
// them, and the group requests (source "gcgroup"). Its state is GC_ZONE::GroupSys. Records and
// rules: docs/zone-protocol.md ("Group records").
//
// Group kinds: 0 party, 1 chat group, 2 alliance. Party and alliance share table 0, the chat
// group has table 1; table 2 is never used. A kind above 2 has no table: records and calls
// naming one are ignored. Entry 0 of tables 0 and 1 is the player.
#pragma once

#include <cstdint>

#include "console/ee/types.h"
#include "main/net/game_prot/game_prot.h"

struct GC_ZONE;
class GP_SERV_CHIMELINK_MESSAGE;

inline constexpr int kGcGroupParty = 0;
inline constexpr int kGcGroupChat = 1;
inline constexpr int kGcGroupAlliance = 2;
inline constexpr int kGcGroupTblNum = 3;     // tables declared (the third is never used)
inline constexpr int kGcGroupMemberNum = 20;  // entries of a table
inline constexpr int kGcGroupLootNum = 10;    // loot pool entries a member has points for
inline constexpr int kGcGroupComlinkSlotEnd = 81;  // chat-group item slots are below this

// A member's group attributes: bits 0-1 PartyNo, 2 PartyLeaderFlg, 3 AllianceLeaderFlg,
// 4 PartyRFlg, 5 AllianceRFlg, 6 MasterComFlg, 7 SubMasterComFlg, 8-31 dammy.
struct GP_GROUP_ATTR {
  u32 w;
  u32 PartyNo() const { return w & 3u; }
  u32 PartyLeaderFlg() const { return (w >> 2) & 1u; }
  u32 AllianceLeaderFlg() const { return (w >> 3) & 1u; }
  u32 PartyRFlg() const { return (w >> 4) & 1u; }
  u32 AllianceRFlg() const { return (w >> 5) & 1u; }
  u32 MasterComFlg() const { return (w >> 6) & 1u; }
  u32 SubMasterComFlg() const { return (w >> 7) & 1u; }
  u32 dammy() const { return w >> 8; }
  void SetPartyNo(u32 v) { w = (w & ~3u) | (v & 3u); }
  void SetPartyLeaderFlg(u32 v) { setBit(2, v); }
  void SetAllianceLeaderFlg(u32 v) { setBit(3, v); }
  void SetPartyRFlg(u32 v) { setBit(4, v); }
  void SetAllianceRFlg(u32 v) { setBit(5, v); }
  void SetMasterComFlg(u32 v) { setBit(6, v); }
  void SetSubMasterComFlg(u32 v) { setBit(7, v); }

 private:
  void setBit(unsigned bit, u32 v) { w = (w & ~(1u << bit)) | ((v & 1u) << bit); }
};
static_assert(sizeof(GP_GROUP_ATTR) == 4);

// A table's own attributes: bit 0 OnlineFlg, 1 TrophyEntryFlg, 2 NormalFlg, 3 DelFlg,
// 4 OtherFlg. Kept for the loot pool; this module never writes it.
struct GP_GROUP_ATTR2 {
  u32 w;
  u32 OnlineFlg() const { return w & 1u; }
  u32 TrophyEntryFlg() const { return (w >> 1) & 1u; }
  u32 NormalFlg() const { return (w >> 2) & 1u; }
  u32 DelFlg() const { return (w >> 3) & 1u; }
  u32 OtherFlg() const { return (w >> 4) & 1u; }
};
static_assert(sizeof(GP_GROUP_ATTR2) == 4);

// One member entry. UniequeNo 0 marks a free entry.
struct GC_GROUP_MEMBER {
  u8 ListIndex;   // the entry's own index, written when it is handed out
  u8 sName[16];   // empty until a member list record names it
  u32 UniequeNo;
  u16 ActIndex;
  u32 LifeTime;   // network clock (ms) of the last update
  s32 Hp, Mp, Tp;
  u8 HpMax, MpMax;  // the server's one-byte maximum values
  u32 ZoneNo;
  GP_GROUP_ATTR GAttr;
  s16 LootPointTbl[kGcGroupLootNum];  // points per loot pool entry (item module)
};
static_assert(sizeof(GC_GROUP_MEMBER) == 76);

struct GC_GROUP {
  GC_GROUP_MEMBER MemberTbl[kGcGroupMemberNum];
  GP_GROUP_ATTR2 GAttr2;
};

// The last group event (DebugGroupCheck).
enum GC_GROUP_MODE : u32 {
  GC_GROUP_MODE_NONE = 0,
  GC_GROUP_MODE_NORMAL = 1,
  GC_GROUP_MODE_SOLICIT_REQ = 2,
  GC_GROUP_MODE_ON = 3,
  GC_GROUP_MODE_OFF = 4,
  GC_GROUP_MODE_CHANGE = 5,
  GC_GROUP_MODE_SOLICIT_NO_NORMAL = 6,
  GC_GROUP_MODE_SOLICIT_NO_ERR = 7,
  GC_GROUP_MODE_SOLICIT_NO_OTHER = 8,
  GC_GROUP_MODE_SOLICIT_NO_MEMBER = 9,
  GC_GROUP_MODE_LIST = 10,
  GC_GROUP_MODE_ALLI_REQ = 11,
  GC_GROUP_MODE_DEL = 12,
  GC_GROUP_MODE_SOLICIT_OK_SEND = 13,
  GC_GROUP_MODE_END = 14,
};

// The message-board callback: the module's copy of the board record and the user pointer given
// with the read. The id-check callback: the kind asked for and the server's group id.
using GC_GROUP_CLMSG_CB = void (*)(GP_SERV_CHIMELINK_MESSAGE* pMsg, void* pUser);
using GC_GROUP_CHECKID_CB = void (*)(int Kind, u32 GroupID);

inline constexpr unsigned kGcGroupClMsgSize = 176;  // the board record as received

struct GC_GROUP_SYS {
  GC_GROUP GroupTbl[kGcGroupTblNum];
  // The pending invitation.
  u32 SolicitUniqueNo;
  u16 SolicitActIndex;
  u8 SolicitKind;
  GP_GROUP_ATTR GAttr;  // the player's own attributes
  // The walk cursor.
  u32 LookListIndex;
  u8 LookKind;
  GC_GROUP_MODE Mode;
  u8 ComlinkItemIndex;  // inventory slot of the equipped chat-group item, 0 = none
  u16 LastClMsgSeq;     // sequence number of the last board request
  u8 RecvClMsg[kGcGroupClMsgSize];  // the last board record
  GC_GROUP_CLMSG_CB ClMsgCb;
  void* ClMsgUser;
  GC_GROUP_CHECKID_CB CheckIDCallBack;
  u8 CheckIDKind;
};

char gcGroupInit();
char gcGroupProc();
char gcGroupEnd();

// ---- receive handlers (table 2) --------------------------------------------------------------
char RecvGroupSolicitReq(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGroupList(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGroupList2(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGroupSolicitNo(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGroupAttr(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvComlink(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvCheckID(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvGroupTbl(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
char RecvComlinkMessage(GC_ZONE* pZone, GP_GAME_PACKET_HEAD* pHead, GP_GAME* pRecv);
// Hands out an entry of the kind's table: the first free one, else the one updated longest ago;
// its ListIndex written and its loot points cleared. Null for a kind above 2 or without a zone
// connection.
GC_GROUP_MEMBER* NewMemberGet(int kind);

// ---- walk and counters -------------------------------------------------------------------------
// Starts a walk of the kind's table and gives the player's entry 0, refreshed from the zone
// connection; null without one or for a kind above 2. Next gives the following used entries in
// entry order (kind 0: only those of the player's party), null at the end; an entry without a
// name yet first asks for the member lists.
GC_GROUP_MEMBER* gcGroupLookStart(int kind);
GC_GROUP_MEMBER* gcGroupLookNext();
// Kind 0: used entries of the player's party (the player included); kind 2: all used entries
// of table 0; another kind is reported and gives 0.
int gcGroupNumGet(int kind);

// ---- requests (1 queued, 0 otherwise) ---------------------------------------------------------
char gcGroupSolicitReqSet(u32 uniqueNo, u16 actIndex, int kind);
char gcGroupSolicitResSet(int res);
char gcGroupLeaveSet(int kind);  // also empties the loot pool
char gcGroupBreakupSet(int kind);  // only with the kind's right in the player's attributes
char gcGroupStrikeSet(int kind, int entry);
char gcGroupStrike2Set(int kind, const char* name);
char gcGroupChangeSet(int kind, int entry, int changeKind);
char gcGroupChangeSet2(int kind, const char* name, int changeKind);
char gcGroupListReqSet(int kind);
// Equips (activeFlag 1) or removes the chat-group item in carried-inventory slot `slot`; name
// points at the item's 15-byte packed group name.
char gcGroupComlinkActiveSet(int slot, int activeFlag, const char* name, int r, int g, int b);
// With an equipped chat-group item: its 24 attribute bytes and its slot (each written only when
// its pointer is given) and 1; else 0.
char gcGroupComlinkActiveGet(const std::uint8_t** item, int* slot);
char gcGroupComlinkMakeSet(int state);
char gcGroupComlinkNameSet(const char* name);  // does nothing; 0
char gcGroupCheckID(int kind, GC_GROUP_CHECKID_CB callback);

// ---- chat-group message board -------------------------------------------------------------------
void gcGroupSetComlinkMessageCallBack(GC_GROUP_CLMSG_CB callback);
char gcGroupGetComlinkMessage(u32 uniqNo, GC_GROUP_CLMSG_CB callback, void* user);
char gcGroupGetComlinkPubMessage(u32 uniqNo);
char gcGroupSetComlinkMessage(const char* text, int length);
char gcGroupSetComlinkPubMessage(const char* text, int length);
// A level of 4 leaves that right unchanged.
char gcGroupSetComlinkMessageAccessRight(int readLevel, int writeLevel, int pubEditLevel);
char gcGroupGetComlinkMessageAccessRight();
// 1 when a board request was made and a board record has arrived.
int gcGroupCheckComlinkMessageRequest();
// The last board record's write level when it carries the rights; 4 (unknown) otherwise.
int gcGroupCheckComlinkMessageLastWritePermission();

// The last group event, reset to NONE; GC_GROUP_MODE_END without a zone connection.
int DebugGroupCheck();
