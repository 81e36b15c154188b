#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/bytes/bytes.h"
#include "console/cdvd/cdvd.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/net/sys_ps2/nt_time.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_services.h"

void gcOblMessageInit() {}
int gcOblMessageTerm(int) { return 1; }

namespace {
// The runner's one command.
struct RunnerSlot {
  bool used = false, automatic = false, started = false;
  int type = 0;
  OblComStartFunc start = nullptr;
  OblComEndFunc end = nullptr;
  void* arg = nullptr;
  void* result = nullptr;
  OblComCallBack callBack = nullptr;
  int session = 0;
};
}  // namespace

struct tagOblComWorkType {
  RunnerSlot slot;
};

namespace {
tagOblComWorkType g_runner;
unsigned short g_friendWorld = 0;
}  // namespace

// The runner starts empty with the main work.
void OblSysInit() { g_runner.slot = RunnerSlot{}; }

tagOblComWorkType* OBL_ComIdleCreateFunc(int type, OblComStartFunc start, OblComEndFunc end) {
  if (type < 0 || type > 11 || g_runner.slot.used) return nullptr;
  g_runner.slot = RunnerSlot{};
  g_runner.slot.used = true;
  g_runner.slot.type = type;
  g_runner.slot.start = start;
  g_runner.slot.end = end;
  return &g_runner;
}

int OBL_ComRepeatAuto(tagOblComWorkType* com, void* pArg, void* pResult, OblComCallBack CallBack) {
  if (com != &g_runner || !g_runner.slot.used) return -1;
  g_runner.slot.arg = pArg;
  g_runner.slot.result = pResult;
  g_runner.slot.callBack = CallBack;
  g_runner.slot.automatic = true;
  return 0;
}

int OblSysComAllRepeat() {
  RunnerSlot& s = g_runner.slot;
  if (!s.used || !s.automatic) return 0;
  int response = 0;
  if (!s.started) {
    s.session = s.start ? s.start(s.arg) : -1;
    s.started = true;
    if (s.session < 0) response = s.session;
  } else {
    response = s.end ? s.end(s.session) : 1;
  }
  if (response != 0) {
    const OblComCallBack callBack = s.callBack;
    void* result = s.result;
    s = RunnerSlot{};
    if (callBack) callBack(response, result);
  }
  return 1;
}

int OBL_STATUS_ActiveCharacterStoreComRepeatStart(void* pArg) {
  if (!ntGameGetOBLCON()) return -1;
  return kvOrbilaneChangeMyStatus(-2, static_cast<int>(reinterpret_cast<std::intptr_t>(pArg)), -2, -2, -1, -2);
}

int OBL_STATUS_AllStoreComRepeatEnd(int SessionId) {
  if (!ntGameGetOBLCON()) return -1;
  return kvOrbilaneChangeMyStatusCheck(SessionId);
}

void gcFriendWorldNoSet(unsigned short world) { g_friendWorld = world; }
int gcFriendChrUpdateAll() { return 1; }
int gcFriendChrUpdateAllCheck() { return 1; }
unsigned short gcFriendWorldNoGet() { return g_friendWorld; }
int gcConfGmLevelGet() { return 0; }
int gcConfInvisGet() { return 0; }

namespace {
GP_MYROOM_ROZEVA g_myroom{};
bool g_hasMyroom = false;
int g_jobChangeCount = 0;
std::uint8_t g_jobChangeMain = 0;
std::uint8_t g_jobChangeSupport = 0;
}  // namespace

GP_MYROOM_ROZEVA* gcMyroomRozevaGet() { return g_hasMyroom ? &g_myroom : nullptr; }

void gcMyroomRozevaSet(const GP_MYROOM_ROZEVA* record) {
  g_hasMyroom = record != nullptr;
  g_myroom = record ? *record : GP_MYROOM_ROZEVA{};
}

void gcMyroomJobChangeSet(std::uint8_t mainJob, std::uint8_t supportJob) {
  ++g_jobChangeCount;
  g_jobChangeMain = mainJob;
  g_jobChangeSupport = supportJob;
}

int gcMyroomJobChangeQueued(std::uint8_t* mainJob, std::uint8_t* supportJob) {
  if (mainJob) *mainJob = g_jobChangeMain;
  if (supportJob) *supportJob = g_jobChangeSupport;
  return g_jobChangeCount;
}

const char* gcZoneNameGet() { return ""; }

std::uint32_t gcZoneCharID = 0;
std::uint16_t gcZoneActIndex = 0;
std::uint32_t gcZoneNo = 0;

namespace {
constexpr int kGroupMax = 18;
struct GroupTable {
  GC_GROUP_MEMBER members[kGroupMax];
  int count = 0;
};
GroupTable g_party;
GroupTable g_alliance;
GroupTable* g_groupWalk = nullptr;  // the table gcGroupLookNext walks
int g_groupNext = 0;

GroupTable* GroupOf(int kind) {
  if (kind == kGcGroupParty) return &g_party;
  if (kind == kGcGroupAlliance) return &g_alliance;
  return nullptr;
}
}  // namespace

GC_GROUP_MEMBER* gcGroupLookStart(int kind) {
  g_groupWalk = GroupOf(kind);
  g_groupNext = 0;
  return gcGroupLookNext();
}

GC_GROUP_MEMBER* gcGroupLookNext() {
  if (!g_groupWalk || g_groupNext >= g_groupWalk->count) return nullptr;
  return &g_groupWalk->members[g_groupNext++];
}

void gcGroupMembersSet(int kind, const GC_GROUP_MEMBER* members, int count) {
  GroupTable* t = GroupOf(kind);
  if (!t) return;
  t->count = 0;
  for (int i = 0; members && i < count && i < kGroupMax; ++i) t->members[t->count++] = members[i];
  g_groupWalk = nullptr;
  g_groupNext = 0;
}

void gcGroupMembersSet(const GC_GROUP_MEMBER* members, int count) { gcGroupMembersSet(kGcGroupParty, members, count); }

namespace {
SAVE_CONF g_conf{};
bool g_hasConf = false;
}  // namespace

char gcConfGet(SAVE_CONF** conf) {
  if (!g_hasConf) return 0;
  if (conf) *conf = &g_conf;
  return 1;
}

void gcConfSet(const SAVE_CONF* conf) {
  g_hasConf = conf != nullptr;
  g_conf = conf ? *conf : SAVE_CONF{};
}

GC_ZONE* pGlobalNowZone = nullptr;
std::uint8_t RecvKingCounterFlag = 0;

namespace {
int g_subMapQueued = 0;
int g_subMapKind = 0;
std::uint16_t g_subMapNo = 0;
}  // namespace

int gcZoneSubMapChangeSet(int kind, std::uint16_t no) {
  ++g_subMapQueued;
  g_subMapKind = kind;
  g_subMapNo = no;
  GP_GAME* slot = gcZoneSendQueSearch(GP_CLI_COMMAND_SUBMAPCHANGE, 0, 0);
  if (!slot) return 0;
  le::store16(slot->Data() + 0, static_cast<std::uint16_t>(kind));  // State
  le::store16(slot->Data() + 2, no);                                 // SubMapNumber
  gcZoneSendQueSet(slot, 8, 0);
  return 1;
}

int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no) {
  if (kind) *kind = g_subMapKind;
  if (no) *no = g_subMapNo;
  return g_subMapQueued;
}

namespace {
EN_QUE_SYS g_sendQueSys{};
std::vector<EN_QUE> g_sendQue;
}  // namespace

void gcZoneSendQueOpen(int slots) {
  gcZoneSendQueClose();
  if (slots < 2) return;
  g_sendQue.assign(static_cast<std::size_t>(slots), EN_QUE{});
  enQueInit(&g_sendQueSys, g_sendQue.data(), static_cast<unsigned int>(slots), 0);
}

void gcZoneSendQueClose() {
  g_sendQue.clear();
  g_sendQueSys = EN_QUE_SYS{};
}

GP_GAME* gcZoneSendQueSearch(unsigned int command, unsigned int searchSub, unsigned int setSub) {
  if (g_sendQue.empty()) return nullptr;
  EN_QUE* q = enQueSearch2(&g_sendQueSys, command, searchSub, setSub);
  if (!q) return nullptr;
  std::memset(q->Game.Data(), 0, GP_GAME::kDataMax);
  q->Game.SetID(command);
  q->Game.SetSize2(0);
  q->Game.SetSendCnt(0);
  return &q->Game;
}

void gcZoneSendQueSet(GP_GAME* slot, int size, int addSize) {
  if (slot) enQueSet(EN_QUE::of(slot), size, addSize);
}

int gcZoneSendQueFlush(void (*sent)(const GP_GAME& record, void* user), void* user) {
  if (g_sendQue.empty()) return 0;
  EN_QUE_SYS& s = g_sendQueSys;
  int n = 0;
  while (s.ReadNo != s.WriteNo) {
    EN_QUE& q = s.pQue[s.ReadNo];
    if (q.ID() != 0 && q.Size2() == 0) break;  // still being filled
    if (q.ID() != 0) {
      if (sent) sent(q.Game, user);
      ++n;
    }
    q = EN_QUE{};
    s.ReadNo = (s.ReadNo + 1) % s.QueNum;
  }
  return n;
}

namespace {
char g_gmPrintLast[256] = {};
}  // namespace

void gcGmPrintSend(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_gmPrintLast, sizeof g_gmPrintLast, format, args);
  va_end(args);
}

const char* gcGmPrintLast() { return g_gmPrintLast; }

namespace {
u32 g_zoneFlags = 0;
}  // namespace

u32 gcZoneFlg() { return g_zoneFlags; }
void gcZoneFlgOrSet(u32 flags) { g_zoneFlags |= flags; }
void gcZoneFlgClear(u32 flags) { g_zoneFlags &= ~flags; }
void gcZoneBackUpPos() {}
char gcZoneOBLProc() { return 1; }
char gcZoneEnd() {
  g_zoneFlags = 0;
  return 1;
}

namespace {
GC_ZONE_INIT_ARGS g_zoneInit;
constexpr u32 kZoneLoggedIn = 0x0001;
}  // namespace

char gcZoneInit(unsigned int Num, unsigned short MyPort, unsigned int ZoneIP, unsigned short ZonePort,
                unsigned char* pName, unsigned char* pPass, unsigned int PacketCnt, char mode) {
  const int calls = g_zoneInit.calls;
  g_zoneInit = GC_ZONE_INIT_ARGS{};
  g_zoneInit.Num = Num;
  g_zoneInit.MyPort = MyPort;
  g_zoneInit.ZoneIP = ZoneIP;
  g_zoneInit.ZonePort = ZonePort;
  if (pName) std::snprintf(g_zoneInit.name, sizeof g_zoneInit.name, "%s", reinterpret_cast<const char*>(pName));
  if (pPass) std::memcpy(g_zoneInit.pass, pPass, sizeof g_zoneInit.pass);
  g_zoneInit.PacketCnt = PacketCnt;
  g_zoneInit.mode = mode;
  g_zoneInit.calls = calls + 1;
  // The key is not shown.
  wng_print("gcZoneInit(%s:%u %s mode %d)\n", IPToStr(ZoneIP), static_cast<unsigned>(ntohs(ZonePort)),
            g_zoneInit.name, static_cast<int>(mode));
  g_zoneFlags |= kZoneLoggedIn;
  return 1;
}

char gcZoneProc() { return 1; }

const GC_ZONE_INIT_ARGS& gcZoneInitArgs() { return g_zoneInit; }
int gcZoneChangeStateSet(u32, u32, float, float, float, float) { return 0; }

void gcZoneLoginClockSet() {
  sceCdCLOCK c{};
  u32 seconds = 0;
  if (sceCdReadClock(&c)) {
    auto dec = [](u8 b) { return static_cast<s32>((b >> 4) * 10 + (b & 0x0F)); };
    kvTm tm{};
    tm.sec = dec(c.second);
    tm.min = dec(c.minute);
    tm.hour = dec(c.hour);
    tm.mday = dec(c.day);
    tm.mon = dec(c.month & 0x1F) - 1;
    tm.year = 2000 + dec(c.year);
    // The battery clock keeps Japan standard time.
    const u32 jst = kvGmTime_r(&tm);
    if (jst >= static_cast<u32>(kvJapanOffsetSeconds)) seconds = jst - static_cast<u32>(kvJapanOffsetSeconds);
  }
  ntTimeSet(seconds, 0);
  ntGameTimeInit(seconds, seconds);
}
