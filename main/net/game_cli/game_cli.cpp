#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone_local.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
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

int OBL_ActiveHandleNameStrGet(char*) { return -1; }
int OBL_ActiveHandleNameIdStrGet(char*) { return -1; }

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
// Until the party's records fill the tables, a walk of an empty table gives the own character
// alone (the walks begin with it once they are filled).
GroupTable g_ownAlone;

GroupTable* GroupOf(int kind) {
  if (kind == kGcGroupParty) return &g_party;
  if (kind == kGcGroupAlliance) return &g_alliance;
  return nullptr;
}
}  // namespace

GC_GROUP_MEMBER* gcGroupLookStart(int kind) {
  g_groupWalk = GroupOf(kind);
  g_groupNext = 0;
  if (g_groupWalk && g_groupWalk->count == 0) {
    const CHAR_ID* own = gcZoneCharID();
    g_ownAlone.count = 0;
    if (own && own->UniqueNo != 0) {
      g_ownAlone.members[0] = GC_GROUP_MEMBER{own->UniqueNo, static_cast<std::uint16_t>(own->GuideNo),
                                              pGlobalNowZone ? pGlobalNowZone->ZoneNo : 0u};
      g_ownAlone.count = 1;
    }
    g_groupWalk = &g_ownAlone;
  }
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

char gcGroupComlinkActiveGet(const std::uint8_t**, int*) { return 0; }

void gcGroupMembersSet(const GC_GROUP_MEMBER* members, int count) { gcGroupMembersSet(kGcGroupParty, members, count); }


char gcConfGet(SAVE_CONF** conf) {
  if (!pGlobalNowZone) {
    ErrNoSet("gcconf", __LINE__);
    err_print("ERR_GOTO\n");
    return 0;
  }
  if (conf) *conf = &pGlobalNowZone->ConfSys.ConfData;
  return 1;
}

void gcConfSet(const SAVE_CONF* conf) {
  if (pGlobalNowZone) pGlobalNowZone->ConfSys.ConfData = conf ? *conf : SAVE_CONF{};
}

std::uint8_t RecvKingCounterFlag = 0;

namespace {
int g_subMapQueued = 0;
int g_subMapKind = 0;
std::uint16_t g_subMapNo = 0;
}  // namespace


void gcZoneSubMapChangeNote(int kind, std::uint16_t no) {
  ++g_subMapQueued;
  g_subMapKind = kind;
  g_subMapNo = no;
}

int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no) {
  if (kind) *kind = g_subMapKind;
  if (no) *no = g_subMapNo;
  return g_subMapQueued;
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
