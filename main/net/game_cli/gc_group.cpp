/*
 * Keeps the party, alliance and chat group member tables inside the current zone connection, fills
 * them from server records and queues the player's group requests. gcGroupInit clears the state
 * and registers the receive handlers, so it has to run before the rest is used. Requests take a
 * slot from the send queue, fill its record and commit it; answers come back later through the
 * handlers, which update the tables, set a mode to be polled or call a stored callback. Entry 0 of
 * each table is meant for the player, and a unique number of 0 marks a free entry. Message board
 * requests share one sequence counter, which the reply handler compares with the number in the
 * reply.
 */
#include "main/net/game_cli/gc_group.h"

#include <cstdint>
#include <cstring>

#include "main/net/engine_net/en_que.h"
#include "main/net/game_cli/gc_group_records.h"
#include "main/net/game_cli/gc_item.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/ro_codec.h"

namespace {

constexpr const char* kSource = "gcgroup";
constexpr int kNameMax = 151;  // names given to the by-name requests are shorter than this
// Stands for "no level given": the access right setter leaves out the attribute bit of a level
// with this value, and the permission getter returns it when it has nothing to report.
constexpr u8 kUnknownLevel = 4;

GC_GROUP_SYS* sys() { return pGlobalNowZone ? &pGlobalNowZone->GroupSys : nullptr; }

// The table of a kind: 1 the chat group's, 0 and 2 the party and alliance's; null above 2.
GC_GROUP* tableOf(GC_GROUP_SYS* s, int kind) {
  if (!s || kind < 0 || kind > 2) return nullptr;
  // Party and alliance share table 0, so code that wants the party alone must also compare the
  // PartyNo in the attributes, as gcGroupLookNext and gcGroupNumGet do.
  return &s->GroupTbl[kind == kGcGroupChat ? 1 : 0];
}

// Writes the player into entry 0 of a table.
void writePlayer(GC_GROUP_MEMBER& m) {
  // The zone pointer is used without a test, so callers must have obtained the group state first.
  // Only identity fields are written; attributes, points and LifeTime keep their values.
  const GC_ZONE* z = pGlobalNowZone;
  m.ListIndex = 0;
  std::memcpy(m.sName, z->sName, sizeof m.sName - 1);
  m.sName[sizeof m.sName - 1] = 0;
  m.UniequeNo = z->UniqueNo;
  m.ActIndex = z->ActIndex;
  m.ZoneNo = z->ZoneNo;
}

// Free entries hold 0, so a search for 0 would return the first free entry instead of null.
GC_GROUP_MEMBER* findUnique(GC_GROUP* t, u32 unique) {
  for (GC_GROUP_MEMBER& m : t->MemberTbl)
    if (m.UniequeNo == unique) return &m;
  return nullptr;
}

// The player's entry is entry 0; another member's is the entry with its unique number.
GC_GROUP_MEMBER* findMember(GC_GROUP* t, u32 unique) {
  // The player is found by position, which also works after RecvGroupTbl has cleared entry 0 and
  // its unique number no longer matches.
  if (pGlobalNowZone && unique == pGlobalNowZone->UniqueNo) return &t->MemberTbl[0];
  return findUnique(t, unique);
}

// Copies a name given by a caller into a fixed field: at most `field - 1` bytes, the rest zero.
void copyName(unsigned char* dst, unsigned field, unsigned copied, const char* name) {
  // The zero fill ends the name only while `copied` is less than `field`. The strike requests pass
  // the full field size, so a name that long fills the field with no zero after it; the CHANGE2
  // request passes one byte less.
  std::memset(dst, 0, field);
  if (name) std::memcpy(dst, name, strnlen(name, copied));
}

// A board request: a slot of `command` with the next sequence number. Writes keep the counter
// to 15 bits; every request skips 0.
GP_CLI_CHIMELINK_MESSAGE* boardRequest(GC_GROUP_SYS* s, unsigned command, bool masked, unsigned attr) {
  GP_GAME* g = gcZoneSendQueSearch(command, 0, 0);
  // Without a slot the function leaves before the counter moves, so a refused request uses up no
  // sequence number.
  if (!g) return nullptr;
  u16 seq = s->LastClMsgSeq;
  do {
    // The loop repeats when the step lands on 0. In a masked request 0x7FFF becomes 0x8000, is cut
    // to 0, and the second pass gives 1; unmasked, 0xFFFF wraps to 0 and likewise gives 1.
    seq = static_cast<u16>(seq + 1);
    if (masked) seq &= 0x7FFF;
  } while (seq == 0);
  s->LastClMsgSeq = seq;
  GP_CLI_CHIMELINK_MESSAGE* r = GP_CLI_CHIMELINK_MESSAGE::at(g);
  r->Setattr(attr);
  r->SetseqId(seq);
  return r;
}

char boardCommit(GP_CLI_CHIMELINK_MESSAGE* r) {
  return gcZoneSendQueSet(GP_GAME::at(r->bytes()), GP_CLI_CHIMELINK_MESSAGE::kSize, 0);
}

// A board text request: with a length, min(length + 1, 128) bytes of the text (up to its end),
// the field's last byte 0; without one the text is empty.
char boardText(unsigned attr, const char* text, int length) {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  GP_CLI_CHIMELINK_MESSAGE* r = boardRequest(s, GP_CLI_COMMAND_SET_CLMSG, true, attr);
  if (!r) return 0;
  if (text && length > 0) {
    const unsigned field = GP_CLI_CHIMELINK_MESSAGE::ksMessageSize;
    // A length of 5 allows 6 bytes, which takes in the text's end mark, and a length of 200 is
    // held to the 128 of the field. strnlen then stops at an earlier zero.
    unsigned n = static_cast<unsigned>(length) + 1 < field ? static_cast<unsigned>(length) + 1 : field;
    n = static_cast<unsigned>(strnlen(text, n));
    std::memcpy(r->sMessage(), text, n);
    r->sMessage()[field - 1] = 0;
  }
  return boardCommit(r);
}

// A kind-only request (leave, break-up, member list).
char kindRequest(unsigned command, unsigned key, int kind) {
  GP_GAME* g = gcZoneSendQueSearch(command, key, key);
  if (!g) return 0;
  GP_CLI_GROUP_KIND::at(g)->SetKind(static_cast<u8>(kind));
  return gcZoneSendQueSet(g, GP_CLI_GROUP_KIND::kSize, 0);
}

// Both member list records: the name from the tail; the target entry by unique number (the
// player's is entry 0); a list-2 record adds a member the table lacks.
char recvList(GP_GAME* pRecv, bool add) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_LIST* r = s ? gcRecordAs<GP_SERV_GROUP_LIST>(pRecv) : nullptr;
  if (!r) return 0;
  GC_GROUP* t = tableOf(s, r->Kind());
  if (!t) return 0;
  u8 name[16];
  enQueStrCpy(name, sizeof name, r->bytes() + GP_SERV_GROUP_LIST::kNameOff, GP_SERV_GROUP_LIST::kNameProtSize,
              pRecv->Size2());
  // A record without a name is dropped before the table is touched. This has to come ahead of
  // NewMemberGet, which may give up an existing member's entry to make room.
  if (name[0] == 0) return 0;
  GC_GROUP_MEMBER* m = findMember(t, r->UniqueNo());
  if (!m) {
    if (!add) return 0;
    m = NewMemberGet(r->Kind());
    if (!m) return 0;
  }
  m->ActIndex = r->ActIndex();
  m->GAttr.w = r->GAttr();
  // Each update renews the time stamp, by which NewMemberGet chooses the entry to replace in a
  // full table.
  m->LifeTime = ntTimeGet();
  std::memcpy(m->sName, name, sizeof m->sName);
  m->UniequeNo = r->UniqueNo();
  m->Hp = r->Hp();
  m->Mp = r->Mp();
  m->Tp = r->Tp();
  m->HpMax = r->HpMax();
  m->MpMax = r->MpMax();
  // Only the list-2 record supplies a zone here; after a plain list record the entry keeps the
  // zone it had.
  if (add) m->ZoneNo = r->ZoneNo();
  // The player's own attributes are also kept outside the table. The party filter and the leader
  // checks in gcGroupBreakupSet read that copy.
  if (m == &t->MemberTbl[0]) s->GAttr.w = r->GAttr();
  return 1;
}

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

char gcGroupInit() {
  GC_GROUP_SYS* s = sys();
  if (!s) {
    ErrNoSet(kSource, __LINE__);
    err_print("pGlobalNowZone");
    return 0;
  }
  // Zero means free entries, no callbacks and no board request made yet. The clear must come
  // before writePlayer, which would otherwise be undone.
  std::memset(static_cast<void*>(s), 0, sizeof *s);
  struct Handler {
    unsigned command;
    GC_ZONE_RECV_FUNC func;
  };
  static constexpr Handler kHandlers[] = {
      {GP_SERV_COMMAND_GROUP_SOLICIT_REQ, RecvGroupSolicitReq}, {GP_SERV_COMMAND_GROUP_LIST, RecvGroupList},
      {GP_SERV_COMMAND_GROUP_LIST2, RecvGroupList2},            {GP_SERV_COMMAND_GROUP_SOLICIT_NO, RecvGroupSolicitNo},
      {GP_SERV_COMMAND_GROUP_ATTR, RecvGroupAttr},              {GP_SERV_COMMAND_GROUP_COMLINK, RecvComlink},
      {GP_SERV_COMMAND_GROUP_CHECKID, RecvCheckID},             {GP_SERV_COMMAND_GROUP_TBL, RecvGroupTbl},
      {GP_SERV_COMMAND_CHIMELINK_MESSAGE, RecvComlinkMessage},
  };
  for (const Handler& h : kHandlers) {
    // The first failure ends the set-up. Handlers registered before it are not withdrawn, and the
    // player is not yet written into the tables.
    if (gcZoneRecvCallBack2(h.command, h.func) != 1) {
      ErrNoSet(kSource, __LINE__);
      err_print("ERR_GOTO\n");
      return 0;
    }
  }
  writePlayer(s->GroupTbl[0].MemberTbl[0]);
  writePlayer(s->GroupTbl[1].MemberTbl[0]);
  return 1;
}

char gcGroupProc() { return 1; }
char gcGroupEnd() { return 1; }

// ---- member tables ------------------------------------------------------------------------------

GC_GROUP_MEMBER* NewMemberGet(int kind) {
  // Picks a free entry, or in a full table the one updated longest ago. The entry is not cleared:
  // only ListIndex and the loot points are reset, so the caller must overwrite the unique number,
  // name and other fields of the former member.
  GC_GROUP* t = tableOf(sys(), kind);
  if (!t) return nullptr;
  GC_GROUP_MEMBER* pick = nullptr;
  for (GC_GROUP_MEMBER& m : t->MemberTbl) {
    if (m.UniequeNo == 0) {
      pick = &m;
      break;
    }
  }
  if (!pick) {
    // The oldest by age on the wrapping millisecond clock.
    const u32 now = ntTimeGet();
    u32 oldest = 0;
    for (GC_GROUP_MEMBER& m : t->MemberTbl) {
      // Unsigned subtraction gives the right age across the clock's wrap: with now at 0x10 and
      // LifeTime at 0xFFFFFFF0 the age is 0x20, or 32 ms.
      const u32 age = now - m.LifeTime;
      // The test for no pick lets the first entry stand even at age 0. Among equal ages the
      // earlier entry is kept.
      if (!pick || age > oldest) {
        pick = &m;
        oldest = age;
      }
    }
  }
  pick->ListIndex = static_cast<u8>(pick - t->MemberTbl);
  std::memset(pick->LootPointTbl, 0, sizeof pick->LootPointTbl);
  return pick;
}

char RecvGroupTbl(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_TBL* r = s ? gcRecordAs<GP_SERV_GROUP_TBL>(pRecv) : nullptr;
  if (!r) return 0;
  const int kind = r->Kind();
  GC_GROUP* t = tableOf(s, kind);
  if (!t) return 0;
  const u32 now = ntTimeGet();
  for (int i = 0; i < GP_SERV_GROUP_TBL::kEntryNum; ++i) {
    const u32 unique = r->UniqueNo(i);
    if (unique == 0) continue;
    // The word carries two values: 0x6512 means attribute bits 0x12 and zone 0x65, which is 101.
    const u16 word = r->Attr(i);
    GC_GROUP_MEMBER* m = findUnique(t, unique);
    if (m) {
      // Only the low eight bits come with this record. The higher ones, set from a list record,
      // must survive.
      m->GAttr.w = (m->GAttr.w & ~0xFFu) | (word & 0xFFu);
    } else {
      // The result needs no null test, because tableOf has already accepted this kind and
      // NewMemberGet then finds an entry in every case.
      m = NewMemberGet(kind);
      m->GAttr.w = word & 0xFFu;
      // The entry may still hold the name of the member it replaced. An empty name also makes
      // gcGroupLookNext ask the server for the lists, which bring the right one.
      std::memset(m->sName, 0, sizeof m->sName);
    }
    m->ActIndex = r->ActIndex(i);
    m->UniequeNo = unique;
    m->ZoneNo = word >> 8;
    m->LifeTime = now;
  }
  // Members the record no longer lists leave the table (the player's entry too; the next walk
  // writes it again).
  for (GC_GROUP_MEMBER& m : t->MemberTbl) {
    if (m.UniequeNo == 0) continue;
    bool listed = false;
    for (int i = 0; i < GP_SERV_GROUP_TBL::kEntryNum && !listed; ++i) listed = r->UniqueNo(i) == m.UniequeNo;
    if (!listed) std::memset(static_cast<void*>(&m), 0, sizeof m);
  }
  return 1;
}

char RecvGroupList(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return recvList(pRecv, false); }
char RecvGroupList2(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return recvList(pRecv, true); }

char RecvGroupAttr(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_ATTR* r = s ? gcRecordAs<GP_SERV_GROUP_ATTR>(pRecv) : nullptr;
  if (!r) return 0;
  // Without this test a record with number 0 would match a free entry and write points into it.
  if (r->UniqueNo() == 0) return 0;
  GC_GROUP* t = tableOf(s, r->Kind());
  if (!t) return 0;
  GC_GROUP_MEMBER* m = findUnique(t, r->UniqueNo());
  // A member not in the table is ignored; entries are added by the table record and the list-2
  // record only.
  if (!m) return 0;
  m->ActIndex = r->ActIndex();
  m->Hp = r->Hp();
  m->Mp = r->Mp();
  m->Tp = r->Tp();
  m->HpMax = r->HpMax();
  m->MpMax = r->MpMax();
  m->LifeTime = ntTimeGet();
  return 1;
}

char RecvGroupSolicitReq(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_SOLICIT_REQ* r = s ? gcRecordAs<GP_SERV_GROUP_SOLICIT_REQ>(pRecv) : nullptr;
  if (!r) return 0;
  // Refused before anything is stored, so an unknown kind leaves the pending invitation as it was.
  if (r->Kind() > 2) return 0;
  // gcGroupSolicitReqSet writes the same three fields for an invitation the player sends, so the
  // latest one replaces the earlier, whichever way it went.
  s->SolicitUniqueNo = r->UniqueNo();
  s->SolicitActIndex = r->ActIndex();
  s->SolicitKind = r->Kind();
  s->Mode = r->Kind() == kGcGroupAlliance ? GC_GROUP_MODE_ALLI_REQ : GC_GROUP_MODE_SOLICIT_REQ;
  return 1;
}

char RecvGroupSolicitNo(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_SOLICIT_NO* r = s ? gcRecordAs<GP_SERV_GROUP_SOLICIT_NO>(pRecv) : nullptr;
  if (!r) return 0;
  switch (r->Reason()) {
    // Reason 3 returns early and keeps the invitation's data. The other reasons fall through to
    // the clearing below; a reason of 7, for example, sets SOLICIT_NO_NORMAL and forgets the
    // invitation.
    case 3:
      s->Mode = GC_GROUP_MODE_SOLICIT_OK_SEND;
      return 1;
    case 0: s->Mode = GC_GROUP_MODE_SOLICIT_NO_ERR; break;
    case 1: s->Mode = GC_GROUP_MODE_SOLICIT_NO_OTHER; break;
    case 2: s->Mode = GC_GROUP_MODE_SOLICIT_NO_MEMBER; break;
    default: s->Mode = GC_GROUP_MODE_SOLICIT_NO_NORMAL; break;
  }
  s->SolicitUniqueNo = 0;
  s->SolicitActIndex = 0;
  s->SolicitKind = 0;
  return 1;
}

char RecvComlink(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_COMLINK* r = s ? gcRecordAs<GP_SERV_GROUP_COMLINK>(pRecv) : nullptr;
  if (!r) return 0;
  const u8 slot = r->ItemIndex();
  if (slot >= kGcGroupComlinkSlotEnd) {
    ErrNoSet(kSource, __LINE__);
    wng_print("comlink slot %u out of range\n", slot);
    return 0;
  }
  // Slot 0 is stored too, and gcGroupComlinkActiveGet reads it as no active item.
  s->ComlinkItemIndex = slot;
  return 1;
}

char RecvCheckID(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_GROUP_CHECKID* r = s ? gcRecordAs<GP_SERV_GROUP_CHECKID>(pRecv) : nullptr;
  if (!r) return 0;
  if (!s->CheckIDCallBack) return 1;
  // The kind is the one remembered by gcGroupCheckID, not one read from the record. The callback
  // stays set, so a further record calls it again.
  s->CheckIDCallBack(s->CheckIDKind, r->GroupID());
  return 1;
}

char RecvComlinkMessage(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  GC_GROUP_SYS* s = sys();
  const GP_SERV_CHIMELINK_MESSAGE* r = s ? gcRecordAs<GP_SERV_CHIMELINK_MESSAGE>(pRecv) : nullptr;
  if (!r) return 0;
  constexpr u8 kDbg = 24;
  // The text fields are printed with their sizes as precision, so they need not end in a zero.
  const int text = GP_SERV_CHIMELINK_MESSAGE::ksMessageSize;
  const int who = GP_SERV_CHIMELINK_MESSAGE::kmodifierSize;
  const char* msg = reinterpret_cast<const char*>(r->sMessage());
  const char* modifier = reinterpret_cast<const char*>(r->modifier());
  // Only the low 15 bits of the reply's number are compared. A mismatch changes nothing but the
  // log: the record is still stored and still given to the callback.
  if ((r->seqId() & 0x7FFF) == s->LastClMsgSeq) {
    if (r->attr() & kGcClMsgAttrText) {
      ntSysChatPrint(kDbg, "ClMsg(DBG): %.*s", text, msg);
      ntSysChatPrint(kDbg, "ClMsg(DBG): Modifier(%.*s)", who, modifier);
      ntSysChatPrint(kDbg, "ClMsg(DBG): Name(%s)", FromCompressStr(reinterpret_cast<const char*>(r->encodedClName())));
    }
    if (r->attr() & kGcClMsgAttrPub) {
      ntSysChatPrint(kDbg, "ClPub(DBG): %.*s", text, msg);
      ntSysChatPrint(kDbg, "ClPub(DBG): Modifier(%.*s)", who, modifier);
    }
  } else {
    ntSysChatPrint(kDbg, "ClMsg(DBG): SEQ ERR %d, %d", r->seqId(), s->LastClMsgSeq);
  }
  if (r->attr() & kGcClMsgAttrRead) ntSysChatPrint(kDbg, "ClMsg(DBG): RD%u, WR%u", r->readLevel(), r->writeLevel());
  ntSysChatPrint(kDbg, "ClMsg(DBG): STAT(%d) for OP#%u", static_cast<int>(r->stat()), r->opType());
  // The callback receives this copy instead of the incoming record, and the check functions read
  // it later. It holds until the next board reply overwrites it.
  std::memcpy(s->RecvClMsg, r->bytes(), sizeof s->RecvClMsg);
  if (s->ClMsgCb) s->ClMsgCb(GP_SERV_CHIMELINK_MESSAGE::at(s->RecvClMsg), s->ClMsgUser);
  return 1;
}

// ---- walk and counters --------------------------------------------------------------------------

GC_GROUP_MEMBER* gcGroupLookStart(int kind) {
  GC_GROUP_SYS* s = sys();
  GC_GROUP* t = tableOf(s, kind);
  if (!t) {
    if (s) s->LookKind = 0xFF;  // nothing to walk
    return nullptr;
  }
  // The walk's kind and position live in the shared state, so one walk can run at a time; starting
  // another inside it moves the first one's position.
  s->LookKind = static_cast<u8>(kind);
  // Entry 0 is returned by this call, so gcGroupLookNext goes on from entry 1.
  s->LookListIndex = 1;
  writePlayer(t->MemberTbl[0]);
  return &t->MemberTbl[0];
}

GC_GROUP_MEMBER* gcGroupLookNext() {
  GC_GROUP_SYS* s = sys();
  GC_GROUP* t = s ? tableOf(s, s->LookKind) : nullptr;
  if (!t) return nullptr;
  while (s->LookListIndex < kGcGroupMemberNum) {
    GC_GROUP_MEMBER& m = t->MemberTbl[s->LookListIndex++];
    if (m.UniequeNo == 0) continue;
    if (s->LookKind == kGcGroupParty && m.GAttr.PartyNo() != s->GAttr.PartyNo()) continue;
    // A member known only from the table record has no name yet. Both tables' lists are requested,
    // and the member is returned all the same, so callers must cope with an empty name.
    if (m.sName[0] == 0) {
      gcGroupListReqSet(kGcGroupAlliance);
      gcGroupListReqSet(kGcGroupChat);
    }
    return &m;
  }
  return nullptr;
}

int gcGroupNumGet(int kind) {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  if (kind != kGcGroupParty && kind != kGcGroupAlliance) {
    ErrNoSet(kSource, __LINE__);
    err_print("kind %d\n", kind);
    return 0;
  }
  int n = 0;
  // The count includes the player while entry 0 is filled. The chat group is refused above, since
  // only table 0 is counted here.
  for (const GC_GROUP_MEMBER& m : s->GroupTbl[0].MemberTbl) {
    if (m.UniequeNo == 0) continue;
    if (kind == kGcGroupParty && m.GAttr.PartyNo() != s->GAttr.PartyNo()) continue;
    ++n;
  }
  return n;
}

// ---- requests -----------------------------------------------------------------------------------

char gcGroupSolicitReqSet(u32 uniqueNo, u16 actIndex, int kind) {
  GC_GROUP_SYS* s = sys();
  if (!s || uniqueNo == 0 || !tableOf(s, kind)) return 0;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_SOLICIT_REQ, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_SOLICIT_REQ* r = GP_CLI_GROUP_SOLICIT_REQ::at(g);
  r->SetUniqueNo(uniqueNo);
  r->SetActIndex(actIndex);
  r->SetKind(static_cast<u8>(kind));
  // The target is remembered only after a slot was found, so a full queue leaves the previous
  // invitation's data in place.
  s->SolicitUniqueNo = uniqueNo;
  s->SolicitActIndex = actIndex;
  s->SolicitKind = static_cast<u8>(kind);
  return gcZoneSendQueSet(g, GP_CLI_GROUP_SOLICIT_REQ::kSize, 0);
}

char gcGroupSolicitResSet(int res) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_SOLICIT_RES, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_SOLICIT_RES::at(g)->SetRes(static_cast<u8>(res));
  return gcZoneSendQueSet(g, GP_CLI_GROUP_SOLICIT_RES::kSize, 0);
}

char gcGroupLeaveSet(int kind) {
  if (!tableOf(sys(), kind)) return 0;
  // This runs before a slot is sought, so it takes effect even when the request cannot be queued
  // and the function returns 0.
  gcItemTrophyAllClear();
  return kindRequest(GP_CLI_COMMAND_GROUP_LEAVE, 0, kind);
}

char gcGroupBreakupSet(int kind) {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  // The right is judged from the player's attributes as last received in a list record; without
  // the matching leader flag no request is sent.
  u32 right = 0;
  switch (kind) {
    case kGcGroupParty: right = s->GAttr.PartyLeaderFlg(); break;
    case kGcGroupChat: right = s->GAttr.MasterComFlg(); break;
    case kGcGroupAlliance: right = s->GAttr.AllianceLeaderFlg(); break;
    default:
      ErrNoSet(kSource, __LINE__);
      err_print("kind %d\n", kind);
      return 0;
  }
  if (!right) return 0;
  return kindRequest(GP_CLI_COMMAND_GROUP_BREAKUP, 0, kind);
}

char gcGroupStrikeSet(int kind, int entry) {
  GC_GROUP* t = tableOf(sys(), kind);
  if (!t || entry < 0 || entry >= kGcGroupMemberNum) return 0;
  // `entry` is a position in the member table, the same value that ListIndex holds.
  const GC_GROUP_MEMBER& m = t->MemberTbl[entry];
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_STRIKE, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_STRIKE* r = GP_CLI_GROUP_STRIKE::at(g);
  r->SetUniqueNo(m.UniequeNo);
  r->SetActIndex(m.ActIndex);
  r->SetKind(static_cast<u8>(kind));
  copyName(r->sName(), GP_CLI_GROUP_STRIKE::ksNameSize, GP_CLI_GROUP_STRIKE::ksNameSize,
           reinterpret_cast<const char*>(m.sName));
  return gcZoneSendQueSet(g, GP_CLI_GROUP_STRIKE::kSize, 0);
}

char gcGroupStrike2Set(int kind, const char* name) {
  // strnlen stops at the limit, so a name without an end is not read beyond it. A name of 150
  // characters passes and one of 151 is refused; copyName then cuts what passed to the record's
  // field.
  if (!tableOf(sys(), kind) || !name || name[0] == 0 || strnlen(name, kNameMax) >= kNameMax) return 0;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_STRIKE, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_STRIKE* r = GP_CLI_GROUP_STRIKE::at(g);
  r->SetKind(static_cast<u8>(kind));
  copyName(r->sName(), GP_CLI_GROUP_STRIKE::ksNameSize, GP_CLI_GROUP_STRIKE::ksNameSize, name);
  return gcZoneSendQueSet(g, GP_CLI_GROUP_STRIKE::kSize, 0);
}

char gcGroupChangeSet(int kind, int entry, int changeKind) {
  GC_GROUP* t = tableOf(sys(), kind);
  if (!t || entry < 0 || entry >= kGcGroupMemberNum) return 0;
  const GC_GROUP_MEMBER& m = t->MemberTbl[entry];
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_CHANGE, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_CHANGE* r = GP_CLI_GROUP_CHANGE::at(g);
  r->SetUniqueNo(m.UniequeNo);
  r->SetActIndex(m.ActIndex);
  r->SetKind(static_cast<u8>(kind));
  r->SetChangeKind(static_cast<u8>(changeKind));
  return gcZoneSendQueSet(g, GP_CLI_GROUP_CHANGE::kSize, 0);
}

char gcGroupChangeSet2(int kind, const char* name, int changeKind) {
  // Unlike gcGroupStrike2Set, this accepts an empty name.
  if (!tableOf(sys(), kind) || !name || strnlen(name, kNameMax) >= kNameMax) return 0;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_CHANGE2, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_CHANGE2* r = GP_CLI_GROUP_CHANGE2::at(g);
  copyName(r->sName(), GP_CLI_GROUP_CHANGE2::ksNameSize, GP_CLI_GROUP_CHANGE2::ksNameSize - 1, name);
  r->SetKind(static_cast<u8>(kind));
  r->SetChangeKind(static_cast<u8>(changeKind));
  return gcZoneSendQueSet(g, GP_CLI_GROUP_CHANGE2::kSize, 0);
}

char gcGroupListReqSet(int kind) {
  if (!tableOf(sys(), kind)) return 0;
  return kindRequest(GP_CLI_COMMAND_GROUP_LIST_REQ, 1, kind);
}

char gcGroupComlinkActiveSet(int slot, int activeFlag, const char* name, int r, int g, int b) {
  if (!sys() || !name || name[0] == 0) return 0;
  int capacity = gcItemMaxSpaceGet(0);
  // The slot must lie within both the container's present size and the record's slot limit, so the
  // smaller of the two counts.
  if (capacity > kGcGroupComlinkSlotEnd) capacity = kGcGroupComlinkSlotEnd;
  if (slot < 0 || slot >= capacity) return 0;
  GP_GAME* q = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_COMLINK_ACTIVE, 0, 0);
  if (!q) return 0;
  GP_CLI_GROUP_COMLINK_ACTIVE* rec = GP_CLI_GROUP_COMLINK_ACTIVE::at(q);
  rec->Setr(static_cast<unsigned>(r));
  rec->Setg(static_cast<unsigned>(g));
  rec->Setb(static_cast<unsigned>(b));
  rec->Seta(15);
  rec->SetItemIndex(static_cast<u8>(slot));
  rec->SetActiveFlg(static_cast<u8>(activeFlag));
  // Copies the whole field size whatever the text's length, so `name` must point to at least
  // ksComLinkNameSize readable bytes.
  std::memcpy(rec->sComLinkName(), name, GP_CLI_GROUP_COMLINK_ACTIVE::ksComLinkNameSize);
  return gcZoneSendQueSet(q, GP_CLI_GROUP_COMLINK_ACTIVE::kSize, 0);
}

char gcGroupComlinkActiveGet(const std::uint8_t** item, int* slot) {
  GC_GROUP_SYS* s = sys();
  if (!s || s->ComlinkItemIndex == 0) return 0;
  GC_ITEM_DATA* d = gcItemIndex(0, s->ComlinkItemIndex);
  const std::uint8_t* attr = d ? d->Data : nullptr;
  if (!attr) {
    ErrNoSet(kSource, __LINE__);
    err_print("gcItemIndex( 0 , %u ) == NULL\n", s->ComlinkItemIndex);
    return 0;
  }
  // Both outputs are optional. The item pointer refers to the item's own data, not to a copy.
  if (item) *item = attr;
  if (slot) *slot = s->ComlinkItemIndex;
  return 1;
}

char gcGroupComlinkMakeSet(int state) {
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_COMLINK_MAKE, 0, 0);
  if (!g) return 0;
  GP_CLI_GROUP_COMLINK_MAKE::at(g)->SetState(static_cast<u8>(state));
  return gcZoneSendQueSet(g, GP_CLI_GROUP_COMLINK_MAKE::kSize, 0);
}

char gcGroupComlinkNameSet(const char*) { return 0; }

char gcGroupCheckID(int kind, GC_GROUP_CHECKID_CB callback) {
  GC_GROUP_SYS* s = sys();
  if (!tableOf(s, kind)) return 0;
  // Callback and kind are stored before the slot is sought. They stay in force when the function
  // returns 0, and a null callback makes RecvCheckID ignore the answer.
  s->CheckIDCallBack = callback;
  s->CheckIDKind = static_cast<u8>(kind);
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_GROUP_CHECKID, 1, 1);
  if (!g) return 0;
  return gcZoneSendQueSet(g, GP_CLI_GROUP_CHECKID::kSize, 0);
}

// ---- message board ------------------------------------------------------------------------------

void gcGroupSetComlinkMessageCallBack(GC_GROUP_CLMSG_CB callback) {
  // Only the function is replaced. The user pointer from the last gcGroupGetComlinkMessage is kept
  // and handed to the new callback.
  if (GC_GROUP_SYS* s = sys()) s->ClMsgCb = callback;
}

char gcGroupGetComlinkMessage(u32 uniqNo, GC_GROUP_CLMSG_CB callback, void* user) {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  // Set before the request is made, so the callback and its user pointer also replace the former
  // ones when no slot is free.
  s->ClMsgCb = callback;
  s->ClMsgUser = user;
  GP_CLI_CHIMELINK_MESSAGE* r = boardRequest(s, GP_CLI_COMMAND_GET_CLMSG, false, 0);
  if (!r) return 0;
  r->SetuniqNo(uniqNo);
  return boardCommit(r);
}

char gcGroupGetComlinkPubMessage(u32 uniqNo) {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  // Takes no callback of its own: the reply goes to whichever one is set at that time.
  GP_CLI_CHIMELINK_MESSAGE* r = boardRequest(s, GP_CLI_COMMAND_GET_CLPUB, false, 0);
  if (!r) return 0;
  r->SetuniqNo(uniqNo);
  return boardCommit(r);
}

char gcGroupGetComlinkMessageAccessRight() {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  GP_CLI_CHIMELINK_MESSAGE* r = boardRequest(s, GP_CLI_COMMAND_GET_CLPRIV, true, kGcClMsgAttrAllRights);
  if (!r) return 0;
  return boardCommit(r);
}

char gcGroupSetComlinkMessage(const char* text, int length) { return boardText(kGcClMsgAttrText, text, length); }
char gcGroupSetComlinkPubMessage(const char* text, int length) { return boardText(kGcClMsgAttrPub, text, length); }

char gcGroupSetComlinkMessageAccessRight(int readLevel, int writeLevel, int pubEditLevel) {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  // The attribute bits tell which levels the request carries. With levels 2, 4 and 4 only the read
  // bit is set, though all three fields are filled in below.
  unsigned attr = 0;
  if (readLevel != kUnknownLevel) attr |= kGcClMsgAttrRead;
  if (writeLevel != kUnknownLevel) attr |= kGcClMsgAttrWrite;
  if (pubEditLevel != kUnknownLevel) attr |= kGcClMsgAttrPub;
  GP_CLI_CHIMELINK_MESSAGE* r = boardRequest(s, GP_CLI_COMMAND_SET_CLMSG, true, attr);
  if (!r) return 0;
  r->SetreadLevel(static_cast<unsigned>(readLevel));
  r->SetwriteLevel(static_cast<unsigned>(writeLevel));
  r->SetpubEditLevel(static_cast<unsigned>(pubEditLevel));
  return boardCommit(r);
}

int gcGroupCheckComlinkMessageRequest() {
  GC_GROUP_SYS* s = sys();
  if (!s) return 0;
  // Both numbers are 0 after gcGroupInit. The result is 1 once a request has been made and a reply
  // with a nonzero number is stored; the two are not compared, so a reply to an earlier request
  // counts too.
  return s->LastClMsgSeq != 0 && GP_SERV_CHIMELINK_MESSAGE::at(s->RecvClMsg)->seqId() != 0 ? 1 : 0;
}

int gcGroupCheckComlinkMessageLastWritePermission() {
  // A positive check also proves that the group state exists, which is why sys() is used untested
  // on the next line.
  if (!gcGroupCheckComlinkMessageRequest()) return kUnknownLevel;
  const GP_SERV_CHIMELINK_MESSAGE* r = GP_SERV_CHIMELINK_MESSAGE::at(sys()->RecvClMsg);
  return (r->attr() & kGcClMsgAttrWrite) ? static_cast<int>(r->writeLevel()) : kUnknownLevel;
}

int DebugGroupCheck() {
  GC_GROUP_SYS* s = sys();
  if (!s) return GC_GROUP_MODE_END;
  const int m = s->Mode;
  // Reading the mode resets it, so each change is reported once, and a change that comes before
  // the next read replaces the one waiting.
  s->Mode = GC_GROUP_MODE_NONE;
  return m;
}
