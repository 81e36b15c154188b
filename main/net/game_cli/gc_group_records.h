// The group module's records as byte views over a sub-packet (its 4-byte header included), read
// and written with little-endian accessors. Offsets and sizes: docs/zone-protocol.md ("Group
// records").
#pragma once

#include <cstdint>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/game_prot.h"
#include "main/net/game_cli/gc_record_view.h"

// ---- requests -----------------------------------------------------------------------------------
class GP_CLI_GROUP_SOLICIT_REQ {
  GC_REC_VIEW(GP_CLI_GROUP_SOLICIT_REQ, 12)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U8(Kind, 10)
  GC_REC_U8(dammy2, 11)
};
// Leave, break-up and member-list requests carry the kind alone.
class GP_CLI_GROUP_KIND {
  GC_REC_VIEW(GP_CLI_GROUP_KIND, 6)
  GC_REC_U8(Kind, 4)
};
using GP_CLI_GROUP_LEAVE = GP_CLI_GROUP_KIND;
using GP_CLI_GROUP_BREAKUP = GP_CLI_GROUP_KIND;
using GP_CLI_GROUP_LIST_REQ = GP_CLI_GROUP_KIND;
class GP_CLI_GROUP_STRIKE {
  GC_REC_VIEW(GP_CLI_GROUP_STRIKE, 28)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U8(Kind, 10)
  GC_REC_U8(dammy2, 11)
  GC_REC_BYTES(sName, 12, 15)
};
class GP_CLI_GROUP_CHANGE {
  GC_REC_VIEW(GP_CLI_GROUP_CHANGE, 12)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U8(Kind, 10)
  GC_REC_U8(ChangeKind, 11)
};
class GP_CLI_GROUP_SOLICIT_RES {
  GC_REC_VIEW(GP_CLI_GROUP_SOLICIT_RES, 6)
  GC_REC_U8(Res, 4)
};
class GP_CLI_GROUP_CHANGE2 {
  GC_REC_VIEW(GP_CLI_GROUP_CHANGE2, 22)
  GC_REC_BYTES(sName, 4, 16)
  GC_REC_U8(Kind, 20)
  GC_REC_U8(ChangeKind, 21)
};
class GP_CLI_GROUP_CHECKID {
  GC_REC_VIEW(GP_CLI_GROUP_CHECKID, 4)
};
class GP_CLI_GROUP_COMLINK_MAKE {
  GC_REC_VIEW(GP_CLI_GROUP_COMLINK_MAKE, 6)
  GC_REC_U8(State, 4)
};
class GP_CLI_GROUP_COMLINK_ACTIVE {
  GC_REC_VIEW(GP_CLI_GROUP_COMLINK_ACTIVE, 24)
  GC_REC_BITS(r, 4, 0, 4)
  GC_REC_BITS(g, 4, 4, 4)
  GC_REC_BITS(b, 5, 0, 4)
  GC_REC_BITS(a, 5, 4, 4)
  GC_REC_U8(ItemIndex, 6)
  GC_REC_U8(ActiveFlg, 7)
  GC_REC_BYTES(sComLinkName, 8, 15)
};
// The board requests (commands 225 to 228).
class GP_CLI_CHIMELINK_MESSAGE {
  GC_REC_VIEW(GP_CLI_CHIMELINK_MESSAGE, 140)
  GC_REC_BITS(stat, 4, 0, 4)
  GC_REC_BITS(attr, 4, 4, 4)
  GC_REC_BITS(readLevel, 5, 0, 2)
  GC_REC_BITS(writeLevel, 5, 2, 2)
  GC_REC_BITS(pubEditLevel, 5, 4, 2)
  GC_REC_BITS(dummyBits, 5, 6, 2)
  GC_REC_U16(seqId, 6)
  GC_REC_U32(uniqNo, 8)
  GC_REC_BYTES(sMessage, 12, 128)
};

// What a board request or record carries (`attr`).
inline constexpr unsigned kGcClMsgAttrRead = 1;     // read rights
inline constexpr unsigned kGcClMsgAttrWrite = 2;    // write rights
inline constexpr unsigned kGcClMsgAttrText = 4;     // the board text
inline constexpr unsigned kGcClMsgAttrPub = 8;      // the public text / public-edit rights
inline constexpr unsigned kGcClMsgAttrAllRights = 11;

// ---- server records -----------------------------------------------------------------------------
// The member table: 20 entries of 8 bytes from 8; an entry with unique number 0 is empty.
class GP_SERV_GROUP_TBL {
  GC_REC_VIEW(GP_SERV_GROUP_TBL, 168)
  GC_REC_U8(Kind, 4)
  static constexpr unsigned kEntryOff = 8;
  static constexpr unsigned kEntrySize = 8;
  static constexpr int kEntryNum = 20;
  std::uint32_t UniqueNo(int i) const { return le::load32(entry(i)); }
  std::uint16_t ActIndex(int i) const { return le::load16(entry(i) + 4); }
  // Bits 0-7 the attribute bits as GP_GROUP_ATTR has them, 8-15 ZoneNo.
  std::uint16_t Attr(int i) const { return le::load16(entry(i) + 6); }

 private:
  const unsigned char* entry(int i) const { return b_ + kEntryOff + kEntrySize * static_cast<unsigned>(i % kEntryNum); }

 public:
};
// Member list records (commands 221 and 226): 32 fixed bytes, then the name.
class GP_SERV_GROUP_LIST {
  GC_REC_VIEW(GP_SERV_GROUP_LIST, 32)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_S32(Hp, 8)
  GC_REC_S32(Mp, 12)
  GC_REC_S32(Tp, 16)
  GC_REC_U32(GAttr, 20)
  GC_REC_U16(ActIndex, 24)
  GC_REC_U16(dammy2, 26)
  GC_REC_U8(Kind, 28)
  GC_REC_U8(HpMax, 29)
  GC_REC_U8(MpMax, 30)
  GC_REC_U8(ZoneNo, 31)
  static constexpr unsigned kNameOff = 32;
  // The name's length is counted from this size: the tail is the record's size less 36.
  static constexpr unsigned kNameProtSize = 36;
};
using GP_SERV_GROUP_LIST2 = GP_SERV_GROUP_LIST;
class GP_SERV_GROUP_ATTR {
  GC_REC_VIEW(GP_SERV_GROUP_ATTR, 28)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_S32(Hp, 8)
  GC_REC_S32(Mp, 12)
  GC_REC_S32(Tp, 16)
  GC_REC_U16(ActIndex, 20)
  GC_REC_U8(HpMax, 22)
  GC_REC_U8(MpMax, 23)
  GC_REC_U8(Kind, 24)
};
class GP_SERV_GROUP_SOLICIT_REQ {
  GC_REC_VIEW(GP_SERV_GROUP_SOLICIT_REQ, 32)
  GC_REC_U32(UniqueNo, 4)
  GC_REC_U16(ActIndex, 8)
  GC_REC_U8(AnonFlag, 10)
  GC_REC_U8(Kind, 11)
  GC_REC_BYTES(sName, 12, 16)
  GC_REC_U16(RaceNo, 28)
};
class GP_SERV_GROUP_SOLICIT_NO {
  GC_REC_VIEW(GP_SERV_GROUP_SOLICIT_NO, 6)
  GC_REC_U8(Reason, 4)
};
class GP_SERV_GROUP_COMLINK {
  GC_REC_VIEW(GP_SERV_GROUP_COMLINK, 6)
  GC_REC_U8(ItemIndex, 4)
};
class GP_SERV_GROUP_CHECKID {
  GC_REC_VIEW(GP_SERV_GROUP_CHECKID, 8)
  GC_REC_U32(GroupID, 4)
};
// The board record (command 204); the module keeps a copy of the last one (GroupSys.RecvClMsg)
// and hands the copy to the board callback.
class GP_SERV_CHIMELINK_MESSAGE {
  GC_REC_VIEW(GP_SERV_CHIMELINK_MESSAGE, 176)
  GC_REC_BITS(stat, 4, 0, 4)
  GC_REC_BITS(attr, 4, 4, 4)
  GC_REC_BITS(readLevel, 5, 0, 2)
  GC_REC_BITS(writeLevel, 5, 2, 2)
  GC_REC_BITS(pubEditLevel, 5, 4, 2)
  GC_REC_BITS(dummyBits, 5, 6, 2)
  GC_REC_U16(seqId, 6)
  GC_REC_BYTES(sMessage, 8, 128)
  GC_REC_U32(updateTime, 136)
  GC_REC_BYTES(modifier, 140, 16)  // who wrote it
  GC_REC_U16(opType, 156)
  GC_REC_U16(padding, 158)
  GC_REC_BYTES(encodedClName, 160, 16)  // the group's packed name
};

static_assert(sizeof(GP_CLI_GROUP_SOLICIT_REQ) == 12 && sizeof(GP_CLI_GROUP_KIND) == 6);
static_assert(sizeof(GP_CLI_GROUP_STRIKE) == 28 && sizeof(GP_CLI_GROUP_CHANGE) == 12);
static_assert(sizeof(GP_CLI_GROUP_SOLICIT_RES) == 6 && sizeof(GP_CLI_GROUP_CHANGE2) == 22);
static_assert(sizeof(GP_CLI_GROUP_CHECKID) == 4 && sizeof(GP_CLI_GROUP_COMLINK_MAKE) == 6);
static_assert(sizeof(GP_CLI_GROUP_COMLINK_ACTIVE) == 24 && sizeof(GP_CLI_CHIMELINK_MESSAGE) == 140);
static_assert(sizeof(GP_SERV_GROUP_TBL) == 168 && sizeof(GP_SERV_GROUP_LIST) == 32);
static_assert(sizeof(GP_SERV_GROUP_ATTR) == 28 && sizeof(GP_SERV_GROUP_SOLICIT_REQ) == 32);
static_assert(sizeof(GP_SERV_GROUP_SOLICIT_NO) == 6 && sizeof(GP_SERV_GROUP_COMLINK) == 6);
static_assert(sizeof(GP_SERV_GROUP_CHECKID) == 8 && sizeof(GP_SERV_CHIMELINK_MESSAGE) == 176);
static_assert(GP_SERV_GROUP_TBL::kEntryOff + GP_SERV_GROUP_TBL::kEntrySize * GP_SERV_GROUP_TBL::kEntryNum == 168);

