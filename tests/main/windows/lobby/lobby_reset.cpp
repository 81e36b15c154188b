// The lobby's screens of an earlier console (forgotten, not ended), its results and status
// word, the settings the launch options hand the lobby and the account window, and the test
// seam of the lobby's screens.
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/title.h"
#include "tests/support/reset.h"

namespace {

void resetLobby() {
  EfForget();
  EfForgetErrorString();
  polircstts = 0;
  lobby_result = 0;
  patch_skip = 0;
  task_buff = nullptr;  // its block went with that run's heaps
  EfSetScreenProcs({});
  DuSetDbAccountSettings({});
}

const tzvmtest::ResetRegistrar lobbyReset("main/windows/lobby", 30, resetLobby);

}  // namespace
