// The zone connection's opening, log-in request and log-in record, log-out and zone change in
// both directions, and its other requests and receivers: entered zones, sub-map change,
// rescue, client status, numbered server messages and the character consistency check.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "main/net/engine_net/en_acv.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone.h"
#include "main/net/game_cli/gc_zone_local.h"
#include "main/net/game_cli/gc_zone_records.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_hooks.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/text/msg_zur.h"
#include "main/text/strings.h"

namespace {

constexpr int kAreaPage = 5;
// These marks are the second byte that infoWrite stores. RecvLogIn writes the arrival mark before
// it checks anything, then replaces it with the done or the refused mark, so a record left at 3
// means that the log-in reply was never worked through.
constexpr int kInfoArrived = 3;
constexpr int kInfoDone = 4;
constexpr int kInfoRefused = 5;

// Records and prints only. The caller still has to leave by itself, and it passes its own line so
// that the error names the place that failed.
void fail(int line) {
  ErrNoSet(kGcZoneFile, static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

// Only the low byte of the state is kept: state 0x0102 with mark 4 is written as the bytes 02 04.
void infoWrite(u32 state, u8 mark) {
  char bytes[2] = {static_cast<char>(state & 0xFF), static_cast<char>(mark)};
  ntGetHooks().zone.VmInfoWrite(0, bytes, 2);
}

// The first 16 bits of client information record n: 0xFFFF without data, 0xFFFE when the
// record is not in use.
u16 infoWord(int n, bool* hasData) {
  const char* p = gcZoneGetHooks().VmInfoRead(n);
  *hasData = false;
  // hasData is still false here and on the next line. A caller must go by it and not by the value,
  // since a record may really hold 0xFFFF or 0xFFFE.
  if (!p) return 0xFFFF;
  // The "not in use" answer is a marker and not an address, so it has to be caught before the load
  // below reads through it.
  if (p == reinterpret_cast<const char*>(-2)) return 0xFFFE;
  *hasData = true;
  return le::load16(p);
}

// 1000 x v truncated toward zero, held within the 32-bit range.
s32 thousandths(float v) {
  // The product is formed in double, so that large coordinates do not lose their last digits
  // before the cut. 1.2345 gives 1234 and -1.2345 gives -1234.
  const double t = std::trunc(static_cast<double>(v) * 1000.0);
  // NaN fails both range tests below and would reach the integer cast, which is undefined for it.
  // The infinities are caught by those tests.
  if (std::isnan(t)) return 0;
  if (t >= 2147483647.0) return 2147483647;
  if (t <= -2147483648.0) return -2147483647 - 1;
  return static_cast<s32>(t);
}

// Copies a received text field into a terminated field of n bytes.
void copyName(u8* to, const unsigned char* from, std::size_t n) {
  // All n bytes are read whatever the text's length, so the source must hold n bytes. The last one
  // gives way to the NUL, which leaves room for n - 1 characters.
  std::memcpy(to, from, n);
  to[n - 1] = 0;
}

// Reads the block byte by byte at fixed offsets, so the result does not depend on how the compiler
// lays out GP_MYROOM_ROZEVA. The last byte read is at offset 64: b must hold at least 65 bytes.
GP_MYROOM_ROZEVA rozevaFrom(const unsigned char* b) {
  GP_MYROOM_ROZEVA r{};
  r.mon_no = le::load16(b);
  r.face_no = le::load16(b + 2);
  r.mjob_no = b[4];
  r.hair_no = b[5];
  r.size = b[6];
  r.sjob_no = b[7];
  r.get_job_flag = le::load32(b + 8);
  for (int i = 0; i < 16; ++i) r.job_lev[i] = static_cast<s8>(b[12 + i]);
  for (int i = 0; i < 7; ++i) r.bp_base[i] = le::load16(b + 28 + 2 * i);
  // Unlike bp_base these are loaded with their sign, so an adjustment can be negative. Seven
  // entries from 42 end at 56, where hpmax begins.
  for (int i = 0; i < 7; ++i) r.bp_adj[i] = le::loadS16(b + 42 + 2 * i);
  r.hpmax = le::loadS32(b + 56);
  r.mpmax = le::loadS32(b + 60);
  r.sjobflg = b[64];
  return r;
}

SAVE_CONF confFrom(const unsigned char* b) {
  SAVE_CONF c;
  std::memcpy(c.bytes(), b, SAVE_CONF::kSize);
  return c;
}

// Takes a request slot or reports its absence.
GP_GAME* take(unsigned command, unsigned searchSub, unsigned setSub, int line) {
  // A result other than null therefore also guarantees pGlobalNowZone, which gcZoneChangeSet
  // relies on when it dereferences the pointer without a test of its own.
  if (!pGlobalNowZone) {
    fail(line);
    return nullptr;
  }
  // Null does not have to mean a full queue: with searchSub 0 it is also the answer inside the
  // command's one-second interval, and it is reported as an error all the same.
  GP_GAME* g = gcZoneSendQueSearch(command, searchSub, setSub);
  if (!g) fail(line);
  return g;
}

// Spreads the server's log-in record over the zone record. RecvLogIn calls it only after it has
// checked the step and ActIndex, and reads WGMLevel and the map numbers back from the zone record
// afterwards.
void copyPlayerFields(GC_ZONE* z, const GP_SERV_LOGIN& r) {
  z->UniqueNo = r.UniqueNo();
  z->ActIndex = r.ActIndex();
  const float dir = enDirNetToCli(r.dir());
  // Position and heading are stored twice. vPos and vDir are the working values, vPosBack is the
  // copy that gcZoneBackUpPos restores from. The fourth element differs: 1.0 in vPos, the heading
  // in vPosBack.
  z->vPos[0] = z->vPosBack[0] = r.x();
  z->vPos[1] = z->vPosBack[1] = r.y();
  z->vPos[2] = z->vPosBack[2] = r.z();
  z->vPos[3] = 1.0f;
  z->vPosBack[3] = dir;
  z->vDir[0] = 0.0f;
  z->vDir[1] = dir;
  z->vDir[2] = 0.0f;
  z->vDir[3] = 1.0f;
  // One word carries four values. 0xA005, for example, gives MovTime 5, RunMode 1, TargetMode 0
  // and GroundFlag 1.
  const u32 pos = r.PosFlags();
  z->MovTime = static_cast<u16>(gcBits(pos, 0, 13));
  z->RunMode = gcBits(pos, 13, 1);
  z->TargetMode = gcBits(pos, 14, 1);
  z->GroundFlag = gcBits(pos, 15, 1);
  z->Speed = r.Speed();
  z->SpeedBase = static_cast<char>(r.SpeedBase());
  z->HpMax = r.HpMax();
  z->server_status = r.server_status();
  // The bit positions are those of the server's word, not of the bit fields in GC_ZONE, whose
  // order differs, so the fields cannot be copied as a block. Bits 21 to 23 and bit 30 are not
  // taken over.
  const u32 f0 = r.Flags0();
  z->MonsterFlag = gcBits(f0, 0, 1);
  z->HideFlag = gcBits(f0, 1, 1);
  z->SleepFlag = gcBits(f0, 2, 1);
  z->MonStat = gcBits(f0, 3, 2);
  z->Ploover_Index = gcBits(f0, 5, 3);
  z->CliPosInitFlag = gcBits(f0, 8, 1);
  z->GraphSize = gcBits(f0, 9, 2);
  z->LfgFlag = gcBits(f0, 11, 1);
  z->AnonymousFlag = gcBits(f0, 12, 1);
  z->YellFlag = gcBits(f0, 13, 1);
  z->AwayFlag = gcBits(f0, 14, 1);
  z->Gender = gcBits(f0, 15, 1);
  z->OrbileaneFlag = gcBits(f0, 16, 1);
  z->ChimelinkFlag = gcBits(f0, 17, 1);
  z->LinkDeadFlag = gcBits(f0, 18, 1);
  z->TargetOffFlag = gcBits(f0, 19, 1);
  z->TalkUcoffFlag = gcBits(f0, 20, 1);
  z->GmLevel = gcBits(f0, 24, 3);
  z->HackmoveFlag = static_cast<char>(gcBits(f0, 27, 1));
  z->GMInvisFlag = gcBits(f0, 28, 1);
  z->InvisFlag = gcBits(f0, 29, 1);
  z->BazaarFlag = gcBits(f0, 31, 1);
  const u32 f1 = r.Flags1();
  z->r = static_cast<u8>(gcBits(f1, 0, 8));
  z->g = static_cast<u8>(gcBits(f1, 8, 8));
  z->b = static_cast<u8>(gcBits(f1, 16, 8));
  z->ShadowFlag = gcBits(f1, 25, 1);
  z->ShipStartMode = gcBits(f1, 26, 1);
  z->GmIconFlag = gcBits(f1, 28, 1);
  z->NamedFlag = gcBits(f1, 29, 1);
  z->SingleFlag = gcBits(f1, 30, 1);
  z->AutoPartyFlag = gcBits(f1, 31, 1);
  const u32 f2 = r.Flags2();
  z->MotStopFlag = gcBits(f2, 4, 1);
  z->CliPriorityFlag = gcBits(f2, 5, 1);
  z->BtTargetID = r.BtTargetID();
  z->ZoneNo = r.ZoneNo();
  z->EventNo = r.EventNo();
  z->MapNumber = r.MapNumber();
  for (int i = 0; i < 9; ++i) z->GrapIDTbl[i] = r.GrapIDTbl(i);
  for (int i = 0; i < 5; ++i) z->MusicNum[i] = r.MusicNum(i);
  z->SubMapNumber = r.SubMapNumber();
  z->EventNum = r.EventNum();
  z->EventPara = r.EventPara();
  z->EventMode = r.EventMode();
  z->WeatherNumber = r.WeatherNumber();
  z->WeatherNumber2 = r.WeatherNumber2();
  z->WeatherTime = r.WeatherTime();
  z->WeatherTime2 = r.WeatherTime2();
  z->WeatherOffsetTime = r.WeatherOffsetTime();
  z->WeatherOffsetTime2 = r.WeatherOffsetTime2();
  z->ShipStart = r.ShipStart();
  z->ShipEnd = r.ShipEnd();
  // The server's spelling of the name replaces the one the client logged in with, in the main
  // record as well as in the zone record.
  if (pGcMainSys) copyName(reinterpret_cast<u8*>(pGcMainSys->sName), r.name(), sizeof pGcMainSys->sName);
  copyName(z->sName, r.name(), sizeof z->sName);
  z->certificate[0] = r.certificate(0);
  z->certificate[1] = r.certificate(1);
  z->DeadCounter = r.DeadCounter();
  z->MyRoomFlag = static_cast<u8>(r.MyRoomFlag()) & 1;
  z->WGMLevel = r.WGMLevel();
  z->MyroomMapNumber = r.MyroomMapNumber();
  z->SendCount = r.SendCount();
  z->MyRoomExitBit = r.MyRoomExitBit();
  z->PufZoneFlag = r.PufZoneFlag() & 1;
  z->GcMyroom.Radoze = rozevaFrom(r.Radoze());
}

// The number after key in text (spaces and tabs skipped), as atoi reads it; 0 when the key
// does not occur.
s32 keyNumber(const char* text, const char* key) {
  // The first occurrence counts, wherever it stands in the text. With "Para0 12 Para1 -3" the key
  // "Para1" gives -3. A key with no number after it gives 0, just like a missing key.
  const char* p = std::strstr(text, key);
  if (!p) return 0;
  p += std::strlen(key);
  while (*p == ' ' || *p == '\t') ++p;
  return static_cast<s32>(std::strtol(p, nullptr, 10));
}

// The word after key in text, at most n - 1 characters and a NUL.
void keyWord(char* to, std::size_t n, const char* text, const char* key) {
  // Clearing the whole field first gives an empty string when the key is missing, and supplies the
  // NUL after a copied word.
  std::memset(to, 0, n);
  const char* p = std::strstr(text, key);
  if (!p) return;
  p += std::strlen(key);
  while (*p == ' ' || *p == '\t') ++p;
  // The bound i + 1 < n keeps the last byte zero: in a field of 24 a word of 30 characters is cut
  // to its first 23.
  for (std::size_t i = 0; i + 1 < n && p[i] && p[i] != ' ' && p[i] != '\t'; ++i) to[i] = p[i];
}

// The character consistency check of the character packets.
char debugCharCheck(GC_ZONE* z, GP_GAME* pRecv, bool npc) {
  // Compares each character packet with what CharTbl holds for its actor index. When the two
  // suggest that data was missed, it asks the server about the character, then brings the entry up
  // to date whether or not the request could be queued.
  const GP_SERV_CHAR_HEAD& r = *GP_SERV_CHAR_HEAD::at(pRecv);
  const u16 index = r.ActIndex();
  if (index >= kGcZoneCharTblNum) {
    fail(__LINE__);
    return 0;
  }
  GC_DEBUG_CHAR_TBL& e = z->CharTbl[index];
  const u8 nw = r.SendFlg();
  const u32 unique = r.UniqueNo();
  // The set of flag bits that counts as complete: 0x1F for a player, 0x17 for a non-player of
  // sub-kind 1, 0x07 for the others.
  const u8 full = !npc ? 0x1F : ((r.NpcSubKindByte() & 7) == 1 ? 0x17 : 0x07);
  bool ask = false;
  if (e.UniqueNo != unique) {
    // Another character now uses the index. That is suspicious only if the entry was occupied (0
    // is never used, 0xFFFFFFFF is released) and the packet does not bring exactly the complete
    // set.
    ask = e.UniqueNo != 0 && e.UniqueNo != 0xFFFFFFFFu && nw != full;
  } else {
    // Same character: the held flags and the packet's flags are each tested alone. For a player,
    // 0x07 held and 0x01 arriving leads to a request; 0x1F on either side does not.
    ask = (e.SendFlg & full) != full && (nw & full) != full && nw != 0x20;
  }
  if (ask) {
    GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_CHARREQ2, 0, 0);
    if (!g) {
      ErrNoSet(kGcZoneFile, __LINE__);
      err_print("pSend = (GP_CLI_CHARREQ2*)gcZoneSendQueSearch( GP_CLI_COMMAND_CHARREQ2 , 0 , 0 )\n");
    } else {
      GP_CLI_CHARREQ2& q = *GP_CLI_CHARREQ2::at(g);
      q.SetActIndex(index);
      // The request reports the entry as it was before this packet, beside the packet's own
      // values. It must therefore be filled before the update below overwrites the entry.
      q.SetFlg(e.SendFlg);
      q.SetFlg2(nw);
      q.SetUniqueNo2(unique);
      q.SetUniqueNo3(e.UniqueNo);
      gcZoneSendQueSet(g, GP_CLI_CHARREQ2::kSize, 0);
    }
  }
  // Bit 0x20 releases the entry. Whatever character comes next at this index then passes the first
  // test above without a request.
  if (nw & 0x20) {
    e.UniqueNo = 0xFFFFFFFFu;
    e.SendFlg = 0;
  } else {
    e.SendFlg |= nw;
    e.UniqueNo = unique;
  }
  return 1;
}

}  // namespace

// ---- opening -----------------------------------------------------------------------------------

char gcZoneInit(u32 Num, u16 MyPort, u32 ZoneIP, u16 ZonePort, const u8* pName, const u8* pPass, u32 PacketCnt) {
  // Failing here leaves everything as it was, including a connection that is still open.
  if (!ntSysLogInit()) return 0;
  Num = 1;
  char name[17] = {};
  // pName needs no terminator within its 16 bytes; the seventeenth byte of name supplies it for
  // the print below.
  if (pName) std::memcpy(name, pName, strnlen(reinterpret_cast<const char*>(pName), 16));
  wng_print("gcZoneInit( Num=%d MyPort=%d ZoneIP=%s ZonePort=%d pName=%s pcnt=%d )\n", static_cast<int>(Num),
            static_cast<int>(ntohs(MyPort)), IPToStr(ZoneIP), static_cast<int>(ntohs(ZonePort)), name,
            static_cast<int>(PacketCnt));
  gcMainDivisionProcSet("z");
  char port[16] = {};
  std::snprintf(port, sizeof port, "%u", static_cast<unsigned>(ntohs(ZonePort)));
  // Shows the port without its first two digits: 54230 becomes "230". The buffer is zeroed
  // beforehand so that port + 2 is an empty string even for a one-digit port.
  gcMainDivisionYouProcSet(port + 2);

  // A connection still open is ended first, so that its socket is not lost.
  if (pZoneSys) gcZoneEnd();
  // Has to come after gcZoneEnd, which still needs the old record, and before the registrations
  // below, because the clear empties both handler tables too.
  gcZoneSysClear();
  pZoneSys = &ZoneSys;
  pGlobalNowZone = nullptr;
  GC_ZONE* z = &ZoneSys.ZoneTbl[0];
  bool ok = pGcMainSys != nullptr;
  if (ok) {
    GC_MAIN_SYS& m = *pGcMainSys;
    std::memset(m.sName, 0, sizeof m.sName);
    if (pName) std::memcpy(m.sName, name, sizeof m.sName - 1);
    // The caller may pass the main record's own key buffer. Clearing it first would then wipe the
    // key before it is copied.
    if (pPass && pPass != reinterpret_cast<const u8*>(m.sPass)) {
      std::memset(m.sPass, 0, sizeof m.sPass);
      for (std::size_t i = 0; i < sizeof m.sPass && pPass[i] != 0; ++i) m.sPass[i] = static_cast<char>(pPass[i]);
    }
    ZoneSys.ZoneNum = 1;
    pGlobalNowZone = z;
    // Five milliseconds for each unit of PacketCnt: 40 gives a datagram every 200 ms.
    z->SendTimer = 5 * PacketCnt;
    ok = gcZoneCreate(0, reinterpret_cast<const u8*>(m.sAccunt), pPass, pName, m.UniqueNo, MyPort, ZoneIP, ZonePort);
  }
  if (ok) {
    for (u32& w : z->SendCommandWaitTime) w = 1000;
    // The two commands marked here may use the slots kept back for special commands, so a queue
    // crowded with ordinary requests does not shut them out.
    if (!enQueSpecialSet(&z->SendQueSys, GP_CLI_COMMAND_GAMEOK)) {
      ErrNoSet(kGcZoneFile, __LINE__);
      err_print("enQueSpecialSet( &pZone->SendQueSys , GP_CLI_COMMAND_GAMEOK )\n");
      ok = false;
    } else if (!enQueSpecialSet(&z->SendQueSys, GP_CLI_COMMAND_SUBMAPCHANGE)) {
      ErrNoSet(kGcZoneFile, __LINE__);
      err_print("enQueSpecialSet( &pZone->SendQueSys , GP_CLI_COMMAND_SUBMAPCHANGE )\n");
      ok = false;
    }
  }
  if (ok) {
    // These go to table 2, which leaves the table 1 place of the same commands free for the zone
    // session. The chain stops at the first registration that fails.
    ok = gcZoneRecvCallBack2(GP_SERV_COMMAND_LOGIN, RecvLogIn) && gcZoneRecvCallBack2(GP_SERV_COMMAND_LOGOUT, RecvLogOut) &&
         gcZoneRecvCallBack2(GP_SERV_COMMAND_ENTERZONE, RecvEnterZone) &&
         gcZoneRecvCallBack2(GP_SERV_COMMAND_PACKETCONTROL, RecvPacketControl) &&
         gcZoneRecvCallBack2(GP_SERV_COMMAND_MESSAGE, RecvMessage) &&
         gcZoneRecvCallBack2(GP_SERV_COMMAND_CHAR_PC, RecvDebugPc) &&
         gcZoneRecvCallBack2(GP_SERV_COMMAND_CHAR_NPC, RecvDebugNpc);
  }
  if (!ok) {
    // After a failure the record stays reachable and pZoneSys stays set, so the next gcZoneInit
    // ends this attempt before it starts its own.
    pGlobalNowZone = z;
    ErrNoSet(kGcZoneFile, __LINE__);
    err_print("gcZoneInit(%d) ERR\n", static_cast<int>(Num));
    return 0;
  }
  gcZoneGetHooks().FDtGmNoticeInit();
  return 1;
}

// ---- log-in ------------------------------------------------------------------------------------

char StepCalc(GC_ZONE* pZone) {
  // Does nothing outside step 1 and returns 1 on every path, so the result does not tell whether a
  // request was queued.
  if (!pZone || pZone->step != 1) return 1;
  GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_LOGIN, 1, 1);
  if (!g) return 1;
  GP_CLI_LOGIN& q = *GP_CLI_LOGIN::at(g);
  // A debug number other than 0 takes the place of the one given at creation.
  q.SetUniqueNo(Debug.GlobalUniqueNo != 0 ? Debug.GlobalUniqueNo : pZone->UniqueNo);
  u8 startName[16] = {};
  // At most 15 characters are taken, so the sixteenth byte stays NUL. The same name goes into the
  // request and the zone record, where it stands until the server's reply brings its own.
  std::memcpy(startName, Debug.sName, 15);
  std::memcpy(q.sName(), startName, GP_CLI_LOGIN::ksNameSize);
  std::memcpy(pZone->sName, startName, sizeof pZone->sName);
  pZone->sName[15] = 0;
  std::memcpy(q.sAccunt(), pZone->sAccunt, GP_CLI_LOGIN::ksAccuntSize);
  u32 ver = 0;
  ntGameVerGet(&ver);
  q.SetVer(ver);
  std::memcpy(q.sPlatform(), "PS2", 4);
  q.SetuCliLang(ntGameGetCliLangType());
  bool has0 = false, has2 = false;
  // Record 2 wins over record 0 when it has data. If neither has any, the request carries record
  // 0's 0xFFFF or 0xFFFE.
  u16 area = infoWord(0, &has0);
  const u16 area2 = infoWord(2, &has2);
  if (has2) area = area2;
  q.SetdammyArea(area);
  gcZoneSendQueSet(g, GP_CLI_LOGIN::kSize, 0);
  // The ticket is made from 15 account characters and the key of the sending codec. A length other
  // than 16 is only reported; the request goes on regardless.
  const int t = createLoginTicket(q.Ticket(), GP_CLI_LOGIN::kTicketSize, pZone->sAccunt, 15, pZone->Acv[1].sPass,
                                  pZone->Acv[1].PassSize);
  if (t != 16) {
    ErrNoSet(kGcZoneFile, __LINE__);
    err_print("TICKET ERR!!!! gczone.c\n");
  }
  // Computed after all other fields, the ticket included, have been written. A field set later
  // would not be reflected in the sum.
  q.SetLoginPacketCheck(q.CheckSum());
  gcZoneSendQueSet(g, GP_CLI_LOGIN::kSize, 0);
  mojiPrint("[%d] <<< LOG_IN \n", static_cast<int>(ntohs(pZone->Port)));
  return 1;
}

// Takes the session from step 1 to step 2. Both refusals come before anything in the zone record
// changes, so a rejected reply leaves the session as it was and shows only in the information
// record and the error print.
char RecvLogIn(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_LOGIN& r = *GP_SERV_LOGIN::at(pRecv);
  const u32 state = r.LoginState();
  infoWrite(state, kInfoArrived);
  // A repeated reply ends here: the first one has already set step 2, and running the set-up again
  // would reset counters and clocks in mid-session.
  if (pZone->step != 1) {
    fail(__LINE__);
    infoWrite(state, kInfoRefused);
    return 0;
  }
  // The set-up indexes the character table with it: an index beyond it is refused whole.
  if (r.ActIndex() >= kGcZoneCharTblNum) {
    ErrNoSet(kGcZoneFile, __LINE__);
    err_print("RecvLogIn: ActIndex %d out of range\n", static_cast<int>(r.ActIndex()));
    infoWrite(state, kInfoRefused);
    return 0;
  }
  switch (state) {
    case SAVE_LOGIN_STATE_MYROOM: gcZoneFlgOrSet(GC_ZONE_FLG_G | GC_ZONE_FLG_R); break;
    // The return states set flag 3 or 1 in place of G. Until the matching flag 4 or 2 is set,
    // gcZoneTable1Held answers true and table 1 is held back.
    case SAVE_LOGIN_STATE_JOBEXIT: gcZoneFlgOrSet(GC_ZONE_FLG_3 | GC_ZONE_FLG_R); break;
    case SAVE_LOGIN_STATE_OBLEXIT_MYROOM: gcZoneFlgOrSet(GC_ZONE_FLG_1 | GC_ZONE_FLG_R); break;
    case SAVE_LOGIN_STATE_OBLEXIT: gcZoneFlgOrSet(GC_ZONE_FLG_1); break;
    default: {
      if (OBLSTAT_OnlineStatGet() == 1) OBLSTAT_OnlineStatSet(0);
      gcZoneFlgOrSet(GC_ZONE_FLG_G);
      // Area names start at zone 100: zone 230 looks up entry 130. Without a name the line shows
      // the zone number.
      const int index = static_cast<int>(r.ZoneNo() & 0xFFFF) - 100;
      const char* area = VmStrGet(kAreaPage, index);
      if (area && *area) ntSysChatPrint(24, "=== Area: %s ===", area);
      else ntSysChatPrint(24, "=== Area: %d ===", static_cast<int>(r.ZoneNo()));
      break;
    }
  }
  pZone->step = 2;
  mojiPrint("[%d] >>> LOG_ON \n", static_cast<int>(ntohs(pZone->Port)));
  // The reply has made the request obsolete. Its slot is looked up with the same arguments
  // StepCalc used, and its command number is set to 0.
  if (GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_LOGIN, 1, 1)) {
    g->SetID(0);
  } else {
    mojiPrint("\x83\x8d\x83O\x83" "C\x83\x93\x90\xac\x8c\xf7\x82\xb5\x82\xbd\x82\xcc\x82\xc5GP_CLI_LOGIN\x82\xf0\x8f\xc1"
              "\x82\xbb\x82\xa4\x82\xc6\x82\xb5\x82\xbd\x82\xaa\x8fo\x97\x88\x82\xc8\x82\xa9\x82\xc1\x82\xbd\x81" "B\n");
  }
  // The clocks must be set before LoginTime is read from the game clock further down.
  ntTimeSet(r.ntTimeSec(), r.ntTime());
  ntGameTimeInit(r.ntTimeSec(), r.GameTime());
  copyPlayerFields(pZone, r);
  // The receiving side's counter and the network statistics start afresh with the session. MyCnt
  // is not touched here.
  pZone->YouCnt = 0;
  pZone->CheckCnt = 0;
  pZone->IsNetworkUnreach = 0;
  pZone->PacketResendCount = 0;
  pZone->CurrentNetIoTime = 0;
  pZone->LastNetSendTime = 0;
  pZone->LastNetRecvTime = 0;
  pZone->UpperNetworkMark = r.UpperNetworkMark();
  pZone->LowerNetworkMark = r.LowerNetworkMark();
  pZone->PlaySys.PlayTime = r.PlayTime();
  // Together with PlayTime this gives the current total: 3600 seconds at a log-in at clock 500
  // makes 3660 at clock 560.
  pZone->PlaySys.LoginTime = ntGameTimeGet();
  const u8 level = pZone->WGMLevel;
  // Levels 4 to 6 and those above 7 switch the error display on and get the map line; 0 to 3 and 7
  // pass silently.
  if (!(level <= 3 || level == 7)) {
    gcGmCommandSet("erron");
    ntSysChatPrint(9, "GMLevel=%d \x83G\x83\x89\x81[\x95\\\x8e\xa6\x82\xf0\x8aJ\x8en\x82\xb5\x82\xdc\x82\xb7\x81"
                      "B(//gm erroff\x82\xc5\x8e~\x82\xdf\x82\xe9)\n",
                   static_cast<int>(level));
    ntSysChatPrint(9, "map(%d %d %d)flg%x\n", static_cast<int>(pZone->MapNumber), static_cast<int>(pZone->SubMapNumber),
                   static_cast<int>(pZone->MyroomMapNumber), static_cast<unsigned>(pZone->Flg));
  }
  pZone->ConfSys.ConfData = confFrom(r.ConfData());
  // Written last, so the done mark appears only when the whole record has been taken over.
  infoWrite(state, kInfoDone);
  return 1;
}

// ---- log-out and zone change -------------------------------------------------------------------

char gcZoneLogOut() {
  GP_GAME* g = take(GP_CLI_COMMAND_LOGOUT, 1, 1, __LINE__);
  if (!g) return 0;
  // State 1 asks for a plain log-out, state 2 in gcZoneChangeSet for a zone change; both travel as
  // the same command. Flag L records only the wish. The server's answer, through RecvLogOut, sets
  // O.
  GP_CLI_LOGOUT::at(g)->SetState(1);
  gcZoneFlgOrSet(GC_ZONE_FLG_L);
  gcZoneSendQueSet(g, GP_CLI_LOGOUT::kSize, 0);
  return 1;
}

// Sends whatever destination the zone record holds, so gcZoneChangeStateSet has to be called
// first.
char gcZoneChangeSet() {
  GP_GAME* g = take(GP_CLI_COMMAND_LOGOUT, 1, 1, __LINE__);
  if (!g) return 0;
  const GC_ZONE& z = *pGlobalNowZone;
  GP_CLI_LOGOUT& q = *GP_CLI_LOGOUT::at(g);
  q.SetState(2);
  q.SetZoneNo(z.ChangeZoneNo);
  q.SetMapNo(z.ChangeMapNo);
  // Coordinates travel as whole thousandths: 12.5 is sent as 12500.
  q.Setx(thousandths(z.ChangeX));
  q.Sety(thousandths(z.ChangeY));
  q.Setz(thousandths(z.ChangeZ));
  q.Setdir(static_cast<s8>(enDirCliToNet(z.ChangeDir)));
  gcZoneSendQueSet(g, GP_CLI_LOGOUT::kSize, 0);
  gcZoneFlgOrSet(GC_ZONE_FLG_L);
  return 1;
}

// Apart from a cancellation, each answer leads on to the NETEND request and the address update
// below.
char RecvLogOut(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_LOGOUT& r = *GP_SERV_LOGOUT::at(pRecv);
  const u32 state = r.LogoutState();
  switch (state) {
    case GP_GAME_LOGOUT_STATE_LOGOUT: gcZoneFlgOrSet(GC_ZONE_FLG_O); break;
    case GP_GAME_LOGOUT_STATE_CANCELL:
      // The server refused the leave: the character counts as in the zone again, and neither the
      // closing request nor a new address follows.
      gcZoneFlgClear(GC_ZONE_FLG_C | GC_ZONE_FLG_O);
      gcZoneFlgOrSet(GC_ZONE_FLG_G);
      return 1;
    case GP_GAME_LOGOUT_STATE_TIMEOUT:
      ErrNoSet(kGcZoneFile, __LINE__);
      err_print("GP_GAME_LOGOUT_STATE_TIMEOUT\n");
      gcZoneFlgOrSet(GC_ZONE_FLG_T);
      gcZoneGetHooks().VmErrDispose(kGcZoneTimeOutCode);
      break;
    default:
      // Any state without a case of its own is taken as an accepted zone change, hence both flags.
      gcZoneFlgOrSet(GC_ZONE_FLG_C);
      gcZoneFlgOrSet(GC_ZONE_FLG_O);
      break;
  }
  if (GP_GAME* g = gcZoneSendQueSearch(GP_CLI_COMMAND_NETEND, 1, 1)) {
    GP_CLI_NETEND::at(g)->SetState(0);
    gcZoneSendQueSet(g, GP_CLI_NETEND::kSize, 0);
  }
  mojiPrint(">>> LogOut (%d)\n", static_cast<int>(state));
  if (pGcMainSys) {
    // Zero means "no change", so the address and port are replaced independently. The port arrives
    // in host order in the low 16 bits and is kept in network order.
    if (r.ip() != 0) pGcMainSys->ZoneIP = r.ip();
    if (r.port() != 0) pGcMainSys->ZonePort = htons(static_cast<u16>(r.port() & 0xFFFF));
  }
  return 1;
}

// ---- other requests ----------------------------------------------------------------------------

char gcZoneSubMapChangeSet(u16 State, u16 SubMapNumber) {
  // Counted before a slot is sought, so a change that cannot be queued is included in the count.
  gcZoneSubMapChangeNote(State, SubMapNumber);
  GP_GAME* g = take(GP_CLI_COMMAND_SUBMAPCHANGE, 1, 1, __LINE__);
  if (!g) return 0;
  GP_CLI_SUBMAPCHANGE& q = *GP_CLI_SUBMAPCHANGE::at(g);
  q.SetState(State);
  q.SetSubMapNumber(SubMapNumber);
  gcZoneSendQueSet(g, GP_CLI_SUBMAPCHANGE::kSize, 0);
  return 1;
}

char gcZoneRescueSend(u32 State) {
  // With SearchSub 0 the one-second interval applies: a second call within it returns 0 and sends
  // nothing.
  GP_GAME* g = take(GP_CLI_COMMAND_RESCUE, 0, 0, __LINE__);
  if (!g) return 0;
  GP_CLI_RESCUE::at(g)->SetState(State);
  gcZoneSendQueSet(g, GP_CLI_RESCUE::kSize, 0);
  return 1;
}

char gcZoneSendClientGameStatus() {
  GP_GAME* g = take(GP_CLI_COMMAND_CLSTAT, 0, 0, __LINE__);
  if (!g) return 0;
  // Zeroed first, so a word that the status call leaves alone goes out as 0. The eight words are
  // then stored little-endian, 32 bytes in all.
  u32 words[8] = {};
  ntGameGetStatus(words, sizeof words);
  unsigned char* p = GP_CLI_CLSTAT::at(g)->stat();
  for (int i = 0; i < 8; ++i) le::store32(p + 4 * i, words[i]);
  gcZoneSendQueSet(g, GP_CLI_CLSTAT::kSize, 0);
  return 1;
}

char DebugReqCharSend(u16 ActIndex, u32 UniqueNo2, u32 UniqueNo3, u16 Flg, u16 Flg2) {
  // Checks the record itself rather than through take, and reports the same text as the
  // consistency check, whose request this sends with the caller's values.
  GP_GAME* g = pGlobalNowZone ? gcZoneSendQueSearch(GP_CLI_COMMAND_CHARREQ2, 0, 0) : nullptr;
  if (!g) {
    ErrNoSet(kGcZoneFile, __LINE__);
    err_print("pSend = (GP_CLI_CHARREQ2*)gcZoneSendQueSearch( GP_CLI_COMMAND_CHARREQ2 , 0 , 0 )\n");
    return 0;
  }
  GP_CLI_CHARREQ2& q = *GP_CLI_CHARREQ2::at(g);
  q.SetActIndex(ActIndex);
  q.SetUniqueNo2(UniqueNo2);
  q.SetUniqueNo3(UniqueNo3);
  q.SetFlg(Flg);
  q.SetFlg2(Flg2);
  gcZoneSendQueSet(g, GP_CLI_CHARREQ2::kSize, 0);
  return 1;
}

// Restores rather than saves: the position and heading of the log-in become the current ones
// again. It also points pGlobalNowZone at the first record.
char gcZoneBackUpPos() {
  if (!pZoneSys) return 0;
  pGlobalNowZone = &pZoneSys->ZoneTbl[0];
  GC_ZONE& z = *pGlobalNowZone;
  z.vPos[0] = z.vPosBack[0];
  z.vPos[1] = z.vPosBack[1];
  z.vPos[2] = z.vPosBack[2];
  z.vPos[3] = 1.0f;
  z.vDir[0] = 0.0f;
  z.vDir[1] = z.vPosBack[3];
  z.vDir[2] = 0.0f;
  z.vDir[3] = 1.0f;
  return 1;
}

// ---- receivers ---------------------------------------------------------------------------------

char RecvEnterZone(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  // Replaces the whole table; zones entered according to an earlier packet are not merged in.
  std::memcpy(pZone->EnterZoneTbl, GP_SERV_ENTERZONE::at(pRecv)->EnterZoneTbl(), sizeof pZone->EnterZoneTbl);
  return 1;
}

char RecvMessage(GC_ZONE*, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) {
  const GP_SERV_MESSAGE& r = *GP_SERV_MESSAGE::at(pRecv);
  SYSMES s;
  std::memset(&s, 0, sizeof s);
  s.MesNo = r.MesNo();
  // A message with this attribute bit is dropped when its sender is on the black list. It still
  // counts as handled.
  if ((r.Attr() & 0x10) && gcCheckBlackID(r.UniqueNo()) == 1) return 1;
  // The text is searched within its own sub-packet only, as a terminated copy.
  const unsigned size = pRecv->Size();
  // The sizes are unsigned: without the test, a sub-packet shorter than the offset would wrap
  // round to a huge length.
  const unsigned tail = size > GP_SERV_MESSAGE::kDataOffset ? size - GP_SERV_MESSAGE::kDataOffset : 0;
  char text[GP_GAME::kSizeMax + 1] = {};
  const unsigned n = tail < GP_GAME::kSizeMax ? tail : GP_GAME::kSizeMax;
  std::memcpy(text, r.bytes() + GP_SERV_MESSAGE::kDataOffset, n);
  text[n] = '\0';
  s.CasUniqueNo = static_cast<u32>(keyNumber(text, "CasUniqueNo"));
  s.TarUniqueNo = static_cast<u32>(keyNumber(text, "TarUniqueNo"));
  s.Para[0] = keyNumber(text, "Para0");
  s.Para[1] = keyNumber(text, "Para1");
  s.Para[2] = keyNumber(text, "Para2");
  s.Para[3] = keyNumber(text, "Para3");
  s.Mode = static_cast<char>(keyNumber(text, "Mode") & 0xFF);
  keyWord(s.String2, sizeof s.String2, text, "string2");
  keyWord(s.String3, sizeof s.String3, text, "string3");
  // The record lives on this function's stack, so the decoder must copy whatever it wants to keep.
  gcZoneGetHooks().PutSystemMessage(&s);
  wng_print("PutSystemMessage(MesNo%d Cas%d Tar%d Mode%d Para%d %d %d %d string2 \"%s\" string3 \"%s\" )\n",
            static_cast<int>(s.MesNo), static_cast<int>(s.CasUniqueNo), static_cast<int>(s.TarUniqueNo),
            static_cast<int>(s.Mode), static_cast<int>(s.Para[0]), static_cast<int>(s.Para[1]),
            static_cast<int>(s.Para[2]), static_cast<int>(s.Para[3]), s.String2, s.String3);
  return 1;
}

// The two receivers differ only in the set of flags that debugCharCheck takes as complete.
char RecvDebugPc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return debugCharCheck(pZone, pRecv, false); }
char RecvDebugNpc(GC_ZONE* pZone, GP_GAME_PACKET_HEAD*, GP_GAME* pRecv) { return debugCharCheck(pZone, pRecv, true); }
