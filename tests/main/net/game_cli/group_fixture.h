// The party and alliance table of the current zone record, filled through the group module's
// own handlers: a group table record (command 200) lists the members, then a member list record
// (command 226) names each, so that walks do not ask the server for the lists. Records are
// built by offset here, independently of the module's views.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "console/bytes/bytes.h"
#include "main/net/game_cli/gc_zone.h"

namespace group_fixture {

struct Member {
  u32 UniqueNo;
  u16 ActIndex;
  u32 ZoneNo = 0;  // 0-255: the records carry one byte
  u8 PartyNo = 0;  // the player's party is 0; another number makes an alliance-only member
  const char* Name = nullptr;  // "Member<n>" by default (n its place in the table)
};

// A sub-packet buffer of the largest size whose header says `size` bytes of `command`.
inline std::vector<u8> record(unsigned command, unsigned size) {
  std::vector<u8> r(GP_GAME::kSizeMax, 0);
  GP_GAME* g = GP_GAME::at(r.data());
  g->SetID(command);
  g->SetSize2(size / 4);
  return r;
}

// A group table record of `kind`: 20 entries of 8 bytes from 8 (unique number, actor index,
// a word with the attribute bits low and the zone number high).
inline std::vector<u8> TblRecord(int kind, const std::vector<Member>& members) {
  std::vector<u8> r = record(GP_SERV_COMMAND_GROUP_TBL, 168);
  r[4] = static_cast<u8>(kind);
  for (std::size_t i = 0; i < members.size() && i < 20; ++i) {
    u8* e = r.data() + 8 + 8 * i;
    le::store32(e, members[i].UniqueNo);
    le::store16(e + 4, members[i].ActIndex);
    le::store16(e + 6, static_cast<u16>((members[i].PartyNo & 3u) | (members[i].ZoneNo & 0xFFu) << 8));
  }
  return r;
}

// A member list record (221 or 226) naming a member: 32 fixed bytes, then the name in a tail of
// `tail` bytes, a multiple of 4 (the module reads size - 36 of them).
inline std::vector<u8> ListRecord(unsigned command, int kind, u32 unique, u16 actIndex, u32 gattr, u8 zoneNo,
                                  const std::string& name, unsigned tail = 16) {
  std::vector<u8> r = record(command, 32 + tail);
  le::store32(r.data() + 4, unique);
  le::store32(r.data() + 8, 1000);   // Hp
  le::store32(r.data() + 12, 200);   // Mp
  le::store32(r.data() + 16, 30);    // Tp
  le::store32(r.data() + 20, gattr);
  le::store16(r.data() + 24, actIndex);
  r[28] = static_cast<u8>(kind);
  r[29] = 100;  // HpMax
  r[30] = 90;   // MpMax
  r[31] = zoneNo;
  std::memcpy(r.data() + 32, name.data(), name.size() < tail ? name.size() : tail);
  return r;
}

inline char Feed(char (*handler)(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME*), std::vector<u8>& r) {
  return handler(pGlobalNowZone, nullptr, GP_GAME::at(r.data()));
}

// Makes `members` the party and alliance table of the current zone record (a detached record is
// opened when there is none; the test closes it). The record must know the player's unique
// number: the player heads the table, as the server's does, and a member listed with the
// player's number is the player. False when the record does not know the player or a handler
// refused a record.
inline bool Set(const std::vector<Member>& members) {
  if (!pGlobalNowZone) gcZoneSendQueOpen(16);
  GC_ZONE* z = pGlobalNowZone;
  if (z->UniqueNo == 0) return false;
  std::vector<Member> all{{z->UniqueNo, z->ActIndex, z->ZoneNo, 0, nullptr}};
  for (const Member& m : members)
    if (m.UniqueNo != z->UniqueNo) all.push_back(m);
  std::vector<u8> tbl = TblRecord(kGcGroupParty, all);
  bool ok = Feed(RecvGroupTbl, tbl) == 1;
  for (std::size_t i = 1; i < all.size(); ++i) {
    std::vector<u8> list = ListRecord(GP_SERV_COMMAND_GROUP_LIST2, kGcGroupParty, all[i].UniqueNo, all[i].ActIndex,
                                      all[i].PartyNo, static_cast<u8>(all[i].ZoneNo),
                                      all[i].Name ? all[i].Name : "Member" + std::to_string(i));
    ok = Feed(RecvGroupList2, list) == 1 && ok;
  }
  return ok;
}

// Empties the party and alliance table (the walks then give the player alone); nothing without
// a zone record.
inline void Clear() {
  if (!pGlobalNowZone) return;
  std::vector<u8> tbl = TblRecord(kGcGroupParty, {});
  Feed(RecvGroupTbl, tbl);
}

}  // namespace group_fixture
