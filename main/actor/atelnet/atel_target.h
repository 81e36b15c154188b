// What the window framework's targeting and game-status checks read of the server characters,
// the actors, the game-state client and the windows above it (DuInputCtrlHooks, RoStatusHooks).
#pragma once

// Installs both tables; start-up calls it (VmInstallHooks), and so do tests that target real
// character buffers and actors.
void AtelInstallTargetHooks();
