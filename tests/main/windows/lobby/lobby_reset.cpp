// The title's platform-return state and the settings the launch options hand the lobby and the
// account window.
#include "main/windows/lobby/db_account.h"
#include "main/windows/lobby/lobby.h"
#include "main/windows/lobby/title.h"
#include "tests/support/reset.h"

namespace {

void resetLobby() {
  polircstts = 0;
  EfSetLobbySettings({});
  DuSetDbAccountSettings({});
}

const tzvmtest::ResetRegistrar lobbyReset("main/windows/lobby", 30, resetLobby);

}  // namespace
