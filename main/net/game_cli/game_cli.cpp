#include "main/net/game_cli/game_cli.h"
#include "main/net/game_cli/gc_login.h"
#include "main/net/game_cli/gc_zone_local.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "console/bytes/bytes.h"
#include "main/core/diag.h"
#include "main/net/engine_net/en_que.h"
#include "main/net/sys_ps2/nt_game.h"
#include "main/net/sys_ps2/nt_ip.h"
#include "main/net/sys_ps2/nt_print.h"
#include "main/platform/online/online.h"
#include "main/platform/sys/kv_services.h"

void gcOblMessageInit() {}
void gcPMsgDebug(int argc, char** argv) {
  QeHostNote("gcPMsgDebug(%d, %s): no platform message console yet\n", argc, argc > 1 && argv && argv[1] ? argv[1] : "-");
}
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
