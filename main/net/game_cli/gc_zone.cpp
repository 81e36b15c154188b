// The zone connection's records, their creation and deletion, the per-zone modules' set-up,
// step and end, the flag word, the send and receive interface and the small getters.
#include "main/net/game_cli/gc_zone.h"

#include <cstring>

#include "main/core/hooks.h"
#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_modules.h"
#include "main/net/game_cli/gc_zone_local.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/net/sys_ps2/nt_udp.h"

// Owns the zone connection's storage and the two pointers through which other modules reach it.
// gcZoneCreate fills a record, opens its send queue and socket and sets up the per-zone modules;
// gcZoneSysProc steps those modules, and gcZoneDelete or gcZoneEnd takes them down. A request
// takes a slot with gcZoneSendQueSearch, fills it and releases it with gcZoneSendQueSet, and
// received commands are dispatched by the two handler tables. gcZoneSendQueOpen offers the same
// queue without a server, emptied by gcZoneSendQueFlush. Callers must expect pZoneSys and
// pGlobalNowZone to be null while nothing is open.
GC_ZONE_SYS ZoneSys;
GC_ZONE_SYS* pZoneSys = nullptr;
GC_ZONE* pGlobalNowZone = nullptr;

namespace {

GcZoneHooks g_hooks;
// Copied into a record when it is created or opened, so hooks set later do not reach a record that
// already exists.
EnNetHooks g_netHooks;
bool g_detached = false;  // the record was opened by gcZoneSendQueOpen, without a server

void fail(int line) {
  ErrNoSet(kGcZoneFile, static_cast<u32>(line));
  err_print("ERR_GOTO\n");
}

// Copies at most n bytes of a text, stopping after its end; the rest of the field is zero.
void copyBounded(u8* to, const u8* from, std::size_t n) {
  // The whole field is cleared first, so nothing of a longer earlier text stays behind a shorter
  // one. A text of n bytes or more leaves no closing zero; where one is needed the caller sets it.
  std::memset(to, 0, n);
  if (!from) return;
  for (std::size_t i = 0; i < n && from[i] != 0; ++i) to[i] = from[i];
}

// The letters of the flag word, in the order they are tested.
struct Letter {
  u32 bit;
  char letter;
};
// The order is the priority: gcZoneStateLetter answers the first entry whose bit is set, so with L
// and S both set it gives 'L'.
constexpr Letter kLetters[] = {
    {GC_ZONE_FLG_G, 'G'}, {GC_ZONE_FLG_L, 'L'}, {GC_ZONE_FLG_O, 'O'}, {GC_ZONE_FLG_E, 'E'},
    {GC_ZONE_FLG_T, 'T'}, {GC_ZONE_FLG_S, 'S'}, {GC_ZONE_FLG_C, 'C'}, {GC_ZONE_FLG_Y, 'Y'},
    {GC_ZONE_FLG_R, 'R'}, {GC_ZONE_FLG_1, '1'}, {GC_ZONE_FLG_2, '2'}, {GC_ZONE_FLG_3, '3'},
    {GC_ZONE_FLG_4, '4'},
};

const char* hooksEmptySlot() {
  // A slot counts as empty while it still equals the default of a fresh GcZoneHooks.
  const GcZoneHooks start;
  return QeFirstEmptySlot({{"PutSystemMessage", g_hooks.PutSystemMessage != start.PutSystemMessage},
                           {"VmInfoRead", g_hooks.VmInfoRead != start.VmInfoRead},
                           {"OpenGmTellMessage", g_hooks.OpenGmTellMessage != start.OpenGmTellMessage},
                           {"ReqEventInfo", g_hooks.ReqEventInfo != start.ReqEventInfo},
                           {"gcEquipOpenInspectWindow", g_hooks.gcEquipOpenInspectWindow != start.gcEquipOpenInspectWindow},
                           {"VmErrDispose", g_hooks.VmErrDispose != start.VmErrDispose},
                           {"FDtVmGmParamInit", g_hooks.FDtVmGmParamInit != start.FDtVmGmParamInit},
                           {"FDtVmGmParamEnd", g_hooks.FDtVmGmParamEnd != start.FDtVmGmParamEnd},
                           {"FDtGmNoticeInit", g_hooks.FDtGmNoticeInit != start.FDtGmNoticeInit},
                           {"FDtVmReportVmError", g_hooks.FDtVmReportVmError != start.FDtVmReportVmError}});
}

// Exists for its initializer, which registers the table during static initialization.
[[maybe_unused]] const bool g_listed = QeRegisterHookTable("GcZoneHooks", hooksEmptySlot);

}  // namespace

void gcZoneSetHooks(const GcZoneHooks& hooks) { g_hooks = hooks; }
const GcZoneHooks& gcZoneGetHooks() { return g_hooks; }

void gcZoneSetNetHooks(const EnNetHooks& hooks) { g_netHooks = hooks; }
const EnNetHooks& gcZoneGetNetHooks() { return g_netHooks; }

bool gcZoneDetached() { return g_detached && pZoneSys; }

void gcZoneSysClear() {
  // Zeroes the storage only. pZoneSys and pGlobalNowZone keep their values, so whoever opens the
  // block sets them afterwards.
  std::memset(static_cast<void*>(&ZoneSys), 0, sizeof ZoneSys);
  g_detached = false;
}

char gcZoneStateLetter(u32 flg) {
  for (const Letter& l : kLetters)
    if (flg & l.bit) return l.letter;
  return ' ';
}

// ---- lifecycle ---------------------------------------------------------------------------------

char gcZoneCreate(u32 Index, const u8* pAccunt, const u8* pPass, const u8* pName, u32 UniqueNo, u16 MyPort,
                  u32 ZoneIP, u16 ZonePort) {
  // The name may fill its 16 bytes without a closing zero; the 17th byte here supplies one for the
  // print.
  char name[17] = {};
  if (pName) std::memcpy(name, pName, strnlen(reinterpret_cast<const char*>(pName), 16));
  wng_print("gcZoneCreate(%d Name %s UniqueNo%d Port%d Zone%s(%d))\n", static_cast<int>(Index), name,
            static_cast<int>(UniqueNo), static_cast<int>(ntohs(MyPort)), IPToStr(ZoneIP),
            static_cast<int>(ntohs(ZonePort)));
  if (!pZoneSys || Index >= pZoneSys->ZoneNum) {
    fail(__LINE__);
    return 0;
  }
  GC_ZONE* z = &pZoneSys->ZoneTbl[Index];
  // Made current before the modules are set up, since their init functions take no record.
  pGlobalNowZone = z;
  copyBounded(z->sAccunt, pAccunt, sizeof z->sAccunt);
  copyBounded(z->sPass, pPass, sizeof z->sPass);
  copyBounded(z->sName, pName, sizeof z->sName);
  // The texts end inside their fields: the key follows them.
  z->sAccunt[sizeof z->sAccunt - 1] = 0;
  z->sName[sizeof z->sName - 1] = 0;
  z->CliIndex = Index;
  // Set before the steps that open something, so that after a failure further down gcZoneEnd still
  // finds a step other than 0 and deletes the half-built record.
  z->step = 1;
  z->UniqueNo = UniqueNo;
  z->ZoneIP = ZoneIP;
  z->ZonePort = ZonePort;
  z->MyPort = MyPort;
  z->MyCnt = 1;
  z->NetHooks = g_netHooks;
  if (!enQueInit(&z->SendQueSys, z->SendQueTbl, kGcZoneSendQueNum, kGcZoneSendQueSpecial)) {
    fail(__LINE__);
    return 0;
  }
  z->Port = MyPort;
  z->pUdp = ntUdpCreate(&z->Port);
  if (!z->pUdp) {
    fail(__LINE__);
    return 0;
  }
  // Both are made from sPass, which therefore has to be filled by now.
  if (!enAcvCreate(&z->Acv[0], z->sPass, z->NetHooks) || !enAcvCreate(&z->Acv[1], z->sPass, z->NetHooks)) {
    fail(__LINE__);
    return 0;
  }
  if (!gcZoneSysInit(z)) {
    fail(__LINE__);
    return 0;
  }
  return 1;
}

char gcZoneDelete(GC_ZONE* pZone) {
  if (!pZone) return 0;
  // The socket is closed only in use state 2, but the pointer is dropped either way.
  if (pZone->pUdp && pZone->pUdp->Use == 2) ntUdpClose(pZone->pUdp);
  pZone->pUdp = nullptr;
  gcZoneSysEnd(pZone);
  pZone->step = 0;
  return 1;
}

char gcZoneEnd() {
  if (!pZoneSys) return 0;
  // Visits the first record at most, whatever ZoneNum says.
  for (u32 i = 0; i < pZoneSys->ZoneNum && i < 1; ++i)
    if (pZoneSys->ZoneTbl[i].step != 0) gcZoneDelete(&pZoneSys->ZoneTbl[i]);
  // Nulled after the deletion; from here on requests and getters take their path for no
  // connection.
  pGlobalNowZone = nullptr;
  pZoneSys = nullptr;
  g_detached = false;
  return 1;
}

char gcZoneSysInit(GC_ZONE*) {
  using Init = char (*)();
  // Run in table order, and the first that does not answer 1 stops the rest. pZoneSys must already
  // be set, because registering a receive handler fails without it.
  static constexpr Init kInits[] = {gcItemInit,  gcEquipInit,     gcGroupInit, gcShopInit, gcInitBlack,
                                    gcInitGuild, gcInitMyroom,    gcInitMap,   gcInitCombine,
                                    gcPreferenceInit, gcChatInit};
  for (Init f : kInits) {
    if (f() != 1) {
      fail(__LINE__);
      return 0;
    }
  }
  if (gcGmInit() != 1) {
    fail(__LINE__);
    return 0;
  }
  static constexpr Init kMore[] = {gcConfInit, gcFeatInit, gcMagicInit, gcTrackingInit, gcBazaarInit, gcSwitchInit};
  for (Init f : kMore) {
    if (f() != 1) {
      fail(__LINE__);
      return 0;
    }
  }
  if (gcZoneGetHooks().FDtVmGmParamInit() != 1) {
    fail(__LINE__);
    return 0;
  }
  return 1;
}

char gcZoneSysProc(GC_ZONE* pZone) {
  // The order is fixed and no result is looked at, so a module that fails does not hold up those
  // after it.
  gcGmProc();
  gcGroupProc();
  gcShopProc();
  gcProcGuild();
  gcProcCombine();
  StepCalc(pZone);
  gcChatProc();
  gcConfProc();
  gcFeatProc();
  gcMagicProc();
  gcTrackingProc();
  gcBazaarProc();
  gcSwitchProc();
  OblSysComAllRepeat();
  gcFriendProc();
  return 1;
}

char gcZoneSysEnd(GC_ZONE*) {
  // The hook set up last is ended first. The modules below do not follow the exact reverse of
  // their set-up.
  gcZoneGetHooks().FDtVmGmParamEnd();
  gcSwitchEnd();
  gcBazaarEnd();
  gcTrackingEnd();
  gcMagicEnd();
  gcFeatEnd();
  gcGmEnd();
  gcGroupEnd();
  gcShopEnd();
  gcEndBlack();
  gcEndGuild();
  gcEndMap();
  gcEndMyroom();
  gcEndCombine();
  gcChatEnd();
  gcConfEnd();
  return 1;
}

// ---- send and receive interface ----------------------------------------------------------------

GP_GAME* gcZoneSendQueSearch(unsigned int Command, unsigned int SearchSub, unsigned int SetSub) {
  GC_ZONE* z = pZoneSys ? pGlobalNowZone : nullptr;
  // Command indexes the two time tables below, so it is checked before they are read.
  if (!z || Command >= GP_CLI_COMMAND_END) {
    fail(__LINE__);
    return nullptr;
  }
  // Only requests with search key 0 are held to the command's wait time; other keys go straight to
  // the queue.
  if (SearchSub == 0) {
    const u32 last = z->SendCommandTime[Command];
    const u32 wait = z->SendCommandWaitTime[Command];
    // With last 5000 and wait 1000, a request at 6000 is refused and one at 6001 passes. Across
    // the wrap, last 0xFFFFFF00 gives the limit 0x2E8; at 0x100 the difference is 488, so it is
    // still refused. A last of 0 means that no time is recorded yet.
    const u32 now = ntTimeGet();
    // Refused until now is strictly later than last + wait, across the clock's wrap too.
    if (last != 0 && static_cast<s32>((last + wait) - now) >= 0) {
      if (pGame) {
        if (pGame->CliNetParcent < 0) pGame->CliNetParcent = 0;
        if (pGame->CliNetParcent > 100) pGame->CliNetParcent = 100;
      }
      return nullptr;
    }
    // Stamped before the queue is searched, so a request that then finds no free slot starts the
    // wait too.
    z->SendCommandTime[Command] = now;
  }
  EN_QUE* q = enQueSearch2(&z->SendQueSys, Command, SearchSub, SetSub);
  if (!q) {
    fail(__LINE__);
    return nullptr;
  }
  // Cleared beyond the header, so that a field the caller does not write goes out as 0 and
  // nothing of an earlier request is sent again.
  std::memset(q->Game.Data(), 0, GP_GAME::kDataMax);
  q->Game.SetID(Command);
  // Size 0 with an ID marks a slot still being filled; gcZoneSendQueFlush stops at such a slot.
  q->Game.SetSize2(0);
  q->Game.SetSendCnt(0);
  return &q->Game;
}

char gcZoneSendQueSet(GP_GAME* pGame, int Size, int AddSize) {
  if (!pGame) return 0;
  // The slot belongs to the record being worked on: its queue is the only one handing slots out.
  enQueSet(EN_QUE::of(pGame), Size, AddSize, pGlobalNowZone ? pGlobalNowZone->NetHooks : g_netHooks);
  // gcZoneSendQueSearch left the size at 0, so a size still 0 here means the request was not
  // queued.
  return pGame->Size2() != 0 ? 1 : 0;
}

namespace {
char registerHandler(GC_ZONE_RECV_FUNC* table, unsigned int Command, GC_ZONE_RECV_FUNC Func, int line) {
  // Testing pZoneSys also covers the null table that both callers pass without it. A second
  // registration for a command replaces the first.
  if (!pZoneSys || Command >= GP_SERV_COMMAND_END) {
    fail(line);
    return 0;
  }
  table[Command] = Func;
  return 1;
}
}  // namespace

char gcZoneRecvCallBack(unsigned int Command, GC_ZONE_RECV_FUNC Func) {
  return registerHandler(pZoneSys ? pZoneSys->pCommandRunTbl : nullptr, Command, Func, __LINE__);
}

char gcZoneRecvCallBack2(unsigned int Command, GC_ZONE_RECV_FUNC Func) {
  return registerHandler(pZoneSys ? pZoneSys->pCommandRunTbl2 : nullptr, Command, Func, __LINE__);
}

void gcZoneSendQueOpen(int slots) {
  // Does nothing while a block is open, so a running connection is never disturbed.
  if (pZoneSys) return;
  gcZoneSysClear();
  pZoneSys = &ZoneSys;
  ZoneSys.ZoneNum = 1;
  GC_ZONE* z = &ZoneSys.ZoneTbl[0];
  pGlobalNowZone = z;
  z->NetHooks = g_netHooks;
  // At least two slots: equal read and write positions mean an empty ring, and with one slot they
  // could never differ.
  const int n = slots < 2 ? 2 : (slots > kGcZoneSendQueNum ? kGcZoneSendQueNum : slots);
  enQueInit(&z->SendQueSys, z->SendQueTbl, static_cast<unsigned int>(n), 0);
  // gcZoneSysClear left the waits at 0, which would hardly space out requests with key 0.
  for (u32& w : z->SendCommandWaitTime) w = 1000;
  z->step = 2;
  z->MyCnt = 1;
  // Has to follow gcZoneSysClear, which resets it.
  g_detached = true;
}

void gcZoneSendQueClose() {
  // A connection made by gcZoneCreate is left alone.
  if (gcZoneDetached()) gcZoneEnd();
}

int gcZoneSendQueFlush(void (*sent)(const GP_GAME& record, void* user), void* user) {
  if (!gcZoneDetached() || !pGlobalNowZone) return 0;
  EN_QUE_SYS& s = pGlobalNowZone->SendQueSys;
  int n = 0;
  while (s.ReadNo != s.WriteNo) {
    EN_QUE& q = s.pQue[s.ReadNo];
    // Stopping here instead of skipping keeps the records in the order they were queued; the next
    // flush resumes at this slot.
    if (q.ID() != 0 && q.Size2() == 0) break;  // still being filled
    if (q.ID() != 0) {
      // The callback gets the slot itself, zeroed right afterwards: it must copy what it wants to
      // keep.
      if (sent) sent(q.Game, user);
      ++n;
    }
    std::memset(static_cast<void*>(&q), 0, sizeof q);
    // The ring wraps: with QueNum 4, slot 3 is followed by slot 0.
    s.ReadNo = (s.ReadNo + 1) % s.QueNum;
  }
  return n;
}

// ---- flags -------------------------------------------------------------------------------------

u32 gcZoneFlg() { return pGlobalNowZone ? pGlobalNowZone->Flg : 0; }

char gcZoneFlgOrSet(u32 flg) {
  if (!pGlobalNowZone) return 0;
  pGlobalNowZone->Flg |= flg;
  // Chosen from the whole word, not from the bits just added, so a flag of lower priority leaves
  // the shown letter as it is.
  const char letter[2] = {gcZoneStateLetter(pGlobalNowZone->Flg), 0};
  gcMainDivisionStateSet(letter);
  return 1;
}

char gcZoneFlgClear(u32 flg) {
  if (!pGlobalNowZone) return 0;
  pGlobalNowZone->Flg &= ~flg;
  // Adds no flag, but works out the letter again and reports it.
  return gcZoneFlgOrSet(0);
}

// ---- getters -----------------------------------------------------------------------------------

u16 gcZoneActIndex() { return pGlobalNowZone ? pGlobalNowZone->ActIndex : 0; }

CHAR_ID* gcZoneCharID() {
  // One shared record, refilled on each call: a pointer kept from earlier shows the newest values.
  static CHAR_ID id;
  if (!pGlobalNowZone) return nullptr;
  id.GuideNo = pGlobalNowZone->ActIndex;
  id.UniqueNo = pGlobalNowZone->UniqueNo;
  return &id;
}

char* gcZoneNameGet() {
  static char empty[100];
  if (!pGlobalNowZone || !pGcMainSys) {
    // Emptied each time, because callers get a writable pointer to this shared buffer.
    empty[0] = '\0';
    return empty;
  }
  return reinterpret_cast<char*>(pGlobalNowZone->sName);
}

u8* gcZoneEnterGet() {
  if (!pGlobalNowZone) {
    fail(__LINE__);
    return nullptr;
  }
  return pGlobalNowZone->EnterZoneTbl;
}

char gcZoneEnterCheck(u8 ZoneNo) {
  if (!pGlobalNowZone) {
    fail(__LINE__);
    return 0;
  }
  // One bit per zone, lowest bit first: zone 77 is bit 5 of byte 9.
  return (pGlobalNowZone->EnterZoneTbl[ZoneNo / 8] >> (ZoneNo % 8)) & 1;
}

char gcZonePlayTimeGet(u32* pPlayTime) {
  if (!pGlobalNowZone) {
    fail(__LINE__);
    return 0;
  }
  // The stored total plus the time since login: 3600 stored, login at 1000 and now 1500 give 4100.
  if (pPlayTime) *pPlayTime = pGlobalNowZone->PlaySys.PlayTime + ntGameTimeGet() - pGlobalNowZone->PlaySys.LoginTime;
  return 1;
}

char gcZonePosSet(float x, float y, float z, float dir) {
  if (!pGlobalNowZone) return 0;
  pGlobalNowZone->vPos[0] = x;
  pGlobalNowZone->vPos[1] = y;
  pGlobalNowZone->vPos[2] = z;
  // The fourth component carries the direction, not a coordinate.
  pGlobalNowZone->vPos[3] = dir;
  return 1;
}

char gzZonePintPrintFlgSet(u8 flag) {
  if (!pGlobalNowZone) return 0;
  pGlobalNowZone->PingNoPrintFlg = flag;
  return 1;
}

int gcZoneDebugErrPrintFlgGet() { return pDebug ? static_cast<int>(pDebug->ErrPrintFlg) : 0; }
void gcZoneDebugErrPrintFlgSet(int flag) { Debug.ErrPrintFlg = static_cast<u32>(flag); }

int gcZoneChangeStateSet(u32 zoneNo, u32 mapNo, float x, float y, float z, float dir) {
  if (!pGlobalNowZone) return 0;
  GC_ZONE& r = *pGlobalNowZone;
  // Only notes the destination in the record; nothing is queued or started here.
  r.ChangeZoneNo = zoneNo;
  r.ChangeMapNo = mapNo;
  r.ChangeX = x;
  r.ChangeY = y;
  r.ChangeZ = z;
  r.ChangeDir = dir;
  return 1;
}
