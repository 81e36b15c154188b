/*
 * Keeps a record of sub-map change requests in three file-local values: a running count and the
 * kind and number of the newest. A later request overwrites the earlier pair, so the count alone
 * shows that several were made.
 */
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

// Before the first note the result is 0 and both outputs are 0.
int gcZoneSubMapChangeQueued(int* kind, std::uint16_t* no) {
  if (kind) *kind = g_subMapKind;
  if (no) *no = g_subMapNo;
  return g_subMapQueued;
}
