// The zone connection and its flags. It runs after the network object's reset, so the zone's
// end finds no socket of the previous run open.
#include "main/net/game_cli/gc_cache.h"
#include "main/net/game_cli/gc_equip.h"
#include "main/net/game_cli/gc_zone.h"
#include "tests/support/reset.h"

namespace {

void resetGameCli() {
  gcZoneEnd();
  gcCacheReset();
  gcCacheForgetInstallTime();
}

const tzvmtest::ResetRegistrar gameCliReset("main/net/game_cli", 21, resetGameCli);

}  // namespace
