// The group module's records as byte views over a sub-packet (its 4-byte header included), read
// and written with little-endian accessors. Offsets and sizes: docs/zone-protocol.md ("Group
// records").
#pragma once

#include <cstdint>

#include "console/bytes/bytes.h"
#include "main/net/game_prot/game_prot.h"

#define GCG_U8(name, off) \
  std::uint8_t name() const { return b_[off]; } \
  void Set##name(std::uint8_t v) { b_[off] = v; }
#define GCG_U16(name, off) \
  std::uint16_t name() const { return le::load16(b_ + (off)); } \
  void Set##name(std::uint16_t v) { le::store16(b_ + (off), v); }
#define GCG_U32(name, off) \
  std::uint32_t name() const { return le::load32(b_ + (off)); } \
  void Set##name(std::uint32_t v) { le::store32(b_ + (off), v); }
#define GCG_S32(name, off) \
  std::int32_t name() const { return le::loadS32(b_ + (off)); } \
  void Set##name(std::int32_t v) { le::store32(b_ + (off), static_cast<std::uint32_t>(v)); }
#define GCG_BYTES(name, off, n) \
  const unsigned char* name() const { return b_ + (off); } \
  unsigned char* name() { return b_ + (off); } \
  static constexpr unsigned k##name##Off = (off); \
  static constexpr unsigned k##name##Size = (n);
// A 4-bit or 2-bit field of byte `off`.
#define GCG_BITS(name, off, first, count) \
  unsigned name() const { return (b_[off] >> (first)) & ((1u << (count)) - 1u); } \
  void Set##name(unsigned v) { \
    const unsigned m = ((1u << (count)) - 1u) << (first); \
    b_[off] = static_cast<unsigned char>((b_[off] & ~m) | ((v << (first)) & m)); \
  }
#define GCG_VIEW(Type, Size)                                                                  \
 public:                                                                                      \
  static constexpr unsigned kSize = (Size);                                                   \
  static Type* at(GP_GAME* g) { return reinterpret_cast<Type*>(g); }                          \
  static const Type* at(const GP_GAME* g) { return reinterpret_cast<const Type*>(g); }        \
  static Type* at(unsigned char* p) { return reinterpret_cast<Type*>(p); }                    \
  static const Type* at(const unsigned char* p) { return reinterpret_cast<const Type*>(p); }  \
  unsigned char* bytes() { return b_; }                                                       \
  const unsigned char* bytes() const { return b_; }                                           \
                                                                                              \
 private:                                                                                     \
  unsigned char b_[Size];                                                                     \
                                                                                              \
 public:

// ---- requests -----------------------------------------------------------------------------------
class GP_CLI_GROUP_SOLICIT_REQ {
  GCG_VIEW(GP_CLI_GROUP_SOLICIT_REQ, 12)
  GCG_U32(UniqueNo, 4)
  GCG_U16(ActIndex, 8)
  GCG_U8(Kind, 10)
  GCG_U8(dammy2, 11)
};
// Leave, break-up and member-list requests carry the kind alone.
class GP_CLI_GROUP_KIND {
  GCG_VIEW(GP_CLI_GROUP_KIND, 6)
  GCG_U8(Kind, 4)
};
using GP_CLI_GROUP_LEAVE = GP_CLI_GROUP_KIND;
using GP_CLI_GROUP_BREAKUP = GP_CLI_GROUP_KIND;
using GP_CLI_GROUP_LIST_REQ = GP_CLI_GROUP_KIND;
class GP_CLI_GROUP_STRIKE {
  GCG_VIEW(GP_CLI_GROUP_STRIKE, 28)
  GCG_U32(UniqueNo, 4)
  GCG_U16(ActIndex, 8)
  GCG_U8(Kind, 10)
  GCG_U8(dammy2, 11)
  GCG_BYTES(sName, 12, 15)
};
class GP_CLI_GROUP_CHANGE {
  GCG_VIEW(GP_CLI_GROUP_CHANGE, 12)
  GCG_U32(UniqueNo, 4)
  GCG_U16(ActIndex, 8)
  GCG_U8(Kind, 10)
  GCG_U8(ChangeKind, 11)
};
class GP_CLI_GROUP_SOLICIT_RES {
  GCG_VIEW(GP_CLI_GROUP_SOLICIT_RES, 6)
  GCG_U8(Res, 4)
};
class GP_CLI_GROUP_CHANGE2 {
  GCG_VIEW(GP_CLI_GROUP_CHANGE2, 22)
  GCG_BYTES(sName, 4, 16)
  GCG_U8(Kind, 20)
  GCG_U8(ChangeKind, 21)
};
class GP_CLI_GROUP_CHECKID {
  GCG_VIEW(GP_CLI_GROUP_CHECKID, 4)
};
class GP_CLI_GROUP_COMLINK_MAKE {
  GCG_VIEW(GP_CLI_GROUP_COMLINK_MAKE, 6)
  GCG_U8(State, 4)
};
class GP_CLI_GROUP_COMLINK_ACTIVE {
  GCG_VIEW(GP_CLI_GROUP_COMLINK_ACTIVE, 24)
  GCG_BITS(r, 4, 0, 4)
  GCG_BITS(g, 4, 4, 4)
  GCG_BITS(b, 5, 0, 4)
  GCG_BITS(a, 5, 4, 4)
  GCG_U8(ItemIndex, 6)
  GCG_U8(ActiveFlg, 7)
  GCG_BYTES(sComLinkName, 8, 15)
};
// The board requests (commands 225 to 228).
class GP_CLI_CHIMELINK_MESSAGE {
  GCG_VIEW(GP_CLI_CHIMELINK_MESSAGE, 140)
  GCG_BITS(stat, 4, 0, 4)
  GCG_BITS(attr, 4, 4, 4)
  GCG_BITS(readLevel, 5, 0, 2)
  GCG_BITS(writeLevel, 5, 2, 2)
  GCG_BITS(pubEditLevel, 5, 4, 2)
  GCG_BITS(dummyBits, 5, 6, 2)
  GCG_U16(seqId, 6)
  GCG_U32(uniqNo, 8)
  GCG_BYTES(sMessage, 12, 128)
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
  GCG_VIEW(GP_SERV_GROUP_TBL, 168)
  GCG_U8(Kind, 4)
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
  GCG_VIEW(GP_SERV_GROUP_LIST, 32)
  GCG_U32(UniqueNo, 4)
  GCG_S32(Hp, 8)
  GCG_S32(Mp, 12)
  GCG_S32(Tp, 16)
  GCG_U32(GAttr, 20)
  GCG_U16(ActIndex, 24)
  GCG_U16(dammy2, 26)
  GCG_U8(Kind, 28)
  GCG_U8(HpMax, 29)
  GCG_U8(MpMax, 30)
  GCG_U8(ZoneNo, 31)
  static constexpr unsigned kNameOff = 32;
  // The name's length is counted from this size: the tail is the record's size less 36.
  static constexpr unsigned kNameProtSize = 36;
};
using GP_SERV_GROUP_LIST2 = GP_SERV_GROUP_LIST;
class GP_SERV_GROUP_ATTR {
  GCG_VIEW(GP_SERV_GROUP_ATTR, 28)
  GCG_U32(UniqueNo, 4)
  GCG_S32(Hp, 8)
  GCG_S32(Mp, 12)
  GCG_S32(Tp, 16)
  GCG_U16(ActIndex, 20)
  GCG_U8(HpMax, 22)
  GCG_U8(MpMax, 23)
  GCG_U8(Kind, 24)
};
class GP_SERV_GROUP_SOLICIT_REQ {
  GCG_VIEW(GP_SERV_GROUP_SOLICIT_REQ, 32)
  GCG_U32(UniqueNo, 4)
  GCG_U16(ActIndex, 8)
  GCG_U8(AnonFlag, 10)
  GCG_U8(Kind, 11)
  GCG_BYTES(sName, 12, 16)
  GCG_U16(RaceNo, 28)
};
class GP_SERV_GROUP_SOLICIT_NO {
  GCG_VIEW(GP_SERV_GROUP_SOLICIT_NO, 6)
  GCG_U8(Reason, 4)
};
class GP_SERV_GROUP_COMLINK {
  GCG_VIEW(GP_SERV_GROUP_COMLINK, 6)
  GCG_U8(ItemIndex, 4)
};
class GP_SERV_GROUP_CHECKID {
  GCG_VIEW(GP_SERV_GROUP_CHECKID, 8)
  GCG_U32(GroupID, 4)
};
// The board record (command 204); the module keeps a copy of the last one (GroupSys.RecvClMsg)
// and hands the copy to the board callback.
class GP_SERV_CHIMELINK_MESSAGE {
  GCG_VIEW(GP_SERV_CHIMELINK_MESSAGE, 176)
  GCG_BITS(stat, 4, 0, 4)
  GCG_BITS(attr, 4, 4, 4)
  GCG_BITS(readLevel, 5, 0, 2)
  GCG_BITS(writeLevel, 5, 2, 2)
  GCG_BITS(pubEditLevel, 5, 4, 2)
  GCG_BITS(dummyBits, 5, 6, 2)
  GCG_U16(seqId, 6)
  GCG_BYTES(sMessage, 8, 128)
  GCG_U32(updateTime, 136)
  GCG_BYTES(modifier, 140, 16)  // who wrote it
  GCG_U16(opType, 156)
  GCG_U16(padding, 158)
  GCG_BYTES(encodedClName, 160, 16)  // the group's packed name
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

#undef GCG_U8
#undef GCG_U16
#undef GCG_U32
#undef GCG_S32
#undef GCG_BYTES
#undef GCG_BITS
#undef GCG_VIEW
